// The decoder's worker: demultiplexes the Ogg pages, reads the Theora and Vorbis headers of
// each chained part, and decodes into the shared queues.

#include "platform/movie/MovieDecoderState.h"
#include "platform/movie/MovieFrameCache.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MOVIE_READ_SIZE = 16 * 1024;
// Theora and Vorbis streams both open with three header packets: identification, comment and
// setup.
constexpr int MOVIE_HEADER_PACKETS = 3;
// Picture data read ahead of a full picture queue so that the sound keeps coming.
constexpr long MOVIE_READ_AHEAD_BYTES = 8 << 20;

// Lives on the worker thread's stack for one movie. Bytes from the read callback become pages in
// m_oSync, RoutePage hands each page to its stream by serial number, and DecodeLoop pulls packets
// from the streams, decodes them and publishes the results. The library state belongs to this
// thread alone and needs no lock; only the queues and flags in m_rDecoder are shared with callers.
class MovieWorker
{
public:
	explicit MovieWorker(THEORAPLAY_Decoder& a_rDecoder) : m_rDecoder(a_rDecoder) { ogg_sync_init(&m_oSync); }
	~MovieWorker()
	{
		ClearChain();
		ogg_sync_clear(&m_oSync);
	}
	MovieWorker(const MovieWorker&) = delete;
	MovieWorker& operator=(const MovieWorker&) = delete;

	void Run();

private:
	// The order matches s_aMovieEndText in End, which is indexed by this value.
	enum class EndReason { END, READ_ERROR, MALFORMED, NO_MEMORY };

	bool NextPage(ogg_page& a_rPage);
	bool StartChain(ogg_page& a_rPage);
	bool ReadHeaderPackets(ogg_page& a_rPage, int& a_riTheoraHeaders, int& a_riVorbisHeaders);
	void OpenDecoders(bool a_bTheora, bool a_bVorbis);
	void RoutePage(ogg_page& a_rPage);
	void ClearChain();
	bool DecodeLoop();
	bool DecodeVideoPacket(ogg_packet& a_rPacket);
	bool EmitVideo(ogg_int64_t a_iGranule);
	bool EmitAudio(float** a_ppPcm, int a_iFrames);
	// AUDIO_DRY means the awaited queue is still full but the audio queue is empty, so the caller
	// should look for sound instead.
	enum class Room { HALT, ROOM, AUDIO_DRY };
	Room WaitForRoom(bool a_bVideo, bool a_bOrAudioDry = false);
	void Publish(THEORAPLAY_VideoFrame* a_pFrame);
	void Publish(THEORAPLAY_AudioPacket* a_pPacket);
	void End();

	THEORAPLAY_Decoder& m_rDecoder;
	ogg_sync_state m_oSync;
	EndReason m_eEnd = EndReason::END;

	// The current chained part.
	ogg_stream_state m_oTheoraStream;
	ogg_stream_state m_oVorbisStream;
	// Each flag says that its stream state is initialised and owned here. RoutePage ignores a
	// stream whose flag is false, and ClearChain clears only those whose flag is true.
	bool m_bTheoraStream = false;
	bool m_bVorbisStream = false;
	th_info m_oTheoraInfo;
	th_comment m_oTheoraComment;
	th_setup_info* m_pTheoraSetup = nullptr;
	th_dec_ctx* m_pTheora = nullptr;
	vorbis_info m_oVorbisInfo;
	vorbis_comment m_oVorbisComment;
	vorbis_dsp_state m_oVorbisDsp;
	vorbis_block m_oVorbisBlock;
	bool m_bInfoInitialised = false;
	bool m_bVorbis = false;
	// Index the next picture gets when its packet carries no usable granule position.
	ogg_int64_t m_iFramesInChain = 0;
	ogg_int64_t m_iSamplesInChain = 0;

	// Times carry on across chained parts.
	uint32_t m_uiChainStartMs = 0;
	// The latest end times published so far, over all parts; the larger one is where a chained
	// part starts.
	uint32_t m_uiVideoEndMs = 0;
	uint32_t m_uiAudioEndMs = 0;
	uint32_t m_uiVideoSeq = 0;
	uint32_t m_uiAudioSeq = 0;
};

