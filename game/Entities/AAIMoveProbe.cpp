/*
 * Tests whether the owner can walk, fly or jump between two points by moving its bounding box
 * through the collision world, and settles it on steps and ground. The travel tests answer with
 * PROBE_ codes and leave the obstacle in the pathfinding component's blocker record, which they
 * clear first so that an old one is not mistaken for the new. Walking goes triangle by triangle:
 * find the floor, measure how far it reaches, sweep that far, repeat. The small filter classes
 * decide which hits a query passes over, and some also record the floor triangle that the callers
 * then read.
 */
#include "game/Entities/AAIMoveProbe.h"

#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathCollision.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAICollisionLayers.h"
#include "game/Entities/AAIJumpTrajectory.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APathfindingComponent.h"

namespace TMath = Varen::TMath;
using Varen::TVector2;
using Varen::TVector4;

namespace {

// The walk test gives up after this many ground triangles.
constexpr TINT MAX_WALK_PASSES = 9;
// How far ahead the walk looks for the edge of the current triangle.
constexpr TFLOAT FAR_REACH = 50.0f;
// Clearance kept between the probe box and the ground, and its slack around triangle edges.
constexpr TFLOAT GROUND_CLEARANCE = 0.1f;
constexpr TFLOAT EDGE_SLACK = 0.05f;
// Least advance per walk pass, so a box already at a triangle's edge still moves on.
constexpr TFLOAT MIN_STRIDE = 0.01f;
// The standable test: its box, its start above the owner and the margin kept from every edge.
constexpr TVector4 STANDABLE_BOX(1.0f, 0.2f, 1.0f, 0.0f);
constexpr TFLOAT STANDABLE_LIFT = 0.8f;
// Squared margin: about 0.2 units from each edge.
constexpr TFLOAT STANDABLE_EDGE_SQ = 0.040000003f;
// The step settle keeps the box this far above the ground it finds.
constexpr TFLOAT STEP_CLEARANCE = 0.05f;

// Y grows downwards, so gravity's direction is positive y and floor normals have negative y.
const TVector4 DOWN(0.0f, 1.0f, 0.0f, 0.0f);
const TVector4 UP(0.0f, -1.0f, 0.0f, 0.0f);
const TVector4 AI_MOVE_PROBE_NO_NORMAL(0.0f, 0.0f, 0.0f, 1.0f);

// With a ground dot of 0.7, for example, a normal with y -0.9 is floor and one with y -0.5 is too
// steep.
TBOOL IsFloorLike(const TVector4& a_rvNormal)
{
	return a_rvNormal.y <= -AAIMoveProbe::s_fGroundDot;
}

TVector4 Cross(const TVector4& a_rvA, const TVector4& a_rvB)
{
	TVector4 vOut;
	vOut.CrossProduct(a_rvA, a_rvB);
	vOut.w = 0.0f;
	return vOut;
}

TVector4 Scaled(const TVector4& a_rvVector, TFLOAT a_fScale)
{
	return TVector4(a_rvVector.x * a_fScale, a_rvVector.y * a_fScale, a_rvVector.z * a_fScale, 0.0f);
}

TVector4 AsPoint(const TVector4& a_rvVector)
{
	return TVector4(a_rvVector.x, a_rvVector.y, a_rvVector.z, 1.0f);
}

// A box of half extents a_rvHalf at a_rvCentre moving along a_rvDirection against the front of
// the plane (unit normal a_rvNormal, offset a_fOffset): true when it comes to touch the plane
// within a_fMaxDistance, with the distance it travels until then.
TBOOL SweepBoxToPlane(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDirection,
                      const TVector4& a_rvNormal, TFLOAT a_fOffset, TFLOAT a_fMaxDistance, TFLOAT& a_rfOut)
{
	// Half the box's thickness along the normal: half extents (1, 2, 1) against a vertical normal
	// give 2.
	const TFLOAT fReach = TMath::Abs(a_rvHalf.x * a_rvNormal.x) + TMath::Abs(a_rvHalf.y * a_rvNormal.y) +
	                      TMath::Abs(a_rvHalf.z * a_rvNormal.z);
	const TFLOAT fGap = TVector4::DotProduct3(a_rvCentre, a_rvNormal) - a_fOffset - fReach;
	const TFLOAT fApproach = -TVector4::DotProduct3(a_rvDirection, a_rvNormal);
	// A box already touching or behind the plane, or moving along or away from it, gives no
	// contact.
	if (fGap < 0.0f || fApproach <= TMath::FLOATEPSILON) return TFALSE;
	const TFLOAT fDistance = fGap / fApproach;
	if (fDistance > a_fMaxDistance) return TFALSE;
	a_rfOut = fDistance;
	return TTRUE;
}

// The distance at which a ray from outside the box enters it; false when it starts inside or
// misses.
TBOOL RayBoxEntry(const TVector4& a_rvOrigin, const TVector4& a_rvDirection, const TVector4& a_rvCentre,
                  const TVector4& a_rvHalf, TFLOAT& a_rfOut)
{
	TFLOAT fEntry = 0.0f;
	if (!TMath::RayVsBox(a_rvOrigin.AsVector3(), a_rvDirection.AsVector3(), a_rvCentre.AsVector3(), a_rvHalf.AsVector3(), fEntry))
		return TFALSE;
	if (fEntry < 0.0f) return TFALSE;
	a_rfOut = fEntry;
	return TTRUE;
}

// How far along the ground direction the probe box at a_rvProbe can go before it has left the
// triangle (its plane normal a_rvNormal), measured in x/z.
TFLOAT DistanceToTriangleExit(const TVector4* a_pTriangle, const TVector4& a_rvNormal, const TVector4& a_rvProbe,
                              const TVector4& a_rvGround, const TVector4& a_rvHalf, TFLOAT a_fFeetDrop)
{
	// The measurement runs backwards: a box at foot level is placed far ahead and swept back
	// towards the triangle. Edges it meets on the way are those the walk would leave through.
	const TVector4 vFar(a_rvProbe.x + FAR_REACH * a_rvGround.x, a_rvProbe.y + FAR_REACH * a_rvGround.y + a_fFeetDrop,
	                    a_rvProbe.z + FAR_REACH * a_rvGround.z, 1.0f);
	const TVector4 vBack = Scaled(a_rvGround, -1.0f);
	const TVector4 vHalfLoose(a_rvHalf.x + EDGE_SLACK, a_rvHalf.y + EDGE_SLACK, a_rvHalf.z + EDGE_SLACK, 0.0f);
	TINT iContacts = 0;
	TFLOAT fLargest = 0.0f;
	for (TINT i = 0; i < 3; i++) {
		const TVector4& rvFrom = a_pTriangle[i];
		const TVector4& rvTo = a_pTriangle[(i + 1) % 3];
		TVector4 vEdgeNormal = Cross(rvTo - rvFrom, a_rvNormal);
		vEdgeNormal.Normalise();
		// Outwards, whichever way the triangle is wound.
		if (TVector4::DotProduct3(vEdgeNormal, a_pTriangle[(i + 2) % 3] - rvFrom) > 0.0f) vEdgeNormal = Scaled(vEdgeNormal, -1.0f);
		TFLOAT fContact;
		// Edges facing away from the far box fail here and do not count as exits.
		if (!SweepBoxToPlane(vFar, vHalfLoose, vBack, vEdgeNormal, TVector4::DotProduct3(rvFrom, vEdgeNormal), FAR_REACH, fContact))
			continue;
		iContacts++;
		fLargest = TMath::Max(fLargest, fContact);
	}
	// The largest contact is the last edge plane met on the way back, so from there on the box is
	// over the triangle. On flat ground, a contact after 47 of the 50 units puts the exit 3 units
	// ahead.
	const TVector4 vExit = vFar - Scaled(a_rvGround, fLargest);
	TFLOAT fDistance = TVector4::DistanceXZ(vExit, a_rvProbe);
	if (iContacts <= 1) return fDistance;

	// The box leaves near a corner: pull the exit back to where the corner meets the box.
	TINT iNearest = 0;
	TFLOAT fNearestSq = FLT_MAX;
	for (TINT i = 0; i < 3; i++) {
		const TVector4 vToExit = vExit - a_pTriangle[i];
		// A corner still ahead of the exit means that the box has not passed the whole triangle,
		// so the exit is not pulled back.
		if (TVector4::DotProduct3(vToExit, a_rvGround) < 0.0f) return fDistance + EDGE_SLACK;
		if (vToExit.MagnitudeSq() < fNearestSq) {
			fNearestSq = vToExit.MagnitudeSq();
			iNearest = i;
		}
	}
	TFLOAT fEntry;
	// The ray measures the gap between the nearest corner and the box along the walk; that gap is
	// taken off the distance.
	if (RayBoxEntry(a_pTriangle[iNearest], a_rvGround, vExit, a_rvHalf, fEntry)) return fDistance - fEntry + EDGE_SLACK;
	return fDistance + EDGE_SLACK;
}

} // namespace

