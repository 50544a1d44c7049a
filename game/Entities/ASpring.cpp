/*
 * Steps damped springs towards a rest position, either one value or the x, y and z of a vector,
 * each axis on its own. Init comes first, then the damping may be derived from the stiffness, and
 * Update advances position and velocity by one time step.
 */
#include "game/Entities/ASpring.h"

#include <cmath>

using Varen::TVector4;

// The rest position is reset to 0, so a spring started at another position begins to move at once
// unless the owner sets m_fRest afterwards.
void ASpring::Init(TFLOAT a_fPosition, TFLOAT a_fStiffness, TFLOAT a_fDamping)
{
	m_fPosition = a_fPosition;
	m_fRest = 0.0f;
	m_fVelocity = 0.0f;
	m_fStiffness = a_fStiffness;
	m_fDamping = a_fDamping;
	m_fMass = 1.0f;
	m_fInvMass = 1.0f;
}

// Uses the stiffness and mass of the moment, so call it again after changing either. Stiffness 20
// and mass 1 give sqrt(80), about 8.94, at ratio 1.
void ASpring::SetCriticalDamping(TFLOAT a_fRatio) { m_fDamping = std::sqrt(4.0f * m_fStiffness * m_fMass) * a_fRatio; }

void ASpring::Update(TFLOAT a_fDeltaTime)
{
	// From position 1 at rest 0, velocity 0, stiffness 20, damping 9 and a step of 0.1, the
	// acceleration is -20, the position becomes 0.9 and the velocity -2.
	const TFLOAT fAccel = (-(m_fPosition - m_fRest) * m_fStiffness - m_fDamping * m_fVelocity) * m_fInvMass;
	m_fPosition += m_fVelocity * a_fDeltaTime + 0.5f * fAccel * a_fDeltaTime * a_fDeltaTime;
	m_fVelocity += fAccel * a_fDeltaTime;
}

void ASpringVector::Init(const TVector4& a_rvPosition, TFLOAT a_fStiffness, TFLOAT a_fDamping)
{
	m_vPosition = a_rvPosition;
	m_vRest = m_vVelocity = m_vForce = TVector4(0, 0, 0, 1);
	m_vStiffness = TVector4(a_fStiffness, a_fStiffness, a_fStiffness, 1);
	m_vDamping = TVector4(a_fDamping, a_fDamping, a_fDamping, 1);
	m_fMass = 1.0f;
	m_fInvMass = 1.0f;
}

// The damping stays as it was; call SetCriticalDamping afterwards to keep the ratio.
void ASpringVector::SetStiffness(TFLOAT a_fStiffness) { m_vStiffness = TVector4(a_fStiffness, a_fStiffness, a_fStiffness, 1); }

void ASpringVector::SetCriticalDamping(TFLOAT a_fRatio)
{
	m_vDamping.x = std::sqrt(4.0f * m_vStiffness.x * m_fMass) * a_fRatio;
	m_vDamping.y = std::sqrt(4.0f * m_vStiffness.y * m_fMass) * a_fRatio;
	m_vDamping.z = std::sqrt(4.0f * m_vStiffness.z * m_fMass) * a_fRatio;
}

void ASpringVector::AddForce(const TVector4& a_rvForce)
{
	m_vForce.x += a_rvForce.x;
	m_vForce.y += a_rvForce.y;
	m_vForce.z += a_rvForce.z;
}

void ASpringVector::Update(TFLOAT a_fDeltaTime)
{
	TFLOAT* pfPosition = &m_vPosition.x;
	TFLOAT* pfVelocity = &m_vVelocity.x;
	TFLOAT* pfForce = &m_vForce.x;
	const TFLOAT* pfRest = &m_vRest.x;
	const TFLOAT* pfStiffness = &m_vStiffness.x;
	const TFLOAT* pfDamping = &m_vDamping.x;
	for (TINT i = 0; i < 3; i++) {
		pfForce[i] = -(pfDamping[i] * pfVelocity[i]) - (pfPosition[i] - pfRest[i]) * pfStiffness[i];
		const TFLOAT fAccel = pfForce[i] * m_fInvMass;
		// Must come before the velocity changes, as it uses the velocity from the start of the
		// step.
		pfPosition[i] += pfVelocity[i] * a_fDeltaTime + 0.5f * fAccel * a_fDeltaTime * a_fDeltaTime;
		pfVelocity[i] += fAccel * a_fDeltaTime;
	}
	m_vForce = TVector4(0, 0, 0, 1);
}
