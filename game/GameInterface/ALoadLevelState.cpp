/*
 * Loads a level in stages behind a loading screen and then hands over to the in-game state.
 * SetState stores a stage and runs its entry work through EnterStage; UpdateStage polls the
 * current stage and moves on when its work is done, so the start and the finish of one stage often
 * sit in two methods. What is loaded lives in singletons that the in-game state takes over.
 * OnRemoval either pushes that state or releases the partial load, using static functions that the
 * in-game teardown shares.
 */
#include "game/Shaders/AJellyShader.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameInterface/ALoadLevelState.h"

#include <cstdio>
#include <strings.h>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Varen/TUtil.h"
#include "engine/Sound/TSound.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARegionManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AIOObjectLoader.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropWaterHydrant.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/AZJumpData.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Memory/AMemory.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Render/ARenderer.h"
#include "game/Render/ARendererServices.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Shaders/AShaderEffects/AShaderEffects.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/ASoundMap.h"
#include "game/Sound/ASoundTextureSwapManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/InGame/APlomLoadingScreen.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"

using namespace Varen;

TDEFINE_CLASS(ALoadLevelState, AGameState);

namespace {

TWorldShaderHAL* WorldShaderHAL()
{
	// Null stands for no world shader as well as for one of another class; both users then skip
	// their water texture step.
	TWorldShader* pShader = TWorldShader::GetSingleton();
	return pShader != TNULL && pShader->IsA(&TGetClass(TWorldShaderHAL)) ? static_cast<TWorldShaderHAL*>(pShader) : TNULL;
}

struct LoadingScreenFiles
{
	const TCHAR* m_szContainer;
	const TCHAR* m_szScene;
};

// The story level number is the index, so the order of the rows matters: level 3 shows the
// tintradam screen. Row 0 also serves as the fallback.
constexpr LoadingScreenFiles s_aStoryScreens[ALoadLevelState::NUM_STORY_LEVELS] = {
	{ "loadingscreen.vrb", "loadingscreen.xur" },
	{ "loadingscreen_uptown.vrb", "loadingscreen_uptown.xur" },
	{ "loadingscreen_downtown.vrb", "loadingscreen_downtown.xur" },
	{ "loadingscreen_tintradam.vrb", "loadingscreen_tintradam.xur" },
	{ "loadingscreen_prismoor.vrb", "loadingscreen_prismoor.xur" },
	{ "loadingscreen_thedocklands.vrb", "loadingscreen_thedocklands.xur" },
	{ "loadingscreen_hanging_gardens.vrb", "loadingscreen_hanging_gardens.xur" },
	{ "loadingscreen_tintracity.vrb", "loadingscreen_tintracity.xur" },
	{ "loadingscreen_grymhall.vrb", "loadingscreen_grymhall.xur" },
	{ "loadingscreen_lakelumria.vrb", "loadingscreen_lakelumria.xur" },
};

constexpr LoadingScreenFiles SPRINT_SCREEN = { "loadingsprint.vrb", "loadingsprint.xur" };
constexpr LoadingScreenFiles MULTIPLAYER_SCREEN = { "loadingscreen_multi.vrb", "loadingscreen_multi.xur" };

TBOOL LoadLevelStateIsStreaming()
{
	return !AGameStateServices::Get().IsStreamingIdle();
}

// The stages that only a sound system needs (4, 6, 7) are skipped without one.
TBOOL IsSoundInitialised()
{
	const Varen::TSound* pSound = Varen::TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised();
}

TBOOL LoadLevelStateIsMultiplayer()
{
	return AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_Multiplayer);
}

} // namespace

// Leaves level, name and next state empty and, unlike the other constructor, touches neither the
// game status nor the shader effects.
ALoadLevelState::ALoadLevelState()
    : m_wszDisplayName(TNULL), m_pNextState(TNULL), m_State(STATE_WaitForStreaming), m_levelProperties(TNULL),
      m_bFadeInPending(TTRUE), m_bLoadingScreenPushed(TFALSE), m_pEntityLoader(TNULL), m_pTerrainHeader(TNULL)
{
}

// Prepares the game status for the level and creates the shader effects. The state owns
// a_pNextState from here until OnRemoval pushes or deletes it.
ALoadLevelState::ALoadLevelState(AInGameState* a_pNextState, const ALevelInformation::LevelProperties* a_pLevel,
                                 const TWCHAR* a_wszDisplayName)
    : m_wszDisplayName(a_wszDisplayName), m_pNextState(a_pNextState), m_State(STATE_WaitForStreaming),
      m_levelProperties(a_pLevel), m_bFadeInPending(TTRUE), m_bLoadingScreenPushed(TFALSE), m_pEntityLoader(TNULL),
      m_pTerrainHeader(TNULL)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusicImmediately();
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	const ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	if (pStatus != TNULL && pLevels != TNULL && a_pLevel != TNULL) {
		// A level left at its continue prompt never reached the in-game state's clearing.
		pStatus->Clear();
		// Clear has to stay ahead of this line and the next, which fill the status for the new
		// level.
		pStatus->SetLevelIndex(pLevels->GetLevelIndexFromRecord(a_pLevel));
		pStatus->StartLevel(a_pLevel);
	}
	TASSERT(!AShaderEffects::IsSingletonCreated());
	// These effects pass to the in-game state when loading succeeds. On the other roads this class
	// deletes them, in OnRemoval or in the destructor.
	if (!AShaderEffects::IsSingletonCreated()) AShaderEffects::CreateSingleton();
	SetState(STATE_WaitForStreaming);
}

ALoadLevelState::~ALoadLevelState()
{
	// A level that never started takes its shader effects with it; a started one's in-game
	// state deletes them.
	if (m_pNextState != TNULL) {
		// OnRemoval sets the pointer to null on both its roads, so this branch is for a state
		// destroyed without having been removed.
		m_pNextState->Delete();
		delete AShaderEffects::GetSingleton();
	}
	// Not null only if the state ends between the start of STATE_Entities and the end of its work.
	delete m_pEntityLoader;
}

