/*
 * Plans waypoint paths, either directly with the move probe or over the node network.
 * PathFindLocal tries walking, then jumping, then flying in a straight line, and LocalMove can add
 * one sidestep when a walk is blocked. PathFind picks a reachable node near each end through
 * GetClosestReachableNode, requires both to lie in the same segment, and has BuildNetworkPath turn
 * the node search into waypoints. The two node caches persist between calls, and the goal cache
 * also serves GetReachableGoalPosition. Blocked results come from the pathfinding component's
 * blocker record, so that record has to be read before another probe runs.
 */
#include "game/Entities/AAIPathFinder.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

using Varen::TVector4;

namespace {

// Added to the probe flags of the walk tests towards nodes and local goals.
constexpr TUINT32 PROBE_FLAG_PATH = 0x10;
// The walk retried through characters.
constexpr TUINT32 PROBE_FLAGS_THROUGH_CHARACTERS = 0x12;
// GetClosestReachableNode adds PROBE_FLAG_PATH for its walk pass, so walks run with 0x12, the same
// value as PROBE_FLAGS_THROUGH_CHARACTERS. The jump and fly passes run with 0x02 alone.
constexpr TUINT32 PROBE_FLAGS_GOAL_NODE = 0x02;
// The cache is refilled once its position is more than 0.2 away.
constexpr TFLOAT CACHE_MOVE_SQ = 0.04f;
// A position with no node within this radius gets an empty cache, and PathFind then answers
// RESULT_NoWay.
constexpr TFLOAT CACHE_RADIUS = 10.0f;
constexpr TUINT8 CACHE_NODE_MASK = 0xFF;
// Also given to the detour point and to the goal waypoint of detour and network paths.
constexpr TFLOAT NODE_RADIUS = 0.01f;
constexpr TFLOAT JUMP_LINK_RADIUS = 0.05f;
// Beyond 2 units (x/z) a hero in the way is walked through without comparing motions.
constexpr TFLOAT HERO_FAR_SQ = 4.0f;
constexpr TFLOAT MIN_OWNER_SPEED = 0.1f;
constexpr TFLOAT SAME_SPEED = 0.2f;
// The detour point lies this many half widths to the side.
constexpr TFLOAT APEX_HALF_WIDTHS = 4.0f;

// A null object gives 0, so callers can test the owner bits of an empty blocker record without a
// null check.
TUINT8 OwnerBits(const ACollisionObject* a_pObject)
{
	return a_pObject != TNULL ? a_pObject->GetFlags() : 0;
}

} // namespace

// Checks against the array size, not m_iFilledSize. RefillCache does not clear old entries, so an
// index at or past m_iFilledSize can return a node from an earlier position; loop only up to
// m_iFilledSize.
AAINode* AAIPathFinder::NodeCache::GetNode(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < CACHE_SIZE);
	return a_iIndex >= 0 && a_iIndex < CACHE_SIZE ? m_apNodes[a_iIndex] : TNULL;
}

AAIPathFinder::AAIPathFinder(ABaseEntity* a_pOwner, APathfindingComponent* a_pPathfinding)
    : AEntityComponent2(a_pOwner), m_pPathfinding(a_pPathfinding)
{
}

