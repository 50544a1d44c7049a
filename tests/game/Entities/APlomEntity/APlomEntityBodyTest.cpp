/*
 * Drives the hero's physics body and its respawns in a small test level with fake neighbours.
 * Tests put the hero into a state, often by writing its fields through APlomEntityTestAccess, run
 * one operation, and then read the body, the flags and the calls the fake recorded. Two things
 * recur: whether the body is in the simulation, which the suspend and re-add flags govern, and
 * where a respawn puts the hero. Heights grow towards negative y, so raising the hero subtracts
 * and falling out of the world means a large positive y.
 */
#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsShapeCache.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "platform/physics/KitRigidBody.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using HeroTest::HeroLevel;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

constexpr TFLOAT BODY_FRAME = 1.0f / 60.0f;
// Radius of the largest (rainbow) size in the test properties, and of size 0.
constexpr TFLOAT RADIUS_RAINBOW = 3.5f;
constexpr TFLOAT RADIUS_0 = 1.0f;
constexpr TUINT32 SURFACE_WATER = 0x10;

class APlomEntityBodyTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		// A fatal failure in SetUp keeps the test body from running, so the tests can use m_pHero
		// without checking it.
		ASSERT_NE(m_pHero, nullptr);
	}

	HeroTest::FakeHeroNeighbours& Neighbours() { return m_oLevel.m_oNeighbours; }
	TPhysicsObjectContainer* Body() { return m_pHero->GetBody(); }
	// A body that is not a compound counts as one part, and the compound is asked for only when
	// the shape type says there is one.
	TINT Parts() { return Body()->m_uiShapeType == TPhysicsObjectContainer::SHAPE_CSG ? Body()->GetCSGCompound()->Size() : 1; }

	HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
};

TEST_F(APlomEntityBodyTest, ARebuildWaitsWhileTheRebuildFlagIsSetAndTheNextUpdateMakesIt)
{
	APlomEntityTestAccess::Leechbots(*m_pHero) = 1;
	// With the flag already set, RebuildBody leaves the work to the next update. The attached
	// count is now 1, but the shape stays a sphere until OnUpdate builds the pair and clears the
	// flag.
	APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_REBUILDBODY;
	m_pHero->RebuildBody();
	EXPECT_EQ(Body()->m_uiShapeType, TPhysicsObjectContainer::SHAPE_SPHERE);

	m_pHero->OnUpdate(BODY_FRAME);
	EXPECT_EQ(Body()->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CSG);
	EXPECT_EQ(Parts(), 2);
	EXPECT_EQ(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_REBUILDBODY, 0u);
	EXPECT_TRUE(Body()->IsInSimulation());
}

TEST_F(APlomEntityBodyTest, FourGrapplersMakeAFivePartCompoundAndWithoutThemTheBodyIsASphereAgain)
{
	APlomEntityTestAccess::Leechbots(*m_pHero) = 4;
	m_pHero->RebuildBody();
	ASSERT_EQ(Body()->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CSG);
	// One part for the hero and one for each of the four attached.
	EXPECT_EQ(Parts(), 5);
	EXPECT_TRUE(Body()->IsInSimulation());

	APlomEntityTestAccess::Leechbots(*m_pHero) = 0;
	m_pHero->RebuildBody();
	EXPECT_EQ(Body()->m_uiShapeType, TPhysicsObjectContainer::SHAPE_SPHERE);
	EXPECT_TRUE(Body()->IsInSimulation());
	// A phantom left behind by either rebuild would push this count above 6.
	EXPECT_EQ(m_oLevel.Physics().GetNumPhantomsInSimulation(), 6);
}

