/*
 * Provides the geometric groundwork for triangles, planes, lines and segments: normals,
 * containment, side tests, projections, distances and intersections. Point distances come from one
 * projection parameter, which is clamped to 0 to 1 for a segment and left free for a line, and
 * then from the distance at that parameter. The 2D distance functions lift their points into the
 * plane z = 0 and reuse the 3D ones, while the 2D intersections rest on one cross product solver.
 * Planes hold the points with normal . x = D throughout. Functions named for squared distances
 * skip the root, and the plain distance versions take it at the end.
 */
#include "engine/Math/TMathGeometry.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TGeometryOps.h"
#include "engine/Math/TMath.h"

namespace Varen {

using namespace TGeometryOps;

namespace {

// Parameters of the closest points of two segments by parametric clamping. a_fLimit is both
// the parallel threshold and the size below which a parameter counts as 0; a relative
// parallel test divides D by (u . u)(v . v) when that product exceeds 0.01.
void ClosestSegmentParameters(const TVector3& a_rvU, const TVector3& a_rvV, const TVector3& a_rvW, TFLOAT a_fLimit,
                              TBOOL a_bRelative, TFLOAT& a_rfS, TFLOAT& a_rfT)
{
	// With w running from the start of B to the start of A, these products define the squared
	// distance as a quadratic in s and t. For A from (0, 0, 0) to (4, 0, 0) and B from (1, -1, 2)
	// to (1, 3, 2), the denominator is 256 and both numerators are 64, so s = t = 0.25.
	TFLOAT fA = Dot(a_rvU, a_rvU);
	TFLOAT fB = Dot(a_rvU, a_rvV);
	TFLOAT fC = Dot(a_rvV, a_rvV);
	TFLOAT fD = Dot(a_rvU, a_rvW);
	TFLOAT fE = Dot(a_rvV, a_rvW);
	TFLOAT fDenominator = fA * fC - fB * fB;
	TFLOAT fParallel = fDenominator;
	// The denominator equals (u . u)(v . v) times the squared sine of the angle between the
	// segments. Dividing the lengths out leaves a test of the angle alone; with a limit of 1e-5,
	// segments within about 0.18 degrees count as parallel.
	if (a_bRelative && TMath::Abs(fA * fC) > 0.01f) fParallel = fDenominator / (fA * fC);

	TFLOAT fSN, fSD = fDenominator, fTN, fTD = fDenominator;
	if (fParallel < a_fLimit)
	{
		// Parallel lines have no single closest pair, so s is fixed at the start of A and t
		// follows from projecting that point on B.
		fSN = 0.0f;
		fSD = 1.0f;
		fTN = fE;
		fTD = fC;
	}
	else
	{
		fSN = fB * fE - fC * fD;
		fTN = fA * fE - fB * fD;
		// Numerators and denominators are kept apart so that range checks need no division. When s
		// leaves 0 to 1 it is pinned to the nearer end, and t is worked out again for that end of
		// A as e / c or (e + b) / c.
		if (fSN < 0.0f)
		{
			fSN = 0.0f;
			fTN = fE;
			fTD = fC;
		}
		else if (fSN > fSD)
		{
			fSN = fSD;
			fTN = fE + fB;
			fTD = fC;
		}
	}

	TFLOAT fReclamp = 0.0f;
	TBOOL bReclamp = TFALSE;
	// Pinning t to an end of B makes the earlier s out of date, so s is projected again from that
	// end as -d / a or (b - d) / a, and clamped in its turn below.
	if (fTN < 0.0f)
	{
		fTN = 0.0f;
		fReclamp = -fD;
		bReclamp = TTRUE;
	}
	else if (fTN > fTD)
	{
		fTN = fTD;
		fReclamp = fB - fD;
		bReclamp = TTRUE;
	}
	if (bReclamp)
	{
		if (fReclamp < 0.0f)
			fSN = 0.0f;
		else if (fReclamp > fA)
			fSN = fSD;
		else
		{
			fSN = fReclamp;
			fSD = fA;
		}
	}

	// The limit is applied to the numerator, before the division. For a zero-length A whose t was
	// clamped, both fSN and fSD are 0, and this test gives 0 instead of 0 / 0.
	a_rfS = (TMath::Abs(fSN) < a_fLimit) ? 0.0f : fSN / fSD;
	a_rfT = (TMath::Abs(fTN) < a_fLimit) ? 0.0f : fTN / fTD;
}

TFLOAT ClosestSegmentDistanceSq(const TVector3& a_rvA0, const TVector3& a_rvA1, const TVector3& a_rvB0,
                                const TVector3& a_rvB1, TFLOAT a_fLimit, TBOOL a_bRelative, TFLOAT& a_rfS, TFLOAT& a_rfT)
{
	TVector3 vU = a_rvA1 - a_rvA0;
	TVector3 vV = a_rvB1 - a_rvB0;
	TVector3 vW = a_rvA0 - a_rvB0;
	ClosestSegmentParameters(vU, vV, vW, a_fLimit, a_bRelative, a_rfS, a_rfT);
	// Vector from the closest point on B to the closest point on A, built from the start offset
	// and the two parameters.
	return (vW + Scale3(vU, a_rfS) - Scale3(vV, a_rfT)).MagnitudeSq();
}

TVector3 MathGeometryFlat(const TVector2& a_rV) { return TVector3(a_rV.x, a_rV.y, 0.0f); }

// Line parameter of p's projection; a degenerate line (a = b) projects at a.
TFLOAT LineParameter(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB)
{
	TVector3 vDir = a_rvB - a_rvA;
	TFLOAT fLengthSq = vDir.MagnitudeSq();
	if (fLengthSq == 0.0f) return 0.0f;
	// The result is 0 at a and 1 at b and is not limited. For a line from x = 0 to x = 4, a point
	// above x = 6 gives 24 / 16 = 1.5.
	return Dot(a_rvPoint - a_rvA, vDir) / fLengthSq;
}

TFLOAT ClampUnit(TFLOAT a_fT)
{
	if (a_fT > 1.0f) a_fT = 1.0f;
	if (a_fT < 0.0f) a_fT = 0.0f;
	return a_fT;
}

TFLOAT DistanceSqAt(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB, TFLOAT a_fT)
{
	return (a_rvA + Scale3(a_rvB - a_rvA, a_fT) - a_rvPoint).MagnitudeSq();
}

} // namespace

namespace TMath {

// The result points to the side from which the vertices run counter-clockwise in a right-handed
// system, and its length is twice the triangle's area. Swapping two vertices flips it.
TVector3& TriangleCross(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2)
{
	return a_rvOut.CrossProduct(a_rvP1 - a_rvP0, a_rvP2 - a_rvP0);
}

TVector3& TriangleCross(TVector3& a_rvOut, const TTriangleRecord3& a_rTriangle)
{
	return TriangleCross(a_rvOut, a_rTriangle[0], a_rTriangle[1], a_rTriangle[2]);
}

TVector4& TriangleCross(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2)
{
	a_rvOut = WithW(Cross(a_rvP1 - a_rvP0, a_rvP2 - a_rvP0), 1.0f);
	return a_rvOut;
}

TVector4& TriangleCross(TVector4& a_rvOut, const TTriangleRecord4& a_rTriangle)
{
	return TriangleCross(a_rvOut, a_rTriangle[0], a_rTriangle[1], a_rTriangle[2]);
}

TVector4& TriangleCrossKeepW(TVector4& a_rvOut, const TTriangleRecord4& a_rTriangle)
{
	// TriangleCross sets w of its output to 1, so the w of the middle vertex is fetched first and
	// put back afterwards.
	TFLOAT fW = a_rTriangle[1].w;
	TriangleCross(a_rvOut, a_rTriangle);
	a_rvOut.w = fW;
	return a_rvOut;
}

TVector3& TriangleNormal(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2)
{
	return TriangleCross(a_rvOut, a_rvP0, a_rvP1, a_rvP2).Normalise();
}

TVector3& TriangleNormal(TVector3& a_rvOut, const TTriangleRecord3& a_rTriangle)
{
	return TriangleCross(a_rvOut, a_rTriangle).Normalise();
}

TVector4& TriangleNormal(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2)
{
	return TriangleCross(a_rvOut, a_rvP0, a_rvP1, a_rvP2).Normalise();
}

TVector4& TriangleNormal(TVector4& a_rvOut, const TTriangleRecord4& a_rTriangle)
{
	return TriangleCross(a_rvOut, a_rTriangle).Normalise();
}

// D is the dot product of a vertex with the unit normal, so a point on the plane has normal . x =
// D. The other plane functions rely on this sign.
TPlane& PlaneFromTriangle(TPlane& a_rOut, const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2)
{
	TVector3 vNormal;
	TriangleNormal(vNormal, a_rvP0, a_rvP1, a_rvP2);
	a_rOut.AsNormal() = vNormal;
	a_rOut.SetD(Dot(a_rvP0, vNormal));
	return a_rOut;
}

// Writes the point as p0 + s u + t v and checks s and t. Distance from the plane is not checked:
// the point's projection is tested, and a caller that needs it in the plane has to check that
// separately. For vertices (0, 0, 0), (4, 0, 0) and (0, 4, 0), the point (1, 1, 5) gives s = t =
// 0.25 and is inside.
TBOOL IsPointInTriangle(const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2, const TVector4& a_rvQ)
{
	TVector4 vU = a_rvP1 - a_rvP0;
	TVector4 vV = a_rvP2 - a_rvP0;
	TVector4 vW = a_rvQ - a_rvP0;
	TFLOAT fUU = Dot(vU, vU), fUV = Dot(vU, vV), fVV = Dot(vV, vV), fWU = Dot(vW, vU), fWV = Dot(vW, vV);
	TFLOAT fDenominator = fUV * fUV - fUU * fVV;
	// A degenerate triangle has no finite 1 / denominator.
	if (fDenominator == 0.0f) return TFALSE;
	TFLOAT fK = 1.0f / fDenominator;
	// A denominator that is not 0 can still be so small that its reciprocal overflows to infinity.
	if (!IsFinite(fK)) return TFALSE;
	TFLOAT fS = (fUV * fWV - fVV * fWU) * fK;
	TFLOAT fT = (fUV * fWU - fUU * fWV) * fK;
	if (!(fS >= 0.0f && fS <= 1.0f)) return TFALSE;
	return fT >= 0.0f && fS + fT <= 1.0f;
}

TBOOL IsPointInTriangle2D(const TVector2& a_rvP0, const TVector2& a_rvP1, const TVector2& a_rvP2, const TVector2& a_rvQ)
{
	TVector2 vU = a_rvP1 - a_rvP0;
	TVector2 vV = a_rvP2 - a_rvP0;
	TVector2 vW = a_rvQ - a_rvP0;
	TFLOAT fUU = Dot2(vU, vU), fUV = Dot2(vU, vV), fVV = Dot2(vV, vV), fWU = Dot2(vW, vU), fWV = Dot2(vW, vV);
	TFLOAT fDenominator = fUV * fUV - fUU * fVV;
	// Equal or collinear vertices give parameters that are not numbers, which no rejection
	// catches: every point is inside.
	if (fDenominator == 0.0f) return TTRUE;
	TFLOAT fK = 1.0f / fDenominator;
	TFLOAT fS = (fUV * fWV - fVV * fWU) * fK;
	TFLOAT fT = (fUV * fWU - fUU * fWV) * fK;
	// Points on an edge or a vertex count as inside. The test is phrased as a rejection, so a
	// parameter that is not a number would pass, unlike in the 3D version.
	return !(fS < 0.0f || fS > 1.0f || fT < 0.0f || fS + fT > 1.0f);
}

TBOOL IsPointInPolygon(TINT a_iCount, const TVector4* const* a_ppVertices, const TVector4& a_rvQ)
{
	if (a_iCount < 3 || a_ppVertices == TNULL) return TFALSE;
	TVector4 vFirst = WithW(*a_ppVertices[0], 1.0f);
	// Splits the polygon into a fan around its first vertex; five vertices give the triangles
	// 0-1-2, 0-2-3 and 0-3-4. That covers a convex polygon exactly, while the fan of a concave one
	// can reach outside it. Each vertex is given the same w, whatever it stores.
	for (TINT i = 0; i <= a_iCount - 3; ++i)
	{
		if (IsPointInTriangle(vFirst, WithW(*a_ppVertices[i + 1], 1.0f), WithW(*a_ppVertices[i + 2], 1.0f), a_rvQ))
			return TTRUE;
	}
	return TFALSE;
}

TBOOL IsTriangleDegenerate(const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2, TFLOAT a_fTolerance)
{
	TFLOAT afSides[3] = { (a_rvP1 - a_rvP0).Magnitude(), (a_rvP2 - a_rvP1).Magnitude(), (a_rvP0 - a_rvP2).Magnitude() };
	// Sort ascending.
	for (TINT i = 0; i < 2; ++i)
		for (TINT j = 0; j < 2 - i; ++j)
			if (afSides[j] > afSides[j + 1])
			{
				TFLOAT fSwap = afSides[j];
				afSides[j] = afSides[j + 1];
				afSides[j + 1] = fSwap;
			}
	// In a flat triangle the two short sides add up to the long one, which is why the sort has to
	// come first. Sides of 3, 4 and 7 give 0, and 3, 4 and 5 give 2. The tolerance is a length, so
	// it has to suit the size of the triangles.
	return Abs(afSides[0] + afSides[1] - afSides[2]) < a_fTolerance;
}

TBOOL IsTriangleDegenerate(const TTriangleRecord4& a_rTriangle, TFLOAT a_fTolerance)
{
	return IsTriangleDegenerate(a_rTriangle[0], a_rTriangle[1], a_rTriangle[2], a_fTolerance);
}

TBOOL IsInFrontOf(const TVector3& a_rvNormal, const TVector3& a_rvOrigin, const TVector3& a_rvPoint)
{
	return Dot(a_rvPoint - a_rvOrigin, a_rvNormal) >= 0.0f;
}

TBOOL IsOnPlane(const TVector3& a_rvNormal, const TVector3& a_rvOrigin, const TVector3& a_rvPoint)
{
	TFLOAT fDistance = Dot(a_rvPoint - a_rvOrigin, a_rvNormal);
	// The band of 0.001 to either side is a distance only when the normal has unit length.
	return fDistance > -0.001f && fDistance < 0.001f;
}

TBOOL SegmentCrossesPlane(const TPlane& a_rPlane, const TVector3& a_rvA, const TVector3& a_rvB)
{
	const TVector3& rvNormal = a_rPlane.AsNormal();
	TVector3 vOnPlane = Scale3(rvNormal, a_rPlane.GetD());
	TBOOL bAFront = Dot(a_rvA - vOnPlane, rvNormal) >= 0.0f;
	TBOOL bBFront = Dot(a_rvB - vOnPlane, rvNormal) >= 0.0f;
	// A point on the plane counts as in front. A segment from behind that ends exactly on the
	// plane therefore crosses it, and one from the front that ends there does not.
	return bAFront != bBFront;
}

// Treats the planes as the walls of a volume with their normals pointing inwards, and rejects the
// sphere when it lies wholly behind one of them. An empty list accepts it. a_rbCrosses has meaning
// only with a result of TTRUE, since an earlier plane may have set it before a later one rejects.
TBOOL SphereVsPlanes(const TPlane* a_pPlanes, TINT a_iCount, const TSphere& a_rSphere, TBOOL& a_rbCrosses)
{
	a_rbCrosses = TFALSE;
	for (TINT i = 0; i < a_iCount; ++i)
	{
		TFLOAT fDistance = Dot(a_pPlanes[i].AsNormal(), a_rSphere.GetOrigin()) - a_pPlanes[i].GetD();
		if (fDistance < -a_rSphere.GetRadius()) return TFALSE;
		if (fDistance < a_rSphere.GetRadius()) a_rbCrosses = TTRUE;
	}
	return TTRUE;
}

TBOOL IsInFrontOf2D(const TVector2& a_rvNormal, const TVector2& a_rvOrigin, const TVector2& a_rvPoint)
{
	return Dot2(a_rvPoint - a_rvOrigin, a_rvNormal) >= 0.0f;
}

TFLOAT SignedDistance2D(const TVector2& a_rvNormal, const TVector2& a_rvOrigin, const TVector2& a_rvPoint)
{
	return Dot2(a_rvNormal, a_rvPoint - a_rvOrigin);
}

// Returns 1 before a, 2 from b onwards and 0 in between, with a itself counted as between. The b
// end is tested first, so a segment of two equal points always gives 2.
TINT ClassifyPointToSegment2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB)
{
	TVector2 vDir = a_rvB - a_rvA;
	if (Dot2(a_rvPoint - a_rvB, vDir) >= 0.0f) return 2;
	if (Dot2(a_rvPoint - a_rvA, vDir) < 0.0f) return 1;
	return 0;
}

TFLOAT ProjectPointOnLine(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB)
{
	return LineParameter(a_rvPoint, a_rvA, a_rvB);
}

// The line comes first and the point last here, the reverse of ProjectPointOnLine, and with three
// arguments of one type a mix-up still compiles. The assert demands a line of real length;
// LineParameter by itself only guards against a length of exactly 0.
TFLOAT ProjectPointOnLine2D(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvPoint)
{
	TFLOAT fDirX = a_rvB.x - a_rvA.x;
	TFLOAT fDirY = a_rvB.y - a_rvA.y;
	TASSERT(fDirY * fDirY + fDirX * fDirX > TFLOAT_EPSILON);
	return LineParameter(MathGeometryFlat(a_rvPoint), MathGeometryFlat(a_rvA), MathGeometryFlat(a_rvB));
}

TFLOAT PointLineDistanceSq(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB)
{
	return DistanceSqAt(a_rvPoint, a_rvA, a_rvB, LineParameter(a_rvPoint, a_rvA, a_rvB));
}

TFLOAT PointLineDistanceSq(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT& a_rfT)
{
	a_rfT = LineParameter(a_rvPoint.AsVector3(), a_rvA.AsVector3(), a_rvB.AsVector3());
	return DistanceSqAt(a_rvPoint.AsVector3(), a_rvA.AsVector3(), a_rvB.AsVector3(), a_rfT);
}

TFLOAT PointLineDistanceSq2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB)
{
	return PointLineDistanceSq(MathGeometryFlat(a_rvPoint), MathGeometryFlat(a_rvA), MathGeometryFlat(a_rvB));
}

