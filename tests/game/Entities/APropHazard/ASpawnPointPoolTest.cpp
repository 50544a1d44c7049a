// The spawn point pool: the best point along a direction (ties keep the earlier), the order of
// TakeAny with released points last, releases that do not belong (foreign or not in use) and
// counts above the byte's range.
#include <gtest/gtest.h>

#include <vector>

#include "game/Entities/Helpers/ASpawnPointPool.h"
#include "tests/game/Entities/APropHazard/HazardTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::TVector4;
using Point = ASpawnPointPool::SpawnPoint;

const TVector4 s_avPoints[3] = {TVector4(0, 0, 10, 1), TVector4(10, 0, 0, 1), TVector4(0, 0, -10, 1)};

TEST(ASpawnPointPoolTest, TakeBestPicksTheLargestDotProductAndTiesKeepTheEarlierPoint)
{
	ASpawnPointPool oPool(s_avPoints, 3);
	const TVector4 vFrom(0, 0, 0, 1);
	const TVector4 vAlongX(1, 0, 0, 0);
	EXPECT_EQ(oPool.TakeBest(vFrom, vAlongX), oPool.GetPoint(1));
	// The first and third both score 0: the earlier one wins.
	EXPECT_EQ(oPool.TakeBest(vFrom, vAlongX), oPool.GetPoint(0));
	EXPECT_EQ(oPool.TakeBest(vFrom, vAlongX), oPool.GetPoint(2));
	EXPECT_EQ(oPool.TakeBest(vFrom, vAlongX), nullptr);
	EXPECT_EQ(oPool.GetNumFreePoints(), 0);

	// A point on the start itself scores as if it lay along +z.
	ASpawnPointPool oOnStart(s_avPoints, 3);
	EXPECT_EQ(oOnStart.TakeBest(TVector4(0, 0, 10, 1), TVector4(0, 0, 1, 0)), oOnStart.GetPoint(0));
}

TEST(ASpawnPointPoolTest, TakeAnyHandsOutTheLongestFreeFirstAndReleaseAllFreesEverything)
{
	ASpawnPointPool oPool(s_avPoints, 3);
	Point* pFirst = oPool.TakeAny();
	EXPECT_EQ(pFirst, oPool.GetPoint(0));
	EXPECT_EQ(pFirst->m_pOwner, &oPool);
	oPool.Release(pFirst);
	EXPECT_EQ(oPool.TakeAny(), oPool.GetPoint(1));
	EXPECT_EQ(oPool.TakeAny(), oPool.GetPoint(2));
	EXPECT_EQ(oPool.TakeAny(), oPool.GetPoint(0));
	EXPECT_EQ(oPool.TakeAny(), nullptr);

	oPool.ReleaseAll();
	EXPECT_EQ(oPool.GetNumFreePoints(), oPool.GetNumPoints());
	// Released in the order they were taken.
	EXPECT_EQ(oPool.TakeAny(), oPool.GetPoint(1));

	// The callback form gives a point back to its own pool.
	Point* pTaken = oPool.TakeAny();
	ASpawnPointPool::ReleasePointCallback(nullptr, pTaken);
	EXPECT_EQ(oPool.GetNumFreePoints(), 2);
}

TEST(ASpawnPointPoolTest, AForeignOrUnusedReleaseIsReportedAndChangesNeitherPool)
{
	ASpawnPointPool oPool(s_avPoints, 3);
	ASpawnPointPool oOther(s_avPoints, 2);
	Point* pMine = oPool.TakeAny();
	Point* pTheirs = oOther.TakeAny();
	VarenTest::AssertCapture oAsserts;
	oPool.Release(pTheirs);
	EXPECT_EQ(oAsserts.Count(), 1u);
	oPool.Release(oPool.GetPoint(2));
	EXPECT_EQ(oAsserts.Count(), 2u);
	EXPECT_EQ(oPool.GetNumFreePoints(), 2);
	EXPECT_EQ(oOther.GetNumFreePoints(), 1);
	// Both pools still hand out what they should.
	EXPECT_EQ(oOther.TakeAny(), oOther.GetPoint(1));
	EXPECT_EQ(oOther.TakeAny(), nullptr);
	oOther.Release(pTheirs);
	EXPECT_EQ(oOther.TakeAny(), pTheirs);
	EXPECT_EQ(oPool.TakeAny(), oPool.GetPoint(1));
	EXPECT_EQ(oPool.TakeAny(), oPool.GetPoint(2));
	EXPECT_EQ(oPool.TakeAny(), nullptr);
	oPool.Release(pMine);
	EXPECT_EQ(oPool.TakeAny(), pMine);
}

TEST(ASpawnPointPoolTest, CountsAboveTheByteAreCutTo255WithALogAndNoneMakesAnEmptyPool)
{
	std::vector<TVector4> vecPoints;
	for (int i = 0; i < 300; i++) vecPoints.push_back(TVector4(float(i), 0, 0, 1));
	VarenTest::LogCapture oLog;
	ASpawnPointPool oPool(vecPoints.data(), 300);
	EXPECT_EQ(oPool.GetNumPoints(), 255);
	EXPECT_EQ(oPool.GetNumFreePoints(), 255);
	EXPECT_EQ(oPool.GetPoint(254)->m_vPosition.x, 254.0f);
	EXPECT_TRUE(oLog.Saw("only the first 255 kept"));

	ASpawnPointPool oEmpty(vecPoints.data(), -4);
	EXPECT_EQ(oEmpty.GetNumPoints(), 0);
	EXPECT_EQ(oEmpty.TakeAny(), nullptr);
	EXPECT_EQ(oEmpty.TakeBest(TVector4(0, 0, 0, 1), TVector4(1, 0, 0, 0)), nullptr);
}

} // namespace
