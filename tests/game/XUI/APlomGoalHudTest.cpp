// The goal HUD over a scene file laid out at its load-order ids: the meters against player 1's
// points and the gate thresholds, the unlock animations, the threshold text, drain and refill
// between gates, and thresholds of no span.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/XUI/HudSceneTestFiles.h"
#include "tests/support/LogCapture.h"

using namespace HudSceneTest;

namespace {

// The tests advance the HUD by this step, and times on the meters' timelines are frame numbers
// multiplied by it.
constexpr TFLOAT kGoalHudFrame = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
// Meter A runs over frames 0-60, meter B over 12-72.
constexpr TFLOAT kGoalHudMeterAStart = 0.0f;
constexpr TFLOAT kGoalHudMeterAEnd = 60.0f * kGoalHudFrame;
// Meter B deliberately doesn't begin at frame 0, so a position worked out without its start would
// be wrong: a third full is frame 12 + 20 = 32, not 20.
constexpr TFLOAT kGoalHudMeterBStart = 12.0f * kGoalHudFrame;
constexpr TFLOAT kGoalHudMeterBEnd = 72.0f * kGoalHudFrame;

// A gate uses its own entry and the next two as its bonuses: gate 0 has 1000, 2500 and 4000, gate
// 1 has 2500 and 4000. The 0 at index 3 ends the list, so 7000 isn't used.
TINT32 s_aiGoalHudThresholds[ALevelInformation::NUM_SECTORS] = {1000, 2500, 4000, 0, 7000, 0, 0, 0, 0, 0};
// All spans between these thresholds are 0, which would make a plain fill calculation divide by
// zero.
TINT32 s_aiGoalHudEqualThresholds[ALevelInformation::NUM_SECTORS] = {1000, 1000, 1000, 0, 0, 0, 0, 0, 0, 0};

// Logs the ranges the goal scene plays on itself.
class GoalHudLoggingScene : public APlomGoalHud
{
public:
	// The entry has the form "GoalHud:From-To", like those of the probes. It is logged before the
	// base plays the range, so it stands ahead of the entries of the parts that the range reaches.
	// Narrowing each character is enough for the plain ASCII range names.
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override
	{
		std::string strEntry = "GoalHud:";
		for (const TWCHAR* p = a_wszFrom; *p != 0; ++p) strEntry += char(*p);
		strEntry += "-";
		for (const TWCHAR* p = a_wszTo; *p != 0; ++p) strEntry += char(*p);
		PlayLog().push_back(strEntry);
		APlomGoalHud::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
	}
};

// The two meters are real nested scenes, because their timeline position is measured through the
// labels "0" and "100". The other parts are probes that only have to record which ranges are
// played on them.
std::vector<uint8_t> GoalHudSceneFile()
{
	return BuildHudSceneFile(
	    u"GoalHud", {
	                    HudNestedScene(u"MeterA", APlomGoalHud::ID_MeterA, {{u"0", 0}, {u"100", 60}}),
	                    HudProbe(u"PulseIcon", APlomGoalHud::ID_PulseIcon),
	                    HudProbe(u"StateA", APlomGoalHud::ID_MeterAState),
	                    HudNestedScene(u"MeterB", APlomGoalHud::ID_MeterB, {{u"0", 12}, {u"100", 72}}),
	                    HudProbe(u"StateB", APlomGoalHud::ID_MeterBState),
	                    HudProbe(u"Bomb", APlomGoalHud::ID_GrassBombIndicator),
	                    HudProbe(u"Unlocked", APlomGoalHud::ID_Unlocked),
	                });
}

// SetUp starts a level with three usable thresholds, and Create builds the goal scene over it. A
// test may still change the level or its scores in between. Frame then sets points and gate and
// ticks once, after which the fills, the nested timelines, the unlock level and the shared play
// log can be checked.
class APlomGoalHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		{
			// Without a scoring record the construction logs an Error line.
			GameTest::ContainerFiles oFiles;
			m_pStatus = std::make_unique<AGameStatus>();
		}
		// Any level but index 0 will do here, since that one hides the goal until its showcase.
		m_pStatus->SetLevelIndex(3);
		// The level is given the address of a fixture member, so the properties stay valid for the
		// whole test. Scores exchanged before Create are still picked up.
		m_oProps.m_pSectorScores = s_aiGoalHudThresholds;
		m_pStatus->StartLevel(&m_oProps);
	}

	void Create()
	{
		m_pFiles = std::make_unique<HudSceneFixture>(GoalHudSceneFile(), std::vector<Varen::TClass*>{});
		ASSERT_TRUE(m_pFiles->IsLoaded());
		m_pGoal = std::make_unique<GoalHudLoggingScene>();
		ASSERT_TRUE(m_pFiles->CreateAs(m_pGoal.get(), u"GoalHud"));
		// Ranges played during creation are dropped, so that the counts in the tests start from
		// zero.
		PlayLog().clear();
	}

	// Points and gate are written straight into the level data, so a test can jump to any score.
	// One tick passes per call, which matters for the timed drain and refill.
	void Frame(TINT a_iPoints, TINT a_iGate)
	{
		m_pStatus->GetLevelData().GetPlayerData(0).m_iPoints = a_iPoints;
		m_pStatus->GetLevelData().m_iCurrentSector = a_iGate;
		m_pGoal->Tick(kGoalHudFrame);
	}

	TFLOAT MeterTime(TINT a_iId)
	{
		auto* pMeter = static_cast<Varen::TXUIScene*>(m_pGoal->FindChildControlByID(a_iId));
		// A missing meter gives -1, a time that no fill between 0 and 1 can produce.
		return pMeter != nullptr ? pMeter->GetTimelineControl()->GetTime() : -1.0f;
	}

	// The fill and the timeline are checked separately: a right fill with a wrong mapping to
	// frames must fail as well. The time expected is start + (end - start) * fill.
	void ExpectMeters(TFLOAT a_fFillA, TFLOAT a_fFillB)
	{
		EXPECT_NEAR(m_pGoal->GetFillA(), a_fFillA, 1e-5f);
		EXPECT_NEAR(m_pGoal->GetFillB(), a_fFillB, 1e-5f);
		EXPECT_NEAR(MeterTime(APlomGoalHud::ID_MeterA),
		            kGoalHudMeterAStart + (kGoalHudMeterAEnd - kGoalHudMeterAStart) * a_fFillA, 1e-5f);
		EXPECT_NEAR(MeterTime(APlomGoalHud::ID_MeterB),
		            kGoalHudMeterBStart + (kGoalHudMeterBEnd - kGoalHudMeterBStart) * a_fFillB, 1e-5f);
	}

	VarenTest::LogCapture m_oQuiet;
	ALevelInformation::LevelProperties m_oProps{};
	std::unique_ptr<AGameStatus> m_pStatus;
	std::unique_ptr<HudSceneFixture> m_pFiles;
	std::unique_ptr<GoalHudLoggingScene> m_pGoal;

	void TearDown() override
	{
		// The scene goes before the fixture that it was created from.
		m_pGoal.reset();
		m_pFiles.reset();
	}
};

