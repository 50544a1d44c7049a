// Pressure switches on the test model "switch.txs" (press and release 0.5 s) at a fixed frame
// time of 0.125 s: the plate's timeline, its variants, sector switches unlocking in order, and
// the plain switch.
#include <gtest/gtest.h>

#include "engine/Core/TDebug.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APropDoor.h"
#include "game/Entities/APropSwitch.h"
#include "game/Entities/APropSwitchPressure.h"
#include <memory>
#include <string>
#include <vector>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/AEntityData.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/ScriptProps/ScriptPropTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/StreetSpawnerDataWriter.h"

namespace {

using namespace ScriptPropTest;
using S = APropSwitchPressure;

// An eighth of a second is exact in binary, so the frame counts below are exact: 0.5 s is 4 frames
// and 3 s is 24.
constexpr float SWITCH_DT = 0.125f;
constexpr TINT TARGET_ID = 5;

class APropSwitchTest : public ScriptPropFixture
{
protected:
	// By default the switch points at TARGET_ID. A test that needs a receiver makes it first, so
	// that it exists when OnLevelLoaded runs.
	S& Switch(std::vector<P> a_vecParams, const std::vector<int32_t>& a_rTargets = {TARGET_ID})
	{
		a_vecParams.insert(a_vecParams.begin(), P::Text("Mesh", "switch.txs"));
		S& rSwitch = Make<S>(a_vecParams, -1, a_rTargets);
		rSwitch.OnLevelLoaded();
		return rSwitch;
	}
	// Frames until the switch's state changes (at most a_iLimit).
	static TINT FramesUntilChange(S& a_rSwitch, TINT a_iLimit = 100)
	{
		// Counts from 1: a change during the first frame returns 1. If the state never changes
		// within the limit the answer is -1, which fails any comparison with a frame count.
		const TINT32 iState = a_rSwitch.GetSwitchState();
		for (TINT i = 1; i <= a_iLimit; i++) {
			Run(a_rSwitch, 1, SWITCH_DT);
			if (a_rSwitch.GetSwitchState() != iState) return i;
		}
		return -1;
	}
	// The hero rolls on, stays until the plate is down, and rolls off; the switch runs until up.
	void PressAndRelease(S& a_rSwitch)
	{
		Message(a_rSwitch, &m_oHero, 1);
		// Four frames are the 0.5 s press, so the plate is down when the hero leaves. The 40
		// frames after that outlast the hold, the 25 frames of countdown and the 4 of release.
		Run(a_rSwitch, 4, SWITCH_DT);
		Message(a_rSwitch, &m_oHero, S::MESSAGE_LEFT);
		Run(a_rSwitch, 40, SWITCH_DT);
	}
};

// Takes one plate through its whole cycle with a return in the middle, and counts frames at each
// change of state.
TEST_F(APropSwitchTest, APlateFiresOncePressedCountsDownAfterTheHeroLeavesAndIgnoresAReturnInTime)
{
	EntityTest::ATestEntity& rTarget = Target(TARGET_ID);
	S& rSwitch = Switch({});
	ASSERT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Up);
	// The priority sits above the low eight bits of the group flags, hence the shift.
	EXPECT_EQ(rSwitch.GetGroupFlags() >> 8, S::ZJUMP_PRIORITY);

