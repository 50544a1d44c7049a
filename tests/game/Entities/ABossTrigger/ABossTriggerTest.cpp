// Boss stage triggers over real platforms that halt at each end of their path and carry building
// instances: raising, the paint test and completion once per rise, the glints and the 90 glint
// slots, re-raising a completed trigger, the level restart and what counts as a target.
#include <gtest/gtest.h>

#include <vector>

#include "game/Buildings/ABuildingInstance.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/ABossTrigger/ABossTrigger.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "tests/game/Entities/ABossTrigger/BossTriggerLevel.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace BossTriggerTest;
using B = ABossTrigger;

constexpr TFLOAT FRAME = 0.1f;
constexpr TUINT8 GREEN = 3;
constexpr TUINT8 RED = 4;
// The two flags mark opposite phases: instances are locked while the trigger is down or going
// down, and glinted from the raise until it completes or is reset.
constexpr TUINT32 LOCKED = ABuildingInstance::Flags_Unpaintable;
constexpr TUINT32 GLINTED = ABuildingInstance::Flags_BossLinked;

// Counts as a platform for nothing: targets are recognised by exact class.
class ADerivedPlatform : public APropPlatform
{
	// Gives the class a type of its own, so an exact comparison with APropPlatform fails although
	// the object is one by inheritance.
	TDECLARE_CLASS(ADerivedPlatform, APropPlatform)

public:
	// The test keeps this platform on the stack, so its node has to leave the manager's list
	// before the object goes out of scope.
	~ADerivedPlatform() override { APlatformManager::GetSingleton()->RemovePlatform(m_oPlatformNode); }
};

TDEFINE_CLASS(ADerivedPlatform, APropPlatform);

class ABossTriggerTest : public testing::Test
{
protected:
	// Eight instances: the two platforms carry 0 to 5, and 6 and 7 are left on no platform for
	// comparison. The halting path is chosen before any platform is added.
	ABossTriggerTest() : m_oLevel(8) { m_oLevel.UseHaltingPath(); }

	// Platform 100 carries instances 0-2, platform 101 instances 3-5; both halted at their start.
	ABossTrigger& TwoPlatformTrigger(const std::vector<P>& a_rvecParams = {{P::Int("Required Colour", GREEN)}})
	{
		// The platforms are created before the trigger that names them, and are kept in
		// m_vecPlatforms because Frame ticks only those.
		m_vecPlatforms = {&m_oLevel.AddPlatform(100, {0, 1, 2}), &m_oLevel.AddPlatform(101, {3, 4, 5})};
		return m_oLevel.AddTrigger(1, {100, 101}, a_rvecParams);
	}
	// Platforms move first, so the trigger sees a platform that halts in this frame without
	// waiting for the next one.
	void Frame(ABossTrigger& a_rTrigger)
	{
		for (APropPlatform* pPlatform : m_vecPlatforms) pPlatform->OnUpdate(FRAME);
		a_rTrigger.OnUpdate(FRAME);
	}
	// Frames until the trigger reaches the state; false after 100 frames.
	bool RunUntil(ABossTrigger& a_rTrigger, TUINT8 a_uiState)
	{
		// A trigger already in the state costs no frame; the limit of 100 frames is 10 seconds.
		for (TINT i = 0; i < 100 && a_rTrigger.GetBTState() != a_uiState; i++) Frame(a_rTrigger);
		return a_rTrigger.GetBTState() == a_uiState;
	}
	// Looks at instances a_iFirst up to a_iFirst + a_iCount - 1: the defaults cover 0 to 5, and
	// (6, 2) covers 6 and 7.
	TINT CountFlagged(TUINT32 a_uiFlag, TINT a_iFirst = 0, TINT a_iCount = 6) const
	{
		TINT iCount = 0;
		for (TINT i = a_iFirst; i < a_iFirst + a_iCount; i++) iCount += (m_oLevel.Building(i).m_uiFlags & a_uiFlag) != 0;
		return iCount;
	}
	TINT CountGlinting(TINT a_iFirst = 0, TINT a_iCount = 6) const
	{
		TINT iCount = 0;
		// An index of 0 or more is a held glint slot; -1 means none.
		for (TINT i = a_iFirst; i < a_iFirst + a_iCount; i++) iCount += m_oLevel.Building(i).m_iGlintIndex >= 0;
		return iCount;
	}
	// Both flags count, since an entity marked to tick can still be held back by the other one.
	static bool IsTicking(const ABossTrigger& a_rTrigger)
	{
		return a_rTrigger.IsFlagged(ABaseEntity::FLAG_AlwaysTick) && !a_rTrigger.IsFlagged(ABaseEntity::FLAG_DontTick);
	}

