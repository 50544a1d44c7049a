#pragma once
// The music manager on the audio kit's null output: a temporary working folder holding the
// music data file and an 8-channel WAV stream whose stems are constants, TSound started on the
// manual clock, and frames that update the manager and then mix the same time. The captured
// output of a speaker is then the sum of each stem's constant times its level on that speaker.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Sound/TSound.h"
#include "game/Sound/AMusicManager.h"
#include "platform/sound/SoundKit.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tools/formats/MusicDataWriter.h"

namespace MusicManagerTest {

constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr TINT STEMS = 8;
constexpr TINT RATE = 48000;
constexpr TINT SOUND_BLOCK_SIZE = 32 * 1024 * 1024;
// The value each stem of the test stream holds for its whole length.
constexpr TFLOAT STEM_VALUES[STEMS] = {0.01f, 0.02f, 0.03f, 0.05f, 0.07f, 0.11f, 0.13f, 0.17f};
constexpr const char* MUSIC_NAME = "testmusic";
constexpr const char* STREAM_NAME = "testmusic.wav";

// Every stem at the same volume, or one per stem.
inline std::vector<float> Volumes(float a_fVolume) { return std::vector<float>(STEMS, a_fVolume); }

inline VarenFormats::MusicDataSnapshot Snapshot(const char* a_szName, int32_t a_iType, float a_fVolume, float a_fFadeIn,
                                                float a_fFadeOut)
{
	VarenFormats::MusicDataSnapshot oSnapshot;
	oSnapshot.m_strName = a_szName;
	oSnapshot.m_iType = a_iType;
	oSnapshot.m_vecVolumes = Volumes(a_fVolume);
	oSnapshot.m_fFadeIn = a_fFadeIn;
	oSnapshot.m_fFadeOut = a_fFadeOut;
	return oSnapshot;
}

// Eight 2D stems in the middle, key frames 0.3 at 0 % and 0.9 at 100 %, and snapshots sorted by
// their first letter: "combo" an upper and "gallery" a lower limit of 0.5 at once,
// "electrocution" an upper limit of 0.5 fading in over 1 s and out over 2 s, "inked" 0.8 and
// "vistacam" 0.2 fading in over 1 s and out over 2 s, "instruction" 1.0 at once, "rainbow" 0.6
// and "silent" 0; two score markers at 20 % and 50 %.
inline VarenFormats::MusicDataSpec BasicSpec()
{
	VarenFormats::MusicDataSpec oSpec;
	oSpec.m_iNumTracks = STEMS;
	oSpec.m_strStream = STREAM_NAME;
	oSpec.m_vecPans = std::vector<float>(STEMS, 0.0f);
	oSpec.m_vecRegular = {{0.0f, Volumes(0.3f)}, {100.0f, Volumes(0.9f)}};
	oSpec.m_vecSnapshots = {
	    Snapshot("combo", 1, 0.5f, 0.0f, 0.0f),       Snapshot("electrocution", 1, 0.5f, 1.0f, 2.0f),
	    Snapshot("gallery", 2, 0.5f, 0.0f, 0.0f),
	    Snapshot("inked", 0, 0.8f, 1.0f, 2.0f),       Snapshot("instruction", 0, 1.0f, 0.0f, 0.0f),
	    Snapshot("rainbow", 0, 0.6f, 0.0f, 1.0f),     Snapshot("silent", 0, 0.0f, 0.0f, 0.0f),
	    Snapshot("vistacam", 0, 0.2f, 1.0f, 2.0f),
	};
	oSpec.m_vecStrings = {"unused"};
	oSpec.m_bBuildingColours = false;
	oSpec.m_bLoadGroups = false;
	oSpec.m_bSyncPoints = false;
	oSpec.m_vecScoreMarkers = {20.0f, 50.0f};
	return oSpec;
}

// Records the stops of the positional sound manager's manual sounds.
class RecordingMusicManager : public AMusicManager
{
public:
	TINT m_iManualSoundStops = 0;

protected:
	void StopManualSounds() override { ++m_iManualSoundStops; }
};

class MusicFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		m_bOwnFileManager = !Varen::TFileManager::IsSingletonCreated();
		if (m_bOwnFileManager) {
			ASSERT_TRUE(Varen::TFileManager::Create());
		}
		std::filesystem::create_directories("Data/Sound/EN");
		std::filesystem::create_directories("Data/Sound/MusicData");
		WriteStream(STREAM_NAME);
	}

	void TearDown() override
	{
		if (m_pMusic != nullptr) {
			m_pMusic->UnloadMusic();
			delete m_pMusic;
		}
		StopSound();
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
	}

	// TSound on the null output with the manual clock; the manager made afterwards.
	void StartSound(FMOD_SPEAKERMODE a_eMode = FMOD_SPEAKERMODE_STEREO)
	{
		ASSERT_TRUE(m_oKit.Start(SOUND_BLOCK_SIZE, "Data/Sound/EN/", a_eMode));
		m_pSound = m_oKit.Get();
		ASSERT_TRUE(m_pSound->IsInitialised());
	}

	void StopSound()
	{
		m_oKit.Stop();
		m_pSound = nullptr;
	}

	RecordingMusicManager& Music()
	{
		if (m_pMusic == nullptr) m_pMusic = new RecordingMusicManager;
		return *m_pMusic;
	}

	FMOD::System* System() const { return m_pSound->GetSystem(); }

	// An 8-channel 32-bit float WAV of one second, each stem its constant.
	static void WriteStream(const std::string& a_strName)
	{
		std::vector<float> vecSamples(size_t(RATE) * STEMS);
		for (size_t i = 0; i < vecSamples.size(); ++i) vecSamples[i] = STEM_VALUES[i % STEMS];
		const uint32_t uiBytes = uint32_t(vecSamples.size() * sizeof(float));
		std::ofstream oOut("Data/Sound/EN/" + a_strName, std::ios::binary);
		auto fnPut = [&oOut](uint32_t a_uiValue, int a_iBytes) { oOut.write(reinterpret_cast<const char*>(&a_uiValue), a_iBytes); };
		oOut.write("RIFF", 4);
		fnPut(36 + uiBytes, 4);
		oOut.write("WAVEfmt ", 8);
		fnPut(16, 4);
		fnPut(3, 2);
		fnPut(STEMS, 2);
		fnPut(RATE, 4);
		fnPut(RATE * STEMS * 4, 4);
		fnPut(STEMS * 4, 2);
		fnPut(32, 2);
		oOut.write("data", 4);
		fnPut(uiBytes, 4);
		oOut.write(reinterpret_cast<const char*>(vecSamples.data()), uiBytes);
	}

	static void WriteMusic(const VarenFormats::MusicDataSpec& a_rSpec, const std::string& a_strName = MUSIC_NAME)
	{
		const std::vector<uint8_t> vecFile = VarenFormats::MakeMusicDataFile(a_rSpec);
		std::ofstream("Data/Sound/MusicData/" + a_strName + ".vrb", std::ios::binary)
		    .write(reinterpret_cast<const char*>(vecFile.data()), std::streamsize(vecFile.size()));
	}

	// The music data loaded at once without banks, its stream opened and started, one frame run.
	void StartMusic(const VarenFormats::MusicDataSpec& a_rSpec = BasicSpec(), TBOOL a_bPaused = TFALSE)
	{
		WriteMusic(a_rSpec);
		Music().LoadMusicData(MUSIC_NAME, TFALSE, TFALSE);
		Music().OpenMusicStream();
		Music().StartMusic(a_bPaused);
		Frame();
	}

	// The manager's update, then the same time mixed.
	void Frame(TFLOAT a_fDeltaTime = FRAME)
	{
		Music().Update(a_fDeltaTime);
		m_dClock += a_fDeltaTime;
		const TUINT32 uiTarget = TUINT32(std::lround(m_dClock * 1000.0));
		if (m_pSound != nullptr && uiTarget > m_uiMixedMs) System()->advance(uiTarget - m_uiMixedMs);
		m_uiMixedMs = uiTarget;
	}

	void Frames(TINT a_iCount)
	{
		for (TINT i = 0; i < a_iCount; ++i) Frame();
	}

	// One more millisecond mixed with the levels written last; its last frame, one value per
	// output speaker. The capture is emptied.
	std::vector<float> LastOutput()
	{
		System()->advance(1);
		std::vector<float> vecCapture;
		System()->takeCapture(&vecCapture);
		const size_t uiChannels = size_t(System()->getOutputChannels());
		if (vecCapture.size() < uiChannels) return std::vector<float>(uiChannels, -1.0f);
		return std::vector<float>(vecCapture.end() - std::ptrdiff_t(uiChannels), vecCapture.end());
	}

	// The output of a speaker when every stem plays at its own volume on it.
	static float Expected(const std::vector<float>& a_vecVolumes)
	{
		float fSum = 0.0f;
		for (TINT i = 0; i < STEMS; ++i) fSum += a_vecVolumes[i] * STEM_VALUES[i];
		return fSum;
	}
	static float Expected(float a_fVolume) { return Expected(Volumes(a_fVolume)); }

	// A stem's level on a speaker as the manager last computed it.
	float StemLevel(TINT a_iStem, TINT a_iSpeaker) const
	{
		return m_pMusic->GetStreamSettings()->m_aoTracks[a_iStem].m_afSpeakerLevels[a_iSpeaker];
	}

	VarenTest::TempWorkingFolder m_oFolder;
	bool m_bOwnFileManager = false;
	VarenTest::KitTestSound m_oKit;
	Varen::TSound* m_pSound = nullptr;
	RecordingMusicManager* m_pMusic = nullptr;
	double m_dClock = 0.0;
	TUINT32 m_uiMixedMs = 0;
};

} // namespace MusicManagerTest
