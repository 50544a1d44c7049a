// Every text of every scene the sample data set writes, in every language the game offers, fits
// the box of its text element or of its control's text presenter, lies under no other text or
// control of its scene and is the language's own text (its tag); no box a scene shows stands
// empty. The scenes are created by the engine's XUI system from the containers makesampledata
// wrote for the language, with its fonts, and shown as their screens first show them; each text
// is laid out by the font code the text elements draw with (BreakLine, GetTextHeight,
// GetMaxWordWidth). Texts the game's screens set at run time are given the values the sample
// gives them (SampleTextFit.h).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICheckBox.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIImage.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUILabel.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIControlData.h"
#include "game/App/ALevelInformation.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/engine/XUI/SampleTextFit.h"
#include "tests/engine/XUI/WrittenSampleData.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleHelpTopic.h"
#include "tools/sampledata/SampleLanguageTexts.h"
#include "tools/sampledata/SampleProfileScenes.h"
#include "tools/sampledata/SampleStrings.h"
#include "tools/sampledata/SampleUI.h"

namespace {

using namespace SampleTextFit;

std::vector<uint8_t> ReadTextFitFile(const std::filesystem::path& a_rPath)
{
	std::ifstream oFile(a_rPath, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
}

std::string TextFitNarrow(const std::u16string& a_strText)
{
	std::string strText;
	for (char16_t c : a_strText) strText += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
	return strText;
}

// A rectangle of the canvas, authored pixels.
struct TextFitRect
{
	float m_fLeft = 0.0f;
	float m_fTop = 0.0f;
	float m_fRight = 0.0f;
	float m_fBottom = 0.0f;

	bool IsEmpty() const { return m_fRight <= m_fLeft || m_fBottom <= m_fTop; }
	// Overlapping by more than a pixel each way: touching edges and anti-aliased rims are no fault.
	bool Overlaps(const TextFitRect& a_rOther) const
	{
		return std::min(m_fRight, a_rOther.m_fRight) - std::max(m_fLeft, a_rOther.m_fLeft) > 1.0f &&
		       std::min(m_fBottom, a_rOther.m_fBottom) - std::max(m_fTop, a_rOther.m_fTop) > 1.0f;
	}
};

// The canvas rectangle of a rectangle of the element's own frame (its centre at the origin).
TextFitRect OnCanvas(Varen::TXUIElement& a_rElement, float a_fLeft, float a_fTop, float a_fRight, float a_fBottom)
{
	Varen::T2GUITransform oTransform;
	a_rElement.GetScreenTransform(&oTransform);
	TextFitRect oRect{1e9f, 1e9f, -1e9f, -1e9f};
	for (const auto& [fX, fY] : {std::pair{a_fLeft, a_fTop}, std::pair{a_fRight, a_fTop}, std::pair{a_fLeft, a_fBottom},
	                              std::pair{a_fRight, a_fBottom}}) {
		Varen::TVector2 vOut;
		oTransform.Transform(Varen::TVector2(fX, fY), vOut);
		oRect.m_fLeft = std::min(oRect.m_fLeft, vOut.x);
		oRect.m_fRight = std::max(oRect.m_fRight, vOut.x);
		oRect.m_fTop = std::min(oRect.m_fTop, vOut.y);
		oRect.m_fBottom = std::max(oRect.m_fBottom, vOut.y);
	}
	return oRect;
}

TextFitRect BoxOnCanvas(Varen::TXUIElement& a_rElement)
{
	float fWidth = 0.0f;
	float fHeight = 0.0f;
	a_rElement.GetDimensions(fWidth, fHeight);
	return OnCanvas(a_rElement, -fWidth / 2.0f, -fHeight / 2.0f, fWidth / 2.0f, fHeight / 2.0f);
}


// How a text element or a text presenter lays its text out, as it draws it.
struct TextFitStyle
{
	Varen::T2GUIFont* m_pFont = nullptr;
	float m_fWidth = 0.0f;
	float m_fHeight = 0.0f;
	bool m_bWrap = false;
	bool m_bCentreVertically = false;
	int m_iAlignment = Varen::T2GUIFont::ALIGN_LEFT;
	int m_iLineSpacing = 0;
};

template <class TEXT>
TextFitStyle StyleOf(TEXT& a_rText)
{
	TextFitStyle oStyle;
	oStyle.m_pFont = a_rText.GetFont();
	a_rText.GetDimensions(oStyle.m_fWidth, oStyle.m_fHeight);
	oStyle.m_bWrap = a_rText.IsWordWrap();
	oStyle.m_bCentreVertically = a_rText.IsCentredVertically();
	oStyle.m_iAlignment = a_rText.GetAlignment();
	oStyle.m_iLineSpacing = a_rText.GetLineSpacing();
	return oStyle;
}

// A text laid out in its box: what is wrong with it (empty when it fits) and the part of the box,
// in the element's frame, its lines cover.
struct TextFitLayout
{
	std::string m_strFault;
	float m_fLeft = 1e9f;
	float m_fTop = 1e9f;
	float m_fRight = -1e9f;
	float m_fBottom = -1e9f;
};

std::string TextFitNumber(float a_fValue)
{
	return std::to_string(int(a_fValue + 0.5f));
}

// Lines are broken as the font draws them (BreakLine over the box's width); a line the box cuts
// short, a word wider than a wrapped box, or lines below the box's clip (its height and half the
// font's cell, the clip the game gives texts) are faults.
TextFitLayout LayOut(const TextFitStyle& a_rStyle, const std::u16string& a_strText)
{
	TextFitLayout oLayout;
	Varen::T2GUIFont* pFont = a_rStyle.m_pFont;
	if (pFont == nullptr) {
		oLayout.m_strFault = "has no font";
		return oLayout;
	}
	if (a_strText.empty()) {
		oLayout.m_strFault = "is empty";
		return oLayout;
	}
	const TWCHAR* wszText = a_strText.c_str();
	const float fLineHeight = pFont->GetLineHeight(wszText, a_rStyle.m_iLineSpacing);
	const float fTextHeight = pFont->GetTextHeight(wszText, a_rStyle.m_fWidth, 1.0f, a_rStyle.m_bWrap, a_rStyle.m_iLineSpacing);
	float fY = -a_rStyle.m_fHeight / 2.0f;
	if (a_rStyle.m_bCentreVertically && fTextHeight < a_rStyle.m_fHeight) fY += (a_rStyle.m_fHeight - fTextHeight) / 2.0f;
	const float fClipBottom = a_rStyle.m_fHeight / 2.0f + float(pFont->GetHeight()) / 2.0f;
	const float fWordWidth = pFont->GetMaxWordWidth(wszText, 1.0f);
	if (a_rStyle.m_bWrap && fWordWidth > a_rStyle.m_fWidth)
		oLayout.m_strFault = "has a word " + TextFitNumber(fWordWidth) + " wide in a box " + TextFitNumber(a_rStyle.m_fWidth) + " wide";
	const TWCHAR* pCursor = wszText;
	int iLines = 0;
	while (*pCursor != 0) {
		const TWCHAR* pLine = pCursor;
		float fLineWidth = 0.0f;
		const TINT iCount = pFont->BreakLine(pCursor, a_rStyle.m_fWidth, 1.0f, fLineWidth, a_rStyle.m_bWrap);
		for (const TWCHAR* p = pLine + iCount; p < pCursor; ++p)
			if (!Varen::T2GUIFont::IsBreakSpace(*p) && *p != u'\n' && *p != u'\r' && oLayout.m_strFault.empty())
				oLayout.m_strFault = "is cut after \"" + TextFitNarrow(std::u16string(pLine, size_t(iCount))) + "\" in a box " +
				                     TextFitNumber(a_rStyle.m_fWidth) + " wide";
		float fX = -a_rStyle.m_fWidth / 2.0f;
		if (a_rStyle.m_iAlignment == Varen::T2GUIFont::ALIGN_CENTRE) fX += (a_rStyle.m_fWidth - fLineWidth) / 2.0f;
		else if (a_rStyle.m_iAlignment == Varen::T2GUIFont::ALIGN_RIGHT) fX += a_rStyle.m_fWidth - fLineWidth;
		const float fTop = fY + float(iLines) * fLineHeight;
		const float fBottom = fTop + float(pFont->GetHeight());
		if (fTop + fLineHeight > fClipBottom + 0.5f && oLayout.m_strFault.empty())
			oLayout.m_strFault = "runs to " + std::to_string(iLines + 1) + " lines, " + TextFitNumber(float(iLines + 1) * fLineHeight) +
			                     " high in a box " + TextFitNumber(a_rStyle.m_fHeight) + " high";
		oLayout.m_fLeft = std::min(oLayout.m_fLeft, std::max(fX, -a_rStyle.m_fWidth / 2.0f));
		oLayout.m_fRight = std::max(oLayout.m_fRight, std::min(fX + fLineWidth, a_rStyle.m_fWidth / 2.0f));
		oLayout.m_fTop = std::min(oLayout.m_fTop, fTop);
		oLayout.m_fBottom = std::max(oLayout.m_fBottom, std::min(fBottom, fClipBottom));
		++iLines;
		if (pCursor == pLine) break;
	}
	return oLayout;
}

// One language as the game runs it: its code, its locale file's stem, its UI folder and its
// fonts' folder.
struct TextFitLanguage
{
	const char* m_szCode;
	const char* m_szStem;
	const char* m_szUIFolder;
	const char* m_szFontFolder;
};

// The languages the game's "-locale" offers.
const TextFitLanguage s_aTextFitLanguages[] = {
    {"en", "eng", "US", ""},   {"fr", "fre", "FR", ""}, {"de", "ger", "DE", ""},     {"it", "ita", "IT", ""},
    {"es", "spa", "ES", ""},   {"nl", "ned", "NL", ""}, {"da", "dan", "DA", ""},     {"nb", "nor", "NO", ""},
    {"sv", "swe", "SW", ""},   {"fi", "fin", "FI", ""}, {"ja", "jpn", "JP", "JP"},   {"ko", "kor", "KO", "KO"},
    {"pt", "pt-br", "PT", ""}, {"zh", "zh", "ZH", "ZH"},
};

// The canvas the scenes are authored on; a figure at least half of it both ways is a backdrop.
constexpr float kTextFitCanvasWidth = 1920.0f;
constexpr float kTextFitCanvasHeight = 1080.0f;
// A figure thinner than this (and four times as long) is a rule, not a box; a box this near a
// text is its marker.
constexpr float kTextFitRuleWidth = 8.0f;
constexpr float kTextFitBesideGap = 64.0f;

// The front end's profile name (APlomFrontEnd's element 6).
constexpr int kFrontEndProfileId = 6;

bool TextFitIsJapanese()
{
	return true;
}

// A text shown in a scene: the element that draws it, the control it belongs to (the element
// itself outside a control's visual), its values and the canvas rectangles its lines cover.
struct ShownText
{
	Varen::TXUIElement* m_pElement = nullptr;
	Varen::TXUIElement* m_pOwner = nullptr;
	std::vector<FitValue> m_vecValues;
	float m_fScale = 1.0f;
	std::vector<TextFitRect> m_vecInk;
};

bool IsWithin(const Varen::T2GUIElement* a_pElement, const Varen::T2GUIElement* a_pAncestor)
{
	for (const Varen::T2GUIElement* p = a_pElement; p != nullptr; p = p->GetParent())
		if (p == a_pAncestor) return true;
	return false;
}

// The scene an element belongs to: its nearest scene ancestor (a scene belongs to itself).
Varen::TXUIElement* SceneOf(Varen::TXUIElement* a_pElement)
{
	for (Varen::T2GUIElement* p = a_pElement; p != nullptr; p = p->GetParent()) {
		if (!p->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT)) return nullptr;
		if (static_cast<Varen::TXUIElement*>(p)->IsA(&TGetClass(Varen::TXUIScene))) return static_cast<Varen::TXUIElement*>(p);
	}
	return nullptr;
}

// Shown: visible, not transparent and not scaled to nothing, as are its ancestors up to the scene
// file's scene.
bool IsShown(Varen::TXUIElement* a_pElement, Varen::TXUIElement* a_pScene)
{
	for (Varen::T2GUIElement* p = a_pElement; p != nullptr; p = p->GetParent()) {
		if (!p->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT)) break;
		Varen::TXUIElement* pElement = static_cast<Varen::TXUIElement*>(p);
		if (!pElement->IsVisible() || pElement->GetFlags_Opacity() <= 0.0f || pElement->GetScaleX() == 0.0f ||
		    pElement->GetScaleY() == 0.0f)
			return false;
		if (pElement == a_pScene) break;
	}
	return true;
}