uint32_t ClampMs(ogg_int64_t a_iMs)
{
	return static_cast<uint32_t>(std::clamp<ogg_int64_t>(a_iMs, 0, UINT32_MAX));
}

// Start of frame a_iFrame (0 to 2^32) in milliseconds, exact and clamped to 32 bits.
ogg_int64_t FrameMs(ogg_int64_t a_iFrame, const th_info& a_rInfo)
{
	// The product can reach about 2^74, beyond 64 bits. Multiplying before the single division
	// keeps it exact: frame 100 at 30000/1001 fps gives 100 * 1000 * 1001 / 30000 = 3336 ms.
	unsigned __int128 uiMs = (unsigned __int128)a_iFrame * 1000u * a_rInfo.fps_denominator / a_rInfo.fps_numerator;
	return ogg_int64_t(std::min<unsigned __int128>(uiMs, UINT32_MAX));
}

// Takes the next whole page from the buffered bytes, reading more only when none is complete. The
// page points into m_oSync's buffer and is good only until the next call. False means halt,
// failure or the end of the data; m_eEnd stays END for the first and last of these.
bool MovieWorker::NextPage(ogg_page& a_rPage)
{
	for (;;)
	{
		if (m_rDecoder.m_bHalt) return false;
		int iResult = ogg_sync_pageout(&m_oSync, &a_rPage);
		if (iResult > 0) return true;
		if (iResult < 0) continue; // bytes skipped up to the next capture pattern

		char* pBuffer = ogg_sync_buffer(&m_oSync, MOVIE_READ_SIZE);
		if (pBuffer == nullptr)
		{
			m_eEnd = EndReason::NO_MEMORY;
			return false;
		}
		int64_t iRead = m_rDecoder.m_pIo->read(m_rDecoder.m_pIo, pBuffer, MOVIE_READ_SIZE);
		// A count above the request cannot be true and is treated as a failed read.
		if (iRead < 0 || iRead > MOVIE_READ_SIZE)
		{
			m_eEnd = EndReason::READ_ERROR;
			return false;
		}
		if (iRead == 0) return false;
		ogg_sync_wrote(&m_oSync, static_cast<long>(iRead));
	}
}

// a_rPage is the part's first page (beginning of stream). Reads every header; the pages read
// on the way are routed to their streams, so data packets after the headers stay queued.
bool MovieWorker::StartChain(ogg_page& a_rPage)
{
	th_info_init(&m_oTheoraInfo);
	th_comment_init(&m_oTheoraComment);
	vorbis_info_init(&m_oVorbisInfo);
	vorbis_comment_init(&m_oVorbisComment);
	// Set before the first possible return, so that ClearChain also cleans up a part whose headers
	// failed.
	m_bInfoInitialised = true;
	m_iFramesInChain = 0;
	m_iSamplesInChain = 0;

	int iTheoraHeaders = 0;
	int iVorbisHeaders = 0;
	// Ogg puts the first pages of all streams in a part ahead of any other page, so this loop sees
	// every stream the part has.
	while (ogg_page_bos(&a_rPage))
	{
		ogg_stream_state oStream;
		ogg_stream_init(&oStream, ogg_page_serialno(&a_rPage));
		ogg_stream_pagein(&oStream, &a_rPage);
		ogg_packet oPacket;
		bool bUsed = false;
		// The first packet identifies the codec. Each one is offered to Theora until a Theora
		// stream is found, then to Vorbis; further streams of either kind fall through and are
		// dropped.
		if (ogg_stream_packetout(&oStream, &oPacket) == 1)
		{
			if (!m_bTheoraStream && th_decode_headerin(&m_oTheoraInfo, &m_oTheoraComment, &m_pTheoraSetup, &oPacket) > 0)
			{
				// The plain struct copy hands the stream's heap buffers to the member, so the
				// local must not be cleared after it.
				m_oTheoraStream = oStream;
				m_bTheoraStream = bUsed = true;
				iTheoraHeaders = 1;
			}
			else if (!m_bVorbisStream && vorbis_synthesis_headerin(&m_oVorbisInfo, &m_oVorbisComment, &oPacket) == 0)
			{
				m_oVorbisStream = oStream;
				m_bVorbisStream = bUsed = true;
				iVorbisHeaders = 1;
			}
		}
		if (!bUsed) ogg_stream_clear(&oStream);
		if (!NextPage(a_rPage)) return false;
	}
	// The loop stopped on a page that already holds headers or data; it has to be queued before
	// the next read replaces it.
	RoutePage(a_rPage);
	return ReadHeaderPackets(a_rPage, iTheoraHeaders, iVorbisHeaders);
}

