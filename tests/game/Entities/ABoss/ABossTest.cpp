// The boss fight: a trace of four rounds over the state-duration table, latching, the charge pause
// for an unavailable hero, the turn check, the vulnerable spell's flashing and recovery, defeat,
// the hero's release, restart, the round's pickup and links that are missing or wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <algorithm>
#include <vector>

#include "engine/Math/TMath.h"

#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/ABossTrigger/ABossTrigger.h"
#include "game/Entities/APickup.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/Helpers/ASpawnPointPool.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "tests/game/Entities/ABoss/BossTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace BossTest;
using Varen::TVector4;
using B = ABoss;

// The Z-jump state in which the boss lets the hero latch on; the latching table shows that state 5
// is refused.
constexpr TINT ZJUMP_IN_FLIGHT = 9;

// The cast cuts off any fraction, so exact frame counts hold only for durations that are whole
// multiples of FRAME.
TINT FramesOf(TFLOAT a_fSeconds) { return TINT(a_fSeconds / FRAME); }

// The boss of a level with one trigger per round and a container with three hazard points.
class ABossTest : public testing::Test
{
protected:
	// One trigger is added per round in order, so Trigger(i) is the trigger of round i. The three
	// hazard points lie ahead, to the side and behind for a boss facing +z.
	explicit ABossTest(const BossData& a_rData = BossData()) : m_oLevel(a_rData)
	{
		m_oLevel.AddTriggers({0, 1, 2, 3});
		m_oLevel.AddContainer({TVector4(0, 0, 10, 1), TVector4(10, 0, 0, 1), TVector4(0, 0, -10, 1)});
	}

	ABoss& Boss() { return m_oLevel.Boss(); }
	// A failed ASSERT in a helper leaves only the helper; the test that called it carries on with
	// its next statement.
	void Start() { ASSERT_TRUE(m_oLevel.StartFight()); }
	// The round's triggers complete on their own (they have no platforms); the boss is then
	// stunned and vulnerable.
	void RunToVulnerable() { ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Vulnerable)); }
	// The flight state is set only around the message, so later frames do not find the hero still
	// flying at the boss.
	void Latch()
	{
		m_oLevel.m_oNeighbours.m_iZJumpState = ZJUMP_IN_FLIGHT;
		m_oLevel.Send(Boss(), B::MESSAGE_Slam, &m_oLevel.m_oHero);
		m_oLevel.m_oNeighbours.m_iZJumpState = 0;
	}
	// The hero's presses through its neighbours: one hit each while hits are left.
	void Hit(TINT a_iHits)
	{
		// The boss is passed as its ABaseEntity base, the same form in every neighbour call here.
		// GetBossCounts also takes the address of a plain TINT in that place, so the compiler does
		// not catch a wrong pointer.
		APlomNeighbours& rN = APlomNeighbours::Get();
		for (TINT i = 0; i < a_iHits; i++) rN.HitBoss(static_cast<ABaseEntity*>(&Boss()));
	}
	// Hero state 1 is the available one in the charge pause table. It is set before the release so
	// that the fight that follows does not see an unavailable hero and pause.
	void Release(TBOOL a_bBeaten)
	{
		m_oLevel.m_oNeighbours.m_iHeroState = 1;
		APlomNeighbours::Get().EndBossPainting(static_cast<ABaseEntity*>(&Boss()), a_bBeaten);
	}

	BossLevel m_oLevel;
};

