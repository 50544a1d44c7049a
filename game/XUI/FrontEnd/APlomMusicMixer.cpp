/*
 * Runs a scene that swaps the front end's audio for one override track and lets the player shape
 * it with keys and colour buttons. OnCreated unloads the old music and groups and only begins the
 * group loading; Tick carries that loading on a step per frame, and the music start, colour
 * cooldown and intensity keys wait behind it. Flags hold the two one-time steps of Tick, the
 * looping backdrop and the music start. The popup is built once with the scene, kept out of the
 * tree and hung under the parent scene on a back press. Mixer and popup know each other by raw
 * pointer, so the one that goes first has to clear the other's.
 */
#include "game/XUI/FrontEnd/APlomMusicMixer.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIProgressBar.h"
#include "engine/XUI/TXUIText.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomPopupMusicMixer.h"

using namespace Varen;

TDEFINE_CLASS(APlomMusicMixer, APlomMenu);

// Fill colours from the game's paint-colour table.
const APlomMusicMixer::ColourButton APlomMusicMixer::s_aColourButtons[NUM_COLOURS] = {
    {u"RedSelect", 4, 0xFFAE280D},   {u"OrangeSelect", 5, 0xFFF38701}, {u"YellowSelect", 1, 0xFFF1D507},
    {u"GreenSelect", 3, 0xFF668527}, {u"BlueSelect", 2, 0xFF0E697B},   {u"PurpleSelect", 6, 0xFFA582BC},
    {u"BrownSelect", 7, 0xFF706741},
};

namespace {

APlomFrontEnd* MusicMixerFrontEnd(TXUIScene* a_pScene)
{
	// The exact class is checked before the cast, so a parent that is no front end gives null and
	// the callers skip their movie.
	return a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pScene) : TNULL;
}

TBOOL MusicMixerKeyHeld(TINT a_iKey)
{
	// A missing input interface or keyboard counts as the key not being held.
	TInputInterface* pInput = TInputInterface::GetSingleton();
	TInputDeviceKeyboard* pKeyboard = pInput != TNULL ? pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0) : TNULL;
	return pKeyboard != TNULL && pKeyboard->IsDown(a_iKey);
}

} // namespace

// The mixer carries its looping backdrop as its own movie: entering asks for one, and 60 is the
// movie it loops on.
APlomMusicMixer::APlomMusicMixer()
    : APlomMenu(MIXER_MOVIE), m_wszTrackMood(TNULL), m_bStartMusicPending(TTRUE), m_bLoopMovieStarted(TFALSE),
      m_pLoadingText(TNULL), m_pIntensityBar(TNULL), m_pPopup(TNULL), m_fColourCooldown(0.0f), m_aiButtonColour(),
      m_apColourButtons()
{
}

APlomMusicMixer::~APlomMusicMixer()
{
	// The popup's pointer to the mixer is cleared before its end is requested, since it may
	// outlive this object and would otherwise call into a destroyed mixer.
	if (m_pPopup != TNULL) {
		m_pPopup->SetMixer(TNULL);
		m_pPopup->RequestEnd();
		m_pPopup = TNULL;
	}
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	TASSERT_SITE(pMusic != TNULL, "AMusicManager::IsSingletonCreated()", "TASSERT");
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pMusic != TNULL) {
		// The track is stopped and unloaded before its sound groups go and before the front end's
		// music is loaded in its place.
		pMusic->PauseMusicImmediately();
		pMusic->UnloadMusic();
	}
	if (pLoader != TNULL) pLoader->UnloadGroups();
	if (pMusic != TNULL) {
		pMusic->LoadMusicData(FRONTEND_MUSIC, TTRUE, TFALSE);
		pMusic->OpenMusicStream();
		pMusic->SetProgressMixDisabled(TTRUE);
		pMusic->StartMusic(TTRUE);
	}
	if (pLoader != TNULL) {
		pLoader->AddFrontEndGroups();
		pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
		// No Tick follows to spread this loading over frames, so the destructor itself drives the
		// loader towards its loaded state.
		pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS);
	}
}

TXUIElement* APlomMusicMixer::GetColourButton(TINT a_iIndex) const
{
	// An index outside the table gives null, as does a button the scene lacks.
	return a_iIndex >= 0 && a_iIndex < NUM_COLOURS ? m_apColourButtons[a_iIndex] : TNULL;
}

// ---- Creation ----

