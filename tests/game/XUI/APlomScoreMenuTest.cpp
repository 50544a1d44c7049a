// The score screen over the sample's "scoremenu.xur": the time texts, the medal frames and the
// new-record rule (medal earned x medal held x best time); a finished level shown, recorded into
// the current profile and saved, then continued into the reward screen; a result without
// rewards fading out and leaving; Continue ignored while its prompt fades in; a level without
// paintables or target time; the award rows' focus sounds; the title of a level outside the story;
// a locale points text with a second conversion shown as it stands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIText.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "game/XUI/InGame/APlomScoreMenu.h"
#include "tests/game/XUI/EndScreenTestScenes.h"

using EndScreenTest::EndScreenFixture;

namespace {

TEST(APlomScoreMenuTableTest, TimesMedalsAndTheNewRecordRule)
{
	const std::pair<float, const char16_t*> kScoreMenuTimes[] = {
	    {65.4f, u"1:05"}, {59.9f, u"0:59"}, {600.0f, u"10:00"}, {9.5f, u"0:09"}, {0.0f, u"0:00"}, {3599.9f, u"59:59"}, {-3.0f, u"0:00"},
	};
	for (const auto& [fSeconds, wszText] : kScoreMenuTimes) {
		TWCHAR wszTime[APlomScoreMenu::TEXT_SIZE];
		APlomScoreMenu::FormatSeconds(fSeconds, wszTime, APlomScoreMenu::TEXT_SIZE);
		EXPECT_EQ(std::u16string(wszTime), wszText) << fSeconds;
	}

	const std::pair<TUINT32, const char16_t*> kScoreMenuMedals[] = {
	    {0, u"NoMedal"}, {0x1, u"Bronze"}, {0x2, u"Silver"}, {0x4, u"Gold"}, {0x3, u"Bronze"}, {0x10, u"NoMedal"},
	};
	for (const auto& [uiAwards, wszFrame] : kScoreMenuMedals)
		EXPECT_EQ(std::u16string(APlomScoreMenu::GetMedalFrame(uiAwards)), wszFrame) << uiAwards;

	struct ScoreMenuRecordCase
	{
		TUINT32 m_uiEarned;
		TUINT32 m_uiHeld;
		float m_fBest;
		bool m_bShown;
	};
	constexpr float kScoreMenuTime = 100.0f;
	const ScoreMenuRecordCase kScoreMenuRecords[] = {
	    // A medal not held before.
	    {0x1, 0x0, 50.0f, true},   {0x2, 0x1, 50.0f, true},   {0x4, 0x2, 50.0f, true},
	    // A better medal held.
	    {0x1, 0x2, 0.0f, false},   {0x1, 0x4, 0.0f, false},   {0x2, 0x4, 0.0f, false},
	    // The same medal: only a better time (or none stored).
	    {0x1, 0x1, 150.0f, true},  {0x1, 0x1, 50.0f, false},  {0x4, 0x4, 0.0f, true},   {0x2, 0x2, 100.0f, false},
	    // No medal: the best-time rule alone.
	    {0x0, 0x0, 0.0f, true},    {0x0, 0x4, 150.0f, true},  {0x0, 0x4, 50.0f, false},
	    // Award bits beside the medal bits change nothing.
	    {0x101, 0x10, 50.0f, true}, {0x0, 0x80, 50.0f, false},
	};
	for (const ScoreMenuRecordCase& rCase : kScoreMenuRecords)
		EXPECT_EQ(APlomScoreMenu::IsNewRecord(rCase.m_uiEarned, rCase.m_uiHeld, rCase.m_fBest, kScoreMenuTime), rCase.m_bShown)
		    << rCase.m_uiEarned << " held " << rCase.m_uiHeld << " best " << rCase.m_fBest;
}

class APlomScoreMenuTest : public EndScreenFixture
{
protected:
	APlomScoreMenuTest() { m_mapTexts[APlomScoreMenu::STRING_POINTS] = u"%d pts"; }