	Message(rSwitch, &m_oHero, 1);
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Pressing);
	EXPECT_EQ(FramesUntilChange(rSwitch), 4) << "the 0.5 s press animation";
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Pressed);
	EXPECT_EQ(rTarget.m_vecMessages, std::vector<TINT32>{1});

	// A last touch as the hero rolls off holds the plate for 0.2 s.
	Message(rSwitch, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	Message(rSwitch, &m_oHero, S::MESSAGE_LEFT);
	// One frame is 0.125 s, less than the 0.2 s hold, and two are 0.25 s, so the countdown begins
	// in the second frame.
	EXPECT_EQ(FramesUntilChange(rSwitch), 2);
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_CountingDown);
	// One second of the three has passed when the hero returns. The plate goes straight back to
	// Pressed without another press animation, and so without another message.
	Run(rSwitch, 8, SWITCH_DT);
	Message(rSwitch, &m_oHero, 1);
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Pressed) << "back on during the countdown";

	Message(rSwitch, &m_oHero, S::MESSAGE_LEFT);
	// Coming back renewed the hold, so leaving again takes two frames once more.
	EXPECT_EQ(FramesUntilChange(rSwitch), 2);
	// The full 3 s are counted again, 24 frames plus one, so the second used up earlier is not
	// carried over.
	EXPECT_EQ(FramesUntilChange(rSwitch), 25) << "3 s of countdown, released in the frame after it runs out";
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Releasing);
	EXPECT_EQ(FramesUntilChange(rSwitch), 4);
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Up);
	EXPECT_EQ(rTarget.m_vecMessages, std::vector<TINT32>{1}) << "no second message";
	EXPECT_FALSE(rSwitch.IsFlagged(ABaseEntity::FLAG_AlwaysTick));
}

TEST_F(APropSwitchTest, OnlyAHeroPressesAndASlamSwitchIgnoresBeingRolledOnto)
{
	EntityTest::ATestEntity& rTarget = Target(TARGET_ID);
	EntityTest::ATestEntity oStranger;
	S& rPlain = Switch({});
	Message(rPlain, &oStranger, 1);
	// A message without a sender must be ignored just like one from an entity that is not the
	// hero.
	Message(rPlain, nullptr, 1);
	EXPECT_EQ(rPlain.GetSwitchState(), S::SWITCHSTATE_Up);

	S& rSlam = Switch({P::Int("Slam", 1)});
	EXPECT_TRUE(rSlam.IsFlagged(S::ENTITYFLAG_Slam));
	Message(rSlam, &m_oHero, 1);
	// Ten frames are more than twice the press time, so a press that began late would show.
	Run(rSlam, 10, SWITCH_DT);
	EXPECT_EQ(rSlam.GetSwitchState(), S::SWITCHSTATE_Up);
	EXPECT_TRUE(rTarget.m_vecMessages.empty());
}

// Both halves share one target, whose message list is cleared between them.
TEST_F(APropSwitchTest, TriggerOnceSendsOnlyUntilTheResetAndTriggerOnReleaseTicksFasterAndFiresAgain)
{
	EntityTest::ATestEntity& rTarget = Target(TARGET_ID);
	S& rOnce = Switch({P::Int("TriggerOnce", 1)});
	PressAndRelease(rOnce);
	PressAndRelease(rOnce);
	EXPECT_EQ(rTarget.m_vecMessages, std::vector<TINT32>{1});
	// The reset re-arms the switch, so the press that follows adds the second message.
	rOnce.OnReset(nullptr);
	PressAndRelease(rOnce);
	EXPECT_EQ(rTarget.m_vecMessages, (std::vector<TINT32>{1, 1}));

	rTarget.m_vecMessages.clear();
	S& rRelease = Switch({P::Int("TriggerOnRelease", 1)});
	PressAndRelease(rRelease);
	EXPECT_EQ(rRelease.GetSwitchState(), S::SWITCHSTATE_Up);
	EXPECT_EQ(rTarget.m_vecMessages, (std::vector<TINT32>{1, 1})) << "pressed, then released";
	// Stops the test before the fixed index 12 below is read from a list that is too short.
	ASSERT_GE(m_oNeighbours.m_vecVelocities.size(), 20u);
	EXPECT_FLOAT_EQ(m_oNeighbours.m_vecVelocities.front(), 1.0f);
	EXPECT_FLOAT_EQ(m_oNeighbours.m_vecVelocities.back(), 4.0f);
	// At frame 12 the fraction f is 1.5 / 3 = 0.5, giving 1 + 3 * 0.25 = 1.75. The curve runs from
	// 1 at the start to 4 at the end.
	EXPECT_NEAR(m_oNeighbours.m_vecVelocities[12], 1.0f + 3.0f * 0.25f, 1e-4f) << "1.5 s into the 3 s: 1 + 3 f²";
}

