// Tank and jetbike spawners: the tank revived after the waits until its count of kills, the
// challenge link and report, the uncounted blow-up; the jetbike spawner's view cone, the hit that
// shuts it, closing for good and its reset; links that name no tank or jetbike.

#include <cmath>

#include "game/Entities/ACar/ACar.h"
#include "game/Entities/AJetbikeSpawner/AJetbikeSpawner.h"
#include "game/Entities/ATankSpawner/ATankSpawner.h"
#include "tests/game/Entities/AInkJet/InkJetTestSupport.h"

namespace {

using namespace InkJetSupport;

// Drives tank and jetbike spawners by hand, with messages and 0.1 s updates, and reads back their
// state, their vehicle and the calls the neighbours recorded. Each fixture lays out waypoints
// first, then makes the vehicle, then the spawner that names the vehicle by id. The tank tests
// alternate Revive and Destroy, which share m_pTank, so MakeTankAndSpawner has to run before
// either. The jetbike tests move the hero or send messages and watch whether the spawner leaves
// its idle state.
constexpr TINT TANK_ID = 140;
constexpr TINT SPAWNER_ID = 141;
// The spawner's report to the running challenge (the tank reports its own destruction too).
const std::string SPAWNER_REPORT = "OnEnemyDestroyed 141";

class TankSpawnerTest : public InkJetFixture
{
protected:
	void SetUp() override
	{
		InkJetFixture::SetUp();
		// The tank waits at the start of its path until it is woken.
		PathTest::WaypointSetSpec oPath = PathTest::Chain({0.0f, 10.0f, 20.0f});
		oPath.m_vecNodes[0].m_fWaitTime = -1.0f;
		Waypoints({oPath});
	}

	ATankSpawner& MakeTankAndSpawner(const std::vector<PathTest::P>& a_rParams)
	{
		// The tank's model lacks the turret's bones and sequences here: its set-up reports them.
		EnemyTest::AssertCapture oAsserts;
		m_pTank = &Make<ACar>(PathTest::Keys({}, {PathTest::P::Int("Vehicle Type", ACar::VEHICLETYPE_TANK)}), 0, 0, TANK_ID);
		return MakeEntity<ATankSpawner>(SPAWNER_ID, a_rParams, {TANK_ID});
	}
	// Updates in steps of 0.1 s for the seconds given.
	static void Run(ATankSpawner& a_rSpawner, TFLOAT a_fSeconds)
	{
		// Rounding before the cast keeps a product that lands just under a whole number from
		// losing an update: 5 s gives 50 steps, 3.2 s gives 32.
		for (TINT i = 0; i < TINT(std::lround(a_fSeconds * 10.0f)); i++) a_rSpawner.OnUpdate(0.1f);
	}
	// Through the whole cycle: the tank is revived and sent off.
	void Revive(ATankSpawner& a_rSpawner)
	{
		// Starts from a watching spawner and ends with one, so it can be called again after
		// Destroy. One update starts the wait, 50 more leave the tank dead and two more bring it
		// back, which leaves room for rounding in the summed 0.1 s steps. A failed ASSERT leaves
		// only this helper, and the calling test goes on.
		a_rSpawner.OnUpdate(0.1f);
		ASSERT_EQ(a_rSpawner.GetState(), ATankSpawner::STATE_Waiting);
		Run(a_rSpawner, 5.0f);
		EXPECT_TRUE(m_pTank->IsDead()) << "not before 5 s";
		Run(a_rSpawner, 0.2f);
		ASSERT_FALSE(m_pTank->IsDead());
		EXPECT_EQ(m_pTank->GetHitPoints(), 100);
		Run(a_rSpawner, 3.2f);
		EXPECT_EQ(a_rSpawner.GetState(), ATankSpawner::STATE_Watching);
	}
	// The hero pays all the tank's hit points.
	void Destroy()
	{
		// Matches the 100 hit points Revive checks for, and is set on each call because one test
		// destroys several tanks with the same hero.
		m_oHero.m_uiPoints = 100;
		m_oHero.m_iColour = 1;
		EnemyTest::AssertCapture oAsserts;
		Send(*m_pTank, &m_oHero, ACar::MESSAGE_HIT_BY_HERO);
		ASSERT_TRUE(m_pTank->IsDead());
	}