// Both counts start at 1 for a stream found in StartChain. Packets already queued are used up
// first, and a page is read only when no stream that still wants headers can give one. A stream
// that has its three headers is left alone, so its data packets wait for DecodeLoop.
bool MovieWorker::ReadHeaderPackets(ogg_page& a_rPage, int& a_riTheoraHeaders, int& a_riVorbisHeaders)
{
	for (;;)
	{
		bool bTheoraWants = m_bTheoraStream && a_riTheoraHeaders < MOVIE_HEADER_PACKETS;
		bool bVorbisWants = m_bVorbisStream && a_riVorbisHeaders < MOVIE_HEADER_PACKETS;
		if (!bTheoraWants && !bVorbisWants) return true;

		ogg_packet oPacket;
		if (bTheoraWants)
		{
			int iResult = ogg_stream_packetout(&m_oTheoraStream, &oPacket);
			if (iResult < 0) break;
			if (iResult > 0)
			{
				// Zero means Theora met a picture packet, which before the third header makes the
				// part malformed.
				if (th_decode_headerin(&m_oTheoraInfo, &m_oTheoraComment, &m_pTheoraSetup, &oPacket) <= 0) break;
				++a_riTheoraHeaders;
				continue;
			}
		}
		if (bVorbisWants)
		{
			int iResult = ogg_stream_packetout(&m_oVorbisStream, &oPacket);
			if (iResult < 0) break;
			if (iResult > 0)
			{
				if (vorbis_synthesis_headerin(&m_oVorbisInfo, &m_oVorbisComment, &oPacket) != 0) break;
				++a_riVorbisHeaders;
				continue;
			}
		}
		if (!NextPage(a_rPage)) return false;
		// A new part begins although this one still lacks headers.
		if (ogg_page_bos(&a_rPage)) break;
		RoutePage(a_rPage);
	}
	m_eEnd = EndReason::MALFORMED;
	return false;
}

void MovieWorker::OpenDecoders(bool a_bTheora, bool a_bVorbis)
{
	const th_info& rInfo = m_oTheoraInfo;
	// A side below 2 would be cropped to nothing by the even rounding in EmitVideo. Coded frames
	// are multiples of 16, so a picture 4096 wide at offset 4 needs a frame of 4112, which is why
	// the frame may exceed the limit by 16. The offset checks keep the row copies inside the
	// decoded planes.
	bool bPictureFits = rInfo.pic_width >= 2 && rInfo.pic_height >= 2 && rInfo.frame_width <= MovieDecoder::MAX_PICTURE_SIDE + 16 &&
	                    rInfo.frame_height <= MovieDecoder::MAX_PICTURE_SIDE + 16 && rInfo.pic_width <= MovieDecoder::MAX_PICTURE_SIDE &&
	                    rInfo.pic_height <= MovieDecoder::MAX_PICTURE_SIDE && rInfo.pic_x + rInfo.pic_width <= rInfo.frame_width &&
	                    rInfo.pic_y + rInfo.pic_height <= rInfo.frame_height;
	if (a_bTheora && m_bTheoraStream && rInfo.pixel_fmt == TH_PF_420 && bPictureFits)
	{
		m_pTheora = th_decode_alloc(&m_oTheoraInfo, m_pTheoraSetup);
	}
	if (a_bVorbis && m_bVorbisStream && m_oVorbisInfo.channels > 0 && vorbis_synthesis_init(&m_oVorbisDsp, &m_oVorbisInfo) == 0)
	{
		vorbis_block_init(&m_oVorbisDsp, &m_oVorbisBlock);
		m_bVorbis = true;
	}
	// A stream that is not decoded takes no more pages.
	if (m_bTheoraStream && m_pTheora == nullptr)
	{
		// Clearing the flag with the state makes RoutePage drop the stream's later pages and stops
		// ClearChain from clearing it twice.
		ogg_stream_clear(&m_oTheoraStream);
		m_bTheoraStream = false;
	}
	if (m_bVorbisStream && !m_bVorbis)
	{
		ogg_stream_clear(&m_oVorbisStream);
		m_bVorbisStream = false;
	}
}

