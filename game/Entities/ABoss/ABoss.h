#pragma once
// The single boss of the boss level: a mechanical enemy standing in a liquid pool that fires
// volleys from two arm guns and is hurt only in short vulnerable spells. The fight runs in four
// rounds; each round raises the boss stage triggers of its stage, and once all of them are
// painted the boss is stunned and then vulnerable: a hero Z-jumping into it latches on and
// hammers its 50 life down, one paint point a hit. A round that ends at zero life advances the
// fight; after the fourth the boss is defeated and the level's completion grass bomb is freed.
//
// The boss data record ("ABoss_data_EntityData") and its four round records are read through
// AEnemyRecordView: a field the record lacks takes its default, and a record with a value the fight
// cannot use (no number, a negative speed or time, a shot count outside 0 to 127) is refused with
// one Error line and every field takes its default. Links found missing at level load
// (liquid prop, container hazard or its point pool) leave the boss running without them, logged
// once each. State durations come from the entity state data; the machine only asks whether a
// state is finished.

#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AVisibleEntity.h"

namespace Varen {
class TAnimation;
}

class ABossTrigger;
class ACollisionObject;
class AContainerHazard;
class AModelInstance2;

class ABoss : public AVisibleEntity
{
	TDECLARE_CLASS(ABoss, AVisibleEntity)

public:
	static constexpr TINT BOSSFIGHT_NUM_ROUNDS = 4;
	static constexpr TINT MAX_LIFE = 50;
	static constexpr TINT COLOUR_Ink = 16;
	static constexpr TUINT8 ZJUMP_PRIORITY = 35;
	static constexpr TUINT8 COLLISION_GROUP = 32;
	static constexpr TUINT32 FLAG_BossEntity = FLAG_AlwaysHighLOD;

	// The stored entity states.
	enum BOSSSTATE : TINT
	{
		BOSS_Dormant = 0,
		BOSS_Intro = 1,
		BOSS_IntroEnd = 2,
		BOSS_Ready = 3,
		BOSS_Fight = 4,
		BOSS_ChargeStart = 5,
		BOSS_Charge = 6,
		BOSS_ChargeEnd = 7,
		BOSS_TurnCheck = 8,
		BOSS_Turn = 9,
		BOSS_TurnEnd = 10,
		BOSS_Stunned = 11,
		BOSS_Vulnerable = 12,
		BOSS_Recover = 13,
		BOSS_Grabbed = 14,
		BOSS_Struggle = 15,
		BOSS_Release = 16,
		BOSS_RoundLost = 17,
		BOSS_NextRound = 18,
		BOSS_Defeated = 19,
		BOSS_Dead = 20,
		BOSS_NumStates = 21,
	};

	enum BOSSFLAG : TUINT8
	{
		BOSSFLAG_TurnNegative = 0x01,
		BOSSFLAG_HeroBehind = 0x02,
		BOSSFLAG_BombReleased = 0x04,
		BOSSFLAG_Volley = 0x08,
	};

	// Messages heard and sent.
	static constexpr TINT32 MESSAGE_Start = 1;
	static constexpr TINT32 MESSAGE_Touched = 4;
	static constexpr TINT32 MESSAGE_Slam = 7;
	// The hero's states and Z-jump state the boss reads.
	static constexpr TINT HEROSTATE_Boss = 5;
	static constexpr TINT HEROSTATE_GrassBomb = 8;
	static constexpr TINT HEROSTATE_Dead = 11;
	static constexpr TUINT32 HEROFLAG_PhysicsSuspended = 0x80000;
	static constexpr TINT ZJUMP_InFlight = 9;

	// Seconds: the charge pause while the hero is unavailable, how long the hero stays held after
	// the stun.
	static constexpr TFLOAT UNAVAILABLE_CHARGE_TIME = 10.0f;
	static constexpr TFLOAT HERO_HOLD_TIME = 1.5f;
	// c of the turn check at or above which the hero counts as in front.
	static constexpr TFLOAT TURNCHECK_FRONT = 0.707f;
	// Units in front of the boss beyond which the hero may target it.
	static constexpr TFLOAT TARGET_FRONT_DISTANCE = 22.0f;
	static constexpr TFLOAT RELEASE_EXTRA_DISTANCE = 5.0f;
	// The round's pickup: the 60-second time bonus pool and its spawn arguments.
	static constexpr TINT PICKUP_TimeBonus = 2;
	static constexpr TFLOAT PICKUP_DELAY = -1.0f;
	static constexpr TFLOAT PICKUP_LIFETIME = 30.0f;

