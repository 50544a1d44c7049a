/*
 * Repeats a launch cycle that puts a destroyed jet back on its route. ReadParams only stores the
 * target id; OnLevelLoaded resolves it and marks the jet as owned by a launcher. OnUpdate then
 * waits until the jet is parked, counts down, sends it the trigger message when the launching
 * state has finished, and passes through two closing states back to waiting.
 */
#include "game/Entities/AInkJetSpawner/AInkJetSpawner.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AInkJet/AInkJet.h"

TDEFINE_CLASS(AInkJetSpawner, AVisibleEntity);

AInkJetSpawner::AInkJetSpawner() : m_pInkJet(TNULL), m_bDisabled(TFALSE), m_iInkJetID(-1) {}

void AInkJetSpawner::OnCreate()
{
	// GetModelName reads this record, so it is fetched before the base OnCreate runs.
	m_oData = AEnemyRecordView::ForType(GetEntityType(), DATA_RecordSize);
	AVisibleEntity::OnCreate();
	SetState(STATE_Waiting);
	SetTicking(TTRUE);
}

void AInkJetSpawner::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AVisibleEntity::ReadParams(a_rData);
	// The jet may be placed after the launcher: it is looked up once every entity exists.
	m_iInkJetID = a_rData.GetTargetCount() > 0 ? a_rData.GetTarget(0) : -1;
}

void AInkJetSpawner::OnLevelLoaded()
{
	AVisibleEntity::OnLevelLoaded();
	if (m_iInkJetID < 0) return;
	ABaseEntity* pTarget = ABaseEntity::FindIDEntity(m_iInkJetID);
	const TBOOL bInkJet = pTarget != TNULL && pTarget->IsA(&TGetClass(AInkJet));
	TASSERT_SITE(bInkJet, "ABaseEntity::FindIDEntity( iID )->IsA( &TGetClass( AInkJet ) )", "TASSERT");
	// Without a jet m_pInkJet stays null and the launcher never leaves STATE_Waiting.
	if (!bInkJet) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Ink jet launcher %d: target %d is no ink jet", GetID(), m_iInkJetID);
		return;
	}
	m_pInkJet = static_cast<AInkJet*>(pTarget);
	m_pInkJet->SetLaunchedBySpawner();
}

void AInkJetSpawner::OnUpdate(TFLOAT a_fDeltaTime)
{
	AVisibleEntity::OnUpdate(a_fDeltaTime);
	switch (m_iState) {
	case STATE_Waiting:
		// A jet still out on its route is not parked, so a new cycle starts only after it has been
		// destroyed.
		if (m_bDisabled || m_pInkJet == TNULL || !m_pInkJet->IsParked()) break;
		TASSERT_SITE(m_pInkJet->IsWaitingForTrigger(), "m_pInkJet->IsWaitingForTrigger()", "TASSERT");
		SetState(STATE_CountingDown);
		break;
	case STATE_CountingDown:
		if (GetStateTime() > COUNTDOWN_TIME) SetState(STATE_Launching);
		break;
	case STATE_Launching:
		if (!IsStateFinished()) break;
		if (m_pInkJet != TNULL) {
			AEntityIOPacket oWake(MESSAGE_Trigger);
			m_pInkJet->OnMessage(this, &oWake);
		}
		SetState(STATE_Launched);
		break;
	case STATE_Launched:
		if (GetStateTime() > LAUNCHED_TIME) SetState(STATE_Closing);
		break;
	case STATE_Closing:
		if (IsStateFinished()) SetState(STATE_Waiting);
		break;
	default: break;
	}
}

void AInkJetSpawner::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 iMessage = a_pPacket->GetMessage();
	if (iMessage == MESSAGE_Trigger || iMessage == MESSAGE_Toggle) {
		// m_bDisabled alone blocks only STATE_Waiting; a countdown already running is held by
		// stopping the updates below.
		m_bDisabled = TTRUE;
		SetTicking(TFALSE);
		SetFlags(GetFlags() | FLAG_DontTick);
	}
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
}

void AInkJetSpawner::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	// A cycle cut short by disabling is dropped, so the next parked jet gets the full countdown.
	SetState(STATE_Waiting);
	SetFlags(GetFlags() & ~FLAG_DontTick);
	m_bDisabled = TFALSE;
	SetTicking(TTRUE);
}
