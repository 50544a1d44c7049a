/*
 * Draws batches of primitives with a real renderer on a 1280 x 720 target and reads pixels back to
 * see what was covered and in which colour. Each test begins a frame cleared to blue, opens a
 * batch, writes vertices in clip space and ends the batch, which draws it. Blue therefore means
 * that nothing was drawn there. Besides topology, blending and textures, the tests cover the
 * limits on vertices in a batch and batches in a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TSystemManager.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace D3D11;
using Varen::TPrimShader;
using Varen::TRenderDX11;
using VarenTest::PixelNear;
using VarenTest::RGBA;

// Vertex colours are written as alpha, red, green, blue from the top byte down, whereas pixels
// read back are compared with values built by RGBA().
constexpr TUINT32 RED = 0xFFFF0000;
constexpr TUINT32 GREEN = 0xFF00FF00;

// The renderer with a 1280 x 720 display on the headless device: batches draw inside a
// scene into the main target, which the test reads back before the scene ends.
class PrimShader : public ::testing::Test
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
		m_pRender = new TRenderDX11();
		ASSERT_TRUE(m_pRender->Create());
		const Varen::TRender::DisplayParams oParams = {WIDTH, HEIGHT, 32, Varen::TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                               TTRUE, TFALSE, 1};
		ASSERT_TRUE(m_pRender->CreateDisplay(oParams));
		m_pContext3D = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), 640.0f, 480.0f);
		// The earlier context is kept so that TearDown can put it back.
		m_pPrevious = m_pRender->SetCurrentRenderContext(m_pContext3D);
		m_pShader = new TPrimShader();
	}

	void TearDown() override
	{
		// Tests read their pixels with the scene still open, so it is closed here before anything
		// it uses goes.
		if (m_pRender->IsInScene()) m_pRender->EndScene();
		delete m_pShader;
		if (m_pTexture != nullptr)
		{
			// Texture() attached this view, so it is released before the texture itself is
			// destroyed.
			m_pTexture->GetInfo()->ReleaseView();
			Varen::TTextureManager::GetSingleton()->DestroyRuntimeTexture(m_pTexture);
		}
		// Null unless Texture() had to make the manager itself.
		delete m_pTextures;
		// Restored first, so the renderer does not keep a deleted context as its current one.
		m_pRender->SetCurrentRenderContext(m_pPrevious);
		delete m_pContext3D;
		delete m_pRender;
		Varen::TSystemManager::Destroy();
	}

	// A new scene with the main target cleared to blue.
	void BeginFrame()
	{
		// Lets a test call this repeatedly, each call closing the previous frame.
		if (m_pRender->IsInScene())
		{
			ASSERT_TRUE(m_pRender->EndScene());
		}
		m_pRender->Update(1.0f / 60.0f);
		ASSERT_TRUE(m_pRender->BeginScene());
		const float afBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
		m_pRender->GetDeviceContext()->ClearRenderTargetView(m_pRender->GetMainTargetView(), afBlue);
		m_pRender->ClearDepthStencil();
	}

	// Fills the current vertex in place and then advances. With no open batch or a full one, the
	// write goes to scratch memory and the vertex is not counted.
	void Vertex(float a_fX, float a_fY, TUINT32 a_uiColour, float a_fU = 0.0f, float a_fV = 0.0f)
	{
		*m_pShader->GetCurrentVertex() = {a_fX, a_fY, 0.5f, a_uiColour, a_fU, a_fV};
		m_pShader->AddVert();
	}

	// A rectangle in clip space as a triangle strip.
	void Rectangle(float a_fX0, float a_fY0, float a_fX1, float a_fY1, TUINT32 a_uiColour)
	{
		// Left to right on the first row, then on the second: each new strip vertex forms a
		// triangle with the two before it, so four cover the rectangle.
		Vertex(a_fX0, a_fY0, a_uiColour, 0, 0);
		Vertex(a_fX1, a_fY0, a_uiColour, 1, 0);
		Vertex(a_fX0, a_fY1, a_uiColour, 0, 1);
		Vertex(a_fX1, a_fY1, a_uiColour, 1, 1);
	}

	// R, G, B, A bytes of the main target at (x, y), row 0 at the top.
	TUINT32 Pixel(int a_iX, int a_iY)
	{
		return VarenTest::ReadTexel(m_pRender->GetDevice(), m_pRender->GetDeviceContext(),
		                            m_pRender->GetMainTargetTexture(), a_iX, a_iY);
	}

	// Opaque colour, ignoring the destination alpha that the shader leaves alone.
	::testing::AssertionResult Colour(int a_iX, int a_iY, TUINT32 a_uiExpected)
	{
		// Setting the alpha byte on both sides leaves only red, green and blue to compare.
		return PixelNear(Pixel(a_iX, a_iY) | 0xFF000000, a_uiExpected | 0xFF000000);
	}

	// The fixture remembers one texture and TearDown frees only that one, so a test should call
	// this once.
	Varen::TTexture* Texture(TUINT32 a_uiColour)
	{
		// The renderer makes the texture manager with the display when it can.
		if (Varen::TTextureManager::GetSingleton() == nullptr) m_pTextures = new Varen::TTextureManager();
		const TUINT32 aPixels[4] = {a_uiColour, a_uiColour, a_uiColour, a_uiColour};
		Varen::TTextureInfo oInfo = {2, 2, 1, 0, DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		m_pTexture = Varen::TTextureManager::GetSingleton()->CreateRuntimeTexture(oInfo);
		m_pTexture->GetInfo()->SetView(
		    m_pRender->CreateTexture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, aPixels, 0, D3D11_USAGE_DEFAULT, 0, 1));
		return m_pTexture;
	}

	TRenderDX11* m_pRender = nullptr;
	Varen::TRenderContextDX11* m_pContext3D = nullptr;
	Varen::TRenderContext* m_pPrevious = nullptr;
	TPrimShader* m_pShader = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	Varen::TTexture* m_pTexture = nullptr;
};

// Clip-space y of the centre of pixel row 360.
constexpr float ROW_360 = 1.0f - 2.0f * 360.5f / 720.0f;

TEST_F(PrimShader, StripsListsAndLinesDrawTheirTopology)
{
	BeginFrame();
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLESTRIP);
	// A clip-space x maps to column (x + 1) x 640, so this covers columns 0 to 319 and, from y = 1
	// to 0, rows 0 to 359.
	Rectangle(-1.0f, 1.0f, -0.5f, 0.0f, RED);
	m_pShader->EndRendering();

	// Two triangles of a list: the upper-right quarter.
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLELIST);
	// A list shares no vertices between triangles, so the two corners on the diagonal are given
	// twice.
	const float afList[6][2] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}};
	for (const auto& rPoint : afList)
		Vertex(rPoint[0], rPoint[1], GREEN);
	m_pShader->EndRendering();

	// A line strip along row 360 from the left edge to the middle, and a line list of two
	// segments in the right half.
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_LINESTRIP);
	// ROW_360 is 1 - 721 / 720, about -0.0014. It runs through the pixel centres, so the line does
	// not fall between two rows.
	Vertex(-1.0f, ROW_360, RED);
	Vertex(-0.5f, ROW_360, RED);
	Vertex(0.0f, ROW_360, RED);
	m_pShader->EndRendering();
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_LINELIST);
	// The four points are at columns 800, 960, 1120 and 1280. The pairs are not joined, which
	// leaves columns 960 to 1119 blue.
	Vertex(0.25f, ROW_360, GREEN);
	Vertex(0.5f, ROW_360, GREEN);
	Vertex(0.75f, ROW_360, GREEN);
	Vertex(1.0f, ROW_360, GREEN);
	m_pShader->EndRendering();

	const TUINT32 PIXEL_RED = RGBA(255, 0, 0, 255);
	const TUINT32 PIXEL_GREEN = RGBA(0, 255, 0, 255);
	EXPECT_TRUE(Colour(100, 100, PIXEL_RED));
	EXPECT_TRUE(Colour(500, 100, RGBA(0, 0, 255, 255)));
	EXPECT_TRUE(Colour(1200, 100, PIXEL_GREEN));
	EXPECT_TRUE(Colour(900, 300, RGBA(0, 0, 255, 255))) << "no third triangle";
	EXPECT_TRUE(Colour(300, 360, PIXEL_RED));
	// Column 500 is in the second segment, from 320 to 640, which is there only if the strip joins
	// its third vertex to the second.
	EXPECT_TRUE(Colour(500, 360, PIXEL_RED));
	EXPECT_TRUE(Colour(850, 360, PIXEL_GREEN));
	EXPECT_TRUE(Colour(1040, 360, RGBA(0, 0, 255, 255))) << "between the two segments";
	EXPECT_TRUE(Colour(1200, 360, PIXEL_GREEN));
	EXPECT_TRUE(Colour(300, 500, RGBA(0, 0, 255, 255)));
}

TEST_F(PrimShader, BadCountsAndTypesAreReportedAndStillDrawn)
{
	struct Case
	{
		TUINT32 m_eType;
		int m_iVertices;
		const char* m_szReport;
	};
	const Case aCases[] = {
		{TPrimShader::PRIMTYPE_LINELIST, 3, "( a_uiNumVerts & 1 ) == 0"},
		{TPrimShader::PRIMTYPE_LINESTRIP, 1, "a_uiNumVerts >= 2"},
		{7, 4, "unknown prim type"},
	};
	for (const Case& rCase : aCases)
	{
		// Each case clears the target, so the picture checked after the loop is that of the last
		// case.
		BeginFrame();
		VarenTest::AssertCapture oCapture;
		m_pShader->StartRendering(rCase.m_eType);
		// The first two points make a line on row 360; all four, taken as a strip, fill the
		// lower-left quarter.
		const float afPoints[4][2] = {{-1.0f, ROW_360}, {0.0f, ROW_360}, {-1.0f, -1.0f}, {0.0f, -1.0f}};
		for (int i = 0; i < rCase.m_iVertices; i++)
			Vertex(afPoints[i][0], afPoints[i][1], RED);
		m_pShader->EndRendering();
		// Exactly one report for each case, so a bad count or type sets off no further ones.
		EXPECT_EQ(oCapture.Count(), 1u) << rCase.m_szReport;
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport)) << rCase.m_szReport;
	}
	// The unknown type drew its four vertices as a strip: the lower-left quarter.
	EXPECT_TRUE(Colour(300, 600, RGBA(255, 0, 0, 255)));
}

TEST_F(PrimShader, BlendModes)
{
	struct Case
	{
		TUINT32 m_eMode;
		TUINT32 m_uiExpected;
	};
	// Red of alpha 0x80 over blue.
	const Case aCases[] = {
		{TPrimShader::BLENDMODE_OPAQUE, RGBA(255, 0, 0, 255)},
		{TPrimShader::BLENDMODE_ADDITIVE, RGBA(255, 0, 255, 255)},
		{TPrimShader::BLENDMODE_ALPHA, RGBA(128, 0, 127, 255)},
		{5, RGBA(128, 0, 127, 255)},
	};
	for (const Case& rCase : aCases)
	{
		BeginFrame();
		m_pShader->SetBlendMode(rCase.m_eMode);
		m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLESTRIP);
		// Alpha 0x80 is 128/255, so blending gives red 128 and leaves blue 255 - 128 = 127. Opaque
		// ignores the alpha, additive adds the full red to the blue, and the unknown mode 5 blends
		// like alpha.
		Rectangle(-1.0f, 1.0f, 1.0f, -1.0f, 0x80FF0000);
		m_pShader->EndRendering();
		EXPECT_TRUE(Colour(640, 360, rCase.m_uiExpected)) << "mode " << rCase.m_eMode;
	}
}

TEST_F(PrimShader, ChangingTextureEndsTheBatchButSettingItAgainDoesNot)
{
	Varen::TTexture* pGreen = Texture(RGBA(0, 255, 0, 255));
	BeginFrame();
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLESTRIP);
	// White vertices show as white without a texture and as the texture's own green with it.
	Rectangle(-1.0f, 1.0f, 0.0f, -1.0f, 0xFFFFFFFF);
	m_pShader->SetTexture(TNULL);
	m_pShader->SetBlendMode(TPrimShader::BLENDMODE_OPAQUE);
	EXPECT_TRUE(m_pShader->IsLocked()) << "same values again";
	// The batch so far draws untextured; what follows goes nowhere.
	m_pShader->SetTexture(pGreen);
	// A different texture draws and closes the open batch, so the next rectangle is discarded and
	// EndRendering has nothing to draw.
	EXPECT_FALSE(m_pShader->IsLocked());
	Rectangle(0.0f, 1.0f, 1.0f, -1.0f, 0xFFFFFFFF);
	m_pShader->EndRendering();
	EXPECT_TRUE(Colour(300, 360, RGBA(255, 255, 255, 255)));
	EXPECT_TRUE(Colour(1000, 360, RGBA(0, 0, 255, 255)));

	// The next batch takes the texture.
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLESTRIP);
	Rectangle(0.0f, 1.0f, 1.0f, -1.0f, 0xFFFFFFFF);
	m_pShader->EndRendering();
	EXPECT_TRUE(Colour(1000, 360, RGBA(0, 255, 0, 255)));
}

TEST_F(PrimShader, BatchesBeyondTheFrameLimitDrawNothingUntilTheNextFrame)
{
	BeginFrame();
	VarenTest::AssertCapture oCapture;
	for (int i = 0; i < TPrimShader::MAX_BATCHES; i++)
	{
		m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLESTRIP);
		// A batch without vertices still uses up one of the frame's batches.
		m_pShader->EndRendering();
	}
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLESTRIP);
	// The refusal makes no report; the caller can see it only from IsLocked, and the vertices that
	// follow are dropped.
	EXPECT_FALSE(m_pShader->IsLocked());
	Rectangle(-1.0f, 1.0f, 1.0f, -1.0f, RED);
	m_pShader->EndRendering();
	EXPECT_EQ(oCapture.Count(), 0u);
	EXPECT_TRUE(Colour(640, 360, RGBA(0, 0, 255, 255)));

	BeginFrame();
	m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLESTRIP);
	Rectangle(-1.0f, 1.0f, 1.0f, -1.0f, RED);
	m_pShader->EndRendering();
	// The count started again with the new frame, so this is its first batch.
	EXPECT_EQ(m_pShader->GetNumUsedMeshes(), 1);
	EXPECT_TRUE(Colour(640, 360, RGBA(255, 0, 0, 255)));
}

TEST_F(PrimShader, AFullBatchKeepsItsVerticesAndHandsOutScratch)
{
	BeginFrame();
	VarenTest::AssertCapture oCapture;
	// Outside a batch the vertex is writable and nothing is counted.
	ASSERT_NE(m_pShader->GetCurrentVertex(), nullptr);
	*m_pShader->GetCurrentVertex() = {0, 0, 0, 0, 0, 0};
	m_pShader->AddVert();

	m_pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLELIST);
	// Five vertices more than the buffer holds: the extra ones are reported and not counted. The
	// point (2, 2) lies outside clip space, so the batch covers no pixels.
	for (int i = 0; i < TPrimShader::ONE_VERTEX_BUFFER_SIZE + 5; i++)
		Vertex(2.0f, 2.0f, RED);
	EXPECT_EQ(m_pShader->GetNumUsedVerts(), TPrimShader::ONE_VERTEX_BUFFER_SIZE);
	EXPECT_TRUE(oCapture.Saw("m_iNumUsedVerts < ONE_VERTEX_BUFFER_SIZE"));
	m_pShader->EndRendering();
}

} // namespace
