#pragma once
// Bitmap fonts of the 2D GUI. A font wraps one font record of a loaded container (glyph metrics
// and the names of its texture pages), owns one material per page, and measures, wraps and
// draws 16-bit texts through the 2D GUI's current renderer, one SetMaterial per page a line uses.
//
// Glyph lookup for a code c: page c >> 8, then that page's table of glyph indices for the codes
// first..last of its range; a null table, a code outside the range or a negative index is no
// glyph; a range that misses its page (or is reversed) leaves the page without glyphs. A record
// is checked against its container before a font uses it.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class T2GUIMaterial;
class T2GUIRenderer;
class TVRB;

// File records, little-endian, used in place.
struct T2GUIFontGlyph
{
	TUINT16 m_uiUnused;
	// The glyph's cell in its texture, texels.
	TUINT16 m_uiX;
	TUINT16 m_uiY;
	TUINT8 m_uiWidth;
	TUINT8 m_uiHeight;
	TINT8 m_iOffsetBefore;
	TINT8 m_iOffsetAfter;
	TINT8 m_iOffsetY;
	// Bits 0-6 the texture page, bit 7 untinted (drawn white with the caller's alpha only).
	TUINT8 m_uiPageFlags;

	static constexpr TUINT8 PAGE_MASK = 0x7F;
	static constexpr TUINT8 FLAG_UNTINTED = 0x80;

	TINT GetPage() const { return m_uiPageFlags & PAGE_MASK; }
	TBOOL IsUntinted() const { return (m_uiPageFlags & FLAG_UNTINTED) != 0; }
};

// The codes of one page of 256 that its glyph-index table covers.
struct T2GUIFontPageRange
{
	TUINT16 m_uiFirst;
	TUINT16 m_uiLast;
};

struct T2GUIFontData
{
	static constexpr TINT NUM_CODE_PAGES = 256;
	static constexpr TINT CODES_PER_PAGE = 256;
	// Texture pages a glyph can name (7 bits).
	static constexpr TINT MAX_TEXTURE_PAGES = 128;

	TPtr32<const TCHAR> m_szName;
	// m_uiNumPages terminated names, one after another.
	TPtr32<const TCHAR> m_szPageNames;
	TINT8 m_iCharSpacing;
	TINT8 m_iLineGap;
	// The ascent glyphs are placed on.
	TUINT8 m_uiCellHeight;
	TUINT8 m_uiNumPages;
	// NUM_CODE_PAGES ranges.
	TPtr32<const T2GUIFontPageRange> m_pRanges;
	// Not read: the glyph array is bounded by its container.
	TUINT32 m_uiUnused;
	// NUM_CODE_PAGES tables of glyph indices for the codes first..last of their range, or null.
	TPtr32<const TPtr32<const TINT32>> m_pPageTables;
	TPtr32<const T2GUIFontGlyph> m_pGlyphs;
};

// The record of a "tfnt" asset.
struct T2GUIFontAsset
{
	TUINT32 m_uiUnused;
	T2GUIFontData m_oData;

	// The asset handlers of type "tfnt": register and unregister the font with the manager.
	static void Create(void* a_pRecord);
	static void Destroy(void* a_pRecord);
};

static_assert(sizeof(T2GUIFontGlyph) == 12);
static_assert(sizeof(T2GUIFontPageRange) == 4);
static_assert(sizeof(T2GUIFontData) == 28);
static_assert(offsetof(T2GUIFontData, m_iCharSpacing) == 8 && offsetof(T2GUIFontData, m_uiNumPages) == 11);
static_assert(offsetof(T2GUIFontData, m_pRanges) == 12 && offsetof(T2GUIFontData, m_pPageTables) == 20);
static_assert(offsetof(T2GUIFontData, m_pGlyphs) == 24);
static_assert(sizeof(T2GUIFontAsset) == 32 && offsetof(T2GUIFontAsset, m_oData) == 4);

class T2GUIFont
{
public:
	enum : TINT
	{
		ALIGN_LEFT = 0,
		ALIGN_CENTRE = 1,
		ALIGN_RIGHT = 2,
	};

