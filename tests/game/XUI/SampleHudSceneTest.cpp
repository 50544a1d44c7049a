// The sample data set's "hud.xur" with the in-game skin's HUD visuals, loaded as the game loads
// them (the skin as the second skin): the HUD binds its running score, its paint meter to the
// hero with the meter's skin visual, and its lives to player 1; every number the HUD's parts
// print shows in the text presenter of the part's visual; a time with tenths (a sprint's) shows on
// the challenge timer, one without on the level timer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GUI/T2GUI.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Challenges/AChallenge.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/sampledata/SampleHudScenes.h"

namespace {

// The text the presenter of a_pPart's visual shows, "<none>" without a visual or presenter.
std::u16string SampleHudPresented(Varen::TXUIElement* a_pPart)
{
	// The type has to be checked before the cast, since GetVisual is called on a control.
	if (a_pPart == nullptr || !a_pPart->IsControl()) return u"<none>";
	Varen::TXUIElement* pVisual = static_cast<Varen::TXUIControl*>(a_pPart)->GetVisual();
	Varen::TXUIElement* pValue = pVisual != nullptr ? pVisual->FindChildElement(u"Value") : nullptr;
	if (pValue == nullptr || !pValue->IsA(&TGetClass(Varen::TXUITextPresenter))) return u"<none>";
	const TWCHAR* wszText = static_cast<Varen::TXUITextPresenter*>(pValue)->GetText();
	return wszText != nullptr ? wszText : u"<null>";
}

// Builds the surroundings from the outside in: game status, player and hero, then the UI and its
// classes, then the package, and the HUD scene last. The scene binds to these objects as it is
// created, so they must exist by then and stay alive until TearDown has destroyed the UI.
class SampleHudSceneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		{
			// Without a scoring record the construction logs an Error line.
			GameTest::ContainerFiles oContainers;
			// The container files exist only inside this block, for the construction of the
			// status; the tests run without them.
			m_pStatus = std::make_unique<AGameStatus>();
		}
		m_oPlayers.SetNumPlayers(1);
		// Player 0 needs its hero before the scene is created, because the paint meter is expected
		// to be bound to it as soon as SetUp ends.
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = &m_oHero;
		Varen::T2GUI::Open(TNULL);
		// Not deleted through this pointer: TearDown destroys it as the TXUI singleton.
		m_pXUI = new Varen::TXUI;
		// The scene file names its classes, so they have to be registered before it is loaded;
		// otherwise the root could not come out as an APlomHud.
		APlomXUIClasses::Register();

		// An empty 1920 x 1080 canvas, which WithHudSkinVisuals fills with the HUD's visuals.
		SampleData::UIFile oSkin = {"skin.xur", {}};
		oSkin.m_oRoot.m_strType = u"XuiCanvas";
		oSkin.m_oRoot.m_fWidth = 1920.0f;
		oSkin.m_oRoot.m_fHeight = 1080.0f;
		// Scene and skin go into one package, stored under the name that LoadSecondSkin opens
		// below.
		m_oFiles.System().Bytes("samplehud.vrb") = SampleData::WriteUIPackage(
		    {"samplehud.vrb", {SampleData::HudSceneFile(), SampleData::WithHudSkinVisuals(oSkin)}, {}});
		ASSERT_TRUE(m_pXUI->LoadSecondSkin("mem:samplehud.vrb", "skin.xur"));
		Varen::TXUIScene* pScene = m_pXUI->CreateSceneByIndex(m_pXUI->FindResource(SampleData::UI_HUD_SCENE_FILE), 0);
		// A failure here ends SetUp, and GoogleTest then skips the test body, so the tests can use
		// m_pHud without checking it.
		ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomHud)));
		m_pHud = static_cast<APlomHud*>(pScene);
	}

	void TearDown() override
	{
		// The UI goes first, while the hero, players and status that its scenes are bound to still
		// exist.
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
		// Members are destroyed in reverse order, the hero before m_oPlayers, so the player data
		// must not keep pointing at it.
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
	}

	std::unique_ptr<AGameStatus> m_pStatus;
	APlayerManager m_oPlayers;
	APlomEntity m_oHero;
	VarenFormatsTest::MemoryFiles m_oFiles;
	Varen::TXUI* m_pXUI = nullptr;
	APlomHud* m_pHud = nullptr;
};

} // namespace

