// The cut-scene viewer and the movies menu over the sample's scenes under a front-end root: which
// movie an item plays, the skip inputs by input style, what a refused movie leaves, and how the
// menu, backdrop, pointer and music come back after a movie however it ends.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/APlomCutscenes.h"
#include "game/XUI/FrontEnd/APlomMovies.h"
#include "tests/game/XUI/ExtrasScenesTestFixture.h"
#include "tests/support/LogCapture.h"

using ExtrasScenesTest::ExtrasBackdropLog;
using ExtrasScenesTest::ExtrasScenesFixture;

namespace {

constexpr TINT kMovieMenusPadStyle = 0;
constexpr TINT kMovieMenusKeyboardStyle = 1;
// The extras' second backdrop (27), restarted paused after a movie.
const std::string kMovieMenusBackdrop = "LOOP_EXTRASb paused";
// Goes with the backdrop name above: ExpectRestored checks the name in the log and this index on
// the root, so the two must change together.
constexpr TINT kMovieMenusBackdropIndex = 27;

class APlomMovieMenusTest : public ExtrasScenesFixture
{
protected:
	APlomCutscenes* EnterCutscenes()
	{
		// Twelve bits, one for each of items 0 to 11, set before the menu is entered.
		Profile().m_uiCutscenesUnlocked = 0xFFF;
		return Enter<APlomCutscenes>("cutscenes.xur");
	}
	APlomMovies* EnterMovies()
	{
		Profile().m_uiMoviesUnlocked = 0x3FF;
		return Enter<APlomMovies>("movies.xur");
	}

	// Chooses the item; true when it was handed to the player.
	bool PlayCutscene(APlomCutscenes& a_rMenu, int a_iItem)
	{
		// The player records refused requests too, so a larger count means the movie was asked
		// for, not that it runs.
		const size_t uiPlays = m_oMovies.m_vecPlays.size();
		a_rMenu.GetParts().m_pCarousel->SetFocussedItem(a_iItem);
		a_rMenu.OnPress(a_rMenu.GetParts().m_pField, 0);
		return m_oMovies.m_vecPlays.size() > uiPlays;
	}

	// Chooses the item and runs the frames of the fade until the player is asked; true when it
	// was within a second.
	bool PlayMovie(APlomMovies& a_rMenu, int a_iItem)
	{
		const size_t uiPlays = m_oMovies.m_vecPlays.size();
		a_rMenu.GetParts().m_pCarousel->SetFocussedItem(a_iItem);
		a_rMenu.OnPress(a_rMenu.GetParts().m_pField, 0);
		// The press only starts a fade here, unlike in the cut-scene viewer, where the player is
		// asked within OnPress. The loop stops at the frame of the request.
		for (int i = 0; i < 60 && m_oMovies.m_vecPlays.size() == uiPlays; ++i) Tick();
		return m_oMovies.m_vecPlays.size() > uiPlays;
	}

	// The menu as it was before the movie: shown, trails and canvas shown, pointer and cursor on,
	// the backdrop restarted paused, the music playing.
	void ExpectRestored(Varen::TXUIScene& a_rMenu)
	{
		EXPECT_TRUE(a_rMenu.IsVisible());
		EXPECT_TRUE(CursorActive());
		EXPECT_TRUE(CanvasVisible());
		EXPECT_TRUE(TrailsVisible());
		EXPECT_TRUE(Pointer().IsEnabled());
		EXPECT_TRUE(Pointer().IsActive());
		// Calling back() on an empty log would be undefined, so the log is checked with a fatal
		// assertion first.
		ASSERT_FALSE(ExtrasBackdropLog().empty());
		EXPECT_EQ(ExtrasBackdropLog().back(), kMovieMenusBackdrop);
		EXPECT_EQ(m_pRoot->GetCurrentMovie(), kMovieMenusBackdropIndex);
		EXPECT_FALSE(m_oMusic.m_bPaused);
	}

