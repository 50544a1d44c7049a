// Moving platforms: the chained parameters, halts and trigger delays, the bounce and the bobs
// under a landing hero, damage, reset and restart, sounds and level of detail, and the data a
// level cannot be trusted with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Entities/AAttackMessage.h"
#include "game/Entities/APlatformBob.h"
#include "game/Entities/ASpring.h"
#include "game/Entities/AWaypointData.h"
#include "tests/game/Entities/Platforms/PlatformTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using PlatformTest::P;
using PlatformTest::PlatformLevel;
using Varen::TVector4;
using VarenFormats::WaypointSetSpec;
typedef APropPlatform F;

// The first chain, in the order its keys are read. It starts from false, so an empty key list sets
// none of these flags.
constexpr TUINT32 CHAIN_FLAGS = F::PLATFORMFLAG_BobOnEnd | F::PLATFORMFLAG_Linear | F::PLATFORMFLAG_Continuous |
                                F::PLATFORMFLAG_Reset | F::PLATFORMFLAG_ResetToRoot | F::PLATFORMFLAG_Reverse |
                                F::PLATFORMFLAG_RotateYOnly | F::PLATFORMFLAG_LockAllAxis;
// The second chain starts from true whatever the first one ended on, so an empty key list sets all
// of these flags.
constexpr TUINT32 TRUE_CHAIN_FLAGS = F::PLATFORMFLAG_LinearSpeed | F::PLATFORMFLAG_DamageOnTouch |
                                     F::PLATFORMFLAG_UnbalancePlayers | F::PLATFORMFLAG_Targetable |
                                     F::PLATFORMFLAG_TargetableFromBelow;
// These keys carry on from the end of the second chain. A true "TargetableFromBelow" with no
// conveyor key after it therefore turns the platform into a conveyor.
constexpr TUINT32 CONVEYOR_FLAGS = F::PLATFORMFLAG_Conveyor | F::PLATFORMFLAG_StartOff |
                                   F::PLATFORMFLAG_ReverseWhenTriggered | F::PLATFORMFLAG_StopWhenTriggered;
// The second chain up to a "TargetableFromBelow" false, which ends it before the conveyor.
constexpr TUINT32 TRUE_CHAIN_TO_BELOW = TRUE_CHAIN_FLAGS & ~F::PLATFORMFLAG_TargetableFromBelow;
// Used as a mask, so that flags which do not come from the chains, such as Indestructible, cannot
// upset the comparison.
constexpr TUINT32 ALL_CHAINED = CHAIN_FLAGS | TRUE_CHAIN_FLAGS | CONVEYOR_FLAGS;

// Level data was written against this: an absent key repeats the value of the key before it.
TEST(APropPlatformTest, AnAbsentChainedKeyRepeatsTheKeyBeforeIt)
{
	// Each expected value comes from walking the keys in chain order. In the fourth case Reverse 1
	// carries to RotateYOnly and LockAllAxis, LinearSpeed starts true again, DamageOnTouch 0
	// carries to UnbalancePlayers, Targetable 1 carries to TargetableFromBelow, and EnableConveyor
	// 0 carries to the three keys after it.
	const struct
	{
		const char* m_szCase;
		std::vector<P> m_vecParams;
		TUINT32 m_uiFlags;
	} aCases[] = {
		{"no keys: the second chain starts true and runs on into the conveyor", {}, TRUE_CHAIN_FLAGS | CONVEYOR_FLAGS},
		{"a keyless Linear after BobOnEnd true", {P::Int("BobOnEnd", 1), P::Int("TargetableFromBelow", 0)}, CHAIN_FLAGS | TRUE_CHAIN_TO_BELOW},
		{"Reset false carries on to LockAllAxis",
		 {P::Int("BobOnEnd", 1), P::Int("Reset", 0), P::Int("TargetableFromBelow", 0)},
		 F::PLATFORMFLAG_BobOnEnd | F::PLATFORMFLAG_Linear | F::PLATFORMFLAG_Continuous | TRUE_CHAIN_TO_BELOW},
		{"Reverse true carries on; LinearSpeed starts true again",
		 {P::Int("Reverse", 1), P::Int("DamageOnTouch", 0), P::Int("Targetable", 1), P::Int("EnableConveyor", 0)},
		 F::PLATFORMFLAG_Reverse | F::PLATFORMFLAG_RotateYOnly | F::PLATFORMFLAG_LockAllAxis | F::PLATFORMFLAG_LinearSpeed |
		     F::PLATFORMFLAG_Targetable | F::PLATFORMFLAG_TargetableFromBelow},
		{"a conveyor's keys continue from EnableConveyor",
		 {P::Int("LinearSpeed", 0), P::Int("EnableConveyor", 1), P::Int("ReverseWhenTriggered", 0),
		  P::Int("StopWhenTriggered", 1)},
		 F::PLATFORMFLAG_Conveyor | F::PLATFORMFLAG_StartOff | F::PLATFORMFLAG_StopWhenTriggered},
	};
	for (const auto& rCase : aCases) {
		PlatformLevel oLevel;
		const APropPlatform& rPlatform = oLevel.Make(rCase.m_vecParams);
		EXPECT_EQ(rPlatform.GetPlatformFlags() & ALL_CHAINED, rCase.m_uiFlags) << rCase.m_szCase;
		// The conveyor object has to exist exactly when the flag is set. Code that tests one and
		// uses the other depends on this.
		EXPECT_EQ(rPlatform.GetConveyor() != nullptr, (rCase.m_uiFlags & F::PLATFORMFLAG_Conveyor) != 0) << rCase.m_szCase;
	}
}

