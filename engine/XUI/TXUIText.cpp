/*
 * Turns a text record into a drawn, clipped text. Create builds a registry name from the record,
 * takes the font of that name or the default one, picks the string and unpacks the style bits into
 * members. Render then works from those members each time it runs, and the timeline methods change
 * some of them between draws. MakeFontName, FindFontOrDefault and s_bExtendClip are used by text
 * presenters as well, so a change to them reaches both classes. The string and the colour arrays
 * are held as plain pointers and are not freed here.
 */
#include "engine/XUI/TXUIText.h"

#include <cmath>
#include <cstdio>

#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUITextData.h"

namespace Varen {

namespace {

// Texts live on the current XUI heap like every XUI object.
TObject* CreateXUIText()
{
	return new (TXUI::s_pHeap) TXUIText;
}

// Room for a font name: registry names are far shorter.
constexpr TINT XUITEXT_FONT_NAME_SIZE = 256;

} // namespace

TDEFINE_CLASS_FULL(TXUIText, TXUIElement, &CreateXUIText, &TCreateObjectInPlace<TXUIText>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIText));

// Read in Render of this class and of the text presenter, so one switch governs both.
TBOOL TXUIText::s_bExtendClip = TFALSE;

// The reference flag starts true while the font is still null, so the first Create, or a
// destructor without a Create, hands ReleaseFont a null font.
TXUIText::TXUIText()
    : m_pFont(TNULL), m_wszText(TNULL), m_pColourIndices(TNULL), m_pColourTable(TNULL),
      m_iAlignment(T2GUIFont::ALIGN_LEFT), m_uiShadowColour(DEFAULT_SHADOW_COLOUR), m_iLineSpacing(0),
      m_bDropShadow(TFALSE), m_bWordWrap(TFALSE), m_bCentreVertically(TFALSE), m_bHoldsFontRef(TTRUE)
{
}

TXUIText::~TXUIText()
{
	if (m_bHoldsFontRef) T2GUIFontManager::ReleaseFont(m_pFont);
}

void TXUIText::MakeFontName(const TXUIResource* a_pResource, const XURXUITextData* a_pRecord, TCHAR* a_szName,
                            TINT a_iSize)
{
	MakeFontName(a_pResource, a_pRecord->m_uiFont, a_pRecord->m_uiPointSize, a_szName, a_iSize);
}

// Copies the name up to a_iSize - 1 characters, then appends the size. A font string "Foo-Bar"
// with size 14 gives "Foo_Bar_14". The caller must pass a buffer of at least one character, as the
// terminator is written in any case.
void TXUIText::MakeFontName(const TXUIResource* a_pResource, TUINT16 a_uiFont, TUINT32 a_uiPointSize, TCHAR* a_szName,
                            TINT a_iSize)
{
	TINT iLength = 0;
	if (a_uiFont != 0) {
		// The registry's names are 8-bit, with "_" where the scene's name has "-" or " ".
		for (const TWCHAR* pwc = a_pResource->GetString(a_uiFont); *pwc != 0 && iLength < a_iSize - 1; ++pwc) {
			TWCHAR wc = *pwc;
			// A character of 0x100 or more has no 8-bit form and becomes "?", so such a name will
			// normally match no font and end in the default one.
			a_szName[iLength++] = (wc == u'-' || wc == u' ') ? '_' : (wc < 0x100 ? TCHAR(wc) : '?');
		}
	}
	else {
		const TCHAR* szPrefix = TXUI::GetDefaultFontPrefix();
		while (szPrefix[iLength] != 0 && iLength < a_iSize - 1) {
			a_szName[iLength] = szPrefix[iLength];
			++iLength;
		}
	}
	// snprintf returns the length it wanted, so a result equal to the room left already means the
	// terminator pushed out a digit. With 3 characters left, "_14" needs 4 and counts as cut.
	TINT iWritten = snprintf(a_szName + iLength, size_t(a_iSize - iLength), "_%u", a_uiPointSize);
	// A name cut short names no font: leave it empty so that the default font is taken.
	if (iWritten < 0 || iWritten >= a_iSize - iLength) a_szName[0] = 0;
}

