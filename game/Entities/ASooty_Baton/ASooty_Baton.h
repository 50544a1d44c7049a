#pragma once
// The baton soldier, plain (type 0) or, as the elite's base, coloured (types 1 to 7). The hero's
// slam pays for it in paint; a soldier of a colour other than 0 only counts a slam by a hero of its
// own colour or one with full paint. It dies in a splat of ink with its death sound.

#include "engine/Core/TTypes.h"
#include "game/Entities/Enemies/AEnemyMelee.h"

class ASooty_Baton : public AEnemyMelee
{
	TDECLARE_CLASS(ASooty_Baton, AEnemyMelee)

public:
	static constexpr TUINT8 PRIORITY_Plain = 20;
	// The soldier's type: 0 plain, 1 to 7 the elite colours.
	static constexpr TUINT8 TYPE_Plain = 0;
	static constexpr TUINT8 TYPE_LastColour = 7;
	// The scoring properties' integer of a baton soldier's kill.
	static constexpr TINT SCORING_BatonKill = 35;
	static constexpr TINT SOUNDGROUP_Baton = 25;
	static constexpr TINT SOUND_BatonDeath = 286;
	static constexpr const TCHAR* EFFECT_Splat = "Plom_SootySplat";
	static constexpr const TCHAR* EFFECT_Strike = "Plom_SootyBaton_Strike";
	// The collision capsule, standing: height between the sphere centres and radius.
	static constexpr TFLOAT CAPSULE_HEIGHT = 2.3f;
	static constexpr TFLOAT CAPSULE_RADIUS = 1.0f;

	ASooty_Baton();

	// ABaseEntity.
	void OnCreate() override;
	void OnLevelLoaded() override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TINT GetColour() override;
	TINT GetMaxHitPoints() override;
	// AVisibleEntity.
	Varen::TParticleEffect* GetAttackEffect() override { return FindEffect(sm_pStrikeEffect, EFFECT_Strike); }
	Varen::TParticleEffect* GetDespawnEffect() override { return FindEffect(sm_pSplatEffect, EFFECT_Splat); }
	// AEnemy. A type outside 0 to 7 is reported and taken as 0.
	void SetType(TINT a_iType) override;
	TINT GetKillScore() override;

	virtual void PlayDeathSound();

	TUINT8 GetType() const { return m_uiType; }
	// The marks of the shared model's materials: those of the plain soldiers ("ss_sooty") and of
	// the elites ("ss_elite_sooty") have their sphere map.
	static constexpr TUINT8 MODELMARK_Plain = 0x1;
	static constexpr TUINT8 MODELMARK_Elite = 0x2;
	static TUINT8 GetModelMarks() { return sm_uiModelMarks; }

protected:
	TBOOL SlamCounts(ABaseEntity* a_pHero) override;
	void Kill(ABaseEntity* a_pKiller) override;
	// Gives the model's skin materials the sphere map, walking them in order until a material
	// of a kind already prepared; the last kind seen is marked.
	void PrepareModel();

	TUINT8 m_uiType;

	// Found again by the first soldier of each level that needs them: soldiers are made at level
	// load, and the effects of the level before may be gone.
	static Varen::TParticleEffect* sm_pSplatEffect;
	static Varen::TParticleEffect* sm_pStrikeEffect;
	static TUINT8 sm_uiModelMarks;
};