	// Sets both devices at once: a 0 releases that device, and Hold(0, 0) lets go of everything.
	void Hold(TINT a_iKey, TINT a_iButton)
	{
		m_oKeyboard.m_iHeld = a_iKey;
		m_oPad.m_iHeld = a_iButton;
	}
};

TEST_F(APlomMovieMenusTest, EachCutsceneItemPlaysItsMovieAndItemsFourAndFiveAreSwapped)
{
	APlomCutscenes* pMenu = EnterCutscenes();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_NE(pMenu->GetParts().m_pCarousel, nullptr);
	// Item 4 plays the movie numbered 05 and item 5 the one numbered 04; the first and last items
	// keep their own numbers.
	const std::pair<int, const char*> aCases[] = {{4, "05_TANK"}, {5, "04_JetBike"}, {0, "00_TintraCity"}, {11, "11_Triumph"}};
	for (const auto& [iItem, szMovie] : aCases) {
		SCOPED_TRACE(iItem);
		ASSERT_TRUE(PlayCutscene(*pMenu, iItem));
		EXPECT_EQ(m_oMovies.m_vecPlays.back(), szMovie);
		EXPECT_TRUE(pMenu->IsPlayingCutscene());
		EXPECT_FALSE(CanvasVisible());
		EXPECT_TRUE(m_oMusic.m_bPaused);
		m_oMovies.m_bPlaying = TFALSE;
		// The menu notices the end of the movie in its update. Without this frame it would still
		// be playing when the next item is chosen.
		Tick();
		EXPECT_FALSE(pMenu->IsPlayingCutscene());
	}
}

TEST_F(APlomMovieMenusTest, ALockedCutsceneOpensNothingAndARefusedOneGivesTheMenuItsBackdropAndMusicBack)
{
	APlomCutscenes* pMenu = EnterCutscenes();
	ASSERT_NE(pMenu, nullptr);
	// Locked again after the menu was entered, leaving only item 0. Item 3 would need bit 0x8, so
	// its refusal shows that the lock is read at the press.
	Profile().m_uiCutscenesUnlocked = 0x1;
	EXPECT_FALSE(PlayCutscene(*pMenu, 3));
	EXPECT_FALSE(m_oMusic.m_bPaused);

	m_oMovies.m_setMissing.insert("00_TintraCity");
	// True although the movie is refused, because the request was recorded. No frame runs before
	// the checks below, so the menu is restored within the press itself.
	EXPECT_TRUE(PlayCutscene(*pMenu, 0));
	EXPECT_FALSE(pMenu->IsPlayingCutscene());
	ExpectRestored(*pMenu);
}

// How a cut-scene ends: each way brings back the same menu.
enum class MovieMenusEnd
{
	Back,
	Skip,
	End,
};

TEST_F(APlomMovieMenusTest, BackSkipAndTheMovieEndRestoreTheCutsceneMenuAlike)
{
	APlomCutscenes* pMenu = EnterCutscenes();
	ASSERT_NE(pMenu, nullptr);
	for (MovieMenusEnd eEnd : {MovieMenusEnd::Back, MovieMenusEnd::Skip, MovieMenusEnd::End}) {
		SCOPED_TRACE(int(eEnd));
		ASSERT_TRUE(PlayCutscene(*pMenu, 0));
		EXPECT_FALSE(pMenu->IsVisible());
		EXPECT_FALSE(TrailsVisible());
		EXPECT_FALSE(Pointer().IsEnabled());
		EXPECT_FALSE(CursorActive());
		switch (eEnd) {
		// Back reaches the menu as a command, Skip is a held key found in the next frame, and End
		// is the player stopping on its own.
		case MovieMenusEnd::Back: EXPECT_TRUE(pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0)); break;
		case MovieMenusEnd::Skip: Hold(Varen::TInputDeviceKeyboard::KEY_ESCAPE, 0); break;
		case MovieMenusEnd::End: m_oMovies.m_bPlaying = TFALSE; break;
		}
		Tick();
		// The key is released before the next round, which would otherwise be skipped in its first
		// frame.
		Hold(0, 0);
		EXPECT_FALSE(pMenu->IsPlayingCutscene());
		EXPECT_FALSE(m_oMovies.IsMoviePlaying());
		ExpectRestored(*pMenu);
	}
}