// Needed before each ground sweep: a best distance kept from an earlier pass would shut out
// farther floors in the next one.
void AAIMoveProbe::GroundPolyFunctor::Reset()
{
	m_bHasTriangle = TFALSE;
	m_bHitWithoutTriangle = TFALSE;
	m_fBestDistance = FLT_MAX;
	for (TVector4& rvCorner : m_avTriangle) rvCorner = AI_MOVE_PROBE_NO_NORMAL;
}

TBOOL AAIMoveProbe::GroundPolyFunctor::AcceptSweepHit(const TVector4& a_rvNormal, const TVector4* a_pTriangle)
{
	(void)a_pTriangle;
	// True makes the query pass over the hit, so walls and steep faces are skipped and floors
	// remain.
	return !IsFloorLike(a_rvNormal);
}

void AAIMoveProbe::GroundPolyFunctor::OnHitAccepted(const TVector4* a_pTriangle, TFLOAT a_fDistance)
{
	// Keeps the nearest hit; on a tie the first one stays.
	if (!(a_fDistance < m_fBestDistance)) return;
	m_fBestDistance = a_fDistance;
	m_bHasTriangle = a_pTriangle != TNULL;
	// A nearest floor without triangle data is remembered as such, because WalkAlongGround answers
	// it differently from finding no floor.
	m_bHitWithoutTriangle = a_pTriangle == TNULL;
	for (TINT i = 0; i < 3; i++) m_avTriangle[i] = a_pTriangle != TNULL ? a_pTriangle[i] : AI_MOVE_PROBE_NO_NORMAL;
}

