/*
 * Carries a trigger from placed level data to firing. ReadParams turns the data into flags,
 * counters and a physics box; OnLevelLoaded then checks links and junctions against the finished
 * level and builds the sorted pulse list, without which a pulse reaches nothing. The collision
 * handler turns contacts into messages, so touches, link messages and the first-frame firing all
 * go through OnMessage, where the flag word helps decide whether the trigger fires. OnTriggered
 * does the firing, at once or after OnUpdate has counted down a delay, and UpdatePulse carries a
 * pulse on. Delay and pulse share m_fTimer, so OnMessage refuses to fire during either.
 */
#include "game/Entities/APropTrigger.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMotionBase.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APropTriggerLevelComplete.h"
#include "game/Entities/AWaypointData.h"
#include "game/Input/AVibrationManager.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TMatrix44;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

TDEFINE_CLASS(APropTrigger, AInvisibleEntity);

namespace {

// The owner kind of a trigger box's owner record; the other kinds are ACollisionOwnerKind's.
constexpr ACollisionOwnerKind OWNER_Trigger = static_cast<ACollisionOwnerKind>(0);
// The pad rumble of a paid paint trigger.
constexpr TUINT32 RUMBLE_PAID = 2;
// The bounding extents of a trigger without a box.
constexpr TFLOAT NO_BOX_EXTENT = 0.1f;
// "MessageID" 0..4.
constexpr TUINT8 s_auiMessageIDs[] = {AEntityIOPacket::MESSAGE_TRIGGER, APropTrigger::MESSAGE_HALT,
                                      APropTrigger::MESSAGE_PLAYAGAIN, AEntityIOPacket::MESSAGE_DESPAWN,
                                      AEntityIOPacket::MESSAGE_RESET};
// An index into the table above, not a message number, so it has to follow the table's order.
constexpr TINT MESSAGEID_DESPAWN = 3;

// The entity owning a body (hero or entity kind), or null.
ABaseEntity* OwnerEntityOf(const TPhysicsObjectContainer* a_pBody)
{
	const ACollisionOwner* pOwner = a_pBody != TNULL ? static_cast<const ACollisionOwner*>(a_pBody->m_pUserData) : TNULL;
	if (pOwner == TNULL) return TNULL;
	if (pOwner->m_eKind != ACollisionOwnerKind::Entity && pOwner->m_eKind != ACollisionOwnerKind::Hero) return TNULL;
	return static_cast<ABaseEntity*>(pOwner->m_pOwner);
}

// Row 3 of the instance's matrix; the origin for an instance without one.
TVector4 InstancePosition(const TerrainTypes::Instance& a_rInstance)
{
	const TFLOAT* pMatrix = a_rInstance.transform.Get();
	return pMatrix != TNULL ? TVector4(pMatrix[12], pMatrix[13], pMatrix[14], 1.0f) : TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

TBOOL GetBool(const AEntityLoader::EntityData& a_rData, const TCHAR* a_szKey, TBOOL a_bDefault)
{
	TBOOL bValue = a_bDefault;
	// A failed read returns the default again, so whatever the read left in bValue does not count.
	return a_rData.GetBool(bValue, a_szKey) ? bValue : a_bDefault;
}

} // namespace

APropTrigger::APropTrigger()
    : m_fDelay(0.0f), m_fTimer(0.0f), m_uiTriggerFlags(0), m_uiPulseIndex(0), m_uiMessageID(AEntityIOPacket::MESSAGE_TRIGGER),
      m_iPaintRequired(-1), m_pActivator(TNULL), m_pToggledNodes(TNULL), m_iToggledNodeCount(0), m_pPhysicsData(TNULL),
      m_fPulseSpeed(0.0f), m_pPulseList(TNULL), m_iPulseCount(0), m_iMessageParam(0), m_pLinkingTrigger(TNULL),
      m_bFiring(TFALSE)
{
	// -1 marks a trigger that asks for no paint: OnMessage takes paint only while the hit points
	// are 0 or more.
	m_iHitPoints = -1;
	// ReadParams turns hashing on again for a paint trigger.
	m_Flags &= ~FLAG_Hashed;
}

APropTrigger::~APropTrigger()
{
	DestroyPhysics();
	delete[] m_pToggledNodes;
	delete[] m_pPulseList;
}

// ---- Parameters and level load ---------------------------------------------------------------

void APropTrigger::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	ATriggerUtil::ReadParams(a_rData);

