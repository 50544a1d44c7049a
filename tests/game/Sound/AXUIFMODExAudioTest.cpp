// The UI's audio over the kit: TSound on the null output, kitpack banks of named tones in a
// temporary folder, and the capture telling what plays and how loud.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sound/TSound.h"
#include "game/Options/AOptions.h"
#include "game/Sound/AXUIFMODExAudio.h"
#include "platform/sound/SoundKit.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"
#include "tools/formats/KitPack.h"

using Varen::TSound;

namespace {

constexpr int kXUIAudioBlockSize = 16 * 1024 * 1024;
// Every tone's peak at full volume.
constexpr float kXUIAudioAmplitude = 0.5f;
// The smallest audible peak expected below is 0.5 * 0.2 = 0.1, so a tolerance of 0.01 still tells
// every volume case apart.
constexpr float kXUIAudioTolerance = 0.01f;

// All tones share one pitch and amplitude and differ only in name and length. At 1000 Hz a period
// lasts 1 ms, so even a 10 ms window holds ten full periods and its peak reaches the tone's
// amplitude.
VarenFormats::KitPackTone XUIAudioTone(const char* a_szName, uint32_t a_uiMs)
{
	VarenFormats::KitPackTone oTone;
	oTone.m_strName = a_szName;
	oTone.m_fFrequency = 1000.0f;
	oTone.m_uiRate = FMOD::KIT_MIX_RATE;
	oTone.m_uiLengthMs = a_uiMs;
	oTone.m_fAmplitude = kXUIAudioAmplitude;
	return oTone;
}

// The unnamed stream closes at the end of its statement, so the bank is complete on disk when this
// returns and can be loaded at once.
void XUIAudioWriteBank(const std::filesystem::path& a_rPath, std::vector<VarenFormats::KitPackTone> a_vecTones)
{
	VarenFormats::KitPackBank oBank;
	oBank.m_strFile = a_rPath.filename().string();
	oBank.m_vecSounds = std::move(a_vecTones);
	const VarenFormats::KitPackBytes vecBytes = VarenFormats::WriteKitBank(oBank);
	std::ofstream(a_rPath, std::ios::binary).write(reinterpret_cast<const char*>(vecBytes.data()), std::streamsize(vecBytes.size()));
}

class XUIFMODExAudioKit : public ::testing::Test
{
protected:
	// A failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with a
	// half-made fixture.
	void SetUp() override
	{
		m_oFolder = VarenTest::UniqueTempFileName("xuiaudio");
		std::filesystem::create_directories(m_oFolder);
		m_strInterface = (m_oFolder / "Interface.fsb").string();
		m_strOther = (m_oFolder / "Other.fsb").string();
		XUIAudioWriteBank(m_strInterface, {XUIAudioTone("Click", 300), XUIAudioTone("Whoosh", 100)});
		XUIAudioWriteBank(m_strOther, {XUIAudioTone("Chime", 300)});

		m_oOptionsRecord.m_iSfxVolume = AOptions::MAX_VOLUME;
		m_pOptions = new AOptions(&m_oOptionsRecord);
		ASSERT_TRUE(m_oKit.Start(kXUIAudioBlockSize));
		m_pSound = m_oKit.Get();
		ASSERT_TRUE(m_pSound->IsInitialised());
	}
	void TearDown() override
	{
		// The audio goes first, as the UI system deletes it before the sound system goes.
		m_pAudio.reset();
		// Null when Start failed or when the test already destroyed the sound system. After a
		// failed Start, m_oKit's destructor does the cleaning up.
		if (m_pSound != TNULL) DestroySound();
		delete m_pOptions;
		std::filesystem::remove_all(m_oFolder);
	}

	void DestroySound()
	{
		m_oKit.Stop();
		// Stop deletes the TSound, so the cached pointer would dangle.
		m_pSound = TNULL;
	}

	// Peak of the left output over the next a_uiMs.
	float NextPeak(unsigned int a_uiMs)
	{
		std::vector<float> vecFrames;
		// This first take drops what earlier steps mixed, so the second one holds just the time
		// advanced here.
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		EXPECT_EQ(FMOD_OK, m_pSound->GetSystem()->advance(a_uiMs));
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		float fPeak = 0.0f;
		// Samples are interleaved left and right, so a step of two stays on the left channel.
		for (size_t i = 0; i < vecFrames.size(); i += 2) fPeak = std::max(fPeak, std::fabs(vecFrames[i]));
		return fPeak;
	}

	Varen::TXUIAudio::t_Channel Play(const char* a_szName, TFLOAT a_fVolume = 1.0f)
	{
		// Starting from NO_CHANNEL makes the second check fail if PlaySound reports success
		// without handing out a channel.
		Varen::TXUIAudio::t_Channel uiChannel = Varen::TXUIAudio::NO_CHANNEL;
		EXPECT_TRUE(m_pAudio->PlaySound(m_pAudio->FindSound(a_szName), a_fVolume, uiChannel)) << a_szName;
		EXPECT_NE(Varen::TXUIAudio::NO_CHANNEL, uiChannel);
		return uiChannel;
	}

