// What the movie decoder makes of clips, whole, broken and chained.

#include "tests/platform/movie/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using MovieTest::DrainMovie;
using MovieTest::MemorySource;
using MovieTest::TestClip;
using VarenFormats::OggClipSpec;

namespace {

// Theora is lossy, so the planes cannot be expected to match exactly.
constexpr int kMovieDecoderColourTolerance = 3;

// Compares the centre sample of each plane, Y, U and V in turn, with the RGB colour converted to
// YUV.
void ExpectMovieColour(const MovieTest::FrameInfo& a_rFrame, uint32_t a_uiColourRGB)
{
	uint8_t aExpected[3];
	VarenFormats::OggClipColourToYUV(a_uiColourRGB, aExpected[0], aExpected[1], aExpected[2]);
	for (int i = 0; i < 3; ++i) EXPECT_NEAR(a_rFrame.m_aCentre[i], aExpected[i], kMovieDecoderColourTolerance) << "plane " << i;
}

} // namespace

// The plain case that the other tests vary: 10 frames at 10 a second, 64 by 48, with half a second
// of sound. Frame i is therefore due at 100 * i ms.
TEST(MovieDecoder, DecodesFramesInOrderWithTimesSizeColourAndTone)
{
	OggClipSpec oSpec = TestClip();
	MemorySource oSource(VarenFormats::WriteOggClip(oSpec));
	// Room for 30 frames is more than the clip's 10, so a full queue cannot hold the worker up
	// here.
	THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
	ASSERT_NE(pDecoder, nullptr);

	MovieTest::Drained oOut = DrainMovie(pDecoder);
	EXPECT_TRUE(oOut.m_bEnded);
	EXPECT_TRUE(oOut.m_bHeaders);
	EXPECT_TRUE(oOut.m_bVideo);
	EXPECT_TRUE(oOut.m_bAudio);

	ASSERT_EQ(oOut.m_vecFrames.size(), 10u);
	for (size_t i = 0; i < oOut.m_vecFrames.size(); ++i)
	{
		const MovieTest::FrameInfo& rFrame = oOut.m_vecFrames[i];
		SCOPED_TRACE(i);
		EXPECT_EQ(rFrame.m_iNumber, int(i));
		EXPECT_EQ(rFrame.m_uiPlayMs, 100u * i);
		EXPECT_DOUBLE_EQ(rFrame.m_dFps, 10.0);
		EXPECT_EQ(rFrame.m_uiWidth, 64u);
		EXPECT_EQ(rFrame.m_uiHeight, 48u);
		ExpectMovieColour(rFrame, oSpec.m_uiColourRGB);
	}

	EXPECT_EQ(oOut.m_iChannels, 1);
	EXPECT_EQ(oOut.m_iRate, 44100);
	// Half a second at 44100 Hz is 22050 samples; 64 more or fewer are accepted.
	EXPECT_NEAR(oOut.m_iAudioFrames, 22050, 64);
	EXPECT_NEAR(oOut.m_fPeak, 0.5f, 0.1f);
	ASSERT_FALSE(oOut.m_vecAudioMs.empty());
	EXPECT_EQ(oOut.m_vecAudioMs.front(), 0u);
	EXPECT_TRUE(std::is_sorted(oOut.m_vecAudioMs.begin(), oOut.m_vecAudioMs.end()));

	// Reaching the end does not close the source; stopping does, and once only.
	EXPECT_EQ(oSource.m_iCloses, 0);
	THEORAPLAY_stopDecode(pDecoder);
	EXPECT_EQ(oSource.m_iCloses, 1);
}

