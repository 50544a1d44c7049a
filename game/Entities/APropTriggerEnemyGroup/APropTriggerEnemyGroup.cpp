/*
 * Runs enemy waves as a small state machine kept in the low bits of m_uiGroupFlags and stepped
 * from OnUpdate. OnLevelLoaded must run first: it builds two parallel arrays, a record and a slot
 * for each wrapper target. A trigger moves the group from Idle to Spawning, SpawningPass fills the
 * slots, and CheckWave watches them until none counts as alive. OnWaveCleared then chooses between
 * waiting, spawning again, going idle and finishing. Wrappers can also report through
 * OnEnemyFinished or a message, which changes the same records and slots that CheckWave reads.
 */
#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyGroup.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"

using Varen::TVector4;

TDEFINE_CLASS(APropTriggerEnemyGroup, APropTrigger);

APropTriggerEnemyGroup::APropTriggerEnemyGroup()
    : m_iEnemyCount(0), m_iEnemyToSpawn(0), m_pEnemyInfo(TNULL), m_pSpawnedEnemies(TNULL), m_uiWaves(1), m_uiWavesDone(0),
      m_fWaveDelay(0.0f), m_fWaveTimer(0.0f), m_fPickupChance(DEFAULT_CHANCE), m_fHealthChance(DEFAULT_CHANCE), m_iPickupCount(1),
      m_uiDropHeight(90), m_uiDropRange(40), m_uiGroupFlags(0)
{
}

APropTriggerEnemyGroup::~APropTriggerEnemyGroup()
{
	delete[] m_pEnemyInfo;
	delete[] m_pSpawnedEnemies;
}

TBOOL APropTriggerEnemyGroup::IsEnemyWrapper(const ABaseEntity* a_pEntity)
{
	// The flag alone would let any entity that carries it be taken for a wrapper.
	return a_pEntity != TNULL && a_pEntity->IsFlagged(AEnemyWrapper::FLAG_EnemyWrapper) && a_pEntity->IsA(&TGetClass(AEnemyWrapper));
}

// ---- Parameters and level load -----------------------------------------------------------------

TFLOAT APropTriggerEnemyGroup::DefaultChance(TUINT32 a_uiOffset) const
{
	// DEFAULT_CHANCE goes along as the fallback for the lookup in the class's data record.
	return AEnemyRecordView::ForType(GetEntityType(), DATA_RecordSize).GetFloat(a_uiOffset, DEFAULT_CHANCE);
}

void APropTriggerEnemyGroup::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APropTrigger::ReadParams(a_rData);
	TINT32 iWaves = 1;
	if (a_rData.GetInt(iWaves, "EnemyWavesCount")) {
		// The count is stored in eight bits, so the range is tested before the cast. 300 would
		// otherwise be cut to 44; here it is logged and becomes 1. Zero passes, since it stands
		// for endless waves.
		if (iWaves < 0 || iWaves > 255) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy group %d: EnemyWavesCount %d is not 0..255, taken as 1", a_rData.m_iID, iWaves);
			iWaves = 1;
		}
		m_uiWaves = TUINT8(iWaves);
	}
	a_rData.GetFloat(m_fWaveDelay, "Delay");
	TBOOL bTriggerOnly = TFALSE;
	if (a_rData.GetBool(bTriggerOnly, "SpawnOnTriggerOnly") && bTriggerOnly) m_uiGroupFlags |= GROUPFLAG_SpawnOnTriggerOnly;
	a_rData.GetInt16(m_iPickupCount, "PickupCount");
	a_rData.GetFloat(m_fPickupChance, "PickupChance");
	// A negative chance in the level data asks for the class default, so -1 is replaced by the
	// record's value.
	if (m_fPickupChance < 0.0f) m_fPickupChance = DefaultChance(DATA_PickupChance);
	// Read and defaulted; nothing else uses it.
	a_rData.GetFloat(m_fHealthChance, "HealthChance");
	if (m_fHealthChance < 0.0f) m_fHealthChance = DefaultChance(DATA_HealthChance);
	TINT32 iValue = 0;
	if (a_rData.GetInt(iValue, "DropHeight")) m_uiDropHeight = TUINT16(iValue);
	if (a_rData.GetInt(iValue, "DropRange")) m_uiDropRange = TUINT16(iValue);
	TBOOL bDespawn = TFALSE;
	if (a_rData.GetBool(bDespawn, "DespawnEnemiesOnChallengeReset") && bDespawn) m_uiGroupFlags |= GROUPFLAG_DespawnOnChallengeReset;
	// Must come after Delay is read. The constructor leaves the timer at 0, and without this line
	// the pause after the first wave would be skipped.
	m_fWaveTimer = m_fWaveDelay;
}