// A two-node line whose first node halts (wait -1).
WaypointSetSpec HaltingLine()
{
	WaypointSetSpec oSet = VarenFormats::MakeWaypointChain({{0, 0, 0}, {10, 0, 0}}, false);
	// The platform tests place their platform on node 0, so the halt takes effect at creation,
	// before any frame has run.
	oSet.m_vecNodes[0].m_fWaitTime = -1.0f;
	return oSet;
}

// "TargetableFromBelow" 0 ends the true chain; without it the platform would get a conveyor. Speed
// 10 on the 10-unit links used here covers one link per second, which the positions and times
// expected below rely on.
const std::vector<P> PLAIN = {P::Int("TargetableFromBelow", 0), P::Float("Speed", 10.0f)};

// The list is taken by value, so PLAIN stays as it is for other tests, and calls can be nested to
// add several keys.
std::vector<P> With(std::vector<P> a_vecParams, const P& a_rExtra)
{
	a_vecParams.push_back(a_rExtra);
	return a_vecParams;
}

TEST(APropPlatformTest, AHaltedPlatformMovesOnAWakingMessage)
{
	// Each message gets a new platform, because one that has been woken is no longer halted and
	// could not show what the next message does.
	for (TINT32 iMessage : {1, 37, 40}) {
		PlatformLevel oLevel({HaltingLine()});
		APropPlatform& rPlatform = oLevel.Make(PLAIN, {{0, 0}});
		ASSERT_TRUE(rPlatform.IsStopped());
		ASSERT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted));
		// One second at speed 10 would cover the whole link, so a platform that was wrongly moving
		// could not still be at x 0.
		PlatformLevel::Run(rPlatform, 10, 0.1f);
		EXPECT_EQ(rPlatform.GetPosition().x, 0.0f) << "a halt waits for no timer";
		PlatformLevel::Message(rPlatform, nullptr, iMessage);
		EXPECT_FALSE(rPlatform.IsStopped()) << iMessage;
		EXPECT_FALSE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted));
		// Half a second at 10 units per second gives 5 units, measured from the message and not
		// from the time spent halted.
		PlatformLevel::Run(rPlatform, 1, 0.5f);
		EXPECT_NEAR(rPlatform.GetPosition().x, 5.0f, 1e-4f) << iMessage;
	}
}

// The delay runs from the first trigger: 1.5 s pass, the second trigger arrives with 0.5 s left,
// the platform still stands at 1.9 s and moves by 2.1 s. Had the second trigger restarted the
// delay, it would still be standing at 2.1 s.
TEST(APropPlatformTest, ATriggerDelayStartsLaterAndIgnoresASecondTrigger)
{
	PlatformLevel oLevel({HaltingLine()});
	APropPlatform& rPlatform =
	    oLevel.Make(With(With(PLAIN, P::Float("DelayOnTrigger", 2.0f)), P::Int("OnActiveSoundID", 0x00230001)), {{0, 0}});
	// The old level-of-detail bits are cleared before the new one is set, since the level is a
	// masked field and two levels must not be set together. One-shot sounds are not played at low
	// detail.
	rPlatform.SetFlags((rPlatform.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	// Take returns the calls recorded so far and empties the record. Calling it here drops
	// whatever creating the platform recorded, so the next Take shows the trigger's calls alone.
	oLevel.m_oNeighbours.Take();
	EXPECT_FALSE(rPlatform.UpdatesAtLowLOD());
	PlatformLevel::Message(rPlatform, nullptr, 1);
	// The upper 16 bits of a sound ID are the bank and the lower 16 the event: 0x00230001 gives
	// 0x23 = 35 and 1. The sound belongs to the trigger and does not wait for the delay to end.
	EXPECT_EQ(oLevel.m_oNeighbours.Take(), std::vector<std::string>{"play 35/1"});
	EXPECT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_TriggerDelay));
	EXPECT_TRUE(rPlatform.UpdatesAtLowLOD()) << "a pending delay keeps the group awake";
	PlatformLevel::Run(rPlatform, 15, 0.1f);
	PlatformLevel::Message(rPlatform, nullptr, 1);
	EXPECT_TRUE(oLevel.m_oNeighbours.Take().empty()) << "the second trigger is ignored";
	EXPECT_NEAR(rPlatform.GetTriggerDelayTimer(), 0.5f, 1e-4f) << "and does not restart the delay";
	PlatformLevel::Run(rPlatform, 4, 0.1f);
	EXPECT_TRUE(rPlatform.IsStopped());
	// This passes the two-second mark by one frame, so the rounding in a sum of 0.1 steps does not
	// decide the result.
	PlatformLevel::Run(rPlatform, 2, 0.1f);
	EXPECT_FALSE(rPlatform.IsStopped()) << "two seconds after the first trigger";
	// The reason to update at low detail ends with the delay, so the answer has to be worked out
	// from the current state.
	EXPECT_FALSE(rPlatform.UpdatesAtLowLOD());
}

TEST(APropPlatformTest, UpdatesAtLowDetailWhenForcedToTick)
{
	// Either key is enough to force updates. A key that is present with the value 0 counts the
	// same as an absent one.
	const struct
	{
		std::vector<P> m_vecParams;
		bool m_bUpdates;
	} aCases[] = {
		{{}, false},
		{{P::Int("ForceAlwaysTick", 1)}, true},
		{{P::Int("ForceAlwaysHighLOD", 1)}, true},
		{{P::Int("ForceAlwaysTick", 0)}, false},
	};
	for (const auto& rCase : aCases) {
		PlatformLevel oLevel;
		EXPECT_EQ(oLevel.Make(rCase.m_vecParams).UpdatesAtLowLOD(), rCase.m_bUpdates) << rCase.m_vecParams.size();
	}
}