TEST_F(APropSwitchTest, AStateDependentSwitchOpensItsDoorWhilePressedAndClosesItWhenUp)
{
	// The target is a real door carrying the switch's target id, so this checks how the two work
	// together and not just the message number.
	APropDoor& rDoor = Make<APropDoor>({P::Text("Mesh", "door.txs")}, TARGET_ID);
	S& rSwitch = Switch({P::Int("StateDependent", 1)});
	Message(rSwitch, &m_oHero, 1);
	Run(rSwitch, 4, SWITCH_DT);
	EXPECT_EQ(rDoor.GetDoorState(), APropDoor::DOORSTATE_Opening);
	// The door remembers which switch opened it, which is what lets a touch reopen it while it is
	// closing.
	EXPECT_EQ(rDoor.GetOpeningSwitch(), &rSwitch);
	// The door is ticked apart from the switch: 9 frames are 1.125 s, enough for its 1 s opening.
	Run(rDoor, 9, SWITCH_DT);
	ASSERT_EQ(rDoor.GetDoorState(), APropDoor::DOORSTATE_Open);
	Message(rSwitch, &m_oHero, S::MESSAGE_LEFT);
	Run(rSwitch, 40, SWITCH_DT);
	EXPECT_EQ(rDoor.GetDoorState(), APropDoor::DOORSTATE_Open) << "up without TriggerOnRelease sends nothing";

	S& rBoth = Switch({P::Int("StateDependent", 1), P::Int("TriggerOnRelease", 1)});
	Message(rBoth, &m_oHero, 1);
	Run(rBoth, 4, SWITCH_DT);
	// A plain trigger 1 would have toggled the open door shut. The state-dependent switch sends an
	// explicit open, which an open door ignores.
	EXPECT_EQ(rDoor.GetDoorState(), APropDoor::DOORSTATE_Open) << "14 on an open door";
	Message(rBoth, &m_oHero, S::MESSAGE_LEFT);
	// The press hold ran out while the plate went down: 1 + 25 frames to the release, 4 for it.
	Run(rBoth, 1 + 25 + 3, SWITCH_DT);
	// These 29 frames end one short of the finished release. The close must come when the plate is
	// fully up, not when it starts to rise.
	EXPECT_EQ(rDoor.GetDoorState(), APropDoor::DOORSTATE_Open);
	Run(rBoth, 1, SWITCH_DT);
	EXPECT_EQ(rDoor.GetDoorState(), APropDoor::DOORSTATE_Closing) << "15 once the release is done";
}

class ASectorSwitchTest : public APropSwitchTest
{
protected:
	void SetUp() override
	{
		APropSwitchTest::SetUp();
		// The unlock scores must be in the table before a sector switch is made. They differ, so
		// that the order in the list can be checked.
		m_oNeighbours.m_aiSectorScores[0] = 1000;
		m_oNeighbours.m_aiSectorScores[1] = 3000;
	}
	// Sector switches are made without targets, so these tests watch the lock and the recorded
	// calls instead of messages.
	S& Sector(TINT a_iIndex) { return Switch({P::Int("Sector Switch", 1), P::Int("SectorIndex", a_iIndex)}, {}); }
};

