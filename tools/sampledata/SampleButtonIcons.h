#pragma once
// The button pictures of the sample default font's icon page: one ICON_SIDE-texel square picture
// for each button glyph (0x0080-0x008A, 1000-1117): keys as dark key caps with their letter or
// symbol, pad face buttons as discs in their colours, shoulder buttons and triggers as tabs,
// sticks as rings, labels drawn with the bold sample face. Codes of no known button get an empty
// key cap. Straight alpha, R in the lowest byte; drawn untinted by the font.

#include <string>
#include <utility>
#include <vector>

#include "tools/fontgen/FontAtlas.h"

namespace SampleData {

constexpr int ICON_SIDE = 30;

// Every button glyph's picture in code order; false, with the reason, when the label face does
// not open.
bool DrawButtonIcons(std::vector<std::pair<char16_t, VarenFontGen::GlyphImage>>& a_rIcons, std::string& a_rError);

} // namespace SampleData
