// The ground motor's ground probe, contact probe and the freeing of stuck characters.

#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/Math/TIntersect.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathGeometry.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAICollisionLayers.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"

namespace TMath = Varen::TMath;
using Varen::TVector4;

namespace {

// Half height of the flattened box that ProbeGround sweeps down. UpdateGround also passes it as
// the tolerance, so its sweep runs 1.2 units and ends 0.2 below the feet.
constexpr TFLOAT PROBE_HALF_HEIGHT = 0.2f;
// The probe box's bottom starts this far above the feet.
constexpr TFLOAT PROBE_RISE = 1.0f;
// Ground that is not of owner type 0 and lies nearer than this joins m_lContacts, so TouchEntities
// can carry the owner along with it.
constexpr TFLOAT ENTITY_CONTACT_DISTANCE = 0.15f;
// Compared with a squared length: an edge shorter than about 0.00035 in the x-z plane counts as
// having no length.
constexpr TFLOAT EDGE_LENGTH_EPSILON = 1.1920929e-7f;
// The foot point is well inside its triangle when it lies this far from every edge (squared).
constexpr TFLOAT WELL_INSIDE_DISTANCE_SQ = 0.04f;
constexpr TFLOAT CONTACT_PROBE_DISTANCE = 0.05f;
// The cached ground triangle stands for the ground only when it lies nearer the feet than this.
constexpr TFLOAT CACHED_GROUND_DISTANCE = 0.03f;
// The smallest overlap gap is raised to this, then scaled by PUSH_OUT_SCALE so the boxes end up
// apart and not just touching. A gap of 0.3 gives a push of 0.33, and one of 0.0002 gives 0.0011.
constexpr TFLOAT PUSH_OUT_MIN = 0.001f;
constexpr TFLOAT PUSH_OUT_SCALE = 1.1f;
// Stored as the ground distance when the probe finds nothing, so that the "nearer than" tests in
// Move and TouchEntities fail.
constexpr TFLOAT FLOAT_MAX = 3.4028235e38f;

// Tried in this order: sideways along one axis, sideways along two, then the same eight with a
// rise, since -y is up. The vectors are not normalised, so at ring distance 0.1 a two-axis entry
// moves the box about 0.141. None of them points down.
const TVector4 s_avUnstickDirections[AGndMotorComponent::s_UNSTICK_COUNT] = {
	TVector4(-1, 0, 0, 0),  TVector4(0, 0, -1, 0),  TVector4(1, 0, 0, 0),   TVector4(0, 0, 1, 0),
	TVector4(-1, 0, -1, 0), TVector4(-1, 0, 1, 0),  TVector4(1, 0, -1, 0),  TVector4(1, 0, 1, 0),
	TVector4(-1, -1, 0, 0), TVector4(0, -1, -1, 0), TVector4(1, -1, 0, 0),  TVector4(0, -1, 1, 0),
	TVector4(-1, -1, -1, 0), TVector4(-1, -1, 1, 0), TVector4(1, -1, -1, 0), TVector4(1, -1, 1, 0),
};
// One distance for each ring of directions, nearest first, so a small shift is preferred to a
// large one. With sixteen directions to a ring, index 20 means ring 1 and direction 4: 0.2 along
// both -x and -z.
const TFLOAT s_afUnstickDistances[AGndMotorComponent::s_UNSTICK_RINGS] = {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 4.0f};

// Whether the foot point lies at least 0.2 from the edge a-b inside its span, in the x-z plane.
TBOOL IsClearOfEdge(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fEdgeX = a_rvB.x - a_rvA.x;
	const TFLOAT fEdgeZ = a_rvB.z - a_rvA.z;
	const TFLOAT fLengthSq = fEdgeX * fEdgeX + fEdgeZ * fEdgeZ;
	// Also keeps the division below from a zero divisor. An edge that is vertical has no length in
	// this plane and fails the whole triangle.
	if (fLengthSq <= EDGE_LENGTH_EPSILON) return TFALSE;
	const TFLOAT fT = ((a_rvPoint.x - a_rvA.x) * fEdgeX + (a_rvPoint.z - a_rvA.z) * fEdgeZ) / fLengthSq;
	// A point whose projection falls past either end fails, whatever its distance. For an edge
	// from (0, 0) to (2, 0), the point (1, 0.3) gives fT 0.5 and a squared distance of 0.09, which
	// passes; (2.5, 0.3) gives 1.25 and fails here.
	if (fT < 0.0f || fT > 1.0f) return TFALSE;
	const TFLOAT fDX = a_rvA.x + fEdgeX * fT - a_rvPoint.x;
	const TFLOAT fDZ = a_rvA.z + fEdgeZ * fT - a_rvPoint.z;
	return fDX * fDX + fDZ * fDZ >= WELL_INSIDE_DISTANCE_SQ;
}

// Height is ignored, and all three edges must pass, the last one running from corner 2 back to
// corner 0. A foot point inside a triangle whose inscribed circle is smaller than 0.2 cannot pass.
TBOOL IsWellInside(const TVector4& a_rvPoint, const TVector4* a_pTriangle)
{
	for (TINT i = 0; i < 3; i++)
		if (!IsClearOfEdge(a_rvPoint, a_pTriangle[i], a_pTriangle[(i + 1) % 3])) return TFALSE;
	return TTRUE;
}

// The cached triangle against a box swept down (the triangle faces up, see CacheTriangle).
TBOOL SweepCachedTriangle(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDirection,
                          const TVector4* a_pTriangle, TFLOAT& a_rfDistance)
{
	const Varen::TTriangleRecord4 oTriangle = {{&a_pTriangle[0], &a_pTriangle[1], &a_pTriangle[2]}};
	return Varen::TIntersect::AABBSweepVsTriangle(a_rvCentre, a_rvHalf, a_rvDirection, oTriangle, a_rfDistance);
}

// Copies the corners wound so that the triangle faces up (-y): the sweep down meets its front.
void CacheTriangle(TVector4* a_pOut, const TVector4* a_pTriangle)
{
	TVector4 vNormal;
	Varen::TMath::TriangleNormal(vNormal, a_pTriangle[0], a_pTriangle[1], a_pTriangle[2]);
	// With y pointing down, a positive normal y means the triangle faces down, and swapping
	// corners 1 and 2 turns it over. The output must be a different array from the input, because
	// corner 1 is written before the input's corner 1 is read for the swap.
	const TBOOL bFlip = vNormal.y > 0.0f;
	a_pOut[0] = a_pTriangle[0];
	a_pOut[1] = a_pTriangle[bFlip ? 2 : 1];
	a_pOut[2] = a_pTriangle[bFlip ? 1 : 2];
}

} // namespace

