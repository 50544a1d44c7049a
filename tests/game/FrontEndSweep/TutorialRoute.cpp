// The tutorial's row (tools/sampledata/SampleTutorial.h), played from the main menu to its end
// screen: the debug menu's listed levels, item 0; W and D held roll the hero along the course's
// east side, through the roll lesson's pickups and the red paint bot into the paint challenge's
// briefing (RETURN takes it) and along the two grey buildings, which wins it (RETURN closes its
// end panel); a jump, the pickups past it and the Z-jump challenge's briefing; at rest against the
// terrace wall Left Ctrl held takes the Z-jump point and Space hops the hero onto its pad, which
// wins that challenge and opens the exit. W, A, W and D take it back to the terrace wall, west
// along it to the ramp up, over the terrace (Tab held shows the navigation ring) and down the ramp
// to rest against the dead end, where a lock and a jump reach the exit. Then the score screen and
// the level selection (no reward page follows the tutorial's score screen). Each lesson's help box
// opens on the stretch of the route that reaches it, by the game's line for it in the developer
// mode; on the terrace the plate raises the gate and the trigger plays the sound, by the game's
// lines for them, and the god ray it shows is in a shot after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/game/FrontEndSweep/LevelRouteTable.h"
#include "tests/game/FrontEndSweep/SampleRouteFigures.h"
#include "tools/sampledata/SampleTutorial.h"
#include "tools/sampledata/SampleTutorialProps.h"

