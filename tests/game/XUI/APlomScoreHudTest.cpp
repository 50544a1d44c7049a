// The score HUD over a scene file with eight bonus controls and the energy gauge, reading a game
// status in an in-game state: counting, the instant-score cheat, the bonus column and the gauge.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Cheats/ACheatManager.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "tests/game/XUI/HudMeterTestScenes.h"

using namespace HudMeterTest;

namespace {

// A jump of the score from 0: the steps of the count in order of size, each run's length.
struct ScoreHudCountCase
{
	// m_iSteps10 counts the last step too, and m_iLastStep gives that step's real size, which is
	// below 10 when the remainder is not a multiple of 10.
	TINT m_iTarget;
	TINT m_iSteps500;
	TINT m_iSteps100;
	TINT m_iSteps10;
	TINT m_iLastStep;
};

// The step depends on what is left: 500 while more than 5000 remain, 100 while more than 1000,
// otherwise 10. 12005 shows both limits: after 14 steps 5005 remain, so a 15th step of 500
// follows; 36 steps of 100 then take 4505 to 905, and 90 tens and a 5 finish it.
const ScoreHudCountCase kScoreHudCounts[] = {
    // 14 x 500 to 7000 (5000 left), 40 x 100 to 11000, 100 x 10, the last landing exactly.
    {12000, 14, 40, 100, 10},
    {12005, 15, 36, 91, 5},
    {1000, 0, 0, 100, 10},
    {1001, 0, 1, 91, 1},
    {7, 0, 0, 1, 7},
};

std::u16string ScoreHudText(TINT a_iValue)
{
	std::u16string str;
	// Digits and the minus sign have the same codes in char16_t, so widening character by
	// character is exact.
	for (char c : std::to_string(a_iValue)) str += char16_t(c);
	return str;
}

// Each test starts with one player in an in-game state and a HUD that has been reset and ticked
// once, so the shown score is 0 and the bonus entries are free.
class APlomScoreHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		AddHudMeterScoreScenes(m_oDriver);
		ASSERT_TRUE(m_oDriver.Load());
		m_pHud = CreateHudMeterScene<APlomScoreHud>(u"Score");
		ASSERT_NE(m_pHud, nullptr);
		m_pHud->Reset();
		m_oDriver.Tick();
	}

	// Ticks until the shown score stops moving; the step sizes taken, one per frame.
	std::vector<TINT> CountSteps()
	{
		std::vector<TINT> vecSteps;
		// The limit only ends a count that never settles; the longest case here, 12000, takes 154
		// frames.
		for (TINT i = 0; i < 1000; ++i) {
			const TINT iBefore = m_pHud->GetShownScore();
			m_oDriver.Tick();
			// A first frame without movement is forgiven; after that, one still frame means the
			// count is at rest.
			if (m_pHud->GetShownScore() == iBefore && i > 0) break;
			if (m_pHud->GetShownScore() != iBefore) vecSteps.push_back(std::abs(m_pHud->GetShownScore() - iBefore));
		}
		return vecSteps;
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	HudMeterGame m_oGame{1};
	APlomScoreHud* m_pHud = nullptr;
};

} // namespace

