/*
 * Answers the buttons and the back press of the popup shown over the music mixer. OnPress picks
 * one of three exits by comparing the pressed control's id. Continuing pops the popup itself,
 * while the other two look up a front-end scene and push it, and do nothing further when it is not
 * found. Whichever exit is taken, the music's pitch is sent back to normal.
 */
#include "game/XUI/FrontEnd/APlomPopupMusicMixer.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/FrontEnd/APlomExtrasMenu.h"
#include "game/XUI/FrontEnd/APlomMusicMixer.h"
#include "game/XUI/FrontEnd/APlomTrackSelection.h"

using namespace Varen;

TDEFINE_CLASS(APlomPopupMusicMixer, APlomMenu);

namespace {

// A control without an id matches no button, and the comparison is not reached with a null string.
TBOOL PopupMixerIs(const TXUIControl* a_pControl, const TWCHAR* a_wszId)
{
	return a_pControl->GetID() != TNULL && T2String16::Compare(a_pControl->GetID(), a_wszId) == 0;
}

} // namespace

APlomPopupMusicMixer::APlomPopupMusicMixer() : APlomMenu(NO_MOVIE), m_pMixer(TNULL)
{
}

APlomPopupMusicMixer::~APlomPopupMusicMixer()
{
	// The pointer is already null when the mixer went first, so only a living mixer is told.
	if (m_pMixer != TNULL) m_pMixer->ForgetPopup();
}

TBOOL APlomPopupMusicMixer::OnPress(TXUIControl* a_pControl, TINT)
{
	if (a_pControl == TNULL || TXUI::GetSingleton() == TNULL) return TFALSE;
	if (PopupMixerIs(a_pControl, u"btnContinue"))
		Continue();
	else if (PopupMixerIs(a_pControl, u"btnChangeTune"))
		ChangeTune();
	else if (PopupMixerIs(a_pControl, u"btnQuit"))
		Quit();
	return TFALSE;
}

TBOOL APlomPopupMusicMixer::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (a_iButton == BUTTON_BACK) return ChangeTune();
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomPopupMusicMixer::Continue()
{
	TXUI::GetSingleton()->PopScene(this);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		// The music is let go over 0.1 while the pitch takes 0.5, so the tune is heard gliding up.
		pMusic->PauseMusic(TFALSE, CONTINUE_MUSIC_FADE);
		pMusic->ResetPitch(PITCH_GLIDE_TIME);
	}
}

TBOOL APlomPopupMusicMixer::ChangeTune()
{
	TXUIScene* pTracks = FindFrontEndScene(u"MusicSelectMenu");
	TASSERT_SITE(pTracks != TNULL && pTracks->IsA(&TGetClass(TXUIScene)), "pTrackSelection->IsA( &TGetClass( TXUIScene ) )",
	             "TASSERT");
	if (pTracks == TNULL) return TFALSE;
	// The class check guards the cast; a scene of another class is still pushed, only without the
	// return mark.
	if (pTracks->IsA(&TGetClass(APlomTrackSelection))) static_cast<APlomTrackSelection*>(pTracks)->SetReturnFromMixer();
	TXUI::GetSingleton()->PushScene(this, pTracks);
	// Only the pitch is reset here; the pause is not lifted, as Continue and Quit do.
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->ResetPitch(PITCH_GLIDE_TIME);
	return TTRUE;
}

TBOOL APlomPopupMusicMixer::Quit()
{
	TXUIScene* pExtras = FindFrontEndScene(u"ExtrasScene");
	TASSERT_SITE(pExtras != TNULL && pExtras->IsA(&TGetClass(TXUIScene)), "pExtras->IsA( &TGetClass( TXUIScene ) )",
	             "TASSERT");
	if (pExtras == TNULL) return TFALSE;
	if (pExtras->IsA(&TGetClass(APlomExtrasMenu))) static_cast<APlomExtrasMenu*>(pExtras)->SetFromMusicMixer(TTRUE);
	TXUI::GetSingleton()->PushScene(this, pExtras);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		pMusic->ResetPitch(PITCH_GLIDE_TIME);
		pMusic->PauseMusic(TFALSE, QUIT_MUSIC_FADE);
	}
	return TTRUE;
}