// Checks the links from both ends where it can: the status, the player data and the hero must hold
// the very objects that the HUD returns. It then follows the meter through paint amounts 0, 50,
// 100 and, after a reset, 10.
TEST_F(SampleHudSceneTest, TheSampleHudBindsItsScoreMeterAndLives)
{
	ASSERT_NE(m_pHud->GetScoreHud(), nullptr);
	EXPECT_EQ(m_pStatus->GetLevelData().m_pScoreHud, m_pHud->GetScoreHud());
	EXPECT_EQ(m_oPlayers.GetPlomData(TUINT8(0))->m_pLifeHud, m_pHud->GetLifeHud());

	Varen::TXUIElement* pElement = m_pHud->FindChildElementByID(APlomHud::ID_SizeHud);
	ASSERT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(APlomSizeHud)));
	auto* pSize = static_cast<APlomSizeHud*>(pElement);
	EXPECT_EQ(m_oHero.GetHud(), pSize);
	Varen::TXUIElement* pMeter = pSize->GetVisual() != nullptr ? pSize->GetVisual()->FindChildElement(u"PlomPaintMeter") : nullptr;
	ASSERT_TRUE(pMeter != nullptr && pMeter->IsA(&TGetClass(Varen::TXUIGroup))) << "the skin's \"HudSizeMeter\"";
	Varen::TXUITimelineControl* pTimeline = static_cast<Varen::TXUIGroup*>(pMeter)->GetTimelineControl();
	// The full time comes from the skin's timeline: the frame number of a full meter times the
	// length of one frame.
	EXPECT_NEAR(pSize->GetMeterFullTime(), SampleData::HUD_METER_FULL_FRAME * Varen::TXUITimelineControl::SECONDS_PER_FRAME, 1e-5f);
	// The fill shows the paint: unseen at none, half the meter's width at 50.
	Varen::TXUIElement* pFill = pMeter->FindChildElement(u"top");
	ASSERT_NE(pFill, nullptr);
	pSize->SetPaintAmount(0);
	EXPECT_EQ(pFill->GetFlags_Opacity(), 0.0f);
	EXPECT_GT(pFill->GetWidth(), 0.0f) << "a figure keeps three corners";
	pSize->SetPaintAmount(50);
	// Paint is a percentage of the full time, so 50 puts the timeline exactly halfway.
	EXPECT_NEAR(pTimeline->GetTime(), pSize->GetMeterFullTime() * 0.5f, 1e-5f);
	EXPECT_EQ(pFill->GetFlags_Opacity(), 1.0f);
	EXPECT_NEAR(pFill->GetWidth(), 0.5f * pMeter->GetWidth(), 1.0f) << "the meter's own width is the full one";
	pSize->SetPaintAmount(100);
	// 100 has to land on the frame named "Full", which ties the computed full time to the skin's
	// own label.
	EXPECT_NEAR(pTimeline->GetTime(), pTimeline->GetNamedFrameTime(u"Full"), 1e-5f);
	// As at a respawn: the hero plays the meter's "Normal" and sets its paint; the scene's frames
	// leave the meter where the paint put it.
	pSize->Reset();
	pSize->GetVisual()->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	pSize->SetPaintAmount(10);
	// Thirty ticks of one frame each: if the range started above were still driving the meter, its
	// time would have moved away from the 10 percent position by the end.
	for (int i = 0; i < 30; ++i) m_pHud->Tick(Varen::TXUITimelineControl::SECONDS_PER_FRAME);
	EXPECT_NEAR(pTimeline->GetTime(), pSize->GetMeterFullTime() * 0.1f, 1e-5f);
}

