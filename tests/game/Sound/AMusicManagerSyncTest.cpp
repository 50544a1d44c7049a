// Music-synchronised sounds on the null output: a one-second looping stream whose music data
// has a beat every 100 ms (and one past the stream's end), bars at 300 and 700 ms, the chord
// C maj 7th and melody 2 from the start; the effect and colour events live in a kitpack project.
// A sound is seen to start when its event's instance count goes up.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "tests/game/Sound/AMusicManagerFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"

namespace {

using MusicManagerTest::MusicFixture;
using Varen::TVector4;

constexpr TUINT32 kSyncNever = 0xFFFFFFFFu;
constexpr TUINT32 kSyncLookAhead = AMusicManager::SYNC_LOOK_AHEAD_MS;
// One frame of the fixture's clock moves the stream 16 or 17 ms.
constexpr TUINT32 kSyncFrameMs = 17;
constexpr TUINT32 kSyncChordCmaj7 = (1u << 2) | (1u << 10) | (1u << 13);
constexpr TUINT32 kSyncChordGSharp = (1u << 6) | (1u << 7);
constexpr const char* kSyncEffects = "SFX/MUSIC_SFX";
constexpr const char* kSyncColours = "MUSIC/COLOURS";

// Effects (prefix "mus_") and colour voices; tones outlast every test, so an instance that started
// is still counted at the end.
constexpr const char* kSyncProject = "project Plom07\n"
                                     "category music\n"
                                     "category INGAME\n"
                                     "bank SyncTones.fsb\n"
                                     "sound tone hz=440 ms=4000 rate=8000\n"
                                     "group SFX/MUSIC_SFX\n"
                                     "event mus_gate_open sample=SyncTones.fsb:tone maxplay=8\n"
                                     "event mus_stinger sample=SyncTones.fsb:tone maxplay=8\n"
                                     "event mus_stinger|Cmaj|7th sample=SyncTones.fsb:tone maxplay=8 param=shake,0,1\n"
                                     "event mus_shaker_loop sample=SyncTones.fsb:tone loop=1 maxplay=20 param=shake,0,1\n"
                                     "group MUSIC/COLOURS\n"
                                     "event colour0 sample=SyncTones.fsb:tone maxplay=4\n"
                                     "event colour3 sample=SyncTones.fsb:tone maxplay=4\n"
                                     "event colour3_m2 sample=SyncTones.fsb:tone maxplay=4\n"
                                     "event colour7 sample=SyncTones.fsb:tone maxplay=4\n"
                                     "event colour8 sample=SyncTones.fsb:tone maxplay=4\n";

// Strings of the colour table: the group, then the event names.
enum : uint16_t
{
	SYNC_STRING_GROUP,
	SYNC_STRING_COLOUR0,
	SYNC_STRING_COLOUR3,
	SYNC_STRING_COLOUR3_M2,
	SYNC_STRING_COLOUR7,
	SYNC_STRING_COLOUR8,
	SYNC_STRING_UNUSED,
};

VarenFormats::MusicDataSpec SyncSpec()
{
	VarenFormats::MusicDataSpec oSpec = MusicManagerTest::BasicSpec();
	oSpec.m_strSFXGroup = kSyncEffects;
	oSpec.m_strSFXPrefix = "mus_";
	oSpec.m_vecStrings = {kSyncColours, "colour0", "colour3", "colour3_m2", "colour7", "colour8", "unused"};
	oSpec.m_bSyncPoints = true;
	oSpec.m_vecBeats = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1100};
	oSpec.m_vecBars = {300, 700};
	oSpec.m_vecChordChanges = {{0, kSyncChordCmaj7}};
	oSpec.m_vecMelodyChanges = {{0, 2}};
	// Record i holds colour i; records 1, 2, 4, 5 and 6 name a string that is no event.
	oSpec.m_bBuildingColours = true;
	const uint16_t auiNames[9] = {SYNC_STRING_COLOUR0, SYNC_STRING_UNUSED, SYNC_STRING_UNUSED,
	                              SYNC_STRING_COLOUR3, SYNC_STRING_UNUSED, SYNC_STRING_UNUSED,
	                              SYNC_STRING_UNUSED,  SYNC_STRING_COLOUR7, SYNC_STRING_COLOUR8};
	for (int32_t i = 0; i < 9; ++i) {
		VarenFormats::MusicDataColour oColour;
		oColour.m_iColour = i;
		if (i == 3) oColour.m_vecEntries.push_back({5, SYNC_STRING_UNUSED, SYNC_STRING_GROUP});
		if (i == 3) oColour.m_vecEntries.push_back({2, SYNC_STRING_COLOUR3_M2, SYNC_STRING_GROUP});
		oColour.m_vecEntries.push_back({0, auiNames[i], SYNC_STRING_GROUP});
		oSpec.m_vecColours.push_back(oColour);
	}
	return oSpec;
}

