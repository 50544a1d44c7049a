// The move helper on prepared sweeps: steps, slides, masks and contacts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Physics/TPhysicsPhantomContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/AMoveHelper.h"
#include "game/Entities/APathfindingComponent.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/support/AssertCapture.h"

using CollisionTest::FakePhysics;
using CollisionTest::WorldThing;
using Varen::TMatrix44;
using Varen::TPhysicsContact;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;
using VarenTest::AssertCapture;

namespace {

// The normal of a wall that stands in the way of movement along +x.
const TVector4 MOVE_HELPER_FACING_MINUS_X(-1, 0, 0, 1);

class Walker : public ABaseEntity
{
public:
	// The members are built in the order of their declaration, so the motor exists before the path
	// component is given its address.
	Walker() : m_oObject(this, ACollisionObject::OwnerType::Entity, 255), m_oMotor(this), m_oPathfinding(this, &m_oMotor)
	{
		TMatrix44 mTransform = TMatrix44::IDENTITY;
		// Up is -y in this world: a smaller y is higher. The height sums in the tests below depend
		// on it.
		mTransform.LookAtDirection(TVector4(0, 0, 1, 0), TVector4(0, -1, 0, 0));
		mTransform.SetTranslation(TVector4(0, -1, 0, 1));
		SetTransform(mTransform);
		SetBoundingExtents(TVector4(0.5f, 1.0f, 0.5f, 0));
	}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	// Null unless a test sets the flag, so a plain Walker is moved without path flags to narrow
	// its mask.
	APathfindingComponent* GetPathfindingComponent() override { return m_bPathfinding ? &m_oPathfinding : nullptr; }
	TFLOAT GetProbeHeight() const override { return 0.5f; }

	ACollisionObject m_oObject;
	AGndMotorComponent m_oMotor;
	APathfindingComponent m_oPathfinding;
	bool m_bPathfinding = false;
};

class AMoveHelperTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pWalker = std::make_unique<Walker>();
		// Things 0 to 4 serve as obstacles of the sweeps; thing 5 is kept for a contact noted
		// beforehand.
		for (int i = 0; i < 6; i++) m_vecThings.push_back(std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_MESH));
	}
	void TearDown() override
	{
		// The console variables are global, so a value changed by one test would carry over into
		// the next. The slide numbers below are worked out with a bump of 0.2 and an offset of
		// 0.003.
		g_oCollisionFriction.SetFloat(1.0f);
		g_oCollisionBump.SetFloat(0.2f);
		g_oCollisionOffset.SetFloat(0.003f);
	}

	TVector4 Foot() const { return m_pWalker->GetFootPosition(); }
	TFLOAT HalfHeight() const { return m_pWalker->GetBoundingExtents().y; }

	// A wall hit at a fraction of a sweep; its triangle stands a_fRise above the box's feet.
	TPhysicsContact WallHit(int a_iThing, TFLOAT a_fFraction, const TVector4& a_rvNormal, TFLOAT a_fFeetY, TFLOAT a_fRise)
	{
		// The first corner is the top one: feet at 0 and a rise of 5 put it at y -5. Prepared hits
		// refer to this one member, so a later call with other heights would also change the
		// triangle of hits prepared earlier.
		m_vecTriangle = {TVector4(0, a_fFeetY - a_fRise, 0, 1), TVector4(0, a_fFeetY, 1, 1), TVector4(0, a_fFeetY + 1, 0, 1)};
		return FakePhysics::Hit(&m_vecThings[size_t(a_iThing)]->m_oBody, a_fFraction, a_rvNormal, m_vecTriangle.data());
	}

	TVector4 Move(const TVector4& a_rvDisplacement, TVector4& a_rvPosition, AMoveHelper::ContactList* a_pContacts = nullptr,
	              TBOOL a_bNoCollision = TFALSE)
	{
		return AMoveHelper::Move(m_pWalker.get(), a_rvDisplacement, a_pContacts, TFALSE, TVector4(0, 0, 0, 0), nullptr,
		                         a_bNoCollision, nullptr, a_rvPosition);
	}

	FakePhysics m_oPhysics;
	ACollisionManager2 m_oManager;
	std::unique_ptr<Walker> m_pWalker;
	std::vector<std::unique_ptr<WorldThing>> m_vecThings;
	std::vector<TVector4> m_vecTriangle;
};

