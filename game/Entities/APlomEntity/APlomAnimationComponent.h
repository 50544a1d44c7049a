#pragma once
// The hero's look: its models (a ball of body and ears, the character, in multiplayer a shield
// and a crown), their skin materials, the per-frame tint from the paint colour, the cross-fade
// between ball and character, the X-ray skeleton while shocked, the colour flash, the shield,
// the eye textures that follow the eye-control bones, and the drawing from the hero's render
// hook. Which animation the character plays is the state machine's (the block below, with its
// own source file).
//
// Every hero uses the same character model: the bone and sequence ids are looked up once, by
// the first component, and shared. The eye-control bone matrices are each component's own.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"

class AModelInstance2;
class APlomEntity;
class ASkinMaterialHAL;
struct PlomAnimation;
struct PlomAnimationProperties;

namespace Varen {
class TSkeleton;
}

class APlomAnimationComponent
{
public:
	// Bits of m_uiFlags.
	enum : TUINT
	{
		FLAG_Visible = 0x1,
		FLAG_SkeletonShown = 0x2,
	};

	// Multiplayer looks of a white hero.
	enum SKELETONMODE : TINT
	{
		SKELETONMODE_Normal = 0,
		SKELETONMODE_Clear = 1,
		SKELETONMODE_Skeleton = 2,
	};

	// Meshes of the character's first level of detail.
	enum : TINT
	{
		MESH_Body = 0,
		MESH_Lips = 1,
		MESH_Scroll0 = 2,
		MESH_Scroll1 = 3,
		MESH_Skeleton = 4,
		MESH_COUNT = 5,
	};

	static constexpr TFLOAT FLASH_TIME = 0.3f;
	static constexpr TFLOAT LANDED_WINDOW = 3.0f;
	static constexpr TFLOAT RECOIL_WINDOW = 0.5f;
	static constexpr TFLOAT PAINTREACT_WINDOW = 1.0f;
	// Every shield scale is multiplied by this.
	static constexpr TFLOAT SHIELD_SCALE = 1.5f;

	// Makes and sets up the models and materials of the hero (the game status must exist).
	explicit APlomAnimationComponent(APlomEntity* a_pPlom);
	~APlomAnimationComponent();

	APlomAnimationComponent(const APlomAnimationComponent&) = delete;
	APlomAnimationComponent& operator=(const APlomAnimationComponent&) = delete;

	void Update(TFLOAT a_fDeltaTime);
	// Draws the hero's models now; called from the hero's render hook inside a viewport pass.
	void Render();

	// The start look: the ball, fully opaque and visible, no flash, shock or shield.
	void Reset();
	void SetVisible(TBOOL a_bVisible);
	TBOOL IsVisible() const { return (m_uiFlags & FLAG_Visible) != 0; }
	// m_fAlpha moves toward a_fTarget (0..1) at a_fRate per second.
	void SetTargetAlpha(TFLOAT a_fTarget, TFLOAT a_fRate);
	TFLOAT GetAlpha() const { return m_fAlpha; }

	// Requests served by the state machine while their window is open.
	void RequestLandedAnim() { m_fLandedTime = LANDED_WINDOW; }
	void RequestRecoilAnim() { m_fRecoilTime = RECOIL_WINDOW; }
	void RequestPaintReactAnim() { m_fPaintReactTime = PAINTREACT_WINDOW; }
	// Starts a flash of the body at the end of the next update (coloured hero, one camera only).
	void RequestColourFlash();
	// Shows the skeleton for a_fDuration seconds.
	void SetShocked(TFLOAT a_fDuration);

	// A random greeting of the table played as a one-shot (true when it starts), and whether a
	// one-shot plays.
	TBOOL TryGreeting();
	TBOOL IsOneShotPlaying() const;
	// While the character shows a record of flag 1, the world position of its body bone.
	TBOOL GetModelCentre(Varen::TVector4& a_rvOut) const;

	// The drawn transforms: the ball body's, and the character's (which the ears take while shown).
	void SetBallTransform(const Varen::TMatrix44& a_rMatrix);
	void SetCharacterTransform(const Varen::TMatrix44& a_rMatrix);

