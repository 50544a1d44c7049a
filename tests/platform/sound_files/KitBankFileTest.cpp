// Sample banks of generated tones written by kitpack and read back by the kit's reader, and
// malformed banks the reader refuses.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/sound/KitBankFile.h"
#include "tools/formats/KitPack.h"

using namespace SoundKit;

namespace {

// Three sounds that differ in codec, channels and rate. Their order matters: the tests compare
// them by index, and one malformed case edits the third entry as the last.
VarenFormats::KitPackBank KitBankSample()
{
	VarenFormats::KitPackBank oBank;
	oBank.m_strFile = "TrackSelection.fsb";
	VarenFormats::KitPackTone oSine;
	oSine.m_strName = "Track01";
	oSine.m_fFrequency = 441.0f;
	// At the 22,050 Hz the tests expect for this tone, 200 ms are 4,410 frames.
	oSine.m_uiLengthMs = 200;
	VarenFormats::KitPackTone oSquare = oSine;
	oSquare.m_strName = "Track02";
	oSquare.m_eWave = VarenFormats::KitPackWave::Square;
	oSquare.m_fFrequency = 100.0f;
	oSquare.m_uiChannels = 2;
	oSquare.m_uiRate = 48000;
	oSquare.m_uiLengthMs = 30; // 1,440 frames x 4 bytes: the data after it is not aligned by chance
	VarenFormats::KitPackTone oOgg = oSine;
	oOgg.m_strName = "Track03";
	oOgg.m_bOgg = true;
	oOgg.m_uiLengthMs = 300;
	oBank.m_vecSounds = {oSine, oSquare, oOgg};
	return oBank;
}

// Copies the bytes instead of casting the pointer, because the address need not be aligned. Four
// bytes must be readable there.
uint32_t KitBankWord(const uint8_t* a_pAt)
{
	uint32_t uiValue;
	memcpy(&uiValue, a_pAt, 4);
	return uiValue;
}

// Sign changes along the first channel of a 16-bit PCM WAVE file, after checking its header.
int KitBankWavCrossings(const uint8_t* a_pWav, uint32_t a_uiLength, uint32_t a_uiChannels, uint32_t a_uiRate)
{
	EXPECT_EQ(memcmp(a_pWav, "RIFF", 4), 0);
	EXPECT_EQ(memcmp(a_pWav + 8, "WAVEfmt ", 8), 0);
	// Checks two 16-bit fields as one word, the format tag in the low half and the channel count
	// in the high half: stereo PCM gives 1 | 2 << 16 = 0x20001.
	EXPECT_EQ(KitBankWord(a_pWav + 20), 1u | a_uiChannels << 16);
	EXPECT_EQ(KitBankWord(a_pWav + 24), a_uiRate);
	// The data size is what remains after the 44 header bytes.
	EXPECT_EQ(KitBankWord(a_pWav + 40), a_uiLength - 44);
	int iCrossings = 0;
	int16_t iPrevious = 0;
	// Steps by whole frames, 2 bytes per channel, so only the first channel is read; the + 1 keeps
	// both bytes of a sample inside the file.
	for (uint32_t uiAt = 44; uiAt + 1 < a_uiLength; uiAt += 2 * a_uiChannels) {
		int16_t iSample;
		memcpy(&iSample, a_pWav + uiAt, 2);
		// The first sample has no predecessor and is skipped. Zero counts as positive, so touching
		// zero from above is no crossing.
		if (uiAt > 44 && (iSample < 0) != (iPrevious < 0))
			++iCrossings;
		iPrevious = iSample;
	}
	return iCrossings;
}

// A read position over bytes it does not own. m_uiAt must not pass m_uiSize, or the subtraction in
// KitBankOggRead would wrap around.
struct KitBankOggSource
{
	const uint8_t* m_pData;
	size_t m_uiSize;
	size_t m_uiAt;
};

// Follows fread's contract for vorbisfile: copies at most what is left and returns the number of
// items, which is 0 at the end of the data.
size_t KitBankOggRead(void* a_pOut, size_t a_uiSize, size_t a_uiCount, void* a_pSource)
{
	KitBankOggSource* pSource = static_cast<KitBankOggSource*>(a_pSource);
	const size_t uiBytes = std::min(a_uiSize * a_uiCount, pSource->m_uiSize - pSource->m_uiAt);
	memcpy(a_pOut, pSource->m_pData + pSource->m_uiAt, uiBytes);
	pSource->m_uiAt += uiBytes;
	return a_uiSize == 0 ? 0 : uiBytes / a_uiSize;
}

// Frames of an in-memory Ogg Vorbis stream, -1 when it does not open.
long KitBankOggFrames(const uint8_t* a_pData, size_t a_uiSize, long& a_rRate)
{
	KitBankOggSource oSource{a_pData, a_uiSize, 0};
	// Without a seek callback vorbisfile treats the source as a plain stream, and without a close
	// callback it leaves the source alone.
	ov_callbacks oCallbacks{KitBankOggRead, nullptr, nullptr, nullptr};
	OggVorbis_File oFile;
	if (ov_open_callbacks(&oSource, &oFile, nullptr, 0, oCallbacks) != 0)
		return -1;
	a_rRate = ov_info(&oFile, -1)->rate;
	long lFrames = 0;
	char aBuffer[4096];
	int iSection = 0;
	// Asks for little-endian signed 16-bit samples. ov_read returns 0 at the end and a negative
	// value on an error, and both stop the loop. Half the bytes are the frames because the stream
	// passed in is mono.
	for (long lRead; (lRead = ov_read(&oFile, aBuffer, sizeof(aBuffer), 0, 2, 1, &iSection)) > 0;)
		lFrames += lRead / 2;
	ov_clear(&oFile);
	return lFrames;
}

} // namespace

