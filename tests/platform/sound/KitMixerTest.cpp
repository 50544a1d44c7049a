#include <cmath>

#include "tests/platform/sound/SoundKitTestSupport.h"

using namespace SoundKitTest;

namespace {

class KitMixerTest : public NullOutputTest
{
};

struct KitMixerMatrixCase
{
	const char* m_szName;
	FMOD_SPEAKERMODE m_eMode;
	int m_iOutputs;
};

const KitMixerMatrixCase kKitMixerMatrixCases[] = {
	{"stereo", FMOD_SPEAKERMODE_STEREO, 2},
	{"5.1", FMOD_SPEAKERMODE_5POINT1, 6},
};

} // namespace

// Eight inputs of constants through per-speaker levels: each output is the row times the inputs.
TEST_F(KitMixerTest, SpeakerLevelsGiveTheMatrixProduct)
{
	for (const KitMixerMatrixCase& rCase : kKitMixerMatrixCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		m_pSystem->release();
		StartKit(rCase.m_eMode);
		// Inputs small enough that every sum stays below the output limiter's threshold.
		ConstantStream oStream;
		for (int i = 0; i < 8; ++i) oStream.m_vecValues.push_back(0.04f * (i + 1));
		FMOD::Channel oChannel;
		ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, oStream.Create(m_pSystem), true, &oChannel));
		float afLevels[FMOD_SPEAKER_MAX][8] = {};
		for (int s = 0; s < FMOD_SPEAKER_MAX; ++s)
		{
			// Speakers the layout lacks stay silent so that the product is exact.
			for (int i = 0; i < 8 && s < rCase.m_iOutputs; ++i) afLevels[s][i] = std::fmod(0.13f * (s + 1) + 0.29f * i, 1.0f);
			ASSERT_EQ(FMOD_OK, oChannel.setSpeakerLevels(static_cast<FMOD_SPEAKER>(s), afLevels[s], 8));
		}
		oChannel.setPaused(false);
		const std::vector<float> vecFrame = LastFrame(20);
		ASSERT_EQ(static_cast<size_t>(rCase.m_iOutputs), vecFrame.size());
		for (int o = 0; o < rCase.m_iOutputs; ++o)
		{
			float fExpected = 0.0f;
			for (int i = 0; i < 8; ++i) fExpected += afLevels[o][i] * oStream.m_vecValues[i];
			EXPECT_NEAR(fExpected, vecFrame[o], 1e-5f) << "output " << o;
		}
	}
}

// Channel volume, group and master volume multiply; mute silences but time runs; pause holds.
TEST_F(KitMixerTest, VolumeMuteAndPause)
{
	ConstantStream oStream {{0.8f, -0.4f}};
	FMOD::Channel oChannel;
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, oStream.Create(m_pSystem), false, &oChannel));
	FMOD::ChannelGroup* pGroup = nullptr;
	FMOD::ChannelGroup* pMaster = nullptr;
	ASSERT_EQ(FMOD_OK, m_pSystem->createChannelGroup("music", &pGroup));
	ASSERT_EQ(FMOD_OK, m_pSystem->getMasterChannelGroup(&pMaster));
	oChannel.setChannelGroup(pGroup);
	oChannel.setVolume(0.5f);
	pGroup->setVolume(0.5f);
	pMaster->setVolume(0.5f);
	std::vector<float> vecFrame = LastFrame(10);
	EXPECT_NEAR(0.1f, vecFrame[0], 1e-6f);
	EXPECT_NEAR(-0.05f, vecFrame[1], 1e-6f);

	const unsigned int uiBefore = PositionMs(oChannel);
	oChannel.setMute(true);
	vecFrame = LastFrame(10);
	EXPECT_EQ(0.0f, vecFrame[0]);
	EXPECT_EQ(uiBefore + 10, PositionMs(oChannel));

	oChannel.setMute(false);
	pGroup->setPaused(true);
	vecFrame = LastFrame(10);
	EXPECT_EQ(0.0f, vecFrame[0]);
	EXPECT_EQ(uiBefore + 10, PositionMs(oChannel));
	pGroup->setPaused(false);
	oChannel.setPaused(true);
	LastFrame(10);
	EXPECT_EQ(uiBefore + 10, PositionMs(oChannel));

	// Releasing the group hands its channels to the master group.
	ASSERT_EQ(FMOD_OK, pGroup->release());
	FMOD::ChannelGroup* pNow = nullptr;
	oChannel.getChannelGroup(&pNow);
	EXPECT_EQ(pMaster, pNow);
}