	Level m_oLevel;
	std::vector<APropPlatform*> m_vecPlatforms;
};

TEST_F(ABossTriggerTest, PlacedTriggersWaitDownAndLockTheirInstances)
{
	// The parameters given here replace the helper's default list, so the required colour has to
	// be named again.
	ABossTrigger& rTrigger = TwoPlatformTrigger({P::Int("BossStage", 2), P::Int("Required Colour", RED)});
	// Without parameters or targets, this trigger shows the defaults: stage 0 and colour 1.
	ABossTrigger& rDefaults = m_oLevel.AddTrigger(2, {});
	EXPECT_EQ(rTrigger.GetBossStage(), 2);
	EXPECT_EQ(rTrigger.GetRequiredColour(), RED);
	EXPECT_EQ(rDefaults.GetBossStage(), 0);
	EXPECT_EQ(rDefaults.GetRequiredColour(), 1);
	for (const ABossTrigger* pTrigger : {&rTrigger, &rDefaults}) {
		EXPECT_EQ(pTrigger->GetBTState(), B::BTState_Down);
		EXPECT_EQ(pTrigger->GetTriggerFlags(), 0);
		EXPECT_FALSE(IsTicking(*pTrigger));
		EXPECT_FALSE(pTrigger->IsFlagged(ABaseEntity::FLAG_Hashed));
		EXPECT_EQ(pTrigger->GetBoss(), nullptr);
	}
	EXPECT_EQ(CountFlagged(LOCKED), 6);
	EXPECT_EQ(CountFlagged(LOCKED, 6, 2), 0) << "instances no platform of a trigger carries";
}

TEST_F(ABossTriggerTest, WithoutPlatformsARaisedTriggerCompletesOnItsFirstFrameUp)
{
	ABossTrigger& rTrigger = m_oLevel.AddTrigger(1, {});
	rTrigger.Raise();
	EXPECT_TRUE(IsTicking(rTrigger));
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Moving);
	// Each step takes an update of its own: the first ends the rise, the second completes the
	// trigger and the third ends the descent.
	rTrigger.OnUpdate(FRAME);
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Up) << "no platform to wait for";
	rTrigger.OnUpdate(FRAME);
	EXPECT_TRUE(rTrigger.IsCompleted());
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Moving);
	rTrigger.OnUpdate(FRAME);
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Down);
	EXPECT_FALSE(IsTicking(rTrigger)) << "a completed trigger down stops ticking";
}

