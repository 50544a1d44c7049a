// The level selection on a scene file laid out at its load-order ids, under a front-end root whose
// video element plays through a recording movie: the map stage and its movies by mode and
// unlocked levels, completion marks, the time texts, the sprint buttons, focus moves towards
// hidden buttons, the random track's fade, the focus the music panel takes from play, and the
// hand-over of a level to the menu state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIMovie.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/game/XUI/LevelSelectionTestWorld.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using LevelSelectionTest::LevelSelectionWorld;
using UiTest::UiControlProps;
using UiTest::UiDriver;

namespace {

// Every movie the front end's video element starts: "<movie>|<audio>".
std::vector<std::string> s_vecLevelSelectionMovies;

// A null pointer and an empty text both give "", so a movie started without audio is recorded as
// its path and a bare "|".
std::string LevelSelectionNarrow(const TWCHAR* a_wszText)
{
	std::string str;
	for (const TWCHAR* p = a_wszText; p != nullptr && *p != 0; ++p) str += char(*p);
	return str;
}

// Stands in for a real player and records what is started. It never reports its end, so nothing in
// these tests can wait for a movie to finish.
class LevelSelectionTestMovie final : public TXUIMovie
{
public:
	TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL, TFLOAT) override
	{
		// Entries are appended in the order of the calls, and the tests compare that order too.
		s_vecLevelSelectionMovies.push_back(LevelSelectionNarrow(a_wszMovie) + "|" + LevelSelectionNarrow(a_wszAudio));
		return TTRUE;
	}
	void Stop() override {}
	void SetPaused(TBOOL) override {}
	void SetVolume(TFLOAT) override {}
	TBOOL IsFinished() override { return TFALSE; }
	TFLOAT GetWidth() override { return 16.0f; }
	TFLOAT GetHeight() override { return 9.0f; }
	void Update(TFLOAT) override {}
	void Render(TFLOAT, TFLOAT) override {}
};

// Every call makes a new movie, but all of them write to the one list, which the tests clear
// before the step they want to watch.
TXUIMovie* LevelSelectionCreateMovie(TXUI*)
{
	return new LevelSelectionTestMovie;
}

// "data\movies\<file>" of a table entry.
std::string LevelSelectionMoviePath(TINT a_iMovie)
{
	// Entry 31, for example, gives "data\movies\TRANS_MAINMENU_MAP_04.bik".
	return "data\\movies\\" + LevelSelectionNarrow(APlomFrontEnd::s_awszMovies[a_iMovie]);
}

// SetUp builds the world and its scene file; a test then sets the profile, calls Enter and drives
// the returned scene. Enter may be called again after Leave, and the front end stays the same
// throughout.
class APlomLevelSelectionTest : public LevelSelectionWorld
{
protected:
	void SetUp() override { Build({}); }

	void Build(std::vector<std::string> a_vecLevels)
	{
		std::vector<std::string> vecNames = std::move(a_vecLevels);
		// An empty list stands for the full table: every story level and every sprint. A derived
		// fixture passes a shorter one to leave levels out.
		if (vecNames.empty()) {
			for (const auto& rLevel : APlomLevelSelection::s_aLevels) vecNames.push_back(rLevel.m_szFileName);
			for (const auto& rSprint : APlomLevelSelection::s_aSprints) vecNames.push_back(rSprint.m_szFileName);
		}
		StartWorld(vecNames);
		AddSkin();
		AddLevelSelectionScene();
		// StartWorld has to run first, as the driver used from here on belongs to the world.
		UiDriver& rUi = *m_pUi;
		UiControlProps oRoot;
		// The override turns the plain scene into the game's front end class. Splash and MainMenu
		// below keep their ids, by which a later test finds them.
		oRoot.m_strClassOverride = u"APlomFrontEnd";
		rUi.AddScene(rUi.Control(u"XuiScene", u"FrontEnd", {0, 0, 1280, 720}, oRoot, {UiDriver::Level({})},
		                         {rUi.Element(u"XuiVideo", u"Backdrop", {0, 0, 1280, 720}, {UiDriver::Absent()}),
		                          rUi.Control(u"XuiScene", u"Splash", {0, 0, 1280, 720}, {}, {UiDriver::Level({})}),
		                          rUi.Control(u"XuiScene", u"MainMenu", {0, 0, 1280, 720}, {}, {UiDriver::Level({})})}));
		// Set before any front end is created, so that its video element gets the recording movie
		// from the start.
		TXUI::GetSingleton()->SetCreateMovieCallback(&LevelSelectionCreateMovie);
		ASSERT_TRUE(rUi.Load());
		// The list is static and outlives a fixture; without this a test would see the movies of
		// the one before.
		s_vecLevelSelectionMovies.clear();
	}

