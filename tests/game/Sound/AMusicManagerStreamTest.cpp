// The music manager's life cycle on the null output: loading, the stream and its start, the
// per-frame update, pause fades, pitch glides, progress and a failing or starving stream.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/IO/AAssetStreaming.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "tests/game/Sound/AMusicManagerFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"

namespace {

using MusicManagerTest::BasicSpec;
using MusicManagerTest::FRAME;
using MusicManagerTest::MusicFixture;

// Drives the music manager through a stream's life on a null output and checks its flags, its FMOD
// channel and its mix after chosen numbers of frames. A test writes music data from a spec, lets
// the manager load it, open the stream and ask for a start, then steps frames. Most requests only
// set state or flag bits, and a later update carries them out, so the checks come in pairs: right
// after the call and after a frame. The order is load, open, start, update, unload. Several tests
// also force the stream's open state to reach the failure paths.
constexpr float kStreamTolerance = 1e-4f;
// Masks out the other stream flags, such as a pending start or a snapshot fade, so that a pause
// case compares its own three bits alone.
constexpr TUINT32 kStreamPauseFlags =
    AMusicManager::SET_MUSIC_PAUSED | AMusicManager::SET_FADE_IN | AMusicManager::SET_FADE_OUT;

// Adds a running sound system to the shared fixture, and helpers that read FMOD's own state, so a
// test can compare what the manager reports with what the channel really does.
class AMusicManagerStreamTest : public MusicFixture
{
protected:
	void SetUp() override
	{
		MusicFixture::SetUp();
		StartSound();
	}

	// Needs a live channel: a failed query is reported as a test failure, and the result then
	// stays false. Use ChannelPlaying where the channel may be gone.
	bool ChannelPaused()
	{
		FMOD::Channel oChannel = Music().GetChannel();
		bool bPaused = false;
		EXPECT_EQ(oChannel.getPaused(&bPaused), FMOD_OK);
		return bPaused;
	}

	// A failed query counts as not playing, so this can also be asked after the music is unloaded
	// or before a channel exists.
	bool ChannelPlaying()
	{
		FMOD::Channel oChannel = Music().GetChannel();
		bool bPlaying = false;
		return oChannel.isPlaying(&bPlaying) == FMOD_OK && bPlaying;
	}

	// Reads through the stream settings and their channel group without a null check, so the music
	// must be loaded and its stream opened first.
	float GroupPitch()
	{
		float fPitch = 0.0f;
		Music().GetStreamSettings()->m_pChannelGroup->getPitch(&fPitch);
		return fPitch;
	}

	// The size is a setting of the whole FMOD system, not of one stream, which is why the manager
	// has to put it back. The unit is read and dropped.
	TUINT32 StreamBufferSize()
	{
		unsigned int uiSize = 0;
		FMOD_TIMEUNIT uiUnit = 0;
		System()->getStreamBufferSize(&uiSize, &uiUnit);
		return uiSize;
	}
};

// The larger buffer lasts from OpenMusicStream to the update that starts the stream. Leaving it in
// place would enlarge the buffers of streams opened later.
TEST_F(AMusicManagerStreamTest, TheStreamOpensWithALargerBufferAndStartsInTheNextUpdate)
{
	const TUINT32 uiSaved = StreamBufferSize();
	EXPECT_EQ(uiSaved, TUINT32(Varen::TSound::DEFAULT_STREAM_BUFFER_SIZE));
	WriteMusic(BasicSpec());
	Music().LoadMusicData(MusicManagerTest::MUSIC_NAME, TFALSE, TFALSE);
	ASSERT_NE(Music().GetStreamSettings(), nullptr);
	EXPECT_EQ(Music().GetNumTracks(), MusicManagerTest::STEMS);
	// Loading only parses the data and makes the settings; the stream itself waits for
	// OpenMusicStream.
	EXPECT_EQ(Music().GetStream(), nullptr);

	Music().OpenMusicStream();
	ASSERT_NE(Music().GetStream(), nullptr);
	ASSERT_NE(Music().GetStreamSettings()->m_pChannelGroup, nullptr);
	EXPECT_EQ(StreamBufferSize(), AMusicManager::MUSIC_STREAM_BUFFER_SIZE);
	Music().StartMusic(TFALSE);
	EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_START_PENDING, 0u);
	// Handle 0 means that no channel has been made yet: StartMusic has only left its pending bit
	// for the update.
	EXPECT_EQ(Music().GetChannel().GetHandle(), 0u);

