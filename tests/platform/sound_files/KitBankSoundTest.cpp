// Banks opened as sounds: a kitpack bank through createSound gives a parent without audio of its
// own and one playable sub-sound per entry, named as in the bank.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundKit.h"
#include "tools/formats/KitPack.h"

namespace {

// Beep is PCM and hum is Ogg, so both codecs pass through createSound. Their order here gives the
// sub-sound indices 0 and 1 used below.
VarenFormats::KitPackBank KitBankSoundBank()
{
	VarenFormats::KitPackBank oBank;
	oBank.m_strFile = "KitBankSound.fsb";
	VarenFormats::KitPackTone oBeep;
	oBeep.m_strName = "Beep";
	oBeep.m_uiRate = 48000;
	oBeep.m_uiLengthMs = 50;
	VarenFormats::KitPackTone oHum = oBeep;
	oHum.m_strName = "hum";
	oHum.m_uiLengthMs = 200;
	oHum.m_bOgg = true;
	oBank.m_vecSounds = {oBeep, oHum};
	return oBank;
}

class KitBankSoundTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(FMOD_OK, FMOD::System_Create(&m_pSystem));
		ASSERT_EQ(FMOD_OK, m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT));
		ASSERT_EQ(FMOD_OK, m_pSystem->init(32, FMOD_INIT_3D_RIGHTHANDED, nullptr));
		// Kept in the fixture, so the bytes stay in place while a test works with the sounds
		// opened from them.
		m_vecBank = VarenFormats::WriteKitBank(KitBankSoundBank());
	}
	void TearDown() override { m_pSystem->release(); }

	FMOD_RESULT FromMemory(const VarenFormats::KitPackBytes& a_rBytes, FMOD::Sound** a_ppSound)
	{
		FMOD_CREATESOUNDEXINFO oInfo;
		// A memory pointer carries no size, so the length must come with it.
		oInfo.length = static_cast<unsigned int>(a_rBytes.size());
		return m_pSystem->createSound(reinterpret_cast<const char*>(a_rBytes.data()), FMOD_OPENMEMORY, &oInfo, a_ppSound);
	}

	static std::string Name(FMOD::Sound* a_pSound)
	{
		// Zeroed first, so that if getName fails and writes nothing the result is an empty string.
		char szName[256] = {};
		EXPECT_EQ(FMOD_OK, a_pSound->getName(szName, sizeof(szName)));
		return szName;
	}

	FMOD::System* m_pSystem = nullptr;
	VarenFormats::KitPackBytes m_vecBank;
};

} // namespace

TEST_F(KitBankSoundTest, SubSoundsAreNamedPlayableAndReleasedWithTheBank)
{
	FMOD::Sound* pBank = nullptr;
	ASSERT_EQ(FMOD_OK, FromMemory(m_vecBank, &pBank));
	int iCount = 0;
	ASSERT_EQ(FMOD_OK, pBank->getNumSubSounds(&iCount));
	// An ASSERT, because the sub-sounds at 0 and 1 are fetched and used next.
	ASSERT_EQ(2, iCount);
	FMOD::Sound* pBeep = nullptr;
	FMOD::Sound* pHum = nullptr;
	ASSERT_EQ(FMOD_OK, pBank->getSubSound(0, &pBeep));
	ASSERT_EQ(FMOD_OK, pBank->getSubSound(1, &pHum));
	EXPECT_EQ("Beep", Name(pBeep));
	EXPECT_EQ("hum", Name(pHum));
	FMOD::Sound* pParent = nullptr;
	ASSERT_EQ(FMOD_OK, pHum->getSubSoundParent(&pParent));
	EXPECT_EQ(pBank, pParent);
	unsigned int uiLength = 0;
	ASSERT_EQ(FMOD_OK, pHum->getLength(&uiLength, FMOD_TIMEUNIT_MS));
	// The Ogg sub-sound reports the full 200 ms its tone was described with.
	EXPECT_EQ(200u, uiLength);

	// The bank itself has nothing to play.
	FMOD::Channel oChannel;
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_pSystem->playSound(FMOD_CHANNEL_FREE, pBank, false, &oChannel));
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, pHum, false, &oChannel));
	std::vector<float> vecCapture;
	// Mixes only 50 of hum's 200 ms, so its channel is still playing when the bank is released
	// below.
	m_pSystem->advance(50);
	m_pSystem->takeCapture(&vecCapture);
	float fPeak = 0.0f;
	for (float fSample : vecCapture) fPeak = std::max(fPeak, std::fabs(fSample));
	// The tolerance is wide because Vorbis is lossy and does not return the exact peak.
	EXPECT_NEAR(0.5f, fPeak, 0.05f);

	// Releasing the bank stops what its sub-sounds play.
	ASSERT_EQ(FMOD_OK, pBank->release());
	bool bPlaying = true;
	// The channel's handle is dead, not merely stopped. bPlaying starts true, so the check after
	// this shows that false is written along with the error.
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oChannel.isPlaying(&bPlaying));
	EXPECT_FALSE(bPlaying);
}

