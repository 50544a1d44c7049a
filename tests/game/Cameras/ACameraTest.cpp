#include <gtest/gtest.h>

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Varen/TClass.h"
#include "game/Cameras/ACamera.h"
#include "tests/support/AssertCapture.h"

using Varen::TMatrix44;
using Varen::TPlane;
using Varen::TVector3;
using Varen::TVector4;

namespace {

constexpr float EPSILON = 1e-5f;
// acos(1 - 0.01): the closest a view with the limit 0.01 comes to the vertical.
constexpr float PITCH_GAP = 0.1415394f;

void ExpectVector(const TVector4& a_rvActual, float a_fX, float a_fY, float a_fZ, float a_fEpsilon = EPSILON)
{
	EXPECT_NEAR(a_rvActual.x, a_fX, a_fEpsilon);
	EXPECT_NEAR(a_rvActual.y, a_fY, a_fEpsilon);
	EXPECT_NEAR(a_rvActual.z, a_fZ, a_fEpsilon);
}

const TVector4& Forward(const ACamera& a_rCamera) { return a_rCamera.GetMatrix().m_mTransform.AsBasisVector4(2); }

} // namespace

TEST(ACameraTest, ANewCameraIsInactiveAtTheOriginLookingAlongZWithTheDefaultView)
{
	const ACamera oCamera;
	const ACameraMatrix& rView = oCamera.GetMatrix();
	EXPECT_FALSE(oCamera.IsActive());
	EXPECT_EQ(oCamera.GetType(), ACamera::CT_BASE);
	for (int i = 0; i < 16; i++) {
		EXPECT_EQ((&rView.m_mTransform.m_f11)[i], (&TMatrix44::IDENTITY.m_f11)[i]) << i;
		EXPECT_EQ((&rView.m_mShake.m_f11)[i], (&TMatrix44::IDENTITY.m_f11)[i]) << i;
	}
	EXPECT_EQ(rView.m_fNear, 5.0f);
	EXPECT_EQ(rView.m_fFar, 500.0f);
	EXPECT_FLOAT_EQ(rView.m_fFOV, 1.0471976f);
	EXPECT_NEAR(rView.m_fTanHalfFOV, 0.5773503f, 1e-6f);
	EXPECT_EQ(rView.m_fCentreX, 0.5f);
	EXPECT_EQ(rView.m_fCentreY, 0.5f);
	EXPECT_EQ(ACamera(ACamera::CT_KEYFRAME).GetType(), ACamera::CT_KEYFRAME);

	// The class registry knows the camera by name but never makes a plain one.
	const Varen::TClass* pClass = Varen::TClass::Find("acamera");
	ASSERT_EQ(pClass, &TGetClass(ACamera));
	EXPECT_EQ(pClass->GetParent(), &TGetClass(Varen::TObject));
	EXPECT_EQ(pClass->CreateObject(), nullptr);
	EXPECT_TRUE(oCamera.IsA(&TGetClass(ACamera)));
}

TEST(ACameraTest, RotationFollowsTheViewDirectionInAYDownWorld)
{
	struct Case
	{
		TVector4 m_vDirection;
		float m_fPitch;
		float m_fYaw;
	};
	const float fDiagonal = 0.70710678f;
	const Case aCases[] = {
	    {TVector4(0, 0, 1, 1), 0.0f, 0.0f},
	    {TVector4(1, 0, 0, 1), 0.0f, Varen::TMath::HALF_PI},
	    {TVector4(-1, 0, 0, 1), 0.0f, -Varen::TMath::HALF_PI},
	    // Down is +Y: a view below the horizon has a negative pitch.
	    {TVector4(0, fDiagonal, fDiagonal, 1), -Varen::TMath::PI / 4.0f, 0.0f},
	    {TVector4(0, -fDiagonal, -fDiagonal, 1), Varen::TMath::PI / 4.0f, Varen::TMath::PI},
	};
	for (const Case& rCase : aCases) {
		ACamera oCamera;
		oCamera.SetDirection(rCase.m_vDirection);
		float fRoll = 1.0f, fPitch = 0.0f, fYaw = 0.0f;
		oCamera.GetRotation(fRoll, fPitch, fYaw);
		EXPECT_EQ(fRoll, 0.0f);
		EXPECT_NEAR(fPitch, rCase.m_fPitch, EPSILON) << rCase.m_vDirection.x << " " << rCase.m_vDirection.y;
		EXPECT_NEAR(fYaw, rCase.m_fYaw, EPSILON) << rCase.m_vDirection.x << " " << rCase.m_vDirection.y;
	}
	ACamera oNew;
	float fRoll = 1.0f, fPitch = 1.0f, fYaw = 1.0f;
	oNew.GetRotation(fRoll, fPitch, fYaw);
	EXPECT_EQ(fRoll, 0.0f);
	EXPECT_EQ(fPitch, 0.0f);
	EXPECT_EQ(fYaw, 0.0f);
}