TEST_F(APlomEntityBodyTest, AnInkedHeroIsHeavierByThePenalty)
{
	// Size 0 has mass 1; the inked penalty is 0.5.
	struct Case
	{
		TUINT m_uiColour;
		TFLOAT m_fMass;
	};
	// The ink bit decides, not the exact colour, so ink over red weighs as much as plain ink. With
	// the penalty of 0.5 the mass doubles from 1 to 2 instead of growing by half to 1.5.
	const Case aCases[] = {
	    {APlomColourComponent::COLOUR_WHITE, 1.0f},
	    {APlomColourComponent::COLOUR_GREEN, 1.0f},
	    {APlomColourComponent::COLOUR_BLACK, 2.0f},
	    {APlomColourComponent::COLOUR_InkBit | APlomColourComponent::COLOUR_RED, 2.0f},
	};
	for (const Case& rCase : aCases) {
		m_pHero->GetColourComponent()->SetColour(rCase.m_uiColour);
		// Rebuilt after the colour change so that the body is made with the new colour. The
		// container's mass and the rigid body's own are both checked, since they are stored
		// separately.
		m_pHero->RebuildBody();
		EXPECT_FLOAT_EQ(Body()->m_fMass, rCase.m_fMass) << rCase.m_uiColour;
		EXPECT_FLOAT_EQ(Body()->m_body->GetMass(), rCase.m_fMass) << rCase.m_uiColour;
	}
}

TEST_F(APlomEntityBodyTest, ARebuildKeepsEvenTheSmallestVelocitiesAndZeroingLeavesNone)
{
	// Speeds below a thousandth, which a rebuild that took slow bodies to be at rest would lose.
	const PhysicsKit::KitVector4 vSlow{0.0005f, -0.0004f, 0.0003f, 0};
	Body()->m_body->SetLinearVelocity(vSlow);
	Body()->m_body->SetAngularVelocity({0, 0.0007f, 0, 0});
	Body()->m_fLinearDamping = 0.25f;
	m_pHero->RebuildBody();
	PhysicsKit::KitVector4 vLinear = Body()->m_body->GetLinearVelocity();
	EXPECT_FLOAT_EQ(vLinear.x, 0.0005f);
	EXPECT_FLOAT_EQ(vLinear.y, -0.0004f);
	EXPECT_FLOAT_EQ(Body()->m_body->GetAngularVelocity().y, 0.0007f);
	EXPECT_FLOAT_EQ(Body()->m_fLinearDamping, 0.25f);

	m_pHero->ZeroVelocities();
	EXPECT_EQ(Body()->m_body->GetLinearVelocity().x, 0.0f);
	EXPECT_EQ(Body()->m_body->GetAngularVelocity().y, 0.0f);
	// Zeroing stops the body without putting it to sleep.
	EXPECT_TRUE(Body()->m_body->IsActive());
}

TEST_F(APlomEntityBodyTest, OutsideTheLoadedWorldTheBodyWaitsAndTheMoverAddsItOnceInside)
{
	m_pHero->SuspendPhysics(TTRUE);
	EXPECT_FALSE(Body()->IsInSimulation());
	Neighbours().m_bInLoadedWorld = TFALSE;
	// Lifting the suspension outside the loaded world only records the wish: READDPHYSICS is set
	// and PHYSICSSUSPENDED stays, so the body still counts as suspended.
	m_pHero->SuspendPhysics(TFALSE);
	EXPECT_FALSE(Body()->IsInSimulation());
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_READDPHYSICS, 0u);
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_PHYSICSSUSPENDED, 0u);

	// The physics update makes the retry. It must leave the body out while the hero is outside,
	// and on the first update inside add it and clear both flags together.
	m_oLevel.Physics().Update(BODY_FRAME);
	EXPECT_FALSE(Body()->IsInSimulation());
	Neighbours().m_bInLoadedWorld = TTRUE;
	m_oLevel.Physics().Update(BODY_FRAME);
	EXPECT_TRUE(Body()->IsInSimulation());
	EXPECT_EQ(m_pHero->GetPlomFlags() & (APlomEntity::BFLAG_READDPHYSICS | APlomEntity::BFLAG_PHYSICSSUSPENDED), 0u);
}

// A rebuild puts the body back only if it was not suspended. Otherwise the new body would enter
// the simulation behind the back of whoever suspended it.
TEST_F(APlomEntityBodyTest, ARebuildOfASuspendedBodyLeavesItOut)
{
	m_pHero->SuspendPhysics(TTRUE);
	m_pHero->RebuildBody();
	EXPECT_FALSE(Body()->IsInSimulation());
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_PHYSICSSUSPENDED, 0u);
}