// The control whose visual draws the element; the element itself when no visual holds it.
Varen::TXUIElement* OwnerOf(Varen::TXUIElement* a_pElement)
{
	for (Varen::T2GUIElement* p = a_pElement->GetParent(); p != nullptr && p->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT);
	     p = p->GetParent())
		if (static_cast<Varen::TXUIElement*>(p)->IsA(&TGetClass(Varen::TXUIVisual)) && p->GetParent() != nullptr)
			return static_cast<Varen::TXUIElement*>(p->GetParent());
	return a_pElement;
}

std::u16string TextOf(const TWCHAR* a_wszText)
{
	return a_wszText != nullptr ? std::u16string(a_wszText) : std::u16string();
}

std::u16string IdOf(Varen::TXUIElement* a_pElement)
{
	return TextOf(a_pElement->GetID());
}

// The element's id path from the scene file's scene ("MainMenu/Story").
std::string PathOf(Varen::TXUIElement* a_pElement, Varen::TXUIElement* a_pTop)
{
	std::string strPath;
	for (Varen::T2GUIElement* p = a_pElement; p != nullptr && p->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT);
	     p = p->GetParent()) {
		Varen::TXUIElement* pElement = static_cast<Varen::TXUIElement*>(p);
		if (pElement->IsA(&TGetClass(Varen::TXUIVisual))) continue;
		const std::string strId = TextFitNarrow(IdOf(pElement));
		strPath = strPath.empty() ? strId : strId + "/" + strPath;
		if (pElement == a_pTop) break;
	}
	return strPath;
}

