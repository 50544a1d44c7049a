/*
 * Forwards requests about the running game (ticking systems, level and UI questions, scene
 * handling, camera sequences, level changes) to the singletons that do the work. Get hands out the
 * installed object, or a static default when none is installed. Most methods look their singleton
 * up at each call and keep no pointer to it; if it is absent, a command does nothing and a query
 * gives a fixed answer, usually the one that lets a waiting caller go on. Scenes are made first
 * and put on screen by a separate call, while teardown follows the active scene's chain of back
 * scenes.
 */
#include "game/GameInterface/AGameStateServices.h"

#include <algorithm>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"

#include "game/App/AApplication.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/GameController/AGameControllerHelper.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Input/APlomInputMap.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Shaders/AShaderEffects/AShaderEffects.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/Subtitles/ASubtitleManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/XUI/APlomControllerPopup.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/FrontEnd/APlomMainMenu.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"
#include "game/XUI/InGame/HUD/APlomLifeLostHud.h"

// Not owned: Install only swaps the pointer and nothing here deletes the object. Null selects the
// static default in Get.
AGameStateServices* AGameStateServices::ms_pInstalled = TNULL;
// May be null, so each use tests it first.
AApplication* AGameStateServices::ms_pApplication = TNULL;

// Starts true, so without an application GetTickEntitiesWhilePaused answers true until the setter
// says otherwise.
AGameStateServices::AGameStateServices() : m_bTickEntitiesWhilePaused(TTRUE) {}

AGameStateServices::~AGameStateServices()
{
	// An object destroyed while installed takes itself out, or Get would return a dangling
	// reference. The test leaves another object's installation alone. The object installed before
	// this one does not come back; Get falls back to the default.
	if (ms_pInstalled == this) ms_pInstalled = TNULL;
}

AGameStateServices& AGameStateServices::Get()
{
	// Constructed on first use: the default needs no allocator beyond the global one.
	static AGameStateServices s_oDefault;
	// Chosen anew at each call, so a reference kept from an earlier Get does not follow a later
	// Install.
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Returns what was installed so that the caller can put it back. From nothing installed,
// Install(A) returns null and Install(B) returns A; Install(A) then restores A. Passing null
// brings back the default.
AGameStateServices* AGameStateServices::Install(AGameStateServices* a_pServices)
{
	AGameStateServices* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pServices;
	return pPrevious;
}

void AGameStateServices::SetTickEntitiesWhilePaused(TBOOL a_bTick)
{
	// Written even when there is an application, because the getter answers from this member
	// whenever the application is absent.
	m_bTickEntitiesWhilePaused = a_bTick;
	if (ms_pApplication != TNULL) ms_pApplication->SetTickEntitiesWhilePaused(a_bTick);
}

TBOOL AGameStateServices::GetTickEntitiesWhilePaused()
{
	// The application's own value wins over the member, so the two may differ if the application's
	// flag is changed by another route.
	return ms_pApplication != TNULL ? ms_pApplication->GetTickEntitiesWhilePaused() : m_bTickEntitiesWhilePaused;
}

// Unlike the tick flag, the pause is not remembered: without an application the request is
// dropped.
void AGameStateServices::SetApplicationPaused(TBOOL a_bPaused)
{
	if (ms_pApplication != TNULL) ms_pApplication->SetPaused(a_bPaused);
}

void AGameStateServices::SetPositionalSoundsPaused(TBOOL a_bPaused)
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->SetPaused(a_bPaused);
}

