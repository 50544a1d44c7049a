/*
 * Keeps a level's enemies in pools made at load and runs those in play each frame. An enemy's list
 * node moves from its type's free list to its active list in Spawn and back in DespawnNode, with
 * the enemy entering and leaving the factory's lists alongside. While active it normally also
 * holds one node in each update list, sorted by waiting time. Update spends one shared turn a
 * frame on those lists: either one enemy perceives or one thinks. Loading expects CreatePool
 * first, then CreateUpdateNodes, PrepareComponents and FinishLevelLoad, all before the first
 * Spawn. DestroyAll undoes the load.
 */
#include "game/Entities/Enemies/AEnemyManager.h"

#include <new>

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "game/Console/AConsoleState.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyGrappler.h"
#include "game/Entities/Enemies/AEnemySchedule.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"

using Varen::TVector4;

const TVector4 AEnemyManager::CREATE_OFFSET(3.0f, -5.0f, 3.0f, 0.0f);

namespace {

// Indexed by enemy type, so the order must follow the enum. A name left out would still compile
// and leave a null entry at the end. The same names create the entities and are matched by the
// enemy_create console variable.
constexpr const TCHAR* s_aszTypeNames[ENEMYTYPE_COUNT] = {"ASooty_Baton", "ASooty_Pen", "ALeechBot2", "ASooty_Baton_Elite"};
// The level mode in which no soldiers are pooled.
constexpr TINT ENEMY_MANAGER_LEVELMODE_FreePaint = 1;
// Kinds in the order PrepareComponents makes them: the model first.
constexpr TINT s_aiPrepareOrder[AEnemy::COMPONENT_Count] = {1, 0, 2, 3, 4, 5, 6, 7};
// Ties the pool limit to the factory's flag count, so changing one without the other stops the
// build.
static_assert(AEnemyManager::MAX_POOLED_ENEMIES == AEntityFactory::MAX_ENTITY_FLAGS);
// The update-node block's size fits its 32-bit allocation however many enemies are pooled.
static_assert(sizeof(AEnemyUpdateNode) * AEnemyManager::UPDATELIST_Count * AEnemyManager::MAX_POOLED_ENEMIES <= TUINT32_MAX);

// The record's floats: the arrive distance, the six threat weightings, the approach penalty and
// the removal delay.
constexpr AEnemyRecordView::FloatRange s_aDataRanges[] = {
    AEnemyRecordView::Finite(AEnemyManager::DATA_ArriveDistance),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ThreatTuning),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ThreatTuning + 4),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ThreatTuning + 8),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ThreatTuning + 12),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ThreatTuning + 16),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ThreatTuning + 20),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ApproachPenaltyStep),
    AEnemyRecordView::Finite(AEnemyManager::DATA_ApproachPenaltyCap),
    AEnemyRecordView::Finite(AEnemyManager::DATA_RemovalDelay)};

// A type not listed here keeps its pool in every level mode, since IsPooledInLevelMode turns away
// soldiers only.
TBOOL IsSoldierType(TINT a_eType)
{
	return a_eType == ENEMYTYPE_Baton || a_eType == ENEMYTYPE_Pen || a_eType == ENEMYTYPE_BatonElite;
}

} // namespace

AEnemyManager::AEnemyManager(Varen::T2Allocator* a_pAllocator)
    : m_pAllocator(a_pAllocator != TNULL ? a_pAllocator : Varen::GetGlobalAllocator()), m_iResortCountdown(0),
      m_bThinkAllowed(TFALSE), m_pLastPerceiver(TNULL), m_iPerceptionCountdown(0), m_iThinkCountdown(0),
      m_bAIFrozen(TFALSE), m_pUpdateNodes(TNULL), m_iNumUpdateNodes(0), m_iNumPooled(0), m_uiDataGeneration(0),
      m_oShowUpdates("enemy_show_updates", TFALSE),
      m_oCreate("enemy_create", "")
{
	// A manager's kind is its place in the array, which is why the rest of the code can index the
	// managers by component kind.
	for (TINT i = 0; i < AEnemy::COMPONENT_Count; i++) m_aComponentManagers[i].SetKind(i);
	ReloadData();
	AEnemySchedule::RegisterSchedules();
	AEnemyBehaviour::InitStatics();
	AEnemyTarget::CreateSlotPool(AEnemyTarget::SLOT_POOL_SIZE);
	AConsoleState::RegisterVariable(&m_oShowUpdates);
	AConsoleState::RegisterVariable(&m_oCreate);
}