	// The level selection under the front end in a mode, as the main menu enters it.
	APlomLevelSelection* Enter(TINT a_iMode, TUINT32 a_uiLevelsUnlocked)
	{
		// Mode and unlocked levels are set before the scene is created, so it opens with them.
		// Later changes to the profile reach it only where it reads the profile again.
		m_pStatus->SetLevelMode(a_iMode);
		Profile().m_uiLevelsUnlocked = a_uiLevelsUnlocked;
		TXUI* pXUI = TXUI::GetSingleton();
		// Created on the first call and reused, so a test that loops over cases has a single front
		// end.
		if (m_pFrontEnd == nullptr) m_pFrontEnd = pXUI->CreateScene(m_pUi->Resource(), u"FrontEnd", TFALSE);
		if (m_pFrontEnd == nullptr) return nullptr;
		TXUIScene* pScene = pXUI->CreateScene(m_pUi->Resource(), u"LevelSelection", TFALSE);
		// Guards the cast at the end: a scene of another class is reported as null.
		if (pScene == nullptr || !pScene->IsA(&TGetClass(APlomLevelSelection))) return nullptr;
		m_pFrontEnd->AddChildTail(pScene);
		pXUI->PushScene(TNULL, pScene);
		// Ticks until the scene is active and no transition runs. The limit of 120 keeps a
		// transition that never ends from hanging the test; the scene is then returned all the
		// same.
		for (int i = 0; i < 120 && (pXUI->GetActiveScene() != pScene || pXUI->GetTransToScene() != nullptr); ++i)
			m_pUi->Tick();
		return static_cast<APlomLevelSelection*>(pScene);
	}

	// Leaves it back and deletes it.
	void Leave(APlomLevelSelection* a_pScene)
	{
		// The ticks let the transition out run to its end. The caller's pointer must not be used
		// afterwards.
		TXUI::GetSingleton()->PopScene(a_pScene);
		m_pUi->Tick(60);
	}

	TXUIScene* m_pFrontEnd = nullptr;
};

} // namespace

TEST(APlomLevelSelectionTableTest, MapStageByModeAndUnlockedLevels)
{
	// Mode 0 counts the unlocked levels: 0x00F has four bits, stage 4. Mode 1 goes one lower,
	// 0x00F to 3 and 0x1FF to 8, but not below 1, and with all ten levels it stays at 10. Bits
	// above the tenth do not count, so 0xC0F is still 4, and mode -1 behaves like mode 0.
	const struct
	{
		TINT m_iMode;
		TUINT32 m_uiUnlocked;
		TINT m_iStage;
	} kLevelSelectionStages[] = {
	    {0, 0x00F, 4}, {1, 0x00F, 3}, {0, 0x001, 1}, {1, 0x001, 1},  {1, 0x003, 1},
	    {1, 0x3FF, 10}, {0, 0x3FF, 10}, {1, 0x1FF, 8}, {0, 0xC0F, 4}, {-1, 0x00F, 4},
	};
	for (const auto& rCase : kLevelSelectionStages)
		EXPECT_EQ(APlomLevelSelection::GetMapStage(rCase.m_iMode, rCase.m_uiUnlocked), rCase.m_iStage)
		    << "mode " << rCase.m_iMode << " word " << rCase.m_uiUnlocked;
}

