/*
 * Pushes bodies around by turning engine-side forces, impulses and target poses into kit calls.
 * The force and torque functions get their kit body from KitBodyOf and do nothing when it returns
 * null. Impulses are rewritten as forces lasting one time step and passed to the force functions,
 * so responders hear of them as forces; ApplyExplosion takes the same path for each body it
 * reaches. DriveKeyframedBody instead sets velocities that carry a body to a pose in a given time.
 */
#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "platform/physics/KitRigidBody.h"

namespace Varen {

namespace {

// The body the force operations act on: a non-null body in the simulation.
PhysicsKit::KitRigidBody* KitBodyOf(const TPhysicsObjectContainer* a_pPOC)
{
	TASSERT(a_pPOC);
	if (!TPhysicsObjectContainer::IsInSimulation(a_pPOC)) return TNULL;
	return a_pPOC->m_body;
}

// Scales x, y and z but passes w through, so callers that need a certain w must set it themselves.
TVector4 Scaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, a_rv.w);
}

} // namespace

void TPhysicsManager::GetAngularVelocity(const TPhysicsObjectContainer* a_pPOC, TVector4& a_rvOut) const
{
	// Set first so that a body without a usable kit body reads as not rotating.
	a_rvOut.Set(0, 0, 0, 1);
	PhysicsKit::KitRigidBody* pBody = KitBodyOf(a_pPOC);
	if (pBody) a_rvOut = FromKitVector(pBody->GetAngularVelocity(), 1.0f);
}

void TPhysicsManager::ApplyForce(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvForce)
{
	PhysicsKit::KitRigidBody* pBody = KitBodyOf(a_pPOC);
	if (pBody == TNULL) return;
	pBody->Activate();
	pBody->ApplyForce(m_initData.m_fTimeStep, ToKitVector(a_rvForce));
	// The caller named no point, so the responder is given the world centre of mass as the place
	// where the force acted.
	if (a_pPOC->m_pResponder)
		a_pPOC->m_pResponder->OnForceApplied(a_pPOC, a_rvForce, FromKitVector(pBody->GetWorldCentreOfMass(), 1.0f));
}

// Unlike the force functions, this does not notify the responder.
void TPhysicsManager::ApplyTorque(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvTorque)
{
	PhysicsKit::KitRigidBody* pBody = KitBodyOf(a_pPOC);
	if (pBody == TNULL) return;
	pBody->Activate();
	pBody->ApplyTorque(m_initData.m_fTimeStep, ToKitVector(a_rvTorque));
}

void TPhysicsManager::ApplyForceAtPoint(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvPoint, const TVector4& a_rvForce)
{
	PhysicsKit::KitRigidBody* pBody = KitBodyOf(a_pPOC);
	if (pBody == TNULL) return;
	pBody->Activate();
	pBody->ApplyForceAtPoint(m_initData.m_fTimeStep, ToKitVector(a_rvForce), ToKitVector(a_rvPoint, 1.0f));
	if (a_pPOC->m_pResponder) a_pPOC->m_pResponder->OnForceApplied(a_pPOC, a_rvForce, a_rvPoint);
}

void TPhysicsManager::ApplyMassForceAtPoint(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvPoint,
                                            const TVector4& a_rvAcceleration)
{
	PhysicsKit::KitRigidBody* pBody = KitBodyOf(a_pPOC);
	if (pBody == TNULL) return;
	pBody->Activate();
	// The acceleration becomes a force through the mass: 2 on a body of mass 5 gives 10. The
	// responder still receives the unscaled acceleration.
	pBody->ApplyForceAtPoint(m_initData.m_fTimeStep, ToKitVector(Scaled(a_rvAcceleration, a_pPOC->m_fMass)),
	                         ToKitVector(a_rvPoint, 1.0f));
	if (a_pPOC->m_pResponder) a_pPOC->m_pResponder->OnMassForceApplied(a_pPOC, a_rvAcceleration, a_rvPoint);
}

// Dividing by the time step cancels the step that ApplyForce hands to the kit. With a step of
// 0.02, an impulse of 2 becomes a force of 100, and 100 over 0.02 is 2 again. The step must not be
// zero.
void TPhysicsManager::ApplyImpulse(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvImpulse)
{
	ApplyForce(a_pPOC, Scaled(a_rvImpulse, 1.0f / m_initData.m_fTimeStep));
}

void TPhysicsManager::ApplyImpulseAtPoint(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvPoint,
                                          const TVector4& a_rvImpulse)
{
	ApplyForceAtPoint(a_pPOC, a_rvPoint, Scaled(a_rvImpulse, 1.0f / m_initData.m_fTimeStep));
}

void TPhysicsManager::ApplyExplosion(TPhysicsObjectContainer* a_pExcluded, const TVector4& a_rvCentre, TFLOAT a_fStrength,
                                     TFLOAT a_fRadius)
{
	for (auto it = m_activeBodiesDynamic.Begin(); it != m_activeBodiesDynamic.End(); ++it) {
		TPhysicsObjectContainer* pBody = it.Get();
		if (pBody == a_pExcluded || pBody->m_uiMotionType != MotionType_Dynamic) continue;
		const TVector4& p = pBody->m_pTransform->GetTranslation();
		TVector4 d = p - a_rvCentre;
		TFLOAT fDist = d.Magnitude();
		// A body at the centre has no direction to be pushed in and would cause a division by
		// zero; from the radius outwards the falloff would reach zero or turn negative.
		if (fDist <= 0.0001f || fDist >= a_fRadius) continue;
		// Unit direction times a linear falloff. With radius 10, strength 100 and distance 4 the
		// impulse is (1 - 0.4) * 100 = 60.
		TVector4 vImpulse = Scaled(d, (1.0f / fDist) * ((1.0f - fDist / a_fRadius) * a_fStrength));
		// The push acts at the body's origin, so a centre of mass lying elsewhere can make the
		// body spin.
		ApplyImpulseAtPoint(pBody, p, vImpulse);
	}
}