TEST(KitBankFileTest, ReadsBackGeneratedTones)
{
	const VarenFormats::KitPackBank oSpec = KitBankSample();
	const VarenFormats::KitPackBytes vecBytes = VarenFormats::WriteKitBank(oSpec);
	KitBankFile oFile;
	ASSERT_EQ(oFile.Read(vecBytes.data(), vecBytes.size()), KIT_FILE_OK) << oFile.GetReason();
	ASSERT_EQ(oFile.GetSubSounds().size(), 3u);

	for (size_t i = 0; i < 3; ++i) {
		const KitSubSound& rSound = oFile.GetSubSounds()[i];
		EXPECT_EQ(rSound.m_strName, oSpec.m_vecSounds[i].m_strName);
		// Generates the tone again from the same description, so the bytes found through the
		// reader's offset can be compared with the expected ones.
		const VarenFormats::KitPackBytes vecTone = VarenFormats::MakeKitTone(oSpec.m_vecSounds[i]);
		// These are ASSERTs because the comparison below would read out of bounds if the length or
		// the offset were wrong.
		ASSERT_EQ(rSound.m_uiLength, vecTone.size());
		ASSERT_LE(rSound.m_uiOffset + rSound.m_uiLength, vecBytes.size());
		EXPECT_EQ(memcmp(vecBytes.data() + rSound.m_uiOffset, vecTone.data(), vecTone.size()), 0);
	}
	const KitSubSound* pSine = oFile.FindSubSound("Track01");
	ASSERT_NE(pSine, nullptr);
	EXPECT_EQ(pSine->m_eCodec, KitCodec::WavPCM);
	// 441 Hz for 0.2 s: 88.2 periods, two sign changes each.
	EXPECT_NEAR(KitBankWavCrossings(vecBytes.data() + pSine->m_uiOffset, pSine->m_uiLength, 1, 22050), 176, 1);
	// A 44-byte header and 4,410 frames of 2 bytes: 8,864 bytes.
	EXPECT_EQ(pSine->m_uiLength, 44u + 4410u * 2u);

	const KitSubSound* pSquare = oFile.FindSubSound("Track02");
	ASSERT_NE(pSquare, nullptr);
	EXPECT_EQ(pSquare->m_uiLength, 44u + 1440u * 4u);
	// 100 Hz for 30 ms is three periods with two sign changes each; the tolerance covers a change
	// that falls on the edge of the tone.
	EXPECT_NEAR(KitBankWavCrossings(vecBytes.data() + pSquare->m_uiOffset, pSquare->m_uiLength, 2, 48000), 6, 1);

	const KitSubSound* pOgg = oFile.FindSubSound("Track03");
	ASSERT_NE(pOgg, nullptr);
	EXPECT_EQ(pOgg->m_eCodec, KitCodec::OggVorbis);
	long lRate = 0;
	// 300 ms at 22,050 Hz are 6,615 frames, and the decoder must return exactly that many.
	EXPECT_EQ(KitBankOggFrames(vecBytes.data() + pOgg->m_uiOffset, pOgg->m_uiLength, lRate), 6615);
	EXPECT_EQ(lRate, 22050);

	// The lookup is case-sensitive, and an unknown name gives null.
	EXPECT_EQ(oFile.FindSubSound("track01"), nullptr);
	EXPECT_EQ(oFile.FindSubSound("Track04"), nullptr);
}

