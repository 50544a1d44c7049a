/*
 * Writes terrain containers whose one landmark record is good, broken or misplaced, loads them,
 * and checks what ALandmarkData::Of then gives. Each test starts from TwoTriggers, changes the
 * spec or patches the written image, and hands it to Load, which builds the file, reloads the
 * fixture's container and returns the terrain header. That header belongs to the loaded container,
 * so it must not be used after another Load. The captured log tells a dropped record from one that
 * is only trimmed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ALandmarkData.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/LandmarkDataWriter.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using VarenFormats::LandmarkSpec;
using VarenFormats::LandmarkTriggerSpec;
using VarenFormats::RecordImage;
using VarenFormats::TerrainBuilder;

// Trigger 0 has no docking path, so its path pointer must read null, while trigger 1 has one; a
// single record covers both cases.
LandmarkSpec TwoTriggers()
{
	LandmarkSpec oSpec;
	oSpec.m_strIdleModel = "statue_idle";
	oSpec.m_strTransformModel = "statue_done";
	oSpec.m_vecTriggers.resize(2);
	oSpec.m_vecTriggers[0].m_iRequiredColour = 3;
	oSpec.m_vecTriggers[1].m_iRequiredColour = 0;
	oSpec.m_vecTriggers[1].m_bPath = true;
	// Two points of four floats each. Element 5 is the second point's y, 5, which the read test
	// looks up.
	oSpec.m_vecTriggers[1].m_afPath = {1, 2, 3, 1, 4, 5, 6, 1};
	oSpec.m_uiPaintsPerTrigger = 5;
	oSpec.m_fLetterboxTime = 2.5f;
	oSpec.m_fCameraDelay = 1.25f;
	return oSpec;
}

class ALandmarkDataTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	// A terrain whose one cell holds a landmark of a_rSpec (its record then broken by the
	// callback, or replaced by the offset a_fnPlace gives) and a building.
	const TerrainTypes::Header* Load(const LandmarkSpec& a_rSpec, void (*a_fnBreak)(RecordImage&, uint32_t) = nullptr,
	                                 uint32_t (*a_fnPlace)(const RecordImage&) = nullptr)
	{
		TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 1, 1));
		TerrainBuilder::InstanceSpec oLandmark;
		oLandmark.m_uiFlags = TerrainTypes::InstanceType_Landmark;
		// The lambda captures Load's parameters by reference, so it must not outlive this call;
		// oTerrain, which holds it, is local.
		oLandmark.m_fnTypeData = [&](RecordImage& a_rImage) {
			const uint32_t uiRecord = VarenFormats::WriteLandmarkData(a_rImage, a_rSpec);
			// The record is complete at this point, so the callback can patch its pointers through
			// the record's offset.
			if (a_fnBreak != nullptr) a_fnBreak(a_rImage, uiRecord);
			return a_fnPlace != nullptr ? a_fnPlace(a_rImage) : uiRecord;
		};
		// The default InstanceSpec comes out as a building; the tests look for it at index 1.
		oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {oLandmark, TerrainBuilder::InstanceSpec()};
		m_oFiles.Add("terrain.vrb", oTerrain.Build());
		// One test loads ten times into the same member, so the previous container has to go
		// first.
		m_oVRB.Close();
		// An ASSERT needs a function returning void, so a failed load is only recorded here and
		// callers assert on the header.
		EXPECT_EQ(m_oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		return ATerrainValidator::FindHeader(m_oVRB);
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

TEST_F(ALandmarkDataTest, AWrittenRecordIsReadInPlace)
{
	const TerrainTypes::Header* pHeader = Load(TwoTriggers());
	ASSERT_NE(pHeader, nullptr);
	EXPECT_TRUE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
	const ALandmarkData* pData = ALandmarkData::Of(pHeader->instances.Get()[0]);
	ASSERT_NE(pData, nullptr);
	EXPECT_STREQ(pData->idleModel.Get(), "statue_idle");
	EXPECT_STREQ(pData->transformModel.Get(), "statue_done");
	EXPECT_FALSE(pData->IsBillboard());
	ASSERT_EQ(pData->numTriggers, 2);
	EXPECT_EQ(pData->paintsPerTrigger, 5);
	EXPECT_FLOAT_EQ(pData->letterboxTime, 2.5f);
	EXPECT_FLOAT_EQ(pData->cameraDelay, 1.25f);
	EXPECT_EQ(pData->triggers.Get()[0].requiredColour, 3);
	EXPECT_EQ(pData->triggers.Get()[0].path.Get(), nullptr);
	EXPECT_FLOAT_EQ(pData->triggers.Get()[1].path.Get()[5], 5.0f);
	// TwoTriggers sets no matrix, so this 1 comes from the spec's default.
	EXPECT_FLOAT_EQ(pData->triggers.Get()[1].matrix.Get()[15], 1.0f);
}

// Each fault leaves the landmark out with one Error line; the terrain and its other instances
// stay.
TEST_F(ALandmarkDataTest, EachBadRecordLeavesTheLandmarkOutWithOneErrorLine)
{
	struct Case
	{
		const char* m_szName;
		LandmarkSpec m_oSpec;
		void (*m_fnBreak)(RecordImage&, uint32_t);
		uint32_t (*m_fnPlace)(const RecordImage&);
	};
	std::vector<Case> vecCases;
	// Applies one change to a fresh TwoTriggers, so each case has a single fault and one log line
	// can be expected. The break and place callbacks are plain function pointers, so lambdas given
	// for them cannot capture.
	auto Add = [&](const char* a_szName, auto a_fnChange, void (*a_fnBreak)(RecordImage&, uint32_t) = nullptr,
	               uint32_t (*a_fnPlace)(const RecordImage&) = nullptr) {
		LandmarkSpec oSpec = TwoTriggers();
		a_fnChange(oSpec);
		vecCases.push_back({a_szName, oSpec, a_fnBreak, a_fnPlace});
	};
	// 124 characters and the 4 of ".vrb" make 128, before any terminating null.
	Add("model name does not fit with .vrb", [](LandmarkSpec& a_r) { a_r.m_strIdleModel = std::string(124, 'm'); });
	Add("model name climbs out of the data folder", [](LandmarkSpec& a_r) { a_r.m_strTransformModel = "../../etc/x"; });
	Add("absolute model name", [](LandmarkSpec& a_r) { a_r.m_strIdleModel = "/etc/passwd"; });
	Add("trigger colour 17", [](LandmarkSpec& a_r) { a_r.m_vecTriggers[0].m_iRequiredColour = 17; });
	Add("trigger colour -1", [](LandmarkSpec& a_r) { a_r.m_vecTriggers[1].m_iRequiredColour = -1; });
	// Only the count is raised; two trigger records are still written.
	Add("more triggers than written", [](LandmarkSpec& a_r) { a_r.m_iTriggerCount = 255; });
	Add("paint texture lists missing", [](LandmarkSpec& a_r) { a_r.m_iPaintTextureCount = 3; });
	Add("trigger matrix null", [](LandmarkSpec&) {}, [](RecordImage& a_r, uint32_t a_uiRecord) {
		// The word at offset 16 of the record leads to the trigger records, and a trigger begins
		// with its matrix pointer, so this nulls trigger 0's matrix.
		a_r.PatchPointer(a_r.ReadWord(a_uiRecord + 16), RecordImage::NULL_TARGET);
	});
	Add("trigger records off their alignment", [](LandmarkSpec&) {}, [](RecordImage& a_r, uint32_t a_uiRecord) {
		a_r.PatchPointer(a_uiRecord + 16, a_r.ReadWord(a_uiRecord + 16) + 2);
	});

	// The landmark's own instance record from its model name on: the game writes the landmark
	// instance and the collision object there, which would become the record's lists and counts.
	Add("data over the instance records", [](LandmarkSpec&) {}, nullptr,
	    [](const RecordImage& a_r) { return a_r.ReadWord(8) + 8; });

	for (const Case& rCase : vecCases) {
		SCOPED_TRACE(rCase.m_szName);
		// SetUp clears the log once per test, but the count of one line below is per case.
		m_oLog.Clear();
		const TerrainTypes::Header* pHeader = Load(rCase.m_oSpec, rCase.m_fnBreak, rCase.m_fnPlace);
		ASSERT_NE(pHeader, nullptr);
		// The bad landmark keeps its place at index 0 and only its data reads null, so the
		// building's index does not shift.
		EXPECT_EQ(ALandmarkData::Of(pHeader->instances.Get()[0]), nullptr);
		EXPECT_EQ(pHeader->instances.Get()[1].GetType(), TerrainTypes::InstanceType_Building);
		ASSERT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
		// rfind with position 0 tests for a prefix. The leading 2 is the level of an error, 1 that
		// of a warning, and the WARNING filter returns both.
		EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0].rfind("2 Landmark instance 0 left out", 0), 0u) << m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0];
	}
}

TEST_F(ALandmarkDataTest, PaintTexturesPastTheLandmarkSlotsAreCutWithAWarning)
{
	LandmarkSpec oSpec = TwoTriggers();
	for (int i = 0; i < 25; i++) {
		oSpec.m_vecPaintTextureNames.push_back("grey_" + std::to_string(i));
		oSpec.m_vecPaintTextureFiles.push_back("paint_" + std::to_string(i));
	}
	const TerrainTypes::Header* pHeader = Load(oSpec);
	ASSERT_NE(pHeader, nullptr);
	const ALandmarkData* pData = ALandmarkData::Of(pHeader->instances.Get()[0]);
	ASSERT_NE(pData, nullptr);
	// The stored count stays 25; GetNumPaintTextures cuts it to 20, so loops over the landmark's
	// slots have to use the latter.
	EXPECT_EQ(pData->numPaintTextures, 25);
	EXPECT_EQ(pData->GetNumPaintTextures(), ALandmarkData::MAX_LANDMARK_MESHES);
	ASSERT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
	EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0], "1 Landmark instance 0: 25 paint textures, only 20 used");
}

} // namespace
