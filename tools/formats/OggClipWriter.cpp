/*
 * Builds small Ogg clips with a Theora picture and a Vorbis tone, and makes damaged variants of
 * them. WriteOggClip lets each encoder write its headers and then collect its pages with a time
 * each; the pages are sorted by that time and joined, which interleaves the two streams. The
 * functions that drop or cut pages work on finished clips and locate the pages through
 * FindOggPages. DrawFrameNumber and ReadOggClipFrameNumber share one layout of bright and dark
 * blocks, so a decoded picture can tell which frame it is.
 */
#include "tools/formats/OggClipWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace VarenFormats {

namespace {

constexpr int OGG_CLIP_THEORA_QUALITY = 56;
constexpr float OGG_CLIP_VORBIS_QUALITY = 0.1f;
constexpr float OGG_CLIP_TONE_AMPLITUDE = 0.5f;
// Eight bits hold frame numbers up to 255; frame 256 is marked like frame 0.
constexpr int OGG_CLIP_MARK_BITS = 8;
constexpr uint8_t OGG_CLIP_MARK_ON = 235;
constexpr uint8_t OGG_CLIP_MARK_OFF = 16;

struct OggClipPage
{
	double m_dTime;
	int m_iOrder; // writing order, to keep the sort stable
	std::vector<uint8_t> m_vecBytes;
};

// Copies the bytes, because an ogg_page only points into its stream's buffers and is overwritten
// by later calls on that stream.
void AppendPage(std::vector<uint8_t>& a_rOut, const ogg_page& a_rPage)
{
	a_rOut.insert(a_rOut.end(), a_rPage.header, a_rPage.header + a_rPage.header_len);
	a_rOut.insert(a_rOut.end(), a_rPage.body, a_rPage.body + a_rPage.body_len);
}

// Flushing forces out pages that are not yet full, so the next packet put into the stream starts a
// new page.
void FlushAll(ogg_stream_state& a_rStream, std::vector<uint8_t>& a_rOut)
{
	ogg_page oPage;
	while (ogg_stream_flush(&a_rStream, &oPage) > 0) AppendPage(a_rOut, oPage);
}

// The number of pages collected so far becomes the order, which is why both encoders must add to
// the same list.
void CollectPage(std::vector<OggClipPage>& a_rPages, const ogg_page& a_rPage, double a_dTime)
{
	OggClipPage oPage{a_dTime, static_cast<int>(a_rPages.size()), {}};
	AppendPage(oPage.m_vecBytes, a_rPage);
	a_rPages.push_back(std::move(oPage));
}

// Theora frame sizes must be multiples of 16, while the visible picture may be smaller: 100
// becomes 112, and 96 stays 96.
uint32_t RoundUp16(uint32_t a_uiValue) { return (a_uiValue + 15u) & ~15u; }

// Call order: WriteFirstHeader, WriteOtherHeaders, then EncodeFrames, and only if IsValid. The
// spec is kept by reference and must outlive the object.
class OggClipTheora
{
public:
	explicit OggClipTheora(const OggClipSpec& a_rSpec) : m_rSpec(a_rSpec)
	{
		th_info oInfo;
		th_info_init(&oInfo);
		oInfo.frame_width = RoundUp16(a_rSpec.m_uiWidth);
		oInfo.frame_height = RoundUp16(a_rSpec.m_uiHeight);
		oInfo.pic_width = a_rSpec.m_uiWidth;
		oInfo.pic_height = a_rSpec.m_uiHeight;
		oInfo.fps_numerator = a_rSpec.m_uiFps;
		oInfo.fps_denominator = 1;
		oInfo.aspect_numerator = 1;
		oInfo.aspect_denominator = 1;
		oInfo.colorspace = TH_CS_ITU_REC_470BG;
		oInfo.pixel_fmt = a_rSpec.m_bFullChroma ? TH_PF_444 : TH_PF_420;
		oInfo.quality = OGG_CLIP_THEORA_QUALITY;
		// Returns null for settings the encoder rejects; IsValid reports that.
		m_pEncoder = th_encode_alloc(&oInfo);
		m_uiFrameWidth = oInfo.frame_width;
		m_uiFrameHeight = oInfo.frame_height;
		m_uiChromaShift = a_rSpec.m_bFullChroma ? 0 : 1;
		th_info_clear(&oInfo);
		ogg_stream_init(&m_oStream, static_cast<int>(a_rSpec.m_uiSerial));
	}
	~OggClipTheora()
	{
		th_encode_free(m_pEncoder);
		ogg_stream_clear(&m_oStream);
	}
	OggClipTheora(const OggClipTheora&) = delete;
	OggClipTheora& operator=(const OggClipTheora&) = delete;

