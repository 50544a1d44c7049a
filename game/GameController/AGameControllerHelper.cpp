/*
 * Moves the game between its large phases: into a level, to the front end or to the boss ending.
 * Each road runs TearDown and then pushes a single state, which may carry the states that follow
 * it. Whatever is needed from the outgoing phase has to be read before TearDown. The pushed states
 * are allocated here and handed to the state controller.
 */
#include "game/GameController/AGameControllerHelper.h"

#include "engine/Core/TDebug.h"
// The heap form of operator new; without it new (heap) would construct on the heap itself.
#include "engine/Core/TMemory.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "game/App/ALevelInformation.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AIOEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/ABossEndSeqState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/GameInterface/AMovieState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Memory/AMemory.h"
#include "game/Render/ARenderer.h"
#include "game/Sound/AStreamingSoundPlayer.h"

// Static, so the figures outlive the level they came from and can be read after TearDown.
AGameStatus::ScoreSummary AGameControllerHelper::ms_oScoreSummary = {};

namespace {

constexpr TINT kHelperFadeViewport = 0;

Varen::TMemoryHeap* HelperGamePool()
{
	return AMemory::GetPool(AMemory::POOL_FrequentAllocations);
}

} // namespace

void AGameControllerHelper::TearDown()
{
	// The controller is used without a test, so callers must have checked that it exists.
	AGameStateController::GetSingleton()->ResetToBase();
	// TXUI::Reset: the persistent scenes, then the canvas's.
	AGameStateServices::Get().DestroyAllScenes();
	// The packages and the second skin go only after the scenes that may still use them.
	if (AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode)) AXUIPackages::UnloadModePackage();
	if (AXUIPackages::IsLoaded(AXUIPackages::SLOT_InGame)) AXUIPackages::UnloadInGamePackage();
	if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->UnloadSecondSkin();
	// Comes last so that the flush also covers what the steps above released.
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->WaitForGPUAndFlush();
}

TBOOL AGameControllerHelper::LoadLevelByName(const TCHAR* a_szName, const TWCHAR* a_wszDisplayName)
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	// A missing table or a null name gives -1, the same as an unknown name, and returns before
	// anything is torn down.
	TINT iLevelIndex = pLevels != TNULL && a_szName != TNULL ? pLevels->GetLevelIndex(a_szName) : -1;
	if (iLevelIndex < 0) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Level '%s' is not in the level table; not loaded",
		                  a_szName != TNULL ? a_szName : "");
		return TFALSE;
	}
	LoadLevel(iLevelIndex, a_wszDisplayName);
	return TTRUE;
}

void AGameControllerHelper::LoadLevel(TINT a_iLevelIndex, const TWCHAR* a_wszDisplayName)
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	const ALevelInformation::LevelProperties* pLevel = pLevels != TNULL ? pLevels->GetLevel(a_iLevelIndex) : TNULL;
	AGameStateController* pController = AGameStateController::GetSingleton();
	TASSERT(pLevel != TNULL && pController != TNULL);
	// Tested before the sounds stop and TearDown runs, so a bad index leaves the current phase
	// running.
	if (pLevel == TNULL || pController == TNULL) return;

	if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) {
		// Playing streams are stopped before their data is unloaded.
		pStreams->StopAll();
		pStreams->UnloadAll();
	}
	TearDown();
	// The in-game state lives in the game's pool; the loading and intro movie states on the
	// global heap.
	AInGameState* pGame = new (HelperGamePool()) AInGameState;
	// The states are nested from the inside out: the loading state takes the in-game state, and an
	// intro movie takes the loading state. Only the outermost one is pushed.
	AGameState* pLoad = new ALoadLevelState(pGame, pLevel, a_wszDisplayName);
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a status object the mode reads as -1, which still allows the intro movie.
	const TINT iLevelMode = pStatus != TNULL ? pStatus->GetLevelMode() : -1;
	const TCHAR* szMovie = pLevel->m_introMovie.Get();
	if (szMovie != TNULL && szMovie[0] != '\0' && (iLevelMode == -1 || iLevelMode == 0))
		pLoad = new AMovieState(szMovie, TFALSE, TFALSE, pLoad);
	pController->PushState(pLoad);
}

void AGameControllerHelper::GoToFrontEnd(TBOOL a_bToLevelSelection)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	TASSERT(pController != TNULL);
	if (pController == TNULL) return;
	AGameStateServices& rServices = AGameStateServices::Get();

	TearDown();
	AXUIPackages::StreamFrontEndCarousel();
	pController->SetFadeAlpha(1.0f, kHelperFadeViewport);
	// TearDown has unloaded the mode package, so the skin and package are loaded again before the
	// first CreateScene below.
	AXUIPackages::LoadSkin("frontendskin.vrb", "frontendskin.xur");
	AXUIPackages::LoadModePackage("frontend.vrb", TFALSE);

	Varen::TXUIScene* pFrontEnd = rServices.CreateScene("frontend.xur", TNULL);
	rServices.SetFrontEndTrailsVisible(pFrontEnd, TFALSE);

	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) {
		// Every slot goes back to colour 0 and the count to 1, which also makes an active pointer
		// cursor drop its player colour at its next update.
		for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; i++) pPlayers->SetPlayerColour(i, 0);
		pPlayers->SetNumPlayers(1);
	}
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL) {
		// -1 stands for no level chosen.
		pStatus->SetSPLevel(-1);
		pStatus->SetSprintLevel(-1);
	}

	Varen::TXUIScene* pSplash = rServices.CreateScene("splash.xur", TNULL);
	rServices.AddChildScene(pFrontEnd, pSplash);

	AXUIState::SceneAssets oAssets;
	oAssets.m_pParent = pFrontEnd;
	oAssets.m_bDeferred = TTRUE;
	oAssets.m_bFrontEndTransition = TTRUE;
	// The main menu is still created on this road, as a child of the front end with the splash
	// scene behind it. The level mode is left as it was; only the other branch sets it to 0.
	if (a_bToLevelSelection) {
		Varen::TXUIScene* pMainMenu = rServices.CreateScene("mainmenu.xur", TNULL);
		rServices.SetBackScene(pMainMenu, pSplash);
		rServices.AddChildScene(pFrontEnd, pMainMenu);
		oAssets.m_sResourceName = "levelselection.xur";
		oAssets.m_wsSceneName = u"LevelSelection";
	}
	else {
		if (pStatus != TNULL) pStatus->SetLevelMode(0);
		oAssets.m_sResourceName = "mainmenu.xur";
		oAssets.m_iTransitionSuffix = MAINMENU_TRANSITION;
	}
	pController->PushState(new (HelperGamePool()) AXUIState(oAssets));
}

void AGameControllerHelper::GoToBossEnd()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	TASSERT(pController != TNULL);
	if (pController == TNULL) return;
	// Without a status object the summary keeps its earlier contents.
	if (const AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->FillScoreSummary(ms_oScoreSummary);
	TearDown();
	pController->PushState(new (HelperGamePool()) ABossEndSeqState);
}

AIOEntity* AGameControllerHelper::FindIOEntity(TINT a_iEntityID)
{
	// -1 means no entity and is turned away before the lookup.
	if (a_iEntityID == -1) return TNULL;
	return AIOEntity::AsIOEntity(ABaseEntity::FindIDEntity(a_iEntityID));
}

AIOEntity* AGameControllerHelper::FindCheckPoint1()
{
	return FindIOEntity(ABaseEntity::FindNameID(FIRST_CHECKPOINT_NAME));
}