	TBOOL bOnce = GetBool(a_rData, "TriggerOnce", TFALSE);
	TBOOL bResetOnExit = GetBool(a_rData, "ResetOnExit", TFALSE);
	TBOOL bOnTouch = GetBool(a_rData, "TriggerOnEntityTouch", TTRUE);
	const TBOOL bFirstFrame = GetBool(a_rData, "TriggerFirstFrame", TFALSE);
	const TBOOL bQuit = GetBool(a_rData, "QuitChallenge", TFALSE);
	// The first-frame firing overrides the placed settings: without touch no box is made, and
	// without ResetOnExit a leave message cannot clear Fired, which is what keeps OnUpdate from
	// firing again.
	if (bFirstFrame) {
		bOnTouch = TFALSE;
		bOnce = TTRUE;
		bResetOnExit = TFALSE;
	}
	// This assigns the whole flag word, so it has to come before the SetTriggerFlags calls below,
	// whose bits it would wipe out.
	m_uiTriggerFlags = TUINT16((bOnce ? TRIGGERFLAG_TriggerOnce : 0) | (bResetOnExit ? TRIGGERFLAG_ResetOnExit : 0) |
	                           (bFirstFrame ? TRIGGERFLAG_TriggerFirstFrame : 0) | (bQuit ? TRIGGERFLAG_QuitChallenge : 0));

	a_rData.GetFloat(m_fDelay, "Delay");
	// The pulse list waits for OnLevelLoaded, which drops the targets that name nothing.
	if (a_rData.GetFloat(m_fPulseSpeed, "Pulse Speed")) SetTriggerFlags(TRIGGERFLAG_Pulse, TTRUE);

	TINT16 iPaint = -1;
	if (a_rData.GetInt16(iPaint, "Paint Points Required")) {
		m_iPaintRequired = iPaint;
		// The hit points count down as paint is paid, while m_iPaintRequired keeps the full price
		// for OnReset and IsTargetable. Touch defaults to on, so the data of a paint trigger has
		// to switch it off to pass the assert.
		m_iHitPoints = iPaint;
		TASSERT_MSG(!bOnTouch, "!bTriggerOnTouch");
		SetTriggerFlags(TRIGGERFLAG_TargetableFromBelow, GetBool(a_rData, "Targetable From Below", TFALSE));
		SetTriggerFlags(TRIGGERFLAG_UseSlamAttack, GetBool(a_rData, "Use Slam Attack", TFALSE));
		SetHashed(TTRUE);
		// Only the high byte is replaced: 17 << 8 is 0x1100, so a group word of 0x0003 becomes
		// 0x1103.
		m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (ZJUMP_PRIORITY << 8));
	}

	// Waypoint junctions, (set, node) pairs; checked against the level's waypoint data once the
	// level exists.
	const TINT iNodes = a_rData.GetWaypointSetTargetCount();
	if (iNodes > 0) {
		m_pToggledNodes = new ToggledNode[TUINT32(iNodes)];
		m_iToggledNodeCount = iNodes;
		for (TINT i = 0; i < iNodes; i++)
			m_pToggledNodes[i] = {a_rData.GetWaypointSetTarget(i, 0), a_rData.GetWaypointSetTarget(i, 1), 0};
	}

	TINT32 iMessageID = 0;
	if (a_rData.GetInt(iMessageID, "MessageID")) SetMessageID(iMessageID);
	TINT32 iResponse = -1;
	if (a_rData.GetInt(iResponse, "ChallengeResponse")) {
		// The index is the placed value, and the order differs from that of the flag bits:
		// ChallengeResponse 1 picks OnChallengeStarted, which lets MESSAGE_CHALLENGESTARTED fire
		// the trigger.
		static constexpr TUINT16 s_auiResponses[] = {TRIGGERFLAG_OnChallengeEnded, TRIGGERFLAG_OnChallengeStarted,
		                                             TRIGGERFLAG_OnChallengeReset};
		if (iResponse >= 0 && iResponse < 3)
			SetTriggerFlags(s_auiResponses[iResponse], TTRUE);
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Trigger %d: ChallengeResponse %d refused", a_rData.m_iID, iResponse);
	}
	TBOOL bEffect = TFALSE;
	if (iMessageID == MESSAGEID_DESPAWN && a_rData.GetBool(bEffect, "PlayParticleEffect")) m_iMessageParam = bEffect ? 1 : 0;

	if (bOnTouch) {
		TMatrix44 oTransform;
		TVector4 vExtents;
		std::memcpy(&oTransform, a_rData.m_pTransform.Get(), sizeof(oTransform));
		std::memcpy(&vExtents, a_rData.m_pBoundingExtents.Get(), sizeof(vExtents));
		CreatePhysics(oTransform, vExtents, TTRUE);
	}
}

