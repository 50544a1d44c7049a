// The streaming sound player on the kit's null output: kitpack banks of named tones in a
// temporary working folder, TSound on the manual clock, the voice mapping written by its writer.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Sound/TSound.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Options/AOptions.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "platform/sound/SoundKit.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/VOMappingWriter.h"
#include "tools/sampledata/SampleStreamedSound.h"

using Player = AStreamingSoundPlayer;

namespace {

constexpr TINT kStreamingBlockSize = 32 * 1024 * 1024;
constexpr TFLOAT kStreamingFrame = 1.0f / 60.0f;
// A sixtieth of a second is 16.67 ms, and the mixer is advanced in whole milliseconds.
constexpr unsigned int kStreamingFrameMs = 17;

// Writes a bank of tones in the order of the names, so a name's position is its sub-sound index.
// The folder Data/Sound/EN must already exist.
void StreamingWriteBank(const std::string& a_strFile, const std::vector<std::string>& a_vecNames, uint32_t a_uiMs)
{
	VarenFormats::KitPackBank oBank;
	oBank.m_strFile = a_strFile;
	for (const std::string& rName : a_vecNames) {
		VarenFormats::KitPackTone oTone;
		oTone.m_strName = rName;
		oTone.m_fFrequency = 500.0f;
		oTone.m_uiRate = FMOD::KIT_MIX_RATE;
		oTone.m_uiLengthMs = a_uiMs;
		oBank.m_vecSounds.push_back(oTone);
	}
	const VarenFormats::KitPackBytes vecBytes = VarenFormats::WriteKitBank(oBank);
	std::ofstream("Data/Sound/EN/" + a_strFile, std::ios::binary).write(reinterpret_cast<const char*>(vecBytes.data()), std::streamsize(vecBytes.size()));
}

// Sets up a player with track, voice and spare banks on disk but none loaded, so each test chooses
// which to load. The output moves on when a test advances it, while banks open in real time on the
// kit's worker.
class StreamingPlayerTest : public ::testing::Test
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
		StreamingWriteBank(Player::TRACK_SELECTION_BANK, std::vector<std::string>(Player::TRACK_NAMES, Player::TRACK_NAMES + Player::TRACK_COUNT), 3000);
		// At 17 ms a frame, 3000 ms is about 176 frames, far more than a test here runs, so a line
		// does not end by itself in the middle of a check.
		StreamingWriteBank(Player::VO_BANK, {"Line0", "Line1", "Line2"}, 3000);
		StreamingWriteBank("Other.fsb", {"Other0"}, 500);

