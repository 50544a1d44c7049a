/*
 * Drives a level one frame at a time. OnUpdate is a chain of stages: pending quit, boss ending,
 * full-screen help, start delay, exit request, then either the paused branch or the level's
 * systems. Several stages can end the frame early with 0, so later ones and the base update are
 * not reached. Exits, the next level and help arrive as stored requests that a later update picks
 * up. Help also passes through static fields, filled by the loading callback and emptied when the
 * help opens. OnActivate and OnDeactivate push and pop the input context and GUI mode as a pair.
 */
#include "game/GameInterface/AInGameState.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector3.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String8.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameControllerHelper.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/IO/AAssetLoader.h"
#include "game/Input/AInputManager2.h"
#include "game/GameController/APlayerManager.h"
#include "game/Input/APlomInputMap.h"
#include "game/Input/AVibrationManager.h"
#include "game/JobSystem/AJobQueue.h"
#include "game/Render/ARenderer.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/APlomControllerPopup.h"
#include "game/XUI/InGame/APlomHelpFullScreen.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

TDEFINE_CLASS(AInGameState, AGameState);

// These three are static because the load's completion callback gets only the container and the
// prop, no state object. OnHelpLoaded fills them and OpenFullscreenHelp empties them.
TBOOL AInGameState::ms_bHelpLoaded = TFALSE;
TBOOL AInGameState::ms_bOpenHelpAtOnce = TFALSE;
APropTriggerHelp* AInGameState::ms_pWaitingHelpProp = TNULL;

namespace {

// Seconds of the music's return after the pause menu.
constexpr TFLOAT SPRINT_MUSIC_FADE_IN = 0.5f;
constexpr TFLOAT MUSIC_PITCH_RESET = 0.5f;
// The load transition's element that shows only over the letterbox HUD.
constexpr TINT LOADTRANSITION_LETTERBOX_ELEMENT = 1;

// Looked up on each call and not cached, because Install may replace the instance between calls.
AGameStateServices& Services()
{
	return AGameStateServices::Get();
}

// The callers here use the result without a null check, so a controller must exist while this
// state updates.
AGameStateController* Controller()
{
	return AGameStateController::GetSingleton();
}

TBOOL LevelFact(AGameStateServices::LEVELFACT a_eFact)
{
	return AGameStateServices::Get().GetLevelFact(a_eFact);
}

} // namespace

// The countdown starts at the -1 mark and not at 0: UpdateEndOfLevel takes any other value of 0 or
// less as run out, and would end the level without arming the countdown.
AInGameState::AInGameState()
    : m_bExitDelayPassed(TFALSE), m_bExitRequested(TFALSE), m_bReturnToLevelSelection(TFALSE), m_iPhase(0),
      m_oPauseHelper(this), m_bWaitingToStart(TFALSE), m_fStartTimer(0.0f), m_fEndCountdown(COUNTDOWN_OFF),
      m_bPaused(TFALSE), m_szNextLevelName(TNULL), m_wszNextLevelDisplayName(TNULL), m_iNextLevelIndex(-1),
      m_bNextLevelRequested(TFALSE), m_bQuitAfterFade(TFALSE), m_pHelpVRB(TNULL), m_pHelpProp(TNULL),
      m_pControllerPopup(TNULL), m_pHud(TNULL), m_bReadySetGoPending(TFALSE)
{
	m_szHelpTopic[0] = '\0';
}

AInGameState::~AInGameState() = default;

AInGameState* AInGameState::GetCurrent()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	// The number of states is tested first, so the current one is asked for only when there is
	// one.
	if (pController == TNULL || pController->GetNumStates() == 0) return TNULL;
	return Varen::TObject::DynamicCast<AInGameState>(pController->GetCurrentGameState());
}