AEnemyManager::~AEnemyManager()
{
	AConsoleState::UnregisterVariable(&m_oShowUpdates);
	AConsoleState::UnregisterVariable(&m_oCreate);
	// The records hand their slots back before the pool goes.
	m_Targets.DeleteAll();
	AEnemyTarget::DestroySlotPool();
	AEnemyGrappler::ClearHeroes();
	AEnemyBehaviour::DeinitStatics();
	m_oData = AEnemyRecordView();
	// Comes last because it still needs the allocator and the lists; its own deletion of the
	// targets then finds none left.
	DestroyAll();
}

const TCHAR* AEnemyManager::GetTypeName(TINT a_eType)
{
	return IsValidType(a_eType) ? s_aszTypeNames[a_eType] : TNULL;
}

// Also called by GetData when the entity data has changed. A missing or refused record leaves an
// empty view, and readers then get the default they pass to it, as ReadPeriod does.
void AEnemyManager::ReloadData()
{
	AEntityData* pData = AEntityData::GetSingleton();
	const void* pRecord = pData != TNULL ? pData->FindEntityData(DATA_SYMBOL) : TNULL;
	if (pRecord == TNULL) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "The entity data has no '%s': the enemies take default tuning", DATA_SYMBOL);
	m_oData = AEnemyRecordView(pRecord, pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL,
	                           DATA_RecordSize, DATA_SYMBOL);
	// A refused record leaves the enemies their default tuning.
	if (!m_oData.CheckFloats(s_aDataRanges)) m_oData = AEnemyRecordView();
	// Noted even when the record was missing or refused, so GetData does not retry and log the
	// error again on every call, only after the next data change.
	m_uiDataGeneration = AEntityData::GetGeneration();
}

const AEnemyRecordView& AEnemyManager::GetData()
{
	// A reload replaces the contents of m_oData, so values read through an earlier reference may
	// differ after the next call.
	if (m_uiDataGeneration != AEntityData::GetGeneration()) ReloadData();
	return m_oData;
}

AEnemyListNode* AEnemyManager::NewListNode()
{
	// The node's memory comes from the manager's allocator, so it must go back through
	// DeleteListNode; a plain delete would hand it to the wrong heap.
	return new (m_pAllocator->Malloc(sizeof(AEnemyListNode), alignof(AEnemyListNode))) AEnemyListNode;
}

void AEnemyManager::DeleteListNode(AEnemyListNode* a_pNode)
{
	a_pNode->~AEnemyListNode();
	m_pAllocator->Free(a_pNode);
}

// ---- Level load ------------------------------------------------------------------------------

TBOOL AEnemyManager::IsPooledInLevelMode(TINT a_eType)
{
	return !(AEntityNeighbours::Get().GetLevelMode() == ENEMY_MANAGER_LEVELMODE_FreePaint && IsSoldierType(a_eType));
}

// Returns how many enemies were really made, which can be fewer than asked for. Each type's free
// list must be empty beforehand. The limit is shared by all types and compared by subtraction, so
// a huge count cannot overflow the sum: with 5 places left, 6 is refused outright rather than cut
// to 5.
TINT AEnemyManager::CreatePool(TINT a_eType, TINT a_iCount)
{
	if (!IsValidType(a_eType) || a_iCount < 0 || a_iCount > MAX_POOLED_ENEMIES - m_iNumPooled) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy pool of type %d with %d enemies refused: %d of the level's %d pooled enemies are left",
		                  a_eType, a_iCount, MAX_POOLED_ENEMIES - m_iNumPooled, MAX_POOLED_ENEMIES);
		return 0;
	}
	if (!IsPooledInLevelMode(a_eType)) return 0;
	TASSERT(m_aFreeLists[a_eType].IsEmpty());
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	if (pFactory == TNULL) return 0;
	TINT iMade = 0;
	for (TINT i = 0; i < a_iCount; i++) {
		AEnemyListNode* pNode = NewListNode();
		ABaseEntity* pEntity = pFactory->CreateEntity(s_aszTypeNames[a_eType]);
		TASSERT((pEntity == TNULL) || pEntity->IsA(&TGetClass(AEnemy)));
		AEnemy* pEnemy = AEnemy::FromEntity(pEntity);
		if (pEnemy == TNULL) {
			// Something that is no enemy stays the factory's.
			DeleteListNode(pNode);
			continue;
		}
		// The first enemy answers for its whole class, so the record is checked once. Nothing is
		// in the free list yet at this point, so returning 0 leaves no half-made pool behind.
		if (i == 0 && !pEnemy->CheckEntityData()) {
			// A refused class record makes no pool; the record has said why.
			DeleteListNode(pNode);
			pFactory->DestroyEntity(pEnemy);
			return 0;
		}
		pEnemy->SetHashed(TFALSE);
		// A pooled enemy stays out of the factory's lists until Spawn adds it again.
		pFactory->RemoveEntity(pEnemy);
		pNode->m_pEnemy = pEnemy;
		m_aFreeLists[a_eType].PushBack(pNode);
		if (i == 0) CreateProjectilePools(*pEnemy, TUINT32(a_iCount));
		iMade++;
	}
	m_iNumPooled += iMade;
	return iMade;
}

