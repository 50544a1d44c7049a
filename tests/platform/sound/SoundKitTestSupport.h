/*
 * Lets tests feed known samples into the kit and read back what it mixed. Sample values pass
 * through MakeWav16 and MakeWav into a WAV image, which SoundFromMemory opens as a sound.
 * ConstantStream instead supplies one fixed value per channel, so the expected mix can be worked
 * out by hand. The fixture starts a system whose clock moves only when a test advances it, and
 * LastFrame returns the end of what such a step mixed.
 */
#pragma once
// Helpers for the audio kit tests: a system on the null output, hand-written WAV bytes and
// constant user streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sound/SoundKit.h"

namespace SoundKitTest {

// A RIFF/WAVE image: format tag 1 (PCM) or 3 (float), the given bits, interleaved samples
// already encoded little-endian in a_vecData.
inline std::vector<uint8_t> MakeWav(uint16_t a_uiTag, uint16_t a_uiChannels, uint32_t a_uiRate, uint16_t a_uiBits, const std::vector<uint8_t>& a_vecData)
{
	std::vector<uint8_t> vecOut;
	// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
	auto Put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) vecOut.push_back(static_cast<uint8_t>(v >> (8 * i))); };
	auto Put16 = [&](uint16_t v) { vecOut.push_back(static_cast<uint8_t>(v)); vecOut.push_back(static_cast<uint8_t>(v >> 8)); };
	// Copies exactly four characters and leaves the terminator out, so a tag must have at least
	// four.
	auto PutTag = [&](const char* t) { vecOut.insert(vecOut.end(), t, t + 4); };
	PutTag("RIFF");
	// The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
	// data chunk's header make 36. With 9,600 data bytes the field is 9,636 and the image 9,644
	// bytes long.
	Put32(static_cast<uint32_t>(36 + a_vecData.size()));
	PutTag("WAVE");
	PutTag("fmt ");
	Put32(16);
	Put16(a_uiTag);
	Put16(a_uiChannels);
	Put32(a_uiRate);
	// Bytes per second, then bytes per frame: 16-bit stereo at 48,000 Hz gives 192,000 and 4.
	Put32(a_uiRate * a_uiChannels * a_uiBits / 8);
	Put16(static_cast<uint16_t>(a_uiChannels * a_uiBits / 8));
	Put16(a_uiBits);
	PutTag("data");
	Put32(static_cast<uint32_t>(a_vecData.size()));
	vecOut.insert(vecOut.end(), a_vecData.begin(), a_vecData.end());
	return vecOut;
}

// 16-bit PCM from sample values.
inline std::vector<uint8_t> MakeWav16(uint16_t a_uiChannels, uint32_t a_uiRate, const std::vector<int16_t>& a_vecSamples)
{
	std::vector<uint8_t> vecData(a_vecSamples.size() * 2);
	std::memcpy(vecData.data(), a_vecSamples.data(), vecData.size());
	return MakeWav(1, a_uiChannels, a_uiRate, 16, vecData);
}

inline FMOD::Sound* SoundFromMemory(FMOD::System* a_pSystem, const std::vector<uint8_t>& a_vecBytes, FMOD_MODE a_uiMode, FMOD_RESULT* a_peResult = nullptr)
{
	FMOD_CREATESOUNDEXINFO oInfo;
	// With FMOD_OPENMEMORY the first argument is the data itself, not a name, so its size has to
	// be passed here.
	oInfo.length = static_cast<unsigned int>(a_vecBytes.size());
	FMOD::Sound* pSound = nullptr;
	const FMOD_RESULT eResult = a_pSystem->createSound(reinterpret_cast<const char*>(a_vecBytes.data()), a_uiMode | FMOD_OPENMEMORY, &oInfo, &pSound);
	if (a_peResult != nullptr) *a_peResult = eResult;
	return pSound;
}

// A user stream whose every frame holds the same value per input channel.
struct ConstantStream
{
	// One value per channel. It must not be empty, since Create takes the channel count from its
	// size and Read divides by it.
	std::vector<float> m_vecValues;

