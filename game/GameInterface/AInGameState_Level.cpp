// The in-game state's bracket around a level's play: the start on the level the loading state
// has built, the restart to the level's start without loading anything again, and the
// teardown that leaves nothing of the level behind. Each runs its calls in a fixed order.
#include "game/GameInterface/AInGameState.h"

#include "game/Cheats/ACheatManager.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Input/AVibrationManager.h"

namespace {

// Physics changes queued at most this many at a time while deferral is on.
constexpr TINT BATCH_DEFERRAL_SIZE = 10;

TBOOL IsMultiplayer()
{
	return AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_Multiplayer);
}

void BlackOut()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.FadeOut(0.0f, 0);
	rServices.SetFadeAlpha(1.0f, 0);
}

} // namespace

void AInGameState::OnInsertion()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.SetBatchDeferral(TTRUE, BATCH_DEFERRAL_SIZE);
	// Not built yet: TXUI. The persistent "ControllerPopup" scene is found, kept as the
	// controller popup and unlinked from its parent. In a single-player level GetStreamingFocus
	// becomes ATerrain2Interface's focus callback.
	AGameState::OnInsertion();
	m_oPauseHelper.Init();
	if (ACheatManager* pCheats = ACheatManager::GetSingleton()) pCheats->SetEnabled(TTRUE, TTRUE);
	// Not built yet, in this order: AGameStatus's SetCurrentCheckpoint(0) and
	// ActivateFirstCheckpoint; APointDataFunction's ResetPoints and EnablePoints(0, true).
	if (APlomInputMap::GetInstance() == TNULL) new APlomInputMap;
	// Not built yet: APlayerManager's SpawnPlayers, ResetPlayers and SetUpViewports.
	BlackOut();
	// Not built yet: APlayerManager. The start delay applies with one player whose start is no
	// camera sequence or with two or more players; until players exist it always applies.
	BeginStartDelay();
	// Not built yet, in this order: AMusicManager (StartMusic(true), or in multiplayer
	// SetPauseLocked(false) and StartMultiplayerMusic; then SetProgressPercent(0)); for a sprint
	// level AChallengeManager's StartNearestChallenge and SetMarkersHidden(true); the persistent
	// scenes "InGame" ("ingame.xur") and "PauseMenu" ("mppausemenu.xur" in multiplayer, else
	// "pausemenu.xur"), created and unlinked.
	// Not built yet: the level timer rule, which needs AGameStatus and AChallengeManager. A sprint
	// level's timer is -1 when the current challenge's data has its byte at offset 52 set, else
	// AChallengeManager::GetProgressTotal times the record's m_sprintTimerPercent / 100, rounded
	// up; other levels take m_pTimerValue in level modes -1, 0 and 3, else m_pTimerValueMode2 in
	// mode 2, and have no timer without one. A value goes to AGameStatus::LevelData::SetTimer(value, 0).
	// Then, in this order: AChallengeManager::CreateChallengeEffect;
	// ACameraManager::ResetCameras; APlayerManager::ClearFocusOverride;
	// AGameStatus::ResetLevelStatus; APositionalSoundManager::SetPaused(false); the street
	// spawners' shared live count set to 0.
}

void AInGameState::RestartLevel()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	// Not built yet: AGameStatus::GetStoryLevel. In story level 9 viewport 0's fade colour goes
	// back to opaque black (SetFadeColour(0xFF000000, 0)), keeping its alpha.
	// Not built yet: AGameStatus::ReleaseMultiplayerObjects.
	rServices.SetBatchDeferral(TFALSE, BATCH_DEFERRAL_SIZE);
	// Not built yet: TRenderDX11::WaitForEndOfRender.
	StopEndCountdown();
	// Not built yet, in this order: AGameStatus::SetLevelData with the current level's entry;
	// unpausing sound category 2, APositionalSoundManager's StopAll and SetPaused(false); the
	// painted world's reset (AJellyShader::ResetTransitions, AShaderEffects::ClearEffects,
	// ABuildingManager::ResetInstances, ADecalManager::ClearDecals, APaintParticleSystem::Clear,
	// ATerrain2Interface::ResetCells); APointDataFunction's ResetPoints and EnablePoints(0,
	// true); the street spawners' live count; AEnemyManager::ResetPlayerTargets for players 0-3;
	// ASpawnedCivManager::ReleaseAll.
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->ReleaseAll();
	// Not built yet: AProjectileManager::ClearAll.
	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->ResetAllEntities();
	// Not built yet, in this order: ACameraManager's ResetLevelCameras,
	// APlayerManager::ResetForRestart, ACameraManager's ResetCameras and EnableCameras, APlayerManager::ClearFocusOverride; AEnvironmentFX::ResetSettings,
	// AEnvParticles::ReleaseEmitters, TParticleSystem::RemoveAllEffects,
	// AChallengeManager::ResetChallenges, AGameStatus::ResetLevelStatus.
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) {
		pInputMap->Reset();
		// Not built yet: APlayerManager; a multiplayer level stands for two or more players.
		if (!IsMultiplayer()) pInputMap->Resume();
		else pInputMap->SuspendFor(-1.0f);
	}
	BlackOut();
	BeginStartDelay();
	// Not built yet, in this order: AMusicManager's RestartMusic, PauseMusic(true, 0) and, outside
	// multiplayer, SetPauseLocked(true); AStreamingSoundPlayer's StopAll and SetPaused(false, 0).
	m_bPaused = TFALSE;
	// Not built yet: for a sprint level (one player asserted) AChallengeManager::
	// StartNearestChallenge; then the level timer rule (see OnInsertion).
	// Not built yet: APlomHud::ResetForRestart when the main HUD exists.
	m_pHelpVRB = TNULL;
	m_szHelpTopic[0] = '\0';
	m_pHelpProp = TNULL;
	rServices.SetFadeDuringPause(TFALSE);
	// Not built yet: TXUI. The active scene is asserted to be the in-game root (APlomInGame),
	// whose CloseOverlayScenes runs here.
}

