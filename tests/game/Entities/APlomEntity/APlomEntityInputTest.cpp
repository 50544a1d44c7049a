// The hero's input step driven from the keyboard through the action map: latching between
// physics steps, the Z lock's press edge, the navigation ring, suspended physics and the wind
// cannon's pull.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNavRingComponent.h"
#include "game/Input/APlomInputMap.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Input/GameInputTestSupport.h"

namespace {

using Access = APlomEntityTestAccess;
using HeroTest::HeroLevel;
using Varen::TVector4;

// One physics Update of this length runs exactly one step, as the jump test asserts, so a test can
// pair one input frame with one step.
constexpr TFLOAT INPUT_STEP = 1.0f / 60.0f;

// Answers the hero's questions about the rest of the game from plain fields that a test sets, and
// logs some calls with Record so that a test can count them. The defaults describe an undisturbed
// solo game: idle HUD, no challenge, score multiplier 1. A test changes just the answers it is
// about.
class InputNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	void SetRibbonStrength(APlomEntity*, TUINT16 a_uiStrength) override { m_iRibbon = a_uiStrength; }
	TBOOL IsWindCannon(ABaseEntity* a_pEntity) override { return a_pEntity == m_pCannon; }
	TVector4 GetLauncherMouth(void*) override { return m_vMouth; }
	void OnLauncherHeroMoving(void*) override { Record("CannonMoving"); }
	void OnLauncherHeroSettled(void*) override { Record("CannonSettled"); }
	// Reads a different field from the one SetRibbonStrength writes. What the hero asks for is not
	// fed back, so a test can choose the current strength and check the request made against it.
	TINT16 GetRibbonStrength(APlomEntity*) override { return m_iRibbonNow; }
	TINT GetScoreMultiplier(APlomEntity*) override { return m_iMultiplier; }
	TINT GetAnimState(APlomEntity*) override { return m_iAnim; }
	TBOOL IsMainHudIdle() override { return m_bHudIdle; }
	void OpenPlomVision() override { Record("OpenPlomVision"); }
	// A challenge exists exactly when its flags are non-zero, so a running challenge with flags 0
	// cannot be set up through this field.
	TBOOL HasCurrentChallenge() override { return m_uiChallengeFlags != 0; }
	TUINT32 GetCurrentChallengeFlags() override { return m_uiChallengeFlags; }
	TBOOL IsChallengeEnding() override { return m_bChallengeEnding; }
	// A stand-in landmark of one trigger of any colour, its coats counted down by the splats.
	Varen::TMatrix44 GetLandmarkTriggerMatrix(void*, TINT) override { return Varen::TMatrix44::IDENTITY; }
	TINT GetLandmarkTriggerColour(void*, TINT) override { return -1; }
	TINT GetLandmarkTriggerCount(void*) override { return 1; }
	TBOOL GetLandmarkExitPath(void*, TINT, TVector4&, TVector4&) override { return TFALSE; }
	TINT GetLandmarkTriggerValue(void*, TINT) override { return m_iCoats; }
	// There is no floor at zero: a splat too many makes the count negative, which a comparison
	// with the expected number of coats would show.
	void SplatLandmark(void*, TINT, APlomEntity*) override { m_iCoats--; }
	TBOOL LandmarkHasUnpaintedTriggers(void*) override { return TFALSE; }
	TUINT32 GetLandmarkFlags(void*) override { return 0; }
	void EndLandmarkPainting(void*, TINT, TBOOL) override {}

	// The setter takes an unsigned value, so -1 can never come from the hero and means that no
	// strength was written yet.
	TINT m_iRibbon = -1;
	ABaseEntity* m_pCannon = TNULL;
	TVector4 m_vMouth = TVector4(0, 0, 0, 1);
	TINT16 m_iRibbonNow = 0;
	TINT m_iMultiplier = 1;
	TINT m_iAnim = 0;
	TBOOL m_bHudIdle = TTRUE;
	TUINT32 m_uiChallengeFlags = 0;
	TBOOL m_bChallengeEnding = TFALSE;
	TINT m_iCoats = 3;
};