	bool IsValid() const { return m_pEncoder != nullptr; }

	// The identification header alone on the first page, the rest after every first page.
	void WriteFirstHeader(std::vector<uint8_t>& a_rOut)
	{
		th_comment oComment;
		th_comment_init(&oComment);
		ogg_packet oPacket;
		bool bFirst = true;
		// The loop has to run until no header is left before frames may be encoded. Packets after
		// the first stay queued in the stream until WriteOtherHeaders flushes them.
		while (th_encode_flushheader(m_pEncoder, &oComment, &oPacket) > 0)
		{
			ogg_stream_packetin(&m_oStream, &oPacket);
			if (bFirst) FlushAll(m_oStream, a_rOut);
			bFirst = false;
		}
		th_comment_clear(&oComment);
	}
	void WriteOtherHeaders(std::vector<uint8_t>& a_rOut) { FlushAll(m_oStream, a_rOut); }

	void EncodeFrames(std::vector<OggClipPage>& a_rPages)
	{
		std::vector<uint8_t> vecLuma(size_t(m_uiFrameWidth) * m_uiFrameHeight);
		uint32_t uiChromaWidth = m_uiFrameWidth >> m_uiChromaShift;
		uint32_t uiChromaHeight = m_uiFrameHeight >> m_uiChromaShift;
		std::vector<uint8_t> vecU(size_t(uiChromaWidth) * uiChromaHeight);
		std::vector<uint8_t> vecV(vecU.size());
		uint8_t uiY, uiU, uiV;
		OggClipColourToYUV(m_rSpec.m_uiColourRGB, uiY, uiU, uiV);
		// The chroma planes are filled once and kept for the whole clip; each frame redraws only
		// the luma. The waves therefore still carry the tint of the clip's colour.
		std::fill(vecU.begin(), vecU.end(), uiU);
		std::fill(vecV.begin(), vecV.end(), uiV);

		th_ycbcr_buffer aPlanes;
		// The planes point into the vectors, so drawing into vecLuma changes what the encoder
		// reads next. They are packed without padding, hence stride equals width.
		aPlanes[0] = {static_cast<int>(m_uiFrameWidth), static_cast<int>(m_uiFrameHeight), static_cast<int>(m_uiFrameWidth), vecLuma.data()};
		aPlanes[1] = {static_cast<int>(uiChromaWidth), static_cast<int>(uiChromaHeight), static_cast<int>(uiChromaWidth), vecU.data()};
		aPlanes[2] = {static_cast<int>(uiChromaWidth), static_cast<int>(uiChromaHeight), static_cast<int>(uiChromaWidth), vecV.data()};

		for (uint32_t uiFrame = 0; uiFrame < m_rSpec.m_uiFrames; ++uiFrame)
		{
			if (m_rSpec.m_bMovingWaves) DrawWaves(vecLuma.data(), uiFrame);
			else std::fill(vecLuma.begin(), vecLuma.end(), uiY);
			if (m_rSpec.m_bDrawFrameNumber) DrawFrameNumber(vecLuma.data(), uiFrame);
			th_encode_ycbcr_in(m_pEncoder, aPlanes);
			// Tells the encoder to mark this packet as the end of the stream.
			int iLast = uiFrame + 1 == m_rSpec.m_uiFrames ? 1 : 0;
			ogg_packet oPacket;
			while (th_encode_packetout(m_pEncoder, iLast, &oPacket) > 0) ogg_stream_packetin(&m_oStream, &oPacket);
			ogg_page oPage;
			// Flushing after each frame keeps frames from sharing a page, so a page can bear its
			// frame's own time: frame 15 at 30 fps sorts at 0.5 s.
			double dTime = double(uiFrame) / m_rSpec.m_uiFps;
			while (ogg_stream_flush(&m_oStream, &oPage) > 0) CollectPage(a_rPages, oPage, dTime);
		}
	}

private:
	// Two crossing sine waves from the sums of a column and a row table, moving with the frame.
	void DrawWaves(uint8_t* a_pLuma, uint32_t a_uiFrame) const
	{
		std::vector<float> vecColumns(m_uiFrameWidth), vecRows(m_uiFrameHeight);
		for (uint32_t x = 0; x < m_uiFrameWidth; ++x) vecColumns[x] = 54.0f * std::sin(0.05f * x + 0.2f * a_uiFrame);
		for (uint32_t y = 0; y < m_uiFrameHeight; ++y) vecRows[y] = 54.0f * std::sin(0.07f * y - 0.1f * a_uiFrame);
		for (uint32_t y = 0; y < m_uiFrameHeight; ++y)
		{
			uint8_t* pRow = a_pLuma + size_t(y) * m_uiFrameWidth;
			// The sum stays between 17.5 and 233.5, so the cast cannot wrap and the luma keeps
			// within the video range of 16 to 235.
			for (uint32_t x = 0; x < m_uiFrameWidth; ++x) pRow[x] = static_cast<uint8_t>(125.5f + vecColumns[x] + vecRows[y]);
		}
	}

