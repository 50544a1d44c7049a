#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>

#include "tests/platform/sound/SoundKitTestSupport.h"

using namespace SoundKitTest;

namespace {

struct KitOutputPull
{
	std::atomic<int> m_iCalls {0};
	std::atomic<bool> m_bOtherThread {false};
	std::thread::id m_oMain = std::this_thread::get_id();
};

FMOD_RESULT KitOutputRead(FMOD::Sound* a_pSound, void* a_pData, unsigned int a_uiBytes)
{
	void* pUser = nullptr;
	a_pSound->getUserData(&pUser);
	KitOutputPull& rPull = *static_cast<KitOutputPull*>(pUser);
	rPull.m_iCalls++;
	if (std::this_thread::get_id() != rPull.m_oMain) rPull.m_bOtherThread = true;
	std::memset(a_pData, 0, a_uiBytes);
	return FMOD_OK;
}

std::vector<FMOD_SYSTEM_CALLBACKTYPE> s_vecKitOutputCallbacks;

FMOD_RESULT KitOutputDeviceCallback(FMOD::System*, FMOD_SYSTEM_CALLBACKTYPE a_eType, void*, void*)
{
	s_vecKitOutputCallbacks.push_back(a_eType);
	return FMOD_OK;
}

FMOD::Sound* KitOutputUserStream(FMOD::System* a_pSystem, KitOutputPull* a_pPull)
{
	FMOD_CREATESOUNDEXINFO oInfo;
	oInfo.length = 0xFFFFFFFFu;
	oInfo.numchannels = 2;
	oInfo.defaultfrequency = 48000;
	oInfo.format = FMOD_SOUND_FORMAT_PCMFLOAT;
	oInfo.decodebuffersize = 256;
	oInfo.pcmreadcallback = KitOutputRead;
	oInfo.userdata = a_pPull;
	FMOD::Sound* pSound = nullptr;
	EXPECT_EQ(FMOD_OK, a_pSystem->createSound(nullptr, 0x4CA, &oInfo, &pSound));
	return pSound;
}

// Waits up to two seconds for the channel's position to pass a_uiMs.
bool KitOutputWaitPast(FMOD::Channel a_oChannel, unsigned int a_uiMs)
{
	const auto oUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	unsigned int uiPosition = 0;
	while (std::chrono::steady_clock::now() < oUntil)
	{
		if (a_oChannel.getPosition(&uiPosition, FMOD_TIMEUNIT_MS) == FMOD_OK && uiPosition > a_uiMs) return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return false;
}

} // namespace

// SDL's dummy driver: the device opens, its thread pulls the mix, positions run in real time,
// releasing joins the thread; device events arrive as callbacks on update.
TEST(KitOutputTest, SdlDeviceMixesOnItsThread)
{
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	int iDrivers = 0;
	pSystem->getNumDrivers(&iDrivers);
	EXPECT_GE(iDrivers, 1);
	pSystem->setCallback(KitOutputDeviceCallback);
	ASSERT_EQ(FMOD_OK, pSystem->init(32, FMOD_INIT_3D_RIGHTHANDED, nullptr));
	FMOD_OUTPUTTYPE eOutput = FMOD_OUTPUTTYPE_NOSOUND_NRT;
	pSystem->getOutput(&eOutput);
	EXPECT_EQ(FMOD_OUTPUTTYPE_AUTODETECT, eOutput);

	KitOutputPull oPull;
	FMOD::Channel oChannel;
	ASSERT_EQ(FMOD_OK, pSystem->playSound(FMOD_CHANNEL_FREE, KitOutputUserStream(pSystem, &oPull), false, &oChannel));
	const auto oStart = std::chrono::steady_clock::now();
	EXPECT_TRUE(KitOutputWaitPast(oChannel, 100));
	const auto oElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - oStart).count();
	// Real time: 100 ms of audio needs most of 100 ms (one device period may run ahead).
	EXPECT_GE(oElapsed, 100 - 2 * 1024 * 1000 / 48000);
	EXPECT_TRUE(oPull.m_bOtherThread);

	s_vecKitOutputCallbacks.clear();
	for (Uint32 uiDevice = 1; uiDevice < 16; ++uiDevice)
	{
		SDL_Event oEvent {};
		oEvent.type = SDL_AUDIODEVICEREMOVED;
		oEvent.adevice.which = uiDevice;
		SDL_PushEvent(&oEvent);
	}
	SDL_Event oAdded {};
	oAdded.type = SDL_AUDIODEVICEADDED;
	SDL_PushEvent(&oAdded);
	pSystem->update();
	ASSERT_EQ(2u, s_vecKitOutputCallbacks.size());
	EXPECT_EQ(FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, s_vecKitOutputCallbacks[0]);
	EXPECT_EQ(FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST, s_vecKitOutputCallbacks[1]);
	pSystem->update();
	EXPECT_EQ(2u, s_vecKitOutputCallbacks.size());

	ASSERT_EQ(FMOD_OK, pSystem->release());
	const int iCalls = oPull.m_iCalls;
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(iCalls, oPull.m_iCalls);
}

// No sound: a real-time clock mixes into nothing, so sounds play and end.
TEST(KitOutputTest, NoSoundRunsInRealTime)
{
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	ASSERT_EQ(FMOD_OK, pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND));
	ASSERT_EQ(FMOD_OK, pSystem->setSpeakerMode(FMOD_SPEAKERMODE_5POINT1));
	ASSERT_EQ(FMOD_OK, pSystem->init(8, FMOD_INIT_NORMAL, nullptr));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->advance(10));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO));
	FMOD::Sound* pSound = SoundFromMemory(pSystem, MakeWav16(1, 48000, std::vector<int16_t>(4800, 1)), FMOD_DEFAULT);
	FMOD::Channel oChannel;
	ASSERT_EQ(FMOD_OK, pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oChannel));
	const auto oUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	bool bPlaying = true;
	while (oChannel.isPlaying(&bPlaying) == FMOD_OK && std::chrono::steady_clock::now() < oUntil) std::this_thread::sleep_for(std::chrono::milliseconds(5));
	EXPECT_FALSE(bPlaying);
	pSystem->release();
}

TEST(KitOutputTest, SettingsAndStreamBufferSize)
{
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	EXPECT_EQ(FMOD_OK, pSystem->setStreamBufferSize(131072, FMOD_TIMEUNIT_RAWBYTES));
	unsigned int uiSize = 0;
	FMOD_TIMEUNIT uiUnit = 0;
	pSystem->getStreamBufferSize(&uiSize, &uiUnit);
	EXPECT_EQ(131072u, uiSize);
	EXPECT_EQ(FMOD_TIMEUNIT_RAWBYTES, uiUnit);
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->setSpeakerMode(FMOD_SPEAKERMODE_QUAD));
	FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_RAW;
	EXPECT_EQ(FMOD_OK, pSystem->getDriverCaps(0, nullptr, nullptr, nullptr, &eMode));
	EXPECT_EQ(FMOD_SPEAKERMODE_STEREO, eMode);
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->init(0, FMOD_INIT_NORMAL, nullptr));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->setOutput(static_cast<FMOD_OUTPUTTYPE>(3)));
	pSystem->release();
}