T2GUIFont* TXUIText::FindFontOrDefault(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	// An empty name is the sign of a name that did not fit. It goes to the default font without a
	// report, unlike a name the registry does not know.
	if (a_szName[0] == 0) return TXUI::GetDefaultFont();
	if (T2GUIFont* pFont = T2GUIFontManager::FindFont(a_szName)) return pFont;
	TMissingAssets::Report(TMissingAssets::KIND_FONT, a_szName, a_szRequester, "the default font stands in");
	return TXUI::GetDefaultFont();
}

const TWCHAR* TXUIText::FindRecordText(TXUIResource* a_pResource, TUINT16 a_uiText)
{
	// The key is the element's own path with ".Text" after it.
	const TWCHAR* wszLocalised = TNULL;
	// The second push is tried only after the first succeeded, and each successful push is popped
	// before returning. Unbalanced calls would leave the resource's path wrong for the elements
	// created after this one.
	if (a_pResource->PushID(m_wszId)) {
		if (a_pResource->PushID(u"Text")) {
			wszLocalised = a_pResource->LookupIDString();
			a_pResource->PopID();
		}
		a_pResource->PopID();
	}
	return wszLocalised != TNULL ? wszLocalised : a_pResource->GetString(a_uiText);
}

TBOOL TXUIText::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	TBOOL bTextRecord = a_pRecord->GetTypeInfo() == &XURXUITextData::ms_oTypeInfo;
	TASSERT_SITE(bTextRecord, "a_pRecord->GetTypeInfo() == &XURXUITextData::ms_oTypeInfo", "TASSERT");
	// With a record of another type the element still counts as created, but its font stays as it
	// was, null on a first Create, and then Render draws just the children.
	if (!bTextRecord) return TTRUE;
	const XURXUITextData* pRecord = static_cast<const XURXUITextData*>(a_pRecord);

	TCHAR szFontName[XUITEXT_FONT_NAME_SIZE];
	MakeFontName(a_pResource, pRecord, szFontName, XUITEXT_FONT_NAME_SIZE);
	// The old reference goes back before the pointer is overwritten, so a second Create on the
	// same element does not leak it.
	if (m_bHoldsFontRef) T2GUIFontManager::ReleaseFont(m_pFont);
	m_pFont = FindFontOrDefault(szFontName);
	m_bHoldsFontRef = TTRUE;

	// String index 0 means the record has no text, so no localised string is looked up for it
	// either.
	m_wszText = pRecord->m_uiText != 0 ? FindRecordText(a_pResource, pRecord->m_uiText) : TNULL;

	SetColour(pRecord->m_uiTextColour);
	m_uiShadowColour = pRecord->m_uiDropShadowColour;
	TUINT32 uiStyle = pRecord->m_uiTextStyle;
	// Several alignment bits may be set at once. Left wins over centre and centre over right, and
	// no bit at all also means left.
	if (uiStyle & XURXUITextData::TextStyle_AlignLeft)
		m_iAlignment = T2GUIFont::ALIGN_LEFT;
	else if (uiStyle & XURXUITextData::TextStyle_CentreX)
		m_iAlignment = T2GUIFont::ALIGN_CENTRE;
	else if (uiStyle & XURXUITextData::TextStyle_AlignRight)
		m_iAlignment = T2GUIFont::ALIGN_RIGHT;
	else
		m_iAlignment = T2GUIFont::ALIGN_LEFT;
	m_iLineSpacing = pRecord->m_iLineSpacingAdjust;
	m_bDropShadow = (uiStyle & XURXUITextData::TextStyle_DropShadow) != 0;
	// The style bit switches wrapping off, so a record without it wraps, while a text that never
	// saw a record does not.
	m_bWordWrap = (uiStyle & XURXUITextData::TextStyle_NoWordWrap) == 0;
	m_bCentreVertically = (uiStyle & XURXUITextData::TextStyle_CentreY) != 0;
	return TTRUE;
}

