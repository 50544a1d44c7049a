#pragma once
// How a game object hears of what physics does to its body. Only the force notifications are
// served so far; the contact notifications come with the collision events.

#include "engine/Math/TVector4.h"

namespace Varen {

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
};

} // namespace Varen