	Frame();
	EXPECT_TRUE(ChannelPlaying());
	EXPECT_FALSE(ChannelPaused());
	EXPECT_EQ(Music().GetStreamFlags() & AMusicManager::SET_START_PENDING, 0u);
	EXPECT_EQ(StreamBufferSize(), uiSaved);
	EXPECT_GT(Music().GetPosition(), 0u);

	Music().UnloadMusic();
	EXPECT_EQ(Music().GetStream(), nullptr);
	EXPECT_EQ(Music().GetStreamSettings(), nullptr);
	EXPECT_FALSE(ChannelPlaying());
}

TEST_F(AMusicManagerStreamTest, TheThreeDMaskMakesStemsThreeDimensional)
{
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	oSpec.m_iNumTracks = 3;
	// Bit i of the mask stands for stem i, so 0b100 makes stem 2 three-dimensional and leaves
	// stems 0 and 1 flat.
	oSpec.m_ui3DMask = 0b100;
	oSpec.m_vecPans.resize(3);
	// Key frames and snapshots carry one volume per stem, so their lists have to grow together
	// with m_iNumTracks and the pans.
	for (auto& rKeyFrame : oSpec.m_vecRegular) rKeyFrame.m_vecVolumes.resize(3);
	for (auto& rSnapshot : oSpec.m_vecSnapshots) rSnapshot.m_vecVolumes.resize(3);
	StartMusic(oSpec);
	EXPECT_EQ(Music().GetNumTracks(), 3);
	EXPECT_EQ(Music().GetTrackFlags(0), AMusicManager::TRACK_2D);
	EXPECT_EQ(Music().GetTrackFlags(1), AMusicManager::TRACK_2D);
	EXPECT_EQ(Music().GetTrackFlags(2), AMusicManager::TRACK_3D);
	// An index past the last stem gives no flags instead of reading beyond the track table.
	EXPECT_EQ(Music().GetTrackFlags(3), 0);
	// A 3D stem without a position stays silent.
	EXPECT_EQ(StemLevel(2, FMOD_SPEAKER_FRONT_LEFT), 0.0f);
	EXPECT_NEAR(StemLevel(1, FMOD_SPEAKER_FRONT_LEFT), 0.3f, kStreamTolerance);
}

// The music's projects load through the event-group loader's bounded wait; its groups are queued.
TEST_F(AMusicManagerStreamTest, ProjectsLoadThroughTheLoaderAndTheGroupsAreQueued)
{
	// The first project holds the effects group, the second the group named in the string list, so
	// each of the two ways to name a group needs its own project.
	const struct
	{
		const char* m_szFile;
		const char* m_szText;
	} aStreamProjects[] = {
	    {"Plom07", "project Plom07\ncategory music\ncategory INGAME\nbank StreamMain.fsb\n"
	               "sound tone hz=440 ms=40 rate=22050\ngroup SFX/MUSIC_SFX\nevent sting sample=StreamMain.fsb:tone\n"},
	    {"StreamMusic", "project StreamMusic\ncategory music\nbank StreamMusic.fsb\n"
	                    "sound tone hz=330 ms=40 rate=22050\ngroup MUSIC/STINGS\nevent hit sample=StreamMusic.fsb:tone\n"},
	};
	for (const auto& rProject : aStreamProjects) {
		VarenFormats::KitPackProject oProject;
		std::string strError;
		ASSERT_TRUE(VarenFormats::ParseKitPackText(rProject.m_szText, oProject, strError)) << strError;
		const VarenFormats::KitPackBytes vecProject = VarenFormats::WriteKitProject(oProject);
		const VarenFormats::KitPackBytes vecBank = VarenFormats::WriteKitBank(oProject.m_vecBanks[0]);
		// The temporary stream is closed at the end of the statement, so the file is complete on
		// disk before the music asks for it.
		std::ofstream(std::string("Data/Sound/EN/") + rProject.m_szFile + ".fev", std::ios::binary)
		    .write(reinterpret_cast<const char*>(vecProject.data()), std::streamsize(vecProject.size()));
		std::ofstream("Data/Sound/EN/" + oProject.m_vecBanks[0].m_strFile, std::ios::binary)
		    .write(reinterpret_cast<const char*>(vecBank.data()), std::streamsize(vecBank.size()));
	}
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	oSpec.m_strProject = "StreamMusic";
	oSpec.m_strSFXGroup = "SFX/MUSIC_SFX";
	oSpec.m_vecStrings = {"MUSIC/STINGS"};
	oSpec.m_bLoadGroups = true;
	// An index into m_vecStrings: 0 picks "MUSIC/STINGS", which the loader must list after the
	// effects group.
	oSpec.m_vecLoadGroups = {0};
	WriteMusic(oSpec);

	// Has to exist before LoadMusicData, which is not handed a loader yet is expected to fill this
	// one.
	ASoundLoadHelper oLoader;
	Music().LoadMusicData(MusicManagerTest::MUSIC_NAME, TTRUE, TFALSE);
	// Only the projects are loaded at this point. The groups are known by path and still wait, in
	// the order effects group first, then the listed strings.
	EXPECT_EQ(oLoader.GetState(), ASoundLoadHelper::LOADEDPROJECTS);
	ASSERT_EQ(oLoader.GetProjectCount(), 2);
	EXPECT_STREQ(oLoader.GetProjectFileName(0), "Plom07.fev");
	EXPECT_STREQ(oLoader.GetProjectFileName(1), "StreamMusic.fev");
	ASSERT_EQ(oLoader.GetGroupCount(), 2);
	EXPECT_STREQ(oLoader.GetGroupPath(0), "SFX/MUSIC_SFX");
	EXPECT_STREQ(oLoader.GetGroupPath(1), "MUSIC/STINGS");
	Music().UnloadMusic();
}

