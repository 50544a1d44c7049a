/*
 * Wraps a skeleton instance so that game code can start, stop and query animations by sequence id,
 * or apply a whole pose at once. Single-sequence queries go through FindAnimation, while ApplyPose
 * works on the records of AAnimationPose, whose sequence ids must have been resolved against this
 * instance's skeleton. The skeleton instance is only borrowed and is never deleted here.
 */
#include "game/Animation/AVarenAnimInterface2.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AAnimationPose.h"

using namespace Varen;

TAnimation* AVarenAnimInterface2::FindAnimation(TINT16 a_iSequence) const
{
	// Folds a missing skeleton instance and a negative id into the same null as a sequence that is
	// not playing, so callers need one check.
	if (m_pSkeletonInstance == TNULL || a_iSequence < 0) return TNULL;
	return m_pSkeletonInstance->IsAnimating(a_iSequence);
}

TAnimation* AVarenAnimInterface2::PlayAnimation(TINT16 a_iSequence, TFLOAT a_fBlendInTime, TFLOAT a_fWeight,
                                                TFLOAT a_fSpeed)
{
	if (a_iSequence < 0 || m_pSkeletonInstance == TNULL) return TNULL;
	TAnimation* pAnimation = m_pSkeletonInstance->AddAnimation(a_iSequence, a_fWeight, a_fBlendInTime);
	if (pAnimation != TNULL) pAnimation->SetSpeed(a_fSpeed);
	return pAnimation;
}

void AVarenAnimInterface2::StopAnimation(TINT16 a_iSequence, TFLOAT a_fBlendOutTime)
{
	TAnimation* pAnimation = FindAnimation(a_iSequence);
	// An animation found here also proves that m_pSkeletonInstance is set.
	if (pAnimation != TNULL) m_pSkeletonInstance->RemoveAnimation(pAnimation, a_fBlendOutTime);
}

void AVarenAnimInterface2::StopAllAnimations(TFLOAT a_fBlendOutTime)
{
	if (m_pSkeletonInstance != TNULL) m_pSkeletonInstance->RemoveAllAnimations(a_fBlendOutTime);
}

TBOOL AVarenAnimInterface2::IsAnimationFinished(TINT16 a_iSequence) const
{
	TAnimation* pAnimation = FindAnimation(a_iSequence);
	TASSERT_MSG(pAnimation, "Animation is not playing");
	if (pAnimation == TNULL) return TTRUE;
	const TSkeletonSequence* pSequence = pAnimation->GetSkeletonSequence();
	// At or past one full duration counts as finished; an animation without a sequence has no
	// duration to wait for and is finished too.
	return pSequence == TNULL || pAnimation->GetTime() >= pSequence->GetDuration();
}

TFLOAT AVarenAnimInterface2::GetAnimationLength(TINT16 a_iSequence) const
{
	if (m_pSkeletonInstance == TNULL) return 0.0f;
	const TSkeleton* pSkeleton = m_pSkeletonInstance->GetSkeleton();
	// Checked before GetSequence, so an id from another skeleton gives length 0 instead of an
	// index outside the sequences.
	if (a_iSequence < 0 || a_iSequence >= pSkeleton->GetSequenceCount()) return 0.0f;
	return pSkeleton->GetSequence(a_iSequence)->GetDuration();
}

TFLOAT AVarenAnimInterface2::GetAnimationTime(TINT16 a_iSequence) const
{
	TAnimation* pAnimation = FindAnimation(a_iSequence);
	return pAnimation != TNULL ? pAnimation->GetTime() : 0.0f;
}

TFLOAT AVarenAnimInterface2::GetAnimationSeqTime(TINT16 a_iSequence) const
{
	TAnimation* pAnimation = FindAnimation(a_iSequence);
	return pAnimation != TNULL ? pAnimation->GetSeqTime() : 0.0f;
}

TINT AVarenAnimInterface2::GetSequenceID(const TCHAR* a_szName) const
{
	if (m_pSkeletonInstance == TNULL) return -1;
	return m_pSkeletonInstance->GetSkeleton()->GetSequenceID(a_szName);
}

void AVarenAnimInterface2::ApplyPose(const AAnimationPoseRecord* a_pPose, TFLOAT a_fBlendInTime, TFLOAT a_fSpeedFactor)
{
	if (m_pSkeletonInstance == TNULL || a_pPose == TNULL) return;
	for (TINT i = 0; i < a_pPose->GetPoseComponentCount(); i++) {
		const AAnimationPoseComponent* pComponent = a_pPose->GetPoseComponent(i);
		if (pComponent == TNULL) return;
		const TINT16 iSequence = TINT16(pComponent->m_iSequenceID);
		if (iSequence < 0) {
			// One missing sequence gives up the whole pose: components started earlier in this
			// loop are removed as well, along with animations that other callers started.
			StopAllAndResetPose();
			return;
		}
		TAnimation* pAnimation = m_pSkeletonInstance->IsAnimating(iSequence);
		if (pAnimation != TNULL) {
			// A sequence that is already playing keeps its time and gets only new speed and
			// weight, so applying the same pose repeatedly does not restart it. The blend-in time
			// is not used here.
			pAnimation->SetSpeed(pComponent->m_fSpeed * a_fSpeedFactor);
			pAnimation->SetWeight(pComponent->m_fWeight);
			continue;
		}
		pAnimation = m_pSkeletonInstance->AddAnimation(iSequence, pComponent->m_fWeight, a_fBlendInTime);
		if (pAnimation == TNULL) continue;
		// The factor scales each component alike: a component speed of 1.5 with a factor of 2
		// plays at 3.
		pAnimation->SetSpeed(pComponent->m_fSpeed * a_fSpeedFactor);
		// The start time applies only to an animation added by this call.
		pAnimation->SetTime(pComponent->m_fStartTime);
		pAnimation->SetState(TAnimation::STATE_BLENDINGIN);
	}
}

void AVarenAnimInterface2::StopAllAndResetPose()
{
	if (m_pSkeletonInstance == TNULL) return;
	m_pSkeletonInstance->RemoveAllAnimations(0.0f);
	m_pSkeletonInstance->ResetBoneMatrices();
}

TFLOAT AVarenAnimInterface2::GetPoseLength(const AAnimationPoseRecord* a_pPose) const
{
	if (m_pSkeletonInstance == TNULL || a_pPose == TNULL) return 0.0f;
	TFLOAT fLength = 0.0f;
	for (TINT i = 0; i < a_pPose->GetPoseComponentCount(); i++) {
		const AAnimationPoseComponent* pComponent = a_pPose->GetPoseComponent(i);
		// Unresolved components are skipped, so a pose with none resolved has length 0.
		if (pComponent == TNULL || pComponent->m_iSequenceID < 0) continue;
		// Speed and start time are left out: a 2 s sequence played at speed 2 still counts as 2 s.
		const TFLOAT fDuration = GetAnimationLength(TINT16(pComponent->m_iSequenceID));
		if (fDuration > fLength) fLength = fDuration;
	}
	return fLength;
}