void APropTrigger::SetMessageID(TINT a_iMessageID)
{
	// sizeof gives the number of entries only because each entry is one byte; a wider element type
	// would let indices past the end through.
	if (a_iMessageID >= 0 && a_iMessageID < TINT(sizeof(s_auiMessageIDs))) {
		m_uiMessageID = s_auiMessageIDs[a_iMessageID];
		return;
	}
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Trigger %d: MessageID %d refused", GetID(), a_iMessageID);
	m_uiMessageID = AEntityIOPacket::MESSAGE_TRIGGER;
}

void APropTrigger::OnLevelLoaded()
{
	// This has to run before BuildPulseList, which reads the position of each entity target
	// without a null check.
	ATriggerUtil::OnLevelLoaded();

	// Junctions that name no node of the level's waypoint data are dropped.
	const AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	// The array is compacted in place: iKept never passes i, so no unread entry is overwritten.
	// With the second of three junctions bad, the third moves to index 1 and the count becomes 2.
	// Without waypoint data the count drops to 0.
	TINT iKept = 0;
	for (TINT i = 0; i < m_iToggledNodeCount; i++) {
		const ToggledNode& rNode = m_pToggledNodes[i];
		if (pWaypoints != TNULL && pWaypoints->IsNode(rNode.m_iSet, rNode.m_iNode))
			m_pToggledNodes[iKept++] = rNode;
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Trigger %d: waypoint junction (%d, %d) names no node", GetID(), rNode.m_iSet, rNode.m_iNode);
	}
	m_iToggledNodeCount = iKept;

	if (m_uiTriggerFlags & TRIGGERFLAG_Pulse) BuildPulseList();

	const Varen::TClass* pLevelExit = &TGetClass(APropTriggerLevelComplete);
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		if (pTarget == TNULL || !pTarget->IsA(&TGetClass(APropTrigger))) continue;
		// A target keeps a single linking trigger, so when several triggers link to it the last
		// one to get here stays. The level-exit flag covers direct links only, not a chain through
		// another trigger.
		static_cast<APropTrigger*>(pTarget)->m_pLinkingTrigger = this;
		if (pTarget->IsA(pLevelExit)) SetTriggerFlags(TRIGGERFLAG_LeadsToLevelExit, TTRUE);
	}
}