		// AOptions is given a pointer to this record, so a test can change the volumes later by
		// writing to the record.
		m_oOptionsRecord.m_iSfxVolume = AOptions::MAX_VOLUME;
		m_oOptionsRecord.m_iMusicVolume = AOptions::MAX_VOLUME;
		m_pOptions = std::make_unique<AOptions>(&m_oOptionsRecord);
		ASSERT_TRUE(m_oKit.Start(kStreamingBlockSize));
		m_pSound = m_oKit.Get();
		m_pPlayer = std::make_unique<Player>();
	}

	void TearDown() override
	{
		// The player goes first, while the sound and the voice container it was given are both
		// still there.
		m_pPlayer.reset();
		if (m_pVRB != nullptr) m_pVRB->Close();
		m_pVRB.reset();
		m_oKit.Stop();
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
	}

	// Updates (the kit opens banks on its worker) until every bank has opened.
	void WaitForBanks()
	{
		// Opening happens on a worker thread, so the loop has to sleep in real time; advancing the
		// mixer would not help. The zero delta lets no fade time pass, and 5000 tries bound the
		// wait to roughly five seconds or a little more.
		for (int i = 0; i < 5000 && !m_pPlayer->AreBanksReady(); i++) {
			m_pPlayer->Update(0.0f);
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		ASSERT_TRUE(m_pPlayer->AreBanksReady());
	}

	// One frame: the player's update, then the same time mixed.
	void Frame(TFLOAT a_fDeltaTime = kStreamingFrame)
	{
		// The delta reaches the player alone; the mixer moves 17 ms in any case. Frame(0.1f)
		// therefore ages a fade by 100 ms while the output advances by one ordinary frame.
		m_pPlayer->Update(a_fDeltaTime);
		m_pSound->GetSystem()->advance(kStreamingFrameMs);
	}

	// Peak of the output mixed over the next few milliseconds, without an update.
	float NextPeak()
	{
		std::vector<float> vecFrames;
		// Takes away what earlier frames mixed, which could otherwise show up as a peak in a
		// moment that is silent.
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		m_pSound->GetSystem()->advance(10);
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		float fPeak = 0.0f;
		for (float fValue : vecFrames) fPeak = std::max(fPeak, std::fabs(fValue));
		return fPeak;
	}

	// Requests the track and updates until it plays.
	void StartTrack(const char* a_szName)
	{
		ASSERT_TRUE(m_pPlayer->PlayByName(a_szName, 0));
		// A request needs five updates to reach the playing state, provided its bank is ready and
		// no fade holds it back.
		for (int i = 0; i < 5; i++) Frame();
		ASSERT_TRUE(m_pPlayer->IsPlaying(a_szName));
	}

	// The name must belong to a loaded bank, as the stream found is used without a null check.
	TUINT16 Flags(const char* a_szName) const { return m_pPlayer->FindStream(a_szName)->GetFlags(); }

	static float Volume(FMOD::Channel a_oChannel)
	{
		// Stays at -1 when the channel is gone, which also fails the expectation below, so this is
		// for live channels.
		float fVolume = -1.0f;
		EXPECT_EQ(FMOD_OK, a_oChannel.getVolume(&fVolume));
		return fVolume;
	}

	static bool Paused(FMOD::Channel a_oChannel)
	{
		bool bPaused = false;
		EXPECT_EQ(FMOD_OK, a_oChannel.getPaused(&bPaused));
		return bPaused;
	}

	// The voice bank from a voice mapping written to a file and loaded as a container.
	TBOOL LoadVoices(const std::vector<uint8_t>& a_vecFile)
	{
		std::ofstream("vomapping.vrb", std::ios::binary).write(reinterpret_cast<const char*>(a_vecFile.data()), std::streamsize(a_vecFile.size()));
		if (m_pVRB != nullptr) m_pVRB->Close();
		m_pVRB = std::make_unique<Varen::TVRB>();
		// The container itself must load even when the mapping inside is malformed, so that a
		// refusal can come from LoadVOBank alone.
		EXPECT_EQ(Varen::TVRB::ERROR_OK, m_pVRB->Load("vomapping.vrb", 0));
		return m_pPlayer->LoadVOBank(m_pVRB.get());
	}

	VarenTest::TempWorkingFolder m_oFolder;
	bool m_bOwnFileManager = false;
	// Declared before the options that point to it, so it is destroyed after them.
	AOptions::OptionsData m_oOptionsRecord {};
	std::unique_ptr<AOptions> m_pOptions;
	VarenTest::KitTestSound m_oKit;
	Varen::TSound* m_pSound = nullptr;
	std::unique_ptr<Varen::TVRB> m_pVRB;
	std::unique_ptr<Player> m_pPlayer;
};

} // namespace

// Follows one request through its states, one per update. The request sets Play and Prepare
// (0x0003); the sub-sound is fetched, a paused channel is made, the stream counts as prepared
// (0x0022), the channel is unpaused, and at last Playing (0x0040) stands alone. Sound is heard one
// update before IsPlaying says so.
TEST_F(StreamingPlayerTest, ARequestedTrackIsAudibleOnTheFourthUpdateAndPlayingOnTheFifth)
{
	m_pPlayer->LoadTrackSelectionBank();
	const Player::Bank* pBank = m_pPlayer->FindBank(Player::TRACK_SELECTION_BANK);
	ASSERT_NE(nullptr, pBank);
	EXPECT_EQ(Player::TRACK_COUNT, pBank->GetStreams().Size());
	// The flags are read straight after loading, before an update; Opening and Held are gone once
	// the bank is ready.
	EXPECT_EQ(Player::BANKFLAG_Loop | Player::BANKFLAG_Opening | Player::BANKFLAG_MusicVolume | Player::BANKFLAG_Held, pBank->GetFlags());
	WaitForBanks();
	EXPECT_EQ(Player::BANKFLAG_Loop | Player::BANKFLAG_MusicVolume, pBank->GetFlags());
	// Index 2 because the name is third in the track list; the lookup ignores case.
	EXPECT_EQ(2, m_pPlayer->FindStream("m03_funk3.WAV")->GetSubSoundIndex());

	ASSERT_TRUE(m_pPlayer->PlayByName("M03_Funk3.wav", 0));
	EXPECT_EQ(Player::STREAMFLAG_Play | Player::STREAMFLAG_Prepare, Flags("M03_Funk3.wav"));
	const struct
	{
		TUINT16 m_uiFlags;
		bool m_bAudible;
		bool m_bPlaying;
	} kStreamingFrames[] = {
	    {0x0403, false, false}, // sub-sound fetched
	    {0x0203, false, false}, // paused channel
	    {0x0022, false, false}, // prepared
	    {0x0032, true, false},  // unpaused
	    {0x0040, true, true},   // playing
	};
	for (size_t i = 0; i < std::size(kStreamingFrames); i++) {
		// Update is called without Frame so that NextPeak alone moves the output, 10 ms per step,
		// and each peak belongs to the update just made.
		m_pPlayer->Update(kStreamingFrame);
		EXPECT_EQ(kStreamingFrames[i].m_uiFlags, Flags("M03_Funk3.wav")) << "update " << i + 1;
		EXPECT_EQ(kStreamingFrames[i].m_bAudible, NextPeak() > 0.01f) << "update " << i + 1;
		EXPECT_EQ(kStreamingFrames[i].m_bPlaying, m_pPlayer->IsPlaying("M03_FUNK3.wav")) << "update " << i + 1;
	}
	// A name no bank holds is named once, for the class that asked, and the playing track goes on.
	VarenTest::LogCapture oLog;
	// The warning names the requester by its file name without folder or extension. The second
	// request differs in case alone and adds no line, so a missing name is remembered without
	// regard to case.
	EXPECT_FALSE(m_pPlayer->PlayByName("M13_Missing.wav", 0, "game/XUI/FrontEnd/APlomTrackList.cpp"));
	EXPECT_FALSE(m_pPlayer->PlayByName("m13_missing.WAV", 0));
	EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"APlomTrackList: streamed sound 'M13_Missing.wav' not found; no sound plays"});
	EXPECT_TRUE(m_pPlayer->IsPlaying("M03_Funk3.wav"));
}