TEST(MovieDecoder, VariantsReportStreamsAndEndDecoding)
{
	const std::vector<uint8_t> vecClip = VarenFormats::WriteOggClip(TestClip());
	const std::vector<size_t> vecPages = VarenFormats::FindOggPages(vecClip);
	// The variants below index page 6 and count back to the fourth page from the end, so a shorter
	// clip would make those cuts meaningless.
	ASSERT_GT(vecPages.size(), 8u);

	OggClipSpec oAudioOnly = TestClip();
	oAudioOnly.m_bVideo = false;
	OggClipSpec oFullChroma = TestClip(false);
	oFullChroma.m_bFullChroma = true;

	struct MovieDecoderVariant
	{
		const char* m_szName;
		std::vector<uint8_t> m_vecBytes;
		// Most bytes one read may return; SIZE_MAX sets no limit.
		size_t m_uiChunk;
		// Byte offset at which reading fails; with SIZE_MAX it is never reached.
		size_t m_uiFailAt;
		bool m_bHeaders, m_bVideo, m_bAudio;
		// A range, because how many pictures survive a cut or a read error depends on where it
		// falls.
		size_t m_uiMinFrames, m_uiMaxFrames;
	};
	// Good headers do not promise a usable stream: the 4:4:4 clip reports headers but no video and
	// gives no frames. Reads of seven bytes split each Ogg page header, at least 27 bytes long, so
	// the decoder has to piece pages together.
	const MovieDecoderVariant aVariants[] = {
	    {"video only", VarenFormats::WriteOggClip(TestClip(false)), SIZE_MAX, SIZE_MAX, true, true, false, 10, 10},
	    {"audio only", VarenFormats::WriteOggClip(oAudioOnly), SIZE_MAX, SIZE_MAX, true, false, true, 0, 0},
	    {"4:4:4 pixels", VarenFormats::WriteOggClip(oFullChroma), SIZE_MAX, SIZE_MAX, true, false, false, 0, 0},
	    {"seven bytes a read", vecClip, 7, SIZE_MAX, true, true, true, 10, 10},
	    {"cut in the headers", VarenFormats::TruncateOggClip(vecClip, 2), SIZE_MAX, SIZE_MAX, false, false, false, 0, 0},
	    {"cut in a picture page", VarenFormats::TruncateOggClip(vecClip, vecPages.size() - 4), SIZE_MAX, SIZE_MAX, true, true, true, 1, 9},
	    {"read error after the headers", vecClip, 256, vecPages[6], true, true, true, 0, 9},
	    {"noise", VarenFormats::MakeGarbageClip(64 * 1024, 7), SIZE_MAX, SIZE_MAX, false, false, false, 0, 0},
	    {"empty", {}, SIZE_MAX, SIZE_MAX, false, false, false, 0, 0},
	};

	for (const MovieDecoderVariant& rVariant : aVariants)
	{
		SCOPED_TRACE(rVariant.m_szName);
		MemorySource oSource(rVariant.m_vecBytes);
		oSource.m_uiChunk = rVariant.m_uiChunk;
		oSource.m_uiFailAt = rVariant.m_uiFailAt;
		THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
		ASSERT_NE(pDecoder, nullptr);

		MovieTest::Drained oOut = DrainMovie(pDecoder);
		// Broken data has to end the decoding as surely as a whole clip does, or a player would
		// wait for ever.
		EXPECT_TRUE(oOut.m_bEnded);
		EXPECT_EQ(oOut.m_bHeaders, rVariant.m_bHeaders);
		EXPECT_EQ(oOut.m_bVideo, rVariant.m_bVideo);
		EXPECT_EQ(oOut.m_bAudio, rVariant.m_bAudio);
		EXPECT_GE(oOut.m_vecFrames.size(), rVariant.m_uiMinFrames);
		EXPECT_LE(oOut.m_vecFrames.size(), rVariant.m_uiMaxFrames);
		// Whatever was lost, the frames that did arrive are numbered from 0 without a gap.
		for (size_t i = 0; i < oOut.m_vecFrames.size(); ++i) EXPECT_EQ(oOut.m_vecFrames[i].m_iNumber, int(i));

		THEORAPLAY_stopDecode(pDecoder);
		EXPECT_EQ(oSource.m_iCloses, 1);
	}
}

