#pragma once
// Skeleton records, used in place from a model's container: bones with rest pose and bind
// transforms, and animation sequences whose per-bone tracks index the key values of a keyframe
// library through the skeleton's library instance.
//
// Counts, parents, tracks and key arrays come from files: CreateInstance checks them (IsValid)
// and refuses a skeleton that fails, and every lookup clamps what it is given.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TKeyframeLibrary.h"

namespace Varen {

class TSkeletonInstance;

// Skeletons have fewer auto bones than this: the shared pose scratch holds this many.
constexpr TINT TANIMATION_MAXBONES = 128;

struct TSkeletonBone
{
	const TQuaternion& GetRotation() const { return m_qRotation; }
	const TMatrix44& GetTransform() const { return m_oTransform; }
	const TMatrix44& GetTransformInv() const { return m_oTransformInv; }
	const TCHAR* GetName() const { return m_szName; }
	TINT GetParentBone() const { return m_iParentBone; }
	const TVector3& GetPosition() const { return m_vPosition; }

	// Rest rotation and translation, relative to the parent.
	TQuaternion m_qRotation;
	// Bind transform in model space and its inverse.
	TMatrix44 m_oTransform;
	TMatrix44 m_oTransformInv;
	TPtr32<const TCHAR> m_szName;
	// -1 for a root; smaller than the bone's own index.
	TINT16 m_iParentBone;
	TUINT16 m_uiUnused;
	TVector3 m_vPosition;
	TUINT8 m_aUnused[12];
};

static_assert(sizeof(TSkeletonBone) == 176);
static_assert(offsetof(TSkeletonBone, m_oTransform) == 0x10 && offsetof(TSkeletonBone, m_oTransformInv) == 0x50);
static_assert(offsetof(TSkeletonBone, m_szName) == 0x90 && offsetof(TSkeletonBone, m_iParentBone) == 0x94);
static_assert(offsetof(TSkeletonBone, m_vPosition) == 0x98);

// One bone's track in a sequence. Key i lies at keys + i x key size: time (0..65535 across the
// sequence), rotation-key index and, with translations, translation-key index, 16 bits each.
struct TSkeletonSequenceBone
{
	enum : TUINT8
	{
		FLAG_TRANSLATE = 0x1,
		// The bone takes no part when the sequence plays as an overlay.
		FLAG_NOOVERLAY = 0x2,
	};

	TBOOL HasTranslation() const { return (m_uiFlags & FLAG_TRANSLATE) != 0; }
	TBOOL IsOverlayExcluded() const { return (m_uiFlags & FLAG_NOOVERLAY) != 0; }
	TINT GetKeyCount() const { return m_uiKeyCount; }
	TUINT16 GetKeyTime(TINT a_iKey) const { return KeyField(a_iKey, 0); }
	TUINT16 GetQKeyIndex(TINT a_iKey) const { return KeyField(a_iKey, 1); }
	TUINT16 GetTKeyIndex(TINT a_iKey) const { return KeyField(a_iKey, 2); }

	// The keys around the time, searched from the hint (updated); returns the ratio between
	// them. Needs at least one key; stays inside the track whatever the key times hold.
	TFLOAT FindKeys(TUINT16 a_uiTime, TUINT16& a_ruiHint, TUINT16& a_ruiKey0, TUINT16& a_ruiKey1) const;

	TUINT8 m_uiFlags;
	TUINT8 m_uiKeySize;
	TUINT16 m_uiKeyCount;
	TPtr32<const TUINT8> m_pKeys;

private:
	TUINT16 KeyField(TINT a_iKey, TINT a_iField) const;
};

static_assert(sizeof(TSkeletonSequenceBone) == 8);

struct TSkeletonSequence
{
	enum : TUINT16
	{
		FLAG_OVERLAY = 0x1,
		MODE_LOOPED = 0,
	};

	const TCHAR* GetName() const { return m_szName; }
	TBOOL IsOverlay() const { return (m_uiFlags & FLAG_OVERLAY) != 0; }
	TUINT16 GetMode() const { return m_uiMode; }
	TBOOL IsLooped() const { return m_uiMode == MODE_LOOPED; }
	// Seconds.
	TFLOAT GetDuration() const { return m_fDuration; }
	const TSkeletonSequenceBone* GetSeqBone(TINT a_iBone) const { return &m_pSeqBones.Get()[a_iBone]; }
	TINT GetBoundingSphere() const { return m_iBoundingSphere; }
	// 0..65535 across the duration, truncated; 0 for a sequence without duration.
	TUINT16 GetKeyTime(TFLOAT a_fSeqTime) const;

