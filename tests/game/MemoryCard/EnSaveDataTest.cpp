/*
 * Checks the save image as raw bytes and as records: its header and checksum, the clamping of the
 * camera speed, and the rules by which a profile record merges medals, times, scores and unlocks.
 * Image cases fill a buffer, call WriteHeader and then UpdateChecksum, and ask Validate for the
 * verdict. Record cases work on a lone profile, apply an operation once or twice and compare the
 * fields and the rewards sent. What recurs is that a better result is never lost and an unlock is
 * rewarded once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/InGame/APlomRewardScreen.h"

namespace {

using Profile = EnSaveData::ProfileData;

// Keeps each reward as a (kind, index) pair in the order it was sent.
class RecordingRewards : public APlomRewardScreen
{
public:
	void AddReward(TINT a_iKind, TINT a_iValue) override { m_vecRewards.emplace_back(a_iKind, a_iValue); }
	std::vector<std::pair<TINT, TINT>> m_vecRewards;
};

} // namespace

TEST(EnSaveDataTest, FreshBufferValidatesOnlyAfterHeaderAndChecksum)
{
	EnSaveData oSave;
	// The buffer is saved as it stands, so a record that grows or shrinks changes the size of the
	// image and fails here.
	EXPECT_EQ(oSave.GetBufferSize(), 3208u);
	EXPECT_EQ(0, memcmp(oSave.GetBuffer(), "KZ", 2));
	EXPECT_EQ(oSave.GetSaveData()->m_uiChecksum, 0u);
	// The letters at the start are already in place, but the checksum is still 0, so the image is
	// not yet valid.
	EXPECT_FALSE(oSave.GetSaveData()->Validate());

	// The header comes first because the checksum also covers its bytes; changing the header
	// afterwards would make the sum stale.
	oSave.WriteHeader();
	oSave.UpdateChecksum();
	EXPECT_TRUE(oSave.GetSaveData()->Validate());
	const EnSaveData::OptionsData& rOptions = *oSave.GetOptions();
	EXPECT_EQ(rOptions.m_iReserved, 2);
	EXPECT_EQ(rOptions.m_iSfxVolume, 8);
	EXPECT_EQ(rOptions.m_iMusicVolume, 8);
	EXPECT_EQ(rOptions.m_fCameraSpeed, 0.5f);
	EXPECT_EQ(rOptions.m_uiFlags, 0x10u);
	EXPECT_EQ(rOptions.m_iScreenWidth, 0);
	EXPECT_EQ(rOptions.m_iScreenHeight, 0);
	for (TINT i = 0; i < EnSaveData::SAVEGAME_SLOT_COUNT; i++) EXPECT_FALSE(oSave.GetSlot(i)->IsUsed());
}

TEST(EnSaveDataTest, FlippingAnyByteFailsValidate)
{
	EnSaveData oSave;
	// Gives the image some slot content besides the values of a fresh buffer.
	oSave.GetSlot(2)->m_bUsedSlot = 1;
	oSave.GetSlot(2)->m_oData.UnlockLevel(3, TNULL);
	oSave.WriteHeader();
	oSave.UpdateChecksum();
	ASSERT_TRUE(oSave.GetSaveData()->Validate());
	TUINT8* pBytes = oSave.GetBuffer();
	for (TUINT32 i = 0; i < oSave.GetBufferSize(); i++) {
		for (TUINT8 uiFlip : {TUINT8(0x01), TUINT8(0x80)}) {
			// XOR with the same mask twice restores the byte, so one flipped bit is tested at a
			// time, at the low and the high end of each byte.
			pBytes[i] ^= uiFlip;
			EXPECT_FALSE(oSave.GetSaveData()->Validate()) << "byte " << i << " flip " << TINT(uiFlip);
			pBytes[i] ^= uiFlip;
		}
	}
	// Also shows that the failed validations changed nothing in the image, as the old checksum
	// still fits.
	EXPECT_TRUE(oSave.GetSaveData()->Validate());
}

TEST(EnSaveDataTest, ValidateClampsTheCameraSpeedWithoutRechecksumming)
{
	EnSaveData oSave;
	oSave.WriteHeader();
	oSave.UpdateChecksum();
	oSave.GetOptions()->m_fCameraSpeed = 2.0f;
	// The sum is stored by hand over the raw 2.0, because the usual WriteHeader and UpdateChecksum
	// would clamp the speed before summing.
	oSave.GetSaveData()->m_uiChecksum = oSave.CalculateChecksum();
	const TUINT32 uiChecksum = oSave.GetSaveData()->m_uiChecksum;
	EXPECT_TRUE(oSave.GetSaveData()->Validate());
	EXPECT_EQ(oSave.GetOptions()->m_fCameraSpeed, 1.0f);
	// The stored sum still belongs to the image with 2.0, although the speed is now 1.0.
	EXPECT_EQ(oSave.GetSaveData()->m_uiChecksum, uiChecksum);
}

TEST(EnSaveDataTest, WrittenImageWithOutOfRangeSpeedStillValidates)
{
	// The speed is clamped before the checksum, so a save never writes a file that fails its own check.
	for (TFLOAT fSpeed : {2.0f, 0.1f, -0.0f}) {
		EnSaveData oSave;
		oSave.GetOptions()->m_fCameraSpeed = fSpeed;
		oSave.WriteHeader();
		oSave.UpdateChecksum();
		const TUINT32 uiChecksum = oSave.GetSaveData()->m_uiChecksum;
		EXPECT_TRUE(oSave.GetSaveData()->Validate()) << fSpeed;
		// Validate clamps in place, so an unchanged sum shows that the speed was already in range
		// when it was written: 2.0 as 1.0, and 0.1 and -0.0 as 0.5.
		EXPECT_EQ(oSave.CalculateChecksum(), uiChecksum) << fSpeed;
	}
}

TEST(EnSaveDataTest, ChecksumCountsItsOwnFieldAsZero)
{
	EnSaveData oSave;
	const TUINT32 uiWithZero = oSave.CalculateChecksum();
	oSave.GetSaveData()->m_uiChecksum = 0x12345678;
	EXPECT_EQ(oSave.CalculateChecksum(), uiWithZero);
	// The field counts as zero in the sum but must hold its own value again, or still, after the
	// calculation.
	EXPECT_EQ(oSave.GetSaveData()->m_uiChecksum, 0x12345678u);
}

TEST(EnSaveDataTest, ResetRecordValues)
{
	Profile oData;
	oData.m_wszName[0] = u'A';
	oData.m_uiNewFlags = 0xFF;
	oData.m_afLevelTimes[4][1] = 3.0f;
	// Reset keeps the name and clears flags and times, but the unlock words go to their starting
	// values, not to zero.
	oData.Reset();
	EXPECT_EQ(oData.m_wszName[0], u'A');
	EXPECT_EQ(oData.m_uiLevelsUnlocked, 1u);
	// 27 is 16 + 8 + 2 + 1, so multiplayer levels 0, 1, 3 and 4 are open from the start.
	EXPECT_EQ(oData.m_uiMPLevelsUnlocked, 27u);
	EXPECT_EQ(oData.m_uiCutscenesUnlocked, 1u);
	// The state byte of level 9 starts at 1 although the unlock word above has just the bit of
	// level 0.
	EXPECT_EQ(oData.m_aucLevelState[9], 1);
	EXPECT_EQ(oData.m_uiNewFlags, 0u);
	EXPECT_EQ(oData.m_afLevelTimes[4][1], 0.0f);
	EnSaveData::SaveGameSlot oSlot;
	EXPECT_FALSE(oSlot.IsUsed());
	EXPECT_EQ(oSlot.m_oData.m_uiMPLevelsUnlocked, 27u);
}

TEST(EnSaveDataTest, MedalMergeKeepsTheBestRankAndPaintMedal)
{
	struct Case
	{
		TUINT32 m_uiFirst;
		TUINT32 m_uiSecond;
		TUINT32 m_uiWord;
		TINT m_iCount;
	};
	// Of the ranks, and likewise of the paint medals, only the highest stays, whichever came
	// first. Other medals add up. The count leaves ranks out: Paint25 followed by Paint100 and
	// Vista gives 2, since Paint100 replaces Paint25.
	const Case aCases[] = {
	    {EnSaveData::RANK_1, EnSaveData::RANK_4, EnSaveData::RANK_4, 0},
	    {EnSaveData::RANK_4, EnSaveData::RANK_1, EnSaveData::RANK_4, 0},
	    {EnSaveData::RANK_1, EnSaveData::RANK_2, EnSaveData::RANK_2, 0},
	    {EnSaveData::MEDAL_Paint75, EnSaveData::MEDAL_Paint50, EnSaveData::MEDAL_Paint75, 1},
	    {EnSaveData::MEDAL_Paint25, EnSaveData::MEDAL_Paint100 | EnSaveData::MEDAL_Vista,
	     EnSaveData::MEDAL_Paint100 | EnSaveData::MEDAL_Vista, 2},
	    {EnSaveData::MEDAL_Challenge | EnSaveData::RANK_2, EnSaveData::MEDAL_Time,
	     EnSaveData::MEDAL_Challenge | EnSaveData::MEDAL_Time | EnSaveData::RANK_2, 2},
	};
	for (const Case& rCase : aCases) {
		Profile oData;
		oData.SetLevelMedals(5, rCase.m_uiFirst, TNULL);
		EXPECT_EQ(oData.SetLevelMedals(5, rCase.m_uiSecond, TNULL), rCase.m_iCount) << rCase.m_uiFirst;
		EXPECT_EQ(oData.m_auiLevelMedals[5], rCase.m_uiWord) << rCase.m_uiFirst;
		// Sprints are given rank bits only, so the mask cuts the medals from the input and from
		// the expected word.
		oData.SetSprintMedals(7, rCase.m_uiFirst & EnSaveData::RANK_ANY);
		oData.SetSprintMedals(7, rCase.m_uiSecond & EnSaveData::RANK_ANY);
		EXPECT_EQ(oData.m_auiSprintMedals[7], rCase.m_uiWord & EnSaveData::RANK_ANY) << rCase.m_uiFirst;
	}
}

TEST(EnSaveDataTest, MedalCountSpansAllLevels)
{
	Profile oData;
	for (TINT iLevel = 0; iLevel < EnSaveData::STORY_LEVEL_COUNT; iLevel++)
		oData.SetLevelMedals(iLevel, 0x1FFF0 | EnSaveData::RANK_ANY, TNULL);
	// 0x1FFF0 has 13 medal bits. The four paint medals collapse into one, which leaves 10 per
	// level and 100 over the ten levels.
	EXPECT_EQ(oData.m_iNumMedals, 100);
}

TEST(EnSaveDataTest, TimesAreKeptPerRankUnderTheBestHeld)
{
	struct Case
	{
		TUINT32 m_uiRankWord;
		TINT m_iRank;
		TFLOAT m_fStored;
		TFLOAT m_fTime;
		TFLOAT m_fResult;
	};
	// The time index 0, 1 or 2 goes with rank bit 1, 2 or 4. A time is considered only if no
	// higher rank is held, and then the lower one wins, with 0 meaning that none is stored.
	const Case aCases[] = {
	    {0, 0, 0.0f, 50.0f, 50.0f},                    // none stored: taken
	    {0, 0, 40.0f, 50.0f, 40.0f},                   // slower: kept
	    {0, 0, 60.0f, 50.0f, 50.0f},                   // faster: taken
	    {EnSaveData::RANK_2, 0, 60.0f, 50.0f, 60.0f},  // rank 1 under rank bit 2: kept
	    {EnSaveData::RANK_4, 0, 0.0f, 50.0f, 0.0f},    // rank 1 under rank bit 4: kept
	    {EnSaveData::RANK_4, 1, 60.0f, 50.0f, 60.0f},  // rank 2 under rank bit 4: kept
	    {EnSaveData::RANK_2, 1, 60.0f, 50.0f, 50.0f},  // rank 2 under rank bit 2: taken
	    {EnSaveData::RANK_4, 2, 0.0f, 50.0f, 50.0f},   // rank 4 always considered
	};
	for (const Case& rCase : aCases) {
		Profile oData;
		// The word and the old time are set directly, so a case can hold a rank without having
		// recorded a result for it.
		oData.m_auiLevelMedals[3] = rCase.m_uiRankWord;
		oData.m_afLevelTimes[3][rCase.m_iRank] = rCase.m_fStored;
		oData.RecordLevelResult(3, 0, rCase.m_fTime, 10, rCase.m_iRank);
		EXPECT_EQ(oData.m_afLevelTimes[3][rCase.m_iRank], rCase.m_fResult)
		    << rCase.m_uiRankWord << " rank " << rCase.m_iRank;
		oData.m_auiSprintMedals[11] = rCase.m_uiRankWord;
		oData.m_afSprintTimes[11][rCase.m_iRank] = rCase.m_fStored;
		oData.RecordSprintTime(11, rCase.m_fTime, rCase.m_iRank);
		EXPECT_EQ(oData.m_afSprintTimes[11][rCase.m_iRank], rCase.m_fResult)
		    << rCase.m_uiRankWord << " sprint rank " << rCase.m_iRank;
	}
}

TEST(EnSaveDataTest, LevelResultKeepsModesScoresAndBestTime)
{
	Profile oData;
	oData.RecordLevelResult(2, 3, 90.0f, 500, 2);
	oData.RecordLevelResult(2, 0, 80.0f, 0x90000000u, 2);
	oData.RecordLevelResult(2, 0, 70.0f, 400, 1);
	// Modes 3 and 0 set bits 0x8 and 0x1, and recording mode 0 again adds nothing.
	EXPECT_EQ(oData.m_aucLevelModes[2], 0x09);
	EXPECT_EQ(oData.m_auiLevelScores[2], 0x90000000u); // unsigned comparison
	EXPECT_EQ(oData.GetBestLevelTime(2), 0.0f);      // no rank bit held yet
	oData.SetLevelMedals(2, EnSaveData::RANK_4, TNULL);
	// The rank held picks the time: rank bit 4 reads index 2, where 80 beat 90. The faster 70
	// belongs to index 1 and is not used.
	EXPECT_EQ(oData.GetBestLevelTime(2), 80.0f);
	oData.RecordSprintCount(4, 7, 10);
	oData.RecordSprintCount(4, 5, 12);
	// The best count stays at 7 when 5 follows, while the total moves from 10 to 12.
	EXPECT_EQ(oData.m_aiSprintBest[4], 7);
	EXPECT_EQ(oData.m_aiSprintTotal[4], 12);
}

TEST(EnSaveDataTest, UnlocksSetTheirFlagsAndRewardOnce)
{
	using Unlock = void (*)(Profile&, APlomRewardScreen*);
	struct Case
	{
		const char* m_szName;
		Unlock m_fnUnlock;
		std::pair<TINT, TINT> m_oReward;
		// Names the field to check, so that one loop can serve unlocks that land in different
		// words.
		TUINT32 Profile::*m_pBits;
		TUINT32 m_uiBits;
		TUINT32 m_uiNewFlags;
	};
	// Unlock words start with bit 0 set for levels and cutscenes, so level 4 gives 0x1 | 0x10 =
	// 0x11. Its new flag is 0x40 << 4, whereas level 12 gets an unlock bit but no new flag. A
	// sprint's new flag goes by its level, 0x40 << 3, and its unlock bit by its own number, 1 <<
	// 7. Movie 35 lands on bit 35 - 32 = 3.
	const Case aCases[] = {
	    {"level", [](Profile& r, APlomRewardScreen* p) { r.UnlockLevel(4, p); }, {0, 4}, &Profile::m_uiLevelsUnlocked,
	     0x11, 0x40u << 4},
	    {"level 12", [](Profile& r, APlomRewardScreen* p) { r.UnlockLevel(12, p); }, {0, 12},
	     &Profile::m_uiLevelsUnlocked, 0x1001, 0},
	    {"completed", [](Profile& r, APlomRewardScreen* p) { r.SetLevelStateBit(6, 1, p); }, {1, 6},
	     &Profile::m_uiNewFlags, 0x20 | (0x10000u << 6), 0x20 | (0x10000u << 6)},
	    {"sprint", [](Profile& r, APlomRewardScreen* p) { r.UnlockSprint(3, 7, p); }, {2, 7},
	     &Profile::m_uiSprintsUnlocked, 0x80, 0x40u << 3},
	    {"cutscene", [](Profile& r, APlomRewardScreen* p) { r.UnlockCutscene(11, p); }, {3, 11},
	     &Profile::m_uiCutscenesUnlocked, 0x801, 0x11},
	    {"movie", [](Profile& r, APlomRewardScreen* p) { r.UnlockMovie(35, p); }, {4, 35},
	     &Profile::m_uiMoviesUnlocked, 0x8, 0x12},
	    {"mp level", [](Profile& r, APlomRewardScreen* p) { r.UnlockMPLevel(5, p); }, {6, 5},
	     &Profile::m_uiNewFlagsExtended, 0x220, 0},
	};
	for (const Case& rCase : aCases) {
		Profile oData;
		RecordingRewards oRewards;
		rCase.m_fnUnlock(oData, &oRewards);
		EXPECT_EQ(oData.*rCase.m_pBits, rCase.m_uiBits) << rCase.m_szName;
		EXPECT_EQ(oData.m_uiNewFlags, rCase.m_uiNewFlags) << rCase.m_szName;
		EXPECT_EQ(oData.m_uiRevealFlags, rCase.m_uiNewFlags) << rCase.m_szName;
		const Profile oOnce = oData;
		rCase.m_fnUnlock(oData, &oRewards);
		// The second unlock must change no byte of the record, and the reward list must still hold
		// one entry.
		EXPECT_EQ(0, memcmp(&oOnce, &oData, sizeof(Profile))) << rCase.m_szName;
		ASSERT_EQ(oRewards.m_vecRewards.size(), 1u) << rCase.m_szName;
		EXPECT_EQ(oRewards.m_vecRewards[0], rCase.m_oReward) << rCase.m_szName;
	}
}

TEST(EnSaveDataTest, UnlockSideFlags)
{
	Profile oData;
	RecordingRewards oRewards;
	oData.UnlockSprint(3, 7, &oRewards);
	// A sprint has flags of its own, by sprint number: 1 << 7 = 0x80.
	EXPECT_EQ(oData.m_uiSprintNewFlags, 0x80u);
	EXPECT_EQ(oData.m_uiSprintRevealFlags, 0x80u);
	oData.UnlockMPLevel(5, &oRewards);
	// The new level adds bit 5 to the starting set, 27 + 32 = 59.
	EXPECT_EQ(oData.m_uiMPLevelsUnlocked, 27u | 0x20u);
	EXPECT_EQ(oData.m_uiRevealFlagsExtended, 0x220u);
	oData.UnlockGallery(10, &oRewards);
	EXPECT_EQ(oData.m_usGalleriesUnlocked, 0x400);
	EXPECT_EQ(oData.m_uiNewFlags & 0x14u, 0x14u);
	// A state bit other than "completed" sends nothing and sets no new flag.
	const TUINT32 uiFlags = oData.m_uiNewFlags;
	oData.SetLevelStateBit(2, EnSaveData::LEVELSTATE_OddSprint, &oRewards);
	// Bit 3 gives 0x8, next to the 0x1 that the state byte starts with.
	EXPECT_EQ(oData.m_aucLevelState[2], 0x09);
	EXPECT_EQ(oData.m_uiNewFlags, uiFlags);
	// A gallery beyond the 16-bit word is never stored, so it is never rewarded.
	oData.UnlockGallery(20, &oRewards);
	// The three are sprint 7, multiplayer level 5 and gallery 10.
	EXPECT_EQ(oRewards.m_vecRewards.size(), 3u);
}

TEST(EnSaveDataTest, NameIsReadAsAtMostTwelveUnits)
{
	Profile oData;
	for (TINT i = 0; i < 11; i++) oData.m_wszName[i] = u'a';
	EXPECT_EQ(oData.GetNameLength(), 11);
	// Eleven units are ended by the zero behind them. The twelfth fills the field, so the length
	// must come from the field's size, with no terminator to find.
	oData.m_wszName[11] = u'b';
	EXPECT_EQ(oData.GetNameLength(), 12);
}

TEST(EnSaveDataTest, CopyFromTakesEveryByte)
{
	EnSaveData oA;
	EnSaveData oB;
	oA.GetSlot(1)->m_bUsedSlot = 1;
	oA.GetSlot(1)->m_oData.m_uiTopicsSeen = 0x55;
	oA.WriteHeader();
	oA.UpdateChecksum();
	oB.CopyFrom(oA);
	EXPECT_EQ(0, memcmp(oA.GetBuffer(), oB.GetBuffer(), oA.GetBufferSize()));
	oB.Reset();
	// Unlike a newly built buffer, one that was reset is valid at once, without WriteHeader and
	// UpdateChecksum being called here.
	EXPECT_TRUE(oB.GetSaveData()->Validate());
	EXPECT_FALSE(oB.GetSlot(1)->IsUsed());
}