// The library copies the page into the stream, so the sync buffer may be reused afterwards. Pages
// with any other serial number are dropped.
void MovieWorker::RoutePage(ogg_page& a_rPage)
{
	int iSerial = ogg_page_serialno(&a_rPage);
	if (m_bTheoraStream && iSerial == m_oTheoraStream.serialno) ogg_stream_pagein(&m_oTheoraStream, &a_rPage);
	else if (m_bVorbisStream && iSerial == m_oVorbisStream.serialno) ogg_stream_pagein(&m_oVorbisStream, &a_rPage);
}

// Serves both the destructor and the change to a chained part. Every flag and pointer is reset as
// its object goes, so a repeated call does nothing.
void MovieWorker::ClearChain()
{
	if (m_pTheora != nullptr) th_decode_free(m_pTheora);
	m_pTheora = nullptr;
	th_setup_free(m_pTheoraSetup);
	m_pTheoraSetup = nullptr;
	if (m_bVorbis)
	{
		// The block and the DSP state refer to the Vorbis info, so they go before it.
		vorbis_block_clear(&m_oVorbisBlock);
		vorbis_dsp_clear(&m_oVorbisDsp);
		m_bVorbis = false;
	}
	if (m_bInfoInitialised)
	{
		th_info_clear(&m_oTheoraInfo);
		th_comment_clear(&m_oTheoraComment);
		vorbis_comment_clear(&m_oVorbisComment);
		vorbis_info_clear(&m_oVorbisInfo);
		m_bInfoInitialised = false;
	}
	if (m_bTheoraStream) ogg_stream_clear(&m_oTheoraStream);
	if (m_bVorbisStream) ogg_stream_clear(&m_oVorbisStream);
	m_bTheoraStream = m_bVorbisStream = false;
}

// Waits until the queue has room, or with a_bOrAudioDry until the audio queue is empty. While
// it waits the worker is held: a take clears that, and a wake-up that finds no room sets it again.
MovieWorker::Room MovieWorker::WaitForRoom(bool a_bVideo, bool a_bOrAudioDry)
{
	// The lock is released again before the caller publishes. That cannot lose the room found
	// here, because only this worker adds to the queues.
	std::unique_lock<std::mutex> oLock(m_rDecoder.m_oLock);
	auto HasRoom = [&] { return (a_bVideo ? m_rDecoder.m_uiVideoCount : m_rDecoder.m_uiAudioCount) < m_rDecoder.m_uiMaxFrames; };
	while (!m_rDecoder.m_bHalt && !HasRoom() && !(a_bOrAudioDry && m_rDecoder.m_uiAudioCount == 0))
	{
		m_rDecoder.m_bHeld = true;
		m_rDecoder.m_oRoom.wait(oLock);
	}
	m_rDecoder.m_bHeld = false;
	if (m_rDecoder.m_bHalt) return Room::HALT;
	// Room wins when both conditions hold, so pictures are decoded whenever they fit.
	return HasRoom() ? Room::ROOM : Room::AUDIO_DRY;
}

// Appends at the tail while callers take from the head. A taker that empties the list also nulls
// the tail, which the test here relies on.
void MovieWorker::Publish(THEORAPLAY_VideoFrame* a_pFrame)
{
	std::lock_guard<std::mutex> oGuard(m_rDecoder.m_oLock);
	if (m_rDecoder.m_pVideoTail != nullptr) m_rDecoder.m_pVideoTail->next = a_pFrame;
	else m_rDecoder.m_pVideoHead = a_pFrame;
	m_rDecoder.m_pVideoTail = a_pFrame;
	++m_rDecoder.m_uiVideoCount;
}

