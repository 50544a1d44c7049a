/*
 * Tests AApplication at two levels. The settings tests only call LoadSettings on a bare object,
 * with arguments and a temporary setup file. The frame tests call Create over scripted input and
 * minimal container files, drive OnUpdate by hand, and look at singletons, counters and the trace
 * that pushed states write. The order matters there: the system and file managers come before the
 * application, the destroy step comes before its deletion, and process-wide settings are put back
 * afterwards so that the next test starts from the same state.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUITextureSectionManager.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIText.h"
#include "game/App/AAchievements.h"
#include "game/App/AApplication.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleState.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/APickupManager.h"
#include "engine/Sound/TSound.h"
#include "game/GameInterface/AAppInitState.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "platform/sound/SoundKitEvent.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Input/AVibrationManager.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Memory/AMemory.h"
#include "game/Render/ARenderer.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Subtitles/ASubtitleManager.h"
#include "platform/win32/Win32Debug.h"
#include "platform/win32/Win32Window.h"
#include "tools/formats/SubtitleWriter.h"
#include "tests/game/GameInterface/GameStateTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {
namespace {

struct SettingsCase
{
	const char* m_szName;
	std::vector<const char*> m_vecArgs;
	const char* m_szSetupFile; // null: no file
	// A size of -1 means that neither the command line nor the file gave one.
	TINT m_iWidth;
	TINT m_iHeight;
	TBOOL m_bWindowed;
	TBOOL m_bExclusive;
};

class AApplicationSettingsTest : public testing::TestWithParam<SettingsCase>
{
protected:
	// The setup file name is static in AApplication, so it would carry over into later tests.
	void TearDown() override
	{
		AApplication::SetSetupFileName("setup.ini");
		if (!m_strPath.empty()) std::remove(m_strPath.c_str());
	}

	// With null text the file is removed but the name is still set, so that a setup.ini in the
	// working directory cannot influence the case. A failed ASSERT leaves only this helper; the
	// test itself goes on.
	void UseSetupFile(const char* a_szText)
	{
		m_strPath = UniqueTempFileName("app_setup.ini");
		if (a_szText != nullptr) {
			FILE* pFile = std::fopen(m_strPath.c_str(), "w");
			ASSERT_NE(pFile, nullptr);
			std::fputs(a_szText, pFile);
			std::fclose(pFile);
		}
		else {
			std::remove(m_strPath.c_str());
		}
		AApplication::SetSetupFileName(m_strPath.c_str());
	}

	std::string m_strPath;
};

TEST_P(AApplicationSettingsTest, CommandLineAndSetupFile)
{
	const SettingsCase& rCase = GetParam();
	UseSetupFile(rCase.m_szSetupFile);
	// Argument 0 is the program name, as in main. The casts only satisfy the char** signature; the
	// literals must not be written to.
	std::vector<char*> vecArgs{const_cast<char*>("gobbix")};
	for (const char* szArg : rCase.m_vecArgs) vecArgs.push_back(const_cast<char*>(szArg));

	AApplication oApplication;
	oApplication.LoadSettings(TINT(vecArgs.size()), vecArgs.data());
	EXPECT_EQ(oApplication.GetWidth(), rCase.m_iWidth);
	EXPECT_EQ(oApplication.GetHeight(), rCase.m_iHeight);
	EXPECT_EQ(oApplication.IsWindowed(), rCase.m_bWindowed);
	EXPECT_EQ(oApplication.IsExclusiveFullScreen(), rCase.m_bExclusive);
}

// Without a switch or a file entry, windowed mode follows the presence of a debugger, so the table
// expects this value instead of a constant and passes either way.
const TBOOL DEBUGGED = Win32::IsDebuggerPresent();

// The file overrides the command line one setting at a time: "-w 1600 -h 900" with width=1920
// gives 1920 x 900. Two switches beat it: exclusive full screen and -devframe, and the latter only
// with a complete size. The argument after -width is used as its value and also read as a switch,
// so "-width -windowed" gives width 0 and a window. In the file, windowed takes 0, 1 or 2, where 2
// is exclusive; 7 changes nothing, "yes" reads as 0, and an empty height leaves -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AApplicationSettingsTest,
    testing::Values(
        SettingsCase{"Defaults", {}, nullptr, -1, -1, DEBUGGED, TFALSE},
        SettingsCase{"ShortSizes", {"-w", "1600", "-H", "900"}, nullptr, 1600, 900, DEBUGGED, TFALSE},
        SettingsCase{"FileSizeWins", {"-w", "1600", "-h", "900"}, "[video]\nwidth=1920\n", 1920, 900, DEBUGGED, TFALSE},
        SettingsCase{"WidthLastIsIgnored", {"-height", "800", "-width"}, nullptr, -1, 800, DEBUGGED, TFALSE},
        SettingsCase{"ValueIsExaminedAsSwitch", {"-width", "-windowed"}, nullptr, 0, -1, TTRUE, TFALSE},
        SettingsCase{"FileWindowedZeroWins", {"-windowed"}, "[video]\nwindowed=0\n", -1, -1, TFALSE, TFALSE},
        SettingsCase{"ExclusiveSwitchWins", {"-ExclusiveFullScreen"}, "[Video]\nwindowed=1\n", -1, -1, TFALSE, TTRUE},
        SettingsCase{"ExclusiveThenWindowed", {"-exclusivefullscreen", "-sw"}, nullptr, -1, -1, TTRUE, TFALSE},
        SettingsCase{"FileExclusive", {"-sw"}, "[video]\nwindowed=2\n", -1, -1, TFALSE, TTRUE},
        SettingsCase{"FileOtherValueKeeps", {"-sw"}, "[video]\nwindowed=7\nheight=\n", -1, -1, TTRUE, TFALSE},
        SettingsCase{"FileNonNumericIsZero", {"-sw"}, "[video]\nwindowed=yes\n", -1, -1, TFALSE, TFALSE},
        SettingsCase{"OtherSectionIgnored", {}, "[binding]\nwidth=640\n", -1, -1, DEBUGGED, TFALSE},
        SettingsCase{"DeveloperFrameBeatsTheFile", {"-devframe", "320x180"}, "[video]\nwidth=1920\nheight=1080\nwindowed=2\n", 320,
                     180, TTRUE, TFALSE},
        SettingsCase{"DeveloperFrameWithoutASizeChangesNothing", {"-devframe", "320"}, nullptr, -1, -1, DEBUGGED, TFALSE}),
    [](const testing::TestParamInfo<SettingsCase>& a_rInfo) { return std::string(a_rInfo.param.m_szName); });

TEST_F(AApplicationSettingsTest, LocaleAndRendererSettings)
{
	UseSetupFile("[video]\nantialias=0\nquality=2\n");
	char* apArgs[] = {const_cast<char*>("gobbix"), const_cast<char*>("-LOCALE"), const_cast<char*>("fr")};
	AApplication oApplication;
	// Checked before loading, so that the 0 read afterwards is known to come from the file.
	EXPECT_EQ(oApplication.GetAntialias(), AApplication::DEFAULT_ANTIALIAS);
	oApplication.LoadSettings(3, apArgs);
	ASSERT_NE(oApplication.GetLocaleText(), nullptr);
	EXPECT_STREQ(oApplication.GetLocaleText(), "fr");
	EXPECT_EQ(oApplication.GetAntialias(), 0);
	EXPECT_EQ(oApplication.GetQuality(), 2);

	AApplication oLast;
	// A count of 2 cuts the array off after "-LOCALE". A switch without its value is ignored,
	// while the file's quality still applies.
	oLast.LoadSettings(2, apArgs);
	EXPECT_EQ(oLast.GetLocaleText(), nullptr);
	EXPECT_EQ(oLast.GetQuality(), 2);
}

TEST(AApplicationTest, SaveSlotOutsideTheRangeIsRefused)
{
	AApplication oApplication;
	oApplication.SetCurrentSaveSlot(3);
	AssertCapture oCapture;
	// Slot 3 is the highest accepted. Both calls below leave it in place, yet the two refusals
	// together record a single assert.
	oApplication.SetCurrentSaveSlot(4);
	oApplication.SetCurrentSaveSlot(-1);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oApplication.GetCurrentSaveSlot(), 3);
}

// The application created over the scripted input back end, with a system manager for the
// focus-loss pause, and torn down again.
class AApplicationFrameTest : public GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		ASSERT_TRUE(Varen::TSystemManager::Create());
		// The init state opens the level table through it.
		ASSERT_TRUE(Varen::TFileManager::Create());
		// The create step points both string classes at the frequent-allocations pool and turns on
		// the extended clip. These are process-wide, so the earlier values are kept for TearDown.
		m_fnString8 = Varen::TString8::GetDefaultAllocatorCB();
		m_fnString16 = Varen::TString16::GetDefaultAllocatorCB();
		m_bExtendClip = Varen::TXUIText::s_bExtendClip;
		// A name without a file leaves the arguments below as the only source of settings.
		AApplication::SetSetupFileName("no-such-setup.ini");
		// The renderer's boot container, without which the create step fails.
		GameTest::ContainerImage oBootAssets;
		// A container holding nothing but a "Name" symbol is enough for the boot assets, the UI
		// packages and the font, so the one image is registered under all of their names.
		oBootAssets.Symbol("Name", oBootAssets.AppendText("BootAssets"));
		m_oFiles.Add(ARenderer::BOOT_ASSETS_FILE, oBootAssets);
		// The UI packages the create step loads at once, from the default language's folder.
		for (const char* szPackage : {"common.vrb", "frontend.vrb"})
			m_oFiles.Add(std::string("data/xui/") + ALocaleManager::GetLanguageCode(LOCALE_LANG_US) + "/" + szPackage,
			             oBootAssets);
		// The game's font container, loaded at once as well.
		m_oFiles.Add("data/font/plom.font.vrb", oBootAssets);
		// The start-up state's subtitles.
		m_oFiles.Add("Data/Locale/Subtitles/subs_ENG.vrb", VarenFormats::SubtitleImage({}));
		// Assigned before Create is called, so that TearDown still finds and deletes the
		// application when Create fails.
		m_pApplication = new AApplication;
		// A window of the default size: the headless desktop has no size for a full screen, and
		// the frames draw the camera manager's current camera.
		char* apArgs[] = {const_cast<char*>("gobbix"), const_cast<char*>("-windowed")};
		ASSERT_TRUE(m_pApplication->Create("Gobbix", 2, apArgs));
	}

	void TearDown() override
	{
		// GoogleTest runs TearDown even after a fatal failure in SetUp, when there may be no
		// application yet.
		if (m_pApplication == TNULL) return;
		// A test may have run the destroy step itself. That leaves the state controller null,
		// which keeps the step from running twice.
		if (m_pApplication->GetStateController() != TNULL) m_pApplication->OnDestroy();
		delete m_pApplication;
		// The string allocators go back to their old callbacks before DestroyPools, so that no
		// later string is allocated from a pool that no longer exists.
		Varen::TString8::SetDefaultAllocatorCB(m_fnString8);
		Varen::TString16::SetDefaultAllocatorCB(m_fnString16);
		Varen::TXUIText::s_bExtendClip = m_bExtendClip;
		Varen::T2GUITextureSectionManager::Close();
		Varen::T2Locale::SetStringHooks(TNULL, TNULL);
		AMemory::DestroyPools();
		// The container loader's heap and memory functions may refer to the pools just destroyed,
		// so they are cleared along with them.
		AMemory::SetVRBHeap(TNULL);
		Varen::TVRB::SetDefaultMemoryFunctions(TNULL, TNULL, TNULL);
		AApplication::SetSetupFileName("setup.ini");
		// The console variable outlives the application. A value left by one test would scale the
		// frame times of the next.
		g_oSlowTime.SetFloat(1.0f);
		// The managers go in the reverse order of their creation, after the application that uses
		// them.
		Varen::TFileManager::Destroy();
		Varen::TSystemManager::Destroy();
		GameInputTest::TearDown();
	}

	// The controller owns the state and deletes it when it is popped or when the application is
	// destroyed, so the returned pointer must not be used after that. Tests that compare the whole
	// trace clear it after the push.
	TraceState* PushState()
	{
		TraceState* pState = new TraceState(&m_vecTrace, "s");
		m_pApplication->GetStateController()->PushState(pState);
		return pState;
	}

	// Sets the system manager's pause directly, which is what the application sees when its window
	// loses focus.
	static void SetFocusLost(TBOOL a_bLost) { Varen::TSystemManager::GetSingleton()->SetPaused(a_bLost); }

	GameTest::ContainerFiles m_oFiles;
	AApplication* m_pApplication = TNULL;
	// Pushed states write here through a pointer, even while TearDown destroys them. Being a
	// fixture member, it is still alive then.
	std::vector<std::string> m_vecTrace;
	Varen::TString8::DefaultAllocatorCB m_fnString8 = TNULL;
	Varen::TString16::DefaultAllocatorCB m_fnString16 = TNULL;
	TBOOL m_bExtendClip = TFALSE;
};

TEST_F(AApplicationFrameTest, CreateStepBuildsTheServicesInPlace)
{
	EXPECT_TRUE(m_pApplication->IsCreated());
	EXPECT_TRUE(AMemory::IsPoolCreated(AMemory::POOL_FrequentAllocations));
	EXPECT_TRUE(AMemory::IsPoolCreated(AMemory::POOL_XUI));
	EXPECT_EQ(Varen::TString8::GetDefaultAllocator(), AMemory::GetFrequentAllocationsAllocator());
	EXPECT_EQ(Varen::TString16::GetDefaultAllocator(), AMemory::GetFrequentAllocationsAllocator());
	// The heap of container loads is no longer the UI pool after the UI steps.
	EXPECT_NE(AMemory::GetVRBHeap(), AMemory::GetPool(AMemory::POOL_XUI));
	// The common and front-end UI packages are loaded; the destroy step unloads them.
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Common));
	// The front-end package occupies the mode slot.
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	EXPECT_NE(AInputManager2::GetSingleton(), nullptr);
	EXPECT_NE(ALocaleManager::GetSingleton(), nullptr);
	// The sound system runs on SDL's dummy device, its block from the global heap.
	ASSERT_NE(Varen::TSound::GetSingleton(), nullptr);
	EXPECT_TRUE(Varen::TSound::GetSingleton()->IsInitialised());
	EXPECT_TRUE(m_pApplication->GetTickEntitiesWhilePaused());
	EXPECT_TRUE(m_pApplication->AreStatesRunning());
	ASSERT_NE(m_pApplication->GetStateController(), nullptr);
	// The camera manager, made after the state controller, with its free camera current.
	ASSERT_NE(ACameraManager::GetSingleton(), nullptr);
	EXPECT_EQ(ACameraManager::GetSingleton()->GetCurrentCameraType(), ACamera::CT_FREE);
	// The init state waits above the base state.
	EXPECT_EQ(m_pApplication->GetStateController()->GetNumStates(), 2);
	EXPECT_TRUE(m_pApplication->GetStateController()->GetCurrentGameState()->IsExactly(&TGetClass(AAppInitState)));
	EXPECT_STREQ(m_pApplication->GetLevelTableName(), "Levels");
	// Texts clip half a font cell lower.
	EXPECT_TRUE(Varen::TXUIText::s_bExtendClip);
	// Texture sections opened while the application runs are closed by its destroy step.
	GameTest::ContainerImage oSections;
	// A null pointer followed by a zero word is all the table holds, which is enough for Open to
	// succeed.
	const uint32_t uiTable = oSections.AppendPointer(GameTest::ContainerImage::NULL_TARGET);
	oSections.AppendWord(0);
	oSections.Symbol(Varen::T2GUITextureSectionManager::SYMBOL_NAME, uiTable);
	m_oFiles.Add("sections.vrb", oSections);
	ASSERT_TRUE(Varen::T2GUITextureSectionManager::Open("sections.vrb"));
	// The states reach the application's pause flag through their services.
	AGameStateServices::Get().SetApplicationPaused(TTRUE);
	EXPECT_TRUE(m_pApplication->IsPaused());
	// The flag is cleared again so that the check after the destroy step starts from an
	// application that is not paused.
	m_pApplication->SetPaused(TFALSE);

	PushState();
	// Drops what the push recorded, so that the comparison below covers the destroy step alone.
	m_vecTrace.clear();
	EXPECT_TRUE(m_pApplication->OnDestroy());
	EXPECT_EQ(m_vecTrace, (std::vector<std::string>{"s deactivate", "s remove", "s deleted"}));
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Common));
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	EXPECT_FALSE(m_pApplication->AreStatesRunning());
	EXPECT_EQ(m_pApplication->GetStateController(), nullptr);
	EXPECT_EQ(AInputManager2::GetSingleton(), nullptr);
	EXPECT_EQ(ALocaleManager::GetSingleton(), nullptr);
	EXPECT_EQ(Varen::TSound::GetSingleton(), nullptr);
	EXPECT_FALSE(Varen::T2GUITextureSectionManager::IsOpen());
	// After the destroy step the services no longer lead to the application, so this request must
	// leave its flag unset.
	AGameStateServices::Get().SetApplicationPaused(TTRUE);
	EXPECT_FALSE(m_pApplication->IsPaused());
}

TEST_F(AApplicationFrameTest, DestroyStepDeletesWhatTheInitStateCreated)
{
	// Streaming is idle, so the first frame runs the init state to its end.
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	AGameStateController* pController = m_pApplication->GetStateController();
	EXPECT_EQ(pController->FindStateOfClass(&TGetClass(AAppInitState)), nullptr);
	// The base state plus at least one state that the init state started in its own place.
	EXPECT_GE(pController->GetNumStates(), 2);
	// These asserts show that the objects exist, so a null after the destroy step means they were
	// deleted rather than not made.
	ASSERT_NE(ALevelInformation::GetSingleton(), nullptr);
	ASSERT_NE(ACheatManager::GetSingleton(), nullptr);
	ASSERT_NE(AAchievements::GetSingleton(), nullptr);
	ASSERT_NE(ADecalManager::GetSingleton(), nullptr);
	ASSERT_NE(APickupManager::GetSingleton(), nullptr);
	ASSERT_NE(AConsoleState::FindCommand("phys_show_collision"), nullptr);
	ASSERT_NE(Varen::TPhysicsManager::GetSingleton(), nullptr);
	EXPECT_FALSE(Varen::TPhysicsManager::GetSingleton()->IsInitialised()) << "a world is made per level";
	ASSERT_NE(ACollisionManager2::GetSingleton(), nullptr);
	ASSERT_NE(AChallengeManager::GetSingleton(), nullptr);
	ASSERT_NE(ASubtitleManager::GetSingleton(), nullptr);
	EXPECT_TRUE(ASubtitleManager::GetSingleton()->IsLoaded());
	ASSERT_NE(ASoundLoadHelper::GetSingleton(), nullptr);

	EXPECT_TRUE(m_pApplication->OnDestroy());
	EXPECT_EQ(ASubtitleManager::GetSingleton(), nullptr);
	EXPECT_EQ(AChallengeManager::GetSingleton(), nullptr);
	EXPECT_EQ(ASoundLoadHelper::GetSingleton(), nullptr);
	EXPECT_EQ(ACollisionManager2::GetSingleton(), nullptr);
	EXPECT_EQ(Varen::TPhysicsManager::GetSingleton(), nullptr);
	EXPECT_EQ(ACameraManager::GetSingleton(), nullptr);
	EXPECT_EQ(AConsoleState::FindCommand("camera_free_cam"), nullptr);
	EXPECT_EQ(ARenderer::GetSingleton(), nullptr);
	EXPECT_EQ(ALevelInformation::GetSingleton(), nullptr);
	EXPECT_EQ(ARandom::GetSingleton(), nullptr);
	EXPECT_EQ(AVibrationManager::GetSingleton(), nullptr);
	EXPECT_EQ(ACheatManager::GetSingleton(), nullptr);
	EXPECT_EQ(AAchievements::GetSingleton(), nullptr);
	EXPECT_EQ(ADecalManager::GetSingleton(), nullptr);
	EXPECT_EQ(APickupManager::GetSingleton(), nullptr);
	// Console commands are removed together with the objects they act on, unlike the variable
	// checked below.
	EXPECT_EQ(AConsoleState::FindCommand("phys_show_collision"), nullptr);
	// The variables stay registered after the destroy step.
	EXPECT_NE(AConsoleState::FindVariable("slow_time"), nullptr);
}

TEST_F(AApplicationFrameTest, EveryFrameEndsWithThePhysicsBookkeepingAndAPresentedFrame)
{
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_NE(pRender, nullptr);
	ASSERT_TRUE(pRender->IsDisplayCreated());
	// The first frame runs the init state, which makes the physics manager, so the singleton can
	// be fetched only after it.
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	ASSERT_NE(pPhysics, nullptr);
	// A body added singly this frame shows in the last frame's counters after the frame.
	Varen::TPhysicsManager::InitData oData;
	// The init state leaves the manager without a world. One must exist before a body can be
	// created.
	pPhysics->Create(&oData);
	Varen::TMatrix44 oAt = Varen::TMatrix44::IDENTITY;
	Varen::TPhysicsObjectContainer* pBody = pPhysics->CreatePOC(&oAt, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
	Varen::TPhysicsManager::SetSphereShape(pBody, 1.0f);
	pPhysics->AddBody(pBody);

	// Earlier frames have already presented, so the loop compares against this count rather than
	// zero.
	const TUINT32 uiPresents = pRender->GetPresentCount();
	for (int i = 0; i < 3; i++) {
		EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
		EXPECT_EQ(pRender->GetPresentCount(), uiPresents + TUINT32(i) + 1);
		// TTRUE selects the last frame's counters. The body was added before the loop, so the
		// frame with i = 0 closes with 1, and the following frames, where nothing is added, with
		// 0.
		EXPECT_EQ(pPhysics->GetStatistic(Varen::TPhysicsManager::STAT_BODIES_ADDED_SINGLY, TTRUE), i == 0 ? 1 : 0);
	}
	// This test made the world itself, so it also takes it down before the application deletes the
	// manager.
	pPhysics->Destroy();
}

// An effect instance without systems ends at the particle system's first update after it starts.
TEST_F(AApplicationFrameTest, ParticlesRunEveryFrameExceptInAPausedGameAndGoWithTheApplication)
{
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	ASSERT_NE(pParticles, nullptr) << "made by the init state";
	// Value-initialised, so it has no systems. Instances are created from its address, which is
	// why it is declared ahead of the calls that start them.
	Varen::TParticleEffect oEffect{};
	int iEnded = 0;
	// Starts an instance whose callback raises iEnded, so the counter tells whether the particle
	// system was updated since. The ASSERT inside returns from the lambda only.
	auto Play = [&] {
		Varen::TParticleEffectHandle hInstance = pParticles->GetEffectManager()->CreateInstance(&oEffect);
		ASSERT_NE(hInstance, nullptr);
		hInstance->SetCallback([](Varen::TParticleEffectInstance*, void* a_pEnded) { ++*static_cast<int*>(a_pEnded); }, &iEnded);
	};

	Play();
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	EXPECT_EQ(iEnded, 1);
	{
		// No sound project is loaded: the game's pause and resume of its effect category find none.
		VarenTest::AssertCapture oNoProject;
		// The controller takes ownership of the state; pGame is not valid after the destroy step
		// below.
		AInGameState* pGame = new AInGameState;
		m_pApplication->GetStateController()->PushState(pGame);
		pGame->SetPaused(TTRUE);
		// Started while the game is paused. The same instance is still waiting after the next
		// frame and ends in the first one after the resume, taking iEnded from 1 to 2.
		Play();
		EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
		EXPECT_EQ(iEnded, 1) << "the game in play is paused";
		pGame->SetPaused(TFALSE);
		EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
		EXPECT_EQ(iEnded, 2);

		// Runs while oNoProject is still in scope, so that asserts raised by the destroy step are
		// captured as well.
		EXPECT_TRUE(m_pApplication->OnDestroy());
		EXPECT_TRUE(oNoProject.Saw("TNULL != pCategory"));
	}
	EXPECT_EQ(Varen::TParticleSystem::GetSingleton(), nullptr);
}

TEST_F(AApplicationFrameTest, EachActiveViewportShowingACameraIsASoundListener)
{
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	FMOD::EventSystem* pEvents = Varen::TSound::GetSingleton()->GetEventSystem();
	int iListeners = 0;
	ASSERT_EQ(pEvents->get3DNumListeners(&iListeners), FMOD_OK);
	EXPECT_EQ(iListeners, 1) << "no viewport shows a camera: one listener still";

	AXYZViewportManager* pViewports = ARenderer::GetSingleton()->GetViewportManager();
	ACamera* pCamera = ACameraManager::GetSingleton()->GetCurrentCamera();
	ASSERT_NE(pCamera, nullptr);
	// Both halves show the same camera and still count as two listeners: the number follows the
	// viewports, not the cameras.
	pViewports->ActivateViewport(AXYZViewportManager::VIEWPORT_LeftHalf, pCamera);
	pViewports->ActivateViewport(AXYZViewportManager::VIEWPORT_RightHalf, pCamera);
	// SetCamera gives the viewport a camera without activating it, so the expected count stays at
	// 2.
	pViewports->SetCamera(AXYZViewportManager::VIEWPORT_TopHalf, pCamera);
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	ASSERT_EQ(pEvents->get3DNumListeners(&iListeners), FMOD_OK);
	EXPECT_EQ(iListeners, 2) << "the two halves; a camera in an inactive viewport hears nothing";
	// Leaves only the full-screen viewport active, without a camera, before the application is
	// torn down.
	pViewports->DeactivateAllViewports();
	pViewports->ActivateViewport(AXYZViewportManager::VIEWPORT_FullScreen, nullptr);
}

TEST_F(AApplicationFrameTest, FrameTimeIsClampedThenScaledBySlowTime)
{
	// The clamp comes first, so a frame of 1 s at slow time 0.2 yields a fifth of the maximum
	// frame time. A frame of 0.15 s passes the clamp whole and becomes 0.075 s at half speed. A
	// slow time of 0 still runs the frame, with a delta of 0.
	struct Case
	{
		TFLOAT m_fFrame;
		TFLOAT m_fSlowTime;
		TFLOAT m_fExpected;
	};
	// States clamp again to 0.1 s, so the scaled times stay below that.
	const Case aCases[] = {
	    {1.0f, 0.2f, AApplication::DEFAULT_MAX_FRAME_TIME * 0.2f},
	    {0.15f, 0.5f, 0.075f},
	    {0.1f, 0.0f, 0.0f},
	};
	TraceState* pState = PushState();
	// The camera manager's shakes advance by the time it is given: one waits long before it starts.
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	ASSERT_NE(pCameras, nullptr);
	pCameras->Activate();
	ACameraShakeFunction::ShakeData oShake = {};
	// With 1000 s to wait, the shake neither starts nor ends during the test, so its time simply
	// adds up what the manager is given.
	oShake.m_fDelay_Time = 1000.0f;
	oShake.m_iPlayerEffected = -1;
	ASSERT_GE(pCameras->GetCameraShakeFunction().StartShakeData(oShake), 0);
	for (const Case& rCase : aCases) {
		g_oSlowTime.SetFloat(rCase.m_fSlowTime);
		// The shake's time accumulates over the cases, so each one compares the difference across
		// its own frame. Index 0 is the shake started above.
		const TFLOAT fShakeTime = pCameras->GetCameraShakeFunction().GetShake(0).m_fTime;
		EXPECT_TRUE(m_pApplication->OnUpdate(rCase.m_fFrame));
		EXPECT_FLOAT_EQ(pState->m_fLastDelta, rCase.m_fExpected) << rCase.m_fFrame << " x " << rCase.m_fSlowTime;
		EXPECT_FLOAT_EQ(pCameras->GetCameraShakeFunction().GetShake(0).m_fTime - fShakeTime, rCase.m_fExpected)
		    << "the camera manager's time";
	}
}

TEST_F(AApplicationFrameTest, FocusLossStopsTheStatesAndHoldsInputBack)
{
	TraceState* pState = PushState();
	// The main window's activation when it was made arrives with the first frame.
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	SetFocusLost(TTRUE);
	// Drops what the push and the first frame recorded; anything traced from here on would mean
	// that a state ran without focus.
	m_vecTrace.clear();
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	EXPECT_TRUE(m_vecTrace.empty());
	EXPECT_TRUE(m_pApplication->IsSoundPausedByFocusLoss());
	// The pause is checked on FMOD's master channel group, to which all other groups belong, and
	// not only on the application's own flag.
	FMOD::ChannelGroup* pMaster = nullptr;
	ASSERT_EQ(Varen::TSound::GetSingleton()->GetSystem()->getMasterChannelGroup(&pMaster), FMOD_OK);
	bool bMasterPaused = false;
	EXPECT_EQ(pMaster->getPaused(&bMasterPaused), FMOD_OK);
	EXPECT_TRUE(bMasterPaused) << "everything the kit plays";
	EXPECT_TRUE(m_pApplication->IsInputHeldBack());
	// The UI's pointer listener is switched off for as long as input is held back, and on again
	// when that ends.
	Varen::TXUIPointerInputListener* pPointer = Varen::TXUI::GetSingleton()->GetPointerInputListener();
	EXPECT_FALSE(pPointer->IsEnabled());

	// Back in focus: the states run again and the hold-back counts scaled time.
	SetFocusLost(TFALSE);
	// At slow time 0.5 the first two frames count at most 0.125 s each and the third 0.2 x 0.5 =
	// 0.1 s. The hold-back outlasts the first two and ends with the third.
	g_oSlowTime.SetFloat(0.5f);
	EXPECT_TRUE(m_pApplication->OnUpdate(0.25f));
	EXPECT_EQ(m_vecTrace, (std::vector<std::string>{"s update"}));
	EXPECT_FALSE(m_pApplication->IsSoundPausedByFocusLoss());
	EXPECT_EQ(pMaster->getPaused(&bMasterPaused), FMOD_OK);
	EXPECT_FALSE(bMasterPaused);
	EXPECT_TRUE(m_pApplication->IsInputHeldBack());
	EXPECT_TRUE(m_pApplication->OnUpdate(0.25f));
	EXPECT_TRUE(m_pApplication->IsInputHeldBack());
	EXPECT_TRUE(m_pApplication->OnUpdate(0.2f));
	EXPECT_FALSE(m_pApplication->IsInputHeldBack());
	EXPECT_TRUE(pPointer->IsEnabled());
	EXPECT_FLOAT_EQ(pState->m_fLastDelta, 0.1f);
}

TEST_F(AApplicationFrameTest, PausedApplicationRunsOnlyStatesThatMayRunPaused)
{
	// Made before the pause, so that it can record the call that SetPaused makes without waiting
	// for a frame.
	SoundTest::MusicRecorder oMusic;
	TraceState* pState = PushState();
	m_pApplication->SetPaused(TTRUE);
	EXPECT_EQ(oMusic.Take(), (std::vector<std::string>{"pause 1 0"})) << "the music pauses at once";
	m_pApplication->OnUpdate(0.016f);
	// The trace may still hold entries from the push, so only the latest one is checked for an
	// update.
	EXPECT_TRUE(m_vecTrace.empty() || m_vecTrace.back() != "s update");

	pState->m_bRunsWhilePaused = TTRUE;
	m_vecTrace.clear();
	m_pApplication->OnUpdate(0.016f);
	EXPECT_EQ(m_vecTrace, (std::vector<std::string>{"s update"}));
}

TEST_F(AApplicationFrameTest, PopToTheBaseStateEndsTheMainLoop)
{
	// A reset init state starts nothing, so the pop below leaves only the base state.
	m_pApplication->GetStateController()->ResetToBase();
	TraceState* pState = PushState();
	// A result other than zero makes the controller pop the state during the next update; pState
	// must not be used after that.
	pState->m_iUpdateResult = 1;
	// The frame that pops the state still reports success. The application is only marked as
	// destroyed, and the next call returns TFALSE.
	EXPECT_TRUE(m_pApplication->OnUpdate(0.016f));
	EXPECT_TRUE(m_pApplication->IsDestroyed());
	EXPECT_FALSE(m_pApplication->OnUpdate(0.016f));
}

TEST_F(AApplicationFrameTest, QuitRequestEndsTheMainLoop)
{
	// SDL's event queue must be running before SDL_PushEvent can add the quit request to it.
	ASSERT_TRUE(Win32::StartMessageQueue());
	PushState();
	m_vecTrace.clear();
	SDL_Event oQuit = {};
	oQuit.type = SDL_QUIT;
	ASSERT_EQ(SDL_PushEvent(&oQuit), 1);

	// The frame that pumps the request ends before the states run.
	EXPECT_FALSE(m_pApplication->OnUpdate(0.016f));
	EXPECT_TRUE(m_pApplication->IsDestroyed());
	EXPECT_TRUE(m_vecTrace.empty());
	// Execute runs the main loop, which would not come back if the quit request had been missed,
	// hence the check. On an application already marked as destroyed it goes on to the destroy
	// step, as the null state controller shows.
	if (m_pApplication->IsDestroyed()) {
		EXPECT_TRUE(m_pApplication->Execute());
		EXPECT_EQ(m_pApplication->GetStateController(), nullptr);
	}
	// SDL counts the starts of each subsystem, so this gives back one start of the event queue and
	// leaves other users of it unaffected.
	SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
} // namespace VarenTest
