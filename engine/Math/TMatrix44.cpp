/*
 * Builds, combines, inverts and applies 4x4 matrices for row vectors: a vector is multiplied from
 * the left, rows 0 to 2 hold the axes and row 3 the translation. Most operations write into the
 * object they are called on, and sources that may be that same object are copied before the first
 * write. The inverses form a ladder: a transpose for rigid matrices, a 3x3 cofactor inverse for
 * affine ones, and two full 4x4 versions for the rest. RotateVector is the base for the vector,
 * plane and inverse code; it ignores translation, which TransformVector adds.
 */
#include "engine/Math/TMatrix44.h"

#include <cstring>

#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"

namespace Varen {

// constinit forces the value to be fixed at compile time, so static objects in other source files
// can read IDENTITY while they are being constructed.
constinit const TMatrix44 TMatrix44::IDENTITY(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, 1.0f);

namespace {

// Row-major element array, for the general inverses.
struct TElements
{
	TFLOAT m[4][4];
};

// Relies on the sixteen floats lying in memory row by row from m_f11 without gaps; reordering the
// members of TMatrix44 would break this copy, FromElements and operator==.
TElements ToElements(const TMatrix44& a_rMatrix)
{
	TElements oElements;
	std::memcpy(oElements.m, &a_rMatrix.m_f11, sizeof(oElements.m));
	return oElements;
}

void FromElements(TMatrix44& a_rMatrix, const TElements& a_rElements)
{
	std::memcpy(&a_rMatrix.m_f11, a_rElements.m, sizeof(a_rElements.m));
}

// Determinant of the 3x3 left when row a_iRow and column a_iColumn are struck out, built
// from 2x2 minors.
TFLOAT Minor3x3(const TElements& a_rElements, TINT a_iRow, TINT a_iColumn)
{
	// Lists the three rows and columns that survive. Striking row 1 and column 2 leaves rows 0, 2,
	// 3 and columns 0, 1, 3, which Element then addresses as 0 to 2.
	TINT aiRows[3];
	TINT aiColumns[3];
	for (TINT i = 0, r = 0, c = 0; i < 4; ++i)
	{
		if (i != a_iRow) aiRows[r++] = i;
		if (i != a_iColumn) aiColumns[c++] = i;
	}
	auto Element = [&](TINT a_iR, TINT a_iC) { return a_rElements.m[aiRows[a_iR]][aiColumns[a_iC]]; };
	return Element(0, 0) * (Element(1, 1) * Element(2, 2) - Element(1, 2) * Element(2, 1)) -
	       Element(1, 0) * (Element(0, 1) * Element(2, 2) - Element(0, 2) * Element(2, 1)) +
	       Element(2, 0) * (Element(0, 1) * Element(1, 2) - Element(0, 2) * Element(1, 1));
}

// The twelve 2x2 minors of the Laplace expansion: s from rows 0-1, c from rows 2-3.
struct TLaplaceMinors
{
	TFLOAT s[6];
	TFLOAT c[6];

	explicit TLaplaceMinors(const TElements& a_rE)
	{
		const TFLOAT(*m)[4] = a_rE.m;
		s[0] = m[0][0] * m[1][1] - m[1][0] * m[0][1];
		s[1] = m[0][0] * m[1][2] - m[1][0] * m[0][2];
		s[2] = m[0][0] * m[1][3] - m[1][0] * m[0][3];
		s[3] = m[0][1] * m[1][2] - m[1][1] * m[0][2];
		s[4] = m[0][1] * m[1][3] - m[1][1] * m[0][3];
		s[5] = m[0][2] * m[1][3] - m[1][2] * m[0][3];
		c[0] = m[2][0] * m[3][1] - m[3][0] * m[2][1];
		c[1] = m[2][0] * m[3][2] - m[3][0] * m[2][2];
		c[2] = m[2][0] * m[3][3] - m[3][0] * m[2][3];
		c[3] = m[2][1] * m[3][2] - m[3][1] * m[2][2];
		c[4] = m[2][1] * m[3][3] - m[3][1] * m[2][3];
		c[5] = m[2][2] * m[3][3] - m[3][2] * m[2][3];
	}

