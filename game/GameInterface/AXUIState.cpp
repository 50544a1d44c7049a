/*
 * Runs a menu scene from creation to exit. The constructor makes the scene at once or, for a
 * deferred menu, stores what is needed until the update finds the carousel package loaded. While
 * no exit action is set the update feeds the menu's input; once one is set it waits for the fade
 * if the action needs it and then calls HandleExitAction. OnRemoval reads the same action to
 * decide what happens to the scenes. Activation and deactivation work as a pair: they push and pop
 * the input context and restore and save the active scene.
 */
#include "game/GameInterface/AXUIState.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Sound/TSound.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/Cameras/ACameraManager.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/ASaveLoadStartAppState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Memory/AMemory.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Sound/AMusicManager.h"
#include "platform/sound/SoundKit.h"

TDEFINE_CLASS_ABSTRACT(AXUIState, AGameState);

namespace {

// A looping 2D stream.
constexpr FMOD_MODE MUSIC_STREAM_MODE = FMOD_LOOP_NORMAL | FMOD_2D | FMOD_HARDWARE;

} // namespace

AXUIState::AXUIState(const SceneAssets& a_rAssets)
    : m_pMusicSound(TNULL), m_uiMusicChannel(0), m_iExitAction(EXITACTION_None), m_pSavedScene(TNULL), m_bCameras(a_rAssets.m_bCameras), m_szLevelName(TNULL),
      m_wszLevelDisplayText(TNULL), m_iLevelIndex(-1), m_pScene(TNULL), m_pControllerPopup(TNULL),
      m_bWaitForFade(TFALSE), m_bFadeSeen(TFALSE), m_bSceneActive(TFALSE), m_pDeferredParent(TNULL),
      m_bDeferredPersistent(TFALSE), m_iDeferredTransitionSuffix(-1), m_bSceneReady(TFALSE),
      m_bFrontEndTransition(TFALSE)
{
	m_wszDeferredScene[0] = 0;
	m_szDeferredResource[0] = '\0';
	AGameStateServices& rServices = AGameStateServices::Get();
	if (a_rAssets.m_bDeferred) {
		// A missing name leaves the buffer empty.
		const TWCHAR* wszScene = a_rAssets.m_wsSceneName != TNULL ? a_rAssets.m_wsSceneName : u"";
		const TCHAR* szResource = a_rAssets.m_sResourceName != TNULL ? a_rAssets.m_sResourceName : "";
		// The names are copied because the scene is made in a later update, when the caller's
		// strings may be gone.
		Varen::T2String16::CopySafe(m_wszDeferredScene, wszScene, DEFERRED_NAME_SIZE);
		Varen::T2String8::CopySafe(m_szDeferredResource, szResource, DEFERRED_NAME_SIZE);
		// Only the pointer is kept, so the parent has to outlive the wait for the packages.
		m_pDeferredParent = a_rAssets.m_pParent;
		m_bDeferredPersistent = a_rAssets.m_bPersistent;
		m_iDeferredTransitionSuffix = a_rAssets.m_iTransitionSuffix;
		m_bFrontEndTransition = a_rAssets.m_bFrontEndTransition;
	}
	else {
		TASSERT_SITE(a_rAssets.m_sResourceName != TNULL, "TNULL != a_rAssets.m_sResourceName", "TASSERT");
		if (a_rAssets.m_sResourceName != TNULL)
			m_pScene = rServices.CreateScene(a_rAssets.m_sResourceName, a_rAssets.m_wsSceneName);
		rServices.AddChildScene(a_rAssets.m_pParent, m_pScene);
		rServices.SetSceneOptions(m_pScene, a_rAssets.m_bPersistent, a_rAssets.m_iTransitionSuffix);
	}
	if (a_rAssets.m_sMusicStream != TNULL) StartMusicStream(a_rAssets.m_sMusicStream, a_rAssets.m_fMusicVolume);
	// A deferred menu has no scene at this point and is pushed later by ShowDeferredScene.
	if (!AXUIPackages::IsLoading() && m_pScene != TNULL) {
		rServices.PushScene(m_pScene);
		m_bSceneActive = TTRUE;
	}
}

// Only a level load fades the screen out first. Other actions are carried out by the next update
// that finds the scene active.
void AXUIState::SetExitAction(TINT a_iExitAction)
{
	m_iExitAction = a_iExitAction;
	m_bWaitForFade = a_iExitAction == EXITACTION_LoadLevel;
	if (m_bWaitForFade) AGameStateController::GetSingleton()->FadeOut(EXIT_FADE_OUT, FADE_VIEWPORT);
}