class AMusicManagerSyncTest : public MusicFixture
{
protected:
	void SetUp() override
	{
		MusicFixture::SetUp();
		StartSound();
		VarenFormats::KitPackProject oProject;
		std::string strError;
		ASSERT_TRUE(VarenFormats::ParseKitPackText(kSyncProject, oProject, strError)) << strError;
		WriteSyncFile("Data/Sound/EN/Plom07.fev", VarenFormats::WriteKitProject(oProject));
		WriteSyncFile("Data/Sound/EN/" + oProject.m_vecBanks[0].m_strFile, VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));
	}

	void TearDown() override
	{
		if (m_pMusic != nullptr) m_pMusic->UnloadMusic();
		m_pLoader.reset();
		MusicFixture::TearDown();
	}

	static void WriteSyncFile(const std::string& a_strPath, const std::vector<uint8_t>& a_rBytes)
	{
		std::ofstream(a_strPath, std::ios::binary)
		    .write(reinterpret_cast<const char*>(a_rBytes.data()), std::streamsize(a_rBytes.size()));
	}

	// The music with its projects, its stream started in the first frame.
	void StartSync(const VarenFormats::MusicDataSpec& a_rSpec = SyncSpec())
	{
		WriteMusic(a_rSpec);
		m_pLoader = std::make_unique<ASoundLoadHelper>();
		Music().LoadMusicData(MusicManagerTest::MUSIC_NAME, TTRUE, TFALSE);
		Music().OpenMusicStream();
		Music().StartMusic(TFALSE);
		Frame();
	}

	// Started instances of an event that are still playing.
	int Playing(const char* a_szGroup, const char* a_szEvent)
	{
		FMOD::EventProject* pProject = nullptr;
		FMOD::EventGroup* pGroup = nullptr;
		FMOD::Event oEvent;
		FMOD_EVENT_INFO oInfo;
		if (m_pSound->GetEventSystem()->getProject("Plom07", &pProject) != FMOD_OK ||
		    pProject->getGroup(a_szGroup, false, &pGroup) != FMOD_OK ||
		    pGroup->getEvent(a_szEvent, FMOD_EVENT_INFOONLY, &oEvent) != FMOD_OK ||
		    oEvent.getInfo(nullptr, nullptr, &oInfo) != FMOD_OK)
			return -1;
		return oInfo.instancesactive;
	}
	int Effect(const char* a_szEvent) { return Playing(kSyncEffects, a_szEvent); }

	TUINT32 Position() { return Music().GetPosition(); }

	// Frames until the position the next update reads is at least a_uiMs.
	void RunToPosition(TUINT32 a_uiMs)
	{
		for (TINT i = 0; i < 200 && Position() < a_uiMs; ++i) Frame();
	}

	// Frames until the event gains an instance: the stream position the update that started it
	// read, or kSyncNever.
	TUINT32 RunUntilStarted(const char* a_szGroup, const char* a_szEvent, TINT a_iMaxFrames = 120)
	{
		const int iBefore = Playing(a_szGroup, a_szEvent);
		for (TINT i = 0; i < a_iMaxFrames; ++i) {
			const TUINT32 uiPosition = Position();
			Frame();
			if (Playing(a_szGroup, a_szEvent) > iBefore) return uiPosition;
		}
		return kSyncNever;
	}

	void PlayEffect(const char* a_szName, TUINT32 a_uiFlags, const char* a_szSnapshot = nullptr)
	{
		Music().PlayMusicSFX(a_szName, a_uiFlags, TVector4(1.0f, 2.0f, 3.0f, 1.0f), a_szSnapshot);
	}

	std::unique_ptr<ASoundLoadHelper> m_pLoader;
};

