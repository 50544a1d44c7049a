/*
 * Checks sequence playback, pose sets and breakpoints on a small skinned model built in memory.
 * WritePoseSet serialises pose records into a container image, which the pose tests load beside
 * the model's own container. An AAnimationPoseFactory turns that image into poses whose sequence
 * names are resolved against the model, and ApplyPose starts those sequences on the skeleton
 * instance, where the tests inspect animations and bone matrices. Time moves through Step, which
 * advances the global system manager before the model, so the manager has to exist before a frame
 * is run.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Animation/AAnimationPose.h"
#include "game/Animation/AAnimationPoseFactory.h"
#include "game/Animation/ABreakpointComponent.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

constexpr TINT16 IDLE = 0;
constexpr TINT16 WALK = 1;
// Written into every component; resolution overwrites it.
constexpr TINT32 UNRESOLVED = -2;

// The three floats are stored in this order at the start of a 20-byte record, followed by the
// sequence id and a pointer to the name.
struct ComponentDesc
{
	float m_fWeight;
	float m_fSpeed;
	float m_fStart;
	const char* m_szSequence;
};

struct PoseDesc
{
	// Signed, so that a test can also write an id such as -1 that the loader has to refuse.
	int32_t m_iID;
	std::vector<ComponentDesc> m_vecComponents;
	// The component array pointer is written unrelocated: it points outside the container.
	bool m_bOutside = false;
};

// A pose container holding "<a_szName>_poses_Pose".
std::vector<uint8_t> WritePoseSet(const char* a_szName, const std::vector<PoseDesc>& a_vecPoses)
{
	// The section is filled from the leaves up: names, component arrays, pose table, header. Each
	// pointer is therefore written when the offset of its target is already known.
	VarenFormats::VRBBuilder oVRB;
	const int s = oVRB.AddSection();
	std::vector<uint32_t> vecArrays;
	for (const PoseDesc& rPose : a_vecPoses) {
		std::vector<uint32_t> vecNames;
		for (const ComponentDesc& rComponent : rPose.m_vecComponents) {
			const std::string strName(rComponent.m_szSequence);
			// The terminating zero is stored too, hence size + 1. Name lengths vary, so the
			// section is padded to a multiple of 4 before the word-sized fields follow; appending
			// zero bytes there just yields the current end offset.
			vecNames.push_back(oVRB.Append(s, strName.c_str(), strName.size() + 1));
		}
		while (oVRB.AppendZeros(s, 0) % 4 != 0) oVRB.AppendZeros(s, 1);
		const uint32_t uiArray = oVRB.AppendZeros(s, 20 * rPose.m_vecComponents.size());
		for (size_t i = 0; i < rPose.m_vecComponents.size(); i++) {
			const ComponentDesc& rComponent = rPose.m_vecComponents[i];
			const float afValues[3] = {rComponent.m_fWeight, rComponent.m_fSpeed, rComponent.m_fStart};
			for (int k = 0; k < 3; k++) {
				uint32_t uiWord;
				// Copies the bit pattern of the float. A numeric cast would turn a weight of 0.5
				// into 0.
				memcpy(&uiWord, &afValues[k], 4);
				oVRB.PatchWord(s, uint32_t(uiArray + 20 * i + 4 * k), uiWord);
			}
			// The id sits at byte 12 of a record and the name pointer at byte 16. For the second
			// component (i = 1) that is uiArray + 32 and uiArray + 36.
			oVRB.PatchWord(s, uint32_t(uiArray + 20 * i + 12), uint32_t(UNRESOLVED));
			oVRB.Pointer(s, uint32_t(uiArray + 20 * i + 16), s, vecNames[i]);
		}
		vecArrays.push_back(uiArray);
	}
	// Each pose takes 12 bytes: component array pointer, component count, id.
	const uint32_t uiPoses = oVRB.AppendZeros(s, 12 * a_vecPoses.size());
	for (size_t i = 0; i < a_vecPoses.size(); i++) {
		const uint32_t uiPose = uint32_t(uiPoses + 12 * i);
		if (a_vecPoses[i].m_bOutside) oVRB.PatchWord(s, uiPose, 0x10);
		else oVRB.Pointer(s, uiPose, s, vecArrays[i]);
		oVRB.PatchWord(s, uiPose + 4, uint32_t(a_vecPoses[i].m_vecComponents.size()));
		oVRB.PatchWord(s, uiPose + 8, uint32_t(a_vecPoses[i].m_iID));
	}
	// The header is the pose count followed by a pointer to the pose table. The symbol is attached
	// to the header, so a lookup by name starts here.
	const uint32_t uiHeader = oVRB.AppendWord(s, uint32_t(a_vecPoses.size()));
	oVRB.AppendWord(s, 0);
	oVRB.Pointer(s, uiHeader + 4, s, uiPoses);
	oVRB.Symbol(std::string(a_szName) + "_poses_Pose", s, uiHeader);
	return oVRB.Finish();
}

// The hero model (bones Bone0-2, sequences "Idle" and "Walk" of 1 s) with an animated instance,
// and a system manager whose frames the skeleton's once-per-frame guards count.
class AnimationTest : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		ASSERT_TRUE(TSystemManager::Create());
		// The container must be loaded before the factory is asked for "hero.vrb" below.
		ASSERT_NE(m_oContainers.LoadAndInit(WriteSkeletonModel("hero.txs", 2, 4)), nullptr);
		m_pFactory = new AModelFactory();
		m_pHero = m_pFactory->CreateInstance("hero.vrb", TFALSE, TTRUE);
		m_pAnim = m_pHero->GetAnimInterface();
		ASSERT_NE(m_pAnim->GetSkeletonInstance(), nullptr);
	}

	void TearDown() override
	{
		// Undoes SetUp in reverse: the instance goes back to the factory that made it before that
		// factory is deleted, and the system manager outlives both.
		m_pFactory->DestroyInstance(m_pHero);
		delete m_pFactory;
		TSystemManager::Destroy();
		RenderFixture::TearDown();
	}

	// Advances the hero one frame.
	void Step(float a_fDeltaTime)
	{
		// The frame has to advance first. Otherwise the skeleton's once-per-frame guards would
		// still see the previous frame and the hero's update would not move its animations.
		TSystemManager::GetSingleton()->Update();
		m_pHero->Update(a_fDeltaTime);
	}

	TSkeletonInstance* Skeleton() const { return m_pAnim->GetSkeletonInstance(); }

	NullSkinShader m_oSkinShader;
	MemoryContainers m_oContainers;
	AModelFactory* m_pFactory = nullptr;
	AModelInstance2* m_pHero = nullptr;
	AVarenAnimInterface2* m_pAnim = nullptr;
};

TEST_F(AnimationTest, PlayStopAndQueriesGoThroughTheSkeletonInstance)
{
	EXPECT_EQ(m_pAnim->PlayAnimation(-1, 0.0f, 1.0f, 1.0f), nullptr);
	EXPECT_EQ(Skeleton()->GetBaseAnimationCount(), 0);
	// At speed 2 a step of 0.25 s advances the sequence by 0.5 s, so the second step reaches its
	// length of 1 s and it counts as finished.
	TAnimation* pWalk = m_pAnim->PlayAnimation(WALK, 0.0f, 1.0f, 2.0f);
	ASSERT_NE(pWalk, nullptr);
	EXPECT_EQ(pWalk->GetSpeed(), 2.0f);
	EXPECT_EQ(m_pAnim->GetSequenceID("walk"), WALK);
	EXPECT_EQ(m_pAnim->GetAnimationLength(WALK), 1.0f);
	EXPECT_EQ(m_pAnim->GetAnimationLength(7), 0.0f);
	Step(0.25f);
	EXPECT_FLOAT_EQ(m_pAnim->GetAnimationTime(WALK), 0.5f);
	EXPECT_FALSE(m_pAnim->IsAnimationFinished(WALK));
	Step(0.25f);
	EXPECT_TRUE(m_pAnim->IsAnimationFinished(WALK));
	// With a blend-out time of 0 the animation is gone when the call returns, so its time reads 0
	// without another step.
	m_pAnim->StopAnimation(WALK, 0.0f);
	EXPECT_EQ(m_pAnim->GetAnimationTime(WALK), 0.0f);

	// Opened only now, so the report it sees comes from asking about a sequence that is no longer
	// playing. That case still answers true.
	VarenTest::AssertCapture oCapture;
	EXPECT_TRUE(m_pAnim->IsAnimationFinished(WALK));
	EXPECT_TRUE(oCapture.Saw("pAnimation"));
}

TEST_F(AnimationTest, WithoutSkeletonInstanceEveryOperationDoesNothing)
{
	AVarenAnimInterface2 oAnim;
	EXPECT_EQ(oAnim.PlayAnimation(IDLE, 0.0f, 1.0f, 1.0f), nullptr);
	oAnim.StopAnimation(IDLE, 0.0f);
	oAnim.StopAllAndResetPose();
	EXPECT_EQ(oAnim.GetAnimationLength(IDLE), 0.0f);
	EXPECT_EQ(oAnim.GetSequenceID("Idle"), -1);
	EXPECT_EQ(oAnim.GetPoseLength(nullptr), 0.0f);
}

class PoseTest : public AnimationTest
{
protected:
	void SetUp() override
	{
		AnimationTest::SetUp();
		// Ids 64 and -1 are out of range, 6 has a bad array pointer and 7 occurs twice. That
		// leaves 0, 1 and 7 as usable poses. Pose 1 loads although its first sequence does not
		// exist in the model.
		const std::vector<PoseDesc> vecPoses = {
		    {0, {{1.0f, 1.0f, 0.25f, "Idle"}, {0.5f, 2.0f, 0.0f, "WALK"}}},
		    {1, {{1.0f, 1.0f, 0.0f, "Missing"}, {1.0f, 1.0f, 0.0f, "Idle"}}},
		    {64, {{1.0f, 1.0f, 0.0f, "Idle"}}},
		    {-1, {{1.0f, 1.0f, 0.0f, "Idle"}}},
		    {6, {{1.0f, 1.0f, 0.0f, "Idle"}}, true},
		    {7, {{1.0f, 1.0f, 0.0f, "Walk"}}},
		    {7, {{1.0f, 1.0f, 0.0f, "Idle"}}},
		};
		m_pPoseVRB = m_oContainers.Load(WritePoseSet("HeroPoses", vecPoses));
		ASSERT_NE(m_pPoseVRB, nullptr);
		m_oFactory.SetPoseVRB(m_pPoseVRB);
		// Covers just the GetPose call that parses the set. The findings are copied into members
		// because the capture ends with SetUp, before the test body runs.
		VarenTest::AssertCapture oCapture;
		m_pPoses = m_oFactory.GetPose("HeroPoses", m_pHero->GetModel());
		m_uiLoadReports = oCapture.Count();
		m_bSawRange = oCapture.Saw("m_iPoseID < MAX_POSES");
		m_bSawDuplicate = oCapture.Saw("m_PoseHash[");
	}

	TVRB* m_pPoseVRB = nullptr;
	AAnimationPoseFactory m_oFactory;
	AAnimationPose* m_pPoses = nullptr;
	size_t m_uiLoadReports = 0;
	bool m_bSawRange = false;
	bool m_bSawDuplicate = false;
};

TEST_F(PoseTest, BadRecordsAreSkippedAndReportedAndALaterDuplicateReplacesTheFirst)
{
	EXPECT_TRUE(m_bSawRange);
	EXPECT_TRUE(m_bSawDuplicate);
	ASSERT_TRUE(m_pPoses->IsLoaded());
	EXPECT_NE(m_pPoses->GetPose(0), nullptr);
	EXPECT_EQ(m_pPoses->GetPose(6), nullptr);
	ASSERT_NE(m_pPoses->GetPose(7), nullptr);
	// The first record with id 7 names "Walk" and the second "Idle", so IDLE shows that the later
	// one won.
	EXPECT_EQ(m_pPoses->GetPose(7)->GetPoseComponent(0)->m_iSequenceID, IDLE);
	int iPoses = 0;
	for (int i = 0; i < AAnimationPose::MAX_POSES; i++) iPoses += m_pPoses->GetPose(i) != nullptr;
	EXPECT_EQ(iPoses, 3);

	for (int iID : {64, -1}) {
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pPoses->GetPose(iID), nullptr);
		EXPECT_TRUE(oCapture.Saw("a_iID < MAX_POSES")) << iID;
	}
}

TEST_F(PoseTest, ApplyingAPoseTwiceKeepsItsAnimationsAndResetsSpeedAndWeight)
{
	const AAnimationPose::Pose* pPose = m_pPoses->GetPose(0);
	// The last argument scales each component's own speed: Walk has 2.0, times 2.0 gives 4.0. Idle
	// starts at its stored offset of 0.25, and the 0.2 s blend leaves it blending in.
	m_pAnim->ApplyPose(pPose, 0.2f, 2.0f);
	TAnimation* pIdle = Skeleton()->IsAnimating(IDLE);
	TAnimation* pWalk = Skeleton()->IsAnimating(WALK);
	ASSERT_NE(pIdle, nullptr);
	ASSERT_NE(pWalk, nullptr);
	EXPECT_EQ(pIdle->GetTime(), 0.25f);
	EXPECT_EQ(pIdle->GetState(), TAnimation::STATE_BLENDINGIN);
	EXPECT_EQ(pWalk->GetSpeed(), 4.0f);
	// Both sequences last 1 s and play side by side, so the lengths are not added up.
	EXPECT_EQ(m_pAnim->GetPoseLength(pPose), 1.0f);

	// Disturbs the running animation so that the second ApplyPose has something to restore: speed
	// 2.0 * 1.0 and weight 0.5. Equal pointers and a count of 2 show that it was reused rather
	// than started again.
	pWalk->SetSpeed(9.0f);
	pWalk->SetWeight(0.1f);
	m_pAnim->ApplyPose(pPose, 0.2f, 1.0f);
	EXPECT_EQ(Skeleton()->IsAnimating(IDLE), pIdle);
	EXPECT_EQ(Skeleton()->IsAnimating(WALK), pWalk);
	EXPECT_EQ(Skeleton()->GetBaseAnimationCount(), 2);
	EXPECT_EQ(pWalk->GetSpeed(), 2.0f);
	EXPECT_EQ(pWalk->GetWeight(), 0.5f);
}

TEST_F(PoseTest, APoseWhoseFirstSequenceIsMissingStopsEverythingAndResetsTheBones)
{
	m_pAnim->ApplyPose(m_pPoses->GetPose(0), 0.0f, 1.0f);
	// Moves a bone away from its rest position, so that the 0 expected below can only come from a
	// reset.
	Skeleton()->GetBoneMatrices()[1].m_f41 = 5.0f;
	// The second component of pose 1 names a valid "Idle", yet nothing plays: the missing first
	// sequence decides for the whole pose.
	m_pAnim->ApplyPose(m_pPoses->GetPose(1), 0.0f, 1.0f);
	EXPECT_EQ(Skeleton()->GetBaseAnimationCount(), 0);
	EXPECT_EQ(Skeleton()->GetOverlayAnimationCount(), 0);
	EXPECT_EQ(Skeleton()->GetBoneMatrices()[1].m_f41, 0.0f);
	// The missing sequence counts as nothing in the pose's length.
	EXPECT_EQ(m_pAnim->GetPoseLength(m_pPoses->GetPose(1)), 1.0f);
}

TEST_F(AnimationTest, PoseSetsAreSharedIgnoringCaseAndResolvedOnceTheirModelHasLoaded)
{
	// Named but not yet loaded, so the pose set can be parsed while its sequence names cannot be
	// looked up.
	AModel2 oModel;
	oModel.SetName("hero.vrb");
	AAnimationPoseFactory oFactory;
	TVRB* pPoseVRB =
	    m_oContainers.Load(WritePoseSet("HeroPoses", {{0, {{1.0f, 1.0f, 0.0f, "Idle"}, {1.0f, 1.0f, 0.0f, "walk"}}}}));
	ASSERT_NE(pPoseVRB, nullptr);
	ASSERT_NE(pPoseVRB->GetSymbol("HeroPoses_poses_Pose"), nullptr);
	oFactory.SetPoseVRB(pPoseVRB);

	AAnimationPose* pPoses = oFactory.GetPose("HeroPoses", &oModel);
	ASSERT_TRUE(pPoses->IsLoaded());
	// GetPose hands out const poses. The cast lets the test put UNRESOLVED back into a component
	// further down.
	AAnimationPose::Pose* pPose = const_cast<AAnimationPose::Pose*>(pPoses->GetPose(0));
	EXPECT_EQ(oFactory.GetPose("HEROPOSES", &oModel), pPoses);
	EXPECT_EQ(oFactory.GetNumPoseSets(), 1);
	EXPECT_EQ(pPoses->GetPose(0)->GetPoseComponent(1)->m_iSequenceID, UNRESOLVED);

	oModel.Load();
	oFactory.Update();
	EXPECT_EQ(pPoses->GetPose(0)->GetPoseComponent(1)->m_iSequenceID, WALK);

	// While the model is unloaded, Update must leave the id alone; after the next Load it has to
	// resolve the names once more.
	oModel.Unload();
	pPose->m_pPoseComponents.Get()[1].m_iSequenceID = UNRESOLVED;
	oFactory.Update();
	EXPECT_EQ(pPoses->GetPose(0)->GetPoseComponent(1)->m_iSequenceID, UNRESOLVED);
	oModel.Load();
	oFactory.Update();
	EXPECT_EQ(pPoses->GetPose(0)->GetPoseComponent(1)->m_iSequenceID, WALK);
}

// The user data is the vector given to AddBreakpoint. Its size is the number of calls; the stored
// value carries no meaning.
void CountFire(TINT16, TFLOAT, void* a_pUserData)
{
	std::vector<float>* pTimes = static_cast<std::vector<float>*>(a_pUserData);
	pTimes->push_back(0.0f);
}

TEST_F(AnimationTest, ABreakPointFiresInTheFrameWhoseStepCrossesItOnceWithoutRepeat)
{
	constexpr float DT = 1.0f / 30.0f;
	ABreakpointComponent oBreakpoints(m_pHero);
	std::vector<float> vecOnce;
	std::vector<float> vecRepeat;
	oBreakpoints.AddBreakpoint(IDLE, 0.5f, &CountFire, &vecOnce, TFALSE);
	oBreakpoints.AddBreakpoint(IDLE, 0.5f, &CountFire, &vecRepeat, TTRUE);
	TAnimation* pIdle = m_pAnim->PlayAnimation(IDLE, 0.0f, 1.0f, 1.0f);
	ASSERT_NE(pIdle, nullptr);
	std::vector<float> vecFiredAt;
	// 70 frames of 1/30 s cover about 2.33 s of a looping 1 s sequence. The point at 0.5 is
	// crossed near 0.5 s and 1.5 s, which gives two calls with repeat and one without.
	for (int iFrame = 0; iFrame < 70; iFrame++) {
		const size_t uiBefore = vecOnce.size() + vecRepeat.size();
		// Runs before Step, so it tests the stretch that the coming step will cover. The sequence
		// time recorded on firing therefore lies at most one DT before 0.5, with 1e-4 allowed for
		// accumulated rounding.
		oBreakpoints.Update(DT);
		// Both breakpoints fire in the same frame on the first pass, which adds a single entry.
		if (vecOnce.size() + vecRepeat.size() != uiBefore) vecFiredAt.push_back(pIdle->GetSeqTime());
		Step(DT);
	}
	EXPECT_EQ(vecOnce.size(), 1u);
	EXPECT_EQ(vecRepeat.size(), 2u);
	ASSERT_EQ(vecFiredAt.size(), 2u);
	for (float fSeqTime : vecFiredAt) {
		EXPECT_GE(fSeqTime, 0.5f - DT - 1e-4f);
		EXPECT_LE(fSeqTime, 0.5f);
	}
}

} // namespace
