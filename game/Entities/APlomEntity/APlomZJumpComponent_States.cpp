// The Z-jump's states, its per-frame update, the target button and the choice of the lock.

#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

#include "engine/Core/TDebug.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

// Seconds between periodic gathering passes.
constexpr TFLOAT GATHER_INTERVAL = 0.3f;
// Seconds after a release in which a new press keeps the gathered records and cycles the lock.
constexpr TFLOAT REPRESS_TIME = 0.5f;
// An entry point is within reach below this distance (minus the hero's radius) ...
constexpr TFLOAT POINT_REACH = 2.0f;
// ... and is let go, or no longer excluded, beyond this one.
constexpr TFLOAT POINT_LEAVE = 3.0f;
// Bit 11 of a trigger prop's flag word: it shows a HUD message when the hero touches it.
constexpr TUINT32 TRIGGERFLAG_HUDMESSAGE = 0x800;

// An owner without a colour component counts as white, so the colour tests built on this fail for
// it instead of reading a null pointer.
TUINT PlomZJumpComponentStatesHeroColourRaw(const APlomEntity* a_pOwner)
{
	const APlomColourComponent* pColour = a_pOwner->GetColourComponent();
	return pColour != TNULL ? pColour->GetColour() : TUINT(APlomColourComponent::COLOUR_WHITE);
}

// 0 white, 1 .. 15 colours, 16 ink.
TINT PlomZJumpComponentStatesHeroColour(const APlomEntity* a_pOwner)
{
	return TINT(APlomColourComponent::GetLookupColour(PlomZJumpComponentStatesHeroColourRaw(a_pOwner)));
}

// Both bounds are exclusive, so white and ink do not count as a colour to paint with.
TBOOL PlomZJumpComponentStatesHasRealColour(const APlomEntity* a_pOwner)
{
	const TINT iColour = PlomZJumpComponentStatesHeroColour(a_pOwner);
	return iColour > TINT(APlomColourComponent::COLOUR_WHITE) && iColour < TINT(APlomColourComponent::COLOUR_BLACK);
}

APlomSoundComponent* PlomZJumpComponentStatesSoundOf(const APlomEntity* a_pOwner)
{
	return a_pOwner->GetSoundComponent();
}

TBOOL IsTargetingState(TINT a_eState)
{
	return a_eState == APlomZJumpComponent::STATE_TARGETING || a_eState == APlomZJumpComponent::STATE_TARGETLMARK;
}

} // namespace

// Measures from the edge of the hero's bounding sphere, not from its centre, so the result turns
// negative once the node lies inside the sphere. With the centre 2.5 away and a radius of 0.6 the
// result is 1.9, which is below POINT_REACH.
TFLOAT APlomZJumpComponent::DistanceToNode(const AZJumpData::Node* a_pNode) const
{
	const TVector4 vOffset = m_pOwner->GetBodyPosition() - AZJumpData::GetNodePosition(a_pNode);
	return vOffset.Magnitude() - m_pOwner->GetBoundingRadius();
}

// Candidates are records that still wait for ConfirmOne; they are not in a group yet and
// SelectLock cannot choose them.
TBOOL APlomZJumpComponent::HasPendingCandidate() const
{
	return !m_pCandidates->IsEmpty();
}

// The full pass, run when targeting begins. The periodic pass in ConfirmOne gathers entities and
// landmarks but not Z-jump nodes. Setting the timer here puts that periodic pass off for a whole
// interval.
void APlomZJumpComponent::GatherAll()
{
	PruneGroups();
	GatherZJumpNodeTargets();
	GatherEntityTargets();
	GatherLandmarkTargets();
	m_fGatherTimer = GATHER_INTERVAL;
}

// Stores the address of the record, not a copy, so the lock depends on that record staying in use.
// The lock display is hidden here and not shown again: the caller follows up with ShowLockHudAt,
// and sets the state from TargetingStateForLock where it is needed.
void APlomZJumpComponent::TakeLock(PriorityTarget& a_rTarget)
{
	if (APlomSoundComponent* pSound = PlomZJumpComponentStatesSoundOf(m_pOwner)) pSound->PlayZJumpLockSound();
	m_pCurrentPriorityLock = &a_rTarget;
	HideLockHud();
	HideArrow(a_rTarget);
}

TINT APlomZJumpComponent::TargetingStateForLock() const
{
	const TBOOL bLandmark =
	    m_pCurrentPriorityLock != TNULL && m_pCurrentPriorityLock->m_eType == PriorityTarget::TARGET_LMARK;
	return bLandmark ? STATE_TARGETLMARK : STATE_TARGETING;
}

