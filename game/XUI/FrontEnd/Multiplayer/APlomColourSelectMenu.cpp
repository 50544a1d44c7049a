/*
 * Runs the shared colour choice in which local players pick paint colours in turn, and opens the
 * multiplayer level selection after the last pick. Button presses and pointer clicks meet in
 * OnPress, which hides the picked button, shows its mark, stores the colour and advances
 * m_iPickingPlayer; directional input goes through HandleButtonDown, which steps over hidden
 * buttons. One index per colour ties together the button, the mark, the fill and the paint colour.
 * Coming back to the menu undoes the picks in TransBackTo, and OnTransBackToComplete then restarts
 * the turn count.
 */
#include "game/XUI/FrontEnd/Multiplayer/APlomColourSelectMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMultiplayerEngagementMenu.h"

using namespace Varen;

TDEFINE_CLASS(APlomColourSelectMenu, APlomMenu);

// Both tables are indexed by colour, so entries at the same place belong together: index 0 is
// button 16 with mark 10, index 6 is button 13 with mark 6. Reordering one table alone would show
// the wrong mark for a pick.
const TINT APlomColourSelectMenu::s_aiButtonIDs[NUM_COLOURS] = {16, 18, 17, 15, 19, 14, 13};
const TINT APlomColourSelectMenu::s_aiMarkIDs[NUM_COLOURS] = {10, 8, 9, 11, 7, 12, 6};
TWCHAR APlomColourSelectMenu::s_wszStartLabel[TEXT_SIZE] = {};
TWCHAR APlomColourSelectMenu::s_wszPickLabel[TEXT_SIZE] = {};

namespace {

// The fills, paint colours and row stepping come from the engagement menu and are indexed with
// this menu's button index, so the two counts have to agree.
typedef APlomMultiplayerEngagementMenu ColourSelectColours;
static_assert(ColourSelectColours::NUM_COLOURS == APlomColourSelectMenu::NUM_COLOURS);

// A missing TXUI singleton counts as busy, so the caller does nothing until the interface exists
// and no transition or press is pending.
TBOOL ColourSelectUIBusy()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	       pXUI->IsPressPending();
}

// An id that is absent or names a non-control is logged and gives null, so every stored pointer
// has to be tested before use.
TXUIControl* ColourSelectControl(TXUIScene* a_pScene, TINT a_iID)
{
	TXUIElement* pElement = a_pScene->FindChildElementByID(a_iID);
	if (pElement == TNULL || !pElement->IsControl()) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Colour select: no control with id %d", a_iID);
		return TNULL;
	}
	return static_cast<TXUIControl*>(pElement);
}

// The "button" figure is looked for among the control's own children first and then in its visual.
// A null control, a missing figure or an element of another class leaves the colour as it was.
void ColourSelectTint(TXUIControl* a_pControl, TUINT32 a_uiFill)
{
	if (a_pControl == TNULL) return;
	TXUIElement* pButton = a_pControl->FindChildElement(u"button");
	if (pButton == TNULL && a_pControl->GetVisual() != TNULL) pButton = a_pControl->GetVisual()->FindChildElement(u"button");
	if (pButton != TNULL && pButton->IsA(&TGetClass(TXUIFigure))) static_cast<TXUIFigure*>(pButton)->SetFillColour(a_uiFill);
}

APlomFrontEnd* ColourSelectFrontEnd(TXUIScene* a_pParent)
{
	return a_pParent != TNULL && a_pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pParent) : TNULL;
}

// a_pElement is a_pMenu or lies below it.
TBOOL ColourSelectHolds(const TXUIElement* a_pMenu, const TXUIElement* a_pElement)
{
	for (const T2GUIElement* pNode = a_pElement; pNode != TNULL; pNode = pNode->GetParent())
		if (pNode == a_pMenu) return TTRUE;
	return TFALSE;
}

} // namespace

// The control pointers stay null until OnCreated looks them up.
APlomColourSelectMenu::APlomColourSelectMenu() : APlomMenu(MOVIE_LOOP), m_pOkButton(TNULL), m_iPickingPlayer(0), m_bOkShown(TFALSE)
{
	for (TINT j = 0; j < NUM_COLOURS; ++j) {
		m_apColourButtons[j] = TNULL;
		m_apChosenMarks[j] = TNULL;
	}
}

APlomColourSelectMenu::~APlomColourSelectMenu()
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->SetPointerInputEnabled(TTRUE);
	SetSceneFlags(TUINT8(GetSceneFlags() & ~SCENEFLAG_ANYCONTROLLER));
	if (TXUIScene* pParent = GetParentScene())
		pParent->SetSceneFlags(TUINT8(pParent->GetSceneFlags() & ~SCENEFLAG_ANYCONTROLLER));
	// Has to run while the parent is still reachable, so that the parent keeps no focus entry
	// naming this menu or its controls.
	ClearSceneFocus();
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->SetDefaultController(0);
}

