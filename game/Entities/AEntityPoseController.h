#pragma once
// Plays what the entity type's pose map ("<type>_PoseMap_Main") assigns to the owner's state:
// one of several animation variants picked at random, or a pose of the pose set, at the state's
// speed and blended over the state data's blend time. It watches the owner's state every frame,
// re-picks the variant at the end of a cycle for states flagged so, and keeps one manual overlay
// animation playing across state changes. Animation calls go to the owner's model instance and
// do nothing without a skeleton.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

namespace Varen {
class TAnimation;
class TSkeletonInstance;
} // namespace Varen

class AAnimationPose;
class AVarenAnimInterface2;
struct AAnimationPoseRecord;

class AEntityPoseController : public AEntityComponent2
{
public:
	static constexpr const TCHAR* SYMBOL_PATTERN = "%s_PoseMap_Main";

	enum POSETYPE : TINT
	{
		POSETYPE_Anim = 0,
		POSETYPE_Pose = 1,
		POSETYPE_None = 2,
	};

	struct PoseMapVariant
	{
		// Written at run time; -1 not yet looked up (or not found).
		TINT32 m_iSequenceID;
		// Cumulative, increasing from one variant to the next.
		TFLOAT m_fThreshold;
		Varen::TPtr32<const TCHAR> m_szName;
	};

	struct PoseMapEntry
	{
		// 0 or more selects a pose, -1 none.
		TINT32 m_iPoseIndex;
		TFLOAT m_fSpeedMult;
		TINT32 m_iVariantCount;
		Varen::TPtr32<PoseMapVariant> m_pVariants;
	};

	struct PoseMap
	{
		TINT32 m_iStateCount;
		// One entry per state, from state 0.
		Varen::TPtr32<PoseMapEntry> m_pEntries;
	};

	// a_pPoses may be null: entries that name a pose then play nothing.
	AEntityPoseController(ABaseEntity* a_pOwner, const AAnimationPose* a_pPoses);

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// The next update treats the owner's state as new.
	void Reset();
	// Seconds the current animation or pose takes at the current speed; 0 for neither.
	TFLOAT GetCurrentDuration() const;

	// Null when the name is not a sequence of the skeleton.
	Varen::TAnimation* PlayManualOverlay(const TCHAR* a_szName, TFLOAT a_fBlendInTime, TFLOAT a_fWeight, TFLOAT a_fSpeed);
	void StopManualOverlay(TFLOAT a_fBlendOutTime);
	void SetManualOverlayWeight(TFLOAT a_fWeight);
	void SetManualOverlayTime(TFLOAT a_fTime);

	// A copy with every cached sequence id -1, freed by DeletePoseMap.
	static PoseMap* ClonePoseMap(const PoseMap* a_pMap);
	static void DeletePoseMap(PoseMap* a_pMap);
	void ClearSequenceCache();

	// The variant whose threshold is the first above the draw; 0 when none is, or with one
	// variant or none.
	static TINT PickVariant(const PoseMapEntry& a_rEntry, TFLOAT a_fDraw);
	POSETYPE ResolveState(TINT a_State, TINT& a_riIndex, TFLOAT& a_rfMult);

	// Set right after a first state: the next state change blends over 0 seconds.
	void SetSnap(TBOOL a_bSnap) { m_bSnap = a_bSnap; }
	const PoseMap* GetPoseMap() const { return m_pPoseMap; }
	// Another map for the owner's states (not owned; null: none), e.g. a copy whose sequence ids
	// belong to another skeleton.
	void SetPoseMap(PoseMap* a_pMap) { m_pPoseMap = a_pMap; }
	TINT GetCurrentState() const { return m_iCurrentState; }
	TINT GetCurrentPose() const { return m_iCurrentPose; }
	TINT GetCurrentAnim() const { return m_iCurrentAnim; }
	TFLOAT GetCurrentMult() const { return m_CurrentMult; }
	TINT16 GetManualOverlayAnim() const { return m_ManualOverlayAnim; }

	// The type's pose map once checked against the file; null (one Error line when refused).
	static PoseMap* FindPoseMap(const TCHAR* a_szTypeName);

private:
	AVarenAnimInterface2* GetAnimInterface() const;
	Varen::TSkeletonInstance* GetSkeletonInstance() const;
	TFLOAT GetBlendTime(TINT a_iOldState, TINT a_iNewState) const;
	void ChangeState(TINT a_iOldState, TINT a_iNewState);
	void StopPreviousForAnim(TINT a_iNewSequence, TFLOAT a_fBlend);
	void StopPreviousForPose(const AAnimationPoseRecord& a_rNewPose, TFLOAT a_fBlend);
	void StopAllKeepingOverlay();
	// Everything removed at once but the playing overlay, which starts again where it was.
	void KeepOnlyOverlay(Varen::TAnimation* a_pOverlay);
	void RepickAtCycleEnd();
	// Plays the sequence at full weight and the speed, or sets an already playing one so.
	void PlayOrAdjust(TINT a_iSequence, TFLOAT a_fBlend, TFLOAT a_fMult);

	TINT m_iCurrentState;
	TINT m_iCurrentPose;
	TINT m_iCurrentAnim;
	TFLOAT m_CurrentMult;
	const AAnimationPose* m_pPoseInformation;
	PoseMap* m_pPoseMap;
	TBOOL m_bSnap;
	TINT16 m_ManualOverlayAnim;
};

static_assert(sizeof(AEntityPoseController::PoseMapVariant) == 12);
static_assert(sizeof(AEntityPoseController::PoseMapEntry) == 16);
static_assert(sizeof(AEntityPoseController::PoseMap) == 8);
