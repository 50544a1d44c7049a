#pragma once
// 4x4 transform, row-major. Vectors are row vectors: a point transforms as p x M, rows 0-2
// are the right, up and forward axes and row 3 the translation.

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TQuaternion;

class alignas(16) TMatrix44
{
public:
	enum BASISVECTOR
	{
		BASISVECTOR_RIGHT = 0,
		BASISVECTOR_UP = 1,
		BASISVECTOR_FORWARD = 2,
	};

	TMatrix44() = default;
	constexpr TMatrix44(TFLOAT a_f11, TFLOAT a_f12, TFLOAT a_f13, TFLOAT a_f14, TFLOAT a_f21, TFLOAT a_f22, TFLOAT a_f23,
	                    TFLOAT a_f24, TFLOAT a_f31, TFLOAT a_f32, TFLOAT a_f33, TFLOAT a_f34, TFLOAT a_f41, TFLOAT a_f42,
	                    TFLOAT a_f43, TFLOAT a_f44)
	    : m_f11(a_f11), m_f12(a_f12), m_f13(a_f13), m_f14(a_f14), m_f21(a_f21), m_f22(a_f22), m_f23(a_f23),
	      m_f24(a_f24), m_f31(a_f31), m_f32(a_f32), m_f33(a_f33), m_f34(a_f34), m_f41(a_f41), m_f42(a_f42),
	      m_f43(a_f43), m_f44(a_f44)
	{}

	// Rows in place. A bad index is reported and clamped to 0..3.
	TVector4& AsBasisVector4(TINT a_iIndex) { return reinterpret_cast<TVector4*>(this)[CheckedRow(a_iIndex)]; }
	const TVector4& AsBasisVector4(TINT a_iIndex) const
	{
		return reinterpret_cast<const TVector4*>(this)[CheckedRow(a_iIndex)];
	}
	TVector3& AsBasisVector3(TINT a_iIndex) { return AsBasisVector4(a_iIndex).AsVector3(); }
	const TVector3& AsBasisVector3(TINT a_iIndex) const { return AsBasisVector4(a_iIndex).AsVector3(); }
	TVector4& GetTranslation() { return reinterpret_cast<TVector4*>(this)[3]; }
	const TVector4& GetTranslation() const { return reinterpret_cast<const TVector4*>(this)[3]; }
	TVector3& GetTranslation3() { return GetTranslation().AsVector3(); }
	const TVector3& GetTranslation3() const { return GetTranslation().AsVector3(); }
	void SetTranslation(const TVector4& a_rvTranslation) { GetTranslation() = a_rvTranslation; }
	// Basis rows carry w = 0, the translation row w = 1 (asserted).
	void SetBasisVector(TINT a_iIndex, const TVector4& a_rcVector);

	TMatrix44& Set(TFLOAT a_f11, TFLOAT a_f12, TFLOAT a_f13, TFLOAT a_f14, TFLOAT a_f21, TFLOAT a_f22, TFLOAT a_f23,
	               TFLOAT a_f24, TFLOAT a_f31, TFLOAT a_f32, TFLOAT a_f33, TFLOAT a_f34, TFLOAT a_f41, TFLOAT a_f42,
	               TFLOAT a_f43, TFLOAT a_f44);
	TMatrix44& Identity() { return *this = IDENTITY; }
	TBOOL operator==(const TMatrix44& a_rOther) const;
	// a_rSource may be this.
	TMatrix44& Transpose(const TMatrix44& a_rSource);

	// this = a_rRight x a_rLeft: a_rRight acts first. Neither operand may be this.
	TMatrix44& Multiply(const TMatrix44& a_rLeft, const TMatrix44& a_rRight);
	TMatrix44& Multiply(const TMatrix44& a_rRight);
	// this = parent x (rotation q with translation t).
	TMatrix44& Compose(const TQuaternion& a_rQuat, const TMatrix44& a_rParent, const TVector3& a_rvTranslation);
	TMatrix44& Lerp(const TMatrix44& a_rA, const TMatrix44& a_rB, TFLOAT a_fT);

