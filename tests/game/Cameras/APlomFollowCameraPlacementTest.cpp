#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "tests/game/Cameras/CameraPhysicsWorld.h"
#include "tests/support/AssertCapture.h"

class FollowPlacementTestAccess
{
public:
	static TFLOAT& LowTime(APlomFollowCamera& a_rCamera) { return a_rCamera.m_fLowTime; }
	static TFLOAT& SideSearchTime(APlomFollowCamera& a_rCamera) { return a_rCamera.m_fSideSearchTime; }
};

namespace CameraTest {
namespace {

using Varen::TVector4;
using Access = FollowPlacementTestAccess;

constexpr TFLOAT DEG = Varen::TMath::PI / 180.0f;
constexpr TFLOAT RADIUS = 1.0f;
// The distance limits after the hero's radius is added.
constexpr TFLOAT MIN_DIST = 7.0f + RADIUS;
constexpr TFLOAT IDEAL_DIST = 40.0f + RADIUS;
constexpr TFLOAT MAX_DIST = 45.0f + RADIUS;
constexpr TFLOAT PROBE = 0.5f;
// The follow elevation: 2.04 radians from the down axis.
const TFLOAT FOLLOW_ELEVATION = 2.04f - Varen::TMath::HALF_PI;

// Unit vector at a_fElevation above the horizontal, a_fYaw from +z toward +x.
TVector4 Heading(TFLOAT a_fYaw, TFLOAT a_fElevation = 0.0f)
{
	return TVector4(std::sin(a_fYaw) * std::cos(a_fElevation), -std::sin(a_fElevation),
	                std::cos(a_fYaw) * std::cos(a_fElevation), 0.0f);
}

TVector4 At(const TVector4& a_rvFrom, const TVector4& a_rvDir, TFLOAT a_fDist)
{
	return TVector4(a_rvFrom.x + a_rvDir.x * a_fDist, a_rvFrom.y + a_rvDir.y * a_fDist, a_rvFrom.z + a_rvDir.z * a_fDist,
	                1.0f);
}

void ExpectNear(const TVector4& a_rvActual, const TVector4& a_rvExpected, TFLOAT a_fTolerance)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, a_fTolerance);
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, a_fTolerance);
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, a_fTolerance);
}

// Elevation above the horizontal of the point seen from a_rvFrom.
TFLOAT ElevationOf(const TVector4& a_rvPoint, const TVector4& a_rvFrom)
{
	const TVector4 v = a_rvPoint - a_rvFrom;
	return std::atan2(-v.y, std::sqrt(v.x * v.x + v.z * v.z));
}

// A still hero standing at the origin with its pivot raised by its radius; each test puts last
// frame's target where it needs it.
class FollowPlacementTest : public testing::Test
{
protected:
	void SetUp() override { APlomFollowCamera::ResetTuning(); }
	void TearDown() override { APlomFollowCamera::ResetTuning(); }

	TVector4 Follow(const TVector4& a_rvOldTarget, TFLOAT a_fSeconds = 1.0f / 60.0f)
	{
		TVector4 vTarget = a_rvOldTarget;
		m_oCamera.UpdateFollow(a_fSeconds, vTarget, m_vHeroDir, m_vPivot, m_vHero, 0.0f, 1.0f, RADIUS, MIN_DIST,
		                       IDEAL_DIST, MAX_DIST, TFALSE);
		return vTarget;
	}

	CameraPhysicsWorld m_oWorld;
	APlomFollowCamera m_oCamera;
	const TVector4 m_vHero = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	const TVector4 m_vPivot = TVector4(0.0f, -RADIUS, 0.0f, 1.0f);
	// The camera stands on the +z side, so the hero faces -z.
	const TVector4 m_vHeroDir = TVector4(0.0f, 0.0f, -1.0f, 0.0f);
};

