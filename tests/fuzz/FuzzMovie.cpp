// libFuzzer target: an Ogg image opened and played as the movie players do: the decoder over
// the file callbacks of a FILE, the wait for the first picture and sound, the pre-buffering,
// then the pictures advanced by a moving clock while the sound is taken, until the end or a
// bounded count of steps or time. Every picture kept is 4:2:0 of an even size within the
// decoder's limit, and every byte of it is read; the wait gives up on any input.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/Movie/AMovieDecode.h"

namespace {

constexpr unsigned int kFuzzMovieQueue = 4;
constexpr int kFuzzMovieMaxSteps = 48;
constexpr int kFuzzMovieMaxPackets = 256;
constexpr uint32_t kFuzzMovieStepMs = 40;
constexpr std::chrono::milliseconds kFuzzMovieTime(1500);
constexpr uint32_t kFuzzMovieMaxSide = 4096;

int s_iFuzzMovieCloses = 0;

void FuzzMovieClose(THEORAPLAY_Io* a_pIo)
{
	++s_iFuzzMovieCloses;
	MovieFileClose(a_pIo);
}

volatile uint32_t s_uiFuzzMovieSum = 0;

void CheckFuzzMovieFrame(THEORAPLAY_Decoder* a_pDecoder, const THEORAPLAY_VideoFrame* a_pFrame)
{
	if (a_pFrame == nullptr) return;
	if (!THEORAPLAY_hasVideoStream(a_pDecoder) || a_pFrame->width == 0 || a_pFrame->height == 0 || a_pFrame->width % 2 != 0 ||
	    a_pFrame->height % 2 != 0 || a_pFrame->width > kFuzzMovieMaxSide || a_pFrame->height > kFuzzMovieMaxSide)
		abort();
	size_t uiBytes = size_t(a_pFrame->width) * a_pFrame->height * 3 / 2;
	for (size_t i = 0; i < uiBytes; ++i) s_uiFuzzMovieSum = s_uiFuzzMovieSum + a_pFrame->pixels[i];
}

void CheckFuzzMoviePacket(THEORAPLAY_Decoder* a_pDecoder, const THEORAPLAY_AudioPacket* a_pPacket)
{
	if (a_pPacket == nullptr) return;
	if (!THEORAPLAY_hasAudioStream(a_pDecoder) || a_pPacket->channels <= 0 || a_pPacket->freq <= 0 || a_pPacket->frames <= 0) abort();
	for (int i = 0; i < a_pPacket->frames * a_pPacket->channels; ++i) s_uiFuzzMovieSum = s_uiFuzzMovieSum + uint32_t(a_pPacket->samples[i] != 0.0f);
}

// Takes the sound as a playing movie's stream would, one step's worth at most.
int TakeFuzzMovieSound(THEORAPLAY_Decoder* a_pDecoder, int a_iBudget)
{
	int iTaken = 0;
	while (iTaken < a_iBudget) {
		const THEORAPLAY_AudioPacket* pPacket = THEORAPLAY_getAudio(a_pDecoder);
		if (pPacket == nullptr) break;
		CheckFuzzMoviePacket(a_pDecoder, pPacket);
		THEORAPLAY_freeAudio(pPacket);
		++iTaken;
	}
	return iTaken;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	// An exact-size copy behind a FILE, so that the players' own file callbacks read it.
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	if (vecFile.empty()) return 0;
	AMovieFileCallbacks oCallbacks = {&MovieFileRead, &FuzzMovieClose, fmemopen(vecFile.data(), vecFile.size(), "rb")};
	if (oCallbacks.m_pFile == nullptr) abort();
	s_iFuzzMovieCloses = 0;
	THEORAPLAY_Decoder* pDecoder = StartTheoraDecode(oCallbacks, kFuzzMovieQueue, THEORAPLAY_VIDFMT_IYUV);
	if (pDecoder == nullptr) abort();

	AMovieStart oStart;
	if (WaitForMovieStart(pDecoder, oStart) == MOVIESTART_Ready) {
		CheckFuzzMoviePacket(pDecoder, oStart.m_pAudio);
		THEORAPLAY_freeAudio(oStart.m_pAudio);
		PreBufferMovie(pDecoder);
		const THEORAPLAY_VideoFrame* pFrame = oStart.m_pVideo;
		CheckFuzzMovieFrame(pDecoder, pFrame);
		const TINT32 iFrameDuration = GetMovieFrameDuration(pFrame->fps);
		const auto oDeadline = std::chrono::steady_clock::now() + kFuzzMovieTime;
		int iPackets = 0;
		uint32_t uiClock = 0;
		for (int iStep = 0; iStep < kFuzzMovieMaxSteps && std::chrono::steady_clock::now() < oDeadline; ++iStep) {
			iPackets += TakeFuzzMovieSound(pDecoder, kFuzzMovieMaxPackets - iPackets);
			uiClock += kFuzzMovieStepMs;
			if (!AdvanceMovieFrames(pDecoder, pFrame, uiClock, iFrameDuration)) break;
			CheckFuzzMovieFrame(pDecoder, pFrame);
		}
		THEORAPLAY_freeVideo(pFrame);
	}
	else if (oStart.m_pVideo != nullptr || oStart.m_pAudio != nullptr) {
		abort();
	}

	THEORAPLAY_stopDecode(pDecoder);
	if (s_iFuzzMovieCloses != 1) abort();
	return 0;
}