template <class VISIT>
void VisitTree(Varen::TXUIElement* a_pElement, VISIT& a_rVisit)
{
	a_rVisit(a_pElement);
	for (Varen::T2GUIElement* p = a_pElement->GetFirstChild(); p != nullptr; p = a_pElement->GetNextChild(p))
		if (p->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT)) VisitTree(static_cast<Varen::TXUIElement*>(p), a_rVisit);
}

// The written sample data set, once for the suite.
class SampleTextFitTest : public ::testing::TestWithParam<TextFitLanguage>
{
protected:
	static void SetUpTestSuite() { VarenTest::WriteSampleData("sample_text_fit", s_oTextFitFolder); }

	static void TearDownTestSuite() { std::filesystem::remove_all(s_oTextFitFolder); }

	void SetUp() override
	{
		ASSERT_FALSE(s_oTextFitFolder.empty());
		const TextFitLanguage& rLanguage = GetParam();
		const bool bJapanese = std::string(rLanguage.m_szCode) == "ja";
		const bool bChinese = std::string(rLanguage.m_szCode) == "zh";
		Varen::T2GUIFont::s_pfnIsJapanese = bJapanese ? &TextFitIsJapanese : nullptr;
		Varen::T2GUIFont::s_pfnIsChinese = bChinese ? &TextFitIsJapanese : nullptr;
		Varen::T2GUI::Open(TNULL);
		Varen::T2GUIFontManager::Open();
		m_pXUI = new Varen::TXUI;
		m_pXUI->SetCanvasSize(kTextFitCanvasWidth, kTextFitCanvasHeight);
		const std::filesystem::path oData = s_oTextFitFolder / "Data";
		for (const char* szFont : {SampleData::DEFAULT_FONT_PATH, SampleData::GAME_FONT_PATH}) {
			Varen::TVRB* pVRB = m_oContainers.Load(ReadTextFitFile(oData / SampleData::LanguageFontPath(szFont, rLanguage.m_szFontFolder)));
			ASSERT_NE(pVRB, nullptr) << szFont;
			Varen::TAssetInit::InitAssets(pVRB, TTRUE, 0);
			m_vecInitialised.push_back(pVRB);
		}
		ASSERT_TRUE(Varen::TXUI::SetDefaultFontName(SampleData::DEFAULT_FONT));
		ReadStrings(oData, rLanguage.m_szStem);
	}