// Returns the first point in index order that is within reach, which need not be the nearest.
// Nothing is found while the hero is grappled or has no flag set at all. The excluded point is
// passed over until Update clears it.
const AZJumpData::Point* APlomZJumpComponent::FindNearbyPoint() const
{
	const AZJumpData* pData = AZJumpData::GetSingleton();
	if (pData == TNULL || APlomNeighbours::Get().GetGrappleCount(m_pOwner) > 0 || m_pOwner->GetPlomFlags() == 0)
		return TNULL;
	for (TINT i = 0; i < pData->GetPointCount(); i++) {
		const AZJumpData::Point* pPoint = pData->GetPoint(i);
		if (pPoint == TNULL || pPoint == m_pExcludedPoint) continue;
		if (DistanceToNode(pPoint->m_pNode.Get()) < POINT_REACH) return pPoint;
	}
	return TNULL;
}

// Needs a non-null point. It sets the current node to the point's own node and the next node to
// that node's first link, but leaves the state to the caller. The result tells whether the set is
// instance-only, which decides the sounds to play.
TBOOL APlomZJumpComponent::TakePoint(const AZJumpData::Point* a_pPoint)
{
	m_pPoint = a_pPoint;
	// An exact comparison, not a bit test: a point with this flag and another one set gives false.
	m_bPointKind1 = a_pPoint->m_uiFlags == AZJumpData::POINTFLAG_KIND1;
	m_pCurrentNode = a_pPoint->m_pNode.Get();
	const AZJumpData::Set* pSet = a_pPoint->m_pSet.Get();
	TASSERT_MSG(pSet->m_iNodeCount > 1, "Every Z-Jump set must have at least 2 nodes!");
	m_pNextNode = m_pCurrentNode->m_apLinks[0].Get();
	return IsInstanceOnlySet(a_pPoint);
}

// From STATE_NONE a press takes an entry point within reach, or else starts targeting. During a
// chain it only turns STATE_ONNODE into STATE_AIMNODE, and only if there is a next node; in the
// other states nothing but the gather timer changes.
void APlomZJumpComponent::OnButtonPressed()
{
	if (AZJumpData::GetSingleton() == TNULL || m_pOwner->IsInPlomVision()) return;
	// Zero counts as due, both in SelectLock and in ConfirmOne.
	m_fGatherTimer = 0.0f;
	if (m_eState != STATE_NONE) {
		if (m_eState == STATE_ONNODE && m_pNextNode != TNULL) {
			if (APlomSoundComponent* pSound = PlomZJumpComponentStatesSoundOf(m_pOwner)) pSound->PlayZJumpAimSound();
			SetState(STATE_AIMNODE);
		}
		return;
	}
	const AZJumpData::Point* pPoint = FindNearbyPoint();
	if (pPoint == TNULL) {
		// A press soon after a release keeps the records, so that SelectLock cycles through them.
		if (m_fRepressTimer <= 0.0f) {
			// With the lock cleared, SelectLock starts at the first group instead of stepping on
			// from the old lock. The pointer is dropped before the records it may refer to are
			// freed.
			m_pCurrentPriorityLock = TNULL;
			FreeCandidates();
			FreeGroups();
		}
		// This has to come before SelectLock, but candidates left pending by it can be locked only
		// after ConfirmOne has moved them into a group, one a frame. A fresh press may therefore
		// start targeting without a lock.
		if (!HasPendingCandidate()) GatherAll();
		SelectLock();
		SetState(TargetingStateForLock());
		return;
	}
	const TBOOL bInstanceOnly = TakePoint(pPoint);
	if (APlomSoundComponent* pSound = PlomZJumpComponentStatesSoundOf(m_pOwner)) {
		if (bInstanceOnly) {
			pSound->OnZJumpNode();
			pSound->StartZJumpChainLoop();
		} else {
			pSound->PlayZJumpLockSound();
		}
	}
	SetState(STATE_ATPOINT);
}

