#pragma once
// The camera that follows a player's hero during play: its state, the tuning shared by every
// follow camera with the motion table of each position type, attachment to a hero and the
// immediate placement (the snap) of level start, restart and respawn.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ANedCameraFunction.h"

namespace Varen {
class TPhysicsPhantomContainer;
} // namespace Varen

class AModelInstance2;
class APlomEntity;

class APlomFollowCamera : public ACamera
{
	TDECLARE_CLASS(APlomFollowCamera, ACamera)

public:
	// One degree in radians.
	static constexpr TFLOAT DEG = Varen::TMath::PI / 180.0f;
	static constexpr TINT MAX_ALPHA_INSTANCES = 20;
	static constexpr TINT NUM_POS_TYPE_PARAMS = 14;

	enum POS_HANDLE : TINT32
	{
		POS_HANDLE_NONE = 0,
		POS_HANDLE_CHALLENGE = 1,
		POS_HANDLE_DEATH = 2,
		POS_HANDLE_MANUAL = 3,
		POS_HANDLE_FIXED = 4,
		POS_HANDLE_FOLLOW = 5,
		POS_HANDLE_SPLINE = 6,
		POS_HANDLE_FIRSTPERSON = 7,
		POS_HANDLE_OVERHEAD = 8,
		POS_HANDLE_BOSS = 9,
		POS_HANDLE_ANIMATION = 10,
	};

	// The travel of one position type.
	struct PosTypeParams
	{
		TFLOAT m_fAcceleration;
		TFLOAT m_fMaxSpeed;
		TFLOAT m_fDampeningDist;
		TFLOAT m_fSmoothingRate;
	};

	// World units and seconds of the snap's own placement.
	static constexpr TFLOAT SNAP_BEHIND = 15.0f;
	static constexpr TFLOAT SNAP_ABOVE = 130.0f;
	static constexpr TFLOAT DEFAULT_FOV = 1.0471976f;
	static constexpr TFLOAT SPLINE_START_FOV = 1.5707964f;
	static constexpr TFLOAT MIN_SPEED = 0.5f;
	static constexpr TFLOAT MAX_SPEED = 1.0f;
	// Spawn points of player i have point type i + SPAWN_POINT_TYPE.
	static constexpr TINT SPAWN_POINT_TYPE = 5;

	APlomFollowCamera();
	~APlomFollowCamera() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void Reset() override;
	void OnActivate() override;
	void OnDeactivate() override;
	void OnRemove() override;
	TBOOL IsSettled() const override { return HasArrived(); }
	TBOOL IsFollowingFlaggedTarget() const override;

	void SetTarget(APlomEntity* a_pPlom);
	void ClearTarget();
	APlomEntity* GetTarget() const { return m_pPlom; }
	// Places the camera at once: a spawn point (a_bSpawn), a fixed camera or spline of the
	// level's regions, or behind and above the hero. Nothing without a hero.
	void Snap(TBOOL a_bSpawn, TBOOL a_bAlternate);
	void SetFromCamera(const ACamera* a_pCamera);
	void SetScriptedCamera(ACamera* a_pCamera) { m_pScriptedCam = a_pCamera; }
	void StartRotationBlend();
	void SetInputDisabled(TBOOL a_bDisabled);
	// Leaving paint vision allows the first-person free look again.
	void SetVisionExit(TBOOL a_bExit) { m_bFreeLookEnabled = a_bExit; }
	TBOOL IsFreeLookEnabled() const { return m_bFreeLookEnabled; }
	// The player manager's switch: the camera reads its player's input only while active; leaving
	// it also ends a held manual turn.
	void SetInputActive(TBOOL a_bActive);
	TBOOL IsInputActive() const;
	TFLOAT GetIdealDist() const { return m_fIdealDist; }
	ANedCameraFunction::FixedCam* GetNedFixedCam() const { return m_pNedFixedCam; }
	ANedCameraFunction::SplineRef* GetCurrSpline() const { return m_pCurrSpline; }
	// No switch to another fixed camera or spline is pending.
	TBOOL IsFixedCamSettled() const { return m_pPendingFixedCam == m_pNedFixedCam; }
	TBOOL IsSplineSettled() const { return m_pPendingSpline == m_pCurrSpline; }

