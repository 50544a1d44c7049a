/*
 * Checks how player profiles, which are views of the slots in a save image, are picked, named and
 * filled with results. A case picks a slot through the manager, records level or sprint results on
 * the current profile, then reads the raw slot record and the rewards sent to a recording screen.
 * Installed game services stand in for the level-completed fact. The last cases add the
 * achievements, whose store unlocks are caught by a hook, and show that they follow the current
 * profile only while it is in use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/App/AAchievements.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "tests/support/AssertCapture.h"

namespace {

using Rewards = std::vector<std::string>;

// "kind:index" of every reward, in order.
class RewardRecorder : public APlomRewardScreen
{
public:
	void AddReward(TINT a_iKind, TINT a_iValue) override
	{
		m_vecRewards.push_back(std::to_string(a_iKind) + ":" + std::to_string(a_iValue));
	}
	// Swapping leaves the member empty, so each call returns just the rewards sent since the one
	// before.
	Rewards Take()
	{
		Rewards vecOut;
		vecOut.swap(m_vecRewards);
		return vecOut;
	}
	Rewards m_vecRewards;
};

// The game status's own completion flag.
class StatusServices : public AGameStateServices
{
public:
	TBOOL GetLevelFact(LEVELFACT a_eFact) override
	{
		// Only the completion fact is replaced; other facts still get the base class's answer.
		return a_eFact == LEVELFACT_LevelCompleted ? m_bLevelCompleted : AGameStateServices::GetLevelFact(a_eFact);
	}
	TBOOL m_bLevelCompleted = TFALSE;
};

// Install hands back the services that were active before, and the destructor puts them back while
// m_oServices still exists. m_pPreviousServices is declared last, so m_oServices is already
// constructed when its initializer installs it.
class APlayerProfileTest : public testing::Test
{
protected:
	APlayerProfileTest() : m_oManager(&m_oSaveData), m_pPreviousServices(AGameStateServices::Install(&m_oServices))
	{
	}
	~APlayerProfileTest() override { AGameStateServices::Install(m_pPreviousServices); }

	// Gives the record inside the save image itself, so a case can prepare or inspect the bytes
	// that the profile works on.
	EnSaveData::ProfileData& Slot(TINT a_iSlot) { return m_oSaveData.GetSlot(a_iSlot)->m_oData; }
	APlayerProfile& Current()
	{
		// Slot 1 is picked only when no profile is current, so a case that chose another slot
		// keeps it.
		if (m_oManager.GetCurrentProfile() == TNULL) m_oManager.SetCurrentSaveSlot(1);
		return *m_oManager.GetCurrentProfile();
	}

	EnSaveData m_oSaveData;
	APlayerProfileManager m_oManager;
	StatusServices m_oServices;
	RewardRecorder m_oRewards;

private:
	AGameStateServices* m_pPreviousServices;
};

TEST_F(APlayerProfileTest, ProfilesAreTheSlotsOfTheSaveImageAndNoneIsCurrentAtFirst)
{
	EXPECT_EQ(m_oManager.GetCurrentProfile(), TNULL);
	EXPECT_EQ(m_oManager.GetCurrentProfileName().Length(), 0);
	// Without a current profile there is nowhere to store the name; the loop below checks that no
	// slot received it.
	m_oManager.SetCurrentProfileName(u"Nobody");
	for (TINT i = 0; i < APlayerProfileManager::NUMPROFILES; i++) {
		EXPECT_EQ(Slot(i).m_wszName[0], 0);
		EXPECT_TRUE(m_oManager.IsProfileInUse(i));
		// Profile data starts 16 bytes into the image and repeats every 792 bytes, so profile 2
		// lies at 16 + 1584 = 1600.
		EXPECT_EQ(reinterpret_cast<TUINT8*>(m_oManager.GetProfile(i)->GetData()),
		          m_oSaveData.GetBuffer() + 16 + 792 * i);
	}

	// The application follows the pick, but not a pick of none.
	AApplication oApplication;
	AGameStateServices::SetApplication(&oApplication);
	m_oManager.SetCurrentSaveSlot(2);
	EXPECT_EQ(m_oManager.GetCurrentProfile(), m_oManager.GetProfile(2));
	EXPECT_EQ(oApplication.GetCurrentSaveSlot(), 2);
	m_oManager.SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
	EXPECT_EQ(m_oManager.GetCurrentProfile(), TNULL);
	EXPECT_EQ(oApplication.GetCurrentSaveSlot(), 2);
	{
		VarenTest::AssertCapture oCapture;
		m_oManager.SetCurrentSaveSlot(7);
		EXPECT_EQ(oCapture.Count(), 1u) << "the application refuses the slot";
	}
	// oApplication is local, so the services must let go of it before it is destroyed.
	AGameStateServices::SetApplication(TNULL);
	// The refused slot 7 leaves no profile current, and asking for the name then gives an empty
	// string.
	EXPECT_EQ(m_oManager.GetCurrentProfile(), TNULL);
	EXPECT_EQ(m_oManager.GetCurrentProfileName().Length(), 0);
}

TEST_F(APlayerProfileTest, NamesKeepAtMostTwelveUnits)
{
	struct Case
	{
		const TWCHAR* m_wszName;
		TINT m_iStored;
	};
	// Twelve units fill the field exactly, with no room for a terminator, and the fourteen of the
	// last row are cut to twelve.
	const Case aCases[] = {{u"", 0}, {u"Elevenchars", 11}, {u"Twelve chars", 12}, {u"Fourteen chars", 12}};
	m_oManager.SetCurrentSaveSlot(3);
	// Gives the field behind the name its known starting value of 1, so that an overrun shows in
	// the check after the loop.
	Slot(3).Reset();
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iStored);
		m_oManager.ClearProfileInUse(3);
		// Filling the field with 0xFF means that the zeros expected behind a short name must have
		// been written by the setter.
		memset(Slot(3).m_wszName, 0xFF, sizeof(Slot(3).m_wszName));
		m_oManager.SetCurrentProfileName(rCase.m_wszName);
		EXPECT_TRUE(m_oManager.IsProfileInUse(3));
		EXPECT_EQ(memcmp(Slot(3).m_wszName, rCase.m_wszName, rCase.m_iStored * sizeof(TWCHAR)), 0);
		for (TINT i = rCase.m_iStored; i < APlayerProfile::NAME_LENGTH; i++) EXPECT_EQ(Slot(3).m_wszName[i], 0);
		EXPECT_EQ(m_oManager.GetCurrentProfileName().Length(), rCase.m_iStored);
	}
	EXPECT_EQ(Slot(3).m_uiLevelsUnlocked, 1u) << "a full name has no terminator and touches nothing after it";

	// A name read from a file may hold any units and no terminator.
	memset(Slot(3).m_wszName, 0x41, sizeof(Slot(3).m_wszName));
	// Every unit is now 0x4141 and none is zero, so the length has to stop at the end of the
	// field.
	EXPECT_EQ(m_oManager.GetCurrentProfileName().Length(), APlayerProfile::NAME_LENGTH);
}

TEST_F(APlayerProfileTest, InUseFlagsByIndex)
{
	m_oManager.ClearProfileInUse(2);
	EXPECT_FALSE(m_oManager.IsProfileInUse(2));
	EXPECT_TRUE(m_oManager.IsProfileInUse(3));
	VarenTest::AssertCapture oCapture;
	m_oManager.ClearProfileInUse(4);
	// Index 4 is one past the last slot and -1 lies before the first. Both calls assert, which
	// gives the count of two, and the query answers false.
	EXPECT_FALSE(m_oManager.IsProfileInUse(-1));
	EXPECT_EQ(oCapture.Count(), 2u);
}

TEST_F(APlayerProfileTest, LevelResultsStoreAndUnlock)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiLevel;
		TINT m_iMode;
		TUINT32 m_uiBits;
		TBOOL m_bStatusCompleted;
		Rewards m_vecRewards;
		TUINT32 m_uiMedals;    // the level's word afterwards
		TUINT8 m_uiModes;      // the level's mode byte afterwards
		TFLOAT m_afTimes[3];   // the level's times afterwards
	};
	// Rewards read as 0 level, 1 level completed, 2 sprint, 3 cutscene and 6 multiplayer level.
	// Finishing level 2 opens level 3, and rank bit 4 opens both of its sprints, 2 * 2 = 4 and 5,
	// where rank bit 2 on level 1 opens just sprint 2. Mode 2 sets mode bit 1 << 2 = 4 but leaves
	// the medal word alone. Level 9 has no successor and yields cutscenes only.
	const Case aCases[] = {
	    {"rank 4 on level 2", 2, 0, 0x4 | 0x80, TFALSE, {"0:3", "1:2", "3:3", "6:5", "2:4", "2:5"}, 0x84, 0x1, {0, 0, 42}},
	    {"rank 1 on level 9", 9, 0, 0x1, TFALSE, {"3:10", "3:11"}, 0x1, 0x1, {42, 0, 0}},
	    {"medals only", 4, 0, 0x40, TFALSE, {}, 0x40, 0x0, {0, 0, 0}},
	    {"completed by the game status", 4, 0, 0x0, TTRUE, {"0:5", "1:4", "3:5", "6:6"}, 0x0, 0x0, {0, 0, 0}},
	    {"rank 2 in another mode", 1, 2, 0x2, TFALSE, {"0:2", "1:1", "3:2", "2:2"}, 0x0, 0x4, {0, 42, 0}},
	    {"level 10", 10, 0, 0x4, TFALSE, {}, 0, 0, {0, 0, 0}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// An unlock is rewarded once per record, so without the reset the rewards of a case would
		// depend on those before it.
		Slot(1).Reset();
		m_oServices.m_bLevelCompleted = rCase.m_bStatusCompleted;
		const EnSaveData::ProfileData oBefore = Slot(1);
		Current().RecordLevelResult(rCase.m_uiLevel, rCase.m_iMode, rCase.m_uiBits, 42.0f, 1000, &m_oRewards);
		EXPECT_EQ(m_oRewards.Take(), rCase.m_vecRewards);
		// Level 10 is past the last story level, so the whole record has to stay as it was, byte
		// for byte.
		if (rCase.m_uiLevel >= 10) {
			EXPECT_EQ(memcmp(&oBefore, &Slot(1), sizeof(oBefore)), 0);
			continue;
		}
		const TINT iLevel = TINT(rCase.m_uiLevel);
		EXPECT_EQ(Slot(1).m_auiLevelMedals[iLevel], rCase.m_uiMedals);
		EXPECT_EQ(Slot(1).m_aucLevelModes[iLevel], rCase.m_uiModes);
		for (TINT r = 0; r < 3; r++) EXPECT_EQ(Slot(1).m_afLevelTimes[iLevel][r], rCase.m_afTimes[r]) << r;
		// The score is stored along with the mode bit, which takes a rank: medals alone, or
		// completion by the game status, leave it at 0.
		EXPECT_EQ(Slot(1).m_auiLevelScores[iLevel], rCase.m_uiModes != 0 ? 1000u : 0u);
		const TBOOL bCompleted = (Slot(1).m_aucLevelState[iLevel] & (1 << EnSaveData::LEVELSTATE_Completed)) != 0;
		// Level 9 is the exception: it sends rewards but its completed bit stays clear.
		EXPECT_EQ(bCompleted, !rCase.m_vecRewards.empty() && iLevel < 9);
	}
}

TEST_F(APlayerProfileTest, SprintResultsOpenTheirStoryLevelsGalleryOrMovie)
{
	struct Case
	{
		TINT m_iSprint;
		TUINT32 m_uiBits;
		Rewards m_vecRewards;
		TINT m_iLevel;
		TUINT8 m_uiState; // the story level's state byte afterwards
	};
	// Sprints 2n and 2n + 1 belong to story level n. The odd sprint 7 opens movie 3 and sets state
	// bit 0x8, the even sprint 6 opens gallery 3 and sets 0x4. The 0x1 is there from the reset.
	const Case aCases[] = {
	    {7, 0x2, {"4:3"}, 3, 0x1 | 0x8},
	    {6, 0x4, {"5:3"}, 3, 0x1 | 0x4},
	    {19, 0x1, {"4:9"}, 9, 0x1 | 0x8},
	    // Without a rank the sprint is not finished.
	    {6, 0x0, {}, 3, 0x1},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iSprint);
		Slot(1).Reset();
		Current().RecordSprintResult(rCase.m_iSprint, rCase.m_uiBits, 30.0f, 5, 9, &m_oRewards);
		EXPECT_EQ(m_oRewards.Take(), rCase.m_vecRewards);
		EXPECT_EQ(Slot(1).m_aucLevelState[rCase.m_iLevel], rCase.m_uiState);
		EXPECT_EQ(Slot(1).m_auiSprintMedals[rCase.m_iSprint], rCase.m_uiBits);
		EXPECT_EQ(Slot(1).m_aiSprintBest[rCase.m_iSprint], 5);
		EXPECT_EQ(Slot(1).m_aiSprintTotal[rCase.m_iSprint], 9);
		// Counts are stored even without a rank, but a time is not, so the best time then reads as
		// 0.
		EXPECT_EQ(Slot(1).GetBestSprintTime(rCase.m_iSprint), rCase.m_uiBits != 0 ? 30.0f : 0.0f);
	}

	Slot(1).Reset();
	const EnSaveData::ProfileData oBefore = Slot(1);
	// Sprints run from 0 to 19; one step outside at either end asserts once and must leave the
	// record untouched.
	for (TINT iSprint : {20, -1}) {
		VarenTest::AssertCapture oCapture;
		Current().RecordSprintResult(iSprint, 0x4, 30.0f, 5, 9, &m_oRewards);
		EXPECT_EQ(oCapture.Count(), 1u) << iSprint;
	}
	EXPECT_EQ(memcmp(&oBefore, &Slot(1), sizeof(oBefore)), 0);
}

TEST_F(APlayerProfileTest, AResultRecordedTwiceRewardsOnce)
{
	Current().RecordLevelResult(2, 0, 0x4, 50.0f, 10, &m_oRewards);
	Current().RecordSprintResult(7, 0x2, 20.0f, 1, 2, &m_oRewards);
	// Six rewards come from rank bit 4 on level 2 and one from sprint 7.
	EXPECT_EQ(m_oRewards.Take().size(), 7u);
	Current().RecordLevelResult(2, 0, 0x4, 40.0f, 20, &m_oRewards);
	Current().RecordSprintResult(7, 0x2, 10.0f, 1, 2, &m_oRewards);
	// Both results are better than the first ones, yet they open nothing new, so no reward may
	// follow.
	EXPECT_EQ(m_oRewards.Take(), Rewards{});
	EXPECT_EQ(Slot(1).m_afLevelTimes[2][2], 40.0f) << "the better time is still kept";
	EXPECT_EQ(Slot(1).m_auiLevelScores[2], 20u);
}

TEST_F(APlayerProfileTest, MusicTracksOneToEleven)
{
	APlayerProfile& rProfile = Current();
	for (TINT i = 1; i <= 11; i++) EXPECT_TRUE(rProfile.IsMusicTrackLocked(i)) << i;
	rProfile.UnlockMusicTrack(1);
	EXPECT_FALSE(rProfile.IsMusicTrackLocked(1));
	EXPECT_FALSE(rProfile.HasMusicUnlock()) << "bit 1 is not an unlock-all bit";
	rProfile.UnlockMusicTrack(11);
	// The track number is the bit number: 1 << 1 and 1 << 11 give 0x802.
	EXPECT_EQ(Slot(1).m_uiMusicTracks, 0x802u);
	for (TINT iTrack : {0, 12, 40, -1}) {
		VarenTest::AssertCapture oCapture;
		rProfile.UnlockMusicTrack(iTrack);
		// A track outside 1 to 11 reports as locked, and the unlock and the query together assert
		// just once.
		EXPECT_TRUE(rProfile.IsMusicTrackLocked(iTrack));
		EXPECT_EQ(oCapture.Count(), 1u) << iTrack;
	}
	EXPECT_EQ(Slot(1).m_uiMusicTracks, 0x802u);
	rProfile.UnlockAllMusic();
	EXPECT_TRUE(rProfile.HasMusicUnlock());
}

TEST_F(APlayerProfileTest, UnlockAllOperationsWriteTheRecordWithoutRewards)
{
	APlayerProfile& rProfile = Current();
	EnSaveData::ProfileData& rData = Slot(1);
	// Starts from the reset values, so the words checked below come from the unlock calls and the
	// starting unlocks.
	rData.Reset();
	rProfile.UnlockAllLevels();
	rProfile.UnlockLevelFully(3);
	rProfile.UnlockAllMovies();
	rProfile.UnlockAllCutscenes();
	rProfile.UnlockAllGalleries();
	rProfile.UnlockExtraGallery();
	rProfile.UnlockAllMPLevels();
	EXPECT_EQ(rData.m_uiLevelsUnlocked, 0x3FFu);
	EXPECT_EQ(rData.m_aucLevelState[3], 0x0F);
	EXPECT_EQ(rData.m_aucLevelState[4], 0x01);
	// Unlocking level 3 fully also opens its two sprints, bits 6 and 7.
	EXPECT_EQ(rData.m_uiSprintsUnlocked, 0xC0u);
	EXPECT_EQ(rData.m_uiMoviesUnlocked, 0x3FFu);
	EXPECT_EQ(rData.m_uiCutscenesUnlocked, 0xFFFu);
	EXPECT_EQ(rData.m_usGalleriesUnlocked, 0x7FF);
	EXPECT_EQ(rData.m_uiMPLevelsUnlocked, 0x1FFu);
	EXPECT_EQ(rData.m_uiNewFlags, 0xFu);
	EXPECT_EQ(rData.m_uiRevealFlags, 0xFu);
}

// The store's unlocks, by API name.
std::set<std::string> s_setStoreUnlocks;
std::string Name(TINT a_iAchievement)
{
	return AAchievements::GetIdentifier(a_iAchievement);
}
// The hook is a plain function pointer and can carry no fixture, so the names go into a file-level
// set.
TBOOL StoreUnlock(const TCHAR* a_szIdentifier)
{
	s_setStoreUnlocks.insert(a_szIdentifier);
	return TTRUE;
}

// The set outlives a case, so it is emptied before the hook is installed, and the hook is removed
// again at the end. m_oAchievements is constructed for these cases alone; the base fixture has
// none.
class APlayerProfileAchievementsTest : public APlayerProfileTest
{
protected:
	APlayerProfileAchievementsTest()
	{
		s_setStoreUnlocks.clear();
		AAchievements::SetStoreUnlock(&StoreUnlock);
	}
	~APlayerProfileAchievementsTest() override { AAchievements::SetStoreUnlock(TNULL); }

	AAchievements m_oAchievements;
};

TEST_F(APlayerProfileAchievementsTest, TheCurrentProfilesResultsReachTheStore)
{
	Current().RecordLevelResult(0, 0, 0x1, 10.0f, 1, &m_oRewards);
	EXPECT_EQ(s_setStoreUnlocks, std::set<std::string>{Name(0)});
	// Rank bit 4 on all ten levels completes the story gold set, and the 0x80 medal brings the
	// first feat. The sprints have no rank yet, so their gold achievement must still be missing.
	for (TINT i = 0; i < 10; i++) Current().RecordLevelResult(TUINT32(i), 0, 0x4 | 0x80, 10.0f, 1, &m_oRewards);
	EXPECT_EQ(s_setStoreUnlocks.count(Name(9)), 1u);
	EXPECT_EQ(s_setStoreUnlocks.count(Name(AAchievements::ACH_AllStoryGold)), 1u);
	EXPECT_EQ(s_setStoreUnlocks.count(Name(AAchievements::ACH_FirstFeat)), 1u);
	EXPECT_EQ(s_setStoreUnlocks.count(Name(AAchievements::ACH_AllSprintGold)), 0u);
	for (TINT i = 0; i < 20; i++) Current().RecordSprintResult(i, 0x4, 10.0f, 1, 1, &m_oRewards);
	EXPECT_EQ(s_setStoreUnlocks.count(Name(AAchievements::ACH_AllSprintGold)), 1u);
	// Ten level achievements plus story gold, first feat and sprint gold make 13.
	EXPECT_EQ(s_setStoreUnlocks.size(), 13u);
}

TEST_F(APlayerProfileAchievementsTest, NothingIsAskedWithoutACurrentProfileInUse)
{
	// Written straight into the record, so that level 0 is already achieved while no profile is
	// current.
	Slot(1).m_aucLevelModes[0] = 1;
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	m_oManager.SetCurrentSaveSlot(1);
	m_oManager.ClearProfileInUse(1);
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	EXPECT_TRUE(s_setStoreUnlocks.empty());
	// Setting a name puts the slot back in use, and the same record now yields the achievement
	// that was held back twice.
	m_oManager.SetCurrentProfileName(u"Ann");
	m_oAchievements.Evaluate(AAchievements::EVALUATE_ALL);
	EXPECT_EQ(s_setStoreUnlocks, std::set<std::string>{Name(0)});
}

} // namespace