	TFLOAT Determinant() const
	{
		return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
	}
};

// Inverse of a rotation with translation: transposed 3x3, last column kept.
void RigidInverse(TMatrix44& a_rOut, const TMatrix44& a_rSource)
{
	// The copy lets InvertOrthonormal pass one matrix as both source and output. The new
	// translation is -t times the transposed 3x3, which comes to minus the dot product of t with
	// each old axis row.
	const TMatrix44 mSource = a_rSource;
	const TVector3& vT = mSource.GetTranslation3();
	a_rOut.Set(mSource.m_f11, mSource.m_f21, mSource.m_f31, mSource.m_f14, mSource.m_f12, mSource.m_f22, mSource.m_f32,
	           mSource.m_f24, mSource.m_f13, mSource.m_f23, mSource.m_f33, mSource.m_f34,
	           -vT.DotProduct(mSource.AsBasisVector3(0)), -vT.DotProduct(mSource.AsBasisVector3(1)),
	           -vT.DotProduct(mSource.AsBasisVector3(2)), mSource.m_f44);
}

// Passing sines of opposite sign makes this a true rotation of the two rows. Both rows are copied
// first because each result needs the old value of the other.
void RotateRows(TVector4& a_rvRowA, TVector4& a_rvRowB, TFLOAT a_fSinA, TFLOAT a_fSinB, TFLOAT a_fCos)
{
	// a' = c a + sA b, b' = c b + sB a; only x, y, z change.
	TVector3 vA = a_rvRowA.AsVector3();
	TVector3 vB = a_rvRowB.AsVector3();
	TVector3 vTerm;
	a_rvRowA.AsVector3().Multiply(vA, a_fCos) += vTerm.Multiply(vB, a_fSinA);
	a_rvRowB.AsVector3().Multiply(vB, a_fCos) += vTerm.Multiply(vA, a_fSinB);
}

} // namespace

void TMatrix44::SetBasisVector(TINT a_iIndex, const TVector4& a_rcVector)
{
	// Axis rows carry w 0 and the translation row w 1. That keeps the last column at 0, 0, 0, 1,
	// which Invert and InvertOrthogonal assert.
	TASSERT(( a_iIndex < 3 && a_rcVector.w == 0.0f ) || ( a_iIndex == 3 && a_rcVector.w == 1.0f ));
	AsBasisVector4(a_iIndex) = a_rcVector;
}

TMatrix44& TMatrix44::Set(TFLOAT a_f11, TFLOAT a_f12, TFLOAT a_f13, TFLOAT a_f14, TFLOAT a_f21, TFLOAT a_f22,
                          TFLOAT a_f23, TFLOAT a_f24, TFLOAT a_f31, TFLOAT a_f32, TFLOAT a_f33, TFLOAT a_f34,
                          TFLOAT a_f41, TFLOAT a_f42, TFLOAT a_f43, TFLOAT a_f44)
{
	return *this = TMatrix44(a_f11, a_f12, a_f13, a_f14, a_f21, a_f22, a_f23, a_f24, a_f31, a_f32, a_f33, a_f34, a_f41,
	                         a_f42, a_f43, a_f44);
}

// Exact comparison without tolerance: rounding differences make matrices unequal, 0 equals -0, and
// a matrix holding a NaN does not equal even itself.
TBOOL TMatrix44::operator==(const TMatrix44& a_rOther) const
{
	const TFLOAT* pfA = &m_f11;
	const TFLOAT* pfB = &a_rOther.m_f11;
	for (TINT i = 0; i < 16; ++i)
	{
		if (pfA[i] != pfB[i]) return TFALSE;
	}
	return TTRUE;
}

TMatrix44& TMatrix44::Transpose(const TMatrix44& a_rSource)
{
	const TMatrix44 m = a_rSource;
	return Set(m.m_f11, m.m_f21, m.m_f31, m.m_f41, m.m_f12, m.m_f22, m.m_f32, m.m_f42, m.m_f13, m.m_f23, m.m_f33,
	           m.m_f43, m.m_f14, m.m_f24, m.m_f34, m.m_f44);
}

// Row i of the result is the rows of a_rLeft weighted by row i of a_rRight. For row vectors this
// means a_rRight is applied first and a_rLeft second, so a parent goes on the left and a local
// matrix on the right.
TMatrix44& TMatrix44::Multiply(const TMatrix44& a_rLeft, const TMatrix44& a_rRight)
{
	TASSERT(( this != &a_rLeft ) && ( this != &a_rRight ));
	// Built aside so that an aliased call, once reported, still gives the product.
	TMatrix44 mResult;
	for (TINT i = 0; i < 4; ++i)
	{
		const TVector4& vRow = a_rRight.AsBasisVector4(i);
		TVector4& vOut = mResult.AsBasisVector4(i);
		vOut.Multiply4(a_rLeft.AsBasisVector4(0), vRow.x);
		TVector4 vTerm;
		vOut.Add4(vTerm.Multiply4(a_rLeft.AsBasisVector4(1), vRow.y));
		vOut.Add4(vTerm.Multiply4(a_rLeft.AsBasisVector4(2), vRow.z));
		vOut.Add4(vTerm.Multiply4(a_rLeft.AsBasisVector4(3), vRow.w));
	}
	return *this = mResult;
}

// Applies a_rRight first, then the old value of this matrix. The copy keeps the left operand clear
// of the aliasing assertion, but passing this matrix as a_rRight still trips it.
TMatrix44& TMatrix44::Multiply(const TMatrix44& a_rRight)
{
	const TMatrix44 mCopy = *this;
	return Multiply(mCopy, a_rRight);
}

// The rotation and translation act first, then the parent. The product is built in a local, so
// a_rParent may be this matrix.
TMatrix44& TMatrix44::Compose(const TQuaternion& a_rQuat, const TMatrix44& a_rParent, const TVector3& a_rvTranslation)
{
	TMatrix44 mLocal;
	mLocal.SetFromQuaternion(a_rQuat);
	mLocal.SetTranslation(TVector4(a_rvTranslation, 1.0f));
	TMatrix44 mResult;
	mResult.Multiply(a_rParent, mLocal);
	return *this = mResult;
}

// Blends the rows separately, so rotations do not stay rotations. Halfway between no turn and 90
// degrees about z, row 0 is (0.5, 0.5, 0), with length about 0.707. a_fT is not clamped here.
TMatrix44& TMatrix44::Lerp(const TMatrix44& a_rA, const TMatrix44& a_rB, TFLOAT a_fT)
{
	for (TINT i = 0; i < 4; ++i) AsBasisVector4(i).Lerp4(a_rA.AsBasisVector4(i), a_rB.AsBasisVector4(i), a_fT);
	return *this;
}

// Inverts an affine matrix, scale and shear included, by dividing the transposed 3x3 cofactors by
// the determinant. A determinant of exactly 0 returns TFALSE and leaves this matrix as it was.
// a_rRight may be this matrix.
TBOOL TMatrix44::Invert(const TMatrix44& a_rRight)
{
	TASSERT(a_rRight.m_f14 == 0.0f);
	TASSERT(a_rRight.m_f24 == 0.0f);
	TASSERT(a_rRight.m_f34 == 0.0f);
	TASSERT(a_rRight.m_f44 == 1.0f);
	const TMatrix44 m = a_rRight;
	TFLOAT fDet = m.Determinant3x3();
	if (fDet == 0.0f) return TFALSE;
	TFLOAT fInv = 1.0f / fDet;
	TMatrix44 mResult(
	    (m.m_f22 * m.m_f33 - m.m_f23 * m.m_f32) * fInv, (m.m_f13 * m.m_f32 - m.m_f12 * m.m_f33) * fInv,
	    (m.m_f12 * m.m_f23 - m.m_f13 * m.m_f22) * fInv, m.m_f14, (m.m_f23 * m.m_f31 - m.m_f21 * m.m_f33) * fInv,
	    (m.m_f11 * m.m_f33 - m.m_f13 * m.m_f31) * fInv, (m.m_f13 * m.m_f21 - m.m_f11 * m.m_f23) * fInv, m.m_f24,
	    (m.m_f21 * m.m_f32 - m.m_f22 * m.m_f31) * fInv, (m.m_f12 * m.m_f31 - m.m_f11 * m.m_f32) * fInv,
	    (m.m_f11 * m.m_f22 - m.m_f12 * m.m_f21) * fInv, m.m_f34, 0.0f, 0.0f, 0.0f, m.m_f44);
	// t' = -t x R^-1
	TVector3 vTranslation;
	// Must follow the 3x3 inverse, which it uses. With a scale of 2 and translation (4, 0, 0), the
	// inverse scale is 0.5 and the new translation (-2, 0, 0).
	RotateVector(vTranslation, mResult, m.GetTranslation3());
	mResult.GetTranslation3().Set(-vTranslation.x, -vTranslation.y, -vTranslation.z);
	*this = mResult;
	return TTRUE;
}

// The axis rows must be perpendicular and of unit length; the assertions check only the last
// column. With scaled rows the transpose is no inverse: a scale of 2 times its transpose gives 4,
// not 1.
void TMatrix44::InvertOrthogonal(const TMatrix44& a_rRight)
{
	TASSERT(a_rRight.m_f14 == 0.0f);
	TASSERT(a_rRight.m_f24 == 0.0f);
	TASSERT(a_rRight.m_f34 == 0.0f);
	TASSERT(a_rRight.m_f44 == 1.0f);
	RigidInverse(*this, a_rRight);
}

void TMatrix44::InvertOrthonormal()
{
	TASSERT(IsOrthonormal());
	RigidInverse(*this, *this);
}

// Makes no assumption about the last column, so projections can be inverted too. Returns TFALSE
// with this matrix unchanged when the determinant is exactly 0. a_rRight may be this matrix, as
// the work is done on copies.
TBOOL TMatrix44::InvertFull(const TMatrix44& a_rRight)
{
	const TElements oSource = ToElements(a_rRight);
	TFLOAT afCofactors[4][4];
	for (TINT i = 0; i < 4; ++i)
	{
		for (TINT j = 0; j < 4; ++j)
		{
			TFLOAT fMinor = Minor3x3(oSource, i, j);
			afCofactors[i][j] = ((i + j) & 1) ? -fMinor : fMinor;
		}
	}
	TFLOAT fDet = 0.0f;
	// Expands along column 0, reusing cofactors already found.
	for (TINT i = 0; i < 4; ++i) fDet += oSource.m[i][0] * afCofactors[i][0];
	if (fDet == 0.0f) return TFALSE;
	TFLOAT fInv = 1.0f / fDet;
	TElements oResult;
	for (TINT i = 0; i < 4; ++i)
	{
		// The swapped indices transpose the cofactors, which the inverse requires.
		for (TINT j = 0; j < 4; ++j) oResult.m[i][j] = afCofactors[j][i] * fInv;
	}
	FromElements(*this, oResult);
	return TTRUE;
}

// Same contract as InvertFull with less arithmetic, since the entries share twelve 2x2 minors.
// Columns 0 and 1 of the result use the minors of rows 2-3, columns 2 and 3 those of rows 0-1.
TBOOL TMatrix44::InvertFullLaplace(const TMatrix44& a_rRight)
{
	const TElements oSource = ToElements(a_rRight);
	const TFLOAT(*m)[4] = oSource.m;
	const TLaplaceMinors oMinors(oSource);
	const TFLOAT* s = oMinors.s;
	const TFLOAT* c = oMinors.c;
	TFLOAT fDet = oMinors.Determinant();
	if (fDet == 0.0f) return TFALSE;
	TFLOAT fInv = 1.0f / fDet;
	TElements oResult;
	TFLOAT(*r)[4] = oResult.m;
	r[0][0] = (m[1][1] * c[5] - m[1][2] * c[4] + m[1][3] * c[3]) * fInv;
	r[0][1] = (-m[0][1] * c[5] + m[0][2] * c[4] - m[0][3] * c[3]) * fInv;
	r[0][2] = (m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3]) * fInv;
	r[0][3] = (-m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3]) * fInv;
	r[1][0] = (-m[1][0] * c[5] + m[1][2] * c[2] - m[1][3] * c[1]) * fInv;
	r[1][1] = (m[0][0] * c[5] - m[0][2] * c[2] + m[0][3] * c[1]) * fInv;
	r[1][2] = (-m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1]) * fInv;
	r[1][3] = (m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1]) * fInv;
	r[2][0] = (m[1][0] * c[4] - m[1][1] * c[2] + m[1][3] * c[0]) * fInv;
	r[2][1] = (-m[0][0] * c[4] + m[0][1] * c[2] - m[0][3] * c[0]) * fInv;
	r[2][2] = (m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0]) * fInv;
	r[2][3] = (-m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0]) * fInv;
	r[3][0] = (-m[1][0] * c[3] + m[1][1] * c[1] - m[1][2] * c[0]) * fInv;
	r[3][1] = (m[0][0] * c[3] - m[0][1] * c[1] + m[0][2] * c[0]) * fInv;
	r[3][2] = (-m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0]) * fInv;
	r[3][3] = (m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0]) * fInv;
	FromElements(*this, oResult);
	return TTRUE;
}

