// The move probe on a real physics world: the walk test over floors, kerbs, walls, other bodies
// and ramps of many small triangles; the fly and jump tests and what they record as the
// blocker; the phantom; and the ground tools (ground probe, standable position, step settle).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAICollisionLayers.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/APathfindingComponent.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/CharTestSupport.h"

namespace {

using Varen::TVector4;

// A body in the way: an entity or the hero, known to the queries by its collision object. The
// step over a box body is worked out from its extent along z (the characters' tuning), so a box
// 1 deep is too high to step onto for a probe height of 1.
class Obstacle : public ABaseEntity
{
public:
	Obstacle(AITest::PhysicsWorld& a_rWorld, ACollisionObject::OwnerType a_eType, const TVector4& a_rvCentre)
	    : m_oObject(this, a_eType, 0xFF),
	      m_oOwner{a_eType == ACollisionObject::OwnerType::Hero ? ACollisionOwnerKind::Hero : ACollisionOwnerKind::Entity, this}
	{
		const TUINT32 uiLayer = a_eType == ACollisionObject::OwnerType::Hero ? ACollisionCommon::LAYER_Hero
		                                                                       : AAICollisionLayers::LAYER_Character;
		a_rWorld.EntityBox(&m_oOwner, a_rvCentre, TVector4(0.3f, 1.0f, 1.0f, 0), uiLayer);
	}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }

	ACollisionObject m_oObject;
	ACollisionOwner m_oOwner;
};

class AAIMoveProbeTest : public testing::Test
{
protected:
	void SetUp() override { Fresh(); }

	// A new, empty world with the character at the start.
	void Fresh()
	{
		m_pChar.reset();
		m_pWorld.reset();
		m_pWorld = std::make_unique<AITest::PhysicsWorld>();
		m_pChar.reset(CharTest::MakeChar(START));
	}

	AAIMoveProbe& Probe() { return *m_pChar->GetPathfindingComponent()->GetMoveProbe(); }
	ACollisionObject* Blocker() { return m_pChar->GetPathfindingComponent()->GetBlocker(); }

	// Feet a little above the floor at y = 0; half extents (0.5, 1, 0.5).
	static constexpr TVector4 START = TVector4(0, -0.05f, 0, 1);

	std::unique_ptr<AITest::PhysicsWorld> m_pWorld;
	std::unique_ptr<CharTest::ATestChar> m_pChar;
};

TEST_F(AAIMoveProbeTest, ThePathfindingComponentMakesTheProbeAndItsResetHandsOverTheMotor)
{
	APathfindingComponent* pPathfinding = m_pChar->GetPathfindingComponent();
	ASSERT_NE(pPathfinding->GetMoveProbe(), nullptr);
	EXPECT_EQ(Probe().GetOwner(), m_pChar.get());
	pPathfinding->OnReset();
	EXPECT_EQ(Probe().GetMotor(), m_pChar->GetMotorComponent());
}

TEST_F(AAIMoveProbeTest, AGoalStraightAboveOrBelowIsReachedWithoutAQuery)
{
	// No floor at all: only the x/z distance counts.
	m_pWorld->m_oQueries.Reset();
	EXPECT_EQ(Probe().TestWalk(START, TVector4(0, -4, 0, 1), 0), PROBE_Clear);
	EXPECT_EQ(m_pWorld->m_oQueries.Total(), 0);
}

