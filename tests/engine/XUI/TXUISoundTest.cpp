// Sound elements made from writer-built scene files, played through a recording audio whose
// channel ids carry a generation, so a channel kept after its sound ended is recognised.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIAudio.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUISound.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUISoundData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

// Every call that reaches the audio, in order.
std::vector<std::string> s_vecTXUISoundAudioLog;

// One second of the UI's timelines, in frames.
const uint32_t TXUISOUND_FRAMES_PER_SECOND = uint32_t(std::lround(1.0f / TXUITimelineControl::SECONDS_PER_FRAME));

// Three decimals let gains be compared as log text: -12 dB is 10^(-12/20) = 0.2512 and prints as
// "0.251".
std::string TXUISoundVolumeText(float a_fVolume)
{
	char szText[16];
	snprintf(szText, sizeof(szText), "%.3f", a_fVolume);
	return szText;
}

// A bank of "click.wav" and "music.wav". A channel id is its slot + 1 in the low byte and the slot's
// generation above; a channel ends when the test says so, and its slot serves the next play.
class TXUISoundRecordingAudio : public TXUIAudio
{
public:
	// A slot outlives the sounds played in it. Its generation only grows, so ids from earlier
	// plays stop matching once the slot is used again.
	struct Channel
	{
		uint32_t m_uiGeneration = 0;
		bool m_bPlaying = false;
		const std::string* m_pSound = nullptr;
		float m_fVolume = 0.0f;
	};

	TBOOL LoadSoundBank(const TCHAR*) override { return TTRUE; }
	TBOOL UnloadSoundBank() override { return TTRUE; }
	// Logs the name before looking it up, so failed lookups show too. The match is exact and
	// case-sensitive, so a sound is found only if the element has already turned its path into the
	// bank's form. The handle is the address of the bank's own string, which PlaySound casts back.
	t_Sound FindSound(const TCHAR* a_szName) override
	{
		s_vecTXUISoundAudioLog.push_back(std::string("find ") + a_szName);
		for (const std::string& rSound : m_astrSounds)
			if (rSound == a_szName) return &rSound;
		return TNULL;
	}
	// Takes the lowest free slot. The first play gets slot 0 and generation 1, id 0x101; once that
	// sound has ended, the next play there gets generation 2, id 0x201.
	TBOOL PlaySound(t_Sound a_pSound, TFLOAT a_fVolume, t_Channel& a_ruiChannel) override
	{
		const std::string* pSound = static_cast<const std::string*>(a_pSound);
		s_vecTXUISoundAudioLog.push_back("play " + *pSound + " " + TXUISoundVolumeText(a_fVolume));
		uint32_t uiSlot = 0;
		while (m_aChannels[uiSlot].m_bPlaying) ++uiSlot;
		Channel& rChannel = m_aChannels[uiSlot];
		// The old generation is read before the assignment overwrites the slot, so the count
		// carries on instead of restarting at 1.
		rChannel = {rChannel.m_uiGeneration + 1, true, pSound, a_fVolume};
		a_ruiChannel = (rChannel.m_uiGeneration << 8) | (uiSlot + 1);
		return TTRUE;
	}
	// A stop without a channel returns before the log, so an element that was not playing leaves
	// no line. A stale id is logged but changes no slot.
	void StopSound(t_Channel a_uiChannel) override
	{
		if (a_uiChannel == NO_CHANNEL) return;
		Channel* pChannel = Live(a_uiChannel);
		s_vecTXUISoundAudioLog.push_back(pChannel ? "stop " + *pChannel->m_pSound : "stop stale");
		if (pChannel) pChannel->m_bPlaying = false;
	}
	// Only stale ids are logged. A volume set on a live channel is just stored in its slot, which
	// keeps the expected logs short; tests read it back through Live.
	void SetSoundVolume(t_Channel a_uiChannel, TFLOAT a_fVolume) override
	{
		if (a_uiChannel == NO_CHANNEL) return;
		Channel* pChannel = Live(a_uiChannel);
		if (pChannel == nullptr) {
			s_vecTXUISoundAudioLog.push_back("volume stale");
			return;
		}
		pChannel->m_fVolume = a_fVolume;
	}