// Runs one system per call, so the caller decides the order of the systems and which of them run
// in a frame. A system whose singleton does not exist is skipped, and an unlisted value does
// nothing.
void AGameStateServices::Tick(SYSTEM a_eSystem, TFLOAT a_fDeltaTime)
{
	switch (a_eSystem) {
	case SYSTEM_PositionalSound:
		if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->Update();
		break;
	case SYSTEM_PhysicsSound:
		if (APhysicsSoundManager* pPhysicsSounds = APhysicsSoundManager::GetSingleton()) pPhysicsSounds->Update(a_fDeltaTime);
		break;
	case SYSTEM_StreamingSound:
		if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) pStreams->Update(a_fDeltaTime);
		break;
	case SYSTEM_Buildings:
		if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->Update(a_fDeltaTime);
		break;
	case SYSTEM_EnvironmentFX:
		if (AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) pEnvironment->Update(a_fDeltaTime);
		break;
	case SYSTEM_Enemies:
		if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->Update(a_fDeltaTime);
		break;
	case SYSTEM_SpawnedCivs:
		if (ASpawnedCivManager* pCivs = ASpawnedCivManager::GetSingleton()) pCivs->Update(a_fDeltaTime);
		break;
	case SYSTEM_Projectiles:
		if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton()) pProjectiles->Update(a_fDeltaTime);
		break;
	case SYSTEM_Pickups:
		if (APickupManager* pPickups = APickupManager::GetSingleton()) pPickups->Update(a_fDeltaTime);
		break;
	// WakeNext takes no time, so progress here depends on the number of ticks and not on the
	// seconds passed.
	case SYSTEM_GndMotors:
		if (AGndMotorList* pMotors = AGndMotorList::GetSingleton()) pMotors->WakeNext();
		break;
	case SYSTEM_EnvParticles:
		if (AEnvParticles* pParticles = AEnvParticles::GetSingleton()) pParticles->Update(a_fDeltaTime);
		break;
	case SYSTEM_StencilShadow:
		if (AStencilShadow* pShadow = AStencilShadow::GetSingleton()) pShadow->Update(a_fDeltaTime);
		break;
	case SYSTEM_Challenges:
		if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->Update(a_fDeltaTime);
		break;
	case SYSTEM_GameStatus:
		if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->Update(a_fDeltaTime);
		break;
	case SYSTEM_UIInput:
		if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->UpdateInput(a_fDeltaTime);
		break;
	case SYSTEM_ShaderEffects:
		if (AShaderEffects* pEffects = AShaderEffects::GetSingleton()) pEffects->Update(a_fDeltaTime);
		break;
	case SYSTEM_Subtitle:
		if (ASubtitleManager* pSubtitles = ASubtitleManager::GetSingleton()) pSubtitles->Update(a_fDeltaTime);
		break;
	case SYSTEM_ControllerPopup:
		if (APlomControllerPopup* pPopup = APlomControllerPopup::Find()) pPopup->CheckControllers(a_fDeltaTime);
		break;
	default: break;
	}
}

TBOOL AGameStateServices::CheckInGameControllers(TFLOAT a_fDeltaTime)
{
	APlomControllerPopup* pPopup = APlomControllerPopup::Find();
	// No popup counts as a passed check. The null test must come first, since it keeps the call
	// from a null pointer.
	return pPopup == TNULL || pPopup->CheckInGameControllers(a_fDeltaTime);
}

// Each fact has its own answer for a missing manager. Without a game status the level facts are
// false; without a terrain nothing is loading and the cell is ready, so a caller waiting for the
// terrain is not held up.
TBOOL AGameStateServices::GetLevelFact(LEVELFACT a_eFact)
{
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	switch (a_eFact) {
	case LEVELFACT_LevelOver: return pStatus != TNULL && pStatus->IsLevelFinished();
	case LEVELFACT_LevelCompleted: return pStatus != TNULL && pStatus->IsLevelCompleted();
	case LEVELFACT_Multiplayer: return pStatus != TNULL && pStatus->IsMultiplayer();
	case LEVELFACT_Sprint: return pStatus != TNULL && pStatus->IsSprint();
	case LEVELFACT_FreePaint: return pStatus != TNULL && pStatus->GetLevelMode() == AGameStatus::Mode_FreePaint;
	case LEVELFACT_TerrainLoading: return pTerrain != TNULL && pTerrain->IsLoading();
	// Without a terrain the current cell is always ready.
	case LEVELFACT_CurrentCellReady: return pTerrain == TNULL || pTerrain->IsCurrentCellReady();
	// Any vista state other than Start and Leaving counts as running, so a state added to the enum
	// would count too unless it is excluded here.
	case LEVELFACT_VistaRunning: {
		const APlayerManager* pPlayers = APlayerManager::GetSingleton();
		return pPlayers != TNULL && pPlayers->GetVistaState() != APlayerManager::VISTASTATE_Start &&
		       pPlayers->GetVistaState() != APlayerManager::VISTASTATE_Leaving;
	}
	// -1 is the value for no topic; every other number, 0 included, means one is showing.
	case LEVELFACT_HelpTopicShowing: return APropTriggerHelp::GetFullscreenTopic() != -1;
	// The two HUDs block differently: the life lost HUD by merely being the active scene, the
	// challenge end HUD only while it reports itself shown.
	case LEVELFACT_PauseBlockedByHud: {
		const Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		const Varen::TXUIScene* pActive = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
		const APlomChallengeEndHud* pEnd = Varen::TObject::DynamicCast<APlomChallengeEndHud>(pActive);
		return (pActive != TNULL && pActive->IsA(&TGetClass(APlomLifeLostHud))) || (pEnd != TNULL && pEnd->IsShown());
	}
	// The request of the boss, a grass bomb or a camera shot; a level exit ends its level the
	// ordinary way, by the score screen.
	case LEVELFACT_EndSequenceRequested: return pStatus != TNULL && pStatus->IsEndSequencePending();
	default: return TFALSE;
	}
}

