// Platforms following waypoint sets: the nodes they arrive at under each end-of-path rule,
// waits and halts, link timing with and without "LinearSpeed", junctions, the distance kept to
// the platforms of the same set, the facing, and the motion a respawn record reproduces.
#include <cmath>

#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Entities/Platforms/PathTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace PathTest;
using F = APropPlatform;
using VarenFormats::WaypointLinkSpec;
using VarenFormats::WaypointNodeSpec;
using Log = std::vector<std::string>;

// A quarter second is exact in binary, so four frames add up to exactly one second and arrivals
// fall on whole frames.
constexpr float DT = 0.25f;

class APropPlatformPathTest : public PathFixture
{
};

TEST_F(APropPlatformPathTest, EndOfPathRulesGiveTheseArrivals)
{
	// Links of 10 units at "Speed" 10: one link a second, four frames of DT.
	struct Case
	{
		const char* m_szName;
		std::vector<float> m_vecX;
		std::vector<std::string> m_vecOn;
		TINT m_iFrames;
		Log m_vecArrivals;
		std::vector<std::string> m_vecSounds;
		float m_fEndX;
		bool m_bHalted;
	};
	// At 10 units a second the loop's closing link from x = 20 back to 0 takes two seconds, so a
	// lap takes four and 32 frames make two laps, with one sound for each. The plain end logs
	// nothing for its last node: A0 at the start, A1 after one second, then a halt at 20.
	const Case aCases[] = {
	    // The arrival at a path's end names the other end of the last link.
	    {"ping-pong", {0, 10}, {"Reverse", "Continuous"}, 16, {"A0", "A0", "A1", "A0", "A1"}, {}, 0.0f, false},
	    {"loop", {0, 10, 20}, {"Continuous"}, 32, {"A0", "A1", "A2", "A0", "A1", "A2", "A0"}, {"35/410", "35/410"}, 0.0f, false},
	    {"reset", {0, 10, 20}, {"Reset"}, 12, {"A0", "A1", "A0", "A1"}, {}, 10.0f, false},
	    {"plain end", {0, 10, 20}, {}, 12, {"A0", "A1"}, {}, 20.0f, true},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Waypoints({Chain(rCase.m_vecX)});
		ALoggingPlatform& rPlatform = Make(Keys(rCase.m_vecOn, {P::Float("Speed", 10.0f)}));
		// Cleared after the platform is made, so that only sounds played during the run are
		// compared.
		m_oNeighbours.m_vecSounds.clear();
		Run(rPlatform, rCase.m_iFrames, DT);
		EXPECT_EQ(rPlatform.m_vecLog, rCase.m_vecArrivals);
		EXPECT_EQ(m_oNeighbours.m_vecSounds, rCase.m_vecSounds);
		EXPECT_NEAR(rPlatform.GetPosition().x, rCase.m_fEndX, 1e-4f);
		EXPECT_EQ(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted), rCase.m_bHalted);
	}
}

TEST_F(APropPlatformPathTest, ResetToRootRestartsAtTheFirstRootNodeAndTheLoopClosesThere)
{
	WaypointSetSpec oSet = Chain({0, 10, 20});
	// The root is not the start node: the platform still sets out from node 0, and the flag
	// matters only where the path restarts or closes.
	oSet.m_vecNodes[1].m_uiFlags = AWaypointNode::FLAG_Root;
	Waypoints({oSet});
	ALoggingPlatform& rRoot = Make(Keys({"ResetToRoot"}, {P::Float("Speed", 10.0f)}));
	// Four seconds: node 1 is reached after one, and from then on each second covers the link from
	// 1 to 2 and restarts at node 1, giving A1 four times.
	Run(rRoot, 16, DT);
	EXPECT_EQ(rRoot.m_vecLog, (Log{"A0", "A1", "A1", "A1", "A1"}));

	// The closing link of a loop leads to the root, which lies 10 units back from node 2.
	ALoggingPlatform& rLoop = Make(Keys({"Continuous"}, {P::Float("Speed", 10.0f)}));
	// Three links of 10 units in three seconds; a loop closing at node 0 would still be halfway
	// along a 20-unit link here.
	Run(rLoop, 12, DT);
	EXPECT_EQ(rLoop.m_vecLog, (Log{"A0", "A1", "A2", "A1"}));
	EXPECT_NEAR(rLoop.GetPosition().x, 10.0f, 1e-4f);
}

