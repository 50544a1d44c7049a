#pragma once
// Writes the hero's properties container ("Entities/PlomProperties.vrb", a level's data block 3)
// into a record image. Symbols, all 4-aligned, little-endian:
//   "PlomEntityCommonProperties"  296 bytes, 74 words (floats but for a few integer fields)
//   "PlomEntityProperties"        76 bytes (19 floats) per size
//   "NumPlomEntitySizes"          int32
//   "PlomRibbonProperties"        84 bytes: 11 floats, then two ring geometries (positions,
//                                 texture coordinates, vertex count, index entries, index count)
//                                 whose arrays follow the record
//   "PlomZTargetPriorities"       4 bytes per category: three signed bytes, a reserved byte
//   "NumPlomZTargetPriorities"    int32
//   "PlomAnimationProperties"     the animation table below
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

// The animation table: three lists of 16-byte records (name pointer, two int16 sequence ids
// written as -1, flags, speed): common, single-player and multiplayer. The root (36 bytes:
// general, table and shield block pointers, then each list's pointer and count), the general
// block (44 bytes: five lists, then the 29 general slots), the table block (60 bytes: the 9
// other slots, four lists, four challenge sets of 10 records, the landmark records and their
// count) and the shield block (a pointer to 3 records) point at runs of those records.
struct PlomAnimationRecordSpec
{
	std::string m_strName;
	uint32_t m_uiFlags = 0;
	float m_fSpeed = 1.0f;
};

// Records m_iFirst.. of a list, and the count written beside the pointer where the block has
// one. LIST_Null writes a null pointer.
struct PlomAnimationRun
{
	int32_t m_iList = -1;
	int32_t m_iFirst = 0;
	int32_t m_iCount = 0;
};

struct PlomAnimationTableSpec
{
	enum List : int32_t
	{
		LIST_Null = -1,
		LIST_Common,
		LIST_SP,
		LIST_MP,
		LIST_NumOf
	};
	static constexpr uint32_t RECORD_SIZE = 16;
	static constexpr uint32_t GENERAL_SLOTS = 29;
	static constexpr uint32_t OTHER_SLOTS = 9;
	static constexpr uint32_t SET_SIZE = 10;
	static constexpr uint32_t SHIELD_ANIMS = 3;
	static constexpr int32_t COUNT_OF_RECORDS = INT32_MIN;

	std::vector<PlomAnimationRecordSpec> m_avecLists[LIST_NumOf];
	// Counts written for the three lists: the records' number, or any other value.
	int32_t m_aiListCounts[LIST_NumOf] = {COUNT_OF_RECORDS, COUNT_OF_RECORDS, COUNT_OF_RECORDS};
	// Fidget, recoil, greeting, victory, defeat.
	PlomAnimationRun m_aGeneralLists[5];
	PlomAnimationRun m_oGeneralSlots;
	PlomAnimationRun m_oOtherSlots;
	// Lost last life, electrocution, level start, respawn pool.
	PlomAnimationRun m_aTableLists[4];
	// Paint, civilian and car; landmark; combat; Z-jump and race.
	PlomAnimationRun m_aSets[4];
	PlomAnimationRun m_oLandmarks;
	// LIST_Null writes no shield block (a null root pointer).
	PlomAnimationRun m_oShield;
};

// Offsets of what WritePlomAnimationTable wrote, for tests that break a table afterwards.
struct PlomAnimationTableLayout
{
	uint32_t m_uiRoot = 0;
	uint32_t m_uiGeneral = 0;
	uint32_t m_uiTable = 0;
	uint32_t m_uiShield = RecordImage::NULL_TARGET;
	uint32_t m_auiLists[PlomAnimationTableSpec::LIST_NumOf] = {};
};

// A sound table with every role filled: the 29 general slots and the general lists in the
// common list; the other slots, the single-player lists, a paint-challenge set and two landmark
// records in the single-player list; the three shield records in the multiplayer list. Names
// are distinct; defeat records carry the angered-eyes flag 0x4.
PlomAnimationTableSpec DefaultPlomAnimationTable();
// Every record name of the table once, in list order: the sequences a character skeleton
// needs (each with its "<name>_eyes" overlay) to play the whole table.
std::vector<std::string> PlomAnimationNames(const PlomAnimationTableSpec& a_rSpec);
// Appends the table; the offset of its root.
uint32_t WritePlomAnimationTable(RecordImage& a_rImage, const PlomAnimationTableSpec& a_rSpec,
                                 PlomAnimationTableLayout* a_pLayout = nullptr);

