#pragma once
// Writes credits containers, one section, little-endian, pointers relocated:
//   "Blocks"  pointer to the table of block pointers, block count (int32), then four floats:
//             title delay, last-line delay, line delay, closing delay (seconds).
//   block     title string id (uint32), pointer to the line table, line count (int32).
//   lines     one uint32 locale string id per line.
// Malformed variants for the reader's checks: a block count or a line count other than what
// is held, and a container without the symbol.

#include <climits>
#include <cstdint>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct CreditsBlockSpec
{
	static constexpr int32_t LINE_COUNT = INT32_MIN;

	uint32_t m_uiTitle = 0;
	std::vector<uint32_t> m_vecLines;
	// The count written: the number of lines, or any other value.
	int32_t m_iCount = LINE_COUNT;
};

struct CreditsSpec
{
	static constexpr int32_t BLOCK_COUNT = INT32_MIN;

	std::vector<CreditsBlockSpec> m_vecBlocks;
	float m_fTitleDelay = 2.0f;
	float m_fLastLineDelay = 3.0f;
	float m_fLineDelay = 1.0f;
	float m_fCloseDelay = 2.0f;
	// The count written: the number of blocks, or any other value.
	int32_t m_iCount = BLOCK_COUNT;
	bool m_bSymbol = true;
};

// The container's section, for in-memory containers.
RecordImage CreditsImage(const CreditsSpec& a_rSpec);
// The container file.
std::vector<uint8_t> WriteCreditsContainer(const CreditsSpec& a_rSpec);

} // namespace VarenFormats