	// Whether a line may end after a_wcCurrent when a_wcNext follows.
	typedef TBOOL (*t_CanBreak)(TWCHAR a_wcCurrent, TWCHAR a_wcNext);
	typedef TBOOL (*t_LanguageTest)();
	// A width for a code: in measuring, anything but NO_OVERRIDE replaces the advance; in
	// drawing, a width above 0 replaces it and the character is not drawn.
	typedef TFLOAT (*t_WidthOverride)(TWCHAR a_wcCode);
	// Called before each drawn character with the character's index in the line; the offsets
	// start at 0 for each line and stay for its later characters.
	typedef void (*t_PositionCallback)(TINT a_iIndex, TFLOAT& a_rfDX, TFLOAT& a_rfDY);
	// Offered every character first, at the pen (plus offsets) and y = line top + cell height +
	// dy; true takes it as drawn, the pen then moving by (spacing + a_rfWidth) * scale.
	typedef TBOOL (*t_CustomDraw)(T2GUIRenderer* a_pRenderer, TWCHAR a_wcCode, TINT a_iCellHeight, TFLOAT a_fX,
	                              TFLOAT a_fY, TFLOAT& a_rfWidth);

	static constexpr TFLOAT NO_OVERRIDE = -1.0f;
	// Maximum characters: none.
	static constexpr TINT NO_MAXIMUM = -1;

	T2GUIFont();
	~T2GUIFont();

	T2GUIFont(const T2GUIFont&) = delete;
	T2GUIFont& operator=(const T2GUIFont&) = delete;

	// The record is checked against a_pVRB (null: the container being initialised); a bad one
	// is refused with one log line and false, and the font stays without data. Otherwise one
	// material is created per page name, in page order.
	TBOOL Create(const T2GUIFontData* a_pData, const TVRB* a_pVRB);
	TBOOL CreateFromAsset(const T2GUIFontAsset* a_pAsset, const TVRB* a_pVRB);
	// The container's symbol of that name.
	TBOOL CreateFromVRB(const TCHAR* a_szSymbol, const TVRB* a_pVRB);
	// Destroys the page materials and forgets the record.
	void Destroy();

	// Null when what lookups and drawing read of the record lies inside the container and
	// agrees: its names, the ranges, the table entries of every page's codes in its range, the
	// glyphs up to the highest index and their pages; otherwise what is wrong, for the log.
	static const TCHAR* CheckData(const T2GUIFontData* a_pData, const TVRB* a_pVRB);

	// The record in use, or null before Create.
	const T2GUIFontData* GetData() const;
	const TCHAR* GetName() const;
	TINT GetNumPages() const;
	// Null for a page without material or out of range.
	T2GUIMaterial* GetMaterial(TINT a_iPage) const;

	const T2GUIFontGlyph* GetGlyph(TWCHAR a_wcCode) const;
	TINT GetHeight() const;
	TINT GetLineGap() const;
	TINT GetCharSpacing() const;
	// Extra spacing + line gap + cell height; the text is not used.
	TFLOAT GetLineHeight(const TWCHAR* a_wszText, TINT a_iExtraSpacing) const;

	// Unscaled advance (width + offsets before and after), or the override's width.
	TFLOAT GetCharAdvance(TWCHAR a_wcCode, t_WidthOverride a_fnOverride = TNULL) const;
	TFLOAT GetCharWidth(TWCHAR a_wcCode, TFLOAT a_fScale, t_WidthOverride a_fnOverride = TNULL) const;
	// Sum of (spacing + advance) * scale over the text; 0 for null.
	TFLOAT GetTextWidth(const TWCHAR* a_wszText, TFLOAT a_fScale, t_WidthOverride a_fnOverride = TNULL) const;
	// The same over the first a_iCount characters.
	TFLOAT GetTextWidth(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fScale,
	                    t_WidthOverride a_fnOverride = TNULL) const;
	// The widest word, words ending where the line-break rule allows a break.
	TFLOAT GetMaxWordWidth(const TWCHAR* a_wszText, TFLOAT a_fScale, t_WidthOverride a_fnOverride = TNULL) const;
	// Lines * line height * scale; 0 for null, one line for an empty text.
	TFLOAT GetTextHeight(const TWCHAR* a_wszText, TFLOAT a_fWidth, TFLOAT a_fScale, TBOOL a_bWrap,
	                     TINT a_iExtraSpacing, t_WidthOverride a_fnOverride = TNULL) const;

	// Measures one line from the cursor and moves the cursor to the next line's start; returns
	// the line's characters and its width in a_rfLineWidth.
	TINT BreakLine(const TWCHAR*& a_rpwszCursor, TFLOAT a_fWidth, TFLOAT a_fScale, TFLOAT& a_rfLineWidth,
	               TBOOL a_bWrap, t_WidthOverride a_fnOverride = TNULL) const;

	// One line; nothing for a null or empty text.
	void DrawText(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TUINT32 a_uiColour, TFLOAT a_fScale);
	void DrawTextMultiColour(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, const TUINT8* a_pColourIndices,
	                         const TUINT32* a_pColours, TFLOAT a_fScale);

