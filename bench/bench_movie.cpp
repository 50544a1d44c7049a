// Movies at 1280 × 720, 30 frames a second, 10 seconds (300 frames of drifting waves with the
// frame number drawn in), written once when the program starts.
// Decoder half: the decoder kit taking every frame as fast as it gives them, against a plain
// libogg and libtheora decode loop over the same file in the same run. Goals: time per frame
// well under the 33.3 ms frame period, and the ratio to the plain loop (threads, queueing and
// the IYUV copy) near 1.
// Links platform_movie and varen_oggclips.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "platform/movie/TheoraPlay.h"
#include "tools/formats/OggClipWriter.h"

namespace {

constexpr uint32_t kMovieBenchFrames = 300;
constexpr double kMovieBenchFramePeriodMs = 1000.0 / 30.0;

const std::vector<uint8_t>& MovieBenchClip()
{
	static const std::vector<uint8_t> s_vecClip = [] {
		VarenFormats::OggClipSpec oSpec;
		oSpec.m_uiWidth = 1280;
		oSpec.m_uiHeight = 720;
		oSpec.m_uiFps = 30;
		oSpec.m_uiFrames = kMovieBenchFrames;
		oSpec.m_bMovingWaves = true;
		return VarenFormats::WriteOggClip(oSpec);
	}();
	return s_vecClip;
}

struct MovieBenchSource
{
	THEORAPLAY_Io m_oIo{};
	const std::vector<uint8_t>* m_pBytes = nullptr;
	size_t m_uiOffset = 0;
};

int64_t MovieBenchRead(THEORAPLAY_Io* a_pIo, void* a_pBuffer, int64_t a_iLength)
{
	auto* pSource = static_cast<MovieBenchSource*>(a_pIo->userdata);
	size_t uiCount = std::min(size_t(a_iLength), pSource->m_pBytes->size() - pSource->m_uiOffset);
	std::memcpy(a_pBuffer, pSource->m_pBytes->data() + pSource->m_uiOffset, uiCount);
	pSource->m_uiOffset += uiCount;
	return int64_t(uiCount);
}

// Every frame through the kit; the frame count.
uint32_t DecodeWithKit(const std::vector<uint8_t>& a_rClip)
{
	MovieBenchSource oSource;
	oSource.m_pBytes = &a_rClip;
	oSource.m_oIo.read = MovieBenchRead;
	oSource.m_oIo.userdata = &oSource;
	THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(&oSource.m_oIo, 30, THEORAPLAY_VIDFMT_IYUV);
	uint32_t uiFrames = 0;
	for (;;)
	{
		if (const THEORAPLAY_VideoFrame* pFrame = THEORAPLAY_getVideo(pDecoder))
		{
			benchmark::DoNotOptimize(pFrame->pixels[0]);
			THEORAPLAY_freeVideo(pFrame);
			++uiFrames;
			continue;
		}
		if (!THEORAPLAY_isDecoding(pDecoder)) break;
		std::this_thread::yield();
	}
	THEORAPLAY_stopDecode(pDecoder);
	return uiFrames;
}

// The same file through libogg and libtheora on this thread, no copy of the pictures.
uint32_t DecodePlain(const std::vector<uint8_t>& a_rClip)
{
	ogg_sync_state oSync;
	ogg_sync_init(&oSync);
	char* pBuffer = ogg_sync_buffer(&oSync, long(a_rClip.size()));
	std::memcpy(pBuffer, a_rClip.data(), a_rClip.size());
	ogg_sync_wrote(&oSync, long(a_rClip.size()));

	th_info oInfo;
	th_comment oComment;
	th_setup_info* pSetup = nullptr;
	th_info_init(&oInfo);
	th_comment_init(&oComment);
	ogg_stream_state oStream;
	bool bStream = false;
	int iHeaders = 0;
	th_dec_ctx* pDecoder = nullptr;
	uint32_t uiFrames = 0;

	ogg_page oPage;
	ogg_packet oPacket;
	while (ogg_sync_pageout(&oSync, &oPage) == 1)
	{
		if (!bStream)
		{
			ogg_stream_init(&oStream, ogg_page_serialno(&oPage));
			bStream = true;
		}
		ogg_stream_pagein(&oStream, &oPage);
		while (ogg_stream_packetout(&oStream, &oPacket) == 1)
		{
			if (iHeaders < 3)
			{
				th_decode_headerin(&oInfo, &oComment, &pSetup, &oPacket);
				if (++iHeaders == 3) pDecoder = th_decode_alloc(&oInfo, pSetup);
				continue;
			}
			if (th_decode_packetin(pDecoder, &oPacket, nullptr) != 0) continue;
			th_ycbcr_buffer aPlanes;
			th_decode_ycbcr_out(pDecoder, aPlanes);
			benchmark::DoNotOptimize(aPlanes[0].data[0]);
			++uiFrames;
		}
	}

	th_decode_free(pDecoder);
	th_setup_free(pSetup);
	th_comment_clear(&oComment);
	th_info_clear(&oInfo);
	if (bStream) ogg_stream_clear(&oStream);
	ogg_sync_clear(&oSync);
	return uiFrames;
}

template <typename Decode>
double MovieBenchMsPerFrame(Decode a_fnDecode)
{
	auto oStart = std::chrono::steady_clock::now();
	uint32_t uiFrames = a_fnDecode(MovieBenchClip());
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count() / std::max(uiFrames, 1u);
}

// One whole clip per iteration; the time per frame over all iterations as a counter.
template <typename Decode>
void MovieBenchRun(benchmark::State& a_rState, Decode a_fnDecode)
{
	const std::vector<uint8_t>& rClip = MovieBenchClip();
	uint64_t uiFrames = 0;
	double dMs = 0.0;
	for (auto _ : a_rState)
	{
		auto oStart = std::chrono::steady_clock::now();
		uiFrames += a_fnDecode(rClip);
		dMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count();
	}
	a_rState.counters["frames"] = double(uiFrames) / double(a_rState.iterations());
	a_rState.counters["ms_per_frame"] = dMs / double(std::max<uint64_t>(uiFrames, 1));
	a_rState.counters["frame_period_ms"] = kMovieBenchFramePeriodMs;
}

// The kit. ratio_to_plain compares the two ways on the
// same run, each the best of five whole decodes taken in turn.
void BM_MovieDecoderKit(benchmark::State& a_rState)
{
	MovieBenchRun(a_rState, DecodeWithKit);

	double dKit = 1e9, dPlain = 1e9;
	for (int i = 0; i < 5; ++i)
	{
		dKit = std::min(dKit, MovieBenchMsPerFrame(DecodeWithKit));
		dPlain = std::min(dPlain, MovieBenchMsPerFrame(DecodePlain));
	}
	a_rState.counters["ratio_to_plain"] = dKit / dPlain;
}
BENCHMARK(BM_MovieDecoderKit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MovieDecoderPlainTheora(benchmark::State& a_rState)
{
	MovieBenchRun(a_rState, DecodePlain);
}
BENCHMARK(BM_MovieDecoderPlainTheora)->Unit(benchmark::kMillisecond)->Iterations(3);

// Upload half: the players' three plane uploads per frame on the GL stand-in, and the count of
// frames dropped against the 33.3 ms period, go here.

} // namespace

BENCHMARK_MAIN();
