// The loudest the sample data gets in the front end: in the music mixer, a colour button's press
// (the menu's press sound) landing on the colour's voice, over a track at full intensity, with both
// volume options at their top; the sample project and music played as the game plays them. The mix
// must stay below the kit's limiter threshold, so the limiter never has to act on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Math/TVector4.h"
#include "engine/Sound/TSound.h"
#include "game/App/ARandom.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/ASoundMap.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tools/sampledata/SampleMusic.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace {

constexpr int kHeadroomBlockSize = 32 * 1024 * 1024;
constexpr TFLOAT kHeadroomFrame = 1.0f / 60.0f;
constexpr const char* kHeadroomMusic = "M05_lounge";
// Any colour: the sample music gives every colour the same voices.
constexpr TINT kHeadroomColour = 1;

void WriteHeadroomFile(const SampleData::File& a_rFile)
{
	const std::filesystem::path oPath = std::filesystem::path("Data") / a_rFile.m_strPath;
	std::filesystem::create_directories(oPath.parent_path());
	std::ofstream(oPath, std::ios::binary)
	    .write(reinterpret_cast<const char*>(a_rFile.m_vecBytes.data()), std::streamsize(a_rFile.m_vecBytes.size()));
}

class SoundHeadroomTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		m_bOwnFileManager = !Varen::TFileManager::IsSingletonCreated();
		if (m_bOwnFileManager) {
			ASSERT_TRUE(Varen::TFileManager::Create());
		}
		for (const SampleData::File& rFile : SampleData::SoundProjectFiles()) WriteHeadroomFile(rFile);
		const VarenFormats::MusicDataSpec oMusic = SampleData::MusicDataFor(kHeadroomMusic);
		WriteHeadroomFile({std::string(SampleData::MUSIC_DATA_FOLDER) + kHeadroomMusic + ".vrb", VarenFormats::MakeMusicDataFile(oMusic)});
		WriteHeadroomFile({SampleData::MUSIC_STREAM_FOLDER + oMusic.m_strStream, SampleData::MusicStream(kHeadroomMusic)});
		ASSERT_TRUE(m_oKit.Start(kHeadroomBlockSize, "Data/Sound/EN/"));
		m_pRandom = new ARandom;
		m_pLoader = new ASoundLoadHelper;
		m_pMusic = new AMusicManager;
	}

	void TearDown() override
	{
		if (m_pMusic != nullptr) m_pMusic->UnloadMusic();
		delete m_pMusic;
		ASoundInterface::UnloadAllSounds();
		delete m_pLoader;
		delete m_pRandom;
		m_oKit.Stop();
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
	}

	// A frame of the game's sound: the music's update, the event system's, then the same time mixed.
	void Frame()
	{
		m_pMusic->Update(kHeadroomFrame);
		m_oKit.Get()->Update();
		m_dClock += kHeadroomFrame;
		const TUINT32 uiTarget = TUINT32(std::lround(m_dClock * 1000.0));
		m_oKit.Get()->GetSystem()->advance(uiTarget - m_uiMixedMs);
		m_uiMixedMs = uiTarget;
	}

	// Peak of the output from here until a_fnDone answers true, at most a_iFrames frames.
	template <class Done>
	float PeakUntil(TINT a_iFrames, Done a_fnDone)
	{
		std::vector<float> vecCapture;
		m_oKit.Get()->GetSystem()->takeCapture(&vecCapture);
		for (TINT i = 0; i < a_iFrames && !a_fnDone(); ++i) Frame();
		m_oKit.Get()->GetSystem()->takeCapture(&vecCapture);
		float fPeak = 0.0f;
		for (float fSample : vecCapture) fPeak = std::max(fPeak, std::fabs(fSample));
		return fPeak;
	}
	float PeakOfFrames(TINT a_iFrames)
	{
		return PeakUntil(a_iFrames, [] { return false; });
	}

	// True while an event of the GUI group, whose events are the music's colour voices, plays.
	bool ColourVoicePlaying()
	{
		FMOD::EventGroup* pGroup = ASoundInterface::GetEventGroupByName("SFX/GUI", 0);
		int iEvents = 0;
		if (pGroup == nullptr || pGroup->getNumEvents(&iEvents) != FMOD_OK) return false;
		for (int i = 0; i < iEvents; ++i) {
			FMOD::Event oInfo;
			FMOD_EVENT_INFO oRecord {};
			if (pGroup->getEventByIndex(i, FMOD_EVENT_INFOONLY, &oInfo) == FMOD_OK && oInfo.getInfo(nullptr, nullptr, &oRecord) == FMOD_OK &&
			    oRecord.instancesactive > 0)
				return true;
		}
		return false;
	}

	VarenTest::TempWorkingFolder m_oFolder;
	bool m_bOwnFileManager = false;
	VarenTest::KitTestSound m_oKit;
	ARandom* m_pRandom = nullptr;
	ASoundLoadHelper* m_pLoader = nullptr;
	AMusicManager* m_pMusic = nullptr;
	double m_dClock = 0.0;
	TUINT32 m_uiMixedMs = 0;
};

} // namespace

TEST_F(SoundHeadroomTest, AColourPressOverTheMixersMusicAtFullIntensityStaysBelowTheLimiter)
{
	// What the music mixer does: the track with its banks, the front end's groups for the menu's
	// sounds, the music started and its intensity held at the top.
	m_pMusic->LoadMusicData(kHeadroomMusic, TTRUE, TFALSE);
	m_pLoader->AddFrontEndGroups();
	m_pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
	ASSERT_TRUE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS));
	m_pMusic->OpenMusicStream();
	m_pMusic->StartMusic(TFALSE);
	m_pMusic->AddProgress(m_pMusic->GetProgressMaximum());
	// Both volume options at their top, applied as the options apply them.
	for (TINT iCategory = 1; iCategory < ASoundMap::NUM_CATEGORIES; ++iCategory) ASoundInterface::SetCategoryVolume(iCategory, 1.0f);
	m_pMusic->SetTrackGroupVolume(1.0f, AMusicManager::TARGETS_MUSIC | AMusicManager::TARGETS_EFFECTS);
	m_pMusic->ApplyCategoryVolumes();

	const float fMusic = PeakOfFrames(120);
	EXPECT_GT(fMusic, 2.0f * SampleData::SAMPLE_MUSIC_STEM_LEVEL) << "every stem plays";
	// The colour's voice waits for the music's next beat; the next press lands on it.
	const Varen::TVector4 vAhead(0.0f, 0.0f, 20.0f, 1.0f);
	m_pMusic->PlayBuildingColourSoundPreview(kHeadroomColour, &vAhead);
	PeakUntil(60, [this] { return ColourVoicePlaying(); });
	ASSERT_TRUE(ColourVoicePlaying());
	ASSERT_FALSE(ASoundInterface::PlayEvent(ASoundMap::GROUPID_FRONT_END, ASoundMap::SOUNDID_FRONTEND_PRESS).IsNull());
	const float fPress = PeakOfFrames(12);
	EXPECT_GT(fPress, fMusic) << "the press is heard over it";
	EXPECT_LT(fPress, FMOD::KIT_LIMITER_THRESHOLD);
}
