/*
 * Measures, breaks and draws 16-bit text with the glyph record of a loaded container. Creation
 * checks the record once and then makes a material per texture page; glyph lookups afterwards
 * index its tables without bounds checks of their own. Measuring and wrapped drawing both take
 * their lines from BreakLine, so heights and drawn lines agree when given the same arguments. The
 * drawing entry points pack their options into a LineStyle and end in DrawLineStyled, which walks
 * a line once per texture page. Wrapped drawing also leaves an icon height limit and two line
 * flags in the font, which the glyph scaling reads. The line-break rule is static and so common to
 * all fonts.
 */
#include "engine/GUI/T2GUIFont.h"

#include <algorithm>
#include <iterator>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Math/TVector2.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TBitField.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

// Called without a null check while breaking lines and finding words, so it has to point at a rule
// at all times.
T2GUIFont::t_CanBreak T2GUIFont::s_pfnCanBreak = &T2GUIFont::CanBreakDefault;
// A null test counts as "not this language". Setting a test changes nothing until
// SelectLineBreakRule runs.
T2GUIFont::t_LanguageTest T2GUIFont::s_pfnIsJapanese = TNULL;
T2GUIFont::t_LanguageTest T2GUIFont::s_pfnIsChinese = TNULL;

namespace {

constexpr TWCHAR CHAR_LF = 0x000A;
constexpr TWCHAR CHAR_CR = 0x000D;
constexpr TWCHAR CHAR_NOBREAKSPACE = 0x00A0;
constexpr TWCHAR CHAR_IDEOGRAPHICSPACE = 0x3000;
// An icon that is the first character of a single-line text may stand this much taller.
constexpr TFLOAT SINGLE_LINE_ICON_FACTOR = 1.5f;

// Pages a line has drawn; shared by every font, as drawing never nests.
TBitField<T2GUIFontData::MAX_TEXTURE_PAGES> s_oT2GUIFontPagesDrawn;

// Codes that a line may not end with. Keep them ascending, since they are looked up by binary
// search.
const TWCHAR s_aJapaneseOpening[] = {0x0024, 0x0028, 0x005B, 0x007B, 0x00A3, 0x00A5, 0x2018,
                                     0x201B, 0x201C, 0x201F, 0x2116, 0x3008, 0x300A, 0x300C,
                                     0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D};
// Codes that a line may not begin with, also in ascending order for the binary search.
const TWCHAR s_aJapaneseClosing[] = {
    0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D, 0x00A2, 0x00B0,
    0x2014, 0x2019, 0x201A, 0x201D, 0x201E, 0x2024, 0x2025, 0x2026, 0x2030, 0x2031, 0x2032, 0x2033,
    0x203C, 0x2044, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019,
    0x301B, 0x301C, 0x301E, 0x301F, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
    0x3087, 0x308E, 0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5,
    0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE};
static_assert(std::size(s_aJapaneseOpening) == 21 && std::size(s_aJapaneseClosing) == 68);

// Codes that a line may not begin with. They are not in ascending order (0xFF01 comes again after
// 0xFF1F), so they need the linear IsInTable.
const TWCHAR s_aChineseClosing[] = {0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D,
                                    0x007D, 0x00A2, 0x00B0, 0x00B7, 0x2019, 0x2020, 0x2021, 0x203A, 0x2103,
                                    0x2236, 0x3001, 0x3002, 0x3003, 0x3006, 0x3015, 0x3017, 0x301E, 0xFE5A,
                                    0xFE5C, 0xFF01, 0xFF02, 0xFF05, 0xFF07, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A,
                                    0xFF1B, 0xFF1F, 0xFF01, 0xFF3D, 0xFF5D, 0xFF5E};
// Codes that a line may not end with. 0x00B7 and 0xFF0E stand in both Chinese tables, so no break
// is allowed on either side of them.
const TWCHAR s_aChineseOpening[] = {0x0024, 0x0028, 0x00A3, 0x00A5, 0x00B7, 0x2018, 0x3008, 0x300A,
                                    0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x301D, 0xFE59, 0xFE5B,
                                    0xFF04, 0xFF08, 0xFF0E, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5};
static_assert(std::size(s_aChineseClosing) == 42 && std::size(s_aChineseOpening) == 23);

template <size_t N>
TBOOL IsInSortedTable(const TWCHAR (&a_rTable)[N], TWCHAR a_wcCode)
{
	// On a table out of order this could miss codes that are present.
	return std::binary_search(a_rTable, a_rTable + N, a_wcCode);
}

template <size_t N>
TBOOL IsInTable(const TWCHAR (&a_rTable)[N], TWCHAR a_wcCode)
{
	return std::find(a_rTable, a_rTable + N, a_wcCode) != a_rTable + N;
}

TBOOL IsWhiteSpace(TWCHAR a_wcCode)
{
	// The no-break space counts as white space here; IsBreakSpace is what takes it out again for
	// line breaking.
	return (a_wcCode >= 0x0009 && a_wcCode <= 0x000D) || a_wcCode == 0x0020 || a_wcCode == 0x0085 ||
	       a_wcCode == CHAR_NOBREAKSPACE || a_wcCode == 0x1680 || (a_wcCode >= 0x2000 && a_wcCode <= 0x200A) ||
	       a_wcCode == 0x2028 || a_wcCode == 0x2029 || a_wcCode == 0x202F || a_wcCode == 0x205F ||
	       a_wcCode == CHAR_IDEOGRAPHICSPACE;
}

TBOOL IsDecimalDigit(TWCHAR a_wcCode)
{
	return (a_wcCode >= u'0' && a_wcCode <= u'9') || (a_wcCode >= 0xFF10 && a_wcCode <= 0xFF19);
}

// Latin letters (basic, Latin-1, Latin Extended-A and B, full-width) and decimal digits.
TBOOL IsLatinAlphanumeric(TWCHAR a_wcCode)
{
	if (IsDecimalDigit(a_wcCode)) return TTRUE;
	if ((a_wcCode >= u'A' && a_wcCode <= u'Z') || (a_wcCode >= u'a' && a_wcCode <= u'z')) return TTRUE;
	// 0x00D7 and 0x00F7 are the multiplication and division signs, which sit among the accented
	// letters.
	if (a_wcCode >= 0x00C0 && a_wcCode <= 0x024F) return a_wcCode != 0x00D7 && a_wcCode != 0x00F7;
	return (a_wcCode >= 0xFF21 && a_wcCode <= 0xFF3A) || (a_wcCode >= 0xFF41 && a_wcCode <= 0xFF5A);
}

// A colour's alpha byte scaled by a factor of 0..1; out-of-range factors clamp.
TUINT32 ScaleAlpha(TUINT32 a_uiColour, TFLOAT a_fFactor)
{
	TFLOAT fAlpha = TFLOAT(a_uiColour >> 24) / 255.0f;
	TASSERT(fAlpha >= 0 && fAlpha <= 1.0f);
	TFLOAT fScaled = a_fFactor * fAlpha * 255.0f;
	// Not a number fails the comparison and gives 0, as a negative product does. The cap keeps the
	// value in one byte: alpha 0x80 with factor 2 comes to about 256 and is held at 255.
	TUINT32 uiAlpha = (fScaled >= 0.0f) ? TUINT32(std::min(fScaled, 255.0f)) : 0;
	return (a_uiColour & 0x00FFFFFFu) | (uiAlpha << 24);
}

// trunc(a_fValue), held to the 32-bit range (a line height summed in 32 unsigned bits may come
// close to 2^32); not a number gives 0.
TINT32 TruncateToInt(TFLOAT a_fValue)
{
	// The comparisons are negated so that not a number enters this branch, where the
	// self-comparison tells it from a value that is too low. Converting an out-of-range float to
	// an integer is undefined in C++, so both ends are caught before the cast.
	if (!(a_fValue > -2147483648.0f)) return (a_fValue == a_fValue) ? TINT32_MIN : 0;
	if (!(a_fValue < 2147483648.0f)) return TINT32_MAX;
	return TINT32(a_fValue);
}

// The entries of a page's glyph-index table that lookups read: those of the page's codes inside
// first..last, from entry a_riStart on; a_riCount is 0 when the range misses the page.
void GetReadEntries(const T2GUIFontPageRange& a_rRange, TINT a_iPage, TINT& a_riStart, TINT& a_riCount)
{
	// For page 0x30 a range 0x3041..0x30FE gives start 0 and count 190. A range 0x2FF0..0x3010
	// begins before the page, so its entries for page 0x30 start at 16 and number 17. Signed
	// arithmetic lets a range that misses the page come out negative and be raised to 0.
	const TINT iPageFirst = a_iPage * T2GUIFontData::CODES_PER_PAGE;
	const TINT iFirst = std::max<TINT>(a_rRange.m_uiFirst, iPageFirst);
	const TINT iLast = std::min<TINT>(a_rRange.m_uiLast, iPageFirst + T2GUIFontData::CODES_PER_PAGE - 1);
	a_riStart = iFirst - a_rRange.m_uiFirst;
	a_riCount = std::max(iLast - iFirst + 1, 0);
}

} // namespace