void AInGameState::SetNextLevel(const TCHAR* a_szName, TINT a_iStringId, TINT a_iLevelIndex)
{
	m_szNextLevelName = a_szName;
	m_iNextLevelIndex = a_iLevelIndex;
	Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	// An id of -1 or a missing locale gives an empty string, not null.
	m_wszNextLevelDisplayName = a_iStringId != -1 && pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

void AInGameState::QueueFullscreenHelp(Varen::TVRB* a_pVRB, const TCHAR* a_szTopic, APropTriggerHelp* a_pProp)
{
	TASSERT_SITE(m_pHelpVRB == TNULL, "m_pVRB == TNULL", "TASSERT");
	if (m_pHelpVRB != TNULL) return;
	// The container pointer doubles as the mark that the slot is taken. StartFullscreenHelp does
	// nothing while it is null and clears it once the load has been asked for.
	m_pHelpVRB = a_pVRB;
	m_pHelpProp = a_pProp;
	// The topic is copied into the state's own buffer, so the caller's string need not outlive
	// this call; null becomes an empty topic.
	Varen::T2String8::CopySafe(m_szHelpTopic, a_szTopic != TNULL ? a_szTopic : "", HELP_TOPIC_SIZE);
}

void AInGameState::SetPhysicsBatchDeferral(TBOOL a_bOn)
{
	if (Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton())
		pPhysics->SetBatchDeferral(a_bOn, PHYSICS_FLUSH_LIMIT);
}

void AInGameState::BeginStartDelay()
{
	m_bWaitingToStart = TTRUE;
	m_fStartTimer = START_DELAY;
	m_bReadySetGoPending = TTRUE;
}

void AInGameState::OnFadeComplete(TINT a_iViewport, TBOOL a_bFadedIn)
{
	// A fade-in that ends during the start delay leaves the pending mark set, so the fade begun
	// when the delay ends can still use it.
	if (a_iViewport != FADE_VIEWPORT || !a_bFadedIn || m_bWaitingToStart || !m_bReadySetGoPending) return;
	// The mark is taken even when no HUD is registered, so a HUD that arrives later does not get
	// the countdown from some other fade.
	m_bReadySetGoPending = TFALSE;
	if (m_pHud != TNULL) m_pHud->PlayReadySetGo();
}

TBOOL AInGameState::CanUpdateWhilePaused()
{
	// The same variable makes OnUpdate skip UpdateLevel, so an update let through by this answer
	// still handles help, exits and controllers.
	return g_oPauseGame.GetBool();
}

void AInGameState::OnRender()
{
	// The flag that OnActivate sets also gates drawing: while it is off, this method renders no
	// players.
	if (!Services().GetTickEntitiesWhilePaused()) return;
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->RenderPlayers();
}

TINT AInGameState::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Comes first so that nothing of the level ticks while the final fade runs.
	if (UpdateQuitAfterFade()) return 0;
	if (LevelFact(AGameStateServices::LEVELFACT_EndSequenceRequested)) {
		Services().EndLevel();
		Services().GoTo(AGameStateServices::ROUTE_BossEnd);
		return 0;
	}
	// Runs ahead of the pause test, so queued help can load and open while the level is held.
	UpdateFullscreenHelp();
	Services().Tick(AGameStateServices::SYSTEM_StreamingSound, a_fDeltaTime);
	UpdateStartDelay(a_fDeltaTime);
	// Must follow UpdateStartDelay: a delay that ends in this same update switches the deferral
	// on, and a running vista has to win.
	if (LevelFact(AGameStateServices::LEVELFACT_VistaRunning)) SetPhysicsBatchDeferral(TFALSE);
	if (UpdateExit()) return 0;

	if (m_bPaused) {
		// UpdateLevel is not reached while paused, so the menu's input is ticked here.
		Services().Tick(AGameStateServices::SYSTEM_UIInput, a_fDeltaTime);
		if (m_bNextLevelRequested && m_szNextLevelName != TNULL) {
			// Cleared before loading, so a name the level table does not hold is tried once and
			// not on every frame. A request made before a name is set stays pending until there is
			// one.
			m_bNextLevelRequested = TFALSE;
			Services().LoadLevelByName(m_szNextLevelName, m_wszNextLevelDisplayName);
			return 0;
		}
		// The answer is ignored because the level is already held by the pause.
		Services().CheckInGameControllers(a_fDeltaTime);
	}
	else if (!m_bWaitingToStart) {
		// A missing controller holds the game behind the popup.
		if (!Services().CheckInGameControllers(a_fDeltaTime)) return 0;
		Services().Tick(AGameStateServices::SYSTEM_Cheats, a_fDeltaTime);
		// Cheats tick above even with the console pause on; the level's systems also wait until
		// the current cell is ready.
		if (!g_oPauseGame.GetBool() && LevelFact(AGameStateServices::LEVELFACT_CurrentCellReady)) {
			if (UpdateLevel(a_fDeltaTime)) return 0;
		}
	}
	return AGameState::OnUpdate(a_fDeltaTime);
}

