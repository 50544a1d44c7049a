/*
 * Opens the material a plain button names, a picture or a movie, and brings the menu back
 * afterwards. OnPress starts the material, then takes the focus away and hides the canvas. The way
 * back is HandleButtonDown for the back button and Tick for a movie that has stopped by itself;
 * both show the canvas again, restore the focus and clear m_bMovieShowing. One pointer holds the
 * saved focus, so SaveFocus and RestoreFocus must stay paired.
 */
#include "game/XUI/FrontEnd/APlomConceptsMenu.h"

#include <cstring>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIButton.h"
#include "engine/XUI/TXUIControl.h"
#include "game/Movie/AMoviePlayer.h"

using namespace Varen;

TDEFINE_CLASS(APlomConceptsMenu, APlomMenu);

namespace {

void ConceptsSetCanvasVisible(TBOOL a_bVisible)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetCanvas() != TNULL) pXUI->GetCanvas()->SetVisible(a_bVisible);
}

// Falls back to controller 0 without an interface or for an index outside 0..MAXCONTROLLERS - 1,
// so the result can be used for the focus calls.
TINT ConceptsController()
{
	TXUI* pXUI = TXUI::GetSingleton();
	const TINT iController = pXUI != TNULL ? pXUI->GetDefaultController() : 0;
	return iController >= 0 && iController < TXUIScene::MAXCONTROLLERS ? iController : 0;
}

} // namespace

APlomConceptsMenu::APlomConceptsMenu() : APlomMenu(NO_MOVIE), m_pSavedFocus(TNULL), m_bMovieShowing(TFALSE)
{
	m_oPicture.SetVisible(TFALSE);
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI != TNULL && pGUI->GetRootElement() != TNULL) pGUI->GetRootElement()->AddChildTail(&m_oPicture);
}

APlomConceptsMenu::~APlomConceptsMenu()
{
	// The picture is a member but hangs in the GUI root's child list, so it has to leave that list
	// before its memory goes away.
	m_oPicture.Unlink();
	m_oPicture.Release();
}

// A second call before RestoreFocus would overwrite the saved element, because the first has
// already cleared the focus.
void APlomConceptsMenu::SaveFocus()
{
	const TINT iController = ConceptsController();
	m_pSavedFocus = GetFocusElement(iController);
	SetFocusElement(TNULL, iController);
}

void APlomConceptsMenu::RestoreFocus()
{
	SetFocusElement(m_pSavedFocus, ConceptsController());
	m_pSavedFocus = TNULL;
}

TBOOL APlomConceptsMenu::OnPress(TXUIControl* a_pControl, TINT)
{
	if (a_pControl == TNULL || !a_pControl->IsExactly(&TGetClass(TXUIButton))) return TFALSE;
	const TWCHAR* wszId = a_pControl->GetID();
	TCHAR szId[ID_SIZE];
	TINT iLength = 0;
	for (; wszId != TNULL && wszId[iLength] != 0 && iLength < ID_SIZE - 1; ++iLength) szId[iLength] = TCHAR(wszId[iLength] & 0xFF);
	szId[iLength] = 0;
	// The copy stops at 127 characters. If the source has not ended there, the ID is refused
	// rather than opened under a cut-off name.
	if (wszId != TNULL && wszId[iLength] != 0) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Concepts: a button ID of more than %d characters opens nothing", ID_SIZE - 1);
		return TTRUE;
	}

	if (std::strstr(szId, MOVIE_MARK) != TNULL) {
		AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton();
		const TCHAR* szMovie = iLength >= MOVIE_PREFIX_LENGTH ? szId + MOVIE_PREFIX_LENGTH : szId + iLength;
		// A movie that does not start leaves focus, canvas and flag untouched, so there is nothing
		// to undo.
		if (pPlayer == TNULL || !pPlayer->PlayMovie(szMovie, 0, 0)) return TTRUE;
		m_bMovieShowing = TTRUE;
		SaveFocus();
		// The hidden canvas hides the menu too; the menu itself stays visible, so that the UI
		// still offers it the back that stops the movie.
		ConceptsSetCanvasVisible(TFALSE);
		return TTRUE;
	}
	m_oPicture.Create(szId);
	m_oPicture.SetVisible(TTRUE);
	// A developer key schedule may wait for the picture by its button's name.
	TInputDeviceKeyboard::NoteDevMark(szId);
	SaveFocus();
	ConceptsSetCanvasVisible(TFALSE);
	return TTRUE;
}

void APlomConceptsMenu::Tick(TFLOAT a_fDeltaTime)
{
	// Back clears the flag itself, so this branch is left for a movie that ended without it.
	if (m_bMovieShowing && !AMoviePlayer::IsPlaying()) {
		ConceptsSetCanvasVisible(TTRUE);
		RestoreFocus();
		m_bMovieShowing = TFALSE;
	}
	TXUIScene::Tick(a_fDeltaTime);
}

TBOOL APlomConceptsMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (a_iButton != BUTTON_BACK || (!m_oPicture.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE) && !m_bMovieShowing))
		return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	if (m_oPicture.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE))
		m_oPicture.SetVisible(TFALSE);
	else if (AMoviePlayer::IsPlaying())
		AMoviePlayer::GetSingleton()->StopMovie();
	// Cleared here so that the next Tick does not restore again: RestoreFocus has forgotten the
	// element by then and would set a null focus.
	m_bMovieShowing = TFALSE;
	RestoreFocus();
	ConceptsSetCanvasVisible(TTRUE);
	return TTRUE;
}
