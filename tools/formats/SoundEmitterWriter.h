#pragma once
// Writes a level's sound emitters (data block 15, symbol "SoundEmitterHeader"), little-endian,
// pointers relocated:
//   header (8): 0 first emitter, 4 emitter count;
//   emitter (48): 0 position x, y, z, w (floats), 16 owner (0), 20 event (0), 24 reserved,
//     28 distance (0), 32 sound id (int16), 34 group id (int16), 36 flags (uint16; 0x8000 starts
//     disabled), 38 reserved, 40 reserved (-1), 44 reserved.
// Values are written as given; the malformed files damage one field each.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct SoundEmitterSpec
{
	float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
	int16_t m_iGroupID = 0;
	int16_t m_iSoundID = 0;
	uint16_t m_uiFlags = 0;
};

enum : uint32_t
{
	SOUNDEMITTER_HEADER_SIZE = 8,
	SOUNDEMITTER_RECORD_SIZE = 48,
	SOUNDEMITTER_NUM_EMITTERS = 4,
	SOUNDEMITTER_SOUND_ID = 32,
	SOUNDEMITTER_GROUP_ID = 34,
	SOUNDEMITTER_FLAGS = 36,
	SOUNDEMITTER_START_DISABLED = 0x8000,
};

struct SoundEmitterOffsets
{
	uint32_t m_uiHeader = 0;
	uint32_t m_uiEmitters = 0;
};

// Appends the records and the symbol; returns the header's offset.
uint32_t WriteSoundEmitters(RecordImage& a_rImage, const std::vector<SoundEmitterSpec>& a_rvecEmitters,
                            SoundEmitterOffsets* a_pOffsets = nullptr);
std::vector<uint8_t> MakeSoundEmitterFile(const std::vector<SoundEmitterSpec>& a_rvecEmitters);

// Three emitters of group 5: sound 85 at (10, 0, 0), sound 94 at (0, 0, 20), and sound 85 at
// (-10, 0, 0) starting disabled.
std::vector<SoundEmitterSpec> MakeBasicSoundEmitters();

struct SoundEmitterVariant
{
	std::string m_strName;
	std::vector<uint8_t> m_vecFile;
};

// Files the loader must refuse, each the basic emitters with one fault.
std::vector<SoundEmitterVariant> MakeMalformedSoundEmitters();

} // namespace VarenFormats