TEST_F(APlomEntityBodyTest, ARespawnWithoutCameraEndsInTheAirWithAtLeastTwoSecondsOfInvulnerability)
{
	struct Case
	{
		TFLOAT m_fBefore;
		TFLOAT m_fAfter;
	};
	// The time becomes the larger of 2 seconds and what was left: -1 and 0.5 rise to 2, while 5 is
	// kept.
	for (const Case& rCase : {Case{-1.0f, 2.0f}, Case{0.5f, 2.0f}, Case{5.0f, 5.0f}}) {
		APlomEntityTestAccess::InvulnerableTime(*m_pHero) = rCase.m_fBefore;
		// Set again for each case, because the respawn before it left the hero ballistic and with
		// these flags cleared.
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_DEAD;
		APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_RECOIL | APlomEntity::BFLAG_ININK;
		m_pHero->Respawn(TFALSE, TFALSE, TNULL);
		EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
		EXPECT_FLOAT_EQ(m_pHero->GetInvulnerableTime(), rCase.m_fAfter);
		EXPECT_EQ(m_pHero->GetPlomFlags() & (APlomEntity::BFLAG_RECOIL | APlomEntity::BFLAG_ININK), 0u);
		EXPECT_FLOAT_EQ(m_pHero->GetBodyPosition().y, -10.0f);
		EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, -40.0f);
	}
	EXPECT_TRUE(Neighbours().CallsStartingWith("StartRespawnCamera").empty());
}

TEST_F(APlomEntityBodyTest, ARespawnWithTheCameraWaitsOutOfTheWorldUntilItIsFinished)
{
	// The second of the three booleans asks for the camera. With it, Respawn stops halfway: the
	// body stays out and the invulnerability stays at -1 until FinishRespawn completes both.
	m_pHero->SetRespawnPoint(TVector4(5, -20, 6, 1), 0, 0, 0, 1, TFALSE, TTRUE, TTRUE, 0.5f, 2.0f);
	m_pHero->Respawn(TFALSE, TFALSE, TNULL);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_RESPAWN);
	EXPECT_FALSE(Body()->IsInSimulation());
	EXPECT_EQ(Neighbours().CallsStartingWith("StartRespawnCamera").size(), 1u);
	EXPECT_FLOAT_EQ(m_pHero->GetInvulnerableTime(), -1.0f);

	m_pHero->FinishRespawn();
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
	EXPECT_FLOAT_EQ(m_pHero->GetInvulnerableTime(), 2.0f);
	EXPECT_TRUE(Body()->IsInSimulation());
	EXPECT_FLOAT_EQ(m_pHero->GetBodyPosition().x, 5.0f);

	// Without a sequence the camera is skipped.
	m_pHero->Respawn(TTRUE, TFALSE, TNULL);
	// The recorded calls were not cleared, so a count that is still 1 means that this respawn
	// started no camera.
	EXPECT_EQ(Neighbours().CallsStartingWith("StartRespawnCamera").size(), 1u);
}

