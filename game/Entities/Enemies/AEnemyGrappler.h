#pragma once
// Base of the enemies that leap at a hero, latch onto its rolling body and ride on it until they
// are shaken off, detached or released. The leap is a ballistic jump at where the hero will be; a
// leap that crosses a liquid surface kills the grappler. A latched grappler keeps its contact
// normal and a tangent in the hero's body frame, so it turns with the rolling hero.
//
// A class-wide table keeps, per hero, the grapplers hanging on it (at most four, packed from
// place 0); the hero shakes, releases and counts its grapplers through it. Heroes are known by
// the player flag every hero carries; what the grappler asks of a hero goes through the enemies'
// neighbours.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/Enemies/AEnemy.h"

class AEnemyGrappler : public AEnemy
{
	TDECLARE_CLASS(AEnemyGrappler, AEnemy)

public:
	enum GRAPPLEMODE : TUINT8
	{
		GRAPPLEMODE_None = 0,
		GRAPPLEMODE_Leaping = 1,
		GRAPPLEMODE_Latched = 2,
		GRAPPLEMODE_Released = 3,
		// Before the first activation.
		GRAPPLEMODE_Unset = 255,
	};

	enum GRAPPLESTATE : TINT
	{
		GRAPPLESTATE_LeapWindUp = 13,
		GRAPPLESTATE_LeapTakeOff = 14,
		GRAPPLESTATE_Airborne = 15,
		GRAPPLESTATE_Landing = 16,
		GRAPPLESTATE_Latched = 17,
		GRAPPLESTATE_Shaken = 18,
	};

	// Byte offsets of the grappler tuning in the entity data record.
	enum GRAPPLERDATA : TUINT32
	{
		DATA_LeapSpeed = 232,
		DATA_LeapGravityFactor = 236,
		// 16-bit signed.
		DATA_ShakeCount = 240,
	};

	static constexpr TINT ENEMYGRAPPLER_MAX_GRAPPLERS = 4;
	static constexpr TINT MAX_PLAYERS = 4;
	static constexpr TUINT8 ENEMYGRAPPLER_INVALID_PLAYERINDEX = 255;
	static constexpr TUINT8 ENEMYGRAPPLER_INVALID_BONE = 255;

	static constexpr TINT AITASK_Strike = 10;
	static constexpr TINT AITASK_Grapple = 36;
	static constexpr TINT SCHEDULE_Grapple = 24;
	// Messages: touched (4, 5), shaken (8) and released (9) by the hero.
	static constexpr TINT32 MESSAGE_Touch = 4;
	static constexpr TINT32 MESSAGE_TouchOther = 5;
	static constexpr TINT32 MESSAGE_Shake = 8;
	static constexpr TINT32 MESSAGE_Release = 9;
	// The leech bots' sound group: the latch loop and the drop-off.
	static constexpr TINT SOUNDGROUP_LeechBot = 31;
	static constexpr TINT SOUND_LatchLoop = 340;
	static constexpr TINT SOUND_DropOff = 341;
	// The leap: the target's position this far ahead (seconds), and the leap without a target.
	static constexpr TFLOAT LEAP_LOOKAHEAD = 0.3f;
	static constexpr TFLOAT BLIND_LEAP_UP_SPEED = -2.0f;
	static constexpr TFLOAT BLIND_LEAP_TIME = 0.5f;
	// Landing: on the ground within this long.
	static constexpr TFLOAT LANDING_GROUND_TIME = 0.03f;
	// Putting a detached grappler down: line-of-sight rays, the push of a hero walled in.
	static constexpr TUINT32 LAYER_Detach = 129;
	static constexpr TFLOAT DETACH_REACH_SCALE = 3.0f;
	static constexpr TFLOAT DETACH_PUSH_SPEED = 10.0f;
	static constexpr TFLOAT DETACH_LIFT = 0.5f;

	// One hero's record: the hero (null: free), its grapplers packed from 0, and the seconds the
	// grappler at place 0 has been carried.
	struct PlayerBones
	{
		ABaseEntity* m_pPlayer;
		AEnemyGrappler* m_apGrapplers[ENEMYGRAPPLER_MAX_GRAPPLERS];
		TFLOAT m_fCarriedTime;
	};

	AEnemyGrappler();
	// Frees the liquid phantom when OnDestroy has not.
	~AEnemyGrappler() override;

