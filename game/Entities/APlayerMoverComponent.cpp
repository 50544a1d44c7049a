/*
 * Derives how a moving entity carries its riders from two samples of its position and rotation.
 * OnUpdate shifts the newer sample into the older and takes a fresh one; the getters turn the
 * difference into a velocity at a point or a turn. The result is right only if the samples lie as
 * far apart as the frame time used, so OnUpdate has to run once a frame.
 */
#include "game/Entities/APlayerMoverComponent.h"

#include <cmath>

#include "engine/Math/TMatrix44.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Entities/ABaseEntity.h"

using namespace Varen;

namespace {

// Two samples this far apart (of four-component length 2) are one rotation with opposite signs.
constexpr TFLOAT SIGN_FLIP_MIN = 1.99f;
constexpr TFLOAT SIGN_FLIP_MAX = 2.01f;

TQuaternion Conjugate(const TQuaternion& a_rQuat)
{
	// Equals the inverse only for a quaternion of unit length.
	return TQuaternion(-a_rQuat.x, -a_rQuat.y, -a_rQuat.z, a_rQuat.w);
}

TFLOAT Length(const TQuaternion& a_rQuat)
{
	return std::sqrt(a_rQuat.x * a_rQuat.x + a_rQuat.y * a_rQuat.y + a_rQuat.z * a_rQuat.z + a_rQuat.w * a_rQuat.w);
}

TFLOAT PlayerMoverComponentFrameTime()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL ? pSystem->GetTimer().GetDelta() : 0.0f;
}

} // namespace

APlayerMoverComponent::APlayerMoverComponent(ABaseEntity* a_pOwner) : AEntityComponent2(a_pOwner)
{
	Sample(m_vPosition, m_qRotation);
	// Equal samples mean no motion before the first update, where a zero start would read as a
	// jump from the origin.
	m_vLastPosition = m_vPosition;
	m_qLastRotation = m_qRotation;
}

void APlayerMoverComponent::Sample(TVector4& a_rvPosition, TQuaternion& a_rqRotation) const
{
	a_rvPosition = GetOwner()->GetPosition();
	TMatrix44::ToQuaternion(a_rqRotation, GetOwner()->GetTransform());
}

void APlayerMoverComponent::OnUpdate(TFLOAT)
{
	m_vLastPosition = m_vPosition;
	m_qLastRotation = m_qRotation;
	Sample(m_vPosition, m_qRotation);
}

TVector4 APlayerMoverComponent::GetSurfaceVelocity(const ABaseEntity* a_pRider) const
{
	return GetSurfaceVelocityAt(a_pRider->GetPosition(), PlayerMoverComponentFrameTime());
}

TQuaternion APlayerMoverComponent::GetSurfaceRotation() const
{
	return GetSurfaceRotationOver(PlayerMoverComponentFrameTime());
}

TVector4 APlayerMoverComponent::GetSurfaceVelocityAt(const TVector4& a_rvPoint, TFLOAT a_fFrameTime) const
{
	TVector4 vVelocity(0.0f, 0.0f, 0.0f, 1.0f);
	// Written as a negation so that a NaN frame time is turned away too.
	if (!(a_fFrameTime > 0.0f)) return vVelocity;
	const TFLOAT fRate = 1.0f / a_fFrameTime;
	if (m_qRotation != m_qLastRotation) {
		TQuaternion qLast = m_qLastRotation;
		const TFLOAT fApart = Length(m_qRotation - qLast);
		// Without the flip, a mere change of sign would read as a very fast spin.
		if (fApart >= SIGN_FLIP_MIN && fApart <= SIGN_FLIP_MAX) qLast = qLast * -1.0f;
		// Angular velocity is twice the quaternion's rate of change times the inverse rotation. A
		// turn of 0.02 rad about y in 0.02 s changes y by about 0.01 near identity; times 2 * 50
		// that is 1 rad/s.
		const TQuaternion qOmega = ((m_qRotation - qLast) * (2.0f * fRate)) * Conjugate(m_qRotation);
		const TFLOAT fX = a_rvPoint.x - m_vPosition.x;
		const TFLOAT fY = a_rvPoint.y - m_vPosition.y;
		const TFLOAT fZ = a_rvPoint.z - m_vPosition.z;
		// The cross product of spin and arm: 1 rad/s about y moves a point 2 units along x at -2
		// in z.
		vVelocity = TVector4(qOmega.y * fZ - qOmega.z * fY, qOmega.z * fX - qOmega.x * fZ, qOmega.x * fY - qOmega.y * fX, 1.0f);
	}
	if (m_vPosition.x != m_vLastPosition.x || m_vPosition.y != m_vLastPosition.y || m_vPosition.z != m_vLastPosition.z ||
	    m_vPosition.w != m_vLastPosition.w) {
		vVelocity.x += (m_vPosition.x - m_vLastPosition.x) * fRate;
		vVelocity.y += (m_vPosition.y - m_vLastPosition.y) * fRate;
		vVelocity.z += (m_vPosition.z - m_vLastPosition.z) * fRate;
	}
	return vVelocity;
}

TQuaternion APlayerMoverComponent::GetSurfaceRotationOver(TFLOAT a_fFrameTime) const
{
	if (!(a_fFrameTime > 0.0f)) return TQuaternion::IDENTITY;
	// The turn that leads from the last rotation to the current one. Opposite signs need no care
	// here, as a negated quaternion is the same rotation.
	TQuaternion qTurn = m_qRotation * Conjugate(m_qLastRotation);
	const TFLOAT fLength = Length(qTurn);
	return fLength > 0.0f ? qTurn * (1.0f / fLength) : TQuaternion::IDENTITY;
}

TBOOL APlayerOnlyHashFilter::Accept(ABaseEntity* a_pEntity)
{
	return a_pEntity->IsFlagged(ABaseEntity::FLAG_Player);
}
