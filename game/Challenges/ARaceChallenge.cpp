/*
 * Runs a race along linked waypoint nodes with a single trigger body that moves from node to node.
 * Entering the trigger leads through the collision handler to WaypointReached, which follows the
 * node's first forward link, moves the trigger and rebuilds the markers, or tests the finish when
 * no link goes on. MoveTrigger has to come before UpdateMarkers, because the markers read the
 * target node and the trigger matrix it sets. Create builds the body, Start puts it into the
 * simulation, and OnEnd, Reset or a win takes it out again.
 */
#include "game/Challenges/ARaceChallenge.h"

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TUtil.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/AChallengeKindNeighbours.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AWaypointData.h"

using Varen::TMatrix44;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

namespace {

// The bonus text floats this far below the waypoint.
constexpr TFLOAT BONUS_TEXT_DROP = 2.0f;

// The w is set to 1 whatever the position holds there, so the result is a plain translation.
TMatrix44 PlacementAt(const TVector4& a_rvPosition)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	return oMatrix;
}

} // namespace

ARaceChallenge::ARaceChallenge()
    : AChallenge(Type_Race), m_pWaypointSet(TNULL), m_pTargetNode(TNULL), m_oRaceHandler(this), m_pWaypointTrigger(TNULL),
      m_apMarkers{TNULL, TNULL}, m_pWPEffectMain(TNULL), m_pWPEffectRest(TNULL), m_pWPEffectFinal(TNULL),
      m_oTriggerTransform(TMatrix44::IDENTITY), m_iWaypointsReached(0)
{}

ARaceChallenge::~ARaceChallenge()
{
	if (m_pWaypointTrigger != TNULL) {
		// The body has to leave the simulation before it is destroyed.
		RemoveTrigger();
		ACollisionPhysics::Get().DestroyBody(m_pWaypointTrigger);
		m_pWaypointTrigger = TNULL;
	}
	DestroyMarkers();
	// The effects were only looked up, not created here, so their pointers are dropped without
	// destroying anything.
	m_pWPEffectMain = m_pWPEffectRest = m_pWPEffectFinal = TNULL;
}

RaceChallengeData* ARaceChallenge::GetRaceData() const
{
	// Create hands the base the address of m_oHeader, so this cast holds only while m_oHeader
	// stays the first member of RaceChallengeData.
	return reinterpret_cast<RaceChallengeData*>(GetData());
}

// ---- Building --------------------------------------------------------------------------------

TBOOL ARaceChallenge::Create(RaceChallengeData* a_pData)
{
	if (!AChallenge::Create(&a_pData->m_oHeader)) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	m_pWaypointSet = a_pData->m_iWaypointSet != -1 ? rN.GetWaypointSet(a_pData->m_iWaypointSet) : TNULL;
	if (m_pWaypointSet == TNULL || m_pWaypointSet->GetNodeCount() < 1) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Race challenge %d: waypoint set %d has no nodes; never offered", a_pData->m_oHeader.m_iGUID,
		                  a_pData->m_iWaypointSet);
		// CanBeOffered tests this pointer, so an empty set has to be nulled like one that was not
		// found. Create still returns true, as the challenge itself was built.
		m_pWaypointSet = TNULL;
		KeepOutOfPlay();
		return TTRUE;
	}
	m_oTriggerTransform = TMatrix44::IDENTITY;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	m_pWaypointTrigger = rPhysics.CreateTriggerBody(&m_oTriggerTransform, TNULL);
	if (m_pWaypointTrigger != TNULL) {
		rPhysics.SetResponder(m_pWaypointTrigger, &m_oRaceHandler);
		rPhysics.SetCollisionLayer(m_pWaypointTrigger, TRIGGER_LAYER);
		rPhysics.SetCollisionTestFlags(m_pWaypointTrigger, TRIGGER_TESTS);
		Varen::TPhysicsManager::SetSphereShape(m_pWaypointTrigger, TRIGGER_RADIUS);
	}
	struct EffectSlot
	{
		// A reference to the member pointer, so the loop below fills the members themselves and
		// not copies.
		Varen::TParticleEffect*& m_rpEffect;
		const TCHAR* m_szName;
	};
	const EffectSlot aEffects[] = {{m_pWPEffectMain, EFFECT_MAIN}, {m_pWPEffectRest, EFFECT_REST}, {m_pWPEffectFinal, EFFECT_FINAL}};
	// A missing effect is reported by its lookup: its markers are not shown.
	for (const EffectSlot& rSlot : aEffects) rSlot.m_rpEffect = rN.FindEffect(rSlot.m_szName);
	return TTRUE;
}

