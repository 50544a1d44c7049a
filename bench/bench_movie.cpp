// Movies at 1280 × 720, 30 frames a second, 10 seconds (300 frames of drifting waves with the
// frame number drawn in), written once when the program starts.
// Decoder half: the decoder kit taking every frame as fast as it gives them, against a plain
// libogg and libtheora decode loop over the same file in the same run. Goals: time per frame
// well under the 33.3 ms frame period, and the ratio to the plain loop (threads, queueing and
// the IYUV copy) near 1.
// Upload half (BM_MoviePlayUpload): the players' per-frame work on the GL stand-in, below.
// Links platform_movie, varen_oggclips, varen_render and the players' decode and plane sources.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <thread>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Movie/AMovieDecode.h"
#include "game/Movie/AMoviePlanes.h"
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

// Upload half: the movie players' main-thread work on the GL stand-in at 1280 x 720, paced
// by the real clock as a movie without sound is: at every display refresh (60 Hz) the late
// pictures are dropped (AdvanceMovieFrames), the current picture's three planes are uploaded
// (AMoviePlanes) and drawn through the YUV-to-RGB program over the main target, and the GPU
// is waited for. ms_per_frame is that work per refresh against the 33.3 ms picture period;
// dropped counts the pictures of a clip that were never shown (decoding or drawing behind).
void BM_MoviePlayUpload(benchmark::State& a_rState)
{
	using namespace D3D11;
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	Varen::TRenderDX11* pRender = new Varen::TRenderDX11();
	const Varen::TRender::DisplayParams oParams = {1280, 720, 32, Varen::TRender::DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
	if (!pRender->Create() || !pRender->CreateDisplay(oParams))
	{
		a_rState.SkipWithError("no display");
		delete pRender;
		return;
	}
	const std::string strPath = (std::filesystem::temp_directory_path() / ("bench_movie_" + std::to_string(getpid()) + ".ogv")).string();
	VarenFormats::SaveOggClip(strPath, MovieBenchClip());

	ID3DBlob* pPixelCode = GetMovieProgramCode(MOVIE_PROGRAM_YUVToRGB);
	ID3DBlob* pVertexCode = GetMovieProgramCode(MOVIE_PROGRAM_ScreenVertex);
	ID3D11PixelShader* pPixelShader = nullptr;
	ID3D11VertexShader* pVertexShader = nullptr;
	ID3D11InputLayout* pLayout = nullptr;
	pRender->CreatePixelShader(pPixelCode->GetBufferPointer(), pPixelCode->GetBufferSize(), &pPixelShader);
	pRender->CreateVertexShader(pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), &pVertexShader);
	const D3D11_INPUT_ELEMENT_DESC oPosition = {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
	pRender->GetDevice()->CreateInputLayout(&oPosition, 1, pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), &pLayout);
	const float afQuad[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
	ID3D11Buffer* pQuad = pRender->CreateBuffer(Varen::TRenderDX11::BUFFER_VERTEX, sizeof(afQuad), afQuad, D3D11_USAGE_IMMUTABLE, 0);
	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	ID3D11RenderTargetView* pTarget = pRender->GetMainTargetView();
	pContext->OMSetRenderTargets(1, &pTarget, pRender->GetDepthStencilView());
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 1.0f};
	pContext->RSSetViewports(1, &oViewport);

	AMoviePlanes oPlanes;
	uint64_t uiRefreshes = 0, uiDropped = 0;
	double dWorkMs = 0.0;
	const auto oRefresh = std::chrono::microseconds(16667);
	for (auto _ : a_rState)
	{
		AMovieFileCallbacks oCallbacks = {&MovieFileRead, &MovieFileClose, OpenMovieFile(strPath.c_str())};
		THEORAPLAY_Decoder* pDecoder = StartTheoraDecode(oCallbacks, MOVIE_MAX_BUFFERED_FRAMES, THEORAPLAY_VIDFMT_IYUV);
		AMovieStart oStart;
		if (pDecoder == nullptr || WaitForMovieStart(pDecoder, oStart) != MOVIESTART_Ready)
		{
			a_rState.SkipWithError("the clip does not open");
			THEORAPLAY_stopDecode(pDecoder);
			break;
		}
		THEORAPLAY_freeAudio(oStart.m_pAudio);
		PreBufferMovie(pDecoder);
		const THEORAPLAY_VideoFrame* pFrame = oStart.m_pVideo;
		const TINT32 iDuration = GetMovieFrameDuration(pFrame->fps);
		uint32_t uiLastShown = pFrame->seqid;
		const auto oStartTime = std::chrono::steady_clock::now();
		for (auto oNext = oStartTime;; oNext += oRefresh)
		{
			std::this_thread::sleep_until(oNext);
			const auto oWork = std::chrono::steady_clock::now();
			const TUINT32 uiClock = TUINT32(std::chrono::duration<double, std::milli>(oWork - oStartTime).count());
			if (!AdvanceMovieFrames(pDecoder, pFrame, uiClock, iDuration)) break;
			if (pFrame->seqid > uiLastShown + 1) uiDropped += pFrame->seqid - uiLastShown - 1;
			uiLastShown = pFrame->seqid;
			oPlanes.Upload(*pFrame);
			pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
			pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
			pContext->VSSetShader(pVertexShader, nullptr, 0);
			pContext->PSSetShader(pPixelShader, nullptr, 0);
			pContext->PSSetShaderResources(0, AMoviePlanes::PLANE_COUNT, oPlanes.GetViews());
			for (TUINT32 i = 0; i < AMoviePlanes::PLANE_COUNT; i++) pRender->SetSamplerState(i, 1, TTRUE);
			pContext->IASetInputLayout(pLayout);
			pRender->SetCullMode(D3D11_CULL_NONE);
			pRender->DrawNonIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, pQuad, 4, 8, 0, 0});
			pRender->WaitForEndOfRender();
			dWorkMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oWork).count();
			++uiRefreshes;
		}
		uiDropped += kMovieBenchFrames - 1 - uiLastShown;
		THEORAPLAY_stopDecode(pDecoder);
	}
	a_rState.counters["ms_per_frame"] = dWorkMs / double(std::max<uint64_t>(uiRefreshes, 1));
	a_rState.counters["dropped"] = double(uiDropped) / double(std::max<int64_t>(a_rState.iterations(), 1));
	a_rState.counters["frame_period_ms"] = kMovieBenchFramePeriodMs;

	oPlanes.Destroy();
	Varen::TRenderDX11::ReleaseAndClear(pQuad);
	Varen::TRenderDX11::ReleaseAndClear(pLayout);
	Varen::TRenderDX11::ReleaseAndClear(pVertexShader);
	Varen::TRenderDX11::ReleaseAndClear(pPixelShader);
	ReleaseMovieProgramCode();
	std::filesystem::remove(strPath);
	delete pRender;
}
BENCHMARK(BM_MoviePlayUpload)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
