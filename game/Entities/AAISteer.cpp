/*
 * Turns a blocked walk into one short detour waypoint. Steer notes which entity blocks the way,
 * then runs three steps in a fixed order: ProbeFan fills the solver's constraints, the free arcs
 * and the moving blockers, WeighMovingBlockers lowers the weights of free arcs, and the solver
 * picks a yaw from both sets. The last blocker and yaw carry over to the next call; they are
 * stored on success and forgotten when Steer gives up.
 */
#include "game/Entities/AAISteer.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

using Varen::TVector4;

namespace {

// A half diagonal per unit of half extent.
constexpr TFLOAT DIAGONAL = 1.414f;
// A blocking entity counts as a unit box: this much is added for its half diagonal.
constexpr TFLOAT BLOCKER_HALF_DIAGONAL = 1.414f;
// Serves as both the step between probes and the span stored with each arc. Six probes of 30
// degrees make up one sweep, so PROBES_PER_SWEEP depends on this value.
const TFLOAT s_fProbeSpan = 30.0f;
constexpr TFLOAT STRONG_WEIGHT = 1.0f;
constexpr TFLOAT WEAK_WEIGHT = 0.5f;
constexpr TFLOAT DETOUR_RADIUS = 0.01f;
// WAYPOINT_Curve and the navigator's own bit.
constexpr TUINT8 DETOUR_FLAGS = WAYPOINT_Curve | 0x10;
// Free arcs this far (degrees) from the last detour turn back on it.
constexpr TFLOAT TURN_BACK_ANGLE = 100.0f;
constexpr TFLOAT TURN_BACK_FACTOR = 0.1f;
// Cosine above which a direction follows a moving blocker.
constexpr TFLOAT FOLLOWING_COS = 0.85f;
constexpr TFLOAT AI_STEER_SAME_SPEED = 0.2f;
constexpr TFLOAT FOLLOW_SAME_SPEED_FACTOR = 0.1f;
constexpr TFLOAT FOLLOW_OTHER_SPEED_FACTOR = 0.2f;
constexpr TFLOAT ALONGSIDE_FACTOR = 0.5f;
constexpr TUINT8 ENTITY_OWNER_BITS = ACollisionObject::FLAG_OwnerType1 | ACollisionObject::FLAG_OwnerType2;

// The entity that owns a collision object, or null when the object belongs to no entity.
ABaseEntity* OwnerEntity(const ACollisionObject* a_pObject)
{
	// The flags must be tested before the cast: static_cast checks nothing, so an owner of another
	// type would be used as an entity.
	if (a_pObject == TNULL || (a_pObject->GetFlags() & ENTITY_OWNER_BITS) == 0) return TNULL;
	return static_cast<ABaseEntity*>(a_pObject->GetOwner());
}

} // namespace

AAISteer::AAISteer(ABaseEntity* a_pOwner, APathfindingComponent* a_pPathfinding)
    : AEntityComponent2(a_pOwner), m_pPathfinding(a_pPathfinding),
      m_lFreeArcs(Varen::GetGlobalAllocator(), 4, 4), m_vToGoal(0.0f, 0.0f, 0.0f, 1.0f), m_uiBlockerSide(0),
      m_pBlockingEntity(TNULL), m_pLastBlockingEntity(TNULL), m_fLastSolution(NO_SOLUTION)
{
}

// The solver, the arcs and the moving blockers are left alone here, because Steer empties them
// itself before it fills them.
void AAISteer::OnReset()
{
	m_pBlockingEntity = TNULL;
	m_pLastBlockingEntity = TNULL;
	m_fLastSolution = NO_SOLUTION;
}

// For a = (0, 0, 1) and b = (1, 0, 0) the value is 1 * 1 - 0 * 0 = 1, so the side is 1; swapping a
// and b gives 2. Height plays no part.
TUINT8 AAISteer::GetSide(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fCrossY = a_rvA.z * a_rvB.x - a_rvA.x * a_rvB.z;
	if (fCrossY < 0.0f) return 2;
	if (fCrossY > 0.0f) return 1;
	return 0;
}