TFLOAT TMatrix44::Determinant3x3() const
{
	return m_f11 * (m_f22 * m_f33 - m_f23 * m_f32) - m_f21 * (m_f12 * m_f33 - m_f13 * m_f32) +
	       m_f31 * (m_f12 * m_f23 - m_f13 * m_f22);
}

// Equals Determinant3x3 when the last column is 0, 0, 0, 1; otherwise the two can differ.
TFLOAT TMatrix44::Determinant() const
{
	return TLaplaceMinors(ToElements(*this)).Determinant();
}

// Adds the squared errors of three squared lengths and three dot products, and requires the last
// column to be exact. One row of length 1.04 passes (error about 0.0067), while 1.05 fails (about
// 0.0105). A mirrored frame passes too, since handedness is not tested.
TBOOL TMatrix44::IsOrthonormal() const
{
	const TVector3& vRow0 = AsBasisVector3(0);
	const TVector3& vRow1 = AsBasisVector3(1);
	const TVector3& vRow2 = AsBasisVector3(2);
	auto Square = [](TFLOAT a_fX) { return a_fX * a_fX; };
	TFLOAT fError = Square(vRow0.MagnitudeSq() - 1.0f) + Square(vRow1.MagnitudeSq() - 1.0f) +
	                Square(vRow2.MagnitudeSq() - 1.0f) + Square(vRow0.DotProduct(vRow1)) +
	                Square(vRow0.DotProduct(vRow2)) + Square(vRow1.DotProduct(vRow2));
	return fError < 0.01f && m_f14 == 0.0f && m_f24 == 0.0f && m_f34 == 0.0f && m_f44 == 1.0f;
}