TEST_F(APlomScoreHudTest, AJumpIsCountedInShrinkingStepsAndLandsExactly)
{
	for (const ScoreHudCountCase& rCase : kScoreHudCounts) {
		// Taking away the current points returns the game to 0 before Reset clears the shown
		// value, so the following tick finds no difference to count.
		m_oGame.AddPoints(-m_oGame.Points());
		m_pHud->Reset();
		m_oDriver.Tick();
		m_oGame.AddPoints(rCase.m_iTarget);
		m_oDriver.Tick();
		// A jump that one step covers pulses down in the same frame.
		EXPECT_EQ(UiDriver::Frame(m_pHud), rCase.m_iTarget > 10 ? "PulseUp" : "PulseDown") << rCase.m_iTarget;
		// The tick above already took the first step. The count began at 0, so the shown score is
		// that step's size.
		std::vector<TINT> vecSteps = {m_pHud->GetShownScore()};
		const std::vector<TINT> vecRest = CountSteps();
		vecSteps.insert(vecSteps.end(), vecRest.begin(), vecRest.end());
		std::vector<TINT> vecExpected(rCase.m_iSteps500, 500);
		vecExpected.insert(vecExpected.end(), rCase.m_iSteps100, 100);
		vecExpected.insert(vecExpected.end(), rCase.m_iSteps10, 10);
		// Every case has at least one step in its run of tens, so there is a last element to
		// replace.
		vecExpected.back() = rCase.m_iLastStep;
		EXPECT_EQ(vecSteps, vecExpected) << rCase.m_iTarget;
		EXPECT_EQ(m_pHud->GetShownScore(), rCase.m_iTarget);
		EXPECT_EQ(std::u16string(m_pHud->GetScoreText()), ScoreHudText(rCase.m_iTarget));
		m_oDriver.Tick(12);
		EXPECT_EQ(UiDriver::Frame(m_pHud), "EndPulseDown") << rCase.m_iTarget;
	}
}

// An award comes to rest as soon after it at 10 and 30 frames a second as at 60 (within one frame):
// a slow frame takes every step its time allows.
TEST_F(APlomScoreHudTest, AnAwardComesToRestWithinTheSameGameTimeAtAnyFrameRate)
{
	constexpr TINT kScoreHudAward = 2500;
	// 1/60 has to stay first: its pass sets the time that the slower rates are compared with.
	const TFLOAT afFrameSeconds[] = {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 10.0f};
	double dRestAt60 = 0.0;
	for (TFLOAT fFrame : afFrameSeconds) {
		// The target builds on the shown score, so the passes need no reset: the steps depend on
		// the distance left, not on the total.
		const TINT iTarget = m_pHud->GetShownScore() + kScoreHudAward;
		m_oGame.AddPoints(kScoreHudAward);
		double dGameSeconds = 0.0;
		for (TINT i = 0; i < 2000 && m_pHud->GetShownScore() != iTarget; ++i) {
			// The update is called directly so that the frame length can vary.
			Varen::TXUI::GetSingleton()->Update(fFrame);
			dGameSeconds += fFrame;
		}
		ASSERT_EQ(m_pHud->GetShownScore(), iTarget) << 1.0f / fFrame << " frames a second";
		if (fFrame == afFrameSeconds[0]) dRestAt60 = dGameSeconds;
		// A slow frame can only end on its own boundary, so the tolerance is one frame of the rate
		// under test.
		EXPECT_NEAR(dGameSeconds, dRestAt60, fFrame + 1e-6) << 1.0f / fFrame << " frames a second";
	}
	// 15 steps of 100, then 100 of 10: one a frame at 60 frames a second.
	EXPECT_NEAR(dRestAt60, 115.0 / 60.0, 1e-4);
}

TEST_F(APlomScoreHudTest, AFallingScoreCountsDownWithTheBadPulses)
{
	m_oGame.AddPoints(300);
	// 300 points take 30 steps of 10, so 40 frames bring the count to rest with some to spare.
	m_oDriver.Tick(40);
	ASSERT_EQ(m_pHud->GetShownScore(), 300);
	m_oGame.AddPoints(-250);
	m_oDriver.Tick();
	EXPECT_TRUE(m_pHud->IsCountingDown());
	EXPECT_EQ(UiDriver::Frame(m_pHud), "PulseUpBad");
	EXPECT_EQ(m_pHud->GetShownScore(), 290);
	// From 290 down to 50 there are 24 steps of 10 left, within these 30 frames.
	m_oDriver.Tick(30);
	EXPECT_EQ(m_pHud->GetShownScore(), 50);
	EXPECT_FALSE(m_pHud->IsCountingDown());
	m_oDriver.Tick(12);
	EXPECT_EQ(UiDriver::Frame(m_pHud), "EndPulseDownBad");
}

