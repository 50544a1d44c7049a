// The move solver: arcs spread over the 60 buckets with their fall-off, the best bucket's heading,
// arcs across north, forbidden arcs cancelling free ones, the yaw helpers, and solving without
// allocating once the vectors have grown.

#include <gtest/gtest.h>

#include "game/Entities/AAIMoveSolver.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/CountingAllocator.h"

// Calls the solver's FillBuckets directly, so a test can check the score of every bucket and not
// only the one heading that Solve picks from them.
class AAIMoveSolverTestAccess
{
public:
	// The bucket totals of a_rExtra with the solver's own constraints.
	static bool Totals(AAIMoveSolver& a_rSolver, const AAIMoveSolver::ConstraintList& a_rExtra,
	                   TFLOAT (&a_rafTotals)[AAIMoveSolver::NUM_BUCKETS])
	{
		// Starting from zeroed buckets lets the tests compare a bucket that no arc covers with
		// exactly 0.
		AAIMoveSolver::Bucket aBuckets[AAIMoveSolver::NUM_BUCKETS] = {};
		const bool bFilled = a_rSolver.FillBuckets(a_rExtra, aBuckets);
		for (TINT i = 0; i < AAIMoveSolver::NUM_BUCKETS; i++) a_rafTotals[i] = aBuckets[i].m_fTotal;
		return bFilled;
	}
};