// Tests perpendicular rows only; lengths and the last column are ignored. The dot products grow
// with the row lengths, so the fixed tolerance is stricter for large scales than for small ones.
TBOOL TMatrix44::IsOrthogonal() const
{
	const TVector3& vRow0 = AsBasisVector3(0);
	const TVector3& vRow1 = AsBasisVector3(1);
	const TVector3& vRow2 = AsBasisVector3(2);
	auto Square = [](TFLOAT a_fX) { return a_fX * a_fX; };
	return Square(vRow0.DotProduct(vRow1)) + Square(vRow0.DotProduct(vRow2)) + Square(vRow1.DotProduct(vRow2)) < 0.01f;
}

// Mixes the axis rows, so the turn takes effect before the transform already stored, and the
// translation row stays put. RotateY and RotateZ work the same way. From identity, 90 degrees
// turns row 1 into (0, 0, 1).
TMatrix44& TMatrix44::RotateX(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	RotateRows(AsBasisVector4(1), AsBasisVector4(2), fSin, -fSin, fCos);
	return *this;
}

TMatrix44& TMatrix44::RotateY(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	RotateRows(AsBasisVector4(0), AsBasisVector4(2), -fSin, fSin, fCos);
	return *this;
}

TMatrix44& TMatrix44::RotateZ(TFLOAT a_fAngle)
{
	TFLOAT fSin;
	TFLOAT fCos;
	TMath::SinCos(a_fAngle, fSin, fCos);
	RotateRows(AsBasisVector4(0), AsBasisVector4(1), fSin, -fSin, fCos);
	return *this;
}

