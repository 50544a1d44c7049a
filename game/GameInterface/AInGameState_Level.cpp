// The in-game state's bracket around a level's play: the start on the level the loading state
// has built, the restart to the level's start without loading anything again, and the
// teardown that leaves nothing of the level behind. Each runs its calls in a fixed order.
#include "game/Shaders/AJellyShader.h"
#include "game/GameInterface/AInGameState.h"

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Sound/TSound.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Cheats/ACheatManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/ABigPaintBot/ABigPaintBot.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/AZJumpData.h"
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Input/AVibrationManager.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/Render/ARenderer.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "game/Shaders/AShaderEffects/AShaderEffects.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "platform/sound/SoundKitEvent.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

namespace {

// Resources that die while others are flushed are flushed by a later pass.
constexpr TINT TEARDOWN_RESOURCE_FLUSHES = 7;
// The story level whose restart fades from opaque black and whose completion leads to the boss
// end sequence.
constexpr TINT LAST_STORY_LEVEL = 9;
constexpr TUINT32 OPAQUE_BLACK = 0xFF000000;

// The level's render work is done before anything it uses is released.
void WaitForEndOfRender()
{
	if (Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton()) pRender->WaitForEndOfRender();
}

TBOOL IsMultiplayer()
{
	return AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_Multiplayer);
}

// Covers the screen at once: a fade of zero seconds, then the alpha forced to 1. Start and restart
// both use it, so play begins from a covered picture on either road.
void BlackOut()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	pController->FadeOut(0.0f, 0);
	pController->SetFadeAlpha(1.0f, 0);
}

// One player's music starts paused and waits for play; a multiplayer level plays its mix at once.
void StartLevelMusic()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL) return;
	if (IsMultiplayer()) {
		pMusic->SetPauseLocked(TFALSE);
		pMusic->StartRainbowMusic();
	}
	else {
		pMusic->StartMusic(TTRUE);
	}
	// Runs for both kinds of start, so the music begins at zero progress.
	pMusic->SetPercentage(0.0f);
}

// Levels of the game's modes whose timer is the record's first time limit; mode 2 takes the
// second.
TBOOL UsesFirstTimeLimit(TINT a_iLevelMode)
{
	return a_iLevelMode == -1 || a_iLevelMode == 0 || a_iLevelMode == 3;
}

} // namespace

// Works out the timer from its arguments alone. The return value tells whether a_riTimer was
// written; on false it is untouched, and -1 is the value for an untimed sprint challenge.
TBOOL AInGameState::GetLevelTimer(const ALevelInformation::LevelProperties& a_rLevel, TINT a_iLevelMode,
                                  const SprintChallenge& a_rChallenge, TINT& a_riTimer)
{
	// A sprint level is settled here whatever its mode, so the record's two time limits are not
	// read for it.
	if (a_rLevel.m_sprintLevel != 0) {
		if (a_rChallenge.m_bUntimed) {
			a_riTimer = -1;
			return TTRUE;
		}
		// Rounded up, exactly: the product of two 32-bit values in 64 bits.
		TINT64 iScaled = TINT64(a_rChallenge.m_iProgressTotal) * a_rLevel.m_sprintTimerPercent;
		// A progress total of 45 at 150 percent gives 6750, which divides to 67 with 50 left over,
		// so the timer becomes 68. A total of 40 gives 6000 and stays at exactly 60.
		TINT64 iTimer = iScaled / 100;
		if (iScaled % 100 > 0) iTimer++;
		a_riTimer = TINT(iTimer);
		return TTRUE;
	}
	const TINT32* pLimit = TNULL;
	if (UsesFirstTimeLimit(a_iLevelMode)) pLimit = a_rLevel.m_pTimerValue.Get();
	// Only mode 2 reads the second limit. A level in mode 0 whose first limit is missing does not
	// fall back to it and ends up without a timer.
	if (pLimit == TNULL && a_iLevelMode == 2) pLimit = a_rLevel.m_pTimerValueMode2.Get();
	if (pLimit == TNULL) return TFALSE;
	a_riTimer = *pLimit;
	return TTRUE;
}

// Starts the nearest challenge of a sprint level and does nothing in other levels. It expects
// exactly one player once the player manager exists, and it has to run before ApplyLevelTimer,
// which reads the challenge that is current by then.
void AInGameState::StartSprintChallenge(TBOOL a_bLevelStart)
{
	AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	if (pChallenges == TNULL || !AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_Sprint)) return;
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	TASSERT(pPlayers == TNULL || pPlayers->GetNumPlayers() == 1);
	pChallenges->StartNearestChallenge();
	// Done at the level's first start only; RestartLevel passes false.
	if (a_bLevelStart) pChallenges->HideRevolutionaries(TTRUE);
}