// With PLAY_FADE the old track loses 0.4 of its volume per 0.1 s, from 1.0 to 0.6 to 0.2, and the
// third step takes it to the end and stops it. The new track waits at 0x0003 until then and takes
// its first step on the fourth update.
TEST_F(StreamingPlayerTest, PlayByNameFadesThePlayingTrackWithFlag0x20AndStopsItAtOnceWithout)
{
	m_pPlayer->LoadTrackSelectionBank();
	WaitForBanks();
	StartTrack("M01_Funk1.wav");
	// A copy of the channel handle, because the stream no longer leads to it once the track has
	// stopped.
	const FMOD::Channel oFirst = m_pPlayer->FindStream("M01_Funk1.wav")->GetChannel();

	ASSERT_TRUE(m_pPlayer->PlayByName("M02_Funk2.wav", Player::PLAY_FADE));
	const struct
	{
		float m_fVolume; // of the first track; -1 once stopped
		TUINT16 m_uiSecondFlags;
	} kStreamingFade[] = {
	    {0.6f, 0x0003}, {0.2f, 0x0003}, {-1.0f, 0x0003}, {-1.0f, 0x0403},
	};
	for (size_t i = 0; i < std::size(kStreamingFade); i++) {
		Frame(0.1f);
		bool bPlaying = false;
		if (kStreamingFade[i].m_fVolume < 0.0f) {
			EXPECT_EQ(0, Flags("M01_Funk1.wav")) << i;
			// A handle whose channel has stopped is no longer valid, so the call itself fails. The
			// copy is there because isPlaying cannot be called on a const handle.
			EXPECT_NE(FMOD_OK, FMOD::Channel(oFirst).isPlaying(&bPlaying)) << i;
		} else {
			EXPECT_NEAR(kStreamingFade[i].m_fVolume, Volume(oFirst), 1e-4f) << i;
		}
		EXPECT_EQ(kStreamingFade[i].m_uiSecondFlags, Flags("M02_Funk2.wav")) << i;
	}
	// The fourth row above was the first of the five updates a start needs; these are the other
	// four.
	for (int i = 0; i < 4; i++) Frame();
	EXPECT_TRUE(m_pPlayer->IsPlaying("M02_Funk2.wav"));

	// Without the flag the playing track stops in the call.
	const FMOD::Channel oSecond = m_pPlayer->FindStream("M02_Funk2.wav")->GetChannel();
	ASSERT_TRUE(m_pPlayer->PlayByName("M04_Funk4.wav", 0));
	EXPECT_EQ(0, Flags("M02_Funk2.wav"));
	bool bPlaying = true;
	EXPECT_NE(FMOD_OK, FMOD::Channel(oSecond).isPlaying(&bPlaying));
	EXPECT_EQ(0u, m_pPlayer->FindBank(Player::TRACK_SELECTION_BANK)->GetFlags() & Player::BANKFLAG_Fading);
}

