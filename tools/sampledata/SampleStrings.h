#pragma once
// The sample's English texts by string id, as the locale containers ("LocaleStrings") hold them:
// the named texts of the first ids and the texts the game's screens ask for by id. Every other id
// has no text (a null entry), so that a screen asking for one is named in the game's log.

#include <cstdint>
#include <string>

namespace SampleData {

// One past the highest id the game reads.
constexpr uint32_t NUM_SAMPLE_STRINGS = 2048;

// Empty for an id without a text.
std::string SampleString(uint32_t a_uiId);

} // namespace SampleData