TEST_F(APlomEntityBodyTest, OverWaterTheCameraKeepsTheProbedHeightAndOtherwiseTheHeroIsRaised)
{
	// A floor whose top is at y = 0 under the point (0, -1, 0); the probe runs from y = -2 to 2.
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiSurface;
		TBOOL m_bCamera;
		TINT m_iGameType;
		TFLOAT m_fY;
	};
	// With the floor found at y = 0, the raise is a radius plus 0.5: 3.5 + 0.5 = 4 without the
	// camera, 1 + 0.5 = 1.5 with it over ground, and none over water with the camera. In
	// multiplayer the raise starts from the point itself: -1 - 4 = -5.
	const Case aCases[] = {
	    {"water, camera", SURFACE_WATER, TTRUE, -1, 0.0f},
	    {"water, no camera", SURFACE_WATER, TFALSE, -1, -(RADIUS_RAINBOW + 0.5f)},
	    {"ground, camera", 0, TTRUE, -1, -(RADIUS_0 + 0.5f)},
	    {"ground, no camera", 0, TFALSE, -1, -(RADIUS_RAINBOW + 0.5f)},
	    {"multiplayer: no probe", SURFACE_WATER, TFALSE, 0, -1.0f - (RADIUS_RAINBOW + 0.5f)},
	};
	TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0, 0, 0, 0);
	// Found from the point itself and from one raised as start points and respawn triggers are.
	for (TFLOAT fAbove : {1.0f, RADIUS_RAINBOW + 0.5f}) {
		for (const Case& rCase : aCases) {
			pFloor->m_uiSurfaceFlags = rCase.m_uiSurface;
			Neighbours().m_iGameType = rCase.m_iGameType;
			APlomEntityTestAccess::RespawnWithCamera(*m_pHero) = rCase.m_bCamera;
			TVector4 vOut;
			m_pHero->AdjustRespawnPosition(TVector4(0, -fAbove, 0, 1), vOut);
			// Where the floor is probed, the result does not depend on how high the point was. In
			// multiplayer it moves along: a point 4 above gives -5 + 1 - 4 = -8.
			const TFLOAT fExpected = rCase.m_iGameType < 0 ? rCase.m_fY : rCase.m_fY + 1.0f - fAbove;
			EXPECT_NEAR(vOut.y, fExpected, 1e-3f) << rCase.m_szName << ", " << fAbove << " above";
			EXPECT_FLOAT_EQ(vOut.w, 1.0f) << rCase.m_szName;
		}
	}
	Neighbours().m_iGameType = -1;
	TVector4 vHit;
	pFloor->m_uiSurfaceFlags = SURFACE_WATER;
	TVector4 vAbove(0, -1, 0, 1);
	EXPECT_TRUE(m_pHero->IsRespawnOverFloatSurface(&vAbove, &vHit));
	TVector4 vFar(0, -10, 0, 1);
	EXPECT_FALSE(m_pHero->IsRespawnOverFloatSurface(&vFar, &vHit));
	// A miss still fills the output, with the point that was asked about.
	EXPECT_FLOAT_EQ(vHit.y, -10.0f);
}

TEST_F(APlomEntityBodyTest, AResetClearsTheFlagsAndTheInvulnerabilityAndStartsAgainAtTheStartSize)
{
	Neighbours().m_iStartSize = 2;
	// All flags but the rebuild flag: with that one set, RebuildBody would put its work off until
	// a later update, and this test makes none.
	APlomEntityTestAccess::Flags(*m_pHero) = 0xFFFFFFFFu & ~APlomEntity::BFLAG_REBUILDBODY;
	APlomEntityTestAccess::InvulnerableTime(*m_pHero) = 5.0f;
	APlomEntityTestAccess::Leechbots(*m_pHero) = 3;
	m_pHero->OnReset(TNULL);
	EXPECT_EQ(m_pHero->GetPlomFlags(), 0u);
	EXPECT_FLOAT_EQ(m_pHero->GetInvulnerableTime(), -1.0f);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(m_pHero->GetPoints(), 30u);
	EXPECT_EQ(m_pHero->GetPlomSize(), 2);
	EXPECT_EQ(m_pHero->GetLeechbotsAttached(), 0);
	EXPECT_TRUE(Body()->IsInSimulation());
	EXPECT_TRUE(m_pHero->IsFlagged(ABaseEntity::FLAG_LowLOD));
}

TEST_F(APlomEntityBodyTest, PendingPointsWaitForTheEndOfTheRespawn)
{
	TINT iPoints = 70;
	TVector4 vPoint(3, -4, 5, 1);
	m_pHero->MoveToRespawnPoint(&vPoint, &iPoints, TNULL);
	EXPECT_FLOAT_EQ(m_pHero->GetBodyPosition().x, 3.0f);
	// The move happens at once, but the points stay at the starting 10 until FinishRespawn. They
	// are then replaced, not added: 70, not 80.
	EXPECT_EQ(m_pHero->GetPoints(), 10u);
	EXPECT_EQ(Neighbours().CallsStartingWith("CutCamera").size(), 1u);
	EXPECT_EQ(Neighbours().CallsStartingWith("FinishBuildingTransitions").size(), 1u);
	m_pHero->FinishRespawn();
	EXPECT_EQ(m_pHero->GetPoints(), 70u);
	EXPECT_EQ(m_pHero->GetPlomSize(), 7);
	// Finishing twice must not change the points again.
	m_pHero->FinishRespawn();
	EXPECT_EQ(m_pHero->GetPoints(), 70u);
}