TEST_F(APropPlatformPathTest, NodesSendToTheTargetsAndSwitchTheTurretOnArrival)
{
	WaypointSetSpec oSet = Chain({0, 10, 20});
	// Control without the enabled flag switches the turret off (T0); node 1 carries both flags and
	// switches it on (T1).
	oSet.m_vecNodes[0].m_uiFlags = F::NODEFLAG_TurretControl;
	oSet.m_vecNodes[1].m_uiFlags = F::NODEFLAG_SendToTargets | F::NODEFLAG_TurretControl | F::NODEFLAG_TurretEnabled;
	oSet.m_vecNodes[2].m_uiFlags = F::NODEFLAG_SendToTargets;
	Waypoints({oSet});
	EntityTest::ATestEntity oTarget;
	oTarget.SetID(9);
	ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 10.0f)}), 0, 0, -1, {9});
	Run(rPlatform, 4, DT);
	// At the start node the arrival is logged before the turret switch, on later nodes after it.
	EXPECT_EQ(rPlatform.m_vecLog, (Log{"A0", "T0", "T1", "A1"}));
	EXPECT_EQ(oTarget.m_vecMessages, std::vector<TINT32>{1});
	Run(rPlatform, 4, DT);
	// The last node sends its message as well, although the end of a plain path logs no arrival.
	EXPECT_EQ(oTarget.m_vecMessages, (std::vector<TINT32>{1, 1}));
}

TEST_F(APropPlatformPathTest, ANegativeWaitHaltsUntilATriggerAndADelayedStartIgnoresASecondTrigger)
{
	WaypointSetSpec oSet = Chain({0, 10, 20});
	oSet.m_vecNodes[1].m_fWaitTime = -1.0f;
	Waypoints({oSet});
	for (float fDelay : {0.0f, 2.0f}) {
		SCOPED_TRACE(fDelay);
		ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 10.0f), P::Float("DelayOnTrigger", fDelay)}));
		// Three seconds would be enough to reach x = 20, so standing at 10 shows that the negative
		// wait holds.
		Run(rPlatform, 12, DT);
		EXPECT_NEAR(rPlatform.GetPosition().x, 10.0f, 1e-4f);
		EXPECT_TRUE(rPlatform.IsStopped());
		Message(rPlatform, 1);
		// The second trigger comes 1 s into the 2 s delay. After three more frames 1.75 s have
		// passed, and the two frames below bring it to 2.25 s. Had the second trigger restarted
		// the delay, only 1.25 s would count by then and the platform would still stand.
		if (fDelay > 0.0f) {
			Run(rPlatform, 4, DT);
			Message(rPlatform, 1);
			Run(rPlatform, 3, DT);
			EXPECT_NEAR(rPlatform.GetPosition().x, 10.0f, 1e-4f) << "1.75 s into the delay";
		}
		Run(rPlatform, 2, DT);
		EXPECT_GT(rPlatform.GetPosition().x, 10.0f);
		EXPECT_FALSE(rPlatform.IsStopped());
	}
}

TEST_F(APropPlatformPathTest, WithoutLinearSpeedEveryLinkTakesTheSameTime)
{
	// Links of 10 and 20 units at "Speed" 20: the longest link takes a second.
	struct Case
	{
		bool m_bLinearSpeed;
		TINT m_iFramesToNode1;
		TINT m_iFramesToNode2;
	};
	// Without linear speed each link takes 20 / 20 = 1 s, four frames. With it the 10-unit link
	// takes 0.5 s, two frames, and the 20-unit link four more.
	for (const Case& rCase : {Case{false, 4, 8}, Case{true, 2, 6}}) {
		SCOPED_TRACE(rCase.m_bLinearSpeed);
		Waypoints({Chain({0, 10, 30})});
		ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 20.0f)}, rCase.m_bLinearSpeed));
		TINT iFrames = 0;
		// The log already holds the start node's arrival, so a second entry means node 1. The cap
		// of 20 frames ends the loop if the platform never gets there.
		for (; rPlatform.m_vecLog.size() < 2 && iFrames < 20; iFrames++) Run(rPlatform, 1, DT);
		EXPECT_EQ(iFrames, rCase.m_iFramesToNode1);
		// Reaching the end of the path adds no log entry, so the halted flag is watched instead.
		for (; !rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted) && iFrames < 20; iFrames++) Run(rPlatform, 1, DT);
		EXPECT_EQ(iFrames, rCase.m_iFramesToNode2);
	}
}

