#pragma once
// Fixture of the street-spawner and enemy-trigger tests: the enemy level (test soldiers in the
// manager's pools) with a street spawner's class record and state data, the enemy group's record, the viewports' cameras,
// neighbours that know the hero double and its Z-jump state, and placed records.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Entities/AEntityIOPacket.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tools/formats/StreetSpawnerDataWriter.h"

class AStreetSpawner;

namespace SpawnerTest {

using P = PropTest::Records::Param;

// A packet of the id with parameter 0, valid until the next call.
AEntityIOPacket* Packet(TINT32 a_iMessage);

// The hero double is the hero; its Z-jump state is set by the test. The terrain holds
// TERRAIN_INSTANCES instances whose flag words and clearance the test sets.
class SpawnerNeighbours : public EnemyTest::FakeEnemyNeighbours
{
public:
	static constexpr TINT TERRAIN_INSTANCES = 3;

	TBOOL IsHero(ABaseEntity* a_pEntity) override { return GetPlayerIndex(a_pEntity) != NO_PLAYER; }
	TINT GetHeroZJumpState(ABaseEntity*) override { return m_iZJumpState; }
	TINT GetNumTerrainInstances() override { return TERRAIN_INSTANCES; }
	TUINT32 GetTerrainInstanceFlags(TINT a_iInstance) override { return Valid(a_iInstance) ? m_auiFlags[a_iInstance] : 0; }
	TBOOL IsTerrainInstanceClear(TINT a_iInstance, TUINT32 a_uiBodyKinds) override
	{
		m_uiAskedKinds = a_uiBodyKinds;
		return Valid(a_iInstance) && m_abClear[a_iInstance];
	}

	void SpawnPickupNearPlayer(TINT a_ePoolType, TINT a_iPlayer) override
	{
		Record("SpawnPickupNearPlayer " + std::to_string(a_ePoolType) + " " + std::to_string(a_iPlayer));
	}

	TINT m_iZJumpState = -1;
	TUINT32 m_auiFlags[TERRAIN_INSTANCES] = {};
	TBOOL m_abClear[TERRAIN_INSTANCES] = {};
	TUINT32 m_uiAskedKinds = 0;

private:
	static TBOOL Valid(TINT a_iInstance) { return a_iInstance >= 0 && a_iInstance < TERRAIN_INSTANCES; }
};

class SpawnerFixture : public testing::Test
{
public:
	// The enemy group class record's default chances.
	static constexpr TFLOAT GROUP_PICKUP_CHANCE = 0.25f;
	static constexpr TFLOAT GROUP_HEALTH_CHANCE = 0.75f;

protected:
	explicit SpawnerFixture(const VarenFormats::StreetSpawnerData& a_rData = VarenFormats::StreetSpawnerData());
	~SpawnerFixture() override;

	// A street spawner made as the loader makes it, at the origin; the pools are made first.
	AStreetSpawner& MakeSpawner(const std::vector<P>& a_rParams);
	// The pools of m_iBatons baton and m_iElites elite soldiers, once.
	void CreatePools();
	void Update(AStreetSpawner& a_rSpawner, TFLOAT a_fDeltaTime);
	// Updates in steps of 0.05 s until the state is reached (a failure after 10 s).
	void UpdateUntilState(AStreetSpawner& a_rSpawner, TINT a_iState);
	// Updates until one more soldier is out (a failure after 20 s).
	void RunUntilSpawned(AStreetSpawner& a_rSpawner);
	// Every viewport without a camera.
	void ClearCameras();

	EnemyTest::EnemyLevel m_oLevel;
	SpawnerNeighbours m_oSpawnerNeighbours;
	EnemyTest::AHeroDouble m_oHero;
	std::unique_ptr<EntityTest::ViewportCameras> m_pCameras;
	PropTest::Records m_oRecords;
	VarenFormats::StreetSpawnerData m_oSpawnerData;
	TINT m_iBatons = 12;
	TINT m_iElites = 2;
	TBOOL m_bPools = TFALSE;
	TINT m_iNextID = 300;
};

} // namespace SpawnerTest
