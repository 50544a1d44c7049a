#pragma once
// The 2D GUI fonts of the sample data: the fonts file "Data/gui/fonts.vrb" holding the cheat
// prompt's font "SHAG_LOUNGE_30", and the UI's default font container
// "Data/font/Arial_Unicode_MS_14.font.vrb" whose "tfnt" asset is "Arial_Unicode_MS_14". Their
// texture pages are named but not shipped: the texture manager's fallback stands in.
//
// Both cover printable ASCII; the default font also the hiragana, the ideographic comma and
// full stop, and on a page of their own the button images 0x0080-0x008A and 1000-1117 (the
// controller and key images), 30 texels square: taller than the line, which they shrink to.

#include <cstdint>
#include <vector>

#include "tools/formats/FontWriter.h"

namespace SampleData {

// Below the data folder.
constexpr const char* GUI_FONTS_PATH = "gui/fonts.vrb";
constexpr const char* DEFAULT_FONT_PATH = "font/Arial_Unicode_MS_14.font.vrb";
// The game's own font container and its one "tfnt" asset, printable ASCII.
constexpr const char* GAME_FONT_PATH = "font/plom.font.vrb";
constexpr const char* GAME_FONT = "Plom_Font_24";
constexpr const char* CHEAT_FONT = "SHAG_LOUNGE_30";
constexpr const char* DEFAULT_FONT = "Arial_Unicode_MS_14";
// The default font's icon page and its codes.
constexpr uint8_t ICON_PAGE = 2;
constexpr int ICON_CELL = 32;
constexpr char16_t FIRST_ICON_CODE = 0x0080;
constexpr char16_t LAST_ICON_CODE = 0x008A;
constexpr char16_t FIRST_DEVICE_ICON_CODE = 1000;
constexpr char16_t LAST_DEVICE_ICON_CODE = 1117;

VarenFormats::FontSpec ShagLounge30();
VarenFormats::FontSpec ArialUnicode14();
std::vector<uint8_t> GUIFontsFile();
std::vector<uint8_t> DefaultFontContainer();
std::vector<uint8_t> GameFontContainer();

} // namespace SampleData
