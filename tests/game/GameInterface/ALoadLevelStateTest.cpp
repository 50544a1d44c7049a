#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARegionManager.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APointDataFunction.h"
#include "game/Fx/AEnvironmentSettings.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Cameras/ACameraManager.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Input/APlomInputMap.h"
#include "game/Locale/ALocaleManager.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Shaders/AShaderEffects/AShaderEffects.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/LevelTestData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"
#include "tools/formats/EnvFXWriter.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

// What the level road asks of the subsystems that do not exist yet, recorded.
class LevelServices : public AGameStateServices
{
public:
	void Tick(SYSTEM a_eSystem, TFLOAT) override
	{
		m_iUIInputTicks += a_eSystem == SYSTEM_UIInput;
		if (a_eSystem == SYSTEM_UIInput || a_eSystem == SYSTEM_ControllerPopup) m_vecInputTicks.push_back(a_eSystem);
	}
	TBOOL GetLevelFact(LEVELFACT a_eFact) override
	{
		return a_eFact == LEVELFACT_Multiplayer ? m_bMultiplayer : AGameStateServices::GetLevelFact(a_eFact);
	}
	void SetApplicationPaused(TBOOL a_bPaused) override { m_vecPaused.push_back(a_bPaused); }

	TBOOL m_bMultiplayer = TFALSE;
	int m_iUIInputTicks = 0;
	// The input steps, in order.
	std::vector<SYSTEM> m_vecInputTicks;
	std::vector<TBOOL> m_vecPaused;
};

// Tells when it is deleted.
class TrackedInGameState : public AInGameState
{
public:
	explicit TrackedInGameState(bool* a_pDeleted) : m_pDeleted(a_pDeleted) {}
	~TrackedInGameState() override { *m_pDeleted = true; }

private:
	bool* m_pDeleted;
};

// The AI network of stage 12 loads in six slices a frame, even empty; the entity loader of stage
// 18 takes one step a frame: list, level-loaded preparation and walk, challenges, landmarks.
const std::vector<int> STAGES_WITHOUT_SOUND = { 1, 2, 2, 5, 8, 9, 10, 10, 11, 12, 12, 12, 12, 12, 12, 13, 14, 15, 16, 17, 3, 18, 18, 18, 18, 18, 19 };

std::string LoadingScreenPath(const char* a_szName)
{
	return std::string("data/xui/") + ALocaleManager::GetLanguageCode(0) + "/" + a_szName;
}

// An environment file whose two records differ in fog start (100, then 101); record 0's fog
// colour is (red, green, 255, 255) of 255, record 1's black.
GameTest::ContainerImage EnvironmentFile(float a_fRed, float a_fGreen)
{
	typedef AEnvironmentSettings S;
	VarenFormats::EnvFXWriter oWriter;
	oWriter.m_vecRecords.resize(2);
	for (int i = 0; i < 2; i++) {
		VarenFormats::EnvFXWriter::Record& rRecord = oWriter.m_vecRecords[i];
		if (i == 0) rRecord.SetVector(S::OFFSET_FogColour, a_fRed, a_fGreen, 255.0f, 255.0f);
		rRecord.Set(S::OFFSET_FogStart, 100.0f + float(i));
		rRecord.Set(S::OFFSET_FogEnd, 400.0f);
		for (TUINT32 uiOffset = S::OFFSET_DrawDistance0; uiOffset <= S::OFFSET_DrawDistance3; uiOffset += 4)
			rRecord.Set(uiOffset, 200.0f);
	}
	return oWriter.Image();
}

} // namespace