TEST_F(AAIMoveProbeTest, WalkTestAnswersWhatIsInTheWay)
{
	using OwnerType = ACollisionObject::OwnerType;
	struct Case
	{
		const char* m_szName;
		// Builds the world (a floor unless the case says otherwise); answers the blocker expected.
		std::function<ACollisionObject*(AITest::PhysicsWorld&, std::unique_ptr<Obstacle>&)> m_fnBuild;
		TVector4 m_vGoal;
		TINT m_iResult;
	};
	const TVector4 vAhead(6, 0, 0, 1);
	auto Floor = [](AITest::PhysicsWorld& w) { w.MeshFloor(0.0f); };
	const Case aCases[] = {
	    {"open floor", [&](auto& w, auto&) { return Floor(w), nullptr; }, vAhead, PROBE_Clear},
	    {"floor beyond the probe's reach", [](auto& w, auto&) { return w.MeshFloor(1.5f), nullptr; }, vAhead, PROBE_NoGround},
	    {"box body without triangles", [](auto& w, auto&) { return w.Box(TVector4(0, 1, 0, 1), TVector4(20, 1, 20, 0)), nullptr; },
	     vAhead, PROBE_Clear},
	    {"kerb stepped up onto", [&](auto& w, auto&) { return Floor(w), w.MeshKerb(2.0f, 0.3f), nullptr; }, TVector4(5, -0.3f, 0, 1),
	     PROBE_Clear},
	    {"kerb stepped over", [&](auto& w, auto&) { return Floor(w), w.MeshKerb(2.0f, 0.3f, 1.5f), nullptr; }, vAhead, PROBE_Clear},
	    {"kerb above the probe height", [&](auto& w, auto&) { return Floor(w), w.MeshKerb(2.0f, 1.5f); }, vAhead, PROBE_Blocked},
	    {"thin wall", [&](auto& w, auto&) { return Floor(w), w.ThinWall(3.0f); }, vAhead, PROBE_Blocked},
	    {"the hero",
	     [&](auto& w, auto& o) {
		     Floor(w);
		     o = std::make_unique<Obstacle>(w, OwnerType::Hero, TVector4(3, -1, 0, 1));
		     return &o->m_oObject;
	     },
	     vAhead, PROBE_HeroBlock},
	    {"another character",
	     [&](auto& w, auto& o) {
		     Floor(w);
		     o = std::make_unique<Obstacle>(w, OwnerType::Entity, TVector4(3, -1, 0, 1));
		     return &o->m_oObject;
	     },
	     vAhead, PROBE_EntityBlock},
	    {"wall beyond the goal", [&](auto& w, auto&) { return Floor(w), w.ThinWall(8.0f), nullptr; }, vAhead, PROBE_Clear},
	};
	for (const Case& rCase : aCases) {
		Fresh();
		std::unique_ptr<Obstacle> pObstacle;
		ACollisionObject* pExpected = rCase.m_fnBuild(*m_pWorld, pObstacle);
		APathfindingComponent* pPathfinding = m_pChar->GetPathfindingComponent();
		// A blocker left from before is cleared by every test.
		pPathfinding->SetBlocker(m_pChar->GetCollisionObject(), TVector4(1, 0, 0, 0));
		EXPECT_EQ(pPathfinding->GetMoveProbe()->TestWalk(START, rCase.m_vGoal, 0), rCase.m_iResult) << rCase.m_szName;
		EXPECT_EQ(pPathfinding->GetBlocker(), pExpected) << rCase.m_szName;
		if (pExpected != nullptr) {
			EXPECT_GT(pPathfinding->GetBlockerNormal().y, -0.65f) << rCase.m_szName;
		}
	}
}

