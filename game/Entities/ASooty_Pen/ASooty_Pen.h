#pragma once
// The pen soldier: it aims, then sprays the heroes from its nozzle in a cone whose reach grows to
// the data's spray length over the first half second, hitting every hero in it each frame, with a
// looping spray sound and an aiming overlay raised towards a target above it. Its slam rules are
// the plain baton soldier's.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/Enemies/AEnemyMelee.h"

class ASooty_Pen : public AEnemyMelee
{
	TDECLARE_CLASS(ASooty_Pen, AEnemyMelee)

public:
	static constexpr TINT AITASK_PenAttack = 37;
	// "ENEMYSCHEDULE_SootyPen_Attack", and its approach task.
	static constexpr TINT SCHEDULE_PenAttack = 25;
	static constexpr TINT AITASK_Approach = 7;
	static constexpr TUINT8 PRIORITY_Pen = 31;
	static constexpr TINT SCORING_PenKill = 37;
	static constexpr TINT SOUNDGROUP_Pen = 28;
	static constexpr TINT SOUND_PenDeath = 300;
	static constexpr TINT SOUND_SprayLoop = 303;
	static constexpr TINT SOUND_SprayStart = 304;
	// The attack type of the spray.
	static constexpr TINT32 ATTACK_Spray = 9;
	static constexpr const TCHAR* OVERLAY_Spray = "Attack_2_loop_up";
	// The spray reaches its full length after this long, seconds.
	static constexpr TFLOAT SPRAY_RAMP_TIME = 0.5f;
	static constexpr TFLOAT SPRAY_LOOKAHEAD = 0.05f;
	// An aim this far up (y of the unit direction, up is -y) raises the overlay fully.
	static constexpr TFLOAT OVERLAY_FULL_AIM = -0.9f;
	static constexpr TFLOAT OVERLAY_BLEND_OUT = 0.2f;
	static constexpr TFLOAT CAPSULE_HEIGHT = 1.5f;
	static constexpr TFLOAT CAPSULE_RADIUS = 1.5f;
	static constexpr TFLOAT CAPSULE_FORWARD = -0.5f;
	static constexpr TFLOAT SHADOW_SIZE = 4.0f;
	static constexpr TINT MAX_PLAYERS = 4;

	ASooty_Pen();

	// ABaseEntity.
	void OnCreate() override;
	TBOOL CheckEntityData() const override;
	void OnLevelLoaded() override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TINT GetMaxHitPoints() override { return GetData().GetInt(DATA_HitPoints, 0); }
	void OnExitState(TINT a_iState) override;
	void OnEnterState(TINT a_iState) override;
	// ACharEntity.
	void StartCurrentTask() override;
	TBOOL UpdateCurrentTask(TFLOAT a_fDeltaTime) override;
	// AEnemy.
	// The approach of the attack schedule waits out what is left of the data's path time limit.
	TFLOAT GetTaskParam(TINT a_eSchedule, TINT a_iTask) override;
	TINT GetAttackSchedule() override { return SCHEDULE_PenAttack; }
	TINT GetKillScore() override;

	TFLOAT GetSprayTime() const { return m_fSprayTime; }
	// The spray's length now.
	TFLOAT GetSprayReach() const;
	// The nozzle bone's world matrix; false without a model or skeleton.
	virtual TBOOL GetNozzleMatrix(Varen::TMatrix44& a_rOut);
	static TBOOL IsModelPrepared() { return sm_bModelPrepared; }

protected:
	void Kill(ABaseEntity* a_pKiller) override;

private:
	void StartSpray();
	void StopSpray();
	// Faces the target, raises the overlay and sprays every hero in the cone.
	void SprayStep(ABaseEntity* a_pTarget);

	// Gives every skin material of the model the sphere map, once a level.
	void PrepareModel();

	// Seconds since the spray began.
	TFLOAT m_fSprayTime;

	static TBOOL sm_bModelPrepared;
};
