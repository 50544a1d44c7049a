// Ink jets: the branch taken at a junction, the bent route, the touches of the hero (ram, slam,
// cooldown), the leech-bot drop, the state speeds and the parking and relaunch of a launcher's jet.

#include "game/Entities/AInkJetSpawner/AInkJetSpawner.h"
#include "tests/game/Entities/AInkJet/InkJetTestSupport.h"

namespace {

using namespace InkJetSupport;
using InkJetTest = InkJetFixture;

// Node 0 at the origin branches to node 1 at (10, 0, 10) and node 2 at (10, 0, -10).
PathTest::WaypointSetSpec Junction()
{
	PathTest::WaypointSetSpec oSet;
	oSet.m_vecNodes.resize(3);
	oSet.m_vecNodes[1].m_afPosition = {10.0f, 0.0f, 10.0f, 1.0f};
	oSet.m_vecNodes[2].m_afPosition = {10.0f, 0.0f, -10.0f, 1.0f};
	oSet.m_vecNodes[0].m_vecLinks = {{1}, {2}};
	return oSet;
}

TEST_F(InkJetTest, TakesTheBranchEndingNearerTheHeroAndTheFirstOnATie)
{
	Waypoints({Junction()});
	ATestInkJet& rJet = MakeJet();
	struct Case
	{
		const char* m_szName;
		bool m_bTarget;
		float m_fHeroZ;
		TINT m_iExpected;
	};
	const Case aCases[] = {
	    {"second nearer", true, -8.0f, 2},
	    {"first nearer", true, 8.0f, 1},
	    {"tie", true, 0.0f, 1},
	    {"no target", false, -8.0f, 1},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oHero.SetPosition(TVector4(10.0f, 0.0f, rCase.m_fHeroZ, 1.0f));
		rJet.Target(rCase.m_bTarget ? 0 : -1);
		TINT iNext = -7;
		const AWaypointNode* pNode = rJet.ChooseNextNode(0, TFALSE, TFALSE, &iNext);
		EXPECT_EQ(iNext, rCase.m_iExpected);
		ASSERT_NE(pNode, nullptr);
		EXPECT_FLOAT_EQ(pNode->m_vPosition.x, 10.0f);
	}
	// Backwards only links without the forward bit count: there are none.
	TINT iNext = 5;
	EXPECT_EQ(rJet.ChooseNextNode(0, TTRUE, TFALSE, &iNext), nullptr);
	EXPECT_EQ(iNext, -1);
}

TEST_F(InkJetTest, BendsARoutePointTowardsTheHeroWithinTheRandomness)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = MakeJet();
	ASSERT_FLOAT_EQ(rJet.GetRandomness(), 3.0f);
	// The route runs along +z from the from-point at the origin; the side direction is +x.
	struct Case
	{
		const char* m_szName;
		bool m_bTarget;
		bool m_bStart;
		TVector4 m_vHero;
		TVector4 m_vPoint;
		TVector4 m_vBefore;
		float m_fExpectedX;
	};
	const Case aCases[] = {
	    {"10 off the line to the hero: clamped to 3", true, false, {10, 0, 20, 1}, {0, 5, 20, 1}, {0, 5, 0, 1}, 3.0f},
	    {"2 off the line: onto it", true, false, {2, 0, 20, 1}, {0, 5, 20, 1}, {0, 5, 0, 1}, 2.0f},
	    {"start point: only raised", true, true, {10, 0, 20, 1}, {0, 5, 20, 1}, {0, 5, 0, 1}, 0.0f},
	    {"no target: only raised", false, false, {10, 0, 20, 1}, {0, 5, 20, 1}, {0, 5, 0, 1}, 0.0f},
	    // Behind: drawn towards the from-point's side line, halved at twice the link length back.
	    {"hero behind", true, false, {0, 0, -40, 1}, {4, 5, 20, 1}, {4, 5, 0, 1}, 2.0f},
	};
	const TVector4 vFrom(0, 0, 0, 1);
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oHero.SetPosition(rCase.m_vHero);
		rJet.Target(rCase.m_bTarget ? 0 : -1);
		TVector4 vPoint = rCase.m_vPoint;
		rJet.GetRandomSplinePosition(&vPoint, &vFrom, &rCase.m_vBefore, rCase.m_bStart);
		EXPECT_NEAR(vPoint.x, rCase.m_fExpectedX, 1e-4f);
		EXPECT_FLOAT_EQ(vPoint.y, 3.0f);
		EXPECT_FLOAT_EQ(vPoint.z, 20.0f);
	}
}