TEST_F(AAIMoveProbeTest, WalkTestAnswersAlikeOverAMeshAndAHeightFieldFloor)
{
	// Both floors: 8 x 8 cells of 5 units, split along the same diagonals; off the grid lines.
	const TVector4 vStart(0.3f, -0.05f, 2.1f, 1);
	for (TBOOL bField : {TFALSE, TTRUE}) {
		Fresh();
		if (bField) m_pWorld->HeightFieldFloor(0.0f, 40.0f, 8);
		else m_pWorld->MeshFloor(0.0f, 40.0f, 8);

		// The ground sweep captures the corners of the cell triangle under the box.
		AAIMoveProbe::GroundPolyFunctor oGround;
		TFLOAT fDistance = 1.0f, fStep;
		TVector4 vNormal;
		ASSERT_NE(m_pWorld->m_pCollision->SweptBoxTest(TVector4(1.3f, -1.2f, 2.1f, 1), TVector4(0.5f, 1, 0.5f, 0), TVector4(0, 1, 0, 0),
		                                               fDistance, vNormal, 0.0f, fStep, nullptr, &oGround,
		                                               AAICollisionLayers::MASK_Move, nullptr),
		          nullptr)
		    << bField;
		ASSERT_TRUE(oGround.m_bHasTriangle) << bField;
		EXPECT_NEAR(fDistance, 0.2f, 0.01f) << bField;
		EXPECT_NEAR(vNormal.y, -1.0f, 1e-4f) << bField;
		// In the cell from (0, 0) to (5, 5): the mesh splits it along x = z, the field (whose rows
		// run towards -z) along x + z = 5.
		const TVector4 avMesh[3] = {TVector4(0, 0, 0, 1), TVector4(5, 0, 5, 1), TVector4(0, 0, 5, 1)};
		const TVector4 avField[3] = {TVector4(0, 0, 0, 1), TVector4(5, 0, 0, 1), TVector4(0, 0, 5, 1)};
		for (const TVector4& rvExpected : bField ? avField : avMesh) {
			TBOOL bFound = TFALSE;
			for (const TVector4& rvCorner : oGround.m_avTriangle) bFound |= TVector4::Distance(rvCorner, rvExpected) < 1e-3f;
			EXPECT_TRUE(bFound) << bField << " " << rvExpected.x << " " << rvExpected.z;
		}

		EXPECT_EQ(Probe().TestWalk(vStart, TVector4(6, 0, 2.1f, 1), 0), PROBE_Clear) << bField;
		EXPECT_EQ(Probe().TestWalk(vStart, TVector4(-12, 0, -9, 1), 0), PROBE_Clear) << bField;
		EXPECT_EQ(Probe().TestWalk(vStart, TVector4(30, 0, 2.1f, 1), 0), PROBE_NoGround) << bField;
		ACollisionObject* pWall = m_pWorld->ThinWall(3.0f);
		EXPECT_EQ(Probe().TestWalk(vStart, TVector4(6, 0, 2.1f, 1), 0), PROBE_Blocked) << bField;
		EXPECT_EQ(Blocker(), pWall) << bField;
	}
}

TEST_F(AAIMoveProbeTest, ABoxSweepMeetingALedgeFaceAndItsTopEdgeTogetherAnswersWithTheFace)
{
	// The box's side reaches the ledge's near face and the edge of its top at the same distance,
	// along x and, from above, along y.
	ACollisionObject* pLedge = m_pWorld->MeshKerb(2.0f, 1.5f);
	struct Case
	{
		TVector4 m_vFrom;
		TVector4 m_vDirection;
		TVector4 m_vFace;
	};
	const Case aCases[] = {
	    {TVector4(0, -1.1f, 0, 1), TVector4(1, 0, 0, 0), TVector4(-1, 0, 0, 0)},
	    {TVector4(2.3f, -4.0f, 0, 1), TVector4(0, 1, 0, 0), TVector4(0, -1, 0, 0)},
	};
	for (const Case& rCase : aCases) {
		TFLOAT fDistance = 3.0f, fStep;
		TVector4 vNormal;
		EXPECT_EQ(m_pWorld->m_pCollision->SweptBoxTest(rCase.m_vFrom, TVector4(0.5f, 1, 0.5f, 0), rCase.m_vDirection, fDistance, vNormal,
		                                               0.0f, fStep, nullptr, nullptr, AAICollisionLayers::MASK_Move, nullptr),
		          pLedge);
		EXPECT_NEAR(fDistance, 1.5f, 0.01f);
		EXPECT_NEAR(TVector4::DotProduct3(vNormal, rCase.m_vFace), 1.0f, 1e-4f) << rCase.m_vDirection.x;
	}
}