TEST_F(AMoveHelperTest, NoDisplacementOrNoCollisionMovesWithoutASweep)
{
	TVector4 vPosition;
	TVector4 vMoved = Move(TVector4(0, 0, 0, 0), vPosition);
	EXPECT_EQ(vMoved.MagnitudeSq(), 0.0f);
	EXPECT_FLOAT_EQ(vPosition.x, Foot().x);
	// Without a sweep, too, the position handed back lies half a height below the foot position
	// that the entity reports.
	EXPECT_FLOAT_EQ(vPosition.y, Foot().y + HalfHeight());

	vMoved = Move(TVector4(2, 0, 1, 0), vPosition, nullptr, TTRUE);
	EXPECT_FLOAT_EQ(vMoved.x, 2.0f);
	EXPECT_FLOAT_EQ(vPosition.x, Foot().x + 2.0f);
	EXPECT_FLOAT_EQ(vPosition.y, Foot().y + HalfHeight());
	// Covers both moves above: neither the zero displacement nor the one without collision asks
	// the physics anything.
	EXPECT_TRUE(m_oPhysics.m_vecQueries.empty());
}

TEST_F(AMoveHelperTest, AClearPathTakesTheWholeDisplacementPastTheEntitysOwnBody)
{
	auto pOwn = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	// The body keeps a pointer to this local, so it has to live until the sweep is done. It names
	// the walker as owner, and that is what makes the hit at 0.1 be passed over instead of cutting
	// the move short.
	ACollisionOwner oOwner = {ACollisionOwnerKind::Entity, m_pWalker.get()};
	pOwn->m_oBody.m_pUserData = &oOwner;
	m_oPhysics.Prepare({FakePhysics::Hit(&pOwn->m_oBody, 0.1f, MOVE_HELPER_FACING_MINUS_X)});
	TVector4 vPosition;
	TVector4 vMoved = Move(TVector4(3, 0, 4, 0), vPosition);
	EXPECT_FLOAT_EQ(vMoved.x, 3.0f);
	EXPECT_FLOAT_EQ(vMoved.z, 4.0f);
	EXPECT_FLOAT_EQ(vPosition.z, Foot().z + 4.0f);
	EXPECT_FLOAT_EQ(vPosition.y, Foot().y + HalfHeight());
	ASSERT_EQ(m_oPhysics.m_vecQueries.size(), 1u);
	const FakePhysics::Query& rQuery = m_oPhysics.m_vecQueries[0];
	EXPECT_EQ(rQuery.m_iShapeType, Varen::TShapeBaseClass::SHAPE_BOX);
	// The mask for a walker without a path component, and the starting point of the narrowed masks
	// in the next test.
	EXPECT_EQ(rQuery.m_uiLayers, 0x87u);
	EXPECT_FLOAT_EQ(rQuery.m_vStart.y, Foot().y) << "the box sweeps from the feet";
	EXPECT_FLOAT_EQ(rQuery.m_vEnd.z, Foot().z + 4.0f);
}

