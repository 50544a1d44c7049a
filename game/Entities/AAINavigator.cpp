/*
 * Moves its owner along a path, one waypoint at a time. TryLocalPath and TryNetworkPath fill one
 * of two path slots; the current slot is followed, while the other can be filled ahead and taken
 * over by SwitchToAuxPath. SetCurrentWaypoint turns a waypoint into m_CurrentGoal, and OnUpdate
 * hands that goal to the motor, advances when it is reached, detours around entities and fails
 * when blocked or stuck. OnReset must run before any of this, as it fetches the path finder and
 * the motor.
 */
#include "game/Entities/AAINavigator.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIPathFinder.h"
#include "game/Entities/AAISteer.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APathfindingComponent.h"

using Varen::TVector4;

// Shared by all navigators; SetCurrentWaypoint counts it up and takes no more shortcuts once it
// reaches MAX_SHORTENINGS_PER_FRAME.
TINT AAINavigator::ms_iShortenings = 0;
// Seconds of push velocity PrepareGoal allows for; the first constructor sets 1/30 unless a value
// is already there.
TFLOAT AAINavigator::ms_fPredictionTime = 0.0f;

namespace {

// Layers the drop-to-ground ray tests, and hit surfaces it will not put a goal on.
constexpr TUINT32 DROP_RAY_LAYERS = 0xA3;
constexpr TUINT32 DROP_RAY_REFUSED_SURFACES = 0x10 | 0x2000;
constexpr TFLOAT DROP_RAY_LENGTH = 4.0f;
// Squared distances.
constexpr TFLOAT STILL_DISTANCE_SQ = 1e-4f;
constexpr TFLOAT FLY_REACH_SQ = 0.3f;
constexpr TFLOAT MIN_REACH_SQ = 0.01f;

TFLOAT SchedulerTime()
{
	Varen::TSystemManager* pSystem = Varen::TSystemManager::GetSingleton();
	return pSystem != TNULL && pSystem->GetScheduler() != TNULL ? pSystem->GetScheduler()->GetTotalTime() : 0.0f;
}

APathfindingComponent* GetPathfinding(ABaseEntity* a_pEntity)
{
	return a_pEntity->GetPathfindingComponent();
}

TBOOL HasAbility(ABaseEntity* a_pEntity, TUINT8 a_uiAbility)
{
	APathfindingComponent* pPathfinding = GetPathfinding(a_pEntity);
	return pPathfinding != TNULL && (pPathfinding->GetMoveAbilities() & a_uiAbility) != 0;
}

TBOOL IsGoalValid(const AIMoveGoal_t& a_rGoal)
{
	return a_rGoal.HasGoal();
}

} // namespace

AAINavigator::AAINavigator(ABaseEntity* a_pOwner)
    : AEntityComponent2(a_pOwner), m_eState(STATE_Idle), m_pCurrentWaypoint(TNULL), m_pCurrentLink(TNULL),
      m_eGoalResult(GOALRESULT_None), m_pPathFinder(TNULL), m_pMotor(TNULL), m_fDetourEndTime(0.0f), m_uiNavFlags(0),
      m_vLastPosition(0.0f, 0.0f, 0.0f, 1.0f), m_fStuckTime(0.0f), m_apPaths{new AAIPath(a_pOwner), new AAIPath(a_pOwner)},
      m_iCurrentPath(0), m_abPathInvalid{1, 1}
{
	if (ms_fPredictionTime < 1.1920929e-7f) ms_fPredictionTime = 1.0f / 30.0f;
}

AAINavigator::~AAINavigator()
{
	// A request still queued, running or unread must not reach a deleted navigator.
	if (ABuildPathJobQueue* pQueue = ABuildPathJobQueue::GetInstance()) pQueue->CancelJobsOf(this);
	delete m_apPaths[0];
	delete m_apPaths[1];
}

void AAINavigator::OnReset()
{
	APathfindingComponent* pPathfinding = GetPathfinding(GetOwner());
	m_pPathFinder = pPathfinding != TNULL ? pPathfinding->GetPathFinder() : TNULL;
	m_pMotor = pPathfinding != TNULL ? pPathfinding->GetMotor() : TNULL;
	m_apPaths[0]->OnReset();
	m_apPaths[1]->OnReset();
	// Comes after the motor is fetched, because Stop uses it.
	Stop(TTRUE);
}