// The player holds two banks at a time. A load beyond that must leave the bank list and the number
// of free streams as they were, or repeated attempts would use up the slots.
TEST_F(StreamingPlayerTest, AThirdBankGivesNullAndChangesNothing)
{
	m_pPlayer->LoadTrackSelectionBank();
	Player::Bank* pOther = m_pPlayer->LoadBank("Other.fsb", 0);
	ASSERT_NE(nullptr, pOther);
	// Asking again for a loaded bank returns the same one and ignores the new flags: Loop is not
	// added, as the next line shows.
	EXPECT_EQ(pOther, m_pPlayer->LoadBank("Other.fsb", Player::BANKFLAG_Loop));
	EXPECT_EQ(Player::BANKFLAG_Opening, pOther->GetFlags());
	const int iFreeStreams = m_pPlayer->GetNumFreeStreams();

	EXPECT_EQ(nullptr, m_pPlayer->LoadBank(Player::VO_BANK, 0));
	EXPECT_EQ(2, m_pPlayer->GetBanks().Size());
	EXPECT_EQ(nullptr, m_pPlayer->FindBank(Player::VO_BANK));
	EXPECT_EQ(iFreeStreams, m_pPlayer->GetNumFreeStreams());

	// Nothing has waited for the banks, so they may still be opening when they are unloaded; their
	// slots must come back all the same.
	m_pPlayer->UnloadAll();
	EXPECT_EQ(0, m_pPlayer->GetBanks().Size());
	EXPECT_EQ(Player::MAX_STREAMS, m_pPlayer->GetNumFreeStreams());
}

TEST_F(StreamingPlayerTest, BanksThatDoNotOpenNeverHoldTheLoading)
{
	{
		VarenTest::LogCapture oLog;
		// Loading succeeds even though the file does not exist, because the failure is found
		// later, when the worker tries to open it. The bank then has OpenFailed in place of
		// Opening and counts as ready, so a loading screen that waits for the banks can go on.
		ASSERT_NE(nullptr, m_pPlayer->LoadBank("Missing.fsb", 0));
		WaitForBanks();
	}
	const Player::Bank* pBank = m_pPlayer->FindBank("Missing.fsb");
	EXPECT_EQ(Player::BANKFLAG_OpenFailed, pBank->GetFlags() & (Player::BANKFLAG_OpenFailed | Player::BANKFLAG_Opening));
	Frame();
	EXPECT_EQ(0.0f, NextPeak());
}

TEST_F(StreamingPlayerTest, OptionVolumesSetTheVoiceAndPreviewLevels)
{
	m_oOptionsRecord.m_iSfxVolume = 5;
	m_oOptionsRecord.m_iMusicVolume = 10;
	ASSERT_TRUE(LoadVoices(VarenFormats::MakeVOMappingFile(VarenFormats::MakeBasicVOMapping())));
	m_pPlayer->LoadTrackSelectionBank();
	WaitForBanks();
	StartTrack("M05_lounge.wav");
	ASSERT_TRUE(m_pPlayer->PlayForEntity(96, 2, nullptr, nullptr));
	for (int i = 0; i < 5; i++) Frame();
	const Player::Stream* pVoice = m_pPlayer->FindVoiceStream(96, 2);
	EXPECT_EQ(Player::STREAMFLAG_Playing, pVoice->GetFlags());
	// The voice follows the effects volume, 5 giving 0.5, and the track follows the music volume,
	// 10 giving 1.0. Different settings show that the two are not mixed up.
	EXPECT_FLOAT_EQ(0.5f, Volume(pVoice->GetChannel()));
	EXPECT_FLOAT_EQ(1.0f, Volume(m_pPlayer->FindStream("M05_lounge.wav")->GetChannel()));
}

