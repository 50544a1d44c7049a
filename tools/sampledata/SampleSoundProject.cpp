#include "tools/sampledata/SampleSoundProject.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "game/Sound/ASoundMapGroups.h"
#include "tools/sampledata/SampleSoundEmitters.h"

namespace SampleData {

namespace {

constexpr const char* SOUND_BANK_FILE = "Plom07_SFX.fsb";

// Sound ids the game holds as loops: the hero's roll, float, blocked-contact and chain loops,
// hazard and hero electric and hot-plate loops, ink and water loops, the loading loops, the pen's
// spray and the projectile's flight.
constexpr int s_aiSampleSoundLoops[] = {6, 7, 29, 59, 85, 87, 91, 94, 140, 154, 277, 278, 279, 280, 303, 323};

enum SampleSoundCategory
{
	SAMPLESOUND_MUSIC = 0,
	SAMPLESOUND_INGAME = 1,
	SAMPLESOUND_FRONTEND = 2,
	SAMPLESOUND_AMBIENCE = 3,
};

// Tones of the bank: one-shots at a few pitches, and a longer hum that loops play.
constexpr const char* s_aszSampleSoundTones[] = {"blip_a", "blip_b", "blip_c", "blip_d"};
constexpr float s_afSampleSoundToneHz[] = {660.0f, 880.0f, 990.0f, 1320.0f};
constexpr const char* SAMPLESOUND_LOOP_TONE = "hum";

bool IsSampleSoundLoop(int a_iSound)
{
	for (int iLoop : s_aiSampleSoundLoops)
		if (iLoop == a_iSound) return true;
	return false;
}

bool IsSampleSoundFrontEndGroup(const std::string& a_strPath)
{
	return a_strPath == "SFX/FRONT_END" || a_strPath == "SFX/GUI" || a_strPath.rfind("SFX/LOADING_", 0) == 0;
}

// "SFX/LEVELS/ABYSS" -> "abyss"; the loading loops' events are "loading_loop_N".
std::string SampleSoundEventStem(const std::string& a_strPath)
{
	std::string strStem = a_strPath.substr(a_strPath.rfind('/') + 1);
	for (char& c : strStem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return strStem;
}

VarenFormats::KitPackBank SampleSoundBank()
{
	VarenFormats::KitPackBank oBank;
	oBank.m_strFile = SOUND_BANK_FILE;
	for (size_t i = 0; i < std::size(s_aszSampleSoundTones); ++i) {
		VarenFormats::KitPackTone oTone;
		oTone.m_strName = s_aszSampleSoundTones[i];
		oTone.m_fFrequency = s_afSampleSoundToneHz[i];
		oTone.m_uiLengthMs = 80;
		oTone.m_fAmplitude = SAMPLE_SOUND_LEVEL;
		oBank.m_vecSounds.push_back(oTone);
	}
	VarenFormats::KitPackTone oHum;
	oHum.m_strName = SAMPLESOUND_LOOP_TONE;
	oHum.m_eWave = VarenFormats::KitPackWave::Square;
	oHum.m_fFrequency = 110.0f;
	oHum.m_uiLengthMs = 250;
	oHum.m_fAmplitude = SAMPLE_LOOP_LEVEL;
	oBank.m_vecSounds.push_back(oHum);
	return oBank;
}

} // namespace

VarenFormats::KitPackProject SoundProject()
{
	VarenFormats::KitPackProject oProject;
	oProject.m_strName = "Plom07";
	oProject.m_vecCategories = {{"music", 1.0f}, {"INGAME", 1.0f}, {"FRONTEND", 1.0f}, {"AMBIENCE", 1.0f}};
	oProject.m_vecBanks.push_back(SampleSoundBank());
	int iSound = 0;
	for (const ASoundMapGroup& rGroup : SOUNDMAP_GROUPS) {
		VarenFormats::KitPackGroup oGroup;
		oGroup.m_strPath = rGroup.m_szPath;
		const std::string strStem = SampleSoundEventStem(oGroup.m_strPath);
		const int iCategory = IsSampleSoundFrontEndGroup(oGroup.m_strPath) ? SAMPLESOUND_FRONTEND : SAMPLESOUND_INGAME;
		for (int i = 0; i < rGroup.m_iCount; ++i, ++iSound) {
			VarenFormats::KitPackEvent oEvent;
			char szName[64];
			if (rGroup.m_iCount == 1 && strStem.rfind("loading_loop_", 0) == 0)
				std::snprintf(szName, sizeof(szName), "%s", strStem.c_str());
			else
				std::snprintf(szName, sizeof(szName), "%s_%02d", strStem.c_str(), i);
			oEvent.m_strName = szName;
			oEvent.m_bLoop = IsSampleSoundLoop(iSound);
			// The level's emitters place their loop in the world.
			oEvent.m_b3D = iSound == SAMPLE_EMITTER_SOUND;
			const char* szTone = oEvent.m_bLoop ? SAMPLESOUND_LOOP_TONE : s_aszSampleSoundTones[iSound % std::size(s_aszSampleSoundTones)];
			oEvent.m_vecSamples.push_back({SOUND_BANK_FILE, szTone});
			oEvent.m_iCategory = iCategory;
			oEvent.m_iMaxPlaybacks = 4;
			oEvent.m_uiFadeOutMs = oEvent.m_bLoop ? 100 : 0;
			oGroup.m_vecEvents.push_back(oEvent);
		}
		oProject.m_vecGroups.push_back(oGroup);
	}
	return oProject;
}

std::vector<File> SoundProjectFiles()
{
	const VarenFormats::KitPackProject oProject = SoundProject();
	// The music manager's speaker probe: a bank of one short tone.
	VarenFormats::KitPackBank oProbe;
	oProbe.m_strFile = "markertest.fsb";
	VarenFormats::KitPackTone& rMarker = oProbe.m_vecSounds.emplace_back();
	rMarker.m_strName = "marker";
	rMarker.m_fAmplitude = SAMPLE_SOUND_LEVEL;
	return {{SOUND_PROJECT_PATH, VarenFormats::WriteKitProject(oProject)},
	        {SOUND_BANK_PATH, VarenFormats::WriteKitBank(oProject.m_vecBanks[0])},
	        {"Sound/EN/markertest.fsb", VarenFormats::WriteKitBank(oProbe)}};
}

} // namespace SampleData