TFLOAT PointLineDistance2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB)
{
	return Sqrt(PointLineDistanceSq2D(a_rvPoint, a_rvA, a_rvB));
}

// Same steps as PointLineDistanceSq, but a point past an end is measured to that end because the
// parameter is clamped.
TFLOAT PointSegmentDistanceSq(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB)
{
	return DistanceSqAt(a_rvPoint, a_rvA, a_rvB, ClampUnit(LineParameter(a_rvPoint, a_rvA, a_rvB)));
}

TFLOAT PointSegmentDistanceSq(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT& a_rfT)
{
	a_rfT = ClampUnit(LineParameter(a_rvPoint.AsVector3(), a_rvA.AsVector3(), a_rvB.AsVector3()));
	return DistanceSqAt(a_rvPoint.AsVector3(), a_rvA.AsVector3(), a_rvB.AsVector3(), a_rfT);
}

TFLOAT PointSegmentDistanceSq2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB)
{
	return PointSegmentDistanceSq(MathGeometryFlat(a_rvPoint), MathGeometryFlat(a_rvA), MathGeometryFlat(a_rvB));
}

TFLOAT PointSegmentDistance2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB)
{
	return Sqrt(PointSegmentDistanceSq2D(a_rvPoint, a_rvA, a_rvB));
}

