// The hero's surround record: the waiting list, the attack token's timeline, ring-slot requests
// over a floor and around walls, and the one slot pool every record draws from.

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

using namespace EnemyTest;
using Varen::TVector4;

namespace {

// A hero at the origin with its record, and four watchful enemies to surround it.
struct Crowd
{
	Crowd() : m_oLevel(WatchfulLevelData())
	{
		// The 4 matches the size of m_apEnemies, which the loop below fills with one spawn each.
		m_oLevel.CreatePools({{0, 4}});
		AddHero(m_oLevel, m_oHero, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		// The record is looked up by hero, so the hero has to be added to the level first.
		m_pRecord = m_oLevel.Manager().FindTarget(&m_oHero);
		for (AEnemy*& rpEnemy : m_apEnemies) rpEnemy = m_oLevel.Spawn(ENEMYTYPE_Baton);
	}

	// Where a ring request of a_pEnemy standing at a_rvFrom lands: its slot index, or -1.
	TINT Request(AEnemy* a_pEnemy, const TVector4& a_rvFrom, TFLOAT a_fDistance, TVector4* a_pOut = nullptr)
	{
		// RequestSlot gets no position argument. The side an enemy asks from comes from where it
		// stands, so it is moved first, and it stays there after the call.
		a_pEnemy->SetPosition(a_rvFrom);
		TVector4 vOut;
		// Any result other than SLOT_Given becomes -1 and leaves a_pOut untouched. The 4.0 is the
		// lease that the ground test later reads back from the slot.
		if (m_pRecord->RequestSlot(a_pEnemy, a_fDistance, &vOut, 4.0f) != AEnemyTarget::SLOT_Given) return -1;
		if (a_pOut != nullptr) *a_pOut = vOut;
		return m_pRecord->FindSlot(a_pEnemy)->m_iIndex;
	}

	// Members are built in this order and destroyed in reverse, so the physics world exists before
	// the level and outlives it.
	AITest::PhysicsWorld m_oWorld;
	EnemyLevel m_oLevel;
	AHeroDouble m_oHero;
	AEnemyTarget* m_pRecord;
	AEnemy* m_apEnemies[4];
};

// Copies the holders from front to back, so comparing the result checks the order of the list as
// well as who is in it.
std::vector<const AEnemy*> Holders(const AEnemyTarget::SlotList& a_rList)
{
	std::vector<const AEnemy*> vecHolders;
	for (AEnemyTarget::SlotList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it) vecHolders.push_back(it->m_pHolder);
	return vecHolders;
}

TEST(AEnemyTarget, TargetingJoinsTheWaitingListAndChangingTargetLeavesIt)
{
	Crowd oCrowd;
	AEnemy* pA = oCrowd.m_apEnemies[0];
	AEnemy* pB = oCrowd.m_apEnemies[1];
	// Neither enemy is added to the record by hand: setting the target on the behaviour is what
	// registers it.
	pA->GetBehaviour()->SetTarget(&oCrowd.m_oHero);
	pB->GetBehaviour()->SetTarget(&oCrowd.m_oHero);
	const AEnemyTarget::SlotList& rWaiting = oCrowd.m_pRecord->GetList(AEnemyTarget::RING_Waiting);
	EXPECT_EQ(Holders(rWaiting), (std::vector<const AEnemy*>{pB, pA})) << "the later one in front";
	EXPECT_EQ(AEnemyBehaviour::Of(pA)->GetTargetRecord(), oCrowd.m_pRecord);
	pA->GetBehaviour()->SetTarget(&oCrowd.m_oHero);
	EXPECT_EQ(oCrowd.m_pRecord->CountSurrounders(nullptr), 2) << "no second slot for the same enemy";

	AHeroDouble oOther;
	AddHero(oCrowd.m_oLevel, oOther, TVector4(30.0f, 0.0f, 0.0f, 1.0f));
	pA->GetBehaviour()->SetTarget(&oOther);
	EXPECT_EQ(Holders(rWaiting), (std::vector<const AEnemy*>{pB}));
	// Passing a class counts the surrounders of that class, while nullptr counts them without a
	// filter.
	EXPECT_EQ(oCrowd.m_oLevel.Manager().FindTarget(&oOther)->CountSurrounders(&TGetClass(AWatchfulEnemy)), 1);
	pA->GetBehaviour()->SetTarget(nullptr);
	EXPECT_EQ(oCrowd.m_oLevel.Manager().FindTarget(&oOther)->CountSurrounders(nullptr), 0);
	// A record pointer is therefore no proof of registration: here it still names the second
	// hero's record, whose count has just been checked as 0.
	EXPECT_EQ(AEnemyBehaviour::Of(pA)->GetTargetRecord(), oCrowd.m_oLevel.Manager().FindTarget(&oOther))
	    << "the record stays referenced until the next target";
	oCrowd.m_oLevel.Manager().Despawn(pB);
	EXPECT_TRUE(rWaiting.IsEmpty()) << "a despawn clears the target and so leaves the record";
}

TEST(AEnemyTarget, TheAttackTokenTimeline)
{
	Crowd oCrowd;
	AEnemyTarget* pRecord = oCrowd.m_pRecord;
	AEnemy* pA = oCrowd.m_apEnemies[0];
	AEnemy* pB = oCrowd.m_apEnemies[1];
	// Neither enemy has been registered as a surrounder in this test, so holding the token does
	// not depend on having a slot.
	EXPECT_TRUE(pRecord->TryTakeAttackToken(pA, 1.5f));
	EXPECT_FALSE(pRecord->TryTakeAttackToken(pA, 1.5f)) << "not even the holder takes it twice";
	// The manager updates every record each frame.
	oCrowd.m_oLevel.Manager().Update(0.5f);
	oCrowd.m_oLevel.Manager().Update(0.5f);
	EXPECT_FALSE(pRecord->TryTakeAttackToken(pB, 1.5f)) << "1.0 s on, A still holds it";
	pRecord->ReleaseAttackToken(pB);
	EXPECT_EQ(pRecord->GetTokenHolder(), pA) << "only the holder releases it";
	// The third step brings the total to 3 x 0.5 = 1.5 s, the full hold. Halves are exact in
	// binary floating point, so the token expires on this very update and not one frame later.
	oCrowd.m_oLevel.Manager().Update(0.5f);
	EXPECT_EQ(pRecord->GetTokenHolder(), nullptr);
	EXPECT_TRUE(pRecord->TryTakeAttackToken(pB, 1.5f)) << "free once 1.5 s have run";
	pRecord->RemoveSurrounder(pB);
	EXPECT_EQ(pRecord->GetTokenHolder(), nullptr) << "removing the holder frees it at once";
	EXPECT_EQ(pRecord->GetTokenTime(), 0.0f);
	EXPECT_TRUE(pRecord->TryTakeAttackToken(pA, 1.5f));
	// Here the holder itself releases, and B can take the token with no update in between.
	pRecord->ReleaseAttackToken(pA);
	EXPECT_TRUE(pRecord->TryTakeAttackToken(pB, 1.0f));
}

// Slots are chosen by the unsigned angle between the hero's forward direction and the enemy. With
// four slots in ring 0 they are 90 degrees apart: behind is 180 / 90 = 2, and either side is 90 /
// 90 = 1. When the best index is taken, the search tries its neighbours in turn, which gives 0, 1,
// 5 in ring 1, where 5 lies next to 0 across the wrap.
TEST(AEnemyTarget, RingRequestsSearchOutFromTheSurroundersSide)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fDistance;
		// Where the enemies stand, relative to the hero, in the order they ask.
		std::vector<TVector4> m_vecFrom;
		std::vector<TINT> m_vecIndices;
		TINT m_iRing;
	};
	const TVector4 vAhead(0.0f, 0.0f, 6.0f, 1.0f);
	const Case aCases[] = {
		{"ring 1 ahead: 0, then 1, then 5", 3.0f, {vAhead, vAhead, vAhead}, {0, 1, 5}, 1},
		{"ring 0 behind: 2 of 4", 1.5f, {TVector4(0.0f, 0.0f, -4.0f, 1.0f)}, {2}, 0},
		{"ring 0 at +x: 1", 1.5f, {TVector4(4.0f, 0.0f, 0.0f, 1.0f)}, {1}, 0},
		{"ring 0 at -x: 1 as well, the angle has no sign", 1.5f, {TVector4(-4.0f, 0.0f, 0.0f, 1.0f)}, {1}, 0},
		{"2.0 belongs to ring 0", 2.0f, {vAhead}, {0}, 0},
		{"5.0 belongs to ring 1", 5.0f, {vAhead}, {0}, 1},
		{"beyond 15 falls to ring 2", 20.0f, {vAhead}, {0}, 2},
		{"standing on the hero counts as ahead", 3.0f, {TVector4(0.0f, -1.0f, 0.0f, 1.0f)}, {0}, 1},
	};
	for (const Case& rCase : aCases) {
		// A new crowd for each case, so slots held in one case cannot push the next one to other
		// indices.
		Crowd oCrowd;
		oCrowd.m_oWorld.MeshFloor(0.0f, 80.0f);
		for (size_t i = 0; i < rCase.m_vecFrom.size(); i++) {
			// Within a case the requests share one record and earlier slots stay held. That is why
			// three enemies asking from the same spot get three different indices.
			EXPECT_EQ(oCrowd.Request(oCrowd.m_apEnemies[i], rCase.m_vecFrom[i], rCase.m_fDistance), rCase.m_vecIndices[i])
			    << rCase.m_szName << ", enemy " << i;
			EXPECT_EQ(oCrowd.m_pRecord->FindSlot(oCrowd.m_apEnemies[i])->m_iRing, rCase.m_iRing) << rCase.m_szName;
		}
	}
}