	TPtr32<const TCHAR> m_szName;
	TUINT16 m_uiFlags;
	TUINT16 m_uiMode;
	TUINT32 m_uiUnused;
	TFLOAT m_fDuration;
	// One track per bone.
	TPtr32<TSkeletonSequenceBone> m_pSeqBones;
	// -1 for none.
	TINT32 m_iBoundingSphere;
};

static_assert(sizeof(TSkeletonSequence) == 24);
static_assert(offsetof(TSkeletonSequence, m_fDuration) == 0x0C && offsetof(TSkeletonSequence, m_pSeqBones) == 0x10);

class TSkeleton
{
public:
	// Rotation interpolation modes; any value but INTERP_SLERP interpolates with NLerp.
	enum : TUINT32
	{
		INTERP_SLERP = 1,
	};

	typedef void (*t_QuatInterpolator)(TQuaternion& a_rOut, const TQuaternion& a_rQ0, const TQuaternion& a_rQ1,
	                                   TFLOAT a_fT);

	// An empty skeleton built in memory: no bones, no sequences, unbound library.
	TSkeleton();
	~TSkeleton();

	TSkeleton(const TSkeleton&) = delete;
	TSkeleton& operator=(const TSkeleton&) = delete;

	// An index outside the skeleton is reported and clamped (an empty skeleton gives a zero
	// record).
	const TSkeletonBone* GetBone(TINT a_iBone) const;
	// The first bone whose name equals the name ignoring case (a_iLength -1: whole names, else
	// the first a_iLength characters); -1 when none.
	TINT GetBoneID(const TCHAR* a_szName, TINT a_iLength = -1) const;
	const TSkeletonSequence* GetSequence(TINT a_iSeqID) const;
	TINT GetSequenceID(const TCHAR* a_szName, TINT a_iLength = -1) const;
	TINT GetSequenceCount() const { return m_iSequenceCount; }
	TINT GetBoneCount() const { return m_iBoneCount; }
	TINT GetAutoBoneCount() const { return m_iBoneCount - m_iManualBoneCount; }
	TINT GetInstanceCount() const { return m_iInstanceCount; }
	TINT GetMaxAnimations() const { return m_iAnimationSlots; }
	TKeyframeLibraryInstance& GetKeyLibraryInstance() { return m_KeyLibraryInstance; }
	const TKeyframeLibraryInstance& GetKeyLibraryInstance() const { return m_KeyLibraryInstance; }
	const TSphere* GetAnimationBoundingSphere(TINT a_index) const;
	t_QuatInterpolator GetQuatInterpolator() const;

	// Slots of instances created later: the smaller of the count and the sequence count.
	// Returns the previous slot count.
	TINT SetMaxAnimations(TINT a_iCount);

	// Null when the skeleton fails IsValid or memory runs out.
	TSkeletonInstance* CreateInstance(TBOOL a_bSetupBones);

	// The bone's model-space matrix for one sequence at one sequence time, without blending.
	void GetBoneTransform(TINT a_iBone, TINT a_iSequence, TFLOAT a_fTime, TMatrix44& a_rOut) const;

	// Fetches every bone's parent and, with the flag, every key of every track through the
	// library instance, so that keys outside its window are reported. True when all lie inside.
	TBOOL ValidateKeys(TBOOL a_bKeys) const;

	// Counts, parents, bone and sequence arrays, tracks, key arrays and sphere indices are sound
	// (arrays are checked against the container being initialised, when there is one).
	TBOOL IsValid() const;

	TINT16 m_iBoneCount;
	// The last bones, not animated.
	TINT16 m_iManualBoneCount;
	TINT16 m_iSequenceCount;
	// Animation slots per instance.
	TINT16 m_iAnimationSlots;
	TINT16 m_iInstanceCount;
	TUINT16 m_uiUnused;
	TKeyframeLibraryInstance m_KeyLibraryInstance;
	TPtr32<TSkeletonBone> m_pBones;
	TPtr32<TSkeletonSequence> m_SkeletonSequences;
	TUINT32 m_uiQuatInterpMode;
	TPtr32<TSphere> m_pAnimationBoundingSpheres;
	TUINT32 m_animationBoundingSpheresCount;

private:
	friend class TSkeletonInstance;

	TBOOL IsSequenceValid(const TSkeletonSequence& a_rSequence) const;
	// The local rotation and translation of a bone in a sequence at a key time.
	void GetLocalPose(TINT a_iBone, const TSkeletonSequence& a_rSequence, TUINT16 a_uiTime, TQuaternion& a_rqRotation,
	                  TVector3& a_rvTranslation) const;
};

static_assert(sizeof(TSkeleton) == 0x48);
static_assert(offsetof(TSkeleton, m_KeyLibraryInstance) == 0x0C && offsetof(TSkeleton, m_pBones) == 0x34);
static_assert(offsetof(TSkeleton, m_uiQuatInterpMode) == 0x3C);
static_assert(offsetof(TSkeleton, m_animationBoundingSpheresCount) == 0x44);

} // namespace Varen
