#pragma once
// Writes a level's city blocks ("PaintableBlockData.vrb", symbol "PaintableBlocks"). One
// section, little-endian, pointers relocated:
//   header (8 bytes): pointer to the block array, block count.
//   block (48 bytes, the array 16-aligned): centre (4 floats), pointer to the building entries
//     (32-bit terrain instance indices), pointer to the spawner ids (16-bit entity ids), building
//     count (16 bits), spawner count (16 bits), flags (bits 0-15 trigger entity id or 0xFFFF,
//     bits 24-27 block type, 7 = chain), camera shot (-1 none), 12 bytes of padding.

#include <cstdint>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class PaintableBlockWriter
{
public:
	static constexpr char SYMBOL[] = "PaintableBlocks";
	static constexpr uint32_t BLOCK_SIZE = 48;

	struct Block
	{
		std::vector<uint32_t> m_vecBuildings;
		std::vector<int16_t> m_vecSpawners;
		int16_t m_iTriggerEntity = -1;
		uint8_t m_uiType = 0;
		int32_t m_iCameraShot = -1;
		// Overwritten by the loader; written so that a test sees it replaced.
		float m_afCentre[4] = {0, 0, 0, 1};
	};

	static RecordImage Write(const std::vector<Block>& a_rBlocks);
};

} // namespace VarenFormats