TEST(APlomLevelSelectionTableTest, TimeTextsWithAndWithoutTenths)
{
	// Both forms cut instead of rounding: 59.96 does not become 1:00, and 75.25 shows .2. A
	// negative time gives an empty text.
	const struct
	{
		TFLOAT m_fSeconds;
		bool m_bTenths;
		const char16_t* m_wszText;
	} kLevelSelectionTimes[] = {
	    {59.96f, false, u"0:59"}, {61.5f, true, u"1:01.5"}, {75.25f, false, u"1:15"}, {75.25f, true, u"1:15.2"},
	    {600.0f, false, u"10:00"}, {9.0f, true, u"0:09.0"}, {0.0f, false, u"0:00"},  {-1.0f, true, u""},
	};
	for (const auto& rCase : kLevelSelectionTimes) {
		// The buffer starts with an "x" so that the empty text for -1 proves the formatter wrote a
		// terminator and did not just leave the buffer alone.
		TWCHAR wszText[APlomLevelSelection::TEXT_SIZE] = {u'x', 0};
		APlomLevelSelection::FormatTime(wszText, APlomLevelSelection::TEXT_SIZE, rCase.m_fSeconds, rCase.m_bTenths);
		EXPECT_EQ(std::u16string(wszText), std::u16string(rCase.m_wszText)) << rCase.m_fSeconds << " " << rCase.m_bTenths;
	}
	// A short buffer is cut, never overrun.
	TWCHAR wszShort[4];
	// The full text would be "1:15.2"; four places hold three characters and the terminator.
	APlomLevelSelection::FormatTime(wszShort, 4, 75.25f, TTRUE);
	EXPECT_EQ(std::u16string(wszShort), u"1:1");
}

TEST_F(APlomLevelSelectionTest, TheMapShowsTheUnlockedLevelsAndPlaysTheStagesMovies)
{
	// In mode 1 one button fewer is shown than levels are unlocked: 0x00F gives buttons 0 to 2,
	// and 0x001 gives none although the stage is still 1. With all ten levels the stage is 10, yet
	// button 9 stays hidden.
	const struct
	{
		TINT m_iMode;
		TUINT32 m_uiUnlocked;
		TUINT32 m_uiButtons; // bit L: level button L shown
		TINT m_iStage;
	} kLevelSelectionMaps[] = {
	    {0, 0x00F, 0x00F, 4},
	    {1, 0x00F, 0x007, 3},
	    {1, 0x001, 0x000, 1},
	    {1, 0x3FF, 0x1FF, 10},
	};
	for (const auto& rCase : kLevelSelectionMaps) {
		SCOPED_TRACE(testing::Message() << "mode " << rCase.m_iMode << " word " << rCase.m_uiUnlocked);
		// Leaving the scene in the previous pass started movies as well, so the list is emptied
		// before each entry.
		s_vecLevelSelectionMovies.clear();
		APlomLevelSelection* pScene = Enter(rCase.m_iMode, rCase.m_uiUnlocked);
		ASSERT_NE(pScene, nullptr);
		for (TINT i = 0; i < APlomLevelSelection::NUM_LEVELS; ++i)
			EXPECT_EQ(pScene->GetLevelButton(i)->IsVisible(), ((rCase.m_uiButtons >> i) & 1u) != 0) << "level " << i;
		EXPECT_EQ(pScene->FindChildElementByID(APlomLevelSelection::ID_FreePaintIndicator)->IsVisible(), rCase.m_iMode == 1);
		// Entry plays the stage's transition with the loop's file as its audio, then the loop
		// without audio. For stage 4 these are entries 27 + 4 = 31 and 37 + 4 = 41.
		const std::vector<std::string> vecIn = {
		    LevelSelectionMoviePath(27 + rCase.m_iStage) + "|" + LevelSelectionMoviePath(37 + rCase.m_iStage),
		    LevelSelectionMoviePath(37 + rCase.m_iStage) + "|"};
		EXPECT_EQ(s_vecLevelSelectionMovies, vecIn);
		EXPECT_EQ(pScene->GetBackgroundMovie(), 37 + rCase.m_iStage);

		s_vecLevelSelectionMovies.clear();
		// Gives the check for -1 below something to reset.
		m_pStatus->SetSelectedLevel(3);
		Leave(pScene);
		ASSERT_FALSE(s_vecLevelSelectionMovies.empty());
		// The way back comes from a third run of entries, 10 + 4 = 14 for stage 4, with entry 8 as
		// audio. Only the first movie is compared, as others may follow it.
		EXPECT_EQ(s_vecLevelSelectionMovies.front(),
		          LevelSelectionMoviePath(10 + rCase.m_iStage) + "|" + LevelSelectionMoviePath(8));
		EXPECT_EQ(m_pStatus->GetSelectedLevel(), -1);
		// Leaving puts the mode back to 0, even when the scene was entered in mode 1.
		EXPECT_EQ(m_pStatus->GetLevelMode(), 0);
	}
	// The stage-4 movies by name.
	EXPECT_EQ(LevelSelectionMoviePath(31), "data\\movies\\TRANS_MAINMENU_MAP_04.bik");
	EXPECT_EQ(LevelSelectionMoviePath(41), "data\\movies\\LOOP_MAP_04.bik");
	EXPECT_EQ(LevelSelectionMoviePath(14), "data\\movies\\BACK_MAP_MAINMENU_04.bik");
}