TEST_F(AAIMoveProbeTest, AHeightFieldHitCarriesTheCellTriangleThePhysicsCollidedWith)
{
	// Raised grid points, so that the two ways of splitting a cell give different surfaces.
	std::vector<TFLOAT> vecHeights(81, 0.0f);
	vecHeights[4 + 4 * 9] = 1.0f;
	vecHeights[5 + 3 * 9] = 0.5f;
	vecHeights[3 + 5 * 9] = 1.5f;
	m_pWorld->HeightFieldFloor(0.0f, 40.0f, 8, vecHeights);
	TINT iRaised = 0;
	for (TFLOAT fX = -9.9f; fX < 10.0f; fX += 0.37f) {
		for (TFLOAT fZ = -9.9f; fZ < 10.0f; fZ += 0.41f) {
			TFLOAT fDistance = 20.0f, fStep;
			TVector4 vNormal;
			AAIMoveProbe::GroundPolyFunctor oGround;
			const TVector4 vFrom(fX, -10.0f, fZ, 1);
			ASSERT_NE(m_pWorld->m_pCollision->SweptBoxTest(vFrom, TVector4(0.01f, 0.01f, 0.01f, 0), TVector4(0, 1, 0, 0), fDistance,
			                                               vNormal, 0.0f, fStep, nullptr, &oGround, AAICollisionLayers::MASK_Move,
			                                               nullptr),
			          nullptr);
			ASSERT_TRUE(oGround.m_bHasTriangle);
			// The point hit lies on the captured triangle's plane, and the normal is the face's.
			const TVector4* v = oGround.m_avTriangle;
			TVector4 vFace;
			vFace.CrossProduct(v[1] - v[0], v[2] - v[0]);
			vFace.Normalise();
			const TVector4 vHit(fX, -10.0f + fDistance + 0.01f, fZ, 1);
			EXPECT_NEAR(TVector4::DotProduct3(vHit - v[0], vFace), 0.0f, 2e-3f) << fX << " " << fZ;
			EXPECT_NEAR(std::fabs(TVector4::DotProduct3(vNormal, vFace)), 1.0f, 1e-4f) << fX << " " << fZ;
			EXPECT_LT(vNormal.y, 0.0f);
			iRaised += vHit.y < -0.01f;
		}
	}
	EXPECT_GT(iRaised, 100);
}

TEST_F(AAIMoveProbeTest, TheFlagsLeaveTheHeroOrOtherCharactersOutOfTheWalk)
{
	m_pWorld->MeshFloor(0.0f);
	Obstacle oHero(*m_pWorld, ACollisionObject::OwnerType::Hero, TVector4(3, -1, 0, 1));
	Obstacle oOther(*m_pWorld, ACollisionObject::OwnerType::Entity, TVector4(3, -1, 3, 1));
	const TVector4 vPastHero(6, 0, 0, 1);
	EXPECT_EQ(Probe().TestWalk(START, vPastHero, 0), PROBE_HeroBlock);
	EXPECT_EQ(Probe().TestWalk(START, vPastHero, APathfindingComponent::FLAG_MoveMaskNarrow), PROBE_Clear);
	EXPECT_EQ(Probe().TestWalk(START, vPastHero, APathfindingComponent::FLAG_MoveSkipsLayer4), PROBE_Clear);
	const TVector4 vPastOther(6, 0, 6, 1);
	EXPECT_EQ(Probe().TestWalk(START, vPastOther, 0), PROBE_EntityBlock);
	EXPECT_EQ(Probe().TestWalk(START, vPastOther, 0x04), PROBE_Clear);
	EXPECT_EQ(Blocker(), nullptr);
}