// The update that starts a queued sound is the first whose position plus the look-ahead reaches
// the sync point.
void ExpectSyncFiredAt(TUINT32 a_uiPosition, TUINT32 a_uiPoint)
{
	ASSERT_NE(a_uiPosition, kSyncNever);
	EXPECT_GE(a_uiPosition + kSyncLookAhead, a_uiPoint);
	EXPECT_LT(a_uiPosition + kSyncLookAhead, a_uiPoint + kSyncFrameMs);
}

} // namespace

TEST_F(AMusicManagerSyncTest, QueuedSoundsStartWhenThePositionPlusTheLookAheadReachesTheirBeatOrBar)
{
	StartSync();
	ASSERT_NE(Music().GetStream(), nullptr);
	PlayEffect("gate_open", 0x1);
	PlayEffect("stinger", AMusicManager::SFX_BAR | 0x1);
	EXPECT_EQ(Effect("mus_gate_open"), 0);
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), 100);
	// The chord's variant of the stinger, on the first bar.
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_stinger|Cmaj|7th"), 300);
	EXPECT_EQ(Effect("mus_gate_open"), 1);

	// Queued later, a sound waits for the next beat.
	RunToPosition(420);
	PlayEffect("gate_open", 0x1);
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), 500);
}

// A beat stored past the stream's end stays armed until the stream loops; the loop disarms it and
// the beats of the next pass come again.
TEST_F(AMusicManagerSyncTest, ALoopingStreamDisarmsTheCursorsAndTheBeatsStartOver)
{
	StartSync();
	RunToPosition(930);
	PlayEffect("gate_open", 0x1);
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), 100);
}

TEST_F(AMusicManagerSyncTest, ANotTwiceSoundQueuedTwiceBeforeTheBarPlaysOnce)
{
	StartSync();
	const TUINT32 uiNotTwice = AMusicManager::SFX_BAR | AMusicManager::SFX_NOT_TWICE | 0x1;
	PlayEffect("gate_open", uiNotTwice);
	PlayEffect("gate_open", uiNotTwice);
	// The same sound on the other queue is no duplicate.
	PlayEffect("gate_open", AMusicManager::SFX_NOT_TWICE | 0x1);
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), 100);
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), 300);
	RunToPosition(800);
	EXPECT_EQ(Effect("mus_gate_open"), 2);
}

// On a frame with a bar and a beat, a single bar sound holds the beat queue back a beat; a bar
// group does not.
TEST_F(AMusicManagerSyncTest, ASingleBarSoundSuppressesTheBeatQueueAndABarGroupDoesNot)
{
	const struct
	{
		const char* m_szCase;
		TUINT32 m_uiBarFlags;
		TUINT32 m_uiBeat;
	} aSyncBarCases[] = {
	    {"single", AMusicManager::SFX_BAR | 0x1, 400},
	    {"group", AMusicManager::SFX_BAR | AMusicManager::SFX_GROUP | 0x1, 300},
	};
	for (const auto& rCase : aSyncBarCases) {
		SCOPED_TRACE(rCase.m_szCase);
		StartSync();
		const int iStingers = Effect("mus_stinger|Cmaj|7th");
		RunToPosition(200);
		PlayEffect("stinger", rCase.m_uiBarFlags);
		PlayEffect("gate_open", 0x1);
		ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), rCase.m_uiBeat);
		EXPECT_EQ(Effect("mus_stinger|Cmaj|7th"), iStingers + 1);
		Music().UnloadMusic();
		m_pLoader.reset();
	}
}

TEST_F(AMusicManagerSyncTest, StartFlagsPlayAtOnceAndNeverQueue)
{
	StartSync();
	PlayEffect("gate_open", AMusicManager::SFX_START_NOW);
	EXPECT_EQ(Effect("mus_gate_open"), 1);
	PlayEffect("stinger", AMusicManager::SFX_START_NOW_AT);
	EXPECT_EQ(Effect("mus_stinger|Cmaj|7th"), 1);
	RunToPosition(800);
	EXPECT_EQ(Effect("mus_gate_open"), 1);
	EXPECT_EQ(Effect("mus_stinger|Cmaj|7th"), 1);
}