// Each later move is tried only if the earlier ones failed, and the answer comes from the last
// move tried: a jump that finds no way replaces a walk's RESULT_BlockedByEntity. Off the ground,
// walk and jump are skipped, so a character that cannot fly gets RESULT_NoWay.
TINT AAIPathFinder::PathFindLocal(const TVector4& a_rvStart, const TVector4& a_rvGoal, AAIPath* a_pPath, TFLOAT a_fRadius)
{
	a_pPath->Clear();
	// Compared squared to avoid a root: with radius 2 and a goal 1.5 away, 4 > 2.25 holds and the
	// path stays empty.
	if (a_fRadius * a_fRadius > TVector4::DistanceSq(a_rvStart, a_rvGoal)) return RESULT_AtGoal;

	TINT iResult = RESULT_NoWay;
	const AGndMotorComponent* pMotor = m_pPathfinding->GetMotor();
	const TBOOL bOnGround = pMotor != TNULL && pMotor->IsOnGround(AGndMotorComponent::ON_GROUND_TOLERANCE);
	if ((m_pPathfinding->GetMoveAbilities() & MOVEABILITY_Walk) && bOnGround) {
		iResult = LocalMove(a_rvStart, a_rvGoal, a_pPath, a_fRadius, LOCALMOVE_Walk);
		// Any positive result is a success, and RESULT_NoWay and RESULT_BlockedByEntity are
		// negative, so the sign is enough here.
		if (iResult > 0) return iResult;
	}
	if (m_pPathfinding->AbleToJump() && bOnGround) {
		iResult = LocalMove(a_rvStart, a_rvGoal, a_pPath, a_fRadius, LOCALMOVE_Jump);
		if (iResult > 0) return iResult;
	}
	if (!m_pPathfinding->AbleToFly()) return iResult;

	a_pPath->Clear();
	AAIMoveProbe* pProbe = m_pPathfinding->GetMoveProbe();
	if (pProbe != TNULL && !IsProbeFailure(pProbe->TestFly(a_rvStart, a_rvGoal, m_pPathfinding->GetFlags()))) {
		AppendWaypoint(a_pPath, a_rvGoal, a_fRadius, TNULL, WAYPOINT_Fly);
		return RESULT_Found;
	}
	return IsBlockedByEntity() ? RESULT_BlockedByEntity : RESULT_NoWay;
}

// Tries one straight move, then the detour if the character has that ability. The path is cleared
// on entry and filled only on success, so a failure leaves it empty.
TINT AAIPathFinder::LocalMove(const TVector4& a_rvStart, const TVector4& a_rvGoal, AAIPath* a_pPath, TFLOAT a_fRadius,
                              TINT a_iKind)
{
	a_pPath->Clear();
	AAIMoveProbe* pProbe = m_pPathfinding->GetMoveProbe();
	if (pProbe == TNULL) return RESULT_NoWay;
	const TUINT32 uiFlags = m_pPathfinding->GetFlags();

	if (a_iKind == LOCALMOVE_Jump) {
		if (!IsProbeFailure(pProbe->TestJump(a_rvStart, a_rvGoal, uiFlags))) {
			AppendWaypoint(a_pPath, a_rvGoal, a_fRadius, TNULL, WAYPOINT_Jump);
			return RESULT_Found;
		}
	}
	else if (a_iKind == LOCALMOVE_Walk) {
		TBOOL bWalked = !IsProbeFailure(pProbe->TestWalk(a_rvStart, a_rvGoal, uiFlags | PROBE_FLAG_PATH));
		// Reads the blocker left by the walk that just failed, so no other probe may run in
		// between. The retry passes a fixed flag value and drops the character's own probe flags.
		if (!bWalked && ShouldWalkThroughHero(a_rvStart, a_rvGoal))
			bWalked = !IsProbeFailure(pProbe->TestWalk(a_rvStart, a_rvGoal, PROBE_FLAGS_THROUGH_CHARACTERS));
		if (bWalked) {
			AppendWaypoint(a_pPath, a_rvGoal, a_fRadius, TNULL, 0);
			return RESULT_Found;
		}
	}

	// A failed jump also gets here, but FindApexDetour refuses every kind except walk.
	if (m_pPathfinding->GetMoveAbilities() & MOVEABILITY_ApexDetour) {
		TVector4 vApex;
		const TFLOAT fDistance = TVector4::Distance(a_rvGoal, a_rvStart);
		if (FindApexDetour(a_rvStart, a_rvGoal, vApex, fDistance, a_iKind)) {
			AppendWaypoint(a_pPath, vApex, NODE_RADIUS, TNULL, 0);
			AppendWaypoint(a_pPath, a_rvGoal, NODE_RADIUS, TNULL, 0);
			return RESULT_Found;
		}
	}
	return IsBlockedByEntity() ? RESULT_BlockedByEntity : RESULT_NoWay;
}

