// Street spawners: the caps (the spawner's own and the level's 10), the camera range, the spawning
// phase and the delay, slams and the closing for good, untimed spawners, the finish messages that
// free a slot once, despawning, and the parameters that are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "tests/game/Entities/AStreetSpawner/SpawnerTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace EnemyTest;
using SpawnerTest::P;
using Varen::TVector4;

namespace {

// Drives street spawners by hand through updates and messages and checks their state, their timer,
// the slots that hold their soldiers and the live count. A hatch goes from Idle through Opening,
// Spawning and Closing back to Idle; a timed one starts this by its delay, an untimed one by a
// trigger message. The live count is shared by the spawners of a level, so a soldier must leave
// both its slot and that count once, whichever way it goes. Neighbouring systems are replaced by
// doubles whose cameras, jump state and instance flags the tests set before updating.
class AStreetSpawnerTest : public SpawnerTest::SpawnerFixture
{
protected:
	// A timed spawner ("Spawn Delay" 1) at the origin, the camera 10 units away.
	AStreetSpawner& Timed(TINT a_iMaxSpawns, const std::vector<P>& a_rMore = {})
	{
		// The extra parameters are appended after the two defaults. "Spawn Delay" is what
		// separates this spawner from an Untimed one, which is given "MaxSpawns" alone.
		std::vector<P> vecParams = {P::Int("MaxSpawns", a_iMaxSpawns), P::Float("Spawn Delay", DELAY)};
		vecParams.insert(vecParams.end(), a_rMore.begin(), a_rMore.end());
		return MakeSpawner(vecParams);
	}
	AStreetSpawner& Untimed(TINT a_iMaxSpawns) { return MakeSpawner({P::Int("MaxSpawns", a_iMaxSpawns)}); }

	static constexpr TFLOAT DELAY = 1.0f;
};

TEST_F(AStreetSpawnerTest, ASoldierComesOutHalfASecondIntoSpawningThenTheHatchWaitsTheDelay)
{
	AStreetSpawner& rSpawner = Timed(2);
	// A position off the origin makes the later checks meaningful: the soldier's x must return to
	// 3, and its y must be 5 less the spawn height, because smaller y is higher.
	rSpawner.SetPosition(TVector4(3.0f, 5.0f, -2.0f, 1.0f));
	Update(rSpawner, 0.05f);
	ASSERT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Opening) << "armed with timer 0: opens at the first update";
	UpdateUntilState(rSpawner, AStreetSpawner::STATE_Spawning);
	// The updates after the state is reached add up to 0.45, then 0.55, then 1.05 s. The soldier
	// appears between the first two sums, and the hatch is closing by the third.
	Update(rSpawner, 0.45f);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 0) << "the clock is at 0.55";
	Update(rSpawner, 0.1f);
	ASSERT_EQ(rSpawner.GetNumSpawned(), 1);
	AEnemy* pSoldier = rSpawner.GetSpawned(0);
	ASSERT_NE(pSoldier, nullptr);
	EXPECT_EQ(rSpawner.GetLastSpawned(), 0);
	EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 1);
	EXPECT_EQ(pSoldier->GetPoolOwnerEntity(), &rSpawner);
	EXPECT_FLOAT_EQ(pSoldier->GetPosition().y, 5.0f - AStreetSpawner::SPAWN_HEIGHT) << "1.4 units up";
	EXPECT_EQ(m_oLevel.Manager().GetActiveList(ENEMYTYPE_Baton).Size(), 1) << "a plain sooty type spawns baton soldiers";

	// The closing holds the soldier at the hatch, then the delay runs.
	Update(rSpawner, 0.5f);
	ASSERT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Closing);
	// The soldier is moved far away on purpose; one short update during Closing must put it back
	// at the hatch's x of 3.
	pSoldier->SetPosition(TVector4(50.0f, 0.0f, 0.0f, 1.0f));
	Update(rSpawner, 0.01f);
	EXPECT_FLOAT_EQ(pSoldier->GetPosition().x, 3.0f);
	UpdateUntilState(rSpawner, AStreetSpawner::STATE_Idle);
	// With the hatch shut, the spawner lets go of the last soldier, so its position is no longer
	// forced, and the full delay of 1 s is armed.
	EXPECT_EQ(rSpawner.GetLastSpawned(), -1);
	EXPECT_FLOAT_EQ(rSpawner.GetTimer(), DELAY);
	// 0.9 s leaves 0.1 s on the timer, and the next 0.2 s runs it out.
	Update(rSpawner, 0.9f);
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	Update(rSpawner, 0.2f);
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Opening);
}