TEST_F(APlomLevelSelectionTest, CompletionIsTheLevelStatesSecondBit)
{
	// A new profile: every level's state holds only the reset bit.
	Profile().m_aucLevelState[2] = 0x03;
	APlomLevelSelection* pScene = Enter(0, 0x00F);
	ASSERT_NE(pScene, nullptr);
	for (TINT i = 0; i < 4; ++i) {
		TXUIElement* pVisual = pScene->GetLevelButton(i)->GetVisual();
		ASSERT_NE(pVisual, nullptr);
		const bool bCompleted = i == 2;
		// Exactly one of the two pictures is shown on each button.
		EXPECT_EQ(pVisual->FindChildElement(u"Grey")->IsVisible(), !bCompleted) << "level " << i;
		EXPECT_EQ(pVisual->FindChildElement(u"Clr")->IsVisible(), bCompleted) << "level " << i;
	}

	// The play button shows the completed level's best time and score.
	Profile().m_auiLevelMedals[2] = EnSaveData::RANK_2;
	Profile().m_afLevelTimes[2][1] = 75.25f;
	Profile().m_auiLevelScores[2] = 4321;
	// The press chooses the level, and the focus on play then fills in its time and score.
	pScene->OnPress(pScene->GetLevelButton(2), 0);
	pScene->OnChildSetFocus(pScene->GetPlayButton());
	EXPECT_EQ(std::u16string(pScene->GetTimeText()), u"1:15");
	EXPECT_EQ(std::u16string(pScene->GetScoreText()), u"4321");
	EXPECT_TRUE(pScene->IsStatsShown());
}