TEST_F(AMoveHelperTest, PathfindingFlagsNarrowTheSweepMask)
{
	m_pWalker->m_bPathfinding = true;
	// A helper in the simulation goes with the sweep; it is told the mask.
	Varen::TPhysicsPhantomContainer oHelper;
	oHelper.m_uiFlags = Varen::TPhysicsPhantomContainer::PPF_IN_SIMULATION;
	const struct
	{
		TUINT32 m_uiFlags;
		TUINT32 m_uiMask;
	} aCases[] = {{0, 0x87}, {0x2, 0x83}, {0x20, 0x83}, {0x8, 0x06}, {0x2 | 0x8, 0x02}, {0x20 | 0x8, 0x02}};
	for (const auto& rCase : aCases) {
		m_pWalker->m_oPathfinding.SetFlags(rCase.m_uiFlags);
		m_oPhysics.m_vecQueries.clear();
		// Empties the trace, so that the comparison at the end of the loop sees the one message of
		// this row's move.
		m_oPhysics.Take();
		TVector4 vPosition;
		AMoveHelper::Move(m_pWalker.get(), TVector4(1, 0, 0, 0), nullptr, TFALSE, TVector4(0, 0, 0, 0), nullptr, TFALSE, &oHelper,
		                  vPosition);
		ASSERT_EQ(m_oPhysics.m_vecQueries.size(), 1u);
		EXPECT_EQ(m_oPhysics.m_vecQueries[0].m_uiLayers, rCase.m_uiMask) << rCase.m_uiFlags;
		EXPECT_EQ(m_oPhysics.m_vecQueries[0].m_pHelper, &oHelper);
		EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"helper mask " + CollisionTest::Hex(rCase.m_uiMask)}));
	}
}

// Head on into an obstacle whose top is 0.3 above the feet, a character standing on the ground
// (so stepping by its probe height of 0.5) starts its slide 0.3 + 0.095 higher; glancing, or in
// the air, it does not.
TEST_F(AMoveHelperTest, HeadOnIntoALowObstacleTheSlideStartsAboveIt)
{
	m_pWalker->m_bPathfinding = true;
	// The sweep starts at the foot position, and the underside of its box lies half a height below
	// that, at a larger y. The obstacle's rise is measured from this underside.
	const TFLOAT fBoxFeet = Foot().y + HalfHeight();
	const struct
	{
		const char* m_szName;
		TVector4 m_vNormal;
		TFLOAT m_fGroundDistance;
		TFLOAT m_fRaise;
	} aCases[] = {
		{"head on", MOVE_HELPER_FACING_MINUS_X, 0.01f, 0.395f},
		{"glancing", TVector4(-0.7f, 0, -0.714f, 1), 0.01f, 0.0f},
		{"off the ground", MOVE_HELPER_FACING_MINUS_X, 0.05f, 0.0f},
		{"onto a slope", TVector4(-0.6f, -0.8f, 0, 1), 0.01f, 0.0f},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_pWalker->m_oMotor.SetGround(AGndMotorComponent::GROUND_World, rCase.m_fGroundDistance);
		m_oPhysics.m_vecQueries.clear();
		// One hit is prepared for two sweeps. The first sweep uses it up and the slide finds its
		// way free.
		m_oPhysics.Prepare({WallHit(0, 0.5f, rCase.m_vNormal, fBoxFeet, 0.3f)});
		TVector4 vPosition;
		TVector4 vMoved = Move(TVector4(2, 0, 0, 0), vPosition);
		ASSERT_EQ(m_oPhysics.m_vecQueries.size(), 2u);
		const FakePhysics::Query& rSlide = m_oPhysics.m_vecQueries[1];
		// Raising subtracts from y. In the first row the start is 0.3 + 0.095 = 0.395 higher, in
		// the other rows it stays at the foot position.
		EXPECT_NEAR(rSlide.m_vStart.y, Foot().y - rCase.m_fRaise, 1e-5f);
		EXPECT_FLOAT_EQ(rSlide.m_vStart.x, Foot().x) << "the slide starts again from the start";
		EXPECT_FLOAT_EQ(rSlide.m_vEnd.x, Foot().x + 2.0f);
		// Nothing in the slide's way: the whole displacement, from the raised start.
		EXPECT_FLOAT_EQ(vMoved.x, 2.0f);
		// The lift is not part of the returned displacement: it shows in the position alone, so a
		// caller that adds the displacement itself would miss it.
		EXPECT_EQ(vMoved.y, 0.0f);
		EXPECT_NEAR(vPosition.y, Foot().y - rCase.m_fRaise + HalfHeight(), 1e-5f);
	}
}