	AModelInstance2* GetModelInstance() const { return m_pCharModelI; }
	AModelInstance2* GetBallBodyModel() const { return m_pBallBodyModelI; }
	AModelInstance2* GetBallEarsModel() const { return m_pBallEarsModelI; }
	AModelInstance2* GetShieldModel() const { return m_pShieldModelI; }
	// Null in single player.
	AModelInstance2* GetCrownModel() const { return m_pCrownModelI; }
	TUINT GetFlags() const { return m_uiFlags; }
	TINT GetSkeletonMode() const { return m_eSkeletonMode; }
	TFLOAT GetFlashTime() const { return m_fFlashTime; }
	TBOOL IsFlashPending() const { return m_bFlashPending; }
	// The current alpha of the ball body model (1 when it did not load).
	TFLOAT GetBallAlpha() const;

	// Bones of the shared character skeleton, -1 before the first hero or when missing.
	static TINT16 GetBoneSBBase() { return ms_iBoneSBBase; }
	static TINT16 GetBoneSBBody() { return ms_iBoneSBBody; }
	static TINT16 GetBoneEffect1() { return ms_iBoneEffect1; }
	static TINT16 GetBoneEffect2() { return ms_iBoneEffect2; }
	static Varen::TSkeleton* GetCharacterSkeleton() { return ms_pSkeletonChar; }
	// Bone the follow camera looks at while a record with a camera plays; -1 for none. No
	// skeleton of the game names one, so it stays -1 unless set.
	static TINT16 ms_iCameraBone;

private:
	// Construction steps: models, materials, the shared skeleton look-ups.
	void CreateModels();
	void SetUpMaterials();
	void SetUpBallModel(AModelInstance2* a_pModel);
	void SetUpCharacter();
	void SetUpShield();
	void TakeSharedSkeleton();
	void DestroyModels();

	void UpdateFlash(TFLOAT a_fDeltaTime);
	void UpdateShock(TFLOAT a_fDeltaTime);
	void ApplySkeletonLook();
	void UpdateFade(TFLOAT a_fDeltaTime);
	void UpdateSkeletonMode();
	void UpdateColours();
	void UpdateEyes();
	void StartFlash();
	void EndFlash();
	void SetBodyFlashMaterials(TINT a_eBlendMode, TINT32 a_iPass1TevMode);

	void RenderSkeletonLook();
	void DrawSkeletonMesh();
	void RenderCrown();

	// One cross-fade step from a_pFrom to a_pTo (ball and character fade states).
	void CrossFadeStep(AModelInstance2* a_pFrom, AModelInstance2* a_pTo, TFLOAT a_fDeltaTime);
	// The ball shown and the character hidden, or the reverse.
	void ShowBall();
	void ShowChar();
	void HideAll();
	// The shield fading on or off (true when its last key was reached) and the active shield.
	TBOOL UpdateShieldKeys(TFLOAT a_fDeltaTime, TBOOL a_bActivating);
	void PlaceShield(TFLOAT a_fScale);
	void ShowShield();
	void HideShield();

	TBOOL IsMultiplayer() const;
	TUINT HeroColour() const;
	TUINT HeroStartColour() const;
	TBOOL IsSkeletonLook() const;

	APlomEntity* m_pPlom;
	TFLOAT m_fLandedTime;
	TFLOAT m_fRecoilTime;
	TFLOAT m_fPaintReactTime;
	TFLOAT m_fShockTime;
	TFLOAT m_fShockAnimTime;
	TFLOAT m_fAlpha;
	TFLOAT m_fTargetAlpha;
	TFLOAT m_fAlphaRate;
	TUINT m_uiFlags;
	TINT m_eSkeletonMode;
	AModelInstance2* m_pBallBodyModelI;
	AModelInstance2* m_pBallEarsModelI;
	AModelInstance2* m_pCharModelI;
	AModelInstance2* m_pShieldModelI;
	AModelInstance2* m_pCrownModelI;
	ASkinMaterialHAL* m_pShockedMaterial;
	ASkinMaterialHAL* m_pZPassMaterial;
	TFLOAT m_fFlashTime;
	TBOOL m_bFlashPending;
	TFLOAT m_fShieldTime;
	TINT m_iCurShieldKey;
	// This hero's eye-control bone matrices (null without them) and the eye materials.
	const Varen::TMatrix44* m_pLeftEyeMatrix;
	const Varen::TMatrix44* m_pRightEyeMatrix;
	ASkinMaterialHAL* m_pLeftEyeMaterial;
	ASkinMaterialHAL* m_pRightEyeMaterial;