// Ends what the press began. Aiming falls back to STATE_ONNODE, so the chain itself goes on, while
// an entry point or targeting ends in STATE_NONE. Arrows are hidden whatever the state.
void APlomZJumpComponent::OnButtonReleased()
{
	APlomSoundComponent* pSound = PlomZJumpComponentStatesSoundOf(m_pOwner);
	switch (m_eState) {
	case STATE_ATPOINT:
		SetState(STATE_NONE);
		if (pSound != TNULL) pSound->StopZJumpChainLoop();
		break;
	case STATE_AIMNODE:
		SetState(STATE_ONNODE);
		HideLockHud();
		break;
	case STATE_TARGETING:
	case STATE_TARGETLMARK:
		m_iCheckCursor = 0;
		// Only the unconfirmed records go. The groups and the current lock stay, because a press
		// within REPRESS_TIME steps on from them.
		FreeCandidates();
		HideLockHud();
		m_fRepressTimer = REPRESS_TIME;
		SetState(STATE_NONE);
		if (pSound != TNULL) pSound->StopZJumpChainLoop();
		break;
	default:
		break;
	}
	HideArrows();
}

// With a lock it steps to another one, without a lock it takes the first grouped record, and with
// no groups it gathers if that is due. It can end without a lock, so callers must test for null.
void APlomZJumpComponent::SelectLock()
{
	PriorityTarget* pOldLock = m_pCurrentPriorityLock;
	if (pOldLock != TNULL) {
		if (!SelectNextLock(*pOldLock)) return;
	} else if (m_pActiveGroups->IsEmpty()) {
		if (!HasPendingCandidate() && m_fGatherTimer <= 0.0f) GatherAll();
		HideLockHud();
	} else {
		PriorityTarget* pFirst = FirstGroupedRecord();
		if (pFirst != TNULL) TakeLock(*pFirst);
	}
	// Compares addresses, so the aim sound stays silent when the walk comes round to the same
	// record.
	if (m_pCurrentPriorityLock != pOldLock) {
		if (APlomSoundComponent* pSound = PlomZJumpComponentStatesSoundOf(m_pOwner)) pSound->PlayZJumpAimSound();
	}
	// TakeLock has hidden the display, even if it took the old lock again, so it is shown once
	// more here.
	if (m_pCurrentPriorityLock != TNULL) ShowLockHudAt(*m_pCurrentPriorityLock);
}

// A sticky lock moves to the next record of its group that still passes; another lock to the
// best record of the next group. False when the lock stays and nothing more is to be done.
TBOOL APlomZJumpComponent::SelectNextLock(PriorityTarget& a_rLock)
{
	PriorityGroup* pGroup = FindGroupOf(a_rLock);
	if (a_rLock.m_uiFlags & PTFLAG_STICKY) {
		TASSERT_SITE(pGroup != TNULL, "rLocks.IsInList( m_pCurrentPriorityLock )", "TASSERT");
		if (pGroup == TNULL) return TTRUE;
		TargetList& rTargets = pGroup->m_Targets;
		// The list is a ring closed by this root node, which is no record and must not be cast to
		// one. In a group A, B, C with the lock on C, the next node is the root, so the walk wraps
		// to A.
		T2GenericDList::Node* pRoot = rTargets.End().GetNode();
		T2GenericDList::Node* pCursor = &a_rLock;
		// Every failing record leaves the group, so the walk ends at the latest at the old lock.
		while (!rTargets.IsEmpty()) {
			T2GenericDList::Node* pNext = pCursor->Next() != pRoot ? pCursor->Next() : pRoot->Next();
			PriorityTarget* pTarget = static_cast<PriorityTarget*>(pNext);
			if (IsStillLockable(*pTarget) && IsVisible(*pTarget)) {
				TakeLock(*pTarget);
				break;
			}
			// The predecessor is read before the record is unlinked, since the walk needs a node
			// that is still in the list. If A fails as the first record, the cursor becomes the
			// root and the next step reaches B.
			pCursor = pTarget->Prev();
			if (pTarget == &a_rLock) HideLockHud();
			UnlinkAndFree(*pTarget);
		}
		return TTRUE;
	}
	TASSERT_SITE(pGroup != TNULL && pGroup->IsLinked(), "pGroup->IsLinked()", "TASSERT");
	if (pGroup == TNULL || !pGroup->IsLinked()) return TTRUE;
	// With a single group there is nowhere to go. Returning false makes SelectLock leave the sound
	// and the display alone.
	if (m_pActiveGroups->Size() == 1) return TFALSE;
	T2GenericDList::Node* pRoot = m_pActiveGroups->End().GetNode();
	T2GenericDList::Node* pNode = pGroup->Next();
	// One trip round the ring of groups, ending at the lock's own group if no other has a record.
	// With the lock in the first of three groups and the second empty, the second is unlinked and
	// the front record of the third is taken.
	while (!m_pActiveGroups->IsEmpty()) {
		if (pNode == pRoot) pNode = pRoot->Next();
		if (pNode == pGroup) break;
		PriorityGroup* pOther = static_cast<PriorityGroup*>(pNode);
		// Advanced before the group may be removed, as a removed group no longer leads on to its
		// neighbours.
		pNode = pNode->Next();
		if (pOther->m_Targets.IsEmpty()) {
			pOther->Remove();
			continue;
		}
		TakeLock(*pOther->m_Targets.Front());
		break;
	}
	return TTRUE;
}