// The whole fight is recorded as a list of state changes and compared with a list built from the
// durations, so a wrong order, a missing state or a wrong time each shows up at its step.
TEST_F(ABossTest, FourRoundsOfFiftyHitsRunThroughTheStateTableToDead)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	// Placed but not started, the boss is hidden and does not tick; only the start message below
	// brings it to life.
	EXPECT_EQ(rBoss.GetState(), B::BOSS_Dormant);
	EXPECT_FALSE(rBoss.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(rBoss.IsFlagged(ABaseEntity::FLAG_DontTick));
	EXPECT_EQ(rBoss.GetNumBossTriggers(), 4);
	EXPECT_EQ(rBoss.GetWater(), &m_oLevel.m_oWater);
	ASSERT_NE(rBoss.GetContainerHazard(), nullptr);
	ASpawnPointPool* pPool = rBoss.GetContainerHazard()->GetHazardPointPool();
	ASSERT_NE(pPool, nullptr);

	// The trace: each state entered, with the frames spent in the one before it.
	struct Step
	{
		TINT m_iState;
		TINT m_iFrames;
	};
	std::vector<Step> vecTrace;
	TINT iState = rBoss.GetState();
	TINT iFrames = 0;
	// Records a change only when the state differs from the last one seen. It must run after every
	// frame and after every message or release, because two changes between calls would leave only
	// the second in the trace.
	auto Note = [&]() {
		if (rBoss.GetState() == iState) return;
		vecTrace.push_back({rBoss.GetState(), iFrames});
		iState = rBoss.GetState();
		iFrames = 0;
	};
	// The limit of 400 frames turns a stuck state into a trace mismatch instead of an endless
	// loop.
	auto Run = [&](TINT a_iUntil) {
		for (TINT i = 0; i < 400 && rBoss.GetState() != a_iUntil; i++) {
			m_oLevel.Frame();
			iFrames++;
			Note();
		}
	};

	// The start message is sent by hand instead of through StartFight, so that the intro states
	// are in the trace too.
	m_oLevel.Send(rBoss, B::MESSAGE_Start, nullptr);
	Note();
	EXPECT_TRUE(rBoss.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_FALSE(rBoss.IsFlagged(ABaseEntity::FLAG_DontTick));
	for (TINT iRound = 0; iRound < B::BOSSFIGHT_NUM_ROUNDS; iRound++) {
		// The raised trigger is held until the fight is on.
		m_oLevel.m_bTriggersTick = false;
		Run(B::BOSS_Fight);
		m_oLevel.m_bTriggersTick = true;
		Run(B::BOSS_Vulnerable);
		EXPECT_EQ(rBoss.GetRound(), iRound);
		EXPECT_EQ(rBoss.GetLife(), B::MAX_LIFE) << "each round begins with full life";
		EXPECT_TRUE(m_oLevel.Trigger(iRound).IsCompleted()) << iRound;
		// Only the current round's trigger may have moved; those of later rounds must still be
		// down.
		for (TINT i = iRound + 1; i < 4; i++) EXPECT_EQ(m_oLevel.Trigger(i).GetBTState(), ABossTrigger::BTState_Down) << i;
		// The latch comes in the same gap between frames in which the vulnerable state was
		// reached, so Grabbed is noted with 0 frames before it.
		Latch();
		Note();
		Run(B::BOSS_Struggle);
		// The hits left are read before each hit, so the values run from MAX_LIFE down to 1 and
		// life is 0 after the loop.
		for (TINT iHit = 0; iHit < B::MAX_LIFE; iHit++) {
			EXPECT_EQ(APlomNeighbours::Get().GetBossHits(static_cast<ABaseEntity*>(&rBoss)), B::MAX_LIFE - iHit);
			Hit(1);
		}
		// One hit more than the life holds, to show that the count stops at 0.
		Hit(1);
		EXPECT_EQ(rBoss.GetLife(), 0) << "no hit below zero";
		Release(TTRUE);
		Note();
		// In the earlier rounds the next pass of the loop runs on from RoundLost to the fight; the
		// last round has no next pass and must be run to its end here.
		if (iRound == 3) Run(B::BOSS_Dead);
	}
	// The round count moves on after the last round as well, so a finished fight stands at 4, one
	// past the last valid round.
	EXPECT_EQ(rBoss.GetRound(), 4);

	// A state entered between frames (by a message or the hero's release) runs one frame more
	// than one entered within a frame, whose time starts counting in that frame.
	const TINT HOLD = 0;
	const TINT BETWEEN = 1;
	// Each entry pairs a state with the time spent in the state before it: the 2 s beside IntroEnd
	// is the length of Intro. Intro itself has 0 because the start message arrives before any
	// frame has run.
	std::vector<Step> vecExpected = {{B::BOSS_Intro, 0}, {B::BOSS_IntroEnd, FramesOf(2.0f) + BETWEEN},
	                                 {B::BOSS_Ready, FramesOf(1.0f)}, {B::BOSS_Fight, FramesOf(0.5f)}};
	for (TINT iRound = 0; iRound < 4; iRound++) {
		// Held until the fight is on, the raised trigger reaches the top, then completes.
		vecExpected.push_back({B::BOSS_Stunned, 2});
		// The 1 s here is the length of the stun. Vulnerable's own time is the HOLD of the next
		// entry, since the test latches at once.
		vecExpected.push_back({B::BOSS_Vulnerable, FramesOf(1.0f)});
		vecExpected.push_back({B::BOSS_Grabbed, HOLD});
		vecExpected.push_back({B::BOSS_Struggle, FramesOf(0.5f) + BETWEEN});
		vecExpected.push_back({B::BOSS_RoundLost, HOLD});
		if (iRound < 3) {
			// RoundLost is entered by the hero's release, between frames, and so takes the extra
			// frame; NextRound is entered within a frame and does not.
			vecExpected.push_back({B::BOSS_NextRound, FramesOf(1.0f) + BETWEEN});
			vecExpected.push_back({B::BOSS_Fight, FramesOf(1.0f)});
		}
		else {
			vecExpected.push_back({B::BOSS_Defeated, FramesOf(1.0f) + BETWEEN});
			vecExpected.push_back({B::BOSS_Dead, FramesOf(2.0f)});
		}
	}
	// A fatal check, because the loop below indexes both lists. The expected length is 4 intro
	// steps plus 7 for each of four rounds, 32 in all.
	ASSERT_EQ(vecTrace.size(), vecExpected.size());
	for (size_t i = 0; i < vecExpected.size(); i++) {
		EXPECT_EQ(vecTrace[i].m_iState, vecExpected[i].m_iState) << "step " << i;
		EXPECT_EQ(vecTrace[i].m_iFrames, vecExpected[i].m_iFrames) << "step " << i << " into state " << vecExpected[i].m_iState;
	}

	BossNeighbours& rN = m_oLevel.m_oNeighbours;
	EXPECT_EQ(rN.Count("camera Intro"), 1);
	EXPECT_EQ(rN.Count("camera Death"), 1);
	EXPECT_EQ(rN.Count("glint slots free"), 1);
	// One music change for each round count from 0 to 4, the last of them after the final round is
	// lost.
	for (TINT iLevel = 0; iLevel <= 4; iLevel++) EXPECT_EQ(rN.Count("music " + std::to_string(iLevel)), 1) << iLevel;
	EXPECT_EQ(rN.Count("hero latched"), 4);
	EXPECT_EQ(rN.Count("hero held"), 4) << "held through each stun";
	EXPECT_EQ(rN.Count("hero free"), 4) << "freed 1.5 s after each stun";
	// The liquid: message 1 at each completion, and with its update as each next round begins.
	EXPECT_EQ(std::count(m_oLevel.m_vecWaterLog.begin(), m_oLevel.m_vecWaterLog.end(), "water 1"), 7);
	// The 7 messages above are four completions plus three new rounds; the update belongs to the
	// new rounds alone, hence 3.
	EXPECT_EQ(std::count(m_oLevel.m_vecWaterLog.begin(), m_oLevel.m_vecWaterLog.end(), "water update"), 3);
	// Three pickups thrown without a pickup pool: each spawn point went straight back.
	EXPECT_EQ(pPool->GetNumFreePoints(), 3);
	EXPECT_TRUE(rBoss.GetBossFlags() & B::BOSSFLAG_BombReleased);
	// This test adds no completion bomb, yet the release is still expected to be asked for and
	// marked, exactly once.
	EXPECT_EQ(rN.Count("completion bomb released"), 1);

	// Dead is final.
	for (TINT i = 0; i < 20; i++) m_oLevel.Frame();
	EXPECT_EQ(rBoss.GetState(), B::BOSS_Dead);
}

// Each row changes one condition of a valid latch: the message, the boss's state, the caller or
// the Z-jump state. The rows that fail must leave both the state and the log untouched.
TEST_F(ABossTest, OnlyAHeroInZJumpFlightLatchesOnAndOnlyWhileVulnerable)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	ABaseEntity* pHero = &m_oLevel.m_oHero;
	ALogEntity oStranger(m_oLevel.m_vecWaterLog, "stranger");
	struct Case
	{
		const char* m_szLabel;
		TINT32 m_iMessage;
		TBOOL m_bVulnerable;
		ABaseEntity* m_pCaller;
		TINT m_iZJump;
		TBOOL m_bLatches;
	};
	const Case aCases[] = {
	    {"slam in flight", B::MESSAGE_Slam, TTRUE, pHero, ZJUMP_IN_FLIGHT, TTRUE},
	    {"touch in flight", B::MESSAGE_Touched, TTRUE, pHero, ZJUMP_IN_FLIGHT, TTRUE},
	    {"start message", B::MESSAGE_Start, TTRUE, pHero, ZJUMP_IN_FLIGHT, TFALSE},
	    {"slam not in flight", B::MESSAGE_Slam, TTRUE, pHero, 5, TFALSE},
	    {"slam from no player", B::MESSAGE_Slam, TTRUE, &oStranger, ZJUMP_IN_FLIGHT, TFALSE},
	    {"slam from nothing", B::MESSAGE_Slam, TTRUE, nullptr, ZJUMP_IN_FLIGHT, TFALSE},
	    {"slam while fighting", B::MESSAGE_Slam, TFALSE, pHero, ZJUMP_IN_FLIGHT, TFALSE},
	    {"touch while fighting", B::MESSAGE_Touched, TFALSE, pHero, ZJUMP_IN_FLIGHT, TFALSE},
	};
	for (const Case& rCase : aCases) {
		// Restarting for each row keeps a latch from one row out of the next.
		m_oLevel.Restart();
		Start();
		if (rCase.m_bVulnerable) RunToVulnerable();
		const TINT iBefore = rBoss.GetState();
		// Cleared after the fight has been brought to the row's state, so the log holds only what
		// the one message caused.
		m_oLevel.m_oNeighbours.m_vecLog.clear();
		m_oLevel.m_oNeighbours.m_iZJumpState = rCase.m_iZJump;
		m_oLevel.Send(rBoss, rCase.m_iMessage, rCase.m_pCaller);
		m_oLevel.m_oNeighbours.m_iZJumpState = 0;
		EXPECT_EQ(rBoss.GetState(), rCase.m_bLatches ? TINT(B::BOSS_Grabbed) : iBefore) << rCase.m_szLabel;
		// The whole log is compared, so the order counts as well: the hero is stopped and the
		// timer paused before the hero is latched.
		const std::vector<std::string> vecLatch = {"hero stopped", "timer paused", "hero latched"};
		EXPECT_EQ(m_oLevel.m_oNeighbours.m_vecLog, rCase.m_bLatches ? vecLatch : std::vector<std::string>{}) << rCase.m_szLabel;
		// Back to the available state, so that the next row's fight does not begin with a charge
		// pause.
		m_oLevel.m_oNeighbours.m_iHeroState = 1;
	}
	// The latched hero faces the boss.
	const TVector4& rvHeroFacing = m_oLevel.m_oHero.GetTransform().AsBasisVector4(2);
	// A hero on the +z side of the boss looks along -z to face it. Only the first two rows latch,
	// so the facing checked here was set by them.
	EXPECT_NEAR(rvHeroFacing.z, -1.0f, 1e-5f);
}

