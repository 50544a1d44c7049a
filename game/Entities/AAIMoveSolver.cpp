/*
 * Turns a set of rated yaw arcs into one heading by voting over a ring of buckets. Solve copies
 * the caller's constraints and the stored ones into a scratch list, where Prepare maps each weight
 * to a signed strength and Spread adds it to the buckets its arc touches. The fullest bucket wins,
 * and the constraint that gave it most refines the answer. The buckets point into the scratch
 * list, so that list must stay unchanged until Solve has read the winner.
 */
#include "game/Entities/AAIMoveSolver.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"

using Varen::TVector4;

namespace {

constexpr TINT INITIAL_SIZE = 32;
constexpr TINT GROW_SIZE = 32;
constexpr TFLOAT DEGREES_PER_TURN = 360.0f;
// Weight lost per bucket away from the arc centre by an attracting arc.
const TFLOAT s_fFallOff = 1.0f / 600.0f;
// Fall-off on a constraint's soft side.
constexpr TFLOAT SOFT_SIDE_FACTOR = 0.8f;

// The mapped weight of each class: a weight w > 0 becomes a + (b - a) w.
struct WeightRange
{
	// The strength approached as w nears 0; a weight of exactly 0 is not mapped and so adds
	// nothing.
	TFLOAT m_fA;
	TFLOAT m_fB;
};
constexpr WeightRange s_aWeightRanges[] = {
    {0.2f, 0.8f},
    {-0.3f, -0.8f},
    {-1.0f, -1.0f},
};

// Maps the weight and wraps the centre once; false (reported) for a constraint that cannot be
// spread over the buckets.
TBOOL Prepare(AAIMoveSolver::Constraint& a_rConstraint)
{
	TASSERT_SITE(a_rConstraint.m_fWeight >= 0.0f, "pCur->m_fWeight >= 0.0f", "TASSERT");
	const TINT iClass = a_rConstraint.m_eWeightClass;
	const TBOOL bKnownClass = iClass >= 0 && iClass < static_cast<TINT>(sizeof(s_aWeightRanges) / sizeof(s_aWeightRanges[0]));
	TASSERT(bKnownClass);
	if (!bKnownClass) return TFALSE;
	if (a_rConstraint.m_fWeight > 0.0f) {
		const WeightRange& rRange = s_aWeightRanges[iClass];
		// An attracting 0.5 becomes 0.2 + 0.6 * 0.5 = 0.5, a repelling 0.5 becomes -0.3 - 0.5 *
		// 0.5 = -0.55.
		a_rConstraint.m_fWeight = rRange.m_fA + (rRange.m_fB - rRange.m_fA) * a_rConstraint.m_fWeight;
	}

	TFLOAT& rfCenter = a_rConstraint.m_oArc.m_fCenter;
	// -30 becomes 330 and 400 becomes 40, but 800 only comes down to 440 and is refused below.
	if (rfCenter < 0.0f) rfCenter += DEGREES_PER_TURN;
	else if (rfCenter >= DEGREES_PER_TURN) rfCenter -= DEGREES_PER_TURN;
	const TFLOAT fSpan = a_rConstraint.m_oArc.m_fSpan;
	const TBOOL bCenterValid = rfCenter >= 0.0f && rfCenter < DEGREES_PER_TURN;
	const TBOOL bSpanValid = fSpan >= 1.0f && fSpan < DEGREES_PER_TURN;
	TASSERT_SITE(bCenterValid, "pCur->m_oArc.m_fCenter >= 0 && pCur->m_oArc.m_fCenter < 360", "TASSERT");
	TASSERT_SITE(bSpanValid, "pCur->m_oArc.m_fSpan >= 1 && pCur->m_oArc.m_fSpan < 360", "TASSERT");
	return bCenterValid && bSpanValid;
}

} // namespace

AAIMoveSolver::AAIMoveSolver(Varen::T2Allocator* a_pAllocator)
    : m_lConstraints(a_pAllocator, INITIAL_SIZE, GROW_SIZE), m_lTempConstraints(a_pAllocator, INITIAL_SIZE, GROW_SIZE)
{
}

void AAIMoveSolver::AddConstraint(const Constraint& a_rConstraint)
{
	m_lConstraints.PushBack(a_rConstraint);
}

void AAIMoveSolver::Clear()
{
	m_lConstraints.Clear();
}

TBOOL AAIMoveSolver::Solve(const ConstraintList& a_rExtra, TFLOAT& a_rfYaw)
{
	if (m_lConstraints.Size() == 0 && a_rExtra.Size() == 1) {
		a_rfYaw = a_rExtra[0].m_oArc.m_fCenter;
		return TTRUE;
	}
	Bucket aBuckets[NUM_BUCKETS] = {};
	if (!FillBuckets(a_rExtra, aBuckets)) return TFALSE;

	TINT iBest = -1;
	TFLOAT fBestTotal = 0.0f;
	for (TINT i = 0; i < NUM_BUCKETS; i++) {
		// Strictly greater from a start of 0: totals of 0 or less cannot win, and of equal totals
		// the lowest yaw does.
		if (aBuckets[i].m_fTotal > fBestTotal) {
			fBestTotal = aBuckets[i].m_fTotal;
			iBest = i;
		}
	}
	if (iBest < 0) return TFALSE;

	const TFLOAT fBucketYaw = static_cast<TFLOAT>(iBest * BUCKET_DEGREES);
	a_rfYaw = fBucketYaw;
	// The best constraint's own centre, when it lies in the bucket, is more exact.
	const Constraint* pBest = aBuckets[iBest].m_pBest;
	// Bucket 5 starts at 30 degrees: a centre of 33 answers 33, one of 50 leaves the answer at 30.
	if (pBest != TNULL && pBest->m_oArc.m_fCenter > fBucketYaw && pBest->m_oArc.m_fCenter <= fBucketYaw + BUCKET_DEGREES) {
		a_rfYaw = pBest->m_oArc.m_fCenter;
	}
	return TTRUE;
}

