// The menu state's own music stream on the audio kit's null output: a named stream plays at the
// menu's volume while the menu is on the stack and goes with it; one that cannot open is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Sound/TSound.h"
#include "game/GameInterface/AXUIState.h"
#include "platform/sound/SoundKit.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {
namespace {

constexpr TINT kXUIMusicBlockSize = 16 * 1024 * 1024;
constexpr int kXUIMusicRate = 48000;
constexpr float kXUIMusicLevel = 0.5f;

// One second of a constant 16-bit mono level as a PCM WAV file.
void WriteXUIMusicWave(const std::string& a_strPath)
{
	// 0.5 * 32767 is 16383.5, cut to 16383. As the level is constant, any stretch of the stream
	// has the same peak.
	const int16_t iSample = int16_t(kXUIMusicLevel * 32767.0f);
	const std::vector<int16_t> vecSamples(kXUIMusicRate, iSample);
	const uint32_t uiData = uint32_t(vecSamples.size() * sizeof(int16_t));
	// WAV fields are little-endian and the bytes go out in host order, so this relies on a
	// little-endian host.
	auto Put32 = [](std::ofstream& a_rOut, uint32_t a_uiValue) { a_rOut.write(reinterpret_cast<const char*>(&a_uiValue), 4); };
	auto Put16 = [](std::ofstream& a_rOut, uint16_t a_uiValue) { a_rOut.write(reinterpret_cast<const char*>(&a_uiValue), 2); };
	std::ofstream oOut(a_strPath, std::ios::binary);
	oOut.write("RIFF", 4);
	// The RIFF size leaves out its own first 8 bytes: 36 header bytes plus 96000 bytes of samples
	// give 96036.
	Put32(oOut, 36 + uiData);
	oOut.write("WAVEfmt ", 8);
	Put32(oOut, 16);
	// Format tag 1 is PCM, and the 1 after it is the channel count.
	Put16(oOut, 1);
	Put16(oOut, 1);
	Put32(oOut, kXUIMusicRate);
	// Bytes per second: 48000 samples of 2 bytes, 96000. The next two fields are the 2 bytes per
	// sample frame and the 16 bits per sample.
	Put32(oOut, kXUIMusicRate * 2);
	Put16(oOut, 2);
	Put16(oOut, 16);
	oOut.write("data", 4);
	Put32(oOut, uiData);
	oOut.write(reinterpret_cast<const char*>(vecSamples.data()), uiData);
}

class AXUIStateMusicTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_strStream = UniqueTempFileName("menu_music.wav");
		WriteXUIMusicWave(m_strStream);
		ASSERT_TRUE(m_oKit.Start(kXUIMusicBlockSize));
		m_pSound = m_oKit.Get();
	}

	void TearDown() override
	{
		// The controller is a member and outlives TearDown, so the menus must be removed by hand
		// while the sound system still runs. The file is deleted last, once no stream uses it.
		m_oController->ResetToBase();
		m_oKit.Stop();
		std::remove(m_strStream.c_str());
	}

	AXUIState* PushMenu(const char* a_szStream)
	{
		AXUIState::SceneAssets oAssets;
		oAssets.m_sResourceName = "menu.xur";
		oAssets.m_sMusicStream = a_szStream;
		oAssets.m_fMusicVolume = 0.5f;
		AXUIState* pState = new AXUIState(oAssets);
		m_oController->PushState(pState);
		return pState;
	}

	// Peak of the next 50 ms of mixed output.
	float NextPeak()
	{
		std::vector<float> vecFrames;
		// Takes away what was mixed earlier, so that the peak comes from the 50 ms advanced below.
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		EXPECT_EQ(FMOD_OK, m_pSound->GetSystem()->advance(50));
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		float fPeak = 0.0f;
		for (float fSample : vecFrames) fPeak = std::max(fPeak, std::fabs(fSample));
		return fPeak;
	}

	std::string m_strStream;
	VarenTest::KitTestSound m_oKit;
	Varen::TSound* m_pSound = nullptr;
	FakeServices m_oServices;
	ControllerScope m_oController;
};

TEST_F(AXUIStateMusicTest, TheMenusStreamPlaysAtItsVolumeUntilTheMenuGoes)
{
	AXUIState* pState = PushMenu(m_strStream.c_str());
	// File level 0.5 times menu volume 0.5 gives a peak of 0.25.
	EXPECT_NEAR(NextPeak(), kXUIMusicLevel * 0.5f, 0.02f);
	pState->Remove();
	EXPECT_EQ(NextPeak(), 0.0f);
}

TEST_F(AXUIStateMusicTest, AStreamThatCannotOpenIsReportedAndNothingPlays)
{
	// Catches the failed engine assertion, which is then recognised by the text of its expression.
	AssertCapture oCapture;
	AXUIState* pState = PushMenu("no_such_music.ogg");
	EXPECT_TRUE(oCapture.Saw("!TSound::ErrorCheck( result )"));
	EXPECT_EQ(NextPeak(), 0.0f);
	pState->Remove();
}

} // namespace
} // namespace VarenTest