TEST_F(FollowPlacementTest, ProbesSeeOnlyTheCameraLayerAndStopAtTheHit)
{
	m_oWorld.Box(TVector4(-20, -20, 10, 1), TVector4(20, 20, 11, 1));
	m_oWorld.Box(TVector4(-20, -20, -11, 1), TVector4(20, 20, -10, 1), ACollisionCommon::LAYER_Static);
	const TVector4 vStart(0, 0, 0, 1);
	struct Case
	{
		TVector4 m_vDir;
		TBOOL m_bSphere;
		TBOOL m_bHit;
		TFLOAT m_fDist;
	};
	const Case aCases[] = {
	    {TVector4(0, 0, 1, 0), TFALSE, TTRUE, 10.0f},
	    {TVector4(0, 0, 1, 0), TTRUE, TTRUE, 10.0f}, // the contact lies on the box
	    {TVector4(0, 0, -1, 0), TFALSE, TFALSE, 30.0f},
	    {TVector4(0, 0, -1, 0), TTRUE, TFALSE, 30.0f},
	    {TVector4(1, 0, 0, 0), TFALSE, TFALSE, 30.0f},
	};
	for (const Case& rCase : aCases) {
		TFLOAT fDist = 30.0f;
		TVector4 vNormal(0, 0, 0, 1);
		const TBOOL bHit = rCase.m_bSphere ? APlomFollowCamera::ProbeSphere(vStart, rCase.m_vDir, vNormal, fDist, PROBE)
		                                   : APlomFollowCamera::ProbeRay(vStart, rCase.m_vDir, vNormal, fDist);
		SCOPED_TRACE(testing::Message() << "dir z " << rCase.m_vDir.z << " sphere " << rCase.m_bSphere);
		EXPECT_EQ(bHit, rCase.m_bHit);
		EXPECT_NEAR(fDist, rCase.m_fDist, 0.01f);
		if (bHit) {
			EXPECT_NEAR(vNormal.z, -1.0f, 0.01f);
		}
	}
}

TEST_F(FollowPlacementTest, InOpenSpaceTheTargetSitsAtTheFollowElevationWithinIdealAndMax)
{
	struct Case
	{
		TFLOAT m_fPrevious;
		TFLOAT m_fExpected;
	};
	// Beyond the maximum the target comes in to it at once, and from close by it goes out to
	// the ideal distance at once; the probe radius is kept clear.
	const Case aCases[] = {{60.0f, MAX_DIST - PROBE}, {10.0f, IDEAL_DIST - PROBE}, {43.0f, 43.0f - PROBE}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fPrevious);
		const TFLOAT fYaw = 30.0f * DEG;
		const TVector4 vTarget = Follow(At(m_vPivot, Heading(fYaw), rCase.m_fPrevious));
		EXPECT_NEAR(TVector4::Distance(vTarget, m_vPivot), rCase.m_fExpected, 1e-3f);
		EXPECT_NEAR(ElevationOf(vTarget, m_vPivot), FOLLOW_ELEVATION, 1e-4f);
		EXPECT_NEAR(FOLLOW_ELEVATION / DEG, 26.9f, 0.05f);
		// Same side: the horizontal heading is kept.
		EXPECT_NEAR(std::atan2(vTarget.x, vTarget.z), fYaw, 1e-4f);
	}
	EXPECT_EQ(Access::SideSearchTime(m_oCamera), 0.0f);
	EXPECT_EQ(Access::LowTime(m_oCamera), 0.0f);
}

TEST_F(FollowPlacementTest, TheElevationBlendsTowardThePitchThatSuitsTheHerosSpeed)
{
	// Shipped, every pitch is 2.04; apart, the blend shows. Pitches are from the down axis.
	APlomFollowCamera::ms_fFollowPitchMin = 1.6f;
	APlomFollowCamera::ms_fFollowPitchMax = 2.4f;
	APlomFollowCamera::ms_fSlowPitch = 2.2f;
	APlomFollowCamera::ms_fFastPitch = 1.8f;
	const TFLOAT fRate = APlomFollowCamera::ms_fPitchBlendRate; // per second
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fSpeed;
		TBOOL m_bRolling;
		TFLOAT m_fDist;
		TFLOAT m_fPitchBefore;
		TFLOAT m_fPitchAfter;
	};
	const Case aCases[] = {
	    {"still: toward the slow pitch at 0.3 of the rate", 0.0f, TFALSE, 43.0f, 1.5707964f,
	     1.5707964f + 0.3f * fRate * (2.2f - 1.5707964f)},
	    {"fast and far: toward level", 1.0f, TFALSE, 60.0f, 2.0f, 2.0f + fRate * (1.5707964f - 2.0f)},
	    {"fast, far and rolling: toward the fast pitch", 1.0f, TTRUE, 60.0f, 2.0f, 2.0f + fRate * (1.8f - 2.0f)},
	    {"rolling never drops below the fast pitch", 1.0f, TTRUE, 60.0f, 1.6f, 1.8f},
	    {"fast within the distances: no blend", 1.0f, TFALSE, 43.0f, 2.3f, 2.3f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		const TVector4 vOld = At(m_vPivot, Heading(0.0f, rCase.m_fPitchBefore - Varen::TMath::HALF_PI), rCase.m_fDist);
		TVector4 vTarget = vOld;
		m_oCamera.UpdateFollow(1.0f, vTarget, m_vHeroDir, m_vPivot, m_vHero, rCase.m_fSpeed, 1.0f, RADIUS, MIN_DIST,
		                       IDEAL_DIST, MAX_DIST, rCase.m_bRolling);
		EXPECT_NEAR(ElevationOf(vTarget, m_vPivot) + Varen::TMath::HALF_PI, rCase.m_fPitchAfter, 1e-3f);
		EXPECT_NEAR(vTarget.x, 0.0f, 1e-4f);
	}
}