TEST_F(SampleHudSceneTest, EveryNumberShowsInThePresenterOfItsPart)
{
	APlomScoreHud* pScore = m_pHud->GetScoreHud();
	ASSERT_NE(pScore, nullptr);
	pScore->Reset();
	EXPECT_EQ(SampleHudPresented(pScore), u"0") << "the score";

	auto* pLives = static_cast<APlomLifeHud*>(m_pHud->GetLifeHud());
	ASSERT_NE(pLives, nullptr);
	pLives->SetLives(3, TFALSE);
	EXPECT_EQ(SampleHudPresented(pLives), u"3") << "the lives";

	auto* pSize = static_cast<APlomSizeHud*>(m_pHud->FindChildElementByID(APlomHud::ID_SizeHud));
	pSize->SetPaintAmount(42);
	EXPECT_EQ(SampleHudPresented(pSize), u"42") << "the paint";

	APlomTimerHud* pTimer = m_pHud->GetTimerHud();
	ASSERT_NE(pTimer, nullptr);
	// The last argument is the tenths, with -1 for none. The seconds are padded to two digits: 1
	// and 5 give "1:05".
	pTimer->SetTime(1, 5, -1);
	EXPECT_EQ(SampleHudPresented(pTimer), u"1:05") << "the timer";
	ASSERT_NE(pTimer->FindChildElementByID(7), nullptr) << "the timer's bar";

	APlomGoalHud* pGoal = m_pHud->GetGoalHud();
	ASSERT_NE(pGoal, nullptr);
	pGoal->SetGoalValue(2500);
	EXPECT_EQ(SampleHudPresented(pGoal), u"2500") << "the goal";

	// The challenge panel: two colours to do, 2 and 1 targets; a bonus beside the score.
	Varen::TXUIElement* pPanel = m_pHud->FindChildElementByID(APlomHud::ID_ChallengeStatusHud);
	ASSERT_TRUE(pPanel != nullptr && pPanel->IsA(&TGetClass(APlomChallengeStatusHud)));
	auto* pStatusHud = static_cast<APlomChallengeStatusHud*>(pPanel);
	Varen::TXUIElement* pGroup = pStatusHud->FindChildElementByID(APlomChallengeStatusHud::ID_PaintGroup);
	ASSERT_NE(pGroup, nullptr);
	// Expects layout a_iShown to be opaque and all others hidden; 0 matches no layout and so means
	// that none shows. The name is built from a single digit, 2 giving "ChallengePaint2", which
	// works for counts up to 9. A failed ASSERT leaves only the lambda, not the test.
	const auto CheckLayoutShown = [pGroup](int a_iShown) {
		for (int n = 1; n <= APlomChallengeStatusHud::MAXSHOWN; ++n) {
			Varen::TXUIElement* pLayout = pGroup->FindChildElement((u"ChallengePaint" + std::u16string(1, char16_t(u'0' + n))).c_str());
			ASSERT_NE(pLayout, nullptr) << n;
			EXPECT_EQ(pLayout->GetFlags_Opacity(), n == a_iShown ? 1.0f : 0.0f) << "layout " << n << " of " << a_iShown;
		}
	};
	// Checked before any counts are given, so that layout 2 appearing later is known to come from
	// ShowPaintCounts.
	CheckLayoutShown(0);
	Varen::TXUIElement* pKind = pStatusHud->FindChildControlByID(APlomChallengeStatusHud::ID_KindControl);
	ASSERT_TRUE(pKind != nullptr && static_cast<Varen::TXUIControl*>(pKind)->GetVisual() != nullptr);
	Varen::TXUIElement* pPaintCaption = static_cast<Varen::TXUIControl*>(pKind)->GetVisual()->FindChildElement(u"Paint");
	ASSERT_NE(pPaintCaption, nullptr);
	EXPECT_EQ(pPaintCaption->GetFlags_Opacity(), 0.0f) << "no kind before a challenge";
	// Zeroed first, so the fields that are not set below have a known value.
	PaintChallengeData::Target aTargets[3] = {};
	aTargets[0].m_iWantedColour = 1;
	aTargets[1].m_iWantedColour = 1;
	aTargets[2].m_iWantedColour = 2;
	// The targets are grouped by wanted colour: 1, 1 and 2 make two colours with counts of 2 and
	// 1, and two colours select layout 2. GetPaintNumber takes that layout first, then the
	// position within it.
	pStatusHud->ShowPaintCounts(aTargets, 3);
	ASSERT_EQ(pStatusHud->GetNumColours(), 2);
	EXPECT_EQ(SampleHudPresented(pStatusHud->GetPaintNumber(2, 0)), u"2");
	EXPECT_EQ(SampleHudPresented(pStatusHud->GetPaintNumber(2, 1)), u"1");
	EXPECT_NE(pStatusHud->GetPaintFigure(2, 1), nullptr);
	CheckLayoutShown(2);
	// A challenge without paint counts shows its text in a separate control, "GenericCounter".
	pStatusHud->ShowText(AChallenge::Type_Combat, u"7");
	EXPECT_EQ(SampleHudPresented(pStatusHud->FindChildControl(u"GenericCounter")), u"7");

	// The second number is the bonus: control 161 must show 250, not the 100 passed before it.
	pScore->AddScore(100, 250, TFALSE, 1.0f);
	EXPECT_EQ(SampleHudPresented(pScore->FindChildControlByID(161)), u"250") << "the first bonus";
}

TEST_F(SampleHudSceneTest, ATimeWithTenthsShowsOnTheChallengeTimerAndOneWithoutOnTheLevelTimer)
{
	APlomTimerHud* pLevel = m_pHud->GetTimerHud();
	APlomTimerHud* pChallenge = m_pHud->GetChallengeTimerHud();
	ASSERT_NE(pLevel, nullptr);
	ASSERT_NE(pChallenge, nullptr);
	EXPECT_NE(pLevel, pChallenge);
	// Gives the level timer a known text first, so a time sent to the wrong timer would be seen as
	// a change from "9:00".
	pLevel->SetTime(9, 0, -1);
	// Sent through the game status's neighbours instead of a timer, so the choice between the two
	// timers is part of the test. Tenths of 2 select the challenge timer, whose main text still
	// reads "1:15".
	AGameStatusNeighbours::Get().SetHudTime(1, 15, 2);
	EXPECT_EQ(SampleHudPresented(pChallenge), u"1:15");
	EXPECT_EQ(SampleHudPresented(pLevel), u"9:00");
	// With -1 for the tenths the time goes to the level timer, and the challenge timer keeps its
	// last text instead of being cleared.
	AGameStatusNeighbours::Get().SetHudTime(3, 7, -1);
	EXPECT_EQ(SampleHudPresented(pLevel), u"3:07");
	EXPECT_EQ(SampleHudPresented(pChallenge), u"1:15");
}
