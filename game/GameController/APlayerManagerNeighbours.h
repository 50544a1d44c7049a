#pragma once
// What the player manager asks of subsystems built after it: the particle system's
// configuration, the current region's pattern records, the challenge manager and the heroes'
// lives displays. One instance is installed at a time (tests install a recording one); the
// default answers as a program without those subsystems. Each operation moves to its real owner
// once that exists.

#include "engine/Core/TTypes.h"
#include "game/App/ARegionManager.h"

class APlayerManagerNeighbours
{
public:
	// The particle budget shared by the players' views.
	static constexpr TINT PARTICLE_BUDGET = 1200;
	static constexpr TINT PARTICLE_CONFIGURATION_SPLIT = 2;

	APlayerManagerNeighbours() = default;
	virtual ~APlayerManagerNeighbours() = default;
	APlayerManagerNeighbours(const APlayerManagerNeighbours&) = delete;
	APlayerManagerNeighbours& operator=(const APlayerManagerNeighbours&) = delete;

	static APlayerManagerNeighbours& Get();
	// Returns the previous one; null reinstalls the default.
	static APlayerManagerNeighbours* Install(APlayerManagerNeighbours* a_pNeighbours);

	// The budget divided among the heroes on screen; with no hero the whole budget.
	static TINT ParticleBudgetFor(TINT a_iNumHeroes);
	// Hands the particle system configuration PARTICLE_CONFIGURATION_SPLIT with a copy of the
	// default settings whose budget is ParticleBudgetFor(a_iNumHeroes).
	void SetParticleBudgetForHeroes(TINT a_iNumHeroes);

	// TParticleSystem::SetDetailLevel with the configuration as the level and a copy of the
	// default parameters carrying the budget (which the level's own budget replaces).
	virtual void SetParticleSettings(TINT a_iConfiguration, TINT a_iParticleBudget);
	// AChallengeManager::IsChallengeEnding; false without the manager.
	virtual TBOOL IsChallengeEnding();

	// A pattern record of the current region: its name, texture, flag and index 0..15.
	using RegionPattern = ARegionManager::PatternTexture;
	// ARegionManager's pattern records of the terrain's current region, in order; 0 records
	// without a region manager or a terrain.
	virtual TINT GetNumRegionPatterns();
	virtual RegionPattern* GetRegionPattern(TINT a_iRecord);

	// AMusicManager::SetPauseLocked (false) and AMusicManager::PauseMusic (false, a_fFadeTime): the
	// music resumes once a hero leaves its level-start animation; nothing without the music.
	virtual void ResumeMusic(TFLOAT a_fFadeTime);
	// APlomLifeHud::SetLives on a player's registered lives display.
	virtual void ShowLives(TINT a_iPlayer, TINT a_iLives, TBOOL a_bAnimate);

private:
	static APlayerManagerNeighbours* ms_pInstalled;
};