TEST(AEnemyTarget, ASlotStandsOnTheGroundWithAFreeWayToTheHero)
{
	Crowd oCrowd;
	oCrowd.m_oWorld.MeshFloor(0.0f, 80.0f);
	TVector4 vSlot;
	EXPECT_EQ(oCrowd.Request(oCrowd.m_apEnemies[0], TVector4(0.0f, 0.0f, 6.0f, 1.0f), 3.0f, &vSlot), 0);
	// The slot lies at the requested distance of 3 from the hero, not at the enemy's own distance
	// of 6.
	EXPECT_NEAR(vSlot.z, 3.0f, 1e-5f);
	EXPECT_NEAR(vSlot.y, 0.0f, 1e-4f) << "dropped onto the floor";
	// This pointer is read before the next request only, because asking again gives the slot up.
	const AEnemyTarget::Slot* pSlot = oCrowd.m_pRecord->FindSlot(oCrowd.m_apEnemies[0]);
	EXPECT_FLOAT_EQ(pSlot->m_fLease, 4.0f);
	oCrowd.m_oLevel.Manager().Update(1.5f);
	EXPECT_FLOAT_EQ(pSlot->m_fLease, 2.5f) << "a ring slot's lease runs down";

	// A wall between index 0 of ring 1 and the hero. Asking again gives up the old slot first;
	// the blocked index is passed over.
	oCrowd.m_oWorld.MeshBox(TVector4(-0.5f, -10.0f, 1.0f, 1.0f), TVector4(0.5f, 1.0f, 2.0f, 1.0f));
	EXPECT_EQ(oCrowd.Request(oCrowd.m_apEnemies[0], TVector4(0.0f, 0.0f, 6.0f, 1.0f), 3.0f), 1);
	EXPECT_EQ(oCrowd.Request(oCrowd.m_apEnemies[1], TVector4(0.0f, 0.0f, 6.0f, 1.0f), 3.0f), 5) << "0 blocked, 1 held";
	// Two enemies, two slots: the first enemy's repeated request replaced its slot and did not add
	// another.
	EXPECT_EQ(oCrowd.m_pRecord->CountSurrounders(nullptr), 2);
}

