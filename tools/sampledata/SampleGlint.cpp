/*
 * Computes the glint band row by row as opaque grey, with one level across each row.
 */
#include "tools/sampledata/SampleGlint.h"

#include <algorithm>

namespace SampleData {

VarenFormats::SkinModelWriter::Texture BuildingGlintTexture()
{
	VarenFormats::SkinModelWriter::Texture oGlint;
	oGlint.m_strName = GLINT_TEXTURE_NAME;
	oGlint.m_uiWidth = GLINT_TEXTURE_WIDTH;
	oGlint.m_uiHeight = GLINT_TEXTURE_HEIGHT;
	oGlint.m_uiFormat = VarenFormats::SkinModelWriter::FORMAT_R8G8B8A8;
	for (uint32_t y = 0; y < GLINT_TEXTURE_HEIGHT; y++) {
		const uint32_t uiFromEdge = std::min(y, GLINT_TEXTURE_HEIGHT - 1 - y);
		// Rows 0 to 4 get 0, 63, 127, 191 and 255, mirrored at the bottom; the cap holds the rows
		// between at 255.
		const uint32_t uiLevel = std::min(uiFromEdge * 255u / GLINT_TEXTURE_SOFT_ROWS, 255u);
		for (uint32_t x = 0; x < GLINT_TEXTURE_WIDTH; x++) oGlint.m_vecPixels.push_back(0xFF000000u | uiLevel * 0x010101u);
	}
	return oGlint;
}

} // namespace SampleData