TEST_F(AAIMoveProbeTest, ARampOfManySmallTrianglesGivesUpAfterTheNinth)
{
	// Up a 10 degree ramp towards -x, off the grid lines. Half-unit cells: two triangles a cell;
	// a pass crosses a few of them, as the box must clear each one's edge.
	const TVector4 vStart(8, 1.2f, 5.2f, 1);
	const TVector4 vFar(-10, -1.8f, 5.2f, 1);
	const TVector4 vNear(4, 0.5f, 5.2f, 1);
	m_pWorld->Ramp(10.0f, 0.0f, 40.0f, 80);
	m_pWorld->m_oQueries.Reset();
	EXPECT_EQ(Probe().TestWalk(vStart, vFar, 0), PROBE_NoGround);
	// Nine passes of a ground sweep and a stride each; the tenth makes no query.
	EXPECT_EQ(m_pWorld->m_oQueries.m_iSweeps, 18);
	EXPECT_EQ(Blocker(), nullptr);
	EXPECT_EQ(Probe().TestWalk(vStart, vNear, 0), PROBE_Clear);

	// The same slope as two large triangles is walked to the end.
	Fresh();
	m_pWorld->Ramp(10.0f, 0.0f, 40.0f, 1);
	EXPECT_EQ(Probe().TestWalk(vStart, vFar, 0), PROBE_Clear);
}

TEST_F(AAIMoveProbeTest, FlyTestSweepsStraightFromItsOwnStart)
{
	// The wall spans z from -10 to 10; the hero and the other character stand beyond it.
	ACollisionObject* pWall = m_pWorld->ThinWall(3.0f);
	Obstacle oHero(*m_pWorld, ACollisionObject::OwnerType::Hero, TVector4(3, -1.5f, 14, 1));
	Obstacle oOther(*m_pWorld, ACollisionObject::OwnerType::Entity, TVector4(3, -1.5f, 18, 1));
	struct Case
	{
		const char* m_szName;
		TVector4 m_vStart;
		TVector4 m_vGoal;
		TUINT32 m_uiFlags;
		TINT m_iResult;
		ACollisionObject* m_pBlocker;
	};
	const Case aCases[] = {
	    {"clear", TVector4(0, -1.5f, -15, 1), TVector4(6, -1.5f, -15, 1), 0, PROBE_Clear, nullptr},
	    {"wall", TVector4(0, -1.5f, -5, 1), TVector4(6, -1.5f, -5, 1), 0, PROBE_WorldBlock, pWall},
	    {"from beyond the wall", TVector4(4, -1.5f, -5, 1), TVector4(9, -1.5f, -5, 1), 0, PROBE_Clear, nullptr},
	    {"hero", TVector4(1, -1.5f, 14, 1), TVector4(5, -1.5f, 14, 1), 0, PROBE_HeroBlock, &oHero.m_oObject},
	    {"hero left out", TVector4(1, -1.5f, 14, 1), TVector4(5, -1.5f, 14, 1), 0x02, PROBE_Clear, nullptr},
	    {"other character", TVector4(1, -1.5f, 18, 1), TVector4(5, -1.5f, 18, 1), 0x02, PROBE_EntityBlock, &oOther.m_oObject},
	    {"other character from above", TVector4(3, -5, 18, 1), TVector4(3, 0, 18, 1), 0, PROBE_EntityBlock, &oOther.m_oObject},
	};
	for (const Case& rCase : aCases) {
		EXPECT_EQ(Probe().TestFly(rCase.m_vStart, rCase.m_vGoal, rCase.m_uiFlags), rCase.m_iResult) << rCase.m_szName;
		EXPECT_EQ(Blocker(), rCase.m_pBlocker) << rCase.m_szName;
	}
}

