#include "game/GameController/AGameControllerHelper.h"

#include "engine/Core/TDebug.h"
// The heap form of operator new; without it new (heap) would construct on the heap itself.
#include "engine/Core/TMemory.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/GameInterface/AMovieState.h"
#include "game/Memory/AMemory.h"
#include "game/Render/ARenderer.h"

void AGameControllerHelper::LoadLevelByName(const TCHAR* a_szName, const TWCHAR* a_wszDisplayName)
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	TINT iLevelIndex = pLevels != TNULL && a_szName != TNULL ? pLevels->GetLevelIndex(a_szName) : -1;
	TASSERT(iLevelIndex >= 0);
	if (iLevelIndex >= 0) LoadLevel(iLevelIndex, a_wszDisplayName);
}

void AGameControllerHelper::LoadLevel(TINT a_iLevelIndex, const TWCHAR* a_wszDisplayName)
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	const ALevelInformation::LevelProperties* pLevel = pLevels != TNULL ? pLevels->GetLevel(a_iLevelIndex) : TNULL;
	AGameStateController* pController = AGameStateController::GetSingleton();
	TASSERT(pLevel != TNULL && pController != TNULL);
	if (pLevel == TNULL || pController == TNULL) return;

	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->WaitForGPUAndFlush();
	pController->ResetToBase();
	// The in-game state lives in the game's pool; the loading and intro movie states on the
	// global heap.
	AInGameState* pGame = new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) AInGameState;
	AGameState* pLoad = new ALoadLevelState(pGame, pLevel, a_wszDisplayName);
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iLevelMode = pStatus != TNULL ? pStatus->GetLevelMode() : -1;
	const TCHAR* szMovie = pLevel->m_introMovie.Get();
	if (szMovie != TNULL && szMovie[0] != '\0' && (iLevelMode == -1 || iLevelMode == 0))
		pLoad = new AMovieState(szMovie, TFALSE, TFALSE, pLoad);
	pController->PushState(pLoad);
}
