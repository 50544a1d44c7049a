/*
 * Checks that music data files are read back as written, refused when malformed and found by name.
 * Most tests describe a piece as a spec, let the shared writer turn it into file bytes, load those
 * through a memory file into an AMusicData and compare its getters with the spec. Malformed
 * variants take the same path and must leave the object empty with a single error line. The sample
 * pieces are also decoded with vorbisfile, where counted sign changes stand for the pitch of each
 * stem. A derived fixture swaps the container's file reader for a static function, so that loading
 * by name needs no disk; that hook is global and has to be removed after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "engine/File/TVRB.h"
#include "game/Sound/AMusicData.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/MusicDataWriter.h"
#include "tools/sampledata/SampleMusic.h"

using namespace Varen;
using VarenFormats::MusicDataSpec;

namespace {

constexpr int32_t kMusicDataTestTracks = 4;
constexpr uint32_t kMusicDataTestLengthMs = 4000;
// With a length of 4000 ms this gives 4000 / 500 = 8 beats, and at four beats a bar, 2 bars; the
// tests below count on both.
constexpr uint32_t kMusicDataTestBeatMs = 500;

// Shared helpers that turn a spec or raw bytes into a loaded AMusicData and keep what the memory
// files read from.
class AMusicDataTest : public testing::Test
{
protected:
	// A well-formed piece that the tests alter one field at a time, so that a failure points at
	// that field.
	static MusicDataSpec Basic(int32_t a_iNumTracks = kMusicDataTestTracks)
	{
		return VarenFormats::MakeBasicMusicDataSpec(a_iNumTracks, kMusicDataTestLengthMs, kMusicDataTestBeatMs);
	}

	bool LoadBytes(AMusicData& a_rData, std::vector<uint8_t> a_vecFile)
	{
		// The argument is moved into the fixture before it is wrapped, because the parameter
		// itself is gone when this method returns.
		m_vecFiles.push_back(std::move(a_vecFile));
		// The name "test" is what the error lines quote; the test of the malformed files looks for
		// it.
		return a_rData.LoadFromFile(m_oFiles.System().Wrap(m_vecFiles.back()), "test");
	}

	bool LoadSpec(AMusicData& a_rData, const MusicDataSpec& a_rSpec)
	{
		return LoadBytes(a_rData, VarenFormats::MakeMusicDataFile(a_rSpec));
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	// Kept while the data is read: a memory file reads from its vector.
	std::vector<std::vector<uint8_t>> m_vecFiles;
};

TEST_F(AMusicDataTest, StemsTakeTheirTypeAndPanFromTheRecord)
{
	MusicDataSpec oSpec = Basic(3);
	// Bit n stands for stem n, so 0b100 makes stem 2 the only 3D one.
	oSpec.m_ui3DMask = 0b100;
	oSpec.m_vecPans = {-1.0f, 0.5f, 0.0f};
	AMusicData oData;
	ASSERT_TRUE(LoadSpec(oData, oSpec));
	ASSERT_EQ(oData.GetNumTracks(), 3);
	EXPECT_EQ(oData.GetTrackType(0), AMusicData::TRACK_2D);
	EXPECT_EQ(oData.GetTrackType(1), AMusicData::TRACK_2D);
	EXPECT_EQ(oData.GetTrackType(2), AMusicData::TRACK_3D);
	EXPECT_EQ(oData.GetPan(0), -1.0f);
	EXPECT_EQ(oData.GetPan(1), 0.5f);
	// Stems outside the stream: the mask's bits above it mean nothing.
	EXPECT_EQ(oData.GetTrackType(3), AMusicData::TRACK_2D);
	// An index below zero or past the last stem is answered with the plain defaults, 2D and a pan
	// of 0.
	EXPECT_EQ(oData.GetTrackType(-1), AMusicData::TRACK_2D);
	EXPECT_EQ(oData.GetPan(3), 0.0f);
}

// "default" and an empty name mean no stream; key frames, snapshots and sync data load all the same.
TEST_F(AMusicDataTest, TheStreamNameDefaultLeavesNoStreamWhileTheRestLoads)
{
	const struct
	{
		// The first name is the one written to the file, the second the one GetStreamName must
		// return, with null for no stream.
		const char* m_szStored;
		const char* m_szStream;
	} aMusicDataStreamCases[] = {
	    {"default", nullptr},
	    {"", nullptr},
	    {"Music/calm.ogg", "Music/calm.ogg"},
	};
	for (const auto& rCase : aMusicDataStreamCases) {
		SCOPED_TRACE(rCase.m_szStored);
		MusicDataSpec oSpec = Basic();
		oSpec.m_strStream = rCase.m_szStored;
		AMusicData oData;
		ASSERT_TRUE(LoadSpec(oData, oSpec));
		if (rCase.m_szStream == nullptr) EXPECT_EQ(oData.GetStreamName(), nullptr);
		else EXPECT_STREQ(oData.GetStreamName(), rCase.m_szStream);
		// These counts come from the basic spec and must be the same in all three cases, as the
		// stream name has no say in them.
		EXPECT_EQ(oData.GetNumRegularKeyFrames(), 2);
		EXPECT_EQ(oData.GetNumSnapshots(), 4);
		ASSERT_NE(oData.GetSyncPoints(), nullptr);
		// 4000 / 500 = 8 beats.
		EXPECT_EQ(oData.GetSyncPoints()->m_iNumBeats, int32_t(kMusicDataTestLengthMs / kMusicDataTestBeatMs));
	}
}

TEST_F(AMusicDataTest, SnapshotSearchStopsAtTheFirstGreaterFirstByte)
{
	// The search runs in stored order and gives up at the first name whose first byte is greater
	// than the wanted one. "rainbow" passes "combo" and "inked" and stops at "silent"; in the
	// unsorted list "inked" is never reached, because "silent" stops the search at once. After the
	// first byte case is ignored, so "sILENT" finds "silent".
	const struct
	{
		std::vector<const char*> m_vecStored;
		const char* m_szWanted;
		int m_iFound; // index in the file, -1 for none
	} aMusicDataSnapshotCases[] = {
	    {{"combo", "inked", "silent"}, "combo", 0},
	    {{"combo", "inked", "silent"}, "inked", 1},
	    {{"combo", "inked", "silent"}, "sILENT", 2},
	    {{"combo", "inked", "silent"}, "rainbow", -1},
	    {{"combo", "inked", "silent"}, "", -1},
	    {{"silent", "inked"}, "silent", 0},
	    {{"silent", "inked"}, "inked", -1},
	    // The first byte is compared as stored: "I" stops the search at "c".
	    {{"combo", "inked"}, "Inked", -1},
	};
	for (const auto& rCase : aMusicDataSnapshotCases) {
		SCOPED_TRACE(std::string(rCase.m_vecStored[0]) + " .. " + rCase.m_szWanted);
		MusicDataSpec oSpec = Basic();
		// The basic snapshots are dropped so that the indices of the table are those of the file.
		// Each new one gets a volume for every stem.
		oSpec.m_vecSnapshots.clear();
		for (const char* szName : rCase.m_vecStored)
			oSpec.m_vecSnapshots.push_back({szName, 1.0f, 1.0f, 1.0f, 0, std::vector<float>(kMusicDataTestTracks, 0.5f)});
		AMusicData oData;
		ASSERT_TRUE(LoadSpec(oData, oSpec));
		// The index is turned into the address of the record in the same loaded data, so the
		// comparison below is for the very same record and not for an equal one.
		const AMusicData::SnapshotKeyFrame* pExpected = rCase.m_iFound < 0 ? nullptr : oData.GetSnapshot(rCase.m_iFound);
		EXPECT_EQ(oData.FindSnapshot(rCase.m_szWanted), pExpected);
	}
	AMusicData oData;
	ASSERT_TRUE(LoadSpec(oData, Basic()));
	// A null name is valid input and finds nothing.
	EXPECT_EQ(oData.FindSnapshot(nullptr), nullptr);
}

// Indices are unsigned 16-bit in the records and taken as signed: 0x8000 and above give nothing
// even in a list that long.
TEST_F(AMusicDataTest, StringIndicesOutsideTheListGiveNoString)
{
	MusicDataSpec oSpec = Basic();
	// Long enough for the highest permitted index to have a string. Entry 2 differs, which shows
	// that the index picks the entry.
	oSpec.m_vecStrings.assign(AMusicData::MAX_STRING_INDEX + 1, "s");
	oSpec.m_vecStrings[2] = "third";
	AMusicData oLong;
	ASSERT_TRUE(LoadSpec(oLong, oSpec));
	EXPECT_STREQ(oLong.GetString(2), "third");
	EXPECT_STREQ(oLong.GetString(0x7FFF), "s");
	// As signed 16-bit values 0x8000 is -32768 and 0xFFFF is -1, both below the list.
	EXPECT_EQ(oLong.GetString(0x8000), nullptr);
	EXPECT_EQ(oLong.GetString(0xFFFF), nullptr);

	AMusicData oShort;
	ASSERT_TRUE(LoadSpec(oShort, Basic()));
	const TINT iCount = oShort.GetNumStrings();
	ASSERT_EQ(iCount, 3);
	// With three strings the last valid index is 2; index 3, equal to the count, must already give
	// null.
	EXPECT_STREQ(oShort.GetString(TUINT16(iCount - 1)), "colour_chord");
	EXPECT_EQ(oShort.GetString(TUINT16(iCount)), nullptr);
}

TEST_F(AMusicDataTest, RecordsReadBackAsWritten)
{
	MusicDataSpec oSpec = Basic();
	oSpec.m_iSilentStart = 1;
	oSpec.m_fReferenceFadeIn = 3.5f;
	oSpec.m_strSFXProject = "Plom07_Music";
	oSpec.m_vecStrings = {"grp_a", "note_up", "note_any"};
	// Load groups are indices into the string list above: 0 is "grp_a", while 7 lies outside the
	// three strings.
	oSpec.m_vecLoadGroups = {0, 7};
	// Colour 7 has one entry for melody 2 with event name 1, then one for melody 0 with event name
	// 2.
	oSpec.m_vecColours[7] = {12, {{2, 1, 0}, {0, 2, 0}}};
	AMusicData oData;
	ASSERT_TRUE(LoadSpec(oData, oSpec));

	EXPECT_TRUE(oData.IsSilentStart());
	EXPECT_EQ(oData.GetReferenceFadeInTime(), 3.5f);
	// The spec leaves the project as it is and sets only the SFX project, so the two must be read
	// from separate fields.
	EXPECT_STREQ(oData.GetProject(), AMusicData::DEFAULT_PROJECT);
	EXPECT_STREQ(oData.GetSFXProject(), "Plom07_Music");
	EXPECT_STREQ(oData.GetSFXGroup(), "music_sfx");
	EXPECT_STREQ(oData.GetSFXEventPrefix(), "mus_");

	ASSERT_EQ(oData.GetNumLoadGroups(), 2);
	EXPECT_STREQ(oData.GetLoadGroupName(0), "grp_a");
	// The group exists but its string does not; the next line asks for a group past the count.
	// Both give null.
	EXPECT_EQ(oData.GetLoadGroupName(1), nullptr);
	EXPECT_EQ(oData.GetLoadGroupName(2), nullptr);

	const AMusicData::VolumeKeyFrame* pLast = oData.GetRegularKeyFrame(1);
	ASSERT_NE(pLast, nullptr);
	EXPECT_EQ(pLast->m_fPercentageComplete, 100.0f);
	// Reads the last stem's volume, which would be wrong if the list were shorter than the stem
	// count.
	EXPECT_EQ(pLast->m_pfVolumes.Get()[kMusicDataTestTracks - 1], 1.0f);
	EXPECT_EQ(oData.GetRegularKeyFrame(2), nullptr);
	const AMusicData::SnapshotKeyFrame* pInked = oData.FindSnapshot("inked");
	ASSERT_NE(pInked, nullptr);
	EXPECT_EQ(pInked->m_iType, AMusicData::SNAPSHOT_UPPER_LIMIT);
	EXPECT_EQ(pInked->m_fPitch, 0.9f);

	// The first entry whose melody matches or is 0.
	ASSERT_NE(oData.GetBuildingColour(7), nullptr);
	EXPECT_EQ(oData.GetBuildingColour(7)->m_iColour, 12);
	EXPECT_EQ(oData.FindBuildingColourEntry(7, 2)->m_uiEventName, 1);
	// No entry is for melody 5, so the one with melody 0 answers. As the first fitting entry wins,
	// a melody 0 entry placed in front would hide those behind it.
	EXPECT_EQ(oData.FindBuildingColourEntry(7, 5)->m_uiEventName, 2);
	// Colours run from 0 to SOUND_COLOUR_NUMOF - 1; the end value and -1 must give null instead of
	// reading beside the list.
	EXPECT_EQ(oData.GetBuildingColour(AMusicData::SOUND_COLOUR_NUMOF), nullptr);
	EXPECT_EQ(oData.FindBuildingColourEntry(-1, 0), nullptr);

	ASSERT_EQ(oData.GetNumScoreMarkers(), 2);
	EXPECT_EQ(oData.GetScoreMarker(1), 50.0f);
	const AMusicData::SyncPoints* pSync = oData.GetSyncPoints();
	ASSERT_NE(pSync, nullptr);
	EXPECT_EQ(pSync->m_puiBeats.Get()[1], kMusicDataTestBeatMs);
	// A bar has four beats, so the second one starts at 4 * 500 = 2000 ms.
	EXPECT_EQ(pSync->m_puiBars.Get()[1], 4 * kMusicDataTestBeatMs);
	EXPECT_EQ(pSync->m_pMelodyChanges.Get()[1].m_iValue, 2);
}

TEST_F(AMusicDataTest, SymbolsKeepTheirSpellings)
{
	// Kept in a local variable because the container reads from this vector while it loads.
	std::vector<uint8_t> vecFile = VarenFormats::MakeMusicDataFile(Basic());
	TVRB oVRB;
	ASSERT_EQ(oVRB.LoadFromFile(m_oFiles.System().Wrap(vecFile)), TVRB::ERROR_OK);
	for (const char* szSymbol : {"MusicData", "MusicSFXGroup", "MusicStringList", "BuilingColourSounds", "LoadGroupList",
	                             "syncpointstruct", "ScoreMarkerData"})
		EXPECT_NE(oVRB.FindSymbol(szSymbol), nullptr) << szSymbol;
	// Records are found by their exact symbol text, so this spelling is part of the file format:
	// putting the missing letter in would make the lookup fail.
	EXPECT_STREQ(AMusicData::SYMBOL_BUILDING_COLOURS, "BuilingColourSounds");
	EXPECT_STREQ(AMusicData::SYMBOL_SYNC_POINTS, "syncpointstruct");
	// The static readers work on a bare container and need no AMusicData.
	EXPECT_NE(AMusicData::ReadSyncPoints(&oVRB), nullptr);
	EXPECT_NE(AMusicData::ReadKeyFrameList(&oVRB), nullptr);
}

TEST_F(AMusicDataTest, OptionalRecordsMayBeAbsent)
{
	MusicDataSpec oSpec = Basic();
	// Leaves out every record that a piece can do without. The getters then have to answer with
	// null, zero or an empty count, and the load itself still succeeds.
	oSpec.m_bBuildingColours = false;
	oSpec.m_bLoadGroups = false;
	oSpec.m_bSyncPoints = false;
	oSpec.m_bScoreMarkers = false;
	oSpec.m_bReferenceKeyFrame = false;
	AMusicData oData;
	ASSERT_TRUE(LoadSpec(oData, oSpec));
	EXPECT_EQ(oData.GetBuildingColourList(), nullptr);
	// The lookup of an entry must cope with there being no colour list at all.
	EXPECT_EQ(oData.FindBuildingColourEntry(0, 0), nullptr);
	EXPECT_EQ(oData.GetNumLoadGroups(), 0);
	EXPECT_EQ(oData.GetSyncPoints(), nullptr);
	EXPECT_EQ(oData.GetNumScoreMarkers(), 0);
	EXPECT_EQ(oData.GetReferenceFadeInTime(), 0.0f);
	// Set up only now, so that it counts the assert of the one call below. Asking for a marker
	// that does not exist asserts once and still returns 0.
	VarenTest::AssertCapture oAsserts;
	EXPECT_EQ(oData.GetScoreMarker(0), 0.0f);
	EXPECT_EQ(oAsserts.Count(), 1u);
}

// The reason each malformed variant of the writer is refused for.
const std::map<std::string, const char*> s_mapMusicDataRefusals = {
    {"no MusicData", "no \"MusicData\""},
    {"no MusicSFXGroup", "no \"MusicSFXGroup\""},
    {"no MusicStringList", "no \"MusicStringList\""},
    {"nine stems", "stem count is outside 0..8"},
    {"negative stems", "stem count is outside 0..8"},
    {"one regular key frame", "fewer than two regular key frames"},
    {"regular key frames not increasing", "percentages do not increase"},
    {"a key frame short of volumes", "a regular key frame's volumes leave the file"},
    {"regular count past the file", "the regular key frames leave the file"},
    {"snapshot count past the file", "the snapshot key frames leave the file"},
    {"negative snapshot count", "the snapshot key frames leave the file"},
    {"snapshot without a name", "a snapshot's name or volumes leave the file"},
    {"stream name past the file", "the stream name is malformed"},
    {"stream name leaving its folder", "the stream name is malformed"},
    {"project leaving its folder", "the project name is malformed"},
    {"string count past the table", "the string table leaves the file"},
    {"string past the file", "a string of the string list is malformed"},
    {"eight building colours", "does not hold 9 colours"},
    {"building colour entries past the file", "a building colour's entries leave the file"},
    {"load-group count past the file", "the load-group list leaves its file"},
    {"beat count past the file", "a sync-point list leaves its file"},
    {"negative chord count", "a sync-point list leaves its file"},
    {"beats past the file", "a sync-point list leaves its file"},
    {"score marker count past the file", "the score markers leave their file"},
    {"score markers cut short", "the score markers leave their file"},
    {"a score marker not a number", "a score marker is not a number"},
};

// Each variant is the basic piece with one fault; the data refuses it whole, for that fault,
// and stays usable.
TEST_F(AMusicDataTest, MalformedFilesAreRefusedWithAnErrorLine)
{
	const std::vector<VarenFormats::MusicDataVariant> vecVariants = VarenFormats::MakeMalformedMusicData();
	// Together with the lookup by name in the loop, this keeps table and writer in step: a variant
	// added to the writer fails here until its reason is listed, and so does an entry whose
	// variant has gone.
	EXPECT_EQ(vecVariants.size(), s_mapMusicDataRefusals.size());
	AMusicData oData;
	for (const VarenFormats::MusicDataVariant& rVariant : vecVariants) {
		SCOPED_TRACE(rVariant.m_strName);
		const auto itRefusal = s_mapMusicDataRefusals.find(rVariant.m_strName);
		ASSERT_NE(itRefusal, s_mapMusicDataRefusals.end());
		// The same object first gets a good piece, so that the refusal has something to clear. On
		// a fresh object the checks below would hold even if old data were left behind.
		ASSERT_TRUE(LoadSpec(oData, Basic()));
		// Starts after the good load, so only lines from the refusal are counted.
		VarenTest::LogCapture oLog;
		EXPECT_FALSE(LoadBytes(oData, rVariant.m_vecFile));
		EXPECT_FALSE(oData.IsLoaded());
		EXPECT_EQ(oData.GetKeyFrameList(), nullptr);
		EXPECT_EQ(oData.GetNumTracks(), 0);
		EXPECT_EQ(oData.GetStreamName(), nullptr);
		EXPECT_EQ(oData.FindSnapshot("inked"), nullptr);
		// The container is emptied as well, not just the pointers into it.
		EXPECT_EQ(oData.GetContainer().GetHeader(), nullptr);
		ASSERT_EQ(oLog.Errors().size(), 1u);
		// rfind with position 0 can match only at the very start, so the line has to begin with
		// this text.
		EXPECT_EQ(oLog.Errors()[0].rfind("Music data 'test' refused: ", 0), 0u) << oLog.Errors()[0];
		// The reason must be the expected one; otherwise a variant could be refused for some other
		// fault and the test would not notice.
		EXPECT_NE(oLog.Errors()[0].find(itRefusal->second), std::string::npos) << oLog.Errors()[0];
	}
}

TEST_F(AMusicDataTest, MarkerFilesGiveTheirSyncPointsOnlyWhenSound)
{
	MusicDataSpec oSpec = Basic();
	// Without these three symbols the bytes are no complete music piece, and AMusicData would
	// refuse them, yet the sync points can still be read on their own.
	oSpec.m_bKeyFrameSymbol = false;
	oSpec.m_bSFXGroupSymbol = false;
	oSpec.m_bStringListSymbol = false;
	std::vector<uint8_t> vecGood = VarenFormats::MakeMusicDataFile(oSpec);
	TVRB oGood;
	ASSERT_EQ(oGood.LoadFromFile(m_oFiles.System().Wrap(vecGood)), TVRB::ERROR_OK);
	const AMusicData::SyncPoints* pSync = AMusicData::ReadSyncPoints(&oGood);
	ASSERT_NE(pSync, nullptr);
	// 4000 ms at 2000 ms a bar.
	EXPECT_EQ(pSync->m_iNumBars, 2);
	EXPECT_EQ(AMusicData::ReadKeyFrameList(&oGood), nullptr);
	EXPECT_EQ(AMusicData::ReadSyncPoints(nullptr), nullptr);

	VarenFormats::RecordImage oImage;
	VarenFormats::MusicDataOffsets oOffsets;
	// Writing into an image instead of straight to a file gives the offsets of the records, which
	// the patch below needs.
	VarenFormats::WriteMusicData(oImage, oSpec, &oOffsets);
	// Raises the beat count from 8 to 1000 while the list keeps its length, so the list would run
	// past the end of the file.
	oImage.PatchWord(oOffsets.m_uiSyncPoints + VarenFormats::MUSICDATA_SYNC_NUM_BEATS, 1000);
	std::vector<uint8_t> vecBad = oImage.ToVRB();
	TVRB oBad;
	// The container itself still loads; the fault lies inside the record and is found only when
	// the sync points are read.
	ASSERT_EQ(oBad.LoadFromFile(m_oFiles.System().Wrap(vecBad)), TVRB::ERROR_OK);
	VarenTest::LogCapture oLog;
	EXPECT_EQ(AMusicData::ReadSyncPoints(&oBad), nullptr);
	EXPECT_EQ(oLog.Errors().size(), 1u);
}

// Reads an Ogg Vorbis image from memory for vorbisfile.
struct MusicDataTestOggReader
{
	// Not owned: the vector has to outlive the decoding.
	const std::vector<uint8_t>* m_pBytes;
	size_t m_uiPosition;

	// Keeps to the contract of fread, which vorbisfile expects: copies at most size * count bytes,
	// moves the position on and returns the number of items.
	static size_t Read(void* a_pOut, size_t a_uiSize, size_t a_uiCount, void* a_pSource)
	{
		auto* pReader = static_cast<MusicDataTestOggReader*>(a_pSource);
		const size_t uiLeft = pReader->m_pBytes->size() - pReader->m_uiPosition;
		// Cut to what is left, so at the end it copies nothing and returns 0, which vorbisfile
		// takes as the end of the data.
		const size_t uiBytes = std::min(uiLeft, a_uiSize * a_uiCount);
		std::memcpy(a_pOut, pReader->m_pBytes->data() + pReader->m_uiPosition, uiBytes);
		pReader->m_uiPosition += uiBytes;
		return a_uiSize == 0 ? 0 : uiBytes / a_uiSize;
	}
};

// Sign changes of each channel over the whole stream: a steady tone's count follows its pitch.
std::vector<int> MusicDataTestCrossings(const std::vector<uint8_t>& a_rvecOgg, int& a_riChannels, long& a_rlRate, int64_t& a_riFrames)
{
	MusicDataTestOggReader oReader{&a_rvecOgg, 0};
	OggVorbis_File oFile;
	// Only reading is provided. With no seek function vorbisfile treats the source as a plain
	// stream, and with no close function ov_clear leaves the reader alone.
	const ov_callbacks oCallbacks = {&MusicDataTestOggReader::Read, nullptr, nullptr, nullptr};
	// On failure the list is empty and the output arguments stay untouched, so callers should give
	// them a starting value.
	if (ov_open_callbacks(&oReader, &oFile, nullptr, 0, oCallbacks) != 0) return {};
	// -1 asks for the current logical stream. The values are copied out, as the record belongs to
	// oFile and goes with ov_clear.
	const vorbis_info* pInfo = ov_info(&oFile, -1);
	a_riChannels = pInfo->channels;
	a_rlRate = pInfo->rate;
	a_riFrames = 0;
	std::vector<int> vecCrossings(size_t(a_riChannels), 0);
	// Kept outside the read loop, so that a sign change between two blocks is counted too.
	std::vector<float> vecLast(size_t(a_riChannels), 0.0f);
	float** ppPCM = nullptr;
	int iSection = 0;
	// The result is frames per channel, 0 at the end and negative on an error. Both end the loop,
	// so a damaged stream shows up as too few frames.
	for (long lFrames; (lFrames = ov_read_float(&oFile, &ppPCM, 1024, &iSection)) > 0; a_riFrames += lFrames) {
		for (int c = 0; c < a_riChannels; c++) {
			for (long f = 0; f < lFrames; f++) {
				const float fValue = ppPCM[c][f];
				// The last value starts at 0, so the first sample that is not zero counts as well.
				// The samples 0.2, -0.1, 0, -0.3, 0.4 give three: at 0.2, at -0.1 and at 0.4.
				if ((fValue > 0.0f && vecLast[size_t(c)] <= 0.0f) || (fValue < 0.0f && vecLast[size_t(c)] >= 0.0f)) vecCrossings[size_t(c)]++;
				// Zeros are not remembered, so a wave that touches zero and returns to the same
				// side adds nothing.
				if (fValue != 0.0f) vecLast[size_t(c)] = fValue;
			}
		}
	}
	ov_clear(&oFile);
	return vecCrossings;
}

// The sample pieces load as a level loads them: four stems, a stream of four distinct tones
// beside the data, the snapshots and a beat every half second.
TEST_F(AMusicDataTest, SampleMusicLoadsWithFourStemStreams)
{
	std::map<std::string, std::vector<uint8_t>> mapFiles;
	// The bytes are moved, not copied, out of the temporary list and looked up by path from here
	// on.
	for (SampleData::File& rFile : SampleData::MusicFiles()) mapFiles[rFile.m_strPath] = std::move(rFile.m_vecBytes);
	const std::vector<std::string> vecNames = SampleData::MusicNames();
	EXPECT_EQ(vecNames.size(), 16u);
	// Every piece has two files, its data and its stream.
	EXPECT_EQ(mapFiles.size(), 2 * vecNames.size());
	for (const char* szName : {"FrontEnd", "calm", "default", "M05_lounge", "M09_Samba", "M12_Boss"}) {
		SCOPED_TRACE(szName);
		const std::string strName(szName);
		AMusicData oData;
		ASSERT_TRUE(LoadBytes(oData, mapFiles[std::string(SampleData::MUSIC_DATA_FOLDER) + strName + ".vrb"]));
		EXPECT_EQ(oData.GetNumTracks(), SampleData::MUSIC_STEMS);
		ASSERT_STREQ(oData.GetStreamName(), ("Music/" + strName + ".ogg").c_str());
		for (const char* szSnapshot : {"inked", "silent", "vistacam", "gallery", "rainbow", "electrocution", "grassbomb", "instruction",
		                               "bosslevel1", "bosslevel4", "bosslevelfinal"})
			EXPECT_NE(oData.FindSnapshot(szSnapshot), nullptr) << szSnapshot;
		EXPECT_EQ(oData.GetRegularKeyFrame(0)->m_fPercentageComplete, 0.0f);
		EXPECT_EQ(oData.GetRegularKeyFrame(1)->m_fPercentageComplete, 100.0f);
		const AMusicData::SyncPoints* pSync = oData.GetSyncPoints();
		ASSERT_NE(pSync, nullptr);
		ASSERT_EQ(pSync->m_iNumBeats, int32_t(SampleData::MUSIC_LENGTH_MS / SampleData::MUSIC_BEAT_MS));
		// Starts at 1, because each beat is compared with the one before it.
		for (int32_t i = 1; i < pSync->m_iNumBeats; i++)
			EXPECT_EQ(pSync->m_puiBeats.Get()[i] - pSync->m_puiBeats.Get()[i - 1], SampleData::MUSIC_BEAT_MS);
		for (TINT i = 0; i < AMusicData::SOUND_COLOUR_NUMOF; i++) {
			// Asks for melody 1, which may be answered by an entry for that melody or by one with
			// melody 0.
			const AMusicData::BuildingColourEntry* pEntry = oData.FindBuildingColourEntry(i, 1);
			ASSERT_NE(pEntry, nullptr);
			EXPECT_STREQ(oData.GetString(pEntry->m_uiEventGroup), "SFX/GUI");
			EXPECT_NE(oData.GetString(pEntry->m_uiEventName), nullptr);
		}

		// The stream name in the data is relative to the stream folder, hence the prefix.
		const std::vector<uint8_t>& rvecStream = mapFiles[std::string(SampleData::MUSIC_STREAM_FOLDER) + oData.GetStreamName()];
		// Making the stream a second time must give the same bytes, so the generator has to be
		// repeatable.
		EXPECT_EQ(rvecStream, SampleData::MusicStream(strName));
		int iChannels = 0;
		long lRate = 0;
		int64_t iFrames = 0;
		// The ratios to stem 0 are compared with a tolerance that grows with the expected value:
		// stem 3 should have 4 times the sign changes, give or take 0.2.
		const std::vector<int> vecCrossings = MusicDataTestCrossings(rvecStream, iChannels, lRate, iFrames);
		ASSERT_EQ(iChannels, SampleData::MUSIC_STEMS);
		EXPECT_EQ(lRate, long(SampleData::MUSIC_RATE));
		// Widened to 64 bits before the multiplication, which comes before the division by 1000 so
		// that no fraction is lost early.
		EXPECT_EQ(iFrames, int64_t(SampleData::MUSIC_RATE) * SampleData::MUSIC_LENGTH_MS / 1000);
		// Stem c plays c + 1 times the first stem's pitch.
		for (int c = 1; c < iChannels; c++)
			EXPECT_NEAR(double(vecCrossings[size_t(c)]) / vecCrossings[0], c + 1, 0.05 * (c + 1)) << "stem " << c;
	}
}

// Load names the file after the music; the container reader is served from memory.
class AMusicDataLoadTest : public AMusicDataTest
{
protected:
	void SetUp() override
	{
		// The read hook is a static function without access to the fixture, so it finds the bytes
		// and the file system through these two pointers. They are set before the hook is
		// installed.
		ms_pMusicDataFile = &m_vecFile;
		ms_pMusicDataFiles = &m_oFiles;
		TVRB::SetReadFunc(&Read);
	}

	void TearDown() override
	{
		// The hook goes first and the pointers it dereferences after it. Left in place, it would
		// serve later tests from a fixture that no longer exists.
		TVRB::SetReadFunc(TNULL);
		ms_pMusicDataFile = TNULL;
		ms_pMusicDataFiles = TNULL;
	}

	static TINT Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
	{
		// Only this exact path exists, so the test also checks how Load builds it from the music's
		// name. Any other path is answered like a file that cannot be opened.
		if (std::string(a_szFileName) != "Data/Sound/MusicData/calm.vrb") return TVRB::ERROR_CANNOTOPEN;
		return a_rVRB.LoadFromFile(ms_pMusicDataFiles->System().Wrap(*ms_pMusicDataFile));
	}

	// Filled by the test after SetUp; the static pointer refers to the vector object, so the later
	// assignment is seen.
	std::vector<uint8_t> m_vecFile;
	static inline std::vector<uint8_t>* ms_pMusicDataFile = TNULL;
	static inline VarenFormatsTest::MemoryFiles* ms_pMusicDataFiles = TNULL;
};

TEST_F(AMusicDataLoadTest, LoadReadsTheNamedFileOfTheMusicFolder)
{
	MusicDataSpec oSpec = Basic();
	oSpec.m_strStream = "Music/calm.ogg";
	m_vecFile = VarenFormats::MakeMusicDataFile(oSpec);
	AMusicData oData;
	ASSERT_TRUE(oData.Load("calm"));
	EXPECT_STREQ(oData.GetStreamName(), "Music/calm.ogg");

	VarenTest::LogCapture oLog;
	// A failed load must not leave the piece loaded before it in place, which the next line
	// checks.
	EXPECT_FALSE(oData.Load("missing"));
	EXPECT_FALSE(oData.IsLoaded());
	EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_ERROR, "Data/Sound/MusicData/missing.vrb"), 1u);
	// A name of 300 characters is refused with an error line of its own, which makes two with the
	// missing file.
	EXPECT_FALSE(oData.Load(std::string(300, 'x').c_str()));
	EXPECT_EQ(oLog.Errors().size(), 2u);

	// The asynchronous road: the container is filled elsewhere, then read.
	ASSERT_EQ(oData.GetContainer().Load("Data/Sound/MusicData/calm.vrb", 0), TVRB::ERROR_OK);
	EXPECT_TRUE(oData.Parse("calm"));
	oData.Unload();
	EXPECT_FALSE(oData.IsLoaded());
	// Unload has to empty the container too, even though it was filled directly and not by Load.
	EXPECT_EQ(oData.GetContainer().GetHeader(), nullptr);
}

} // namespace