// The line is treated as endless, so the point written may lie beyond a or b. The return value is
// the squared distance.
TFLOAT ClosestPointOnLine(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB, TVector4& a_rvOut)
{
	TFLOAT fT = LineParameter(a_rvPoint.AsVector3(), a_rvA.AsVector3(), a_rvB.AsVector3());
	a_rvOut = AddScaled(a_rvA, a_rvB - a_rvA, fT);
	return DistanceSq(a_rvPoint, a_rvOut);
}

TFLOAT DistanceAlongSegment(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB)
{
	TVector4 vDir = a_rvB - a_rvA;
	TFLOAT fLength = vDir.Magnitude();
	if (fLength == 0.0f) return 0.0f;
	TFLOAT fAlong = Dot(a_rvPoint - a_rvA, vDir) / fLength;
	if (fAlong > fLength) return fLength;
	// The negated comparison sends a value that is not a number to 0 as well as a negative one.
	// The result is a length between 0 and the segment's length, not a parameter.
	if (!(fAlong >= 0.0f)) return 0.0f;
	return fAlong;
}

void SegmentNormalTowards2D(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvPoint, TVector2& a_rvOut)
{
	TFLOAT fT = ProjectPointOnLine2D(a_rvA, a_rvB, a_rvPoint);
	// Past either end the nearest feature is the end point itself, so the normal runs from there
	// to the point instead of at right angles to the segment.
	if (fT < 0.0f)
	{
		a_rvOut = a_rvPoint - a_rvA;
		a_rvOut.Normalise();
		return;
	}
	if (fT > 1.0f)
	{
		a_rvOut = a_rvPoint - a_rvB;
		a_rvOut.Normalise();
		return;
	}
	TVector2 vDir = a_rvB - a_rvA;
	vDir.Normalise();
	TVector2 vPerpendicular(-vDir.y, vDir.x);
	// The left-hand perpendicular is flipped when the point lies on the other side. For a segment
	// along +x and a point below it, (0, 1) becomes (0, -1). A point exactly on the line keeps the
	// left-hand one.
	if (Dot2(a_rvPoint - a_rvA, vPerpendicular) < 0.0f) vPerpendicular.Set(vDir.y, -vDir.x);
	a_rvOut = vPerpendicular;
}