TEST(AEnemyTarget, NoGroundNoSlot)
{
	Crowd oCrowd;
	// The level has no floor here. Comparing the pool size before and after shows that a refused
	// request keeps no slot.
	const TINT32 iFree = AEnemyTarget::GetSlotPool().Size();
	EXPECT_EQ(oCrowd.Request(oCrowd.m_apEnemies[0], TVector4(0.0f, 0.0f, 6.0f, 1.0f), 3.0f), -1);
	EXPECT_EQ(AEnemyTarget::GetSlotPool().Size(), iFree);
	// Has to be in place before the call below, which trips the assertion on a distance of 0 and
	// still returns SLOT_None.
	AssertCapture oAsserts;
	TVector4 vOut;
	EXPECT_EQ(oCrowd.m_pRecord->RequestSlot(oCrowd.m_apEnemies[0], 0.0f, &vOut, 1.0f), AEnemyTarget::SLOT_None);
	EXPECT_TRUE(oAsserts.Saw("a_fOptimalDistance > 0"));
}

TEST(AEnemyTarget, OnePoolOfTwoHundredSlotsServesEveryRecord)
{
	Crowd oCrowd;
	oCrowd.m_oWorld.MeshFloor(0.0f, 80.0f);
	// The pool is shared by all records, so the test stops here if it does not start full; the
	// counts below rely on that.
	ASSERT_EQ(AEnemyTarget::GetSlotPool().Size(), AEnemyTarget::SLOT_POOL_SIZE);
	AEnemy* pA = oCrowd.m_apEnemies[0];
	AEnemy* pB = oCrowd.m_apEnemies[1];
	{
		// Two slots in each of a hundred records drain the pool.
		std::vector<std::unique_ptr<AEnemyTarget>> vecRecords;
		for (TINT i = 0; i < 100; i++) {
			vecRecords.emplace_back(new AEnemyTarget(&oCrowd.m_oHero));
			// Added directly, not through SetTarget, so that the same two enemies can hold slots
			// in many records at once: 100 x 2 = 200. The check against a second slot works per
			// record.
			vecRecords.back()->AddSurrounder(pA);
			vecRecords.back()->AddSurrounder(pB);
		}
		EXPECT_TRUE(AEnemyTarget::GetSlotPool().IsEmpty());
		oCrowd.m_pRecord->AddSurrounder(pA);
		EXPECT_EQ(oCrowd.m_pRecord->CountSurrounders(nullptr), 0) << "an empty pool registers nobody";
		EXPECT_EQ(oCrowd.Request(pA, TVector4(0.0f, 0.0f, 6.0f, 1.0f), 3.0f), -1) << "and gives no ring slot";
	}
	EXPECT_EQ(AEnemyTarget::GetSlotPool().Size(), AEnemyTarget::SLOT_POOL_SIZE) << "records hand their slots back";

	// Puts one slot in use, so that DestroyAll has something to give back.
	pA->GetBehaviour()->SetTarget(&oCrowd.m_oHero);
	oCrowd.m_oLevel.Manager().DestroyAll();
	EXPECT_TRUE(oCrowd.m_oLevel.Manager().GetTargets().IsEmpty());
	EXPECT_EQ(AEnemyTarget::GetSlotPool().Size(), AEnemyTarget::SLOT_POOL_SIZE) << "nothing is lost at the level's end";
}

