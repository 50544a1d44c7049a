// The stem mix: regular key frames, snapshots and their fades, and the speaker levels written to
// the music channel, checked on the captured output of the null output.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Cameras/ACameraManager.h"
#include "game/Sound/AMusicManager.h"
#include "tests/game/Sound/AMusicManagerFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using MusicManagerTest::BasicSpec;
using MusicManagerTest::FRAME;
using MusicManagerTest::MusicFixture;
using MusicManagerTest::Volumes;

constexpr float kMixTolerance = 1e-4f;

class AMusicManagerMixTest : public MusicFixture
{
protected:
	void SetUp() override
	{
		MusicFixture::SetUp();
		StartSound();
	}

	// Both front speakers of the last mixed frame carry the expected stem volumes.
	void ExpectOutput(const std::vector<float>& a_vecVolumes)
	{
		const std::vector<float> vecOut = LastOutput();
		ASSERT_EQ(vecOut.size(), 2u);
		EXPECT_NEAR(vecOut[0], Expected(a_vecVolumes), kMixTolerance);
		EXPECT_NEAR(vecOut[1], Expected(a_vecVolumes), kMixTolerance);
	}
	void ExpectOutput(float a_fVolume) { ExpectOutput(Volumes(a_fVolume)); }
};

TEST_F(AMusicManagerMixTest, TheRegularMixPicksOrBlendsTheKeyFramesAroundThePercentage)
{
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	oSpec.m_vecRegular = {{10.0f, Volumes(0.2f)}, {50.0f, Volumes(0.6f)}, {100.0f, Volumes(1.0f)}};
	StartMusic(oSpec);
	const struct
	{
		float m_fPercentage;
		float m_fVolume;
	} aMixRegularCases[] = {
	    {0.0f, 0.2f},  // below the first key frame
	    {10.0f, 0.2f}, // on the first
	    {30.0f, 0.4f}, // half way to the second
	    {50.0f, 0.6f}, // exactly on the inner one
	    {75.0f, 0.8f},  {100.0f, 1.0f},
	    {120.0f, 1.0f}, // above the last
	};
	for (const auto& rCase : aMixRegularCases) {
		SCOPED_TRACE(rCase.m_fPercentage);
		float afMix[AMusicManager::AMUSICMANAGER_MAX_TRACKS] = {};
		Music().GetRegularMix(afMix, rCase.m_fPercentage);
		for (float fVolume : afMix) EXPECT_NEAR(fVolume, rCase.m_fVolume, kMixTolerance);
	}
}

TEST_F(AMusicManagerMixTest, ProgressDrivesTheMixHeardOnTheChannel)
{
	StartMusic();
	ExpectOutput(0.3f);

	Music().AddProgress(5000);
	Frame();
	EXPECT_FLOAT_EQ(Music().GetPercentage(), 50.0f);
	EXPECT_NEAR(StemLevel(0, FMOD_SPEAKER_FRONT_LEFT), 0.6f, kMixTolerance);
	ExpectOutput(0.6f);

	Music().AddProgress(20000);
	Frame();
	ExpectOutput(0.9f);
}

// Pans of the music data place each 2D stem between the front speakers.
TEST_F(AMusicManagerMixTest, APannedStemLosesLevelOnTheFarSide)
{
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	oSpec.m_vecPans[0] = -0.5f;
	oSpec.m_vecPans[1] = 1.0f;
	StartMusic(oSpec);
	EXPECT_NEAR(StemLevel(0, FMOD_SPEAKER_FRONT_LEFT), 0.3f, kMixTolerance);
	EXPECT_NEAR(StemLevel(0, FMOD_SPEAKER_FRONT_RIGHT), 0.15f, kMixTolerance);
	EXPECT_NEAR(StemLevel(1, FMOD_SPEAKER_FRONT_LEFT), 0.0f, kMixTolerance);
	EXPECT_NEAR(StemLevel(1, FMOD_SPEAKER_FRONT_RIGHT), 0.3f, kMixTolerance);
}

