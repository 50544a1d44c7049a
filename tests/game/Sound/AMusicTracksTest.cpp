// The selectable tracks: their moods from the locale, which a profile may choose for a level, and
// the override track. No sound is needed: the manager is made without TSound.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/T2Locale/T2Locale.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/AMusicManager.h"
#include "tests/game/App/LevelTableImage.h"
#include "tests/game/Sound/AMusicManagerFixture.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/RecordImage.h"
#include "tools/sampledata/SampleLevelTable.h"

namespace {

using MusicManagerTest::MusicFixture;

// The mood checks read texts 566 to 577 and also ask for 565, so the table has to reach past 577.
constexpr int kTracksStrings = 600;
constexpr const char* kTracksStringFile = "tracks_strings.vrb";
constexpr const char* kTracksLevelFile = "tracks_levels.vrb";

// Text i reads "s<i>".
class TracksLocale : public Varen::T2Locale
{
public:
	TracksLocale() : T2Locale(1, 64 * 1024, nullptr) {}
	// The language index is ignored, so SetLanguage(0) reads the generated string file whatever
	// number it is given.
	const TCHAR* GetLanguageFilename(TINT) override { return kTracksStringFile; }
};

// The stream is a temporary, so it is flushed and closed at the end of the statement. The file is
// therefore complete before a caller loads it.
void WriteTracksFile(const char* a_szName, const VarenFormats::RecordImage& a_rImage)
{
	const std::vector<uint8_t> vecFile = a_rImage.ToVRB();
	std::ofstream(a_szName, std::ios::binary).write(reinterpret_cast<const char*>(vecFile.data()), std::streamsize(vecFile.size()));
}

// Builds the string table as a count word, a pointer field, an array of 4-byte pointers and then
// the texts. Both pointer levels are patched in once the target's offset is known.
VarenFormats::RecordImage TracksStrings()
{
	VarenFormats::RecordImage oImage;
	const uint32_t uiTable = oImage.AppendWord(kTracksStrings);
	const uint32_t uiArrayField = oImage.AppendWord(0);
	const uint32_t uiArray = oImage.AppendZeros(kTracksStrings * 4);
	oImage.PatchPointer(uiArrayField, uiArray);
	for (int i = 0; i < kTracksStrings; ++i) {
		const std::string strText = "s" + std::to_string(i);
		// Widening one char at a time is enough here because the texts are plain ASCII.
		const std::u16string strWide(strText.begin(), strText.end());
		oImage.Align(2);
		// The extra unit copies the terminating null, so "s9" takes three char16_t. Slot i of the
		// pointer array lies at uiArray + 4 * i.
		oImage.PatchPointer(uiArray + 4 * uint32_t(i), oImage.Append(strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t)));
	}
	oImage.Symbol("LocaleStrings", uiTable);
	return oImage;
}

// The story levels under their game-status names; a_rMusic[i] is level i's music.
VarenFormats::RecordImage TracksLevels(const std::vector<std::string>& a_rMusic)
{
	// A position in a_rMusic is also the story level's number, so the list must not be longer than
	// the names AGameStatus can give.
	std::vector<GameTest::LevelTableEntry> vecEntries;
	for (size_t i = 0; i < a_rMusic.size(); ++i)
		vecEntries.push_back({.m_strName = AGameStatus::GetSPLevelName(TINT(i)), .m_strMusic = a_rMusic[i]});
	return GameTest::MakeLevelTableImage(vecEntries);
}

class AMusicTracksTest : public MusicFixture
{
protected:
	// Each file has to be written before the call that reads it: the strings before SetLanguage,
	// the levels before Load.
	void SetUp() override
	{
		MusicFixture::SetUp();
		WriteTracksFile(kTracksStringFile, TracksStrings());
		m_oLocale.SetLanguage(0);
		// The availability cases rely on these positions: level 0 has M08_Cuban, level 3 has
		// M10_HipHop and level 9, the boss level, has M12_Boss.
		WriteTracksFile(kTracksLevelFile, TracksLevels({"M08_Cuban", "M02_Funk2", "M04_Funk4", "M10_HipHop", "M11_Disco",
		                                                "M07_DubSka", "M06_Orleans", "M03_Funk3", "M12_Boss_Remix",
		                                                "M12_Boss"}));
		ASSERT_TRUE(m_oLevels.Load(kTracksLevelFile));
	}

	TracksLocale m_oLocale;
	ALevelInformation m_oLevels;
};

} // namespace