void APropTrigger::BuildPulseList()
{
	delete[] m_pPulseList;
	m_pPulseList = TNULL;
	const TINT iTargets = GetNumEntityTargets();
	// Entity targets and building links share one numbering, with the links after the targets.
	// With 3 targets and 2 links, the second link is stored as 4, and UpdatePulse gets its index
	// back as 4 - 3 = 1. The target count therefore must not change once the list is built.
	m_iPulseCount = iTargets + GetNumInstances();
	if (m_iPulseCount == 0) return;
	m_pPulseList = new PulseEntry[TUINT32(m_iPulseCount)];
	const TVector4& rvFrom = GetPosition();
	// Squared distances are enough because UpdatePulse squares its radius too. They are measured
	// once, here, so a target that moves later is still reached at the time its old position
	// gives.
	auto DistanceSq = [&rvFrom](const TVector4& a_rvTo) {
		const TFLOAT x = a_rvTo.x - rvFrom.x, y = a_rvTo.y - rvFrom.y, z = a_rvTo.z - rvFrom.z;
		return x * x + y * y + z * z;
	};
	for (TINT i = 0; i < iTargets; i++) {
		const ABaseEntity* pTarget = GetEntityTarget(i);
		m_pPulseList[i] = {i, DistanceSq(pTarget->GetPosition())};
	}
	for (TINT i = 0; i < GetNumInstances(); i++) {
		const TerrainTypes::Instance* pInstance = GetInstance(i);
		// A link that names no instance is reached at once and transforms nothing.
		const TFLOAT fDistanceSq = pInstance != TNULL ? DistanceSq(InstancePosition(*pInstance)) : 0.0f;
		m_pPulseList[iTargets + i] = {iTargets + i, fDistanceSq};
	}
	// Ascending order lets UpdatePulse stop at the first entry outside the radius. Entries at
	// equal distance come in no fixed order.
	std::sort(m_pPulseList, m_pPulseList + m_iPulseCount,
	          [](const PulseEntry& a, const PulseEntry& b) { return a.m_fDistanceSq < b.m_fDistanceSq; });
}

// ---- Physics ---------------------------------------------------------------------------------

void APropTrigger::CreatePhysics(const TMatrix44& a_rTransform, const TVector4& a_rvHalfExtents, TBOOL a_bAddNow)
{
	TASSERT_MSG(m_pPhysicsData == TNULL, "TNULL == m_pPhysicsData");
	if (m_pPhysicsData != TNULL) return;
	// The owner record lives inside this block and serves as the body's user data, so the block
	// has to outlive the body.
	m_pPhysicsData = new PhysicsData{a_rTransform, {OWNER_Trigger, this}, TNULL, new APropTriggerCollisionEventHandler(this), TNULL};
	// The placed point is the middle of the box's bottom face: the centre lies half the box's
	// height above it, against the transform's y axis (y grows downwards).
	TVector4& rvCentre = m_pPhysicsData->m_oTransform.GetTranslation();
	const TVector4& rvUp = a_rTransform.AsBasisVector4(1);
	// For an upright box with y axis (0, 1, 0), half height 2 and placed point y = 10, the centre
	// goes to y = 8 and the box spans 6 to 10.
	rvCentre.x -= rvUp.x * a_rvHalfExtents.y;
	rvCentre.y -= rvUp.y * a_rvHalfExtents.y;
	rvCentre.z -= rvUp.z * a_rvHalfExtents.y;

	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	TPhysicsObjectContainer* pBody = rPhysics.CreateTriggerBody(&m_pPhysicsData->m_oTransform, &m_pPhysicsData->m_oOwner);
	m_pPhysicsData->m_pBody = pBody;
	// The block stays without a body in this case, so code that uses m_pBody has to test it for
	// null.
	if (pBody == TNULL) return;
	Varen::TPhysicsManager::SetBoxShape(pBody, a_rvHalfExtents);
	rPhysics.SetResponder(pBody, m_pPhysicsData->m_pResponder);
	rPhysics.SetCollisionLayer(pBody, COLLISION_LAYER);
	rPhysics.SetCollisionTestFlags(pBody, COLLISION_TESTS);
	rPhysics.UpdateBodyTransform(pBody);
	if (a_bAddNow) rPhysics.AddBody(pBody);
}

// The order matters: the mover and the body leave the physics world first, and only then are the
// responder and the owner record they work with freed. The pointer is cleared at the end, so a
// second call does nothing and CreatePhysics can be used again.
void APropTrigger::DestroyPhysics()
{
	if (m_pPhysicsData == TNULL) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (m_pPhysicsData->m_pMover != TNULL) rPhysics.RemoveCustomMover(m_pPhysicsData->m_pMover);
	if (TPhysicsObjectContainer* pBody = m_pPhysicsData->m_pBody) {
		if (pBody->IsInSimulation()) rPhysics.RemoveBody(pBody);
		rPhysics.DestroyBody(pBody);
	}
	delete m_pPhysicsData->m_pResponder;
	delete m_pPhysicsData->m_pMover;
	delete m_pPhysicsData;
	m_pPhysicsData = TNULL;
}