	// The channel's sound reaches its end.
	void End(t_Channel a_uiChannel)
	{
		Channel* pChannel = Live(a_uiChannel);
		// A failed assertion leaves only End, which keeps the null pointer from being used; the
		// calling test carries on.
		ASSERT_NE(pChannel, nullptr);
		pChannel->m_bPlaying = false;
	}
	// The playing channel of that id, or null when it ended.
	Channel* Live(t_Channel a_uiChannel)
	{
		// A low byte of 0 wraps to the largest uint32_t, which the bounds check turns away. Id
		// 0x101 gives slot 0 and generation 1; after the slot is played again at generation 2, the
		// comparison below fails and the id counts as stale.
		const uint32_t uiSlot = (a_uiChannel & 0xFF) - 1;
		if (uiSlot >= std::size(m_aChannels)) return nullptr;
		Channel& rChannel = m_aChannels[uiSlot];
		return rChannel.m_bPlaying && rChannel.m_uiGeneration == (a_uiChannel >> 8) ? &rChannel : nullptr;
	}

private:
	const std::string m_astrSounds[2] = {"click.wav", "music.wav"};
	Channel m_aChannels[8];
};

// The sound level's values; unset ones stay out of its mask.
struct TXUISoundLevelValues
{
	std::optional<uint32_t> m_oState{};
	std::optional<float> m_oVolume{};
};

// A timeline key: its frame and value (u32 for State, u16 for File, float for Volume).
struct TXUISoundKey
{
	uint32_t m_uiFrame;
	// The float comes third, so a volume key has to fill the integer with 0: {20, 0, 0.0f} is
	// frame 20 at 0 dB, while {10, 4} is state 4 at frame 10.
	uint32_t m_uiValue = 0;
	float m_fValue = 0.0f;
};

// A UI system with the recording audio and a 2D GUI over a recording renderer; each test writes
// the scene "Menu" of one sound element "Beep" and the scene's timelines of it.
class TXUISoundTest : public testing::Test
{
protected:
	void SetUp() override
	{
		T2GUI::Open(nullptr);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		TXUI::CreateSingleton();
		// The fixture keeps this pointer to inspect channels and does not delete it. Once a test
		// sets another audio, m_pAudio no longer names the one in use.
		m_pAudio = new TXUISoundRecordingAudio;
		TXUI::GetSingleton()->SetAudio(m_pAudio);
		s_vecTXUISoundAudioLog.clear();
		// Mixed case and both kinds of separator make the scene tests cover the name conversion as
		// well: this path has to reach the audio as "click.wav".
		m_uiClick = m_oTables.String(u"Data\\Sounds\\Click.WAV");
		m_uiMusic = m_oTables.String(u"sounds/MUSIC.wav");
		m_uiMissing = m_oTables.String(u"missing.wav");
	}

	void TearDown() override
	{
		// The scene goes before the UI singleton it was made under, and the renderer is detached
		// before the GUI closes because it belongs to the fixture.
		Reset();
		TXUI::DestroySingleton();
		T2GUI::GetInstance()->SetRenderer(nullptr);
		T2GUI::Close();
	}

	void Reset()
	{
		// The scene is destroyed before the resource whose records it was created from. m_pBeep
		// points into that scene, so it is cleared with it. m_oTables is kept, so string indices
		// such as m_uiClick stay valid for the next Load.
		m_pScene.reset();
		m_pBeep = nullptr;
		m_oResource.Release();
		// Cleared last, so calls made while the scene is torn down do not show up in the next
		// case's log.
		s_vecTXUISoundAudioLog.clear();
	}

	static VarenFormats::XURLevelSpec SoundLevel(const TXUISoundLevelValues& a_rValues)
	{
		VarenFormats::XURLevelSpec oLevel;
		oLevel.m_bPresent = true;
		// Values follow the mask in ascending bit order, so State must be written before Volume.
		// With State at bit 0 and Volume at bit 3, setting both gives mask 9. With neither set the
		// level is present but empty, and the record keeps its defaults.
		if (a_rValues.m_oState) {
			oLevel.m_uiMask |= 1u << XURXUISoundData::Prop_State;
			oLevel.m_oValues.U32(*a_rValues.m_oState);
		}
		if (a_rValues.m_oVolume) {
			oLevel.m_uiMask |= 1u << XURXUISoundData::Prop_Volume;
			oLevel.m_oValues.Float(*a_rValues.m_oVolume);
		}
		return oLevel;
	}

