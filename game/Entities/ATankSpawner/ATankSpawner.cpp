/*
 * Watches one placed tank and revives it each time it is parked, stepping through waiting,
 * reviving, cooling and returning before it watches again. The tank is found by id after the level
 * has loaded and starts out dead, so its first departure takes the same path as later ones.
 * Destroyed tanks are reported through OnTankDestroyed, which counts them against an optional
 * limit and disables the spawner when it is reached. Challenge messages stop and start the cycle;
 * once linked to a challenge, the spawner stays off after a reset until the challenge starts.
 */
#include "game/Entities/ATankSpawner/ATankSpawner.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ACar/ACar.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"

TDEFINE_CLASS(ATankSpawner, AVisibleEntity);

// An available count of -1 means no limit.
ATankSpawner::ATankSpawner()
    : m_pTank(TNULL), m_iTanksAvailable(-1), m_iTanksDestroyed(0), m_bDisabled(TFALSE), m_bChallengeLinked(TFALSE), m_iTankID(-1)
{
}

void ATankSpawner::OnCreate()
{
	m_oData = AEnemyRecordView::ForType(GetEntityType(), DATA_RecordSize);
	AVisibleEntity::OnCreate();
	SetState(STATE_Watching);
	SetTicking(TTRUE);
}

void ATankSpawner::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AVisibleEntity::ReadParams(a_rData);
	// The tank may be placed after the spawner, and its own parameters restore its hit points:
	// it is taken over once every entity is loaded.
	m_iTankID = a_rData.GetTargetCount() > 0 ? a_rData.GetTarget(0) : -1;
	a_rData.GetInt8(m_iTanksAvailable, "NumTanksAvailable");
}

void ATankSpawner::OnLevelLoaded()
{
	AVisibleEntity::OnLevelLoaded();
	// Without a valid tank m_pTank stays null and the spawner never leaves the watching state.
	if (m_iTankID < 0) return;
	ABaseEntity* pTarget = ABaseEntity::FindIDEntity(m_iTankID);
	const TBOOL bCar = pTarget != TNULL && pTarget->IsA(&TGetClass(ACar));
	TASSERT_SITE(bCar, "ABaseEntity::FindIDEntity( iID )->IsA( &TGetClass( ACar ) )", "TASSERT");
	ACar* pCar = bCar ? static_cast<ACar*>(pTarget) : TNULL;
	// Only a tank has a turret record to hold its spawner.
	if (pCar == TNULL || pCar->GetCarType() != ACar::VEHICLETYPE_TANK) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Tank spawner %d: target %d is no tank", GetID(), m_iTankID);
		return;
	}
	m_pTank = pCar;
	m_pTank->SetTankSpawner(this);
	// The tank starts destroyed: the spawner sends it off once it is parked.
	m_pTank->SetHitPoints(0);
	m_pTank->SetFlags(m_pTank->GetFlags() | FLAG_Dead);
}

void ATankSpawner::OnUpdate(TFLOAT a_fDeltaTime)
{
	AVisibleEntity::OnUpdate(a_fDeltaTime);
	switch (m_iState) {
	case STATE_Watching:
		// Only here is m_bDisabled looked at; the other states are halted by the tick flag that
		// Disable sets.
		if (m_bDisabled || m_pTank == TNULL || !m_pTank->IsCarFlagged(ACar::CARFLAG_Parked)) break;
		TASSERT_SITE(m_iTanksAvailable < 0 || m_iTanksDestroyed < m_iTanksAvailable,
		             "( m_iTanksAvailable < 0 ) || ( m_iTanksDestroyed < m_iTanksAvailable )", "TASSERT");
		TASSERT_SITE(m_pTank->IsStopped(), "m_pTank->IsStopped()", "TASSERT");
		SetState(STATE_Waiting);
		break;
	case STATE_Waiting:
		if (GetStateTime() > WAIT_TIME) SetState(STATE_Reviving);
		break;
	case STATE_Reviving:
		if (!IsStateFinished()) break;
		// Undoes the death set up in OnLevelLoaded or suffered in play: the tank is woken, gets
		// full hit points and loses its dead flag.
		if (m_pTank != TNULL) {
			AEntityIOPacket oWake(MESSAGE_Trigger);
			m_pTank->OnMessage(this, &oWake);
			m_pTank->SetHitPoints(TINT16(m_pTank->GetMaxHitPoints()));
			m_pTank->SetFlags(m_pTank->GetFlags() & ~FLAG_Dead);
			AEntityActLog::Line("tank spawner %d wakes tank %d", GetID(), m_pTank->GetID());
		}
		SetState(STATE_Cooling);
		break;
	case STATE_Cooling:
		if (GetStateTime() > COOL_TIME) SetState(STATE_Returning);
		break;
	case STATE_Returning:
		if (IsStateFinished()) SetState(STATE_Watching);
		break;
	default: break;
	}
}