	// Level 2 won with gold, 1234 points in 65.4 s: half the buildings painted (Paint50), all
	// challenges but one, the time award, trees 3/5.
	void FinishLevel()
	{
		m_oStatus.SetSPLevel(2);
		AGameStatus::LevelData& rData = m_oStatus.GetLevelData();
		AGameStatus::PlayerData& rPlayer = rData.m_aPlayerData[0];
		rPlayer.m_iPoints = 1234;
		rPlayer.m_uiAwards = AGameStatus::AWARD_Medal3 | AGameStatus::AWARD_Complete50 | AGameStatus::AWARD_ParTime;
		rPlayer.m_iBuildingsPainted = 2;
		rPlayer.m_iTreesPainted = 3;
		rData.m_auiLevelCounts[0] = 4;
		rData.m_auiLevelCounts[1] = 5;
		rData.m_iChallengesCompleted = 1;
		rData.m_iNumChallenges = 2;
		rData.m_fElapsed = 65.4f;
		rData.m_fParTime = 90.0f;
	}
	APlomScoreMenu* Show() { return Open<APlomScoreMenu>(SampleData::UI_SCORE_MENU_FILE); }
	// Steps through the fade-in until the result is recorded.
	bool WaitDone(APlomScoreMenu* a_pMenu)
	{
		return WaitFor([a_pMenu] { return a_pMenu->IsDone(); });
	}
	static std::u16string TextOf(Varen::TXUIElement* a_pElement)
	{
		const TWCHAR* wszText = nullptr;
		if (a_pElement != nullptr && a_pElement->IsA(&TGetClass(Varen::TXUIControl)))
			wszText = static_cast<Varen::TXUIControl*>(a_pElement)->GetText();
		return wszText != nullptr ? std::u16string(wszText) : u"<none>";
	}
	static Varen::TXUIElement* RowPart(APlomScoreMenu* a_pMenu, TINT a_iRow, const TWCHAR* a_wszPart)
	{
		auto* pRow = static_cast<Varen::TXUIControl*>(a_pMenu->GetAwardRow(a_iRow));
		return pRow != nullptr && pRow->GetVisual() ? pRow->GetVisual()->FindChildElement(a_wszPart) : nullptr;
	}
};

TEST_F(APlomScoreMenuTest, AWonLevelIsShownRecordedSavedAndContinuedIntoItsRewards)
{
	FinishLevel();
	APlomScoreMenu* pMenu = Show();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_TRUE(m_pState->IsPaused());
	EXPECT_EQ(m_oMusic.Take(), (std::vector<std::string>{"pause 0 0.75", "snapshot vistacam"}));
	EXPECT_EQ(TextOf(pMenu->FindChildControlByID(APlomScoreMenu::ID_Level)), u"s126");
	EXPECT_EQ(std::u16string(pMenu->GetPointsText()), u"1234 pts");
	EXPECT_EQ(std::u16string(pMenu->GetTimeText()), u"1:05");
	EXPECT_TRUE(pMenu->FindChildControlByID(APlomScoreMenu::ID_BestScore)->IsVisible());
	EXPECT_TRUE(pMenu->FindChildControlByID(APlomScoreMenu::ID_NewRecord)->IsVisible());
	auto* pMedal = static_cast<Varen::TXUIControl*>(pMenu->FindChildControlByID(APlomScoreMenu::ID_Medal));
	EXPECT_EQ(EndScreenTest::FrameOf(pMedal->GetVisual()->FindChildElement(u"Medals")), "Gold");

	// The paint row, the challenges, the earned time and the trees.
	EXPECT_EQ(TextOf(RowPart(pMenu, 0, u"100percent")), u"50%");
	EXPECT_EQ(TextOf(RowPart(pMenu, 0, u"Title")), u"s71");
	EXPECT_EQ(EndScreenTest::FrameOf(RowPart(pMenu, 0, u"gp")), "MedalPaint50On");
	EXPECT_EQ(TextOf(RowPart(pMenu, 1, u"100percent")), u"1/2");
	EXPECT_EQ(EndScreenTest::FrameOf(RowPart(pMenu, 1, u"gp")), "MedalChallengeOff");
	EXPECT_EQ(TextOf(RowPart(pMenu, 2, u"100percent")), u"1:05");
	EXPECT_EQ(TextOf(RowPart(pMenu, 4, u"100percent")), u"3/5");
	EXPECT_EQ(TextOf(RowPart(pMenu, 9, u"100percent")), u"0/1");
	const std::vector<bool> vecAchieved = {true, false, true, false, false, false, false, false, false, false};
	for (TINT i = 0; i < APlomScoreMenu::MAXACHIEVEMENTS; ++i) EXPECT_EQ(pMenu->IsAchieved(i), vecAchieved[i]) << i;

	ASSERT_TRUE(WaitDone(pMenu));
	const EnSaveData::ProfileData* pData = m_oProfiles.GetCurrentProfile()->GetData();
	EXPECT_NE(pData->m_auiLevelMedals[2] & EnSaveData::RANK_4, 0u);
	EXPECT_EQ(pData->m_auiLevelScores[2], 1234u);
	EXPECT_EQ(m_oServices.Take(), (VarenTest::Trace{"save"}));
	ASSERT_NE(pMenu->GetRewardScreen(), nullptr);
	EXPECT_EQ(pMenu->GetRewardScreen()->GetNumRewards(), 6);

	Accept();
	EXPECT_TRUE(pMenu->IsContinueRequested());
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	ASSERT_TRUE(WaitFor([pXUI, pMenu] { return pXUI->GetActiveScene() == pMenu->GetRewardScreen(); }));
	EXPECT_FALSE(pMenu->IsLeaving());
	EXPECT_FALSE(m_pState->IsExitRequested());
}

TEST_F(APlomScoreMenuTest, WithoutRewardsContinueFadesOutAndLeaves)
{
	// No medal and no completion: recorded and saved, but nothing unlocked.
	m_oStatus.SetSPLevel(3);
	APlomScoreMenu* pMenu = Show();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_TRUE(WaitDone(pMenu));
	EXPECT_EQ(m_oServices.Take(), (VarenTest::Trace{"save"}));
	ASSERT_NE(pMenu->GetRewardScreen(), nullptr);
	EXPECT_EQ(pMenu->GetRewardScreen()->GetNumRewards(), 0);
	Accept();
	ASSERT_TRUE(WaitFor([pMenu] { return pMenu->IsLeaving(); }));
	EXPECT_EQ(pMenu->GetRewardScreen(), nullptr);
	EXPECT_TRUE(m_oController->IsFading(0));
	EXPECT_FALSE(m_pState->IsExitRequested());
	ASSERT_TRUE(WaitFor([this] { return m_pState->IsExitRequested(); }));
	EXPECT_EQ(m_oController->GetFadeAlpha(0), 1.0f);
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetActiveScene(), pMenu);
}