TEST(AEnemyTarget, AFinishedAttackSendsTheEnemyBackToWaiting)
{
	Crowd oCrowd;
	oCrowd.m_oWorld.MeshFloor(0.0f, 80.0f);
	AEnemy* pA = oCrowd.m_apEnemies[0];
	pA->GetBehaviour()->SetTarget(&oCrowd.m_oHero);
	// The enemy was waiting after SetTarget; this request moves it to index 0 of ring 1.
	ASSERT_EQ(oCrowd.Request(pA, TVector4(0.0f, 0.0f, 6.0f, 1.0f), 3.0f), 0);
	// The second argument carries the outcome: 1 is a failure, and the 0 passed further down is a
	// success.
	pA->GetBehaviour()->OnTaskEvent(AEnemyBehaviour::SCHEDULE_Attack, 1, 0);
	EXPECT_EQ(oCrowd.m_pRecord->FindSlot(pA)->m_iRing, 1) << "a failed attack keeps the slot";
	pA->GetBehaviour()->OnTaskEvent(AEnemyBehaviour::SCHEDULE_Attack, 0, 0);
	// Looked up afresh, since the move back to the waiting list need not keep the same slot
	// object.
	const AEnemyTarget::Slot* pSlot = oCrowd.m_pRecord->FindSlot(pA);
	EXPECT_EQ(pSlot->m_iRing, AEnemyTarget::RING_Waiting);
	EXPECT_EQ(pSlot->m_fLease, 0.0f);
	EXPECT_EQ(Holders(oCrowd.m_pRecord->GetList(AEnemyTarget::RING_Waiting)), (std::vector<const AEnemy*>{pA}));
	// The enemy was moved and not copied, so ring 1 holds nothing of it.
	EXPECT_TRUE(oCrowd.m_pRecord->GetList(1).IsEmpty());
}

} // namespace