// Without a player manager the count is 1, so the first pick already completes the choice.
TINT APlomColourSelectMenu::NumPlayers()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetNumPlayers() : 1;
}

// The second modulo makes negative values come out in range: for -1 and 7, the remainder -1
// becomes 6 and stays 6, while 8 becomes 1. The modulus must be positive.
TINT APlomColourSelectMenu::WrapIndex(TINT a_iValue, TINT a_iModulus)
{
	return ((a_iValue % a_iModulus) + a_iModulus) % a_iModulus;
}

TINT APlomColourSelectMenu::StepUpDown(TINT a_iButton, const TBOOL* a_pbVisible)
{
	// An index at or past TOP_ROW moves back by TOP_ROW, and a lower one moves forward by it. The
	// wrap covers a sum that reaches the number of colours, where 7 would become 0.
	const TINT iTarget = a_iButton >= ColourSelectColours::TOP_ROW ? a_iButton - ColourSelectColours::TOP_ROW
	                                                                : WrapIndex(a_iButton + ColourSelectColours::TOP_ROW, NUM_COLOURS);
	if (a_pbVisible[iTarget]) return iTarget;
	// A picked colour is never focused: the next visible one along that row, if any.
	const TINT iNext = ColourSelectColours::StepInRow(iTarget, TTRUE, a_pbVisible);
	return iNext != iTarget ? iNext : a_iButton;
}

// The buffer must hold TEXT_SIZE characters, since that limit is passed to the formatter. The
// player index counts from zero, so index 0 reads "CHOOSE COLOR P1". Without a label control the
// buffer is left unwritten.
void APlomColourSelectMenu::SetPromptText(TWCHAR* a_wszLabel)
{
	TXUIElement* pLabel = FindChildElementByID(ID_Label);
	if (pLabel == TNULL || !pLabel->IsControl()) return;
	T2String16::Format(a_wszLabel, TEXT_SIZE, u"CHOOSE COLOR P%d", m_iPickingPlayer + 1);
	static_cast<TXUIControl*>(pLabel)->SetText(a_wszLabel, -1);
}

void APlomColourSelectMenu::ResetPicker()
{
	m_iPickingPlayer = 0;
	SetPromptText(s_wszStartLabel);
}

TINT APlomColourSelectMenu::GetFocusedButton() const
{
	for (TINT j = 0; j < NUM_COLOURS; ++j)
		if (m_apColourButtons[j] != TNULL && m_apColourButtons[j]->IsFocusedState()) return j;
	return -1;
}

// Clears this scene's entry for each controller, and the parent's only where it points into this
// menu.
void APlomColourSelectMenu::ClearSceneFocus()
{
	TXUIScene* pParent = GetParentScene();
	for (TINT c = 0; c < MAXCONTROLLERS; ++c) {
		SetFocusElement(TNULL, c);
		// The parent's entry may name the menu that is in front by now: only this menu's own go.
		if (pParent != TNULL && ColourSelectHolds(this, pParent->GetFocusElement(c))) pParent->SetFocusElement(TNULL, c);
	}
}

void APlomColourSelectMenu::OnCreated()
{
	m_iPickingPlayer = 0;
	SetPromptText(s_wszStartLabel);
	APlomMenu::OnCreated();
	m_pOkButton = ColourSelectControl(this, ID_OkButton);
	for (TINT j = 0; j < NUM_COLOURS; ++j) {
		m_apColourButtons[j] = ColourSelectControl(this, s_aiButtonIDs[j]);
		m_apChosenMarks[j] = ColourSelectControl(this, s_aiMarkIDs[j]);
		// Marks start hidden because a visible mark means a finished pick, which is what Tick
		// counts.
		if (m_apChosenMarks[j] != TNULL) m_apChosenMarks[j]->SetVisible(TFALSE);
		ColourSelectTint(m_apColourButtons[j], ColourSelectColours::s_auiColourFills[j]);
		ColourSelectTint(m_apChosenMarks[j], ColourSelectColours::s_auiColourFills[j]);
	}
	// HandleButtonDown steps only from a colour button in a focused state, so controller 0 is
	// given the first one as its starting point.
	if (m_apColourButtons[0] != TNULL) SetFocusElement(m_apColourButtons[0], 0);
	const TINT iPlayers = NumPlayers();
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton())
		for (TINT p = 0; p < iPlayers; ++p) pPlayers->SetPlayerColour(p, 0);
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) {
		pGUI->SetActiveCursors(iPlayers);
		pGUI->EnablePointerInput(iPlayers);
	}
}