// A race without a path cannot start: CanBeOffered keeps it unavailable and out of the level's
// challenge count, and its revolutionary stays hidden.
void ARaceChallenge::KeepOutOfPlay()
{
	if (GetRevolutionary() != TNULL) GetRevolutionary()->SetVisible(TFALSE);
}

// ---- The path --------------------------------------------------------------------------------

TINT ARaceChallenge::GetForwardLink(const AWaypointNode* a_pNode)
{
	// Null links are skipped and the first forward link wins, so further forward links of a
	// branching node are ignored.
	for (TINT i = 0; i < a_pNode->GetLinkCount(); i++) {
		const AWaypointLink* pLink = a_pNode->GetLink(i);
		if (pLink != TNULL && (pLink->m_uiFlags & AWaypointLink::FLAG_Forward) != 0) return i;
	}
	return -1;
}

// The finish is decided by the links, not by the node's place in the set. The forward links must
// therefore end somewhere: a path that loops back has no finish.
TBOOL ARaceChallenge::IsLastNode(const AWaypointNode* a_pNode)
{
	return GetForwardLink(a_pNode) == -1;
}

const AWaypointNode* ARaceChallenge::GetNextNode(const AWaypointNode* a_pNode) const
{
	const TINT iLink = GetForwardLink(a_pNode);
	// Links are resolved through the set, so m_pWaypointSet must not be null for a node with a
	// forward link.
	return iLink != -1 ? a_pNode->GetLinkedNode(iLink, *m_pWaypointSet) : TNULL;
}

// ---- Running ---------------------------------------------------------------------------------

void ARaceChallenge::Start()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	rN.SetStatusChallenge(this);
	m_iWaypointsReached = 0;
	if (m_pWaypointSet != TNULL) {
		// The trigger is placed before its body is added, so it does not enter the simulation at
		// the position left by an earlier attempt.
		MoveTrigger(m_pWaypointSet->GetNode(m_pWaypointSet->GetStartNodeIndex()));
		if (m_pWaypointTrigger != TNULL && !m_pWaypointTrigger->IsInSimulation()) ACollisionPhysics::Get().AddBody(m_pWaypointTrigger);
		UpdateMarkers(TTRUE);
	}
	rN.SetProgress(0, m_pWaypointSet != TNULL ? m_pWaypointSet->GetNodeCount() : 0);
	AChallenge::Start();
}

void ARaceChallenge::MoveTrigger(const AWaypointNode* a_pNode)
{
	// A null node clears the target but leaves the body where it is.
	m_pTargetNode = a_pNode;
	if (a_pNode == TNULL) return;
	m_oTriggerTransform.SetTranslation(TVector4(a_pNode->m_vPosition.x, a_pNode->m_vPosition.y, a_pNode->m_vPosition.z, 1.0f));
	if (m_pWaypointTrigger == TNULL) return;
	// OnTriggerEnter reads the node back from here, so the user data must change together with the
	// position. The cast only fits the untyped pointer; the handler takes the node as const again.
	m_pWaypointTrigger->m_pUserData = const_cast<AWaypointNode*>(a_pNode);
	ACollisionPhysics::Get().UpdateBodyTransform(m_pWaypointTrigger);
}

void ARaceChallenge::RemoveTrigger()
{
	if (m_pWaypointTrigger != TNULL && m_pWaypointTrigger->IsInSimulation()) ACollisionPhysics::Get().RemoveBody(m_pWaypointTrigger);
}

TBOOL ARaceChallenge::PassesFinish() const
{
	const RaceChallengeData* pData = GetRaceData();
	TINT iColour = 0;
	TINT iSize = 0;
	// Without a hero colour and size to test, the finish counts as not passed.
	if (!AChallengeKindNeighbours::Get().GetHeroColourAndSize(iColour, iSize)) return TFALSE;
	if (pData->m_iRequiredColour != RaceChallengeData::ANY && iColour != pData->m_iRequiredColour) return TFALSE;
	// The record counts sizes one higher than the hero's value: a required 3 is met by an iSize of
	// 2 (2 + 1 >= 3) but not by 1.
	return pData->m_iRequiredSize == RaceChallengeData::ANY || iSize + 1 >= pData->m_iRequiredSize;
}

