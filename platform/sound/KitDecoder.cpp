/*
 * Turns a block of WAV or Ogg Vorbis bytes, or a caller's read callback, into interleaved float
 * frames behind the KitSource interface. KitOpenEncoded picks a source class by the first four
 * bytes, lets OpenWav or OpenOgg check the data and fill in channels, rate and length, and hands
 * the source out only when that succeeded. The byte-backed sources read straight from the block
 * they were opened on, so it must stay in place until the source is deleted.
 */
#include "platform/sound/KitDecoder.h"

#include <cstring>

#include <vorbis/vorbisfile.h>

#include "platform/sound/KitLog.h"
#include "platform/sound/KitMemory.h"

namespace FMOD {

namespace {

uint32_t ReadLE32(const uint8_t* a_pData) { return a_pData[0] | (a_pData[1] << 8) | (a_pData[2] << 16) | (static_cast<uint32_t>(a_pData[3]) << 24); }
uint16_t ReadLE16(const uint8_t* a_pData) { return static_cast<uint16_t>(a_pData[0] | (a_pData[1] << 8)); }

class KitByteSource : public KitSource
{
public:
	~KitByteSource() override
	{
		if (m_bOwnsBytes) KitFree(m_pBytes);
	}
	uint8_t* m_pBytes = nullptr;
	size_t m_uiSize = 0;
	bool m_bOwnsBytes = false;
};

class KitWavSource : public KitByteSource
{
public:
	// Shortens the read at the end of the data: at frame 900 of 1000, a request for 256 gives 100,
	// and the next one gives 0. Seek refuses targets past the length, so m_uiFrame never exceeds
	// it and the subtraction cannot wrap.
	int Read(float* a_pfOut, int a_iFrames) override
	{
		const uint64_t uiLeft = m_uiLengthFrames - m_uiFrame;
		const int iFrames = static_cast<int>(uiLeft < static_cast<uint64_t>(a_iFrames) ? uiLeft : a_iFrames);
		const uint8_t* pIn = m_pBytes + m_uiDataOffset + m_uiFrame * m_uiFrameBytes;
		const int iSamples = iFrames * m_iChannels;
		const int iBytes = m_iBits / 8;
		for (int i = 0; i < iSamples; ++i, pIn += iBytes) a_pfOut[i] = Sample(pIn);
		m_uiFrame += iFrames;
		return iFrames;
	}
	bool Seek(uint64_t a_uiFrame) override
	{
		if (a_uiFrame > m_uiLengthFrames) return false;
		m_uiFrame = a_uiFrame;
		return true;
	}