	static Varen::TSkeleton* ms_pSkeletonChar;
	static TINT16 ms_iBoneSBBase;
	static TINT16 ms_iBoneSBBody;
	static TINT16 ms_iBoneEffect1;
	static TINT16 ms_iBoneEffect2;
	static TBOOL ms_bShieldMaterialReady;

	friend class APlomAnimationComponentTestAccess;

	// ------------------------------------------------------------------------------------
	// States and the animation table (this block and APlomAnimationComponent_States.cpp)
	// ------------------------------------------------------------------------------------
public:
	enum STATE : TINT
	{
		STATE_BALL = 0,
		STATE_FADETOCHAR = 1,
		STATE_ANIMTOCHAR = 2,
		STATE_CHAR = 3,
		STATE_ANIMTOBALL = 4,
		STATE_FADETOBALL = 5,
		STATE_FLOAT = 6,
		STATE_LOCKED = 7,
		STATE_HOTPLATE = 8,
		STATE_SHOCK_RECOVER = 9,
		STATE_PAIN = 10,
		STATE_DEAD = 11,
		STATE_ZJUMPFAIL = 12,
		STATE_LMARK_IN = 13,
		STATE_LMARK_OUT = 14,
		STATE_LEVEL_START = 15,
		STATE_LEVEL_EXIT = 16,
		STATE_ENTER_CANNON = 17,
		STATE_INSIDE_CANNON = 18,
		STATE_EXIT_CANNON = 19,
		STATE_BRAKE = 20,
		STATE_RESPAWN = 21,
		STATE_RESPAWN_POOL = 22,
		STATE_SHIELD_ACTIVATING = 23,
		STATE_SHIELD_DEACTIVATING = 24,
		STATE_SHIELD_ACTIVE = 25,
		STATE_CHALLENGE_VICTORY = 26,
		STATE_CHALLENGE_DEFEAT = 27,
		STATE_VICTORY = 28,
		STATE_DEFEAT = 29,
		STATE_LOSTLASTLIFE = 30,
		STATE_POWERUP = 31,
		STATE_GRASSBOMB = 32,
		STATE_NUMOF = 33,
	};

	// Eye overlays of the playing record.
	enum EYEMODE : TINT
	{
		EYEMODE_Normal = 0,
		EYEMODE_Angered = 1,
	};

	// Seconds of a blend between two records, and the other blends of the states.
	static constexpr TFLOAT BLEND_TIME = 0.15f;
	static constexpr TFLOAT RECOIL_BLEND_TIME = 1.0f;
	// A level-start record follows the start door until this sequence time.
	static constexpr TFLOAT LEVEL_START_DOOR_TIME = 3.75f;
	// Upward speed given to the body when the level start ends (the world's up is -y).
	static constexpr TFLOAT LEVEL_START_LIFT = 15.0f;
	// Shield scale when it starts to come on.
	static constexpr TFLOAT SHIELD_START_SCALE = 0.32f;

	// Entry actions; nothing when the state is the current one.
	void SetState(TINT a_eState);
	TINT GetState() const { return m_eState; }
	TINT GetEyeMode() const { return m_eEyeMode; }
	// Plays a one-shot record (a greeting) while the character stands with nothing else to
	// finish; false otherwise.
	TBOOL PlayOneShot(const PlomAnimation* a_pAnim);
	// A contact or a fall into a liquid while the hero flies.
	void OnHeroStateEvent();
	const PlomAnimation* GetCurrentAnim() const { return m_pCurrentAnim; }
	// The level-exit record is not playing, or has played to its end.
	TBOOL IsLevelExitAnimDone() const;
	// The wind cannon's entry record is not playing, or has played to its end.
	TBOOL IsCannonEntryAnimDone() const;
	// A record plays that has not run out: the lost-last-life record until the hero bursts.
	TBOOL IsBusy() const { return m_pCurrentAnim != TNULL && !IsAnimDone(m_pCurrentAnim); }
	// The one-shot record that must run out before the idle logic chooses again; null for none.
	const PlomAnimation* GetActiveFidgetAnim() const { return m_pFidgetAnim; }

