#pragma once
// Writes "SoundTextureSwap.vrb" (symbol "SoundTextureSwapMap"), little-endian, pointers
// relocated:
//   header (20): 0 entries, 4 string table (pointers), 8 group list (uint16 string indices),
//     12 entry count (int16), 14 unused, 16 group count (int16), 18 unused;
//   entry (12): 0 texture (0), 4 group, 6 event, 8 texture name (int16 string indices), 10 unused.
// Values are written as given; the malformed files damage one field each.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct TextureSwapSoundEntry
{
	int16_t m_iGroup = 0;
	int16_t m_iEvent = 0;
	int16_t m_iTexture = 0;
};

struct TextureSwapSoundSpec
{
	std::vector<std::string> m_vecStrings;
	std::vector<TextureSwapSoundEntry> m_vecEntries;
	std::vector<uint16_t> m_vecGroups;
};

enum : uint32_t
{
	TEXTURESWAPSOUND_HEADER_SIZE = 20,
	TEXTURESWAPSOUND_ENTRY_SIZE = 12,
	TEXTURESWAPSOUND_NUM_ENTRIES = 12,
	TEXTURESWAPSOUND_NUM_GROUPS = 16,
	TEXTURESWAPSOUND_ENTRY_EVENT = 6,
	TEXTURESWAPSOUND_ENTRY_TEXTURE = 8,
};

struct TextureSwapSoundOffsets
{
	uint32_t m_uiHeader = 0;
	uint32_t m_uiEntries = 0;
	uint32_t m_uiStrings = 0;
	uint32_t m_uiGroups = 0;
};

uint32_t WriteTextureSwapSounds(RecordImage& a_rImage, const TextureSwapSoundSpec& a_rSpec, TextureSwapSoundOffsets* a_pOffsets = nullptr);
std::vector<uint8_t> MakeTextureSwapSoundFile(const TextureSwapSoundSpec& a_rSpec);

// Strings 0 "physics/impacts", 1 "impact", 2 "physics/slides", 3 "slide", 4 "swap_red",
// 5 "swap_blue", 6 "swap_none" (no texture of that name), 7 "impact_soft"; entries: swap_red
// plays impact, then slide (a loop), then impact_soft; swap_blue and swap_none play impact.
// Groups 0 and 2 are loaded.
TextureSwapSoundSpec MakeBasicTextureSwapSounds();

struct TextureSwapSoundVariant
{
	std::string m_strName;
	std::vector<uint8_t> m_vecFile;
};

std::vector<TextureSwapSoundVariant> MakeMalformedTextureSwapSounds();

} // namespace VarenFormats