// Returns to STATE_Idle and gives up the current path only: the other slot's validity is left
// alone, which SwitchToAuxPath relies on.
void AAINavigator::Stop(TBOOL a_bStopMotor)
{
	m_CurrentGoal.Reset();
	m_uiNavFlags &= ~NAVFLAG_Detour;
	SetState(STATE_Idle);
	m_pCurrentWaypoint = TNULL;
	m_pCurrentLink = TNULL;
	m_eGoalResult = GOALRESULT_None;
	m_fDetourEndTime = 0.0f;
	m_fStuckTime = 0.0f;
	m_abPathInvalid[m_iCurrentPath] = 1;
	if (a_bStopMotor && m_pMotor != TNULL) m_pMotor->Stop();
}

ABuildPathJob* AAINavigator::RequestPath(const TVector4& a_rvFrom, const TVector4& a_rvTo, TFLOAT a_fRadius,
                                         TINT a_iOption, const TVector4* a_pFacing, TBOOL a_bDropToGround,
                                         TBOOL a_bAuxPath)
{
	ABuildPathJobQueue* pQueue = ABuildPathJobQueue::GetInstance();
	TASSERT_MSG(pQueue != TNULL, "path requests need the entity system running");
	if (pQueue == TNULL) return TNULL;
	return pQueue->AddJob(this, a_rvFrom, a_rvTo, a_fRadius, static_cast<TUINT8>(a_iOption), a_pFacing, a_bDropToGround,
	                      a_bAuxPath);
}

// Checks that the owner is on the ground and sets the pair's target, moved to the floor on
// request. a_rPair.m_vStart must already be filled, as the ray is shifted along the direction from
// start to goal. Without a motor or ground the pair is left untouched; when the ray fails, the raw
// goal stays in it.
TBOOL AAINavigator::PrepareGoal(Endpoints& a_rPair, const TVector4& a_rvGoal, TBOOL a_bDropToGround)
{
	if (m_pMotor == TNULL || !m_pMotor->IsOnGround(0.03f)) return TFALSE;
	a_rPair.m_vTarget = a_rvGoal;
	if (!a_bDropToGround) return TTRUE;

	TVector4 vLead = m_pMotor->GetPushVelocity();
	vLead.Multiply(ms_fPredictionTime);
	vLead.y = 0.0f;
	TVector4 vAhead = a_rPair.m_vTarget - a_rPair.m_vStart;
	vAhead.y = 0.0f;
	// A start straight above or below the goal has no horizontal direction to normalise; the ray
	// then gets no forward shift.
	if (vAhead.MagnitudeSqXZ() > 0.0f) vAhead.NormaliseXZ();
	vAhead.Multiply(GetOwner()->GetBoundingExtents().x);
	// The world is y-down, so y - 1 starts the ray one unit above the goal; its length of 4
	// reaches 3 units below.
	const TVector4 vFrom(a_rvGoal.x - vLead.x + vAhead.x, a_rvGoal.y - 1.0f, a_rvGoal.z - vLead.z + vAhead.z, 1.0f);

	TFLOAT fDistance = DROP_RAY_LENGTH;
	TUINT32 uiSurface = 0;
	ACollisionObject* pHit = ACollisionManager2::RaySurfaceTest(vFrom, TVector4(0, 1, 0, 0), fDistance,
	                                                            GetOwner()->GetCollisionObject(), TNULL, DROP_RAY_LAYERS,
	                                                            &uiSurface);
	if (pHit == TNULL || (uiSurface & DROP_RAY_REFUSED_SURFACES) != 0) return TFALSE;
	// fDistance now holds the distance to the hit. A goal at y 2 casts from y 1, and a hit after
	// 1.5 puts the target at 2.5. x and z stay those of the goal, not of the shifted ray.
	a_rPair.m_vTarget = TVector4(a_rvGoal.x, a_rvGoal.y - 1.0f + fDistance, a_rvGoal.z, a_rvGoal.w);
	return TTRUE;
}