// Returns the menu to normal use: with no action set the update reads input again, and the fade-in
// undoes the fade-out that came before the level load. The seen flag is cleared so that a second
// attempt waits for its own fade.
void AXUIState::CancelExitAction()
{
	m_iExitAction = EXITACTION_None;
	m_bWaitForFade = TFALSE;
	m_bFadeSeen = TFALSE;
	AGameStateController::GetSingleton()->FadeIn(SCENE_FADE_IN, FADE_VIEWPORT);
}

// The level name is kept as a pointer and must stay valid until HandleExitAction passes it on. A
// string id of -1, or no locale, gives an empty display text instead of null.
void AXUIState::SetLevelToLoad(const TCHAR* a_szLevel, TINT a_iStringId, TINT a_iLevelIndex)
{
	m_szLevelName = a_szLevel;
	Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	m_wszLevelDisplayText = a_iStringId != -1 && pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
	m_iLevelIndex = a_iLevelIndex;
}

// Returns 0 where the services have been asked to make the move, and 1 for the other actions, such
// as EXITACTION_LoadSaveFile, whose remaining work is done in OnRemoval.
TINT AXUIState::HandleExitAction()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	switch (m_iExitAction) {
	case EXITACTION_LoadLevel:
		// When the level cannot be loaded the menu would otherwise stay behind a black screen, so
		// the action is withdrawn.
		if (!rServices.LoadLevelByName(m_szLevelName, m_wszLevelDisplayText)) CancelExitAction();
		return 0;
	case EXITACTION_FrontEnd: rServices.GoTo(AGameStateServices::ROUTE_FrontEndMainMenu); return 0;
	default: return 1;
	}
}

void AXUIState::OnInsertion()
{
	// The services find the popup again by its id for its per-frame check.
	AGameStateServices::Get().CreateDetachedScene("controllerscreen.xur", u"ControllerPopup");
}

void AXUIState::OnRemoval()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	m_pControllerPopup = TNULL;
	// A scene hidden by OnDeactivate is shown again before it is popped or destroyed.
	if (m_pSavedScene != TNULL) rServices.SetSceneVisible(m_pSavedScene, TTRUE);
	switch (m_iExitAction) {
	// These three actions leave the menus altogether, so all scenes go. Otherwise only this menu's
	// scene is popped.
	case EXITACTION_LoadSaveFile:
	case EXITACTION_LoadLevel:
	case EXITACTION_FrontEnd: rServices.DestroyAllScenes(); break;
	default: rServices.PopScene(m_pSavedScene); break;
	}
	if (m_iExitAction == EXITACTION_LoadSaveFile) {
		// The push comes after the scenes are destroyed, because the new state creates a scene of
		// its own on insertion, which a later clean-up would remove.
		AGameStateController::GetSingleton()->PushState(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations))
		                                                    ASaveLoadStartAppState);
	}
	StopMusicStream();
	AGameState::OnRemoval();
}

TBOOL AXUIState::LoadCommonSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName)
{
	return AXUIPackages::LoadCommonSkin(a_szFileName, a_szResourceName);
}

TBOOL AXUIState::LoadFrontEndSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName)
{
	return AXUIPackages::LoadSkin(a_szFileName, a_szResourceName);
}

TBOOL AXUIState::LoadCommonPackage(const TCHAR* a_szFileName)
{
	return AXUIPackages::LoadCommonPackage(a_szFileName);
}

TBOOL AXUIState::LoadFrontEndPackage(const TCHAR* a_szFileName, TBOOL a_bStreamed)
{
	return AXUIPackages::LoadModePackage(a_szFileName, a_bStreamed);
}

// Does nothing without an initialised sound system. On success the sound and the channel handle
// are kept for StopMusicStream.
void AXUIState::StartMusicStream(const TCHAR* a_szFile, TFLOAT a_fVolume)
{
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	if (pSound == TNULL || !pSound->IsInitialised()) return;
	FMOD::System* pSystem = pSound->GetSystem();
	const TBOOL bFailed = Varen::TSound::ErrorCheck(pSystem->createStream(a_szFile, MUSIC_STREAM_MODE, TNULL, &m_pMusicSound));
	TASSERT_SITE(!bFailed, "!TSound::ErrorCheck( result )", "TASSERT");
	if (bFailed) {
		m_pMusicSound = TNULL;
		return;
	}
	FMOD::Channel oChannel;
	// Playback starts paused so that the volume is in place before anything is heard. If no
	// channel is available the sound stays in its member, and StopMusicStream still releases it.
	if (Varen::TSound::ErrorCheck(pSystem->playSound(FMOD_CHANNEL_FREE, m_pMusicSound, true, &oChannel))) return;
	// The channel object is local; its handle is enough to build another one when the stream is
	// stopped.
	m_uiMusicChannel = oChannel.GetHandle();
	Varen::TSound::ErrorCheck(oChannel.setVolume(a_fVolume));
	Varen::TSound::ErrorCheck(oChannel.setPaused(false));
}

