#pragma once
// The hero animation component's tests: access to its private members.

#include "game/Entities/APlomEntity/APlomAnimationComponent.h"

class APlomAnimationComponentTestAccess
{
public:
	static TFLOAT& LandedTime(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_fLandedTime; }
	static TFLOAT& ShockTime(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_fShockTime; }
	static TINT& State(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_eState; }
	static void CrossFadeStep(APlomAnimationComponent& a_rComponent, AModelInstance2* a_pFrom, AModelInstance2* a_pTo,
	                          TFLOAT a_fDeltaTime)
	{
		a_rComponent.CrossFadeStep(a_pFrom, a_pTo, a_fDeltaTime);
	}
	static TBOOL UpdateShieldKeys(APlomAnimationComponent& a_rComponent, TFLOAT a_fDeltaTime, TBOOL a_bActivating)
	{
		return a_rComponent.UpdateShieldKeys(a_fDeltaTime, a_bActivating);
	}
	static void ShowShield(APlomAnimationComponent& a_rComponent) { a_rComponent.ShowShield(); }
};
