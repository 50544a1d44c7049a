// The collision queries on prepared hits: owners, functors, steps and the geometry helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/ABaseEntity.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/support/AssertCapture.h"

using CollisionTest::FakePhysics;
using CollisionTest::WorldThing;
using Varen::TMatrix44;
using Varen::TPhysicsContact;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

namespace {

// The y axis points down, so a normal facing up has y = -1.
const TVector4 UP(0, -1, 0, 1);
const TVector4 FACING_MINUS_X(-1, 0, 0, 1);

// Writes down each hook as it is called, so a test can compare the exact order in which a query
// consults its functor. The answers are set through the public fields: contacts and normals are
// refused as a whole, objects by one pointer.
class RecordingFunctor : public ACollisionFunctor
{
public:
	// Despite the name, returning true refuses the hit: with m_bRejectContacts set, a ray ends up
	// with no hit at all. The recorded text also tells whether the query passed a triangle along.
	TBOOL AcceptSweepHit(const TVector4&, const TVector4* a_pTriangle) override
	{
		m_vecCalls.push_back(a_pTriangle != nullptr ? "contact triangle" : "contact");
		return m_bRejectContacts;
	}
	TBOOL RejectSphereSweepHit(const TVector4&) override { return Normal("swept"); }
	TBOOL RejectSphereOverlapHit(const TVector4&) override { return Normal("overlap"); }
	TBOOL RejectHit(const TVector4&) override { return Normal("normal"); }
	TBOOL IgnoreObject(ACollisionObject* a_pObject) override
	{
		m_vecCalls.push_back("object");
		// The null test keeps an unset m_pRejected from matching a hit that has no object.
		return a_pObject != nullptr && a_pObject == m_pRejected;
	}
	void OnHitAccepted(const TVector4* a_pTriangle, TFLOAT a_fDistance) override
	{
		m_vecCalls.push_back(a_pTriangle != nullptr ? "accepted triangle" : "accepted");
		m_fAcceptedDistance = a_fDistance;
	}

	std::vector<std::string> m_vecCalls;
	TBOOL m_bRejectContacts = TFALSE;
	TBOOL m_bRejectNormals = TFALSE;
	ACollisionObject* m_pRejected = nullptr;
	// A real distance is not negative, so -1 shows that no hit was ever accepted.
	TFLOAT m_fAcceptedDistance = -1.0f;

private:
	// The three hooks that judge a normal share one answer and differ only in the text recorded,
	// which shows which of them a query used.
	TBOOL Normal(const char* a_szKind)
	{
		m_vecCalls.push_back(a_szKind);
		return m_bRejectNormals;
	}
};

class ACollisionManager2Test : public testing::Test
{
protected:
	// A mesh hit whose triangle's highest corner lies a_fRise above a_fFeet (y-down).
	static std::vector<TVector4> TriangleRisingAbove(TFLOAT a_fFeet, TFLOAT a_fRise)
	{
		// Higher means a smaller y. With the feet at 0 and a rise of 0.3 the corners lie at -0.3,
		// 0.2 and 0.7, so only the first corner gives the rise. The caller must keep the returned
		// vector alive, because the prepared hit is given a pointer to its data.
		const TFLOAT fTop = a_fFeet - a_fRise;
		return {TVector4(0, fTop, 0, 1), TVector4(1, fTop + 0.5f, 0, 1), TVector4(0, fTop + 1.0f, 1, 1)};
	}