TBOOL AAIMoveProbe::GroundProbeCollideFunctor::AcceptSweepHit(const TVector4& a_rvNormal, const TVector4* a_pTriangle)
{
	(void)a_pTriangle;
	return !IsFloorLike(a_rvNormal);
}

TBOOL AAIMoveProbe::StandablePosCollideFunctor2::AcceptSweepHit(const TVector4& a_rvNormal, const TVector4* a_pTriangle)
{
	// Steep hits are passed over. The floor's corners are copied as a side effect, for the edge
	// checks in IsStandablePosition.
	if (!IsFloorLike(a_rvNormal)) return TTRUE;
	// The first hit accepted is the one the query answers with.
	if (a_pTriangle != TNULL && !m_bHasTriangle) {
		for (TINT i = 0; i < 3; i++) m_avTriangle[i] = a_pTriangle[i];
		m_bHasTriangle = TTRUE;
	}
	return TFALSE;
}

// The opposite sense of the ground filters: floors are passed over so that walls remain. RejectHit
// applies the same limit, and the two must stay in agreement.
TBOOL AAIMoveProbe::StepFilter::AcceptSweepHit(const TVector4& a_rvNormal, const TVector4* a_pTriangle)
{
	(void)a_pTriangle;
	return a_rvNormal.y < -s_fGroundDot;
}

TBOOL AAIMoveProbe::StepFilter::RejectHit(const TVector4& a_rvNormal)
{
	return a_rvNormal.y < -s_fGroundDot;
}

// a_pParam must point to a TCHAR string or be null; the integer is ignored.
void AAIMoveProbe::StepFilter::SetParam(const void* a_pParam, TINT a_iParam)
{
	(void)a_iParam;
	m_strName = a_pParam != TNULL ? static_cast<const TCHAR*>(a_pParam) : "";
}

AAIMoveProbe::AAIMoveProbe(ABaseEntity* a_pOwner) : AEntityComponent2(a_pOwner), m_pMotor(TNULL), m_pPhantom(TNULL) {}

AAIMoveProbe::~AAIMoveProbe()
{
	// The probe owns the phantom that SetPhantomActive created and has to give it back here.
	if (m_pPhantom != TNULL) ACollisionPhysics::Get().DestroyPhantom(m_pPhantom);
}

void AAIMoveProbe::OnReset()
{
	// The motor pointer is cached, so a reset is needed after the owner's pathfinding component or
	// motor changes.
	APathfindingComponent* pPathfinding = GetPathfinding();
	m_pMotor = pPathfinding != TNULL ? pPathfinding->GetMotor() : TNULL;
}

APathfindingComponent* AAIMoveProbe::GetPathfinding() const
{
	return GetOwner()->GetPathfindingComponent();
}