// Each call puts its turn in front of the earlier ones, so a vector meets the z turn first, then
// y, then x, then the old matrix. Changing the call order changes the result.
TMatrix44& TMatrix44::RotateXYZ(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	RotateX(a_fX);
	RotateY(a_fY);
	return RotateZ(a_fZ);
}

// Expects a unit quaternion, as the formula does not divide by its length. The translation is
// reset to zero. With z and w both about 0.7071, a 90 degree turn about z, row 0 becomes (0, 1,
// 0).
TMatrix44& TMatrix44::SetFromQuaternion(const TQuaternion& a_rQuat)
{
	const TFLOAT x = a_rQuat.x;
	const TFLOAT y = a_rQuat.y;
	const TFLOAT z = a_rQuat.z;
	const TFLOAT w = a_rQuat.w;
	return Set(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f,
	           2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f,
	           2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f, 0.0f, 0.0f, 0.0f,
	           1.0f);
}

// Reverses SetFromQuaternion for a pure rotation; scale must be removed first. Each branch takes
// the root of a component known to be well above zero, since the others are divided by it. A half
// turn about x has trace -1 and takes the x branch, giving (1, 0, 0, 0).
void TMatrix44::ToQuaternion(TQuaternion& a_rOut, const TMatrix44& a_rMatrix)
{
	const TMatrix44& m = a_rMatrix;
	TFLOAT fTrace = m.m_f11 + m.m_f22 + m.m_f33;
	if (fTrace > 0.0f)
	{
		TFLOAT w = TMath::Sqrt(fTrace + 1.0f) * 0.5f;
		TFLOAT k = 0.25f / w;
		a_rOut.Set((m.m_f23 - m.m_f32) * k, (m.m_f31 - m.m_f13) * k, (m.m_f12 - m.m_f21) * k, w);
	}
	else if (m.m_f11 >= m.m_f22 && m.m_f11 > m.m_f33)
	{
		TFLOAT x = TMath::Sqrt(m.m_f11 - m.m_f22 - m.m_f33 + 1.0f) * 0.5f;
		TFLOAT k = 0.25f / x;
		a_rOut.Set(x, (m.m_f12 + m.m_f21) * k, (m.m_f13 + m.m_f31) * k, (m.m_f23 - m.m_f32) * k);
	}
	else if (m.m_f22 > m.m_f11 && m.m_f22 >= m.m_f33)
	{
		TFLOAT y = TMath::Sqrt(m.m_f22 - m.m_f33 - m.m_f11 + 1.0f) * 0.5f;
		TFLOAT k = 0.25f / y;
		a_rOut.Set((m.m_f21 + m.m_f12) * k, y, (m.m_f23 + m.m_f32) * k, (m.m_f31 - m.m_f13) * k);
	}
	else
	{
		TFLOAT z = TMath::Sqrt(m.m_f33 - m.m_f11 - m.m_f22 + 1.0f) * 0.5f;
		TFLOAT k = 0.25f / z;
		a_rOut.Set((m.m_f31 + m.m_f13) * k, (m.m_f32 + m.m_f23) * k, z, (m.m_f12 - m.m_f21) * k);
	}
}