// How the glyphs of a line are coloured and which callbacks a line draw takes.
struct T2GUIFont::LineStyle
{
	TUINT32 m_uiColour = 0;
	// Per character when set: m_pColours[m_pColourIndices[i]], alpha scaled by *m_pfAlpha.
	const TUINT8* m_pColourIndices = TNULL;
	// This pointer alone switches a line to per-character colours, and m_pColourIndices must then
	// be set as well.
	const TUINT32* m_pColours = TNULL;
	// Null leaves the alpha of the colours as it is.
	const TFLOAT* m_pfAlpha = TNULL;
	t_PositionCallback m_fnPosition = TNULL;
	t_WidthOverride m_fnOverride = TNULL;
	t_CustomDraw m_fnCustomDraw = TNULL;

	TBOOL IsMultiColour() const { return m_pColours != TNULL; }
};

// Without a record the measuring methods return 0 and the drawing methods do nothing, so an empty
// font can be used before Create.
T2GUIFont::T2GUIFont()
    : m_pFontData(TNULL), m_font2(TNULL), m_ppMaterials(TNULL), m_uiUnused(0), m_iIconHeightLimit(0),
      m_bFirstLine(TFALSE), m_bMultiLine(TFALSE)
{
}

T2GUIFont::~T2GUIFont()
{
	// Destroy nulls what it releases, so a font that was already destroyed by hand passes through
	// here without effect.
	Destroy();
}

// The order of the checks matters: each one covers memory that the next ones read. The first fault
// found is returned.
const TCHAR* T2GUIFont::CheckData(const T2GUIFontData* a_pData, const TVRB* a_pVRB)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pData, sizeof(T2GUIFontData))) return "record outside its container";
	if (!TVRBSpan::IsString(a_pVRB, a_pData->m_szName)) return "name not terminated inside its container";
	const TCHAR* szPageName = a_pData->m_szPageNames;
	// The names lie end to end, so each must be known to terminate inside the container before its
	// length is used to find the next.
	for (TINT i = 0; i < a_pData->m_uiNumPages; i++)
	{
		if (!TVRBSpan::IsString(a_pVRB, szPageName)) return "texture page names not terminated inside its container";
		szPageName += T2String8::Length(szPageName) + 1;
	}
	// Lookups index the ranges and the tables by the high byte of a code, so all 256 entries of
	// both must be there, even for pages without glyphs.
	if (!TVRBSpan::IsRecordArray(a_pVRB, a_pData->m_pRanges, T2GUIFontData::NUM_CODE_PAGES,
	                             sizeof(T2GUIFontPageRange)))
		return "page ranges outside its container";
	if (!TVRBSpan::IsRecordArray(a_pVRB, a_pData->m_pPageTables.Get(), T2GUIFontData::NUM_CODE_PAGES, 4))
		return "page tables outside its container";
	// The glyph array holds at least the highest index a lookup can read.
	TINT64 iNumGlyphs = 0;
	for (TINT iPage = 0; iPage < T2GUIFontData::NUM_CODE_PAGES; iPage++)
	{
		const TINT32* pTable = a_pData->m_pPageTables[iPage];
		if (pTable == TNULL) continue;
		TINT iStart = 0;
		TINT iCount = 0;
		GetReadEntries(a_pData->m_pRanges[iPage], iPage, iStart, iCount);
		// A range that misses its page has no entries to read, and its start may point past the
		// table, so it is left before a pointer is formed from it.
		if (iCount == 0) continue;
		const TINT32* pEntries = pTable + iStart;
		if (!TVRBSpan::IsArrayOf(a_pVRB, pEntries, iCount)) return "a page's glyph indices outside its container";
		// The size needed is the highest index plus one: a highest index of 94 needs 95 glyphs. An
		// index of -1 adds up to 0 and raises nothing, and 64 bits keep the largest 32-bit index
		// from overflowing.
		for (TINT i = 0; i < iCount; i++) iNumGlyphs = std::max(iNumGlyphs, TINT64(pEntries[i]) + 1);
	}
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_pData->m_pGlyphs.Get(), iNumGlyphs)) return "a glyph index past its container";
	for (TINT64 i = 0; i < iNumGlyphs; i++)
	{
		// This ties each reachable glyph to a slot of the material array. A record with 0 pages
		// therefore passes only when no code leads to a glyph.
		if (a_pData->m_pGlyphs[i].GetPage() >= a_pData->m_uiNumPages) return "a glyph's texture page past the page count";
	}
	return TNULL;
}

