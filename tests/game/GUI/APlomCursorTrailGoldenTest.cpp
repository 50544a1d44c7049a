// One cursor trail drawn by the XUI renderer into an offscreen frame on the shared GL device: the
// ribbon's width follows the pointer's travel, its alpha the points' life, and its head ends in
// a rounded cap.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "game/XUI/APlomCursorTrail.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/platform/d3d11/DepthStencilView.h"
#include "tests/support/SharedDevice.h"

namespace {

using namespace D3D11;
using VarenTest::PixelNear;
using VarenTest::RGBA;

// A 128 x 128 frame: GUI (x, y) covers pixel (x + 64, y + 64), y downward.
constexpr TUINT32 kCursorTrailGoldenSize = 128;
constexpr int kCursorTrailGoldenCentre = 64;
constexpr TUINT32 kCursorTrailGoldenBlack = 0xFF000000;
// A stroke along y = 0 from x = -60 to 40, 20 units a frame: every point's move is 400, so the
// ribbon's half width is 8 x (1 - 400 x 0.000625) = 6; the cap reaches 6 beyond x = 40.
constexpr TFLOAT kCursorTrailGoldenStart = -60.0f;
constexpr TFLOAT kCursorTrailGoldenStep = 20.0f;
constexpr int kCursorTrailGoldenFrames = 6;
constexpr TFLOAT kCursorTrailGoldenEnd = 40.0f;

// The renderer enters a scene without a swap chain: the frame is the fixture's target.
class CursorTrailGoldenRender final : public Varen::TRenderDX11
{
public:
	void SetInScene(TBOOL a_bInScene) { m_bInScene = a_bInScene; }
};

class APlomCursorTrailGolden : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(VarenTest::SharedDevice::Acquire(&m_pDevice, &m_pContext));
		m_pRender = new CursorTrailGoldenRender();
		m_pRender->AttachDevice(m_pDevice, m_pContext);
		m_pRender->CreateStates();
		Varen::TRender::DisplayParams* pParams = m_pRender->GetCurrentDisplayParams();
		pParams->m_iWidth = kCursorTrailGoldenSize;
		pParams->m_iHeight = kCursorTrailGoldenSize;
		m_pTargetView = m_pRender->CreateTexture(kCursorTrailGoldenSize, kCursorTrailGoldenSize, DXGI_FORMAT_R8G8B8A8_UNORM,
		                                         nullptr, Varen::TRenderDX11::TEXTURE_FLAG_RENDERTARGET,
		                                         D3D11_USAGE_DEFAULT, 0, 1);
		ASSERT_NE(m_pTargetView, nullptr);
		m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
		m_pDepth = VarenTest::CreateDepthStencilView(m_pDevice, kCursorTrailGoldenSize);
		ASSERT_NE(m_pTarget, nullptr);
		ASSERT_NE(m_pDepth, nullptr);
		m_pRender->SetDepthStencilView(m_pDepth);
		m_pContext->OMSetRenderTargets(1, &m_pTarget, m_pDepth);
		m_pRenderContext = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(),
		                                                 TFLOAT(kCursorTrailGoldenSize), TFLOAT(kCursorTrailGoldenSize));
		m_pRender->SetCurrentRenderContext(m_pRenderContext);
		m_pPrimShader = new Varen::TPrimShader();
		Varen::T2GUI::Open(TNULL);
		m_pRenderer = new Varen::TXUIRenderer();
		Varen::T2GUI::GetInstance()->SetRenderer(m_pRenderer);
		m_pRender->SetInScene(TTRUE);
		m_pRenderer->BeginScene();
		m_pRenderer->ResetViewport();
		m_pTrail = new APlomCursorTrail();
	}

	void TearDown() override
	{
		delete m_pTrail;
		if (m_pRenderer != nullptr) m_pRenderer->EndScene();
		if (m_pRender != nullptr) m_pRender->SetInScene(TFALSE);
		if (Varen::T2GUI::GetInstance() != nullptr) Varen::T2GUI::GetInstance()->SetRenderer(nullptr);
		delete m_pRenderer;
		Varen::T2GUI::Close();
		delete m_pPrimShader;
		if (m_pRender != nullptr) m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pRenderContext;
		if (m_pContext != nullptr) m_pContext->ClearState();
		Varen::TRenderDX11::ReleaseAndClear(m_pDepth);
		Varen::TRenderDX11::ReleaseAndClear(m_pTarget);
		Varen::TRenderDX11::ReleaseAndClear(m_pTargetView);
		delete m_pRender;
		Varen::TRenderDX11::ReleaseAndClear(m_pContext);
		Varen::TRenderDX11::ReleaseAndClear(m_pDevice);
	}

	// The stroke, painted without drying.
	void PaintStroke()
	{
		m_oInput.m_bCursorVisible = TTRUE;
		for (int i = 0; i < kCursorTrailGoldenFrames; ++i) {
			m_oInput.m_vPointer.Set(kCursorTrailGoldenStart + kCursorTrailGoldenStep * TFLOAT(i), 0.0f);
			m_pTrail->Update(m_oInput, 0.0f);
		}
	}

	// a_fSeconds with the pointer still at the stroke's end.
	void Dry(TFLOAT a_fSeconds) { m_pTrail->Update(m_oInput, a_fSeconds); }

	// The trail over a black frame, blended by alpha as the user-interface pass draws.
	void Draw()
	{
		const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		m_pContext->ClearRenderTargetView(m_pTarget, afBlack);
		m_pContext->ClearDepthStencilView(m_pDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
		m_pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		m_pTrail->Render();
	}

	// The frame's colour under GUI point (x, y), alpha forced opaque.
	::testing::AssertionResult Colour(int a_iX, int a_iY, TUINT32 a_uiExpected, int a_iTolerance = 2)
	{
		ID3D11Resource* pResource = nullptr;
		m_pTargetView->GetResource(&pResource);
		const TUINT32 uiPixel =
		    VarenTest::ReadTexel(m_pDevice, m_pContext, static_cast<ID3D11Texture2D*>(pResource),
		                         TUINT32(a_iX + kCursorTrailGoldenCentre), TUINT32(a_iY + kCursorTrailGoldenCentre));
		pResource->Release();
		return PixelNear(uiPixel | 0xFF000000, a_uiExpected | 0xFF000000, a_iTolerance);
	}

	// The paint colour as a frame pixel, scaled by a_uiAlpha / 255 over black.
	TUINT32 PaintPixel(TUINT32 a_uiAlpha) const
	{
		const TUINT32 uiColour = m_pTrail->GetPaintColour();
		auto fnChannel = [&](int a_iShift) { return ((uiColour >> a_iShift) & 0xFF) * a_uiAlpha / 255; };
		return RGBA(fnChannel(16), fnChannel(8), fnChannel(0), 255);
	}

	ID3D11Device* m_pDevice = nullptr;
	ID3D11DeviceContext* m_pContext = nullptr;
	CursorTrailGoldenRender* m_pRender = nullptr;
	ID3D11ShaderResourceView* m_pTargetView = nullptr;
	ID3D11RenderTargetView* m_pTarget = nullptr;
	ID3D11DepthStencilView* m_pDepth = nullptr;
	Varen::TRenderContextDX11* m_pRenderContext = nullptr;
	Varen::TPrimShader* m_pPrimShader = nullptr;
	Varen::TXUIRenderer* m_pRenderer = nullptr;
	APlomCursorTrail* m_pTrail = nullptr;
	APlomCursorTrail::FrameInput m_oInput;
};