namespace {

using Constraint = AAIMoveSolver::Constraint;
using Varen::TVector4;

// The span is the full width in degrees, half on each side of the centre: centre 100 with the
// default 30 covers 85 to 115.
Constraint Free(TFLOAT a_fCenter, TFLOAT a_fSpan = 30.0f, TFLOAT a_fWeight = 1.0f)
{
	return {a_fWeight, AAIMoveSolver::WEIGHT_Attract, {a_fCenter, a_fSpan}, 0, 2.0f};
}

Constraint Forbidden(TFLOAT a_fCenter, TFLOAT a_fSpan = 30.0f)
{
	return {1.0f, AAIMoveSolver::WEIGHT_Forbid, {a_fCenter, a_fSpan}, 0, 2.0f};
}

struct Extra
{
	Extra() : m_lList(Varen::GetGlobalAllocator(), 4, 4) {}
	AAIMoveSolver::ConstraintList m_lList;
};

// With a single free arc and nothing else the solver hands back the exact centre. The same arc at
// 100 gives 102 as soon as a second arc is present, which is why other tests add a forbidden arc
// far away.
TEST(AAIMoveSolver, OneFreeArcAloneGivesItsCentreAndBlockedArcsAloneGiveNothing)
{
	for (TFLOAT fCenter : {100.0f, 359.5f, 0.0f, 17.25f}) {
		AAIMoveSolver oSolver;
		Extra oExtra;
		oExtra.m_lList.PushBack(Free(fCenter));
		TFLOAT fYaw = -1.0f;
		ASSERT_TRUE(oSolver.Solve(oExtra.m_lList, fYaw));
		EXPECT_EQ(fYaw, fCenter);
	}

	AAIMoveSolver oSolver;
	Extra oNone;
	oSolver.AddConstraint(Forbidden(90.0f));
	// A repelling arc is no way to go either, so together with the forbidden one it leaves nothing
	// to choose and Solve must fail without touching fYaw.
	oSolver.AddConstraint({1.0f, AAIMoveSolver::WEIGHT_Repel, {180.0f, 30.0f}, 0, 2.0f});
	TFLOAT fYaw = -1.0f;
	EXPECT_FALSE(oSolver.Solve(oNone.m_lList, fYaw));
	EXPECT_EQ(fYaw, -1.0f);
}

// Buckets are 6 degrees wide and bucket i covers (6i, 6i + 6]. The arc 85 to 115 therefore touches
// buckets 14 (84 to 90) up to 19 (114 to 120), and 13 and 20 must stay at 0.
TEST(AAIMoveSolver, AFreeArcFallsOffFromItsCentreAndTheBestBucketGivesTheHeading)
{
	AAIMoveSolver oSolver;
	oSolver.AddConstraint(Forbidden(250.0f));
	Extra oExtra;
	oExtra.m_lList.PushBack(Free(100.0f));

	TFLOAT afTotals[AAIMoveSolver::NUM_BUCKETS];
	ASSERT_TRUE(AAIMoveSolverTestAccess::Totals(oSolver, oExtra.m_lList, afTotals));
	// The peak of 0.8 sits in the fourth of the six buckets, and each bucket away from it loses
	// 0.8 / 600, about 0.00133: three steps down give 0.796 in bucket 14, two steps give 0.79733
	// in bucket 19.
	const TFLOAT afExpected[] = {0.796f, 0.79733f, 0.79867f, 0.8f, 0.79867f, 0.79733f};
	for (TINT i = 0; i < 6; i++) EXPECT_NEAR(afTotals[14 + i], afExpected[i], 1e-5f) << "bucket " << 14 + i;
	EXPECT_EQ(afTotals[13], 0.0f);
	EXPECT_EQ(afTotals[20], 0.0f);
	// The forbidden arc: 235 .. 265, buckets 39 to 44, flat.
	for (TINT i = 39; i <= 44; i++) EXPECT_EQ(afTotals[i], -1.0f) << "bucket " << i;

	TFLOAT fYaw = -1.0f;
	ASSERT_TRUE(oSolver.Solve(oExtra.m_lList, fYaw));
	EXPECT_EQ(fYaw, 102.0f) << "the centre 100 lies outside bucket 17's (102, 108]";

	// A centre inside the winning bucket is returned as it stands.
	oExtra.m_lList.Clear();
	oExtra.m_lList.PushBack(Free(103.5f));
	ASSERT_TRUE(oSolver.Solve(oExtra.m_lList, fYaw));
	EXPECT_EQ(fYaw, 103.5f);
}

// The arc runs from -5 to 25, so it starts in bucket 59 (354 to 360) and goes on through buckets 0
// to 4. Its fourth bucket, number 2, holds the peak.
TEST(AAIMoveSolver, AnArcAcrossNorthFillsTheBucketsOnBothSidesOfZero)
{
	AAIMoveSolver oSolver;
	oSolver.AddConstraint(Forbidden(180.0f));
	Extra oExtra;
	oExtra.m_lList.PushBack(Free(10.0f));
	TFLOAT afTotals[AAIMoveSolver::NUM_BUCKETS];
	ASSERT_TRUE(AAIMoveSolverTestAccess::Totals(oSolver, oExtra.m_lList, afTotals));
	// The lowest score in the arc is 0.796, three steps from the peak, so 0.79 separates covered
	// buckets from the empty ones at 58 and 5.
	for (TINT i : {59, 0, 1, 2, 3, 4}) EXPECT_GT(afTotals[i], 0.79f) << "bucket " << i;
	EXPECT_EQ(afTotals[58], 0.0f);
	EXPECT_EQ(afTotals[5], 0.0f);
	EXPECT_FLOAT_EQ(afTotals[2], 0.8f) << "the centre bucket keeps the full weight";

	// A centre given as -350 or 370 is wrapped once to the same arc.
	for (TFLOAT fCenter : {-350.0f, 370.0f}) {
		oExtra.m_lList.Clear();
		oExtra.m_lList.PushBack(Free(fCenter));
		TFLOAT afWrapped[AAIMoveSolver::NUM_BUCKETS];
		ASSERT_TRUE(AAIMoveSolverTestAccess::Totals(oSolver, oExtra.m_lList, afWrapped));
		for (TINT i = 0; i < AAIMoveSolver::NUM_BUCKETS; i++) EXPECT_EQ(afWrapped[i], afTotals[i]) << fCenter << " bucket " << i;
	}
}

TEST(AAIMoveSolver, AForbiddenArcCancelsAnEqualFreeOneAndTheNextBestWins)
{
	AAIMoveSolver oSolver;
	Extra oExtra;
	oExtra.m_lList.PushBack(Free(100.0f));
	// Half the weight gives a lower peak than the arc at 100. Its fourth bucket is 33 (198 to
	// 204), which contains the centre, so a win returns 200 unchanged.
	oExtra.m_lList.PushBack(Free(200.0f, 30.0f, 0.5f));
	TFLOAT fYaw = -1.0f;
	ASSERT_TRUE(oSolver.Solve(oExtra.m_lList, fYaw));
	EXPECT_EQ(fYaw, 102.0f) << "the stronger arc wins while nothing forbids it";

	// A forbidden arc counts a flat -1 in the same six buckets, more than the free arc's peak of
	// 0.8, so none of them can win any more.
	oSolver.AddConstraint(Forbidden(100.0f));
	ASSERT_TRUE(oSolver.Solve(oExtra.m_lList, fYaw));
	EXPECT_EQ(fYaw, 200.0f);

	// With only the cancelled arc left no bucket scores above 0.
	oExtra.m_lList.PopBack();
	oSolver.AddConstraint(Forbidden(300.0f));
	EXPECT_FALSE(oSolver.Solve(oExtra.m_lList, fYaw));
}

// The bad arc goes in as the solver's own constraint and a good one as an extra. The bad one must
// be reported and skipped while the good one is still spread and FillBuckets still succeeds.
TEST(AAIMoveSolver, AnArcThatCannotBeSpreadIsReportedAndLeftOut)
{
	struct Case
	{
		Constraint m_oBad;
		const char* m_szReport;
	};
	// One wrap is not enough for the first two centres: 800 becomes 440 and -400 becomes -40, both
	// outside the circle. The spans fail on either side of the allowed range, and 7 is no known
	// weight class.
	const Case aCases[] = {
	    {Free(800.0f), "m_fCenter >= 0"},
	    {Free(-400.0f), "m_fCenter >= 0"},
	    {Free(90.0f, 1000.0f), "m_fSpan >= 1"},
	    {Free(90.0f, 0.5f), "m_fSpan >= 1"},
	    {{1.0f, AAIMoveSolver::WEIGHT(7), {90.0f, 30.0f}, 0, 1.0f}, "bKnownClass"},
	};
	for (const Case& rCase : aCases) {
		VarenTest::AssertCapture oCapture;
		AAIMoveSolver oSolver;
		oSolver.AddConstraint(rCase.m_oBad);
		Extra oExtra;
		oExtra.m_lList.PushBack(Free(200.0f));
		TFLOAT afTotals[AAIMoveSolver::NUM_BUCKETS];
		ASSERT_TRUE(AAIMoveSolverTestAccess::Totals(oSolver, oExtra.m_lList, afTotals));
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport)) << rCase.m_szReport;
		TFLOAT fSum = 0.0f;
		for (TFLOAT fTotal : afTotals) fSum += fTotal;
		// Six buckets at 0.8 less nine fall-off steps of 0.8 / 600 make 4.788. Summing all 60
		// buckets also catches a bad arc that landed somewhere else.
		EXPECT_NEAR(fSum, 6 * 0.8f - 0.8f * (3 + 2 + 1 + 0 + 1 + 2) / 600.0f, 1e-4f) << "only the good arc is spread";
	}
}