void ALoadLevelState::OnInsertion()
{
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->SetLoadingRender(TTRUE);
	AXUIPackages::LoadSkin("skin.vrb", "skin.xur");
	AXUIPackages::LoadInGamePackage("ingame.vrb");
	// The mode's package is chosen once, at insertion, from the multiplayer fact.
	AXUIPackages::LoadModePackage(LoadLevelStateIsMultiplayer() ? "ingame_mp.vrb" : "ingame_sp.vrb", TTRUE);
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		APlayerManager* pPlayers = APlayerManager::GetSingleton();
		// Without a player manager no cursor is active.
		pGUIManager->SetActiveCursors(pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0);
	}
}

// Returns 0 while loading goes on and 1 on the update that handles STATE_Done.
TINT ALoadLevelState::OnUpdate(TFLOAT a_fDeltaTime)
{
	UpdateFadeIn();
	// The loading screen receives the press at its continue prompt through the UI's input.
	AGameStateServices::Get().Tick(AGameStateServices::SYSTEM_UIInput, a_fDeltaTime);
	// Shows the popup the loading screen made when a player's controller is missing.
	AGameStateServices::Get().Tick(AGameStateServices::SYSTEM_ControllerPopup, a_fDeltaTime);
	// The base update is not run: the console key is not watched while a level loads.
	return UpdateStage(a_fDeltaTime);
}

void ALoadLevelState::UpdateFadeIn()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	// Waits for a fade that is finished and fully opaque. At alpha 0.5, or while a fade is
	// running, the request stays pending for the next update; once met it is used up, so the fade
	// in starts one time.
	if (!m_bFadeInPending || pController->IsFading(0) || pController->GetFadeAlpha(0) != 1.0f) return;
	m_bFadeInPending = TFALSE;
	pController->FadeIn(FADE_IN_TIME, 0);
}

// The entry work runs at once, in the same update that ended the stage before. The new stage is
// first polled on the next update, so a stage takes at least one update.
void ALoadLevelState::SetState(TINT a_iState)
{
	m_State = a_iState;
	EnterStage(a_iState);
}

// The way out of STATE_WaitForOK: UpdateStage does nothing in that stage until this call moves it
// to STATE_Done.
void ALoadLevelState::Continue()
{
	TASSERT(m_State == STATE_WaitForOK);
	// Finishing earlier would push the in-game state over a level that is not loaded.
	if (m_State == STATE_WaitForOK) SetState(STATE_Done);
}

// Work that must happen once per stage belongs here, since UpdateStage repeats while it waits. A
// stage without a case has no entry work.
void ALoadLevelState::EnterStage(TINT a_iState)
{
	switch (a_iState) {
	case STATE_LoadingScreen: BuildLoadingScreen(); break;
	case STATE_Music: LoadMusic(); break;
	case STATE_LevelData: StartLevelData(); break;
	case STATE_SoundBanks:
		// Only starts the load; UpdateStage waits for the banks to be ready.
		if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) pStreams->LoadVOBank();
		break;
	case STATE_World: EnterWorld(); break;
	case STATE_EnvParticles: CreateEnvParticles(); break;
	case STATE_AINetwork:
		if (AAINetwork* pNetwork = AAINetwork::GetSingleton()) {
			ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
			pNetwork->BeginLoad(pLevelInfo != TNULL ? pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_Network) : TNULL);
		}
		break;
	case STATE_LevelFX:
		if (AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton())
			pFX->LoadFromLevel(ACurrentLevelInformation::DATABLOCK_FxData);
		break;
	case STATE_TerrainInstances:
		// A level whose terrain was missing or refused gets no interface, and the terrain stages
		// then pass without waiting.
		if (ATerrain2::GetInstance() != TNULL && ATerrain2Interface::GetInstance() == TNULL)
			(new ATerrain2Interface(0, !LoadLevelStateIsMultiplayer()))->OnLevelStart();
		break;
	case STATE_StartCells:
		if (ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance()) {
			// Without streaming every cell is loaded, so the start position does not matter.
			if (!IsTerrainStreamed()) {
				pTerrain->LoadAllCells();
				break;
			}
			// The first player's start point, or the origin without one, lowered by 10. The
			// terrain takes no facing: it loads the start cell and all its neighbours at once.
			AGameStatus* pStatus = AGameStatus::GetSingleton();
			const APointDataFunction::Point* pStart =
			    pStatus != TNULL ? pStatus->GetPointDataFunction().GetFirstPoint(APointDataFunction::POINT_PLAYER_1_START) : TNULL;
			TVector4 vStart = pStart != TNULL ? pStart->GetPosition() : TVector4(0.0f, 0.0f, 0.0f, 1.0f);
			// Only the local copy is lowered: a start point at height 12 asks for cells from
			// height 2, and the stored point keeps its 12.
			vStart.y -= START_CELL_DROP;
			pTerrain->StartAtPosition(&vStart);
		}
		break;
	case STATE_EnvironmentFX: StartEnvironment(); break;
	// UpdateStage drives this loader and deletes it when it has finished.
	case STATE_Entities: m_pEntityLoader = new AEntityLoader; break;
	default: break;
	}
}

