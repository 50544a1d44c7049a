#pragma once
// The sample subtitles: the English subtitle container "Locale/Subtitles/subs_ENG.vrb", one
// track for each sample movie under the movie's name, two lines a track within its three
// seconds. The other languages have none and go on without subtitles.

#include <cstdint>
#include <vector>

namespace SampleData {

// Below the data folder.
constexpr const char* SUBTITLES_ENG_PATH = "Locale/Subtitles/subs_ENG.vrb";

std::vector<uint8_t> SubtitlesContainer();

} // namespace SampleData