TEST_F(AMusicManagerStreamTest, AnAsynchronousLoadIsParsedWhenTheAssetStreamingCompletesIt)
{
	WriteMusic(BasicSpec());
	AAssetStreaming oStreaming;
	Music().LoadMusicData(MusicManagerTest::MUSIC_NAME, TFALSE, TTRUE);
	// Nothing is parsed before the streaming object is updated, however quickly the read itself
	// may finish.
	EXPECT_EQ(Music().GetStreamSettings(), nullptr);
	// Bounded to 1000 tries with a millisecond's sleep in each, so a load that never completes
	// fails the assertion below instead of hanging the run.
	for (TINT i = 0; i < 1000 && Music().GetStreamSettings() == nullptr; ++i) {
		oStreaming.Update(FRAME);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	ASSERT_NE(Music().GetStreamSettings(), nullptr);
	// The finished load must give its job back, or repeated level loads would use up the pool.
	EXPECT_EQ(oStreaming.GetNumFreeJobs(), AAssetStreaming::JOB_COUNT);
	Music().UnloadMusic();
}

// Music data the reader refuses leaves no music: nothing opens, updates and unloading are safe.
TEST_F(AMusicManagerStreamTest, RefusedMusicDataLeavesNoMusic)
{
	// Each row names a symbol and points to the spec's switch for it, so exactly one symbol is
	// left out of otherwise valid data.
	const struct
	{
		const char* m_szMissing;
		bool VarenFormats::MusicDataSpec::*m_pbSymbol;
	} aStreamRefusals[] = {
	    {"MusicData", &VarenFormats::MusicDataSpec::m_bKeyFrameSymbol},
	    {"MusicSFXGroup", &VarenFormats::MusicDataSpec::m_bSFXGroupSymbol},
	    {"MusicStringList", &VarenFormats::MusicDataSpec::m_bStringListSymbol},
	};
	for (const auto& rCase : aStreamRefusals) {
		SCOPED_TRACE(rCase.m_szMissing);
		VarenFormats::MusicDataSpec oSpec = BasicSpec();
		oSpec.*rCase.m_pbSymbol = false;
		WriteMusic(oSpec);
		// Created before the load so that it catches the errors the load reports.
		VarenTest::LogCapture oLog;
		Music().LoadMusicData(MusicManagerTest::MUSIC_NAME, TFALSE, TFALSE);
		EXPECT_FALSE(oLog.Errors().empty());
		EXPECT_EQ(Music().GetStreamSettings(), nullptr);
		// These calls run without settings or a stream, and must leave both the manager and the
		// frame loop working.
		Music().OpenMusicStream();
		Music().StartMusic(TFALSE);
		Frames(2);
		EXPECT_EQ(Music().GetStream(), nullptr);
		EXPECT_FALSE(Music().SetSnapshot("inked"));
		Music().UnloadMusic();
	}
}

enum StreamPauseSetUp
{
	STREAM_RUNNING,
	STREAM_LOCKED,
	STREAM_FORCED,
	STREAM_PAUSED_AT_ONCE,
	STREAM_PAUSED_BY_FADE,
	STREAM_HELD_SILENT,
};

// Each row: the state before, one PauseMusic call, the pause bits right after it and the
// channel's pause state a second later.
TEST_F(AMusicManagerStreamTest, PauseMusicFollowsLocksHoldsAndFades)
{
	// The two immediate rows differ. A pause with fade 0 acts at once and leaves no bit, while a
	// resume with fade 0 leaves SET_MUSIC_PAUSED for a later update to carry out. A locked,
	// forced, already paused or silently held stream takes no new bits at all.
	const struct
	{
		const char* m_szCase;
		StreamPauseSetUp m_eSetUp;
		bool m_bPause;
		float m_fFade;
		TUINT32 m_uiFlags;
		bool m_bChannelPaused;
	} aStreamPauseCases[] = {
	    {"fade out", STREAM_RUNNING, true, 0.5f, AMusicManager::SET_MUSIC_PAUSED | AMusicManager::SET_FADE_OUT, true},
	    {"pause at once", STREAM_RUNNING, true, 0.0f, 0, true},
	    {"locked", STREAM_LOCKED, true, 0.5f, 0, false},
	    {"forced", STREAM_FORCED, true, 0.5f, 0, true},
	    {"already paused", STREAM_PAUSED_AT_ONCE, true, 0.5f, 0, true},
	    {"fade in", STREAM_PAUSED_BY_FADE, false, 0.5f, AMusicManager::SET_FADE_IN, false},
	    {"resume at once", STREAM_PAUSED_BY_FADE, false, 0.0f, AMusicManager::SET_MUSIC_PAUSED, false},
	    {"held silent", STREAM_HELD_SILENT, false, 0.5f, 0, true},
	};
	for (const auto& rCase : aStreamPauseCases) {
		SCOPED_TRACE(rCase.m_szCase);
		VarenFormats::MusicDataSpec oSpec = BasicSpec();
		// The comparison yields 1 for the held row alone; the other rows start audibly.
		oSpec.m_iSilentStart = rCase.m_eSetUp == STREAM_HELD_SILENT;
		StartMusic(oSpec);
		switch (rCase.m_eSetUp) {
		case STREAM_LOCKED: Music().SetPauseLocked(TTRUE); break;
		case STREAM_FORCED: Music().SetForcedPause(TTRUE); break;
		case STREAM_PAUSED_AT_ONCE: Music().PauseMusicImmediately(); break;
		case STREAM_PAUSED_BY_FADE:
			// The 60 frames outlast the half-second fade, so the row begins from a finished pause
			// and not from the middle of a fade.
			Music().PauseMusic(TTRUE, 0.5f);
			Frames(60);
			ASSERT_TRUE(ChannelPaused());
			break;
		case STREAM_HELD_SILENT: ASSERT_TRUE(Music().IsHeldSilent()); break;
		default: break;
		}

		Music().PauseMusic(rCase.m_bPause, rCase.m_fFade);
		EXPECT_EQ(Music().GetStreamFlags() & kStreamPauseFlags, rCase.m_uiFlags);
		Frames(60);
		EXPECT_EQ(ChannelPaused(), rCase.m_bChannelPaused);
		// A finished fade leaves the volume at its end: 0 paused, the option volume running.
		if (rCase.m_fFade > 0.0f && rCase.m_uiFlags != 0) {
			EXPECT_FLOAT_EQ(Music().GetTrackGroupVolume(AMusicManager::TARGETS_MUSIC), rCase.m_bChannelPaused ? 0.0f : 1.0f);
		}
		// The rows share one manager, so the lock and the forced pause are lifted before the next
		// row starts its music.
		Music().SetPauseLocked(TFALSE);
		Music().SetForcedPause(TFALSE);
		Music().UnloadMusic();
	}
}

// Every frame of a pause fade moves the volume part of the remaining way; a second request
// starts again from where the first had come.
TEST_F(AMusicManagerStreamTest, ASecondPauseDuringAFadeRestartsFromTheCurrentVolumes)
{
	StartMusic();
	Music().PauseMusic(TTRUE, 0.5f);
	Frames(10);
	const float fReached = Music().GetTrackGroupVolume(AMusicManager::TARGETS_MUSIC);
	EXPECT_GT(fReached, 0.0f);
	EXPECT_LT(fReached, 1.0f);
	Music().PauseMusic(TTRUE, 0.5f);
	Frame();
	// The first frame after the request still shows the start of the fade, since the elapsed time
	// counts from the following frame. A restart from full volume would show up here as a jump to
	// 1.
	EXPECT_FLOAT_EQ(Music().GetTrackGroupVolume(AMusicManager::TARGETS_MUSIC), fReached);
	Frame();
	EXPECT_LT(Music().GetTrackGroupVolume(AMusicManager::TARGETS_MUSIC), fReached);
	EXPECT_FALSE(ChannelPaused());
	// Half a second is 30 frames. With the two frames above, 32 have passed since the second
	// request, enough to finish the fade and pause.
	Frames(30);
	EXPECT_TRUE(ChannelPaused());
	EXPECT_TRUE(Music().IsMusicPaused());
}

TEST_F(AMusicManagerStreamTest, APitchGlideReachesItsTargetAndMayPauseAtItsEnd)
{
	StartMusic();
	// With no glide time the new pitch counts as shifted at once, but the channel group only gets
	// it in the next update.
	Music().SetPitch(0.5f, 0.0f, TFALSE);
	EXPECT_TRUE(Music().IsPitchShifted());
	Frame();
	EXPECT_FLOAT_EQ(GroupPitch(), 0.5f);

	// From 0.5 to 0.1 over 0.5 s, then paused: the pause menu's slow-down.
	Music().SetPitch(0.1f, 0.5f, TTRUE);
	// A frame applies the pitch for the time elapsed before it. The four frames therefore show 0.5
	// at 0 s, 0.5 - 0.4 * 0.25 / 0.5 = 0.3 at 0.25 s, 0.1 at 0.5 s, and the pause only in the
	// frame after the target was reached.
	Frame(0.25f);
	EXPECT_FLOAT_EQ(GroupPitch(), 0.5f);
	Frame(0.25f);
	EXPECT_NEAR(GroupPitch(), 0.3f, kStreamTolerance);
	Frame(0.25f);
	EXPECT_NEAR(GroupPitch(), 0.1f, kStreamTolerance);
	EXPECT_FALSE(ChannelPaused());
	Frame(0.25f);
	EXPECT_NEAR(GroupPitch(), 0.1f, kStreamTolerance);
	EXPECT_TRUE(ChannelPaused());
	EXPECT_EQ(Music().GetStreamFlags() & AMusicManager::SET_PAUSE_AFTER_GLIDE, 0u);

	Music().PauseMusic(TFALSE, 0.0f);
	Music().ResetPitch(0.0f);
	EXPECT_FALSE(Music().IsPitchShifted());
	Frame();
	EXPECT_FLOAT_EQ(GroupPitch(), 1.0f);
	// Matches the two SetPitch calls and the ResetPitch above; the pause calls add nothing.
	EXPECT_EQ(Music().m_iManualSoundStops, 3);
}

TEST_F(AMusicManagerStreamTest, ProgressStaysWithinItsMaximum)
{
	// A maximum of 0 or less falls back to 10000. The sum is limited after each addition: 300 -
	// 500 ends at 0, not -200, and 0x7FFFFFFF is cut to 10000 before the 1 is added, which would
	// otherwise overflow.
	const struct
	{
		TINT m_iMaximum;
		std::vector<TINT> m_vecAdded;
		TINT m_iProgress;
		TINT m_iMaximumSet;
	} aStreamProgressCases[] = {
	    {0, {}, 0, 10000},
	    {-5, {250}, 250, 10000},
	    {400, {300, 300}, 400, 400},
	    {400, {300, -500}, 0, 400},
	    {10000, {0x7FFFFFFF, 1}, 10000, 10000},
	};
	for (const auto& rCase : aStreamProgressCases) {
		SCOPED_TRACE(rCase.m_iMaximum);
		AMusicManager oMusic;
		oMusic.SetProgressMaximum(rCase.m_iMaximum);
		for (TINT iPoints : rCase.m_vecAdded) oMusic.AddProgress(iPoints);
		EXPECT_EQ(oMusic.GetProgressMaximum(), rCase.m_iMaximumSet);
		EXPECT_EQ(oMusic.GetProgress(), rCase.m_iProgress);
		// No frame runs on this separate manager, so the percentage has to be brought up to date
		// by hand.
		oMusic.UpdatePercentage();
		EXPECT_GE(oMusic.GetPercentage(), 0.0f);
		EXPECT_LE(oMusic.GetPercentage(), 100.0f);
	}
}

// The stream name "default" gives a level without music: no sound, and updates do no work.
TEST_F(AMusicManagerStreamTest, AStreamNamedDefaultDoesNoUpdateWork)
{
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	oSpec.m_strStream = "default";
	StartMusic(oSpec);
	EXPECT_EQ(Music().GetStream(), nullptr);
	ASSERT_NE(Music().GetStreamSettings(), nullptr);
	ASSERT_TRUE(Music().SetSnapshot("instruction"));
	Music().AddProgress(5000);
	Frames(5);
	EXPECT_EQ(Music().GetChannel().GetHandle(), 0u);
	// The 5000 points are stored, yet the percentage stays 0 and both flags stay set, because no
	// update gets as far as handling them.
	EXPECT_FLOAT_EQ(Music().GetPercentage(), 0.0f);
	EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_SNAPSHOT_FADE_IN, 0u);
	EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_START_PENDING, 0u);
	EXPECT_EQ(Music().GetProgress(), 5000);
}

