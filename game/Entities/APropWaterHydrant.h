#pragma once
// A street hydrant. A hero that rolls into it or strikes it bursts it open: a burst of particles
// in the hero's colour, a one-shot sound, then a standing spray (effect and loop sound) that
// washes every hero in it: the colour comes off and the paint points move one at a time toward
// the threshold of the hero's properties. It closes by itself once no view sees it, and on reset.

#include "engine/Core/TTypes.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/AProp.h"

namespace Varen {
class TParticleEffect;
} // namespace Varen

class AEntityModelComponent;
class APlomEntity;

class APropWaterHydrant : public AProp
{
	TDECLARE_CLASS(APropWaterHydrant, AProp)

public:
	static constexpr TINT MESSAGE_Hit = 7;
	static constexpr TINT SOUNDGROUP_Hydrant = 8;
	static constexpr TINT SOUND_Loop = 150;
	static constexpr TINT SOUND_Burst = 151;
	// The spray reaches heroes whose distance in the ground plane, less their radius, is below
	// this, and whose body overlaps the SPRAY_HEIGHT above the hydrant.
	static constexpr TFLOAT SPRAY_REACH = 3.5f;
	static constexpr TFLOAT SPRAY_HEIGHT = 7.0f;
	// The refill interval while the hero's points are below the threshold.
	static constexpr TFLOAT REFILL_INTERVAL = 0.1f;
	// The body without placed collision: an upright capsule standing on the origin.
	static constexpr TFLOAT CAPSULE_HEIGHT = 3.0f;
	static constexpr TFLOAT CAPSULE_RADIUS = 1.5f;
	// Burst colours by hero colour index (0 none .. 15, 16 ink), ARGB.
	static constexpr TINT NUM_BURST_COLOURS = 17;
	static constexpr TINT COLOUR_Ink = 16;
	static constexpr TUINT32 COLOUR_InkBit = 0x10;
	static const TUINT32 s_auiBurstColours[NUM_BURST_COLOURS];
	static constexpr const TCHAR* EFFECT_Spray = "Plom_env_WaterHydrant";
	static constexpr const TCHAR* EFFECT_Burst = "Plom_LeechBotDestroy";
	static constexpr const TCHAR* BURST_SYSTEM_Paint = "Plom_InkPod_Paint";
	static constexpr const TCHAR* BURST_SYSTEM_Spray = "Plom_InkPod_Spray";

	APropWaterHydrant();
	~APropWaterHydrant() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	TBOOL IsDead() const override { return m_bOpen; }
	// A hero's touch (4) or hit (7) opens it; callers that are no hero are ignored.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TBOOL IsTargetable() override { return TTRUE; }
	void OnReset(ABaseEntity* a_pCaller) override;

	// The spray effect, and a clone of the burst effect whose colours the hydrant sets, found
	// among the level's effects; UnloadEffects forgets the first and deletes the clone.
	static void LoadEffects();
	static void UnloadEffects();
	static Varen::TParticleEffect* GetBurstEffect() { return sm_pBurstEffect; }

	// Washes the hero once a frame: the colour comes off, and its points move toward the
	// threshold on the hero's wash clock. Nothing for a wash-immune or rainbow hero.
	static void WashPlom(APlomEntity* a_pHero, TFLOAT a_fDeltaTime);
	// Whether a hero's body (centre, radius) is in the spray of a hydrant at a_rvHydrant.
	static TBOOL IsInSpray(const Varen::TVector4& a_rvHydrant, const Varen::TVector4& a_rvBody, TFLOAT a_fRadius);

	TBOOL IsOpen() const { return m_bOpen; }
	TBOOL IsLoopPlaying() const { return m_bLoopPlaying; }
	const Varen::TParticleEffectHandle& GetSprayInstance() const { return m_hSprayInstance; }

private:
	void SetOpen(TBOOL a_bOpen);
	void Burst(APlomEntity* a_pHero);
	void StopLoop();
	void KillSpray();
	void CreateBody(const AEntityLoader::EntityData& a_rData);
	TBOOL IsSeen() const;
	void WashPlayers(TFLOAT a_fDeltaTime);

	TBOOL m_bOpen;
	TBOOL m_bLoopPlaying;
	// The model not shown: the open one ("Mesh2") while closed, the closed one while open.
	AEntityModelComponent* m_pSecondModel;
	Varen::TParticleEffectHandle m_hSprayInstance;

	static Varen::TParticleEffect* sm_pSprayEffect;
	static Varen::TParticleEffect* sm_pBurstEffect;
};
