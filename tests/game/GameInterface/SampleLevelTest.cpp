// The sample level "tutorial" played in-process on the sample data set: the real application
// boots headless (renderer, game states, asset streaming, physics), the level road the menus
// take loads the level behind its loading screen, frames play it with bodies falling onto a
// floor, the last frame is saved as a PNG, and the teardown leaves nothing of the level.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TSystemManager.h"
#include "game/App/AApplication.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARegionManager.h"
#include "game/Console/AConsoleVariables.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Memory/AMemory.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Input/GameInputTestSupport.h"

namespace VarenTest {
namespace {

// One frame a little longer than a physics step: every frame of play takes one step.
constexpr TFLOAT FRAME = 1.0f / 60.0f + 1e-6f;
constexpr int MAX_FRAMES = 600;

std::string BuildProgram(const char* a_szName)
{
	char szPath[PATH_MAX];
	ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	if (iLength <= 0) return "";
	szPath[iLength] = '\0';
	return (std::filesystem::path(szPath).parent_path() / a_szName).string();
}

class SampleLevelTest : public GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		ASSERT_FALSE(m_oFolder.Path().empty());
		std::string strWriter = BuildProgram("makesampledata");
		ASSERT_TRUE(std::filesystem::exists(strWriter)) << "build the makesampledata target";
		ASSERT_EQ(std::system((strWriter + " . > /dev/null").c_str()), 0);

		ASSERT_TRUE(Varen::TSystemManager::Create());
		ASSERT_TRUE(Varen::TFileManager::Create());
		m_fnString8 = Varen::TString8::GetDefaultAllocatorCB();
		m_fnString16 = Varen::TString16::GetDefaultAllocatorCB();
		m_pApplication = new AApplication;
		char* apArgs[] = {const_cast<char*>("gobbix")};
		ASSERT_TRUE(m_pApplication->Create("Gobbix", 1, apArgs));
		m_bCreated = true;
	}

	void TearDown() override
	{
		if (!m_bCreated) return;
		if (m_pApplication->GetStateController() != TNULL) m_pApplication->OnDestroy();
		delete m_pApplication;
		Varen::TString8::SetDefaultAllocatorCB(m_fnString8);
		Varen::TString16::SetDefaultAllocatorCB(m_fnString16);
		Varen::T2Locale::SetStringHooks(TNULL, TNULL);
		AMemory::DestroyPools();
		AMemory::SetVRBHeap(TNULL);
		Varen::TVRB::SetDefaultMemoryFunctions(TNULL, TNULL, TNULL);
		Varen::TFileManager::Destroy();
		Varen::TSystemManager::Destroy();
		GameInputTest::TearDown();
	}

	AGameState* Current() const { return m_pApplication->GetStateController()->GetCurrentGameState(); }

	// Frames until the condition holds; false when it never did.
	template <class F>
	bool FramesUntil(F a_fnDone)
	{
		for (int i = 0; i < MAX_FRAMES; i++) {
			if (a_fnDone()) return true;
			if (!m_pApplication->OnUpdate(FRAME)) return false;
		}
		return a_fnDone();
	}

	TempWorkingFolder m_oFolder;
	AApplication* m_pApplication = nullptr;
	bool m_bCreated = false;
	Varen::TString8::DefaultAllocatorCB m_fnString8 = TNULL;
	Varen::TString16::DefaultAllocatorCB m_fnString16 = TNULL;
};