// The challenges of levels in modes 0, 3 and -1 (not free paint) go with the level.
void AInGameState::ReleaseChallenges()
{
	AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// A missing game status counts as mode -1, so the challenges are destroyed in that case too.
	const TINT iMode = pStatus != TNULL ? pStatus->GetLevelMode() : -1;
	if (pChallenges != TNULL && (iMode == 0 || iMode == 3 || iMode == -1)) pChallenges->Destroy();
}

// Gathers the level record, the mode and the running challenge for GetLevelTimer and stores the
// result. Both callers start the sprint challenge first; in the other order the link count would
// come from whatever challenge was current before.
void AInGameState::ApplyLevelTimer()
{
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	const ALevelInformation::LevelProperties* pLevel = pLevelInfo != TNULL ? pLevelInfo->GetLevel() : TNULL;
	if (pLevel == TNULL) return;
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	// A sprint level's running challenge is untimed while it links further challenges.
	SprintChallenge oChallenge = {TFALSE, 0};
	// Without a challenge manager the challenge counts as timed with a total of 0, which makes the
	// timer of a sprint level 0.
	if (const AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) {
		const AChallenge* pCurrent = pChallenges->GetCurrentChallenge();
		oChallenge.m_bUntimed = pCurrent != TNULL && pCurrent->GetNumLinkedChallenges() > 0;
		oChallenge.m_iProgressTotal = pChallenges->GetProgressTotal();
	}
	TINT iTimer;
	// iTimer has no value until this call answers true, so the return on false must stay ahead of
	// its use. The status then keeps the timer it had.
	if (!GetLevelTimer(*pLevel, pStatus->GetLevelMode(), oChallenge, iTimer)) return;
	pStatus->GetLevelData().SetTimer(iTimer, 0);
}

// Starts play on what the loading state left in the singletons. Players are created first, because
// the start delay, the sprint challenge and the cameras that follow work with them; the timer
// comes after the challenge it depends on.
void AInGameState::OnInsertion()
{
	// RestartLevel and OnRemoval switch this off before they wait for the renderer.
	SetPhysicsBatchDeferral(TTRUE);
	// The services find the popup again by its id for the per-frame check.
	AGameStateServices::Get().DetachPersistentScene(u"ControllerPopup");
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	// The callbacks capture nothing and look up the focus and the hero on each call, so they
	// follow a change of player or hero. A multiplayer level installs neither.
	if (pTerrain != TNULL && !IsMultiplayer()) {
		pTerrain->SetPositionCallback([](ATerrain2Interface*, Varen::TVector4* a_pOut) {
			Varen::TVector3 vFocus;
			GetStreamingFocus(vFocus);
			*a_pOut = Varen::TVector4(vFocus, 1.0f);
		});
		// The world meshes of the cells round the current player's hero enter the world.
		pTerrain->SetHeroPositionCallback([](Varen::TVector4* a_pOut) {
			const APlomEntity* pHero =
			    APlayerManager::IsSingletonCreated() ? APlayerManager::GetSingleton()->GetCurrentPlayerPlom() : TNULL;
			// False leaves the output unwritten. It is the answer while there is no player manager
			// or the current player has no hero.
			if (pHero == TNULL) return TFALSE;
			*a_pOut = pHero->GetBodyPosition();
			return TTRUE;
		});
	}
	AGameState::OnInsertion();
	// OnRemoval undoes this with Clear.
	m_oPauseHelper.Init();
	if (ACheatManager* pCheats = ACheatManager::GetSingleton()) pCheats->SetEnabled(TTRUE, TTRUE);
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		pStatus->SetCurrentCheckPoint(0);
		pStatus->HasCheckPoints();
	}
	ResetRespawnPoints();
	// Created only when none exists. A restart resets this same map, and OnRemoval deletes it.
	if (APlomInputMap::GetInstance() == TNULL) new APlomInputMap;
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers != TNULL) {
		pPlayers->CreatePlayers();
		pPlayers->InitAllPatterns();
		// Viewports are handed out once the players exist, and only if there is a renderer.
		if (ARenderer::IsSingletonCreated()) pPlayers->AssignViewports();
	}
	BlackOut();
	// The start delay applies with one player whose start is no camera sequence, or with two or
	// more players.
	if (HasStartDelay()) BeginStartDelay();
	StartLevelMusic();
	StartSprintChallenge(TTRUE);
	// The root scene and the pause menu wait off the canvas for a pause or the level's end.
	AGameStateServices::Get().CreateDetachedScene("ingame.xur", u"InGame");
	// The choice of file matches the one in AInGameStateHelper::OpenPauseMenu, which asks for the
	// menu by file name, so the two have to change together.
	AGameStateServices::Get().CreateDetachedScene(IsMultiplayer() ? "mppausemenu.xur" : "pausemenu.xur", u"PauseMenu");
	ApplyLevelTimer();
	AChallengeManager::CreateRewardEffect();
	// The order is players, cameras, then the focus override, and RestartLevel keeps it too.
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->ResetCameras();
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->ClearFocusOverride();
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->OnLevelStarted();
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->SetPaused(TFALSE);
	// The count is static and outlives a level, so the start and the restart each have to zero it.
	AStreetSpawner::ResetLiveCountGlobal();
}

