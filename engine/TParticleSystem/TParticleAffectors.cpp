// The affectors: one step of the generic particles' motion each, chosen by the type of their
// data block. Parameters are floats after the block's 12-byte header.

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TRandom.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

// A mass of 0 from an initialiser weighs what the mass keys make of it.
constexpr TFLOAT AFFECTOR_ZERO_MASS = 0.01f;
// Forces scaled below this in every component only lift.
constexpr TFLOAT AFFECTOR_FORCE_EPSILON = 0.0001f;

// Parameter bytes after the header, by type.
constexpr TUINT32 s_auiAffectorParameters[TParticleAffector::NUM_TYPES] = {0, 4, 8, 20, 24, 12, 16, 4, 4, 4, 0};

// Contract shared by the functions below: they work on the half-open index range from a_iFirst up
// to but not including a_iEnd, and a_pfParams points just past the data block's header. None of
// them checks how many floats follow, so none may read more than its type's entry in
// s_auiAffectorParameters covers.
typedef void (*AffectorApplyFunction)(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime,
                                      const TFLOAT* a_pfParams);

// Keeps the divisions by mass below from dividing by zero: a stored 0 counts as 0.01, so such a
// particle reacts a hundred times as strongly as one of mass 1.
TFLOAT AffectorMass(TGenericParticles& a_rParticles, TINT a_iIndex)
{
	const TFLOAT fMass = a_rParticles.m_afMass[a_iIndex];
	return fMass != 0.0f ? fMass : AFFECTOR_ZERO_MASS;
}

TBOOL AffectorsInEmitterSpace(const TGenericParticles& a_rParticles)
{
	return a_rParticles.HasFlag(TGenericParticles::FLAGS_TRANSWITHXFORM | TGenericParticles::FLAGS_TRANSROTWITHXFORM);
}

// Adds velocity times the step's time to the position. A velocity change made earlier in the step
// shows in this move; one made after it waits for the next. The fourth component is handed back
// unchanged because Set writes all four.
void AffectorMove(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime, const TFLOAT*)
{
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TVector4& rvPosition = a_rParticles.m_avPosition[i];
		const TVector4& rvVelocity = a_rParticles.m_avVelocity[i];
		rvPosition.Set(rvPosition.x + rvVelocity.x * a_fDeltaTime, rvPosition.y + rvVelocity.y * a_fDeltaTime,
		               rvPosition.z + rvVelocity.z * a_fDeltaTime, rvPosition.w);
	}
}

// At most stops (k 1) and at most doubles (k -1) the velocity in one step.
void AffectorDrag(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime, const TFLOAT* a_pfParams)
{
	// With a factor of 3 and a step of 0.1, fK is 0.3 and the velocity keeps 0.7 of itself. With a
	// step of 0.5, fK would be 1.5; the clamp makes it 1, so the particle stops instead of
	// reversing.
	TFLOAT fK = a_pfParams[0] * a_fDeltaTime;
	TMath::Clamp(fK, -1.0f, 1.0f);
	const TFLOAT fScale = 1.0f - fK;
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TVector4& rvVelocity = a_rParticles.m_avVelocity[i];
		rvVelocity.Set(rvVelocity.x * fScale, rvVelocity.y * fScale, rvVelocity.z * fScale, rvVelocity.w);
	}
}

// Slows faster particles, never below the floor; those at or below it keep their speed.
void AffectorDamping(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime, const TFLOAT* a_pfParams)
{
	const TFLOAT fRate = 1.0f - a_pfParams[0] * a_fDeltaTime;
	const TFLOAT fFloor = a_pfParams[1];
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TVector4& rvVelocity = a_rParticles.m_avVelocity[i];
		TFLOAT fScale = fRate;
		if (fFloor > 0.0f) {
			const TFLOAT fSpeedSq = rvVelocity.MagnitudeSq();
			// The floor is positive here, so a speed that passes this test is above zero and can
			// be divided by below.
			if (!(fSpeedSq > fFloor * fFloor)) continue;
			const TFLOAT fSpeed = TMath::Sqrt(fSpeedSq);
			// The new speed is bounded first and then turned back into a factor. With a rate of
			// 0.95, a floor of 10 and a speed of 10.2, the product 9.69 is raised to 10 and the
			// factor becomes about 0.98.
			fScale = TMath::Max(fSpeed * fRate, fFloor) / fSpeed;
		}
		rvVelocity.Set(rvVelocity.x * fScale, rvVelocity.y * fScale, rvVelocity.z * fScale, rvVelocity.w);
	}
}

