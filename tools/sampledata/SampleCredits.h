#pragma once
// The sample credits: "credits.xur" (front-end package) with the menu scene "Credits" of class
// APlomCreditsMenu and the line scenes "NameScene" and "TitleScene", each a label "Name" (its
// text in the middle) that scrolls up the screen between the frames "Scroll" and "EndScroll",
// fading in at the foot and out at the head; and "Data/credits.vrb", two blocks whose titles and
// lines are sample locale strings (CREDITS_FIRST_STRING on). Lines scroll at one speed, and the
// roll's delays keep each line a line's height and more below the one before.

#include <cstdint>
#include <vector>

#include "tools/formats/CreditsWriter.h"
#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// Below the data folder.
constexpr const char* CREDITS_PATH = "credits.vrb";
constexpr uint32_t CREDITS_FIRST_STRING = 1960;
// A line's scroll, in frames of 60 a second, and where its box starts and ends (canvas pixels).
constexpr uint32_t CREDITS_SCROLL_FRAMES = 420;
constexpr float CREDITS_LINE_HEIGHT = 60.0f;
constexpr float CREDITS_ENTER_Y = 960.0f;
constexpr float CREDITS_LEAVE_Y = 120.0f;

UIFile CreditsSceneFile();
VarenFormats::CreditsSpec CreditsSpec();
std::vector<uint8_t> CreditsContainer();

} // namespace SampleData