// The moods follow the number in the track name: track 1 has text 566, track 5 has 570, track 9
// has 574 and the remix, 12, has 577. M12_Boss has no mood although it shares the remix's number,
// so names must match in full. Text 565, just before the first mood, gives null.
TEST_F(AMusicTracksTest, MoodsComeFromTheLocaleByTrackNameIgnoringCase)
{
	EXPECT_EQ(std::u16string(AMusicManager::GetTrackMoodName("m01_funk1")), u"s566");
	EXPECT_EQ(std::u16string(AMusicManager::GetTrackMoodName("M09_Samba")), u"s574");
	EXPECT_EQ(std::u16string(AMusicManager::GetTrackMoodName("M12_Boss")), u"No mood found");
	EXPECT_STREQ(AMusicManager::GetTrackByMoodName(u"S570"), "M05_lounge");
	EXPECT_STREQ(AMusicManager::GetTrackByMoodName(u"s577"), "M12_Boss_Remix");
	EXPECT_EQ(AMusicManager::GetTrackByMoodName(u"s565"), nullptr);

	// Track numbers do not follow the numbers in the names: the lounge, M05, is track 0 and the
	// samba, M09, is the last.
	EXPECT_STREQ(AMusicManager::GetTrackName(0), "M05_lounge");
	EXPECT_STREQ(AMusicManager::GetTrackName(AMusicManager::MUSIC_NUM_SP_TRACKS - 1), "M09_Samba");
	// The count itself is the first number out of range. It both asserts and returns null, and the
	// capture must exist before the call to see the assertion.
	VarenTest::AssertCapture oAsserts;
	EXPECT_EQ(AMusicManager::GetTrackName(AMusicManager::MUSIC_NUM_SP_TRACKS), nullptr);
	EXPECT_TRUE(oAsserts.Saw("a_iTrackNumber < MUSIC_NUM_SP_TRACKS"));
}

TEST_F(AMusicTracksTest, ATrackIsAvailableByTheLevelTheProfileAndItsUnlocks)
{
	// LEVELSTATE_Completed is a bit number, so it is shifted into a mask before it is combined
	// with a level's state byte.
	constexpr TUINT8 kTracksCompleted = 1u << EnSaveData::LEVELSTATE_Completed;
	// Each row changes one condition and asks for one track on one level. For example, the samba
	// on level 2 is refused on a new profile, but with level 9's completed bit set it is
	// available, without an unlock bit in the music word.
	const struct
	{
		const char* m_szCase;
		bool m_bProfile;
		TUINT32 m_uiMusicWord;
		// Level whose state gets the completed bit; -1 none.
		TINT m_iCompleted;
		const char* m_szTrack;
		TINT m_iLevel;
		bool m_bAvailable;
	} aTracksCases[] = {
	    {"funk 1 on level 3", true, 0, -1, "M01_Funk1", 3, true},
	    {"funk 1 on the boss level", true, 0, -1, "M01_Funk1", 9, false},
	    {"the boss remix on the boss level", true, 0, -1, "m12_boss_remix", 9, true},
	    {"the boss track on the boss level", false, 0, -1, "M12_Boss", 9, true},
	    {"random without a profile", false, 0, -1, "RANDOM", 3, true},
	    {"lounge without a profile", false, 0, -1, "M05_lounge", 3, false},
	    {"unlock bit 0x4", true, 0x4, -1, "M11_Disco", 2, true},
	    {"unlock bit 0x8", true, 0x8, -1, "M09_Samba", 2, true},
	    {"a single track's bit is no unlock", true, 0x2, -1, "M02_Funk2", 2, false},
	    {"samba of a new profile", true, 0, -1, "M09_Samba", 2, false},
	    {"samba once the boss level is completed", true, 0, 9, "M09_Samba", 2, true},
	    {"the level's own music", true, 0, -1, "M10_HipHop", 3, true},
	    {"another level's music of a new profile", true, 0, -1, "M10_HipHop", 2, false},
	    {"a completed level's music", true, 0, 3, "M10_HipHop", 2, true},
	    {"level 0's music is not counted", true, 0, 0, "M08_Cuban", 0, false},
	};
	for (const auto& rCase : aTracksCases) {
		SCOPED_TRACE(rCase.m_szCase);
		// The save data and profile manager are made anew for each row, so unlocks and completed
		// levels do not carry over.
		EnSaveData oSave;
		APlayerProfileManager oProfiles(&oSave);
		EnSaveData::ProfileData& rData = oSave.GetSlot(0)->m_oData;
		rData.Reset();
		// Every level of a new profile has its reset bit set and none its completed bit.
		for (TINT i = 0; i < EnSaveData::STORY_LEVEL_COUNT; ++i) {
			EXPECT_NE(rData.m_aucLevelState[i] & (1u << EnSaveData::LEVELSTATE_Reset), 0u);
			EXPECT_FALSE(rData.IsLevelCompleted(i));
		}
		// These edits must follow Reset, which puts the profile into its new state.
		rData.m_uiMusicTracks = rCase.m_uiMusicWord;
		// The bit is added with an or, so the level keeps the reset bit checked above.
		if (rCase.m_iCompleted >= 0) rData.m_aucLevelState[rCase.m_iCompleted] |= kTracksCompleted;
		// Slot 0 is the one edited above. With NO_PROFILE its contents stay in the save but belong
		// to no current profile.
		oProfiles.SetCurrentSaveSlot(rCase.m_bProfile ? 0 : APlayerProfileManager::NO_PROFILE);
		EXPECT_EQ(Music().IsTrackAvailable(rCase.m_szTrack, rCase.m_iLevel), rCase.m_bAvailable);
	}
}