void APropTriggerEnemyGroup::OnLevelLoaded()
{
	APropTrigger::OnLevelLoaded();
	// The first pass only counts the wrappers, so that both arrays get their final size at once.
	// Slots keep pointers into m_pEnemyInfo, so that array must not be reallocated while they are
	// in use.
	TINT iCount = 0;
	for (TINT i = 0; i < GetNumEntityTargets(); i++)
		if (IsEnemyWrapper(GetEntityTarget(i))) iCount++;
	TASSERT_MSG(TNULL == m_pEnemyInfo, "TNULL == m_pEnemyInfo");
	TASSERT_MSG(TNULL == m_pSpawnedEnemies, "TNULL == m_pSpawnedEnemies");
	// A second call would hand the wrappers to the group twice.
	if (m_pEnemyInfo != TNULL || m_pSpawnedEnemies != TNULL || iCount == 0) return;
	m_iEnemyCount = iCount;
	m_pEnemyInfo = new EnemyInfo[TUINT32(iCount)];
	m_pSpawnedEnemies = new SpawnedEnemy[TUINT32(iCount)];
	TINT iRecord = 0;
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		if (!IsEnemyWrapper(pTarget)) continue;
		AEnemyWrapper* pWrapper = static_cast<AEnemyWrapper*>(pTarget);
		// The index is the position among all targets, not among the wrappers. With the targets
		// door, wrapper, wrapper, the records hold 1 and 2, which SpawnEnemy hands back to
		// GetEntityTarget.
		m_pEnemyInfo[iRecord] = {i, ENEMYSTATE_Waiting};
		m_pSpawnedEnemies[iRecord] = {TNULL, TNULL};
		pWrapper->SetOwnerTrigger(this);
		iRecord++;
	}
}

void APropTriggerEnemyGroup::OnDestroy()
{
	delete[] m_pEnemyInfo;
	// The pointers are nulled because the destructor deletes them again, and the count drops to 0
	// so that loops and getters no longer reach the arrays.
	m_pEnemyInfo = TNULL;
	delete[] m_pSpawnedEnemies;
	m_pSpawnedEnemies = TNULL;
	m_iEnemyCount = 0;
	ABaseEntity::OnDestroy();
}

// ---- Firing and messages ---------------------------------------------------------------------------

TBOOL APropTriggerEnemyGroup::CanBeTriggeredBy(ABaseEntity* a_pActivator)
{
	if (m_uiGroupFlags & GROUPFLAG_Challenge) return TFALSE;
	return APropTrigger::CanBeTriggeredBy(a_pActivator);
}

void APropTriggerEnemyGroup::OnTriggered()
{
	// A challenge can be started again, even from Done: the wave count and state go back first, or
	// the tests below would refuse the new run.
	if (m_uiGroupFlags & GROUPFLAG_Challenge) {
		m_uiWavesDone = 0;
		SetGroupState(GROUPSTATE_Idle);
	}
	// A plain group of 3 waves with 3 done stays as it is until a reset. Endless groups and those
	// spawning on triggers only pass whatever the count. Outside Idle a trigger starts nothing, so
	// a running wave is not doubled.
	const TBOOL bMore = m_uiWavesDone < m_uiWaves || m_uiWaves == 0 || (m_uiGroupFlags & GROUPFLAG_SpawnOnTriggerOnly);
	if (bMore && GetGroupState() == GROUPSTATE_Idle) SetGroupState(GROUPSTATE_Spawning);
	m_Flags &= ~FLAG_DontTick;
	SetTicking(TTRUE);
}