TBOOL AInGameState::UpdateQuitAfterFade()
{
	// Armed by UpdateEndOfLevel for free-paint levels. If the fade is found finished on update N,
	// the exit is requested there, UpdateExit notes it on N+1 and leaves for the level selection
	// on N+2.
	if (!m_bQuitAfterFade) return TFALSE;
	if (Controller()->IsFading(FADE_VIEWPORT)) return TTRUE;
	m_bQuitAfterFade = TFALSE;
	m_bExitRequested = TTRUE;
	m_bReturnToLevelSelection = TTRUE;
	return TTRUE;
}

void AInGameState::UpdateStartDelay(TFLOAT a_fDeltaTime)
{
	if (!m_bWaitingToStart) return;
	m_fStartTimer -= a_fDeltaTime;
	// Both conditions must hold. The timer keeps falling below zero while terrain loads, so a late
	// terrain adds no further delay. With steps of 0.15 s, 0.2 becomes 0.05 and then -0.1, and the
	// level may start on the second update.
	if (m_fStartTimer > 0.0f || LevelFact(AGameStateServices::LEVELFACT_TerrainLoading)) return;
	SetPhysicsBatchDeferral(TTRUE);
	// Cleared before the fade-in begins, since OnFadeComplete ignores fades while the start is
	// still waiting.
	m_bWaitingToStart = TFALSE;
	// An alpha of 0.99 passes and 0.9 does not; in the second case neither the audio nor the
	// fade-in is started from here.
	if (Controller()->GetFadeAlpha(FADE_VIEWPORT) >= RESUME_AUDIO_ALPHA) {
		ShowTimerAndResumeAudio();
		Controller()->FadeIn(START_FADE_IN, FADE_VIEWPORT);
	}
}

// The exit happens on the update after the one that saw the request.
TBOOL AInGameState::UpdateExit()
{
	if (!m_bExitRequested) return TFALSE;
	if (m_bExitDelayPassed) {
		Controller()->SetFadeDuringPause(TFALSE);
		Services().GoTo(m_bReturnToLevelSelection ? AGameStateServices::ROUTE_FrontEndLevelSelection
		                                          : AGameStateServices::ROUTE_FrontEndMainMenu);
	}
	else {
		m_bExitDelayPassed = TTRUE;
	}
	// Answers TTRUE on the waiting update too, so the level does not tick between the request and
	// the departure.
	return TTRUE;
}

TBOOL AInGameState::UpdateLevel(TFLOAT a_fDeltaTime)
{
	AGameStateServices& rServices = Services();
	rServices.Tick(AGameStateServices::SYSTEM_Buildings, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_Challenges, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_GameStatus, a_fDeltaTime);
	// Asked after the game status has ticked, so a level that ends in this frame is noticed in
	// this frame. While the countdown runs the call answers TFALSE and the world keeps moving
	// behind it.
	if (LevelFact(AGameStateServices::LEVELFACT_LevelOver) && UpdateEndOfLevel(a_fDeltaTime)) return TTRUE;
	rServices.Tick(AGameStateServices::SYSTEM_PositionalSound, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_PhysicsSound, a_fDeltaTime);

	// The first full update skips the pause check.
	if (m_iPhase == 0) {
		// Skipping the check also skips the input map's update, which UpdatePauseCheck makes.
		m_iPhase = 1;
	}
	else if (UpdatePauseCheck(a_fDeltaTime) == 1) {
		// The world stands still from this frame on, though the managers ticked above have already
		// had their turn.
		return TTRUE;
	}
	TickWorld(a_fDeltaTime);
	return TFALSE;
}