TEST_F(ASectorSwitchTest, SectorSwitchesUnlockInOrderTheSecondInTheSameFrameWhenItUpdatesAfterTheFirst)
{
	// Runs the same unlock in both update orders, because a switch looks at the state the one
	// before it has at that moment.
	for (const bool bFirstUpdatesFirst : {true, false}) {
		// The second sector is made first, so finding rFirst at the head shows sorting by score
		// and not by creation.
		S& rSecond = Sector(1);
		S& rFirst = Sector(0);
		ASSERT_EQ(rFirst.GetSwitchState(), S::SWITCHSTATE_Locked);
		ASSERT_EQ(S::GetFirstSectorNode()->m_pSwitch, &rFirst) << "the list is ordered by unlock score";
		EXPECT_EQ(rSecond.GetUnlockScore(), 3000);

		// One point below the first score, which must not be enough.
		m_oNeighbours.m_iPoints = 999;
		Run(rFirst, 1, SWITCH_DT);
		EXPECT_EQ(rFirst.GetSwitchState(), S::SWITCHSTATE_Locked);
		// 3500 points satisfy both scores, so whatever still holds the second switch back is the
		// lock of the first.
		m_oNeighbours.m_iPoints = 3500;
		S& rA = bFirstUpdatesFirst ? rFirst : rSecond;
		S& rB = bFirstUpdatesFirst ? rSecond : rFirst;
		Run(rA, 1, SWITCH_DT);
		Run(rB, 1, SWITCH_DT);
		EXPECT_EQ(rFirst.GetSwitchState(), S::SWITCHSTATE_Up);
		EXPECT_EQ(rSecond.GetSwitchState(), bFirstUpdatesFirst ? S::SWITCHSTATE_Up : S::SWITCHSTATE_Locked);
		// One more frame lets the second switch see the first one unlocked. When it was already up
		// this frame changes nothing.
		Run(rSecond, 1, SWITCH_DT);
		EXPECT_EQ(rSecond.GetSwitchState(), S::SWITCHSTATE_Up);
		// Destroys the switches so that the next pass starts with an empty list.
		m_vecEntities.clear();
		EXPECT_EQ(S::GetFirstSectorNode(), nullptr) << "the nodes leave with their switches";
	}
}

TEST_F(ASectorSwitchTest, TheLastSectorsPressReadsNoScoreBeyondTheTableAndABadIndexIsRefused)
{
	// Index 9 is the last entry, so pressing this switch has no next sector whose score could be
	// looked up.
	m_oNeighbours.m_aiSectorScores[9] = 9000;
	S& rLast = Sector(9);
	EXPECT_EQ(rLast.GetSectorIndex(), 9);
	m_oNeighbours.m_iPoints = 9000;
	Run(rLast, 1, SWITCH_DT);
	ASSERT_EQ(rLast.GetSwitchState(), S::SWITCHSTATE_Up);
	// Drops the calls made while unlocking, so the comparison covers the press alone.
	m_oNeighbours.m_vecCalls.clear();
	Message(rLast, &m_oHero, 1);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"sectors complete"});

	// Index 10 is the first one past the table. It is stored as -1 instead of being kept.
	S& rBad = Sector(10);
	EXPECT_EQ(rBad.GetSectorIndex(), -1);
}

TEST_F(ASectorSwitchTest, AScriptedUnlockQueuesItsShotAndUnlocksAfterTheDelayOnScreen)
{
	S& rSwitch = Switch({P::Int("Sector Switch", 1), P::Int("SectorIndex", 0),
	                     P::Int("Sector Unlock Scripted Sequence", 4), P::Float("Unlock delay", 0.5f)},
	                    {});
	m_oNeighbours.m_iPoints = 1000;
	m_oNeighbours.m_bShotQueued = TTRUE;
	// Two frames with enough points: the second must not queue the shot again, which the exact
	// list of calls checks.
	Run(rSwitch, 2, SWITCH_DT);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"sector switch", "queue shot 4"})) << "queued once";
	EXPECT_TRUE(rSwitch.GetSwitchFlags() & S::SWITCHFLAG_UnlockSequenceRunning);

	// The shot plays; its delay counts only while it is on screen under an idle letterbox.
	m_oNeighbours.m_bPlayingShot = TTRUE;
	m_oNeighbours.m_iShotPhase = 5;
	// These two frames must not count, because the letterbox is not idle yet.
	Run(rSwitch, 2, SWITCH_DT);
	m_oNeighbours.m_bLetterBoxIdle = TTRUE;
	// Four frames spend the 0.5 s delay exactly. The switch unlocks in the frame after, so one
	// further step is needed.
	Run(rSwitch, 4, SWITCH_DT);
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Locked);
	Run(rSwitch, 1, SWITCH_DT);
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Up);
	EXPECT_EQ(m_oNeighbours.m_vecCalls.back(), "switch hint");
	EXPECT_FALSE(rSwitch.GetSwitchFlags() & S::SWITCHFLAG_UnlockSequenceRunning);
}

