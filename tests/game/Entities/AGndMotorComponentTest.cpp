// The ground motor in a real physics world: ground probe, contacts and unsticking, the frame
// move and the move targets. +y is down; walkers are 1 wide and 2 tall, their position their
// feet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APropPlatform.h"
#include "tests/game/Entities/AIPhysicsWorld.h"

using AITest::PhysicsWorld;
using AITest::Walker;
using Varen::TVector4;
using G = AGndMotorComponent;

namespace {

// One frame at 30 frames per second. At the usual top speed of 3 a walker covers 0.1 in it, a
// stride many distances below are measured against.
constexpr TFLOAT MOTOR_DT = 1.0f / 30.0f;

// Gives each test a fresh physics world and helpers to place walkers in it. Add() just places one,
// with a body others can collide with if asked; Standing() also lets its motor find the ground.
class GndMotorWorldTest : public testing::Test
{
protected:
	// The motors must run on their built-in tuning, since the expected speeds and distances are
	// worked out from it. Data loaded by an earlier test would change them.
	GndMotorWorldTest() { G::UnloadData(); }

	Walker& Add(const TVector4& a_rvPosition, bool a_bBody = false)
	{
		// Held by pointer, so references handed out earlier stay valid when the vector grows.
		m_vecWalkers.push_back(std::make_unique<Walker>(a_rvPosition));
		if (a_bBody) m_oWorld.GiveBody(*m_vecWalkers.back());
		return *m_vecWalkers.back();
	}
	// A walker standing still on the ground the motor has found.
	Walker& Standing(const TVector4& a_rvPosition)
	{
		Walker& rWalker = Add(a_rvPosition);
		// The order matters: the reset comes first so that it cannot undo the speed limit or the
		// ground state set after it.
		rWalker.m_oMotor.OnReset();
		rWalker.m_oMotor.SetMaxSpeed(3.0f);
		rWalker.m_oMotor.UpdateGround(MOTOR_DT);
		return rWalker;
	}

