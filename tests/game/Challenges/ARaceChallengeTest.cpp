// The race over waypoint paths built in memory: the start node, the markers on the next two
// waypoints, the time bonus, the finish test for colour and size, the reminder, a race without a
// set, and the waypoint trigger in a physics world at the game's step.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/ARaceChallenge.h"
#include "tests/game/Challenges/KindTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;
using Varen::TVector4;

constexpr int32_t kRaceSet = 2;

class ARaceChallengeTest : public KindTest::KindFixture
{
protected:
	explicit ARaceChallengeTest(bool a_bPhysics = false) : KindFixture(a_bPhysics) {}

	// A race over a path of a_iNodes nodes at x = 100, 200, ...; the start flag on a_iStart.
	ARaceChallenge& BuildRace(int32_t a_iGUID, int a_iNodes, int16_t a_iTime, int32_t a_iBonus, int32_t a_iColour = -1,
	                          int32_t a_iSize = -1, int a_iStart = 0)
	{
		std::vector<TVector4> vecNodes;
		for (int i = 0; i < a_iNodes; i++) vecNodes.push_back(TVector4(100.0f * float(i + 1), 0.0f, 0.0f, 1.0f));
		m_pSet = m_oKinds.AddPath(kRaceSet, vecNodes, a_iStart);
		ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Race, a_iGUID, a_iTime);
		oSpec.m_aiWords = {kRaceSet, a_iBonus, a_iColour, a_iSize};
		return Build<ARaceChallenge, RaceChallengeData>(oSpec);
	}

	const AWaypointNode* Node(int a_iIndex) const { return m_pSet->GetNode(a_iIndex); }

	const AWaypointSet* m_pSet = nullptr;
};

TEST_F(ARaceChallengeTest, EachWaypointMovesTheTargetAndTheMarkersOn)
{
	ARaceChallenge& rRace = BuildRace(5, 3, 60, 7);
	EXPECT_TRUE(rRace.CanBeOffered());
	m_oKinds.Take();
	Run(rRace);
	EXPECT_EQ(rRace.GetTargetNode(), Node(0));
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"status 5", "marker Plom_RaceMarker 100", "marker Plom_RaceMarker_Next 200",
	                                                      "progress 0/3"}));

	EXPECT_FALSE(rRace.WaypointReached(Node(0)));
	EXPECT_EQ(rRace.GetTargetNode(), Node(1));
	// A timed race adds the bonus and shows it.
	EXPECT_EQ(rRace.GetTimeLeft(), 67.0f);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 1/3", "sound 1/43", "marker Plom_RaceMarker 200",
	                                                      "marker Plom_RaceMarker_Last 300", "reward", "bonus 7"}));
	// With the target on the last waypoint, marker 0 is the final one and there is no marker 1.
	EXPECT_FALSE(rRace.WaypointReached(Node(1)));
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 2/3", "sound 1/43", "marker Plom_RaceMarker_Last 300",
	                                                      "reward", "bonus 7"}));
	EXPECT_EQ(m_oKinds.m_iMarkers, 1);
	EXPECT_EQ(rRace.GetPercentComplete(), 66);
	EXPECT_TRUE(rRace.WaypointReached(Node(2)));
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 3/3", "sound 1/43", "succeeded 5", "reward"}));
	EXPECT_EQ(m_oKinds.m_iMarkers, 0);
	EXPECT_EQ(rRace.GetPercentComplete(), 100);
}

TEST_F(ARaceChallengeTest, AnUntimedRaceAddsNoTimeAndTheStartFlagPicksTheFirstNode)
{
	ARaceChallenge& rRace = BuildRace(6, 3, -1, 7, -1, -1, 1);
	Run(rRace);
	EXPECT_EQ(rRace.GetTargetNode(), Node(1));
	m_oKinds.Take();
	rRace.WaypointReached(Node(1));
	EXPECT_EQ(rRace.GetTimeLeft(), -1.0f);
	EXPECT_EQ(m_oKinds.Count("bonus 7"), 0);
	EXPECT_EQ(m_oKinds.Count("sound 1/43"), 1);
}