// True without a player manager, and for a player count other than one, zero included. With
// exactly one player the delay is dropped only if that player has an entity that is in a camera
// sequence.
TBOOL AInGameState::HasStartDelay()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || pPlayers->GetNumPlayers() != 1) return TTRUE;
	const APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(0));
	return pData->m_pPlom == TNULL || !pData->IsInCameraSequence();
}

// Puts the loaded level back to its start by resetting the managers that exist; the level's data
// stays in memory. Rendering is finished first, then spawned things are removed, placed entities,
// players and cameras are reset, and last come the challenge, the timer and the HUD.
void AInGameState::RestartLevel()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// The colour is set ahead of BlackOut further down, so the cover that goes up is already
	// black.
	if (pStatus != TNULL && pStatus->GetSPLevel() == LAST_STORY_LEVEL)
		AGameStateController::GetSingleton()->SetFadeColour(OPAQUE_BLACK, 0);
	if (pStatus != TNULL) pStatus->ReleaseTargets();
	SetPhysicsBatchDeferral(TFALSE);
	// The steps below clear decals, paint and pooled entities that a frame still being drawn could
	// be using.
	WaitForEndOfRender();
	StopEndCountdown();
	const ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	// The same level record is started again, so nothing has to be looked up or loaded.
	if (pStatus != TNULL && pLevelInfo != TNULL) pStatus->StartLevel(pLevelInfo->GetLevel());
	ASoundInterface::SetCategoryPaused(2, TFALSE);
	// The level's emitters back to their start states, unpaused.
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) {
		pPositional->ResetSoundEmitters();
		pPositional->SetPaused(TFALSE);
	}
	// Then the painted world's reset: the colour change's transitions, the shader effects, the
	// building manager's instances.
	if (AJellyShader* pJelly = AJellyShader::GetSingleton()) pJelly->ResetAll();
	if (AShaderEffects* pEffects = AShaderEffects::GetSingleton()) pEffects->RemoveAll();
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->ResetAll();
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) pDecals->ClearDecals();
	if (APaintParticleSystem* pPaint = APaintParticleSystem::GetInstance()) pPaint->Reset();
	if (ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance()) pTerrain->OnLevelRestart();
	ResetRespawnPoints();
	AStreetSpawner::ResetLiveCountGlobal();
	// DespawnAll takes one type at a time, hence the loop over the whole range of types.
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton())
		for (TINT eType = 0; eType < ENEMYTYPE_COUNT; eType++) pEnemies->DespawnAll(eType);
	if (ASpawnedCivManager* pCivs = ASpawnedCivManager::GetSingleton()) pCivs->RemoveAll();
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->ReleaseAll();
	if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton()) pProjectiles->DestroyAllProjectiles();
	// Runs after enemies, civilians, pooled entities and projectiles have been cleared away.
	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->ResetAllEntities();
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	// The cameras are handled in two parts: StartLevel before the players are reset, ResetCameras
	// and Activate after it, when the players are back at their start.
	if (pCameras != TNULL) pCameras->StartLevel();
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->ResetPlayers();
	if (pCameras != TNULL) {
		pCameras->ResetCameras();
		pCameras->Activate();
	}
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->ClearFocusOverride();
	if (AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) pEnvironment->Reset();
	if (AEnvParticles* pEmitters = AEnvParticles::GetSingleton()) pEmitters->KillAllEmitters();
	if (Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton()) pParticles->ReleaseAll();
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->ResetChallenges();
	if (pStatus != TNULL) pStatus->OnLevelStarted();
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) {
		pInputMap->Reset();
		// Two or more players, or a multiplayer level before the players are known.
		const APlayerManager* pPlayers = APlayerManager::GetSingleton();
		const TINT iKnown = pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0;
		// A known player count wins over the kind of level. With 0 known players a multiplayer
		// level counts as 2 and is suspended, any other level counts as 1 and resumes; with 1
		// known player input resumes even in multiplayer.
		const TINT iPlayers = iKnown > 0 ? iKnown : IsMultiplayer() ? 2 : 1;
		if (iPlayers < 2) pInputMap->Resume();
		else pInputMap->SuspendFor(-1.0f);
	}
	BlackOut();
	// Asked again after ResetPlayers, because the answer depends on whether the single player is
	// in a camera sequence now.
	if (HasStartDelay()) BeginStartDelay();
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		// Restarting and then pausing leaves the new run of the music waiting. Unlike
		// StartLevelMusic, this pauses a multiplayer level too, but locks the pause only outside
		// multiplayer.
		pMusic->RestartMusic();
		pMusic->PauseMusic(TTRUE, 0.0f);
		if (!IsMultiplayer()) pMusic->SetPauseLocked(TTRUE);
	}
	if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) {
		// The streams are stopped before the pause is lifted, otherwise those of the broken-off
		// run could be heard again.
		pStreams->StopAll();
		pStreams->SetPaused(TFALSE, 0);
	}
	m_bPaused = TFALSE;
	// ResetChallenges has run by now, and ApplyLevelTimer on the next line needs the challenge
	// this starts.
	StartSprintChallenge(TFALSE);
	ApplyLevelTimer();
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->ResetForLevel();
	ClearHelpHandOver();
	AGameStateController::GetSingleton()->SetFadeDuringPause(TFALSE);
	Varen::TXUIScene* pFocussedScene = AGameStateServices::Get().GetActiveScene();
	TASSERT(pFocussedScene == TNULL || pFocussedScene->IsA(&TGetClass(APlomInGame)));
	// The type test guards the cast below: a scene of another class is left as it is.
	if (pFocussedScene != TNULL && pFocussedScene->IsA(&TGetClass(APlomInGame))) {
		static_cast<APlomInGame*>(pFocussedScene)->CloseOverlayScenes();
	}
}

