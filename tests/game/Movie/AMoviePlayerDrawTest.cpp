/*
 * Draws decoded movie pictures into a small render target and checks the pixels and the plane
 * textures that result. The target is first cleared to a colour that the movies do not use, so a
 * draw that did nothing is easy to tell from a wrong colour. Clips come from MovieTestClips and
 * are played through the player of MoviePlayerFixture; Render then shows the current picture,
 * whose planes can be read back and compared with the decoder's bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/Movie/MovieTestSupport.h"
#include "tools/formats/OggClipWriter.h"

namespace VarenTest {
namespace {

const Colour s_oMovieDrawClear = {1.0f, 0.0f, 1.0f, 1.0f};

// BT.601 studio range, as the pixel program computes it, to bytes.
TUINT32 MovieDrawExpectedRGB(TUINT8 a_uiY, TUINT8 a_uiU, TUINT8 a_uiV)
{
	// Luma 16 gives nearly 0 and luma 235 gives 1.164 * (235 / 255 - 0.0625), nearly 1. Neutral
	// chroma 128 is slightly above 0.5 after division by 255, so black and white can come out one
	// step off, which the tolerance of 1 in the tests allows for.
	const double y = a_uiY / 255.0 - 0.0625;
	const double u = a_uiU / 255.0 - 0.5;
	const double v = a_uiV / 255.0 - 0.5;
	auto Byte = [](double a_dValue) { return TUINT32(std::lround(std::clamp(a_dValue, 0.0, 1.0) * 255.0)); };
	return RGBA(Byte(1.164 * y + 1.596 * v), Byte(1.164 * y - 0.391 * u - 0.813 * v), Byte(1.164 * y + 2.018 * u), 255);
}

class AMoviePlayerDrawTest : public MoviePlayerFixture
{
protected:
	void DrawMovie()
	{
		Clear(s_oMovieDrawClear);
		m_pPlayer->Render(0.0f);
	}

	// The three planes read back from their textures against the picture's bytes.
	void ExpectPlanesHold(const THEORAPLAY_VideoFrame& a_rFrame)
	{
		const AMoviePlanes& rPlanes = m_pPlayer->GetPlanes();
		ASSERT_EQ(rPlanes.GetWidth(), a_rFrame.width);
		ASSERT_EQ(rPlanes.GetHeight(), a_rFrame.height);
		const size_t uiLuma = size_t(a_rFrame.width) * a_rFrame.height;
		// The colour planes have half the width and half the height, and follow the luma plane
		// without gaps: Y, then U, then V.
		const size_t uiChroma = size_t(a_rFrame.width / 2) * (a_rFrame.height / 2);
		const size_t auiOffsets[3] = {0, uiLuma, uiLuma + uiChroma};
		const size_t auiSizes[3] = {uiLuma, uiChroma, uiChroma};
		for (int i = 0; i < 3; i++) {
			const std::vector<TUINT8> vecRead = ReadLevel(rPlanes.GetViews()[i], 0);
			const std::vector<TUINT8> vecFrame(a_rFrame.pixels + auiOffsets[i], a_rFrame.pixels + auiOffsets[i] + auiSizes[i]);
			EXPECT_EQ(vecRead, vecFrame) << "plane " << i;
		}
	}
};

TEST_F(AMoviePlayerDrawTest, PicturesReadBackAsTheirBT601Colours)
{
	struct MovieColourCase
	{
		TUINT32 m_uiColourRGB;
		TUINT8 m_uiY; // as decoded; 0 for a colour checked by the formula only
		TUINT32 m_uiPixel;
	};
	const MovieColourCase kMovieDrawColours[] = {
	    {0x000000, 16, RGBA(0, 0, 0, 255)},
	    {0xFFFFFF, 235, RGBA(255, 255, 255, 255)},
	    {0x3060A0, 0, 0},
	    {0xC04020, 0, 0},
	};
	for (const MovieColourCase& rCase : kMovieDrawColours) {
		SCOPED_TRACE(rCase.m_uiColourRGB);
		PlayClip(MovieTestClips::Solid(rCase.m_uiColourRGB));
		const THEORAPLAY_VideoFrame* pFrame = m_pPlayer->GetCurrentFrame();
		const size_t uiLuma = size_t(pFrame->width) * pFrame->height;
		// A quarter of the luma size equals half width times half height only for even dimensions,
		// as these solid clips have.
		const size_t uiChroma = uiLuma / 4;
		// Half the luma size is the start of the middle row; half a width more is its centre. The
		// picture has one colour, so any sample would do, but the centre is away from the edges.
		const TUINT8 uiY = pFrame->pixels[uiLuma / 2 + pFrame->width / 2];
		const TUINT8 uiU = pFrame->pixels[uiLuma + uiChroma / 2];
		const TUINT8 uiV = pFrame->pixels[uiLuma + uiChroma + uiChroma / 2];
		if (rCase.m_uiY != 0) {
			EXPECT_EQ(uiY, rCase.m_uiY);
			EXPECT_EQ(uiU, 128);
			EXPECT_EQ(uiV, 128);
		}
		DrawMovie();
		// Black and white are compared with fixed pixels, so that the formula is not the only
		// judge. The other colours use the decoded samples, because compression may shift them
		// from the colour asked for.
		const TUINT32 uiExpected = rCase.m_uiY != 0 ? rCase.m_uiPixel : MovieDrawExpectedRGB(uiY, uiU, uiV);
		EXPECT_TRUE(PixelNear(ReadPixel(SIZE / 2, SIZE / 2), uiExpected, 1));
		// The corners show that the picture covers the whole target, not only its middle.
		EXPECT_TRUE(PixelNear(ReadPixel(0, 0), uiExpected, 1));
		EXPECT_TRUE(PixelNear(ReadPixel(SIZE - 1, SIZE - 1), uiExpected, 1));
		m_pPlayer->StopMovie();
	}
}

TEST_F(AMoviePlayerDrawTest, NothingIsDrawnWhilePausedOrStopped)
{
	PlayClip(MovieTestClips::Solid(0xFFFFFF));
	m_pPlayer->PauseMovie(TTRUE);
	DrawMovie();
	// The clear colour is still there, so a paused movie draws nothing at all rather than its last
	// picture.
	EXPECT_TRUE(PixelNear(ReadPixel(SIZE / 2, SIZE / 2), RGBA(255, 0, 255, 255), 1));
	m_pPlayer->PauseMovie(TFALSE);
	DrawMovie();
	EXPECT_TRUE(PixelNear(ReadPixel(SIZE / 2, SIZE / 2), RGBA(255, 255, 255, 255), 1));
	m_pPlayer->StopMovie();
	DrawMovie();
	EXPECT_TRUE(PixelNear(ReadPixel(SIZE / 2, SIZE / 2), RGBA(255, 0, 255, 255), 1));
}

TEST_F(AMoviePlayerDrawTest, OddChromaRowsUploadWhole)
{
	PlayClip(MovieTestClips::Get().m_strOddChroma);
	// Rows of 33 bytes are not a multiple of four. An upload that assumed padded rows would shift
	// each row after the first.
	ASSERT_EQ(m_pPlayer->GetCurrentFrame()->width / 2, 33u);
	DrawMovie();
	ExpectPlanesHold(*m_pPlayer->GetCurrentFrame());
}

TEST_F(AMoviePlayerDrawTest, ALargerPictureInTheStreamMakesLargerTextures)
{
	PlayClip(MovieTestClips::Get().m_strChained, 0, 5);
	DrawMovie();
	EXPECT_EQ(m_pPlayer->GetPlanes().GetWidth(), 64u);
	// This moves the clock into the second part of the stream, where the pictures are 128 wide
	// instead of 64. The textures made for the first part are too small and have to be replaced at
	// the next draw.
	m_pPlayer->Update(0.45f);
	ASSERT_TRUE(m_pPlayer->IsMoviePlaying());
	ASSERT_EQ(m_pPlayer->GetCurrentFrame()->width, 128u);
	DrawMovie();
	ExpectPlanesHold(*m_pPlayer->GetCurrentFrame());
}

} // namespace
} // namespace VarenTest