TEST_F(FollowPlacementTest, AWallBehindTheHeroPullsTheTargetInByTheProbeRadius)
{
	const TVector4 vFollowDir = Heading(0.0f, FOLLOW_ELEVATION);
	m_oWorld.PlateAcross(m_vPivot, vFollowDir, 12.0f);
	m_oWorld.m_oProbes.m_bRecord = TTRUE;
	const TVector4 vTarget = Follow(At(m_vPivot, vFollowDir, 30.0f));
	// The first sweep checks the way to the probed target: 11.5 along the follow direction.
	ASSERT_FALSE(m_oWorld.m_oProbes.m_vecSweeps.empty());
	ExpectNear(m_oWorld.m_oProbes.m_vecSweeps[0].m_vTarget, At(m_vPivot, vFollowDir, 12.0f - PROBE), 1e-3f);
	// That way crosses the wall, so the fan search takes over; the target stays this side.
	EXPECT_EQ(Access::SideSearchTime(m_oCamera), 1.0f);
	EXPECT_LE(TVector4::DotProduct3(vTarget - m_vPivot, vFollowDir), 12.0f + 1e-3f);
}

TEST_F(FollowPlacementTest, UnderALowCeilingTheCameraGoesLowAndStaysThereForItsHoldTime)
{
	// A ceiling 3 above the pivot cuts the follow ray short of the minimum distance.
	Varen::TPhysicsObjectContainer* pCeiling = m_oWorld.Box(TVector4(-60, -5, -60, 1), TVector4(60, -4, 60, 1));
	const TVector4 vLow = At(m_vHero, Heading(0.0f, 13.5f * DEG), RADIUS + 5.0f);

	TVector4 vTarget = Follow(At(m_vPivot, Heading(0.0f), 20.0f));
	ExpectNear(vTarget, vLow, 1e-3f);
	EXPECT_NEAR(ElevationOf(vTarget, m_vHero), 13.5f * DEG, 1e-4f);
	EXPECT_EQ(Access::LowTime(m_oCamera), 1.5f);

	// Gone, the ceiling still holds the low camera until the hold runs out, and no longer.
	m_oWorld.Remove(pCeiling);
	Access::LowTime(m_oCamera) = 0.1f;
	vTarget = Follow(vTarget);
	ExpectNear(vTarget, vLow, 1e-3f);
	Access::LowTime(m_oCamera) = 0.0f;
	vTarget = Follow(vTarget);
	EXPECT_NEAR(TVector4::Distance(vTarget, m_vPivot), IDEAL_DIST - PROBE, 1e-3f);
	EXPECT_EQ(Access::LowTime(m_oCamera), 0.0f);
}

