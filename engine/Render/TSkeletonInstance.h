#pragma once
// The animations playing on one skinned model instance and its bone matrices. One allocation
// holds the instance, the bone matrices (one per auto bone) and a fixed pool of animation
// slots; starting, stopping and blending never allocate.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Varen/TDList.h"

namespace Varen {

class TSkeletonInstance;
struct TMemoryHeap;

class TAnimation : public TDList<TAnimation>::TNode
{
public:
	enum STATE : TINT32
	{
		STATE_BLENDINGIN = 0,
		STATE_ACTIVE = 1,
		STATE_BLENDINGOUT = 2,
	};

	enum : TUINT16
	{
		FLAG_ACTIVE = 0x1,
		// Play clamped and blend out when the running time reaches the duration.
		FLAG_FINISHATEND = 0x2,
		// An immediate removal becomes a one-second blend-out from full weight, once.
		FLAG_NOINSTANTREMOVE = 0x8,
	};

	// Advances times and weight; false once the animation has been removed.
	TBOOL Update(TFLOAT a_fDeltaTime);

	// The weight at once, state active; returns the previous weight.
	TFLOAT SetWeight(TFLOAT a_fWeight);
	// Blends toward the weight over the time (at once for 0 or less); returns the previous
	// destination weight.
	TFLOAT SetDestWeight(TFLOAT a_fWeight, TFLOAT a_fBlendTime);
	// Sets running and sequence time; returns the previous running time.
	TFLOAT SetTime(TFLOAT a_fTime);
	// Lets an active looped animation blend out when its current cycle ends.
	void FinishCycle(TFLOAT a_fBlendOutTime);
	TBOOL IsEndingWithin(TFLOAT a_fDeltaTime) const;

	void Remove(TFLOAT a_fBlendOutTime);
	void MoveToFront();
	void MoveToBack();

	const TSkeletonSequence* GetSkeletonSequence() const;
	TSkeletonInstance* GetOwner() const { return m_pOwner; }
	TINT GetSequence() const { return m_iSequence; }
	TBOOL IsActive() const { return (m_uiFlags & FLAG_ACTIVE) != 0; }
	TUINT16 GetFlags() const { return m_uiFlags; }
	STATE GetState() const { return m_eState; }
	void SetState(STATE a_eState) { m_eState = a_eState; }
	TFLOAT GetSpeed() const { return m_fSpeed; }
	// Returns the previous speed.
	TFLOAT SetSpeed(TFLOAT a_fSpeed);
	TFLOAT GetWeight() const { return m_fWeight; }
	TFLOAT GetDestWeight() const { return m_fDestWeight; }
	// Seconds since the start, never wrapped.
	TFLOAT GetTime() const { return m_fTime; }
	TFLOAT GetSeqTime() const { return m_fSeqTime; }
	TFLOAT GetBlendInTime() const { return m_fBlendInTime; }
	TFLOAT GetBlendOutTime() const { return m_fBlendOutTime; }
	// Whether an immediate removal grants the one-second blend-out.
	void SetNoInstantRemove(TBOOL a_bSet)
	{
		m_uiFlags = TUINT16(a_bSet ? (m_uiFlags | FLAG_NOINSTANTREMOVE) : (m_uiFlags & ~FLAG_NOINSTANTREMOVE));
	}
	TUINT16 GetUserValue() const { return m_uiUserValue; }
	void SetUserValue(TUINT16 a_uiValue) { m_uiUserValue = a_uiValue; }
	// One key index per auto bone, right after the animation in its slot.
	TUINT16* GetKeyHints() { return reinterpret_cast<TUINT16*>(this + 1); }
	const TUINT16* GetKeyHints() const { return reinterpret_cast<const TUINT16*>(this + 1); }

private:
	friend class TSkeletonInstance;

	TAnimation() = default;

	// Sequence time within one duration as a looped sequence plays it; 0 without duration.
	static TFLOAT WrapTime(TFLOAT a_fTime, TFLOAT a_fDuration);
	void ClearKeyHints();

	TSkeletonInstance* m_pOwner = TNULL;
	TINT16 m_iSequence = 0;
	TUINT16 m_uiFlags = 0;
	// Zeroed when the animation starts and copied with it; the engine gives it no meaning.
	TUINT16 m_uiUserValue = 0;
	STATE m_eState = STATE_BLENDINGIN;
	TFLOAT m_fSpeed = 1.0f;
	TFLOAT m_fWeight = 0.0f;
	TFLOAT m_fDestWeight = 0.0f;
	TFLOAT m_fTime = 0.0f;
	TFLOAT m_fSeqTime = 0.0f;
	TFLOAT m_fBlendInTime = 0.0f;
	TFLOAT m_fBlendOutTime = 0.0f;
};

class TSkeletonInstance
{
public:
	enum : TUINT32
	{
		// The next UpdateTime rebuilds the pose.
		FLAG_STATEDIRTY = 0x1,
	};

	// Null when memory runs out. The skeleton must have passed TSkeleton::IsValid.
	static TSkeletonInstance* Create(TSkeleton* a_pSkeleton, TBOOL a_bSetupBones);
	// Uncounts the instance from its skeleton and frees it with every animation.
	void Delete();

