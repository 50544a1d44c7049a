#pragma once
// Small component helpers shared by the geometric queries. Results built from TVector4
// operands take w from the left operand, as the vector type's own operators do.

#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {
namespace TGeometryOps {

// x, y, z dot product of any two of the vector types.
template <class A, class B> inline TFLOAT Dot(const A& a_rA, const B& a_rB)
{
	return a_rA.x * a_rB.x + a_rA.y * a_rB.y + a_rA.z * a_rB.z;
}

inline TFLOAT Dot2(const TVector2& a_rA, const TVector2& a_rB) { return a_rA.x * a_rB.x + a_rA.y * a_rB.y; }
inline TFLOAT Cross2(const TVector2& a_rA, const TVector2& a_rB) { return a_rA.x * a_rB.y - a_rA.y * a_rB.x; }
inline TVector2 Add2(const TVector2& a_rA, const TVector2& a_rB) { return TVector2(a_rA.x + a_rB.x, a_rA.y + a_rB.y); }
inline TVector2 Scale2(const TVector2& a_rA, TFLOAT a_fS) { return TVector2(a_rA.x * a_fS, a_rA.y * a_fS); }

inline TVector3 Scale3(const TVector3& a_rA, TFLOAT a_fS) { return TVector3(a_rA.x * a_fS, a_rA.y * a_fS, a_rA.z * a_fS); }

inline TVector4 Scale(const TVector4& a_rA, TFLOAT a_fS)
{
	return TVector4(a_rA.x * a_fS, a_rA.y * a_fS, a_rA.z * a_fS, a_rA.w);
}
// a + b s, with the w of a.
inline TVector4 AddScaled(const TVector4& a_rA, const TVector4& a_rB, TFLOAT a_fS)
{
	return TVector4(a_rA.x + a_rB.x * a_fS, a_rA.y + a_rB.y * a_fS, a_rA.z + a_rB.z * a_fS, a_rA.w);
}
inline TVector4 Cross(const TVector4& a_rA, const TVector4& a_rB)
{
	return TVector4(a_rA.y * a_rB.z - a_rA.z * a_rB.y, a_rA.z * a_rB.x - a_rA.x * a_rB.z,
	                a_rA.x * a_rB.y - a_rA.y * a_rB.x, a_rA.w);
}
inline TVector4 WithW(const TVector4& a_rA, TFLOAT a_fW) { return TVector4(a_rA.x, a_rA.y, a_rA.z, a_fW); }
inline TVector4 Negated(const TVector4& a_rA) { return TVector4(-a_rA.x, -a_rA.y, -a_rA.z, a_rA.w); }
inline TFLOAT DistanceSq(const TVector4& a_rA, const TVector4& a_rB) { return (a_rB - a_rA).MagnitudeSq(); }

template <class TVEC> inline TFLOAT Component(const TVEC& a_rA, TINT a_iAxis)
{
	return (a_iAxis == 0) ? a_rA.x : ((a_iAxis == 1) ? a_rA.y : a_rA.z);
}
template <class TVEC> inline TFLOAT& Component(TVEC& a_rA, TINT a_iAxis)
{
	return (a_iAxis == 0) ? a_rA.x : ((a_iAxis == 1) ? a_rA.y : a_rA.z);
}

// The engine's normalisation (a zero vector becomes (0, 0, 1)); w is kept.
inline TVector4 Normalised(const TVector4& a_rA)
{
	TVector4 vResult = a_rA;
	vResult.Normalise();
	return vResult;
}

// Index of the largest of |x|, |y|, |z|: z when it exceeds both others, else y when
// |y| >= |x|, else x.
TINT DominantAxis(const TVector4& a_rA);

// The two axes other than a_iAxis, in increasing order.
void OtherAxes(TINT a_iAxis, TINT& a_riFirst, TINT& a_riSecond);

} // namespace TGeometryOps
} // namespace Varen
