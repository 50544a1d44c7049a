// The timer HUD over a scene file laid out at its load-order ids: the printed time, the warning
// looks of the level and challenge timers, the sprint's time-up, a time pickup, the bar, and the
// refresh from the time left.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/XUI/HudSceneTestFiles.h"
#include "tests/support/LogCapture.h"

using namespace HudSceneTest;

namespace {

// Pushes times into the timer scene and reads back its text, its warning, its bar position and the
// frame ranges it plays. The fixture starts a level on a game status, and Create then builds the
// scene file, creates the scene from it and clears the play log, so a test counts only the plays
// it causes. Times reach the HUD either directly through SetTime or from the status through
// UpdateTime. Tests also edit the level properties and the status between pushes, and the HUD
// reads the new values on the next one.
constexpr TFLOAT kTimerHudFrame = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
// Frames 12 and 72 must match the SprintStart and End names given to the bar in TimerHudSceneFile.
constexpr TFLOAT kTimerHudSprintStart = 12.0f * kTimerHudFrame;
constexpr TFLOAT kTimerHudBarEnd = 72.0f * kTimerHudFrame;

// Logs the ranges the timer scene plays on itself.
class TimerHudLoggingScene : public APlomTimerHud
{
public:
	// Writes an entry such as "TimerHud:Normal-EndNormal", the form CountPlays is asked for, then
	// forwards the call so the range really plays. Names are narrowed character by character,
	// which keeps ASCII names only.
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override
	{
		std::string strEntry = "TimerHud:";
		for (const TWCHAR* p = a_wszFrom; *p != 0; ++p) strEntry += char(*p);
		strEntry += "-";
		for (const TWCHAR* p = a_wszTo; *p != 0; ++p) strEntry += char(*p);
		PlayLog().push_back(strEntry);
		APlomTimerHud::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
	}
};

std::vector<uint8_t> TimerHudSceneFile(const std::u16string& a_strId)
{
	return BuildHudSceneFile(
	    a_strId, {
	                 HudProbe(u"Fill", APlomTimerHud::ID_Fill),
	                 HudNestedScene(u"Bar", APlomTimerHud::ID_Bar, {{u"SprintStart", 12}, {u"End", 72}}),
	                 HudNestedScene(u"Timeup", APlomTimerHud::ID_Timeup, {{u"Timeup", 0}, {u"EndTimeup", 10}}),
	             });
}

class APlomTimerHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		{
			// Without a scoring record the construction logs an Error line.
			GameTest::ContainerFiles oFiles;
			m_pStatus = std::make_unique<AGameStatus>();
		}
		m_pStatus->StartLevel(&m_oProps);
	}
	void TearDown() override
	{
		// The scene goes before the fixture it was created through.
		m_pTimer.reset();
		m_pFiles.reset();
	}

	// A test that calls this twice must reset m_pTimer and m_pFiles first; otherwise the old
	// fixture would be replaced while its scene still lives. The id decides the kind of timer:
	// ChallengeTimerHud makes a challenge timer.
	void Create(const std::u16string& a_strId = u"TimerHud")
	{
		m_pFiles = std::make_unique<HudSceneFixture>(TimerHudSceneFile(a_strId), std::vector<Varen::TClass*>{});
		ASSERT_TRUE(m_pFiles->IsLoaded());
		m_pTimer = std::make_unique<TimerHudLoggingScene>();
		ASSERT_TRUE(m_pFiles->CreateAs(m_pTimer.get(), a_strId));
		PlayLog().clear();
	}

	// One pushed time and the frame after it.
	void Show(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths = -1)
	{
		m_pTimer->SetTime(a_iMinutes, a_iSeconds, a_iTenths);
		m_pTimer->Tick(kTimerHudFrame);
	}

	// Gives -1 when the timer has no bar, a value no timeline position takes.
	TFLOAT BarTime()
	{
		auto* pBar = static_cast<Varen::TXUIScene*>(m_pTimer->GetBar());
		return pBar != nullptr ? pBar->GetTimelineControl()->GetTime() : -1.0f;
	}

	VarenTest::LogCapture m_oQuiet;
	ALevelInformation::LevelProperties m_oProps{};
	std::unique_ptr<AGameStatus> m_pStatus;
	std::unique_ptr<HudSceneFixture> m_pFiles;
	std::unique_ptr<TimerHudLoggingScene> m_pTimer;
};

struct TimerHudTextCase
{
	TINT m_iMinutes;
	TINT m_iSeconds;
	const char16_t* m_wszText;
};