// Sweeps a flat box down from above the feet and reports the first ground within a_fTolerance
// below them. It is more than a query: it can lift an owner that has sunk into standable ground,
// fill or drop the cached triangle, and add to m_lContacts. a_pContact may be null, in which case
// nothing is cached.
TBOOL AGndMotorComponent::ProbeGround(TFLOAT a_fTolerance, GroundContact* a_pContact)
{
	TASSERT_MSG(a_fTolerance > 0.0f, "a_fTolerance > 0");
	ABaseEntity* pOwner = GetOwner();
	GroundProbeCollideFunctor2 oFunctor(&m_lContacts);
	TFLOAT fDistance = a_fTolerance + PROBE_RISE;
	if (m_pGroundPhantom != TNULL) ACollisionPhysics::Get().SetCollisionTestFlags(m_pGroundPhantom, AAICollisionLayers::MASK_Move);

	TVector4 vHalf = pOwner->GetBoundingExtents();
	const TFLOAT fHalfHeight = vHalf.y;
	vHalf.y = PROBE_HALF_HEIGHT;
	TVector4 vStart = pOwner->GetFootPosition();
	// GetFootPosition is used as the centre of the bounding box, so adding the half height gives
	// its bottom. With the centre at y -1 and a half height of 1, the feet are at 0, the probe's
	// centre at -1.2 and its bottom at -1.
	vStart.y = vStart.y + fHalfHeight - (PROBE_RISE + PROBE_HALF_HEIGHT);
	vStart.w = 1.0f;
	const TVector4 vDown(0.0f, 1.0f, 0.0f, 0.0f);

	ACollisionObject* pGround = TNULL;
	TVector4 vNormal(0.0f, -1.0f, 0.0f, 1.0f);
	if (m_uiFlags & FLAG_GroundCached) {
		// The cached triangle answers only while the feet stand on it: lifted off it (onto a kerb
		// or a step), the ground that carries them lies between and only the world knows it.
		if (SweepCachedTriangle(vStart, vHalf, vDown, m_oGroundCache.m_avTriangle, fDistance) &&
		    fDistance - PROBE_RISE < CACHED_GROUND_DISTANCE) {
			pGround = m_oGroundCache.m_oContact.pObject;
			vNormal = m_oGroundCache.m_oContact.vNormal;
		} else {
			// The triangle no longer answers, so it is forgotten and the world sweep below may
			// cache another in this same call. The distance must be reset, as the triangle sweep
			// may have shortened it.
			m_uiFlags &= ~FLAG_GroundCached;
			fDistance = a_fTolerance + PROBE_RISE;
		}
	}
	if (pGround == TNULL) {
		ACollisionManager2* pCollision = ACollisionManager2::GetSingleton();
		TFLOAT fStep;
		if (pCollision != TNULL)
			pGround = pCollision->SweptBoxTest(vStart, vHalf, vDown, fDistance, vNormal, 0.0f, fStep,
			                                   pOwner->GetCollisionObject(), &oFunctor, AAICollisionLayers::MASK_Move,
			                                   m_pGroundPhantom);
	}

	// Distance from the feet to the ground, negative when the ground is above them. A hit after
	// 0.9 gives -0.1.
	TFLOAT fDepth = fDistance - PROBE_RISE;
	// Sunk into standable ground, the owner is lifted onto it: -0.1 moves it up by 0.1. A hit at
	// the very start of the sweep gives exactly -PROBE_RISE and causes no lift.
	if (fDepth > -PROBE_RISE && fDepth < 0.0f && IsStandable(pGround, TVector4(0.0f, 0.0f, 0.0f, 1.0f))) {
		TVector4 vPosition = pOwner->GetPosition();
		vPosition.y += fDepth;
		pOwner->SetPosition(vPosition);
		fDepth = 0.0f;
	}
	if (pGround == TNULL) {
		m_uiFlags &= ~FLAG_GroundCached;
		return TFALSE;
	}
	if (a_pContact != TNULL) {
		a_pContact->vNormal = vNormal;
		a_pContact->pObject = pGround;
		// An overlap that was not lifted out of still reports a distance of zero, never a negative
		// one.
		a_pContact->fDistance = TMath::Max(fDepth, 0.0f);
		a_pContact->uiSurface = oFunctor.m_uiSurfaceWord;
		a_pContact->uiFlags = 0;
		if (oFunctor.m_bHasTriangle) {
			a_pContact->uiFlags |= GroundContact::CONTACT_HasTriangle;
			if (IsWellInside(pOwner->GetPosition(), oFunctor.m_avTriangle))
				a_pContact->uiFlags |= GroundContact::CONTACT_WellInside;
			// The cache takes just standable ground of owner type 0, and only while it is empty,
			// so a triangle that still answers is not replaced.
			const TBOOL bCacheable = (m_uiFlags & FLAG_CacheGround) && !(m_uiFlags & FLAG_GroundCached) &&
			                         (pGround->GetFlags() & ACollisionObject::FLAG_OwnerType0) &&
			                         -vNormal.y > s_fMaxStandableGroundDot;
			if (bCacheable) {
				CacheTriangle(m_oGroundCache.m_avTriangle, oFunctor.m_avTriangle);
				m_oGroundCache.m_oContact = *a_pContact;
				m_uiFlags |= FLAG_GroundCached;
			}
		}
	}
	if (fDepth < ENTITY_CONTACT_DISTANCE && !(pGround->GetFlags() & ACollisionObject::FLAG_OwnerType0))
		AMoveHelper::AddContact(&m_lContacts, pGround, vNormal);
	TASSERT_MSG(vNormal.y <= -scm_fMaxSlidableGroundDot, "vNormal.y <= -scm_fMaxSlidableGroundDot");
	return TTRUE;
}

