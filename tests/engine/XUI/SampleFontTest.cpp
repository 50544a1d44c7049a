// The sample fonts as the program loads them from the sample data set, on the GL device: every
// page a font names is a texture of a container loaded before the font; the text the engine's
// font code draws through the XUI renderer is FreeType's own rendering of it at the font's size;
// the default font has a glyph for every character of every text the sample data gives the
// program, in every language; and the Japanese folder's fonts have one for every character the
// game's own code draws in a Japanese run.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUIButtonGlyphs.h"
#include "game/Locale/ALocaleManager.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"
#include "game/XUI/FrontEnd/Lists/APlomJPNAlphabetList.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/platform/d3d11/DepthStencilView.h"
#include "tests/support/SharedDevice.h"
#include "tests/engine/XUI/WrittenSampleData.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleHelpTopic.h"
#include "tools/sampledata/SampleUI.h"

namespace {

constexpr TUINT32 kSampleFontFrameWidth = 512;
constexpr TUINT32 kSampleFontFrameHeight = 64;
// The text's top-left corner, frame pixels.
constexpr int kSampleFontTextLeft = 4;
constexpr int kSampleFontTextTop = 4;
// The pages hold FreeType's 8-bit coverage and each glyph is drawn texel for pixel, so the
// sampler reads texel centres; blending the white text over black rounds once more to 8 bits,
// which may land one step off.
constexpr int kSampleFontTolerance = 1;
// The fonts file as the program names it to the container reader.
constexpr const char* kSampleFontsFile = "data/gui/fonts.vrb";
constexpr int kSampleFontLanguages = 16;

// The renderer enters a scene without a swap chain: the frame is the fixture's target.
class SampleFontRender final : public Varen::TRenderDX11
{
public:
	void SetInScene(TBOOL a_bInScene) { m_bInScene = a_bInScene; }
};

std::vector<uint8_t> ReadSampleFontFile(const std::filesystem::path& a_rPath)
{
	std::ifstream oFile(a_rPath, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
}

// A line as FreeType draws it: white text over black, each glyph's coverage laid over what is
// there, pen advancing by the glyph's advance from (left, top + the size's ascent). Coverage
// 0..1 per pixel, rows top first.
std::vector<float> FreeTypeLine(const SampleData::SampleFontFace& a_rFace, const std::u16string& a_strText)
{
	std::vector<float> vecFrame(size_t(kSampleFontFrameWidth) * kSampleFontFrameHeight, 0.0f);
	FT_Library pLibrary = nullptr;
	FT_Face pFace = nullptr;
	if (FT_Init_FreeType(&pLibrary) != 0) return vecFrame;
	if (FT_New_Face(pLibrary, a_rFace.m_szFacePath, 0, &pFace) == 0 &&
	    FT_Set_Pixel_Sizes(pFace, 0, FT_UInt(a_rFace.m_iPixelSize)) == 0) {
		const int iBaseline = kSampleFontTextTop + int(pFace->size->metrics.ascender >> 6);
		int iPen = kSampleFontTextLeft;
		for (char16_t wc : a_strText) {
			if (FT_Load_Char(pFace, FT_ULong(wc), FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) continue;
			const FT_GlyphSlot pSlot = pFace->glyph;
			for (unsigned int y = 0; y < pSlot->bitmap.rows; y++)
				for (unsigned int x = 0; x < pSlot->bitmap.width; x++) {
					const int iX = iPen + pSlot->bitmap_left + int(x);
					const int iY = iBaseline - pSlot->bitmap_top + int(y);
					if (iX < 0 || iY < 0 || iX >= int(kSampleFontFrameWidth) || iY >= int(kSampleFontFrameHeight)) continue;
					const float fInk = float(pSlot->bitmap.buffer[y * unsigned(pSlot->bitmap.pitch) + x]) / 255.0f;
					float& rPixel = vecFrame[size_t(iY) * kSampleFontFrameWidth + size_t(iX)];
					rPixel = rPixel + fInk * (1.0f - rPixel);
				}
			iPen += int(pSlot->advance.x >> 6);
		}
	}
	if (pFace != nullptr) FT_Done_Face(pFace);
	FT_Done_FreeType(pLibrary);
	return vecFrame;
}

// The characters of a text that the font has no glyph for (line breaks and the glyph filler,
// which are never drawn, aside), each with the text it was first met in.
void CollectMissingGlyphs(const Varen::T2GUIFont& a_rFont, const std::u16string& a_strText,
                          std::map<char16_t, std::u16string>& a_rMissing)
{
	for (char16_t wc : a_strText) {
		if (wc == u'\n' || wc == u'\r' || wc == Varen::TXUIButtonGlyphs::GLYPH_FILLER) continue;
		if (a_rFont.GetGlyph(wc) == nullptr) a_rMissing.emplace(wc, a_strText);
	}
}

// The texts of an "XUIS" string table: big-endian, 12-byte header with the entry count at 10,
// then per entry the text and its key, each a 16-bit length and that many 16-bit units.
std::vector<std::u16string> XUIStringTableTexts(const std::vector<uint8_t>& a_rBytes)
{
	std::vector<std::u16string> vecTexts;
	size_t uiAt = 12;
	auto Read16 = [&](size_t a_uiOffset) { return uint16_t((a_rBytes[a_uiOffset] << 8) | a_rBytes[a_uiOffset + 1]); };
	if (a_rBytes.size() < uiAt) return vecTexts;
	const uint16_t uiCount = Read16(10);
	for (uint16_t i = 0; i < uiCount; i++)
		for (int iField = 0; iField < 2 && uiAt + 2 <= a_rBytes.size(); iField++) {
			const size_t uiLength = Read16(uiAt);
			uiAt += 2;
			std::u16string strText;
			for (size_t c = 0; c < uiLength && uiAt + 2 <= a_rBytes.size(); c++, uiAt += 2) strText += char16_t(Read16(uiAt));
			if (iField == 0) vecTexts.push_back(strText);
		}
	return vecTexts;
}

// Every text a scene element shows or a control's class levels hold, depth first.
void CollectSceneTexts(const SampleData::UIElement& a_rElement, std::vector<std::u16string>& a_rTexts)
{
	if (a_rElement.m_oText) a_rTexts.push_back(a_rElement.m_oText->m_strText);
	if (a_rElement.m_oControl) {
		for (const SampleData::UIValue& rValue : a_rElement.m_oControl->m_vecControl)
			if (!rValue.m_oNumber) a_rTexts.push_back(rValue.m_strText);
		for (const SampleData::UILevel& rLevel : a_rElement.m_oControl->m_vecLevels)
			if (rLevel)
				for (const SampleData::UIValue& rValue : *rLevel)
					if (!rValue.m_oNumber) a_rTexts.push_back(rValue.m_strText);
	}
	for (const SampleData::UIElement& rChild : a_rElement.m_vecChildren) CollectSceneTexts(rChild, a_rTexts);
}

// The sample data set written once for the suite; each case loads its fonts in the program's
// order (the default font's container, the game's, the boot container, the fonts file) with
// the texture manager on the shared device, the XUI renderer drawing for the 2D GUI root into
// a frame of its own size.
class SampleFontTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { VarenTest::WriteSampleData("sample_fonts", s_oSampleFontFolder); }

	static void TearDownTestSuite() { std::filesystem::remove_all(s_oSampleFontFolder); }

	void SetUp() override
	{
		ASSERT_FALSE(s_oSampleFontFolder.empty());
		ASSERT_TRUE(VarenTest::SharedDevice::Acquire(&m_pDevice, &m_pContext));
		m_pRender = new SampleFontRender();
		m_pRender->AttachDevice(m_pDevice, m_pContext);
		m_pRender->CreateStates();
		Varen::TRender::DisplayParams* pParams = m_pRender->GetCurrentDisplayParams();
		pParams->m_iWidth = TINT(kSampleFontFrameWidth);
		pParams->m_iHeight = TINT(kSampleFontFrameHeight);
		m_pTargetView = m_pRender->CreateTexture(kSampleFontFrameWidth, kSampleFontFrameHeight,
		                                         D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, nullptr,
		                                         Varen::TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11::D3D11_USAGE_DEFAULT,
		                                         0, 1);
		ASSERT_NE(m_pTargetView, nullptr);
		m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
		m_pDepth = VarenTest::CreateDepthStencilView(m_pDevice, kSampleFontFrameWidth);
		ASSERT_NE(m_pTarget, nullptr);
		ASSERT_NE(m_pDepth, nullptr);
		m_pRender->SetDepthStencilView(m_pDepth);
		m_pContext->OMSetRenderTargets(1, &m_pTarget, m_pDepth);
		m_pRenderContext = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(),
		                                                 TFLOAT(kSampleFontFrameWidth), TFLOAT(kSampleFontFrameHeight));
		m_pRender->SetCurrentRenderContext(m_pRenderContext);
		m_pPrimShader = new Varen::TPrimShader();
		m_pTextures = new Varen::TTextureManager();
		Varen::T2GUI::Open(TNULL);
		m_pRenderer = new Varen::TXUIRenderer();
		Varen::T2GUI::GetInstance()->SetRenderer(m_pRenderer);

		Varen::T2GUIFontManager::Open();
		const std::filesystem::path oData = s_oSampleFontFolder / "Data";
		const char* szFolder = LanguageFolder();
		for (const std::string& strPath : {SampleData::LanguageFontPath(SampleData::DEFAULT_FONT_PATH, szFolder),
		                                   SampleData::LanguageFontPath(SampleData::GAME_FONT_PATH, szFolder),
		                                   std::string(SampleData::BOOT_ASSETS_PATH)}) {
			Varen::TVRB* pVRB = m_oContainers.Load(ReadSampleFontFile(oData / strPath));
			ASSERT_NE(pVRB, nullptr) << strPath;
			Varen::TAssetInit::InitAssets(pVRB, TTRUE, 0);
			m_vecInitialised.push_back(pVRB);
		}
		s_vecSampleFontsFile = ReadSampleFontFile(oData / SampleData::LanguageFontPath(SampleData::GUI_FONTS_PATH, szFolder));
		s_pSampleFontFiles = &m_oContainers.Files();
		Varen::TVRB::SetReadFunc(&ReadFontsFile);
		ASSERT_TRUE(Varen::T2GUIFontManager::LoadFontFile(kSampleFontsFile));
		m_bFontsFile = true;
	}

	void TearDown() override
	{
		for (Varen::T2GUIFont* pFont : m_vecFound) Varen::T2GUIFontManager::ReleaseFont(pFont);
		if (m_bFontsFile) Varen::T2GUIFontManager::UnloadFontFile(kSampleFontsFile);
		Varen::TVRB::SetReadFunc(TNULL);
		s_pSampleFontFiles = nullptr;
		for (auto it = m_vecInitialised.rbegin(); it != m_vecInitialised.rend(); ++it) Varen::TAssetInit::DeinitAssets(*it);
		Varen::T2GUIFontManager::Close();
		Varen::T2GUI::Close();
		delete m_pRenderer;
		delete m_pTextures;
		delete m_pPrimShader;
		if (m_pRender != nullptr) m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pRenderContext;
		if (m_pContext != nullptr) m_pContext->ClearState();
		Varen::TRenderDX11::ReleaseAndClear(m_pDepth);
		Varen::TRenderDX11::ReleaseAndClear(m_pTarget);
		Varen::TRenderDX11::ReleaseAndClear(m_pTargetView);
		delete m_pRender;
		Varen::TRenderDX11::ReleaseAndClear(m_pContext);
		Varen::TRenderDX11::ReleaseAndClear(m_pDevice);
	}

	// The folder of the language whose font files the case loads; empty for the files' own.
	virtual const char* LanguageFolder() const { return ""; }
	// Every sample font is registered, each page a texture of its name, not the invalid one.
	void ExpectEveryPageLoadedBeforeItsFont();

	static TINT ReadFontsFile(Varen::TVRB& a_rVRB, const TCHAR* a_szFileName)
	{
		if (std::string(a_szFileName) != kSampleFontsFile || s_pSampleFontFiles == nullptr)
			return Varen::TVRB::ERROR_CANNOTOPEN;
		return a_rVRB.LoadFromFile(s_pSampleFontFiles->System().Wrap(s_vecSampleFontsFile));
	}

	// A registered font, released at the end of the case; null when none has the name.
	Varen::T2GUIFont* Font(const char* a_szName)
	{
		Varen::T2GUIFont* pFont = Varen::T2GUIFontManager::FindFont(a_szName);
		if (pFont != nullptr) m_vecFound.push_back(pFont);
		return pFont;
	}

	// The frame after the font's code draws one line of white text at the text's corner, as a
	// text element does (left-aligned, unwrapped, the element's box from that corner), its red
	// channel 0..1 per pixel.
	std::vector<float> EngineLine(Varen::T2GUIFont& a_rFont, const std::u16string& a_strText)
	{
		const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		m_pContext->ClearRenderTargetView(m_pTarget, afBlack);
		m_pContext->ClearDepthStencilView(m_pDepth, D3D11::D3D11_CLEAR_DEPTH | D3D11::D3D11_CLEAR_STENCIL, 1.0f, 0);
		m_pRender->SetInScene(TTRUE);
		m_pRenderer->BeginScene();
		m_pRenderer->ResetViewport();
		// The root is the frame, centred on the origin.
		const TFLOAT fX = TFLOAT(kSampleFontTextLeft) - TFLOAT(kSampleFontFrameWidth) / 2.0f;
		const TFLOAT fY = TFLOAT(kSampleFontTextTop) - TFLOAT(kSampleFontFrameHeight) / 2.0f;
		a_rFont.DrawTextWrapped(a_strText.c_str(), fX, fY, TFLOAT(kSampleFontFrameWidth) - TFLOAT(kSampleFontTextLeft),
		                        TFLOAT(kSampleFontFrameHeight) - TFLOAT(kSampleFontTextTop), 0xFFFFFFFF, 1.0f,
		                        Varen::T2GUIFont::ALIGN_LEFT, Varen::T2GUIFont::NO_MAXIMUM, TFALSE, 0, TTRUE);
		m_pRenderer->EndScene();
		m_pRender->SetInScene(TFALSE);

		D3D11::ID3D11Resource* pResource = nullptr;
		m_pTargetView->GetResource(&pResource);
		const std::vector<TUINT8> vecBytes = VarenTest::ReadLevel(m_pDevice, m_pContext, pResource, 0);
		pResource->Release();
		std::vector<float> vecFrame;
		for (size_t i = 0; i < vecBytes.size(); i += 4) vecFrame.push_back(float(vecBytes[i]) / 255.0f);
		return vecFrame;
	}

	static inline std::filesystem::path s_oSampleFontFolder;
	static inline std::vector<uint8_t> s_vecSampleFontsFile;
	static inline VarenFormatsTest::MemoryFiles* s_pSampleFontFiles = nullptr;

	D3D11::ID3D11Device* m_pDevice = nullptr;
	D3D11::ID3D11DeviceContext* m_pContext = nullptr;
	SampleFontRender* m_pRender = nullptr;
	D3D11::ID3D11ShaderResourceView* m_pTargetView = nullptr;
	D3D11::ID3D11RenderTargetView* m_pTarget = nullptr;
	D3D11::ID3D11DepthStencilView* m_pDepth = nullptr;
	Varen::TRenderContextDX11* m_pRenderContext = nullptr;
	Varen::TPrimShader* m_pPrimShader = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	Varen::TXUIRenderer* m_pRenderer = nullptr;
	T2GUIFontTestSupport::T2GUIFontContainers m_oContainers;
	std::vector<Varen::TVRB*> m_vecInitialised;
	std::vector<Varen::T2GUIFont*> m_vecFound;
	bool m_bFontsFile = false;
};

// Every sample font: the fonts file's, the default font and the game's font at each size.
std::vector<SampleData::SampleFontFace> SampleFontFaces()
{
	std::vector<SampleData::SampleFontFace> vecFaces = {SampleData::CHEAT_FONT_FACE, SampleData::DEFAULT_FONT_FACE};
	vecFaces.insert(vecFaces.end(), std::begin(SampleData::GAME_FONT_FACES), std::end(SampleData::GAME_FONT_FACES));
	return vecFaces;
}

TEST_F(SampleFontTest, EveryPageIsATextureLoadedBeforeItsFont)
{
	ExpectEveryPageLoadedBeforeItsFont();
}

// A Japanese, Korean or simplified Chinese run reads the font files of its language's folder.
class SampleLanguageFontTest : public SampleFontTest, public ::testing::WithParamInterface<const char*>
{
protected:
	const char* LanguageFolder() const override { return GetParam(); }
};

TEST_P(SampleLanguageFontTest, EveryPageIsATextureLoadedBeforeItsFont)
{
	ExpectEveryPageLoadedBeforeItsFont();
}

INSTANTIATE_TEST_SUITE_P(Folders, SampleLanguageFontTest, ::testing::ValuesIn(SampleData::FONT_LANGUAGE_FOLDERS));

// A Japanese run's fonts.
class SampleJapaneseFontTest : public SampleFontTest
{
protected:
	const char* LanguageFolder() const override { return "JP"; }
};

// Every text the game's own code draws in a Japanese run: the kana keyboard's grids, the forms
// of every modifier pair and the Latin pages' symbols (their letters and digits are ASCII), the
// name entry's labels and long dash, and the built-in Japanese replacement texts with the button
// pictures their button glyphs become.
std::vector<std::u16string> JapaneseCodeTexts()
{
	std::vector<std::u16string> vecTexts = {APlomJPNAlphabetList::s_awcHiragana, APlomJPNAlphabetList::s_awcKatakana,
	                                        std::u16string(1, APlomJPNNameEntryScene::LONG_DASH)};
	// The game font's own private-use symbols are pictures no face has.
	for (char16_t wc : APlomJPNAlphabetList::s_awcLatinSymbols)
		if (wc < 0xE000 || wc > 0xF8FF) vecTexts.push_back(std::u16string(1, wc));
	for (const auto& rScript : APlomJPNAlphabetList::s_aModifierTables)
		for (const APlomJPNAlphabetList::ModifierTable& rTable : rScript)
			for (TINT i = 0; i < rTable.m_iNumPairs; i++)
				vecTexts.push_back({rTable.m_pPairs[i].m_cBase, rTable.m_pPairs[i].m_cModified});
	for (const char16_t* wszLabel : APlomJPNNameEntryScene::s_awszButtonLabels) vecTexts.push_back(wszLabel);
	for (const ALocaleManager::Replacement& rReplacement : ALocaleManager::ms_aReplacements)
		if (rReplacement.m_iLanguage == LOCALE_LANG_JP) vecTexts.push_back(rReplacement.m_szText);
	// A button glyph of a text becomes the active device's button picture: any of them.
	const bool bButtonGlyph = std::any_of(vecTexts.begin(), vecTexts.end(), [](const std::u16string& rText) {
		return std::any_of(rText.begin(), rText.end(), [](char16_t wc) { return Varen::T2GUIFont::IsButtonGlyph(wc); });
	});
	if (bButtonGlyph) {
		std::u16string strPictures;
		for (char16_t wc = SampleData::FIRST_ICON_CODE; wc <= SampleData::LAST_ICON_CODE; wc++) strPictures += wc;
		for (char16_t wc = SampleData::FIRST_DEVICE_ICON_CODE; wc <= SampleData::LAST_DEVICE_ICON_CODE; wc++)
			strPictures += wc;
		vecTexts.push_back(strPictures);
	}
	return vecTexts;
}

TEST_F(SampleJapaneseFontTest, TheCodeTextFontsHaveAGlyphForEveryCharacterTheGameDraws)
{
	const std::vector<std::u16string> vecTexts = JapaneseCodeTexts();
	for (const char* szFont : SampleData::CODE_TEXT_FONTS) {
		SCOPED_TRACE(szFont);
		Varen::T2GUIFont* pFont = Font(szFont);
		ASSERT_NE(pFont, nullptr);
		std::map<char16_t, std::u16string> mapMissing;
		for (const std::u16string& rText : vecTexts) CollectMissingGlyphs(*pFont, rText, mapMissing);
		std::ostringstream oMissing;
		for (const auto& rEntry : mapMissing) oMissing << " U+" << std::hex << unsigned(rEntry.first);
		EXPECT_TRUE(mapMissing.empty()) << mapMissing.size() << " characters without a glyph:" << oMissing.str();
	}
}

void SampleFontTest::ExpectEveryPageLoadedBeforeItsFont()
{
	for (const SampleData::SampleFontFace& rFace : SampleFontFaces()) {
		SCOPED_TRACE(rFace.m_szFont);
		Varen::T2GUIFont* pFont = Font(rFace.m_szFont);
		ASSERT_NE(pFont, nullptr);
		ASSERT_GT(pFont->GetNumPages(), 0);
		for (TINT iPage = 0; iPage < pFont->GetNumPages(); iPage++) {
			Varen::T2GUIMaterial* pMaterial = pFont->GetMaterial(iPage);
			ASSERT_NE(pMaterial, nullptr);
			Varen::TTexture* pTexture = pMaterial->GetTexture();
			ASSERT_NE(pTexture, nullptr);
			EXPECT_NE(pTexture, m_pTextures->GetInvalidTexture()) << "page " << iPage;
			std::string strPage = std::string(rFace.m_szFont) + "_" + std::to_string(iPage);
			std::transform(strPage.begin(), strPage.end(), strPage.begin(), [](char c) { return char(std::tolower(c)); });
			EXPECT_EQ(std::string(pTexture->GetName()), strPage);
		}
	}
}

TEST_F(SampleFontTest, DrawnTextIsFreeTypesRenderingOfIt)
{
	struct SampleFontLine
	{
		SampleData::SampleFontFace m_oFace;
		std::u16string m_strText;
	};
	const SampleFontLine aLines[] = {
	    {SampleData::CHEAT_FONT_FACE, u"Invulnerability ON! {jg_}"},
	    {SampleData::DEFAULT_FONT_FACE, u"Press any button: \u00C5ge & J\u00FCrgen, \u00BFqu\u00E9? |[0-9]|"},
	    {SampleData::GAME_FONT_FACE, u"Sooty Docks: 7,250 pts (Gold)"},
	    {SampleData::GAME_FONT_FACES[0], u"Best time 1:05.20"},
	    {SampleData::GAME_FONT_FACES[std::size(SampleData::GAME_FONT_FACES) - 1], u"Quit? Gobbix"},
	};
	for (const SampleFontLine& rLine : aLines) {
		SCOPED_TRACE(rLine.m_oFace.m_szFont);
		Varen::T2GUIFont* pFont = Font(rLine.m_oFace.m_szFont);
		ASSERT_NE(pFont, nullptr);
		const std::vector<float> vecDrawn = EngineLine(*pFont, rLine.m_strText);
		const std::vector<float> vecExpected = FreeTypeLine(rLine.m_oFace, rLine.m_strText);
		ASSERT_EQ(vecDrawn.size(), vecExpected.size());
		int iInk = 0;
		int iWorst = 0;
		size_t uiWorstAt = 0;
		for (size_t i = 0; i < vecDrawn.size(); i++) {
			if (vecExpected[i] > 0.5f) iInk++;
			const int iOff = int(std::lround(std::fabs(vecDrawn[i] - vecExpected[i]) * 255.0f));
			if (iOff > iWorst) iWorst = iOff, uiWorstAt = i;
		}
		// A line of glyphs, not a blank frame on both sides.
		EXPECT_GT(iInk, rLine.m_oFace.m_iPixelSize * int(rLine.m_strText.size()) / 2);
		EXPECT_LE(iWorst, kSampleFontTolerance) << "at (" << uiWorstAt % kSampleFontFrameWidth << ", "
		                                        << uiWorstAt / kSampleFontFrameWidth << ")";
	}
}

TEST_F(SampleFontTest, TheDefaultFontHasAGlyphForEveryCharacterOfEverySampleText)
{
	Varen::T2GUIFont* pFont = Font(SampleData::DEFAULT_FONT);
	ASSERT_NE(pFont, nullptr);
	std::map<char16_t, std::u16string> mapMissing;

	// Every language's locale strings.
	int iLanguages = 0;
	for (const auto& rEntry : std::filesystem::directory_iterator(s_oSampleFontFolder / "Data" / "Locale")) {
		const std::string strName = rEntry.path().filename().string();
		if (rEntry.path().extension() != ".vrb" || strName.rfind("format_", 0) == 0) continue;
		SCOPED_TRACE(strName);
		Varen::TVRB* pVRB = m_oContainers.Load(ReadSampleFontFile(rEntry.path()));
		ASSERT_NE(pVRB, nullptr);
		const auto* pTable = static_cast<const Varen::T2Locale::StringTable*>(pVRB->GetSymbol("LocaleStrings"));
		ASSERT_NE(pTable, nullptr);
		const auto* pTexts = reinterpret_cast<const TUINT32*>(uintptr_t(pTable->m_strings));
		// An id without a text has a null entry.
		for (TINT32 i = 0; i < pTable->m_numstrings; i++)
			if (pTexts[i] != 0) CollectMissingGlyphs(*pFont, reinterpret_cast<const char16_t*>(uintptr_t(pTexts[i])), mapMissing);
		iLanguages++;
	}
	EXPECT_EQ(iLanguages, kSampleFontLanguages);

	// Every language folder's string tables.
	int iTables = 0;
	for (const auto& rFolder : std::filesystem::directory_iterator(s_oSampleFontFolder / "Data" / "xui"))
		for (const auto& rEntry : std::filesystem::directory_iterator(rFolder.path())) {
			if (rEntry.path().extension() != ".xus") continue;
			for (const std::u16string& rText : XUIStringTableTexts(ReadSampleFontFile(rEntry.path())))
				CollectMissingGlyphs(*pFont, rText, mapMissing);
			iTables++;
		}
	EXPECT_GE(iTables, kSampleFontLanguages);

	// The scenes' own texts.
	std::vector<SampleData::UIPackage> vecPackages = SampleData::UIPackages();
	for (SampleData::UIPackage& rPackage : SampleData::UILoadingScreens()) vecPackages.push_back(std::move(rPackage));
	vecPackages.push_back(SampleData::HelpTopicPackage());
	std::vector<std::u16string> vecTexts;
	for (const SampleData::UIPackage& rPackage : vecPackages)
		for (const SampleData::UIFile& rFile : rPackage.m_vecFiles) CollectSceneTexts(rFile.m_oRoot, vecTexts);
	EXPECT_FALSE(vecTexts.empty());
	for (const std::u16string& rText : vecTexts) CollectMissingGlyphs(*pFont, rText, mapMissing);

	for (const auto& [wc, rText] : mapMissing)
		ADD_FAILURE() << "no glyph for U+" << std::hex << unsigned(wc) << " of \""
		              << std::string(rText.begin(), rText.end()) << "\"";
}

} // namespace