namespace {

// A score counted to rest, a change that starts a count, and a second change a few frames into
// it: the pulse of the second change and the side the count then heads for.
struct ScoreHudTurnCase
{
	// The pulse follows the sign of the second change. The direction and the end frame follow from
	// comparing the new score with the value shown at that moment, so the two can disagree.
	TINT m_iRest;
	TINT m_iFirst;
	TINT m_iFrames;
	TINT m_iSecond;
	const char* m_szPulse;
	bool m_bDown;
	const char* m_szEnd;
};

// In the first two rows 10 frames of 100 show 1000. The new score is 3350, so the count goes on
// up, or 450, so it turns down. In the last two, 5 frames take 3000 to 2500; the new score is
// 1500, still below, or 2800, above.
const ScoreHudTurnCase kScoreHudTurns[] = {
    // A deduction while counting up, the score still above the shown value (the ink's "-100").
    {0, 3450, 10, -100, "PulseUpBad", false, "EndPulseDown"},
    // A deduction that takes the score below the shown value turns the count down.
    {0, 3450, 10, -3000, "PulseUpBad", true, "EndPulseDownBad"},
    {3000, -2000, 5, 500, "PulseUp", true, "EndPulseDownBad"},
    {3000, -2000, 5, 1800, "PulseUp", false, "EndPulseDown"},
};

} // namespace

TEST_F(APlomScoreHudTest, AChangeDuringACountHeadsTheCountForTheNewScore)
{
	for (const ScoreHudTurnCase& rCase : kScoreHudTurns) {
		SCOPED_TRACE(rCase.m_iSecond);
		m_oGame.AddPoints(-m_oGame.Points());
		m_pHud->Reset();
		m_oGame.AddPoints(rCase.m_iRest);
		// Run for its ticks alone: it brings the count to rest on the starting score.
		CountSteps();
		ASSERT_EQ(m_pHud->GetShownScore(), rCase.m_iRest);
		m_oGame.AddPoints(rCase.m_iFirst);
		m_oDriver.Tick(rCase.m_iFrames);
		m_oGame.AddPoints(rCase.m_iSecond);
		const TINT iScore = m_oGame.Points();
		// Taken before the tick, so that the loop below also checks the first step after the
		// second change.
		TINT iShown = m_pHud->GetShownScore();
		m_oDriver.Tick();
		EXPECT_EQ(UiDriver::Frame(m_pHud), rCase.m_szPulse);
		EXPECT_EQ(m_pHud->IsCountingDown(), rCase.m_bDown);
		// Every step moves towards the score until the shown value rests on it.
		for (TINT i = 0; i < 1000 && iShown != m_pHud->GetShownScore(); ++i) {
			EXPECT_EQ(m_pHud->GetShownScore() < iShown, rCase.m_bDown) << iShown;
			iShown = m_pHud->GetShownScore();
			m_oDriver.Tick();
		}
		EXPECT_EQ(m_pHud->GetShownScore(), iScore);
		EXPECT_EQ(std::u16string(m_pHud->GetScoreText()), ScoreHudText(iScore));
		EXPECT_FALSE(m_pHud->IsCountingDown());
		m_oDriver.Tick(12);
		EXPECT_EQ(UiDriver::Frame(m_pHud), rCase.m_szEnd);
	}
}

TEST_F(APlomScoreHudTest, TheInstantScoreCheatJumpsWithoutCountingOrPulse)
{
	ACheatManager oCheats;
	// Lets the HUD's animation come to rest, so that any pulse would show as a changed frame.
	m_oDriver.Tick(12);
	const std::string strResting = UiDriver::Frame(m_pHud);
	// The request works once: the HUD's next update jumps to the score and clears it.
	oCheats.SetScoreRefreshNeeded(TTRUE);
	m_oGame.AddPoints(12000);
	m_oDriver.Tick();
	EXPECT_EQ(m_pHud->GetShownScore(), 12000);
	EXPECT_EQ(std::u16string(m_pHud->GetScoreText()), u"12000");
	EXPECT_FALSE(oCheats.IsScoreRefreshNeeded());
	EXPECT_EQ(UiDriver::Frame(m_pHud), strResting);
}