void APropTriggerEnemyGroup::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 iMessage = a_pPacket->GetMessage();
	switch (iMessage) {
	case MESSAGE_Halt:
		m_uiGroupFlags |= GROUPFLAG_Halted;
		m_Flags &= ~FLAG_DontTick;
		break;
	case MESSAGE_TakenBack:
		if (IsEnemyWrapper(a_pCaller)) {
			m_Flags &= ~FLAG_DontTick;
			OnEnemyTakenBack(static_cast<AEnemyWrapper*>(a_pCaller));
		}
		break;
	case AEntityIOPacket::MESSAGE_TRIGGER:
	case AEntityIOPacket::MESSAGE_TOUCHED:
		// A touch by anything but a player neither wakes the group nor meets the halt test; it
		// goes on to the base handler.
		if (iMessage == AEntityIOPacket::MESSAGE_TOUCHED && (a_pCaller == TNULL || !a_pCaller->IsFlagged(FLAG_Player))) break;
		m_Flags &= ~FLAG_DontTick;
		// While halted, a trigger or player touch ends here and never reaches the base handler.
		if (m_uiGroupFlags & GROUPFLAG_Halted) return;
		break;
	case MESSAGE_ChallengeLinked: m_uiGroupFlags |= GROUPFLAG_Challenge; break;
	case MESSAGE_ChallengeReset: m_uiGroupFlags |= GROUPFLAG_ChallengeResetPending; break;
	case MESSAGE_ChallengeStarted: {
		// The start message is turned into an ordinary trigger for the base handler. This path
		// skips the halt test above, but OnUpdate still holds back spawning while the group is
		// halted.
		AEntityIOPacket oStart(AEntityIOPacket::MESSAGE_TRIGGER, 0);
		APropTrigger::OnMessage(a_pCaller, &oStart);
		return;
	}
	default: break;
	}
	APropTrigger::OnMessage(a_pCaller, a_pPacket);
}

void APropTriggerEnemyGroup::OnEnemyFinished(AEnemyWrapper* a_pWrapper)
{
	SpawnedEnemy* pSlot = FindSlot(a_pWrapper);
	// A wrapper that no slot holds is ignored, for example one whose slot CheckWave has already
	// emptied.
	if (pSlot == TNULL) return;
	pSlot->pEnemyInfo->m_iState = ENEMYSTATE_Finished;
	pSlot->pEnemyWrapper = TNULL;
}

void APropTriggerEnemyGroup::OnEnemyTakenBack(AEnemyWrapper* a_pWrapper)
{
	SpawnedEnemy* pSlot = FindSlot(a_pWrapper);
	if (pSlot == TNULL) return;
	pSlot->pEnemyInfo->m_iState = ENEMYSTATE_TakenBack;
	pSlot->pEnemyWrapper = TNULL;
	// Nothing spawns it again while the wave lives, so the wave is never cleared.
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy group %d: the enemy of wrapper %d was taken back by the enemy manager; its wave cannot be cleared",
	                  GetID(), a_pWrapper->GetID());
}

APropTriggerEnemyGroup::SpawnedEnemy* APropTriggerEnemyGroup::FindSlot(const AEnemyWrapper* a_pWrapper)
{
	// Empty slots hold null, so without the null test a null wrapper would match the first empty
	// slot.
	for (TINT i = 0; i < m_iEnemyCount; i++)
		if (m_pSpawnedEnemies[i].pEnemyWrapper == a_pWrapper && a_pWrapper != TNULL) return &m_pSpawnedEnemies[i];
	return TNULL;
}

// ---- Waves -----------------------------------------------------------------------------------------

void APropTriggerEnemyGroup::OnUpdate(TFLOAT a_fDeltaTime)
{
	APropTrigger::OnUpdate(a_fDeltaTime);
	switch (GetGroupState()) {
	case GROUPSTATE_Spawning:
		// A halt only holds back spawning: a living wave is still checked and the delay still runs
		// down. The state stays Spawning until OnReset clears the halt and the state together.
		if (!(m_uiGroupFlags & GROUPFLAG_Halted)) SpawningPass();
		break;
	case GROUPSTATE_WaveAlive: CheckWave(a_fDeltaTime); break;
	case GROUPSTATE_Waiting:
		m_fWaveTimer -= a_fDeltaTime;
		if (m_fWaveTimer <= 0.0f) {
			m_fWaveTimer = m_fWaveDelay;
			SetGroupState((m_uiGroupFlags & GROUPFLAG_SpawnOnTriggerOnly) ? GROUPSTATE_Idle : GROUPSTATE_Spawning);
		}
		break;
	default: break;
	}
}

