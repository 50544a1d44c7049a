#pragma once
// An in-memory source for the movie decoder and a loop that takes everything it decodes.

#include "platform/movie/TheoraPlay.h"
#include "tools/formats/OggClipWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MovieTest {

// The I/O record first, so that the decoder's pointer is the source's. Reads at most
// m_uiChunk bytes a call; from m_uiFailAt on, reads fail with -1. A closed gate holds every
// read until it opens.
struct MemorySource
{
	THEORAPLAY_Io m_oIo{};
	std::vector<uint8_t> m_vecBytes;
	size_t m_uiOffset = 0;
	size_t m_uiChunk = SIZE_MAX;
	size_t m_uiFailAt = SIZE_MAX;
	std::atomic<int> m_iCloses{0};

	std::mutex m_oGateLock;
	std::condition_variable m_oGateOpened;
	bool m_bGateOpen = true;

	explicit MemorySource(std::vector<uint8_t> a_vecBytes) : m_vecBytes(std::move(a_vecBytes))
	{
		m_oIo.read = &Read;
		m_oIo.close = &Close;
		m_oIo.userdata = this;
	}

	THEORAPLAY_Io* Io() { return &m_oIo; }

	void SetGate(bool a_bOpen)
	{
		{
			std::lock_guard<std::mutex> oGuard(m_oGateLock);
			m_bGateOpen = a_bOpen;
		}
		m_oGateOpened.notify_all();
	}

	static int64_t Read(THEORAPLAY_Io* a_pIo, void* a_pBuffer, int64_t a_iLength)
	{
		auto* pSource = static_cast<MemorySource*>(a_pIo->userdata);
		{
			std::unique_lock<std::mutex> oLock(pSource->m_oGateLock);
			pSource->m_oGateOpened.wait(oLock, [&] { return pSource->m_bGateOpen; });
		}
		if (pSource->m_uiOffset >= pSource->m_uiFailAt) return -1;
		size_t uiCount = std::min({size_t(a_iLength), pSource->m_uiChunk, pSource->m_vecBytes.size() - pSource->m_uiOffset});
		if (uiCount > 0) std::memcpy(a_pBuffer, pSource->m_vecBytes.data() + pSource->m_uiOffset, uiCount);
		pSource->m_uiOffset += uiCount;
		return int64_t(uiCount);
	}

	static void Close(THEORAPLAY_Io* a_pIo) { ++static_cast<MemorySource*>(a_pIo->userdata)->m_iCloses; }
};

struct FrameInfo
{
	uint32_t m_uiPlayMs;
	double m_dFps;
	uint32_t m_uiWidth;
	uint32_t m_uiHeight;
	int m_iNumber;       // the drawn frame number
	uint8_t m_aCentre[3]; // Y, U, V at the bottom centre of the picture
};

struct Drained
{
	bool m_bHeaders = false;
	bool m_bVideo = false;
	bool m_bAudio = false;
	bool m_bEnded = false; // "is decoding" turned false within the time allowed
	std::vector<FrameInfo> m_vecFrames;
	int m_iAudioFrames = 0;
	int m_iChannels = 0;
	int m_iRate = 0;
	float m_fPeak = 0.0f;
	std::vector<uint32_t> m_vecAudioMs;
};

inline FrameInfo DescribeFrame(const THEORAPLAY_VideoFrame& a_rFrame)
{
	uint32_t uiW = a_rFrame.width, uiH = a_rFrame.height;
	const uint8_t* pU = a_rFrame.pixels + size_t(uiW) * uiH;
	const uint8_t* pV = pU + size_t(uiW / 2) * (uiH / 2);
	size_t uiChroma = size_t(uiH / 2 - 1) * (uiW / 2) + uiW / 4;
	return {a_rFrame.playms,
	        a_rFrame.fps,
	        uiW,
	        uiH,
	        VarenFormats::ReadOggClipFrameNumber(a_rFrame.pixels, uiW, uiH),
	        {a_rFrame.pixels[size_t(uiH - 1) * uiW + uiW / 2], pU[uiChroma], pV[uiChroma]}};
}