// Changes the list as it searches: empty groups ahead of the first filled one are unlinked. A null
// result therefore also means that no active group is left.
APlomZJumpComponent::PriorityTarget* APlomZJumpComponent::FirstGroupedRecord()
{
	while (!m_pActiveGroups->IsEmpty()) {
		PriorityGroup* pGroup = m_pActiveGroups->Front();
		if (!pGroup->m_Targets.IsEmpty()) return pGroup->m_Targets.Front();
		pGroup->Remove();
	}
	return TNULL;
}

void APlomZJumpComponent::Cancel()
{
	SetState(STATE_NONE);
	m_pOwner->ClearAttackTarget();
	HideLockHud();
}

// The release comes first so that aiming has already turned into STATE_ONNODE when the test below
// it ends the chain. Targeting and waiting at a point are over after the release alone. A flight
// towards a target also gives up that target.
void APlomZJumpComponent::Abort()
{
	OnButtonReleased();
	if (m_eState == STATE_HOP || m_eState == STATE_ONNODE) {
		SetState(STATE_NONE);
	} else if (m_eState == STATE_ATTACKFLIGHT) {
		SetState(STATE_NONE);
		m_pOwner->ClearAttackTarget();
	}
}

void APlomZJumpComponent::EndChain()
{
	if (APlomSoundComponent* pSound = PlomZJumpComponentStatesSoundOf(m_pOwner)) pSound->PlayZJumpChainEndSound();
	SetState(STATE_NONE);
	HideHopMeter();
	HideLockHud();
}

void APlomZJumpComponent::HideHopMeter()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	rN.SetXUIVisible(rN.GetZJumpMeter(), TFALSE);
}

// Acts only while the hero is on a node, aiming or not; a hop under way is left to finish.
void APlomZJumpComponent::CancelChain()
{
	if (m_eState == STATE_ONNODE || m_eState == STATE_AIMNODE) EndChain();
}

// A slam ends a chain from a hop or while aiming. It must not begin while an attack flight or an
// attack slam is running, which the asserts check.
void APlomZJumpComponent::OnSlamStarted()
{
	TASSERT_SITE(m_eState != STATE_ATTACKFLIGHT, "m_eState != STATE_ATTACKFLIGHT", "TASSERT");
	TASSERT_SITE(m_eState != STATE_ATTACKSLAM, "m_eState != STATE_ATTACKSLAM", "TASSERT");
	if (m_eState == STATE_HOP || m_eState == STATE_AIMNODE) EndChain();
}

TBOOL APlomZJumpComponent::HasAttackableLock() const
{
	const PriorityTarget* pLock = m_pCurrentPriorityLock;
	// The type test is a range and so depends on the order of the enum: whatever is declared
	// between TARGET_ENTITY and TARGET_ZJUMPNODE passes too.
	return pLock != TNULL && !(pLock->m_uiFlags & PTFLAG_CANNOTATTACK) && pLock->m_eType >= PriorityTarget::TARGET_ENTITY &&
	       pLock->m_eType <= PriorityTarget::TARGET_ZJUMPNODE && pLock->m_pObject != TNULL;
}

TBOOL APlomZJumpComponent::CanPaintLockedLandmark() const
{
	const PriorityTarget* pLock = m_pCurrentPriorityLock;
	if (pLock == TNULL || (pLock->m_uiFlags & PTFLAG_CANNOTATTACK) || pLock->m_eType != PriorityTarget::TARGET_LMARK)
		return TFALSE;
	const ALandmarkInstance* pLandmark = static_cast<const ALandmarkInstance*>(pLock->m_pObject);
	if (pLandmark == TNULL || (pLandmark->GetFlags() & ALandmarkInstance::Flags_TriggersDisabled) != 0) return TFALSE;
	// Checked before the trigger's own colour, so BFLAG_RAINBOW does not help a hero without
	// points or without a real colour.
	if (m_pOwner->GetPoints() == 0 || !PlomZJumpComponentStatesHasRealColour(m_pOwner)) return TFALSE;
	const TINT iColour = pLandmark->GetTriggerColour(pLock->m_iIndex);
	// A trigger colour of 0 or less accepts any real colour. A trigger of colour 5 accepts a hero
	// of colour 5, and one of colour 3 only with BFLAG_RAINBOW.
	if (iColour > 0 && iColour != PlomZJumpComponentStatesHeroColour(m_pOwner)) return (m_pOwner->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW) != 0;
	return TTRUE;
}