// Each pool is sized to the number of enemies. With only the both-projectiles flag, 6 enemies get
// 6 of the first type and 6 of the second; if the first-projectile flag is set as well, it wins
// and the second pool is not made.
void AEnemyManager::CreateProjectilePools(const AEnemy& a_rEnemy, TUINT32 a_uiCount)
{
	AProjectileManager* pProjectiles = AProjectileManager::GetSingleton();
	const TUINT16 uiFlags = a_rEnemy.GetEnemyFlags();
	if (pProjectiles == TNULL || !(uiFlags & (AEnemy::ENEMYFLAG_FirstProjectile | AEnemy::ENEMYFLAG_BothProjectiles))) return;
	const AEnemyRecordView& rData = a_rEnemy.GetData();
	pProjectiles->CreatePool(rData.GetInt(AEnemy::DATA_FirstProjectileType, -1), a_uiCount);
	if (!(uiFlags & AEnemy::ENEMYFLAG_FirstProjectile))
		pProjectiles->CreatePool(rData.GetInt(AEnemy::DATA_SecondProjectileType, -1), a_uiCount);
}

// One block holds a node per enemy for each update list, so 10 enemies and two lists take 20
// nodes. The total should cover the sum of the pools; with fewer, the last enemies spawned go
// without perception or thinking turns. It runs once per level, until DestroyAll releases the
// block.
void AEnemyManager::CreateUpdateNodes(TINT a_iTotal)
{
	TASSERT(m_pUpdateNodes == TNULL);
	if (m_pUpdateNodes != TNULL) return;
	if (a_iTotal < 0 || a_iTotal > MAX_POOLED_ENEMIES) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy update nodes for %d enemies refused: the level's pools hold 0 to %d", a_iTotal,
		                  MAX_POOLED_ENEMIES);
		return;
	}
	if (a_iTotal == 0) return;
	m_iNumUpdateNodes = UPDATELIST_Count * a_iTotal;
	void* pBlock = m_pAllocator->Malloc(TUINT32(sizeof(AEnemyUpdateNode) * size_t(m_iNumUpdateNodes)), alignof(AEnemyUpdateNode));
	m_pUpdateNodes = static_cast<AEnemyUpdateNode*>(pBlock);
	// Nodes are built in place inside the block, so DestroyAll runs each destructor itself and
	// frees the block once.
	for (TINT i = 0; i < m_iNumUpdateNodes; i++) m_oUpdateNodePool.PushBack(new (&m_pUpdateNodes[i]) AEnemyUpdateNode);
}

void AEnemyManager::PrepareComponents()
{
	// The kind is the outer loop, so every enemy has its component of one kind before the next
	// kind is begun. Only enemies waiting in the free lists are reached.
	for (TINT eKind : s_aiPrepareOrder) {
		for (EnemyList& rList : m_aFreeLists) {
			for (EnemyList::Iterator it = rList.Begin(); it != rList.End(); ++it) {
				AEntityComponent2* pComponent = it->m_pEnemy->CreateComponent(eKind);
				if (pComponent != TNULL) m_aComponentManagers[eKind].Insert(pComponent, TFALSE);
			}
		}
	}
}

void AEnemyManager::FinishLevelLoad()
{
	// Walks the free lists, so an enemy spawned before this call would miss OnLevelLoaded.
	for (EnemyList& rList : m_aFreeLists)
		for (EnemyList::Iterator it = rList.Begin(); it != rList.End(); ++it) it->m_pEnemy->OnLevelLoaded();
	DeactivateAll();
}

// ---- Spawning --------------------------------------------------------------------------------

