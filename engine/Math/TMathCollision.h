#pragma once
// TMath overlap and cast queries of spheres, circles, cones, rays, axis-aligned boxes and
// triangles. Boxes are a centre and half extents. Directions called unit are assumed to
// have length 1. Distances written through a reference keep their value on a miss.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMathGeometry.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {
namespace TMath {

// Corner signs of a box, and its twelve edges as pairs of corner signs (w 1).
inline constexpr TVector4 BOXCORNERS[8] = {
	{ -1, -1, 1, 1 }, { -1, 1, 1, 1 }, { 1, -1, 1, 1 }, { 1, 1, 1, 1 },
	{ -1, -1, -1, 1 }, { -1, 1, -1, 1 }, { 1, -1, -1, 1 }, { 1, 1, -1, 1 },
};
inline constexpr TVector4 BOXEDGES[12][2] = {
	{ { -1, -1, -1, 1 }, { 1, -1, -1, 1 } }, { { -1, -1, -1, 1 }, { -1, 1, -1, 1 } },
	{ { 1, 1, -1, 1 }, { 1, -1, -1, 1 } },   { { 1, 1, -1, 1 }, { -1, 1, -1, 1 } },
	{ { -1, -1, 1, 1 }, { 1, -1, 1, 1 } },   { { -1, -1, 1, 1 }, { -1, 1, 1, 1 } },
	{ { 1, 1, 1, 1 }, { 1, -1, 1, 1 } },     { { 1, 1, 1, 1 }, { -1, 1, 1, 1 } },
	{ { -1, -1, -1, 1 }, { -1, -1, 1, 1 } }, { { -1, 1, -1, 1 }, { -1, 1, 1, 1 } },
	{ { 1, -1, -1, 1 }, { 1, -1, 1, 1 } },   { { 1, 1, -1, 1 }, { 1, 1, 1, 1 } },
};

// Touching counts as overlapping.
TBOOL SphereVsSphere(const TVector4& a_rvCentreA, TFLOAT a_fRadiusA, const TVector4& a_rvCentreB, TFLOAT a_fRadiusB);
// Strict: touching spheres do not overlap.
TBOOL SphereVsSphere(const TSphere& a_rA, const TSphere& a_rB);
// Each output that is not null is written on overlap.
TBOOL SphereVsSphereContact(const TVector3& a_rvCentreA, TFLOAT a_fRadiusA, const TVector3& a_rvCentreB,
                            TFLOAT a_fRadiusB, TFLOAT* a_pfDistSq, TVector3* a_pvPush, TFLOAT* a_pfDepth);
TBOOL SphereVsSphereContactXZ(const TVector3& a_rvCentreA, TFLOAT a_fRadiusA, const TVector3& a_rvCentreB,
                              TFLOAT a_fRadiusB, TFLOAT* a_pfDistSq, TVector3* a_pvPush, TFLOAT* a_pfDepth);
// Time of first contact in units of the velocity step; 0 when already touching, -1 when
// the spheres never meet.
TFLOAT SphereSweepVsSphere(const TVector3& a_rvCentreA, TFLOAT a_fRadA, const TVector3& a_rvVelocityA,
                           const TVector3& a_rvCentreB, TFLOAT a_fRadB, const TVector3& a_rvVelocityB);

// Unit-direction ray against a sphere: 0 or 2 roots (a tangent gives two equal ones);
// t0 is the nearer and is negative from inside.
TINT RayVsSphere(const TVector4& a_rvOrigin, const TVector4& a_rvDir, const TVector4& a_rvCentre, TFLOAT a_fRadius,
                 TFLOAT& a_rfT0, TFLOAT& a_rfT1);
TINT RayVsSphere(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TVector3& a_rvCentre, TFLOAT a_fRadius,
                 TFLOAT& a_rfT0, TFLOAT& a_rfT1);
TINT RayVsSphere(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TSphere& a_rSphere, TFLOAT& a_rfT0,
                 TFLOAT& a_rfT1);
TINT RayVsCircle2D(const TVector2& a_rvOrigin, const TVector2& a_rvDir, const TVector2& a_rvCentre, TFLOAT a_fRadius,
                   TFLOAT& a_rfT0, TFLOAT& a_rfT1);
// The line p0 + (p1 - p0) t; a tangent is one root. Outputs are written when not null.
TBOOL LineVsSphere(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvP0, const TVector4& a_rvP1,
                   TINT* a_piCount, TFLOAT* a_pfFar, TFLOAT* a_pfNear);

// a_fConeFOV is the half angle of the cone.
TBOOL IsPointInCone(const TVector4& a_rvApex, const TVector4& a_rvConeDirection, TFLOAT a_fConeFOV, TFLOAT a_fRange,
                    const TVector4& a_rvPoint);
TBOOL IsSphereInCone(const TVector4& a_rvApex, const TVector4& a_rvConeDirection, TFLOAT a_fConeFOV, TFLOAT a_fRange,
                     const TVector4& a_rvCentre, TFLOAT a_fRadius);

// Touching boxes overlap. When separated and a_pbCentreInside is given, it tells whether
// centre A lies within box B.
TBOOL BoxVsBox(const TVector3& a_rvCentreA, const TVector3& a_rvHalfA, const TVector3& a_rvCentreB,
               const TVector3& a_rvHalfB, TBOOL* a_pbCentreInside);
// Slab test; writes the entry distance (negative from inside).
TBOOL RayVsBox(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TVector3& a_rvCentre,
               const TVector3& a_rvHalfExtents, TFLOAT& a_rfT);
// Box A moving by the velocity against box B; a_pvNormal (when given) gets the contact
// face normal with w 1.
TBOOL BoxSweepVsBox(const TVector3& a_rvCentreA, const TVector3& a_rvHalfA, const TVector3& a_rvVelocity,
                    const TVector3& a_rvCentreB, const TVector3& a_rvHalfB, TFLOAT& a_rfDistance, TFLOAT a_fMinExit,
                    TVector4* a_pvNormal);

TBOOL SegmentVsPlane(const TPlane& a_rPlane, const TVector3& a_rvA, const TVector3& a_rvB, TVector3& a_rvOut);
// One-sided: back faces and edge-on triangles are never hit. t is not limited.
TBOOL RayVsTriangle(const TVector4& a_rvOrigin, const TVector4& a_rvDir, const TTriangleRecord4& a_rTriangle,
                    TFLOAT& a_rfT);
// Unit directions of the edges from vertex i to vertex (i + 1) mod 3, w of the end vertex.
void TriangleEdgeDirections(const TTriangleRecord4& a_rTriangle, TVector4* a_pvOut);
// The segment [a, b] moved along the unit dir; distance in: largest accepted, out: nearest.
TBOOL SegmentSweepVsTriangle(const TVector4& a_rvA, const TVector4& a_rvB, const TVector4& a_rvDir,
                             const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance);
TBOOL SegmentSweepVsTriangle(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fLength, const TVector4& a_rvDir,
                             const TTriangleRecord4& a_rTriangle, const TVector4* a_pvEdgeDirections,
                             TFLOAT& a_rfDistance);
// Casts the leading corners, the triangle's vertices and the leading box edges.
TBOOL BoxSweepVsTriangle(const TVector4& a_rvCentre, const TVector4& a_rvHalfExtents, const TVector4& a_rvDir,
                         const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance);
TBOOL SegmentSweepVsSegment(const TVector3& a_rvA, const TVector3& a_rvB, const TVector3& a_rvDir,
                            const TVector3& a_rvQ0, const TVector3& a_rvQ1, TFLOAT& a_rfDistance, TBOOL a_bAllowBehind);
TBOOL CircleVsSegment2D(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadius, const TVector2& a_rvCentre,
                        TFLOAT* a_pfDepth);
TBOOL CircleVsSegment2D(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadiusA, const TVector2& a_rvCentre,
                        TFLOAT a_fRadiusB, TFLOAT* a_pfDepth);

} // namespace TMath
} // namespace Varen