// The level table ("City" and the sprint level "Sprinty", both in folder "Lvl"), the level's
// region data, a loading screen, a streaming loader driven by the test, the physics manager of
// the initialisation state and a state stack.
class ALoadLevelStateTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_strSetupFile = VarenTest::UniqueTempFileName("no-such-setup.ini");
		APlomInputMap::SetSetupFileName(m_strSetupFile.c_str());
		m_pPreviousServices = AGameStateServices::Install(&m_oServices);
		m_oFiles.Add("data/Levels.vrb", GameTest::MakeLevelTable({ { "City", "Lvl" }, { "Sprinty", "Lvl", 1 } }));
		m_oFiles.Add("data/Lvl/RegionRuntimeData.vrb", GameTest::MakeRegionData({ { "Start", { "a" } } }));
		GameTest::ContainerImage oScreen;
		oScreen.Symbol("screen", oScreen.AppendWord(1));
		m_oFiles.Add(LoadingScreenPath("loadingscreen.vrb"), oScreen);
		for (const char* szPackage : { "ingame.vrb", "ingame_sp.vrb", "ingame_mp.vrb" })
			m_oFiles.Add(LoadingScreenPath(szPackage), oScreen);
		ASSERT_TRUE(m_oLevels.Load("data/Levels.vrb"));
		m_pPhysics = Varen::TPhysicsManager::CreateSingleton();
		m_oController.Create();
	}

	void TearDown() override
	{
		// Loads still streaming would be reported by an abandoned level; they are not under test here.
		while (m_oLoader.Complete()) {}
		AXUIPackages::UnloadInGamePackage();
		AXUIPackages::UnloadModePackage();
		m_oController.ResetToBase();
		m_oController.Destroy();
		delete ARegionManager::GetSingleton();
		delete ACurrentLevelInformation::GetSingleton();
		if (m_pPhysics->IsInitialised()) m_pPhysics->Destroy();
		delete m_pPhysics;
		AGameStateServices::Install(m_pPreviousServices);
		APlomInputMap::SetSetupFileName("setup.ini");
	}

	ALoadLevelState* Push(int a_iLevel, AInGameState* a_pNext = nullptr)
	{
		ALoadLevelState* pState = new ALoadLevelState(a_pNext != nullptr ? a_pNext : new AInGameState,
		                                              m_oLevels.GetLevel(a_iLevel), u"Level");
		EXPECT_TRUE(m_oController.PushState(pState));
		return pState;
	}

	// One update; a stage that waited gets every queued load completed before the next one.
	void Step(ALoadLevelState* a_pState, std::vector<int>& a_rStages)
	{
		m_oController.Update(0.016f);
		if (!a_rStages.empty() && a_rStages.back() == a_pState->GetState()) while (m_oLoader.Complete()) {}
		a_rStages.push_back(a_pState->GetState());
	}

	// The loading screen lives in the UI pool's heap.
	static void ExpectLoadingScreen(const ALoadLevelState* a_pState, const VarenTest::AssertCapture& a_rCapture)
	{
		EXPECT_TRUE(a_pState->IsLoadingScreenLoaded());
		EXPECT_EQ(a_rCapture.Count(), 0u);
	}

	// The stage after each update until the player is asked to continue.
	std::vector<int> LoadUntilPrompt(ALoadLevelState* a_pState)
	{
		std::vector<int> vecStages;
		while (a_pState->GetState() != ALoadLevelState::STATE_WaitForOK && vecStages.size() < 40)
			Step(a_pState, vecStages);
		return vecStages;
	}

	AInGameState* LoadAndPlay(int a_iLevel)
	{
		ALoadLevelState* pState = Push(a_iLevel);
		{
			VarenTest::AssertCapture oCapture;
			LoadUntilPrompt(pState);
			ExpectLoadingScreen(pState, oCapture);
		}
		pState->Continue();
		m_oController.Update(0.016f);
		return Varen::TObject::DynamicCast<AInGameState>(m_oController.GetCurrentGameState());
	}

	std::string m_strSetupFile;
	GameTest::ContainerFiles m_oFiles;
	GameTest::FakeAssetLoader m_oLoader;
	LevelServices m_oServices;
	AGameStateServices* m_pPreviousServices = nullptr;
	ALevelInformation m_oLevels;
	ACheatManager m_oCheats;
	Varen::TPhysicsManager* m_pPhysics = nullptr;
	AGameStateController m_oController{ nullptr };
};

TEST_F(ALoadLevelStateTest, StagesRunInOrderOneStepPerFrameThenHandOverToPlay)
{
	ALoadLevelState* pState = Push(0);
	EXPECT_EQ(pState->GetState(), ALoadLevelState::STATE_WaitForStreaming);
	{
		VarenTest::AssertCapture oCapture;
		// Without a sound system the music and region-sound stages 4, 6 and 7 are skipped.
		EXPECT_EQ(LoadUntilPrompt(pState), STAGES_WITHOUT_SOUND);
		ExpectLoadingScreen(pState, oCapture);
	}
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	ASSERT_NE(pLevelInfo, nullptr);
	EXPECT_EQ(pLevelInfo->GetLevel(), m_oLevels.GetLevel(0));
	EXPECT_NE(pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_Terrain), nullptr);
	// Multiplayer data is streamed only in multiplayer.
	EXPECT_EQ(pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_MPData), nullptr);
	ARegionManager* pRegions = ARegionManager::GetSingleton();
	ASSERT_NE(pRegions, nullptr);
	ASSERT_EQ(pRegions->GetNumRegions(), 1);
	EXPECT_EQ(pRegions->GetRegionState(0)->m_iState, ARegionManager::REGIONSTATE_Loaded);

	// The prompt waits for the player.
	m_oController.Update(0.016f);
	m_oController.Update(0.016f);
	EXPECT_EQ(m_oController.GetCurrentGameState(), pState);
	EXPECT_EQ(pState->GetState(), ALoadLevelState::STATE_WaitForOK);

	pState->Continue();
	EXPECT_EQ(pState->GetState(), ALoadLevelState::STATE_Done);
	m_oController.Update(0.016f);
	EXPECT_EQ(m_oController.FindStateOfClass(&TGetClass(ALoadLevelState)), nullptr);
	EXPECT_EQ(m_oController.GetNumStates(), 2);
	EXPECT_NE(Varen::TObject::DynamicCast<AInGameState>(m_oController.GetCurrentGameState()), nullptr);
}