TEST_F(StreamingPlayerTest, PauseSourcesHoldEveryStreamWithAChannelAndStopTheUpdate)
{
	ASSERT_TRUE(LoadVoices(VarenFormats::MakeVOMappingFile(VarenFormats::MakeBasicVOMapping())));
	m_pPlayer->LoadTrackSelectionBank();
	WaitForBanks();
	StartTrack("M06_Orleans.wav");
	ASSERT_TRUE(m_pPlayer->PlayForEntity(228, 1, nullptr, nullptr));
	for (int i = 0; i < 5; i++) Frame();
	const FMOD::Channel oTrack = m_pPlayer->FindStream("M06_Orleans.wav")->GetChannel();
	const FMOD::Channel oVoice = m_pPlayer->FindVoiceStream(228, 1)->GetChannel();
	ASSERT_FALSE(Paused(oTrack));
	ASSERT_FALSE(Paused(oVoice));

	m_pPlayer->SetPaused(TTRUE, 0);
	EXPECT_TRUE(m_pPlayer->IsPaused());
	EXPECT_TRUE(Paused(oTrack));
	EXPECT_TRUE(Paused(oVoice));
	// The hold is added to the Playing flag and does not replace it, so the stream can carry on
	// from the same state.
	EXPECT_EQ(Player::STREAMFLAG_Playing | Player::STREAMFLAG_HeldBySource0, Flags("M06_Orleans.wav"));
	// Nothing is served while paused: a new request stays where it is.
	ASSERT_TRUE(m_pPlayer->PlayByName("M07_DubSka.wav", 0));
	// Six frames would be enough to start the track if the paused player still served requests.
	for (int i = 0; i < 6; i++) Frame();
	EXPECT_EQ(Player::STREAMFLAG_Play | Player::STREAMFLAG_Prepare, Flags("M07_DubSka.wav"));
	EXPECT_EQ(0.0f, NextPeak());

	// A stream held by both sources resumes when the second lets go.
	m_pPlayer->SetPaused(TTRUE, 1);
	m_pPlayer->SetPaused(TFALSE, 0);
	// Source 1 still holds the voice, so letting go of source 0 must not resume it; each source
	// has a hold of its own.
	EXPECT_TRUE(Paused(oVoice));
	EXPECT_TRUE(m_pPlayer->IsPaused());
	m_pPlayer->SetPaused(TFALSE, 1);
	// The channel resumes within the call, with no update in between.
	EXPECT_FALSE(Paused(oVoice));
	EXPECT_FALSE(m_pPlayer->IsPaused());
	EXPECT_EQ(Player::STREAMFLAG_Playing, m_pPlayer->FindVoiceStream(228, 1)->GetFlags());
	// The request made during the pause was kept, and now needs the usual five updates.
	for (int i = 0; i < 5; i++) Frame();
	EXPECT_TRUE(m_pPlayer->IsPlaying("M07_DubSka.wav"));
}

TEST_F(StreamingPlayerTest, APreparedStreamWhoseChannelIsLostPreparesAgainAndPlays)
{
	m_pPlayer->LoadTrackSelectionBank();
	WaitForBanks();
	ASSERT_TRUE(m_pPlayer->PlayByName("M08_Cuban.wav", 0));
	for (int i = 0; i < 3; i++) Frame();
	ASSERT_EQ(Player::STREAMFLAG_Play | Player::STREAMFLAG_Prepared, Flags("M08_Cuban.wav"));
	// Stopping the channel from outside stands for the kit taking it away between preparing and
	// unpausing.
	FMOD::Channel(m_pPlayer->FindStream("M08_Cuban.wav")->GetChannel()).stop();

	Frame();
	// The update notices the lost channel and puts the stream back where the request left it, with
	// Play still set, so the track starts without being asked for again.
	EXPECT_EQ(Player::STREAMFLAG_Play | Player::STREAMFLAG_Prepare, Flags("M08_Cuban.wav"));
	for (int i = 0; i < 5; i++) Frame();
	EXPECT_TRUE(m_pPlayer->IsPlaying("M08_Cuban.wav"));
	EXPECT_GT(NextPeak(), 0.01f);
}

TEST_F(StreamingPlayerTest, TheVoiceMappingMakesOneSlotPerVariantWithASubSound)
{
	ASSERT_TRUE(LoadVoices(VarenFormats::MakeVOMappingFile(VarenFormats::MakeBasicVOMapping())));
	const Player::Bank* pBank = m_pPlayer->FindBank(Player::VO_BANK);
	ASSERT_NE(nullptr, pBank);
	EXPECT_EQ(3, pBank->GetStreams().Size());
	EXPECT_NE(0, pBank->GetFlags() & Player::BANKFLAG_Held);
	const struct
	{
		TINT m_iKey;
		TINT m_iVariant;
		TINT m_iSubSound; // -1: no slot
	} kStreamingVoices[] = {{96, 1, 0}, {96, 2, 1}, {96, 3, -1}, {228, 1, 2}, {228, 2, -1}, {97, 1, -1}};
	// Variants are numbered from 1. Each accepted line replaces the one before it, even while the
	// bank is still opening, so 228/1 is the one left to play.
	for (const auto& rCase : kStreamingVoices) {
		const Player::Stream* pStream = m_pPlayer->FindVoiceStream(rCase.m_iKey, rCase.m_iVariant);
		EXPECT_EQ(rCase.m_iSubSound, pStream != nullptr ? pStream->GetSubSoundIndex() : -1) << rCase.m_iKey << "/" << rCase.m_iVariant;
		EXPECT_EQ(rCase.m_iSubSound != -1, bool(m_pPlayer->PlayForEntity(rCase.m_iKey, rCase.m_iVariant, nullptr, Player::TALK_SEQUENCE)));
	}
	WaitForBanks();
	for (int i = 0; i < 5; i++) Frame();
	// The last line asked for plays alone, tied to no animation without an entity.
	EXPECT_EQ(Player::STREAMFLAG_Playing, m_pPlayer->FindVoiceStream(228, 1)->GetFlags());
	// No sequence is kept although one was named, because there is no entity whose skeleton could
	// play it.
	EXPECT_EQ(-1, m_pPlayer->FindVoiceStream(228, 1)->GetSequence());
	EXPECT_EQ(0, m_pPlayer->FindVoiceStream(96, 1)->GetFlags());

	// Loading the voices again starts from nothing; forgetting the mapping keeps the slots.
	ASSERT_TRUE(LoadVoices(VarenFormats::MakeVOMappingFile(VarenFormats::MakeBasicVOMapping())));
	// Three slots are in use and not six, so the second load gave back those of the first. Lines
	// are still found by key after the mapping is forgotten, as the slots carry their own keys.
	EXPECT_EQ(Player::MAX_STREAMS - 3, m_pPlayer->GetNumFreeStreams());
	m_pPlayer->ForgetVOMappings();
	EXPECT_EQ(nullptr, m_pPlayer->GetVOMapping());
	EXPECT_NE(nullptr, m_pPlayer->FindVoiceStream(96, 1));
}