TEST_F(ABossTriggerTest, ARaisedTriggerCompletesOnTheFirstFrameAllInstancesWearTheColourOncePerRise)
{
	ABossTrigger& rTrigger = TwoPlatformTrigger();
	rTrigger.Raise();
	EXPECT_EQ(rTrigger.GetTriggerFlags(), B::BTFLAG_MovingUp | B::BTFLAG_GlintsActive);
	EXPECT_EQ(CountFlagged(LOCKED), 0) << "paintable while up";
	EXPECT_EQ(CountFlagged(GLINTED), 6);
	// Platforms also stand halted before they rise. The trigger has to stay in Moving here, or it
	// would take the halt at the bottom for the arrival at the top.
	Frame(rTrigger);
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Moving) << "the platforms left their halt";
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up));
	for (const APropPlatform* pPlatform : m_vecPlatforms) EXPECT_TRUE(pPlatform->IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Halted));
	// Up is negative y, so the platform has risen by 10 units.
	EXPECT_NEAR(m_vecPlatforms[0]->GetPosition().y, -10.0f, 1e-4f);

	// One instance in the wrong colour, one unpainted: the trigger keeps waiting.
	m_oLevel.Paint({0, 1, 2, 3, 4}, GREEN);
	m_oLevel.Paint({2}, RED);
	Frame(rTrigger);
	// Only instance 5 is still unpainted now, which shows that one of six is enough to hold the
	// trigger back.
	m_oLevel.Paint({2}, GREEN);
	Frame(rTrigger);
	EXPECT_FALSE(rTrigger.IsCompleted());
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Up);

	m_oLevel.Paint({5}, GREEN);
	Frame(rTrigger);
	EXPECT_TRUE(rTrigger.IsCompleted()) << "on the first frame everything wears the colour";
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Moving);
	EXPECT_EQ(rTrigger.GetTriggerFlags(), B::BTFLAG_Completed) << "moving down, glints gone";
	EXPECT_EQ(CountFlagged(LOCKED), 6);
	EXPECT_EQ(CountFlagged(GLINTED), 0);
	EXPECT_EQ(CountGlinting(), 0);
	EXPECT_EQ(m_oLevel.m_oGlints.m_vecFree.size(), size_t(GlintNeighbours::NUM_SLOTS)) << "every slot given back";

	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Down));
	EXPECT_NEAR(m_vecPlatforms[0]->GetPosition().y, 0.0f, 1e-4f) << "the platforms went back down";
	EXPECT_FALSE(IsTicking(rTrigger));
	// Completion outlasts the descent: the flag is still set when the trigger is down and no
	// longer ticks.
	EXPECT_TRUE(rTrigger.IsCompleted());
}

// Instance 0 already wears green, 1 is red, 2 and 3 are unpainted, 4 is inked and 5 is in the
// middle of a colour change. Only 1 to 4 qualify for a glint at first, and 5 joins them once its
// change is over.
TEST_F(ABossTriggerTest, GlintsGoOnlyToInstancesLackingTheColourAndWaitForAFreeSlot)
{
	GlintNeighbours& rGlints = m_oLevel.m_oGlints;
	ABossTrigger& rTrigger = TwoPlatformTrigger();
	ABuildingInstance& rInked = m_oLevel.Building(4);
	ABuildingInstance& rChanging = m_oLevel.Building(5);
	m_oLevel.Paint({0}, GREEN);
	m_oLevel.Paint({1}, RED);
	m_oLevel.Paint({4}, APlomColourComponent::COLOUR_BLACK);
	// The ink flag and ambient colour are set by hand, so that a glint overwriting the ink would
	// show.
	rInked.m_uiFlags |= ABuildingInstance::Flags_Inked;
	rInked.SetAmbientColour(ABuildingInstance::INK_COLOUR);
	rGlints.m_setInTransition.insert(&rChanging);
	// Every slot is taken before the raise, so the trigger comes up with instances to mark and
	// nothing to mark them with.
	rGlints.TakeAllSlots();
	rTrigger.Raise();
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up));
	Frame(rTrigger);
	EXPECT_EQ(CountGlinting(), 0) << "no slot free: tried again next frame";

	rGlints.FreeAllSlots();
	Frame(rTrigger);
	EXPECT_EQ(m_oLevel.Building(0).m_iGlintIndex, -1) << "already green";
	EXPECT_EQ(rChanging.m_iGlintIndex, -1) << "its colour change still runs";
	EXPECT_EQ(CountGlinting(), 4);
	EXPECT_EQ(rGlints.m_vecFree.size(), size_t(GlintNeighbours::NUM_SLOTS - 4));
	EXPECT_EQ(m_oLevel.Building(1).GetAmbientColour(), APlomColourComponent::GetPaintARGB(RED)) << "shows its own colour";
	EXPECT_EQ(rInked.GetAmbientColour(), ABuildingInstance::INK_COLOUR) << "an inked instance keeps its ink";
	// A glint handed out in this frame is not animated until the next one.
	EXPECT_EQ(rGlints.m_iAnimated, 0);

	rGlints.m_setInTransition.clear();
	Frame(rTrigger);
	EXPECT_EQ(CountGlinting(), 5);
	// The four glints held since the frame before are animated; the fifth, given to instance 5
	// just now, is not yet.
	EXPECT_EQ(rGlints.m_iAnimated, 4) << "held glints are animated and aimed";
	EXPECT_EQ(rGlints.m_iUpdated, 4);
	EXPECT_EQ(rGlints.m_iAimColour, GREEN);

	// Painted green while holding its slot: no longer animated; the building gives the slot back.
	m_oLevel.Paint({1}, GREEN);
	Frame(rTrigger);
	// Five slots are held, but instance 1 now wears the colour, so four more are animated and the
	// running total goes from 4 to 8.
	EXPECT_EQ(rGlints.m_iAnimated, 4 + 4);
}