TEST(ACameraTest, PlacingAndTurningKeepTheScreenDownAxisAlongPlusY)
{
	ACamera oCamera;
	oCamera.SetPositionAndTarget(TVector4(3, -10, 0, 1), TVector4(3, -10, 20, 1));
	const TMatrix44& rTransform = oCamera.GetMatrix().m_mTransform;
	ExpectVector(rTransform.GetTranslation(), 3, -10, 0);
	EXPECT_EQ(rTransform.GetTranslation().w, 1.0f);
	ExpectVector(rTransform.AsBasisVector4(0), 1, 0, 0);
	ExpectVector(rTransform.AsBasisVector4(1), 0, 1, 0);
	ExpectVector(Forward(oCamera), 0, 0, 1);
	TVector4 vUp;
	oCamera.GetUp(vUp);
	ExpectVector(vUp, 0, -1, 0);

	// Turning about the world up (-Y) by a quarter turn carries +Z to -X; the position stays.
	oCamera.Yaw(Varen::TMath::HALF_PI);
	ExpectVector(Forward(oCamera), -1, 0, 0);
	oCamera.Yaw(123.0f, -Varen::TMath::HALF_PI);
	ExpectVector(Forward(oCamera), 0, 0, 1);
	oCamera.LookAt(TVector4(13, -10, 0, 1));
	ExpectVector(Forward(oCamera), 1, 0, 0);
	ExpectVector(oCamera.GetMatrix().m_mTransform.GetTranslation(), 3, -10, 0);
}

TEST(ACameraTest, AYawOfZeroRemovesTheRollAndKeepsTheView)
{
	ACamera oCamera;
	TMatrix44 oRolled = TMatrix44::IDENTITY;
	oRolled.RotateZ(0.4f);
	oRolled.SetTranslation(TVector4(1, 2, 3, 1));
	oCamera.SetTransform(oRolled);
	oCamera.Yaw(0.0f);
	const TMatrix44& rTransform = oCamera.GetMatrix().m_mTransform;
	ExpectVector(rTransform.AsBasisVector4(0), 1, 0, 0);
	ExpectVector(rTransform.AsBasisVector4(1), 0, 1, 0);
	ExpectVector(rTransform.AsBasisVector4(2), 0, 0, 1);
	ExpectVector(rTransform.GetTranslation(), 1, 2, 3);
}

TEST(ACameraTest, APitchStopsShortOfTheVerticalByTheLimit)
{
	struct Case
	{
		float m_fAngle;
		float m_fPitch;
	};
	const float fHighest = Varen::TMath::HALF_PI - PITCH_GAP;
	// Positive angles look up (-Y); 1.7 would pass the vertical, 1.55 would come within 0.02.
	const Case aCases[] = {{0.3f, 0.3f}, {-0.3f, -0.3f}, {1.55f, fHighest}, {1.7f, fHighest}, {-1.55f, -fHighest}, {-1.7f, -fHighest}};
	for (const Case& rCase : aCases) {
		ACamera oCamera;
		oCamera.Pitch(rCase.m_fAngle, 0.01f);
		float fRoll, fPitch, fYaw;
		oCamera.GetRotation(fRoll, fPitch, fYaw);
		EXPECT_NEAR(fPitch, rCase.m_fPitch, 1e-4f) << rCase.m_fAngle;
		EXPECT_GT(Forward(oCamera).z, 0.0f) << rCase.m_fAngle << ": the view stays on its side of the vertical";
		EXPECT_EQ(Forward(oCamera).x, 0.0f) << rCase.m_fAngle;
	}
}

TEST(ACameraTest, HorizontalAxesAreTheFlattenedViewAndAViewStraightDownGivesPlusZ)
{
	const float fDiagonal = 0.70710678f;
	ACamera oCamera;
	oCamera.SetDirection(TVector4(fDiagonal, fDiagonal, 0, 1));
	TVector4 vForward, vRight;
	oCamera.GetHorizForward(vForward);
	oCamera.GetHorizRight(vRight);
	ExpectVector(vForward, 1, 0, 0);
	ExpectVector(vRight, 0, 0, -1);

	ACamera oDown;
	oDown.SetDirection(TVector4(0, 1, 0, 1));
	oDown.GetHorizForward(vForward);
	ExpectVector(vForward, 0, 0, 1);
	VarenTest::AssertCapture oCapture;
	oDown.GetHorizRight(vRight);
	EXPECT_TRUE(oCapture.Saw("a_rvHorizRight.MagnitudeSq() > 0.0001f"));
	ExpectVector(vRight, 0, 0, 1);
}

