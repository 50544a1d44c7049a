/*
 * Runs AAchievements against a fake player profile and a fake store. The fixture registers two
 * plain functions: one hands out pointers into the fixture's Profile, the other records each
 * identifier it is sent and answers with s_bStoreAccepts. Tests fill the profile, call Evaluate,
 * and read the outcome from IsUnlocked or from the recorded calls. Plain functions cannot carry
 * the fixture with them, so the shared state lives in variables at file level, which SetUp sets
 * again before each test.
 */
#include "game/App/AAchievements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Profile
{
	TUINT8 m_auiCompletion[AAchievements::NUM_PROGRESS_LEVELS] = {};
	TUINT32 m_auiFlags[AAchievements::NUM_PROGRESS_LEVELS] = {};

	// Bits are OR-ed in, so several calls build on each other, as the "everything" case does with
	// gold and feats. The range is not checked: first plus count must stay within
	// NUM_PROGRESS_LEVELS.
	void SetFlags(int a_iFirst, int a_iCount, TUINT32 a_uiBits)
	{
		for (int i = a_iFirst; i < a_iFirst + a_iCount; i++) m_auiFlags[i] |= a_uiBits;
	}
};

// Null stands for having no profile: QueryProgress then reports failure.
Profile* s_pProfile = nullptr;
bool s_bStoreAccepts = true;
std::vector<std::string> s_vecStoreCalls;

TBOOL QueryProgress(AAchievements::Progress& a_rProgress)
{
	if (s_pProfile == nullptr) return TFALSE;
	a_rProgress.m_pCompletion = s_pProfile->m_auiCompletion;
	a_rProgress.m_pLevelFlags = s_pProfile->m_auiFlags;
	return TTRUE;
}

TBOOL StoreUnlock(const TCHAR* a_szIdentifier)
{
	s_vecStoreCalls.push_back(a_szIdentifier);
	return s_bStoreAccepts;
}

constexpr TUINT32 GOLD = AAchievements::LEVEL_GOLD;
// Ten consecutive feat bits. The cases below pair bit 9 with achievement 14 and bit 16 with
// achievement 21, so a feat's achievement index is its bit plus 5.
constexpr TUINT32 FEAT_BITS = 0x3FFu << AAchievements::LEVEL_FIRST_FEAT_BIT;
constexpr int STORY = AAchievements::NUM_STORY_LEVELS;
constexpr int SPRINT = AAchievements::NUM_SPRINT_LEVELS;

class AAchievementsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		s_pProfile = &m_oProfile;
		s_bStoreAccepts = true;
		s_vecStoreCalls.clear();
		AAchievements::SetProgressQuery(&QueryProgress);
		AAchievements::SetStoreUnlock(&StoreUnlock);
	}
	// The callbacks are static in AAchievements and outlive the fixture, so they are cleared
	// before the profile they lead to is gone.
	void TearDown() override
	{
		AAchievements::SetProgressQuery(TNULL);
		AAchievements::SetStoreUnlock(TNULL);
		s_pProfile = nullptr;
	}

	// Comparing the whole set makes an unexpected unlock fail a case just as a missing one does.
	std::set<int> Unlocked() const
	{
		std::set<int> oSet;
		for (int i = 0; i < AAchievements::NUM_ACHIEVEMENTS; i++)
			if (m_oAchievements.IsUnlocked(i)) oSet.insert(i);
		return oSet;
	}

	Profile m_oProfile;
	AAchievements m_oAchievements;
};