	FakePhysics m_oPhysics;
	ACollisionManager2 m_oManager;
};

// Each query runs once on a prepared pair of hits: a nearer one on the ignored owner, a farther
// one on another. It answers with the farther owner and that hit's distance.
TEST_F(ACollisionManager2Test, EveryCastPassesOverTheIgnoredOwnerToTheFartherHit)
{
	auto pIgnored = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	auto pOther = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	const TVector4 vStart(0, 0, 0, 1);
	const TVector4 vDirection(1, 0, 0, 0);
	enum Query
	{
		SWEPT_BOX,
		SWEPT_SPHERE,
		RAY,
		RAY_SURFACE,
	};
	for (Query eQuery : {SWEPT_BOX, SWEPT_SPHERE, RAY, RAY_SURFACE}) {
		SCOPED_TRACE(eQuery);
		// Hits carry a fraction of the cast. Over a length of 4 the ignored hit lies at 1 and the
		// other at 2, so the distance alone would reveal a query that stopped at the wrong one.
		// Only the farther hit has the surface value 0x40.
		m_oPhysics.Prepare({FakePhysics::Hit(&pIgnored->m_oBody, 0.25f, FACING_MINUS_X),
		                    FakePhysics::Hit(&pOther->m_oBody, 0.5f, FACING_MINUS_X, nullptr, 0x40)});
		// The distance works both ways: it goes in as the length of the cast and comes back as the
		// distance of the hit, so it is set anew for every query.
		TFLOAT fDistance = 4.0f;
		TVector4 vNormal(9, 9, 9, 9);
		TFLOAT fStep = 5.0f;
		TUINT32 uiSurface = 0;
		ACollisionObject* pIgnore = &pIgnored->m_oObject;
		ACollisionObject* pHit = nullptr;
		switch (eQuery) {
		case SWEPT_BOX:
			pHit = m_oManager.SweptBoxTest(vStart, TVector4(1, 1, 1, 0), vDirection, fDistance, vNormal, 0.0f, fStep, pIgnore,
			                               nullptr, 0x87, nullptr);
			break;
		case SWEPT_SPHERE:
			pHit = ACollisionManager2::SweptSphereTest(vStart, 0.5f, vDirection, fDistance, vNormal, 0.0f, fStep, pIgnore, nullptr, 0x87);
			break;
		case RAY: pHit = ACollisionManager2::RayTest(vStart, vDirection, fDistance, vNormal, pIgnore, nullptr, 0x87, nullptr); break;
		case RAY_SURFACE: pHit = ACollisionManager2::RaySurfaceTest(vStart, vDirection, fDistance, pIgnore, nullptr, 0x87, &uiSurface); break;
		}
		EXPECT_EQ(pHit, &pOther->m_oObject);
		EXPECT_FLOAT_EQ(fDistance, 2.0f);
		// The surface query has no normal output, so its surface value is checked instead.
		if (eQuery != RAY_SURFACE) EXPECT_EQ(vNormal.x, -1.0f);
		else EXPECT_EQ(uiSurface, 0x40u);
		ASSERT_FALSE(m_oPhysics.m_vecQueries.empty());
		const FakePhysics::Query& rQuery = m_oPhysics.m_vecQueries.back();
		EXPECT_EQ(rQuery.m_uiLayers, 0x87u);
		// The cast must span the full length passed in; the shorter distance written back belongs
		// to the result only.
		EXPECT_FLOAT_EQ(rQuery.m_vEnd.x, 4.0f);
	}
	// Prepare replaces the hits but keeps the log of queries, so the entries stand in the order of
	// the loop: box, sphere, then the rays.
	const std::vector<FakePhysics::Query>& rQueries = m_oPhysics.m_vecQueries;
	EXPECT_EQ(rQueries[0].m_iShapeType, Varen::TShapeBaseClass::SHAPE_BOX);
	EXPECT_EQ(rQueries[1].m_iShapeType, Varen::TShapeBaseClass::SHAPE_SPHERE);
	EXPECT_EQ(rQueries[2].m_strKind, "ray");
}

TEST_F(ACollisionManager2Test, AFunctorThatRejectsEveryContactLeavesNoHitAndHearsNoAcceptance)
{
	auto pMesh = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_MESH);
	auto pBox = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	const std::vector<TVector4> vecTriangle = TriangleRisingAbove(0.0f, 1.0f);
	RecordingFunctor oFunctor;
	oFunctor.m_bRejectContacts = TTRUE;
	// The mesh hit comes with a triangle and the box hit without one, so the two contact calls can
	// be told apart in the record.
	m_oPhysics.Prepare({FakePhysics::Hit(&pMesh->m_oBody, 0.1f, UP, vecTriangle.data()), FakePhysics::Hit(&pBox->m_oBody, 0.2f, UP)});
	TFLOAT fDistance = 10.0f;
	TVector4 vNormal(7, 7, 7, 7);
	EXPECT_EQ(ACollisionManager2::RayTest(TVector4(0, -5, 0, 1), TVector4(0, 1, 0, 0), fDistance, vNormal, nullptr, &oFunctor, 1, nullptr),
	          nullptr);
	// With every hit refused, the distance and normal must keep the caller's values, so a caller
	// may reuse them after a miss.
	EXPECT_EQ(fDistance, 10.0f);
	EXPECT_EQ(vNormal.x, 7.0f);
	// For each hit the object is asked about first and the contact second. No acceptance follows,
	// since nothing was taken.
	EXPECT_EQ(oFunctor.m_vecCalls, (std::vector<std::string>{"object", "contact triangle", "object", "contact"}));

