/*
 * Draws a text that is handed in from outside, with the font and style taken from a presenter
 * record. Create sets up the look but no text; SetText and SetTextData supply the string, the
 * visible count and the colours later. On every draw Render copies the string into a local buffer,
 * where button glyphs are substituted, and measures and draws that copy. Font naming, font lookup
 * and the clip switch are those of TXUIText, so both classes resolve a font in the same way.
 */
#include "engine/XUI/TXUITextPresenter.h"

#include <cmath>
#include <cstdio>

#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIButtonGlyphs.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/XURXUITextData.h"
#include "engine/XUI/XURXUITextPresenterData.h"

namespace Varen {

namespace {

// Presenters live on the current XUI heap like every XUI object.
TObject* CreateXUITextPresenter()
{
	return new (TXUI::s_pHeap) TXUITextPresenter;
}

// Room for a font name: registry names are far shorter.
constexpr TINT XUITEXTPRESENTER_FONT_NAME_SIZE = 256;

// The horizontal alignment of the XUI text styles: left wins over centre, centre over right.
TINT TextPresenterAlignment(TUINT32 a_uiStyle)
{
	if (a_uiStyle & XURXUITextData::TextStyle_AlignLeft) return T2GUIFont::ALIGN_LEFT;
	if (a_uiStyle & XURXUITextData::TextStyle_CentreX) return T2GUIFont::ALIGN_CENTRE;
	if (a_uiStyle & XURXUITextData::TextStyle_AlignRight) return T2GUIFont::ALIGN_RIGHT;
	return T2GUIFont::ALIGN_LEFT;
}

} // namespace

TDEFINE_CLASS_FULL(TXUITextPresenter, TXUIElement, &CreateXUITextPresenter, &TCreateObjectInPlace<TXUITextPresenter>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUITextPresenter));

TXUITextPresenter::TXUITextPresenter()
    : m_pFont(TNULL), m_wszText(TNULL), m_pColourIndices(TNULL), m_pColourTable(TNULL),
      m_iAlignment(T2GUIFont::ALIGN_LEFT), m_uiShadowColour(XURXUITextPresenterData::DEFAULT_DROP_SHADOW_COLOUR),
      m_iLineSpacing(0), m_uiDataIndex(0), m_iVisibleChars(ALL_CHARACTERS), m_bDropShadow(TFALSE),
      m_bWordWrap(TFALSE), m_bCentreVertically(TFALSE)
{
}

TXUITextPresenter::~TXUITextPresenter()
{
	T2GUIFontManager::ReleaseFont(m_pFont);
}

void TXUITextPresenter::MakeFontName(const TXUIResource* a_pResource, const XURXUITextPresenterData* a_pRecord,
                                     TCHAR* a_szName, TINT a_iSize)
{
	// Going through the shared builder keeps the names equal: a text and a presenter with the same
	// font and size ask the registry for the same entry.
	TXUIText::MakeFontName(a_pResource, a_pRecord->m_uiFont, a_pRecord->m_uiPointSize, a_szName, a_iSize);
}

TBOOL TXUITextPresenter::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	TBOOL bPresenterRecord = a_pRecord->GetTypeInfo() == &XURXUITextPresenterData::ms_oTypeInfo;
	TASSERT_SITE(bPresenterRecord, "a_pRecord->GetTypeInfo() == &XURXUITextPresenterData::ms_oTypeInfo", "TASSERT");
	// A record of another type leaves the font and style untouched. On a first Create the font is
	// then null and Render draws the children alone.
	if (!bPresenterRecord) return TTRUE;
	const XURXUITextPresenterData* pRecord = static_cast<const XURXUITextPresenterData*>(a_pRecord);

	// The name buffer does not depend on this limit, because the name builder stops at the
	// buffer's size by itself.
	TASSERT_SITE(pRecord->m_uiPointSize < MAX_POINT_SIZE, "pTextPresenterData->m_uiPointSize < 100", "TASSERT");
	TCHAR szFontName[XUITEXTPRESENTER_FONT_NAME_SIZE];
	MakeFontName(a_pResource, pRecord, szFontName, XUITEXTPRESENTER_FONT_NAME_SIZE);
	// Gives back the font of an earlier Create before the pointer is replaced, so that running
	// Create again does not lose a reference.
	T2GUIFontManager::ReleaseFont(m_pFont);
	m_pFont = TXUIText::FindFontOrDefault(szFontName);

	SetColour(pRecord->m_uiTextColour);
	m_uiShadowColour = pRecord->m_uiDropShadowColour;
	TUINT32 uiStyle = pRecord->m_uiTextStyle;
	m_iAlignment = TextPresenterAlignment(uiStyle);
	m_iLineSpacing = pRecord->m_iLineSpacingAdjust;
	m_bDropShadow = (uiStyle & XURXUITextData::TextStyle_DropShadow) != 0;
	// Wrapping is the default and the style bit turns it off.
	m_bWordWrap = (uiStyle & XURXUITextData::TextStyle_NoWordWrap) == 0;
	m_uiDataIndex = pRecord->m_uiDataAssociation;
	m_bCentreVertically = (uiStyle & XURXUITextData::TextStyle_CentreY) != 0;
	return TTRUE;
}

// The substitution edits the text in place, and the source string belongs to the caller, hence the
// copy. The source must not be null, which Render checks before calling. One place is kept for the
// terminator, so a text of 5000 characters is cut to 4095.
void TXUITextPresenter::CopyShownText(TWCHAR* a_wszBuffer) const
{
	TINT iLength = 0;
	while (iLength < TEXT_BUFFER_SIZE - 1 && m_wszText[iLength] != 0) {
		a_wszBuffer[iLength] = m_wszText[iLength];
		++iLength;
	}
	a_wszBuffer[iLength] = 0;
	TXUIButtonGlyphs::SubstituteButtonGlyphs(a_wszBuffer);
}