// The return value tells the collision handler whether to take the trigger out, so it is true only
// for a passed finish.
TBOOL ARaceChallenge::WaypointReached(const AWaypointNode* a_pNode)
{
	TASSERT(a_pNode != TNULL && m_pWaypointSet != TNULL);
	if (a_pNode == TNULL || m_pWaypointSet == TNULL) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	m_iWaypointsReached++;
	RestartHelpTimer();
	rN.SetProgress(m_iWaypointsReached, m_pWaypointSet->GetNodeCount());
	const AWaypointNode* pNext = GetNextNode(a_pNode);
	m_pTargetNode = pNext;
	rN.PlayEvent3D(WAYPOINT_SOUND_GROUP, WAYPOINT_SOUND, a_pNode->m_vPosition);

	if (pNext == TNULL) {
		if (!PassesFinish()) {
			// The trigger stays on the finish until the hero comes back with colour and size.
			m_pTargetNode = a_pNode;
			return TFALSE;
		}
		rN.ChallengeSucceeded(this);
		UpdateMarkers(TFALSE);
		rN.PlayRewardEffect(a_pNode->m_vPosition);
		return TTRUE;
	}

	MoveTrigger(pNext);
	UpdateMarkers(TTRUE);
	rN.PlayRewardEffect(a_pNode->m_vPosition);
	const TINT iBonus = GetRaceData()->m_iTimeBonus;
	// An untimed record gives no bonus even when it holds one.
	if (GetData()->IsTimed() && iBonus > 0) {
		AddTime(TFLOAT(iBonus));
		// A copy, so that lowering the text does not move the waypoint itself.
		TVector4 vText = a_pNode->m_vPosition;
		vText.y -= BONUS_TEXT_DROP;
		rN.ShowTimeBonus(iBonus, vText);
	}
	return TFALSE;
}

void ARaceChallenge::DestroyMarkers()
{
	// Iterating by reference clears the slots themselves, which makes repeated calls harmless.
	for (AEnvEmitter*& rpMarker : m_apMarkers) {
		if (rpMarker != TNULL) AChallengeKindNeighbours::Get().DestroyMarker(rpMarker);
		rpMarker = TNULL;
	}
}

void ARaceChallenge::UpdateMarkers(TBOOL a_bShow)
{
	// All three effects are needed: if one is missing, no marker is shown.
	if (m_pWPEffectMain == TNULL || m_pWPEffectRest == TNULL || m_pWPEffectFinal == TNULL) return;
	DestroyMarkers();
	if (!a_bShow || m_pTargetNode == TNULL) return;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	// On a path A, B, C the markers are main at A and rest at B; then main at B and final at C;
	// then final at C alone.
	m_apMarkers[0] = rN.CreateMarker(IsLastNode(m_pTargetNode) ? m_pWPEffectFinal : m_pWPEffectMain, m_oTriggerTransform);
	const AWaypointNode* pAfter = GetNextNode(m_pTargetNode);
	if (pAfter == TNULL) return;
	m_apMarkers[1] = rN.CreateMarker(IsLastNode(pAfter) ? m_pWPEffectFinal : m_pWPEffectRest, PlacementAt(pAfter->m_vPosition));
}

void ARaceChallenge::OnEnd()
{
	UpdateMarkers(TFALSE);
	RemoveTrigger();
}

// Unlike OnEnd this also forgets the target node. The waypoint count is left for Start to zero.
void ARaceChallenge::Reset(TBOOL a_bRetry)
{
	AChallenge::Reset(a_bRetry);
	UpdateMarkers(TFALSE);
	m_pTargetNode = TNULL;
	RemoveTrigger();
}

TINT ARaceChallenge::GetPercentComplete()
{
	const TINT iNodes = m_pWaypointSet != TNULL ? m_pWaypointSet->GetNodeCount() : 0;
	// Multiplying first keeps the integer division useful: 2 of 3 nodes give 200 / 3 = 66, where 2
	// / 3 would give 0. A race without nodes reports 100.
	return iNodes > 0 ? m_iWaypointsReached * 100 / iNodes : 100;
}

// ---- Trigger ---------------------------------------------------------------------------------

void ARaceChallenge::CollisionHandler::OnTriggerEnter(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther)
{
	if (a_pTrigger == TNULL || a_pOther == TNULL || a_pOther->m_pUserData == TNULL) return;
	// The low 12 bits of the other body's layer are matched against the same mask the trigger was
	// given in Create; one shared bit is enough.
	if ((TUINT32(Varen::TPhysicsManager::GetCollisionLayer(a_pOther)) & 0xFFF & TRIGGER_TESTS) == 0) return;
	const AWaypointNode* pNode = static_cast<const AWaypointNode*>(a_pTrigger->m_pUserData);
	// At a waypoint along the way, or a finish not passed, the body stays in the simulation to be
	// entered again.
	if (pNode != TNULL && m_pRace->WaypointReached(pNode)) m_pRace->RemoveTrigger();
}