// The hero is made unavailable for a single frame. That one frame is enough to start the pause,
// which then runs its full length although the hero is available again.
TEST_F(ABossTest, AnUnavailableHeroCancelsTheVolleyForATenSecondChargePause)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	BossNeighbours& rN = m_oLevel.m_oNeighbours;
	struct Case
	{
		const char* m_szLabel;
		TINT m_iHeroState;
		TUINT32 m_uiFlags;
		TFLOAT m_fUntouchable;
		TBOOL m_bPauses;
	};
	// Untouchable time counts only above zero: 0 and -1 both leave the hero available, while 0.25
	// pauses the volley.
	const Case aCases[] = {
	    {"available", 1, 0, -1.0f, TFALSE},
	    {"no untouchable time left", 1, 0, 0.0f, TFALSE},
	    {"dead", B::HEROSTATE_Dead, 0, -1.0f, TTRUE},
	    {"grass bomb", B::HEROSTATE_GrassBomb, 0, -1.0f, TTRUE},
	    {"physics suspended", 1, B::HEROFLAG_PhysicsSuspended, -1.0f, TTRUE},
	    {"untouchable", 1, 0, 0.25f, TTRUE},
	};
	for (const Case& rCase : aCases) {
		m_oLevel.Restart();
		Start();
		SCOPED_TRACE(rCase.m_szLabel);
		// The raised trigger would end the pause with the stun.
		m_oLevel.m_bTriggersTick = false;
		rN.m_iHeroState = rCase.m_iHeroState;
		rN.m_uiHeroFlags = rCase.m_uiFlags;
		rN.m_fUntouchable = rCase.m_fUntouchable;
		m_oLevel.Frame();
		// Restored straight after the frame, so the end of the pause depends on its own timer and
		// not on the hero.
		rN.m_iHeroState = 1;
		rN.m_uiHeroFlags = 0;
		rN.m_fUntouchable = -1.0f;
		if (!rCase.m_bPauses) {
			EXPECT_EQ(rBoss.GetState(), B::BOSS_Fight) << rCase.m_szLabel;
			continue;
		}
		EXPECT_EQ(rBoss.GetState(), B::BOSS_ChargeStart) << rCase.m_szLabel;
		// The volley is dropped and not just held back: its flag must be gone as soon as the pause
		// begins.
		EXPECT_FALSE(rBoss.GetBossFlags() & B::BOSSFLAG_Volley) << rCase.m_szLabel;
		ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Charge)) << rCase.m_szLabel;
		TINT iFrames = 0;
		// The limit of 200 frames ends the loop if the pause never does; the frame count below
		// then fails.
		while (rBoss.GetState() == B::BOSS_Charge && iFrames < 200) {
			m_oLevel.Frame();
			iFrames++;
		}
		// 10 s down to exactly 0 is not yet below zero: one frame more.
		EXPECT_EQ(iFrames, FramesOf(10.0f) + 1) << rCase.m_szLabel;
		EXPECT_EQ(rBoss.GetState(), B::BOSS_ChargeEnd) << rCase.m_szLabel;
		EXPECT_TRUE(m_oLevel.RunUntil(B::BOSS_Fight)) << rCase.m_szLabel;
	}
}