// The level selection's music panel offers story level i track i + 1 first (level 0: track 0, the
// lounge): on a new profile it is the level's own music, or the track field could not start it.
TEST_F(AMusicTracksTest, EveryStoryLevelOfTheSampleTableOffersItsFirstTrackOnANewProfile)
{
	const std::vector<uint8_t> vecTable = SampleData::LevelTable(false);
	// Replaces the level file from SetUp, and the same m_oLevels object then loads the sample
	// table in its place.
	std::ofstream(kTracksLevelFile, std::ios::binary).write(reinterpret_cast<const char*>(vecTable.data()), std::streamsize(vecTable.size()));
	ASSERT_TRUE(m_oLevels.Load(kTracksLevelFile));
	EnSaveData oSave;
	APlayerProfileManager oProfiles(&oSave);
	oSave.GetSlot(0)->m_oData.Reset();
	oProfiles.SetCurrentSaveSlot(0);
	int iStoryLevels = 0;
	for (TINT iLevel = 0; iLevel < AGameStatus::SPLevel_NUMOF; ++iLevel) {
		// The sample table holds just some of the story levels, and a negative index marks one it
		// lacks.
		if (m_oLevels.GetLevelIndex(AGameStatus::GetSPLevelName(iLevel)) < 0) continue;
		++iStoryLevels;
		const TCHAR* szTrack = AMusicManager::GetTrackName(iLevel != 0 ? iLevel + 1 : 0);
		EXPECT_TRUE(Music().IsTrackAvailable(szTrack, iLevel)) << AGameStatus::GetSPLevelName(iLevel) << ": " << szTrack;
	}
	// The street, the harbour and the rooftops.
	EXPECT_EQ(iStoryLevels, 3);
}

// The order is random, so the first four picks are compared as a set; a repeated track would leave
// the set one short. The fifth pick must equal the first, which shows that the round starts again
// in the same order.
TEST_F(AMusicTracksTest, TheRandomOverrideTakesEachFunkTrackOnceInTurn)
{
	std::vector<std::string> vecTracks;
	for (TINT i = 0; i < 5; ++i) {
		Music().SetRandomMusicOverride();
		ASSERT_TRUE(Music().UsingMusicOverride());
		vecTracks.push_back(Music().GetMusicOverrideName());
	}
	EXPECT_EQ(std::set<std::string>(vecTracks.begin(), vecTracks.begin() + 4),
	          (std::set<std::string>{"M01_Funk1", "M02_Funk2", "M03_Funk3", "M04_Funk4"}));
	EXPECT_EQ(vecTracks[4], vecTracks[0]);

	Music().ClearMusicOverride();
	EXPECT_FALSE(Music().UsingMusicOverride());
	EXPECT_EQ(Music().GetMusicOverrideName(), nullptr);
}

// The override's music data loads at once, and unloading the music keeps the override.
TEST_F(AMusicTracksTest, TheOverridesMusicDataLoadsAndOutlivesAnUnload)
{
	// The boss track's data must be on disk before LoadOverrideMusicData, which reads it during
	// the call.
	WriteMusic(MusicManagerTest::BasicSpec(), "M12_Boss");
	Music().SetBossMusicOverride();
	EXPECT_STREQ(Music().GetMusicOverrideName(), "M12_Boss");
	Music().LoadOverrideMusicData(TFALSE);
	EXPECT_TRUE(Music().GetMusicData().IsLoaded());
	Music().UnloadMusic();
	EXPECT_FALSE(Music().GetMusicData().IsLoaded());
	EXPECT_TRUE(Music().UsingMusicOverride());

	// With the override cleared there is no track to load, so the same call asserts and leaves the
	// music data unloaded.
	Music().ClearMusicOverride();
	VarenTest::AssertCapture oAsserts;
	Music().LoadOverrideMusicData(TFALSE);
	EXPECT_TRUE(oAsserts.Saw("UsingMusicOverride()"));
	EXPECT_FALSE(Music().GetMusicData().IsLoaded());
}
