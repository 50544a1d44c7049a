/*
 * Holds the bones and animation sequences of a skeleton, checks them and computes bone transforms
 * from them. A time in a sequence is first turned into a 16-bit key time; a track then finds the
 * two keys around it, and their indices select rotations and translations in the shared key
 * library to blend. GetBoneTransform combines the local result with those of the parents. IsValid
 * checks the layout that the unchecked array reads rely on, and CreateInstance refuses a skeleton
 * that fails it.
 */
#include "engine/Render/TSkeleton.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

namespace {

// Key bytes: time, rotation index, translation index.
constexpr TUINT32 KEY_SIZE_ROTATION = 4;
constexpr TUINT32 KEY_SIZE_TRANSLATION = 6;

// A bone matrix in a bone record must be 16-byte aligned.
constexpr TUINTPTR BONE_ALIGNMENT = 16;

// Keeps a bad index inside the array: with 4 elements, -1 gives element 0 and 10 gives element 3.
// A missing or empty array yields a zero-filled static, aligned for T, so callers get a usable
// reference either way.
template <class T>
const T& ClampedElement(const T* a_pArray, TINT a_iIndex, TINT a_iCount)
{
	alignas(T) static const TUINT8 s_aEmpty[sizeof(T)] = {};
	if (a_iCount <= 0 || a_pArray == TNULL) return *reinterpret_cast<const T*>(s_aEmpty);
	return a_pArray[a_iIndex < 0 ? 0 : (a_iIndex >= a_iCount ? a_iCount - 1 : a_iIndex)];
}

// Returns the index of the first match, or -1. Entries without a name are passed over, and
// a_fnName lets bones and sequences share the search.
TINT FindName(const TCHAR* a_szName, TINT a_iLength, TINT a_iCount, const TCHAR* (*a_fnName)(const void*, TINT),
              const void* a_pOwner)
{
	if (a_szName == TNULL) return -1;
	for (TINT i = 0; i < a_iCount; i++)
	{
		const TCHAR* szName = a_fnName(a_pOwner, i);
		if (szName != TNULL && T2String8::CompareNoCase(szName, a_szName, a_iLength) == 0) return i;
	}
	return -1;
}

} // namespace

TUINT16 TSkeletonSequenceBone::KeyField(TINT a_iKey, TINT a_iField) const
{
	TUINT16 uiValue;
	// Keys are m_uiKeySize bytes apart and their fields two bytes each: key 3, field 2 with 6-byte
	// keys is at offset 22. Copying avoids requiring the address to be aligned for TUINT16.
	memcpy(&uiValue, m_pKeys.Get() + TUINTPTR(a_iKey) * m_uiKeySize + a_iField * 2, 2);
	return uiValue;
}

// Finds the keys around a time and returns the blend ratio between them. The search starts at the
// caller's hint and writes back where it ended, so steady playback needs few steps. With key times
// 0, 100, 200, 300, time 150 and hint 0, it stops at keys 1 and 2 and returns 50 / 100 = 0.5.
// Times outside the track give its first or last key twice with ratio 0. The track must have at
// least one key and its times must ascend.
TFLOAT TSkeletonSequenceBone::FindKeys(TUINT16 a_uiTime, TUINT16& a_ruiHint, TUINT16& a_ruiKey0,
                                       TUINT16& a_ruiKey1) const
{
	const TINT iLast = m_uiKeyCount - 1;
	if (GetKeyTime(0) >= a_uiTime)
	{
		a_ruiHint = a_ruiKey0 = a_ruiKey1 = 0;
		return 0.0f;
	}
	if (a_uiTime >= GetKeyTime(iLast))
	{
		a_ruiHint = a_ruiKey0 = a_ruiKey1 = TUINT16(iLast);
		return 0.0f;
	}
	// From here key 0 lies before the time and the last key after it, so both walks stop inside.
	TINT iHint = a_ruiHint > iLast ? iLast : a_ruiHint;
	const TUINT16 uiHintTime = GetKeyTime(iHint);
	TINT iKey0, iKey1;
	if (uiHintTime < a_uiTime)
	{
		TINT iNext = iHint + 1;
		while (a_uiTime >= GetKeyTime(iNext)) iHint = iNext++;
		iKey0 = iHint;
		iKey1 = iNext;
	}
	else if (uiHintTime == a_uiTime)
	{
		a_ruiHint = a_ruiKey0 = a_ruiKey1 = TUINT16(iHint);
		return 0.0f;
	}
	else
	{
		// Walking back from hint 3 in the same example passes key 2 (200) and stops at key 1
		// (100), giving the same pair.
		TINT iPrev = iHint - 1;
		while (GetKeyTime(iPrev) >= a_uiTime) iHint = iPrev--;
		iKey0 = iPrev;
		iKey1 = iHint;
	}
	a_ruiHint = TUINT16(iHint);
	a_ruiKey0 = TUINT16(iKey0);
	a_ruiKey1 = TUINT16(iKey1);
	const TUINT16 uiTime0 = GetKeyTime(iKey0);
	// Key 0 is strictly earlier than key 1 after either walk, so the divisor cannot be zero.
	return TFLOAT(TUINT16(a_uiTime - uiTime0)) / TFLOAT(TUINT16(GetKeyTime(iKey1) - uiTime0));
}

