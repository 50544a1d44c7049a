// The reward screen over the sample's "rewardscreen.xur": the row texts, kind labels and frames
// of every reward type (values outside the tables show nothing), a full list, the profile's
// rewards for a first gold on level 0 in order, four rewards over two pages with no page turn
// while "Display" plays, and the last accept leaving a story level, finishing the boss end
// sequence or opening the sprint game-over screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GameInterface/ABossEndSeqState.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "tests/game/XUI/EndScreenTestScenes.h"
#include "tests/support/AssertCapture.h"

using EndScreenTest::EndScreenFixture;

namespace {

// The boss end sequence without its sounds, letterbox and movie.
class RewardScreenBossState : public ABossEndSeqState
{
public:
	// Both hooks are emptied, so pushing this state and later resetting the controller run no
	// entry or exit work. The step that the leaving test reads still comes from the real class.
	void OnInsertion() override {}
	void OnRemoval() override {}
};

// Opens the screen through the real scene system and reads back what a row shows. The helpers go
// through a row's visual, so they need a scene whose rows have been created.
class APlomRewardScreenTest : public EndScreenFixture
{
protected:
	// The screen made hidden as the score screen makes it, filled, then pushed.
	APlomRewardScreen* OpenWith(const std::vector<APlomRewardScreen::Reward>& a_rvecRewards)
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource(SampleData::UI_REWARD_SCREEN_FILE), 0);
		EXPECT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomRewardScreen)));
		// EXPECT_TRUE above records a failure but does not stop, and gtest's ASSERT macros cannot
		// be used in a function that returns a value. This second test keeps the static_cast from
		// running on a wrong type; callers must check for null.
		if (pScene == nullptr || !pScene->IsA(&TGetClass(APlomRewardScreen))) return nullptr;
		auto* pScreen = static_cast<APlomRewardScreen*>(pScene);
		// The list is filled before the push, so it is complete by the time the screen becomes
		// active and its first page is read.
		for (const APlomRewardScreen::Reward& rReward : a_rvecRewards) pScreen->AddReward(rReward.m_iType, rReward.m_iValue);
		pXUI->PushScene(pXUI->GetActiveScene(), pScreen);
		// Tests send input straight after this call, so the wait also covers the time in which
		// input is blocked, not just the change of the active scene.
		WaitFor([pXUI, pScreen] { return pXUI->GetActiveScene() == pScreen && !pXUI->IsInputBlocked(); });
		return pScreen;
	}
	// A part of a row's visual; null without one.
	static Varen::TXUIElement* RowPart(APlomRewardScreen* a_pScreen, TINT a_iRow, const TWCHAR* a_wszPart)
	{
		auto* pRow = static_cast<Varen::TXUIControl*>(a_pScreen->GetRow(a_iRow));
		return pRow != nullptr && pRow->GetVisual() ? pRow->GetVisual()->FindChildElement(a_wszPart) : nullptr;
	}
	static std::u16string RowText(APlomRewardScreen* a_pScreen, TINT a_iRow, const TWCHAR* a_wszPart)
	{
		Varen::TXUIElement* pPart = RowPart(a_pScreen, a_iRow, a_wszPart);
		const TWCHAR* wszText = pPart != nullptr ? static_cast<Varen::TXUIControl*>(pPart)->GetText() : nullptr;
		return wszText != nullptr ? std::u16string(wszText) : u"<none>";
	}
	static bool PageShowing(APlomRewardScreen* a_pScreen) { return APlomRewardScreen::IsTimelinePlaying(a_pScreen->GetPage()); }
	// Returns the matching entries of the sound log as a running total: three after a first page
	// of three rewards, four once the next page adds one.
	std::vector<std::string> RewardSounds()
	{
		std::vector<std::string> vecOut;
		for (const std::string& rSound : m_oSound.Created())
			if (rSound == "4/" + std::to_string(APlomRewardScreen::SOUND_REWARD)) vecOut.push_back(rSound);
		return vecOut;
	}
};

// The sample without the sprint game-over screen.
class APlomRewardScreenWithoutGameOverTest : public APlomRewardScreenTest
{
protected:
	// gtest constructs the fixture before it calls SetUp, so the flag is already in place for any
	// set-up step that reads it.
	APlomRewardScreenWithoutGameOverTest() { m_bWithoutSprintGameOver = true; }
};

