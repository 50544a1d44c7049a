/*
 * Drives the Z-jump component's record pool, candidate list and priority groups directly through
 * test access, without running a gather pass. Records come from AllocTarget, are linked into the
 * candidates or a group, and return to the pool through FreeTarget; a record must be unlinked
 * before it is freed. Each test builds its lists by hand, then checks their order, what is given
 * up when the pool is exhausted, or what Reset, destruction and entity removal leave behind.
 * Fixture state is shared between these steps, so records handed to a test are returned at its
 * end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

using PT = Z::PriorityTarget;
constexpr TUINT32 CANNOT = Z::PTFLAG_CANNOTATTACK;

class ZJumpCoreTest : public ZJumpFixture
{
protected:
	// Each priority word holds three signed bytes, picked by the hero's state: no paint points,
	// some points, inked.
	ZJumpCoreTest() : ZJumpFixture(ZJumpProperties({{7, PriorityWord(10, 20, -1)}, {8, PriorityWord(0, 0, 88)}})) {}

	// A free record with the ordering fields set.
	PT& Make(TUINT32 a_uiFlags, TINT a_iPriority, TFLOAT a_fScore)
	{
		// The score matters to AllocTarget only once the pool is exhausted. No m_pObject is set
		// here, so these records suit ordering and list tests, not checks that follow the entity.
		PT* pTarget = m_pZ->AllocTarget(a_fScore);
		EXPECT_NE(pTarget, nullptr);
		pTarget->m_eType = PT::TARGET_ENTITY;
		pTarget->m_uiFlags = a_uiFlags;
		pTarget->m_iPriority = a_iPriority;
		pTarget->m_fScore = a_fScore;
		return *pTarget;
	}
	// Copies the order out as pointers, so one comparison covers both membership and order.
	static std::vector<PT*> ListOf(const Z::TargetList& a_rList)
	{
		std::vector<PT*> vec;
		for (Z::TargetList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it) vec.push_back(it.Get());
		return vec;
	}
	// Counts over every group, linked or not, so a record left in a group outside the active list
	// still shows.
	TINT GroupedCount()
	{
		TINT iCount = 0;
		for (TINT i = 0; i < Z::ZPRIORITY_COUNT; i++) iCount += ZA::Group(*m_pZ, i).m_Targets.Size();
		return iCount;
	}
};

struct OrderRow
{
	TUINT32 m_uiFlags;
	TINT m_iPriority;
	TFLOAT m_fScore;
};

// The list grows as 0; 1 0; 2 1 0; 2 3 1 0; 2 3 1 4 0; 2 3 1 4 5 0. Row 4 equals row 1 and stays
// behind it, so insertion must pass over equal records.
TEST_F(ZJumpCoreTest, CandidatesOrderByAttackableThenPriorityThenScoreAndKeepArrivalOnTies)
{
	// In arrival order; the expected list names rows by index.
	const std::vector<OrderRow> vecRows = {
	    {CANNOT, 9, 1.0f}, // 0: cannot attack goes after every attackable record
	    {0, 3, 5.0f},      // 1
	    {0, 5, 9.0f},      // 2: higher priority beats a smaller score
	    {0, 3, 2.0f},      // 3: smaller score beats 1
	    {0, 3, 5.0f},      // 4: equal to 1: after it
	    {CANNOT, 9, 0.5f}, // 5: before 0
	};
	std::vector<PT*> vecRecords;
	for (const OrderRow& rRow : vecRows) {
		vecRecords.push_back(&Make(rRow.m_uiFlags, rRow.m_iPriority, rRow.m_fScore));
		m_pZ->InsertCandidate(ZA::Candidates(*m_pZ), *vecRecords.back());
	}
	const std::vector<PT*> vecExpected = {vecRecords[2], vecRecords[3], vecRecords[1], vecRecords[4], vecRecords[5],
	                                      vecRecords[0]};
	EXPECT_EQ(ListOf(ZA::Candidates(*m_pZ)), vecExpected);
}

// Attackable records come first and then the smaller score decides: 0 and 3 tie at 4.0 in arrival
// order, 1 follows with 6.0 despite priority 9, and 2 is last despite having the smallest score.
TEST_F(ZJumpCoreTest, InsideAGroupPriorityIsNotCompared)
{
	const std::vector<OrderRow> vecRows = {
	    {0, 1, 4.0f},      // 0
	    {0, 9, 6.0f},      // 1: a higher priority does not help inside a group
	    {CANNOT, 1, 1.0f}, // 2
	    {0, 1, 4.0f},      // 3: tie with 0
	};
	Z::TargetList& rList = ZA::Group(*m_pZ, 3).m_Targets;
	std::vector<PT*> vecRecords;
	for (const OrderRow& rRow : vecRows) {
		vecRecords.push_back(&Make(rRow.m_uiFlags, rRow.m_iPriority, rRow.m_fScore));
		m_pZ->InsertIntoGroup(rList, *vecRecords.back());
	}
	EXPECT_EQ(ListOf(rList), (std::vector<PT*>{vecRecords[0], vecRecords[3], vecRecords[1], vecRecords[2]}));
	// The group was filled without InsertGroup and so is not in the active list; the test unlinks
	// its records itself.
	rList.RemoveAll();
}

TEST_F(ZJumpCoreTest, GroupsOrderByTheirFirstRecordsAndPassOverEmptyLinkedGroups)
{
	Z::GroupList& rActive = ZA::ActiveGroups(*m_pZ);
	auto AddGroup = [&](TINT a_iClass, TUINT32 a_uiFlags, TINT a_iPriority, TFLOAT a_fScore) -> Z::PriorityGroup& {
		Z::PriorityGroup& rGroup = ZA::Group(*m_pZ, a_iClass);
		// The record goes in before the group is linked, because InsertGroup places a group by
		// comparing its first record.
		m_pZ->InsertIntoGroup(rGroup.m_Targets, Make(a_uiFlags, a_iPriority, a_fScore));
		m_pZ->InsertGroup(rActive, rGroup);
		return rGroup;
	};
	// The active list becomes A; A B; C A B; D C A B; D C A E B as the five groups arrive.
	Z::PriorityGroup& rA = AddGroup(1, 0, 5, 3.0f);
	Z::PriorityGroup& rB = AddGroup(2, CANNOT, 5, 1.0f); // equal priority: the attackable A first
	Z::PriorityGroup& rC = AddGroup(3, 0, 5, 2.0f);      // beats A by score
	Z::PriorityGroup& rD = AddGroup(4, 0, 7, 9.0f);      // highest priority
	Z::PriorityGroup& rE = AddGroup(5, 0, 5, 3.0f);      // ties with A: after it
	std::vector<Z::PriorityGroup*> vecOrder;
	for (Z::GroupList::Iterator it = rActive.Begin(); it != rActive.End(); ++it) vecOrder.push_back(it.Get());
	EXPECT_EQ(vecOrder, (std::vector<Z::PriorityGroup*>{&rD, &rC, &rA, &rE, &rB}));

	// C is emptied but stays linked; a group that beats A but not C goes after the empty C.
	m_pZ->FreeTarget(*rC.m_Targets.PopFront());
	// F has 2.5 against A's 3.0, so it lands directly before A. The empty C has no first record to
	// compare and must neither stop the search nor be read.
	Z::PriorityGroup& rF = AddGroup(6, 0, 5, 2.5f);
	vecOrder.clear();
	for (Z::GroupList::Iterator it = rActive.Begin(); it != rActive.End(); ++it) vecOrder.push_back(it.Get());
	EXPECT_EQ(vecOrder, (std::vector<Z::PriorityGroup*>{&rD, &rC, &rF, &rA, &rE, &rB}));
	EXPECT_EQ(CountAsserts(), 0);
}

TEST_F(ZJumpCoreTest, WithEveryRecordGroupedANewTargetTakesTheWorstOfTheLastGroupAndDropsTheLock)
{
	Target& rNear = Place(0, 0, 5, 4);
	Target& rFar = Place(0, 0, 6, 3);
	// Thirteen records here and two in the other group use up all fifteen, so the next allocation
	// has to take one back.
	for (TINT i = 0; i < 13; i++) Group(rNear, TFLOAT(i));
	PT& rBest = Group(rFar, 1.0f);
	PT& rWorst = Group(rFar, 50.0f);
	ASSERT_TRUE(ZA::FreeTargets(*m_pZ).IsEmpty());
	// The lock points at the record about to be taken, which would otherwise leave it naming a
	// recycled record.
	ZA::Lock(*m_pZ) = &rWorst;

	// Class 3 has the lower priority, so its group is last; its worst record goes whatever the score.
	EXPECT_EQ(m_pZ->AllocTarget(1000.0f), &rWorst);
	EXPECT_EQ(ZA::Lock(*m_pZ), nullptr);
	EXPECT_FALSE(rWorst.IsLinked());
	// The first record was not freed, so the pool is still empty and the same group gives up its
	// last member.
	EXPECT_EQ(m_pZ->AllocTarget(1000.0f), &rBest);
	EXPECT_FALSE(ZA::Group(*m_pZ, 3).IsLinked()) << "an emptied group leaves the list";
	// A record returned by AllocTarget is in no list; whoever asked for it must insert it or free
	// it.
	m_pZ->FreeTarget(rWorst);
	m_pZ->FreeTarget(rBest);
}

// With no groups to take from, the last candidate is the only one that can yield. Scores run from
// 10 to 24, so 24.0 and 30.0 are refused with null and 23.9 takes the record that held 24.
TEST_F(ZJumpCoreTest, WithEveryRecordPendingOnlyASmallerScoreThanTheLastCandidateGetsIn)
{
	for (TINT i = 0; i < Z::MAX_PRIORITY_TARGETS; i++)
		m_pZ->InsertCandidate(ZA::Candidates(*m_pZ), Make(0, 1, TFLOAT(10 + i)));
	PT* pLast = ZA::Candidates(*m_pZ).Back();
	EXPECT_EQ(m_pZ->AllocTarget(24.0f), nullptr) << "equal to the last score";
	EXPECT_EQ(m_pZ->AllocTarget(30.0f), nullptr);
	EXPECT_EQ(m_pZ->AllocTarget(23.9f), pLast);
	// The taken record has already left the candidates, which drop from 15 to 14 before the caller
	// does anything with it.
	EXPECT_EQ(ZA::Candidates(*m_pZ).Size(), Z::MAX_PRIORITY_TARGETS - 1);
	m_pZ->FreeTarget(*pLast);
}

TEST_F(ZJumpCoreTest, EmptyLastGroupsAreDroppedOnTheWayToAFullOne)
{
	Target& rTarget = Place(0, 0, 5, 4);
	for (TINT i = 0; i < Z::MAX_PRIORITY_TARGETS; i++) Group(rTarget, TFLOAT(i));
	// An empty group linked at the end, as a reset leaves it.
	ZA::ActiveGroups(*m_pZ).PushBack(&ZA::Group(*m_pZ, 2));
	// The walk starts at the end of the active list: group 2 is empty and gets unlinked, then
	// group 4 yields its last record, the one with score 14 out of 0 to 14.
	PT* pTaken = m_pZ->AllocTarget(0.0f);
	ASSERT_NE(pTaken, nullptr);
	EXPECT_EQ(pTaken->m_fScore, 14.0f);
	EXPECT_FALSE(ZA::Group(*m_pZ, 2).IsLinked());
	m_pZ->FreeTarget(*pTaken);
}

// Hero state going in and the priority byte expected back.
struct PriorityRow
{
	TUINT32 m_uiPoints;
	TINT m_iColour;
	TINT m_iExpected;
};

// Ink is decided before points: colour 16 gives -1 both with 0 and with 5 points, and 16 | 2 still
// counts as inked although a paint colour is mixed in.
TEST_F(ZJumpCoreTest, GetPriorityTakesTheColumnOfTheHero)
{
	// Class 7: 10 without points, 20 with points, -1 inked (sign-extended).
	const std::vector<PriorityRow> vecRows = {
	    {0, 0, 10}, {5, 0, 20}, {5, 3, 20}, {0, 16, -1}, {5, 16, -1}, {0, 16 | 2, -1},
	};
	for (const PriorityRow& rRow : vecRows) {
		m_pHero->SetPaintPoints(rRow.m_uiPoints);
		APlomEntityTestAccess::SetColour(*m_pHero, rRow.m_iColour);
		EXPECT_EQ(Z::GetPriority(7, m_pHero), rRow.m_iExpected) << rRow.m_uiPoints << " points, colour " << rRow.m_iColour;
	}
	// Byte 2 of class 8 (88) for an inked hero with no points.
	APlomEntityTestAccess::SetColour(*m_pHero, 16);
	m_pHero->SetPaintPoints(0);
	EXPECT_EQ(Z::GetPriority(8, m_pHero), 88);
	EXPECT_EQ(CountAsserts(), 0);
}

TEST_F(ZJumpCoreTest, ClassesOutsideTheTableAreReportedAndHaveNoPriority)
{
	EXPECT_EQ(Z::GetPriorityEntry(Z::ZPRIORITY_COUNT), nullptr);
	EXPECT_EQ(Z::GetPriorityEntry(-1), nullptr);
	EXPECT_EQ(Z::GetPriority(Z::ZPRIORITY_COUNT, m_pHero), -1);
	// Two reports for the three lookups above, so one of them is silent; making all of them report
	// would fail here.
	EXPECT_EQ(CountAsserts(), 2);
	// A class byte of 38 or more from entity data counts as none.
	Target& rTarget = Place(0, 0, 5, 40);
	EXPECT_EQ(Z::GetEntityClass(&rTarget), Z::ZPRIORITY_INVALID);
	rTarget.SetClass(0xFF);
	EXPECT_EQ(Z::GetEntityClass(&rTarget), Z::ZPRIORITY_INVALID);
	// 37 is the highest class accepted, the neighbour of the first rejected value, 38.
	rTarget.SetClass(37);
	EXPECT_EQ(Z::GetEntityClass(&rTarget), 37);
}

TEST_F(ZJumpCoreTest, ResetFreesEveryRecordAndClearsTheLock)
{
	Target& rTarget = Place(0, 0, 5, 4);
	// Two grouped records and one pending one cover both kinds of list that Reset has to empty.
	PT& rLock = Group(rTarget, 1.0f, Z::PTFLAG_STICKY);
	Group(Place(0, 0, 6, 9), 2.0f, CANNOT);
	m_pZ->InsertCandidate(ZA::Candidates(*m_pZ), Make(Z::PTFLAG_PENDING, 1, 3.0f));
	ZA::Lock(*m_pZ) = &rLock;
	ZA::State(*m_pZ) = Z::STATE_TARGETING;
	ZA::TargetPos(*m_pZ) = TVector4(1, 2, 3, 1);

	m_pZ->Reset();
	EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr);
	EXPECT_EQ(m_pZ->GetState(), Z::STATE_NONE);
	EXPECT_EQ(ZA::FreeTargets(*m_pZ).Size(), Z::MAX_PRIORITY_TARGETS);
	EXPECT_EQ(GroupedCount(), 0);
	EXPECT_TRUE(ZA::Candidates(*m_pZ).IsEmpty());
	// Looks at the record storage rather than the free list, so stale contents in a returned
	// record are found too.
	for (TINT i = 0; i < Z::MAX_PRIORITY_TARGETS; i++) {
		EXPECT_EQ(ZA::Record(*m_pZ, i).m_eType, PT::TARGET_NONE);
		EXPECT_EQ(ZA::Record(*m_pZ, i).m_uiFlags, 0u);
	}
	EXPECT_EQ(m_pZ->GetTargetPos().x, 0.0f);
	EXPECT_EQ(m_pZ->GetTargetPos().w, 1.0f);
	// The emptied groups are dropped by the next walk.
	PT* pAgain = m_pZ->AllocTarget(0.0f);
	EXPECT_NE(pAgain, nullptr);
	m_pZ->FreeTarget(*pAgain);
	EXPECT_EQ(CountAsserts(), 0);
}

TEST_F(ZJumpCoreTest, DestroyingAFullComponentEmptiesEveryListFirst)
{
	Target& rTarget = Place(0, 0, 5, 4);
	for (TINT i = 0; i < 5; i++) Group(rTarget, TFLOAT(i));
	Group(Place(0, 0, 6, 9), 1.0f);
	for (TINT i = 0; i < 4; i++) m_pZ->InsertCandidate(ZA::Candidates(*m_pZ), Make(Z::PTFLAG_PENDING, 1, TFLOAT(i)));
	// An emptied group still linked.
	ZA::ActiveGroups(*m_pZ).PushBack(&ZA::Group(*m_pZ, 20));
	// This is the smart pointer's reset, which destroys the component; it is not the component's
	// own Reset. Ten records are linked at this point, six in groups and four pending.
	m_pZ.reset();
	EXPECT_EQ(CountAsserts(), 0) << (s_vecAsserts.empty() ? "" : s_vecAsserts.front());
}

// Freeing a record that is still in a list raises one report, yet the record is unlinked and
// returned, so neither the candidates nor the pool is corrupted.
TEST_F(ZJumpCoreTest, FreeingALinkedRecordIsReportedAndLeavesTheListsWhole)
{
	PT& rTarget = Make(0, 1, 1.0f);
	m_pZ->InsertCandidate(ZA::Candidates(*m_pZ), rTarget);
	m_pZ->FreeTarget(rTarget);
	EXPECT_EQ(CountAsserts(), 1);
	EXPECT_TRUE(ZA::Candidates(*m_pZ).IsEmpty());
	EXPECT_EQ(ZA::FreeTargets(*m_pZ).Size(), Z::MAX_PRIORITY_TARGETS);
}

TEST_F(ZJumpCoreTest, RemovingTheLockedEntityClearsOnlyTheLock)
{
	Target& rTarget = Place(0, 0, 5, 4);
	PT& rLock = Group(rTarget, 1.0f);
	ZA::Lock(*m_pZ) = &rLock;
	// Another entity of the same class is removed first, to show that the lock is matched by
	// entity and not by class.
	m_pZ->OnEntityRemoved(&Place(0, 0, 7, 4));
	EXPECT_EQ(m_pZ->GetCurrentTarget(), &rLock);
	m_pZ->OnEntityRemoved(&rTarget);
	EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr);
	// The record stays in its group after its entity is gone; only the lock is dropped at once.
	EXPECT_TRUE(rLock.IsLinked());
}

} // namespace