// Drives a real hero from key presses. The level, the neighbours, the action map and the optional
// Z-jump data are owned here; m_pHero is a plain pointer that the fixture never deletes.
class APlomEntityInputTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		// The level comes first because the hero is made from it. The level holds neighbours of
		// its own, and the ones made next must take their place before CreateHero runs, so that
		// the hero's calls land in this fixture's object.
		m_pLevel = std::make_unique<HeroLevel>();
		m_pNeighbours = std::make_unique<InputNeighbours>();
		CreateManager();
		m_pMap = std::make_unique<APlomInputMap>();
		m_pHero = m_pLevel->CreateHero();
		ASSERT_NE(m_pHero, nullptr);
	}

	void TearDown() override
	{
		// Everything goes in the reverse order of its making. The Z-jump data was built on a
		// reference to the level and must not outlive it. In tests that never loaded the data this
		// reset does nothing.
		m_pZJumpData.reset();
		m_pMap.reset();
		m_pNeighbours.reset();
		m_pLevel.reset();
		GameInputTest::TearDown();
	}

	// An action's key held or released.
	void Hold(TINT a_iAction, TBOOL a_bDown) { Key(APlomInputMap::ms_aKeyboardBindings[a_iAction].m_iValue, a_bDown); }
	// One frame without a physics step: the devices, the action map, then the hero's input.
	void InputFrame()
	{
		// Each stage reads what the one before it produced, so the order matters: with the hero
		// first, a key would reach it a frame late. No physics step runs here; a test adds one
		// itself where the latch has to be consumed.
		Update(INPUT_STEP);
		m_pMap->Update(INPUT_STEP);
		m_pHero->UpdateInput(INPUT_STEP, 0);
	}
	// Writes the state variable itself, so no transition code runs. Whatever a real transition
	// would also change, such as taking the body out of the world, does not happen through this
	// call.
	void Force(TINT a_eState) { Access::State(*m_pHero) = a_eState; }
	APlomNavRingComponent& Ring() { return *m_pHero->GetNavRingComponent(); }
	// The ring brought to a state through its own operations.
	void RingTo(TINT a_eState)
	{
		// The ring's states are ordered: those below STATE_CLOSING count as shown, the rest as
		// going away or gone.
		const TBOOL bShown = a_eState < APlomNavRingComponent::STATE_CLOSING;
		// Show or Hide is called only when the ring is on the wrong side, so a ring already on its
		// way is left to carry on.
		if (bShown != (Ring().GetState() < APlomNavRingComponent::STATE_CLOSING)) bShown ? Ring().Show() : Ring().Hide();
		// Closing is a passing state that a hidden ring cannot enter directly. The ring is
		// therefore opened fully and then hidden, and the loop below checks the state before its
		// first Update, which would otherwise carry the ring on to hidden.
		if (a_eState == APlomNavRingComponent::STATE_CLOSING) {
			RingTo(APlomNavRingComponent::STATE_OPEN);
			Ring().Hide();
		}
		// The limit of ten updates turns a ring that never arrives into a failed assertion instead
		// of an endless loop.
		for (TINT i = 0; i < 10 && Ring().GetState() != a_eState; i++) Ring().Update(1.0f);
		// A failed ASSERT leaves just this helper, not the test that called it. A caller that must
		// stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
		ASSERT_EQ(Ring().GetState(), a_eState);
	}
	InputNeighbours& N() { return *m_pNeighbours; }
	// The hero's own Z-jump state, set as its transitions would leave it.
	TINT& ZState() { return ZJumpTest::ZA::HeroState(*m_pHero); }
	// With Z-jump data the component answers the target button: a press with nothing in reach
	// starts targeting, a release ends it.
	void LoadZJumpData() { m_pZJumpData = std::make_unique<ZJumpTest::EmptyZJumpData>(*m_pLevel); }

	std::unique_ptr<HeroLevel> m_pLevel;
	std::unique_ptr<InputNeighbours> m_pNeighbours;
	std::unique_ptr<APlomInputMap> m_pMap;
	APlomEntity* m_pHero = nullptr;
	std::unique_ptr<ZJumpTest::EmptyZJumpData> m_pZJumpData;
};

