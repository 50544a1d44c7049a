#pragma once
// Base of every enemy kind: an AI character that lives in a pool of the enemy manager, made at
// level load and switched on by a spawn and off by a despawn. It reads its tuning from its
// class's entity data record, keeps hit points, takes damage and dies (with a kill score for a
// lone player), chooses how much of itself the manager updates from its level of detail, asks to
// be removed after too long out of sight, notices falls and drowns in liquid, and runs the enemy
// tasks its schedules start. The kinds override the virtual operations below; the defaults are
// what a kind inherits.
//
// The enemy makes its components itself (FLAG_CustomComponents): the enemy manager updates them
// in batches, so the enemy's own update runs none of them.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/ACharEntity.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"

namespace Varen {
class TPhysicsPhantomContainer;
struct TPhysicsRay;
}

class AEntityComponent2;
class ASquad;

// The enemy types, one pool each; the manager names each type's class.
enum EnemyType : TINT
{
	ENEMYTYPE_INVALID = -1,
	ENEMYTYPE_Baton = 0,
	ENEMYTYPE_Pen = 1,
	ENEMYTYPE_LeechBot = 2,
	ENEMYTYPE_BatonElite = 3,
	ENEMYTYPE_COUNT = 4,
};

class AEnemy : public ACharEntity
{
	TDECLARE_CLASS(AEnemy, ACharEntity)

public:
	// The enemy flag word, beside the entity flags.
	enum ENEMYFLAG : TUINT16
	{
		ENEMYFLAG_Melee = 0x1,
		// The kind fires projectiles of the data's first type, or of both types.
		ENEMYFLAG_FirstProjectile = 0x2,
		ENEMYFLAG_BothProjectiles = 0x4,
		ENEMYFLAG_Grappler = 0x20,
		ENEMYFLAG_Active = 0x40,
		ENEMYFLAG_RemovalRequested = 0x80,
		ENEMYFLAG_CatchingUp = 0x100,
	};

	// Entity states; the kinds number theirs from COMMONSTATE_FirstKind.
	enum COMMONSTATE : TINT
	{
		COMMONSTATE_Idle = 0,
		COMMONSTATE_Ready = 1,
		COMMONSTATE_Fidget = 2,
		COMMONSTATE_Walk = 3,
		COMMONSTATE_Run = 4,
		COMMONSTATE_Fall = 5,
		COMMONSTATE_Land = 6,
		COMMONSTATE_Alarm = 7,
		COMMONSTATE_Angry = 9,
		COMMONSTATE_RecoilStart = 10,
		COMMONSTATE_Recoil = 11,
		COMMONSTATE_RecoilEnd = 12,
		COMMONSTATE_FirstKind = 13,
	};

	// The component kinds, in the manager's order.
	enum COMPONENT : TINT
	{
		COMPONENT_PoseController = 0,
		COMPONENT_Model = 1,
		COMPONENT_FXBreakpoint = 2,
		COMPONENT_State = 3,
		COMPONENT_Motor = 4,
		COMPONENT_Pathfinding = 5,
		COMPONENT_Behaviour = 6,
		COMPONENT_Schedule = 7,
		COMPONENT_Count = 8,
	};

	// Component levels: everything updated, the AI only, nothing.
	static constexpr TUINT8 COMPONENTLEVEL_All = 0;
	static constexpr TUINT8 COMPONENTLEVEL_AIOnly = 1;
	static constexpr TUINT8 COMPONENTLEVEL_None = 2;

	// Byte offsets in the class's entity data record (the kinds read further fields).
	enum DATA : TUINT32
	{
		DATA_ModelName = 4,
		DATA_HitPoints = 84,
		DATA_HalfExtents = 92,
		DATA_EnemyType = 96,
		DATA_SightRadius = 100,
		DATA_WalkSpeed = 104,
		DATA_RunSpeed = 108,
		DATA_TurnSpeedScale = 112,
		DATA_AlertDuration = 120,
		DATA_PathTimeLimit = 124,
		DATA_ReplanInterval = 128,
		DATA_AttackDistanceMin = 172,
		DATA_AttackDistanceMax = 176,
		DATA_ApproachDistanceMin = 180,
		DATA_ApproachDistanceMax = 184,
		DATA_ApproachReach = 188,
		DATA_RecoverTime = 192,
		DATA_PatrolTimeLimit = 196,
		DATA_MinDist = 200,
		DATA_MaxDist = 204,
		DATA_FidgetChance = 208,
		DATA_LeashRadius = 212,
		DATA_HomeRange = 216,
		DATA_FirstProjectileType = 220,
		DATA_SecondProjectileType = 272,
		DATA_RecordSize = 276,
	};

