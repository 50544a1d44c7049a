#include "tests/platform/d3d11/GpuFixture.h"

#include <SDL2/SDL.h>

#include "platform/d3d11/D3D11Context.h"
#include "platform/d3d11/DXGI.h"
#include "platform/d3d11/GLApi.h"
#include "platform/win32/Win32Time.h"

namespace VarenTest {

using namespace D3D11;

namespace {

constexpr TUINT32 DXGI_SIZE = 16;

class DXGIWindow : public GpuTest
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
		m_pWindow = SDL_CreateWindow("gpu", 0, 0, DXGI_SIZE, DXGI_SIZE, SDL_WINDOW_OPENGL);
		ASSERT_NE(m_pWindow, nullptr);
		GpuTest::SetUp();
		ASSERT_EQ(CreateDXGIFactory1(&m_pFactory), S_OK);
	}

	void TearDown() override
	{
		if (m_pFactory != TNULL)
			m_pFactory->Release();
		GpuTest::TearDown();
		SDL_DestroyWindow(m_pWindow);
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}

	// A windowed 60 Hz swap chain of one R8G8B8A8 back buffer on the window.
	void CreateSwapChain(IDXGISwapChain** a_ppSwapChain)
	{
		DXGI_SWAP_CHAIN_DESC oDesc = {};
		oDesc.BufferDesc = { DXGI_SIZE, DXGI_SIZE, { 60, 1 }, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED };
		oDesc.SampleDesc = { 1, 0 };
		oDesc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
		oDesc.BufferCount = 1;
		oDesc.OutputWindow = m_pWindow;
		oDesc.Windowed = 1;
		ASSERT_EQ(m_pFactory->CreateSwapChain(m_pDevice, &oDesc, a_ppSwapChain), S_OK);
	}

	SDL_Window* m_pWindow = TNULL;
	IDXGIFactory1* m_pFactory = TNULL;
};

} // namespace

