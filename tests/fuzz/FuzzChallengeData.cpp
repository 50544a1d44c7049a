// libFuzzer target: a level's challenge data ("ChallengeData.vrb", symbol "Challenges") through the
// container loader and the checks, then built by the challenge manager beside the entity system
// (the revolutionaries made by class name) and a physics world for the trigger volumes, reset,
// and played for 300 updates: each challenge in turn offered, started, told of the game's events
// by the ids its records name, quit, retried and ended. The level answers through small fakes:
// its clock runs, the main HUD is up, the first input byte picks a sprint level.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Challenges/AChallengeNeighbours.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/GameInterface/AGameStateServices.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/EntityDataBuilder.h"

using namespace Varen;

namespace {

constexpr TINT UPDATES = 300;
constexpr TINT UPDATES_PER_CHALLENGE = 30;
constexpr TFLOAT FRAME = 0.25f;
// Indices the records may name: more than the fakes hold, so that missing objects are met too.
constexpr ChallengesData::Limits LIMITS = {16, 4, 4};

const char* const s_aszRevolutionaries[] = {"ARevolutionary", "ARevolutionaryCombat", "ARevolutionaryLandmark",
                                            "ARevolutionaryRace"};

GameTest::ContainerFiles* s_pFiles = TNULL;

// A level with a running clock, outside or inside a sprint.
class FuzzChallengeLevel : public AChallengeNeighbours
{
public:
	explicit FuzzChallengeLevel(TBOOL a_bSprint) : m_bSprint(a_bSprint), m_pPrevious(Install(this)) {}
	~FuzzChallengeLevel() override { Install(m_pPrevious); }
	TBOOL IsSprintLevel() override { return m_bSprint; }
	TFLOAT GetLevelTimeLeft() override { return m_fTimeLeft; }
	void SetLevelTimeLeft(TFLOAT a_fSeconds) override { m_fTimeLeft = a_fSeconds; }

private:
	TBOOL m_bSprint;
	TFLOAT m_fTimeLeft = 600.0f;
	AChallengeNeighbours* m_pPrevious;
};

// The main HUD is up and idle.
class FuzzChallengeScenes : public AGameStateServices
{
public:
	FuzzChallengeScenes() : m_pPrevious(Install(this)) {}
	~FuzzChallengeScenes() override { Install(m_pPrevious); }
	SCENEKIND GetActiveSceneKind() override { return SCENEKIND_Hud; }

private:
	AGameStateServices* m_pPrevious;
};

// The ids a record names: its GUID and its linked entities (null until built).
void TellEvents(AChallengeManager& a_rManager, const AChallenge& a_rChallenge)
{
	const ChallengeData* pData = a_rChallenge.GetData();
	a_rManager.OnTargetDestroyed(pData->m_iGUID);
	a_rManager.OnCivilianFreed(pData->m_iGUID);
	a_rManager.OnCarPainted(pData->m_iGUID);
	a_rManager.OnTargetDestroyed(-1);
}

void Play(AChallengeManager& a_rManager)
{
	for (TINT iUpdate = 0; iUpdate < UPDATES; iUpdate++) {
		const TINT iTotal = a_rManager.GetTotalNumChallenges();
		const TINT iStep = iUpdate % UPDATES_PER_CHALLENGE;
		AChallenge* pChallenge = iTotal > 0 ? a_rManager.GetChallenge((iUpdate / UPDATES_PER_CHALLENGE) % iTotal) : TNULL;
		if (pChallenge != TNULL && iStep == 0 && a_rManager.GetCurrentChallenge() == TNULL) {
			a_rManager.SetPendingChallenge(pChallenge);
			a_rManager.StartPendingChallenge();
		}
		if (pChallenge != TNULL && iStep == 5) TellEvents(a_rManager, *pChallenge);
		if (iStep == 10) a_rManager.QuitChallenge(TFALSE);
		if (iStep == 12) a_rManager.RetryChallenge();
		if (iStep == 20 && a_rManager.GetCurrentChallenge() != TNULL)
			a_rManager.EndChallenge(a_rManager.GetCurrentChallenge(), (iUpdate / UPDATES_PER_CHALLENGE) % 2 == 0, TFALSE);
		if (iStep == 25) a_rManager.QuitChallenge(TTRUE);
		a_rManager.Update(FRAME);
		a_rManager.GetNumCountedChallenges();
	}
}

void PlayLevel(TVRB& a_rChallenges, TBOOL a_bSprint)
{
	TPhysicsManager* pPhysics = new TPhysicsManager();
	pPhysics->Create(TNULL);
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	{
		FuzzChallengeLevel oLevel(a_bSprint);
		FuzzChallengeScenes oScenes;
		AChallengeManager* pManager = new AChallengeManager;
		if (pManager->Create(&a_rChallenges, LIMITS)) {
			Play(*pManager);
			pManager->ResetChallenges();
			pManager->DisableAllCameraRegions();
			Play(*pManager);
		}
		delete pManager;
	}
	AEntityFactory::GetSingleton()->DestroyAllEntities();
	StopEntitySystem();
	pData->Unload();
	delete pData;
	pPhysics->Destroy();
	delete pPhysics;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_pFiles = new GameTest::ContainerFiles;
	VarenFormats::EntityDataBuilder oData;
	for (const char* szClass : s_aszRevolutionaries) oData.m_vecTypes.push_back({szClass, szClass, ""});
	GameTest::AddEntityDataFiles(*s_pFiles, oData.Build());
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	if (a_uiSize < 1) return 0;
	const TBOOL bSprint = (a_pData[0] & 1) != 0;
	TVRB oVRB;
	if (VarenFuzz::LoadInput(oVRB, a_pData + 1, a_uiSize - 1)) PlayLevel(oVRB, bSprint);
	oVRB.Close();
	return 0;
}