	// An XAudio or XACT level whose first string (File or Cue) is set when given.
	static VarenFormats::XURLevelSpec StringLevel(std::optional<uint16_t> a_oString)
	{
		VarenFormats::XURLevelSpec oLevel;
		oLevel.m_bPresent = true;
		// File and Cue are both property 0 of their level, hence mask 1 for either type.
		if (a_oString) {
			oLevel.m_uiMask = 1;
			oLevel.m_oValues.U16(*a_oString);
		}
		return oLevel;
	}

	// A timeline of Beep's property (object, property) with these keys.
	std::vector<uint8_t> Timeline(uint32_t a_uiObject, uint32_t a_uiProp, const std::vector<TXUISoundKey>& a_rvecKeys)
	{
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = m_oTables.String(u"Beep");
		// Packs the address as object from bit 16 and property from bit 8: Volume, object 1
		// property 3, becomes 0x10300. Objects count from the most derived level: 0 is XAudio or
		// XACT, 1 the sound level, 2 the element level.
		oTimeline.m_vecProps.push_back({(a_uiObject << 16) | (a_uiProp << 8), std::nullopt});
		for (const TXUISoundKey& rKey : a_rvecKeys) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = rKey.m_uiFrame;
			// The width written must match the property's size. Object 0 holds 16-bit string
			// indices here, and object 2 is treated as float, which fits Width. Loop and Finish
			// take one byte each, so keys for them would need a branch of their own.
			if (a_uiObject == 0) oKey.m_oValues.U16(uint16_t(rKey.m_uiValue));
			else if (a_uiObject == 2 || a_uiProp == XURXUISoundData::Prop_Volume) oKey.m_oValues.Float(rKey.m_fValue);
			else oKey.m_oValues.U32(rKey.m_uiValue);
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		return VarenFormats::WriteTimeline(oTimeline);
	}

	// Writes the file and loads it; false when it is refused.
	bool Load(const std::u16string& a_strType, std::vector<VarenFormats::XURLevelSpec> a_vecOwnLevels,
	          std::vector<std::vector<uint8_t>> a_vecTimelines = {})
	{
		VarenFormats::XURBlockSpec oBeep;
		oBeep.m_uiType = m_oTables.String(a_strType);
		oBeep.m_vecLevels = {VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(u"Beep")})};
		for (VarenFormats::XURLevelSpec& rLevel : a_vecOwnLevels) oBeep.m_vecLevels.push_back(std::move(rLevel));

		VarenFormats::XURBlockSpec oScene;
		oScene.m_uiType = m_oTables.String(u"XuiScene");
		oScene.m_vecLevels = {VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(u"Menu")}), {}, {}};
		// The child is copied, so Beep's levels have to be complete before this line; the same
		// holds for the scene pushed into the root below.
		oScene.m_vecChildren.push_back(oBeep);
		oScene.m_vecTimelines = std::move(a_vecTimelines);

		VarenFormats::XURBlockSpec oRoot;
		oRoot.m_uiType = m_oTables.String(u"XuiCanvas");
		oRoot.m_vecLevels = {VarenFormats::MakeElementLevel({}), {}};
		oRoot.m_vecChildren.push_back(oScene);

		// The tables are loaded only after the last String call above. Timeline adds "Beep" too,
		// but it runs earlier, while the arguments for Load are being built.
		if (!XURTest::LoadTestTables(m_oResource, m_oTables)) return false;
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oRoot);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRoot = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		// A null root is how a malformed level shows itself; MalformedLevelsAreRefused relies on
		// it.
		if (pRoot == nullptr) return false;
		m_oResource.SetRoot(pRoot);
		return true;
	}

	// Loads the file, creates "Menu" and finds Beep.
	void Build(const std::u16string& a_strType, std::vector<VarenFormats::XURLevelSpec> a_vecOwnLevels,
	           std::vector<std::vector<uint8_t>> a_vecTimelines = {})
	{
		// A failed assertion here returns from Build only, not from the test that called it.
		ASSERT_TRUE(Load(a_strType, std::move(a_vecOwnLevels), std::move(a_vecTimelines)));
		// Creating the scene already runs Beep's first lookup and play, so tests that look only at
		// later frames clear the log after Build.
		m_pScene.reset(m_oResource.CreateScene(u"Menu"));
		ASSERT_NE(m_pScene, nullptr);
		TXUIElement* pBeep = m_pScene->FindChildElement(u"Beep");
		ASSERT_NE(pBeep, nullptr);
		ASSERT_TRUE(pBeep->IsA(&TGetClass(TXUISound)));
		m_pBeep = static_cast<TXUISound*>(pBeep);
	}

	// Beep's record.
	XURXUIElementData* BeepRecord() const
	{
		// The path is fixed by Load: the canvas's first child is Menu, and Menu's first child is
		// Beep.
		return static_cast<XURXUIElementData*>(m_oResource.GetRoot()->GetChild(0)->GetChild(0));
	}

	void SetFrame(uint32_t a_uiFrame)
	{
		// Keys are written in frames while the control takes seconds, so tests can name the same
		// frame numbers as their keys.
		m_pScene->GetTimelineControl()->SetTime(float(a_uiFrame) * TXUITimelineControl::SECONDS_PER_FRAME, TFALSE);
	}

	RecordingGUIRenderer m_oRenderer;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<TXUIScene> m_pScene;
	TXUISound* m_pBeep = nullptr;
	TXUISoundRecordingAudio* m_pAudio = nullptr;
	uint16_t m_uiClick = 0, m_uiMusic = 0, m_uiMissing = 0;
};