TBOOL T2GUIFont::Create(const T2GUIFontData* a_pData, const TVRB* a_pVRB)
{
	// A font in use must go through Destroy before it is created again, or its page materials
	// would be lost.
	TASSERT(m_pFontData == TNULL && m_font2 == TNULL);
	const TCHAR* szFault = CheckData(a_pData, a_pVRB);
	if (szFault != TNULL)
	{
		// The fault may be the record or the name itself, so both are checked again before the
		// name is read for the log.
		TBOOL bNamed = TVRBSpan::IsRecord(a_pVRB, a_pData, sizeof(T2GUIFontData)) &&
		               TVRBSpan::IsString(a_pVRB, a_pData->m_szName);
		const TCHAR* szName = bNamed ? a_pData->m_szName.Get() : "?";
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUIFont: font '%s' refused: %s", szName, szFault);
		return TFALSE;
	}
	// Set before the materials are made, because CreateMaterials finds the record through GetData.
	m_pFontData = a_pData;
	return CreateMaterials();
}

TBOOL T2GUIFont::CreateFromAsset(const T2GUIFontAsset* a_pAsset, const TVRB* a_pVRB)
{
	// The whole asset record is checked here, and Create then checks the font data embedded in it.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pAsset, sizeof(T2GUIFontAsset)))
	{
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUIFont: font asset refused: record outside its container");
		return TFALSE;
	}
	if (!Create(&a_pAsset->m_oData, a_pVRB)) return TFALSE;
	// Create has stored the embedded record in m_pFontData. Moving the reference to m_font2 keeps
	// just one of the two pointers set; GetData still yields the same record, so the page count
	// and the materials stay valid.
	m_pFontData = TNULL;
	m_font2 = a_pAsset;
	return TTRUE;
}

TBOOL T2GUIFont::CreateFromVRB(const TCHAR* a_szSymbol, const TVRB* a_pVRB)
{
	// A null container is refused here, unlike in Create, because there is nothing to look the
	// symbol up in.
	const T2GUIFontData* pData = (a_pVRB != TNULL) ? static_cast<const T2GUIFontData*>(a_pVRB->GetSymbol(a_szSymbol)) : TNULL;
	if (pData == TNULL)
	{
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUIFont: font '%s' refused: no such symbol", a_szSymbol);
		return TFALSE;
	}
	return Create(pData, a_pVRB);
}

TBOOL T2GUIFont::CreateMaterials()
{
	const T2GUIFontData* pData = GetData();
	TINT iNumPages = pData->m_uiNumPages;
	// Without pages the array stays null, which GetMaterial and Destroy both allow for.
	if (iNumPages == 0) return TTRUE;
	m_ppMaterials = static_cast<T2GUIMaterial**>(TMemory::AllocAligned(16, iNumPages * sizeof(T2GUIMaterial*)));
	T2GUI* pGUI = T2GUI::GetInstance();
	const TCHAR* szPageName = pData->m_szPageNames;
	for (TINT i = 0; i < iNumPages; i++)
	{
		// Each slot is written even when there is no GUI root, because Destroy and GetMaterial
		// read the slots without knowing whether they were filled.
		m_ppMaterials[i] = (pGUI != TNULL) ? pGUI->CreateMaterial(szPageName) : TNULL;
		// Steps over the name and its terminator: a name of 4 characters moves the pointer by 5.
		szPageName += T2String8::Length(szPageName) + 1;
	}
	return TTRUE;
}

void T2GUIFont::Destroy()
{
	if (m_ppMaterials != TNULL)
	{
		// The materials go back to the root that made them: fonts are destroyed before it closes.
		T2GUI* pGUI = T2GUI::GetInstance();
		// The page count comes from the record, so the record must still be loaded at this point,
		// and the pointers to it are cleared only after the loop.
		for (TINT i = 0; i < GetNumPages(); i++)
		{
			if (m_ppMaterials[i] == TNULL) continue;
			TASSERT_MSG(pGUI != TNULL, "a font's page materials outlive the 2D GUI root");
			if (pGUI != TNULL) pGUI->DestroyMaterial(m_ppMaterials[i]);
		}
		TMemory::Free(m_ppMaterials);
		m_ppMaterials = TNULL;
	}
	m_pFontData = TNULL;
	m_font2 = TNULL;
}

const T2GUIFontData* T2GUIFont::GetData() const
{
	// At most one of the two pointers is set: m_pFontData after Create, m_font2 after
	// CreateFromAsset.
	if (m_pFontData != TNULL) return m_pFontData;
	return (m_font2 != TNULL) ? &m_font2->m_oData : TNULL;
}

const TCHAR* T2GUIFont::GetName() const
{
	const T2GUIFontData* pData = GetData();
	return (pData != TNULL) ? pData->m_szName.Get() : TNULL;
}

TINT T2GUIFont::GetNumPages() const
{
	const T2GUIFontData* pData = GetData();
	return (pData != TNULL) ? pData->m_uiNumPages : 0;
}

T2GUIMaterial* T2GUIFont::GetMaterial(TINT a_iPage) const
{
	if (m_ppMaterials == TNULL || a_iPage < 0 || a_iPage >= GetNumPages()) return TNULL;
	return m_ppMaterials[a_iPage];
}

