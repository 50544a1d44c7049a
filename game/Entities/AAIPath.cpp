/*
 * Shortens and rounds a character's waypoint path. AdvanceWithShortcut and ShortcutFromOwner start
 * FindShortcut, which samples points along the path, and ReplaceRange then swaps the waypoints up
 * to the chosen point for a single one. Walk tests go through TestWalk to the owner's move probe.
 * Removed waypoints are released to the pool, so callers must go on with the waypoint handed back
 * and not with pointers into the replaced range.
 */
#include "game/Entities/AAIPath.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APathfindingComponent.h"

using Varen::TVector4;

namespace {

// The walk test's flag that lets it see through characters.
constexpr TINT PROBE_THROUGH_CHARACTERS = 0x02;
// Corners at most this sharp (radians) are dropped rather than rounded.
constexpr TFLOAT CURVE_MIN_ANGLE = 0.5235988f;
constexpr TINT CURVE_POINTS = 4;
// Four points at this step sample the curve at 1/6, 2/6, 3/6 and 4/6, so neither of its ends
// becomes a waypoint.
constexpr TFLOAT CURVE_STEP = 0.16666667f;
constexpr TFLOAT SHORTCUT_RADIUS = 0.01f;

// False also when a waypoint has no node or no link joins the two, so such a pair counts as
// ordinary walking.
TBOOL IsJoinedByMoveOtherThan(const AAIWaypoint* a_pA, const AAIWaypoint* a_pB, TUINT8 a_uiMoveType)
{
	if (a_pA->m_pNode == TNULL || a_pB->m_pNode == TNULL) return TFALSE;
	const AAILink* pLink = a_pA->m_pNode->FindLinkWith(a_pB->m_pNode);
	return pLink != TNULL && pLink->GetMoveType() != a_uiMoveType;
}

TBOOL IsJoinedByJump(const AAIWaypoint* a_pA, const AAIWaypoint* a_pB)
{
	if (a_pA->m_pNode == TNULL || a_pB->m_pNode == TNULL) return TFALSE;
	const AAILink* pLink = a_pA->m_pNode->FindLinkWith(a_pB->m_pNode);
	return pLink != TNULL && pLink->GetMoveType() == AAILink::MOVETYPE_Jump;
}

} // namespace

// On a long straight segment eight steps of 4 look 32 ahead, so the step limit can end a search
// before the look-ahead of 40 does.
const AAIPath::ShortcutParams AAIPath::ms_ShortcutParams = {12.0f, 40.0f, 4.0f, 8};

void AAIPath::Clear()
{
	while (!m_Path.IsEmpty()) AAIWaypoint::Release(m_Path.PopBack());
}

void AAIPath::RemoveRange(AAIWaypoint* a_pFirst, AAIWaypoint* a_pLast)
{
	// Stops at the end of the path should a_pLast not follow a_pFirst.
	AAIWaypoint* pWaypoint = a_pFirst;
	while (pWaypoint != TNULL) {
		// The successor is read first, since the waypoint is unlinked and released right after.
		AAIWaypoint* pNext = pWaypoint == a_pLast ? TNULL : Next(pWaypoint);
		pWaypoint->Remove();
		AAIWaypoint::Release(pWaypoint);
		pWaypoint = pNext;
	}
}

AAIWaypoint* AAIPath::ReplaceRange(AAIWaypoint* a_pFirst, AAIWaypoint* a_pLast, const TVector4& a_rvPoint)
{
	// Keeping a_pLast preserves its node, flags and radius, which a new waypoint would not carry.
	if (a_rvPoint.IsEqual(a_pLast->m_vPosition)) {
		if (a_pFirst != a_pLast) RemoveRange(a_pFirst, static_cast<AAIWaypoint*>(a_pLast->Prev()));
		return a_pLast;
	}
	AAIWaypoint* pWaypoint = AAIWaypoint::Allocate();
	pWaypoint->m_fRadius = SHORTCUT_RADIUS;
	pWaypoint->m_pNode = TNULL;
	pWaypoint->m_vPosition = a_rvPoint;
	// a_pLast anchors the new waypoint, so the range can go only after the insertion.
	pWaypoint->InsertAfter(a_pLast);
	RemoveRange(a_pFirst, a_pLast);
	return pWaypoint;
}

TBOOL AAIPath::CanWalkTo(const TVector4& a_rvPoint)
{
	return GetOwner() != TNULL && TestWalk(GetOwner()->GetPosition(), a_rvPoint, PROBE_THROUGH_CHARACTERS);
}