// Type 0 replaces the regular 0.3, type 1 limits it from above and type 2 from below.
TEST_F(AMusicManagerMixTest, SnapshotTypesReplaceOrLimitTheRegularVolume)
{
	StartMusic();
	const struct
	{
		const char* m_szSnapshot;
		float m_fVolume;
	} aMixTypeCases[] = {
	    {"instruction", 1.0f},
	    {"combo", 0.3f},
	    {"gallery", 0.5f},
	};
	for (const auto& rCase : aMixTypeCases) {
		SCOPED_TRACE(rCase.m_szSnapshot);
		ASSERT_TRUE(Music().SetSnapshot(rCase.m_szSnapshot));
		// Fade-in 0: fully applied in the first mix.
		Frame();
		EXPECT_TRUE(Music().IsSnapshotActiveByName(rCase.m_szSnapshot));
		ExpectOutput(rCase.m_fVolume);
		Frame();
		ExpectOutput(rCase.m_fVolume);
	}
}

TEST_F(AMusicManagerMixTest, ASnapshotFadesInHoldsAndFadesOutOverItsTimes)
{
	StartMusic();
	ASSERT_TRUE(Music().SetSnapshot("inked"));
	EXPECT_TRUE(Music().IsInkedSnapshotActive());
	Frame(0.5f);
	ExpectOutput(0.3f);
	Frame(0.5f);
	ExpectOutput(0.55f);
	Frame(0.5f);
	ExpectOutput(0.8f);
	Frame(0.5f);
	EXPECT_EQ(Music().GetStreamFlags() & AMusicManager::SET_SNAPSHOT_FADE_IN, 0u);
	ExpectOutput(0.8f);

	Music().EndSnapshot();
	EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_SNAPSHOT_FADE_OUT, 0u);
	Frame(1.0f);
	ExpectOutput(0.8f);
	Frame(1.0f);
	ExpectOutput(0.55f);
	Frame(1.0f);
	ExpectOutput(0.3f);
	Frame(1.0f);
	EXPECT_FALSE(Music().IsSnapshotActive());
	EXPECT_EQ(Music().GetCurrentSnapshot(), nullptr);
	ExpectOutput(0.3f);
}

// "inked" over a held "vistacam" starts from a copy of vistacam's volumes, not the regular mix.
TEST_F(AMusicManagerMixTest, ASnapshotOverAHeldOneFadesFromItsCopy)
{
	StartMusic();
	ASSERT_TRUE(Music().SetSnapshot("vistacam"));
	Frame(1.0f);
	Frame(1.0f);
	Frame(1.0f);
	ExpectOutput(0.2f);

	ASSERT_TRUE(Music().SetSnapshot("inked"));
	EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_SNAPSHOT_FROM_TEMP, 0u);
	Frame(0.5f);
	ExpectOutput(0.2f);
	Frame(0.5f);
	ExpectOutput(0.5f);
	Frame(0.5f);
	ExpectOutput(0.8f);
}

// Re-applied half way through its fade-out, a snapshot resumes half way through its fade-in:
// "electrocution" limits the full 0.9 to 0.5.
TEST_F(AMusicManagerMixTest, ASnapshotReappliedWhileFadingOutResumesItsFadeIn)
{
	StartMusic();
	Music().AddProgress(10000);
	ASSERT_TRUE(Music().SetSnapshot("electrocution"));
	Frame(1.0f);
	Frame(1.0f);
	Frame(1.0f);
	ExpectOutput(0.5f);
	Music().EndSnapshot();
	Frame(1.0f);
	ExpectOutput(0.5f);

	ASSERT_TRUE(Music().SetSnapshot("electrocution"));
	EXPECT_NE(Music().GetStreamFlags() & AMusicManager::SET_SNAPSHOT_FADE_IN, 0u);
	// 1 s of the 2 s fade-out becomes 0.5 s of the 1 s fade-in: half way from 0.9 to 0.5.
	Frame(0.0f);
	ExpectOutput(0.7f);
}

TEST_F(AMusicManagerMixTest, TheRainbowMixStaysWhileLocked)
{
	StartMusic();
	Music().StartRainbowMusic();
	Frame();
	ExpectOutput(0.6f);
	Music().EndSnapshot();
	Music().AddProgress(5000);
	Frames(3);
	EXPECT_TRUE(Music().IsSnapshotActiveByName("rainbow"));
	EXPECT_FLOAT_EQ(Music().GetPercentage(), 0.0f);
	ExpectOutput(0.6f);
}