	// Declared before the walkers and so destroyed after them, which lets walkers leave a world
	// that still exists.
	PhysicsWorld m_oWorld;
	std::vector<std::unique_ptr<Walker>> m_vecWalkers;
};

TEST_F(GndMotorWorldTest, GroundAtOrJustAboveTheFeetIsFoundAndAStepRaisesTheWalker)
{
	ACollisionObject* pFloor = m_oWorld.MeshFloor(0.0f);
	struct Case
	{
		TFLOAT m_fFeetY;
		TFLOAT m_fEndY;
		TFLOAT m_fDistance;
	};
	// Feet on the floor, 0.3 below it (a step), 0.1 above it (within the tolerance).
	const Case aCases[] = {{0.0f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}, {-0.1f, -0.1f, 0.1f}};
	for (const Case& rCase : aCases) {
		// Earlier walkers stay in the world but have no bodies, so they do not get in the way of
		// the next one at the same place.
		Walker& rWalker = Add(TVector4(2, rCase.m_fFeetY, 3, 1));
		G::GroundContact oContact;
		// Feet 0.3 below the floor are lifted onto it. Feet 0.1 above it are within the 0.2
		// tolerance, yet are not pulled down: the gap is reported as the distance instead.
		ASSERT_TRUE(rWalker.m_oMotor.ProbeGround(0.2f, &oContact)) << rCase.m_fFeetY;
		EXPECT_EQ(oContact.pObject, pFloor);
		EXPECT_NEAR(rWalker.GetPosition().y, rCase.m_fEndY, 1e-3f) << rCase.m_fFeetY;
		EXPECT_NEAR(oContact.fDistance, rCase.m_fDistance, 2e-3f);
		EXPECT_NEAR(oContact.vNormal.y, -1.0f, 1e-4f);
		EXPECT_TRUE(oContact.uiFlags & G::GroundContact::CONTACT_HasTriangle);
	}
	// Half over a kerb 0.3 high: up onto it.
	ACollisionObject* pKerb = m_oWorld.Kerb(10.0f, 0.3f);
	// The walker is 1 wide, so at 9.8 it reaches to 10.3 and stands 0.3 over the kerb that begins
	// at 10.
	Walker& rAtKerb = Add(TVector4(9.8f, 0, 3, 1));
	G::GroundContact oKerbContact;
	ASSERT_TRUE(rAtKerb.m_oMotor.ProbeGround(0.2f, &oKerbContact));
	EXPECT_EQ(oKerbContact.pObject, pKerb);
	EXPECT_NEAR(rAtKerb.GetPosition().y, -0.3f, 2e-3f);
	EXPECT_EQ(oKerbContact.fDistance, 0.0f);

	Walker& rHigh = Add(TVector4(2, -0.3f, 3, 1));
	EXPECT_FALSE(rHigh.m_oMotor.ProbeGround(0.2f, nullptr)) << "0.3 below the feet is beyond the tolerance";
	rHigh.m_oMotor.UpdateGround(MOTOR_DT);
	EXPECT_EQ(rHigh.m_oMotor.GetGroundState(), G::GROUND_None);
	// The largest float stands for having no ground, so any comparison with a real distance treats
	// the ground as out of reach.
	EXPECT_EQ(rHigh.m_oMotor.GetGroundDistance(), 3.4028235e38f);
}

// Standable, steep and no ground are told apart by the slope alone. A new world is built for every
// angle, so no ramp lies over another.
TEST(GndMotorSlopeTest, SlopesOf45And55DegreesAreStandableAndSteepAnd75IsNoGround)
{
	G::UnloadData();
	struct Case
	{
		TFLOAT m_fDegrees;
		G::GROUNDSTATE m_eState;
	};
	const Case aCases[] = {{45.0f, G::GROUND_World}, {55.0f, G::GROUND_WorldSteep}, {75.0f, G::GROUND_None}};
	for (const Case& rCase : aCases) {
		PhysicsWorld oWorld;
		oWorld.Ramp(rCase.m_fDegrees);
		Walker oWalker(TVector4(0, 0, 0, 1));
		oWalker.m_oMotor.UpdateGround(MOTOR_DT);
		EXPECT_EQ(oWalker.m_oMotor.GetGroundState(), rCase.m_eState) << rCase.m_fDegrees;
		if (rCase.m_eState != G::GROUND_None) {
			EXPECT_EQ(oWalker.m_oMotor.GetGroundDistance(), 0.0f) << rCase.m_fDegrees;
		}
		EXPECT_FALSE(oWalker.m_oMotor.GetFlags() & G::FLAG_WellSupported) << "a ramp's two triangles meet under the feet";
	}
}

TEST_F(GndMotorWorldTest, AFootNearATriangleEdgeIsNotWellSupported)
{
	// The floor's one square is cut along x = z.
	m_oWorld.MeshFloor(0.0f);
	// Here the feet are 10 / sqrt(2), about 7 units, from the cut, well inside one triangle.
	Walker& rInside = Standing(TVector4(5, 0, -5, 1));
	EXPECT_EQ(rInside.m_oMotor.GetGroundState(), G::GROUND_World);
	EXPECT_TRUE(rInside.m_oMotor.GetFlags() & G::FLAG_WellSupported);
	// The distance to the cut is 0.212 / sqrt(2) = 0.15. The ground is still found, and the flag
	// alone tells that the feet are near an edge.
	Walker& rNearEdge = Standing(TVector4(0.106f, 0, -0.106f, 1));
	EXPECT_EQ(rNearEdge.m_oMotor.GetGroundState(), G::GROUND_World);
	EXPECT_FALSE(rNearEdge.m_oMotor.GetFlags() & G::FLAG_WellSupported) << "0.15 from the diagonal";
}

TEST_F(GndMotorWorldTest, EntityGroundNearTheFeetIsAContactWorldGroundNever)
{
	m_oWorld.MeshFloor(0.1f, 10.0f, 1, -20.0f);
	Walker& rPlatform = Add(TVector4(20, 5, 0, 1));
	rPlatform.SetEntityFlags(0x04);
	// The box top is at 0.6 - 0.5 = 0.1, level with the floor under the other walker. Both grounds
	// lie 0.1 below the feet, so the owner is what decides whether a contact is made.
	m_oWorld.EntityBox(&rPlatform.m_oOwner, TVector4(20, 0.6f, 0, 1), TVector4(2, 0.5f, 2, 0));

	Walker& rOnWorld = Add(TVector4(-20, 0, 0, 1));
	G::GroundContact oContact;
	ASSERT_TRUE(rOnWorld.m_oMotor.ProbeGround(0.2f, &oContact));
	EXPECT_NEAR(oContact.fDistance, 0.1f, 2e-3f);
	EXPECT_EQ(rOnWorld.m_oMotor.GetContacts().Size(), 0);

	Walker& rOnEntity = Add(TVector4(20, 0, 0, 1));
	ASSERT_TRUE(rOnEntity.m_oMotor.ProbeGround(0.2f, &oContact));
	EXPECT_EQ(oContact.pObject, rPlatform.GetCollisionObject());
	EXPECT_FALSE(oContact.uiFlags & G::GroundContact::CONTACT_HasTriangle) << "a box body has no triangle";
	ASSERT_EQ(rOnEntity.m_oMotor.GetContacts().Size(), 1);
	EXPECT_EQ(rOnEntity.m_oMotor.GetContacts()[0].m_pObject, rPlatform.GetCollisionObject());
	rOnEntity.m_oMotor.UpdateGround(MOTOR_DT);
	EXPECT_EQ(rOnEntity.m_oMotor.GetGroundState(), G::GROUND_Entity);
}

TEST_F(GndMotorWorldTest, TheCachedGroundTriangleSavesTheSweepUntilItsObjectIsRemoved)
{
	ACollisionObject* pFloor = m_oWorld.MeshFloor(0.0f);
	Walker& rWalker = Standing(TVector4(5, 0, -5, 1));
	G& rMotor = rWalker.m_oMotor;
	ASSERT_TRUE(rMotor.GetFlags() & G::FLAG_GroundCached);
	// Clears what Standing() has used, so the count below belongs to one ground update.
	m_oWorld.m_oQueries.Reset();
	rMotor.UpdateGround(MOTOR_DT);
	EXPECT_EQ(m_oWorld.m_oQueries.Total(), 0) << "the cached triangle answers";
	EXPECT_EQ(rMotor.GetGroundState(), G::GROUND_World);

	ACollisionObject oOther(nullptr, ACollisionObject::OwnerType::World, 0xFF);
	AGndMotorList oList;
	oList.Add(&rMotor);
	// Removing an unrelated object must leave the cache alone, while removing the floor has to
	// drop it, since the motor would otherwise go on answering from a triangle whose object is
	// gone.
	oList.OnCollisionObjectRemoved(&oOther);
	EXPECT_TRUE(rMotor.GetFlags() & G::FLAG_GroundCached);
	oList.OnCollisionObjectRemoved(pFloor);
	EXPECT_FALSE(rMotor.GetFlags() & G::FLAG_GroundCached);
	rMotor.UpdateGround(MOTOR_DT);
	EXPECT_EQ(m_oWorld.m_oQueries.m_iSweeps, 1) << "swept again";
}

TEST_F(GndMotorWorldTest, OfTwoWalkersOverlappingOnXTheOneResolvingMovesAwayByTheOverlapAndATenth)
{
	// Both are given bodies, as the overlap is found between bodies.
	Walker& rA = Add(TVector4(0, 0, 0, 1), true);
	Walker& rB = Add(TVector4(0.7f, 0, 0, 1), true);
	rA.m_oMotor.ResolveEntityOverlap();
	// Each is 1 wide and they stand 0.7 apart, so they overlap by 0.3. With a tenth added the move
	// is 0.33, away from the other walker.
	EXPECT_NEAR(rA.GetPosition().x, -0.33f, 1e-4f);
	EXPECT_EQ(rA.GetPosition().y, 0.0f);
	// The push settled it, so the search through unstick candidates was not begun.
	EXPECT_EQ(rA.m_oMotor.GetUnstickIndex(), -1);
	EXPECT_EQ(rB.GetPosition().x, 0.7f);
}

TEST_F(GndMotorWorldTest, WithEveryPlaceTakenTheUnstickCounterRunsThroughTheRingsAndStartsOver)
{
	Walker& rA = Add(TVector4(30, 0, 0, 1), true);
	rA.m_oMotor.ResolveEntityOverlap();
	ASSERT_EQ(rA.m_oMotor.GetUnstickIndex(), -1) << "nothing to resolve";
	Add(TVector4(30.7f, 0, 0, 1), true);
	// World geometry all around: no candidate out to 4 units is free.
	m_oWorld.Box(TVector4(30, -1, 0, 1), TVector4(6, 6, 6, 0));
	std::vector<int> vecIndices;
	// There are 96 candidates, 16 directions on 6 rings, and each call tries one. The 97th call
	// shows the return to 0.
	for (int i = 0; i < 97; i++) {
		rA.m_oMotor.ResolveEntityOverlap();
		vecIndices.push_back(rA.m_oMotor.GetUnstickIndex());
	}
	for (int i = 0; i < 96; i++) ASSERT_EQ(vecIndices[size_t(i)], i);
	EXPECT_EQ(vecIndices[96], 0);
	EXPECT_EQ(rA.GetPosition().x, 30.0f) << "not moved";
}

// Candidate k: direction k mod 16 (-y is up) at the distance of ring k / 16; past the last
// ring the count starts over.
TEST_F(GndMotorWorldTest, AFreeUnstickCandidateTakesTheWalkerAtItsDirectionAndRing)
{
	struct Case
	{
		int m_iIndex;
		TVector4 m_vOffset;
	};
	// The ring's distance counts per axis, so diagonals go further. Index 17 is direction 1 on
	// ring 1, 0.2 along -z; 40 = 2 * 16 + 8 is direction 8 on ring 2, at 0.5; 63 = 3 * 16 + 15 is
	// direction 15 on ring 3, at 1. Index 96 is past the end and is handled as 0.
	const Case aCases[] = {{0, TVector4(-0.1f, 0, 0, 0)},     {17, TVector4(0, 0, -0.2f, 0)},
	                       {40, TVector4(-0.5f, -0.5f, 0, 0)}, {63, TVector4(1, -1, 1, 0)},
	                       {95, TVector4(4, -4, 4, 0)},       {96, TVector4(-0.1f, 0, 0, 0)}};
	for (const Case& rCase : aCases) {
		Walker& rWalker = Add(TVector4(0, 0, 0, 1));
		int iIndex = rCase.m_iIndex;
		// The index is passed by reference: a successful move sets it to -1, and a taken place
		// leaves it for another try.
		rWalker.m_oMotor.Unstick(iIndex);
		EXPECT_EQ(iIndex, -1);
		EXPECT_NEAR(rWalker.GetPosition().x, rCase.m_vOffset.x, 1e-5f) << rCase.m_iIndex;
		EXPECT_NEAR(rWalker.GetPosition().y, rCase.m_vOffset.y, 1e-5f) << rCase.m_iIndex;
		EXPECT_NEAR(rWalker.GetPosition().z, rCase.m_vOffset.z, 1e-5f) << rCase.m_iIndex;
	}
	// Added after the free cases, because it takes up all the places they move to.
	m_oWorld.Box(TVector4(0, -1, 0, 1), TVector4(6, 6, 6, 0));
	Walker& rWalled = Add(TVector4(0, 0, 0, 1));
	int iIndex = 17;
	rWalled.m_oMotor.Unstick(iIndex);
	EXPECT_EQ(iIndex, 17) << "taken: tried again next frame";
	EXPECT_EQ(rWalled.GetPosition(), TVector4(0, 0, 0, 1));
}

TEST_F(GndMotorWorldTest, AMotorAtRestMakesNoQueryAndAnEntityThatPushesItWakesIt)
{
	m_oWorld.MeshFloor(0.0f);
	Walker& rWalker = Standing(TVector4(5, 0, -5, 1));
	G& rMotor = rWalker.m_oMotor;
	// Without the ground cache every ground update is a sweep.
	rMotor.RemoveFlags(G::FLAG_CacheGround | G::FLAG_GroundCached);
	// Two updates are run before the motor is expected to be at rest.
	rMotor.OnUpdate(MOTOR_DT);
	rMotor.OnUpdate(MOTOR_DT);
	ASSERT_TRUE(rMotor.GetFlags() & G::FLAG_AtRest);
	m_oWorld.m_oQueries.Reset();
	// A resting motor skips the ground sweep as well, so five frames leave both the query count
	// and the position unchanged.
	for (int i = 0; i < 5; i++) rMotor.OnUpdate(MOTOR_DT);
	EXPECT_EQ(m_oWorld.m_oQueries.Total(), 0);
	EXPECT_EQ(rWalker.GetPosition(), TVector4(5, 0, -5, 1));

	// Something that does not block the walker (no shared group bits) hangs just over its head
	// and carries it along +x.
	Walker& rPusher = Add(TVector4(5, -2.03f, -5, 1));
	rPusher.m_vSurfaceVelocity = TVector4(1.5f, 0, 0, 0);
	rPusher.GetCollisionObject()->SetCollideMask(0x00);
	// The box's underside is at -2.53 + 0.5 = -2.03, just 0.03 over the head of a walker 2 tall.
	m_oWorld.EntityBox(&rPusher.m_oOwner, TVector4(5, -2.53f, -5, 1), TVector4(0.5f, 0.5f, 0.5f, 0));
	AGndMotorList oList;
	oList.Add(&rMotor);
	// Marks the resting motor to look for contacts in its next update. Without this it would make
	// no query and would not notice the pusher.
	oList.WakeNext();
	rMotor.OnUpdate(MOTOR_DT);
	// One frame at the pusher's 1.5 carries the walker 0.05. The request to probe is used up in
	// the same update, as the next check shows.
	EXPECT_NEAR(rWalker.GetPosition().x, 5.0f + 1.5f * MOTOR_DT, 1e-3f) << "the contact probe found the pusher";
	EXPECT_FALSE(rMotor.GetFlags() & G::FLAG_ProbeContacts);
	m_oWorld.m_oQueries.Reset();
	rMotor.OnUpdate(MOTOR_DT);
	EXPECT_GT(m_oWorld.m_oQueries.m_iSweeps, 0) << "pushed last frame: the ground is probed again";
}

TEST_F(GndMotorWorldTest, FallingIsHeldAtTheFallSpeedAndOnlyTheHorizontalIsClamped)
{
	Walker& rWalker = Add(TVector4(0, -50, 0, 1));
	G& rMotor = rWalker.m_oMotor;
	rMotor.SetMaxSpeed(3.0f);
	rMotor.SetVelocity(TVector4(0, 199.0f, 0, 0));
	// Gravity of 80 would raise 199 to 207 in 0.1 s, so the speed is held at 200. The fall is then
	// 20, from -50 to -30.
	rMotor.OnUpdate(0.1f);
	EXPECT_NEAR(rMotor.GetVelocity().y, 200.0f, 1e-2f);
	EXPECT_NEAR(rWalker.GetPosition().y, -30.0f, 1e-2f);

	// Ten along x is cut to the limit of 3, while the much faster fall passes untouched and gains
	// its 0.08 from gravity.
	rMotor.SetVelocity(TVector4(10, 50, 0, 0));
	rMotor.Move(1e-3f);
	EXPECT_NEAR(rMotor.GetVelocity().x, 3.0f, 1e-3f);
	EXPECT_NEAR(rMotor.GetVelocity().y, 50.0f + 80.0f * 1e-3f, 1e-2f);
}

TEST_F(GndMotorWorldTest, FrictionStopsAnAxisAndNeverReversesIt)
{
	m_oWorld.MeshFloor(0.0f);
	Walker& rWalker = Standing(TVector4(5, 0, -5, 1));
	G& rMotor = rWalker.m_oMotor;
	// Ground friction is 40 per second along each axis of the motion's direction.
	rMotor.SetVelocity(TVector4(0.1f, 0, 0, 0));
	rMotor.Move(MOTOR_DT);
	EXPECT_EQ(rMotor.GetVelocity().x, 0.0f);
	EXPECT_EQ(rWalker.GetPosition().x, 5.0f);
	// Here 2 is more than one frame's friction, so about 0.67 is left in the same direction.
	rMotor.SetVelocity(TVector4(0, 0, -2.0f, 0));
	rMotor.Move(MOTOR_DT);
	EXPECT_NEAR(rMotor.GetVelocity().z, -2.0f + 40.0f * MOTOR_DT, 1e-3f);
}

TEST_F(GndMotorWorldTest, OnSteepGroundAPlayerGetsNeitherGravityNorTheSnapAndOthersFall)
{
	struct Case
	{
		TUINT32 m_uiFlags;
		TFLOAT m_fVerticalAfter;
	};
	const Case aCases[] = {{ABaseEntity::FLAG_Player, 0.5f}, {0, 0.5f + 80.0f * MOTOR_DT}};
	for (const Case& rCase : aCases) {
		Walker& rWalker = Add(TVector4(0, -50, 0, 1));
		rWalker.SetEntityFlags(rCase.m_uiFlags);
		G& rMotor = rWalker.m_oMotor;
		rMotor.SetMaxSpeed(3.0f);
		// Sets the ground state by hand, with no geometry in the world, and the test calls Move()
		// directly so that a ground update does not replace it.
		rMotor.SetGround(G::GROUND_WorldSteep, 0.01f);
		rMotor.SetVelocity(TVector4(0, 0.5f, 0, 0));
		rMotor.Move(MOTOR_DT);
		// The player keeps its 0.5, while the other gains 80 / 30 = 2.67 and falls at 3.17.
		EXPECT_NEAR(rMotor.GetVelocity().y, rCase.m_fVerticalAfter, 1e-3f) << rCase.m_uiFlags;
	}
}

TEST_F(GndMotorWorldTest, AWalkerFallenOutOfTheWorldIsPutBackAtRestUnlessItHandlesTheFall)
{
	// With +y down, 200.5 is below the world. The walker is put back at -200, high above, with x
	// kept and its velocity cleared.
	Walker& rWalker = Add(TVector4(3, 200.5f, 4, 1));
	rWalker.m_oMotor.OnUpdate(MOTOR_DT);
	EXPECT_EQ(rWalker.GetPosition().y, -200.0f);
	EXPECT_NEAR(rWalker.GetPosition().x, 3.0f, 1e-5f);
	EXPECT_EQ(rWalker.m_oMotor.GetVelocity(), TVector4(0, 0, 0, 1));

	Walker& rHandles = Add(TVector4(3, 200.5f, 4, 1));
	// A walker that says it deals with the fall itself is left alone and goes on falling.
	rHandles.m_bHandlesFall = TTRUE;
	rHandles.m_oMotor.OnUpdate(MOTOR_DT);
	EXPECT_GT(rHandles.GetPosition().y, 200.5f);
}

TEST_F(GndMotorWorldTest, AWallBlocksTheMoveOnlyWhilePathfindingIsEnabledAndTheFloorNever)
{
	// The walker's front is at 0.5, so there is a gap of 0.05 to the wall, half of the stride of
	// 0.1.
	ACollisionObject* pWall = m_oWorld.Wall(0.55f);
	m_oWorld.MeshFloor(0.0f);
	for (bool bPathfinding : {false, true}) {
		Walker& rWalker = Standing(TVector4(0, 0, 0, 1));
		rWalker.m_bPathfinding = bPathfinding;
		rWalker.m_oPathfinding.SetNavigatorState(APathfindingComponent::NAVSTATE_Moving);
		G& rMotor = rWalker.m_oMotor;
		rMotor.SetVelocity(TVector4(3, 0, 0, 0));
		rMotor.Move(MOTOR_DT);
		// The wall stops the walker in both cases. What pathfinding changes is the report: the
		// blocked result and the object passed on as the blocker.
		EXPECT_LT(rWalker.GetPosition().x, 0.051f);
		EXPECT_EQ(rMotor.GetMoveResult(), bPathfinding ? G::MOVERESULT_Blocked : G::MOVERESULT_Moved);
		EXPECT_EQ(rWalker.m_oPathfinding.GetBlocker(), bPathfinding ? pWall : nullptr);
	}
	Walker& rFree = Standing(TVector4(-5, 0, 0, 1));
	rFree.m_bPathfinding = TTRUE;
	rFree.m_oPathfinding.SetNavigatorState(APathfindingComponent::NAVSTATE_Moving);
	rFree.m_oMotor.SetVelocity(TVector4(-3, 0, 0, 0));
	rFree.m_oMotor.Move(0.1f);
	EXPECT_EQ(rFree.m_oMotor.GetMoveResult(), G::MOVERESULT_Moved) << "the floor does not block";
	EXPECT_LT(rFree.GetPosition().x, -5.1f);
}

AIMoveGoal_t Goal(const TVector4& a_rvGoal, const TVector4& a_rvFacing = TVector4(0, 0, 0, 1))
{
	// The default facing has zero x, y and z, so goals made without one give no direction to turn
	// to.
	AIMoveGoal_t oGoal;
	oGoal.m_vGoal = a_rvGoal;
	oGoal.m_vFacing = a_rvFacing;
	return oGoal;
}

TEST_F(GndMotorWorldTest, AWalkTargetTurnsToItsFacingOnlyWhenNearAndIsReachedExactly)
{
	m_oWorld.MeshFloor(0.0f);
	Walker& rWalker = Standing(TVector4(5, 0, -5, 1));
	rWalker.m_bPathfinding = TTRUE;
	rWalker.m_oPathfinding.SetNavigatorState(APathfindingComponent::NAVSTATE_Moving);
	G& rMotor = rWalker.m_oMotor;
	const TVector4 vFacing(1, 0, 0, 1);
	// At 0.2 from the goal the walker already takes up the goal's facing; the next call shows that
	// at 0.3 it still faces the way it walks.
	EXPECT_EQ(rMotor.SetMoveTarget(Goal(TVector4(5, 0, -4.8f, 1), vFacing), MOTOR_DT, G::MOVEMODE_Walk), G::MOVERESULT_Moved);
	EXPECT_EQ(rMotor.GetFacing(), vFacing) << "0.2 away: the goal's facing";
	rMotor.SetMoveTarget(Goal(TVector4(5, 0, -4.7f, 1), vFacing), MOTOR_DT, G::MOVEMODE_Walk);
	EXPECT_NEAR(rMotor.GetFacing().z, 1.0f, 1e-5f) << "0.3 away: the way it walks";
	EXPECT_EQ(rMotor.GetSpeed(), 3.0f) << "full speed at once";
	EXPECT_NEAR(rMotor.GetVelocity().z, 3.0f, 1e-5f);

	// 0.05 away, less than a frame's stride of 0.1: the velocity ends the frame on the goal.
	rMotor.SetMoveTarget(Goal(TVector4(5, 0, -4.95f, 1), vFacing), MOTOR_DT, G::MOVEMODE_Walk);
	// The speed is cut to 0.05 * 30 = 1.5 so that one frame covers just what is left. At full
	// speed the walker would pass the goal by 0.05.
	EXPECT_NEAR(rMotor.GetVelocity().z, 0.05f / MOTOR_DT, 1e-3f);
	rMotor.Move(MOTOR_DT);
	EXPECT_NEAR(rWalker.GetPosition().z, -4.95f, 1e-4f);
	EXPECT_EQ(rMotor.SetMoveTarget(Goal(rWalker.GetPosition(), vFacing), MOTOR_DT, G::MOVEMODE_Walk), G::MOVERESULT_Moved);
	EXPECT_EQ(rMotor.GetFacing(), vFacing) << "arrived: the goal's facing";

	// The goal keeps the walker's z, so the way there is purely along x and the expected direction
	// is exact.
	rMotor.SetMoveTarget(Goal(TVector4(15, 0, rWalker.GetPosition().z, 1)), MOTOR_DT, G::MOVEMODE_Walk);
	EXPECT_NEAR(rMotor.GetVelocity().x, 3.0f, 1e-5f);
	EXPECT_EQ(rMotor.GetMoveDirection(), TVector4(1, 0, 0, 1));
}

TEST_F(GndMotorWorldTest, OnAPlatformATargetPastItsEdgeIsRefused)
{
	Walker& rPlatform = Add(TVector4(40, 5, 0, 1));
	rPlatform.SetEntityFlags(0x04);
	// The platform reaches from x = 38 to 42 with its top at y = 0. The goal at 41 is on it and
	// the one at 45 is past its edge.
	m_oWorld.EntityBox(&rPlatform.m_oOwner, TVector4(40, 0.5f, 0, 1), TVector4(2, 0.5f, 2, 0));
	Walker& rWalker = Standing(TVector4(40, 0, 0, 1));
	rWalker.m_bPathfinding = TTRUE;
	ASSERT_EQ(rWalker.m_oMotor.GetGroundState(), G::GROUND_Entity);
	EXPECT_EQ(rWalker.m_oMotor.SetMoveTarget(Goal(TVector4(41, 0, 0, 1)), MOTOR_DT, G::MOVEMODE_Walk), G::MOVERESULT_Moved);
	EXPECT_EQ(rWalker.m_oMotor.SetMoveTarget(Goal(TVector4(45, 0, 0, 1)), MOTOR_DT, G::MOVEMODE_Walk), G::MOVERESULT_Blocked);
	EXPECT_EQ(rWalker.m_oMotor.GetSpeed(), 0.0f);

	m_oWorld.MeshFloor(0.0f, 20.0f, 1, -40.0f);
	Walker& rOnWorld = Standing(TVector4(-40, 0, 0, 1));
	EXPECT_EQ(rOnWorld.m_oMotor.SetMoveTarget(Goal(TVector4(-35, 0, 0, 1)), MOTOR_DT, G::MOVEMODE_Walk), G::MOVERESULT_Moved)
	    << "world ground is not tested ahead";
}

TEST_F(GndMotorWorldTest, StopKeepsTheFallWhileJumpingAndClearsEverythingWhileFlying)
{
	Walker& rWalker = Add(TVector4(0, -20, 0, 1));
	rWalker.m_bPathfinding = TTRUE;
	G& rMotor = rWalker.m_oMotor;
	rMotor.SetMoveTarget(Goal(TVector4(5, -20, 0, 1)), MOTOR_DT, G::MOVEMODE_Jump);
	// Set after the target, so that the stop meets a known velocity: x and z are cleared and the
	// fall of 4 stays.
	rMotor.SetVelocity(TVector4(2, 4, 1, 0));
	rMotor.Stop();
	EXPECT_EQ(rMotor.GetMoveMode(), G::MOVEMODE_Walk);
	EXPECT_EQ(rMotor.GetVelocity(), TVector4(0, 4, 0, 1));

	// In this mode the vertical part is as much the motor's own as the rest, so stopping clears it
	// too.
	rMotor.SetMoveTarget(Goal(TVector4(5, -25, 0, 1)), MOTOR_DT, G::MOVEMODE_Free);
	rMotor.Stop();
	EXPECT_EQ(rMotor.GetVelocity(), TVector4(0, 0, 0, 1));
	EXPECT_EQ(rMotor.GetSpeed(), 0.0f);
	EXPECT_EQ(rMotor.SetMoveTarget(Goal(TVector4(5, -25, 0, 1)), MOTOR_DT, 3), G::MOVERESULT_Blocked) << "no fourth mode";
}

TEST_F(GndMotorWorldTest, AJumpFliesItsArcAndLandsOnTheGoal)
{
	m_oWorld.MeshFloor(0.0f);
	// The block spans x = 2 to 3 and its top is at 0.5 - 1.0 = -0.5, so the arc has to pass over
	// it.
	m_oWorld.Box(TVector4(2.5f, 0.5f, 0, 1), TVector4(0.5f, 1.0f, 2.0f, 0));
	Walker& rWalker = Standing(TVector4(0, 0, 0, 1));
	rWalker.m_bPathfinding = TTRUE;
	G& rMotor = rWalker.m_oMotor;
	// The arc rises 1 above the higher end and travels at the speed limit.
	rMotor.SetMaxSpeed(20.0f);
	const AIMoveGoal_t oGoal = Goal(TVector4(5, 0, 0, 1));
	ASSERT_EQ(rMotor.SetMoveTarget(oGoal, MOTOR_DT, G::MOVEMODE_Jump), G::MOVERESULT_Moved);
	ASSERT_TRUE(rMotor.GetJumpParabola().HasValidTrajectory());
	EXPECT_NEAR(rMotor.GetFacing().x, 1.0f, 1e-5f);
	TFLOAT fHighest = 0.0f;
	int iFrames = 0;
	// Ends when the landing makes the trajectory invalid. The limit of 200 frames turns a jump
	// that never lands into a failure instead of an endless loop.
	for (; iFrames < 200 && rMotor.GetJumpParabola().HasValidTrajectory(); iFrames++) {
		rMotor.OnUpdate(MOTOR_DT);
		// Up is -y, so the highest point is the smallest y.
		fHighest = std::min(fHighest, rWalker.GetPosition().y);
		// The same goal is given again in every frame; this must neither restart nor refuse the
		// jump in progress.
		EXPECT_EQ(rMotor.SetMoveTarget(oGoal, MOTOR_DT, G::MOVEMODE_Jump), G::MOVERESULT_Moved);
	}
	EXPECT_LT(iFrames, 200);
	EXPECT_LT(fHighest, -0.9f) << "1 above the ground at the apex, over the block";
	EXPECT_NEAR(rWalker.GetPosition().x, 5.0f, 1e-3f);
	EXPECT_NEAR(rWalker.GetPosition().y, 0.0f, 1e-3f);
	EXPECT_NEAR(rWalker.GetPosition().z, 0.0f, 1e-3f);

	EXPECT_EQ(rMotor.SetMoveTarget(Goal(TVector4(5.1f, 0, 0, 1)), MOTOR_DT, G::MOVEMODE_Jump), G::MOVERESULT_Blocked)
	    << "0.1 away is too short a jump";
	EXPECT_EQ(rMotor.SetMoveTarget(Goal(TVector4(5, -30, 9, 1)), MOTOR_DT, G::MOVEMODE_Jump), G::MOVERESULT_Blocked)
	    << "no ground at the end";
}

// The query phantoms sweep the motor's own boxes: a walker with them in the world finds its
// ground, walks into a wall and notices an entity over its head as one without them.
TEST_F(GndMotorWorldTest, WithItsPhantomsInTheWorldTheMotorQueriesAsWithout)
{
	m_oWorld.MeshFloor(0.0f);
	ACollisionObject* pWall = m_oWorld.Wall(0.55f);
	// Starts 0.1 above the floor, within the motor's reach for ground.
	Walker& rWalker = Add(TVector4(0, -0.1f, 0, 1));
	rWalker.m_bPathfinding = TTRUE;
	rWalker.m_oPathfinding.SetNavigatorState(APathfindingComponent::NAVSTATE_Moving);
	G& rMotor = rWalker.m_oMotor;
	rMotor.SetPhysicsActive(TTRUE);
	rMotor.SetMaxSpeed(3.0f);
	rMotor.OnReset();
	rMotor.OnUpdate(MOTOR_DT);
	EXPECT_EQ(rMotor.GetGroundState(), G::GROUND_World);
	for (int i = 0; i < 5; i++) {
		// Set anew each frame, since the wall and friction change it. Five strides would cover
		// 0.5, far more than the 0.05 up to the wall.
		rMotor.SetVelocity(TVector4(3, 0, 0, 0));
		rMotor.OnUpdate(MOTOR_DT);
	}
	EXPECT_GT(rWalker.GetPosition().x, 0.0f);
	EXPECT_LE(rWalker.GetPosition().x, 0.051f) << "at the wall";
	EXPECT_EQ(rMotor.GetMoveResult(), G::MOVERESULT_Blocked);
	EXPECT_EQ(rWalker.m_oPathfinding.GetBlocker(), pWall);

	Walker& rAbove = Add(TVector4(0, -2.03f, 0, 1));
	m_oWorld.EntityBox(&rAbove.m_oOwner, TVector4(0, -2.53f, 0, 1), TVector4(0.5f, 0.5f, 0.5f, 0));
	rMotor.ProbeContacts(MOTOR_DT);
	bool bFound = false;
	// The entity may share the list with other contacts, so the whole list is searched.
	for (int i = 0; i < rMotor.GetContacts().Size(); i++) bFound |= rMotor.GetContacts()[i].m_pObject == rAbove.GetCollisionObject();
	EXPECT_TRUE(bFound);
	// Takes the phantoms out of the world again while both still exist.
	rMotor.SetPhysicsActive(TFALSE);
}

TEST_F(GndMotorWorldTest, FlyingUpIntoACeilingStopsTheRise)
{
	m_oWorld.Ceiling(-3.0f);
	Walker& rWalker = Add(TVector4(0, 0, 0, 1));
	rWalker.m_bPathfinding = TTRUE;
	G& rMotor = rWalker.m_oMotor;
	rMotor.SetMaxSpeed(3.0f);
	EXPECT_EQ(rMotor.SetMoveTarget(Goal(TVector4(1, -10, 0, 1)), 0.5f, G::MOVEMODE_Free), G::MOVERESULT_Moved);
	EXPECT_LT(rMotor.GetVelocity().y, -2.9f);
	// At nearly 3 upwards, half a second would lift the feet by about 1.5. The head of a walker 2
	// tall meets the ceiling at -3 when the feet are at -1.
	rMotor.OnUpdate(0.5f);
	EXPECT_GT(rWalker.GetPosition().y, -1.01f) << "the head stopped at the ceiling";
	EXPECT_EQ(rMotor.GetVelocity().y, 0.0f);
}

} // namespace

