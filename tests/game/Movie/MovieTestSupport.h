#pragma once
// Clips written once per test program into a temporary folder, the audio kit on its null
// output (the clock moves only by System::advance), a recorder of movie events, and the
// full-screen player made on the fixture's renderer.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Varen/TEvent.h"
#include "game/Movie/AMoviePlayer_DX11.h"
#include "platform/movie/TheoraPlay.h"
#include "platform/sound/SoundKit.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tools/formats/OggClipWriter.h"

namespace VarenTest {

// Every clip of the movie tests, by name.
struct MovieTestClips
{
	std::string m_strFolder;
	std::string m_strVideo;     // 64 x 48, frames 0..9 at 10 fps with their numbers drawn in
	std::string m_strTone;      // the same with a 1 s mono tone at 48 kHz
	std::string m_strAudioOnly; // a tone and no pictures
	std::string m_strTruncated; // the video clip cut inside its headers
	std::string m_strChained;   // 64 x 48 for 3 frames, then 128 x 96 for 3
	std::string m_strOddChroma; // 66 x 50 drifting waves: chroma rows of 33 bytes

	// Written on first use.
	static const MovieTestClips& Get();
	// A solid clip of two frames in the colour (0xRRGGBB), without the frame number.
	static std::string Solid(TUINT32 a_uiColourRGB);
};

// Saves a clip into the clips' folder under the name; its path.
inline std::string MovieTestSaveClip(const std::string& a_strName, const std::vector<uint8_t>& a_rClip)
{
	const std::string strPath = MovieTestClips::Get().m_strFolder + "/" + a_strName;
	EXPECT_TRUE(VarenFormats::SaveOggClip(strPath, a_rClip)) << strPath;
	return strPath;
}

inline std::string MovieTestClipPath(const std::string& a_strName, const VarenFormats::OggClipSpec& a_rSpec)
{
	return MovieTestSaveClip(a_strName, VarenFormats::WriteOggClip(a_rSpec));
}

inline const MovieTestClips& MovieTestClips::Get()
{
	static MovieTestClips s_oClips;
	if (!s_oClips.m_strFolder.empty()) return s_oClips;
	s_oClips.m_strFolder = ::testing::TempDir() + "movieplay_" + std::to_string(getpid());
	std::filesystem::create_directories(s_oClips.m_strFolder);
	const std::string& rFolder = s_oClips.m_strFolder;
	auto Save = [&](const char* a_szName, const std::vector<uint8_t>& a_rClip) {
		const std::string strPath = rFolder + "/" + a_szName;
		EXPECT_TRUE(VarenFormats::SaveOggClip(strPath, a_rClip)) << strPath;
		return strPath;
	};
	VarenFormats::OggClipSpec oVideo;
	s_oClips.m_strVideo = Save("video.ogv", VarenFormats::WriteOggClip(oVideo));
	s_oClips.m_strTruncated = Save("truncated.ogv", VarenFormats::TruncateOggClip(VarenFormats::WriteOggClip(oVideo), 1));
	VarenFormats::OggClipSpec oTone = oVideo;
	oTone.m_fToneSeconds = 1.0f;
	oTone.m_iSampleRate = FMOD::KIT_MIX_RATE;
	s_oClips.m_strTone = Save("tone.ogv", VarenFormats::WriteOggClip(oTone));
	VarenFormats::OggClipSpec oAudioOnly = oTone;
	oAudioOnly.m_bVideo = false;
	s_oClips.m_strAudioOnly = Save("audioonly.ogv", VarenFormats::WriteOggClip(oAudioOnly));
	VarenFormats::OggClipSpec oFirst = oVideo;
	oFirst.m_uiFrames = 3;
	VarenFormats::OggClipSpec oSecond = oFirst;
	oSecond.m_uiWidth = 128;
	oSecond.m_uiHeight = 96;
	s_oClips.m_strChained = Save("chained.ogv", VarenFormats::WriteChainedOggClip(oFirst, oSecond));
	VarenFormats::OggClipSpec oOdd = oVideo;
	oOdd.m_uiWidth = 66;
	oOdd.m_uiHeight = 50;
	oOdd.m_uiFrames = 2;
	oOdd.m_bMovingWaves = true;
	s_oClips.m_strOddChroma = Save("oddchroma.ogv", VarenFormats::WriteOggClip(oOdd));
	return s_oClips;
}

inline std::string MovieTestClips::Solid(TUINT32 a_uiColourRGB)
{
	VarenFormats::OggClipSpec oSpec;
	oSpec.m_uiFrames = 2;
	oSpec.m_uiColourRGB = a_uiColourRGB;
	oSpec.m_bDrawFrameNumber = false;
	char szName[32];
	snprintf(szName, sizeof(szName), "solid_%06X.ogv", a_uiColourRGB);
	return MovieTestClipPath(szName, oSpec);
}

// The frame number drawn in a picture, -1 without one.
inline int MovieTestFrameNumber(const THEORAPLAY_VideoFrame* a_pFrame)
{
	if (a_pFrame == nullptr) return -1;
	return VarenFormats::ReadOggClipFrameNumber(a_pFrame->pixels, a_pFrame->width, a_pFrame->height);
}

// Waits (up to 5 s) until the decoder has queued a_uiCount pictures or stopped decoding, so
// that pacing does not depend on the worker's speed.
inline void MovieTestWaitForQueue(THEORAPLAY_Decoder* a_pDecoder, unsigned int a_uiCount)
{
	const auto oEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (THEORAPLAY_availableVideo(a_pDecoder) < a_uiCount && std::chrono::steady_clock::now() < oEnd)
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Updates without moving the clock (up to 5 s) until the condition holds: the decoder's
// worker tells the end of a movie a moment after its last picture.
template <class Condition>
void MovieTestUpdateUntil(AMoviePlayer& a_rPlayer, Condition a_fnDone)
{
	const auto oEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (!a_fnDone() && std::chrono::steady_clock::now() < oEnd) {
		a_rPlayer.Update(0.0f);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

// Codes of the events the movie event throws, in order.
class MovieEventRecorder
{
public:
	explicit MovieEventRecorder(AMoviePlayer& a_rPlayer)
	{
		m_oListener.Connect(&a_rPlayer.GetMovieEvent(), this, &Record, 0);
	}
	std::vector<TINT32> m_vecCodes;

private:
	static TBOOL Record(void* a_pCaller, void*, void* a_pData)
	{
		static_cast<MovieEventRecorder*>(a_pCaller)->m_vecCodes.push_back(*static_cast<TINT32*>(a_pData));
		return TTRUE;
	}
	Varen::TEventListener m_oListener;
};

// The kit's system on the null output, stereo, for the movie sound.
class MovieTestKit
{
public:
	MovieTestKit()
	{
		EXPECT_EQ(FMOD::System_Create(&m_pSystem), FMOD_OK);
		if (m_pSystem == nullptr) return;
		EXPECT_EQ(m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_OK);
		EXPECT_EQ(m_pSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), FMOD_OK);
		EXPECT_EQ(m_pSystem->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
		ADX11MoviePlayer::SetSoundSystem(m_pSystem);
	}
	~MovieTestKit()
	{
		ADX11MoviePlayer::SetSoundSystem(nullptr);
		if (m_pSystem != nullptr) m_pSystem->release();
	}
	FMOD::System* m_pSystem = nullptr;
};

// The fixture's renderer with a full-screen player made and created on it.
class MoviePlayerFixture : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		if (HasFatalFailure()) return;
		m_pPlayer = ADX11MoviePlayer::Create();
		m_pPlayer->OnCreate();
	}
	void TearDown() override
	{
		if (m_pPlayer != nullptr) {
			m_pPlayer->OnDestroy();
			delete m_pPlayer;
		}
		ReleaseMovieProgramCode();
		RenderFixture::TearDown();
	}

	// Plays a clip and waits until its pictures are decoded.
	void PlayClip(const std::string& a_strPath, TUINT32 a_uiFlags = 0, unsigned int a_uiQueued = 1)
	{
		ASSERT_TRUE(m_pPlayer->PlayMovie(a_strPath.c_str(), 0, a_uiFlags)) << a_strPath;
		MovieTestWaitForQueue(m_pPlayer->GetDecoder(), a_uiQueued);
	}

	ADX11MoviePlayer* m_pPlayer = nullptr;
};

} // namespace VarenTest
