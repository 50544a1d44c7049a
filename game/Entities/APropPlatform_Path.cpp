// How a platform follows its waypoint set: attaching to a set, the cubic Hermite segment of each
// link, the advance along it every frame, what happens at nodes and at the end of the path, the
// distance kept to the other platforms of the set, and the facing.
#include "game/Entities/APropPlatform.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/AWaypointData.h"

using namespace Varen;

namespace {

// Smaller steps and directions count as none.
constexpr TFLOAT PROP_PLATFORM_PATH_EPSILON = APropPlatform::MIN_SPEED;
// The sound of a platform closing its loop back to the root node.
constexpr TINT LOOP_SOUND_GROUP = 35;
constexpr TINT LOOP_SOUND_ID = 410;

TVector4 PropPlatformPathScaled(const TVector4& a_rvVector, TFLOAT a_fScale)
{
	return TVector4(a_rvVector.x * a_fScale, a_rvVector.y * a_fScale, a_rvVector.z * a_fScale, 0.0f);
}

} // namespace

// Links without the forward flag lead back along the path and are skipped. The result is the
// yardstick for the whole set: speed along a link and distances to other platforms are expressed
// through it. A null set or one without forward links gives 0.
TFLOAT APropPlatform::GetLongestLinkLength(const AWaypointSet* a_pSet)
{
	TFLOAT fLongest = 0.0f;
	if (a_pSet == TNULL) return fLongest;
	for (TINT i = 0; i < a_pSet->GetNodeCount(); i++) {
		const AWaypointNode* pNode = a_pSet->GetNode(i);
		for (TINT j = 0; j < pNode->GetLinkCount(); j++) {
			const AWaypointLink* pLink = pNode->GetLink(j);
			if ((pLink->m_uiFlags & AWaypointLink::FLAG_Forward) == 0) continue;
			const AWaypointNode* pTarget = a_pSet->GetNode(pLink->m_uiNode);
			if (pTarget == TNULL) continue;
			const TFLOAT fLength = TVector4::Distance(pNode->m_vPosition, pTarget->m_vPosition);
			if (fLength > fLongest) fLongest = fLength;
		}
	}
	return fLongest;
}

// Follows one link out of a node: a forward link for a normal ride, one without the forward flag
// for a reverse ride. The index goes out through a_pNextNode and is -1 when the set, the node or a
// fitting link is missing; the callers test that index, not the returned node.
const AWaypointNode* APropPlatform::FindNextNode(const AWaypointSet* a_pSet, TUINT16 a_iNode, TBOOL a_bReverse,
                                                  TBOOL a_bAlternate, TINT* a_pNextNode)
{
	*a_pNextNode = -1;
	const AWaypointNode* pNode = a_pSet != TNULL ? a_pSet->GetNode(a_iNode) : TNULL;
	if (pNode == TNULL) return TNULL;
	const TUINT16 uiWanted = a_bReverse ? 0 : AWaypointLink::FLAG_Forward;
	const AWaypointLink* pFound = TNULL;
	for (TINT i = 0; i < pNode->GetLinkCount(); i++) {
		const AWaypointLink* pLink = pNode->GetLink(i);
		if ((pLink->m_uiFlags & AWaypointLink::FLAG_Forward) != uiWanted) continue;
		// The first matching link is the normal branch, the second the alternate one.
		const TBOOL bFirst = pFound == TNULL;
		pFound = pLink;
		// With fitting links A, B and C the normal search stops at A and the alternate one at B.
		// If A is the only fit, the alternate search still returns A.
		if (!a_bAlternate || !bFirst) break;
	}
	if (pFound == TNULL) return TNULL;
	*a_pNextNode = pFound->m_uiNode;
	return a_pSet->GetNode(pFound->m_uiNode);
}

const AWaypointNode* APropPlatform::ChooseNextNode(TUINT16 a_iNode, TBOOL a_bReverse, TBOOL a_bAlternate, TINT* a_pNextNode)
{
	return FindNextNode(m_pWaypointSet, a_iNode, a_bReverse, a_bAlternate, a_pNextNode);
}