	// Accepting, the functor hears the triangle and the distance of the hit taken.
	oFunctor.m_vecCalls.clear();
	oFunctor.m_bRejectContacts = TFALSE;
	// The distance is still 10 from the refused cast, so a hit at fraction 0.1 is accepted at
	// distance 1.
	m_oPhysics.Prepare({FakePhysics::Hit(&pMesh->m_oBody, 0.1f, UP, vecTriangle.data())});
	EXPECT_EQ(ACollisionManager2::RayTest(TVector4(0, -5, 0, 1), TVector4(0, 1, 0, 0), fDistance, vNormal, nullptr, &oFunctor, 1, nullptr),
	          &pMesh->m_oObject);
	EXPECT_EQ(oFunctor.m_vecCalls, (std::vector<std::string>{"object", "contact triangle", "accepted triangle"}));
	EXPECT_FLOAT_EQ(oFunctor.m_fAcceptedDistance, 1.0f);
}

TEST_F(ACollisionManager2Test, FilterHooksOfTheOtherQueriesAreEachAskedForEveryHit)
{
	auto pFirst = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	auto pSecond = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	TPhysicsContact oFirst = FakePhysics::Hit(&pFirst->m_oBody, 0.2f, UP);
	TPhysicsContact oSecond = FakePhysics::Hit(&pSecond->m_oBody, 0.4f, FACING_MINUS_X);
	// The position is chosen for the overlap query below: (3, 4, 0) lies 5 from the origin.
	oSecond.m_vPosition = TVector4(3, 4, 0, 1);
	RecordingFunctor oFunctor;
	// The first hit is refused through its object, and the second is the one each query should
	// return.
	oFunctor.m_pRejected = &pFirst->m_oObject;

	m_oPhysics.Prepare({oFirst, oSecond});
	TVector4 vNormal;
	EXPECT_EQ(ACollisionManager2::BoxOverlapTest(TVector4(0, 0, 0, 1), TVector4(1, 1, 1, 0), vNormal, nullptr, &oFunctor, 3),
	          &pSecond->m_oObject);
	EXPECT_EQ(vNormal.x, -1.0f);
	// The normal hook is asked about the first hit even though its object has already been
	// refused. A functor that keeps count in its hooks therefore sees every hit.
	EXPECT_EQ(oFunctor.m_vecCalls, (std::vector<std::string>{"object", "normal", "object", "normal"}));

	oFunctor.m_vecCalls.clear();
	// A query uses up the prepared hits, so they are prepared again before each one.
	m_oPhysics.Prepare({oFirst, oSecond});
	TFLOAT fDistance = -1.0f;
	ACollisionManager2::SphereOverlapTest(0, 0, 0, fDistance, vNormal, nullptr, &oFunctor, 3);
	// An overlap has no cast length to scale, so the distance comes from the contact position: the
	// square root of 9 + 16 is 5. The -1 passed in plays no part in it.
	EXPECT_FLOAT_EQ(fDistance, 5.0f);
	EXPECT_EQ(oFunctor.m_vecCalls, (std::vector<std::string>{"object", "overlap", "object", "overlap"}));
	EXPECT_EQ(m_oPhysics.m_vecQueries.back().m_iShapeType, Varen::TShapeBaseClass::SHAPE_SPHERE);

	oFunctor.m_vecCalls.clear();
	m_oPhysics.Prepare({oFirst, oSecond});
	fDistance = 10.0f;
	TFLOAT fStep = 3.0f;
	EXPECT_EQ(ACollisionManager2::SweptSphereTest(TVector4(0, 0, 0, 1), 1.0f, TVector4(1, 0, 0, 0), fDistance, vNormal, 0.0f, fStep,
	                                              nullptr, &oFunctor, 3),
	          &pSecond->m_oObject);
	EXPECT_EQ(oFunctor.m_vecCalls, (std::vector<std::string>{"object", "swept", "object", "swept"}));
	EXPECT_EQ(fStep, 3.0f) << "a box hit writes no step";
}

