#pragma once
// A text element: a 16-bit string drawn wrapped into the box with a T2GUIFont, optionally with
// a drop shadow. Unless its height is fixed, the box's height follows the wrapped text and is
// measured again on the first size query after the text, font or width changed.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIElement.h"

namespace Varen {

class T2GUIFont;

class T2GUITextBox : public T2GUIElement
{
public:
	enum : TUINT8
	{
		ALIGN_LEFT = 0,
		ALIGN_CENTRE = 1,
		ALIGN_RIGHT = 2,
	};

	static constexpr TFLOAT DEFAULT_SHADOW_OFFSET = 5.0f;
	static constexpr TUINT32 DEFAULT_SHADOW_COLOUR = 0x80000000;

	T2GUITextBox();
	~T2GUITextBox() override;

	// Font and width; the height follows the text again.
	void Create(T2GUIFont* a_pFont, TFLOAT a_fWidth);
	// With a_bFixedHeight the height is stored and kept; otherwise it follows the text.
	void SetBoxDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight, TBOOL a_bFixedHeight);
	// Not copied: the caller keeps the string alive while the box shows it.
	void SetText(const TWCHAR* a_wszText);
	const TWCHAR* GetText() const { return m_wszText; }
	T2GUIFont* GetFont() const { return m_pFont; }
	// Scales the text; the height follows it again.
	void SetScale(TFLOAT a_fScale);
	TFLOAT GetScale() const { return m_fScale; }
	void SetAlignment(TUINT8 a_uiAlignment) { m_uiAlignment = a_uiAlignment; }
	// -1 draws every character.
	void SetMaxChars(TINT a_iMaxChars) { m_iMaxChars = a_iMaxChars; }
	void SetShadow(TBOOL a_bEnable, TFLOAT a_fOffsetX, TFLOAT a_fOffsetY);
	void SetShadowColour(TUINT32 a_uiColour) { m_uiShadowColour = a_uiColour; }
	// Keeps the shadow's RGB bits; alpha byte = trunc(a_fAlpha * 255).
	void SetShadowAlpha(TFLOAT a_fAlpha);
	TUINT32 GetShadowColour() const { return m_uiShadowColour; }
	// The font's cell height, 0 without a font.
	TFLOAT GetFontHeight() const;
	// Two spare values the engine does not read; each setter returns the previous value.
	TUINT32 SetUserValue1(TUINT32 a_uiValue);
	TUINT32 SetUserValue2(TUINT32 a_uiValue);

	// Draws the text (shadow first), then the children and the render callback.
	void Render() override;
	// Measures the height first when it follows the text and something changed; without a
	// text or a font the size becomes 0 x 0.
	void GetDimensions(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override;
	TFLOAT GetWidth() override;
	TFLOAT GetHeight() override;
	// Stores the width and measures the height again.
	void SetWidth(TFLOAT a_fWidth) override;
	// Does nothing: a text box is sized with SetBoxDimensions.
	void SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight) override;

private:
	void RenderText(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight, TUINT32 a_uiColour);

	TBOOL m_bShadow;
	TVector2 m_vShadowOffset;
	TUINT32 m_uiShadowColour;
	const TWCHAR* m_wszText;
	T2GUIFont* m_pFont;
	TFLOAT m_fScale;
	TINT m_iMaxChars;
	TUINT8 m_uiAlignment;
	TBOOL m_bSizeDirty;
	TBOOL m_bFixedHeight;
	TUINT32 m_uiUserValue1;
	TUINT32 m_uiUserValue2;
};

} // namespace Varen