TEST_F(ARaceChallengeTest, TheFinishNeedsTheColourAndSizeTheRecordAsks)
{
	const struct
	{
		const char* m_szCase;
		int32_t m_iColour;
		int32_t m_iSize;
		TINT m_iHeroColour;
		TINT m_iHeroSize;
		bool m_bWins;
	} aCases[] = {
	    {"any colour, any size", -1, -1, 16, 0, true},
	    {"the colour asked", 4, -1, 4, 0, true},
	    {"another colour", 4, -1, 5, 3, false},
	    {"size index 1 is size 2", -1, 2, 3, 1, true},
	    {"too small", -1, 3, 3, 1, false},
	};
	int32_t iGUID = 10;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		ARaceChallenge& rRace = BuildRace(iGUID++, 1, 60, 0, rCase.m_iColour, rCase.m_iSize);
		Run(rRace);
		m_oKinds.m_iHeroColour = rCase.m_iHeroColour;
		m_oKinds.m_iHeroSize = rCase.m_iHeroSize;
		EXPECT_EQ(rRace.WaypointReached(Node(0)), rCase.m_bWins);
		// A hero turned back keeps the finish as target to come back to.
		EXPECT_EQ(rRace.GetTargetNode(), rCase.m_bWins ? nullptr : Node(0));
	}
	// Coming back after changing colour wins.
	m_oKinds.m_iHeroColour = 4;
	m_oKinds.m_iHeroSize = 2;
	EXPECT_TRUE(static_cast<ARaceChallenge*>(m_vecChallenges.back().get())->WaypointReached(Node(0)));
}

TEST_F(ARaceChallengeTest, TheReminderIs161AndMissingEffectsShowNoMarkers)
{
	VarenTest::LogCapture oErrors;
	m_oKinds.m_setMissingEffects.insert(ARaceChallenge::EFFECT_REST);
	ARaceChallenge& rRace = BuildRace(20, 2, -1, 0);
	EXPECT_EQ(oErrors.WithLevels(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"1 ARaceChallenge: particle effect 'Plom_RaceMarker_Next' not found; no effect plays"});
	EXPECT_EQ(rRace.GetReminderTextID(), 161);
	Run(rRace);
	EXPECT_EQ(m_oKinds.m_iMarkers, 0);
	m_oBase.Take();
	// The reminder counts from the last waypoint reached.
	KindFixture::Frames(rRace, 20.0f);
	rRace.WaypointReached(Node(0));
	KindFixture::Frames(rRace, 20.0f);
	EXPECT_EQ(m_oBase.Count("help 2 161 5"), 0);
	KindFixture::Frames(rRace, 10.5f);
	EXPECT_EQ(m_oBase.Count("help 2 161 5"), 1);
}

// A record without a waypoint set is built and reported, but never offered: it cannot start.
TEST_F(ARaceChallengeTest, ARaceWithoutASetIsNeverOffered)
{
	VarenTest::LogCapture oErrors;
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Race, 21, 60);
	oSpec.m_aiWords = {-1, 0, -1, -1};
	ARaceChallenge& rRace = Build<ARaceChallenge, RaceChallengeData>(oSpec);
	EXPECT_NE(oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "never offered"), 0u);
	EXPECT_EQ(rRace.GetWaypointSet(), nullptr);
	EXPECT_FALSE(rRace.CanBeOffered());
	EXPECT_FALSE(rRace.GetData()->IsSubChallenge()) << "the record stays as read";
	rRace.RefreshAvailability(TTRUE, TTRUE);
	EXPECT_FALSE(rRace.IsAvailable());
	ASSERT_NE(rRace.GetRevolutionary(), nullptr);
	EXPECT_FALSE(rRace.GetRevolutionary()->IsFlagged(ABaseEntity::FLAG_Visible));
	// Started all the same, it touches no set.
	Run(rRace);
	EXPECT_EQ(rRace.GetTargetNode(), nullptr);
	EXPECT_EQ(rRace.GetPercentComplete(), 100);
}

class ARaceChallengeWorldTest : public ARaceChallengeTest
{
protected:
	ARaceChallengeWorldTest() : ARaceChallengeTest(true) {}
};

// In a physics world the trigger follows the target; a reset takes it out of the world.
TEST_F(ARaceChallengeWorldTest, TheTriggerSitsOnTheTargetWhileTheRaceRuns)
{
	ARaceChallenge& rRace = BuildRace(22, 3, 60, 0);
	Varen::TPhysicsObjectContainer* pTrigger = rRace.GetWaypointTrigger();
	ASSERT_NE(pTrigger, nullptr);
	EXPECT_FALSE(pTrigger->IsInSimulation());
	Run(rRace);
	EXPECT_TRUE(pTrigger->IsInSimulation());
	EXPECT_EQ(pTrigger->m_pUserData, Node(0));
	rRace.WaypointReached(Node(0));
	EXPECT_EQ(pTrigger->m_pUserData, Node(1));
	rRace.Reset(TTRUE);
	EXPECT_FALSE(pTrigger->IsInSimulation());
	EXPECT_EQ(rRace.GetTargetNode(), nullptr);
}

} // namespace
