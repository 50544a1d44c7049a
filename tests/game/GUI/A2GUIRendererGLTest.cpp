#include <gtest/gtest.h>

#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TSystemManager.h"
#include "game/GUI/A2GUIRenderer_DX11.h"
#include "game/Render/ARendererServices.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"

namespace {

using Varen::T2GUITransform;
using Varen::TVector2;
using VarenTest::PixelNear;
using VarenTest::RGBA;

// Opaque blue as the GUI gives colours (ARGB): a red/blue swap shows as red.
constexpr TUINT32 s_uiA2GUIBlue = 0xFF0000FF;
const TUINT32 s_uiA2GUIPixelBlue = RGBA(0, 0, 255, 255);
const TUINT32 s_uiA2GUIPixelBlack = RGBA(0, 0, 0, 255);

// The back end on the headless device with a 1280 x 720 display; each case draws inside one
// scene into the main target, cleared black, and reads it back before the scene ends.
class A2GUIRendererGL : public ::testing::Test
{
protected:
	enum
	{
		WIDTH = 1280,
		HEIGHT = 720,
	};

	void SetUp() override
	{
		ASSERT_TRUE(Varen::TSystemManager::Create());
		m_pRender = new Varen::TRenderDX11();
		ASSERT_TRUE(m_pRender->Create());
		const Varen::TRender::DisplayParams oParams = {WIDTH, HEIGHT, 32, Varen::TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                               TTRUE, TFALSE, 1};
		ASSERT_TRUE(m_pRender->CreateDisplay(oParams));
		m_pContext = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), TFLOAT(WIDTH), TFLOAT(HEIGHT));
		m_pPrevious = m_pRender->SetCurrentRenderContext(m_pContext);
		m_pShader = new Varen::TPrimShader();
		m_pRenderer = new A2GUIRenderer();

		m_pRender->Update(1.0f / 60.0f);
		ASSERT_TRUE(m_pRender->BeginScene());
		const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		m_pRender->GetDeviceContext()->ClearRenderTargetView(m_pRender->GetMainTargetView(), afBlack);
		m_pRender->ClearDepthStencil();
		m_pRenderer->BeginScene();
	}

	void TearDown() override
	{
		if (m_pRender->IsInScene()) m_pRender->EndScene();
		delete m_pRenderer;
		delete m_pShader;
		m_pRender->SetCurrentRenderContext(m_pPrevious);
		delete m_pContext;
		delete m_pRender;
		Varen::TSystemManager::Destroy();
	}

	// Opaque colour of the main target at (x, y), row 0 at the top.
	::testing::AssertionResult Colour(int a_iX, int a_iY, TUINT32 a_uiExpected)
	{
		const TUINT32 uiPixel = VarenTest::ReadTexel(m_pRender->GetDevice(), m_pRender->GetDeviceContext(),
		                                             m_pRender->GetMainTargetTexture(), a_iX, a_iY);
		return PixelNear(uiPixel | 0xFF000000, a_uiExpected);
	}

	Varen::TRenderDX11* m_pRender = nullptr;
	Varen::TRenderContextDX11* m_pContext = nullptr;
	Varen::TRenderContext* m_pPrevious = nullptr;
	Varen::TPrimShader* m_pShader = nullptr;
	A2GUIRenderer* m_pRenderer = nullptr;
};

TEST_F(A2GUIRendererGL, TintedQuadsKeepTheirChannelsAndYPointsUp)
{
	m_pRenderer->SetColour(s_uiA2GUIBlue);
	// Untextured, centred on the display.
	m_pRenderer->RenderFilledRectangle(TVector2(-100.0f, -50.0f), TVector2(100.0f, 50.0f));

	// Textured with white, above and right of the centre: GUI y 100..200 is rows 160..260.
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	ASSERT_NE(pTextures, nullptr);
	Varen::T2GUIMaterial* pMaterial = m_pRenderer->CreateMaterial(pTextures->GetWhiteTexture());
	m_pRenderer->SetMaterial(pMaterial);
	m_pRenderer->RenderRectangle(TVector2(200.0f, 100.0f), TVector2(300.0f, 200.0f), TVector2(0, 0), TVector2(1, 1));
	m_pRenderer->SetMaterial(nullptr);

	EXPECT_TRUE(Colour(640, 360, s_uiA2GUIPixelBlue));
	EXPECT_TRUE(Colour(545, 315, s_uiA2GUIPixelBlue));
	EXPECT_TRUE(Colour(535, 360, s_uiA2GUIPixelBlack));
	EXPECT_TRUE(Colour(890, 210, s_uiA2GUIPixelBlue));
	EXPECT_TRUE(Colour(890, 510, s_uiA2GUIPixelBlack)) << "drawn below the centre: y does not point up";
	m_pRenderer->DestroyMaterial(pMaterial);
	m_pRenderer->EndScene();
}

