// The hero's particle-effect templates, found by name in the particle system while a level
// loads and forgotten when it ends.

#include <cstring>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

namespace {

const TCHAR* const EFFECT_NAMES[] = {
    "Plom_PaintSplash",        "Plom_Electrocution",         "Plom_HotPlate",
    "Plom_InkedStink",         "Plom_InkSplash_med",         "Plom_WaterSplash_med",
    "Plom_WaterSplash_Slam",   "Plom_WaterRipple",           "Plom_Landmark",
    "Plom_Death_Pop_Splat",    "Plom_Death_Pop_Spray",       "Plom_Unpaintable",
    "Plom_WindLauncher_Trail", "Plom_Rainbow",               "Plom_ZJump_Fail",
    "Plom_SpikeHaemorrhageClear", "Plom_MP_Shield_Loop",     "Plom_MP_Shield_Hit",
    "Plom_ElectricTrapSparks", "Plom_Landmark_PaintSplat",   "Plom_InkCloudUnderwater",
};
constexpr TINT NUM_EFFECTS = sizeof(EFFECT_NAMES) / sizeof(EFFECT_NAMES[0]);

// Null for a template the level's effects lack.
Varen::TParticleEffect* s_apEffects[NUM_EFFECTS] = {};

} // namespace

void APlomEntity::LoadEffects()
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	for (TINT i = 0; i < NUM_EFFECTS; ++i)
		s_apEffects[i] = pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(EFFECT_NAMES[i]) : TNULL;
	// Not built yet: TParticleEffect cloning, recolouring and emission modes, for the two tables of
	// "Plom_InkCloudUnderwater" tinted with each paint colour.
}

void APlomEntity::UnloadEffects()
{
	for (Varen::TParticleEffect*& rpEffect : s_apEffects) rpEffect = TNULL;
}

Varen::TParticleEffect* APlomEntity::GetLoadedEffect(const TCHAR* a_szName)
{
	for (TINT i = 0; i < NUM_EFFECTS; ++i)
		if (std::strcmp(EFFECT_NAMES[i], a_szName) == 0) return s_apEffects[i];
	return TNULL;
}