// Beyond 2 units the hero is ignored outright. Closer in, the two must head roughly the same way,
// the owner must be moving, and the hero must not be clearly slower. With the owner at speed 3.0,
// a hero at 2.9 (gap 0.1) or at 5.0 is walked through, while one at 2.5 (gap 0.5 and slower) is
// not.
TBOOL AAIPathFinder::ShouldWalkThroughHero(const TVector4& a_rvStart, const TVector4& a_rvGoal) const
{
	ACollisionObject* pBlocker = m_pPathfinding->GetBlocker();
	if (!(OwnerBits(pBlocker) & ACollisionObject::FLAG_OwnerType2)) return TFALSE;
	// Measures start to goal with the height removed, not the distance to the hero.
	if (TVector4::DistanceSq(TVector4(a_rvStart.x, 0, a_rvStart.z, 1), TVector4(a_rvGoal.x, 0, a_rvGoal.z, 1)) > HERO_FAR_SQ)
		return TTRUE;

	TVector4 vOtherDirection, vOwnDirection;
	TFLOAT fOtherSpeed, fOwnSpeed;
	APathfindingComponent::GetEntityMotion(static_cast<ABaseEntity*>(pBlocker->GetOwner()), vOtherDirection, fOtherSpeed);
	APathfindingComponent::GetEntityMotion(GetOwner(), vOwnDirection, fOwnSpeed);
	const TFLOAT fSpeedGap = fOtherSpeed > fOwnSpeed ? fOtherSpeed - fOwnSpeed : fOwnSpeed - fOtherSpeed;
	return vOtherDirection.DotProduct3(vOwnDirection) > 0.0f && fOwnSpeed > MIN_OWNER_SPEED &&
	       (fSpeedGap < SAME_SPEED || fOtherSpeed > fOwnSpeed);
}

// Offers one point on each side and takes the first that can be walked both to and from. a_rvApex
// is written only on success.
TBOOL AAIPathFinder::FindApexDetour(const TVector4& a_rvStart, const TVector4& a_rvGoal, TVector4& a_rvApex,
                                    TFLOAT a_fDistance, TINT a_iKind)
{
	AAIMoveProbe* pProbe = m_pPathfinding->GetMoveProbe();
	if (a_iKind != LOCALMOVE_Walk || pProbe == TNULL || GetOwner() == TNULL) return TFALSE;

	TVector4 vDirection(a_rvGoal.x - a_rvStart.x, 0.0f, a_rvGoal.z - a_rvStart.z, 0.0f);
	vDirection.Normalise();
	TVector4 vSide;
	// Crossing with the vertical axis gives a horizontal unit vector at right angles to the
	// direction. Its sign only decides which side is tried first, because both offsets are used.
	vSide.CrossProduct(vDirection, TVector4(0.0f, -1.0f, 0.0f, 0.0f));
	const TVector4 vMiddle(a_rvStart.x + vDirection.x * a_fDistance, a_rvStart.y, a_rvStart.z + vDirection.z * a_fDistance,
	                       a_rvStart.w);
	// With a half width of 0.5 the candidates lie 2 units to either side.
	const TFLOAT fAside = APEX_HALF_WIDTHS * GetOwner()->GetBoundingExtents().x;

	TVector4 avApexes[APEX_STEPS * 2];
	TINT iNumApexes = 0;
	for (TFLOAT fSide : {-fAside, fAside}) {
		for (TINT i = 0; i < APEX_STEPS; i++) {
			TASSERT(iNumApexes < APEX_STEPS * 2);
			avApexes[iNumApexes++] = TVector4(vMiddle.x + vSide.x * fSide, vMiddle.y + vSide.y * fSide,
			                                  vMiddle.z + vSide.z * fSide, vMiddle.w);
		}
	}
	for (TINT i = 0; i < iNumApexes; i++) {
		TASSERT(i < APEX_STEPS * 2);
		// Both legs must pass, since a point that can be reached but does not lead on to the goal
		// is no use as a waypoint.
		if (IsProbeFailure(pProbe->TestWalk(a_rvStart, avApexes[i], PROBE_FLAGS_THROUGH_CHARACTERS))) continue;
		if (IsProbeFailure(pProbe->TestWalk(avApexes[i], a_rvGoal, PROBE_FLAGS_THROUGH_CHARACTERS))) continue;
		a_rvApex = avApexes[i];
		return TTRUE;
	}
	return TFALSE;
}