// With centre 0 and span 90, fStart is 315, iFirst 52 and iSteps 15, so 16 buckets are touched: 52
// to 59, then 0 to 7. iFromCenter runs from 8 down to -7 and is 0 at bucket 0.
void AAIMoveSolver::Spread(const Constraint& a_rConstraint, Bucket* a_pBuckets)
{
	const TINT iBuckets = NUM_BUCKETS;
	const TFLOAT fHalf = a_rConstraint.m_oArc.m_fSpan / 2.0f;
	const TINT iSteps = static_cast<TINT>(a_rConstraint.m_oArc.m_fSpan * iBuckets / DEGREES_PER_TURN);
	TINT iFromCenter = static_cast<TINT>(fHalf * iBuckets / DEGREES_PER_TURN + 0.5f);
	TFLOAT fStart = a_rConstraint.m_oArc.m_fCenter - fHalf;
	if (fStart < 0.0f) fStart += DEGREES_PER_TURN;
	const TINT iFirst = static_cast<TINT>(fStart * iBuckets / DEGREES_PER_TURN);
	const TFLOAT fWeight = a_rConstraint.m_fWeight;

	for (TINT l = 0; l <= iSteps; l++, iFromCenter--) {
		TFLOAT fValue = fWeight;
		// Only positive weights fade. The loss is small (0.8 drops to about 0.789 eight buckets
		// out), but it lets the middle of an arc beat its ends.
		if (fWeight > 0.0f) {
			TFLOAT fFallOff = s_fFallOff;
			if ((iFromCenter > 0 && (a_rConstraint.m_uiSide & SIDE_SoftBelow)) ||
			    (iFromCenter < 0 && (a_rConstraint.m_uiSide & SIDE_SoftAbove))) {
				fFallOff *= SOFT_SIDE_FACTOR;
			}
			fValue -= fValue * static_cast<TFLOAT>(std::abs(iFromCenter)) * fFallOff;
		}
		Bucket& rBucket = a_pBuckets[(l + iFirst) % iBuckets];
		rBucket.m_fTotal += fValue;
		// m_fBest starts at 0, so a repelling or forbidding constraint is never recorded as the
		// best.
		if (fValue > rBucket.m_fBest) {
			rBucket.m_fBest = fValue;
			rBucket.m_pBest = &a_rConstraint;
		}
	}
}

TBOOL AAIMoveSolver::FillBuckets(const ConstraintList& a_rExtra, Bucket* a_pBuckets)
{
	if (a_rExtra.Size() == 0) return TFALSE;

	m_lTempConstraints.Clear();
	// All copies are made before any is spread, since a push that grows the list could move
	// elements the buckets already point to.
	for (TINT i = 0; i < a_rExtra.Size(); i++) m_lTempConstraints.PushBack(a_rExtra[i]);
	for (TINT i = 0; i < m_lConstraints.Size(); i++) m_lTempConstraints.PushBack(m_lConstraints[i]);

	for (TINT i = 0; i < m_lTempConstraints.Size(); i++) {
		Constraint& rConstraint = m_lTempConstraints[i];
		if (Prepare(rConstraint)) Spread(rConstraint, a_pBuckets);
	}
	return TTRUE;
}

TINT AAIMoveSolver::YawFromDirection(const TVector4& a_rvDirection)
{
	// The rounded angle lies in -180 to 180, so one wrap is enough: direction (-1, 0, 0) gives -90
	// and answers 270.
	TINT iYaw = static_cast<TINT>(std::lround(std::atan2(a_rvDirection.x, a_rvDirection.z) / Varen::TMath::DEGREES_TO_RADIANS));
	WrapYaw(iYaw);
	return iYaw;
}

void AAIMoveSolver::WrapYaw(TINT& a_riYaw)
{
	if (a_riYaw < 0) a_riYaw += 360;
	else if (a_riYaw >= 360) a_riYaw -= 360;
	TASSERT(a_riYaw >= 0 && a_riYaw < 360);
}

TVector4 AAIMoveSolver::DirectionFromYaw(TINT a_iYaw)
{
	TASSERT(a_iYaw >= 0 && a_iYaw < 360);
	const TFLOAT fRadians = static_cast<TFLOAT>(a_iYaw) * Varen::TMath::DEGREES_TO_RADIANS;
	return TVector4(std::sin(fRadians), 0.0f, std::cos(fRadians), 1.0f);
}

TVector4 AAIMoveSolver::DirectionFromYaw(TFLOAT a_fYaw)
{
	TASSERT(a_fYaw >= 0 && a_fYaw < 360);
	const TFLOAT fRadians = a_fYaw * Varen::TMath::DEGREES_TO_RADIANS;
	return TVector4(std::sin(fRadians), 0.0f, std::cos(fRadians), 1.0f);
}

TFLOAT AAIMoveSolver::AngleBetween(TFLOAT a_fA, TFLOAT a_fB)
{
	const TFLOAT fDelta = a_fA > a_fB ? a_fA - a_fB : a_fB - a_fA;
	// 350 and 10 differ by 340 and answer 20.
	return fDelta <= 180.0f ? fDelta : 360.0f - fDelta;
}
