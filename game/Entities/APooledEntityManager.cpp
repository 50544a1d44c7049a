/*
 * Moves entities between a waiting and a spawned list, so that spawning one means relinking a node
 * rather than creating an object. Sizes are set first, then CreatePools makes an array of entries
 * per pool, and those entries are the list nodes for as long as the array lives. Waiting entities
 * are kept out of the entity factory; Spawn adds them to it and Release takes them out again.
 * DestroyPools has to run before the destructor, which asserts that the arrays are gone.
 */
#include "game/Entities/APooledEntityManager.h"

#include "engine/Core/TDebug.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

using namespace Varen;

TINT32 APooledEntityManager::sm_iNextPoolNumber = APooledEntityManager::FIRST_POOL_NUMBER;

namespace {

// Local players, each with a hero.
constexpr TINT MAX_PLAYERS = 4;

// Indexed by POOL. Three pools share one class, so the type passed to OnCreatePooled is what tells
// their entities apart.
constexpr const TCHAR* s_aszPoolClasses[APooledEntityManager::POOL_Count] = {
	"ACiv", "APropTriggerTimeBonus", "APropTriggerTimeBonus", "APropTriggerTimeBonus", "APickupLife",
};

} // namespace

APooledEntityManager::APooledEntityManager()
{
	for (TINT i = 0; i < POOL_Count; i++) {
		m_EntityPoolAllocArray[i] = TNULL;
		m_aiPoolSize[i] = 0;
	}
}

APooledEntityManager::~APooledEntityManager()
{
	// The assert just reports a forgotten DestroyPools. The call below still cleans up, and on
	// pools already destroyed it finds empty lists and null arrays.
	for (TINT i = 0; i < POOL_Count; i++) TASSERT(m_EntityPoolAllocArray[i] == TNULL);
	DestroyPools();
}

const TCHAR* APooledEntityManager::GetPoolClassName(TINT a_eType)
{
	return IsPool(a_eType) ? s_aszPoolClasses[a_eType] : TNULL;
}

TINT APooledEntityManager::SetMinPoolSize(TINT a_eType, TINT a_iCount)
{
	TASSERT(IsPool(a_eType));
	if (!IsPool(a_eType)) return 0;
	TASSERT(m_EntityPoolAllocArray[a_eType] == TNULL);
	// A request can raise the size but not lower it: after 5, a request for 2 still returns 5,
	// while AddPoolSize with 2 would give 7.
	if (a_iCount > m_aiPoolSize[a_eType]) m_aiPoolSize[a_eType] = a_iCount;
	return m_aiPoolSize[a_eType];
}

TINT APooledEntityManager::AddPoolSize(TINT a_eType, TINT a_iCount)
{
	TASSERT(IsPool(a_eType));
	if (!IsPool(a_eType)) return 0;
	TASSERT(m_EntityPoolAllocArray[a_eType] == TNULL);
	m_aiPoolSize[a_eType] += a_iCount;
	return m_aiPoolSize[a_eType];
}

TINT APooledEntityManager::GetPoolSize(TINT a_eType) const
{
	return IsPool(a_eType) ? m_aiPoolSize[a_eType] : 0;
}

void APooledEntityManager::CreatePools()
{
	for (TINT i = 0; i < POOL_Count; i++) {
		if (m_aiPoolSize[i] > 0) CreatePool(i, m_aiPoolSize[i]);
	}
}

void APooledEntityManager::CreatePool(TINT a_eType, TINT a_iCount)
{
	TASSERT(IsPool(a_eType));
	if (!IsPool(a_eType) || a_iCount <= 0) return;
	TASSERT(m_FreeList[a_eType].IsEmpty());
	TASSERT(m_EntityPoolAllocArray[a_eType] == TNULL);
	if (m_EntityPoolAllocArray[a_eType] != TNULL) return;

	// The lists link these entries by address, so the array must stay in place until DestroyPools.
	APooledEntity* pEntries = new APooledEntity[a_iCount];
	m_EntityPoolAllocArray[a_eType] = pEntries;
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	if (pFactory == TNULL) return;
	for (TINT i = 0; i < a_iCount; i++) {
		ABaseEntity* pEntity = pFactory->CreateEntity(s_aszPoolClasses[a_eType]);
		pEntries[i].m_pEntity = pEntity;
		// The entry keeps pool type -1 and joins no list, so the pool simply has one entity fewer
		// to hand out.
		if (pEntity == TNULL) continue;
		pEntity->SetFlags(pEntity->GetFlags() | ABaseEntity::FLAG_Pooled);
		pEntity->OnCreatePooled(a_eType);
		pEntity->SetHashed(TFALSE);
		pEntries[i].m_ePoolType = a_eType;
		// Waiting entities leave the factory's care here, which is why DestroyPools has to delete
		// them itself.
		pFactory->RemoveEntity(pEntity);
		m_FreeList[a_eType].PushBack(&pEntries[i]);
	}
}

