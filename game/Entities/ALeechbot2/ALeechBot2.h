#pragma once
// The leech bot (enemy type 2), a grappler. Empty, it hunts the hero, leaps onto it and drains
// its paint a point at a time; when the hero runs dry it is inked and every leech bot on it turns
// full of the primary colour it took and drops off. Full, it wanders or stands still and waits for
// a hero's touch, which hands its colour and 10 paint points to the hero and bursts it; a full one
// comes back at its spawn point after the data's delay, once no hero stands near.
//
// Types (from the spawner's custom value, whose bit 0x80 makes it stationary): 2 empty, 3, 4 and
// 5 full of colour 1, 2 and 4, 6 and 7 full and shown in each viewer's colour, 8 to 15 full of
// that colour.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/Enemies/AEnemyGrappler.h"

namespace Varen {
class TParticleEffect;
class TPhysicsObjectContainer;
} // namespace Varen

class ALeechBot2 : public AEnemyGrappler
{
	TDECLARE_CLASS(ALeechBot2, AEnemyGrappler)

public:
	enum LEECHBOTTYPE : TUINT8
	{
		LeechBot_Invalid = 0,
		LeechBot_Empty = 2,
		LeechBot_Red = 3,
		LeechBot_Green = 4,
		LeechBot_Blue = 5,
		LeechBot_Multi = 6,
		LeechBot_Single = 7,
		LeechBot_FirstFixed = 8,
		LeechBot_LastFixed = 15,
	};

	enum LEECHBOTSTATE : TINT
	{
		LEECHBOTSTATE_FullIdle = 19,
		LEECHBOTSTATE_Burst = 20,
		LEECHBOTSTATE_Reappear = 21,
	};

	// Flag bits of the leech bot.
	static constexpr TUINT8 LEECHFLAG_FullShape = 0x01;
	static constexpr TUINT8 LEECHFLAG_Stationary = 0x02;
	// The custom value's stationary bit and type mask.
	static constexpr TINT TYPEBIT_Stationary = 0x80;
	static constexpr TINT TYPE_MASK = 0x7F;

	// Byte offsets of the leech bot's tuning in the entity data record.
	enum LEECHDATA : TUINT32
	{
		DATA_AttackParam1 = 220,
		DATA_AttackParam2 = 224,
		// Tenths of a second per paint point.
		DATA_DrainInterval = 228,
		DATA_ReappearDelay = 244,
	};

	// The two collision capsules (height between the sphere centres, radius).
	static constexpr TFLOAT FULL_HEIGHT = 1.75f;
	static constexpr TFLOAT FULL_RADIUS = 1.0f;
	static constexpr TFLOAT EMPTY_HEIGHT = 0.3f;
	static constexpr TFLOAT EMPTY_RADIUS = 0.75f;
	// The capsule added to the hero's body per leech bot on it.
	static constexpr TFLOAT HERO_CAPSULE_HEIGHT = 0.4f;
	static constexpr TFLOAT HERO_CAPSULE_RADIUS = 0.75f;
	static constexpr TFLOAT HERO_CAPSULE_DROP = -0.95f;

	// Z-jump priorities.
	static constexpr TUINT8 PRIORITY_Empty = 22;
	static constexpr TUINT8 PRIORITY_Fixed = 12;
	static constexpr TUINT8 PRIORITY_Multi = 5;

	// Paint a touch gives, seconds of the touch cooldown after dropping off full, and the
	// postponing of a reappearance while a hero stands within its radius + REAPPEAR_CLEARANCE.
	static constexpr TUINT32 REFILL_POINTS = 10;
	static constexpr TFLOAT DROP_COOLDOWN = 1.0f;
	static constexpr TFLOAT REAPPEAR_RETRY = 0.5f;
	static constexpr TFLOAT REAPPEAR_CLEARANCE = 3.0f;
	// The behaviour's wait before choosing a schedule after an empty leech bot lets go.
	static constexpr TFLOAT EMPTY_DETACH_DELAY = 3.0f;

	// Sounds of group 31 and the others.
	static constexpr TINT SOUND_Burst = 336;
	static constexpr TINT SOUND_LetGo = 339;
	static constexpr TINT SOUNDGROUP_Common = 1;
	static constexpr TINT SOUND_Pop = 34;

	// Messages beside the grappler's.
	static constexpr TINT32 MESSAGE_Slam = 7;
	static constexpr TINT32 MESSAGE_SlamRecoil = 10;
	static constexpr TINT32 MESSAGE_EnemyHit = 11;
	static constexpr TINT32 MESSAGE_Crush = 34;
	static constexpr TINT32 MESSAGE_ResetRequest = 36;
	// The message of a death from the low level of detail.
	static constexpr TINT32 MESSAGE_Lost = 41;