TEST_F(StreamingPlayerTest, AMalformedVoiceMappingIsRefusedWithOneErrorLine)
{
	for (const VarenFormats::VOMappingVariant& rVariant : VarenFormats::MakeMalformedVOMappings()) {
		VarenTest::LogCapture oLog;
		// Each variant has to be refused whole: one error line, no bank and no mapping left
		// behind, so a caller need not clean up. A null container is refused with one error line
		// too.
		EXPECT_FALSE(LoadVoices(rVariant.m_vecFile)) << rVariant.m_strName;
		EXPECT_EQ(1u, oLog.Errors().size()) << rVariant.m_strName;
		EXPECT_EQ(0, m_pPlayer->GetBanks().Size()) << rVariant.m_strName;
		EXPECT_EQ(nullptr, m_pPlayer->GetVOMapping()) << rVariant.m_strName;
	}
	{
		VarenTest::LogCapture oLog;
		EXPECT_FALSE(m_pPlayer->LoadVOBank(nullptr));
		EXPECT_EQ(1u, oLog.Errors().size());
	}
}

TEST_F(StreamingPlayerTest, TheSampleBanksHoldEveryTrackAndTheSampleVoiceLines)
{
	// Replaces the banks written by SetUp under the same paths, which must happen before either is
	// loaded.
	for (const SampleData::File& rFile : SampleData::StreamedSoundFiles()) {
		std::ofstream oFile("Data/" + rFile.m_strPath, std::ios::binary);
		oFile.write(reinterpret_cast<const char*>(rFile.m_vecBytes.data()), std::streamsize(rFile.m_vecBytes.size()));
	}
	ASSERT_TRUE(LoadVoices(SampleData::VOMappingFile()));
	m_pPlayer->LoadTrackSelectionBank();
	WaitForBanks();
	EXPECT_EQ(Player::TRACK_COUNT, m_pPlayer->FindBank(Player::TRACK_SELECTION_BANK)->GetNumSubSounds());
	EXPECT_EQ(3, m_pPlayer->FindBank(Player::VO_BANK)->GetNumSubSounds());
	for (const char* szTrack : Player::TRACK_NAMES) {
		// Without the fade flag each request stops the track before it at once, so five frames are
		// enough for every name.
		ASSERT_TRUE(m_pPlayer->PlayByName(szTrack, 0)) << szTrack;
		for (int i = 0; i < 5; i++) Frame();
		EXPECT_TRUE(m_pPlayer->IsPlaying(szTrack)) << szTrack;
	}
	for (const VarenFormats::VOLineSpec& rLine : SampleData::SampleVOLines()) {
		ASSERT_TRUE(m_pPlayer->PlayForEntity(rLine.m_iVoiceKey, 1, nullptr, Player::TALK_SEQUENCE)) << rLine.m_iVoiceKey;
		for (int i = 0; i < 5; i++) Frame();
		EXPECT_EQ(Player::STREAMFLAG_Playing, m_pPlayer->FindVoiceStream(rLine.m_iVoiceKey, 1)->GetFlags()) << rLine.m_iVoiceKey;
	}
}

namespace {

// An entity whose model is the test skeleton "hero.txs" (sequences "Idle" and "Walk").
class StreamingTalker : public ABaseEntity
{
public:
	AEntityModelComponent* GetModelComponent() override { return &m_oModel; }
	Varen::TSkeletonInstance* Skeleton() { return m_oModel.GetModelInstance()->GetModelInstance()->GetSkeletonInstance(); }

