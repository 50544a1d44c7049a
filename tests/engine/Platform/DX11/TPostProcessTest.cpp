/*
 * Checks the blur's thirteen taps first as plain numbers and then by drawing. A source with one
 * lit texel is blurred into the fixture's target, so each pixel read back shows the weight of the
 * single tap that reaches that texel. The alpha variant adds weighting by source alpha and an
 * optional stencil view. The last test covers two effects that can be set up but only report when
 * asked to draw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TDOF.h"
#include "engine/Platform/DX11/TPostProcess.h"
#include "engine/Platform/DX11/TTonemap.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"

using namespace D3D11;
using Varen::TPostProcess;
using Varen::TVector4;

namespace VarenTest {

namespace {

TEST(TPostProcessTaps, ThirteenTapsAtTexelSpacingWithWeightsSummingToOne)
{
	TVector4 avOffsets[TPostProcess::NUM_SAMPLE_REGISTERS] = {};
	TVector4 avWeights[TPostProcess::NUM_SAMPLE_REGISTERS] = {};
	TPostProcess::ComputeGaussTaps(640, 360, avOffsets, avWeights);

	// x-major: (-2, 0), (-1, -1), (-1, 0), (-1, 1), (0, -2) ... (2, 0); the centre is tap 6.
	const float aafExpected[TPostProcess::NUM_GAUSS_TAPS][2] = {
		{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -1}, {1, 0}, {1, 1}, {2, 0},
	};
	float fSum = 0.0f;
	for (int i = 0; i < TPostProcess::NUM_GAUSS_TAPS; i++)
	{
		// Offsets are in texture coordinates: one texel across is 1/640 and one down is 1/360.
		EXPECT_FLOAT_EQ(avOffsets[i].x, aafExpected[i][0] / 640.0f) << i;
		EXPECT_FLOAT_EQ(avOffsets[i].y, aafExpected[i][1] / 360.0f) << i;
		EXPECT_FLOAT_EQ(avWeights[i].w, avWeights[i].x) << i;
		if (i != 6)
		{
			EXPECT_LT(avWeights[i].x, avWeights[6].x) << i;
		}
		fSum += avWeights[i].x;
	}
	EXPECT_NEAR(fSum, 1.0f, 1e-6f);
	// exp(0) / (1 + 4 exp(-1/2) + 4 exp(-1) + 4 exp(-2)).
	EXPECT_NEAR(avWeights[6].x, 0.183861f, 1e-5f);
	// The arrays start zeroed, so this catches a weight written past the last tap.
	EXPECT_FLOAT_EQ(avWeights[TPostProcess::NUM_GAUSS_TAPS].x, 0.0f);
}

// Blur passes from a 16 x 16 source with one lit texel at (8, 8) into the fixture's target.
class TPostProcessBlur : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		m_pPostProcess = new TPostProcess(m_pRender);
	}

	void TearDown() override
	{
		// The effect and the source view go before the base fixture takes down what they were
		// created from.
		delete m_pPostProcess;
		if (m_pSource != nullptr) m_pSource->Release();
		RenderFixture::TearDown();
	}

	void MakeSource(TUINT32 a_uiLitTexel)
	{
		std::vector<TUINT32> vecTexels(SIZE * SIZE, 0);
		vecTexels[8 * SIZE + 8] = a_uiLitTexel;
		m_pSource = m_pRender->CreateTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, vecTexels.data(), 0,
		                                     D3D11_USAGE_DEFAULT, 0, 1);
		ASSERT_NE(m_pSource, nullptr);
		// A grey target tells a pixel the blur wrote as zero from one it never touched.
		Clear({0.5f, 0.5f, 0.5f, 0.5f});
	}

	// A depth-stencil texture with its stencil plane cleared to a value, read through a view.
	ID3D11ShaderResourceView* MakeStencilView(TUINT8 a_uiStencil)
	{
		D3D11_TEXTURE2D_DESC oDesc = {};
		oDesc.Width = SIZE;
		oDesc.Height = SIZE;
		oDesc.MipLevels = 1;
		oDesc.ArraySize = 1;
		// Typeless, so that one texture can have both a depth-stencil view and a shader view.
		oDesc.Format = DXGI_FORMAT_R24G8_TYPELESS;
		oDesc.SampleDesc.Count = 1;
		oDesc.Usage = D3D11_USAGE_DEFAULT;
		oDesc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
		ID3D11Texture2D* pTexture = nullptr;
		EXPECT_TRUE(SUCCEEDED(m_pDevice->CreateTexture2D(&oDesc, nullptr, &pTexture)));
		if (pTexture == nullptr) return nullptr;
		D3D11_DEPTH_STENCIL_VIEW_DESC oDepthDesc = {};
		oDepthDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
		oDepthDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
		ID3D11DepthStencilView* pDepth = nullptr;
		m_pDevice->CreateDepthStencilView(pTexture, &oDepthDesc, &pDepth);
		if (pDepth != nullptr)
		{
			// Only the stencil flag is passed, so the depth value of 1.0 has no effect.
			m_pContext->ClearDepthStencilView(pDepth, D3D11_CLEAR_STENCIL, 1.0f, a_uiStencil);
			pDepth->Release();
		}
		D3D11_SHADER_RESOURCE_VIEW_DESC oViewDesc = {};
		// This format exposes the stencil plane alone, as an unsigned integer in the green
		// channel.
		oViewDesc.Format = DXGI_FORMAT_X24_TYPELESS_G8_UINT;
		oViewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
		oViewDesc.Texture2D.MipLevels = 1;
		ID3D11ShaderResourceView* pView = nullptr;
		m_pDevice->CreateShaderResourceView(pTexture, &oViewDesc, &pView);
		// The view holds its own reference to the texture. The caller has to release the view,
		// which is null if its creation failed.
		pTexture->Release();
		return pView;
	}

	// The centre pixel of the lit texel blurred with the stencil plane cleared to a value.
	TUINT32 StencilBlurCentre(TUINT8 a_uiStencil)
	{
		MakeSource(RGBA(255, 255, 255, 255));
		ID3D11ShaderResourceView* pStencil = MakeStencilView(a_uiStencil);
		// A marker far from both expected colours, so a missing view fails the test.
		if (pStencil == nullptr) return 0xDEADBEEF;
		m_pPostProcess->ApplyAlphaGaussBlur(m_pSource, 1.0f, pStencil);
		pStencil->Release();
		return ReadPixel(8, 8);
	}

	TPostProcess* m_pPostProcess = nullptr;
	ID3D11ShaderResourceView* m_pSource = nullptr;
};

// Weights of the taps at distance 0, 1 (edge), sqrt 2 (diagonal) and 2, in bytes of 255.
constexpr TUINT32 CENTRE = 47, EDGE = 28, DIAGONAL = 17, FAR = 6;


TEST_F(TPostProcessBlur, GaussBlurSpreadsATexelOverTheTaps)
{
	MakeSource(RGBA(255, 255, 255, 255));
	m_pPostProcess->ApplyGaussBlur(m_pSource, 1.0f);
	// The centre weight is 0.183861 x 255 = 46.9, so 47. The others scale it by exp(-1/2), exp(-1)
	// and exp(-2), giving 28.4, 17.2 and 6.3.
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(CENTRE, CENTRE, CENTRE, CENTRE)));
	EXPECT_TRUE(PixelNear(ReadPixel(9, 8), RGBA(EDGE, EDGE, EDGE, EDGE)));
	EXPECT_TRUE(PixelNear(ReadPixel(8, 7), RGBA(EDGE, EDGE, EDGE, EDGE)));
	EXPECT_TRUE(PixelNear(ReadPixel(9, 9), RGBA(DIAGONAL, DIAGONAL, DIAGONAL, DIAGONAL)));
	EXPECT_TRUE(PixelNear(ReadPixel(6, 8), RGBA(FAR, FAR, FAR, FAR)));
	// Three texels across, and in the next check one across by two up, match no tap offset.
	EXPECT_TRUE(PixelNear(ReadPixel(11, 8), RGBA(0, 0, 0, 0)));
	EXPECT_TRUE(PixelNear(ReadPixel(7, 6), RGBA(0, 0, 0, 0)));
}

TEST_F(TPostProcessBlur, ScaleWidensTheTapSpacing)
{
	MakeSource(RGBA(255, 255, 255, 255));
	// The offsets double while the weights stay: the edge tap moves to 2 texels and the far tap to
	// 4, and a pixel 1 texel away falls between taps.
	m_pPostProcess->ApplyGaussBlur(m_pSource, 2.0f);
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(CENTRE, CENTRE, CENTRE, CENTRE)));
	EXPECT_TRUE(PixelNear(ReadPixel(10, 8), RGBA(EDGE, EDGE, EDGE, EDGE)));
	EXPECT_TRUE(PixelNear(ReadPixel(9, 8), RGBA(0, 0, 0, 0)));
	EXPECT_TRUE(PixelNear(ReadPixel(12, 8), RGBA(FAR, FAR, FAR, FAR)));
}

TEST_F(TPostProcessBlur, AlphaBlurWeightsByAlphaAndClearsIt)
{
	MakeSource(RGBA(255, 0, 255, 128));
	m_pPostProcess->ApplyAlphaGaussBlur(m_pSource, 1.0f, nullptr);
	// 0.1839 x 128 / 255 of full red and blue.
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(24, 0, 24, 0)));
	// The edge weight is 0.1115, and 0.1115 x 128 = 14.3, so 14.
	EXPECT_TRUE(PixelNear(ReadPixel(9, 8), RGBA(14, 0, 14, 0)));
	EXPECT_TRUE(PixelNear(ReadPixel(2, 2), RGBA(0, 0, 0, 0)));
}

TEST_F(TPostProcessBlur, StencilZeroRemovesSamplesAndAlphaIsOne)
{
	// With a stencil view the output alpha is 255 even where every sample is removed; without one
	// it is 0.
	EXPECT_TRUE(PixelNear(StencilBlurCentre(0), RGBA(0, 0, 0, 255)));
}

TEST_F(TPostProcessBlur, StencilOneKeepsTheSample)
{
	EXPECT_TRUE(PixelNear(StencilBlurCentre(1), RGBA(CENTRE, CENTRE, CENTRE, 255)));
}

TEST_F(RenderFixture, InertEffectsKeepTheirSetUpAndReportDrawing)
{
	AssertCapture oCapture;
	Varen::TTonemap oTonemap(m_pRender);
	EXPECT_NE(oTonemap.GetRenderTarget(), nullptr);
	oTonemap.SetBlend(0.25f);
	EXPECT_EQ(oCapture.Count(), 0u);
	oTonemap.SetBlend(1.5f);
	EXPECT_TRUE(oCapture.Saw("a_fBlend <= 1.0f"));
	oTonemap.Render();
	EXPECT_TRUE(oCapture.Saw("TFALSE"));

	Varen::TDOF oDOF(m_pRender);
	const float afDefaults[Varen::TDOF::NUM_PARAMS] = {3.0f, 15.0f, 1.0f, 20.0f, 0.95f};
	for (int i = 0; i < Varen::TDOF::NUM_PARAMS; i++) EXPECT_FLOAT_EQ(oDOF.GetParam(i), afDefaults[i]) << i;
	// The reports from the tone map are already counted, so the two calls below are measured
	// against this number.
	const size_t uiReports = oCapture.Count();
	oDOF.Render();
	oDOF.RenderBlur();
	EXPECT_EQ(oCapture.Count(), uiReports + 2);
}

} // namespace

} // namespace VarenTest
