#pragma once
// A character's ground motor, as far as the entity framework reads it: whether the character
// stands on the ground and how near it is. The characters' code drives the state.

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

class AGndMotorComponent : public AEntityComponent2
{
public:
	enum GROUNDSTATE : TINT
	{
		GROUND_None = 0,
		GROUND_Standing = 1,
		GROUND_Sliding = 2,
	};

	explicit AGndMotorComponent(ABaseEntity* a_pOwner)
	    : AEntityComponent2(a_pOwner), m_eGroundState(GROUND_None), m_fGroundDistance(0.0f)
	{}

	// On the ground (standing or sliding) nearer than a_fDistance.
	TBOOL IsOnGround(TFLOAT a_fDistance) const
	{
		return (m_eGroundState == GROUND_Standing || m_eGroundState == GROUND_Sliding) && m_fGroundDistance < a_fDistance;
	}
	void SetGround(GROUNDSTATE a_eState, TFLOAT a_fDistance)
	{
		m_eGroundState = a_eState;
		m_fGroundDistance = a_fDistance;
	}

private:
	GROUNDSTATE m_eGroundState;
	TFLOAT m_fGroundDistance;
};