namespace RouteTest {

namespace {

// The debug menu's listed levels (entry 5), item 0: the tutorial; then its loading screen.
const char* const kTutorialEnter = "DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,"
                                   "@APlomDebugLevelSelectMenu,RETURN:3-3.5,@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState";
// The roll into the paint challenge's briefing and along its buildings to its end panel; the jump
// (D let go, so that it lands on the line) into the Z-jump challenge's briefing; the roll on to
// rest against the terrace wall, then the lock and the hop to its end panel.
const char* const kTutorialLessons =
    "W:6-300,D:6-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,@APlomChallengeEndHud,RETURN:0.5-0.8,"
    "@APlomHud,W:0.2-300,D:0.2-2,SPACE:2.5-2.65,D:4-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-9,D:1.5-9,"
    "LCONTROL:9.5-11.5,SPACE:10.3-10.45,@APlomChallengeEndHud,RETURN:0.5-0.8";
// Back against the terrace wall (W), west along it past the pad (A), up the ramp beside it (W)
// and over the terrace with the ring (Tab) to rest against the dead end; the lock and the jump
// into the exit; RETURN on the score screen, and the level selection after it.
const char* const kTutorialEnd = "@APlomHud,W:2-3.2,A:3-6,W:5.5-26,D:8.5-26,TAB:10-13,LCONTROL:28-30,SPACE:28.8-28.95,"
                                 "@ScoreMenu,RETURN:3-3.5,@APlomLevelSelection";
constexpr double kTutorialAfterSchedule = 2.0;
// The god ray's unlit pale yellow (its sample material) and the share of a shot it covers while
// fully shown down the course from the terrace (some 0.2-0.4 %; nothing else there is that colour).
constexpr uint32_t kTutorialGodRayRGB = 0xFFE8A0;
constexpr int kTutorialGodRayTolerance = 6;
constexpr double kTutorialGodRayShare = 0.0005;
// The trigger's second on the shots' clock is told from the game's, which the frame clock keeps a
// fixed time apart in play; the log gives the game's to the hundredth: shots this close before it
// count as after it.
constexpr double kTutorialGodRayMargin = 0.05;

// A reach of a mark of the schedule: its name and which time (from 0).
struct TutorialMark
{
	const char* m_szName;
	size_t m_uiTime;
};

// A lesson's help (its locale string) and the stretch of the route it opens on: after one mark,
// before the next.
struct TutorialLesson
{
	const char* m_szLesson;
	int m_iString;
	TutorialMark m_oAfter;
	TutorialMark m_oBefore;
};

// The roll and the paint bot before the paint challenge's briefing; the paint during the
// challenge; the jump between its end and the Z-jump challenge's briefing; the Z-lock during that
// challenge; the navigation ring on the way to the exit.
const TutorialLesson kTutorialLessonHelps[] = {
    {"roll", SampleData::TUTORIAL_STRING_ROLL, {"AInGameState", 0}, {"APlomChallengeScene", 0}},
    {"paint bot", SampleData::TUTORIAL_STRING_PAINT_BOT, {"AInGameState", 0}, {"APlomChallengeScene", 0}},
    {"paint", SampleData::TUTORIAL_STRING_PAINT, {"APlomChallengeScene", 0}, {"APlomChallengeEndHud", 0}},
    {"jump", SampleData::TUTORIAL_STRING_JUMP, {"APlomHud", 0}, {"APlomChallengeScene", 1}},
    {"Z-lock", SampleData::TUTORIAL_STRING_ZLOCK, {"APlomChallengeScene", 1}, {"APlomChallengeEndHud", 1}},
    {"navigation ring", SampleData::TUTORIAL_STRING_NAV_RING, {"APlomHud", 1}, {"ScoreMenu", 0}},
};

// The help boxes the log says opened with a lesson's string, in order: the string and the game's
// second.
std::vector<std::pair<int, double>> TutorialHelpsShown(const std::vector<std::string>& a_rLines)
{
	const std::regex oLine(R"(\[devkeys\] help box (174[0-5]) shown \(game ([0-9.]+)\))");
	std::vector<std::pair<int, double>> vecShown;
	for (const std::string& rLine : a_rLines) {
		std::smatch oMatch;
		if (std::regex_search(rLine, oMatch, oLine)) vecShown.push_back({std::stoi(oMatch[1]), std::stod(oMatch[2])});
	}
	return vecShown;
}

// The game's second of the first line a_rLine matches (its first group), or -1.
double TutorialFirstLine(const std::vector<std::string>& a_rLines, const std::regex& a_rLine)
{
	for (const std::string& rLine : a_rLines) {
		std::smatch oMatch;
		if (std::regex_search(rLine, oMatch, a_rLine)) return std::stod(oMatch[1]);
	}
	return -1.0;
}

// Every lesson's help box opened once, in the course's order, on its stretch of the route.
void ExpectTutorialHelps(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	const std::vector<std::pair<int, double>> vecShown = TutorialHelpsShown(a_rRun.m_rLog);
	ASSERT_EQ(vecShown.size(), std::size(kTutorialLessonHelps)) << testing::PrintToString(vecShown);
	for (size_t i = 0; i < vecShown.size(); i++) {
		const TutorialLesson& rLesson = kTutorialLessonHelps[i];
		const auto [iString, dSecond] = vecShown[i];
		EXPECT_EQ(iString, rLesson.m_iString) << rLesson.m_szLesson;
		const double dAfter = rSchedule.MarkReached(rLesson.m_oAfter.m_szName, rLesson.m_oAfter.m_uiTime).m_dGameSecond;
		const double dBefore = rSchedule.MarkReached(rLesson.m_oBefore.m_szName, rLesson.m_oBefore.m_uiTime).m_dGameSecond;
		EXPECT_GE(dSecond, dAfter) << rLesson.m_szLesson << " before " << rLesson.m_oAfter.m_szName;
		EXPECT_LT(dSecond, dBefore) << rLesson.m_szLesson << " after " << rLesson.m_oBefore.m_szName;
	}
}

// The critter on the line hopped as the first roll passed it, before the paint challenge's
// briefing; on the terrace, between the Z-jump challenge's end and the score screen, the plate
// raised the gate and the trigger played the sound (showing the god ray and starting the effect
// with it), and the hidden critter showed with a hop.
void ExpectTutorialActs(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	const double dStart = rSchedule.MarkReached("AInGameState").m_dGameSecond;
	const double dBriefing = rSchedule.MarkReached("APlomChallengeScene").m_dGameSecond;
	const double dTerrace = rSchedule.MarkReached("APlomHud", 1).m_dGameSecond;
	const double dEnd = rSchedule.MarkReached("ScoreMenu").m_dGameSecond;
	const std::tuple<const char*, std::string, double, double> aActs[] = {
	    {"critter", "critter " + std::to_string(SampleData::TUTORIAL_ID_CRITTER) + " reacts", dStart, dBriefing},
	    {"gate", "door " + std::to_string(SampleData::TUTORIAL_ID_GATE) + " opens", dTerrace, dEnd},
	    {"sound", "sound action " + std::to_string(SampleData::TUTORIAL_ID_SOUND) + " plays [0-9]+/[0-9]+", dTerrace, dEnd},
	    {"hidden critter", "critter " + std::to_string(SampleData::TUTORIAL_ID_HIDDEN_CRITTER) + " reacts", dTerrace, dEnd},
	};
	for (const auto& [szProp, strLine, dFrom, dTo] : aActs) {
		const double dSecond = TutorialFirstLine(a_rRun.m_rLog, std::regex(R"(\[devkeys\] )" + strLine + R"( \(game ([0-9.]+)\))"));
		EXPECT_GE(dSecond, dFrom) << szProp;
		EXPECT_LT(dSecond, dTo) << szProp;
	}
}

// The god ray shows in no shot on the terrace before the trigger, and in one after it.
void ExpectTutorialGodRay(const RouteRun& a_rRun)
{
	const RoadTest::Outcome& rOutcome = a_rRun.m_rOutcome;
	const VarenTest::DevKeysLog::Moment oTerrace = rOutcome.m_oSchedule.MarkReached("APlomHud", 1);
	const std::string strTrigger = "sound action " + std::to_string(SampleData::TUTORIAL_ID_SOUND) + " plays [0-9]+/[0-9]+";
	const double dTrigger = TutorialFirstLine(a_rRun.m_rLog, std::regex(R"(\[devkeys\] )" + strTrigger + R"( \(game ([0-9.]+)\))"));
	ASSERT_GE(dTrigger, 0.0);
	const double dTriggerShot = oTerrace.m_dSecond + (dTrigger - oTerrace.m_dGameSecond);
	const double dScoreShot = rOutcome.m_oSchedule.MarkReached("ScoreMenu").m_dSecond;
	double dMostAfter = 0.0;
	for (const RoadTest::Shot& rShot : rOutcome.m_vecShots) {
		if (rShot.Second() < oTerrace.m_dSecond || rShot.Second() >= dScoreShot) continue;
		const RoadTest::ShotPixels oPixels(rShot.File());
		const double dShare = oPixels.ColourShare(kTutorialGodRayRGB, kTutorialGodRayTolerance);
		if (rShot.Second() < dTriggerShot - kTutorialGodRayMargin)
			EXPECT_LT(dShare, kTutorialGodRayShare) << rShot.File() << " before the trigger";
		else
			dMostAfter = std::max(dMostAfter, dShare);
	}
	EXPECT_GE(dMostAfter, kTutorialGodRayShare) << "no shot after the trigger shows the god ray";
}

void TutorialChecks(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	// Both challenges were won (each end panel came), and the level selection followed the end.
	EXPECT_TRUE(rSchedule.MarkReached("APlomChallengeEndHud", 1).Happened());
	EXPECT_TRUE(rSchedule.MarkReached("APlomLevelSelection").Happened());
	// The life hanging over the line past the jump: one more life than at the start.
	const std::vector<VarenTest::DevKeysLog::HeroLine> vecLines = rSchedule.HeroLines(0);
	ASSERT_FALSE(vecLines.empty());
	const auto itMost = std::max_element(vecLines.begin(), vecLines.end(), [](const auto& a_rA, const auto& a_rB) {
		return a_rA.m_iLives < a_rB.m_iLives;
	});
	EXPECT_EQ(itMost->m_iLives, vecLines.front().m_iLives + 1);
	ExpectTutorialHelps(a_rRun);
	ExpectTutorialActs(a_rRun);
	ExpectTutorialGodRay(a_rRun);
}

} // namespace

LevelRoute TutorialRoute()
{
	const SampleData::KitLevel& rLevel = SampleData::TutorialLevel();
	LevelRoute oRoute;
	oRoute.m_strKeys = std::string(DEBUG_MENU_ROAD_KEYS) + "," + kTutorialEnter + "," + kTutorialLessons + "," + kTutorialEnd;
	oRoute.m_dAfterSchedule = kTutorialAfterSchedule;
	RoutePlay& rPlay = oRoute.m_oPlay;
	rPlay.m_strLevel = "tutorial";
	rPlay.m_strEndMark = "ScoreMenu";
	// Both challenges won on the first try, the paint challenge's two buildings with it, and the
	// roll's energy pickup.
	rPlay.m_iLeastScore = ChallengeWorth(rLevel.m_vecChallenges, VarenFormats::CHALLENGEKIND_Paint) +
	                      ChallengeWorth(rLevel.m_vecChallenges, VarenFormats::CHALLENGEKIND_ZJump) + SampleData::TUTORIAL_PICKUP_ENERGY;
	// The path on the kit's ground (y 0); the route comes down off the terrace by its ramp.
	rPlay.m_dLowestGround = 0.0;
	rPlay.m_dLargestDrop = SampleData::TUTORIAL_TERRACE_HEIGHT;
	rPlay.m_dLongestFlight = LongestFlightSeconds(rLevel);
	rPlay.m_dExitRide = ExitRideSeconds();
	oRoute.m_fnChecks = TutorialChecks;
	return oRoute;
}

} // namespace RouteTest
