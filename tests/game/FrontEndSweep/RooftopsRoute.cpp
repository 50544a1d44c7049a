// The rooftops' row (tools/sampledata/SampleRooftops.h), played from the main menu to the score
// and reward screens. The debug menu's "Unlock level 2" and "Unlock level 3" open the level, the
// story level selection starts it; past the loading screen's "Continue" W held rolls the hero up
// the ramp onto roof A, through the red paint bot into the revolutionary's sphere: RETURN closes
// the briefing. A lock (LCONTROL held) and a jump (SPACE) knock over the soldier (of the paint
// bot's red) coming along the line, which wins the combat part of the uber challenge: the paint
// part's help pauses the play and RETURN closes it. W and D held bring the hero, landed off the
// line, back against the east wall; W held on rolls over the roofs: the launchers throw the hero
// onto roof B, over the bridge onto roof C and over the gap onto roof D, whose triggers open the
// exit's door and wake the boss, which fires at the hero rolling past and swings round after it
// to the nook; the roll ends at rest in the exit's nook (the cheek west of the door, the east
// wall, the end building), and a lock (LCONTROL held) and a jump (SPACE) go into the exit. RETURN
// passes the score screen (the route's points earn the first medal) and the reward screen to the
// level selection. The props beside the line act as the hero comes by, by the game's lines for
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/FrontEndSweep/LevelRouteTable.h"
#include "tests/game/FrontEndSweep/SampleRouteFigures.h"
#include "tools/sampledata/SampleRooftops.h"
#include "tools/sampledata/SampleRooftopsProps.h"

