// Scripted camera: following the camera bone of an animated model while a sequence plays, the end
// of a sequence, failed starts and a camera without a model.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/ModelWriter.h"

namespace {

using namespace GameRenderTest;
using Varen::TMatrix44;

// A camera rig: bones "root" and "camera_Loc", sequences "respawn_end" of 2 s (played once)
// and "respawn_loop" of 1 s.
std::vector<uint8_t> WriteCameraRig()
{
	VarenFormats::ModelWriter oWriter;
	oWriter.SetModelName("camerarig.txs");
	oWriter.SetLibraryName("camerarig");
	oWriter.SetBones({"root", "camera_Loc"});
	oWriter.SetSequences({{"respawn_end", 2.0f, 1}, {"respawn_loop", 1.0f, 0}});
	oWriter.SetAnimationSlots(2);
	VarenFormats::ModelWriter::LODDesc oLOD;
	// One level of detail with a single default mesh is enough, because the tests read only bones,
	// sequences and the camera's pose.
	oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

// Compares bit by bit, with no tolerance: even 0.0 and -0.0 count as different. An expected matrix
// therefore has to come from the same multiplications in the same order as the camera's own.
bool Same(const TMatrix44& a_rA, const TMatrix44& a_rB) { return std::memcmp(&a_rA, &a_rB, sizeof(TMatrix44)) == 0; }

class ScriptedCameraTest : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		ASSERT_TRUE(Varen::TSystemManager::Create());
		ASSERT_NE(m_oContainers.LoadAndInit(WriteCameraRig()), nullptr);
		m_pFactory = new AModelFactory();
	}
	void TearDown() override
	{
		// The camera is a member, so its destructor runs only after TearDown. Unloading here lets
		// go of the model while the factory and the system manager still exist.
		m_oCamera.Unload();
		delete m_pFactory;
		Varen::TSystemManager::Destroy();
		RenderFixture::TearDown();
	}

	// One frame: the system manager updates first, then the camera. Only the camera is given
	// a_fDeltaTime.
	void Step(float a_fDeltaTime)
	{
		Varen::TSystemManager::GetSingleton()->Update();
		m_oCamera.OnUpdate(a_fDeltaTime);
	}

	// The pose the camera takes with the rig placed at a_rmRig.
	TMatrix44 Expected(const TMatrix44& a_rmRig)
	{
		// Reads the bone from the live model instance, so call this after Step, with a model
		// loaded that has "camera_Loc". The product is rig, then bone, then s_mBoneToCamera;
		// another grouping could round differently and fail Same.
		TMatrix44 mBone;
		m_oCamera.GetModelInstance()->GetBoneMatrix(m_oCamera.GetModelInstance()->GetBoneID("camera_Loc"), mBone);
		TMatrix44 mWorld;
		mWorld.Multiply(a_rmRig, mBone);
		TMatrix44 mOut;
		mOut.Multiply(mWorld, AScriptedCamera::s_mBoneToCamera);
		return mOut;
	}

	NullSkinShader m_oSkinShader;
	MemoryContainers m_oContainers;
	AModelFactory* m_pFactory = nullptr;
	AScriptedCamera m_oCamera;
};

TEST_F(ScriptedCameraTest, ATwoSecondSequenceFollowsTheBoneForTwoSecondsThenKeepsTheLastPose)
{
	ASSERT_TRUE(m_oCamera.Load("camerarig.vrb", "camera_Loc"));
	ASSERT_TRUE(m_oCamera.PlaySequence("respawn_end"));
	EXPECT_EQ(m_oCamera.GetSequenceDuration(), 2.0f);
	TMatrix44 mLast;
	// Four steps of 0.5 s add up to exactly 2.0 s, so the sequence still plays after the third
	// step (1.5 s) and has ended after the fourth.
	for (int i = 1; i <= 4; i++) {
		// The rig moves before every step, so a camera that kept an earlier transform would fail
		// the comparison.
		const TMatrix44 mRig = At(float(i), 0.0f, 2.0f * float(i));
		m_oCamera.SetModelTransform(mRig);
		Step(0.5f);
		EXPECT_TRUE(Same(m_oCamera.GetMatrix().m_mTransform, Expected(mRig))) << i;
		EXPECT_EQ(m_oCamera.IsSequencePlaying(), i < 4) << i;
		mLast = m_oCamera.GetMatrix().m_mTransform;
	}
	EXPECT_FALSE(m_oCamera.IsPlaying());
	// With the sequence over, a far-off rig must not move the camera: the pose stays the one from
	// the fourth step, at x = 4, not 50.
	m_oCamera.SetModelTransform(At(50.0f, 0.0f, 0.0f));
	Step(0.5f);
	EXPECT_TRUE(Same(m_oCamera.GetMatrix().m_mTransform, mLast));
	EXPECT_EQ(m_oCamera.GetSequenceDuration(), 0.0f);
	EXPECT_EQ(m_oCamera.GetSequenceTime(), 0.0f);
}

