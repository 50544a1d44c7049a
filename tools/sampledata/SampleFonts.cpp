#include "tools/sampledata/SampleFonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

#include "game/Locale/ALocaleManager.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"
#include "game/XUI/FrontEnd/Lists/APlomJPNAlphabetList.h"
#include "tools/fontgen/FontAtlas.h"
#include "tools/fontgen/GlyphFace.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/SampleButtonIcons.h"
#include "tools/sampledata/SampleGUITextures.h"
#include "tools/sampledata/SampleUI.h"

namespace SampleData {

namespace {

// Page widths, texels: text pages fit a few hundred glyphs of these sizes, the icon page
// sixteen icon boxes a row.
constexpr int TEXT_PAGE_WIDTH = 256;
constexpr int ICON_PAGE_WIDTH = 16 * ICON_CELL;
// The code texts' page holds a few hundred glyphs up to 30 texels square: wide, so it stays short.
constexpr int CODE_PAGE_WIDTH = 1024;
constexpr char16_t FIRST_KANA_BLOCK_CODE = 0x3000;
constexpr char16_t LAST_KANA_BLOCK_CODE = 0x30FF;
constexpr char32_t FIRST_PRINTABLE = U' ';
constexpr char32_t LAST_PRINTABLE = U'~';
// Icons keep the advance they had: one texel before and after the picture.
constexpr int8_t ICON_MARGIN = 1;
static_assert(float(CODE_TEXT_GAME_FONT_FACE.m_iPixelSize) == UI_LABEL_TEXT_SIZE,
              "the code's texts are control labels, drawn in the game's face at their size");
static_assert(ICON_CELL == ICON_SIDE + 2, "an icon's box is its picture and a clear texel on each side");

struct SampleFontBuild
{
	VarenFormats::FontSpec m_oSpec;
	std::vector<VarenFontGen::FontPage> m_vecPages;
	std::string m_strError;
};

// The page names of a font: its name in lower case and the page number.
std::vector<std::string> PageNames(const char* a_szFont, int a_iCount)
{
	std::string strStem(a_szFont);
	for (char& c : strStem) c = char(std::tolower(static_cast<unsigned char>(c)));
	std::vector<std::string> vecNames;
	for (int i = 0; i < a_iCount; i++) vecNames.push_back(strStem + "_" + std::to_string(i));
	return vecNames;
}

// Offset that centres an icon on the line when the font code shrinks it to the line height
// (scale line / side, lowered by half the height lost): its middle lands at half the line.
int8_t IconOffsetY(const VarenFontGen::GlyphFace& a_rFace)
{
	const float fSide = float(ICON_SIDE);
	const float fLine = float(a_rFace.GetLineHeight());
	const float fAscent = float(a_rFace.GetAscent());
	return int8_t(std::lround(fSide - fAscent + (fSide - 1.0f) / 2.0f - fSide * fSide / (2.0f * fLine)));
}

// Opens the font's face at its size and takes its line metrics.
bool OpenSampleFace(const SampleFontFace& a_rFace, VarenFontGen::GlyphFace& a_rGlyphFace,
                    VarenFontGen::FontAtlas& a_rAtlas, std::string& a_rError)
{
	if (!a_rGlyphFace.Open(a_rFace.m_szFacePath, a_rFace.m_iPixelSize, a_rError)) {
		a_rError = std::string(a_rFace.m_szFont) + ": " + a_rError + " (fonts-dejavu-core installs it)";
		return false;
	}
	a_rAtlas.SetLineMetrics(a_rGlyphFace);
	return true;
}

// Adds a text's characters past ASCII to a_rCodes.
void AddCodeText(const char16_t* a_wszText, std::u16string& a_rCodes)
{
	for (const char16_t* pwc = a_wszText; *pwc != u'\0'; pwc++)
		if (*pwc > u'~') a_rCodes += *pwc;
}

// The button pictures on page a_uiPage, placed for the face's line.
bool AddButtonIcons(const VarenFontGen::GlyphFace& a_rFace, VarenFontGen::FontAtlas& a_rAtlas, uint8_t a_uiPage,
                    std::string& a_rError)
{
	std::vector<std::pair<char16_t, VarenFontGen::GlyphImage>> vecIcons;
	if (!DrawButtonIcons(vecIcons, a_rError)) return false;
	VarenFontGen::ImagePlacement oIcon;
	oIcon.m_iOffsetBefore = ICON_MARGIN;
	oIcon.m_iOffsetAfter = ICON_MARGIN;
	oIcon.m_iOffsetY = IconOffsetY(a_rFace);
	// The button pictures draw in their own colours, under the caller's alpha alone.
	oIcon.m_bUntinted = true;
	for (const auto& [wc, rImage] : vecIcons)
		if (!a_rAtlas.AddImage(wc, rImage, oIcon, a_uiPage, a_rError)) return false;
	return true;
}

// The code texts' characters on page a_uiPage: from the font's own face where it has them, else
// from the fallback face at the font's size; what neither has is left out. With a_bButtonIcons
// the button pictures too, which the replacement texts' button glyphs become.
bool AddCodeTextPage(const SampleFontFace& a_rFace, const VarenFontGen::GlyphFace& a_rOwnFace,
                     VarenFontGen::FontAtlas& a_rAtlas, uint8_t a_uiPage, bool a_bButtonIcons, std::string& a_rError)
{
	VarenFontGen::GlyphFace oFallback;
	if (!oFallback.Open(FALLBACK_FACE_PATH, a_rFace.m_iPixelSize, a_rError)) {
		a_rError = std::string(a_rFace.m_szFont) + ": " + a_rError + " (fonts-droid-fallback installs it)";
		return false;
	}
	a_rAtlas.SetPageWidth(a_uiPage, CODE_PAGE_WIDTH);
	for (char16_t wc : CodeTextCharacters()) {
		const VarenFontGen::GlyphFace& rFace = a_rOwnFace.HasGlyph(wc) ? a_rOwnFace : oFallback;
		if (!a_rAtlas.AddRun(rFace, wc, wc, a_uiPage, a_rError)) return false;
	}
	return !a_bButtonIcons || AddButtonIcons(a_rOwnFace, a_rAtlas, a_uiPage, a_rError);
}

SampleFontBuild FinishSampleFont(const VarenFontGen::FontAtlas& a_rAtlas, bool a_bDrawn, std::string a_strError)
{
	SampleFontBuild oBuild;
	oBuild.m_oSpec = a_rAtlas.GetSpec();
	if (!a_bDrawn) {
		oBuild.m_oSpec.m_vecGlyphs.clear();
		oBuild.m_strError = std::move(a_strError);
		return oBuild;
	}
	oBuild.m_vecPages = a_rAtlas.GetPages();
	return oBuild;
}

// Printable ASCII on one page; with a_bCodeTexts the code texts' page after it.
SampleFontBuild BuildAsciiFont(const SampleFontFace& a_rFace, bool a_bCodeTexts = false)
{
	VarenFontGen::GlyphFace oFace;
	VarenFontGen::FontAtlas oAtlas(a_rFace.m_szFont, PageNames(a_rFace.m_szFont, a_bCodeTexts ? 2 : 1), TEXT_PAGE_WIDTH);
	std::string strError;
	const bool bDrawn = OpenSampleFace(a_rFace, oFace, oAtlas, strError) &&
	                    oAtlas.AddRun(oFace, FIRST_PRINTABLE, LAST_PRINTABLE, 0, strError) &&
	                    (!a_bCodeTexts || AddCodeTextPage(a_rFace, oFace, oAtlas, 1, true, strError));
	return FinishSampleFont(oAtlas, bDrawn, std::move(strError));
}

SampleFontBuild BuildDefaultFont(bool a_bCodeTexts = false)
{
	VarenFontGen::GlyphFace oFace;
	VarenFontGen::FontAtlas oAtlas(DEFAULT_FONT, PageNames(DEFAULT_FONT, ICON_PAGE + (a_bCodeTexts ? 2 : 1)),
	                               TEXT_PAGE_WIDTH);
	oAtlas.SetPageWidth(ICON_PAGE, ICON_PAGE_WIDTH);
	std::string strError;
	const bool bDrawn =
	    OpenSampleFace(DEFAULT_FONT_FACE, oFace, oAtlas, strError) &&
	    oAtlas.AddRun(oFace, FIRST_PRINTABLE, LAST_PRINTABLE, 0, strError) &&
	    oAtlas.AddRun(oFace, FIRST_LATIN1_CODE, LAST_LATIN1_CODE, LATIN1_PAGE, strError) &&
	    AddButtonIcons(oFace, oAtlas, ICON_PAGE, strError) &&
	    (!a_bCodeTexts || AddCodeTextPage(DEFAULT_FONT_FACE, oFace, oAtlas, ICON_PAGE + 1, false, strError));
	return FinishSampleFont(oAtlas, bDrawn, std::move(strError));
}

// The font's pages as textures of the container.
void AddPages(VarenFormats::SkinModelWriter& a_rWriter, const SampleFontBuild& a_rFont)
{
	for (const VarenFontGen::FontPage& rPage : a_rFont.m_vecPages) {
		VarenFormats::SkinModelWriter::Texture oTexture;
		oTexture.m_strName = rPage.m_strName;
		oTexture.m_uiWidth = uint32_t(rPage.m_oImage.m_iWidth);
		oTexture.m_uiHeight = uint32_t(rPage.m_oImage.m_iHeight);
		oTexture.m_uiFormat = VarenFormats::SkinModelWriter::FORMAT_R8G8B8A8;
		oTexture.m_uiFlags = VarenFormats::SkinModelWriter::TEXTURE_FLAG_ALPHA;
		// Glyphs are drawn texel for pixel (or shrunk a little by the canvas): one bilinear tap,
		// no wrapping into the other edge.
		oTexture.m_uiAddress = VarenFormats::SkinModelWriter::ADDRESS_CLAMP;
		oTexture.m_uiFilter = VarenFormats::SkinModelWriter::FILTER_LINEAR_NOMIPBLEND;
		oTexture.m_vecPixels = rPage.m_oImage.m_vecTexels;
		a_rWriter.AddTexture(oTexture);
	}
}

// A container of the fonts' pages as textures, a_rvecMore textures beside them and, when given,
// each font record as a "tfnt" asset.
std::vector<uint8_t> PagesContainer(const std::vector<SampleFontBuild>& a_rvecFonts, bool a_bWithFonts,
                                    const std::vector<VarenFormats::SkinModelWriter::Texture>& a_rvecMore = {})
{
	VarenFormats::SkinModelWriter oWriter;
	for (const VarenFormats::SkinModelWriter::Texture& rTexture : a_rvecMore) oWriter.AddTexture(rTexture);
	VarenFormats::RecordImage oImage;
	for (const SampleFontBuild& rFont : a_rvecFonts) {
		if (!rFont.m_strError.empty()) return {};
		AddPages(oWriter, rFont);
		if (a_bWithFonts) VarenFormats::WriteFontAsset(oImage, rFont.m_oSpec);
	}
	if (a_bWithFonts) oImage.AddSectionTo(oWriter.Models().Builder());
	return oWriter.Finish();
}

std::vector<SampleFontBuild> GameFontBuilds()
{
	std::vector<SampleFontBuild> vecBuilds;
	for (const SampleFontFace& rFace : GAME_FONT_FACES) vecBuilds.push_back(BuildAsciiFont(rFace));
	return vecBuilds;
}

// The game's faces of the language folders: the same builds but the code texts' face, which
// carries their page.
std::vector<SampleFontBuild> WithCodeTextFace(std::vector<SampleFontBuild> a_vecBuilds)
{
	for (size_t i = 0; i < a_vecBuilds.size(); i++)
		if (GAME_FONT_FACES[i].m_iPixelSize == CODE_TEXT_GAME_FONT_FACE.m_iPixelSize)
			a_vecBuilds[i] = BuildAsciiFont(GAME_FONT_FACES[i], true);
	return a_vecBuilds;
}

} // namespace

VarenFormats::FontSpec ShagLounge30()
{
	return BuildAsciiFont(CHEAT_FONT_FACE).m_oSpec;
}

VarenFormats::FontSpec ArialUnicode14()
{
	return BuildDefaultFont().m_oSpec;
}

VarenFormats::FontSpec PlomFont24()
{
	return BuildAsciiFont(GAME_FONT_FACE).m_oSpec;
}

VarenFormats::FontSpec SampleFontSpec(const SampleFontFace& a_rFace)
{
	return BuildAsciiFont(a_rFace).m_oSpec;
}

std::vector<uint8_t> GUIFontsFile()
{
	return VarenFormats::WriteFontFile({ShagLounge30()});
}

std::vector<uint8_t> DefaultFontContainer()
{
	return PagesContainer({BuildDefaultFont()}, true);
}

std::vector<uint8_t> GameFontContainer()
{
	return PagesContainer(GameFontBuilds(), true);
}

std::vector<uint8_t> BootAssetsContainer()
{
	return PagesContainer({BuildAsciiFont(CHEAT_FONT_FACE)}, false, GameGUITextures());
}

std::string LanguageFontPath(const char* a_szPath, const char* a_szFolder)
{
	const std::string strPath(a_szPath);
	if (a_szFolder[0] == '\0') return strPath;
	const size_t uiSlash = strPath.rfind('/');
	return strPath.substr(0, uiSlash + 1) + a_szFolder + "/" + strPath.substr(uiSlash + 1);
}

std::u16string CodeTextCharacters()
{
	std::u16string strCodes;
	for (char16_t wc = FIRST_KANA_BLOCK_CODE; wc <= LAST_KANA_BLOCK_CODE; wc++) strCodes += wc;
	AddCodeText(APlomJPNAlphabetList::s_awcHiragana, strCodes);
	AddCodeText(APlomJPNAlphabetList::s_awcKatakana, strCodes);
	strCodes.append(std::begin(APlomJPNAlphabetList::s_awcLatinSymbols), std::end(APlomJPNAlphabetList::s_awcLatinSymbols));
	for (const auto& rScript : APlomJPNAlphabetList::s_aModifierTables)
		for (const APlomJPNAlphabetList::ModifierTable& rTable : rScript)
			for (int i = 0; i < rTable.m_iNumPairs; i++) {
				strCodes += rTable.m_pPairs[i].m_cBase;
				strCodes += rTable.m_pPairs[i].m_cModified;
			}
	for (const char16_t* wszLabel : APlomJPNNameEntryScene::s_awszButtonLabels) AddCodeText(wszLabel, strCodes);
	strCodes += APlomJPNNameEntryScene::LONG_DASH;
	for (const ALocaleManager::Replacement& rReplacement : ALocaleManager::ms_aReplacements)
		AddCodeText(rReplacement.m_szText, strCodes);
	// The button glyphs' codes, which text elements swap for the device's button picture, are not
	// characters of the face.
	strCodes.erase(std::remove_if(strCodes.begin(), strCodes.end(), [](char16_t wc) { return wc < FIRST_LATIN1_CODE; }),
	               strCodes.end());
	std::sort(strCodes.begin(), strCodes.end());
	strCodes.erase(std::unique(strCodes.begin(), strCodes.end()), strCodes.end());
	return strCodes;
}

std::vector<SampleFontFile> SampleFontFiles()
{
	const std::vector<uint8_t> vecFonts = GUIFontsFile();
	const std::vector<SampleFontBuild> vecGame = GameFontBuilds();
	// Each file's path, its bytes in its own folder and in the language folders.
	const std::tuple<const char*, std::vector<uint8_t>, std::vector<uint8_t>> aFiles[] = {
	    {GUI_FONTS_PATH, vecFonts, vecFonts},
	    {DEFAULT_FONT_PATH, DefaultFontContainer(), PagesContainer({BuildDefaultFont(true)}, true)},
	    {GAME_FONT_PATH, PagesContainer(vecGame, true), PagesContainer(WithCodeTextFace(vecGame), true)},
	};
	std::vector<SampleFontFile> vecFiles;
	for (const auto& [szPath, rOwn, rLanguage] : aFiles) {
		vecFiles.push_back({szPath, rOwn});
		for (const char* szFolder : FONT_LANGUAGE_FOLDERS) vecFiles.push_back({LanguageFontPath(szPath, szFolder), rLanguage});
	}
	return vecFiles;
}

std::string SampleFontError()
{
	std::vector<SampleFontBuild> vecBuilds = {BuildAsciiFont(CHEAT_FONT_FACE), BuildDefaultFont(true)};
	for (SampleFontBuild& rBuild : WithCodeTextFace(GameFontBuilds())) vecBuilds.push_back(std::move(rBuild));
	for (const SampleFontBuild& rBuild : vecBuilds)
		if (!rBuild.m_strError.empty()) return rBuild.m_strError;
	return std::string();
}

} // namespace SampleData
