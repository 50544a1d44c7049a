#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

#include "platform/d3d11/D3D11TextureLoader.h"

namespace VarenTest {

using namespace D3D11;

namespace {

typedef std::vector<uint8_t> Bytes;

// An 8-bit grey TGA (image type 3, or 11 run-length encoded) of the given sides whose pixel
// data is as given.
Bytes GreyTGA(uint8_t a_uiType, uint16_t a_uiWidth, uint16_t a_uiHeight, const Bytes& a_rData)
{
	Bytes vecFile = {0, 0, a_uiType, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(a_uiWidth), uint8_t(a_uiWidth >> 8),
	                 uint8_t(a_uiHeight), uint8_t(a_uiHeight >> 8), 8, 0};
	vecFile.insert(vecFile.end(), a_rData.begin(), a_rData.end());
	return vecFile;
}

Bytes BluePNG()
{
	const uint8_t aucPixels[2 * 2 * 3] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
	Bytes vecFile;
	stbi_write_png_to_func(
		[](void* a_pContext, void* a_pData, int a_iSize) {
			auto* pFile = static_cast<Bytes*>(a_pContext);
			pFile->insert(pFile->end(), static_cast<uint8_t*>(a_pData), static_cast<uint8_t*>(a_pData) + a_iSize);
		},
		&vecFile, 2, 2, 3, aucPixels, 6);
	return vecFile;
}

} // namespace

// Image files are decoded without a device. Before stb_image allocates the image, a side
// above the layer's limit, or more pixels than the file can hold, is refused.
TEST(D3D11TextureLoader, ImageSizeIsBoundedBeforeDecoding)
{
	struct Case
	{
		const char* m_szName;
		Bytes m_vecFile;
		HRESULT m_hResult;
	} aCases[] = {
		{"side at the limit", GreyTGA(3, TEXTURE_MAX_SIDE, 1, Bytes(TEXTURE_MAX_SIDE, 0x80)), S_OK},
		{"side above the limit", GreyTGA(3, TEXTURE_MAX_SIDE + 1, 1, Bytes(TEXTURE_MAX_SIDE + 1, 0x80)), E_FAIL},
		{"one run for 4096 x 4096 pixels", GreyTGA(11, 4096, 4096, {0xFF, 0x80}), E_FAIL},
		// Found by fuzzing: 19 bytes of run-length grey claiming 7936 x 52996 pixels, which
		// stb_image filled in (2 GB).
		{"short file claiming a huge image",
		 {0x04, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x1f, 0x04, 0xcf, 0x08, 0x65,
		  0x64},
		 E_FAIL},
	};
	for (const Case& rCase : aCases) {
		RGBAImage oImage;
		EXPECT_EQ(oImage.Decode(rCase.m_vecFile.data(), rCase.m_vecFile.size()), rCase.m_hResult) << rCase.m_szName;
		EXPECT_EQ(oImage.GetPixels() != TNULL, rCase.m_hResult == S_OK) << rCase.m_szName;
	}
}

// The TGA decoder reads nothing but a TGA: stb_image's other decoders are never reached.
TEST(D3D11TextureLoader, TGADecoderTakesOnlyTGAFiles)
{
	struct Case
	{
		const char* m_szName;
		Bytes m_vecFile;
		HRESULT m_hResult;
	} aCases[] = {
		{"grey TGA", GreyTGA(3, 2, 2, {1, 2, 3, 4}), S_OK},
		{"run-length grey TGA", GreyTGA(11, 2, 2, {0x83, 7}), S_OK},
		{"PNG", BluePNG(), E_FAIL},
		{"shorter than a TGA header", Bytes(17, 0), E_FAIL},
		{"image type 4", GreyTGA(4, 2, 2, {1, 2, 3, 4}), E_FAIL},
		// Found by fuzzing: a JPEG whose Huffman table counts sum above 256, which makes
		// stb_image's JPEG decoder write past its table.
		{"JPEG with an overlong Huffman table",
		 {0xff, 0xff, 0xd8, 0xff, 0xff, 0xc4, 0x00, 0xc4, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc4, 0x00, 0xc4, 0xc4, 0xc4},
		 E_FAIL},
	};
	for (const Case& rCase : aCases) {
		RGBAImage oImage;
		EXPECT_EQ(oImage.DecodeTGA(rCase.m_vecFile.data(), rCase.m_vecFile.size()), rCase.m_hResult) << rCase.m_szName;
		EXPECT_EQ(oImage.GetPixels() != TNULL, rCase.m_hResult == S_OK) << rCase.m_szName;
	}
	RGBAImage oImage;
	Bytes vecPNG = BluePNG();
	EXPECT_EQ(oImage.Decode(vecPNG.data(), vecPNG.size()), S_OK);
}

} // namespace VarenTest