TEST_F(APlomLevelSelectionTest, SprintButtonsFollowTheirUnlockBits)
{
	// Level L owns bits 2L and 2L + 1, for sprint 0 and sprint 1. For level 1, 0x4 is bit 2 and
	// opens sprint 0; for level 3, 0x80 is bit 7 and opens sprint 1; for level 9, 0xC0000 sets
	// bits 18 and 19 and opens both.
	const struct
	{
		TINT m_iLevel;
		TUINT32 m_uiSprintsUnlocked;
		const char16_t* m_awszIcons[2];
	} kLevelSelectionSprints[] = {
	    {1, 0x0, {u"../Images/Icon_LevelSelect_Locked.tga", u"../Images/Icon_LevelSelect_Locked.tga"}},
	    {1, 0x4, {u"../Images/Icon_LevelSelect_Paint.tga", u"../Images/Icon_LevelSelect_Locked.tga"}},
	    {2, 0x30, {u"../Images/Icon_LevelSelect_Race.tga", u"../Images/Icon_LevelSelect_Paint.tga"}},
	    {3, 0x80, {u"../Images/Icon_LevelSelect_Locked.tga", u"../Images/Icon_LevelSelect_Combat.tga"}},
	    {9, 0xC0000, {u"../Images/Icon_LevelSelect_Landmark.tga", u"../Images/Icon_LevelSelect_Race.tga"}},
	};
	for (const auto& rCase : kLevelSelectionSprints) {
		SCOPED_TRACE(testing::Message() << "level " << rCase.m_iLevel << " sprints " << rCase.m_uiSprintsUnlocked);
		Profile().m_uiSprintsUnlocked = rCase.m_uiSprintsUnlocked;
		// All ten levels are unlocked, so each level in the table can be chosen.
		APlomLevelSelection* pScene = Enter(0, 0x3FF);
		ASSERT_NE(pScene, nullptr);
		pScene->OnPress(pScene->GetLevelButton(rCase.m_iLevel), 0);
		ASSERT_TRUE(pScene->IsLevelChosen());
		TXUIControl* pPlay = pScene->GetPlayButton();
		for (TINT k = 0; k < 2; ++k) {
			TXUIControl* pSprint = pScene->GetSprintButton(k);
			const bool bUnlocked = ((rCase.m_uiSprintsUnlocked >> (2 * rCase.m_iLevel + k)) & 1u) != 0;
			EXPECT_EQ(std::u16string(pSprint->GetImagePath()), std::u16string(rCase.m_awszIcons[k])) << "sprint " << k;
			EXPECT_EQ(pSprint->IsEnabled(), bUnlocked) << "sprint " << k;
			// Sprint 0 is play's right neighbour, sprint 1 its left one.
			EXPECT_EQ(pPlay->GetNavLink(k == 0 ? 1 : 0), bUnlocked ? pSprint : nullptr) << "sprint " << k;
			// The row wraps round: sprint 1 leads left to sprint 0, and sprint 0 leads right to
			// sprint 1. A locked sprint is linked from neither side, so the focus cannot land on
			// it.
			EXPECT_EQ(pScene->GetSprintButton(1 - k)->GetNavLink(k == 0 ? 0 : 1), bUnlocked ? pSprint : nullptr);
		}
		// The next pass needs a new scene that reads the new sprint bits.
		Leave(pScene);
	}
}

TEST_F(APlomLevelSelectionTest, KeyboardFocusTowardsAHiddenLevelButtonStays)
{
	APlomLevelSelection* pScene = Enter(0, 0x001);
	ASSERT_NE(pScene, nullptr);
	ASSERT_EQ(pScene->GetFocusElement(0), pScene->GetLevelButton(0));
	ASSERT_FALSE(pScene->GetLevelButton(1)->IsVisible());
	// The key counts as handled although the focus does not move.
	EXPECT_TRUE(m_pUi->Command(TXUIScene::BUTTON_RIGHT));
	m_pUi->Tick();
	EXPECT_EQ(pScene->GetFocusElement(0), pScene->GetLevelButton(0));

	// A shown neighbour takes the focus.
	pScene->GetLevelButton(1)->SetVisible(TTRUE);
	EXPECT_TRUE(m_pUi->Command(TXUIScene::BUTTON_RIGHT));
	m_pUi->Tick();
	EXPECT_EQ(pScene->GetFocusElement(0), pScene->GetLevelButton(1));
}

TEST_F(APlomLevelSelectionTest, ChoosingTheRandomTrackFadesEveryPreview)
{
	PushMenuState();
	APlomLevelSelection* pScene = Enter(1, 0x003);
	ASSERT_NE(pScene, nullptr);
	pScene->OnPress(pScene->GetLevelButton(0), 0);
	APlomTrackList* pList = pScene->GetTrackList();
	ASSERT_NE(pList, nullptr);
	EXPECT_EQ(pList->GetFocussedItem(), 0);
	EXPECT_TRUE(pList->IsActive());
	EXPECT_STREQ(pList->GetPreviewName(), "M05_lounge.wav");
	// The preview does not sound at once: its bank has to load and some frames must pass before
	// the stream plays.
	WaitForBanks();
	Frames(8);
	ASSERT_TRUE(m_pStreams->IsPlaying("M05_lounge.wav"));

	// Back from the first item lands on the last one, the random choice.
	pScene->OnPress(pScene->GetPrevArrow(), 0);
	EXPECT_EQ(pList->GetFocussedItem(), pList->GetRandomIndex());
	// The random entry has no preview of its own waiting to start.
	EXPECT_FALSE(pList->IsPreviewPending());
	// Leaves time for the fade to finish before the stream is checked.
	Frames(60);
	EXPECT_FALSE(m_pStreams->IsPlaying("M05_lounge.wav"));
}

