/*
 * Checks quaternion algebra, construction from angles and arcs, and blending. Quaternions are
 * stored as x, y, z, w, and a product applies its right operand first. Expected values come from
 * short axis-angle turns, hand-worked numbers or a second route to the same rotation. Since q and
 * -q are the same rotation, the blending tests run each target in both signs and spell out which
 * sign the result has.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr float kQuaternionTolerance = 1e-5f;

// Compares component by component, so q and -q count as different. A caller that only cares about
// the rotation has to match the signs first.
void ExpectQuatNear(const TQuaternion& a_rActual, const TQuaternion& a_rExpected, const char* a_szName = "")
{
	EXPECT_NEAR(a_rActual.x, a_rExpected.x, kQuaternionTolerance) << a_szName;
	EXPECT_NEAR(a_rActual.y, a_rExpected.y, kQuaternionTolerance) << a_szName;
	EXPECT_NEAR(a_rActual.z, a_rExpected.z, kQuaternionTolerance) << a_szName;
	EXPECT_NEAR(a_rActual.w, a_rExpected.w, kQuaternionTolerance) << a_szName;
}

TQuaternion AxisAngle(const TVector3& a_rvAxis, float a_fAngle)
{
	TQuaternion oQuat;
	return oQuat.SetFromAxisAngle(a_rvAxis, a_fAngle);
}

TEST(TQuaternion, DefaultsAndAlgebra)
{
	EXPECT_TRUE(TQuaternion() == TQuaternion(0, 0, 0, 1));
	EXPECT_TRUE(TQuaternion::IDENTITY == TQuaternion());
	TQuaternion oQuat(1, 2, 3, 4);
	// Dividing by zero leaves the quaternion as it was instead of filling it with infinities.
	oQuat /= 0.0f;
	EXPECT_TRUE(oQuat == TQuaternion(1, 2, 3, 4));
	oQuat /= 2.0f;
	EXPECT_TRUE(oQuat == TQuaternion(0.5f, 1, 1.5f, 2));
	// Quaternion by quaternion division works per component and is not a multiplication by the
	// inverse: (0.5, 1, 1.5, 2) over (0.5, 1, 0.5, 4) is (1, 1, 3, 0.5).
	oQuat /= TQuaternion(0.5f, 1, 0.5f, 4);
	EXPECT_TRUE(oQuat == TQuaternion(1, 1, 3, 0.5f));
	EXPECT_TRUE(oQuat.Negate() != TQuaternion(1, 1, 3, 0.5f));
	EXPECT_TRUE((TQuaternion(1, 2, 3, 4) - TQuaternion(1, 1, 1, 1)) == TQuaternion(0, 1, 2, 3));
	EXPECT_TRUE((TQuaternion(1, 2, 3, 4) * 2.0f) == TQuaternion(2, 4, 6, 8));

	// Hamilton product: i j = k, j i = -k.
	EXPECT_TRUE((TQuaternion(1, 0, 0, 0) * TQuaternion(0, 1, 0, 0)) == TQuaternion(0, 0, 1, 0));
	EXPECT_TRUE((TQuaternion(0, 1, 0, 0) * TQuaternion(1, 0, 0, 0)) == TQuaternion(0, 0, -1, 0));
}

TEST(TQuaternion, ProductRotatesByTheRightOperandFirst)
{
	const TQuaternion qX = AxisAngle(TVector3(1, 0, 0), TMath::HALF_PI);
	const TQuaternion qZ = AxisAngle(TVector3(0, 0, 1), TMath::HALF_PI);
	TVector4 vOut;
	// (qZ x qX): x turn first takes y to z, then z stays under the z turn.
	TQuaternion::RotateVector(vOut, qZ * qX, TVector4(0, 1, 0, 0));
	// In the other order the z turn would take y to -x, which the x turn leaves alone, and z would
	// end at 0.
	EXPECT_NEAR(vOut.z, 1.0f, kQuaternionTolerance);
	TQuaternion::RotateVector(vOut, qZ, TVector4(1, 0, 0, 5));
	EXPECT_NEAR(vOut.x, 0.0f, kQuaternionTolerance);
	EXPECT_NEAR(vOut.y, 1.0f, kQuaternionTolerance);
	// The incoming w of 5 is dropped and 1 is written, unlike the matrix RotateVector, which
	// passes w through.
	EXPECT_EQ(vOut.w, 1.0f);

	TQuaternion oTurned = qX;
	// The added turn becomes the right operand, so it acts before the turn already stored.
	oTurned.RotateAroundAxis(TVector3(0, 0, 1), TMath::HALF_PI);
	ExpectQuatNear(oTurned, qX * qZ);
}

TEST(TQuaternion, EulerConstructions)
{
	TQuaternion oEuler;
	oEuler.SetFromEulerXYZ(0.3f, 0.5f, 0.7f);
	const TQuaternion qX = AxisAngle(TVector3(1, 0, 0), 0.3f);
	const TQuaternion qY = AxisAngle(TVector3(0, 1, 0), 0.5f);
	const TQuaternion qZ = AxisAngle(TVector3(0, 0, 1), 0.7f);
	ExpectQuatNear(oEuler, qZ * qY * qX, "xyz");

	// The array holds x first and y second, although the turns are applied as qY * qX.
	const float afAngles[] = {0.3f, 0.5f};
	TQuaternion oYX;
	oYX.SetFromEulerYX(afAngles);
	ExpectQuatNear(oYX, qY * qX, "yx");
	const TQuaternion oXY = qX * qY;
	// Swapping the factors only flips the sign of z, here sin 0.15 * sin 0.25, about 0.037. The
	// next check keeps z away from zero, where a flipped sign would go unnoticed.
	EXPECT_NEAR(oYX.z, -oXY.z, kQuaternionTolerance);
	EXPECT_GT(std::fabs(oYX.z), 0.01f);

	TVector3 vAngles;
	TQuaternion(0, 0, 0, 1).GetEulerXYZ(vAngles);
	EXPECT_TRUE(vAngles.Equals(TVector3(0, 0, 0)));
}

TEST(TQuaternion, RotationArc)
{
	struct Case
	{
		// The destination comes before the source in SetRotationArc as well. For opposite vectors
		// the cross product is zero and gives no axis, so three such pairs in different directions
		// exercise the choice of a substitute.
		TVector3 m_vDest;
		TVector3 m_vSource;
	};
	const float fDiag = std::sqrt(0.5f);
	const Case kCases[] = {
	    {TVector3(0, 0, 1), TVector3(1, 0, 0)},
	    {TVector3(0, 1, 0), TVector3(0, 1, 0)},
	    {TVector3(-1, 0, 0), TVector3(1, 0, 0)},        // opposite, in the x-z plane
	    {TVector3(0, -1, 0), TVector3(0, 1, 0)},        // opposite, along y
	    {TVector3(-0.6f, -0.64f, -0.48f), TVector3(0.6f, 0.64f, 0.48f)}, // opposite, elsewhere
	    {TVector3(fDiag, fDiag, 0), TVector3(0, 0, 1)},
	};
	VarenTest::AssertCapture oCapture;
	for (const Case& rCase : kCases)
	{
		TQuaternion oArc;
		oArc.SetRotationArc(rCase.m_vDest, rCase.m_vSource);
		TVector3 vTurned;
		TQuaternion::RotateVector(vTurned, oArc, rCase.m_vSource.x, rCase.m_vSource.y, rCase.m_vSource.z);
		EXPECT_NEAR(vTurned.x, rCase.m_vDest.x, 1e-4f) << rCase.m_vDest.x << rCase.m_vDest.y;
		EXPECT_NEAR(vTurned.y, rCase.m_vDest.y, 1e-4f) << rCase.m_vDest.x << rCase.m_vDest.y;
		EXPECT_NEAR(vTurned.z, rCase.m_vDest.z, 1e-4f) << rCase.m_vDest.x << rCase.m_vDest.y;
		EXPECT_NEAR(TVector4::DotProduct4(oArc.AsVector4(), oArc.AsVector4()), 1.0f, 1e-4f);
	}
	EXPECT_EQ(oCapture.Count(), 0u);

	TQuaternion oArc;
	// Turning x onto z is a quarter turn about -y, the direction of source x destination, so y is
	// -sin 45 degrees and w is cos 45 degrees, both fDiag in size.
	ExpectQuatNear(oArc.SetRotationArc(TVector3(0, 0, 1), TVector3(1, 0, 0)), TQuaternion(0, -fDiag, 0, fDiag));
	EXPECT_TRUE(oArc.SetRotationArc(TVector3(0, 1, 0), TVector3(0, 1, 0)) == TQuaternion(0, 0, 0, 1));

	// A length of 2 falls outside the accepted 0.95 to 1.05; inputs are expected to be unit
	// vectors already.
	oArc.SetRotationArc(TVector3(0, 0, 2), TVector3(1, 0, 0));
	EXPECT_TRUE(oCapture.Saw("( a_rvDest.Magnitude() > 0.95f ) && ( a_rvDest.Magnitude() < 1.05f )"));
}

TEST(TQuaternion, SlerpEndsAreExactAndShortArc)
{
	const TQuaternion q0 = AxisAngle(TVector3(0, 0, 1), 0.2f);
	TQuaternion q1 = AxisAngle(TVector3(0, 1, 0), 1.4f);
	TQuaternion qNegated = q1;
	qNegated.Negate();
	TQuaternion oOut;
	for (const TQuaternion& rTarget : {q1, qNegated})
	{
		TQuaternion::Slerp(oOut, q0, rTarget, 0.0f);
		EXPECT_TRUE(oOut == q0);
		TQuaternion::Slerp(oOut, q0, rTarget, 1.0f);
		// The end returns the target with its own sign, even for qNegated, whose inner values
		// follow q1 instead. Components can therefore jump in sign at t = 1 while the rotation
		// stays continuous.
		EXPECT_TRUE(oOut == rTarget);
	}
	// Equal inputs have an angle of 0 between them, where the usual division by its sine would
	// fail.
	TQuaternion::Slerp(oOut, q0, q0, 0.5f);
	ExpectQuatNear(oOut, q0);

	TQuaternion oPositive, oNegative;
	TQuaternion::Slerp(oPositive, q0, q1, 0.3f);
	TQuaternion::Slerp(oNegative, q0, qNegated, 0.3f);
	ExpectQuatNear(oNegative, oPositive);
	EXPECT_NEAR(TVector4::DotProduct4(oPositive.AsVector4(), oPositive.AsVector4()), 1.0f, 1e-4f);

	// Halfway between two turns about one axis is the half turn.
	TQuaternion::Slerp(oOut, AxisAngle(TVector3(1, 0, 0), 0.2f), AxisAngle(TVector3(1, 0, 0), 1.0f), 0.5f);
	ExpectQuatNear(oOut, AxisAngle(TVector3(1, 0, 0), 0.6f));
}

TEST(TQuaternion, LinearBlends)
{
	const TQuaternion q0 = AxisAngle(TVector3(0, 0, 1), 0.2f);
	TQuaternion q1 = AxisAngle(TVector3(1, 0, 0), 2.5f);
	TQuaternion qNegated = q1;
	qNegated.Negate();
	for (float fT : {0.0f, 0.25f, 0.5f, 0.9f})
	{
		TQuaternion oNLerp, oNLerpNegated;
		TQuaternion::NLerp(oNLerp, q0, q1, fT);
		TQuaternion::NLerp(oNLerpNegated, q0, qNegated, fT);
		EXPECT_NEAR(oNLerp.AsVector4().Magnitude4(), 1.0f, kQuaternionTolerance) << fT;
		EXPECT_NEAR(oNLerpNegated.AsVector4().Magnitude4(), 1.0f, kQuaternionTolerance) << fT;
		// The negative branch gives the negated blend: the same rotation.
		EXPECT_NEAR(std::fabs(TVector4::DotProduct4(oNLerp.AsVector4(), oNLerpNegated.AsVector4())), 1.0f, kQuaternionTolerance);
	}

	TQuaternion oStatic, oMember;
	// The dot product of q0 and qNegated is negative. The static Lerp then negates the second
	// input and yields the plain average of q0 and q1, which is not normalised.
	TQuaternion::Lerp(oStatic, q0, qNegated, 0.5f);
	oMember.Lerp(q0, qNegated, 0.5f);
	ExpectQuatNear(oStatic, TQuaternion((q0.x + q1.x) * 0.5f, (q0.y + q1.y) * 0.5f, (q0.z + q1.z) * 0.5f,
	                                    (q0.w + q1.w) * 0.5f));
	// For a negative dot product the member version yields the opposite sign from the static one:
	// the same rotation, but different components. With q1 the dot product is positive and both
	// agree directly.
	oMember.Negate();
	ExpectQuatNear(oMember, oStatic);
	TQuaternion::Lerp(oStatic, q0, q1, 0.5f);
	oMember.Lerp(q0, q1, 0.5f);
	ExpectQuatNear(oMember, oStatic);
}

} // namespace