struct MovieMenusSkipCase
{
	const char* m_szName;
	TINT m_iStyle;
	TINT m_iKey;
	TINT m_iButton;
	bool m_bSkips;
};

// Context 1 skips with the keyboard style but not with the pad style, while Escape skips even with
// the pad style. Return does not skip with the pad style, although it ends the front end's idle
// movie.
const MovieMenusSkipCase kMovieMenusSkipCases[] = {
    {"EscapeWithPad", kMovieMenusPadStyle, Varen::TInputDeviceKeyboard::KEY_ESCAPE, 0, true},
    {"Context1WithPad", kMovieMenusPadStyle, 0, Varen::TInputDeviceController::BUTTON_CONTEXT_1, false},
    {"Context1WithKeyboard", kMovieMenusKeyboardStyle, 0, Varen::TInputDeviceController::BUTTON_CONTEXT_1, true},
    {"Context2WithPad", kMovieMenusPadStyle, 0, Varen::TInputDeviceController::BUTTON_CONTEXT_2, true},
    {"StartWithPad", kMovieMenusPadStyle, 0, Varen::TInputDeviceController::BUTTON_START, true},
    {"ReturnWithPad", kMovieMenusPadStyle, Varen::TInputDeviceKeyboard::KEY_RETURN, 0, false},
};

TEST_F(APlomMovieMenusTest, SkipInputsFollowTheActiveInputStyleInBothMenus)
{
	APlomCutscenes* pCutscenes = EnterCutscenes();
	ASSERT_NE(pCutscenes, nullptr);
	APlomMovies* pMovies = EnterMovies();
	ASSERT_NE(pMovies, nullptr);
	for (const MovieMenusSkipCase& rCase : kMovieMenusSkipCases) {
		SCOPED_TRACE(rCase.m_szName);
		// The active style is static state shared by both menus, so it is set for each row before
		// either movie starts.
		Varen::TInputDevice::SetActiveDeviceType(rCase.m_iStyle);

		ASSERT_TRUE(PlayMovie(*pMovies, 4));
		// Held only once the movie is running, because PlayMovie runs frames of its own during the
		// fade.
		Hold(rCase.m_iKey, rCase.m_iButton);
		Tick();
		Hold(0, 0);
		EXPECT_EQ(m_oMovies.IsMoviePlaying(), !rCase.m_bSkips) << "movies";
		EXPECT_EQ(pMovies->IsMoviePlaying(), !rCase.m_bSkips);
		// Ends the movie in the rows that do not skip it. The frame after it lets this menu
		// recover before the other one uses the same player.
		m_oMovies.m_bPlaying = TFALSE;
		Tick();

		ASSERT_TRUE(PlayCutscene(*pCutscenes, 1));
		Hold(rCase.m_iKey, rCase.m_iButton);
		Tick();
		Hold(0, 0);
		EXPECT_EQ(m_oMovies.IsMoviePlaying(), !rCase.m_bSkips) << "cut-scenes";
		m_oMovies.m_bPlaying = TFALSE;
		Tick();
		EXPECT_FALSE(pCutscenes->IsPlayingCutscene());
	}
}

TEST_F(APlomMovieMenusTest, AMovieWithItsOwnSoundDropsTheSuffixAndPausesTheMusicOthersPlayOverIt)
{
	APlomMovies* pMenu = EnterMovies();
	ASSERT_NE(pMenu, nullptr);
	const struct
	{
		int m_iItem;
		const char* m_szPlayed;
		bool m_bMusicPaused;
	} aCases[] = {{1, "Trailer", true}, {0, "Teaser", true}, {5, "Animatic", false}};
	// The trailer and the teaser pause the music; the animatic leaves it playing.
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iItem);
		ASSERT_TRUE(PlayMovie(*pMenu, rCase.m_iItem));
		EXPECT_EQ(m_oMovies.m_vecPlays.back(), rCase.m_szPlayed);
		EXPECT_TRUE(pMenu->IsMoviePlaying());
		EXPECT_FALSE(CanvasVisible());
		EXPECT_EQ(m_oMusic.m_bPaused, rCase.m_bMusicPaused);
		// The screen is clear for the movie.
		EXPECT_EQ(m_pController->Get().GetFadeAlpha(0), 0.0f);
		m_oMovies.m_bPlaying = TFALSE;
		Tick();
		ExpectRestored(*pMenu);
	}
}