	// Entity flag set on enemies: no surround slot stands on one.
	static constexpr TUINT32 FLAG_NotWalkable = 0x8;
	// The drop type of an enemy that drops nothing.
	static constexpr TUINT8 DROP_NONE = 255;
	// Enemy-side tasks the enemy starts and updates itself.
	static constexpr TINT AITASK_Spawn = 27;
	static constexpr TINT AITASK_Taunt = 30;
	static constexpr TINT AITASK_Move = 32;
	static constexpr TINT AITASK_Stunned = 33;
	static constexpr TINT AITASK_Hold = 34;
	static constexpr TINT AITASK_Fall = 35;
	// The schedule of a falling enemy.
	static constexpr TINT SCHEDULE_Fall = 22;
	// A fall starts after this long moving down faster than FALL_SPEED off the ground.
	static constexpr TFLOAT FALL_TIME = 0.35f;
	static constexpr TFLOAT FALL_SPEED = 2.5f;
	// The landing: ground within this distance below a grounded motor.
	static constexpr TFLOAT LAND_HEIGHT = 0.15f;
	// Liquids' collision layer, and the splash of an enemy that falls into one.
	static constexpr TUINT32 LAYER_Liquid = 32;
	static constexpr const TCHAR* EFFECT_WaterSplash = "Plom_WaterSplash_med";
	// Messages the enemy handles or sends.
	static constexpr TINT32 MESSAGE_PlayerHit = 6;
	static constexpr TINT32 MESSAGE_Hit = 12;
	static constexpr TINT32 MESSAGE_InstantDeath = 16;
	static constexpr TINT32 MESSAGE_Finished = 24;
	// Squared distance to the pool owner at which catching up ends.
	static constexpr TFLOAT CATCHUP_DISTANCE_SQ = 300.0f;

	AEnemy();
	// Frees the liquid query helper and the components it made.
	~AEnemy() override;

	// The enemy owning the entity, or null.
	static AEnemy* FromEntity(ABaseEntity* a_pEntity);

	// ABaseEntity.
	void OnCreate() override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnLevelLoaded() override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TBOOL OnFellOutOfWorld() override;
	void SetBoundingExtents(Varen::TVector4 a_vHalfExtents) override;
	TBOOL IsTargetable() override { return TTRUE; }
	void SetPoolOwner(void* a_pOwner) override { m_pPoolOwner = static_cast<ABaseEntity*>(a_pOwner); }
	void* GetPoolOwner() override { return m_pPoolOwner; }
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnExitState(TINT a_iState) override;
	void OnEnterState(TINT a_iState) override;
	// AVisibleEntity.
	void Despawn(TBOOL a_bPlayEffect) override;
	const TCHAR* GetModelName() override;
	// ACharEntity.
	void BeginRecoil() override { SetState(COMMONSTATE_RecoilStart); }
	TFLOAT GetSightRadius() override { return GetData().GetFloat(DATA_SightRadius, 0.0f); }
	TFLOAT GetWalkSpeed() override { return GetData().GetFloat(DATA_WalkSpeed, 0.0f); }
	TFLOAT GetRunSpeed() override { return GetData().GetFloat(DATA_RunSpeed, 0.0f); }
	// The manager data's arrive distance.
	TFLOAT GetArriveDistance() override;
	TFLOAT GetMinDist() override { return GetData().GetFloat(DATA_MinDist, 0.0f); }
	TFLOAT GetMaxDist() override { return GetData().GetFloat(DATA_MaxDist, 0.0f); }
	AAIBehaviour* CreateBehaviour() override;
	AAISchedule* CreateSchedule() override;
	// Anything but the enemy side.
	TBOOL CanTarget(ABaseEntity* a_pEntity) override;
	TBOOL UpdateRecoil(TFLOAT a_fDeltaTime) override;
	void UpdateFacing(TFLOAT a_fDeltaTime) override;
	void StartCurrentTask() override;
	TBOOL UpdateCurrentTask(TFLOAT a_fDeltaTime) override;
	void StartTaskIdle() override;
	TBOOL UpdateTaskIdle(TFLOAT a_fDeltaTime) override;
	void StartTaskFidget() override;
	TBOOL UpdateTaskFidget(TFLOAT a_fDeltaTime) override;
	void StartTaskMove() override;
	TBOOL UpdateTaskMove(TFLOAT) override { return TFALSE; }
	void StartTaskDeath() override { ReturnToPool(); }
	void StartTaskAlert() override;
	TBOOL UpdateTaskAlert(TFLOAT a_fDeltaTime) override;