TEST_F(InkJetTest, TwoRoutePointsAboveEachOtherAreReportedAndOnlyRaised)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = MakeJet();
	rJet.Target(0);
	m_oHero.SetPosition(TVector4(10, 0, 20, 1));
	const TVector4 vFrom(0, 0, 0, 1);
	const TVector4 vBefore(3, -4, 20, 1);
	TVector4 vPoint(3, 5, 20, 1);
	EnemyTest::AssertCapture oAsserts;
	rJet.GetRandomSplinePosition(&vPoint, &vFrom, &vBefore, TFALSE);
	EXPECT_EQ(oAsserts.Count(), 1u);
	EXPECT_FLOAT_EQ(vPoint.x, 3.0f);
	EXPECT_FLOAT_EQ(vPoint.y, 3.0f);
	EXPECT_FLOAT_EQ(vPoint.z, 20.0f);
}

TEST_F(InkJetTest, ASlammingHeroPaysForTheHitPointsAndDestroysTheJetWhenItPaysThemAll)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = MakeJet();
	ASSERT_EQ(rJet.GetHitPoints(), 20);
	m_oHero.m_iZJumpState = 5;
	m_oHero.m_uiPoints = 5;
	m_oHero.m_iColour = 1;
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Touched);
	EXPECT_EQ(m_oHero.m_uiPoints, 0u);
	EXPECT_EQ(rJet.GetHitPoints(), 15);
	ASSERT_EQ(m_oHero.m_vecReceived.size(), 1u);
	EXPECT_EQ(m_oHero.m_vecReceived[0], std::make_pair(TINT32(10), TINT32(AAttackMessage::ATTACK_SlamFailedRecoil)));
	EXPECT_FALSE(rJet.GetJetFlags() & AInkJet::JETFLAG_Armed);

	// Within the cooldown a second slam does nothing.
	m_oHero.m_uiPoints = 15;
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Touched);
	EXPECT_EQ(rJet.GetHitPoints(), 15);
	EXPECT_EQ(m_oHero.m_uiPoints, 15u);

	PathTest::PathFixture::Run(rJet, 1, 0.2f);
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Strike);
	EXPECT_EQ(m_oHero.m_uiPoints, 0u);
	EXPECT_TRUE(rJet.IsDead());
	EXPECT_FALSE(rJet.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_EQ(m_oEnemies.CallsStartingWith("AddComboScore").size(), 1u);
	EXPECT_EQ(m_oEnemies.CallsStartingWith("sound 26/298").size(), 1u);
	// A destroyed jet that belongs to no launcher comes back on its next update.
	PathTest::PathFixture::Run(rJet, 1, 0.01f);
	EXPECT_FALSE(rJet.IsDead());
	EXPECT_EQ(rJet.GetHitPoints(), 20);
}

TEST_F(InkJetTest, AStrikeThatFailsMakesTheNextBumpBounceTheHeroOff)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = MakeJet();
	m_oHero.m_iZJumpState = 9;
	m_oHero.m_uiPoints = 5;
	m_oHero.m_iColour = 1;
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Strike);
	EXPECT_TRUE(m_oHero.m_vecReceived.empty());
	EXPECT_TRUE(rJet.GetJetFlags() & AInkJet::JETFLAG_Struck);
	m_oHero.m_iZJumpState = -1;
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Touched);
	ASSERT_EQ(m_oHero.m_vecReceived.size(), 1u);
	EXPECT_EQ(m_oHero.m_vecReceived[0].first, 10);
	EXPECT_FALSE(rJet.GetJetFlags() & AInkJet::JETFLAG_Struck);
}

TEST_F(InkJetTest, ABumpingHeroIsRammedOnceAndTheJetPlaysItsRamState)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = MakeJet();
	rJet.SetState(AInkJet::STATE_AttackRun);
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Touched);
	ASSERT_EQ(m_oHero.m_vecReceived.size(), 1u);
	EXPECT_EQ(m_oHero.m_vecReceived[0], std::make_pair(TINT32(34), TINT32(AInkJet::ATTACK_Rammed)));
	EXPECT_EQ(rJet.GetState(), AInkJet::STATE_Rammed);
	EXPECT_EQ(rJet.GetHitPoints(), 20);
	// A second bump within 0.1 s is ignored; a strike from a hero that does not attack does nothing.
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Touched);
	PathTest::PathFixture::Run(rJet, 1, 0.2f);
	Send(rJet, &m_oHero, AInkJet::MESSAGE_Strike);
	EXPECT_EQ(m_oHero.m_vecReceived.size(), 1u);
}