// Parameters 0 to 2 give the force's direction, 3 its strength and 4 the lift. The force is
// divided by each particle's mass; the lift is added to the y velocity whatever the mass.
void AffectorForce(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime, const TFLOAT* a_pfParams)
{
	const TFLOAT fScale = a_pfParams[3] * a_fDeltaTime;
	const TFLOAT afForce[3] = {a_pfParams[0] * fScale, a_pfParams[1] * fScale, a_pfParams[2] * fScale};
	const TFLOAT fLift = a_pfParams[4] * a_fDeltaTime;
	TBOOL bForce = TFALSE;
	// Tested once for the whole range, after scaling by strength and time but before the division
	// by mass.
	for (TFLOAT fComponent : afForce) bForce = bForce || fComponent > AFFECTOR_FORCE_EPSILON || fComponent < -AFFECTOR_FORCE_EPSILON;
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TVector4& rvVelocity = a_rParticles.m_avVelocity[i];
		if (bForce) {
			const TFLOAT fInvMass = 1.0f / AffectorMass(a_rParticles, i);
			rvVelocity.Set(rvVelocity.x + afForce[0] * fInvMass, rvVelocity.y + afForce[1] * fInvMass,
			               rvVelocity.z + afForce[2] * fInvMass, rvVelocity.w);
		}
		rvVelocity.y += fLift;
	}
}

// Parameters 0 to 2 are one end of the force's range per component and 3 to 5 the other. Each
// particle gets its own force, so the generator advances by three draws per particle.
void AffectorRandomForce(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime,
                         const TFLOAT* a_pfParams)
{
	TRandom& rRandom = TParticleRandom::Get(TParticleRandom::MODULE_AFFECTORS);
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TFLOAT afForce[3];
		// Blends between the two ends: with -2 and 4, a draw of 0.5 gives 1.
		for (TINT k = 0; k < 3; k++) afForce[k] = a_pfParams[k] + rRandom.GetFloat() * (a_pfParams[3 + k] - a_pfParams[k]);
		const TFLOAT fScale = a_fDeltaTime / AffectorMass(a_rParticles, i);
		TVector4& rvVelocity = a_rParticles.m_avVelocity[i];
		rvVelocity.Set(rvVelocity.x + afForce[0] * fScale, rvVelocity.y + afForce[1] * fScale,
		               rvVelocity.z + afForce[2] * fScale, rvVelocity.w);
	}
}

// Once per step: the angles are not scaled by the step's time.
void AffectorTurnVelocity(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT, const TFLOAT* a_pfParams)
{
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TVector4& rvVelocity = a_rParticles.m_avVelocity[i];
		// Each turn works on the result of the one before, so changing the order x, y, z changes
		// the final direction.
		rvVelocity.RotateX(a_pfParams[0]);
		rvVelocity.RotateY(a_pfParams[1]);
		rvVelocity.RotateZ(a_pfParams[2]);
	}
}

// Parameters 0 to 2 are the target point and 3 the strength. Only velocities change here;
// positions follow when a move affector runs.
void AffectorAttractor(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime, const TFLOAT* a_pfParams)
{
	TVector4 vTarget(a_pfParams[0], a_pfParams[1], a_pfParams[2], 1.0f);
	if (!AffectorsInEmitterSpace(a_rParticles)) {
		TMatrix44 oInverse;
		oInverse.InvertOrthogonal(a_rParticles.GetTransform());
		TMatrix44::TransformVector(vTarget.AsVector3(), oInverse, vTarget.AsVector3());
	}
	const TFLOAT fScale = a_fDeltaTime * a_pfParams[3];
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		const TVector4& rvPosition = a_rParticles.m_avPosition[i];
		TVector4 vPull(vTarget.x - rvPosition.x, vTarget.y - rvPosition.y, vTarget.z - rvPosition.z, vTarget.w);
		vPull.Normalise();
		const TFLOAT fPull = fScale / AffectorMass(a_rParticles, i);
		TVector4& rvVelocity = a_rParticles.m_avVelocity[i];
		rvVelocity.Set(rvVelocity.x + vPull.x * fPull, rvVelocity.y + vPull.y * fPull, rvVelocity.z + vPull.z * fPull,
		               rvVelocity.w);
	}
}