// Checks the static lookups alone; no scene is opened. A text in the sample reads as "s" followed
// by its string number, so "s125" means string 125 was looked up.
TEST_F(APlomRewardScreenTest, EachTypeShowsItsTextKindAndFramesAndNothingOutsideItsTable)
{
	struct RewardScreenTextCase
	{
		TINT m_iType;
		TINT m_iValue;
		const char16_t* m_wszText;
	};
	using R = APlomRewardScreen;
	// Several rows sit on either side of a table's end: level 10 has a text and 11 has none,
	// likewise sprint 19 and 20, cutscene 11 and 12, gallery 9 and 10. Sprint 2 gives 137 but
	// sprint 3 gives 136, so the numbers cannot be worked out as a base plus the value.
	const RewardScreenTextCase kRewardScreenTexts[] = {
	    {R::REWARD_LEVEL_UNLOCKED, 1, u"s125"},     {R::REWARD_LEVEL_COMPLETED, 10, u"s154"},
	    {R::REWARD_LEVEL_UNLOCKED, 11, u""},        {R::REWARD_LEVEL_UNLOCKED, -1, u""},
	    {R::REWARD_SPRINT_UNLOCKED, 2, u"s137"},    {R::REWARD_SPRINT_UNLOCKED, 3, u"s136"},
	    {R::REWARD_SPRINT_UNLOCKED, 19, u"s153"},   {R::REWARD_SPRINT_UNLOCKED, 20, u""},
	    {R::REWARD_CUTSCENE_UNLOCKED, 0, u"s821"},  {R::REWARD_CUTSCENE_UNLOCKED, 11, u"s822"},
	    {R::REWARD_CUTSCENE_UNLOCKED, 3, u"s126"},  {R::REWARD_CUTSCENE_UNLOCKED, 12, u""},
	    {R::REWARD_MOVIE_UNLOCKED, 3, u"s851"},     {R::REWARD_MOVIE_UNLOCKED, 35, u""},
	    {R::REWARD_GALLERY_UNLOCKED, 9, u"s789"},   {R::REWARD_GALLERY_UNLOCKED, 10, u""},
	    {R::REWARD_PARTY_UNLOCKED, 2, u"s805"},     {R::REWARD_PARTY_UNLOCKED, 9, u""},
	    {R::REWARD_NUMTYPES, 0, u""},               {-1, 0, u""},
	};
	for (const RewardScreenTextCase& rCase : kRewardScreenTexts)
		EXPECT_EQ(std::u16string(R::GetRewardText({rCase.m_iType, rCase.m_iValue})), rCase.m_wszText)
		    << rCase.m_iType << " " << rCase.m_iValue;

	struct RewardScreenKindCase
	{
		TINT m_iType;
		TINT m_iKind;
		const char16_t* m_wszFrom;
		const char16_t* m_wszTo;
	};
	// Level and sprint rows run from one named frame to another, while the remaining kinds name
	// the same frame twice.
	const RewardScreenKindCase kRewardScreenKinds[] = {
	    {R::REWARD_LEVEL_UNLOCKED, 215, u"Normal", u"EndNormal"},   {R::REWARD_LEVEL_COMPLETED, 218, u"Normal", u"EndNormal"},
	    {R::REWARD_SPRINT_UNLOCKED, 216, u"Normal", u"EndNormal"},  {R::REWARD_CUTSCENE_UNLOCKED, 212, u"Movie", u"Movie"},
	    {R::REWARD_MOVIE_UNLOCKED, 213, u"Movie", u"Movie"},         {R::REWARD_GALLERY_UNLOCKED, 214, u"Gallery", u"Gallery"},
	    {R::REWARD_PARTY_UNLOCKED, 580, u"PlomParty", u"PlomParty"},
	};
	for (const RewardScreenKindCase& rCase : kRewardScreenKinds) {
		EXPECT_EQ(R::GetKindStringID(rCase.m_iType), rCase.m_iKind) << rCase.m_iType;
		const TWCHAR* wszFrom = nullptr;
		const TWCHAR* wszTo = nullptr;
		// This has to be an ASSERT: on a false return the pointers could still be null, and
		// building a u16string from null is undefined.
		ASSERT_TRUE(R::GetRowFrames(rCase.m_iType, wszFrom, wszTo));
		EXPECT_EQ(std::u16string(wszFrom), rCase.m_wszFrom);
		EXPECT_EQ(std::u16string(wszTo), rCase.m_wszTo);
	}
	const TWCHAR* wszFrom = nullptr;
	const TWCHAR* wszTo = nullptr;
	EXPECT_FALSE(R::GetRowFrames(R::REWARD_NUMTYPES, wszFrom, wszTo));
	// An unknown type gives -1 here, whereas its reward text is an empty string.
	EXPECT_EQ(R::GetKindStringID(-1), -1);
}