TEST_F(APlomEntityBodyTest, OutOfBoundsTheHeroComesBackAtItsRespawnPointSaysWhereAndTheCameraCuts)
{
	// No ground under the point: the hero comes back where the point is.
	m_pHero->SetRespawnPoint(TVector4(10, -5, 20, 1), 0, 0, 0, 1, TFALSE, TFALSE, TFALSE, 0, 1);
	m_pHero->SetBodyPosition(TVector4(0, 400, 0, 1));
	// Hidden beforehand, so that the entity, its animation component and its ribbon each have to
	// be shown again by the respawn.
	m_pHero->SetVisible(TFALSE);
	// Creating and hiding the hero may have recorded calls of their own; cleared, so the counts
	// below belong to OnOutOfBounds.
	Neighbours().m_vecCalls.clear();
	VarenTest::LogCapture oLog;
	m_pHero->OnOutOfBounds();
	TVector4 vBody = m_pHero->GetBodyPosition();
	EXPECT_FLOAT_EQ(vBody.x, 10.0f);
	EXPECT_FLOAT_EQ(vBody.y, -5.0f);
	EXPECT_FLOAT_EQ(vBody.z, 20.0f);
	// The log names the place of the fall, so the position has to be read before the hero is
	// moved.
	EXPECT_EQ(oLog.Messages(Varen::TUtil::LOGLEVEL_INFO),
	          std::vector<std::string>{"Hero 0 fell out of the world at (0.00, 400.00, 0.00): put back at (10.00, -5.00, 20.00)"});
	EXPECT_EQ(Neighbours().CallsStartingWith("CutCamera").size(), 1u);
	EXPECT_TRUE(m_pHero->IsFlagged(ABaseEntity::FLAG_Visible));
	ASSERT_NE(m_pHero->GetAnimationComponent(), nullptr);
	EXPECT_TRUE(m_pHero->GetAnimationComponent()->IsVisible());
	EXPECT_EQ(Neighbours().CallsStartingWith("RibbonVisible"), std::vector<std::string>{"RibbonVisible 1"});
}

TEST_F(APlomEntityBodyTest, FallsOutOfTheWorldPutTheHeroBackAtTheSameHeightEveryTime)
{
	// The point as a start point stores it: raised above its ground by the largest size's
	// radius and the clearance.
	const TFLOAT fRaised = -(RADIUS_RAINBOW + 0.5f);
	struct Case
	{
		const char* m_szName;
		TBOOL m_bFloor;
		TUINT32 m_uiSurface;
		TBOOL m_bCamera;
		TFLOAT m_fY;
	};
	const Case aCases[] = {
	    {"ground", TTRUE, 0, TFALSE, fRaised},
	    {"ground, camera", TTRUE, 0, TTRUE, -(RADIUS_0 + 0.5f)},
	    {"water, camera: on the surface", TTRUE, SURFACE_WATER, TTRUE, 0.0f},
	    {"no floor", TFALSE, 0, TFALSE, fRaised},
	};
	// Each case over a floor of its own, 20 apart.
	TFLOAT fX = 0.0f;
	for (const Case& rCase : aCases) {
		fX += 20.0f;
		if (rCase.m_bFloor) m_oLevel.AddFloor(fX, 0, 0, rCase.m_uiSurface);
		m_pHero->SetRespawnPoint(TVector4(fX, fRaised, 0, 1), 0, 0, 0, 1, TFALSE, rCase.m_bCamera, TFALSE, 0, 1);
		// Repeated to catch drift. If the adjusted height were stored as the new respawn point, a
		// raise of 4 would add up from one fall to the next; the stored point is therefore checked
		// as well as the body.
		for (int i = 0; i < 3; i++) {
			m_pHero->SetBodyPosition(TVector4(fX, 500, 0, 1));
			m_pHero->OnOutOfBounds();
			EXPECT_NEAR(m_pHero->GetBodyPosition().y, rCase.m_fY, 1e-3f) << rCase.m_szName << ", respawn " << i;
			EXPECT_FLOAT_EQ(m_pHero->GetRespawnPosition().y, fRaised) << rCase.m_szName << ", respawn " << i;
		}
	}
}