TEST_F(APlomMovieMenusTest, PressesAndCommandsDuringTheFadeAreSwallowed)
{
	APlomMovies* pMenu = EnterMovies();
	ASSERT_NE(pMenu, nullptr);
	const APlomCarouselMenuParts& rParts = pMenu->GetParts();
	ASSERT_NE(rParts.m_pNextArrow, nullptr);
	pMenu->OnPress(rParts.m_pField, 0);
	// No frame runs after the press, so the menu stays in the fade for all the checks that follow.
	ASSERT_TRUE(pMenu->IsStartingMovie());
	EXPECT_FALSE(Pointer().IsEnabled());
	// True means the input was consumed, not that it was acted on: the carousel stays on item 0
	// and Back does not leave the menu.
	EXPECT_TRUE(pMenu->OnPress(rParts.m_pNextArrow, 0));
	EXPECT_TRUE(pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_RIGHT, 0));
	EXPECT_TRUE(pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0));
	EXPECT_FALSE(rParts.m_pCarousel->IsMoving());
	EXPECT_EQ(rParts.m_pCarousel->GetFocussedItem(), 0);
	EXPECT_EQ(Current(), pMenu);
}

TEST_F(APlomMovieMenusTest, LeftOnTheFirstMovieWrapsToTheLast)
{
	APlomMovies* pMenu = EnterMovies();
	ASSERT_NE(pMenu, nullptr);
	APlomCarouselList* pCarousel = pMenu->GetParts().m_pCarousel;
	ASSERT_NE(pCarousel, nullptr);
	EXPECT_TRUE(pCarousel->IsAtFirstItem());
	EXPECT_TRUE(pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_LEFT, 0));
	EXPECT_EQ(pCarousel->GetFocussedItem(), APlomMovies::NUM_MOVIES - 1);
	EXPECT_TRUE(pCarousel->IsAtLastItem());
	// The focus moves to the arrow that matches the direction, as if it had been pressed.
	EXPECT_EQ(pMenu->GetFocusElement(0), pMenu->GetParts().m_pPrevArrow);
}

TEST_F(APlomMovieMenusTest, AMovieThatWillNotStartFadesBackToTheMenu)
{
	APlomMovies* pMenu = EnterMovies();
	ASSERT_NE(pMenu, nullptr);
	m_oMovies.m_setMissing.insert("Teaser");
	VarenTest::LogCapture oLog;
	// The refused request still counts as a play, so the helper returns true.
	ASSERT_TRUE(PlayMovie(*pMenu, 0));
	EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{"APlomMovies: \"Teaser\" did not start; back to the menu"});
	EXPECT_FALSE(pMenu->IsStartingMovie());
	EXPECT_FALSE(pMenu->IsMoviePlaying());
	EXPECT_TRUE(m_pController->Get().IsFadingIn(0));
	ExpectRestored(*pMenu);
	// Not tried again, and the menu takes input.
	const size_t uiPlays = m_oMovies.m_vecPlays.size();
	// Forty more frames would reveal a retry, since each request adds an entry to m_vecPlays.
	Tick(40);
	EXPECT_EQ(m_oMovies.m_vecPlays.size(), uiPlays);
	// Right moves from item 0 to item 1, so input is no longer swallowed as it is during the fade.
	EXPECT_TRUE(pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_RIGHT, 0));
	EXPECT_EQ(pMenu->GetParts().m_pCarousel->GetFocussedItem(), 1);
}

} // namespace
