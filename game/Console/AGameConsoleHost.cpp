/*
 * Connects the console to the running game: it passes the pause state to and from the application,
 * reports font and safe area sizes, and draws text lines. One text box, kept by the host, is hung
 * under the console's panel and gives each line its place and size. The queries fall back to false
 * or zero while the object they ask is absent.
 */
#include "game/Console/AGameConsoleHost.h"

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "game/App/AApplication.h"
#include "game/Console/AConsoleState.h"
#include "game/GUI/AFontManager.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateServices.h"

using namespace Varen;

namespace {

T2GUIFont* ConsoleHostFont()
{
	return AFontManager::GetFont(AFontManager::FONT_Message);
}

T2GUIElement* ConsoleHostSafeArea()
{
	AGUIManager* pManager = AGUIManager::GetSingleton();
	return pManager != TNULL ? pManager->GetSafeArea() : TNULL;
}

} // namespace

void AGameConsoleHost::Install()
{
	// A local static is built on the first call and then stays alive, so the pointer given to Set
	// remains valid and repeated calls pass the same object.
	static AGameConsoleHost s_oGameConsoleHost;
	AConsoleHost::Set(&s_oGameConsoleHost);
}

TBOOL AGameConsoleHost::IsApplicationPaused()
{
	const AApplication* pApplication = AGameStateServices::GetApplication();
	return pApplication != TNULL && pApplication->IsPaused();
}

void AGameConsoleHost::SetApplicationPaused(TBOOL a_bPaused)
{
	if (AApplication* pApplication = AGameStateServices::GetApplication()) pApplication->SetPaused(a_bPaused);
}

TBOOL AGameConsoleHost::HasMessageFont()
{
	return ConsoleHostFont() != TNULL;
}

TFLOAT AGameConsoleHost::GetSafeAreaHeight()
{
	T2GUIElement* pSafeArea = ConsoleHostSafeArea();
	return pSafeArea != TNULL ? pSafeArea->GetHeight() : 0.0f;
}

TFLOAT AGameConsoleHost::GetLineHeight()
{
	const T2GUIFont* pFont = ConsoleHostFont();
	return pFont != TNULL ? TFLOAT(pFont->GetHeight() + pFont->GetLineGap()) : 0.0f;
}

void AGameConsoleHost::PlaceLayout(T2GUIElement& a_rPanel, T2GUIFont* a_pFont)
{
	T2GUIElement* pSafeArea = ConsoleHostSafeArea();
	const TFLOAT fWidth = pSafeArea != TNULL ? pSafeArea->GetWidth() : a_rPanel.GetWidth();
	const TFLOAT fHeight = GetLineHeight();
	const TBOOL bPlaced = m_oLayout.GetParent() == &a_rPanel;
	// Runs for each drawn line, so the box is set up again only when the panel, font, width or
	// line height has changed.
	if (bPlaced && m_pLayoutFont == a_pFont && m_fLayoutWidth == fWidth && m_fLayoutHeight == fHeight) return;
	if (!bPlaced) {
		m_oLayout.Unlink();
		a_rPanel.AddChildTail(&m_oLayout);
	}
	m_oLayout.Create(a_pFont, fWidth);
	m_oLayout.SetBoxDimensions(fWidth, fHeight, TTRUE);
	m_oLayout.SetAnchorAndPivot(T2GUIElement::ANCHOR_BOTTOMLEFT, T2GUIElement::ANCHOR_BOTTOMLEFT);
	m_oLayout.SetAlignment(T2GUITextBox::ALIGN_LEFT);
	m_oLayout.SetColour(LINE_COLOUR);
	m_pLayoutFont = a_pFont;
	m_fLayoutWidth = fWidth;
	m_fLayoutHeight = fHeight;
}

void AGameConsoleHost::ReleasePanel(T2GUIElement& a_rPanel)
{
	// A box that already hangs under another panel is left there. After an unlink, the next
	// PlaceLayout attaches and sets it up again.
	if (m_oLayout.GetParent() == &a_rPanel) m_oLayout.Unlink();
}

void AGameConsoleHost::DrawLine(const TWCHAR* a_wszText, TINT a_iRow)
{
	AConsoleState* pConsole = AConsoleState::GetSingleton();
	T2GUIFont* pFont = ConsoleHostFont();
	if (pConsole == TNULL || pFont == TNULL || T2GUI::GetInstance() == TNULL) return;
	PlaceLayout(pConsole->GetPanel(), pFont);
	TFLOAT fWidth;
	TFLOAT fHeight;
	m_oLayout.GetDimensions(fWidth, fHeight);
	m_oLayout.PreRender();
	// Row 0 fills the box, and each further row starts one height lower in y: with a height of 24,
	// row 0 starts at -12 and row 2 at -60.
	pFont->DrawTextWrapped(a_wszText, -fWidth * 0.5f, -fHeight * 0.5f - TFLOAT(a_iRow) * fHeight, fWidth, fHeight,
	                       LINE_COLOUR, 1.0f, T2GUIFont::ALIGN_LEFT, T2GUIFont::NO_MAXIMUM, TTRUE, 0, TFALSE);
	m_oLayout.PostRender();
}
