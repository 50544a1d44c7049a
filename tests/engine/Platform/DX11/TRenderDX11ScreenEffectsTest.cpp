/*
 * Exercises the DX11 renderer's display creation, its screen effects, its reaction to a lost
 * device and its screenshot hook. Apart from the first test, which needs no device, each test gets
 * a fresh renderer from the fixture. The effect tests build a source texture, bind and clear the
 * main target, run one effect, check that the caller's bindings came back, then read single texels
 * from the target. A fatal assertion inside a fixture helper leaves only that helper, so the tests
 * check the size of the texels read back before indexing them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TDOF.h"
#include "engine/Platform/DX11/TFXAA.h"
#include "engine/Platform/DX11/TGlow.h"
#include "engine/Platform/DX11/TPostProcess.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTonemap.h"
#include "engine/Platform/DX11/TVarianceShadowMaps.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TResource.h"
#include "engine/Varen/TSystemManager.h"
#include "platform/win32/Win32Debug.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/TempFileName.h"

using namespace D3D11;
using Varen::TGlow;
using Varen::TRenderDX11;

namespace VarenTest {

// Counts the invalidations a lost device asks of it.
class TLostDeviceTestResource : public Varen::TResource
{
	TDECLARE_CLASS(TLostDeviceTestResource, Varen::TResource)

public:
	TBOOL TryInvalidate() override
	{
		// Counts and reports success, so the lost-device test can tell a single invalidation from
		// a repeated one.
		m_iTries++;
		return TTRUE;
	}

	int m_iTries = 0;
};

TDEFINE_CLASS(TLostDeviceTestResource, Varen::TResource);

namespace {

constexpr UINT WIDTH = 1280;
constexpr UINT HEIGHT = 720;

// The distance acts in full on the first pass and is pulled halfway and then three quarters
// towards one on the next two, before each pass's base of 4.1, 2.7 or 1.3 is applied. For 1.5 the
// factors are 1.5, 1.25 and 1.375 in order of their bases' distance weights 1, 0.5 and 0.75,
// giving 6.15, 3.375 and 1.7875. For 0 they are 0, 0.5 and 0.25, so only the first pass collapses
// to zero.
TEST(TGlowPassScales, ScalesDrawTheDistanceTowardsOne)
{
	struct Case
	{
		float m_fDist;
		float m_afScales[TGlow::NUM_PASSES];
	};
	const Case aCases[] = {{1.0f, {4.1f, 2.7f, 1.3f}}, {1.5f, {6.15f, 3.375f, 1.7875f}}, {0.0f, {0.0f, 1.35f, 0.325f}}};
	for (const Case& rCase : aCases)
	{
		float afScales[TGlow::NUM_PASSES];
		TGlow::GetPassScales(rCase.m_fDist, afScales);
		for (int i = 0; i < TGlow::NUM_PASSES; i++)
			EXPECT_FLOAT_EQ(afScales[i], rCase.m_afScales[i]) << rCase.m_fDist << " pass " << i;
	}
}

// A renderer with a 1280 x 720 windowed display and its screen effects.
class TRenderDX11ScreenEffects : public ::testing::Test
{
protected:
	// The system manager must exist before the renderer, and the device context is fetched only
	// once the display has been created. Any failure here is fatal, so the test body does not run
	// on a half-built renderer.
	void SetUp() override
	{
		ASSERT_TRUE(Varen::TSystemManager::Create());
		m_pRender = new TRenderDX11();
		ASSERT_TRUE(m_pRender->Create());
		const Varen::TRender::DisplayParams oParams = {WIDTH, HEIGHT, 32, Varen::TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                               TTRUE, TFALSE, 1};
		ASSERT_TRUE(m_pRender->CreateDisplay(oParams));
		m_pContext = m_pRender->GetDeviceContext();
	}

	void TearDown() override
	{
		// The source view belongs to the fixture and goes before the renderer whose device made
		// it; the system manager goes last, mirroring SetUp. Tests that make no source pass a null
		// pointer here.
		TRenderDX11::ReleaseAndClear(m_pSource);
		delete m_pRender;
		Varen::TSystemManager::Destroy();
	}

	// A display-size source whose texel is white and opaque where a_fnLit says, else clear.
	template <class LIT>
	void MakeSource(LIT a_fnLit)
	{
		// Texels are stored row by row, so (x, y) sits at y * WIDTH + x, the same indexing the
		// tests use on the texels read back.
		std::vector<TUINT32> vecTexels(WIDTH * HEIGHT);
		for (UINT y = 0; y < HEIGHT; y++)
			for (UINT x = 0; x < WIDTH; x++) vecTexels[y * WIDTH + x] = a_fnLit(x, y) ? RGBA(255, 255, 255, 255) : 0;
		// The view is kept in m_pSource until TearDown releases it. That member holds one view, so
		// call this once per test.
		m_pSource = m_pRender->CreateTexture(WIDTH, HEIGHT, DXGI_FORMAT_R8G8B8A8_UNORM, vecTexels.data(), 0,
		                                     D3D11_USAGE_DEFAULT, 0, 1);
		ASSERT_NE(m_pSource, nullptr);
	}

	// Binds the main target with the depth buffer over the whole display, cleared to blue.
	void BindMainTarget(const D3D11_VIEWPORT& a_rViewport)
	{
		ID3D11RenderTargetView* pTarget = m_pRender->GetMainTargetView();
		m_pContext->OMSetRenderTargets(1, &pTarget, m_pRender->GetDepthStencilView());
		m_pContext->RSSetViewports(1, &a_rViewport);
		const float afBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
		// Clearing a view ignores the viewport, so the whole target turns blue even when a test
		// passes a small viewport. The depth buffer is bound but not cleared.
		m_pContext->ClearRenderTargetView(pTarget, afBlue);
	}

	// The main target's texels, row 0 first.
	std::vector<TUINT32> ReadMainTarget()
	{
		const std::vector<TUINT8> vecBytes =
		    ReadLevel(m_pRender->GetDevice(), m_pContext, m_pRender->GetMainTargetTexture(), 0);
		std::vector<TUINT32> vecTexels(vecBytes.size() / 4);
		// Joins four bytes into one value per pixel. The guard skips the copy when nothing was
		// read, and callers then fail on their size check.
		if (!vecTexels.empty()) memcpy(vecTexels.data(), vecBytes.data(), vecTexels.size() * 4);
		return vecTexels;
	}

	// The main target and depth buffer are bound and the viewport is a_rViewport.
	void ExpectBindingsRestored(const D3D11_VIEWPORT& a_rViewport)
	{
		ID3D11RenderTargetView* pTarget = nullptr;
		ID3D11DepthStencilView* pDepth = nullptr;
		// This call adds a reference to each view it returns, so both are released below, after
		// the comparisons because releasing also clears the pointers.
		m_pContext->OMGetRenderTargets(1, &pTarget, &pDepth);
		EXPECT_EQ(pTarget, m_pRender->GetMainTargetView());
		EXPECT_EQ(pDepth, m_pRender->GetDepthStencilView());
		TRenderDX11::ReleaseAndClear(pTarget);
		TRenderDX11::ReleaseAndClear(pDepth);
		D3D11_VIEWPORT oViewport = {};
		// The count goes in as the capacity of the array, here one viewport, and comes back as the
		// number bound.
		UINT uiCount = 1;
		m_pContext->RSGetViewports(&uiCount, &oViewport);
		// Compares the raw bytes, so the viewport must come back exactly, not merely within a
		// tolerance.
		EXPECT_EQ(0, memcmp(&oViewport, &a_rViewport, sizeof(oViewport)));
	}

	TRenderDX11* m_pRender = nullptr;
	ID3D11DeviceContext* m_pContext = nullptr;
	ID3D11ShaderResourceView* m_pSource = nullptr;
};

// Glow works at half the display size, 640 x 360 here, while FXAA and depth of field use the full
// height. Destroy is called explicitly so the getters can be seen to return null; TearDown then
// deletes the already destroyed renderer.
TEST_F(TRenderDX11ScreenEffects, DisplayCreatesTheEffectsAtItsSizeAndDestroyDeletesThem)
{
	ASSERT_NE(m_pRender->GetVarianceShadowMaps(), nullptr);
	ASSERT_NE(m_pRender->GetPostProcess(), nullptr);
	ASSERT_NE(m_pRender->GetTonemap(), nullptr);
	ASSERT_NE(m_pRender->GetGlow(), nullptr);
	ASSERT_NE(m_pRender->GetFXAA(), nullptr);
	ASSERT_NE(m_pRender->GetDOF(), nullptr);
	EXPECT_EQ(m_pRender->GetGlow()->GetWidth(), WIDTH / 2);
	EXPECT_EQ(m_pRender->GetGlow()->GetHeight(), HEIGHT / 2);
	EXPECT_FLOAT_EQ(m_pRender->GetGlow()->GetIntensity(), 0.0f);
	EXPECT_FLOAT_EQ(m_pRender->GetGlow()->GetDist(), 2.0f);
	EXPECT_EQ(m_pRender->GetFXAA()->GetWidth(), WIDTH);
	EXPECT_EQ(m_pRender->GetFXAA()->GetHeight(), HEIGHT);
	EXPECT_EQ(m_pRender->GetDOF()->GetHeight(), HEIGHT);

	// The current context's viewport is the render size.
	const Varen::TRenderContext::VIEWPORTPARAMS& rViewport =
	    m_pRender->GetCurrentRenderContext()->GetViewportParameters();
	EXPECT_FLOAT_EQ(rViewport.fWidth, float(WIDTH));
	EXPECT_FLOAT_EQ(rViewport.fHeight, float(HEIGHT));
	EXPECT_FLOAT_EQ(rViewport.fMaxZ, 1.0f);

	EXPECT_TRUE(m_pRender->Destroy());
	EXPECT_EQ(m_pRender->GetGlow(), nullptr);
	EXPECT_EQ(m_pRender->GetPostProcess(), nullptr);
	EXPECT_EQ(m_pRender->GetCurrentRenderContext(), nullptr);
}

// The new display is 1920 x 1200, yet FXAA must be 1080 high, which is 1920 * 9 / 16: the effects
// follow a 16:9 render size, not the display height. Glow's width becomes 960. The empty scene at
// the end shows that the renderer still works after the change.
TEST_F(TRenderDX11ScreenEffects, ChangingTheDisplayRemakesTheEffects)
{
	// Created before the change so that the assertion raised inside ChangeDisplay is captured.
	AssertCapture oCapture;
	const Varen::TRender::DisplayParams oParams = {1920, 1200, 32, Varen::TRender::DEPTHSTENCILFORMAT_D24_S8, TTRUE,
	                                               TFALSE, 1};
	ASSERT_TRUE(m_pRender->ChangeDisplay(oParams));
	// Restoring after the change is not offered and says so.
	EXPECT_TRUE(oCapture.Saw("TFALSE"));
	ASSERT_NE(m_pRender->GetGlow(), nullptr);
	EXPECT_EQ(m_pRender->GetGlow()->GetWidth(), 1920u / 2);
	EXPECT_EQ(m_pRender->GetFXAA()->GetHeight(), 1080u);
	EXPECT_TRUE(m_pRender->BeginScene());
	EXPECT_TRUE(m_pRender->EndScene());
}

// Intensity is left at its initial 0. The sampled pixel (50, 50) lies inside both the viewport and
// the white part of the source, so any copy would turn it white; it must stay blue. The pending
// blend key must also be untouched.
TEST_F(TRenderDX11ScreenEffects, GlowWithoutIntensityLeavesTheFrameAlone)
{
	MakeSource([](UINT x, UINT) { return x < 100; });
	const D3D11_VIEWPORT oViewport = {10.0f, 20.0f, 300.0f, 200.0f, 0.0f, 1.0f};
	BindMainTarget(oViewport);
	const TUINT32 uiBlendKey = m_pRender->GetPendingBlendKey();
	m_pRender->GetGlow()->Render(m_pSource, nullptr);
	ExpectBindingsRestored(oViewport);
	EXPECT_EQ(m_pRender->GetPendingBlendKey(), uiBlendKey);
	const std::vector<TUINT32> vecTexels = ReadMainTarget();
	ASSERT_EQ(vecTexels.size(), size_t(WIDTH * HEIGHT));
	EXPECT_TRUE(PixelNear(vecTexels[50 * WIDTH + 50], RGBA(0, 0, 255, 255)));
}

TEST_F(TRenderDX11ScreenEffects, GlowCopiesTheSourceAndAddsAHaloAroundItsAlpha)
{
	// A lit square from (600, 320) to (679, 399).
	MakeSource([](UINT x, UINT y) { return x >= 600 && x < 680 && y >= 320 && y < 400; });
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, float(WIDTH), float(HEIGHT), 0.0f, 1.0f};
	BindMainTarget(oViewport);
	TGlow* pGlow = m_pRender->GetGlow();
	pGlow->SetDist(1.5f);
	pGlow->SetIntensity(4.0f);
	pGlow->Render(m_pSource, nullptr);
	ExpectBindingsRestored(oViewport);

	const std::vector<TUINT32> vecTexels = ReadMainTarget();
	ASSERT_EQ(vecTexels.size(), size_t(WIDTH * HEIGHT));
	// Red is the lowest byte of a texel. Both the blue clear and the clear part of the source have
	// no red, so red outside the square can only come from the halo.
	auto Red = [&vecTexels](UINT x, UINT y) { return int(vecTexels[y * WIDTH + x] & 0xFF); };
	EXPECT_EQ(Red(640, 360), 255);
	// Around the square the glow shows; far from it the copied source is clear.
	EXPECT_GT(Red(690, 360), 40);
	EXPECT_GT(Red(640, 310), 40);
	// Strength must fall with distance: x = 690 is 11 texels past the last lit column, 679, and x
	// = 705 is 26 past it.
	EXPECT_GT(Red(690, 360), Red(705, 360));
	// Zero in all four channels shows that the copy replaced the blue clear, alpha included.
	EXPECT_TRUE(PixelNear(vecTexels[100 * WIDTH + 100], RGBA(0, 0, 0, 0)));
}

TEST_F(TRenderDX11ScreenEffects, FXAASoftensStairStepsAndKeepsFlatAreas)
{
	// A shallow edge whose steps are three texels long.
	MakeSource([](UINT x, UINT y) { return y * 3 < x; });
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, float(WIDTH), float(HEIGHT), 0.0f, 1.0f};
	BindMainTarget(oViewport);
	m_pRender->GetFXAA()->Render(m_pSource);
	ExpectBindingsRestored(oViewport);

	const std::vector<TUINT32> vecTexels = ReadMainTarget();
	ASSERT_EQ(vecTexels.size(), size_t(WIDTH * HEIGHT));
	// Green is the second byte. The blue clear has none, so a pixel the pass failed to write reads
	// as dark.
	auto Green = [&vecTexels](UINT x, UINT y) { return int((vecTexels[y * WIDTH + x] >> 8) & 0xFF); };
	// At row 100 the edge is at x = 300, so x = 1200 is deep in the lit side; at row 600 it is at
	// x = 1800, so x = 100 is deep in the dark side.
	EXPECT_EQ(Green(1200, 100), 255);
	EXPECT_EQ(Green(100, 600), 0);
	// Along the edge in the middle rows, pixels between the two sides appear.
	int iBlended = 0;
	// Looks at eight pixels around the edge x = 3y in each of 100 rows, 800 in all, and wants more
	// than 100 of them clearly between dark and lit. Starting at row 100 keeps the unsigned y * 3
	// - 4 from wrapping below zero.
	for (UINT y = 100; y < 200; y++)
		for (UINT x = y * 3 - 4; x < y * 3 + 4; x++)
			if (Green(x, y) > 16 && Green(x, y) < 240) iBlended++;
	EXPECT_GT(iBlended, 100);
}

// Parent and child are both reached, so the invalidation covers the resource tree. The second
// OnDeviceLost must not repeat it, hence a count of 1 and not 2. Losing the device also pauses the
// system manager.
TEST_F(TRenderDX11ScreenEffects, LosingTheDeviceInvalidatesEveryResourceOnce)
{
	auto* pParent = static_cast<TLostDeviceTestResource*>(
	    m_pRender->CreateResource(&TGetClass(TLostDeviceTestResource), "parent", nullptr));
	auto* pChild = static_cast<TLostDeviceTestResource*>(
	    m_pRender->CreateResource(&TGetClass(TLostDeviceTestResource), "child", pParent));
	ASSERT_NE(pChild, nullptr);
	m_pRender->OnDeviceLost();
	m_pRender->OnDeviceLost();
	EXPECT_TRUE(m_pRender->IsDeviceLost());
	EXPECT_EQ(pParent->m_iTries, 1);
	EXPECT_EQ(pChild->m_iTries, 1);
	EXPECT_TRUE(Varen::TSystemManager::GetSingleton()->IsPaused());
}

TEST_F(TRenderDX11ScreenEffects, EndSceneHandsThePresentedFrameToTheScreenshots)
{
	// Copied into a string because the process-wide command line is replaced below and must be put
	// back for later tests.
	const std::string strSavedLine = Win32::GetCommandLineA();
	const std::string strPrefix = UniqueTempFileName("endscene");
	const std::string strLine = "game -devshot " + strPrefix + " -devshotat 0";
	const char* szLine = strLine.c_str();
	Win32::SetCommandLine(1, &szLine);
	// Reset follows each change of the command line, here and at the end, so the screenshot state
	// does not carry over from the previous line.
	Varen::DevShot::Reset();

	ASSERT_TRUE(m_pRender->BeginScene());
	ASSERT_TRUE(m_pRender->EndScene());
	// The number in the name is the frame asked for with -devshotat, so one scene is enough to
	// produce the file. Only its existence is checked, and it is then removed.
	const std::string strFile = strPrefix + "_0.png";
	FILE* pFile = std::fopen(strFile.c_str(), "rb");
	EXPECT_NE(pFile, nullptr);
	if (pFile != nullptr) std::fclose(pFile);
	std::remove(strFile.c_str());

	const char* szSaved = strSavedLine.c_str();
	Win32::SetCommandLine(1, &szSaved);
	Varen::DevShot::Reset();
}

} // namespace

} // namespace VarenTest