void AGameStateServices::EndLevel()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->OnLevelComplete();
}

namespace {

// False for a null scene or one without an ID, tested in that order before the comparison. A true
// result therefore also proves the scene is not null, which GetUIFact relies on.
TBOOL HasSceneID(const Varen::TXUIScene* a_pScene, const TWCHAR* a_wszID)
{
	return a_pScene != TNULL && a_pScene->GetID() != TNULL && Varen::T2String16::Compare(a_pScene->GetID(), a_wszID) == 0;
}

} // namespace

TBOOL AGameStateServices::GetUIFact(UIFACT a_eFact)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// Without a UI only the pending transition is false; the other facts are true, so a state
	// waiting for a scene to stop or a menu to be ready goes on. This covers unlisted values too,
	// which give false once a UI exists.
	if (pXUI == TNULL) return a_eFact != UIFACT_TransitionPending;
	Varen::TXUIScene* pActive = pXUI->GetActiveScene();
	switch (a_eFact) {
	case UIFACT_TransitionPending: return pXUI->IsInputBlocked();
	// A scene with a back scene does not count, even when input is not blocked.
	case UIFACT_MenuAcceptsInput:
		return pActive != TNULL && pActive->GetBackScene() == TNULL && !pXUI->IsInputBlocked();
	case UIFACT_LetterboxSceneStopped:
		// pActive is read after the && only when HasSceneID has matched, so it cannot be null
		// there. Any other active scene gives false, whether or not it is playing.
		return HasSceneID(pActive, u"LetterBox") && !pActive->GetTimelineControl()->IsPlaying();
	default: return TFALSE;
	}
}

// Only makes the scene; the caller shows it with PushScene. Without a scene name the resource's
// scene at index 0 is made. Null when there is no UI or the resource is not found.
Varen::TXUIScene* AGameStateServices::CreateSceneFor(const TCHAR* a_szResource, const TWCHAR* a_wszScene,
                                                     const TCHAR* a_szRequester)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(a_szResource, a_szRequester) : TNULL;
	// A resource can only come from an existing UI, so this one test also covers pXUI for the
	// calls below.
	if (pResource == TNULL) return TNULL;
	return a_wszScene != TNULL ? pXUI->CreateScene(pResource, a_wszScene, TFALSE, a_szRequester)
	                           : pXUI->CreateSceneByIndex(pResource, 0, a_szRequester);
}

// Ignores a null scene, so the result of CreateSceneFor can be passed on without a test.
void AGameStateServices::PushScene(Varen::TXUIScene* a_pScene)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI != TNULL && a_pScene != TNULL) pXUI->PushScene(TNULL, a_pScene);
}

void AGameStateServices::PopScene(Varen::TXUIScene* a_pScene)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI != TNULL && a_pScene != TNULL) pXUI->PopScene(a_pScene);
}

// Resets the whole UI system, where DestroyActiveScenes removes only the active scene and its back
// scenes.
void AGameStateServices::DestroyAllScenes()
{
	if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->Reset();
}

Varen::TXUIScene* AGameStateServices::GetActiveScene()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
}

// Tells a missing UI (NoUI) from a UI without an active scene (None). Classes are tested before
// the ID, so a HUD whose ID happened to be "Transition" would still be reported as Hud.
AGameStateServices::SCENEKIND AGameStateServices::GetActiveSceneKind()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI == TNULL) return SCENEKIND_NoUI;
	Varen::TXUIScene* pActive = pXUI->GetActiveScene();
	if (pActive == TNULL) return SCENEKIND_None;
	if (pActive->IsA(&TGetClass(APlomHud))) return SCENEKIND_Hud;
	if (pActive->IsA(&TGetClass(APlomInGame))) return SCENEKIND_InGame;
	if (pActive->IsA(&TGetClass(APlomLetterBoxHud))) return SCENEKIND_LetterBoxHud;
	return HasSceneID(pActive, u"Transition") ? SCENEKIND_Transition : SCENEKIND_Other;
}