	// The effects.
	static constexpr TINT NUM_COLOURED_EFFECTS = 15;
	static constexpr const TCHAR* EFFECT_Destroy = "Plom_LeechBotDestroy";
	static constexpr const TCHAR* EFFECT_Explosion = "Plom_LeechBot_Explosion";
	static constexpr const TCHAR* EFFECT_SystemPaint = "Plom_InkPod_Paint";
	static constexpr const TCHAR* EFFECT_SystemSpray = "Plom_InkPod_Spray";
	static constexpr TFLOAT EFFECT_FORWARD = 2.5f;
	static constexpr const TCHAR* OVERLAY_Full = "Tank_Full";
	static constexpr const TCHAR* TEXTURE_SphereMap = "spheremap_leechbot.tga";
	// The scoring properties' integer of an empty leech bot's kill.
	static constexpr TINT SCORING_LeechBotKill = 36;

	ALeechBot2();

	// ABaseEntity.
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	TBOOL CheckEntityData() const override;
	void OnLevelLoaded() override;
	TBOOL IsDead() const override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnRender() override;
	TBOOL IsTargetable() override;
	TINT GetColour() override { return TINT(m_uiColour & 0xF); }
	TINT GetMaxHitPoints() override { return m_uiType == LeechBot_Empty ? 1 : 0; }
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnExitState(TINT a_iState) override;
	void OnEnterState(TINT a_iState) override;
	// ACharEntity.
	TFLOAT GetMinDist() override;
	TFLOAT GetMaxDist() override;
	void EnableAIComponents() override;
	TBOOL UpdateCurrentTask(TFLOAT a_fDeltaTime) override;
	void StartTaskIdle() override;
	void StartTaskMove() override;
	// AEnemy.
	void Activate(TBOOL a_bOn, TBOOL a_bArgument) override;
	// Types outside 2 to 15 are reported and taken as 2.
	void SetType(TINT a_iValue) override;
	TBOOL IgnoresTarget(ABaseEntity* a_pHero) override;
	TFLOAT GetFidgetChance() override;
	TINT GetKillScore() override;
	// AEnemyGrappler.
	void OnPlayerDrained() override;
	void Detach() override;

	void ResetByType();
	// Takes a colour (one of the primaries in it, or a further colour whole), with its Z-jump
	// priority and tint.
	void SetColour(TUINT32 a_uiColour);
	void BecomeFull();
	void BecomeEmpty();
	// Bursts; gone for good (type 2, or a_bRemove), or hidden until it reappears.
	void Burst(ABaseEntity* a_pCauser, TBOOL a_bRemove);
	// Hidden by the placed-enemy wrapper.
	void Hide();

	TUINT8 GetLeechbotType() const { return m_uiType; }
	TUINT8 GetLeechFlags() const { return m_uiFlags; }
	TBOOL IsStationary() const { return (m_uiFlags & LEECHFLAG_Stationary) != 0; }
	TUINT32 GetLeechColour() const { return m_uiColour; }
	TFLOAT GetFill() const { return m_fFill; }
	TFLOAT GetTouchCooldown() const { return m_fTouchCooldown; }
	TFLOAT GetReappearCountdown() const { return m_fReappearCountdown; }

	// The capsule of the leech bot at a_iIndex on the hero, added to the hero's body.
	static void AddHeroCapsule(Varen::TPhysicsObjectContainer* a_pBody, ABaseEntity* a_pHero, TINT a_iIndex);
	// The burst effects of a level: the coloured copies and the plain explosion; released at the
	// level's end.
	static void LoadEffects();
	static void ReleaseEffects();
	// Whether a leech bot of this level has prepared the model's tank material.
	static TBOOL IsMaterialPrepared() { return sm_bMaterialPrepared; }
	// The burst effect of colour 1 to 15; null outside or while not loaded.
	static Varen::TParticleEffect* GetColouredEffect(TINT a_iColour);

protected:
	// The collision capsule of either form; the mover and responder re-attached.
	void RebuildShape(TBOOL a_bFull);
	void Untint();
	void Tint();
	void SetZJumpPriority(TUINT8 a_uiPriority);
	// The drain while latched; false when the leech bot let go.
	void UpdateDrain(TFLOAT a_fDeltaTime);
	// The countdown while hidden; true while it runs.
	TBOOL UpdateReappearCountdown(TFLOAT a_fDeltaTime);
	TBOOL UpdateReappear();
	// A full, free leech bot touched by a hero.
	void GiveColour(ABaseEntity* a_pHero);
	// Whether the message goes on to the touch handling.
	TBOOL HandleSlam(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket);
	void HandleTouch(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket);
	void SetMotorSpeedByFill();
	void SetAIComponentsEnabled(TBOOL a_bEnabled) override;
	// The tank's sphere map on skin material 2, once per level; the shell's blend mode always.
	void PrepareMaterials();

	TUINT8 m_uiType;
	TUINT8 m_uiFlags;
	TUINT32 m_uiColour;
	TFLOAT m_fFill;
	TFLOAT m_fTouchCooldown;
	TFLOAT m_fReappearCountdown;

	static Varen::TParticleEffect* sm_apColouredEffects[NUM_COLOURED_EFFECTS];
	static Varen::TParticleEffect* sm_pExplosionEffect;
	static TBOOL sm_bMaterialPrepared;
};