TEST_F(APlomScoreHudTest, ANinthBonusFirstAccumulatesTheOldest)
{
	// The points of each call count at once, while its bonus waits in the queue.
	for (TINT i = 1; i <= APlomScoreHud::NUMBONUSES; ++i) m_pHud->AddScore(100, 10 * i, TFALSE, 5.0f);
	EXPECT_EQ(m_pHud->GetNumQueuedBonuses(), 8);
	EXPECT_EQ(m_pHud->GetNumFreeBonuses(), 0);
	EXPECT_EQ(m_oGame.Points(), 800);
	m_pHud->AddScore(100, 90, TFALSE, 5.0f);
	// 800 + 100 for the new points + 10 for the bonus that had to make room.
	EXPECT_EQ(m_oGame.Points(), 910) << "the oldest bonus, 10, reached the points";
	ASSERT_EQ(m_pHud->GetNumQueuedBonuses(), 8);
	// The queue closes up, so index 0 is now the 20 and the new 90 sits at index 7.
	for (TINT i = 0; i < 8; ++i) EXPECT_EQ(m_pHud->GetQueuedBonus(i), 20 + 10 * i);
	EXPECT_EQ(m_pHud->GetBonusState(), APlomScoreHud::BONUSSTATE_Accumulating);
	// An index outside the queue gives -1, on either side.
	EXPECT_EQ(m_pHud->GetQueuedBonus(8), -1);
	EXPECT_EQ(m_pHud->GetQueuedBonus(-1), -1);
}

TEST_F(APlomScoreHudTest, ABonusDuringTheDelayRestartsItAndTheColumnScrollsInAt250PixelsASecond)
{
	const TFLOAT fFrame = UiTest::UI_FRAME_SECONDS;
	m_pHud->AddScore(0, 50, TFALSE, 1.0f);
	ASSERT_NE(m_pHud->GetQueuedBonusControl(0), nullptr);
	EXPECT_FLOAT_EQ(m_pHud->GetQueuedBonusControl(0)->GetY(), HUDMETER_BONUS_Y);
	EXPECT_EQ(UiDriver::Frame(m_pHud->GetQueuedBonusControl(0)), "Show");
	m_oDriver.Tick(30);
	EXPECT_NEAR(m_pHud->GetBonusDelay(), 0.5f, 1e-4f);
	m_pHud->AddScore(0, 60, TFALSE, 1.0f);
	EXPECT_FLOAT_EQ(m_pHud->GetBonusDelay(), 1.0f) << "a second bonus restarts the delay";
	EXPECT_FLOAT_EQ(m_pHud->GetQueuedBonusControl(1)->GetY(), HUDMETER_BONUS_Y + 1.25f * HUDMETER_BONUS_HEIGHT);
	m_oDriver.Tick(59);
	EXPECT_EQ(m_oGame.Points(), 0);
	// 61 frames in all since the restart. The 59th is still short of the 1 s delay, and the second
	// extra frame leaves room for rounding in the summed frame times.
	m_oDriver.Tick(2);
	EXPECT_EQ(m_oGame.Points(), 50) << "the delay ran out: the oldest bonus arrived";
	EXPECT_EQ(m_pHud->GetBonusState(), APlomScoreHud::BONUSSTATE_Accumulating);
	// -1 stands for no delay running.
	EXPECT_EQ(m_pHud->GetBonusDelay(), -1.0f);

	// With the first bonus gone, the second has moved to index 0, but its control still stands
	// lower and has to scroll up.
	Varen::TXUIElement* pSecond = m_pHud->GetQueuedBonusControl(0);
	const TFLOAT fStart = pSecond->GetY();
	m_oDriver.Tick(4);
	EXPECT_NEAR(fStart - pSecond->GetY(), 4 * 250.0f * fFrame, 0.5f);
	// Added in mid-scroll, the third bonus is placed relative to the moving one and not at a fixed
	// slot, which keeps the spacing even.
	m_pHud->AddScore(0, 70, TFALSE, 3.0f);
	EXPECT_EQ(m_pHud->GetBonusDelay(), -1.0f) << "the scroll leaves the delay alone";
	ASSERT_EQ(m_pHud->GetNumQueuedBonuses(), 2);
	EXPECT_NEAR(m_pHud->GetQueuedBonusControl(1)->GetY(), pSecond->GetY() + 1.25f * HUDMETER_BONUS_HEIGHT, 0.5f);

	// 50 px at 250 px/s: 12 frames; then the third, 50 px behind it.
	m_oDriver.Tick(10);
	// 14 frames of scrolling are enough for the 50 px, which brings 50 + 60 = 110 points.
	EXPECT_EQ(m_oGame.Points(), 110) << "the second bonus reached the first slot";
	EXPECT_FLOAT_EQ(pSecond->GetY(), HUDMETER_BONUS_Y) << "it stops exactly in the slot";
	m_oDriver.Tick(13);
	EXPECT_EQ(m_oGame.Points(), 180);
	EXPECT_EQ(m_pHud->GetNumQueuedBonuses(), 0);
	EXPECT_EQ(m_pHud->GetBonusState(), APlomScoreHud::BONUSSTATE_Idle);
}