// Goes through one full rise, completion and descent first, since Reset expects a completed
// trigger that is down.
TEST_F(ABossTriggerTest, ResetRaisesACompletedTriggerWithItsColoursWiped)
{
	ABossTrigger& rTrigger = TwoPlatformTrigger();
	rTrigger.Raise();
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up));
	m_oLevel.Paint({0, 1, 2, 3, 4, 5}, GREEN);
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Down));
	// Sets a green ambient colour by hand, so the loop below can tell a wiped colour from one that
	// never changed.
	m_oLevel.Building(3).SetAmbientColour(APlomColourComponent::GetPaintARGB(GREEN));

	rTrigger.Reset();
	EXPECT_TRUE(IsTicking(rTrigger));
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Moving);
	EXPECT_EQ(rTrigger.GetTriggerFlags(), B::BTFLAG_MovingUp | B::BTFLAG_GlintsActive);
	for (TINT i = 0; i < 6; i++) {
		EXPECT_EQ(m_oLevel.Building(i).GetCurrentColour(), 0) << i;
		EXPECT_EQ(m_oLevel.Building(i).GetAmbientColour(), ABuildingInstance::DEFAULT_AMBIENT_COLOUR) << i;
	}
	EXPECT_EQ(CountFlagged(LOCKED), 0);
	EXPECT_EQ(CountFlagged(GLINTED), 6);
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up));
	// A frame spent up with the old paint gone: had the colours survived the reset, the trigger
	// would complete here.
	Frame(rTrigger);
	EXPECT_FALSE(rTrigger.IsCompleted()) << "painted again before it completes again";
	m_oLevel.Paint({0, 1, 2, 3, 4, 5}, GREEN);
	Frame(rTrigger);
	EXPECT_TRUE(rTrigger.IsCompleted());

	// Not down: reported, and the trigger still rises.
	VarenTest::AssertCapture oAsserts;
	// The trigger has only just completed and is still on its way down, so the state check fails.
	// The flags afterwards show a fresh rise with the completed flag cleared.
	rTrigger.Reset();
	EXPECT_TRUE(oAsserts.Saw("BTState_Down == GetBTState()"));
	EXPECT_EQ(rTrigger.GetTriggerFlags(), B::BTFLAG_MovingUp | B::BTFLAG_GlintsActive);
}

TEST_F(ABossTriggerTest, ALevelRestartGivesTheSlotsBackAndLeavesTheTriggerDown)
{
	ABossTrigger& rTrigger = TwoPlatformTrigger();
	rTrigger.Raise();
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up));
	// Slots are handed out once the trigger is up, so one more frame gives all six unpainted
	// instances a glint.
	Frame(rTrigger);
	ASSERT_EQ(CountGlinting(), 6);

	// The restart takes the trigger from Up to Down at once, with no frames of descent in between.
	rTrigger.OnReset(nullptr);
	EXPECT_EQ(rTrigger.GetBTState(), B::BTState_Down);
	EXPECT_EQ(rTrigger.GetTriggerFlags(), 0);
	EXPECT_FALSE(IsTicking(rTrigger));
	EXPECT_EQ(CountGlinting(), 0);
	EXPECT_EQ(CountFlagged(GLINTED), 0);
	EXPECT_EQ(CountFlagged(LOCKED), 6);
	EXPECT_EQ(m_oLevel.m_oGlints.m_vecFree.size(), size_t(GlintNeighbours::NUM_SLOTS));
}

