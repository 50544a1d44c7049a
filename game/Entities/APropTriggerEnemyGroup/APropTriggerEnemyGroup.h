#pragma once
// A trigger volume that runs waves of enemies. Its entity targets include placed enemy wrappers,
// each standing for one enemy of the manager's pools; when triggered it has every wrapper spawn
// its enemy (dropped from above, with a chance of carrying pickups), waits until all of them are
// finished, waits the wave delay and spawns the next wave, up to its number of waves (0: without
// end); when the last wave is cleared it fires its targets. A group linked to a challenge starts
// only on the challenge's start message; message 13 halts it until a reset.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/APropTrigger.h"

class AEnemyWrapper;

class APropTriggerEnemyGroup : public APropTrigger
{
	TDECLARE_CLASS(APropTriggerEnemyGroup, APropTrigger)

public:
	// The group's state: the low three bits of its flags.
	enum GROUPSTATE : TUINT8
	{
		GROUPSTATE_Idle = 0,
		GROUPSTATE_Spawning = 1,
		GROUPSTATE_Waiting = 2,
		GROUPSTATE_WaveAlive = 3,
		GROUPSTATE_Done = 4,
		GROUPSTATE_Mask = 0x7,
	};

	enum GROUPFLAG : TUINT8
	{
		GROUPFLAG_Challenge = 0x8,
		GROUPFLAG_SpawnOnTriggerOnly = 0x10,
		GROUPFLAG_Halted = 0x20,
		GROUPFLAG_ChallengeResetPending = 0x40,
		GROUPFLAG_DespawnOnChallengeReset = 0x80,
	};

	enum ENEMYSTATE : TINT32
	{
		ENEMYSTATE_Waiting = 0,
		ENEMYSTATE_Spawned = 1,
		ENEMYSTATE_Finished = 2,
		// Taken back by the enemy manager for another use.
		ENEMYSTATE_TakenBack = 3,
	};

	// One per wrapper target.
	struct EnemyInfo
	{
		// Index among the trigger's entity targets.
		TINT32 m_iTargetIndex;
		TINT32 m_iState;

		TBOOL IsSuicider() const { return m_iState == ENEMYSTATE_TakenBack; }
	};

	// Slot i belongs to record i; emptying a slot forgets its wrapper and keeps its record.
	struct SpawnedEnemy
	{
		AEnemyWrapper* pEnemyWrapper;
		EnemyInfo* pEnemyInfo;
	};

	// Messages heard beyond the trigger's.
	static constexpr TINT32 MESSAGE_Halt = 13;
	static constexpr TINT32 MESSAGE_TakenBack = 23;
	static constexpr TINT32 MESSAGE_ChallengeLinked = 35;
	static constexpr TINT32 MESSAGE_ChallengeReset = 36;
	static constexpr TINT32 MESSAGE_ChallengeStarted = 38;
	static constexpr TUINT8 DROP_NONE = 255;
	// Byte offsets of the default pickup and health chances in the class's entity data record:
	// its second and third values after the class and model names.
	enum DATA : TUINT32
	{
		DATA_PickupChance = 12,
		DATA_HealthChance = 16,
		DATA_RecordSize = 20,
	};
	static constexpr TFLOAT DEFAULT_CHANCE = 0.5f;

	APropTriggerEnemyGroup();
	~APropTriggerEnemyGroup() override;

	// A wrapper: the entity flag of enemy wrappers on an AEnemyWrapper.
	static TBOOL IsEnemyWrapper(const ABaseEntity* a_pEntity);

	// ABaseEntity (the trigger's versions run first).
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLevelLoaded() override;
	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	// APropTrigger: no hero starts a challenge's group.
	TBOOL CanBeTriggeredBy(ABaseEntity* a_pActivator) override;
	// Starts a wave instead of sending to the targets.
	void OnTriggered() override;

	// The wrapper's enemy is finished: its record finished, its slot emptied.
	void OnEnemyFinished(AEnemyWrapper* a_pWrapper);
	// The manager took the wrapper's enemy back (message 23): the wave cannot be cleared.
	void OnEnemyTakenBack(AEnemyWrapper* a_pWrapper);
	TINT16 GetDropHeight() const { return TINT16(m_uiDropHeight); }
	TINT16 GetDropRange() const { return TINT16(m_uiDropRange); }

	TUINT8 GetGroupState() const { return m_uiGroupFlags & GROUPSTATE_Mask; }
	TUINT8 GetGroupFlags() const { return m_uiGroupFlags; }
	TINT GetEnemyCount() const { return m_iEnemyCount; }
	const EnemyInfo* GetEnemyInfo(TINT a_iIndex) const;
	const SpawnedEnemy* GetSlot(TINT a_iIndex) const;
	TINT GetWaves() const { return m_uiWaves; }
	TINT GetWavesDone() const { return m_uiWavesDone; }
	TFLOAT GetWaveDelay() const { return m_fWaveDelay; }
	TFLOAT GetWaveTimer() const { return m_fWaveTimer; }
	TFLOAT GetPickupChance() const { return m_fPickupChance; }
	TFLOAT GetHealthChance() const { return m_fHealthChance; }
	TINT16 GetPickupCount() const { return m_iPickupCount; }

private:
	void SetGroupState(TUINT8 a_uiState) { m_uiGroupFlags = TUINT8((m_uiGroupFlags & ~GROUPSTATE_Mask) | a_uiState); }
	void SpawningPass();
	void SpawnEnemy(EnemyInfo& a_rInfo, SpawnedEnemy& a_rSlot);
	void CheckWave(TFLOAT a_fDeltaTime);
	void OnWaveCleared(TFLOAT a_fDeltaTime);
	// The slot holding the wrapper, or null.
	SpawnedEnemy* FindSlot(const AEnemyWrapper* a_pWrapper);
	// The chance of the class record at the offset for a negative value.
	TFLOAT DefaultChance(TUINT32 a_uiOffset) const;

	TINT32 m_iEnemyCount;
	TINT32 m_iEnemyToSpawn;
	EnemyInfo* m_pEnemyInfo;
	SpawnedEnemy* m_pSpawnedEnemies;
	TUINT8 m_uiWaves;
	TUINT8 m_uiWavesDone;
	TFLOAT m_fWaveDelay;
	TFLOAT m_fWaveTimer;
	TFLOAT m_fPickupChance;
	TFLOAT m_fHealthChance;
	TINT16 m_iPickupCount;
	TUINT16 m_uiDropHeight;
	TUINT16 m_uiDropRange;
	TUINT8 m_uiGroupFlags;
};