// Seconds below ten get a leading zero, minutes do not.
const TimerHudTextCase kTimerHudTexts[] = {
    {1, 5, u"1:05"}, {0, 10, u"0:10"}, {0, 7, u"0:07"}, {12, 30, u"12:30"}, {0, 0, u"0:00"},
};

// One pushed time with the look expected of either timer. The level timer is already low at 0:59,
// the challenge timer is still normal at 0:15 and low at 0:14; both are very low at 0:04 and up at
// 0:00.
struct TimerHudWarningCase
{
	TINT m_iMinutes;
	TINT m_iSeconds;
	TINT m_iLevelWarning;
	TINT m_iChallengeWarning;
};

// In order: each row differs from the one before it.
const TimerHudWarningCase kTimerHudWarnings[] = {
    {2, 0, APlomTimerHud::WARNING_None, APlomTimerHud::WARNING_None},
    {0, 59, APlomTimerHud::WARNING_Low, APlomTimerHud::WARNING_None},
    {0, 15, APlomTimerHud::WARNING_Low, APlomTimerHud::WARNING_None},
    {0, 14, APlomTimerHud::WARNING_Low, APlomTimerHud::WARNING_Low},
    {0, 5, APlomTimerHud::WARNING_Low, APlomTimerHud::WARNING_Low},
    {0, 4, APlomTimerHud::WARNING_VeryLow, APlomTimerHud::WARNING_VeryLow},
    {0, 0, APlomTimerHud::WARNING_TimeUp, APlomTimerHud::WARNING_TimeUp},
    {1, 0, APlomTimerHud::WARNING_None, APlomTimerHud::WARNING_None},
};

} // namespace

TEST_F(APlomTimerHudTest, TimeIsPrintedAsMinutesAndTwoDigitSeconds)
{
	Create();
	for (const TimerHudTextCase& rCase : kTimerHudTexts) {
		m_pTimer->SetTime(rCase.m_iMinutes, rCase.m_iSeconds, -1);
		EXPECT_EQ(std::u16string(m_pTimer->GetTimeText()), rCase.m_wszText);
	}
}

TEST_F(APlomTimerHudTest, WarningsOfTheLevelAndChallengeTimers)
{
	for (const bool bChallenge : {false, true}) {
		SCOPED_TRACE(bChallenge);
		Create(bChallenge ? u"ChallengeTimerHud" : u"TimerHud");
		EXPECT_EQ(m_pTimer->IsChallengeTimer(), bChallenge);
		for (const TimerHudWarningCase& rCase : kTimerHudWarnings) {
			SCOPED_TRACE(rCase.m_iMinutes * 60 + rCase.m_iSeconds);
			PlayLog().clear();
			Show(rCase.m_iMinutes, rCase.m_iSeconds);
			const TINT iWarning = bChallenge ? rCase.m_iChallengeWarning : rCase.m_iLevelWarning;
			EXPECT_EQ(m_pTimer->GetWarning(), iWarning);
			const bool bLow = iWarning == APlomTimerHud::WARNING_Low || iWarning == APlomTimerHud::WARNING_VeryLow;
			// The low range is played again for a new time even if the look stays the same: going
			// from 0:59 to 0:15 keeps the level timer at Low and still counts one play.
			EXPECT_EQ(CountPlays("TimerHud:TimeLow-EndTimeLow"), bLow ? 1 : 0);
		}
		m_pTimer.reset();
		m_pFiles.reset();
	}
}

TEST_F(APlomTimerHudTest, SprintTimeUpWaitsForTheTenths)
{
	m_oProps.m_sprintLevel = 1;
	m_pStatus->StartLevel(&m_oProps);
	Create();
	Show(0, 1, 5);
	Show(0, 0, 3);
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_VeryLow) << "tenths still run";
	Show(0, 0, 0);
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_TimeUp);

	// The flag changes without another StartLevel, so the HUD must look at the properties again
	// with the next time. Passing through 0:01 first makes the following 0:00 a change.
	m_oProps.m_sprintLevel = 0;
	Show(0, 1, 5);
	Show(0, 0, 3);
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_TimeUp) << "outside a sprint the tenths do not count";
}

TEST_F(APlomTimerHudTest, ATimePickupReturnsToTheNormalLookAndRedraws)
{
	Create();
	Show(0, 30);
	ASSERT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_Low);
	PlayLog().clear();
	Show(1, 10);
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_None);
	EXPECT_EQ(CountPlays("TimerHud:Normal-EndNormal"), 1);
	EXPECT_EQ(std::u16string(m_pTimer->GetTimeText()), u"1:10");
	// Show has already ticked once after the new time, yet the timer is still dirty; it takes the
	// next tick to clear it.
	EXPECT_TRUE(m_pTimer->IsDirty()) << "the time is drawn again";
	m_pTimer->Tick(kTimerHudFrame);
	EXPECT_FALSE(m_pTimer->IsDirty());
	EXPECT_EQ(CountPlays("TimerHud:Normal-EndNormal"), 1) << "the normal look is played once";
}