TEST_F(AStreetSpawnerTest, AnEliteSootyTypeSpawnsEliteSoldiersAndRaisesTheZJumpPriority)
{
	struct Case
	{
		TINT32 m_iSootyType;
		TINT m_eEnemyType;
		TUINT8 m_uiPriority;
	};
	for (const Case& rCase : {Case{0, ENEMYTYPE_Baton, 21}, Case{3, ENEMYTYPE_BatonElite, 30}}) {
		AStreetSpawner& rSpawner = Timed(1, {P::Int("Sooty Type", rCase.m_iSootyType)});
		// The group flags pack two values: the priority above bit 8 and the collision group in the
		// low byte. Raising the priority from 21 to 30 must leave the low byte alone.
		EXPECT_EQ(rSpawner.GetGroupFlags() >> 8, rCase.m_uiPriority);
		EXPECT_EQ(rSpawner.GetGroupFlags() & 0xFF, AStreetSpawner::GROUP_Spawner) << "the collision group stays";
		RunUntilSpawned(rSpawner);
		ASSERT_EQ(rSpawner.GetNumSpawned(), 1);
		EXPECT_EQ(rSpawner.GetSpawned(0)->GetEnemyType(), rCase.m_eEnemyType);
	}
}

TEST_F(AStreetSpawnerTest, TheLevelWideCapOfTenHoldsAcrossSpawners)
{
	// This spawner's own cap equals the level's, so it can use up all ten places by itself and
	// leave none for the second.
	AStreetSpawner& rMany = Timed(10);
	AStreetSpawner& rOther = Timed(2);
	rOther.SetPosition(TVector4(20.0f, 0.0f, 0.0f, 1.0f));
	for (TINT i = 0; i < 10; i++) RunUntilSpawned(rMany);
	ASSERT_EQ(AStreetSpawner::GetLiveCountGlobal(), 10);
	EXPECT_FALSE(rOther.CanSpawn()) << "its own cap is free, the level's is not";
	// Five seconds is five times the delay, so the second spawner has had several chances to open
	// and has been refused.
	for (TINT i = 0; i < 50; i++) Update(rOther, 0.1f);
	EXPECT_EQ(rOther.GetState(), AStreetSpawner::STATE_Idle);
	EXPECT_EQ(rOther.GetNumSpawned(), 0);

	// The soldier is returned directly, without telling the spawner. The shared count must still
	// drop to 9, which gives the other spawner its place.
	rMany.GetSpawned(4)->ReturnToPool();
	EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 9);
	RunUntilSpawned(rOther);
	EXPECT_EQ(rOther.GetNumSpawned(), 1);
	EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 10);
}

TEST_F(AStreetSpawnerTest, OnlyACameraWithin175UnitsOpensATimedSpawner)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iViewport;
		TFLOAT m_fDistance;
		TBOOL m_bOpens;
	};
	// The limit of 175 is inclusive, and it is tried through different viewports, so a camera
	// counts wherever its view is on the screen.
	const Case aCases[] = {
	    {"full screen at 174", 0, 174.0f, TTRUE},
	    {"right third at 175", 11, 175.0f, TTRUE},
	    {"bottom half at 176", 6, 176.0f, TFALSE},
	    {"no camera", -1, 0.0f, TFALSE},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Cameras set by the previous case would otherwise still be in range for this one.
		ClearCameras();
		if (rCase.m_iViewport >= 0) m_pCameras->Set(rCase.m_iViewport, TVector4(0.0f, 0.0f, rCase.m_fDistance, 1.0f));
		AStreetSpawner& rSpawner = Timed(1);
		for (TINT i = 0; i < 30; i++) Update(rSpawner, 0.1f);
		// After 3 s the hatch may already have released its soldier and shut again, so either a
		// state other than Idle or a spawned soldier proves that it opened.
		EXPECT_EQ(rSpawner.GetState() != AStreetSpawner::STATE_Idle || rSpawner.GetNumSpawned() > 0, rCase.m_bOpens);
		if (!rCase.m_bOpens) {
			// A refused attempt starts a new delay instead of leaving the timer at zero, so the
			// timer must lie above 0 and at most at DELAY.
			EXPECT_GT(rSpawner.GetTimer(), 0.0f) << "the delay is armed again";
			EXPECT_LE(rSpawner.GetTimer(), DELAY);
		}
	}
}