// The larger extent stands for both axes, so an oblong box is taken as a square: 0.5 by 0.3 gives
// 0.5 * 1.414 = 0.707.
TFLOAT AAISteer::GetHalfDiagonal() const
{
	const TVector4& rvExtents = GetOwner()->GetBoundingExtents();
	return std::max(rvExtents.x, rvExtents.z) * DIAGONAL;
}

AAIWaypoint* AAISteer::Steer(TFLOAT, const AIMoveGoal_t& a_rGoal)
{
	m_oSolver.Clear();
	m_lFreeArcs.Clear();

	const TVector4& rvGoal = a_rGoal.GetGoal();
	const TVector4 vPosition = GetOwner()->GetPosition();
	m_vToGoal = rvGoal - vPosition;
	TFLOAT fDistance = GetHalfDiagonal();

	m_uiBlockerSide = 0;
	m_pBlockingEntity = TNULL;
	ABaseEntity* pBlocker = OwnerEntity(m_pPathfinding->GetBlocker());
	if (pBlocker != TNULL) {
		if (!IsGoalClearOfBlocker(pBlocker, rvGoal)) {
			// The goal lies at the blocker: there is no way around it.
			OnReset();
			return TNULL;
		}
		// The step has to clear both bodies: with extents of 0.5 it grows from 0.707 to 2.121.
		fDistance += BLOCKER_HALF_DIAGONAL;
		m_uiBlockerSide |= GetSide(m_vToGoal, pBlocker->GetPosition() - vPosition);
		m_pBlockingEntity = pBlocker;
	}

	m_lMovingBlockers.Reset();
	ProbeFan(fDistance);
	WeighMovingBlockers();

	TFLOAT fYaw;
	if (!m_oSolver.Solve(m_lFreeArcs, fYaw)) {
		OnReset();
		return TNULL;
	}

	// The step uses whole degrees, so a yaw of 47.8 walks along 47, while m_fLastSolution keeps
	// 47.8.
	TVector4 vStep = AAIMoveSolver::DirectionFromYaw(static_cast<TINT>(fYaw));
	vStep.Multiply(fDistance);
	AAIWaypoint* pWaypoint = AAIWaypoint::Allocate();
	// A pooled waypoint still holds its former radius, node and position, so each is set here.
	pWaypoint->m_fRadius = DETOUR_RADIUS;
	pWaypoint->m_pNode = TNULL;
	pWaypoint->m_vPosition = vPosition + vStep;
	pWaypoint->m_uiFlags = DETOUR_FLAGS;
	m_pLastBlockingEntity = m_pBlockingEntity;
	m_fLastSolution = fYaw;
	return pWaypoint;
}

// The goal needs room for the owner beside the blocker. With extents of 0.5 the limit is 2.121: a
// goal 2 away from the blocker makes Steer give up, one 3 away does not.
TBOOL AAISteer::IsGoalClearOfBlocker(const ABaseEntity* a_pBlocker, const TVector4& a_rvGoal) const
{
	return TVector4::DistanceXZ(a_pBlocker->GetPosition(), a_rvGoal) >= GetHalfDiagonal() + BLOCKER_HALF_DIAGONAL;
}