	void TearDown() override
	{
		if (m_pXUI != nullptr) m_pXUI->Reset();
		for (auto it = m_vecInitialised.rbegin(); it != m_vecInitialised.rend(); ++it) Varen::TAssetInit::DeinitAssets(*it);
		delete m_pXUI;
		Varen::TXUI::SetDefaultFontName(TNULL);
		Varen::T2GUIFontManager::Close();
		Varen::T2GUI::Close();
		Varen::T2GUIFont::s_pfnIsJapanese = nullptr;
		Varen::T2GUIFont::s_pfnIsChinese = nullptr;
		Varen::T2GUIFont::SelectLineBreakRule();
	}

	// The language's locale strings and the level table's names, from the files the sample wrote.
	void ReadStrings(const std::filesystem::path& a_rData, const std::string& a_strStem)
	{
		Varen::TVRB* pStrings = m_oContainers.Load(ReadTextFitFile(a_rData / "Locale" / (a_strStem + ".vrb")));
		ASSERT_NE(pStrings, nullptr);
		const auto* pTable = static_cast<const Varen::T2Locale::StringTable*>(pStrings->GetSymbol("LocaleStrings"));
		ASSERT_NE(pTable, nullptr);
		const auto* pTexts = reinterpret_cast<const TUINT32*>(uintptr_t(pTable->m_strings));
		for (TINT32 i = 0; i < pTable->m_numstrings; i++)
			m_oStrings.m_vecStrings.push_back(pTexts[i] != 0 ? TextOf(reinterpret_cast<const char16_t*>(uintptr_t(pTexts[i]))) : u"");
		Varen::TVRB* pLevels = m_oContainers.Load(ReadTextFitFile(a_rData / "Levels.vrb"));
		ASSERT_NE(pLevels, nullptr);
		const auto* pHeader = static_cast<const TUINT32*>(pLevels->GetSymbol("LevelsMain"));
		ASSERT_NE(pHeader, nullptr);
		const auto* pLevel = reinterpret_cast<const ALevelInformation::LevelProperties*>(uintptr_t(pHeader[1]));
		for (TUINT32 i = 0; i < pHeader[0]; ++i) {
			const char* szName = pLevel[i].m_name.Get();
			m_oStrings.m_vecLevelNames.push_back(szName != nullptr ? std::u16string(szName, szName + strlen(szName)) : u"");
		}
	}

	void CheckPackage(const SampleData::UIPackage& a_rPackage);
	void CheckScene(const std::string& a_strFile, const std::string& a_strPackage, Varen::TXUIScene& a_rScene);
	void MeasureText(ShownText& a_rText, Varen::TXUIElement& a_rStyleSource, const std::string& a_strWhere);
	void AddFault(const std::string& a_strWhere, const FitValue& a_rValue, const std::string& a_strFault);
	void CheckLanguage(const std::string& a_strWhere, const FitValue& a_rValue);
	void CheckEmptyBoxes(const std::string& a_strFile, Varen::TXUIScene& a_rScene, const std::vector<ShownText>& a_rvecTexts);

	static inline std::filesystem::path s_oTextFitFolder;

	Varen::TXUI* m_pXUI = nullptr;
	T2GUIFontTestSupport::T2GUIFontContainers m_oContainers;
	std::vector<Varen::TVRB*> m_vecInitialised;
	FitStrings m_oStrings;
	std::vector<std::string> m_vecFaults;
	std::set<const RunTimeText*> m_setResolved;
	// The scene's texts are a language's (not a development menu's).
	bool m_bLanguageChecked = true;
	// The profile name's lines on the front end's root, under every menu shown over it.
	std::vector<std::pair<FitValue, TextFitRect>> m_vecRootInk;
	std::vector<std::pair<std::string, Varen::TXUIScene*>> m_vecMenus;
};

void SampleTextFitTest::AddFault(const std::string& a_strWhere, const FitValue& a_rValue, const std::string& a_strFault)
{
	const std::string strFault = a_strWhere + " [" + GetParam().m_szCode + "] " + (a_rValue.m_strSource.empty() ? "scene text" : a_rValue.m_strSource) +
	                      ": \"" + TextFitNarrow(a_rValue.m_strText) + "\" " + a_strFault;
	if (std::find(m_vecFaults.begin(), m_vecFaults.end(), strFault) == m_vecFaults.end()) m_vecFaults.push_back(strFault);
}


// The second skin the game wears while it shows the package: the front end's, or a level's.
const char* SecondSkinOf(const std::string& a_strPackage)
{
	const bool bFrontEnd = a_strPackage == "common.vrb" || a_strPackage.rfind("frontend", 0) == 0;
	return bFrontEnd ? "frontendskin" : "skin";
}

bool IsFrontEndMenuPackage(const std::string& a_strPackage)
{
	return a_strPackage == "frontend.vrb" || a_strPackage == "frontendcarousel.vrb";
}

// The element a run-time text names in the scene, or null.
Varen::TXUIElement* TargetOf(const RunTimeText& a_rText, Varen::TXUIScene& a_rScene)
{
	Varen::TXUIElement* pElement = a_rText.m_iId != 0 ? a_rScene.FindChildElementByID(a_rText.m_iId) : &a_rScene;
	if (pElement == nullptr || a_rText.m_wszPath == nullptr) return pElement;
	// A part of a control's visual, as a screen finds the parts of its rows.
	Varen::TXUIElement* pPart = pElement->FindChildElement(a_rText.m_wszPath);
	if (pPart == nullptr && pElement->IsA(&TGetClass(Varen::TXUIControl)))
		if (Varen::TXUIElement* pVisual = static_cast<Varen::TXUIControl*>(pElement)->GetVisual())
			pPart = pVisual->FindChildElement(a_rText.m_wszPath);
	return pPart;
}