void APlomMusicMixer::OnCreated()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	// The old groups and music are dropped before the override track is loaded. The destructor
	// makes the opposite exchange, so a change to what is unloaded here needs its counterpart
	// there.
	if (pLoader != TNULL) pLoader->UnloadGroups();
	if (pMusic != TNULL) {
		pMusic->PauseMusicImmediately();
		pMusic->UnloadMusic();
		TASSERT_SITE(pMusic->UsingMusicOverride(), "AMusicManager::GetSingleton()->UsingMusicOverride()", "TASSERT");
		const TCHAR* szTrack = pMusic->GetMusicOverrideName();
		TASSERT_SITE(szTrack != TNULL, "sOverrideTrackName != TNULL", "TASSERT");
		// The pointer is kept for the TrackName text set further down; without a track name it
		// stays null and an empty text is shown.
		m_wszTrackMood = szTrack != TNULL ? AMusicManager::GetTrackMoodName(szTrack) : TNULL;
		pMusic->LoadOverrideMusicData(TTRUE);
	}
	for (TXUIElement*& rpButton : m_apColourButtons) rpButton = TNULL;
	// This only puts the loader into its loading state; the work is done by the Update calls in
	// Tick, which hold the music back until the groups are there.
	if (pLoader != TNULL) pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);

	APlomMenu::OnCreated();

	TXUIElement* pBar = FindChildElement(u"MusicIntensity");
	m_pIntensityBar = pBar != TNULL && pBar->IsA(&TGetClass(TXUIProgressBar)) ? static_cast<TXUIProgressBar*>(pBar) : TNULL;
	m_pLoadingText = FindChildElement(u"LoadingText");
	// The table row is the index shared by both arrays, while the colour number is what PlayColour
	// gets. Row 0, RedSelect, therefore plays colour 4, and row 4, BlueSelect, plays colour 2. The
	// index must not be passed as the colour.
	for (TINT i = 0; i < NUM_COLOURS; ++i) {
		m_aiButtonColour[i] = s_aColourButtons[i].m_iColour;
		m_apColourButtons[i] = FindChildElement(s_aColourButtons[i].m_wszId);
		TXUIControl* pButton = TXUICastControl(m_apColourButtons[i]);
		TXUIElement* pVisual = pButton != TNULL ? pButton->GetVisual() : TNULL;
		// The coloured figure belongs to the button's visual, so it is looked up there and not
		// under the button. A missing or differently typed part leaves the button with its own
		// look.
		TXUIElement* pFill = pVisual != TNULL ? pVisual->FindChildElement(u"MixerButtonElement") : TNULL;
		if (pFill != TNULL && pFill->IsA(&TGetClass(TXUIFigure))) static_cast<TXUIFigure*>(pFill)->SetFillColour(s_aColourButtons[i].m_uiFill);
	}
	if (TXUIElement* pName = FindChildElement(u"TrackName")) {
		const TWCHAR* wszMood = m_wszTrackMood != TNULL ? m_wszTrackMood : u"";
		if (pName->IsA(&TGetClass(TXUIText)))
			static_cast<TXUIText*>(pName)->SetText(wszMood);
		else if (TXUIControl* pControl = TXUICastControl(pName))
			pControl->SetText(wszMood, -1);
	}

	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(POPUP_RESOURCE) : TNULL;
	TXUIScene* pPopup = pResource != TNULL ? pXUI->CreateScene(pResource, POPUP_SCENE, TTRUE) : TNULL;
	// A missing popup is reported by its lookup, in this class's name.
	if (pPopup == TNULL) return;
	const TBOOL bPopup = pPopup->IsA(&TGetClass(APlomPopupMusicMixer));
	TASSERT_SITE(bPopup, "( this == TNULL ) || IsA( &TGetClass( C ) )", "TASSERT");
	// With the wrong class m_pPopup stays null, which is what HandleButtonDown tests before it
	// opens anything.
	if (!bPopup) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomMusicMixer: \"MixerPopup\" of \"%s\" is a %s, no popup; back does nothing",
		           POPUP_RESOURCE, pPopup->GetClass()->GetName());
		pPopup->Unlink();
		return;
	}
	m_pPopup = static_cast<APlomPopupMusicMixer*>(pPopup);
	m_pPopup->SetMixer(this);
	// Taken out of the tree until back is pressed; HandleButtonDown links it under the mixer's
	// parent.
	m_pPopup->Unlink();
}

// ---- Frames ----

void APlomMusicMixer::Tick(TFLOAT a_fDeltaTime)
{
	// The scene's timelines advance once a frame.
	TXUIScene::Tick(a_fDeltaTime);
	TXUI* pXUI = TXUI::GetSingleton();
	// During a transition or a pending press everything below stands still: the backdrop, the
	// loading, the music start, the cooldown and the intensity keys.
	if (pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	    pXUI->IsPressPending())
		return;

	// The loop waits until the movie started by TransTo has ended. The flag is set even without a
	// front end, so the attempt is made once.
	if (!m_bLoopMovieStarted && !AMoviePlayer::IsPlaying()) {
		if (APlomFrontEnd* pFrontEnd = MusicMixerFrontEnd(GetParentScene()))
			pFrontEnd->PlayBackgroundMovie(MIXER_MOVIE, NO_MOVIE, TTRUE, TFALSE, TFALSE);
		m_bLoopMovieStarted = TTRUE;
	}
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	// One loading step per frame keeps the screen alive. The early return also leaves the loading
	// text visible and PlayColour's cooldown untouched until the groups are loaded.
	if (pLoader != TNULL && pLoader->GetState() != ASoundLoadHelper::LOADEDGROUPS) {
		pLoader->Update();
		return;
	}
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	// Runs once, in the first frame that finds the groups loaded. The stream is opened before the
	// music starts, and the starting progress is added after that.
	if (m_bStartMusicPending && pMusic != TNULL) {
		pMusic->OpenMusicStream();
		pMusic->StartMusic(TFALSE);
		pMusic->AddProgress(START_PROGRESS);
		m_bStartMusicPending = TFALSE;
	}
	// Keeps falling below zero when no colour is played; PlayColour accepts a press only once it
	// is negative.
	m_fColourCooldown -= a_fDeltaTime;
	UpdateIntensity(a_fDeltaTime);
	if (m_pLoadingText != TNULL) m_pLoadingText->SetVisible(TFALSE);
}