const T2GUIFontGlyph* T2GUIFont::GetGlyph(TWCHAR a_wcCode) const
{
	const T2GUIFontData* pData = GetData();
	if (pData == TNULL) return TNULL;
	// With a range of 0x0020..0x007E on page 0, code 0x0041 reads entry 0x21 of the page's table.
	// CheckData has been through the same entries, so neither the table nor the glyph array is
	// bounds-checked here.
	TINT iPage = a_wcCode >> 8;
	const TINT32* pTable = pData->m_pPageTables[iPage];
	if (pTable == TNULL) return TNULL;
	const T2GUIFontPageRange& rRange = pData->m_pRanges[iPage];
	if (a_wcCode < rRange.m_uiFirst || a_wcCode > rRange.m_uiLast) return TNULL;
	TINT32 iIndex = pTable[a_wcCode - rRange.m_uiFirst];
	return (iIndex >= 0) ? &pData->m_pGlyphs[iIndex] : TNULL;
}

TINT T2GUIFont::GetHeight() const
{
	const T2GUIFontData* pData = GetData();
	return (pData != TNULL) ? pData->m_uiCellHeight : 0;
}

TINT T2GUIFont::GetLineGap() const
{
	const T2GUIFontData* pData = GetData();
	return (pData != TNULL) ? pData->m_iLineGap : 0;
}

TINT T2GUIFont::GetCharSpacing() const
{
	const T2GUIFontData* pData = GetData();
	return (pData != TNULL) ? pData->m_iCharSpacing : 0;
}

TFLOAT T2GUIFont::GetLineHeight(const TWCHAR*, TINT a_iExtraSpacing) const
{
	if (GetData() == TNULL) return 0.0f;
	// The sum is unsigned, so a negative gap works by wrapping round: height 20 with gap -2 gives
	// 18. A total below zero comes out close to 2^32 instead, which is why DrawWrapped passes the
	// result through TruncateToInt.
	TUINT32 uiHeight = TUINT32(a_iExtraSpacing) + TUINT32(GetLineGap()) + TUINT32(GetHeight());
	return TFLOAT(uiHeight);
}

TFLOAT T2GUIFont::GetCharAdvance(TWCHAR a_wcCode, t_WidthOverride a_fnOverride) const
{
	if (a_fnOverride != TNULL)
	{
		TFLOAT fOverride = a_fnOverride(a_wcCode);
		// NO_OVERRIDE is a marker compared exactly; an override of 0 is a real width and makes the
		// character measure as 0.
		if (fOverride != NO_OVERRIDE) return fOverride;
	}
	const T2GUIFontGlyph* pGlyph = GetGlyph(a_wcCode);
	if (pGlyph == TNULL) return 0.0f;
	// The offsets are signed, so they can pull neighbours together: width 10, before 1 and after
	// -2 advance by 9.
	return TFLOAT(pGlyph->m_uiWidth + pGlyph->m_iOffsetBefore + pGlyph->m_iOffsetAfter);
}

TFLOAT T2GUIFont::GetCharWidth(TWCHAR a_wcCode, TFLOAT a_fScale, t_WidthOverride a_fnOverride) const
{
	return GetCharAdvance(a_wcCode, a_fnOverride) * a_fScale;
}

TFLOAT T2GUIFont::BreakWidth(TWCHAR a_wcCode, TFLOAT a_fScale, t_WidthOverride a_fnOverride) const
{
	// The spacing is added for each character, the last of a line included: spacing 1 and advance
	// 9 at scale 2 give 20.
	return (TFLOAT(GetCharSpacing()) + GetCharAdvance(a_wcCode, a_fnOverride)) * a_fScale;
}

TFLOAT T2GUIFont::GetTextWidth(const TWCHAR* a_wszText, TFLOAT a_fScale, t_WidthOverride a_fnOverride) const
{
	if (a_wszText == TNULL || GetData() == TNULL) return 0.0f;
	TFLOAT fSpacing = TFLOAT(GetCharSpacing());
	TFLOAT fWidth = 0.0f;
	// Nothing is broken here; carriage returns and line feeds go through the same lookup as other
	// codes. Three characters of advance 9 with spacing 1 come to 30 before scaling.
	for (const TWCHAR* p = a_wszText; *p != 0; p++) fWidth += fSpacing + GetCharAdvance(*p, a_fnOverride);
	return fWidth * a_fScale;
}

TFLOAT T2GUIFont::GetTextWidth(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fScale,
                               t_WidthOverride a_fnOverride) const
{
	if (a_wszText == TNULL || GetData() == TNULL) return 0.0f;
	TFLOAT fSpacing = TFLOAT(GetCharSpacing());
	TFLOAT fWidth = 0.0f;
	// The terminator also ends the loop, so a count longer than the text does no harm, and a
	// negative count gives 0.
	for (TINT i = 0; i < a_iCount && a_wszText[i] != 0; i++) fWidth += fSpacing + GetCharAdvance(a_wszText[i], a_fnOverride);
	return fWidth * a_fScale;
}

TFLOAT T2GUIFont::GetMaxWordWidth(const TWCHAR* a_wszText, TFLOAT a_fScale, t_WidthOverride a_fnOverride) const
{
	if (a_wszText == TNULL || GetData() == TNULL) return 0.0f;
	TFLOAT fMax = 0.0f;
	const TWCHAR* p = a_wszText;
	while (*p != 0)
	{
		// Spaces are passed over between words so that they do not add to the width of the next
		// one.
		if (IsBreakSpace(*p))
		{
			p++;
			continue;
		}
		const TWCHAR* pWord = p;
		while (*p != 0)
		{
			// Reading p[1] is in bounds because p[0] is not the terminator. The pointer moves
			// before the break is acted on, so each word takes at least one character and the
			// outer loop ends. Under the default rule "ab cde" gives "ab" and "cde".
			TBOOL bBreak = s_pfnCanBreak(p[0], p[1]);
			p++;
			if (bBreak) break;
		}
		fMax = std::max(fMax, GetTextWidth(pWord, TINT(p - pWord), a_fScale, a_fnOverride));
	}
	return fMax;
}

