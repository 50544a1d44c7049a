/*
 * Draws the numbered test pictures in memory and packs them as material libraries. A table gives
 * each gallery's names, count and colour; the gallery number selects its row and also its pattern.
 * A picture is painted as one texel array, back to front: pattern, gallery marks, then number.
 * Only then is it cut into six tiles and written. Names and texels are both looked up by gallery
 * and picture index, so the two stay in step.
 */
#include "tools/sampledata/SampleGalleries.h"

#include <cmath>

#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

namespace {

// A gallery's pictures: numbered from a stem, or named by a table; its colour (0xRRGGBB).
struct GalleryLook
{
	// Null where m_aszNames is set; the name lookup tests the table first and then leaves the stem
	// unread.
	const char* m_szStem;
	// With a name table this must not exceed the table's length, as the name loop runs to it.
	int m_iCount;
	const char* const* m_aszNames;
	uint32_t m_uiColourRGB;
};

constexpr const char* s_aszGalleryBillboards[] = {
    "bkg_bill_lastresort", "bkg_bill_bridge", "bkg_bill_slums",   "bkg_bill_dam",      "bkg_bill_prismoor",
    "bkg_bill_docks",      "bkg_bill_abyss",  "bkg_bill_harvest", "bkg_bill_military", "bkg_bill_lumria"};

// Galleries 1 to 9.
constexpr GalleryLook s_aGalleryLooks[] = {
    {"bkg_rev", 15, nullptr, 0xC03030},       {"bkg_murkins", 6, nullptr, 0xD08020},
    {"bkg_lumrins", 6, nullptr, 0xB0B020},    {"bkg_tintracity", 20, nullptr, 0x30A040},
    {"bkg_landmarks", 7, nullptr, 0x20A0A0},  {"bkg_sooties", 9, nullptr, 0x3050C0},
    {"bkg_style", 12, nullptr, 0x8040C0},     {nullptr, 10, s_aszGalleryBillboards, 0xC040A0},
    {"bkg_vehicles", 6, nullptr, 0x806040},
};
// FindGalleryLook checks only the gallery number before indexing, so the table needs exactly one
// row per generated gallery.
static_assert(sizeof(s_aGalleryLooks) / sizeof(s_aGalleryLooks[0]) == GALLERY_COUNT - GALLERY_FIRST_GENERATED);

// Digits of 3 x 5 cells, rows top first, the left cell in the highest of three bits.
constexpr uint8_t s_aauiGalleryDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kGalleryDigitCell = 5;
constexpr int kGalleryDigitGap = 5;
// The dark edge round the digits, texels.
constexpr int kGalleryDigitEdge = 1;
constexpr int kGalleryMarkSize = 4;
constexpr int kGalleryMarkStep = 7;
// The bottom row's last eighth is not shown: the digits are centred on what is.
constexpr int kGalleryShownHeight = int(GALLERY_PICTURE_HEIGHT) - int(GALLERY_TILE_HEIGHT) / 8;
constexpr uint32_t kGalleryWhite = 0xFFFFFFFFu;
constexpr uint32_t kGalleryBlack = 0xFF000000u;

// Null for a number without a row here, gallery 0 included; callers turn that into an empty
// result.
const GalleryLook* FindGalleryLook(int a_iGallery)
{
	if (a_iGallery < GALLERY_FIRST_GENERATED || a_iGallery >= GALLERY_COUNT) return nullptr;
	return &s_aGalleryLooks[a_iGallery - GALLERY_FIRST_GENERATED];
}

// Each gallery's pattern: whether the texel takes the light shade. a_iPhase shifts it per picture.
bool GalleryPatternLight(int a_iGallery, int a_iX, int a_iY, int a_iPhase)
{
	const int iCentreX = int(GALLERY_PICTURE_WIDTH) / 2;
	const int iCentreY = kGalleryShownHeight / 2;
	switch (a_iGallery) {
	case 1: return (a_iY + a_iPhase) / 6 % 2 == 0;
	case 2: return (a_iX + a_iPhase) / 6 % 2 == 0;
	case 3: return (a_iX + a_iY + a_iPhase) / 8 % 2 == 0;
	// The phase is added after the division and grows by 3, an odd step, so successive pictures
	// swap light and dark squares.
	case 4: return (a_iX / 8 + a_iY / 8 + a_iPhase) % 2 == 0;
	case 5: return int(std::hypot(a_iX - iCentreX, a_iY - iCentreY) + a_iPhase) / 6 % 2 == 0;
	case 6: return (a_iX + a_iPhase) % 12 < 5 && a_iY % 12 < 5;
	case 7: return (a_iX + a_iPhase) % 10 < 2 || a_iY % 10 < 2;
	// x - y falls to -63. The 1000 keeps the sum positive: division truncates towards zero, so -7
	// to 7 would otherwise merge into one band of 15 instead of 8.
	case 8: return (a_iX - a_iY + a_iPhase + 1000) / 8 % 2 == 0;
	// Gallery 9 lands here, and so would a further gallery without a case of its own.
	default: return int(a_iY + 4.0 * std::sin((a_iX + a_iPhase) / 6.0)) / 6 % 2 == 0;
	}
}

// The colour scaled by a_iNum / a_iDen, R in the lowest byte, opaque.
uint32_t GalleryShade(uint32_t a_uiColourRGB, int a_iNum, int a_iDen)
{
	uint32_t uiTexel = 0xFF000000u;
	for (int iChannel = 0; iChannel < 3; ++iChannel) {
		// Channel 0 is red, taken from the top byte of 0xRRGGBB and put in the lowest. Multiplying
		// first keeps precision: 0xC0 (192) at 5/4 gives 240.
		const int iValue = int((a_uiColourRGB >> (16 - 8 * iChannel)) & 0xFFu) * a_iNum / a_iDen;
		// The cap matters for bright channels: 0xD0 (208) at 5/4 is 260, which would spill into
		// the next channel's byte.
		uiTexel |= uint32_t(iValue > 255 ? 255 : iValue) << (8 * iChannel);
	}
	return uiTexel;
}

// Clips to the picture texel by texel; unclipped, a negative x would write into the end of the row
// above.
void FillGalleryBox(std::vector<uint32_t>& a_rvecTexels, int a_iX, int a_iY, int a_iWidth, int a_iHeight, uint32_t a_uiTexel)
{
	for (int iY = a_iY; iY < a_iY + a_iHeight; ++iY)
		for (int iX = a_iX; iX < a_iX + a_iWidth; ++iX)
			if (iX >= 0 && iY >= 0 && iX < int(GALLERY_PICTURE_WIDTH) && iY < int(GALLERY_PICTURE_HEIGHT))
				a_rvecTexels[size_t(iY) * GALLERY_PICTURE_WIDTH + size_t(iX)] = a_uiTexel;
}

// The number's digits, white on a dark edge, centred on the shown part of the picture.
void DrawGalleryNumber(std::vector<uint32_t>& a_rvecTexels, int a_iNumber)
{
	const std::string strDigits = std::to_string(a_iNumber);
	const int iDigitWidth = 3 * kGalleryDigitCell;
	// The last digit has no gap after it. For "10" the width is 2 * 20 - 5 = 35, so the left edge
	// is (120 - 35) / 2 = 42 and the top (60 - 25) / 2 = 17.
	const int iWidth = int(strDigits.size()) * (iDigitWidth + kGalleryDigitGap) - kGalleryDigitGap;
	const int iLeft = (int(GALLERY_PICTURE_WIDTH) - iWidth) / 2;
	const int iTop = (kGalleryShownHeight - 5 * kGalleryDigitCell) / 2;
	// All black boxes go down before any white one. The cells of a digit touch, so in a single
	// pass one cell's edge would cut into its neighbour's white.
	for (int iPass = 0; iPass < 2; ++iPass) {
		const int iEdge = iPass == 0 ? kGalleryDigitEdge : 0;
		const uint32_t uiTexel = iPass == 0 ? kGalleryBlack : kGalleryWhite;
		for (size_t i = 0; i < strDigits.size(); ++i) {
			// The number must not be negative: a minus sign would index outside the table.
			const uint8_t* auiRows = s_aauiGalleryDigits[strDigits[i] - '0'];
			const int iX = iLeft + int(i) * (iDigitWidth + kGalleryDigitGap);
			// A row value of 6 is binary 110 and fills the left and middle cells.
			for (int iRow = 0; iRow < 5; ++iRow)
				for (int iColumn = 0; iColumn < 3; ++iColumn)
					if ((auiRows[iRow] >> (2 - iColumn)) & 1u)
						FillGalleryBox(a_rvecTexels, iX + iColumn * kGalleryDigitCell - iEdge, iTop + iRow * kGalleryDigitCell - iEdge,
						               kGalleryDigitCell + 2 * iEdge, kGalleryDigitCell + 2 * iEdge, uiTexel);
		}
	}
}

// Expects a whole picture's texels; an empty vector would be read past its end. The base name must
// match the file's, as the tile names derive from it.
std::vector<uint8_t> GalleryPictureLibrary(const std::string& a_strName, const std::vector<uint32_t>& a_rvecTexels)
{
	VarenFormats::SkinModelWriter oLibrary;
	for (uint32_t iTile = 0; iTile < 6; ++iTile) {
		// Index 4, named "_5", starts at x 40, y 32: middle column, bottom row.
		const uint32_t uiLeft = iTile % 3 * GALLERY_TILE_WIDTH;
		const uint32_t uiTop = iTile / 3 * GALLERY_TILE_HEIGHT;
		VarenFormats::SkinModelWriter::Texture oTexture;
		oTexture.m_strName = a_strName + "_" + std::to_string(iTile + 1) + ".tga";
		oTexture.m_uiWidth = GALLERY_TILE_WIDTH;
		oTexture.m_uiHeight = GALLERY_TILE_HEIGHT;
		oTexture.m_uiFormat = VarenFormats::SkinModelWriter::FORMAT_R8G8B8A8;
		// Clamping keeps filtering at a tile's rim from blending in its opposite edge, which would
		// show as seams.
		oTexture.m_uiAddress = VarenFormats::SkinModelWriter::ADDRESS_CLAMP;
		for (uint32_t uiY = 0; uiY < GALLERY_TILE_HEIGHT; ++uiY)
			for (uint32_t uiX = 0; uiX < GALLERY_TILE_WIDTH; ++uiX)
				oTexture.m_vecPixels.push_back(a_rvecTexels[(uiTop + uiY) * GALLERY_PICTURE_WIDTH + uiLeft + uiX]);
		oLibrary.AddTexture(oTexture);
	}
	return oLibrary.Finish();
}

} // namespace