	// Marks the top quarter of the picture with eight blocks, highest bit at the left: frame 5
	// (00000101) brightens the sixth and eighth. Block sizes come from the visible picture but
	// rows step by the padded frame width. A picture 100 wide gets blocks of 12, leaving its last
	// 4 columns unmarked.
	void DrawFrameNumber(uint8_t* a_pLuma, uint32_t a_uiFrame) const
	{
		uint32_t uiBlockWidth = m_rSpec.m_uiWidth / OGG_CLIP_MARK_BITS;
		uint32_t uiRows = m_rSpec.m_uiHeight / 4;
		for (int iBit = 0; iBit < OGG_CLIP_MARK_BITS; ++iBit)
		{
			bool bSet = (a_uiFrame >> (OGG_CLIP_MARK_BITS - 1 - iBit)) & 1u;
			for (uint32_t uiRow = 0; uiRow < uiRows; ++uiRow)
			{
				uint8_t* pRow = a_pLuma + size_t(uiRow) * m_uiFrameWidth + iBit * uiBlockWidth;
				std::memset(pRow, bSet ? OGG_CLIP_MARK_ON : OGG_CLIP_MARK_OFF, uiBlockWidth);
			}
		}
	}

	const OggClipSpec& m_rSpec;
	th_enc_ctx* m_pEncoder = nullptr;
	ogg_stream_state m_oStream;
	uint32_t m_uiFrameWidth = 0;
	uint32_t m_uiFrameHeight = 0;
	uint32_t m_uiChromaShift = 1;
};

// Same call order as OggClipTheora, ending in EncodeTone. The DSP state points to m_oInfo and the
// block to the DSP state, so copying is ruled out.
class OggClipVorbis
{
public:
	explicit OggClipVorbis(const OggClipSpec& a_rSpec) : m_rSpec(a_rSpec)
	{
		vorbis_info_init(&m_oInfo);
		vorbis_comment_init(&m_oComment);
		m_bValid = vorbis_encode_init_vbr(&m_oInfo, a_rSpec.m_iChannels, a_rSpec.m_iSampleRate, OGG_CLIP_VORBIS_QUALITY) == 0;
		if (m_bValid)
		{
			vorbis_analysis_init(&m_oDsp, &m_oInfo);
			vorbis_block_init(&m_oDsp, &m_oBlock);
		}
		// The sound takes the serial after the picture's, since streams within one clip need
		// different serials.
		ogg_stream_init(&m_oStream, static_cast<int>(a_rSpec.m_uiSerial + 1));
	}
	~OggClipVorbis()
	{
		// The block and DSP state were set up only if the encoder accepted its settings. They are
		// cleared in reverse order of setup, before the info they refer to.
		if (m_bValid)
		{
			vorbis_block_clear(&m_oBlock);
			vorbis_dsp_clear(&m_oDsp);
		}
		vorbis_comment_clear(&m_oComment);
		vorbis_info_clear(&m_oInfo);
		ogg_stream_clear(&m_oStream);
	}
	OggClipVorbis(const OggClipVorbis&) = delete;
	OggClipVorbis& operator=(const OggClipVorbis&) = delete;