TEST_F(ABossTest, TheTurnCheckGoesStraightToTheEndForAHeroInFrontAndWaitsForOneBehind)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	Start();
	// The triggers stay still for all rows, since a completed one would stun the boss in the
	// middle of a turn.
	m_oLevel.m_bTriggersTick = false;
	struct Case
	{
		const char* m_szLabel;
		// Degrees of the hero's bearing from the boss's facing.
		TFLOAT m_fBearing;
		// Frames in BOSS_TurnCheck before anything happens, then the state it goes to.
		TINT m_iWaitFrames;
		TINT m_iNext;
	};
	// Up to 45 degrees to either side no turn is needed. At 60 the turn starts at once, and at 120
	// and 180 the boss first waits 1 s, so a hero who only runs past behind it does not set it
	// turning.
	const Case aCases[] = {
	    {"ahead", 0.0f, 0, B::BOSS_TurnEnd},
	    {"within 45 degrees", 40.0f, 0, B::BOSS_TurnEnd},
	    {"within 45 degrees, other side", -40.0f, 0, B::BOSS_TurnEnd},
	    {"at 60 degrees", 60.0f, 0, B::BOSS_Turn},
	    {"at 60 degrees, other side", -60.0f, 0, B::BOSS_Turn},
	    {"behind the side", 120.0f, FramesOf(1.0f), B::BOSS_Turn},
	    {"behind", 180.0f, FramesOf(1.0f), B::BOSS_Turn},
	};
	for (const Case& rCase : aCases) {
		// The row before may have turned the boss, so its facing is put back to +z, the direction
		// the bearings are measured from.
		rBoss.SetFacing(TVector4(0, 0, 1, 0));
		const TFLOAT fRadians = rCase.m_fBearing * Varen::TMath::PI / 180.0f;
		TVector4 vBearing(0, 0, 1, 0);
		vBearing.RotateY(fRadians);
		m_oLevel.m_oHero.SetPosition(TVector4(40.0f * vBearing.x, 0.0f, 40.0f * vBearing.z, 1.0f));
		// Set between frames, the state takes one frame to act even without a wait; that frame is
		// the 1 subtracted from the count below.
		rBoss.SetState(B::BOSS_TurnCheck);
		TINT iFrames = 0;
		while (rBoss.GetState() == B::BOSS_TurnCheck && iFrames < 50) {
			m_oLevel.Frame();
			iFrames++;
		}
		EXPECT_EQ(iFrames - 1, rCase.m_iWaitFrames) << rCase.m_szLabel;
		EXPECT_EQ(rBoss.GetState(), rCase.m_iNext) << rCase.m_szLabel;
		// Turning, the boss ends up facing the hero.
		ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_TurnEnd, 200)) << rCase.m_szLabel;
		const TVector4& rvFacing = rBoss.GetTransform().AsBasisVector4(2);
		// 0.707 is the cosine of 45 degrees. The 40 degree rows pass without any turn, as the
		// cosine of 40 is about 0.766; the wider ones pass only if the boss has really turned.
		EXPECT_GT(rvFacing.x * vBearing.x + rvFacing.z * vBearing.z, 0.707f) << rCase.m_szLabel;
		// Run on to the fight, so that each row's turn is over before the next one sets the facing
		// and the state.
		ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Fight)) << rCase.m_szLabel;
	}
}

TEST(ABossFlashTest, TheSpellFlashesFastUnderTwoSecondsAndSlowlyFromTwoToFiveWithAGapAtTwo)
{
	struct Case
	{
		TFLOAT m_fTimeLeft;
		TBOOL m_bDark;
	};
	// In the slow band 4.7 is lit and 4.55 dark; in the fast one 0.15 is lit and 0.05 dark. At
	// 2.05 the slow band is still dark, but 2.0 and 1.95 are lit, which is the gap. A time just
	// below zero still gets an answer, dark.
	const Case aCases[] = {
	    {6.0f, TFALSE}, {5.05f, TFALSE}, {5.0f, TFALSE}, {4.55f, TTRUE}, {4.7f, TFALSE}, {2.05f, TTRUE},
	    {2.0f, TFALSE}, {1.95f, TFALSE}, {1.85f, TTRUE}, {0.05f, TTRUE}, {0.15f, TFALSE}, {-0.05f, TTRUE},
	};
	for (const Case& rCase : aCases) EXPECT_EQ(B::IsFlashDark(rCase.m_fTimeLeft), rCase.m_bDark) << rCase.m_fTimeLeft;
}

// Being vulnerable is needed in every case. Beyond that, either a hero far enough in front or a
// hero in flight at this boss will do, the flight at any distance and from any side.
TEST_F(ABossTest, OnlyTheVulnerableBossIsTargetableFromFarInFrontOrByTheHeroFlyingAtIt)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	BossNeighbours& rN = m_oLevel.m_oNeighbours;
	struct Case
	{
		const char* m_szLabel;
		TBOOL m_bVulnerable;
		// The hero's distance ahead of the boss (negative: behind).
		TFLOAT m_fAhead;
		TBOOL m_bFlyingAtBoss;
		TBOOL m_bTargetable;
	};
	const Case aCases[] = {
	    {"fighting, far ahead", TFALSE, 40.0f, TFALSE, TFALSE},
	    {"fighting, flying at it", TFALSE, 10.0f, TTRUE, TFALSE},
	    {"far ahead", TTRUE, 40.0f, TFALSE, TTRUE},
	    {"22.5 ahead", TTRUE, 22.5f, TFALSE, TTRUE},
	    {"21.5 ahead", TTRUE, 21.5f, TFALSE, TFALSE},
	    {"behind", TTRUE, -40.0f, TFALSE, TFALSE},
	    {"close, flying at it", TTRUE, 10.0f, TTRUE, TTRUE},
	    {"behind, flying at it", TTRUE, -40.0f, TTRUE, TTRUE},
	};
	for (const Case& rCase : aCases) {
		rBoss.SetState(rCase.m_bVulnerable ? B::BOSS_Vulnerable : B::BOSS_Fight);
		// The hero stands 3 to the side in each row, so 21.5 and 22.5 ahead are about 21.7 and
		// 22.7 in a straight line; the limit lies between the two rows whichever way it is
		// measured.
		m_oLevel.m_oHero.SetPosition(TVector4(3.0f, 0.0f, rCase.m_fAhead, 1.0f));
		rN.m_iZJumpState = rCase.m_bFlyingAtBoss ? ZJUMP_IN_FLIGHT : 0;
		rN.m_pZJumpTarget = rCase.m_bFlyingAtBoss ? &rBoss : nullptr;
		EXPECT_EQ(rBoss.IsTargetable(), rCase.m_bTargetable) << rCase.m_szLabel;
	}
	// In flight at something else, close: not targetable.
	rN.m_iZJumpState = ZJUMP_IN_FLIGHT;
	rN.m_pZJumpTarget = &m_oLevel.m_oWater;
	// At 10 ahead the hero is too close for the distance rule, so only a flight at the boss itself
	// could make it targetable.
	m_oLevel.m_oHero.SetPosition(TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	EXPECT_FALSE(rBoss.IsTargetable());
}

