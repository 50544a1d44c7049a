#pragma once
// The sample legal-screen background: a material library of six one-colour tiles, three
// columns by two rows, each twice as wide as it is high, so that every column takes a third of
// the screen and every row a half.

#include <cstdint>
#include <vector>

namespace SampleData {

// Below the data folder; the stem is the legal stage's name.
constexpr const char* LEGAL_BACKGROUND_PATH = "matlibs/bkg_Legal_Plom_ENG.vrb";
constexpr uint32_t LEGAL_BACKGROUND_TILE_WIDTH = 16;
constexpr uint32_t LEGAL_BACKGROUND_TILE_HEIGHT = 8;
// Tile 1 to 6, row by row; R in the lowest byte, opaque.
constexpr uint32_t LEGAL_BACKGROUND_COLOURS[6] = {0xFF2020C0u, 0xFF20C020u, 0xFFC02020u,
                                                  0xFF20C0C0u, 0xFFC020C0u, 0xFFC0C020u};

std::vector<uint8_t> LegalBackgroundLibrary();

} // namespace SampleData