	// Affine inverse; false (this unchanged) when the 3x3 determinant is exactly 0.
	TBOOL Invert(const TMatrix44& a_rRight);
	// Rigid inverses: exact only for a rotation with translation.
	void InvertOrthogonal(const TMatrix44& a_rRight);
	void InvertOrthogonal() { InvertOrthogonal(*this); }
	void InvertOrthonormal();
	// General inverses; false (this unchanged) when the determinant is exactly 0.
	TBOOL InvertFull(const TMatrix44& a_rRight);
	TBOOL InvertFullLaplace(const TMatrix44& a_rRight);
	TFLOAT Determinant3x3() const;
	TFLOAT Determinant() const;
	TBOOL IsOrthonormal() const;
	TBOOL IsOrthogonal() const;

	// Turn the basis rows about the matrix's own axes; w and the translation stay.
	TMatrix44& RotateX(TFLOAT a_fAngle);
	TMatrix44& RotateY(TFLOAT a_fAngle);
	TMatrix44& RotateZ(TFLOAT a_fAngle);
	TMatrix44& RotateXYZ(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ);
	TMatrix44& SetFromQuaternion(const TQuaternion& a_rQuat);
	static void ToQuaternion(TQuaternion& a_rOut, const TMatrix44& a_rMatrix);
	void GetEulerXYZ(TVector3& a_rvOut) const;
	// Forward points from b towards a; row 0 stays horizontal.
	TMatrix44& LookAtTarget(const TVector3& a_rvA, const TVector3& a_rvB);
	TMatrix44& LookAtDirection(const TVector4& a_rvForward, const TVector4& a_rvUp);
	TMatrix44& LookAtDirection(const TVector3& a_rvForward, const TVector3& a_rvUp);
	TMatrix44& Scale(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ);
	TMatrix44& Scale(const TVector4& a_rvScale) { return Scale(a_rvScale.x, a_rvScale.y, a_rvScale.z); }
	void GetScale(TVector4& a_rvOut) const;

	static void RotateVector(TVector3& a_rvOut, const TMatrix44& a_rMatrix, const TVector3& a_rvVector);
	static void RotateVector(TVector4& a_rvOut, const TMatrix44& a_rMatrix, const TVector4& a_rvVector);
	// Point transform (implicit w = 1).
	static void TransformVector(TVector3& a_rvOut, const TMatrix44& a_rMatrix, const TVector3& a_rvVector);
	// Full product including w.
	static void TransformVector(TVector4& a_rvOut, const TMatrix44& a_rMatrix, const TVector4& a_rvVector);
	static void TransformVectors(TVector3* a_pOut, const TMatrix44& a_rMatrix, const TVector3* const* a_ppIn, TINT a_iCount);
	static void TransformVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* const* a_ppIn, TINT a_iCount);
	static void TransformVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* a_pIn, TINT a_iCount);
	static void RotateVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* const* a_ppIn, TINT a_BatchSize);
	static void RotateVectors(TVector4* a_pOut, const TMatrix44& a_rMatrix, const TVector4* a_pIn, TINT a_BatchSize);
	static void TransformPlaneOrthogonal(TPlane& a_rOut, const TMatrix44& a_rMatrix, const TPlane& a_rPlane);
	static void TransformPlane(TPlane& a_rOut, const TMatrix44& a_rMatrix, const TPlane& a_rPlane);

	static const TMatrix44 IDENTITY;

	TFLOAT m_f11, m_f12, m_f13, m_f14;
	TFLOAT m_f21, m_f22, m_f23, m_f24;
	TFLOAT m_f31, m_f32, m_f33, m_f34;
	TFLOAT m_f41, m_f42, m_f43, m_f44;

private:
	static TINT CheckedRow(TINT a_iIndex)
	{
		TASSERT(a_iIndex >= 0);
		TASSERT(a_iIndex < 4);
		return a_iIndex < 0 ? 0 : (a_iIndex > 3 ? 3 : a_iIndex);
	}
};

static_assert(sizeof(TMatrix44) == 64, "TMatrix44 is sixteen packed floats");

} // namespace Varen