	ACar* m_pTank = nullptr;
};

TEST_F(TankSpawnerTest, RevivesItsTankUntilTheAvailableTanksAreDestroyedThenReportsToTheChallenge)
{
	ATankSpawner& rSpawner = MakeTankAndSpawner({PathTest::P::Int("NumTanksAvailable", 2)});
	ASSERT_EQ(rSpawner.GetTank(), m_pTank);
	EXPECT_EQ(m_pTank->GetTankSpawner(), &rSpawner);
	EXPECT_TRUE(m_pTank->IsDead()) << "the tank starts destroyed";
	EXPECT_EQ(m_pTank->GetHitPoints(), 0);
	Send(rSpawner, TNULL, ATankSpawner::MESSAGE_LinkedToChallenge);
	rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), ATankSpawner::STATE_Watching) << "a challenge's spawner waits for its start";
	Send(rSpawner, TNULL, ATankSpawner::MESSAGE_ChallengeStarted);

	Revive(rSpawner);
	Destroy();
	EXPECT_EQ(rSpawner.GetTanksDestroyed(), 1);
	EXPECT_FALSE(rSpawner.AreAllTanksDestroyed());
	Revive(rSpawner);
	Destroy();
	EXPECT_TRUE(rSpawner.IsDisabled());
	EXPECT_TRUE(rSpawner.AreAllTanksDestroyed());
	// The prefix ends in the spawner's id, 141, so a report under the tank's id, 140, is not
	// counted.
	EXPECT_EQ(m_oEnemies.CallsStartingWith(SPAWNER_REPORT).size(), 1u);
	// Revive needs 53 updates, about 5.3 s, to bring a tank back, so 10 s would be enough for a
	// third one to appear.
	Run(rSpawner, 10.0f);
	EXPECT_TRUE(m_pTank->IsDead()) << "the last tank stays parked";
}

TEST_F(TankSpawnerTest, WithoutALimitTheTankComesBackForEverAndNothingIsReported)
{
	ATankSpawner& rSpawner = MakeTankAndSpawner({});
	EXPECT_EQ(rSpawner.GetTanksAvailable(), -1);
	for (TINT i = 0; i < 3; i++) {
		Revive(rSpawner);
		Destroy();
	}
	EXPECT_EQ(rSpawner.GetTanksDestroyed(), 0);
	EXPECT_TRUE(m_oEnemies.CallsStartingWith(SPAWNER_REPORT).empty());
	Revive(rSpawner);
}

TEST_F(TankSpawnerTest, AResetMessageBlowsTheTankUpUncountedAndWithoutAPickup)
{
	ATankSpawner& rSpawner = MakeTankAndSpawner({PathTest::P::Int("NumTanksAvailable", 2)});
	Revive(rSpawner);
	EnemyTest::AssertCapture oAsserts;
	Send(rSpawner, TNULL, ATankSpawner::MESSAGE_Reset);
	EXPECT_TRUE(m_pTank->IsDead());
	EXPECT_EQ(rSpawner.GetTanksDestroyed(), 0);
	EXPECT_TRUE(m_oEnemies.CallsStartingWith("pickup").empty());
	EXPECT_TRUE(rSpawner.IsDisabled());
	// A level reset enables a spawner no challenge owns.
	rSpawner.OnReset(TNULL);
	EXPECT_FALSE(rSpawner.IsDisabled());
}

TEST_F(TankSpawnerTest, ATargetThatIsNoTankIsReportedAndLeavesTheSpawnerWithout)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iVehicleType;
		TINT m_iTarget;
	};
	const Case aCases[] = {
	    {"a car", ACar::VEHICLETYPE_CAR, TANK_ID},
	    {"a free id", ACar::VEHICLETYPE_TANK, 77},
	};
	TINT iID = 150;
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		EnemyTest::AssertCapture oAsserts;
		ACar& rCar = Make<ACar>(PathTest::Keys({}, {PathTest::P::Int("Vehicle Type", rCase.m_iVehicleType)}), 0, 0, iID);
		// TANK_ID in the table stands for the vehicle just made, whose id changes with each row.
		// Row one targets car 150 from spawner 151; row two makes tank 152 but targets 77, an id
		// no vehicle here holds, from spawner 153.
		ATankSpawner& rSpawner = MakeEntity<ATankSpawner>(iID + 1, {}, {rCase.m_iTarget == TANK_ID ? iID : rCase.m_iTarget});
		EXPECT_EQ(rSpawner.GetTank(), nullptr);
		EXPECT_FALSE(rCar.IsDead());
		rSpawner.OnUpdate(0.1f);
		EXPECT_EQ(rSpawner.GetState(), ATankSpawner::STATE_Watching);
		if (rCase.m_iTarget != TANK_ID) {
			EXPECT_TRUE(oAsserts.Saw("IsA( &TGetClass( ACar ) )"));
		}
		iID += 2;
	}
}

