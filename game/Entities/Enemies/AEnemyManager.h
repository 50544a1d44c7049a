#pragma once
// Owns every enemy of a level. All enemies are made once, at level load, as pools of the four
// enemy types; during play they are only spawned and despawned, never made or deleted, and
// spawning allocates nothing. Each frame it updates the enemies' components in batches by kind,
// runs at most one of the two expensive AI jobs (a perception refresh or a refresh of the known
// enemies) for the enemy that has waited longest, moves every active enemy, and serves the
// "enemy_create" console variable.
//
// An enemy is free (in its type's free list, switched off, outside the factory's world and the
// spatial hash, its components parked) or active (in its type's active list, with one node in
// each update list). Free lists are used last in, first out; active lists keep spawn order; the
// update lists keep the longest-waiting node first, a node going after those of equal time.

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Console/AConsoleVar.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyComponentManager.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Entities/Enemies/AEnemyTarget.h"

class ABaseEntity;
class ASquad;

class AEnemyListNode : public Varen::T2DList<AEnemyListNode>::Node
{
public:
	virtual ~AEnemyListNode() = default;

	AEnemy* m_pEnemy = TNULL;
};

class AEnemyUpdateNode : public Varen::T2DList<AEnemyUpdateNode>::Node
{
public:
	virtual ~AEnemyUpdateNode() = default;

	AEnemy* m_pEnemy = TNULL;
	// Seconds since the node's job last ran for its enemy.
	TFLOAT m_fWaitTime = 0.0f;
};

class AEnemyManager : public Varen::TSingleton<AEnemyManager>
{
public:
	typedef Varen::T2DList<AEnemyListNode> EnemyList;
	typedef Varen::T2DList<AEnemyUpdateNode> UpdateList;

	enum UPDATELIST : TINT
	{
		UPDATELIST_Think = 0,
		UPDATELIST_Perception = 1,
		UPDATELIST_Count = 2,
	};

	static constexpr const TCHAR* DATA_SYMBOL = "Enemies_data_EntityData";
	// Byte offsets in the manager's data record.
	enum DATA : TUINT32
	{
		DATA_PerceptionPeriod = 8,
		DATA_ThinkPeriod = 12,
		DATA_ArriveDistance = 24,
		// Six threat weightings from here on.
		DATA_ThreatTuning = 32,
		DATA_ApproachPenaltyStep = 56,
		DATA_ApproachPenaltyCap = 60,
		DATA_RemovalDelay = 84,
		DATA_RecordSize = 88,
	};

	// The record's values where the entity data lacks it or cuts it short.
	static constexpr TINT32 DEFAULT_PERIOD = 1;
	static constexpr TFLOAT DEFAULT_ARRIVE_DISTANCE = 0.5f;
	static constexpr TFLOAT DEFAULT_REMOVAL_DELAY = 5.0f;
	// Enemies the level's pools hold together: as many entities as the factory counts as made.
	static constexpr TINT MAX_POOLED_ENEMIES = 2048;
	// Updates between two resorts of the update lists.
	static constexpr TINT RESORT_INTERVAL = 60;
	// The create command spawns this far from the current hero, facing +x.
	static const Varen::TVector4 CREATE_OFFSET;
	// A spawn's enemy has been taken back by the manager for another use.
	static constexpr TINT32 MESSAGE_Recycled = 42;

	// The lists' nodes come from a_pAllocator (the global allocator for null).
	explicit AEnemyManager(Varen::T2Allocator* a_pAllocator = TNULL);
	// Frees every node and pooled enemy left.
	~AEnemyManager();

	AEnemyManager(const AEnemyManager&) = delete;
	AEnemyManager& operator=(const AEnemyManager&) = delete;

	// The class of a type's enemies; null for a type outside 0 to ENEMYTYPE_COUNT - 1.
	static const TCHAR* GetTypeName(TINT a_eType);
	static TBOOL IsValidType(TINT a_eType) { return a_eType >= 0 && a_eType < ENEMYTYPE_COUNT; }
	// Whether the current level mode pools a type's enemies at all: free paint pools no soldiers.
	static TBOOL IsPooledInLevelMode(TINT a_eType);

	// Level load, for each (type, count) pair of the level's region: the type's enemies made
	// through the entity factory and kept in its free list; the number made. A type outside the
	// table, a negative count or one past the room the level's pools have left is refused with
	// one Error line; in free paint the soldiers' types make none.
	TINT CreatePool(TINT a_eType, TINT a_iCount);
	// Two update nodes per pooled enemy (a_iTotal enemies), into the node pool. A total outside
	// 0 to MAX_POOLED_ENEMIES is refused with one Error line and allocates nothing.
	void CreateUpdateNodes(TINT a_iTotal);
	// Every pooled enemy's components, the model first, parked.
	void PrepareComponents();
	// After every placed entity's level-loaded step: the pooled enemies' own, then DeactivateAll.
	void FinishLevelLoad();