	bool IsValid() const { return m_bValid; }

	void WriteFirstHeader(std::vector<uint8_t>& a_rOut)
	{
		ogg_packet aHeaders[3];
		vorbis_analysis_headerout(&m_oDsp, &m_oComment, &aHeaders[0], &aHeaders[1], &aHeaders[2]);
		// The identification header must have the first page to itself. The comment and setup
		// headers wait in the stream for WriteOtherHeaders.
		ogg_stream_packetin(&m_oStream, &aHeaders[0]);
		FlushAll(m_oStream, a_rOut);
		ogg_stream_packetin(&m_oStream, &aHeaders[1]);
		ogg_stream_packetin(&m_oStream, &aHeaders[2]);
	}
	void WriteOtherHeaders(std::vector<uint8_t>& a_rOut) { FlushAll(m_oStream, a_rOut); }

	void EncodeTone(std::vector<OggClipPage>& a_rPages)
	{
		// Half a second at 44100 Hz is 22050 samples: 21 full chunks and a last one of 546.
		const int iTotal = static_cast<int>(std::lround(double(m_rSpec.m_fToneSeconds) * m_rSpec.m_iSampleRate));
		const int iChunk = 1024;
		for (int iDone = 0; iDone < iTotal; iDone += iChunk)
		{
			int iCount = std::min(iChunk, iTotal - iDone);
			float** ppBuffer = vorbis_analysis_buffer(&m_oDsp, iCount);
			for (int i = 0; i < iCount; ++i)
			{
				// The phase counts from the start of the tone, not of the chunk, so the sine runs
				// on without clicks at chunk borders.
				double dPhase = 2.0 * M_PI * m_rSpec.m_fToneHz * double(iDone + i) / m_rSpec.m_iSampleRate;
				float fSample = OGG_CLIP_TONE_AMPLITUDE * static_cast<float>(std::sin(dPhase));
				for (int iChannel = 0; iChannel < m_rSpec.m_iChannels; ++iChannel) ppBuffer[iChannel][i] = fSample;
			}
			vorbis_analysis_wrote(&m_oDsp, iCount);
			Drain(a_rPages, false);
		}
		// Writing zero samples tells the encoder that the input has ended; the last blocks come
		// out only after that.
		vorbis_analysis_wrote(&m_oDsp, 0);
		Drain(a_rPages, true);
	}

private:
	// Moves the finished blocks through analysis and bitrate management into packets and pages.
	// Between chunks only the pages that ogg_stream_pageout considers ready are taken; the final
	// call also flushes the remainder.
	void Drain(std::vector<OggClipPage>& a_rPages, bool a_bFlush)
	{
		ogg_packet oPacket;
		ogg_page oPage;
		while (vorbis_analysis_blockout(&m_oDsp, &m_oBlock) == 1)
		{
			vorbis_analysis(&m_oBlock, nullptr);
			vorbis_bitrate_addblock(&m_oBlock);
			while (vorbis_bitrate_flushpacket(&m_oDsp, &oPacket) == 1)
			{
				ogg_stream_packetin(&m_oStream, &oPacket);
				while (ogg_stream_pageout(&m_oStream, &oPage) > 0) CollectPage(a_rPages, oPage, PageTime(oPage));
			}
		}
		if (!a_bFlush) return;
		while (ogg_stream_flush(&m_oStream, &oPage) > 0) CollectPage(a_rPages, oPage, PageTime(oPage));
	}