	// Byte offsets of the boss data record.
	enum BOSSDATA : TUINT32
	{
		DATA_ModelName = 4,
		DATA_ArmSpeedH = 84,
		DATA_ArmSpeedV = 88,
		DATA_ArmLimitH = 92,
		DATA_VulnerableTime = 96,
		DATA_Rounds = 100,
		DATA_RoundSize = 16,
		DATA_TurnsRound = 164,
		DATA_BehindTime = 168,
		DATA_TurnAngle = 172,
		DATA_TurnSpeed = 176,
		DATA_SIZE = 180,
	};

	// One round's record (+0 turn speed, +4 signed byte shots, +8 shot interval, +12 volley pause).
	struct Round
	{
		TFLOAT m_fTurnSpeed;
		TINT8 m_iShotsPerVolley;
		TFLOAT m_fShotInterval;
		TFLOAT m_fVolleyPause;
	};

	// The boss data record as read, with defaults for what it lacks.
	struct Data
	{
		TFLOAT m_fArmSpeedH;
		TFLOAT m_fArmSpeedV;
		TFLOAT m_fArmLimitH;
		TFLOAT m_fVulnerableTime;
		Round m_aRounds[BOSSFIGHT_NUM_ROUNDS];
		TBOOL m_bTurnsRound;
		TFLOAT m_fBehindTime;
		// Degrees, and degrees per second.
		TFLOAT m_fTurnAngle;
		TFLOAT m_fTurnSpeed;
	};

	ABoss();
	~ABoss() override;

	static ABoss* GetBoss() { return sm_pBoss; }

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	TBOOL IsTargetable() override;
	Varen::TVector4 GetZJumpTargetOffset() override;
	TINT GetColour() override { return COLOUR_Ink; }
	TINT GetMaxHitPoints() override { return MAX_LIFE; }
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnExitState(TINT a_iState) override;
	void OnEnterState(TINT a_iState) override;
	const TCHAR* GetModelName() override;

	TINT GetLife() const { return m_iHitPoints; }
	TUINT8 GetRound() const { return m_uiRound; }
	TUINT8 GetBossFlags() const { return m_uiBossFlags; }
	const Data& GetData() const { return m_oData; }

	// The hero leaves its boss state: true when the life is gone.
	void OnHeroReleased(TBOOL a_bLifeGone);
	// The hero's exit point: the eye bone plus the forward axis times (distance + 5).
	void GetReleasePosition(Varen::TVector4& a_rvOut, TFLOAT a_fDistance);
	// The eye bone's world position (the boss's position without that bone).
	void GetEyePosition(Varen::TVector4& a_rvOut);
	// A boss stage trigger completed.
	void OnTriggerCompleted();
	void ResetAim();
	// The vulnerable spell's flashing: whether the tint is off with a_fTimeLeft seconds left.
	static TBOOL IsFlashDark(TFLOAT a_fTimeLeft);

	// The linked boss stage triggers (dropped entries excluded), resolved by id; null for an id
	// that no longer names one.
	TINT GetNumBossTriggers() const { return m_uiNumBossTriggers; }
	ABossTrigger* GetBossTrigger(TINT a_iIndex) const;
	ABaseEntity* GetWater() const { return m_pWater; }
	AContainerHazard* GetContainerHazard() const { return m_pContainerHazard; }