TEST_F(APlomEntityInputTest, AJumpTappedBetweenTwoStepsReachesTheNextStepOnceAsANewPress)
{
	// Up is -y and the floor's top lies at y 0, so a centre at minus one radius rests the ball on
	// the floor.
	Varen::TPhysicsManager& rPhysics = m_pLevel->Physics();
	m_pLevel->AddFloor(0, 0, 0, 0);
	m_pHero->SetBodyPosition(TVector4(0, -m_pHero->GetRadius(), 0, 1));
	m_pHero->ZeroVelocities();
	Force(APlomEntity::STATE_ROLL);
	// These steps let the ball make contact before the jump. If it had already dropped out of
	// rolling, finding it ballistic later would prove nothing about the jump.
	for (TINT i = 0; i < 10; i++) rPhysics.Update(INPUT_STEP);
	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);

	// Pressed and released on two frames with no step between them.
	Hold(APlomInputMap::ACTION_Jump, TTRUE);
	InputFrame();
	Hold(APlomInputMap::ACTION_Jump, TFALSE);
	InputFrame();
	// The second frame read the key as up, yet the button stays set: buttons gather over frames
	// until a physics step has used them. Otherwise a tap shorter than a step would be lost.
	EXPECT_NE(m_pHero->GetButtons() & APlomEntity::BUTTON_JUMP, 0u) << "still latched";
	const TINT iSteps = rPhysics.GetTotalSteps();
	rPhysics.Update(INPUT_STEP);
	ASSERT_EQ(rPhysics.GetTotalSteps(), iSteps + 1);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC) << "the step saw a new jump";
	// The step moved the jump to the previous buttons, so a further step would see it as old
	// rather than as a second press.
	EXPECT_NE(Access::PrevButtons(*m_pHero) & APlomEntity::BUTTON_JUMP, 0u);

	// The next frame starts the latch again from what is held: nothing.
	InputFrame();
	EXPECT_EQ(m_pHero->GetButtons(), 0u);
	// This step passes the empty buttons on in turn, which removes the jump from the previous ones
	// too.
	rPhysics.Update(INPUT_STEP);
	EXPECT_EQ(Access::PrevButtons(*m_pHero), 0u);

	// Latched actions are dropped on demand.
	Hold(APlomInputMap::ACTION_Brake, TTRUE);
	InputFrame();
	EXPECT_NE(m_pHero->GetButtons() & APlomEntity::BUTTON_BRAKE, 0u);
	// Drops the latched buttons and the previous ones, not the key: the brake is still down here,
	// and the zeroes come from the call alone.
	m_pHero->ClearPendingInput();
	EXPECT_EQ(m_pHero->GetButtons(), 0u);
	EXPECT_EQ(Access::PrevButtons(*m_pHero), 0u);
}

TEST_F(APlomEntityInputTest, TheStepOpensPaintVisionOnceWhileItsActionIsHeld)
{
	Varen::TPhysicsManager& rPhysics = m_pLevel->Physics();
	m_pLevel->AddFloor(0, 0, 0, 0);
	m_pHero->SetBodyPosition(TVector4(0, -m_pHero->GetRadius(), 0, 1));
	m_pHero->ZeroVelocities();
	Force(APlomEntity::STATE_ROLL);
	for (TINT i = 0; i < 10; i++) rPhysics.Update(INPUT_STEP);
	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);
	// Forgets whatever was recorded while the ball settled, so the count below belongs to the held
	// action.
	N().m_vecCalls.clear();

	Hold(APlomInputMap::ACTION_PlomVision, TTRUE);
	// The action is latched anew on each of the three frames and a step follows each one, so three
	// steps see it held; still just one may open the vision.
	for (TINT i = 0; i < 3; i++) {
		InputFrame();
		rPhysics.Update(INPUT_STEP);
	}
	EXPECT_TRUE(m_pHero->IsInPlomVision());
	EXPECT_EQ(N().CallsStartingWith("OpenPlomVision"), std::vector<std::string>{"OpenPlomVision"});
}

