#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Math/TMatrix44.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/Sky/ASky_DX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"

using namespace Varen;
using VarenTest::PixelNear;
using VarenTest::RGBA;

namespace {

class ASkyGLTest : public VarenTest::RenderFixture
{
protected:
	// The background of one camera, drawn into the fixture's 16 x 16 target.
	void DrawBackground(const TMatrix44& a_rCamera)
	{
		Clear({0.0f, 0.0f, 0.0f, 1.0f});
		ACamera oCamera;
		oCamera.SetMatrix(a_rCamera);
		m_pSky->Render(&oCamera);
		m_pSky->FlushBackground();
	}

	void SetUp() override
	{
		VarenTest::RenderFixture::SetUp();
		const ASky::ColourRecord oBackground = {{TVector4(1, 0, 0, 1), TVector4(0, 1, 0, 1), TVector4(0, 0, 1, 1), TVector4(0, 1, 0, 1)}};
		const ASky::ColourRecord aClouds[ASky::NUM_LAYERS] = {};
		// Made once the device is there: it compiles its programs on it.
		m_pSky = std::make_unique<ASky>();
		m_pSky->BlendSettings(1.0f, oBackground, aClouds);
	}

	void TearDown() override
	{
		m_pSky.reset();
		VarenTest::RenderFixture::TearDown();
	}

	std::unique_ptr<ASky> m_pSky;
};

// Pixel centres of the outer rows lie 15/16 of the way out; the quad reaches the cover scale.
TUINT32 Edge(float a_fNear, float a_fFar, float a_fScale)
{
	const float fT = 0.5f + 0.5f * (15.0f / 16.0f) / a_fScale;
	return TUINT32(std::lround((a_fNear * fT + a_fFar * (1.0f - fT)) * 255.0f));
}

TEST_F(ASkyGLTest, TheGradientRunsFromTheZenithAtTheTopToTheHorizonAtTheBottom)
{
	DrawBackground(TMatrix44::IDENTITY);
	const float fScale = m_pSky->GetLastBackground().m_fScale;
	const TUINT32 uiNear = Edge(1.0f, 0.0f, fScale);
	const TUINT32 uiFar = Edge(0.0f, 1.0f, fScale);
	for (int x : {0, 8, 15}) {
		EXPECT_TRUE(PixelNear(ReadPixel(x, 0), RGBA(uiNear, 0, uiFar, 255), 3)) << x;
		EXPECT_TRUE(PixelNear(ReadPixel(x, 15), RGBA(uiFar, 0, uiNear, 255), 3)) << x;
	}
}

TEST_F(ASkyGLTest, ARolledCameraKeepsTheZenithUpInTheWorld)
{
	// Rolled a quarter turn: the camera's right points down the world, so the sky's zenith
	// lies at the left of the screen.
	TMatrix44 oRolled = TMatrix44::IDENTITY;
	oRolled.AsBasisVector4(0) = TVector4(0.0f, 1.0f, 0.0f, 0.0f);
	oRolled.AsBasisVector4(1) = TVector4(-1.0f, 0.0f, 0.0f, 0.0f);
	DrawBackground(oRolled);
	const float fScale = m_pSky->GetLastBackground().m_fScale;
	const TUINT32 uiNear = Edge(1.0f, 0.0f, fScale);
	const TUINT32 uiFar = Edge(0.0f, 1.0f, fScale);
	EXPECT_TRUE(PixelNear(ReadPixel(0, 8), RGBA(uiNear, 0, uiFar, 255), 3));
	EXPECT_TRUE(PixelNear(ReadPixel(15, 8), RGBA(uiFar, 0, uiNear, 255), 3));
	EXPECT_TRUE(PixelNear(ReadPixel(0, 0), ReadPixel(0, 15), 1)) << "level across each column";
}

TEST_F(ASkyGLTest, TheBackgroundStaysBehindWhatIsDrawn)
{
	Clear({0.0f, 0.0f, 0.0f, 1.0f});
	DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f});
	ACamera oCamera;
	m_pSky->Render(&oCamera);
	m_pSky->FlushBackground();
	EXPECT_TRUE(PixelNear(ReadPixel(2, 8), RGBA(255, 255, 255, 255)));
	EXPECT_FALSE(PixelNear(ReadPixel(13, 8), RGBA(255, 255, 255, 255)));
	EXPECT_FALSE(PixelNear(ReadPixel(13, 8), RGBA(0, 0, 0, 255)));
}

} // namespace