// Box sweeps against mesh triangles, boxes and nothing, by the step height; the box's feet lie
// at its centre's y plus its half height.
TEST_F(ACollisionManager2Test, SweptBoxStepsOverMeshTrianglesByTheirTop)
{
	auto pMesh = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_MESH);
	auto pBox = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	auto pCompound = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_CSG);
	const TVector4 vCentre(0, -1, 0, 1);
	const TVector4 vHalf(0.5f, 1.0f, 0.5f, 0);
	// With the centre at y = -1 and a half height of 1 the feet lie at 0, so each case's rise is
	// simply the triangle top's height above 0.
	const TFLOAT fFeet = vCentre.y + vHalf.y;
	const struct
	{
		WorldThing* m_pThing;
		TFLOAT m_fRise; // how far the triangle's top lies above the feet
		TFLOAT m_fStepHeight;
		TFLOAT m_fStep;
	} aCases[] = {
		{pMesh.get(), 0.3f, 0.5f, 0.3f},     {pMesh.get(), 0.3f, 0.2f, -1.0f},   {pMesh.get(), -0.1f, 0.5f, 0.0f},
		{pMesh.get(), -0.1f, 0.11f, 0.0f},   {pMesh.get(), -0.1f, 0.1f, -1.0f},  {pMesh.get(), -0.1f, 0.05f, -1.0f},
		{pMesh.get(), 0.3f, 0.0f, -1.0f},    {pBox.get(), 0.0f, 0.0f, -2.0f},    {pCompound.get(), 0.0f, 0.5f, -1.0f},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "rise " << rCase.m_fRise << " step height " << rCase.m_fStepHeight);
		const std::vector<TVector4> vecTriangle = TriangleRisingAbove(fFeet, rCase.m_fRise);
		m_oPhysics.Prepare({FakePhysics::Hit(&rCase.m_pThing->m_oBody, 0.5f, FACING_MINUS_X, vecTriangle.data())});
		TFLOAT fDistance = 2.0f;
		TVector4 vNormal;
		// No case expects 99, so finding it afterwards would mean the sweep never wrote the step.
		TFLOAT fStep = 99.0f;
		EXPECT_EQ(m_oManager.SweptBoxTest(vCentre, vHalf, TVector4(1, 0, 0, 0), fDistance, vNormal, rCase.m_fStepHeight, fStep,
		                                  nullptr, nullptr, 0x87, nullptr),
		          &rCase.m_pThing->m_oObject);
		EXPECT_NEAR(fStep, rCase.m_fStep, 1e-5f);
		// The hit is reported whether or not it can be stepped over: half of the sweep length 2 is
		// 1 in every case.
		EXPECT_FLOAT_EQ(fDistance, 1.0f);
	}

	TFLOAT fDistance = 2.0f;
	TVector4 vNormal(5, 5, 5, 5);
	TFLOAT fStep = 99.0f;
	// The last prepared hit was used up in the loop, so this sweep meets nothing. Distance and
	// normal stay as they were, but the step is still written, as -2, which keeps a miss apart
	// from the -1 of an obstacle too high to step over.
	EXPECT_EQ(m_oManager.SweptBoxTest(vCentre, vHalf, TVector4(1, 0, 0, 0), fDistance, vNormal, 0.5f, fStep, nullptr, nullptr, 0x87,
	                                  nullptr),
	          nullptr);
	EXPECT_EQ(fDistance, 2.0f);
	EXPECT_EQ(vNormal.x, 5.0f);
	EXPECT_EQ(fStep, -2.0f);
}

TEST_F(ACollisionManager2Test, SweptSphereStepsOnlyOverMeshes)
{
	auto pMesh = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_MESH);
	const TVector4 vCentre(0, -0.5f, 0, 1);
	// The sphere's lowest point is its centre plus its radius, -0.5 + 0.5 = 0, and takes the place
	// of the box's feet.
	const TFLOAT fBottom = vCentre.y + 0.5f;
	const struct
	{
		TFLOAT m_fRise;
		TFLOAT m_fStepHeight;
		TFLOAT m_fStep;
	} aCases[] = {{0.25f, 0.5f, 0.25f}, {0.75f, 0.5f, -1.0f}, {0.25f, 0.0f, 42.0f}};
	for (const auto& rCase : aCases) {
		const std::vector<TVector4> vecTriangle = TriangleRisingAbove(fBottom, rCase.m_fRise);
		m_oPhysics.Prepare({FakePhysics::Hit(&pMesh->m_oBody, 0.5f, UP, vecTriangle.data())});
		TFLOAT fDistance = 1.0f;
		TVector4 vNormal;
		TFLOAT fStep = 42.0f;
		ACollisionManager2::SweptSphereTest(vCentre, 0.5f, TVector4(1, 0, 0, 0), fDistance, vNormal, rCase.m_fStepHeight, fStep,
		                                    nullptr, nullptr, 1);
		EXPECT_NEAR(fStep, rCase.m_fStep, 1e-5f) << rCase.m_fRise << " " << rCase.m_fStepHeight;
	}
}