void AGameStateServices::SetActiveScene(Varen::TXUIScene* a_pScene)
{
	if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->SetActiveScene(a_pScene);
}

// Acts on the outermost ancestor, not on the scene itself: for C inside B inside A, passing C sets
// A. Whatever else hangs under A is affected with it.
void AGameStateServices::SetSceneVisible(Varen::TXUIScene* a_pScene, TBOOL a_bVisible)
{
	Varen::TXUIScene* pOutermost = a_pScene;
	if (pOutermost == TNULL) return;
	while (Varen::TXUIScene* pParent = pOutermost->GetParentScene()) pOutermost = pParent;
	pOutermost->SetVisible(a_bVisible);
}

// Can only show an element, not hide it; a null scene or an unknown ID is ignored.
void AGameStateServices::ShowSceneElement(Varen::TXUIScene* a_pScene, TINT a_iLoadOrderID)
{
	Varen::TXUIElement* pElement = a_pScene != TNULL ? a_pScene->FindChildElementByID(a_iLoadOrderID) : TNULL;
	if (pElement != TNULL) pElement->SetVisible(TTRUE);
}

void AGameStateServices::SetFrontEndTrailsVisible(Varen::TXUIScene* a_pScene, TBOOL a_bVisible)
{
	// The class test has to precede the static_cast, which checks nothing itself. Scenes of other
	// classes are left alone.
	if (a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomFrontEnd)))
		static_cast<APlomFrontEnd*>(a_pScene)->SetCursorTrailsVisible(a_bVisible);
}

void AGameStateServices::EnterFrontEndScene(Varen::TXUIScene* a_pFrontEnd, Varen::TXUIScene* a_pScene)
{
	// Both scenes are tested before the casts below: the first must be the front end, and the
	// second is acted on only if it is the level selection or the main menu.
	if (a_pFrontEnd == TNULL || !a_pFrontEnd->IsA(&TGetClass(APlomFrontEnd)) || a_pScene == TNULL) return;
	if (a_pScene->IsA(&TGetClass(APlomLevelSelection)))
		static_cast<APlomLevelSelection*>(a_pScene)->EnterAfterLevel(static_cast<APlomFrontEnd*>(a_pFrontEnd));
	else if (a_pScene->IsA(&TGetClass(APlomMainMenu)))
		static_cast<APlomMainMenu*>(a_pScene)->EnterAfterLevel(static_cast<APlomFrontEnd*>(a_pFrontEnd));
}

// Gives a scene that is in no tree, ready for AddChildScene, and reuses one that already exists
// under the name. CreateSceneFor, by contrast, returns null whenever the resource is not found.
Varen::TXUIScene* AGameStateServices::CreateDetachedSceneFor(const TCHAR* a_szResource, const TWCHAR* a_wszScene,
                                                             const TCHAR* a_szRequester)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI == TNULL) return TNULL;
	// A persistent scene made before is found without its resource, which may be gone.
	Varen::TXUIResource* pResource =
	    pXUI->FindScene(a_wszScene) == TNULL ? pXUI->FindResource(a_szResource, a_szRequester) : TNULL;
	// pResource is null when the scene already exists, so this call must be reached even without a
	// resource.
	Varen::TXUIScene* pScene = pXUI->CreateScene(pResource, a_wszScene, TTRUE, a_szRequester);
	// A reused scene may still hang under its old parent, so it is taken out before the caller
	// places it elsewhere.
	if (pScene != TNULL) pScene->Unlink();
	return pScene;
}

// Creates nothing: null unless a scene of that name already exists. The search is by name alone.
Varen::TXUIScene* AGameStateServices::DetachPersistentScene(const TWCHAR* a_wszScene)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIScene* pScene = pXUI != TNULL ? pXUI->FindScene(a_wszScene) : TNULL;
	if (pScene != TNULL) pScene->Unlink();
	return pScene;
}

// The scene becomes the parent's last child. It should be out of any tree first, as the two
// detaching methods above leave it.
void AGameStateServices::AddChildScene(Varen::TXUIScene* a_pParent, Varen::TXUIScene* a_pScene)
{
	if (a_pParent != TNULL && a_pScene != TNULL) a_pParent->AddChildTail(a_pScene);
}

void AGameStateServices::PlaySceneFrames(Varen::TXUIScene* a_pScene, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pScene != TNULL) a_pScene->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

