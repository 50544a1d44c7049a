#pragma once
// Writes the save file "SaveData.dat": one image of 3208 bytes, little-endian.
//
//   0     "KZ", 2 bytes 0
//   4     size, uint32, 3208
//   8     checksum, uint32: CRC over all 3208 bytes with this field 0 (reflected polynomial
//         0xEDB88320, table-driven, register starting at 0, result inverted)
//   12    4 slots of 792 bytes: in-use byte (1 used, 0 empty), 3 bytes 0, progress record
//   3180  options record, 28 bytes
//
// Progress record, 788 bytes:
//   0    name, 12 UTF-16 units, zero-padded      uint16 x 12
//   24   levels unlocked (bits)                   uint32
//   28   sprints unlocked (bits)                  uint32
//   32   multiplayer levels unlocked (bits)       uint32
//   36   level state, one byte per story level    10 bytes
//   46   level modes, one byte per story level    10 bytes
//   56   level medal words                        10 x uint32
//   96   sprint medal words                       20 x uint32
//   176  level times per rank (seconds, 0 none)   10 x 3 floats
//   296  best level scores                        10 x uint32
//   336  best sprint counts                       20 x int32
//   416  sprint totals                            20 x int32
//   496  sprint times per rank                    20 x 3 floats
//   736  movies, cutscenes unlocked (bits)        2 x uint32
//   744  galleries unlocked (bits), 2 bytes 0     uint16, 2 bytes
//   748  music tracks, reserved, medal count      uint32, uint32, int32
//   760  new, reveal, new extended, reveal extended, sprint new, sprint reveal, topics seen
//                                                 7 x uint32
//
// Options record, 28 bytes: reserved, effects volume, music volume (int32), camera speed
// (float), flags (uint32: 0x2 invert camera, 0x10 hints), screen width, height (int32).
//
// An empty slot is all zero, as a new image leaves it.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

struct SaveProfileSpec
{
	bool m_bUsed = false;
	std::u16string m_strName; // at most 12 units
	uint32_t m_uiLevelsUnlocked = 1;
	uint32_t m_uiSprintsUnlocked = 0;
	uint32_t m_uiMPLevelsUnlocked = 27;
	uint8_t m_aucLevelState[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
	uint8_t m_aucLevelModes[10] = {};
	uint32_t m_auiLevelMedals[10] = {};
	uint32_t m_auiSprintMedals[20] = {};
	float m_afLevelTimes[10][3] = {};
	uint32_t m_auiLevelScores[10] = {};
	int32_t m_aiSprintBest[20] = {};
	int32_t m_aiSprintTotal[20] = {};
	float m_afSprintTimes[20][3] = {};
	uint32_t m_uiMoviesUnlocked = 0;
	uint32_t m_uiCutscenesUnlocked = 1;
	uint16_t m_usGalleriesUnlocked = 0;
	uint32_t m_uiMusicTracks = 0;
	int32_t m_iNumMedals = 0;
	uint32_t m_uiNewFlags = 0;
	uint32_t m_uiRevealFlags = 0;
	uint32_t m_uiNewFlagsExtended = 0;
	uint32_t m_uiRevealFlagsExtended = 0;
	uint32_t m_uiSprintNewFlags = 0;
	uint32_t m_uiSprintRevealFlags = 0;
	uint32_t m_uiTopicsSeen = 0;
};

struct SaveOptionsSpec
{
	int32_t m_iReserved = 2;
	int32_t m_iSfxVolume = 8;
	int32_t m_iMusicVolume = 8;
	float m_fCameraSpeed = 0.5f;
	uint32_t m_uiFlags = 0x10;
	int32_t m_iScreenWidth = 0;
	int32_t m_iScreenHeight = 0;
};

struct SaveImageSpec
{
	SaveProfileSpec m_aSlots[4];
	SaveOptionsSpec m_oOptions;
};

class SaveImageWriter
{
public:
	static constexpr uint32_t IMAGE_SIZE = 3208;
	static constexpr uint32_t CHECKSUM_OFFSET = 8;

	static std::vector<uint8_t> Write(const SaveImageSpec& a_rSpec);
	// The checksum of an image, its own field counted as 0.
	static uint32_t Checksum(const std::vector<uint8_t>& a_rImage);
};

} // namespace VarenFormats