TEST_F(ASectorSwitchTest, APercentageLevelWithNothingToPaintCountsNothingPainted)
{
	EntityTest::FakeNeighbours oWorld;
	// Level mode 2 measures progress as a percentage. With nothing to paint there is no total to
	// divide by, and the result has to be 0.
	oWorld.m_iLevelMode = 2;
	VarenTest::AssertCapture oAsserts;
	S& rSwitch = Sector(0);
	Run(rSwitch, 1, SWITCH_DT);
	EXPECT_EQ(rSwitch.GetSwitchState(), S::SWITCHSTATE_Up) << "0 % reaches the table's 0 %";
}

TEST_F(APropSwitchTest, ALockedSwitchShowsThePointsStillNeededAndMessage37UnlocksTheMessageKind)
{
	m_oNeighbours.m_aiSectorScores[0] = 1000;
	m_oNeighbours.m_iPoints = 400;
	S& rSector = Switch({P::Int("Sector Switch", 1), P::Int("SectorIndex", 0)}, {});
	// The text shows the difference: 1000 needed minus 400 held is 600.
	rSector.UpdateUnlockText();
	EXPECT_EQ(std::u16string(rSector.GetUnlockText()), u"600 more");

	S& rMessage = Switch({P::Int("Locked", 1), P::Int("Unlock Type", 1)});
	ASSERT_EQ(rMessage.GetSwitchState(), S::SWITCHSTATE_Locked);
	ASSERT_NE(rMessage.GetShield(), nullptr);
	const AModelInstance2& rShield = *rMessage.GetShield()->GetModelInstance();
	// Reads the flag afresh at each call, so the same check serves before and after every change.
	const auto Shown = [&rShield] { return (rShield.GetFlags() & AModelInstance2::FLAG_Visible) != 0; };
	EXPECT_FALSE(Shown()) << "below high detail";
	// The shield needs both high detail and a visible switch before it is drawn.
	rMessage.SetFlags((rMessage.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	rMessage.SetVisible(TTRUE);
	EXPECT_TRUE(Shown());
	Run(rMessage, 3, SWITCH_DT);
	EXPECT_EQ(rMessage.GetSwitchState(), S::SWITCHSTATE_Locked) << "the score does not open it";
	// Other effects may be playing already, so the explosion is checked as an increase of one.
	const int iPlaying = m_oEffects.NumPlaying();
	Message(rMessage, nullptr, S::MESSAGE_CHALLENGE_ENDED);
	EXPECT_EQ(rMessage.GetSwitchState(), S::SWITCHSTATE_Up);
	EXPECT_FALSE(Shown());
	EXPECT_EQ(m_oEffects.NumPlaying(), iPlaying + 1) << "the shield explodes";
	rMessage.OnReset(nullptr);
	EXPECT_EQ(rMessage.GetSwitchState(), S::SWITCHSTATE_Locked) << "a reset locks it again";
	// The notification is sent by hand before the shield is checked, since that is where its
	// visibility is worked out again.
	rMessage.OnLODChanged(ABaseEntity::FLAG_HighLOD);
	EXPECT_TRUE(Shown()) << "the shield is back with the lock";
}

TEST_F(APropSwitchTest, APlainSwitchFiresOnMessage3EveryTimeOrOnce)
{
	EntityTest::ATestEntity& rTarget = Target(TARGET_ID);
	APropSwitch& rEvery = Make<APropSwitch>({}, -1, {TARGET_ID});
	APropSwitch& rOnce = Make<APropSwitch>({P::Int("TriggerOnce", 1)}, -1, {TARGET_ID});
	for (APropSwitch* pSwitch : {&rEvery, &rOnce}) {
		pSwitch->OnLevelLoaded();
		// Message 1 must do nothing here. If it fired, the target would receive four messages:
		// three from rEvery and one from rOnce. Two and one make the three expected.
		Message(*pSwitch, nullptr, 1);
		Message(*pSwitch, nullptr, APropSwitch::MESSAGE_FIRE);
		Message(*pSwitch, nullptr, APropSwitch::MESSAGE_FIRE);
	}
	EXPECT_EQ(rTarget.m_vecMessages, (std::vector<TINT32>{1, 1, 1}));
}

} // namespace

namespace {

// Switches of a type whose class record names a despawn effect.
class APropSwitchDespawnEffectTest : public APropSwitchTest
{
protected:
	// Builds entity data holding one class record with the given effect name, loads it, and makes
	// a switch whose type points at that record.
	S& TypedSwitch(const char* a_szEffect)
	{
		VarenFormats::StreetSpawnerData oRecord;
		oRecord.m_strClass = "APropSwitchPressure";
		oRecord.m_strDespawnEffect = a_szEffect;
		VarenFormats::RecordImage oImage = VarenFormats::EntityDataBuilder().Build();
		VarenFormats::WriteStreetSpawnerData(oImage, "APropSwitchPressure", oRecord);
		{
			// The files are needed for the load alone, so they are closed off in a scope of their
			// own.
			GameTest::ContainerFiles oFiles;
			GameTest::AddEntityDataFiles(oFiles, oImage);
			m_pData = std::make_unique<AEntityData>();
			EXPECT_TRUE(m_pData->Load());
		}
		m_oType.m_pClass = &TGetClass(APropSwitchPressure);
		m_oType.m_strName = "APropSwitchPressure";
		// The record belongs to m_pData, so the data has to outlive every switch that uses this
		// type.
		m_oType.m_pData = m_pData->FindTypeRecord("APropSwitchPressure");
		EXPECT_NE(m_oType.m_pData, nullptr);

		// The switch is assembled by hand because its type has to be set after OnCreate and before
		// ReadParams. Adding it to m_vecEntities hands its lifetime to the fixture.
		S* pSwitch = new S;
		m_vecEntities.emplace_back(pSwitch);
		pSwitch->OnCreate();
		pSwitch->SetEntityType(&m_oType);
		pSwitch->ReadParams(Record("APropSwitchPressure", {P::Text("Mesh", "switch.txs")}, {TARGET_ID}));
		return *pSwitch;
	}
	void TearDown() override
	{
		// The base teardown runs first, so the data is unloaded after the base fixture has cleaned
		// up.
		APropSwitchTest::TearDown();
		m_pData->Unload();
		m_pData.reset();
	}

	std::unique_ptr<AEntityData> m_pData;
	// A member and not a local of TypedSwitch, because the switch is given its address and is used
	// after that function returns.
	AEntityFactory::EntityType m_oType{nullptr, Varen::TString8(), nullptr};
};

TEST_F(APropSwitchDespawnEffectTest, TheClassRecordsDespawnEffectIsFoundOnceAndPlaysWhenTheSwitchDespawns)
{
	// Added before the switch is made: the effect is already expected right after creation, so it
	// must be there to be found by then.
	Varen::TParticleEffect* pDust = m_oEffects.Add("Switch_Dust");
	S& rSwitch = TypedSwitch("Switch_Dust");
	EXPECT_EQ(rSwitch.GetDespawnEffect(), pDust);
	Varen::TParticleEffectManager* pManager = Varen::TParticleSystem::GetSingleton()->GetEffectManager();
	rSwitch.Despawn(TTRUE);
	EXPECT_EQ(pManager->GetNumInstancesOfEffect(pDust), 1);
	EXPECT_TRUE(rSwitch.IsFlagged(ABaseEntity::FLAG_Despawned));
}

TEST_F(APropSwitchDespawnEffectTest, AMissingDespawnEffectIsReportedAndLeavesNone)
{
	// Starts capturing before the switch is made, since the warning comes while it is being set
	// up. No effect is added in this test, so the name leads nowhere.
	VarenTest::LogCapture oLog;
	S& rSwitch = TypedSwitch("Switch_Dust");
	EXPECT_EQ(rSwitch.GetDespawnEffect(), nullptr);
	// The exact list demands a single report and no other warning or error beside it.
	EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"APropSwitchPressure: particle effect 'Switch_Dust' not found; no effect plays"});
}

} // namespace
