// The combat challenge over stand-in targets of the five kinds: what the start counts (group
// members, active wrappers, live cars and turrets, a tank spawner once), what each kill takes
// off, when a group is done, success, reset, and a total of nothing.
#include <gtest/gtest.h>

#include <vector>

#include "game/Challenges/ACombatChallenge.h"
#include "tests/game/Challenges/KindTestSupport.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;

constexpr int32_t kCombatGroup = 100;
constexpr int32_t kCombatWrapper = 101;
constexpr int32_t kCombatCar = 102;
constexpr int32_t kCombatTurret = 103;
constexpr int32_t kCombatSpawner = 104;

class ACombatChallengeTest : public KindTest::KindFixture
{
protected:
	// The two vectors run in parallel, so they must have the same length: the kind at each place
	// describes the id at that place, from 0 for a group to 4 for a tank spawner.
	ACombatChallenge& BuildCombat(int32_t a_iGUID, const std::vector<int32_t>& a_rvecIDs, const std::vector<int32_t>& a_rvecKinds)
	{
		ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Combat, a_iGUID, 120);
		oSpec.m_vecTargets = a_rvecIDs;
		oSpec.m_vecTargetValues = a_rvecKinds;
		return Build<ACombatChallenge, CombatChallengeData>(oSpec);
	}

	// A group of a_iMembers wrappers, the first a_iDefeated of them defeated already.
	std::vector<ABaseEntity*> AddGroup(int a_iMembers, int a_iDefeated)
	{
		// Returns a copy of the member list, while the group itself goes on using the one in
		// m_mapGroups. A test that wants to remove a member must change the map.
		ABaseEntity* pGroup = m_oKinds.AddEntity(kCombatGroup, CombatChallengeData::TARGET_EnemyGroup);
		std::vector<ABaseEntity*>& rvecMembers = m_oKinds.m_mapGroups[pGroup];
		for (int i = 0; i < a_iMembers; i++) {
			rvecMembers.push_back(m_oKinds.Fake<ABaseEntity>());
			if (i < a_iDefeated) m_oKinds.m_setDone.insert(rvecMembers.back());
		}
		return rvecMembers;
	}
};

TEST_F(ACombatChallengeTest, TheStartCountsOnlyWhatIsLeftToDefeat)
{
	// The total is the number of live members plus one each for an active wrapper, a live car, a
	// live turret and the spawner: 3 + 4 = 7 at first, and 1 + 1 = 2 when only one member and the
	// spawner are left.
	const struct
	{
		const char* m_szCase;
		int m_iMembers;
		int m_iDefeated;
		bool m_bWrapperActive;
		bool m_bCarDead;
		bool m_bTurretDead;
		TINT m_iTotal;
		// Targets done at the start: group, wrapper, car, turret, spawner.
		std::vector<int> m_vecDone;
	} aCases[] = {
	    {"everything alive", 3, 0, true, false, false, 3 + 4, {0, 0, 0, 0, 0}},
	    {"defeated members are not counted", 3, 2, true, false, false, 1 + 4, {0, 0, 0, 0, 0}},
	    {"a group all defeated starts done", 2, 2, true, false, false, 4, {1, 0, 0, 0, 0}},
	    {"inactive wrapper, dead car and turret are done", 1, 0, false, true, true, 1 + 1, {0, 1, 1, 1, 0}},
	};
	int32_t iGUID = 10;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		AddGroup(rCase.m_iMembers, rCase.m_iDefeated);
		ABaseEntity* pWrapper = m_oKinds.AddEntity(kCombatWrapper, CombatChallengeData::TARGET_EnemyWrapper);
		ABaseEntity* pCar = m_oKinds.AddEntity(kCombatCar, CombatChallengeData::TARGET_Car);
		ABaseEntity* pTurret = m_oKinds.AddEntity(kCombatTurret, CombatChallengeData::TARGET_Turret);
		m_oKinds.AddEntity(kCombatSpawner, CombatChallengeData::TARGET_TankSpawner);
		// A wrapper drops out by being inactive, a car or turret by being in the done set, so the
		// two sets cover different paths through the count.
		if (!rCase.m_bWrapperActive) m_oKinds.m_setInactive.insert(pWrapper);
		if (rCase.m_bCarDead) m_oKinds.m_setDone.insert(pCar);
		if (rCase.m_bTurretDead) m_oKinds.m_setDone.insert(pTurret);
		ACombatChallenge& rCombat = BuildCombat(iGUID++, {kCombatGroup, kCombatWrapper, kCombatCar, kCombatTurret, kCombatSpawner},
		                                        {0, 1, 2, 3, 4});
		EXPECT_TRUE(rCombat.IsWrapperTarget(pWrapper));
		EXPECT_FALSE(rCombat.IsWrapperTarget(pCar));
		m_oKinds.Take();
		Run(rCombat);
		EXPECT_EQ(rCombat.GetTotal(), rCase.m_iTotal);
		EXPECT_EQ(rCombat.GetRemaining(), rCase.m_iTotal);
		// The done marks are kept in the record's own targets. The cast is valid only because
		// BuildCombat made the record as CombatChallengeData.
		const CombatChallengeData* pData = reinterpret_cast<CombatChallengeData*>(rCombat.GetData());
		std::vector<int> vecDone;
		for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) vecDone.push_back(pData->m_pTargets.Get()[i].m_iDone);
		EXPECT_EQ(vecDone, rCase.m_vecDone);
		// The GUID was already raised when the challenge was built, hence the minus one.
		EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"status " + std::to_string(iGUID - 1),
		                                                      "progress 0/" + std::to_string(rCase.m_iTotal)}));
		// Both sets hold entity pointers and outlast the pass, so entries left in them could count
		// as defeated targets in the next case.
		m_oKinds.m_setDone.clear();
		m_oKinds.m_setInactive.clear();
	}
}

