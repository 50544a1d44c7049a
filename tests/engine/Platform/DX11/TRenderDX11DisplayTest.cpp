/*
 * Checks the DX11 renderer from its static size rules up to pixels in a real back buffer. The
 * first tests need no window: they look at who owns the manager singletons, how a window size and
 * a quality become a render size, and which sample count is chosen on a stub device. The fixture
 * tests then start the system manager, create the renderer, open a display, run frames and read
 * the back buffer. Singletons and the smallest render size are process-wide state, so a test that
 * changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Platform/DX11/TFXManager.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TVertexDeclManager.h"
#include "engine/Varen/TSystemManager.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"

using namespace D3D11;
using Varen::TRenderDX11;

namespace {

// The constructor is expected to fill only the singletons that are still empty, and the destructor
// to delete only the managers the renderer made itself.
TEST(TRenderDX11Managers, RendererOwnsTheManagersItMakesAndFreesThePools)
{
	// An earlier test that left a manager behind would make the checks below pass or fail for the
	// wrong reason, so the test stops here.
	ASSERT_EQ(Varen::TMaterialManager::GetSingleton(), nullptr);
	// A manager made before the renderer stays with its maker.
	Varen::TFXManager* pOwnEffects = new Varen::TFXManager();
	// The pools are made by the test, yet the renderer's destructor is expected to free them,
	// unlike the effects manager, which survives.
	ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(Varen::TOrderTable::DEFAULT_NUM_REG_MATERIALS,
	                                                 Varen::TOrderTable::DEFAULT_NUM_RENDER_PACKETS));
	TRenderDX11* pRender = new TRenderDX11();
	EXPECT_NE(Varen::TMaterialManager::GetSingleton(), nullptr);
	EXPECT_NE(Varen::TVertexDeclManager::GetSingleton(), nullptr);
	EXPECT_EQ(Varen::TFXManager::GetSingleton(), pOwnEffects);
	delete pRender;
	EXPECT_EQ(Varen::TMaterialManager::GetSingleton(), nullptr);
	EXPECT_EQ(Varen::TVertexDeclManager::GetSingleton(), nullptr);
	EXPECT_EQ(Varen::TFXManager::GetSingleton(), pOwnEffects);
	EXPECT_FALSE(Varen::TOrderTable::HasStaticData());
	// This has to go before the second renderer is built. With the singleton still set, that
	// renderer would not make its own effects manager, and the final null check would fail.
	delete pOwnEffects;

	// A second renderer makes them again.
	pRender = new TRenderDX11();
	EXPECT_NE(Varen::TFXManager::GetSingleton(), nullptr);
	delete pRender;
	EXPECT_EQ(Varen::TFXManager::GetSingleton(), nullptr);
}

TEST(TRenderDX11DisplayTest, RenderSizeRules)
{
	struct Case
	{
		// The window size and quality go in; the render size and the letterbox flag on the next
		// two lines are what should come out.
		TINT m_iWindowWidth, m_iWindowHeight, m_iQuality;
		TINT m_iWidth, m_iHeight;
		bool m_bLetterbox;
	};
	// The render size keeps 16:9 inside the window: 1920 x 1200 gives 1920 * 9 / 16 = 1080 rows.
	// Quality 1 halves both sides, so 3840 x 2160 becomes 1920 x 1080. Results below 1280 x 720
	// are raised to it, as for the 1024 x 768 window, whose own 16:9 fit would be 1024 x 576. The
	// letterbox flag is set in exactly those rows where the render size differs from the window.
	const Case aCases[] = {
		{1280, 720, 0, 1280, 720, false},
		{1920, 1080, 0, 1920, 1080, false},
		{1920, 1200, 0, 1920, 1080, true},
		{1280, 1024, 0, 1280, 720, true},
		{1024, 768, 0, 1280, 720, true},
		{3840, 2160, 1, 1920, 1080, true},
		{2560, 1440, 1, 1280, 720, true},
		{1920, 1080, 2, 1280, 720, true},
		{3840, 2160, 7, 1280, 720, true},
	};
	for (const Case& rCase : aCases)
	{
		const TRenderDX11::RenderSize oSize =
		    TRenderDX11::ComputeRenderSize(rCase.m_iWindowWidth, rCase.m_iWindowHeight, rCase.m_iQuality);
		EXPECT_EQ(oSize.m_iWidth, rCase.m_iWidth) << rCase.m_iWindowWidth << "x" << rCase.m_iWindowHeight << " q"
		                                          << rCase.m_iQuality;
		EXPECT_EQ(oSize.m_iHeight, rCase.m_iHeight) << rCase.m_iWindowWidth << "x" << rCase.m_iWindowHeight;
		EXPECT_EQ(bool(oSize.m_bLetterbox), rCase.m_bLetterbox) << rCase.m_iWindowWidth << "x" << rCase.m_iWindowHeight;
	}
	// A developer frame lowers the smallest render size; sizes below 1 restore it.
	TRenderDX11::SetSmallestRenderSize(320, 180);
	// With the limit lowered, 320 x 180 is kept as it is, and because it equals the window there
	// is no letterbox.
	const TRenderDX11::RenderSize oSmall = TRenderDX11::ComputeRenderSize(320, 180, 0);
	EXPECT_EQ(std::make_pair(oSmall.m_iWidth, oSmall.m_iHeight), std::make_pair(320, 180));
	EXPECT_FALSE(oSmall.m_bLetterbox);
	// The limit is static and outlives this test. Without the reset, later tests in the same
	// process would run with 320 x 180 as their smallest size.
	TRenderDX11::SetSmallestRenderSize(0, 0);
	const TRenderDX11::RenderSize oRaised = TRenderDX11::ComputeRenderSize(320, 180, 0);
	EXPECT_EQ(std::make_pair(oRaised.m_iWidth, oRaised.m_iHeight), std::make_pair(1280, 720));
	// 1920 x 1080 centred in 1920 x 1200: bars of 60 pixels.
	const TRenderDX11::ScreenRect oRect = TRenderDX11::FitToWindow(1920, 1080, 1920, 1200);
	// The width already fills the window, so the picture is not scaled and X stays 0; the spare
	// 1200 - 1080 = 120 rows are split evenly.
	EXPECT_FLOAT_EQ(oRect.m_fY, 60.0f);
	EXPECT_FLOAT_EQ(oRect.m_fHeight, 1080.0f);
	EXPECT_FLOAT_EQ(oRect.m_fX, 0.0f);
}

// A device that renders R8G8B8A8 with the sample counts of a mask and nothing else.
class SampleCountDevice final : public ID3D11Device
{
public:
	// Each sample count is its own bit in the mask, so 2 | 4 | 8 stands for a device with 2x, 4x
	// and 8x.
	explicit SampleCountDevice(UINT a_uiMask) : m_uiMask(a_uiMask) {}
	// The reference count is not kept, since the tests hold the device on the stack and its
	// lifetime ends with the scope.
	ULONG AddRef() override { return 1; }
	ULONG Release() override { return 1; }
	// The creation calls fail without touching their output pointers; choosing a sample count
	// should need nothing but the quality query.
	HRESULT CreateBuffer(const D3D11_BUFFER_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Buffer**) override { return E_FAIL; }
	HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Texture2D**) override
	{
		return E_FAIL;
	}
	HRESULT CreateShaderResourceView(ID3D11Resource*, const D3D11_SHADER_RESOURCE_VIEW_DESC*,
	                                 ID3D11ShaderResourceView**) override
	{
		return E_FAIL;
	}
	HRESULT CreateRenderTargetView(ID3D11Resource*, const D3D11_RENDER_TARGET_VIEW_DESC*, ID3D11RenderTargetView**) override
	{
		return E_FAIL;
	}
	HRESULT CreateDepthStencilView(ID3D11Resource*, const D3D11_DEPTH_STENCIL_VIEW_DESC*, ID3D11DepthStencilView**) override
	{
		return E_FAIL;
	}
	HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC*, UINT, const void*, SIZE_T, ID3D11InputLayout**) override
	{
		return E_FAIL;
	}
	HRESULT CreateVertexShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11VertexShader**) override { return E_FAIL; }
	HRESULT CreatePixelShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11PixelShader**) override { return E_FAIL; }
	HRESULT CreateBlendState(const D3D11_BLEND_DESC*, ID3D11BlendState**) override { return E_FAIL; }
	HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC*, ID3D11DepthStencilState**) override { return E_FAIL; }
	HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC*, ID3D11RasterizerState**) override { return E_FAIL; }
	HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC*, ID3D11SamplerState**) override { return E_FAIL; }
	HRESULT CreateQuery(const D3D11_QUERY_DESC*, ID3D11Query**) override { return E_FAIL; }
	HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT a_eFormat, UINT a_uiCount, UINT* a_puiLevels) override
	{
		// Recording comes before the answer, so refused counts are listed too. The mask test below
		// suits powers of two only: a count of 3 would match the bit of 2. Zero levels mean that a
		// count is not supported, while the call itself still succeeds.
		m_vecAsked.push_back(a_uiCount);
		*a_puiLevels = (a_eFormat == DXGI_FORMAT_R8G8B8A8_UNORM && (m_uiMask & a_uiCount) != 0) ? 1 : 0;
		return S_OK;
	}
	D3D_FEATURE_LEVEL GetFeatureLevel() override { return D3D_FEATURE_LEVEL_11_0; }
	void GetImmediateContext(ID3D11DeviceContext** a_ppContext) override { *a_ppContext = nullptr; }
	HRESULT QueryInterface(IDXGIDevice**) override { return E_FAIL; }

	UINT m_uiMask;
	// Counts in the order they were asked for, which lets a test check the search and not just its
	// result.
	std::vector<UINT> m_vecAsked;
};

TEST(TRenderDX11DisplayTest, MultisampleFallBack)
{
	struct Case
	{
		UINT m_uiMask, m_uiRequested, m_uiExpected;
	};
	// Unsupported requests fall to 4, then 2, then 1. With 2 | 4 | 8, a request for 16 gives 4 and
	// not 8, and the odd request 3 also gives 4. Requests of 0 and 1 both mean a single sample.
	const Case aCases[] = {
		{2 | 4 | 8, 8, 8}, {2 | 4 | 8, 3, 4}, {2 | 4 | 8, 16, 4}, {2, 4, 2}, {0, 8, 1}, {2 | 4 | 8, 1, 1}, {2 | 4 | 8, 0, 1},
	};
	for (const Case& rCase : aCases)
	{
		SampleCountDevice oDevice(rCase.m_uiMask);
		EXPECT_EQ(TRenderDX11::ChooseSampleCount(&oDevice, rCase.m_uiRequested), rCase.m_uiExpected)
		    << "mask " << rCase.m_uiMask << " requested " << rCase.m_uiRequested;
	}
	// Without 4x the search goes 4, then 2.
	SampleCountDevice oNoFour(2);
	// The result is ignored here, as only the order of the questions matters. A count of 1 is not
	// asked for because 2 already succeeds.
	TRenderDX11::ChooseSampleCount(&oNoFour, 4);
	EXPECT_EQ(oNoFour.m_vecAsked, (std::vector<UINT>{4, 2}));
}

class TRenderDX11FrameTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The system manager has to exist before the renderer and is destroyed after it. If an
		// assertion here fails, the test body is skipped but TearDown still runs.
		ASSERT_TRUE(Varen::TSystemManager::Create());
		m_pRender = new TRenderDX11();
		ASSERT_TRUE(m_pRender->Create());
		ASSERT_NE(m_pRender->GetDevice(), nullptr);
	}

	void TearDown() override
	{
		// Also runs after a test that has already called Destroy, so deleting a destroyed renderer
		// has to work.
		delete m_pRender;
		Varen::TSystemManager::Destroy();
	}

	// The size is that of the window. The display size reported later is the render size, which
	// can be smaller: 1280 x 1024 here reports 1280 x 720.
	bool OpenDisplay(TINT a_iWidth, TINT a_iHeight)
	{
		const Varen::TRender::DisplayParams oParams = {a_iWidth, a_iHeight, 32, Varen::TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                               TTRUE, TFALSE, 1};
		return m_pRender->CreateDisplay(oParams);
	}

	// One frame whose main target is cleared to the colour after BeginScene's own clear.
	void Frame(const float a_afColour[4])
	{
		// The order is fixed: Update, BeginScene, drawing, EndScene. One call counts as one frame
		// and one present. A failed ASSERT leaves only this helper, so the calling test goes on.
		m_pRender->Update(1.0f / 60.0f);
		ASSERT_TRUE(m_pRender->BeginScene());
		m_pRender->GetDeviceContext()->ClearRenderTargetView(m_pRender->GetMainTargetView(), a_afColour);
		ASSERT_TRUE(m_pRender->EndScene());
	}

	// R, G, B, A bytes of the back buffer at (x, y), row 0 at the top.
	TUINT32 ReadBackBuffer(UINT a_uiX, UINT a_uiY)
	{
		return VarenTest::ReadTexel(m_pRender->GetDevice(), m_pRender->GetDeviceContext(), m_pRender->GetBackBuffer(),
		                            a_uiX, a_uiY);
	}

	// Starts as null so that TearDown can delete it even when SetUp stopped before creating the
	// renderer.
	TRenderDX11* m_pRender = nullptr;
};

TEST_F(TRenderDX11FrameTest, WindowedFramesReachTheBackBuffer)
{
	ASSERT_TRUE(OpenDisplay(1280, 720));
	EXPECT_FALSE(m_pRender->IsLetterbox());
	TUINT32 uiWidth = 0, uiHeight = 0;
	m_pRender->GetDisplaySize(uiWidth, uiHeight);
	EXPECT_EQ(uiWidth, 1280u);
	EXPECT_EQ(uiHeight, 720u);
	EXPECT_EQ(m_pRender->GetAspectMode(), Varen::TRender::ASPECT_16X9);

	const float afRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
	const float afBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	// Red is shown twice and then blue, so the later read proves that a new frame replaces the old
	// picture. The centre and a corner are both sampled, since without a letterbox the picture
	// should reach the edges.
	Frame(afRed);
	Frame(afRed);
	EXPECT_TRUE(VarenTest::PixelNear(ReadBackBuffer(640, 360), VarenTest::RGBA(255, 0, 0, 255)));
	Frame(afBlue);
	EXPECT_TRUE(VarenTest::PixelNear(ReadBackBuffer(0, 0), VarenTest::RGBA(0, 0, 255, 255)));
	// Frame has been called three times since the display was opened, and reading the back buffer
	// must not add to either count.
	EXPECT_EQ(m_pRender->GetFrameCount(), 3u);
	EXPECT_EQ(m_pRender->GetPresentCount(), 3u);
}

TEST_F(TRenderDX11FrameTest, LetterboxDrawsBarsAroundThePicture)
{
	ASSERT_TRUE(OpenDisplay(1280, 1024));
	EXPECT_TRUE(m_pRender->IsLetterbox());
	TUINT32 uiWidth = 0, uiHeight = 0;
	m_pRender->GetDisplaySize(uiWidth, uiHeight);
	EXPECT_EQ(uiWidth, 1280u);
	EXPECT_EQ(uiHeight, 720u);

	const float afGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
	Frame(afGreen);
	// (1024 - 720) / 2 = 152 rows of bar above and below the picture.
	EXPECT_TRUE(VarenTest::PixelNear(ReadBackBuffer(640, 10), VarenTest::RGBA(0, 0, 0, 0)));
	// Rows 150 and 155 lie on either side of the upper edge at 152, so a picture shifted by a few
	// rows is noticed.
	EXPECT_TRUE(VarenTest::PixelNear(ReadBackBuffer(640, 150), VarenTest::RGBA(0, 0, 0, 0)));
	EXPECT_TRUE(VarenTest::PixelNear(ReadBackBuffer(640, 155), VarenTest::RGBA(0, 255, 0, 255)));
	EXPECT_TRUE(VarenTest::PixelNear(ReadBackBuffer(640, 512), VarenTest::RGBA(0, 255, 0, 255)));
	// The picture ends at 152 + 720 = 872, which puts row 1020 in the lower bar. The bars are zero
	// in all four channels, alpha included.
	EXPECT_TRUE(VarenTest::PixelNear(ReadBackBuffer(640, 1020), VarenTest::RGBA(0, 0, 0, 0)));
}

TEST_F(TRenderDX11FrameTest, DestroyReleasesEverything)
{
	ASSERT_TRUE(OpenDisplay(1280, 720));
	// The display is still open on purpose: Destroy has to take down the window and swap chain as
	// well as the device.
	EXPECT_TRUE(m_pRender->Destroy());
	EXPECT_FALSE(m_pRender->IsCreated());
	EXPECT_FALSE(m_pRender->IsDisplayCreated());
	EXPECT_EQ(m_pRender->GetDevice(), nullptr);
	EXPECT_EQ(m_pRender->GetSwapChain(), nullptr);
	EXPECT_EQ(m_pRender->GetMSWindow().GetHWND(), nullptr);
}

} // namespace