TFLOAT T2GUIFont::GetTextHeight(const TWCHAR* a_wszText, TFLOAT a_fWidth, TFLOAT a_fScale, TBOOL a_bWrap,
                                TINT a_iExtraSpacing, t_WidthOverride a_fnOverride) const
{
	if (a_wszText == TNULL || GetData() == TNULL) return 0.0f;
	TINT iLines = 0;
	const TWCHAR* pCursor = a_wszText;
	// The test comes last so that an empty text counts as one line. A line feed at the very end
	// opens no further line: the cursor is then already at the terminator. BreakLine moves the
	// cursor on each call for a text that is not empty, which ends the loop.
	do
	{
		TFLOAT fLineWidth;
		BreakLine(pCursor, a_fWidth, a_fScale, fLineWidth, a_bWrap, a_fnOverride);
		iLines++;
	} while (*pCursor != 0);
	return TFLOAT(iLines) * GetLineHeight(a_wszText, a_iExtraSpacing) * a_fScale;
}

TINT T2GUIFont::BreakLine(const TWCHAR*& a_rpwszCursor, TFLOAT a_fWidth, TFLOAT a_fScale, TFLOAT& a_rfLineWidth,
                          TBOOL a_bWrap, t_WidthOverride a_fnOverride) const
{
	const TWCHAR* pStart = a_rpwszCursor;
	const TWCHAR* p = pStart;
	TFLOAT fRunning = 0.0f;
	a_rfLineWidth = 0.0f;

	// Without wrapping, a line is cut at the width and the rest of it, up to the line feed, is
	// skipped.
	if (!a_bWrap)
	{
		TBOOL bLineFeed = TFALSE;
		while (*p != 0)
		{
			if (*p == CHAR_CR)
			{
				// A carriage return has no width but stays in the returned count.
				p++;
				continue;
			}
			if (*p == CHAR_LF)
			{
				p++;
				bLineFeed = TTRUE;
				break;
			}
			TFLOAT fChar = BreakWidth(*p, a_fScale, a_fnOverride);
			// The comparison is strict, so a character that fills the width exactly still belongs
			// to the line.
			if (fRunning + fChar > a_fWidth) break;
			fRunning += fChar;
			p++;
		}
		// Counted before the skip below, so the characters cut off are left out of the count
		// although the cursor passes them.
		TINT iCount = TINT(p - pStart);
		if (!bLineFeed)
		{
			while (*p != 0 && *p != CHAR_LF) p++;
			if (*p == CHAR_LF) p++;
		}
		a_rfLineWidth = fRunning;
		a_rpwszCursor = p;
		return iCount;
	}

	// The place just after the last character where the rule allows a break, with the line's width
	// up to there. With a width of 25 and 10 per character, "ab cd" under the default rule can
	// break after "b" at 20; the space reaches 30 and overflows, so the line is "ab", count 2, and
	// the next one starts at "cd".
	const TWCHAR* pBreak = TNULL;
	TFLOAT fBreakWidth = 0.0f;
	TBOOL bOverflow = TFALSE;
	while (*p != 0)
	{
		// Until a break is found, this follows the width before the current character, which is
		// the line's width if a long word has to be cut here.
		if (pBreak == TNULL) fBreakWidth = fRunning;
		TWCHAR wc = *p;
		if (wc == CHAR_CR)
		{
			p++;
			continue;
		}
		if (wc == CHAR_LF)
		{
			// The line feed belongs to the line it ends and is in its count, but adds no width.
			pBreak = p + 1;
			fBreakWidth = fRunning;
			break;
		}
		fRunning += BreakWidth(wc, a_fScale, a_fnOverride);
		if (fRunning > a_fWidth)
		{
			bOverflow = TTRUE;
			break;
		}
		if (s_pfnCanBreak(wc, p[1]))
		{
			pBreak = p + 1;
			fBreakWidth = fRunning;
		}
		p++;
	}

	const TWCHAR* pEnd;
	// The whole rest fits, so earlier break places no longer matter.
	if (*p == 0)
	{
		pEnd = p;
		fBreakWidth = fRunning;
	}
	else if (!bOverflow || pBreak != TNULL)
	{
		// Either a line feed set the break, or the line overflowed after an allowed place.
		pEnd = pBreak;
	}
	else
	{
		// A single word wider than the line is cut before the character that did not fit.
		pEnd = p;
	}

	TINT iCount = TINT(pEnd - pStart);
	if (iCount == 0 && bOverflow)
	{
		// The first character alone is too wide: dropped, so that every call makes progress.
		a_rpwszCursor = pEnd + 1;
		return 0;
	}
	// Spaces at the break would otherwise indent the next line. They are not in the count, which
	// was taken before. A line feed is not skipped and is left for the next call.
	if (bOverflow)
	{
		while (*pEnd != 0 && *pEnd != CHAR_LF && IsBreakSpace(*pEnd)) pEnd++;
	}
	a_rfLineWidth = fBreakWidth;
	a_rpwszCursor = pEnd;
	return iCount;
}

void T2GUIFont::DrawText(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TUINT32 a_uiColour, TFLOAT a_fScale)
{
	if (a_wszText == TNULL || *a_wszText == 0) return;
	// The whole text is one line here: a line feed is looked up as a glyph and starts no new line.
	DrawLine(a_wszText, T2String16::Length(a_wszText), a_fX, a_fY, a_uiColour, a_fScale);
}

void T2GUIFont::DrawTextMultiColour(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, const TUINT8* a_pColourIndices,
                                    const TUINT32* a_pColours, TFLOAT a_fScale)
{
	if (a_wszText == TNULL || *a_wszText == 0) return;
	DrawLineMultiColour(a_wszText, T2String16::Length(a_wszText), a_fX, a_fY, a_pColourIndices, a_pColours, a_fScale,
	                    TNULL);
}