// Takes the level down roughly from users to what they use: scenes and sounds, players, entities,
// terrain, physics world, effects and last the level's data blocks. Much of it goes through static
// release functions of ALoadLevelState, which an abandoned load uses too, so a change there
// affects both roads.
void AInGameState::OnRemoval()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	SetPhysicsBatchDeferral(TFALSE);
	WaitForEndOfRender();
	AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton();
	if (pStreams != TNULL) pStreams->UnloadAll();
	// Both pointers are dropped before DestroyAllScenes, so neither is left pointing at a
	// destroyed scene.
	m_pControllerPopup = TNULL;
	m_pHud = TNULL;
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		// The loading state locked the pause when it finished. The music manager outlives the
		// level, so the lock would otherwise carry over.
		pMusic->SetPauseLocked(TFALSE);
		pMusic->ClearMusicOverride();
	}
	if (pStreams != TNULL) {
		pStreams->StopAll();
		pStreams->SetPaused(TFALSE, 0);
	}
	AGameStateServices::Get().DestroyAllScenes();
	// Done while the entities, terrain instances and emitter data that these sounds point at are
	// still there.
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->ClearAll();
	if (APhysicsSoundManager* pPhysicsSounds = APhysicsSoundManager::GetSingleton()) pPhysicsSounds->ClearAll();
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->ResetAll();
	if (APaintParticleSystem* pPaint = APaintParticleSystem::GetInstance()) pPaint->Reset();
	// FMOD is touched only once the sound system is initialised; without sound there is no event
	// to stop.
	if (const Varen::TSound* pSound = Varen::TSound::GetSingleton(); pSound != TNULL && pSound->IsInitialised()) {
		if (FMOD::EventCategory* pAll = ASoundInterface::GetCategory(0)) Varen::TSound::ErrorCheck(pAll->stopAllEvents());
	}
	if (ASpawnedCivManager* pCivs = ASpawnedCivManager::GetSingleton()) pCivs->RemoveAll();
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->Shutdown();
	// This and the next call undo loads made in ALoadLevelState::BindLevelSharedData. The effect
	// bindings made there are released further down.
	ACameraShakeFunction::UnloadCommonShakes();
	APlomProperties::Unload();
	// The marker effects go while the particle system still holds the level's effect library.
	if (AZJumpData* pZJump = AZJumpData::GetSingleton()) pZJump->DestroyMarkerEffects();
	// Deleting a null pointer does nothing in C++, so singletons deleted this way need no test
	// first.
	delete ANavMarkers::GetInstance();
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->ClearLevelData();
	delete APlomInputMap::GetInstance();
	ALoadLevelState::ReleaseJellyShader();
	ALoadLevelState::ReleaseWaterTextures();
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->ClearCheckPoints();
	delete AGndMotorList::GetSingleton();
	// The entities go ahead of the terrain, the entity system and the physics world, which are all
	// released below.
	ALoadLevelState::DestroyLevelEntities();
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->ClearPatternTextures();
	ALoadLevelState::ReleaseTerrain();
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->Deinit();
	if (APickupManager* pPickups = APickupManager::GetSingleton()) pPickups->CheckLevelEnd();
	if (AVibrationManager* pVibration = AVibrationManager::GetSingleton()) pVibration->StopAll();
	pController->ResetFades();
	if (pStreams != TNULL && Varen::TSound::GetSingleton() != TNULL && Varen::TSound::GetSingleton()->IsInitialised())
		pStreams->ForgetVOMappings();
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic != TNULL) pMusic->UnloadMusic();
	delete AShaderEffects::GetSingleton();
	if (ACheatManager* pCheats = ACheatManager::GetSingleton()) pCheats->SetEnabled(TFALSE, TTRUE);
	if (pMusic != TNULL) pMusic->PauseMusicImmediately();
	// Depends on the level's mode here, while an abandoned load destroys the challenges in any
	// mode.
	ReleaseChallenges();
	ALoadLevelState::ReleaseEnvironment();
	if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton()) pProjectiles->DeletePools();
	delete AStencilShadow::GetSingleton();
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) pDecals->Destroy();
	ALoadLevelState::ReleaseRegions();
	if (AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton()) pFX->Unload();
	// Stopped only after the entities have been destroyed.
	StopEntitySystem();
	AShadow::ResetCount();
	ALoadLevelState::ReleasePhysicsWorld();
	AGameState::OnRemoval();
	// The classes give up their bindings before the particle system unloads the effects; the
	// assertion below expects no effect to be left.
	ALoadLevelState::ReleaseEffectBindings();
	ABigPaintBot::ReleaseMaterials();
	AChallengeManager::DestroyRewardEffect();
	// A skin shader of another class makes the cast give null, and this step is skipped.
	if (ASkinShaderHAL* pSkinShader = Varen::TObject::DynamicCast<ASkinShaderHAL>(ASkinShader::GetSingleton()))
		pSkinShader->ResetFakeOpaqueFades();
	delete ALightingData::GetSingleton();
	if (Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton()) {
		pParticles->ReleaseAll();
		pParticles->UnloadEffects();
		TASSERT(Varen::TParticleSystem::GetSingleton()->GetEffectManager()->GetNumEffects() == 0);
	}
	// Has to follow everything that reads the level's blocks, the effect library above included.
	ALoadLevelState::ReleaseLevelData();
	if (Varen::TRender* pRender = Varen::TRender::GetSingleton()) {
		// Placed after the releases above, so the resources they gave up are within reach of these
		// passes.
		for (TINT i = 0; i < TEARDOWN_RESOURCE_FLUSHES; i++) pRender->FlushDyingResources();
	}
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) {
		// The renderer stays after the level, so the background colour and fog are put back by
		// hand.
		pRenderer->SetBackgroundColour(0, 0, 0);
		pRenderer->SetFogEnabled(TFALSE);
	}
	AGameStateServices::Get().SetApplicationPaused(TFALSE);
	m_oPauseHelper.Clear();
	// The help hand-over names a prop of this level.
	ClearHelpHandOver();
	// The last story level, completed, keeps its level for the boss end sequence.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		// Both conditions must hold for the status to be kept: level 9 left unfinished is cleared,
		// and so is level 8 when completed.
		if (pStatus->GetSPLevel() != LAST_STORY_LEVEL || !pStatus->IsLevelCompleted()) pStatus->Clear();
	}
	if (pMusic != TNULL) pMusic->PauseMusicImmediately();
	pController->ResetFades();
}

// Respawn points without a key on, keyed ones off, then those of key 0 on.
void AInGameState::ResetRespawnPoints()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	// The reset comes first because it switches keyed points off; in the other order the points of
	// key 0 would end up off as well.
	pStatus->GetPointDataFunction().ResetRespawnPoints();
	pStatus->GetPointDataFunction().SetRespawnPointsEnabled(0, TTRUE);
}