// A bank without sounds is valid: reading it succeeds and leaves an empty list, unlike the refused
// banks below, which return an error code.
TEST(KitBankFileTest, ReadsAnEmptyBank)
{
	const VarenFormats::KitPackBytes vecBytes = VarenFormats::WriteKitBank(VarenFormats::KitPackBank());
	KitBankFile oFile;
	EXPECT_EQ(oFile.Read(vecBytes.data(), vecBytes.size()), KIT_FILE_OK);
	EXPECT_TRUE(oFile.GetSubSounds().empty());
}

TEST(KitBankFileTest, RefusesMalformedBanksCleanly)
{
	using Bytes = VarenFormats::KitPackBytes;
	const Bytes vecGood = VarenFormats::WriteKitBank(KitBankSample());
	// The first table entry starts right after the header, so the offsets below are kEntry plus a
	// field's place in the entry.
	constexpr size_t kEntry = KitBankFile::HEADER_SIZE;
	const auto fnPut = [](size_t a_uiAt, uint32_t a_uiValue) {
		// Captures by value, because the change runs later, when the parameters of fnPut are gone.
		return [=](Bytes& b) { memcpy(b.data() + a_uiAt, &a_uiValue, 4); };
	};
	const auto fnCutAt = [](size_t a_uiHeaderField, int a_iExtra) {
		// Reads an offset out of the header and cuts the bank a few bytes behind it: field 12
		// locates the strings, field 20 the data.
		return [=](Bytes& b) { b.resize(KitBankWord(b.data() + a_uiHeaderField) + size_t(a_iExtra)); };
	};
	const struct
	{
		const char* m_szName;
		std::function<void(Bytes&)> m_fnBreak;
		int m_iCode;
	} aKitBankCases[] = {
	    {"cut in the header", [](Bytes& b) { b.resize(20); }, KIT_FILE_END},
	    {"cut in the table", [](Bytes& b) { b.resize(kEntry + 20); }, KIT_FILE_END},
	    {"cut in the strings", fnCutAt(12, 2), KIT_FILE_END},
	    {"cut in the data", fnCutAt(20, 100), KIT_FILE_END},
	    {"one byte short", [](Bytes& b) { b.pop_back(); }, KIT_FILE_END},
	    {"wrong magic", fnPut(0, 0x42534649u), KIT_FILE_INVALID},
	    {"older version", fnPut(4, 0), KIT_FILE_INVALID},
	    {"count past the end", fnPut(8, 0x0FFFFFFFu), KIT_FILE_END},
	    {"string table past the end", fnPut(12, 0xFFFFFFFFu), KIT_FILE_END},
	    {"data size past the end", fnPut(24, 0x80000000u), KIT_FILE_END},
	    {"name past its table", fnPut(kEntry + 16, 0x100u), KIT_FILE_END},
	    {"names without ends", [](Bytes& b) { b[KitBankWord(b.data() + 12) + KitBankWord(b.data() + 16) - 1] = 'x'; },
	     KIT_FILE_END},
	    {"unknown codec", fnPut(kEntry + 4, 3), KIT_FILE_INVALID},
	    {"entry past the data", [](Bytes& b) {
		     // Makes the third entry end one byte past the data: with 1,000 data bytes and an
		     // entry at 600, the length becomes 1000 - 600 + 1 = 401.
		     const uint32_t uiLast = kEntry + 2 * KitBankFile::ENTRY_SIZE;
		     const uint32_t uiEnd = KitBankWord(b.data() + 24);
		     const uint32_t uiLength = uiEnd - KitBankWord(b.data() + uiLast + 8) + 1;
		     memcpy(b.data() + uiLast + 12, &uiLength, 4);
	     },
	     KIT_FILE_END},
	    {"offset past the data", fnPut(kEntry + 8, 0xFFFFFFF0u), KIT_FILE_END},
	    {"length wrapping past the data", fnPut(kEntry + 16 + 12, 0xFFFFFFFFu), KIT_FILE_END},
	};
	for (const auto& rCase : aKitBankCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Each case starts from a fresh copy of the good bank, so one case's damage does not reach
		// the next.
		Bytes vecBad = vecGood;
		rCase.m_fnBreak(vecBad);
		// A copy of exactly the file's size, so that any read past it shows.
		const Bytes vecExact(vecBad.begin(), vecBad.end());
		KitBankFile oFile;
		// A refusal must give its code and a reason, and leave no sub-sounds behind, not even
		// entries that were fine before the bad one.
		EXPECT_EQ(oFile.Read(vecExact.data(), vecExact.size()), rCase.m_iCode);
		EXPECT_FALSE(oFile.GetReason().empty());
		EXPECT_TRUE(oFile.GetSubSounds().empty());
	}
}