// Turns one probe into the ground state, normal, distance and surface that Move works from.
// Without ground, m_vGroundNormal keeps its last value, so the state must be checked before the
// normal is used.
void AGndMotorComponent::UpdateGround(TFLOAT)
{
	m_uiFlags &= ~FLAG_WellSupported;
	GroundContact oContact;
	if (!ProbeGround(PROBE_HALF_HEIGHT, &oContact)) {
		m_eGroundState = GROUND_None;
		m_fGroundDistance = FLOAT_MAX;
		m_pGroundSurface = &Varen::g_aSurfaceTypes[0];
		return;
	}
	// A slope exactly at the limit counts as steep, matching the strict comparison that
	// ProbeGround uses before caching.
	const TBOOL bSteep = -oContact.vNormal.y <= s_fMaxStandableGroundDot;
	if (oContact.pObject->IsEntity()) {
		m_eGroundState = bSteep ? GROUND_EntitySteep : GROUND_Entity;
	} else {
		m_eGroundState = bSteep ? GROUND_WorldSteep : GROUND_World;
		if (!bSteep && (oContact.uiFlags & GroundContact::CONTACT_WellInside)) m_uiFlags |= FLAG_WellSupported;
	}
	m_vGroundNormal = oContact.vNormal;
	m_fGroundDistance = oContact.fDistance;
	m_pGroundSurface = &Varen::TSurfaceType::FromFlags(oContact.uiSurface);
}