TEST_F(AStreetSpawnerTest, ASlamWhileOpenShutsTheHatchForTwiceTheDelayAndAnIdleHatchIgnoresIt)
{
	AStreetSpawner& rSpawner = Timed(2);
	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Slam));
	EXPECT_FALSE(rSpawner.IsDead()) << "idle: nothing";

	Update(rSpawner, 0.05f);
	ASSERT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Opening);
	EXPECT_TRUE(rSpawner.IsTargetable());
	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Slam));
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	// Being dead is a signal that lasts for the frame of the slam; the next update clears it
	// although the hatch stays shut.
	EXPECT_TRUE(rSpawner.IsDead()) << "shut this frame";
	EXPECT_FALSE(rSpawner.IsTargetable());
	EXPECT_FLOAT_EQ(rSpawner.GetTimer(), 2.0f * DELAY);
	// The slam armed 2 s, so 1.9 s leaves the hatch idle with 0.1 s to go, and 0.2 s more opens
	// it.
	Update(rSpawner, 1.9f);
	EXPECT_FALSE(rSpawner.IsDead()) << "the next frame clears it";
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	Update(rSpawner, 0.2f);
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Opening);
}

TEST_F(AStreetSpawnerTest, TheHerosTouchShutsOnlyInAnAttackSlamAndAnotherPlayerEntityIsReported)
{
	AStreetSpawner& rSpawner = Timed(2);
	Update(rSpawner, 0.05f);
	// One below the slam state is the nearest value that must not shut the hatch.
	m_oSpawnerNeighbours.m_iZJumpState = AEnemyNeighbours::ZJUMPSTATE_AttackSlam - 1;
	rSpawner.OnMessage(&m_oHero, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Touched));
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Opening);
	m_oSpawnerNeighbours.m_iZJumpState = AEnemyNeighbours::ZJUMPSTATE_AttackSlam;
	rSpawner.OnMessage(&m_oHero, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Touched));
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	EXPECT_FLOAT_EQ(rSpawner.GetTimer(), 2.0f * DELAY);

	// Declared after the hero's own touches, so the assert it sees can come from the stranger
	// alone.
	AssertCapture oAsserts;
	AHeroDouble oStranger;
	rSpawner.OnMessage(&oStranger, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Touched));
	EXPECT_TRUE(oAsserts.Saw("APlomEntity"));
}

TEST_F(AStreetSpawnerTest, Message40ClosesForGoodUntilTheLevelResets)
{
	AStreetSpawner& rSpawner = Timed(2);
	Update(rSpawner, 0.05f);
	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_CloseForGood));
	EXPECT_TRUE(rSpawner.IsClosed());
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	// A closed spawner must ignore both the trigger and the passing of 4 s, four times its delay.
	// It has also stopped ticking, so no timer can bring it back.
	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Trigger));
	for (TINT i = 0; i < 40; i++) Update(rSpawner, 0.1f);
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	EXPECT_TRUE(rSpawner.IsFlagged(ABaseEntity::FLAG_DontTick));

	// Reset clears the closed mark and applies the start setting again; the soldier spawned
	// afterwards shows that the whole cycle works, not just the flags.
	rSpawner.OnReset(TNULL);
	EXPECT_FALSE(rSpawner.IsClosed());
	EXPECT_FALSE(rSpawner.IsFlagged(ABaseEntity::FLAG_DontTick)) << "\"Start Enabled\" arms it again";
	RunUntilSpawned(rSpawner);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 1);
}

TEST_F(AStreetSpawnerTest, AStartDisabledSpawnerWaitsForItsTrigger)
{
	AStreetSpawner& rSpawner = Timed(1, {P::Int("Start Enabled", 0)});
	// Two seconds is twice the delay, so a spawner that was armed from the start would have opened
	// by now.
	for (TINT i = 0; i < 20; i++) Update(rSpawner, 0.1f);
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	// The arming message here is MESSAGE_ChallengeStarted, not MESSAGE_Trigger. It starts the
	// timed cycle without any further trigger.
	for (TINT32 iMessage : {AStreetSpawner::MESSAGE_ChallengeStarted}) rSpawner.OnMessage(TNULL, SpawnerTest::Packet(iMessage));
	RunUntilSpawned(rSpawner);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 1);
}