// Glancing along a wall that faces -x, the leftover keeps all of its part along the wall and
// "collision_bump" of its part away from it; with no bump a head-on hit stops the slide.
TEST_F(AMoveHelperTest, ASlideKeepsTheAlongWallPartAndBumpsOffByTheBumpFactor)
{
	const TVector4 vStart(0, 0, 0, 1);
	// A hit at 0.4 of (3, 0, 4) is at (1.2, 0, 1.6) and leaves (1.8, 0, 2.4) to slide.
	m_oPhysics.Prepare({WallHit(0, 0.4f, MOVE_HELPER_FACING_MINUS_X, 0, 5)});
	TVector4 vDisplacement(3, 0, 4, 0);
	TVector4 vPosition;
	EXPECT_TRUE(AMoveHelper::Slide(m_pWalker.get(), vStart, vDisplacement, vPosition, nullptr, TFALSE, TVector4(0, 0, 0, 0),
	                               nullptr, nullptr));
	ASSERT_EQ(m_oPhysics.m_vecQueries.size(), 2u);
	const FakePhysics::Query& rSecond = m_oPhysics.m_vecQueries[1];
	EXPECT_NEAR(rSecond.m_vEnd.x - rSecond.m_vStart.x, -0.36f, 1e-5f) << "20 % of the 1.8 away from the wall";
	EXPECT_NEAR(rSecond.m_vEnd.z - rSecond.m_vStart.z, 2.4f, 1e-5f) << "all of the 2.4 along it";
	EXPECT_NEAR(rSecond.m_vStart.x, 1.2f - 0.003f, 1e-5f) << "pushed off the wall by the offset";
	// The displacement goes in as the wish and comes out as the way made: 1.2 - 0.003 - 0.36 =
	// 0.837 in x, and 1.6 + 2.4 = 4 in z.
	EXPECT_NEAR(vDisplacement.x, 1.2f - 0.003f - 0.36f, 1e-5f);
	EXPECT_NEAR(vDisplacement.z, 4.0f, 1e-5f);
	EXPECT_NEAR(vPosition.x, vDisplacement.x, 1e-5f);

	g_oCollisionBump.SetFloat(0.0f);
	m_oPhysics.m_vecQueries.clear();
	m_oPhysics.Prepare({WallHit(0, 0.4f, MOVE_HELPER_FACING_MINUS_X, 0, 5)});
	// Head on, the leftover (3, 0, 0) has no part along the wall, and a bump of 0 takes away the
	// rest. The walker stops at 5 * 0.4 - 0.003 = 1.997.
	vDisplacement = TVector4(5, 0, 0, 0);
	AMoveHelper::Slide(m_pWalker.get(), vStart, vDisplacement, vPosition, nullptr, TFALSE, TVector4(0, 0, 0, 0), nullptr, nullptr);
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 1u) << "nothing left to slide";
	EXPECT_NEAR(vDisplacement.x, 2.0f - 0.003f, 1e-5f);
}

TEST_F(AMoveHelperTest, APlaneKeepsTheSlideInIt)
{
	// The plane's normal is +y, so of (1, 2, 0) the sweep covers (1, 0, 0).
	TVector4 vDisplacement(1, 2, 0, 0);
	TVector4 vPosition;
	AMoveHelper::Slide(m_pWalker.get(), TVector4(0, 0, 0, 1), vDisplacement, vPosition, nullptr, TTRUE, TVector4(0, 1, 0, 0),
	                   nullptr, nullptr);
	ASSERT_EQ(m_oPhysics.m_vecQueries.size(), 1u);
	EXPECT_FLOAT_EQ(m_oPhysics.m_vecQueries[0].m_vEnd.y, 0.0f);
	EXPECT_FLOAT_EQ(vPosition.x, 1.0f);
	EXPECT_EQ(vDisplacement.y, 2.0f) << "y stays the caller's while no hit was steep";
}

