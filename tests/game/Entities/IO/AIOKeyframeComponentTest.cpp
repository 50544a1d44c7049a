/*
 * Plays a one-track animation through a lift's keyframe component and checks its state, its clock
 * and where the moved platform ends up. KeyframeLevel builds and loads a fresh level, Keyframes
 * fetches the component, and KeyframeAction fetches an action record that most tests hand straight
 * to HandleAction. Time moves only when a test calls OnUpdate, so each expected time follows from
 * the step. The argument rows, the KeyframePlay values and the order in which KeyframeLevel adds
 * the records must stay in step, as records are found by position.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOKeyframeComponent.h"
#include "tests/game/Entities/IO/IOComponentTestLevel.h"

using VarenFormats::IOBlockSpec;

namespace {

constexpr TINT32 kKeyframeLiftID = 31;
// The track finds the platform by this id, while the tests reach it by its place in the object
// list, as Entity(1).
constexpr TINT32 kKeyframePlatformID = 32;
// Positions in the "plays" template's one event of its action records.
enum KeyframePlay : TINT
{
	KEYFRAMEPLAY_Once,
	KEYFRAMEPLAY_ThreePasses,
	KEYFRAMEPLAY_Forever,
	KEYFRAMEPLAY_PingPongLoop,
	KEYFRAMEPLAY_PingPongOnce,
	KEYFRAMEPLAY_ReverseRestart,
	KEYFRAMEPLAY_Backward,
	// Its value, 7, equals the number of argument rows, because pause, resume and stop are added
	// after the start records. A new start mode needs its row and its enumerator ahead of this
	// one.
	KEYFRAMEPLAY_Pause,
	KEYFRAMEPLAY_Resume,
	KEYFRAMEPLAY_Stop,
};

// {loop, restart, loop count, direction} of the play records, in KeyframePlay order.
const TINT32 kKeyframePlayArgs[][4] = {{0, 0, 0, 0}, {1, 0, 3, 0}, {1, 0, 0, 0}, {1, 0, 0, 2}, {0, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 0, 1}};

// A lift (no template: its events go to its components) whose keyframe component names
// a_strSymbol, and the platform the keyframe data's one track moves up by 10 over its length.
std::unique_ptr<IOComponentTest::Level> KeyframeLevel(TFLOAT a_fLength, const std::string& a_strSymbol = "liftkeys")
{
	VarenFormats::IOTemplateSpec oPlays;
	oPlays.m_strName = "plays";
	VarenFormats::IOEventSpec oEvent;
	// No object names the "plays" template; its one event merely holds the records that
	// TemplateAction looks up.
	oEvent.m_iEvent = 99;
	// Looping with a count of 0 plays without end, while 3 gives three passes. Direction 0 is
	// forward, 1 backward, 2 ping-pong and 3 reverse.
	for (const auto& rArgs : kKeyframePlayArgs)
		oEvent.m_vecActions.push_back({AIOEntityComponent::IOACTION_KeyframeStart, 0.0f,
		                               IOBlockSpec().Int(rArgs[0]).Int(rArgs[1]).Int(rArgs[2]).Int(rArgs[3])});
	oEvent.m_vecActions.push_back({AIOEntityComponent::IOACTION_KeyframePause, 0.0f, {}});
	oEvent.m_vecActions.push_back({AIOEntityComponent::IOACTION_KeyframeResume, 0.0f, {}});
	oEvent.m_vecActions.push_back({AIOEntityComponent::IOACTION_KeyframeStop, 0.0f, {}});
	oPlays.m_vecEvents.push_back(oEvent);

	VarenFormats::IOKeyframeSpec oKeys;
	oKeys.m_strSymbol = "liftkeys";
	oKeys.m_fLength = a_fLength;
	VarenFormats::IOKeySpec oBottom;
	VarenFormats::IOKeySpec oTop;
	oTop.m_fTime = a_fLength;
	// Element 13 is the y translation of the key's matrix, so the platform rises from 0 to 10.
	oTop.m_afTransform[13] = 10.0f;
	oKeys.m_vecTracks.push_back({kKeyframePlatformID, 0.0f, a_fLength, {{{oBottom, oTop}}}});

	VarenFormats::IOObjectsSpec oObjects;
	VarenFormats::IOObjectSpec oLift;
	oLift.m_iId = kKeyframeLiftID;
	oLift.m_strName = "lift";
	// The symbol ties the component to its keyframe data. With a name other than "liftkeys" the
	// component is still made, but has no data.
	oLift.m_vecComponents.push_back(VarenFormats::IOKeyframeComponent(a_strSymbol));
	VarenFormats::IOObjectSpec oPlatform;
	oPlatform.m_iId = kKeyframePlatformID;
	oPlatform.m_strName = "platform";
	oObjects.m_vecObjects = {oLift, oPlatform};
	oObjects.m_vecKeyframes.push_back(oKeys);
	auto pLevel = std::make_unique<IOComponentTest::Level>(std::vector<VarenFormats::IOTemplateSpec>{oPlays}, oObjects);
	pLevel->LoadLevel();
	return pLevel;
}

const AIOActionData* KeyframeAction(KeyframePlay a_ePlay)
{
	return IOComponentTest::TemplateAction("plays", 0, a_ePlay);
}

AIOKeyframeComponent* Keyframes(IOComponentTest::Level& a_rLevel)
{
	return IOComponentTest::FindComponent<AIOKeyframeComponent>(a_rLevel.Entity(0), AIOComponentData::KEYFRAME_COMPONENT);
}

struct KeyframePlayCase
{
	const char* m_szName;
	KeyframePlay m_ePlay;
	TFLOAT m_fLength;
	TFLOAT m_fStep;
	// The current time after each update; playing up to the last, after which it has stopped
	// or plays on.
	std::vector<TFLOAT> m_vecTimes;
	TBOOL m_bStops;
};

} // namespace

TEST(AIOKeyframeComponentTest, PlayModesAdvanceTurnAndStopAsTheirFlagsSay)
{
	// A step past the end is handled by mode. Playing once, 1.8 + 0.3 is cut to 2.0. A loop goes
	// from 0.8 back to 0.0, dropping the excess 0.2, and the third such return stops the three
	// passes. Ping-pong holds 1.0 and 0.0 for one update each before turning. Reverse starts at
	// 1.0 and stops at -0.2, which is not cut to 0.
	const KeyframePlayCase aCases[] = {
	    {"once, 2 s", KEYFRAMEPLAY_Once, 2.0f, 0.3f, {0.3f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f, 2.0f}, TTRUE},
	    {"three passes", KEYFRAMEPLAY_ThreePasses, 1.0f, 0.4f, {0.4f, 0.8f, 0.0f, 0.4f, 0.8f, 0.0f, 0.4f, 0.8f, 0.0f}, TTRUE},
	    {"for ever", KEYFRAMEPLAY_Forever, 1.0f, 0.4f, {0.4f, 0.8f, 0.0f, 0.4f, 0.8f, 0.0f, 0.4f, 0.8f, 0.0f, 0.4f, 0.8f, 0.0f}, TFALSE},
	    {"ping-pong with loop", KEYFRAMEPLAY_PingPongLoop, 1.0f, 0.4f, {0.4f, 0.8f, 1.0f, 0.6f, 0.2f, 0.0f, 0.4f, 0.8f, 1.0f, 0.6f}, TFALSE},
	    {"ping-pong once", KEYFRAMEPLAY_PingPongOnce, 1.0f, 0.4f, {0.4f, 0.8f, 1.0f}, TTRUE},
	    {"reverse with restart", KEYFRAMEPLAY_ReverseRestart, 1.0f, 0.4f, {0.6f, 0.2f, -0.2f}, TTRUE},
	};
	for (const KeyframePlayCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		std::unique_ptr<IOComponentTest::Level> pLevel = KeyframeLevel(rCase.m_fLength);
		AIOKeyframeComponent* pKeys = Keyframes(*pLevel);
		ASSERT_NE(pKeys, nullptr);
		ASSERT_NE(pKeys->GetData(), nullptr);
		EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(rCase.m_ePlay), &pLevel->Entity(0), nullptr));
		for (size_t i = 0; i < rCase.m_vecTimes.size(); i++) {
			// Checked before each update, so a play that stops too early is reported with the
			// update at which it was noticed.
			ASSERT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Playing) << "update " << i + 1;
			pKeys->OnUpdate(rCase.m_fStep);
			EXPECT_NEAR(pKeys->GetData()->currentTime, rCase.m_vecTimes[i], 1e-5f) << "update " << i + 1;
		}
		EXPECT_EQ(pKeys->GetState(), rCase.m_bStops ? AIOKeyframeComponent::STATE_Stopped : AIOKeyframeComponent::STATE_Playing);
	}
}

TEST(AIOKeyframeComponentTest, ReverseWithRestartTurnsBackFromWhereTheLastPlayWent)
{
	std::unique_ptr<IOComponentTest::Level> pLevel = KeyframeLevel(1.0f);
	AIOKeyframeComponent* pKeys = Keyframes(*pLevel);
	ASSERT_NE(pKeys, nullptr);
	// Backward from the end to its stop before 0, then forward again from 0.
	pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_ReverseRestart), &pLevel->Entity(0), nullptr);
	EXPECT_FLOAT_EQ(pKeys->GetData()->currentTime, 1.0f);
	while (pKeys->GetState() == AIOKeyframeComponent::STATE_Playing) pKeys->OnUpdate(0.4f);
	// The last play went backward, so this one turns forward and starts at exactly 0, not at the
	// -0.2 where the clock stopped.
	pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_ReverseRestart), &pLevel->Entity(0), nullptr);
	EXPECT_FLOAT_EQ(pKeys->GetData()->currentTime, 0.0f);
	EXPECT_EQ(pKeys->GetPlayFlags() & AIOKeyframeComponent::PLAYFLAG_Backward, 0);
	pKeys->OnUpdate(0.4f);
	EXPECT_NEAR(pKeys->GetData()->currentTime, 0.4f, 1e-6f);
}

TEST(AIOKeyframeComponentTest, StartWhilePlayingOrPausedIsAcceptedAndChangesNothing)
{
	std::unique_ptr<IOComponentTest::Level> pLevel = KeyframeLevel(1.0f);
	AIOKeyframeComponent* pKeys = Keyframes(*pLevel);
	ASSERT_NE(pKeys, nullptr);
	AIOEntity* pLift = &pLevel->Entity(0);
	// Pause and resume do nothing while stopped.
	EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_Pause), pLift, nullptr));
	EXPECT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Stopped);
	EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_ThreePasses), pLift, nullptr));
	pKeys->OnUpdate(0.4f);
	const TUINT8 uiFlags = pKeys->GetPlayFlags();
	// Returns TTRUE, yet the flags, the loop count and the clock stay those of the running play.
	EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_Backward), pLift, nullptr));
	EXPECT_EQ(pKeys->GetPlayFlags(), uiFlags);
	// Still 3, since no pass has ended at 0.4 s.
	EXPECT_EQ(pKeys->GetLoopsLeft(), 3);
	EXPECT_FLOAT_EQ(pKeys->GetData()->currentTime, 0.4f);
	EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_Pause), pLift, nullptr));
	EXPECT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Paused);
	pKeys->OnUpdate(0.4f);
	EXPECT_FLOAT_EQ(pKeys->GetData()->currentTime, 0.4f);
	// A start does not wake a paused play; that takes the resume action.
	EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_Backward), pLift, nullptr));
	EXPECT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Paused);
	EXPECT_EQ(pKeys->GetPlayFlags(), uiFlags);
	EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_Resume), pLift, nullptr));
	EXPECT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Playing);
	EXPECT_TRUE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_Stop), pLift, nullptr));
	EXPECT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Stopped);
}

TEST(AIOKeyframeComponentTest, TrackMovesItsEntityBetweenKeysUntilTheLastKey)
{
	std::unique_ptr<IOComponentTest::Level> pLevel = KeyframeLevel(1.0f);
	AIOKeyframeComponent* pKeys = Keyframes(*pLevel);
	ASSERT_NE(pKeys, nullptr);
	AIOEntity& rPlatform = pLevel->Entity(1);
	// The track's entity is kept by the component; the container's 32-bit field stays 0.
	EXPECT_EQ(pKeys->GetTrackEntity(0), &rPlatform);
	EXPECT_EQ(pKeys->GetData()->tracks.Get()[0].entity.Get(), nullptr);
	// Raised on the lift, event 68 reaches its keyframe component: played forward once.
	pLevel->Entity(0).RaiseEvent(AIOEntity::IOEVENT_Forward1, nullptr);
	ASSERT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Playing);
	TFLOAT fExpected = 0.0f;
	while (pKeys->GetState() == AIOKeyframeComponent::STATE_Playing) {
		// Read before the update, because OnUpdate places the platform for the current time and
		// then advances the clock.
		const TFLOAT fTime = pKeys->GetData()->currentTime;
		// At the last key there is no pair: the platform keeps the last pair's place.
		if (fTime < 1.0f) fExpected = 10.0f * fTime;
		pKeys->OnUpdate(0.25f);
		EXPECT_NEAR(rPlatform.GetPosition().y, fExpected, 1e-4f) << "at " << fTime;
	}
	// With steps of 0.25 the last time between the keys is 0.75, so the platform rests at 7.5 and
	// does not reach the top key's 10.
	EXPECT_NEAR(rPlatform.GetPosition().y, 7.5f, 1e-4f);
}

TEST(AIOKeyframeComponentTest, ComponentWithoutDataStaysInert)
{
	std::unique_ptr<IOComponentTest::Level> pLevel = KeyframeLevel(1.0f, "nokeys");
	AIOKeyframeComponent* pKeys = Keyframes(*pLevel);
	ASSERT_NE(pKeys, nullptr);
	EXPECT_EQ(pKeys->GetData(), nullptr);
	EXPECT_FALSE(pKeys->WantsUpdate());
	// TFALSE tells the caller that the action was not handled; with data, even a start that
	// changes nothing returns TTRUE.
	EXPECT_FALSE(pKeys->HandleAction(KeyframeAction(KEYFRAMEPLAY_Forever), &pLevel->Entity(0), nullptr));
	pKeys->OnUpdate(0.5f);
	EXPECT_EQ(pKeys->GetState(), AIOKeyframeComponent::STATE_Stopped);
	EXPECT_EQ(pKeys->GetTrackEntity(0), nullptr);
}