// The music stops at once for the load; once the player continues its stream opens locked and
// the level starts it paused.
TEST_F(ALoadLevelStateTest, TheMusicPausesForTheLoadAndOpensForPlay)
{
	SoundTest::MusicRecorder oMusic;
	ALoadLevelState* pState = Push(0);
	EXPECT_EQ(oMusic.Take(), (std::vector<std::string>{"pause 1 0"}));
	{
		VarenTest::AssertCapture oCapture;
		LoadUntilPrompt(pState);
	}
	EXPECT_EQ(oMusic.Take(), std::vector<std::string>{}) << "no music stage without a sound system";
	pState->Continue();
	m_oController.Update(0.016f);
	EXPECT_EQ(oMusic.Take(), (std::vector<std::string>{"open", "pauselock 1", "start 1", "percentage 0"}));
}

// The level's camera data is read at its stage (none here: no regions, sets or shakes), and play
// starts with the current camera free to move.
TEST_F(ALoadLevelStateTest, TheCamerasTakeTheLevelAndAreUnlockedForPlay)
{
	ACameraManager oCameras;
	ACamera* pCurrent = oCameras.GetCurrentCamera();
	ASSERT_NE(pCurrent, nullptr);
	pCurrent->SetLocked(TTRUE);
	ALoadLevelState* pState = Push(0);
	{
		VarenTest::AssertCapture oCapture;
		LoadUntilPrompt(pState);
	}
	EXPECT_EQ(oCameras.GetNedCameraFunction().GetHeader(), nullptr);
	EXPECT_EQ(oCameras.GetSSCameraFunction().GetHeader(), nullptr);
	EXPECT_TRUE(pCurrent->IsLocked());
	pState->Continue();
	m_oController.Update(0.016f);
	EXPECT_FALSE(pCurrent->IsLocked());
	EXPECT_TRUE(oCameras.IsEnabled()) << "the game's activation";
}

TEST_F(ALoadLevelStateTest, MultiplayerLevelStreamsItsOwnDataBlock)
{
	m_oServices.m_bMultiplayer = TTRUE;
	ALoadLevelState* pState = Push(0);
	VarenTest::AssertCapture oCapture;
	std::vector<int> vecStages;
	while (pState->GetState() != ALoadLevelState::STATE_Regions) Step(pState, vecStages);
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	ASSERT_NE(pLevelInfo, nullptr);
	EXPECT_NE(pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_MPData), nullptr);
}

TEST_F(ALoadLevelStateTest, PlayStartsBlackAndRestartKeepsTheLevel)
{
	AInGameState* pGame = LoadAndPlay(0);
	ASSERT_NE(pGame, nullptr);
	ARegionManager* pRegions = ARegionManager::GetSingleton();
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	ASSERT_NE(APlomInputMap::GetInstance(), nullptr);
	EXPECT_TRUE(pGame->IsLevelStartPending());
	EXPECT_TRUE(m_oCheats.IsEnabled());
	EXPECT_EQ(m_oController.GetFadeAlpha(0), 1.0f);
	EXPECT_TRUE(m_pPhysics->IsBatchDeferralOn());

	pGame->SetPaused(TTRUE);
	APlomInputMap::GetInstance()->SuspendFor(-1.0f);
	m_oController.SetFadeAlpha(0.0f, 0);
	// The level's texture cross-fades end with a restart, without their callbacks.
	ASSERT_NE(AShaderEffects::GetSingleton(), nullptr);
	Varen::TWorldMaterialHAL oSwapped;
	oSwapped.SetTextureNum(1);
	ASSERT_NE(AShaderEffects::GetSingleton()->AddEffect(&oSwapped, nullptr, 0, TFALSE, nullptr, nullptr), nullptr);
	pGame->RestartLevel();
	EXPECT_EQ(AShaderEffects::GetSingleton()->GetNumActive(), 0);
	EXPECT_EQ(oSwapped.GetTextureNum(), 1);
	EXPECT_FALSE(pGame->IsPaused());
	EXPECT_TRUE(pGame->IsLevelStartPending());
	EXPECT_EQ(pGame->GetEndCountdown(), AInGameState::COUNTDOWN_OFF);
	EXPECT_EQ(m_oController.GetFadeAlpha(0), 1.0f);
	// Queued physics changes are handed over at once; the world stays.
	EXPECT_FALSE(m_pPhysics->IsBatchDeferralOn());
	EXPECT_TRUE(m_pPhysics->IsInitialised());
	EXPECT_FALSE(APlomInputMap::GetInstance()->IsSuspended());
	EXPECT_EQ(ARegionManager::GetSingleton(), pRegions);
	EXPECT_EQ(ACurrentLevelInformation::GetSingleton(), pLevelInfo);

	// With more than one player the game's input map waits instead.
	m_oServices.m_bMultiplayer = TTRUE;
	pGame->RestartLevel();
	EXPECT_TRUE(APlomInputMap::GetInstance()->IsSuspended());
	m_oController.ResetToBase();
	EXPECT_EQ(AShaderEffects::GetSingleton(), nullptr) << "gone with the level";
}

