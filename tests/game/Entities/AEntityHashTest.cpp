/*
 * Checks a spatial hash that files entities under the x/z grid cells their bounding circle
 * touches, folds those cells into a fixed number of buckets and answers range queries from them.
 * The fixture builds a fresh hash over a small level before a test and destroys the entities and
 * then the hash after it. Place sizes and positions an entity before inserting it, since its cells
 * follow from both, and Query copies what a search finds into a vector. The query stamp is static
 * and outlives a hash, so the test that depends on its value sets it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using EntityTest::ATestEntity;
using EntityTest::EntityLevel;
using Varen::TVector4;

// A level whose hash covers (0, 0) to (160, 160) in cells of exactly 16 units, or (-160, -160)
// to (160, 160) when a_bNegative.
class AEntityHashTest : public testing::Test
{
protected:
	AEntityHashTest() : m_oLevel(TFALSE) {}

	void SetUp() override { MakeHash(TFALSE); }
	// Entities go first, because they may still hold references that belong to the hash deleted
	// after them.
	void TearDown() override
	{
		m_oLevel.m_pFactory->DestroyAllEntities();
		delete AEntityHash::GetSingleton();
	}

	// Both grids come out at 16 units a cell: 160 / 10 and 320 / 20. The current singleton is
	// deleted before its successor is built, so call this only while no entity is filed.
	void MakeHash(TBOOL a_bNegative)
	{
		delete AEntityHash::GetSingleton();
		m_pHash = new AEntityHash;
		if (a_bNegative) m_pHash->Init(m_oLevel.m_pFactory, -160, -160, 160, 160, 20, 20);
		else m_pHash->Init(m_oLevel.m_pFactory, 0, 0, 160, 160, 10, 10);
	}

	// An entity of the radius whose foot is at the position (no half-height).
	ATestEntity* Place(const TVector4& a_rvFoot, TFLOAT a_fRadius, const TCHAR* a_szType = EntityLevel::TYPE_ENTITY)
	{
		ATestEntity* pEntity = m_oLevel.Create(a_szType);
		pEntity->SetBoundingExtents(TVector4(a_fRadius, 0, 0, 1));
		pEntity->SetPosition(a_rvFoot);
		m_pHash->Insert(*pEntity);
		return pEntity;
	}

	// Copying the array lets a test hold several result lists at once, as the filter test does
	// with vecAll and vecOthers.
	std::vector<ABaseEntity*> Query(const TVector4& a_rvCentre, TFLOAT a_fRadius, AEntityHashFilter* a_pFilter = TNULL,
	                                TBOOL a_b3D = TFALSE, TINT a_iCapacity = 500, TBOOL a_bIgnorePickups = TFALSE,
	                                TBOOL a_bIgnoreOthers = TFALSE)
	{
		TINT iCount = -1;
		ABaseEntity** ppFound = m_pHash->GetEntitiesInRange(a_rvCentre, a_fRadius, iCount, a_pFilter, a_b3D, a_iCapacity,
		                                                    TFALSE, a_bIgnorePickups, a_bIgnoreOthers);
		return std::vector<ABaseEntity*>(ppFound, ppFound + iCount);
	}

	// An entity holds one reference for each distinct bucket it is filed in, linked through
	// m_pNextInChain, so the length counts buckets and not cells. An entity that is not filed has
	// a null first reference and length 0.
	static TINT ChainLength(const ABaseEntity* a_pEntity)
	{
		TINT iLength = 0;
		for (const AEntityHash::HashRef* pRef = a_pEntity->GetHashRef(); pRef != TNULL; pRef = pRef->m_pNextInChain) iLength++;
		return iLength;
	}

	EntityLevel m_oLevel;
	AEntityHash* m_pHash = TNULL;
};

TEST_F(AEntityHashTest, CoordinatesRoundToCellsTiesToEvenAndOneLowerBelowZero)
{
	// Below zero, one is subtracted before the rounding, not after. So -8 gives -0.5 - 1 = -1.5,
	// which ties to -2, while -24 gives -2.5 and also ends at -2, and -40 gives -3.5 and ends at
	// -4. Above zero, 24 is 1.5 cells and 40 is 2.5, and both tie to 2.
	const std::pair<TFLOAT, TINT> aPositive[] = {{0, 0},   {7.9f, 0},  {8, 0},   {16, 1},  {24, 2},   {40, 2},
	                                             {160, 10}, {-1, -1}, {-8, -2}, {-24, -2}, {-40, -4}};
	for (const auto& rCase : aPositive) {
		EXPECT_EQ(m_pHash->CellIndex(rCase.first, TFALSE), rCase.second) << rCase.first;
		EXPECT_EQ(m_pHash->CellIndex(rCase.first, TTRUE), rCase.second) << rCase.first;
	}
	// A negative lower corner shifts every coordinate by its size.
	MakeHash(TTRUE);
	// Measured from the corner at -160, -152 is 8 units in and ties down to 0, while -168 is 8
	// units outside and gives -2, just as -8 did above.
	const std::pair<TFLOAT, TINT> aShifted[] = {{-160, 0}, {-152, 0}, {-168, -2}, {0, 10}, {160, 20}};
	for (const auto& rCase : aShifted) EXPECT_EQ(m_pHash->CellIndex(rCase.first, TFALSE), rCase.second) << rCase.first;
}

TEST_F(AEntityHashTest, CellsFoldIntoBucketsAlsoFromNegativeIndices)
{
	for (TINT iZ = -40; iZ <= 40; iZ += 7) {
		for (TINT iX = -40; iX <= 40; iX += 3) {
			// In C++ the remainder takes the sign of the dividend, so 512 is added before a second
			// remainder. For cell (2, 2), 130 - 378 = -248 becomes bucket 264.
			TINT64 iExpected = ((TINT64(iZ) * 65 - TINT64(iX) * 189) % 512 + 512) % 512;
			EXPECT_EQ(AEntityHash::BucketIndex(iX, iZ), iExpected) << iX << "," << iZ;
		}
	}
}

TEST_F(AEntityHashTest, AnEntityInTwoCellsOfOneBucketIsFiledAndReportedOnce)
{
	// Two cells of one bucket, a few cells apart.
	TINT iDX = 0, iDZ = 0;
	// iDX == 0 means nothing found yet. The search ends at cell (39, 11): 11 * 65 - 39 * 189 =
	// -6656, which is -13 * 512 and so shares bucket 0 with cell (0, 0).
	for (TINT iZ = 1; iZ < 40 && iDX == 0; iZ++) {
		for (TINT iX = -40; iX < 40; iX++) {
			if (AEntityHash::BucketIndex(iX, iZ) == AEntityHash::BucketIndex(0, 0)) {
				iDX = iX;
				iDZ = iZ;
				break;
			}
		}
	}
	ASSERT_NE(iDX, 0);
	// An entity whose circle spans both cells (and every cell between).
	const TVector4 vMiddle(iDX * 8.0f, 0, iDZ * 8.0f, 1);
	// Cell centres lie at multiples of 16, so half the way between the two is 8 per cell of
	// distance. The larger axis decides the radius, and 4 more units carry the circle past both
	// centres: 8 * 39 + 4 = 316.
	const TFLOAT fRadius = 8.0f * std::fmax(std::abs(iDX), iDZ) + 4.0f;
	ATestEntity* pEntity = Place(vMiddle, fRadius);

	// The circle's bounding square covers 41 by 41 cells, far more than there are buckets, so the
	// set drops the repeats that filing must drop too.
	std::set<TINT> setBuckets;
	for (TINT iZ = m_pHash->CellIndex(vMiddle.z - fRadius, TTRUE); iZ <= m_pHash->CellIndex(vMiddle.z + fRadius, TTRUE); iZ++)
		for (TINT iX = m_pHash->CellIndex(vMiddle.x - fRadius, TFALSE); iX <= m_pHash->CellIndex(vMiddle.x + fRadius, TFALSE); iX++)
			setBuckets.insert(AEntityHash::BucketIndex(iX, iZ));
	EXPECT_EQ(ChainLength(pEntity), TINT(setBuckets.size()));
	EXPECT_EQ(Query(vMiddle, fRadius), std::vector<ABaseEntity*>{pEntity});
}

TEST_F(AEntityHashTest, QueriesCompareDistancesStrictlyIn2DOr3D)
{
	ATestEntity* pEntity = Place(TVector4(80, 0, 80, 1), 0.5f);
	// The limit is 2 + 0.5 = 2.5: a distance of 2.49 is inside, and 2.5 itself is not.
	EXPECT_TRUE(Query(TVector4(82.49f, 0, 80, 1), 2.0f).size() == 1);
	EXPECT_TRUE(Query(TVector4(82.5f, 0, 80, 1), 2.0f).empty()) << "exactly radius + R away";

	// 50 below in y and 1 aside in x.
	const TVector4 vCentre(81, 50, 80, 1);
	// In 2D only the 1 unit in x counts, well under 2.5. In 3D the 50 units of height put the
	// entity out of range.
	EXPECT_EQ(Query(vCentre, 2.0f, TNULL, TFALSE), std::vector<ABaseEntity*>{pEntity});
	EXPECT_TRUE(Query(vCentre, 2.0f, TNULL, TTRUE).empty());
}

TEST_F(AEntityHashTest, FiltersAndIgnoreFlagsChooseWhatIsReported)
{
	ATestEntity* pEntity = Place(TVector4(50, 0, 50, 1), 1.0f);
	ATestEntity* pChild = Place(TVector4(50, 0, 51, 1), 1.0f, EntityLevel::TYPE_CHILD);
	ATestEntity* pPickup = Place(TVector4(51, 0, 50, 1), 1.0f, EntityLevel::TYPE_PICKUP);
	// About 1.4 units from vCentre, so its absence from the results below cannot be due to
	// distance.
	ATestEntity* pDespawned = Place(TVector4(51, 0, 51, 1), 1.0f);
	m_oLevel.m_pFactory->DespawnEntity(pDespawned);
	pDespawned->SetFlags(pDespawned->GetFlags() | ABaseEntity::FLAG_Despawned);
	const TVector4 vCentre(50, 0, 50, 1);

	AEntityHashFilterOnlyThisType oOnly(&TGetClass(ATestEntity));
	EXPECT_EQ(Query(vCentre, 5.0f, &oOnly), std::vector<ABaseEntity*>{pEntity}) << "not the subclasses";
	const std::vector<ABaseEntity*> vecAll = Query(vCentre, 5.0f);
	EXPECT_EQ(std::set<ABaseEntity*>(vecAll.begin(), vecAll.end()), (std::set<ABaseEntity*>{pEntity, pChild, pPickup}));
	// All four entities and the whole query fall in cell (3, 3), so a single bucket is searched.
	// The pickup was inserted third and still leads.
	EXPECT_EQ(vecAll.front(), pPickup) << "pickups come first in a bucket";
	EXPECT_EQ(Query(vCentre, 5.0f, TNULL, TFALSE, 500, TFALSE, TTRUE), std::vector<ABaseEntity*>{pPickup});
	const std::vector<ABaseEntity*> vecOthers = Query(vCentre, 5.0f, TNULL, TFALSE, 500, TTRUE, TFALSE);
	EXPECT_EQ(std::set<ABaseEntity*>(vecOthers.begin(), vecOthers.end()), (std::set<ABaseEntity*>{pEntity, pChild}));

	// Ignoring both pickups and others leaves nothing to ask for, which raises one assertion and
	// returns an empty result.
	VarenTest::AssertCapture oAsserts;
	EXPECT_TRUE(Query(vCentre, 5.0f, TNULL, TFALSE, 500, TTRUE, TTRUE).empty());
	EXPECT_EQ(oAsserts.Count(), 1u);
}

// The result array holds 500: a larger capacity is clamped, a radius beyond 1000 too.
TEST_F(AEntityHashTest, CapacityAndRadiusAreClampedToTheArrayAndTheLimit)
{
	for (TINT i = 0; i < 3; i++) Place(TVector4(40, 0, 40, 1), 1.0f);
	EXPECT_EQ(Query(TVector4(40, 0, 40, 1), 3.0f, TNULL, TFALSE, 1).size(), 1u);
	EXPECT_TRUE(Query(TVector4(40, 0, 40, 1), 3.0f, TNULL, TFALSE, 0).empty());
	for (TINT i = 3; i < 600; i++) Place(TVector4(40, 0, 40, 1), 1.0f);
	EXPECT_EQ(Query(TVector4(40, 0, 40, 1), 3.0f, TNULL, TFALSE, 100000).size(), size_t(AEntityHash::MAX_RESULTS));

	// Pickups, so that the crowd above does not fill the results.
	ATestEntity* pNear = Place(TVector4(940, 0, 40, 1), 1.0f, EntityLevel::TYPE_PICKUP);
	// With the radius cut to 1000, the pickup 900 units away is found and this one, 1500 away, is
	// not, although the requested 1.0e9 would reach it.
	ATestEntity* pFar = Place(TVector4(1540, 0, 40, 1), 1.0f, EntityLevel::TYPE_PICKUP);
	VarenTest::AssertCapture oAsserts;
	const std::vector<ABaseEntity*> vecFound = Query(TVector4(40, 0, 40, 1), 1.0e9f, TNULL, TFALSE, 500, TFALSE, TTRUE);
	EXPECT_TRUE(oAsserts.Saw("TFALSE"));
	const std::set<ABaseEntity*> setFound(vecFound.begin(), vecFound.end());
	EXPECT_TRUE(setFound.count(pNear));
	EXPECT_FALSE(setFound.count(pFar));
}

// After 2^32 - 1 queries the stamp wraps to 1; a bucket last visited by query 1 must not be
// taken for visited by the new query 1.
TEST_F(AEntityHashTest, QueriesStillReportAfterTheStampWraps)
{
	ATestEntity* pEntity = Place(TVector4(64, 0, 64, 1), 1.0f);
	AEntityHash::SetQueryStamp(0);
	EXPECT_EQ(Query(TVector4(64, 0, 64, 1), 2.0f).size(), 1u);
	EXPECT_EQ(AEntityHash::GetQueryStamp(), 1u);
	// The next increment overflows to 0, which is passed over for 1. That is the stamp the first
	// query left on this very bucket, so the old marks have to be cleared or the entity would be
	// missed.
	AEntityHash::SetQueryStamp(0xFFFFFFFFu);
	EXPECT_EQ(Query(TVector4(64, 0, 64, 1), 2.0f), std::vector<ABaseEntity*>{pEntity});
	EXPECT_EQ(AEntityHash::GetQueryStamp(), 1u);
	EXPECT_EQ(Query(TVector4(64, 0, 64, 1), 2.0f).size(), 1u);
}

// An empty reference pool must never hand out its root: filing stops and the lists stay sound.
TEST_F(AEntityHashTest, RunningOutOfReferencesStopsFilingAndKeepsTheHashSound)
{
	VarenTest::LogCapture oQuiet;
	VarenTest::AssertCapture oAsserts;
	// A radius of 200 around 80 spans cells -8 to 18 on both axes, so one entity uses up a
	// reference for each of very many buckets and the pool drains after few calls.
	std::vector<ATestEntity*> vecEntities;
	while (m_pHash->GetNumFreeRefs() > 0) vecEntities.push_back(Place(TVector4(80, 0, 80, 1), 200.0f));
	ATestEntity* pLate = Place(TVector4(80, 0, 80, 1), 1.0f);
	EXPECT_TRUE(oAsserts.Saw("m_FreeListRoot.m_Next != &m_FreeListRoot"));
	EXPECT_EQ(pLate->GetHashRef(), nullptr);
	// The last entity may have run out before reaching this cell.
	EXPECT_GE(Query(TVector4(80, 0, 80, 1), 1.0f).size() + 1, vecEntities.size());

	// Removal must also cope with an entity that was only partly filed. The full count afterwards
	// shows that no reference was lost.
	for (ATestEntity* pEntity : vecEntities) m_pHash->Remove(*pEntity);
	EXPECT_EQ(m_pHash->GetNumFreeRefs(), AEntityHash::REFERENCE_COUNT);
	EXPECT_NE(m_pHash->Insert(*pLate), nullptr);
}

TEST_F(AEntityHashTest, NonFinitePositionsFileNothingAndHugeOnesStayDefined)
{
	const TFLOAT fNaN = std::numeric_limits<TFLOAT>::quiet_NaN();
	const TFLOAT fInf = std::numeric_limits<TFLOAT>::infinity();
	// The bad y is refused as well, although y plays no part in choosing a cell.
	for (const TVector4& rvPosition : {TVector4(fNaN, 0, 0, 1), TVector4(0, 0, fInf, 1), TVector4(0, fNaN, 0, 1)}) {
		ATestEntity* pEntity = Place(rvPosition, 1.0f);
		EXPECT_EQ(pEntity->GetHashRef(), nullptr);
	}
	ATestEntity* pWide = Place(TVector4(0, 0, 0, 1), fInf);
	EXPECT_EQ(pWide->GetHashRef(), nullptr);
	EXPECT_TRUE(Query(TVector4(fNaN, 0, 0, 1), 2.0f).empty());

	// Such a coordinate divided by 16 is far beyond the range of an integer index. Insert and
	// query must still arrive at the same bucket, so that the entity is found again.
	ATestEntity* pFar = Place(TVector4(1.0e30f, 0, -1.0e30f, 1), 1.0f);
	EXPECT_NE(pFar->GetHashRef(), nullptr);
	EXPECT_EQ(Query(TVector4(1.0e30f, 0, -1.0e30f, 1), 2.0f), std::vector<ABaseEntity*>{pFar});
	// The circle covers over 100000 cells along each axis, yet the chain stops at one reference
	// per bucket.
	ATestEntity* pHuge = Place(TVector4(0, 0, 0, 1), 1.0e6f);
	EXPECT_EQ(ChainLength(pHuge), AEntityHash::BUCKET_COUNT);
}

} // namespace
