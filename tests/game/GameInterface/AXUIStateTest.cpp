/*
 * Checks the menu state and the save/load start state through the trace of calls they make on fake
 * services. Most steps call OnUpdate directly, so a result of 1 can be checked without the
 * controller acting on it, and the test then removes the state itself. Scene, popup, level and
 * save/load events share one trace, which makes their order visible. Fades are finished by hand
 * and asset loads are completed by hand, so each waiting phase can be looked at on its own. The
 * last fixture runs with several load results and compares the whole save buffer before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/ASaveLoadStartAppState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/App/AApplication.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Options/AOptions.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/RecordingSaveLoad.h"
#include "tests/game/GameInterface/GameStateTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"

namespace VarenTest {
namespace {

class AXUIStateTest : public testing::Test
{
protected:
	void TearDown() override
	{
		// The package state is static, so a load or carousel left by one test would be seen by the
		// next.
		AXUIPackages::SetLoading(TFALSE);
		AXUIPackages::UnloadFrontEndCarousel();
	}

	AXUIState* PushMenu(const char* a_szResource, TBOOL a_bDeferred = TFALSE, TBOOL a_bCameras = TFALSE)
	{
		AXUIState::SceneAssets oAssets;
		oAssets.m_sResourceName = a_szResource;
		oAssets.m_bDeferred = a_bDeferred;
		oAssets.m_bCameras = a_bCameras;
		AXUIState* pState = new AXUIState(oAssets);
		m_oController->PushState(pState);
		return pState;
	}

	FakeServices m_oServices;
	// Records into the services' trace and must therefore be declared after them.
	RecordingSaveLoad m_oSaveLoad{m_oServices};
	ControllerScope m_oController;
};

TEST_F(AXUIStateTest, ExitActions)
{
	const struct
	{
		TINT m_iAction;
		// What OnUpdate returns: 1 when the menu is finished, 0 when it stays or, for the front
		// end action, when the change goes through "goto mainmenu" instead.
		TINT m_iResult;
		// Events of the one update and of the removal are kept apart, since some actions do their
		// work only when the state goes. Loading a save file, for example, leaves nothing in the
		// update and starts "saveload" at removal.
		Trace m_oUpdate;
		Trace m_oRemoval;
		const Varen::TClass* m_pSuccessor; // null: none
	} aCases[] = {
	    {AXUIState::EXITACTION_None, 0, {"uiinput", "popup"}, {"pop none"}, nullptr},
	    {AXUIState::EXITACTION_LoadSaveFile, 1, {}, {"destroyallscenes", "create black.xur", "saveload"},
	     &TGetClass(ASaveLoadStartAppState)},
	    {AXUIState::EXITACTION_Close, 1, {}, {"pop none"}, nullptr},
	    {AXUIState::EXITACTION_FrontEnd, 0, {"goto mainmenu"}, {"destroyallscenes"}, nullptr},
	    {7, 1, {}, {"pop none"}, nullptr},
	};
	for (const auto& rCase : aCases) {
		AXUIState* pState = PushMenu("menu.xur");
		EXPECT_EQ(m_oServices.Take(), (Trace{"create menu.xur", "push menu.xur", "detached controllerscreen.xur"}));
		EXPECT_TRUE(pState->IsSceneActive());
		pState->SetExitAction(rCase.m_iAction);
		// Called directly, so a result of 1 does not take the state off the stack; Remove() below
		// does that. The unnamed action 7 ends like Close.
		EXPECT_EQ(pState->OnUpdate(0.1f), rCase.m_iResult) << rCase.m_iAction;
		EXPECT_EQ(m_oServices.Take(), rCase.m_oUpdate) << rCase.m_iAction;
		pState->Remove();
		EXPECT_EQ(m_oServices.Take(), rCase.m_oRemoval) << rCase.m_iAction;
		if (rCase.m_pSuccessor != nullptr)
			EXPECT_TRUE(m_oController->GetCurrentGameState()->IsExactly(rCase.m_pSuccessor)) << rCase.m_iAction;
		else
			EXPECT_EQ(m_oController->GetNumStates(), 1) << rCase.m_iAction;
		// Removes a successor the case may have pushed, and the events of that are dropped so the
		// next case starts with an empty trace.
		m_oController->ResetToBase();
		m_oServices.Take();
	}
}

TEST_F(AXUIStateTest, LevelLoadsOneUpdateAfterTheFadeEnded)
{
	AXUIState* pState = PushMenu("levelselect.xur");
	m_oServices.Take();
	pState->SetLevelToLoad("L03", -1, 2);
	pState->SetExitAction(AXUIState::EXITACTION_LoadLevel);
	// Choosing the action starts the fade at once, before any update.
	EXPECT_EQ(RunningFade(m_oController.Get()), "fadeout 0.5");
	EXPECT_EQ(pState->OnUpdate(0.1f), 0);
	EXPECT_EQ(m_oServices.Take(), (Trace{"popup"})) << "the fading menu takes no input";
	FinishFades(m_oController.Get());
	// The first update after the fade still handles input; the level is asked for in the second.
	EXPECT_EQ(pState->OnUpdate(0.1f), 0);
	EXPECT_EQ(m_oServices.Take(), (Trace{"uiinput", "popup"}));
	EXPECT_EQ(pState->OnUpdate(0.1f), 0);
	EXPECT_EQ(m_oServices.Take(), (Trace{"load L03"}));
}

// A level the table does not hold is asked for once: the menu fades back in and takes input
// again, and a later choice loads.
TEST_F(AXUIStateTest, AnUnknownLevelIsAskedForOnceAndTheMenuComesBack)
{
	AXUIState* pState = PushMenu("levelselect.xur");
	m_oServices.Take();
	// Makes the fake services refuse this level name.
	m_oServices.m_strUnknownLevel = "Bridge";
	pState->SetLevelToLoad("Bridge", -1, 1);
	pState->SetExitAction(AXUIState::EXITACTION_LoadLevel);
	FinishFades(m_oController.Get());
	// Uses up the one update between the end of the fade and the request.
	pState->OnUpdate(0.1f);
	m_oServices.Take();
	EXPECT_EQ(pState->OnUpdate(0.1f), 0);
	EXPECT_EQ(m_oServices.Take(), (Trace{"load Bridge"}));
	// Clearing the action is what keeps the request from being repeated on later updates.
	EXPECT_EQ(pState->GetExitAction(), AXUIState::EXITACTION_None);
	EXPECT_EQ(RunningFade(m_oController.Get()), "fadein 0.5");
	FinishFades(m_oController.Get());
	// Three ordinary updates with input and popup, and no second "load Bridge" among them.
	for (int i = 0; i < 3; i++) EXPECT_EQ(pState->OnUpdate(0.1f), 0);
	EXPECT_EQ(m_oServices.Take(), (Trace{"uiinput", "popup", "uiinput", "popup", "uiinput", "popup"}));

	pState->SetLevelToLoad("L03", -1, 2);
	pState->SetExitAction(AXUIState::EXITACTION_LoadLevel);
	FinishFades(m_oController.Get());
	pState->OnUpdate(0.1f);
	pState->OnUpdate(0.1f);
	// Only the last event matters here, because the update before it left its usual input and
	// popup events.
	EXPECT_EQ(m_oServices.Take().back(), "load L03");
}

TEST_F(AXUIStateTest, CoveringHidesTheSceneAndUncoveringRestoresIt)
{
	PushMenu("menu.xur");
	// Marks the menu's scene as the active one, so there is something to restore after the cover
	// goes.
	m_oServices.m_pActiveScene = m_oServices.SceneAt(0);
	m_oServices.Take();
	Trace oStates;
	TraceState* pCover = new TraceState(&oStates, "cover");
	m_oController->PushState(pCover);
	EXPECT_EQ(m_oServices.Take(), (Trace{"hide menu.xur"}));
	// Cleared while covered, so the final check can pass only if uncovering sets the scene again.
	m_oServices.m_pActiveScene = TNULL;
	m_oController->PopState(pCover);
	EXPECT_EQ(m_oServices.Take(), (Trace{"show menu.xur"}));
	EXPECT_EQ(m_oServices.m_pActiveScene, m_oServices.SceneAt(0));
}

// A menu with the cameras flag runs the camera manager while it is the active state; one
// without leaves it alone.
TEST_F(AXUIStateTest, AMenuWithTheCamerasFlagRunsTheCameras)
{
	// A local manager goes before the fixture's controller, so the test resets the stack at its
	// end while the manager still exists.
	ACameraManager oCameras;
	PushMenu("plain.xur");
	EXPECT_FALSE(oCameras.IsEnabled());
	// The second menu covers the first; the flag of the menu on top decides.
	PushMenu("cameras.xur", TFALSE, TTRUE);
	EXPECT_TRUE(oCameras.IsEnabled());
	Trace oStates;
	TraceState* pCover = new TraceState(&oStates, "cover");
	m_oController->PushState(pCover);
	EXPECT_FALSE(oCameras.IsEnabled());
	m_oController->PopState(pCover);
	EXPECT_TRUE(oCameras.IsEnabled());
	m_oController->ResetToBase();
}

TEST_F(AXUIStateTest, DeferredMenuWaitsForTheCarousel)
{
	GameTest::ContainerFiles oFiles;
	GameTest::ContainerImage oCarousel;
	oCarousel.AppendWord(4);
	oFiles.Add("data/xui/US/frontendcarousel.vrb", oCarousel);
	GameTest::FakeAssetLoader oLoader;
	// The load stays pending until the fake loader is told to complete it, which holds the menu in
	// its waiting phase.
	ASSERT_TRUE(AXUIPackages::StreamFrontEndCarousel());

	AXUIState* pState = PushMenu("splash.xur", TTRUE);
	// Set before the scene exists, to show that even an exit waits for the carousel: the updates
	// return 0 until the load is done.
	pState->SetExitAction(AXUIState::EXITACTION_Close);
	for (int i = 0; i < 3; i++) EXPECT_EQ(pState->OnUpdate(0.1f), 0) << "inert";
	EXPECT_EQ(m_oServices.Take(), Trace{"detached controllerscreen.xur"}) << "the popup, at insertion";

	ASSERT_TRUE(oLoader.Complete());
	// One update does everything that was held back: it creates and pushes the scene, starts the
	// fade in, and returns 1 for the pending Close.
	EXPECT_EQ(pState->OnUpdate(0.1f), 1);
	EXPECT_EQ(m_oServices.Take(), (Trace{"create splash.xur", "push splash.xur"}));
	EXPECT_EQ(RunningFade(m_oController.Get()), "fadein 0.5");
	EXPECT_FALSE(AXUIPackages::IsLoading());
}

TEST_F(AXUIStateTest, TheSceneJoinsItsParentPersistentWithItsTransitionSuffixAtOnceOrWhenDeferred)
{
	GameTest::ContainerFiles oFiles;
	GameTest::ContainerImage oCarousel;
	oCarousel.AppendWord(4);
	oFiles.Add("data/xui/US/frontendcarousel.vrb", oCarousel);
	GameTest::FakeAssetLoader oLoader;
	// Created straight through the services to serve as a parent; the Take() in the loop drops the
	// events of its creation.
	Varen::TXUIScene* pFrontEnd = m_oServices.CreateScene("frontend.xur", TNULL);
	for (TBOOL bDeferred : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bDeferred ? "deferred" : "at once");
		if (bDeferred) {
			ASSERT_TRUE(AXUIPackages::StreamFrontEndCarousel());
		}
		m_oServices.Take();
		AXUIState::SceneAssets oAssets;
		oAssets.m_sResourceName = "mainmenu.xur";
		oAssets.m_pParent = pFrontEnd;
		oAssets.m_bPersistent = TTRUE;
		oAssets.m_iTransitionSuffix = 6;
		oAssets.m_bDeferred = bDeferred;
		AXUIState* pState = new AXUIState(oAssets);
		m_oController->PushState(pState);
		// In the deferred pass only the detached screen appears at insertion. The scene itself
		// follows in the first update after the load has completed.
		if (bDeferred) {
			EXPECT_EQ(m_oServices.Take(), Trace{"detached controllerscreen.xur"});
			ASSERT_TRUE(oLoader.Complete());
			pState->OnUpdate(0.1f);
		}
		const Trace oTrace = m_oServices.Take();
		ASSERT_GE(oTrace.size(), 3u);
		// Just the first three events are compared, because the detached screen was already taken
		// in the deferred pass and so the rest can differ. The scene must join its parent before
		// its options are set.
		EXPECT_EQ(Trace(oTrace.begin(), oTrace.begin() + 3),
		          (Trace{"create mainmenu.xur", "child mainmenu.xur of frontend.xur", "options mainmenu.xur persistent suffix 6"}));
		pState->Remove();
		// Unloads the carousel after each pass, so none is left for the next pass or test.
		AXUIPackages::UnloadFrontEndCarousel();
	}
}

class ASaveLoadStartAppStateTest : public testing::TestWithParam<TINT>
{
protected:
	// The follow camera's settings are static and the state changes them, so they are saved here
	// and put back in TearDown.
	ASaveLoadStartAppStateTest()
	    : m_fCameraSpeed(APlomFollowCamera::GetSpeed()), m_fCameraInvert(APlomFollowCamera::GetInvert())
	{
	}
	void SetUp() override
	{
		// The save data must exist before the profile manager and the options are built on it;
		// TearDown releases those two first.
		m_oApplication.CreateSaveData();
		AGameStateServices::SetApplication(&m_oApplication);
		m_pProfiles = std::make_unique<APlayerProfileManager>(m_oApplication.GetSaveData());
		m_pOptions = std::make_unique<AOptions>(m_oApplication.GetSaveData()->GetOptions());
	}
	void TearDown() override
	{
		m_pOptions.reset();
		m_pProfiles.reset();
		AGameStateServices::SetApplication(TNULL);
		APlomFollowCamera::SetSpeed(m_fCameraSpeed);
		// Inversion is kept as a sign, -1 for inverted and 1 for normal, while the setter takes a
		// flag.
		APlomFollowCamera::SetInvert(m_fCameraInvert < 0.0f);
	}

	// Every byte a_uiByte, except that slots 1 and 3 are empty.
	std::vector<TUINT8> Fill(TUINT8 a_uiByte)
	{
		EnSaveData* pSaveData = m_oApplication.GetSaveData();
		memset(pSaveData->GetBuffer(), a_uiByte, pSaveData->GetBufferSize());
		// Both fill patterns mark these slots unused, so profiles 0 and 2 are in use whether the
		// load succeeds or fails.
		pSaveData->GetSlot(1)->m_bUsedSlot = 0;
		pSaveData->GetSlot(3)->m_bUsedSlot = 0;
		return Bytes();
	}
	std::vector<TUINT8> Bytes()
	{
		const EnSaveData* pSaveData = m_oApplication.GetSaveData();
		// A copy, so a snapshot stays valid for comparison after the buffer is written again.
		return std::vector<TUINT8>(pSaveData->GetBuffer(), pSaveData->GetBuffer() + pSaveData->GetBufferSize());
	}

	AApplication m_oApplication;
	std::unique_ptr<APlayerProfileManager> m_pProfiles;
	std::unique_ptr<AOptions> m_pOptions;
	FakeServices m_oServices;
	RecordingSaveLoad m_oSaveLoad{m_oServices};
	ControllerScope m_oController;
	TFLOAT m_fCameraSpeed;
	TFLOAT m_fCameraInvert;
};

TEST_P(ASaveLoadStartAppStateTest, LoadAtStartHandsOverToTheMovies)
{
	const TINT iResult = GetParam();
	// 0xAA and 0x55 differ in every bit, so a byte that was wrongly kept or wrongly restored shows
	// up.
	const std::vector<TUINT8> vecBefore = Fill(0xAA);
	ASaveLoadStartAppState* pState = new ASaveLoadStartAppState;
	// The state must save the buffer's contents by now, since the refill below overwrites them and
	// a failed load has to bring them back.
	m_oController->PushState(pState);
	EXPECT_EQ(m_oServices.Take(), (Trace{"create black.xur", "saveload"}));

	// The load writes into the buffer while it runs.
	const std::vector<TUINT8> vecLoaded = Fill(0x55);
	EXPECT_EQ(pState->OnUpdate(0.1f), 0);
	EXPECT_EQ(m_oServices.Take(), Trace{}) << "pending";

	m_oSaveLoad.m_iResult = iResult;
	// Goes through the controller this time, so the finished state is removed and its successor
	// takes over.
	m_oController->Update(0.1f);
	EXPECT_EQ(m_oServices.Take(), (Trace{"destroyallscenes"}));
	// Result 1 keeps the 0x55 bytes; 2 and -6 must bring back the 0xAA bytes in full.
	EXPECT_EQ(Bytes(), iResult == SaveLoad::RESULT_OK ? vecLoaded : vecBefore);
	for (TINT i = 0; i < APlayerProfileManager::NUMPROFILES; i++)
		EXPECT_EQ(m_pProfiles->IsProfileInUse(i), i == 0 || i == 2) << i;
	// The options of the buffer as it stands were applied: 0x55 bytes give a speed far above
	// 1 and no inversion bit, 0xAA bytes a negative speed and the inversion bit.
	EXPECT_EQ(m_pOptions->GetChangedMarker(), 0u);
	// The speed is held within limits: the value far above 1 comes out as 1.0 and the negative one
	// as 0.5.
	EXPECT_EQ(APlomFollowCamera::GetSpeed(), iResult == SaveLoad::RESULT_OK ? 1.0f : 0.5f);
	EXPECT_EQ(APlomFollowCamera::GetInvert(), iResult == SaveLoad::RESULT_OK ? 1.0f : -1.0f);
	EXPECT_TRUE(m_oController->GetCurrentGameState()->IsExactly(&TGetClass(AFrontEndMovieState)));
}

// 1 loaded, anything else failed: a failure puts the buffer back as it was.
INSTANTIATE_TEST_SUITE_P(Results, ASaveLoadStartAppStateTest, testing::Values(1, 2, -6));

} // namespace
} // namespace VarenTest