// Moves on by at most one stage per call. A stage that has to wait returns 0 and is polled again,
// so what stands before such a return must bear repeating.
TINT ALoadLevelState::UpdateStage(TFLOAT)
{
	// Without sound the path goes from the loading screen straight to the level data, and from the
	// regions straight to the particles.
	const TBOOL bSound = IsSoundInitialised();
	switch (m_State) {
	case STATE_WaitForStreaming:
		if (!LoadLevelStateIsStreaming()) SetState(STATE_LoadingScreen);
		return 0;
	case STATE_LoadingScreen: SetState(bSound ? STATE_Music : STATE_LevelData); return 0;
	case STATE_Music:
		// Waits until no streaming is left, not just that of the music.
		if (!LoadLevelStateIsStreaming()) SetState(STATE_LevelData);
		return 0;
	case STATE_LevelData:
		// FinishLevelData does its one-time work in the call that answers true. The change of
		// stage must follow at once, or that work would be done twice.
		if (FinishLevelData()) SetState(STATE_Regions);
		return 0;
	case STATE_Regions:
		CreateRegionManager();
		SetState(bSound ? STATE_RegionSounds : STATE_Particles);
		return 0;
	case STATE_RegionSounds: {
		ARegionManager* pRegions = ARegionManager::GetSingleton();
		// The region sounds advance through this call, so the stage has to keep making it until
		// loading ends.
		if (pRegions != TNULL && pRegions->IsSoundLoading()) {
			pRegions->UpdateSoundLoading();
			return 0;
		}
		SetState(STATE_SoundBanks);
		return 0;
	}
	case STATE_SoundBanks:
		if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton(); pStreams != TNULL && !pStreams->AreBanksReady()) {
			// The stream player is driven from here, with a time step of zero, until its banks are
			// ready.
			pStreams->Update(0.0f);
			return 0;
		}
		SetState(STATE_Particles);
		return 0;
	case STATE_Particles:
		// The effect library has to be in before the next stage, where the entity classes load
		// their own effects.
		LoadLevelEffects();
		SetState(STATE_SharedData);
		return 0;
	case STATE_SharedData:
		BindLevelSharedData();
		SetState(STATE_World);
		return 0;
	case STATE_World:
		if (FinishWorld()) SetState(STATE_EnvParticles);
		return 0;
	case STATE_EnvParticles:
		// The emitters have nothing to load: they come from the entities that place them.
		SetState(STATE_AINetwork);
		return 0;
	case STATE_AINetwork:
		if (AAINetwork* pNetwork = AAINetwork::GetSingleton()) {
			// False means the load is still going on. A level without a network manager goes
			// straight on.
			if (!pNetwork->UpdateLoad()) return 0;
		}
		CreateLevelPoints();
		SetState(STATE_LevelFX);
		return 0;
	case STATE_LevelFX:
		if (AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton()) {
			if (!pFX->PollLoad()) return 0;
		}
		SetState(STATE_TerrainInstances);
		return 0;
	case STATE_TerrainInstances:
		if (ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance()) {
			// True means there is more to create, the opposite sense to PollLoad in the stage
			// before.
			if (pTerrain->CreateInstances(TTRUE)) return 0;
		}
		// The jump data was made by CreateLevelPoints at the end of the network stage, so that
		// stage must stay earlier.
		if (AZJumpData* pZJump = AZJumpData::GetSingleton()) pZJump->CreateMarkerEffects();
		SetState(STATE_StartCells);
		return 0;
	case STATE_StartCells:
		if (ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance()) {
			if (pTerrain->IsLoading()) return 0;
		}
		// The probe needs both the physics world and the loaded start cells; run earlier, it would
		// report ground as missing that had yet to load.
		CheckStartGround();
		SetState(STATE_EnvironmentFX);
		return 0;
	case STATE_EnvironmentFX:
		if (!PollEnvironment()) return 0;
		SetState(STATE_Settle);
		return 0;
	// Has no work of its own and only puts one update between the environment and the cameras.
	case STATE_Settle: SetState(STATE_Cameras); return 0;
	case STATE_Cameras:
		if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->LoadLevelData();
		SetState(STATE_Entities);
		return 0;
	case STATE_Entities:
		// The loader creates and prepares the placed entities in 0.005 s slices.
		if (m_pEntityLoader != TNULL && m_pEntityLoader->Update()) return 0;
		// The null on the next line keeps the destructor from deleting the loader a second time.
		delete m_pEntityLoader;
		m_pEntityLoader = TNULL;
		if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->UpdateCellsAndLOD();
		if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->LoadPatternTextures();
		SetState(STATE_WaitForOK);
		return 0;
	// The level is complete by now; only Continue leads on.
	case STATE_WaitForOK: return 0;
	case STATE_Done:
		if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) {
			// The loop is stopped before the sound group it plays from is unloaded.
			pLoader->StopLoadingLoop();
			pLoader->UnloadLoadingLoopGroup();
		}
		if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
			pMusic->OpenMusicStream();
			// Keeps the opened stream locked until play. StartLevelMusic takes the lock off at
			// once in a multiplayer level.
			pMusic->SetPauseLocked(TTRUE);
		}
		return 1;
	default: return 0;
	}
}

// The order of the tests decides. A sprint level takes the sprint screen whatever the rest says;
// story level -1 takes the multiplayer screen or row 0; level 4 takes the sprint screen in free
// paint and the prismoor screen otherwise. A number out of range, such as 12, falls back to row 0.
const TCHAR* ALoadLevelState::GetLoadingScreenName(TBOOL a_bScene, TBOOL a_bSprintLevel, TINT a_iStoryLevel,
                                                   TBOOL a_bMultiplayer, TINT a_iLevelMode)
{
	const LoadingScreenFiles* pFiles;
	if (a_bSprintLevel) pFiles = &SPRINT_SCREEN;
	else if (a_iStoryLevel == -1) pFiles = a_bMultiplayer ? &MULTIPLAYER_SCREEN : &s_aStoryScreens[0];
	else if (a_iLevelMode == MODE_FreePaint) pFiles = &SPRINT_SCREEN;
	else if (a_iStoryLevel >= 0 && a_iStoryLevel < NUM_STORY_LEVELS) pFiles = &s_aStoryScreens[a_iStoryLevel];
	else {
		TASSERT(a_iStoryLevel >= 0 && a_iStoryLevel < NUM_STORY_LEVELS);
		pFiles = &s_aStoryScreens[0];
	}
	// Container and scene come from the same row, so two calls with equal arguments give a
	// matching pair.
	return a_bScene ? pFiles->m_szScene : pFiles->m_szContainer;
}