void AAIMoveProbe::ClearBlocker() const
{
	// The record lives in the pathfinding component, which is why this can be const; without that
	// component nothing is recorded.
	if (APathfindingComponent* pPathfinding = GetPathfinding()) pPathfinding->ClearBlocker();
}

void AAIMoveProbe::SetBlocker(ACollisionObject* a_pObject, const TVector4& a_rvNormal) const
{
	if (APathfindingComponent* pPathfinding = GetPathfinding()) pPathfinding->SetBlocker(a_pObject, a_rvNormal);
}

ACollisionObject* AAIMoveProbe::GetOwnerObject() const
{
	return GetOwner()->GetCollisionObject();
}

TINT AAIMoveProbe::TestWalk(const TVector4& a_rvStart, const TVector4& a_rvGoal, TUINT32 a_uiFlags)
{
	ClearBlocker();
	// Start and goal on the same vertical count as clear without any look at the ground.
	if ((a_rvGoal - a_rvStart).MagnitudeSqXZ() <= 0.0f) return PROBE_Clear;
	return WalkAlongGround(a_rvStart, a_rvGoal, GetOwner()->GetProbeHeight(), a_uiFlags);
}

// Follows the ground from triangle to triangle towards the goal's x/z. The goal's height plays no
// part in the result, so reaching the spot on another floor also counts as clear.
TINT AAIMoveProbe::WalkAlongGround(const TVector4& a_rvStart, const TVector4& a_rvGoal, TFLOAT a_fProbeHeight,
                                   TUINT32 a_uiFlags)
{
	ClearBlocker();
	TVector4 vDelta = a_rvGoal - a_rvStart;
	vDelta.y = 0.0f;
	vDelta.w = 0.0f;
	TFLOAT fRemaining = vDelta.MagnitudeXZ();
	if (fRemaining <= TMath::FLOATEPSILON) return PROBE_Clear;
	const TVector4 vDirection = Scaled(vDelta, 1.0f / fRemaining);
	// Crossing a ground normal with this side vector gives the walking direction tilted into that
	// ground; on flat ground it is vDirection again.
	const TVector4 vSide = Cross(vDirection, UP);
	const TUINT32 uiMask = AAICollisionLayers::MoveMaskFor(a_uiFlags);
	// The phantom carries its own layer filter, which has to match the mask of the sweeps made
	// through it.
	if (m_pPhantom != TNULL) ACollisionPhysics::Get().SetCollisionTestFlags(m_pPhantom, uiMask);

	ACollisionManager2& rCollision = *ACollisionManager2::GetSingleton();
	ACollisionObject* pSelf = GetOwnerObject();
	const TVector4& rvHalf = GetOwner()->GetBoundingExtents();
	GroundPolyFunctor oGround;
	// Sweeps the box down from the probe point for a floor with a triangle.
	auto FindGround = [&](const TVector4& a_rvFrom, TFLOAT& a_rfDistance, TVector4& a_rvNormal) {
		oGround.Reset();
		// The distance goes in as the length to search and comes back as the distance to the hit,
		// so it is set anew for each sweep.
		a_rfDistance = a_fProbeHeight;
		TFLOAT fStep;
		ACollisionObject* pHit = rCollision.SweptBoxTest(a_rvFrom, rvHalf, DOWN, a_rfDistance, a_rvNormal, 0.0f, fStep, pSelf,
		                                                 &oGround, uiMask, m_pPhantom);
		return pHit != TNULL || oGround.m_bHasTriangle || oGround.m_bHitWithoutTriangle;
	};

	// The start lies at the feet while the sweeps take the box centre, hence the half height
	// upwards.
	TVector4 vProbe(a_rvStart.x, a_rvStart.y - rvHalf.y, a_rvStart.z, 1.0f);
	TBOOL bEndsInTriangle = TFALSE;
	for (TINT iPass = 0;; iPass++) {
		// Nine passes are made; a walk still unfinished after them is reported as having no
		// ground.
		if (iPass == MAX_WALK_PASSES) return PROBE_NoGround;
		TFLOAT fGround;
		TVector4 vNormal;
		const TBOOL bHit = FindGround(vProbe, fGround, vNormal);
		// A floor without a triangle cannot be followed, and the walk is taken as clear from
		// there. No floor at all ends it as PROBE_NoGround.
		if (!bHit || !oGround.m_bHasTriangle) return oGround.m_bHitWithoutTriangle ? PROBE_Clear : PROBE_NoGround;
		// Lowers the box to just above the floor, so the sweep along it does not start in contact:
		// ground 0.3 below moves the box down 0.2.
		vProbe.y += fGround - GROUND_CLEARANCE;

		TVector4 vGround = Cross(vNormal, vSide);
		vGround.Normalise();
		vGround.w = 0.0f;
		TFLOAT fStride = DistanceToTriangleExit(oGround.m_avTriangle, vNormal, vProbe, vGround, rvHalf, rvHalf.y);
		// The goal lies on this triangle, so the stride stops at the goal rather than at the edge.
		bEndsInTriangle = !(fRemaining >= fStride);
		if (bEndsInTriangle) fStride = fRemaining;
		fStride = TMath::Max(fStride, MIN_STRIDE);

		TFLOAT fTravelled = fStride;
		TFLOAT fStep;
		TVector4 vHitNormal;
		// The probe height goes in as the step allowance. The later branches read fStep: zero or
		// more is the height of a step to climb, negative means no step.
		ACollisionObject* pHit = rCollision.SweptBoxTest(vProbe, rvHalf, vGround, fTravelled, vHitNormal, a_fProbeHeight, fStep,
		                                                 pSelf, TNULL, uiMask, m_pPhantom);
		fRemaining -= fTravelled;
		vProbe += Scaled(vGround, fTravelled);
		if (pHit != TNULL) {
			if (fStep >= 0.0f) {
				// Lifts the box by the step and nudges it 0.05 forward, so the next pass finds the
				// ground on top of it.
				vProbe.y -= fStep;
				vProbe += Scaled(vGround, EDGE_SLACK);
				fRemaining -= EDGE_SLACK;
			} else if (vHitNormal.y > -s_fGroundDot) {
				SetBlocker(pHit, vHitNormal);
				const TUINT8 uiOwner = pHit->GetFlags();
				if (uiOwner & ACollisionObject::FLAG_OwnerType2) return PROBE_HeroBlock;
				if (uiOwner & ACollisionObject::FLAG_OwnerType1) return PROBE_EntityBlock;
				return PROBE_Blocked;
			} else if (fTravelled < TMath::FLOATEPSILON) {
				vProbe.y -= EDGE_SLACK;
			}
		}
		if (!(fRemaining > TMath::FLOATEPSILON)) break;
	}
	// A goal inside the last triangle already has known ground. Otherwise the box stopped at or
	// past an edge, and the floor there still has to be found.
	if (bEndsInTriangle) return PROBE_Clear;
	TFLOAT fGround;
	TVector4 vNormal;
	return FindGround(vProbe, fGround, vNormal) && oGround.m_bHasTriangle ? PROBE_Clear : PROBE_NoGround;
}

