#pragma once
// Fixtures of the spawned-civilian manager and door-spawner tests: a level whose entity data holds
// the civilians', the door spawner's and the time bonus's records and state data, a civilian pool,
// the manager, waypoint sets, and neighbours that record the civilians' calls but pass the calls
// on a pooled civilian's owner to the real door spawner.

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Entities/Civilians/CivTestSupport.h"
#include "tools/formats/WaypointSetWriter.h"

class ACiv;
class ARandom;
class ACivSpawner;
class ASpawnedCivManager;

namespace CivTest {

class SpawnerNeighbours : public RecordingNeighbours
{
public:
	TBOOL IsCivSpawner(void* a_pOwner) override { return APlatformNeighbours::IsCivSpawner(a_pOwner); }
	void OnCivFreed(void* a_pOwner, ACiv* a_pCiv) override;
	void OnCivInked(void* a_pOwner, ACiv* a_pCiv) override;
};

class SprintNeighbours : public APropNeighbours
{
public:
	SprintNeighbours() : m_pPrevious(APropNeighbours::Install(this)) {}
	~SprintNeighbours() override { APropNeighbours::Install(m_pPrevious); }
	TBOOL IsSprintLevel() override { return m_bSprint; }

	TBOOL m_bSprint = TFALSE;

private:
	APropNeighbours* m_pPrevious;
};

// Seconds the door's opening (state 2) and closing (state 4) last.
constexpr float DOOR_STATE_TIME = 0.5f;

class SpawnedCivFixture : public ::testing::Test
{
protected:
	// A pool of a_iPoolSize civilians, a manager of a_iRecords records, a pool of time bonuses, and
	// the waypoint sets.
	explicit SpawnedCivFixture(TINT a_iPoolSize = 8, TINT a_iRecords = 16,
	                           const std::vector<VarenFormats::WaypointSetSpec>& a_rvecSets = {});
	~SpawnedCivFixture() override;

	// A door spawner as the loader makes it, at the transform, linked to the (set, node) pairs.
	ACivSpawner& MakeSpawner(const Varen::TMatrix44& a_rTransform, const std::vector<std::array<int32_t, 2>>& a_rPaths = {});
	// The camera of the full-screen viewport at the position, looking along +z.
	void CameraAt(const Varen::TVector4& a_rvAt);
	// Runs the door and the manager (and every spawned civilian) a_iFrames times.
	void Run(ACivSpawner& a_rSpawner, TINT a_iFrames, TFLOAT a_fDeltaTime);
	void RunCivilians(TFLOAT a_fDeltaTime);
	// Frees the civilian by the hero's paint of the colour.
	void Free(ACiv& a_rCiv, TINT a_iColour = 3);
	TINT NumWaitingCivilians() const;
	// The time bonuses spawned from pool 2.
	std::vector<ABaseEntity*> SpawnedBonuses() const;

	EntityTest::EntityLevel m_oLevel;
	SpawnerNeighbours m_oNeighbours;
	SprintNeighbours m_oSprint;
	PlacedRecords m_oRecords;
	EntityTest::ATestEntity m_oHero;
	ASpawnedCivManager* m_pManager = nullptr;
	Varen::TVRB m_oWaypointVRB;
	TINT m_iNextID = 300;

private:
	ARandom* m_pRandom = nullptr;
};

} // namespace CivTest