void TMatrix44::GetEulerXYZ(TVector3& a_rvOut) const
{
	TFLOAT fSinY = m_f31;
	// Rounding can push the sine slightly past 1, which would put a negative number under the root
	// below.
	TMath::Clamp(fSinY, -1.0f, 1.0f);
	TFLOAT fCosY = TMath::Sqrt(1.0f - fSinY * fSinY);
	if (m_f11 < 0.0f && m_f33 < 0.0f) fCosY = -fCosY;
	if (fCosY > 0.001f || fCosY < -0.001f)
	{
		a_rvOut.Set(TMath::ATan2(m_f32 / fCosY, m_f33 / fCosY), TMath::ATan2(fSinY, fCosY),
		            TMath::ATan2(m_f21 / fCosY, m_f11 / fCosY));
	}
	else
	{
		// At the pole x and z turn about the same axis; z is taken as 0.
		a_rvOut.Set(TMath::ATan2(-m_f32, m_f22), -TMath::ASin(fSinY), 0.0f);
	}
}

// The forward row points from B to A, and right is world y crossed with forward. A and B must
// differ in x or z, or right has no length to normalise. The translation row is left alone.
TMatrix44& TMatrix44::LookAtTarget(const TVector3& a_rvA, const TVector3& a_rvB)
{
	TVector3& vForward = AsBasisVector3(BASISVECTOR_FORWARD);
	TVector3& vRight = AsBasisVector3(BASISVECTOR_RIGHT);
	vForward.Subtract(a_rvA, a_rvB).Normalise();
	vRight.Set(vForward.z, 0.0f, -vForward.x).Normalise();
	AsBasisVector3(BASISVECTOR_UP).CrossProduct(vForward, vRight);
	return *this;
}