// The state is left as it is, so a cycle stopped halfway goes on from there when the challenge
// starts, unless a reset puts it back to watching.
void ATankSpawner::Disable()
{
	m_bDisabled = TTRUE;
	SetTicking(TFALSE);
	SetFlags(GetFlags() | FLAG_DontTick);
}

void ATankSpawner::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_LinkedToChallenge:
		Disable();
		// Nothing in these methods clears this mark, so OnReset keeps a linked spawner disabled
		// from now on.
		m_bChallengeLinked = TTRUE;
		m_iTanksDestroyed = 0;
		break;
	case MESSAGE_Reset:
		// Blown up without a reward, and not counted.
		if (m_pTank != TNULL) m_pTank->Destroy(TFALSE);
		// Zeroed after the blast, so that a report made while the tank is destroyed does not stay
		// in the count.
		m_iTanksDestroyed = 0;
		Disable();
		break;
	case MESSAGE_Trigger:
	case MESSAGE_ChallengeEnded:
	case MESSAGE_Toggle: Disable(); break;
	case MESSAGE_ChallengeStarted:
		SetFlags(GetFlags() & ~FLAG_DontTick);
		m_bDisabled = TFALSE;
		SetTicking(TTRUE);
		break;
	default: break;
	}
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
}

void ATankSpawner::OnTankDestroyed()
{
	// Unlimited spawners count nothing. With 3 available, the first two reports only count; the
	// third disables the spawner and reports its id as a destroyed enemy.
	if (m_iTanksAvailable <= 0) return;
	TASSERT_SITE(m_iTanksDestroyed < m_iTanksAvailable, "m_iTanksDestroyed < m_iTanksAvailable", "TASSERT");
	m_iTanksDestroyed++;
	if (m_iTanksDestroyed != m_iTanksAvailable) return;
	Disable();
	TASSERT_SITE(!IsPooled(), "!IsPooled()", "TASSERT");
	AEnemyNeighbours::Get().OnEnemyDestroyed(GetID());
}

// Meant only for a challenge-linked spawner with a positive limit: an unlimited one keeps a count
// of 0 against -1 and would never be finished.
TBOOL ATankSpawner::AreAllTanksDestroyed()
{
	TASSERT_SITE(m_bChallengeLinked, "m_bChallengeLinked", "TASSERT");
	TASSERT_SITE(m_iTanksAvailable > 0, "m_iTanksAvailable > 0", "TASSERT");
	TASSERT_SITE(m_iTanksDestroyed <= m_iTanksAvailable, "m_iTanksDestroyed <= m_iTanksAvailable", "TASSERT");
	return m_iTanksDestroyed == m_iTanksAvailable;
}

void ATankSpawner::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	SetState(STATE_Watching);
	// A linked spawner waits for MESSAGE_ChallengeStarted; any other resumes at once, even if a
	// trigger had disabled it.
	if (m_bChallengeLinked) {
		Disable();
	} else {
		m_bDisabled = TFALSE;
		SetFlags(GetFlags() & ~FLAG_DontTick);
		SetTicking(TTRUE);
	}
	m_iTanksDestroyed = 0;
}
