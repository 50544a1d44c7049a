#pragma once
// What the public operations and the worker of one open movie share. The queues and the
// worker's running and held flags change only under m_oLock; the header flags are written once
// by the worker before m_bHeadersRead is set.

#include "platform/movie/TheoraPlay.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct THEORAPLAY_Decoder
{
	THEORAPLAY_Io* m_pIo = nullptr;
	unsigned int m_uiMaxFrames = 0;
	std::thread m_oWorker;

	std::mutex m_oLock;
	std::condition_variable m_oRoom; // signalled when a queue shrinks or the worker must stop
	bool m_bWorking = true;
	bool m_bHeld = false; // the worker waits for the caller to take something
	THEORAPLAY_VideoFrame* m_pVideoHead = nullptr;
	THEORAPLAY_VideoFrame* m_pVideoTail = nullptr;
	unsigned int m_uiVideoCount = 0;
	THEORAPLAY_AudioPacket* m_pAudioHead = nullptr;
	THEORAPLAY_AudioPacket* m_pAudioTail = nullptr;
	unsigned int m_uiAudioCount = 0;

	std::atomic<bool> m_bHalt{false};
	std::atomic<bool> m_bHeadersRead{false};
	bool m_bHasVideo = false;
	bool m_bHasAudio = false;
};

namespace MovieDecoder {

// The worker's whole life: headers, then frames and packets until the end, an error or halt.
void RunWorker(THEORAPLAY_Decoder* a_pDecoder);

// Largest picture side accepted; a larger stream is refused as having no video.
constexpr unsigned int MAX_PICTURE_SIDE = 4096;

// Formats one report and hands it to the installed log callback, if any.
void Report(const char* a_szFormat, ...) __attribute__((format(printf, 1, 2)));

} // namespace MovieDecoder