void APropTrigger::AddToSimulation()
{
	// A trigger made without touch has no box, and a body already in the simulation must not be
	// added twice; both cases do nothing.
	TPhysicsObjectContainer* pBody = m_pPhysicsData != TNULL ? m_pPhysicsData->m_pBody : TNULL;
	if (pBody != TNULL && !pBody->IsInSimulation()) ACollisionPhysics::Get().AddBody(pBody);
}

void APropTrigger::RemoveFromSimulation()
{
	TPhysicsObjectContainer* pBody = m_pPhysicsData != TNULL ? m_pPhysicsData->m_pBody : TNULL;
	if (pBody != TNULL && pBody->IsInSimulation()) ACollisionPhysics::Get().RemoveBody(pBody);
}

void APropTrigger::SetBoundingExtents(TVector4 a_vHalfExtents)
{
	// The extents asked for are ignored while there is no physics box, which includes a call made
	// before CreatePhysics.
	if (m_pPhysicsData == TNULL) a_vHalfExtents = TVector4(NO_BOX_EXTENT, NO_BOX_EXTENT, NO_BOX_EXTENT, 1.0f);
	AInvisibleEntity::SetBoundingExtents(a_vHalfExtents);
}

void APropTrigger::APropTriggerCollisionEventHandler::OnTriggerEnter(TPhysicsObjectContainer*, TPhysicsObjectContainer* a_pOther)
{
	if (m_pOwner == TNULL || a_pOther == TNULL) return;
	// The layer has to share a bit with 0x6: a body on 0x4 passes, one on 0x200 gives 0 and is
	// ignored.
	if ((Varen::TPhysicsManager::GetCollisionLayer(a_pOther) & 0xFFF & COLLISION_TESTS) == 0) return;
	ABaseEntity* pEntity = OwnerEntityOf(a_pOther);
	if (pEntity == TNULL) return;
	ContactVectors oVectors;
	oVectors.m_vPosition = pEntity->GetPosition();
	const TVector4& rvFrom = m_pOwner->GetPosition();
	// Points from the trigger's position to the entity and is scaled to length 1 below: an offset
	// of (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
	TVector4 vDirection(oVectors.m_vPosition.x - rvFrom.x, oVectors.m_vPosition.y - rvFrom.y,
	                    oVectors.m_vPosition.z - rvFrom.z, 0.0f);
	const TFLOAT fLength = std::sqrt(vDirection.x * vDirection.x + vDirection.y * vDirection.y + vDirection.z * vDirection.z);
	// An entity standing on the trigger's own point has no direction.
	if (fLength > 0.0f) vDirection = TVector4(vDirection.x / fLength, vDirection.y / fLength, vDirection.z / fLength, 0.0f);
	// Set last, because the normalised vector is built with w = 0.
	vDirection.w = oVectors.m_vPosition.w;
	oVectors.m_vDirection = vDirection;

	// The packet carries the address of a local, so a receiver that wants the vectors after its
	// OnMessage returns has to copy them.
	AEntityIOPacket oEntered(AEntityIOPacket::MESSAGE_TOUCHED, reinterpret_cast<TINTPTR>(&oVectors));
	// The owner is copied first because DestroyPhysics deletes this handler; if handling the
	// message leads there, m_pOwner can no longer be read for the second message.
	APropTrigger* pOwner = m_pOwner;
	pOwner->OnMessage(pEntity, &oEntered);
	AEntityIOPacket oNotice(MESSAGE_ENTERED, reinterpret_cast<TINTPTR>(&oVectors));
	// The entity is told after the trigger has handled the touch, and also when the trigger
	// declined to fire.
	pEntity->OnMessage(pOwner, &oNotice);
}