// Pitch resamples: twice the pitch reads twice the frames, and the ramp shows it.
TEST_F(KitMixerTest, GroupPitchResamples)
{
	std::vector<int16_t> vecRamp(48000);
	for (size_t i = 0; i < vecRamp.size(); ++i) vecRamp[i] = static_cast<int16_t>(i % 16384);
	FMOD::Sound* pSound = SoundFromMemory(m_pSystem, MakeWav16(1, 48000, vecRamp), FMOD_DEFAULT);
	ASSERT_NE(nullptr, pSound);
	FMOD::ChannelGroup* pGroup = nullptr;
	m_pSystem->createChannelGroup("pitched", &pGroup);
	FMOD::Channel oChannel;
	m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, true, &oChannel);
	oChannel.setChannelGroup(pGroup);
	ASSERT_EQ(FMOD_OK, pGroup->setPitch(2.0f));
	oChannel.setPaused(false);
	std::vector<float> vecCapture;
	m_pSystem->advance(100);
	m_pSystem->takeCapture(&vecCapture);
	EXPECT_EQ(200u, PositionMs(oChannel));
	// Output frame 1000 is source frame 2000.
	EXPECT_NEAR(2000.0f / 32768.0f, vecCapture[1000 * 2], 1e-6f);

	pGroup->setPitch(0.5f);
	m_pSystem->advance(100);
	EXPECT_EQ(250u, PositionMs(oChannel));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pGroup->setPitch(0.0f));
}

namespace {

struct KitMixerPanCase
{
	const char* m_szName;
	FMOD_VECTOR m_vSource;
	float m_fLeft;
	float m_fRight;
};

// Listener at the origin looking down -Z with +Y up: right-handed, so +X is to the right.
const KitMixerPanCase kKitMixerPanCases[] = {
	{"right at 5", {5.0f, 0.0f, 0.0f}, 0.0f, 0.2f},
	{"left at 2", {-2.0f, 0.0f, 0.0f}, 0.5f, 0.0f},
	{"ahead inside min", {0.0f, 0.0f, -0.5f}, 0.70710678f, 0.70710678f},
	{"beyond max", {0.0f, 0.0f, -500.0f}, 0.00707107f, 0.00707107f},
};

} // namespace

TEST_F(KitMixerTest, ThreeDimensionalPanFromTheNearestListener)
{
	ConstantStream oStream {{1.0f}};
	FMOD::Sound* pSound = oStream.Create(m_pSystem, FMOD_3D);
	const FMOD_VECTOR vForward {0.0f, 0.0f, -1.0f};
	const FMOD_VECTOR vUp {0.0f, 1.0f, 0.0f};
	const FMOD_VECTOR vOrigin {0.0f, 0.0f, 0.0f};
	ASSERT_EQ(FMOD_OK, m_pSystem->set3DListenerAttributes(0, &vOrigin, nullptr, &vForward, &vUp));
	for (const KitMixerPanCase& rCase : kKitMixerPanCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		FMOD::Channel oChannel;
		m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oChannel);
		ASSERT_EQ(FMOD_OK, oChannel.set3DMinMaxDistance(1.0f, 100.0f));
		ASSERT_EQ(FMOD_OK, oChannel.set3DAttributes(&rCase.m_vSource, nullptr));
		const std::vector<float> vecFrame = LastFrame(5);
		EXPECT_NEAR(rCase.m_fLeft, vecFrame[0], 1e-4f);
		EXPECT_NEAR(rCase.m_fRight, vecFrame[1], 1e-4f);
	}

	// A second listener right beside the source takes over: full level, centred.
	const FMOD_VECTOR vBeside {0.0f, 0.0f, -499.5f};
	m_pSystem->set3DListenerAttributes(1, &vBeside, nullptr, &vForward, &vUp);
	ASSERT_EQ(FMOD_OK, m_pSystem->set3DNumListeners(2));
	const std::vector<float> vecFrame = LastFrame(5);
	EXPECT_NEAR(0.70710678f, vecFrame[0], 1e-4f);
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_pSystem->set3DNumListeners(5));
}