	static void SetSpeed(TFLOAT a_fSpeed);
	static void SetInvert(TBOOL a_bInvert);
	static TFLOAT GetSpeed() { return ms_fSpeed; }
	static TFLOAT GetInvert() { return ms_fInvert; }
	static TFLOAT GetMinSpeed() { return MIN_SPEED; }
	static TFLOAT GetMaxSpeed() { return MAX_SPEED; }
	static void ResetTuning();
	// Region kind 2 (landmark) row 5, 16 and 32 (Z-jump) row 4, others row 3.
	static void GetBlendParams(TINT a_iRegionKind, TFLOAT& a_rfAcceleration, TFLOAT& a_rfMaxSpeed,
	                           TFLOAT& a_rfDampeningDist, TFLOAT& a_rfSmoothingRate);
	// Moves a_rfValue from a_fFrom toward a_fTo by the difference times the rate of that
	// direction times the seconds, stopping at a_fTo; true on arrival.
	static TBOOL Approach(TFLOAT& a_rfValue, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fRateDown, TFLOAT a_fRateUp,
	                      TFLOAT a_fSeconds);
	static void ToggleOverhead() { ms_bOverheadCamera = !ms_bOverheadCamera; }
	static const PosTypeParams& GetPosTypeParams(TINT a_iRow);

	AModelInstance2** GetAlphaInstances(TINT& a_riCount)
	{
		a_riCount = MAX_ALPHA_INSTANCES;
		return m_apAlphaInstances;
	}
	TFLOAT GetAlpha(TINT a_iIndex) const;
	TFLOAT GetSavedAlpha(TINT a_iIndex) const;
	void SetSavedAlpha(TINT a_iIndex, TFLOAT a_fAlpha);
	// Empties every slot that lists the instance.
	void ForgetAlphaInstance(const AModelInstance2* a_pInstance);

	// The tuning statics; the ones ResetTuning writes are not const.
	static TFLOAT ms_fSpeed;
	static TFLOAT ms_fInvert;
	static TFLOAT ms_fProbeRadius;
	static TFLOAT ms_fDefaultMaxDist;
	static TFLOAT ms_fDefaultIdealDist;
	static TFLOAT ms_fAcceptableIdealDist;
	static TFLOAT ms_fDefaultMinDist;
	static TFLOAT ms_fTurnSpeedInit;
	static TFLOAT ms_fStickDeadZoneX;
	static TFLOAT ms_fStickDeadZoneY;
	static TFLOAT ms_fLeadPitchScale;
	static TFLOAT ms_fLeadYawScale;
	static TFLOAT ms_fPitchBlendRate;
	static TFLOAT ms_fBaseFOV;
	static TFLOAT ms_fFollowPitchMin;
	static TFLOAT ms_fFollowPitchMax;
	static TFLOAT ms_fSlowPitch;
	static TFLOAT ms_fFastPitch;
	static TFLOAT ms_fFOVBlendRate;
	static TFLOAT ms_fStickTurnRate;
	static TFLOAT ms_fMaxSpeedFOV;
	static PosTypeParams ms_aPosTypeParams[NUM_POS_TYPE_PARAMS];
	static TBOOL ms_bOverheadCamera;

	static constexpr TFLOAT ms_fLeadAngleLimit = 0.8f;
	static constexpr TFLOAT ms_fAnimCamDistance = 32.0f;
	static constexpr TFLOAT ms_fAnimCamHeight = 32.0f;
	static constexpr TFLOAT ms_fAnimLookHeight = 19.0f;
	static constexpr TFLOAT ms_fDeathLookHeight = 1.5f;
	static constexpr TFLOAT ms_fRotationCatchUp = 50.0f;
	static constexpr TFLOAT ms_fRotationRecover = 1.0f;
	static constexpr TFLOAT ms_fRotationDelay = 1.0f;
	static constexpr TFLOAT ms_fFreeLookMaxPitch = 2.7925268f;
	static constexpr TFLOAT ms_fFreeLookMinPitch = 0.34906584f;
	static constexpr TFLOAT ms_fPathMinDistSq = 49.0f;

