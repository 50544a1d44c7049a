/*
 * Checks skeletal animation from key lookup up to finished bone matrices, on small skeletons built
 * by hand in static storage. The fixture's helpers fill the records: Skeleton writes defaults,
 * Bone, Sequence and Track then change single entries, and Library supplies the rotation and
 * translation keys that tracks refer to by index. Instance comes after them, since creating an
 * instance validates the skeleton. Tests either step one animation with Update, to follow its time
 * and weight, or call Frame, which moves the whole instance on and rebuilds its pose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Render/TKeyframeLibrary.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TSystemManager.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Bounds of the static arrays. The helpers index without checking, so a test has to stay within
// them.
constexpr int MAX_BONES = 4;
constexpr int MAX_SEQUENCES = 4;
constexpr int MAX_KEYS = 8;

// One key as a track reads it from raw bytes: the time, then the indices of the rotation key and
// the translation key in the library. Field order and size matter, because Track passes the keys
// on as a byte pointer with a stride of sizeof(Key), 6 bytes.
struct Key
{
	uint16_t m_uiTime;
	uint16_t m_uiQKey;
	uint16_t m_uiTKey;
};

// Skeleton records in static storage, which lies below 4 GiB as container sections do.
struct SkeletonStorage
{
	// Raw bytes, so that each test can construct the skeleton in place and destroy it by hand.
	alignas(TSkeleton) uint8_t m_aSkeleton[sizeof(TSkeleton)];
	TSkeletonBone m_aBones[MAX_BONES];
	TSkeletonSequence m_aSequences[MAX_SEQUENCES];
	TSkeletonSequenceBone m_aTracks[MAX_SEQUENCES][MAX_BONES];
	Key m_aKeys[MAX_SEQUENCES][MAX_BONES][MAX_KEYS];
	TSphere m_aSpheres[4];
};

// Shared by all tests of the fixture; SetUp resets it, so nothing carries over.
SkeletonStorage s_oStorage;

const float HALF_SQRT2 = std::sqrt(0.5f);
// Rotations about Z.
const TQuaternion Q_IDENTITY(0.0f, 0.0f, 0.0f, 1.0f);
const TQuaternion Q_Z90(0.0f, 0.0f, HALF_SQRT2, HALF_SQRT2);
const TQuaternion Q_Z180(0.0f, 0.0f, 1.0f, 0.0f);

void ExpectMatrix(const TMatrix44& a_rActual, std::initializer_list<float> a_lExpected, float a_fTolerance = 1e-4f)
{
	// Reads the matrix as 16 consecutive floats. The translation sits in elements 12 to 14, the
	// start of the last group of four in each expected list.
	const float* pActual = &a_rActual.m_f11;
	int i = 0;
	for (float fExpected : a_lExpected)
	{
		EXPECT_NEAR(pActual[i], fExpected, a_fTolerance) << "element " << i;
		i++;
	}
}

// A skeleton over the static records, a keyframe library bound to it, and a system manager
// whose frames the once-per-frame guards count.
class SkeletonTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Has to come before the placement new, since it also overwrites the bytes the skeleton
		// lives in.
		s_oStorage = SkeletonStorage{};
		m_pSkeleton = new (s_oStorage.m_aSkeleton) TSkeleton();
		ASSERT_TRUE(TSystemManager::Create());
		NextFrame();
	}

	void TearDown() override
	{
		// The order matters: the instance goes while its skeleton still exists, and the library
		// goes after the skeleton that is bound to it. The two array pointers are cleared in
		// between, because they point into static storage that the skeleton does not own.
		if (m_pInstance) m_pInstance->Delete();
		m_pSkeleton->m_pBones = nullptr;
		m_pSkeleton->m_SkeletonSequences = nullptr;
		m_pSkeleton->~TSkeleton();
		if (m_pLibrary) m_pLibrary->Delete();
		TSystemManager::Destroy();
	}

	static void NextFrame() { TSystemManager::GetSingleton()->Update(); }

	// Rotation keys and translation keys of the library, bound whole.
	void Library(std::initializer_list<TQuaternion> a_lQKeys, std::initializer_list<TVector3> a_lTKeys)
	{
		// Create takes the translation count before the rotation count, the reverse of this
		// helper's parameters.
		m_pLibrary = TKeyframeLibrary::Create("lib", int(a_lTKeys.size()), int(a_lQKeys.size()), 0, TVector3(0, 0, 0));
		int i = 0;
		// Keys are packed without gaps: rotation key i starts at byte 16 * i, translation key i at
		// byte 12 * i.
		for (const TQuaternion& rKey : a_lQKeys) memcpy(m_pLibrary->GetQKeys() + 16 * i++, &rKey, 16);
		i = 0;
		for (const TVector3& rKey : a_lTKeys) memcpy(m_pLibrary->GetTKeys() + 12 * i++, &rKey, 12);
		m_pSkeleton->GetKeyLibraryInstance().CreateFromLibrary(m_pLibrary);
	}

	// Call this before the other record helpers, because it overwrites bones, durations and sphere
	// indices. It leaves sequence modes, flags, keys and the manual bone count alone; after SetUp
	// those are still zero.
	void Skeleton(int a_iBones, int a_iSequences, int a_iSlots)
	{
		m_pSkeleton->m_iBoneCount = int16_t(a_iBones);
		m_pSkeleton->m_iSequenceCount = int16_t(a_iSequences);
		m_pSkeleton->m_iAnimationSlots = int16_t(a_iSlots);
		m_pSkeleton->m_pBones = s_oStorage.m_aBones;
		m_pSkeleton->m_SkeletonSequences = s_oStorage.m_aSequences;
		m_pSkeleton->m_uiQuatInterpMode = TSkeleton::INTERP_SLERP;
		m_pSkeleton->m_pAnimationBoundingSpheres = s_oStorage.m_aSpheres;
		m_pSkeleton->m_animationBoundingSpheresCount = 4;
		// The bones form a chain: the root gets parent -1 and each later bone hangs on the one
		// before it.
		for (int i = 0; i < a_iBones; i++) Bone(i, i - 1, TVector3(0, 0, 0));
		for (int s = 0; s < a_iSequences; s++)
		{
			TSkeletonSequence& rSequence = s_oStorage.m_aSequences[s];
			rSequence.m_pSeqBones = s_oStorage.m_aTracks[s];
			rSequence.m_fDuration = 2.0f;
			// -1 means the sequence has no bounding sphere.
			rSequence.m_iBoundingSphere = -1;
		}
	}

	// Bind transform: a translation to the bone's model-space rest origin.
	void Bone(int a_iBone, int a_iParent, const TVector3& a_rvRestPosition, const TVector3& a_rvBindOrigin = {0, 0, 0})
	{
		TSkeletonBone& rBone = s_oStorage.m_aBones[a_iBone];
		rBone.m_qRotation = Q_IDENTITY;
		rBone.m_iParentBone = int16_t(a_iParent);
		rBone.m_vPosition = a_rvRestPosition;
		rBone.m_oTransform = TMatrix44::IDENTITY;
		rBone.m_oTransform.SetTranslation(TVector4(a_rvBindOrigin, 1.0f));
		// The bind transform is a pure translation, so negating the origin is enough to invert it.
		rBone.m_oTransformInv = TMatrix44::IDENTITY;
		rBone.m_oTransformInv.SetTranslation(TVector4(-a_rvBindOrigin.x, -a_rvBindOrigin.y, -a_rvBindOrigin.z, 1.0f));
	}

	// Changes mode and flags only; the tracks and the duration of 2 seconds stay as Skeleton set
	// them.
	TSkeletonSequence& Sequence(int a_iSequence, uint16_t a_uiMode = TSkeletonSequence::MODE_LOOPED,
	                            bool a_bOverlay = false)
	{
		TSkeletonSequence& rSequence = s_oStorage.m_aSequences[a_iSequence];
		rSequence.m_uiMode = a_uiMode;
		rSequence.m_uiFlags = a_bOverlay ? TSkeletonSequence::FLAG_OVERLAY : 0;
		return rSequence;
	}

	// Key times run from 0 to 65535 over the sequence's duration, so with 2 seconds the time 65535
	// is the end. The returned reference points into static storage and can be used to change the
	// track while it plays.
	TSkeletonSequenceBone& Track(int a_iSequence, int a_iBone, std::initializer_list<Key> a_lKeys,
	                             bool a_bTranslate = false)
	{
		TSkeletonSequenceBone& rTrack = s_oStorage.m_aTracks[a_iSequence][a_iBone];
		Key* pKeys = s_oStorage.m_aKeys[a_iSequence][a_iBone];
		int i = 0;
		for (const Key& rKey : a_lKeys) pKeys[i++] = rKey;
		// Without this flag the bone keeps its rest position and the key's translation index goes
		// unused.
		rTrack.m_uiFlags = a_bTranslate ? TSkeletonSequenceBone::FLAG_TRANSLATE : 0;
		rTrack.m_uiKeySize = sizeof(Key);
		rTrack.m_uiKeyCount = uint16_t(a_lKeys.size());
		rTrack.m_pKeys = reinterpret_cast<const TUINT8*>(pKeys);
		return rTrack;
	}

	// Skeleton must have run first, and the library must be bound before a pose is built. TearDown
	// deletes the instance.
	TSkeletonInstance* Instance()
	{
		m_pInstance = m_pSkeleton->CreateInstance(TTRUE);
		return m_pInstance;
	}

	void Frame(float a_fDeltaTime)
	{
		// The frame has to advance first; otherwise the once-per-frame guards would skip the two
		// updates below.
		NextFrame();
		m_pInstance->UpdateTime(a_fDeltaTime);
		m_pInstance->UpdateState(TFALSE);
	}

	TSkeleton* m_pSkeleton = nullptr;
	TKeyframeLibrary* m_pLibrary = nullptr;
	TSkeletonInstance* m_pInstance = nullptr;
};

TEST_F(SkeletonTest, FindKeysWalksFromTheHint)
{
	Skeleton(1, 1, 1);
	// Lookup works on the track alone, so this test needs neither a library nor an instance.
	const TSkeletonSequenceBone& rTrack = Track(0, 0, {{100, 0, 0}, {200, 1, 0}, {300, 2, 0}, {400, 3, 0}});
	struct Case
	{
		uint16_t m_uiTime, m_uiHint;
		uint16_t m_uiKey0, m_uiKey1, m_uiHintOut;
		float m_fRatio;
	};
	// The ratio is the position between the two keys: 250 lies between 200 and 300, giving 0.5. A
	// forward walk leaves the hint on the lower key, a backward walk on the upper one. Time 200
	// found at the hint's own key gives keys 1, 1 and ratio 0, while 300 reached backwards gives
	// keys 1, 2 and ratio 1; both mean exactly one key's pose.
	const Case aCases[] = {
	    {50, 2, 0, 0, 0, 0.0f},   // before the first key
	    {100, 2, 0, 0, 0, 0.0f},  // at the first key
	    {400, 1, 3, 3, 3, 0.0f},  // at the last key
	    {500, 0, 3, 3, 3, 0.0f},  // after it
	    {250, 0, 1, 2, 1, 0.5f},  // forward walk
	    {350, 1, 2, 3, 2, 0.5f},  // forward walk
	    {200, 1, 1, 1, 1, 0.0f},  // at the hint's key
	    {150, 3, 0, 1, 1, 0.5f},  // backward walk
	    {300, 3, 1, 2, 2, 1.0f},  // backward walk onto a key
	    {250, 9, 1, 2, 2, 0.5f},  // a hint past the track is clamped
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(testing::Message() << "time " << rCase.m_uiTime << " hint " << rCase.m_uiHint);
		// 99 is no valid key here, so an output left unwritten would show.
		uint16_t uiHint = rCase.m_uiHint, uiKey0 = 99, uiKey1 = 99;
		EXPECT_FLOAT_EQ(rTrack.FindKeys(rCase.m_uiTime, uiHint, uiKey0, uiKey1), rCase.m_fRatio);
		EXPECT_EQ(uiKey0, rCase.m_uiKey0);
		EXPECT_EQ(uiKey1, rCase.m_uiKey1);
		EXPECT_EQ(uiHint, rCase.m_uiHintOut);
	}
}

TEST_F(SkeletonTest, SequenceTimesLoopClampRunBackwardsAndFinish)
{
	Skeleton(1, 3, 3);
	Library({Q_IDENTITY}, {});
	Sequence(0, TSkeletonSequence::MODE_LOOPED);
	// Mode 1 plays once and holds at the end, as the cases below show.
	Sequence(1, 1);
	Sequence(2, TSkeletonSequence::MODE_LOOPED);
	ASSERT_NE(Instance(), nullptr);

	struct Case
	{
		const char* m_szName;
		int m_iSequence;
		float m_fSpeed;
		bool m_bFinish;
		std::vector<float> m_vecSteps;
		std::vector<float> m_vecSeqTimes;
	};
	// With a duration of 2 seconds, a looped 1.5 + 1.5 = 3.0 wraps to 1.0. Going backwards from 0
	// the time does not wrap to 1.5 but jumps to 2.0, and only the next step runs down from there.
	// A sequence that finishes at its end is clamped to 2.0 even though its mode is looped.
	const Case aCases[] = {
	    {"looped wraps", 0, 1.0f, false, {1.5f, 1.5f, 2.0f}, {1.5f, 1.0f, 1.0f}},
	    {"looped backwards jumps to the duration", 0, -1.0f, false, {0.5f, 0.5f}, {2.0f, 1.5f}},
	    {"once stops at the duration", 1, 1.0f, false, {1.5f, 1.5f}, {1.5f, 2.0f}},
	    {"once backwards jumps to the duration, then runs down", 1, -1.0f, false, {0.5f, 1.5f, 0.25f},
	     {2.0f, 0.5f, 0.25f}},
	    {"finish at end clamps a looped sequence", 2, 1.0f, true, {1.5f, 1.5f}, {1.5f, 2.0f}},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// The fourth argument asks for a finish at the end and gives the blend-out time. Ten
		// seconds keep the animation alive after it reaches the end, so Update still returns true.
		TAnimation* pAnimation = rCase.m_bFinish ? m_pInstance->AddAnimation(rCase.m_iSequence, 1.0f, 0.0f, 10.0f)
		                                         : m_pInstance->AddAnimation(rCase.m_iSequence, 1.0f, 0.0f);
		ASSERT_NE(pAnimation, nullptr);
		pAnimation->SetSpeed(rCase.m_fSpeed);
		float fRunning = 0.0f;
		for (size_t i = 0; i < rCase.m_vecSteps.size(); i++)
		{
			// A marker that a wrap must reset to 0, because the walk for a new cycle starts at the
			// first key.
			pAnimation->GetKeyHints()[0] = 5;
			EXPECT_TRUE(pAnimation->Update(rCase.m_vecSteps[i]));
			fRunning += rCase.m_vecSteps[i];
			EXPECT_FLOAT_EQ(pAnimation->GetSeqTime(), rCase.m_vecSeqTimes[i]) << "step " << i;
			// The running time adds up the steps, whatever the speed, wrap or clamp does to the
			// sequence time.
			EXPECT_FLOAT_EQ(pAnimation->GetTime(), fRunning);
		}
		if (rCase.m_iSequence == 0 && rCase.m_fSpeed > 0.0f)
		{
			EXPECT_EQ(pAnimation->GetKeyHints()[0], 0) << "wrapped";
		}
		// Frees the slot at once, so the next case gets a new start instead of restarting this
		// animation.
		m_pInstance->RemoveAnimation(pAnimation, 0.0f);
	}
}

TEST_F(SkeletonTest, WeightsBlendInAndOutAndFinishAtTheEnd)
{
	Skeleton(1, 2, 2);
	Library({Q_IDENTITY}, {});
	ASSERT_NE(Instance(), nullptr);

	TAnimation* pIn = m_pInstance->AddAnimation(0, 0.8f, 1.0f);
	EXPECT_EQ(pIn->GetState(), TAnimation::STATE_BLENDINGIN);
	EXPECT_FLOAT_EQ(pIn->GetWeight(), 0.0f);
	// The weight rises by step / blend time and is capped at its target: half a second of a
	// one-second blend gives 0.5, not half of 0.8, and the next half second stops at 0.8.
	pIn->Update(0.5f);
	EXPECT_FLOAT_EQ(pIn->GetWeight(), 0.5f);
	pIn->Update(0.5f);
	EXPECT_FLOAT_EQ(pIn->GetWeight(), 0.8f);
	EXPECT_EQ(pIn->GetState(), TAnimation::STATE_ACTIVE);
	pIn->Remove(2.0f);
	EXPECT_EQ(pIn->GetState(), TAnimation::STATE_BLENDINGOUT);
	// Blending out over 2 seconds takes off 0.5 per second: 0.8 becomes 0.3, and the following
	// second brings it to zero.
	EXPECT_TRUE(pIn->Update(1.0f));
	EXPECT_FLOAT_EQ(pIn->GetWeight(), 0.3f);
	// False means the animation has ended and its slot is free again, so the pointer must not be
	// used afterwards.
	EXPECT_FALSE(pIn->Update(1.0f));
	EXPECT_EQ(m_pInstance->IsAnimating(0), nullptr);

	// Flags 2: blends out once the running time reaches the duration, gone after the blend-out.
	TAnimation* pOnce = m_pInstance->AddAnimation(1, 1.0f, 0.0f, 0.5f);
	EXPECT_EQ(pOnce->GetFlags(), TAnimation::FLAG_ACTIVE | TAnimation::FLAG_FINISHATEND);
	// The running time goes to 1.5, still active, then to 2.0, where the blend-out of half a
	// second begins. Two steps of 0.25 take the weight to 0.5 and then to zero.
	EXPECT_TRUE(pOnce->Update(1.5f));
	EXPECT_EQ(pOnce->GetState(), TAnimation::STATE_ACTIVE);
	EXPECT_TRUE(pOnce->Update(0.5f));
	EXPECT_EQ(pOnce->GetState(), TAnimation::STATE_BLENDINGOUT);
	EXPECT_TRUE(pOnce->IsEndingWithin(0.5f));
	EXPECT_TRUE(pOnce->Update(0.25f));
	EXPECT_FLOAT_EQ(pOnce->GetWeight(), 0.5f);
	EXPECT_FALSE(pOnce->Update(0.25f));
	EXPECT_EQ(m_pInstance->GetBaseAnimationCount(), 0);
	EXPECT_EQ(m_pInstance->GetFreeAnimationCount(), 2);
}

TEST_F(SkeletonTest, FinishCycleEndsALoopAtItsEndAndOrderIsKept)
{
	Skeleton(1, 2, 2);
	Library({Q_IDENTITY}, {});
	ASSERT_NE(Instance(), nullptr);
	TAnimation* pLoop = m_pInstance->AddAnimation(0, 1.0f, 0.0f);
	TAnimation* pOther = m_pInstance->AddAnimation(1, 1.0f, 0.0f);
	pLoop->Update(3.0f);
	// After 3 seconds the loop is 1 second into its second cycle. FinishCycle sets the running
	// time back to that 1.0, so the end is reached one second later, at 2.0, instead of being
	// counted as already passed.
	pLoop->FinishCycle(0.5f);
	EXPECT_FLOAT_EQ(pLoop->GetTime(), 1.0f);
	EXPECT_FLOAT_EQ(pLoop->GetSeqTime(), 1.0f);
	pLoop->Update(0.5f);
	EXPECT_EQ(pLoop->GetState(), TAnimation::STATE_ACTIVE);
	pLoop->Update(0.5f);
	EXPECT_EQ(pLoop->GetState(), TAnimation::STATE_BLENDINGOUT);
	EXPECT_FLOAT_EQ(pLoop->GetSeqTime(), 2.0f);

	// The front base animation is the one a pose starts from.
	pOther->MoveToFront();
	EXPECT_EQ(TDList<TAnimation>::ToElement(m_pInstance->GetBaseAnimations().Head()), pOther);
	pOther->MoveToBack();
	EXPECT_EQ(TDList<TAnimation>::ToElement(m_pInstance->GetBaseAnimations().Head()), pLoop);
	// Returns the previous target weight; a blend time of 0 applies the new one at once.
	EXPECT_FLOAT_EQ(pOther->SetDestWeight(0.25f, 0.0f), 1.0f);
	EXPECT_FLOAT_EQ(pOther->GetWeight(), 0.25f);
}

TEST_F(SkeletonTest, RestartKeepsPlaceAndWeight)
{
	Skeleton(1, 2, 2);
	Library({Q_IDENTITY}, {});
	ASSERT_NE(Instance(), nullptr);
	TAnimation* pFirst = m_pInstance->AddAnimation(0, 1.0f, 0.0f);
	m_pInstance->AddAnimation(1, 1.0f, 0.0f);
	pFirst->Update(0.7f);

	// Adding a sequence that already plays restarts the same animation: its time goes to 0, but
	// its list position and current weight stay.
	EXPECT_EQ(m_pInstance->AddAnimation(0, 0.5f, 1.0f), pFirst);
	EXPECT_EQ(m_pInstance->GetBaseAnimationCount(), 2);
	EXPECT_EQ(TDList<TAnimation>::ToElement(m_pInstance->GetBaseAnimations().Head()), pFirst);
	EXPECT_FLOAT_EQ(pFirst->GetTime(), 0.0f);
	EXPECT_FLOAT_EQ(pFirst->GetWeight(), 1.0f);
	EXPECT_FLOAT_EQ(pFirst->GetDestWeight(), 0.5f);
	// A target below the current weight is not faded to: the first small step lands on 0.5,
	// although the blend time is a full second.
	pFirst->Update(0.1f);
	EXPECT_FLOAT_EQ(pFirst->GetWeight(), 0.5f);

	VarenTest::AssertCapture oCapture;
	// The skeleton has two sequences, so index 2 is one past the last.
	EXPECT_EQ(m_pInstance->AddAnimation(2, 1.0f, 0.0f), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_iSequenceIndex < pSkeleton->GetSequenceCount()"));
}

TEST_F(SkeletonTest, AFullPoolStealsTheLowestWeight)
{
	Skeleton(1, 4, 4);
	// Fewer animations than sequence slots. This must precede Instance, because an instance keeps
	// the pool size it was created with.
	m_pSkeleton->SetMaxAnimations(2);
	Library({Q_IDENTITY}, {});
	Sequence(3, TSkeletonSequence::MODE_LOOPED, true);
	ASSERT_NE(Instance(), nullptr);

	m_pInstance->AddAnimation(0, 0.3f, 0.0f);
	m_pInstance->AddAnimation(1, 0.3f, 0.0f)->SetNoInstantRemove(TTRUE);
	// Ties go to the earliest; the base list goes before the overlay list.
	TAnimation* pNew = m_pInstance->AddAnimation(2, 0.9f, 0.0f);
	ASSERT_NE(pNew, nullptr);
	EXPECT_EQ(m_pInstance->IsAnimating(0), nullptr);
	EXPECT_NE(m_pInstance->IsAnimating(1), nullptr);
	// Sequences 1 at 0.3 and 2 at 0.9 are playing, so sequence 1 gives up its slot.
	m_pInstance->AddAnimation(0, 1.0f, 0.0f);
	EXPECT_EQ(m_pInstance->IsAnimating(1), nullptr) << "the lowest weight goes even when it asks for a grace";
	EXPECT_EQ(m_pInstance->GetBaseAnimationCount(), 2);
	EXPECT_EQ(m_pInstance->GetFreeAnimationCount(), 0);

	m_pInstance->RemoveAllBaseAnimations();
	EXPECT_EQ(m_pInstance->GetFreeAnimationCount(), 2);
	m_pInstance->AddAnimation(3, 0.5f, 0.0f);
	m_pInstance->AddAnimation(0, 1.0f, 0.0f);
	// The overlay at 0.5 has the lower weight, yet base sequence 0 at 1.0 is taken.
	m_pInstance->AddAnimation(1, 1.0f, 0.0f);
	EXPECT_NE(m_pInstance->IsAnimating(3), nullptr) << "the base list is robbed first";
	EXPECT_EQ(m_pInstance->IsAnimating(0), nullptr);

	// Only overlays play: the lowest overlay goes.
	m_pInstance->RemoveAllAnimations(0.0f);
	Sequence(2, TSkeletonSequence::MODE_LOOPED, true);
	m_pInstance->AddAnimation(3, 0.5f, 0.0f);
	m_pInstance->AddAnimation(2, 0.4f, 0.0f);
	// The overlays weigh 0.5 and 0.4 and the base list is empty, so sequence 2 gives its slot to
	// the new base animation.
	EXPECT_NE(m_pInstance->AddAnimation(1, 0.5f, 0.0f), nullptr);
	EXPECT_EQ(m_pInstance->IsAnimating(2), nullptr);
	EXPECT_NE(m_pInstance->IsAnimating(3), nullptr);
	EXPECT_EQ(m_pInstance->GetBaseAnimationCount(), 1);
	EXPECT_EQ(m_pInstance->GetOverlayAnimationCount(), 1);
}

TEST_F(SkeletonTest, ImmediateRemovalWithGraceTakesOneMoreSecond)
{
	Skeleton(1, 1, 1);
	Library({Q_IDENTITY}, {});
	ASSERT_NE(Instance(), nullptr);
	TAnimation* pAnimation = m_pInstance->AddAnimation(0, 0.4f, 0.0f);
	pAnimation->SetNoInstantRemove(TTRUE);

	// Instead of vanishing, the animation is put at full weight and fades over one second: 0.4
	// becomes 1.0, then 0.5 after half a second.
	m_pInstance->RemoveAnimation(pAnimation, 0.0f);
	EXPECT_EQ(m_pInstance->IsAnimating(0), pAnimation);
	EXPECT_EQ(pAnimation->GetState(), TAnimation::STATE_BLENDINGOUT);
	EXPECT_FLOAT_EQ(pAnimation->GetWeight(), 1.0f);
	// The pose has to be rebuilt, since the removal changed a weight outside an update.
	EXPECT_TRUE(m_pInstance->GetFlags() & TSkeletonInstance::FLAG_STATEDIRTY);
	EXPECT_TRUE(pAnimation->Update(0.5f));
	EXPECT_FLOAT_EQ(pAnimation->GetWeight(), 0.5f);
	EXPECT_FALSE(pAnimation->Update(0.5f));
	EXPECT_EQ(m_pInstance->IsAnimating(0), nullptr);

	pAnimation = m_pInstance->AddAnimation(0, 0.4f, 0.0f);
	pAnimation->SetNoInstantRemove(TTRUE);
	m_pInstance->RemoveAnimation(pAnimation, 0.0f);
	// The grace is given once: a second immediate removal during the fade takes effect at once.
	m_pInstance->RemoveAnimation(pAnimation, 0.0f);
	EXPECT_EQ(m_pInstance->IsAnimating(0), nullptr);
	EXPECT_EQ(m_pInstance->GetFreeAnimationCount(), 1);
}

TEST_F(SkeletonTest, BoundingSphereFollowsThePlayingSequences)
{
	Skeleton(1, 3, 3);
	Library({Q_IDENTITY}, {});
	Sequence(0).m_iBoundingSphere = 1;
	Sequence(1).m_iBoundingSphere = 3;
	s_oStorage.m_aSpheres[3] = TSphere(TVector3(1, 2, 3), 4);
	ASSERT_NE(Instance(), nullptr);
	EXPECT_EQ(m_pInstance->GetAnimationBoundingSphere(), nullptr);
	m_pInstance->AddAnimation(0, 1.0f, 0.0f);
	TAnimation* pLarge = m_pInstance->AddAnimation(1, 1.0f, 0.0f);
	// This sequence has no sphere, so it must not displace the one already chosen.
	m_pInstance->AddAnimation(2, 1.0f, 0.0f);
	ASSERT_NE(m_pInstance->GetAnimationBoundingSphere(), nullptr);
	EXPECT_FLOAT_EQ(m_pInstance->GetAnimationBoundingSphere()->GetRadius(), 4.0f);
	m_pInstance->RemoveAnimation(pLarge, 0.0f);
	// With the larger one gone, the choice falls back to the sphere of a sequence that is still
	// playing.
	EXPECT_EQ(m_pInstance->GetAnimationBoundingSphereIndex(), 1);

	// The sphere is given up when the removal starts, not when the fade ends.
	m_pInstance->RemoveAllAnimations(1.0f);
	EXPECT_EQ(m_pInstance->GetAnimationBoundingSphereIndex(), -1);
	EXPECT_EQ(m_pInstance->GetBaseAnimationCount(), 2) << "still blending out";
}

// Bone 0 at the origin turns from 0 to 180 degrees about Z over the sequence; bone 1, its child
// two units up (rest translation), stays turned 90 degrees about Z.
TEST_F(SkeletonTest, BoneMatricesOfATwoBoneChain)
{
	Skeleton(2, 1, 1);
	// The parent rests at the origin, so the rest position relative to it and the bind origin in
	// model space are the same.
	Bone(1, 0, TVector3(0, 2, 0), TVector3(0, 2, 0));
	Library({Q_IDENTITY, Q_Z180, Q_Z90}, {});
	// The second key lies at the end of the 2 seconds, so a time of 1.0 falls halfway between 0
	// and 180 degrees. A track with a single key holds it throughout.
	Track(0, 0, {{0, 0, 0}, {65535, 1, 0}});
	Track(0, 1, {{0, 2, 0}});
	ASSERT_NE(Instance(), nullptr);
	m_pInstance->AddAnimation(0, 1.0f, 0.0f)->SetTime(1.0f);
	// Forced, so that the pose is built without moving on to a new frame.
	m_pInstance->UpdateState(TTRUE);

	// Bone 0: 90 degrees about Z (x goes to y), inverse bind is the identity.
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
	// Bone 1 in model space: 180 degrees, origin (0, 2, 0) turned by its parent to (-2, 0, 0);
	// the inverse bind moves (0, 2, 0) to the origin first.
	ExpectMatrix(m_pInstance->GetBoneMatrix(1), {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, -2, 2, 0, 1});
	TMatrix44 mModel;
	// Leaves out the inverse bind, so the translation is the bone's own origin (-2, 0, 0) and not
	// the (-2, 2, 0) of the skinning matrix.
	m_pInstance->GetBoneTransform(1, mModel);
	ExpectMatrix(mModel, {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, -2, 0, 0, 1});
	// The same from the skeleton alone.
	m_pSkeleton->GetBoneTransform(1, 0, 1.0f, mModel);
	ExpectMatrix(mModel, {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, -2, 0, 0, 1});
	// A vertex one unit beyond bone 1's bind origin ends one unit beyond its new origin.
	TVector3 vSkinned;
	// The half turn takes (0, 3, 0) to (0, -3, 0), and adding the translation (-2, 2, 0) gives
	// (-2, -1, 0).
	TMatrix44::TransformVector(vSkinned, m_pInstance->GetBoneMatrix(1), TVector3(0, 3, 0));
	EXPECT_NEAR(vSkinned.x, -2.0f, 1e-4f);
	EXPECT_NEAR(vSkinned.y, -1.0f, 1e-4f);
}

// One bone; sequence 0 holds it at rest, sequence 1 turns it 90 degrees and moves it to (2, 0, 0).
TEST_F(SkeletonTest, BaseAnimationsNormaliseAndOverlaysAddOn)
{
	Skeleton(1, 3, 3);
	Library({Q_IDENTITY, Q_Z90}, {TVector3(0, 0, 0), TVector3(2, 0, 0)});
	Track(0, 0, {{0, 0, 0}}, true);
	Track(1, 0, {{0, 1, 1}}, true);
	Sequence(2, TSkeletonSequence::MODE_LOOPED, true);
	TSkeletonSequenceBone& rOverlay = Track(2, 0, {{0, 1, 0}});
	ASSERT_NE(Instance(), nullptr);
	// The weights add up to 1.2. Dividing by the sum turns 0.6 and 0.6 into equal halves, so the
	// pose does not overshoot.
	m_pInstance->AddAnimation(0, 0.6f, 0.0f);
	TAnimation* pSecond = m_pInstance->AddAnimation(1, 0.6f, 0.0f);
	Frame(0.1f);
	EXPECT_FLOAT_EQ(m_pInstance->GetTotalBaseWeight(), 1.2f);
	// Scaled to 0.5 each: halfway, 45 degrees and (1, 0, 0).
	const float c = HALF_SQRT2;
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});

	// Once per frame: changes within the frame show only when forced.
	pSecond->SetWeight(0.0f);
	// No new frame has begun, so both calls are skipped and the old matrix remains.
	m_pInstance->UpdateTime(0.1f);
	m_pInstance->UpdateState(TFALSE);
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
	Frame(0.1f);
	// The second animation now has weight 0, so the first one alone sets the pose, though its own
	// weight is only 0.6.
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

	// An overlay at weight 0.5 turns halfway from the base pose; its translation is the rest one.
	m_pInstance->AddAnimation(2, 0.5f, 0.0f);
	Frame(0.1f);
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
	// The track is changed while its sequence plays; the next pose leaves this bone out of the
	// overlay and shows the base pose again.
	rOverlay.m_uiFlags = TSkeletonSequenceBone::FLAG_NOOVERLAY;
	Frame(0.1f);
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST_F(SkeletonTest, NlerpIsTheDefaultInterpolation)
{
	Skeleton(1, 1, 1);
	// Replaces the slerp mode that the Skeleton helper sets.
	m_pSkeleton->m_uiQuatInterpMode = 0;
	EXPECT_EQ(m_pSkeleton->GetQuatInterpolator(), &TQuaternion::NLerp);
	m_pSkeleton->m_uiQuatInterpMode = TSkeleton::INTERP_SLERP;
	EXPECT_EQ(m_pSkeleton->GetQuatInterpolator(), &TQuaternion::Slerp);
}

TEST_F(SkeletonTest, NamesSlotsAndCopies)
{
	Skeleton(2, 3, 3);
	const char* aszBones[] = {"Root", "Spine"};
	for (int i = 0; i < 2; i++) s_oStorage.m_aBones[i].m_szName = aszBones[i];
	const char* aszSequences[] = {"idle", "walk", "walk_fast"};
	for (int i = 0; i < 3; i++) s_oStorage.m_aSequences[i].m_szName = aszSequences[i];
	// Names are compared without regard to case. Given a length, only that many characters count,
	// so "spinal" with 4 matches "Spine" through "spin". Without one the whole name counts, so
	// "Walk_Fast" passes over "walk".
	EXPECT_EQ(m_pSkeleton->GetBoneID("SPINE"), 1);
	EXPECT_EQ(m_pSkeleton->GetBoneID("spinal", 4), 1);
	EXPECT_EQ(m_pSkeleton->GetBoneID("tail"), -1);
	EXPECT_EQ(m_pSkeleton->GetSequenceID("Walk_Fast"), 2);
	EXPECT_EQ(m_pSkeleton->GetSequenceID("walk"), 1);

	// The request is limited to the skeleton's three animation slots, and the value kept is
	// returned.
	EXPECT_EQ(m_pSkeleton->SetMaxAnimations(10), 3);
	EXPECT_EQ(m_pSkeleton->GetMaxAnimations(), 3);

	Library({Q_IDENTITY}, {});
	ASSERT_NE(Instance(), nullptr);
	m_pInstance->AddAnimation(0, 0.5f, 0.0f);
	// A marker in the hint of bone 1, looked for in the copy later.
	m_pInstance->AddAnimation(1, 0.7f, 0.0f)->GetKeyHints()[1] = 4;
	EXPECT_EQ(m_pSkeleton->GetInstanceCount(), 1);

	// Applies to instances created from now on; the first one keeps its two animations.
	m_pSkeleton->SetMaxAnimations(1);
	TSkeletonInstance* pSmall = m_pSkeleton->CreateInstance(TTRUE);
	ASSERT_NE(pSmall, nullptr);
	EXPECT_EQ(m_pSkeleton->GetInstanceCount(), 2);
	{
		VarenTest::AssertCapture oCapture;
		// Two animations go into a pool of one: the first is copied and the missing slot for the
		// second is reported.
		pSmall->CopyFrom(*m_pInstance);
		EXPECT_TRUE(oCapture.Saw("TNULL != pDst"));
	}
	EXPECT_EQ(pSmall->GetBaseAnimationCount(), 1);
	pSmall->Delete();

	m_pSkeleton->SetMaxAnimations(3);
	TSkeletonInstance* pCopy = m_pSkeleton->CreateInstance(TTRUE);
	pCopy->CopyFrom(*m_pInstance);
	ASSERT_EQ(pCopy->GetBaseAnimationCount(), 2);
	TAnimation* pWalk = pCopy->IsAnimating(1);
	ASSERT_NE(pWalk, nullptr);
	// The copy must point to its new instance, not to the one it was copied from.
	EXPECT_EQ(pWalk->GetOwner(), pCopy);
	EXPECT_FLOAT_EQ(pWalk->GetWeight(), 0.7f);
	EXPECT_EQ(pWalk->GetKeyHints()[1], 4);
	pCopy->Delete();
	EXPECT_EQ(m_pSkeleton->GetInstanceCount(), 1);
}

TEST_F(SkeletonTest, MalformedSkeletonsAreRefused)
{
	struct Case
	{
		const char* m_szName;
		// A plain function pointer is enough, because the lambdas capture nothing and reach the
		// records through static storage.
		void (*m_fnBreak)(TSkeleton&);
	};
	// Several cases sit just past a limit: three manual bones against two bones, and sphere index
	// 4 with four spheres. A key size of 4 holds the time and the rotation index but leaves no
	// room for the translation index that this track needs.
	const Case aCases[] = {
	    {"too many auto bones", [](TSkeleton& a_r) { a_r.m_iBoneCount = TANIMATION_MAXBONES; }},
	    {"more manual bones than bones", [](TSkeleton& a_r) { a_r.m_iManualBoneCount = 3; }},
	    {"negative sequence count", [](TSkeleton& a_r) { a_r.m_iSequenceCount = -1; }},
	    {"parent after its child", [](TSkeleton&) { s_oStorage.m_aBones[0].m_iParentBone = 1; }},
	    {"parent is the bone itself", [](TSkeleton&) { s_oStorage.m_aBones[1].m_iParentBone = 1; }},
	    {"no bone array", [](TSkeleton& a_r) { a_r.m_pBones = nullptr; }},
	    {"key size without room for translations",
	     [](TSkeleton&) { s_oStorage.m_aTracks[0][1].m_uiKeySize = 4; }},
	    {"keys missing", [](TSkeleton&) { s_oStorage.m_aTracks[0][1].m_pKeys = nullptr; }},
	    {"sphere index outside the spheres", [](TSkeleton&) { s_oStorage.m_aSequences[0].m_iBoundingSphere = 4; }},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// Rebuilding the records undoes the damage of the previous case. The manual bone count is
		// not among them, so it is reset at the end of the loop.
		Skeleton(2, 1, 1);
		Track(0, 1, {{0, 0, 0}}, true);
		// Shows that a refusal below comes from the one change the case makes.
		ASSERT_TRUE(m_pSkeleton->IsValid());
		rCase.m_fnBreak(*m_pSkeleton);
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pSkeleton->CreateInstance(TTRUE), nullptr);
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_EQ(m_pSkeleton->GetInstanceCount(), 0);
		m_pSkeleton->m_iManualBoneCount = 0;
	}
}

TEST_F(SkeletonTest, KeysOutsideTheLibraryAreReportedAndClamped)
{
	Skeleton(1, 1, 1);
	Library({Q_IDENTITY, Q_Z90}, {});
	// Rotation key 7 does not exist in a library of two.
	Track(0, 0, {{0, 7, 0}});
	// The wrong index passes with TFALSE and is reported with TTRUE. It does not stop an instance
	// from being created either, so posing has to cope with it.
	EXPECT_TRUE(m_pSkeleton->ValidateKeys(TFALSE));
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(m_pSkeleton->ValidateKeys(TTRUE));
		EXPECT_TRUE(oCapture.Saw("a_iIndex < m_iQKeyCount"));
	}
	ASSERT_NE(Instance(), nullptr);
	m_pInstance->AddAnimation(0, 1.0f, 0.0f);
	VarenTest::AssertCapture oCapture;
	m_pInstance->UpdateState(TTRUE);
	EXPECT_TRUE(oCapture.Saw("a_iIndex < m_iQKeyCount"));
	// Clamped to the library's last rotation key.
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

	// Without a library the matrices stay as they are.
	m_pSkeleton->GetKeyLibraryInstance().Destroy();
	// Starts from identity, so that anything the update wrote would show against the expected
	// matrix.
	m_pInstance->ResetBoneMatrices();
	m_pInstance->UpdateState(TTRUE);
	ExpectMatrix(m_pInstance->GetBoneMatrix(0), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

} // namespace