TEST_F(AAIMoveProbeTest, JumpTestAnswersByWhatBlockedTheArc)
{
	m_pWorld->MeshFloor(0.0f);
	const TVector4 vOnFloor(0, 0, 0, 1);
	m_pChar->SetPosition(vOnFloor);
	m_pChar->GetMotorComponent()->SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	const TVector4 vGoal(1.2f, 0, 0, 1);
	EXPECT_EQ(Probe().TestJump(vOnFloor, vGoal, 0), PROBE_Clear);
	// Nothing under the end: no arc, and nothing recorded.
	EXPECT_EQ(Probe().TestJump(vOnFloor, TVector4(1.2f, -3.0f, 0, 1), 0), PROBE_NoGround);
	EXPECT_EQ(Blocker(), nullptr);
	{
		// A character in the way counts as the hero would.
		CharTest::ATestChar* pOther = CharTest::MakeChar(TVector4(0.6f, 0, 0, 1));
		std::unique_ptr<CharTest::ATestChar> pOwned(pOther);
		ACollisionOwner oOwner{ACollisionOwnerKind::Entity, pOther};
		Varen::TPhysicsObjectContainer* pBody = m_pWorld->EntityBox(&oOwner, TVector4(0.6f, -1.0f, 0, 1), TVector4(0.1f, 1.0f, 0.5f, 0));
		EXPECT_EQ(Probe().TestJump(vOnFloor, vGoal, 0), PROBE_HeroBlock);
		EXPECT_EQ(Blocker(), pOther->GetCollisionObject());
		m_pWorld->m_pManager->RemoveBody(pBody);
	}
	ACollisionObject* pWall = m_pWorld->Wall(0.7f);
	EXPECT_EQ(Probe().TestJump(vOnFloor, vGoal, 0), PROBE_Blocked);
	EXPECT_EQ(Blocker(), pWall);

	// The last-blocker test only clears the record.
	EXPECT_EQ(Probe().TestLastBlocker(vOnFloor, vGoal, 0), PROBE_NoGround);
	EXPECT_EQ(Blocker(), nullptr);
}

TEST_F(AAIMoveProbeTest, ThePhantomIsMadeOnFirstActivationAndTheWalkAnswersAlikeThroughIt)
{
	m_pWorld->MeshFloor(0.0f);
	ACollisionObject* pWall = m_pWorld->ThinWall(3.0f);
	Varen::TPhysicsManager& rPhysics = *m_pWorld->m_pManager;
	const TINT iBefore = rPhysics.GetNumPhantomsInSimulation();
	Probe().SetPhantomActive(TFALSE);
	EXPECT_EQ(Probe().GetPhantom(), nullptr);

	Probe().SetPhantomActive(TTRUE);
	ASSERT_NE(Probe().GetPhantom(), nullptr);
	EXPECT_EQ(rPhysics.GetNumPhantomsInSimulation(), iBefore + 1);
	EXPECT_EQ(Probe().TestWalk(START, TVector4(6, 0, 0, 1), 0), PROBE_Blocked);
	EXPECT_EQ(Blocker(), pWall);
	EXPECT_EQ(Probe().TestWalk(START, TVector4(2, 0, 0, 1), 0), PROBE_Clear);
	EXPECT_EQ(Varen::TPhysicsManager::GetCollisionTestFlags(Probe().GetPhantom()), AAICollisionLayers::MASK_Move);

	Probe().SetPhantomActive(TFALSE);
	EXPECT_EQ(rPhysics.GetNumPhantomsInSimulation(), iBefore);
}

TEST_F(AAIMoveProbeTest, GroundProbeWithoutAGateMakesNoQuery)
{
	ACollisionObject* pFloor = m_pWorld->MeshFloor(0.0f);
	const TVector4 vCentre(0, -1.2f, 0, 1);
	const TVector4 vHalf(0.5f, 1, 0.5f, 0);
	TFLOAT fDistance = 0.5f;
	m_pWorld->m_oQueries.Reset();
	EXPECT_FALSE(Probe().ProbeGround(fDistance, vCentre, vHalf, nullptr));
	EXPECT_EQ(m_pWorld->m_oQueries.Total(), 0);
	EXPECT_EQ(fDistance, 0.5f);

	EXPECT_TRUE(Probe().ProbeGround(fDistance, vCentre, vHalf, pFloor));
	EXPECT_NEAR(fDistance, 0.2f, 0.01f);
	fDistance = 0.1f;
	EXPECT_FALSE(Probe().ProbeGround(fDistance, vCentre, vHalf, pFloor));
}