AEnemyListNode* AEnemyManager::TakeRecyclable(TINT a_eType)
{
	// Spawning appends to this list, so the search meets the longest-serving enemies first. Only
	// one that has asked for removal and still has an owner may be taken; otherwise the spawn
	// fails.
	EnemyList& rActive = m_aActiveLists[a_eType];
	for (EnemyList::Iterator it = rActive.Begin(); it != rActive.End(); ++it) {
		AEnemy* pEnemy = it->m_pEnemy;
		if ((pEnemy->GetEnemyFlags() & AEnemy::ENEMYFLAG_RemovalRequested) == 0 || pEnemy->GetPoolOwnerEntity() == TNULL)
			continue;
		AEnemyListNode* pNode = it.Get();
		AEntityIOPacket oPacket(MESSAGE_Recycled, 0);
		// The old owner hears of the loss while it is still the enemy's owner; Spawn sets the new
		// one later.
		pEnemy->GetPoolOwnerEntity()->OnMessage(pEnemy, &oPacket);
		// The owner's answer may have despawned the enemy and put this node in the free list.
		// Unlinking works from either list, and the push makes the enemy active again in both
		// cases.
		pNode->Remove();
		rActive.PushBack(pNode);
		return pNode;
	}
	return TNULL;
}

// Returns null for a bad type, or when the type has neither a free nor a recyclable enemy. The
// enemy still belongs to the pool, so the caller gives it back through Despawn and never deletes
// it.
AEnemy* AEnemyManager::Spawn(TINT a_eType, const TVector4& a_rvPosition, const TVector4& a_rvFacing, ABaseEntity* a_pPoolOwner,
                             TUINT8 a_uiDropType, TINT16 a_iDropCount, TBOOL a_bActivation, ASquad* a_pSquad,
                             TINT a_iTypeParam)
{
	if (!IsValidType(a_eType)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Spawn of enemy type %d refused", a_eType);
		return TNULL;
	}
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	AEnemyListNode* pNode;
	if (m_aFreeLists[a_eType].IsEmpty()) {
		pNode = TakeRecyclable(a_eType);
		if (pNode == TNULL) return TNULL;
		// Still active, so still in the factory's lists and in both update lists: its nodes start
		// waiting afresh instead of a second pair joining them. An owner that despawned the enemy
		// in answer to the recycling message gave its nodes back: it takes a fresh pair.
		if (pFactory != TNULL && !pNode->m_pEnemy->IsLinked()) pFactory->AddEntity(pNode->m_pEnemy);
		if (pNode->m_pEnemy->IsActive()) RestartUpdateNodes(pNode->m_pEnemy);
		else AddUpdateNodes(pNode->m_pEnemy);
	} else {
		// Despawned enemies are pushed to the same end, so the one that left last is used again
		// first.
		pNode = m_aFreeLists[a_eType].PopBack();
		if (pFactory != TNULL) pFactory->AddEntity(pNode->m_pEnemy);
		m_aActiveLists[a_eType].PushBack(pNode);
		AddUpdateNodes(pNode->m_pEnemy);
	}
	AEnemy* pEnemy = pNode->m_pEnemy;

	// Only the low 16 bits are kept, so numbers repeat: 65536 becomes 0 and 65537 becomes 1.
	pEnemy->SetPoolIndex(TUINT16(APooledEntityManager::NextPoolNumber() & 0xFFFF));
	pEnemy->SetType(a_iTypeParam);
	pEnemy->SetPosition(a_rvPosition);
	pEnemy->SetSpawnPosition(a_rvPosition);
	pEnemy->SetFacing(a_rvFacing);
	// Runs after position and facing are set, so the components are handed over with the enemy
	// already at its new place.
	UpdateAllComponents(pEnemy);
	if (AGndMotorComponent* pMotor = pEnemy->GetMotorComponent()) {
		pMotor->OnReset();
		// Set after OnReset, so the reset cannot override the requested facing.
		pMotor->SetFacing(a_rvFacing);
	}
	pEnemy->SetDrop(a_uiDropType, a_iDropCount, a_pSquad);
	pEnemy->SetPoolOwner(a_pPoolOwner);
	// Drop, squad and owner are in place before activation, so code run by Activate sees this
	// spawn's values and not those of the enemy's previous life.
	pEnemy->Activate(TTRUE, a_bActivation);
	pEnemy->UpdatePhysicsTransform();
	return pEnemy;
}

// The enemy must not hold nodes already, or it would be served twice. A wait of 0 puts it behind
// everyone who is already waiting.
void AEnemyManager::AddUpdateNodes(AEnemy* a_pEnemy)
{
	for (UpdateList& rList : m_aUpdateLists) {
		// An empty pool leaves the enemy without a node: it never refreshes that job.
		if (m_oUpdateNodePool.IsEmpty()) continue;
		AEnemyUpdateNode* pNode = m_oUpdateNodePool.PopBack();
		pNode->m_pEnemy = a_pEnemy;
		pNode->m_fWaitTime = 0.0f;
		InsertSorted(rList, pNode);
	}
}