TEST_F(ALoadLevelStateTest, LoadingMakesTheLevelsPhysicsWorld)
{
	ASSERT_FALSE(m_pPhysics->IsInitialised());
	ASSERT_NE(LoadAndPlay(0), nullptr);
	ASSERT_TRUE(m_pPhysics->IsInitialised());
	const Varen::TPhysicsManager::InitData& rData = m_pPhysics->GetInitData();
	EXPECT_FLOAT_EQ(rData.m_fTimeStep, 1.0f / 60.0f);
	EXPECT_EQ(rData.m_vGravity.y, 80.0f);
	EXPECT_EQ(rData.m_vGravity.x, 0.0f);
	EXPECT_EQ(rData.m_vWorldMin.y, -500.0f);
	EXPECT_EQ(rData.m_vWorldMax.y, 500.0f);
	const TINT aiLimits[] = { rData.m_iUnusedLimit,          rData.m_iMaxCustomMovers,    rData.m_iMaxConstraints,
		                      rData.m_iMaxCollisionCallbacks, rData.m_iMaxTriggerCallbacks,
		                      rData.m_iMaxConstraintBrokenCallbacks };
	EXPECT_EQ(std::vector<TINT>(std::begin(aiLimits), std::end(aiLimits)),
	          (std::vector<TINT>{ 5500, 800, 200, 400, 100, 100 }));
}

// Balls dropped on a mesh floor, owned by the test as entities would own them.
struct FallingBalls
{
	static constexpr int NUM_BALLS = 3;

	explicit FallingBalls(Varen::TPhysicsManager* a_pPhysics)
	{
		m_pMesh = Varen::TPhysicsMeshContainer::Create(m_afVertices, 4, m_aiIndices, 2, nullptr);
		m_aMatrices[0] = Varen::TMatrix44::IDENTITY;
		Varen::TPhysicsObjectContainer* pFloor =
		    a_pPhysics->CreatePOC(&m_aMatrices[0], nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pFloor, m_pMesh);
		Add(a_pPhysics, pFloor);
		for (int i = 0; i < NUM_BALLS; i++) {
			m_aMatrices[i + 1] = Varen::TMatrix44::IDENTITY;
			m_aMatrices[i + 1].SetTranslation(Varen::TVector4(TFLOAT(i) * 3.0f, -10.0f, 0.0f, 1.0f));
			m_apBalls[i] = a_pPhysics->CreatePOC(&m_aMatrices[i + 1], nullptr, Varen::TPhysicsManager::MotionType_Dynamic, 1);
			Varen::TPhysicsManager::SetSphereShape(m_apBalls[i], 0.5f);
			Add(a_pPhysics, m_apBalls[i]);
		}
	}
	// After the world that held the bodies has gone.
	~FallingBalls() { delete m_pMesh; }

	static void Add(Varen::TPhysicsManager* a_pPhysics, Varen::TPhysicsObjectContainer* a_pBody)
	{
		a_pPhysics->SetCollisionLayer(a_pBody, 1);
		a_pPhysics->SetCollisionTestFlags(a_pBody, 1);
		a_pPhysics->AddBody(a_pBody);
	}

	TFLOAT m_afVertices[12] = { -20, 0, -20, 20, 0, -20, 20, 0, 20, -20, 0, 20 };
	TINT32 m_aiIndices[6] = { 0, 1, 2, 0, 2, 3 };
	Varen::TPhysicsMeshContainer* m_pMesh;
	Varen::TMatrix44 m_aMatrices[NUM_BALLS + 1];
	Varen::TPhysicsObjectContainer* m_apBalls[NUM_BALLS];
};

