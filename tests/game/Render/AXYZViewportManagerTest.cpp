/*
 * Checks the viewport manager against a renderer without a device: the rectangles it lays out for
 * two display sizes, its table of active flags and cameras, its answers to ids out of range, and
 * sphere visibility. The manager is built from a display size and addressed by viewport id.
 * Activation and camera assignment are separate states, and the visibility test depends on both: a
 * sphere is seen through the camera of an active viewport. Each test builds its own manager after
 * SetUp has created the renderer.
 */
#include <gtest/gtest.h>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TViewport.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TPlane;
using Varen::TSphere;
using Varen::TVector3;
using Varen::TVector4;
typedef AXYZViewportManager VM;

// Viewports take their render contexts from the engine renderer (here one without a device).
class AXYZViewportManagerTest : public testing::Test
{
protected:
	void SetUp() override { m_pRender = new Varen::TRenderDX11(); }
	// Runs after the test body, so the managers declared there are gone before the renderer they
	// took contexts from.
	void TearDown() override { delete m_pRender; }

	Varen::TRenderDX11* m_pRender = nullptr;
};

struct Rect
{
	float x, y, w, h;
};

void ExpectRect(const VM& a_rManager, int a_iViewport, const Rect& a_rRect, const char* a_szDisplay)
{
	const Varen::TViewport* pViewport = a_rManager.GetViewport(a_iViewport);
	// A fatal failure returns from this helper alone; the caller's loop goes on to the next
	// viewport.
	ASSERT_NE(pViewport, nullptr);
	EXPECT_FLOAT_EQ(pViewport->GetX(), a_rRect.x) << a_szDisplay << " viewport " << a_iViewport;
	EXPECT_FLOAT_EQ(pViewport->GetY(), a_rRect.y) << a_szDisplay << " viewport " << a_iViewport;
	EXPECT_FLOAT_EQ(pViewport->GetWidth(), a_rRect.w) << a_szDisplay << " viewport " << a_iViewport;
	EXPECT_FLOAT_EQ(pViewport->GetHeight(), a_rRect.h) << a_szDisplay << " viewport " << a_iViewport;
}

TEST_F(AXYZViewportManagerTest, EveryViewportCoversItsShareOfTheDisplay)
{
	struct Display
	{
		const char* m_szName;
		unsigned m_uiWidth;
		unsigned m_uiHeight;
		// Entry i is compared with viewport id i, so the rectangles must stay in the order of the
		// enum.
		Rect m_aRects[VM::VIEWPORT_Count];
	};
	// A third of 1280 has no exact float value, so the expected edges are built with the same
	// float division and sum: T + T for the last third.
	const float T = 1280.0f / 3.0f;
	const float T2 = 1920.0f / 3.0f;
	const Display aDisplays[] = {
	    {"1280 x 720",
	     1280,
	     720,
	     {{0, 0, 1280, 720},
	      {0, 0, 640, 360},
	      {640, 0, 640, 360},
	      {0, 360, 640, 360},
	      {640, 360, 640, 360},
	      {0, 0, 1280, 360},
	      {0, 360, 1280, 360},
	      {0, 0, 640, 720},
	      {640, 0, 640, 720},
	      {0, 0, T, 720},
	      {T, 0, T, 720},
	      {T + T, 0, T, 720}}},
	    {"1920 x 1080",
	     1920,
	     1080,
	     {{0, 0, 1920, 1080},
	      {0, 0, 960, 540},
	      {960, 0, 960, 540},
	      {0, 540, 960, 540},
	      {960, 540, 960, 540},
	      {0, 0, 1920, 540},
	      {0, 540, 1920, 540},
	      {0, 0, 960, 1080},
	      {960, 0, 960, 1080},
	      {0, 0, T2, 1080},
	      {T2, 0, T2, 1080},
	      {T2 + T2, 0, T2, 1080}}},
	};
	for (const Display& rDisplay : aDisplays) {
		// The layout follows from the size given to the constructor, hence a new manager for each
		// display.
		VM oManager(rDisplay.m_uiWidth, rDisplay.m_uiHeight);
		for (int i = 0; i < VM::VIEWPORT_Count; i++) ExpectRect(oManager, i, rDisplay.m_aRects[i], rDisplay.m_szName);
	}
	VM oManager(1280, 720);
	// The right third's x is the float sum of two thirds.
	EXPECT_EQ(oManager.GetViewport(VM::VIEWPORT_RightThird)->GetX(), 853.3333f);
	EXPECT_EQ(oManager.GetViewport(VM::VIEWPORT_RightThird)->GetWidth(), 426.66666f);
	TUINT8 r, g, b, a;
	oManager.GetViewport(VM::VIEWPORT_BottomHalf)->GetBackgroundColour(r, g, b, a);
	// Widened to int so that a failure prints numbers rather than characters.
	EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{64, 64, 64, 255}));
	EXPECT_FLOAT_EQ(oManager.GetViewport(VM::VIEWPORT_BottomHalf)->GetMinZ(), 0.2f);
	const Varen::TCameraObject* pCamera = oManager.GetCameraObject(VM::VIEWPORT_TopLeft);
	// The field of view is in radians: 1.0471976 is pi / 3, or 60 degrees.
	EXPECT_FLOAT_EQ(pCamera->GetFOV(), 1.0471976f);
	EXPECT_FLOAT_EQ(pCamera->GetNearClip(), 1.0f);
	EXPECT_FLOAT_EQ(pCamera->GetFarClip(), 200.0f);
}

