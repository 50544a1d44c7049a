#pragma once
// A character's pathfinding part, as far as the entity framework reads it: its ground motor and
// the flags that narrow what its moves collide with. The characters' code owns the rest.

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

class AGndMotorComponent;

class APathfindingComponent : public AEntityComponent2
{
public:
	// What the flags do to the move helper's sweeps; what they mean is the characters' own.
	enum FLAGS : TUINT32
	{
		// Test layers 0x083 instead of 0x087.
		FLAG_MoveMaskNarrow = 0x2,
		// Leave out layers 0x001 and 0x080.
		FLAG_MoveSkipsStatic = 0x8,
		// Leave out layer 0x004.
		FLAG_MoveSkipsLayer4 = 0x20,
	};

	APathfindingComponent(ABaseEntity* a_pOwner, AGndMotorComponent* a_pMotor)
	    : AEntityComponent2(a_pOwner), m_pMotor(a_pMotor), m_uiFlags(0)
	{}

	AGndMotorComponent* GetMotor() const { return m_pMotor; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	void SetFlags(TUINT32 a_uiFlags) { m_uiFlags = a_uiFlags; }

private:
	AGndMotorComponent* m_pMotor;
	TUINT32 m_uiFlags;
};