void MovieWorker::Publish(THEORAPLAY_AudioPacket* a_pPacket)
{
	std::lock_guard<std::mutex> oGuard(m_rDecoder.m_oLock);
	if (m_rDecoder.m_pAudioTail != nullptr) m_rDecoder.m_pAudioTail->next = a_pPacket;
	else m_rDecoder.m_pAudioHead = a_pPacket;
	m_rDecoder.m_pAudioTail = a_pPacket;
	++m_rDecoder.m_uiAudioCount;
}

// The picture region, cropped to an even size, in IYUV order.
bool MovieWorker::EmitVideo(ogg_int64_t a_iGranule)
{
	th_ycbcr_buffer aPlanes;
	if (th_decode_ycbcr_out(m_pTheora, aPlanes) != 0) return true;

	const th_info& rInfo = m_oTheoraInfo;
	// An odd side loses its last column or row: 853 by 480 becomes 852 by 480, with 408,960 luma
	// bytes and 102,240 for each chroma plane.
	uint32_t uiWidth = rInfo.pic_width & ~1u;
	uint32_t uiHeight = rInfo.pic_height & ~1u;
	size_t uiLumaSize = size_t(uiWidth) * uiHeight;
	size_t uiChromaSize = size_t(uiWidth / 2) * (uiHeight / 2);
	auto* pFrame = static_cast<THEORAPLAY_VideoFrame*>(MovieDecoder::AllocateFrameBlock(sizeof(THEORAPLAY_VideoFrame) + uiLumaSize + 2 * uiChromaSize));
	if (pFrame == nullptr)
	{
		m_eEnd = EndReason::NO_MEMORY;
		return false;
	}

	// A frame index from the stream may be anything; past UINT32_MAX it means no time.
	ogg_int64_t iFrame = th_granule_frame(m_pTheora, a_iGranule);
	// No position came with the packet, so the picture follows the one before it.
	if (iFrame < 0) iFrame = m_iFramesInChain;
	iFrame = std::min<ogg_int64_t>(iFrame, UINT32_MAX);
	m_iFramesInChain = iFrame + 1;
	bool bRate = rInfo.fps_numerator != 0 && rInfo.fps_denominator != 0;
	double dFps = bRate ? double(rInfo.fps_numerator) / rInfo.fps_denominator : 0.0;
	ogg_int64_t iFrameMs = bRate ? FrameMs(iFrame, rInfo) : 0;
	// The end is the next frame's start, computed from its index, so rounding does not build up:
	// at 25 fps frame 10 runs from 400 to 440 ms.
	ogg_int64_t iEndMs = bRate ? FrameMs(iFrame + 1, rInfo) : 0;

	pFrame->seqid = m_uiVideoSeq++;
	pFrame->playms = ClampMs(m_uiChainStartMs + iFrameMs);
	pFrame->fps = dFps;
	pFrame->width = uiWidth;
	pFrame->height = uiHeight;
	pFrame->format = THEORAPLAY_VIDFMT_IYUV;
	pFrame->pixels = reinterpret_cast<uint8_t*>(pFrame + 1);
	pFrame->next = nullptr;
	m_uiVideoEndMs = std::max(m_uiVideoEndMs, ClampMs(m_uiChainStartMs + iEndMs));

	uint8_t* pOut = pFrame->pixels;
	for (int iPlane = 0; iPlane < 3; ++iPlane)
	{
		// The chroma planes are half size both ways, so offsets and sizes are halved; an odd
		// offset of 5 becomes 2.
		uint32_t uiShift = iPlane == 0 ? 0 : 1;
		uint32_t uiX = rInfo.pic_x >> uiShift;
		uint32_t uiY = rInfo.pic_y >> uiShift;
		uint32_t uiRowBytes = uiWidth >> uiShift;
		uint32_t uiRows = uiHeight >> uiShift;
		const th_img_plane& rPlane = aPlanes[iPlane];
		for (uint32_t uiRow = 0; uiRow < uiRows; ++uiRow)
		{
			// The row is made signed before the multiplication so that a negative stride, for rows
			// stored bottom up, also works.
			const unsigned char* pRow = rPlane.data + ptrdiff_t(uiY + uiRow) * rPlane.stride + uiX;
			std::memcpy(pOut, pRow, uiRowBytes);
			pOut += uiRowBytes;
		}
	}
	// From here a caller may take and free the frame at once, so it must not be touched again.
	Publish(pFrame);
	return true;
}

