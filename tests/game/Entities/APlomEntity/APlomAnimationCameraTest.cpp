// The follow camera's animation handler on the skinned hero: a record that carries a camera puts
// the camera out from the pivot and turns it to look at the pivot, raised.
#include <gtest/gtest.h>

#include "engine/Math/TQuaternion.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Cameras/FollowZoneTestAccess.h"
#include "tests/game/Entities/APlomEntity/AnimationTestSupport.h"

namespace {

using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TVector4;

class APlomAnimationCameraTest : public AnimTest::SkinnedHeroTest
{
protected:
	void TearDown() override
	{
		APlomAnimationComponent::ms_iCameraBone = -1;
		SkinnedHeroTest::TearDown();
	}
};

TEST_F(APlomAnimationCameraTest, ARecordWithACameraPlacesTheCameraOutAndUpFromThePivot)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	ACameraManager oCameras;
	auto* pCamera = static_cast<APlomFollowCamera*>(oCameras.CreateCamera(ACamera::CT_FOLLOW));
	pCamera->SetTarget(pHero);
	APlomAnimationComponent& rAnim = Animation(pHero);
	rAnim.SetState(APlomAnimationComponent::STATE_ENTER_CANNON);
	const PlomAnimation* pRecord = rAnim.GetCurrentAnim();
	ASSERT_NE(pRecord, nullptr);

	const TVector4 vPivot(4.0f, -10.0f, 2.0f, 1.0f);
	TVector4 vTarget(4.0f, -10.0f, -20.0f, 1.0f);
	TQuaternion qRotation;
	EXPECT_FALSE(FollowZoneTestAccess::AnimationCamera(*pCamera, vPivot, vTarget, qRotation)) << "no camera flag";
	const_cast<PlomAnimation*>(pRecord)->m_uiFlags |= PlomAnimation::FLAG_CAMERA;
	EXPECT_FALSE(FollowZoneTestAccess::AnimationCamera(*pCamera, vPivot, vTarget, qRotation)) << "no camera bone";

	APlomAnimationComponent::ms_iCameraBone = APlomAnimationComponent::GetBoneSBBody();
	ASSERT_TRUE(FollowZoneTestAccess::AnimationCamera(*pCamera, vPivot, vTarget, qRotation));
	// Nothing in the way: 32 out toward the old target and 32 up (the world's up is -y).
	EXPECT_NEAR(vTarget.x, 4.0f, 1e-4f);
	EXPECT_NEAR(vTarget.y, -42.0f, 1e-4f);
	EXPECT_NEAR(vTarget.z, -30.0f, 1e-4f);
	TMatrix44 mView;
	mView.SetFromQuaternion(qRotation);
	TVector4 vLook = TVector4(4.0f, -29.0f, 2.0f, 1.0f) - vTarget;
	vLook.w = 0.0f;
	vLook.Normalise();
	const TVector4& rvForward = mView.AsBasisVector4(2);
	EXPECT_NEAR(rvForward.x, vLook.x, 1e-4f);
	EXPECT_NEAR(rvForward.y, vLook.y, 1e-4f);
	EXPECT_NEAR(rvForward.z, vLook.z, 1e-4f);
	pCamera->ClearTarget();
	const_cast<PlomAnimation*>(pRecord)->m_uiFlags &= ~PlomAnimation::FLAG_CAMERA;
}

} // namespace