TEST_F(APropPlatformPathTest, FindNextNodeTakesTheFirstLinkOfTheDirectionOrTheSecondAsAlternate)
{
	WaypointSetSpec oSet = Chain({0, 10, 20, 30, 40});
	// Node 0 has three forward links, to 1, 3 and 4, and one reverse link, to 2. The alternate
	// choice forward is therefore 3, and 4 is never chosen; in reverse there is no second link, so
	// the alternate falls back to 2.
	oSet.m_vecNodes[0].m_vecLinks = {{1}, {2, 0}, {3}, {4}};
	// A node without links yields a null node and the index -1 in either direction.
	oSet.m_vecNodes[4].m_vecLinks.clear();
	Waypoints({oSet});
	const AWaypointSet* pSet = m_pWaypoints->GetSet(0);
	struct Case
	{
		TINT m_iNode;
		bool m_bReverse;
		bool m_bAlternate;
		TINT m_iNext;
	};
	const Case aCases[] = {
	    {0, false, false, 1}, {0, false, true, 3}, {0, true, false, 2}, {0, true, true, 2}, {4, false, false, -1}, {4, true, true, -1},
	};
	for (const Case& rCase : aCases) {
		// Starts at a value no case expects, so an index left unwritten fails the comparison, also
		// where -1 is due.
		TINT iNext = 7;
		const AWaypointNode* pNode = F::FindNextNode(pSet, TUINT16(rCase.m_iNode), rCase.m_bReverse, rCase.m_bAlternate, &iNext);
		EXPECT_EQ(iNext, rCase.m_iNext) << rCase.m_iNode << " " << rCase.m_bReverse << rCase.m_bAlternate;
		EXPECT_EQ(pNode, rCase.m_iNext >= 0 ? pSet->GetNode(rCase.m_iNext) : nullptr);
	}
}

TEST_F(APropPlatformPathTest, PooledPlatformsTakeTurnsAtAJunction)
{
	// Node 1 branches to 2 (normal) and 3 (alternate).
	WaypointSetSpec oSet = Chain({0, 10, 20, 30});
	oSet.m_vecNodes[1].m_vecLinks = {{2}, {3}};
	oSet.m_vecNodes[2].m_vecLinks.clear();
	Waypoints({oSet});
	Log vecBranches;
	for (TINT i = 0; i < 3; i++) {
		// Made without a set, so that the pooled flag is already on when the path is assigned
		// below.
		ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 10.0f)}), -1);
		rPlatform.SetFlags(rPlatform.GetFlags() | ABaseEntity::FLAG_Pooled);
		rPlatform.SetWaypointSet(0, 0, nullptr, nullptr);
		// Node 1 is reached after four frames; the fifth puts the platform on its branch, so its
		// next point tells which one it took. All three platforms travel the same set, and the
		// turn passes from one to the next.
		Run(rPlatform, 5, DT);
		vecBranches.push_back(std::to_string(rPlatform.GetNextPoint()));
	}
	EXPECT_EQ(vecBranches, (Log{"2", "3", "2"}));
}

TEST_F(APropPlatformPathTest, AOneWayReverseTripHaltsBackAtItsStartAndATriggerSendsItOutAgain)
{
	Waypoints({Chain({0, 10})});
	ALoggingPlatform& rPlatform = Make(Keys({"Reverse"}, {P::Float("Speed", 10.0f)}));
	// One second out and one second back over the 10-unit link.
	Run(rPlatform, 8, DT);
	EXPECT_NEAR(rPlatform.GetPosition().x, 0.0f, 1e-4f);
	EXPECT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted));
	const size_t uiArrivals = rPlatform.m_vecLog.size();
	Run(rPlatform, 4, DT);
	EXPECT_EQ(rPlatform.m_vecLog.size(), uiArrivals) << "no arrival repeats while it stands";
	Message(rPlatform, 1);
	// Half a second after the trigger it is 5 units out, so the halt at the start does not use up
	// the path.
	Run(rPlatform, 2, DT);
	EXPECT_NEAR(rPlatform.GetPosition().x, 5.0f, 1e-4f);
}