	size_t m_uiDataOffset = 0;
	size_t m_uiFrameBytes = 0;
	int m_iBits = 0;
	bool m_bFloat = false;
	uint64_t m_uiFrame = 0;

private:
	float Sample(const uint8_t* a_pIn) const
	{
		switch (m_iBits)
		{
		// 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
		// gives 127/128.
		case 8: return (static_cast<int>(a_pIn[0]) - 128) / 128.0f;
		case 16: return static_cast<int16_t>(ReadLE16(a_pIn)) / 32768.0f;
		// The three bytes go into the top of a 32-bit word so that the sample's sign bit becomes
		// the word's. Bytes 00 00 C0 make 0xC0000000, which divided by 2^31 is -0.5.
		case 24: return static_cast<int32_t>((a_pIn[0] << 8) | (a_pIn[1] << 16) | (static_cast<uint32_t>(a_pIn[2]) << 24)) / 2147483648.0f;
		default:
		{
			const uint32_t uiBits = ReadLE32(a_pIn);
			if (!m_bFloat) return static_cast<int32_t>(uiBits) / 2147483648.0f;
			float fValue;
			std::memcpy(&fValue, &uiBits, sizeof(fValue));
			return fValue;
		}
		}
	}
};

FMOD_RESULT Refuse(const char* a_szWhat)
{
	KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: %s\n", a_szWhat);
	return FMOD_ERR_INVALID_PARAM;
}

// Walks the RIFF chunks from byte 12 up to the data chunk and skips kinds it does not know. The
// format chunk has to come before the data because the frame size is worked out from it.
FMOD_RESULT OpenWav(uint8_t* a_pBytes, size_t a_uiSize, KitWavSource* a_pSource)
{
	if (a_uiSize < 12 || std::memcmp(a_pBytes + 8, "WAVE", 4) != 0) return Refuse("WAV data without a WAVE header");
	bool bFormat = false;
	size_t uiOffset = 12;
	while (uiOffset + 8 <= a_uiSize)
	{
		const uint32_t uiChunk = ReadLE32(a_pBytes + uiOffset + 4);
		const size_t uiBody = uiOffset + 8;
		// The loop condition keeps uiBody within a_uiSize, so the subtraction cannot wrap. A
		// cut-off data chunk after a valid format gets FMOD_ERR_FILE_EOF, which tells truncated
		// sound data from a malformed file.
		if (uiChunk > a_uiSize - uiBody)
		{
			if (std::memcmp(a_pBytes + uiOffset, "data", 4) != 0 || !bFormat) return Refuse("WAV chunk runs past the end of the data");
			KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: WAV data chunk runs past the end of the data\n");
			return FMOD_ERR_FILE_EOF;
		}
		if (std::memcmp(a_pBytes + uiOffset, "fmt ", 4) == 0)
		{
			if (uiChunk < 16) return Refuse("WAV format chunk too short");
			const uint16_t uiTag = ReadLE16(a_pBytes + uiBody);
			a_pSource->m_iChannels = ReadLE16(a_pBytes + uiBody + 2);
			// A rate beyond the int range turns negative here and fails the lower bound below.
			a_pSource->m_iRate = static_cast<int>(ReadLE32(a_pBytes + uiBody + 4));
			a_pSource->m_iBits = ReadLE16(a_pBytes + uiBody + 14);
			a_pSource->m_bFloat = uiTag == 3;
			const bool bBitsOk = uiTag == 1 ? (a_pSource->m_iBits == 8 || a_pSource->m_iBits == 16 || a_pSource->m_iBits == 24 || a_pSource->m_iBits == 32)
			                                 : (uiTag == 3 && a_pSource->m_iBits == 32);
			if (!bBitsOk) return Refuse("WAV data neither 8/16/24/32-bit PCM nor 32-bit float");
			if (a_pSource->m_iChannels < 1 || a_pSource->m_iChannels > KIT_MAX_INPUT_CHANNELS) return Refuse("WAV channel count outside 1 to 8");
			if (a_pSource->m_iRate < 1000 || a_pSource->m_iRate > 192000) return Refuse("WAV sample rate outside 1000 to 192000");
			bFormat = true;
		}
		else if (std::memcmp(a_pBytes + uiOffset, "data", 4) == 0)
		{
			if (!bFormat) return Refuse("WAV data chunk before the format chunk");
			a_pSource->m_uiFrameBytes = static_cast<size_t>(a_pSource->m_iChannels) * (a_pSource->m_iBits / 8);
			a_pSource->m_uiDataOffset = uiBody;
			// The format checks make the frame size at least 1. A partial frame at the end is
			// dropped: 1003 bytes of 16-bit stereo make 250 frames.
			a_pSource->m_uiLengthFrames = uiChunk / a_pSource->m_uiFrameBytes;
			return FMOD_OK;
		}
		// Chunks are padded to an even length and the pad byte is not in the size: a 5-byte chunk
		// moves the offset by 8 + 5 + 1 = 14.
		uiOffset = uiBody + uiChunk + (uiChunk & 1);
	}
	return Refuse("WAV data without a format and a data chunk");
}

// Read position over the bytes for the vorbisfile callbacks. m_uiPos stays within 0 to m_uiSize:
// OggRead cuts its copy to what is left, and OggSeek refuses targets outside and then leaves the
// position alone.
struct KitOggReader
{
	const uint8_t* m_pData;
	size_t m_uiSize;
	size_t m_uiPos;
};

size_t OggRead(void* a_pOut, size_t a_uiSize, size_t a_uiCount, void* a_pReader)
{
	KitOggReader* pReader = static_cast<KitOggReader*>(a_pReader);
	const size_t uiWant = a_uiSize * a_uiCount;
	const size_t uiLeft = pReader->m_uiSize - pReader->m_uiPos;
	const size_t uiBytes = uiWant < uiLeft ? uiWant : uiLeft;
	std::memcpy(a_pOut, pReader->m_pData + pReader->m_uiPos, uiBytes);
	pReader->m_uiPos += uiBytes;
	return a_uiSize == 0 ? 0 : uiBytes / a_uiSize;
}

int OggSeek(void* a_pReader, ogg_int64_t a_iOffset, int a_iWhence)
{
	KitOggReader* pReader = static_cast<KitOggReader*>(a_pReader);
	ogg_int64_t iBase = a_iWhence == SEEK_SET ? 0 : a_iWhence == SEEK_CUR ? static_cast<ogg_int64_t>(pReader->m_uiPos) : static_cast<ogg_int64_t>(pReader->m_uiSize);
	const ogg_int64_t iTarget = iBase + a_iOffset;
	if (iTarget < 0 || iTarget > static_cast<ogg_int64_t>(pReader->m_uiSize)) return -1;
	pReader->m_uiPos = static_cast<size_t>(iTarget);
	return 0;
}

long OggTell(void* a_pReader) { return static_cast<long>(static_cast<KitOggReader*>(a_pReader)->m_uiPos); }

class KitOggSource : public KitByteSource
{
public:
	~KitOggSource() override
	{
		// A failed ov_open_callbacks has already cleaned up after itself, so only an opened file
		// is cleared.
		if (m_bOpen) ov_clear(&m_oFile);
	}
	// vorbisfile may give fewer frames than asked for, so the loop goes on until the request is
	// filled or the stream ends. It delivers one array per channel, which the inner loops
	// interleave: in stereo, frame 10 goes to floats 20 and 21.
	int Read(float* a_pfOut, int a_iFrames) override
	{
		int iDone = 0;
		while (iDone < a_iFrames)
		{
			float** ppPcm = nullptr;
			int iSection = 0;
			const long iGot = ov_read_float(&m_oFile, &ppPcm, a_iFrames - iDone, &iSection);
			if (iGot == OV_HOLE) continue;
			if (iGot <= 0) break;
			// A chained stream may change its layout: keep only the channels opened with.
			const int iChannels = ov_info(&m_oFile, -1)->channels;
			for (long f = 0; f < iGot; ++f)
				for (int c = 0; c < m_iChannels; ++c)
					a_pfOut[(iDone + f) * m_iChannels + c] = c < iChannels ? ppPcm[c][f] : 0.0f;
			iDone += static_cast<int>(iGot);
		}
		return iDone;
	}
	bool Seek(uint64_t a_uiFrame) override { return ov_pcm_seek(&m_oFile, static_cast<ogg_int64_t>(a_uiFrame)) == 0; }

