/*
 * Runs the menu that picks two, three or four players for a local match. OnCreated finds the
 * buttons and counts the connected pads; Tick turns that count into enabled buttons, and
 * HandleButtonDown uses it to decide whether the focus may move. A press ends in OnPress, which
 * writes the number to the player manager, and both back transitions write one player again. Focus
 * changes go through OnChildSetFocus, which keeps this scene and its parent in step. The button
 * array may hold nulls, so its users test for them.
 */
#include "game/XUI/FrontEnd/Multiplayer/APlomNumberPlayersMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomNumberPlayersMenu, APlomMenu);

// Index i stands for i + 2 players, so the ids run backwards: id 4 is two players and id 2 is
// four.
const TINT APlomNumberPlayersMenu::s_aiButtonIDs[NUM_BUTTONS] = {4, 3, 2};

namespace {

APlomFrontEnd* NumberPlayersFrontEnd(TXUIScene* a_pParent)
{
	// With no parent, or one of another class, the callers get null: they skip the movies and
	// frames but still finish the transition.
	return a_pParent != TNULL && a_pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pParent) : TNULL;
}

void NumberPlayersEnableCursors()
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TTRUE, TTRUE);
}

} // namespace

APlomNumberPlayersMenu::APlomNumberPlayersMenu() : APlomMenu(MOVIE_LOOP), m_iPadCount(0)
{
	for (TXUIControl*& rpButton : m_apPlayerButtons) rpButton = TNULL;
}

void APlomNumberPlayersMenu::SetDesiredPlayers(TINT a_iPlayers)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->SetNumPlayers(a_iPlayers);
}

TINT APlomNumberPlayersMenu::FindButton(const TXUIControl* a_pControl) const
{
	// A button that was not found is stored as null, so a null argument would otherwise match it.
	if (a_pControl == TNULL) return -1;
	for (TINT i = 0; i < NUM_BUTTONS; ++i)
		if (m_apPlayerButtons[i] == a_pControl) return i;
	return -1;
}

void APlomNumberPlayersMenu::OnCreated()
{
	APlomMenu::OnCreated();
	for (TINT i = 0; i < NUM_BUTTONS; ++i) {
		TXUIElement* pElement = FindChildElementByID(s_aiButtonIDs[i]);
		m_apPlayerButtons[i] = pElement != TNULL && pElement->IsControl() ? static_cast<TXUIControl*>(pElement) : TNULL;
		if (m_apPlayerButtons[i] == TNULL)
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Number of players: no button with id %d", s_aiButtonIDs[i]);
	}
	// Every registered pad is looked at: the remotes, never attached here, stand between the
	// XInput pads in the registry.
	m_iPadCount = 0;
	TInputInterface* pInput = TInputInterface::GetSingleton();
	const TINT iDevices = pInput != TNULL ? pInput->GetDeviceCount() : 0;
	// The limit is on connected pads, not on registry entries, so a pad that stands late in the
	// registry still counts.
	for (TINT k = 0; k < iDevices && m_iPadCount < MAX_PADS; ++k) {
		TInputDeviceController* pPad = pInput->GetDeviceByIndex<TInputDeviceController>(k);
		if (pPad != TNULL && pPad->IsConnected()) ++m_iPadCount;
	}
}

void APlomNumberPlayersMenu::Tick(TFLOAT a_fDeltaTime)
{
	// Two pads enable index 0 alone (0 + 1 < 2); four pads enable all three, since 2 + 1 < 4.
	for (TINT i = 0; i < NUM_BUTTONS; ++i)
		if (m_apPlayerButtons[i] != TNULL) m_apPlayerButtons[i]->SetEnabled(i + 1 < m_iPadCount);
	TXUIScene::Tick(a_fDeltaTime);
}

TBOOL APlomNumberPlayersMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	APlomMenu::OnPress(a_pControl, a_iController);
	const TINT iButton = FindButton(a_pControl);
	if (iButton < 0) return TFALSE;
	// Index 0 gives two players, index 2 gives four.
	SetDesiredPlayers(iButton + 2);
	return TTRUE;
}