const AWaypointNode* APropPlatform::GetNode(TINT a_iNode) const
{
	return m_pWaypointSet != TNULL ? m_pWaypointSet->GetNode(a_iNode & 0xFFFF) : TNULL;
}

TBOOL APropPlatform::IsJunctionAlternate(TINT a_iNode) const
{
	const AWaypointNode* pNode = GetNode(a_iNode);
	return pNode != TNULL && (pNode->m_uiFlags & AWaypointNode::FLAG_Junction) != 0;
}

// Evens out the speed between links of different length. With a longest link of 8 and this link 4
// long the factor is 2: the link parameter runs twice as fast over half the distance, which gives
// the same units per second.
TFLOAT APropPlatform::LinkSpeedScale(TFLOAT a_fLongest, const TVector4& a_rvFrom, const TVector4& a_rvTo)
{
	// A link of no length is crossed at the plain rate.
	const TFLOAT fLength = TVector4::Distance(a_rvFrom, a_rvTo);
	return fLength > PROP_PLATFORM_PATH_EPSILON ? a_fLongest / fLength : 1.0f;
}

TVector4 APropPlatform::SplinePoint(TINT a_iNode, const TVector4& a_rvFrom, const TVector4& a_rvBefore, TBOOL a_bStart)
{
	TVector4 vPoint = GetNodePosition(a_iNode);
	GetRandomSplinePosition(&vPoint, &a_rvFrom, &a_rvBefore, a_bStart);
	return vPoint;
}

// Works only while no set is attached. A respawn record overrides both the ID and the start node.
// No member changes until IsValidStart has passed, so a refused set leaves the platform without a
// path, and UpdateMotion does not advance it.
void APropPlatform::SetWaypointSet(TINT a_iWaypointSetID, TINT a_iNode, const TVector4* a_pPosition, RespawnData* a_pRespawnData)
{
	TASSERT(TNULL == m_pWaypointSet);
	TASSERT(a_iWaypointSetID >= 0 || a_pRespawnData != TNULL);
	if (m_pWaypointSet != TNULL || (a_iWaypointSetID < 0 && a_pRespawnData == TNULL)) return;

	const AWaypointSet* pSet = TNULL;
	TINT iStart = a_iNode;
	if (a_pRespawnData != TNULL) {
		pSet = a_pRespawnData->m_pWaypointSet;
		iStart = a_pRespawnData->m_iStartPoint;
	} else if (AWaypointData::IsSingletonCreated()) {
		pSet = AWaypointData::GetSingleton()->GetSet(a_iWaypointSetID);
	}
	if (!IsValidStart(pSet, iStart, a_pRespawnData)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Platform %d: waypoint set %d node %d is not on a path; the platform stays in place", GetID(),
		           a_iWaypointSetID, iStart);
		return;
	}
	m_pWaypointSet = pSet;
	m_iStartPoint = iStart;
	if (a_pRespawnData != TNULL) {
		m_iNextPoint = a_pRespawnData->m_iNextPoint;
		m_iCurPoint = a_pRespawnData->m_iCurPoint;
	}
	// A record was written by a platform on the same set and holds its longest link.
	m_fLongestLinkLength = a_pRespawnData != TNULL ? a_pRespawnData->m_fLongestLinkLength : GetLongestLinkLength(m_pWaypointSet);
	// Turns the configured speed into link parameter per second on the longest link: speed 4 with
	// a longest link of 8 gives 0.5, so that link takes 2 seconds. A platform with speed 0 is
	// standing and is not set going here.
	if (std::fabs(m_fSpeed) > 1.1754944e-38f) m_fSpeed = DivideByLength(m_fConfiguredSpeed, m_fLongestLinkLength);
	if (APlatformManager::IsSingletonCreated()) APlatformManager::GetSingleton()->AddPlatform(m_oPlatformNode, m_pWaypointSet);

	if (a_pPosition != TNULL) {
		PlaceOnLink(a_pPosition, a_pRespawnData);
	} else {
		m_iCurPoint = m_iStartPoint;
		StartMoving();
	}
}