void ALoadLevelState::LoadMusic()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL || m_levelProperties == TNULL) return;
	pMusic->SetProgressMaximum(m_levelProperties->m_musicProgressMax);
	// Has to come before the override test below, which is how a multiplayer level gets its random
	// track.
	if (LoadLevelStateIsMultiplayer()) pMusic->SetRandomMusicOverride();
	// A sprint level passes over an override and loads the music named in its own record.
	if (pMusic->UsingMusicOverride() && m_levelProperties->m_sprintLevel == 0) {
		pMusic->LoadOverrideMusicData(TTRUE);
		return;
	}
	const TCHAR* szMusic = m_levelProperties->m_music.Get();
	// A missing name and an empty one both lead to the "default" music.
	pMusic->LoadMusicData(szMusic != TNULL && szMusic[0] != '\0' ? szMusic : "default", TTRUE, TTRUE);
}

// Starts the entity system, then loads the screen's container for the current language and builds
// its scene. If the path does not fit or the file fails to load, it returns early and loading goes
// on without a screen, with m_bLoadingScreenPushed still false.
void ALoadLevelState::BuildLoadingScreen()
{
	// Comes before the early returns below, because later stages need the entity system even when
	// there is no loading screen.
	StartEntitySystem();
	const TCHAR* szFolder = m_levelProperties != TNULL ? m_levelProperties->m_directory.Get() : TNULL;
	TASSERT_SITE(szFolder != TNULL && szFolder[0] != '\0',
	             "TStringManager::String8Length( m_levelProperties->m_directory )", "TASSERT");

	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iStoryLevel = pStatus != TNULL ? pStatus->GetSPLevel() : -1;
	const TBOOL bSprint = m_levelProperties != TNULL && m_levelProperties->m_sprintLevel != 0;
	const TBOOL bFreePaint = AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_FreePaint);
	// Free paint is the only mode passed on; all others go in as -1, since the choice of screen
	// tells no other mode apart.
	const TINT iMode = bFreePaint ? MODE_FreePaint : -1;
	// The call for the scene name below has to pass the same arguments, or the scene would be
	// looked for in the wrong container.
	const TCHAR* szContainer = GetLoadingScreenName(TFALSE, bSprint, iStoryLevel, LoadLevelStateIsMultiplayer(), iMode);

	const TCHAR* szLanguage = ALocaleManager::GetCurrentLanguageCode();
	TCHAR szPath[LOADING_PATH_SIZE];
	TINT iLength = std::snprintf(szPath, sizeof(szPath), "data/xui/%s/%s", szLanguage, szContainer);
	// snprintf returns the length it wanted to write without the final zero, so a result equal to
	// the buffer size already means a cut path; a negative one means an error.
	TBOOL bFits = iLength >= 0 && iLength < LOADING_PATH_SIZE;
	TASSERT_SITE(bFits, "iLen < s_iLen", "TASSERT");
	if (!bFits) return;

	// The memory pool is bound before Load, so that the file's memory can come from it.
	AMemory::BindVRB(m_oLoadingScreenVRB, AMemory::GetPool(AMemory::POOL_XUI));
	TINT res = m_oLoadingScreenVRB.Load(szPath, 0);
	TASSERT(res == TVRB::ERROR_OK);
	if (res != TVRB::ERROR_OK) {
		// The level loads behind a plain black screen.
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Loading screen '%s' could not be loaded (error %d)", szPath, res);
		return;
	}
	// The assets are initialised before the scene that uses them is created. OnRemoval undoes the
	// two steps in reverse.
	TAssetInit::InitAssets(&m_oLoadingScreenVRB, TTRUE, 0);
	AGameStateServices& rServices = AGameStateServices::Get();
	Varen::TXUIScene* pScreen = rServices.CreateScene(GetLoadingScreenName(TTRUE, bSprint, iStoryLevel, LoadLevelStateIsMultiplayer(), iMode), TNULL);
	APlomLoadingScreen* pLoading = Varen::TObject::DynamicCast<APlomLoadingScreen>(pScreen);
	TASSERT_SITE(pScreen == TNULL || pLoading != TNULL, "pScene->IsA( &TGetClass( APlomLoadingScreen ) )", "TASSERT");
	// The name is set before the scene is pushed, and only on a scene of the expected class.
	if (pLoading != TNULL) pLoading->SetLevelName(m_wszDisplayName);
	rServices.PushScene(pScreen);
	m_bLoadingScreenPushed = pLoading != TNULL;
	// The services find the popup again by its id.
	rServices.CreateDetachedScene("controllerscreen.xur", u"ControllerPopup");
}

// Creates the level information and starts its streaming; FinishLevelData waits for the end. If
// one exists already it stays, and nothing new is streamed.
void ALoadLevelState::StartLevelData()
{
	TASSERT(ACurrentLevelInformation::GetSingleton() == TNULL);
	if (ACurrentLevelInformation::GetSingleton() != TNULL) return;
	ACurrentLevelInformation* pLevelInfo = new ACurrentLevelInformation(m_levelProperties);
	pLevelInfo->StartStreaming(LoadLevelStateIsMultiplayer());
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) pDecals->Create();
}

// Answers false until the level's blocks are in, then passes them to the point data and the sound
// emitters and queues the sound groups. It is meant to answer true once per load.
TBOOL ALoadLevelState::FinishLevelData()
{
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	// Missing level information counts as finished, so the load does not hang here.
	if (pLevelInfo != TNULL && pLevelInfo->IsStreaming()) return TFALSE;
	if (AGameStatus* pStatus = AGameStatus::GetSingleton())
		pStatus->GetPointDataFunction().Load(pLevelInfo != TNULL ? pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_PointData) : TNULL);
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pLoader != TNULL) {
		pLoader->AddLoadingGroups();
		pLoader->SetStartLoadingLoop(TTRUE);
	}
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton(); pPositional != TNULL && pLevelInfo != TNULL)
		pPositional->LoadSoundEmitters(pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_SoundEmitter));
	if (const ASoundTextureSwapManager* pSwapSounds = ASoundTextureSwapManager::GetSingleton()) pSwapSounds->QueueSoundGroups();
	if (pLoader != TNULL && LoadLevelStateIsMultiplayer()) pLoader->AddSoundGroupToLoad(ASoundMap::GROUPID_LEVELS_MULTIPLAYER);
	return TTRUE;
}