	// ---- Aiming, volleys, life marker, skin tint and camera hint ----
	// Fight frame: the body turns toward the hero, then each arm aims and may fire, then the eye.
	void UpdateBodyTurn(TFLOAT a_fDeltaTime, ABaseEntity* a_pHero);
	void UpdateArm(TFLOAT a_fDeltaTime, TINT16 a_iHandBone, ABaseEntity* a_pHero, Varen::TAnimation* a_pVAnim,
	               TFLOAT& a_rfVTarget, TFLOAT& a_rfVCurrent, TFLOAT a_fVLength, Varen::TAnimation* a_pHAnim,
	               TFLOAT& a_rfHTarget, TFLOAT& a_rfHCurrent, TFLOAT a_fHLength, TINT16 a_iShootAnimID, TBOOL a_bLeft);
	void UpdateEye(TFLOAT a_fDeltaTime, ABaseEntity* a_pHero);
	// Entering and leaving BOSS_Fight: the seven aiming sequences start and stop.
	void StartAimAnimations();
	void StopAimAnimations();
	// The last two steps of the level load.
	void SetUpSkinMaterial();
	void SetUpMarker();
	// Every frame of BOSS_Vulnerable, and on leaving it.
	void UpdateMarker();
	void HideMarker();
	// The skin's glow in the hero's colour (weight 1) or off (weight 0).
	void SetTint(TBOOL a_bOn);
	// The follow camera's hint: false unless stunned or held early in the vulnerable spell.
	TBOOL GetCameraOverride(Varen::TVector4& a_rvPosition, Varen::TQuaternion& a_rqRotation, TFLOAT& a_rfAngleA,
	                        TFLOAT& a_rfAngleB, TBOOL& a_rbFlag);
	// What the marker is seen from: the camera's position and its six frustum planes.
	struct MarkerView
	{
		Varen::TVector4 m_vCamera;
		const Varen::TPlane* m_pFrustumPlanes;
	};
	// The marker update seen from a view (UpdateMarker's view is the current camera's).
	void UpdateMarkerFrom(const MarkerView& a_rView);
	// The marker's elements (null without them), for the HUD seam's fakes.
	void* GetMarkerScene() const { return m_pMarkerScene; }
	// Squared horizontal distances from the camera: the "HighLOD" frame up to the first, hidden
	// from the second; the hat point's sphere radius; the occlusion ray's layer and overshoot.
	static constexpr TFLOAT MARKER_HIGH_LOD_SQ = 22500.0f;
	static constexpr TFLOAT MARKER_HIDDEN_SQ = 40000.0f;
	static constexpr TFLOAT MARKER_RADIUS = 0.5f;
	static constexpr TUINT32 MARKER_RAY_LAYER = 18;
	static constexpr TFLOAT MARKER_RAY_OVERSHOOT = 3.0f;
	// The skin's colour-change material and the HUD's marker scene.
	static constexpr const TCHAR* SKIN_MATERIAL = "ss_mat_colourchangerbit";
	static constexpr const TCHAR* MARKER_RESOURCE = "hud.xur";
	static constexpr const TCHAR* MARKER_SCENE = "LandmarkTarget";
	// The skin-shader pass that shows the tint (lerp to a constant) and its blend mode.
	static constexpr TINT32 SKIN_TINT_TEVMODE = 22;
	static constexpr TINT SKIN_TINT_BLENDMODE = 13;
	// ---- End of aiming, volleys, life marker, skin tint and camera hint ----

private:
	void ReadData();
	void LoadRound();
	void LogMissingOnce(TUINT8 a_uiBit, const TCHAR* a_szWhat);
	// False (a_rvOut untouched) for a bone id of -1 or without a model.
	TBOOL GetBonePosition(TINT16 a_iBone, Varen::TVector4& a_rvOut) const;
	TBOOL GetBoneMatrix(TINT16 a_iBone, Varen::TMatrix44& a_rOut) const;
	AModelInstance2* GetModelInstance() const;
	void SetUpBodies();
	void FindBonesAndSequences();
	// The horizontal forward axis (row 2 of the transform, y 0, unit length).
	Varen::TVector4 GetFacing() const;
	// Horizontal unit vector from the boss to a point ((0, 0, 1) when level with it).
	Varen::TVector4 DirectionTo(const Varen::TVector4& a_rvPoint) const;
	void RotateFacing(TFLOAT a_fAngle);
	TBOOL IsHeroUnavailable(ABaseEntity* a_pHero);
	void UpdateFight(TFLOAT a_fDeltaTime);
	void UpdateTurnCheck();
	void UpdateTurn(TFLOAT a_fDeltaTime);
	void UpdateStunned();
	void UpdateVulnerable(TFLOAT a_fDeltaTime);
	void UpdateRecover(TFLOAT a_fDeltaTime);
	void UpdateRoundLost();
	void UpdateDefeated();
	void UpdateHeroHold(TFLOAT a_fDeltaTime);
	void RaiseRoundTriggers();
	void TriggerWater(TFLOAT a_fDeltaTime, TBOOL a_bRunUpdate);
	void ThrowPickup();
	void CancelVolley();
	void LatchHero(ABaseEntity* a_pHero);

	static ABoss* sm_pBoss;

	// Missing-link bits, each logged once per boss.
	enum MISSING : TUINT8
	{
		MISSING_Water = 0x01,
		MISSING_Container = 0x02,
		MISSING_PointPool = 0x04,
		MISSING_Trigger = 0x08,
		MISSING_Bone = 0x10,
		MISSING_Sequence = 0x20,
	};