TBOOL APropPlatform::IsValidStart(const AWaypointSet* a_pSet, TINT a_iStart, const RespawnData* a_pRespawnData)
{
	if (a_pSet == TNULL) return TFALSE;
	const auto IsNode = [a_pSet](TINT a_iNode) { return a_iNode >= 0 && a_iNode < a_pSet->GetNodeCount(); };
	if (!IsNode(a_iStart)) return TFALSE;
	if (a_pRespawnData == TNULL) return TTRUE;
	return IsNode(a_pRespawnData->m_iCurPoint) && IsNode(a_pRespawnData->m_iNextPoint);
}

// Starts from a free position instead of a node. Without a record both link ends are the start
// node, so the first segment leads from the given position to that node. With a record the
// platform takes up its old link, branch and link parameter.
void APropPlatform::PlaceOnLink(const TVector4* a_pPosition, RespawnData* a_pRespawnData)
{
	if (a_pRespawnData != TNULL) {
		m_iCurPoint = a_pRespawnData->m_iCurPoint;
		m_iNextPoint = a_pRespawnData->m_iNextPoint;
		SetPlatformFlag(PLATFORMFLAG_Alternate, (a_pRespawnData->m_uiFlags & RespawnData::FLAG_Alternate) != 0);
	} else {
		m_iCurPoint = m_iStartPoint;
		m_iNextPoint = m_iStartPoint;
	}
	m_vFromEnd = *a_pPosition;
	GetRandomSplinePosition(&m_vFromEnd, &m_vFromEnd, &m_vFromEnd, TTRUE);
	m_vToEnd = SplinePoint(m_iNextPoint, m_vFromEnd, m_vFromEnd, TTRUE);
	m_fLinkParam = a_pRespawnData != TNULL ? a_pRespawnData->m_fLinkParam : 0.0f;
	// Junction handling is skipped for a record: its branch was restored above, and a new choice
	// would overwrite it and could flip the node's flag once more.
	BuildForwardSegment(m_vFromEnd, a_pRespawnData == TNULL);
	UpdateLinkSpeedScale();
	m_fWaitTimer = 0.0f;
	FaceAlong(m_vP0, m_vP0 + m_vT0);
	SetPosition(m_vP0);
	UpdatePhysicsTransform();
}

void APropPlatform::StartMoving()
{
	if (m_pWaypointSet == TNULL) return;
	const TVector4 vCurrent = GetNodePosition(m_iCurPoint);
	m_vFromEnd = vCurrent;
	GetRandomSplinePosition(&m_vFromEnd, &m_vFromEnd, &m_vFromEnd, TTRUE);

	TINT iNext = -1;
	ChooseNextNode(TUINT16(m_iCurPoint), TFALSE, IsJunctionAlternate(m_iCurPoint), &iNext);
	if (iNext < 0 && IsPlatformFlagged(PLATFORMFLAG_Continuous)) iNext = m_pWaypointSet->GetStartNodeIndex();
	// A node without a way on is the end of the path: the platform stands on it, halted, on a
	// link of no length that leads back to the same node.
	const TBOOL bDeadEnd = iNext < 0;
	m_iNextPoint = bDeadEnd ? m_iCurPoint : iNext;
	m_vToEnd = SplinePoint(m_iNextPoint, m_vFromEnd, vCurrent, TTRUE);

	m_fLinkParam = 0.0f;
	BuildForwardSegment(m_vFromEnd, TTRUE);
	UpdateLinkSpeedScale();
	// Comes after the segment is built, so a platform that pauses at this node already has its
	// link ready when it moves on.
	ArriveAtNode(m_iCurPoint);

	FaceAlong(m_vP0, m_vP0 + m_vT0);
	SetPosition(m_vP0);
	ControlNavigationSets(m_iCurPoint);
	ControlTurret(m_iCurPoint);
	if (bDeadEnd) Halt();
	UpdatePhysicsTransform();
}

