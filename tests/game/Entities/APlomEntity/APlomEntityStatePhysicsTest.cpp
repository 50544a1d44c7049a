/*
 * Checks how a hero's state reacts to contacts, buttons and hazards, one step at a time. Most
 * tests write the hero's private fields through Access, run one of two steps, UpdatePhysicsState
 * for changes driven by contacts and flight time or UpdateStateWork for buttons, damage and
 * timers, and then read the state, flags, points and velocity. Two tests drive the real physics
 * world instead, so that the contacts come from a floor. Requests that leave the hero, such as
 * progress percentages, fades and thrown pickups, end up in the neighbours object, which also
 * supplies the answers about landmarks and paint that steer the step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using Access = APlomEntityTestAccess;
using HeroTest::HeroLevel;

// Landing takes both bits. The landing test gives each one alone and expects the hero to go on
// flying.
constexpr TUINT32 BOTH_GROUNDS = APlomEntity::CONTACT_GROUND | APlomEntity::CONTACT_PHYSICSGROUND;

// Records what the state physics asks of the HUD, cameras and landmarks.
class StatePhysicsStateNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	// Kept as numbers instead of text, so that the tests can check the rounding and the order of
	// the percentages.
	void SetHudProgress(APlomEntity*, TINT a_iPercent) override { m_vecPercent.push_back(a_iPercent); }
	void RequestPainAnim(APlomEntity*) override { Record("PainAnim"); }
	TINT GetPlayerViewport(APlomEntity*) override { return 0; }
	void FadeOutViewport(TINT a_iViewport, TFLOAT a_fTime) override
	{
		Record("FadeOut " + std::to_string(a_iViewport) + " " + std::to_string(a_fTime));
	}
	TINT GetLandmarkTriggerColour(void*, TINT) override { return m_iNeed; }
	TINT GetLandmarkTriggerValue(void*, TINT) override { return m_iValue; }
	// Counts the trigger down, so that GetLandmarkTriggerValue reports the lower value right after
	// the splat. A trigger at 1 is full after one press.
	void SplatLandmark(void*, TINT, APlomEntity*) override { m_iValue--; }
	TBOOL LandmarkHasUnpaintedTriggers(void*) override { return m_bOthersUnpainted; }
	Varen::TMatrix44 GetLandmarkTriggerMatrix(void*, TINT) override { return Varen::TMatrix44::IDENTITY; }
	TBOOL GetLandmarkExitPath(void*, TINT, Varen::TVector4&, Varen::TVector4&) override { return TFALSE; }
	// Stand-in landmarks: no flags, and nothing to end.
	TUINT32 GetLandmarkFlags(void*) override { return 0; }
	void EndLandmarkPainting(void*, TINT, TBOOL) override {}
	// ---- Hazards ----
	TBOOL HasLevelPaintLeft() override { return m_bPaintLeft; }
	TBOOL ThrowHotPlatePickup(APlomEntity*, void*, const Varen::TVector4&, TFLOAT a_fValue) override
	{
		// Recorded before the answer is given, so the number of "Throw" entries counts attempts,
		// including those the plate refuses for lack of a point.
		Record("Throw " + std::to_string(a_fValue));
		return m_bPlateHasPoint;
	}
	TBOOL m_bPaintLeft = TTRUE;
	TBOOL m_bPlateHasPoint = TTRUE;
	// ---- End of hazards ----

	std::vector<TINT> m_vecPercent;
	// A need of -1 stands for a trigger that takes any paint colour, as the case table for
	// CanPaintTrigger shows. A test that wants one colour sets its number here.
	TINT m_iNeed = -1;
	TINT m_iValue = 5;
	TBOOL m_bOthersUnpainted = TFALSE;
};

class APlomEntityStatePhysicsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
	}

	// Puts the hero in a state without the entry work of the state change.
	void Force(TINT a_eState)
	{
		Access::State(*m_pHero) = a_eState;
		// Zeroed so that a loop which forces the same state for several cases starts each of them
		// with no time spent in it.
		Access::StateTime(*m_pHero) = 0.0f;
	}
	// Replaces the whole set of contact bits and adds nothing to it, so Contacts(0) takes the hero
	// off everything. The cast fits the value to the 16 bits of the field.
	void Contacts(TUINT32 a_uiFlags) { Access::Motion(*m_pHero).m_uiContactFlags = TUINT16(a_uiFlags); }
	// One step with a fresh press of the button.
	void Press(TUINT32 a_uiButton, TFLOAT a_fDeltaTime)
	{
		// A press is a button that is down now and was up before. Without clearing the previous
		// buttons, a second call in a row would look like a held button and count for nothing.
		Access::PrevButtons(*m_pHero) = 0;
		Access::Buttons(*m_pHero) = a_uiButton;
		m_pHero->UpdateStateWork(a_fDeltaTime);
	}

	HeroLevel m_oLevel;
	StatePhysicsStateNeighbours m_oNeighbours;
	APlomEntity* m_pHero = nullptr;
};

// Three steps of 0.03 s make 0.09 s without ground, just short of the limit. The contact step must
// set that back to zero: otherwise the next three would reach 0.18 s and the state would already
// have changed at the first check. After the reset they again make 0.09 s, and the fourth brings
// 0.12 s and the flight.
TEST_F(APlomEntityStatePhysicsTest, ARollingBallWithoutGroundTurnsBallisticAfterATenthOfASecondAndAContactResetsTheTimer)
{
	Force(APlomEntity::STATE_ROLL);
	for (TINT i = 0; i < 3; i++) m_pHero->UpdatePhysicsState(0.03f);
	Contacts(APlomEntity::CONTACT_GROUND);
	m_pHero->UpdatePhysicsState(0.03f);
	Contacts(0);
	for (TINT i = 0; i < 3; i++) m_pHero->UpdatePhysicsState(0.03f);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);

	m_pHero->UpdatePhysicsState(0.03f);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
}

TEST_F(APlomEntityStatePhysicsTest, InTheWorldABallLosingItsFloorFliesAfterATenthOfASecondAndLandsOnTheFloorBelow)
{
	constexpr TFLOAT STEP = 1.0f / 60.0f;
	Varen::TPhysicsManager& rPhysics = m_oLevel.Physics();
	Varen::TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0, 0, 0, 0);
	// With y pointing down, a centre at minus the radius rests the ball exactly on the floor at y
	// 0.
	m_pHero->SetBodyPosition(Varen::TVector4(0, -m_pHero->GetRadius(), 0, 1));
	m_pHero->ZeroVelocities();
	Force(APlomEntity::STATE_ROLL);
	// Ten steps last about 0.17 s, longer than the tenth of a second allowed without ground. Still
	// rolling afterwards therefore proves that the real floor is felt as a contact.
	for (TINT i = 0; i < 10; i++) rPhysics.Update(STEP);
	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);

	rPhysics.RemoveBody(pFloor);
	m_oLevel.AddFloor(0, 5, 0, 0);
	// Six steps of 1/60 s make up the tenth of a second, so a count of 7 to 9 leaves one to three
	// steps of slack. The cap of 60 ends the loop if the state never changes.
	TINT iSteps = 0;
	while (m_pHero->GetPlomState() == APlomEntity::STATE_ROLL && iSteps < 60) {
		rPhysics.Update(STEP);
		iSteps++;
	}
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
	// Contacts may linger for a step after the floor goes.
	EXPECT_GE(iSteps, 7);
	EXPECT_LE(iSteps, 9);

	for (TINT i = 0; i < 120 && m_pHero->GetPlomState() == APlomEntity::STATE_BALLISTIC; i++) rPhysics.Update(STEP);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);
	// The first floor held the ball above y 0 and the new one lies at y 5, so a value beyond 3
	// shows that it landed on the lower floor and did not merely change state in the air.
	EXPECT_GT(m_pHero->GetBodyPosition().y, 3.0f);
}

TEST_F(APlomEntityStatePhysicsTest, InTheWorldARollingBallWithTheStickReleasedSlowsUnderGroundFriction)
{
	constexpr TFLOAT STEP = 1.0f / 60.0f;
	constexpr TFLOAT SPEED = 10.0f;
	constexpr TINT STEPS = 20;
	Varen::TPhysicsManager& rPhysics = m_oLevel.Physics();
	m_oLevel.AddFloor(0, 0, 0, 0);
	m_pHero->SetBodyPosition(Varen::TVector4(0, -m_pHero->GetRadius(), 0, 1));
	Force(APlomEntity::STATE_ROLL);
	// Rolling without slip along +x (y points down).
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), Varen::TVector4(SPEED, 0, 0, 0));
	// The spin about z of speed over radius gives the lowest point a velocity of minus SPEED,
	// which cancels the forward motion there. Without it the ball would skid, and contact friction
	// would change the speed as well as the ground friction under test.
	Varen::TPhysicsManager::SetAngularVelocity(m_pHero->GetBody(), Varen::TVector4(0, 0, SPEED / m_pHero->GetRadius(), 0));
	for (TINT i = 0; i < STEPS; i++) rPhysics.Update(STEP);
	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);

	Varen::TVector4 v;
	rPhysics.GetLinearVelocity(m_pHero->GetBody(), v);
	const TFLOAT fFriction = APlomProperties::GetCommonProperties()->m_fGroundFriction;
	// Each step is expected to keep the share 1 - friction * STEP of the speed. With a friction of
	// 1.2, for example, that is 0.98 a step and about 0.67 after twenty, so 10 would fall to about
	// 6.7.
	const TFLOAT fExpected = SPEED * std::pow(1.0f - fFriction * STEP, TFLOAT(STEPS));
	EXPECT_NEAR(v.x, fExpected, 0.1f * SPEED);
	// The tolerance above is a full 1.0, which a weak friction could meet without any slowing.
	// This second bound demands a loss of at least a tenth.
	EXPECT_LT(v.x, 0.9f * SPEED);
}

// The first and last cases differ only in flight time, which places the shortest flight between
// 0.04 and 0.06 s. The two in the middle fly long enough but lack one of the ground bits.
TEST_F(APlomEntityStatePhysicsTest, ALandingNeedsTheShortestFlightAndGroundFromBothTheQueryAndThePhysics)
{
	struct Case
	{
		TFLOAT m_fFlight;
		TUINT32 m_uiContacts;
		TINT m_eExpected;
	};
	const Case aCases[] = {
	    {0.04f, BOTH_GROUNDS, APlomEntity::STATE_BALLISTIC},
	    {0.06f, APlomEntity::CONTACT_GROUND, APlomEntity::STATE_BALLISTIC},
	    {0.06f, APlomEntity::CONTACT_PHYSICSGROUND, APlomEntity::STATE_BALLISTIC},
	    {0.06f, BOTH_GROUNDS, APlomEntity::STATE_ROLL},
	};
	for (const Case& rCase : aCases) {
		Force(APlomEntity::STATE_BALLISTIC);
		Contacts(rCase.m_uiContacts);
		m_pHero->UpdatePhysicsState(rCase.m_fFlight);
		EXPECT_EQ(m_pHero->GetPlomState(), rCase.m_eExpected) << rCase.m_fFlight << " " << rCase.m_uiContacts;
	}
}

TEST_F(APlomEntityStatePhysicsTest, AFlyingHeroSticksToAWallUnlessItIsAnEntityThatRefusesOrATree)
{
	struct AStickyEntity : EntityTest::ATestEntity
	{
		TBOOL IsStickable() override { return TTRUE; }
	};
	// The plain test entity serves as the one that refuses; the derived type differs from it only
	// in its answer to IsStickable.
	EntityTest::ATestEntity oPlain;
	AStickyEntity oSticky;
	TerrainTypes::Instance oTree{};
	oTree.m_uiFlags = TerrainTypes::InstanceType_Tree;
	TerrainTypes::Instance oBuilding{};
	oBuilding.m_uiFlags = TerrainTypes::InstanceType_Building;
	struct Case
	{
		const char* m_szLabel;
		ACollisionOwner m_oOwner;
		bool m_bSticks;
	};
	const Case aCases[] = {
	    {"an entity that refuses", {ACollisionOwnerKind::Entity, &oPlain}, false},
	    {"a stickable entity", {ACollisionOwnerKind::Entity, &oSticky}, true},
	    {"a tree", {ACollisionOwnerKind::TerrainInstance, &oTree}, false},
	    {"a building", {ACollisionOwnerKind::TerrainInstance, &oBuilding}, true},
	};
	// A floor body is enough here. What makes it a wall for the hero is the CONTACT_WALL bit and
	// its place as the last contact body, both written by hand below.
	Varen::TPhysicsObjectContainer* pWall = m_oLevel.AddFloor(0, 0, 0, 0);
	for (const Case& rCase : aCases) {
		pWall->m_pUserData = const_cast<ACollisionOwner*>(&rCase.m_oOwner);
		Force(APlomEntity::STATE_BALLISTIC);
		Access::Flags(*m_pHero) |= APlomEntity::BFLAG_PHYSICSCONTACT;
		// The case should turn on the wall's owner alone, so the other conditions are set in
		// favour of sticking: a physics contact is flagged and no grace time is left from a jump.
		Access::JumpGrace(*m_pHero) = 0.0f;
		Contacts(APlomEntity::CONTACT_WALL);
		Access::Motion(*m_pHero).m_pLastContactBody = pWall;
		m_pHero->UpdatePhysicsState(0.01f);
		EXPECT_EQ(m_pHero->GetPlomState() == APlomEntity::STATE_STUCKWALL, rCase.m_bSticks) << rCase.m_szLabel;
	}
	// The owners are locals of this test while the wall belongs to the fixture's level and
	// outlives them, so the pointer must be taken out before they go.
	pWall->m_pUserData = nullptr;
}

// The first step leaves the hero at 0.04 s off the wall and still stuck; the second brings the sum
// to 0.06 s and lets go. In the second half the wall contact is still there, so ground on both
// tests must win over staying stuck.
TEST_F(APlomEntityStatePhysicsTest, AStuckHeroOffItsWallLetsGoAfterTheReleaseTimeAndGroundOnBothTestsLandsIt)
{
	Force(APlomEntity::STATE_STUCKWALL);
	m_pHero->UpdatePhysicsState(0.04f);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_STUCKWALL);
	m_pHero->UpdatePhysicsState(0.02f);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);

	Force(APlomEntity::STATE_STUCKWALL);
	Contacts(BOTH_GROUNDS | APlomEntity::CONTACT_WALL);
	m_pHero->UpdatePhysicsState(0.01f);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_ROLL);
}

// The bar shows presses made out of sixteen as a whole percentage: 1 of 16 is 6.25 and gives 6,
// the eighth press (index 7) gives 50 and the last 100. The pain animation is asked for once in
// the whole run, not once per press.
TEST_F(APlomEntityStatePhysicsTest, SixteenPressesFreeTheHeroFromAHotPlate)
{
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_HOTPLATE);
	for (TINT i = 0; i < 16; i++) Press(APlomEntity::BUTTON_SHAKE, 0.01f);

	ASSERT_EQ(m_oNeighbours.m_vecPercent.size(), 16u);
	EXPECT_EQ(m_oNeighbours.m_vecPercent.front(), 6);
	EXPECT_EQ(m_oNeighbours.m_vecPercent[7], 50);
	EXPECT_EQ(m_oNeighbours.m_vecPercent.back(), 100);
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("PainAnim").size(), 1u);
}

// ---- Hazards ----
TEST_F(APlomEntityStatePhysicsTest, AHotPlateThrowsAPickupEachDrainTimeWhileTheLevelHasPaintAndThePlateAPoint)
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	ASSERT_NE(pCommon, nullptr);
	const TFLOAT fDrain = pCommon->m_fHotPlateDrainTime;
	// The steps below subtract 0.05 s from the drain time, which must leave a positive step.
	ASSERT_GT(fDrain, 0.1f);
	const std::string strThrow = "Throw " + std::to_string(pCommon->m_fHotPlatePickupValue);
	// Entering the plate loads the drain time, so the first pickup goes at once.
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	m_pHero->UpdateStateWork(0.01f);
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("Throw"), std::vector<std::string>{strThrow});
	// This stops just short of the next throw, and the following 0.1 s carries the clock about
	// 0.05 s past the drain time, so exactly one more pickup is due.
	m_pHero->UpdateStateWork(fDrain - 0.05f);
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("Throw").size(), 1u);
	m_pHero->UpdateStateWork(0.1f);
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("Throw").size(), 2u);

	// Without a free point the clock keeps running and every frame tries again.
	m_oNeighbours.m_bPlateHasPoint = TFALSE;
	m_pHero->UpdateStateWork(fDrain + 0.01f);
	m_pHero->UpdateStateWork(0.01f);
	// Two more entries although no pickup left the plate: the first attempt was refused, and since
	// the clock was not set back the short step of 0.01 s tried again.
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("Throw").size(), 4u);
	// A level without paint left throws nothing.
	m_oNeighbours.m_bPaintLeft = TFALSE;
	m_pHero->UpdateStateWork(fDrain + 0.01f);
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("Throw").size(), 4u);
}
// ---- End of hazards ----

TEST_F(APlomEntityStatePhysicsTest, AHeldButtonIsNoPressAndATargetOfNoPressesShowsAFullBar)
{
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	Access::PrevButtons(*m_pHero) = APlomEntity::BUTTON_SHAKE;
	Access::Buttons(*m_pHero) = APlomEntity::BUTTON_SHAKE;
	m_pHero->UpdateStateWork(0.01f);
	// An empty list shows that a held button does not even refresh the bar.
	EXPECT_TRUE(m_oNeighbours.m_vecPercent.empty());

	// A target of zero would make the percentage a division by zero, so the bar has to read full
	// at once, and the single press already asks for the pain animation.
	Access::ProgressTarget(*m_pHero) = 0;
	Press(APlomEntity::BUTTON_SHAKE, 0.01f);
	ASSERT_EQ(m_oNeighbours.m_vecPercent.size(), 1u);
	EXPECT_EQ(m_oNeighbours.m_vecPercent[0], 100);
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("PainAnim").size(), 1u);
}

// Colour 5 on a trigger that needs 3 fails until the rainbow is on. A need of -1 accepts 5, yet
// still refuses 16, the ink, and 0, no colour, so those two are ruled out separately from the
// matching of colours.
TEST_F(APlomEntityStatePhysicsTest, ALandmarkTriggerTakesItsOwnColourOrAnyInRainbowAndNeverInkOrNoColour)
{
	struct Case
	{
		TINT m_iNeed;
		TINT m_iColour;
		TBOOL m_bRainbow;
		TBOOL m_bPaints;
	};
	const Case aCases[] = {
	    {3, 3, TFALSE, TTRUE},   {3, 5, TFALSE, TFALSE}, {3, 5, TTRUE, TTRUE},  {-1, 5, TFALSE, TTRUE},
	    {-1, 16, TFALSE, TFALSE}, {-1, 0, TFALSE, TFALSE}, {3, 16, TFALSE, TFALSE},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(APlomEntity::CanPaintTrigger(rCase.m_iNeed, rCase.m_iColour, rCase.m_bRainbow), rCase.m_bPaints)
		    << rCase.m_iNeed << " " << rCase.m_iColour << " " << rCase.m_bRainbow;
}

TEST_F(APlomEntityStatePhysicsTest, PaintingALandmarkWithoutColourEndsAtOnceWithTheRecoil)
{
	Force(APlomEntity::STATE_LMARK);
	// The address is just a handle that is not null. The neighbours above ignore the landmark
	// argument, so nothing reads through it.
	Access::CurrentLandmark(*m_pHero) = &m_oNeighbours;
	m_pHero->UpdateStateWork(0.01f);

	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_RECOIL, 0u);
	// The full 0.5 s remain after a step of 0.01 s, so the step that starts the recoil does not
	// also count it down.
	EXPECT_FLOAT_EQ(Access::RecoilTime(*m_pHero), 0.5f);
}

// The hero absorbs colour 3 to match the trigger's need, and a value of 1 lets one press fill it.
// With other triggers unpainted the hero is let go without recoil; with none left it stays in the
// landmark state.
TEST_F(APlomEntityStatePhysicsTest, FillingATriggerReleasesTheHeroOnlyWhileOtherTriggersWaitForPaint)
{
	for (TBOOL bOthers : {TTRUE, TFALSE}) {
		Force(APlomEntity::STATE_LMARK);
		Access::CurrentLandmark(*m_pHero) = &m_oNeighbours;
		m_pHero->AbsorbPaint(3);
		m_oNeighbours.m_iNeed = 3;
		m_oNeighbours.m_iValue = 1;
		m_oNeighbours.m_bOthersUnpainted = bOthers;
		// Read after AbsorbPaint, which may change the points itself, so that the difference below
		// is the cost of the one splat.
		const TUINT32 uiPoints = m_pHero->GetPoints();
		Press(APlomEntity::BUTTON_SHAKE, 0.01f);

		EXPECT_EQ(m_oNeighbours.m_iValue, 0);
		EXPECT_EQ(m_pHero->GetPoints(), uiPoints - 1);
		EXPECT_EQ(m_pHero->GetPlomState(), bOthers ? APlomEntity::STATE_BALLISTIC : APlomEntity::STATE_LMARK) << bOthers;
		EXPECT_EQ(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_RECOIL, 0u);
	}
}

// The first contact costs a point immediately. Then 0.9 of an interval costs nothing and 0.2 more
// makes 1.1, which costs the second. One step off the spikes clears the wait, so stepping back on
// costs the third at once.
TEST_F(APlomEntityStatePhysicsTest, SpikesUnderARollingBallCostAPointAtOnceAndThenOneEveryDamageInterval)
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	ASSERT_NE(pCommon, nullptr);
	const TFLOAT fInterval = pCommon->m_fSpikeDamageTime;
	ASSERT_GT(fInterval, 0.0f);
	Force(APlomEntity::STATE_ROLL);
	const TUINT32 uiStart = m_pHero->GetPoints();
	Access::Motion(*m_pHero).m_uiQueryGroundSurface = APlomEntity::SURFACE_SPIKES;
	m_pHero->UpdateStateWork(0.01f);
	EXPECT_EQ(m_pHero->GetPoints(), uiStart - 1);
	m_pHero->UpdateStateWork(0.9f * fInterval);
	EXPECT_EQ(m_pHero->GetPoints(), uiStart - 1);
	m_pHero->UpdateStateWork(0.2f * fInterval);
	EXPECT_EQ(m_pHero->GetPoints(), uiStart - 2);

	// Off the spikes the interval starts afresh.
	Access::Motion(*m_pHero).m_uiQueryGroundSurface = 0;
	m_pHero->UpdateStateWork(0.01f);
	Access::Motion(*m_pHero).m_uiQueryGroundSurface = APlomEntity::SURFACE_SPIKES;
	m_pHero->UpdateStateWork(0.01f);
	EXPECT_EQ(m_pHero->GetPoints(), uiStart - 3);
}

// The hero starts out rising (y -2) and drifting sideways. One step with the brake held must drop
// x and z to zero and turn the rise into a fall at the slam speed, not add that speed to the old
// velocity.
TEST_F(APlomEntityStatePhysicsTest, BrakingInTheAirSlamsStraightDownAtLeastAtTheBrakeSlamSpeed)
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	ASSERT_NE(pCommon, nullptr);
	Force(APlomEntity::STATE_BALLISTIC);
	Varen::TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), Varen::TVector4(6, -2, 3, 0));
	Access::Buttons(*m_pHero) = APlomEntity::BUTTON_BRAKE;
	m_pHero->UpdateStateWork(0.01f);

	Varen::TVector4 v;
	m_oLevel.Physics().GetLinearVelocity(m_pHero->GetBody(), v);
	EXPECT_FLOAT_EQ(v.x, 0.0f);
	EXPECT_FLOAT_EQ(v.z, 0.0f);
	EXPECT_FLOAT_EQ(v.y, pCommon->m_fBrakeSlamSpeed);
	const TUINT32 uiSlam = APlomEntity::BFLAG_SLAMMING | APlomEntity::BFLAG_SLAMSPEED;
	EXPECT_EQ(m_pHero->GetPlomFlags() & uiSlam, uiSlam);
}

TEST_F(APlomEntityStatePhysicsTest, AnAirBrakeSlamBracesTheCharacterUnlessItsShieldIsUp)
{
	using Anim = APlomAnimationComponent;
	struct Case
	{
		TINT m_eFrom;
		TINT m_eAfter;
	};
	const Case aCases[] = {
	    {Anim::STATE_BALL, Anim::STATE_BRAKE},
	    {Anim::STATE_SHIELD_ACTIVATING, Anim::STATE_SHIELD_ACTIVATING},
	    {Anim::STATE_SHIELD_DEACTIVATING, Anim::STATE_SHIELD_DEACTIVATING},
	    {Anim::STATE_SHIELD_ACTIVE, Anim::STATE_SHIELD_ACTIVE},
	};
	APlomAnimationComponent& rAnim = *m_pHero->GetAnimationComponent();
	for (const Case& rCase : aCases) {
		{
			// This fixture's hero has no shield model to show.
			VarenTest::AssertCapture oCapture;
			// The capture ends with this inner scope, so an assertion raised by the step below is
			// not swallowed with the expected ones.
			rAnim.SetState(rCase.m_eFrom);
		}
		Force(APlomEntity::STATE_BALLISTIC);
		// An air brake sets this flag, so it is still up from the case before. Clearing it lets
		// each case begin a slam of its own.
		Access::Flags(*m_pHero) &= ~APlomEntity::BFLAG_SLAMSPEED;
		Access::Buttons(*m_pHero) = APlomEntity::BUTTON_BRAKE;
		m_pHero->UpdateStateWork(0.01f);
		EXPECT_EQ(rAnim.GetState(), rCase.m_eAfter) << rCase.m_eFrom;
	}
}

// The timer runs through 0.625, 0.5, 0.375, 0.25 and 0.125. Eighths are exact in binary, so no
// rounding blurs the crossing at 0.5, and the run ends above zero so that only the fade is seen.
// The steps after the crossing must not ask for a second one.
TEST_F(APlomEntityStatePhysicsTest, TheMultiplayerDeathTimerFadesTheViewportOutOnceAsItPassesHalfASecond)
{
	m_oNeighbours.m_iNumPlayers = 2;
	Force(APlomEntity::STATE_DEAD);
	Access::DeathTime(*m_pHero) = 0.75f;
	for (TINT i = 0; i < 5; i++) m_pHero->UpdateStateWork(0.125f);

	const std::vector<std::string> vecFades = m_oNeighbours.CallsStartingWith("FadeOut");
	ASSERT_EQ(vecFades.size(), 1u);
	EXPECT_EQ(vecFades[0], "FadeOut 0 " + std::to_string(0.5f));
}

} // namespace
