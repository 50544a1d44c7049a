#pragma once
// TMath casts of a moving sphere (or circle) against spheres, planes, polygons, triangles,
// capsules, cylinders and segments, and the directional falloff helpers. A distance passed
// by reference is in: the length of the move, out: the contact distance; a miss leaves it.
// Directions of motion are unit vectors. Results keep small skins off the obstacle.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMathGeometry.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {
namespace TMath {

TBOOL SphereCastVsSphere(const TVector4& a_rcCenter, TFLOAT a_fRadius, const TVector4& a_rvDir,
                         const TVector4& a_rcOtherCenter, TFLOAT a_fOtherRadius, TFLOAT& a_rfDistance,
                         TVector4& a_rvNormal, TFLOAT a_fSkin);
// The plane is a point and a normal; the normal is turned to face the sphere.
TBOOL SphereCastVsPlane(const TVector4& a_rvCentre, const TVector4& a_rvDir, TFLOAT a_fRadius, TFLOAT& a_rfDistance,
                        TVector4 a_vPlanePoint, TVector4 a_vPlaneNormal);
// A length of 0 or less makes the capsule a sphere at start.
TBOOL IsPointInCapsule(const TVector4& a_rvPoint, const TVector4& a_rvStart, const TVector4& a_rvDir, TFLOAT a_fRadius,
                       TFLOAT a_fLength);

// A resting sphere against a convex polygon; the distance is in: an upper bound on the
// radius used, out: the distance from the centre to the polygon.
TBOOL SphereVsPolygon(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                      const TVector4* const* a_ppVertices, const TPlane& a_rPlane, TINT a_iCount, TFLOAT a_fTolerance);
TBOOL SphereVsPolygon(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                      const TVector4* const* a_ppVertices, TINT a_iCount, TFLOAT a_fTolerance);
// Not reentrant: the vertices are copied into module scratch storage.
TBOOL SphereVsTriangle(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                       const TTriangleRecord4& a_rTriangle, const TPlane& a_rPlane, TINT a_iCount, TFLOAT a_fTolerance);
TBOOL SphereVsTriangle(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                       const TTriangleRecord4& a_rTriangle, TINT a_iCount, TFLOAT a_fTolerance);

// Result bits of SphereCastVsTriangle: the face, plus one count per vertex and per edge hit.
enum
{
	SPHERECAST_FACE = 1,
	SPHERECAST_VERTEX = 2,
	SPHERECAST_EDGE = 16,
};
TINT SphereCastVsTriangle(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvDir,
                          const TVector4* const* a_ppVertices, TFLOAT& a_rfDistance, const TPlane& a_rPlane,
                          TVector4& a_rvNormal);
// Not reentrant: the vertices are copied into module scratch storage.
TINT SphereCastVsTriangle(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvDir,
                          const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance, const TPlane& a_rPlane,
                          TVector4& a_rvNormal);

// a_fRadius is the contact distance from the capsule's axis (both radii together).
TBOOL SphereCastVsCapsule(const TVector4& a_rvCentre, const TVector4& a_rvDir, const TVector4& a_rvCapStart,
                          TFLOAT a_fRadius, const TVector4& a_rvCapDir, TFLOAT a_fCapLength, TFLOAT& a_rfDistance,
                          TVector4& a_rvNormal, TFLOAT a_fSkin);
// From inside the capsule, finds where the move a_rvDir (not unit: the whole move) leaves it.
TBOOL SphereCastVsCapsuleFromInside(const TVector4& a_rvCentre, const TVector4& a_rvDir, const TVector4& a_rvCapStart,
                                    TFLOAT a_fRadius, const TVector4& a_rvCapDir, TFLOAT a_fCapLength,
                                    TFLOAT& a_rfDistance, TVector4& a_rvNormal, TFLOAT a_fSkin);
// a_rfDepth is in: the largest depth accepted, out: the overlap plus the skin.
TBOOL SphereVsCapsule(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvCapStart, TFLOAT a_fCapRadius,
                      const TVector4& a_rvCapDir, TFLOAT a_fCapLength, TFLOAT& a_rfDepth, TVector4& a_rvNormal,
                      TFLOAT a_fSkin);
// A negative distance out means the spheres already touch; a height of 0 makes the
// cylinder a sphere at its base.
TBOOL SphereCastVsCylinder(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvDir,
                           const TVector4& a_rcBase, TFLOAT a_fCylRadius, const TVector4& a_rvAxis, TFLOAT a_fHeight,
                           TFLOAT& a_rfDistance, TVector4& a_rvNormal, TFLOAT a_fSkin);

TBOOL CircleCastVsSegment2D(const TVector2& a_rvCentre, const TVector2& a_rvDir, TFLOAT& a_rfDistance,
                            const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadius);
// Distance along the unit dir that takes a circle overlapping the segment from the side
// opposite a_rvNormal out of contact, plus 0.01.
TBOOL CircleVsSegmentPush2D(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadius, const TVector2& a_rvNormal,
                            const TVector2& a_rvDir, const TVector2& a_rvCentre, TFLOAT& a_rfDistance);

// a_rfAmount is 0 (and a_rvOutDir untouched) once the point is a_fLimit behind the plane
// through the origin facing along a_rvDir.
void DirectionalFalloff(const TVector4& a_rvPoint, const TVector4& a_rvDir, TFLOAT a_fStrength, TFLOAT a_fCompleteDist,
                        TFLOAT a_fCovered, TFLOAT& a_rfAmount, TVector4& a_rvOutDir, TFLOAT a_fLead, TFLOAT a_fStart,
                        TFLOAT a_fLimit);
void DirectionalFalloff(const TVector4& a_rvPoint, const TVector4& a_rvDir, TFLOAT a_fStrength, TFLOAT a_fCompleteDist,
                        TFLOAT a_fCovered, TFLOAT& a_rfAmount, TVector4& a_rvOutDir, TBOOL a_bLinear, TFLOAT a_fLead,
                        TFLOAT a_fStart, TFLOAT a_fLimit);
void DirectionalFalloffOffset(const TVector4& a_rvPoint, const TVector4& a_rvDir, TFLOAT a_fStrength,
                              TFLOAT a_fCompleteDist, TFLOAT a_fCovered, TVector4& a_rvOutTarget, TVector4& a_rvOutBase);

} // namespace TMath
} // namespace Varen
