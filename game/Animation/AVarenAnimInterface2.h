#pragma once
// The game's way to drive the animations of one model instance's engine skeleton instance
// by 16-bit sequence id. Without a skeleton instance every operation does nothing.

#include "engine/Core/TTypes.h"

namespace Varen {
class TAnimation;
class TSkeletonInstance;
}

struct AAnimationPoseRecord;

class AVarenAnimInterface2
{
public:
	AVarenAnimInterface2() = default;

	void SetSkeletonInstance(Varen::TSkeletonInstance* a_pInstance) { m_pSkeletonInstance = a_pInstance; }
	Varen::TSkeletonInstance* GetSkeletonInstance() const { return m_pSkeletonInstance; }

	// Null for a negative id or without skeleton instance.
	Varen::TAnimation* PlayAnimation(TINT16 a_iSequence, TFLOAT a_fBlendInTime, TFLOAT a_fWeight, TFLOAT a_fSpeed);
	void StopAnimation(TINT16 a_iSequence, TFLOAT a_fBlendOutTime);
	void StopAllAnimations(TFLOAT a_fBlendOutTime);
	// The sequence must be playing (reported otherwise; then true, as an animation that is not
	// playing has nothing left to play).
	TBOOL IsAnimationFinished(TINT16 a_iSequence) const;
	// Seconds; 0 for a sequence the skeleton lacks.
	TFLOAT GetAnimationLength(TINT16 a_iSequence) const;
	// 0 when the sequence is not playing.
	TFLOAT GetAnimationTime(TINT16 a_iSequence) const;
	TFLOAT GetAnimationSeqTime(TINT16 a_iSequence) const;
	TINT GetSequenceID(const TCHAR* a_szName) const;

	// Starts or re-weights the pose's sequences; a component without sequence stops everything.
	void ApplyPose(const AAnimationPoseRecord* a_pPose, TFLOAT a_fBlendInTime, TFLOAT a_fSpeedFactor);
	// Every animation removed at once, every bone back at rest.
	void StopAllAndResetPose();
	// The longest duration among the pose's sequences.
	TFLOAT GetPoseLength(const AAnimationPoseRecord* a_pPose) const;

private:
	Varen::TAnimation* FindAnimation(TINT16 a_iSequence) const;

	Varen::TSkeletonInstance* m_pSkeletonInstance = TNULL;
};