TEST_F(AAchievementsTest, ConditionsOfOneEvaluation)
{
	std::set<int> oAll;
	for (int i = 0; i < AAchievements::NUM_ACHIEVEMENTS; i++) oAll.insert(i);
	// The index asked for limits what is examined. With the same gold flags, EVALUATE_ALL unlocks
	// 10 and 11, because 10 is marked by the time 11 is examined, while asking for 11 alone
	// unlocks nothing.
	const struct
	{
		const char* m_szName;
		void (*m_fnFill)(Profile&);
		int m_iWhich;
		std::set<int> m_oUnlocked;
	} aCases[] = {
	    {"story level completed", [](Profile& p) { p.m_auiCompletion[3] = 1; }, AAchievements::EVALUATE_ALL, {3}},
	    {"sprint completion counts for nothing", [](Profile& p) { p.m_auiCompletion[12] = 1; },
	     AAchievements::EVALUATE_ALL, {}},
	    {"another achievement asked for", [](Profile& p) { p.m_auiCompletion[3] = 1; }, 4, {}},
	    {"all story gold", [](Profile& p) { p.SetFlags(0, STORY, GOLD); }, AAchievements::EVALUATE_ALL, {10}},
	    {"story and sprint gold in one evaluation",
	     [](Profile& p) { p.SetFlags(0, STORY + SPRINT, GOLD); }, AAchievements::EVALUATE_ALL, {10, 11}},
	    {"sprint gold alone needs story gold first", [](Profile& p) { p.SetFlags(0, STORY + SPRINT, GOLD); }, 11, {}},
	    {"one sprint level short of gold",
	     [](Profile& p) { p.SetFlags(0, STORY + SPRINT - 1, GOLD); }, AAchievements::EVALUATE_ALL, {10}},
	    {"a feat in every story level",
	     [](Profile& p) { p.SetFlags(0, STORY, 1u << 9); }, AAchievements::EVALUATE_ALL, {14}},
	    {"the last feat", [](Profile& p) { p.SetFlags(0, STORY, 1u << 16); }, 21, {21}},
	    {"a feat missing in one level",
	     [](Profile& p) { p.SetFlags(1, STORY - 1, 1u << 7); }, AAchievements::EVALUATE_ALL, {}},
	    {"everything",
	     [](Profile& p) {
		     for (int i = 0; i < STORY; i++) p.m_auiCompletion[i] = 1;
		     p.SetFlags(0, STORY + SPRINT, GOLD);
		     p.SetFlags(0, STORY, FEAT_BITS);
	     },
	     AAchievements::EVALUATE_ALL, oAll},
	};
	for (const auto& rCase : aCases) {
		// Assigning in place keeps the object's address, which s_pProfile still holds.
		m_oProfile = Profile();
		rCase.m_fnFill(m_oProfile);
		// The same AAchievements object serves all cases, so marks of the previous case must go
		// first.
		m_oAchievements.Reset();
		m_oAchievements.Evaluate(rCase.m_iWhich);
		EXPECT_EQ(Unlocked(), rCase.m_oUnlocked) << rCase.m_szName;
	}
}

TEST_F(AAchievementsTest, TheLastIsExaminedOnEveryEvaluation)
{
	// The profile stays empty, so the last unlock can come only from the marks set here, not from
	// progress.
	for (int i = 0; i < AAchievements::ACH_Everything; i++) m_oAchievements.Unlock(i);
	m_oAchievements.Evaluate(3);
	EXPECT_TRUE(m_oAchievements.IsUnlocked(AAchievements::ACH_Everything));
	EXPECT_EQ(s_vecStoreCalls.back(), AAchievements::GetIdentifier(AAchievements::ACH_Everything));
}

TEST_F(AAchievementsTest, OnlyAcceptedUnlocksAreKeptAndEachIsSentOnceUntilReset)
{
	m_oProfile.m_auiCompletion[0] = 1;
	s_bStoreAccepts = false;
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	EXPECT_FALSE(m_oAchievements.IsUnlocked(0)) << "refused: not marked";

	s_bStoreAccepts = true;
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	EXPECT_TRUE(m_oAchievements.IsUnlocked(0));
	// One call was refused and one accepted; the third evaluation adds none because the mark is
	// set.
	EXPECT_EQ(s_vecStoreCalls.size(), 2u) << "tried again, then not sent again";

	m_oAchievements.Reset();
	EXPECT_FALSE(m_oAchievements.IsUnlocked(0));
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	EXPECT_EQ(s_vecStoreCalls.size(), 3u) << "a reset sends it again";
}

TEST_F(AAchievementsTest, WithoutStoreOrProfileNothingIsMarked)
{
	m_oProfile.m_auiCompletion[0] = 1;
	AAchievements::SetStoreUnlock(TNULL);
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	EXPECT_EQ(Unlocked(), std::set<int>());

	AAchievements::SetStoreUnlock(&StoreUnlock);
	s_pProfile = nullptr;
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	// No call could be recorded in the first half either, as the store function was not registered
	// then.
	EXPECT_TRUE(s_vecStoreCalls.empty());
}

} // namespace