	// Null when the type's pool has no free enemy and none may be recycled.
	AEnemy* Spawn(TINT a_eType, const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvFacing,
	              ABaseEntity* a_pPoolOwner, TUINT8 a_uiDropType, TINT16 a_iDropCount, TBOOL a_bActivation,
	              ASquad* a_pSquad, TINT a_iTypeParam);
	// Null when the enemy is not active.
	AEnemy* Despawn(AEnemy* a_pEnemy);
	void DespawnAll(TINT a_eType);
	void DeactivateAll();
	// Level end: every node and every pooled enemy freed; active enemies are the factory's.
	void DestroyAll();

	void Update(TFLOAT a_fDeltaTime);
	void UpdateComponents(TFLOAT a_fDeltaTime);

	// The hero's surround record, made when the hero is.
	void AddTarget(ABaseEntity* a_pHero);
	// A hero gone before the level ends: its record deleted, and every active enemy forgets it as
	// its target and known enemy. Nothing for an entity without a record.
	void RemoveTarget(ABaseEntity* a_pHero);
	// Null for an entity without a record.
	AEnemyTarget* FindTarget(ABaseEntity* a_pEntity) const;
	const Varen::T2DList<AEnemyTarget>& GetTargets() const { return m_Targets; }

	void SetComponentLevel(AEnemy* a_pEnemy, TUINT8 a_uiLevel);
	void RepositionUpdateEntries(AEnemy* a_pEnemy);
	void UpdateAllComponents(AEnemy* a_pEnemy);
	void SetAIFrozen(TBOOL a_bFrozen);
	TBOOL IsAIFrozen() const { return m_bAIFrozen; }
	TBOOL IsThinkAllowed() const { return m_bThinkAllowed; }

	// The record, looked up again when the entity data was reloaded since it was found.
	const AEnemyRecordView& GetData();
	void ReloadData();

	const EnemyList& GetFreeList(TINT a_eType) const { return m_aFreeLists[a_eType]; }
	const EnemyList& GetActiveList(TINT a_eType) const { return m_aActiveLists[a_eType]; }
	const UpdateList& GetUpdateList(UPDATELIST a_eList) const { return m_aUpdateLists[a_eList]; }
	const UpdateList& GetUpdateNodePool() const { return m_oUpdateNodePool; }
	const AEnemyComponentManager& GetComponentManager(TINT a_eKind) const { return m_aComponentManagers[a_eKind]; }
	TINT GetResortCountdown() const { return m_iResortCountdown; }
	TINT GetPerceptionCountdown() const { return m_iPerceptionCountdown; }
	TINT GetThinkCountdown() const { return m_iThinkCountdown; }

private:
	// The projectile pools of a kind whose enemies fire, a_uiCount shells each (the first caller's
	// size wins).
	static void CreateProjectilePools(const AEnemy& a_rEnemy, TUINT32 a_uiCount);
	AEnemyListNode* NewListNode();
	void DeleteListNode(AEnemyListNode* a_pNode);
	AEnemyListNode* FindActiveNode(AEnemy* a_pEnemy, TINT a_eType);
	AEnemyListNode* TakeRecyclable(TINT a_eType);
	// Switches the node's enemy off and returns the node to the type's free list.
	void DespawnNode(AEnemyListNode* a_pNode, TINT a_eType);
	void AddUpdateNodes(AEnemy* a_pEnemy);
	// A recycled enemy's nodes: waiting time 0, filed again in order.
	void RestartUpdateNodes(AEnemy* a_pEnemy);
	void ReleaseUpdateNode(UpdateList& a_rUpdateList, AEnemy* a_pEnemy);
	static void InsertSorted(UpdateList& a_rList, AEnemyUpdateNode* a_pNode);
	static void Resort(UpdateList& a_rList);
	static void CountDown(TINT& a_riCountdown);
	// A record's period in frames; 0 for a period below 1.
	TINT ReadPeriod(TUINT32 a_uiOffset);
	void PerceptionPass(TFLOAT a_fDeltaTime);
	void ThinkPass(TFLOAT a_fDeltaTime);
	void RunCreateCommand();

	Varen::T2Allocator* m_pAllocator;
	EnemyList m_aFreeLists[ENEMYTYPE_COUNT];
	EnemyList m_aActiveLists[ENEMYTYPE_COUNT];
	TINT m_iResortCountdown;
	TBOOL m_bThinkAllowed;
	AEnemy* m_pLastPerceiver;
	TINT m_iPerceptionCountdown;
	TINT m_iThinkCountdown;
	TBOOL m_bAIFrozen;
	UpdateList m_aUpdateLists[UPDATELIST_Count];
	UpdateList m_oUpdateNodePool;
	AEnemyUpdateNode* m_pUpdateNodes;
	TINT m_iNumUpdateNodes;
	// Enemies the pools of this level were asked for and granted.
	TINT m_iNumPooled;
	AEnemyRecordView m_oData;
	// The entity data's generation m_oData was found in.
	TUINT32 m_uiDataGeneration;
	AEnemyComponentManager m_aComponentManagers[AEnemy::COMPONENT_Count];
	Varen::T2DList<AEnemyTarget> m_Targets;
	AConsoleVar m_oShowUpdates;
	AConsoleVar m_oCreate;
};