// The text presenter of data association 0 in the control's visual, or null.
Varen::TXUITextPresenter* PresenterOf(Varen::TXUIElement* a_pControl)
{
	Varen::TXUITextPresenter* pFound = nullptr;
	auto fnVisit = [&](Varen::TXUIElement* a_pElement) {
		if (pFound == nullptr && a_pElement->IsA(&TGetClass(Varen::TXUITextPresenter)) &&
		    static_cast<Varen::TXUITextPresenter*>(a_pElement)->GetDataIndex() == 0)
			pFound = static_cast<Varen::TXUITextPresenter*>(a_pElement);
	};
	if (a_pControl != nullptr && a_pControl->IsA(&TGetClass(Varen::TXUIControl)))
		if (Varen::TXUIElement* pVisual = static_cast<Varen::TXUIControl*>(a_pControl)->GetVisual()) VisitTree(pVisual, fnVisit);
	return pFound;
}

void SampleTextFitTest::MeasureText(ShownText& a_rText, Varen::TXUIElement& a_rStyleSource, const std::string& a_strWhere)
{
	TextFitStyle oStyle;
	if (a_rStyleSource.IsA(&TGetClass(Varen::TXUIText))) oStyle = StyleOf(static_cast<Varen::TXUIText&>(a_rStyleSource));
	else oStyle = StyleOf(static_cast<Varen::TXUITextPresenter&>(a_rStyleSource));
	for (const FitValue& rValue : a_rText.m_vecValues) {
		const TextFitLayout oLayout = LayOut(oStyle, rValue.m_strText);
		if (!oLayout.m_strFault.empty()) AddFault(a_strWhere, rValue, oLayout.m_strFault);
		CheckLanguage(a_strWhere, rValue);
		if (oLayout.m_fRight > oLayout.m_fLeft)
			a_rText.m_vecInk.push_back(OnCanvas(a_rStyleSource, oLayout.m_fLeft, oLayout.m_fTop, oLayout.m_fRight, oLayout.m_fBottom));
	}
}

// A word a language shows is its own: the sample's texts in a language other than the first
// carry the language's tag, the locale strings' and the scene files' alike.
void SampleTextFitTest::CheckLanguage(const std::string& a_strWhere, const FitValue& a_rValue)
{
	const std::u16string strTag = SampleData::LanguageText(std::u16string(), GetParam().m_szStem);
	if (!m_bLanguageChecked || strTag.empty() || !SampleData::HasLanguageWord(a_rValue.m_strText) || IsOfNoLanguage(a_rValue) ||
	    a_rValue.m_strText.find(strTag) != std::u16string::npos ||
	    a_rValue.m_strText == SampleData::LanguageText(a_rValue.m_strText, GetParam().m_szStem))
		return;
	AddFault(a_strWhere, a_rValue, "is not the language's text");
}