void AInGameState::TickWorld(TFLOAT a_fDeltaTime)
{
	// The order is part of the behaviour: entities tick before the physics step and players after
	// it, so players update once this frame's physics has run. Singletons that do not exist are
	// passed over.
	AGameStateServices& rServices = Services();
	rServices.Tick(AGameStateServices::SYSTEM_Enemies, a_fDeltaTime);
	if (APaintParticleSystem* pPaint = APaintParticleSystem::GetInstance()) pPaint->Update(a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_SpawnedCivs, a_fDeltaTime);
	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->Tick(a_fDeltaTime, TFALSE);
	if (Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton()) pPhysics->Update(a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_StencilShadow, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_Projectiles, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_Pickups, a_fDeltaTime);
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->Update(a_fDeltaTime);
	m_oHeroDevKeysLine.Tick(a_fDeltaTime, Varen::TInputDeviceKeyboard::IsDevKeyModeOn(),
	                        Varen::TInputDeviceKeyboard::GetDevKeyGameSeconds());
	rServices.Tick(AGameStateServices::SYSTEM_GndMotors, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_EnvironmentFX, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_EnvParticles, a_fDeltaTime);
	if (AJobQueue* pJobs = AJobQueue::GetInstance()) pJobs->Update(a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_ShaderEffects, a_fDeltaTime);
}

TBOOL AInGameState::UpdateEndOfLevel(TFLOAT a_fDeltaTime)
{
	AGameStateServices& rServices = Services();
	TBOOL bMultiplayer = LevelFact(AGameStateServices::LEVELFACT_Multiplayer);
	// The first update after the level is over only arms the countdown: 2 seconds, or 3.5 in
	// multiplayer.
	if (m_fEndCountdown == COUNTDOWN_OFF) {
		m_fEndCountdown = bMultiplayer ? END_COUNTDOWN_MULTIPLAYER : END_COUNTDOWN;
		return TFALSE;
	}
	TBOOL bCompleted = LevelFact(AGameStateServices::LEVELFACT_LevelCompleted);
	// Only a completed level sits the countdown out; one that was not completed falls through to
	// the ending on the update after arming. With steps of 0.3 s, 2.0 runs 1.7, 1.4, 1.1, 0.8 (the
	// fade-out starts on this crossing of 1), 0.5, 0.2, -0.1, and the next update ends the level.
	if (m_fEndCountdown > 0.0f && bCompleted) {
		rServices.Tick(AGameStateServices::SYSTEM_UIInput, a_fDeltaTime);
		TFLOAT fOld = m_fEndCountdown;
		m_fEndCountdown -= a_fDeltaTime;
		if (fOld > 1.0f && m_fEndCountdown < 1.0f) {
			Controller()->SetFadeBelowUI(TFALSE);
			Controller()->FadeOut(END_FADE_OUT, FADE_VIEWPORT);
		}
		return TFALSE;
	}

	// Back to the off mark, so another level-over update would arm a fresh countdown instead of
	// ending at once.
	m_fEndCountdown = COUNTDOWN_OFF;
	rServices.SetPositionalSoundsPaused(TTRUE);
	// Free paint opens no end menu: it fades out, and UpdateQuitAfterFade turns the finished fade
	// into an exit to the level selection.
	if (LevelFact(AGameStateServices::LEVELFACT_FreePaint)) {
		Controller()->FadeOut(END_FADE_OUT, FADE_VIEWPORT);
		m_bQuitAfterFade = TTRUE;
		return TTRUE;
	}
	const TCHAR* szMenu = "scoremenu.xur";
	// The order decides: a level not completed gets the time-up menu even in multiplayer or
	// sprint, and multiplayer comes before sprint. The score summary is filled only for the plain
	// score menu, and before that menu opens.
	if (!bCompleted)
		szMenu = "timeupmenu.xur";
	else if (bMultiplayer)
		szMenu = "multiplayerscoremenu.xur";
	else if (LevelFact(AGameStateServices::LEVELFACT_Sprint))
		szMenu = "sprintsummarymenu.xur";
	else if (const AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->FillScoreSummary(AGameControllerHelper::GetScoreSummary());
	if (APlomInGame* pRoot = APlomInGame::Find()) pRoot->OpenEndMenu(szMenu);
	return TTRUE;
}

void AInGameState::UpdateFullscreenHelp()
{
	// Starting comes before opening, so a container that loads on the spot may be opened in the
	// same update.
	StartFullscreenHelp();
	OpenFullscreenHelp();
}

void AInGameState::StartFullscreenHelp()
{
	AGameStateServices& rServices = Services();
	// Returning here or at the scene test below keeps the topic queued, so it is tried again on
	// the next update.
	if (m_pHelpVRB == TNULL || rServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending)) return;
	const AGameStateServices::SCENEKIND eScene = rServices.GetActiveSceneKind();
	const TBOOL bHud = eScene == AGameStateServices::SCENEKIND_Hud || eScene == AGameStateServices::SCENEKIND_LetterBoxHud;
	if (!bHud && eScene != AGameStateServices::SCENEKIND_InGame) return;

	APlomHelpFullScreen::EnterHelp();
	// The load transition is pushed only over a HUD; with the in-game root active the load starts
	// without one.
	if (bHud) {
		Varen::TXUIScene* pTransition = rServices.CreateScene("loadtransition.xur", TNULL);
		rServices.PushScene(pTransition);
		ASoundInterface::PlayEvent(1, 75, 0, TTRUE);
		if (eScene == AGameStateServices::SCENEKIND_LetterBoxHud)
			rServices.ShowSceneElement(pTransition, LOADTRANSITION_LETTERBOX_ELEMENT);
	}
	AAssetLoader::Request* pRequest =
	    AAssetLoader::QueueOrLoad(m_pHelpVRB, m_szHelpTopic, &OnHelpLoaded, m_pHelpProp, "no streaming job for a help topic");
	// Loaded at once: its completion runs now.
	if (pRequest == TNULL) OnHelpLoaded(m_pHelpVRB, m_pHelpProp);
	// Frees the slot for the next topic. The prop travels on as the request's user value and comes
	// back in OnHelpLoaded.
	m_pHelpVRB = TNULL;
	m_szHelpTopic[0] = '\0';
	m_pHelpProp = TNULL;
}