// The total is three members and one spawner, 4 in all, and each report takes one off.
TEST_F(ACombatChallengeTest, EachKillCountsAndTheGroupIsDoneWithItsLastMember)
{
	std::vector<ABaseEntity*> vecMembers = AddGroup(3, 0);
	m_oKinds.AddEntity(kCombatSpawner, CombatChallengeData::TARGET_TankSpawner);
	ACombatChallenge& rCombat = BuildCombat(20, {kCombatGroup, kCombatSpawner}, {0, 4});
	Run(rCombat);
	m_oKinds.Take();
	for (int i = 0; i < 3; i++) {
		SCOPED_TRACE(i);
		// The member is marked before the report, because the report carries only the group's id
		// and the group's state is looked up from its members.
		m_oKinds.m_setDone.insert(vecMembers[i]);
		rCombat.OnTargetDestroyed(kCombatGroup);
		EXPECT_EQ(rCombat.GetRemaining(), 4 - (i + 1));
		rCombat.Update(ChallengeTest::FrameTime());
	}
	// The spawner reports once, however many tanks it held.
	rCombat.OnTargetDestroyed(kCombatSpawner);
	EXPECT_EQ(rCombat.GetPercentComplete(), 100);
	rCombat.Update(ChallengeTest::FrameTime());
	// One progress line for each update after a kill, and the success follows the last one within
	// the same update.
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 1/4", "progress 2/4", "progress 3/4", "progress 4/4",
	                                                      "succeeded 20"}));
	EXPECT_FALSE(rCombat.AreGoalsMet());

	rCombat.Reset(TTRUE);
	// The members are still in the done set, yet the count is back at 4: the reset restores the
	// total and does not count the targets again.
	EXPECT_EQ(rCombat.GetRemaining(), 4);
	EXPECT_EQ(rCombat.GetPercentComplete(), 0);
}

// A group member that left the level, or a wrapper that is no longer active, does not hold the
// group open.
TEST_F(ACombatChallengeTest, AGroupClosesWhenNoMemberIsLeftActive)
{
	std::vector<ABaseEntity*> vecMembers = AddGroup(2, 0);
	ACombatChallenge& rCombat = BuildCombat(21, {kCombatGroup}, {0});
	Run(rCombat);
	// One of the two members is still active after this, so the first report must leave the group
	// open.
	m_oKinds.m_setInactive.insert(vecMembers[0]);
	rCombat.OnTargetDestroyed(kCombatGroup);
	EXPECT_EQ(reinterpret_cast<CombatChallengeData*>(rCombat.GetData())->m_pTargets.Get()[0].m_iDone, 0);
	// A null entry stands for a member that left the level. There is only one group, so the map's
	// first element is the right one.
	m_oKinds.m_mapGroups.begin()->second[1] = nullptr;
	rCombat.OnTargetDestroyed(kCombatGroup);
	EXPECT_EQ(reinterpret_cast<CombatChallengeData*>(rCombat.GetData())->m_pTargets.Get()[0].m_iDone, 1);
}

TEST_F(ACombatChallengeTest, NothingLeftToDefeatIsAllDone)
{
	ABaseEntity* pCar = m_oKinds.AddEntity(kCombatCar, CombatChallengeData::TARGET_Car);
	m_oKinds.m_setDone.insert(pCar);
	ACombatChallenge& rCombat = BuildCombat(22, {kCombatCar}, {2});
	// Already true before the start, since the only target is a dead car.
	EXPECT_TRUE(rCombat.AreGoalsMet());
	Run(rCombat);
	EXPECT_EQ(rCombat.GetTotal(), 0);
	// A total of zero counts as complete, so the percentage is 100 even though there is nothing to
	// divide by.
	EXPECT_EQ(rCombat.GetPercentComplete(), 100);
	m_oKinds.Take();
	rCombat.Update(ChallengeTest::FrameTime());
	// Success comes with the first update and without a progress line, because no kill was
	// reported.
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 22"}));
}

} // namespace