// Answers true both for a path found and for a goal already reached. A normal request drops the
// current movement first, without halting the motor; an auxiliary one writes to the other slot and
// leaves the movement alone.
TBOOL AAINavigator::TryLocalPath(Endpoints& a_rPair, TFLOAT a_fRadius, const TVector4* a_pFacing, TBOOL a_bAuxPath)
{
	if (!a_bAuxPath) Stop(TFALSE);
	const TINT iPath = a_bAuxPath ? 1 - m_iCurrentPath : m_iCurrentPath;
	m_abPathInvalid[iPath] = 1;
	if (TVector4::DistanceSq(a_rPair.m_vStart, a_rPair.m_vTarget) > LOCAL_PATH_RANGE_SQ) return TFALSE;
	if (m_pPathFinder == TNULL) return TFALSE;

	const TINT iResult = m_pPathFinder->PathFindLocal(a_rPair.m_vStart, a_rPair.m_vTarget, m_apPaths[iPath], a_fRadius);
	if (iResult == AAIPathFinder::RESULT_Found) {
		m_abPathInvalid[iPath] = 0;
		if (!a_bAuxPath) {
			TASSERT(TFALSE == CurrentPath()->m_Path.IsEmpty());
			if (CurrentPath()->m_Path.IsEmpty()) return TFALSE;
			SetCurrentWaypoint(CurrentPath()->m_Path.Front(), CurrentPath(), a_pFacing);
			SetState(STATE_Moving);
			TASSERT(IsGoalValid(m_CurrentGoal));
		}
		return TTRUE;
	}
	// No path is needed here, so the slot stays invalid; a normal request goes straight to
	// STATE_Finished.
	if (iResult == AAIPathFinder::RESULT_AtGoal) {
		if (!a_bAuxPath) {
			if (m_pMotor != TNULL) m_pMotor->Stop();
			SetState(STATE_Finished);
			m_eGoalResult = GOALRESULT_Reached;
			if (a_pFacing != TNULL) FaceDirection(*a_pFacing);
		}
		return TTRUE;
	}
	return TFALSE;
}

// Has no range limit and, unlike TryLocalPath, does not call Stop first; any result other than
// RESULT_Found answers false.
TBOOL AAINavigator::TryNetworkPath(Endpoints& a_rPair, TFLOAT a_fRadius, const TVector4*, TBOOL a_bAuxPath)
{
	const TINT iPath = a_bAuxPath ? 1 - m_iCurrentPath : m_iCurrentPath;
	m_abPathInvalid[iPath] = 1;
	if (!HasAbility(GetOwner(), MOVEABILITY_UseNetwork) || m_pPathFinder == TNULL) return TFALSE;
	if (m_pPathFinder->PathFind(a_rPair.m_vStart, a_rPair.m_vTarget, m_apPaths[iPath], a_fRadius) !=
	    AAIPathFinder::RESULT_Found)
		return TFALSE;
	// A found path that holds nothing cannot be followed.
	if (m_apPaths[iPath]->m_Path.IsEmpty()) return TFALSE;
	m_abPathInvalid[iPath] = 0;
	if (a_bAuxPath) return TTRUE;
	SetCurrentWaypoint(CurrentPath()->m_Path.Front(), CurrentPath(), TNULL);
	SetState(STATE_Moving);
	TASSERT(IsGoalValid(m_CurrentGoal));
	return TTRUE;
}

// Usability is tested before Stop, and Stop runs either way: on false the owner is left halted in
// STATE_Idle.
TBOOL AAINavigator::SwitchToAuxPath()
{
	const TBOOL bUsable = HasValidAuxPath() && !AuxPath()->m_Path.IsEmpty();
	TASSERT_SITE(bUsable, "HasValidAuxPath()", "TASSERT");
	Stop(TTRUE);
	// An empty list's first element is its root: following it would read garbage.
	if (!bUsable) return TFALSE;
	m_iCurrentPath = 1 - m_iCurrentPath;
	m_abPathInvalid[1 - m_iCurrentPath] = 1;
	SetCurrentWaypoint(CurrentPath()->m_Path.Front(), CurrentPath(), TNULL);
	SetState(STATE_Moving);
	TASSERT(IsGoalValid(m_CurrentGoal));
	return TTRUE;
}