	// Regions, special modes and input
	// Bits of m_uiInputFlags.
	enum CAMERA_INPUT : TUINT32
	{
		CFI_RIGHT = 0x01,
		CFI_LEFT = 0x02,
		CFI_UP = 0x04,
		CFI_DOWN = 0x08,
		CFI_PRESSED = 0x10,
		CFI_STICK = 0x20,
		CFI_RECENTRE = 0x80,
		CFI_ROTATE = CFI_RIGHT | CFI_LEFT | CFI_UP | CFI_DOWN,
	};
	// Region search categories: 0 the situations of the hero, 1 the general regions.
	enum REGION_CATEGORY : TINT
	{
		RC_SITUATION = 0,
		RC_GENERAL = 1,
	};
	// Hero flags the region search and the death camera read.
	static constexpr TUINT32 HERO_FLAG_CAMERA_REGION = 0x10000000;
	static constexpr TUINT32 HERO_FLAG_CANNON = 0x1000000;
	// Rows of the challenge cameras in the hero's common properties: field of view (degrees),
	// its blend rate, minimum distance and pitch (degrees).
	static constexpr TINT NUM_CHALLENGE_PRESETS = 7;
	static constexpr TUINT32 CHALLENGE_PRESETS_OFFSET = 320;
	// Region bits a category searches; 0 for an unknown category.
	static TUINT32 GetRegionsForCategory(TINT a_eCategory);
	TUINT32 GetInputFlags() const { return m_uiInputFlags; }
	struct ChallengePreset
	{
		TFLOAT m_fFOVDegrees;
		TFLOAT m_fFOVBlendRate;
		TFLOAT m_fMinDist;
		TFLOAT m_fPitchDegrees;
	};
	// The seven challenge-camera rows; null forgets them, and without rows no challenge camera is
	// placed.
	static void SetChallengePresets(const ChallengePreset* a_pPresets);

private:
	friend class APlomFollowCameraTestAccess;

	void ResetAlphaSlots();
	void DestroyPhantoms();
	Varen::TPhysicsPhantomContainer* CreatePhantom(const Varen::TVector4& a_rvPosition);
	TBOOL SnapToSpawnPoint(const Varen::TVector4& a_rvHeroPos);
	TBOOL SnapToFixedCamera(const Varen::TVector4& a_rvHeroPos, const Varen::TVector4& a_rvCameraPos, TINT a_iBit,
	                        TFLOAT& a_rfFOV);
	TBOOL SnapToSpline(const Varen::TVector4& a_rvHeroPos, TINT a_iBit, TFLOAT& a_rfFOV);
	void SnapBehind(const Varen::TVector4& a_rvHeroPos);
	// Moves the camera to the position and looks at the hero, or takes the rotation as given.
	void Place(const Varen::TVector4& a_rvPosition, const Varen::TQuaternion& a_rqRotation, TBOOL a_bLookAtHero,
	           const Varen::TVector4& a_rvHeroPos);