// The up row ends up opposite to a_rvUp, and right is crossed from that negated vector, so the
// frame keeps its handedness. a_rvForward is stored as given and must be a unit vector. It is read
// after the right and up rows are written, so it must not refer to either of them.
TMatrix44& TMatrix44::LookAtDirection(const TVector4& a_rvForward, const TVector4& a_rvUp)
{
	TVector4 vUp;
	vUp.OrthoNormalise(a_rvUp, a_rvForward);
	vUp.Set(-vUp.x, -vUp.y, -vUp.z, 0.0f);
	TVector4 vRight;
	vRight.CrossProduct(vUp, a_rvForward);
	vRight.w = 0.0f;
	AsBasisVector4(BASISVECTOR_RIGHT) = vRight;
	AsBasisVector4(BASISVECTOR_UP) = vUp;
	AsBasisVector4(BASISVECTOR_FORWARD).Set(a_rvForward.x, a_rvForward.y, a_rvForward.z, 0.0f);
	return *this;
}

TMatrix44& TMatrix44::LookAtDirection(const TVector3& a_rvForward, const TVector3& a_rvUp)
{
	// The w of 1 never reaches the matrix, because the three axis rows are written with w 0.
	return LookAtDirection(TVector4(a_rvForward, 1.0f), TVector4(a_rvUp, 1.0f));
}

// Scales the axis rows, so the scale acts before the stored rotation and does not move the
// translation.
TMatrix44& TMatrix44::Scale(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	AsBasisVector3(0).Multiply(a_fX);
	AsBasisVector3(1).Multiply(a_fY);
	AsBasisVector3(2).Multiply(a_fZ);
	return *this;
}

// Row lengths are never negative, so the sign of a mirroring scale is lost: a scale of -2 reads
// back as 2.
void TMatrix44::GetScale(TVector4& a_rvOut) const
{
	a_rvOut.Set(AsBasisVector3(0).Magnitude(), AsBasisVector3(1).Magnitude(), AsBasisVector3(2).Magnitude(), 1.0f);
}

void TMatrix44::RotateVector(TVector3& a_rvOut, const TMatrix44& a_rMatrix, const TVector3& a_rvVector)
{
	// The copy allows a_rvOut and a_rvVector to be the same vector, which TransformPlane relies
	// on.
	const TVector3 v = a_rvVector;
	a_rvOut.Set(v.x * a_rMatrix.m_f11 + v.y * a_rMatrix.m_f21 + v.z * a_rMatrix.m_f31,
	            v.x * a_rMatrix.m_f12 + v.y * a_rMatrix.m_f22 + v.z * a_rMatrix.m_f32,
	            v.x * a_rMatrix.m_f13 + v.y * a_rMatrix.m_f23 + v.z * a_rMatrix.m_f33);
}

void TMatrix44::RotateVector(TVector4& a_rvOut, const TMatrix44& a_rMatrix, const TVector4& a_rvVector)
{
	TFLOAT fW = a_rvVector.w;
	RotateVector(a_rvOut.AsVector3(), a_rMatrix, a_rvVector.AsVector3());
	a_rvOut.w = fW;
}

void TMatrix44::TransformVector(TVector3& a_rvOut, const TMatrix44& a_rMatrix, const TVector3& a_rvVector)
{
	RotateVector(a_rvOut, a_rMatrix, a_rvVector);
	a_rvOut += a_rMatrix.GetTranslation3();
}

// w weights the translation: 1 moves a point, 0 leaves a direction unmoved. The three-component
// version behaves as if w were 1.
void TMatrix44::TransformVector(TVector4& a_rvOut, const TMatrix44& a_rMatrix, const TVector4& a_rvVector)
{
	const TVector4 v = a_rvVector;
	const TMatrix44& m = a_rMatrix;
	a_rvOut.Set(v.x * m.m_f11 + v.y * m.m_f21 + v.z * m.m_f31 + v.w * m.m_f41,
	            v.x * m.m_f12 + v.y * m.m_f22 + v.z * m.m_f32 + v.w * m.m_f42,
	            v.x * m.m_f13 + v.y * m.m_f23 + v.z * m.m_f33 + v.w * m.m_f43,
	            v.x * m.m_f14 + v.y * m.m_f24 + v.z * m.m_f34 + v.w * m.m_f44);
}