	std::filesystem::path m_oFolder;
	std::string m_strInterface;
	std::string m_strOther;
	AOptions::OptionsData m_oOptionsRecord {};
	AOptions* m_pOptions = nullptr;
	VarenTest::KitTestSound m_oKit;
	TSound* m_pSound = TNULL;
	// Made with the fixture, before SetUp starts the sound system, so its construction must not
	// depend on a live TSound.
	std::unique_ptr<AXUIFMODExAudio> m_pAudio = std::make_unique<AXUIFMODExAudio>();
};

} // namespace

TEST_F(XUIFMODExAudioKit, WithoutABankNothingIsFoundOrPlayed)
{
	EXPECT_EQ(TNULL, m_pAudio->FindSound("Click"));
	// An arbitrary start value, so that the check below shows a refused play writing NO_CHANNEL
	// itself.
	Varen::TXUIAudio::t_Channel uiChannel = 7;
	EXPECT_FALSE(m_pAudio->PlaySound(m_pAudio->FindSound("Click"), 1.0f, uiChannel));
	EXPECT_EQ(Varen::TXUIAudio::NO_CHANNEL, uiChannel);
	EXPECT_FALSE(m_pAudio->UnloadSoundBank());
	EXPECT_FALSE(m_pAudio->LoadSoundBank(TNULL));
	{
		// The capture covers just this load, so the logged error can only come from the missing
		// file.
		VarenTest::LogCapture oLog;
		EXPECT_FALSE(m_pAudio->LoadSoundBank((m_oFolder / "Missing.fsb").c_str()));
		EXPECT_TRUE(oLog.Saw("TSound::ErrorCheck() - FMOD Error"));
	}
	EXPECT_EQ(TNULL, m_pAudio->FindSound("Click"));
	EXPECT_EQ(0.0f, NextPeak(50));
}

TEST_F(XUIFMODExAudioKit, SubSoundsAreFoundByTheirExactName)
{
	ASSERT_TRUE(m_pAudio->LoadSoundBank(m_strInterface.c_str()));
	EXPECT_EQ(2, m_pAudio->GetNumSubSounds());
	// The misses differ from "Click" in case, by one letter too few or too many, or by being
	// empty, which rules out case-blind and prefix matching.
	const struct
	{
		const char* m_szName;
		bool m_bFound;
	} kXUIAudioNames[] = {
		{"Click", true}, {"Whoosh", true}, {"click", false}, {"CLICK", false}, {"Clic", false}, {"Clicks", false}, {"", false},
	};
	for (const auto& rCase : kXUIAudioNames) EXPECT_EQ(rCase.m_bFound, m_pAudio->FindSound(rCase.m_szName) != TNULL) << rCase.m_szName;
	EXPECT_NE(m_pAudio->FindSound("Click"), m_pAudio->FindSound("Whoosh"));
}

// The sound-effect option scales the element's volume; option 0 plays silently.
TEST_F(XUIFMODExAudioKit, VolumeIsTheOptionTimesTheElements)
{
	ASSERT_TRUE(m_pAudio->LoadSoundBank(m_strInterface.c_str()));
	const struct
	{
		// The gain is option / 10 * element: option 4 with element 0.5 gives 0.4 * 0.5 = 0.2,
		// hence a peak of 0.1.
		TINT32 m_iOption;
		TFLOAT m_fElement;
		float m_fGain;
	} kXUIAudioVolumes[] = {
		{10, 1.0f, 1.0f}, {5, 1.0f, 0.5f}, {10, 0.5f, 0.5f}, {4, 0.5f, 0.2f}, {0, 1.0f, 0.0f},
	};
	for (const auto& rCase : kXUIAudioVolumes)
	{
		SCOPED_TRACE(std::to_string(rCase.m_iOption) + " x " + std::to_string(rCase.m_fElement));
		m_pOptions->SetSfxVolume(rCase.m_iOption);
		const Varen::TXUIAudio::t_Channel uiChannel = Play("Click", rCase.m_fElement);
		EXPECT_NEAR(kXUIAudioAmplitude * rCase.m_fGain, NextPeak(20), kXUIAudioTolerance);
		// Click lasts 300 ms and only 20 have passed; left playing, it would add to the next
		// case's peak.
		m_pAudio->StopSound(uiChannel);
		EXPECT_EQ(0.0f, NextPeak(10));
	}

	// A volume change of the element is scaled by the option as well.
	m_pOptions->SetSfxVolume(5);
	const Varen::TXUIAudio::t_Channel uiChannel = Play("Click");
	// Option 5 halves the element's 0.5 to a gain of 0.25, so the peak is 0.125. Without the
	// option it would stay at 0.25.
	m_pAudio->SetSoundVolume(uiChannel, 0.5f);
	EXPECT_NEAR(kXUIAudioAmplitude * 0.25f, NextPeak(20), kXUIAudioTolerance);
}