// The compression and transfer ranges are the two ends between which the hero's size chooses. The
// tests below work out their numbers from these values, so changing one here means reworking the
// expected results there.
const std::vector<P> SPRING = {P::Int("TargetableFromBelow", 0), P::Int("Bounce", 1), P::Float("SpringStiffness", 20.0f),
                               P::Float("SpringDamping", 0.5f), P::Float("MinCompression", 1.0f),
                               P::Float("MaxCompression", 3.0f), P::Float("MinWeightTransfer", 0.2f),
                               P::Float("MaxWeightTransfer", 0.6f), P::Int("OnActiveSoundID", 0x00230002)};

TEST(APropPlatformTest, ALandingOnABouncePlatformTransfersBySizeAndSpeed)
{
	// With s = (size + 1) / 10, the transfer is (min + (max - min) x s) x speed and the
	// compression is min + (max - min) x s. Size 4 gives s = 0.5 and a compression of 1 + 2 x 0.5
	// = 2. Size 0 gives s = 0.1, a compression of 1.2 and, with the speed cut from 55 to 40, a
	// transfer of 0.24 x 40 = 9.6.
	const struct
	{
		const char* m_szCase;
		float m_fSpeed;
		float m_fNormalY;
		TINT m_iSize;
		bool m_bBounces;
		float m_fTransfer;
		float m_fCompression;
	} aCases[] = {
		// s = (4 + 1) / 10: (0.2 + 0.4 x 0.5) x 30.
		{"size 4 at 30", 30.0f, -1.0f, 4, true, 12.0f, 2.0f},
		{"the speed is capped at 40", 55.0f, -1.0f, 0, true, (0.2f + 0.4f * 0.1f) * 40.0f, 1.2f},
		{"5 units per second do not bounce", 5.0f, -1.0f, 4, false, 0.0f, 0.0f},
		{"a landing from the side does not bounce", 30.0f, -0.6f, 4, false, 0.0f, 0.0f},
	};
	for (const auto& rCase : aCases) {
		PlatformLevel oLevel;
		APropPlatform& rPlatform = oLevel.Make(SPRING);
		rPlatform.SetFlags((rPlatform.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		ASSERT_NE(rPlatform.GetBounceSpring(), nullptr);
		// The size is asked for through the neighbours, so it has to be set before the landing.
		oLevel.m_oNeighbours.m_iHeroSize = rCase.m_iSize;
		oLevel.m_oNeighbours.Take();
		oLevel.Land(rPlatform, rCase.m_fSpeed, rCase.m_fNormalY);
		const APlatformSpring& rSpring = *rPlatform.GetBounceSpring();
		// A landing that does not bounce must leave the spring untouched, so velocity and rest are
		// both expected to be zero in those cases.
		EXPECT_NEAR(rSpring.m_fVelocity, rCase.m_fTransfer, 1e-5f) << rCase.m_szCase;
		EXPECT_NEAR(rSpring.m_fRest, rCase.m_fCompression, 1e-5f) << rCase.m_szCase;
		if (rCase.m_bBounces) {
			// The hero gets exactly the spring's velocity, and gets it once, so that hero and
			// platform start the bounce together.
			EXPECT_EQ(oLevel.m_oNeighbours.m_vecHeroVelocities, std::vector<float>{rSpring.m_fVelocity}) << rCase.m_szCase;
			EXPECT_EQ(oLevel.m_oNeighbours.Take(), std::vector<std::string>{"play 35/2"}) << rCase.m_szCase;
		} else {
			EXPECT_TRUE(oLevel.m_oNeighbours.m_vecHeroVelocities.empty()) << rCase.m_szCase;
		}
	}
}

// A bounce opens a window in which further landings are ignored and the spring's rest position
// stays displaced. When it closes, the rest returns to zero and the spring settles back to where
// the platform was placed.
TEST(APropPlatformTest, ABounceHoldsForItsWindowAndTheSpringCarriesThePlatform)
{
	PlatformLevel oLevel;
	APropPlatform& rPlatform = oLevel.Make(SPRING, {}, TVector4(0, -5, 0, 1));
	oLevel.m_oNeighbours.m_iHeroSize = 4;
	oLevel.Land(rPlatform, 30.0f);
	// No time passes between the two landings, so the second one falls inside the window. The full
	// timer checked below does not tell whether it was restarted; the single recorded hero
	// velocity shows that it was ignored.
	oLevel.Land(rPlatform, 30.0f);
	EXPECT_EQ(oLevel.m_oNeighbours.m_vecHeroVelocities.size(), 1u) << "no second bounce inside the window";
	EXPECT_FLOAT_EQ(rPlatform.GetBounceTimer(), APropPlatform::BOUNCE_WINDOW);

	PlatformLevel::Run(rPlatform, 1, 0.1f);
	// This is a reference to the live spring, so the checks after later frames read its current
	// values and not a copy.
	const APlatformSpring& rSpring = *rPlatform.GetBounceSpring();
	EXPECT_NE(rSpring.m_fPosition, 0.0f);
	EXPECT_FLOAT_EQ(rPlatform.GetPosition().y, -5.0f + rSpring.m_fPosition) << "the spring's travel is added to y";
	EXPECT_FLOAT_EQ(rSpring.m_fRest, 2.0f);
	// The rest is still 2 after 0.1 s and is back at 0 after 0.2 s, so the test needs a window
	// that ends between those two times.
	PlatformLevel::Run(rPlatform, 1, 0.1f);
	EXPECT_EQ(rSpring.m_fRest, 0.0f) << "the rest position returns once the window is over";
	// Five seconds in small steps give the damped spring time to settle. The comparison allows
	// 0.01 because the motion fades out and need not stop exactly at the start.
	for (int i = 0; i < 100; i++) PlatformLevel::Run(rPlatform, 1, 0.05f);
	EXPECT_NEAR(rPlatform.GetPosition().y, -5.0f, 1e-2f);
}

TEST(APropPlatformTest, ALandingPressesTheDropBobAndHalvesTheOscillator)
{
	PlatformLevel oLevel;
	// "UnbalancePlayers" has to be given here, since without it the 0 of "DamageOnTouch" would
	// carry over and no unbalance message would be sent. The order in this list does not matter,
	// because the chain follows the order in which the platform reads its keys.
	APropPlatform& rPlatform = oLevel.Make({P::Int("TargetableFromBelow", 0), P::Float("Distance", 1.5f),
	                                        P::Float("AccelDown", 30.0f), P::Int("Oscillation", 1),
	                                        P::Float("OscillationDistance", 0.5f), P::Float("OscillationSpeed", 1.0f),
	                                        P::Int("UnbalancePlayers", 1), P::Int("DamageOnTouch", 0)});
	ASSERT_NE(rPlatform.GetDropBob(), nullptr);
	ASSERT_NE(rPlatform.GetOscillator(), nullptr);
	EXPECT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_DropBob | F::PLATFORMFLAG_Oscillation));
	EXPECT_TRUE(rPlatform.GetOscillator()->IsFlagged(APlatformBob::FLAG_Continuous));
	oLevel.Land(rPlatform, 1.0f);
	// The whole message list is compared, so this also shows that a landing sends the hero no
	// damage while "DamageOnTouch" is 0.
	EXPECT_EQ(oLevel.m_oHero.m_vecMessages, std::vector<TINT32>{APropPlatform::MESSAGE_UNBALANCE});
	EXPECT_EQ(rPlatform.GetOscillator()->m_fGain, APropPlatform::LANDED_GAIN);
	EXPECT_TRUE(rPlatform.GetDropBob()->IsFlagged(APlatformBob::FLAG_Pressed));
	// The press takes its amplitude from "Distance", which is 1.5 here.
	EXPECT_EQ(rPlatform.GetDropBob()->m_fAmplitude, 1.5f);
	PlatformLevel::Run(rPlatform, 5, 0.05f);
	EXPECT_EQ(rPlatform.GetOscillator()->m_fGain, APropPlatform::LANDED_GAIN) << "only a bounce platform restores the gain";
	EXPECT_GT(rPlatform.GetDropBob()->m_fOffset, 0.0f);
	// The platform was created at y 0, so its height is simply the sum of both offsets. The two
	// movements add up and neither replaces the other.
	EXPECT_FLOAT_EQ(rPlatform.GetPosition().y, rPlatform.GetDropBob()->m_fOffset + rPlatform.GetOscillator()->m_fOffset);
}