void T2GUIFont::DrawTextWrapped(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight,
                                TUINT32 a_uiColour, TFLOAT a_fScale, TINT a_iAlignment, TINT a_iMaxChars, TBOOL a_bWrap,
                                TINT a_iExtraSpacing, TBOOL a_bLastLinePartial, t_PositionCallback a_fnPosition,
                                t_WidthOverride a_fnOverride, t_CustomDraw a_fnCustomDraw)
{
	LineStyle oStyle;
	oStyle.m_uiColour = a_uiColour;
	oStyle.m_fnPosition = a_fnPosition;
	oStyle.m_fnOverride = a_fnOverride;
	oStyle.m_fnCustomDraw = a_fnCustomDraw;
	// The override goes in twice, once for breaking and once in the style for drawing, so that
	// lines are broken with the widths they are drawn with.
	DrawWrapped(a_wszText, a_fX, a_fY, a_fWidth, a_fHeight, a_fScale, a_iAlignment, a_iMaxChars, a_bWrap,
	            a_iExtraSpacing, a_bLastLinePartial, a_fnOverride, oStyle);
}

void T2GUIFont::DrawTextWrappedMultiColour(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth,
                                           TFLOAT a_fHeight, const TUINT8* a_pColourIndices,
                                           const TUINT32* a_pColours, TFLOAT a_fScale, TINT a_iAlignment,
                                           TINT a_iMaxChars, TBOOL a_bWrap, TINT a_iExtraSpacing,
                                           TBOOL a_bLastLinePartial, const TFLOAT* a_pfAlpha)
{
	LineStyle oStyle;
	oStyle.m_pColourIndices = a_pColourIndices;
	oStyle.m_pColours = a_pColours;
	oStyle.m_pfAlpha = a_pfAlpha;
	DrawWrapped(a_wszText, a_fX, a_fY, a_fWidth, a_fHeight, a_fScale, a_iAlignment, a_iMaxChars, a_bWrap,
	            a_iExtraSpacing, a_bLastLinePartial, TNULL, oStyle);
}

void T2GUIFont::DrawWrapped(const TWCHAR* a_wszText, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight,
                            TFLOAT a_fScale, TINT a_iAlignment, TINT a_iMaxChars, TBOOL a_bWrap, TINT a_iExtraSpacing,
                            TBOOL a_bLastLinePartial, t_WidthOverride a_fnBreakOverride, const LineStyle& a_rStyle)
{
	if (a_wszText == TNULL || *a_wszText == 0 || GetData() == TNULL) return;

	TFLOAT fLineHeight = GetLineHeight(a_wszText, a_iExtraSpacing) * a_fScale;
	// Set before any line is drawn, since GetGlyphScale compares icons with it.
	m_iIconHeightLimit = TruncateToInt(fLineHeight);
	m_bFirstLine = TTRUE;
	const TWCHAR* pCursor = a_wszText;
	TFLOAT fLineWidth;
	// A trial break that only finds out whether text remains after the first line. The icon
	// scaling needs that answer before the first line is drawn, so the cursor is put back
	// afterwards.
	BreakLine(pCursor, a_fWidth, a_fScale, fLineWidth, a_bWrap, a_fnBreakOverride);
	m_bMultiLine = *pCursor != 0;

	// The largest offset from the top at which a line may still start. With height 50 and line
	// height 20 it is 30, which gives lines at 0 and 20; with a partial last line it is 50, and a
	// line at 40 is drawn too.
	TFLOAT fUsableHeight = a_bLastLinePartial ? a_fHeight : a_fHeight - fLineHeight;
	TFLOAT fY = a_fY;
	pCursor = a_wszText;
	for (;;)
	{
		const TWCHAR* pLine = pCursor;
		TINT iCount = BreakLine(pCursor, a_fWidth, a_fScale, fLineWidth, a_bWrap, a_fnBreakOverride);
		TFLOAT fLineX = a_fX;
		switch (a_iAlignment)
		{
		case ALIGN_LEFT: break;
		// The line width includes the spacing after its last character. A line of 60 in a width of
		// 100 starts 20 to the right.
		case ALIGN_CENTRE: fLineX = a_fX + (a_fWidth - fLineWidth) / 2.0f; break;
		case ALIGN_RIGHT: fLineX = a_fX + a_fWidth - fLineWidth; break;
		default: TASSERT(0); break;
		}
		// The maximum counts from the start of the text and includes line ends and spaces skipped
		// at breaks. With a maximum of 5 and a line running from 3 to 7, the line is cut to 2
		// characters. Its x was worked out from the uncut width, so the line does not shift as the
		// maximum grows.
		TBOOL bReachedMax = a_iMaxChars != NO_MAXIMUM && pCursor - a_wszText >= a_iMaxChars;
		if (bReachedMax)
		{
			pCursor = a_wszText + std::max(a_iMaxChars, 0);
			// A maximum of 0 is reached on the first line and leaves a count of 0, so nothing is
			// drawn.
			iCount = std::max(0, std::min(iCount, TINT(pCursor - pLine)));
		}
		if (a_rStyle.IsMultiColour())
		{
			// Colour indices are laid out for the whole text but read by position in the line, so
			// each line gets a copy of the style whose pointer is moved to its own start.
			LineStyle oLineStyle = a_rStyle;
			oLineStyle.m_pColourIndices = a_rStyle.m_pColourIndices + (pLine - a_wszText);
			DrawLineStyled(pLine, iCount, fLineX, fY, a_fScale, oLineStyle);
		}
		else
		{
			DrawLineStyled(pLine, iCount, fLineX, fY, a_fScale, a_rStyle);
		}
		if (bReachedMax) break;
		fY += fLineHeight;
		m_bFirstLine = TFALSE;
		// Tested after drawing, so the first line appears even when the height is too small for
		// it.
		if (*pCursor == 0 || fY - a_fY > fUsableHeight) break;
	}
}

void T2GUIFont::DrawLine(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY, TUINT32 a_uiColour,
                         TFLOAT a_fScale, t_PositionCallback a_fnPosition, t_WidthOverride a_fnOverride,
                         t_CustomDraw a_fnCustomDraw)
{
	LineStyle oStyle;
	oStyle.m_uiColour = a_uiColour;
	oStyle.m_fnPosition = a_fnPosition;
	oStyle.m_fnOverride = a_fnOverride;
	oStyle.m_fnCustomDraw = a_fnCustomDraw;
	DrawLineStyled(a_wszText, a_iCount, a_fX, a_fY, a_fScale, oStyle);
}