// Takes frames and packets until the decoder stops decoding, or a bound of time passes.
inline Drained DrainMovie(THEORAPLAY_Decoder* a_pDecoder, std::chrono::seconds a_oLimit = std::chrono::seconds(30))
{
	Drained oOut;
	auto oDeadline = std::chrono::steady_clock::now() + a_oLimit;
	while (std::chrono::steady_clock::now() < oDeadline)
	{
		bool bTook = false;
		if (const THEORAPLAY_VideoFrame* pFrame = THEORAPLAY_getVideo(a_pDecoder))
		{
			oOut.m_vecFrames.push_back(DescribeFrame(*pFrame));
			THEORAPLAY_freeVideo(pFrame);
			bTook = true;
		}
		if (const THEORAPLAY_AudioPacket* pPacket = THEORAPLAY_getAudio(a_pDecoder))
		{
			oOut.m_iAudioFrames += pPacket->frames;
			oOut.m_iChannels = pPacket->channels;
			oOut.m_iRate = pPacket->freq;
			oOut.m_vecAudioMs.push_back(pPacket->playms);
			for (int i = 0; i < pPacket->frames * pPacket->channels; ++i) oOut.m_fPeak = std::max(oOut.m_fPeak, std::abs(pPacket->samples[i]));
			THEORAPLAY_freeAudio(pPacket);
			bTook = true;
		}
		if (!bTook && !THEORAPLAY_isDecoding(a_pDecoder))
		{
			oOut.m_bEnded = true;
			break;
		}
		if (!bTook) std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	oOut.m_bHeaders = THEORAPLAY_isInitialized(a_pDecoder);
	oOut.m_bVideo = THEORAPLAY_hasVideoStream(a_pDecoder);
	oOut.m_bAudio = THEORAPLAY_hasAudioStream(a_pDecoder);
	return oOut;
}

// Polls a_fnDone until it holds or a bound of time passes.
template <typename Predicate>
bool WaitFor(Predicate a_fnDone, std::chrono::seconds a_oLimit = std::chrono::seconds(30))
{
	auto oDeadline = std::chrono::steady_clock::now() + a_oLimit;
	while (!a_fnDone())
	{
		if (std::chrono::steady_clock::now() >= oDeadline) return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}

// The kit's reports while it lives, in place of the callback installed before; workers report
// from their threads, so the movies must be stopped before it ends.
class ReportCapture
{
public:
	ReportCapture() : m_fnPrevious(THEORAPLAY_setLogCallback(&Collect)) { s_pActive = this; }
	~ReportCapture()
	{
		THEORAPLAY_setLogCallback(m_fnPrevious);
		s_pActive = nullptr;
	}
	ReportCapture(const ReportCapture&) = delete;
	ReportCapture& operator=(const ReportCapture&) = delete;

	std::vector<std::string> Lines() const
	{
		std::lock_guard<std::mutex> oGuard(m_oLock);
		return m_vecLines;
	}

private:
	static void Collect(const char* a_szMessage)
	{
		std::lock_guard<std::mutex> oGuard(s_pActive->m_oLock);
		s_pActive->m_vecLines.emplace_back(a_szMessage);
	}

	THEORAPLAY_LogCallback m_fnPrevious;
	mutable std::mutex m_oLock;
	std::vector<std::string> m_vecLines;
	inline static ReportCapture* s_pActive = nullptr;
};

// The clip the tests share: 64 × 48, 10 frames at 10 fps with the frame number drawn in, and
// half a second of tone unless a_bTone is false.
inline VarenFormats::OggClipSpec TestClip(bool a_bTone = true)
{
	VarenFormats::OggClipSpec oSpec;
	oSpec.m_fToneSeconds = a_bTone ? 0.5f : 0.0f;
	return oSpec;
}

} // namespace MovieTest