TEST_F(ALoadLevelStateTest, PlayStepsTheWorldEachFrameAndTeardownLeavesNothingOfTheLevel)
{
	// A frame a little longer than one physics step: every frame of play takes exactly one step.
	const TFLOAT fFrame = 1.0f / 60.0f + 1e-6f;
	for (int iRound = 0; iRound < 2; iRound++) {
		SCOPED_TRACE(iRound);
		AInGameState* pGame = LoadAndPlay(0);
		ASSERT_NE(pGame, nullptr);
		ASSERT_TRUE(m_pPhysics->IsInitialised());
		FallingBalls oBalls(m_pPhysics);
		m_oServices.m_vecPaused.clear();

		// The start delay holds the level; then play steps the physics once in every frame.
		int iFrames = 0;
		while (pGame->IsLevelStartPending() && iFrames < 60) {
			m_oController.Update(fFrame);
			iFrames++;
		}
		EXPECT_EQ(m_pPhysics->GetTotalSteps(), iRound * 180 + 1);
		for (int i = 0; i < 179; i++) {
			m_oController.Update(fFrame);
			EXPECT_EQ(m_pPhysics->GetNumStepsThisFrame(), 1) << i;
			m_pPhysics->EndFrame();
		}
		EXPECT_EQ(m_pPhysics->GetTotalSteps(), (iRound + 1) * 180);
		for (Varen::TPhysicsObjectContainer* pBall : oBalls.m_apBalls)
			EXPECT_NEAR(pBall->m_pTransform->GetTranslation().y, -0.5f, 0.005f) << "the balls fell onto the floor";

		m_oController.ResetToBase();
		EXPECT_FALSE(m_pPhysics->IsInitialised()) << "the world and its bodies are gone";
		EXPECT_TRUE(m_pPhysics->GetInactiveBodies().IsEmpty());
		EXPECT_EQ(m_pPhysics->GetFirstBody(Varen::TPhysicsManager::MotionType_Dynamic), nullptr);
		EXPECT_FALSE(m_pPhysics->IsBatchDeferralOn());
		EXPECT_EQ(ARegionManager::GetSingleton(), nullptr);
		EXPECT_EQ(ACurrentLevelInformation::GetSingleton(), nullptr);
		EXPECT_EQ(APlomInputMap::GetInstance(), nullptr);
		EXPECT_FALSE(m_oCheats.IsEnabled());
		EXPECT_EQ(m_oController.GetFadeAlpha(0), 0.0f);
		EXPECT_FALSE(m_oController.IsFadeVisible(0));
		ASSERT_FALSE(m_oServices.m_vecPaused.empty());
		EXPECT_FALSE(m_oServices.m_vecPaused.back());
	}
}

// Once the start cells are in, each player start without ground under it (within a few units, on
// the layers the hero stands on) is named at Warning.
TEST_F(ALoadLevelStateTest, AStartWithoutGroundUnderItIsNamedOnceTheStartCellsAreIn)
{
	AGameStatus oStatus;
	VarenFormats::RecordImage oPoints;
	oPoints.AppendWord(7);
	// Player 1 over the floor, player 2 beside it, player 3 above it but farther than the check reaches.
	std::vector<VarenFormats::PointSpec> vecStarts(3);
	const float afAt[3][2] = {{5.0f, -1.0f}, {100.0f, -1.0f}, {5.0f, -ALoadLevelState::START_GROUND_BELOW - 1.0f}};
	for (uint16_t i = 0; i < 3; i++) {
		vecStarts[i].m_uiType = uint16_t(APointDataFunction::POINT_PLAYER_1_START + i);
		vecStarts[i].m_afPosition[0] = afAt[i][0];
		vecStarts[i].m_afPosition[1] = afAt[i][1];
	}
	VarenFormats::WritePointData(oPoints, vecStarts);
	m_oFiles.Add("data/Lvl/PointData.vrb", oPoints);

	ALoadLevelState* pState = Push(0);
	std::vector<int> vecStages;
	VarenTest::AssertCapture oCapture;
	while (pState->GetState() != ALoadLevelState::STATE_StartCells && vecStages.size() < 40) Step(pState, vecStages);
	ASSERT_EQ(pState->GetState(), ALoadLevelState::STATE_StartCells);
	FallingBalls oFloor(m_pPhysics);
	VarenTest::LogCapture oLog;
	LoadUntilPrompt(pState);
	EXPECT_EQ(oLog.StartingWith("Level 'City'"),
	          (std::vector<std::string>{"Level 'City': no ground under player 2's start 1 at (100.00, -1.00, 0.00)",
	                                    "Level 'City': no ground under player 3's start 1 at (5.00, -6.00, 0.00)"}));
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING, "no ground under"), 2u);
	m_oController.ResetToBase();
}