TUINT16 TSkeletonSequence::GetKeyTime(TFLOAT a_fSeqTime) const
{
	// Written as a negated comparison so that a NaN duration is caught along with zero and
	// negative ones.
	if (!(m_fDuration > 0.0f)) return 0;
	// Maps the sequence onto the full 16-bit range: 0.5 in a sequence of duration 2 gives
	// 16383.75, cut to 16383.
	const TFLOAT fTime = a_fSeqTime / m_fDuration * 65535.0f;
	// Clamped before the conversion, which is undefined outside the target's range.
	if (!(fTime > 0.0f)) return 0;
	if (fTime >= 65535.0f) return 65535;
	return TUINT16(fTime);
}

TSkeleton::TSkeleton()
    : m_iBoneCount(0), m_iManualBoneCount(0), m_iSequenceCount(0), m_iAnimationSlots(0), m_iInstanceCount(0),
      m_uiUnused(0), m_pBones(TNULL), m_SkeletonSequences(TNULL), m_uiQuatInterpMode(0),
      m_pAnimationBoundingSpheres(TNULL), m_animationBoundingSpheresCount(0)
{
}

TSkeleton::~TSkeleton()
{
	// The arrays are not freed here; their pointers must have been cleared before the skeleton is
	// destroyed.
	TASSERT(TNULL == m_pBones);
	TASSERT(TNULL == m_SkeletonSequences);
	m_KeyLibraryInstance.Destroy();
}

const TSkeletonBone* TSkeleton::GetBone(TINT a_iBone) const
{
	TASSERT(a_iBone >= 0 && a_iBone < m_iBoneCount);
	return &ClampedElement(m_pBones.Get(), a_iBone, m_iBoneCount);
}

const TSkeletonSequence* TSkeleton::GetSequence(TINT a_iSeqID) const
{
	TASSERT(a_iSeqID < m_iSequenceCount);
	return &ClampedElement(m_SkeletonSequences.Get(), a_iSeqID, m_iSequenceCount);
}

const TSphere* TSkeleton::GetAnimationBoundingSphere(TINT a_index) const
{
	// The unsigned cast turns a negative index into a huge value, so one comparison covers both
	// ends of the range.
	TASSERT(TUINT32(a_index) < m_animationBoundingSpheresCount);
	return &ClampedElement(m_pAnimationBoundingSpheres.Get(), a_index, TINT(m_animationBoundingSpheresCount));
}

TINT TSkeleton::GetBoneID(const TCHAR* a_szName, TINT a_iLength) const
{
	auto fnName = [](const void* a_pOwner, TINT a_iIndex) -> const TCHAR* {
		return static_cast<const TSkeleton*>(a_pOwner)->m_pBones.Get()[a_iIndex].GetName();
	};
	// A count of 0 for a missing array keeps FindName from calling fnName, which indexes the array
	// without a check.
	return FindName(a_szName, a_iLength, m_pBones.Get() ? m_iBoneCount : 0, fnName, this);
}

TINT TSkeleton::GetSequenceID(const TCHAR* a_szName, TINT a_iLength) const
{
	auto fnName = [](const void* a_pOwner, TINT a_iIndex) -> const TCHAR* {
		return static_cast<const TSkeleton*>(a_pOwner)->m_SkeletonSequences.Get()[a_iIndex].GetName();
	};
	return FindName(a_szName, a_iLength, m_SkeletonSequences.Get() ? m_iSequenceCount : 0, fnName, this);
}

TSkeleton::t_QuatInterpolator TSkeleton::GetQuatInterpolator() const
{
	return m_uiQuatInterpMode == INTERP_SLERP ? &TQuaternion::Slerp : &TQuaternion::NLerp;
}

TINT TSkeleton::SetMaxAnimations(TINT a_iCount)
{
	const TINT iPrevious = m_iAnimationSlots;
	// Clamped to 0 through the sequence count: with 5 sequences, 10 becomes 5 and -1 becomes 0.
	// The earlier value is returned so that a caller can restore it.
	m_iAnimationSlots = TINT16(a_iCount < m_iSequenceCount ? (a_iCount < 0 ? 0 : a_iCount) : m_iSequenceCount);
	return iPrevious;
}