TEST_F(APlomRewardScreenTest, AFullListKeepsItsTenAndReportsTheDroppedOne)
{
	APlomRewardScreen oScreen;
	// The capture must exist before the loop, since the assertion fires inside the last AddReward.
	VarenTest::AssertCapture oAsserts;
	// The <= makes one call more than the list can hold. The values equal their index, so any
	// shifted or overwritten slot would show.
	for (TINT i = 0; i <= APlomRewardScreen::MAXREWARDS; ++i) oScreen.AddReward(APlomRewardScreen::REWARD_MOVIE_UNLOCKED, i);
	EXPECT_EQ(oScreen.GetNumRewards(), APlomRewardScreen::MAXREWARDS);
	// The last slot still holds its own value, so the extra reward did not replace it; slot 0 is
	// checked next to rule out a wrap to the start.
	EXPECT_EQ(oScreen.GetReward(APlomRewardScreen::MAXREWARDS - 1).m_iValue, APlomRewardScreen::MAXREWARDS - 1);
	EXPECT_TRUE(oScreen.GetReward(0).m_iValue == 0 && oAsserts.Saw("m_iNumRewards < MAXREWARDS"));
}

// The screen is never pushed here; it only serves as the list into which the profile puts its
// rewards.
TEST_F(APlomRewardScreenTest, AFirstGoldOnTheFirstLevelAddsSixRewardsInOrder)
{
	APlomRewardScreen oScreen;
	m_oProfiles.GetCurrentProfile()->RecordLevelResult(0, APlayerProfile::LEVELMODE_NORMAL, EnSaveData::RANK_4, 100.0f,
	                                                  5000, &oScreen);
	using R = APlomRewardScreen;
	// Comparing whole vectors checks count, order and values at once. Order matters because the
	// screen fills its rows from the front of this list.
	const std::vector<std::pair<TINT, TINT>> vecExpected = {{R::REWARD_LEVEL_UNLOCKED, 1},    {R::REWARD_LEVEL_COMPLETED, 0},
	                                                        {R::REWARD_CUTSCENE_UNLOCKED, 1}, {R::REWARD_PARTY_UNLOCKED, 2},
	                                                        {R::REWARD_SPRINT_UNLOCKED, 0},   {R::REWARD_SPRINT_UNLOCKED, 1}};
	std::vector<std::pair<TINT, TINT>> vecGot;
	for (TINT i = 0; i < oScreen.GetNumRewards(); ++i) vecGot.emplace_back(oScreen.GetReward(i).m_iType, oScreen.GetReward(i).m_iValue);
	EXPECT_EQ(vecGot, vecExpected);
}

// With three rows to a page, rewards 0 to 2 fill the first page and reward 3 goes alone on the
// second.
TEST_F(APlomRewardScreenTest, FourRewardsTakeTwoPagesAndTheLastAcceptLeavesTheLevel)
{
	using R = APlomRewardScreen;
	APlomRewardScreen* pScreen = OpenWith({{R::REWARD_LEVEL_UNLOCKED, 1},
	                                       {R::REWARD_CUTSCENE_UNLOCKED, 0},
	                                       {R::REWARD_SPRINT_UNLOCKED, 3},
	                                       {R::REWARD_PARTY_UNLOCKED, 2}});
	ASSERT_NE(pScreen, nullptr);
	ASSERT_NE(pScreen->GetPage(), nullptr);
	// This is the index of the first reward not yet shown: 3 after the first page, 4 after the
	// second.
	EXPECT_EQ(pScreen->GetNextReward(), 3);
	EXPECT_EQ(RowText(pScreen, 0, u"Description"), u"s125");
	EXPECT_EQ(RowText(pScreen, 1, u"Description"), u"s821");
	EXPECT_EQ(RowText(pScreen, 2, u"Description"), u"s136");
	EXPECT_EQ(RowText(pScreen, 1, u"ItemType"), u"s212");
	EXPECT_EQ(EndScreenTest::FrameOf(pScreen->GetRow(1)), "Movie");
	EXPECT_EQ(RewardSounds().size(), 3u);

	// The accept below proves something only if the page is still playing, so the test stops here
	// if it has already finished.
	ASSERT_TRUE(PageShowing(pScreen));
	Accept();
	Step();
	EXPECT_EQ(pScreen->GetNextReward(), 3) << "no page turn while \"Display\" plays";
	ASSERT_TRUE(WaitFor([&] { return !PageShowing(pScreen); }));
	// The page's "Bling2" lights the second row up, and no other.
	for (TINT iRow = 0; iRow < APlomRewardScreen::NUMROWS; ++iRow) RowPart(pScreen, iRow, u"Bling")->StopTimeline();
	// The bling timelines were stopped above so that one found playing now must come from this
	// event. The number in the event name counts from one: "Bling2" is row index 1.
	EXPECT_TRUE(pScreen->ProcessEvent(9, u"Bling2"));
	EXPECT_FALSE(APlomRewardScreen::IsTimelinePlaying(RowPart(pScreen, 0, u"Bling")));
	EXPECT_TRUE(APlomRewardScreen::IsTimelinePlaying(RowPart(pScreen, 1, u"Bling")));
	EXPECT_EQ(EndScreenTest::FrameOf(RowPart(pScreen, 1, u"Bling")), "Bling");

	Accept();
	Step();
	EXPECT_EQ(pScreen->GetNextReward(), 4);
	// The fourth reward is written into row 0 again, replacing the text of the first.
	EXPECT_EQ(RowText(pScreen, 0, u"Description"), u"s805");
	EXPECT_EQ(RowText(pScreen, 0, u"ItemType"), u"s580");
	EXPECT_TRUE(pScreen->GetRow(0)->IsVisible());
	// Rows without a reward are hidden; otherwise they could still show the previous page's texts.
	EXPECT_FALSE(pScreen->GetRow(1)->IsVisible());
	EXPECT_FALSE(pScreen->GetRow(2)->IsVisible());
	EXPECT_EQ(RewardSounds().size(), 4u);

	ASSERT_TRUE(WaitFor([&] { return !PageShowing(pScreen); }));
	// No rewards remain, so this accept starts the fade. The exit is requested only later, and by
	// then the fade alpha has reached 1.
	Accept();
	EXPECT_TRUE(pScreen->IsLeaving());
	EXPECT_TRUE(m_oController->IsFading(0));
	EXPECT_FALSE(m_pState->IsExitRequested());
	ASSERT_TRUE(WaitFor([&] { return m_pState->IsExitRequested(); }));
	EXPECT_EQ(m_oController->GetFadeAlpha(0), 1.0f);
}