TEST_F(APropPlatformPathTest, AStartWithoutAWayOnHaltsOnTheNode)
{
	Waypoints({Chain({0, 10})});
	// Starts on node 1, the last of the chain, from which no forward link leads on. The next point
	// then stays the node itself, and a trigger cannot get it moving.
	ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 10.0f)}), 0, 1);
	EXPECT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted));
	EXPECT_TRUE(rPlatform.IsStopped());
	EXPECT_EQ(rPlatform.GetNextPoint(), 1);
	Message(rPlatform, 1);
	Run(rPlatform, 4, DT);
	EXPECT_NEAR(rPlatform.GetPosition().x, 10.0f, 1e-4f);
	EXPECT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted));
}

TEST_F(APropPlatformPathTest, PathsWithoutLengthLeaveThePlatformStandingAndFinite)
{
	WaypointSetSpec oSingle = Chain({5});
	// The first link has no length, so a step worked out by dividing by a link's length would turn
	// infinite or NaN.
	WaypointSetSpec oSameSpot = Chain({5, 5, 15});
	Waypoints({oSingle, oSameSpot});
	for (TINT iSet : {0, 1}) {
		SCOPED_TRACE(iSet);
		ALoggingPlatform& rPlatform = Make(Keys({"Continuous"}, {P::Float("Speed", 10.0f)}), iSet);
		Run(rPlatform, 12, DT);
		EXPECT_TRUE(std::isfinite(rPlatform.GetPosition().x));
		EXPECT_TRUE(std::isfinite(rPlatform.GetSpeed()));
	}
	// The first platform made in the loop is the one on the single-node set.
	EXPECT_EQ(m_vecPlatforms[0]->GetSpeed(), 0.0f) << "a set without forward links has nowhere to go";
}

TEST_F(APropPlatformPathTest, ASetOrNodeNotInTheLevelLeavesThePlatformWithoutAPath)
{
	Waypoints({Chain({0, 10})});
	ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 10.0f)}), -1);
	// The set has nodes 0 and 1 only, so node 2 is refused and no set is attached; the next call
	// names a valid node and succeeds.
	rPlatform.SetWaypointSet(0, 2, nullptr, nullptr);
	EXPECT_EQ(rPlatform.GetWaypointSet(), nullptr);
	rPlatform.SetWaypointSet(0, 1, nullptr, nullptr);
	EXPECT_NE(rPlatform.GetWaypointSet(), nullptr);
	// Set up only now, so the assertion it sees can come only from giving a second path to a
	// platform that already has one.
	VarenTest::AssertCapture oAsserts;
	rPlatform.SetWaypointSet(0, 0, nullptr, nullptr);
	EXPECT_TRUE(oAsserts.Saw("TNULL == m_pWaypointSet"));
}

