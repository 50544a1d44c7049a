/*
 * Checks which sound events and music calls the hero's sound component makes as the hero moves,
 * changes state or colour, touches things and is destroyed. The recorders log the calls, and
 * events are written as group/sound, such as 0/6 for the roll loop. A typical test clears the log,
 * drives the component directly or through the hero, then compares the log with an exact list, so
 * order and repeats count. The sound recorder has to exist before the hero is made, since a hero
 * made with sound off gets no loops.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"

namespace {

using Access = APlomEntityTestAccess;
using Sound = APlomSoundComponent;
using SoundTest::MusicRecorder;
using SoundTest::SoundRecorder;
using Varen::TVector4;

using Calls = std::vector<std::string>;

// A hero made with sound up (unless the test says otherwise) and music.
struct SoundHero : testing::Test
{
	// The two loops are made with the hero, so their handles are looked up first and the log is
	// cleared after; tests then see only the calls they cause.
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_pSound = m_pHero->GetSoundComponent();
		ASSERT_NE(m_pSound, nullptr);
		m_oRoll = m_oRecorder.Find(Sound::GROUP_PLOM, 6);
		m_oFloat = m_oRecorder.Find(Sound::GROUP_PLOM, 7);
		m_oRecorder.Clear();
	}
	void TearDown() override
	{
		// Tests that destroy the hero themselves set the pointer to null, so it is not destroyed
		// twice.
		if (m_pHero != nullptr) m_oLevel.DestroyHero(m_pHero);
	}

	// The state is written straight into the hero, so OnPlomStateChanged does not run and the
	// loops' mute flags stay as they were. The direction (0.6, 0, 0.8) has length 1, so the
	// velocity's length is the speed asked for: 10 gives (6, 0, 8).
	void SetMotion(TINT a_eState, TFLOAT a_fSpeed)
	{
		Access::State(*m_pHero) = a_eState;
		Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0.6f * a_fSpeed, 0, 0.8f * a_fSpeed, 0));
	}
	// Mute (1 muted, 0 audible) and pitch calls on an event, as text.
	Calls Shaping(ASoundEvent a_oEvent) const
	{
		Calls vecOut;
		for (const SoundRecorder::Call& r : m_oRecorder.m_vecCalls) {
			if (!(r.m_oEvent == a_oEvent)) continue;
			if (r.m_eOp == SoundRecorder::OP_MUTE) vecOut.push_back("mute " + std::to_string(r.m_bFlag));
			if (r.m_eOp == SoundRecorder::OP_PITCH) vecOut.push_back("pitch " + std::to_string(r.m_fPitch));
		}
		return vecOut;
	}

	// Both recorders are declared before the level, so they are destroyed after it and still exist
	// while the level goes down.
	SoundRecorder m_oRecorder;
	MusicRecorder m_oMusic;
	HeroTest::HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
	Sound* m_pSound = nullptr;
	ASoundEvent m_oRoll;
	ASoundEvent m_oFloat;
};

// No recorder exists when this hero is made, which is what keeps sound off; hence the test does
// without the fixture.
TEST(APlomSoundComponentOff, WithSoundOffNoLoopExistsAndTheUpdateDoesNothing)
{
	HeroTest::HeroLevel oLevel;
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	APlomSoundComponent* pSound = pHero->GetSoundComponent();
	Access::State(*pHero) = APlomEntity::STATE_DEAD;
	pSound->OnUpdate(0.1f);
	pSound->OnPlomStateChanged();
	EXPECT_EQ(pSound->GetSoundFlags(), 0) << "nothing is muted while sound is off";

	// Sound coming up later finds no loop to drive.
	SoundRecorder oRecorder;
	// Rolling at 20 is well above the speed of 10 at which the fixture's hero makes its loop
	// audible, so an empty log means there is no loop.
	Access::State(*pHero) = APlomEntity::STATE_ROLL;
	Varen::TPhysicsManager::SetLinearVelocity(pHero->GetBody(), TVector4(20, 0, 0, 0));
	pSound->OnUpdate(0.1f);
	EXPECT_TRUE(oRecorder.m_vecCalls.empty());
	oLevel.DestroyHero(pHero);
}

TEST_F(SoundHero, TheLoopsAreStartedOnceMoreAndMutedAtCreation)
{
	m_oLevel.DestroyHero(m_pHero);
	m_pHero = nullptr;
	m_oRecorder.Clear();
	m_pHero = m_oLevel.CreateHero();
	ASSERT_NE(m_pHero, nullptr);
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"0/6", "0/7"}));
	for (TINT iSound : {6, 7}) {
		ASoundEvent oLoop = m_oRecorder.Find(Sound::GROUP_PLOM, iSound);
		EXPECT_EQ(m_oRecorder.CallsOn(oLoop, SoundRecorder::OP_START).size(), 2u) << iSound;
		EXPECT_EQ(Shaping(oLoop), (Calls{"mute 1"})) << iSound;
		EXPECT_TRUE(m_oRecorder.CallsOn(oLoop, SoundRecorder::OP_POSITION).empty()) << "started flat";
	}
	EXPECT_EQ(m_pHero->GetSoundComponent()->GetSoundFlags(), Sound::SOUNDFLAG_ROLL_MUTED | Sound::SOUNDFLAG_FLOAT_MUTED);
}

TEST_F(SoundHero, TheLoopsFollowTheSpeedInTheirStates)
{
	struct Case
	{
		TINT m_eState;
		ASoundEvent SoundHero::*m_pLoop;
		TFLOAT m_fSpeed;
		Calls m_vecExpected;
	};
	// The rows run in order and each starts from the mute left by the one before, so mute 0
	// appears only when a loop becomes audible. Roll pitch runs from -1 at speed 10 to 1 at 30 and
	// is held there: 25 gives -1 + 2 * 15 / 20 = 0.5. Float pitch starts at -1 at speed 5 and
	// stops at 0: 17.5 gives -1 + 12.5 / 25 = -0.5.
	const Case aCases[] = {
	    {APlomEntity::STATE_ROLL, &SoundHero::m_oRoll, 0.0f, {}},
	    {APlomEntity::STATE_ROLL, &SoundHero::m_oRoll, 9.9f, {}},
	    {APlomEntity::STATE_ROLL, &SoundHero::m_oRoll, 10.0f, {"mute 0", "pitch -1.000000"}},
	    {APlomEntity::STATE_ROLL, &SoundHero::m_oRoll, 25.0f, {"pitch 0.500000"}},
	    {APlomEntity::STATE_STUCKWALL, &SoundHero::m_oRoll, 30.0f, {"pitch 1.000000"}},
	    {APlomEntity::STATE_ROLL, &SoundHero::m_oRoll, 45.0f, {"pitch 1.000000"}},
	    {APlomEntity::STATE_ROLL, &SoundHero::m_oRoll, 5.0f, {"mute 1"}},
	    {APlomEntity::STATE_ROLL, &SoundHero::m_oRoll, 2.0f, {}},
	    {APlomEntity::STATE_FLOAT, &SoundHero::m_oFloat, 4.9f, {}},
	    {APlomEntity::STATE_FLOAT, &SoundHero::m_oFloat, 5.0f, {"mute 0", "pitch -1.000000"}},
	    {APlomEntity::STATE_FLOAT, &SoundHero::m_oFloat, 17.5f, {"pitch -0.500000"}},
	    {APlomEntity::STATE_FLOAT, &SoundHero::m_oFloat, 40.0f, {"pitch 0.000000"}},
	    {APlomEntity::STATE_FLOAT, &SoundHero::m_oFloat, 1.0f, {"mute 1"}},
	    // Neither loop is driven in the other states.
	    {APlomEntity::STATE_BALLISTIC, &SoundHero::m_oRoll, 20.0f, {}},
	    {APlomEntity::STATE_BALLISTIC, &SoundHero::m_oFloat, 20.0f, {}},
	};
	for (const Case& r : aCases) {
		SetMotion(r.m_eState, r.m_fSpeed);
		m_oRecorder.Clear();
		m_pSound->OnUpdate(1.0f / 60.0f);
		ASoundEvent oLoop = this->*r.m_pLoop;
		EXPECT_EQ(Shaping(oLoop), r.m_vecExpected) << r.m_eState << " at " << r.m_fSpeed;
		// An audible loop gets one position call per update, a silent one none. The float loop is
		// heard from speed 5, the roll loop from 10 in the rolling and wall states.
		TBOOL bAudible = r.m_fSpeed >= (r.m_eState == APlomEntity::STATE_FLOAT ? 5.0f : 10.0f) &&
		                 r.m_eState != APlomEntity::STATE_BALLISTIC;
		auto vecPosition = m_oRecorder.CallsOn(oLoop, SoundRecorder::OP_POSITION);
		ASSERT_EQ(vecPosition.size(), bAudible ? 1u : 0u) << r.m_eState << " at " << r.m_fSpeed;
		if (bAudible) {
			EXPECT_EQ(vecPosition[0].m_vPosition.x, m_pHero->GetBodyPosition().x);
		}
	}
}

TEST_F(SoundHero, AStateChangeOnlyMutes)
{
	SetMotion(APlomEntity::STATE_ROLL, 20.0f);
	m_pSound->OnUpdate(0.1f);
	m_oRecorder.Clear();
	// Through the hero's own state change.
	m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(Shaping(m_oRoll), (Calls{"mute 1"}));
	EXPECT_EQ(Shaping(m_oFloat), (Calls{"mute 1"})) << "already muted: muting again is harmless";

	struct Case
	{
		TINT m_eState;
		TUINT16 m_uiFlags;
	};
	const Case aCases[] = {
	    {APlomEntity::STATE_ROLL, Sound::SOUNDFLAG_FLOAT_MUTED},
	    {APlomEntity::STATE_STUCKWALL, Sound::SOUNDFLAG_FLOAT_MUTED},
	    {APlomEntity::STATE_FLOAT, Sound::SOUNDFLAG_ROLL_MUTED},
	    {APlomEntity::STATE_DEAD, Sound::SOUNDFLAG_ROLL_MUTED | Sound::SOUNDFLAG_FLOAT_MUTED},
	};
	for (const Case& r : aCases) {
		// Both audible first.
		SetMotion(APlomEntity::STATE_ROLL, 20.0f);
		m_pSound->OnUpdate(0.1f);
		// Writing the state directly leaves the roll loop audible while the update opens the float
		// loop, which is how both can be unmuted at once.
		SetMotion(APlomEntity::STATE_FLOAT, 20.0f);
		m_pSound->OnUpdate(0.1f);
		ASSERT_EQ(m_pSound->GetSoundFlags(), 0);
		m_oRecorder.Clear();
		Access::State(*m_pHero) = r.m_eState;
		m_pSound->OnPlomStateChanged();
		// Roll and stuck wall spare the roll loop, float spares the float loop, and dead spares
		// neither.
		EXPECT_EQ(m_pSound->GetSoundFlags(), r.m_uiFlags) << r.m_eState;
		for (const SoundRecorder::Call& rCall : m_oRecorder.Calls(SoundRecorder::OP_MUTE))
			EXPECT_TRUE(rCall.m_bFlag) << "a state change never unmutes";
		EXPECT_TRUE(m_oRecorder.Calls(SoundRecorder::OP_PITCH).empty());
	}
}

TEST_F(SoundHero, ABlockedContactHoldsOneEventUntilTheCallsStop)
{
	// One second of contact at 0.1 s a frame: each call renews the hold, so a single event is
	// created. The last update has already counted 0.1 s, which is why the next one makes 0.2 s.
	for (TINT i = 0; i < 10; ++i) {
		m_pSound->PlayBlockedContactSound();
		m_pSound->OnUpdate(0.1f);
	}
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"1/29"}));
	ASoundEvent oEvent = m_oRecorder.Find(Sound::GROUP_COMMON, 29);
	EXPECT_TRUE(m_oRecorder.CallsOn(oEvent, SoundRecorder::OP_POSITION).empty()) << "flat";

	m_pSound->OnUpdate(0.1f); // 0.2 s since the last call
	EXPECT_TRUE(m_oRecorder.Calls(SoundRecorder::OP_STOP).empty());
	m_pSound->OnUpdate(0.1f); // 0.3 s
	auto vecStops = m_oRecorder.CallsOn(oEvent, SoundRecorder::OP_STOP);
	ASSERT_EQ(vecStops.size(), 1u);
	// The flag of a stop tells a cut, true, from a fade, false.
	EXPECT_FALSE(vecStops[0].m_bFlag) << "faded";

	m_pSound->PlayBlockedContactSound();
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"1/29", "1/29"}));
}

TEST_F(SoundHero, TheSquashBouncesOncePerSquash)
{
	// Two bounces from six values: the drop to 0.6 sounds, the rise to 0.75 is too small to allow
	// another at 0.65, and the rise to 0.85 allows the last 0.6.
	for (TFLOAT fSquash : {1.0f, 0.6f, 0.75f, 0.65f, 0.85f, 0.6f}) {
		Access::SquashScale(*m_pHero) = fSquash;
		m_pSound->UpdateBounceSound();
	}
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"0/0", "0/0"}));
	EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"sfx plom_bounce 256", "sfx plom_bounce 256"}));
}

TEST_F(SoundHero, ShrinkingWhileInkedAddsTheInkSound)
{
	struct Case
	{
		TINT m_iColour;
		Calls m_vecSounds;
	};
	const Case aCases[] = {{16, {"0/24"}}, {18, {"0/24"}}, {3, {}}, {0, {}}};
	for (const Case& r : aCases) {
		Access::SetColour(*m_pHero, r.m_iColour);
		m_oRecorder.Clear();
		m_oMusic.m_vecCalls.clear();
		m_pSound->PlaySizeDownSound();
		EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"sfx plom_size_down 256"})) << r.m_iColour;
		EXPECT_EQ(m_oRecorder.Created(), r.m_vecSounds) << r.m_iColour;
	}
}

TEST_F(SoundHero, AColourChangeSetsOrEndsTheSnapshot)
{
	// To ink while already inked: only the snapshot.
	Access::SetColour(*m_pHero, 18);
	// OnColourChanged is given the new colour while the hero still holds the old one, and the pair
	// decides: 18 to 16 stays within ink, 3 to 16 enters it.
	m_pSound->OnColourChanged(16);
	EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"inked"}));
	EXPECT_TRUE(m_oRecorder.Created().empty());

	// To ink from a colour: the ink sound as well.
	Access::SetColour(*m_pHero, 3);
	m_pSound->OnColourChanged(16);
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"0/24"}));

	// To a colour: the pitch glides back when shifted, then the snapshot ends.
	m_oMusic.m_vecCalls.clear();
	m_oMusic.m_bPitchShifted = TTRUE;
	m_pSound->OnColourChanged(5);
	EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"resetpitch 1.500000", "end"}));
}

TEST_F(SoundHero, ChainStepsClimbAndALockChangeRestartsThem)
{
	auto Steps = [this](TINT a_iCount) {
		m_oRecorder.Clear();
		for (TINT i = 0; i < a_iCount; ++i) m_pSound->PlayZJumpChainStepSound();
		return m_oRecorder.Created();
	};
	// From the eighth landing on the last step repeats.
	EXPECT_EQ(Steps(9), (Calls{"1/51", "1/52", "1/53", "1/54", "1/55", "1/56", "1/57", "1/57", "1/57"}));
	// The first seven landings play 1/51 to 1/57, and the count stays at 7 instead of running on
	// to a sound past the last step.
	EXPECT_EQ(m_pSound->GetChainStep(), 7);
	m_pSound->PlayZJumpLockSound();
	// Two steps leave the chain at 1/52, so without the reset by the chain's end the next step
	// would be 1/53.
	EXPECT_EQ(Steps(2), (Calls{"1/51", "1/52"}));
	m_pSound->PlayZJumpChainEndSound();
	EXPECT_EQ(Steps(1), (Calls{"1/51"}));

	// The chain loop is held flat and cut at once by the end of the chain.
	m_oRecorder.Clear();
	m_pSound->StartZJumpChainLoop();
	ASoundEvent oLoop = m_oRecorder.Find(Sound::GROUP_COMMON, 59);
	ASSERT_FALSE(oLoop.IsNull());
	m_pSound->PlayZJumpChainCompleteSound();
	auto vecStops = m_oRecorder.CallsOn(oLoop, SoundRecorder::OP_STOP);
	ASSERT_EQ(vecStops.size(), 1u);
	EXPECT_TRUE(vecStops[0].m_bFlag);
	EXPECT_EQ(m_oRecorder.Created().back(), "1/58");
}

TEST_F(SoundHero, MultiplayerKeepsTheSnapshotsAndDeathPitchesForOnePlayerOnly)
{
	struct Case
	{
		TINT m_iGameType;
		TINT m_iPlayers;
		Calls m_vecMusic;
	};
	// The game type decides the snapshots and the number of players the death pitch. The third row
	// separates them: type 3 with one player gets no snapshot but keeps the pitch.
	const Case aCases[] = {
	    {APlomNeighbours::GAMETYPE_MP_NONE, 1,
	     {"snapshot electrocution", "end", "snapshot electrocution", "end", "pitch 0.250000 3.000000 0"}},
	    {1, 2, {}},
	    {3, 1, {"pitch 0.250000 3.000000 0"}},
	};
	for (const Case& r : aCases) {
		m_oLevel.m_oNeighbours.m_iGameType = r.m_iGameType;
		m_oLevel.m_oNeighbours.m_iNumPlayers = r.m_iPlayers;
		m_oRecorder.Clear();
		m_oMusic.m_vecCalls.clear();
		m_pSound->StartElectrocutionSounds();
		m_pSound->StopElectrocutionSounds();
		m_pSound->StartHotplateSounds();
		m_pSound->StopHotplateSounds();
		m_pSound->PlayDeathSound();
		EXPECT_EQ(m_oRecorder.Created(), (Calls{"5/88", "5/87", "5/86", "5/90", "5/91", "0/5"})) << r.m_iGameType;
		EXPECT_EQ(m_oMusic.m_vecCalls, r.m_vecMusic) << r.m_iGameType;
	}
}

TEST_F(SoundHero, TurretsWarnOnceAndTheCountStopsAtZero)
{
	for (TINT i = 0; i < 2; ++i) m_pHero->AddTargettingTurret();
	for (TINT i = 0; i < 2; ++i) m_pHero->RemoveTargettingTurret();
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"1/38"}));
	EXPECT_EQ(m_pHero->GetNumTurretsTargettingMe(), 0);
	{
		VarenTest::AssertCapture oCapture;
		// A removal at zero trips the assertion, captured here so it can be checked, and must
		// leave the count at 0 rather than wrap.
		m_pHero->RemoveTargettingTurret();
		EXPECT_TRUE(oCapture.Saw("m_uiNumTurretsTargettingMe > 0"));
	}
	EXPECT_EQ(m_pHero->GetNumTurretsTargettingMe(), 0);
	m_pHero->AddTargettingTurret();
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"1/38", "1/38"})) << "a later turret still warns";
}

TEST_F(SoundHero, NoHeldEventOutlivesItsHolder)
{
	// A repeated spike start fades the earlier pair first.
	m_pSound->StartSpikeSounds();
	ASoundEvent oFirstA = m_oRecorder.Find(Sound::GROUP_INTERACTABLES, 96);
	ASoundEvent oFirstB = m_oRecorder.Find(Sound::GROUP_INTERACTABLES, 97);
	m_pSound->StartSpikeSounds();
	for (ASoundEvent oFirst : {oFirstA, oFirstB}) {
		auto vecStops = m_oRecorder.CallsOn(oFirst, SoundRecorder::OP_STOP);
		ASSERT_EQ(vecStops.size(), 1u);
		EXPECT_FALSE(vecStops[0].m_bFlag);
	}

	m_pSound->StartZJumpChainLoop();
	m_pSound->StartHotplateSounds();
	m_pSound->StartElectrocutionSounds();
	m_pSound->PlayBlockedContactSound();
	std::vector<ASoundEvent> vecHeld = {m_oRoll,
	                                    m_oFloat,
	                                    m_oRecorder.Find(Sound::GROUP_INTERACTABLES, 96),
	                                    m_oRecorder.Find(Sound::GROUP_INTERACTABLES, 97),
	                                    m_oRecorder.Find(Sound::GROUP_COMMON, 59),
	                                    m_oRecorder.Find(Sound::GROUP_INTERACTABLES, 91),
	                                    m_oRecorder.Find(Sound::GROUP_INTERACTABLES, 87),
	                                    m_oRecorder.Find(Sound::GROUP_COMMON, 29)};
	m_oLevel.DestroyHero(m_pHero);
	m_pHero = nullptr;
	for (size_t i = 0; i < vecHeld.size(); ++i) {
		// A null handle could pass the liveness check without proving anything, so each must first
		// have been found.
		EXPECT_FALSE(vecHeld[i].IsNull()) << i;
		EXPECT_FALSE(ASoundInterface::IsEventLive(vecHeld[i])) << i;
	}
}

TEST_F(SoundHero, SpikeSoundsFollowTheHeroOutsideTheFloatState)
{
	m_pSound->StartSpikeSounds();
	ASoundEvent oSpike = m_oRecorder.Find(Sound::GROUP_INTERACTABLES, 96);
	for (TINT eState : {APlomEntity::STATE_BALLISTIC, APlomEntity::STATE_ROLL, APlomEntity::STATE_FLOAT}) {
		SetMotion(eState, 0.0f);
		m_oRecorder.Clear();
		m_pSound->OnUpdate(0.1f);
		EXPECT_EQ(m_oRecorder.CallsOn(oSpike, SoundRecorder::OP_POSITION).size(),
		          eState == APlomEntity::STATE_FLOAT ? 0u : 1u)
		    << eState;
	}
}

TEST_F(SoundHero, TheImpactSoundGrowsWithTheSize)
{
	// The sizes sit at the edges of three bands: 0 to 2 give 0/10, 3 to 5 give 0/9 and 6 to 9 give
	// 0/8.
	const std::pair<TINT, std::string> aCases[] = {
	    {0, "0/10"}, {2, "0/10"}, {3, "0/9"}, {5, "0/9"}, {6, "0/8"}, {9, "0/8"},
	};
	for (const auto& [iSize, strSound] : aCases) {
		Access::Size(*m_pHero) = iSize;
		m_oRecorder.Clear();
		m_pSound->PlayImpactSound();
		EXPECT_EQ(m_oRecorder.Created(), (Calls{strSound})) << iSize;
	}
}

TEST_F(SoundHero, TheShakerLoopWaitsForTheMusicUnlessItIsPaused)
{
	m_pSound->StartShakerLoop();
	m_oMusic.m_bPaused = TTRUE;
	// The second start differs only in the paused music, and its effect is sent with 136 instead
	// of 9. Both starts create their own 14/211 event.
	m_pSound->StartShakerLoop();
	m_pSound->ShakerLoopOn();
	m_pSound->StopShakerLoop();
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"14/211", "14/211"}));
	EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"sfx shaker_loop 9", "sfx shaker_loop 136", "param shaker_loop 1.000000",
	                                      "cancel shaker_loop", "stoploop shaker_loop"}));

	// The rainbow's snapshot ends only while it is the active one.
	m_oMusic.m_vecCalls.clear();
	m_pSound->StartRainbowSounds();
	m_pSound->OnColourChanged(16);
	// The change to ink has replaced the rainbow snapshot by now, so stopping the rainbow must not
	// log an end, which would cut the inked one short.
	APlomSoundComponent::StopRainbowSounds();
	EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"snapshot rainbow", "inked"}));
}

TEST_F(SoundHero, PickupsAndBuildingsReachTheHerosSound)
{
	APickupNeighbours::Get().PlayHeroSound(m_pHero, Sound::GROUP_COMMON, 39, TVector4(1, 2, 3, 1));
	APickupNeighbours::Get().PlayMusicEffect("pattern_pickup", TVector4(1, 2, 3, 1));
	// A locked building's contact, every frame: one held event.
	for (TINT i = 0; i < 3; ++i) APaintNeighbours::Get().PlayHeroSound(m_pHero, Sound::GROUP_COMMON, 29, TTRUE);
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"1/39", "1/29"}));
	EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"sfx pattern_pickup 256"}));
}

// The hero's liquid and hot-plate steps name the splash and the swing as the hero's code does.
TEST_F(SoundHero, TheSplashAndTheSwingOfTheHerosStepsReachItsSound)
{
	// Size 4 lies in the middle band of the impact sounds, so the splash gives the same 0/9.
	Access::Size(*m_pHero) = 4;
	APlomNeighbours::Get().PlaySplash(m_pHero);
	EXPECT_EQ(m_oRecorder.Created(), (Calls{"0/9"}));
	// The swing reaches the music only as the shaker_loop parameter, raised to 1 by the start and
	// set back to 0 by the stop.
	APlomNeighbours::Get().StartSwingSound(m_pHero);
	APlomNeighbours::Get().StopSwingSound(m_pHero);
	EXPECT_EQ(m_oMusic.m_vecCalls, (Calls{"param shaker_loop 1.000000", "param shaker_loop 0.000000"}));
}

} // namespace