TEST_F(XUIFMODExAudioKit, ASecondBankReleasesTheFirst)
{
	ASSERT_TRUE(m_pAudio->LoadSoundBank(m_strInterface.c_str()));
	const Varen::TXUIAudio::t_Channel uiClick = Play("Click");
	// Shows the click is audible before the switch. Only 10 of its 300 ms are used, so the silence
	// later cannot be its natural end.
	EXPECT_GT(NextPeak(10), 0.0f);
	int iBytesWithOne = 0;
	int iPeak = 0;
	FMOD_Memory_GetStats(&iBytesWithOne, &iPeak);

	ASSERT_TRUE(m_pAudio->LoadSoundBank(m_strOther.c_str()));
	EXPECT_EQ(1, m_pAudio->GetNumSubSounds());
	// The first bank's sound stopped with it, and its names are gone.
	bool bPlaying = true;
	// bPlaying starts true, so a query that leaves it untouched fails the check instead of passing
	// by accident.
	FMOD::Channel(uiClick).isPlaying(&bPlaying);
	EXPECT_FALSE(bPlaying);
	EXPECT_EQ(0.0f, NextPeak(10));
	EXPECT_EQ(TNULL, m_pAudio->FindSound("Click"));
	EXPECT_NE(TNULL, m_pAudio->FindSound("Chime"));
	int iBytesWithOther = 0;
	FMOD_Memory_GetStats(&iBytesWithOther, &iPeak);
	// The second bank holds one 300 ms tone against the first's 300 and 100 ms, so usage drops
	// only if the first was really released; keeping both would raise it.
	EXPECT_LT(iBytesWithOther, iBytesWithOne);

	EXPECT_TRUE(m_pAudio->UnloadSoundBank());
	EXPECT_EQ(TNULL, m_pAudio->FindSound("Chime"));
	EXPECT_FALSE(m_pAudio->UnloadSoundBank());
}

// An element keeps its channel after the sound ended; stopping it or changing its volume must
// not reach the sound that plays on that voice now.
TEST_F(XUIFMODExAudioKit, AKeptChannelOfAnEndedSoundDoesNothing)
{
	ASSERT_TRUE(m_pAudio->LoadSoundBank(m_strInterface.c_str()));
	const Varen::TXUIAudio::t_Channel uiEnded = Play("Whoosh");
	// Runs past Whoosh's 100 ms so that its voice is free again; the peak itself is of no
	// interest.
	NextPeak(150);
	const Varen::TXUIAudio::t_Channel uiNow = Play("Click");
	// The low 12 bits are equal when both handles sit on the same voice; the remaining bits must
	// then differ, or the old handle would control the new sound.
	EXPECT_EQ(uiEnded & 0xFFFu, uiNow & 0xFFFu) << "the new sound is meant to reuse the voice";
	EXPECT_NE(uiEnded, uiNow);
	m_pAudio->SetSoundVolume(uiEnded, 0.0f);
	m_pAudio->StopSound(uiEnded);
	// Had either call reached the voice, Click would be silent here. The two 20 ms windows stay
	// well within its 300 ms.
	EXPECT_NEAR(kXUIAudioAmplitude, NextPeak(20), kXUIAudioTolerance);
	m_pAudio->StopSound(Varen::TXUIAudio::NO_CHANNEL);
	m_pAudio->SetSoundVolume(Varen::TXUIAudio::NO_CHANNEL, 0.0f);
	EXPECT_NEAR(kXUIAudioAmplitude, NextPeak(20), kXUIAudioTolerance);
}

// After a device loss, or with no sound system at all, the audio finds and plays nothing.
TEST_F(XUIFMODExAudioKit, WithoutALiveSoundSystemNothingPlays)
{
	ASSERT_TRUE(m_pAudio->LoadSoundBank(m_strInterface.c_str()));
	// The device loss is simulated by calling the callback by hand. The TSound object stays in
	// place but no longer counts as initialised.
	TSound::DeviceCallback(m_pSound->GetSystem(), FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST, TNULL, TNULL);
	ASSERT_FALSE(m_pSound->IsInitialised());
	EXPECT_EQ(TNULL, m_pAudio->FindSound("Click"));
	EXPECT_FALSE(m_pAudio->LoadSoundBank(m_strOther.c_str()));
	Varen::TXUIAudio::t_Channel uiChannel = 7;
	EXPECT_FALSE(m_pAudio->PlaySound(TNULL, 1.0f, uiChannel));
	EXPECT_EQ(Varen::TXUIAudio::NO_CHANNEL, uiChannel);

	// The bank goes with the sound system; the audio only forgets it.
	DestroySound();
	// True because the audio still held a bank, although Stop has already destroyed the system the
	// bank belonged to.
	EXPECT_TRUE(m_pAudio->UnloadSoundBank());
	EXPECT_FALSE(m_pAudio->LoadSoundBank(m_strInterface.c_str()));
	EXPECT_EQ(TNULL, m_pAudio->FindSound("Click"));
}