TEST_F(A2GUIRendererGL, PushedTranslationMovesTheDrawing)
{
	T2GUITransform oTranslation;
	oTranslation.m_Pos = TVector2(300.0f, -200.0f);
	m_pRenderer->PushTransform(oTranslation, TVector2(0, 0), TVector2(0, 0));
	m_pRenderer->SetColour(s_uiA2GUIBlue);
	m_pRenderer->RenderFilledRectangle(TVector2(-10.0f, -10.0f), TVector2(10.0f, 10.0f));
	m_pRenderer->PopTransform();

	EXPECT_TRUE(Colour(940, 560, s_uiA2GUIPixelBlue));
	EXPECT_TRUE(Colour(932, 552, s_uiA2GUIPixelBlue));
	EXPECT_TRUE(Colour(952, 560, s_uiA2GUIPixelBlack));
	EXPECT_TRUE(Colour(640, 360, s_uiA2GUIPixelBlack));
	m_pRenderer->EndScene();
}

TEST_F(A2GUIRendererGL, ClipViewportCountsFromTheTopLeft)
{
	// The GUI rectangle of the display's top-left 100 x 100 pixels.
	m_pRenderer->BeginClip(-640.0f, 260.0f, -540.0f, 360.0f);
	// Inside a clip the projection maps the display into the viewport scaled by their ratio, so
	// a fill far larger than the display covers the viewport.
	m_pRenderer->SetColour(s_uiA2GUIBlue);
	m_pRenderer->RenderFilledRectangle(TVector2(-100000.0f, -100000.0f), TVector2(100000.0f, 100000.0f));
	m_pRenderer->EndClip(-640.0f, 260.0f, -540.0f, 360.0f);

	EXPECT_TRUE(Colour(2, 2, s_uiA2GUIPixelBlue));
	EXPECT_TRUE(Colour(97, 97, s_uiA2GUIPixelBlue));
	EXPECT_TRUE(Colour(103, 50, s_uiA2GUIPixelBlack));
	EXPECT_TRUE(Colour(50, 103, s_uiA2GUIPixelBlack));
	EXPECT_TRUE(Colour(50, 670, s_uiA2GUIPixelBlack)) << "the viewport counted from the bottom";

	// The whole display again.
	m_pRenderer->SetColour(0xFF00FF00);
	m_pRenderer->RenderFilledRectangle(TVector2(600.0f, -360.0f), TVector2(640.0f, -320.0f));
	EXPECT_TRUE(Colour(1270, 710, RGBA(0, 255, 0, 255)));
	m_pRenderer->EndScene();
}

TEST_F(A2GUIRendererGL, UserInterfacePassBlendsByAlpha)
{
	// The back end keeps the primitive shader's blend; the frame's user-interface pass leaves it
	// blending by alpha, as the XUI pass does.
	m_pRenderer->SetColour(0x80FFFFFF);
	m_pRenderer->RenderFilledRectangle(TVector2(-640.0f, 0.0f), TVector2(0.0f, 360.0f));
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_XUI);
	m_pRenderer->RenderFilledRectangle(TVector2(0.0f, 0.0f), TVector2(640.0f, 360.0f));

	EXPECT_TRUE(Colour(320, 180, RGBA(255, 255, 255, 255))) << "opaque before the pass";
	EXPECT_TRUE(Colour(960, 180, RGBA(128, 128, 128, 255)));
	m_pRenderer->EndScene();
}

} // namespace