void APropPlatform::RestartAtStart()
{
	m_iCurPoint = m_iStartPoint;
	StartMoving();
}

// Goes back to the set's start node, while RestartAtStart returns to the node this platform was
// given, which may be another one.
void APropPlatform::RestartAtRoot()
{
	m_iCurPoint = m_pWaypointSet != TNULL ? m_pWaypointSet->GetStartNodeIndex() : m_iStartPoint;
	StartMoving();
}

void APropPlatform::Halt()
{
	SetPlatformFlag(PLATFORMFLAG_Halted, TTRUE);
	StopMoving();
}

void APropPlatform::ControlTurret(TINT a_iNode)
{
	const AWaypointNode* pNode = GetNode(a_iNode);
	if (pNode != TNULL && (pNode->m_uiFlags & NODEFLAG_TurretControl) != 0)
		SetTurretEnabled((pNode->m_uiFlags & NODEFLAG_TurretEnabled) != 0);
}

// Has to follow any change of m_vFromEnd or m_vToEnd. Without the linear-speed flag a link takes
// the same time whatever its length: at 0.5 per second, 2 seconds for 4 units as for 8.
void APropPlatform::UpdateLinkSpeedScale()
{
	m_fLinkSpeedScale = IsPlatformFlagged(PLATFORMFLAG_LinearSpeed) ? LinkSpeedScale(m_fLongestLinkLength, m_vFromEnd, m_vToEnd) : 1.0f;
}

// Fixes the branch for a node the platform is still heading to. The choice is kept in the
// platform's own flag, which ReachNode reads later, so another platform that flips the node
// meanwhile cannot send this one off the curve already built. The node's flag is read before the
// flip; otherwise the platform would take the branch meant for the next one.
void APropPlatform::TakeJunction(TINT a_iNode, TBOOL a_bJunctionHandling)
{
	if (!a_bJunctionHandling) return;
	SetPlatformFlag(PLATFORMFLAG_Alternate, IsJunctionAlternate(a_iNode));
	// Platforms after this one may take the other branch; pooled walkers always alternate.
	TBOOL bToggle = IsPooled();
	if (!bToggle && ARandom::IsSingletonCreated()) bToggle = (ARandom::GetSingleton()->GetRandom().GetInt() & 1) != 0;
	const AWaypointNode* pNode = GetNode(a_iNode);
	// The level's data block is loaded into writable memory; the flag is the node's run-time state.
	if (bToggle && pNode != TNULL) const_cast<AWaypointNode*>(pNode)->m_uiFlags ^= AWaypointNode::FLAG_Junction;
}

// Builds a Catmull-Rom curve: the tangent at a point is half the line between its two neighbours.
// On one axis, with previous 0, from 10, to 30 and after 40, m_vT0 is (30 - 0) / 2 = 15 and m_vT1
// is (40 - 10) / 2 = 15. Where the path ends, the end point stands in for the missing neighbour.
void APropPlatform::BuildForwardSegment(const TVector4& a_rvPrevious, TBOOL a_bJunctionHandling)
{
	TINT iAfter = -1;
	// Looked up before TakeJunction may flip the junction flag, so that the end tangent points
	// along the branch the platform will take.
	ChooseNextNode(TUINT16(m_iNextPoint), TFALSE, IsJunctionAlternate(m_iNextPoint), &iAfter);
	TakeJunction(m_iNextPoint, a_bJunctionHandling);
	const TVector4 vAfter = iAfter >= 0 ? SplinePoint(iAfter, m_vToEnd, GetNodePosition(m_iNextPoint), TTRUE) : m_vToEnd;
	m_vP0 = m_vFromEnd;
	m_vP1 = m_vToEnd;
	m_vT0 = PropPlatformPathScaled(m_vToEnd - a_rvPrevious, 0.5f);
	m_vT1 = PropPlatformPathScaled(vAfter - m_vFromEnd, 0.5f);
}