TEST_F(AMusicManagerStreamTest, AStarvingStreamIsMutedUntilFed)
{
	StartMusic();
	// The last argument marks the stream as starving while its open state still looks healthy, so
	// the manager cannot rely on the state alone.
	FMOD::Kit_SetOpenState(Music().GetStream(), FMOD_OPENSTATE_READY, FMOD_OK, true);
	Music().AddProgress(5000);
	Frame();
	bool bMuted = false;
	Music().GetChannel().getMute(&bMuted);
	EXPECT_TRUE(bMuted);
	// The starving frame stops before the mix.
	EXPECT_FLOAT_EQ(Music().GetPercentage(), 0.0f);

	FMOD::Kit_SetOpenState(Music().GetStream(), FMOD_OPENSTATE_READY, FMOD_OK, false);
	Frame();
	Music().GetChannel().getMute(&bMuted);
	EXPECT_FALSE(bMuted);
	// Once fed, the same update unmutes the channel and runs the mix: 5000 of 10000 points give
	// 50.
	EXPECT_FLOAT_EQ(Music().GetPercentage(), 50.0f);
}

// A stream in the error state (or whose medium went away) skips the frame and is opened again
// by that update; it keeps the progress and plays on in the next. A stream that fails again
// before it has played is left alone.
TEST_F(AMusicManagerStreamTest, AFailedStreamIsOpenedAgainByTheNextUpdate)
{
	const struct
	{
		FMOD_OPENSTATE m_eState;
		FMOD_RESULT m_eResult;
	} aStreamFailures[] = {
	    {FMOD_OPENSTATE_ERROR, FMOD_ERR_FILE_EOF},
	    {FMOD_OPENSTATE_ERROR, FMOD_ERR_FILE_DISKEJECTED},
	};
	for (const auto& rCase : aStreamFailures) {
		SCOPED_TRACE(rCase.m_eResult);
		StartMusic();
		Music().AddProgress(3000);
		// One played frame before the failure matters, since only a stream that has played is
		// opened again.
		Frame();
		FMOD::Sound* pBroken = Music().GetStream();
		FMOD::Kit_SetOpenState(pBroken, rCase.m_eState, rCase.m_eResult, false);
		VarenTest::LogCapture oLog;
		Frame();
		EXPECT_TRUE(oLog.Saw("the music stream failed"));
		ASSERT_NE(Music().GetStream(), nullptr);
		// The failing update only reopens the stream and leaves the start pending, so the channel
		// is silent for this one frame.
		EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_START_PENDING, 0u);
		EXPECT_FALSE(ChannelPlaying());

		Frame();
		EXPECT_TRUE(ChannelPlaying());
		EXPECT_FALSE(ChannelPaused());
		EXPECT_EQ(Music().GetProgress(), 3000);
		EXPECT_FLOAT_EQ(Music().GetPercentage(), 30.0f);

		// The reopened stream has played a frame, so its failure earns another reopening. The
		// stream that results is made to fail before its first frame, and the unchanged pointer
		// after three updates shows that it is not opened over and over.
		FMOD::Sound* pReopened = Music().GetStream();
		FMOD::Kit_SetOpenState(pReopened, rCase.m_eState, rCase.m_eResult, false);
		Frame();
		FMOD::Sound* pAgain = Music().GetStream();
		FMOD::Kit_SetOpenState(pAgain, rCase.m_eState, rCase.m_eResult, false);
		Frames(3);
		EXPECT_EQ(Music().GetStream(), pAgain);
		Music().UnloadMusic();
	}
}