void SampleTextFitTest::CheckScene(const std::string& a_strFile, const std::string& a_strPackage, Varen::TXUIScene& a_rScene)
{
	m_bLanguageChecked = !SampleData::IsDevelopmentSceneFile(a_strFile);
	const std::vector<RunTimeText>& rRunTime = RunTimeTexts();
	std::vector<std::pair<Varen::TXUIElement*, const RunTimeText*>> vecTargets;
	for (const RunTimeText& rText : rRunTime) {
		if (a_strFile != rText.m_szFile) continue;
		Varen::TXUIElement* pTarget = TargetOf(rText, a_rScene);
		if (pTarget == nullptr) continue;
		m_setResolved.insert(&rText);
		if (rText.m_fScale != 1.0f) pTarget->SetScale(rText.m_fScale, rText.m_fScale);
		vecTargets.push_back({pTarget, &rText});
	}
	auto fnRunTime = [&](Varen::TXUIElement* a_pElement) -> const RunTimeText* {
		for (const auto& [pTarget, pText] : vecTargets)
			if (pTarget == a_pElement) return pText;
		return nullptr;
	};

	// Every text element, and every presenter of a control's own text.
	std::vector<ShownText> vecTexts;
	auto fnCollect = [&](Varen::TXUIElement* a_pElement) {
		const bool bText = a_pElement->IsA(&TGetClass(Varen::TXUIText));
		const bool bPresenter = a_pElement->IsA(&TGetClass(Varen::TXUITextPresenter)) &&
		                        static_cast<Varen::TXUITextPresenter*>(a_pElement)->GetDataIndex() == 0;
		if (!bText && !bPresenter) return;
		ShownText oText;
		oText.m_pElement = a_pElement;
		oText.m_pOwner = OwnerOf(a_pElement);
		const std::u16string strOwn = bText ? TextOf(static_cast<Varen::TXUIText*>(a_pElement)->GetText())
		                                    : TextOf(static_cast<Varen::TXUITextPresenter*>(a_pElement)->GetText());
		const Varen::T2GUIElement* pParent = a_pElement->GetParent();
		const bool bBackCaption = bText && IdOf(a_pElement) == u"XuiText1" && pParent != nullptr &&
		                          TextOf(static_cast<const Varen::TXUIElement*>(pParent)->GetID()) == u"XuiBackButton";
		Varen::TXUIElement* pScene = SceneOf(oText.m_pOwner);
		const std::u16string strClass =
		    pScene != nullptr ? TextOf(static_cast<Varen::TXUIScene*>(pScene)->GetClassOverride()) : std::u16string();
		// A screen writes a control's text, which its presenter shows; a text of the control's
		// visual keeps its own.
		if (const RunTimeText* pRunTime = fnRunTime(bPresenter ? oText.m_pOwner : a_pElement)) {
			oText.m_vecValues = pRunTime->m_fnValues(m_oStrings);
			if (pRunTime->m_bOwnTextToo) oText.m_vecValues.push_back({strOwn, ""});
		}
		else if (bBackCaption && WritesBackText(strClass))
			oText.m_vecValues = {{m_oStrings.String(BACK_STRING), "string " + std::to_string(BACK_STRING)}};
		else if (!strOwn.empty() || bBackCaption)
			oText.m_vecValues = {{strOwn, ""}};
		if (oText.m_vecValues.empty()) return;
		MeasureText(oText, *a_pElement, a_strFile + " " + PathOf(oText.m_pOwner, &a_rScene));
		vecTexts.push_back(std::move(oText));
	};
	VisitTree(&a_rScene, fnCollect);

	// A control a screen writes a text into draws it.
	for (const auto& [pTarget, pText] : vecTargets) {
		const bool bDrawn = std::any_of(vecTexts.begin(), vecTexts.end(), [pTarget = pTarget](const ShownText& a_rText) {
			return a_rText.m_pOwner == pTarget || a_rText.m_pElement == pTarget;
		});
		if (!bDrawn && !pTarget->IsA(&TGetClass(Varen::TXUIList)))
			m_vecFaults.push_back(a_strFile + " " + PathOf(pTarget, &a_rScene) + " draws no text [" + GetParam().m_szCode + "]");
	}

	// Lists filled at run time: one item made from the list's template holds each value.
	for (const auto& [pTarget, pText] : vecTargets) {
		if (!pTarget->IsA(&TGetClass(Varen::TXUIList))) continue;
		Varen::TXUIList* pList = static_cast<Varen::TXUIList*>(pTarget);
		const std::string strWhere = a_strFile + " " + PathOf(pList, &a_rScene) + "/item";
		if (pList->GetItemTemplate() == nullptr) {
			m_vecFaults.push_back(strWhere + " has no item template");
			continue;
		}
		Varen::TXUIListItem* pItem = new (Varen::TXUI::s_pHeap) Varen::TXUIListItem;
		pItem->Create(m_pXUI->GetCommonSkin(), pList->GetItemTemplate(), TFALSE);
		pList->AddChildTail(pItem);
		if (Varen::TXUITextPresenter* pPresenter = PresenterOf(pItem)) {
			ShownText oItem;
			oItem.m_vecValues = pText->m_fnValues(m_oStrings);
			MeasureText(oItem, *pPresenter, strWhere);
		}
		else
			m_vecFaults.push_back(strWhere + " shows no text");
		pItem->Unlink();
		delete pItem;
	}

	// The other texts and controls a text may lie under, drawn after it: a text of its own and a
	// label by the lines of its text, any other control (scenes and lists aside, whose parts
	// count) by its box.
	std::map<Varen::TXUIElement*, int> mapOrder;
	auto fnOrder = [&](Varen::TXUIElement* a_pElement) { mapOrder.emplace(a_pElement, int(mapOrder.size())); };
	VisitTree(&a_rScene, fnOrder);
	struct Blocker
	{
		Varen::TXUIElement* m_pControl;
		TextFitRect m_oRect;
	};
	std::vector<Blocker> vecBlockers;
	auto fnBlockers = [&](Varen::TXUIElement* a_pElement) {
		if (!IsShown(a_pElement, &a_rScene)) return;
		// A text of its own, drawn over what is before it.
		if (a_pElement->IsA(&TGetClass(Varen::TXUIText)) && OwnerOf(a_pElement) == a_pElement) {
			for (const ShownText& rText : vecTexts)
				if (rText.m_pElement == a_pElement)
					for (const TextFitRect& rInk : rText.m_vecInk) vecBlockers.push_back({a_pElement, rInk});
			return;
		}
		if (!a_pElement->IsA(&TGetClass(Varen::TXUIControl)) || a_pElement->IsA(&TGetClass(Varen::TXUIScene)) ||
		    a_pElement->IsA(&TGetClass(Varen::TXUIList)))
			return;
		if (!a_pElement->IsA(&TGetClass(Varen::TXUILabel))) {
			vecBlockers.push_back({a_pElement, BoxOnCanvas(*a_pElement)});
			return;
		}
		for (const ShownText& rText : vecTexts)
			if (rText.m_pOwner == a_pElement)
				for (const TextFitRect& rInk : rText.m_vecInk) vecBlockers.push_back({a_pElement, rInk});
	};
	VisitTree(&a_rScene, fnBlockers);

	auto fnApart = [&](Varen::TXUIElement* a_pText, Varen::TXUIElement* a_pControl) {
		for (const ShownApart& rApart : PartsShownApart()) {
			if (a_strFile != rApart.m_szFile) continue;
			Varen::TXUIElement* pFirst = a_rScene.FindChildElement(rApart.m_wszFirst);
			Varen::TXUIElement* pSecond = a_rScene.FindChildElement(rApart.m_wszSecond);
			if ((IsWithin(a_pText, pFirst) && IsWithin(a_pControl, pSecond)) ||
			    (IsWithin(a_pText, pSecond) && IsWithin(a_pControl, pFirst)))
				return true;
		}
		return false;
	};
	for (const ShownText& rText : vecTexts) {
		if (!IsShown(rText.m_pElement, &a_rScene)) continue;
		Varen::TXUIElement* pScene = SceneOf(rText.m_pOwner);
		for (const Blocker& rBlocker : vecBlockers) {
			if (SceneOf(rBlocker.m_pControl) != pScene || IsWithin(rText.m_pOwner, rBlocker.m_pControl) ||
			    IsWithin(rBlocker.m_pControl, rText.m_pOwner) || mapOrder[rBlocker.m_pControl] < mapOrder[rText.m_pOwner] ||
			    fnApart(rText.m_pOwner, rBlocker.m_pControl))
				continue;
			for (size_t i = 0; i < rText.m_vecInk.size(); ++i)
				if (rText.m_vecInk[i].Overlaps(rBlocker.m_oRect)) {
					AddFault(a_strFile + " " + PathOf(rText.m_pOwner, &a_rScene), rText.m_vecValues[std::min(i, rText.m_vecValues.size() - 1)],
					         "lies under " + PathOf(rBlocker.m_pControl, &a_rScene));
					break;
				}
		}
	}

	CheckEmptyBoxes(a_strFile, a_rScene, vecTexts);

	// The front end's root shows the profile name under its menus.
	if (IdOf(&a_rScene) == u"FrontEnd") {
		for (const ShownText& rText : vecTexts)
			if (rText.m_pElement == a_rScene.FindChildElementByID(kFrontEndProfileId))
				for (size_t i = 0; i < rText.m_vecInk.size(); ++i)
					m_vecRootInk.push_back({rText.m_vecValues[std::min(i, rText.m_vecValues.size() - 1)], rText.m_vecInk[i]});
	}
	else if (IsFrontEndMenuPackage(a_strPackage) && a_rScene.GetClassOverride() != nullptr) {
		for (const auto& [oName, oInk] : m_vecRootInk)
			for (const Blocker& rBlocker : vecBlockers)
				if (oInk.Overlaps(rBlocker.m_oRect)) {
					AddFault("frontend.xur FrontEnd/ProfileName", oName, "lies under " + a_strFile + " " + PathOf(rBlocker.m_pControl, &a_rScene));
					break;
				}
	}
}