TEST_F(DXGIWindow, PresentedImageIsRightSideUp)
{
	IDXGISwapChain* pSwapChain = TNULL;
	ASSERT_NO_FATAL_FAILURE(CreateSwapChain(&pSwapChain));
	ID3D11Texture2D* pBackBuffer = TNULL;
	ASSERT_EQ(pSwapChain->GetBuffer(0, &pBackBuffer), S_OK);
	ID3D11RenderTargetView* pView = TNULL;
	ASSERT_EQ(m_pDevice->CreateRenderTargetView(pBackBuffer, TNULL, &pView), S_OK);
	m_pContext->OMSetRenderTargets(1, &pView, TNULL);
	const float afClear[4] = { 0, 0, 0, 1 };
	m_pContext->ClearRenderTargetView(pView, afClear);
	D3D11_VIEWPORT oViewport = { 0, 0, float(DXGI_SIZE), float(DXGI_SIZE), 0, 1 };
	m_pContext->RSSetViewports(1, &oViewport);
	UseShaders("PSColour");
	// Upper half red.
	Draw({ { -1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { 1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { -1, 0, 0.5f, 255, 0, 0, 255, 0, 0 },
	       { 1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { 1, 0, 0.5f, 255, 0, 0, 255, 0, 0 }, { -1, 0, 0.5f, 255, 0, 0, 255, 0, 0 } });
	// The screenshot path: the back buffer read back has its top row first.
	EXPECT_EQ(Pixel(ReadBack(pBackBuffer), DXGI_SIZE, 4, 0), 0xFF0000FFu);
	EXPECT_EQ(Pixel(ReadBack(pBackBuffer), DXGI_SIZE, 4, 15), 0xFF000000u);

	// The window's own framebuffer counts rows from the bottom: red must be in its last rows.
	static_cast<Context*>(m_pContext)->PresentTexture(static_cast<Texture2D*>(pBackBuffer), DXGI_SIZE, DXGI_SIZE);
	TUINT8 aucTop[4] = {}, aucBottom[4] = {};
	GL::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	GL::glReadPixels(4, DXGI_SIZE - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, aucTop);
	GL::glReadPixels(4, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, aucBottom);
	EXPECT_EQ(aucTop[0], 255);
	EXPECT_EQ(aucBottom[0], 0);

	EXPECT_EQ(pSwapChain->Present(1, 0), S_OK);
	SDL_HideWindow(m_pWindow);
	EXPECT_EQ(pSwapChain->Present(0, DXGI_PRESENT_TEST), DXGI_STATUS_OCCLUDED);
	// A back buffer still referenced elsewhere cannot be resized.
	EXPECT_EQ(pSwapChain->ResizeBuffers(1, 32, 32, DXGI_FORMAT_UNKNOWN, 0), DXGI_ERROR_INVALID_CALL);
	m_pContext->OMSetRenderTargets(0, TNULL, TNULL);
	pView->Release();
	pBackBuffer->Release();
	EXPECT_EQ(pSwapChain->ResizeBuffers(1, 32, 32, DXGI_FORMAT_UNKNOWN, 0), S_OK);
	pSwapChain->Release();
}

// On the frame clock a present leaves the clock where it stands: the frame's time is the step the
// clock takes at the frame's boundary, never a refresh's wait.
TEST_F(DXGIWindow, PresentsOnTheFrameClockLeaveItStanding)
{
	IDXGISwapChain* pSwapChain = TNULL;
	ASSERT_NO_FATAL_FAILURE(CreateSwapChain(&pSwapChain));
	ASSERT_TRUE(Win32::StartFrameClock(1000000000 / 60));
	TINT64 iBefore = 0, iAfter = 0;
	Win32::QueryPerformanceCounter(&iBefore);
	for (TINT i = 0; i < 10; i++) EXPECT_EQ(pSwapChain->Present(1, 0), S_OK);
	Win32::QueryPerformanceCounter(&iAfter);
	Win32::StopFrameClock();
	EXPECT_EQ(iAfter, iBefore);
	pSwapChain->Release();
}

TEST_F(DXGIWindow, EnumerationEndsWithNotFound)
{
	IDXGIAdapter1* pAdapter = TNULL;
	EXPECT_EQ(m_pFactory->EnumAdapters1(1, &pAdapter), DXGI_ERROR_NOT_FOUND);
	ASSERT_EQ(m_pFactory->EnumAdapters1(0, &pAdapter), S_OK);
	DXGI_ADAPTER_DESC oDesc;
	EXPECT_EQ(pAdapter->GetDesc(&oDesc), S_OK);
	EXPECT_NE(oDesc.Description[0], 0);
	UINT uiOutputs = 0;
	IDXGIOutput* pOutput = TNULL;
	while (pAdapter->EnumOutputs(uiOutputs, &pOutput) == S_OK)
	{
		UINT uiModes = 0;
		EXPECT_EQ(pOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &uiModes, TNULL), S_OK);
		EXPECT_GT(uiModes, 0u);
		DXGI_OUTPUT_DESC oOutput;
		pOutput->GetDesc(&oOutput);
		MONITORINFOEXA oInfo = {};
		ASSERT_TRUE(GetMonitorInfoA(oOutput.Monitor, &oInfo));
		DEVMODEA oMode = {};
		ASSERT_TRUE(EnumDisplaySettingsA(oInfo.szDevice, ENUM_CURRENT_SETTINGS, &oMode));
		EXPECT_EQ(LONG(oMode.dmPelsWidth), oOutput.DesktopCoordinates.right - oOutput.DesktopCoordinates.left);
		pOutput->Release();
		++uiOutputs;
	}
	EXPECT_GE(uiOutputs, 1u);
	EXPECT_EQ(pOutput, nullptr);
	pAdapter->Release();
}

// SDL's offscreen driver has no display of its own: its one display is a desktop of the size
// the program asked for, so that a window of that size fits it, else of 1280 x 720.
TEST_F(DXGIWindow, TheHeadlessDesktopTakesTheSizeAskedFor)
{
	ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
	struct DefaultHeadlessDesktop
	{
		~DefaultHeadlessDesktop() { SetHeadlessDesktopSize(-1, -1); }
	} oRestore;
	IDXGIAdapter1* pAdapter = TNULL;
	ASSERT_EQ(m_pFactory->EnumAdapters1(0, &pAdapter), S_OK);
	const struct
	{
		TINT m_aiAsked[2];
		LONG m_aiDesktop[2];
	} aCases[] = {
		{{1600, 900}, {1600, 900}},
		{{640, 360}, {640, 360}},
		{{-1, -1}, {1280, 720}},
		{{1600, -1}, {1280, 720}},
	};
	for (const auto& rCase : aCases)
	{
		SetHeadlessDesktopSize(rCase.m_aiAsked[0], rCase.m_aiAsked[1]);
		IDXGIOutput* pOutput = TNULL;
		ASSERT_EQ(pAdapter->EnumOutputs(0, &pOutput), S_OK);
		DXGI_OUTPUT_DESC oOutput;
		pOutput->GetDesc(&oOutput);
		EXPECT_EQ(oOutput.DesktopCoordinates.right - oOutput.DesktopCoordinates.left, rCase.m_aiDesktop[0]);
		EXPECT_EQ(oOutput.DesktopCoordinates.bottom - oOutput.DesktopCoordinates.top, rCase.m_aiDesktop[1]);
		UINT uiModes = 4;
		DXGI_MODE_DESC aModes[4] = {};
		EXPECT_EQ(pOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &uiModes, aModes), S_OK);
		ASSERT_EQ(uiModes, 1u);
		EXPECT_EQ(LONG(aModes[0].Width), rCase.m_aiDesktop[0]);
		EXPECT_EQ(LONG(aModes[0].Height), rCase.m_aiDesktop[1]);
		MONITORINFOEXA oInfo = {};
		ASSERT_TRUE(GetMonitorInfoA(oOutput.Monitor, &oInfo));
		EXPECT_EQ(oInfo.rcMonitor.right, rCase.m_aiDesktop[0]);
		EXPECT_EQ(oInfo.rcWork.bottom, rCase.m_aiDesktop[1]);
		DEVMODEA oMode = {};
		ASSERT_TRUE(EnumDisplaySettingsA(oInfo.szDevice, ENUM_CURRENT_SETTINGS, &oMode));
		EXPECT_EQ(LONG(oMode.dmPelsWidth), rCase.m_aiDesktop[0]);
		EXPECT_EQ(LONG(oMode.dmPelsHeight), rCase.m_aiDesktop[1]);
		pOutput->Release();
	}
	pAdapter->Release();
}

namespace {

TEST(DXGIRefreshTest, EmulatedRefreshesComeOnTheDisplaysBeat)
{
	const UINT64 PERIOD = 16666667; // 60 Hz in nanoseconds
	const UINT64 ORIGIN = 1000;
	const struct
	{
		UINT64 m_uiNow;
		UINT m_uiInterval;
		UINT64 m_uiWake;
	} aCases[] = {
		{ ORIGIN, 1, ORIGIN + PERIOD },                       // at a refresh: the next one
		{ ORIGIN + 5, 1, ORIGIN + PERIOD },                   // just after it
		{ ORIGIN + PERIOD - 1, 1, ORIGIN + PERIOD },          // just before the next
		{ ORIGIN + 3 * PERIOD + 7, 1, ORIGIN + 4 * PERIOD }, // late frames skip the refreshes they missed
		{ ORIGIN + 5, 2, ORIGIN + 2 * PERIOD },               // sync interval 2: every other refresh
		{ ORIGIN + 5, 4, ORIGIN + 4 * PERIOD },
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(GetEmulatedRefreshTime(rCase.m_uiNow, ORIGIN, PERIOD, rCase.m_uiInterval), rCase.m_uiWake)
		    << rCase.m_uiNow - ORIGIN << " ns after the first, interval " << rCase.m_uiInterval;
}

} // namespace

} // namespace VarenTest