TEST_F(SampleLevelTest, TutorialLoadsPlaysAndLeavesNothingBehind)
{
	// The start-up creates the managers, the physics manager among them, and starts the front end.
	ASSERT_TRUE(FramesUntil([&] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();

	for (int iRound = 0; iRound < 2; iRound++) {
		SCOPED_TRACE(iRound);
		AGameStateServices::Get().LoadLevelByName("tutorial", u"Tutorial");
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		ASSERT_NE(pLoad, nullptr);
		ASSERT_TRUE(FramesUntil([&] { return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK; }));
		EXPECT_TRUE(pLoad->IsLoadingScreenLoaded());
		ARegionManager* pRegions = ARegionManager::GetSingleton();
		ASSERT_NE(pRegions, nullptr);
		ASSERT_EQ(pRegions->GetNumRegions(), 1);
		EXPECT_EQ(pRegions->GetRegionState(0)->m_iState, ARegionManager::REGIONSTATE_Loaded);
		EXPECT_EQ(pRegions->GetRegionState(0)->m_iAssetCount, 4) << "its own pack and the three shared ones";
		EXPECT_EQ(pRegions->GetNumPatternTextures(0), 2);
		ASSERT_TRUE(pPhysics->IsInitialised());

		pLoad->Continue();
		AInGameState* pGame = nullptr;
		ASSERT_TRUE(FramesUntil([&] {
			pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
			return pGame != nullptr && !pGame->IsWaitingToStart();
		}));

		// Bodies the level's entities would own: a floor and a ball above it.
		TFLOAT afVertices[12] = {-20, 0, -20, 20, 0, -20, 20, 0, 20, -20, 0, 20};
		TINT32 aiIndices[6] = {0, 1, 2, 0, 2, 3};
		Varen::TPhysicsMeshContainer* pMesh = Varen::TPhysicsMeshContainer::Create(afVertices, 4, aiIndices, 2, nullptr);
		Varen::TMatrix44 oFloorAt = Varen::TMatrix44::IDENTITY;
		Varen::TMatrix44 oBallAt = Varen::TMatrix44::IDENTITY;
		oBallAt.SetTranslation(Varen::TVector4(0, -20, 0, 1));
		Varen::TPhysicsObjectContainer* pFloor =
		    pPhysics->CreatePOC(&oFloorAt, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pFloor, pMesh);
		Varen::TPhysicsObjectContainer* pBall =
		    pPhysics->CreatePOC(&oBallAt, nullptr, Varen::TPhysicsManager::MotionType_Dynamic, 1);
		Varen::TPhysicsManager::SetSphereShape(pBall, 0.5f);
		for (Varen::TPhysicsObjectContainer* pBody : {pFloor, pBall}) {
			pPhysics->SetCollisionLayer(pBody, 1);
			pPhysics->SetCollisionTestFlags(pBody, 1);
			pPhysics->AddBody(pBody);
		}

		const TINT iSteps = pPhysics->GetTotalSteps();
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		const TUINT32 uiPresents = pRender->GetPresentCount();
		for (int i = 0; i < 120; i++) ASSERT_TRUE(m_pApplication->OnUpdate(FRAME));
		EXPECT_EQ(pPhysics->GetTotalSteps(), iSteps + 120) << "one step in every frame of play";
		EXPECT_EQ(pRender->GetPresentCount(), uiPresents + 120) << "one presented frame in every frame";
		EXPECT_NEAR(oBallAt.GetTranslation().y, -0.5f, 0.005f) << "the ball rests on the floor";
		EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
		                                              pRender->GetBackBuffer(), "tutorial_last_frame.png"));
		EXPECT_GT(std::filesystem::file_size("tutorial_last_frame.png"), 0u);

		// Back to the front end, as the pause menu's quit takes the game.
		m_pApplication->GetStateController()->ResetToBase();
		EXPECT_FALSE(pPhysics->IsInitialised());
		EXPECT_EQ(ARegionManager::GetSingleton(), nullptr);
		EXPECT_EQ(ACurrentLevelInformation::GetSingleton(), nullptr);
		EXPECT_EQ(m_pApplication->GetStateController()->GetFadeAlpha(0), 0.0f);
		delete pMesh;
		// The asset streaming has nothing of the level left.
		EXPECT_TRUE(FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); }));
	}
}

} // namespace
} // namespace VarenTest