	// The start of a page's sound, so that it goes before the pictures it accompanies.
	double PageTime(const ogg_page& a_rPage)
	{
		// A page's granule position gives the end of its sound, so the start is the end of the
		// page before: pages ending at 0.5 s and 1.0 s get 0 and 0.5. The maximum keeps times from
		// running backwards, so a call has to be made once per page, in order.
		double dEnd = vorbis_granule_time(&m_oDsp, ogg_page_granulepos(&a_rPage));
		double dStart = m_dLastEnd;
		m_dLastEnd = std::max(m_dLastEnd, dEnd);
		return dStart;
	}

	const OggClipSpec& m_rSpec;
	vorbis_info m_oInfo;
	vorbis_comment m_oComment;
	vorbis_dsp_state m_oDsp;
	vorbis_block m_oBlock;
	ogg_stream_state m_oStream;
	bool m_bValid = false;
	double m_dLastEnd = 0.0;
};

} // namespace

std::vector<uint8_t> WriteOggClip(const OggClipSpec& a_rSpec)
{
	std::vector<uint8_t> vecOut;
	OggClipTheora oTheora(a_rSpec);
	OggClipVorbis oVorbis(a_rSpec);
	// A stream whose encoder refused its settings is left out without an error. With neither
	// stream the result is empty.
	bool bVideo = a_rSpec.m_bVideo && oTheora.IsValid();
	bool bAudio = a_rSpec.m_fToneSeconds > 0.0f && oVorbis.IsValid();

	// Ogg wants the first pages of all streams together before any other page, hence the two
	// rounds of headers.
	if (bVideo) oTheora.WriteFirstHeader(vecOut);
	if (bAudio) oVorbis.WriteFirstHeader(vecOut);
	if (bVideo) oTheora.WriteOtherHeaders(vecOut);
	if (bAudio) oVorbis.WriteOtherHeaders(vecOut);

	std::vector<OggClipPage> vecPages;
	if (bVideo) oTheora.EncodeFrames(vecPages);
	if (bAudio) oVorbis.EncodeTone(vecPages);
	// Times never fall within a stream and ties go by collecting order, so each stream's pages
	// keep their sequence. At equal times a picture page precedes a sound page, because pictures
	// are collected first.
	std::stable_sort(vecPages.begin(), vecPages.end(), [](const OggClipPage& a_rA, const OggClipPage& a_rB) {
		return a_rA.m_dTime < a_rB.m_dTime || (a_rA.m_dTime == a_rB.m_dTime && a_rA.m_iOrder < a_rB.m_iOrder);
	});
	for (const OggClipPage& rPage : vecPages) vecOut.insert(vecOut.end(), rPage.m_vecBytes.begin(), rPage.m_vecBytes.end());
	return vecOut;
}

std::vector<uint8_t> WriteChainedOggClip(const OggClipSpec& a_rFirst, OggClipSpec a_oSecond)
{
	std::vector<uint8_t> vecOut = WriteOggClip(a_rFirst);
	// A clip uses its serial and the next one. If the first has 10 and 11, a second given 10 or 11
	// is moved to 12 and 13.
	if (a_oSecond.m_uiSerial == a_rFirst.m_uiSerial || a_oSecond.m_uiSerial == a_rFirst.m_uiSerial + 1) a_oSecond.m_uiSerial = a_rFirst.m_uiSerial + 2;
	std::vector<uint8_t> vecSecond = WriteOggClip(a_oSecond);
	vecOut.insert(vecOut.end(), vecSecond.begin(), vecSecond.end());
	return vecOut;
}