TEST_F(AXYZViewportManagerTest, ActivationAndCameraAssignmentsChangeOnlyWhatTheySay)
{
	VM oManager(1280, 720);
	ACamera oCamera;
	ACamera oOther;
	// The state after construction: the full-screen viewport is active and no viewport has a
	// camera.
	for (int i = 0; i < VM::VIEWPORT_Count; i++) {
		EXPECT_EQ(bool(oManager.IsViewportActive(i)), i == VM::VIEWPORT_FullScreen) << i;
		EXPECT_EQ(oManager.GetCamera(i), nullptr) << i;
	}
	EXPECT_EQ(oManager.GetDefaultViewport(), oManager.GetViewport(VM::VIEWPORT_FullScreen));
	EXPECT_EQ(oManager.GetViewportBeingRendered(), VM::VIEWPORT_NONE);

	oManager.ActivateViewport(VM::VIEWPORT_TopLeft, &oCamera);
	oManager.DeactivateAllViewports();
	EXPECT_EQ(oManager.GetCamera(VM::VIEWPORT_TopLeft), &oCamera) << "deactivation keeps the camera";
	for (int i = 0; i < VM::VIEWPORT_Count; i++) EXPECT_FALSE(oManager.IsViewportActive(i)) << i;

	// One camera on two viewports: the lowest id answers, and removing it clears both.
	oManager.ActivateViewport(VM::VIEWPORT_RightHalf, &oCamera);
	oManager.SetCamera(VM::VIEWPORT_BottomLeft, &oOther);
	EXPECT_FALSE(oManager.IsViewportActive(VM::VIEWPORT_BottomLeft)) << "SetCamera does not activate";
	EXPECT_EQ(oManager.GetViewportIndexForCamera(&oCamera), VM::VIEWPORT_TopLeft);
	EXPECT_EQ(oManager.GetViewportForCamera(&oCamera), oManager.GetViewport(VM::VIEWPORT_TopLeft));
	oManager.RemoveCamera(&oCamera);
	EXPECT_EQ(oManager.GetCamera(VM::VIEWPORT_TopLeft), nullptr);
	EXPECT_EQ(oManager.GetCamera(VM::VIEWPORT_RightHalf), nullptr);
	EXPECT_TRUE(oManager.IsViewportActive(VM::VIEWPORT_RightHalf)) << "removal keeps the active flag";
	EXPECT_EQ(oManager.GetCamera(VM::VIEWPORT_BottomLeft), &oOther);
	EXPECT_EQ(oManager.GetViewportIndexForCamera(&oCamera), VM::VIEWPORT_NONE);
	EXPECT_EQ(oManager.GetViewportForCamera(&oCamera), nullptr);
	// Several viewports have no camera at this point, yet a null camera must not be matched with
	// one of them.
	EXPECT_EQ(oManager.GetViewportIndexForCamera(nullptr), VM::VIEWPORT_NONE);
}