// One straight sweep, vertical part included. The start is used as the box centre, whereas
// WalkAlongGround raises it by half the height.
TINT AAIMoveProbe::TestFly(const TVector4& a_rvStart, const TVector4& a_rvGoal, TUINT32 a_uiFlags)
{
	ClearBlocker();
	TVector4 vDirection = a_rvGoal - a_rvStart;
	vDirection.w = 0.0f;
	TFLOAT fDistance = vDirection.Magnitude();
	vDirection.Normalise();
	vDirection.w = 0.0f;
	// Of the move flags just this one counts here; the walk and the jump narrow their layers
	// through MoveMaskFor.
	const TUINT32 uiMask = (a_uiFlags & APathfindingComponent::FLAG_MoveMaskNarrow) ? AAICollisionLayers::MASK_MoveNoHero
	                                                                                : AAICollisionLayers::MASK_Move;
	TFLOAT fStep;
	TVector4 vNormal;
	ACollisionObject* pHit = ACollisionManager2::GetSingleton()->SweptBoxTest(AsPoint(a_rvStart), GetOwner()->GetBoundingExtents(),
	                                                                          vDirection, fDistance, vNormal, 0.0f, fStep,
	                                                                          GetOwnerObject(), TNULL, uiMask, TNULL);
	if (pHit == TNULL) return PROBE_Clear;
	SetBlocker(pHit, vNormal);
	const TUINT8 uiOwner = pHit->GetFlags();
	// World geometry takes precedence over the hero, and what remains is reported as an entity.
	if (uiOwner & ACollisionObject::FLAG_OwnerType0) return PROBE_WorldBlock;
	if (uiOwner & ACollisionObject::FLAG_OwnerType2) return PROBE_HeroBlock;
	TASSERT_MSG(uiOwner & (ACollisionObject::FLAG_OwnerType1 | ACollisionObject::FLAG_OwnerType2), "uiObjectFlags & 0x30");
	return PROBE_EntityBlock;
}