// Returns the byte offset of each page, in order. Pages whose checksum fails are passed over, and
// a page cut off at the end is not listed.
std::vector<size_t> FindOggPages(const std::vector<uint8_t>& a_rClip)
{
	std::vector<size_t> vecPages;
	ogg_sync_state oSync;
	ogg_sync_init(&oSync);
	char* pBuffer = ogg_sync_buffer(&oSync, static_cast<long>(a_rClip.size()));
	if (pBuffer != nullptr && !a_rClip.empty())
	{
		std::memcpy(pBuffer, a_rClip.data(), a_rClip.size());
		ogg_sync_wrote(&oSync, static_cast<long>(a_rClip.size()));
		size_t uiOffset = 0;
		ogg_page oPage;
		for (;;)
		{
			// Positive is the size of a page found, negative the number of bytes skipped, and zero
			// means more data is needed, which here is the end as the whole clip is already in.
			// Both kinds advance the offset: -5 and then 4000 put a page at 5 and the next search
			// at 4005.
			int iResult = ogg_sync_pageseek(&oSync, &oPage);
			if (iResult == 0) break;
			if (iResult > 0) vecPages.push_back(uiOffset);
			uiOffset += size_t(std::abs(iResult));
		}
	}
	ogg_sync_clear(&oSync);
	return vecPages;
}

namespace {

// Positions in the Ogg page header, whose fixed part is 27 bytes long.
constexpr size_t OGG_PAGE_GRANULE_OFFSET = 6;
constexpr size_t OGG_PAGE_SERIAL_OFFSET = 14;
constexpr size_t OGG_PAGE_HEADER_MIN = 27;

uint64_t ReadOggLittleEndian(const uint8_t* a_pBytes, int a_iCount)
{
	uint64_t uiValue = 0;
	// Starts from the last byte, the most significant: 34 12 in hexadecimal reads as 0x1234.
	for (int i = a_iCount - 1; i >= 0; --i) uiValue = uiValue << 8 | a_pBytes[i];
	return uiValue;
}

// The clip with the pages a_fnKeep refuses left out; a_fnKeep sees each page's bytes and size.
template <typename Keep>
std::vector<uint8_t> KeepOggPages(const std::vector<uint8_t>& a_rClip, Keep a_fnKeep)
{
	std::vector<size_t> vecPages = FindOggPages(a_rClip);
	std::vector<uint8_t> vecOut;
	for (size_t i = 0; i < vecPages.size(); ++i)
	{
		// A page reaches to the start of the next, so stray bytes in between go with the page
		// before them. Bytes ahead of the first page are not copied.
		size_t uiEnd = i + 1 < vecPages.size() ? vecPages[i + 1] : a_rClip.size();
		const uint8_t* pPage = a_rClip.data() + vecPages[i];
		if (a_fnKeep(i, pPage, uiEnd - vecPages[i])) vecOut.insert(vecOut.end(), pPage, a_rClip.data() + uiEnd);
	}
	return vecOut;
}

} // namespace

// The remaining pages keep their sequence numbers, so a reader can notice the gap. An index past
// the last page drops nothing.
std::vector<uint8_t> DropOggPage(const std::vector<uint8_t>& a_rClip, size_t a_uiPage)
{
	return KeepOggPages(a_rClip, [&](size_t a_uiIndex, const uint8_t*, size_t) { return a_uiIndex != a_uiPage; });
}

std::vector<uint8_t> DropOggStreamData(const std::vector<uint8_t>& a_rClip, uint32_t a_uiSerial)
{
	return KeepOggPages(a_rClip, [&](size_t, const uint8_t* a_pPage, size_t a_uiSize) {
		if (a_uiSize < OGG_PAGE_HEADER_MIN) return true;
		bool bStream = ReadOggLittleEndian(a_pPage + OGG_PAGE_SERIAL_OFFSET, 4) == a_uiSerial;
		// Header packets have granule position 0, so pages ending with one stay and the stream can
		// still be announced. Other positions are dropped, including the -1 of a page on which no
		// packet ends.
		return !bStream || ReadOggLittleEndian(a_pPage + OGG_PAGE_GRANULE_OFFSET, 8) == 0;
	});
}

// Cuts in the middle of the page: one from 1000 to 1400 ends the clip at 1200. An index too high
// means the last page, and a clip without pages comes back unchanged.
std::vector<uint8_t> TruncateOggClip(const std::vector<uint8_t>& a_rClip, size_t a_uiPage)
{
	std::vector<size_t> vecPages = FindOggPages(a_rClip);
	if (vecPages.empty()) return a_rClip;
	size_t uiPage = std::min(a_uiPage, vecPages.size() - 1);
	size_t uiEnd = uiPage + 1 < vecPages.size() ? vecPages[uiPage + 1] : a_rClip.size();
	size_t uiCut = vecPages[uiPage] + (uiEnd - vecPages[uiPage]) / 2;
	return std::vector<uint8_t>(a_rClip.begin(), a_rClip.begin() + static_cast<ptrdiff_t>(uiCut));
}

