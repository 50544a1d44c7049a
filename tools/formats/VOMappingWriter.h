#pragma once
// Writes a level's voice mapping (data block 21, symbol "VOMapping"), little-endian, pointers
// relocated:
//   header (8): 0 lines, 4 line count;
//   line (16): 0 voice key, 4 unused (0), 8 variant count, 12 variants;
//   variant (20): 0 loudness sample interval in ms (float), 4 clip length in ms, 8 sample count,
//     12 sub-sound index in "Challenge_VO_Streamed.fsb" (-1 none), 16 samples (int16, full
//     scale 32767).
// Values are written as given; the malformed files damage one field each.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct VOVariantSpec
{
	float m_fIntervalMs = 100.0f;
	int32_t m_iClipLengthMs = 1000;
	int32_t m_iSubSound = -1;
	std::vector<int16_t> m_vecSamples;
};

struct VOLineSpec
{
	int32_t m_iVoiceKey = 0;
	std::vector<VOVariantSpec> m_vecVariants;
};

enum : uint32_t
{
	VOMAPPING_HEADER_SIZE = 8,
	VOMAPPING_LINE_SIZE = 16,
	VOMAPPING_VARIANT_SIZE = 20,
	VOMAPPING_NUM_LINES = 4,
	VOMAPPING_LINE_KEY = 0,
	VOMAPPING_LINE_NUM_VARIANTS = 8,
	VOMAPPING_LINE_VARIANTS = 12,
	VOMAPPING_VARIANT_INTERVAL = 0,
	VOMAPPING_VARIANT_CLIP_LENGTH = 4,
	VOMAPPING_VARIANT_NUM_SAMPLES = 8,
	VOMAPPING_VARIANT_SUBSOUND = 12,
	VOMAPPING_VARIANT_SAMPLES = 16,
};

// Offsets of the records written, for damaging them.
struct VOMappingOffsets
{
	uint32_t m_uiHeader = 0;
	uint32_t m_uiLines = 0;
	// Each line's first variant.
	std::vector<uint32_t> m_vecVariants;
};

// Appends the records and the symbol; returns the header's offset.
uint32_t WriteVOMapping(RecordImage& a_rImage, const std::vector<VOLineSpec>& a_rvecLines, VOMappingOffsets* a_pOffsets = nullptr);
std::vector<uint8_t> MakeVOMappingFile(const std::vector<VOLineSpec>& a_rvecLines);

// Two lines, the first with two variants (sub-sounds 0 and 1) and one without a sub-sound, the
// second with one variant (sub-sound 2); loudness rising from 0 to full scale.
std::vector<VOLineSpec> MakeBasicVOMapping();

struct VOMappingVariant
{
	std::string m_strName;
	std::vector<uint8_t> m_vecFile;
};

// Files the loader must refuse, each the basic mapping with one fault.
std::vector<VOMappingVariant> MakeMalformedVOMappings();

} // namespace VarenFormats
