// Skeleton pose building per frame: 100 instances of a 30-bone skeleton, each advancing its
// animations (UpdateTime) and blending them into bone matrices (UpdateState). The argument is
// the number of animations per instance: base animations, the third one an overlay.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Render/TKeyframeLibrary.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TSystemManager.h"

using namespace Varen;

namespace {

constexpr TINT NUM_INSTANCES = 100;
constexpr TINT NUM_BONES = 30;
constexpr TINT NUM_SEQUENCES = 3;
constexpr TINT KEYS_PER_TRACK = 16;
constexpr TFLOAT FRAME_TIME = 1.0f / 60.0f;

// Three 16-bit fields pack into 6 bytes without padding, and sizeof(Key) is handed to each track
// as its key size, so the layout and that value change together.
struct Key
{
	TUINT16 m_uiTime;
	TUINT16 m_uiQKey;
	TUINT16 m_uiTKey;
};

// Records as a container would hold them; the engine's heap keeps them below 4 GiB.
class SkeletonScene
{
public:
	explicit SkeletonScene(TINT a_iAnimations)
	    : m_vecBones(NUM_BONES), m_vecSequences(NUM_SEQUENCES), m_vecTracks(NUM_SEQUENCES * NUM_BONES),
	      m_vecKeys(NUM_SEQUENCES * NUM_BONES * KEYS_PER_TRACK)
	{
		// 3 * 30 * 16 = 1440 keys, one rotation and one translation per key record, so every index
		// fits the 16-bit fields of Key.
		const TINT iKeys = NUM_SEQUENCES * NUM_BONES * KEYS_PER_TRACK;
		m_pLibrary = TKeyframeLibrary::Create("bench", iKeys, iKeys, 0, TVector3(0, 0, 0));
		for (TINT i = 0; i < iKeys; i++)
		{
			const TFLOAT fAngle = 0.01f * TFLOAT(i % 97);
			// Sine and cosine of one angle give a unit quaternion about Y, so no normalising is
			// needed.
			const TQuaternion qKey(0.0f, std::sin(fAngle), 0.0f, std::cos(fAngle));
			const TVector3 vKey(0.0f, 0.1f * TFLOAT(i % 7), 0.0f);
			std::memcpy(m_pLibrary->GetQKeys() + 16 * i, &qKey, 16);
			std::memcpy(m_pLibrary->GetTKeys() + 12 * i, &vKey, 12);
		}
		for (TINT b = 0; b < NUM_BONES; b++)
		{
			TSkeletonBone& rBone = m_vecBones[b];
			rBone.m_qRotation = TQuaternion::IDENTITY;
			rBone.m_oTransform = TMatrix44::IDENTITY;
			rBone.m_oTransformInv = TMatrix44::IDENTITY;
			rBone.m_szName = TNULL;
			// The bones form a binary tree: bone 0 is the root, 1 and 2 hang from it, and bone 29
			// from (29 - 1) / 2 = 14. A parent's index is always lower than its child's.
			rBone.m_iParentBone = TINT16(b == 0 ? -1 : (b - 1) / 2);
			rBone.m_vPosition = TVector3(0.0f, 0.5f, 0.0f);
		}
		for (TINT s = 0; s < NUM_SEQUENCES; s++)
		{
			TSkeletonSequence& rSequence = m_vecSequences[s];
			rSequence.m_szName = TNULL;
			rSequence.m_uiFlags = s == 2 ? TSkeletonSequence::FLAG_OVERLAY : 0;
			rSequence.m_uiMode = TSkeletonSequence::MODE_LOOPED;
			rSequence.m_fDuration = 1.0f + 0.25f * TFLOAT(s);
			// Points into m_vecTracks, which gets its full size in the constructor's initialiser
			// list; resizing it later would leave this pointer dangling.
			rSequence.m_pSeqBones = &m_vecTracks[s * NUM_BONES];
			rSequence.m_iBoundingSphere = -1;
			for (TINT b = 0; b < NUM_BONES; b++)
			{
				const TINT iTrack = s * NUM_BONES + b;
				Key* pKeys = &m_vecKeys[iTrack * KEYS_PER_TRACK];
				for (TINT k = 0; k < KEYS_PER_TRACK; k++)
				{
					const TUINT16 uiIndex = TUINT16(iTrack * KEYS_PER_TRACK + k);
					// Key times spread over the whole 16-bit range: key 0 is at 0, key 1 at 4369
					// and key 15 at 65535. The last track, 89, ends at index 89 * 16 + 15 = 1439.
					pKeys[k] = {TUINT16(k * 65535 / (KEYS_PER_TRACK - 1)), uiIndex, uiIndex};
				}
				TSkeletonSequenceBone& rTrack = m_vecTracks[iTrack];
				rTrack.m_uiFlags = TSkeletonSequenceBone::FLAG_TRANSLATE;
				rTrack.m_uiKeySize = sizeof(Key);
				rTrack.m_uiKeyCount = KEYS_PER_TRACK;
				rTrack.m_pKeys = reinterpret_cast<const TUINT8*>(pKeys);
			}
		}
		m_oSkeleton.m_iBoneCount = NUM_BONES;
		m_oSkeleton.m_iSequenceCount = NUM_SEQUENCES;
		m_oSkeleton.m_iAnimationSlots = NUM_SEQUENCES;
		m_oSkeleton.m_pBones = m_vecBones.data();
		m_oSkeleton.m_SkeletonSequences = m_vecSequences.data();
		m_oSkeleton.m_uiQuatInterpMode = TSkeleton::INTERP_SLERP;
		m_oSkeleton.GetKeyLibraryInstance().CreateFromLibrary(m_pLibrary);

		for (TINT i = 0; i < NUM_INSTANCES; i++)
		{
			TSkeletonInstance* pInstance = m_oSkeleton.CreateInstance(TTRUE);
			// The count must not exceed NUM_SEQUENCES, as a is used as the sequence index. Start
			// times step by 0.1 per instance, so the instances do not all share one pose.
			for (TINT a = 0; a < a_iAnimations; a++)
				pInstance->AddAnimation(a, 0.5f, 0.0f)->SetTime(0.1f * TFLOAT(i));
			m_vecInstances.push_back(pInstance);
		}
	}