void TXUITextPresenter::Render()
{
	// Leaves before the clip rectangle is pushed, so that push and pop stay paired.
	if (GetScaleX() == 0.0f || GetScaleY() == 0.0f) return;

	TFLOAT fWidth, fHeight;
	GetDimensions(fWidth, fHeight);
	// The extra room is half a line height as the font reports it: a line height of 24 makes the
	// rectangle 12 taller. TXUIText uses GetHeight here instead.
	TFLOAT fExtra = (TXUIText::s_bExtendClip && m_pFont != TNULL) ? m_pFont->GetLineHeight(TNULL, 0) * 0.5f : 0.0f;
	PushClipRect(fWidth, fHeight + fExtra);

	// Without a font or a text this block is skipped, but the children below are still drawn.
	if (m_pFont != TNULL && m_wszText != TNULL) {
		// The buffer takes 8 KB of stack, as a character is two bytes wide. It is refilled on each
		// draw, so a change of input device shows in the glyphs without a new SetText.
		TWCHAR wszText[TEXT_BUFFER_SIZE];
		CopyShownText(wszText);
		// The top-left corner in the element's centred space.
		TFLOAT fX = -fWidth * 0.5f;
		TFLOAT fY = -fHeight * 0.5f;
		if (m_bCentreVertically) {
			// Measures the whole text, not just the visible characters. A text revealed one
			// character at a time therefore keeps its vertical place while it grows.
			TFLOAT fTextHeight = m_pFont->GetTextHeight(wszText, fWidth, 1.0f, m_bWordWrap, m_iLineSpacing);
			if (fTextHeight < fHeight) fY += (fHeight - fTextHeight) * 0.5f;
		}
		// The shadow is drawn first so that the text covers it, and with the same visible count so
		// that it does not run ahead of a text being revealed.
		if (m_bDropShadow) {
			// The product is cut to a whole number: a shadow alpha of 128 at an element alpha of
			// 0.5 gives 64, or 0x40 in the top byte.
			TFLOAT fShadowAlpha = TFLOAT(m_uiShadowColour >> 24) * GetAlpha();
			TUINT32 uiShadow = (m_uiShadowColour & 0x00FFFFFFu) | (TUINT32(fShadowAlpha) << 24);
			m_pFont->DrawTextWrapped(wszText, fX + 1.0f, fY + 1.0f, fWidth, fHeight, uiShadow, 1.0f, m_iAlignment,
			                         m_iVisibleChars, m_bWordWrap, m_iLineSpacing, TTRUE);
		}
		// Both arrays are needed. If either is null the text falls back to the single element
		// colour.
		if (m_pColourTable != TNULL && m_pColourIndices != TNULL) {
			// Entry 0 stands for the element colour, at full alpha, for this draw only; the
			// element's alpha then scales every entry.
			TUINT32 uiEntry0 = m_pColourTable[0];
			m_pColourTable[0] = GetColour() | 0xFF000000u;
			TFLOAT fAlpha = GetAlpha();
			m_pFont->DrawTextWrappedMultiColour(wszText, fX, fY, fWidth, fHeight, m_pColourIndices, m_pColourTable,
			                                    1.0f, m_iAlignment, m_iVisibleChars, m_bWordWrap, m_iLineSpacing,
			                                    TTRUE, &fAlpha);
			// Undoes the temporary change, because the table is the caller's own and not a copy.
			m_pColourTable[0] = uiEntry0;
		}
		else {
			m_pFont->DrawTextWrapped(wszText, fX, fY, fWidth, fHeight, GetColour(), 1.0f, m_iAlignment,
			                         m_iVisibleChars, m_bWordWrap, m_iLineSpacing, TTRUE);
		}
	}

	// Children are drawn last, over the text, while the clip rectangle is still in force.
	T2GUIElement::Render();
	PopClipRect();
}

// Object 0 is handled here and higher numbers move down one level, so object 2 becomes object 1 of
// the element. There is no case for the text itself, which comes through SetText.
void TXUITextPresenter::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                          TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	switch (a_uiPropIndex) {
		case XURXUITextPresenterData::Prop_TextColor: SetColour(LerpColour(a_uiFrom, a_uiTo, a_fScalar)); break;
		case XURXUITextPresenterData::Prop_DropShadowColor:
			m_uiShadowColour = LerpColour(a_uiFrom, a_uiTo, a_fScalar);
			break;
		case XURXUITextPresenterData::Prop_LineSpacingAdjust: {
			// The keys hold the signed 32-bit pattern the record keeps.
			TFLOAT fFrom = TFLOAT(TINT32(a_uiFrom));
			TFLOAT fTo = TFLOAT(TINT32(a_uiTo));
			// Spacing is whole, so the blend is rounded: from 0 to 5 at 0.5 gives 2.5, which
			// becomes 3.
			m_iLineSpacing = TINT(std::lround(fFrom + (fTo - fFrom) * a_fScalar));
			break;
		}
		case XURXUITextPresenterData::Prop_DataAssociation:
			// An index between two keys would name some unrelated text, so it steps. This changes
			// the index alone; the text already set stays until SetText is called again.
			m_uiDataIndex = StepValue(a_uiFrom, a_uiTo, a_fScalar);
			break;
		default: break; // PointSize, Font and TextStyle change nothing once created
	}
}

void TXUITextPresenter::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                               TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// The presenter level has no float property.
	if (a_uiObjectIndex > 0)
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