// The start node is probed from the start outwards and the end node from the node towards the
// goal, because the character travels in those directions.
TINT AAIPathFinder::PathFind(const TVector4& a_rvStart, const TVector4& a_rvGoal, AAIPath* a_pPath, TFLOAT a_fRadius)
{
	const TUINT32 uiFlags = m_pPathfinding->GetFlags();
	TINT iStartKind = REACH_Walk;
	AAINode* pStartNode = GetClosestReachableNode(m_StartCache, a_rvStart, iStartKind, TFALSE, uiFlags);
	if (pStartNode == TNULL) return RESULT_NoWay;
	TINT iEndKind = REACH_Walk;
	AAINode* pEndNode = GetClosestReachableNode(m_GoalCache, a_rvGoal, iEndKind, TTRUE, uiFlags);

	// The goal side was found by the same probes a local path uses, so a local path from its node
	// must exist; checked until the first time it does not.
	static Varen::TAssertSite s_oConsistencySite;
	// The local path written here is scratch; BuildNetworkPath clears it before adding nodes.
	if (!Varen::TDebug_SiteReported(&s_oConsistencySite) && pEndNode != TNULL &&
	    pEndNode->GetSegmentID() == pStartNode->GetSegmentID() &&
	    PathFindLocal(pEndNode->GetPosition(), a_rvGoal, a_pPath, a_fRadius) <= 0) {
		TCHAR szMessage[256];
		std::snprintf(szMessage, sizeof(szMessage),
		              "Shouldn't be able to get in here because GetClosestReachableNode checks this\nDuring Pathfind from "
		              "(%f, %f, %f, %f) to (%f, %f, %f, %f)",
		              a_rvStart.x, a_rvStart.y, a_rvStart.z, a_rvStart.w, a_rvGoal.x, a_rvGoal.y, a_rvGoal.z, a_rvGoal.w);
		Varen::TDebug_ReportAssert(&s_oConsistencySite,
		                           "TNULL == pEndNode || pEndNode->m_uiSegmentID != pStartNode->m_uiSegmentID || "
		                           "PathFindLocal( pEndNode->GetPosition(), a_rvGoal, a_pPath, a_fRadius ) > 0",
		                           __FILE__, __LINE__, szMessage);
	}

	// Nodes in different segments are rejected before the search is run.
	if (pEndNode == TNULL || pEndNode->GetSegmentID() != pStartNode->GetSegmentID() ||
	    BuildNetworkPath(pStartNode, pEndNode, a_pPath) <= 0)
		return RESULT_NoWay;

	// The network path stops at the end node, so the goal itself is added as the last waypoint.
	AAIWaypoint* pFinal = AppendWaypoint(a_pPath, a_rvGoal, NODE_RADIUS, TNULL, 0);
	const TUINT8 auiReachFlags[] = {0, WAYPOINT_Jump, WAYPOINT_Fly};
	// The start kind tells how to get to the first node, so it marks the first waypoint; the end
	// kind tells how to get from the last node to the goal, so it marks the final one. A jump to
	// the first node and a walk off the last set WAYPOINT_Jump on the first waypoint and nothing
	// on the final one.
	if (iStartKind >= REACH_Walk && iStartKind <= REACH_Fly) GetFirstWaypoint(a_pPath)->m_uiFlags |= auiReachFlags[iStartKind];
	if (iEndKind >= REACH_Walk && iEndKind <= REACH_Fly) pFinal->m_uiFlags |= auiReachFlags[iEndKind];
	return RESULT_Found;
}