// Looks a short way below and above the full box for bodies and adds the hits to the contacts.
// OnUpdate calls it when FLAG_ProbeContacts is set, after clearing the list and before Move reads
// it.
void AGndMotorComponent::ProbeContacts(TFLOAT)
{
	ABaseEntity* pOwner = GetOwner();
	ACollisionManager2* pCollision = ACollisionManager2::GetSingleton();
	if (pCollision == TNULL) return;
	EntityContactFunctor oFunctor(&m_lContacts);
	TVector4 vCentre = pOwner->GetFootPosition();
	vCentre.w = 1.0f;
	for (TFLOAT fDirection : {1.0f, -1.0f}) {
		// Set afresh for each direction, because the sweep may change it.
		TFLOAT fDistance = CONTACT_PROBE_DISTANCE;
		TFLOAT fStep;
		TVector4 vNormal;
		ACollisionObject* pHit = pCollision->SweptBoxTest(vCentre, pOwner->GetBoundingExtents(), TVector4(0.0f, fDirection, 0.0f, 0.0f),
		                                                  fDistance, vNormal, 0.0f, fStep, pOwner->GetCollisionObject(),
		                                                  &oFunctor, AAICollisionLayers::MASK_Bodies, m_pContactPhantom);
		if (pHit != TNULL) AMoveHelper::AddContact(&m_lContacts, pHit, vNormal);
	}
}

// Tests the owner's full bounding box at a_rvCentre while ignoring the owner's own collision
// object, which would otherwise overlap nearby candidates.
TBOOL AGndMotorComponent::IsBoxFree(const TVector4& a_rvCentre, TUINT32 a_uiMask) const
{
	ABaseEntity* pOwner = GetOwner();
	TVector4 vNormal;
	return ACollisionManager2::BoxOverlapTest(a_rvCentre, pOwner->GetBoundingExtents(), vNormal, pOwner->GetCollisionObject(),
	                                          TNULL, a_uiMask) == TNULL;
}

// The owner's position is at the bottom of its box, so the half height is added to y, which points
// down. A centre at y -1 with a half height of 1 puts the position at 0.
void AGndMotorComponent::PlaceBoxCentre(const TVector4& a_rvCentre)
{
	ABaseEntity* pOwner = GetOwner();
	const TVector4& rvPosition = pOwner->GetPosition();
	pOwner->SetPosition(TVector4(a_rvCentre.x, a_rvCentre.y + pOwner->GetBoundingExtents().y, a_rvCentre.z, rvPosition.w));
}