TEST_F(APropPlatformPathTest, PlatformsHeadingForOneNodeBlockByTheirRemainingDistance)
{
	// P is halfway along the single 20-unit link, 10 units from node 1, radius 2.
	Waypoints({Chain({0, 20})});
	ALoggingPlatform& rP = Make(Keys({}, {P::Float("Speed", 20.0f)}), 0, 0, 5);
	// The x extent serves as the radius in the distance checks.
	rP.SetBoundingExtents(Varen::TVector4(2, 0, 0, 0));
	Run(rP, 2, DT);
	// The distances in the table rest on this position, so a miss ends the test here.
	ASSERT_NEAR(rP.GetLinkParam(), 0.5f, 1e-6f);
	struct Case
	{
		TINT m_iAsker;
		TINT m_iLeaving;
		TINT m_iHeading;
		float m_fDistance;
		bool m_bBlocks;
	};
	// On a shared link P blocks while the asker's distance minus P's own 10 lies from 0 up to, but
	// not including, the radius 2. At a gap of 0 the ids decide, so that two level platforms never
	// block each other.
	const Case aCases[] = {
	    {5, 0, 1, 11.0f, false},  // itself
	    {6, 0, 1, 11.0f, true},   // 1 behind
	    {6, 0, 1, 12.0f, false},  // a radius behind
	    {6, 0, 1, 9.0f, false},   // ahead
	    {6, 0, 1, 10.0f, true},   // level: the higher id yields
	    {4, 0, 1, 10.0f, false},  // level: the lower id goes on
	    {6, 3, 1, 11.0f, false},  // another link, P farther than its radius from the node
	    {6, 2, 0, 0.5f, false},   // heading for the node P left 10 units ago
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(rP.IsBlockingOnLink(rCase.m_iAsker, rCase.m_iLeaving, rCase.m_iHeading, rCase.m_fDistance), rCase.m_bBlocks)
		    << rCase.m_iAsker << " " << rCase.m_iLeaving << "->" << rCase.m_iHeading << " at " << rCase.m_fDistance;

	// Just left the node: s = 1.
	ALoggingPlatform& rLeaving = Make(Keys({}, {P::Float("Speed", 20.0f)}), 0, 0, 7);
	rLeaving.SetBoundingExtents(Varen::TVector4(2, 0, 0, 0));
	// At 20 units a second, 0.05 s takes it 1 unit past node 0. An asker 0.5 short of that node is
	// 1.5 units away, within the radius 2; one 1.5 short is 2.5 away and may go on.
	Run(rLeaving, 1, 0.05f);
	EXPECT_TRUE(rLeaving.IsBlockingOnLink(6, 2, 0, 0.5f));
	EXPECT_FALSE(rLeaving.IsBlockingOnLink(6, 2, 0, 1.5f));
}

TEST_F(APropPlatformPathTest, TheRearPlatformWaitsWhileTheGapIsBelowTheFrontOnesRadius)
{
	// One 40-unit link at 10 units a second: a unit a frame.
	Waypoints({Chain({0, 40})});
	ALoggingPlatform& rFront = Make(Keys({}, {P::Float("Speed", 10.0f)}), 0, 0, 1);
	rFront.SetBoundingExtents(Varen::TVector4(2.5f, 0, 0, 0));
	// The front moves 1 unit ahead before the rear is made, so the gap starts below its radius of
	// 2.5.
	Run(rFront, 1, 0.1f);
	ALoggingPlatform& rRear = Make(Keys({}, {P::Float("Speed", 10.0f)}), 0, 0, 2);
	rRear.m_bKeepsDistance = TTRUE;
	Run(rRear, 5, 0.1f);
	EXPECT_NEAR(rRear.GetPosition().x, 0.0f, 1e-4f) << "1 unit behind from the start";
	// The platforms are updated separately: the front goes to 11 and stands there while the rear
	// gets 20 frames, far more than the 8 it needs. The rear stops at 8, because another unit
	// would cut the gap from 3 to 2, below 2.5.
	Run(rFront, 10, 0.1f);
	Run(rRear, 20, 0.1f);
	EXPECT_NEAR(rRear.GetPosition().x, 8.0f, 1e-3f) << "closes up to 3 units behind the front at 11";

	// Without keeping distance it runs on.
	rRear.m_bKeepsDistance = TFALSE;
	Run(rRear, 2, 0.1f);
	EXPECT_NEAR(rRear.GetPosition().x, 10.0f, 1e-3f);
}

TEST_F(APropPlatformPathTest, ARespawnRecordFollowsTheLinksAsALowDetailPlatformDoes)
{
	// Links of 10, 20 and 5 units; uneven frame times.
	const float afSteps[] = {0.1f, 0.37f, 0.05f, 0.5f, 0.21f, 0.33f, 0.08f, 0.6f, 0.45f, 0.12f, 0.3f, 0.27f,
	                         0.1f, 0.37f, 0.05f, 0.5f, 0.21f, 0.33f, 0.08f, 0.6f, 0.45f, 0.12f, 0.3f, 0.27f};
	struct Case
	{
		const char* m_szName;
		std::vector<std::string> m_vecOn;
		bool m_bLinearSpeed;
	};
	const Case aCases[] = {
	    {"linear speed", {}, true},
	    {"same time per link", {}, false},
	    {"straight interpolation", {"Linear"}, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Waypoints({Chain({0, 10, 30, 35})});
		ALoggingPlatform& rPlatform = Make(Keys(rCase.m_vecOn, {P::Float("Speed", 8.0f)}, rCase.m_bLinearSpeed));
		// A short first frame puts the platform inside a link, so the record is taken in
		// mid-travel rather than on a node.
		Run(rPlatform, 1, 0.05f);
		F::RespawnData oRecord = {};
		rPlatform.SaveRespawnData(&oRecord);
		Varen::TVector4 vAt = rPlatform.GetPosition();
		// The steps add up to about 6.8 s. At linear speed the 35 units take under 4.4 s, so that
		// case runs to the halt; at 20 / 8 = 2.5 s a link the others get onto the third link
		// without finishing it.
		for (float fStep : afSteps) {
			rPlatform.OnUpdate(fStep);
			// The comparison covers travel only and ends with the frame that halts the platform.
			if (rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted)) break;
			// Record and platform take the same step, so an error in carrying leftover time over a
			// node shows at once in the points or the link parameter.
			EXPECT_TRUE(F::SimulateRespawnData(fStep, &oRecord, &vAt));
			EXPECT_EQ(oRecord.m_iCurPoint, rPlatform.GetCurrentPoint());
			EXPECT_EQ(oRecord.m_iNextPoint, rPlatform.GetNextPoint());
			EXPECT_NEAR(oRecord.m_fLinkParam, rPlatform.GetLinkParam(), 1e-5f);
			EXPECT_NEAR(vAt.x, rPlatform.GetPosition().x, 1e-3f);
		}
	}
}

TEST_F(APropPlatformPathTest, ARecordAtTheEndOfItsPathStopsAdvancingButStaysValid)
{
	WaypointSetSpec oSet = Chain({0, 10});
	oSet.m_uiFlags = 0x1;
	Waypoints({oSet});
	ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 10.0f)}));
	F::RespawnData oRecord = {};
	rPlatform.SaveRespawnData(&oRecord);
	EXPECT_EQ(oRecord.m_uiFlags & F::RespawnData::FLAG_Advance, F::RespawnData::FLAG_Advance);
	Varen::TVector4 vAt = rPlatform.GetPosition();
	// 1.5 s would cover 15 units, but the link has only 10: the position stops at the node and the
	// advance flag is dropped, while the call still reports a valid record.
	EXPECT_TRUE(F::SimulateRespawnData(1.5f, &oRecord, &vAt));
	EXPECT_EQ(oRecord.m_uiFlags & F::RespawnData::FLAG_Advance, 0);
	EXPECT_NEAR(vAt.x, 10.0f, 1e-4f);
	EXPECT_TRUE(F::SimulateRespawnData(0.5f, &oRecord, &vAt));

	ALoggingPlatform& rLooping = Make(Keys({"Continuous"}, {P::Float("Speed", 10.0f)}));
	rLooping.SaveRespawnData(&oRecord);
	EXPECT_EQ(oRecord.m_uiFlags & F::RespawnData::FLAG_Advance, 0) << "looping paths are not advanced unseen";
	// A zeroed record was never saved from a platform, and the call rejects it.
	F::RespawnData oNone = {};
	EXPECT_FALSE(F::SimulateRespawnData(0.1f, &oNone, &vAt));
}