void APropTrigger::APropTriggerCollisionEventHandler::OnTriggerLeave(TPhysicsObjectContainer*, TPhysicsObjectContainer* a_pOther)
{
	if (m_pOwner == TNULL) return;
	// Unlike on entering, nothing is computed from the other body: the position is the trigger's
	// own and the direction is straight up, as y grows downwards. The caller passed on may be
	// null.
	ContactVectors oVectors{m_pOwner->GetPosition(), TVector4(0.0f, -1.0f, 0.0f, 1.0f)};
	AEntityIOPacket oLeft(MESSAGE_LEFT, reinterpret_cast<TINTPTR>(&oVectors));
	m_pOwner->OnMessage(OwnerEntityOf(a_pOther), &oLeft);
}

// ---- Firing ----------------------------------------------------------------------------------

void APropTrigger::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	AInvisibleEntity::OnMessage(a_pCaller, a_pPacket);
	// Tested after the base class has handled the message, so a trigger that is despawned by then
	// does not fire.
	if (IsFlagged(FLAG_Despawned)) return;
	const TINT iMessage = a_pPacket->GetMessage();

	TBOOL bPaid = TFALSE;
	if (iMessage == MESSAGE_ZJUMPHIT && a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player) && m_iHitPoints >= 0) {
		const TBOOL bHero = a_pCaller->IsA(&TGetClass(APlomEntity));
		TASSERT_MSG(bHero, "a_pCaller->IsA( &TGetClass( APlomEntity ) )");
		if (bHero) {
			APlomEntity* pHero = static_cast<APlomEntity*>(a_pCaller);
			// The result is taken as the paint still owed, so payments add up over several hits.
			// If 100 is asked and 40 comes back, nothing fires; the next hit asks for 40 and fires
			// once 0 comes back.
			m_iHitPoints = TINT16(pHero->SpendPaint(TUINT32(m_iHitPoints), TFALSE));
			bPaid = m_iHitPoints <= 0;
			if (bPaid && a_pPacket->GetParam() == 0)
				AVibrationManager::Rumble(APlomNeighbours::Get().GetPlayerIndex(pHero), RUMBLE_PAID);
		}
	}
	// Set for each touch, before the checks below, so it says nothing about whether the touch
	// fired the trigger.
	if (iMessage == AEntityIOPacket::MESSAGE_TOUCHED) SetTriggerFlags(TRIGGERFLAG_EntityInside, TTRUE);

	const TBOOL bFires = bPaid || iMessage == AEntityIOPacket::MESSAGE_TRIGGER || iMessage == AEntityIOPacket::MESSAGE_TOUCHED ||
	                     iMessage == MESSAGE_TOGGLE ||
	                     (iMessage == MESSAGE_CHALLENGEENDED && (m_uiTriggerFlags & TRIGGERFLAG_OnChallengeEnded)) ||
	                     (iMessage == MESSAGE_CHALLENGESTARTED && (m_uiTriggerFlags & TRIGGERFLAG_OnChallengeStarted)) ||
	                     (iMessage == MESSAGE_CHALLENGERESET && (m_uiTriggerFlags & TRIGGERFLAG_OnChallengeReset));
	// Each path through this branch returns, so a firing message never reaches the switch below.
	// With OnChallengeReset set, MESSAGE_CHALLENGERESET is therefore handled as a firing and not
	// as a reset.
	if (bFires) {
		if (m_bFiring) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Trigger %d: fired again along a loop of its own links: ignored", GetID());
			return;
		}
		if ((m_uiTriggerFlags & TRIGGERFLAG_Fired) && (m_uiTriggerFlags & TRIGGERFLAG_TriggerOnce)) return;
		// Only touches are filtered by who caused them; a trigger message from a link fires
		// whatever its caller is.
		if (iMessage == AEntityIOPacket::MESSAGE_TOUCHED && !CanBeTriggeredBy(a_pCaller)) return;
		// A second firing now would overwrite m_fTimer, which the running delay or pulse is still
		// using.
		if (m_uiTriggerFlags & (TRIGGERFLAG_DelayPending | TRIGGERFLAG_PulseRunning)) return;
		if (m_fDelay > 0.0f) {
			m_fTimer = m_fDelay;
			SetTriggerFlags(TRIGGERFLAG_DelayPending, TTRUE);
			SetTicking(TTRUE);
		} else {
			// Has to be stored before OnTriggered, because a kind such as APropTriggerEnemyDeath
			// sends its message to the activator.
			m_pActivator = a_pCaller;
			OnTriggered();
		}
		// Set as soon as a delay starts, not when it ends, so TriggerOnce already holds during the
		// wait.
		SetTriggerFlags(TRIGGERFLAG_Fired, TTRUE);
		return;
	}

	switch (iMessage) {
	case MESSAGE_LEFT:
		SetTriggerFlags(TRIGGERFLAG_EntityInside, TFALSE);
		// Together with TriggerOnce this gives one firing per visit: entering fires, leaving
		// clears Fired, and entering again fires anew.
		if (m_uiTriggerFlags & TRIGGERFLAG_ResetOnExit) SetTriggerFlags(TRIGGERFLAG_Fired, TFALSE);
		break;
	case MESSAGE_CHALLENGERESET:
		Send(a_pCaller, MESSAGE_CHALLENGERESET, 0);
		OnReset(a_pCaller);
		break;
	case MESSAGE_CAMERASEQUENCEENDED:
		// The end of a camera sequence cuts a pending delay short; with no delay pending the
		// message has no effect here.
		if (m_uiTriggerFlags & TRIGGERFLAG_DelayPending) {
			m_fTimer = 0.0f;
			OnTriggered();
			SetTriggerFlags(TRIGGERFLAG_DelayPending, TFALSE);
			SetTicking(TFALSE);
		}
		break;
	default: break;
	}
}