	// Lines broken to a_fWidth from y down while they fit a_fHeight (the last one entirely unless
	// a_bLastLinePartial; the first one always), aligned by ALIGN_*; at most a_iMaxChars
	// characters unless NO_MAXIMUM.
	void DrawTextWrapped(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight,
	                     TUINT32 a_uiColour, TFLOAT a_fScale, TINT a_iAlignment, TINT a_iMaxChars, TBOOL a_bWrap,
	                     TINT a_iExtraSpacing, TBOOL a_bLastLinePartial, t_PositionCallback a_fnPosition = TNULL,
	                     t_WidthOverride a_fnOverride = TNULL, t_CustomDraw a_fnCustomDraw = TNULL);
	// One colour per character (a_pColours[a_pColourIndices[i]]); a_pfAlpha, when given, scales
	// each colour's alpha.
	void DrawTextWrappedMultiColour(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth,
	                                TFLOAT a_fHeight, const TUINT8* a_pColourIndices, const TUINT32* a_pColours,
	                                TFLOAT a_fScale, TINT a_iAlignment, TINT a_iMaxChars, TBOOL a_bWrap,
	                                TINT a_iExtraSpacing, TBOOL a_bLastLinePartial, const TFLOAT* a_pfAlpha);

	// a_iCount characters from a_wszText at (x, line top y), page by page.
	void DrawLine(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY, TUINT32 a_uiColour,
	              TFLOAT a_fScale, t_PositionCallback a_fnPosition = TNULL, t_WidthOverride a_fnOverride = TNULL,
	              t_CustomDraw a_fnCustomDraw = TNULL);
	void DrawLineMultiColour(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY,
	                         const TUINT8* a_pColourIndices, const TUINT32* a_pColours, TFLOAT a_fScale,
	                         const TFLOAT* a_pfAlpha);

	// Line-break rules.
	static TBOOL CanBreakDefault(TWCHAR a_wcCurrent, TWCHAR a_wcNext);
	static TBOOL CanBreakJapanese(TWCHAR a_wcCurrent, TWCHAR a_wcNext);
	static TBOOL CanBreakChinese(TWCHAR a_wcCurrent, TWCHAR a_wcNext);
	// Japanese when that test is set and true, else Chinese when that one is, else the default.
	static void SelectLineBreakRule();
	// White space other than no-break space 0x00A0, or ideographic space 0x3000.
	static TBOOL IsBreakSpace(TWCHAR a_wcCode);
	// The controller button images drawn as icons (0x0080-0x008A, 0x03E8-0x045D).
	static TBOOL IsButtonGlyph(TWCHAR a_wcCode);

	static t_CanBreak s_pfnCanBreak;
	static t_LanguageTest s_pfnIsJapanese;
	static t_LanguageTest s_pfnIsChinese;

private:
	struct LineStyle;

	TBOOL CreateMaterials();
	TFLOAT BreakWidth(TWCHAR a_wcCode, TFLOAT a_fScale, t_WidthOverride a_fnOverride) const;
	void DrawLineStyled(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fScale,
	                    const LineStyle& a_rStyle);
	// The scale a glyph is drawn at: an icon taller than the icon limit shrinks to it.
	TFLOAT GetGlyphScale(TWCHAR a_wcCode, const T2GUIFontGlyph& a_rGlyph, TINT a_iIndex, TFLOAT a_fScale) const;
	// The last character of the line with a glyph, -1 when none; with custom drawing the line is
	// first offered to it.
	TINT PrepareLine(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fScale,
	                 const LineStyle& a_rStyle, TFLOAT& a_rfDX, TFLOAT& a_rfDY);
	static TUINT32 GlyphColour(const T2GUIFontGlyph& a_rGlyph, TINT a_iIndex, const LineStyle& a_rStyle);
	// Wrapped drawing shared by both colourings: breaking, alignment, the maximum and the height.
	void DrawWrapped(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight,
	                 TFLOAT a_fScale, TINT a_iAlignment, TINT a_iMaxChars, TBOOL a_bWrap, TINT a_iExtraSpacing,
	                 TBOOL a_bLastLinePartial, t_WidthOverride a_fnBreakOverride, const LineStyle& a_rStyle);

	const T2GUIFontData* m_pFontData;
	const T2GUIFontAsset* m_font2;
	T2GUIMaterial** m_ppMaterials;
	TUINT8 m_uiUnused;
	// trunc(line height * scale) of the last wrapped draw: icons taller are scaled down to it.
	TINT32 m_iIconHeightLimit;
	TBOOL m_bFirstLine;
	TBOOL m_bMultiLine;
};

} // namespace Varen
