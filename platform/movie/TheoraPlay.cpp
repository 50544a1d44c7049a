/*
 * The caller's side of an open movie: a start call checks its arguments, reserves one of the few
 * slots and launches the worker, and the other calls query or empty the two queues the worker
 * fills. Queue access goes through the decoder's lock, and a take wakes a worker waiting for room.
 * A taken frame or packet belongs to the caller and outlives the decoder. Stopping deletes the
 * decoder, so no other call on it may overlap or follow. The slot count and the log callback are
 * shared by the whole process.
 */
#include "platform/movie/TheoraPlay.h"

#include "platform/movie/MovieDecoderState.h"
#include "platform/movie/MovieFrameCache.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

std::mutex s_oMovieDecoderCountLock;
unsigned int s_uiMovieDecoderCount = 0;
std::atomic<THEORAPLAY_LogCallback> s_fnMovieLogCallback{nullptr};
constexpr size_t MOVIE_REPORT_SIZE = 256;

// The close callback is optional.
void CloseIo(THEORAPLAY_Io* a_pIo)
{
	if (a_pIo->close != nullptr) a_pIo->close(a_pIo);
}

// The record is closed here, so after a refused start the caller must not close it again.
void Refuse(THEORAPLAY_Io* a_pIo, const char* a_szWhy)
{
	MovieDecoder::Report("Movie decoder: not started, %s\n", a_szWhy);
	CloseIo(a_pIo);
}

bool ReserveDecoder()
{
	// Test and increment share one lock, so two starts cannot both take the last slot.
	std::lock_guard<std::mutex> oGuard(s_oMovieDecoderCountLock);
	if (s_uiMovieDecoderCount >= THEORAPLAY_MAX_DECODERS) return false;
	++s_uiMovieDecoderCount;
	return true;
}

void ReleaseDecoder()
{
	std::lock_guard<std::mutex> oGuard(s_oMovieDecoderCountLock);
	--s_uiMovieDecoderCount;
}

// Takes no lock, so it may run only once the worker has been joined.
void FreeQueues(THEORAPLAY_Decoder& a_rDecoder)
{
	while (a_rDecoder.m_pVideoHead != nullptr)
	{
		THEORAPLAY_VideoFrame* pNext = a_rDecoder.m_pVideoHead->next;
		MovieDecoder::FreeFrameBlock(a_rDecoder.m_pVideoHead);
		a_rDecoder.m_pVideoHead = pNext;
	}
	while (a_rDecoder.m_pAudioHead != nullptr)
	{
		THEORAPLAY_AudioPacket* pNext = a_rDecoder.m_pAudioHead->next;
		std::free(a_rDecoder.m_pAudioHead);
		a_rDecoder.m_pAudioHead = pNext;
	}
	a_rDecoder.m_pVideoTail = nullptr;
	a_rDecoder.m_pAudioTail = nullptr;
	a_rDecoder.m_uiVideoCount = 0;
	a_rDecoder.m_uiAudioCount = 0;
}

} // namespace

void MovieDecoder::Report(const char* a_szFormat, ...)
{
	// Loaded once, so the pointer tested is the one called even if another thread swaps it
	// meanwhile.
	THEORAPLAY_LogCallback fnCallback = s_fnMovieLogCallback.load();
	if (fnCallback == nullptr) return;
	char szMessage[MOVIE_REPORT_SIZE];
	va_list vArgs;
	va_start(vArgs, a_szFormat);
	// Text beyond 255 characters is cut off, including a closing newline.
	std::vsnprintf(szMessage, sizeof(szMessage), a_szFormat, vArgs);
	va_end(vArgs);
	fnCallback(szMessage);
}

THEORAPLAY_LogCallback THEORAPLAY_setLogCallback(THEORAPLAY_LogCallback callback)
{
	return s_fnMovieLogCallback.exchange(callback);
}

THEORAPLAY_Decoder* THEORAPLAY_startDecode(THEORAPLAY_Io* io, unsigned int maxframes, THEORAPLAY_VideoFormat vidfmt)
{
	if (io == nullptr) return nullptr;
	if (io->read == nullptr)
	{
		Refuse(io, "the I/O record has no read callback");
		return nullptr;
	}
	if (vidfmt != THEORAPLAY_VIDFMT_IYUV || maxframes == 0)
	{
		Refuse(io, "only IYUV with at least one buffered frame is offered");
		return nullptr;
	}
	// Refusals above hold no slot; every failure below must give it back.
	if (!ReserveDecoder())
	{
		Refuse(io, "too many movies are open");
		return nullptr;
	}

	THEORAPLAY_Decoder* pDecoder = new THEORAPLAY_Decoder;
	pDecoder->m_pIo = io;
	pDecoder->m_uiMaxFrames = maxframes;
	try
	{
		// The record and the queue limit are set first, because the worker reads them as soon as
		// it starts.
		pDecoder->m_oWorker = std::thread(MovieDecoder::RunWorker, pDecoder);
	}
	catch (const std::system_error&)
	{
		delete pDecoder;
		ReleaseDecoder();
		Refuse(io, "no worker thread could be started");
		return nullptr;
	}
	return pDecoder;
}

