/*
 * Plays a skeleton's sequences on one instance and blends them into the matrices that carry its
 * bones from bind pose to animated pose. StartAnimation takes a slot from the free pool and links
 * it into the base or overlay list; UpdateTime advances both lists once a frame and sums the base
 * weights, and UpdateState then samples the tracks bone by bone and chains the results from parent
 * to child. UpdateTime should run first, since UpdateState scales by the sum it leaves. The pose
 * scratch is static, so two poses cannot be built at the same time.
 */
#include "engine/Render/TSkeletonInstance.h"

#include <cmath>
#include <new>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TKeyframeLibrary.h"
#include "engine/Varen/TSystemManager.h"

namespace Varen {

namespace {

// The blended pose of one bone relative to its parent. BuildBoneState fills it and UpdateState
// turns it into a matrix.
struct BoneState
{
	TQuaternion m_qRotation;
	TVector3 m_vTranslation;
};

// Shared by every instance while a pose is built: poses are built one at a time.
BoneState s_aBoneStates[TANIMATION_MAXBONES];
// Animated model-space matrices. A child reads its parent's entry, so UpdateState has to fill them
// in bone order.
TMatrix44 s_aBoneMatrices[TANIMATION_MAXBONES];
// Backs the reference returned by GetCurrentBoneTransform, for all instances alike.
TMatrix44 s_oCurrentBoneTransform;

// The alignment must be a power of two for the mask to work. With alignment 16, 20 becomes 35 &
// ~15 = 32, and 32 stays 32.
constexpr TUINT32 RoundUp(TUINT32 a_uiValue, TUINT32 a_uiAlignment)
{
	return (a_uiValue + a_uiAlignment - 1) & ~(a_uiAlignment - 1);
}

constexpr TUINT32 MATRIX_ALIGNMENT = alignof(TMatrix44);
// The bone matrices start right behind the instance in the same block, so its size is padded up to
// their alignment.
constexpr TUINT32 HEADER_SIZE = RoundUp(sizeof(TSkeletonInstance), MATRIX_ALIGNMENT);

TFLOAT Clamp01(TFLOAT a_fValue)
{
	return a_fValue < 0.0f ? 0.0f : (a_fValue > 1.0f ? 1.0f : a_fValue);
}

// The visit may unlink the animation it is given but not the one after it, because that node is
// already held for the next step.
template <class F>
void ForEach(TDList<TAnimation>& a_rList, F a_fnVisit)
{
	// The next node is taken first: a visit may unlink the animation.
	TGenericDList::TNode* pNode = a_rList.Head();
	while (pNode != a_rList.TGenericDList::End())
	{
		TGenericDList::TNode* pNext = pNode->Next();
		a_fnVisit(TDList<TAnimation>::ToElement(pNode));
		pNode = pNext;
	}
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TAnimation

TFLOAT TAnimation::WrapTime(TFLOAT a_fTime, TFLOAT a_fDuration)
{
	// Written as a negated comparison so that a NaN duration also gives 0, as zero and negative
	// ones do; this keeps the division below from being reached with them.
	if (!(a_fDuration > 0.0f)) return 0.0f;
	// trunc rounds towards zero, so the result keeps the sign of the time: with duration 2, 5
	// gives 1 and -5 gives -1.
	return a_fTime - a_fDuration * std::trunc(a_fTime / a_fDuration);
}

// The hints are one 16-bit value per auto bone, stored directly behind the TAnimation in its slot.
// Zeroing them makes the next key search start from the beginning of each track.
void TAnimation::ClearKeyHints()
{
	TUINT16* pHints = GetKeyHints();
	for (TINT i = 0; i < m_pOwner->GetSkeleton()->GetAutoBoneCount(); i++) pHints[i] = 0;
}

const TSkeletonSequence* TAnimation::GetSkeletonSequence() const
{
	return m_pOwner->GetSkeleton()->GetSequence(m_iSequence);
}

// Advances the clocks first and the blend state second. Returns false when the animation went back
// to the free pool during the call, in which case its weight must no longer be counted.
TBOOL TAnimation::Update(TFLOAT a_fDeltaTime)
{
	const TSkeletonSequence* pSequence = GetSkeletonSequence();
	const TFLOAT fDuration = pSequence->GetDuration();
	// Played time grows whatever the direction, which lets FLAG_FINISHATEND work for backward play
	// too. The sequence time below is the signed position used for sampling.
	m_fTime += std::fabs(m_fSpeed * a_fDeltaTime);
	m_fSeqTime += m_fSpeed * a_fDeltaTime;

	if (!pSequence->IsLooped() || (m_uiFlags & FLAG_FINISHATEND))
	{
		// Backward play that falls below the start continues from the end. An animation just
		// started at 0 with speed -1, duration 2 and a step of 0.1 reaches -0.1 and is put at 2.
		if (m_fSeqTime < 0.0f && m_fSpeed < 0.0f) m_fSeqTime = fDuration;
		if (m_fSeqTime < 0.0f) m_fSeqTime = 0.0f;
		else if (m_fSeqTime > fDuration) m_fSeqTime = fDuration;
	}
	else if (m_fSpeed < 0.0f && m_fSeqTime < 0.0f)
	{
		// The overshoot is dropped here, unlike in the forward wrap below, which carries it into
		// the next cycle.
		m_fSeqTime = fDuration;
	}
	else if (m_fSeqTime >= fDuration)
	{
		m_fSeqTime = WrapTime(m_fSeqTime, fDuration);
		// The position has jumped back towards the start, while the hints still point near the end
		// of the tracks.
		ClearKeyHints();
	}

	// Blends run on the unscaled time step.
	switch (m_eState)
	{
	case STATE_BLENDINGIN:
		// The weight rises by 1 / blend-in time per second, not by a share of the distance: with a
		// blend-in time of 1, a destination of 0.5 is reached from 0 after half a second. A weight
		// already above the destination drops to it in this step.
		m_fWeight = m_fBlendInTime > 0.0f ? m_fWeight + a_fDeltaTime / m_fBlendInTime : m_fDestWeight;
		if (m_fWeight >= m_fDestWeight)
		{
			m_fWeight = m_fDestWeight;
			m_eState = STATE_ACTIVE;
		}
		break;
	case STATE_ACTIVE:
		// Compares played time, so the speed matters: a duration of 2 at speed 0.5 starts the
		// blend-out after 4 seconds.
		if ((m_uiFlags & FLAG_FINISHATEND) && m_fTime >= fDuration) m_eState = STATE_BLENDINGOUT;
		break;
	case STATE_BLENDINGOUT:
		// Without a blend-out time the -1 forces the removal below in this very step.
		m_fWeight = m_fBlendOutTime > 0.0f ? m_fWeight - a_fDeltaTime / m_fBlendOutTime : -1.0f;
		if (m_fWeight <= 0.0f)
		{
			// Read before the removal, which clears the flag either way. A flagged animation is
			// not freed: it stays listed with weight 1 and a one-second blend-out, so the caller
			// goes on counting it.
			const TBOOL bKept = (m_uiFlags & FLAG_NOINSTANTREMOVE) != 0;
			m_pOwner->RemoveAnimation(this, 0.0f);
			return bKept;
		}
		break;
	}
	return TTRUE;
}

// Takes effect at once and stops a blend in either direction. The destination weight is left as it
// was.
TFLOAT TAnimation::SetWeight(TFLOAT a_fWeight)
{
	const TFLOAT fPrevious = m_fWeight;
	m_fWeight = a_fWeight;
	m_eState = STATE_ACTIVE;
	return fPrevious;
}

// Returns the previous destination, not the current weight. An animation that was blending out is
// brought back, since its state is overwritten in both branches.
TFLOAT TAnimation::SetDestWeight(TFLOAT a_fWeight, TFLOAT a_fBlendTime)
{
	const TFLOAT fPrevious = m_fDestWeight;
	m_fDestWeight = a_fWeight;
	m_fBlendInTime = a_fBlendTime;
	if (a_fBlendTime <= 0.0f)
	{
		m_fWeight = a_fWeight;
		m_eState = STATE_ACTIVE;
	}
	else
	{
		m_eState = STATE_BLENDINGIN;
	}
	return fPrevious;
}

// Played time takes the value as given, while the position is clamped for a sequence that stops at
// its end and wrapped for one that loops.
TFLOAT TAnimation::SetTime(TFLOAT a_fTime)
{
	const TFLOAT fPrevious = m_fTime;
	const TSkeletonSequence* pSequence = GetSkeletonSequence();
	const TFLOAT fDuration = pSequence->GetDuration();
	m_fTime = a_fTime;
	if (!pSequence->IsLooped() || (m_uiFlags & FLAG_FINISHATEND))
		m_fSeqTime = a_fTime < 0.0f ? 0.0f : (a_fTime > fDuration ? fDuration : a_fTime);
	else
		m_fSeqTime = WrapTime(a_fTime, fDuration);
	return fPrevious;
}

// Lets a looping animation run to the end of its current cycle and then blend out. A second call
// changes nothing, not even the blend-out time.
void TAnimation::FinishCycle(TFLOAT a_fBlendOutTime)
{
	if (!IsActive() || (m_uiFlags & FLAG_FINISHATEND)) return;
	m_uiFlags |= FLAG_FINISHATEND;
	m_fBlendOutTime = a_fBlendOutTime;
	m_fSeqTime = WrapTime(m_fSeqTime, GetSkeletonSequence()->GetDuration());
	// Played time is cut back to the position in the cycle; otherwise the cycles already played
	// would count and Update would start the blend-out immediately. With duration 2 and position
	// 0.5 at speed 1, the blend-out starts 1.5 seconds later.
	m_fTime = m_fSeqTime;
}

// Repeats the blend-out step of Update without applying it. Animations that have not yet begun to
// blend out give false, however little time they have left.
TBOOL TAnimation::IsEndingWithin(TFLOAT a_fDeltaTime) const
{
	if (!(m_uiFlags & FLAG_FINISHATEND) || m_eState != STATE_BLENDINGOUT) return TFALSE;
	if (m_fBlendOutTime == 0.0f) return TTRUE;
	return m_fWeight - a_fDeltaTime / m_fBlendOutTime <= 0.0f;
}

TFLOAT TAnimation::SetSpeed(TFLOAT a_fSpeed)
{
	const TFLOAT fPrevious = m_fSpeed;
	m_fSpeed = a_fSpeed;
	return fPrevious;
}

void TAnimation::Remove(TFLOAT a_fBlendOutTime)
{
	m_pOwner->RemoveAnimation(this, a_fBlendOutTime);
}

void TAnimation::MoveToFront()
{
	m_pOwner->MoveAnimationToFront(this);
}

void TAnimation::MoveToBack()
{
	m_pOwner->MoveAnimationToBack(this);
}

// ---------------------------------------------------------------------------------------------
// TSkeletonInstance

TUINT32 TSkeletonInstance::GetSlotSize(TINT a_iAutoBones)
{
	// The key hints follow the TAnimation, two bytes per auto bone. Rounding up keeps the next
	// slot in the row aligned.
	return RoundUp(sizeof(TAnimation) + 2 * TUINT32(a_iAutoBones), alignof(TAnimation));
}

// One block holds the padded instance, then the bone matrices, then the slots. Create, the
// constructor and Delete all depend on this layout.
TUINT32 TSkeletonInstance::GetAllocationSize(TINT a_iAutoBones, TINT a_iSlots)
{
	return HEADER_SIZE + TUINT32(a_iAutoBones) * sizeof(TMatrix44) + TUINT32(a_iSlots) * GetSlotSize(a_iAutoBones);
}

// Without a system manager the frame is 0, which equals the initial stamps of a new instance, so
// UpdateTime and an unforced UpdateState return early on it.
TUINT32 TSkeletonInstance::GetCurrentFrame()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL ? pSystem->GetFrameCount() : 0;
}

// m_pAnimations is computed from m_pBoneMatrices, and members are initialised in declaration
// order, so the matrices pointer has to be declared first.
TSkeletonInstance::TSkeletonInstance(TSkeleton* a_pSkeleton, TUINT32 a_uiSize)
    : m_uiFlags(0), m_iSize(TINT32(a_uiSize)), m_pSkeleton(a_pSkeleton), m_uiBaseCount(0), m_uiOverlayCount(0),
      m_pBoneMatrices(reinterpret_cast<TMatrix44*>(reinterpret_cast<TUINT8*>(this) + HEADER_SIZE)),
      m_pAnimations(reinterpret_cast<TUINT8*>(m_pBoneMatrices + a_pSkeleton->GetAutoBoneCount())),
      m_fTotalBaseWeight(0.0f), m_uiLastTimeFrame(0), m_uiLastStateFrame(0), m_iBoundingSphere(-1),
      m_pHeap(TKeyframeLibrary::GetAllocator())
{
}

// Returns null when the allocation fails, before the skeleton's instance count is touched. Delete
// is the counterpart and destroys the slots, the instance and the block.
TSkeletonInstance* TSkeletonInstance::Create(TSkeleton* a_pSkeleton, TBOOL a_bSetupBones)
{
	const TINT iAutoBones = a_pSkeleton->GetAutoBoneCount();
	const TINT iSlots = a_pSkeleton->GetMaxAnimations();
	const TUINT32 uiSize = GetAllocationSize(iAutoBones, iSlots);
	void* pMemory = TMemory::AllocAligned(MATRIX_ALIGNMENT, uiSize, TKeyframeLibrary::GetAllocator());
	if (pMemory == TNULL) return TNULL;

	TSkeletonInstance* pInstance = new (pMemory) TSkeletonInstance(a_pSkeleton, uiSize);
	for (TINT i = 0; i < iSlots; i++)
	{
		TAnimation* pAnimation = new (pInstance->GetSlot(i)) TAnimation();
		pAnimation->m_pOwner = pInstance;
		// Inserting at the head means that the last slot built is the first one handed out.
		pInstance->m_FreeAnimations.InsertHead(pAnimation);
	}
	// When this is not asked for, the matrices are not written here and hold no pose until
	// UpdateState runs.
	if (a_bSetupBones) pInstance->ResetBoneMatrices();
	a_pSkeleton->m_iInstanceCount++;
	return pInstance;
}

void TSkeletonInstance::Delete()
{
	m_pSkeleton->m_iInstanceCount--;
	TMemoryHeap* pHeap = m_pHeap;
	// The slot count is worked back from the stored block size, because SetMaxAnimations may have
	// changed the skeleton's count since this instance was created. GetAllocationSize with 0 slots
	// gives the part in front of them.
	const TINT iSlots = (m_iSize - TINT(GetAllocationSize(m_pSkeleton->GetAutoBoneCount(), 0))) /
	                    TINT(GetSlotSize(m_pSkeleton->GetAutoBoneCount()));
	for (TINT i = 0; i < iSlots; i++) GetSlot(i)->~TAnimation();
	// The heap was copied to a local above because members cannot be read after this call.
	this->~TSkeletonInstance();
	if (pHeap != TNULL)
		TMemory::FreeOnHeap(pHeap, this);
	else
		TMemory::Free(this);
}

TAnimation* TSkeletonInstance::GetSlot(TINT a_iSlot) const
{
	return reinterpret_cast<TAnimation*>(m_pAnimations +
	                                     TUINTPTR(a_iSlot) * GetSlotSize(m_pSkeleton->GetAutoBoneCount()));
}

// Follows the sequence's overlay flag, the same test that StartAnimation and FreeAnimation use, so
// list and counter stay in step.
TDList<TAnimation>& TSkeletonInstance::ListOf(const TAnimation* a_pAnimation)
{
	return a_pAnimation->GetSkeletonSequence()->IsOverlay() ? m_oOverlayAnimations : m_oBaseAnimations;
}

TAnimation* TSkeletonInstance::AddAnimation(TINT a_iSequence, TFLOAT a_fWeight, TFLOAT a_fBlendInTime)
{
	return StartAnimation(a_iSequence, a_fWeight, a_fBlendInTime, 0.0f, 0);
}

TAnimation* TSkeletonInstance::AddAnimation(TINT a_iSequence, TFLOAT a_fWeight, TFLOAT a_fBlendInTime,
                                            TFLOAT a_fBlendOutTime)
{
	return StartAnimation(a_iSequence, a_fWeight, a_fBlendInTime, a_fBlendOutTime, TAnimation::FLAG_FINISHATEND);
}

// Frees a playing animation when the pool is empty. Overlays are considered only if no base
// animation is listed, and among equal weights the earliest in the list goes. The victim is
// returned already in the free pool, from where StartAnimation unlinks it.
TAnimation* TSkeletonInstance::StealAnimation()
{
	TDList<TAnimation>& rList = m_oBaseAnimations.IsEmpty() ? m_oOverlayAnimations : m_oBaseAnimations;
	TAnimation* pVictim = TNULL;
	ForEach(rList, [&pVictim](TAnimation* a_pAnimation) {
		if (pVictim == TNULL || a_pAnimation->m_fWeight < pVictim->m_fWeight) pVictim = a_pAnimation;
	});
	if (pVictim == TNULL) return TNULL;
	// Taken over now, whatever its flags ask of a removal.
	pVictim->m_uiFlags &= ~TAnimation::FLAG_NOINSTANTREMOVE;
	RemoveAnimation(pVictim, 0.0f);
	return pVictim;
}

// Plays a sequence at most once per instance: if it is already listed, even while blending out,
// that animation is restarted in place. It then keeps its position in the list and its current
// weight, from which the new blend starts. Null for an index out of range or when no slot can be
// had.
TAnimation* TSkeletonInstance::StartAnimation(TINT a_iSequenceIndex, TFLOAT a_fWeight, TFLOAT a_fBlendInTime,
                                              TFLOAT a_fBlendOutTime, TUINT32 a_uiFlags)
{
	TSkeleton* pSkeleton = m_pSkeleton;
	TASSERT(a_iSequenceIndex < pSkeleton->GetSequenceCount());
	if (a_iSequenceIndex < 0 || a_iSequenceIndex >= pSkeleton->GetSequenceCount()) return TNULL;

	TAnimation* pAnimation = IsAnimating(a_iSequenceIndex);
	const TBOOL bRestart = pAnimation != TNULL;
	if (!bRestart)
	{
		pAnimation = m_FreeAnimations.IsEmpty() ? StealAnimation()
		                                        : TDList<TAnimation>::ToElement(m_FreeAnimations.Head());
		TASSERT_MSG(pAnimation != TNULL, "a skeleton without animation slots cannot play");
		if (pAnimation == TNULL) return TNULL;
		// Named in full because TAnimation has its own Remove, which takes a blend-out time and
		// would hide the unlinking one.
		pAnimation->TGenericDList::TNode::Remove();
		// Set after the slot has left its old list: freeing a stolen animation looks up its old
		// sequence to choose the counter.
		pAnimation->m_iSequence = TINT16(a_iSequenceIndex);
		if (pSkeleton->GetSequence(a_iSequenceIndex)->IsOverlay())
		{
			m_oOverlayAnimations.InsertTail(pAnimation);
			m_uiOverlayCount++;
		}
		else
		{
			m_oBaseAnimations.InsertTail(pAnimation);
			m_uiBaseCount++;
		}
		pAnimation->m_fWeight = 0.0f;
	}

	TASSERT(a_uiFlags <= TUINT16_MAX);
	pAnimation->m_fSpeed = 1.0f;
	pAnimation->m_uiFlags = TUINT16(a_uiFlags | TAnimation::FLAG_ACTIVE);
	pAnimation->m_uiUserValue = 0;
	pAnimation->m_fWeight = Clamp01(pAnimation->m_fWeight);
	// Must follow the clamping of the current weight. With no blend-in time it sets the weight at
	// once, otherwise the animation goes into STATE_BLENDINGIN.
	pAnimation->SetDestWeight(Clamp01(a_fWeight), a_fBlendInTime);
	pAnimation->m_fTime = 0.0f;
	pAnimation->m_fSeqTime = 0.0f;
	pAnimation->m_fBlendOutTime = a_fBlendOutTime;
	pAnimation->m_pOwner = this;
	pAnimation->ClearKeyHints();
	UpdateBoundingSphere();
	return pAnimation;
}

// The counter is chosen by the sequence's overlay flag, so m_iSequence must still be the one the
// animation was listed under.
void TSkeletonInstance::FreeAnimation(TAnimation* a_pAnimation)
{
	if (a_pAnimation->GetSkeletonSequence()->IsOverlay())
		m_uiOverlayCount--;
	else
		m_uiBaseCount--;
	a_pAnimation->m_uiFlags = 0;
	a_pAnimation->TGenericDList::TNode::Remove();
	m_FreeAnimations.InsertHead(a_pAnimation);
}

// Has three outcomes: a positive time starts a blend-out, FLAG_NOINSTANTREMOVE turns an instant
// removal into a one-second one, and anything else frees the slot at once.
void TSkeletonInstance::RemoveAnimation(TAnimation* a_pAnimation, TFLOAT a_fBlendOutTime)
{
	if (a_pAnimation == TNULL) return;
	TASSERT(TTRUE == a_pAnimation->IsActive());
	// An animation in the free pool is not counted in any list.
	if (!a_pAnimation->IsActive()) return;

	if (a_fBlendOutTime > 0.0f)
	{
		a_pAnimation->m_fBlendOutTime = a_fBlendOutTime;
		a_pAnimation->m_fDestWeight = 0.0f;
		a_pAnimation->m_eState = TAnimation::STATE_BLENDINGOUT;
	}
	else if (a_pAnimation->m_uiFlags & TAnimation::FLAG_NOINSTANTREMOVE)
	{
		// Cleared so that the delay is granted once: when this blend-out ends, Update removes the
		// animation for good.
		a_pAnimation->m_uiFlags &= ~TAnimation::FLAG_NOINSTANTREMOVE;
		a_pAnimation->m_fWeight = 1.0f;
		a_pAnimation->m_fBlendOutTime = 1.0f;
		a_pAnimation->m_eState = TAnimation::STATE_BLENDINGOUT;
		MarkStateDirty();
		// The animation is still listed, so the bounding sphere cannot have changed.
		return;
	}
	else
	{
		FreeAnimation(a_pAnimation);
	}
	UpdateBoundingSphere();
}

void TSkeletonInstance::RemoveAllAtOnce(TDList<TAnimation>& a_rList)
{
	// At once means at once: the one-second grace of a removal is not granted here.
	while (!a_rList.IsEmpty())
	{
		TAnimation* pAnimation = TDList<TAnimation>::ToElement(a_rList.Head());
		pAnimation->m_uiFlags &= ~TAnimation::FLAG_NOINSTANTREMOVE;
		RemoveAnimation(pAnimation, 0.0f);
	}
}

void TSkeletonInstance::RemoveAllAnimations(TFLOAT a_fBlendOutTime)
{
	if (a_fBlendOutTime <= 0.0f)
	{
		RemoveAllAtOnce(m_oBaseAnimations);
		RemoveAllAtOnce(m_oOverlayAnimations);
	}
	else
	{
		ForEach(m_oBaseAnimations, [this, a_fBlendOutTime](TAnimation* a_pAnimation) {
			RemoveAnimation(a_pAnimation, a_fBlendOutTime);
		});
		ForEach(m_oOverlayAnimations, [this, a_fBlendOutTime](TAnimation* a_pAnimation) {
			RemoveAnimation(a_pAnimation, a_fBlendOutTime);
		});
	}
	m_iBoundingSphere = -1;
}

void TSkeletonInstance::RemoveAllBaseAnimations()
{
	RemoveAllAtOnce(m_oBaseAnimations);
}

// Searches the base list before the overlays. Animations that are blending out still count as
// playing.
TAnimation* TSkeletonInstance::IsAnimating(TINT a_iSequence) const
{
	const TDList<TAnimation>* apLists[] = {&m_oBaseAnimations, &m_oOverlayAnimations};
	for (const TDList<TAnimation>* pList : apLists)
	{
		for (auto it = pList->Begin(); it != pList->End(); ++it)
		{
			if (it->GetSequence() == a_iSequence) return &*it;
		}
	}
	return TNULL;
}

// Order affects the pose. The first base animation decides whether a bone is animated at all, and
// overlays are applied from front to back.
void TSkeletonInstance::MoveAnimationToFront(TAnimation* a_pAnimation)
{
	TASSERT(a_pAnimation->IsLinked());
	if (!a_pAnimation->IsLinked() || !a_pAnimation->IsActive()) return;
	a_pAnimation->TGenericDList::TNode::Remove();
	ListOf(a_pAnimation).InsertHead(a_pAnimation);
}

void TSkeletonInstance::MoveAnimationToBack(TAnimation* a_pAnimation)
{
	TASSERT(a_pAnimation->IsLinked());
	if (!a_pAnimation->IsLinked() || !a_pAnimation->IsActive()) return;
	a_pAnimation->TGenericDList::TNode::Remove();
	ListOf(a_pAnimation).InsertTail(a_pAnimation);
}

// Takes the highest sphere index among the listed animations: indices 0, 2 and -1 give 2. It stays
// -1 when no listed sequence has a sphere.
void TSkeletonInstance::UpdateBoundingSphere()
{
	TINT iSphere = -1;
	auto fnVisit = [&iSphere](TAnimation* a_pAnimation) {
		const TINT iIndex = a_pAnimation->GetSkeletonSequence()->GetBoundingSphere();
		if (iIndex > iSphere) iSphere = iIndex;
	};
	ForEach(m_oBaseAnimations, fnVisit);
	ForEach(m_oOverlayAnimations, fnVisit);
	m_iBoundingSphere = iSphere;
}

const TSphere* TSkeletonInstance::GetAnimationBoundingSphere() const
{
	return m_iBoundingSphere < 0 ? TNULL : m_pSkeleton->GetAnimationBoundingSphere(m_iBoundingSphere);
}

void TSkeletonInstance::UpdateTime(TFLOAT a_fDeltaTime)
{
	if (m_oBaseAnimations.IsEmpty() && m_oOverlayAnimations.IsEmpty()) return;
	const TUINT32 uiFrame = GetCurrentFrame();
	// Further calls in the same frame are ignored, so time is not advanced twice.
	if (m_uiLastTimeFrame == uiFrame) return;
	m_uiLastTimeFrame = uiFrame;

	m_fTotalBaseWeight = 0.0f;
	ForEach(m_oBaseAnimations, [this, a_fDeltaTime](TAnimation* a_pAnimation) {
		// Summed after the update, so the total uses this frame's weights and leaves out
		// animations that have just been freed.
		if (a_pAnimation->Update(a_fDeltaTime)) m_fTotalBaseWeight += a_pAnimation->GetWeight();
	});
	ForEach(m_oOverlayAnimations, [a_fDeltaTime](TAnimation* a_pAnimation) { a_pAnimation->Update(a_fDeltaTime); });

	// A delayed removal has raised a weight back to 1. The pose is rebuilt here unless it was
	// already built this frame.
	if (m_uiFlags & FLAG_STATEDIRTY)
	{
		m_uiFlags &= ~FLAG_STATEDIRTY;
		UpdateState(TFALSE);
	}
}

// Blends the base animations one after another into the bone's state, falls back to the rest pose
// if there is nothing to start from, then lays the overlays on top.
void TSkeletonInstance::BuildBoneState(TINT a_iBone, TFLOAT a_fScale, TSkeleton::t_QuatInterpolator a_fnInterpolate)
{
	const TSkeleton& rSkeleton = *m_pSkeleton;
	const TKeyframeLibraryInstance& rKeys = rSkeleton.GetKeyLibraryInstance();
	const TSkeletonBone& rBone = rSkeleton.m_pBones.Get()[a_iBone];
	BoneState& rState = s_aBoneStates[a_iBone];

	// The pose of one animation's track for this bone at its current time.
	auto fnSample = [&](TAnimation* a_pAnimation, const TSkeletonSequence& a_rSequence,
	                    const TSkeletonSequenceBone& a_rTrack, TFLOAT& a_rfRatio, TUINT16& a_ruiKey0,
	                    TUINT16& a_ruiKey1) {
		TUINT16& ruiHint = a_pAnimation->GetKeyHints()[a_iBone];
		const TUINT16 uiTime = a_rSequence.GetKeyTime(a_pAnimation->GetSeqTime());
		a_rfRatio = a_rTrack.FindKeys(uiTime, ruiHint, a_ruiKey0, a_ruiKey1);
	};
	auto fnRotation = [&](const TSkeletonSequenceBone& a_rTrack, TFLOAT a_fRatio, TUINT16 a_uiKey0, TUINT16 a_uiKey1,
	                      TQuaternion& a_rqOut) {
		a_fnInterpolate(a_rqOut, rKeys.GetQKey(a_rTrack.GetQKeyIndex(a_uiKey0)),
		                rKeys.GetQKey(a_rTrack.GetQKeyIndex(a_uiKey1)), a_fRatio);
	};
	auto fnTranslation = [&](const TSkeletonSequenceBone& a_rTrack, TFLOAT a_fRatio, TUINT16 a_uiKey0,
	                         TUINT16 a_uiKey1, TVector3& a_rvOut) {
		if (a_rTrack.HasTranslation())
			a_rvOut.Lerp(rKeys.GetTKey(a_rTrack.GetTKeyIndex(a_uiKey0)), rKeys.GetTKey(a_rTrack.GetTKeyIndex(a_uiKey1)),
			             a_fRatio);
		else
			a_rvOut = rBone.GetPosition();
	};

	TFLOAT fAccumulated = 0.0f;
	TBOOL bStarted = TFALSE;
	const TGenericDList::TNode* pFirst = m_oBaseAnimations.Head();
	ForEach(m_oBaseAnimations, [&](TAnimation* a_pAnimation) {
		const TSkeletonSequence& rSequence = *a_pAnimation->GetSkeletonSequence();
		const TSkeletonSequenceBone& rTrack = *rSequence.GetSeqBone(a_iBone);
		// FindKeys needs at least one key. A first animation without keys for this bone therefore
		// leaves it in rest pose, whatever the later ones hold.
		if (rTrack.GetKeyCount() == 0) return;
		TFLOAT fRatio;
		TUINT16 uiKey0, uiKey1;
		// Sampled before the weight test, so the key hint keeps up with the time even while the
		// animation has no weight.
		fnSample(a_pAnimation, rSequence, rTrack, fRatio, uiKey0, uiKey1);
		const TFLOAT fWeight = a_pAnimation->GetWeight() * a_fScale;
		if (!(fWeight > 0.0f)) return;
		if (a_pAnimation == pFirst)
		{
			// The first pose is taken whole, not blended against the rest pose: a lone animation
			// with weight 0.3 shows its full pose.
			fAccumulated = fWeight;
			bStarted = TTRUE;
			fnRotation(rTrack, fRatio, uiKey0, uiKey1, rState.m_qRotation);
			fnTranslation(rTrack, fRatio, uiKey0, uiKey1, rState.m_vTranslation);
			return;
		}
		// Without the first animation's pose the bone takes its rest pose below.
		if (!bStarted) return;
		TQuaternion qRotation;
		TVector3 vTranslation;
		fnRotation(rTrack, fRatio, uiKey0, uiKey1, qRotation);
		fnTranslation(rTrack, fRatio, uiKey0, uiKey1, vTranslation);
		// A running average. Weights 0.2, 0.3 and 0.5 give ratios 0.3 / 0.5 = 0.6 and then 0.5 /
		// 1.0 = 0.5, so the translations end up mixed as 0.2, 0.3 and 0.5.
		const TFLOAT fBlend = fWeight / (fWeight + fAccumulated);
		fAccumulated += fWeight;
		// Copied because the interpolator writes to the same quaternion it would otherwise read
		// from.
		const TQuaternion qFrom = rState.m_qRotation;
		a_fnInterpolate(rState.m_qRotation, qFrom, qRotation, fBlend);
		rState.m_vTranslation.Lerp(vTranslation, fBlend);
	});
	if (!bStarted)
	{
		rState.m_qRotation = rBone.GetRotation();
		rState.m_vTranslation = rBone.GetPosition();
	}

	// Overlay weights are neither scaled nor normalised.
	ForEach(m_oOverlayAnimations, [&](TAnimation* a_pAnimation) {
		const TFLOAT fWeight = a_pAnimation->GetWeight();
		if (fWeight == 0.0f) return;
		const TSkeletonSequence& rSequence = *a_pAnimation->GetSkeletonSequence();
		const TSkeletonSequenceBone& rTrack = *rSequence.GetSeqBone(a_iBone);
		if (rTrack.GetKeyCount() == 0 || rTrack.IsOverlayExcluded()) return;
		TFLOAT fRatio;
		TUINT16 uiKey0, uiKey1;
		fnSample(a_pAnimation, rSequence, rTrack, fRatio, uiKey0, uiKey1);
		TQuaternion qRotation;
		TVector3 vTranslation;
		fnRotation(rTrack, fRatio, uiKey0, uiKey1, qRotation);
		fnTranslation(rTrack, fRatio, uiKey0, uiKey1, vTranslation);
		const TQuaternion qFrom = rState.m_qRotation;
		// Each overlay pulls the result so far towards its own pose: 0.25 moves it a quarter of
		// the way, and 1 replaces what lies below it.
		a_fnInterpolate(rState.m_qRotation, qFrom, qRotation, fWeight);
		rState.m_vTranslation.Lerp(vTranslation, fWeight);
	});
}

void TSkeletonInstance::UpdateState(TBOOL a_bForce)
{
	const TUINT32 uiFrame = GetCurrentFrame();
	if (!a_bForce && m_uiLastStateFrame == uiFrame) return;
	// Leaves the frame unstamped, so the pose can still be built in this frame once a library is
	// bound.
	if (m_pSkeleton->GetKeyLibraryInstance().GetLibrary() == TNULL) return;
	m_uiLastStateFrame = uiFrame;

	// Scales down only: a total of 2 gives 0.5, while totals up to 1 leave the weights alone.
	const TFLOAT fScale = m_fTotalBaseWeight > 1.0f ? 1.0f / m_fTotalBaseWeight : 1.0f;
	const TSkeleton::t_QuatInterpolator fnInterpolate = m_pSkeleton->GetQuatInterpolator();
	const TINT iAutoBones = m_pSkeleton->GetAutoBoneCount();
	TASSERT(m_pSkeleton->GetAutoBoneCount() < TANIMATION_MAXBONES);
	// The scratch arrays are indexed by bone, so a larger skeleton would write past their end.
	if (iAutoBones >= TANIMATION_MAXBONES) return;

	for (TINT i = 0; i < iAutoBones; i++) BuildBoneState(i, fScale, fnInterpolate);

	const TSkeletonBone* pBones = m_pSkeleton->m_pBones.Get();
	for (TINT j = 0; j < iAutoBones; j++)
	{
		TMatrix44 mLocal;
		mLocal.SetFromQuaternion(s_aBoneStates[j].m_qRotation);
		mLocal.SetTranslation(TVector4(s_aBoneStates[j].m_vTranslation, 1.0f));
		// Parents come before their children (checked when the instance was made).
		const TINT iParent = pBones[j].GetParentBone();
		if (iParent < 0)
			s_aBoneMatrices[j] = mLocal;
		else
			s_aBoneMatrices[j].Multiply(s_aBoneMatrices[iParent], mLocal);
		// Multiplying by the inverse bind transform makes this the movement away from the bind
		// pose, so a bone standing in its bind pose gets the identity.
		m_pBoneMatrices[j].Multiply(s_aBoneMatrices[j], pBones[j].GetTransformInv());
	}
}

// Makes an unforced UpdateState skip the rest of this frame, leaving the present bone matrices in
// place.
void TSkeletonInstance::MarkStateUpdated()
{
	m_uiFlags &= ~FLAG_STATEDIRTY;
	m_uiLastStateFrame = GetCurrentFrame();
}

// Replaces this instance's animations with copies in the same list order. The bone matrices are
// not copied. Both skeletons must agree on which sequences are overlays, because freeing a copy
// picks its counter from this instance's own skeleton.
void TSkeletonInstance::CopyFrom(const TSkeletonInstance& a_rSource)
{
	// Clearing first returns the listed slots to the pool the copies are taken from.
	RemoveAllAtOnce(m_oBaseAnimations);
	RemoveAllAtOnce(m_oOverlayAnimations);
	m_uiFlags = a_rSource.m_uiFlags;
	m_fTotalBaseWeight = a_rSource.m_fTotalBaseWeight;
	m_uiLastTimeFrame = a_rSource.m_uiLastTimeFrame;
	m_uiLastStateFrame = a_rSource.m_uiLastStateFrame;
	m_iBoundingSphere = a_rSource.m_iBoundingSphere;
	m_uiBaseCount = 0;
	m_uiOverlayCount = 0;
	TASSERT(TFALSE == m_FreeAnimations.IsEmpty());

	const TINT iOwnHints = m_pSkeleton->GetAutoBoneCount();
	const TINT iSourceHints = a_rSource.m_pSkeleton->GetAutoBoneCount();
	auto fnCopyList = [&](const TDList<TAnimation>& a_rFrom, TDList<TAnimation>& a_rTo, TUINT16& a_ruiCount) {
		for (auto it = a_rFrom.Begin(); it != a_rFrom.End(); ++it)
		{
			TAnimation* pDst =
			    m_FreeAnimations.IsEmpty() ? TNULL : TDList<TAnimation>::ToElement(m_FreeAnimations.Head());
			TASSERT_MSG(TNULL != pDst, "Skeleton instances must share the same keyframe library or animations");
			// Ends the current list at the first animation that has no free slot or whose sequence
			// this skeleton lacks; those copied before it stay.
			if (pDst == TNULL || it->GetSequence() >= m_pSkeleton->GetSequenceCount()) return;
			pDst->TGenericDList::TNode::Remove();
			pDst->m_iSequence = it->m_iSequence;
			pDst->m_uiFlags = it->m_uiFlags;
			pDst->m_uiUserValue = it->m_uiUserValue;
			pDst->m_eState = it->m_eState;
			pDst->m_fSpeed = it->m_fSpeed;
			pDst->m_fWeight = it->m_fWeight;
			pDst->m_fDestWeight = it->m_fDestWeight;
			pDst->m_fTime = it->m_fTime;
			pDst->m_fSeqTime = it->m_fSeqTime;
			pDst->m_fBlendInTime = it->m_fBlendInTime;
			pDst->m_fBlendOutTime = it->m_fBlendOutTime;
			// The skeletons may differ in auto bones: hints are copied as far as the source has
			// them, and the remaining bones start at 0.
			for (TINT i = 0; i < iOwnHints; i++) pDst->GetKeyHints()[i] = i < iSourceHints ? it->GetKeyHints()[i] : 0;
			pDst->m_pOwner = this;
			a_rTo.InsertTail(pDst);
			a_ruiCount++;
		}
	};
	fnCopyList(a_rSource.m_oBaseAnimations, m_oBaseAnimations, m_uiBaseCount);
	fnCopyList(a_rSource.m_oOverlayAnimations, m_oOverlayAnimations, m_uiOverlayCount);
}

// The matrix from bind pose to animated pose. An index past the end gives the last bone's matrix,
// and a skeleton without auto bones gives the identity.
const TMatrix44& TSkeletonInstance::GetBoneMatrix(TUINT32 a_uiIndex) const
{
	const TUINT32 uiCount = TUINT32(m_pSkeleton->GetAutoBoneCount());
	TASSERT(a_uiIndex < uiCount);
	if (uiCount == 0) return TMatrix44::IDENTITY;
	return m_pBoneMatrices[a_uiIndex < uiCount ? a_uiIndex : uiCount - 1];
}

void TSkeletonInstance::GetBoneTransform(TINT a_iBone, TMatrix44& a_rOut) const
{
	const TSkeletonBone* pBone = m_pSkeleton->GetBone(a_iBone);
	// The stored matrix contains the inverse bind transform, so multiplying by the bind transform
	// cancels it and leaves the bone's model-space matrix. Manual bones are not animated and give
	// their bind transform.
	if (a_iBone >= 0 && a_iBone < m_pSkeleton->GetAutoBoneCount())
		a_rOut.Multiply(m_pBoneMatrices[a_iBone], pBone->GetTransform());
	else
		a_rOut = pBone->GetTransform();
}

// The reference points to shared storage that the next call on any instance overwrites, so copy
// the matrix to keep it.
const TMatrix44& TSkeletonInstance::GetCurrentBoneTransform(TINT a_iBone) const
{
	GetBoneTransform(a_iBone, s_oCurrentBoneTransform);
	return s_oCurrentBoneTransform;
}

// The identity here means the bind pose, because the matrices are relative to it.
void TSkeletonInstance::ResetBoneMatrices()
{
	for (TINT i = 0; i < m_pSkeleton->GetAutoBoneCount(); i++) m_pBoneMatrices[i] = TMatrix44::IDENTITY;
}

} // namespace Varen