TEST_F(APlomEntityInputTest, SuspendedPhysicsReadsNoControllerAndReleasesTheLockAndTheRing)
{
	Force(APlomEntity::STATE_ROLL);
	LoadZJumpData();
	// From here each thing that a suspended frame has to undo is put in place: a lock at its
	// point, a shown ring, and a jump in both button fields. The lock key is held as well, so
	// buttons of 0 prove that the key was not read.
	m_pHero->SuspendPhysics(TTRUE);
	ZState() = ZJumpTest::Z::STATE_ATPOINT;
	Ring().Show();
	Access::Buttons(*m_pHero) = APlomEntity::BUTTON_JUMP;
	Access::PrevButtons(*m_pHero) = APlomEntity::BUTTON_JUMP;
	Hold(APlomInputMap::ACTION_ZLock, TTRUE);
	InputFrame();
	// InputFrame passes controller 0, so -1 shows that the hero refused it.
	EXPECT_EQ(m_pHero->GetController(), -1);
	EXPECT_EQ(m_pHero->GetButtons(), 0u);
	EXPECT_EQ(Access::PrevButtons(*m_pHero), 0u);
	EXPECT_EQ(ZState(), ZJumpTest::Z::STATE_NONE) << "the lock is released";
	EXPECT_EQ(Ring().GetState(), APlomNavRingComponent::STATE_CLOSING);

	// Back in the simulation, the held lock is no press.
	m_pHero->SuspendPhysics(TFALSE);
	// The lock now appears in the buttons while the previous buttons were cleared to 0. A check of
	// those two fields alone would call it a press, yet no lock may start.
	InputFrame();
	EXPECT_EQ(m_pHero->GetController(), 0);
	EXPECT_EQ(m_pHero->GetButtons(), APlomEntity::BUTTON_ZLOCK);
	EXPECT_EQ(ZState(), ZJumpTest::Z::STATE_NONE) << "no press";
}

// Docking takes the body out of the world but leaves the hero's step running: each jump tapped
// between steps throws one coat at the trigger.
TEST_F(APlomEntityInputTest, ADockedHeroOutOfTheWorldThrowsACoatForEachJumpTap)
{
	Varen::TPhysicsManager& rPhysics = m_pLevel->Physics();
	m_pLevel->AddFloor(0, 0, 0, 0);
	m_pHero->SetBodyPosition(TVector4(0, -m_pHero->GetRadius(), 0, 1));
	// Each coat costs one point, so the hero needs more than three before docking. The later
	// checks count down from the total actually read, not from an assumed one.
	m_pHero->AbsorbPaint(4);
	Force(APlomEntity::STATE_ROLL);
	for (TINT i = 0; i < 10; i++) rPhysics.Update(INPUT_STEP);
	const TUINT32 uiPoints = m_pHero->GetPoints();
	ASSERT_GT(uiPoints, 3u);

	// The landmark is an opaque pointer here: the landmark calls overridden above ignore it, so
	// the address of the neighbours serves.
	m_pHero->EnterLandmark(m_pNeighbours.get(), 0);
	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK);
	EXPECT_FALSE(m_pHero->GetBody()->IsInSimulation());
	for (TINT iTap = 1; iTap <= 3; iTap++) {
		// Press and release each get a frame and a step of their own. The step with the key up is
		// what makes the next press a new one; a jump merely held would not throw again.
		for (TBOOL bDown : {TTRUE, TFALSE}) {
			Hold(APlomInputMap::ACTION_Jump, bDown);
			InputFrame();
			rPhysics.Update(INPUT_STEP);
		}
		// After taps 1, 2 and 3 the coats are 2, 1 and 0, and the points have fallen by 1, 2 and
		// 3.
		EXPECT_EQ(N().m_iCoats, 3 - iTap) << iTap;
		EXPECT_EQ(m_pHero->GetPoints(), uiPoints - TUINT32(iTap)) << iTap;
	}
	// The last coat of the last trigger keeps the hero docked till the landmark lets it go.
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK);
	EXPECT_FALSE(m_pHero->GetBody()->IsInSimulation());

	m_pHero->EndLandmark(TTRUE);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
	EXPECT_TRUE(m_pHero->GetBody()->IsInSimulation());
}