void T2GUIFont::DrawLineMultiColour(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY,
                                    const TUINT8* a_pColourIndices, const TUINT32* a_pColours, TFLOAT a_fScale,
                                    const TFLOAT* a_pfAlpha)
{
	// GlyphColour reads both arrays without checks.
	if (a_pColourIndices == TNULL || a_pColours == TNULL) return;
	LineStyle oStyle;
	oStyle.m_pColourIndices = a_pColourIndices;
	oStyle.m_pColours = a_pColours;
	oStyle.m_pfAlpha = a_pfAlpha;
	DrawLineStyled(a_wszText, a_iCount, a_fX, a_fY, a_fScale, oStyle);
}

TINT T2GUIFont::PrepareLine(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fScale,
                            const LineStyle& a_rStyle, TFLOAT& a_rfDX, TFLOAT& a_rfDY)
{
	TINT iLast = -1;
	if (a_rStyle.m_fnCustomDraw == TNULL)
	{
		// Without custom drawing only the last glyph matters, so the search runs from the end and
		// stops at the first hit.
		for (TINT i = a_iCount - 1; i >= 0; i--)
		{
			if (GetGlyph(a_wszText[i]) != TNULL) return i;
		}
		return iLast;
	}
	T2GUIRenderer* pRenderer = T2GUI::GetCurrentRenderer();
	TFLOAT fSpacing = TFLOAT(GetCharSpacing());
	TINT iCellHeight = GetHeight();
	TFLOAT fPen = a_fX;
	// With custom drawing the line is walked from the left, because each character must be offered
	// at its own pen position. This happens before DrawLineStyled sets its first material.
	for (TINT i = 0; i < a_iCount; i++)
	{
		TWCHAR wc = a_wszText[i];
		// The offsets are the caller's variables, so the values left here carry over into the
		// glyph passes.
		if (a_rStyle.m_fnPosition != TNULL) a_rStyle.m_fnPosition(i, a_rfDX, a_rfDY);
		TFLOAT fWidth = 0.0f;
		if (a_rStyle.m_fnCustomDraw(pRenderer, wc, iCellHeight, fPen + a_rfDX, a_fY + TFLOAT(iCellHeight) + a_rfDY, fWidth))
		{
			fPen += (fSpacing + fWidth) * a_fScale;
			continue;
		}
		// Characters that the callback takes do not count as the last glyph.
		if (GetGlyph(wc) != TNULL) iLast = i;
		fPen += BreakWidth(wc, a_fScale, a_rStyle.m_fnOverride);
	}
	return iLast;
}

TFLOAT T2GUIFont::GetGlyphScale(TWCHAR a_wcCode, const T2GUIFontGlyph& a_rGlyph, TINT a_iIndex, TFLOAT a_fScale) const
{
	if (!IsButtonGlyph(a_wcCode)) return a_fScale;
	TFLOAT fLimit = TFLOAT(m_iIconHeightLimit);
	// With a limit of 20 an icon 40 high is drawn at 20 / 40 = 0.5. As the first character of a
	// single-line text its limit is 30 and the scale 0.75.
	if (!m_bMultiLine && m_bFirstLine && a_iIndex == 0) fLimit *= SINGLE_LINE_ICON_FACTOR;
	// The limit already contains the text scale, so it is compared with the unscaled height and
	// the result replaces a_fScale instead of multiplying it.
	if (TFLOAT(a_rGlyph.m_uiHeight) > fLimit) return fLimit / TFLOAT(a_rGlyph.m_uiHeight);
	return a_fScale;
}

void T2GUIFont::DrawLineStyled(const TWCHAR* a_wszText, TINT a_iCount, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fScale,
                               const LineStyle& a_rStyle)
{
	T2GUIRenderer* pRenderer = T2GUI::GetCurrentRenderer();
	if (a_wszText == TNULL || a_iCount <= 0 || GetData() == TNULL || pRenderer == TNULL) return;
	T2GUI* pGUI = T2GUI::GetInstance();

	// The set is shared, so pages marked by the line drawn before must be cleared first.
	s_oT2GUIFontPagesDrawn.Clear();
	TFLOAT fDX = 0.0f;
	TFLOAT fDY = 0.0f;
	TINT iLast = PrepareLine(a_wszText, a_iCount, a_fX, a_fY, a_fScale, a_rStyle, fDX, fDY);
	TFLOAT fSpacing = TFLOAT(GetCharSpacing());
	TFLOAT fCellHeight = TFLOAT(GetHeight());

	// One pass per texture page, starting with the page of the last glyph.
	for (TINT iPassChar = iLast; iPassChar >= 0;)
	{
		// The glyph is not null here: PrepareLine returns only positions with a glyph, and the
		// loop below picks the next position only from such characters.
		TINT iPage = GetGlyph(a_wszText[iPassChar])->GetPage();
		// Marked before the pass, so that the page cannot be chosen again as the next one.
		s_oT2GUIFontPagesDrawn.Set(iPage, TTRUE);
		T2GUIMaterial* pMaterial = GetMaterial(iPage);
		pRenderer->SetMaterial(pMaterial);
		TFLOAT fTextureWidth = (pMaterial != TNULL) ? TFLOAT(pGUI->GetTextureWidth(pMaterial)) : 0.0f;
		TFLOAT fTextureHeight = (pMaterial != TNULL) ? TFLOAT(pGUI->GetTextureHeight(pMaterial)) : 0.0f;
		// Factors from texels to texture coordinates. Without a material, or with a texture size
		// of 0, they are 0, which avoids a division by zero.
		TFLOAT fU = (fTextureWidth > 0.0f) ? 1.0f / fTextureWidth : 0.0f;
		TFLOAT fV = (fTextureHeight > 0.0f) ? 1.0f / fTextureHeight : 0.0f;

		// Ends up as the last character whose page has not been drawn, or -1 when all have. For
		// glyphs on pages A, B, A, C the passes are C, A, B.
		TINT iNextPassChar = -1;
		// Each pass starts again at the left and moves the pen over the glyphs of other pages too,
		// so that positions are the same in all passes.
		TFLOAT fPen = a_fX;
		for (TINT i = 0; i <= iLast; i++)
		{
			TWCHAR wc = a_wszText[i];
			if (a_rStyle.m_fnOverride != TNULL)
			{
				TFLOAT fOverride = a_rStyle.m_fnOverride(wc);
				if (fOverride > 0.0f)
				{
					fPen += (fSpacing + fOverride) * a_fScale;
					continue;
				}
			}
			const T2GUIFontGlyph* pGlyph = GetGlyph(wc);
			if (pGlyph == TNULL) continue;

			TFLOAT fWidth = TFLOAT(pGlyph->m_uiWidth);
			TFLOAT fHeight = TFLOAT(pGlyph->m_uiHeight);
			TFLOAT fScale = GetGlyphScale(wc, *pGlyph, i, a_fScale);
			// Keeps a resized icon centred on the height it has at scale 1: an icon 40 high at
			// scale 0.5 moves down by 10.
			TFLOAT fLower = IsButtonGlyph(wc) ? (fHeight - fHeight * fScale) / 2.0f : 0.0f;
			TFLOAT fX0 = fPen + TFLOAT(pGlyph->m_iOffsetBefore) * fScale;

			if (pGlyph->GetPage() == iPage)
			{
				if (pGlyph->m_uiWidth != 0 && pGlyph->m_uiHeight != 0)
				{
					// The rectangle takes in one texel more than the cell on the right and at the
					// bottom. The texture coordinates below do the same, and both must change
					// together or the image would be stretched.
					TFLOAT fX1 = fX0 + (fWidth + 1.0f) * fScale;
					// Glyphs stand on the cell height, not at the line top: with cell height 20, a
					// glyph 15 high and offset 0 starts 5 down, times the scale.
					TFLOAT fTop = a_fY + (TFLOAT(pGlyph->m_iOffsetY) + fCellHeight - fHeight) * fScale;
					TFLOAT fY0 = fTop + fLower;
					TFLOAT fY1 = fTop + (fHeight + 1.0f) * fScale + fLower;
					TFLOAT fCellX = TFLOAT(pGlyph->m_uiX);
					TFLOAT fCellY = TFLOAT(pGlyph->m_uiY);
					// Called in pass order, which is not text order when a line uses several
					// pages. With custom drawing PrepareLine has already called it for these
					// characters, so it may see an index twice.
					if (a_rStyle.m_fnPosition != TNULL) a_rStyle.m_fnPosition(i, fDX, fDY);
					pRenderer->SetColour(GlyphColour(*pGlyph, i, a_rStyle));
					pRenderer->RenderRectangle(TVector2(fX0 + fDX, fY0 + fDY), TVector2(fX1 + fDX, fY1 + fDY),
					                           TVector2(fCellX * fU, fCellY * fV),
					                           TVector2((fCellX + fWidth + 1.0f) * fU, (fCellY + fHeight + 1.0f) * fV));
				}
			}
			else if (!s_oT2GUIFontPagesDrawn.IsSet(pGlyph->GetPage()))
			{
				iNextPassChar = i;
			}
			// The pen moves by the glyph's own scale, so a shrunken icon also takes up less room.
			fPen = fX0 + (fWidth + TFLOAT(pGlyph->m_iOffsetAfter) + fSpacing) * fScale;
		}
		iPassChar = iNextPassChar;
	}
}