using TXUISoundLog = std::vector<std::string>;

struct TXUISoundCreationCase
{
	const char* m_szName;
	TXUISoundLevelValues m_oSound;
	// False leaves File out of the record altogether, which is not the same as a file the bank
	// lacks.
	bool m_bFile;
	TXUISoundLog m_vecLog;
};

} // namespace

TEST_F(TXUISoundTest, DefaultStatePlaysTheFileAtCreationAtMinusTwelveDecibels)
{
	// The empty sound level leaves State at play and Volume at -12 dB, so both lines in the log
	// come from defaults.
	Build(u"XuiSoundXAudio", {SoundLevel({}), StringLevel(m_uiClick)});
	EXPECT_EQ(s_vecTXUISoundAudioLog, TXUISoundLog({"find click.wav", "play click.wav 0.251"}));
	EXPECT_TRUE(m_pBeep->IsXAudio());
	EXPECT_EQ(m_pBeep->GetState(), XURXUISoundData::STATE_PLAY);
	EXPECT_EQ(m_pBeep->GetFileIndex(), m_uiClick);
	EXPECT_NEAR(m_pBeep->GetVolume(), std::pow(10.0f, -12.0f / 20.0f), 1e-6f);
	EXPECT_NE(m_pAudio->Live(m_pBeep->GetChannel()), nullptr);
}

TEST_F(TXUISoundTest, CreationOfOtherRecords)
{
	// States 4 and 7 still look the sound up but do not play it. At 0 dB the gain is 10^0 = 1.
	// Without a file the lookup happens with an empty name, which the bank does not hold, so no
	// play follows.
	const TXUISoundCreationCase aCases[] = {
	    {"state 4 finds and waits", {.m_oState = 4u}, true, {"find click.wav"}},
	    {"other states are only stored", {.m_oState = 7u}, true, {"find click.wav"}},
	    {"volume 0 dB", {.m_oVolume = 0.0f}, true, {"find click.wav", "play click.wav 1.000"}},
	    {"no file finds the empty name", {}, false, {"find "}},
	};
	for (const TXUISoundCreationCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Reset();
		Build(u"XuiSoundXAudio",
		      {SoundLevel(rCase.m_oSound), StringLevel(rCase.m_bFile ? std::optional<uint16_t>(m_uiClick) : std::nullopt)});
		EXPECT_EQ(s_vecTXUISoundAudioLog, rCase.m_vecLog);
	}
}