class JetbikeSpawnerTest : public InkJetFixture
{
protected:
	void SetUp() override
	{
		InkJetFixture::SetUp();
		Waypoints({PathTest::Chain({0.0f, 10.0f})});
		m_pJet = &Make<ATestInkJet>(PathTest::Keys({}), 0, 0, 160);
	}
	AJetbikeSpawner& MakeSpawner(const std::vector<PathTest::P>& a_rParams)
	{
		return MakeEntity<AJetbikeSpawner>(161, a_rParams, {160});
	}

	ATestInkJet* m_pJet = nullptr;
};

TEST_F(JetbikeSpawnerTest, OpensOnlyForAHeroInsideItsTriggerCone)
{
	struct Case
	{
		const char* m_szName;
		float m_fAngle;
		float m_fDistance;
		bool m_bOpens;
	};
	const Case aCases[] = {
	    {"20 straight ahead", 0.0f, 20.0f, true},
	    {"20 ahead, 30 degrees off", 0.5235988f, 20.0f, false},
	    {"40 straight ahead", 0.0f, 40.0f, false},
	};
	AJetbikeSpawner& rSpawner = MakeSpawner({PathTest::P::Float("Trigger Distance", 30.0f)});
	ASSERT_EQ(rSpawner.GetInkJet(), m_pJet);
	ASSERT_TRUE(m_pJet->IsParked());
	EXPECT_TRUE(rSpawner.GetSpawnerFlags() & AJetbikeSpawner::SPAWNERFLAG_Armed);
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Puts the spawner back for the next row: the first row opens it, and the second passes
		// only if the spawner is idle and the jet dead again.
		rSpawner.OnReset(TNULL);
		// Angle 0 points along +z. 30 degrees at 20 gives about (10, 0, 17.3), still 20 away and
		// within the trigger distance of 30, so the angle alone keeps it shut; the last row is on
		// the axis and fails by distance alone.
		m_oHero.SetPosition(TVector4(std::sin(rCase.m_fAngle) * rCase.m_fDistance, 0.0f, std::cos(rCase.m_fAngle) * rCase.m_fDistance, 1.0f));
		for (TINT i = 0; i < 60; i++) rSpawner.OnUpdate(0.1f);
		// Opening counts in either of two ways after the 6 s: the spawner is out of idle, or it is
		// idle again but its jet is alive.
		EXPECT_EQ(rSpawner.GetState() != AJetbikeSpawner::STATE_Idle || !m_pJet->IsDead(), rCase.m_bOpens);
	}
}

TEST_F(JetbikeSpawnerTest, AHitWhileOpenShutsItForTenSecondsAndIsDeadUntilItsNextUpdate)
{
	AJetbikeSpawner& rSpawner = MakeSpawner({});
	EXPECT_FALSE(rSpawner.GetSpawnerFlags() & AJetbikeSpawner::SPAWNERFLAG_Armed);
	for (TINT i = 0; i < 60; i++) rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), AJetbikeSpawner::STATE_Idle) << "unarmed";
	// A hit while idle does nothing.
	Send(rSpawner, &m_oHero, AJetbikeSpawner::MESSAGE_Hit);
	EXPECT_FALSE(rSpawner.IsDead());

	Send(rSpawner, TNULL, AJetbikeSpawner::MESSAGE_Trigger);
	rSpawner.OnUpdate(0.1f);
	ASSERT_EQ(rSpawner.GetState(), AJetbikeSpawner::STATE_Opening);
	// A touch counts only while the hero slams.
	Send(rSpawner, &m_oHero, AJetbikeSpawner::MESSAGE_Touched);
	EXPECT_EQ(rSpawner.GetState(), AJetbikeSpawner::STATE_Opening);
	// The neighbours report this value as the hero's Z-jump state, and with it the same touch that
	// was ignored above shuts the spawner.
	m_oHero.m_iZJumpState = 5;
	Send(rSpawner, &m_oHero, AJetbikeSpawner::MESSAGE_Touched);
	EXPECT_EQ(rSpawner.GetState(), AJetbikeSpawner::STATE_Idle);
	EXPECT_TRUE(rSpawner.IsDead());
	EXPECT_FLOAT_EQ(rSpawner.GetTimer(), AJetbikeSpawner::SHUT_TIME);
	rSpawner.OnUpdate(0.1f);
	EXPECT_FALSE(rSpawner.IsDead());
	// With the update above this makes 99 steps, 9.9 s, which is still short of the 10 s. Two more
	// reach 10.1 s, one of them to spare for rounding, and the spawner opens with no second
	// trigger message.
	for (TINT i = 0; i < 98; i++) rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), AJetbikeSpawner::STATE_Idle);
	rSpawner.OnUpdate(0.1f);
	rSpawner.OnUpdate(0.1f);
	EXPECT_NE(rSpawner.GetState(), AJetbikeSpawner::STATE_Idle) << "open again after the 10 s";
}