void AEnemyManager::RestartUpdateNodes(AEnemy* a_pEnemy)
{
	for (UpdateList& rList : m_aUpdateLists) {
		for (UpdateList::Iterator it = rList.Begin(); it != rList.End(); ++it) {
			if (it->m_pEnemy != a_pEnemy) continue;
			AEnemyUpdateNode* pNode = it.Get();
			pNode->Remove();
			pNode->m_fWaitTime = 0.0f;
			InsertSorted(rList, pNode);
			// An enemy has at most one node per list, and the iterator stands on a node that has
			// just moved, so the walk must end here.
			break;
		}
	}
}

AEnemyListNode* AEnemyManager::FindActiveNode(AEnemy* a_pEnemy, TINT a_eType)
{
	EnemyList& rActive = m_aActiveLists[a_eType];
	for (EnemyList::Iterator it = rActive.Begin(); it != rActive.End(); ++it)
		if (it->m_pEnemy == a_pEnemy) return it.Get();
	return TNULL;
}

// Does nothing for an enemy without a node in this list, which happens when the node pool ran dry
// at its spawn.
void AEnemyManager::ReleaseUpdateNode(UpdateList& a_rUpdateList, AEnemy* a_pEnemy)
{
	for (UpdateList::Iterator it = a_rUpdateList.Begin(); it != a_rUpdateList.End(); ++it) {
		if (it->m_pEnemy != a_pEnemy) continue;
		AEnemyUpdateNode* pNode = it.Get();
		pNode->Remove();
		pNode->m_pEnemy = TNULL;
		m_oUpdateNodePool.PushBack(pNode);
		return;
	}
}

// Returns the enemy if it was active and null otherwise, so a second call for the same enemy
// changes nothing. The list searched is the one named by the enemy's own type.
AEnemy* AEnemyManager::Despawn(AEnemy* a_pEnemy)
{
	if (a_pEnemy == TNULL) return TNULL;
	const TINT iEnemyType = a_pEnemy->GetEnemyType();
	TASSERT(ENEMYTYPE_INVALID != (EnemyType)iEnemyType);
	// A type outside the table has no active list to search.
	if (!IsValidType(iEnemyType)) return TNULL;
	AEnemyListNode* pNode = FindActiveNode(a_pEnemy, iEnemyType);
	if (pNode == TNULL) return TNULL;
	DespawnNode(pNode, iEnemyType);
	return a_pEnemy;
}

void AEnemyManager::DespawnNode(AEnemyListNode* a_pNode, TINT a_eType)
{
	AEnemy* pEnemy = a_pNode->m_pEnemy;
	// Unlinked before anything else, so a Despawn of this enemy made from within Activate finds no
	// active node and returns null instead of despawning it twice.
	a_pNode->Remove();
	if (AAIBehaviour* pBehaviour = pEnemy->GetBehaviour()) pBehaviour->SetTarget(TNULL);
	pEnemy->Activate(TFALSE, TFALSE);
	for (UpdateList& rList : m_aUpdateLists) ReleaseUpdateNode(rList, pEnemy);
	// ThinkPass lets this enemy jump the queue; left set, the pointer would carry that right over
	// to the enemy's next spawn.
	if (m_pLastPerceiver == pEnemy) m_pLastPerceiver = TNULL;
	// The owner is cleared only after deactivation, so it can still be reached during Activate.
	pEnemy->SetPoolOwner(TNULL);
	pEnemy->ClearPoolIndex();
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton())
		if (pEnemy->IsLinked()) pFactory->RemoveEntity(pEnemy);
	m_aFreeLists[a_eType].PushBack(a_pNode);
	AEnemyNeighbours::Get().ForgetZJumpTarget(pEnemy);
}

void AEnemyManager::DespawnAll(TINT a_eType)
{
	if (!IsValidType(a_eType)) return;
	// By the list, not by the enemies' data: an enemy whose record names another type leaves too.
	EnemyList& rActive = m_aActiveLists[a_eType];
	while (!rActive.IsEmpty()) DespawnNode(rActive.Front(), a_eType);
}

// The enemies keep their places in the active lists and their update nodes; Update merely skips
// their movement while they are inactive.
void AEnemyManager::DeactivateAll()
{
	for (EnemyList& rList : m_aActiveLists)
		for (EnemyList::Iterator it = rList.Begin(); it != rList.End(); ++it) it->m_pEnemy->Activate(TFALSE, TFALSE);
}

