#pragma once
// The 2D GUI fonts of the sample data, drawn with FreeType from the DejaVu faces of the Debian
// package fonts-dejavu-core at the size their names give (pixels to the em), with the face's
// advances, ascent (the cell height) and line height; glyph layout in tools/fontgen/FontAtlas.h.
//   "SHAG_LOUNGE_30", the cheat prompt's font (DejaVu Sans Bold): a record of the fonts file
//     "Data/gui/fonts.vrb", printable ASCII. Its page "shag_lounge_30_0" is a texture of the
//     boot container, which the program loads before the fonts file and closes after it.
//   "Arial_Unicode_MS_14", the UI's default font (DejaVu Sans): the "tfnt" asset of
//     "Data/font/Arial_Unicode_MS_14.font.vrb", beside its pages: "_0" printable ASCII, "_1"
//     the Latin-1 letters and signs (U+00A0-U+00FF), "_2" the button pictures 0x0080-0x008A
//     and 1000-1117 (SampleButtonIcons.h), taller than the line, which they shrink to.
//   "Plom_Font_24", the game's own font (DejaVu Sans Bold): the "tfnt" asset of
//     "Data/font/plom.font.vrb", printable ASCII, beside its page "plom_font_24_0". The same
//     container holds the face at the other sizes the sample scenes' texts ask for
//     (GAME_FONT_FACES: "Plom_Font_<size>", pages "plom_font_<size>_0"), so that titles and
//     labels are drawn from glyphs of their own size.
// A container's textures are initialised before its fonts, so each font finds its pages when
// it registers. No sample text uses kana. Japanese, Korean and simplified Chinese runs read the
// three font files from a folder of their language ("data/gui/JP/...", "data/font/JP/..."): the
// same fonts, but the two that draw the game code's own Japanese texts (CODE_TEXT_FONTS: the
// kana keyboard, the name entry's labels, the built-in replacement texts) carry those texts'
// characters (CodeTextCharacters) on a last page of their own, drawn from the font's face where
// it has them and else from the fallback face of fonts-droid-fallback; "Plom_Font_28"'s also
// holds the button pictures, which the replacement texts' button glyphs become.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/FontWriter.h"