// While the stream plays (open state 6) the mix runs once per update: a snapshot's clock moves by
// the frame time, not twice that.
TEST_F(AMusicManagerStreamTest, TheMixRunsOncePerUpdateWhileTheStreamPlays)
{
	StartMusic();
	FMOD_OPENSTATE eState = FMOD_OPENSTATE_READY;
	ASSERT_EQ(Music().GetStream()->getOpenState(&eState), FMOD_OK);
	// The case depends on this state: in any other the test would pass without having exercised
	// the playing path.
	ASSERT_EQ(eState, FMOD_OPENSTATE_PLAYING);
	ASSERT_TRUE(Music().SetSnapshot("inked"));
	Frame(0.25f);
	Frame(0.25f);
	// Works out as 0.3 + 0.125 = 0.425. A clock advanced twice in a frame would have carried the
	// fade further by now.
	EXPECT_NEAR(StemLevel(0, FMOD_SPEAKER_FRONT_LEFT), 0.3f + 0.5f * 0.25f, kStreamTolerance);
}

TEST_F(AMusicManagerStreamTest, ASilentStartHoldsTheChannelUntilProgressIsMade)
{
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	oSpec.m_iSilentStart = 1;
	StartMusic(oSpec);
	EXPECT_TRUE(Music().IsSnapshotActiveByName("silent"));
	EXPECT_TRUE(Music().IsHeldSilent());
	EXPECT_TRUE(ChannelPaused());
	// An ordinary resume does not lift the silent hold; here it takes progress and the update
	// after it.
	Music().PauseMusic(TFALSE, 0.0f);
	EXPECT_TRUE(ChannelPaused());

	Music().AddProgress(100);
	Frame();
	EXPECT_FALSE(ChannelPaused());
	EXPECT_FALSE(Music().IsHeldSilent());
	// The release also starts fading out the "silent" snapshot, so the music does not jump to full
	// level.
	EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_SNAPSHOT_FADE_OUT, 0u);
}

// A level restart: the pitch glides back, the manual sounds stop and the stream starts over.
TEST_F(AMusicManagerStreamTest, RestartingTheMusicStartsTheStreamOver)
{
	StartMusic();
	Music().SetPitch(0.5f, 0.0f, TFALSE);
	Music().AddProgress(4000);
	Frames(30);
	// Kept to tell a new channel from the old one merely moved back to its start.
	const TUINT32 uiChannel = Music().GetChannel().GetHandle();
	Music().RestartMusic();
	EXPECT_FALSE(Music().IsPitchShifted());
	// One stop belongs to the SetPitch above and one to the restart.
	EXPECT_EQ(Music().m_iManualSoundStops, 2);
	EXPECT_EQ(Music().GetProgress(), 0);
	Frame();
	EXPECT_NE(Music().GetChannel().GetHandle(), uiChannel);
	EXPECT_TRUE(ChannelPlaying());
	// The old channel had run for 30 frames, about half a second at half pitch or some 250 ms, so
	// a position below 100 shows a fresh start.
	EXPECT_LT(Music().GetPosition(), 100u);
}

} // namespace