// The same size and seed give the same bytes, so a failure can be repeated. The arithmetic wraps
// at 32 bits, and the top byte is used because the low bits of such a generator repeat quickly.
std::vector<uint8_t> MakeGarbageClip(size_t a_uiSize, uint32_t a_uiSeed)
{
	std::vector<uint8_t> vecOut(a_uiSize);
	uint32_t uiState = a_uiSeed * 2654435761u + 1u;
	for (uint8_t& rByte : vecOut)
	{
		uiState = uiState * 1664525u + 1013904223u;
		rByte = static_cast<uint8_t>(uiState >> 24);
	}
	return vecOut;
}

// Expects rows packed at a_uiWidth bytes, without the encoder's padding. Returns -1 if the picture
// is under 8 wide or 4 high, too small to hold the marks.
int ReadOggClipFrameNumber(const uint8_t* a_pLuma, uint32_t a_uiWidth, uint32_t a_uiHeight)
{
	uint32_t uiBlockWidth = a_uiWidth / OGG_CLIP_MARK_BITS;
	uint32_t uiRows = a_uiHeight / 4;
	if (uiBlockWidth == 0 || uiRows == 0) return -1;
	int iNumber = 0;
	for (int iBit = 0; iBit < OGG_CLIP_MARK_BITS; ++iBit)
	{
		// Samples the middle of the block, farthest from edges that compression blurs; at 320 by
		// 240 the first sample is column 20 of row 30. The threshold is 125, halfway between the
		// two marks.
		uint8_t uiCentre = a_pLuma[size_t(uiRows / 2) * a_uiWidth + iBit * uiBlockWidth + uiBlockWidth / 2];
		iNumber = (iNumber << 1) | (uiCentre > (OGG_CLIP_MARK_ON + OGG_CLIP_MARK_OFF) / 2 ? 1 : 0);
	}
	return iNumber;
}

// Takes 0xRRGGBB and gives limited-range BT.601 values: white is 235, 128, 128, black 16, 128,
// 128, and pure red 81, 90, 240.
void OggClipColourToYUV(uint32_t a_uiColourRGB, uint8_t& a_rY, uint8_t& a_rU, uint8_t& a_rV)
{
	double dR = ((a_uiColourRGB >> 16) & 0xFF) / 255.0;
	double dG = ((a_uiColourRGB >> 8) & 0xFF) / 255.0;
	double dB = (a_uiColourRGB & 0xFF) / 255.0;
	a_rY = static_cast<uint8_t>(std::lround(16.0 + 65.481 * dR + 128.553 * dG + 24.966 * dB));
	a_rU = static_cast<uint8_t>(std::lround(128.0 - 37.797 * dR - 74.203 * dG + 112.0 * dB));
	a_rV = static_cast<uint8_t>(std::lround(128.0 + 112.0 * dR - 93.786 * dG - 18.214 * dB));
}

// Writes beside the target and renames at the end, so a failed write leaves no partial file under
// the real name.
bool SaveOggClip(const std::string& a_strPath, const std::vector<uint8_t>& a_rClip)
{
	std::string strTemporary = a_strPath + ".tmp";
	FILE* pFile = std::fopen(strTemporary.c_str(), "wb");
	if (pFile == nullptr) return false;
	bool bWritten = std::fwrite(a_rClip.data(), 1, a_rClip.size(), pFile) == a_rClip.size();
	// fclose stands first so that the file is closed even after a short write; it can also report
	// errors in data still buffered.
	bWritten = std::fclose(pFile) == 0 && bWritten;
	if (!bWritten || std::rename(strTemporary.c_str(), a_strPath.c_str()) != 0)
	{
		std::remove(strTemporary.c_str());
		return false;
	}
	return true;
}

} // namespace VarenFormats