TEST_F(ABossTest, ASpellThatRunsOutReraisesTheRoundsTriggersAndTheFightGoesOn)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	Start();
	RunToVulnerable();
	// Cleared after the first completion has sent its message, so the comparison below sees only
	// what raising the triggers again sends.
	m_oLevel.m_vecWaterLog.clear();
	TINT iFrames = 0;
	while (rBoss.GetState() == B::BOSS_Vulnerable && iFrames < 200) {
		m_oLevel.Frame();
		iFrames++;
	}
	// 6 s of spell: below zero on the frame after it reaches exactly 0.
	EXPECT_EQ(iFrames, FramesOf(6.0f) + 1);
	EXPECT_EQ(rBoss.GetState(), B::BOSS_Recover);
	// Letting the spell run out frees the hero once; the test never latches, so nothing else could
	// have done it.
	EXPECT_EQ(m_oLevel.m_oNeighbours.Count("hero free"), 1);
	ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Fight));
	EXPECT_EQ(m_oLevel.m_vecWaterLog, (std::vector<std::string>{"water 1", "water update"}));
	const ABossTrigger& rTrigger = m_oLevel.Trigger(0);
	EXPECT_FALSE(rTrigger.IsCompleted()) << "re-raised";
	// Raised again, the trigger is on its way up as in a new round, although the round has not
	// changed.
	EXPECT_EQ(rTrigger.GetBTState(), ABossTrigger::BTState_Moving);
	EXPECT_TRUE(rTrigger.GetTriggerFlags() & ABossTrigger::BTFLAG_MovingUp);
	EXPECT_EQ(m_oLevel.Trigger(1).GetBTState(), ABossTrigger::BTState_Down);
	// It completes again and the boss is stunned again.
	EXPECT_TRUE(m_oLevel.RunUntil(B::BOSS_Stunned));
}

// Losing the grip costs the hero the rest of the struggle but not its hits: 50 less 20 stays 30,
// and the round stays 0.
TEST_F(ABossTest, TheHerosReleaseWithLifeLeftReturnsToTheSpellWithTheLifeKept)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	Start();
	RunToVulnerable();
	Latch();
	ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Struggle));
	Hit(20);
	Release(TFALSE);
	EXPECT_EQ(rBoss.GetState(), B::BOSS_Release);
	EXPECT_EQ(rBoss.GetLife(), 30);
	ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Vulnerable));
	EXPECT_EQ(rBoss.GetRound(), 0);
	// A boss the hero does not hold answers nothing.
	TINT iOther = 0;
	// Starting from -1 lets a count that was written as 0 be told apart from one that was not
	// written.
	TINT iFirst = -1, iSecond = -1;
	APlomNeighbours::Get().GetBossCounts(&iOther, iFirst, iSecond);
	EXPECT_EQ(iFirst, 0);
	// For the held boss the first count is the life left, 30, and the second the full life.
	APlomNeighbours::Get().GetBossCounts(static_cast<ABaseEntity*>(&rBoss), iFirst, iSecond);
	EXPECT_EQ(iFirst, 30);
	EXPECT_EQ(iSecond, B::MAX_LIFE);
}

// The despawn volume is linked to round 0's trigger, yet the despawn is expected only when round 3
// is lost. The last release therefore has to reach the triggers of all rounds, not just those of
// its own.
TEST(ABossReleaseTest, TheLifeGoneStopsTheSpawnersAndDespawnsOnlyInTheLastRound)
{
	BossLevel oLevel;
	oLevel.AddTriggers({0}, {BossLevel::DESPAWN_VOLUME_ID});
	oLevel.AddTriggers({1, 2, 3});
	oLevel.AddContainer({TVector4(0, 0, 10, 1)});
	oLevel.AddDespawnVolume();
	ABoss& rBoss = oLevel.PlaceBoss();
	ASSERT_TRUE(oLevel.StartFight());
	for (TINT iRound = 0; iRound < 4; iRound++) {
		ASSERT_TRUE(oLevel.RunUntil(B::BOSS_Vulnerable)) << iRound;
		// The struggle state, the empty life and the release are set by hand, which skips the
		// latch and the fifty hits.
		rBoss.SetState(B::BOSS_Struggle);
		rBoss.SetHitPoints(0);
		// Cleared each round, so the count below belongs to this release alone.
		oLevel.m_vecWaterLog.clear();
		rBoss.OnHeroReleased(TTRUE);
		EXPECT_EQ(rBoss.GetState(), B::BOSS_RoundLost);
		const TINT iDespawns = TINT(std::count(oLevel.m_vecWaterLog.begin(), oLevel.m_vecWaterLog.end(), "despawned 44"));
		EXPECT_EQ(iDespawns, iRound == 3 ? 1 : 0) << iRound;
		// Held while the next fight is awaited, then let go for the next pass, which needs the
		// trigger to complete.
		oLevel.m_bTriggersTick = false;
		ASSERT_TRUE(oLevel.RunUntil(iRound < 3 ? B::BOSS_Fight : B::BOSS_Dead)) << iRound;
		oLevel.m_bTriggersTick = true;
	}
}