// A plain figure the sample's art means as a picture (PartsPictured): by its id, or an unnamed
// one by its parent's.
bool TextFitIsPictured(const std::string& a_strFile, Varen::TXUIElement* a_pFigure)
{
	Varen::TXUIElement* pNamed = a_pFigure;
	if (IdOf(pNamed).empty() && pNamed->GetParent() != nullptr && pNamed->GetParent()->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT))
		pNamed = static_cast<Varen::TXUIElement*>(pNamed->GetParent());
	for (const PicturedPart& rPart : PartsPictured())
		if (a_strFile == rPart.m_szFile && IdOf(pNamed) == rPart.m_wszId) return true;
	return false;
}

// A box a player reads as empty: a shown figure (not a backdrop or a band across the screen, a
// rule, a check box's box or a picture of the sample's art) that holds nothing drawn over it (a
// text, a picture, a figure of another colour, its control's text) and stands beside no text.
// A transparent figure counts as a box: the renderer draws its edge.
void SampleTextFitTest::CheckEmptyBoxes(const std::string& a_strFile, Varen::TXUIScene& a_rScene,
                                        const std::vector<ShownText>& a_rvecTexts)
{
	std::vector<Varen::TXUIElement*> vecDrawn;
	auto fnDrawn = [&](Varen::TXUIElement* a_pElement) {
		if (IsShown(a_pElement, &a_rScene)) vecDrawn.push_back(a_pElement);
	};
	VisitTree(&a_rScene, fnDrawn);
	auto fnIsFigure = [](Varen::TXUIElement* a_pElement) { return a_pElement->IsA(&TGetClass(Varen::TXUIFigure)); };
	auto fnIsPicture = [](Varen::TXUIElement* a_pElement) {
		return a_pElement->IsA(&TGetClass(Varen::TXUIImage)) || a_pElement->IsA(&TGetClass(Varen::TXUIImagePresenter));
	};
	for (size_t i = 0; i < vecDrawn.size(); ++i) {
		if (!fnIsFigure(vecDrawn[i])) continue;
		Varen::TXUIFigure* pBox = static_cast<Varen::TXUIFigure*>(vecDrawn[i]);
		const TextFitRect oBox = BoxOnCanvas(*pBox);
		const float fWidth = oBox.m_fRight - oBox.m_fLeft;
		const float fHeight = oBox.m_fBottom - oBox.m_fTop;
		const bool bRule = std::min(fWidth, fHeight) < kTextFitRuleWidth && std::max(fWidth, fHeight) >= 4.0f * kTextFitRuleWidth;
		const bool bSpan = fWidth >= 0.9f * kTextFitCanvasWidth || fHeight >= 0.9f * kTextFitCanvasHeight;
		Varen::TXUIElement* pOwner = OwnerOf(pBox);
		if (oBox.IsEmpty() || bRule || bSpan || pOwner->IsA(&TGetClass(Varen::TXUICheckBox)) || TextFitIsPictured(a_strFile, pBox))
			continue;
		bool bHolds = false;
		for (size_t j = i + 1; j < vecDrawn.size() && !bHolds; ++j) {
			Varen::TXUIElement* pOver = vecDrawn[j];
			const bool bOtherFigure =
			    fnIsFigure(pOver) && static_cast<Varen::TXUIFigure*>(pOver)->GetFillColour() != pBox->GetFillColour();
			bHolds = (bOtherFigure || fnIsPicture(pOver)) && BoxOnCanvas(*pOver).Overlaps(oBox);
		}
		bool bBeside = false;
		for (const ShownText& rText : a_rvecTexts) {
			if (!IsShown(rText.m_pElement, &a_rScene)) continue;
			if (pOwner != pBox && rText.m_pOwner == pOwner) bHolds = true;
			for (const TextFitRect& rInk : rText.m_vecInk) bHolds = bHolds || rInk.Overlaps(oBox);
			// Its text's box, widened by the gap that may stand between a box and its caption.
			TextFitRect oNear = BoxOnCanvas(*rText.m_pElement);
			oNear.m_fLeft -= kTextFitBesideGap;
			oNear.m_fTop -= kTextFitBesideGap;
			oNear.m_fRight += kTextFitBesideGap;
			oNear.m_fBottom += kTextFitBesideGap;
			bBeside = bBeside || oNear.Overlaps(oBox);
		}
		if (!bHolds && !bBeside)
			m_vecFaults.push_back(a_strFile + " " + PathOf(pBox, &a_rScene) + " is an empty box of " + TextFitNumber(fWidth) + " x " +
			                      TextFitNumber(fHeight) + " [" + GetParam().m_szCode + "]");
	}
}