TEST_F(ALoadLevelStateTest, ResetMidLoadDeletesTheInGameStateAndWhatTheLoadBuilt)
{
	bool bDeleted = false;
	ALoadLevelState* pState = Push(0, new TrackedInGameState(&bDeleted));
	std::vector<int> vecStages;
	{
		VarenTest::AssertCapture oCapture;
		while (pState->GetState() != ALoadLevelState::STATE_World) Step(pState, vecStages);
		// Stage 10 waits on its region.
		m_oController.Update(0.016f);
		ASSERT_EQ(pState->GetState(), ALoadLevelState::STATE_World);
		ASSERT_TRUE(ARegionManager::GetSingleton()->IsLoading());
		ExpectLoadingScreen(pState, oCapture);

		// The region's containers are still streaming: the manager leaves them to the loader.
		m_oController.ResetToBase();
		EXPECT_TRUE(oCapture.Saw("m_iAssetCount == 0"));
	}
	EXPECT_TRUE(bDeleted);
	EXPECT_EQ(m_oController.GetNumStates(), 1);
	EXPECT_EQ(ARegionManager::GetSingleton(), nullptr);
	EXPECT_FALSE(m_pPhysics->IsInitialised());
	EXPECT_EQ(ACurrentLevelInformation::GetSingleton(), nullptr);

	// The next load finds nothing left over.
	EXPECT_NE(LoadAndPlay(0), nullptr);
}

// The default block (the multiplayer one in multiplayer) is applied by stage 16; a restart goes
// back to its first record; an abandoned load and the level's teardown both delete the
// environment and the world emitters, and the renderer's fog goes.
TEST_F(ALoadLevelStateTest, TheEnvironmentStageAppliesTheDefaultBlockUntilTheLevelGoes)
{
	m_oFiles.Add("data/envfx/default.vrb", EnvironmentFile(255.0f, 0.0f));
	m_oFiles.Add("data/envfx/defaultMP.vrb", EnvironmentFile(0.0f, 255.0f));
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(-225.0f, -225.0f, 3, 3));
	m_oFiles.Add("data/Lvl/terrain.vrb", oTerrain.Build());
	GameTest::ContainerImage oScreen;
	oScreen.Symbol("screen", oScreen.AppendWord(1));
	m_oFiles.Add(LoadingScreenPath("loadingscreen_multi.vrb"), oScreen);
	ARenderer oRenderer;
	float afKeptLOD[AModelInstance2::NUM_LOD_DISTANCES];
	for (int i = 0; i < AModelInstance2::NUM_LOD_DISTANCES; i++) afKeptLOD[i] = AModelInstance2::GetLODDistance(i);

	for (TBOOL bMultiplayer : { TFALSE, TTRUE }) {
		SCOPED_TRACE(bMultiplayer);
		m_oServices.m_bMultiplayer = bMultiplayer;
		ALoadLevelState* pState = Push(0);
		std::vector<int> vecStages;
		while (pState->GetState() != ALoadLevelState::STATE_Settle && vecStages.size() < 40) Step(pState, vecStages);
		ASSERT_NE(AEnvironmentFX::GetSingleton(), nullptr);
		EXPECT_NE(AEnvParticles::GetSingleton(), nullptr) << "made over the terrain's region 0";
		m_oController.ResetToBase();
		EXPECT_EQ(AEnvironmentFX::GetSingleton(), nullptr);
		EXPECT_EQ(AEnvParticles::GetSingleton(), nullptr);

		AInGameState* pGame = LoadAndPlay(0);
		ASSERT_NE(pGame, nullptr);
		AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton();
		ASSERT_NE(pEnvironment, nullptr);
		EXPECT_EQ(pEnvironment->GetNumSettings(), 2);
		const Varen::TVector4 vFog = bMultiplayer ? Varen::TVector4(0, 1, 1, 1) : Varen::TVector4(1, 0, 1, 1);
		for (int i = 0; i < 4; i++) EXPECT_EQ(oRenderer.GetFogColour().AsArray()[i], vFog.AsArray()[i]) << i;
		EXPECT_EQ(oRenderer.GetBackgroundColour(), bMultiplayer ? 0xFF00FFFFu : 0xFFFF00FFu);
		EXPECT_TRUE(oRenderer.IsFogEnabled());
		EXPECT_EQ(oRenderer.GetFogStart(), 100.0f);
		EXPECT_EQ(AModelInstance2::GetLODDistance(0), 40000.0f);

		pEnvironment->SetBlend(1.0f, 0.0f, TTRUE);
		pEnvironment->Update(0.016f);
		EXPECT_EQ(oRenderer.GetFogStart(), 101.0f);
		pGame->RestartLevel();
		EXPECT_EQ(oRenderer.GetFogStart(), 100.0f);
		EXPECT_EQ(pEnvironment->GetBlend(), 0.0f);

		m_oController.ResetToBase();
		EXPECT_EQ(AEnvironmentFX::GetSingleton(), nullptr);
		EXPECT_EQ(AEnvParticles::GetSingleton(), nullptr);
		EXPECT_FALSE(oRenderer.IsFogEnabled());
		EXPECT_EQ(oRenderer.GetBackgroundColour(), 0xFF000000u);
	}
	for (int i = 0; i < AModelInstance2::NUM_LOD_DISTANCES; i++) AModelInstance2::SetLODDistance(i, afKeptLOD[i]);
}