// Creates a region manager even when the data is missing or malformed. It is then given null, and
// the level goes on without regions.
void ALoadLevelState::CreateRegionManager()
{
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	TVRB* pBlock =
	    pLevelInfo != TNULL ? pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_RegionRuntimeData) : TNULL;
	const void* pSymbol = pBlock != TNULL ? pBlock->GetSymbol(REGION_DATA_SYMBOL) : TNULL;
	const ARegionManager::RuntimeData* pData = static_cast<const ARegionManager::RuntimeData*>(pSymbol);
	// The null test must come first: data that is not null proves there is a block, which the
	// check then dereferences.
	if (pData == TNULL || !ARegionManager::IsRuntimeDataSound(*pBlock, pData)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "The level's region data is missing or malformed: the level has no regions");
		pData = TNULL;
	}
	ARegionManager* pRegions = new ARegionManager(pData);
	// UpdateStage waits for these sounds in STATE_RegionSounds, a stage that is entered under the
	// same condition.
	if (IsSoundInitialised()) pRegions->LoadRegionSoundGroups(0);
}

void ALoadLevelState::LoadLevelEffects()
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	if (pParticles == TNULL || pLevelInfo == TNULL) return;
	// The block stays the level's: the level information unloads it after the effects.
	Varen::TVRB* pBlock = pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_FXParticles);
	// False leaves the block with the level information. ReleaseLevelData later uses OwnsVRB to
	// recognise such a borrowed library.
	if (pBlock != TNULL) pParticles->LoadEffects(pBlock, LEVEL_EFFECTS_NAME, TFALSE);
}

// Loads the data that classes share across their entities. The effect loads need the library from
// LoadLevelEffects, and each has its counterpart in ReleaseEffectBindings, so a class added here
// belongs there too.
void ALoadLevelState::BindLevelSharedData()
{
	ACameraShakeFunction::LoadCommonShakes();
	APlomProperties::LoadProperties(TFALSE);
	ALeechBot2::LoadEffects();
	APlomEntity::LoadEffects();
	APickupManager::LoadEffects();
	APropHazard::LoadEffects();
	APropGrassBomb::LoadEffects();
	APropWaterHydrant::LoadEffects();
}

// Builds the jump data, navigation markers and waypoints from their blocks. An object left from
// before is deleted ahead of its successor, so there are not two of a kind at once.
void ALoadLevelState::CreateLevelPoints()
{
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	// Gives null for each block when there is no level information.
	auto Block = [pLevelInfo](TINT a_iBlock) { return pLevelInfo != TNULL ? pLevelInfo->GetDataBlock(a_iBlock) : TNULL; };
	delete AZJumpData::GetSingleton();
	new AZJumpData(Block(ACurrentLevelInformation::DATABLOCK_ZJumpData));
	delete ANavMarkers::GetInstance();
	new ANavMarkers(Block(ACurrentLevelInformation::DATABLOCK_NavMarkers));
	delete AWaypointData::GetSingleton();
	new AWaypointData(Block(ACurrentLevelInformation::DATABLOCK_Waypoints));
}

// A check for the log only: it writes a warning for a start point without ground and changes
// nothing in the level.
void ALoadLevelState::CheckStartGround() const
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL || TPhysicsManager::GetSingleton() == TNULL) return;
	const APointDataFunction& rPoints = pStatus->GetPointDataFunction();
	const TCHAR* szLevel = m_levelProperties != TNULL ? m_levelProperties->m_name.Get() : TNULL;
	for (TINT iPlayer = 0; iPlayer < APlayerManager::MAX_PLAYERS; iPlayer++) {
		// Relies on the players' start types being consecutive: index 2 asks for the type two
		// after player 1's.
		const TINT iType = APointDataFunction::POINT_PLAYER_1_START + iPlayer;
		// Points are counted from 1, and the first null ends the player's list.
		for (TINT n = 1; const APointDataFunction::Point* pPoint = rPoints.GetNthPoint(iType, n); n++) {
			const TVector4 vPoint = pPoint->GetPosition();
			// The streaming loads the first start's cells only: the others are not judged.
			if (!APlomNeighbours::Get().IsInLoadedWorld(vPoint)) continue;
			TVector4 vGround;
			TBOOL bFloat;
			// Only the success of the search matters here; the ground position and the flag are
			// not used.
			if (APlomEntity::FindGroundBelow(vPoint, START_GROUND_ABOVE, START_GROUND_BELOW, vGround, bFloat)) continue;
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "Level '%s': no ground under player %d's start %d at (%.2f, %.2f, %.2f)",
			           szLevel != TNULL ? szLevel : "", iPlayer + 1, n, double(vPoint.x), double(vPoint.y),
			           double(vPoint.z));
		}
	}
}

// The terrain has to come first, because the physics world takes its size from the terrain's grid.
// Region 0 only starts loading here, and FinishWorld waits for it.
void ALoadLevelState::EnterWorld()
{
	CreateTerrain();
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	// Lighting data left from before is deleted, then read anew from the terrain's block.
	delete ALightingData::GetSingleton();
	(new ALightingData)->Load(pLevelInfo != TNULL ? pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_Terrain) : TNULL);
	if (ARegionManager* pRegions = ARegionManager::GetSingleton()) pRegions->LoadRegion(0);
	CreatePhysicsWorld();
}

