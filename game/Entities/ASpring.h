#pragma once
// Small damped springs stepped once a frame by their owners with the frame time: a scalar one
// (platform bounce, the hero) and the same spring on the three axes of a vector. Explicit
// integration: the position moves with the velocity of the start of the step plus half the
// acceleration, then the velocity takes the acceleration.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ASpring
{
public:
	// Rest 0, velocity 0, mass 1.
	void Init(TFLOAT a_fPosition, TFLOAT a_fStiffness, TFLOAT a_fDamping);
	// Damping = sqrt(4 k m) x ratio: 1 is critical.
	void SetCriticalDamping(TFLOAT a_fRatio);
	void SetDampingRatio(TFLOAT a_fRatio) { SetCriticalDamping(a_fRatio); }
	void Update(TFLOAT a_fDeltaTime);

	TFLOAT m_fPosition = 0.0f;
	TFLOAT m_fRest = 0.0f;
	TFLOAT m_fVelocity = 0.0f;
	TFLOAT m_fStiffness = 0.0f;
	TFLOAT m_fDamping = 0.0f;
	TFLOAT m_fMass = 1.0f;
	TFLOAT m_fInvMass = 1.0f;
};

// Only x, y and z take part; w stays as set.
class ASpringVector
{
public:
	void Init(const Varen::TVector4& a_rvPosition, TFLOAT a_fStiffness, TFLOAT a_fDamping);
	void SetStiffness(TFLOAT a_fStiffness);
	void SetCriticalDamping(TFLOAT a_fRatio);
	// Collected until the next update, which replaces it with the spring's own force: an added
	// force does not move the spring.
	void AddForce(const Varen::TVector4& a_rvForce);
	void Update(TFLOAT a_fDeltaTime);

	Varen::TVector4 m_vPosition = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vRest = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vVelocity = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vForce = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vStiffness = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vDamping = Varen::TVector4(0, 0, 0, 1);
	TFLOAT m_fMass = 1.0f;
	TFLOAT m_fInvMass = 1.0f;
};

// A platform's bounce under a landing hero: the spring, how far a landing pushes its rest
// position down (by the hero's size) and how much of the landing speed it takes.
class APlatformSpring : public ASpring
{
public:
	static constexpr TFLOAT DEFAULT_STIFFNESS = 20.0f;
	static constexpr TFLOAT DEFAULT_DAMPING = 9.0f;
	static constexpr TFLOAT DEFAULT_MAX_TRAVEL = 200.0f;

	APlatformSpring() { Init(0.0f, DEFAULT_STIFFNESS, DEFAULT_DAMPING); }

	TFLOAT m_fMinCompression = 0.0f;
	TFLOAT m_fMaxCompression = 0.0f;
	TFLOAT m_fMinWeightTransfer = 0.0f;
	TFLOAT m_fMaxWeightTransfer = 0.0f;
	TFLOAT m_fMaxSpringTravel = DEFAULT_MAX_TRAVEL;
};