TEST(AMusicManagerChordTest, ChordTextsNameTheMasksComponents)
{
	const struct
	{
		TUINT32 m_uiMask;
		TINT m_iLength;
		const char* m_szText;
	} aSyncChordTexts[] = {
	    {1u << 21, 128, "ending"},
	    {kSyncChordGSharp, 128, "G#"},
	    {kSyncChordCmaj7, 128, "Cmaj|7th"},
	    {(1u << 0) | (1u << 11) | (1u << 19) | (1u << 20), 128, "A|sus4|+intro"},
	    {0, 128, "None"},
	    {1u << 22, 128, "None"},
	    {kSyncChordCmaj7, 5, "Cmaj"},
	};
	for (const auto& rCase : aSyncChordTexts) {
		char szText[128] = "unwritten";
		AMusicManager::GetChordName(rCase.m_uiMask, szText, rCase.m_iLength);
		EXPECT_STREQ(szText, rCase.m_szText) << std::hex << rCase.m_uiMask;
	}
}

// "<prefix><name>|<chord>" when the group has it, else the plain "<prefix><name>".
TEST_F(AMusicManagerSyncTest, EffectsTakeTheChordsVariantOrFallBackToThePlainName)
{
	VarenFormats::MusicDataSpec oSpec = SyncSpec();
	oSpec.m_vecChordChanges = {{0, kSyncChordCmaj7}, {500, kSyncChordGSharp}};
	StartSync(oSpec);
	PlayEffect("stinger", AMusicManager::SFX_START_NOW);
	PlayEffect("gate_open", AMusicManager::SFX_START_NOW);
	EXPECT_EQ(Effect("mus_stinger|Cmaj|7th"), 1);
	EXPECT_EQ(Effect("mus_stinger"), 0);
	EXPECT_EQ(Effect("mus_gate_open"), 1);

	RunToPosition(550);
	EXPECT_EQ(Music().GetChordMask(), kSyncChordGSharp);
	PlayEffect("stinger", AMusicManager::SFX_START_NOW);
	EXPECT_EQ(Effect("mus_stinger"), 1);
	EXPECT_EQ(Effect("mus_stinger|Cmaj|7th"), 1);
	// A name the group lacks plays nothing.
	PlayEffect("fanfare", AMusicManager::SFX_START_NOW);
	EXPECT_EQ(Effect("mus_stinger"), 1);
	EXPECT_EQ(Effect("mus_gate_open"), 1);
}

TEST_F(AMusicManagerSyncTest, TheSixteenthLoopStopsTheOldestAndLoopsStopByName)
{
	StartSync();
	FMOD::EventProject* pProject = nullptr;
	FMOD::EventGroup* pGroup = nullptr;
	ASSERT_EQ(m_pSound->GetEventSystem()->getProject("Plom07", &pProject), FMOD_OK);
	ASSERT_EQ(pProject->getGroup(kSyncEffects, false, &pGroup), FMOD_OK);
	std::vector<FMOD::Event> vecLoops(AMusicManager::MAX_PLOOPS + 1);
	for (FMOD::Event& rLoop : vecLoops) {
		ASSERT_EQ(pGroup->getEvent("mus_shaker_loop", FMOD_EVENT_DEFAULT, &rLoop), FMOD_OK);
		ASSERT_EQ(rLoop.start(), FMOD_OK);
		Music().AddMusicSFXLoop(rLoop, 0, 1.0f);
	}
	auto fnSyncLoopPlaying = [](FMOD::Event a_oLoop) {
		FMOD_EVENT_STATE uiState = 0;
		return a_oLoop.getState(&uiState) == FMOD_OK && (uiState & FMOD_EVENT_STATE_PLAYING) != 0;
	};
	EXPECT_FALSE(fnSyncLoopPlaying(vecLoops[0]));
	for (size_t i = 1; i < vecLoops.size(); ++i) EXPECT_TRUE(fnSyncLoopPlaying(vecLoops[i])) << i;

	// Through the effect call as well; stopping by the event's name ignores case.
	PlayEffect("shaker_loop", AMusicManager::SFX_LOOP | AMusicManager::SFX_START_NOW);
	EXPECT_FALSE(fnSyncLoopPlaying(vecLoops[1]));
	EXPECT_EQ(Effect("mus_shaker_loop"), AMusicManager::MAX_PLOOPS);
	Music().StopMusicSFXLoop("SHAKER_LOOP");
	EXPECT_EQ(Effect("mus_shaker_loop"), 0);
}