bool MovieWorker::DecodeVideoPacket(ogg_packet& a_rPacket)
{
	ogg_int64_t iGranule = -1;
	int iResult = th_decode_packetin(m_pTheora, &a_rPacket, &iGranule);
	// A duplicate frame is still emitted, as a full copy of the unchanged picture with its own
	// time.
	if (iResult != 0 && iResult != TH_DUPFRAME) return true; // a damaged packet is skipped
	return EmitVideo(iGranule);
}

bool MovieWorker::EmitAudio(float** a_ppPcm, int a_iFrames)
{
	int iChannels = m_oVorbisInfo.channels;
	size_t uiFloats = size_t(a_iFrames) * iChannels;
	auto* pPacket = static_cast<THEORAPLAY_AudioPacket*>(std::malloc(sizeof(THEORAPLAY_AudioPacket) + uiFloats * sizeof(float)));
	if (pPacket == nullptr)
	{
		m_eEnd = EndReason::NO_MEMORY;
		return false;
	}
	long lRate = m_oVorbisInfo.rate;
	pPacket->seqid = m_uiAudioSeq++;
	// The time comes from the running sample total, not from summed packet lengths, so it does not
	// drift: after 1024 samples at 44,100 Hz it is 23 ms.
	pPacket->playms = ClampMs(m_uiChainStartMs + m_iSamplesInChain * 1000 / lRate);
	pPacket->channels = iChannels;
	pPacket->freq = static_cast<int>(lRate);
	pPacket->frames = a_iFrames;
	pPacket->samples = reinterpret_cast<float*>(pPacket + 1);
	pPacket->next = nullptr;
	for (int iFrame = 0; iFrame < a_iFrames; ++iFrame)
	{
		for (int iChannel = 0; iChannel < iChannels; ++iChannel)
		{
			// Vorbis gives one array per channel. In stereo, channel 1 of frame 3 lands at index
			// 7.
			pPacket->samples[size_t(iFrame) * iChannels + iChannel] = a_ppPcm[iChannel][iFrame];
		}
	}
	m_iSamplesInChain += a_iFrames;
	m_uiAudioEndMs = std::max(m_uiAudioEndMs, ClampMs(m_uiChainStartMs + m_iSamplesInChain * 1000 / lRate));
	Publish(pPacket);
	return true;
}