// Answers true while moving, when the facing is ignored, and false otherwise. The facing must be a
// unit vector with y 0.
TBOOL AAINavigator::FaceDirection(const TVector4& a_rvFacing)
{
	if (m_eState == STATE_Moving) return TTRUE;
	TASSERT(a_rvFacing.IsNormalised());
	TASSERT(a_rvFacing.y == 0);
	if (m_pMotor != TNULL) m_pMotor->SetFacing(a_rvFacing);
	return TFALSE;
}

TBOOL AAINavigator::GetPathEnd(TVector4* a_pOut) const
{
	if (m_eState == STATE_Idle || CurrentPath()->m_Path.IsEmpty()) return TFALSE;
	*a_pOut = CurrentPath()->m_Path.Back()->m_vPosition;
	return TTRUE;
}

void AAINavigator::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_eState != STATE_Moving || m_pMotor == TNULL) {
		// Kept current while not moving, so that the first moving update measures stillness from
		// here.
		m_vLastPosition = GetOwner()->GetPosition();
		return;
	}
	TASSERT(!(m_CurrentGoal.GetGoal() == AIMoveGoal_t::scm_vInvalidGoal));

	// A goal on a carrier rides along with it.
	if (m_pMotor->GetGroundState() == AGndMotorComponent::GROUND_Entity && m_CurrentGoal.m_iMoveKind == 0) {
		TVector4 vCarried = m_pMotor->GetPushVelocity();
		vCarried.Multiply(a_fDeltaTime);
		m_CurrentGoal.m_vGoal += vCarried;
	}

	CheckWaypointReached();
	// Reaching the last waypoint finishes the path, and the motor must not be given a target
	// again.
	if (m_eState != STATE_Moving) return;

	const TINT iResult = m_pMotor->SetMoveTarget(m_CurrentGoal, a_fDeltaTime, m_CurrentGoal.m_iMoveKind);

	m_fStuckTime += a_fDeltaTime;
	// One update that covers more than 0.01 units clears the timer; at 30 updates a second,
	// anything slower than 0.3 units a second counts as still.
	if (TVector4::DistanceSq(GetOwner()->GetPosition(), m_vLastPosition) > STILL_DISTANCE_SQ) m_fStuckTime = 0.0f;
	if (m_fStuckTime >= STUCK_TIMEOUT) {
		m_eGoalResult = GOALRESULT_Failed;
		SetState(STATE_Finished);
		m_pMotor->Stop();
		m_fStuckTime = 0.0f;
		m_abPathInvalid[m_iCurrentPath] = 1;
		return;
	}

	TBOOL bFailed;
	switch (iResult) {
	case AGndMotorComponent::MOVERESULT_Moved: bFailed = TFALSE; break;
	case AGndMotorComponent::MOVERESULT_BlockedByEntity:
		// A blocked jump (kind 1) fails at once; other kinds fail only when Detour answers false.
		bFailed = m_CurrentGoal.m_iMoveKind == 1 || !Detour(a_fDeltaTime);
		break;
	case AGndMotorComponent::MOVERESULT_Blocked:
	case 1: bFailed = TTRUE; break;
	default:
		TASSERT_MSG(TFALSE, "Unhandled move result");
		bFailed = TTRUE;
		break;
	}
	if (bFailed) Fail();
	m_vLastPosition = GetOwner()->GetPosition();
}

// The value is cast across, so STATE and NAVSTATE must keep the same numbering.
void AAINavigator::SetState(STATE a_eState)
{
	m_eState = a_eState;
	// The motor reads the state from the pathfinding component.
	if (APathfindingComponent* pPathfinding = GetPathfinding(GetOwner()))
		pPathfinding->SetNavigatorState(static_cast<APathfindingComponent::NAVSTATE>(a_eState));
}

// Also marks the link being followed as stale. m_pMotor is used unchecked because OnUpdate has
// already tested it before calling.
void AAINavigator::Fail()
{
	if (m_pCurrentLink != TNULL) m_pCurrentLink->SetStale(STALE_LINK_TIME);
	m_eGoalResult = GOALRESULT_Failed;
	SetState(STATE_Finished);
	m_pMotor->Stop();
	m_abPathInvalid[m_iCurrentPath] = 1;
}