AAIWaypoint* AAIPath::AdvanceWithShortcut(AAIWaypoint* a_pCurrent)
{
	if (IsLast(a_pCurrent)) return a_pCurrent;
	TASSERT(m_Path.IsInList(a_pCurrent));
	if (!m_Path.IsInList(a_pCurrent)) return a_pCurrent;

	const ShortcutParams& rParams = ms_ShortcutParams;
	const TFLOAT fBudget = rParams.fLookAhead - TVector4::Distance(GetOwner()->GetPosition(), a_pCurrent->m_vPosition);
	if (fBudget >= 0.1f) {
		AAIWaypoint* pShortcutWaypoint = TNULL;
		if (FindShortcut(rParams, a_pCurrent, a_pCurrent->m_vPosition, TFALSE, fBudget, 0, a_pCurrent, pShortcutWaypoint)) {
			TASSERT(TNULL != pShortcutWaypoint);
			return pShortcutWaypoint;
		}
	}

	AAIWaypoint* pNext = Next(a_pCurrent);
	// Without a shortcut the current waypoint is still skipped when the next one can be walked to
	// directly. A curve waypoint stays, so a rounded corner is not cut here.
	if (!a_pCurrent->IsFlagged(WAYPOINT_Curve) && CanWalkTo(pNext->m_vPosition))
		return ReplaceRange(a_pCurrent, pNext, pNext->m_vPosition);
	return a_pCurrent;
}

TBOOL AAIPath::ShortcutFromOwner(const ShortcutParams& a_rParams, AAIWaypoint* a_pWaypoint, AAIWaypoint*& a_rpNewWaypoint)
{
	const TFLOAT fBudget = a_rParams.fLookAhead - TVector4::Distance(GetOwner()->GetPosition(), a_pWaypoint->m_vPosition);
	if (fBudget < 0.1f) return TFALSE;
	return FindShortcut(a_rParams, a_pWaypoint, a_pWaypoint->m_vPosition, TFALSE, fBudget, 0, a_pWaypoint, a_rpNewWaypoint);
}

// Tries the farthest sample first and falls back towards the start: the first level that finds
// its point near enough and walkable cuts the path there.
TBOOL AAIPath::FindShortcut(const ShortcutParams& a_rParams, AAIWaypoint* a_pWaypoint, const TVector4& a_rvPoint,
                            TBOOL a_bCutAllowed, TFLOAT a_fBudget, TINT a_iSteps, AAIWaypoint* a_pStart,
                            AAIWaypoint*& a_rpNewWaypoint)
{
	AAIWaypoint* pNext = Next(a_pWaypoint);
	if (a_fBudget > 0.0f && a_iSteps < a_rParams.iMaxSteps && pNext != TNULL) {
		a_iSteps++;
		// No sample is taken across a jump. This level gives up its own point too, and the caller
		// falls back to the one before.
		if (IsJoinedByJump(a_pWaypoint, pNext)) return TFALSE;
		if (a_pWaypoint->IsFlagged(WAYPOINT_Jump) || pNext->IsFlagged(WAYPOINT_Jump)) return TFALSE;

		AAIWaypoint* pOn = a_pWaypoint;
		TVector4 vPoint;
		const TFLOAT fDistance = TVector4::Distance(a_rvPoint, pNext->m_vPosition);
		// The slack of a tenth avoids a tiny last step. With a step of 4, a segment of 10 is
		// sampled at 4 and 8 and then at the waypoint, while one of 4.3 goes to the waypoint at
		// once.
		if (fDistance >= 1.1f * a_rParams.fStep) {
			TVector4 vDirection = pNext->m_vPosition - a_pWaypoint->m_vPosition;
			vDirection.Normalise();
			vPoint = a_rvPoint;
			vPoint.x += vDirection.x * a_rParams.fStep;
			vPoint.y += vDirection.y * a_rParams.fStep;
			vPoint.z += vDirection.z * a_rParams.fStep;
			a_fBudget -= a_rParams.fStep;
		}
		else {
			vPoint = pNext->m_vPosition;
			a_fBudget -= fDistance;
			pOn = pNext;
			if (IsLast(pNext)) {
				if (a_bCutAllowed && !pNext->IsFlagged(WAYPOINT_Curve) && CanWalkTo(vPoint)) {
					TASSERT(TNULL == a_rpNewWaypoint);
					a_rpNewWaypoint = ReplaceRange(a_pStart, pNext, vPoint);
					return TTRUE;
				}
				return TFALSE;
			}
		}
		// Being too far away only forbids cutting at this point, not searching on, because the
		// path may bend back towards the owner.
		const TBOOL bCut = a_rParams.fNearDistance >= TVector4::Distance(GetOwner()->GetPosition(), vPoint);
		// Success goes straight up, since the waypoints held by the outer levels may already be
		// released.
		if (FindShortcut(a_rParams, pOn, vPoint, bCut, a_fBudget, a_iSteps, a_pStart, a_rpNewWaypoint)) return TTRUE;
	}

	// Reached when the limits stop the search or the deeper samples have failed. The outermost
	// call passes false for a_bCutAllowed, so the starting position is never chosen.
	if (a_bCutAllowed && !a_pWaypoint->IsFlagged(WAYPOINT_Curve) && CanWalkTo(a_rvPoint)) {
		TASSERT(TNULL == a_rpNewWaypoint);
		a_rpNewWaypoint = ReplaceRange(a_pStart, a_pWaypoint, a_rvPoint);
		return TTRUE;
	}
	return TFALSE;
}

