#include "engine/Shaders/TWorldShader.h"
#include "game/Shaders/AJellyShader.h"
#include "game/GameInterface/AAppInitState.h"

#include <cstdio>

#include "engine/GUI/T2GUITextureSectionManager.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/App/AAchievements.h"
#include "game/App/AApplication.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleCommands.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/APickupManager.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/AVibrationManager.h"
#include "game/Main/SteamManager.h"
#include "game/MemoryCard/AAutosaveManager.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoadSKU.h"
#include "game/Movie/AMoviePlayer_DX11.h"
#include "game/Options/AOptions.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "game/Render/ARenderer.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundTextureSwapManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/Subtitles/ASubtitleManager.h"

TDEFINE_CLASS(AAppInitState, AGameState);

namespace {

TBOOL IsStreaming()
{
	return !AGameStateServices::Get().IsStreamingIdle();
}

// The achievements' unlocks go to the store services; refused while there are none.
TBOOL StoreUnlock(const TCHAR* a_szIdentifier)
{
	SteamManager* pSteam = SteamManager::IsCreated() ? SteamManager::GetInstance() : TNULL;
	return pSteam != TNULL && pSteam->SetAchievement(a_szIdentifier);
}

} // namespace

AAppInitState::~AAppInitState() = default;

TINT AAppInitState::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (IsStreaming()) {
		if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->SetBackgroundColour(0, 0, 0);
		AGameState::OnUpdate(a_fDeltaTime);
		return 0;
	}
	CreateManagers();
	m_bDone = TTRUE;
	return 1;
}

void AAppInitState::CreateManagers()
{
	RegisterConsoleCommands();
	LoadLevelTable();
	// The save/load object, the options and the profiles work on the save buffer, so it comes
	// first. A state without an application (tools, tests) has no buffer.
	EnSaveData* pSaveData = TNULL;
	if (m_pApplication != TNULL) {
		m_pApplication->CreateSaveData();
		pSaveData = m_pApplication->GetSaveData();
	}
	new SaveLoadSKU(pSaveData);
	if (pSaveData != TNULL) new AOptions(pSaveData->GetOptions());
	new ARandom;
	AVibrationManager* pVibration = new AVibrationManager;
	pVibration->SetEnabled(TTRUE);
	new AFXCompositionManager;
	new APickupManager;
	new AGameStatus;
	new APlayerManager;
	if (pSaveData != TNULL) new APlayerProfileManager(pSaveData);
	new ACheatManager;
	new AAchievements;
	AAchievements::SetStoreUnlock(&StoreUnlock);
	new ADecalManager;
	RegisterConsoleVariables();
	ASoundInterface::SetMediaPath();
	new AMusicManager;
	new ASoundLoadHelper;
	ADX11MoviePlayer::Create()->OnCreate();
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	// Without a locale the language index is outside the table, which means English.
	(new ASubtitleManager)->LoadSubtitleFile(pLocale != TNULL ? pLocale->GetLanguage() : -1);
	Varen::T2GUITextureSectionManager::UpdateMaterials();
	Varen::TParticleSystem::ms_oDefaultParams.m_iNumGenericSystems = Varen::TParticleSystem::GAME_GENERIC_SYSTEMS;
	new Varen::TParticleSystem(Varen::TParticleSystem::ms_oDefaultParams);
	new AAutosaveManager;
	Varen::TPhysicsManager::CreateSingleton();
	new ACollisionManager2;
	new AMaterialManager;
	new AModelLoader;
	new AModelFactory;
	// The colour change files its order tables on the world shader, so it needs one.
	if (Varen::TWorldShader::GetSingleton() != TNULL && !AJellyShader::IsSingletonCreated()) new AJellyShader;
	new ABuildingManager;
	new AChallengeManager;
	new APositionalSoundManager;
	new APhysicsSoundManager;
	new AStreamingSoundPlayer;
	new ASoundTextureSwapManager;
}

void AAppInitState::LoadLevelTable()
{
	const TCHAR* szName = m_pApplication != TNULL ? m_pApplication->GetLevelTableName() : DEFAULT_LEVEL_TABLE_NAME;
	TCHAR szPath[PATH_BUFFER_SIZE];
	TINT iLength = std::snprintf(szPath, sizeof(szPath), "data/%s.vrb", szName);
	ALevelInformation* pLevels = new ALevelInformation;
	// A table that cannot load leaves the game without levels; the failure is logged by Load.
	if (iLength < 0 || iLength >= TINT(sizeof(szPath))) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Level table name '%s' is too long", szName);
		return;
	}
	pLevels->Load(szPath);
}

void AAppInitState::OnRemoval()
{
	AGameState::OnRemoval();
	if (!m_bDone) return;
	// Pushed from inside the removal, the front end covers the base state and the application
	// keeps running.
	AFrontEndMovieState::StartFrontEnd();
}