// The boss faces +z from z = 4, so the exit is 4 plus the distance of 2 plus 5, which is 11, and x
// stays at 3.
TEST_F(ABossTest, TheHeroLeavesAlongTheBossFacingFiveUnitsBeyondItsDistance)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	rBoss.SetPosition(TVector4(3, 0, 4, 1));
	// No model: the eye is the boss's position.
	const TVector4 vExit = APlomNeighbours::Get().GetBossExitPosition(static_cast<ABaseEntity*>(&rBoss), 2.0f);
	EXPECT_NEAR(vExit.x, 3.0f, 1e-5f);
	EXPECT_NEAR(vExit.z, 11.0f, 1e-5f);
}

// The mark in the boss's flags, not the state of the bomb, decides whether a defeat releases it.
// The test takes both sides: a bomb made pending again under a set mark, then a new fight that
// clears the mark.
TEST_F(ABossTest, DefeatMakesTheCompletionBombAvailableOncePerFight)
{
	APropGrassBomb& rBomb = m_oLevel.AddCompletionBomb();
	ABoss& rBoss = m_oLevel.PlaceBoss();
	EXPECT_FALSE(rBomb.IsArmed());
	// Defeat is entered directly; no rounds are needed to reach the release.
	rBoss.SetState(B::BOSS_Defeated);
	ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Dead));
	EXPECT_TRUE(rBomb.IsArmed());
	EXPECT_TRUE(rBoss.GetBossFlags() & B::BOSSFLAG_BombReleased);

	// The bomb's restart makes it pending again; a second defeat in the same fight leaves it so.
	rBomb.OnReset(nullptr);
	// A fatal check: if the reset had left the bomb armed, the check after the second defeat would
	// prove nothing.
	ASSERT_FALSE(rBomb.IsArmed());
	rBoss.SetState(B::BOSS_Defeated);
	ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Dead));
	EXPECT_FALSE(rBomb.IsArmed());

	// A new fight: the intro's end clears the mark.
	m_oLevel.Restart();
	EXPECT_TRUE(rBoss.GetBossFlags() & B::BOSSFLAG_BombReleased) << "kept until the next intro ends";
	Start();
	EXPECT_FALSE(rBoss.GetBossFlags() & B::BOSSFLAG_BombReleased);
	// No trigger may complete while the defeat plays out, so the fight just started cannot stun
	// the boss.
	m_oLevel.m_bTriggersTick = false;
	rBoss.SetState(B::BOSS_Defeated);
	ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Dead));
	EXPECT_TRUE(rBomb.IsArmed());
}

// A hazard point is lent out with the pickup thrown to it and returns only when that pickup is
// collected. If there is no pickup to throw, the point must go back at once, or the pool would run
// dry.
TEST_F(ABossTest, TheRoundsPickupFliesToTheBestHazardPointWhichComesBackWhenItIsCollected)
{
	APickupManager oPickups;
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	// A pool of a single pickup, so that the second throw finds it empty.
	pPools->CreatePool(APooledEntityManager::POOL_TimeBonus60, 1);
	pPools->OnLevelLoaded();
	ABoss& rBoss = m_oLevel.PlaceBoss();
	ASpawnPointPool* pPoints = rBoss.GetContainerHazard()->GetHazardPointPool();
	// Setting RoundLost and running to NextRound takes the boss through the throw without a
	// struggle; the result says whether it got there.
	auto ThrowNext = [&]() {
		rBoss.SetState(B::BOSS_RoundLost);
		return m_oLevel.RunUntil(B::BOSS_NextRound);
	};
	ASSERT_EQ(pPools->GetNumWaiting(APooledEntityManager::POOL_TimeBonus60), 1);
	ASSERT_TRUE(ThrowNext());
	ASSERT_EQ(oPickups.GetNumPickups(), 1);
	APickup* pPickup = oPickups.GetPickups().Begin().Get()->GetValue();
	// The boss faces +z: of (0, 0, 10), (10, 0, 0) and (0, 0, -10) the first lies best.
	EXPECT_EQ(pPoints->GetNumFreePoints(), 2);
	// Taking a point shows which ones are left. Point 0 is out with the pickup, so the pool hands
	// over point 1.
	ASpawnPointPool::SpawnPoint* pLongestFree = pPoints->TakeAny();
	EXPECT_EQ(pLongestFree, pPoints->GetPoint(1));
	// Given back so that the count of 2 after the next throw is about that throw alone.
	pPoints->Release(pLongestFree);
	ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Fight));
	// The pickup pool is empty now: the next round's point goes straight back.
	m_oLevel.m_bTriggersTick = false;
	ASSERT_TRUE(ThrowNext());
	EXPECT_EQ(pPoints->GetNumFreePoints(), 2);
	// It lands on its point, then the hero collects it.
	for (TINT i = 0; i < 200 && pPickup->GetPickupState() != APickup::PICKUPSTATE_Idle; i++) pPickup->OnUpdate(FRAME);
	// A fatal check, since the loop above also ends after 200 updates with the pickup still in the
	// air.
	ASSERT_EQ(pPickup->GetPickupState(), APickup::PICKUPSTATE_Idle);
	EXPECT_NEAR(pPickup->GetPosition().z, 10.0f, 0.5f);
	pPickup->OnCollected(&m_oLevel.m_oHero);
	EXPECT_EQ(pPoints->GetNumFreePoints(), 3) << "collected, the pickup gives its point back";
}

TEST_F(ABossTest, WithoutACompletionBombDefeatStillEndsDead)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	rBoss.SetState(B::BOSS_Defeated);
	EXPECT_TRUE(m_oLevel.RunUntil(B::BOSS_Dead));
}

