// The hero's particle-effect templates, found by name in the particle system while a level
// loads and forgotten when it ends, and the tinted copies made of one of them.

#include <cstring>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"

namespace {

const TCHAR* const PLOM_ENTITY_EFFECTS_EFFECT_NAMES[] = {
    "Plom_PaintSplash",        "Plom_Electrocution",         "Plom_HotPlate",
    "Plom_InkedStink",         "Plom_InkSplash_med",         "Plom_WaterSplash_med",
    "Plom_WaterSplash_Slam",   "Plom_WaterRipple",           "Plom_Landmark",
    "Plom_Death_Pop_Splat",    "Plom_Death_Pop_Spray",       "Plom_Unpaintable",
    "Plom_WindLauncher_Trail", "Plom_Rainbow",               "Plom_ZJump_Fail",
    "Plom_SpikeHaemorrhageClear", "Plom_MP_Shield_Loop",     "Plom_MP_Shield_Hit",
    "Plom_ElectricTrapSparks", "Plom_Landmark_PaintSplat",   "Plom_InkCloudUnderwater",
};
constexpr TINT NUM_EFFECTS = sizeof(PLOM_ENTITY_EFFECTS_EFFECT_NAMES) / sizeof(PLOM_ENTITY_EFFECTS_EFFECT_NAMES[0]);

// Null for a template the level's effects lack.
Varen::TParticleEffect* s_apEffects[NUM_EFFECTS] = {};

const TCHAR* const TINTED_EFFECT = "Plom_InkCloudUnderwater";
constexpr TINT NUM_COLOURS = TINT(APlomColourComponent::COLOUR_NUMOF);
constexpr TINT INK = TINT(APlomColourComponent::COLOUR_BLACK);
// By paint colour: 0 none, 1 .. 15 recoloured copies, 16 (ink) the loaded effect itself; the
// second table holds a further copy of each, which spray drops carry.
Varen::TParticleEffect* s_apTinted[NUM_COLOURS] = {};
Varen::TParticleEffect* s_apTintedSpray[NUM_COLOURS] = {};

void LoadTintedEffects()
{
	Varen::TParticleEffect* pSource = APlomEntity::GetLoadedEffect(TINTED_EFFECT);
	if (pSource == TNULL) return;
	for (TINT i = 1; i < INK; i++) {
		s_apTinted[i] = pSource->Clone();
		AParticleEffectHelper::SetColour(s_apTinted[i], APlomColourComponent::s_auiPaintColours[i], TNULL);
	}
	s_apTinted[INK] = pSource;
	// The spray and death-burst particles carry copies of their own, apart from the splashes'.
	for (TINT i = 1; i <= INK; i++) s_apTintedSpray[i] = s_apTinted[i]->Clone();
}

void UnloadTintedEffects()
{
	for (TINT i = 0; i < NUM_COLOURS; i++) {
		if (i != INK) Varen::TParticleEffect::DeleteClone(s_apTinted[i]);
		Varen::TParticleEffect::DeleteClone(s_apTintedSpray[i]);
		s_apTinted[i] = TNULL;
		s_apTintedSpray[i] = TNULL;
	}
}

} // namespace

void APlomEntity::LoadEffects()
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	for (TINT i = 0; i < NUM_EFFECTS; ++i)
		s_apEffects[i] = pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(PLOM_ENTITY_EFFECTS_EFFECT_NAMES[i]) : TNULL;
	UnloadTintedEffects();
	LoadTintedEffects();
}

void APlomEntity::UnloadEffects()
{
	UnloadTintedEffects();
	for (Varen::TParticleEffect*& rpEffect : s_apEffects) rpEffect = TNULL;
}

Varen::TParticleEffect* APlomEntity::GetTintedEffect(TINT a_iColour, TBOOL a_bSpray)
{
	if (a_iColour < 0 || a_iColour >= NUM_COLOURS) return TNULL;
	return a_bSpray ? s_apTintedSpray[a_iColour] : s_apTinted[a_iColour];
}

Varen::TParticleEffect* APlomEntity::GetLoadedEffect(const TCHAR* a_szName)
{
	for (TINT i = 0; i < NUM_EFFECTS; ++i)
		if (std::strcmp(PLOM_ENTITY_EFFECTS_EFFECT_NAMES[i], a_szName) == 0) return s_apEffects[i];
	return TNULL;
}
