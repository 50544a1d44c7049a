/*
 * Checks that the console host's camera answers follow the camera manager: first with no manager,
 * then with a current camera, then with a manager that has none. The stub overrides the other
 * queries with fixed values, leaving the base class's camera methods in effect.
 */
#include <gtest/gtest.h>

#include "game/Cameras/ACameraManager.h"
#include "game/Console/AConsoleHost.h"

namespace VarenTest {
namespace {

// A host that answers only what the camera manager does not.
class CameraOnlyHost : public AConsoleHost
{
public:
	TBOOL IsApplicationPaused() override { return TFALSE; }
	void SetApplicationPaused(TBOOL) override {}
	TBOOL HasMessageFont() override { return TTRUE; }
	TFLOAT GetSafeAreaHeight() override { return 720.0f; }
	TFLOAT GetLineHeight() override { return 20.0f; }
	void DrawLine(const TWCHAR*, TINT) override {}
};

TEST(AConsoleHost, TheCameraLockIsTheCameraManagersCurrentCameras)
{
	CameraOnlyHost oHost;
	EXPECT_FALSE(oHost.HasCurrentCamera()) << "no camera manager";
	EXPECT_FALSE(oHost.IsCameraLocked());
	// Has no camera to lock; the check is that the call returns.
	oHost.SetCameraLocked(TTRUE);

	ACameraManager oCameras;
	ACamera* pFree = oCameras.GetCurrentCamera();
	ASSERT_NE(pFree, nullptr);
	EXPECT_TRUE(oHost.HasCurrentCamera());
	oHost.SetCameraLocked(TTRUE);
	EXPECT_TRUE(pFree->IsLocked());
	EXPECT_TRUE(oHost.IsCameraLocked());
	oHost.SetCameraLocked(TFALSE);
	EXPECT_FALSE(pFree->IsLocked());

	// The manager still exists, but this selection leaves it without a current camera.
	oCameras.SetCurrentCamera(ACamera::CT_KEYFRAME, 0, TFALSE);
	EXPECT_FALSE(oHost.HasCurrentCamera()) << "no current camera";
	EXPECT_FALSE(oHost.IsCameraLocked());
}

} // namespace
} // namespace VarenTest