// The step over a box body is kept as the characters' tuning has it: the obstacle's own extent
// along the axis its matrix favours enters twice, the mover's extents not at all.
TEST_F(ACollisionManager2Test, BoxObstacleStepIsTheObstaclesFavouredExtentFormula)
{
	auto pBox = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	Varen::TBoxData oShape;
	// The body refers to oShape by address, so changing the extents for each case is enough and
	// the body needs no new shape.
	pBox->m_oBody.m_pShapeData = &oShape;
	TMatrix44 mAboutY = TMatrix44::IDENTITY;
	// 30 degrees leave the turning axis its matrix entry of 1 and reduce the other two diagonal
	// entries to about 0.87, which makes the favoured axis unambiguous.
	mAboutY.RotateY(0.5235988f);
	TMatrix44 mAboutX = TMatrix44::IDENTITY;
	mAboutX.RotateX(0.5235988f);
	const struct
	{
		const char* m_szName;
		TMatrix44 m_oRotation;
		TFLOAT m_fTranslationY;
		TVector4 m_vExtents; // as the box shape stores them
		TFLOAT m_fMoverY;
		TFLOAT m_fStepHeight;
		TFLOAT m_fStep;
	} aCases[] = {
		// |M11| = |M22|: z is taken, h = 3; d = |(2 + 3) - (5 - 3)| = 3.
		{"identity", TMatrix44::IDENTITY, 5.0f, TVector4(1, 2, 3, 0), 2.0f, 10.0f, 3.0f},
		{"identity, too high", TMatrix44::IDENTITY, 5.0f, TVector4(1, 2, 3, 0), 2.0f, 2.0f, -1.0f},
		// About y: M11 = 1 is largest, y is taken; w 1 adds the translation: h = 2 + 5 = 7,
		// d = |(-8 + 7) - (5 - 7)| = 1.
		{"about y", mAboutY, 5.0f, TVector4(1, 2, 3, 1), -8.0f, 2.0f, 1.0f},
		// About x: M00 = 1 is largest and |M22| < 1: x is taken, h = 1.5; d = |(1.25 + 1.5) - (4 - 1.5)|.
		{"about x", mAboutX, 4.0f, TVector4(1.5f, 2, 3, 0), 1.25f, 1.0f, 0.25f},
		// h = -2: d = |(1 - 2) - (0 - 2)| = 1.
		{"negative h", TMatrix44::IDENTITY, 0.0f, TVector4(0, 0, -2, 0), 1.0f, 5.0f, 1.0f},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		pBox->m_oTransform = rCase.m_oRotation;
		// Assigning the rotation overwrites the whole matrix, so the translation has to be set
		// after it.
		pBox->m_oTransform.SetTranslation(TVector4(0, rCase.m_fTranslationY, 0, 1));
		oShape.m_vHalfExtents = rCase.m_vExtents;
		TFLOAT fStep = 99.0f;
		ACollisionManager2::ComputeBoxStep(FakePhysics::Hit(&pBox->m_oBody, 0.5f, UP), TVector4(0, rCase.m_fMoverY, 0, 1),
		                                   TVector4(7, 7, 7, 0), rCase.m_fStepHeight, fStep);
		EXPECT_NEAR(fStep, rCase.m_fStep, 1e-5f);
	}
	TFLOAT fStep = 99.0f;
	// Without a body there is no shape or matrix to measure, so the answer is the same -1 as for
	// an obstacle too high to step over.
	ACollisionManager2::ComputeBoxStep(FakePhysics::Hit(nullptr, 0.5f, UP), TVector4(0, 0, 0, 1), TVector4(1, 1, 1, 0), 1.0f, fStep);
	EXPECT_EQ(fStep, -1.0f) << "a hit without a body";
}