TEST_F(AStreetSpawnerTest, AnUntimedSpawnerOpensOncePerTriggerAndIgnoresTriggersWhileOpenOrFull)
{
	AStreetSpawner& rSpawner = Untimed(2);
	for (TINT i = 0; i < 20; i++) Update(rSpawner, 0.1f);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 0) << "without a trigger nothing opens";
	EXPECT_TRUE(rSpawner.IsFlagged(ABaseEntity::FLAG_DontTick));

	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Trigger));
	// An untimed hatch opens inside OnMessage, before any update, unlike a timed one, which waits
	// for its timer in Update.
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Opening);
	Update(rSpawner, 0.05f);
	// A trigger that arrives while the hatch is open is dropped, not queued: after the hatch
	// shuts, 2 s of updates bring no second soldier.
	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Trigger));
	UpdateUntilState(rSpawner, AStreetSpawner::STATE_Idle);
	for (TINT i = 0; i < 20; i++) Update(rSpawner, 0.1f);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 1) << "the trigger while open released nothing more";

	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Trigger));
	UpdateUntilState(rSpawner, AStreetSpawner::STATE_Idle);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 2);
	// Both of the 2 slots are taken. The state is checked straight after the message because an
	// accepted trigger would have changed it at once.
	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_Trigger));
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle) << "full";
}

TEST_F(AStreetSpawnerTest, EachFinishMessageFreesTheSoldiersSlotExactlyOnce)
{
	for (TINT32 iMessage : {AStreetSpawner::MESSAGE_Finished, AStreetSpawner::MESSAGE_OutOfRange, AStreetSpawner::MESSAGE_Recycled}) {
		SCOPED_TRACE(iMessage);
		AStreetSpawner& rSpawner = Timed(2);
		RunUntilSpawned(rSpawner);
		RunUntilSpawned(rSpawner);
		// Kept in a local, because the slot is emptied by the message and the same soldier is
		// needed for the repeated one.
		AEnemy* pFirst = rSpawner.GetSpawned(0);
		ASSERT_EQ(AStreetSpawner::GetLiveCountGlobal(), 2);

		rSpawner.OnMessage(pFirst, SpawnerTest::Packet(iMessage));
		EXPECT_EQ(rSpawner.GetSpawned(0), nullptr);
		// Slots are not compacted: the second soldier stays at index 1 when index 0 is freed.
		EXPECT_NE(rSpawner.GetSpawned(1), nullptr);
		EXPECT_EQ(rSpawner.GetNumSpawned(), 1);
		EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 1);
		EXPECT_FALSE(pFirst->IsActive()) << "handed back to the manager";

		AssertCapture oAsserts;
		// The repeat names a soldier no slot holds, and the null caller names nobody. The slot
		// search then runs past the end and asserts, and neither count may move.
		rSpawner.OnMessage(pFirst, SpawnerTest::Packet(iMessage));
		rSpawner.OnMessage(TNULL, SpawnerTest::Packet(iMessage));
		EXPECT_TRUE(oAsserts.Saw("i < m_iMaxSpawns"));
		EXPECT_EQ(rSpawner.GetNumSpawned(), 1) << "a soldier it no longer holds counts nothing";
		EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 1);
		// The hero is no AEnemy, so the caller's type is asserted and the counts stay as they are.
		rSpawner.OnMessage(&m_oHero, SpawnerTest::Packet(iMessage));
		EXPECT_TRUE(oAsserts.Saw("a_pCaller == TNULL || a_pCaller->IsA( &TGetClass( AEnemy ) )"));
		EXPECT_EQ(rSpawner.GetNumSpawned(), 1);

		// The second soldier is still out; without this cleanup the next message's case would not
		// start from a live count of 0.
		rSpawner.DespawnAll();
		AStreetSpawner::ResetLiveCountGlobal();
	}
}

