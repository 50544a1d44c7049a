/*
 * Checks a 4x4 matrix that transforms row vectors: three basis vectors sit in rows 0 to 2, the
 * translation in row 3, and a product applies its right operand first. Tests run an operation on a
 * small matrix and compare the result with known numbers, with a second method that must agree, or
 * with the identity after multiplying by an inverse. Broken preconditions are provoked while an
 * AssertCapture is alive, and the test then looks for the text of the failed condition.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr float kMatrixTolerance = 1e-5f;

void ExpectMatrixNear(const TMatrix44& a_rActual, const TMatrix44& a_rExpected, float a_fTolerance = kMatrixTolerance)
{
	// Walks all 16 elements through a pointer to the first, which relies on the floats lying row
	// after row without gaps.
	const float* pfActual = &a_rActual.m_f11;
	const float* pfExpected = &a_rExpected.m_f11;
	for (int i = 0; i < 16; ++i) EXPECT_NEAR(pfActual[i], pfExpected[i], a_fTolerance) << "element " << i;
}

// Builds a rigid matrix, a turn of 0.3 about z plus a translation. Its rows are perpendicular unit
// vectors and its last column is 0, 0, 0, 1, so even the inverses with narrow preconditions accept
// it.
TMatrix44 RotationZWithTranslation()
{
	TMatrix44 m;
	m.Identity();
	m.RotateZ(0.3f);
	m.SetTranslation(TVector4(3, 4, 5, 1));
	return m;
}

TEST(TMatrix44, LayoutAndAccessors)
{
	EXPECT_EQ(sizeof(TMatrix44), 64u);
	EXPECT_EQ(alignof(TMatrix44), 16u);
	TMatrix44 m;
	m.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
	EXPECT_TRUE(m.AsBasisVector4(TMatrix44::BASISVECTOR_UP).IsEqual(TVector4(5, 6, 7, 8)));
	EXPECT_TRUE(m.GetTranslation3().Equals(TVector3(13, 14, 15)));
	// The three-component view refers to the matrix's own floats in row 2, so Set writes through
	// it and leaves the fourth float alone: m_f34 is still 12.
	m.AsBasisVector3(TMatrix44::BASISVECTOR_FORWARD).Set(0, 0, 1);
	EXPECT_EQ(m.m_f33, 1.0f);
	EXPECT_EQ(m.m_f34, 12.0f);
	TMatrix44 mTransposed;
	mTransposed.Transpose(m);
	EXPECT_EQ(mTransposed.m_f12, 5.0f);
	m.Transpose(m);
	EXPECT_TRUE(m == mTransposed);
}

TEST(TMatrix44, BadRowIndexReportsAndStaysInside)
{
	VarenTest::AssertCapture oCapture;
	TMatrix44 m = TMatrix44::IDENTITY;
	// An index out of range is reported and then clamped: 4 yields row 3, the translation, and -1
	// yields row 0.
	EXPECT_EQ(&m.AsBasisVector4(4), &m.GetTranslation());
	EXPECT_EQ(&m.AsBasisVector4(-1), &m.AsBasisVector4(0));
	EXPECT_TRUE(oCapture.Saw("a_iIndex < 4"));
	EXPECT_TRUE(oCapture.Saw("a_iIndex >= 0"));
	oCapture.Clear();
	// Rows 0 to 2 need w = 0 and row 3 needs w = 1, so row 1 with w = 1 breaks the rule.
	m.SetBasisVector(1, TVector4(0, 1, 0, 1));
	EXPECT_TRUE(oCapture.Saw("( a_iIndex < 3 && a_rcVector.w == 0.0f ) || ( a_iIndex == 3 && a_rcVector.w == 1.0f )"));
}

TEST(TMatrix44, MultiplyAppliesTheRightOperandFirst)
{
	TMatrix44 mTranslation = TMatrix44::IDENTITY;
	mTranslation.SetTranslation(TVector4(1, 2, 3, 1));
	TMatrix44 mRotation = TMatrix44::IDENTITY;
	mRotation.RotateY(0.7f);
	TMatrix44 mResult;
	mResult.Multiply(mTranslation, mRotation);
	TMatrix44 mExpected = mRotation;
	// With the rotation applied first, the translation is added unrotated, so row 3 holds (1, 2,
	// 3). The opposite order would turn it about y.
	mExpected.SetTranslation(TVector4(1, 2, 3, 1));
	ExpectMatrixNear(mResult, mExpected);

	// Point transform agrees: (p x right) x left.
	TVector3 vPoint(1, 0, 0), vStep, vDirect, vChained;
	TMatrix44::TransformVector(vDirect, mResult, vPoint);
	TMatrix44::TransformVector(vStep, mRotation, vPoint);
	TMatrix44::TransformVector(vChained, mTranslation, vStep);
	EXPECT_NEAR(vDirect.x, vChained.x, kMatrixTolerance);
	EXPECT_NEAR(vDirect.z, vChained.z, kMatrixTolerance);

	VarenTest::AssertCapture oCapture;
	TMatrix44 mAliased = mRotation;
	// The target doubles as the right operand. Multiply reports this, yet the product still has to
	// come out right.
	mAliased.Multiply(mTranslation, mAliased);
	EXPECT_TRUE(oCapture.Saw("( this != &a_rLeft ) && ( this != &a_rRight )"));
	ExpectMatrixNear(mAliased, mExpected);
}

TEST(TMatrix44, InversesAgreeAndUndoTheMatrix)
{
	const TMatrix44 m = RotationZWithTranslation();
	// mOrthonormal starts as a copy because InvertOrthonormal takes no source and inverts the
	// object it is called on.
	TMatrix44 mInvert, mOrthogonal, mOrthonormal = m, mFull, mLaplace;
	ASSERT_TRUE(mInvert.Invert(m));
	mOrthogonal.InvertOrthogonal(m);
	mOrthonormal.InvertOrthonormal();
	ASSERT_TRUE(mFull.InvertFull(m));
	ASSERT_TRUE(mLaplace.InvertFullLaplace(m));
	ExpectMatrixNear(mOrthogonal, mInvert);
	ExpectMatrixNear(mOrthonormal, mInvert);
	ExpectMatrixNear(mFull, mInvert);
	ExpectMatrixNear(mLaplace, mInvert);
	TMatrix44 mProduct;
	// The comparisons above only show that the methods agree; this product proves their shared
	// answer is an inverse.
	mProduct.Multiply(mInvert, m);
	ExpectMatrixNear(mProduct, TMatrix44::IDENTITY);

	// A general (non-affine) matrix through both full inverses.
	TMatrix44 mGeneral;
	// The last column is 1, 0, 2, 5 instead of 0, 0, 0, 1, which rules out the affine Invert.
	// Expanding along the second row gives the determinant 3 * 36 + 1 * 9 = 117.
	mGeneral.Set(2, 1, 0, 1, 0, 3, 1, 0, 1, 0, 4, 2, 1, 2, 0, 5);
	EXPECT_NEAR(mGeneral.Determinant(), 117.0f, 1e-3f);
	ASSERT_TRUE(mFull.InvertFull(mGeneral));
	ASSERT_TRUE(mLaplace.InvertFullLaplace(mGeneral));
	ExpectMatrixNear(mFull, mLaplace);
	mProduct.Multiply(mGeneral, mFull);
	ExpectMatrixNear(mProduct, TMatrix44::IDENTITY);

	// An affine matrix with scale: the affine inverse, in place.
	TMatrix44 mScaled = m;
	mScaled.Scale(2, 3, 4);
	TMatrix44 mScaledInverse = mScaled;
	ASSERT_TRUE(mScaledInverse.Invert(mScaledInverse));
	mProduct.Multiply(mScaled, mScaledInverse);
	ExpectMatrixNear(mProduct, TMatrix44::IDENTITY);
}

TEST(TMatrix44, SingularInversesFailAndLeaveTheTarget)
{
	TMatrix44 mSingular;
	// Row 1 is twice row 0, so the determinant is 0, while the last column still meets Invert's
	// affine precondition.
	mSingular.Set(1, 2, 3, 0, 2, 4, 6, 0, 0, 1, 0, 0, 0, 0, 0, 1);
	TMatrix44 mFullSingular;
	mFullSingular.Set(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0);
	const TMatrix44 mBefore = RotationZWithTranslation();
	// A failed inverse must leave its target untouched: mTarget goes through three failures and
	// has to equal mBefore at the end.
	TMatrix44 mTarget = mBefore;
	EXPECT_FALSE(mTarget.Invert(mSingular));
	EXPECT_FALSE(mTarget.InvertFull(mFullSingular));
	EXPECT_FALSE(mTarget.InvertFullLaplace(mFullSingular));
	EXPECT_TRUE(mTarget == mBefore);
}

TEST(TMatrix44, InvertReportsANonAffineSource)
{
	VarenTest::AssertCapture oCapture;
	TMatrix44 mSource = TMatrix44::IDENTITY, mTarget;
	mSource.m_f24 = 1.0f;
	mTarget.Invert(mSource);
	EXPECT_TRUE(oCapture.Saw("a_rRight.m_f24 == 0.0f"));
}

TEST(TMatrix44, OrthonormalityTests)
{
	struct Case
	{
		const char* m_szName;
		TMatrix44 m_oMatrix;
		bool m_bOrthonormal;
		bool m_bOrthogonal;
	};
	TMatrix44 mScale = TMatrix44::IDENTITY;
	mScale.Scale(2, 2, 2);
	TMatrix44 mW = TMatrix44::IDENTITY;
	mW.m_f44 = 2.0f;
	TMatrix44 mSkewed = TMatrix44::IDENTITY;
	// The dot product of rows 0 and 1 becomes 0.05 and both predicates still accept it, so
	// tightening their tolerance below that would fail this case.
	mSkewed.m_f12 = 0.05f;
	const Case kCases[] = {
	    {"rotation", RotationZWithTranslation(), true, true},
	    {"uniform scale of 2", mScale, false, true},
	    {"m44 of 2", mW, false, true},
	    {"off-diagonal 0.05", mSkewed, true, true},
	};
	for (const Case& rCase : kCases)
	{
		EXPECT_EQ(rCase.m_oMatrix.IsOrthonormal(), rCase.m_bOrthonormal) << rCase.m_szName;
		EXPECT_EQ(rCase.m_oMatrix.IsOrthogonal(), rCase.m_bOrthogonal) << rCase.m_szName;
	}
}

TEST(TMatrix44, RotationsTurnRowsInTheVectorSense)
{
	struct Case
	{
		TMatrix44& (TMatrix44::*m_pfnRotate)(float);
		TVector4& (TVector4::*m_pfnVectorRotate)(float);
	};
	const Case kCases[] = {
	    {&TMatrix44::RotateX, &TVector4::RotateX},
	    {&TMatrix44::RotateY, &TVector4::RotateY},
	    {&TMatrix44::RotateZ, &TVector4::RotateZ},
	};
	const TVector4 vProbe(0.3f, -0.5f, 0.8f, 0.0f);
	for (const Case& rCase : kCases)
	{
		TMatrix44 m = TMatrix44::IDENTITY;
		// A translation set before the turn shows that the rotation leaves row 3 alone and that
		// RotateVector adds no offset.
		m.SetTranslation(TVector4(7, 8, 9, 1));
		(m.*rCase.m_pfnRotate)(0.6f);
		TVector4 vMatrix, vExpected = vProbe;
		TMatrix44::RotateVector(vMatrix, m, vProbe);
		(vExpected.*rCase.m_pfnVectorRotate)(0.6f);
		EXPECT_NEAR(vMatrix.x, vExpected.x, kMatrixTolerance);
		EXPECT_NEAR(vMatrix.y, vExpected.y, kMatrixTolerance);
		EXPECT_NEAR(vMatrix.z, vExpected.z, kMatrixTolerance);
		EXPECT_TRUE(m.GetTranslation().IsEqual(TVector4(7, 8, 9, 1)));
	}
}

TEST(TMatrix44, QuaternionConversions)
{
	TMatrix44 m;
	m.SetFromQuaternion(TQuaternion(0, 0, 0, 1));
	EXPECT_TRUE(m == TMatrix44::IDENTITY);

	const float fAngle = 0.8f;
	m.SetFromQuaternion(TQuaternion(0, 0, std::sin(0.5f * fAngle), std::cos(0.5f * fAngle)));
	TMatrix44 mRotated = TMatrix44::IDENTITY;
	mRotated.RotateZ(fAngle);
	ExpectMatrixNear(m, mRotated);

	// The trace of a rotation matrix is 4 * w * w - 1. The last three entries have w = 0, hence
	// trace -1, where the conversion can't divide by w and has to start from another component.
	const TQuaternion kQuats[] = {
	    TQuaternion(0, 0, 0, 1),
	    TQuaternion(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f),
	    TQuaternion(-0.5f, 0.5f, 0.5f, -0.5f),
	    TQuaternion(1, 0, 0, 0),
	    TQuaternion(0, 1, 0, 0),
	    TQuaternion(0, 0.6f, 0.8f, 0),
	};
	for (const TQuaternion& rQuat : kQuats)
	{
		m.SetFromQuaternion(rQuat);
		TQuaternion oBack;
		TMatrix44::ToQuaternion(oBack, m);
		// q and -q describe one rotation, so the result may come back negated. If (-0.5, 0.5, 0.5,
		// -0.5) returns as (0.5, -0.5, -0.5, 0.5), the dot product is -1 and fSign lines the two
		// up.
		float fSign = (TVector4::DotProduct4(oBack.AsVector4(), rQuat.AsVector4()) < 0.0f) ? -1.0f : 1.0f;
		EXPECT_NEAR(oBack.x * fSign, rQuat.x, kMatrixTolerance);
		EXPECT_NEAR(oBack.y * fSign, rQuat.y, kMatrixTolerance);
		EXPECT_NEAR(oBack.z * fSign, rQuat.z, kMatrixTolerance);
		EXPECT_NEAR(oBack.w * fSign, rQuat.w, kMatrixTolerance);
	}

	// A half turn about x has trace -1 and takes the x branch.
	m = TMatrix44::IDENTITY;
	m.RotateX(TMath::PI);
	TQuaternion oHalfTurn;
	TMatrix44::ToQuaternion(oHalfTurn, m);
	EXPECT_NEAR(std::fabs(oHalfTurn.x), 1.0f, kMatrixTolerance);

	// Compose: parent x (q with translation).
	TMatrix44 mParent = TMatrix44::IDENTITY;
	mParent.SetTranslation(TVector4(10, 0, 0, 1));
	TMatrix44 mComposed;
	mComposed.Compose(TQuaternion(0, 0, 0, 1), mParent, TVector3(1, 2, 3));
	EXPECT_TRUE(mComposed.GetTranslation().IsEqual(TVector4(11, 2, 3, 1)));
}

TEST(TMatrix44, EulerAnglesReadBackAsFixed)
{
	TMatrix44 m = TMatrix44::IDENTITY;
	m.RotateXYZ(0.3f, 0.5f, 0.7f);
	TVector3 vAngles;
	// The angles come back with x and z negated, so feeding them straight into RotateXYZ doesn't
	// rebuild the matrix.
	m.GetEulerXYZ(vAngles);
	EXPECT_NEAR(vAngles.x, -0.3f, kMatrixTolerance);
	EXPECT_NEAR(vAngles.y, 0.5f, kMatrixTolerance);
	EXPECT_NEAR(vAngles.z, -0.7f, kMatrixTolerance);

	// At the pole z is 0.
	m = TMatrix44::IDENTITY;
	m.RotateY(TMath::HALF_PI);
	VarenTest::AssertCapture oCapture;
	m.GetEulerXYZ(vAngles);
	EXPECT_EQ(vAngles.z, 0.0f);
	EXPECT_NEAR(std::fabs(vAngles.y), TMath::HALF_PI, 1e-3f);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TMatrix44, LookAtFrames)
{
	struct Case
	{
		const char* m_szName;
		TVector4 m_vForward;
		TVector4 m_vUp;
		// Row 0 is forward x up, row 2 is forward, and row 1 is row 2 x row 0, which points
		// against up. For up +y, (0, 0, 1) x (0, 1, 0) = (-1, 0, 0) and row 1 becomes (0, -1, 0).
		TVector3 m_avRows[3];
	};
	const Case kCases[] = {
	    {"up -y", TVector4(0, 0, 1, 0), TVector4::VEC_NEGY, {TVector3(1, 0, 0), TVector3(0, 1, 0), TVector3(0, 0, 1)}},
	    {"up +y", TVector4(0, 0, 1, 0), TVector4::VEC_POSY, {TVector3(-1, 0, 0), TVector3(0, -1, 0), TVector3(0, 0, 1)}},
	};
	for (const Case& rCase : kCases)
	{
		TMatrix44 m = TMatrix44::IDENTITY;
		m.SetTranslation(TVector4(1, 2, 3, 1));
		m.LookAtDirection(rCase.m_vForward, rCase.m_vUp);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_NEAR(m.AsBasisVector3(i).x, rCase.m_avRows[i].x, kMatrixTolerance) << rCase.m_szName << i;
			EXPECT_NEAR(m.AsBasisVector3(i).y, rCase.m_avRows[i].y, kMatrixTolerance) << rCase.m_szName << i;
			EXPECT_NEAR(m.AsBasisVector3(i).z, rCase.m_avRows[i].z, kMatrixTolerance) << rCase.m_szName << i;
			EXPECT_EQ(m.AsBasisVector4(i).w, 0.0f);
		}
		EXPECT_TRUE(m.GetTranslation().IsEqual(TVector4(1, 2, 3, 1)));
	}

	TMatrix44 m = TMatrix44::IDENTITY;
	m.LookAtDirection(TVector3(0, 0, 1), TVector3(0, -1, 0));
	EXPECT_TRUE(m == TMatrix44::IDENTITY);

	// Vertical a - b: row 0 from the zero-vector rule.
	m.LookAtTarget(TVector3(0, 5, 0), TVector3(0, 1, 0));
	// Row 2 is a - b normalised, (0, 4, 0) to (0, 1, 0). That is parallel to the up axis, so the
	// cross product vanishes and row 0 falls back to (0, 0, 1).
	EXPECT_TRUE(m.AsBasisVector3(0).Equals(TVector3(0, 0, 1)));
	EXPECT_TRUE(m.AsBasisVector3(2).Equals(TVector3(0, 1, 0)));
	m.LookAtTarget(TVector3(3, 0, 4), TVector3(0, 0, 0));
	EXPECT_NEAR(m.m_f31, 0.6f, kMatrixTolerance);
	EXPECT_NEAR(m.m_f11, 0.8f, kMatrixTolerance);
	EXPECT_NEAR(m.m_f13, -0.6f, kMatrixTolerance);
	EXPECT_NEAR(m.m_f22, 1.0f, kMatrixTolerance);
}

TEST(TMatrix44, ScaleAndTransforms)
{
	TMatrix44 m = TMatrix44::IDENTITY;
	m.Scale(2, 3, 4);
	TVector4 vScale;
	m.GetScale(vScale);
	EXPECT_TRUE(vScale.IsEqual(TVector4(2, 3, 4, 1)));

	m.SetTranslation(TVector4(1, 1, 1, 1));
	TVector4 vFull;
	TMatrix44::TransformVector(vFull, m, TVector4(1, 1, 1, 0));
	EXPECT_TRUE(vFull.IsEqual(TVector4(2, 3, 4, 0)));
	TMatrix44::TransformVector(vFull, m, TVector4(1, 1, 1, 1));
	EXPECT_TRUE(vFull.IsEqual(TVector4(3, 4, 5, 1)));
	TVector4 vRotated;
	TMatrix44::RotateVector(vRotated, m, TVector4(1, 1, 1, 7));
	EXPECT_TRUE(vRotated.IsEqual(TVector4(2, 3, 4, 7)));

	const TVector4 avInputs[] = {TVector4(1, 0, 0, 1), TVector4(0, 1, 0, 0)};
	// The pointers list the inputs in reverse, so the first result tells the overloads apart: (1,
	// 0, 0, 1) becomes (3, 1, 1, 1) by value, (0, 1, 0, 0) becomes (0, 3, 0, 0) by pointer.
	const TVector4* apInputs[] = {&avInputs[1], &avInputs[0]};
	TVector4 avOut[2];
	TMatrix44::TransformVectors(avOut, m, avInputs, 2);
	EXPECT_TRUE(avOut[0].IsEqual(TVector4(3, 1, 1, 1)));
	TMatrix44::TransformVectors(avOut, m, apInputs, 2);
	EXPECT_TRUE(avOut[0].IsEqual(TVector4(0, 3, 0, 0)));
	TMatrix44::RotateVectors(avOut, m, avInputs, 2);
	EXPECT_TRUE(avOut[0].IsEqual(TVector4(2, 0, 0, 1)));
	const TVector3 vPoint(1, 1, 1);
	const TVector3* apPoints[] = {&vPoint};
	TVector3 vPointOut;
	TMatrix44::TransformVectors(&vPointOut, m, apPoints, 1);
	EXPECT_TRUE(vPointOut.Equals(TVector3(3, 4, 5)));

	VarenTest::AssertCapture oCapture;
	TMatrix44::RotateVectors(avOut, m, apInputs, 0);
	EXPECT_TRUE(oCapture.Saw("a_BatchSize > 0"));
}

TEST(TMatrix44, PlaneTransforms)
{
	TMatrix44 mMirror = TMatrix44::IDENTITY;
	// A mirror has determinant -1. The normal follows the inverse transpose, so only its y flips;
	// cofactors without the determinant's sign would yield (-0.6, 0.8, 0).
	mMirror.m_f22 = -1.0f;
	TPlane oPlane(0.6f, 0.8f, 0.0f, 2.0f), oOut;
	TMatrix44::TransformPlane(oOut, mMirror, oPlane);
	EXPECT_NEAR(oOut.AsNormal().x, 0.6f, kMatrixTolerance);
	EXPECT_NEAR(oOut.AsNormal().y, -0.8f, kMatrixTolerance);
	EXPECT_NEAR(oOut.AsNormal().z, 0.0f, kMatrixTolerance);
	EXPECT_NEAR(oOut.GetD(), 2.0f, kMatrixTolerance);

	// Under a rigid matrix both forms agree, and a point on the plane stays on it.
	const TMatrix44 m = RotationZWithTranslation();
	TPlane oRigid, oGeneral;
	TMatrix44::TransformPlaneOrthogonal(oRigid, m, oPlane);
	TMatrix44::TransformPlane(oGeneral, m, oPlane);
	EXPECT_NEAR(oRigid.GetD(), oGeneral.GetD(), 1e-4f);
	EXPECT_NEAR(oRigid.AsNormal().x, oGeneral.AsNormal().x, kMatrixTolerance);
	EXPECT_NEAR(oRigid.AsNormal().y, oGeneral.AsNormal().y, kMatrixTolerance);
	TVector3 vOnPlane(1.2f, 1.6f, 7.0f), vMoved;
	TMatrix44::TransformVector(vMoved, m, vOnPlane);
	EXPECT_NEAR(oRigid.AsNormal().DotProduct(vMoved), oRigid.GetD(), 1e-4f);

	// Non-uniform scale needs the general form.
	TMatrix44 mScale = TMatrix44::IDENTITY;
	mScale.Scale(2, 1, 1);
	// The normal scales by the inverse, to (0.3, 0.8, 0) with length about 0.854, and is
	// renormalised together with d: 2 / 0.854 is about 2.34. The moved point (2.4, 1.6, 7)
	// satisfies that plane.
	TMatrix44::TransformPlane(oGeneral, mScale, TPlane(0.6f, 0.8f, 0.0f, 2.0f));
	TMatrix44::TransformVector(vMoved, mScale, vOnPlane);
	EXPECT_NEAR(oGeneral.AsNormal().DotProduct(vMoved), oGeneral.GetD(), 1e-4f);
	EXPECT_NEAR(oGeneral.AsNormal().Magnitude(), 1.0f, kMatrixTolerance);
}

TEST(TMatrix44, LerpBlendsRowsWhole)
{
	TMatrix44 mA = TMatrix44::IDENTITY, mB, mOut;
	// Blending is plain interpolation, translation included: m_f11 gives (1 + 3) / 2 = 2, and (2,
	// 4, 6) halves to (1, 2, 3).
	mB.Set(3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 2, 4, 6, 1);
	mOut.Lerp(mA, mB, 0.5f);
	EXPECT_EQ(mOut.m_f11, 2.0f);
	EXPECT_TRUE(mOut.GetTranslation().IsEqual(TVector4(1, 2, 3, 1)));
}

} // namespace