TBOOL APlomColourSelectMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	TUtil::Log("OnPress(%d)\n", a_iController);
	if (a_pControl == TNULL) return TFALSE;
	// OK opens the level selection without hiding it, and is the one press reported as handled.
	if (a_pControl == m_pOkButton) {
		TXUI* pXUI = TXUI::GetSingleton();
		TASSERT_SITE(pXUI == TNULL || a_iController == pXUI->GetDefaultController(),
		             "a_iController == TXUI::GetSingleton()->GetDefaultController()", "TASSERT");
		APlomMPLevelSelection::Open(this, TFALSE);
		return TTRUE;
	}
	TINT iButton = -1;
	for (TINT j = 0; j < NUM_COLOURS && iButton < 0; ++j)
		if (a_pControl == m_apColourButtons[j]) iButton = j;
	if (iButton < 0) return TFALSE;
	// A picked colour is not handed out twice.
	if (!a_pControl->IsVisible() || m_iPickingPlayer >= APlayerManager::MAX_PLAYERS) {
		PlayRefusedSound(a_pControl);
		return TFALSE;
	}

	// Hidden before the focus step below, because HandleButtonDown reads visibility to decide
	// which colours are still free.
	a_pControl->SetVisible(TFALSE);
	if (TXUIControl* pMark = m_apChosenMarks[iButton]) {
		pMark->SetVisible(TTRUE);
		T2Locale* pLocale = T2Locale::GetSingleton();
		// The label follows the player and not the colour: the first player's mark reads string
		// 173 and the third's reads 175.
		const TWCHAR* wszMark = pLocale != TNULL ? pLocale->GetString(STRING_FIRST_MARK + m_iPickingPlayer) : TNULL;
		pMark->SetText(wszMark != TNULL ? wszMark : u"", -1);
	}
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton())
		pPlayers->SetPlayerColour(m_iPickingPlayer, ColourSelectColours::s_aiPaintColours[iButton]);
	// Advanced only after the mark and the colour were stored under the old index. With two
	// players the second pick raises it to 2, which meets the count and presses OK from here.
	++m_iPickingPlayer;
	if (m_iPickingPlayer >= NumPlayers()) {
		OnPress(m_pOkButton, a_iController);
		return TFALSE;
	}
	// Written after the advance, so the prompt names the player whose turn comes next.
	SetPromptText(s_wszPickLabel);
	// Borrows the right-button step to move focus off the button just hidden; it moves nothing
	// when no other colour is visible in that row.
	HandleButtonDown(BUTTON_RIGHT, a_iController);
	if (AGUIManager* pGUI = AGUIManager::GetSingleton())
		if (AGUICursor* pCursor = pGUI->GetCursor()) pCursor->SetColour(ColourSelectColours::s_auiColourFills[iButton]);
	return TFALSE;
}

// The index must lie within the colour table. A controller out of range still focuses the button,
// but leaves the parent's focus entries alone.
void APlomColourSelectMenu::FocusButton(TINT a_iButton, TINT a_iController)
{
	TXUIControl* pButton = m_apColourButtons[a_iButton];
	if (pButton == TNULL) return;
	OnChildSetFocus(pButton);
	if (TXUIScene* pParent = GetParentScene())
		if (a_iController >= 0 && a_iController < MAXCONTROLLERS) pParent->SetFocusElement(pButton, a_iController);
}

TBOOL APlomColourSelectMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	TUtil::Log("HandleButtonDown(%d,%d)\n", a_iButton, a_iController);
	const TINT iFocused = GetFocusedButton();
	// With no colour button focused there is nothing to step from, so the scene's own handling
	// takes the input.
	if (iFocused < 0) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	TBOOL abVisible[NUM_COLOURS];
	for (TINT j = 0; j < NUM_COLOURS; ++j) abVisible[j] = m_apColourButtons[j] != TNULL && m_apColourButtons[j]->IsVisible();
	TINT iTarget;
	switch (a_iButton) {
		case BUTTON_ACCEPT: OnPress(m_apColourButtons[iFocused], a_iController); return TTRUE;
		case BUTTON_UP:
		case BUTTON_DOWN: iTarget = StepUpDown(iFocused, abVisible); break;
		case BUTTON_LEFT: iTarget = ColourSelectColours::StepInRow(iFocused, TFALSE, abVisible); break;
		case BUTTON_RIGHT: iTarget = ColourSelectColours::StepInRow(iFocused, TTRUE, abVisible); break;
		default: return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	}
	// A step returns its starting index when it finds no free colour; focus then stays put, and
	// the input still counts as handled.
	if (iTarget != iFocused) FocusButton(iTarget, a_iController);
	return TTRUE;
}