TEST_F(TXUISoundTest, StateKeysStopAndReplayButTwoPlayKeysPlayOnce)
{
	// State 2 plays only while the element holds no channel; state 4 stops the channel and forgets
	// it.
	Build(u"XuiSoundXAudio", {SoundLevel({}), StringLevel(m_uiClick)},
	      {Timeline(1, XURXUISoundData::Prop_State, {{0, 2}, {10, 4}, {20, 2}, {30, 2}})});
	s_vecTXUISoundAudioLog.clear();
	const TXUIAudio::t_Channel uiFirst = m_pBeep->GetChannel();

	SetFrame(10);
	EXPECT_EQ(m_pBeep->GetChannel(), TXUIAudio::NO_CHANNEL);
	EXPECT_EQ(m_pAudio->Live(uiFirst), nullptr);
	// This replays because frame 10 dropped the channel. Frames 25 and 30 find one held and do
	// nothing, so a single play is logged. No new find appears, as the sound found at creation is
	// kept.
	SetFrame(20);
	SetFrame(25);
	SetFrame(30);
	EXPECT_EQ(s_vecTXUISoundAudioLog, TXUISoundLog({"stop click.wav", "play click.wav 0.251"}));
	EXPECT_NE(m_pAudio->Live(m_pBeep->GetChannel()), nullptr);
}

TEST_F(TXUISoundTest, AnEndedChannelIsKeptAndItsHandleIsStale)
{
	Build(u"XuiSoundXAudio", {SoundLevel({}), StringLevel(m_uiClick)},
	      {Timeline(1, XURXUISoundData::Prop_State, {{0, 2}, {10, 4}, {20, 2}}),
	       Timeline(1, XURXUISoundData::Prop_Volume, {{0, 0, -12.0f}, {20, 0, 0.0f}})});
	const TXUIAudio::t_Channel uiEnded = m_pBeep->GetChannel();
	// Frees slot 0, which held id 0x101. The music played next gets the same slot as id 0x201, so
	// a stale call that checked the slot alone would hit the music.
	m_pAudio->End(uiEnded);
	// Another player takes the slot the ended sound had.
	TXUIAudio::t_Channel uiOther = TXUIAudio::NO_CHANNEL;
	m_pAudio->PlaySound(m_pAudio->FindSound("music.wav"), 0.5f, uiOther);
	s_vecTXUISoundAudioLog.clear();

	// State 2 does not replay a kept channel; its volume and stop reach nothing live.
	SetFrame(5);
	// At frame 5 the volume has moved from -12 to -9 dB, and passing it to the kept id gives the
	// one "volume stale" line. At frame 10 the channel is forgotten first, so the volume change
	// after it is not logged.
	EXPECT_EQ(m_pBeep->GetChannel(), uiEnded);
	SetFrame(10);
	EXPECT_EQ(m_pBeep->GetChannel(), TXUIAudio::NO_CHANNEL);
	EXPECT_FLOAT_EQ(m_pAudio->Live(uiOther)->m_fVolume, 0.5f);
	SetFrame(20);
	// The replay logs 0.501 and not 1.000 because the State timeline comes before the Volume one:
	// the play still uses frame 10's -6 dB, 10^(-6/20) = 0.501. Frame 20's 0 dB then reaches the
	// live channel unlogged.
	EXPECT_EQ(s_vecTXUISoundAudioLog,
	          TXUISoundLog({"volume stale", "stop stale", "play click.wav 0.501"}));
	EXPECT_NE(m_pAudio->Live(uiOther), nullptr);
}

TEST_F(TXUISoundTest, FileKeysSwitchTheSound)
{
	Build(u"XuiSoundXAudio", {SoundLevel({}), StringLevel(m_uiClick)},
	      {Timeline(0, XURXUISoundXAudioData::Prop_File, {{0, m_uiClick}, {10, m_uiMusic}, {20, 0}, {30, m_uiMissing}})});
	s_vecTXUISoundAudioLog.clear();
	const TXUIAudio::t_Channel uiClick = m_pBeep->GetChannel();

	// The key repeats the file the record already set, so there is neither a new lookup nor a
	// restart.
	SetFrame(0);
	EXPECT_TRUE(s_vecTXUISoundAudioLog.empty());
	SetFrame(10);
	EXPECT_EQ(m_pAudio->Live(uiClick), nullptr);
	const TXUIAudio::t_Channel uiMusic = m_pBeep->GetChannel();
	EXPECT_NE(m_pAudio->Live(uiMusic), nullptr);
	// File 0 forgets the sound and leaves its channel playing.
	SetFrame(20);
	EXPECT_EQ(m_pBeep->GetSound(), nullptr);
	EXPECT_EQ(m_pBeep->GetFileIndex(), 0u);
	EXPECT_NE(m_pAudio->Live(uiMusic), nullptr);
	// The index is stored although the lookup fails, and nothing is stopped or played. File 0
	// caused no lookup at all, unlike a record created without a file, which looks up the empty
	// name.
	SetFrame(30);
	EXPECT_EQ(m_pBeep->GetFileIndex(), m_uiMissing);
	EXPECT_EQ(s_vecTXUISoundAudioLog, TXUISoundLog({"find music.wav", "stop click.wav", "play music.wav 0.251",
	                                                "find missing.wav"}));
}