TEST_F(APropPlatformPathTest, AttachedWithARecordThePlatformStandsOnTheRecordsLink)
{
	Waypoints({Chain({0, 10, 20})});
	ALoggingPlatform& rSource = Make(Keys({}, {P::Float("Speed", 10.0f)}));
	// 1.5 s leads to x = 15, halfway along the link from node 1 to node 2.
	Run(rSource, 6, DT);
	F::RespawnData oRecord = {};
	rSource.SaveRespawnData(&oRecord);
	ALoggingPlatform& rCopy = Make(Keys({}, {P::Float("Speed", 10.0f)}), -1);
	const Varen::TVector4 vAt = rSource.GetPosition();
	// The set index is -1, so the path has to come from the record, and the node argument 0 gives
	// way to the record's link.
	rCopy.SetWaypointSet(-1, 0, &vAt, &oRecord);
	EXPECT_EQ(rCopy.GetCurrentPoint(), 1);
	EXPECT_EQ(rCopy.GetNextPoint(), 2);
	EXPECT_FLOAT_EQ(rCopy.GetLinkParam(), 0.5f);
	EXPECT_NEAR(rCopy.GetPosition().x, vAt.x, 1e-4f);
	EXPECT_EQ(rCopy.m_vecLog, Log{}) << "placing on a link arrives nowhere";
	EXPECT_FLOAT_EQ(rCopy.GetLongestLinkLengthOfSet(), oRecord.m_fLongestLinkLength) << "the record's longest link is taken";
}

