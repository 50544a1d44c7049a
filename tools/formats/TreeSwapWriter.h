#pragma once
// Writes the kind records that a terrain instance's typeData points to for trees and texture
// swaps, into the terrain's record image (TerrainBuilder's type-data writer). Little-endian,
// pointers relocated, 4-aligned:
//   tree data (8 bytes): pointer to the dead tree's model name, pointer to the living tree's
//     model name (names without ".vrb"; null for an empty name).
//   swap record (24 bytes), a list through its last word: pointer to the texture name to match,
//     pointer to the new texture's name, three run-time words (0), pointer to the next record
//     (null at the end).
//   grass data (28 bytes): a word (0), pointer to the grown texture names (an array of text
//     pointers), four words (0), the name count (int16), two bytes (0).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class TreeSwapWriter
{
public:
	static constexpr uint32_t TREE_DATA_SIZE = 8;
	static constexpr uint32_t SWAP_SIZE = 24;
	static constexpr uint32_t SWAP_NEXT = 20;
	static constexpr uint32_t GRASS_DATA_SIZE = 28;
	static constexpr uint32_t GRASS_NAME_COUNT = 24;

	struct Swap
	{
		std::string m_strMatch;
		std::string m_strTexture;
	};

	// Returns the record's offset.
	static uint32_t TreeData(RecordImage& a_rImage, const std::string& a_strDeadTree, const std::string& a_strTree);
	// Returns the first record's offset.
	static uint32_t SwapList(RecordImage& a_rImage, const std::vector<Swap>& a_rSwaps);
	// Returns the record's offset; a_iCount below 0 writes the real name count.
	static uint32_t GrassData(RecordImage& a_rImage, const std::vector<std::string>& a_rTextures, int16_t a_iCount = -1);
};

} // namespace VarenFormats