// Decodes the current part and the parts chained after it. False at an error or halt.
bool MovieWorker::DecodeLoop()
{
	bool bVideo = m_rDecoder.m_bHasVideo;
	bool bPartEnd = false;  // no more pages for this part: the end of the file, or oPage holds the next part's first
	bool bNextPart = false;
	ogg_page oPage;
	ogg_packet oPacket;
	for (;;)
	{
		if (m_rDecoder.m_bHalt) return false;
		if (m_bVorbis)
		{
			// Sound goes first: decoded samples are drained, then Vorbis packets are used up, and
			// only then is a picture or a new page considered.
			float** ppPcm = nullptr;
			int iFrames = vorbis_synthesis_pcmout(&m_oVorbisDsp, &ppPcm);
			if (iFrames > 0)
			{
				// Only a movie without pictures limits its audio queue. With pictures, the picture
				// queue alone paces the worker.
				if (!bVideo && WaitForRoom(false) == Room::HALT) return false;
				if (!EmitAudio(ppPcm, iFrames)) return false;
				// ppPcm points into the library's buffers, so the samples are released only after
				// EmitAudio has copied them.
				vorbis_synthesis_read(&m_oVorbisDsp, iFrames);
				continue;
			}
			if (ogg_stream_packetout(&m_oVorbisStream, &oPacket) > 0)
			{
				if (vorbis_synthesis(&m_oVorbisBlock, &oPacket) == 0) vorbis_synthesis_blockin(&m_oVorbisDsp, &m_oVorbisBlock);
				continue;
			}
		}
		if (m_pTheora != nullptr)
		{
			// With the pictures queued in full and the sound run dry, pages are read on for the
			// sound, the pictures' packets kept, up to a bound.
			bool bReadAhead = m_bVorbis && !bPartEnd &&
			                  m_oTheoraStream.body_fill - m_oTheoraStream.body_returned < MOVIE_READ_AHEAD_BYTES;
			// At the end of a part there is nothing to read ahead, so this waits for real room and
			// the remaining pictures still get out. On AUDIO_DRY the picture packet stays queued
			// and control falls through to the next page.
			Room eRoom = WaitForRoom(true, bReadAhead);
			if (eRoom == Room::HALT) return false;
			if (eRoom == Room::ROOM && ogg_stream_packetout(&m_oTheoraStream, &oPacket) > 0)
			{
				if (!DecodeVideoPacket(oPacket)) return false;
				continue;
			}
		}
		if (bPartEnd)
		{
			if (!bNextPart) return true;

			// A chained part: its streams replace the current ones, its times follow on.
			bPartEnd = bNextPart = false;
			ClearChain();
			// If the pictures end at 10,000 ms and the sound at 10,023, the next part starts at
			// 10,023.
			m_uiChainStartMs = std::max(m_uiVideoEndMs, m_uiAudioEndMs);
			if (!StartChain(oPage)) return false;
			// Only kinds found in the first part are opened, as the has-video and has-audio
			// answers are already given out.
			OpenDecoders(bVideo, m_rDecoder.m_bHasAudio);
			// A movie with pictures ends at a part that has none it can decode.
			if (bVideo && m_pTheora == nullptr) return true;
			continue;
		}
		if (!NextPage(oPage))
		{
			// At a plain end of file the loop goes on, to decode the packets still queued in the
			// streams.
			if (m_eEnd != EndReason::END || m_rDecoder.m_bHalt) return false;
			bPartEnd = true;
			continue;
		}
		// The page is kept in oPage for StartChain; no page is read in between, so it stays valid.
		if (ogg_page_bos(&oPage)) bPartEnd = bNextPart = true;
		else RoutePage(oPage);
	}
}

void MovieWorker::Run()
{
	ogg_page oPage;
	if (NextPage(oPage) && ogg_page_bos(&oPage) && StartChain(oPage))
	{
		OpenDecoders(true, true);
		m_rDecoder.m_bHasVideo = m_pTheora != nullptr;
		m_rDecoder.m_bHasAudio = m_bVorbis;
		// The atomic store comes after both plain flags, so a caller that sees it true also sees
		// their final values.
		m_rDecoder.m_bHeadersRead = true;
		if (m_pTheora != nullptr || m_bVorbis) DecodeLoop();
	}
	else if (m_eEnd == EndReason::END && !m_rDecoder.m_bHalt)
	{
		// The data ended, or did not begin with a stream's first page, before the headers were
		// complete.
		m_eEnd = EndReason::MALFORMED;
	}
	End();
}

void MovieWorker::End()
{
	static const char* const s_aMovieEndText[] = {nullptr, "the read callback failed", "the data is not a movie", "out of memory"};
	const char* szWhy = s_aMovieEndText[static_cast<int>(m_eEnd)];
	// A normal end or a halt has no text and is not reported. The callback runs before the lock is
	// taken, so it may query the decoder.
	if (szWhy != nullptr) MovieDecoder::Report("Movie decoder: stopped, %s\n", szWhy);

	std::lock_guard<std::mutex> oGuard(m_rDecoder.m_oLock);
	m_rDecoder.m_bWorking = false;
}

} // namespace

void MovieDecoder::RunWorker(THEORAPLAY_Decoder* a_pDecoder)
{
	// The destructor frees the library state on this thread after End has cleared m_bWorking; the
	// join in THEORAPLAY_stopDecode waits for that too.
	MovieWorker oWorker(*a_pDecoder);
	oWorker.Run();
}