void AAINavigator::CheckWaypointReached()
{
	const TVector4& p = GetOwner()->GetPosition();
	const TVector4& g = m_CurrentGoal.m_vGoal;
	// Compared with squared distances below: a value of 0.25 is met at 0.5 units.
	const TFLOAT r = m_CurrentGoal.m_fRadius;
	TBOOL bReached;
	switch (m_CurrentGoal.m_iMoveKind) {
	// Ground moves ignore height, so a goal at the same x and z counts as reached from any y.
	case 0: bReached = (g.x - p.x) * (g.x - p.x) + (g.z - p.z) * (g.z - p.z) <= r; break;
	case 2: {
		const TFLOAT fDistanceSq = TVector4::DistanceSq(g, p);
		bReached = fDistanceSq <= r || fDistanceSq <= FLY_REACH_SQ;
		break;
	}
	case 1:
	case 3: bReached = TVector4::DistanceSq(g, p) <= (r > MIN_REACH_SQ ? r : MIN_REACH_SQ); break;
	default: bReached = TFALSE; break;
	}
	if (bReached) AdvanceWaypoint();
}

void AAINavigator::AdvanceWaypoint()
{
	AAIPath* pPath = CurrentPath();
	TASSERT(CurrentPath()->m_Path.IsInList(m_pCurrentWaypoint));
	// The last waypoint ends the path here, so Next is never asked for a waypoint beyond the end
	// of the list.
	if (m_pCurrentWaypoint == TNULL || pPath->m_Path.Back() == m_pCurrentWaypoint) {
		m_eGoalResult = GOALRESULT_Reached;
		SetState(STATE_Finished);
		m_pMotor->Stop();
		m_uiNavFlags &= ~NAVFLAG_Detour;
		m_pCurrentWaypoint = TNULL;
		m_pCurrentLink = TNULL;
		m_abPathInvalid[m_iCurrentPath] = 1;
		return;
	}
	SetCurrentWaypoint(static_cast<AAIWaypoint*>(m_pCurrentWaypoint->Next()), pPath, TNULL);
	if (IsDetouring() && m_pCurrentWaypoint != TNULL && !m_pCurrentWaypoint->IsFlagged(WAYPOINT_Detour))
		m_uiNavFlags &= ~NAVFLAG_Detour;
}