TEST_F(AStreetSpawnerTest, ASoldierTheManagerRecyclesLeavesItsSlotAndKeepsItsUpdateNodes)
{
	// The pool must be exactly as large as the spawner's cap and set before the spawner is made,
	// so that three soldiers empty the free list and the next request has to recycle one.
	m_iBatons = 3;
	AStreetSpawner& rSpawner = Timed(3);
	for (TINT i = 0; i < 3; i++) RunUntilSpawned(rSpawner);
	ASSERT_EQ(m_oLevel.Manager().GetFreeList(ENEMYTYPE_Baton).Size(), 0);
	AEnemy* pOld = rSpawner.GetSpawned(1);
	// The soldier in the middle slot is marked for removal, which makes it the one that Spawn
	// takes over for the new owner.
	pOld->RequestRemoval();
	ARecordingEntity oOwner;
	AEnemy* pNew = m_oLevel.Spawn(ENEMYTYPE_Baton, &oOwner);
	ASSERT_EQ(pNew, pOld);
	// The recycling reaches the old spawner: the slot is empty and both its own count and the
	// shared one go from 3 to 2.
	EXPECT_EQ(rSpawner.GetSpawned(1), nullptr);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 2);
	EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 2);
	EXPECT_TRUE(pNew->IsActive());
	EXPECT_EQ(pNew->GetPoolOwnerEntity(), &oOwner);
	// The old owner's despawn and the new owner's spawn touch the same object. If the despawn took
	// the nodes out last, these lists would hold 2 instead of 3.
	for (TINT eList : {AEnemyManager::UPDATELIST_Think, AEnemyManager::UPDATELIST_Perception})
		EXPECT_EQ(m_oLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST(eList)).Size(), 3)
		    << "the recycled soldier, despawned by its old owner, has its nodes again";
	EXPECT_EQ(m_oLevel.Manager().GetActiveList(ENEMYTYPE_Baton).Size(), 3);
}

TEST_F(AStreetSpawnerTest, DespawningCountsEverySoldierOutOnce)
{
	for (TBOOL bSpawnerItself : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bSpawnerItself ? "Despawn" : "DespawnAll");
		AStreetSpawner& rSpawner = Timed(3);
		RunUntilSpawned(rSpawner);
		RunUntilSpawned(rSpawner);
		if (bSpawnerItself)
			rSpawner.Despawn(TFALSE);
		else
			rSpawner.DespawnAll();
		EXPECT_EQ(rSpawner.GetNumSpawned(), 0);
		// Two soldiers were out and both counts must end at exactly 0; counting a soldier twice,
		// or missing one, would show here.
		EXPECT_EQ(AStreetSpawner::GetLiveCountGlobal(), 0);
		EXPECT_EQ(rSpawner.GetSpawned(0), nullptr);
		EXPECT_EQ(rSpawner.GetSpawned(1), nullptr);
		EXPECT_EQ(m_oLevel.Manager().GetActiveList(ENEMYTYPE_Baton).Size(), 0);
	}
}

TEST_F(AStreetSpawnerTest, ASpawnerInASquadSizesItsPoolAndClosingForGoodClearsItOnceNoSoldierIsOut)
{
	AStreetSpawner& rSpawner = Timed(2);
	ASquad oSquad;
	oSquad.SetID(900);
	// The squad's record names the spawner by its ID, so the spawner has to exist first; the link
	// is checked after OnLevelLoaded.
	oSquad.ReadParams(m_oRecords.Make("ASquad", {}, {rSpawner.GetID()}));
	oSquad.OnLevelLoaded();
	EXPECT_EQ(rSpawner.GetSquad(), &oSquad);
	// The squad's capacity comes from its spawner's "MaxSpawns" of 2.
	EXPECT_EQ(oSquad.GetCapacity(), 2);
	RunUntilSpawned(rSpawner);
	EXPECT_EQ(rSpawner.GetSpawned(0)->GetSquad(), &oSquad) << "its soldiers join the squad";
	EXPECT_TRUE(oSquad.IsMember(rSpawner.GetSpawned(0)));

	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_CloseForGood));
	EXPECT_TRUE(m_oSpawnerNeighbours.CallsStartingWith("SpawnPickupNearPlayer").empty()) << "a soldier is still out";
	rSpawner.DespawnAll();
	// The message is sent again to a spawner that is already closed, now with no soldier out. Over
	// both sends exactly one pickup call may be recorded.
	rSpawner.OnMessage(TNULL, SpawnerTest::Packet(AStreetSpawner::MESSAGE_CloseForGood));
	EXPECT_EQ(m_oSpawnerNeighbours.CallsStartingWith("SpawnPickupNearPlayer"), std::vector<std::string>{"SpawnPickupNearPlayer 1 0"});
}

