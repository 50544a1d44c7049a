/*
 * Passes the player manager's requests on to the engine and game singletons that serve them. A
 * request looks its singleton up at call time and, when it is not there, does nothing or answers
 * false, 0 or null, so callers need no such checks of their own. Get picks the instance that
 * receives the calls: the one set through Install, or a built-in default.
 */
#include "game/GameController/APlayerManagerNeighbours.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameController/APlayerManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"

#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Sound/AMusicManager.h"

APlayerManagerNeighbours* APlayerManagerNeighbours::ms_pInstalled = TNULL;

APlayerManagerNeighbours& APlayerManagerNeighbours::Get()
{
	// Built on the first call and kept for the rest of the program, so Get has an object to return
	// even before any Install.
	static APlayerManagerNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APlayerManagerNeighbours* APlayerManagerNeighbours::Install(APlayerManagerNeighbours* a_pNeighbours)
{
	// Nothing is deleted here, so the caller keeps ownership of both objects. Handing the returned
	// pointer back to Install restores the earlier state.
	APlayerManagerNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

void APlayerManagerNeighbours::ResumeMusic(TFLOAT a_fFadeTime)
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL) return;
	pMusic->SetPauseLocked(TFALSE);
	pMusic->PauseMusic(TFALSE, a_fFadeTime);
}

TINT APlayerManagerNeighbours::ParticleBudgetFor(TINT a_iNumHeroes)
{
	// Integer division: three heroes get 400 each, four get 300. The test also keeps a count of 0
	// from dividing by zero.
	return a_iNumHeroes > 0 ? PARTICLE_BUDGET / a_iNumHeroes : PARTICLE_BUDGET;
}

void APlayerManagerNeighbours::SetParticleBudgetForHeroes(TINT a_iNumHeroes)
{
	SetParticleSettings(PARTICLE_CONFIGURATION_SPLIT, ParticleBudgetFor(a_iNumHeroes));
}

void APlayerManagerNeighbours::SetParticleSettings(TINT a_iConfiguration, TINT a_iParticleBudget)
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	if (pParticles == TNULL) return;
	Varen::TParticleSystemParams oParams = Varen::TParticleSystem::ms_oDefaultParams;
	oParams.m_iMaxRenderVertices = a_iParticleBudget;
	pParticles->SetDetailLevel(a_iConfiguration, &oParams);
}

TBOOL APlayerManagerNeighbours::IsChallengeEnding()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL && pChallenges->IsChallengeEnding();
}

TINT APlayerManagerNeighbours::GetNumRegionPatterns()
{
	ARegionManager* pRegions = ARegionManager::GetSingleton();
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	if (pRegions == TNULL || pTerrain == TNULL) return 0;
	return pRegions->GetNumPatternTextures(pTerrain->GetCurrentRegion());
}

APlayerManagerNeighbours::RegionPattern* APlayerManagerNeighbours::GetRegionPattern(TINT a_iRecord)
{
	ARegionManager* pRegions = ARegionManager::GetSingleton();
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	if (pRegions == TNULL || pTerrain == TNULL) return TNULL;
	return pRegions->GetPatternTexture(pTerrain->GetCurrentRegion(), a_iRecord);
}

void APlayerManagerNeighbours::ShowLives(TINT a_iPlayer, TINT a_iLives, TBOOL a_bAnimate)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || a_iPlayer < 0 || a_iPlayer >= APlayerManager::MAX_PLAYERS) return;
	// The range check has to come before the cast to TUINT8, which would turn -1 into 255.
	if (APlomLifeHud* pHud = pPlayers->GetPlomData(TUINT8(a_iPlayer))->m_pLifeHud) pHud->SetLives(a_iLives, a_bAnimate);
}