// The segment keeps its forward orientation, with m_vP0 at the earlier node, and is ridden from
// parameter 1 down to 0. So the extra neighbour is the node before m_iCurPoint, and
// a_rvPreviousTo, the far end of the link just left, shapes the tangent at m_vP1.
void APropPlatform::BuildBackwardSegment(const TVector4& a_rvPreviousTo, TBOOL a_bJunctionHandling)
{
	TINT iBeyond = -1;
	ChooseNextNode(TUINT16(m_iCurPoint), TTRUE, IsJunctionAlternate(m_iCurPoint), &iBeyond);
	TakeJunction(m_iCurPoint, a_bJunctionHandling);
	const TVector4 vBeyond = iBeyond >= 0 ? SplinePoint(iBeyond, m_vFromEnd, GetNodePosition(m_iNextPoint), TTRUE) : m_vFromEnd;
	m_vP0 = m_vFromEnd;
	m_vP1 = m_vToEnd;
	m_vT0 = PropPlatformPathScaled(m_vToEnd - vBeyond, 0.5f);
	m_vT1 = PropPlatformPathScaled(a_rvPreviousTo - m_vFromEnd, 0.5f);
}

// The node's wait time picks the stop: a negative one halts the platform, one above the epsilon
// stops it with the timer set, and one near 0 lets it ride through.
void APropPlatform::ArriveAtNode(TINT a_iNode)
{
	const AWaypointNode* pNode = GetNode(a_iNode);
	m_fWaitTimer = pNode != TNULL ? pNode->m_fWaitTime : 0.0f;
	if (m_fWaitTimer < 0.0f) {
		Halt();
	} else if (m_fWaitTimer > PROP_PLATFORM_PATH_EPSILON) {
		StopMoving();
	}
}

// A blocked platform keeps its parameter and base position and tries again on the next update; the
// vertical offsets are applied either way.
void APropPlatform::UpdateMotion(TFLOAT a_fDeltaTime)
{
	const TVector4 vBase = GetBasePosition();
	TVector4 vNew = vBase;
	TBOOL bBackward = IsPlatformFlagged(PLATFORMFLAG_Backward);
	TBOOL bMoved = TFALSE;
	TFLOAT fNewParam = m_fLinkParam;
	TBOOL bFlipped = TFALSE;
	if (m_pWaypointSet != TNULL && m_fSpeed > PROP_PLATFORM_PATH_EPSILON) {
		const TFLOAT fStep = m_fSpeed * a_fDeltaTime * m_fLinkSpeedScale;
		// The step is cut to what is left of the link, so the parameter does not pass 0 or 1: from
		// 0.95 a step of 0.1 becomes 0.05. The rest is dropped, not carried into the next link.
		fNewParam = bBackward ? m_fLinkParam - TMath::Min(fStep, m_fLinkParam) : m_fLinkParam + TMath::Min(fStep, 1.0f - m_fLinkParam);
		if (!IsBlockedOnLink(fNewParam)) {
			vNew = PositionOnLink(vBase, fNewParam, a_fDeltaTime, bFlipped);
			bMoved = TTRUE;
		}
	}

	AddVerticalOffsets(vNew, a_fDeltaTime);
	SetPosition(vNew);

	if (bMoved) {
		m_fLinkParam = fNewParam;
		const TBOOL bArrived = bBackward ? fNewParam <= 0.0f : fNewParam >= 1.0f;
		// ReachNode returns false after a restart. The platform has then been placed anew, and a
		// velocity or heading worked out from vBase and vNew would belong to the place it has
		// left.
		if (bArrived && !ReachNode(bBackward ? m_iCurPoint : m_iNextPoint)) return;
	}

	// bBackward still holds the direction of this frame's move, even if ReachNode has just turned
	// the platform round. Riding backward swaps the two points, so the platform backs up without
	// turning its front.
	if (bFlipped) bBackward = !bBackward;
	if (a_fDeltaTime > 0.0f) {
		const TVector4 vMove = bBackward ? vBase - vNew : vNew - vBase;
		m_vVelocity.Set(vMove.x / a_fDeltaTime, vMove.y / a_fDeltaTime, vMove.z / a_fDeltaTime, 1.0f);
	}
	if (m_pWaypointSet != TNULL) {
		if (bBackward) FaceAlong(vNew, vBase);
		else FaceAlong(vBase, vNew);
	}
}