	~SkeletonScene()
	{
		for (TSkeletonInstance* pInstance : m_vecInstances) pInstance->Delete();
		m_oSkeleton.GetKeyLibraryInstance().Destroy();
		// The bone and sequence arrays belong to the vectors, so the skeleton lets go of them
		// before its own destructor runs.
		m_oSkeleton.m_pBones = TNULL;
		m_oSkeleton.m_SkeletonSequences = TNULL;
		m_pLibrary->Delete();
	}

	void Frame()
	{
		TSystemManager::GetSingleton()->Update();
		for (TSkeletonInstance* pInstance : m_vecInstances)
		{
			pInstance->UpdateTime(FRAME_TIME);
			pInstance->UpdateState(TFALSE);
		}
	}

	const TMatrix44& Result() const { return m_vecInstances.back()->GetBoneMatrix(NUM_BONES - 1); }

private:
	std::vector<TSkeletonBone> m_vecBones;
	std::vector<TSkeletonSequence> m_vecSequences;
	std::vector<TSkeletonSequenceBone> m_vecTracks;
	std::vector<Key> m_vecKeys;
	TKeyframeLibrary* m_pLibrary;
	// Declared after the vectors it points into, so it is destroyed before them.
	TSkeleton m_oSkeleton;
	std::vector<TSkeletonInstance*> m_vecInstances;
};

void BM_PoseBuild(benchmark::State& a_rState)
{
	TSystemManager::Create();
	{
		// The inner scope destroys the scene while the system manager still exists.
		SkeletonScene oScene(TINT(a_rState.range(0)));
		for (auto _ : a_rState)
		{
			oScene.Frame();
			benchmark::DoNotOptimize(oScene.Result());
		}
		// The 3000 bones of one frame are multiplied by the iterations and divided by the elapsed
		// time; a frame of 1 ms would show 3 million. Blending more animations does not raise the
		// bone count.
		a_rState.counters["bones/s"] =
		    benchmark::Counter(TFLOAT(NUM_INSTANCES * NUM_BONES), benchmark::Counter::kIsIterationInvariantRate);
	}
	TSystemManager::Destroy();
}

// With 1 only the first base sequence plays; 3 adds the second and the overlay.
BENCHMARK(BM_PoseBuild)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