TINT AAIMoveProbe::TestJump(const TVector4& a_rvStart, const TVector4& a_rvGoal, TUINT32 a_uiFlags)
{
	ClearBlocker();
	APathfindingComponent* pPathfinding = GetPathfinding();
	AAIJumpTrajectory::JumpParams oParams;
	oParams.m_pOwner = GetOwner();
	oParams.m_vStart = a_rvStart;
	oParams.m_vEnd = a_rvGoal;
	oParams.m_iMoveFlags = TINT32(a_uiFlags);
	// The arc's sweep writes straight into the blocker record, which is read back below to tell a
	// blocked arc from an impossible one.
	oParams.m_pObstruction = pPathfinding != TNULL ? &pPathfinding->GetBlockerRecord() : TNULL;
	oParams.m_eArcKind = AAIJumpTrajectory::ARC_Auto;
	oParams.m_iTestEndGround = 1;
	oParams.m_bSkipMinDistance = TFALSE;
	AAIJumpTrajectory oArc;
	if (oArc.Create(oParams)) return PROBE_Clear;
	const ACollisionObject* pBlocker = pPathfinding != TNULL ? pPathfinding->GetBlocker() : TNULL;
	// With no blocker recorded, the jump failed before the sweep: the ends were too close, had no
	// ground, or no arc reached the goal.
	if (pBlocker == TNULL) return PROBE_NoGround;
	const TUINT8 uiOwner = pBlocker->GetFlags();
	if (uiOwner & (ACollisionObject::FLAG_OwnerType1 | ACollisionObject::FLAG_OwnerType2)) return PROBE_HeroBlock;
	TASSERT_MSG(uiOwner & ACollisionObject::FLAG_OwnerType0, "uiObjectFlags & 0x08");
	return PROBE_Blocked;
}

TINT AAIMoveProbe::TestLastBlocker(const TVector4& a_rvStart, const TVector4& a_rvGoal, TUINT32 a_uiFlags)
{
	(void)a_rvStart, (void)a_rvGoal, (void)a_uiFlags;
	ClearBlocker();
	return PROBE_NoGround;
}

void AAIMoveProbe::SetPhantomActive(TBOOL a_bActive)
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (!a_bActive) {
		// Takes the phantom out of the world but keeps it for the next activation.
		if (m_pPhantom != TNULL) rPhysics.RemovePhantom(m_pPhantom);
		return;
	}
	if (m_pPhantom == TNULL) {
		// Built once, from the owner's extents at the first activation; later changes of the
		// extents do not reach it.
		Varen::TBoxData oBox;
		oBox.m_vHalfExtents = GetOwner()->GetBoundingExtents();
		m_pPhantom = rPhysics.CreateShapePhantom(oBox);
	}
	rPhysics.AddPhantom(m_pPhantom, GetOwner()->GetFootPosition());
}

// Sweeps a box down for floor-like hits. a_rfProbeDst is the search length on entry and the
// distance to the ground on success. The gate object takes no part in the sweep, but a null one
// makes the answer false.
TBOOL AAIMoveProbe::ProbeGround(TFLOAT& a_rfProbeDst, const TVector4& a_rvPosition, const TVector4& a_rvHalfExtents,
                                ACollisionObject* a_pGate)
{
	TASSERT(a_rfProbeDst > 0);
	if (a_pGate == TNULL || !(a_rfProbeDst > 0.0f)) return TFALSE;
	GroundProbeCollideFunctor oFloors;
	TFLOAT fStep;
	TVector4 vNormal;
	return ACollisionManager2::GetSingleton()->SweptBoxTest(AsPoint(a_rvPosition), a_rvHalfExtents, DOWN, a_rfProbeDst, vNormal,
	                                                        0.0f, fStep, TNULL, &oFloors, ACollisionCommon::MASK_GroundProbe,
	                                                        TNULL) != TNULL;
}