TEST_F(JetbikeSpawnerTest, ClosedForGoodUntilAResetWhichRearmsOnlyWithATriggerDistance)
{
	AJetbikeSpawner& rSpawner = MakeSpawner({});
	Send(rSpawner, TNULL, AJetbikeSpawner::MESSAGE_CloseForGood);
	EXPECT_TRUE(rSpawner.GetSpawnerFlags() & AJetbikeSpawner::SPAWNERFLAG_ClosedForGood);
	Send(rSpawner, TNULL, AJetbikeSpawner::MESSAGE_Trigger);
	for (TINT i = 0; i < 60; i++) rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), AJetbikeSpawner::STATE_Idle);
	EXPECT_FALSE(rSpawner.GetSpawnerFlags() & AJetbikeSpawner::SPAWNERFLAG_Armed);

	rSpawner.OnReset(TNULL);
	EXPECT_FALSE(rSpawner.GetSpawnerFlags() & (AJetbikeSpawner::SPAWNERFLAG_ClosedForGood | AJetbikeSpawner::SPAWNERFLAG_Armed));
	AJetbikeSpawner& rDistance = MakeEntity<AJetbikeSpawner>(162, {PathTest::P::Float("Trigger Distance", 30.0f)}, {160});
	Send(rDistance, TNULL, AJetbikeSpawner::MESSAGE_CloseForGood);
	rDistance.OnReset(TNULL);
	// Comparing the two masked bits with one flag checks both at once: closed for good is cleared
	// and armed is set.
	EXPECT_EQ(rDistance.GetSpawnerFlags() & (AJetbikeSpawner::SPAWNERFLAG_ClosedForGood | AJetbikeSpawner::SPAWNERFLAG_Armed),
	          AJetbikeSpawner::SPAWNERFLAG_Armed);
}

TEST_F(JetbikeSpawnerTest, ItsOwnJetbikeIgnoresItsTouchButAnyOtherSpawnersBlowsItUp)
{
	AJetbikeSpawner& rOwner = MakeSpawner({});
	EnemyTest::AssertCapture oAsserts;
	AJetbikeSpawner& rOther = MakeEntity<AJetbikeSpawner>(163, {}, {});
	// The jet starts parked and dead, so it has to be sent out first; a touch on a parked jet
	// would prove nothing.
	Send(*m_pJet, &rOwner, AInkJet::MESSAGE_Trigger);
	ASSERT_FALSE(m_pJet->IsDead());
	Send(*m_pJet, &rOwner, AInkJet::MESSAGE_Touched);
	EXPECT_FALSE(m_pJet->IsDead());
	Send(*m_pJet, &rOther, AInkJet::MESSAGE_Touched);
	EXPECT_TRUE(m_pJet->IsParked());
}

TEST_F(JetbikeSpawnerTest, ASpawnerWithoutAJetbikeIsReportedAndNeverOpens)
{
	EnemyTest::AssertCapture oAsserts;
	AJetbikeSpawner& rSpawner = MakeEntity<AJetbikeSpawner>(164, {PathTest::P::Float("Trigger Distance", 30.0f)}, {});
	EXPECT_EQ(rSpawner.GetInkJet(), nullptr);
	EXPECT_EQ(oAsserts.Reports().size(), 1u);
	// Straight ahead at 10, inside the distance of 30, where a spawner with a jetbike would open;
	// the missing jetbike is what keeps it idle.
	m_oHero.SetPosition(TVector4(0, 0, 10, 1));
	for (TINT i = 0; i < 60; i++) rSpawner.OnUpdate(0.1f);
	EXPECT_EQ(rSpawner.GetState(), AJetbikeSpawner::STATE_Idle);
}

} // namespace
