#pragma once
// The sample credits: "credits.xur" (front-end package) with the menu scene "Credits" of class
// APlomCreditsMenu and the line scenes "NameScene" and "TitleScene", each a label "Name" that
// fades in and out between the frames "Scroll" and "EndScroll"; and "Data/credits.vrb", two
// blocks whose titles and lines are sample locale strings (CREDITS_FIRST_STRING on).

#include <cstdint>
#include <vector>

#include "tools/formats/CreditsWriter.h"
#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// Below the data folder.
constexpr const char* CREDITS_PATH = "credits.vrb";
constexpr uint32_t CREDITS_FIRST_STRING = 1960;
// A line's scroll, in frames of 60 a second.
constexpr uint32_t CREDITS_SCROLL_FRAMES = 90;

UIFile CreditsSceneFile();
VarenFormats::CreditsSpec CreditsSpec();
std::vector<uint8_t> CreditsContainer();

} // namespace SampleData
