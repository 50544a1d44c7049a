/*
 * Draws rectangles, strips and a cached shape through the XUI renderer on a Direct3D 11 device and
 * compares single pixels of the result. The fixture sets up device, target, render context, shader
 * and renderer, then opens a scene on a black frame; each test draws into that frame and reads
 * texels back. Drawing colours are given as ARGB numbers and expected ones through RGBA, so a
 * wrong channel order shows up. The pixels checked lie both inside and outside the drawn area,
 * which catches shapes that are shifted, flipped or too large.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/XUI/TXUIFigurePoint.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/platform/d3d11/DepthStencilView.h"
#include "tests/support/SharedDevice.h"

namespace {

using namespace D3D11;
using Varen::T2GUITransform;
using Varen::TVector2;
using VarenTest::PixelNear;
using VarenTest::RGBA;

constexpr TUINT32 kXUIGoldenSize = 64;
// Opaque black has the same bits with red and blue swapped, so it can be compared with a pixel
// directly.
constexpr TUINT32 kXUIGoldenBlack = 0xFF000000;

// The renderer enters a scene without a swap chain: the frame is the fixture's target.
class XUIGoldenRender final : public Varen::TRenderDX11
{
public:
	// Sets the base class's flag by hand. SetUp raises it before BeginScene, and TearDown lowers
	// it after EndScene.
	void SetInScene(TBOOL a_bInScene) { m_bInScene = a_bInScene; }
};

// A 64 x 64 display on the shared device whose GUI root is the display: GUI (x, y) covers pixel
// (x + 32, y + 32), y downward. The XUI renderer draws through the real primitive shader.
class XUIRendererGolden : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(VarenTest::SharedDevice::Acquire(&m_pDevice, &m_pContext));
		m_pRender = new XUIGoldenRender();
		m_pRender->AttachDevice(m_pDevice, m_pContext);
		m_pRender->CreateStates();
		// The display gets the target's size, so that one GUI unit is one pixel and the tests can
		// work out pixel positions by adding 32.
		Varen::TRender::DisplayParams* pParams = m_pRender->GetCurrentDisplayParams();
		pParams->m_iWidth = kXUIGoldenSize;
		pParams->m_iHeight = kXUIGoldenSize;

		// CreateTexture returns a shader resource view. The render target view is made from it,
		// and Colour later reaches the texture through it, so it has to live as long as the tests
		// read pixels.
		m_pTargetView = m_pRender->CreateTexture(kXUIGoldenSize, kXUIGoldenSize, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr,
		                                         Varen::TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT,
		                                         0, 1);
		ASSERT_NE(m_pTargetView, nullptr);
		m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
		m_pDepth = VarenTest::CreateDepthStencilView(m_pDevice, kXUIGoldenSize);
		ASSERT_NE(m_pTarget, nullptr);
		ASSERT_NE(m_pDepth, nullptr);
		// The depth view is given to the renderer's own state as well as to the context, so both
		// name the same buffer.
		m_pRender->SetDepthStencilView(m_pDepth);
		m_pContext->OMSetRenderTargets(1, &m_pTarget, m_pDepth);
		const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		m_pContext->ClearRenderTargetView(m_pTarget, afBlack);
		// Depth starts at 1.0, the far end, and stencil at 0. The depth clip test relies on it:
		// nothing counts as drawn until a parent has written its depth.
		m_pContext->ClearDepthStencilView(m_pDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);

		m_pRenderContext = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), TFLOAT(kXUIGoldenSize),
		                                                 TFLOAT(kXUIGoldenSize));
		m_pRender->SetCurrentRenderContext(m_pRenderContext);
		m_pPrimShader = new Varen::TPrimShader();
		Varen::T2GUI::Open(TNULL);
		m_pRenderer = new Varen::TXUIRenderer();
		m_pRender->SetInScene(TTRUE);
		m_pRenderer->BeginScene();
		m_pRenderer->ResetViewport();
	}

	// Google Test runs this even when an assertion in SetUp failed, so several members may still
	// be null here. The scene is ended while the renderer and the device state it uses still
	// exist.
	void TearDown() override
	{
		if (m_pRenderer != nullptr) m_pRenderer->EndScene();
		if (m_pRender != nullptr) m_pRender->SetInScene(TFALSE);
		delete m_pRenderer;
		Varen::T2GUI::Close();
		if (m_pTexture != nullptr)
		{
			// The info is reached through the texture, so the view goes first, then the info and
			// the texture last.
			m_pTexture->GetInfo()->ReleaseView();
			delete m_pTexture->GetInfo();
			delete m_pTexture;
		}
		delete m_pPrimShader;
		// The renderer lets go of the context before it is deleted, so that it is not left with a
		// dangling pointer.
		if (m_pRender != nullptr) m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pRenderContext;
		// The device context holds references to bound views. Clearing its state drops them, so
		// that the releases below can free the target and the depth buffer.
		if (m_pContext != nullptr) m_pContext->ClearState();
		Varen::TRenderDX11::ReleaseAndClear(m_pDepth);
		Varen::TRenderDX11::ReleaseAndClear(m_pTarget);
		Varen::TRenderDX11::ReleaseAndClear(m_pTargetView);
		// The render object was attached to this device and context, so it is deleted before the
		// fixture gives back its references to them.
		delete m_pRender;
		Varen::TRenderDX11::ReleaseAndClear(m_pContext);
		Varen::TRenderDX11::ReleaseAndClear(m_pDevice);
	}

	// A 2 x 2 white texture with a view.
	Varen::TTexture* WhiteTexture()
	{
		// White leaves a tint unchanged when multiplied with it, so the pixel shows exactly the
		// colour set on the renderer. The fixture keeps and frees one texture, so call this at
		// most once in a test.
		const TUINT32 auiPixels[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
		m_pTexture = new Varen::TTexture();
		m_pTexture->m_pInfo = new Varen::TTextureInfo{2, 2, 1, 0, DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		m_pTexture->GetInfo()->SetView(
		    m_pRender->CreateTexture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, auiPixels, 0, D3D11_USAGE_DEFAULT, 0, 1));
		return m_pTexture;
	}

	// R, G, B bytes of the frame at (x, y), alpha forced opaque: the primitive shader leaves the
	// target's alpha alone.
	::testing::AssertionResult Colour(int a_iX, int a_iY, TUINT32 a_uiExpected)
	{
		ID3D11Resource* pResource = nullptr;
		// GetResource adds a reference, which is released once the texel has been read.
		m_pTargetView->GetResource(&pResource);
		const TUINT32 uiPixel = VarenTest::ReadTexel(m_pDevice, m_pContext, static_cast<ID3D11Texture2D*>(pResource),
		                                             TUINT32(a_iX), TUINT32(a_iY));
		pResource->Release();
		return PixelNear(uiPixel | 0xFF000000, a_uiExpected | 0xFF000000);
	}

	ID3D11Device* m_pDevice = nullptr;
	ID3D11DeviceContext* m_pContext = nullptr;
	XUIGoldenRender* m_pRender = nullptr;
	ID3D11ShaderResourceView* m_pTargetView = nullptr;
	ID3D11RenderTargetView* m_pTarget = nullptr;
	ID3D11DepthStencilView* m_pDepth = nullptr;
	Varen::TRenderContextDX11* m_pRenderContext = nullptr;
	Varen::TPrimShader* m_pPrimShader = nullptr;
	Varen::TXUIRenderer* m_pRenderer = nullptr;
	Varen::TTexture* m_pTexture = nullptr;
};

// A quad's four corners as an indexed strip, each vertex in one colour.
void XUIGoldenColouredQuad(Varen::TXUIRenderer* a_pRenderer, TVector2 a_vA, TVector2 a_vB, TUINT32 a_uiColour)
{
	// The corners zigzag: top left, top right, bottom left, bottom right. A strip over indices 0
	// to 3 then makes two triangles, 0-1-2 and 1-2-3, that fill the rectangle without crossing.
	const TVector2 avPoints[4] = {a_vA, TVector2(a_vB.x, a_vA.y), TVector2(a_vA.x, a_vB.y), a_vB};
	const TUINT32 auiColours[4] = {a_uiColour, a_uiColour, a_uiColour, a_uiColour};
	const TUINT16 auiIndices[4] = {0, 1, 2, 3};
	a_pRenderer->RenderIndexedTriStripColoured(avPoints, nullptr, auiColours, auiIndices, 4, 2, 4, 1.0f, 1.0f);
}

TEST_F(XUIRendererGolden, TintedQuadAndOpaqueFillKeepChannelOrderFromTheTopLeft)
{
	Varen::T2GUIMaterial oMaterial;
	oMaterial.SetTexture(WhiteTexture());
	m_pRenderer->SetMaterial(&oMaterial);
	// Blue in ARGB: a red and blue swap shows red here.
	m_pRenderer->SetColour(0xFF0000FF);
	// From (0, 0) to (32, 32) is the bottom right quarter, pixels 32 to 63 both ways, so (48, 48)
	// is its middle.
	m_pRenderer->RenderRectangle(TVector2(0.0f, 0.0f), TVector2(32.0f, 32.0f), TVector2(0.0f, 0.0f),
	                             TVector2(1.0f, 1.0f));
	m_pRenderer->SetColour(0xFFFF0000);
	// The opposite quarter, pixels 0 to 31. The filled rectangle must show the new red even though
	// the material is still set.
	m_pRenderer->RenderFilledRectangle(TVector2(-32.0f, -32.0f), TVector2(0.0f, 0.0f));
	// The material is a local, so it is taken off the renderer, which outlives it until TearDown.
	m_pRenderer->SetMaterial(nullptr);

	EXPECT_TRUE(Colour(48, 48, RGBA(0, 0, 255, 255)));
	EXPECT_TRUE(Colour(16, 16, RGBA(255, 0, 0, 255)));
	// The two quarters left empty: flipping either axis would put a colour here.
	EXPECT_TRUE(Colour(48, 16, kXUIGoldenBlack));
	EXPECT_TRUE(Colour(16, 48, kXUIGoldenBlack));
}

TEST_F(XUIRendererGolden, ViewportCountsFromTheTopLeft)
{
	// Bottom-left (-32, 0) and top-right (0, -32): the display's top-left quarter.
	m_pRenderer->SetViewport(-32.0f, 0.0f, 0.0f, -32.0f);
	m_pRenderer->SetColour(0xFF00FF00);
	// The fill asks for the whole display, so whatever stays black was cut off by the viewport.
	m_pRenderer->RenderFilledRectangle(TVector2(-32.0f, -32.0f), TVector2(32.0f, 32.0f));
	m_pRenderer->ResetViewport();

	EXPECT_TRUE(Colour(8, 8, RGBA(0, 255, 0, 255)));
	// The last pixel inside the quarter, which pins its far edge; (40, 8) and (8, 40) lie beyond
	// it.
	EXPECT_TRUE(Colour(31, 31, RGBA(0, 255, 0, 255)));
	EXPECT_TRUE(Colour(40, 8, kXUIGoldenBlack));
	EXPECT_TRUE(Colour(8, 40, kXUIGoldenBlack));
}

TEST_F(XUIRendererGolden, PushedTranslationMovesAQuadRightAndDown)
{
	T2GUITransform oIdentity;
	// The quad's centre moves to (16, 8), pixel (48, 40), so it covers 44 to 51 across and 36 to
	// 43 down.
	m_pRenderer->PushTransform(oIdentity, TVector2(16.0f, 8.0f), TVector2(0.0f, 0.0f));
	m_pRenderer->SetColour(0xFFFFFFFF);
	m_pRenderer->RenderFilledRectangle(TVector2(-4.0f, -4.0f), TVector2(4.0f, 4.0f));
	m_pRenderer->PopTransform();

	EXPECT_TRUE(Colour(48, 40, RGBA(255, 255, 255, 255)));
	// Close to the moved quad's top left corner, so its size is checked along with its position.
	EXPECT_TRUE(Colour(45, 37, RGBA(255, 255, 255, 255)));
	EXPECT_TRUE(Colour(32, 32, kXUIGoldenBlack));
	// Where the centre would be if a positive y moved the quad up: 32 - 8 = 24.
	EXPECT_TRUE(Colour(48, 24, kXUIGoldenBlack));
}

TEST_F(XUIRendererGolden, DepthClipShowsAChildOnlyOverWhatWasDrawnOpaqueBeforeIt)
{
	// The parent writes depth where it draws.
	m_pRenderer->SetColour(0xFFFF0000);
	// The parent covers pixels 16 to 31 both ways.
	m_pRenderer->RenderFilledRectangle(TVector2(-16.0f, -16.0f), TVector2(0.0f, 0.0f));
	// The arguments are the parent's left, bottom, right and top, in the order SetViewport takes
	// them. EndClip gets the same rectangle.
	m_pRenderer->BeginClip(-16.0f, 0.0f, 0.0f, -16.0f);
	// The child covers pixels 8 to 39, so it reaches past the parent on all four sides and only
	// the overlap may turn green.
	XUIGoldenColouredQuad(m_pRenderer, TVector2(-24.0f, -24.0f), TVector2(8.0f, 8.0f), 0xFF00FF00);
	m_pRenderer->EndClip(-16.0f, 0.0f, 0.0f, -16.0f);
	// After the clip the same child draws everywhere again.
	XUIGoldenColouredQuad(m_pRenderer, TVector2(12.0f, 12.0f), TVector2(24.0f, 24.0f), 0xFF0000FF);

	EXPECT_TRUE(Colour(24, 24, RGBA(0, 255, 0, 255)));
	// Near the parent's bottom left corner, to show that the overlap is filled up to its edges.
	EXPECT_TRUE(Colour(17, 30, RGBA(0, 255, 0, 255)));
	// This pixel and (36, 36) lie in the child but outside the parent, one before and one after
	// it.
	EXPECT_TRUE(Colour(10, 10, kXUIGoldenBlack));
	EXPECT_TRUE(Colour(36, 36, kXUIGoldenBlack));
	// The later quad covers pixels 44 to 55, where the parent drew nothing, so blue here shows
	// that EndClip lifted the depth condition.
	EXPECT_TRUE(Colour(50, 50, RGBA(0, 0, 255, 255)));
}

// A straight-edged outline: each point's handles lie on its segment's ends.
std::vector<Varen::TXUIFigurePoint> XUIGoldenOutline(const std::vector<TVector2>& a_rCorners)
{
	std::vector<Varen::TXUIFigurePoint> vecPoints;
	for (size_t i = 0; i < a_rCorners.size(); i++)
	{
		const TVector2& rCurr = a_rCorners[i];
		// The remainder closes the outline: after the last corner comes the first again.
		const TVector2& rNext = a_rCorners[(i + 1) % a_rCorners.size()];
		Varen::TXUIFigurePoint oPoint{};
		// The outgoing handle sits on the point itself and the incoming one on the next corner, so
		// the curve between them has no bend.
		oPoint.m_iX = oPoint.m_iHandleOutX = Varen::TXUIFigurePoint::ToUnits(rCurr.x);
		oPoint.m_iY = oPoint.m_iHandleOutY = Varen::TXUIFigurePoint::ToUnits(rCurr.y);
		oPoint.m_iHandleInX = Varen::TXUIFigurePoint::ToUnits(rNext.x);
		oPoint.m_iHandleInY = Varen::TXUIFigurePoint::ToUnits(rNext.y);
		vecPoints.push_back(oPoint);
	}
	return vecPoints;
}

std::vector<TVector2> XUIGoldenVertices(const Varen::TXUIShape& a_rShape)
{
	// Copies the positions into plain vectors, the form in which the renderer's triangle calls
	// take them.
	std::vector<TVector2> vecVertices;
	for (TUINT32 i = 0; i < a_rShape.GetNumVerts(); i++)
		vecVertices.emplace_back(a_rShape.GetVertices()[i].GetX(), a_rShape.GetVertices()[i].GetY());
	return vecVertices;
}

TEST_F(XUIRendererGolden, ShapeCacheFillAndItsFringeDrawAConcaveOutline)
{
	// An L 20 pixels across, centred by the cache: its notch is the quarter right of and below
	// (-2, -2).
	const std::vector<Varen::TXUIFigurePoint> vecOutline =
	    XUIGoldenOutline({{0, 0}, {20, 0}, {20, 8}, {8, 8}, {8, 20}, {0, 20}});
	Varen::TXUIShapeCache oCache(TNULL);
	Varen::TXUIShape* pShape =
	    oCache.GetShape(new Varen::TXUIShapeParams{vecOutline.data(), TUINT32(vecOutline.size())});
	ASSERT_NE(pShape, nullptr);
	// An outline of six corners splits into 6 - 2 = 4 triangles, and 4 * 3 = 12 indices.
	ASSERT_EQ(pShape->GetNumIndices(), 12);
	// The ring is one unit wide on both axes and has colours of its own, so it is drawn with the
	// coloured strip call instead of the renderer's colour.
	Varen::TXUIShape* pFringe = pShape->CreateFringe(1.0f, 1.0f, 0xFF00FF00);
	ASSERT_NE(pFringe, nullptr);

	// As a figure draws: the fill, then its fringe under the state the fill leaves.
	m_pRenderer->SetColour(0xFF00FF00);
	const std::vector<TVector2> vecFill = XUIGoldenVertices(*pShape);
	m_pRenderer->RenderIndexedTriList(vecFill.data(), nullptr, pShape->GetIndices(), pShape->GetNumIndices(), 2,
	                                  pShape->GetNumVerts(), 1.0f, 1.0f);
	const std::vector<TVector2> vecRing = XUIGoldenVertices(*pFringe);
	m_pRenderer->RenderIndexedTriStripColoured(vecRing.data(), nullptr, pFringe->GetColours(), pFringe->GetIndices(),
	                                           pFringe->GetNumIndices(), 2, pFringe->GetNumVerts(), 1.0f, 1.0f);
	// The fringe is deleted here by its caller, while the shape goes back to the cache that handed
	// it out, before the local cache is destroyed.
	delete pFringe;
	oCache.ReleaseShape(pShape);

	const TUINT32 uiGreen = RGBA(0, 255, 0, 255);
	// Centring moves the L by -10, so it spans pixels 22 to 41 and its notch starts at 8 - 10 + 32
	// = 30. At x = 26 and y = 38 the point is in the upright bar.
	EXPECT_TRUE(Colour(26, 38, uiGreen));  // the upright bar
	EXPECT_TRUE(Colour(38, 26, uiGreen));  // the lying bar
	EXPECT_TRUE(Colour(38, 38, kXUIGoldenBlack));  // the notch
	// The fill begins at pixel 22, so green at 21 can come from the fringe alone. Likewise the
	// fill ends before row 42.
	EXPECT_TRUE(Colour(21, 32, uiGreen));  // the fringe beyond the left edge
	EXPECT_TRUE(Colour(26, 42, uiGreen));  // and below the upright bar
	// Three or more pixels out from the fill, past the one unit ring, nothing may be drawn.
	EXPECT_TRUE(Colour(18, 32, kXUIGoldenBlack));
	EXPECT_TRUE(Colour(26, 45, kXUIGoldenBlack));
}

} // namespace