TEST(ACameraTest, APointOnAFrustumPlaneIsInside)
{
	// The cube |x|, |y|, |z| <= 1, normals outward.
	const TPlane aPlanes[6] = {TPlane(1, 0, 0, 1), TPlane(-1, 0, 0, 1), TPlane(0, 1, 0, 1),
	                           TPlane(0, -1, 0, 1), TPlane(0, 0, 1, 1),  TPlane(0, 0, -1, 1)};
	ACamera oCamera;
	oCamera.SetFrustumPlanes(aPlanes, 6);
	EXPECT_TRUE(oCamera.IsPointInFrustum(TVector3(1, 0, 0)));
	EXPECT_TRUE(oCamera.IsPointInFrustum(TVector3(-1, 1, -1)));
	EXPECT_TRUE(oCamera.IsPointInFrustum(TVector3(0.5f, 0, 0)));
	EXPECT_FALSE(oCamera.IsPointInFrustum(TVector3(1.001f, 0, 0)));
	EXPECT_FALSE(oCamera.IsPointInFrustum(TVector3(0, 0, -1.5f)));
}

TEST(ACameraTest, SetFrustumPlanesCopiesAtMostSixPlanes)
{
	struct Case
	{
		int m_iCount;
		int m_iCopied;
	};
	TPlane aGiven[7];
	for (int i = 0; i < 7; i++) aGiven[i] = TPlane(1, 0, 0, float(i + 1));
	for (const Case& rCase : {Case{7, 6}, Case{6, 6}, Case{3, 3}, Case{0, 0}, Case{-1, 0}}) {
		ACamera oCamera;
		const TPlane aOld[6] = {TPlane(0, 1, 0, -1), TPlane(0, 1, 0, -2), TPlane(0, 1, 0, -3),
		                        TPlane(0, 1, 0, -4), TPlane(0, 1, 0, -5), TPlane(0, 1, 0, -6)};
		oCamera.SetFrustumPlanes(aOld, 6);
		oCamera.SetFrustumPlanes(aGiven, rCase.m_iCount);
		for (int i = 0; i < 6; i++) {
			const float fExpected = i < rCase.m_iCopied ? float(i + 1) : -float(i + 1);
			EXPECT_EQ(oCamera.GetFrustumPlanes()[i].GetD(), fExpected) << rCase.m_iCount << " plane " << i;
		}
	}
}

TEST(ACameraTest, ViewConeTestsUseHalfTheFieldOfViewAndTheRange)
{
	ACamera oCamera;
	oCamera.SetPositionAndTarget(TVector4(0, 0, -10, 1), TVector4(0, 0, 0, 1));
	struct Case
	{
		TVector4 m_vPoint;
		bool m_bInside;
	};
	// 60 degrees of view: the edge lies 30 degrees off the axis; the range is 100 along it.
	const Case aCases[] = {{TVector4(0, 0, 40, 1), true},   {TVector4(25, 0, 40, 1), true},
	                       {TVector4(35, 0, 40, 1), false}, {TVector4(0, 0, 95, 1), false},
	                       {TVector4(0, 0, -20, 1), false}};
	for (const Case& rCase : aCases)
		EXPECT_EQ(oCamera.IsPointInViewCone(rCase.m_vPoint, 100.0f), rCase.m_bInside) << rCase.m_vPoint.x << " " << rCase.m_vPoint.z;

	// 38.7 degrees to the centre, less asin(20 / 64) = 18.2 for the radius.
	EXPECT_TRUE(oCamera.IsSphereInViewCone(TVector4(40, 0, 40, 1), 20.0f, 100.0f));
	EXPECT_FALSE(oCamera.IsSphereInViewCone(TVector4(40, 0, 40, 1), 5.0f, 100.0f));
	EXPECT_TRUE(oCamera.IsSphereInViewCone(TVector4(0, 0, -11, 1), 2.0f, 100.0f)) << "the camera inside the sphere";
	EXPECT_FALSE(oCamera.IsSphereInViewCone(TVector4(0, 0, 150, 1), 20.0f, 100.0f));
}

TEST(ACameraTest, BadArgumentsAreReportedAndStillTakeEffect)
{
	VarenTest::AssertCapture oCapture;
	ACamera oCamera(ACamera::CAMTYPE(7));
	EXPECT_TRUE(oCapture.Saw("a_eCamType >= 0 && a_eCamType < CT_TYPECOUNT"));
	EXPECT_EQ(oCamera.GetType(), 7);
	oCamera.SetNear(600.0f);
	EXPECT_TRUE(oCapture.Saw("a_fNear >= 0.0f && a_fNear < m_Matrix.m_fFar"));
	EXPECT_EQ(oCamera.GetMatrix().m_fNear, 600.0f);
}