	// Regions, special modes and input
	friend class FollowZoneTestAccess;
	struct RegionSearch
	{
		TUINT32 m_uiSearched;
		TUINT32 m_uiFound;
		ANedCameraFunction::FixedCam* m_pFixedCam;
		ANedCameraFunction::SplineRef* m_pSpline;
	};
	void SearchRegions(TINT a_eCategory, const ANedCameraFunction& a_rNed, const Varen::TVector4& a_rvHeroPos,
	                   const Varen::TVector4& a_rvCameraPos, TBOOL a_bSplines, RegionSearch& a_rOut) const;
	// True when the lookup found a fixed camera (the search then ends).
	static TBOOL SearchRegion(TUINT32 a_uiBit, const ANedCameraFunction& a_rNed, const Varen::TVector4& a_rvHeroPos,
	                          const Varen::TVector4& a_rvCameraPos, TBOOL a_bSplines, RegionSearch& a_rOut);
	TBOOL UpdateFixedCamera(TFLOAT a_fSeconds, TINT a_eCategory, const Varen::TVector4& a_rvHeroPos,
	                        const Varen::TVector4& a_rvCameraPos, Varen::TVector4& a_rvPosition,
	                        Varen::TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate);
	// a_rvPosition is in and out: the spline position of the last frame.
	TBOOL UpdateSpline(TFLOAT a_fSeconds, TINT a_eCategory, const Varen::TVector4& a_rvHeroPos,
	                   const Varen::TVector4& a_rvCameraPos, Varen::TVector4& a_rvPosition,
	                   Varen::TQuaternion& a_rqRotation, TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate);
	void UpdateCameraZone(TFLOAT a_fSeconds, const Varen::TVector4& a_rvHeroPos, TFLOAT a_fRadius, TBOOL a_bSnap);
	void ReadInput(TFLOAT a_fSeconds);
	TBOOL UpdateChallengeCamera(TFLOAT a_fSeconds, Varen::TVector4& a_rvLookAt, Varen::TVector4& a_rvTarget,
	                            TFLOAT& a_rfFOV, TFLOAT& a_rfFOVRate);
	TBOOL UpdateDeathCamera(const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget, TINT a_iLastPosType);
	TBOOL UpdateManual(TFLOAT a_fSeconds, Varen::TVector4& a_rvTarget, const Varen::TVector4& a_rvPivot,
	                   const Varen::TVector4& a_rvHeroDir, TFLOAT a_fRadius);
	// Turns a_rvOffset about the hero toward or away from straight up; a_fAngleFromUp is its
	// angle from up, a_fSignedSeconds negative to lift.
	static void PitchAroundHero(Varen::TVector4& a_rvOffset, TFLOAT a_fAngleFromUp, TFLOAT a_fSignedSeconds);
	TBOOL UpdateFirstPerson(const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget) const;
	TBOOL UpdateOverhead(const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget) const;
	TBOOL UpdateAnimationCamera(const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget,
	                            Varen::TQuaternion& a_rqRotation) const;
	static ChallengePreset ms_aChallengePresets[NUM_CHALLENGE_PRESETS];
	static TBOOL ms_bChallengePresets;
	// The free length of a camera-layer ray from a_rvFrom along the unit a_rvDir, at most a_fLength;
	// a_fLength when nothing is hit or the ray leaves the world.
	static TFLOAT ProbeFreeLength(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvDir, TFLOAT a_fLength,
	                              TBOOL* a_pbHit = TNULL);

	ANedCameraFunction::SplineRef* m_pPrevSpline;
	ANedCameraFunction::SplineRef* m_pCurrSpline;
	ANedCameraFunction::SplineRef* m_pPendingSpline;
	TUINT32 m_uiSplineRegion;
	TFLOAT m_fSplineTimer;
	Varen::TVector4 m_vSplineHeroPos;
	ANedCameraFunction::FixedCam* m_pNedFixedCam;
	ANedCameraFunction::FixedCam* m_pPendingFixedCam;
	ANedCameraFunction::FixedCam* m_pPrevFixedCam;
	TUINT32 m_uiFixedCamRegion;
	ANedCameraFunction::Region* m_pCameraZone;
	TFLOAT m_fMaxDist;
	TFLOAT m_fIdealDist;
	TFLOAT m_fMinDist;
	TFLOAT m_fZoneHoldTime;
	APlomEntity* m_pPlom;
	Varen::TVector4 m_vVelocity;
	Varen::TVector4 m_vTargetPos;
	Varen::TVector4 m_vCurrentPos;
	Varen::TVector4 m_vLookAtPos;
	Varen::TVector4 m_vPosTypeChangePos;
	Varen::TVector4 m_vManualPos;
	TBOOL m_bManualActive;
	TFLOAT m_fStickX;
	TFLOAT m_fStickY;
	TBOOL m_bStickActive;
	TBOOL m_bInputDisabled;
	TFLOAT m_fFixedCamTimer;
	TFLOAT m_fLeadPitch;
	TFLOAT m_fLeadYaw;
	TFLOAT m_fTurnSpeed;
	TFLOAT m_fYawRate;
	TUINT32 m_uiInputFlags;
	TUINT32 m_uiPrevInputFlags;
	TINT32 m_iPosType;
	TFLOAT m_fSplineTurnRate;
	TFLOAT m_fManualHoldTime;
	TFLOAT m_fSideSearchTime;
	TFLOAT m_fLowTime;
	TFLOAT m_fLookBlend;
	TFLOAT m_fStillTime;
	Varen::TMatrix44 m_mEntryTransform;
	TFLOAT m_fEntryFOV;
	Varen::TPhysicsPhantomContainer* m_pPhantom1;
	Varen::TPhysicsPhantomContainer* m_pPhantom2;
	AModelInstance2* m_apAlphaInstances[MAX_ALPHA_INSTANCES];
	TFLOAT m_afAlpha[MAX_ALPHA_INSTANCES];
	TFLOAT m_afSavedAlpha[MAX_ALPHA_INSTANCES];
	TBOOL m_abAlphaUsed[MAX_ALPHA_INSTANCES];
	TBOOL m_bFreeLookEnabled;
	ACamera* m_pScriptedCam;
	Varen::TMatrix44 m_mPrevTransform;
	TFLOAT m_fRotationSpeed;
	TFLOAT m_fRotationSpeedTarget;
	TFLOAT m_fRotationBlendTime;
	TUINT32 m_uiFlags;