TEST_F(KitBankSoundTest, MalformedBanksAreRefused)
{
	// Cut inside the sub-sound table, and a sub-sound whose bytes are not audio.
	VarenFormats::KitPackBytes vecShort(m_vecBank.begin(), m_vecBank.begin() + 40);
	VarenFormats::KitPackBytes vecNoAudio = m_vecBank;
	// Puts together the little-endian header word at 20, the offset of the sound data. The top
	// byte is widened before its shift, because as an int a value of 0x80 or more would run into
	// the sign bit.
	const size_t uiData = vecNoAudio[20] | vecNoAudio[21] << 8 | vecNoAudio[22] << 16 | static_cast<size_t>(vecNoAudio[23]) << 24;
	// Only the first 8 data bytes change. The header and the table stay intact, so the refusal has
	// to come from opening the sub-sound.
	std::memset(vecNoAudio.data() + uiData, 0x5A, 8);
	FMOD::Sound* pBank = nullptr;
	EXPECT_EQ(FMOD_ERR_FILE_EOF, FromMemory(vecShort, &pBank));
	EXPECT_EQ(nullptr, pBank);
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, FromMemory(vecNoAudio, &pBank));
	EXPECT_EQ(nullptr, pBank);
}

TEST_F(KitBankSoundTest, NonBlockingBankFromAFile)
{
	// The process id keeps test runs at the same time from sharing a file.
	const std::filesystem::path oPath = std::filesystem::temp_directory_path() / ("kitbanksound_" + std::to_string(::getpid()) + ".fsb");
	{
		// The inner block closes the stream, so the whole bank is on disk before createSound opens
		// it.
		std::ofstream oOut(oPath, std::ios::binary);
		oOut.write(reinterpret_cast<const char*>(m_vecBank.data()), static_cast<std::streamsize>(m_vecBank.size()));
	}
	FMOD::Sound* pBank = nullptr;
	// OK here only means that the load was accepted; its outcome shows in the open state polled
	// below.
	ASSERT_EQ(FMOD_OK, m_pSystem->createSound(oPath.c_str(), FMOD_NONBLOCKING, nullptr, &pBank));
	FMOD_OPENSTATE eState = FMOD_OPENSTATE_LOADING;
	// At most 5,000 polls, 1 ms or more apart. Any state other than loading ends the loop, so a
	// failed load shows at once in the check after it.
	for (int i = 0; i < 5000 && eState == FMOD_OPENSTATE_LOADING; ++i)
	{
		pBank->getOpenState(&eState);
		if (eState == FMOD_OPENSTATE_LOADING) std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_EQ(FMOD_OPENSTATE_READY, eState);
	int iCount = 0;
	ASSERT_EQ(FMOD_OK, pBank->getNumSubSounds(&iCount));
	EXPECT_EQ(2, iCount);
	// Removed only now, because the load needs the file until the bank is ready.
	std::filesystem::remove(oPath);
}