void AEnemyManager::DestroyAll()
{
	// Active enemies stand in the factory's lists, so only their nodes are freed here. Those in
	// the free lists were taken out of the factory, which leaves their deletion to this function.
	for (EnemyList& rList : m_aActiveLists)
		while (!rList.IsEmpty()) DeleteListNode(rList.PopFront());
	for (EnemyList& rList : m_aFreeLists) {
		while (!rList.IsEmpty()) {
			AEnemyListNode* pNode = rList.PopFront();
			pNode->m_pEnemy->Delete();
			DeleteListNode(pNode);
		}
	}
	// The lists and the node pool let go of the nodes before the block is freed, so no link points
	// into released memory.
	for (UpdateList& rList : m_aUpdateLists) rList.RemoveAll();
	m_oUpdateNodePool.RemoveAll();
	if (m_pUpdateNodes != TNULL) {
		for (TINT i = 0; i < m_iNumUpdateNodes; i++) m_pUpdateNodes[i].~AEnemyUpdateNode();
		m_pAllocator->Free(m_pUpdateNodes);
	}
	m_pUpdateNodes = TNULL;
	m_iNumUpdateNodes = 0;
	m_iNumPooled = 0;
	m_pLastPerceiver = TNULL;
	m_Targets.DeleteAll();
	for (AEnemyComponentManager& rManager : m_aComponentManagers) rManager.Clear();
}

// ---- The frame -------------------------------------------------------------------------------

void AEnemyManager::Update(TFLOAT a_fDeltaTime)
{
	// The frame's single turn. PerceptionPass may spend it first, and ThinkPass gets it only if it
	// is left.
	m_bThinkAllowed = TTRUE;
	// The countdown starts at 0, so the first frame sorts at once and later sorts come every
	// RESORT_INTERVAL frames.
	if (--m_iResortCountdown < 1) {
		m_iResortCountdown = RESORT_INTERVAL;
		for (UpdateList& rList : m_aUpdateLists) Resort(rList);
	}
	AAINavigator::ResetShorteningCount();
	UpdateComponents(a_fDeltaTime);
	for (Varen::T2DList<AEnemyTarget>::Iterator it = m_Targets.Begin(); it != m_Targets.End(); ++it) it->Update(a_fDeltaTime);
	PerceptionPass(a_fDeltaTime);
	ThinkPass(a_fDeltaTime);
	for (EnemyList& rList : m_aActiveLists) {
		EnemyList::Iterator it = rList.Begin();
		while (it != rList.End()) {
			AEnemy* pEnemy = it->m_pEnemy;
			// Stepped on before the enemy moves, because UpdateMovement may despawn it and so
			// shift its node to another list.
			++it;
			if (pEnemy->IsActive()) pEnemy->UpdateMovement(a_fDeltaTime);
		}
	}
	(void)m_oShowUpdates.GetBool();
	// Handled after all the walks, so a spawn does not add to a list that is being iterated.
	if (m_oCreate.GetString()[0] != '\0') RunCreateCommand();
}

void AEnemyManager::UpdateComponents(TFLOAT a_fDeltaTime)
{
	// Works kind by kind in index order, so all enemies finish one kind before the next begins.
	// PrepareComponents uses a different order, with kind 1 first.
	for (AEnemyComponentManager& rManager : m_aComponentManagers) rManager.Update(a_fDeltaTime);
}

void AEnemyManager::InsertSorted(UpdateList& a_rList, AEnemyUpdateNode* a_pNode)
{
	// Longest wait first, with equal waits queued behind each other. Inserting 3 into 5, 3, 1
	// gives 5, 3, 3, 1 with the new node third.
	for (UpdateList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it) {
		if (it->m_fWaitTime < a_pNode->m_fWaitTime) {
			a_rList.InsertBefore(it, a_pNode);
			return;
		}
	}
	a_rList.PushBack(a_pNode);
}

void AEnemyManager::Resort(UpdateList& a_rList)
{
	// Sorts into a local list, then takes nodes from its short end and puts each at or near the
	// front, giving longest first again. Equal waits come out in reversed order.
	UpdateList oSorted;
	while (!a_rList.IsEmpty()) InsertSorted(oSorted, a_rList.PopFront());
	while (!oSorted.IsEmpty()) InsertSorted(a_rList, oSorted.PopBack());
}

void AEnemyManager::CountDown(TINT& a_riCountdown)
{
	// Every value below 1 means the same, so the count stops at 0 rather than running on.
	if (a_riCountdown > 0) a_riCountdown--;
}

