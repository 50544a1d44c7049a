#pragma once
// The level table as the game loads it, for tests that serve it from memory or write it to a
// file: symbol "LevelsMain" over one record per level, every level's data folder "lvl".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/App/ALevelInformation.h"
#include "tools/formats/RecordImage.h"

namespace GameTest {

struct LevelTableEntry
{
	std::string m_strName;
	// Empty leaves the record's identifier null.
	std::string m_strIdentifier = {};
	// Whether the debug menu's lists offer the level.
	uint32_t m_uiListed = 0;
	std::string m_strMusic = "M01_Funk1";
};

inline VarenFormats::RecordImage MakeLevelTableImage(const std::vector<LevelTableEntry>& a_rvecLevels)
{
	using Record = ALevelInformation::LevelProperties;
	VarenFormats::RecordImage oImage;
	const uint32_t uiHeader = oImage.AppendWord(uint32_t(a_rvecLevels.size()));
	const uint32_t uiRecordsField = oImage.AppendWord(0);
	const uint32_t uiRecords = oImage.AppendZeros(a_rvecLevels.size() * sizeof(Record));
	oImage.PatchPointer(uiRecordsField, uiRecords);
	for (size_t i = 0; i < a_rvecLevels.size(); ++i) {
		const LevelTableEntry& rLevel = a_rvecLevels[i];
		const uint32_t uiRecord = uiRecords + uint32_t(i * sizeof(Record));
		oImage.PatchPointer(uiRecord + offsetof(Record, m_name), oImage.AppendText(rLevel.m_strName));
		oImage.PatchPointer(uiRecord + offsetof(Record, m_directory), oImage.AppendText("lvl"));
		if (!rLevel.m_strIdentifier.empty())
			oImage.PatchPointer(uiRecord + offsetof(Record, m_identifier), oImage.AppendText(rLevel.m_strIdentifier));
		oImage.PatchPointer(uiRecord + offsetof(Record, m_music), oImage.AppendText(rLevel.m_strMusic));
		oImage.PatchWord(uiRecord + offsetof(Record, m_debugListed), rLevel.m_uiListed);
	}
	oImage.Symbol("LevelsMain", uiHeader);
	return oImage;
}

} // namespace GameTest