TSkeletonInstance* TSkeleton::CreateInstance(TBOOL a_bSetupBones)
{
	// The whole skeleton is checked on each call, so an instance is not built on bones or tracks
	// that fail the layout rules.
	if (!IsValid()) return TNULL;
	return TSkeletonInstance::Create(this, a_bSetupBones);
}

// Computes a bone's rotation and translation relative to its parent. The bone index is used
// unchecked, so the caller must have tested it, as GetBoneTransform does.
void TSkeleton::GetLocalPose(TINT a_iBone, const TSkeletonSequence& a_rSequence, TUINT16 a_uiTime,
                             TQuaternion& a_rqRotation, TVector3& a_rvTranslation) const
{
	const TSkeletonBone& rBone = m_pBones.Get()[a_iBone];
	const TSkeletonSequenceBone* pTrack = a_rSequence.GetSeqBone(a_iBone);
	// A track without keys takes the bone's own rotation and position; FindKeys could not be
	// called on it.
	if (pTrack->GetKeyCount() == 0)
	{
		a_rqRotation = rBone.GetRotation();
		a_rvTranslation = rBone.GetPosition();
		return;
	}
	// No hint is kept between calls, so each search starts at the first key.
	TUINT16 uiHint = 0, uiKey0, uiKey1;
	const TFLOAT fRatio = pTrack->FindKeys(a_uiTime, uiHint, uiKey0, uiKey1);
	TQuaternion::Slerp(a_rqRotation, m_KeyLibraryInstance.GetQKey(pTrack->GetQKeyIndex(uiKey0)),
	                   m_KeyLibraryInstance.GetQKey(pTrack->GetQKeyIndex(uiKey1)), fRatio);
	if (pTrack->HasTranslation())
		a_rvTranslation.Lerp(m_KeyLibraryInstance.GetTKey(pTrack->GetTKeyIndex(uiKey0)),
		                     m_KeyLibraryInstance.GetTKey(pTrack->GetTKeyIndex(uiKey1)), fRatio);
	else
		a_rvTranslation = rBone.GetPosition();
}

// Walks up to the root by recursion and multiplies back down: for a chain 5, 2, 0 the matrix of
// bone 0 is found first, then 2, then 5. Nothing is cached, so asking for many bones this way
// repeats the work for shared ancestors.
void TSkeleton::GetBoneTransform(TINT a_iBone, TINT a_iSequence, TFLOAT a_fTime, TMatrix44& a_rOut) const
{
	const TBOOL bInside = a_iBone >= 0 && a_iBone < m_iBoneCount && a_iSequence >= 0 &&
	                      a_iSequence < m_iSequenceCount && m_pBones.Get() && m_SkeletonSequences.Get();
	TASSERT(bInside);
	if (!bInside)
	{
		a_rOut = TMatrix44::IDENTITY;
		return;
	}
	const TSkeletonSequence& rSequence = m_SkeletonSequences.Get()[a_iSequence];
	TQuaternion qRotation;
	TVector3 vTranslation;
	GetLocalPose(a_iBone, rSequence, rSequence.GetKeyTime(a_fTime), qRotation, vTranslation);
	TMatrix44 mLocal;
	mLocal.SetFromQuaternion(qRotation);
	mLocal.SetTranslation(TVector4(vTranslation, 1.0f));

	// A parent must come before its child, which also ends the recursion.
	const TINT iParent = m_pBones.Get()[a_iBone].GetParentBone();
	// A bone whose parent is negative or does not come before it is treated as a root, and its
	// local matrix is the result.
	if (iParent < 0 || iParent >= a_iBone)
	{
		a_rOut = mLocal;
		return;
	}
	TMatrix44 mParent;
	GetBoneTransform(iParent, a_iSequence, a_fTime, mParent);
	a_rOut.Multiply(mParent, mLocal);
}