// Requires a floor triangle under the owner with the owner well inside it: its position must
// project onto all three edges and keep the margin from each.
TBOOL AAIMoveProbe::IsStandablePosition(TFLOAT a_fProbeDist)
{
	TASSERT(a_fProbeDist > 0);
	if (!(a_fProbeDist > 0.0f)) return TFALSE;
	const TVector4& rvPosition = GetOwner()->GetPosition();
	StandablePosCollideFunctor2 oFloors;
	TFLOAT fDistance = a_fProbeDist;
	TFLOAT fStep;
	TVector4 vNormal;
	const TVector4 vFrom(rvPosition.x, rvPosition.y - STANDABLE_LIFT, rvPosition.z, 1.0f);
	if (ACollisionManager2::GetSingleton()->SweptBoxTest(vFrom, STANDABLE_BOX, DOWN, fDistance, vNormal, 0.0f, fStep,
	                                                     GetOwnerObject(), &oFloors, ACollisionCommon::MASK_GroundProbe,
	                                                     TNULL) == TNULL)
		return TFALSE;
	TASSERT_MSG(vNormal.y <= -s_fGroundDot, "vNormal.y <= -s_fGroundDot");
	if (!oFloors.m_bHasTriangle) return TFALSE;
	// Seen from above: the y of these 2D vectors holds the world z.
	const TVector2 vOwner(rvPosition.x, rvPosition.z);
	for (TINT i = 0; i < 3; i++) {
		const TVector4& rvA = oFloors.m_avTriangle[i];
		const TVector4& rvB = oFloors.m_avTriangle[(i + 1) % 3];
		TVector2 vFoot;
		// A projection beyond the ends of an edge refuses the position. In a triangle with an
		// obtuse corner this also turns down some points inside it.
		if (!ProjectOnSegmentXZ(TVector2(rvA.x, rvA.z), TVector2(rvB.x, rvB.z), vOwner, vFoot)) return TFALSE;
		const TFLOAT fDx = vFoot.x - vOwner.x, fDz = vFoot.y - vOwner.y;
		// Example: 0.15 from an edge gives 0.0225, below 0.04, and is refused.
		if (fDx * fDx + fDz * fDz < STANDABLE_EDGE_SQ) return TFALSE;
	}
	return TTRUE;
}

// Settles a moved box on the ground and, if it then overlaps a wall, tries once to lift it over.
// Answers 1 on success, -1 without ground at the outset, -2 without ground after the lift and -3
// when still blocked. a_rvPosition is unchanged on -1 but already moved on -2 and -3.
TINT AAIMoveProbe::AdjustForStep(const TVector4& a_rvStart, const TVector4& a_rvDirection, TVector4& a_rvPosition,
                                 TFLOAT a_fStepHeight, TUINT32& a_ruiFlags, ACollisionObject* a_pGate)
{
	const TVector4& rvHalf = GetOwner()->GetBoundingExtents();
	// Bit 0x02 skips this first settling, and further down it lets a box without ground pass.
	if (!(a_ruiFlags & 0x02)) {
		TVector4 vFrom = a_rvPosition;
		TFLOAT fDistance = a_fStepHeight + STEP_CLEARANCE;
		if (!ProbeGround(fDistance, vFrom, rvHalf, a_pGate)) {
			// With no ground under the target, the midpoint of the move is tried, and the box ends
			// there if that has ground.
			vFrom = TVector4((a_rvStart.x + a_rvPosition.x) * 0.5f, (a_rvStart.y + a_rvPosition.y) * 0.5f,
			                 (a_rvStart.z + a_rvPosition.z) * 0.5f, 1.0f);
			// ProbeGround takes the distance by reference, so the full length is set again for the
			// second try.
			fDistance = a_fStepHeight + STEP_CLEARANCE;
			if (!ProbeGround(fDistance, vFrom, rvHalf, a_pGate)) return -1;
		}
		a_rvPosition = vFrom;
		// Leaves the clearance free: with step height 0.5 the search is 0.55 long, and ground
		// found at 0.3 lowers the box by 0.25.
		a_rvPosition.y += fDistance - STEP_CLEARANCE;
	}

	ACollisionObject* pSelf = GetOwnerObject();
	StepFilter oWalls;
	const TUINT32 uiMask = (a_ruiFlags & 0x01) ? AAICollisionLayers::MASK_MoveNoHero : AAICollisionLayers::MASK_Move;
	TVector4 vNormal = AI_MOVE_PROBE_NO_NORMAL;
	ACollisionObject* pObstacle = ACollisionManager2::BoxOverlapTest(a_rvPosition, rvHalf, vNormal, pSelf, &oWalls, uiMask);
	if (a_ruiFlags & 0x08) {
		if (a_ruiFlags & 0x10) {
			a_ruiFlags |= 0x20;
			pObstacle = ACollisionManager2::BoxOverlapTest(a_rvPosition, rvHalf, vNormal, pSelf, &oWalls, uiMask);
		}
	} else {
		a_ruiFlags &= ~0x20u;
	}
	// Bit 0x10 is used up by each call that gets this far, whatever bit 0x08 says.
	a_ruiFlags &= ~0x10u;
	if (pObstacle == TNULL) return 1;

	TFLOAT fStepUp = a_fStepHeight;
	// Against a steep face the box goes straight up by the step height; otherwise the move is
	// redone along the slope.
	if (vNormal.y > -s_fGroundDot) {
		a_rvPosition.y -= a_fStepHeight;
	} else {
		TVector4 vSlope = Cross(vNormal, Cross(a_rvDirection, UP));
		vSlope.Normalise();
		vSlope.w = 0.0f;
		TASSERT_MSG(a_rvDirection.y * vSlope.y + a_rvDirection.x * vSlope.x + a_rvDirection.z * vSlope.z >= 0,
		            "a_rvDirection.y * vSlope.y + a_rvDirection.x * vSlope.x + a_rvDirection.z * vSlope.z >= 0");
		// Keeps the length of the original move while turning it along the slope, so the box does
		// not gain distance by climbing.
		const TFLOAT fAlong = TVector4::Distance(a_rvStart, a_rvPosition);
		const TFLOAT fOldY = a_rvPosition.y;
		a_rvPosition = AsPoint(a_rvStart + Scaled(vSlope, fAlong));
		// The height gained plus the clearance, or 0 if the box went down: from y 5 to y 4.6 gives
		// 0.45.
		fStepUp = TMath::Max(fOldY - a_rvPosition.y + STEP_CLEARANCE, 0.0f);
	}
	// The raised position needs a check of its own; an obstacle here is too high to step over and
	// becomes the blocker.
	pObstacle = ACollisionManager2::BoxOverlapTest(a_rvPosition, rvHalf, vNormal, pSelf, &oWalls, uiMask);
	if (pObstacle != TNULL) {
		SetBlocker(pObstacle, vNormal);
		return -3;
	}
	TASSERT_MSG(fStepUp >= 0, "fStepUp >= 0");
	// Reaches back down past the lift and as far again below: a lift of 0.5 searches 1.05.
	TFLOAT fDistance = 2.0f * fStepUp + STEP_CLEARANCE;
	if (ProbeGround(fDistance, a_rvPosition, rvHalf, a_pGate)) {
		// Ground was found, so the permission to be without it ends.
		a_ruiFlags &= ~0x02u;
		a_rvPosition.y += fDistance - STEP_CLEARANCE;
	} else if (!(a_ruiFlags & 0x02)) {
		return -2;
	}
	return 1;
}

