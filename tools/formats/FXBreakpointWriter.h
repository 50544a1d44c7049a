#pragma once
// Writes the effect break points of one model ("FXBreakPoints.vrb", symbol "Main"), little-endian,
// pointers relocated:
//   "Main": model count, pointer to the model records.
//   model, 12 bytes: group count, pointer to the groups, model name pointer.
//   group, 16 bytes: break-point count, pointer to the break points, -1, animation name pointer.
//   break point, 20 bytes: composition name pointer, -1, time (float), bone index (-1 none),
//     flags (16 bits) and surface (16 bits, -1 any).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct FXBreakpointDesc
{
	std::string m_strFX;
	float m_fTime = 0.0f;
	int32_t m_iBone = -1;
	uint16_t m_uiFlags = 0;
	int16_t m_iSurface = -1;
};

struct FXBreakpointGroupDesc
{
	std::string m_strAnimation;
	std::vector<FXBreakpointDesc> m_vecBreakpoints;
};

RecordImage WriteFXBreakpoints(const std::string& a_strModel, const std::vector<FXBreakpointGroupDesc>& a_rGroups);

} // namespace VarenFormats
