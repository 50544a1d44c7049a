#pragma once
// Base of the enemies that strike at close range. The strike task winds up (turning to where the
// target will be), strikes every hero in the data's radius and cone ahead with message 11 and,
// when the data gives a lunge speed, lunges forward; then it recovers. A strike cut short into
// any other state ends the task. The kinds add their slam rules, effects and sounds.

#include "engine/Core/TTypes.h"
#include "game/Entities/Enemies/AEnemy.h"

namespace Varen {
class TParticleEffect;
class TTexture;
} // namespace Varen

class ASkinMaterialHAL;

class AEnemyMelee : public AEnemy
{
	TDECLARE_CLASS(AEnemyMelee, AEnemy)

public:
	// The strike task's states, then the pen's.
	enum MELEESTATE : TINT
	{
		MELEESTATE_StrikeWindUp = 13,
		MELEESTATE_Strike = 14,
		MELEESTATE_StrikeRecover = 15,
		MELEESTATE_PenAim = 16,
		MELEESTATE_PenSpray = 17,
	};

	// Byte offsets of the melee tuning in the entity data record.
	enum MELEEDATA : TUINT32
	{
		// The strike radius is the approach's maximum distance.
		DATA_StrikeRadius = DATA_ApproachDistanceMax,
		DATA_AttackParam1 = 220,
		DATA_AttackParam2 = 224,
		// A cosine bound.
		DATA_StrikeCone = 228,
		// 0 or less: no lunge.
		DATA_LungeSpeed = 232,
		DATA_LungeTime = 236,
		DATA_SprayDuration = 240,
		DATA_SprayLength = 244,
		// The spray cone's half angle, radians.
		DATA_SprayConeAngle = 248,
		DATA_NozzleBone = 252,
	};

	static constexpr TINT AITASK_Strike = 10;
	// The message a struck hero gets.
	static constexpr TINT32 MESSAGE_EnemyHit = 11;
	// The target's position is predicted this far ahead while winding up or aiming, seconds.
	static constexpr TFLOAT WINDUP_LOOKAHEAD = 0.5f;

	AEnemyMelee();

	TBOOL CheckEntityData() const override;
	void OnEnterState(TINT a_iState) override;
	void StartCurrentTask() override;
	TBOOL UpdateCurrentTask(TFLOAT a_fDeltaTime) override;

	// Strikes with the attack of a_iAttack; the result is not used.
	virtual TBOOL PerformMeleeAttack(TINT a_iAttack);

	// Messages of the hero's slam (7) and the killing messages (12, 16, 34), and the attack types
	// of a slam.
	static constexpr TINT32 MESSAGE_Slam = 7;
	static constexpr TINT32 MESSAGE_SlamRecoil = 10;
	static constexpr TINT32 MESSAGE_Crush = 34;
	// The hero's flag of a bounce off a slammed target, and of full paint.
	static constexpr TUINT32 HEROFLAG_Bouncing = 0x8000;
	static constexpr TUINT32 HEROFLAG_FullPaint = 0x200000;
	static constexpr TINT SCHEDULE_Recoil = 4;
	static constexpr TINT MAX_SKIN_MATERIALS = 16;
	static constexpr const TCHAR* TEXTURE_SphereMap = "spheremap_sooty.tga";
	// The pathfinding flag the soldiers set once their level is loaded.
	static constexpr TUINT32 PATHFLAG_Soldier = 2;

protected:
	// The hero's slam and the killing messages, before AEnemy's handling. A slam from a player's
	// hero that is not bouncing, on a living soldier that SlamCounts, costs the hero the soldier's
	// hit points in paint: paid in full it kills, short of it the soldier keeps the remainder and a
	// direct slam throws the hero back and makes the soldier recoil.
	void OnSoldierMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket);
	// False when the slam of that hero leaves the soldier unhurt.
	virtual TBOOL SlamCounts(ABaseEntity*) { return TTRUE; }
	// The kind's death: decal, sounds, then AEnemy::Die with message 6 and the killer.
	virtual void Kill(ABaseEntity* a_pKiller) = 0;
	// A class-wide effect handle found by name on first use.
	static Varen::TParticleEffect* FindEffect(Varen::TParticleEffect*& a_rpEffect, const TCHAR* a_szName);
	// The soldiers' collision body: one standing capsule (height between the sphere centres,
	// radius) on the entity's position, a_fForward ahead, with a mover; then the idle task.
	void CreateCollisionCapsule(TFLOAT a_fHeight, TFLOAT a_fRadius, TFLOAT a_fForward);
	// The skin materials of the model's first level of detail in mesh order, at most a_iMax; 0
	// without a loaded model.
	TINT GetSkinMaterials(ASkinMaterialHAL** a_ppOut, TINT a_iMax) const;
	// The soldiers' sphere map, clamped both ways; null while no texture manager holds it.
	static Varen::TTexture* FindSphereMap();
	// The sphere map as the material's second texture, added on pass 1 (combiner mode 12,
	// sphere-map coordinates) over pass 0 in blend mode 13.
	static void AddSphereMap(ASkinMaterialHAL* a_pMaterial, Varen::TTexture* a_pSphereMap);
	// The Z-jump priority, the high byte of the group word.
	void SetZJumpPriority(TUINT8 a_uiPriority);

	// The strike's three states; true when the task is finished.
	TBOOL UpdateStrike();
	// Turns to the target predicted a_fLookAhead seconds on, through the navigator.
	void TurnToTarget(TFLOAT a_fLookAhead);
	ABaseEntity* GetTarget() const;
};