void THEORAPLAY_stopDecode(THEORAPLAY_Decoder* decoder)
{
	if (decoder == nullptr) return;
	{
		std::lock_guard<std::mutex> oGuard(decoder->m_oLock);
		// Set under the lock so that it cannot fall between the worker's test of m_bHalt and its
		// wait, where the wake-up would be missed and the join would hang.
		decoder->m_bHalt = true;
	}
	decoder->m_oRoom.notify_all();
	// A read callback in progress runs to its end first. Only after the join are the queues and
	// the I/O record free of the worker.
	decoder->m_oWorker.join();

	FreeQueues(*decoder);
	CloseIo(decoder->m_pIo);
	delete decoder;
	ReleaseDecoder();
}

bool THEORAPLAY_isInitialized(THEORAPLAY_Decoder* decoder)
{
	return decoder != nullptr && decoder->m_bHeadersRead.load();
}

bool THEORAPLAY_isDecoding(THEORAPLAY_Decoder* decoder)
{
	if (decoder == nullptr) return false;
	std::lock_guard<std::mutex> oGuard(decoder->m_oLock);
	// Stays true after the worker has ended until the last queued frame and packet are taken.
	return decoder->m_bWorking || decoder->m_pVideoHead != nullptr || decoder->m_pAudioHead != nullptr;
}

bool THEORAPLAY_isStalled(THEORAPLAY_Decoder* decoder)
{
	if (decoder == nullptr) return true;
	std::lock_guard<std::mutex> oGuard(decoder->m_oLock);
	return !decoder->m_bWorking || decoder->m_bHeld;
}

bool THEORAPLAY_hasVideoStream(THEORAPLAY_Decoder* decoder)
{
	// The header flag is tested first, since m_bHasVideo is not settled before it is set.
	return THEORAPLAY_isInitialized(decoder) && decoder->m_bHasVideo;
}

bool THEORAPLAY_hasAudioStream(THEORAPLAY_Decoder* decoder)
{
	return THEORAPLAY_isInitialized(decoder) && decoder->m_bHasAudio;
}

unsigned int THEORAPLAY_availableVideo(THEORAPLAY_Decoder* decoder)
{
	if (decoder == nullptr) return 0;
	std::lock_guard<std::mutex> oGuard(decoder->m_oLock);
	return decoder->m_uiVideoCount;
}

const THEORAPLAY_VideoFrame* THEORAPLAY_getVideo(THEORAPLAY_Decoder* decoder)
{
	if (decoder == nullptr) return nullptr;
	THEORAPLAY_VideoFrame* pFrame;
	{
		std::lock_guard<std::mutex> oGuard(decoder->m_oLock);
		pFrame = decoder->m_pVideoHead;
		if (pFrame == nullptr) return nullptr;
		decoder->m_pVideoHead = pFrame->next;
		// Otherwise the worker would append to a frame the caller now owns.
		if (decoder->m_pVideoHead == nullptr) decoder->m_pVideoTail = nullptr;
		--decoder->m_uiVideoCount;
		// Cleared here and not left to the worker, so a stall query right after a take does not
		// see the old state.
		decoder->m_bHeld = false;
	}
	decoder->m_oRoom.notify_all();
	pFrame->next = nullptr;
	return pFrame;
}

const THEORAPLAY_AudioPacket* THEORAPLAY_getAudio(THEORAPLAY_Decoder* decoder)
{
	if (decoder == nullptr) return nullptr;
	THEORAPLAY_AudioPacket* pPacket;
	{
		std::lock_guard<std::mutex> oGuard(decoder->m_oLock);
		pPacket = decoder->m_pAudioHead;
		if (pPacket == nullptr) return nullptr;
		decoder->m_pAudioHead = pPacket->next;
		if (decoder->m_pAudioHead == nullptr) decoder->m_pAudioTail = nullptr;
		--decoder->m_uiAudioCount;
		decoder->m_bHeld = false;
	}
	// Taking sound also wakes a worker held by a full picture queue: once the audio queue is empty
	// it may read ahead.
	decoder->m_oRoom.notify_all();
	pPacket->next = nullptr;
	return pPacket;
}

// Frames and packets are single blocks, the record then its pixels or samples, made by the
// worker off the main thread: pictures from the frame cache, sound from the C heap.
void THEORAPLAY_freeVideo(const THEORAPLAY_VideoFrame* frame)
{
	MovieDecoder::FreeFrameBlock(const_cast<THEORAPLAY_VideoFrame*>(frame));
}

void THEORAPLAY_freeAudio(const THEORAPLAY_AudioPacket* packet)
{
	std::free(const_cast<THEORAPLAY_AudioPacket*>(packet));
}