TEST_F(TXUISoundTest, AFileKeyWhileStoppedOnlyFindsTheSound)
{
	// State 4 from the start means there is no channel to stop and no play to carry over to the
	// new file.
	Build(u"XuiSoundXAudio", {SoundLevel({.m_oState = 4u}), StringLevel(m_uiClick)},
	      {Timeline(0, XURXUISoundXAudioData::Prop_File, {{0, m_uiClick}, {10, m_uiMusic}})});
	s_vecTXUISoundAudioLog.clear();
	SetFrame(10);
	EXPECT_EQ(s_vecTXUISoundAudioLog, TXUISoundLog({"find music.wav"}));
	EXPECT_EQ(m_pBeep->GetChannel(), TXUIAudio::NO_CHANNEL);
}

TEST_F(TXUISoundTest, VolumeKeysFollowTheDecibelCurve)
{
	Build(u"XuiSoundXAudio", {SoundLevel({}), StringLevel(m_uiClick)},
	      {Timeline(1, XURXUISoundData::Prop_Volume,
	                {{0, 0, -12.0f}, {TXUISOUND_FRAMES_PER_SECOND, 0, 0.0f}})});
	// The slot lives in a fixed array, so this pointer stays good across frames. It is needed
	// because volumes set on a live channel are not logged.
	TXUISoundRecordingAudio::Channel* pChannel = m_pAudio->Live(m_pBeep->GetChannel());
	ASSERT_NE(pChannel, nullptr);

	// Interpolation runs in decibels, not in gain: halfway from -12 to 0 is -6 dB, a gain of
	// 0.501. Halfway between the gains 0.251 and 1 would be 0.626.
	SetFrame(TXUISOUND_FRAMES_PER_SECOND / 2);
	EXPECT_NEAR(pChannel->m_fVolume, std::pow(10.0f, -6.0f / 20.0f), 1e-4f);
	SetFrame(TXUISOUND_FRAMES_PER_SECOND);
	EXPECT_NEAR(pChannel->m_fVolume, 1.0f, 1e-6f);
	EXPECT_NEAR(m_pBeep->GetVolume(), 1.0f, 1e-6f);
}

TEST_F(TXUISoundTest, AnXACTElementNeverCallsTheAudio)
{
	// The log is not cleared after Build, so the empty log checked below covers creation as well
	// as the State, Volume and Cue keys.
	Build(u"XuiSoundXACT", {SoundLevel({}), StringLevel(m_uiClick)},
	      {Timeline(1, XURXUISoundData::Prop_State, {{0, 2}, {10, 4}, {20, 2}}),
	       Timeline(1, XURXUISoundData::Prop_Volume, {{0, 0, -12.0f}, {20, 0, 0.0f}}),
	       Timeline(0, XURXUISoundXACTData::Prop_Cue, {{0, m_uiClick}, {10, m_uiMusic}})});
	for (uint32_t uiFrame : {0u, 5u, 10u, 15u, 20u}) SetFrame(uiFrame);
	EXPECT_TRUE(s_vecTXUISoundAudioLog.empty());
	EXPECT_FALSE(m_pBeep->IsXAudio());
	EXPECT_EQ(m_pBeep->GetSound(), nullptr);
}

TEST_F(TXUISoundTest, ElementPropertiesLieTwoObjectsUp)
{
	// Width runs from 0 to 100 over ten frames, so frame 5 gives 50. Object 2 is two steps down
	// the base chain from XuiSoundXAudio.
	Build(u"XuiSoundXAudio", {SoundLevel({.m_oState = 4u}), StringLevel(m_uiClick)},
	      {Timeline(2, XURXUIElementData::Prop_Width, {{0, 0, 0.0f}, {10, 0, 100.0f}})});
	SetFrame(5);
	EXPECT_FLOAT_EQ(m_pBeep->GetWidth(), 50.0f);
}