// A loop answers to the effect name it was started under, whichever chord variant the start
// took; the kit's full event name is no effect name.
TEST_F(AMusicManagerSyncTest, LoopsAnswerToTheirEffectName)
{
	const struct
	{
		const char* m_szEvent;
		const char* m_szName;
		bool m_bAnswers;
	} aSyncLoopNameCases[] = {
	    {"mus_shaker_loop", "shaker_loop", true},
	    {"mus_shaker_loop", "Shaker_Loop", true},
	    {"mus_stinger|Cmaj|7th", "stinger", true},
	    {"mus_shaker_loop", "mus_shaker_loop", false},
	    {"mus_shaker_loop", "shaker", false},
	    {"mus_stinger|Cmaj|7th", "stinger|Cmaj|7", false},
	};
	StartSync();
	FMOD::EventProject* pProject = nullptr;
	FMOD::EventGroup* pGroup = nullptr;
	ASSERT_EQ(m_pSound->GetEventSystem()->getProject("Plom07", &pProject), FMOD_OK);
	ASSERT_EQ(pProject->getGroup(kSyncEffects, false, &pGroup), FMOD_OK);
	for (const auto& rCase : aSyncLoopNameCases) {
		SCOPED_TRACE(std::string(rCase.m_szEvent) + " as " + rCase.m_szName);
		FMOD::Event oLoop;
		ASSERT_EQ(pGroup->getEvent(rCase.m_szEvent, FMOD_EVENT_DEFAULT, &oLoop), FMOD_OK);
		ASSERT_EQ(oLoop.start(), FMOD_OK);
		Music().AddMusicSFXLoop(oLoop, 0, 1.0f);
		FMOD::EventParameter oShake;
		ASSERT_EQ(oLoop.getParameterByIndex(-1, &oShake), FMOD_OK);
		ASSERT_EQ(oShake.setValue(0.25f), FMOD_OK);
		Music().SetMusicSFXLoopParameter(rCase.m_szName, 0.75f);
		float fShake = 0.0f;
		ASSERT_EQ(oShake.getValue(&fShake), FMOD_OK);
		EXPECT_EQ(fShake, rCase.m_bAnswers ? 0.75f : 0.25f);
		Music().StopMusicSFXLoop(rCase.m_szName);
		EXPECT_EQ(Effect(rCase.m_szEvent), rCase.m_bAnswers ? 0 : 1);
		Music().StopAllMusicSFXLoops();
	}
}

// An event's parameter, by index or by name, takes values clamped to its range.
TEST_F(AMusicManagerSyncTest, EventParametersAreSetClampedToTheirRange)
{
	StartSync();
	FMOD::EventProject* pProject = nullptr;
	FMOD::EventGroup* pGroup = nullptr;
	ASSERT_EQ(m_pSound->GetEventSystem()->getProject("Plom07", &pProject), FMOD_OK);
	ASSERT_EQ(pProject->getGroup(kSyncEffects, false, &pGroup), FMOD_OK);
	FMOD::Event oLoop;
	ASSERT_EQ(pGroup->getEvent("mus_shaker_loop", FMOD_EVENT_DEFAULT, &oLoop), FMOD_OK);
	ASSERT_EQ(oLoop.start(), FMOD_OK);
	const ASoundEvent oEvent{oLoop.GetHandle()};
	FMOD::EventParameter oShake;
	ASSERT_EQ(oLoop.getParameter("shake", &oShake), FMOD_OK);
	const struct
	{
		TINT m_iIndex;
		const char* m_szName;
		float m_fValue;
		float m_fExpected;
	} aSyncParameterCases[] = {
	    {0, nullptr, 0.5f, 0.5f}, {-1, nullptr, 5.0f, 1.0f}, {0, "shake", -3.0f, 0.0f},
	    {0, "shake", 0.25f, 0.25f}, {0, "missing", 0.75f, 0.25f}, {3, nullptr, 0.75f, 0.25f},
	};
	for (const auto& rCase : aSyncParameterCases) {
		if (rCase.m_szName != nullptr)
			ASoundInterface::SetEventParameter(oEvent, rCase.m_szName, rCase.m_fValue);
		else
			ASoundInterface::SetEventParameter(oEvent, rCase.m_iIndex, rCase.m_fValue);
		float fShake = -1.0f;
		ASSERT_EQ(oShake.getValue(&fShake), FMOD_OK);
		EXPECT_EQ(fShake, rCase.m_fExpected) << rCase.m_iIndex << " " << (rCase.m_szName ? rCase.m_szName : "") << " " << rCase.m_fValue;
	}
	ASoundInterface::SetEventParameter(ASoundEvent{}, 0, 0.5f);
	oLoop.stop(true);
}