TEST_F(APlomScoreMenuTest, ContinueWaitsForThePromptAndTheRecord)
{
	// A level mode of -1 records nothing and saves nothing, and is done all the same.
	m_oStatus.SetLevelMode(-1);
	m_oStatus.SetSPLevel(0);
	m_oStatus.GetLevelData().m_aPlayerData[0].m_uiAwards = AGameStatus::AWARD_Medal3;
	APlomScoreMenu* pMenu = Show();
	ASSERT_NE(pMenu, nullptr);
	Varen::TXUIElement* pPrompt = pMenu->FindChildControlByID(APlomScoreMenu::ID_Continue);
	ASSERT_NE(pPrompt, nullptr);
	Accept();
	EXPECT_FALSE(pMenu->IsContinueRequested()) << "nothing recorded yet";
	ASSERT_TRUE(WaitDone(pMenu));
	EXPECT_TRUE(m_oServices.Take().empty());
	EXPECT_EQ(m_oProfiles.GetCurrentProfile()->GetData()->m_auiLevelMedals[0], 0u);
	pPrompt->SetOpacity(0.5f);
	Accept();
	EXPECT_FALSE(pMenu->IsContinueRequested()) << "the prompt still fades in";
	pPrompt->SetOpacity(1.0f);
	Accept();
	EXPECT_TRUE(pMenu->IsContinueRequested());
}

TEST_F(APlomScoreMenuTest, ALevelWithoutPaintablesShowsNoShareAndAwardRowsSoundWhetherEarned)
{
	m_oStatus.GetLevelData().m_aPlayerData[0].m_uiAwards = AGameStatus::AWARD_Complete100;
	m_oStatus.GetLevelData().m_fElapsed = 54.4f;
	APlomScoreMenu* pMenu = Show();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(TextOf(RowPart(pMenu, 0, u"100percent")), u"");
	EXPECT_EQ(EndScreenTest::FrameOf(RowPart(pMenu, 0, u"gp")), "MedalPaint100On");
	EXPECT_EQ(EndScreenTest::FrameOf(RowPart(pMenu, 2, u"gp")), "MedalTimeOff");
	EXPECT_EQ(TextOf(RowPart(pMenu, 2, u"100percent")), u"0:54") << "no target time: the level's own";
	m_oSound.Clear();
	for (const char16_t* wszAward : {u"Award1", u"Award2"}) {
		auto* pAward = static_cast<Varen::TXUIControl*>(pMenu->FindChildControl(wszAward));
		ASSERT_NE(pAward, nullptr);
		EXPECT_FALSE(pMenu->OnChildSetFocus(pAward));
	}
	EXPECT_EQ(m_oSound.Created(), (std::vector<std::string>{"4/77", "4/79"}));
}

TEST_F(APlomScoreMenuTest, ALevelOutsideTheStoryIsTitledByItsRecord)
{
	// No story level: without a title string in its record the title is empty, with one it shows.
	APlomScoreMenu* pUntitled = Show();
	ASSERT_NE(pUntitled, nullptr);
	EXPECT_EQ(TextOf(pUntitled->FindChildControlByID(APlomScoreMenu::ID_Level)), u"");
	m_oProps.m_titleString = 300;
	EXPECT_EQ(std::u16string(APlomScoreMenu::GetTitle(-1)), u"s300");
	EXPECT_EQ(std::u16string(APlomScoreMenu::GetTitle(10)), u"s300") << "past the story's ten";
	EXPECT_EQ(std::u16string(APlomScoreMenu::GetTitle(1)), u"s125") << "a story level by its number";
}

TEST_F(APlomScoreMenuTest, APointsTextWithASecondConversionIsShownAsItStands)
{
	m_pLocale.reset();
	m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(
	    std::map<int, std::u16string>{{APlomScoreMenu::STRING_POINTS, u"%d pts %s"}});
	m_oStatus.GetLevelData().m_aPlayerData[0].m_iPoints = 7;
	APlomScoreMenu* pMenu = Show();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(std::u16string(pMenu->GetPointsText()), u"%d pts %s");
}

} // namespace