// The link matters beyond going back: GetUIFact reports a menu as accepting input only without
// one, and DestroyActiveScenes follows it to find what to remove. A null back scene is passed on
// as it is.
void AGameStateServices::SetBackScene(Varen::TXUIScene* a_pScene, Varen::TXUIScene* a_pBackScene)
{
	if (a_pScene != TNULL) a_pScene->SetBackScene(a_pBackScene);
}

// Persistence can be set here but not cleared; it makes DestroyActiveScenes unlink the scene
// without deleting it. A suffix of -1 leaves the transition variant as it was.
void AGameStateServices::SetSceneOptions(Varen::TXUIScene* a_pScene, TBOOL a_bPersistent, TINT a_iTransitionSuffix)
{
	if (a_pScene == TNULL) return;
	if (a_bPersistent) a_pScene->SetPersistent();
	if (a_iTransitionSuffix != -1) a_pScene->SetTransitionVariant(a_iTransitionSuffix);
}

// Works in two passes, because a deleted scene can no longer be asked for its back scene. At most
// MAX_BACK_SCENES scenes are taken, the size of the array.
void AGameStateServices::DestroyActiveScenes()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// The chain is gathered first: a back scene that leads round again ends it.
	Varen::TXUIScene* apChain[MAX_BACK_SCENES];
	TINT iCount = 0;
	for (Varen::TXUIScene* pScene = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	     pScene != TNULL && iCount < MAX_BACK_SCENES; pScene = pScene->GetBackScene()) {
		// Stops at a scene already gathered, which would otherwise be deleted twice. With A
		// leading to B and B back to A, the array holds A and B, and the third step ends the loop.
		if (std::find(apChain, apChain + iCount, pScene) != apChain + iCount) break;
		apChain[iCount++] = pScene;
	}
	for (TINT i = 0; i < iCount; i++) {
		// Unlinked before any delete, so the tree holds no pointer to a deleted scene.
		apChain[i]->Unlink();
		// The UI system owns its persistent scenes; they only leave the tree.
		if (!apChain[i]->IsPersistent()) delete apChain[i];
	}
}

// Applies to the canvas as a whole, where SetSceneVisible picks one scene's outermost ancestor.
void AGameStateServices::SetCanvasVisible(TBOOL a_bVisible)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI != TNULL) pXUI->GetCanvas()->SetVisible(a_bVisible);
}

TBOOL AGameStateServices::IsStreamingIdle()
{
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	// No streaming system counts as idle, so a caller waiting for loading to end does not wait for
	// ever.
	return pStreaming == TNULL || !pStreaming->HasActiveJobs();
}

TBOOL AGameStateServices::IsSkipPressed()
{
	APlomInputMap* pInputMap = APlomInputMap::GetInstance();
	// Without an input map nothing counts as pressed.
	return pInputMap != TNULL && pInputMap->WasPressed(0, APlomInputMap::ACTION_Skip);
}

namespace {

// Null when there is no camera manager, no such camera, or one of another class, so the callers
// need a single test. It is looked up at each call, as the camera may change between them.
AScriptedCamera* FirstScriptedCamera()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? Varen::TObject::DynamicCast<AScriptedCamera>(pCameras->FindCamera(ACamera::CT_SCRIPTED, 0))
	                         : TNULL;
}

} // namespace

TBOOL AGameStateServices::IsCameraSequencePlaying()
{
	const AScriptedCamera* pCamera = FirstScriptedCamera();
	return pCamera != TNULL && pCamera->IsSequencePlaying();
}

void AGameStateServices::StopCameraSequence()
{
	if (AScriptedCamera* pCamera = FirstScriptedCamera()) pCamera->StopSequence();
}

// The two front end routes differ only in the flag: true leads to the level selection, false to
// the main menu. There is no default case, so any other value does nothing.
void AGameStateServices::GoTo(ROUTE a_eRoute)
{
	switch (a_eRoute) {
	case ROUTE_FrontEndMainMenu: AGameControllerHelper::GoToFrontEnd(TFALSE); break;
	case ROUTE_FrontEndLevelSelection: AGameControllerHelper::GoToFrontEnd(TTRUE); break;
	case ROUTE_BossEnd: AGameControllerHelper::GoToBossEnd(); break;
	}
}

// The helper's result is returned unchanged, so a caller should test it before counting on the
// load.
TBOOL AGameStateServices::LoadLevelByName(const TCHAR* a_szName, const TWCHAR* a_wszDisplayName)
{
	return AGameControllerHelper::LoadLevelByName(a_szName, a_wszDisplayName);
}