TEST(AAIMoveSolver, EqualBucketsGoToTheLowerOne)
{
	AAIMoveSolver oSolver;
	Extra oExtra;
	// The arc at 250 is pushed first, so a tie settled by list order would give 252. The lower
	// bucket wins instead, and since 70 lies below bucket 12 (72 to 78) the heading is that
	// bucket's lower edge.
	oExtra.m_lList.PushBack(Free(250.0f));
	oExtra.m_lList.PushBack(Free(70.0f));
	TFLOAT fYaw = -1.0f;
	ASSERT_TRUE(oSolver.Solve(oExtra.m_lList, fYaw));
	EXPECT_EQ(fYaw, 72.0f) << "bucket 12 against bucket 42";
}

TEST(AAIMoveSolver, YawHelpers)
{
	struct AngleCase
	{
		TFLOAT m_fA, m_fB, m_fAngle;
	};
	// The angle is the shorter way round, whatever the order of the two yaws: 350 and 10 are 20
	// apart, 0 and 270 are 90 apart, and 180 is the largest result.
	for (const AngleCase& rCase : {AngleCase{350, 10, 20}, AngleCase{10, 350, 20}, AngleCase{0, 180, 180},
	                               AngleCase{90, 90, 0}, AngleCase{0, 270, 90}, AngleCase{30, 200, 170}}) {
		EXPECT_EQ(AAIMoveSolver::AngleBetween(rCase.m_fA, rCase.m_fB), rCase.m_fAngle) << rCase.m_fA << " " << rCase.m_fB;
	}

	struct YawCase
	{
		TVector4 m_vDirection;
		TINT m_iYaw;
	};
	// Yaw 0 points along +z and 90 along +x, and height is ignored. The result is rounded to whole
	// degrees before it settles into 0 to 359: x = -0.0087 is about 0.498 degrees west of north
	// and gives 0, while -0.017 is about 0.974 and gives 359.
	const YawCase aYaws[] = {
	    {TVector4(0, 0, 1, 1), 0},       {TVector4(1, 0, 0, 1), 90},         {TVector4(0, 0, -1, 1), 180},
	    {TVector4(-1, 0, 0, 1), 270},    {TVector4(-0.0087f, 0, 1, 1), 0},   {TVector4(-0.017f, 0, 1, 1), 359},
	    {TVector4(1, 0, 1, 1), 45},      {TVector4(-1, 5, -1, 1), 225},
	};
	for (const YawCase& rCase : aYaws) {
		EXPECT_EQ(AAIMoveSolver::YawFromDirection(rCase.m_vDirection), rCase.m_iYaw) << rCase.m_vDirection.x;
	}

	const TVector4 vEast = AAIMoveSolver::DirectionFromYaw(90);
	EXPECT_NEAR(vEast.x, 1.0f, 1e-6f);
	EXPECT_NEAR(vEast.z, 0.0f, 1e-6f);
	EXPECT_EQ(vEast.y, 0.0f);
	EXPECT_EQ(vEast.w, 1.0f);
	const TVector4 vSouthWest = AAIMoveSolver::DirectionFromYaw(225.0f);
	EXPECT_NEAR(vSouthWest.x, -0.7071f, 1e-4f);
	EXPECT_NEAR(vSouthWest.z, -0.7071f, 1e-4f);

	// WrapYaw changes its argument in place and leaves it in 0 to 359, so 360 itself becomes 0.
	TINT iYaw = -30;
	AAIMoveSolver::WrapYaw(iYaw);
	EXPECT_EQ(iYaw, 330);
	iYaw = 360;
	AAIMoveSolver::WrapYaw(iYaw);
	EXPECT_EQ(iYaw, 0);
}