// Null and objects with none of the owner bits count as world. World comes before hero and hero
// before entity when several bits are set.
TINT AAIMoveProbe::ClassifyBlocker(const ACollisionObject* a_pObject)
{
	if (a_pObject == TNULL) return PROBE_WorldBlock;
	const TUINT8 uiOwner = a_pObject->GetFlags();
	if (uiOwner & ACollisionObject::FLAG_OwnerType0) return PROBE_WorldBlock;
	if (uiOwner & ACollisionObject::FLAG_OwnerType2) return PROBE_HeroBlock;
	if (uiOwner & ACollisionObject::FLAG_OwnerType1) return PROBE_EntityBlock;
	return PROBE_WorldBlock;
}

// Finds the foot of the perpendicular from Q on the segment AB, with z held in y. False when the
// foot lies beyond either end or the segment has almost no length; a_rvOut is then not written.
TBOOL AAIMoveProbe::ProjectOnSegmentXZ(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvQ, TVector2& a_rvOut)
{
	const TFLOAT fEx = a_rvB.x - a_rvA.x, fEz = a_rvB.y - a_rvA.y;
	const TFLOAT fLengthSq = fEx * fEx + fEz * fEz;
	if (fLengthSq <= TMath::FLOATEPSILON) return TFALSE;
	// The dot product is the distance along the edge times its length, so its sign can be tested
	// before the square root is taken.
	TFLOAT fT = (a_rvQ.x - a_rvA.x) * fEx + (a_rvQ.y - a_rvA.y) * fEz;
	if (fT < 0.0f) return TFALSE;
	const TFLOAT fLength = TMath::Sqrt(fLengthSq);
	// Now a plain distance along the edge. For A (0, 0), B (4, 0) and Q (1, 3), 4 / 4 = 1 gives
	// the foot (1, 0); Q (5, 1) gives 20 / 4 = 5, beyond the length 4, and fails.
	fT /= fLength;
	if (fT > fLength) return TFALSE;
	a_rvOut = TVector2(a_rvA.x + fEx * fT / fLength, a_rvA.y + fEz * fT / fLength);
	return TTRUE;
}