	OggVorbis_File m_oFile {};
	// vorbisfile keeps a pointer to this member, so an opened source must stay at its address.
	KitOggReader m_oReader {};
	bool m_bOpen = false;
};

FMOD_RESULT OpenOgg(KitOggSource* a_pSource)
{
	a_pSource->m_oReader = {a_pSource->m_pBytes, a_pSource->m_uiSize, 0};
	// Without a close callback ov_clear leaves the bytes alone; freeing them is up to
	// KitByteSource.
	const ov_callbacks oCallbacks = {OggRead, OggSeek, nullptr, OggTell};
	if (ov_open_callbacks(&a_pSource->m_oReader, &a_pSource->m_oFile, nullptr, 0, oCallbacks) != 0) return Refuse("Ogg data that does not open as Vorbis");
	a_pSource->m_bOpen = true;
	const vorbis_info* pInfo = ov_info(&a_pSource->m_oFile, -1);
	if (pInfo == nullptr || pInfo->channels < 1 || pInfo->channels > KIT_MAX_INPUT_CHANNELS) return Refuse("Ogg Vorbis channel count outside 1 to 8");
	if (pInfo->rate < 1000 || pInfo->rate > 192000) return Refuse("Ogg Vorbis sample rate outside 1000 to 192000");
	a_pSource->m_iChannels = pInfo->channels;
	a_pSource->m_iRate = static_cast<int>(pInfo->rate);
	const ogg_int64_t iTotal = ov_pcm_total(&a_pSource->m_oFile, -1);
	if (iTotal < 0) return Refuse("Ogg Vorbis data without a length");
	a_pSource->m_uiLengthFrames = static_cast<uint64_t>(iTotal);
	return FMOD_OK;
}

class KitUserSource : public KitSource
{
public:
	// Asks the callback for at most m_iChunkFrames at a time: 2500 frames in chunks of 1024 are
	// fetched as 1024, 1024 and 452. The chunk size must be above 0 or the loop would not end;
	// KitOpenUser sees to that.
	int Read(float* a_pfOut, int a_iFrames) override
	{
		int iDone = 0;
		while (iDone < a_iFrames)
		{
			const int iFrames = a_iFrames - iDone < m_iChunkFrames ? a_iFrames - iDone : m_iChunkFrames;
			float* pfOut = a_pfOut + iDone * m_iChannels;
			const int iSamples = iFrames * m_iChannels;
			if (m_eFormat == FMOD_SOUND_FORMAT_PCMFLOAT)
			{
				m_pfnRead(m_pSound, pfOut, static_cast<unsigned int>(iSamples * sizeof(float)));
			}
			else
			{
				// 16-bit samples fill the front half of the same floats, then widen from the back.
				int16_t* piIn = reinterpret_cast<int16_t*>(pfOut);
				m_pfnRead(m_pSound, piIn, static_cast<unsigned int>(iSamples * sizeof(int16_t)));
				// Float i covers shorts 2i and 2i + 1, which have already been read when going
				// down. Going up, float 0 would overwrite short 1 before its turn.
				for (int i = iSamples - 1; i >= 0; --i) pfOut[i] = piIn[i] / 32768.0f;
			}
			iDone += iFrames;
		}
		return iDone;
	}
	bool Seek(uint64_t a_uiFrame) override
	{
		if (m_pfnSetPos != nullptr) m_pfnSetPos(m_pSound, 0, static_cast<unsigned int>(a_uiFrame), FMOD_TIMEUNIT_PCM);
		return true;
	}