// Each pass first plays round 0 to its end, so the restart has a round count, a life and a state
// to undo and cannot pass by finding the starting values still in place.
TEST_F(ABossTest, ARestartInAnyStateGivesRoundZeroFullLifeAndADormantBoss)
{
	ABoss& rBoss = m_oLevel.PlaceBoss();
	// The spell's glow goes off with the restart.
	Start();
	RunToVulnerable();
	EXPECT_EQ(ASkinShaderHAL::s_vTevReg2.x, 1.0f);
	m_oLevel.Restart();
	// The glow weight is a static of the skin shader and would stay at 1 if the restart did not
	// switch it off.
	EXPECT_EQ(ASkinShaderHAL::s_vTevReg2.x, 0.0f);
	for (TINT iState : {B::BOSS_Fight, B::BOSS_Stunned, B::BOSS_Vulnerable, B::BOSS_Struggle, B::BOSS_NextRound, B::BOSS_Dead}) {
		m_oLevel.Restart();
		Start();
		RunToVulnerable();
		Latch();
		ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_Struggle));
		Hit(B::MAX_LIFE);
		Release(TTRUE);
		ASSERT_TRUE(m_oLevel.RunUntil(B::BOSS_NextRound));
		// The state is forced after the round has moved on, which gives every listed state the
		// same round 1 and a life of 7.
		rBoss.SetState(iState);
		rBoss.SetHitPoints(7);
		// Emptied here because the restart at the top of the pass clears the glint slots too; only
		// the one under test may be counted.
		m_oLevel.m_oNeighbours.m_vecLog.clear();
		m_oLevel.Restart();
		EXPECT_EQ(rBoss.GetRound(), 0) << iState;
		EXPECT_EQ(rBoss.GetLife(), B::MAX_LIFE) << iState;
		EXPECT_FALSE(rBoss.IsDead()) << iState;
		EXPECT_EQ(rBoss.GetState(), B::BOSS_Dormant) << iState;
		EXPECT_FALSE(rBoss.IsFlagged(ABaseEntity::FLAG_Visible)) << iState;
		EXPECT_EQ(m_oLevel.m_oNeighbours.Count("glint slots cleared"), 1) << iState;
	}
}

TEST_F(ABossTest, OnTriggerCompletedWaitsForEveryTriggerOfTheRound)
{
	// The fixture already has triggers 0 to 3, so this second one for round 0 becomes trigger 4.
	m_oLevel.AddTriggers({0});
	ABoss& rBoss = m_oLevel.PlaceBoss();
	Start();
	EXPECT_EQ(m_oLevel.Trigger(4).GetBTState(), ABossTrigger::BTState_Moving) << "both of round 0 raised";
	EXPECT_EQ(m_oLevel.Trigger(1).GetBTState(), ABossTrigger::BTState_Down);
	m_oLevel.m_vecWaterLog.clear();
	// A trigger of a later round completing out of turn changes nothing.
	rBoss.OnTriggerCompleted();
	// The boss was told of a completion while both of its round's triggers were still rising, so
	// it fights on and sends the liquid nothing.
	EXPECT_EQ(rBoss.GetState(), B::BOSS_Fight);
	EXPECT_TRUE(m_oLevel.m_vecWaterLog.empty());
	RunToVulnerable();
	EXPECT_TRUE(m_oLevel.Trigger(0).IsCompleted());
	EXPECT_TRUE(m_oLevel.Trigger(4).IsCompleted());
	// Two triggers completed but the liquid gets one message: it marks the end of the round's set,
	// not each trigger.
	EXPECT_EQ(m_oLevel.m_vecWaterLog, (std::vector<std::string>{"water 1"}));
}

// ---- Links and data ----

TEST(ABossLinksTest, WithoutLiquidContainerOrPointsTheBossFightsOnAndLogsEachOnce)
{
	BossLevel oLevel;
	oLevel.AddTriggers({0, 1, 2, 3});
	oLevel.AddContainer({});
	LogLines oLog;
	VarenTest::AssertCapture oAsserts;
	// The liquid and container left out; a link to an id no entity holds.
	ABoss& rBoss = oLevel.PlaceBoss({BossLevel::FIRST_TRIGGER_ID, 99, BossLevel::FIRST_TRIGGER_ID + 1,
	                                 BossLevel::FIRST_TRIGGER_ID + 2, BossLevel::FIRST_TRIGGER_ID + 3});
	EXPECT_TRUE(oAsserts.Saw("TNULL != m_pWater"));
	EXPECT_TRUE(oAsserts.Saw("TNULL != m_pContainerHazard"));
	EXPECT_EQ(rBoss.GetNumBossTriggers(), 4) << "the bad link dropped";
	EXPECT_EQ(oLog.Count("names no entity"), 1);
	ASSERT_TRUE(oLevel.StartFight());
	for (TINT iRound = 0; iRound < 4; iRound++) {
		ASSERT_TRUE(oLevel.RunUntil(B::BOSS_Vulnerable)) << iRound;
		rBoss.SetState(B::BOSS_Struggle);
		// With no life left the release counts as a lost round, which brings the boss to the steps
		// that would use the liquid and the container.
		rBoss.SetHitPoints(0);
		rBoss.OnHeroReleased(TTRUE);
		ASSERT_TRUE(oLevel.RunUntil(iRound < 3 ? B::BOSS_Fight : B::BOSS_Dead)) << iRound;
	}
	EXPECT_EQ(oLog.Count("no liquid prop linked"), 1);
	EXPECT_EQ(oLog.Count("no hazard container linked"), 1);
}

TEST(ABossLinksTest, AContainerWithoutHazardPointsThrowsNoPickupAndIsLoggedOnce)
{
	BossLevel oLevel;
	oLevel.AddTriggers({0, 1});
	oLevel.AddContainer({});
	LogLines oLog;
	ABoss& rBoss = oLevel.PlaceBoss();
	// Logged while the boss is placed, before any round has been played.
	EXPECT_EQ(oLog.Count("no hazard points"), 1);
	rBoss.SetState(B::BOSS_RoundLost);
	ASSERT_TRUE(oLevel.RunUntil(B::BOSS_NextRound));
	// The round moves on even though there was no point to throw a pickup to.
	EXPECT_EQ(rBoss.GetRound(), 1);
	EXPECT_EQ(oLog.Count("no hazard points"), 1);
}

