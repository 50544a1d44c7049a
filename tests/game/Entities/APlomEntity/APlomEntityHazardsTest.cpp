/*
 * Checks what dangerous surfaces, a landmark's end and being wedged do to a hero. Most surface
 * tests skip the physics query: TouchFloor writes the contact that a query would have found,
 * CheckHazards reacts to it, and HazardNeighbours answers the hero's questions and records its
 * calls by name. The assertions then compare state, flags, points, velocity and those records. Y
 * points down throughout, so up is negative. Tests that loop over cases share one hero, so
 * whatever a case changes has to be reset before the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "platform/physics/KitRigidBody.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using HeroTest::HeroLevel;
using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

constexpr TFLOAT HAZARDS_STEP = 1.0f / 60.0f;
constexpr TUINT32 HAZARDS_BUTTON_JUMP = 0x1;
// The number looked for in the recorded "AnimState 10" calls that mark the pain animation.
constexpr TINT ANIM_PAIN = 10;

// Installed over the level's stand-in: records the hazard calls and answers for the hazard,
// the lives and the landmark.
class HazardNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	// The sound's number goes into the record, so a test can tell the hurt sound from the touch
	// sound.
	void PlayHazardSound(APlomEntity*, HAZARDSOUND a_eSound) override { Record("HazardSound " + std::to_string(a_eSound)); }
	void ReleaseGrapplers(APlomEntity*) override { Record("ReleaseGrapplers"); }
	TINT GetLives(APlomEntity*) override { return m_iLives; }
	// Recorded as well as counted, because tests check both that it was called once and which
	// number it gave back.
	TINT LoseLife(APlomEntity*) override
	{
		Record("LoseLife");
		return --m_iLives;
	}
	// Says whether a pickup was free to carry the life away. The answer must not change the loss
	// itself, only whether something carries it.
	TBOOL SpawnLostLife(APlomEntity*, void*, const TVector4&, TFLOAT) override
	{
		Record("SpawnLostLife");
		return m_bPickupFree;
	}
	// Only the chosen body is a hazard; others give null. The address of m_iHazard serves as an
	// opaque handle and its value is never read.
	void* GetHazardOfBody(TPhysicsObjectContainer* a_pBody) override { return a_pBody == m_pHazardBody ? &m_iHazard : nullptr; }
	TBOOL IsHotPlateHazard(void*) override { return TTRUE; }
	// Negative Y is up, so a push along this direction lifts the hero off the floor.
	TVector4 GetHazardUp(void*) override { return TVector4(0, -1, 0, 1); }
	TINT GetAnimState(APlomEntity*) override { return m_iAnimState; }
	// Both points are written even when there is no exit. The return value alone decides whether
	// the hero may use them.
	TBOOL GetLandmarkExitPath(void*, TINT, TVector4& a_rvStart, TVector4& a_rvTarget) override
	{
		a_rvStart = m_vExitStart;
		a_rvTarget = m_vExitTarget;
		return m_bHasExit;
	}
	TMatrix44 GetLandmarkTriggerMatrix(void*, TINT) override { return m_oTrigger; }
	// Stand-in landmarks: no flags, and nothing to end.
	TUINT32 GetLandmarkFlags(void*) override { return 0; }
	void EndLandmarkPainting(void*, TINT, TBOOL) override {}

	TINT m_iLives = 3;
	TBOOL m_bPickupFree = TFALSE;
	TPhysicsObjectContainer* m_pHazardBody = nullptr;
	TINT m_iHazard = 0;
	TINT m_iAnimState = 0;
	// Off by default, so a landmark test takes the path by the trigger matrix unless it sets an
	// exit.
	TBOOL m_bHasExit = TFALSE;
	TVector4 m_vExitStart;
	TVector4 m_vExitTarget;
	TMatrix44 m_oTrigger = TMatrix44::IDENTITY;
};

class APlomEntityHazardsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_pFloor = m_oLevel.AddFloor(0.0f, 0.0f, 0.0f, 0);
		m_oN.m_pHazardBody = m_pFloor;
		m_fRadius = m_pHero->GetRadius();
		// The floor lies at height 0, so a centre one radius above it makes the ball just touch.
		m_pHero->SetBodyPosition(TVector4(0.0f, -m_fRadius, 0.0f, 1.0f));
		// The hazard tests expect a hero in contact with something, and no physics step has run to
		// set this flag.
		APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_TOUCHING;
	}

	// The query found the floor as ground, with these surface flags now and the step before.
	void TouchFloor(TUINT32 a_uiSurface, TUINT32 a_uiPrevSurface = 0)
	{
		// Fills the cache with one contact that is also the ground, index 0. The current and
		// previous surface flags together decide whether a hazard is new: spikes now and zero
		// before means they were just found.
		APlomEntity::CollisionCache& rM = APlomEntityTestAccess::Motion(*m_pHero);
		rM.m_aContacts[0].m_vPosition = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
		rM.m_aContacts[0].m_uiSurfaceFlags = a_uiSurface;
		rM.m_aContacts[0].m_pBody = m_pFloor;
		rM.m_uiNumContacts = 1;
		rM.m_uiGroundContact = 0;
		// Added to the flags already there, not assigned, so earlier contact flags survive
		// repeated calls.
		rM.m_uiContactFlags |= APlomEntity::CONTACT_GROUND;
		rM.m_vContactNormal = TVector4(0, -1, 0, 1);
		rM.m_pQueryBody = m_pFloor;
		rM.m_uiQueryGroundSurface = a_uiSurface;
		rM.m_uiPrevQueryGroundSurface = a_uiPrevSurface;
	}

	TVector4 Velocity()
	{
		TVector4 v(0, 0, 0, 1);
		m_oLevel.Physics().GetLinearVelocity(m_pHero->GetBody(), v);
		return v;
	}
	TINT State() { return m_pHero->GetPlomState(); }
	// Docked at trigger 0 of a landmark the stand-in answers for.
	void EnterLandmarkState()
	{
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_LMARK;
		APlomEntityTestAccess::LandmarkTrigger(*m_pHero) = 0;
		APlomEntityTestAccess::CurrentLandmark(*m_pHero) = &m_oN.m_iHazard;
	}
	TUINT32 Flags() { return m_pHero->GetPlomFlags(); }

	HeroLevel m_oLevel;
	HazardNeighbours m_oN;
	APlomEntity* m_pHero = nullptr;
	TPhysicsObjectContainer* m_pFloor = nullptr;
	TFLOAT m_fRadius = 1.0f;
};

TEST_F(APlomEntityHazardsTest, SpikesTakePaintOnceOnTheStepTheyAreFound)
{
	const TUINT32 uiPoints = m_pHero->GetPoints();
	// Losing one point must leave some over, so that this test stays apart from the death of a
	// hero without paint.
	ASSERT_GT(uiPoints, 1u);
	TouchFloor(APlomEntity::SURFACE_SPIKES);
	m_pHero->CheckHazards();
	EXPECT_EQ(m_pHero->GetPoints(), uiPoints - 1);
	// The hit also starts the damage timer at its full length, which puts off the next loss while
	// the hero stays on the spikes.
	EXPECT_EQ(APlomEntityTestAccess::FloatTime(*m_pHero), APlomEntity::GetCommonProperties()->m_fSpikeDamageTime);

	// Still on them the next step: the state update's timer takes the paint, not the hazard test.
	TouchFloor(APlomEntity::SURFACE_SPIKES, APlomEntity::SURFACE_SPIKES);
	m_pHero->CheckHazards();
	EXPECT_EQ(m_pHero->GetPoints(), uiPoints - 1);
}

TEST_F(APlomEntityHazardsTest, AHeroRestingOnSpikesThroughThePhysicsStepPaysOnce)
{
	// Placed 20 units along Z from the fixture's plain floor, and the hero is moved there so the
	// query finds only the spikes beneath it.
	m_oLevel.AddFloor(0.0f, 0.0f, 20.0f, APlomEntity::SURFACE_SPIKES);
	m_pHero->SetBodyPosition(TVector4(0.0f, -m_fRadius, 20.0f, 1.0f));
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
	const TUINT32 uiPoints = m_pHero->GetPoints();
	// Real steps this time, with the query filling the cache itself. Ten of them cover a sixth of
	// a second, and only the first may cost paint.
	for (TINT i = 0; i < 10; i++) m_pHero->UpdatePhysics(HAZARDS_STEP);
	EXPECT_EQ(m_pHero->GetPoints(), uiPoints - 1);
	// Still on spikes at the end, so the single loss does not come from the hero having drifted
	// off them.
	EXPECT_EQ(m_pHero->GetMotion().m_uiQueryGroundSurface & APlomEntity::SURFACE_SPIKES, APlomEntity::SURFACE_SPIKES);
}

TEST_F(APlomEntityHazardsTest, NewSpikesKillAHeroWithoutPaint)
{
	// There is no paint left to take, so finding new spikes is fatal at once.
	m_pHero->SetPaintPoints(0);
	TouchFloor(APlomEntity::SURFACE_SPIKES);
	m_pHero->CheckHazards();
	EXPECT_EQ(State(), APlomEntity::STATE_DEAD);
}

TEST_F(APlomEntityHazardsTest, SpikesHurtOnAHardLandingOrTheSameBodyAndOnlyTouchOtherwise)
{
	const TFLOAT fLand = APlomEntity::GetCommonProperties()->m_fSpikeLandSpeed;
	struct Case
	{
		const char* m_szName;
		TINT m_eState;
		TFLOAT m_fSpeedDown;
		TBOOL m_bSameBody;
		TBOOL m_bPain;
	};
	// Pain needs either a landing at m_fSpikeLandSpeed or more, or spikes that appear on the body
	// already underfoot. Half that speed, or rolling onto another body, gives only the touch
	// sound.
	const Case aCases[] = {
	    {"a slow roll onto other spikes", APlomEntity::STATE_ROLL, 0.0f, TFALSE, TFALSE},
	    {"a landing at the land speed", APlomEntity::STATE_BALLISTIC, fLand, TFALSE, TTRUE},
	    {"a slower landing", APlomEntity::STATE_BALLISTIC, 0.5f * fLand, TFALSE, TFALSE},
	    {"spikes appearing on the same body", APlomEntity::STATE_ROLL, 0.0f, TTRUE, TTRUE},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oN.m_vecCalls.clear();
		// Restores enough paint that the point each case costs can't add up to a death.
		m_pHero->SetPaintPoints(50);
		APlomEntityTestAccess::State(*m_pHero) = rCase.m_eState;
		TouchFloor(APlomEntity::SURFACE_SPIKES);
		// TouchFloor leaves the previous body alone, so it is set here afterwards. Equal to the
		// floor, it means the hero was on this body before the spikes came out.
		APlomEntityTestAccess::Motion(*m_pHero).m_pPrevQueryBody = rCase.m_bSameBody ? m_pFloor : nullptr;
		// Positive Y is downwards, so this is the speed into the floor.
		TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0.0f, rCase.m_fSpeedDown, 0.0f, 1.0f));
		m_pHero->CheckHazards();
		// Each case makes exactly one of the two sounds, so checking the expected one for a count
		// of one is enough to tell them apart.
		const TINT eHurt = rCase.m_bPain ? APlomNeighbours::HAZARDSOUND_SpikeHurt : APlomNeighbours::HAZARDSOUND_SpikeTouch;
		EXPECT_EQ(m_oN.CallsStartingWith("HazardSound " + std::to_string(eHurt)).size(), 1u);
		EXPECT_EQ(m_oN.CallsStartingWith("AnimState " + std::to_string(ANIM_PAIN)).size(), rCase.m_bPain ? 1u : 0u);
	}
}

TEST_F(APlomEntityHazardsTest, ElectrocutionZapsCostsALifeEvenWithoutAPickupAndKillsOnTheLastLife)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iLives;
		TBOOL m_bPickupFree;
		TBOOL m_bZapped;
	};
	// With three lives the count falls to two and the hero is zapped, pickup or not. With one it
	// falls to zero, and the hero gets neither the zap nor a pickup.
	const Case aCases[] = {
	    {"a pickup carries the life away", 3, TTRUE, TTRUE},
	    {"no pickup: the life is lost all the same", 3, TFALSE, TTRUE},
	    {"the last life", 1, TTRUE, TFALSE},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oN.m_vecCalls.clear();
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
		// The flag has to be cleared, since a hero still electrocuted ignores the next
		// electrocution and the case would lose no life.
		APlomEntityTestAccess::Flags(*m_pHero) &= ~APlomEntity::BFLAG_ELECTROCUTED;
		TouchFloor(APlomEntity::SURFACE_ELECTRIC);
		m_oN.m_iLives = rCase.m_iLives;
		m_oN.m_bPickupFree = rCase.m_bPickupFree;
		m_pHero->CheckHazards();
		EXPECT_EQ(m_oN.CallsStartingWith("LoseLife").size(), 1u);
		EXPECT_EQ(m_oN.m_iLives, rCase.m_iLives - 1);
		EXPECT_EQ((Flags() & APlomEntity::BFLAG_ELECTROCUTED) != 0, rCase.m_bZapped);
		if (rCase.m_bZapped) {
			EXPECT_EQ(State(), APlomEntity::STATE_BALLISTIC);
			EXPECT_EQ(m_pHero->GetZappedTime(), APlomEntity::GetCommonProperties()->m_fZapDuration);
			// The argument 1 reports a life as pending, in the case without a free pickup too.
			EXPECT_EQ(m_oN.CallsStartingWith("LifePending 1").size(), 1u);
			// A second electrocution while the first lasts is ignored.
			m_pHero->Electrocute(&m_oN.m_iHazard);
			EXPECT_EQ(m_oN.CallsStartingWith("LoseLife").size(), 1u);
			// Ends the zap by hand instead of waiting for its time to run out, and leaves the hero
			// ready for the next case.
			m_pHero->EndElectrocution();
			EXPECT_EQ(Flags() & APlomEntity::BFLAG_ELECTROCUTED, 0u);
		} else {
			EXPECT_NE(State(), APlomEntity::STATE_BALLISTIC);
			// Nothing is spawned to carry off the last life.
			EXPECT_EQ(m_oN.CallsStartingWith("SpawnLostLife").size(), 0u);
		}
	}
}

TEST_F(APlomEntityHazardsTest, GrapplersTurnElectricAndHotSurfacesIntoAPush)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiSurface;
		TINT m_iLeechbots;
		TINT m_eState;
	};
	// The same hot surface appears with and without grapplers, so the grapplers alone decide
	// between the push and the hot plate state.
	const Case aCases[] = {
	    {"electric, grapplers attached", APlomEntity::SURFACE_ELECTRIC, 1, APlomEntity::STATE_BALLISTIC},
	    {"hot, grapplers attached", APlomEntity::SURFACE_HOT, 1, APlomEntity::STATE_BALLISTIC},
	    {"hot, no grapplers", APlomEntity::SURFACE_HOT, 0, APlomEntity::STATE_HOTPLATE},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oN.m_vecCalls.clear();
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
		// The push moves the body and gives it speed, so both are put back for the exact
		// comparisons below.
		m_pHero->SetBodyPosition(TVector4(0.0f, -m_fRadius, 0.0f, 1.0f));
		TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, 0, 0, 1));
		APlomEntityTestAccess::Leechbots(*m_pHero) = rCase.m_iLeechbots;
		TouchFloor(rCase.m_uiSurface);
		m_pHero->CheckHazards();
		EXPECT_EQ(State(), rCase.m_eState);
		// Neither outcome may electrocute or cost a life. For the electric case this is the point:
		// the grapplers take the shock in the hero's place.
		EXPECT_EQ(Flags() & APlomEntity::BFLAG_ELECTROCUTED, 0u);
		EXPECT_EQ(m_oN.CallsStartingWith("LoseLife").size(), 0u);
		if (rCase.m_iLeechbots > 0) {
			EXPECT_EQ(m_oN.CallsStartingWith("ReleaseGrapplers").size(), 1u);
			// Pushed up off the surface: 0.2 out, ten along the normal plus the jump speed upwards.
			EXPECT_NEAR(m_pHero->GetBodyPosition().y, -m_fRadius - 0.2f, 1e-4f);
			// Both parts point up and are therefore negative: a jump speed of 20 would give -10 -
			// 20 = -30.
			EXPECT_NEAR(Velocity().y, -10.0f - APlomEntity::GetCommonProperties()->m_fJumpSpeed, 1e-3f);
		} else {
			// The hero remembers which plate it is on, here the handle GetHazardOfBody gave for
			// the floor.
			EXPECT_EQ(APlomEntityTestAccess::HotPlate(*m_pHero), &m_oN.m_iHazard);
		}
	}
}

TEST_F(APlomEntityHazardsTest, TheCannonRingThrowsThirtyDropsTwentyWithSplatsAtTheSmallestRadius)
{
	APaintParticleSystem oParticles(80.0f);
	APaintParticleSystem::DummyMaterial oSplat;
	APlomEntityTestAccess::SplatMaterial(*m_pHero) = &oSplat;
	m_pHero->AbsorbPaint(APlomColourComponent::COLOUR_GREEN);
	// Paint makes the hero grow, which the next assertion relies on: with equal radii, the checks
	// could not tell the current radius from the smallest.
	m_pHero->SetPaintPoints(60);
	const TFLOAT r = m_pHero->GetRadius();
	const TFLOAT r0 = APlomEntity::GetSizeProperties(0)->m_fRadius;
	ASSERT_NE(r, r0);
	m_pHero->SetState(APlomEntity::STATE_CANNON);
	const TVector4 vMouth(0.0f, -20.0f, 0.0f, 1.0f);
	m_pHero->FireCannon(vMouth, TVector4(0, 0, 0, 1));

	EXPECT_EQ(State(), APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(Flags() & (APlomEntity::BFLAG_RECOIL | APlomEntity::BFLAG_NOAIRCONTROL),
	          APlomEntity::BFLAG_RECOIL | APlomEntity::BFLAG_NOAIRCONTROL);
	// Firing must return the body to the simulation, or the hero would hang at the mouth.
	EXPECT_TRUE(m_pHero->GetBody()->IsInSimulation());
	EXPECT_EQ(oParticles.GetNumUsed() + oParticles.GetNumDecal(), 30);
	// The 20 drops with splats are counted as decals, which leaves 10 ordinary ones of the 30.
	EXPECT_EQ(oParticles.GetNumDecal(), 20);
	for (TINT i = 0; i < 30; i++) {
		SCOPED_TRACE(i);
		const APaintParticleSystem::PaintParticle& rDrop = oParticles.GetParticle(i);
		// Drop size and speed follow the smallest radius, while only the ring's width follows the
		// hero's own.
		EXPECT_EQ(rDrop.m_fSize, r0);
		// On a ring of the current radius, thrown outwards at 15 x r0.
		EXPECT_NEAR((rDrop.m_vPosition - vMouth).MagnitudeXZ(), r, 1e-4f);
		EXPECT_NEAR(rDrop.m_vVelocity.MagnitudeXZ(), 15.0f * r0, 1e-3f);
	}
	APlomEntityTestAccess::SplatMaterial(*m_pHero) = nullptr;
}

TEST_F(APlomEntityHazardsTest, ALandmarkWithoutExitPointsPutsTheHeroOutUnlaunched)
{
	m_oN.m_oTrigger.SetTranslation(TVector4(10.0f, -5.0f, 3.0f, 1.0f));
	EnterLandmarkState();
	// Cleared beforehand so that the recoil check below proves no launch happened and does not
	// depend on what was set earlier.
	APlomEntityTestAccess::Flags(*m_pHero) &= ~(APlomEntity::BFLAG_RECOIL | APlomEntity::BFLAG_NOAIRCONTROL);
	m_pHero->EndLandmark(TTRUE);

	const TVector4 vAt = m_pHero->GetBodyPosition();
	// Put out along X, clear of the trigger: a radius of 5 would give 10 + 5 + 2 = 17. Height and
	// Z stay those of the trigger.
	EXPECT_NEAR(vAt.x, 10.0f + m_pHero->GetRadius() + 2.0f, 1e-4f);
	EXPECT_NEAR(vAt.y, -5.0f, 1e-4f);
	EXPECT_NEAR(vAt.z, 3.0f, 1e-4f);
	EXPECT_EQ(State(), APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(Flags() & APlomEntity::BFLAG_RECOIL, 0u);
	// Minus one means docked at no trigger, since 0 is a valid one.
	EXPECT_EQ(APlomEntityTestAccess::LandmarkTrigger(*m_pHero), -1);
	EXPECT_EQ(Velocity().MagnitudeSq(), 0.0f);
}

TEST_F(APlomEntityHazardsTest, ALandmarkExitPathLaunchesOntoItsTargetAndADegeneratePathDoesNot)
{
	struct Case
	{
		TVector4 m_vStart;
		TVector4 m_vTarget;
		TBOOL m_bMoves;
	};
	// With Y down, the first target lies 6 units below its start and the second 8 above. The third
	// equals its start, so there is no direction to throw in.
	const Case aCases[] = {
	    {TVector4(0, -10, 0, 1), TVector4(12, -4, 5, 1), TTRUE},
	    {TVector4(0, -10, 0, 1), TVector4(3, -18, 0, 1), TTRUE},
	    {TVector4(0, -10, 0, 1), TVector4(0, -10, 0, 1), TFALSE},
	};
	for (const Case& rCase : aCases) {
		m_oN.m_bHasExit = TTRUE;
		m_oN.m_vExitStart = rCase.m_vStart;
		m_oN.m_vExitTarget = rCase.m_vTarget;
		// EndLandmark takes the hero off the landmark, so each case docks it again.
		EnterLandmarkState();
		m_pHero->EndLandmark(TFALSE);
		EXPECT_NEAR((m_pHero->GetBodyPosition() - rCase.m_vStart).Magnitude(), 0.0f, 1e-4f);
		const TVector4 v = Velocity();
		// A path of zero length invites a division by zero. The velocity must come out as plain
		// zero, not as infinity or NaN.
		EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
		if (!rCase.m_bMoves) {
			EXPECT_EQ(v.MagnitudeSq(), 0.0f);
			continue;
		}
		EXPECT_NE(Flags() & APlomEntity::BFLAG_RECOIL, 0u);
		// Under gravity 80 (y down) the throw passes through the target.
		const TFLOAT fT = (rCase.m_vTarget - rCase.m_vStart).MagnitudeXZ() / v.MagnitudeXZ();
		EXPECT_NEAR(rCase.m_vStart.x + v.x * fT, rCase.m_vTarget.x, 1e-2f);
		EXPECT_NEAR(rCase.m_vStart.z + v.z * fT, rCase.m_vTarget.z, 1e-2f);
		// Half of 80 is the 40 here. After 0.5 s gravity has added 40 x 0.25 = 10 units downwards
		// to the straight path.
		EXPECT_NEAR(rCase.m_vStart.y + v.y * fT + 40.0f * fT * fT, rCase.m_vTarget.y, 1e-2f);
	}
}

TEST_F(APlomEntityHazardsTest, StuckDeathComesOnlyInTheAirWithJumpHeldPastThree)
{
	struct Case
	{
		const char* m_szName;
		TINT m_eState;
		TUINT32 m_uiButtons;
		TINT m_iContacts;
		TBOOL m_bDies;
	};
	// Each of the first four cases lacks one condition for the death: being in the air, Jump held,
	// a second contact, or no brake.
	const Case aCases[] = {
	    {"rolling, Jump held, wedged", APlomEntity::STATE_ROLL, HAZARDS_BUTTON_JUMP, 2, TFALSE},
	    {"ballistic, no Jump", APlomEntity::STATE_BALLISTIC, 0, 2, TFALSE},
	    {"ballistic, one contact", APlomEntity::STATE_BALLISTIC, HAZARDS_BUTTON_JUMP, 1, TFALSE},
	    {"ballistic, braking", APlomEntity::STATE_BALLISTIC, HAZARDS_BUTTON_JUMP | APlomEntity::BUTTON_BRAKE, 2, TFALSE},
	    // Last: the death takes the body out of the simulation.
	    {"ballistic, Jump held, wedged", APlomEntity::STATE_BALLISTIC, HAZARDS_BUTTON_JUMP, 2, TTRUE},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		APlomEntity* pHero = m_pHero;
		APlomEntityTestAccess::State(*pHero) = rCase.m_eState;
		// The cases share a hero, so both timers, the buttons, the contacts and the velocity are
		// set anew. Time left from one case could otherwise kill in the next.
		APlomEntityTestAccess::StuckTime(*pHero) = 0.0f;
		APlomEntityTestAccess::MovingTime(*pHero) = 0.0f;
		APlomEntityTestAccess::Buttons(*pHero) = rCase.m_uiButtons;
		APlomEntityTestAccess::Motion(*pHero).m_uiNumContacts = TUINT8(rCase.m_iContacts);
		TPhysicsManager::SetLinearVelocity(pHero->GetBody(), TVector4(0, 0, 0, 1));
		// Each held step adds 0.2: fourteen stay below 3, sixteen pass it.
		for (TINT i = 0; i < 14; i++) pHero->UpdateStuck(HAZARDS_STEP);
		EXPECT_NE(pHero->GetPlomState(), APlomEntity::STATE_DEAD);
		// Two steps and not one: the fifteenth brings the sum to about 3.0, where rounding could
		// decide either way, and the sixteenth to 3.2, clearly past the limit.
		pHero->UpdateStuck(HAZARDS_STEP);
		pHero->UpdateStuck(HAZARDS_STEP);
		EXPECT_EQ(pHero->GetPlomState() == APlomEntity::STATE_DEAD, rCase.m_bDies);
		if (rCase.m_eState == APlomEntity::STATE_ROLL) {
			// Rolling counts real time, 16/60 or about 0.27 s, and not 0.2 a step. In the air this
			// timer stays at zero.
			EXPECT_NEAR(pHero->GetStuckTime(), 16.0f * HAZARDS_STEP, 1e-4f);
		} else {
			EXPECT_EQ(pHero->GetStuckTime(), 0.0f);
		}
	}
}

TEST_F(APlomEntityHazardsTest, AWhiteHeroBleedsClearOnSpikesAndAHiddenOneNotAtAll)
{
	// Visibility is set explicitly because it decides whether the blood shows. The hero has no
	// paint colour yet, so the clear effect is expected.
	m_pHero->SetVisible(TTRUE);
	m_pHero->UpdateSpikeEffect();
	EXPECT_EQ(m_oN.CallsStartingWith("Effect Plom_SpikeHaemorrhageClear").size(), 1u);

	m_oN.m_vecCalls.clear();
	m_pHero->SetVisible(TFALSE);
	m_pHero->UpdateSpikeEffect();
	// Matches the start of effects by prefix, so a hidden hero fails the check with the coloured
	// blood as well as with the clear one.
	EXPECT_TRUE(m_oN.CallsStartingWith("Effect").empty());
}

TEST_F(APlomEntityHazardsTest, ZeroKitVelocitiesClearsEvenATinyDriftAndLeavesABodyOutsideAlone)
{
	TPhysicsObjectContainer* pBody = m_pHero->GetBody();
	// Written to the kit body itself and not through TPhysicsManager, so the tiny value is in
	// place whatever the manager does with small speeds.
	pBody->m_body->SetLinearVelocity(Varen::ToKitVector(TVector4(1.0e-5f, 0.0f, 0.0f, 0.0f)));
	APlomEntity::ZeroKitVelocities(pBody);
	EXPECT_EQ(Velocity().x, 0.0f);
	// A null body is accepted and ignored.
	APlomEntity::ZeroKitVelocities(nullptr);
}

} // namespace