TEST_F(APlomEntityInputTest, ZLockLocksOnlyOnItsPressInTheStatesThatAllowIt)
{
	const struct
	{
		TINT m_eState;
		bool m_bLocks;
	} aCases[] = {
	    {APlomEntity::STATE_ROLL, true},     {APlomEntity::STATE_BALLISTIC, true}, {APlomEntity::STATE_STUCKWALL, true},
	    {APlomEntity::STATE_FLOAT, true},    {APlomEntity::STATE_RESPAWN, true},   {APlomEntity::STATE_HOTPLATE, false},
	    {APlomEntity::STATE_CANNON, false},  {APlomEntity::STATE_DEAD, false},
	};
	LoadZJumpData();
	// Each case ends with the key up and no lock, so the next one starts with a true press. The
	// refusing states run through the release as well, which must leave them without a lock.
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_eState);
		Force(rCase.m_eState);
		Hold(APlomInputMap::ACTION_ZLock, TTRUE);
		InputFrame();
		EXPECT_EQ(ZState(), rCase.m_bLocks ? ZJumpTest::Z::STATE_TARGETING : ZJumpTest::Z::STATE_NONE);
		Hold(APlomInputMap::ACTION_ZLock, TFALSE);
		InputFrame();
		EXPECT_EQ(ZState(), ZJumpTest::Z::STATE_NONE) << "released";
	}

	// Pressed on the hot plate and held into rolling: no lock.
	Force(APlomEntity::STATE_HOTPLATE);
	Hold(APlomInputMap::ACTION_ZLock, TTRUE);
	// The press is used up on this frame, in a state that refuses the lock. The two rolling frames
	// that follow see a held key, which must not make up for it.
	InputFrame();
	Force(APlomEntity::STATE_ROLL);
	InputFrame();
	InputFrame();
	EXPECT_EQ(ZState(), ZJumpTest::Z::STATE_NONE);

	// Released while locked: the lock goes; released with none held: nothing to cancel.
	ZState() = ZJumpTest::Z::STATE_TARGETING;
	// Earlier releases in this test may have left the timer running. Zeroed here, a positive value
	// afterwards can only come from this release.
	ZJumpTest::ZA::RepressTimer(*m_pHero->GetZJumpComponent()) = 0.0f;
	Hold(APlomInputMap::ACTION_ZLock, TFALSE);
	InputFrame();
	EXPECT_EQ(ZState(), ZJumpTest::Z::STATE_NONE);
	EXPECT_GT(ZJumpTest::ZA::RepressTimer(*m_pHero->GetZJumpComponent()), 0.0f);
	InputFrame();
	EXPECT_EQ(ZState(), ZJumpTest::Z::STATE_NONE);
}

TEST_F(APlomEntityInputTest, TheNavRingStaysHiddenDuringAZFlightAndClosesOnRelease)
{
	Force(APlomEntity::STATE_ROLL);
	ZState() = ZJumpTest::Z::STATE_HOP;
	Hold(APlomInputMap::ACTION_NavRing, TTRUE);
	InputFrame();
	// The request is kept in a flag apart from the ring itself. That is why the ring can open once
	// the flight ends, with the key still held and no new press.
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_NAVRINGREQUEST, 0u);
	EXPECT_EQ(Ring().GetState(), APlomNavRingComponent::STATE_HIDDEN) << "flying";
	EXPECT_EQ(N().m_iRibbon, 128) << "the ribbon shows the flight";

	ZState() = ZJumpTest::Z::STATE_NONE;
	InputFrame();
	EXPECT_EQ(Ring().GetState(), APlomNavRingComponent::STATE_OPENING);
	EXPECT_EQ(N().m_iRibbon, 0);

	// Opening, then released: closed.
	Hold(APlomInputMap::ACTION_NavRing, TFALSE);
	InputFrame();
	EXPECT_EQ(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_NAVRINGREQUEST, 0u);
	EXPECT_EQ(Ring().GetState(), APlomNavRingComponent::STATE_CLOSING);

	// Not in multiplayer, and not from a state that keeps the ring away.
	Ring().Update(1.0f);
	// The refusals below are checked against a hidden ring, so the closing one has to finish
	// first.
	ASSERT_EQ(Ring().GetState(), APlomNavRingComponent::STATE_HIDDEN);
	N().m_vecCalls.clear();
	Hold(APlomInputMap::ACTION_NavRing, TTRUE);
	Force(APlomEntity::STATE_CANNON);
	InputFrame();
	Force(APlomEntity::STATE_ROLL);
	// Set after the hero is back to rolling, so the game type alone keeps the ring away on this
	// frame.
	N().m_iGameType = 1;
	InputFrame();
	EXPECT_EQ(Ring().GetState(), APlomNavRingComponent::STATE_HIDDEN);
}