TEST_F(ALoadLevelStateTest, FadesInOnceWhenTheScreenIsBlackAndStill)
{
	// Only the fades are under test.
	VarenTest::AssertCapture oCapture;
	// The menu's fade to black is in its last moments.
	m_oController.FadeOut(0.5f, 0);
	m_oController.UpdateFades(0.45f);
	Push(0);
	int iUpdates = 0;
	do {
		m_oController.Update(0.016f);
		iUpdates++;
	} while (VarenTest::RunningFade(m_oController) == "fadeout 0.5" && iUpdates < 10);
	EXPECT_EQ(iUpdates, 4) << "no fade-in while the screen still darkens";
	EXPECT_EQ(m_oController.GetFadeAlpha(0), 1.0f);

	// The next update sees a black, still screen.
	m_oController.Update(0.016f);
	EXPECT_EQ(VarenTest::RunningFade(m_oController), "fadein 0.5");
	m_oController.Update(0.016f);
	m_oController.Update(0.016f);
	EXPECT_FLOAT_EQ(m_oController.GetFadeViewport(0).m_fElapsed, 3 * 0.016f) << "started once";
	// The user interface gets the input of every frame: the continue prompt's press comes that way.
	EXPECT_EQ(m_oServices.m_iUIInputTicks, iUpdates + 3);
	// Then the controller popup checks for a missing controller, every frame.
	std::vector<AGameStateServices::SYSTEM> vecFrame = {AGameStateServices::SYSTEM_UIInput,
	                                                     AGameStateServices::SYSTEM_ControllerPopup};
	std::vector<AGameStateServices::SYSTEM> vecExpected;
	for (int i = 0; i < iUpdates + 3; i++) vecExpected.insert(vecExpected.end(), vecFrame.begin(), vecFrame.end());
	EXPECT_EQ(m_oServices.m_vecInputTicks, vecExpected);
}

TEST_F(ALoadLevelStateTest, LoadingScreenComesFromTheLanguageFolder)
{
	// The sprint level's screen does not exist: the level loads behind a black screen.
	ALoadLevelState* pState = Push(1);
	VarenTest::AssertCapture oCapture;
	m_oController.Update(0.016f);
	EXPECT_TRUE(oCapture.Saw("res == TVRB::ERROR_OK"));
	EXPECT_FALSE(pState->IsLoadingScreenLoaded());
	const std::vector<std::string>& rLoads = m_oFiles.Loads();
	EXPECT_NE(std::find(rLoads.begin(), rLoads.end(), LoadingScreenPath("loadingsprint.vrb")), rLoads.end());
	m_oController.Update(0.016f);
	EXPECT_EQ(pState->GetState(), ALoadLevelState::STATE_LevelData);
}

// A level's insertion loads the in-game package at once and streams its mode's package, both
// from the language folder.
TEST_F(ALoadLevelStateTest, InsertionLoadsTheInGamePackageAndStreamsTheModesPackage)
{
	for (TBOOL bMultiplayer : { TFALSE, TTRUE }) {
		m_oServices.m_bMultiplayer = bMultiplayer;
		const char* szMode = bMultiplayer ? "ingame_mp.vrb" : "ingame_sp.vrb";
		Push(0);
		EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_InGame));
		EXPECT_TRUE(AXUIPackages::IsStreaming(AXUIPackages::SLOT_Mode)) << szMode;
		while (m_oLoader.Complete()) {}
		EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode)) << szMode;
		const std::vector<std::string>& rLoads = m_oFiles.Loads();
		EXPECT_NE(std::find(rLoads.begin(), rLoads.end(), LoadingScreenPath("ingame.vrb")), rLoads.end());
		EXPECT_NE(std::find(rLoads.begin(), rLoads.end(), LoadingScreenPath(szMode)), rLoads.end());
		m_oController.ResetToBase();
	}
}

TEST_F(ALoadLevelStateTest, ContinueOutsideThePromptIsRefused)
{
	ALoadLevelState* pState = Push(0);
	VarenTest::AssertCapture oCapture;
	pState->Continue();
	EXPECT_TRUE(oCapture.Saw("m_State == STATE_WaitForOK"));
	EXPECT_EQ(pState->GetState(), ALoadLevelState::STATE_WaitForStreaming);
}

