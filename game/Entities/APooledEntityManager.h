#pragma once
// Entities that come and go many times in a level (spawned civilians, time-bonus triggers, extra
// lives) are all created while the level loads and wait out of the world in five pools; Spawn
// hands one out and Release takes it back, in constant time. Waiting entities are taken from the
// front of their pool's free list and returned to its back, so a pool's entities are used in turn.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"

class ABaseEntity;

class APooledEntity : public Varen::T2DList<APooledEntity>::Node
{
public:
	APooledEntity() : m_pEntity(TNULL), m_ePoolType(-1) {}

	ABaseEntity* GetEntity() const { return m_pEntity; }
	TINT GetPoolType() const { return m_ePoolType; }

private:
	friend class APooledEntityManager;

	// Null when its creation failed.
	ABaseEntity* m_pEntity;
	TINT m_ePoolType;
};

class APooledEntityManager : public Varen::TSingleton<APooledEntityManager>
{
public:
	enum POOL : TINT
	{
		POOL_Civilians = 0,
		POOL_TimeBonus30 = 1,
		POOL_TimeBonus60 = 2,
		POOL_TimeBonus180 = 3,
		POOL_Life = 4,
		POOL_Count = 5,
	};

	// Pool numbers of spawned entities start here and count up.
	static constexpr TINT32 FIRST_POOL_NUMBER = 1024;

	APooledEntityManager();
	// The pools must have been destroyed.
	~APooledEntityManager();

	APooledEntityManager(const APooledEntityManager&) = delete;
	APooledEntityManager& operator=(const APooledEntityManager&) = delete;

	// The class a pool holds, null for a type that is no pool.
	static const TCHAR* GetPoolClassName(TINT a_eType);

	// Sizes of pools not made yet: size = max(size, n), and size += n. Both return the new size.
	TINT SetMinPoolSize(TINT a_eType, TINT a_iCount);
	TINT AddPoolSize(TINT a_eType, TINT a_iCount);
	TINT GetPoolSize(TINT a_eType) const;

	// Each pool of a size above 0.
	void CreatePools();
	// Entries whose entity could not be created stay empty and off every list.
	void CreatePool(TINT a_eType, TINT a_iCount);
	// Level-loaded call for every waiting entity; each is then hidden and inactive.
	void OnLevelLoaded();

	// The first waiting entry of the pool, listed, numbered, placed and hashed; null when none
	// waits. Showing and activating it is the caller's business.
	APooledEntity* Spawn(TINT a_eType, const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvFacing, void* a_pOwner);
	void Release(APooledEntity* a_pEntry);
	void ReleaseAll();
	APooledEntity* FindSpawned(const ABaseEntity* a_pEntity, TINT a_eType);
	// Level end, before the factory destroys its entities: waiting entities are deleted, spawned
	// ones are left to the factory.
	void DestroyPools();

	TINT GetNumWaiting(TINT a_eType) const;
	TINT GetNumSpawned(TINT a_eType) const;

	// The next pooled number, shared by every pool of the game (the enemy manager's too).
	static TINT32 NextPoolNumber();

private:
	static TBOOL IsPool(TINT a_eType) { return a_eType >= 0 && a_eType < POOL_Count; }

	static TINT32 sm_iNextPoolNumber;

	Varen::T2DList<APooledEntity> m_FreeList[POOL_Count];
	Varen::T2DList<APooledEntity> m_SpawnedList[POOL_Count];
	APooledEntity* m_EntityPoolAllocArray[POOL_Count];
	TINT32 m_aiPoolSize[POOL_Count];
};