TBOOL APlomZJumpComponent::IsLockedOnTrigger() const
{
	const PriorityTarget* pLock = m_pCurrentPriorityLock;
	if (pLock == TNULL || pLock->m_eType != PriorityTarget::TARGET_ENTITY || pLock->m_pObject == TNULL) return TFALSE;
	ABaseEntity* pEntity = static_cast<ABaseEntity*>(pLock->m_pObject);
	APlomNeighbours& rN = APlomNeighbours::Get();
	return rN.IsExactPropTrigger(pEntity) && rN.GetPropTriggerID(pEntity) != -1 &&
	       (rN.GetPropTriggerFlags(pEntity) & TRIGGERFLAG_HUDMESSAGE) != 0;
}

void APlomZJumpComponent::RefreshLockHud()
{
	if (m_eState == STATE_ATPOINT || IsTargetingState(m_eState)) UpdateLockHud(TTRUE);
}

void APlomZJumpComponent::ReplayLockHud()
{
	if (m_eState == STATE_ATPOINT || IsTargetingState(m_eState)) UpdateLockHud(TFALSE);
}

// The timers and remembered nodes are looked after first, in whatever state, as STATE_NONE returns
// early from the switch below and the repress time has to run out in just that state.
void APlomZJumpComponent::Update(TFLOAT a_fDeltaTime)
{
	AZJumpData* pData = AZJumpData::GetSingleton();
	if (pData == TNULL) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (rN.GetMultiPlayerGameType() == APlomNeighbours::GAMETYPE_MP_NONE) HideHopMeter();
	if (m_fRepressTimer > 0.0f) m_fRepressTimer -= a_fDeltaTime;
	const TVector4 vBody = m_pOwner->GetBodyPosition();
	// With the body at y 10, a radius of 0.5 and the node at y 9, the top is at 9.5 and the node
	// is forgotten. From then on its neighbours no longer class as Z-jump nodes in ReclassRecord.
	if (m_pPlatformNode != TNULL && (m_eState == STATE_NONE || m_eState == STATE_TARGETING)) {
		// y grows downwards: the hero's top below the node has dropped off it.
		if (vBody.y - m_pOwner->GetBoundingRadius() > AZJumpData::GetNodePosition(m_pPlatformNode).y)
			m_pPlatformNode = m_pPrevPlatformNode = TNULL;
	}
	// The exclusion ends farther out than a point can be taken. At a distance of 2.5 the point
	// stays excluded, so a hero hovering around the reach does not take it again at once.
	if (m_pExcludedPoint != TNULL && DistanceToNode(m_pExcludedPoint->m_pNode.Get()) > POINT_LEAVE)
		m_pExcludedPoint = TNULL;

	switch (m_eState) {
	case STATE_NONE:
		return;
	case STATE_ATPOINT:
		if (m_pPoint == TNULL) return;
		// A point taken below 2.0 is held up to 3.0, so small movements at the edge do not switch
		// between the point and targeting.
		if (DistanceToNode(m_pPoint->m_pNode.Get()) < POINT_LEAVE) {
			if (m_pNextNode != TNULL) PlaceLockHud(a_fDeltaTime, AZJumpData::GetNodePosition(m_pNextNode));
			return;
		}
		// Out of range with the button still held: the point is given up and targeting starts, as
		// if the press had found no point. The marker needs the point's index, so it is switched
		// on before the pointer is cleared.
		pData->SetMarkerActive(pData->GetPointIndex(m_pPoint), TTRUE);
		m_pPoint = TNULL;
		m_pCurrentNode = m_pNextNode = TNULL;
		HideLockHud();
		if (!HasPendingCandidate()) GatherAll();
		SelectLock();
		SetState(TargetingStateForLock());
		return;
	case STATE_TARGETING:
	case STATE_TARGETLMARK: {
		TVector4 vPoint;
		// The point is filled in only when the result is true.
		if (UpdateTargeting(a_fDeltaTime, vPoint)) PlaceLockHud(a_fDeltaTime, vPoint);
		return;
	}
	default:
		UpdateChainState(a_fDeltaTime);
		return;
	}
}

