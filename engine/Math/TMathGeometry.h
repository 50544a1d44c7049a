#pragma once
// TMath queries on points, lines, segments, planes and triangles. Lines run from a to b
// (d = b - a); a segment is the part with parameter t in [0, 1]. TVector4 results carry
// w as each function states.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {

// A triangle as three pointers to its vertices, in order.
template <class TVEC> struct TTriangleRecord
{
	const TVEC& operator[](TINT a_iIndex) const { return *m_apVertices[a_iIndex]; }

	const TVEC* m_apVertices[3];
};

typedef TTriangleRecord<TVector3> TTriangleRecord3;
typedef TTriangleRecord<TVector4> TTriangleRecord4;

namespace TMath {

// Normals are normalise((p1 - p0) x (p2 - p0)); crosses are not normalised.
TVector3& TriangleNormal(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2);
TVector3& TriangleNormal(TVector3& a_rvOut, const TTriangleRecord3& a_rTriangle);
TVector4& TriangleNormal(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2);
TVector4& TriangleNormal(TVector4& a_rvOut, const TTriangleRecord4& a_rTriangle);
TVector3& TriangleCross(TVector3& a_rvOut, const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2);
TVector3& TriangleCross(TVector3& a_rvOut, const TTriangleRecord3& a_rTriangle);
TVector4& TriangleCross(TVector4& a_rvOut, const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2);
TVector4& TriangleCross(TVector4& a_rvOut, const TTriangleRecord4& a_rTriangle);
// w taken from p1.
TVector4& TriangleCrossKeepW(TVector4& a_rvOut, const TTriangleRecord4& a_rTriangle);
TPlane& PlaneFromTriangle(TPlane& a_rOut, const TVector3& a_rvP0, const TVector3& a_rvP1, const TVector3& a_rvP2);

// Barycentric test of a point assumed to lie in the triangle's plane; edges count as
// inside; a degenerate triangle is outside.
TBOOL IsPointInTriangle(const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2, const TVector4& a_rvQ);
// Written as rejections, so a degenerate triangle contains every point.
TBOOL IsPointInTriangle2D(const TVector2& a_rvP0, const TVector2& a_rvP1, const TVector2& a_rvP2, const TVector2& a_rvQ);
// Convex polygon fanned from its first vertex.
TBOOL IsPointInPolygon(TINT a_iCount, const TVector4* const* a_ppVertices, const TVector4& a_rvQ);
TBOOL IsTriangleDegenerate(const TVector4& a_rvP0, const TVector4& a_rvP1, const TVector4& a_rvP2, TFLOAT a_fTolerance);
TBOOL IsTriangleDegenerate(const TTriangleRecord4& a_rTriangle, TFLOAT a_fTolerance);

TBOOL IsInFrontOf(const TVector3& a_rvNormal, const TVector3& a_rvOrigin, const TVector3& a_rvPoint);
TBOOL IsOnPlane(const TVector3& a_rvNormal, const TVector3& a_rvOrigin, const TVector3& a_rvPoint);
// A point exactly on the plane counts as in front.
TBOOL SegmentCrossesPlane(const TPlane& a_rPlane, const TVector3& a_rvA, const TVector3& a_rvB);
// False when a plane has the sphere wholly behind it; a_rbCrosses tells whether the
// sphere straddles any plane.
TBOOL SphereVsPlanes(const TPlane* a_pPlanes, TINT a_iCount, const TSphere& a_rSphere, TBOOL& a_rbCrosses);
TBOOL IsInFrontOf2D(const TVector2& a_rvNormal, const TVector2& a_rvOrigin, const TVector2& a_rvPoint);
TFLOAT SignedDistance2D(const TVector2& a_rvNormal, const TVector2& a_rvOrigin, const TVector2& a_rvPoint);
// 2 at or beyond b, 1 before a, 0 between.
TINT ClassifyPointToSegment2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB);

// Unclamped line parameter of the projection.
TFLOAT ProjectPointOnLine(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB);
TFLOAT ProjectPointOnLine2D(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvPoint);
TFLOAT PointLineDistanceSq(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB);
TFLOAT PointLineDistanceSq(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT& a_rfT);
TFLOAT PointLineDistanceSq2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB);
TFLOAT PointLineDistance2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB);
TFLOAT PointSegmentDistanceSq(const TVector3& a_rvPoint, const TVector3& a_rvA, const TVector3& a_rvB);
TFLOAT PointSegmentDistanceSq(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT& a_rfT);
TFLOAT PointSegmentDistanceSq2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB);
TFLOAT PointSegmentDistance2D(const TVector2& a_rvPoint, const TVector2& a_rvA, const TVector2& a_rvB);
// Writes the projection of p on the line (w of a) and returns its squared distance to p.
TFLOAT ClosestPointOnLine(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB, TVector4& a_rvOut);
// Distance of the projection from a, limited to [0, |b - a|].
TFLOAT DistanceAlongSegment(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB);
void SegmentNormalTowards2D(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvPoint, TVector2& a_rvOut);
TFLOAT LineParameterScaled2D(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvNormal,
                             const TVector2& a_rvPoint, TFLOAT a_fScale);

// Closest approach of [a0, a1] and [b0, b1].
TFLOAT SegmentSegmentDistanceSq(const TVector3& a_rvA0, const TVector3& a_rvA1, const TVector3& a_rvB0,
                                const TVector3& a_rvB1);
TFLOAT SegmentSegmentDistance(const TVector3& a_rvA0, const TVector3& a_rvA1, const TVector3& a_rvB0,
                              const TVector3& a_rvB1);
TFLOAT SegmentSegmentDistanceSq2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                  const TVector2& a_rvB1);
TFLOAT SegmentSegmentDistance2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                const TVector2& a_rvB1);
TBOOL SegmentsWithinDistance2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                               const TVector2& a_rvB1, TFLOAT a_fDistance);
// Writes the parameters of the closest points and returns their squared distance.
TFLOAT SegmentSegmentClosest(const TVector4& a_rvA0, const TVector4& a_rvA1, const TVector4& a_rvB0,
                             const TVector4& a_rvB1, TFLOAT& a_rfS, TFLOAT& a_rfT);
void SegmentSegmentClosestPoints(const TVector4& a_rvA0, const TVector4& a_rvA1, const TVector4& a_rvB0,
                                 const TVector4& a_rvB1, TVector4& a_rvOutA, TVector4& a_rvOutB);

// Two-dimensional intersections; false for parallel lines. t is on line A, u on line B.
TBOOL LineLineIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                          const TVector2& a_rvB1, TFLOAT& a_rfT);
TBOOL LineLineIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                          const TVector2& a_rvB1, TFLOAT& a_rfT, TFLOAT& a_rfU);
TBOOL LineLineIntersectPoint2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                               const TVector2& a_rvB1, TVector2& a_rvOut);
// Only line A's parameter is limited to [0, 1].
TBOOL LineSegmentIntersectPoint2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                  const TVector2& a_rvB1, TVector2& a_rvOut);
TBOOL SegmentSegmentIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                const TVector2& a_rvB1, TVector2& a_rvOut);
TBOOL SegmentSegmentIntersect2D(const TVector2& a_rvA0, const TVector2& a_rvA1, const TVector2& a_rvB0,
                                const TVector2& a_rvB1);
// Hits in [0, tMax) lower tMax, so repeated calls keep the nearest.
TBOOL RayVsLine2D(const TVector2& a_rvOrigin, const TVector2& a_rvDir, const TVector2& a_rvLinePoint,
                  const TVector2& a_rvLineDir, TFLOAT& a_rfTMax);

} // namespace TMath
} // namespace Varen