TFLOAT LineParameterScaled2D(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvNormal,
                             const TVector2& a_rvPoint, TFLOAT a_fScale)
{
	TVector2 vDir = a_rvB - a_rvA;
	// The result is the ordinary projection parameter times scale / (scale - dir . normal), so a
	// normal at right angles to the line leaves it unchanged. With a scale of 2 and dir . normal =
	// 1 the parameter doubles.
	TFLOAT fDenominator = (a_fScale - Dot2(vDir, a_rvNormal)) * Dot2(vDir, vDir);
	TASSERT(fDenominator != 0.0f);
	if (fDenominator == 0.0f) return 0.0f;
	return a_fScale * Dot2(vDir, a_rvPoint - a_rvA) / fDenominator;
}

TFLOAT SegmentSegmentDistanceSq(const TVector3& a_rvA0, const TVector3& a_rvA1, const TVector3& a_rvB0,
                                const TVector3& a_rvB1)
{
	TFLOAT fS, fT;
	return ClosestSegmentDistanceSq(a_rvA0, a_rvA1, a_rvB0, a_rvB1, 1e-9f, TFALSE, fS, fT);
}

TFLOAT SegmentSegmentDistance(const TVector3& a_rvA0, const TVector3& a_rvA1, const TVector3& a_rvB0,
                              const TVector3& a_rvB1)
{
	return Sqrt(SegmentSegmentDistanceSq(a_rvA0, a_rvA1, a_rvB0, a_rvB1));
}

