/*
 * Runs the kit against outputs with different clocks and checks which thread mixes, how fast, and
 * what comes out. The device test plays a user stream whose read callback counts its calls and
 * notes the calling thread, while a file-scope vector collects system callbacks. Another test lets
 * a short sound play to its end on the soundless real-time output, and one checks settings without
 * a successful init. The last test plays one script through SDL's disk driver and through the null
 * output, then compares the frames. SDL picks its driver from environment variables, so the tests
 * that need one set it before they create their system.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include <SDL.h>

#include "tests/platform/sound/SoundKitTestSupport.h"

using namespace SoundKitTest;

namespace {

struct KitOutputPull
{
	// Atomic because the read callback changes it on the device's thread while the test's thread
	// reads it.
	std::atomic<int> m_iCalls {0};
	std::atomic<bool> m_bOtherThread {false};
	// Taken where the struct is constructed, so it must be created on the test's own thread for
	// the comparison in KitOutputRead to mean anything.
	std::thread::id m_oMain = std::this_thread::get_id();
};

// Reaches its KitOutputPull through the sound's user data. Zero bytes read as 0.0f samples, so the
// stream is silent and only the calls matter.
FMOD_RESULT KitOutputRead(FMOD::Sound* a_pSound, void* a_pData, unsigned int a_uiBytes)
{
	void* pUser = nullptr;
	a_pSound->getUserData(&pUser);
	KitOutputPull& rPull = *static_cast<KitOutputPull*>(pUser);
	rPull.m_iCalls++;
	// One call from another thread is enough: calls on the test's thread, before or after it, do
	// not clear the flag.
	if (std::this_thread::get_id() != rPull.m_oMain) rPull.m_bOtherThread = true;
	std::memset(a_pData, 0, a_uiBytes);
	return FMOD_OK;
}

// At file scope because the callback uses none of its pointer arguments. The test clears it before
// pushing its events, so that only their callbacks are counted.
std::vector<FMOD_SYSTEM_CALLBACKTYPE> s_vecKitOutputCallbacks;

FMOD_RESULT KitOutputDeviceCallback(FMOD::System*, FMOD_SYSTEM_CALLBACKTYPE a_eType, void*, void*)
{
	s_vecKitOutputCallbacks.push_back(a_eType);
	return FMOD_OK;
}

// a_pPull becomes the sound's user data and is written from the callback, so it must outlive the
// playing stream.
FMOD::Sound* KitOutputUserStream(FMOD::System* a_pSystem, KitOutputPull* a_pPull)
{
	FMOD_CREATESOUNDEXINFO oInfo;
	// The largest unsigned value, so that the stream does not end while a test is still waiting on
	// its position.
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
	// A steady clock, so a change of the system time can neither cut the wait short nor stretch
	// it.
	const auto oUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	unsigned int uiPosition = 0;
	while (std::chrono::steady_clock::now() < oUntil)
	{
		// A failed getPosition counts as not there yet and is polled again. The comparison is
		// strict: at exactly a_uiMs the wait goes on.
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
	// The last argument replaces a value already in the environment, so the test needs no audio
	// hardware.
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	int iDrivers = 0;
	pSystem->getNumDrivers(&iDrivers);
	EXPECT_GE(iDrivers, 1);
	pSystem->setCallback(KitOutputDeviceCallback);
	ASSERT_EQ(FMOD_OK, pSystem->init(32, FMOD_INIT_3D_RIGHTHANDED, nullptr));
	// Starts as a value the check does not expect, so a getOutput that wrote nothing would fail
	// it.
	FMOD_OUTPUTTYPE eOutput = FMOD_OUTPUTTYPE_NOSOUND_NRT;
	pSystem->getOutput(&eOutput);
	EXPECT_EQ(FMOD_OUTPUTTYPE_AUTODETECT, eOutput);

	KitOutputPull oPull;
	FMOD::Channel oChannel;
	ASSERT_EQ(FMOD_OK, pSystem->playSound(FMOD_CHANNEL_FREE, KitOutputUserStream(pSystem, &oPull), false, &oChannel));
	const auto oStart = std::chrono::steady_clock::now();
	EXPECT_TRUE(KitOutputWaitPast(oChannel, 100));
	// The bound below is worked out in integers: 2 * 1024 * 1000 / 48000 is 42.67, cut to 42, so
	// at least 58 ms must have passed.
	const auto oElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - oStart).count();
	// Real time: 100 ms of audio needs most of 100 ms (one device period may run ahead).
	EXPECT_GE(oElapsed, 100 - 2 * 1024 * 1000 / 48000);
	EXPECT_TRUE(oPull.m_bOtherThread);

	s_vecKitOutputCallbacks.clear();
	// The test does not know the id of the device the kit opened, so it pushes a removal for each
	// id from 1 to 15.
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
	// Fifteen removals and one addition come out as two callbacks, the list change first. This is
	// an ASSERT because the next lines index the vector.
	ASSERT_EQ(2u, s_vecKitOutputCallbacks.size());
	EXPECT_EQ(FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, s_vecKitOutputCallbacks[0]);
	EXPECT_EQ(FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST, s_vecKitOutputCallbacks[1]);
	// A second update adds nothing, which shows that the first one used the events up.
	pSystem->update();
	EXPECT_EQ(2u, s_vecKitOutputCallbacks.size());

	ASSERT_EQ(FMOD_OK, pSystem->release());
	// The count is taken after release, and the pause gives a thread that was still pulling time
	// to raise it.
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
	// This output runs on its own clock, so moving it by hand is refused; the speaker mode,
	// accepted before init, is refused after it.
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->advance(10));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO));
	// 4,800 mono frames at 48,000 Hz last 100 ms, far inside the two seconds the loop below
	// allows.
	FMOD::Sound* pSound = SoundFromMemory(pSystem, MakeWav16(1, 48000, std::vector<int16_t>(4800, 1)), FMOD_DEFAULT);
	FMOD::Channel oChannel;
	ASSERT_EQ(FMOD_OK, pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oChannel));
	const auto oUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	// Starts true, so the final check passes only if isPlaying wrote false. The loop also ends
	// when isPlaying returns an error.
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
	// Starts as RAW, so STEREO must come from the call. The outputs the test does not need are
	// passed as null.
	FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_RAW;
	EXPECT_EQ(FMOD_OK, pSystem->getDriverCaps(0, nullptr, nullptr, nullptr, &eMode));
	EXPECT_EQ(FMOD_SPEAKERMODE_STEREO, eMode);
	// A system without channels is refused, so this test never has a running output and checks
	// settings alone.
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->init(0, FMOD_INIT_NORMAL, nullptr));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pSystem->setOutput(static_cast<FMOD_OUTPUTTYPE>(3)));
	pSystem->release();
}

namespace {

// The frames of a_vecFrames from the first non-zero sample's frame on.
std::vector<float> KitOutputFromFirstSound(const std::vector<float>& a_vecFrames, int a_iChannels)
{
	size_t uiFirst = 0;
	while (uiFirst < a_vecFrames.size() && a_vecFrames[uiFirst] == 0.0f) ++uiFirst;
	// Steps back to the start of the frame, so a silent left sample before the first sound is
	// kept: index 5 with 2 channels becomes 4.
	uiFirst -= uiFirst % a_iChannels;
	return std::vector<float>(a_vecFrames.begin() + static_cast<long>(uiFirst), a_vecFrames.end());
}

// Plays a 50 ms stereo ramp at 0.5 volume: the same script for both outputs.
void KitOutputPlayScript(FMOD::System* a_pSystem)
{
	std::vector<int16_t> vecRamp(2 * 2400);
	// The values run from 1000 to 20999, so they fit 16 bits and none is zero: i = 541 gives 20017
	// % 20000 + 1000 = 1017. The search for the first sound therefore stops at the ramp's very
	// first sample.
	for (size_t i = 0; i < vecRamp.size(); ++i) vecRamp[i] = static_cast<int16_t>(1000 + (i * 37) % 20000);
	FMOD::Sound* pSound = SoundFromMemory(a_pSystem, MakeWav16(2, 48000, vecRamp), FMOD_DEFAULT);
	ASSERT_NE(nullptr, pSound);
	FMOD::Channel oChannel;
	// Starts paused so that the volume is in place before the first frame is mixed; the disk
	// output is already running on its own.
	ASSERT_EQ(FMOD_OK, a_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, true, &oChannel));
	oChannel.setVolume(0.5f);
	oChannel.setPaused(false);
}

} // namespace

// SDL's disk driver writes what the device pulls: the same frames as the null output's capture.
TEST(KitOutputTest, DiskDriverBytesEqualTheNullCapture)
{
	const std::filesystem::path oFile = std::filesystem::temp_directory_path() / ("kitoutput_" + std::to_string(::getpid()) + ".raw");
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", oFile.c_str(), 1);
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	ASSERT_EQ(FMOD_OK, pSystem->init(8, FMOD_INIT_NORMAL, nullptr));
	KitOutputPlayScript(pSystem);
	std::this_thread::sleep_for(std::chrono::milliseconds(250));
	// Released before the file is read, so that the output is no longer writing to it.
	pSystem->release();
	// Puts the dummy driver back, so later tests in this process do not write to the file.
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	std::ifstream oIn(oFile, std::ios::binary);
	const std::vector<char> vecBytes((std::istreambuf_iterator<char>(oIn)), std::istreambuf_iterator<char>());
	std::filesystem::remove(oFile);
	std::vector<float> vecDisk(vecBytes.size() / sizeof(float));
	std::memcpy(vecDisk.data(), vecBytes.data(), vecDisk.size() * sizeof(float));

	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
	ASSERT_EQ(FMOD_OK, pSystem->init(8, FMOD_INIT_NORMAL, nullptr));
	KitOutputPlayScript(pSystem);
	// 100 ms is twice the sound's length, which leaves captured silence after it for the check at
	// index 4800.
	pSystem->advance(100);
	std::vector<float> vecNull;
	pSystem->takeCapture(&vecNull);
	pSystem->release();

	// The disk file may begin with silence from before the script, of a length that varies. The
	// null output moves only in advance, after the script has started, so its capture is compared
	// from index 0.
	const std::vector<float> vecDiskSound = KitOutputFromFirstSound(vecDisk, 2);
	ASSERT_GE(vecDiskSound.size(), 2u * 2400);
	// Compares bits, without a tolerance: 2 * 2400 floats must be identical in both.
	ASSERT_EQ(0, std::memcmp(vecDiskSound.data(), vecNull.data(), sizeof(float) * 2 * 2400));
	// After the sound: silence on both.
	EXPECT_EQ(0.0f, vecNull[2 * 2400]);
	// The file may end right where the sound does, so the sample after it is read only if there is
	// one.
	if (vecDiskSound.size() > 2u * 2400) {
		EXPECT_EQ(0.0f, vecDiskSound[2 * 2400]);
	}
}