// The derived platform comes first among the targets and is never ticked, so it could not reach
// the top. A trigger that waited for it would run out of frames in RunUntil.
TEST_F(ABossTriggerTest, OnlyPlatformsOfExactlyThatClassAreMovedAndPainted)
{
	ADerivedPlatform oDerived;
	oDerived.SetID(102);
	m_vecPlatforms = {&m_oLevel.AddPlatform(100, {0, 1})};
	ABossTrigger& rTrigger = m_oLevel.AddTrigger(1, {102, 100}, {P::Int("Required Colour", GREEN)});
	rTrigger.Raise();
	EXPECT_EQ(CountFlagged(GLINTED), 2);
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up)) << "the derived platform is not waited for";
	m_oLevel.Paint({0, 1}, GREEN);
	Frame(rTrigger);
	EXPECT_TRUE(rTrigger.IsCompleted());
}

// The boss itself is never updated here, so once the trigger is raised its state changes only
// through what the trigger tells it or the test sets.
TEST_F(ABossTriggerTest, CompletionTellsTheLinkedBossOncePerRise)
{
	m_oLevel.AddEntity("AContainerHazard", 20);
	auto& rBoss = static_cast<ABoss&>(m_oLevel.AddEntity("ABoss", 50, {1, 20}, {}, true));
	m_vecPlatforms = {&m_oLevel.AddPlatform(100, {0, 1})};
	ABossTrigger& rTrigger = m_oLevel.AddTrigger(1, {100, 50}, {P::Int("Required Colour", GREEN)});
	{
		// The liquid prop comes with the water of a later piece.
		VarenTest::AssertCapture oAsserts;
		// Called by hand once the trigger exists, because the boss names it as a target. No liquid
		// is linked, so the assertion about it is expected.
		rBoss.OnLevelLoaded();
		ASSERT_TRUE(oAsserts.Saw("m_pWater"));
	}
	ASSERT_EQ(rTrigger.GetBoss(), &rBoss);
	ASSERT_EQ(rBoss.GetState(), ABoss::BOSS_Dormant);

	rTrigger.Raise();
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up));
	m_oLevel.Paint({0, 1}, GREEN);
	Frame(rTrigger);
	EXPECT_EQ(rBoss.GetState(), ABoss::BOSS_Stunned) << "the round's only trigger completed";
	// Still painted on the frames after: the boss hears nothing more.
	rBoss.SetState(ABoss::BOSS_Fight);
	// With the boss put back into the fight, a second notice during the descent would show as
	// Stunned.
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Down));
	EXPECT_EQ(rBoss.GetState(), ABoss::BOSS_Fight);

	// Reset wipes the paint, so the instances have to be painted again before the trigger can
	// complete.
	rTrigger.Reset();
	ASSERT_TRUE(RunUntil(rTrigger, B::BTState_Up));
	m_oLevel.Paint({0, 1}, GREEN);
	Frame(rTrigger);
	EXPECT_EQ(rBoss.GetState(), ABoss::BOSS_Stunned) << "and again after the next rise";
}