TBOOL APlomNumberPlayersMenu::OnChildSetFocus(TXUIControl* a_pControl)
{
	APlomMenu::OnChildSetFocus(a_pControl);
	// The other buttons lose the focus first, as HandleButtonDown takes the first focused button
	// it finds for the current one.
	for (TXUIControl* pButton : m_apPlayerButtons)
		if (pButton != TNULL && pButton != a_pControl) pButton->SetFocus(TFALSE, TFALSE, TFALSE);
	if (a_pControl != TNULL) a_pControl->SetFocus(TTRUE, TFALSE, TFALSE);
	if (TXUIScene* pParent = GetParentScene()) {
		SetFocusElement(a_pControl, 0);
		pParent->SetFocusElement(a_pControl, 0);
	}
	return TFALSE;
}

TBOOL APlomNumberPlayersMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// With two pads at most there is no other choice to move to. Moves are reported as handled, so
	// the base scene does not get to shift the focus; accept and back still reach it.
	if (m_iPadCount <= 2) {
		if (a_iButton == BUTTON_ACCEPT || a_iButton == BUTTON_BACK) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
		return TTRUE;
	}
	TINT iFocused = -1;
	for (TINT i = 0; i < NUM_BUTTONS && iFocused < 0; ++i)
		if (m_apPlayerButtons[i] != TNULL && m_apPlayerButtons[i]->IsFocusedState()) iFocused = i;
	if (iFocused < 0) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	switch (a_iButton) {
		case BUTTON_ACCEPT: return OnPress(m_apPlayerButtons[iFocused], a_iController);
		case BUTTON_UP:
		// Adding NUM_BUTTONS keeps the sum from going negative: from index 0, (0 + 3 - 1) % 3 is
		// 2, the last button.
		case BUTTON_LEFT: OnChildSetFocus(m_apPlayerButtons[(iFocused + NUM_BUTTONS - 1) % NUM_BUTTONS]); return TTRUE;
		case BUTTON_DOWN:
		case BUTTON_RIGHT: OnChildSetFocus(m_apPlayerButtons[(iFocused + 1) % NUM_BUTTONS]); return TTRUE;
		default: return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	}
}

void APlomNumberPlayersMenu::TransTo()
{
	TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
	if (APlomFrontEnd* pFrontEnd = NumberPlayersFrontEnd(GetParentScene())) {
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideLeftFrames();
	}
	NumberPlayersEnableCursors();
	TXUIScene::TransTo();
}

void APlomNumberPlayersMenu::TransBackTo()
{
	// Coming back here undoes the number chosen earlier, so a new press starts from one player.
	SetDesiredPlayers(1);
	APlomFrontEnd* pFrontEnd = NumberPlayersFrontEnd(GetParentScene());
	const TINT iMovie = APlomFrontEnd::PickBackMovie(APlomFrontEnd::MOVIE_GENERIC_BACK);
	if (pFrontEnd != TNULL) pFrontEnd->PlayNormalFrames();
	TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
	if (pFrontEnd != TNULL) pFrontEnd->PlayBackgroundMovie(iMovie, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
	NumberPlayersEnableCursors();
	TXUIScene::TransBackTo();
}

void APlomNumberPlayersMenu::TransBackFrom()
{
	// Leaving backwards drops the choice as well, so the menus before this one run with a single
	// player.
	SetDesiredPlayers(1);
	if (APlomFrontEnd* pFrontEnd = NumberPlayersFrontEnd(GetParentScene())) {
		pFrontEnd->PlaySlideRightFrames();
		pFrontEnd->PlayBackgroundMovie(MOVIE_BACK, MOVIE_MAINMENU_LOOP, TFALSE, TFALSE, TFALSE);
	}
	APlomMenu::TransBackFrom();
}
