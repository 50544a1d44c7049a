#pragma once
// Hooks of the toggle-visibility terrain instances (type 6). A coloured hero's touch hides such
// an instance, and an inked one may bring it back, at once or with a squash-and-stretch scale
// and a glow; which directions are allowed follows StartHidden and ToggleBack. The building
// manager ticks the transitions; all toggles share one glow clock that advances once a frame.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABaseEntity;

namespace TerrainTypes {
struct Instance;
}

class AToggleVisInstance
{
public:
	// Seconds of the scale transitions and of the glow.
	static constexpr TFLOAT APPEAR_TIME = 0.66f;
	static constexpr TFLOAT DISAPPEAR_TIME = 0.23f;
	static constexpr TFLOAT GLOW_TIME = 3.0f;
	static constexpr TFLOAT GLOW_RISE_TIME = 0.5f;
	static constexpr TFLOAT GLOW_FALL_START = 1.5f;
	// The glow stage: its texture-coordinate source and multipass blend type.
	static constexpr TUINT8 GLOW_TEXCOORD = 13;
	static constexpr TINT BLEND_Glow = 22;
	static constexpr TFLOAT GLOW_IDLE = -1.0f;

	static void OnInstanceCreated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceActivated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity,
	                              const Varen::TVector4& a_rvPosition);
	static void OnInstanceTrigger(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pHero);
	static void OnInstanceReset(TerrainTypes::Instance* a_pInstance);
	// The building manager's tick; a_fTime is the seconds since the record was taken. True once
	// the transition is over.
	static TBOOL Tick(TerrainTypes::Instance* a_pInstance, TFLOAT a_fDeltaTime, TFLOAT a_fTime);
	// Takes the glow stage off every material of the instance that wears one.
	static void RemoveGlowStage(TerrainTypes::Instance* a_pInstance);

	static TFLOAT GetGlowClock() { return ms_fGlowClock; }
	static TUINT32 GetGlowColour() { return ms_uiGlowColour; }
	// A glow starts: the shared clock from 0.
	static void ResetGlow();

private:
	static TBOOL TickGlow(TerrainTypes::Instance* a_pInstance, TFLOAT a_fDeltaTime);

	static inline TFLOAT ms_fGlowClock = GLOW_IDLE;
	// The renderer's frame the clock last advanced in; 0 for none.
	static inline TUINT32 ms_uiGlowFrame = 0;
	static inline TUINT32 ms_uiGlowColour = 0;
};