TEST_F(APropPlatformPathTest, FacingFollowsThePathForwardEvenWhileTravellingBack)
{
	WaypointSetSpec oSlope = Chain({0, 10});
	// The path falls at 45 degrees, so its unit direction is about (0.707, -0.707), just beyond
	// the 0.7 limits below.
	oSlope.m_vecNodes[1].m_afPosition = {10.0f, -10.0f, 0.0f, 1.0f};
	Waypoints({oSlope});
	ALoggingPlatform& rPingPong = Make(Keys({"Reverse", "Continuous"}, {P::Float("Speed", 10.0f)}));
	// The link is about 14.1 units long and the platform covers 15, so it has just turned back;
	// facing its travel would flip both signs.
	Run(rPingPong, 6, DT);
	ASSERT_TRUE(rPingPong.IsPlatformFlagged(F::PLATFORMFLAG_Backward));
	const Varen::TVector4 vForward = rPingPong.GetTransform().AsBasisVector4(2);
	EXPECT_GT(vForward.x, 0.7f);
	EXPECT_LT(vForward.y, -0.7f);

	// Turning about Y alone drops the slope: the facing points along x and stays level.
	ALoggingPlatform& rFlat = Make(Keys({"RotateYOnly"}, {P::Float("Speed", 10.0f)}));
	Run(rFlat, 2, DT);
	EXPECT_NEAR(rFlat.GetTransform().AsBasisVector4(2).y, 0.0f, 1e-6f);
	EXPECT_NEAR(rFlat.GetTransform().AsBasisVector4(2).x, 1.0f, 1e-6f);

	ALoggingPlatform& rLocked = Make(Keys({"LockAllAxis"}, {P::Float("Speed", 10.0f)}));
	Run(rLocked, 2, DT);
	// The path has no z part, so a facing still along z shows that no turn took place.
	EXPECT_EQ(rLocked.GetTransform().AsBasisVector4(2), Varen::TVector4(0, 0, 1, 0));
}

TEST_F(APropPlatformPathTest, NoFrameMovesFurtherThanTheSpeedAllowsAtAnyDetail)
{
	// A bent path: Hermite segments overshoot their chords.
	WaypointSetSpec oSet = Chain({0, 10, 20, 30});
	oSet.m_vecNodes[1].m_afPosition = {10.0f, 0.0f, 8.0f, 1.0f};
	oSet.m_vecNodes[2].m_afPosition = {14.0f, 0.0f, -6.0f, 1.0f};
	Waypoints({oSet});
	for (bool bHigh : {false, true}) {
		SCOPED_TRACE(bHigh);
		ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 6.0f), P::Int("ForceAlwaysHighLOD", bHigh)}));
		// The speed is a rate in longest links per second; times that length it gives units per
		// second, and times the frame time the most a frame may cover.
		const float fMax = 0.1f * rPlatform.GetSpeed() * rPlatform.GetLongestLinkLengthOfSet();
		for (TINT i = 0; i < 80; i++) {
			const Varen::TVector4 vBefore = rPlatform.GetPosition();
			rPlatform.OnUpdate(0.1f);
			// Measured as the straight distance between frames, with a small allowance for
			// rounding.
			EXPECT_LE(Varen::TVector4::Distance(vBefore, rPlatform.GetPosition()), fMax + 1e-4f) << "frame " << i;
		}
	}
}

} // namespace