// Colours 8..15 sound as colour record 7 and the ink, 16, as record 8; a record's first entry of
// the current melody (2) or of any melody is taken.
TEST_F(AMusicManagerSyncTest, BuildingColoursResolveAgainstTheirColourRecords)
{
	const struct
	{
		TINT m_iColour;
		const char* m_szEvent;
	} aSyncColourCases[] = {
	    {12, "colour7"}, {8, "colour7"}, {16, "colour8"}, {3, "colour3_m2"}, {0, "colour0"},
	};
	StartSync();
	const TVector4 vPosition(4.0f, 5.0f, 6.0f, 1.0f);
	for (const auto& rCase : aSyncColourCases) {
		SCOPED_TRACE(rCase.m_iColour);
		Music().PlayBuildingColourSound(rCase.m_iColour, nullptr, &vPosition);
		const TUINT32 uiFired = RunUntilStarted(kSyncColours, rCase.m_szEvent);
		EXPECT_NE(uiFired, kSyncNever);
	}
	EXPECT_EQ(Playing(kSyncColours, "colour3"), 0);

	// A record without a matching event plays nothing; the queue moves on.
	Music().PlayBuildingColourSound(1, nullptr, &vPosition);
	PlayEffect("gate_open", 0x1);
	EXPECT_NE(RunUntilStarted(kSyncEffects, "mus_gate_open"), kSyncNever);
}

// Paused music reaches no beat: a waiting sound plays on the first beat after the pause if that
// comes within its 10 s, and is dropped otherwise.
TEST_F(AMusicManagerSyncTest, AQueuedSoundIsDroppedAfterTenSecondsWithoutItsBeat)
{
	const struct
	{
		TINT m_iUpdates;
		int m_iPlayed;
	} aSyncTimeOutCases[] = {
	    {599, 1},
	    {601, 0},
	};
	for (const auto& rCase : aSyncTimeOutCases) {
		SCOPED_TRACE(rCase.m_iUpdates);
		StartSync();
		const int iBefore = Effect("mus_gate_open");
		// Stop just before the update that would reach the beat at 200 ms.
		RunToPosition(200 - kSyncLookAhead);
		Music().PauseMusic(TTRUE, 0.0f);
		PlayEffect("gate_open", 0x1);
		Frames(rCase.m_iUpdates - 1);
		Music().PauseMusic(TFALSE, 0.0f);
		Frame();
		EXPECT_EQ(Effect("mus_gate_open"), iBefore + rCase.m_iPlayed);
		Music().UnloadMusic();
		m_pLoader.reset();
	}
}

TEST_F(AMusicManagerSyncTest, CancelledAndUnresolvedSoundsLeaveTheQueue)
{
	StartSync();
	PlayEffect("stinger", 0x1);
	Music().CancelMusicSFX("stinger");
	// A named group the project lacks is reported and nothing plays.
	Music().QueueSyncSound(-1, 0, AMusicManager::SYNC_TIME_OUT, AMusicManager::SFX_NAMED_GROUP | 0x1, nullptr,
	                       "SFX/NO_SUCH_GROUP", nullptr, 0);
	PlayEffect("gate_open", 0x1);
	VarenTest::LogCapture oLog;
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), 200);
	EXPECT_TRUE(oLog.Saw("SFX/NO_SUCH_GROUP"));
	EXPECT_EQ(Effect("mus_stinger|Cmaj|7th"), 0);
	EXPECT_EQ(Effect("mus_stinger"), 0);
}

// The colour table is optional: without it a painted building sounds nothing and the queue goes on.
TEST_F(AMusicManagerSyncTest, WithoutAColourTableBuildingsSoundNothing)
{
	VarenFormats::MusicDataSpec oSpec = SyncSpec();
	oSpec.m_bBuildingColours = false;
	StartSync(oSpec);
	const TVector4 vPosition(4.0f, 5.0f, 6.0f, 1.0f);
	Music().PlayBuildingColourSound(7, nullptr, &vPosition);
	PlayEffect("gate_open", 0x1);
	ExpectSyncFiredAt(RunUntilStarted(kSyncEffects, "mus_gate_open"), 200);
	EXPECT_EQ(Playing(kSyncColours, "colour7"), 0);
}