// Keeps a single colour button focused for all players by taking focus from the others first. A
// null control therefore leaves none of them focused.
TBOOL APlomColourSelectMenu::OnChildSetFocus(TXUIControl* a_pControl)
{
	APlomMenu::OnChildSetFocus(a_pControl);
	for (TXUIControl* pButton : m_apColourButtons)
		if (pButton != TNULL && pButton != a_pControl) pButton->SetFocus(TFALSE, TFALSE, TFALSE);
	if (a_pControl != TNULL) a_pControl->SetFocus(TTRUE, TFALSE, TFALSE);
	return TFALSE;
}

void APlomColourSelectMenu::Tick(TFLOAT a_fDeltaTime)
{
	// Waits for the interface to be idle and the OK control to be still hidden, then counts
	// visible marks. With three players, the third visible mark starts the OK appearance.
	if (!ColourSelectUIBusy() && m_pOkButton != TNULL && !m_pOkButton->IsVisible()) {
		TINT iMarks = 0;
		const TINT iPlayers = NumPlayers();
		TXUIElement* pAnimation = FindChildElementByID(ID_OkAnimation);
		for (TXUIControl* pMark : m_apChosenMarks) {
			if (pMark == TNULL || !pMark->IsVisible()) continue;
			if (++iMarks != iPlayers) continue;
			// Started once, not restarted every frame while it runs.
			if (pAnimation != TNULL && !m_bOkShown) pAnimation->PlayNamedFrameRangeByName(u"ShowOk", u"EndShowOk");
			m_bOkShown = TTRUE;
			break;
		}
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomColourSelectMenu::TransTo()
{
	TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
	if (APlomFrontEnd* pFrontEnd = ColourSelectFrontEnd(GetParentScene())) {
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideLeftFrames();
	}
	// Calls the TXUIScene version directly, so any APlomMenu handling of this transition is
	// bypassed.
	TXUIScene::TransTo();
}

void APlomColourSelectMenu::TransFrom()
{
	APlomMenu::TransFrom();
}

void APlomColourSelectMenu::TransBackTo()
{
	TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
	if (APlomFrontEnd* pFrontEnd = ColourSelectFrontEnd(GetParentScene()))
		pFrontEnd->PlayBackgroundMovie(APlomFrontEnd::PickBackMovie(APlomFrontEnd::MOVIE_GENERIC_BACK), m_iBackgroundMovie, TFALSE,
		                               TFALSE, TFALSE);
	const TINT iPlayers = NumPlayers();
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	for (TINT p = 0; p < iPlayers; ++p) {
		if (pPlayers != TNULL) pPlayers->SetPlayerColour(p, 0);
		if (pGUI != TNULL && pGUI->GetCursor() != TNULL) pGUI->GetCursor()->SetHasColour(TFALSE);
	}
	// Undoes the earlier picks: all colours become available and no mark is left for Tick to
	// count. m_iPickingPlayer keeps its value until OnTransBackToComplete.
	for (TINT j = 0; j < NUM_COLOURS; ++j) {
		if (TXUIControl* pButton = m_apColourButtons[j]) {
			pButton->SetVisible(TTRUE);
			pButton->SetFocus(TFALSE, TFALSE, TFALSE);
		}
		if (TXUIControl* pMark = m_apChosenMarks[j]) {
			pMark->SetVisible(TFALSE);
			pMark->SetFocus(TFALSE, TFALSE, TFALSE);
		}
	}
	// Cleared so that Tick can start the OK appearance again after the next full round of picks.
	m_bOkShown = TFALSE;
	if (TXUIElement* pAnimation = FindChildElementByID(ID_OkAnimation)) {
		pAnimation->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
		if (pAnimation->IsA(&TGetClass(TXUIScene))) static_cast<TXUIScene*>(pAnimation)->SetFocusElement(TNULL, 0);
	}
	if (m_pOkButton != TNULL) m_pOkButton->SetFocus(TFALSE, TFALSE, TFALSE);
	TXUIScene::TransBackTo();
}

void APlomColourSelectMenu::TransBackFrom()
{
	// Returns the front end to its normal frames after the slide that TransTo started.
	if (APlomFrontEnd* pFrontEnd = ColourSelectFrontEnd(GetParentScene())) pFrontEnd->PlayNormalFrames();
	APlomMenu::TransBackFrom();
}

void APlomColourSelectMenu::OnTransToComplete()
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->SetActiveCursors(NumPlayers());
	APlomMenu::OnTransToComplete();
}

void APlomColourSelectMenu::OnTransBackToComplete()
{
	ResetPicker();
	APlomMenu::OnTransBackToComplete();
}