// The rows run in order on one scene, so each one also depends on the unlock level reached by
// those before it.
struct GoalHudLiveCase
{
	TINT m_iPoints;
	TFLOAT m_fFillA;
	TFLOAT m_fFillB;
	TINT m_iUnlock;
	// The last range meter A's state element plays (the scene's own ranges reach it too).
	const char* m_szStateA;
};

// At 500 points meter A is half way to 1000. At 3000 the first bonus is reached and meter B runs
// from 2500 to 4000, so it shows 500 / 1500 = 1/3. At 4500 it is held at 1. The repeated row of
// 1000 checks that another frame with the same points changes nothing.
const GoalHudLiveCase kGoalHudLiveCases[] = {
    {500, 0.5f, 0.0f, APlomGoalHud::UNLOCK_None, "StateA:Normal-EndNormal"},
    {1000, 1.0f, 0.0f, APlomGoalHud::UNLOCK_Gate, "StateA:Normal-EndNormal"},
    {1000, 1.0f, 0.0f, APlomGoalHud::UNLOCK_Gate, "StateA:Normal-EndNormal"},
    {3000, 1.0f, 1.0f / 3.0f, APlomGoalHud::UNLOCK_Bonus1, "StateA:BonusLevel1-BonusLevel1"},
    {4500, 1.0f, 1.0f, APlomGoalHud::UNLOCK_Bonus2, "StateA:BonusLevel2-BonusLevel2"},
};

} // namespace