TEST(ALoadLevelStateNamesTest, LoadingScreenFollowsTheLevelKind)
{
	struct Case
	{
		TBOOL m_bSprint;
		TINT m_iStoryLevel;
		TBOOL m_bMultiplayer;
		TINT m_iMode;
		const char* m_szContainer;
		const char* m_szScene;
	};
	const Case aCases[] = {
		{ TTRUE, 4, TFALSE, 0, "loadingsprint.vrb", "loadingsprint.xur" },
		{ TTRUE, -1, TTRUE, 0, "loadingsprint.vrb", "loadingsprint.xur" },
		{ TFALSE, -1, TTRUE, 0, "loadingscreen_multi.vrb", "loadingscreen_multi.xur" },
		{ TFALSE, -1, TFALSE, 0, "loadingscreen.vrb", "loadingscreen.xur" },
		{ TFALSE, 3, TFALSE, ALoadLevelState::MODE_FreePaint, "loadingsprint.vrb", "loadingsprint.xur" },
		{ TFALSE, 0, TFALSE, 0, "loadingscreen.vrb", "loadingscreen.xur" },
		{ TFALSE, 6, TFALSE, 2, "loadingscreen_hanging_gardens.vrb", "loadingscreen_hanging_gardens.xur" },
		{ TFALSE, 9, TTRUE, 0, "loadingscreen_lakelumria.vrb", "loadingscreen_lakelumria.xur" },
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szContainer);
		EXPECT_STREQ(ALoadLevelState::GetLoadingScreenName(TFALSE, rCase.m_bSprint, rCase.m_iStoryLevel,
		                                                   rCase.m_bMultiplayer, rCase.m_iMode),
		             rCase.m_szContainer);
		EXPECT_STREQ(ALoadLevelState::GetLoadingScreenName(TTRUE, rCase.m_bSprint, rCase.m_iStoryLevel,
		                                                   rCase.m_bMultiplayer, rCase.m_iMode),
		             rCase.m_szScene);
	}

	VarenTest::AssertCapture oCapture;
	EXPECT_STREQ(ALoadLevelState::GetLoadingScreenName(TFALSE, TFALSE, 10, TFALSE, 0), "loadingscreen.vrb");
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST(ALoadLevelStateNamesTest, PhysicsWorldSurroundsTheTerrainWithOneCell)
{
	struct Case
	{
		const char* m_szLevel;
		Varen::TVector4 m_vMin;
		Varen::TVector4 m_vMax;
	};
	// Origin (300, -600), 4 x 2 cells of 150.
	const Case aCases[] = {
		{ "City", { 150.0f, -500.0f, -750.0f, 1.0f }, { 1050.0f, 500.0f, -150.0f, 1.0f } },
		{ "Spaceship", { 150.0f, -1400.0f, -750.0f, 1.0f }, { 1050.0f, 1100.0f, -150.0f, 1.0f } },
		{ "spaceship2", { 150.0f, -500.0f, -750.0f, 1.0f }, { 1050.0f, 500.0f, -150.0f, 1.0f } },
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLevel);
		Varen::TVector4 vMin;
		Varen::TVector4 vMax;
		ALoadLevelState::GetPhysicsWorldBounds(rCase.m_szLevel, 300.0f, -600.0f, 4, 2, vMin, vMax);
		for (int i = 0; i < 4; i++) {
			EXPECT_FLOAT_EQ(vMin.AsArray()[i], rCase.m_vMin.AsArray()[i]) << i;
			EXPECT_FLOAT_EQ(vMax.AsArray()[i], rCase.m_vMax.AsArray()[i]) << i;
		}
	}
}

TEST(ALoadLevelStateNamesTest, EnvironmentFileFollowsTheLevelsSettingsName)
{
	struct Case
	{
		const char* m_szSettings;
		TBOOL m_bMultiplayer;
		const char* m_szFile;
	};
	const std::string strLong(ALoadLevelState::ENVIRONMENT_PATH_SIZE, 'a');
	const Case aCases[] = {
		{ nullptr, TFALSE, "envfx/default.vrb" },
		{ "", TTRUE, "envfx/defaultMP.vrb" },
		{ "DeFault", TFALSE, "envfx/default.vrb" },
		{ "default", TTRUE, "envfx/defaultMP.vrb" },
		{ "calm", TFALSE, "data/envfx/calm.vrb" },
		{ "calm", TTRUE, "data/envfx/calm.vrb" },
		{ "sky/night", TFALSE, "data/envfx/sky/night.vrb" },
		// A name that leaves the folder, or does not fit, gives nothing.
		{ "../save", TFALSE, nullptr },
		{ "/etc/x", TFALSE, nullptr },
		{ strLong.c_str(), TFALSE, nullptr },
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szSettings != nullptr ? rCase.m_szSettings : "(null)");
		TCHAR szFile[ALoadLevelState::ENVIRONMENT_PATH_SIZE] = "junk";
		EXPECT_EQ(ALoadLevelState::GetEnvironmentFile(rCase.m_szSettings, rCase.m_bMultiplayer, szFile, sizeof(szFile)),
		          rCase.m_szFile != nullptr);
		EXPECT_STREQ(szFile, rCase.m_szFile != nullptr ? rCase.m_szFile : "");
	}
}