TEST_F(InkJetTest, AnyOtherCallerBlowsTheJetUpAndIsToldSoWithoutAnAnswerReachingIt)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = MakeJet();
	EnemyTest::MessageLog().clear();
	EnemyTest::ARecordingEntity oOther;
	Send(rJet, &oOther, AInkJet::MESSAGE_Touched);
	EXPECT_TRUE(rJet.IsDead());
	EXPECT_EQ(EnemyTest::MessagesTo(&oOther), std::vector<TINT32>{AInkJet::MESSAGE_Rammed});
	// Hit by an attack: the packet goes back to the caller, which cannot answer into the jet.
	PathTest::PathFixture::Run(rJet, 1, 0.01f);
	ASSERT_FALSE(rJet.IsDead());
	Send(rJet, &oOther, AInkJet::MESSAGE_Hit);
	EXPECT_TRUE(rJet.IsDead());
	EXPECT_EQ(EnemyTest::MessagesTo(&oOther), (std::vector<TINT32>{AInkJet::MESSAGE_Rammed, AInkJet::MESSAGE_Hit}));
}

TEST_F(InkJetTest, DropsLeechBotsOncePerRunAfterItsRearHasPassedTheHero)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = MakeJet();
	rJet.SetData(AInkJet::DATA_UnseenLimit, 50.0f);
	rJet.SetData(AInkJet::DATA_AttackSpeed, 10.0f);
	rJet.SetState(AInkJet::STATE_Spotted);
	rJet.SetState(AInkJet::STATE_AttackRun);
	ASSERT_TRUE(rJet.GetJetFlags() & AInkJet::JETFLAG_Armed);
	const TVector4 vJet = rJet.GetPosition();
	const TVector4 vAhead = rJet.GetTransform().AsBasisVector4(2);
	const TFLOAT fRear = rJet.GetBoundingRadius();
	// The hero just ahead of the jet's rear: nothing yet.
	m_oHero.SetPosition(TVector4(vJet.x - vAhead.x * (fRear - 0.5f), vJet.y, vJet.z - vAhead.z * (fRear - 0.5f), 1.0f));
	rJet.Spot(0.01f);
	EXPECT_TRUE(m_oEnemies.CallsStartingWith("sound 31/330").empty());
	// Just behind it: the drop, once for the run.
	m_oHero.SetPosition(TVector4(vJet.x - vAhead.x * (fRear + 0.5f), vJet.y, vJet.z - vAhead.z * (fRear + 0.5f), 1.0f));
	rJet.Spot(0.01f);
	rJet.Spot(0.01f);
	EXPECT_EQ(m_oEnemies.CallsStartingWith("sound 31/330").size(), 1u);
	EXPECT_TRUE(rJet.GetJetFlags() & AInkJet::JETFLAG_Dropped);
	// The next sighting arms a new run.
	rJet.SetState(AInkJet::STATE_Spotted);
	EXPECT_FALSE(rJet.GetJetFlags() & AInkJet::JETFLAG_Dropped);
}

TEST_F(InkJetTest, SpotsAHeroInItsConeAndGivesUpTheRunWhenItStaysUnseen)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f, 20.0f})});
	ATestInkJet& rJet = MakeJet();
	rJet.SetData(AInkJet::DATA_ConeHalfAngle, 0.5f);
	rJet.SetData(AInkJet::DATA_ConeLength, 30.0f);
	rJet.SetData(AInkJet::DATA_UnseenLimit, 1.0f);
	ASSERT_TRUE(rJet.IsWaitingForTrigger());
	const TVector4 vJet = rJet.GetPosition();
	const TVector4 vAhead = rJet.GetTransform().AsBasisVector4(2);
	// Behind the jet: not seen.
	m_oHero.SetPosition(TVector4(vJet.x - vAhead.x * 5.0f, vJet.y, vJet.z - vAhead.z * 5.0f, 1.0f));
	rJet.Spot(0.01f);
	EXPECT_EQ(rJet.GetState(), AInkJet::STATE_Waiting);
	// Ahead: the halted jet wakes and brakes to size the hero up.
	m_oHero.SetPosition(TVector4(vJet.x + vAhead.x * 20.0f, vJet.y, vJet.z + vAhead.z * 20.0f, 1.0f));
	rJet.Spot(0.01f);
	EXPECT_FALSE(rJet.IsWaitingForTrigger());
	EXPECT_EQ(rJet.GetState(), AInkJet::STATE_Spotted);
	EXPECT_FLOAT_EQ(rJet.GetUnseenTime(), 0.0f);
	// An untouchable hero is not seen; the run is abandoned after the unseen limit.
	rJet.SetState(AInkJet::STATE_AttackRun);
	m_oHero.m_fUntouchableTime = 5.0f;
	rJet.Spot(0.6f);
	EXPECT_EQ(rJet.GetState(), AInkJet::STATE_AttackRun);
	rJet.Spot(0.6f);
	EXPECT_EQ(rJet.GetState(), AInkJet::STATE_Cruising);
}