TEST_F(AStreetSpawnerTest, LowDetailSendsAnOpenHatchBackToIdleKeepingTheTimer)
{
	AStreetSpawner& rSpawner = Timed(2);
	RunUntilSpawned(rSpawner);
	ASSERT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Spawning);
	// Remembered because going idle by the normal route arms a new delay, whereas a change of
	// detail must leave the timer untouched.
	const TFLOAT fTimer = rSpawner.GetTimer();
	rSpawner.OnLODChanged(ABaseEntity::FLAG_LowLOD);
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);
	EXPECT_FLOAT_EQ(rSpawner.GetTimer(), fTimer);
}

TEST_F(AStreetSpawnerTest, ABossStopClosesASpawningHatchAndAnOpeningOneReleasesNobody)
{
	AStreetSpawner& rSpawner = Timed(2);
	Update(rSpawner, 0.05f);
	// Stopped while still opening, the hatch runs through its states to Idle but releases nobody,
	// and 3 s of updates do not open it again.
	rSpawner.StopSpawning();
	UpdateUntilState(rSpawner, AStreetSpawner::STATE_Idle);
	EXPECT_EQ(rSpawner.GetNumSpawned(), 0);
	for (TINT i = 0; i < 30; i++) Update(rSpawner, 0.1f);
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Idle);

	// Enable undoes the stop. Stopped in the spawning phase instead, the hatch goes to Closing at
	// once, without waiting for an update.
	rSpawner.Enable();
	UpdateUntilState(rSpawner, AStreetSpawner::STATE_Spawning);
	rSpawner.StopSpawning();
	EXPECT_EQ(rSpawner.GetState(), AStreetSpawner::STATE_Closing);
}

TEST_F(AStreetSpawnerTest, ALinkedInstanceMustBeOpenedAndFreeOfSolidBodies)
{
	AStreetSpawner& rSpawner = Timed(1, {P::Int("LinkedInstance", 2)});
	ASSERT_EQ(rSpawner.GetLinkedInstance(), 2);
	struct Case
	{
		TUINT32 m_uiFlags;
		TBOOL m_bClear;
		TBOOL m_bCanSpawn;
	};
	// The cases are not opened, opened but blocked, and opened and clear. The extra bit 0x20 in
	// the last shows that the opened flag is tested as a bit, not by comparing the whole value.
	for (const Case& rCase : {Case{0, TTRUE, TFALSE}, Case{AStreetSpawner::INSTANCE_Opened, TFALSE, TFALSE},
	                          Case{AStreetSpawner::INSTANCE_Opened | 0x20, TTRUE, TTRUE}}) {
		m_oSpawnerNeighbours.m_auiFlags[2] = rCase.m_uiFlags;
		m_oSpawnerNeighbours.m_abClear[2] = rCase.m_bClear;
		EXPECT_EQ(rSpawner.CanSpawn(), rCase.m_bCanSpawn) << std::hex << rCase.m_uiFlags << " " << rCase.m_bClear;
	}
	EXPECT_EQ(m_oSpawnerNeighbours.m_uiAskedKinds, 32u) << "bodies of kind 32 keep it closed";
	// The last case left instance 2 opened and clear, so the spawner can now go through a real
	// spawn.
	RunUntilSpawned(rSpawner);
}

