// The harbour's row (tools/sampledata/SampleHarbour.h), played from the main menu to the level
// selection after its score and reward screens: the debug menu's "Unlock level 2" opens it, the
// story level selection starts it; W and D held roll the hero north along the warehouses' docks;
// RETURN closes the challenges' briefings and the paint, car and civilian challenges' end panels;
// jump taps paint the lighthouse's target where the hero docks; past the hydrant, at the harbour
// mouth, a lock and a jump take the hero across the water into the exit. Soldiers walk the west
// pavement beside the route; the hero keeps its lane past them. The gulls beside the line react as
// the hero rolls by, by the game's lines for them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/FrontEndSweep/LevelRouteTable.h"
#include "tests/game/FrontEndSweep/SampleRouteFigures.h"
#include "tools/sampledata/SampleHarbour.h"
#include "tools/sampledata/SampleHarbourEntities.h"

namespace RouteTest {

namespace {

// A challenge on the way: the roll into the revolutionary's sphere, its briefing closed a second
// after it shows, the roll on till the challenge's end panel, closed half a second after it shows,
// and the HUD's return.
const char* const kHarbourChallengeKeys = "W:0.2-300,D:0.2-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,"
                                          "@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud";
// The lighthouse: its briefing closed a second after it shows, the roll on into its target on the
// line, where the hero docks some five seconds after the briefing; three jump taps from eight
// seconds on paint the target, the lighthouse transforms behind the letterbox, and its end lets the
// hero go: the challenge's end panel, closed half a second after it shows, and the HUD's return.
const char* const kHarbourLandmarkKeys = "W:0.2-300,D:0.2-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,"
                                         "SPACE:8-8.1,SPACE:8.6-8.7,SPACE:9.2-9.3,@APlomLetterBoxHud,"
                                         "@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud";
// The hydrant and the exit: the roll from the lighthouse's target, held against the docks, bursts
// the hydrant; some five seconds on, at the road's end or just in the harbour mouth's water (within
// the lock's range of the exit, before the floating hero drifts off its line), a lock (LCONTROL
// held) and a jump (SPACE) take it into the exit. RETURN passes the score screen and the reward
// screen's page (the rooftops unlocked, the harbour's cut-scene) to the level selection.
const char* const kHarbourEndKeys = "W:0.2-10,D:0.2-10,LCONTROL:4-6,SPACE:4.8-4.95,@ScoreMenu,RETURN:3-3.5,"
                                    "@APlomRewardScreen,RETURN:3-3.5,@APlomLevelSelection";
constexpr double kHarbourAfterSchedule = 3.0;
// The soldiers' stretch, from the car's end panel to the lighthouse's target: the hero rolls and
// stops in the road's east lane (x 0 to 6) there, wherever the soldiers walk.
constexpr double kHarbourSoldiersFromZ = 115.0;
constexpr double kHarbourSoldiersToZ = 235.0;
constexpr double kHarbourLaneWestX = 0.0;
constexpr double kHarbourLaneEastX = 6.0;

std::string HarbourKeys()
{
	std::string strKeys = StoryLevelRoadKeys(1) + ",W:7-300,D:7-300,@APlomChallengeScene,RETURN:1-1.3,W:1.5-300,D:1.5-300,"
	                                              "@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud";
	for (int i = 0; i < 2; ++i) strKeys += std::string(",") + kHarbourChallengeKeys;
	return strKeys + "," + kHarbourLandmarkKeys + "," + kHarbourEndKeys;
}

// The game's seconds of the developer mode's lines for the gull's reactions.
std::vector<double> HarbourGullReactions(const std::vector<std::string>& a_rLog, int a_iGull)
{
	const std::string strAct = "[devkeys] critter " + std::to_string(SampleData::HARBOUR_ID_GULL_FIRST + a_iGull) + " reacts (game ";
	std::vector<double> vecSeconds;
	for (const std::string& rLine : a_rLog) {
		const size_t uiAt = rLine.find(strAct);
		if (uiAt != std::string::npos) vecSeconds.push_back(std::stod(rLine.substr(uiAt + strAct.size())));
	}
	return vecSeconds;
}

// The gulls beside the line react while the hero rolls by, in the order it meets them, once each
// (a reaction, the gull's hop, outlasts the hero's pass); the one in the west lane, beyond its
// reach, never does.
void ExpectHarbourGulls(const RouteRun& a_rRun)
{
	const double dEnd = a_rRun.m_rOutcome.m_oSchedule.MarkReached("ScoreMenu").m_dGameSecond;
	double dLast = 0.0;
	for (int i = 0; i < SampleData::HARBOUR_GULL_COUNT; i++) {
		const std::vector<double> vecSeconds = HarbourGullReactions(a_rRun.m_rLog, i);
		if (i == SampleData::HARBOUR_GULL_OUT_OF_REACH) {
			EXPECT_TRUE(vecSeconds.empty()) << "gull " << i;
			continue;
		}
		ASSERT_EQ(vecSeconds.size(), 1u) << "gull " << i;
		EXPECT_GT(vecSeconds.front(), dLast) << "gull " << i;
		EXPECT_LT(vecSeconds.front(), dEnd) << "gull " << i;
		dLast = vecSeconds.front();
	}
}

// The tank beside the road: its spawner wakes it in play; it turns its turret after the hero rolling
// past the gap between the west houses, on the car's stretch (after the car's end panel, before the
// citizens' briefing), and fires, its shell seen in flight.
void ExpectHarbourTank(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	const std::string strTank = std::to_string(SampleData::HARBOUR_ID_TANK);
	const double dPlay = rSchedule.MarkReached("AInGameState").m_dGameSecond;
	const double dWoken =
	    FirstActSecond(a_rRun.m_rLog, "tank spawner " + std::to_string(SampleData::HARBOUR_ID_TANK_SPAWNER) + " wakes tank " + strTank);
	EXPECT_GE(dWoken, dPlay) << "the tank's spawner never woke it";
	const double dCarEnd = rSchedule.MarkReached("APlomHud", 1).m_dGameSecond;
	const double dCitizens = rSchedule.MarkReached("APlomChallengeScene", 2).m_dGameSecond;
	for (const std::string& rAct : {"turret " + strTank + " tracks a hero", "tank " + strTank + " fires"}) {
		const double dSecond = FirstActSecond(a_rRun.m_rLog, rAct);
		EXPECT_GT(dSecond, dCarEnd) << rAct;
		EXPECT_LT(dSecond, dCitizens) << rAct;
	}
	ExpectShellSeenAfter(a_rRun.m_rLog, "tank " + strTank + " fires");
}

void HarbourChecks(const RouteRun& a_rRun)
{
	const VarenTest::DevKeysLog& rSchedule = a_rRun.m_rOutcome.m_oSchedule;
	// The level selection after the score and the rewards, and the save they made.
	EXPECT_TRUE(rSchedule.MarkReached("APlomRewardScreen").Happened());
	EXPECT_TRUE(rSchedule.MarkReached("APlomLevelSelection", 1).Happened());
	ExpectStoryLevelSaved(RoadTest::SAVE_FOLDER, 1, SampleData::HARBOUR_LEVEL);
	// No soldier knocked the hero out of its lane.
	for (const VarenTest::DevKeysLog::HeroLine& rLine : rSchedule.HeroLines(0)) {
		const double dX = rLine.m_adAt[0], dZ = rLine.m_adAt[2];
		if (dZ < kHarbourSoldiersFromZ || dZ > kHarbourSoldiersToZ) continue;
		EXPECT_GE(dX, kHarbourLaneWestX) << HeroLineText(rLine);
		EXPECT_LE(dX, kHarbourLaneEastX) << HeroLineText(rLine);
	}
	ExpectHarbourGulls(a_rRun);
	ExpectHarbourTank(a_rRun);
}

} // namespace

LevelRoute HarbourRoute()
{
	const std::vector<VarenFormats::ChallengeSpec> vecChallenges = SampleData::HarbourChallenges();
	LevelRoute oRoute;
	oRoute.m_strKeys = HarbourKeys();
	oRoute.m_dAfterSchedule = kHarbourAfterSchedule;
	RoutePlay& rPlay = oRoute.m_oPlay;
	rPlay.m_strLevel = "harbour";
	rPlay.m_strEndMark = "ScoreMenu";
	// The four challenges won on the first try, with the paint challenge's warehouses, the car
	// painted and the two citizens freed; the lighthouse's target painted with all its coats.
	rPlay.m_iLeastScore = ChallengeWorth(vecChallenges, VarenFormats::CHALLENGEKIND_Paint) +
	                      ChallengeWorth(vecChallenges, VarenFormats::CHALLENGEKIND_Car) +
	                      ChallengeWorth(vecChallenges, VarenFormats::CHALLENGEKIND_Civilian) +
	                      ChallengeWorth(vecChallenges, VarenFormats::CHALLENGEKIND_Landmark) +
	                      LandmarkWorth(SampleData::HarbourLandmark());
	// The road, the quay and the mouth's floor on the kit's ground (y 0); the loading docks beside
	// the line are its one step.
	rPlay.m_dLowestGround = 0.0;
	rPlay.m_dLargestDrop = SampleData::HARBOUR_DOCK_HEIGHT;
	rPlay.m_dLongestFlight = LongestFlightSeconds(SampleData::HarbourLevel());
	rPlay.m_dExitRide = ExitRideSeconds();
	oRoute.m_fnChecks = HarbourChecks;
	return oRoute;
}

} // namespace RouteTest