void TMatrix44::TransformVectors(TVector3* a_pOut, const TMatrix44& a_rMatrix, const TVector3* const* a_ppIn,
                                 TINT a_iCount)
{
	// An input may share its own output slot, but not an earlier one, which would already be
	// overwritten when read. A count of 0 does nothing.
	for (TINT i = 0; i < a_iCount; ++i) TransformVector(a_pOut[i], a_rMatrix, *a_ppIn[i]);
}

void TMatrix44::TransformVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* const* a_ppIn,
                                 TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; ++i) TransformVector(a_pOut[i], a_rMatrix, *a_ppIn[i]);
}

void TMatrix44::TransformVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* a_pIn, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; ++i) TransformVector(a_pOut[i], a_rMatrix, a_pIn[i]);
}

void TMatrix44::RotateVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* const* a_ppIn,
                              TINT a_BatchSize)
{
	TASSERT(a_BatchSize > 0);
	for (TINT i = 0; i < a_BatchSize; ++i) RotateVector(a_pOut[i], a_rMatrix, *a_ppIn[i]);
}

void TMatrix44::RotateVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* a_pIn, TINT a_BatchSize)
{
	TASSERT(a_BatchSize > 0);
	for (TINT i = 0; i < a_BatchSize; ++i) RotateVector(a_pOut[i], a_rMatrix, a_pIn[i]);
}

// For matrices with unit, perpendicular axis rows only. The plane is n.p = D, so moving it by t
// adds n'.t to D: the plane y = 2 moved by (0, 3, 0) gets D 5. D is read first so that a_rOut may
// be a_rPlane.
void TMatrix44::TransformPlaneOrthogonal(TPlane& a_rOut, const TMatrix44& a_rMatrix, const TPlane& a_rPlane)
{
	TFLOAT fD = a_rPlane.GetD();
	TVector3 vNormal;
	RotateVector(vNormal, a_rMatrix, a_rPlane.AsNormal());
	a_rOut.AsNormal() = vNormal;
	a_rOut.SetD(fD + vNormal.DotProduct(a_rMatrix.GetTranslation3()));
}

// Carries two tangents and a point through the matrix and rebuilds the normal from them, because
// uneven scale tilts a normal the wrong way. Scaling x by 2 turns the normal (0.707, 0.707, 0)
// into (0.447, 0.894, 0), whereas rotating it directly would lean it towards x.
void TMatrix44::TransformPlane(TPlane& a_rOut, const TMatrix44& a_rMatrix, const TPlane& a_rPlane)
{
	const TVector3 vNormal = a_rPlane.AsNormal();
	// Choosing by the larger of x and y keeps the tangent from being zero; for the normal (0, 0,
	// 1) it is (-1, 0, 0).
	TVector3 vTangent1 = (TMath::Abs(vNormal.y) <= TMath::Abs(vNormal.x)) ? TVector3(-vNormal.z, 0.0f, vNormal.x)
	                                                                        : TVector3(0.0f, vNormal.z, -vNormal.y);
	TVector3 vTangent2;
	vTangent2.CrossProduct(vNormal, vTangent1);
	TVector3 vPoint;
	// D times the normal lies on the plane only if the normal has unit length.
	vPoint.Multiply(vNormal, a_rPlane.GetD());
	RotateVector(vTangent1, a_rMatrix, vTangent1);
	RotateVector(vTangent2, a_rMatrix, vTangent2);
	TransformVector(vPoint, a_rMatrix, vPoint);
	TVector3 vNewNormal;
	vNewNormal.CrossProduct(vTangent1, vTangent2).Normalise();
	TVector4& vOut = a_rOut.AsVector4();
	vOut.Set(vNewNormal.x, vNewNormal.y, vNewNormal.z, vNewNormal.DotProduct(vPoint));
	// A mirroring matrix turns the tangent frame inside out.
	if (a_rMatrix.Determinant3x3() < 0.0f) vOut.Negate4();
}

} // namespace Varen