TBOOL ALoadLevelState::IsTerrainStreamed() const
{
	// Every value but 0 counts as streamed, while CreateTerrain limits streaming for the value 1
	// only. A value of 2 is therefore streamed without that limit.
	return m_levelProperties != TNULL && m_levelProperties->m_terrainStreaming != 0;
}

void ALoadLevelState::CreateTerrain()
{
	ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	TVRB* pBlock = pLevelInfo != TNULL ? pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_Terrain) : TNULL;
	// Without a block there is no terrain, and a terrain that exists is kept.
	if (pBlock == TNULL || ATerrain2::GetInstance() != TNULL) return;
	ATerrain2* pTerrain = new ATerrain2;
	const TBOOL bLimit = m_levelProperties != TNULL && m_levelProperties->m_terrainStreaming == 1;
	if (!pTerrain->Create(pBlock, bLimit, ATerrain2::NUM_STREAMED_BUCKETS, ATerrain2::NUM_QUEUE_OBJS)) {
		// A refused terrain is deleted at once, so later code that tests ATerrain2::GetInstance
		// sees a level without terrain and not a half-made one.
		delete pTerrain;
		return;
	}
	if (!LoadLevelStateIsMultiplayer()) return;
	TVRB* pMP = pLevelInfo->GetDataBlock(ACurrentLevelInformation::DATABLOCK_MPData);
	// A missing or refused block is logged only; the terrain stays in use without it.
	if (pMP == TNULL || !pTerrain->SetMPData(pMP)) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Terrain: the level's multiplayer block is missing or refused");
}

// Fills the settings for a level's physics world, with the size taken from the terrain's region 0
// where there is one.
void ALoadLevelState::GetPhysicsInitData(const TCHAR* a_szLevelName, TPhysicsManager::InitData& a_rData)
{
	// Starting from a fresh record leaves the fields not set below at the manager's defaults.
	a_rData = TPhysicsManager::InitData();
	a_rData.m_fTimeStep = PHYSICS_TIME_STEP;
	TVector4 vMin;
	TVector4 vMax;
	// Without a terrain the corners in x and z stay the manager's defaults.
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	// A terrain, region or grid that is missing makes the grid null, and all three cases take the
	// branch below that sets only the heights.
	const TerrainTypes::Region* pRegion = pTerrain != TNULL ? pTerrain->GetRegion(0) : TNULL;
	const TerrainTypes::CellGrid* pGrid = pRegion != TNULL ? pRegion->grid.Get() : TNULL;
	if (pGrid != TNULL) {
		GetPhysicsWorldBounds(a_szLevelName, pGrid->originX, pGrid->originZ, pGrid->width, pGrid->height, vMin, vMax);
		a_rData.m_vWorldMin = vMin;
		a_rData.m_vWorldMax = vMax;
	} else {
		// With an empty grid the x and z results mean nothing, so only the heights are copied.
		GetPhysicsWorldBounds(a_szLevelName, 0.0f, 0.0f, 0, 0, vMin, vMax);
		a_rData.m_vWorldMin.y = vMin.y;
		a_rData.m_vWorldMax.y = vMax.y;
	}
	a_rData.m_vGravity = TVector4(0.0f, PHYSICS_GRAVITY, 0.0f, 1.0f);
	a_rData.m_iUnusedLimit = 5500;
	// The limits here are fixed numbers and do not grow with the level.
	a_rData.m_iMaxCustomMovers = 800;
	a_rData.m_iMaxConstraints = 200;
	a_rData.m_iMaxCollisionCallbacks = 400;
	a_rData.m_iMaxTriggerCallbacks = 100;
	a_rData.m_iMaxConstraintBrokenCallbacks = 100;
}

void ALoadLevelState::CreatePhysicsWorld()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;
	TPhysicsManager::InitData oData;
	GetPhysicsInitData(m_levelProperties != TNULL ? m_levelProperties->m_name.Get() : TNULL, oData);
	pPhysics->Create(&oData);
}

void ALoadLevelState::ReleasePhysicsWorld()
{
	// The test lets this be called for a load that ended before its physics world was created.
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL && pPhysics->IsInitialised()) pPhysics->Destroy();
}

// Answers false while region 0 loads. After that it creates, in one call, what needs the loaded
// region: the jelly shader, stencil shadow, water textures, swap sounds and entity hash.
TBOOL ALoadLevelState::FinishWorld()
{
	ARegionManager* pRegions = ARegionManager::GetSingleton();
	if (pRegions != TNULL && pRegions->IsLoading()) {
		// Loading moves forward through this call, so the stage must keep making it.
		pRegions->UpdateSoundLoading();
		return TFALSE;
	}
	TASSERT_SITE(!LoadLevelStateIsStreaming(), "!AAssetStreaming::GetSingleton()->HasActiveJobs()", "TASSERT");
	if (AJellyShader* pJelly = AJellyShader::GetSingleton()) {
		const TBOOL bResult = pJelly->Create();
		TASSERT(bResult);
	}
	// The shadow follows the players' heroes: without the player manager there are none.
	if (APlomNeighbours::Get().HasPlayerManager() && !AStencilShadow::IsSingletonCreated()) new AStencilShadow;
	if (TWorldShaderHAL* pWorldShader = WorldShaderHAL()) pWorldShader->LoadWaterTextures();
	// The texture lookups wait until the regions have loaded.
	if (ASoundTextureSwapManager* pSwapSounds = ASoundTextureSwapManager::GetSingleton()) pSwapSounds->ResolveTextures();
	// A level whose terrain was refused has no spatial hash.
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	// Points into the terrain's data and is used again by CreateEnvParticles in the next stage.
	// Null means there is no terrain, and neither the hash nor the emitters are made.
	m_pTerrainHeader = pTerrain != TNULL ? pTerrain->GetHeader() : TNULL;
	if (m_pTerrainHeader != TNULL) CreateEntityHash(*m_pTerrainHeader);
	return TTRUE;
}