std::vector<std::string> GalleryPictureNames(int a_iGallery)
{
	const GalleryLook* pLook = FindGalleryLook(a_iGallery);
	std::vector<std::string> vecNames;
	for (int i = 0; pLook != nullptr && i < pLook->m_iCount; ++i)
		vecNames.push_back(pLook->m_aszNames != nullptr ? std::string(pLook->m_aszNames[i])
		                                                : pLook->m_szStem + std::to_string(i + 1));
	return vecNames;
}

std::vector<uint32_t> GalleryPictureTexels(int a_iGallery, int a_iPicture)
{
	const GalleryLook* pLook = FindGalleryLook(a_iGallery);
	// An unknown gallery or picture yields an empty vector, not a blank picture.
	if (pLook == nullptr || a_iPicture < 0 || a_iPicture >= pLook->m_iCount) return {};
	const uint32_t uiLight = GalleryShade(pLook->m_uiColourRGB, 5, 4);
	const uint32_t uiDark = GalleryShade(pLook->m_uiColourRGB, 1, 2);
	std::vector<uint32_t> vecTexels(size_t(GALLERY_PICTURE_WIDTH) * GALLERY_PICTURE_HEIGHT);
	for (int iY = 0; iY < int(GALLERY_PICTURE_HEIGHT); ++iY)
		for (int iX = 0; iX < int(GALLERY_PICTURE_WIDTH); ++iX)
			vecTexels[size_t(iY) * GALLERY_PICTURE_WIDTH + size_t(iX)] =
			    GalleryPatternLight(a_iGallery, iX, iY, 3 * a_iPicture) ? uiLight : uiDark;
	// Even nine marks fit: the last starts at x 3 + 8 * 7 = 59. They cover rows 3 to 6, clear of
	// the digits, whose edge starts at row 16.
	for (int i = 0; i < a_iGallery; ++i)
		FillGalleryBox(vecTexels, 3 + i * kGalleryMarkStep, 3, kGalleryMarkSize, kGalleryMarkSize, kGalleryWhite);
	DrawGalleryNumber(vecTexels, a_iPicture + 1);
	return vecTexels;
}

std::vector<ExtrasDataFile> GalleryPictureFiles()
{
	std::vector<ExtrasDataFile> vecFiles;
	for (int iGallery = GALLERY_FIRST_GENERATED; iGallery < GALLERY_COUNT; ++iGallery) {
		const std::vector<std::string> vecNames = GalleryPictureNames(iGallery);
		// The same index picks name and texels, and the bounds come from the name list, so the
		// texels are never empty here.
		for (size_t i = 0; i < vecNames.size(); ++i)
			vecFiles.push_back({"matlibs/" + vecNames[i] + ".vrb",
			                    GalleryPictureLibrary(vecNames[i], GalleryPictureTexels(iGallery, int(i)))});
	}
	return vecFiles;
}

} // namespace SampleData