void AAIPath::InsertCurve(AAIWaypoint* a_pWaypoint, TFLOAT a_fDistance)
{
	const TUINT8 uiNoCurve = WAYPOINT_Jump | WAYPOINT_Fly;
	AAIWaypoint* pNext = Next(a_pWaypoint);
	if (a_pWaypoint->IsFlagged(uiNoCurve) || pNext == TNULL || pNext->IsFlagged(uiNoCurve) ||
	    IsJoinedByMoveOtherThan(a_pWaypoint, pNext, AAILink::MOVETYPE_Walk))
		return;
	AAIWaypoint* pAfter = Next(pNext);
	if (pAfter == TNULL || pAfter->IsFlagged(uiNoCurve) || IsJoinedByMoveOtherThan(pNext, pAfter, AAILink::MOVETYPE_Walk))
		return;

	const TVector4 vCorner = pNext->m_vPosition;
	// The corner goes before the angle is known, so a gentle bend ends with the path running
	// straight from a_pWaypoint to pAfter.
	pNext->Remove();
	AAIWaypoint::Release(pNext);

	TVector4 vIn = vCorner - a_pWaypoint->m_vPosition;
	TVector4 vOut = pAfter->m_vPosition - vCorner;
	const TFLOAT fLength = vIn.Magnitude();
	vIn.Normalise();
	vOut.Normalise();
	// The signed turn in the x-z plane: 0 is straight on and a right angle is about 1.57 either
	// way, well above the limit of 0.52. Changes of slope do not count.
	const TFLOAT fAngle = std::atan2(vIn.z * vOut.x - vIn.x * vOut.z, vIn.x * vOut.x + vIn.z * vOut.z);
	if (std::fabs(fAngle) <= CURVE_MIN_ANGLE) return;

	TVector4 vFrom = a_pWaypoint->m_vPosition;
	// With a leg of 10 and a distance of 2 the curve starts 8 along the leg. A distance longer
	// than the leg would put the start behind a_pWaypoint.
	vFrom.x += vIn.x * (fLength - a_fDistance);
	vFrom.y += vIn.y * (fLength - a_fDistance);
	vFrom.z += vIn.z * (fLength - a_fDistance);
	TVector4 vTo = vCorner;
	vTo.x += vOut.x * a_fDistance;
	vTo.y += vOut.y * a_fDistance;
	vTo.z += vOut.z * a_fDistance;

	AAIWaypoint* pPrevious = a_pWaypoint;
	TFLOAT fT = CURVE_STEP;
	for (TINT i = 0; i < CURVE_POINTS; i++, fT += CURVE_STEP) {
		AAIWaypoint* pCurve = AAIWaypoint::Allocate();
		pCurve->m_fRadius = SHORTCUT_RADIUS;
		pCurve->m_pNode = TNULL;
		pCurve->m_uiFlags = WAYPOINT_Curve;
		Varen::TMath::HermiteInterpolate(pCurve->m_vPosition, vFrom, vIn, vTo, vOut, fT);
		pCurve->InsertAfter(pPrevious);
		pPrevious = pCurve;
	}
}

// Samples after a blocked one are still tried, so a walkable point beyond a gap wins. Each test
// starts at the node, not at A, and runs without the flag for seeing through characters.
TFLOAT AAIPath::GetFarthestWalkablePoint(TVector4& a_rvOut, const AAINode* a_pNode, const TVector4& a_rvA,
                                         const TVector4& a_rvB, TFLOAT a_fStep)
{
	a_rvOut = a_rvA;
	TFLOAT fFound = 0.0f;
	const TFLOAT fLength = TVector4::Distance(a_rvA, a_rvB);
	// A step of nothing, or a segment shorter than the step, samples the end alone.
	const TFLOAT fIncrement = fLength > 0.0f && a_fStep > 0.0f ? a_fStep / fLength : 1.0f;
	for (TINT i = 1;; i++) {
		const TFLOAT fT = fIncrement * TFLOAT(i);
		// The last sample is clamped to the end: length 10 and step 4 give 0.4, 0.8 and then 1 in
		// place of 1.2.
		const TFLOAT fSample = fT < 1.0f ? fT : 1.0f;
		TVector4 vSample;
		vSample.Lerp(a_rvA, a_rvB, fSample);
		if (TestWalk(a_pNode->GetPosition(), vSample, 0)) {
			a_rvOut = vSample;
			fFound = fSample;
		}
		if (fSample >= 1.0f) break;
	}
	return fFound;
}

AAIWaypoint* AAIPath::Next(const AAIWaypoint* a_pWaypoint) const
{
	if (IsLast(a_pWaypoint)) return TNULL;
	return static_cast<AAIWaypoint*>(a_pWaypoint->Next());
}

TBOOL AAIPath::TestWalk(const TVector4& a_rvFrom, const TVector4& a_rvTo, TINT a_iFlags)
{
	APathfindingComponent* pPathfinding = GetOwner() != TNULL ? GetOwner()->GetPathfindingComponent() : TNULL;
	AAIMoveProbe* pProbe = pPathfinding != TNULL ? pPathfinding->GetMoveProbe() : TNULL;
	// A missing owner, component or probe counts as blocked, so no shortcut is taken then.
	return pProbe != TNULL && pProbe->TestWalk(a_rvFrom, a_rvTo, a_iFlags) == PROBE_Clear;
}