TFLOAT SegmentSegmentDistanceSq2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                  const TVector2& a_rvB1)
{
	return SegmentSegmentDistanceSq(MathGeometryFlat(a_rvA0), MathGeometryFlat(a_rvA1), MathGeometryFlat(a_rvB0), MathGeometryFlat(a_rvB1));
}

TFLOAT SegmentSegmentDistance2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                const TVector2& a_rvB1)
{
	return Sqrt(SegmentSegmentDistanceSq2D(a_rvA0, a_rvA1, a_rvB0, a_rvB1));
}

TBOOL SegmentsWithinDistance2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                               const TVector2& a_rvB1, TFLOAT a_fDistance)
{
	// The comparison is between squares, which saves the root; a distance exactly equal to the
	// limit counts as within.
	return a_fDistance * a_fDistance >= SegmentSegmentDistanceSq2D(a_rvA0, a_rvA1, a_rvB0, a_rvB1);
}

// Uses a coarser limit than SegmentSegmentDistanceSq and a parallel test that does not depend on
// length, so the two can choose different points for nearly parallel segments.
TFLOAT SegmentSegmentClosest(const TVector4& a_rvA0, const TVector4& a_rvA1, const TVector4& a_rvB0,
                             const TVector4& a_rvB1, TFLOAT& a_rfS, TFLOAT& a_rfT)
{
	return ClosestSegmentDistanceSq(a_rvA0.AsVector3(), a_rvA1.AsVector3(), a_rvB0.AsVector3(), a_rvB1.AsVector3(),
	                                1e-5f, TTRUE, a_rfS, a_rfT);
}