// An unknown name is named once, for the class that asked, and changes nothing.
TEST_F(AMusicManagerMixTest, SetSnapshotReportsUnknownNamesAndChangesNothing)
{
	StartMusic();
	VarenTest::LogCapture oLog;
	EXPECT_FALSE(Music().SetSnapshot("nosuchmix", "game/Entities/APropGrassBomb.cpp"));
	EXPECT_FALSE(Music().SetSnapshot("NoSuchMix"));
	EXPECT_FALSE(Music().IsSnapshotActive());
	EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"APropGrassBomb: music snapshot 'nosuchmix' not found; the mix stays as it is"});
	// Sorted by first byte: the search for "inked" stops at "rainbow" when it comes first.
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	auto fnFind = [&oSpec](const char* a_szName) {
		return std::find_if(oSpec.m_vecSnapshots.begin(), oSpec.m_vecSnapshots.end(),
		                    [a_szName](const auto& r) { return r.m_strName == a_szName; });
	};
	std::iter_swap(fnFind("inked"), fnFind("rainbow"));
	Music().UnloadMusic();
	StartMusic(oSpec);
	EXPECT_FALSE(Music().SetSnapshot("inked"));
	EXPECT_TRUE(Music().SetSnapshot("rainbow"));
}

TEST_F(AMusicManagerMixTest, TheBossRoundPicksItsSnapshotUnlessTheInkedOneHolds)
{
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	for (const char* szName : {"bosslevel1", "bosslevel4", "bosslevelfinal"})
		oSpec.m_vecSnapshots.push_back(MusicManagerTest::Snapshot(szName, 0, 0.4f, 0.0f, 0.0f));
	// Sorted by first byte, "b" goes before "c".
	std::rotate(oSpec.m_vecSnapshots.begin(), oSpec.m_vecSnapshots.end() - 3, oSpec.m_vecSnapshots.end());
	const struct
	{
		TINT m_iRound;
		bool m_bInked;
		const char* m_szSnapshot;
	} aMixBossCases[] = {
	    {0, false, "bosslevel1"},     {3, false, "bosslevel4"}, {4, false, "bosslevelfinal"},
	    {7, false, "bosslevelfinal"}, {-1, false, nullptr},     {1, false, nullptr},
	    {2, true, "inked"},
	};
	for (const auto& rCase : aMixBossCases) {
		SCOPED_TRACE(rCase.m_iRound);
		StartMusic(oSpec);
		if (rCase.m_bInked) Music().StartInkedSnapshot();
		Music().SetBossLevel(rCase.m_iRound);
		EXPECT_EQ(Music().GetBossLevel(), rCase.m_iRound);
		if (rCase.m_szSnapshot == nullptr)
			EXPECT_EQ(Music().GetCurrentSnapshotName(), nullptr);
		else
			EXPECT_STREQ(Music().GetCurrentSnapshotName(), rCase.m_szSnapshot);
		Music().UnloadMusic();
	}
}

// A pressure switch drops progress to score marker 0; the louder mix fades into the new one.
TEST_F(AMusicManagerMixTest, DroppingToTheFirstMarkerFadesTheOldMixOut)
{
	StartMusic();
	Music().AddProgress(10000);
	Frame();
	ExpectOutput(0.9f);
	Music().DropProgressToFirstMarker();
	EXPECT_EQ(Music().GetProgress(), 2000);
	Frame(2.5f);
	// 20 % gives 0.42; half way through the 5 s fade from 0.9.
	ExpectOutput(0.9f);
	Frame(2.5f);
	ExpectOutput(0.66f);
	Frame(2.5f);
	Frame(FRAME);
	ExpectOutput(0.42f);
}

// Without a "conversation" snapshot a conversation falls back to the mix of score marker 1 (50 %)
// over the reference key frame's fade-in (2 s), only when the music is above it and not inked.
TEST_F(AMusicManagerMixTest, AConversationFallsBackToTheMixOfTheSecondScoreMarker)
{
	const struct
	{
		TINT m_iProgress;
		bool m_bInked;
		bool m_bConversation;
	} aMixConversationCases[] = {
	    {10000, false, true},
	    {3000, false, false},
	    {10000, true, false},
	};
	for (const auto& rCase : aMixConversationCases) {
		SCOPED_TRACE(rCase.m_iProgress);
		StartMusic();
		if (rCase.m_bInked) Music().StartInkedSnapshot();
		Music().AddProgress(rCase.m_iProgress);
		Frame();
		VarenTest::LogCapture oLog;
		Music().StartConversationMix();
		EXPECT_EQ(Music().IsConversationActive(), rCase.m_bConversation);
		EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING), 0u) << "the fallback is no miss";
		if (rCase.m_bConversation) {
			Frame(1.0f);
			ExpectOutput(0.9f);
			Frame(1.0f);
			ExpectOutput(0.75f);
			Frame(1.0f);
			ExpectOutput(0.6f);
		}
		Music().UnloadMusic();
	}
}