	// The enemy's own operations, with the defaults of every kind.
	// a_bArgument is the spawn's activation argument, passed on by the kinds and read by none.
	virtual void Activate(TBOOL a_bOn, TBOOL a_bArgument);
	virtual void SetType(TINT) {}
	// The facing step and the fall check, while the motor is enabled.
	virtual void UpdateMovement(TFLOAT a_fDeltaTime);
	virtual TBOOL FacesTargetOnApproach() { return TFALSE; }
	virtual void ApplyDamage(TINT a_iDamage);
	virtual void Die(AEntityIOPacket* a_pPacket, ABaseEntity* a_pKiller);
	virtual TBOOL IsInvulnerable() { return TFALSE; }
	virtual TBOOL ShouldFlee(ABaseEntity*) { return TFALSE; }
	// Dead, inside a grass bomb, with suspended physics or untouchable.
	virtual TBOOL IgnoresTarget(ABaseEntity* a_pHero);
	virtual const void* GetEntityData() { return GetData().GetRecord(); }
	virtual TINT GetEnemyType() { return GetData().GetInt(DATA_EnemyType, ENEMYTYPE_INVALID); }
	virtual TFLOAT GetFidgetChance() { return GetData().GetFloat(DATA_FidgetChance, 0.0f); }
	// -1: no delay of the enemy's own after a failed schedule.
	virtual TFLOAT GetTaskParam(TINT, TINT) { return -1.0f; }
	virtual TINT GetMeleeAttackType(TINT) { return 0; }
	virtual TINT GetAttackSchedule() { return BASE_ATTACK_SCHEDULE; }
	// -1: no score.
	virtual TINT GetKillScore() { return -1; }
	// 0 or less: no leash.
	virtual TFLOAT GetLeashRadius() { return GetData().GetFloat(DATA_LeashRadius, 0.0f); }
	virtual TFLOAT GetHomeRange() { return GetData().GetFloat(DATA_HomeRange, 0.0f); }
	virtual TFLOAT GetTurnSpeedScale() { return GetData().GetFloat(DATA_TurnSpeedScale, 1.0f); }
	virtual void UpdateLowLOD(TFLOAT a_fDeltaTime);
	virtual void UpdateMediumLOD(TFLOAT a_fDeltaTime);
	// Unless the fall schedule runs.
	virtual TBOOL CanFall();
	virtual void SetAlpha(TFLOAT a_fAlpha);
	virtual void RequestRemoval() { m_uiEnemyFlags |= ENEMYFLAG_RemovalRequested; }
	virtual void StartTaskRecover() { StartTaskIdle(); }
	virtual TBOOL UpdateTaskRecover(TFLOAT) { return GetState() != COMMONSTATE_Idle; }
	virtual void StartTaskTaunt();
	virtual TBOOL UpdateTaskTaunt(TFLOAT a_fDeltaTime);
	virtual void StartTaskSpawn() {}
	virtual TBOOL UpdateTaskSpawn(TFLOAT) { return TTRUE; }
	virtual void StartTaskStunned() {}
	virtual TBOOL UpdateTaskStunned(TFLOAT) { return TTRUE; }
	virtual void OnMoveStep(TFLOAT) {}
	virtual void StartTaskFall() { SetState(COMMONSTATE_Fall); }
	virtual TBOOL UpdateTaskFall(TFLOAT a_fDeltaTime);
	// 0: none.
	virtual TINT GetDeathEffect() { return 0; }

