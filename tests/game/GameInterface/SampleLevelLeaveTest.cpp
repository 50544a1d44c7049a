// The sample level "tutorial" left for the front end straight from its continue prompt, before
// play starts: the booted application on the sample data set loads the level through the level
// road, the stack is reset to the front end at the prompt, and what the load built must go as
// it goes when the level is left from play.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TSystemManager.h"
#include "game/App/AApplication.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlatformManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Memory/AMemory.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/Shaders/AJellyShader.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

// One frame a little longer than a physics step, as the game runs.
constexpr TFLOAT FRAME = 1.0f / 60.0f + 1e-6f;
constexpr int MAX_FRAMES = 600;

// "file:line expression" of every report, one a line.
std::string Describe(const AssertCapture& a_rCapture)
{
	std::string strText;
	for (const AssertReport& rReport : a_rCapture.Reports())
		strText += rReport.m_strFile + ":" + std::to_string(rReport.m_uiLine) + " " + rReport.m_strExpression + "\n";
	return strText;
}

class SampleLevelLeaveTest : public GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		ASSERT_FALSE(m_oFolder.Path().empty());
		char szPath[PATH_MAX];
		const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
		ASSERT_GT(iLength, 0);
		szPath[iLength] = '\0';
		const std::string strWriter = (std::filesystem::path(szPath).parent_path() / "makesampledata").string();
		ASSERT_TRUE(std::filesystem::exists(strWriter)) << "build the makesampledata target";
		ASSERT_EQ(std::system((strWriter + " . > /dev/null").c_str()), 0);
		Varen::TInputDXInterface::ForgetKnownInstances();
		ASSERT_TRUE(Varen::TSystemManager::Create());
		ASSERT_TRUE(Varen::TFileManager::Create());
		m_fnString8 = Varen::TString8::GetDefaultAllocatorCB();
		m_fnString16 = Varen::TString16::GetDefaultAllocatorCB();
		m_pApplication = new AApplication;
		char* apArgs[] = {const_cast<char*>("gobbix")};
		ASSERT_TRUE(m_pApplication->Create("Gobbix", 1, apArgs));
	}

	void TearDown() override
	{
		ShutDown();
		GameInputTest::TearDown();
	}

	void ShutDown()
	{
		if (m_pApplication == nullptr) return;
		if (m_pApplication->GetStateController() != TNULL) m_pApplication->OnDestroy();
		delete m_pApplication;
		m_pApplication = nullptr;
		Varen::TString8::SetDefaultAllocatorCB(m_fnString8);
		Varen::TString16::SetDefaultAllocatorCB(m_fnString16);
		Varen::T2Locale::SetStringHooks(TNULL, TNULL);
		AMemory::DestroyPools();
		AMemory::SetVRBHeap(TNULL);
		Varen::TVRB::SetDefaultMemoryFunctions(TNULL, TNULL, TNULL);
		Varen::TFileManager::Destroy();
		Varen::TSystemManager::Destroy();
	}

	AGameState* Current() const { return m_pApplication->GetStateController()->GetCurrentGameState(); }

	bool Frame()
	{
		Varen::TSystemManager::GetSingleton()->Update();
		return m_pApplication->OnUpdate(FRAME);
	}

	template <class F>
	bool FramesUntil(F a_fnDone)
	{
		for (int i = 0; i < MAX_FRAMES; i++) {
			if (a_fnDone()) return true;
			if (!Frame()) return false;
		}
		return a_fnDone();
	}

	// The tutorial loaded through the level road up to its continue prompt.
	ALoadLevelState* LoadToPrompt()
	{
		AGameStateServices::Get().LoadLevelByName("tutorial", u"Tutorial");
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		if (pLoad == nullptr) return nullptr;
		const bool bReached = FramesUntil([&] { return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK; });
		return bReached ? pLoad : nullptr;
	}

	// Back to the front end, as the menus' quit takes the game, with nothing left streaming.
	bool Leave()
	{
		m_pApplication->GetStateController()->ResetToBase();
		return FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); });
	}

	TempWorkingFolder m_oFolder;
	AApplication* m_pApplication = nullptr;
	Varen::TString8::DefaultAllocatorCB m_fnString8 = TNULL;
	Varen::TString16::DefaultAllocatorCB m_fnString16 = TNULL;
};

// The level is left at the prompt, then played and left, then left at the prompt again just
// before the program ends: each load starts from nothing and nothing is reported.
TEST_F(SampleLevelLeaveTest, LeavingAtTheContinuePromptUndoesTheLevelAsLeavingPlayDoes)
{
	AssertCapture oCapture;
	ASSERT_TRUE(FramesUntil([] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
	// The entity data, as the front end's movie state loads it; the application deletes it.
	if (AEntityData::GetSingleton() == nullptr) {
		ASSERT_TRUE((new AEntityData)->Load());
	}
	for (const bool bPlay : {false, true, false}) {
		SCOPED_TRACE(bPlay ? "left from play" : "left at the prompt");
		ALoadLevelState* pLoad = LoadToPrompt();
		ASSERT_NE(pLoad, nullptr);
		ASSERT_NE(AJellyShader::GetSingleton(), nullptr);
		EXPECT_GT(AJellyShader::GetSingleton()->GetNumFreeMaterials(), 0) << "the level's render set-up made the pool";
		if (bPlay) {
			pLoad->Continue();
			ASSERT_TRUE(FramesUntil([&] {
				const AInGameState* pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
				return pGame != nullptr && !pGame->IsWaitingToStart();
			}));
		}
		ASSERT_TRUE(Leave());
		EXPECT_EQ(oCapture.Count(), 0u) << Describe(oCapture);
		EXPECT_EQ(m_pApplication->GetStateController()->GetNumStates(), 1);
		EXPECT_EQ(AJellyShader::GetSingleton()->GetNumFreeMaterials(), 0) << "the pool went with the level";
		EXPECT_EQ(AEntityFactory::GetSingleton(), nullptr);
		EXPECT_EQ(APlatformManager::GetSingleton(), nullptr);
		EXPECT_EQ(AStencilShadow::GetSingleton(), nullptr);
		EXPECT_EQ(ACurrentLevelInformation::GetSingleton(), nullptr);
		EXPECT_FALSE(Varen::TPhysicsManager::GetSingleton()->IsInitialised());
	}
	ShutDown();
	EXPECT_EQ(oCapture.Count(), 0u) << Describe(oCapture);
}

} // namespace
} // namespace VarenTest
