#pragma once
// Level data for the tests of the level road: a level table, a level's region run-time data
// and the record a current level points at, laid out as container images.

#include <cstdint>
#include <string>
#include <vector>

#include "game/App/ARegionManager.h"
#include "tests/game/IO/GameTestContainers.h"

namespace GameTest {

struct LevelSpec
{
	std::string m_strName;
	std::string m_strFolder;
	int32_t m_iSprint = 0;
};

struct RegionSpec
{
	std::string m_strName;
	std::vector<std::string> m_vecAssets;
	int m_iPatterns = 0;
};

constexpr uint32_t LEVEL_RECORD_SIZE = 100;
constexpr uint32_t REGION_RECORD_SIZE = 28;
// Where MakeRegionData puts the region count and the first region record.
constexpr uint32_t REGION_COUNT_OFFSET = 4;
constexpr uint32_t FIRST_REGION_OFFSET = 8;

// Symbol "LevelsMain" over one record per level.
inline ContainerImage MakeLevelTable(const std::vector<LevelSpec>& a_rLevels)
{
	ContainerImage oImage;
	uint32_t uiHeader = oImage.AppendWord(static_cast<uint32_t>(a_rLevels.size()));
	uint32_t uiRecordsField = oImage.AppendWord(0);
	uint32_t uiRecords = oImage.Append(std::vector<uint8_t>(a_rLevels.size() * LEVEL_RECORD_SIZE, 0).data(),
	                                   a_rLevels.size() * LEVEL_RECORD_SIZE);
	oImage.PatchPointer(uiRecordsField, uiRecords);
	for (size_t i = 0; i < a_rLevels.size(); i++) {
		uint32_t uiRecord = uiRecords + static_cast<uint32_t>(i) * LEVEL_RECORD_SIZE;
		oImage.PatchPointer(uiRecord + 0, oImage.AppendText(a_rLevels[i].m_strName));
		oImage.PatchPointer(uiRecord + 4, oImage.AppendText(a_rLevels[i].m_strFolder));
		oImage.PatchWord(uiRecord + 48, static_cast<uint32_t>(a_rLevels[i].m_iSprint));
	}
	oImage.Symbol("LevelsMain", uiHeader);
	return oImage;
}

// Symbol "RegionRuntimeData" over the regions (no sound groups; pattern entry j is filled with
// the byte j), and symbol "Level": a level record whose data folder is "Lvl".
inline ContainerImage MakeRegionData(const std::vector<RegionSpec>& a_rRegions)
{
	ContainerImage oImage;
	uint32_t uiHeader = oImage.AppendWord(0);
	oImage.AppendWord(static_cast<uint32_t>(a_rRegions.size()));
	uint32_t uiRecords = oImage.Append(std::vector<uint8_t>(a_rRegions.size() * REGION_RECORD_SIZE, 0).data(),
	                                   a_rRegions.size() * REGION_RECORD_SIZE);
	if (!a_rRegions.empty()) oImage.PatchPointer(uiHeader, uiRecords);
	for (size_t i = 0; i < a_rRegions.size(); i++) {
		const RegionSpec& rSpec = a_rRegions[i];
		uint32_t uiRecord = uiRecords + static_cast<uint32_t>(i) * REGION_RECORD_SIZE;
		oImage.PatchPointer(uiRecord, oImage.AppendText(rSpec.m_strName));
		oImage.Align(4);
		oImage.PatchWord(uiRecord + 4, static_cast<uint32_t>(rSpec.m_vecAssets.size()));
		if (!rSpec.m_vecAssets.empty()) {
			uint32_t uiArray = oImage.Size();
			for (size_t j = 0; j < rSpec.m_vecAssets.size(); j++) oImage.AppendWord(0);
			oImage.PatchPointer(uiRecord + 8, uiArray);
			for (size_t j = 0; j < rSpec.m_vecAssets.size(); j++)
				oImage.PatchPointer(uiArray + static_cast<uint32_t>(j) * 4, oImage.AppendText(rSpec.m_vecAssets[j]));
			oImage.Align(4);
		}
		oImage.PatchWord(uiRecord + 20, static_cast<uint32_t>(rSpec.m_iPatterns));
		if (rSpec.m_iPatterns > 0) {
			// Pattern j is named "pattern_<j>.tga" and has id j.
			const uint32_t uiSize = sizeof(ARegionManager::PatternTexture);
			uint32_t uiPatterns = oImage.AppendZeros(uint32_t(rSpec.m_iPatterns) * uiSize);
			for (uint32_t j = 0; j < uint32_t(rSpec.m_iPatterns); j++) {
				oImage.PatchWord(uiPatterns + j * uiSize + offsetof(ARegionManager::PatternTexture, m_iIndex), j);
				oImage.PatchPointer(uiPatterns + j * uiSize, oImage.AppendText("pattern_" + std::to_string(j) + ".tga"));
			}
			oImage.Align(4);
			oImage.PatchPointer(uiRecord + 24, uiPatterns);
		}
	}
	oImage.Align(4);
	uint32_t uiLevel = oImage.Append(std::vector<uint8_t>(LEVEL_RECORD_SIZE, 0).data(), LEVEL_RECORD_SIZE);
	oImage.PatchPointer(uiLevel + 4, oImage.AppendText("Lvl"));
	oImage.Symbol("RegionRuntimeData", uiHeader);
	oImage.Symbol("Level", uiLevel);
	return oImage;
}

} // namespace GameTest