	// Null for a sequence outside the skeleton, or when the skeleton has no animation slots.
	TAnimation* AddAnimation(TINT a_iSequence, TFLOAT a_fWeight, TFLOAT a_fBlendInTime);
	// Plays to the end of the sequence, then blends out over a_fBlendOutTime.
	TAnimation* AddAnimation(TINT a_iSequence, TFLOAT a_fWeight, TFLOAT a_fBlendInTime, TFLOAT a_fBlendOutTime);
	void RemoveAnimation(TAnimation* a_pAnimation, TFLOAT a_fBlendOutTime);
	void RemoveAllAnimations(TFLOAT a_fBlendOutTime);
	void RemoveAllBaseAnimations();
	TAnimation* IsAnimating(TINT a_iSequence) const;
	void MoveAnimationToFront(TAnimation* a_pAnimation);
	void MoveAnimationToBack(TAnimation* a_pAnimation);

	// Once per frame: advances every animation and rebuilds a pose marked dirty.
	void UpdateTime(TFLOAT a_fDeltaTime);
	// Blends the animations into the bone matrices; once per frame unless forced.
	void UpdateState(TBOOL a_bForce);
	void MarkStateUpdated();
	void MarkStateDirty() { m_uiFlags |= FLAG_STATEDIRTY; }

	// Plays what the source plays; stops, reported, when this pool runs out.
	void CopyFrom(const TSkeletonInstance& a_rSource);

	TMatrix44* GetBoneMatrices() const { return m_pBoneMatrices; }
	const TMatrix44& GetBoneMatrix(TUINT32 a_uiIndex) const;
	// The bone's current model-space transform (the bind transform for a manual bone).
	void GetBoneTransform(TINT a_iBone, TMatrix44& a_rOut) const;
	// The same in a scratch matrix shared by every instance.
	const TMatrix44& GetCurrentBoneTransform(TINT a_iBone) const;
	void ResetBoneMatrices();

	TSkeleton* GetSkeleton() const { return m_pSkeleton; }
	TINT GetBoneID(const TCHAR* a_szName) const { return m_pSkeleton->GetBoneID(a_szName); }
	// Null when no playing sequence has one.
	const TSphere* GetAnimationBoundingSphere() const;
	TINT GetAnimationBoundingSphereIndex() const { return m_iBoundingSphere; }
	TINT GetBaseAnimationCount() const { return m_uiBaseCount; }
	TINT GetOverlayAnimationCount() const { return m_uiOverlayCount; }
	TINT GetFreeAnimationCount() const { return m_FreeAnimations.Count(); }
	TDList<TAnimation>& GetBaseAnimations() { return m_oBaseAnimations; }
	TDList<TAnimation>& GetOverlayAnimations() { return m_oOverlayAnimations; }
	TFLOAT GetTotalBaseWeight() const { return m_fTotalBaseWeight; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	// Bytes of the whole allocation.
	TINT GetSize() const { return m_iSize; }

	// Bytes of one animation slot for a number of auto bones.
	static TUINT32 GetSlotSize(TINT a_iAutoBones);
	// Bytes of an instance with its matrices and slots.
	static TUINT32 GetAllocationSize(TINT a_iAutoBones, TINT a_iSlots);

private:
	TSkeletonInstance(TSkeleton* a_pSkeleton, TUINT32 a_uiSize);
	~TSkeletonInstance() = default;

	TAnimation* StartAnimation(TINT a_iSequenceIndex, TFLOAT a_fWeight, TFLOAT a_fBlendInTime, TFLOAT a_fBlendOutTime,
	                           TUINT32 a_uiFlags);
	// Frees the lowest-weight animation (base first) and returns it; null when none plays.
	TAnimation* StealAnimation();
	TDList<TAnimation>& ListOf(const TAnimation* a_pAnimation);
	void FreeAnimation(TAnimation* a_pAnimation);
	void RemoveAllAtOnce(TDList<TAnimation>& a_rList);
	void UpdateBoundingSphere();
	TAnimation* GetSlot(TINT a_iSlot) const;
	void BuildBoneState(TINT a_iBone, TFLOAT a_fScale, TSkeleton::t_QuatInterpolator a_fnInterpolate);

	static TUINT32 GetCurrentFrame();

	TUINT32 m_uiFlags;
	TINT32 m_iSize;
	TSkeleton* m_pSkeleton;
	TUINT16 m_uiBaseCount;
	TUINT16 m_uiOverlayCount;
	TDList<TAnimation> m_oBaseAnimations;
	TDList<TAnimation> m_oOverlayAnimations;
	TDList<TAnimation> m_FreeAnimations;
	TMatrix44* m_pBoneMatrices;
	TUINT8* m_pAnimations;
	TFLOAT m_fTotalBaseWeight;
	TUINT32 m_uiLastTimeFrame;
	TUINT32 m_uiLastStateFrame;
	TINT32 m_iBoundingSphere;
	// The heap of the allocation; null for the default heap.
	TMemoryHeap* m_pHeap;
};

} // namespace Varen