TEST(AAIMoveSolver, ASolveAllocatesNothingOnceTheVectorsHaveGrown)
{
	VarenTest::CountingAllocator oAllocator;
	{
		AAIMoveSolver oSolver(&oAllocator);
		Extra oExtra;
		for (TINT i = 0; i < 20; i++) oExtra.m_lList.PushBack(Free(TFLOAT(i * 8), 10.0f));
		TFLOAT fYaw;
		for (TINT iRound = 0; iRound < 3; iRound++) {
			oSolver.Clear();
			for (TINT i = 0; i < 30; i++) oSolver.AddConstraint(Forbidden(TFLOAT(190 + i * 5), 1.0f));
			// The first round grows the arrays. Counting starts after the second round has added
			// its constraints, so it covers that Solve and the whole third round, including Clear,
			// which must keep the storage.
			if (iRound == 1) oAllocator.ResetCounts();
			EXPECT_TRUE(oSolver.Solve(oExtra.m_lList, fYaw));
		}
		EXPECT_EQ(oAllocator.Mallocs(), 0u) << "the second and third solves reuse the grown arrays";
	}
	// Checked outside the inner scope because the solver has to be destroyed before its blocks can
	// all be back.
	EXPECT_EQ(oAllocator.LiveBlocks(), 0u);
}

} // namespace
