// The movie decoder's worker threads: queue bounds, stopping, several movies, a caller that
// is never held up.

#include "tests/platform/movie/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using MovieTest::DrainMovie;
using MovieTest::MemorySource;
using MovieTest::ReportCapture;
using MovieTest::TestClip;
using MovieTest::WaitFor;

// With room for 3 of the clip's 10 frames the worker has to wait again and again, so the test can
// watch it fill the queue, refill it after a frame is taken, and be stopped in the middle of a
// wait.
TEST(MovieDecoderThreads, QueueStopsAtMaxFramesAndStopJoinsTheWaitingWorker)
{
	MemorySource oSource(VarenFormats::WriteOggClip(TestClip()));
	THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 3, THEORAPLAY_VIDFMT_IYUV);
	ASSERT_NE(pDecoder, nullptr);

	ASSERT_TRUE(WaitFor([&] { return THEORAPLAY_availableVideo(pDecoder) == 3; }));
	// Gives a worker that ignores the limit time to show it; the count must still be 3 afterwards.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(THEORAPLAY_availableVideo(pDecoder), 3u);
	// Waiting for room is not the end: seven pictures are still to come, so the movie counts as
	// decoding.
	EXPECT_TRUE(THEORAPLAY_isDecoding(pDecoder));
	// Held on the full queue once the little clip has been read to its end.
	EXPECT_TRUE(WaitFor([&] { return THEORAPLAY_isStalled(pDecoder); }));

	// Taking one makes room for exactly one more; the worker, held again, waits for the next.
	const THEORAPLAY_VideoFrame* pFrame = THEORAPLAY_getVideo(pDecoder);
	ASSERT_NE(pFrame, nullptr);
	EXPECT_EQ(pFrame->seqid, 0u);
	THEORAPLAY_freeVideo(pFrame);
	ASSERT_TRUE(WaitFor([&] { return THEORAPLAY_availableVideo(pDecoder) == 3; }));
	EXPECT_TRUE(WaitFor([&] { return THEORAPLAY_isStalled(pDecoder); }));

	// The worker waits for room with frames and packets queued: stop ends it and frees them.
	// A frame taken before outlives the decoder.
	const THEORAPLAY_VideoFrame* pKept = THEORAPLAY_getVideo(pDecoder);
	ASSERT_NE(pKept, nullptr);
	// Stopping has to wake the worker from its wait before joining it, or this call would never
	// return.
	THEORAPLAY_stopDecode(pDecoder);
	EXPECT_EQ(oSource.m_iCloses, 1);
	// The second frame, number 1, is read after the decoder is gone: its pixels stay valid until
	// whoever took it frees it.
	EXPECT_EQ(MovieTest::DescribeFrame(*pKept).m_iNumber, 1);
	THEORAPLAY_freeVideo(pKept);
}

// The sound is not held back by a full picture queue, and no picture is lost for it.
TEST(MovieDecoderThreads, SoundKeepsComingWhileThePictureQueueIsFull)
{
	// Three seconds: the sound spans several pages, each after the pictures of its time.
	VarenFormats::OggClipSpec oSpec = TestClip();
	oSpec.m_uiFrames = 30;
	oSpec.m_fToneSeconds = 3.0f;
	MemorySource oSource(VarenFormats::WriteOggClip(oSpec));
	// Room for 2 of the 30 pictures, so the queue is full long before the sound is through. A
	// worker that simply waited for room would deliver no more sound.
	THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 2, THEORAPLAY_VIDFMT_IYUV);
	ASSERT_NE(pDecoder, nullptr);

	int iAudioFrames = 0;
	// Each try empties the audio queue and adds up what came. Three seconds are 132300 samples, of
	// which 64 may be missing.
	ASSERT_TRUE(WaitFor([&] {
		while (const THEORAPLAY_AudioPacket* pPacket = THEORAPLAY_getAudio(pDecoder))
		{
			iAudioFrames += pPacket->frames;
			THEORAPLAY_freeAudio(pPacket);
		}
		return iAudioFrames >= 3 * 44100 - 64;
	}, std::chrono::seconds(10)));
	EXPECT_EQ(THEORAPLAY_availableVideo(pDecoder), 2u);

	// Once pictures are taken again all 30 arrive in order, so those behind the full queue were
	// kept and not dropped.
	MovieTest::Drained oOut = DrainMovie(pDecoder);
	ASSERT_EQ(oOut.m_vecFrames.size(), 30u);
	for (size_t i = 0; i < oOut.m_vecFrames.size(); ++i) EXPECT_EQ(oOut.m_vecFrames[i].m_iNumber, int(i));
	THEORAPLAY_stopDecode(pDecoder);
}