// Pixels are sampled at their centres, GUI (x + 0.5, y + 0.5): half a pixel inside or outside
// the ribbon's edges at +-6 and the cap's boundary.
TEST_F(APlomCursorTrailGolden, TheRibbonIsTwelveUnitsWideAndEndsInARoundedCap)
{
	PaintStroke();
	ASSERT_EQ(m_pTrail->GetPointCount(), 3);
	Draw();
	const TUINT32 uiPaint = PaintPixel(255);
	for (int iX : {-20, 0, 30}) {
		SCOPED_TRACE(iX);
		EXPECT_TRUE(Colour(iX, 0, uiPaint));
		EXPECT_TRUE(Colour(iX, 5, uiPaint));
		EXPECT_TRUE(Colour(iX, -6, uiPaint));
		EXPECT_TRUE(Colour(iX, 6, kCursorTrailGoldenBlack));
		EXPECT_TRUE(Colour(iX, -7, kCursorTrailGoldenBlack));
	}
	// Before the stroke's start nothing; past its head the cap, a half octagon of radius 6: at
	// 3.5 beyond the head its edge is at 4.55, where a square end would still cover 5.5.
	const int iHead = int(kCursorTrailGoldenEnd);
	EXPECT_TRUE(Colour(-45, 0, kCursorTrailGoldenBlack));
	EXPECT_TRUE(Colour(iHead + 3, 0, uiPaint));
	EXPECT_TRUE(Colour(iHead + 3, 3, uiPaint));
	EXPECT_TRUE(Colour(iHead + 3, 5, kCursorTrailGoldenBlack));
	EXPECT_TRUE(Colour(iHead + 3, -6, kCursorTrailGoldenBlack));
	EXPECT_TRUE(Colour(iHead - 1, 5, uiPaint));
	EXPECT_TRUE(Colour(iHead + 7, 0, kCursorTrailGoldenBlack));
}

TEST_F(APlomCursorTrailGolden, ItsAlphaIsTheLifeLeftBelowOneSecond)
{
	// Dried to half a second of life (the rate rises with the live points: read it back).
	PaintStroke();
	const TFLOAT fRate = 1.0f + 4.0f * TFLOAT(m_pTrail->GetLivePoints()) / TFLOAT(APlomCursorTrail::MAX_POINTS);
	Dry((APlomCursorTrail::POINT_LIFE - 0.5f) / fRate);
	const TFLOAT fLife = m_pTrail->GetPoint(m_pTrail->GetHead()).m_fLife;
	ASSERT_NEAR(fLife, 0.5f, 0.01f);
	for (TINT i = 0; i < m_pTrail->GetPointCount(); ++i)
		EXPECT_EQ(m_pTrail->GetPoint(m_pTrail->GetHead() - 1 - i).m_fLife, fLife) << i;
	Draw();
	const TUINT32 uiHalf = PaintPixel(TUINT32(fLife * 255.0f));
	for (int iX : {-20, 0, 30, int(kCursorTrailGoldenEnd) + 3}) EXPECT_TRUE(Colour(iX, 0, uiHalf, 3)) << iX;
	EXPECT_TRUE(Colour(0, 6, kCursorTrailGoldenBlack));
}

} // namespace