TEST_F(AStreetSpawnerTest, BadParametersAreRefusedWithALogAndASafeValue)
{
	struct Case
	{
		const char* m_szName;
		P m_oParam;
		TINT m_iMaxSpawns;
		TUINT8 m_uiSootyType;
		TINT m_iLinked;
	};
	// A value that is too low becomes 0, a "MaxSpawns" that is too high is cut to MAX_SPAWNS, and
	// a bad link becomes -1, which means no link. Columns for parameters a case does not give hold
	// their defaults.
	const Case aCases[] = {
	    {"MaxSpawns -3", P::Int("MaxSpawns", -3), 0, 0, -1},
	    {"MaxSpawns 1000", P::Int("MaxSpawns", 1000), AStreetSpawner::MAX_SPAWNS, 0, -1},
	    {"Sooty Type 9", P::Int("Sooty Type", 9), 0, 0, -1},
	    {"Sooty Type -1", P::Int("Sooty Type", -1), 0, 0, -1},
	    {"LinkedInstance -7", P::Int("LinkedInstance", -7), 0, 0, -1},
	    {"LinkedInstance beyond the terrain", P::Int("LinkedInstance", SpawnerTest::SpawnerNeighbours::TERRAIN_INSTANCES), 0, 0, -1},
	};
	// Done before any LogCapture exists, so nothing logged here can count towards the single error
	// each case expects.
	CreatePools();
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::LogCapture oLog;
		AStreetSpawner& rSpawner = MakeSpawner({rCase.m_oParam});
		EXPECT_EQ(oLog.Errors().size(), 1u) << (oLog.Errors().empty() ? "" : oLog.Errors()[0]);
		EXPECT_EQ(rSpawner.GetMaxSpawns(), rCase.m_iMaxSpawns);
		EXPECT_EQ(rSpawner.GetSootyType(), rCase.m_uiSootyType);
		EXPECT_EQ(rSpawner.GetLinkedInstance(), rCase.m_iLinked);
	}
	AStreetSpawner& rNone = MakeSpawner({P::Float("Spawn Delay", 0.0f)});
	EXPECT_FALSE(rNone.CanSpawn()) << "without \"MaxSpawns\" nothing ever spawns";
}

// Spawners whose class record names the despawn effect "Hatch_Dust".
class AStreetSpawnerEffectTest : public SpawnerTest::SpawnerFixture
{
protected:
	// WithEffect runs before the base class is constructed, so it has to be static and may not
	// touch the fixture.
	AStreetSpawnerEffectTest() : SpawnerFixture(WithEffect()) {}

	static VarenFormats::StreetSpawnerData WithEffect()
	{
		VarenFormats::StreetSpawnerData oData;
		oData.m_strDespawnEffect = "Hatch_Dust";
		return oData;
	}
};

TEST_F(AStreetSpawnerEffectTest, TheDespawnEffectIsFoundOnceAmongTheLoadedEffectsAndForgottenWithTheSpawners)
{
	CreatePools();
	{
		// The records hold 32-bit pointers: they live on the heap, below 4 GiB.
		struct Effect
		{
			Varen::TParticleEffect m_oEffect{};
			Varen::TParticleEffectSystem m_oSystem{};
			// The name is stored in the same heap block as the effect, so the pointer to it also
			// meets the 32-bit limit.
			TCHAR m_szName[16] = "Hatch_Dust";
		};
		auto pParticles = std::make_unique<Varen::TParticleSystem>(4);
		auto pEffect = std::make_unique<Effect>();
		pEffect->m_oEffect.m_uiVer = Varen::TParticleEffect::s_LatestVer;
		pEffect->m_oEffect.m_szName = pEffect->m_szName;
		pEffect->m_oEffect.m_iNumSystems = 1;
		pEffect->m_oEffect.m_pSystems = &pEffect->m_oSystem;
		// The effect is registered before the first spawner is made, since that is when the name
		// is looked up.
		pParticles->GetEffectManager()->AddEffect(&pEffect->m_oEffect);
		AStreetSpawner& rFirst = MakeSpawner({P::Int("MaxSpawns", 1)});
		EXPECT_EQ(rFirst.GetDespawnEffect(), &pEffect->m_oEffect);
		// The last spawner goes before the effect does. If the found effect were still remembered
		// after that, the spawners below would return a pointer to freed memory instead of null.
		m_oLevel.m_pFactory->DestroyEntity(&rFirst);
	}
	// Without the effect the spawners go on without one, the name reported once.
	auto pParticles = std::make_unique<Varen::TParticleSystem>(4);
	VarenTest::LogCapture oLog;
	// Two spawners are made but a single warning is expected, so a failed lookup is remembered as
	// well and is not repeated for each spawner.
	for (int i = 0; i < 2; ++i) EXPECT_EQ(MakeSpawner({P::Int("MaxSpawns", 1)}).GetDespawnEffect(), nullptr) << i;
	EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"AStreetSpawner: particle effect 'Hatch_Dust' not found; no effect plays"});
}

} // namespace