	AEntityModelComponent m_oModel {this, "hero.txs"};
};

// Adds a talking entity to the player fixture. The model container has to be loaded and the
// factory made before the entity, whose model component asks for hero.txs by name.
class StreamingTalkTest : public StreamingPlayerTest
{
protected:
	void SetUp() override
	{
		StreamingPlayerTest::SetUp();
		ASSERT_TRUE(m_oRender.Create());
		ASSERT_NE(nullptr, m_oContainers.LoadAndInit(GameRenderTest::WriteSkeletonModel("hero.txs", 2, 4)));
		m_pFactory = std::make_unique<AModelFactory>();
		m_pTalker = std::make_unique<StreamingTalker>();
		ASSERT_NE(nullptr, m_pTalker->m_oModel.GetModelInstance());
	}
	void TearDown() override
	{
		// The player goes before the talker, as it may still be driving an animation on the
		// talker's skeleton. The base TearDown then resets an empty pointer, which does nothing.
		m_pPlayer.reset();
		m_pTalker.reset();
		m_pFactory.reset();
		StreamingPlayerTest::TearDown();
	}

	// The memory containers serve every container load while they live.
	TBOOL LoadTalkVoices(const std::vector<uint8_t>& a_vecFile)
	{
		// The container stays with m_oContainers and m_pVRB stays null, so the base TearDown has
		// none to close.
		Varen::TVRB* pVRB = m_oContainers.Load(a_vecFile);
		EXPECT_NE(nullptr, pVRB);
		return m_pPlayer->LoadVOBank(pVRB);
	}

	GameRenderTest::TestRender m_oRender;
	GameRenderTest::NullSkinShader m_oSkinShader;
	GameRenderTest::MemoryContainers m_oContainers;
	std::unique_ptr<AModelFactory> m_pFactory;
	std::unique_ptr<StreamingTalker> m_pTalker;
};

} // namespace

TEST_F(StreamingTalkTest, ALoudLineDrivesTheTalkSequenceAndOneSampleNeverMovesIt)
{
	constexpr TINT kStreamingWalk = 1;
	VarenFormats::VOVariantSpec oLoud;
	oLoud.m_iSubSound = 0;
	oLoud.m_iClipLengthMs = 3000;
	// Two samples are the fewest that give a weight. Both are at full scale, so the weight is 1
	// throughout the line.
	oLoud.m_vecSamples = {32767, 32767};
	VarenFormats::VOVariantSpec oSingle = oLoud;
	oSingle.m_iSubSound = 1;
	oSingle.m_vecSamples = {32767};
	ASSERT_TRUE(LoadTalkVoices(VarenFormats::MakeVOMappingFile({{5, {oLoud}}, {6, {oSingle}}})));
	WaitForBanks();
	Varen::TSkeletonInstance* pSkeleton = m_pTalker->Skeleton();

	ASSERT_TRUE(m_pPlayer->PlayForEntity(5, 1, m_pTalker.get(), "Walk"));
	EXPECT_EQ(kStreamingWalk, m_pPlayer->FindVoiceStream(5, 1)->GetSequence());
	for (int i = 0; i < 5; i++) Frame();
	// The fifth update brings the stream to Playing, and the sixth is the first to start the
	// sequence. The frame after that has blended the animation to its full weight.
	EXPECT_EQ(nullptr, pSkeleton->IsAnimating(kStreamingWalk));
	Frame();
	Varen::TAnimation* pTalk = pSkeleton->IsAnimating(kStreamingWalk);
	ASSERT_NE(nullptr, pTalk);
	EXPECT_FLOAT_EQ(1.0f, pTalk->GetDestWeight());
	Frame();
	EXPECT_FLOAT_EQ(1.0f, pTalk->GetWeight());

	// The next line stops this one, and its animation goes with it.
	ASSERT_TRUE(m_pPlayer->PlayForEntity(6, 1, m_pTalker.get(), "Walk"));
	// The animation is gone when PlayForEntity returns, without waiting for an update, so two
	// lines never drive the sequence together.
	EXPECT_EQ(nullptr, pSkeleton->IsAnimating(kStreamingWalk));
	for (int i = 0; i < 8; i++) Frame();
	// The line with one sample is tied to the sequence, as Talk is set, but its weight stays 0 and
	// the sequence never starts.
	EXPECT_EQ(Player::STREAMFLAG_Playing | Player::STREAMFLAG_Talk, m_pPlayer->FindVoiceStream(6, 1)->GetFlags());
	EXPECT_EQ(nullptr, pSkeleton->IsAnimating(kStreamingWalk));

	// A sequence the skeleton lacks ties nothing.
	ASSERT_TRUE(m_pPlayer->PlayForEntity(5, 1, m_pTalker.get(), "Talk_Overlay_1"));
	EXPECT_EQ(0, m_pPlayer->FindVoiceStream(5, 1)->GetFlags() & Player::STREAMFLAG_Talk);
	EXPECT_EQ(-1, m_pPlayer->FindVoiceStream(5, 1)->GetSequence());
}

