/*
 * Taps Escape in play, waits for the pause root scene to be active with no transition pending,
 * checks the menu's state, panel and labels, then taps Return and waits for the main HUD. Each
 * wait is bounded by a frame count, and on a timeout the message carries the scene and blocking
 * facts gathered at that moment. The label check reads the back buffer as it stands, so it has to
 * follow a frame drawn with the menu up. Entry requires an unpaused in-game state.
 */
#include "tests/game/GameInterface/SampleLevelPauseStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/APlomPauseMenu.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tests/game/GameInterface/SampleLevelTextCheck.h"
#include "tools/sampledata/SampleUI.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The menu's panel colour in the sample (0xAARRGGBB), as the frame's pixels hold it (red in
// the lowest byte).
constexpr TUINT32 kPauseStagePanel = 0x5A3C28;
// The longest the opening and closing may take, in frames.
constexpr int kPauseStageFrames = 120;
// A glyph's pixel stands apart from a button's back by more than this; a word covers more than so
// many pixels.
constexpr int kPauseStageGlyphTolerance = 12;
constexpr int kPauseStageGlyphPixels = 60;

// Each entry shows its label in its visual's presenter, its glyphs inside the presenter's box on
// the button's back (either look, focused or not); two labels draw two pictures.
void CheckPauseStageLabels(APlomPauseMenu* a_pMenu)
{
	// Read once, so that all five labels are judged on the same picture.
	const Frame oFrame = ReadFrame(Varen::TRenderDX11::GetSingleton());
	std::vector<std::vector<TUINT32>> vecPictures;
	for (const char16_t* wszEntry : {u"Resume", u"Options", u"Quit", u"Challenge", u"Reset"}) {
		// Copying char by char narrows UTF-16 to plain chars, which loses nothing for these ASCII
		// names.
		SCOPED_TRACE(std::string(wszEntry, wszEntry + std::char_traits<char16_t>::length(wszEntry)));
		Varen::TXUITextPresenter* pText = ControlTextPresenter(a_pMenu->FindChildControl(wszEntry));
		ASSERT_NE(pText, nullptr);
		EXPECT_EQ(PresentedText(pText), wszEntry);
		const PixelBox oBox = ElementBox(pText, oFrame);
		// Both looks count as background; with only the unfocused colour, the focused button's
		// whole back would pass for glyphs.
		const int iGlyphPixels = CountPixelsApart(
		    oFrame, oBox, {FrameColour(SampleData::UI_CONTROL_BACK_COLOUR), FrameColour(SampleData::UI_CONTROL_FOCUS_BACK_COLOUR)},
		    kPauseStageGlyphTolerance);
		EXPECT_GT(iGlyphPixels, kPauseStageGlyphPixels)
		    << "glyphs in (" << oBox.m_iLeft << ", " << oBox.m_iTop << ") - (" << oBox.m_iRight << ", " << oBox.m_iBottom << ")";
		vecPictures.push_back(BoxPixels(oFrame, oBox));
	}
	// Indices follow the list above: 2 is "Quit", 4 is "Reset". Both exist here, since a missing
	// presenter has already returned.
	EXPECT_NE(vecPictures[2], vecPictures[4]) << "\"Quit\" and \"Reset\" read apart";
}

// What holds a pause back, for a failure's message.
std::string PauseStageState()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	std::string str = ActiveSceneState();
	str += rServices.GetLevelFact(AGameStateServices::LEVELFACT_HelpTopicShowing) ? ", a help topic" : "";
	str += rServices.GetLevelFact(AGameStateServices::LEVELFACT_PauseBlockedByHud) ? ", blocked by a HUD" : "";
	str += rServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending) ? ", UI transition" : "";
	str += Varen::TXUI::GetSingleton()->FindScene(u"PauseMenu") != nullptr ? ", menu made" : ", no menu";
	return str;
}

} // namespace

// The order matters: the log is opened before the first key, so the checks at the end cover
// opening, showing and closing alike.
void PauseAndResume(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey)
{
	AInGameState* pGame = AInGameState::GetCurrent();
	ASSERT_NE(pGame, nullptr);
	ASSERT_FALSE(pGame->IsPaused());
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	ASSERT_NE(pXUI, nullptr);
	LogLines oLog;

	ASSERT_TRUE(TapKey(a_fnFrame, a_fnKey, "KEY_ESCAPE"));
	APlomInGame* pRoot = nullptr;
	// The active scene is looked up afresh after each frame, and pRoot stays null while that scene
	// is of another type. Waiting for the transition target to clear as well keeps the checks
	// below from running halfway through a change.
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kPauseStageFrames, [&] {
		pRoot = Varen::TObject::DynamicCast<APlomInGame>(pXUI->GetActiveScene());
		return pRoot != nullptr && pXUI->GetTransToScene() == nullptr;
	})) << "the root scene is up with the menu; " << PauseStageState();
	auto* pMenu = Varen::TObject::DynamicCast<APlomPauseMenu>(pXUI->FindScene(u"PauseMenu"));
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(pMenu->GetParent(), pRoot);
	EXPECT_TRUE(pGame->IsPaused());
	EXPECT_NE(pMenu->GetResume(), nullptr);
	EXPECT_NE(pMenu->GetChallenge(), nullptr) << "single player";

	// One more frame, so that the picture is drawn with the transition already over.
	ASSERT_TRUE(a_fnFrame());
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_NE(pRender, nullptr);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
	                                              pRender->GetBackBuffer(), "tutorial_pause.png"));
	// With red lowest, 0x5A3C28 means red 40, green 60, blue 90.
	EXPECT_GT(CountPixelsNear(pRender, kPauseStagePanel), 10000) << "the menu's panel is on screen";
	// A fatal failure in the helper returns only from the helper; this wrapper ends the stage as
	// well.
	ASSERT_NO_FATAL_FAILURE(CheckPauseStageLabels(pMenu));

	// No key moves the focus first, so Return acts on the entry focused at opening. The checks
	// below hold only if that is "Resume".
	ASSERT_TRUE(TapKey(a_fnFrame, a_fnKey, "KEY_RETURN"));
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kPauseStageFrames, [&] { return pMenu->GetParent() == nullptr; }))
	    << "Resume closed the root scene, which let the menu go";
	EXPECT_FALSE(pGame->IsPaused());
	// The cast gives null for a scene of another type, which also differs from the non-null pRoot.
	EXPECT_NE(Varen::TObject::DynamicCast<APlomInGame>(pXUI->GetActiveScene()), pRoot);
	// The pause can end before the HUD is active, so this is a wait of its own, again until no
	// transition is pending.
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kPauseStageFrames, [&] {
		const Varen::TXUIScene* pActive = pXUI->GetActiveScene();
		return pActive != nullptr && pActive->IsA(&TGetClass(APlomHud)) && pXUI->GetTransToScene() == nullptr;
	})) << "play is back on the main HUD; " << PauseStageState();
	EXPECT_EQ(oLog.At(1), std::vector<std::string>{});
	EXPECT_EQ(oLog.At(2), std::vector<std::string>{});
}

} // namespace SampleLevel
} // namespace VarenTest