TEST_F(APlomEntityBodyTest, RespawnPointsComeFromTheLevelPointsOfThePlayerInMultiplayer)
{
	m_pHero->SetRespawnPoint(TVector4(1, -2, 3, 1), 0, 0.7071f, 0, 0.7071f, TTRUE, TTRUE, TFALSE, 0.25f, 3.0f);
	Neighbours().m_mapLevelPoints[1] = {TVector4(7, -1, 7, 1), 0};
	Neighbours().m_mapLevelPoints[9] = {TVector4(9, -1, 9, 1), 0};
	struct Case
	{
		TINT m_iGameType;
		TFLOAT m_fX;
		TBOOL m_bWithCamera;
	};
	// Single player keeps its own point; type 3 the player's first point; 0 .. 2 the chosen one.
	for (const Case& rCase : {Case{-1, 1, TTRUE}, Case{4, 1, TTRUE}, Case{3, 7, TFALSE}, Case{0, 9, TFALSE}}) {
		Neighbours().m_iGameType = rCase.m_iGameType;
		TVector4 vPoint;
		TVector4 qFacing;
		TBOOL bHasFacing, bWithCamera, bCameraFlag;
		TFLOAT fTimeA, fTimeB;
		m_pHero->GetRespawnPoint(vPoint, qFacing, bHasFacing, bWithCamera, bCameraFlag, fTimeA, fTimeB);
		EXPECT_FLOAT_EQ(vPoint.x, rCase.m_fX) << rCase.m_iGameType;
		EXPECT_EQ(bWithCamera, rCase.m_bWithCamera) << rCase.m_iGameType;
		EXPECT_EQ(bHasFacing, rCase.m_bWithCamera) << rCase.m_iGameType;
	}
	// Without a level point the body position stays the respawn point.
	Neighbours().m_mapLevelPoints.clear();
	TVector4 vPoint;
	TVector4 qFacing;
	TBOOL bHasFacing, bWithCamera, bCameraFlag;
	TFLOAT fTimeA, fTimeB;
	// The game type is still 0 from the last case, so a level point is looked for and not found.
	// The hero's own point at x = 1 is not used instead, and the camera flag and second time are
	// defaults, not the TFALSE and 3.0 set above.
	m_pHero->GetRespawnPoint(vPoint, qFacing, bHasFacing, bWithCamera, bCameraFlag, fTimeA, fTimeB);
	EXPECT_FLOAT_EQ(vPoint.x, -40.0f);
	EXPECT_TRUE(bCameraFlag);
	EXPECT_FLOAT_EQ(fTimeB, 1.0f);
}

TEST_F(APlomEntityBodyTest, ARespawnAtTheLevelsIntroPointStartsTheIntroWithTheBodyOut)
{
	// The 1 after the position is the point's flag value that marks it as the intro point.
	Neighbours().m_mapLevelPoints[1] = {TVector4(-40, -10.5f, 33, 1), 1};
	m_pHero->Respawn(TFALSE, TTRUE, TNULL);
	// The intro takes over with the body suspended, although the state is already ballistic. State
	// alone therefore does not tell whether the body is in the simulation.
	EXPECT_EQ(Neighbours().CallsStartingWith("StartLevelIntro").size(), 1u);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC);
	EXPECT_FALSE(Body()->IsInSimulation());
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_PHYSICSSUSPENDED, 0u);
	// The intro point is not raised.
	EXPECT_FLOAT_EQ(m_pHero->GetBodyPosition().y, -10.0f);

	// A point without the intro flag is an ordinary respawn.
	Neighbours().m_mapLevelPoints[1].m_uiFlags = 0;
	m_pHero->Respawn(TFALSE, TFALSE, TNULL);
	// Still the one call from the first respawn, so the second started no intro.
	EXPECT_EQ(Neighbours().CallsStartingWith("StartLevelIntro").size(), 1u);
}

} // namespace