TEST_F(APlomTimerHudTest, TheSameTimeTwiceChangesNothing)
{
	Create();
	Show(1, 5);
	const bool bFillNext = m_pTimer->IsFillNext();
	PlayLog().clear();
	m_pTimer->SetTime(1, 5, -1);
	EXPECT_FALSE(m_pTimer->IsDirty());
	EXPECT_EQ(m_pTimer->IsFillNext(), bFillNext);
	m_pTimer->Tick(kTimerHudFrame);
	EXPECT_TRUE(PlayLog().empty());

	// Each change flips the gauge between filling and emptying.
	m_pTimer->SetTime(1, 4, -1);
	m_pTimer->SetTime(1, 3, -1);
	EXPECT_EQ(CountPlays("Fill:Fill-EndFill") + CountPlays("Fill:Empty-EndEmpty"), 2);
	// Two plays in total with one of them a fill leaves one empty, whichever came first.
	EXPECT_EQ(CountPlays("Fill:Fill-EndFill"), 1);
}

TEST_F(APlomTimerHudTest, TheBarShowsTheMinuteOrTheSprint)
{
	Create();
	m_pTimer->SetTime(2, 15, -1);
	// Only the seconds count: at 2:15 there are 45 of 60 seconds gone, so the bar stands at 0.75
	// of its 72 frames, frame 54.
	EXPECT_NEAR(BarTime(), kTimerHudBarEnd * 0.75f, 1e-5f);

	m_oProps.m_sprintLevel = 1;
	m_pStatus->GetLevelData().m_fTimeLimit = 100.0f;
	m_pStatus->SetLevelTimeLeft(25.0f);
	m_pTimer->SetTime(0, 25, 0);
	// In a sprint the bar runs from frame 12 to 72 over the time limit. With 25 of 100 seconds
	// left, 0.75 is used up: 12 + 60 * 0.75 is frame 57.
	EXPECT_NEAR(BarTime(), kTimerHudSprintStart + (kTimerHudBarEnd - kTimerHudSprintStart) * 0.75f, 1e-5f);
	// An untimed sprint leaves the bar where it is.
	m_pStatus->GetLevelData().m_fTimeLimit = -1.0f;
	// A different second is pushed so that the call is not skipped as a repeat.
	m_pTimer->SetTime(0, 24, 0);
	EXPECT_NEAR(BarTime(), kTimerHudSprintStart + (kTimerHudBarEnd - kTimerHudSprintStart) * 0.75f, 1e-5f);

	m_pTimer.reset();
	m_pFiles.reset();
	Create(u"ChallengeTimerHud");
	EXPECT_EQ(m_pTimer->GetBar(), nullptr) << "only the level timer has a bar";
}

TEST_F(APlomTimerHudTest, UpdateTimeReadsTheTimeLeft)
{
	Create();
	// These limits are not those of SetTime: 30 seconds left is still normal here, while a pushed
	// 0:30 is low on the level timer. Half a second left already counts as time up.
	const struct
	{
		TFLOAT m_fLeft;
		TINT m_iWarning;
	} aCases[] = {{100.0f, APlomTimerHud::WARNING_None},
	              {30.0f, APlomTimerHud::WARNING_None},
	              {14.5f, APlomTimerHud::WARNING_Low},
	              {4.9f, APlomTimerHud::WARNING_VeryLow},
	              {0.5f, APlomTimerHud::WARNING_TimeUp}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fLeft);
		PlayLog().clear();
		m_pStatus->SetLevelTimeLeft(rCase.m_fLeft);
		m_pTimer->UpdateTime();
		EXPECT_EQ(m_pTimer->GetWarning(), rCase.m_iWarning);
		// The normal range is played once per update here, even when the warning is Low or TimeUp.
		EXPECT_EQ(CountPlays("TimerHud:Normal-EndNormal"), 1);
	}
	EXPECT_EQ(m_pTimer->GetTimeText()[0], 0) << "the text is left alone";

	m_pTimer.reset();
	m_pFiles.reset();
	Create(u"ChallengeTimerHud");
	// The 100 seconds belong to the level, so they do not keep the challenge timer from being up.
	m_pStatus->SetLevelTimeLeft(100.0f);
	m_pTimer->UpdateTime();
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_TimeUp) << "no challenge runs";
}