void ALoadLevelState::CreateEnvParticles()
{
	TASSERT(!AEnvParticles::IsSingletonCreated());
	// The emitters' hash covers the grid of the terrain's region 0. Without a terrain there is
	// nowhere to place emitters.
	if (m_pTerrainHeader == TNULL || AEnvParticles::IsSingletonCreated()) return;
	new AEnvParticles(MAX_ENV_EMITTERS, *m_pTerrainHeader->regions.Get()[0].grid);
	// "Data/EnvFX/EnvParticles.vrb" is not read: no layout is defined for it.
}

// Builds the file path for a settings name. The name "dusk" gives "data/envfx/dusk.vrb", while
// null, an empty name or "Default" in any case gives the default block's file for one or several
// players. On false the buffer, if there is one, holds an empty string.
TBOOL ALoadLevelState::GetEnvironmentFile(const TCHAR* a_szSettings, TBOOL a_bMultiplayer, TCHAR* a_szOut, TINT a_iSize)
{
	TASSERT(a_szOut != TNULL && a_iSize > 0);
	if (a_szOut == TNULL || a_iSize <= 0) return TFALSE;
	// Written first, so that the return for a refused name leaves a terminated, empty result.
	a_szOut[0] = '\0';
	TINT iLength;
	if (a_szSettings == TNULL || a_szSettings[0] == '\0' || strcasecmp(a_szSettings, "default") == 0) {
		const TINT iBlock = a_bMultiplayer ? ACurrentLevelInformation::DATABLOCK_EnvFxDefaultMP
		                                   : ACurrentLevelInformation::DATABLOCK_EnvFxDefault;
		iLength = std::snprintf(a_szOut, a_iSize, "%s", ACurrentLevelInformation::GetDataBlockFileName(iBlock));
	} else {
		// Only a name given by the level is checked; the default file name comes from the
		// program's own table.
		if (!TVRBSpan::IsContainedPath(a_szSettings)) return TFALSE;
		iLength = std::snprintf(a_szOut, a_iSize, "data/envfx/%s.vrb", a_szSettings);
	}
	// The path for "dusk" has 19 characters, so it needs a buffer of at least 20. At 19 the result
	// would be cut, and it is emptied instead of being returned in part.
	if (iLength >= 0 && iLength < a_iSize) return TTRUE;
	a_szOut[0] = '\0';
	return TFALSE;
}

// Creates the environment with its sky and starts loading its settings. The sky is made before the
// file name is checked, so a level with a refused name still has one.
void ALoadLevelState::StartEnvironment()
{
	TASSERT(!AEnvironmentFX::IsSingletonCreated());
	if (AEnvironmentFX::IsSingletonCreated()) return;
	AEnvironmentFX* pEnvironment = new AEnvironmentFX();
	pEnvironment->CreateSky();
	const TCHAR* szSettings = m_levelProperties != TNULL ? m_levelProperties->m_envFxSettings.Get() : TNULL;
	TCHAR szFile[ENVIRONMENT_PATH_SIZE];
	if (!GetEnvironmentFile(szSettings, LoadLevelStateIsMultiplayer(), szFile, sizeof(szFile))) {
		// The level plays with the renderer's fog and draw distances as they are.
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Environment file refused: the level's settings name '%s' is not a file name", szSettings);
		return;
	}
	pEnvironment->Load(szFile);
}

TBOOL ALoadLevelState::PollEnvironment()
{
	AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton();
	// Without an environment there is nothing to wait for, and the stage ends.
	if (pEnvironment == TNULL) return TTRUE;
	// A refused file answers false once; the load is over all the same.
	pEnvironment->PollLoad();
	return !pEnvironment->IsLoadPending();
}

// Sets the world's corners one terrain cell outside the grid on each side. With an origin of 0, 10
// cells and a cell size S, the minimum is -S and the maximum is -S plus 12S, or 11S, one cell
// beyond the grid's end at 10S. The heights come from constants and not from the terrain.
void ALoadLevelState::GetPhysicsWorldBounds(const TCHAR* a_szLevelName, TFLOAT a_fOriginX, TFLOAT a_fOriginZ,
                                            TINT a_iCellsX, TINT a_iCellsZ, TVector4& a_rMin, TVector4& a_rMax)
{
	// The comparison ignores case, and a level without a name gets the normal heights.
	TBOOL bTall = a_szLevelName != TNULL && strcasecmp(a_szLevelName, TALL_WORLD_LEVEL) == 0;
	TFLOAT fMinX = a_fOriginX - TERRAIN_CELL_SIZE;
	TFLOAT fMinZ = a_fOriginZ - TERRAIN_CELL_SIZE;
	a_rMin.Set(fMinX, bTall ? TALL_WORLD_MIN_Y : WORLD_MIN_Y, fMinZ, 1.0f);
	a_rMax.Set(fMinX + TFLOAT(a_iCellsX + 2) * TERRAIN_CELL_SIZE, bTall ? TALL_WORLD_MAX_Y : WORLD_MAX_Y,
	           fMinZ + TFLOAT(a_iCellsZ + 2) * TERRAIN_CELL_SIZE, 1.0f);
}