// Without a path there is no travel to judge by, so the bob's speed alone chooses between the
// moving and the idle loop. A change stops the old loop, starts the new one and then plays the
// one-shot for starting or stopping, and the checks depend on that order.
TEST(APropPlatformTest, ABobbingPlatformWithoutAPathPlaysMovingOrIdleByTheBobsSpeed)
{
	PlatformLevel oLevel;
	APropPlatform& rPlatform =
	    oLevel.Make({P::Int("TargetableFromBelow", 0), P::Float("Distance", 1.0f), P::Int("MovingSoundID", 0x00010001),
	                 P::Int("IdleSoundID", 0x00010002), P::Int("StartSoundID", 0x00010003), P::Int("StopSoundID", 0x00010004)});
	rPlatform.SetFlags((rPlatform.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	oLevel.m_oNeighbours.Take();
	// A first frame at rest already starts the idle loop, with no stop sound before it, because
	// the platform was silent and not moving.
	PlatformLevel::Run(rPlatform, 1, 0.02f);
	EXPECT_EQ(oLevel.m_oNeighbours.Take(), std::vector<std::string>{"loop+ 1/2"});
	oLevel.Land(rPlatform, 1.0f);
	PlatformLevel::Run(rPlatform, 2, 0.02f);
	EXPECT_EQ(oLevel.m_oNeighbours.Take(), (std::vector<std::string>{"loop- 1/2", "loop+ 1/1", "play 1/3"}));
	// Four seconds are enough for the pressed bob to come to rest, which swaps the loops back and
	// plays the stop sound.
	PlatformLevel::Run(rPlatform, 200, 0.02f);
	EXPECT_EQ(oLevel.m_oNeighbours.Take(), (std::vector<std::string>{"loop- 1/1", "loop+ 1/2", "play 1/4"}));

	// The level is written into the flags and then announced, so both the callback and the frames
	// that follow see low detail.
	rPlatform.SetFlags((rPlatform.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_LowLOD);
	rPlatform.OnLODChanged(ABaseEntity::FLAG_LowLOD);
	EXPECT_EQ(oLevel.m_oNeighbours.Take(), std::vector<std::string>{"loop- 1/2"}) << "silent at low detail";
	EXPECT_EQ(rPlatform.GetSoundState(), APropPlatform::SOUNDSTATE_Silent);
	// Low detail silences the platform once, when it changes, but does not keep it silent. Over
	// these two frames the idle loop starts from silence and is then swapped for the moving loop.
	oLevel.Land(rPlatform, 1.0f);
	PlatformLevel::Run(rPlatform, 2, 0.02f);
	EXPECT_EQ(oLevel.m_oNeighbours.Take(), (std::vector<std::string>{"loop+ 1/2", "loop- 1/2", "loop+ 1/1"}))
	    << "no one-shots at low detail";
	// No frame runs after this, so the despawn itself has to end the loop. A loop left playing
	// would have no owner to stop it.
	rPlatform.Despawn(TFALSE);
	EXPECT_EQ(oLevel.m_oNeighbours.Take(), std::vector<std::string>{"loop- 1/1"}) << "a despawn ends the loops";
}

// A movement or idle sound whose event does not loop is played once where the platform is, each
// time it would start, and is neither kept nor removed.
TEST(APropPlatformTest, ASoundPairThatDoesNotLoopIsPlayedOnceEachTimeItStarts)
{
	PlatformLevel oLevel;
	// This marks event 1/1, the moving sound, as one that does not loop. The idle sound 1/2 still
	// loops, so both kinds take part in each change.
	oLevel.m_oNeighbours.m_vecOneShots = {"1/1"};
	APropPlatform& rPlatform =
	    oLevel.Make({P::Int("TargetableFromBelow", 0), P::Float("Distance", 1.0f), P::Int("MovingSoundID", 0x00010001),
	                 P::Int("IdleSoundID", 0x00010002), P::Int("StartSoundID", 0x00010003), P::Int("StopSoundID", 0x00010004)});
	rPlatform.SetFlags((rPlatform.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	PlatformLevel::Run(rPlatform, 1, 0.02f);
	// The idle loop started by the first frame is dropped from the record, so both rounds begin in
	// the same state with that loop playing.
	oLevel.m_oNeighbours.Take();
	// The second landing shows that the one-shot is played again, and that nothing from the first
	// round was kept that would block it.
	for (int iLanding = 0; iLanding < 2; iLanding++) {
		SCOPED_TRACE(iLanding);
		oLevel.Land(rPlatform, 1.0f);
		PlatformLevel::Run(rPlatform, 2, 0.02f);
		EXPECT_EQ(oLevel.m_oNeighbours.Take(), (std::vector<std::string>{"loop- 1/2", "play 1/1", "play 1/3"}));
		PlatformLevel::Run(rPlatform, 200, 0.02f);
		// There is no "loop- 1/1" before the idle loop starts, because a sound that does not loop
		// leaves nothing to remove.
		EXPECT_EQ(oLevel.m_oNeighbours.Take(), (std::vector<std::string>{"loop+ 1/2", "play 1/4"}));
	}
}

TEST(APropPlatformTest, AttacksWearDownADestructiblePlatformOnly)
{
	PlatformLevel oLevel;
	APropPlatform& rFragile = oLevel.Make({P::Int("TargetableFromBelow", 0), P::Int("HitPoints", 10)});
	// Without "HitPoints" the count is -1 and the platform is indestructible, so an attack must
	// not subtract from it.
	APropPlatform& rSolid = oLevel.Make({P::Int("TargetableFromBelow", 0)});
	EXPECT_TRUE(rSolid.IsPlatformFlagged(F::PLATFORMFLAG_Indestructible));
	AAttackMessage oAttack;
	oAttack.m_iValue = 6;
	// The attack record travels as an address inside the message's integer parameter, so it has to
	// stay alive until the message has been handled.
	for (APropPlatform* pPlatform : {&rFragile, &rSolid})
		PlatformLevel::Message(*pPlatform, &oLevel.m_oHero, APropPlatform::MESSAGE_ATTACK, reinterpret_cast<TINTPTR>(&oAttack));
	EXPECT_EQ(rFragile.GetPlatformHitPoints(), 4);
	EXPECT_TRUE(rFragile.IsFlagged(ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_VisibilityPending) ||
	            !rFragile.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(rFragile.IsFlagged(ABaseEntity::FLAG_Hashed));
	EXPECT_EQ(rSolid.GetPlatformHitPoints(), -1);
	// The second hit of 6 exceeds the 4 points left. Destruction takes the platform out of the
	// hash but keeps the object, which is why the reset message below can still reach it.
	PlatformLevel::Message(rFragile, &oLevel.m_oHero, APropPlatform::MESSAGE_ATTACK, reinterpret_cast<TINTPTR>(&oAttack));
	EXPECT_FALSE(rFragile.IsFlagged(ABaseEntity::FLAG_Hashed)) << "destroyed: out of the hash";

	PlatformLevel::Message(rFragile, nullptr, APropPlatform::MESSAGE_RESET_PLATFORM);
	EXPECT_EQ(rFragile.GetPlatformHitPoints(), 10) << "a reset mends it";
	EXPECT_TRUE(rFragile.IsFlagged(ABaseEntity::FLAG_Hashed));
}

TEST(APropPlatformTest, AResetPutsTheStartBackAndTheRestartMessageLeavesFromTheRestartNode)
{
	WaypointSetSpec oSet = VarenFormats::MakeWaypointChain({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, false);
	// The restart node is neither the first nor the last one, so a restart cannot be mistaken for
	// a reset or for staying at the end.
	oSet.m_vecNodes[2].m_uiFlags = APropPlatform::NODEFLAG_Restart;
	PlatformLevel oLevel({oSet});
	APropPlatform& rPlatform = oLevel.Make(PLAIN, {{0, 0}});
	// The 30 units take three seconds, so four seconds leave time for the platform to arrive and
	// halt.
	PlatformLevel::Run(rPlatform, 40, 0.1f);
	ASSERT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted)) << "halted at the end of a one-way path";
	EXPECT_EQ(rPlatform.GetNextPoint(), 3);
	EXPECT_NEAR(rPlatform.GetPosition().x, 30.0f, 1e-4f);

	PlatformLevel::Message(rPlatform, nullptr, APropPlatform::MESSAGE_RESTART);
	EXPECT_EQ(rPlatform.GetCurrentPoint(), 2);
	EXPECT_EQ(rPlatform.GetNextPoint(), 3);
	EXPECT_EQ(rPlatform.GetPosition().x, 20.0f);

	// Unlike the restart, the reset ignores the restart node and goes back to the node the
	// platform was created on. That node has no halting wait, so the platform is moving again at
	// once.
	PlatformLevel::Message(rPlatform, nullptr, APropPlatform::MESSAGE_RESET_PLATFORM);
	EXPECT_EQ(rPlatform.GetCurrentPoint(), 0);
	EXPECT_EQ(rPlatform.GetPosition().x, 0.0f);
	EXPECT_FALSE(rPlatform.IsStopped());
	EXPECT_FLOAT_EQ(rPlatform.GetSpeed(), 1.0f) << "10 units per second over the longest link of 10";
}

// Restarting clears the configured delay of a platform that is stopped, so a later trigger has
// none to wait for. A platform that is moving keeps its 2 seconds.
TEST(APropPlatformTest, TheRestartMessageDropsTheTriggerDelayOfAStoppedPlatformWithOrWithoutAPath)
{
	struct Case
	{
		const char* m_szLabel;
		bool m_bPath;
		bool m_bStopped;
		TFLOAT m_fDelayAfter;
	};
	const Case aCases[] = {
	    {"halted on a path", true, true, 0.0f},
	    {"stopped without a path", false, true, 0.0f},
	    {"moving without a path", false, false, 2.0f},
	};
	for (const Case& rCase : aCases) {
		PlatformLevel oLevel({HaltingLine()});
		const std::vector<std::array<int32_t, 2>> vecPath = rCase.m_bPath ? std::vector<std::array<int32_t, 2>>{{0, 0}}
		                                                                 : std::vector<std::array<int32_t, 2>>{};
		APropPlatform& rPlatform = oLevel.Make(With(PLAIN, P::Float("DelayOnTrigger", 2.0f)), vecPath);
		// A platform without a path has no node to halt it, so it has to be stopped by hand to
		// reach this case.
		if (rCase.m_bStopped && !rCase.m_bPath) rPlatform.StopMoving();
		ASSERT_EQ(rPlatform.IsStopped(), rCase.m_bStopped) << rCase.m_szLabel;
		PlatformLevel::Message(rPlatform, nullptr, APropPlatform::MESSAGE_RESTART);
		// This is the configured length of the delay, not the running countdown that
		// GetTriggerDelayTimer returns.
		EXPECT_EQ(rPlatform.GetTriggerDelay(), rCase.m_fDelayAfter) << rCase.m_szLabel;
	}
}

TEST(APropPlatformTest, ADespawnedPlatformHearsNothing)
{
	PlatformLevel oLevel({HaltingLine()});
	APropPlatform& rPlatform = oLevel.Make(PLAIN, {{0, 0}});
	// The flag is set directly so that the despawn changes nothing else. The platform is still
	// halted, and a trigger that got through would clear that.
	rPlatform.SetFlags(rPlatform.GetFlags() | ABaseEntity::FLAG_Despawned);
	PlatformLevel::Message(rPlatform, nullptr, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_TRUE(rPlatform.IsPlatformFlagged(F::PLATFORMFLAG_Halted));
}

TEST(APropPlatformTest, TheWarningEffectStartsBeforeAWaitEnds)
{
	WaypointSetSpec oSet = VarenFormats::MakeWaypointChain({{0, 0, 0}, {10, 0, 0}}, false);
	// With a wait of 2.0 s and frames of 0.1 s, a warning time of 0.5 s is due at 1.5 s, frame 15.
	// With no warning time the effect is due at 2.0 s, frame 20.
	oSet.m_vecNodes[0].m_fWaitTime = 2.0f;
	const struct
	{
		const char* m_szCase;
		std::vector<P> m_vecParams;
		int m_iFramesBefore;
		std::vector<std::string> m_vecCalls;
	} aCases[] = {
		{"vent steam half a second early, with its sound",
		 {P::Text("Effect Name", "plom_ventsteam"), P::Float("Warning Time", 0.5f)},
		 15,
		 {"play 35/425", "effect"}},
		// Without a warning time the effect starts as the wait runs out.
		{"no warning time", {P::Text("Effect Name", "Steam")}, 20, {"effect"}},
	};
	int iDummy = 0;
	for (const auto& rCase : aCases) {
		PlatformLevel oLevel({oSet});
		// The effect only has to be a non-null pointer that can be passed around. It points to an
		// int, so nothing in the test may read through it as an effect.
		oLevel.m_oNeighbours.m_pEffect = reinterpret_cast<Varen::TParticleEffect*>(&iDummy);
		std::vector<P> vecParams = PLAIN;
		vecParams.insert(vecParams.end(), rCase.m_vecParams.begin(), rCase.m_vecParams.end());
		APropPlatform& rPlatform = oLevel.Make(vecParams, {{0, 0}});
		ASSERT_NE(rPlatform.GetWarningEffect(), nullptr);
		oLevel.m_oNeighbours.Take();
		// Stopping one frame short shows that the effect is not early, and the single frame after
		// it shows that it is not late.
		PlatformLevel::Run(rPlatform, rCase.m_iFramesBefore - 1, 0.1f);
		EXPECT_TRUE(oLevel.m_oNeighbours.Take().empty()) << rCase.m_szCase;
		PlatformLevel::Run(rPlatform, 1, 0.1f);
		const std::vector<std::string> vecCalls = oLevel.m_oNeighbours.Take();
		// Only the first calls are compared, so later ones in the same frame do not matter. The
		// min keeps the range inside the record: with too few calls the comparison fails instead
		// of reading past the end.
		EXPECT_EQ(std::vector<std::string>(vecCalls.begin(), vecCalls.begin() + std::min(vecCalls.size(), rCase.m_vecCalls.size())),
		          rCase.m_vecCalls)
		    << rCase.m_szCase;
	}
}

TEST(APropPlatformTest, AStartNodeOutsideTheDataLeavesThePlatformInPlace)
{
	WaypointSetSpec oEmpty;
	// Despite its name this set holds one node. It is the smallest set that a start node can lie
	// in, yet it has no link.
	oEmpty.m_vecNodes.push_back({});
	PlatformLevel oLevel({VarenFormats::MakeWaypointChain({{0, 0, 0}, {10, 0, 0}}, false), oEmpty});
	const struct
	{
		std::array<int32_t, 2> m_aiPair;
	} aCases[] = {{{0, 2}}, {{2, 0}}, {{-1, 0}}, {{0, -3}}};
	for (const auto& rCase : aCases) {
		APropPlatform& rPlatform = oLevel.Make(PLAIN, {rCase.m_aiPair}, TVector4(3, 0, 3, 1));
		EXPECT_EQ(rPlatform.GetWaypointSet(), nullptr) << rCase.m_aiPair[0] << " " << rCase.m_aiPair[1];
		PlatformLevel::Run(rPlatform, 5, 0.1f);
		EXPECT_EQ(rPlatform.GetPosition().x, 3.0f);
	}
	// A set of one node has no forward link: no speed can be made of its length.
	APropPlatform& rStill = oLevel.Make(PLAIN, {{1, 0}}, TVector4(3, 0, 3, 1));
	// Speed is divided by the length of the longest link, as in 10 / 10 = 1 on the longer path.
	// With no link there is no length to divide by, so the speed has to be 0.
	EXPECT_EQ(rStill.GetSpeed(), 0.0f);
	PlatformLevel::Run(rStill, 5, 0.1f);
	// NaN does not compare equal to itself, so this comparison fails exactly when x is NaN.
	EXPECT_EQ(rStill.GetPosition().x, rStill.GetPosition().x) << "no NaN";
}

TEST(APropPlatformTest, APlatformWithoutABodyAnswersAStillSurfaceAndItsTargetKeys)
{
	PlatformLevel oLevel;
	APropPlatform& rPlain = oLevel.Make(PLAIN);
	const TVector4 vStill = rPlain.GetSurfaceVelocity(TVector4(0, 0, 0, 1), &oLevel.m_oHero);
	EXPECT_EQ(vStill.x, 0.0f);
	EXPECT_EQ(vStill.y, 0.0f);
	EXPECT_EQ(vStill.z, 0.0f);
	EXPECT_EQ(rPlain.GetAttackSlamHeight(), 0.0f);
	// "TargetableFromBelow" has to be given as 0, or it would repeat the 1 of "Targetable" and
	// carry on into a conveyor.
	APropPlatform& rTarget = oLevel.Make({P::Float("AttackSlamHeight", 2.5f), P::Int("Targetable", 1),
	                                      P::Int("TargetableFromBelow", 0)});
	EXPECT_EQ(rTarget.GetAttackSlamHeight(), 2.5f);
	EXPECT_TRUE(rTarget.IsTargetable());
	EXPECT_FALSE(rTarget.IsTargetableFromBelow());
}

} // namespace

namespace {

TEST(APropPlatformTest, AConveyorsLoopRunsAboveLowDetailWhileTheBeltMoves)
{
	// The running belts need "StartOff" 0 spelled out, since without it the 1 of "EnableConveyor"
	// would carry over and the belt would start off. The belt's own sound 0x00070008 is bank 7,
	// event 8.
	const struct
	{
		const char* m_szCase;
		std::vector<P> m_vecParams;
		std::vector<std::string> m_vecHigh;
	} aCases[] = {
		{"a running belt with its own sound", {P::Int("MovingSoundID", 0x00070008), P::Float("ConveyorSpeed", 2.0f), P::Int("StartOff", 0)},
		 {"belt+ 7/8"}},
		{"the default belt sound", {P::Float("ConveyorSpeed", 2.0f), P::Int("StartOff", 0)}, {"belt+ 35/395"}},
		{"a belt that starts off", {P::Float("ConveyorSpeed", 2.0f), P::Int("StartOff", 1)}, {}},
	};
	for (const auto& rCase : aCases) {
		PlatformLevel oLevel;
		std::vector<P> vecParams = {P::Int("EnableConveyor", 1)};
		vecParams.insert(vecParams.end(), rCase.m_vecParams.begin(), rCase.m_vecParams.end());
		APropPlatform& rBelt = oLevel.Make(vecParams);
		oLevel.m_oNeighbours.Take();
		rBelt.OnLODChanged(ABaseEntity::FLAG_HighLOD);
		EXPECT_EQ(oLevel.m_oNeighbours.Take(), rCase.m_vecHigh) << rCase.m_szCase;
		// Announcing the same level again must not start a second loop, which would leave one
		// playing after the single stop.
		rBelt.OnLODChanged(ABaseEntity::FLAG_HighLOD);
		EXPECT_TRUE(oLevel.m_oNeighbours.Take().empty()) << "started once: " << rCase.m_szCase;
		rBelt.OnLODChanged(ABaseEntity::FLAG_LowLOD);
		const std::vector<std::string> vecLow = oLevel.m_oNeighbours.Take();
		// Low detail must stop as many loops as high detail started, so the belt that starts off
		// has nothing to stop.
		EXPECT_EQ(vecLow.size(), rCase.m_vecHigh.size()) << rCase.m_szCase;
		if (!vecLow.empty()) {
			EXPECT_EQ(vecLow[0].substr(0, 5), "loop-") << rCase.m_szCase;
		}
	}
}

} // namespace

#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/AZJumpData.h"
#include "tools/formats/ZJumpDataWriter.h"

namespace {

// It adds nothing but a class of its own, which is enough to tell a check for the exact class from
// one that accepts derived classes.
class ADerivedPlatform : public APropPlatform
{
	TDECLARE_CLASS(ADerivedPlatform, APropPlatform)
};

TDEFINE_CLASS(ADerivedPlatform, APropPlatform);

// The hero's Z-jump reaches a platform's node through its neighbours; a node of the wrong type is
// reported and bound all the same.
TEST(APropPlatformTest, TheZJumpNodeOfAPlatformIsBoundToItAndTheHeroFindsIt)
{
	VarenFormats::RecordImage oImage;
	VarenFormats::ZJumpDataSpec oSpec;
	// A single set with an instance node at index 0 and an entity node at index 1. Platforms
	// belong on entity nodes, so index 0 serves as the wrong type below.
	oSpec.m_vecSets.push_back({{AZJumpData::NodeType_Instance, AZJumpData::NodeType_Entity}});
	oSpec.m_vecPoints = {{0, 0, 0}, {0, 1, 0}};
	VarenFormats::WriteZJumpData(oImage, oSpec);
	GameTest::ContainerFiles oFiles;
	oFiles.Add("zjump.vrb", oImage);
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("zjump.vrb", 0), Varen::TVRB::ERROR_OK);
	// The data has to exist before the platforms are made: they are given just the two IDs and
	// look up their node during creation.
	AZJumpData* pZJump = new AZJumpData(&oVRB);

	PlatformLevel oLevel;
	APropPlatform& rPlatform = oLevel.Make({P::Int("TargetableFromBelow", 0), P::Int("ZJumpSetID", 0), P::Int("ZJumpNodeID", 1)});
	AZJumpData::Node* pNode = pZJump->GetNode(0, 1);
	ASSERT_NE(pNode, nullptr);
	EXPECT_EQ(rPlatform.GetZJumpNode(), pNode);
	EXPECT_EQ(pNode->m_pStandOn.Get(), static_cast<void*>(&rPlatform));
	APlomNeighbours& rHeroSide = APlomNeighbours::Get();
	EXPECT_TRUE(rHeroSide.IsPlatform(&rPlatform));
	EXPECT_EQ(rHeroSide.GetPlatformZJumpNode(&rPlatform), pNode);
	EXPECT_EQ(rHeroSide.GetPlatformZJumpNode(&oLevel.m_oHero), nullptr);
	EXPECT_FALSE(rHeroSide.IsPlatform(&oLevel.m_oHero));

	// The capture starts here, after the correct binding, so what it sees comes from the platforms
	// made below.
	VarenTest::AssertCapture oAsserts;
	APropPlatform& rOnInstance = oLevel.Make({P::Int("TargetableFromBelow", 0), P::Int("ZJumpSetID", 0), P::Int("ZJumpNodeID", 0)});
	// The captured text is the asserted expression itself, so rewording that assertion means
	// changing this string too.
	EXPECT_TRUE(oAsserts.Saw("GetZJumpNode()->m_eType == AZJumpData::NodeType_Entity"));
	EXPECT_EQ(rOnInstance.GetZJumpNode(), pZJump->GetNode(0, 0));
	APropPlatform& rNone = oLevel.Make({P::Int("TargetableFromBelow", 0), P::Int("ZJumpSetID", 0), P::Int("ZJumpNodeID", 5)});
	EXPECT_EQ(rNone.GetZJumpNode(), nullptr) << "a node outside the set";
	ADerivedPlatform& rDerived = oLevel.Make<ADerivedPlatform>({P::Int("TargetableFromBelow", 0)});
	EXPECT_FALSE(rHeroSide.IsPlatform(&rDerived)) << "the exact class only";
	delete pZJump;
}

} // namespace

namespace {

// Messages whose parameter is missing, and a platform that goes while still in its group.
TEST(APropPlatformTest, AnAttackOrTouchWithoutItsRecordAndADestroyedGroupMemberHarmNothing)
{
	PlatformLevel oLevel({VarenFormats::MakeWaypointChain({{0, 0, 0}, {10, 0, 0}}, false)});
	APropPlatform& rFragile = oLevel.Make({P::Int("TargetableFromBelow", 0), P::Int("HitPoints", 3)});
	PlatformLevel::Message(rFragile, nullptr, APropPlatform::MESSAGE_ATTACK);
	EXPECT_EQ(rFragile.GetPlatformHitPoints(), 3);
	PlatformLevel::Message(rFragile, &oLevel.m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(rFragile.GetBounceTimer(), 0.0f) << "no landing without a contact";

	VarenTest::AssertCapture oAsserts;
	// This platform is created outside the level and linked into a group by hand, so the test owns
	// it and can delete it while it is still linked.
	APropPlatform* pMember = new APropPlatform;
	APlatformManager::GetSingleton()->AddPlatform(pMember->GetPlatformNode(), pMember);
	// The group is remembered through its own pointer, because it is examined after the member
	// that led to it has been deleted.
	const APlatformManager::Group* pGroup = pMember->GetPlatformNode().m_Group;
	ASSERT_EQ(pGroup->m_lPlatforms.Size(), 1);
	delete pMember;
	// The destructor reports the node that is still linked and the node leaves the group all the
	// same, so the group's list is not left pointing at freed memory.
	EXPECT_TRUE(oAsserts.Saw("!m_oPlatformNode.IsLinked()"));
	EXPECT_TRUE(pGroup->m_lPlatforms.IsEmpty()) << "the group forgets the platform";
}

} // namespace
