#pragma once
// Writes a level's sound break points (data block 4, symbol "Main"), little-endian, pointers
// relocated:
//   header (12): 0 model count (int16), 2 name count (int16), 4 model entries, 8 name table;
//   name table: one pointer per zero-terminated name;
//   model entry (8): 0 sequence entries, 4 sequence count (int16), 6 name index of the model file;
//   sequence entry (12): 0 break-point count (int32), 4 break points, 8 sequence index (int16, -1
//     until resolved), 10 name index of the sequence;
//   break point (16): 0 maximum squared camera distance, 4 moment (fraction of the sequence),
//     8 flags (uint16), 10 event name index, 12 group name index (0xFFFF: none), 14 reserved.
// Names are shared and stated once. The malformed files damage one field each.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct SoundBreakpointSpec
{
	float m_fMaxDistanceSq = 10000.0f;
	float m_fMoment = 0.0f;
	uint16_t m_uiFlags = 0;
	// Empty: none.
	std::string m_strGroup;
	std::string m_strEvent;
};

struct SoundBreakpointSequenceSpec
{
	std::string m_strName;
	std::vector<SoundBreakpointSpec> m_vecBreakpoints;
};

struct SoundBreakpointModelSpec
{
	std::string m_strName;
	std::vector<SoundBreakpointSequenceSpec> m_vecSequences;
};

enum : uint32_t
{
	SOUNDBREAKPOINT_HEADER_SIZE = 12,
	SOUNDBREAKPOINT_MODEL_SIZE = 8,
	SOUNDBREAKPOINT_SEQUENCE_SIZE = 12,
	SOUNDBREAKPOINT_RECORD_SIZE = 16,
	SOUNDBREAKPOINT_NAME_NONE = 0xFFFF,
};

struct SoundBreakpointOffsets
{
	uint32_t m_uiHeader = 0;
	uint32_t m_uiNames = 0;
	uint32_t m_uiModels = 0;
	uint32_t m_uiSequences = 0;
	uint32_t m_uiBreakpoints = 0;
};

// Appends the records and the symbol; returns the header's offset.
uint32_t WriteSoundBreakpoints(RecordImage& a_rImage, const std::vector<SoundBreakpointModelSpec>& a_rvecModels,
                               SoundBreakpointOffsets* a_pOffsets = nullptr);
std::vector<uint8_t> MakeSoundBreakpointFile(const std::vector<SoundBreakpointModelSpec>& a_rvecModels);

// Model "hero.txs", sequence "Walk": a footstep (group "SFX/PLOM_SFX", event "plom_sfx_03") at 0.5
// on every loop, in 3D within 100 units.
std::vector<SoundBreakpointModelSpec> MakeBasicSoundBreakpoints();

struct SoundBreakpointVariant
{
	std::string m_strName;
	std::vector<uint8_t> m_vecFile;
};

// Files the loader must refuse, each the basic break points with one fault.
std::vector<SoundBreakpointVariant> MakeMalformedSoundBreakpoints();

} // namespace VarenFormats