TEST_F(FollowPlacementTest, TheFanSearchAlternatesSidesAndStopsOnceTwoDirectionsAreClear)
{
	m_oWorld.m_oProbes.m_bRecord = TTRUE;
	const TVector4 vOld = At(m_vPivot, Heading(0.0f), 20.0f);

	// Everything clear: two sweeps, and the target goes the full reach along 0 or +22.5
	// degrees, whichever is more opposed to the hero's direction.
	for (TFLOAT fHeroYaw : {150.0f * DEG, -150.0f * DEG}) {
		m_oWorld.m_oProbes.Reset();
		TVector4 vTarget = vOld;
		APlomFollowCamera::FindClearDirection(m_vPivot, Heading(fHeroYaw), vTarget, MIN_DIST, IDEAL_DIST, MAX_DIST, PROBE);
		EXPECT_EQ(m_oWorld.m_oProbes.m_iSweeps, 2);
		const TFLOAT fExpectedYaw = fHeroYaw > 0.0f ? 0.0f : 22.5f * DEG;
		ExpectNear(vTarget, At(m_vPivot, Heading(fExpectedYaw), MAX_DIST + PROBE), 1e-3f);
	}

	// Boxed in: all 16 directions, 0, +22.5, -22.5, +45, ... +180, and the target stays.
	m_oWorld.m_oProbes.Reset();
	m_oWorld.Box(TVector4(-5, -20, -5, 1), TVector4(5, -10, 5, 1));
	m_oWorld.Box(TVector4(-5, 8, -5, 1), TVector4(5, 20, 5, 1));
	m_oWorld.Box(TVector4(4, -10, -5, 1), TVector4(5, 8, 5, 1));
	m_oWorld.Box(TVector4(-5, -10, -5, 1), TVector4(-4, 8, 5, 1));
	m_oWorld.Box(TVector4(-4, -10, 4, 1), TVector4(4, 8, 5, 1));
	m_oWorld.Box(TVector4(-4, -10, -5, 1), TVector4(4, 8, -4, 1));
	TVector4 vTarget = vOld;
	APlomFollowCamera::FindClearDirection(m_vPivot, m_vHeroDir, vTarget, MIN_DIST, IDEAL_DIST, MAX_DIST, PROBE);
	ASSERT_EQ(m_oWorld.m_oProbes.m_vecSweeps.size(), 16u);
	const TFLOAT afYaw[16] = {0, 22.5f, -22.5f, 45, -45, 67.5f, -67.5f, 90, -90, 112.5f, -112.5f, 135, -135, 157.5f, -157.5f, 180};
	for (TINT i = 0; i < 16; i++) {
		SCOPED_TRACE(i);
		ExpectNear(m_oWorld.m_oProbes.m_vecSweeps[size_t(i)].m_vTarget, At(m_vPivot, Heading(afYaw[i] * DEG), MAX_DIST + PROBE), 1e-3f);
	}
	ExpectNear(vTarget, vOld, 0.0f);
}

TEST_F(FollowPlacementTest, WhenOneSideIsBlockedTheTargetSlidesTowardTheOther)
{
	// A wall crossing the +22.5-degree side ray 10 from the pivot; the -22.5 and -45 rays are clear.
	m_oWorld.PlateAcross(m_vPivot, Heading(22.5f * DEG), 10.0f, 8.0f);
	const TVector4 vTarget = At(m_vPivot, Heading(0.0f), 20.0f);
	const TVector4 vSlid = At(m_vPivot, Heading(-22.5f * DEG), MAX_DIST);

	TVector4 vSnapped = vTarget;
	APlomFollowCamera::KeepClearView(0.1f, m_vPivot, vSnapped, MAX_DIST, IDEAL_DIST, PROBE, TTRUE);
	ExpectNear(vSnapped, vSlid, 1e-3f);

	// Without a snap it moves 16 units a second toward it.
	TVector4 vMoved = vTarget;
	APlomFollowCamera::KeepClearView(0.1f, m_vPivot, vMoved, MAX_DIST, IDEAL_DIST, PROBE, TFALSE);
	EXPECT_NEAR(TVector4::Distance(vMoved, vTarget), 1.6f, 1e-3f);
	EXPECT_NEAR(TVector4::Distance(vMoved, vSlid), TVector4::Distance(vTarget, vSlid) - 1.6f, 1e-3f);
}

TEST_F(FollowPlacementTest, ProbesOutsideTheWorldCountAsNoHitAndKeepTheUnprobedPosition)
{
	// The world ends at 500: every probe from a hero near its edge leaves it.
	const TVector4 vHero(0.0f, 0.0f, 495.0f, 1.0f);
	const TVector4 vPivot(0.0f, -RADIUS, 495.0f, 1.0f);
	TVector4 vTarget = At(vPivot, Heading(0.0f), 60.0f);
	{
		VarenTest::AssertCapture oCapture;
		m_oCamera.UpdateFollow(1.0f / 60.0f, vTarget, m_vHeroDir, vPivot, vHero, 0.0f, 1.0f, RADIUS, MIN_DIST,
		                       IDEAL_DIST, MAX_DIST, TFALSE);
		EXPECT_TRUE(oCapture.Saw("TFALSE"));
	}
	ExpectNear(vTarget, At(vPivot, Heading(0.0f, FOLLOW_ELEVATION), MAX_DIST - PROBE), 1e-3f);
}

} // namespace
} // namespace CameraTest