void APlomMusicMixer::UpdateIntensity(TFLOAT a_fDeltaTime)
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	// A is tested first, so it wins when both keys are held.
	const TINT iDirection = MusicMixerKeyHeld(TInputDeviceKeyboard::KEY_A)   ? 1
	                        : MusicMixerKeyHeld(TInputDeviceKeyboard::KEY_Z) ? -1
	                                                                          : 0;
	if (iDirection == 0 || pMusic == TNULL) return;
	const TFLOAT fMax = TFLOAT(pMusic->GetProgressMaximum());
	// The step is a share of the whole range scaled by the frame time. With a maximum of 1000 and
	// a frame of 0.25 s, A adds 0.5 * 0.25 * 1000 = 125 points and Z takes 125 away.
	pMusic->AddProgress(TINT(std::floor(INTENSITY_RATE * TFLOAT(iDirection) * a_fDeltaTime * fMax)));
	// The bar shows a percentage: progress 500 of 1000 gives 50. The test of fMax prevents a
	// division by zero.
	if (m_pIntensityBar != TNULL && fMax > 0.0f)
		m_pIntensityBar->SetValue(TINT(std::floor(TFLOAT(pMusic->GetProgress()) / fMax * 100.0f)));
}

// ---- Input ----

TBOOL APlomMusicMixer::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// Buttons are matched by pointer. The null test matters because a button missing from the
	// scene is stored as null and would otherwise match a null control.
	for (TINT i = 0; i < NUM_COLOURS; ++i)
		if (a_pControl != TNULL && a_pControl == m_apColourButtons[i]) PlayColour(m_aiButtonColour[i]);
	return APlomMenu::OnPress(a_pControl, a_iController);
}

TBOOL APlomMusicMixer::PlayColour(TINT a_iColour)
{
	// Zero still refuses. After a sound the value is 0.3; with frames of 0.25 s it goes to 0.05,
	// still refused, then to -0.2, and the next press sounds.
	if (m_fColourCooldown >= 0.0f) return TFALSE;
	m_fColourCooldown = COLOUR_COOLDOWN;
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	TVector4 vPosition(0.0f, 0.0f, 0.0f, 1.0f);
	if (pCamera != TNULL) {
		TMatrix44 mTransform;
		pCamera->GetTransform(mTransform);
		// Basis vector 2 is taken as the camera's forward direction. A camera at (10, 5, 0)
		// looking along (0, 0, 1) puts the sound at (10, 5, 20); without a camera it stays at the
		// origin.
		const TVector4& rvForward = mTransform.AsBasisVector4(2);
		const TVector4& rvAt = mTransform.GetTranslation();
		vPosition = TVector4(rvAt.x + COLOUR_SOUND_DISTANCE * rvForward.x, rvAt.y + COLOUR_SOUND_DISTANCE * rvForward.y,
		                     rvAt.z + COLOUR_SOUND_DISTANCE * rvForward.z, 1.0f);
	}
	if (pMusic != TNULL) pMusic->PlayBuildingColourSoundPreview(a_iColour, &vPosition);
	return TTRUE;
}

TBOOL APlomMusicMixer::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (a_iButton == BUTTON_BACK && m_pPopup != TNULL) {
		// The popup may still be linked from an earlier opening, so it is unlinked before it is
		// added again. It has to be under the parent before PushScene moves to it.
		m_pPopup->Unlink();
		if (TXUIScene* pParent = GetParentScene()) pParent->AddChildTail(m_pPopup);
		if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PushScene(this, m_pPopup);
		if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->SetPitch(POPUP_PITCH, PITCH_GLIDE_TIME, TTRUE);
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

// ---- Transitions ----

void APlomMusicMixer::TransTo()
{
	// Whatever movie is running is stopped first, so that the transition movie takes over at once.
	if (AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton()) pPlayer->StopMovie();
	TASSERT_SITE(NO_MOVIE != m_iBackgroundMovie, "-1 != m_iBackgroundMovie", "TASSERT");
	if (APlomFrontEnd* pFrontEnd = MusicMixerFrontEnd(GetParentScene()))
		pFrontEnd->PlayBackgroundMovie(MIXER_INTRO_MOVIE, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
	TXUIScene::TransTo();
}
