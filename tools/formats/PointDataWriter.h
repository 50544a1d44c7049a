#pragma once
// Writes a level's point data ("PointData.vrb", symbol "PointDataHeader") into an image:
//   header (8): 0 the first point, 4 point count;
//   point (48): 0 orientation (x, y, z, w), 16 position (x, y, z, w), 32 enabled (respawn
//     points: above 0 on) or the gate camera's blend start, 36 the gate camera's blend end,
//     40 flags (16 bits), 42 type (16 bits), 44 key (-1 none).
// Types: 0 default, 1-4 player starts, 5-8 their camera starts, 9-12 their respawn points,
// 13 a respawn point of any player, 14 the level-start gate's camera.

#include <cstdint>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct PointSpec
{
	uint16_t m_uiType = 0;
	float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
	float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	int32_t m_iKey = -1;
	uint16_t m_uiFlags = 0;
	float m_fEnabled = 1.0f;
	float m_fBlendEnd = 0.0f;
};

// Appends the header, then the points in order, and the symbol; returns the header's offset.
// With no points the header's pointer is null.
uint32_t WritePointData(RecordImage& a_rImage, const std::vector<PointSpec>& a_rPoints);

} // namespace VarenFormats
