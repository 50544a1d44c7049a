/*
 * Builds level tables as container images in memory and checks how they are read and how a level's
 * data blocks are found and loaded. MakeTable lays out the image, ContainerFiles serves it under a
 * path, and ALevelInformation::Load reads it back or refuses it. A record obtained from the loaded
 * table is then given to ACurrentLevelInformation, which turns block numbers into paths and
 * fetches the containers, through a loader if one exists or else at once. The table must therefore
 * be loaded before a current level is made from it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"

using GameTest::ContainerFiles;
using GameTest::ContainerImage;

namespace {

constexpr const char* TABLE = "data/Levels.vrb";

struct LevelEntry
{
	std::string m_strName;
	std::string m_strDirectory;
};

// "LevelsMain" (or a_szSymbol) with one record per entry; a count of 0 or more replaces the
// true count.
ContainerImage MakeTable(const std::vector<LevelEntry>& a_rLevels, int64_t a_iCount = -1,
                         const char* a_szSymbol = "LevelsMain")
{
	ContainerImage oImage;
	// The 64-bit count lets 0x80000000 arrive as a positive number, so it is not taken for "use
	// the true count"; the cast then stores it as a word with its sign bit set.
	uint32_t uiHeader =
	    oImage.AppendWord(static_cast<uint32_t>(a_iCount < 0 ? static_cast<int64_t>(a_rLevels.size()) : a_iCount));
	// A placeholder at offset 4, patched once the offset of the records is known.
	uint32_t uiRecordsField = oImage.AppendWord(0);
	oImage.Align(4);
	uint32_t uiRecords = oImage.Size();
	// All the records go in before any text, so that they form one unbroken array of 100-byte
	// steps. Bytes that are not patched later stay zero, which is why the second timer pointer
	// reads as null.
	for (size_t i = 0; i < a_rLevels.size(); i++) oImage.Append(std::vector<uint8_t>(100, 0).data(), 100);
	oImage.PatchPointer(uiRecordsField, uiRecords);
	for (size_t i = 0; i < a_rLevels.size(); i++) {
		uint32_t uiRecord = uiRecords + static_cast<uint32_t>(i) * 100;
		// Offsets within a record: 0 name, 4 directory, 48 sprint level, 92 pointer to the timer
		// value. They must match LevelProperties.
		oImage.PatchPointer(uiRecord + 0, oImage.AppendText(a_rLevels[i].m_strName));
		oImage.PatchPointer(uiRecord + 4, oImage.AppendText(a_rLevels[i].m_strDirectory));
		// The texts can end at any byte, and the timer is a 32-bit word.
		oImage.Align(4);
		uint32_t uiTimer = oImage.AppendWord(90 + static_cast<uint32_t>(i));
		// The timer values differ by record (90, 91, 92), so a test can tell whose value it reads.
		oImage.PatchPointer(uiRecord + 92, uiTimer);
		oImage.PatchWord(uiRecord + 48, static_cast<uint32_t>(i));
	}
	oImage.Symbol(a_szSymbol, uiHeader);
	return oImage;
}

} // namespace

class ALevelInformationTest : public testing::Test
{
protected:
	ContainerFiles m_oFiles;
	ALevelInformation m_oLevels;
};

TEST_F(ALevelInformationTest, NamesFindTheirRecords)
{
	// Two bytes longer than the part that is compared: a lookup with 128 equal bytes and a
	// different ending still finds record 2.
	std::string strLong(130, 'q');
	m_oFiles.Add(TABLE, MakeTable({ { "City", "City" }, { "spaceship", "Space" }, { strLong, "Long" } }));
	ASSERT_TRUE(m_oLevels.Load(TABLE));
	EXPECT_EQ(ALevelInformation::GetSingleton(), &m_oLevels);
	ASSERT_EQ(m_oLevels.GetNumLevels(), 3);

	EXPECT_EQ(m_oLevels.GetLevelIndex("City"), 0);
	EXPECT_EQ(m_oLevels.GetLevelIndex("spaceship"), 1);
	EXPECT_EQ(m_oLevels.GetLevelIndex("city"), -1);
	EXPECT_EQ(m_oLevels.GetLevelIndex("Nowhere"), -1);
	// Only the first 128 bytes of a name count.
	EXPECT_EQ(m_oLevels.GetLevelIndex((std::string(128, 'q') + "zz").c_str()), 2);

	ALevelInformation::LevelProperties* pSpace = m_oLevels.GetLevel(1);
	ASSERT_NE(pSpace, nullptr);
	EXPECT_STREQ(pSpace->m_directory.Get(), "Space");
	EXPECT_EQ(pSpace->m_sprintLevel, 1);
	EXPECT_EQ(*pSpace->m_pTimerValue.Get(), 91);
	EXPECT_EQ(pSpace->m_pTimerValueMode2.Get(), nullptr);
	// The way back from a record to its index accepts the start of a record only; a pointer 4
	// bytes into record 1 gives -1.
	EXPECT_EQ(m_oLevels.GetLevelIndexFromRecord(pSpace), 1);
	EXPECT_EQ(m_oLevels.GetLevelIndexFromRecord(reinterpret_cast<ALevelInformation::LevelProperties*>(
	              reinterpret_cast<char*>(pSpace) + 4)),
	          -1);

	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_oLevels.GetLevel(3), nullptr);
	EXPECT_EQ(m_oLevels.GetLevel(-1), nullptr);
	// The two refused indexes, one past the end and one below zero, leave one captured assert
	// between them.
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST_F(ALevelInformationTest, BadTablesHoldNoLevels)
{
	struct Case
	{
		const char* m_szWhat;
		ContainerImage m_oImage;
	};
	std::vector<Case> vecCases;
	// An image of size 0 tells the loop below to add no file at all.
	vecCases.push_back({ "missing file", ContainerImage() });
	vecCases.push_back({ "no LevelsMain", MakeTable({ { "A", "A" } }, -1, "LevelsOther") });
	vecCases.push_back({ "count past the records", MakeTable({ { "A", "A" } }, 40) });
	vecCases.push_back({ "negative count", MakeTable({ { "A", "A" } }, 0x80000000LL) });
	vecCases.push_back({ "empty folder", MakeTable({ { "A", "" } }) });
	vecCases.push_back({ "name twice", MakeTable({ { "A", "A" }, { "B", "B" }, { "A", "C" } }) });
	ContainerImage oUnterminated = MakeTable({ { "A", "A" } });
	oUnterminated.Truncate(oUnterminated.Size() - 5); // cuts the timer and the folder's end
	const uint32_t uiLastWord = oUnterminated.Size() - 4;
	// Changes only the top byte of the last four, which in little-endian order is the section's
	// final byte. The folder's text then ends in 'x' with no terminator before the section's end.
	oUnterminated.PatchWord(uiLastWord, (oUnterminated.ReadWord(uiLastWord) & 0x00FFFFFFu) | (uint32_t('x') << 24));
	vecCases.push_back({ "text running off the section", oUnterminated });
	// The first record starts at 8; its sector score table would hold ten words from its timer
	// word, the section's last.
	ContainerImage oShortSectors = MakeTable({ { "A", "A" } });
	// Copies the timer pointer's target (field 92) into the sector table pointer (field 72). Ten
	// words need 40 bytes, but only the timer's 4 are left there.
	oShortSectors.PatchPointer(8 + 72, oShortSectors.ReadWord(8 + 92));
	vecCases.push_back({ "sector table running off the section", oShortSectors });

	for (Case& rCase : vecCases) {
		ContainerFiles oFiles;
		if (rCase.m_oImage.Size() != 0) oFiles.Add(TABLE, rCase.m_oImage);
		// The same m_oLevels goes through all the cases, so each refusal must also leave it empty:
		// no header, a count of 0 and no name found.
		EXPECT_FALSE(m_oLevels.Load(TABLE)) << rCase.m_szWhat;
		EXPECT_EQ(m_oLevels.GetLevelHeader(), nullptr) << rCase.m_szWhat;
		EXPECT_EQ(m_oLevels.GetNumLevels(), 0) << rCase.m_szWhat;
		EXPECT_EQ(m_oLevels.GetLevelIndex("A"), -1) << rCase.m_szWhat;
	}
}

// Serves a table of two levels: "City" with a plain folder and "Bad" with a folder that climbs out
// of the data folder. The table loads with both, so the folder is judged later, when a block path
// is built from it.
class ACurrentLevelInformationTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oFiles.Add(TABLE, MakeTable({ { "City", "City" }, { "Bad", "../outside" } }));
		ASSERT_TRUE(m_oLevels.Load(TABLE));
	}

	ContainerFiles m_oFiles;
	ALevelInformation m_oLevels;
};

TEST_F(ACurrentLevelInformationTest, BlockPaths)
{
	char szPath[ACurrentLevelInformation::PATH_BUFFER_SIZE];
	{
		// The braces end oCity and its assert capture before the second level and the second
		// capture are made.
		ACurrentLevelInformation oCity(m_oLevels.GetLevel(0));
		ASSERT_TRUE(oCity.GetDataBlockPath(ACurrentLevelInformation::DATABLOCK_Terrain, szPath, sizeof(szPath)));
		EXPECT_STREQ(szPath, "data/City/terrain.vrb");
		ASSERT_TRUE(oCity.GetDataBlockPath(ACurrentLevelInformation::DATABLOCK_EnvFxDefaultMP, szPath, sizeof(szPath)));
		EXPECT_STREQ(szPath, "data/envfx/defaultMP.vrb");
		EXPECT_STREQ(ACurrentLevelInformation::GetDataBlockFileName(17), "Network.vrb");
		// Cut paths are refused, not used.
		EXPECT_FALSE(oCity.GetDataBlockPath(ACurrentLevelInformation::DATABLOCK_Terrain, szPath, 12));
		// "data/City/terrain.vrb" takes 22 bytes with its terminator; with 12 the buffer is left
		// as an empty string, not as a shortened path.
		EXPECT_STREQ(szPath, "");
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(oCity.GetDataBlockPath(24, szPath, sizeof(szPath)));
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	VarenTest::AssertCapture oCapture;
	ACurrentLevelInformation oBad(m_oLevels.GetLevel(1));
	EXPECT_FALSE(oBad.GetDataBlockPath(ACurrentLevelInformation::DATABLOCK_Terrain, szPath, sizeof(szPath)));
	EXPECT_EQ(oCapture.Count(), 1u);
	// This block's path does not depend on the level's folder, so the bad folder does not block
	// it.
	EXPECT_TRUE(oBad.GetDataBlockPath(ACurrentLevelInformation::DATABLOCK_PatternSettings, szPath, sizeof(szPath)));
}

TEST_F(ACurrentLevelInformationTest, BlocksAreHandedOutOnceStreamed)
{
	GameTest::FakeAssetLoader oLoader;
	ContainerImage oBlock;
	oBlock.AppendWord(5);
	oBlock.Symbol("Data", 0);
	// Terrain is the one block file that exists here; the others stand for missing files.
	m_oFiles.Add("data/City/terrain.vrb", oBlock);

	ACurrentLevelInformation oCity(m_oLevels.GetLevel(0));
	oCity.StartStreaming(TFALSE);
	// With TFALSE the multiplayer block is left out of the queue.
	ASSERT_EQ(oLoader.NumQueued(), 23);
	EXPECT_EQ(oLoader.PathOf(6), "data/envfx/defaultMP.vrb");
	EXPECT_EQ(oLoader.PathOf(19), "data/City/terrain.vrb");
	EXPECT_TRUE(oCity.IsStreaming());
	{
		VarenTest::AssertCapture oCapture;
		// Asking too early gives null and an assert, because the loader may still be filling the
		// container.
		EXPECT_EQ(oCity.GetDataBlock(ACurrentLevelInformation::DATABLOCK_Terrain), nullptr);
		EXPECT_TRUE(oCapture.Saw("!bStreaming"));
	}

	// Complete finishes one queued job per call and returns false when none is left.
	while (oLoader.Complete()) {
	}
	EXPECT_FALSE(oCity.IsStreaming());
	EXPECT_EQ(oLoader.m_iFreeJobs, 256);
	Varen::TVRB* pTerrain = oCity.GetDataBlock(ACurrentLevelInformation::DATABLOCK_Terrain);
	ASSERT_NE(pTerrain, nullptr);
	EXPECT_NE(pTerrain->GetSymbol("Data"), nullptr);
	// A missing file leaves an empty container; the multiplayer block was not asked for.
	Varen::TVRB* pEntities = oCity.GetDataBlock(ACurrentLevelInformation::DATABLOCK_Entities);
	ASSERT_NE(pEntities, nullptr);
	EXPECT_EQ(pEntities->GetSymbol("Data"), nullptr);
	EXPECT_EQ(oCity.GetDataBlock(ACurrentLevelInformation::DATABLOCK_MPData), nullptr);

	oCity.UnloadDataBlocks();
	EXPECT_EQ(oCity.GetDataBlock(ACurrentLevelInformation::DATABLOCK_Terrain), nullptr);
}

TEST_F(ACurrentLevelInformationTest, WithoutALoaderBlocksLoadAtOnce)
{
	ACurrentLevelInformation oCity(m_oLevels.GetLevel(0));
	// No FakeAssetLoader is made in this test, so the blocks are loaded inside this call and
	// nothing is streaming afterwards. TTRUE adds the multiplayer block, which comes last.
	oCity.StartStreaming(TTRUE);
	EXPECT_FALSE(oCity.IsStreaming());
	const std::vector<std::string>& rLoads = m_oFiles.Loads();
	EXPECT_EQ(rLoads.back(), "data/City/MP_data.vrb");
	// No such file was added, yet the block is an empty container and not null.
	EXPECT_NE(oCity.GetDataBlock(ACurrentLevelInformation::DATABLOCK_MPData), nullptr);
	oCity.UnloadDataBlocks();
}
