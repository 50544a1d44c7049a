/*
 * Keeps a wrapped text's box size up to date lazily and draws the text centred on the element's
 * origin. Setters that affect the layout only store values and raise m_bSizeDirty; GetDimensions
 * does the measuring, and GetWidth, GetHeight and Render go through it, so they see a current
 * height. A fixed height switches the measuring off until Create or SetBoxDimensions turns it on
 * again. Sizes are held in sixths and converted on the way in and out.
 */
#include "engine/GUI/T2GUITextBox.h"

#include "engine/GUI/T2GUIFont.h"

namespace Varen {

T2GUITextBox::T2GUITextBox()
    : m_bShadow(TFALSE), m_vShadowOffset(DEFAULT_SHADOW_OFFSET, DEFAULT_SHADOW_OFFSET),
      m_uiShadowColour(DEFAULT_SHADOW_COLOUR), m_wszText(TNULL), m_pFont(TNULL), m_fScale(1.0f),
      m_iMaxChars(T2GUIFont::NO_MAXIMUM), m_uiAlignment(ALIGN_CENTRE), m_bSizeDirty(TTRUE), m_bFixedHeight(TFALSE),
      m_uiUserValue1(0), m_uiUserValue2(0)
{
}

T2GUITextBox::~T2GUITextBox() = default;

void T2GUITextBox::Create(T2GUIFont* a_pFont, TFLOAT a_fWidth)
{
	m_pFont = a_pFont;
	m_iWidth = ToSixths(a_fWidth);
	m_bFixedHeight = TFALSE;
	m_bSizeDirty = TTRUE;
}

void T2GUITextBox::SetBoxDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight, TBOOL a_bFixedHeight)
{
	m_bFixedHeight = a_bFixedHeight;
	m_iWidth = ToSixths(a_fWidth);
	if (a_bFixedHeight) {
		m_iHeight = ToSixths(a_fHeight);
		m_bSizeDirty = TFALSE;
	} else {
		m_bSizeDirty = TTRUE;
	}
}

void T2GUITextBox::SetText(const TWCHAR* a_wszText)
{
	m_wszText = a_wszText;
	// With a fixed height the flag may stay set; GetDimensions ignores it then.
	m_bSizeDirty = TTRUE;
}

void T2GUITextBox::SetScale(TFLOAT a_fScale)
{
	m_fScale = a_fScale;
	m_bSizeDirty = TTRUE;
}

void T2GUITextBox::SetShadow(TBOOL a_bEnable, TFLOAT a_fOffsetX, TFLOAT a_fOffsetY)
{
	m_bShadow = a_bEnable;
	m_vShadowOffset = TVector2(a_fOffsetX, a_fOffsetY);
}

void T2GUITextBox::SetShadowAlpha(TFLOAT a_fAlpha)
{
	m_uiShadowColour = WithAlpha(m_uiShadowColour, a_fAlpha);
}

TFLOAT T2GUITextBox::GetFontHeight() const
{
	return m_pFont != TNULL ? TFLOAT(m_pFont->GetHeight()) : 0.0f;
}

TUINT32 T2GUITextBox::SetUserValue1(TUINT32 a_uiValue)
{
	TUINT32 uiPrevious = m_uiUserValue1;
	m_uiUserValue1 = a_uiValue;
	return uiPrevious;
}

TUINT32 T2GUITextBox::SetUserValue2(TUINT32 a_uiValue)
{
	TUINT32 uiPrevious = m_uiUserValue2;
	m_uiUserValue2 = a_uiValue;
	return uiPrevious;
}

void T2GUITextBox::Render()
{
	if (m_pFont != TNULL && m_wszText != TNULL) {
		TFLOAT fWidth;
		TFLOAT fHeight;
		// Measure before placing: the offsets depend on the height. A 200 x 60 box starts at
		// (-100, -30).
		GetDimensions(fWidth, fHeight);
		const TFLOAT fLeft = -fWidth * 0.5f;
		const TFLOAT fTop = -fHeight * 0.5f;
		if (m_bShadow)
			RenderText(fLeft + m_vShadowOffset.x, fTop + m_vShadowOffset.y, fWidth, fHeight, m_uiShadowColour);
		RenderText(fLeft, fTop, fWidth, fHeight, m_uiColour);
	}
	// Runs without a text or font too, so children still draw.
	T2GUIElement::Render();
}

void T2GUITextBox::RenderText(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight, TUINT32 a_uiColour)
{
	// Uses m_pFont unchecked; Render has already tested it.
	m_pFont->DrawTextWrapped(m_wszText, a_fX, a_fY, a_fWidth, a_fHeight, a_uiColour, m_fScale, m_uiAlignment,
	                         m_iMaxChars, TTRUE, 0, TFALSE);
}

void T2GUITextBox::GetDimensions(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	if (!m_bFixedHeight && m_bSizeDirty) {
		if (m_wszText != TNULL && m_pFont != TNULL) {
			// m_iMaxChars is not passed, so the height covers the whole text even while fewer
			// characters are drawn.
			m_iHeight = ToSixths(m_pFont->GetTextHeight(m_wszText, FromSixths(m_iWidth), m_fScale, TTRUE, 0));
		} else {
			m_iWidth = 0;
			m_iHeight = 0;
		}
		m_bSizeDirty = TFALSE;
	}
	T2GUIElement::GetDimensions(a_rfWidth, a_rfHeight);
}

TFLOAT T2GUITextBox::GetWidth()
{
	TFLOAT fWidth;
	TFLOAT fHeight;
	GetDimensions(fWidth, fHeight);
	return fWidth;
}

TFLOAT T2GUITextBox::GetHeight()
{
	TFLOAT fWidth;
	TFLOAT fHeight;
	GetDimensions(fWidth, fHeight);
	return fHeight;
}

void T2GUITextBox::SetWidth(TFLOAT a_fWidth)
{
	m_iWidth = ToSixths(a_fWidth);
	m_bSizeDirty = TTRUE;
}

void T2GUITextBox::SetDimensions(TFLOAT, TFLOAT)
{
}

} // namespace Varen
