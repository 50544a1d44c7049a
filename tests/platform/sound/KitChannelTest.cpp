/*
 * Checks how channels behave on a clock that is moved by calls to advance. The tests play a sound
 * into a handle, advance, and read back position, state or captured samples; a handle whose voice
 * has ended, been stopped or been stolen answers with the invalid handle error. A counting read
 * callback and its log show in what portions, and on which thread, a stream's data is pulled.
 */
#include <thread>

#include "tests/platform/sound/SoundKitTestSupport.h"

using namespace SoundKitTest;

namespace {

class KitChannelTest : public NullOutputTest
{
protected:
	// A one-second mono sample at 48 kHz.
	FMOD::Sound* MakeSecond(FMOD_MODE a_uiMode)
	{
		FMOD::Sound* pSound = SoundFromMemory(m_pSystem, MakeWav16(1, 48000, std::vector<int16_t>(48000, 1000)), a_uiMode);
		// Not an ASSERT, as those return without a value and cannot stand in a function that
		// returns one.
		EXPECT_NE(nullptr, pSound);
		return pSound;
	}
};

} // namespace

TEST_F(KitChannelTest, PositionFollowsTheManualClockAndEndsTheHandle)
{
	FMOD::Sound* pSound = MakeSecond(FMOD_DEFAULT);
	FMOD::Channel oChannel;
	// Started paused, so the first 100 ms must not move the position.
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, true, &oChannel));
	m_pSystem->advance(100);
	EXPECT_EQ(0u, PositionMs(oChannel));
	oChannel.setPaused(false);
	m_pSystem->advance(250);
	EXPECT_EQ(250u, PositionMs(oChannel));
	ASSERT_EQ(FMOD_OK, oChannel.setPosition(900, FMOD_TIMEUNIT_MS));
	m_pSystem->advance(50);
	EXPECT_EQ(950u, PositionMs(oChannel));
	FMOD::Sound* pCurrent = nullptr;
	oChannel.getCurrentSound(&pCurrent);
	EXPECT_EQ(pSound, pCurrent);

	// 950 + 100 passes the end at 1000 ms, so the voice finishes and its handle goes stale.
	// isPlaying must still write false beside the error, which is why bPlaying starts as true.
	m_pSystem->advance(100);
	bool bPlaying = true;
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oChannel.isPlaying(&bPlaying));
	EXPECT_FALSE(bPlaying);
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oChannel.setVolume(1.0f));
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, FMOD::Channel().stop());
}

TEST_F(KitChannelTest, LoopingWrapsThePosition)
{
	FMOD::Channel oChannel;
	m_pSystem->playSound(FMOD_CHANNEL_FREE, MakeSecond(FMOD_LOOP_NORMAL), false, &oChannel);
	// 1300 ms into a sound of 1000 ms is 300 ms into the second round.
	m_pSystem->advance(1300);
	EXPECT_EQ(300u, PositionMs(oChannel));
	bool bPlaying = false;
	EXPECT_EQ(FMOD_OK, oChannel.isPlaying(&bPlaying));
	EXPECT_TRUE(bPlaying);
	ASSERT_EQ(FMOD_OK, oChannel.stop());
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oChannel.stop());
}

// A full pool steals the least important voice, the oldest among equals; its handle goes stale.
TEST_F(KitChannelTest, StealingMakesTheOldHandleStale)
{
	m_pSystem->release();
	// Starts the kit again with three voices, so that a fourth sound has to steal one.
	StartKit(FMOD_SPEAKERMODE_STEREO, 3);
	FMOD::Sound* pSound = MakeSecond(FMOD_LOOP_NORMAL);
	FMOD::Channel aChannels[3];
	for (FMOD::Channel& rChannel : aChannels) ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &rChannel));
	// A higher number means less important, so 200 is stolen first. The voice left alone and the
	// fourth then share the default, and the older of the two goes next, while 0 stays.
	aChannels[0].setPriority(0);
	aChannels[2].setPriority(200);
	FMOD::Channel oFourth;
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oFourth));
	bool bPlaying = false;
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, aChannels[2].isPlaying(&bPlaying));
	EXPECT_NE(aChannels[2], oFourth);
	FMOD::Channel oFifth;
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oFifth));
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, aChannels[1].isPlaying(&bPlaying));
	EXPECT_EQ(FMOD_OK, aChannels[0].isPlaying(&bPlaying));
	EXPECT_EQ(FMOD_OK, oFourth.isPlaying(&bPlaying));

	// Releasing the sound stops its voices.
	pSound->release();
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oFifth.isPlaying(&bPlaying));
}