// Positions turn about the line through the emitter parallel to the axis (in emitter space,
// about the axis through the origin); velocities keep their direction.
template <TINT AXIS>
void AffectorRotate(TGenericParticles& a_rParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime, const TFLOAT* a_pfParams)
{
	TFLOAT fSin;
	TFLOAT fCos;
	// The angle is the same for the whole range, so its sine and cosine are taken once.
	TMath::SinCos(a_pfParams[0] * a_fDeltaTime, fSin, fCos);
	TVector3 vCentre(0.0f, 0.0f, 0.0f);
	if (!AffectorsInEmitterSpace(a_rParticles)) vCentre = a_rParticles.GetTransform().GetTranslation3();
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TVector4& rvPosition = a_rParticles.m_avPosition[i];
		// All three offsets are read before any coordinate is written; otherwise the second
		// assignment below would use an already turned value.
		const TFLOAT fDX = rvPosition.x - vCentre.x;
		const TFLOAT fDY = rvPosition.y - vCentre.y;
		const TFLOAT fDZ = rvPosition.z - vCentre.z;
		// A positive angle carries +y towards +z here, +z towards +x for axis 1 and +x towards +y
		// for axis 2. A quarter turn takes the offset (0, 1, 0) to (0, 0, 1).
		if constexpr (AXIS == 0) {
			rvPosition.z = fDZ * fCos + fDY * fSin + vCentre.z;
			rvPosition.y = fDY * fCos - fDZ * fSin + vCentre.y;
		} else if constexpr (AXIS == 1) {
			rvPosition.z = fDZ * fCos - fDX * fSin + vCentre.z;
			rvPosition.x = fDX * fCos + fDZ * fSin + vCentre.x;
		} else {
			rvPosition.y = fDX * fSin + fDY * fCos + vCentre.y;
			rvPosition.x = fDX * fCos - fDY * fSin + vCentre.x;
		}
	}
}

void AffectorReserved(TGenericParticles&, TINT, TINT, TFLOAT, const TFLOAT*)
{
	TASSERT(!"not implemented yet");
}

// Indexed by type, so the order must match both the type numbers and s_auiAffectorParameters.
// Entry 3, for example, is the force, whose 20 bytes are the five floats it reads.
constexpr AffectorApplyFunction s_afnAffectorApply[TParticleAffector::NUM_TYPES] = {
	&AffectorMove,      &AffectorDrag,         &AffectorDamping,      &AffectorForce,
	&AffectorRandomForce, &AffectorTurnVelocity, &AffectorAttractor, &AffectorRotate<0>,
	&AffectorRotate<1>, &AffectorRotate<2>,    &AffectorReserved,
};

// The type is signed and comes from data, so both ends are tested before it may index either
// table.
TBOOL IsKnownAffectorType(TINT32 a_iType)
{
	return a_iType >= 0 && a_iType < TParticleAffector::NUM_TYPES;
}

} // namespace

// Type 3 needs the 12-byte header plus 20, so 32 bytes. An unknown type needs only the header,
// which lets it pass IsSound and leaves it to Init to switch the affector off.
TUINT32 TParticleAffector::GetRequiredSize(TINT32 a_iType)
{
	return sizeof(TParticleAffectorData) + (IsKnownAffectorType(a_iType) ? s_auiAffectorParameters[a_iType] : 0);
}

// The order matters: the affector is checked before its data pointer is read, the header before
// its size and type are read, and last the full size the block states. A block larger than its
// type needs is accepted.
TBOOL TParticleAffector::IsSound(const TVRB* a_pVRB) const
{
	if (!TVRBSpan::IsRecord(a_pVRB, this, sizeof(TParticleAffector))) return TFALSE;
	const TParticleAffectorData* pData = m_pData;
	if (!TVRBSpan::IsRecord(a_pVRB, pData, sizeof(TParticleAffectorData))) return TFALSE;
	return pData->m_uiSize >= GetRequiredSize(pData->m_iType) && TVRBSpan::IsRecord(a_pVRB, pData, pData->m_uiSize);
}

// Must run before Apply has any effect, and needs m_pData set, since it is read without a null
// test.
void TParticleAffector::Init()
{
	const TINT32 iType = m_pData->m_iType;
	if (!IsKnownAffectorType(iType)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle affector: type %d is not known; the affector is skipped\n", TINT(iType));
		m_uiApply = 0;
		return;
	}
	// Stored one higher than the type so that 0 can mean no function: type 0, the move, becomes 1.
	// The word holds no address, so CopyAffectors can copy it as it is.
	m_uiApply = TUINT32(iType) + 1;
}

void TParticleAffector::Apply(TGenericParticles* a_pParticles, TINT a_iFirst, TINT a_iEnd, TFLOAT a_fDeltaTime) const
{
	// An affector switched off by Init, a word beyond the table and an empty range all end here
	// without effect.
	if (m_uiApply == 0 || m_uiApply > TUINT32(NUM_TYPES) || a_pParticles == TNULL || a_iFirst >= a_iEnd) return;
	// Adding 1 to the header pointer steps over the whole header, to the first parameter.
	const TFLOAT* pfParams = reinterpret_cast<const TFLOAT*>(m_pData.Get() + 1);
	s_afnAffectorApply[m_uiApply - 1](*a_pParticles, a_iFirst, a_iEnd, a_fDeltaTime, pfParams);
}

} // namespace Varen