	// Orientation, field of view and frame update
public:
	// The viewports of a two-way vertical split, whose field of view is narrower.
	static constexpr TINT VIEWPORT_LEFT_HALF = 7;
	static constexpr TINT VIEWPORT_RIGHT_HALF = 8;
	// Radians.
	static constexpr TFLOAT NARROW_BASE_FOV = 0.87266463f;
	static constexpr TFLOAT NARROW_SPEED_FOV = 0.26179939f;

	TINT32 GetPosType() const { return m_iPosType; }
	// The death view has arrived: the death camera stands within sqrt(3) of its target. The hero's
	// end screens wait for it.
	TBOOL HasArrived() const;

	// Turns a_rvForward toward the look target, led along the hero's direction by the lead angles
	// and faster the further the target is off the view centre; a cut looks at the led target at
	// once. a_rvRight is the view's horizontal screen axis; a_rvUp is set to the world up. The lead
	// angles follow their aim only while the stillness is 0 and the lead is not held.
	static void UpdateLookAtHero(TFLOAT a_fSeconds, const Varen::TVector4& a_rvCameraPos,
	                             const Varen::TVector4& a_rvLookTarget, const Varen::TVector4& a_rvHeroDir,
	                             Varen::TVector4& a_rvForward, Varen::TVector4& a_rvUp, const Varen::TVector4& a_rvRight,
	                             TFLOAT& a_rfTurnSpeed, TFLOAT& a_rfLeadPitch, TFLOAT& a_rfLeadYaw, TFLOAT a_fFOV,
	                             TFLOAT a_fFOVV, TBOOL a_bNoLead, TBOOL a_bCut, TFLOAT a_fStillness,
	                             TBOOL a_bHoldLead = TFALSE);
	static void TurnToward(TFLOAT a_fSeconds, TFLOAT a_fRate, const Varen::TVector4& a_rvLookPoint,
	                       Varen::TMatrix44& a_rTransform);
	static void SlerpToward(TFLOAT a_fSeconds, TFLOAT a_fRate, const Varen::TQuaternion& a_rqOrientation,
	                        Varen::TMatrix44& a_rTransform);
	// a_rfAccumulator (0 to 1) grows by the rate each second and is the blend toward the look.
	static void BlendLookAt(TFLOAT a_fSeconds, TFLOAT a_fRate, TFLOAT& a_rfAccumulator,
	                        const Varen::TVector4& a_rvLookPoint, Varen::TMatrix44& a_rTransform);
	// False, a_rOut untouched, when the entry view and the target lie more than a right angle
	// apart seen from the hero (unless a_bSkipAngleTest).
	static TBOOL InterpolateTrackRotation(const Varen::TVector4& a_rvHeroPos, const Varen::TVector4& a_rvCameraPos,
	                                      const Varen::TVector4& a_rvTargetPos, const Varen::TMatrix44& a_rEntryTransform,
	                                      const Varen::TQuaternion& a_rqRegion, Varen::TMatrix44& a_rOut,
	                                      TBOOL a_bSkipAngleTest);
	static void LookPastHero(TFLOAT a_fSeconds, TFLOAT a_fRate, TFLOAT a_fFOV, const Varen::TVector4& a_rvFrom,
	                         const Varen::TVector4& a_rvLookAt, Varen::TMatrix44& a_rTransform);
	static void UpdateFreeLook(TFLOAT a_fSeconds, Varen::TVector4& a_rvForward, Varen::TVector4& a_rvUp,
	                           const Varen::TVector4& a_rvRight, TFLOAT a_fStickX, TFLOAT a_fStickY,
	                           TBOOL a_bStickActive);
	static void ComputeSpeedFOV(const Varen::TVector4& a_rvCameraPos, const Varen::TVector4& a_rvHeroPos,
	                            const Varen::TVector4& a_rvHeroVelocity, TFLOAT a_fMaxPlayerSpeed, TFLOAT& a_rfFOV,
	                            TBOOL a_bNarrow);
	// How far a_rvPoint has come from a_rvStart toward a_rvEnd along their line, 0 to 1; 1 when
	// the two coincide.
	static TFLOAT GetProgress(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvEnd,
	                          const Varen::TVector4& a_rvPoint);
	static void PredictPosition(TFLOAT a_fSeconds, Varen::TVector4& a_rvPosition, Varen::TVector4& a_rvVelocity,
	                            const Varen::TVector4& a_rvTarget, TFLOAT a_fRate);
	// The share of a scripted camera's view at a_fTime seconds of its sequence while it hands the
	// view back between a_fStart and a_fEnd seconds: 1 until a_fStart, falling linearly to 0 at
	// a_fEnd. False, with 0, once past a_fEnd.
	static TBOOL GetHandBackWeight(TFLOAT a_fTime, TFLOAT a_fStart, TFLOAT a_fEnd, TFLOAT& a_rfWeight);

private:
	// The locals of one frame update.
	struct Frame;
	void GatherHero(Frame& a_rFrame);
	void ApplyOverrides(Frame& a_rFrame);
	void UpdateStillness(Frame& a_rFrame);
	void ChoosePosition(Frame& a_rFrame);
	TBOOL ChooseHandlerPosition(Frame& a_rFrame);
	void ChoosePlayerPosition(Frame& a_rFrame);
	void OnPosTypeChange(Frame& a_rFrame);
	void BlendFOV(Frame& a_rFrame);
	void TakeParams(Frame& a_rFrame);
	void MovePosition(Frame& a_rFrame);
	void Orient(Frame& a_rFrame);
	void OrientFixed(Frame& a_rFrame);
	void OrientSpline(Frame& a_rFrame);
	void OrientFirstPerson(Frame& a_rFrame);
	void LookAtHero(Frame& a_rFrame, const Varen::TVector4& a_rvTarget, TBOOL a_bNoLead, TBOOL a_bCut,
	                TFLOAT a_fStillness);
	void SmoothRotation(Frame& a_rFrame);
	void ShowOverride(const Frame& a_rFrame);
	void SetNearPlane(const Frame& a_rFrame);