void APropTrigger::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity::OnUpdate(a_fDeltaTime);
	if (IsFlagged(FLAG_Despawned)) return;
	// Goes through OnMessage so that the delay and the other firing rules apply. OnMessage sets
	// Fired, which stops a repeat on the next update; OnReset clears it, so a reset trigger fires
	// once more.
	if ((m_uiTriggerFlags & TRIGGERFLAG_TriggerFirstFrame) && !(m_uiTriggerFlags & TRIGGERFLAG_Fired)) {
		AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_TRIGGER, 0);
		OnMessage(TNULL, &oPacket);
	}
	if (m_uiTriggerFlags & TRIGGERFLAG_DelayPending) {
		m_fTimer -= a_fDeltaTime;
		// The timer has to fall below zero, not just reach it: a delay of 0.5 with steps of 0.25
		// goes 0.25, 0, -0.25 and fires on the third update.
		if (m_fTimer < 0.0f) {
			OnTriggered();
			SetTriggerFlags(TRIGGERFLAG_DelayPending, TFALSE);
			SetTicking(TFALSE);
		}
	}
	if (m_uiTriggerFlags & TRIGGERFLAG_PulseRunning) UpdatePulse(a_fDeltaTime);
}

void APropTrigger::UpdatePulse(TFLOAT a_fDeltaTime)
{
	m_fTimer += a_fDeltaTime;
	const TFLOAT fRadius = m_fPulseSpeed * m_fTimer;
	const TFLOAT fRadiusSq = fRadius * fRadius;
	const TINT iTargets = GetNumEntityTargets();
	// At speed 10 after 0.5 seconds the radius is 5 and its square 25: an entry at 16 is reached,
	// while one at exactly 25 waits for a later update.
	while (m_uiPulseIndex < m_iPulseCount && m_pPulseList[m_uiPulseIndex].m_fDistanceSq < fRadiusSq) {
		// The index moves on before anything is sent, so a target that is missing or despawned at
		// this moment is passed over for the rest of this pulse.
		const TINT iTarget = m_pPulseList[m_uiPulseIndex++].m_iTarget;
		if (iTarget >= iTargets) {
			TriggerInstance(iTarget - iTargets, TNULL);
			continue;
		}
		ABaseEntity* pTarget = GetEntityTarget(iTarget);
		if (pTarget == TNULL || pTarget->IsFlagged(FLAG_Despawned)) continue;
		AEntityIOPacket oPacket(m_uiMessageID, m_iMessageParam);
		// m_bFiring is not set here; a trigger message that comes back along a loop is dropped in
		// OnMessage because PulseRunning is still set.
		pTarget->OnMessage(this, &oPacket);
	}
	// An empty list ends the pulse on its first update, since index 0 already equals the count and
	// the null list is never read.
	if (m_uiPulseIndex >= m_iPulseCount) {
		SetTriggerFlags(TRIGGERFLAG_PulseRunning, TFALSE);
		SetTicking(TFALSE);
	}
}