TEST(MovieDecoderThreads, ThreeMoviesDecodeAtOnceAndAFourthIsRefused)
{
	const uint32_t aColours[] = {0xC02020, 0x20C020, 0x2020C0};
	// Held by pointer, so that each source keeps its address for its decoder while the vector
	// grows.
	std::vector<std::unique_ptr<MemorySource>> vecSources;
	THEORAPLAY_Decoder* apDecoders[3] = {};
	for (int i = 0; i < 3; ++i)
	{
		VarenFormats::OggClipSpec oSpec = TestClip();
		oSpec.m_uiColourRGB = aColours[i];
		vecSources.push_back(std::make_unique<MemorySource>(VarenFormats::WriteOggClip(oSpec)));
		apDecoders[i] = THEORAPLAY_startDecode(vecSources.back()->Io(), 30, THEORAPLAY_VIDFMT_IYUV);
		ASSERT_NE(apDecoders[i], nullptr);
	}

	MemorySource oFourth(VarenFormats::WriteOggClip(TestClip()));
	{
		ReportCapture oReports;
		EXPECT_EQ(THEORAPLAY_startDecode(oFourth.Io(), 30, THEORAPLAY_VIDFMT_IYUV), nullptr);
		// The whole list is compared, so the refusal must report this one line and nothing else.
		EXPECT_EQ(oReports.Lines(), std::vector<std::string>{"Movie decoder: not started, too many movies are open\n"});
	}
	// Once handed over, the source is the decoder's to close, even when the start is refused.
	EXPECT_EQ(oFourth.m_iCloses, 1);

	for (int i = 0; i < 3; ++i)
	{
		MovieTest::Drained oOut = DrainMovie(apDecoders[i]);
		ASSERT_EQ(oOut.m_vecFrames.size(), 10u);
		uint8_t uiY, uiU, uiV;
		VarenFormats::OggClipColourToYUV(aColours[i], uiY, uiU, uiV);
		// The V plane of the last frame differs between the three colours, so pictures mixed up
		// between decoders would show here.
		EXPECT_NEAR(oOut.m_vecFrames[9].m_aCentre[2], uiV, 3);
	}

	// A stopped movie frees its place.
	THEORAPLAY_stopDecode(apDecoders[0]);
	// Two movies are still open, so this start succeeds only if the stop gave the third place
	// back.
	MemorySource oNext(VarenFormats::WriteOggClip(TestClip(false)));
	THEORAPLAY_Decoder* pNext = THEORAPLAY_startDecode(oNext.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
	EXPECT_NE(pNext, nullptr);
	THEORAPLAY_stopDecode(pNext);
	THEORAPLAY_stopDecode(apDecoders[1]);
	THEORAPLAY_stopDecode(apDecoders[2]);
}

TEST(MovieDecoderThreads, CallerIsNotHeldWhileTheWorkerWaitsOnItsSource)
{
	MemorySource oSource(VarenFormats::WriteOggClip(TestClip()));
	// Shut before the start, so that the worker cannot get past its first read.
	oSource.SetGate(false);
	THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oSource.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
	ASSERT_NE(pDecoder, nullptr);

	for (int i = 0; i < 20; ++i)
	{
		EXPECT_FALSE(THEORAPLAY_isInitialized(pDecoder));
		EXPECT_FALSE(THEORAPLAY_hasVideoStream(pDecoder));
		EXPECT_TRUE(THEORAPLAY_isDecoding(pDecoder));
		// Waiting for data does not count as stalled, since more can still come; waiting on a full
		// queue does.
		EXPECT_FALSE(THEORAPLAY_isStalled(pDecoder));
		EXPECT_EQ(THEORAPLAY_getVideo(pDecoder), nullptr);
		EXPECT_EQ(THEORAPLAY_getAudio(pDecoder), nullptr);
		EXPECT_EQ(THEORAPLAY_availableVideo(pDecoder), 0u);
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}

	// The gate has to open before the movie is drained, or the worker would never reach the end.
	oSource.SetGate(true);
	EXPECT_EQ(DrainMovie(pDecoder).m_vecFrames.size(), 10u);
	THEORAPLAY_stopDecode(pDecoder);
	EXPECT_EQ(oSource.m_iCloses, 1);
}

TEST(MovieDecoderThreads, RefusedStartsCloseTheSourceAndNullIsAccepted)
{
	struct MovieDecoderRefusal
	{
		const char* m_szName;
		unsigned int m_uiMaxFrames;
		// Kept as an int so that a value other than the accepted format can be cast in.
		int m_iFormat;
		bool m_bRead;
	};
	const MovieDecoderRefusal aRefusals[] = {
	    {"no buffered frames", 0, THEORAPLAY_VIDFMT_IYUV, true},
	    {"another pixel format", 30, 2, true},
	    {"no read callback", 30, THEORAPLAY_VIDFMT_IYUV, false},
	};
	for (const MovieDecoderRefusal& rRefusal : aRefusals)
	{
		SCOPED_TRACE(rRefusal.m_szName);
		MemorySource oSource(VarenFormats::WriteOggClip(TestClip()));
		if (!rRefusal.m_bRead) oSource.m_oIo.read = nullptr;
		ReportCapture oReports;
		EXPECT_EQ(THEORAPLAY_startDecode(oSource.Io(), rRefusal.m_uiMaxFrames, THEORAPLAY_VideoFormat(rRefusal.m_iFormat)), nullptr);
		EXPECT_EQ(oSource.m_iCloses, 1);
		// ASSERT, because the next line reads element 0.
		ASSERT_EQ(oReports.Lines().size(), 1u);
		EXPECT_EQ(oReports.Lines()[0].rfind("Movie decoder: not started, ", 0), 0u);
	}

	// The worker reports from its thread; the worker that ended is held for good.
	{
		ReportCapture oReports;
		MemorySource oNoise(VarenFormats::MakeGarbageClip(4096, 3));
		THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(oNoise.Io(), 30, THEORAPLAY_VIDFMT_IYUV);
		ASSERT_NE(pDecoder, nullptr);
		EXPECT_TRUE(DrainMovie(pDecoder).m_bEnded);
		EXPECT_TRUE(THEORAPLAY_isStalled(pDecoder));
		// Stopping joins the worker, so whatever it reported is in the capture before the lines
		// are compared.
		THEORAPLAY_stopDecode(pDecoder);
		EXPECT_EQ(oReports.Lines(), std::vector<std::string>{"Movie decoder: stopped, the data is not a movie\n"});
	}

	EXPECT_EQ(THEORAPLAY_startDecode(nullptr, 30, THEORAPLAY_VIDFMT_IYUV), nullptr);
	THEORAPLAY_stopDecode(nullptr);
	THEORAPLAY_freeVideo(nullptr);
	THEORAPLAY_freeAudio(nullptr);
	EXPECT_FALSE(THEORAPLAY_isDecoding(nullptr));
	// Null counts as stalled, as nothing will ever come from it, so a loop that waits for a stall
	// still ends.
	EXPECT_TRUE(THEORAPLAY_isStalled(nullptr));
	EXPECT_FALSE(THEORAPLAY_isInitialized(nullptr));
	EXPECT_EQ(THEORAPLAY_getVideo(nullptr), nullptr);
	EXPECT_EQ(THEORAPLAY_availableVideo(nullptr), 0u);
}