	// Placement and travel
public:
	// Collision layer of every camera probe.
	static constexpr TUINT32 CAMERA_LAYER = 16;

	// Casts from a_rvStart along the unit a_rvDir over a_rfDist. On a hit a_rfDist becomes the
	// distance to the hit, a_rvNormal its normal, and the answer is true. A probe refused by the
	// physics world (outside it, or too short) counts as no hit.
	static TBOOL ProbeRay(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvDir, Varen::TVector4& a_rvNormal,
	                      TFLOAT& a_rfDist, TUINT32 a_uiLayer = CAMERA_LAYER,
	                      Varen::TPhysicsPhantomContainer* a_pPhantom = TNULL);
	// The same with a sphere of a_fRadius swept from a_rvStart.
	static TBOOL ProbeSphere(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvDir, Varen::TVector4& a_rvNormal,
	                         TFLOAT& a_rfDist, TFLOAT a_fRadius, TUINT32 a_uiLayer = CAMERA_LAYER);

	// The default placement: a_rvTarget (last frame's target in, the new one out) at the follow
	// elevation behind the pivot a_rvPivot, kept clear of walls and ceilings. a_rvHeroPos is the
	// hero's body position; the distances are this frame's limits. Runs the side-search and low
	// timers, which the frame update lowers.
	void UpdateFollow(TFLOAT a_fSeconds, Varen::TVector4& a_rvTarget, const Varen::TVector4& a_rvHeroDir,
	                  const Varen::TVector4& a_rvPivot, const Varen::TVector4& a_rvHeroPos, TFLOAT a_fSpeed,
	                  TFLOAT a_fTopSpeed, TFLOAT a_fRadius, TFLOAT a_fMinDist, TFLOAT a_fIdealDist, TFLOAT a_fMaxDist,
	                  TBOOL a_bRolling);
	// The hero's x and z at the height of the liquid surface it is in.
	Varen::TVector4 GetLiquidPivot(const Varen::TVector4& a_rvPosition) const;

