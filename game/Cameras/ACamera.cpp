/*
 * Keeps a camera's pose and lens values in one matrix record and answers direction and visibility
 * queries from it. Aiming works out a view direction and, unless the caller gives an up vector,
 * goes through LookAlong, which rebuilds the axes against the shared world up. Cone tests read the
 * live pose, while the frustum test reads planes handed in through SetFrustumPlanes, so those do
 * not follow when the camera moves.
 */
#include "game/Cameras/ACamera.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathCollision.h"

using namespace Varen;

TDEFINE_CLASS_ABSTRACT(ACamera, TObject);

const TVector4 ACamera::s_vWorldUp(0.0f, -1.0f, 0.0f, 1.0f);

void ACameraMatrix::Reset()
{
	m_mTransform = TMatrix44::IDENTITY;
	m_mShake = TMatrix44::IDENTITY;
	m_fNear = 5.0f;
	m_fFar = 500.0f;
	m_fFOV = 1.0471976f;
	m_fCentreX = 0.5f;
	m_fCentreY = 0.5f;
	// Tangent of 30 degrees, half the 60-degree field of view set above: about 0.577.
	m_fTanHalfFOV = TMath::Tan(0.5235988f);
}

ACamera::ACamera() : m_bActive(TFALSE), m_eCamType(CT_BASE), m_aFrustumPlanes() {}

ACamera::ACamera(CAMTYPE a_eCamType) : m_bActive(TFALSE), m_eCamType(a_eCamType), m_aFrustumPlanes()
{
	TASSERT(a_eCamType >= 0 && a_eCamType < CT_TYPECOUNT);
}

void ACamera::OnUpdate(TFLOAT) {}

void ACamera::SetLocked(TBOOL) {}

TBOOL ACamera::IsLocked() const { return TFALSE; }

void ACamera::Reset() {}

void ACamera::OnActivate() {}

void ACamera::OnDeactivate() {}

void ACamera::OnRemove() {}

void ACamera::SetNear(TFLOAT a_fNear)
{
	// The check uses the current far distance, so when raising both, set far first.
	TASSERT(a_fNear >= 0.0f && a_fNear < m_Matrix.m_fFar);
	m_Matrix.m_fNear = a_fNear;
}

void ACamera::SetFrustumPlanes(const TPlane* a_pPlanes, TINT a_iCount)
{
	// Fewer than six planes leave the remaining slots with their earlier values.
	const TINT iCount = a_iCount < NUM_FRUSTUM_PLANES ? a_iCount : NUM_FRUSTUM_PLANES;
	for (TINT i = 0; i < iCount; i++) m_aFrustumPlanes[i] = a_pPlanes[i];
}

TVector4 ACamera::GetForward() const
{
	const TVector4& rvForward = m_Matrix.m_mTransform.AsBasisVector4(2);
	return TVector4(rvForward.x, rvForward.y, rvForward.z, 1.0f);
}

void ACamera::LookAlong(const TVector4& a_rvDirection) { m_Matrix.m_mTransform.LookAtDirection(a_rvDirection, s_vWorldUp); }

void ACamera::SetPositionAndTarget(const TVector4& a_rvPosition, const TVector4& a_rvTarget)
{
	TVector4 vDirection(a_rvTarget.x - a_rvPosition.x, a_rvTarget.y - a_rvPosition.y, a_rvTarget.z - a_rvPosition.z,
	                    a_rvTarget.w);
	vDirection.Normalise();
	LookAlong(vDirection);
	m_Matrix.m_mTransform.SetTranslation(a_rvPosition);
}

void ACamera::LookAt(const TVector4& a_rvTarget)
{
	const TVector4& rvPosition = m_Matrix.m_mTransform.GetTranslation();
	TVector4 vDirection(a_rvTarget.x - rvPosition.x, a_rvTarget.y - rvPosition.y, a_rvTarget.z - rvPosition.z, a_rvTarget.w);
	vDirection.Normalise();
	LookAlong(vDirection);
}

void ACamera::SetDirection(const TVector4& a_rvDirection) { LookAlong(a_rvDirection); }

void ACamera::SetDirection(const TVector4& a_rvDirection, const TVector4& a_rvUp)
{
	m_Matrix.m_mTransform.LookAtDirection(a_rvDirection, a_rvUp);
}

void ACamera::Yaw(TFLOAT a_fAngle)
{
	TVector4 vForward;
	// The axis is world up, so turning keeps the view's angle to the horizon.
	TVector4::RotateAroundAxis(vForward, GetForward(), TVector4(0.0f, -1.0f, 0.0f, 0.0f), a_fAngle);
	LookAlong(vForward);
}