// An entry point that comes within reach wins over any lock. Otherwise the groups are pruned and
// judged again, one record is confirmed or tested, and only then is the lock chosen, so that it
// rests on this frame's records. True means that there is a lock and its target point is set.
TBOOL APlomZJumpComponent::UpdateTargeting(TFLOAT a_fDeltaTime, TVector4& a_rvPoint)
{
	if (const AZJumpData::Point* pPoint = FindNearbyPoint()) {
		const TBOOL bInstanceOnly = TakePoint(pPoint);
		m_iCheckCursor = 0;
		FreeCandidates();
		HideArrows();
		if (bInstanceOnly) {
			if (APlomSoundComponent* pSound = PlomZJumpComponentStatesSoundOf(m_pOwner)) {
				pSound->StartZJumpChainLoop();
				pSound->PlayZJumpAimSound();
			}
		}
		SetState(STATE_ATPOINT);
		UpdateLockHud(TFALSE);
		return TFALSE;
	}
	// Taken before the groups are worked on, because the locked record may be freed or change its
	// class there, and FollowBestOfClass needs the class it had before.
	const TBOOL bHadLock = m_pCurrentPriorityLock != TNULL;
	const TINT iLockClass = bHadLock ? m_pCurrentPriorityLock->m_iClass : ZPRIORITY_INVALID;
	m_fGatherTimer -= a_fDeltaTime;
	if (!m_pActiveGroups->IsEmpty()) PruneGroups();
	// Tested a second time because pruning may have emptied the list.
	if (!m_pActiveGroups->IsEmpty()) ReevaluateGroups();
	ConfirmOne();
	TASSERT_SITE(m_pCurrentPriorityLock == TNULL || IsStillLockable(*m_pCurrentPriorityLock),
	             "!m_pCurrentPriorityLock || IsStillLockable( *m_pCurrentPriorityLock )", "TASSERT");
	// A sticky lock stays where it is until its record is lost or the player presses again.
	if (bHadLock && (m_pCurrentPriorityLock == TNULL || !(m_pCurrentPriorityLock->m_uiFlags & PTFLAG_STICKY)))
		FollowBestOfClass(iLockClass);
	if (m_pCurrentPriorityLock == TNULL) SelectLock();
	if (m_pCurrentPriorityLock == TNULL) {
		// Without a lock the state goes back to plain targeting, so STATE_TARGETLMARK does not
		// outlast its landmark.
		SetState(STATE_TARGETING);
		return TFALSE;
	}
	TASSERT_SITE(IsStillLockable(*m_pCurrentPriorityLock), "IsStillLockable( *m_pCurrentPriorityLock )", "TASSERT");
	SetState(TargetingStateForLock());
	GetTargetPoint(*m_pCurrentPriorityLock, a_rvPoint);
	return TTRUE;
}

// Every grouped record is classed, scored and placed again, as colour, paint and the node the
// hero stands on change what it is.
void APlomZJumpComponent::ReevaluateGroups()
{
	// Groups and records are moved to local lists first, because ReevaluateRecord puts records
	// back into the member groups during the walk; looping over those directly would meet the same
	// records again without end. The records are list nodes themselves, so a lock's address
	// survives the move unless its record is freed.
	GroupList oTaken;
	while (!m_pActiveGroups->IsEmpty()) oTaken.PushFront(m_pActiveGroups->PopBack());
	while (!oTaken.IsEmpty()) {
		PriorityGroup* pGroup = oTaken.PopBack();
		TargetList oRecords;
		while (!pGroup->m_Targets.IsEmpty()) oRecords.PushFront(pGroup->m_Targets.PopBack());
		while (!oRecords.IsEmpty()) ReevaluateRecord(*oRecords.PopBack());
		if (!pGroup->m_Targets.IsEmpty() && !pGroup->IsLinked()) InsertGroup(*m_pActiveGroups, *pGroup);
	}
	// A record can land in a group that was not active or had already been handled while empty.
	// Such groups are linked here, or their records could not be chosen.
	for (TINT i = 0; i < ZPRIORITY_COUNT; i++) {
		PriorityGroup& rGroup = GroupOf(i);
		if (!rGroup.m_Targets.IsEmpty() && !rGroup.IsLinked()) InsertGroup(*m_pActiveGroups, rGroup);
	}
}