// A null sound means that no stream was opened or that it has been released already, so a repeated
// call is harmless. The channel is stopped before the sound it plays is released.
void AXUIState::StopMusicStream()
{
	if (m_pMusicSound == TNULL) return;
	// A channel that has already ended answers "invalid handle": nothing is left to stop.
	FMOD::Channel(m_uiMusicChannel).stop();
	Varen::TSound::ErrorCheck(m_pMusicSound->release());
	m_pMusicSound = TNULL;
	m_uiMusicChannel = 0;
}

void AXUIState::OnActivate()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_Menu);
	// Registered anew on each activation; the input context stays the first one.
	m_oInput.Clear();
	m_oInput.AddCommandAllDevices(COMMAND_Back, TFALSE, -1.0f);
	m_oInput.Reset();
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		pGUIManager->EnableCursors(TTRUE, TTRUE);
		pGUIManager->SetPointerInputEnabled(TTRUE);
	}
	// Null on the first activation; later ones bring back the scene that OnDeactivate hid.
	if (m_pSavedScene != TNULL) {
		rServices.SetSceneVisible(m_pSavedScene, TTRUE);
		rServices.SetActiveScene(m_pSavedScene);
		m_pSavedScene = TNULL;
	}
	if (m_bCameras)
		if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->Activate();
	AGameState::OnActivate();
}

void AXUIState::OnDeactivate()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	m_oInput.Reset();
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	// Remembers whichever scene is active now, which need not be m_pScene, so that the player
	// returns to the same place.
	m_pSavedScene = rServices.GetActiveScene();
	if (m_pSavedScene != TNULL) rServices.SetSceneVisible(m_pSavedScene, TFALSE);
	if (m_bCameras)
		if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->Deactivate();
	AGameState::OnDeactivate();
}

void AXUIState::CreateDeferredScene()
{
	// Clearing the loading mark also closes the condition in OnUpdate that leads here, so the
	// scene is created once.
	AXUIPackages::SetLoading(TFALSE);
	AGameStateServices& rServices = AGameStateServices::Get();
	// A missing scene name was stored as an empty buffer; it is turned back into null, as the
	// constructor would have passed it.
	m_pScene = rServices.CreateScene(m_szDeferredResource, m_wszDeferredScene[0] != 0 ? m_wszDeferredScene : TNULL);
	rServices.AddChildScene(m_pDeferredParent, m_pScene);
	rServices.SetSceneOptions(m_pScene, m_bDeferredPersistent, m_iDeferredTransitionSuffix);
	m_bSceneReady = TTRUE;
}

// Runs in the same update as the creation. The scene is pushed before the fade-in starts, so the
// new menu is already there when the picture returns.
void AXUIState::ShowDeferredScene()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.PushScene(m_pScene);
	if (m_bFrontEndTransition) rServices.EnterFrontEndScene(m_pDeferredParent, m_pScene);
	AGameStateController::GetSingleton()->FadeIn(SCENE_FADE_IN, FADE_VIEWPORT);
	m_bSceneReady = TFALSE;
	m_bSceneActive = TTRUE;
	rServices.SetFrontEndTrailsVisible(m_pDeferredParent, TTRUE);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->StartMusic(TFALSE);
	if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->GetPointerInputListener()->SetEnabled(TTRUE);
}

TINT AXUIState::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Only a deferred menu waits for the carousel.
	if (m_szDeferredResource[0] != '\0' && AXUIPackages::IsLoading() &&
	    AXUIPackages::IsLoaded(AXUIPackages::SLOT_FrontEndCarousel))
		CreateDeferredScene();
	if (m_bSceneReady) ShowDeferredScene();
	// Until the scene has been pushed there is no input to read and no exit action is carried out.
	if (!m_bSceneActive) return AGameState::OnUpdate(a_fDeltaTime);

	AGameStateServices& rServices = AGameStateServices::Get();
	// Sampled once, so the exit check and the UI input below act on the same answer within one
	// update.
	const TBOOL bFading = AGameStateController::GetSingleton()->IsFading(FADE_VIEWPORT);
	if (m_iExitAction == EXITACTION_None) {
		// Input is read only while no exit action is set, so a press during the fade-out cannot
		// start something else.
		if (rServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput)) m_oInput.Update(a_fDeltaTime);
	}
	else if (!m_bWaitForFade) {
		return HandleExitAction();
	}
	else if (!bFading) {
		// The level loads one update after the fade has ended.
		if (m_bFadeSeen) return HandleExitAction();
		m_bFadeSeen = TTRUE;
	}

	// UI input rests while the viewport fades or a movie plays; the controller popup below is
	// ticked regardless.
	if (!bFading && !AMoviePlayer::IsPlaying())
		rServices.Tick(AGameStateServices::SYSTEM_UIInput, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_ControllerPopup, a_fDeltaTime);
	return AGameState::OnUpdate(a_fDeltaTime);
}