TEST_F(APlomScoreHudTest, AccumulatingAnEmptyQueueStopsTheDelay)
{
	// A bonus of -1 means none.
	m_pHud->AddScore(0, -1, TFALSE, 1.0f);
	EXPECT_EQ(m_pHud->GetNumQueuedBonuses(), 0) << "no bonus, nothing queued";
	m_pHud->AddScore(0, 5, TFALSE, 1.0f);
	// Delivers the bonus without waiting for the delay. The result is 0 both when the last entry
	// is taken and when the queue was already empty.
	EXPECT_EQ(m_pHud->AccumulateNextBonus(), 0);
	EXPECT_EQ(m_pHud->GetBonusState(), APlomScoreHud::BONUSSTATE_Idle);
	EXPECT_EQ(m_pHud->AccumulateNextBonus(), 0);
	EXPECT_EQ(m_pHud->GetBonusDelay(), -1.0f);
	EXPECT_EQ(m_oGame.Points(), 5);
}

TEST_F(APlomScoreHudTest, ResetFreesEveryEntryAndShowsZero)
{
	for (TINT i = 0; i < 3; ++i) m_pHud->AddScore(10, 5, TFALSE, 1.0f);
	// No tick follows, so the values below are set by Reset itself. The 30 points added before do
	// not show.
	m_pHud->Reset();
	EXPECT_EQ(m_pHud->GetNumQueuedBonuses(), 0);
	EXPECT_EQ(m_pHud->GetNumFreeBonuses(), APlomScoreHud::NUMBONUSES);
	EXPECT_EQ(m_pHud->GetShownScore(), 0);
	EXPECT_EQ(std::u16string(m_pHud->GetScoreText()), u"0");
	EXPECT_EQ(m_pHud->GetBonusDelay(), -1.0f);
	EXPECT_EQ(UiDriver::Frame(m_pHud), "Normal");
}

TEST_F(APlomScoreHudTest, TheGaugeSpinsWhilePointsArriveAndSpinsDownASecondAfterTheLast)
{
	Varen::TXUIElement* pEnergy = m_pHud->FindChildControl(u"ColourEnergy");
	ASSERT_NE(pEnergy, nullptr);
	m_oDriver.Tick(10);
	m_pHud->AddScore(10, 0, TFALSE, 1.0f);
	EXPECT_TRUE(m_pHud->IsSpinning());
	EXPECT_EQ(UiDriver::Frame(pEnergy), "SpinUp");
	m_oDriver.Tick(30);
	m_pHud->AddScore(10, 0, TFALSE, 1.0f);
	// Only the timer is wound up again; the gauge is still spinning from the first points.
	EXPECT_FLOAT_EQ(m_pHud->GetSpinTimer(), APlomScoreHud::SPINTIME) << "new points wind the timer up again";
	// 80 frames after the first points but only 50, about 0.83 s, after the second: without the
	// rewind the gauge would have stopped.
	m_oDriver.Tick(50);
	EXPECT_TRUE(m_pHud->IsSpinning()) << "less than a second since the last points";
	m_oDriver.Tick(20);
	EXPECT_FALSE(m_pHud->IsSpinning());
	const std::string strFrame = UiDriver::Frame(pEnergy);
	// The spin-down animation may already have finished by this frame, so its end frame is
	// accepted too.
	EXPECT_TRUE(strFrame == "SpinDown" || strFrame == "EndSpinDown") << strFrame;
}

