// The sample data's movies decode as the front end's screenshots expect: three seconds each of
// their own colour and tone.

#include "tests/platform/movie/MovieTestSupport.h"
#include "tools/sampledata/SampleMovies.h"

#include <gtest/gtest.h>

#include <set>

// Builds each sample movie in memory, decodes it to the end and checks that it has 30 frames, the
// last at 2900 ms, its own colour and three seconds of sound. The decoder is stopped before the
// first check on its output, since a failed ASSERT leaves the test and destroys the source it
// reads from.
TEST(SampleMovies, EachIsThreeSecondsOfItsOwnColourAndTone)
{
	std::set<uint32_t> setColours;
	for (const SampleData::SampleMovie& rMovie : SampleData::SAMPLE_MOVIES)
	{
		SCOPED_TRACE(rMovie.m_szName);
		setColours.insert(rMovie.m_uiColourRGB);
		MovieTest::MemorySource oSource(SampleData::SampleMovieClip(rMovie));
		THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
		ASSERT_NE(pDecoder, nullptr);
		MovieTest::Drained oOut = MovieTest::DrainMovie(pDecoder);
		THEORAPLAY_stopDecode(pDecoder);

		ASSERT_EQ(oOut.m_vecFrames.size(), 30u);
		EXPECT_EQ(oOut.m_vecFrames.back().m_uiPlayMs, 2900u);
		EXPECT_EQ(oOut.m_vecFrames.back().m_uiWidth, SampleData::SAMPLE_MOVIE_WIDTH);
		EXPECT_EQ(oOut.m_vecFrames.back().m_uiHeight, SampleData::SAMPLE_MOVIE_HEIGHT);
		uint8_t aExpected[3];
		VarenFormats::OggClipColourToYUV(rMovie.m_uiColourRGB, aExpected[0], aExpected[1], aExpected[2]);
		// Coding loses a little colour, hence the margin of 3; frame 15 lies in the middle of the
		// 30.
		for (int i = 0; i < 3; ++i) EXPECT_NEAR(oOut.m_vecFrames[15].m_aCentre[i], aExpected[i], 3);
		EXPECT_NEAR(oOut.m_iAudioFrames, 3 * 44100, 128);
		EXPECT_EQ(SampleData::SampleMoviePath(rMovie), std::string("Movies/") + rMovie.m_szName + ".bik.ogv");
	}
	EXPECT_EQ(setColours.size(), 3u);
}