TEST_F(ScriptedCameraTest, AnUpdatePastTheEndEndsOnTheLastPoseAndAStoppedSequenceReportsNoTime)
{
	ASSERT_TRUE(m_oCamera.Load("camerarig.vrb", "camera_Loc"));
	ASSERT_TRUE(m_oCamera.PlaySequence("respawn_end"));
	Step(1.5f);
	EXPECT_EQ(m_oCamera.GetSequenceTime(), 1.5f);
	const TMatrix44 mRig = At(3.0f, -1.0f, 4.0f);
	m_oCamera.SetModelTransform(mRig);
	// The step would reach 3.0 s, one second past the end. The rig was moved just before it, so
	// the last pose has to use the new transform even though the sequence ends within this step.
	Step(1.5f);
	EXPECT_FALSE(m_oCamera.IsSequencePlaying());
	EXPECT_TRUE(Same(m_oCamera.GetMatrix().m_mTransform, Expected(mRig)));

	ASSERT_TRUE(m_oCamera.PlaySequence("respawn_loop"));
	Step(0.25f);
	// Makes sure time has really advanced, so that the zero after StopSequence shows a reset and
	// not a sequence that never started.
	EXPECT_GT(m_oCamera.GetSequenceTime(), 0.0f);
	m_oCamera.StopSequence();
	EXPECT_EQ(m_oCamera.GetSequenceDuration(), 0.0f);
	EXPECT_EQ(m_oCamera.GetSequenceTime(), 0.0f);
	EXPECT_FALSE(m_oCamera.IsSequencePlaying());
}

TEST_F(ScriptedCameraTest, AnUnknownSequenceFailsAndAnUnknownBoneGivesTheIdentity)
{
	// Loading succeeds although the rig lacks the bone; the missing name shows only in the
	// camera's matrix.
	ASSERT_TRUE(m_oCamera.Load("camerarig.vrb", "no_such_bone"));
	EXPECT_FALSE(m_oCamera.PlaySequence("no_such_sequence"));
	EXPECT_FALSE(m_oCamera.IsPlaying());
	m_oCamera.SetModelTransform(At(1.0f, 2.0f, 3.0f));
	ASSERT_TRUE(m_oCamera.PlaySequence("respawn_loop"));
	Step(0.1f);
	// The identity replaces the whole pose: the rig's offset of (1, 2, 3) is not applied either.
	EXPECT_TRUE(Same(m_oCamera.GetMatrix().m_mTransform, TMatrix44::IDENTITY));

	// Both values differ from the 0 and 1 expected after Unload, so the checks below can tell a
	// reset from values left alone.
	m_oCamera.SetBlendOut(0.25f, 0.75f);
	m_oCamera.Unload();
	EXPECT_EQ(m_oCamera.GetBlendOutStart(), 0.0f);
	EXPECT_EQ(m_oCamera.GetBlendOutEnd(), 1.0f);
}

// Uses no fixture, so this test creates neither a model factory nor a system manager; the calls
// have to cope with a camera that never loaded anything.
TEST(ScriptedCameraWithoutModelTest, NothingPlaysAndQueriesReportNoSequence)
{
	AScriptedCamera oCamera;
	EXPECT_FALSE(oCamera.PlaySequence("Intro"));
	EXPECT_FALSE(oCamera.IsSequencePlaying());
	EXPECT_EQ(oCamera.GetSequenceDuration(), 0.0f);
	EXPECT_EQ(oCamera.GetSequenceTime(), 0.0f);
	oCamera.StopSequence();
	oCamera.OnUpdate(0.5f);
	TMatrix44 mBone;
	oCamera.GetBoneMatrix(mBone, 0);
	EXPECT_TRUE(Same(mBone, TMatrix44::IDENTITY));
	EXPECT_TRUE(Same(oCamera.GetMatrix().m_mTransform, TMatrix44::IDENTITY));
}

} // namespace