	// The animation table (checked), taken while the hero's properties are loaded; null for
	// none. With the character skeleton known, its ids are resolved with the eye checks.
	static void LoadProperties(PlomAnimationProperties* a_pTable);
	static void UnloadProperties();
	static PlomAnimationProperties* GetAnimationProperties() { return ms_pAnimationProperties; }
	// The ball record's slot among the general records (the stencil shadow's default sequence).
	static constexpr TINT GENERAL_SLOT_BALL = 4;
	// Records of the table's slot arrays; null without a table or outside the array.
	static const PlomAnimation* GetGeneralAnim(TINT a_iSlot);
	static const PlomAnimation* GetOtherAnim(TINT a_iSlot);
	static const PlomAnimation* GetShieldAnim(TINT a_iSlot);

private:
	// Called by the first component once it holds the shared skeleton.
	void OnSkeletonTaken();
	// The first animation of a new hero.
	void PlayStartAnimation();
	// The current state's per-frame logic.
	void UpdateState(TFLOAT a_fDeltaTime);
	// Reset's part of the state machine, after SetState(STATE_BALL).
	void ResetStateMachine();
	// The next animation of the electrocution list, while the skeleton blinks.
	void AdvanceShockAnim();

	// Stops the current record and starts this one (null or id -1 starts nothing).
	void PlayAnim(const PlomAnimation* a_pAnim, TFLOAT a_fBlendIn);
	void StopAnim(TFLOAT a_fBlendOut);
	TBOOL IsAnimPlaying(const PlomAnimation* a_pAnim) const;
	TBOOL IsAnimFinished(const PlomAnimation* a_pAnim) const;
	// Not playing, or played to its end.
	TBOOL IsAnimDone(const PlomAnimation* a_pAnim) const;
	void SetEyeMode(TINT a_eMode, TBOOL a_bApply);
	// The base and overlay of the current record held at a time, the pose rebuilt.
	void SetCurrentAnimTime(TFLOAT a_fTime);
	void ReturnToHeroState();
	// Drops the records of a table that has been unloaded or replaced.
	void ForgetStaleRecords();
	TBOOL CanFidget() const;
	TBOOL IsInked() const;
	void EnterState(TINT a_ePrevious);

	// Per-state logic, by state group.
	void UpdateBall();
	void UpdateFadeToChar(TFLOAT a_fDeltaTime);
	void UpdateAnimToChar();
	void UpdateChar(TFLOAT a_fDeltaTime);
	void UpdateCharIdle(TFLOAT a_fDeltaTime);
	void UpdateAnimToBall();
	void UpdateFadeToBall(TFLOAT a_fDeltaTime);
	void UpdateFloat(TFLOAT a_fDeltaTime);
	void UpdateLocked();
	// Leaves the locked-on state for the ball when the hero is fast, else for a_eUnlocked when it is
	// no longer locked on; false when it stays.
	TBOOL LeaveLock(TINT a_eUnlocked);
	void UpdateZJumpFail();
	void UpdateLandmarkOut();
	void UpdateLevelStart();
	void UpdateBrake();

	// Initialised here, so that the constructor need not know them.
	TINT m_eState = STATE_BALL;
	TINT m_eEyeMode = EYEMODE_Normal;
	TFLOAT m_fFidgetTimer = 0.0f;
	TINT m_iShockAnimIndex = 0;
	const PlomAnimation* m_pCurrentAnim = TNULL;
	// The overlay started with the current record (-1 for none).
	TINT16 m_iCurrentEyeOLay = -1;
	const PlomAnimation* m_pFidgetAnim = TNULL;
	const PlomAnimation* m_pTransitionAnim = TNULL;
	// The table the record pointers above belong to (ms_uiTableGeneration when taken).
	TUINT32 m_uiTableGeneration = 0;

	static PlomAnimationProperties* ms_pAnimationProperties;
	static TINT16 ms_iAngeredEyes;
	// The level-start record picked last, so that two starts in a row differ; -1 before.
	static TINT ms_iLastLevelStart;
	// Counts every load and unload of the table.
	static TUINT32 ms_uiTableGeneration;
	// ------------------------------------------------------------------------------------
	// End of the states block
	// ------------------------------------------------------------------------------------
};