// The picture is cropped to an even size so that both chroma planes are exact halves.
TEST(MovieDecoder, OddAndUnalignedSizesGiveEvenPictures)
{
	struct MovieDecoderSize
	{
		uint32_t m_uiWidth, m_uiHeight, m_uiOutWidth, m_uiOutHeight;
	};
	// 63 by 47 loses a column and a row. The other two are even but not multiples of 16, the unit
	// in which Theora codes a picture: 70 by 50 is coded as 80 by 64, and that padding must not
	// reach the frame.
	const MovieDecoderSize aSizes[] = {{63, 47, 62, 46}, {70, 50, 70, 50}, {66, 34, 66, 34}};
	for (const MovieDecoderSize& rSize : aSizes)
	{
		SCOPED_TRACE(std::to_string(rSize.m_uiWidth) + "x" + std::to_string(rSize.m_uiHeight));
		OggClipSpec oSpec = TestClip(false);
		oSpec.m_uiWidth = rSize.m_uiWidth;
		oSpec.m_uiHeight = rSize.m_uiHeight;
		oSpec.m_uiFrames = 3;
		MemorySource oSource(VarenFormats::WriteOggClip(oSpec));
		THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
		ASSERT_NE(pDecoder, nullptr);

		MovieTest::Drained oOut = DrainMovie(pDecoder);
		ASSERT_EQ(oOut.m_vecFrames.size(), 3u);
		for (size_t i = 0; i < oOut.m_vecFrames.size(); ++i)
		{
			const MovieTest::FrameInfo& rFrame = oOut.m_vecFrames[i];
			EXPECT_EQ(rFrame.m_uiWidth, rSize.m_uiOutWidth);
			EXPECT_EQ(rFrame.m_uiHeight, rSize.m_uiOutHeight);
			EXPECT_EQ(rFrame.m_iNumber, int(i));
			ExpectMovieColour(rFrame, oSpec.m_uiColourRGB);
		}
		THEORAPLAY_stopDecode(pDecoder);
	}
}

// A second part of a different size arrives as frames of its own size, its times after the
// first part's.
TEST(MovieDecoder, ChainedFileWithLargerSecondPart)
{
	OggClipSpec oFirst = TestClip();
	oFirst.m_uiFrames = 5;
	// Copied after the frame count was set, so that both parts have 5 frames.
	OggClipSpec oSecond = oFirst;
	oSecond.m_uiWidth = 128;
	oSecond.m_uiHeight = 96;
	oSecond.m_uiColourRGB = 0xC02020;
	MemorySource oSource(VarenFormats::WriteChainedOggClip(oFirst, oSecond));
	THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
	ASSERT_NE(pDecoder, nullptr);

	MovieTest::Drained oOut = DrainMovie(pDecoder);
	EXPECT_TRUE(oOut.m_bEnded);
	ASSERT_EQ(oOut.m_vecFrames.size(), 10u);
	for (size_t i = 0; i < 10; ++i)
	{
		const MovieTest::FrameInfo& rFrame = oOut.m_vecFrames[i];
		SCOPED_TRACE(i);
		bool bSecond = i >= 5;
		EXPECT_EQ(rFrame.m_uiWidth, bSecond ? 128u : 64u);
		EXPECT_EQ(rFrame.m_uiHeight, bSecond ? 96u : 48u);
		// Numbers restart with each part: frame 5 of the whole is number 0 of the second.
		EXPECT_EQ(rFrame.m_iNumber, int(i % 5));
		ExpectMovieColour(rFrame, bSecond ? oSecond.m_uiColourRGB : oFirst.m_uiColourRGB);
		if (i > 0) {
			// Times, unlike numbers, run on across the join, so they alone put the frames of both
			// parts in order.
			EXPECT_GT(rFrame.m_uiPlayMs, oOut.m_vecFrames[i - 1].m_uiPlayMs);
		}
	}
	// Five frames of 100 ms fill the time up to 500 ms, so the second part cannot start sooner.
	EXPECT_GE(oOut.m_vecFrames[5].m_uiPlayMs, 500u);
	// Two parts of 22050 samples each, with twice the margin allowed for one.
	EXPECT_NEAR(oOut.m_iAudioFrames, 44100, 128);
	EXPECT_TRUE(std::is_sorted(oOut.m_vecAudioMs.begin(), oOut.m_vecAudioMs.end()));
	THEORAPLAY_stopDecode(pDecoder);
	EXPECT_EQ(oSource.m_iCloses, 1);
}
