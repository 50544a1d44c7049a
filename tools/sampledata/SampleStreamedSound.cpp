/*
 * Builds the two streamed banks and the voice mapping that points into the second. The mapping
 * refers to voices by sub-sound index, not by name, so the order of the voice names and the
 * indices in SampleVOLines must change together. Tones and loudness curves both take their length
 * from VO_LINE_MS, which keeps them in step.
 */
#include "tools/sampledata/SampleStreamedSound.h"

#include <string>

#include "tools/formats/KitPack.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace SampleData {

namespace {

// The names the track list asks for, in sub-sound order.
const char* const s_aTrackSelectionNames[] = {
    "M01_Funk1.wav", "M02_Funk2.wav",  "M03_Funk3.wav", "M04_Funk4.wav", "M05_lounge.wav",      "M06_Orleans.wav",
    "M07_DubSka.wav", "M08_Cuban.wav", "M09_Samba.wav", "M10_HipHop.wav", "M11_Disco.wav", "M12_Boss_Remix.wav",
    "Track_Locked_static.wav",
};

// The position here is the sub-sound index: the line for key 228 comes third, so its variant
// passes 2.
const char* const s_aVOLineNames[] = {"VO_Challenge_096", "VO_Challenge_097", "VO_Challenge_228"};

VarenFormats::KitPackTone StreamedTone(const std::string& a_strName, float a_fFrequency, uint32_t a_uiMs)
{
	VarenFormats::KitPackTone oTone;
	oTone.m_strName = a_strName;
	oTone.m_fFrequency = a_fFrequency;
	oTone.m_uiLengthMs = a_uiMs;
	oTone.m_uiRate = 22050;
	oTone.m_fAmplitude = SAMPLE_SOUND_LEVEL;
	oTone.m_bOgg = true;
	return oTone;
}

// A rise to full loudness and back over the line, one sample every interval.
VarenFormats::VOVariantSpec VoiceVariant(int32_t a_iSubSound)
{
	VarenFormats::VOVariantSpec oVariant;
	oVariant.m_fIntervalMs = VO_SAMPLE_INTERVAL_MS;
	oVariant.m_iClipLengthMs = int32_t(VO_LINE_MS);
	oVariant.m_iSubSound = a_iSubSound;
	const int iCount = int(VO_LINE_MS / VO_SAMPLE_INTERVAL_MS);
	for (int i = 0; i < iCount; i++) {
		// With 1000 ms at 100 ms there are 10 samples: iRise runs 0 to 4, then 4 to 0, giving
		// 6553, 13106, 19660, 26213, 32767 and the same back down. The count must stay even, as an
		// odd one would push the middle sample past the int16_t range.
		const int iRise = i < iCount / 2 ? i : iCount - 1 - i;
		oVariant.m_vecSamples.push_back(int16_t(32767 * (iRise + 1) / (iCount / 2)));
	}
	return oVariant;
}

} // namespace

std::vector<VarenFormats::VOLineSpec> SampleVOLines()
{
	VarenFormats::VOVariantSpec oSilent;
	return {{96, {VoiceVariant(0)}}, {97, {VoiceVariant(1)}}, {228, {VoiceVariant(2), oSilent}}};
}

std::vector<uint8_t> VOMappingFile()
{
	return VarenFormats::MakeVOMappingFile(SampleVOLines());
}

std::vector<File> StreamedSoundFiles()
{
	VarenFormats::KitPackBank oTracks;
	oTracks.m_strFile = "TrackSelection.fsb";
	// Each track gets its own pitch, from 220 Hz for the first to 460 Hz for the thirteenth.
	float fFrequency = 220.0f;
	for (const char* szName : s_aTrackSelectionNames) {
		oTracks.m_vecSounds.push_back(StreamedTone(szName, fFrequency, 1500));
		fFrequency += 20.0f;
	}
	VarenFormats::KitPackBank oVoices;
	oVoices.m_strFile = "Challenge_VO_Streamed.fsb";
	for (const char* szName : s_aVOLineNames) oVoices.m_vecSounds.push_back(StreamedTone(szName, 330.0f, VO_LINE_MS));
	return {{TRACK_SELECTION_BANK_PATH, VarenFormats::WriteKitBank(oTracks)}, {VO_BANK_PATH, VarenFormats::WriteKitBank(oVoices)}};
}

} // namespace SampleData