void APooledEntityManager::OnLevelLoaded()
{
	for (TINT i = 0; i < POOL_Count; i++) {
		// Walks the free lists alone, so it belongs after CreatePools and before the first Spawn;
		// an entity already spawned would miss the call.
		for (T2DList<APooledEntity>::Iterator it = m_FreeList[i].Begin(); it != m_FreeList[i].End(); ++it) {
			ABaseEntity* pEntity = it->m_pEntity;
			pEntity->OnLevelLoaded();
			pEntity->SetVisible(TFALSE);
			pEntity->SetActive(TFALSE);
		}
	}
}

TINT32 APooledEntityManager::NextPoolNumber()
{
	TINT32 iNumber = sm_iNextPoolNumber;
	// Goes back to 1024 after the largest value, so the signed counter does not overflow.
	sm_iNextPoolNumber = (sm_iNextPoolNumber == TINT32_MAX) ? FIRST_POOL_NUMBER : sm_iNextPoolNumber + 1;
	return iNumber;
}

APooledEntity* APooledEntityManager::Spawn(TINT a_eType, const TVector4& a_rvPosition, const TVector4& a_rvFacing,
                                           void* a_pOwner)
{
	if (!IsPool(a_eType) || m_FreeList[a_eType].IsEmpty()) return TNULL;
	APooledEntity* pEntry = m_FreeList[a_eType].PopFront();
	m_SpawnedList[a_eType].PushBack(pEntry);

	ABaseEntity* pEntity = pEntry->m_pEntity;
	pEntity->SetPoolOwner(a_pOwner);
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->AddEntity(pEntity);
	// The entity gets the low 16 bits: 1024 stays 1024, while 65536 becomes 0.
	pEntity->SetPoolIndex(TUINT16(NextPoolNumber() & 0xFFFF));
	pEntity->SetPosition(a_rvPosition);
	pEntity->SetFacing(a_rvFacing);
	pEntity->UpdatePhysicsTransform();
	pEntity->SetHashed(TTRUE);
	return pEntry;
}

void APooledEntityManager::Release(APooledEntity* a_pEntry)
{
	const TINT eType = a_pEntry->m_ePoolType;
	// The entry must not be null. A second Release of the same entry finds it off the spawned list
	// and changes nothing.
	const TBOOL bSpawned = IsPool(eType) && m_SpawnedList[eType].IsInList(a_pEntry);
	TASSERT_MSG(bSpawned, "only a spawned entry goes back to its pool");
	if (!bSpawned) return;

	ABaseEntity* pEntity = a_pEntry->m_pEntity;
	pEntity->SetHashed(TFALSE);
	pEntity->SetVisible(TFALSE);
	pEntity->SetActive(TFALSE);
	pEntity->OnReturnedToPool();
	pEntity->SetPoolOwner(TNULL);
	pEntity->ClearPoolIndex();
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	if (pFactory != TNULL && pEntity->IsLinked()) pFactory->RemoveEntity(pEntity);
	// The entry is one list node, so it leaves the spawned list before it joins the free list.
	a_pEntry->Remove();
	m_FreeList[eType].PushBack(a_pEntry);
	// Every player's hero forgets the entity as its Z-jump lock; the heroes come from the player
	// manager through the hero's neighbours, and none is found until it exists.
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	for (TINT i = 0; i < MAX_PLAYERS; i++) rNeighbours.DropZJumpTarget(rNeighbours.GetPlayerHero(i), pEntity);
}

void APooledEntityManager::ReleaseAll()
{
	// Release unlinks the front entry on each pass, and that is what ends the inner loop.
	for (TINT i = 0; i < POOL_Count; i++) {
		while (!m_SpawnedList[i].IsEmpty()) Release(m_SpawnedList[i].Front());
	}
}

// A linear search of one pool; an entity that is waiting, or that belongs to another pool, gives
// null.
APooledEntity* APooledEntityManager::FindSpawned(const ABaseEntity* a_pEntity, TINT a_eType)
{
	if (!IsPool(a_eType)) return TNULL;
	for (T2DList<APooledEntity>::Iterator it = m_SpawnedList[a_eType].Begin(); it != m_SpawnedList[a_eType].End(); ++it) {
		if (it->m_pEntity == a_pEntity) return it.Get();
	}
	return TNULL;
}

void APooledEntityManager::DestroyPools()
{
	// Both lists are emptied before the array is deleted, because their nodes live inside it. The
	// size goes back to 0, so the next level has to ask for its pools again.
	for (TINT i = 0; i < POOL_Count; i++) {
		// Spawned entities are in the factory's lists and die with them.
		m_SpawnedList[i].RemoveAll();
		while (!m_FreeList[i].IsEmpty()) {
			APooledEntity* pEntry = m_FreeList[i].PopFront();
			pEntry->m_pEntity->Delete();
			pEntry->m_pEntity = TNULL;
		}
		delete[] m_EntityPoolAllocArray[i];
		m_EntityPoolAllocArray[i] = TNULL;
		m_aiPoolSize[i] = 0;
	}
}

TINT APooledEntityManager::GetNumWaiting(TINT a_eType) const
{
	return IsPool(a_eType) ? m_FreeList[a_eType].Size() : 0;
}

TINT APooledEntityManager::GetNumSpawned(TINT a_eType) const
{
	return IsPool(a_eType) ? m_SpawnedList[a_eType].Size() : 0;
}