	// Under a ceiling: a low target 13.5 degrees above the horizontal, radius + 5 from the hero.
	static TBOOL TryLowPosition(const Varen::TVector4& a_rvPivot, const Varen::TVector4& a_rvHeroPos,
	                            Varen::TVector4& a_rvTarget, TFLOAT& a_rfLowTime, TFLOAT a_fMinDist, TFLOAT a_fIdealDist,
	                            TFLOAT a_fMaxDist, TFLOAT a_fRadius, TFLOAT a_fProbeRadius);
	// A fan of 16 sweeps around the pivot for a free direction, preferring one behind the hero.
	static void FindClearDirection(const Varen::TVector4& a_rvPivot, const Varen::TVector4& a_rvHeroDir,
	                               Varen::TVector4& a_rvTarget, TFLOAT a_fMinDist, TFLOAT a_fIdealDist, TFLOAT a_fMaxDist,
	                               TFLOAT a_fProbeRadius);
	// Slides the target sideways, away from a side that is blocked while the other is clear.
	static void KeepClearView(TFLOAT a_fSeconds, const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget,
	                          TFLOAT a_fMaxDist, TFLOAT a_fIdealDist, TFLOAT a_fProbeRadius, TBOOL a_bSnap);

	// Moves a_rvCurrentPos toward a_rvTarget along a path around the pivot at the speed the
	// kinematic solver allows, then keeps it clear: unguarded, on a free line from the pivot;
	// guarded, out of obstacles between the old and the new position.
	static void MoveToTarget(TFLOAT a_fSeconds, Varen::TVector4& a_rvCurrentPos, const Varen::TVector4& a_rvPivot,
	                         const Varen::TVector4& a_rvTarget, Varen::TVector4& a_rvVelocity, TFLOAT a_fAcceleration,
	                         TFLOAT a_fMaxSpeed, TFLOAT a_fDampeningDist, TFLOAT a_fProbeRadius, TBOOL a_bGuarded);
	// The point a_fTravel along the path from a_rvFrom to a_rvTo that bends around the pivot, in
	// a_rvOut; returns the path length.
	static TFLOAT TravelAroundPivot(const Varen::TVector4& a_rvPivot, const Varen::TVector4& a_rvFrom,
	                                const Varen::TVector4& a_rvTo, Varen::TVector4& a_rvOut, TFLOAT a_fTravel);
	static TFLOAT TravelStraight(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo,
	                             const Varen::TVector4& a_rvDir, Varen::TVector4& a_rvOut, TFLOAT a_fTravel,
	                             TFLOAT a_fLength);
	// Distance covered this frame over a_fDist to go: accelerate to the maximum speed, then slow
	// down inside the dampening distance to arrive at rest. Updates the speed.
	static TFLOAT GetTravelDistance(TFLOAT a_fSecs, TFLOAT a_fAcceleration, TFLOAT a_fMaxSpeed, TFLOAT a_fDampeningDist,
	                                TFLOAT a_fDist, TFLOAT* a_pfCurrentSpeed);
	static TFLOAT GetDampenedDistance(TFLOAT a_fSecs, TFLOAT a_fAcceleration, TFLOAT a_fMaxSpeed,
	                                  TFLOAT a_fDampeningDist, TFLOAT a_fDist, TFLOAT* a_pfCurrentSpeed);
	// The move from a_rvPrevious to a_rvCurrent was blocked: steps a_rvCurrent toward the first
	// point on the line from the target to the pivot that a_rvPrevious sees.
	static void FindClearStep(Varen::TVector4& a_rvCurrent, const Varen::TVector4& a_rvPrevious,
	                          const Varen::TVector4& a_rvTarget, const Varen::TVector4& a_rvPivot, TFLOAT a_fProbeRadius);
	static void SmoothPosition(TFLOAT a_fSeconds, Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvGoal,
	                           TFLOAT a_fRate);

private:
	friend class FollowPlacementTestAccess;
	// End of placement and travel
};