TEST_F(APlomLevelSelectionTest, ALevelReachesTheMenuStateOnlyThroughTheTrackChoice)
{
	AXUIState* pState = PushMenuState();
	APlomLevelSelection* pScene = Enter(1, 0x003);
	ASSERT_NE(pScene, nullptr);
	pScene->OnPress(pScene->GetLevelButton(0), 0);
	// In this mode too, a press on the level opens the panel and leaves the menu state as it was.
	EXPECT_EQ(pState->GetExitAction(), AXUIState::EXITACTION_None) << "the panel only hands the level over";
	pScene->OnPress(pScene->GetTrackField(), 0);
	EXPECT_EQ(pState->GetExitAction(), AXUIState::EXITACTION_LoadLevel);
	// The override carries the track's name without the ".wav" that the preview name has.
	EXPECT_STREQ(m_pMusic->GetMusicOverrideName(), "M05_lounge");
	// Running the state shows that the action really ends in one load, and of the chosen level.
	EXPECT_EQ(RunMenuState(pState), (std::vector<std::string>{"load LastResort"}));
}

TEST_F(APlomLevelSelectionTest, ASprintStartsAtOnceAndIsRefusedWithoutTheMenuState)
{
	// Bit 0 is sprint 0 of level 0. The same bit in the new flags marks it as not yet tried.
	Profile().m_uiSprintsUnlocked = 0x1;
	Profile().m_uiSprintNewFlags = 0x1;
	APlomLevelSelection* pScene = Enter(0, 0x001);
	ASSERT_NE(pScene, nullptr);
	pScene->OnPress(pScene->GetLevelButton(0), 0);
	{
		// The base state is no menu state: reported, nothing dereferenced.
		VarenTest::AssertCapture oAsserts;
		VarenTest::LogCapture oLog;
		pScene->OnPress(pScene->GetSprintButton(0), 0);
		EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_ERROR, "not a menu state"), 1u);
		EXPECT_TRUE(oAsserts.Saw("IsA( &TGetClass( AXUIState ) )"));
	}
	// The refused press has already cleared the new flag and set the sprint level, while the story
	// level stays at -1.
	EXPECT_EQ(Profile().m_uiSprintNewFlags, 0u);
	EXPECT_EQ(m_pStatus->GetSprintLevel(), 0);
	EXPECT_EQ(m_pStatus->GetSPLevel(), -1);

	// Only now is there a menu state on top, so the same press goes through, and without a track
	// choice.
	AXUIState* pState = PushMenuState();
	pScene->OnPress(pScene->GetSprintButton(0), 0);
	EXPECT_EQ(pState->GetExitAction(), AXUIState::EXITACTION_LoadLevel);
	EXPECT_EQ(RunMenuState(pState), (std::vector<std::string>{"load Plom_In_Venice_Sprint"}));
}

TEST_F(APlomLevelSelectionTest, AfterALevelItEntersOverTheMainMenuWithTheStagesLoop)
{
	APlomLevelSelection* pScene = Enter(1, 0x07F);
	ASSERT_NE(pScene, nullptr);
	TXUIScene* pMainMenu = APlomMenu::FindSceneByID(m_pFrontEnd, u"MainMenu");
	TXUIScene* pSplash = APlomMenu::FindSceneByID(m_pFrontEnd, u"Splash");
	ASSERT_NE(pMainMenu, nullptr);
	ASSERT_NE(pSplash, nullptr);
	// Enter has played the normal way in; from here on just the hand-over is recorded.
	s_vecLevelSelectionMovies.clear();
	// The menu state hands the scene over through its services; other scenes and roots are passed by.
	m_oServices.AGameStateServices::EnterFrontEndScene(m_pFrontEnd, pMainMenu);
	m_oServices.AGameStateServices::EnterFrontEndScene(pMainMenu, pScene);
	EXPECT_TRUE(pMainMenu->IsVisible());
	EXPECT_TRUE(s_vecLevelSelectionMovies.empty());

	// The right pair hides the main menu and links the way back: level selection to main menu to
	// splash.
	m_oServices.AGameStateServices::EnterFrontEndScene(m_pFrontEnd, pScene);
	EXPECT_FALSE(pMainMenu->IsVisible());
	EXPECT_EQ(pScene->GetBackScene(), pMainMenu);
	EXPECT_EQ(pMainMenu->GetBackScene(), pSplash);
	// Seven levels unlocked: the loop of stage 7, without the free-paint step down.
	EXPECT_EQ(s_vecLevelSelectionMovies, std::vector<std::string>{LevelSelectionMoviePath(44) + "|"});
}

