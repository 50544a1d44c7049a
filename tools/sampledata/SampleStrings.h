#pragma once
// The sample's English texts by string id, as the locale containers ("LocaleStrings") hold them:
// the named texts of the first ids, the texts the game's screens ask for by id, and "Text <id>"
// for every other id.

#include <cstdint>
#include <string>

namespace SampleData {

// One past the highest id the game reads.
constexpr uint32_t NUM_SAMPLE_STRINGS = 2048;

std::string SampleString(uint32_t a_uiId);

} // namespace SampleData