TEST_F(InkJetTest, ALaunchersJetIsParkedWhenDestroyedAndWokenArmingItsQuery)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	ATestInkJet& rJet = Make<ATestInkJet>(PathTest::Keys({}), 0, 0, 120);
	// The launcher is placed after its jet and finds it once the level is loaded.
	AInkJetSpawner& rSpawner = MakeEntity<AInkJetSpawner>(121, {}, {120});
	ASSERT_EQ(rSpawner.GetInkJet(), &rJet);
	EXPECT_TRUE(rJet.IsParked());
	EXPECT_TRUE(rJet.IsDead());
	EXPECT_TRUE(rJet.IsWaitingForTrigger());
	// A parked jet is not revived by its update.
	PathTest::PathFixture::Run(rJet, 3, 0.1f);
	EXPECT_TRUE(rJet.IsDead());

	// Woken by its launcher: alive, cruising, arming.
	Send(rJet, &rSpawner, AInkJet::MESSAGE_Trigger);
	EXPECT_FALSE(rJet.IsDead());
	EXPECT_FALSE(rJet.IsParked());
	EXPECT_EQ(rJet.GetState(), AInkJet::STATE_Cruising);
	EXPECT_FLOAT_EQ(rJet.GetArmingTimer(), AInkJet::ARMING_TIME);

	// Blown up: back at the start, parked until the launcher's next cycle.
	Send(rJet, TNULL, AInkJet::MESSAGE_Touched);
	EXPECT_TRUE(rJet.IsParked());
	EXPECT_TRUE(rJet.IsDead());
	EXPECT_TRUE(rJet.IsWaitingForTrigger());
	EXPECT_EQ(rJet.GetCurrentPoint(), 0);

	// The launcher waits for the parked jet, counts 5 s and opens.
	rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), AInkJetSpawner::STATE_CountingDown);
	for (TINT i = 0; i < 49; i++) rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), AInkJetSpawner::STATE_CountingDown);
	// Past 5 s it opens; a launch without an animation is over at once and wakes the jet.
	rSpawner.OnUpdate(0.2f);
	rSpawner.OnUpdate(0.0f);
	EXPECT_EQ(rSpawner.GetState(), AInkJetSpawner::STATE_Launched);
	EXPECT_FALSE(rJet.IsParked());
	EXPECT_FALSE(rJet.IsDead());
	EXPECT_EQ(rJet.GetState(), AInkJet::STATE_Cruising);
	// Switched off by message 40, the launcher leaves the next parked jet alone.
	Send(rSpawner, TNULL, AInkJetSpawner::MESSAGE_Toggle);
	Send(rJet, TNULL, AInkJet::MESSAGE_Touched);
	ASSERT_TRUE(rJet.IsParked());
	for (TINT i = 0; i < 100; i++) rSpawner.OnUpdate(0.1f);
	EXPECT_TRUE(rJet.IsParked());
}

TEST_F(InkJetTest, ALauncherWhoseTargetIsNoInkJetIsReportedAndHasNoJet)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f})});
	Make(PathTest::Keys({}), 0, 0, 130);
	EnemyTest::AssertCapture oAsserts;
	AInkJetSpawner& rSpawner = MakeEntity<AInkJetSpawner>(131, {}, {130, 77});
	EXPECT_EQ(rSpawner.GetInkJet(), nullptr);
	EXPECT_TRUE(oAsserts.Saw("IsA( &TGetClass( AInkJet ) )"));
	rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), AInkJetSpawner::STATE_Waiting);
}

TEST_F(InkJetTest, StateSpeedsAreOverTheLongestLinkAndZeroOnASetWithoutLinks)
{
	Waypoints({PathTest::Chain({0.0f, 10.0f, 40.0f}), PathTest::Chain({5.0f})});
	ATestInkJet& rJet = MakeJet();
	rJet.SetData(AInkJet::DATA_CruiseSpeed, 15.0f);
	rJet.SetData(AInkJet::DATA_AttackSpeed, 60.0f);
	rJet.SetState(AInkJet::STATE_Cruising);
	EXPECT_FLOAT_EQ(rJet.GetSpeed(), 0.5f);
	rJet.SetState(AInkJet::STATE_Spotted);
	EXPECT_FLOAT_EQ(rJet.GetSpeed(), 0.0f);
	rJet.SetState(AInkJet::STATE_AttackRun);
	EXPECT_FLOAT_EQ(rJet.GetSpeed(), 2.0f);

	ATestInkJet& rAlone = Make<ATestInkJet>(PathTest::Keys({}), 1, 0);
	rAlone.SetData(AInkJet::DATA_CruiseSpeed, 15.0f);
	rAlone.SetState(AInkJet::STATE_Cruising);
	EXPECT_FLOAT_EQ(rAlone.GetSpeed(), 0.0f);
}

} // namespace