namespace {

// A 1 kHz sine of a second at the mix rate, as 16-bit samples.
std::vector<int16_t> KitMixerSine()
{
	std::vector<int16_t> vecSine(48000);
	for (size_t i = 0; i < vecSine.size(); ++i) vecSine[i] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 48000.0)));
	return vecSine;
}

// Sign changes of the left output over a capture.
int KitMixerZeroCrossings(const std::vector<float>& a_rCapture)
{
	int iCrossings = 0;
	for (size_t i = 2; i < a_rCapture.size(); i += 2)
		if ((a_rCapture[i] >= 0.0f) != (a_rCapture[i - 2] >= 0.0f)) ++iCrossings;
	return iCrossings;
}

} // namespace

// A channel's frequency resamples it: at its own rate the output is the source bit for bit;
// at twice the rate the tone is an octave up and the sound is consumed twice as fast.
TEST_F(KitMixerTest, ChannelFrequencyResamples)
{
	const std::vector<int16_t> vecSine = KitMixerSine();
	FMOD::Sound* pSound = SoundFromMemory(m_pSystem, MakeWav16(1, 48000, vecSine), FMOD_DEFAULT);
	ASSERT_NE(nullptr, pSound);
	FMOD::Channel oChannel;
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, false, &oChannel));
	float fFrequency = 0.0f;
	ASSERT_EQ(FMOD_OK, oChannel.getFrequency(&fFrequency));
	EXPECT_EQ(48000.0f, fFrequency);

	std::vector<float> vecCapture;
	m_pSystem->advance(50);
	m_pSystem->takeCapture(&vecCapture);
	ASSERT_EQ(2400u * 2, vecCapture.size());
	size_t uiExact = 0;
	for (size_t f = 0; f < 2400; ++f) uiExact += vecCapture[f * 2] == vecSine[f] / 32768.0f && vecCapture[f * 2 + 1] == vecSine[f] / 32768.0f;
	EXPECT_EQ(2400u, uiExact);
	const int iCrossings = KitMixerZeroCrossings(vecCapture);
	EXPECT_NEAR(100, iCrossings, 1);

	ASSERT_EQ(FMOD_OK, oChannel.setFrequency(96000.0f));
	m_pSystem->advance(50);
	m_pSystem->takeCapture(&vecCapture);
	EXPECT_NEAR(2 * iCrossings, KitMixerZeroCrossings(vecCapture), 1);
	EXPECT_EQ(150u, PositionMs(oChannel));
	ASSERT_EQ(FMOD_OK, oChannel.setFrequency(24000.0f));
	m_pSystem->advance(100);
	m_pSystem->takeCapture(&vecCapture);
	EXPECT_NEAR(iCrossings, KitMixerZeroCrossings(vecCapture), 1);
	EXPECT_EQ(200u, PositionMs(oChannel));

	for (float fBad : {0.0f, -48000.0f, FMOD::KIT_MIX_RATE * 16.0f + 1.0f, std::nanf("")})
		EXPECT_EQ(FMOD_ERR_INVALID_PARAM, oChannel.setFrequency(fBad)) << fBad;
	oChannel.stop();
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oChannel.setFrequency(48000.0f));
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oChannel.getFrequency(&fFrequency));
}

// Steps longer than the voice's buffer (channel, group and master pitch multiply) drop the
// frames jumped over, so the output and the position stay in step with the source.
TEST_F(KitMixerTest, StepsPastTheBufferKeepTheSourceInStep)
{
	std::vector<int16_t> vecRamp(48000);
	for (size_t i = 0; i < vecRamp.size(); ++i) vecRamp[i] = static_cast<int16_t>(i % 16384);
	FMOD::Sound* pSound = SoundFromMemory(m_pSystem, MakeWav16(1, 48000, vecRamp), FMOD_LOOP_NORMAL);
	ASSERT_NE(nullptr, pSound);
	FMOD::ChannelGroup* pGroup = nullptr;
	FMOD::ChannelGroup* pMaster = nullptr;
	m_pSystem->createChannelGroup("fast", &pGroup);
	m_pSystem->getMasterChannelGroup(&pMaster);
	FMOD::Channel oChannel;
	m_pSystem->playSound(FMOD_CHANNEL_FREE, pSound, true, &oChannel);
	oChannel.setChannelGroup(pGroup);
	ASSERT_EQ(FMOD_OK, oChannel.setFrequency(16.0f * 48000.0f));
	pGroup->setPitch(16.0f);
	pMaster->setPitch(2.0f);
	oChannel.setPaused(false);
	std::vector<float> vecCapture;
	m_pSystem->advance(10);
	m_pSystem->takeCapture(&vecCapture);
	// Step 512: output frame k is source frame 512 k, wrapped by the loop.
	for (size_t k : {0u, 1u, 93u, 94u, 479u})
		EXPECT_EQ(static_cast<float>((512 * k % 48000) % 16384) / 32768.0f, vecCapture[k * 2]) << k;
	EXPECT_EQ(480u * 512 % 48000 * 1000 / 48000, PositionMs(oChannel));
}