// Clears the path only once the search has succeeded, then adds one waypoint per node in walking
// order.
TINT AAIPathFinder::BuildNetworkPath(AAINode* a_pStart, AAINode* a_pEnd, AAIPath* a_pPath)
{
	AAINetwork* pNetwork = AAINetwork::GetSingleton();
	if (pNetwork == TNULL) return RESULT_NoWay;
	TINT iLength = 0;
	AAINode** ppNodes = pNetwork->FindPath(a_pStart, a_pEnd, GetOwner(), iLength, TNULL);
	if (ppNodes == TNULL) return RESULT_NoWay;

	a_pPath->Clear();
	AAIWaypoint* pPrevious = TNULL;
	// The search gives the goal first.
	for (TINT i = iLength - 1; i >= 0; i--) {
		AAIWaypoint* pWaypoint = AppendWaypoint(a_pPath, ppNodes[i]->GetPosition(), NODE_RADIUS, ppNodes[i], 0);
		if (pPrevious != TNULL) {
			// A jump link loosens both of its ends. For nodes A, B, C with a jump between B and C,
			// A keeps radius 0.01 while B and C get 0.05.
			const AAILink* pLink = ppNodes[i]->FindLinkWith(pPrevious->m_pNode);
			if (pLink != TNULL && pLink->GetMoveType() == AAILink::MOVETYPE_Jump) {
				pPrevious->m_fRadius = JUMP_LINK_RADIUS;
				pWaypoint->m_fRadius = JUMP_LINK_RADIUS;
			}
		}
		pPrevious = pWaypoint;
	}
	return RESULT_Found;
}

// Shares m_GoalCache with PathFind, so calls for positions more than 0.2 apart make each other
// refill it.
TBOOL AAIPathFinder::GetReachableGoalPosition(const TVector4& a_rvPosition, TVector4* a_pvOut)
{
	TINT iKind = REACH_Walk;
	AAINode* pNode = GetClosestReachableNode(m_GoalCache, a_rvPosition, iKind, TTRUE, PROBE_FLAGS_GOAL_NODE);
	if (pNode == TNULL) return TFALSE;
	if (a_pvOut != TNULL) *a_pvOut = pNode->GetPosition();
	return TTRUE;
}

// The move kind outranks distance: a farther node that can be walked to wins over a nearer one
// that needs a jump. Only the cached nodes are tried, and a_riReachKind stays untouched when none
// passes.
AAINode* AAIPathFinder::GetClosestReachableNode(NodeCache& a_rCache, const TVector4& a_rvPosition, TINT& a_riReachKind,
                                                TBOOL a_bTowardPosition, TUINT32 a_uiProbeFlags)
{
	// The distance is taken from the position of the last refill, so small steps add up: three
	// moves of 0.08 in one direction make 0.24 and cause a refill. An empty cache is refilled on
	// every call.
	if (a_rCache.m_iFilledSize == 0 || TVector4::DistanceSq(a_rCache.m_vPosition, a_rvPosition) > CACHE_MOVE_SQ)
		RefillCache(a_rCache, a_rvPosition);

	AAIMoveProbe* pProbe = m_pPathfinding->GetMoveProbe();
	if (pProbe == TNULL) return TNULL;
	const TUINT8 uiAbilities = m_pPathfinding->GetMoveAbilities();
	const TBOOL abPasses[] = {(uiAbilities & MOVEABILITY_Walk) != 0, m_pPathfinding->AbleToJump(), m_pPathfinding->AbleToFly()};
	for (TINT iPass = REACH_Walk; iPass <= REACH_Fly; iPass++) {
		if (!abPasses[iPass]) continue;
		for (TINT i = 0; i < a_rCache.m_iFilledSize; i++) {
			AAINode* pNode = a_rCache.GetNode(i);
			TASSERT(TNULL != a_rCache.GetNode(i));
			// The flag is tested on each use because a node can be disabled while it sits in the
			// cache.
			if (pNode == TNULL || !pNode->IsFlagged(AAINode::FLAG_Enabled)) continue;
			const TVector4& rvStart = a_bTowardPosition ? pNode->GetPosition() : a_rvPosition;
			const TVector4& rvEnd = a_bTowardPosition ? a_rvPosition : pNode->GetPosition();
			TINT iResult;
			if (iPass == REACH_Walk) iResult = pProbe->TestWalk(rvStart, rvEnd, a_uiProbeFlags | PROBE_FLAG_PATH);
			else if (iPass == REACH_Jump) iResult = pProbe->TestJump(rvStart, rvEnd, a_uiProbeFlags);
			else iResult = pProbe->TestFly(rvStart, rvEnd, a_uiProbeFlags);
			if (!IsProbeFailure(iResult)) {
				a_riReachKind = iPass;
				return pNode;
			}
		}
	}
	return TNULL;
}