TBOOL APropPlatform::IsBlockedOnLink(TFLOAT a_fNewParam)
{
	if (!KeepsDistanceOnLink() || m_oPlatformNode.m_Group == TNULL) return TFALSE;
	const TBOOL bBackward = IsPlatformFlagged(PLATFORMFLAG_Backward);
	LinkQuery oQuery;
	oQuery.m_iAskerID = GetID();
	oQuery.m_iHeading = bBackward ? m_iCurPoint : m_iNextPoint;
	oQuery.m_iLeaving = bBackward ? m_iNextPoint : m_iCurPoint;
	// The distance left to the node after the step, in units. With a longest link of 10, a new
	// parameter of 0.75 riding forward and a speed factor of 2, that is 2.5 / 2 = 1.25.
	oQuery.m_fDistance = DivideByLength(m_fLongestLinkLength * (bBackward ? a_fNewParam : 1.0f - a_fNewParam), m_fLinkSpeedScale);
	return APlatformManager::IsBlockedOnLink(m_oPlatformNode.m_Group, &APropPlatform::BlocksLink, &oQuery);
}

TBOOL APropPlatform::BlocksLink(ABaseEntity* a_pPlatform, void* a_pQuery)
{
	const LinkQuery& rQuery = *static_cast<const LinkQuery*>(a_pQuery);
	return static_cast<APropPlatform*>(a_pPlatform)->IsBlockingOnLink(rQuery.m_iAskerID, rQuery.m_iLeaving, rQuery.m_iHeading, rQuery.m_fDistance);
}

// Linear paths interpolate straight, high-detail or exact ones follow the curve, and the rest head
// straight for the link's end. fMaxMove is the distance the platform's speed allows in this frame;
// it caps a curve that would outrun it, except on exact paths.
TVector4 APropPlatform::PositionOnLink(const TVector4& a_rvBase, TFLOAT a_fParam, TFLOAT a_fDeltaTime, TBOOL& a_rbFlipped)
{
	const TBOOL bBackward = IsPlatformFlagged(PLATFORMFLAG_Backward);
	const TBOOL bExact = (m_uiExtraFlags & EXTRAFLAG_ExactPath) != 0;
	const TFLOAT fMaxMove = a_fDeltaTime * m_fSpeed * m_fLongestLinkLength;
	TVector4 vNew;
	if (IsPlatformFlagged(PLATFORMFLAG_Linear)) {
		vNew.Lerp4(m_vP0, m_vP1, a_fParam);
	} else if (IsHighDetail() || bExact) {
		TMath::HermiteInterpolate(vNew, m_vP0, m_vT0, m_vP1, m_vT1, a_fParam);
		vNew.w = m_vP0.w;
		const TVector4 vMove = vNew - a_rvBase;
		const TFLOAT fMove = vMove.Magnitude();
		if (!bExact && fMove > fMaxMove) vNew = a_rvBase + PropPlatformPathScaled(vMove, fMaxMove / fMove);
	} else {
		const TVector4& rvTarget = bBackward ? m_vP0 : m_vP1;
		const TVector4 vMove = rvTarget - a_rvBase;
		const TFLOAT fMove = vMove.Magnitude();
		vNew = fMove <= fMaxMove ? rvTarget : a_rvBase + PropPlatformPathScaled(vMove, fMaxMove / fMove);
	}
	// After a turn the platform may still be short of the end it leaves and first travel towards
	// it. While the move points that way the flip is reported, so that UpdateMotion does not
	// reverse the heading early; the first other move clears the flag.
	if (IsPlatformFlagged(PLATFORMFLAG_TurnAround) && !bExact) {
		const TVector4& rvLeft = bBackward ? m_vP1 : m_vP0;
		const TVector4 vMove = vNew - a_rvBase;
		if (vMove.DotProduct3(a_rvBase - rvLeft) < 0.0f) a_rbFlipped = TTRUE;
		else SetPlatformFlag(PLATFORMFLAG_TurnAround, TFALSE);
	}
	return vNew;
}