void APropTrigger::OnTriggered()
{
	if (!(m_uiTriggerFlags & TRIGGERFLAG_Pulse)) {
		// The flag covers the sending only: a target's OnMessage runs inside this call and may
		// lead back here before Fired has been set.
		m_bFiring = TTRUE;
		SendToTargets(this);
		m_bFiring = TFALSE;
		ToggleNodes();
	} else if (!(m_uiTriggerFlags & TRIGGERFLAG_PulseRunning)) {
		SetTicking(TTRUE);
		// The timer now counts up from zero as the age of the pulse, where a delay counts it down.
		// A pulse trigger does not toggle its junctions.
		m_fTimer = 0.0f;
		SetTriggerFlags(TRIGGERFLAG_PulseRunning, TTRUE);
		m_uiPulseIndex = 0;
	}
	// For a pulse trigger this happens when the pulse starts, not when it has reached its last
	// target.
	if (m_uiTriggerFlags & TRIGGERFLAG_QuitChallenge) APropNeighbours::Get().QuitChallenge(TFALSE);
}

void APropTrigger::ToggleNodes()
{
	AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	if (pWaypoints == TNULL) return;
	for (TINT i = 0; i < m_iToggledNodeCount; i++) {
		ToggledNode& rNode = m_pToggledNodes[i];
		// The mark is set only when the flip succeeds, so a failed junction is tried again at the
		// next firing, while one already flipped is not flipped back.
		if (!rNode.m_bToggled && pWaypoints->ToggleJunction(rNode.m_iSet, rNode.m_iNode)) rNode.m_bToggled = 1;
	}
}

void APropTrigger::RestoreToggledNodes()
{
	AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	if (pWaypoints == TNULL) return;
	for (TINT i = 0; i < m_iToggledNodeCount; i++) {
		ToggledNode& rNode = m_pToggledNodes[i];
		// Flips back only the junctions this trigger has flipped itself; one whose flip fails
		// keeps its mark for the next call.
		if (rNode.m_bToggled && pWaypoints->ToggleJunction(rNode.m_iSet, rNode.m_iNode)) rNode.m_bToggled = 0;
	}
}

// ---- Small operations ------------------------------------------------------------------------

void APropTrigger::OnReset(ABaseEntity* a_pCaller)
{
	// Only the running state is cleared; the bits read from level data stay. The timer and pulse
	// index need no reset, as the next delay or pulse sets what it uses.
	SetTriggerFlags(TRIGGERFLAG_DelayPending | TRIGGERFLAG_Fired | TRIGGERFLAG_EntityInside | TRIGGERFLAG_PulseRunning, TFALSE);
	m_iHitPoints = m_iPaintRequired;
	AInvisibleEntity::OnReset(a_pCaller);
}

TBOOL APropTrigger::CanBeTriggeredBy(ABaseEntity* a_pActivator)
{
	return a_pActivator != TNULL && a_pActivator->IsA(&TGetClass(APlomEntity));
}

TBOOL APropTrigger::IsTargetable()
{
	// OnMessage takes the paint before it looks at these flags, so a trigger that would refuse to
	// fire must not be offered as a target, or the hero would pay for nothing.
	if (m_iPaintRequired < 0 || (m_uiTriggerFlags & (TRIGGERFLAG_DelayPending | TRIGGERFLAG_PulseRunning))) return TFALSE;
	return !((m_uiTriggerFlags & TRIGGERFLAG_Fired) && (m_uiTriggerFlags & TRIGGERFLAG_TriggerOnce));
}