// Only works out the class and leaves the record unchanged. ZPRIORITY_INVALID tells
// ReevaluateRecord to free it.
TINT APlomZJumpComponent::ReclassRecord(const PriorityTarget& a_rTarget) const
{
	const TINT iClass = a_rTarget.m_iClass;
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TBOOL bNodeClass = iClass == ZPRIORITY_PLATFORM || iClass == ZPRIORITY_ZJUMPNODE;
	if (bNodeClass && a_rTarget.m_eType == PriorityTarget::TARGET_ENTITY) {
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(a_rTarget.m_pObject);
		TASSERT_SITE(rN.IsPlatform(pEntity), "pEntity->IsA( &TGetClass( APropPlatform ) )", "TASSERT");
		const AZJumpData::Node* pNode = rN.IsPlatform(pEntity) ? rN.GetPlatformZJumpNode(pEntity) : TNULL;
		// A platform at or next to the node the hero stands on counts as a Z-jump node, and
		// farther off it is still a target as a platform.
		return IsSameOrAdjacentNode(pNode, m_pPlatformNode) ? ZPRIORITY_ZJUMPNODE : ZPRIORITY_PLATFORM;
	}
	if (bNodeClass && a_rTarget.m_eType == PriorityTarget::TARGET_ZJUMPNODE) {
		const AZJumpData::Node* pNode = GetInstanceNode(static_cast<const TerrainTypes::Instance*>(a_rTarget.m_pObject));
		// A plain node has no such second class, so it is dropped once it is no longer the hero's
		// node or adjacent to it.
		return IsSameOrAdjacentNode(pNode, m_pPlatformNode) ? ZPRIORITY_ZJUMPNODE : ZPRIORITY_INVALID;
	}
	if (iClass == ZPRIORITY_LMARK_CANNOTPAINT || iClass == ZPRIORITY_LMARK_CANPAINT) {
		TASSERT_SITE(a_rTarget.m_eType == PriorityTarget::TARGET_LMARK,
		             "pTarget->m_eType == PriorityTarget::TARGET_LMARK", "TASSERT");
		// A landmark has a colour of its own only if both the flag and some colour bits are set.
		// Otherwise any real colour of the hero will do.
		const TBOOL bColoured = (a_rTarget.m_uiFlags & PTFLAG_NEEDCOLOUR) && (a_rTarget.m_uiFlags & PTFLAG_COLOURMASK);
		const TBOOL bFits = bColoured ? PassesColourRule(a_rTarget.m_uiFlags) : PlomZJumpComponentStatesHasRealColour(m_pOwner);
		return bFits ? ZPRIORITY_LMARK_CANPAINT : ZPRIORITY_LMARK_CANNOTPAINT;
	}
	if (a_rTarget.m_eType == PriorityTarget::TARGET_ENTITY && a_rTarget.m_pObject != TNULL)
		return GetEntityClass(static_cast<const ABaseEntity*>(a_rTarget.m_pObject));
	return iClass;
}

// Expects a record already taken out of its group. It is either freed or put into the group of its
// new class; linking that group into the active list is left to ReevaluateGroups.
void APlomZJumpComponent::ReevaluateRecord(PriorityTarget& a_rTarget)
{
	const TINT iOldClass = a_rTarget.m_iClass;
	const TINT iClass = ReclassRecord(a_rTarget);
	const TINT iPriority = iClass == ZPRIORITY_INVALID ? -1 : GetPriority(iClass, m_pOwner);
	a_rTarget.m_iClass = iClass;
	a_rTarget.m_iPriority = iPriority;
	// Whether it can still be locked is asked here only after a change of class.
	if (iPriority == -1 || (iClass != iOldClass && !IsStillLockable(a_rTarget))) {
		UnlinkAndFree(a_rTarget);
		return;
	}
	UpdateCannotAttack(a_rTarget);
	// Computed before the insertion, since the front record of a group is treated as its best.
	a_rTarget.m_fScore = ScoreRecord(a_rTarget);
	InsertIntoGroup(GroupOf(iClass).m_Targets, a_rTarget);
}

