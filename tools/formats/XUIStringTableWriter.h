#pragma once
// Writes XUI string tables ("XUIS", extension ".xus"), big-endian, strings UTF-16BE:
//   header (12): 0 "XUIS", 4 one byte, 5 one byte, 6 a word (the three carry nothing the
//     reader uses), 10 entry count (16 bits);
//   entry: the text, then its key, each a 16-bit length in code units followed by that many
//     units, no terminator.
// The same bytes stored as a container symbol form the table of a ".vrb" string table.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

struct XUIStringEntry
{
	std::u16string m_strText;
	std::u16string m_strKey;
};

std::vector<uint8_t> WriteXUIStringTable(const std::vector<XUIStringEntry>& a_rEntries);

// A container whose one section holds the table under a_strSymbol (a table named "hud" is
// "hud" in its own ".vrb" and "hud_hud" inside another container).
std::vector<uint8_t> WriteXUIStringTableContainer(const std::vector<XUIStringEntry>& a_rEntries,
                                                  const std::string& a_strSymbol);

} // namespace VarenFormats