// The sprint level is set before the screen opens. A single reward makes a single page, so the
// first accept after "Display" is also the last.
TEST_F(APlomRewardScreenTest, OnASprintTheLastAcceptOpensTheSprintGameOverWithoutAFade)
{
	m_oProps.m_sprintLevel = 1;
	APlomRewardScreen* pScreen = OpenWith({{APlomRewardScreen::REWARD_GALLERY_UNLOCKED, 2}});
	ASSERT_NE(pScreen, nullptr);
	ASSERT_TRUE(WaitFor([&] { return !PageShowing(pScreen); }));
	EXPECT_TRUE(Accept());
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// The null test keeps waiting if no scene is active during the change, since the next line
	// reads the ID of the active scene.
	ASSERT_TRUE(WaitFor([&] { return pXUI->GetActiveScene() != pScreen && pXUI->GetActiveScene() != nullptr; }));
	EXPECT_EQ(std::u16string(pXUI->GetActiveScene()->GetID()), u"SprintGameOver");
	EXPECT_FALSE(pScreen->IsLeaving());
	EXPECT_FALSE(m_oController->IsFading(0));
	EXPECT_FALSE(m_pState->IsExitRequested());
}

// A sprint game-over that the sample lacks is one Warning, in the reward screen's name; the
// screen stays.
TEST_F(APlomRewardScreenWithoutGameOverTest, OnASprintAMissingGameOverIsReportedOnceInTheScreensName)
{
	m_oProps.m_sprintLevel = 1;
	APlomRewardScreen* pScreen = OpenWith({{APlomRewardScreen::REWARD_GALLERY_UNLOCKED, 2}});
	ASSERT_NE(pScreen, nullptr);
	ASSERT_TRUE(WaitFor([&] { return !PageShowing(pScreen); }));
	// Created only after the screen has opened, so messages from loading it stay out of the
	// comparison.
	VarenTest::LogCapture oLog;
	// The accept counts as handled even though no scene can be opened.
	EXPECT_TRUE(Accept());
	Step(10);
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetActiveScene(), pScreen);
	EXPECT_FALSE(m_pState->IsExitRequested());
	// Comparing the full list means a second warning, for instance one per step, would fail the
	// test.
	EXPECT_EQ(oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"1 APlomRewardScreen: scene 'sprintgameover.xur' not found; no scene is shown"});
}

TEST_F(APlomRewardScreenTest, LeavingFinishesTheBossEndSequenceAndReportsAnyOtherState)
{
	// Clears the states set up by the fixture, so that the boss state is the one LeaveLevel finds.
	m_oController->ResetToBase();
	// The test keeps a plain pointer and does not delete it; it is read only before the next
	// reset.
	auto* pBoss = new RewardScreenBossState;
	ASSERT_TRUE(m_oController->PushState(pBoss));
	APlomRewardScreen::LeaveLevel();
	EXPECT_EQ(pBoss->GetStep(), ABossEndSeqState::STEP_Finished);

	// After this reset neither a boss sequence nor a level is current, so LeaveLevel ends in its
	// assertion. The expected text is the failed condition itself, spaces included.
	m_oController->ResetToBase();
	VarenTest::AssertCapture oAsserts;
	APlomRewardScreen::LeaveLevel();
	EXPECT_TRUE(oAsserts.Saw("IsA( &TGetClass( AInGameState ) )"));
}

} // namespace