// --- A falling walker lands on a moving platform in the frame it touches it ---

namespace {

// A platform with a collision object of its own, as a placed one has.
class ABoxPlatform : public APropPlatform
{
public:
	// The collision object and the owner record both point back to this platform, so it must not
	// be moved or copied.
	ABoxPlatform() : m_oOwner{ACollisionOwnerKind::Entity, this}, m_oObject(this, ACollisionObject::OwnerType::Entity, 0xFF)
	{
		SetFlags(0x04);
	}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }

	ACollisionOwner m_oOwner;
	ACollisionObject m_oObject;
};

TEST_F(GndMotorWorldTest, AWalkerFallingOntoAPlatformLandsInTheSameFrameAndOntoAnotherEntityInTheNext)
{
	m_oWorld.MeshFloor(0.1f, 10.0f, 1, -20.0f);
	ABoxPlatform oPlatform;
	m_oWorld.EntityBox(&oPlatform.m_oOwner, TVector4(20, 0.6f, 0, 1), TVector4(2, 0.5f, 2, 0));
	Walker& rCrate = Add(TVector4(-20, 5, 0, 1));
	// The crate carries the same flag and an equal box, so being a platform is the one thing that
	// sets the two landings apart.
	rCrate.SetEntityFlags(0x04);
	m_oWorld.EntityBox(&rCrate.m_oOwner, TVector4(-20, 0.6f, 0, 1), TVector4(2, 0.5f, 2, 0));

	for (const float fX : {20.0f, -20.0f}) {
		// The box top at 0.1 is 0.9 below the feet. With gravity the speed is about 32.7, or 1.09
		// in a frame, so the walker reaches the box within this update.
		Walker& rWalker = Add(TVector4(fX, -0.8f, 0, 1));
		G& rMotor = rWalker.m_oMotor;
		rMotor.OnReset();
		rMotor.SetVelocity(TVector4(0, 30.0f, 0, 0));
		rMotor.OnUpdate(MOTOR_DT);
		EXPECT_NEAR(rWalker.GetPosition().y, 0.1f, 0.05f) << "on the box, less the move's skin: " << fX;
		if (fX > 0.0f) EXPECT_EQ(rMotor.GetGroundState(), G::GROUND_Entity) << "landed on the platform";
		else EXPECT_NE(rMotor.GetGroundState(), G::GROUND_Entity) << "the ground is found next frame";
	}
}

