// libFuzzer target: an Ogg image through the movie decoder. Frames and packets are taken as
// they come, every byte of each is read, and the movie is stopped after a bounded count of
// them or of time. Every frame is 4:2:0 of an even size within the decoder's limit.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/movie/TheoraPlay.h"

namespace {

constexpr unsigned int kFuzzMovieQueue = 4;
constexpr int kFuzzMovieMaxFrames = 48;
constexpr int kFuzzMovieMaxPackets = 256;
constexpr std::chrono::milliseconds kFuzzMovieTime(1500);
constexpr uint32_t kFuzzMovieMaxSide = 4096;

struct FuzzMovieSource
{
	THEORAPLAY_Io m_oIo{};
	const std::vector<uint8_t>* m_pBytes = nullptr;
	size_t m_uiOffset = 0;
	int m_iCloses = 0;
};

int64_t FuzzMovieRead(THEORAPLAY_Io* a_pIo, void* a_pBuffer, int64_t a_iLength)
{
	auto* pSource = static_cast<FuzzMovieSource*>(a_pIo->userdata);
	size_t uiCount = std::min(size_t(a_iLength), pSource->m_pBytes->size() - pSource->m_uiOffset);
	if (uiCount > 0) std::memcpy(a_pBuffer, pSource->m_pBytes->data() + pSource->m_uiOffset, uiCount);
	pSource->m_uiOffset += uiCount;
	return int64_t(uiCount);
}

void FuzzMovieClose(THEORAPLAY_Io* a_pIo) { ++static_cast<FuzzMovieSource*>(a_pIo->userdata)->m_iCloses; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	const std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	FuzzMovieSource oSource;
	oSource.m_pBytes = &vecFile;
	oSource.m_oIo.read = FuzzMovieRead;
	oSource.m_oIo.close = FuzzMovieClose;
	oSource.m_oIo.userdata = &oSource;

	THEORAPLAY_Decoder* pDecoder = THEORAPLAY_startDecode(&oSource.m_oIo, kFuzzMovieQueue, THEORAPLAY_VIDFMT_IYUV);
	if (pDecoder == nullptr) abort();

	volatile uint32_t uiSum = 0;
	int iFrames = 0, iPackets = 0;
	auto oDeadline = std::chrono::steady_clock::now() + kFuzzMovieTime;
	while (iFrames < kFuzzMovieMaxFrames && iPackets < kFuzzMovieMaxPackets && std::chrono::steady_clock::now() < oDeadline)
	{
		bool bTook = false;
		if (const THEORAPLAY_VideoFrame* pFrame = THEORAPLAY_getVideo(pDecoder))
		{
			if (!THEORAPLAY_hasVideoStream(pDecoder) || pFrame->width == 0 || pFrame->height == 0 || pFrame->width % 2 != 0 ||
			    pFrame->height % 2 != 0 || pFrame->width > kFuzzMovieMaxSide || pFrame->height > kFuzzMovieMaxSide)
				abort();
			size_t uiBytes = size_t(pFrame->width) * pFrame->height * 3 / 2;
			for (size_t i = 0; i < uiBytes; ++i) uiSum = uiSum + pFrame->pixels[i];
			THEORAPLAY_freeVideo(pFrame);
			++iFrames;
			bTook = true;
		}
		if (const THEORAPLAY_AudioPacket* pPacket = THEORAPLAY_getAudio(pDecoder))
		{
			if (!THEORAPLAY_hasAudioStream(pDecoder) || pPacket->channels <= 0 || pPacket->freq <= 0 || pPacket->frames <= 0) abort();
			for (int i = 0; i < pPacket->frames * pPacket->channels; ++i) uiSum = uiSum + uint32_t(pPacket->samples[i] != 0.0f);
			THEORAPLAY_freeAudio(pPacket);
			++iPackets;
			bTook = true;
		}
		if (!bTook && !THEORAPLAY_isDecoding(pDecoder)) break;
		if (!bTook) std::this_thread::sleep_for(std::chrono::microseconds(200));
	}

	THEORAPLAY_stopDecode(pDecoder);
	if (oSource.m_iCloses != 1) abort();
	return 0;
}
