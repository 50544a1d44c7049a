#pragma once
// How a game object hears of what physics does to its body. The force and constraint-broken
// notifications are served so far; the contact notifications come with the collision events.

#include "engine/Math/TVector4.h"

namespace Varen {

class TPhysicsConstraintContainer;
class TPhysicsObjectContainer;

class TPhysicsResponder
{
public:
	virtual ~TPhysicsResponder() = default;

	// a_rvPoint is in world space with w = 1.
	virtual void OnForceApplied(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvForce, const TVector4& a_rvPoint)
	{
		(void)a_pBody, (void)a_rvForce, (void)a_rvPoint;
	}
	virtual void OnMassForceApplied(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvAcceleration,
	                                const TVector4& a_rvPoint)
	{
		(void)a_pBody, (void)a_rvAcceleration, (void)a_rvPoint;
	}
	// After the step in which a constraint of a_pBody broke; a_pOther is its other body (may
	// be null). The constraint may be destroyed and the bodies removed from here.
	virtual void OnConstraintBroken(TPhysicsConstraintContainer* a_pConstraint, TPhysicsObjectContainer* a_pBody,
	                                TPhysicsObjectContainer* a_pOther, TFLOAT a_fImpulse)
	{
		(void)a_pConstraint, (void)a_pBody, (void)a_pOther, (void)a_fImpulse;
	}
};

} // namespace Varen
