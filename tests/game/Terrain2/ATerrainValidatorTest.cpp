/*
 * Builds a small sound terrain image, damages it in one place and checks that the validator
 * refuses it with a single error line, and that it accepts the undamaged one. MakeTerrain gives
 * the sound base, Build reports the offsets of its records in a Layout, and the tests patch the
 * image at those offsets. Load then sends the image through in-memory files and m_oVRB to
 * FindHeader, so a header it returns is good only until the next Load. The multiplayer block is
 * checked against such a header in the same way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using VarenFormats::RecordImage;
using VarenFormats::TerrainBuilder;

// Images are patched in whole words, so one byte is changed by reading its word, replacing eight
// bits and writing it back. Byte offset 14 is in the word at 12, shifted by (14 & 3) * 8 = 16
// bits, with the lowest byte first.
void PatchByte(RecordImage& a_rImage, uint32_t a_uiOffset, uint8_t a_uiValue)
{
	uint32_t uiWordOffset = a_uiOffset & ~3u;
	uint32_t uiWord = a_rImage.ReadWord(uiWordOffset);
	uint32_t uiShift = (a_uiOffset & 3u) * 8;
	uiWord = (uiWord & ~(0xFFu << uiShift)) | (uint32_t(a_uiValue) << uiShift);
	a_rImage.PatchWord(uiWordOffset, uiWord);
}

// A 3 x 3 region round the origin; cell 0 owns one building, cell 4 a building and a Z-jump node.
TerrainBuilder MakeTerrain()
{
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(-225, -225, 3, 3));
	TerrainBuilder::InstanceSpec oBuilding;
	TerrainBuilder::InstanceSpec oNode;
	// Flags 7 make this a Z-jump node, which needs both a set and a node number. It becomes
	// instance 2, after the buildings of cells 0 and 4, and the broken cases below rely on that
	// index.
	oNode.m_uiFlags = 7;
	oNode.m_strModel = "";
	oNode.m_iZJumpSet = 1;
	oNode.m_iZJumpNode = 2;
	oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {oBuilding};
	oTerrain.m_vecRegions[0].m_vecCells[4].m_vecInstances = {oBuilding, oNode};
	oTerrain.m_vecRegions[0].m_vecCells[5].m_uiFlags = 0x6;
	oTerrain.m_vecRegions[0].m_vecCells[5].m_strStreamFile = "data/Level/cell_5.vrb";
	oTerrain.m_vecRegions[0].m_vecEnemies = {{1, 3}};
	return oTerrain;
}

class ATerrainValidatorTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	const TerrainTypes::Header* Load(const RecordImage& a_rImage)
	{
		m_oFiles.Add("terrain.vrb", a_rImage);
		// The same object is reused for each image, so the previous one is closed first, which
		// ends the life of any header taken from it.
		m_oVRB.Close();
		// The container itself must load even when its terrain is broken, so that the refusal
		// comes from the validator. EXPECT is used because ASSERT can't be used in a function that
		// returns a value.
		EXPECT_EQ(m_oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		return ATerrainValidator::FindHeader(m_oVRB);
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

TEST_F(ATerrainValidatorTest, ASoundHeaderIsUsedInPlace)
{
	TerrainBuilder oTerrain = MakeTerrain();
	const TerrainTypes::Header* pHeader = Load(oTerrain.Build());
	ASSERT_NE(pHeader, nullptr);
	EXPECT_TRUE(m_oLog.Errors().empty());
	ASSERT_EQ(pHeader->instancecount, 3);
	const TerrainTypes::Region& rRegion = pHeader->regions.Get()[0];
	EXPECT_EQ(rRegion.cellCount, 9);
	EXPECT_EQ(rRegion.grid->width, 3);
	EXPECT_EQ(rRegion.grid->GetCellIndices()[5], 5);
	const TerrainTypes::Cell& rCell = rRegion.cells.Get()[4];
	EXPECT_STREQ(rCell.name.Get(), "cell_1_1");
	ASSERT_EQ(rCell.instanceCount, 2);
	// The cell points into the header's shared array and has no copy of its own: instance 0
	// belongs to cell 0, so cell 4 starts at 1.
	EXPECT_EQ(rCell.instances.Get(), &pHeader->instances.Get()[1]);
	const TerrainTypes::Instance& rNode = rCell.instances.Get()[1];
	EXPECT_EQ(rNode.GetType(), TerrainTypes::InstanceType_ZJumpNode);
	EXPECT_EQ(rNode.zjump.m_iSet, 1);
	EXPECT_EQ(rNode.zjump.m_iNode, 2);
	EXPECT_STREQ(rRegion.cells.Get()[5].streamData->fileName.Get(), "data/Level/cell_5.vrb");
	EXPECT_EQ(rRegion.enemies.Get()[0].m_iCount, 3);

	m_oFiles.Add("MP_data.vrb", oTerrain.BuildMPData());
	Varen::TVRB oMP;
	ASSERT_EQ(oMP.Load("MP_data.vrb", 0), Varen::TVRB::ERROR_OK);
	const TerrainTypes::MPHeader* pMP = ATerrainValidator::FindMPData(oMP, *pHeader);
	ASSERT_NE(pMP, nullptr);
	EXPECT_EQ(pMP->records.Get()[2].m_iRank, 2);
}

TEST_F(ATerrainValidatorTest, EachBrokenHeaderIsRefusedWithOneErrorLine)
{
	// The layout is passed in so that a case finds its record from the build's own offsets and
	// keeps working when the terrain changes size.
	typedef std::function<void(RecordImage&, const TerrainBuilder::Layout&)> Breaker;
	struct Case
	{
		const char* m_szName;
		Breaker m_fnBreak;
	};
	const uint32_t uiInstance = TerrainBuilder::INSTANCE_SIZE;
	// Each case breaks one rule and leaves the others intact, so the refusal can be put down to
	// that rule. Index 9 is the first past cells 0 to 8. In a grid record the two size bytes are
	// at 8 and 9 and the squares start at 10.
	const Case aCases[] = {
		{"no region", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_uiHeader + 4, 0); }},
		{"negative region count", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_uiHeader + 4, 0xFFFFFFFFu); }},
		{"regions past the file", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_uiHeader + 4, 0x01000000); }},
		{"instances off their alignment", [](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_uiHeader + 8, a_l.m_uiInstances + 2); }},
		{"instances past the file", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_uiHeader + 12, 1000000); }},
		{"grid square names cell 9 of 9", [](RecordImage& a_r, auto& a_l) { PatchByte(a_r, a_l.m_vecGrids[0] + 10 + 4, 9); }},
		{"grid larger than the file", [](RecordImage& a_r, auto& a_l) {
			 // The two bytes together claim 255 * 255 = 65025 squares, far more than this small
			 // image holds.
			 PatchByte(a_r, a_l.m_vecGrids[0] + 8, 255);
			 PatchByte(a_r, a_l.m_vecGrids[0] + 9, 255);
		 }},
		{"neighbour 9 of 9", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_vecCellVis[0] + 4 * 8 * 2, 9); }},
		{"neighbour -2", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_vecCellVis[0] + 4 * 3, 0xFFFFFFFEu); }},
		{"cells past the file", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_vecRegions[0] + 8, 0x10000000); }},
		{"enemy table past the file", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_vecRegions[0] + 28, 0x10000000); }},
		{"instance run longer than the array", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_vecCells[0][4] + 36, 3); }},
		{"instance run between records", [&](RecordImage& a_r, auto& a_l) {
			 // Four bytes into instance 1 is inside the array and word aligned, so only a check
			 // for whole records can catch it.
			 a_r.PatchPointer(a_l.m_vecCells[0][4] + 40, a_l.m_uiInstances + uiInstance + 4);
		 }},
		{"instance run outside the array", [&](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_vecCells[0][4] + 40, a_l.m_uiHeader); }},
		{"render list entry not an instance", [&](RecordImage& a_r, auto& a_l) {
			 // The list itself is in bounds with a count of 1; its single entry points at the
			 // header, which is no instance.
			 uint32_t uiList = a_r.AppendPointer(a_l.m_uiHeader);
			 a_r.PatchPointer(a_l.m_vecCells[0][2] + 44, uiList);
			 a_r.PatchWord(a_l.m_vecCells[0][2] + 48, 1);
		 }},
		{"Z-jump node without set", [&](RecordImage& a_r, auto& a_l) {
			 // The low half of the word is the set and the high half the node. This leaves node 2
			 // and makes the set -1; the next case keeps set 1 and makes the node -1.
			 a_r.PatchWord(a_l.m_uiInstances + 2 * uiInstance + 48, 0x0002FFFFu);
		 }},
		{"Z-jump node without node", [&](RecordImage& a_r, auto& a_l) {
			 a_r.PatchWord(a_l.m_uiInstances + 2 * uiInstance + 48, 0xFFFF0001u);
		 }},
		{"instance without bounds", [](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_uiInstances + 16, RecordImage::NULL_TARGET); }},
		{"animated instance without animation", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_uiInstances + 4, 0x21); }},
		{"cell without name", [](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_vecCells[0][1], RecordImage::NULL_TARGET); }},
		{"streamed cell without file", [](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_vecCells[0][5] + 16, RecordImage::NULL_TARGET); }},
		{"cell with its entity list set", [](RecordImage& a_r, auto& a_l) { a_r.PatchWord(a_l.m_vecCells[0][2] + 56, 0x1000); }},
		{"model name outside the file", [](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_uiInstances + 8, a_r.Size() - 1); }},
		// The game writes a cell's model, collision and visibility into its stream record.
		{"stream record over the header", [](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_vecCells[0][5] + 16, a_l.m_uiHeader); }},
		{"two cells sharing a stream record", [](RecordImage& a_r, auto& a_l) {
			 a_r.PatchWord(a_l.m_vecCells[0][2] + 32, 0x1);
			 // The pointer word read from cell 5 is the offset of its stream record, which is then
			 // written for cell 2, so both cells name one record.
			 a_r.PatchPointer(a_l.m_vecCells[0][2] + 16, a_r.ReadWord(a_l.m_vecCells[0][5] + 16));
		 }},
		{"cell name inside an instance", [](RecordImage& a_r, auto& a_l) { a_r.PatchPointer(a_l.m_vecCells[0][1], a_l.m_uiInstances + 24); }},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oLog.Clear();
		TerrainBuilder::Layout oLayout;
		// Built anew for every case, because the breakers change the image in place and damage
		// would otherwise pile up.
		RecordImage oImage = MakeTerrain().Build(&oLayout);
		rCase.m_fnBreak(oImage, oLayout);
		// A text ending exactly at the end of the section has no terminator inside it.
		if (std::string(rCase.m_szName) == "model name outside the file") PatchByte(oImage, oImage.Size() - 1, 'x');
		EXPECT_EQ(Load(oImage), nullptr);
		// No line would mean a silent refusal, and two would mean that checking went on after the
		// first fault.
		EXPECT_EQ(m_oLog.Errors().size(), 1u);
		// A failed EXPECT doesn't end the test, so an empty list must be kept from being indexed.
		if (!m_oLog.Errors().empty()) {
			// Searching backwards from position 0 can match only at the start, which makes this a
			// test for the prefix.
			EXPECT_EQ(m_oLog.Errors()[0].rfind("Terrain data 'Terrain_Main' refused: ", 0), 0u) << m_oLog.Errors()[0];
		}
	}
}

TEST_F(ATerrainValidatorTest, AMissingSymbolOrAMismatchedMultiplayerBlockIsRefused)
{
	RecordImage oEmpty;
	// The file is well formed but holds a different symbol, so the look-up by name is what fails.
	oEmpty.Symbol("Other", oEmpty.AppendWord(0));
	EXPECT_EQ(Load(oEmpty), nullptr);
	EXPECT_EQ(m_oLog.Errors().size(), 1u);

	TerrainBuilder oTerrain = MakeTerrain();
	const TerrainTypes::Header* pHeader = Load(oTerrain.Build());
	ASSERT_NE(pHeader, nullptr);
	// The terrain has three instances, so 2 and 4 miss on either side. -1 marks a third kind of
	// damage: the count is right, but the pointer at offset 0 is null.
	for (int32_t iCount : {2, 4, -1}) {
		m_oLog.Clear();
		RecordImage oMPImage = oTerrain.BuildMPData(iCount == -1 ? 3 : iCount);
		if (iCount == -1) oMPImage.PatchPointer(0, RecordImage::NULL_TARGET);
		m_oFiles.Add("MP_data.vrb", oMPImage);
		// A container of its own, so pHeader, which lies in m_oVRB, stays valid through the loop.
		Varen::TVRB oMP;
		ASSERT_EQ(oMP.Load("MP_data.vrb", 0), Varen::TVRB::ERROR_OK);
		EXPECT_EQ(ATerrainValidator::FindMPData(oMP, *pHeader), nullptr) << iCount;
		ASSERT_EQ(m_oLog.Errors().size(), 1u);
		EXPECT_EQ(m_oLog.Errors()[0].rfind("Terrain data 'MP_Data_Header' refused: ", 0), 0u);
	}
}

} // namespace