// Nodes have their own scoring. The rest use the squared distance to the hero, which keeps the
// order of distances without a root: an offset of 3, 0, 4 gives 25. Entities are measured at their
// position, not at their target point.
TFLOAT APlomZJumpComponent::ScoreRecord(const PriorityTarget& a_rTarget) const
{
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	if (a_rTarget.m_iClass == ZPRIORITY_ZJUMPNODE) {
		if (a_rTarget.m_eType == PriorityTarget::TARGET_ZJUMPNODE)
			return ScoreZJumpNode(GetInstanceNode(static_cast<const TerrainTypes::Instance*>(a_rTarget.m_pObject)));
		if (a_rTarget.m_eType == PriorityTarget::TARGET_ENTITY)
			return ScoreZJumpNode(APlomNeighbours::Get().GetPlatformZJumpNode(static_cast<ABaseEntity*>(a_rTarget.m_pObject)));
	}
	TVector4 vPoint;
	if (a_rTarget.m_eType == PriorityTarget::TARGET_ENTITY)
		vPoint = static_cast<const ABaseEntity*>(a_rTarget.m_pObject)->GetPosition();
	else
		GetTargetPoint(a_rTarget, vPoint);
	return (vHero - vPoint).MagnitudeSq();
}

// One candidate confirmed, or else one grouped record's line of sight tested again, a frame.
void APlomZJumpComponent::ConfirmOne()
{
	if (HasPendingCandidate()) {
		PriorityTarget* pTarget = m_pCandidates->PopFront();
		// The class selects the group, so one outside the range must not reach GroupOf.
		const TBOOL bValidClass = pTarget->m_iClass > ZPRIORITY_INVALID && pTarget->m_iClass < ZPRIORITY_COUNT;
		if (bValidClass && IsStillLockable(*pTarget) && IsVisible(*pTarget)) {
			// The flag has to go, as the visibility walk below skips pending slots.
			pTarget->m_uiFlags &= ~PTFLAG_PENDING;
			PriorityGroup& rGroup = GroupOf(pTarget->m_iClass);
			InsertIntoGroup(rGroup.m_Targets, *pTarget);
			// Relinked after the insertion, as the group may have been empty and out of the active
			// list until now.
			RelinkGroup(rGroup);
		} else {
			FreeTarget(*pTarget);
		}
		return;
	}
	TBOOL bTested = TFALSE;
	if (!m_pActiveGroups->IsEmpty()) {
		// The walk starts after the cursor and stops at the last slot; slot 0 is left to the
		// passes that follow a new gathering.
		for (TINT i = m_iCheckCursor + 1; i < MAX_PRIORITY_TARGETS; i++) {
			PriorityTarget& rTarget = m_aTargets[i];
			if (rTarget.m_eType == PriorityTarget::TARGET_NONE || (rTarget.m_uiFlags & PTFLAG_PENDING)) continue;
			if (!IsVisible(rTarget)) UnlinkAndFree(rTarget);
			// The next walk goes on behind this slot. With the cursor at 4, slot 5 empty and slot
			// 6 in use, slot 6 is tested now and the following frame starts at 7.
			m_iCheckCursor = i;
			bTested = TTRUE;
			break;
		}
	}
	// A new pass waits until no slot is left to test and the interval is over. Resetting the
	// cursor lets the walk go round again once the new candidates are used up.
	if (!bTested && m_fGatherTimer <= 0.0f) {
		m_iCheckCursor = 0;
		GatherEntityTargets();
		GatherLandmarkTargets();
		m_fGatherTimer = GATHER_INTERVAL;
	}
}

// A lock that is not sticky follows the best record of its class; a lost one the best overall.
void APlomZJumpComponent::FollowBestOfClass(TINT a_iClass)
{
	PriorityTarget* pBest = TNULL;
	const TBOOL bValidClass = a_iClass > ZPRIORITY_INVALID && a_iClass < ZPRIORITY_COUNT;
	// The lock must still have the class it had before the frame's re-evaluation. A landmark that
	// went from paintable to not paintable fails this, and the choice falls to the best record of
	// all groups.
	if (bValidClass && !GroupOf(a_iClass).m_Targets.IsEmpty() && m_pCurrentPriorityLock != TNULL &&
	    m_pCurrentPriorityLock->m_iClass == a_iClass)
		pBest = GroupOf(a_iClass).m_Targets.Front();
	else
		pBest = FirstGroupedRecord();
	// Keeps the lock sound and the display from starting again each frame while the best record
	// stays the same.
	if (pBest == TNULL || pBest == m_pCurrentPriorityLock) return;
	TakeLock(*pBest);
	ShowLockHudAt(*pBest);
}