// Each sweep stops at its first free direction, so it adds at most one free arc, while the blocked
// directions before it become constraints. From a heading of 90 the first sweep tries up to 90,
// 60, 30, 0, 330 and 300. The sweep on the blocker's side bit gets the strong weight; with no side
// both are weak.
void AAISteer::ProbeFan(TFLOAT a_fDistance)
{
	const AGndMotorComponent* pMotor = m_pPathfinding->GetMotor();
	if (pMotor == TNULL) return;
	const TVector4& rvHeading = pMotor->GetMoveDirection();
	if (rvHeading.x * rvHeading.x + rvHeading.z * rvHeading.z == 0.0f) return;

	const TVector4 vPosition = GetOwner()->GetPosition();
	const TFLOAT fHeading = static_cast<TFLOAT>(AAIMoveSolver::YawFromDirection(rvHeading));

	// Down from the heading, then up from it again: the heading itself is probed by both sweeps.
	TFLOAT fWeight = (m_uiBlockerSide & 1) ? STRONG_WEIGHT : WEAK_WEIGHT;
	TFLOAT fYaw = fHeading;
	for (TINT i = 0; i < PROBES_PER_SWEEP; i++) {
		if (ProbeYaw(fYaw, s_fProbeSpan, vPosition, a_fDistance, fWeight)) break;
		fYaw -= s_fProbeSpan;
		if (fYaw < 0.0f) fYaw += 360.0f;
	}

	fWeight = (m_uiBlockerSide & 2) ? STRONG_WEIGHT : WEAK_WEIGHT;
	fYaw = fHeading;
	for (TINT i = 0; i < PROBES_PER_SWEEP; i++) {
		if (ProbeYaw(fYaw, s_fProbeSpan, vPosition, a_fDistance, fWeight)) break;
		fYaw += s_fProbeSpan;
		if (fYaw >= 360.0f) fYaw -= 360.0f;
	}
}

TBOOL AAISteer::ProbeYaw(TFLOAT a_fYaw, TFLOAT a_fSpan, const TVector4& a_rvPosition, TFLOAT a_fDistance, TFLOAT a_fWeight)
{
	AAIMoveProbe* pProbe = m_pPathfinding->GetMoveProbe();
	TVector4 vStep = AAIMoveSolver::DirectionFromYaw(a_fYaw);
	vStep.Multiply(a_fDistance);
	const TINT iResult = pProbe != TNULL ? pProbe->TestWalk(a_rvPosition, a_rvPosition + vStep, 0) : PROBE_Blocked;

	switch (iResult) {
	case PROBE_HeroBlock:
	case PROBE_EntityBlock: AddEntityBlockedArc(a_fYaw, a_fSpan, a_fDistance); return TFALSE;
	case PROBE_WorldBlock:
	case PROBE_Blocked:
	case PROBE_NoGround: AddWorldBlockedArc(a_fYaw, a_fSpan, a_fDistance); return TFALSE;
	default: break;
	}
	// Free arcs go to their own list, not to the solver, because WeighMovingBlockers still has to
	// change their weights.
	m_lFreeArcs.PushBack({a_fWeight, AAIMoveSolver::WEIGHT_Attract, {a_fYaw, a_fSpan}, 0, a_fDistance});
	return TTRUE;
}

void AAISteer::AddWorldBlockedArc(TFLOAT a_fYaw, TFLOAT a_fSpan, TFLOAT a_fDistance)
{
	const TVector4& rvNormal = m_pPathfinding->GetBlockerNormal();
	const TBOOL bNoNormal = rvNormal.x == 0.0f && rvNormal.y == 0.0f && rvNormal.z == 0.0f && rvNormal.w == 1.0f;
	const TUINT8 uiSide = bNoNormal ? 0 : GetSide(rvNormal, m_vToGoal);
	m_oSolver.AddConstraint({1.0f, AAIMoveSolver::WEIGHT_Forbid, {a_fYaw, a_fSpan}, uiSide, a_fDistance});
}

