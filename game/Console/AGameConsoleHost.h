#pragma once
// The game's console host: the application's paused flag through the state services, the
// message font (AFontManager font 0) and the GUI manager's safe area for the line sizes, and the
// console's lines drawn in a layout text box under the console's panel. The box carries no text
// of its own; it is the safe area's width by one line, anchored and pivoted bottom left, and each
// line is drawn in its place, row k lying k box heights above the prompt.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUITextBox.h"
#include "game/Console/AConsoleHost.h"

namespace Varen {
class T2GUIElement;
class T2GUIFont;
} // namespace Varen

class AGameConsoleHost final : public AConsoleHost
{
public:
	static constexpr TUINT32 LINE_COLOUR = 0xFFFFFF00;

	// Makes the game's host the console's host (once for the program).
	static void Install();

	TBOOL IsApplicationPaused() override;
	void SetApplicationPaused(TBOOL a_bPaused) override;
	TBOOL HasMessageFont() override;
	TFLOAT GetSafeAreaHeight() override;
	TFLOAT GetLineHeight() override;
	// Nothing without the open console, the message font or the 2D GUI.
	void DrawLine(const TWCHAR* a_wszText, TINT a_iRow) override;
	void ReleasePanel(Varen::T2GUIElement& a_rPanel) override;

	// The layout box; a child of the open console's panel once a line has been drawn, until the
	// console closes.
	Varen::T2GUITextBox& GetLayoutBox() { return m_oLayout; }

private:
	// Puts the box under the panel and sizes it from the safe area and the font; again only when
	// the panel, the font or the sizes changed.
	void PlaceLayout(Varen::T2GUIElement& a_rPanel, Varen::T2GUIFont* a_pFont);

	Varen::T2GUITextBox m_oLayout;
	Varen::T2GUIFont* m_pLayoutFont = TNULL;
	TFLOAT m_fLayoutWidth = 0.0f;
	TFLOAT m_fLayoutHeight = 0.0f;
};