TINT AEnemyManager::ReadPeriod(TUINT32 a_uiOffset)
{
	// A missing field gives the default, and a negative period counts as 0.
	const TINT32 iPeriod = GetData().GetInt(a_uiOffset, DEFAULT_PERIOD);
	return iPeriod > 0 ? iPeriod : 0;
}

void AEnemyManager::PerceptionPass(TFLOAT a_fDeltaTime)
{
	UpdateList& rList = m_aUpdateLists[UPDATELIST_Perception];
	if (rList.IsEmpty()) {
		// With nobody waiting the count is dropped, so the next enemy spawned need not sit out an
		// old period.
		m_iPerceptionCountdown = 0;
		return;
	}
	CountDown(m_iPerceptionCountdown);
	for (UpdateList::Iterator it = rList.Begin(); it != rList.End(); ++it) it->m_fWaitTime += a_fDeltaTime;
	// After a turn the count is set to the period. With 3 it reads 2, 1 and 0 on the following
	// frames, so the next turn comes on the third. Periods 0 and 1 both mean every frame, which
	// would leave ThinkPass no turn at all.
	if (!m_bThinkAllowed || m_iPerceptionCountdown >= 1) return;
	AEnemyUpdateNode* pNode = rList.PopFront();
	if (AAIBehaviour* pBehaviour = pNode->m_pEnemy->GetBehaviour()) pBehaviour->UpdatePerception();
	pNode->m_fWaitTime = 0.0f;
	InsertSorted(rList, pNode);
	// This enemy gets the next free thinking turn, so it acts on what it has just perceived.
	m_pLastPerceiver = pNode->m_pEnemy;
	m_iPerceptionCountdown = ReadPeriod(DATA_PerceptionPeriod);
	m_bThinkAllowed = TFALSE;
}

void AEnemyManager::ThinkPass(TFLOAT a_fDeltaTime)
{
	UpdateList& rList = m_aUpdateLists[UPDATELIST_Think];
	if (rList.IsEmpty()) {
		m_iThinkCountdown = 0;
		return;
	}
	AEnemyUpdateNode* pChosen = TNULL;
	UpdateList::Iterator it = rList.Begin();
	while (it != rList.End()) {
		AEnemyUpdateNode* pNode = it.Get();
		++it;
		pNode->m_fWaitTime += a_fDeltaTime;
		// The last perceiver is picked wherever it stands in the list and whatever the think
		// countdown says. On the frame it perceived the turn is already spent, so this happens on
		// a later one.
		if (m_bThinkAllowed && m_pLastPerceiver != TNULL && pNode->m_pEnemy == m_pLastPerceiver) {
			pNode->Remove();
			pChosen = pNode;
			m_pLastPerceiver = TNULL;
		}
	}
	CountDown(m_iThinkCountdown);
	if (!m_bThinkAllowed) return;
	if (pChosen == TNULL) {
		// Without a fresh perceiver the countdown applies, and the longest-waiting enemy is at the
		// front.
		if (m_iThinkCountdown > 0 || rList.IsEmpty()) return;
		pChosen = rList.PopFront();
	}
	// The wait is passed on before it is zeroed, so the behaviour learns how much time has gone by
	// since its last turn. Other kinds of behaviour use up the turn without an update.
	if (AEnemyBehaviour* pBehaviour = dynamic_cast<AEnemyBehaviour*>(pChosen->m_pEnemy->GetBehaviour()))
		pBehaviour->UpdateKnownEnemies(pChosen->m_fWaitTime);
	pChosen->m_fWaitTime = 0.0f;
	InsertSorted(rList, pChosen);
	m_iThinkCountdown = ReadPeriod(DATA_ThinkPeriod);
	m_bThinkAllowed = TFALSE;
}

void AEnemyManager::RunCreateCommand()
{
	for (TINT eType = 0; eType < ENEMYTYPE_COUNT; eType++) {
		if (Varen::T2String8::CompareNoCase(m_oCreate.GetString(), s_aszTypeNames[eType]) != 0) continue;
		// Without a current hero there is no place to spawn at.
		if (ABaseEntity* pHero = AEnemyNeighbours::Get().GetCurrentPlayerHero()) {
			TVector4 vPosition = pHero->GetPosition() + CREATE_OFFSET;
			// Forced to 1 to make it a point, whatever w the hero's position carries. A hero at
			// (10, 0, 10) gives a spawn at (13, -5, 13).
			vPosition.w = 1.0f;
			Spawn(eType, vPosition, TVector4(1.0f, 0.0f, 0.0f, 0.0f), TNULL, AEnemy::DROP_NONE, 0, TFALSE, TNULL, 0);
		}
		break;
	}
	// Cleared even when the name is unknown or there is no hero, so a command is tried once and
	// not on every frame.
	m_oCreate.SetString("");
}