TEST_F(APlomGoalHudTest, MetersFollowThePointsThroughTheGateAndItsBonuses)
{
	Create();
	EXPECT_EQ(m_pGoal->GetThresholdCount(), 3) << "the fourth threshold is 0: later ones are ignored";
	for (const GoalHudLiveCase& rCase : kGoalHudLiveCases) {
		SCOPED_TRACE(rCase.m_iPoints);
		// With the log emptied per row, the state range has to be played in that row's own frame,
		// the repeated row included.
		PlayLog().clear();
		Frame(rCase.m_iPoints, 0);
		ExpectMeters(rCase.m_fFillA, rCase.m_fFillB);
		EXPECT_EQ(m_pGoal->GetUnlockLevel(), rCase.m_iUnlock);
		std::string strLastA;
		// Only the last entry counts, and the unlock range is left out because it arrives from the
		// scene's own animation, not from the state of meter A.
		for (const std::string& rEntry : PlayLog())
			if (rEntry.rfind("StateA:", 0) == 0 && rEntry.find("GateUnlocked") == std::string::npos) strLastA = rEntry;
		EXPECT_EQ(strLastA, rCase.m_szStateA);
	}
}

TEST_F(APlomGoalHudTest, GateUnlockedPlaysOnceForAGate)
{
	Create();
	Frame(500, 0);
	EXPECT_EQ(CountPlays("GoalHud:GateUnlocked-EndGateUnlocked"), 0);
	// All four scores are past the gate and two of them also reach a bonus, yet the unlock
	// animation belongs to the gate alone and may not start again.
	for (TINT iPoints : {1000, 1200, 3000, 4500}) Frame(iPoints, 0);
	EXPECT_EQ(CountPlays("GoalHud:GateUnlocked-EndGateUnlocked"), 1);
	EXPECT_EQ(CountPlays("Unlocked:Unlocked-Unlocked"), 1);
}

TEST_F(APlomGoalHudTest, ThresholdTextShowsPercentInModeTwoAndMinusOneHides)
{
	Create();
	m_pGoal->SetGoalValue(2500);
	EXPECT_EQ(std::u16string(m_pGoal->GetGoalText()), u"2500");
	EXPECT_TRUE(m_pGoal->IsVisible());
	m_pStatus->SetLevelMode(2);
	m_pGoal->SetGoalValue(75);
	EXPECT_EQ(std::u16string(m_pGoal->GetGoalText()), u"75%");
	m_pGoal->SetGoalValue(-1);
	EXPECT_FALSE(m_pGoal->IsVisible());
	// Hiding by -1 isn't lasting: the next real value shows the goal again.
	m_pGoal->SetGoalValue(80);
	EXPECT_TRUE(m_pGoal->IsVisible());
}

TEST_F(APlomGoalHudTest, FrozenMetersDrainAndRefillTowardTheNextGate)
{
	Create();
	Frame(1200, 0);
	ASSERT_EQ(m_pGoal->GetUnlockLevel(), APlomGoalHud::UNLOCK_Gate);
	m_pGoal->SetState(APlomGoalHud::STATE_Frozen);
	// The frozen meters ignore the 3000 points. Meter B still shows 1200, which is 200 of the 1500
	// points between 1000 and 2500.
	Frame(3000, 0);
	ExpectMeters(1.0f, 200.0f / 1500.0f);

	// The gate opened: the next gate is 1, 3000 points are past it and a third of the way to its
	// bonus. Half a second drains, half a second refills.
	m_pGoal->StartDrain();
	EXPECT_EQ(m_pGoal->GetState(), APlomGoalHud::STATE_Draining);
	PlayLog().clear();
	// The loop stops as soon as the state changes. The limit of 40 frames keeps a drain that
	// doesn't end from hanging the test, and the assertion after it reports that case.
	for (TINT i = 0; i < 40 && m_pGoal->GetState() == APlomGoalHud::STATE_Draining; ++i) Frame(3000, 1);
	ASSERT_EQ(m_pGoal->GetState(), APlomGoalHud::STATE_Refilling);
	// The targets are now measured from gate 1: its 2500 are passed, so A is full, and 3000 is 500
	// of the 1500 points up to 4000.
	EXPECT_NEAR(m_pGoal->GetTargetA(), 1.0f, 1e-5f);
	EXPECT_NEAR(m_pGoal->GetTargetB(), 1.0f / 3.0f, 1e-5f);
	// The unlock level is already set when the refill starts, so the rising meter doesn't pass the
	// gate a second time and no unlock animation follows.
	EXPECT_EQ(m_pGoal->GetUnlockLevel(), APlomGoalHud::UNLOCK_Gate);
	for (TINT i = 0; i < 40 && m_pGoal->GetState() == APlomGoalHud::STATE_Refilling; ++i) Frame(3000, 1);
	EXPECT_EQ(m_pGoal->GetState(), APlomGoalHud::STATE_Live);
	ExpectMeters(1.0f, 1.0f / 3.0f);
	Frame(3000, 1);
	EXPECT_EQ(CountPlays("GoalHud:GateUnlocked-EndGateUnlocked"), 0) << "the gate was passed before the refill";

	// After the last gate the meters drain and stay.
	m_pGoal->SetLastGate(TTRUE);
	m_pGoal->StartDrain();
	for (TINT i = 0; i < 40; ++i) Frame(5000, 2);
	EXPECT_EQ(m_pGoal->GetState(), APlomGoalHud::STATE_Frozen);
	ExpectMeters(0.0f, 0.0f);

	// Only the ranges played by Reset itself are to be counted below.
	PlayLog().clear();
	m_pGoal->Reset();
	EXPECT_EQ(m_pGoal->GetState(), APlomGoalHud::STATE_Live);
	EXPECT_FALSE(m_pGoal->GetStopFlag());
	EXPECT_EQ(m_pGoal->GetUnlockLevel(), APlomGoalHud::UNLOCK_None);
	// The scene's own range reaches every part once; the state, unlock and bomb parts are also
	// played directly.
	for (const auto& [strPart, iPlays] : {std::pair<std::string, int>{"StateA", 2}, {"StateB", 2}, {"Bomb", 2},
	                                      {"Unlocked", 2}, {"PulseIcon", 1}})
		EXPECT_EQ(CountPlays(strPart + ":Normal-EndNormal"), iPlays) << strPart;
}