TEST_F(AAIMoveProbeTest, AStandablePositionKeepsClearOfEveryEdgeOfItsTriangle)
{
	// One cell: two triangles meeting on the diagonal x = z; the edges at x = 20 and z = -20
	// bound the lower one.
	struct Case
	{
		const char* m_szName;
		TVector4 m_vPosition;
		TBOOL m_bStandable;
	};
	const TFLOAT fRoot2 = std::sqrt(2.0f);
	const Case aCases[] = {
	    {"0.1 from the diagonal", TVector4(0.1f / fRoot2, 0, -0.1f / fRoot2, 1), TFALSE},
	    {"0.3 from the diagonal", TVector4(0.3f / fRoot2, 0, -0.3f / fRoot2, 1), TTRUE},
	    {"0.1 from the outer edge", TVector4(19.9f, 0, -5, 1), TFALSE},
	    {"0.3 inside every edge", TVector4(19.7f, 0, -19.7f + 0.3f * fRoot2 + 0.3f, 1), TTRUE},
	    {"off the floor", TVector4(25, 0, -5, 1), TFALSE},
	};
	m_pWorld->MeshFloor(0.0f);
	for (const Case& rCase : aCases) {
		m_pChar->SetPosition(rCase.m_vPosition);
		EXPECT_EQ(Probe().IsStandablePosition(1.0f), rCase.m_bStandable) << rCase.m_szName;
	}

	// A floor without triangles is no place to stand.
	Fresh();
	m_pWorld->Box(TVector4(0, 1, 0, 1), TVector4(20, 1, 20, 0));
	m_pChar->SetPosition(TVector4(0, 0, 0, 1));
	EXPECT_FALSE(Probe().IsStandablePosition(1.0f));
}

TEST_F(AAIMoveProbeTest, AdjustForStepLiftsOverAKerbByTheStepHeight)
{
	const TVector4 vStart(1.0f, -1.05f, 0, 1);
	const TVector4 vDirection(1, 0, 0, 0);
	const TFLOAT fStep = 0.3f;
	struct Case
	{
		const char* m_szName;
		std::function<ACollisionObject*(AITest::PhysicsWorld&)> m_fnBuild;
		TVector4 m_vPosition;
		TINT m_iResult;
		TFLOAT m_fEndY;
		TBOOL m_bBlocked;
	};
	const Case aCases[] = {
	    // Settled 0.05 above the floor, then lifted by exactly the step onto the kerb.
	    {"kerb", [&](auto& w) { return w.MeshKerb(2.3f, fStep); }, TVector4(2.0f, -1.2f, 0, 1), 1, -1.05f - fStep, TFALSE},
	    {"nothing in the way", [](auto&) { return nullptr; }, TVector4(2.0f, -1.2f, 0, 1), 1, -1.05f, TFALSE},
	    {"wall higher than the step", [&](auto& w) { return w.ThinWall(2.3f); }, TVector4(2.0f, -1.2f, 0, 1), -3, -1.05f - fStep, TTRUE},
	    {"no ground below", [](auto&) { return nullptr; }, TVector4(2.0f, -3.0f, 0, 1), -1, -3.0f, TFALSE},
	};
	for (const Case& rCase : aCases) {
		Fresh();
		ACollisionObject* pFloor = m_pWorld->MeshFloor(0.0f);
		ACollisionObject* pObstacle = rCase.m_fnBuild(*m_pWorld);
		TVector4 vPosition = rCase.m_vPosition;
		TUINT32 uiFlags = 0;
		EXPECT_EQ(Probe().AdjustForStep(vStart, vDirection, vPosition, fStep, uiFlags, pFloor), rCase.m_iResult) << rCase.m_szName;
		EXPECT_NEAR(vPosition.y, rCase.m_fEndY, 1e-3f) << rCase.m_szName;
		EXPECT_EQ(vPosition.x, rCase.m_vPosition.x) << rCase.m_szName;
		EXPECT_EQ(Blocker(), rCase.m_bBlocked ? pObstacle : nullptr) << rCase.m_szName;
	}
}

} // namespace
