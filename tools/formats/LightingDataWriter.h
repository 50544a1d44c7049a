#pragma once
// Writes a level's light record "LightingData" into a record image (the level's "terrain.vrb").
// 40 bytes, little-endian, 16-aligned:
//   0   light direction x, y, z, w (w 0)      4 floats
//   16  light colour r, g, b, a               4 floats
//   32  pointer to the ambient-scale table    pointer (null for an empty table)
//   36  number of floats in the table         int16, then 2 bytes 0
// The table of floats follows the record.

#include <climits>
#include <cstdint>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct LightingDataSpec
{
	float m_afDirection[4] = {0.0f, 1.0f, 0.0f, 0.0f};
	float m_afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	std::vector<float> m_vecAmbientScales;
	static constexpr int32_t TABLE_COUNT = INT32_MIN;
	// The count written: the table's size, or any other value for malformed records.
	int32_t m_iCount = TABLE_COUNT;
};

// Appends the record and its table, names the record "LightingData" and returns its offset.
uint32_t WriteLightingData(RecordImage& a_rImage, const LightingDataSpec& a_rSpec);

} // namespace VarenFormats