TEST_F(APlomGoalHudTest, EqualThresholdsAreStepsNotDivisionsByZero)
{
	// The scores are exchanged before Create, where the goal scene takes its thresholds.
	m_oProps.m_pSectorScores = s_aiGoalHudEqualThresholds;
	Create();
	const struct
	{
		TINT m_iPoints;
		TFLOAT m_fFillB;
		TINT m_iUnlock;
	} aCases[] = {{500, 0.0f, APlomGoalHud::UNLOCK_None},
	              {1000, 1.0f, APlomGoalHud::UNLOCK_Gate},
	              {1500, 1.0f, APlomGoalHud::UNLOCK_Bonus2}};
	// At 1000 points meter B's span from 1000 to 1000 counts as full, while the unlock level is
	// still just the gate. At 1500 all equal thresholds are passed and the level is the second
	// bonus.
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iPoints);
		Frame(rCase.m_iPoints, 0);
		// A division by zero would give an infinity or NaN, so this is checked apart from the
		// value.
		EXPECT_TRUE(std::isfinite(m_pGoal->GetFillA()) && std::isfinite(m_pGoal->GetFillB()));
		EXPECT_NEAR(m_pGoal->GetFillB(), rCase.m_fFillB, 1e-5f);
		EXPECT_EQ(m_pGoal->GetUnlockLevel(), rCase.m_iUnlock);
	}
	m_pGoal->SetState(APlomGoalHud::STATE_Frozen);
	m_pGoal->StartDrain();
	// Sixty frames cover the drain and the refill, which works out its targets for gate 1 from
	// equal thresholds again.
	for (TINT i = 0; i < 60; ++i) Frame(1500, 1);
	EXPECT_TRUE(std::isfinite(m_pGoal->GetTargetA()) && std::isfinite(m_pGoal->GetTargetB()));
}

TEST_F(APlomGoalHudTest, FirstStoryLevelHidesTheGoalUntilTheGateShowcase)
{
	// The level is chosen before the scene is created, and index 0 is the one with the showcase.
	m_pStatus->SetLevelIndex(0);
	Create();
	APlomHud oHud;
	Frame(0, 0);
	// The goal is hidden by its opacity here, not by the visibility flag that a goal value of -1
	// uses.
	EXPECT_FLOAT_EQ(m_pGoal->GetFlags_Opacity(), 0.0f);
	oHud.Showcase(APlomHud::SHOWCASE_Gate);
	// The showcase is set on the HUD, and the goal takes it up in its next tick.
	Frame(0, 0);
	EXPECT_FLOAT_EQ(m_pGoal->GetFlags_Opacity(), 1.0f);
}

TEST(APlomGoalHudNoFileTest, NoThresholdsLeaveTheMetersStill)
{
	// This goal has no scene file and no started level behind it, so it finds neither child
	// elements nor thresholds. Ticking, draining, pulsing and resetting must all cope with that
	// and leave meter A's fill at 0.
	APlomGoalHud oGoal;
	oGoal.OnCreated();
	EXPECT_EQ(oGoal.GetThresholdCount(), 0);
	oGoal.Tick(1.0f);
	oGoal.StartDrain();
	oGoal.Tick(1.0f);
	oGoal.Pulse();
	oGoal.Reset();
	EXPECT_EQ(oGoal.GetFillA(), 0.0f);
	EXPECT_EQ(oGoal.GetStopFlag(), TFALSE);
}