// The weight is 1 + 0.5 * log10(loudness), with loudness as a share of 32767 and the result kept
// from falling below 0. A tenth of full scale gives about 0.5, and half gives about 0.85.
TEST(StreamingPlayerTalk, TheWeightFollowsTheLoudnessOnALogScale)
{
	// Static, so that the record's 4-byte pointer can hold them.
	static const TINT16 aiSamples[] = {0, 3277, 16384, 32767};
	Player::VOVariant oEntry {};
	// With an interval of 100 the samples lie at positions 0, 100, 200 and 300. Position 250 takes
	// half of sample 2 and half of sample 3, a loudness of about 0.75 and a weight of about 0.94.
	oEntry.m_fSampleInterval = 100.0f;
	oEntry.m_iClipLength = 400;
	oEntry.m_iNumSamples = 4;
	oEntry.m_iSubSound = 0;
	oEntry.m_pSamples = aiSamples;
	const struct
	{
		TUINT32 m_uiPosition;
		TINT m_iIndex;
		float m_fWeight;
	} kStreamingTalk[] = {
	    {0, 0, 0.0f},                                      // silence gives 0
	    {50, 1, 1.0f + 0.5f * std::log10(3277.0f / 32767)}, // t clamped to 1: sample 1
	    {150, 2, 1.0f + 0.5f * std::log10(16384.0f / 32767)},
	    {250, 2, 1.0f + 0.5f * std::log10(0.5f * 1.0f + 0.5f * 16384.0f / 32767)}, // halfway between 2 and 3
	    {300, 2, 1.0f},                                    // index kept at count - 2
	    {400, 2, 1.0f},
	    {60000, 2, 1.0f},                                  // past the clip: t not positive gives sample 3
	};
	for (const auto& rCase : kStreamingTalk) {
		EXPECT_EQ(rCase.m_iIndex, Player::GetTalkSampleIndex(oEntry, rCase.m_uiPosition)) << rCase.m_uiPosition;
		EXPECT_NEAR(rCase.m_fWeight, Player::GetTalkWeight(oEntry, rCase.m_uiPosition), 1e-5f) << rCase.m_uiPosition;
	}

	// Faint loudness clamps to 0; one sample gives no weight at all.
	static const TINT16 aiFaint[] = {1, 1};
	oEntry.m_pSamples = aiFaint;
	oEntry.m_iNumSamples = 2;
	// The loudness is 1/32767, whose logarithm is about -4.5, so the formula gives about -1.26
	// before it is clamped.
	EXPECT_EQ(0.0f, Player::GetTalkWeight(oEntry, 0));
	oEntry.m_iNumSamples = 1;
	// The usual upper limit of count - 2 would be -1 for one sample, so the index must stop at 0.
	EXPECT_EQ(0, Player::GetTalkSampleIndex(oEntry, 5000));
	EXPECT_EQ(0.0f, Player::GetTalkWeight(oEntry, 0));
}

TEST(StreamingPlayerSoundOff, BanksAreReadyAtOnceAndNothingLoadsOrPlays)
{
	// The test means nothing while a TSound exists, so it ends here if an earlier one left its
	// sound running.
	ASSERT_EQ(nullptr, Varen::TSound::GetSingleton());
	Player oPlayer;
	// Ready without any bank, so code that waits for the banks does not wait for ever when sound
	// is off.
	EXPECT_TRUE(oPlayer.AreBanksReady());
	oPlayer.LoadTrackSelectionBank();
	EXPECT_EQ(nullptr, oPlayer.LoadBank("Other.fsb", 0));
	EXPECT_EQ(0, oPlayer.GetBanks().Size());
	VarenTest::LogCapture oLog;
	EXPECT_FALSE(oPlayer.PlayByName("M01_Funk1.wav", Player::PLAY_FADE));
	EXPECT_EQ(oLog.Count(), 0u) << "without sound nothing is missing";
	// The remaining calls must also be harmless without a sound system; they run on a player that
	// has no banks.
	oPlayer.Update(kStreamingFrame);
	oPlayer.SetPaused(TTRUE, 0);
	oPlayer.SetPaused(TFALSE, 0);
	oPlayer.StopAll();
	oPlayer.FadeOutAll();
	EXPECT_TRUE(oPlayer.AreBanksReady());
}
