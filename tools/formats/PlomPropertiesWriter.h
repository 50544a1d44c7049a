#pragma once
// Writes the hero's properties container ("Entities/PlomProperties.vrb", a level's data block 3)
// into a record image. Symbols, all 4-aligned, little-endian:
//   "PlomEntityCommonProperties"  296 bytes, 74 words (floats but for a few integer fields)
//   "PlomEntityProperties"        76 bytes (19 floats) per size
//   "NumPlomEntitySizes"          int32
//   "PlomRibbonProperties"        84 bytes
//   "PlomZTargetPriorities"       4 bytes per category: three signed bytes, a reserved byte
//   "NumPlomZTargetPriorities"    int32
//   "PlomAnimationProperties"     the animation record (a root word by default)
//   12 maps of 16 colours, "PlomColourInterpolationMap" of 32 (two per paint colour) and
//   "LockedBuildingColour" of 1. Colours are given as 0xAARRGGBB and stored with their first
//   and third bytes exchanged.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct PlomPropertiesSpec
{
	static constexpr uint32_t COMMON_WORDS = 74;
	static constexpr uint32_t SIZE_WORDS = 19;
	static constexpr uint32_t RIBBON_WORDS = 21;
	static constexpr int32_t COUNT_OF_RECORDS = INT32_MIN;

	// Byte offsets of the fields tests and sample data set.
	enum CommonField : uint32_t
	{
		COMMON_StickInnerThreshold = 0,
		COMMON_StickInnerCurve = 4,
		COMMON_StickInnerValue = 8,
		COMMON_StickOuterThreshold = 12,
		COMMON_StickOuterCurve = 16,
		COMMON_WallClimbHeight = 92,
		COMMON_JumpSpeed = 96,
		COMMON_WallJumpDistance = 104,
		COMMON_WallJumpAngleBlend = 112,
		COMMON_InkedPenalty = 144,
	};
	enum SizeField : uint32_t
	{
		SIZE_RibbonWidth = 4,
		SIZE_SpringStiffness = 8,
		SIZE_Radius = 20,
		SIZE_Mass = 24,
		SIZE_Density = 28,
		SIZE_RollTorque = 32,
		SIZE_RollImpulse = 36,
		SIZE_MaxSpeed = 48,
		SIZE_MaxSpin = 56,
		SIZE_SlamRadius = 72,
	};

	// The 14 colour symbols, in the order they are written, and the colours each holds.
	static const std::vector<std::pair<std::string, uint32_t>>& ColourSymbols();

	void SetCommonFloat(uint32_t a_uiOffset, float a_fValue);
	void SetCommonWord(uint32_t a_uiOffset, uint32_t a_uiValue) { m_aCommon[a_uiOffset / 4] = a_uiValue; }
	void SetSizeFloat(size_t a_uiSize, uint32_t a_uiOffset, float a_fValue);

	std::array<uint32_t, COMMON_WORDS> m_aCommon{};
	std::vector<std::array<uint32_t, SIZE_WORDS>> m_vecSizes;
	std::array<uint32_t, RIBBON_WORDS> m_aRibbon{};
	std::vector<uint32_t> m_vecPriorities;
	std::vector<uint32_t> m_vecAnimation{0};
	// By symbol name; a map shorter than its symbol's count is padded with 0.
	std::map<std::string, std::vector<uint32_t>> m_mapColours;
	// The counts written: the records' number, or any other value for malformed containers.
	int32_t m_iNumSizes = COUNT_OF_RECORDS;
	int32_t m_iNumPriorities = COUNT_OF_RECORDS;
	// Symbols left out.
	std::set<std::string> m_setOmit;
};

// A sound set: 11 sizes growing from radius 1, 38 priorities, every map filled from the paint
// colours (white 0x00FFFFFF, yellow 0xFFF1D507, ...).
PlomPropertiesSpec DefaultPlomProperties();

// Appends every symbol not omitted; the offset of the common record.
uint32_t WritePlomProperties(RecordImage& a_rImage, const PlomPropertiesSpec& a_rSpec);

} // namespace VarenFormats