void AInGameState::OnRemoval()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.SetBatchDeferral(TFALSE, BATCH_DEFERRAL_SIZE);
	// Not built yet: TRenderDX11::WaitForEndOfRender, then AStreamingSoundPlayer::UnloadAll.
	m_pControllerPopup = TNULL;
	// Not built yet, in this order: AMusicManager's SetPauseLocked(false) and ClearMusicOverride;
	// AStreamingSoundPlayer's StopAll and SetPaused(false, 0); TXUI::DestroyAllScenes;
	// APositionalSoundManager::UnloadEmitters, APhysicsSoundManager::ReleaseAll,
	// ABuildingManager::ResetInstances, APaintParticleSystem::Clear; with TSound, stopping sound
	// category 0; ASpawnedCivManager::ReleaseAll, APlayerManager::ReleasePlayers,
	// ACameraShakeFunction::ClearCommonCameraShake, APlomEntity::ReleaseProperties; AZJumpData
	// (marker effects removed) and ANavMarkers deleted; ACameraManager::EndLevel.
	delete APlomInputMap::GetInstance();
	// Not built yet, in this order: AJellyShader's ResetTransitions and ReleaseLevelResources
	// (asserting "bRes"); TWorldShader::ClearWaterTextures; AGameStatus::ClearCheckpoints; the
	// ground-motor list deleted; AEnemyManager::ReleaseAll.
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->DestroyPools();
	// Not built yet: APlatformManager::ReleaseAll.
	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->DestroyAllEntities();
	// Not built yet, in this order: APlayerManager::UnbindRegionPatterns; ATerrain2Interface
	// deleted; ABuildingManager::UnloadLevel; APickupManager::UnloadLevel.
	if (AVibrationManager* pVibration = AVibrationManager::GetSingleton()) pVibration->StopAll();
	rServices.ResetFades();
	// Not built yet, in this order: with TSound, AStreamingSoundPlayer::ForgetVOMappings;
	// AMusicManager::UnloadMusic; AShaderEffects deleted.
	if (ACheatManager* pCheats = ACheatManager::GetSingleton()) pCheats->SetEnabled(TFALSE, TTRUE);
	// Not built yet, in this order: AMusicManager::PauseMusicImmediately; in level modes 0, 3
	// and -1 (not free paint) AChallengeManager::ReleaseChallengeData; AEnvParticles and
	// AEnvironmentFX deleted; AProjectileManager::DeletePools; AStencilShadow deleted;
	// ADecalManager::EndLevel.
	ALoadLevelState::ReleaseRegions();
	// Not built yet: AFXCompositionManager::ReleaseLevelFX.
	StopEntitySystem();
	// Not built yet, in this order: AShadow::ResetCount; TPhysicsManager::Destroy.
	AGameState::OnRemoval();
	// Not built yet, in this order: the per-level effect references (ALeechBot2, APlomEntity,
	// APickupManager, AChallengeManager::DestroyChallengeEffect, APropWaterHydrant);
	// ASkinShader::ResetSkins; ALightingData deleted; TParticleSystem's RemoveAllEffects and
	// UnloadEffects, asserting that no effect is left.
	ALoadLevelState::ReleaseLevelData();
	// Not built yet: TRender::FlushDyingResources seven times; ARenderer's background colour
	// (0, 0, 0) and fog off.
	rServices.SetApplicationPaused(TFALSE);
	m_oPauseHelper.Clear();
	// Not built yet: AGameStatus::Reset, unless the level was story level 9 and completed;
	// AMusicManager::PauseMusicImmediately.
	rServices.ResetFades();
}