void ACamera::Yaw(TFLOAT, TFLOAT a_fAngle) { Yaw(a_fAngle); }

void ACamera::Pitch(TFLOAT a_fAngle, TFLOAT a_fLimit)
{
	const TVector4 vForward = GetForward();
	TVector4 vRight;
	vRight.CrossProduct(vForward, s_vWorldUp);
	// For a unit forward the squared length is x * x + z * z, which falls to zero as the view
	// nears vertical and leaves no right axis to turn about.
	TASSERT(vRight.MagnitudeSq() > 0.0001f);
	vRight.Normalise();

	TVector4 vPitched;
	TVector4::RotateAroundAxis(vPitched, vForward, vRight, a_fAngle);
	// The cosine of the angle between the new view and straight up.
	const TFLOAT fUp = -vPitched.y;
	// With a_fLimit 0.1 the bound is 0.9: a view rising past it is replaced by world up tilted
	// back by acos(0.9), about 25.8 degrees. The second branch mirrors this for looking down.
	if (fUp > 1.0f - a_fLimit)
		TVector4::RotateAroundAxis(vPitched, s_vWorldUp, vRight, -TMath::ACos(1.0f - a_fLimit));
	else if (fUp < a_fLimit - 1.0f)
		TVector4::RotateAroundAxis(vPitched, TVector4(0.0f, 1.0f, 0.0f, 1.0f), vRight, TMath::ACos(1.0f - a_fLimit));
	LookAlong(vPitched);
}

void ACamera::GetRotation(TFLOAT& a_rfRoll, TFLOAT& a_rfPitch, TFLOAT& a_rfYaw) const
{
	const TVector4 vForward = GetForward();
	// Roll is not measured, so one brought in by SetTransform or a caller's own up vector goes
	// unreported.
	a_rfRoll = 0.0f;
	// Up is -Y, so a forward y of -0.5 gives a pitch of +30 degrees.
	a_rfPitch = TMath::ASin(-vForward.y);
	a_rfYaw = TMath::ATan2(vForward.x, vForward.z);
}

void ACamera::GetHorizRight(TVector4& a_rvHorizRight) const
{
	a_rvHorizRight.CrossProduct(GetForward(), s_vWorldUp);
	TASSERT(a_rvHorizRight.MagnitudeSq() > 0.0001f);
	a_rvHorizRight.Normalise();
}

void ACamera::GetHorizForward(TVector4& a_rvHorizForward) const
{
	TVector4 vSide;
	vSide.CrossProduct(s_vWorldUp, GetForward());
	// The two cross products drop the vertical part: forward (x, y, z) becomes (x, 0, z) before
	// normalising.
	a_rvHorizForward.CrossProduct(vSide, s_vWorldUp);
	a_rvHorizForward.Normalise();
}

void ACamera::GetUp(TVector4& a_rvUp) const
{
	const TVector4& rvDown = m_Matrix.m_mTransform.AsBasisVector4(1);
	a_rvUp.Set(-rvDown.x, -rvDown.y, -rvDown.z, 1.0f);
}

TBOOL ACamera::IsPointInFrustum(const TVector3& a_rvPoint) const
{
	for (const TPlane& rPlane : m_aFrustumPlanes) {
		const TVector3& rvNormal = rPlane.AsNormal();
		// Normals face outward: normal (1, 0, 0) with D 10 rejects x = 12, since 12 - 10 > 0.
		if (rvNormal.x * a_rvPoint.x + rvNormal.y * a_rvPoint.y + rvNormal.z * a_rvPoint.z - rPlane.GetD() > 0.0f)
			return TFALSE;
	}
	return TTRUE;
}

TBOOL ACamera::IsPointInViewCone(const TVector4& a_rvPoint, TFLOAT a_fRange) const
{
	// The cone's half-angle is half the field of view, and the shake matrix is left out.
	return TMath::IsPointInCone(m_Matrix.m_mTransform.GetTranslation(), GetForward(), m_Matrix.m_fFOV * 0.5f, a_fRange,
	                            a_rvPoint);
}

TBOOL ACamera::IsSphereInViewCone(const TVector4& a_rvCentre, TFLOAT a_fRadius, TFLOAT a_fRange) const
{
	return TMath::IsSphereInCone(m_Matrix.m_mTransform.GetTranslation(), GetForward(), m_Matrix.m_fFOV * 0.5f, a_fRange,
	                             a_rvCentre, a_fRadius);
}