namespace {

// Kept without a lock, since the callback is expected on the thread that calls advance.
struct KitChannelPcmLog
{
	std::vector<unsigned int> m_vecRequests;
	std::vector<std::thread::id> m_vecThreads;
	float m_fNext = 0.0f;
};

FMOD_RESULT KitChannelCountingRead(FMOD::Sound* a_pSound, void* a_pData, unsigned int a_uiBytes)
{
	void* pUser = nullptr;
	a_pSound->getUserData(&pUser);
	KitChannelPcmLog& rLog = *static_cast<KitChannelPcmLog*>(pUser);
	rLog.m_vecRequests.push_back(a_uiBytes);
	rLog.m_vecThreads.push_back(std::this_thread::get_id());
	int16_t* piOut = static_cast<int16_t*>(a_pData);
	// m_fNext runs on from one call to the next, so the samples form a single ramp 0, 1, 2 and so
	// on, in which a lost, repeated or swapped chunk would show.
	for (unsigned int i = 0; i < a_uiBytes / 2; ++i) piOut[i] = static_cast<int16_t>(rLog.m_fNext++);
	return FMOD_OK;
}

} // namespace

// The read callback is pulled in order, chunk by chunk, on the mixing thread; the position
// is the frames the mixer consumed.
TEST_F(KitChannelTest, UserStreamPulledInOrder)
{
	KitChannelPcmLog oLog;
	FMOD_CREATESOUNDEXINFO oInfo;
	oInfo.length = 0xFFFFFFFFu;
	oInfo.numchannels = 1;
	oInfo.defaultfrequency = 48000;
	oInfo.format = FMOD_SOUND_FORMAT_PCM16;
	// 100 frames of one 16-bit channel are 200 bytes, the most a single request may ask for below.
	oInfo.decodebuffersize = 100;
	oInfo.pcmreadcallback = KitChannelCountingRead;
	oInfo.userdata = &oLog;
	FMOD::Sound* pSound = nullptr;
	ASSERT_EQ(FMOD_OK, m_pSystem->createSound(nullptr, 0x4CA, &oInfo, &pSound));
	FMOD::Channel oChannel;
	m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oChannel);
	std::vector<float> vecCapture;
	m_pSystem->advance(50);
	m_pSystem->takeCapture(&vecCapture);
	// 50 ms at 48 kHz are 2400 frames, captured as interleaved stereo. Frame f carries the value
	// f, which comes out as f / 32768 in the first slot of its pair, at f * 2.
	ASSERT_EQ(2400u * 2, vecCapture.size());
	for (size_t f = 0; f < 2400; ++f) ASSERT_NEAR(f / 32768.0f, vecCapture[f * 2], 1e-7f) << f;
	ASSERT_FALSE(oLog.m_vecRequests.empty());
	for (size_t i = 0; i < oLog.m_vecRequests.size(); ++i)
	{
		EXPECT_LE(oLog.m_vecRequests[i], 200u);
		EXPECT_EQ(std::this_thread::get_id(), oLog.m_vecThreads[i]);
	}
	unsigned int uiFrames = 0;
	oChannel.getPosition(&uiFrames, FMOD_TIMEUNIT_PCM);
	EXPECT_EQ(2400u, uiFrames);
	FMOD_OPENSTATE eState = FMOD_OPENSTATE_ERROR;
	pSound->getOpenState(&eState);
	EXPECT_EQ(FMOD_OPENSTATE_PLAYING, eState);
	oChannel.stop();
	pSound->getOpenState(&eState);
	EXPECT_EQ(FMOD_OPENSTATE_READY, eState);
}

// A stream has one read position: playing it again ends the first voice.
TEST_F(KitChannelTest, ReplayedStreamEndsItsFirstVoice)
{
	ConstantStream oStream {{0.5f}};
	FMOD::Sound* pSound = oStream.Create(m_pSystem);
	FMOD::Channel oFirst, oSecond;
	m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oFirst);
	m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oSecond);
	bool bPlaying = false;
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oFirst.isPlaying(&bPlaying));
	EXPECT_EQ(FMOD_OK, oSecond.isPlaying(&bPlaying));
}

TEST_F(KitChannelTest, SubSoundsBelongToTheirParent)
{
	FMOD::Sound* pParent = MakeSecond(FMOD_DEFAULT);
	FMOD::Sound* pChild = MakeSecond(FMOD_DEFAULT);
	ASSERT_EQ(FMOD_OK, pParent->addSubSound(pChild));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pParent->addSubSound(pChild));
	int iCount = 0;
	pParent->getNumSubSounds(&iCount);
	EXPECT_EQ(1, iCount);
	FMOD::Sound* pFound = nullptr;
	ASSERT_EQ(FMOD_OK, pParent->getSubSound(0, &pFound));
	EXPECT_EQ(pChild, pFound);
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pParent->getSubSound(1, &pFound));
	pChild->getSubSoundParent(&pFound);
	EXPECT_EQ(pParent, pFound);
	int iBefore = 0;
	FMOD_Memory_GetStats(&iBefore, nullptr);
	pParent->release();
	int iAfter = 0;
	FMOD_Memory_GetStats(&iAfter, nullptr);
	// Two sounds of 48000 frames at 4 bytes each are 384000 bytes. The drop must exceed that, so
	// freeing the parent without its child would not do.
	EXPECT_LT(iAfter, iBefore - 2 * 48000 * 4);
}