// Returns false when the platform was restarted. The branch comes from the platform's own flag,
// set by TakeJunction when this link was built, and not from the node's present junction flag.
TBOOL APropPlatform::ReachNode(TINT a_iNode)
{
	const TBOOL bBackward = IsPlatformFlagged(PLATFORMFLAG_Backward);
	ControlNavigationSets(a_iNode);
	const AWaypointNode* pNode = GetNode(a_iNode);
	if (pNode != TNULL && (pNode->m_uiFlags & NODEFLAG_SendToTargets) != 0) SendToTargets(TNULL);
	ControlTurret(a_iNode);

	TINT iFound = -1;
	ChooseNextNode(TUINT16(a_iNode), bBackward, IsPlatformFlagged(PLATFORMFLAG_Alternate), &iFound);
	if (iFound >= 0) {
		if (bBackward) {
			const TVector4 vPreviousTo = m_vToEnd;
			m_vToEnd = m_vFromEnd;
			m_iNextPoint = m_iCurPoint;
			m_iCurPoint = iFound;
			m_vFromEnd = SplinePoint(iFound, m_vToEnd, GetNodePosition(a_iNode), TFALSE);
			m_fLinkParam = 1.0f;
			BuildBackwardSegment(vPreviousTo, TTRUE);
		} else {
			const TVector4 vPreviousFrom = m_vFromEnd;
			m_vFromEnd = m_vToEnd;
			m_iCurPoint = m_iNextPoint;
			m_iNextPoint = iFound;
			m_vToEnd = SplinePoint(iFound, m_vFromEnd, GetNodePosition(a_iNode), TFALSE);
			m_fLinkParam = 0.0f;
			BuildForwardSegment(vPreviousFrom, TTRUE);
		}
		UpdateLinkSpeedScale();
		ArriveAtNode(a_iNode);
		return TTRUE;
	}
	return ReachEndOfPath(a_iNode);
}

// The flags are tried in order: reverse, continuous, reset, reset to root; with none set the
// platform halts. Reverse together with continuous shuttles back and forth, while reverse alone
// gives one trip out and back.
TBOOL APropPlatform::ReachEndOfPath(TINT a_iNode)
{
	const TBOOL bBackward = IsPlatformFlagged(PLATFORMFLAG_Backward);
	if (IsPlatformFlagged(PLATFORMFLAG_Reverse)) {
		if (!bBackward) {
			// The wait taken at a turn is the one of the last link's other end.
			ArriveAtNode(m_iCurPoint);
			m_fLinkParam = 1.0f;
			SetPlatformFlag(PLATFORMFLAG_Backward, TTRUE);
		} else if (IsPlatformFlagged(PLATFORMFLAG_Continuous)) {
			ArriveAtNode(m_iNextPoint);
			m_fLinkParam = 0.0f;
			SetPlatformFlag(PLATFORMFLAG_Backward, TFALSE);
		} else {
			// Back at the start of a one-way trip: wait there for a trigger to go again.
			SetPlatformFlag(PLATFORMFLAG_Backward, TFALSE);
			Halt();
		}
		if ((m_uiExtraFlags & EXTRAFLAG_ExactPath) == 0) m_uiPlatformFlags ^= PLATFORMFLAG_TurnAround;
		return TTRUE;
	}
	if (IsPlatformFlagged(PLATFORMFLAG_Continuous)) {
		const TVector4 vPreviousFrom = m_vFromEnd;
		m_vFromEnd = m_vToEnd;
		m_iCurPoint = m_iNextPoint;
		m_iNextPoint = m_pWaypointSet->GetStartNodeIndex();
		m_vToEnd = SplinePoint(m_iNextPoint, m_vFromEnd, GetNodePosition(a_iNode), TFALSE);
		m_fLinkParam = 0.0f;
		BuildForwardSegment(vPreviousFrom, TTRUE);
		UpdateLinkSpeedScale();
		ArriveAtNode(a_iNode);
		APlatformNeighbours::Get().PlayEvent3D(LOOP_SOUND_GROUP, LOOP_SOUND_ID, GetPosition());
		return TTRUE;
	}
	if (IsPlatformFlagged(PLATFORMFLAG_Reset)) {
		RestartAtStart();
		return TFALSE;
	}
	if (IsPlatformFlagged(PLATFORMFLAG_ResetToRoot)) {
		RestartAtRoot();
		return TFALSE;
	}
	Halt();
	return TTRUE;
}

