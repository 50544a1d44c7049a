/*
 * Plays the sequence after a boss fight frame by frame and compares what it asks of the game
 * services and the music with a fixed script. Fakes record the calls as text, and the test changes
 * their answers, such as letterbox stopped or skip pressed, to move the state from step to step.
 * Entry and exit are checked as a pair: the skin, the mode package, the input map and the sound
 * group that appear on the push must be gone after the reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "game/App/ARandom.h"
#include "game/GameInterface/ABossEndSeqState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Input/APlomInputMap.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/XURBuilder.h"

namespace VarenTest {
namespace {

// The front-end skin's container: one resource record, its name and a scene file.
GameTest::ContainerImage BossEndSeqSkinImage()
{
	// One scene without contents is enough for the skin to be found as a resource.
	VarenFormats::XURSceneBuilder oScenes;
	oScenes.AddScene(u"Menu", {});
	const std::vector<uint8_t> vecFile = oScenes.Build();
	GameTest::ContainerImage oImage;
	// Appended as zeros first, because the offsets of the name and the data are known only once
	// those have been appended.
	const uint32_t uiRecord = oImage.AppendZeros(sizeof(Varen::TXUIResourceAsset));
	const uint32_t uiName = oImage.AppendText("frontendskin.xur");
	// The name can end at an unaligned offset, so the scene data is moved up to a multiple of 4.
	oImage.Align(4);
	const uint32_t uiData = oImage.Append(vecFile.data(), vecFile.size());
	// Offset 4 holds the pointer to the name and offset 8 the one to the data.
	oImage.PatchPointer(uiRecord + 4, uiName);
	oImage.PatchPointer(uiRecord + 8, uiData);
	oImage.Symbol("txui_0", uiRecord);
	return oImage;
}

// The XUI system over the GUI root, for the test's length.
struct BossEndSeqXUIScope
{
	BossEndSeqXUIScope()
	{
		// The GUI has to be open before the XUI system is made over its root. The new object is
		// reached and destroyed through its singleton, so no pointer is kept.
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
	}
	~BossEndSeqXUIScope()
	{
		// The reverse of the constructor, so the XUI system goes while the GUI still exists.
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}
};

TEST(ABossEndSeqStateTest, StepsFromTheLetterboxToTheFrontEnd)
{
	GameTest::ContainerFiles oFiles;
	GameTest::ContainerImage oPackage;
	// This package has to load but needs no contents, so a single word fills it.
	oPackage.AppendWord(1);
	oFiles.Add("data/xui/US/endgame.vrb", oPackage);
	oFiles.Add("data/xui/US/frontendskin.vrb", BossEndSeqSkinImage());
	BossEndSeqXUIScope oXUIScope;
	Varen::TXUI& rXUI = *Varen::TXUI::GetSingleton();
	// The name is static and outlives the test, hence the call on the test's last line.
	APlomInputMap::SetSetupFileName("no-such-setup.ini");
	FakeServices oServices;
	FakeMoviePlayer oPlayer(&oServices);
	ControllerScope oController;
	oServices.m_mapUIFacts[AGameStateServices::UIFACT_LetterboxSceneStopped] = TFALSE;
	// Without a sound system the loader has nothing to load: its wait ends at once.
	ARandom oRandom;
	ASoundLoadHelper oLoader;
	SoundTest::MusicRecorder oMusic;

	ABossEndSeqState* pState = new ABossEndSeqState;
	{
		AssertCapture oCapture;
		oController->PushState(pState);
		EXPECT_EQ(oCapture.Count(), 0u);
	}
	// Take hands over the calls recorded since the last Take, so a comparison covers just one
	// stretch of the test.
	EXPECT_EQ(oServices.Take(), (Trace{"create letterboxbossend.xur", "frames letterboxbossend.xur 169 End169",
	                                  "detached controllerscreen.xur"}));
	EXPECT_EQ(oMusic.Take(), (Trace{"load M12_Boss 1 0"}));
	EXPECT_EQ(oLoader.GetState(), ASoundLoadHelper::LOADINGGROUPS);
	EXPECT_EQ(oLoader.GetGroupPath(0), std::string("SFX/LOADING_SOUNDS"));
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	EXPECT_NE(rXUI.GetSecondSkin(), nullptr);
	EXPECT_EQ(rXUI.GetSecondSkin(), rXUI.FindResource("frontendskin.xur"));
	EXPECT_NE(APlomInputMap::GetInstance(), nullptr);
	EXPECT_EQ(oController->GetFadeAlpha(0), 1.0f);
	// Set against what the movie step wants, so that the check after the loop shows the state
	// cleared it.
	oController->SetFadeBelowUI(TTRUE);

	// One row per update: m_fnBefore changes the fakes, then the calls, the step and the music are
	// compared. A step change comes a frame before its work: the "letterbox stopped" row ends in
	// STEP_Sounds, and the movie starts in the next row. The skip row stays in STEP_Movie, because
	// the update that stops the movie does not also leave the step. There is no "uiinput" in the
	// rows where the movie starts and plays on.
	const struct
	{
		const char* m_szName;
		std::function<void()> m_fnBefore;
		Trace m_oTrace;
		ABossEndSeqState::STEP m_eStep;
		Trace m_oMusic;
	} aFrames[] = {
	    {"letterbox plays", [] {}, {"uiinput"}, ABossEndSeqState::STEP_Letterbox, {}},
	    {"letterbox stopped",
	     [&] { oServices.m_mapUIFacts[AGameStateServices::UIFACT_LetterboxSceneStopped] = TTRUE; },
	     {"uiinput"}, ABossEndSeqState::STEP_Sounds, {}},
	    {"sounds loaded", [] {},
	     {"hidecanvas", "destroyactivescenes", "play 11_Triumph 0"}, ABossEndSeqState::STEP_Movie, {"open", "snapshot vistacam"}},
	    {"movie plays", [] {}, {}, ABossEndSeqState::STEP_Movie, {}},
	    {"skip stops it", [&] { oServices.m_bSkipPressed = TTRUE; }, {"stopmovie", "uiinput"},
	     ABossEndSeqState::STEP_Movie, {}},
	    {"then the step moves on", [&] { oServices.m_bSkipPressed = TFALSE; }, {"uiinput"},
	     ABossEndSeqState::STEP_ScoreMenu, {"start 0", "progress 100"}},
	    {"score menu", [] {}, {"showcanvas", "create scoremenu.xur", "push scoremenu.xur", "uiinput"},
	     ABossEndSeqState::STEP_WaitForMenu, {}},
	    {"waits for the menu", [] {}, {"popup", "uiinput"}, ABossEndSeqState::STEP_WaitForMenu, {}},
	    {"finished", [&] { pState->Finish(); }, {"destroyallscenes", "showcanvas", "goto mainmenu"}, ABossEndSeqState::STEP_Finished,
	     {}},
	};
	for (const auto& rFrame : aFrames) {
		rFrame.m_fnBefore();
		oController->Update(0.1f);
		EXPECT_EQ(oServices.Take(), rFrame.m_oTrace) << rFrame.m_szName;
		EXPECT_EQ(pState->GetStep(), rFrame.m_eStep) << rFrame.m_szName;
		EXPECT_EQ(oMusic.Take(), rFrame.m_oMusic) << rFrame.m_szName;
	}
	// The movie started with the fades reset and drawn over the user interface.
	EXPECT_FALSE(oController->IsFadeBelowUI());
	EXPECT_EQ(oController->GetFadeAlpha(0), 0.0f);

	// Has to happen before the scope ends: the loader and the music recorder are declared after
	// the controller and so are destroyed before it, yet the state unloads through them.
	oController->ResetToBase();
	EXPECT_EQ(oServices.Take(), (Trace{"destroyallscenes"}));
	EXPECT_EQ(oMusic.Take(), (Trace{"unload"}));
	EXPECT_EQ(oLoader.GetState(), ASoundLoadHelper::UNLOADED);
	EXPECT_EQ(oLoader.GetGroupCount(), 0);
	EXPECT_EQ(RunningFade(oController.Get()), "fadein 0.5");
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	EXPECT_EQ(rXUI.GetSecondSkin(), nullptr);
	EXPECT_EQ(APlomInputMap::GetInstance(), nullptr);
	APlomInputMap::SetSetupFileName("setup.ini");
}

} // namespace
} // namespace VarenTest