TEST_F(AXYZViewportManagerTest, AnIdOutsideTheTablesIsReportedAndAnswersNothing)
{
	VM oManager(1280, 720);
	ACamera oCamera;
	VarenTest::AssertCapture oCapture;
	// The id just below the range, the first one past its end, and one far beyond.
	for (int iBad : {-1, int(VM::VIEWPORT_Count), 1000}) {
		EXPECT_EQ(oManager.GetViewport(iBad), nullptr);
		EXPECT_EQ(oManager.GetCameraObject(iBad), nullptr);
		EXPECT_EQ(oManager.GetCamera(iBad), nullptr);
		EXPECT_FALSE(oManager.IsViewportActive(iBad));
		oManager.ActivateViewport(iBad, &oCamera);
		oManager.SetCamera(iBad, &oCamera);
	}
	// The capture is asked for the text of the asserted condition, so rewording that condition in
	// the manager fails this check.
	EXPECT_TRUE(oCapture.Saw("a_eViewport >= VIEWPORT_FullScreen && a_eViewport < VIEWPORT_Count"));
	// The calls with bad ids passed a real camera; it must not have ended up in any slot.
	EXPECT_EQ(oManager.GetViewportIndexForCamera(&oCamera), VM::VIEWPORT_NONE);
}

// Planes of a box |x|, |y|, |z| <= 10 around the origin, outward normals.
void SetBoxPlanes(ACamera& a_rCamera, float a_fCentreX)
{
	TPlane aPlanes[6];
	const TVector3 aNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
	for (int i = 0; i < 6; i++) {
		// A point p is inside a plane when dot(normal, p) <= offset, so moving the box shifts the
		// offset by normal.x * centre. For a centre of 100 the +x plane gets 110 (x <= 110) and
		// the -x plane gets -90 (x >= 90); the y and z planes keep 10.
		float fOffset = aNormals[i].x * a_fCentreX;
		aPlanes[i].AsVector4() = TVector4(aNormals[i].x, aNormals[i].y, aNormals[i].z, 10.0f + fOffset);
	}
	a_rCamera.SetFrustumPlanes(aPlanes, ACamera::NUM_FRUSTUM_PLANES);
}

TEST_F(AXYZViewportManagerTest, ASphereIsVisibleToTheCameraOfAnActiveViewport)
{
	VM oManager(1280, 720);
	ACamera oLeft;
	ACamera oRight;
	SetBoxPlanes(oLeft, -100.0f);
	SetBoxPlanes(oRight, 100.0f);
	const TSphere oAtLeft(TVector3(-100, 0, 0), 1.0f);
	const TSphere oAtRight(TVector3(100, 0, 0), 1.0f);
	const TSphere oBetween(TVector3(0, 0, 0), 1.0f);

	EXPECT_FALSE(oManager.IsSphereVisible(oAtLeft)) << "the full-screen viewport has no camera";
	// SetCamera is enough here because the full-screen viewport is active from construction.
	oManager.SetCamera(VM::VIEWPORT_FullScreen, &oLeft);
	EXPECT_TRUE(oManager.IsSphereVisible(oAtLeft));
	EXPECT_FALSE(oManager.IsSphereVisible(oAtRight));
	// The full-screen viewport stays active, so from here on a sphere seen by either camera counts
	// as visible.
	oManager.ActivateViewport(VM::VIEWPORT_RightThird, &oRight);
	EXPECT_TRUE(oManager.IsSphereVisible(oAtRight));
	EXPECT_TRUE(oManager.IsSphereVisible(oAtLeft));
	EXPECT_FALSE(oManager.IsSphereVisible(oBetween));
	// A sphere touching a plane from outside within its radius counts as inside.
	EXPECT_TRUE(oManager.IsSphereVisible(TSphere(TVector3(110.5f, 0, 0), 1.0f)));
	// Both cameras stay assigned; losing the active flags alone hides the spheres.
	oManager.DeactivateAllViewports();
	EXPECT_FALSE(oManager.IsSphereVisible(oAtLeft));
	EXPECT_FALSE(oManager.IsSphereVisible(oAtRight));
}

} // namespace