// A walker that steps as the game's characters do: as high as its half height.
class CharacterWalker : public Walker
{
public:
	using Walker::Walker;
	// Kerbs up to this height are climbed and higher ones block, so the test below takes its limit
	// from here.
	TFLOAT GetProbeHeight() const override { return GetBoundingExtents().y; }
};

TEST_F(GndMotorWorldTest, AWalkerCrossesKerbsBelowItsStepHeightBothWaysAndIsNeverHeldOrThrown)
{
	m_oWorld.MeshFloor(0.0f, 200.0f);
	const TFLOAT fStepHeight = CharacterWalker(TVector4(0, 0, 0, 1)).GetProbeHeight();
	// Five heights to climb and one that lies 0.2 above the step height, whatever that is, so the
	// last kerb has to block on the way up.
	const TFLOAT afHeights[] = {0.05f, 0.10f, 0.15f, 0.20f, 0.30f, fStepHeight + 0.2f};
	const TFLOAT fGoalX = 5.0f;
	// The kerb's face, and where the walker's front meets it.
	const TFLOAT fKerbX = 2.0f;
	// The walker's front is half its width ahead of its position, so it is held at 1.5 by a face
	// at 2.
	const TFLOAT fBlockedX = fKerbX - 0.5f;
	TINT iLane = 0;
	for (bool bUp : {true, false}) {
		for (TFLOAT fHeight : afHeights) {
			// A lane of its own, the kerb across it: from the floor up onto it, or from it down.
			const TFLOAT fZ = -60.0f + 6.0f * TFLOAT(iLane++);
			// The kerb is 5 wide in a lane of 6, so neighbouring lanes do not touch. Going up, it
			// begins at the face and runs on past the goal; going down, it ends at the face with
			// the walker on top.
			m_oWorld.MeshBox(TVector4(bUp ? fKerbX : -40.0f, -fHeight, fZ - 2.5f, 1), TVector4(bUp ? 40.0f : fKerbX, 0.0f, fZ + 2.5f, 1));
			m_vecWalkers.push_back(std::make_unique<CharacterWalker>(TVector4(0, bUp ? 0.0f : -fHeight, fZ, 1)));
			Walker& rWalker = *m_vecWalkers.back();
			G& rMotor = rWalker.m_oMotor;
			rMotor.OnReset();
			rMotor.SetMaxSpeed(3.0f);
			rWalker.m_bPathfinding = TTRUE;
			rWalker.m_oPathfinding.SetNavigatorState(APathfindingComponent::NAVSTATE_Moving);

			const bool bClimbable = fHeight < fStepHeight;
			// The highest ground it stands on; a step lifts it less than 0.1 above.
			const TFLOAT fTop = bUp && !bClimbable ? 0.0f : -fHeight;
			// Falling from the kerb, or from the clearance a step lifts it by, is as fast as it gets.
			const TFLOAT fMaxFall = std::sqrt(2.0f * rMotor.GetGravity() * (fHeight + 0.1f)) + rMotor.GetGravity() * MOTOR_DT;
			// The goal lies at the height of the ground there: on top of the kerb going up, on the
			// floor going down.
			const TVector4 vGoal(fGoalX, bUp ? -fHeight : 0.0f, fZ, 1);
			TFLOAT fHighest = rWalker.GetPosition().y, fFastest = 0.0f;
			// Twice the frames the walk takes at full speed.
			for (TINT iFrame = 0; iFrame < TINT(2.0f * fGoalX / (3.0f * MOTOR_DT)); iFrame++) {
				// The target comes before the update, as it sets the velocity which that update
				// then moves by.
				rMotor.SetMoveTarget(Goal(vGoal), MOTOR_DT, G::MOVEMODE_Walk);
				rMotor.OnUpdate(MOTOR_DT);
				fHighest = std::min(fHighest, rWalker.GetPosition().y);
				fFastest = std::max(fFastest, std::abs(rMotor.GetVelocity().y));
			}
			const TVector4& rvAt = rWalker.GetPosition();
			const std::string strRow = std::string(bUp ? "up " : "down ") + std::to_string(fHeight);
			if (bUp && !bClimbable) {
				// A kerb that is too high holds the walker at its face, and the motor has to
				// report this as blocked.
				EXPECT_LT(rvAt.x, fBlockedX + 0.01f) << strRow;
				EXPECT_EQ(rMotor.GetMoveResult(), G::MOVERESULT_Blocked) << strRow;
			} else {
				EXPECT_NEAR(rvAt.x, fGoalX, 0.01f) << strRow;
				EXPECT_NEAR(rvAt.y, vGoal.y, 0.03f) << strRow;
			}
			// For a kerb of 0.3 and gravity of 80 the bound is sqrt(2 * 80 * 0.4) = 8 plus one
			// frame's 2.67. A speed beyond it would mean that gravity had been adding up while the
			// walker stood.
			EXPECT_LE(fFastest, fMaxFall) << strRow << ": the vertical speed grew while the walker stood";
			// Up is negative, so this allows at most 0.1 above the highest ground the walker may
			// stand on.
			EXPECT_GE(fHighest, fTop - 0.1f) << strRow << ": thrown up";
		}
	}
}

} // namespace
