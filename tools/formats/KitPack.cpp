/*
 * Builds sound banks and the project data that refers to them, generating the audio itself from
 * tone descriptions. A tone becomes 16-bit samples, which are wrapped as WAV or encoded as Ogg
 * Vorbis, and WriteKitBank packs the results with a table of entries. WriteKitProject flattens
 * categories, groups, events, samples and parameters into separate tables. Both writers gather
 * names in a KitPackStrings pool and store offsets into it, so the pool can be emitted only after
 * the last name has been added.
 */
#include "tools/formats/KitPack.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>

namespace VarenFormats {

namespace {

constexpr uint32_t kKitPackProjectMagic = 0x5645464Bu; // "KFEV"
constexpr uint32_t kKitPackBankMagic = 0x4253464Bu;    // "KFSB"
constexpr uint32_t kKitPackVersion = 1;
// Three leading words, the string block's offset and size, then five pairs of count and offset: 12
// + 8 + 5 * 8 = 60.
constexpr uint32_t kKitPackProjectHeader = 60;
// Seven words, all written in order by WriteKitBank. The entry table starts right behind them.
constexpr uint32_t kKitPackBankHeader = 28;

// Shifting the bytes out gives little-endian output on any host.
void KitPackPut(KitPackBytes& a_rOut, uint32_t a_uiValue)
{
	for (int i = 0; i < 4; ++i)
		a_rOut.push_back(uint8_t(a_uiValue >> (8 * i)));
}

void KitPackPutFloat(KitPackBytes& a_rOut, float a_fValue)
{
	uint32_t uiBits;
	memcpy(&uiBits, &a_fValue, sizeof(uiBits));
	KitPackPut(a_rOut, uiBits);
}

// Overwrites four bytes that must already exist; it does not grow the buffer.
void KitPackPatch(KitPackBytes& a_rOut, size_t a_uiAt, uint32_t a_uiValue)
{
	for (int i = 0; i < 4; ++i)
		a_rOut[a_uiAt + i] = uint8_t(a_uiValue >> (8 * i));
}

// Zero-terminated names, each stored once.
class KitPackStrings
{
public:
	// Returns the offset within the pool, not within the file. Adding "a", "bc" and "a" again
	// gives 0, 2 and 0.
	uint32_t Add(const std::string& a_rText)
	{
		auto it = m_mapOffsets.find(a_rText);
		if (it != m_mapOffsets.end())
			return it->second;
		const uint32_t uiOffset = uint32_t(m_vecBytes.size());
		m_vecBytes.insert(m_vecBytes.end(), a_rText.begin(), a_rText.end());
		m_vecBytes.push_back(0);
		m_mapOffsets.emplace(a_rText, uiOffset);
		return uiOffset;
	}
	const KitPackBytes& Bytes() const { return m_vecBytes; }

private:
	KitPackBytes m_vecBytes;
	std::map<std::string, uint32_t> m_mapOffsets;
};

KitPackBytes KitPackWav(const KitPackTone& a_rTone)
{
	const std::vector<int16_t> vecSamples = MakeKitToneSamples(a_rTone);
	const uint32_t uiDataSize = uint32_t(vecSamples.size() * 2);
	KitPackBytes vecOut;
	KitPackPut(vecOut, 0x46464952u); // "RIFF"
	// The RIFF size excludes its own eight leading bytes, hence 44 - 8 = 36 plus the samples. One
	// second of mono at 22050 Hz has 44100 data bytes and stores 44136.
	KitPackPut(vecOut, 36 + uiDataSize);
	KitPackPut(vecOut, 0x45564157u); // "WAVE"
	KitPackPut(vecOut, 0x20746D66u); // "fmt "
	KitPackPut(vecOut, 16);
	// Two 16-bit fields share this word: format 1 (PCM) in the low half and the channel count in
	// the high half, so stereo gives 0x00020001.
	KitPackPut(vecOut, 1 | a_rTone.m_uiChannels << 16);
	KitPackPut(vecOut, a_rTone.m_uiRate);
	KitPackPut(vecOut, a_rTone.m_uiRate * a_rTone.m_uiChannels * 2);
	// Bytes per frame in the low half and bits per sample in the high half; stereo gives
	// 0x00100004.
	KitPackPut(vecOut, a_rTone.m_uiChannels * 2 | 16u << 16);
	KitPackPut(vecOut, 0x61746164u); // "data"
	KitPackPut(vecOut, uiDataSize);
	for (int16_t iSample : vecSamples) {
		vecOut.push_back(uint8_t(uint16_t(iSample)));
		vecOut.push_back(uint8_t(uint16_t(iSample) >> 8));
	}
	return vecOut;
}

// Copies the page at once, because its header and body point into memory owned by the stream,
// which later stream calls may reuse.
void KitPackAppendPage(KitPackBytes& a_rOut, const ogg_page& a_rPage)
{
	a_rOut.insert(a_rOut.end(), a_rPage.header, a_rPage.header + a_rPage.header_len);
	a_rOut.insert(a_rOut.end(), a_rPage.body, a_rPage.body + a_rPage.body_len);
}

// Drains the encoder's finished blocks into pages.
void KitPackDrainOgg(vorbis_dsp_state& a_rDsp, vorbis_block& a_rBlock, ogg_stream_state& a_rStream, KitPackBytes& a_rOut)
{
	ogg_packet oPacket;
	ogg_page oPage;
	while (vorbis_analysis_blockout(&a_rDsp, &a_rBlock) == 1) {
		// No packet is requested here, since the bitrate manager takes the block and hands out the
		// packets below.
		vorbis_analysis(&a_rBlock, nullptr);
		vorbis_bitrate_addblock(&a_rBlock);
		while (vorbis_bitrate_flushpacket(&a_rDsp, &oPacket) == 1) {
			ogg_stream_packetin(&a_rStream, &oPacket);
			// Gives out pages only when enough data has gathered; the remainder stays in the
			// stream until the caller flushes it.
			while (ogg_stream_pageout(&a_rStream, &oPage) != 0)
				KitPackAppendPage(a_rOut, oPage);
		}
	}
}

KitPackBytes KitPackOgg(const KitPackTone& a_rTone)
{
	const std::vector<int16_t> vecSamples = MakeKitToneSamples(a_rTone);
	const int iChannels = int(a_rTone.m_uiChannels);
	KitPackBytes vecOut;

	vorbis_info oInfo;
	vorbis_info_init(&oInfo);
	// Fails when the encoder has no mode for this rate and channel count. The result is then
	// empty, and only the info structure has been set up and needs clearing.
	if (vorbis_encode_init_vbr(&oInfo, iChannels, long(a_rTone.m_uiRate), 0.3f) != 0) {
		vorbis_info_clear(&oInfo);
		return vecOut;
	}
	vorbis_comment oComment;
	vorbis_comment_init(&oComment);
	vorbis_dsp_state oDsp;
	vorbis_analysis_init(&oDsp, &oInfo);
	vorbis_block oBlock;
	vorbis_block_init(&oDsp, &oBlock);
	ogg_stream_state oStream;
	ogg_stream_init(&oStream, 0x4B495450); // fixed serial: the same tone gives the same bytes

	ogg_packet oHeader, oCommentHeader, oCodeHeader;
	vorbis_analysis_headerout(&oDsp, &oComment, &oHeader, &oCommentHeader, &oCodeHeader);
	ogg_stream_packetin(&oStream, &oHeader);
	ogg_stream_packetin(&oStream, &oCommentHeader);
	ogg_stream_packetin(&oStream, &oCodeHeader);
	ogg_page oPage;
	// A flush, unlike pageout, ends the page early. Vorbis in Ogg requires the audio to start on a
	// fresh page after the headers.
	while (ogg_stream_flush(&oStream, &oPage) != 0)
		KitPackAppendPage(vecOut, oPage);

	const size_t uiFrames = vecSamples.size() / size_t(iChannels);
	constexpr size_t kChunk = 1024;
	// Feeds the encoder in bounded pieces: 2500 frames go in as 1024, 1024 and 452. Draining after
	// each one keeps finished blocks from piling up.
	for (size_t uiFirst = 0; uiFirst < uiFrames; uiFirst += kChunk) {
		const size_t uiCount = std::min(kChunk, uiFrames - uiFirst);
		float** ppBuffer = vorbis_analysis_buffer(&oDsp, int(uiCount));
		// The samples are interleaved, while the encoder wants one float array per channel.
		// Dividing by 32768 keeps every 16-bit value within -1 to 1.
		for (size_t f = 0; f < uiCount; ++f)
			for (int c = 0; c < iChannels; ++c)
				ppBuffer[c][f] = float(vecSamples[(uiFirst + f) * size_t(iChannels) + size_t(c)]) / 32768.0f;
		vorbis_analysis_wrote(&oDsp, int(uiCount));
		KitPackDrainOgg(oDsp, oBlock, oStream, vecOut);
	}
	// Writing zero samples tells the encoder that the stream has ended, which releases the last
	// blocks for the drain that follows.
	vorbis_analysis_wrote(&oDsp, 0);
	KitPackDrainOgg(oDsp, oBlock, oStream, vecOut);
	while (ogg_stream_flush(&oStream, &oPage) != 0)
		KitPackAppendPage(vecOut, oPage);

	// Released in reverse order of dependence: the info structure goes last, because the encoder
	// state refers to it.
	ogg_stream_clear(&oStream);
	vorbis_block_clear(&oBlock);
	vorbis_dsp_clear(&oDsp);
	vorbis_comment_clear(&oComment);
	vorbis_info_clear(&oInfo);
	return vecOut;
}

} // namespace

// Both encodings draw on this function, so a tone has the same source samples in either format.
// The wave starts at phase zero, and each channel receives the same value.
std::vector<int16_t> MakeKitToneSamples(const KitPackTone& a_rTone)
{
	// The product is taken in 64 bits because 44100 Hz for 100000 ms already exceeds 32. The
	// division rounds down: 22050 Hz for 3 ms gives 66 frames.
	const size_t uiFrames = size_t(uint64_t(a_rTone.m_uiRate) * a_rTone.m_uiLengthMs / 1000);
	std::vector<int16_t> vecSamples(uiFrames * a_rTone.m_uiChannels);
	const double dStep = 2.0 * M_PI * double(a_rTone.m_fFrequency) / double(a_rTone.m_uiRate);
	for (size_t f = 0; f < uiFrames; ++f) {
		double dValue = std::sin(dStep * double(f));
		if (a_rTone.m_eWave == KitPackWave::Square)
			dValue = dValue >= 0.0 ? 1.0 : -1.0;
		// An amplitude of 0.5 at the peak gives 16383.5, rounded to 16384. The amplitude must lie
		// within -1 to 1 for the result to fit 16 bits.
		const int16_t iSample = int16_t(std::lround(dValue * double(a_rTone.m_fAmplitude) * 32767.0));
		for (uint32_t c = 0; c < a_rTone.m_uiChannels; ++c)
			vecSamples[f * a_rTone.m_uiChannels + c] = iSample;
	}
	return vecSamples;
}

KitPackBytes MakeKitTone(const KitPackTone& a_rTone)
{
	return a_rTone.m_bOgg ? KitPackOgg(a_rTone) : KitPackWav(a_rTone);
}

// Rows hold counts, not start indices, so children are found by adding up the counts before them.
// If the first group has 2 events and the second has 3, the second group's events begin at row 2
// of the event table. This works only because events, samples and parameters are appended in the
// same nested order as their owners.
KitPackBytes WriteKitProject(const KitPackProject& a_rProject)
{
	KitPackStrings oStrings;
	KitPackBytes vecCategories, vecGroups, vecEvents, vecSamples, vecParameters;
	uint32_t uiEvents = 0, uiSamples = 0, uiParameters = 0;
	for (const KitPackCategory& rCategory : a_rProject.m_vecCategories) {
		KitPackPut(vecCategories, oStrings.Add(rCategory.m_strName));
		KitPackPutFloat(vecCategories, rCategory.m_fVolume);
	}
	for (const KitPackGroup& rGroup : a_rProject.m_vecGroups) {
		KitPackPut(vecGroups, oStrings.Add(rGroup.m_strPath));
		KitPackPut(vecGroups, uint32_t(rGroup.m_vecEvents.size()));
		for (const KitPackEvent& rEvent : rGroup.m_vecEvents) {
			++uiEvents;
			KitPackPut(vecEvents, oStrings.Add(rEvent.m_strName));
			KitPackPut(vecEvents, uint32_t(rEvent.m_vecSamples.size()));
			// Bit 0 marks a loop and bit 1 a 3D sound, so a looping 3D event stores 3.
			KitPackPut(vecEvents, (rEvent.m_bLoop ? 1u : 0u) | (rEvent.m_b3D ? 2u : 0u));
			KitPackPutFloat(vecEvents, rEvent.m_fVolume);
			KitPackPutFloat(vecEvents, rEvent.m_fPitch);
			KitPackPutFloat(vecEvents, rEvent.m_fMinDistance);
			KitPackPutFloat(vecEvents, rEvent.m_fMaxDistance);
			KitPackPut(vecEvents, uint32_t(rEvent.m_iMaxPlaybacks));
			KitPackPut(vecEvents, uint32_t(rEvent.m_iCategory));
			KitPackPut(vecEvents, uint32_t(rEvent.m_vecParameters.size()));
			KitPackPut(vecEvents, rEvent.m_uiFadeOutMs);
			for (const KitPackSample& rSample : rEvent.m_vecSamples) {
				++uiSamples;
				KitPackPut(vecSamples, oStrings.Add(rSample.m_strBank));
				KitPackPut(vecSamples, oStrings.Add(rSample.m_strSound));
			}
			for (const KitPackParameter& rParameter : rEvent.m_vecParameters) {
				++uiParameters;
				KitPackPut(vecParameters, oStrings.Add(rParameter.m_strName));
				KitPackPutFloat(vecParameters, rParameter.m_fMin);
				KitPackPutFloat(vecParameters, rParameter.m_fMax);
			}
		}
	}
	const uint32_t uiName = oStrings.Add(a_rProject.m_strName);

	KitPackBytes vecOut;
	KitPackPut(vecOut, kKitPackProjectMagic);
	KitPackPut(vecOut, kKitPackVersion);
	KitPackPut(vecOut, uiName);
	// Zero-fills the rest of the header, making room for the fields patched below.
	vecOut.resize(kKitPackProjectHeader);
	// Each table is paired with the header position of its count; its offset goes in the next
	// word. The references avoid copying the tables.
	const struct
	{
		const KitPackBytes& m_rBytes;
		uint32_t m_uiCount;
		size_t m_uiCountField;
	} aTables[] = {
	    {vecCategories, uint32_t(a_rProject.m_vecCategories.size()), 20},
	    {vecGroups, uint32_t(a_rProject.m_vecGroups.size()), 28},
	    {vecEvents, uiEvents, 36},
	    {vecSamples, uiSamples, 44},
	    {vecParameters, uiParameters, 52},
	};
	for (const auto& rTable : aTables) {
		KitPackPatch(vecOut, rTable.m_uiCountField, rTable.m_uiCount);
		// The offset is read before the table is appended. Two categories of 8 bytes put the
		// categories at 60 and the groups at 76.
		KitPackPatch(vecOut, rTable.m_uiCountField + 4, uint32_t(vecOut.size()));
		vecOut.insert(vecOut.end(), rTable.m_rBytes.begin(), rTable.m_rBytes.end());
	}
	KitPackPatch(vecOut, 12, uint32_t(vecOut.size()));
	KitPackPatch(vecOut, 16, uint32_t(oStrings.Bytes().size()));
	vecOut.insert(vecOut.end(), oStrings.Bytes().begin(), oStrings.Bytes().end());
	return vecOut;
}

KitPackBytes WriteKitBank(const KitPackBank& a_rBank)
{
	KitPackStrings oStrings;
	KitPackBytes vecEntries, vecData;
	for (const KitPackTone& rTone : a_rBank.m_vecSounds) {
		const KitPackBytes vecSound = MakeKitTone(rTone);
		KitPackPut(vecEntries, oStrings.Add(rTone.m_strName));
		KitPackPut(vecEntries, rTone.m_bOgg ? 2u : 1u);
		// Relative to the start of the data block, so it is known before the sizes of the entry
		// table and string pool are.
		KitPackPut(vecEntries, uint32_t(vecData.size()));
		KitPackPut(vecEntries, uint32_t(vecSound.size()));
		vecData.insert(vecData.end(), vecSound.begin(), vecSound.end());
		// Pads so that the next sound starts on a word boundary; the entry keeps the unpadded
		// size. After a 5-byte sound the next one starts at 8.
		vecData.resize((vecData.size() + 3) & ~size_t(3));
	}
	KitPackBytes vecOut;
	KitPackPut(vecOut, kKitPackBankMagic);
	KitPackPut(vecOut, kKitPackVersion);
	KitPackPut(vecOut, uint32_t(a_rBank.m_vecSounds.size()));
	const uint32_t uiStrings = kKitPackBankHeader + uint32_t(vecEntries.size());
	// With one 16-byte entry the strings start at 28 + 16 = 44. Six bytes of names end at 50, and
	// the data starts at 52.
	const uint32_t uiData = uint32_t((uiStrings + oStrings.Bytes().size() + 3) & ~size_t(3));
	KitPackPut(vecOut, uiStrings);
	KitPackPut(vecOut, uint32_t(oStrings.Bytes().size()));
	KitPackPut(vecOut, uiData);
	KitPackPut(vecOut, uint32_t(vecData.size()));
	vecOut.insert(vecOut.end(), vecEntries.begin(), vecEntries.end());
	vecOut.insert(vecOut.end(), oStrings.Bytes().begin(), oStrings.Bytes().end());
	// Fills the gap between the names and the data, so the data really begins at the offset stored
	// in the header.
	vecOut.resize(uiData);
	vecOut.insert(vecOut.end(), vecData.begin(), vecData.end());
	return vecOut;
}

} // namespace VarenFormats