void TPhysicsManager::ZeroVelocities(TPhysicsObjectContainer* a_pPOC)
{
	if (!TPhysicsObjectContainer::IsInSimulation(a_pPOC) || a_pPOC->m_body == TNULL) return;
	a_pPOC->m_body->Activate();
	a_pPOC->m_body->SetLinearVelocity({0, 0, 0, 0});
	a_pPOC->m_body->Activate();
	a_pPOC->m_body->SetAngularVelocity({0, 0, 0, 0});
}

void TPhysicsManager::SetBodyTransform(TPhysicsObjectContainer* a_pPOC, const TMatrix44& a_rMatrix, TBOOL a_bActivate)
{
	TASSERT(a_pPOC);
	if (a_pPOC == TNULL || a_pPOC->m_pTransform == TNULL) return;
	*a_pPOC->m_pTransform = a_rMatrix;
	// UpdateBodyTransform is given only the container, so the new matrix has to be stored there
	// beforehand.
	UpdateBodyTransform(a_pPOC, a_bActivate);
}

// Sets the linear and angular velocity that take a keyframed body from its current pose to
// a_rTarget in a_fTime. Dynamic and static bodies are left alone.
void TPhysicsManager::DriveKeyframedBody(TPhysicsObjectContainer* a_pPOC, const TMatrix44& a_rTarget, TFLOAT a_fTime)
{
	TASSERT(a_pPOC);
	if (a_pPOC == TNULL) return;
	if (a_pPOC->m_uiMotionType == MotionType_Dynamic || a_pPOC->m_uiMotionType == MotionType_Static) return;
	// A zero time would give infinite velocities; such a call drives nothing.
	TASSERT(a_fTime > 0.0f);
	// Written as a negation so that a NaN time is rejected as well.
	if (!(a_fTime > 0.0f)) return;

	TFLOAT k = 1.0f / a_fTime;
	const TMatrix44& rCurrent = *a_pPOC->m_pTransform;
	// The path of the centre of mass is measured instead of the origin's, because turning about an
	// offset centre moves the origin too. If the centre has to travel 0.5 in 0.25 time units, k is
	// 4 and the speed 2.
	TVector4 c(a_pPOC->m_vCentreOfMass.x, a_pPOC->m_vCentreOfMass.y, a_pPOC->m_vCentreOfMass.z, 1.0f);
	TVector4 vTargetCentre, vCurrentCentre;
	TMatrix44::TransformVector(vTargetCentre, a_rTarget, c);
	TMatrix44::TransformVector(vCurrentCentre, rCurrent, c);
	SetLinearVelocity(a_pPOC, Scaled(vTargetCentre - vCurrentCentre, k));

	TMatrix44 oCurrent = rCurrent;
	TMatrix44 oTarget = a_rTarget;
	// Without their translations both matrices are pure rotations, as the difference below needs.
	oCurrent.SetTranslation(TVector4(0, 0, 0, 1));
	oTarget.SetTranslation(TVector4(0, 0, 0, 1));
	oCurrent.InvertOrthonormal();
	TMatrix44 oDiff;
	// Target rotation times the inverse of the current one leaves just the turn still to be made.
	oDiff.Multiply(oTarget, oCurrent);
	TQuaternion qDiff;
	TMatrix44::ToQuaternion(qDiff, oDiff);
	qDiff /= qDiff.AsVector4().Magnitude4();
	// A quaternion and its negative are the same rotation, so the absolute value picks the shorter
	// way round. For w = -0.5 the angle is 120 degrees, not 240, and the axis is flipped below to
	// match. The clamp keeps rounding from pushing ACos out of its range.
	TFLOAT fW = TMath::Abs(qDiff.w);
	TFLOAT fAngle = 2.0f * TMath::ACos(fW > 1.0f ? 1.0f : fW);

	TVector4 vAngular(0, 0, 0, 1);
	// Near zero angle the vector part is too small to give a reliable axis, so the angular
	// velocity stays zero.
	if (fAngle >= 0.001f) {
		TVector4 vAxis(qDiff.x, qDiff.y, qDiff.z, 0.0f);
		TASSERT_MSG(qDiff.AsVector4().AsVector3().Magnitude() > TMath::FLOATEPSILON,
		            "TPhysicsManager: Cannot extract axis from a Quaternion representing (within numerical tolerance) "
		            "the Identity rotation (or Quaternion may not be normalized).");
		vAxis.Normalise();
		if (qDiff.w < 0.0f) vAxis = Scaled(vAxis, -1.0f);
		vAngular = Scaled(vAxis, fAngle * k);
		vAngular.w = 1.0f;
	}
	// Also called with a zero vector, which ends any spin left from an earlier drive.
	SetAngularVelocity(a_pPOC, vAngular);
}

} // namespace Varen