void SegmentSegmentClosestPoints(const TVector4& a_rvA0, const TVector4& a_rvA1, const TVector4& a_rvB0,
                                 const TVector4& a_rvB1, TVector4& a_rvOutA, TVector4& a_rvOutB)
{
	TVector4 vU = a_rvA1 - a_rvA0;
	TVector4 vV = a_rvB1 - a_rvB0;
	// Offsets from each end of A to each end of B. Their products with the two directions tell on
	// which side of an end point the other segment's end lies, and the tests below need nothing
	// more to choose a region.
	TVector4 vR = a_rvB0 - a_rvA0;
	TVector4 vS = a_rvB1 - a_rvA0;
	TVector4 vT = a_rvB0 - a_rvA1;
	TVector4 vQ = a_rvB1 - a_rvA1;
	TFLOAT fUU = Dot(vU, vU), fVV = Dot(vV, vV);
	TFLOAT fRU = Dot(vR, vU), fRV = Dot(vR, vV), fSU = Dot(vS, vU), fSV = Dot(vS, vV);
	TFLOAT fTU = Dot(vT, vU), fTV = Dot(vT, vV), fQU = Dot(vQ, vU), fQV = Dot(vQ, vV);

	// End point pairs.
	if (fRU <= 0.0f && fRV >= 0.0f) { a_rvOutA = a_rvA0; a_rvOutB = a_rvB0; return; }
	// An end pair is closest when each end lies beyond the other as seen along its own segment.
	// The first matching case wins, so the order decides ties.
	if (fSU <= 0.0f && fSV <= 0.0f) { a_rvOutA = a_rvA0; a_rvOutB = a_rvB1; return; }
	if (fTU >= 0.0f && fTV >= 0.0f) { a_rvOutA = a_rvA1; a_rvOutB = a_rvB0; return; }
	if (fQU >= 0.0f && fQV <= 0.0f) { a_rvOutA = a_rvA1; a_rvOutB = a_rvB1; return; }

	// An end of B against the inside of A (a zero-length A never gets here with a result).
	if (fUU > 0.0f)
	{
		TFLOAT fK = fRU / fUU;
		// The first two conditions say that the start of B projects inside A. The third says that
		// B leads away from A there, so no later point of B is closer.
		if (fRU >= 0.0f && fTU <= 0.0f && Dot(AddScaled(vR, vU, -fK), vV) >= 0.0f)
		{
			a_rvOutA = AddScaled(a_rvA0, vU, fK);
			a_rvOutB = a_rvB0;
			return;
		}
		fK = fSU / fUU;
		if (fSU >= 0.0f && fQU <= 0.0f && Dot(AddScaled(vS, vU, -fK), vV) <= 0.0f)
		{
			a_rvOutA = AddScaled(a_rvA0, vU, fK);
			a_rvOutB = a_rvB1;
			return;
		}
	}
	// An end of A against the inside of B.
	if (fVV > 0.0f)
	{
		// With A and B in swapped roles, this is the parameter of an end of A projected on B. The
		// offsets point from A to B, hence the minus signs.
		TFLOAT fK = -fRV / fVV;
		if (fRV <= 0.0f && fSV >= 0.0f && Dot(AddScaled(Negated(vR), vV, -fK), vU) >= 0.0f)
		{
			a_rvOutA = a_rvA0;
			a_rvOutB = AddScaled(a_rvB0, vV, fK);
			return;
		}
		fK = -fTV / fVV;
		if (fTV <= 0.0f && fQV >= 0.0f && Dot(AddScaled(Negated(vT), vV, -fK), vU) <= 0.0f)
		{
			a_rvOutA = a_rvA1;
			a_rvOutB = AddScaled(a_rvB0, vV, fK);
			return;
		}
	}

	TFLOAT fE = Dot(vU, vV);
	TFLOAT fB = fVV * fUU - fE * fE;
	// What remains has its closest points inside both segments, where the joining line is at right
	// angles to both directions; the two equations are solved by Cramer's rule.
	if (fB > 0.0f)
	{
		a_rvOutA = AddScaled(a_rvA0, vU, (fVV * fRU - fE * fRV) / fB);
		a_rvOutB = AddScaled(a_rvB0, vV, (fE * fRU - fUU * fRV) / fB);
		return;
	}
	// Without a positive determinant the directions give no unique solution, and the two start
	// points stand in.
	a_rvOutA = a_rvA0;
	a_rvOutB = a_rvB0;
}

