// libFuzzer target: 2D GUI fonts and texture sections. The input holds two files, each a 32-bit
// length and that many bytes (the second takes what is left): a fonts file, registered through
// the font registry as the application loads "data/gui/fonts.vrb" and again as a container of
// "tfnt" assets, and a texture-section container opened by the section manager. Every font the
// registry holds measures and draws a fixed set of texts (wrapped, cut, to a maximum, in several
// colours, with icons and callbacks) into a recording renderer; every section is looked up by its
// name and its materials refreshed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/GUI/T2GUITextureSectionManager.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

// The files in the in-memory file system, and the names they are loaded by.
const char* const FONTS_ENTRY = "data/gui/fonts.vrb";
const char* const SECTIONS_ENTRY = "data/gui/sections.vrb";
const TCHAR* const FONTS_FILE = "mem:data/gui/fonts.vrb";
const TCHAR* const SECTIONS_FILE = "mem:data/gui/sections.vrb";

const TWCHAR* const s_apTexts[] = {
    u"",
    u"ab cd",
    u"The quick brown fox jumps over the lazy dog.\nSecond line\r\n\nafter an empty one",
    u"\u0080 press \u0081 to go on \u03E8",
    u"\u3042\u3044\u3046\u3002\u300C\u304B\u300D\u30C3 1234 abc\u3000\u3048",
    u"averyveryverylongwordwithoutanybreakatallthatmustbecut \u00A0 x",
    u"\uFFFF\u0100\u7FFF\u8000\uFF01",
};
const TUINT8 s_auiColourIndices[128] = {0, 1, 2, 3, 1, 0, 2};
const TUINT32 s_auiColours[4] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0x7F00FF00};

TFLOAT FuzzWidthOverride(TWCHAR a_wc)
{
	return (a_wc == u'o') ? 7.0f : T2GUIFont::NO_OVERRIDE;
}

void FuzzPosition(TINT a_iIndex, TFLOAT& a_rfDX, TFLOAT& a_rfDY)
{
	a_rfDX += 0.5f;
	a_rfDY = TFLOAT(a_iIndex & 3);
}

TBOOL FuzzCustomDraw(T2GUIRenderer*, TWCHAR a_wc, TINT, TFLOAT, TFLOAT, TFLOAT& a_rfWidth)
{
	a_rfWidth = 9.0f;
	return T2GUIFont::IsButtonGlyph(a_wc);
}

void Exercise(T2GUIFont& a_rFont)
{
	VarenFuzz::TouchText(a_rFont.GetName());
	TFLOAT fSum = 0.0f;
	for (const TWCHAR* wszText : s_apTexts) {
		for (TFLOAT fWidth : {0.0f, 37.0f, 400.0f}) {
			fSum += a_rFont.GetTextWidth(wszText, 1.5f) + a_rFont.GetTextWidth(wszText, 4, 1.0f, &FuzzWidthOverride);
			fSum += a_rFont.GetMaxWordWidth(wszText, 1.0f);
			fSum += a_rFont.GetTextHeight(wszText, fWidth, 1.0f, TTRUE, 2) + a_rFont.GetTextHeight(wszText, fWidth, 2.0f, TFALSE, -1);
			a_rFont.DrawTextWrapped(wszText, -50.0f, -20.0f, fWidth, 100.0f, 0xFFFFFFFF, 1.0f, T2GUIFont::ALIGN_CENTRE,
			                        T2GUIFont::NO_MAXIMUM, TTRUE, 0, TFALSE);
			a_rFont.DrawTextWrapped(wszText, 0.0f, 0.0f, fWidth, 1000.0f, 0x80FF0000, 0.5f, T2GUIFont::ALIGN_RIGHT, 9,
			                        TFALSE, 3, TTRUE, &FuzzPosition, &FuzzWidthOverride, &FuzzCustomDraw);
			TFLOAT fAlpha = 0.75f;
			a_rFont.DrawTextWrappedMultiColour(wszText, 0.0f, 0.0f, fWidth, 60.0f, s_auiColourIndices, s_auiColours, 1.0f,
			                                   T2GUIFont::ALIGN_LEFT, T2GUIFont::NO_MAXIMUM, TTRUE, 0, TTRUE, &fAlpha);
		}
		a_rFont.DrawText(wszText, 3.0f, 4.0f, 0xFF00FF00, 1.0f);
	}
	VarenFuzz::Fold(TUINT32(fSum == fSum));
}

void ExerciseRegisteredFonts(const TVRB& a_rVRB, TINT a_iNameOffset)
{
	for (TINT i = 0; i < a_rVRB.GetNumSymbols(); i++) {
		const TCHAR* szName = a_rVRB.GetSymbolNameByIndex(i);
		if (szName == TNULL) continue;
		for (TINT j = 0; j < a_iNameOffset && *szName != '\0'; j++) szName++;
		T2GUIFont* pFont = T2GUIFontManager::FindFont(szName);
		if (pFont == TNULL) continue;
		Exercise(*pFont);
		T2GUIFontManager::ReleaseFont(pFont);
	}
}

// The seeds' section names, and their neighbours in case.
const TCHAR* const s_apSectionNames[] = {"button", "frame", "Button", "", "icon_0"};

void ExerciseSections()
{
	if (!T2GUITextureSectionManager::Open(SECTIONS_FILE)) return;
	for (const TCHAR* szName : s_apSectionNames) {
		if (T2GUITextureSection* pSection = T2GUITextureSectionManager::GetTextureSection(szName)) {
			VarenFuzz::Touch(pSection, sizeof(*pSection));
			VarenFuzz::TouchText(pSection->GetTextureName());
		}
	}
	T2GUITextureSectionManager::UpdateMaterials();
	T2GUITextureSectionManager::Close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, nullptr);
	T2GUI::Open(TNULL);
	T2GUI::GetInstance()->SetRenderer(new RecordingGUIRenderer);
	T2GUIFontManager::Open();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecFonts = VarenFuzz::TakeFile(a_pData, a_uiSize);
	VarenFuzz::Files().Bytes(FONTS_ENTRY) = vecFonts;
	VarenFuzz::Files().Bytes(SECTIONS_ENTRY) = std::vector<uint8_t>(a_pData, a_pData + a_uiSize);

	// The fonts file as the application loads it: every symbol a font record.
	if (T2GUIFontManager::LoadFontFile(FONTS_FILE)) {
		TVRB oFile;
		if (VarenFuzz::LoadFile(oFile, vecFonts)) ExerciseRegisteredFonts(oFile, 0);
		T2GUIFontManager::UnloadFontFile(FONTS_FILE);
	}
	// The same bytes as a container of "tfnt" assets ("tfnt_<name>").
	TVRB oAssets;
	if (VarenFuzz::LoadFile(oAssets, vecFonts)) {
		TAssetInit::InitAssets(&oAssets, TTRUE, 0);
		ExerciseRegisteredFonts(oAssets, 5);
		TAssetInit::DeinitAssets(&oAssets);
	}
	static_cast<RecordingGUIRenderer*>(T2GUI::GetInstance()->GetRenderer())->ClearCalls();

	ExerciseSections();
	return 0;
}