void SampleTextFitTest::CheckPackage(const SampleData::UIPackage& a_rPackage)
{
	const std::filesystem::path oFolder = s_oTextFitFolder / "Data" / "xui" / GetParam().m_szUIFolder;
	const std::string strSkin = SecondSkinOf(a_rPackage.m_strFile);
	m_oContainers.Files().System().Bytes(strSkin + ".vrb") = ReadTextFitFile(oFolder / (strSkin + ".vrb"));
	ASSERT_TRUE(m_pXUI->LoadSecondSkin(("mem:" + strSkin + ".vrb").c_str(), (strSkin + ".xur").c_str()));
	Varen::TVRB* pVRB = m_oContainers.Load(ReadTextFitFile(oFolder / a_rPackage.m_strFile));
	ASSERT_NE(pVRB, nullptr) << a_rPackage.m_strFile;
	Varen::TAssetInit::InitAssets(pVRB, TTRUE, 0);
	for (const SampleData::UIFile& rFile : a_rPackage.m_vecFiles) {
		Varen::TXUIResource* pResource = m_pXUI->FindResource(rFile.m_strResource.c_str());
		EXPECT_NE(pResource, nullptr) << rFile.m_strResource;
		if (pResource == nullptr) continue;
		for (const SampleData::UIElement& rScene : rFile.m_oRoot.m_vecChildren) {
			if (rScene.m_strType != u"XuiScene") continue;
			Varen::TXUIScene* pScene = m_pXUI->CreateScene(pResource, rScene.m_strId.c_str(), TFALSE);
			EXPECT_NE(pScene, nullptr) << rFile.m_strResource;
			if (pScene == nullptr) continue;
			// As the screen first shows it: its timelines' first frames, and the parts its class
			// hides as the sample plays it.
			pScene->Tick(0.0f);
			for (const HiddenPart& rHidden : PartsHidden())
				if (rFile.m_strResource == rHidden.m_szFile)
					if (Varen::TXUIElement* pHidden = pScene->FindChildElementByID(rHidden.m_iId)) pHidden->SetOpacity(0.0f);
			CheckScene(rFile.m_strResource, a_rPackage.m_strFile, *pScene);
		}
	}
	m_pXUI->Reset();
	Varen::TAssetInit::DeinitAssets(pVRB);
}

} // namespace

TEST_P(SampleTextFitTest, EveryTextFitsItsBoxAndLiesUnderNoOtherControl)
{
	const std::filesystem::path oFolder = s_oTextFitFolder / "Data" / "xui" / GetParam().m_szUIFolder;
	m_oContainers.Files().System().Bytes("commonskin.vrb") = ReadTextFitFile(oFolder / "commonskin.vrb");
	ASSERT_TRUE(m_pXUI->LoadCommonSkin("mem:commonskin.vrb", "commonskin.xur"));
	std::vector<SampleData::UIPackage> vecPackages = SampleData::UIPackages();
	for (SampleData::UIPackage& rPackage : SampleData::UILoadingScreens()) vecPackages.push_back(std::move(rPackage));
	vecPackages.push_back(SampleData::HelpTopicPackage());
	for (const SampleData::UIPackage& rPackage : SampleData::WithLanguageNameEntry(vecPackages, GetParam().m_szUIFolder)) {
		if (rPackage.m_strFile.find("skin") != std::string::npos) continue;
		CheckPackage(rPackage);
	}
	for (const RunTimeText& rText : RunTimeTexts())
		if (m_setResolved.count(&rText) == 0)
			m_vecFaults.push_back(std::string(rText.m_szFile) + " holds no element " + std::to_string(rText.m_iId) + " " +
			                      TextFitNarrow(TextOf(rText.m_wszPath)) + " for its run-time text");
	std::ostringstream oFaults;
	for (const std::string& rFault : m_vecFaults) oFaults << "\n  " << rFault;
	EXPECT_TRUE(m_vecFaults.empty()) << m_vecFaults.size() << " texts do not fit:" << oFaults.str();
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleTextFitTest, ::testing::ValuesIn(s_aTextFitLanguages),
                         [](const ::testing::TestParamInfo<TextFitLanguage>& a_rInfo) { return std::string(a_rInfo.param.m_szCode); });