TEST_F(ACollisionManager2Test, RaysOfNoLengthQueryNothing)
{
	auto pThing = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	for (TFLOAT fLength : {0.0f, -1.0f}) {
		// A hit stands ready, so a query that was made in spite of the length would return it
		// instead of null.
		m_oPhysics.Prepare({FakePhysics::Hit(&pThing->m_oBody, 0.5f, UP)});
		TFLOAT fDistance = fLength;
		TVector4 vNormal;
		EXPECT_EQ(ACollisionManager2::RayTest(TVector4(0, 0, 0, 1), TVector4(0, 1, 0, 0), fDistance, vNormal, nullptr, nullptr, 1, nullptr),
		          nullptr);
		EXPECT_EQ(ACollisionManager2::RaySurfaceTest(TVector4(0, 0, 0, 1), TVector4(0, 1, 0, 0), fDistance, nullptr, nullptr, 1, nullptr),
		          nullptr);
		TVector4 vPoint(3, 3, 3, 3);
		// ProbeDown takes its length directly and returns nothing, so the untouched point is the
		// sign that it did no work.
		ACollisionManager2::ProbeDown(fLength, nullptr, TVector4(0, 0, 0, 1), vPoint, vNormal);
		EXPECT_EQ(vPoint.x, 3.0f);
	}
	// The log covers all three functions at both lengths: the early exit has to come before
	// physics is asked, and not merely discard the result.
	EXPECT_TRUE(m_oPhysics.m_vecQueries.empty());
}

TEST_F(ACollisionManager2Test, RaySurfaceTestWithoutASurfaceOutputStillAnswers)
{
	auto pThing = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	// The hit has a surface value, but the caller passes null for the output. The query must skip
	// that write and still report the object and the distance, 0.25 of 8.
	m_oPhysics.Prepare({FakePhysics::Hit(&pThing->m_oBody, 0.25f, UP, nullptr, 0x10)});
	TFLOAT fDistance = 8.0f;
	EXPECT_EQ(ACollisionManager2::RaySurfaceTest(TVector4(0, 0, 0, 1), TVector4(0, 1, 0, 0), fDistance, nullptr, nullptr, 0x21, nullptr),
	          &pThing->m_oObject);
	EXPECT_FLOAT_EQ(fDistance, 2.0f);
}

TEST_F(ACollisionManager2Test, ProbeDownCastsDownAgainstTheGroundLayersPastTheIgnoredOwner)
{
	auto pIgnored = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	auto pGround = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_MESH);
	TPhysicsContact oIgnored = FakePhysics::Hit(&pIgnored->m_oBody, 0.1f, FACING_MINUS_X);
	TPhysicsContact oGround = FakePhysics::Hit(&pGround->m_oBody, 0.5f, UP);
	// The ground position agrees with its fraction: from y = 1, half of the length 4 leads to y =
	// 3. The ignored hit is nearer and faces along x, so the normal's y of -1 can only come from
	// the ground.
	oGround.m_vPosition = TVector4(1, 3, 2, 1);
	m_oPhysics.Prepare({oIgnored, oGround});
	TVector4 vPoint, vNormal;
	ACollisionManager2::ProbeDown(4.0f, &pIgnored->m_oObject, TVector4(1, 1, 2, 1), vPoint, vNormal);
	EXPECT_EQ(vPoint.y, 3.0f);
	EXPECT_EQ(vNormal.y, -1.0f);
	const FakePhysics::Query& rQuery = m_oPhysics.m_vecQueries.back();
	// 135 is 0x87, the same layer mask the other casts in these tests are given.
	EXPECT_EQ(rQuery.m_uiLayers, 135u);
	// Down is towards larger y, so a probe of length 4 starting at y = 1 ends at 5.
	EXPECT_FLOAT_EQ(rQuery.m_vEnd.y, 5.0f);
}

// A minimal entity that owns its collision object and returns it from GetCollisionObject, so a
// test can check that the lookup went through the entity to exactly this object.
class OwnerEntity : public ABaseEntity
{
public:
	OwnerEntity() : m_oObject(this, ACollisionObject::OwnerType::Entity, 255) {}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	ACollisionObject m_oObject;
};