void TXUIText::Render()
{
	// This return must stay before PushClipRect, since every push needs the PopClipRect at the
	// end.
	if (m_vScale.GetX() == 0.0f || m_vScale.GetY() == 0.0f) return;

	TFLOAT fWidth, fHeight;
	GetDimensions(fWidth, fHeight);
	TFLOAT fExtra = (s_bExtendClip && m_pFont != TNULL) ? TFLOAT(m_pFont->GetHeight()) * 0.5f : 0.0f;
	PushClipRect(fWidth, fHeight + fExtra);

	if (m_pFont != TNULL) {
		// The top-left corner in the element's centred space.
		TFLOAT fX = -fWidth * 0.5f;
		TFLOAT fY = -fHeight * 0.5f;
		// Only a text shorter than the box is moved. In a box 100 high a text of 40 starts at -50
		// + 30 = -20; one of 120 stays at the top edge, so its first line remains visible.
		if (m_bCentreVertically) {
			TFLOAT fTextHeight = m_pFont->GetTextHeight(m_wszText, fWidth, 1.0f, m_bWordWrap, m_iLineSpacing);
			if (fTextHeight < fHeight) fY += (fHeight - fTextHeight) * 0.5f;
		}
		if (m_bDropShadow) {
			// The shadow has its own alpha, which is multiplied by the element's so that both fade
			// together. The colour bits are kept and only the top byte is replaced.
			TFLOAT fShadowAlpha = TFLOAT(m_uiShadowColour >> 24) / 255.0f * GetAlpha() * 255.0f;
			TUINT32 uiShadow = (m_uiShadowColour & 0x00FFFFFFu) | (TUINT32(fShadowAlpha) << 24);
			m_pFont->DrawTextWrapped(m_wszText, fX + 1.0f, fY + 1.0f, fWidth, fHeight, uiShadow, 1.0f, m_iAlignment,
			                         T2GUIFont::NO_MAXIMUM, m_bWordWrap, m_iLineSpacing, TTRUE);
		}
		if (m_pColourTable != TNULL) {
			// Entry 0 is the element's colour, drawn at full alpha before the alpha factor.
			TUINT32 uiEntry0 = m_pColourTable[0];
			m_pColourTable[0] = GetColour() | 0xFF000000u;
			TFLOAT fAlpha = GetAlpha();
			m_pFont->DrawTextWrappedMultiColour(m_wszText, fX, fY, fWidth, fHeight, m_pColourIndices, m_pColourTable,
			                                    1.0f, m_iAlignment, T2GUIFont::NO_MAXIMUM, m_bWordWrap, m_iLineSpacing,
			                                    TTRUE, &fAlpha);
			// The table belongs to the caller, so its first entry is put back after the draw.
			m_pColourTable[0] = uiEntry0;
		}
		else {
			m_pFont->DrawTextWrapped(m_wszText, fX, fY, fWidth, fHeight, GetColour(), 1.0f, m_iAlignment,
			                         T2GUIFont::NO_MAXIMUM, m_bWordWrap, m_iLineSpacing, TTRUE);
		}
	}

	// The children come after the text and before the pop, so they lie on top of it and are cut by
	// the same rectangle.
	T2GUIElement::Render();
	PopClipRect();
}

// Each class level takes object 0 for itself and passes the rest on one lower, so object 1 here
// arrives at the element as its object 0.
void TXUIText::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                 TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	switch (a_uiPropIndex) {
		case XURXUITextData::Prop_Text:
			// String indices cannot be blended, so the value steps from one key to the other. The
			// string comes straight from the resource; the lookup by path is not repeated.
			m_wszText = a_pResource->GetString(TUINT16(StepValue(a_uiFrom, a_uiTo, a_fScalar)));
			break;
		case XURXUITextData::Prop_TextColor: SetColour(LerpColour(a_uiFrom, a_uiTo, a_fScalar)); break;
		case XURXUITextData::Prop_DropShadowColor: m_uiShadowColour = LerpColour(a_uiFrom, a_uiTo, a_fScalar); break;
		case XURXUITextData::Prop_LineSpacingAdjust: {
			// The keys hold the signed 32-bit pattern the record keeps.
			TFLOAT fFrom = TFLOAT(TINT32(a_uiFrom));
			TFLOAT fTo = TFLOAT(TINT32(a_uiTo));
			// Rounds to the nearest whole number, halves away from zero: from -4 to 3 at 0.5 gives
			// -0.5, which becomes -1.
			m_iLineSpacing = TINT(std::lround(fFrom + (fTo - fFrom) * a_fScalar));
			break;
		}
		default: break; // PointSize, Font and TextStyle change nothing once created
	}
}

void TXUIText::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                      TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// The text level has no float property.
	if (a_uiObjectIndex > 0)
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