void AAISteer::AddEntityBlockedArc(TFLOAT a_fYaw, TFLOAT a_fSpan, TFLOAT a_fDistance)
{
	const ACollisionObject* pObject = m_pPathfinding->GetBlocker();
	const TBOOL bEntity = pObject != TNULL && (pObject->GetFlags() & ENTITY_OWNER_BITS) != 0;
	TASSERT_SITE(bEntity,
	             "HASANYFLAG( pObject->GetFlags(), ACollisionObject::FLAG_OwnerType1 | ACollisionObject::FLAG_OwnerType2 )",
	             "obstruction.pCollisionObj->IsEntity()");
	// A non-null entity implies a non-null pObject, which the flag test further down relies on.
	ABaseEntity* pEntity = OwnerEntity(pObject);
	TASSERT_SITE(pEntity == TNULL || pEntity->IsA(&TGetClass(ABaseEntity)),
	             "( pOwner == TNULL ) || pOwner->IsA( &TGetClass( ABaseEntity ) )", "TASSERT");

	// Without a known entity the arc is still blocked, on no particular side.
	const TUINT8 uiSide = pEntity != TNULL ? GetSide(m_vToGoal, pEntity->GetPosition() - GetOwner()->GetPosition()) : 0;
	m_oSolver.AddConstraint({1.0f, AAIMoveSolver::WEIGHT_Repel, {a_fYaw, a_fSpan}, uiSide, a_fDistance});

	// Only the hero's collision object marks its owner as a moving blocker, once per step however
	// many probes it stops (the heading is probed twice).
	if (pEntity != TNULL && (pObject->GetFlags() & ACollisionObject::FLAG_OwnerType2) && !m_lMovingBlockers.IsFull() &&
	    !IsMovingBlocker(pEntity)) {
		// Once the stack is full, further entities still block their arcs but no longer weaken
		// free ones.
		m_lMovingBlockers.Push(pEntity);
	}
}

TBOOL AAISteer::IsMovingBlocker(const ABaseEntity* a_pEntity) const
{
	for (TINT i = 0; i < m_lMovingBlockers.Size(); i++) {
		if (m_lMovingBlockers.At(i) == a_pEntity) return TTRUE;
	}
	return TFALSE;
}

// Factors multiply: a weight of 1 that turns back (0.1) and runs alongside one blocker (0.5) ends
// at 0.05. Blockers that stand still or move against the arc leave it unchanged.
void AAISteer::WeighMovingBlockers()
{
	// Blocked by the same entity as at the last detour: keep to that detour's side.
	const TBOOL bSticky = m_pBlockingEntity != TNULL && m_pBlockingEntity == m_pLastBlockingEntity;
	// Blocker and yaw are stored together and reset together, so a matching blocker means a real
	// yaw, not NO_SOLUTION.
	if (bSticky) TASSERT(m_fLastSolution >= 0 && m_fLastSolution <= 360);
	const TFLOAT fOwnSpeed = m_pPathfinding->GetMotor() != TNULL ? m_pPathfinding->GetMotor()->GetSpeed() : 0.0f;

	for (TINT i = 0; i < m_lFreeArcs.Size(); i++) {
		AAIMoveSolver::Constraint& rArc = m_lFreeArcs[i];
		if (bSticky && AAIMoveSolver::AngleBetween(rArc.m_oArc.m_fCenter, m_fLastSolution) > TURN_BACK_ANGLE) {
			rArc.m_fWeight *= TURN_BACK_FACTOR;
		}
		if (rArc.m_fWeight <= 0.0f) continue;

		const TVector4 vArc = AAIMoveSolver::DirectionFromYaw(rArc.m_oArc.m_fCenter);
		for (TINT j = 0; j < m_lMovingBlockers.Size(); j++) {
			TVector4 vMotion;
			TFLOAT fSpeed;
			APathfindingComponent::GetEntityMotion(m_lMovingBlockers.At(j), vMotion, fSpeed);
			if (fSpeed <= 0.0f) continue;
			const TFLOAT fCos = vMotion.x * vArc.x + vMotion.z * vArc.z;
			if (fCos > FOLLOWING_COS) {
				// A blocker at nearly the owner's speed costs more, since walking behind it would
				// not get past it: own speed 3 against 3.1 gives 0.1, against 5 gives 0.2.
				rArc.m_fWeight *= std::abs(fSpeed - fOwnSpeed) >= AI_STEER_SAME_SPEED ? FOLLOW_OTHER_SPEED_FACTOR : FOLLOW_SAME_SPEED_FACTOR;
			}
			else if (fCos > 0.0f) {
				rArc.m_fWeight *= ALONGSIDE_FACTOR;
			}
		}
	}
}