	TBOOL IsActive() const { return (m_uiEnemyFlags & ENEMYFLAG_Active) != 0; }
	// The end of the enemy's use: the pool owner is told (message 24), or the manager despawns it.
	void ReturnToPool();
	// Chooses the component level from the detail level and the target and applies it; true when
	// the level is not COMPONENTLEVEL_All.
	TBOOL UpdateComponentLevel(TUINT32 a_uiLOD, TBOOL a_bHasTarget);
	// Within the leash radius (0.8 of it with a_bShrink) of the spawn position, horizontally.
	TBOOL IsWithinLeash(const Varen::TVector4& a_rvPoint, TBOOL a_bShrink);
	// Climbs to the pool owner's height until it is near it.
	void StartCatchUp();
	// The fall timer and the removal timer, with dt of this frame.
	void CheckFall(TFLOAT a_fDeltaTime);
	void UpdateRemovalTimer(TFLOAT a_fDeltaTime);
	// A paint decal under the enemy, turned at random.
	void SplatDecal();

	// Kinds 0 to 7; other kinds are null.
	AEntityComponent2* CreateComponent(TINT a_eKind);
	AEntityComponent2* GetComponent(TINT a_eKind);

	// The view of the class's record, looked up again when the entity data has been reloaded
	// since it was made (the old containers are gone then).
	const AEnemyRecordView& GetData() const;
	// Whether the floats the enemy uses from its class record are finite and in range; a refused
	// record is logged once. The enemy manager makes no pool of a class whose record is refused.
	virtual TBOOL CheckEntityData() const;
	const Varen::TVector4& GetSpawnPosition() const { return m_vSpawnPosition; }
	void SetSpawnPosition(const Varen::TVector4& a_rvPosition) { m_vSpawnPosition = a_rvPosition; }
	TUINT16 GetEnemyFlags() const { return m_uiEnemyFlags; }
	void SetEnemyFlags(TUINT16 a_uiFlags) { m_uiEnemyFlags = a_uiFlags; }
	TUINT8 GetComponentLevel() const { return m_uiComponentLevel; }
	TFLOAT GetFallTimer() const { return m_fFallTimer; }
	TFLOAT GetRemovalTimer() const { return m_fRemovalTimer; }
	TFLOAT GetClosestFirstSighting() const { return m_fClosestFirstSighting; }
	void SetClosestFirstSighting(TFLOAT a_fDistanceSq) { m_fClosestFirstSighting = a_fDistanceSq; }
	ASquad* GetSquad() const { return m_pSquad; }
	void SetDrop(TUINT8 a_uiType, TINT16 a_iCount, ASquad* a_pSquad);
	TUINT8 GetDropType() const { return m_uiDropType; }
	TINT16 GetDropCount() const { return m_iDropCount; }
	ABaseEntity* GetPoolOwnerEntity() const { return m_pPoolOwner; }
	Varen::TPhysicsPhantomContainer* GetLiquidRayCastHelper() const { return m_pEnemyLiquidRayCastHelper; }

protected:
	// BASE_Attack.
	static constexpr TINT BASE_ATTACK_SCHEDULE = 5;

	// Reads the class's record through the view; called by OnCreate and after a reload.
	void BindEntityData() const;

	TUINT8 m_uiDropType;
	TINT16 m_iDropCount;
	TUINT8 m_uiComponentLevel;
	// Seconds of fast downward movement off the ground.
	TFLOAT m_fFallTimer;
	// The centre of the leash, set at every spawn.
	Varen::TVector4 m_vSpawnPosition;
	TUINT16 m_uiEnemyFlags;
	ASquad* m_pSquad;
	// The smallest squared distance at which an entity became a known enemy.
	TFLOAT m_fClosestFirstSighting;
	// Seconds out of high detail.
	TFLOAT m_fRemovalTimer;
	ABaseEntity* m_pPoolOwner;
	Varen::TPhysicsPhantomContainer* m_pEnemyLiquidRayCastHelper;

private:
	mutable AEnemyRecordView m_oData;
	// The entity data's generation m_oData was found in.
	mutable TUINT32 m_uiDataGeneration;

protected:

	// The ray on the liquid layer the enemy swept this frame: from where its motor's velocity puts
	// it a_fDeltaTime ago (lowered by its half height) to where it stands.
	void GetFrameLiquidRay(Varen::TPhysicsRay& a_rRay, TFLOAT a_fDeltaTime);

private:
	void CheckLiquid(TFLOAT a_fDeltaTime);
	TBOOL HasTarget();
	void AwardKillScore(ABaseEntity* a_pKiller);
};