	// ABaseEntity.
	void OnCreate() override;
	TBOOL CheckEntityData() const override;
	void OnDestroy() override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnExitState(TINT a_iState) override;
	void OnEnterState(TINT a_iState) override;
	// ACharEntity.
	void StartCurrentTask() override;
	TBOOL UpdateCurrentTask(TFLOAT a_fDeltaTime) override;
	void StartTaskIdle() override;
	// AEnemy.
	void Activate(TBOOL a_bOn, TBOOL a_bArgument) override;

	// The kind's reaction when its hero's paint runs out.
	virtual void OnPlayerDrained() = 0;
	virtual void Leap() { SetGrappleMode(GRAPPLEMODE_Leaping); }
	// States 13 to 18.
	virtual TBOOL IsGrappling();
	// The latch loop stops and the grappler lets go (mode 0).
	virtual void Detach();

	// Every change of mode goes through here.
	void SetGrappleMode(TUINT8 a_uiMode);
	// The latch attempt of a leaping grappler touched by a_pToucher with that contact normal.
	TBOOL TryGrab(ABaseEntity* a_pToucher, const Varen::TVector4& a_rvNormal);
	// The world matrix of a latched grappler: its frame turned with the hero's body, on the
	// hero's surface along the normal.
	void GetAttachTransform(Varen::TMatrix44& a_rOut);

	TUINT8 GetGrappleMode() const { return m_uiGrappleMode; }
	TINT16 GetShakeCount() const { return m_iShakeCount; }
	ABaseEntity* GetPlayer() const { return m_pPlayer; }
	TUINT8 GetPlayerIndex() const { return m_iPlayerIndex; }
	TUINT8 GetBoneIndex() const { return m_iBoneIndex; }
	Varen::TPhysicsPhantomContainer* GetLiquidPhantom() const { return m_pLiquidRayCastHelper; }

	// The player table.
	static void RegisterHero(ABaseEntity* a_pHero);
	static void ClearHeroes();
	// Message 8 from the hero to its first grappler.
	static void ShakePlayer(ABaseEntity* a_pPlayer);
	// Message 9 from the hero to each of its grapplers, place 0 to 3.
	static void ReleasePlayer(ABaseEntity* a_pPlayer);
	// Detach on each grappler of the hero, place 3 down to 0.
	static void DetachAll(ABaseEntity* a_pPlayer);
	static TBOOL HasGrapplers(ABaseEntity* a_pPlayer);
	// The number of grapplers on the hero; 0 for a hero without a record.
	static TINT CountGrapplers(ABaseEntity* a_pPlayer);
	// Carries a_rMatrix, given in the frame of the grappler at a_iIndex, into the hero's body
	// frame and onto its surface; false (matrix unchanged) when no grappler of that hero is there.
	static TBOOL GetGrapplerMatrix(Varen::TMatrix44& a_rMatrix, ABaseEntity* a_pPlayer, TINT a_iIndex);
	// How much of the shaking is done, 0 to 100; 100 for a hero carrying none, 0 for a hero
	// without a record.
	static TINT GetShakeOffPercent(ABaseEntity* a_pPlayer);
	static const PlayerBones& GetPlayerBones(TINT a_iIndex) { return sm_PlayerBones[a_iIndex]; }
	// The record of the hero; MAX_PLAYERS for none.
	static TINT FindPlayerIndex(const ABaseEntity* a_pPlayer);

protected:
	// Takes the grappler out of its hero's record, moving the later ones down a place.
	void RemoveFromPlayer();
	// Puts a grappler that let go beside its hero (four rays) and pushes a walled-in slow hero.
	void PlaceBesideHero();
	void RestoreCollision();
	// The motor and the pathfinding component.
	virtual void SetAIComponentsEnabled(TBOOL a_bEnabled);
	void CheckLeapLiquid(TFLOAT a_fDeltaTime);
	ABaseEntity* GetTarget() const;

	TUINT8 m_uiGrappleMode;
	TUINT8 m_iPlayerIndex;
	TINT16 m_iShakeCount;
	ABaseEntity* m_pPlayer;
	// Both in the hero's body frame.
	Varen::TVector4 m_vPlayerNormal;
	Varen::TVector4 m_vTangent;
	Varen::TPhysicsPhantomContainer* m_pLiquidRayCastHelper;
	TUINT8 m_iBoneIndex;
	TUINT8 m_uiSavedCollisionGroup;
	TUINT8 m_uiSavedCollisionFlags;

	static PlayerBones sm_PlayerBones[MAX_PLAYERS];
};