	Sound* m_pSound = nullptr;
	FMOD_SOUND_PCMREADCALLBACK m_pfnRead = nullptr;
	FMOD_SOUND_PCMSETPOSCALLBACK m_pfnSetPos = nullptr;
	FMOD_SOUND_FORMAT m_eFormat = FMOD_SOUND_FORMAT_NONE;
	int m_iChunkFrames = 0;
};

} // namespace

FMOD_RESULT KitOpenEncoded(uint8_t* a_pBytes, size_t a_uiSize, bool a_bOwnsBytes, KitSource** a_ppSource)
{
	*a_ppSource = nullptr;
	KitByteSource* pSource = nullptr;
	FMOD_RESULT eResult = FMOD_OK;
	if (a_uiSize >= 4 && std::memcmp(a_pBytes, "RIFF", 4) == 0)
	{
		KitWavSource* pWav = KitNew<KitWavSource>();
		if (pWav == nullptr) return FMOD_ERR_MEMORY;
		pSource = pWav;
		eResult = OpenWav(a_pBytes, a_uiSize, pWav);
	}
	else if (a_uiSize >= 4 && std::memcmp(a_pBytes, "OggS", 4) == 0)
	{
		KitOggSource* pOgg = KitNew<KitOggSource>();
		if (pOgg == nullptr) return FMOD_ERR_MEMORY;
		pSource = pOgg;
		// Opening an Ogg stream already reads through the callbacks, so this source needs its
		// bytes before OpenOgg runs.
		pOgg->m_pBytes = a_pBytes;
		pOgg->m_uiSize = a_uiSize;
		eResult = OpenOgg(pOgg);
	}
	else
	{
		return Refuse("data neither WAV nor Ogg Vorbis");
	}
	pSource->m_pBytes = a_pBytes;
	pSource->m_uiSize = a_uiSize;
	if (eResult != FMOD_OK)
	{
		KitDelete(pSource);
		return eResult;
	}
	// Set last, because the KitDelete above must not free bytes that still belong to the caller
	// after a failure.
	pSource->m_bOwnsBytes = a_bOwnsBytes;
	*a_ppSource = pSource;
	return FMOD_OK;
}

FMOD_RESULT KitOpenUser(Sound* a_pSound, const FMOD_CREATESOUNDEXINFO& a_rExInfo, KitSource** a_ppSource)
{
	*a_ppSource = nullptr;
	if (a_rExInfo.pcmreadcallback == nullptr) return Refuse("user sound without a read callback");
	if (a_rExInfo.numchannels < 1 || a_rExInfo.numchannels > KIT_MAX_INPUT_CHANNELS) return Refuse("user sound channel count outside 1 to 8");
	if (a_rExInfo.defaultfrequency < 1000 || a_rExInfo.defaultfrequency > 192000) return Refuse("user sound frequency outside 1000 to 192000");
	if (a_rExInfo.format != FMOD_SOUND_FORMAT_PCM16 && a_rExInfo.format != FMOD_SOUND_FORMAT_PCMFLOAT) return Refuse("user sound format neither PCM16 nor float");
	KitUserSource* pSource = KitNew<KitUserSource>();
	if (pSource == nullptr) return FMOD_ERR_MEMORY;
	pSource->m_iChannels = a_rExInfo.numchannels;
	pSource->m_iRate = a_rExInfo.defaultfrequency;
	const unsigned int uiFrameBytes = static_cast<unsigned int>(a_rExInfo.numchannels) * (a_rExInfo.format == FMOD_SOUND_FORMAT_PCM16 ? 2u : 4u);
	// The length is in bytes, and 0 or all bits set means no end. 176400 bytes of 16-bit stereo, 4
	// bytes a frame, are 44100 frames.
	pSource->m_uiLengthFrames = a_rExInfo.length == 0xFFFFFFFFu || a_rExInfo.length == 0 ? KIT_ENDLESS : a_rExInfo.length / uiFrameBytes;
	pSource->m_pSound = a_pSound;
	pSource->m_pfnRead = a_rExInfo.pcmreadcallback;
	pSource->m_pfnSetPos = a_rExInfo.pcmsetposcallback;
	pSource->m_eFormat = a_rExInfo.format;
	// A size of 1 to 65535 frames is taken as it is; 0 or anything larger becomes 1024.
	pSource->m_iChunkFrames = a_rExInfo.decodebuffersize > 0 && a_rExInfo.decodebuffersize < 65536 ? static_cast<int>(a_rExInfo.decodebuffersize) : 1024;
	*a_ppSource = pSource;
	return FMOD_OK;
}

void KitDeleteSource(KitSource* a_pSource) { KitDelete(a_pSource); }

} // namespace FMOD