// Every sweep hits another object: one sweep, then four slide passes; the list, holding two
// contacts already, takes three more and drops the sixth.
TEST_F(AMoveHelperTest, AMoveSweepsAtMostFiveTimesAndNotesAtMostFiveContacts)
{
	AMoveHelper::ContactList oContacts;
	ACollisionObject oEarlier(nullptr, ACollisionObject::OwnerType::World, 255);
	AMoveHelper::AddContact(&oContacts, &oEarlier, TVector4(0, -1, 0, 0));
	AMoveHelper::AddContact(&oContacts, &m_vecThings[5]->m_oObject, TVector4(0, -1, 0, 0));
	// An object already in the list is not entered twice, so three calls leave two contacts.
	AMoveHelper::AddContact(&oContacts, &oEarlier, TVector4(0, -1, 0, 0));
	ASSERT_EQ(oContacts.Size(), 2);
	const TVector4 avNormals[2] = {MOVE_HELPER_FACING_MINUS_X, TVector4(0, 0, -1, 1)};
	// Eight hits are prepared, more than the five sweeps use, so the limit ends the move and not a
	// lack of hits. The normals alternate between -x and -z, and i % 5 keeps thing 5 out, which is
	// in the list already.
	for (int i = 0; i < 8; i++) m_oPhysics.Prepare({WallHit(i % 5, 0.1f, avNormals[i % 2], 0, 5)});
	AssertCapture oCapture;
	TVector4 vPosition;
	Move(TVector4(3, 0, 3, 0), vPosition, &oContacts);
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 5u);
	ASSERT_EQ(oContacts.Size(), 5);
	// Slot 2 holds thing 1: the opening sweep's hit on thing 0 enters no contact. The slide passes
	// hit things 1 to 4; the first three fill slots 2 to 4 and thing 4 finds the list full.
	EXPECT_EQ(oContacts[2].m_pObject, &m_vecThings[1]->m_oObject);
	EXPECT_EQ(oContacts[4].m_pObject, &m_vecThings[3]->m_oObject);
	EXPECT_EQ(oContacts[2].m_vNormal.z, -1.0f);
	EXPECT_EQ(oCapture.Count(), 0u) << "a full list is not pushed";

	AMoveHelper::MoveHelperFunctor oFunctor(&oContacts, &oEarlier);
	// A touch reported through the functor meets the same limit: the list stays at five.
	EXPECT_FALSE(oFunctor.OnTouch(&m_vecThings[4]->m_oObject));
	EXPECT_EQ(oContacts.Size(), 5);
	EXPECT_TRUE(oFunctor.IgnoreObject(&oEarlier));
}

// Ground triangles wholly above the slide's height limit (the feet) are passed over.
TEST_F(AMoveHelperTest, TheSlideFilterPassesOverGroundAboveTheFeet)
{
	AMoveHelper::SlideCollisionFunctor oFunctor(nullptr, nullptr);
	oFunctor.SetHeightLimit(2.0f);
	const TVector4 avAbove[3] = {TVector4(0, 1, 0, 1), TVector4(1, 1.5f, 0, 1), TVector4(0, 1.9f, 1, 1)};
	// One corner at y 2.5 lies below the limit of 2, and that is enough for the triangle not to
	// count as above the feet.
	const TVector4 avReaching[3] = {TVector4(0, 1, 0, 1), TVector4(1, 2.5f, 0, 1), TVector4(0, 1.9f, 1, 1)};
	const TVector4 vGround(0, -1, 0, 0);
	// True is the answer for a triangle that is to be passed over. It takes a ground normal and
	// three corners above the limit; the checks below each take away one of these conditions.
	EXPECT_TRUE(oFunctor.AcceptSweepHit(vGround, avAbove));
	EXPECT_FALSE(oFunctor.AcceptSweepHit(vGround, avReaching));
	EXPECT_FALSE(oFunctor.AcceptSweepHit(TVector4(-1, 0, 0, 0), avAbove)) << "a wall";
	EXPECT_FALSE(oFunctor.AcceptSweepHit(vGround, nullptr)) << "no triangle";
}

} // namespace