void APropTriggerEnemyGroup::SpawningPass()
{
	// Without wrappers the group stays in Spawning, so it never counts a wave as cleared.
	if (m_iEnemyCount == 0) return;
	const TBOOL bSpent = (m_uiTriggerFlags & TRIGGERFLAG_TriggerOnce) && m_uiWaves != 0 && m_uiWavesDone >= m_uiWaves;
	for (; m_iEnemyToSpawn < m_iEnemyCount; m_iEnemyToSpawn++) {
		EnemyInfo& rInfo = m_pEnemyInfo[m_iEnemyToSpawn];
		// A record can still be Spawned after a challenge reset that leaves its enemies alive.
		// Such an enemy keeps its slot and joins the new wave instead of being spawned twice.
		if (rInfo.m_iState == ENEMYSTATE_Spawned || bSpent) continue;
		SpawnedEnemy& rSlot = m_pSpawnedEnemies[m_iEnemyToSpawn];
		TASSERT_MSG(rSlot.pEnemyWrapper == TNULL, "m_pSpawnedEnemies[ m_iEnemyToSpawn ].pEnemyWrapper == TNULL");
		TASSERT_MSG(!rInfo.IsSuicider() || rSlot.pEnemyInfo == &rInfo,
		            "!it->IsSuicider() || m_pSpawnedEnemies[ m_iEnemyToSpawn ].pEnemyInfo == &( *it )");
		SpawnEnemy(rInfo, rSlot);
	}
	m_iEnemyToSpawn = 0;
	SetGroupState(GROUPSTATE_WaveAlive);
}

void APropTriggerEnemyGroup::SpawnEnemy(EnemyInfo& a_rInfo, SpawnedEnemy& a_rSlot)
{
	ABaseEntity* pTarget = GetEntityTarget(a_rInfo.m_iTargetIndex);
	const TBOOL bWrapper = IsEnemyWrapper(pTarget);
	TASSERT_MSG(bWrapper, "APropTriggerEnemyGroup_IsEnemyWrapper( pWrapper )");
	if (!bWrapper) return;
	AEnemyWrapper* pWrapper = static_cast<AEnemyWrapper*>(pTarget);
	const TFLOAT fRandom = AEnemyNeighbours::Get().GetRandomFloat();
	// With a chance of 0.5, a draw of 0.3 gives the enemy m_iPickupCount pickups and a draw of 0.7
	// gives none.
	const TINT16 iPickups = m_fPickupChance >= fRandom ? m_iPickupCount : TINT16(0);
	a_rSlot.pEnemyWrapper = pWrapper;
	// This link outlives the wrapper pointer: CheckWave needs it to read the record of an emptied
	// slot.
	a_rSlot.pEnemyInfo = &a_rInfo;
	pWrapper->SpawnForTrigger(DROP_NONE, TUINT16(iPickups));
	a_rInfo.m_iState = ENEMYSTATE_Spawned;
}

void APropTriggerEnemyGroup::CheckWave(TFLOAT a_fDeltaTime)
{
	TBOOL bAlive = TFALSE;
	for (TINT i = 0; i < m_iEnemyCount; i++) {
		SpawnedEnemy& rSlot = m_pSpawnedEnemies[i];
		if (rSlot.pEnemyWrapper == TNULL) {
			// IsSuicider is true for the TakenBack state, so an empty slot with such a record
			// keeps the wave alive. Only a reset or a new challenge start gets the group out of
			// it. A null record means the slot was never used.
			if (rSlot.pEnemyInfo != TNULL && rSlot.pEnemyInfo->IsSuicider()) bAlive = TTRUE;
			continue;
		}
		const TUINT8 uiFlags = rSlot.pEnemyWrapper->GetWrapperFlags();
		// Besides the done flag, an owned wrapper that is no longer triggered counts as finished.
		// This polling ends in the same record and slot values as OnEnemyFinished, so either may
		// come first.
		const TBOOL bFinished = (uiFlags & AEnemyWrapper::WFLAG_DONE) ||
		                        ((uiFlags & AEnemyWrapper::WFLAG_OWNED) && !(uiFlags & AEnemyWrapper::WFLAG_TRIGGERED));
		if (!bFinished) {
			bAlive = TTRUE;
			continue;
		}
		rSlot.pEnemyInfo->m_iState = ENEMYSTATE_Finished;
		rSlot.pEnemyWrapper = TNULL;
	}
	if (!bAlive) OnWaveCleared(a_fDeltaTime);
}

