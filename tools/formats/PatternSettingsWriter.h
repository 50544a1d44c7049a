#pragma once
// Writes the "PatternSettings" record of a level's data block 0 into a record image:
//   header, 8 bytes: entry count (uint32), pointer to the entries.
//   entry, 16 bytes: hash of the model name (h = h x 17 + c over its bytes as signed chars,
//   from 0, 32-bit wrap), pointer to the model name, pattern width and height (floats, world
//   units).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class PatternSettingsWriter
{
public:
	static constexpr const char* SYMBOL = "PatternSettings";

	struct Entry
	{
		std::string m_strModel;
		float m_fWidth = 1.0f;
		float m_fHeight = 1.0f;
	};

	static uint32_t Hash(const std::string& a_strName);

	// Appends the header and entries and names the header with the symbol; the header's offset.
	uint32_t Write(RecordImage& a_rImage) const;

	std::vector<Entry> m_vecEntries;
};

} // namespace VarenFormats
