#pragma once
// The enemy level of the soldier benchmarks: the entity data of BenchSoldierData.h (one baton
// soldier type of a given class) and any files a benchmark adds, then, on Load, the entity
// system and the enemy manager with a pool of batons, their update nodes and components, its
// level load finished. Unload (or the destructor) takes it all down again.

#include "bench/BenchSoldierData.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "tests/game/IO/GameTestContainers.h"

namespace BenchSoldiers {

class Level
{
public:
	explicit Level(const char* a_szClass) { AddBatonData(m_oFiles, a_szClass); }
	~Level() { Unload(); }
	Level(const Level&) = delete;
	Level& operator=(const Level&) = delete;

	// The files the entity data and the level's containers load from.
	GameTest::ContainerFiles& Files() { return m_oFiles; }

	AEnemyManager* Load(int a_iSoldiers)
	{
		m_pData = new AEntityData;
		m_pData->Load();
		StartEntitySystem();
		m_pManager = AEnemyManager::GetSingleton();
		m_pManager->CreatePool(ENEMYTYPE_Baton, a_iSoldiers);
		m_pManager->CreateUpdateNodes(a_iSoldiers);
		m_pManager->PrepareComponents();
		m_pManager->FinishLevelLoad();
		return m_pManager;
	}

	void Unload()
	{
		if (m_pManager == TNULL) return;
		m_pManager->DestroyAll();
		APooledEntityManager::GetSingleton()->DestroyPools();
		AEntityFactory::GetSingleton()->DestroyAllEntities();
		StopEntitySystem();
		m_pData->Unload();
		delete m_pData;
		AAIWaypoint::DeleteFreeList();
		m_pManager = TNULL;
		m_pData = TNULL;
	}

private:
	GameTest::ContainerFiles m_oFiles;
	AEntityData* m_pData = TNULL;
	AEnemyManager* m_pManager = TNULL;
};

} // namespace BenchSoldiers