TEST_F(APlomEntityInputTest, AWindCannonPullsUntilTheStickMovesAndSettlesTheHeroWithinHalfAUnit)
{
	Varen::TPhysicsManager& rPhysics = *Varen::TPhysicsManager::GetSingleton();
	APlomEntity* pCannon = m_pLevel->CreateHero();
	ASSERT_NE(pCannon, nullptr);
	// IsWindCannon merely compares pointers, so any entity can be the cannon; here it is a second
	// hero. It is named before the hold message goes out, so the answer is already right if the
	// hero asks while handling it.
	N().m_pCannon = pCannon;
	AEntityIOPacket oHold(APlomEntity::MESSAGE_LauncherHold, 0);
	m_pHero->OnMessage(pCannon, &oHold);
	Force(APlomEntity::STATE_ROLL);
	const TFLOAT r = m_pHero->GetRadius();
	// The mouth holds the ball's centre one radius above it (up is -y).
	N().m_vMouth = TVector4(10, r, 0, 1);
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, 0, 3, 0));

	// No physics step follows, so the velocity read back is what the input step set, with no
	// gravity mixed in. The mouth at y = r puts the resting centre at r - r = 0, the ball's own
	// height, so the pull is purely along x. The starting speed of 3 along z turns whole onto x,
	// and the push on top takes it above 3.
	InputFrame();
	TVector4 v;
	rPhysics.GetLinearVelocity(m_pHero->GetBody(), v);
	// Pushed toward the mouth, and the sideways speed turned toward it too.
	EXPECT_GT(v.x, 3.0f);
	EXPECT_NEAR(v.y, 0.0f, 1e-3f);
	EXPECT_NEAR(v.z, 0.0f, 1e-3f);
	EXPECT_EQ(N().CallsStartingWith("CannonMoving").size(), 1u);

	// The stick stops the pull.
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, 0, 3, 0));
	Hold(APlomInputMap::ACTION_Up, TTRUE);
	// With the stick held the velocity stays as it was set, and the count of 1 below is still the
	// call from the first frame, since the calls are not cleared in between.
	InputFrame();
	rPhysics.GetLinearVelocity(m_pHero->GetBody(), v);
	EXPECT_NEAR(v.z, 3.0f, 1e-3f);
	EXPECT_EQ(N().CallsStartingWith("CannonMoving").size(), 1u);
	Hold(APlomInputMap::ACTION_Up, TFALSE);

	// Within half a unit the hero snaps to the mouth at its own height and stops across.
	m_pHero->SetBodyPosition(TVector4(9.7f, 0, 0.3f, 1));
	// The ball is 0.3 off on x and on z, about 0.42 across, which is inside the half unit. Only
	// the horizontal speed is dropped: the 1 along y has to survive.
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(2, 1, 2, 0));
	InputFrame();
	EXPECT_FLOAT_EQ(m_pHero->GetBodyPosition().x, 10.0f);
	EXPECT_FLOAT_EQ(m_pHero->GetBodyPosition().y, 0.0f);
	EXPECT_FLOAT_EQ(m_pHero->GetBodyPosition().z, 0.0f);
	rPhysics.GetLinearVelocity(m_pHero->GetBody(), v);
	EXPECT_EQ(v.x, 0.0f);
	EXPECT_EQ(v.z, 0.0f);
	EXPECT_NEAR(v.y, 1.0f, 1e-3f);
	EXPECT_EQ(N().CallsStartingWith("CannonSettled").size(), 1u);
}