// A ring geometry of the ribbon record: three floats of position and two of texture coordinate
// per vertex, index entries of 6 bytes (the vertex index and two zero words).
struct PlomRibbonRingSpec
{
	static constexpr int32_t COUNT_OF_RECORDS = INT32_MIN;

	std::vector<std::array<float, 3>> m_vecPositions;
	std::vector<std::array<float, 2>> m_vecUVs;
	std::vector<uint16_t> m_vecIndices;
	// The counts written: the arrays' sizes, or any other value for malformed containers.
	int32_t m_iNumVerts = COUNT_OF_RECORDS;
	int32_t m_iNumIndices = COUNT_OF_RECORDS;
	// Written as null pointers (the arrays are left out).
	bool m_bNullArrays = false;
};

// The ribbon record: its 11 floats by byte offset, and its two ring geometries.
struct PlomRibbonSpec
{
	enum Field : uint32_t
	{
		RIBBON_SegmentLength = 0,
		RIBBON_MaxSubdivisions = 4,
		RIBBON_MinSubdivisions = 8,
		RIBBON_TrimSpeed = 12,
		RIBBON_RibbonWidth = 16,
		RIBBON_HeadWidth = 20,
		RIBBON_OrbitOffset = 24,
		RIBBON_PulseFrequency = 28,
		RIBBON_MinSpinRate = 32,
		RIBBON_MaxSpinRate = 36,
		RIBBON_BurstDuration = 40,
	};
	static constexpr uint32_t FLOATS = 11;

	void Set(Field a_eField, float a_fValue) { m_afValues[a_eField / 4] = a_fValue; }

	std::array<float, FLOATS> m_afValues{};
	PlomRibbonRingSpec m_aRings[2];
};

// A flat ring of a_iSegments quads around the Y axis from a_fInner to a_fOuter, drawn as one
// strip: 2 (n + 1) vertices and as many indices.
PlomRibbonRingSpec RibbonRing(int a_iSegments, float a_fInner, float a_fOuter);
// Segment length 1, 2 to 6 subdivisions, the ring geometries of RibbonRing(16, ...).
PlomRibbonSpec DefaultPlomRibbon();
// Appends the record and its arrays; the offset of the record.
uint32_t WritePlomRibbon(RecordImage& a_rImage, const PlomRibbonSpec& a_rSpec);

struct PlomPropertiesSpec
{
	static constexpr uint32_t COMMON_WORDS = 74;
	static constexpr uint32_t SIZE_WORDS = 19;
	static constexpr int32_t COUNT_OF_RECORDS = INT32_MIN;

	// Byte offsets of the fields tests and sample data set.
	enum CommonField : uint32_t
	{
		COMMON_StickInnerThreshold = 0,
		COMMON_StickInnerCurve = 4,
		COMMON_StickInnerValue = 8,
		COMMON_StickOuterThreshold = 12,
		COMMON_StickOuterCurve = 16,
		COMMON_ZTargetRange = 60,
		COMMON_ZTargetHeightLimit = 64,
		COMMON_ZJumpHopTime = 72,
		COMMON_ZJumpSlamHeight = 80,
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
	PlomRibbonSpec m_oRibbon;
	std::vector<uint32_t> m_vecPriorities;
	PlomAnimationTableSpec m_oAnimation;
	// When not empty, written as the animation symbol in place of the table.
	std::vector<uint32_t> m_vecAnimation;
	// By symbol name; a map shorter than its symbol's count is padded with 0.
	std::map<std::string, std::vector<uint32_t>> m_mapColours;
	// The counts written: the records' number, or any other value for malformed containers.
	int32_t m_iNumSizes = COUNT_OF_RECORDS;
	int32_t m_iNumPriorities = COUNT_OF_RECORDS;
	// Symbols left out.
	std::set<std::string> m_setOmit;
};

// A sound set: 11 sizes growing from radius 1, 38 priorities, every map filled from the paint
// colours (white 0x00FFFFFF, yellow 0xFFF1D507, ...), the default animation table.
PlomPropertiesSpec DefaultPlomProperties();

// Appends every symbol not omitted; the offset of the common record.
uint32_t WritePlomProperties(RecordImage& a_rImage, const PlomPropertiesSpec& a_rSpec);

} // namespace VarenFormats