namespace RouteTest {

namespace {

// The roll up the ramp to the briefing, which pauses the play, closed a second after it shows; the
// lock and the jump onto the soldier at rest; the help of the paint part: its text comes a
// character a frame at most, at least 1.15 s for its 46, so the first RETURN shows the rest of it
// and the second closes it; W and D back onto the line, then the roll on over the roofs: the
// launchers land the hero against roof B's and roof C's east walls, which wins the paint part and
// the uber challenge, whose end panel RETURN closes (a mark lets go of the keys held, so W goes
// down again after it); the roll on to the end building, the lock and the jump into the exit; the
// score screen and the reward screen's page (the next level unlocked, the rooftops' cut-scene).
const char* const kRooftopsRouteKeys = "W:3-300,@APlomChallengeScene,RETURN:1-1.3,LCONTROL:1.5-3,SPACE:2.3-2.45,"
                                       "@APlomHelpScene,RETURN:1-1.3,RETURN:3-3.3,W:4.5-39,D:4.5-7,@APlomChallengeEndHud,"
                                       "RETURN:0.5-0.8,W:1-30,LCONTROL:32-34,SPACE:32.8-32.95,@ScoreMenu,RETURN:3-3.5,"
                                       "@APlomRewardScreen,RETURN:3-3.5,@APlomLevelSelection";
// The plainest input there is: W held from the start, up the ramp onto roof A, through the red
// paint bot into the revolutionary's sphere.
const char* const kRooftopsPlainRollKeys = "W:3-300,@APlomChallengeScene";
constexpr double kRooftopsPlainRollAfterSchedule = 1.0;
constexpr double kRooftopsAfterSchedule = 4.0;

// The boss's states of the fight: fighting, then into, through and out of its pause after a
// volley.
constexpr int kRooftopsBossFight = 4;
constexpr int kRooftopsBossChargeEnd = 7;

// The developer mode's line for the boss, once a game second from its waking.
struct RooftopsBossLine
{
	int m_iState;
	float m_fFacingX, m_fFacingZ;
};

std::vector<RooftopsBossLine> RooftopsBossLines(const std::vector<std::string>& a_rLog)
{
	std::vector<RooftopsBossLine> vecLines;
	for (const std::string& rLine : a_rLog) {
		const size_t uiAt = rLine.find("[devkeys] boss ");
		RooftopsBossLine oLine;
		int iRound, iLife;
		if (uiAt != std::string::npos && std::sscanf(rLine.c_str() + uiAt, "[devkeys] boss state %d round %d life %d facing (%f, %f)",
		                                             &oLine.m_iState, &iRound, &iLife, &oLine.m_fFacingX, &oLine.m_fFacingZ) == 5)
			vecLines.push_back(oLine);
	}
	return vecLines;
}

// A prop's act: the developer mode's line for it, without its "(game ...)" stamp.
struct RooftopsAct
{
	const char* m_szProp;
	std::string m_strLine;
};

// The props' acts stretch by stretch in the order the route meets them: in play from the start
// (the ink jet's launcher counts down, the first paint bot's points arm the grass bomb), roof A
// after the briefing, the flight onto roof B and the roll over it (the turret fires behind the
// hero, the push zone on the line blows it on), roof C, roof D.
std::vector<std::vector<RooftopsAct>> RooftopsStretches()
{
	using namespace SampleData;
	return {
	    {{"ink jet", "ink jet " + std::to_string(ROOFTOPS_ID_INK_JET) + " launched"},
	     {"grass bomb", "grass bomb " + std::to_string(ROOFTOPS_ID_GRASS_BOMB) + " armed"},
	     {"tower off", "trigger cell " + std::to_string(ROOFTOPS_ID_CELL_OFF) + " sets its cells off"}},
	    {{"lift", "platform " + std::to_string(ROOFTOPS_ID_LIFT) + " wakes"},
	     {"hot plate", "hazard " + std::to_string(ROOFTOPS_ID_HOT_PLATE) + " on"},
	     {"electric trap", "hazard " + std::to_string(ROOFTOPS_ID_ELECTRIC_TRAP) + " on"},
	     {"tower on", "trigger cell " + std::to_string(ROOFTOPS_ID_CELL_ON) + " sets its cells on"},
	     {"turret", "turret " + std::to_string(ROOFTOPS_ID_TURRET) + " tracks a hero"},
	     {"turret's shot", "turret " + std::to_string(ROOFTOPS_ID_TURRET) + " fires"},
	     {"sky", "sky transition " + std::to_string(ROOFTOPS_ID_SKY) + " starts"},
	     {"push zone", "wind zone " + std::to_string(ROOFTOPS_ID_PUSH_ZONE) + " pushes a hero"}},
	    {{"wind cannon", "wind cannon " + std::to_string(ROOFTOPS_ID_CANNON) + " opens"},
	     {"leech bot", "leech bot [0-9]+ bursts at a hero's touch"}},
	    {{"exit door", "door " + std::to_string(ROOFTOPS_ID_EXIT_DOOR) + " opens"},
	     {"jetbike spawner", "jetbike spawner " + std::to_string(ROOFTOPS_ID_JETBIKE_SPAWNER) + " opens"},
	     {"jetbike", "ink jet " + std::to_string(ROOFTOPS_ID_JETBIKE) + " launched"}},
	};
}

// The hero's score at its first line from a_dGameSecond on; -1 when there is none.
int RooftopsScoreFrom(const std::vector<VarenTest::DevKeysLog::HeroLine>& a_rLines, double a_dGameSecond)
{
	for (const VarenTest::DevKeysLog::HeroLine& rLine : a_rLines)
		if (rLine.m_dGameSecond >= a_dGameSecond) return rLine.m_iScore;
	return -1;
}

// Woken on roof D the boss fights; facing south, where the hero comes from, it turns after the
// hero gone past it till it faces the nook in the north.
void ExpectRooftopsBoss(const RouteRun& a_rRun)
{
	const std::vector<RooftopsBossLine> vecBoss = RooftopsBossLines(a_rRun.m_rLog);
	ASSERT_FALSE(vecBoss.empty()) << "the boss never woke";
	EXPECT_TRUE(std::any_of(vecBoss.begin(), vecBoss.end(), [](const RooftopsBossLine& a_rLine) {
		return a_rLine.m_iState >= kRooftopsBossFight && a_rLine.m_iState <= kRooftopsBossChargeEnd;
	})) << "the boss never fought";
	EXPECT_LT(vecBoss.front().m_fFacingZ, 0.0f);
	EXPECT_TRUE(std::any_of(vecBoss.begin(), vecBoss.end(), [](const RooftopsBossLine& a_rLine) { return a_rLine.m_fFacingZ > 0.5f; }))
	    << "the boss never turned to the nook";
}

// Each stretch's props act after every act of the stretch before (roof A's after the briefing)
// and before the score screen.
void ExpectRooftopsActs(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	double dAfter = rSchedule.MarkReached("AInGameState").m_dGameSecond;
	const double dBriefing = rSchedule.MarkReached("APlomChallengeScene").m_dGameSecond;
	const double dEnd = rSchedule.MarkReached("ScoreMenu").m_dGameSecond;
	const std::vector<std::vector<RooftopsAct>> vecStretches = RooftopsStretches();
	for (size_t i = 0; i < vecStretches.size(); i++) {
		if (i == 1) dAfter = std::max(dAfter, dBriefing);
		double dLast = dAfter;
		for (const RooftopsAct& rAct : vecStretches[i]) {
			const double dSecond = FirstActSecond(a_rRun.m_rLog, rAct.m_strLine);
			EXPECT_GE(dSecond, dAfter) << rAct.m_szProp;
			EXPECT_LT(dSecond, dEnd) << rAct.m_szProp;
			dLast = std::max(dLast, dSecond);
		}
		dAfter = dLast;
	}
}

// W held alone takes the hero up the ramp onto roof A and through the red paint bot on the line,
// whose points arm the grass bomb, before the briefing comes.
void RooftopsPlainRollChecks(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	const double dBriefing = rSchedule.MarkReached("APlomChallengeScene").m_dGameSecond;
	ASSERT_GT(dBriefing, 0.0) << "no briefing";
	const double dArmed = FirstActSecond(a_rRun.m_rLog, "grass bomb " + std::to_string(SampleData::ROOFTOPS_ID_GRASS_BOMB) + " armed");
	EXPECT_GE(dArmed, 0.0) << "the red paint bot's points never came";
	EXPECT_LE(dArmed, dBriefing);
	bool bOnRoofA = false;
	for (const VarenTest::DevKeysLog::HeroLine& rLine : rSchedule.HeroLines(0)) {
		if (rLine.m_dGameSecond > dBriefing) break;
		bOnRoofA = bOnRoofA || (rLine.m_adAt[2] >= SampleData::ROOFTOPS_A_Z0 && rLine.m_adAt[1] < -SampleData::ROOFTOPS_ROOF_A);
	}
	EXPECT_TRUE(bOnRoofA) << "the hero never came up the ramp onto roof A before the briefing";
}

void RooftopsChecks(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	ExpectRooftopsBoss(a_rRun);
	// The soldier knocked over between the briefing and the paint part's help, which only the won
	// combat part brings.
	const double dBriefed = rSchedule.MarkReached("APlomChallengeScene").m_dGameSecond;
	const double dHelp = rSchedule.MarkReached("APlomHelpScene").m_dGameSecond;
	ASSERT_GT(dHelp, dBriefed) << "the combat part was never won";
	const std::vector<VarenTest::DevKeysLog::HeroLine> vecHero = rSchedule.HeroLines(0);
	EXPECT_GE(RooftopsScoreFrom(vecHero, dHelp) - RooftopsScoreFrom(vecHero, dBriefed),
	          ScorePoints(VarenFormats::ScorePropertiesSpec::FIELD_KillBatonSoldier))
	    << "the soldier was never knocked over";
	ExpectRooftopsActs(a_rRun);
	ExpectShellSeenAfter(a_rRun.m_rLog, "turret " + std::to_string(SampleData::ROOFTOPS_ID_TURRET) + " fires");
	ExpectShellSeenAfter(a_rRun.m_rLog, "boss " + std::to_string(SampleData::ROOFTOPS_ID_BOSS) + " fires");
	// The uber challenge won on roof C's landing, after the help of its paint part: its end panel.
	const double dUberEnd = rSchedule.MarkReached("APlomChallengeEndHud").m_dGameSecond;
	EXPECT_GT(dUberEnd, dHelp) << "the uber challenge was never won";
	EXPECT_LT(dUberEnd, rSchedule.MarkReached("ScoreMenu").m_dGameSecond);
	// The level selection after the score and the rewards, and the save they made.
	EXPECT_GT(rSchedule.MarkReached("APlomRewardScreen").m_dSecond, rSchedule.MarkReached("ScoreMenu").m_dSecond);
	EXPECT_TRUE(rSchedule.MarkReached("APlomLevelSelection", 1).Happened());
	ExpectStoryLevelSaved(RoadTest::SAVE_FOLDER, 2, SampleData::ROOFTOPS_LEVEL);
}

} // namespace

LevelRoute RooftopsRoute()
{
	LevelRoute oRoute;
	oRoute.m_strKeys = StoryLevelRoadKeys(2) + ",@AInGameState," + kRooftopsRouteKeys;
	oRoute.m_dAfterSchedule = kRooftopsAfterSchedule;
	RoutePlay& rPlay = oRoute.m_oPlay;
	rPlay.m_strLevel = "rooftops";
	rPlay.m_strEndMark = "ScoreMenu";
	// The uber challenge won on the first try (its parts give only their targets: the combat part's
	// soldier, the paint part's two walls), the soldier knocked over (an elite baton soldier), and
	// the leech bot burst.
	const std::vector<VarenFormats::ChallengeSpec>& rChallenges = SampleData::RooftopsLevel().m_vecChallenges;
	rPlay.m_iLeastScore = ChallengeWorth(rChallenges, VarenFormats::CHALLENGEKIND_Uber) +
	                      ChallengeWorth(rChallenges, VarenFormats::CHALLENGEKIND_Combat) +
	                      ChallengeWorth(rChallenges, VarenFormats::CHALLENGEKIND_Paint) +
	                      ScorePoints(VarenFormats::ScorePropertiesSpec::FIELD_KillBatonSoldier) +
	                      ScorePoints(VarenFormats::ScorePropertiesSpec::FIELD_KillLeechRobot);
	// The street on the kit's ground (y 0); the throw over the gap comes down from roof C onto the
	// lower roof D.
	rPlay.m_dLowestGround = 0.0;
	rPlay.m_dLargestDrop = SampleData::ROOFTOPS_ROOF_C - SampleData::ROOFTOPS_ROOF_D;
	rPlay.m_dLongestFlight = LongestFlightSeconds(SampleData::RooftopsLevel());
	rPlay.m_dExitRide = ExitRideSeconds();
	// The paint part's help pauses the play.
	rPlay.m_vecPauses = {"APlomHelpScene"};
	oRoute.m_fnChecks = RooftopsChecks;
	return oRoute;
}

LevelRoute RooftopsPlainRollRoute()
{
	LevelRoute oRoute;
	oRoute.m_strKeys = StoryLevelRoadKeys(2) + ",@AInGameState," + kRooftopsPlainRollKeys;
	oRoute.m_dAfterSchedule = kRooftopsPlainRollAfterSchedule;
	RoutePlay& rPlay = oRoute.m_oPlay;
	rPlay.m_strLevel = "rooftops, W held";
	rPlay.m_strEndMark = "APlomChallengeScene";
	// The red paint bot's points, at which the level arms its grass bomb.
	rPlay.m_iLeastScore = SampleData::ROOFTOPS_GRASS_BOMB_SCORE;
	rPlay.m_dLowestGround = 0.0;
	rPlay.m_dLargestDrop = 0.0;
	rPlay.m_dLongestFlight = LongestFlightSeconds(SampleData::RooftopsLevel());
	oRoute.m_fnChecks = RooftopsPlainRollChecks;
	return oRoute;
}

} // namespace RouteTest
