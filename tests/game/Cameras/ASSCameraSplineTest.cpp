// Riding a camera set as a spline: the nearest-point follow with its window, the plane follow on
// open and closed sets, the interpolation between two keys, and sets that are no spline.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Math/TQuaternion.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

namespace {

using Varen::TQuaternion;
using Varen::TVector4;
using VarenFormats::RecordImage;
using VarenFormats::SSCameraSpec;
using VarenFormats::SSKeySpec;
using VarenFormats::SSSetSpec;

using SS = ASSCameraFunction;
using Ned = ANedCameraFunction;

SSKeySpec SplineKey(float a_fX, float a_fZ, float a_fFOV)
{
	SSKeySpec oKey;
	oKey.m_afPosition = {a_fX, 0.0f, a_fZ};
	oKey.m_fFOV = a_fFOV;
	return oKey;
}

// What an operation wrote: position, rotation, field of view.
struct Output
{
	TVector4 m_vSpline{-99.0f, -99.0f, -99.0f, 1.0f};
	TQuaternion m_qRotation{0.0f, 0.0f, 0.0f, -1.0f};
	float m_fFOV = -99.0f;
};

class SplineTest : public CameraTest::CameraDataFixture
{
protected:
	const SS::SSCam* LoadSet(std::vector<SSKeySpec> a_vecKeys)
	{
		SSCameraSpec oSpec;
		SSSetSpec oSet;
		oSet.m_iID = 1;
		oSet.m_vecKeys = std::move(a_vecKeys);
		oSpec.m_vecSets = {oSet};
		RecordImage oImage;
		VarenFormats::WriteSSCamera(oImage, oSpec);
		EXPECT_TRUE(m_oSS.Load(LoadImage("SSCamera" + std::to_string(m_vecVRBs.size()) + ".vrb", oImage)));
		return m_oSS.FindSet(1);
	}
	// Five keys along +x, 10 apart, with fields of view 1 to 5; key 0 turned a quarter about y.
	const SS::SSCam* LoadLine()
	{
		std::vector<SSKeySpec> vecKeys;
		for (int i = 0; i < 5; i++) vecKeys.push_back(SplineKey(10.0f * float(i), 0, 1.0f + float(i)));
		vecKeys[0].m_afRotation = {0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
		return LoadSet(vecKeys);
	}
	// Four keys on a circle of radius 10 about the y axis, at 0, 90, 180 and 270 degrees.
	const SS::SSCam* LoadRing()
	{
		return LoadSet({SplineKey(10, 0, 1.0f), SplineKey(0, 10, 2.0f), SplineKey(-10, 0, 3.0f), SplineKey(0, -10, 4.0f)});
	}

	bool Nearest(const SS::SSCam* a_pSet, const TVector4& a_rvTarget, Output& a_rOut, float a_fRadius, float a_fMin,
	             float a_fAngle)
	{
		return SS::FollowNearest(a_pSet, a_rvTarget, a_rvTarget, a_rOut.m_vSpline, a_rOut.m_qRotation, a_rOut.m_fFOV, a_fRadius,
		                         a_fMin, a_fAngle);
	}
	bool Plane(const SS::SSCam* a_pSet, const TVector4& a_rvTarget, Output& a_rOut, int a_iFlags)
	{
		return SS::Follow(a_pSet, AXIS_START, AXIS_END, a_rvTarget, a_rvTarget, a_rOut.m_vSpline, a_rOut.m_qRotation,
		                  a_rOut.m_fFOV, 0.0f, 0.0f, 0.0f, 0.0f, a_iFlags);
	}

	static constexpr TVector4 AXIS_START{0.0f, 0.0f, 0.0f, 1.0f};
	static constexpr TVector4 AXIS_END{0.0f, -1.0f, 0.0f, 1.0f};

	SS m_oSS;
};

void ExpectKey(const Output& a_rOut, const SS::SSKeyFrame& a_rKey)
{
	EXPECT_TRUE(a_rOut.m_vSpline.IsEqual(a_rKey.m_vPosition));
	EXPECT_EQ(a_rOut.m_qRotation, a_rKey.m_qRotation);
	EXPECT_EQ(a_rOut.m_fFOV, a_rKey.m_fFOV);
}

TEST_F(SplineTest, NearestFollowOutsideTheChordGivesTheEndKeyExactly)
{
	const SS::SSCam* pSet = LoadLine();
	const SS::SSKeyFrame* pKeys = pSet->m_pKeyFrames.Get();
	struct Case
	{
		float m_fX;
		int m_iKey;
	};
	for (const Case& rCase : {Case{-5.0f, 0}, Case{0.0f, 0}, Case{40.0f, 4}, Case{41.0f, 4}}) {
		Output oOut;
		ASSERT_TRUE(Nearest(pSet, TVector4(rCase.m_fX, -2.0f, 6.0f, 1.0f), oOut, 8.0f, 1.0f, 0.3f));
		ExpectKey(oOut, pKeys[rCase.m_iKey]);
	}
}

TEST_F(SplineTest, NearestFollowWithoutAWindowCutsAtTheTargetsProjection)
{
	const SS::SSCam* pSet = LoadLine();
	Output oOut;
	// A radius short of the target's distance from the chord opens no window.
	ASSERT_TRUE(Nearest(pSet, TVector4(15.0f, -2.0f, 6.0f, 1.0f), oOut, 5.0f, 0.0f, 0.0f));
	// Evenly spaced keys in a line: the curve runs along the chord.
	EXPECT_NEAR(oOut.m_vSpline.x, 15.0f, 1e-4f);
	EXPECT_NEAR(oOut.m_vSpline.z, 0.0f, 1e-4f);
	EXPECT_FLOAT_EQ(oOut.m_fFOV, 2.5f);
	// Keys 1 to 4 look along +z and the curve between keys 2 and 3 too.
	Output oLater;
	ASSERT_TRUE(Nearest(pSet, TVector4(25.0f, -2.0f, 6.0f, 1.0f), oLater, 0.0f, 0.0f, 0.0f));
	EXPECT_NEAR(std::fabs(oLater.m_qRotation.w), 1.0f, 1e-5f);
}

TEST_F(SplineTest, NearestFollowKeepsToTheSideOfLastFramesPosition)
{
	const SS::SSCam* pSet = LoadLine();
	const TVector4 vTarget(20.0f, 0.0f, 3.0f, 1.0f);
	struct Case
	{
		const char* m_szName;
		float m_fRadius;
		float m_fMin;
		float m_fAngle;
		float m_fLastX;
		float m_fX;
	};
	// The window's half-length: sqrt(5^2 - 3^2) = 4, the minimum, or tan(angle) x 3.
	const Case aCases[] = {
	    {"radius, last before", 5.0f, 0.0f, 0.0f, 0.0f, 16.0f},
	    {"radius, last after", 5.0f, 0.0f, 0.0f, 40.0f, 24.0f},
	    {"radius, last at the target", 5.0f, 0.0f, 0.0f, 20.0f, 24.0f},
	    {"minimum offset", 0.0f, 4.0f, 0.0f, 0.0f, 16.0f},
	    {"offset angle", 0.0f, 1.0f, std::atan(2.0f), 40.0f, 26.0f},
	    {"window clamped to the chord", 0.0f, 30.0f, 0.0f, 0.0f, 0.0f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Output oOut;
		oOut.m_vSpline.Set(rCase.m_fLastX, 0.0f, 0.0f, 1.0f);
		ASSERT_TRUE(Nearest(pSet, vTarget, oOut, rCase.m_fRadius, rCase.m_fMin, rCase.m_fAngle));
		EXPECT_NEAR(oOut.m_vSpline.x, rCase.m_fX, 1e-3f);
	}
}

TEST_F(SplineTest, PlaneFollowTakesTheCutOnTheTargetsSideOfTheAxis)
{
	const SS::SSCam* pSet = LoadRing();
	Output oOut;
	// Toward 225 degrees: the cut of the first segment, at 45 degrees, lies across the axis.
	ASSERT_TRUE(Plane(pSet, TVector4(-5.0f, -1.0f, -5.0f, 1.0f), oOut, Ned::RF_SPLINE_PLANE));
	EXPECT_LT(oOut.m_vSpline.x, -5.0f);
	EXPECT_LT(oOut.m_vSpline.z, -5.0f);
	EXPECT_FLOAT_EQ(oOut.m_fFOV, 3.5f);
}

TEST_F(SplineTest, PlaneFollowOnAClosedSetRidesTheClosingSegment)
{
	const SS::SSCam* pSet = LoadRing();
	const SS::SSKeyFrame* pKeys = pSet->m_pKeyFrames.Get();
	const TVector4 vTarget(5.0f, -1.0f, -5.0f, 1.0f);

	// Between the last key and key 0, with the keys before the last and after key 0 outside:
	// Catmull-Rom of (-10, 0), (0, -10), (10, 0), (0, 10) at 0.5.
	Output oClosed;
	ASSERT_TRUE(Plane(pSet, vTarget, oClosed, Ned::RF_SPLINE_PLANE_LOOP));
	EXPECT_NEAR(oClosed.m_vSpline.x, 6.25f, 1e-4f);
	EXPECT_NEAR(oClosed.m_vSpline.z, -6.25f, 1e-4f);
	EXPECT_FLOAT_EQ(oClosed.m_fFOV, 2.5f);

	// Open, nothing is cut: the end key nearer the target, the last on a tie.
	Output oOpen;
	ASSERT_TRUE(Plane(pSet, vTarget, oOpen, Ned::RF_SPLINE_PLANE));
	ExpectKey(oOpen, pKeys[3]);
}

TEST_F(SplineTest, InterpolationAtKeyAStartsThere)
{
	const SS::SSCam* pSet = LoadLine();
	const SS::SSKeyFrame* pKeys = pSet->m_pKeyFrames.Get();
	Output oOut;
	oOut.m_vSpline = pKeys[2].m_vPosition;
	ASSERT_TRUE(SS::InterpolateAlongSpline(pSet, oOut.m_vSpline, oOut.m_qRotation, oOut.m_fFOV, 3, 2, false));
	EXPECT_TRUE(oOut.m_vSpline.IsEqual(pKeys[2].m_vPosition));
	EXPECT_EQ(oOut.m_fFOV, pKeys[2].m_fFOV);
	EXPECT_NEAR(std::fabs(oOut.m_qRotation.w), 1.0f, 1e-5f);
	// Keys that are not in the set are refused.
	EXPECT_FALSE(SS::InterpolateAlongSpline(pSet, oOut.m_vSpline, oOut.m_qRotation, oOut.m_fFOV, 3, 5, false));
}

TEST_F(SplineTest, ANullOrEmptySetIsNoSpline)
{
	const SS::SSCam* pEmpty = LoadSet({});
	const SS::SSCam* pOne = m_oSS.FindSet(1);
	ASSERT_EQ(pEmpty, pOne);
	const TVector4 vTarget(1.0f, -1.0f, 1.0f, 1.0f);
	for (const SS::SSCam* pSet : {pEmpty, static_cast<const SS::SSCam*>(nullptr)}) {
		for (int iFlags : {int(Ned::RF_SPLINE_NEAREST), int(Ned::RF_SPLINE_PLANE), int(Ned::RF_SPLINE_PLANE_LOOP)}) {
			VarenTest::AssertCapture oAsserts;
			Output oOut;
			EXPECT_FALSE(SS::Follow(pSet, AXIS_START, AXIS_END, vTarget, vTarget, oOut.m_vSpline, oOut.m_qRotation, oOut.m_fFOV,
			                        5.0f, 1.0f, 0.2f, 0.0f, iFlags));
			EXPECT_EQ(oOut.m_fFOV, -99.0f);
			EXPECT_EQ(oOut.m_vSpline.x, -99.0f);
			EXPECT_TRUE(oAsserts.Saw("m_iCount > 0"));
		}
	}
	// Without a mode bit nothing is followed.
	const SS::SSCam* pLine = LoadLine();
	Output oOut;
	EXPECT_FALSE(Plane(pLine, vTarget, oOut, Ned::RF_SPLINE_LOOKAT));
	EXPECT_EQ(oOut.m_fFOV, -99.0f);
}

TEST_F(SplineTest, ASetOfOneKeyGivesThatKey)
{
	const SS::SSCam* pSet = LoadSet({SplineKey(4, 4, 0.7f)});
	for (int iFlags : {int(Ned::RF_SPLINE_NEAREST), int(Ned::RF_SPLINE_PLANE), int(Ned::RF_SPLINE_PLANE_LOOP)}) {
		Output oOut;
		ASSERT_TRUE(SS::Follow(pSet, AXIS_START, AXIS_END, TVector4(9.0f, 0.0f, 9.0f, 1.0f), TVector4(9.0f, 0.0f, 9.0f, 1.0f),
		                       oOut.m_vSpline, oOut.m_qRotation, oOut.m_fFOV, 5.0f, 1.0f, 0.2f, 0.0f, iFlags));
		ExpectKey(oOut, pSet->m_pKeyFrames.Get()[0]);
	}
}

} // namespace