void AInGameState::OnHelpLoaded(Varen::TVRB*, void* a_pUserData)
{
	ms_pWaitingHelpProp = static_cast<APropTriggerHelp*>(a_pUserData);
	// Help without a prop, and with none pending at the triggers, would fail the test in
	// OpenFullscreenHelp on every update; this flag lets it through, and past the wait for the
	// transition scene as well.
	if (ms_pWaitingHelpProp == TNULL && !APropTriggerHelp::IsFullscreenHelpPending()) ms_bOpenHelpAtOnce = TTRUE;
	ms_bHelpLoaded = TTRUE;
}

void AInGameState::OpenFullscreenHelp()
{
	const APlomControllerPopup* pPopup = APlomControllerPopup::Find();
	// While the controller popup is up, the loaded help stays in the static fields and is tried
	// again later.
	if (pPopup != TNULL && pPopup->GetPopupState() != APlomControllerPopup::POPUPSTATE_Hidden) return;
	if (!ms_bHelpLoaded ||
	    (ms_pWaitingHelpProp == TNULL && !ms_bOpenHelpAtOnce && !APropTriggerHelp::IsFullscreenHelpPending()))
		return;
	AGameStateServices& rServices = Services();
	if (rServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending)) return;
	// Help that is not to open at once waits until the transition scene is the active one.
	if (!ms_bOpenHelpAtOnce && rServices.GetActiveSceneKind() != AGameStateServices::SCENEKIND_Transition) return;
	APropTriggerHelp::OpenFullscreenHelp(ms_pWaitingHelpProp);
	// All three are reset together, so one load opens help once.
	ms_pWaitingHelpProp = TNULL;
	ms_bOpenHelpAtOnce = TFALSE;
	ms_bHelpLoaded = TFALSE;
}

void AInGameState::ClearHelpHandOver()
{
	// The fields outlive the state object, so help loaded but not yet opened could otherwise open
	// in a later level.
	ms_pWaitingHelpProp = TNULL;
	ms_bOpenHelpAtOnce = TFALSE;
	ms_bHelpLoaded = TFALSE;
}

TINT AInGameState::UpdatePauseCheck(TFLOAT a_fDeltaTime)
{
	// The exit flag is read after the helper has run, so an exit requested during its update
	// counts at once. The input map is updated only when play goes on.
	if (m_oPauseHelper.Update(a_fDeltaTime) == 1 || m_bExitRequested) return 1;
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->Update(a_fDeltaTime);
	return 0;
}

