#pragma once
// Writes the audio kit's event projects (".fev") and sample banks (".fsb") from plain
// descriptions, with generated tones as the samples (16-bit PCM WAV, or Ogg Vorbis through
// libvorbisenc). Shares no code with the kit's readers; both follow docs/kit-formats.md.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

using KitPackBytes = std::vector<uint8_t>;

enum class KitPackWave
{
	Sine,
	Square,
};

struct KitPackTone
{
	std::string m_strName;
	KitPackWave m_eWave = KitPackWave::Sine;
	float m_fFrequency = 440.0f;
	uint32_t m_uiLengthMs = 100;
	uint32_t m_uiRate = 22050;
	uint32_t m_uiChannels = 1;
	float m_fAmplitude = 0.5f;
	bool m_bOgg = false;
};

struct KitPackBank
{
	std::string m_strFile; // e.g. "Plom07_SFX.fsb"
	std::vector<KitPackTone> m_vecSounds;
};

struct KitPackSample
{
	std::string m_strBank;
	std::string m_strSound;
};

struct KitPackParameter
{
	std::string m_strName;
	float m_fMin = 0.0f;
	float m_fMax = 1.0f;
};

struct KitPackEvent
{
	std::string m_strName;
	std::vector<KitPackSample> m_vecSamples;
	bool m_bLoop = false;
	bool m_b3D = false;
	float m_fVolume = 1.0f;
	float m_fPitch = 1.0f;
	float m_fMinDistance = 1.0f;
	float m_fMaxDistance = 100.0f;
	int32_t m_iMaxPlaybacks = 1;
	int32_t m_iCategory = -1; // -1: the master category
	std::vector<KitPackParameter> m_vecParameters;
	uint32_t m_uiFadeOutMs = 0;
};

struct KitPackGroup
{
	std::string m_strPath;
	std::vector<KitPackEvent> m_vecEvents;
};

struct KitPackCategory
{
	std::string m_strName;
	float m_fVolume = 1.0f;
};

struct KitPackProject
{
	std::string m_strName; // empty: the description makes banks only
	std::vector<KitPackCategory> m_vecCategories;
	std::vector<KitPackGroup> m_vecGroups;
	std::vector<KitPackBank> m_vecBanks;
};

// Header, categories, groups, events, samples, parameters, then the string table.
KitPackBytes WriteKitProject(const KitPackProject& a_rProject);
// Header, sub-sound entries, string table, then the sounds' data (each at a multiple of 4).
KitPackBytes WriteKitBank(const KitPackBank& a_rBank);

// One tone as a whole RIFF WAVE file (16-bit PCM) or Ogg Vorbis stream, as m_bOgg says.
KitPackBytes MakeKitTone(const KitPackTone& a_rTone);
// The tone's 16-bit samples, frames interleaved.
std::vector<int16_t> MakeKitToneSamples(const KitPackTone& a_rTone);

} // namespace VarenFormats