namespace SampleData {

// The faces, where fonts-dejavu-core installs them.
constexpr const char* SANS_FACE_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* SANS_BOLD_FACE_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Kana, hangul and CJK ideographs, where fonts-droid-fallback installs them.
constexpr const char* FALLBACK_FACE_PATH = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// Below the data folder.
constexpr const char* GUI_FONTS_PATH = "gui/fonts.vrb";
constexpr const char* DEFAULT_FONT_PATH = "font/Arial_Unicode_MS_14.font.vrb";
constexpr const char* GAME_FONT_PATH = "font/plom.font.vrb";
constexpr const char* BOOT_ASSETS_PATH = "BootAssets/BootAssets.vrb";
constexpr const char* GAME_FONT = "Plom_Font_24";
constexpr const char* CHEAT_FONT = "SHAG_LOUNGE_30";
constexpr const char* DEFAULT_FONT = "Arial_Unicode_MS_14";
// The languages whose font files lie in a folder of their own, beside the files' own folder.
constexpr const char* FONT_LANGUAGE_FOLDERS[] = {"JP", "KO", "ZH"};

// A sample font's face and its size, pixels to the em.
struct SampleFontFace
{
	const char* m_szFont;
	const char* m_szFacePath;
	int m_iPixelSize;
};

constexpr SampleFontFace CHEAT_FONT_FACE = {CHEAT_FONT, SANS_BOLD_FACE_PATH, 30};
constexpr SampleFontFace DEFAULT_FONT_FACE = {DEFAULT_FONT, SANS_FACE_PATH, 14};
constexpr SampleFontFace GAME_FONT_FACE = {GAME_FONT, SANS_BOLD_FACE_PATH, 24};
// The game's face at every size of its container, smallest first: an XUI text naming the font
// "Plom_Font" asks for "Plom_Font_<point size>". Scene texts 20 (small), 24, 28 (control
// labels), 32, 36 and 48 (titles); on a 1280 x 720 display the canvas draws them at 2/3.
constexpr SampleFontFace GAME_FONT_FACES[] = {
    {"Plom_Font_20", SANS_BOLD_FACE_PATH, 20}, GAME_FONT_FACE,
    {"Plom_Font_28", SANS_BOLD_FACE_PATH, 28}, {"Plom_Font_32", SANS_BOLD_FACE_PATH, 32},
    {"Plom_Font_36", SANS_BOLD_FACE_PATH, 36}, {"Plom_Font_48", SANS_BOLD_FACE_PATH, 48},
};

// The fonts that draw the code's texts: the control labels' size of the game's face ("Plom_Font_28":
// the kana keyboard's keys, the name entry's buttons and name, the help pages' text) and the
// default font, which draws smaller texts and those naming a font the registry lacks.
constexpr SampleFontFace CODE_TEXT_GAME_FONT_FACE = GAME_FONT_FACES[2];
constexpr const char* CODE_TEXT_FONTS[] = {DEFAULT_FONT, CODE_TEXT_GAME_FONT_FACE.m_szFont};

// The default font's pages and codes.
constexpr uint8_t LATIN1_PAGE = 1;
constexpr char16_t FIRST_LATIN1_CODE = 0x00A0;
constexpr char16_t LAST_LATIN1_CODE = 0x00FF;
constexpr uint8_t ICON_PAGE = 2;
// An icon's box on its page: the picture and its clear margin.
constexpr int ICON_CELL = 32;
constexpr char16_t FIRST_ICON_CODE = 0x0080;
constexpr char16_t LAST_ICON_CODE = 0x008A;
constexpr char16_t FIRST_DEVICE_ICON_CODE = 1000;
constexpr char16_t LAST_DEVICE_ICON_CODE = 1117;

// The characters of the code's Japanese texts past ASCII, sorted: the kana blocks U+3000-U+30FF,
// the kana keyboard's grids, Latin symbols and every form its modifiers give, the name entry's
// labels and long dash, and the built-in replacement texts (ALocaleManager), button glyph codes
// aside. The language folders' CODE_TEXT_FONTS carry those their faces have.
std::u16string CodeTextCharacters();

// The font records. A font whose face does not open has no glyphs (SampleFontError says why).
VarenFormats::FontSpec ShagLounge30();
VarenFormats::FontSpec ArialUnicode14();
VarenFormats::FontSpec PlomFont24();
// The printable-ASCII record of any face, named as the face: what measures a text in it.
VarenFormats::FontSpec SampleFontSpec(const SampleFontFace& a_rFace);
std::vector<uint8_t> GUIFontsFile();
// The containers with pages (the game font's holds every size of GAME_FONT_FACES); empty when
// a face does not open.
std::vector<uint8_t> DefaultFontContainer();
std::vector<uint8_t> GameFontContainer();
// The renderer's boot container: the fonts file's pages and the game's GUI textures
// (SampleGUITextures.h).
std::vector<uint8_t> BootAssetsContainer();
// Empty when every sample font is drawn; otherwise why one is not.
std::string SampleFontError();

// A font file's path in a language's folder: "gui/JP/fonts.vrb" for GUI_FONTS_PATH and "JP";
// the path itself for an empty folder.
std::string LanguageFontPath(const char* a_szPath, const char* a_szFolder);
// A file below the data folder.
struct SampleFontFile
{
	std::string m_strPath;
	std::vector<uint8_t> m_vecBytes;
};
// The fonts file and the two font containers, in their own folders and in each of
// FONT_LANGUAGE_FOLDERS (there with the code texts' pages); each is drawn once. Empty containers
// when a face does not open.
std::vector<SampleFontFile> SampleFontFiles();

} // namespace SampleData