void AInGameState::ShowTimerAndResumeAudio()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const APlomHud* pHud = APlomHud::GetSingleton();
	if (pStatus != TNULL && pStatus->IsMultiplayer() && pHud != TNULL && pHud->GetTimerHud() != TNULL) {
		const TFLOAT fTime = pStatus->GetLevelTimeLeft();
		// Splits the seconds left into whole minutes and seconds: 95.7 gives 1 and 35.
		pHud->GetTimerHud()->SetTime(TINT(fTime / 60.0f), TINT(std::fmod(fTime, 60.0f)), -1);
	}
	ResumeAudio();
}

void AInGameState::ResumeAudio()
{
	ASoundInterface::SetAllPaused(TFALSE);
	ASoundInterface::SetCategoryPaused(2, TFALSE);
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL) return;
	// Sprint levels reset the pitch with 0 first and then bring the music back over half a second;
	// other levels resume the music with a fade of 0 and pass the half second to the pitch reset.
	if (LevelFact(AGameStateServices::LEVELFACT_Sprint)) {
		pMusic->ResetPitch(0.0f);
		pMusic->PauseMusic(TFALSE, SPRINT_MUSIC_FADE_IN);
		return;
	}
	pMusic->PauseMusic(TFALSE, 0.0f);
	pMusic->ResetPitch(MUSIC_PITCH_RESET);
}

void AInGameState::ResumeMusic()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL) return;
	// The pause lock is lifted before the music is resumed. Unlike ResumeAudio, this leaves paused
	// sounds and the pitch as they are.
	pMusic->SetPauseLocked(TFALSE);
	pMusic->PauseMusic(TFALSE, 0.0f);
}

void AInGameState::GetStreamingFocus(Varen::TVector3& a_rOut)
{
	// The player manager's focus override comes first, then the hero's body position under the
	// follow camera, else the current camera's translation; without a camera, the origin.
	Varen::TVector4 vOverride;
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers != TNULL && pPlayers->GetFocusOverride(vOverride)) {
		a_rOut = vOverride.AsVector3();
		return;
	}
	// Written before any camera is looked up, so the early return below still leaves a defined
	// point.
	a_rOut = Varen::TVector3(0.0f, 0.0f, 0.0f);
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	if (pCamera == TNULL) return;
	// The focus is asked in single-player levels only, where the follow camera's hero is the
	// current player's.
	if (pCamera->GetType() == ACamera::CT_FOLLOW) {
		// The type test above is what makes this cast valid. A follow camera without a target
		// falls through to its own translation.
		if (const APlomEntity* pHero = static_cast<const APlomFollowCamera*>(pCamera)->GetTarget()) {
			a_rOut = pHero->GetBodyPosition().AsVector3();
			return;
		}
	}
	a_rOut = pCamera->GetMatrix().m_mTransform.GetTranslation3();
}

void AInGameState::OnActivate()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers != TNULL && ARenderer::IsSingletonCreated()) pPlayers->AssignViewports();
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->Activate();
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->EnableCursor(TFALSE);
	// The context pushed here and the GUI mode pushed below are popped in OnDeactivate, so each
	// activation needs its matching deactivation to keep both stacks level.
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_InGame);
	ASoundInterface::SetCategoryPaused(2, TFALSE);
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->PushMode(0x19);
	m_oPauseHelper.Reset();
	Services().SetTickEntitiesWhilePaused(TTRUE);
	// Follows the console variable, so activating the state does not undo a pause set there.
	Services().SetApplicationPaused(g_oPauseGame.GetBool());
	AGameState::OnActivate();
	// The input map is reset and each hero's pending input dropped after the base activation, so
	// presses made before the state became active do not act in the level.
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->Reset();
	for (TINT i = 0; pPlayers != TNULL && i < APlayerManager::MAX_PLAYERS; i++)
		if (APlomEntity* pHero = pPlayers->GetPlayerPlom(i)) pHero->ClearPendingInput();
}

void AInGameState::OnDeactivate()
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->Deactivate();
	// Mirrors OnActivate, which lets this sound category play again.
	ASoundInterface::SetCategoryPaused(2, TTRUE);
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->EnableCursors(TTRUE, TTRUE);
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->PopMode();
	// The heroes are no longer updated from here once the state is inactive, so running vibrations
	// are ended explicitly.
	if (AVibrationManager* pVibration = AVibrationManager::GetSingleton()) pVibration->StopAll();
	AGameState::OnDeactivate();
}
