/*
 * Turns button presses into a yes or no that goes to an owner menu through OnConfirm. OnCreated
 * looks up the dialog's controls once, and the setters and input handling then work on those
 * cached pointers, which stay null for elements the scene lacks. A plain answer runs through
 * OnPress in one go, whereas a faded Yes is split: OnPress starts the fade and sets
 * m_bAnswerPending, and Tick delivers the answer later. The save/load question answers directly
 * from HandleButtonDown and keeps no record of having done so.
 */
#include "game/XUI/APlomConfirmationMenu.h"

#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/XURXUIControlData.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"

using namespace Varen;

TDEFINE_CLASS(APlomConfirmationMenu, APlomMenu);
TDEFINE_CLASS(APlomSaveLoadConfirm, TXUIScene);
TDEFINE_CLASS(APlomSaveLoadMessage, TXUIScene);

namespace {

void SetPointerInput(TBOOL a_bEnabled)
{
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	if (pGUI != TNULL) pGUI->SetPointerInputEnabled(a_bEnabled);
}

// The controller that drives the user interface.
TINT ConfirmationDefaultController()
{
	const TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetDefaultController() : 0;
}

// Gives a save/load panel's "XuiNineGrid1" its tint.
void TintSaveLoadPanel(TXUIScene* a_pScene)
{
	TXUIControl* pScene = a_pScene;
	// The grid is searched for under the scene's visual, so a scene without a visual, or whose
	// visual lacks the grid, keeps the colours it has.
	TXUIElement* pVisual = pScene->GetVisual();
	if (pVisual == TNULL) return;
	TXUIElement* pGrid = pVisual->FindChildElement(u"XuiNineGrid1");
	if (pGrid != TNULL) pGrid->SetColour(SAVELOAD_PANEL_COLOUR);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// APlomConfirmationMenu

APlomConfirmationMenu::APlomConfirmationMenu()
    : APlomMenu(NO_MOVIE), m_pYesButton(TNULL), m_pNoButton(TNULL), m_pOwner(TNULL), m_pTitle(TNULL),
      m_pMessage(TNULL), m_bFadeOnYes(TFALSE), m_bCloseOnAnswer(TTRUE), m_bAnswerPending(TFALSE),
      m_pFirstElement(TNULL)
{
}

APlomConfirmationMenu::~APlomConfirmationMenu() = default;

TXUIControl* APlomConfirmationMenu::FindControl(TINT a_iID)
{
	TXUIElement* pElement = FindChildControlByID(a_iID);
	if (pElement == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomConfirmationMenu: no control with id %d", a_iID);
		return TNULL;
	}
	return TXUICastControl(pElement);
}

void APlomConfirmationMenu::SetControlText(TXUIControl* a_pControl, const TWCHAR* a_wszText)
{
	if (a_pControl != TNULL) a_pControl->SetText(a_wszText, -1);
}

// The buttons and texts are null until this has run, so SetTitle, SetMessage and SetSingleButton
// have no effect before it. Both texts are blanked here so that nothing from the scene file shows
// if the opener sets only one of them.
void APlomConfirmationMenu::OnCreated()
{
	m_pYesButton = FindControl(ID_YES);
	m_pNoButton = FindControl(ID_NO);
	m_pTitle = FindControl(ID_TITLE);
	m_pMessage = FindControl(ID_MESSAGE);
	m_pFirstElement = FindChildElementByID(ID_FIRSTELEMENT);
	SetControlText(m_pTitle, u"");
	SetControlText(m_pMessage, u"");
	APlomMenu::OnCreated();
}

void APlomConfirmationMenu::SetTitle(const TWCHAR* a_wszText) { SetControlText(m_pTitle, a_wszText); }

void APlomConfirmationMenu::SetMessage(const TWCHAR* a_wszText) { SetControlText(m_pMessage, a_wszText); }

void APlomConfirmationMenu::SetSingleButton()
{
	if (m_pYesButton != TNULL) m_pYesButton->SetVisible(TFALSE);
	if (m_pNoButton == TNULL) return;
	// Up and down are cleared whatever they lead to. The loop then drops a link in a remaining
	// direction only if it leads to Yes, so a link to another control survives.
	m_pNoButton->ClearNavLink(XURXUIControlData::NAV_UP);
	m_pNoButton->ClearNavLink(XURXUIControlData::NAV_DOWN);
	for (TINT iDirection = XURXUIControlData::NAV_LEFT; iDirection <= XURXUIControlData::NAV_DOWN; ++iDirection)
		if (m_pYesButton != TNULL && m_pNoButton->GetNavLink(iDirection) == m_pYesButton) m_pNoButton->ClearNavLink(iDirection);
	// The one button has the focus, whatever the scene file gave it.
	SetDefaultFocus(m_pNoButton);
	// Moves every controller that already has a focus in this scene, and also the default
	// controller even if it has none; the others stay without one.
	for (TINT i = 0; i < MAXCONTROLLERS; ++i)
		if (GetFocusElement(i) != TNULL || i == ConfirmationDefaultController()) SetFocusElement(m_pNoButton, i);
	T2Locale* pLocale = T2Locale::GetSingleton();
	if (pLocale != TNULL && pLocale->GetStringTable() != TNULL)
		m_pNoButton->SetText(pLocale->GetString(STRING_SINGLEBUTTON), -1);
}

void APlomConfirmationMenu::HideFirstElement()
{
	if (m_pFirstElement != TNULL) m_pFirstElement->SetVisible(TFALSE);
}

TBOOL APlomConfirmationMenu::OnPress(TXUIControl* a_pControl, TINT /*a_iController*/)
{
	PlayPressSound(a_pControl);
	// The null tests matter because a button missing from the scene is null too: without them a
	// null a_pControl would count as that button.
	const TBOOL bYes = a_pControl != TNULL && a_pControl == m_pYesButton;
	const TBOOL bNo = a_pControl != TNULL && a_pControl == m_pNoButton;
	if (m_pOwner != TNULL) {
		AGameStateController* pStates = AGameStateController::GetSingleton();
		if (m_bFadeOnYes && bYes && pStates != TNULL) {
			// The fade runs on viewport 0, the same one Tick polls. The scene is not popped on
			// this path, since its Tick still has to deliver the answer.
			pStates->ResetFades();
			pStates->SetFadeDuringPause(TTRUE);
			pStates->FadeOut(YES_FADE_TIME, 0);
			SetPointerInput(TFALSE);
			m_bAnswerPending = TTRUE;
		} else {
			// Members are read after this call, so the owner must not destroy the dialog inside
			// OnConfirm.
			m_pOwner->OnConfirm(bYes);
			// Leaves before the closing step: with m_bCloseOnAnswer off, the scene stays up after
			// Yes until something else removes it.
			if (bYes && !m_bCloseOnAnswer) return TTRUE;
		}
	}
	// No owner acts on No by closing the dialog: it closes itself, or the question would stay.
	if (bNo || (!m_bFadeOnYes && m_bCloseOnAnswer && bYes)) {
		TXUI* pXUI = TXUI::GetSingleton();
		if (pXUI != TNULL) pXUI->PopScene(this);
		return TTRUE;
	}
	return TFALSE;
}

TBOOL APlomConfirmationMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	const TUINT32 uiState = GetState();
	// Back is not turned into an answer while the state lies between STATE_TRANSFROM and
	// STATE_TRANSBACKTO; such a press goes to APlomMenu instead. The range test needs those states
	// to stay adjacent in their enum.
	const TBOOL bSettled = uiState < STATE_TRANSFROM || uiState > STATE_TRANSBACKTO;
	const TBOOL bOurs = AcceptsAnyController() || a_iController == ConfirmationDefaultController();
	if (a_iButton == BUTTON_BACK && bSettled && bOurs && !m_bAnswerPending && m_pNoButton != TNULL &&
	    m_pNoButton->IsVisible())
		return OnPress(m_pNoButton, a_iController);
	return APlomMenu::HandleButtonDown(a_iButton, a_iController);
}

void APlomConfirmationMenu::Tick(TFLOAT a_fDeltaTime)
{
	// The fade has ended at black; a fade reset or stopped short leaves the answer pending.
	AGameStateController* pStates = AGameStateController::GetSingleton();
	if (m_bFadeOnYes && m_bAnswerPending && pStates != TNULL && !pStates->IsFading(0) &&
	    pStates->GetFadeAlpha(0) >= FULLY_BLACK_ALPHA) {
		// Cleared before the owner is called, so the answer is given once per fade. Pointer input
		// comes back first as well, so whatever the owner opens from OnConfirm can use it.
		m_bAnswerPending = TFALSE;
		SetPointerInput(TTRUE);
		if (m_pOwner != TNULL) m_pOwner->OnConfirm(TTRUE);
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// ---------------------------------------------------------------------------------------------
// APlomSaveLoadConfirm

APlomSaveLoadConfirm::APlomSaveLoadConfirm() : m_pOwner(TNULL), m_bHasCancel(TFALSE) {}

APlomSaveLoadConfirm::~APlomSaveLoadConfirm() = default;

void APlomSaveLoadConfirm::OnCreated()
{
	m_bHasCancel = FindChildControl(u"Cancel") != TNULL;
	TintSaveLoadPanel(this);
}

// The controller is ignored, so any of them can answer. The scene stays up afterwards, and a
// further press calls OnConfirm again until the owner removes it.
TBOOL APlomSaveLoadConfirm::HandleButtonDown(TINT a_iButton, TINT /*a_iController*/)
{
	if (m_pOwner == TNULL) return TFALSE;
	if (a_iButton == BUTTON_ACCEPT || (a_iButton == BUTTON_BACK && m_bHasCancel)) {
		m_pOwner->OnConfirm(a_iButton == BUTTON_ACCEPT);
		return TTRUE;
	}
	return TFALSE;
}

// ---------------------------------------------------------------------------------------------
// APlomSaveLoadMessage

APlomSaveLoadMessage::APlomSaveLoadMessage() = default;

APlomSaveLoadMessage::~APlomSaveLoadMessage() = default;

void APlomSaveLoadMessage::OnCreated() { TintSaveLoadPanel(this); }
