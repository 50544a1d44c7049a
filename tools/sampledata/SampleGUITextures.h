#pragma once
// The game's own GUI textures, which GUI materials ask for by name. They are textures of the
// renderer's boot container "Data/BootAssets/BootAssets.vrb", which the program loads before it
// makes the load icon and keeps until the end of the run (UI packages are reloaded with the
// language, and a material keeps its texture).
//   "loadicon.tga": the load icon, a ring of eight drops of yellow paint on a clear ground, each
//     more transparent than the one before it clockwise, as a spinner (LOAD_ICON_TEXELS square).
//   "cursortrail.tga": the cursor trail's brush, white along the stroke (u) and soft towards its
//     two edges (v, the rows): opaque over the middle half, clear at the first and last row.

#include <cstdint>
#include <vector>

#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

constexpr const char* LOAD_ICON_TEXTURE = "loadicon.tga";
constexpr uint32_t LOAD_ICON_TEXELS = 64;
constexpr const char* CURSOR_TRAIL_TEXTURE = "cursortrail.tga";
constexpr uint32_t CURSOR_TRAIL_WIDTH = 8;
constexpr uint32_t CURSOR_TRAIL_HEIGHT = 32;

// Both textures, with their alpha (the boot container of SampleFonts.h holds them).
std::vector<VarenFormats::SkinModelWriter::Texture> GameGUITextures();

} // namespace SampleData