// The size is zeroed first, so without a network the cache stays empty and the next request tries
// again.
void AAIPathFinder::RefillCache(NodeCache& a_rCache, const TVector4& a_rvPosition) const
{
	a_rCache.m_iFilledSize = 0;
	a_rCache.m_vPosition = a_rvPosition;
	AAINetwork* pNetwork = AAINetwork::GetSingleton();
	if (pNetwork == TNULL) return;
	const auto& rvecNodes = pNetwork->GetNodesInRadius(a_rvPosition, CACHE_SIZE, CACHE_RADIUS, CACHE_NODE_MASK);
	for (const AAINetwork::NodeDistance& rNode : rvecNodes) {
		if (a_rCache.m_iFilledSize >= CACHE_SIZE) break;
		a_rCache.m_apNodes[a_rCache.m_iFilledSize++] = rNode.pNode;
	}
	TASSERT(a_rCache.m_iFilledSize <= CACHE_SIZE);
}

// The range test relies on the failure codes lying together from PROBE_WorldBlock to
// PROBE_NoGround; a new failure code has to go between them.
TBOOL AAIPathFinder::IsProbeFailure(TINT a_iResult)
{
	if (a_iResult >= PROBE_WorldBlock && a_iResult <= PROBE_NoGround) return TTRUE;
	if (a_iResult == PROBE_Clear) return TFALSE;
	TASSERT_MSG(TFALSE, "Unknown probe result");
	return TTRUE;
}

AAIWaypoint* AAIPathFinder::GetFirstWaypoint(const AAIPath* a_pPath)
{
	TASSERT(!a_pPath->m_Path.IsEmpty());
	return a_pPath->m_Path.IsEmpty() ? TNULL : a_pPath->m_Path.Front();
}

TBOOL AAIPathFinder::IsBlockedByEntity() const
{
	return (OwnerBits(m_pPathfinding->GetBlocker()) & (ACollisionObject::FLAG_OwnerType1 | ACollisionObject::FLAG_OwnerType2)) != 0;
}

// The returned waypoint is already in the path, so callers can still adjust its flags or radius
// through the pointer.
AAIWaypoint* AAIPathFinder::AppendWaypoint(AAIPath* a_pPath, const TVector4& a_rvPosition, TFLOAT a_fRadius, AAINode* a_pNode,
                                           TUINT8 a_uiFlags)
{
	AAIWaypoint* pWaypoint = AAIWaypoint::Allocate();
	pWaypoint->m_vPosition = a_rvPosition;
	pWaypoint->m_fRadius = a_fRadius;
	pWaypoint->m_pNode = a_pNode;
	pWaypoint->m_uiFlags = a_uiFlags;
	a_pPath->Append(pWaypoint);
	return pWaypoint;
}