// Triggers are looked up by id each time they are needed, so an id that stops matching must give
// null instead of an old pointer.
TEST(ABossLinksTest, ATriggerIdThatNoLongerNamesATriggerIsSkippedNotFollowed)
{
	BossLevel oLevel;
	oLevel.AddTriggers({0, 0});
	oLevel.AddContainer({TVector4(0, 0, 10, 1)});
	ABoss& rBoss = oLevel.PlaceBoss();
	ASSERT_EQ(rBoss.GetNumBossTriggers(), 2);
	// The second trigger's entity goes away.
	ABossTrigger& rGone = oLevel.Trigger(1);
	// Changing the id leaves the entity alive but out of reach, so the test can still check below
	// that nobody has raised it.
	rGone.SetID(200);
	LogLines oLog;
	VarenTest::AssertCapture oAsserts;
	EXPECT_EQ(rBoss.GetBossTrigger(1), nullptr);
	EXPECT_TRUE(oAsserts.Saw("FindIDEntity( a_uiID )->IsA( &TGetClass( ABossTrigger ) )"));
	ASSERT_TRUE(oLevel.StartFight());
	ASSERT_TRUE(oLevel.RunUntil(B::BOSS_Vulnerable)) << "the remaining trigger completes the round";
	// Still down, so the boss never reached it through an older link.
	EXPECT_EQ(rGone.GetBTState(), ABossTrigger::BTState_Down);
	// One line in all, although the lookup above and the fight both run into the stale id.
	EXPECT_EQ(oLog.Count("no longer names a boss stage trigger"), 1);
}

// Copies the bytes, as reading a float through an integer pointer would be undefined in C++. For
// example 1.0f gives 0x3F800000.
uint32_t FloatBits(float a_fValue)
{
	uint32_t uiBits;
	std::memcpy(&uiBits, &a_fValue, 4);
	return uiBits;
}

// A value the fight cannot use refuses the whole record with one Error line naming it and the
// byte, and every field takes its default; a row per field the boss reads.
TEST(ABossDataTest, AValueTheFightCannotUseRefusesTheRecordAndEveryFieldTakesItsDefault)
{
	// A quiet NaN: all exponent bits and the top fraction bit are set. Comparisons with it are
	// false, so a check that only asks whether a value is below its limit would let it through.
	const uint32_t uiNaN = 0x7FC00000u;
	const float fInfinity = std::numeric_limits<float>::infinity();
	// The round records lie one after another from DATA_Rounds, so these are the second and the
	// fourth. The rows use turn speed at byte 0, shot count at 4, shot interval at 8 and volley
	// pause at 12.
	const uint32_t uiRound1 = B::DATA_Rounds + B::DATA_RoundSize;
	const uint32_t uiRound3 = B::DATA_Rounds + 3 * B::DATA_RoundSize;
	// The shot count is the signed low byte of its word: 0xFFFFFF85 ends in 0x85, which is 133 -
	// 256 = -123 and refused, while 0xFFFFFF00 ends in 0 and is accepted. The limits differ by
	// field: a turn-around speed or volley pause of 0 is refused, yet a negative turn-around angle
	// is fine.
	const struct
	{
		const char* m_szLabel;
		uint32_t m_uiOffset;
		uint32_t m_uiWord;
		bool m_bRefused;
	} aCases[] = {
	    {"horizontal arm speed below 0", B::DATA_ArmSpeedH, FloatBits(-0.1f), true},
	    {"vertical arm speed no number", B::DATA_ArmSpeedV, uiNaN, true},
	    {"arm limit above 1", B::DATA_ArmLimitH, FloatBits(1.5f), true},
	    {"arm limit 1", B::DATA_ArmLimitH, FloatBits(1.0f), false},
	    {"vulnerable time below 0", B::DATA_VulnerableTime, FloatBits(-1.0f), true},
	    {"vulnerable time infinite", B::DATA_VulnerableTime, FloatBits(fInfinity), true},
	    {"round turn speed below 0", B::DATA_Rounds, FloatBits(-0.5f), true},
	    {"shot count -123 in the low byte", uiRound1 + 4, 0xFFFFFF85u, true},
	    {"shot count 0, the other bytes unread", uiRound3 + 4, 0xFFFFFF00u, false},
	    {"shot interval below 0", uiRound3 + 8, FloatBits(-0.2f), true},
	    {"volley pause 0", uiRound1 + 12, FloatBits(0.0f), true},
	    {"time behind no number", B::DATA_BehindTime, uiNaN, true},
	    {"turn-around angle infinite", B::DATA_TurnAngle, FloatBits(-fInfinity), true},
	    {"turn-around angle below 0", B::DATA_TurnAngle, FloatBits(-45.0f), false},
	    {"turn-around speed 0", B::DATA_TurnSpeed, FloatBits(0.0f), true},
	    {"turn-around speed below 0", B::DATA_TurnSpeed, FloatBits(-90.0f), true},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLabel);
		BossData oData;
		// One word is written over an otherwise usable record, so a refusal can only come from the
		// row's field.
		oData.m_vecRaw = {{rCase.m_uiOffset, rCase.m_uiWord}};
		LogLines oLog;
		BossLevel oLevel(oData);
		VarenTest::AssertCapture oAsserts;
		const ABoss::Data& rData = oLevel.PlaceBoss({}).GetData();
		// Three fields from different parts of the record are read in every row. If one bad value
		// had reset only its own field, the other two would still show 6, 0.4 or 180.
		EXPECT_EQ(rData.m_fVulnerableTime, rCase.m_bRefused ? 10.0f : 6.0f);
		EXPECT_EQ(rData.m_aRounds[1].m_fShotInterval, rCase.m_bRefused ? 0.5f : 0.4f);
		EXPECT_EQ(rData.m_fTurnSpeed, rCase.m_bRefused ? 90.0f : 180.0f);
		EXPECT_EQ(oLog.Count("'ABoss_data_EntityData' refused"), rCase.m_bRefused ? 1 : 0);
		// The space after the number keeps a short offset from matching the start of a longer one,
		// as 4 would match 40.
		const std::string strByte = "at byte " + std::to_string(rCase.m_uiOffset) + " ";
		EXPECT_EQ(oLog.Count(strByte.c_str()), rCase.m_bRefused ? 1 : 0);
	}
}

} // namespace
