/*
 * Checks how the renderer turns world points into screen pixels and then GUI units, how it
 * converts colours between HSV and RGB, and how it refuses boot assets that do not load. The
 * projection tests share a fixture that renders viewport 0's camera once, before any point is
 * projected. The GUI conversions build on that result and also depend on whether the process-wide
 * GUI is open and how large its root is. The colour and boot tests do without the fixture: one
 * calls static functions, the other makes its own renderers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/File/TFileManager.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Render/RendererTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::TVector4;
typedef AXYZViewportManager VM;

// Viewport 0 looks along +z from the origin with a 90-degree field of view.
class ARendererProjectionTest : public VarenTest::GameRendererFixture
{
protected:
	void SetUp() override
	{
		GameRendererFixture::SetUp();
		Varen::TViewport* pViewport = Viewports().GetViewport(VM::VIEWPORT_FullScreen);
		Varen::TCameraObject* pCamera = Viewports().GetCameraObject(VM::VIEWPORT_FullScreen);
		pCamera->GetTransformObject().SetMatrix(Varen::TMatrix44::IDENTITY);
		pCamera->SetFOV(1.5707964f);
		pCamera->SetNearClip(1.0f);
		// The viewport's context is current only while its camera renders; the previous one is put
		// back so that the tests start with the context the base fixture left.
		Varen::TRenderContext* pPrevious = m_pRenderer->GetRender()->SetCurrentRenderContext(pViewport->GetRenderContext());
		pCamera->Render();
		m_pRenderer->GetRender()->SetCurrentRenderContext(pPrevious);
	}
};

TEST_F(ARendererProjectionTest, APointBehindTheNearPlaneIsPutOffScreen)
{
	struct Case
	{
		TVector4 m_vPoint;
		bool m_bOnScreen;
	};
	// The near plane is at 1, so a depth of 0.5 is refused even with x and y set, while a depth of
	// exactly 1 still projects.
	const Case aCases[] = {
	    {TVector4(0, 0, -10, 1), false}, {TVector4(5, 5, 0.5f, 1), false}, {TVector4(0, 0, 0, 1), false},
	    {TVector4(0, 0, 1, 1), true},    {TVector4(0, 0, 100, 1), true},
	};
	for (const Case& rCase : aCases) {
		TVector4 vPoint = rCase.m_vPoint;
		m_pRenderer->ProjectToScreen(vPoint);
		if (!rCase.m_bOnScreen) {
			EXPECT_EQ(vPoint.x, -100.0f) << rCase.m_vPoint.z;
			EXPECT_EQ(vPoint.y, -100.0f) << rCase.m_vPoint.z;
		}
		else {
			// The view axis meets the screen at the viewport's centre.
			EXPECT_FLOAT_EQ(vPoint.x, 640.0f) << rCase.m_vPoint.z;
			EXPECT_FLOAT_EQ(vPoint.y, 360.0f) << rCase.m_vPoint.z;
		}
		EXPECT_EQ(vPoint.z, rCase.m_vPoint.z) << "only x and y are written";
	}
	// Off the axis, the point moves right and down on the screen.
	TVector4 vPoint(1, 1, 10, 1);
	m_pRenderer->ProjectToScreen(vPoint);
	EXPECT_GT(vPoint.x, 640.0f);
	// A positive world y lands lower on the screen: the projection keeps the sign of y instead of
	// flipping it.
	EXPECT_GT(vPoint.y, 360.0f);
}

// The 2D GUI open over the 1280 x 720 display, its root resized to 1920 x 1080, and no XUI
// system: points go to the root's units (tests/game/XUI/APlomScoreFloatHudScreenTest.cpp has
// them on the XUI canvas).
struct ARendererProjectionCanvas
{
	ARendererProjectionCanvas()
	{
		Varen::T2GUI::Open(nullptr);
		Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(1920.0f, 1080.0f);
	}
	// Runs also when a fatal assertion ends the test early. A GUI left open would change the
	// results of the test that expects pixels to pass through unscaled.
	~ARendererProjectionCanvas() { Varen::T2GUI::Close(); }
};

TEST_F(ARendererProjectionTest, ScreenToGUIScalesToTheRootAndStaysWithinFiveThousand)
{
	ARendererProjectionCanvas oCanvas;
	struct Case
	{
		float m_fX, m_fY, m_fGUIX, m_fGUIY;
	};
	// Both axes scale by 1.5 (1920 / 1280 and 1080 / 720) and are then clamped. So -4000 becomes
	// -6000 and is cut to -5000, while 3333 gives 4999.5 and passes just inside the bound.
	const Case aCases[] = {
	    {640.0f, 360.0f, 960.0f, 540.0f},   {0.0f, 0.0f, 0.0f, 0.0f},
	    {1.0e6f, -1.0e6f, 5000.0f, -5000.0f}, {-4000.0f, 4000.0f, -5000.0f, 5000.0f},
	    {3333.0f, -3333.0f, 4999.5f, -4999.5f},
	};
	for (const Case& rCase : aCases) {
		float x = rCase.m_fX;
		float y = rCase.m_fY;
		m_pRenderer->ScreenToGUI(x, y);
		EXPECT_FLOAT_EQ(x, rCase.m_fGUIX) << rCase.m_fX;
		EXPECT_FLOAT_EQ(y, rCase.m_fGUIY) << rCase.m_fY;
	}
	// A point behind the camera still lands within the bounds.
	TVector4 vBehind(0, 0, -5, 1);
	m_pRenderer->WorldToGUI(vBehind, nullptr);
	// The projection leaves -100 for a point behind the camera, and the GUI scale makes that -100
	// x 1.5 = -150.
	EXPECT_FLOAT_EQ(vBehind.x, -150.0f);
	TVector4 vCentre(0, 0, 20, 1);
	m_pRenderer->WorldToCentredGUI(vCentre, nullptr);
	EXPECT_NEAR(vCentre.x, -480.0f, 1e-3f) << "(640 - 960) / (1280 / 1920)";
	EXPECT_NEAR(vCentre.y, -270.0f, 1e-3f) << "(360 - 540) / (720 / 1080)";

	// The root's position is taken off first.
	Varen::T2GUI::GetInstance()->GetRootElement()->SetTransform(100.0f, 50.0f, 0.0f);
	float x = 740.0f;
	float y = 410.0f;
	m_pRenderer->ScreenToGUI(x, y);
	// (740 - 100) x 1.5 = 960 and (410 - 50) x 1.5 = 540. Scaling before the subtraction would
	// give 1010 and 565 instead.
	EXPECT_FLOAT_EQ(x, 960.0f);
	EXPECT_FLOAT_EQ(y, 540.0f);
}

TEST_F(ARendererProjectionTest, WithoutTheGUIADisplayPixelIsOneGUIUnit)
{
	float x = 640.0f;
	float y = -20.0f;
	m_pRenderer->ScreenToGUI(x, y);
	EXPECT_EQ(x, 640.0f);
	EXPECT_EQ(y, -20.0f);
	// A root without a size (no display when it opened) counts as none.
	Varen::T2GUI::Open(nullptr);
	// x and y still hold the first call's results, so this second call starts from the same 640
	// and -20.
	Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(0.0f, 0.0f);
	m_pRenderer->ScreenToGUI(x, y);
	Varen::T2GUI::Close();
	EXPECT_EQ(x, 640.0f);
	EXPECT_EQ(y, -20.0f);
}

TEST(ARendererColourTest, HSVAndRGBConvertBothWays)
{
	struct Case
	{
		float m_fH, m_fS, m_fV;
		TUINT32 m_uiRGB;
	};
	// Channels are truncated, not rounded: a hue of 30 gives green 0.5 x 255 = 127.5, stored as
	// 0x7F. A hue of 360 is valid and gives the same red as 0. The top byte is alpha, full in each
	// row.
	const Case aCases[] = {
	    {0.0f, 1.0f, 1.0f, 0xFFFF0000u},   {360.0f, 1.0f, 1.0f, 0xFFFF0000u}, {60.0f, 1.0f, 1.0f, 0xFFFFFF00u},
	    {120.0f, 1.0f, 1.0f, 0xFF00FF00u}, {180.0f, 1.0f, 1.0f, 0xFF00FFFFu}, {240.0f, 1.0f, 1.0f, 0xFF0000FFu},
	    {300.0f, 1.0f, 1.0f, 0xFFFF00FFu}, {30.0f, 1.0f, 1.0f, 0xFFFF7F00u},  {0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
	    {200.0f, 0.5f, 0.0f, 0xFF000000u}, {90.0f, 0.5f, 0.5f, 0xFF5F7F3Fu},
	};
	for (const Case& rCase : aCases) {
		TUINT32 uiRGB = 0;
		ARenderer::HSVToRGB(rCase.m_fH, rCase.m_fS, rCase.m_fV, &uiRGB);
		EXPECT_EQ(uiRGB, rCase.m_uiRGB) << rCase.m_fH << " " << rCase.m_fS << " " << rCase.m_fV;
		TINT r, g, b;
		ARenderer::HSVToRGBBytes(rCase.m_fH, rCase.m_fS, rCase.m_fV, &r, &g, &b);
		// The byte form has no alpha, so the top byte is masked off before the two results are
		// compared.
		EXPECT_EQ(TUINT32(r << 16 | g << 8 | b), rCase.m_uiRGB & 0xFFFFFFu);
	}

	struct Back
	{
		TUINT8 r, g, b;
		float m_fH, m_fS, m_fV;
	};
	// {255, 0, 128} covers the wrap of the hue: 60 x (0 - 128) / 255 is about -30.12, and adding
	// 360 gives 329.88. In the last row the saturation is the spread over the maximum, 127 / 255 =
	// 0.498.
	const Back aBack[] = {
	    {255, 0, 0, 0.0f, 1.0f, 1.0f},       {0, 255, 0, 120.0f, 1.0f, 1.0f}, {0, 0, 255, 240.0f, 1.0f, 1.0f},
	    {255, 0, 255, 300.0f, 1.0f, 1.0f},   {255, 0, 128, 329.88235f, 1.0f, 1.0f},
	    {128, 255, 128, 120.0f, 0.49803922f, 1.0f},
	};
	for (const Back& rCase : aBack) {
		float h = -1.0f, s = -1.0f, v = -1.0f;
		EXPECT_TRUE(ARenderer::RGBToHSV(rCase.r, rCase.g, rCase.b, &h, &s, &v));
		EXPECT_FLOAT_EQ(h, rCase.m_fH) << int(rCase.r) << "," << int(rCase.g) << "," << int(rCase.b);
		EXPECT_FLOAT_EQ(s, rCase.m_fS);
		EXPECT_FLOAT_EQ(v, rCase.m_fV);
	}
	// A grey has no hue, so the conversion returns false and writes none of its outputs, not even
	// the value. The three different start values would show a write to any of them.
	for (TUINT8 uiGrey : {0, 1, 128, 255}) {
		float h = -1.0f, s = -2.0f, v = -3.0f;
		EXPECT_FALSE(ARenderer::RGBToHSV(uiGrey, uiGrey, uiGrey, &h, &s, &v)) << int(uiGrey);
		EXPECT_EQ(h, -1.0f);
		EXPECT_EQ(s, -2.0f);
		EXPECT_EQ(v, -3.0f);
	}
	VarenTest::AssertCapture oCapture;
	TUINT32 uiRGB = 0;
	ARenderer::HSVToRGB(400.0f, 1.0f, 1.0f, &uiRGB);
	EXPECT_TRUE(oCapture.Saw("a_fH >= 0.0f && a_fH <= 360.0f"));
	// In floats 40 / 60 x 255 falls just short of 170, so truncation gives 169, which is 0xA9.
	EXPECT_EQ(uiRGB, 0xFFFFA900u) << "reported, then converted as 40 degrees (0.667 x 255 truncated)";
}

// A missing or broken boot container ends the boot at its load, said in the log, instead of a
// renderer that carries on without its assets.
TEST(ARendererBootAssetsTest, AContainerThatDoesNotLoadIsRefusedAndLogged)
{
	VarenTest::TempWorkingFolder oFolder;
	// The file manager is a singleton that may already exist, so the test destroys it at the end
	// only if it created it here.
	bool bOwnFiles = Varen::TFileManager::GetSingleton() == nullptr;
	if (bOwnFiles) {
		ASSERT_TRUE(Varen::TFileManager::Create());
	}
	VarenTest::LogCapture oLog;
	std::filesystem::create_directories("Data/BootAssets");
	for (const char* szContents : {"", "VSF1 and then nothing a container needs"}) {
		// The first pass writes nothing and so tests a missing file; the second tests a broken
		// one. The stream is a temporary, closed at the end of this statement, so the text is on
		// file before the load reads it.
		if (*szContents != '\0') std::ofstream("Data/BootAssets/BootAssets.vrb") << szContents;
		ARenderer oRenderer;
		EXPECT_FALSE(oRenderer.LoadBootAssets());
		oRenderer.DestroyRenderAssets();
	}
	// The errors are copied before the file manager is destroyed, so nothing logged by that step
	// can enter the comparison.
	const std::vector<std::string> vecErrors = oLog.Errors();
	if (bOwnFiles) Varen::TFileManager::Destroy();
	// One error is expected per pass: the missing file and the broken one give the same message
	// and code.
	EXPECT_EQ(vecErrors, std::vector<std::string>(2, "Boot assets 'Data\\BootAssets\\BootAssets.vrb' could not be loaded (error 1)"));
}

} // namespace