TEST_F(APlomEntityInputTest, TheGuideRibbonGivesWayToTheRingAndInkAndShowsFlightsAndTheMultiplier)
{
	Force(APlomEntity::STATE_ROLL);
	// The expected strengths follow an order. An open ring or ink gives 0, even during a flight.
	// Otherwise a flight gives 128. Otherwise it is 16 times the multiplier, unless the ribbon is
	// already stronger: a multiplier of 3 gives 48, which replaces 20 but leaves 60 alone.
	const struct
	{
		const char* m_szName;
		TINT m_iRing;
		TINT m_iColour;
		TINT m_iZJump;
		TINT16 m_iNow;
		TINT m_iMultiplier;
		TINT m_iExpected;
	} aCases[] = {
	    {"ring open", 1, 1, 9, 100, 3, 0},     {"attack flight", 3, 1, 9, 0, 1, 128},
	    {"Z flight", 2, 1, 2, 0, 1, 128},      {"multiplier", 3, 1, 0, 20, 3, 48},
	    {"stronger already", 3, 1, 0, 60, 3, 60}, {"no chain", 3, 0, 0, 0, 1, 16},
	    {"inked", 3, 16, 9, 100, 3, 0},
	};
	// The open ring stays open while held.
	Hold(APlomInputMap::ACTION_NavRing, TTRUE);
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		ASSERT_NO_FATAL_FAILURE(RingTo(rCase.m_iRing));
		ZState() = rCase.m_iZJump;
		N().m_iRibbonNow = rCase.m_iNow;
		N().m_iMultiplier = rCase.m_iMultiplier;
		Access::SetColour(*m_pHero, rCase.m_iColour);
		InputFrame();
		EXPECT_EQ(N().m_iRibbon, rCase.m_iExpected);
		// Just the first case needs the key, as a frame without the request would start to close
		// its open ring. The later cases want the ring closing or hidden, so the key stays up from
		// here.
		Hold(APlomInputMap::ACTION_NavRing, TFALSE);
	}
}

TEST_F(APlomEntityInputTest, PaintVisionOpensOnlyForOneRollingPlayerOnAnIdleHud)
{
	// Declared outside the loop because one row hands its address to the neighbours, which keep
	// just the pointer.
	ACamera oFreeCamera(ACamera::CT_FREE);
	// Each refusing row changes one thing from a setup that allows the vision, so the refusal has
	// a single cause. The rows with true show that the plain setup works and that a challenge does
	// not refuse by itself; its flags decide.
	const struct
	{
		const char* m_szName;
		void (*m_pfnSet)(InputNeighbours&, APlomEntity&, ACamera&);
		bool m_bOpens;
	} aCases[] = {
	    {"rolling alone", [](InputNeighbours&, APlomEntity&, ACamera&) {}, true},
	    {"in the air", [](InputNeighbours&, APlomEntity& h, ACamera&) { Access::State(h) = APlomEntity::STATE_BALLISTIC; }, false},
	    {"HUD busy", [](InputNeighbours& n, APlomEntity&, ACamera&) { n.m_bHudIdle = TFALSE; }, false},
	    {"two players", [](InputNeighbours& n, APlomEntity&, ACamera&) { n.m_iNumPlayers = 2; }, false},
	    {"locked on", [](InputNeighbours&, APlomEntity& h, ACamera&) { ZJumpTest::ZA::HeroState(h) = 1; }, false},
	    {"animation 32", [](InputNeighbours& n, APlomEntity&, ACamera&) { n.m_iAnim = 32; }, false},
	    {"free camera", [](InputNeighbours& n, APlomEntity&, ACamera& c) { n.m_pManagerCamera = &c; }, false},
	    {"challenge ending", [](InputNeighbours& n, APlomEntity&, ACamera&) { n.m_bChallengeEnding = TTRUE; }, false},
	    {"challenge without vision", [](InputNeighbours& n, APlomEntity&, ACamera&) { n.m_uiChallengeFlags = 0x8; }, false},
	    {"challenge allowing it", [](InputNeighbours& n, APlomEntity&, ACamera&) { n.m_uiChallengeFlags = 0x1; }, true},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// New neighbours for each row keep one row's answers out of the next, and while they live
		// they answer the hero instead of the fixture's own. The hero is shared by the rows, so
		// its state and its lock are put back by hand before the row's change.
		InputNeighbours oNeighbours;
		Force(APlomEntity::STATE_ROLL);
		ZState() = ZJumpTest::Z::STATE_NONE;
		rCase.m_pfnSet(oNeighbours, *m_pHero, oFreeCamera);
		EXPECT_EQ(m_pHero->CanOpenPlomVision(), rCase.m_bOpens);
	}
}

} // namespace