// A positioned 3D stem is placed from the current camera (here at the origin looking along +z):
// its side takes the level, and beyond 20 units it fades out towards 200. Muted, it is silent.
TEST_F(AMusicManagerMixTest, AThreeDStemIsPlacedFromTheCamera)
{
	ACameraManager oCameras;
	VarenFormats::MusicDataSpec oSpec = BasicSpec();
	oSpec.m_ui3DMask = 0x80;
	StartMusic(oSpec);
	const struct
	{
		Varen::TVector4 m_vPosition;
		bool m_bMuted;
		float m_fLeft;
		float m_fRight;
	} aMix3DCases[] = {
	    {{10.0f, 0.0f, 0.0f, 1.0f}, false, 1.0f, 0.0f},
	    {{-10.0f, 0.0f, 0.0f, 1.0f}, false, 0.0f, 1.0f},
	    {{0.0f, 0.0f, 110.0f, 1.0f}, false, 0.25f, 0.25f},
	    {{0.0f, 0.0f, 250.0f, 1.0f}, false, 0.0f, 0.0f},
	    {{10.0f, 0.0f, 0.0f, 1.0f}, true, 0.0f, 0.0f},
	};
	for (const auto& rCase : aMix3DCases) {
		SCOPED_TRACE(rCase.m_vPosition.x + rCase.m_vPosition.z);
		Music().SetTrackPosition(7, rCase.m_vPosition);
		Music().SetTrackMuted(7, rCase.m_bMuted);
		Frame();
		EXPECT_NEAR(StemLevel(7, FMOD_SPEAKER_FRONT_LEFT), rCase.m_fLeft, kMixTolerance);
		EXPECT_NEAR(StemLevel(7, FMOD_SPEAKER_FRONT_RIGHT), rCase.m_fRight, kMixTolerance);
		std::vector<float> vecVolumes = Volumes(0.3f);
		vecVolumes[7] = rCase.m_fLeft;
		const std::vector<float> vecOut = LastOutput();
		ASSERT_EQ(vecOut.size(), 2u);
		EXPECT_NEAR(vecOut[0], Expected(vecVolumes), kMixTolerance);
	}
}

// Without a sound system no snapshot is looked for: every request reports success.
TEST(AMusicManagerMixSilentTest, WithoutSoundSetSnapshotReportsTrue)
{
	AMusicManager oMusic;
	EXPECT_TRUE(oMusic.SetSnapshot("inked"));
	EXPECT_TRUE(oMusic.SetSnapshot("nosuchmix"));
	EXPECT_FALSE(oMusic.IsSnapshotActive());
	EXPECT_EQ(oMusic.FindSnapshot("inked"), nullptr);
}

class AMusicManagerSpeakerTest : public MusicFixture, public ::testing::WithParamInterface<FMOD_SPEAKERMODE>
{
};

// Only the speakers the mode uses are written, never the low-frequency one; the rest stay silent.
// SetTrackPan keeps its pan in the stem's last level (side right), which no mode writes.
TEST_P(AMusicManagerSpeakerTest, OnlyTheModesMusicSpeakersAreWritten)
{
	StartSound(GetParam());
	StartMusic();
	Music().SetTrackPan(0, -1.0f);
	EXPECT_FLOAT_EQ(StemLevel(0, FMOD_SPEAKER_SIDE_RIGHT), -1.0f);
	Frames(2);
	const std::vector<float> vecOut = LastOutput();
	if (GetParam() == FMOD_SPEAKERMODE_STEREO) {
		ASSERT_EQ(vecOut.size(), 2u);
		EXPECT_NEAR(vecOut[0], Expected(0.3f), kMixTolerance);
		EXPECT_NEAR(vecOut[1], Expected(0.3f), kMixTolerance);
		return;
	}
	ASSERT_EQ(vecOut.size(), 6u);
	const float afSpeakers[6] = {Expected(0.3f), Expected(0.3f), 0.0f, 0.0f, 0.0f, 0.0f};
	for (TINT s = 0; s < 6; ++s) EXPECT_NEAR(vecOut[s], afSpeakers[s], kMixTolerance) << "speaker " << s;
}

INSTANTIATE_TEST_SUITE_P(Modes, AMusicManagerSpeakerTest,
                         ::testing::Values(FMOD_SPEAKERMODE_STEREO, FMOD_SPEAKERMODE_5POINT1));

} // namespace