TEST_F(APlomScoreHudTest, ABonusWithoutAControlArrivesWhenTheDelayEnds)
{
	// This scene has neither bonus controls nor a gauge, yet bonuses are still queued and wait for
	// the delay.
	APlomScoreHud* pBare = CreateHudMeterScene<APlomScoreHud>(u"ScoreBare");
	ASSERT_NE(pBare, nullptr);
	pBare->Reset();
	pBare->AddScore(100, 40, TFALSE, 1.0f);
	pBare->AddScore(0, 30, TFALSE, 1.0f);
	EXPECT_EQ(m_oGame.Points(), 100);
	EXPECT_EQ(pBare->GetNumQueuedBonuses(), 2);
	EXPECT_FALSE(pBare->IsSpinning()) << "no gauge to spin";
	m_oDriver.Tick(62);
	// 100 + 40 + 30: both bonuses arrive together, where a column would need about 12 more frames
	// to scroll the second into place.
	EXPECT_EQ(m_oGame.Points(), 170) << "without controls there is no column to scroll";
	EXPECT_EQ(pBare->GetNumQueuedBonuses(), 0);
}

// Scenes made outside the in-game state, or for several players.
TEST(APlomScoreHudGameTest, TheScoreIsReadOnlyInGame)
{
	VarenTest::LogCapture oQuiet;
	UiDriver oDriver;
	APlomXUIClasses::Register();
	AddHudMeterScoreScenes(oDriver);
	ASSERT_TRUE(oDriver.Load());
	// TFALSE puts the game outside the in-game state, which the fixture's own game does not allow
	// for.
	HudMeterGame oGame(1, TFALSE);
	APlomScoreHud* pHud = CreateHudMeterScene<APlomScoreHud>(u"Score");
	ASSERT_NE(pHud, nullptr);
	pHud->Reset();
	oGame.AddPoints(500);
	oDriver.Tick(10);
	// Ten frames in game would already have counted 100 of the 500 points.
	EXPECT_EQ(pHud->GetShownScore(), 0);
}

TEST(APlomScoreHudGameTest, AMultiplayerHudHasNoColumnAndAddsABonusAtOnce)
{
	VarenTest::LogCapture oQuiet;
	UiDriver oDriver;
	APlomXUIClasses::Register();
	AddHudMeterScoreScenes(oDriver);
	ASSERT_TRUE(oDriver.Load());
	// Two players; SetPlayer below takes an index from 0, so 1 is the second of them.
	HudMeterGame oGame(2);
	APlomScoreHud* pHud = CreateHudMeterScene<APlomScoreHud>(u"Score");
	ASSERT_NE(pHud, nullptr);
	pHud->SetPlayer(1);
	pHud->Reset();
	// Reset hands out no bonus entries here, unlike for a single player, so AddScore has nowhere
	// to queue the 40 and adds it with the points.
	EXPECT_EQ(pHud->GetNumFreeBonuses(), 0);
	pHud->AddScore(100, 40, TFALSE, 1.0f);
	EXPECT_EQ(oGame.Points(1), 140);
	EXPECT_EQ(pHud->GetNumQueuedBonuses(), 0);
	// 140 points need 14 steps of 10, well within 30 frames.
	oDriver.Tick(30);
	EXPECT_EQ(pHud->GetShownScore(), 140) << "player 2's score";
}