TEST_F(TXUISoundTest, SilentAudioOrNoneLeavesTheElementQuiet)
{
	for (TXUIAudio* pAudio : {static_cast<TXUIAudio*>(new TXUISilentAudio), static_cast<TXUIAudio*>(nullptr)}) {
		// The old scene goes before the audio is replaced, so its elements are not left with
		// handles from the earlier one.
		Reset();
		TXUI::GetSingleton()->SetAudio(pAudio);
		// State 4 at frame 0 followed by 2 at frame 10 makes frame 10 a fresh attempt to play, on
		// top of the one at creation.
		Build(u"XuiSoundXAudio", {SoundLevel({}), StringLevel(m_uiClick)},
		      {Timeline(1, XURXUISoundData::Prop_State, {{0, 4}, {10, 2}})});
		SetFrame(0);
		SetFrame(10);
		EXPECT_EQ(m_pBeep->GetSound(), nullptr);
		EXPECT_EQ(m_pBeep->GetChannel(), TXUIAudio::NO_CHANNEL);
	}
	// Starting from 7 shows that a refused play still overwrites the caller's channel.
	TXUIAudio::t_Channel uiChannel = 7;
	EXPECT_FALSE(TXUISilentAudio().PlaySound(nullptr, 1.0f, uiChannel));
	EXPECT_EQ(uiChannel, TXUIAudio::NO_CHANNEL);
}

TEST(TXUISoundName, PathsBecomeLowerCaseBankNames)
{
	struct TXUISoundNameCase
	{
		std::u16string m_strPath;
		int m_iSize;
		std::string m_strName;
	};
	// The name starts after the last backslash, or after the last slash when there is no
	// backslash, so "a\b/C.wav" keeps "b/c.wav". Units are cut to their low byte before
	// lower-casing: 0x0141 becomes 0x41, "A", then "a". Size 4 leaves room for three characters
	// and the terminator.
	const TXUISoundNameCase aCases[] = {
	    {u"Data\\Sounds/UI\\Click.WAV", 64, "click.wav"},
	    {u"a\\b/C.wav", 64, "b/c.wav"},
	    {u"sounds/ui/Beep", 64, "beep"},
	    {u"Plain", 64, "plain"},
	    {u"dir\\", 64, ""},
	    {u"", 64, ""},
	    {u"\u0141x", 64, "ax"},
	    {u"abcdef", 4, "abc"},
	};
	for (const TXUISoundNameCase& rCase : aCases) {
		char szName[64];
		TXUISound::MakeSoundName(rCase.m_strPath.c_str(), szName, rCase.m_iSize);
		EXPECT_EQ(std::string(szName), rCase.m_strName) << std::string(rCase.m_strPath.begin(), rCase.m_strPath.end());
	}
}

