/*
 * Fills six textures with one colour each from the header's table and hands them to the library
 * writer, whose finished bytes are returned.
 */
#include "tools/sampledata/SampleGUIBackground.h"

#include <string>

#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

std::vector<uint8_t> LegalBackgroundLibrary()
{
	VarenFormats::SkinModelWriter oLibrary;
	for (int i = 0; i < 6; ++i) {
		VarenFormats::SkinModelWriter::Texture oTexture;
		// Names count from 1 but the colours from 0: "..._1.tga" takes colour 0, "..._6.tga"
		// colour 5.
		oTexture.m_strName = "bkg_legal_plom_eng_" + std::to_string(i + 1) + ".tga";
		oTexture.m_uiWidth = LEGAL_BACKGROUND_TILE_WIDTH;
		oTexture.m_uiHeight = LEGAL_BACKGROUND_TILE_HEIGHT;
		oTexture.m_uiFormat = VarenFormats::SkinModelWriter::FORMAT_R8G8B8A8;
		oTexture.m_vecPixels.assign(size_t(LEGAL_BACKGROUND_TILE_WIDTH) * LEGAL_BACKGROUND_TILE_HEIGHT,
		                            LEGAL_BACKGROUND_COLOURS[i]);
		oLibrary.AddTexture(oTexture);
	}
	return oLibrary.Finish();
}

} // namespace SampleData