TFLOAT APropPlatform::GetRemainingDistance() const
{
	const TBOOL bBackward = IsPlatformFlagged(PLATFORMFLAG_Backward);
	return DivideByLength(m_fLongestLinkLength * (bBackward ? m_fLinkParam : 1.0f - m_fLinkParam), m_fLinkSpeedScale);
}

// On the way to the same node this platform blocks if it is ahead by less than its bounding
// radius: with radius 2 and the asker 5 from the node, a platform 4 from it blocks (gap 1), one 2
// from it does not (gap 3).
TBOOL APropPlatform::IsBlockingOnLink(TINT a_iAskerID, TINT a_iLeaving, TINT a_iHeading, TFLOAT a_fDistance)
{
	if (GetID() == a_iAskerID) return TFALSE;
	const TBOOL bBackward = IsPlatformFlagged(PLATFORMFLAG_Backward);
	const TINT iHeading = bBackward ? m_iCurPoint : m_iNextPoint;
	const TINT iLeaving = bBackward ? m_iNextPoint : m_iCurPoint;
	const TFLOAT fRadius = GetBoundingRadius();
	if (iHeading == a_iHeading) {
		const TFLOAT fRemaining = GetRemainingDistance();
		if (a_fDistance < fRemaining) return TFALSE;
		// A platform coming in over another link counts only once it is within its radius of the
		// shared node.
		if (iLeaving != a_iLeaving && fRemaining > fRadius) return TFALSE;
		const TFLOAT fGap = a_fDistance - fRemaining;
		if (fGap >= fRadius) return TFALSE;
		// At equal distances the lower ID blocks the higher one. Without this rule two platforms
		// side by side would hold each other up for good.
		return fGap != 0.0f || GetID() <= a_iAskerID;
	}
	if (iLeaving == a_iHeading) {
		// This platform has left the node the asker is heading to, so the spacing is the sum of
		// both distances to it: 0.5 travelled and 1 to go make 1.5, which blocks at a radius of 2.
		const TFLOAT fTravelled = DivideByLength(m_fLongestLinkLength * (bBackward ? 1.0f - m_fLinkParam : m_fLinkParam), m_fLinkSpeedScale);
		return fRadius > fTravelled + a_fDistance;
	}
	return TFALSE;
}

void APropPlatform::FaceAlong(const TVector4& a_rvFrom, const TVector4& a_rvTo)
{
	if (IsPlatformFlagged(PLATFORMFLAG_LockAllAxis)) return;
	TVector4 vDirection = a_rvTo - a_rvFrom;
	vDirection.w = 0.0f;
	// Tested before Normalise, as a vector of no length has no direction; the old heading stays.
	if (vDirection.MagnitudeSq() <= PROP_PLATFORM_PATH_EPSILON) return;
	if (IsPlatformFlagged(PLATFORMFLAG_RotateYOnly)) {
		vDirection.y = 0.0f;
		// A vertical move gives no heading.
		if (vDirection.MagnitudeSq() <= PROP_PLATFORM_PATH_EPSILON) return;
	}
	vDirection.Normalise();
	TMatrix44 oTransform = GetTransform();
	oTransform.LookAtDirection(vDirection, TVector4(0.0f, -1.0f, 0.0f, 0.0f));
	SetTransform(oTransform);
}