namespace {

// A level table without the first story level and the first sprint.
class APlomLevelSelectionMissingTest : public APlomLevelSelectionTest
{
protected:
	// These two are the second story level and the second sprint, so index 0 of both tables is
	// missing.
	void SetUp() override { Build({"Bridge", "Top_Of_The_World_Sprint"}); }
};

} // namespace

// Unlocked or not, a level or sprint the table lacks is not offered: its button stays hidden or
// disabled, and a press that reaches it anyway is refused before the hand-over.
TEST_F(APlomLevelSelectionMissingTest, ALevelTheTableLacksIsNotOfferedAndRefusedBeforeTheHandOver)
{
	AXUIState* pState = PushMenuState();
	// Both sprints of level 0 are unlocked, so a disabled button can only come from the missing
	// table entry.
	Profile().m_uiSprintsUnlocked = 0x3;
	APlomLevelSelection* pScene = Enter(0, 0x003);
	ASSERT_NE(pScene, nullptr);
	EXPECT_FALSE(pScene->GetLevelButton(0)->IsVisible());
	EXPECT_TRUE(pScene->GetLevelButton(1)->IsVisible());
	// Calling OnPress directly gets past the hidden button, and level 0's panel opens with its
	// sprints.
	pScene->OnPress(pScene->GetLevelButton(0), 0);
	EXPECT_FALSE(pScene->GetSprintButton(0)->IsEnabled());
	EXPECT_TRUE(pScene->GetSprintButton(1)->IsEnabled());
	VarenTest::LogCapture oLog;
	// The sprint is refused at its own press, while the story level goes by way of play and the
	// track field and is refused there. Each leaves one error that names the missing level.
	pScene->OnPress(pScene->GetSprintButton(0), 0);
	pScene->OnPress(pScene->GetPlayButton(), 0);
	pScene->OnPress(pScene->GetTrackField(), 0);
	EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_ERROR, "\"Plom_In_Venice_Sprint\""), 1u);
	EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_ERROR, "\"LastResort\""), 1u);
	EXPECT_EQ(pState->GetExitAction(), AXUIState::EXITACTION_None);
	// With no exit action set, running the state must load nothing.
	EXPECT_TRUE(RunMenuState(pState).empty());
}

TEST_F(APlomLevelSelectionTest, TheMusicPanelTakesTheFocusFromPlayAndBackGivesItBack)
{
	PushMenuState();
	APlomLevelSelection* pScene = Enter(0, 0x003);
	ASSERT_NE(pScene, nullptr);
	pScene->OnPress(pScene->GetLevelButton(0), 0);
	// Control states change over some frames, so ticks are needed before each check of a state.
	m_pUi->Tick(30);
	TXUIControl* pPlay = pScene->GetPlayButton();
	TXUIControl* pField = pScene->GetTrackField();
	ASSERT_TRUE(pPlay != nullptr && pField != nullptr);
	// Play must hold the focus at the start, otherwise the checks below would prove nothing.
	ASSERT_EQ(pPlay->GetState(), TXUIElement::STATE_FOCUSED);

	// Only the track field shows the focus; play shows it again when the panel closes.
	pScene->OnPress(pPlay, 0);
	m_pUi->Tick(30);
	EXPECT_NE(pPlay->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_EQ(pField->GetState(), TXUIElement::STATE_FOCUSED);
	// With the panel open, back closes the panel only, and the level selection stays.
	pScene->HandleButtonDown(TXUIScene::BUTTON_BACK, 0);
	m_pUi->Tick(30);
	EXPECT_EQ(pPlay->GetState(), TXUIElement::STATE_FOCUSED);
	EXPECT_NE(pField->GetState(), TXUIElement::STATE_FOCUSED);
}
