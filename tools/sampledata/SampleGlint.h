#pragma once
// The paint glint's band texture "building_glint.tga" of the sample data: white across its middle,
// fading over GLINT_TEXTURE_SOFT_ROWS rows to black at its top and bottom rows, which the clamped
// projection holds beyond the band (no light there). Every texel is opaque: the pass writes the
// texture's alpha, and a clear texel would leave the building undrawn.

#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

constexpr const char* GLINT_TEXTURE_NAME = "building_glint.tga";
constexpr uint32_t GLINT_TEXTURE_WIDTH = 4;
constexpr uint32_t GLINT_TEXTURE_HEIGHT = 17;
constexpr uint32_t GLINT_TEXTURE_SOFT_ROWS = 4;

VarenFormats::SkinModelWriter::Texture BuildingGlintTexture();

} // namespace SampleData
