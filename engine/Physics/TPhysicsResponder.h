#pragma once
// How a game object hears of what physics does to its body. Every operation is empty here;
// the game overrides what it needs.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TPhysicsConstraintContainer;
class TPhysicsObjectContainer;
struct TPhysicsCollisionInfo;

class TPhysicsResponder
{
public:
	virtual ~TPhysicsResponder() = default;

	// A contact point of the body was made. Raised while its world steps: the worlds must not
	// be changed from here.
	virtual void OnContactPointAdded(TPhysicsCollisionInfo& a_rInfo) { (void)a_rInfo; }
	// After the step: a point was confirmed, or a touching pair was processed (once per point).
	virtual void OnContactPointConfirmed(TPhysicsCollisionInfo& a_rInfo) { (void)a_rInfo; }
	virtual void OnContactProcess(TPhysicsCollisionInfo& a_rInfo) { (void)a_rInfo; }
	// A record of no other kind.
	virtual void OnContactOther(TPhysicsCollisionInfo& a_rInfo) { (void)a_rInfo; }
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
	// After the step in which a_pOther (may be null) started or stopped overlapping the
	// trigger body a_pTrigger; only the trigger's responder is told.
	virtual void OnTriggerEnter(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther)
	{
		(void)a_pTrigger, (void)a_pOther;
	}
	virtual void OnTriggerLeave(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther)
	{
		(void)a_pTrigger, (void)a_pOther;
	}
};

} // namespace Varen