TBOOL LineLineIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                          const TVector2& a_rvB1, TFLOAT& a_rfT, TFLOAT& a_rfU)
{
	TVector2 vDirA = a_rvA1 - a_rvA0;
	TVector2 vDirB = a_rvB1 - a_rvB0;
	// Crossing a0 + dirA t = b0 + dirB u with one direction removes the other unknown. For A from
	// (0, 0) to (4, 0) and B from (1, -1) to (1, 3) the denominator is 16 and both numerators are
	// 4, so t = u = 0.25. Parallel lines, even coincident ones, report no intersection and leave
	// the outputs alone.
	TFLOAT fDenominator = Cross2(vDirA, vDirB);
	if (fDenominator == 0.0f) return TFALSE;
	TVector2 vOffset = a_rvB0 - a_rvA0;
	a_rfT = Cross2(vOffset, vDirB) / fDenominator;
	a_rfU = Cross2(vOffset, vDirA) / fDenominator;
	return TTRUE;
}

TBOOL LineLineIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                          const TVector2& a_rvB1, TFLOAT& a_rfT)
{
	TFLOAT fU;
	return LineLineIntersect2D(a_rvA0, a_rvA1, a_rvB0, a_rvB1, a_rfT, fU);
}

TBOOL LineLineIntersectPoint2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                               const TVector2& a_rvB1, TVector2& a_rvOut)
{
	TFLOAT fT;
	if (!LineLineIntersect2D(a_rvA0, a_rvA1, a_rvB0, a_rvB1, fT)) return TFALSE;
	a_rvOut = Add2(a_rvA0, Scale2(a_rvA1 - a_rvA0, fT));
	return TTRUE;
}