	static FMOD_RESULT Read(FMOD::Sound* a_pSound, void* a_pData, unsigned int a_uiBytes)
	{
		void* pUser = nullptr;
		a_pSound->getUserData(&pUser);
		const auto& rValues = static_cast<ConstantStream*>(pUser)->m_vecValues;
		float* pfOut = static_cast<float*>(a_pData);
		const size_t uiCount = a_uiBytes / sizeof(float);
		// Repeats the values in order, which gives interleaved frames: {0.1, 0.2} becomes 0.1,
		// 0.2, 0.1, 0.2. This relies on each request starting at a frame's first channel.
		for (size_t i = 0; i < uiCount; ++i) pfOut[i] = rValues[i % rValues.size()];
		return FMOD_OK;
	}

	// The stream keeps this object's address as its user data, so the object must stay in place
	// for as long as the sound is read.
	FMOD::Sound* Create(FMOD::System* a_pSystem, FMOD_MODE a_uiExtraMode = 0)
	{
		FMOD_CREATESOUNDEXINFO oInfo;
		oInfo.length = 0xFFFFFFFFu;
		oInfo.numchannels = static_cast<int>(m_vecValues.size());
		oInfo.defaultfrequency = FMOD::KIT_MIX_RATE;
		oInfo.format = FMOD_SOUND_FORMAT_PCMFLOAT;
		oInfo.decodebuffersize = 256;
		oInfo.pcmreadcallback = Read;
		oInfo.userdata = this;
		FMOD::Sound* pSound = nullptr;
		EXPECT_EQ(FMOD_OK, a_pSystem->createStream(nullptr, FMOD_OPENUSER | FMOD_LOOP_NORMAL | FMOD_2D | a_uiExtraMode, &oInfo, &pSound));
		return pSound;
	}
};

// A system on the null output with a manual clock.
class NullOutputTest : public ::testing::Test
{
protected:
	// Output and speaker mode are set before init. A fixture that needs another mode or channel
	// count can override SetUp and call this with its own values.
	void StartKit(FMOD_SPEAKERMODE a_eMode = FMOD_SPEAKERMODE_STEREO, int a_iChannels = 32)
	{
		ASSERT_EQ(FMOD_OK, FMOD::System_Create(&m_pSystem));
		ASSERT_EQ(FMOD_OK, m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT));
		ASSERT_EQ(FMOD_OK, m_pSystem->setSpeakerMode(a_eMode));
		ASSERT_EQ(FMOD_OK, m_pSystem->init(a_iChannels, FMOD_INIT_3D_RIGHTHANDED, nullptr));
	}
	void SetUp() override { StartKit(); }
	void TearDown() override
	{
		// The pointer is still null when creating the system failed in SetUp.
		if (m_pSystem != nullptr) m_pSystem->release();
	}

	// The last frame mixed by advancing a_uiMs.
	std::vector<float> LastFrame(unsigned int a_uiMs)
	{
		std::vector<float> vecCapture;
		// Takes away what was captured earlier, so the second take holds only the frames of this
		// advance.
		m_pSystem->takeCapture(&vecCapture);
		m_pSystem->advance(a_uiMs);
		m_pSystem->takeCapture(&vecCapture);
		const int iChannels = m_pSystem->getOutputChannels();
		// Less than one frame was captured: the result is empty, so a caller must check its size
		// before indexing it.
		if (vecCapture.size() < static_cast<size_t>(iChannels)) return {};
		return std::vector<float>(vecCapture.end() - iChannels, vecCapture.end());
	}

	unsigned int PositionMs(FMOD::Channel a_oChannel)
	{
		unsigned int uiPosition = 0;
		EXPECT_EQ(FMOD_OK, a_oChannel.getPosition(&uiPosition, FMOD_TIMEUNIT_MS));
		return uiPosition;
	}

	FMOD::System* m_pSystem = nullptr;
};

} // namespace SoundKitTest