// First tries the shortest push out of the overlapping entity. If that spot is taken, it starts or
// continues the search through the unstick table, one candidate per call. m_iUnstickIndex carries
// the search from frame to frame, and -1 means none is running.
void AGndMotorComponent::ResolveEntityOverlap()
{
	ABaseEntity* pOwner = GetOwner();
	TVector4 vCentre = pOwner->GetFootPosition();
	vCentre.w = 1.0f;
	const TVector4& rvHalf = pOwner->GetBoundingExtents();
	TVector4 vNormal;
	ACollisionObject* pOther = ACollisionManager2::BoxOverlapTest(vCentre, rvHalf, vNormal, pOwner->GetCollisionObject(),
	                                                              TNULL, AAICollisionLayers::MASK_Bodies);
	if (pOther == TNULL || (pOther->GetFlags() & ACollisionObject::FLAG_FollowOwner)) {
		m_iUnstickIndex = -1;
		return;
	}
	const ABaseEntity* pEntity = pOther->IsEntity() ? static_cast<const ABaseEntity*>(pOther->GetOwner()) : TNULL;
	if (pEntity != TNULL) {
		const TVector4 vOther = pEntity->GetFootPosition();
		const TVector4& rvOtherHalf = pEntity->GetBoundingExtents();
		// Gaps for pushing along -X, +X, -Y, +Y, -Z, +Z, in that order.
		TFLOAT afGaps[6];
		for (TINT iAxis = 0; iAxis < 3; iAxis++) {
			const TFLOAT fC = (&vCentre.x)[iAxis], fE = (&rvHalf.x)[iAxis];
			const TFLOAT fO = (&vOther.x)[iAxis], fF = (&rvOtherHalf.x)[iAxis];
			// How far the owner must go for its far side to clear the other's near side. With
			// centres at 0 and 0.8 and both half sizes 0.5, pushing along -X takes 0.2 and along
			// +X 1.8, so -X is the better of the two.
			afGaps[iAxis * 2] = TMath::Abs((fC + fE) - (fO - fF));
			afGaps[iAxis * 2 + 1] = TMath::Abs((fC - fE) - (fO + fF));
		}
		TINT iBest = -1;
		for (TINT i = 0; i < 6; i++)
			if (afGaps[i] > 0.0f && (iBest < 0 || afGaps[i] < afGaps[iBest])) iBest = i;
		if (iBest < 0) return;
		TVector4 vPush(0.0f, 0.0f, 0.0f, 0.0f);
		const TFLOAT fSign = (iBest % 2 == 0) ? -1.0f : 1.0f;
		(&vPush.x)[iBest / 2] = TMath::Max(afGaps[iBest], PUSH_OUT_MIN) * PUSH_OUT_SCALE * fSign;
		const TVector4 vTarget = vCentre + vPush;
		if (IsBoxFree(vTarget, AAICollisionLayers::MASK_Move)) {
			PlaceBoxCentre(vTarget);
			m_iUnstickIndex = -1;
		} else {
			// The first failure turns -1 into 0, which starts the search below; later failures
			// step to the next candidate.
			m_iUnstickIndex++;
		}
	}
	if (m_iUnstickIndex >= 0) Unstick(m_iUnstickIndex);
}

// Tries a single candidate around the current box centre. Success moves the owner and sets the
// index to -1; failure leaves the index for ResolveEntityOverlap to advance.
void AGndMotorComponent::Unstick(TINT& a_riIndex)
{
	TINT iIndex = a_riIndex % s_UNSTICK_COUNT;
	TINT iRing = a_riIndex / s_UNSTICK_COUNT;
	// Past the last ring the search starts again from the nearest candidate, since the owner or
	// its surroundings may have moved meanwhile.
	if (iRing >= s_UNSTICK_RINGS) {
		a_riIndex = 0;
		iIndex = 0;
		iRing = 0;
	}
	TASSERT_MSG(iIndex >= 0 && iIndex < s_UNSTICK_COUNT, "iIndex >= 0 && iIndex < s_UNSTICK_COUNT");
	TVector4 vCandidate = GetOwner()->GetFootPosition();
	vCandidate.w = 1.0f;
	const TVector4& rvDirection = s_avUnstickDirections[iIndex];
	const TFLOAT fDistance = s_afUnstickDistances[iRing];
	vCandidate.Set(vCandidate.x + rvDirection.x * fDistance, vCandidate.y + rvDirection.y * fDistance,
	               vCandidate.z + rvDirection.z * fDistance, 1.0f);
	if (IsBoxFree(vCandidate, AAICollisionLayers::MASK_Move)) {
		PlaceBoxCentre(vCandidate);
		a_riIndex = -1;
	}
}
