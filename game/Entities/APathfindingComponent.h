#pragma once
// A character's pathfinding part, as far as the entity framework reads it: its ground motor and
// the flags that narrow what its moves collide with. The characters' code owns the rest.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityComponent2.h"

class ACollisionObject;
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

	// What the navigator is doing, as the ground motor reads it.
	enum NAVSTATE : TINT
	{
		NAVSTATE_Idle = 0,
		NAVSTATE_Moving = 1,
		NAVSTATE_Finished = 2,
	};

	APathfindingComponent(ABaseEntity* a_pOwner, AGndMotorComponent* a_pMotor)
	    : AEntityComponent2(a_pOwner), m_pMotor(a_pMotor), m_uiFlags(0), m_pBlocker(TNULL),
	      m_vBlockerNormal(0.0f, 0.0f, 0.0f, 1.0f), m_eNavigatorState(NAVSTATE_Idle)
	{}

	// Not built yet: AAINavigator, which reports its state here; idle until then.
	NAVSTATE GetNavigatorState() const { return m_eNavigatorState; }
	void SetNavigatorState(NAVSTATE a_eState) { m_eNavigatorState = a_eState; }

	// What blocked the last frame move: the object and its normal (null and (0, 0, 0, 1) for
	// nothing).
	void SetBlocker(ACollisionObject* a_pBlocker, const Varen::TVector4& a_rvNormal)
	{
		m_pBlocker = a_pBlocker;
		m_vBlockerNormal = a_rvNormal;
	}
	ACollisionObject* GetBlocker() const { return m_pBlocker; }
	const Varen::TVector4& GetBlockerNormal() const { return m_vBlockerNormal; }

	AGndMotorComponent* GetMotor() const { return m_pMotor; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	void SetFlags(TUINT32 a_uiFlags) { m_uiFlags = a_uiFlags; }

private:
	AGndMotorComponent* m_pMotor;
	TUINT32 m_uiFlags;
	ACollisionObject* m_pBlocker;
	Varen::TVector4 m_vBlockerNormal;
	NAVSTATE m_eNavigatorState;
};
