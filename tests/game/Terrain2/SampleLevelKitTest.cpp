// The sample level kit's writers (tools/sampledata/LevelKit.h): the ground it lays in every cell,
// and the terrain instances its buildings become, which the level's paint challenge and city
// blocks name, read back through the game's terrain header and challenge-data check.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEntityParams.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/LevelKitGeometry.h"
#include "tools/sampledata/SampleStreet.h"

#ifdef VAREN_SANITIZE
#include "tests/engine/File/LowArena.h"
#endif

namespace {

using SampleData::KitGround;
using SampleData::KitLevel;

constexpr float CELL = VarenFormats::TerrainBuilder::CELL_SIZE;

// A level of a x b cells from (-150, 0) with three surfaces, the last the fill, and the given
// rectangles; no buildings.
KitLevel GroundLevel(uint8_t a_uiWidth, uint8_t a_uiHeight, std::vector<KitGround> a_vecGround)
{
	KitLevel oLevel;
	oLevel.m_szFolder = "Kit";
	oLevel.m_szPrefix = "kit";
	oLevel.m_szEnvironment = "kit";
	oLevel.m_fGridX = -150.0f;
	oLevel.m_fGridZ = 0.0f;
	oLevel.m_uiGridWidth = a_uiWidth;
	oLevel.m_uiGridHeight = a_uiHeight;
	oLevel.m_vecSurfaces = {{"a", "a.tga", "road", 4.0f, 0.0f, nullptr},
	                        {"b", "b.tga", "stone", 4.0f, 0.0f, nullptr},
	                        {"fill", "fill.tga", "grass", 4.0f, 0.0f, nullptr}};
	oLevel.m_vecGround = std::move(a_vecGround);
	oLevel.m_iFillSurface = 2;
	return oLevel;
}

bool Inside(const KitGround& a_rPatch, float a_fX, float a_fZ)
{
	return a_rPatch.m_fX0 < a_fX && a_fX < a_rPatch.m_fX1 && a_rPatch.m_fZ0 < a_fZ && a_fZ < a_rPatch.m_fZ1;
}

// Every point of every cell lies on ground, the fill lies on no rectangle, and nothing is laid
// outside its cell: a hole would drop the hero through the world, a fill over a rectangle would
// fight it for the same pixels.
TEST(SampleLevelKitTest, EveryCellIsCoveredByItsRectanglesAndTheFillAroundThem)
{
	const struct
	{
		const char* m_szLayout;
		KitLevel m_oLevel;
	} aCases[] = {
	    {"the street", SampleData::StreetLevel()},
	    {"no rectangles", GroundLevel(2, 1, {})},
	    {"one inside a cell", GroundLevel(2, 2, {{-100.0f, -60.0f, 40.0f, 90.0f, 0}})},
	    {"an L across four cells", GroundLevel(2, 2, {{-20.0f, 20.0f, 10.0f, 280.0f, 0}, {-140.0f, 20.0f, 120.0f, 160.0f, 1}})},
	    {"overlapping", GroundLevel(1, 1, {{-140.0f, -40.0f, 10.0f, 60.0f, 0}, {-80.0f, -10.0f, 30.0f, 140.0f, 1}})},
	    {"past the grid", GroundLevel(1, 1, {{-500.0f, -100.0f, -50.0f, 500.0f, 0}})},
	};
	for (const auto& rCase : aCases) {
		const KitLevel& rLevel = rCase.m_oLevel;
		for (int c = 0; c < SampleData::KitNumCells(rLevel); c++) {
			const float fX0 = rLevel.m_fGridX + float(c % rLevel.m_uiGridWidth) * CELL;
			const float fZ0 = rLevel.m_fGridZ + float(c / rLevel.m_uiGridWidth) * CELL;
			const std::vector<KitGround> vecPatches = SampleData::KitCellPatches(rLevel, c);
			for (const KitGround& rPatch : vecPatches) {
				EXPECT_TRUE(rPatch.m_fX0 >= fX0 && rPatch.m_fX1 <= fX0 + CELL && rPatch.m_fZ0 >= fZ0 && rPatch.m_fZ1 <= fZ0 + CELL)
				    << rCase.m_szLayout << " cell " << c;
			}
			// A point lies on as many patches as rectangles hold it, and on one (the fill) where none does.
			int iWrong = 0;
			// Sample points off the whole-unit lines the layouts use.
			for (float fZ = fZ0 + 0.5f; fZ < fZ0 + CELL; fZ += 1.0f) {
				for (float fX = fX0 + 0.5f; fX < fX0 + CELL; fX += 1.0f) {
					const auto On = [&](const KitGround& a_rPatch) { return Inside(a_rPatch, fX, fZ); };
					const auto iPatches = std::count_if(vecPatches.begin(), vecPatches.end(), On);
					const auto iRectangles = std::count_if(rLevel.m_vecGround.begin(), rLevel.m_vecGround.end(), On);
					iWrong += iPatches != std::max<std::ptrdiff_t>(iRectangles, 1);
				}
			}
			EXPECT_EQ(iWrong, 0) << rCase.m_szLayout << " cell " << c;
		}
	}
}

// Loads a written block from memory.
bool LoadBlock(Varen::TVRB& a_rVRB, std::vector<uint8_t>& a_rBytes)
{
#ifdef VAREN_SANITIZE
	VarenTest::UseArena(a_rVRB);
#endif
	VarenFormatsTest::MemoryFiles oFiles;
	return a_rVRB.LoadFromFile(oFiles.System().Wrap(a_rBytes)) == Varen::TVRB::ERROR_OK;
}

std::vector<uint8_t> FileOf(const std::vector<SampleData::File>& a_rFiles, const std::string& a_strPath)
{
	for (const SampleData::File& rFile : a_rFiles)
		if (rFile.m_strPath == a_strPath) return rFile.m_vecBytes;
	return {};
}

// Buildings listed out of their cells' order: the terrain holds each in the cell of its centre,
// cell by cell, and the paint challenge and the city block name the instances of the buildings
// the level names by index. An unpaintable one (a platform) is solid but takes no paint; the
// level's own waypoint sets replace the test bed's; a checkpoint carries its respawn point and
// facing as the respawn trigger reads them.
TEST(SampleLevelKitTest, BuildingsBecomeTheInstancesTheChallengesAndCityBlocksName)
{
	KitLevel oLevel = GroundLevel(2, 1, {});
	oLevel.m_vecFacades = {{180, 0}};
	oLevel.m_vecBuildings = {{{20.0f, 40.0f, 10.0f, 30.0f, 12.0f}, 0},
	                         {{-120.0f, -100.0f, 10.0f, 30.0f, 12.0f}, 0},
	                         {{60.0f, 80.0f, 100.0f, 120.0f, 8.0f}, 0, 4.0f, 2.0f},
	                         {{90.0f, 100.0f, 100.0f, 110.0f, 4.0f}, 0, 0.0f, 0.0f, false}};
	// A ramp in the first cell, after its building: the second cell's instances come after it.
	oLevel.m_vecRamps = {{-140.0f, -130.0f, 40.0f, 60.0f, 3.0f, SampleData::KITRISE_North}};
	oLevel.m_vecWaypointSets = {VarenFormats::MakeWaypointChain({{95.0f, -1.0f, 95.0f}, {95.0f, -9.0f, 95.0f}}, false)};
	oLevel.m_vecChallenges = {SampleData::KitPaintChallenge(300, 0.0f, 20.0f, 0x20, 168, 60, {0, 2}, {30})};
	VarenFormats::PaintableBlockWriter::Block oBlock;
	oBlock.m_vecBuildings = {1};
	oLevel.m_vecCityBlocks = {oBlock};
	oLevel.m_vecEntities = {SampleData::KitCheckpoint(40, 30.0f, 60.0f, {4.0f, 3.0f, 1.0f, 1.0f}, {30.0f, 64.0f}, {0.0f, 1.0f})};
	std::vector<SampleData::File> vecFiles = {{"TestBed/Waypoints.vrb", {1, 2, 3}}, {"TestBed/Network.vrb", {4, 5}}};
	SampleData::AddKitLevelFiles(vecFiles, oLevel, "TestBed/");

	std::vector<uint8_t> vecTerrain = FileOf(vecFiles, "Kit/terrain.vrb");
	std::vector<uint8_t> vecChallenges = FileOf(vecFiles, "Kit/ChallengeData.vrb");
	Varen::TVRB oTerrain, oChallenges;
	ASSERT_TRUE(LoadBlock(oTerrain, vecTerrain));
	ASSERT_TRUE(LoadBlock(oChallenges, vecChallenges));
	const TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(oTerrain);
	ASSERT_NE(pHeader, nullptr);
	ASSERT_EQ(pHeader->instancecount, 5);
	const TerrainTypes::Region& rRegion = pHeader->regions.Get()[0];
	ASSERT_EQ(rRegion.cellCount, 2);
	const auto ModelOf = [&](TINT a_iInstance) { return std::string(pHeader->instances.Get()[a_iInstance].m_szModel.Get()); };
	// Cell 0 (x -150 to 0) holds building 1 and the ramp; cell 1 buildings 0, 2 and 3.
	EXPECT_EQ(rRegion.cells.Get()[0].instanceCount, 2);
	EXPECT_EQ(rRegion.cells.Get()[1].instanceCount, 3);
	EXPECT_EQ(ModelOf(0), SampleData::KitBuildingName(oLevel, 1));
	EXPECT_EQ(ModelOf(1), SampleData::KitRampName(oLevel, 0));
	EXPECT_EQ(ModelOf(2), SampleData::KitBuildingName(oLevel, 0));
	EXPECT_EQ(ModelOf(3), SampleData::KitBuildingName(oLevel, 2));
	EXPECT_EQ(ModelOf(4), SampleData::KitBuildingName(oLevel, 3));
	EXPECT_EQ(rRegion.numWorldVis, 4u);
	constexpr TUINT32 PAINTABLE = 0x400;
	EXPECT_NE(pHeader->instances.Get()[3].m_uiFlags & PAINTABLE, 0u);
	for (TINT i : {1, 4}) EXPECT_EQ(pHeader->instances.Get()[i].m_uiFlags & PAINTABLE, 0u) << i;

	const ChallengesData* pChallenges = ChallengesData::Check(&oChallenges, {pHeader->instancecount, 0, 0});
	ASSERT_NE(pChallenges, nullptr);
	ASSERT_EQ(pChallenges->GetCount(ChallengesData::KIND_Paint), 1u);
	const auto* pPaint = reinterpret_cast<const PaintChallengeData*>(pChallenges->GetRecord(ChallengesData::KIND_Paint, 0));
	ASSERT_EQ(pPaint->m_uiNumTargets, 2u);
	EXPECT_EQ(ModelOf(pPaint->m_pTargets.Get()[0].m_oInstance.m_iID), SampleData::KitBuildingName(oLevel, 0));
	EXPECT_EQ(ModelOf(pPaint->m_pTargets.Get()[1].m_oInstance.m_iID), SampleData::KitBuildingName(oLevel, 2));

	// The city block's building is written as its instance's index: building 1 is instance 0.
	VarenFormats::PaintableBlockWriter::Block oWritten;
	oWritten.m_vecBuildings = {0};
	EXPECT_EQ(FileOf(vecFiles, "Kit/PaintableBlockData.vrb"), VarenFormats::PaintableBlockWriter::Write({oWritten}).ToVRB());
	// Its cells' files are its own, named from the game's data folder.
	EXPECT_EQ(std::string(rRegion.cells.Get()[1].streamData.Get()->fileName.Get()), "data/Kit/cell_1_0.vrb");
	EXPECT_FALSE(FileOf(vecFiles, "Kit/cell_1_0.vrb").empty());
	// Its own waypoint sets, the test bed's other blocks as they are.
	VarenFormats::RecordImage oWaypoints;
	VarenFormats::WriteWaypoints(oWaypoints, oLevel.m_vecWaypointSets);
	EXPECT_EQ(FileOf(vecFiles, "Kit/Waypoints.vrb"), oWaypoints.ToVRB());
	EXPECT_EQ(std::count_if(vecFiles.begin(), vecFiles.end(), [](const SampleData::File& a_rFile) { return a_rFile.m_strPath == "Kit/Waypoints.vrb"; }), 1);
	EXPECT_EQ(FileOf(vecFiles, "Kit/Network.vrb"), (std::vector<uint8_t>{4, 5}));

	std::vector<uint8_t> vecEntities = FileOf(vecFiles, "Kit/entities.vrb");
	Varen::TVRB oEntities;
	ASSERT_TRUE(LoadBlock(oEntities, vecEntities));
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(oEntities.GetSymbol(AEntityLoader::LIST_SYMBOL));
	ASSERT_NE(pList, nullptr);
	ASSERT_EQ(pList->m_iEntityCount, 1);
	const AEntityLoader::EntityData& rCheckpoint = pList->m_pEntities.Get()[0];
	EXPECT_STREQ(rCheckpoint.GetClassName(), "APropTriggerRespawn");
	const AEntityParam::Respawn* pRespawn = nullptr;
	ASSERT_TRUE(rCheckpoint.GetRespawnData(pRespawn));
	const float afExpected[8] = {30.0f, -1.0f, 64.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
	for (int i = 0; i < 8; i++) EXPECT_EQ(std::bit_cast<float>(pRespawn->m_auiWords[i]), afExpected[i]) << i;
}

// A ramp of every rise: its collision faces out of it, its slope ("stone", facing up) reaches its
// height at the end it rises towards, its end and sides are "glass".
TEST(SampleLevelKitTest, ARampRisesTowardsItsHighEndAndFacesOut)
{
	constexpr float HEIGHT = 4.0f;
	const struct
	{
		SampleData::KitRise m_eRise;
		// The model-space axis (0 x, 2 z) and sign of the high end.
		int m_iAxis;
		float m_fSign;
	} aCases[] = {{SampleData::KITRISE_North, 2, 1.0f}, {SampleData::KITRISE_South, 2, -1.0f}, {SampleData::KITRISE_East, 0, 1.0f},
	              {SampleData::KITRISE_West, 0, -1.0f}};
	for (const auto& rCase : aCases) {
		const SampleData::KitRamp oRamp = {10.0f, 22.0f, 30.0f, 38.0f, HEIGHT, rCase.m_eRise};
		const VarenFormats::CollisionModelBuilder::Model oModel = SampleData::KitRampCollision(oRamp);
		const std::vector<float>& rV = oModel.m_vecVertices;
		ASSERT_EQ(oModel.m_vecTriangleMaterials.size() * 3, oModel.m_vecIndices.size());
		int iSlope = 0;
		for (size_t t = 0; t < oModel.m_vecTriangleMaterials.size(); t++) {
			float afP[3][3];
			for (int k = 0; k < 3; k++)
				for (int c = 0; c < 3; c++) afP[k][c] = rV[3 * oModel.m_vecIndices[3 * t + size_t(k)] + size_t(c)];
			float afN[3];
			for (int c = 0; c < 3; c++) {
				const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
				afN[c] = (afP[1][c1] - afP[0][c1]) * (afP[2][c2] - afP[0][c2]) - (afP[1][c2] - afP[0][c2]) * (afP[2][c1] - afP[0][c1]);
			}
			// The middle of the footprint, a little above the ground, is inside.
			float fAway = 0.0f;
			for (int c = 0; c < 3; c++) fAway += afN[c] * ((afP[0][c] + afP[1][c] + afP[2][c]) / 3.0f - (c == 1 ? -0.1f * HEIGHT : 0.0f));
			EXPECT_GT(fAway, 0.0f) << rCase.m_eRise << " triangle " << t;
			if (oModel.m_vecTriangleMaterials[t] != 0) continue;
			iSlope++;
			EXPECT_LT(afN[1], 0.0f) << rCase.m_eRise << " the slope faces up";
			for (const auto& rPoint : afP) {
				const float fHighEnd = rCase.m_fSign * rPoint[rCase.m_iAxis];
				EXPECT_TRUE(rPoint[1] == 0.0f ? fHighEnd < 0.0f : (rPoint[1] == -HEIGHT && fHighEnd > 0.0f)) << rCase.m_eRise;
			}
		}
		EXPECT_EQ(iSlope, 2) << rCase.m_eRise;
		EXPECT_EQ(oModel.m_vecMaterials, (std::vector<std::string>{"stone", "glass"}));
	}
}

} // namespace