TUINT32 T2GUIFont::GlyphColour(const T2GUIFontGlyph& a_rGlyph, TINT a_iIndex, const LineStyle& a_rStyle)
{
	// The OR sets red, green and blue to full and keeps the alpha: 0x80FF0000 becomes 0x80FFFFFF.
	// The untinted flag is looked at only in this single-colour case.
	if (!a_rStyle.IsMultiColour()) return a_rGlyph.IsUntinted() ? (a_rStyle.m_uiColour | 0x00FFFFFFu) : a_rStyle.m_uiColour;
	TUINT32 uiColour = a_rStyle.m_pColours[a_rStyle.m_pColourIndices[a_iIndex]];
	return (a_rStyle.m_pfAlpha != TNULL) ? ScaleAlpha(uiColour, *a_rStyle.m_pfAlpha) : uiColour;
}

TBOOL T2GUIFont::IsBreakSpace(TWCHAR a_wcCode)
{
	// Line feed and carriage return count as break spaces too, so a loop that skips spaces must
	// stop at a line feed itself if it is to be kept.
	return a_wcCode != CHAR_NOBREAKSPACE && IsWhiteSpace(a_wcCode);
}

TBOOL T2GUIFont::IsButtonGlyph(TWCHAR a_wcCode)
{
	return (a_wcCode >= 0x0080 && a_wcCode <= 0x008A) || (a_wcCode >= 0x03E8 && a_wcCode <= 0x045D);
}

TBOOL T2GUIFont::CanBreakDefault(TWCHAR, TWCHAR a_wcNext)
{
	// The break falls before a space, not after it. The space would thus open the next line, which
	// is why BreakLine skips spaces after an overflow.
	return IsBreakSpace(a_wcNext);
}

TBOOL T2GUIFont::CanBreakJapanese(TWCHAR a_wcCurrent, TWCHAR a_wcNext)
{
	// Keeps Latin words and numbers whole. Between other characters a break is allowed unless one
	// of the tables forbids it, so no space is needed.
	if (IsLatinAlphanumeric(a_wcCurrent) && IsLatinAlphanumeric(a_wcNext)) return TFALSE;
	return !IsInSortedTable(s_aJapaneseOpening, a_wcCurrent) && !IsInSortedTable(s_aJapaneseClosing, a_wcNext);
}

TBOOL T2GUIFont::CanBreakChinese(TWCHAR a_wcCurrent, TWCHAR a_wcNext)
{
	// Only pairs of digits are held together here; Latin letters are not treated specially, unlike
	// in the Japanese rule.
	if (IsDecimalDigit(a_wcCurrent) && IsDecimalDigit(a_wcNext)) return TFALSE;
	return !IsInTable(s_aChineseClosing, a_wcNext) && !IsInTable(s_aChineseOpening, a_wcCurrent);
}

// The choice holds until the next call, so this must run again after a language change. Texts
// measured under the old rule may then break in other places.
void T2GUIFont::SelectLineBreakRule()
{
	if (s_pfnIsJapanese != TNULL && s_pfnIsJapanese())
	{
		s_pfnCanBreak = &CanBreakJapanese;
		return;
	}
	s_pfnCanBreak = &CanBreakDefault;
	if (s_pfnIsChinese != TNULL && s_pfnIsChinese()) s_pfnCanBreak = &CanBreakChinese;
}

} // namespace Varen