// Makes a waypoint the current goal and picks its move kind. A shortcut may replace the waypoint
// passed in, so callers must read m_pCurrentWaypoint afterwards. Null resets the goal.
void AAINavigator::SetCurrentWaypoint(AAIWaypoint* a_pWaypoint, AAIPath* a_pPath, const TVector4* a_pFacing)
{
	m_pCurrentLink = TNULL;
	m_pCurrentWaypoint = a_pWaypoint;
	if (a_pWaypoint == TNULL) {
		m_CurrentGoal.Reset();
		return;
	}
	TASSERT(a_pPath->m_Path.IsInList(m_pCurrentWaypoint));

	if (ms_iShortenings < MAX_SHORTENINGS_PER_FRAME && g_oAIOptimisePath.GetBool() &&
	    GetOwner()->IsFlagged(ABaseEntity::FLAG_HighLOD) && !m_pCurrentWaypoint->IsFlagged(WAYPOINT_Curve)) {
		AAIWaypoint* pNext = a_pPath->m_Path.Back() == m_pCurrentWaypoint
		                         ? TNULL
		                         : static_cast<AAIWaypoint*>(m_pCurrentWaypoint->Next());
		AAILink* pLink = pNext != TNULL && m_pCurrentWaypoint->m_pNode != TNULL && pNext->m_pNode != TNULL
		                     ? m_pCurrentWaypoint->m_pNode->FindLinkWith(pNext->m_pNode)
		                     : TNULL;
		// A jump between network nodes must start where the link starts.
		if (pLink == TNULL || pLink->GetMoveType() != AAILink::MOVETYPE_Jump) {
			ms_iShortenings++;
			m_pCurrentWaypoint = a_pPath->AdvanceWithShortcut(m_pCurrentWaypoint);
		}
	}

	AAIWaypoint* pWaypoint = m_pCurrentWaypoint;
	m_CurrentGoal.m_vGoal = pWaypoint->m_vPosition;
	m_CurrentGoal.m_iUnset = 0;

	// Looked up after any shortcut, so that the link belongs to the waypoint actually headed for.
	AAIWaypoint* pPrevious = a_pPath->m_Path.Front() == pWaypoint ? TNULL : static_cast<AAIWaypoint*>(pWaypoint->Prev());
	AAILink* pLink = pWaypoint->m_pNode != TNULL && pPrevious != TNULL && pPrevious->m_pNode != TNULL
	                     ? pPrevious->m_pNode->FindLinkWith(pWaypoint->m_pNode)
	                     : TNULL;
	TINT iKind;
	if (pLink != TNULL) {
		// The link's move type is used directly as the kind, so both numberings must agree; it
		// takes precedence over the waypoint's flags.
		iKind = pLink->GetMoveType();
		m_pCurrentLink = pLink;
	} else if (pWaypoint->IsFlagged(WAYPOINT_Jump)) {
		iKind = 1;
	} else if (pWaypoint->IsFlagged(WAYPOINT_Fly)) {
		iKind = 2;
	} else if (pWaypoint->IsFlagged(WAYPOINT_OtherMove)) {
		iKind = 3;
	} else {
		iKind = 0;
	}
	// An owner that cannot walk gets a flying move in place of a ground move.
	if (iKind == 0 && !HasAbility(GetOwner(), MOVEABILITY_Walk)) {
		TASSERT(GetPathfinding(GetOwner())->AbleToFly());
		iKind = 2;
	}
	m_CurrentGoal.m_iMoveKind = iKind;
	m_CurrentGoal.m_fRadius = pWaypoint->m_fRadius;
	if (a_pFacing != TNULL) m_CurrentGoal.m_vFacing = *a_pFacing;
}

// Runs when an entity blocks the way. The first call opens the detour and later calls continue it;
// on false, OnUpdate fails the path.
TBOOL AAINavigator::Detour(TFLOAT a_fDeltaTime)
{
	APathfindingComponent* pPathfinding = GetPathfinding(GetOwner());
	AAISteer* pSteer = pPathfinding != TNULL ? pPathfinding->GetSteer() : TNULL;
	const TFLOAT fNow = SchedulerTime();
	if (IsDetouring()) {
		// The deadline is set once when the detour opens, and further blocks during it do not
		// extend it.
		if (fNow > m_fDetourEndTime) {
			m_fDetourEndTime = 0.0f;
			m_uiNavFlags &= ~NAVFLAG_Detour;
			return TFALSE;
		}
	} else {
		m_uiNavFlags |= NAVFLAG_Detour;
		m_fDetourEndTime = fNow + DETOUR_TIMEOUT;
		// SetCurrentWaypoint below overwrites m_CurrentGoal with the detour point, so steering
		// needs this copy to keep aiming at the original goal.
		m_SavedGoal = m_CurrentGoal;
		if (pSteer != TNULL) pSteer->OnReset();
	}
	// With "ai_show_steering" on, the steering's debug display would run here: it draws nothing.
	AAIWaypoint* pWaypoint = pSteer != TNULL ? pSteer->Steer(a_fDeltaTime, m_SavedGoal) : TNULL;
	if (pWaypoint == TNULL) return TFALSE;

	AAIPath* pPath = CurrentPath();
	TASSERT(pPath->m_Path.IsInList(m_pCurrentWaypoint));
	// The new point goes before the waypoint being headed for, so the path resumes there
	// afterwards. Blocked again on the way, a second point goes before the first: D2, D1, then the
	// original waypoint.
	if (m_pCurrentWaypoint != TNULL && pPath->m_Path.IsInList(m_pCurrentWaypoint))
		pWaypoint->InsertBefore(m_pCurrentWaypoint);
	else
		pPath->Append(pWaypoint);
	SetCurrentWaypoint(pWaypoint, pPath, TNULL);
	return TTRUE;
}