TBOOL LineSegmentIntersectPoint2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                  const TVector2& a_rvB1, TVector2& a_rvOut)
{
	TFLOAT fT;
	if (!LineLineIntersect2D(a_rvA0, a_rvA1, a_rvB0, a_rvB1, fT)) return TFALSE;
	// The parameter belongs to A, so A is the segment with its ends included, and B is an endless
	// line. The order of the arguments matters.
	if (fT < 0.0f || fT > 1.0f) return TFALSE;
	a_rvOut = Add2(a_rvA0, Scale2(a_rvA1 - a_rvA0, fT));
	return TTRUE;
}

TBOOL SegmentSegmentIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                const TVector2& a_rvB1, TVector2& a_rvOut)
{
	TFLOAT fT, fU;
	if (!LineLineIntersect2D(a_rvA0, a_rvA1, a_rvB0, a_rvB1, fT, fU)) return TFALSE;
	// Both ends of both segments count as hits. Collinear segments that overlap have already been
	// turned away by the parallel test.
	if (!(fT >= 0.0f && fU >= 0.0f && fT <= 1.0f && fU <= 1.0f)) return TFALSE;
	a_rvOut = Add2(a_rvA0, Scale2(a_rvA1 - a_rvA0, fT));
	return TTRUE;
}

TBOOL SegmentSegmentIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                const TVector2& a_rvB1)
{
	TVector2 vPoint;
	return SegmentSegmentIntersect2D(a_rvA0, a_rvA1, a_rvB0, a_rvB1, vPoint);
}

// a_rfTMax carries the best hit in and out, so calling this for one line after another with the
// same variable leaves the nearest. A hit at exactly the current limit is refused, which keeps the
// earlier line on a tie. The parameter is in units of the ray direction's length.
TBOOL RayVsLine2D(const TVector2& a_rvOrigin, const TVector2& a_rvDir, const TVector2& a_rvLinePoint,
                  const TVector2& a_rvLineDir, TFLOAT& a_rfTMax)
{
	TFLOAT fDenominator = Cross2(a_rvDir, a_rvLineDir);
	if (fDenominator == 0.0f) return TFALSE;
	TFLOAT fT = Cross2(a_rvLinePoint - a_rvOrigin, a_rvLineDir) / fDenominator;
	if (fT < 0.0f || fT >= a_rfTMax) return TFALSE;
	a_rfTMax = fT;
	return TTRUE;
}

} // namespace TMath
} // namespace Varen