	ACollisionObject* m_pCollisionObject;
	// The seven scrubbed aiming sequences while they play.
	Varen::TAnimation* m_pVEyeAnim;
	Varen::TAnimation* m_pHEyeAnim;
	Varen::TAnimation* m_pHLeftHandAnim;
	Varen::TAnimation* m_pVLeftHandAnim;
	Varen::TAnimation* m_pHRightHandAnim;
	Varen::TAnimation* m_pVRightHandAnim;
	Varen::TAnimation* m_pBodyTurnAnim;
	// Seconds of each aiming sequence.
	TFLOAT m_fHEyeLength;
	TFLOAT m_fVEyeLength;
	TFLOAT m_fHLeftHandLength;
	TFLOAT m_fVLeftHandLength;
	TFLOAT m_fHRightHandLength;
	TFLOAT m_fVRightHandLength;
	TFLOAT m_fBodyTurnLength;
	// Seconds.
	TFLOAT m_fVulnerableTimeLeft;
	// Normalised aiming positions 0..1.
	TFLOAT m_fHEye;
	TFLOAT m_fVEye;
	TFLOAT m_fHLeftHand;
	TFLOAT m_fHLeftHandTarget;
	TFLOAT m_fVLeftHand;
	TFLOAT m_fVLeftHandTarget;
	TFLOAT m_fHRightHand;
	TFLOAT m_fHRightHandTarget;
	TFLOAT m_fVRightHand;
	TFLOAT m_fVRightHandTarget;
	TFLOAT m_fBodyTurn;
	// Seconds: the pause before the next volley (BOSS_Charge), the time to the next shot.
	TFLOAT m_fChargeTime;
	TFLOAT m_fShotTimer;
	// The current round's record: radians per second, seconds, seconds.
	TFLOAT m_fRoundTurnSpeed;
	TFLOAT m_fRoundShotInterval;
	TFLOAT m_fRoundVolleyPause;
	// Seconds: the hero's physics stays suspended while above 0.
	TFLOAT m_fHeroHoldTimer;
	TFLOAT m_fBehindTime;
	// Radians left of a turn-around.
	TFLOAT m_fTurnAngleLeft;
	// The linked liquid prop.
	ABaseEntity* m_pWater;
	AContainerHazard* m_pContainerHazard;
	TINT16* m_aiBossTriggers;
	// The "LandmarkTarget" scene of "hud.xur" and its elements, as handles of the HUD seam.
	void* m_pMarkerScene;
	void* m_pDropletLow;
	void* m_pDropletHigh;
	void* m_pTextPresenter1;
	void* m_pTextPresenter2;
	// The life printed with "%d", bound to the marker's text presenters.
	TWCHAR m_awcLifeText[4];
	TINT16 m_iHatBone;
	TINT16 m_iEyeBone;
	TINT16 m_iLHandBone;
	TINT16 m_iRHandBone;
	TINT16 m_iFiringBone;
	TINT16 m_iHEyeAnimID;
	TINT16 m_iVEyeAnimID;
	TINT16 m_iHLeftHandAnimID;
	TINT16 m_iVLeftHandAnimID;
	TINT16 m_iShootLeftHandAnimID;
	TINT16 m_iHRightHandAnimID;
	TINT16 m_iVRightHandAnimID;
	TINT16 m_iShootRightHandAnimID;
	TINT16 m_iBodyTurnAnimID;
	TINT8 m_iShotsFired;
	TINT8 m_iShotsPerVolley;
	TUINT8 m_uiNumBossTriggers;
	TUINT8 m_uiRound;
	TUINT8 m_uiBossFlags;
	TUINT8 m_uiMissingLogged;
	Data m_oData;
	// ---- Aiming, volleys, life marker, skin tint and camera hint: members ----
	// Whether the skin material has been prepared since the last boss was constructed.
	static TBOOL sm_bSkinMaterialReady;
	// The marker timeline's "HighLOD" and "LowLOD" times (negative until first read).
	static TFLOAT sm_fMarkerHighLODTime;
	static TFLOAT sm_fMarkerLowLODTime;
	// Missing-link bits of the presentation, logged once each.
	static constexpr TUINT8 MISSING_Marker = 0x40;
	static constexpr TUINT8 MISSING_SkinMaterial = 0x80;
	// The animation playing the sequence and not blending out, or null.
	Varen::TAnimation* GetPlayingAnimation(TINT16 a_iSequence) const;
	// The kept animation while it still plays the sequence, else null (its slot may have been
	// freed or taken by another start).
	static Varen::TAnimation* CheckedAnimation(Varen::TAnimation* a_pKept, TINT16 a_iSequence);
	// The hero's colour index (16 for ink), 0 without a hero.
	static TINT GetHeroColourIndex();
	// ---- End of aiming, volleys, life marker, skin tint and camera hint: members ----
};