void APropTriggerEnemyGroup::OnWaveCleared(TFLOAT a_fDeltaTime)
{
	const TBOOL bTriggerOnly = (m_uiGroupFlags & GROUPFLAG_SpawnOnTriggerOnly) != 0;
	m_fWaveTimer -= a_fDeltaTime;
	// With a delay of 2 and a step of 0.1 the timer falls to 1.9 and the group waits out the rest
	// in OnUpdate. With a delay of 0 the next state is set at once and the timer refilled.
	if (m_fWaveTimer > 0.0f) {
		SetGroupState(GROUPSTATE_Waiting);
	} else {
		m_fWaveTimer = m_fWaveDelay;
		SetGroupState(bTriggerOnly ? GROUPSTATE_Idle : GROUPSTATE_Spawning);
	}
	// An endless group fires its targets after every cleared wave and leaves the wave count alone.
	if (m_uiWaves == 0) {
		SendToTargets(this);
		return;
	}
	m_uiWavesDone++;
	// A group spawning on triggers only never completes.
	if (m_uiWavesDone < m_uiWaves || bTriggerOnly) return;
	// Overrides the waiting or spawning state chosen above, since no further wave is due.
	SetGroupState(GROUPSTATE_Done);
	SendToTargets(this);
	SetTicking(TFALSE);
}

// ---- Reset -------------------------------------------------------------------------------------------

void APropTriggerEnemyGroup::OnReset(ABaseEntity* a_pCaller)
{
	APropTrigger::OnReset(a_pCaller);
	const TBOOL bChallengeReset = (m_uiGroupFlags & GROUPFLAG_ChallengeResetPending) != 0;
	const TBOOL bDespawn = (m_uiGroupFlags & GROUPFLAG_DespawnOnChallengeReset) != 0;
	// Keeps the level settings and the challenge marks; the halt and the state bits drop out,
	// which leaves the group Idle.
	m_uiGroupFlags &= GROUPFLAG_Challenge | GROUPFLAG_SpawnOnTriggerOnly | GROUPFLAG_ChallengeResetPending |
	                  GROUPFLAG_DespawnOnChallengeReset;
	m_fWaveTimer = m_fWaveDelay;
	m_iEnemyToSpawn = 0;
	m_uiWavesDone = 0;
	for (TINT i = 0; i < m_iEnemyCount; i++) {
		SpawnedEnemy& rSlot = m_pSpawnedEnemies[i];
		if (bChallengeReset) {
			// Skips both lines below, so the living enemy stays tracked in its slot for the next
			// run.
			if (!bDespawn && m_pEnemyInfo[i].m_iState == ENEMYSTATE_Spawned) continue;
			if (bDespawn && rSlot.pEnemyWrapper != TNULL) rSlot.pEnemyWrapper->RequestDespawn();
		}
		m_pEnemyInfo[i].m_iState = ENEMYSTATE_Waiting;
		rSlot.pEnemyWrapper = TNULL;
	}
	m_uiGroupFlags &= ~GROUPFLAG_ChallengeResetPending;
	SetTicking(TFALSE);
}

const APropTriggerEnemyGroup::EnemyInfo* APropTriggerEnemyGroup::GetEnemyInfo(TINT a_iIndex) const
{
	// The count is 0 before loading and after OnDestroy, so every index then gives null.
	return a_iIndex >= 0 && a_iIndex < m_iEnemyCount ? &m_pEnemyInfo[a_iIndex] : TNULL;
}

const APropTriggerEnemyGroup::SpawnedEnemy* APropTriggerEnemyGroup::GetSlot(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_iEnemyCount ? &m_pSpawnedEnemies[a_iIndex] : TNULL;
}
