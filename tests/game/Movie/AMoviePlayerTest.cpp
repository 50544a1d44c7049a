/*
 * Tests how the movie player opens, paces, loops, pauses and ends movies, with and without sound.
 * A decoder works on its own thread and queues pictures and sound packets; Update picks the
 * picture that fits the clock, which comes from the sound channel when one plays and from the
 * summed frame times otherwise. Because of that thread, tests wait for a filled queue or repeat
 * Update with a limit before they check a picture. The lower-level functions for starting a
 * decode, joining paths and dropping late pictures are also tested directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/File/TFileManager.h"
#include "engine/File/TNativeFileSystem.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Movie/AMovieDecode.h"
#include "game/Options/AOptions.h"
#include "tests/game/Movie/MovieTestSupport.h"
#include "tests/support/LogCapture.h"

namespace VarenTest {
namespace {

class AMoviePlayerTest : public MoviePlayerFixture
{
};

TEST_F(AMoviePlayerTest, PlayMovieOpensOnlyMoviesWithPicturesAndRefusesTheRest)
{
	const MovieTestClips& rClips = MovieTestClips::Get();
	// MAX_NAME_LENGTH is the last length that fits. Both long names are refused, one because the
	// file is missing and the other before a path can be built.
	const std::string strLongest(ADX11MoviePlayer::MAX_NAME_LENGTH, 'm');
	const std::string strTooLong = strLongest + "m";
	struct PlayMovieCase
	{
		const char* m_szName;
		TBOOL m_bPlays;
	};
	const PlayMovieCase kAMoviePlayerPlayCases[] = {
	    {nullptr, TFALSE},
	    {"no_such_movie", TFALSE},
	    {rClips.m_strVideo.c_str(), TTRUE},         // the name is itself an openable path
	    {rClips.m_strAudioOnly.c_str(), TFALSE},    // no pictures
	    {rClips.m_strTruncated.c_str(), TFALSE},    // ends inside its headers: refused, not waited for
	    {strLongest.c_str(), TFALSE},               // fits, but no such file
	    {strTooLong.c_str(), TFALSE},             // does not fit the movie path
	};
	for (const PlayMovieCase& rCase : kAMoviePlayerPlayCases) {
		SCOPED_TRACE(rCase.m_szName != nullptr ? rCase.m_szName : "(null)");
		EXPECT_EQ(m_pPlayer->PlayMovie(rCase.m_szName, 0, 0), rCase.m_bPlays);
		EXPECT_EQ(m_pPlayer->IsMoviePlaying(), rCase.m_bPlays);
		EXPECT_EQ(m_pPlayer->GetDecoder() != nullptr, rCase.m_bPlays);
		// A refused movie counts as finished, so a caller waiting for the end of a movie does not
		// wait forever for one that never began.
		EXPECT_EQ(m_pPlayer->IsFinished(), !rCase.m_bPlays);
		if (rCase.m_bPlays) m_pPlayer->StopMovie();
	}
}

// A movie that does not start is named in the log: a missing file by one Warning line.
TEST_F(AMoviePlayerTest, AMissingMovieIsNamedInOneWarning)
{
	LogCapture oLog;
	EXPECT_FALSE(m_pPlayer->PlayMovie("no_such_movie", 0, 0));
	// Comparing the whole list also proves that nothing else was logged at Warning or above. The
	// message shows the folder and the ending that the player adds to a plain name.
	EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"AMoviePlayer: movie \"Data\\Movies\\no_such_movie.bik.ogv\" not found; nothing plays"});
}

// No damaged clip holds the open: each is refused with one Error line saying why, and the
// caller goes on as after a movie's end, or it plays to its end.
TEST_F(AMoviePlayerTest, DamagedClipsAreRefusedWithOneErrorOrPlayToTheirEnd)
{
	VarenFormats::OggClipSpec oTone;
	oTone.m_fToneSeconds = 1.0f;
	const std::vector<uint8_t> vecTone = VarenFormats::WriteOggClip(oTone);
	const size_t uiPages = VarenFormats::FindOggPages(vecTone).size();
	// The cases below cut at pages 2, 4 and the middle. With more than ten pages the middle lies
	// past the headers and the first picture.
	ASSERT_GT(uiPages, 10u);
	// Pictures beyond the decoder's queue: its worker waits for room, never for the end.
	VarenFormats::OggClipSpec oLong = oTone;
	oLong.m_uiFrames = MOVIE_MAX_BUFFERED_FRAMES + 10;
	oLong.m_fToneSeconds = 4.0f;
	const TUINT32 uiVideoSerial = oTone.m_uiSerial;
	// The clip writer gives the sound stream the serial after that of the pictures; the cases use
	// them to remove one stream's data and leave the other.
	const TUINT32 uiAudioSerial = oTone.m_uiSerial + 1;
	struct DamagedClipCase
	{
		const char* m_szName;
		std::vector<uint8_t> m_vecClip;
		const char* m_szFailure; // null: it plays
	};
	const DamagedClipCase kDamagedMovieClips[] = {
	    {"no sound data", VarenFormats::DropOggStreamData(vecTone, uiAudioSerial), "the file gives no first sound"},
	    {"no sound data, pictures past the queue", VarenFormats::DropOggStreamData(VarenFormats::WriteOggClip(oLong), uiAudioSerial),
	     "the file gives no first sound"},
	    {"no pictures", VarenFormats::DropOggStreamData(vecTone, uiVideoSerial), "the file gives no first picture"},
	    {"cut inside the headers", VarenFormats::TruncateOggClip(vecTone, 2), "its headers could not be read"},
	    {"cut in the first picture", VarenFormats::TruncateOggClip(vecTone, 4), "the file gives no first picture"},
	    {"cut short", VarenFormats::TruncateOggClip(vecTone, uiPages / 2), nullptr},
	    {"the first picture's page missing", VarenFormats::DropOggPage(vecTone, 4), nullptr},
	    {"a page missing", VarenFormats::DropOggPage(vecTone, uiPages / 2), nullptr},
	};
	for (const DamagedClipCase& rCase : kDamagedMovieClips) {
		SCOPED_TRACE(rCase.m_szName);
		// The position in the table goes into the name, so that each case has a file of its own.
		const std::string strPath = MovieTestSaveClip(std::string("damaged_") + std::to_string(&rCase - kDamagedMovieClips) + ".ogv", rCase.m_vecClip);
		LogCapture oLog;
		MovieEventRecorder oEvents(*m_pPlayer);
		const TBOOL bPlays = m_pPlayer->PlayMovie(strPath.c_str(), 0, 0);
		EXPECT_EQ(bPlays, rCase.m_szFailure == nullptr);
		if (!bPlays) {
			// The inner check keeps a null failure text out of the string when a clip that should
			// play is refused; the expectation above has reported that already.
			EXPECT_EQ(oLog.Errors(), std::vector<std::string>{"AMoviePlayer: \"" + strPath + "\" does not play: " +
			                                                  (rCase.m_szFailure != nullptr ? rCase.m_szFailure : "")});
			EXPECT_EQ(m_pPlayer->GetDecoder(), nullptr);
			continue;
		}
		// At most 100 updates, or 10 seconds of movie time, so a clip that never ends fails the
		// test instead of hanging it. The short sleep gives the decoder's thread time to work.
		for (int i = 0; i < 100 && m_pPlayer->IsMoviePlaying(); i++) {
			m_pPlayer->Update(0.1f);
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		EXPECT_FALSE(m_pPlayer->IsMoviePlaying());
		// Damage inside a clip that plays is not reported as an error; it ends with the same
		// single event as a whole one.
		EXPECT_EQ(oEvents.m_vecCodes, (std::vector<TINT32>{AMoviePlayer::EVENT_Ended}));
		EXPECT_TRUE(oLog.Errors().empty());
	}
}

// A source that holds its reads is given up after the time limit; a slow one still starts.
TEST(AMovieStartWait, AHeldSourceTimesOutAndASlowOneStarts)
{
	const std::vector<uint8_t> vecClip = VarenFormats::WriteOggClip(VarenFormats::OggClipSpec());
	for (const bool bFed : {false, true}) {
		SCOPED_TRACE(bFed ? "fed late" : "held");
		int aiPipe[2];
		// A pipe stands in for a slow file: reads on it block until data is written or the write
		// end is closed.
		ASSERT_EQ(pipe(aiPipe), 0);
		AMovieFileCallbacks oCallbacks = {&MovieFileRead, &MovieFileClose, fdopen(aiPipe[0], "rb")};
		ASSERT_NE(oCallbacks.m_pFile, nullptr);
		THEORAPLAY_Decoder* pDecoder = StartTheoraDecode(oCallbacks, MOVIE_MAX_BUFFERED_FRAMES, THEORAPLAY_VIDFMT_IYUV);
		ASSERT_NE(pDecoder, nullptr);
		// The file reads whole blocks: the clip comes at the end of the pipe.
		std::thread oFeeder([&] {
			if (!bFed) return;
			std::this_thread::sleep_for(std::chrono::milliseconds(200));
			EXPECT_EQ(write(aiPipe[1], vecClip.data(), vecClip.size()), ssize_t(vecClip.size()));
			// Closing the write end marks the end of the file, without which the reader would keep
			// waiting for more.
			close(aiPipe[1]);
		});
		AMovieStart oStart;
		// The held case waits only 100 ms, since it has to run out. The fed case gets the normal
		// limit, which must be longer than the feeder's delay of 200 ms.
		const AMovieStartResult eStart = WaitForMovieStart(pDecoder, oStart, bFed ? TUINT32(MOVIE_START_WAIT_MS) : 100u);
		EXPECT_EQ(eStart, bFed ? MOVIESTART_Ready : MOVIESTART_TimedOut);
		EXPECT_EQ(oStart.m_pVideo != nullptr, bFed);
		// The feeder uses the pipe and the clip by reference, so it has to finish before either
		// goes away.
		oFeeder.join();
		// The held worker reads on to the end of the pipe before it can be stopped.
		if (!bFed) close(aiPipe[1]);
		THEORAPLAY_freeVideo(oStart.m_pVideo);
		THEORAPLAY_stopDecode(pDecoder);
	}
}

TEST_F(AMoviePlayerTest, PlayMovieDuringAMovieClosesItFirst)
{
	const MovieTestClips& rClips = MovieTestClips::Get();
	MovieEventRecorder oEvents(*m_pPlayer);
	PlayClip(rClips.m_strVideo);
	PlayClip(rClips.m_strChained);
	EXPECT_STREQ(m_pPlayer->GetMovieName(), rClips.m_strChained.c_str());
	EXPECT_EQ(m_pPlayer->GetCurrentFrame()->width, 64u);
	// Replacing a movie throws no event for the one closed; only the explicit StopMovie below
	// does.
	EXPECT_TRUE(oEvents.m_vecCodes.empty());
	m_pPlayer->StopMovie();
	EXPECT_EQ(oEvents.m_vecCodes, (std::vector<TINT32>{AMoviePlayer::EVENT_Stopped}));
	EXPECT_FALSE(m_pPlayer->IsMoviePlaying());
}

TEST(AMoviePlayerGamedir, PrefixJoinsWithOneSeparator)
{
	struct GamedirCase
	{
		const char* m_szPrefix;
		const char* m_szJoined;
	};
	// A separator is added only when the prefix is neither empty nor already ends in one:
	// "C:\Game" gains a backslash, while "/opt/game/" keeps its own slash.
	const GamedirCase kAMoviePlayerGamedirCases[] = {
	    {"", "Data\\Movies\\a.ogv"},
	    {"C:\\Game\\", "C:\\Game\\Data\\Movies\\a.ogv"},
	    {"/opt/game/", "/opt/game/Data\\Movies\\a.ogv"},
	    {"C:\\Game", "C:\\Game\\Data\\Movies\\a.ogv"},
	};
	for (const GamedirCase& rCase : kAMoviePlayerGamedirCases) {
		char szPath[MOVIE_PATH_SIZE];
		EXPECT_TRUE(JoinGamedirPath(rCase.m_szPrefix, "Data\\Movies\\a.ogv", szPath, sizeof(szPath)));
		EXPECT_STREQ(szPath, rCase.m_szJoined) << '"' << rCase.m_szPrefix << '"';
	}
	// The joined text needs 12 bytes with its terminator and there are 8. The result is then
	// empty, not a cut path that might name another file.
	char szShort[8];
	EXPECT_FALSE(JoinGamedirPath("prefix", "name", szShort, sizeof(szShort)));
	EXPECT_STREQ(szShort, "");
}

TEST_F(AMoviePlayerTest, MovieFolderIsFoundUnderTheGamedirFileSystem)
{
	const std::string strRoot = MovieTestClips::Get().m_strFolder + "/gamedir";
	std::filesystem::create_directories(strRoot + "/Data/Movies");
	std::filesystem::copy_file(MovieTestClips::Get().m_strVideo, strRoot + "/Data/Movies/Intro.bik.ogv",
	                           std::filesystem::copy_options::overwrite_existing);
	ASSERT_TRUE(Varen::TFileManager::Create());
	// The file exists, but no "gamedir" file system does yet, so the movie is not found.
	EXPECT_FALSE(m_pPlayer->PlayMovie("Intro", 0, 0));
	// Making the object is enough for the player to find it; it is not handed to the manager here.
	// The manager must already exist at this point.
	Varen::TNativeFileSystem* pGameDir = new Varen::TNativeFileSystem("gamedir");
	pGameDir->SetPrefix(strRoot.c_str());
	EXPECT_TRUE(m_pPlayer->PlayMovie("Intro", 0, 0));
	EXPECT_STREQ(m_pPlayer->GetMovieName(), "Intro");
	m_pPlayer->StopMovie();
	Varen::TFileManager::Destroy();
}

TEST(AMoviePlayerFrames, FrameDurationAndTheDropOfLatePictures)
{
	struct FrameDurationCase
	{
		double m_dRate;
		TINT32 m_iDuration;
	};
	// A rate of 29.97 gives 33.37 ms and so 33. A rate of 0 gives 0 instead of a division by zero.
	for (const FrameDurationCase& rCase : {FrameDurationCase{10.0, 100}, {30.0, 33}, {29.97, 33}, {0.0, 0}})
		EXPECT_EQ(GetMovieFrameDuration(rCase.m_dRate), rCase.m_iDuration) << rCase.m_dRate;

	// Pictures at 0, 100, 200 ... ms: the one kept is the first within a frame duration of the clock.
	struct LateFrameCase
	{
		TUINT32 m_uiClock;
		TINT32 m_iDuration;
		int m_iShown;
	};
	// A picture is kept if its time plus the duration reaches the clock. At clock 100, picture 0
	// just reaches it (0 + 100); at 101 it is too late and picture 1 is shown. With duration 0 the
	// first picture at or after the clock is taken: 300 ms, number 3, for clock 250.
	const LateFrameCase kAMoviePlayerLateCases[] = {
	    {100, 100, 0}, {101, 100, 1}, {350, 100, 3}, {250, 0, 3}, {200, 0, 2},
	};
	for (const LateFrameCase& rCase : kAMoviePlayerLateCases) {
		AMovieFileCallbacks oCallbacks = {&MovieFileRead, &MovieFileClose, OpenMovieFile(MovieTestClips::Get().m_strVideo.c_str())};
		ASSERT_NE(oCallbacks.m_pFile, nullptr);
		THEORAPLAY_Decoder* pDecoder = StartTheoraDecode(oCallbacks, MOVIE_MAX_BUFFERED_FRAMES, THEORAPLAY_VIDFMT_IYUV);
		AMovieStart oStart;
		ASSERT_EQ(WaitForMovieStart(pDecoder, oStart), MOVIESTART_Ready);
		// Without this wait the queue might not yet hold the picture that the clock asks for, and
		// the result would depend on thread timing.
		MovieTestWaitForQueue(pDecoder, 9);
		// AdvanceMovieFrames takes over this picture and replaces the pointer. The last call sets
		// it to null, so nothing is left to free here.
		const THEORAPLAY_VideoFrame* pFrame = oStart.m_pVideo;
		EXPECT_TRUE(AdvanceMovieFrames(pDecoder, pFrame, rCase.m_uiClock, rCase.m_iDuration));
		EXPECT_EQ(MovieTestFrameNumber(pFrame), rCase.m_iShown) << rCase.m_uiClock << " ms, " << rCase.m_iDuration;
		// Past the last picture the movie has ended and nothing is kept.
		EXPECT_FALSE(AdvanceMovieFrames(pDecoder, pFrame, 5000, rCase.m_iDuration));
		EXPECT_EQ(pFrame, nullptr);
		THEORAPLAY_stopDecode(pDecoder);
	}
}

TEST_F(AMoviePlayerTest, WithoutSoundTheFrameTimePacesPicturesAndTheEndIsThrownOnce)
{
	MovieEventRecorder oEvents(*m_pPlayer);
	PlayClip(MovieTestClips::Get().m_strVideo, 0, 9);
	EXPECT_EQ(m_pPlayer->GetFrameDuration(), 100);
	EXPECT_EQ(m_pPlayer->GetChannel().GetHandle(), 0u);
	struct PacingCase
	{
		TFLOAT m_fDeltaTime;
		int m_iShown;
	};
	// The clock after each step is 100, 200, 550, 650, 650 and 950 ms. With a duration of 100 ms,
	// a clock of 550 skips picture 4 (400 + 100) and shows 5, and 950 shows 9. A step of zero
	// changes nothing.
	const PacingCase kAMoviePlayerPacing[] = {{0.1f, 0}, {0.1f, 1}, {0.35f, 5}, {0.1f, 6}, {0.0f, 6}, {0.3f, 9}};
	for (const PacingCase& rCase : kAMoviePlayerPacing) {
		EXPECT_TRUE(m_pPlayer->Update(rCase.m_fDeltaTime));
		EXPECT_EQ(MovieTestFrameNumber(m_pPlayer->GetCurrentFrame()), rCase.m_iShown);
	}
	m_pPlayer->PauseMovie(TTRUE);
	// Ten seconds would run far past the end, so picture 9 staying in place shows that a paused
	// clock does not move.
	m_pPlayer->Update(10.0f);
	EXPECT_EQ(MovieTestFrameNumber(m_pPlayer->GetCurrentFrame()), 9);
	m_pPlayer->PauseMovie(TFALSE);
	// The clock is now 1150 ms, past the time of picture 9 plus its duration. The updates that
	// follow allow for the decoder's thread still finishing.
	m_pPlayer->Update(0.2f);
	MovieTestUpdateUntil(*m_pPlayer, [&] { return !m_pPlayer->IsMoviePlaying(); });
	EXPECT_FALSE(m_pPlayer->IsMoviePlaying());
	EXPECT_TRUE(m_pPlayer->IsFinished());
	EXPECT_EQ(m_pPlayer->GetDecoder(), nullptr);
	EXPECT_EQ(oEvents.m_vecCodes, (std::vector<TINT32>{AMoviePlayer::EVENT_Ended}));
}

TEST_F(AMoviePlayerTest, ALoopingMovieRestartsUnderItsNameAndStopThrowsOnce)
{
	MovieEventRecorder oEvents(*m_pPlayer);
	const std::string& rVideo = MovieTestClips::Get().m_strVideo;
	PlayClip(rVideo, AMoviePlayer::FLAGS_Loop, 9);
	// 1.2 seconds passes the last picture, so the movie restarts. The decoder is started anew, and
	// the check below waits for the event instead of counting on this one call.
	m_pPlayer->Update(1.2f);
	MovieTestUpdateUntil(*m_pPlayer, [&] { return !oEvents.m_vecCodes.empty(); });
	ASSERT_EQ(oEvents.m_vecCodes, (std::vector<TINT32>{AMoviePlayer::EVENT_LoopRestart}));
	EXPECT_TRUE(m_pPlayer->IsMoviePlaying());
	EXPECT_TRUE(m_pPlayer->IsLooping());
	EXPECT_STREQ(m_pPlayer->GetMovieName(), rVideo.c_str());
	// The restart begins again at the first picture, with the extra time of the last step dropped.
	EXPECT_EQ(MovieTestFrameNumber(m_pPlayer->GetCurrentFrame()), 0);
	m_pPlayer->StopMovie();
	// Stopping a player that is already stopped still throws an event, one per call.
	m_pPlayer->StopMovie();
	EXPECT_EQ(oEvents.m_vecCodes,
	          (std::vector<TINT32>{AMoviePlayer::EVENT_LoopRestart, AMoviePlayer::EVENT_Stopped, AMoviePlayer::EVENT_Stopped}));
	EXPECT_FALSE(m_pPlayer->IsMoviePlaying());
}

// Without a sound system, and when the kit refuses the stream (nine channels), the movie plays
// silently by the frame time.
TEST_F(AMoviePlayerTest, ASilentMovieDropsItsPacketsAndEnds)
{
	VarenFormats::OggClipSpec oNineChannels;
	oNineChannels.m_fToneSeconds = 1.0f;
	oNineChannels.m_iChannels = 9;
	const std::string strNineChannels = MovieTestClipPath("ninechannels.ogv", oNineChannels);
	for (bool bKit : {false, true}) {
		SCOPED_TRACE(bKit ? "refused by the kit" : "no sound system");
		// The first pass has no kit and so no sound system at all; in the second the kit exists
		// but refuses the stream. Both must end in the same silent playback.
		std::unique_ptr<MovieTestKit> pKit(bKit ? new MovieTestKit : nullptr);
		MovieEventRecorder oEvents(*m_pPlayer);
		PlayClip(bKit ? strNineChannels : MovieTestClips::Get().m_strTone, 0, 9);
		// HasAudio tells what the clip contains, not what is heard: it is true although no channel
		// was opened.
		EXPECT_TRUE(m_pPlayer->HasAudio());
		EXPECT_EQ(m_pPlayer->GetChannel().GetHandle(), 0u);
		// Kept packets would fill the decoder's queue and stall its pictures.
		for (int i = 0; i < 40 && m_pPlayer->IsMoviePlaying(); i++) {
			m_pPlayer->Update(0.05f);
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		EXPECT_FALSE(m_pPlayer->IsMoviePlaying());
		EXPECT_EQ(oEvents.m_vecCodes, (std::vector<TINT32>{AMoviePlayer::EVENT_Ended}));
	}
}

// The kit's clock paces the pictures; its first packet is heard from the first sample.
TEST_F(AMoviePlayerTest, TheSoundStreamClockPacesPicturesAndPlaysEverySample)
{
	MovieTestKit oKit;
	const std::string& rTone = MovieTestClips::Get().m_strTone;
	// The samples the clip decodes to, from a decoder of its own.
	std::vector<float> vecExpected;
	{
		AMovieFileCallbacks oCallbacks = {&MovieFileRead, &MovieFileClose, OpenMovieFile(rTone.c_str())};
		THEORAPLAY_Decoder* pDecoder = StartTheoraDecode(oCallbacks, MOVIE_MAX_BUFFERED_FRAMES, THEORAPLAY_VIDFMT_IYUV);
		AMovieStart oStart;
		ASSERT_EQ(WaitForMovieStart(pDecoder, oStart), MOVIESTART_Ready);
		ASSERT_EQ(oStart.m_pAudio->channels, 1);
		// With one channel, frames and samples are the same number, so the frame count is the
		// length to copy.
		vecExpected.assign(oStart.m_pAudio->samples, oStart.m_pAudio->samples + oStart.m_pAudio->frames);
		// The picture and the packet are given back while their decoder still exists.
		THEORAPLAY_freeVideo(oStart.m_pVideo);
		THEORAPLAY_freeAudio(oStart.m_pAudio);
		THEORAPLAY_stopDecode(pDecoder);
	}

	PlayClip(rTone, 0, 9);
	ASSERT_NE(m_pPlayer->GetChannel().GetHandle(), 0u);
	// A copy of the channel is kept, to ask about the same sound after the player has let go of
	// it.
	FMOD::Channel oChannel = m_pPlayer->GetChannel();
	float fVolume = 0.0f;
	EXPECT_EQ(oChannel.getVolume(&fVolume), FMOD_OK);
	EXPECT_FLOAT_EQ(fVolume, 1.0f);

	ASSERT_EQ(oKit.m_pSystem->advance(250), FMOD_OK);
	std::vector<float> vecCapture;
	ASSERT_EQ(oKit.m_pSystem->takeCapture(&vecCapture), FMOD_OK);
	// The capture is stereo with left and right interleaved, so it needs two values per mono
	// sample; the left one of sample i is at 2 * i. Starting at 0 proves that no silence comes
	// first and that the packet taken while opening is not lost.
	ASSERT_GE(vecCapture.size(), 2 * vecExpected.size());
	for (size_t i = 0; i < vecExpected.size(); i++) ASSERT_FLOAT_EQ(vecCapture[2 * i], vecExpected[i]) << i;

	// 250 ms of sound: picture 2; the frame time does not move the clock.
	m_pPlayer->Update(0.0f);
	EXPECT_EQ(MovieTestFrameNumber(m_pPlayer->GetCurrentFrame()), 2);
	m_pPlayer->Update(5.0f);
	EXPECT_EQ(MovieTestFrameNumber(m_pPlayer->GetCurrentFrame()), 2);
	// Paused, the sound and so the clock stand still.
	m_pPlayer->PauseMovie(TTRUE);
	ASSERT_EQ(oKit.m_pSystem->advance(300), FMOD_OK);
	unsigned int uiPosition = 0;
	EXPECT_EQ(oChannel.getPosition(&uiPosition, FMOD_TIMEUNIT_MS), FMOD_OK);
	// The position is allowed to be 25 ms off, but the 300 ms passed while paused must not show in
	// it.
	EXPECT_NEAR(uiPosition, 250u, 25u);
	m_pPlayer->PauseMovie(TFALSE);
	ASSERT_EQ(oKit.m_pSystem->advance(300), FMOD_OK);
	m_pPlayer->Update(0.0f);
	// 250 ms plus the 300 ms since the pause ended make 550 ms: picture 4 is too late (400 + 100),
	// so 5 is shown.
	EXPECT_EQ(MovieTestFrameNumber(m_pPlayer->GetCurrentFrame()), 5);

	// The channel stops before the decoder goes: nothing more is pulled from it.
	m_pPlayer->StopMovie();
	// It starts as true so that the false below must have been written by the call, which also
	// returns an error because the channel is gone.
	bool bPlaying = true;
	EXPECT_NE(oChannel.isPlaying(&bPlaying), FMOD_OK);
	EXPECT_FALSE(bPlaying);
	ASSERT_EQ(oKit.m_pSystem->advance(50), FMOD_OK);
	// This first capture may still hold sound from before the stop, so it is taken and only its
	// size is kept; the next 50 ms must be silent.
	ASSERT_EQ(oKit.m_pSystem->takeCapture(&vecCapture), FMOD_OK);
	const size_t uiStopped = vecCapture.size();
	ASSERT_EQ(oKit.m_pSystem->advance(50), FMOD_OK);
	ASSERT_EQ(oKit.m_pSystem->takeCapture(&vecCapture), FMOD_OK);
	for (float fSample : vecCapture) ASSERT_EQ(fSample, 0.0f);
	// The capture did deliver samples after the stop, so the silence is not just an empty buffer.
	EXPECT_GT(uiStopped, 0u);
}

TEST_F(AMoviePlayerTest, MutedPlaybackKeepsTheClockAtVolumeZero)
{
	MovieTestKit oKit;
	EnSaveData::OptionsData oOptionsData = {};
	// Not the full volume, so that 0.7 after unmuting can be told from a channel simply set back
	// to 1.
	oOptionsData.m_iMusicVolume = 7;
	AOptions oOptions(&oOptionsData);
	MovieEventRecorder oEvents(*m_pPlayer);
	PlayClip(MovieTestClips::Get().m_strTone, AMoviePlayer::FLAGS_Muted | AMoviePlayer::FLAGS_Loop, 9);
	FMOD::Channel oChannel = m_pPlayer->GetChannel();
	// A muted movie still opens a channel and plays at volume 0, because that channel is the clock
	// for the pictures.
	ASSERT_NE(oChannel.GetHandle(), 0u);
	float fVolume = 1.0f;
	EXPECT_EQ(oChannel.getVolume(&fVolume), FMOD_OK);
	EXPECT_EQ(fVolume, 0.0f);
	ASSERT_EQ(oKit.m_pSystem->advance(450), FMOD_OK);
	m_pPlayer->Update(0.0f);
	EXPECT_EQ(MovieTestFrameNumber(m_pPlayer->GetCurrentFrame()), 4);

	// A loop restart keeps the movie muted; unmuting restores the music volume.
	for (int i = 0; i < 50 && oEvents.m_vecCodes.empty(); i++) {
		// The kit's time has to advance as well as the frame time: with a channel playing, Update
		// alone would not bring the movie to its end.
		ASSERT_EQ(oKit.m_pSystem->advance(100), FMOD_OK);
		m_pPlayer->Update(0.1f);
	}
	ASSERT_EQ(oEvents.m_vecCodes, (std::vector<TINT32>{AMoviePlayer::EVENT_LoopRestart}));
	EXPECT_TRUE(m_pPlayer->IsMuted());
	// The restart opens a new stream, so the channel is fetched again before its volume is
	// checked.
	oChannel = m_pPlayer->GetChannel();
	EXPECT_EQ(oChannel.getVolume(&fVolume), FMOD_OK);
	EXPECT_EQ(fVolume, 0.0f);
	m_pPlayer->SetMuted(TFALSE);
	EXPECT_EQ(oChannel.getVolume(&fVolume), FMOD_OK);
	EXPECT_FLOAT_EQ(fVolume, 0.7f);
	// The kit and the options are locals while the player belongs to the fixture, so the movie is
	// stopped before they are destroyed.
	m_pPlayer->StopMovie();
}

} // namespace
} // namespace VarenTest