TEST_F(TXUISoundTest, RecordLevelsAndTheirTimelineAddresses)
{
	// Load is enough here: the test reads the record itself, so no scene is created.
	ASSERT_TRUE(Load(u"XuiSoundXAudio", {SoundLevel({.m_oState = 4u, .m_oVolume = -3.0f}), StringLevel(m_uiMusic)}));
	XURXUIElementData* pRecord = BeepRecord();
	ASSERT_EQ(pRecord->GetTypeInfo(), &XURXUISoundXAudioData::ms_oTypeInfo);
	const auto* pXAudio = static_cast<const XURXUISoundXAudioData*>(pRecord);
	EXPECT_EQ(pXAudio->m_uiState, 4u);
	EXPECT_FLOAT_EQ(pXAudio->m_fVolume, -3.0f);
	EXPECT_EQ(pXAudio->m_uiFile, m_uiMusic);
	EXPECT_EQ(pRecord->GetClass(), &TGetClass(TXUISound));
	std::u16string strChain;
	// The position in this chain is the object number in timeline addresses: XuiSoundXAudio 0,
	// XuiSound 1, XuiElement 2.
	for (const XURXUITypeInfo* pInfo = pRecord->GetTypeInfo(); pInfo != nullptr; pInfo = pInfo->m_pBaseTypeInfo)
		strChain += std::u16string(pInfo->m_wszTypeName) + u" ";
	EXPECT_EQ(strChain, u"XuiSoundXAudio XuiSound XuiElement ");

	struct TXUISoundAddress
	{
		const char* m_szName;
		uint32_t m_uiObject, m_uiProp, m_uiSize;
		bool m_bFloat;
	};
	for (const TXUISoundAddress& rCase : {TXUISoundAddress{"File", 0, 0, 2, false}, {"State", 1, 0, 4, false},
	                                      {"Loop", 1, 1, 1, false}, {"Finish", 1, 2, 1, false},
	                                      {"Volume", 1, 3, 4, true}, {"Width", 2, XURXUIElementData::Prop_Width, 4, true}}) {
		SCOPED_TRACE(rCase.m_szName);
		// 99 is no property in the table, so a translation that left uiProp unwritten would be
		// caught.
		TUINT32 uiObject = 0, uiProp = 99;
		ASSERT_TRUE(pRecord->TranslateTimelineProp(rCase.m_szName, uiObject, uiProp));
		EXPECT_EQ(uiObject, rCase.m_uiObject);
		EXPECT_EQ(uiProp, rCase.m_uiProp);
		EXPECT_TRUE(pRecord->ValidateTimelineProp(uiObject, uiProp));
		EXPECT_EQ(pRecord->GetTimelinePropSize(uiObject, uiProp), rCase.m_uiSize);
		EXPECT_EQ(bool(pRecord->IsFloatTimelineProp(uiObject, uiProp)), rCase.m_bFloat);
		EXPECT_FALSE(pRecord->IsColourTimelineProp(uiObject, uiProp));
	}
	// File is the only property of the XAudio level, and Volume, number 3, is the last of the
	// sound level; these are the first numbers past each.
	EXPECT_FALSE(pRecord->ValidateTimelineProp(0, 1));
	EXPECT_FALSE(pRecord->ValidateTimelineProp(1, 4));
	TUINT32 uiObject = 0, uiProp = 0;
	// Cue belongs to the XACT level, which is not in this record's chain.
	EXPECT_FALSE(pRecord->TranslateTimelineProp("Cue", uiObject, uiProp));

	Reset();
	ASSERT_TRUE(Load(u"XuiSoundXACT", {SoundLevel({}), StringLevel(m_uiClick)}));
	pRecord = BeepRecord();
	ASSERT_EQ(pRecord->GetTypeInfo(), &XURXUISoundXACTData::ms_oTypeInfo);
	EXPECT_EQ(static_cast<const XURXUISoundXACTData*>(pRecord)->m_uiCue, m_uiClick);
	EXPECT_EQ(static_cast<const XURXUISoundXACTData*>(pRecord)->m_uiState, XURXUISoundData::STATE_PLAY);
	EXPECT_FLOAT_EQ(static_cast<const XURXUISoundXACTData*>(pRecord)->m_fVolume, XURXUISoundData::DEFAULT_VOLUME_DB);
	uiObject = 0;
	ASSERT_TRUE(pRecord->TranslateTimelineProp("WaveBank", uiObject, uiProp));
	// Checks both parts at once: 2 means object 0, property 2, while property 2 of object 1 would
	// give 18.
	EXPECT_EQ(uiObject * 16 + uiProp, 2u);
	EXPECT_TRUE(pRecord->ValidateTimelineProp(0, 2));
	EXPECT_FALSE(pRecord->ValidateTimelineProp(0, 3));
	EXPECT_EQ(pRecord->GetTimelinePropSize(0, 2), 2u);
	EXPECT_EQ(pRecord->GetClass(), &TGetClass(TXUISound));
}

TEST_F(TXUISoundTest, MalformedLevelsAreRefused)
{
	// Each case pairs one bad level with a good one, so the refusal can only come from the NaN
	// volume or from the string index 900, which lies past the string table.
	VarenFormats::XURLevelSpec oNaN = SoundLevel({.m_oVolume = std::nanf("")});
	VarenFormats::XURLevelSpec oPastTable = StringLevel(900);
	for (const auto& vecLevels : {std::vector<VarenFormats::XURLevelSpec>{oNaN, StringLevel(m_uiClick)},
	                              std::vector<VarenFormats::XURLevelSpec>{SoundLevel({}), oPastTable}}) {
		Reset();
		EXPECT_FALSE(Load(u"XuiSoundXAudio", vecLevels));
	}
}