namespace VarenTest {

namespace {

Bytes GreyJPEG()
{
	uint8_t aucPixels[8 * 8];
	for (int i = 0; i < 64; ++i)
		aucPixels[i] = uint8_t(i * 4);
	Bytes vecFile;
	stbi_write_jpg_to_func(
		[](void* a_pContext, void* a_pData, int a_iSize) {
			auto* pFile = static_cast<Bytes*>(a_pContext);
			pFile->insert(pFile->end(), static_cast<uint8_t*>(a_pData), static_cast<uint8_t*>(a_pData) + a_iSize);
		},
		&vecFile, 8, 8, 1, aucPixels, 90);
	return vecFile;
}

// Offset of the first code count of the first DHT segment.
size_t FirstHuffmanCounts(const Bytes& a_rFile)
{
	for (size_t i = 0; i + 1 < a_rFile.size(); ++i)
		if (a_rFile[i] == 0xFF && a_rFile[i + 1] == 0xC4)
			return i + 5;
	return 0;
}

} // namespace

// The image route reads every format stb_image knows; its JPEG reader writes past a table
// whose code counts add up to more than 256, so such files are refused before it runs.
TEST(D3D11TextureLoader, ImageRouteRefusesHuffmanTablesOfMoreThan256Codes)
{
	const Bytes vecGood = GreyJPEG();
	const size_t uiCounts = FirstHuffmanCounts(vecGood);
	ASSERT_NE(uiCounts, 0u);
	RGBAImage oImage;
	EXPECT_EQ(oImage.Decode(vecGood.data(), vecGood.size()), S_OK);

	struct Case
	{
		const char* m_szName;
		Bytes m_vecFile;
	} aCases[] = {
		// Found by fuzzing the TGA route; fill bytes before the start marker.
		{"overlong table in a short file",
		 {0xff, 0xff, 0xd8, 0xff, 0xff, 0xc4, 0x00, 0xc4, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc4, 0x00, 0xc4, 0xc4, 0xc4}},
		{"counts of a real file raised past 256", vecGood},
		// The first DHT claims 19 bytes but its table has 4 codes: the reader takes them (the
		// bytes of an APP0 header by the claimed length) and finds the next DHT inside what
		// the APP0 would cover.
		{"table hidden behind a short segment length",
		 {0xff, 0xd8, 0xff, 0xc4, 0x00, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
		  0x00, 0x00, 0x00, 0x00, 0x04, 0xff, 0xe0, 0x00, 0x10, 0xff, 0xc4, 0x00, 0x13, 0x00, 0xff, 0xff, 0x00, 0x00,
		  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
	};
	aCases[1].m_vecFile[uiCounts + 15] = 0xFF;
	aCases[1].m_vecFile[uiCounts + 14] = 0xFF;
	for (const Case& rCase : aCases) {
		EXPECT_EQ(oImage.Decode(rCase.m_vecFile.data(), rCase.m_vecFile.size()), E_FAIL) << rCase.m_szName;
		EXPECT_EQ(oImage.GetPixels(), nullptr) << rCase.m_szName;
	}
}

} // namespace VarenTest