// Takes the loading screen down, then follows one of two roads: a finished load pushes the in-game
// state, any other deletes that state and releases what was loaded so far.
void ALoadLevelState::OnRemoval()
{
	if (m_bLoadingScreenPushed) {
		const APlomLoadingScreen* pScene =
		    Varen::TObject::DynamicCast<APlomLoadingScreen>(AGameStateServices::Get().GetActiveScene());
		TASSERT_SITE(pScene != TNULL || m_State != STATE_Done, "TNULL != pScene || ( m_State != STATE_Done )", "TASSERT");
	}
	// The scenes go before the container below, because they use its assets.
	AGameStateServices::Get().DestroyActiveScenes();
	if (IsLoadingScreenLoaded()) {
		// Has to come before Close, while the container's memory is still there.
		TAssetInit::DeinitAssets(&m_oLoadingScreenVRB);
		m_oLoadingScreenVRB.Close();
	}
	if (ACameraManager* pCameras = ACameraManager::GetSingleton())
		if (ACamera* pCamera = pCameras->GetCurrentCamera()) pCamera->SetLocked(TFALSE);

	if (m_State == STATE_Done) {
		AInGameState* pNextState = m_pNextState;
		// The pointer is cleared before the push because the state now belongs to the controller;
		// otherwise the destructor would delete a state in use.
		m_pNextState = TNULL;
		AGameStateController::GetSingleton()->PushState(pNextState);
		return;
	}
	// Abandoned, for example by a reset of the stack.
	if (m_pNextState != TNULL) m_pNextState->Delete();
	m_pNextState = TNULL;
	// Needed here because the destructor skips its own delete once the next state's pointer is
	// null.
	delete AShaderEffects::GetSingleton();
	ReleasePartialLevel();
}

void ALoadLevelState::ReleaseRegions()
{
	if (ARegionManager* pRegions = ARegionManager::GetSingleton()) {
		// The regions are unloaded while their manager still exists to do it.
		pRegions->UnloadAllRegions();
		delete pRegions;
	}
}

void ALoadLevelState::ReleaseLevelData()
{
	if (ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton()) {
		// The particle system lets go of the level's effect library before its block goes, on
		// every road out of a level (a load left part way too).
		Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
		// Applies only to a library that is loaded and borrowed from the level. One that the
		// particle system owns stays, and after a normal end of play the effects have been
		// unloaded before this point.
		if (pParticles != TNULL && pParticles->GetVRB() != TNULL && !pParticles->OwnsVRB()) {
			pParticles->ReleaseAll();
			pParticles->UnloadEffects();
		}
		// The blocks are unloaded first, through the object that is deleted next.
		pLevelInfo->UnloadDataBlocks();
		delete pLevelInfo;
	}
}

// The entity teardown for an abandoned load. It runs from the entities through the markers to the
// system itself.
void ALoadLevelState::ReleaseEntities()
{
	// The factory's absence is taken as the sign that no entity system was started, as when
	// loading ends before the loading screen stage.
	if (AEntityFactory::GetSingleton() == TNULL) return;
	DestroyLevelEntities();
	delete ANavMarkers::GetInstance();
	StopEntitySystem();
}

// The managers of enemies, pools and platform groups let go first, then the factory destroys the
// entities that are left. The system keeps running, so the in-game teardown can stop it later on.
void ALoadLevelState::DestroyLevelEntities()
{
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->DestroyAll();
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->DestroyPools();
	if (APlatformManager* pPlatforms = APlatformManager::GetSingleton()) pPlatforms->ClearGroups();
	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->DestroyAllEntities();
	// The IO entities pointed into its containers.
	AIOObjectLoader::Release();
}

void ALoadLevelState::ReleaseJellyShader()
{
	AJellyShader* pJelly = AJellyShader::GetSingleton();
	if (pJelly == TNULL) return;
	// Transitions still running are reset before the shader gives up its resources.
	pJelly->ResetAll();
	const TBOOL bRes = pJelly->Destroy();
	TASSERT(bRes);
}

void ALoadLevelState::ReleaseWaterTextures()
{
	if (TWorldShaderHAL* pWorldShader = WorldShaderHAL()) pWorldShader->ClearWaterTextures();
}

void ALoadLevelState::ReleaseTerrain()
{
	// The interface deletes the terrain it owns.
	if (ATerrain2Interface* pInterface = ATerrain2Interface::GetInstance()) {
		delete pInterface;
		return;
	}
	// Reached when the load ended after the terrain was created but before STATE_TerrainInstances
	// gave it an interface; the terrain then has no other owner.
	if (ATerrain2* pTerrain = ATerrain2::GetInstance()) {
		pTerrain->Release();
		delete pTerrain;
	}
}

void ALoadLevelState::ReleaseEnvironment()
{
	// The tests let this run whether or not the load got as far as the emitters or the
	// environment.
	if (AEnvParticles::IsSingletonCreated()) AEnvParticles::DestroySingleton();
	if (AEnvironmentFX::IsSingletonCreated()) AEnvironmentFX::DestroySingleton();
}

// Undoes an abandoned load, whatever stage it had reached, so the steps here have to cope with
// parts that were never made.
void ALoadLevelState::ReleasePartialLevel()
{
	// Without this a later load would find the jelly shader's resources, the water textures,
	// environment, challenges, entities, regions, physics world and data blocks of this one. The
	// challenges' trigger volumes go before the physics world, their revolutionaries with the
	// entities. The loading loop and the level's music go as they do when play ends; the
	// regions take the sound groups with them. The positional sounds point at entities, terrain
	// instances and the emitter block.
	if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) pLoader->StopLoadingLoop();
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->UnloadMusic();
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->ClearAll();
	ReleaseJellyShader();
	ReleaseWaterTextures();
	ReleaseEnvironment();
	if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) pChallenges->Destroy();
	ReleaseEntities();
	delete AStencilShadow::GetSingleton();
	ReleaseTerrain();
	ReleaseRegions();
	ReleasePhysicsWorld();
	// The bindings go before ReleaseLevelData, which unloads the effects they refer to.
	ReleaseEffectBindings();
	ReleaseLevelData();
}

// The counterpart of the effect loads in BindLevelSharedData. It also runs for a load that ended
// before that stage, so each call must bear having nothing to release.
void ALoadLevelState::ReleaseEffectBindings()
{
	ALeechBot2::ReleaseEffects();
	APlomEntity::UnloadEffects();
	APickupManager::ReleaseEffects();
	APropHazard::ReleaseEffects();
	APropGrassBomb::ReleaseEffects();
	APropWaterHydrant::UnloadEffects();
}
