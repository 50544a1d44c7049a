// The challenge manager building and resetting the 100 challenges of one challenge-data file (every
// kind but the uber, each linking the next; a revolutionary, a trigger sphere and a box each),
// against the 5 ms slice in which level loading creates entities. A build replaces the file's ids
// by pointers, so each run loads a fresh copy of the file outside the timing.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;

namespace {

constexpr TINT NUM_CHALLENGES = 100;
// Only reported next to the result, for comparison; nothing in the run is limited by it.
constexpr double ENTITY_SLICE_MS = 5.0;
constexpr ChallengesData::Limits LIMITS = {0, 0, 0};

const char* const s_aszRevolutionaries[] = {"ARevolutionary", "ARevolutionaryCombat", "ARevolutionaryLandmark",
                                            "ARevolutionaryRace"};

VarenFormats::RecordImage ChallengeFile()
{
	using namespace VarenFormats;
	ChallengeDataSpec oSpec;
	for (TINT i = 0; i < NUM_CHALLENGES; i++) {
		ChallengeSpec oChallenge;
		// The remainder cycles through the values below CHALLENGEKIND_Uber, which is how the uber
		// kind is left out.
		oChallenge.m_eKind = ChallengeKind(i % CHALLENGEKIND_Uber);
		oChallenge.m_iGUID = 1 + i;
		// A 10 by 10 layout with a spacing of 30: challenge 47 is placed at x = 210, z = 120. The
		// largest coordinate is 270, inside the 525 bound given to the entity hash below.
		oChallenge.m_afTransform = ChallengePlacement(TFLOAT(i % 10) * 30.0f, 0.0f, TFLOAT(i / 10) * 30.0f);
		oChallenge.m_iTime = 60;
		// Ids start at 1, so challenge i has id 1 + i and its successor 2 + i. The last one gets
		// no link, since id 101 does not exist.
		if (i + 1 < NUM_CHALLENGES) oChallenge.m_vecLinkedGUIDs = {2 + i};
		oChallenge.m_vecTriggerBoxes = {ChallengeBoxSpec()};
		oChallenge.m_vecEntities = {900 + i};
		// Only some kinds need targets or words of their own; the others keep the defaults of the
		// spec.
		switch (oChallenge.m_eKind) {
		case CHALLENGEKIND_Paint: oChallenge.m_vecTargets = {-1, -1}; break;
		case CHALLENGEKIND_Combat:
		case CHALLENGEKIND_Civilian:
		case CHALLENGEKIND_Car: oChallenge.m_vecTargets = {800 + i, 801 + i}; break;
		case CHALLENGEKIND_Null: oChallenge.m_aiWords = {1, 0, 0, 0}; break;
		default: break;
		}
		oSpec.m_vecChallenges.push_back(oChallenge);
	}
	RecordImage oImage;
	oImage.AppendWord(7);
	WriteChallengeData(oImage, oSpec);
	return oImage;
}

void BM_BuildAndResetChallenges(benchmark::State& a_rState)
{
	// The files must be registered before anything loads them: the entity data is read during
	// setup, the challenge data once in every iteration.
	GameTest::ContainerFiles oFiles;
	VarenFormats::EntityDataBuilder oData;
	for (const char* szClass : s_aszRevolutionaries) oData.m_vecTypes.push_back({szClass, szClass, ""});
	GameTest::AddEntityDataFiles(oFiles, oData.Build());
	oFiles.Add("challengedata.vrb", ChallengeFile());
	TPhysicsManager* pPhysics = new TPhysicsManager();
	pPhysics->Create(TNULL);
	AEntityData* pEntityData = new AEntityData;
	pEntityData->Load();
	// The entity system is started before the hash and the manager are made; the hash is given the
	// factory singleton right away.
	StartEntitySystem();
	(new AEntityHash)->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	AChallengeManager* pManager = new AChallengeManager;
	TINT iBuilt = 0;
	for (auto _ : a_rState) {
		// Pauses and resumes must stay paired, as the library expects a running timer here. Only
		// Create and ResetChallenges are measured.
		a_rState.PauseTiming();
		TVRB oVRB;
		oVRB.Load("challengedata.vrb", 0);
		a_rState.ResumeTiming();
		pManager->Create(&oVRB, LIMITS);
		pManager->ResetChallenges();
		a_rState.PauseTiming();
		// Read while the challenges still exist, before Destroy.
		iBuilt = pManager->GetTotalNumChallenges();
		// The file is closed last, after the manager and the entities built from it are gone, and
		// the next iteration loads it anew.
		pManager->Destroy();
		AEntityFactory::GetSingleton()->DestroyAllEntities();
		oVRB.Close();
		a_rState.ResumeTiming();
	}
	// Should show 100; a lower number means the time covers fewer challenges than intended.
	a_rState.counters["challenges"] = benchmark::Counter(iBuilt);
	a_rState.counters["slice_ms"] = benchmark::Counter(ENTITY_SLICE_MS);
	// Teardown runs against the setup order: the manager goes before the entity system, and the
	// entity data and physics go after it.
	delete pManager;
	StopEntitySystem();
	pEntityData->Unload();
	delete pEntityData;
	pPhysics->Destroy();
	delete pPhysics;
}
BENCHMARK(BM_BuildAndResetChallenges)->Unit(benchmark::kMillisecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