// Checks the key indices of the tracks against the key library, which IsValid does not do. The
// answer covers those indices; a bad parent shows up just as an assertion, and without a_bKeys the
// result is true.
TBOOL TSkeleton::ValidateKeys(TBOOL a_bKeys) const
{
	for (TINT i = 0; i < m_iBoneCount; i++)
	{
		const TINT iParent = GetBone(i)->GetParentBone();
		// Called for the range assertion inside GetBone; the returned bone is not needed.
		if (iParent >= 0) GetBone(iParent);
	}
	if (!a_bKeys || m_SkeletonSequences.Get() == TNULL || m_pBones.Get() == TNULL) return TTRUE;

	const TINT iQKeys = m_KeyLibraryInstance.GetQKeyCount();
	const TINT iTKeys = m_KeyLibraryInstance.GetTKeyCount();
	TBOOL bInside = TTRUE;
	for (TINT s = 0; s < m_iSequenceCount; s++)
	{
		const TSkeletonSequence& rSequence = m_SkeletonSequences.Get()[s];
		for (TINT b = 0; b < m_iBoneCount; b++)
		{
			const TSkeletonSequenceBone* pTrack = rSequence.GetSeqBone(b);
			for (TINT k = 0; k < pTrack->GetKeyCount(); k++)
			{
				const TINT iQKey = pTrack->GetQKeyIndex(k);
				m_KeyLibraryInstance.GetQKey(iQKey);
				bInside = bInside && iQKey < iQKeys;
				// A track without translation has no translation index in its keys, so there is
				// nothing more to check.
				if (!pTrack->HasTranslation()) continue;
				const TINT iTKey = pTrack->GetTKeyIndex(k);
				m_KeyLibraryInstance.GetTKey(iTKey);
				bInside = bInside && iTKey < iTKeys;
			}
		}
	}
	return bInside;
}

TBOOL TSkeleton::IsSequenceValid(const TSkeletonSequence& a_rSequence) const
{
	const TSkeletonSequenceBone* pTracks = a_rSequence.m_pSeqBones.Get();
	if (!TVRBSpan::IsRecordArray(pTracks, m_iBoneCount, sizeof(TSkeletonSequenceBone))) return TFALSE;
	const TINT iSphere = a_rSequence.GetBoundingSphere();
	// A negative sphere index is accepted without a range check.
	if (iSphere >= 0 && TUINT32(iSphere) >= m_animationBoundingSpheresCount) return TFALSE;
	for (TINT b = 0; b < m_iBoneCount; b++)
	{
		const TSkeletonSequenceBone& rTrack = pTracks[b];
		// Key size and pointer do not matter for an empty track, because GetLocalPose uses the
		// bone's own pose for it.
		if (rTrack.m_uiKeyCount == 0) continue;
		const TUINT32 uiMinSize = rTrack.HasTranslation() ? KEY_SIZE_TRANSLATION : KEY_SIZE_ROTATION;
		// Larger keys are allowed, since KeyField steps by the stored size; smaller ones would let
		// it read into the next key or past the block.
		if (rTrack.m_uiKeySize < uiMinSize) return TFALSE;
		// The whole key block must lie inside the loaded data: 100 keys of 6 bytes need 600 bytes
		// from m_pKeys.
		if (!TVRBSpan::IsInside(rTrack.m_pKeys.Get(), TUINT32(rTrack.m_uiKeyCount) * rTrack.m_uiKeySize))
			return TFALSE;
	}
	return TTRUE;
}

TBOOL TSkeleton::IsValid() const
{
	// The order matters: the counts are tested before the arrays they measure, and the sphere
	// count is limited to TINT32_MAX before it is cast to TINT.
	TBOOL bValid = m_iBoneCount >= 0 && m_iManualBoneCount >= 0 && m_iManualBoneCount <= m_iBoneCount &&
	               GetAutoBoneCount() < TANIMATION_MAXBONES && m_iSequenceCount >= 0 && m_iAnimationSlots >= 0 &&
	               TVRBSpan::IsRecordArray(m_pBones.Get(), m_iBoneCount, sizeof(TSkeletonBone)) &&
	               (reinterpret_cast<TUINTPTR>(m_pBones.Get()) & (BONE_ALIGNMENT - 1)) == 0 &&
	               TVRBSpan::IsRecordArray(m_SkeletonSequences.Get(), m_iSequenceCount, sizeof(TSkeletonSequence)) &&
	               m_animationBoundingSpheresCount <= TUINT32(TINT32_MAX) &&
	               TVRBSpan::IsRecordArray(m_pAnimationBoundingSpheres.Get(), TINT(m_animationBoundingSpheresCount),
	                                    sizeof(TSphere));
	// Runs only once the bone array has passed. Bone 3 may have parent -1, 0, 1 or 2; this order
	// lets parents be handled before their children and rules out cycles.
	for (TINT i = 0; bValid && i < m_iBoneCount; i++)
	{
		const TINT iParent = m_pBones.Get()[i].GetParentBone();
		bValid = iParent >= -1 && iParent < i;
	}
	// Comes last because IsSequenceValid relies on the bone count and the sphere count checked
	// above.
	for (TINT s = 0; bValid && s < m_iSequenceCount; s++) bValid = IsSequenceValid(m_SkeletonSequences.Get()[s]);
	TASSERT_MSG(bValid, "a skeleton has bad counts, parents, tracks or keys");
	return bValid;
}

} // namespace Varen