// ---- Components, targets and freezing ----------------------------------------------------------

void AEnemyManager::AddTarget(ABaseEntity* a_pHero)
{
	m_Targets.PushBack(new AEnemyTarget(a_pHero));
	// Heroes are known by the player flag every hero carries.
	TASSERT_MSG((a_pHero == TNULL) || a_pHero->IsFlagged(ABaseEntity::FLAG_Player), "( a_pTarget == TNULL ) || a_pTarget->IsA( &TGetClass( APlomEntity ) )");
	AEnemyGrappler::RegisterHero(a_pHero);
}

void AEnemyManager::RemoveTarget(ABaseEntity* a_pHero)
{
	AEnemyTarget* pTarget = FindTarget(a_pHero);
	if (pTarget == TNULL) return;
	// Every active enemy drops the hero as target and as known enemy before the record is deleted.
	// Enemies in the free lists are not visited; DespawnNode has already cleared their target.
	for (const EnemyList& rList : m_aActiveLists)
		for (EnemyList::Iterator it = rList.Begin(); it != rList.End(); ++it) {
			AAIBehaviour* pBehaviour = it->m_pEnemy->GetBehaviour();
			if (pBehaviour == TNULL) continue;
			if (pBehaviour->GetTarget() == a_pHero) pBehaviour->ClearTarget();
			if (AAIBehaviour::Enemy* pKnown = pBehaviour->FindKnownEnemy(a_pHero)) pBehaviour->RemoveKnownEnemy(pKnown);
		}
	pTarget->Remove();
	delete pTarget;
}

AEnemyTarget* AEnemyManager::FindTarget(ABaseEntity* a_pEntity) const
{
	for (Varen::T2DList<AEnemyTarget>::Iterator it = m_Targets.Begin(); it != m_Targets.End(); ++it)
		if (it->GetTarget() == a_pEntity) return it.Get();
	return TNULL;
}

void AEnemyManager::SetComponentLevel(AEnemy* a_pEnemy, TUINT8 a_uiLevel)
{
	for (TINT eKind = 0; eKind < AEnemy::COMPONENT_Count; eKind++) {
		// Level None parks every kind, and AIOnly parks those numbered below the motor. Any other
		// level parks nothing. The split rests on the order of the component kinds, so a kind
		// moved across the motor changes sides.
		const TBOOL bParked = a_uiLevel == AEnemy::COMPONENTLEVEL_None ||
		                      (a_uiLevel == AEnemy::COMPONENTLEVEL_AIOnly && eKind < AEnemy::COMPONENT_Motor);
		m_aComponentManagers[eKind].SetParked(a_pEnemy, bParked);
	}
}

// Unlike RestartUpdateNodes this keeps the waiting time and only puts the node where that time
// belongs, behind others that have waited equally long.
void AEnemyManager::RepositionUpdateEntries(AEnemy* a_pEnemy)
{
	for (UpdateList& rList : m_aUpdateLists) {
		for (UpdateList::Iterator it = rList.Begin(); it != rList.End(); ++it) {
			if (it->m_pEnemy != a_pEnemy) continue;
			AEnemyUpdateNode* pNode = it.Get();
			pNode->Remove();
			InsertSorted(rList, pNode);
			break;
		}
	}
}

void AEnemyManager::UpdateAllComponents(AEnemy* a_pEnemy)
{
	for (TINT eKind = 0; eKind < AEnemy::COMPONENT_Count; eKind++)
		if (AEntityComponent2* pComponent = a_pEnemy->GetComponent(eKind)) m_aComponentManagers[eKind].Insert(pComponent, TTRUE);
}

void AEnemyManager::SetAIFrozen(TBOOL a_bFrozen)
{
	// A repeated call with the same value must not strip the targets again.
	if (a_bFrozen == m_bAIFrozen) return;
	m_bAIFrozen = a_bFrozen;
	AEnemyBehaviour::SetAIFrozen(a_bFrozen);
	// Freezing takes every active enemy's target away; thawing does not give it back, so the
	// enemies have to acquire one anew.
	if (!a_bFrozen) return;
	for (EnemyList& rList : m_aActiveLists)
		for (EnemyList::Iterator it = rList.Begin(); it != rList.End(); ++it)
			if (AAIBehaviour* pBehaviour = it->m_pEnemy->GetBehaviour()) pBehaviour->SetTarget(TNULL);
}