namespace {

struct KitLimiterCase
{
	const char* m_szName;
	float m_fValue;
	// Output once the attack has settled; values that are not finite are silence.
	float m_fSettled;
};

// Two voices of the value each: their sum goes out at the threshold, not clipped at full scale.
const KitLimiterCase kKitLimiterCases[] = {
    {"sum 1.6", 0.8f, FMOD::KIT_LIMITER_THRESHOLD},
    {"sum -3", -1.5f, -FMOD::KIT_LIMITER_THRESHOLD},
    {"infinite", INFINITY, 0.0f},
    {"not a number", NAN, 0.0f},
};

} // namespace

// The output stage turns a sum above its threshold down smoothly and never lets anything out past
// full scale; once the loud voice goes, the gain comes back to 1 over the release.
TEST_F(KitMixerTest, TheOutputLimiterHoldsTheMixInsideFullScale)
{
	for (const KitLimiterCase& rCase : kKitLimiterCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		m_pSystem->release();
		StartKit();
		ConstantStream oLoud {{rCase.m_fValue}};
		ConstantStream oQuiet {{0.4f}};
		FMOD::Channel oLoudChannel;
		FMOD::Channel oQuietChannel;
		ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, oLoud.Create(m_pSystem), false, &oLoudChannel));
		ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, oLoud.Create(m_pSystem), false, &oLoudChannel));
		ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, oQuiet.Create(m_pSystem), true, &oQuietChannel));
		std::vector<float> vecCapture;
		m_pSystem->advance(20);
		m_pSystem->takeCapture(&vecCapture);
		ASSERT_EQ(20u * 48 * 2, vecCapture.size());
		float fLargestStep = 0.0f;
		for (size_t i = 0; i < vecCapture.size(); ++i)
		{
			ASSERT_TRUE(vecCapture[i] >= -1.0f && vecCapture[i] <= 1.0f) << "sample " << i << ": " << vecCapture[i];
			if (i >= 2) fLargestStep = std::fmax(fLargestStep, std::fabs(vecCapture[i] - vecCapture[i - 2]));
		}
		EXPECT_NEAR(rCase.m_fSettled, vecCapture.back(), 1e-4f);
		EXPECT_LT(fLargestStep, 0.1f) << "the gain glides, it does not jump";
	}

	// After the loud voices the quiet one comes back up to its own level, never above it.
	m_pSystem->release();
	StartKit();
	ConstantStream oLoud {{0.8f}};
	ConstantStream oQuiet {{0.4f}};
	FMOD::Channel oLoudChannel;
	FMOD::Channel oQuietChannel;
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, oLoud.Create(m_pSystem), false, &oLoudChannel));
	ASSERT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, oQuiet.Create(m_pSystem), false, &oQuietChannel));
	LastFrame(20);
	oLoudChannel.stop();
	std::vector<float> vecCapture;
	m_pSystem->advance(400);
	m_pSystem->takeCapture(&vecCapture);
	EXPECT_NEAR(0.4f * FMOD::KIT_LIMITER_THRESHOLD / 1.2f, vecCapture[0], 1e-3f) << "the release starts at the limited gain";
	for (size_t i = 2; i < vecCapture.size(); i += 2)
	{
		ASSERT_GE(vecCapture[i], vecCapture[i - 2]) << "frame " << i / 2;
		ASSERT_LE(vecCapture[i], 0.4f) << "frame " << i / 2;
	}
	const float fGap = 1.0f - FMOD::KIT_LIMITER_THRESHOLD / 1.2f;
	EXPECT_NEAR(0.4f * (1.0f - fGap * std::exp(-1.0f)), vecCapture[48 * 80 * 2], 2e-3f) << "one release time: the gap down to 1/e";
	EXPECT_EQ(0.4f, LastFrame(2000)[0]) << "back at unity: the mix goes out unchanged";
}