TEST_F(ACollisionManager2Test, ABodysOwnerRecordLeadsToItsOwnersCollisionObject)
{
	auto pEntity = std::make_unique<OwnerEntity>();
	auto pThing = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	// The object is declared before the cell that points to it, so it is destroyed after the cell.
	auto pCellObject = std::make_unique<ACollisionObject>(nullptr, ACollisionObject::OwnerType::World, 255);
	auto pCell = std::make_unique<TerrainTypes::CellStreamData>();
	pCell->collisionObject = pCellObject.get();
	const struct
	{
		ACollisionOwner m_oOwner;
		ACollisionObject* m_pObject;
	} aCases[] = {
		{{ACollisionOwnerKind::Hero, pEntity.get()}, &pEntity->m_oObject},
		{{ACollisionOwnerKind::Entity, pEntity.get()}, &pEntity->m_oObject},
		{{ACollisionOwnerKind::TerrainInstance, &pThing->m_oInstance}, &pThing->m_oObject},
		{{ACollisionOwnerKind::TerrainCell, pCell.get()}, pCellObject.get()},
		{{ACollisionOwnerKind(9), pEntity.get()}, nullptr},
		{{ACollisionOwnerKind::Entity, nullptr}, nullptr},
	};
	Varen::TPhysicsObjectContainer oBody;
	for (const auto& rCase : aCases) {
		// The user data is the owner record itself, not the owner. The lookup only reads it, so
		// the cast from the constant table is harmless.
		oBody.m_pUserData = const_cast<ACollisionOwner*>(&rCase.m_oOwner);
		EXPECT_EQ(ACollisionManager2::GetObjectFromBody(&oBody), rCase.m_pObject) << int(rCase.m_oOwner.m_eKind);
	}
	oBody.m_pUserData = nullptr;
	EXPECT_EQ(ACollisionManager2::GetObjectFromBody(&oBody), nullptr);
	EXPECT_EQ(ACollisionManager2::GetObjectFromBody(nullptr), nullptr);
}

TEST(ACollisionGeometryTest, SlopeIsTheSineOfTheRise)
{
	const struct
	{
		TVector4 m_vA;
		TVector4 m_vB;
		TFLOAT m_fSlope;
	} aCases[] = {
		{TVector4(0, 2, 0, 1), TVector4(5, 2, 3, 1), 0.0f},
		{TVector4(1, 3, 1, 1), TVector4(1, 1, 1, 1), 1.0f},
		{TVector4(1, -3, 1, 1), TVector4(1, 1, 1, 1), -1.0f},
		{TVector4(0, 3, 4, 1), TVector4(0, 0, 0, 1), 0.6f},
		// One point has no slope; the division gave NaN, which the range assertion reported.
		{TVector4(2, 2, 2, 1), TVector4(2, 2, 2, 1), 0.0f},
	};
	for (const auto& rCase : aCases) EXPECT_FLOAT_EQ(ACollisionManager2::GetSlope(rCase.m_vA, rCase.m_vB), rCase.m_fSlope);
}

TEST(ACollisionGeometryTest, ClosestPointOnSegmentStaysOnTheSegment)
{
	const TVector4 vA(1, 0, 0, 1);
	const TVector4 vB(5, 0, 0, 1);
	TVector4 vOut(9, 9, 9, 9);
	// The point is projected onto the line: x = 3 lies halfway from 1 to 5, and the height of 2 is
	// dropped.
	EXPECT_TRUE(ACollisionManager2::ClosestPointOnSegment(TVector4(3, 2, 0, 1), vA, vB, vOut));
	EXPECT_FLOAT_EQ(vOut.x, 3.0f);
	EXPECT_FLOAT_EQ(vOut.y, 0.0f);
	// The ends belong to the segment, so a projection exactly on vB still succeeds.
	EXPECT_TRUE(ACollisionManager2::ClosestPointOnSegment(TVector4(5, 1, 0, 1), vA, vB, vOut));
	EXPECT_FLOAT_EQ(vOut.x, 5.0f);
	// Beyond either end, at x = 0 or x = 6, the function returns false instead of moving the
	// result to the nearer end, so callers must check the return value before using the point.
	EXPECT_FALSE(ACollisionManager2::ClosestPointOnSegment(TVector4(0, 1, 0, 1), vA, vB, vOut));
	EXPECT_FALSE(ACollisionManager2::ClosestPointOnSegment(TVector4(6, 1, 0, 1), vA, vB, vOut));
	// A segment of one point: that point, not 0 / 0.
	EXPECT_TRUE(ACollisionManager2::ClosestPointOnSegment(TVector4(3, 2, 0, 1), vA, vA, vOut));
	EXPECT_EQ(vOut.x, 1.0f);
	EXPECT_FALSE(std::isnan(vOut.y));
}

} // namespace