// Two equal hazards differ only in how they are linked: 10 hangs on the container and 11 is a
// direct target of the trigger. Only the one behind the container may react.
TEST_F(ABossTriggerTest, HazardMessagesGoToHazardContainersOnly)
{
	using H = APropHazard;
	const std::vector<P> vecSpikes = {P::Int("Type", H::TYPE_SPIKES)};
	auto& rInContainer = static_cast<H&>(m_oLevel.AddEntity("APropHazard", 10, {}, vecSpikes));
	auto& rLinkedDirectly = static_cast<H&>(m_oLevel.AddEntity("APropHazard", 11, {}, vecSpikes));
	m_oLevel.AddEntity("AContainerHazard", 20, {10});
	m_vecPlatforms = {&m_oLevel.AddPlatform(100, {0})};
	ABossTrigger& rTrigger = m_oLevel.AddTrigger(1, {11, 100, 20});
	ASSERT_EQ(int(rInContainer.GetHazardState()), H::HAZARDSTATE_OFF);
	ASSERT_EQ(int(rLinkedDirectly.GetHazardState()), H::HAZARDSTATE_OFF);

	// Spikes without their sequences switch at once.
	rTrigger.SetHazards(TTRUE);
	EXPECT_EQ(int(rInContainer.GetHazardState()), H::HAZARDSTATE_ON) << "message 14 through the container";
	EXPECT_EQ(int(rLinkedDirectly.GetHazardState()), H::HAZARDSTATE_OFF);
	rTrigger.SetHazards(TFALSE);
	EXPECT_EQ(int(rInContainer.GetHazardState()), H::HAZARDSTATE_OFF) << "message 15";
}

TEST_F(ABossTriggerTest, SpawnersWakeAndStopAndDespawnTriggersFireOnlyWhenDespawning)
{
	using H = APropHazard;
	const std::vector<P> vecSpikes = {P::Int("Type", H::TYPE_SPIKES)};
	// The two hazards serve as detectors: 10 is the target of the volume that sends the despawn
	// message, 11 of the one that sends message 1.
	auto& rDespawned = static_cast<H&>(m_oLevel.AddEntity("APropHazard", 10, {}, vecSpikes));
	auto& rToggled = static_cast<H&>(m_oLevel.AddEntity("APropHazard", 11, {}, vecSpikes));
	auto& rSpawner = static_cast<AStreetSpawner&>(m_oLevel.AddEntity("AStreetSpawner", 30, {}, {P::Float("Spawn Delay", 0.5f)}));
	// "MessageID" indexes the trigger volume's table: 3 the despawn message, 0 message 1.
	m_oLevel.AddEntity("APropTrigger", 40, {10}, {P::Int("MessageID", 3)});
	m_oLevel.AddEntity("APropTrigger", 41, {11}, {P::Int("MessageID", 0)});
	ABossTrigger& rTrigger = m_oLevel.AddTrigger(1, {30, 40, 41});

	rTrigger.TriggerSpawners();
	EXPECT_TRUE(rSpawner.GetSpawnerFlags() & AStreetSpawner::SPAWNERFLAG_Enabled);
	EXPECT_FALSE(rDespawned.IsFlagged(ABaseEntity::FLAG_Despawned)) << "spawners only";
	// Without despawning, the spawner is switched off and neither volume fires.
	rTrigger.StopSpawners(TFALSE);
	EXPECT_FALSE(rSpawner.GetSpawnerFlags() & AStreetSpawner::SPAWNERFLAG_Enabled);
	EXPECT_FALSE(rDespawned.IsFlagged(ABaseEntity::FLAG_Despawned)) << "despawn triggers fire only when despawning";
	EXPECT_EQ(int(rToggled.GetHazardState()), H::HAZARDSTATE_OFF);

	VarenTest::AssertCapture oAsserts;
	// Now both volumes fire. The first despawns hazard 10; the second raises the assertion, yet
	// its message 1 still goes out and switches hazard 11 on.
	rTrigger.StopSpawners(TTRUE);
	EXPECT_TRUE(rDespawned.IsFlagged(ABaseEntity::FLAG_Despawned));
	EXPECT_TRUE(oAsserts.Saw("MESSAGE_DESPAWN == ")) << "a trigger volume that sends another message";
	EXPECT_EQ(int(rToggled.GetHazardState()), H::HAZARDSTATE_ON) << "and it still fires";
}

} // namespace
