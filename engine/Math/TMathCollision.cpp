/*
 * Tests shapes for overlap and finds first contacts along rays and sweeps, for spheres, cones,
 * boxes, planes, triangles and 2D circles. Several public functions only reshape their arguments
 * and pass them to a local solver shared by their variants; the 2D ray goes through the 3D solver
 * in the plane z = 0. Sweeps become static problems by taking relative motion or by growing one
 * shape by the other. The box sweep against a triangle calls the segment sweep, which calls the
 * ray test, and the three stages narrow one in-out distance. Nothing is remembered between calls.
 */
#include "engine/Math/TMathCollision.h"

#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Math/TGeometryOps.h"
#include "engine/Math/TMath.h"

namespace Varen {

using namespace TGeometryOps;

namespace {

TVector3 Flat(const TVector2& a_rV) { return TVector3(a_rV.x, a_rV.y, 0.0f); }

// Solves the quadratic for the two crossings with its leading coefficient taken as 1, so the
// direction has to be unit length. A ray from x = 0 along +x against a centre at x = 5 with radius
// 2 gives b = -10, a discriminant of 100 - 84 = 16 and roots 3 and 7. Both outputs keep their
// values when the result is 0.
TINT SolveRaySphere(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TVector3& a_rvCentre, TFLOAT a_fRadius,
                    TFLOAT& a_rfT0, TFLOAT& a_rfT1)
{
	TVector3 vToCentre = a_rvCentre - a_rvOrigin;
	TFLOAT fDistSq = vToCentre.MagnitudeSq();
	TFLOAT fRadiusSq = a_fRadius * a_fRadius;
	// Only an origin on or outside the sphere can miss. There the centre must not lie behind, and
	// the squared distance from the centre to the line, found by Pythagoras, must not exceed the
	// squared radius. An origin inside skips both tests, because a centre behind it still leaves
	// an exit point ahead.
	if (fDistSq >= fRadiusSq)
	{
		TFLOAT fAlong = Dot(vToCentre, a_rvDir);
		if (fAlong < 0.0f) return 0;
		if (fRadiusSq < fDistSq - fAlong * fAlong) return 0;
	}
	TFLOAT fB = 2.0f * Dot(a_rvOrigin - a_rvCentre, a_rvDir);
	TFLOAT fDisc = fB * fB - 4.0f * (fDistSq - fRadiusSq);
	// Rounding can take a grazing ray just below zero even after the tests above, and the square
	// root needs a value of at least 0.
	if (fDisc < 0.0f) return 0;
	TFLOAT fRoot = TMath::Sqrt(fDisc);
	a_rfT0 = (-fB - fRoot) / 2.0f;
	a_rfT1 = (fRoot - fB) / 2.0f;
	return 2;
}

// The offset runs from centre A to centre B, and the push is a scaled copy of it, so it points
// from A towards B. Touching spheres count as contact with depth 0. On a miss none of the outputs
// is written.
TBOOL SphereContact(const TVector3& a_rvDiff, TFLOAT a_fRadiusA, TFLOAT a_fRadiusB, TFLOAT* a_pfDistSq,
                    TVector3* a_pvPush, TFLOAT* a_pfDepth)
{
	TFLOAT fDistSq = a_rvDiff.MagnitudeSq();
	TFLOAT fRadius = a_fRadiusA + a_fRadiusB;
	if (fDistSq > fRadius * fRadius) return TFALSE;
	TFLOAT fDepth = fRadius - TMath::Sqrt(fDistSq);
	if (a_pfDepth) *a_pfDepth = fDepth;
	// Two coincident points of radius 0 have no push.
	if (a_pvPush) *a_pvPush = Scale3(a_rvDiff, (fRadius != 0.0f) ? fDepth / fRadius : 0.0f);
	// This is the squared centre distance less the square of radius B, so it turns negative once
	// centre A lies inside sphere B. With a distance of 4 and a radius B of 3 it is 16 - 9 = 7.
	if (a_pfDistSq) *a_pfDistSq = fDistSq - a_fRadiusB * a_fRadiusB;
	return TTRUE;
}

// Slab test of a ray against a box; the entry distance is tmin.
TBOOL RaySlabs(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TVector3& a_rvCentre, const TVector3& a_rvHalf,
               TFLOAT& a_rfT)
{
	// The interval [fMin, fMax] holds the part of the ray inside the slabs seen so far, and each
	// axis can only shrink it. An origin at x = -5 heading along +x against a box of centre 0 and
	// half extent 1 gives 4 to 6 on that axis.
	TFLOAT fMin = -1e10f;
	TFLOAT fMax = FLT_MAX;
	TINT iFace = -1;
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fLo = Component(a_rvCentre, i) - Component(a_rvHalf, i);
		TFLOAT fHi = Component(a_rvCentre, i) + Component(a_rvHalf, i);
		TFLOAT fOrigin = Component(a_rvOrigin, i);
		TFLOAT fDir = Component(a_rvDir, i);
		if (TMath::Abs(fDir) >= TFLOAT_EPSILON)
		{
			TFLOAT fT1 = (fLo - fOrigin) / fDir;
			TFLOAT fT2 = (fHi - fOrigin) / fDir;
			TINT iAxisFace = i;
			// A ray heading towards the low side meets the high face first, so the two distances
			// are swapped to keep fT1 as the entry and fT2 as the exit.
			if (fT1 > fT2)
			{
				TFLOAT fSwap = fT1;
				fT1 = fT2;
				fT2 = fSwap;
				iAxisFace = i + 3;
			}
			if (fT1 > fMin)
			{
				fMin = fT1;
				iFace = iAxisFace;
			}
			if (fT2 < fMax) fMax = fT2;
			// An empty interval means the slabs are never crossed together, and an exit below the
			// epsilon means the box ends at or behind the origin.
			if (fMin > fMax || fMax < TFLOAT_EPSILON) return TFALSE;
		}
		else if (fOrigin < fLo || fOrigin > fHi)
			return TFALSE;
	}
	// A direction with no component above the epsilon leaves the starting interval as it was, and
	// only the unset iFace rejects it. From inside the box fMin is negative, and it is written as
	// it is.
	if (fMin > fMax || fMax < TFLOAT_EPSILON || iFace < 0) return TFALSE;
	a_rfT = fMin;
	return TTRUE;
}

// Solves X - dir g = a + w s in the two axes other than a_iDropAxis; false when the two
// directions are parallel in those axes.
template <class TVEC>
TBOOL SolveAlongDirection(const TVEC& a_rvX, const TVEC& a_rvA, const TVEC& a_rvW, const TVEC& a_rvDir, TINT a_iDropAxis,
                          TFLOAT& a_rfG)
{
	TINT i0, i1;
	OtherAxes(a_iDropAxis, i0, i1);
	// Cramer's rule on dir g + w s = X - a, of which only g is needed. With dir (1, 0), w (0, 2)
	// and X - a = (3, 1) the determinant is 2 and g = 3 * 2 / 2 = 3. The callers drop the dominant
	// axis of the plane's normal, so that the plane does not collapse to a line in the two axes
	// that remain.
	TFLOAT fDet = Component(a_rvDir, i0) * Component(a_rvW, i1) - Component(a_rvDir, i1) * Component(a_rvW, i0);
	if (fDet == 0.0f) return TFALSE;
	TFLOAT fR0 = Component(a_rvX, i0) - Component(a_rvA, i0);
	TFLOAT fR1 = Component(a_rvX, i1) - Component(a_rvA, i1);
	a_rfG = (fR0 * Component(a_rvW, i1) - fR1 * Component(a_rvW, i0)) / fDet;
	return TTRUE;
}

} // namespace

namespace TMath {

TBOOL SphereVsSphere(const TVector4& a_rvCentreA, TFLOAT a_fRadiusA, const TVector4& a_rvCentreB, TFLOAT a_fRadiusB)
{
	TFLOAT fRadius = a_fRadiusA + a_fRadiusB;
	return fRadius * fRadius >= DistanceSq(a_rvCentreA, a_rvCentreB);
}

TBOOL SphereVsSphere(const TSphere& a_rA, const TSphere& a_rB)
{
	TFLOAT fRadius = a_rA.GetRadius() + a_rB.GetRadius();
	return fRadius * fRadius > (a_rB.GetOrigin() - a_rA.GetOrigin()).MagnitudeSq();
}

TBOOL SphereVsSphereContact(const TVector3& a_rvCentreA, TFLOAT a_fRadiusA, const TVector3& a_rvCentreB,
                            TFLOAT a_fRadiusB, TFLOAT* a_pfDistSq, TVector3* a_pvPush, TFLOAT* a_pfDepth)
{
	return SphereContact(a_rvCentreB - a_rvCentreA, a_fRadiusA, a_fRadiusB, a_pfDistSq, a_pvPush, a_pfDepth);
}

// The height difference is dropped before the test, so the spheres act as circles seen along y and
// the push has no y part.
TBOOL SphereVsSphereContactXZ(const TVector3& a_rvCentreA, TFLOAT a_fRadiusA, const TVector3& a_rvCentreB,
                              TFLOAT a_fRadiusB, TFLOAT* a_pfDistSq, TVector3* a_pvPush, TFLOAT* a_pfDepth)
{
	TVector3 vDiff(a_rvCentreB.x - a_rvCentreA.x, 0.0f, a_rvCentreB.z - a_rvCentreA.z);
	return SphereContact(vDiff, a_fRadiusA, a_fRadiusB, a_pfDistSq, a_pvPush, a_pfDepth);
}

// Puts all the motion on A by subtracting B's velocity, then finds where a point meets a sphere of
// the summed radii. With centres 10 apart, radii of 1 and a closing speed of 4, the result is (10
// - 2) / 4 = 2. There is no upper limit, so a caller interested in one step has to compare the
// result with 1.
TFLOAT SphereSweepVsSphere(const TVector3& a_rvCentreA, TFLOAT a_fRadA, const TVector3& a_rvVelocityA,
                           const TVector3& a_rvCentreB, TFLOAT a_fRadB, const TVector3& a_rvVelocityB)
{
	TASSERT(a_fRadA > TFLOAT_EPSILON);
	TASSERT(a_fRadB > TFLOAT_EPSILON);
	TVector3 vMotion = a_rvVelocityA - a_rvVelocityB;
	TFLOAT fLength = vMotion.Magnitude();
	TVector3 vOffset = a_rvCentreB - a_rvCentreA;
	TFLOAT fRadius = a_fRadA + a_fRadB;
	if (vOffset.Magnitude() <= fRadius) return 0.0f;
	// This has to come before the division by fLength. A negative dot product means the spheres
	// are moving apart, which from a separated start can never end in contact.
	if (fLength < TFLOAT_EPSILON || Dot(vOffset, vMotion) < 0.0f) return -1.0f;
	TFLOAT fAlong = Dot(vOffset, vMotion) / fLength;
	// Squared distance between the centres at their closest approach. Once it is known to be
	// within the summed radii, the root below backs off from that closest point to the first
	// touch.
	TFLOAT fMissSq = vOffset.MagnitudeSq() - fAlong * fAlong;
	if (fMissSq > fRadius * fRadius) return -1.0f;
	return (fAlong - Sqrt(fRadius * fRadius - fMissSq)) / fLength;
}

TINT RayVsSphere(const TVector4& a_rvOrigin, const TVector4& a_rvDir, const TVector4& a_rvCentre, TFLOAT a_fRadius,
                 TFLOAT& a_rfT0, TFLOAT& a_rfT1)
{
	return SolveRaySphere(a_rvOrigin.AsVector3(), a_rvDir.AsVector3(), a_rvCentre.AsVector3(), a_fRadius, a_rfT0, a_rfT1);
}

TINT RayVsSphere(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TVector3& a_rvCentre, TFLOAT a_fRadius,
                 TFLOAT& a_rfT0, TFLOAT& a_rfT1)
{
	return SolveRaySphere(a_rvOrigin, a_rvDir, a_rvCentre, a_fRadius, a_rfT0, a_rfT1);
}

TINT RayVsSphere(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TSphere& a_rSphere, TFLOAT& a_rfT0,
                 TFLOAT& a_rfT1)
{
	return SolveRaySphere(a_rvOrigin, a_rvDir, a_rSphere.GetOrigin(), a_rSphere.GetRadius(), a_rfT0, a_rfT1);
}

TINT RayVsCircle2D(const TVector2& a_rvOrigin, const TVector2& a_rvDir, const TVector2& a_rvCentre, TFLOAT a_fRadius,
                   TFLOAT& a_rfT0, TFLOAT& a_rfT1)
{
	return SolveRaySphere(Flat(a_rvOrigin), Flat(a_rvDir), Flat(a_rvCentre), a_fRadius, a_rfT0, a_rfT1);
}

// The direction is not normalised, so the roots are fractions of the way from p0 to p1 and may lie
// outside 0 to 1. For p0 at x = -4, p1 at x = 4 and a sphere of radius 2 at 0, the near root is
// 0.25 and the far root 0.75.
TBOOL LineVsSphere(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvP0, const TVector4& a_rvP1,
                   TINT* a_piCount, TFLOAT* a_pfFar, TFLOAT* a_pfNear)
{
	TVector4 vDir = a_rvP1 - a_rvP0;
	TVector4 vFromCentre = a_rvP0 - a_rvCentre;
	TFLOAT fA = vDir.MagnitudeSq();
	// A line of two equal points has no parameter.
	if (fA == 0.0f) return TFALSE;
	TFLOAT fB = 2.0f * Dot(vFromCentre, vDir);
	TFLOAT fC = vFromCentre.MagnitudeSq() - a_fRadius * a_fRadius;
	TFLOAT fDisc = fB * fB - 4.0f * fA * fC;
	if (fDisc < 0.0f) return TFALSE;
	// A tangent writes its one root through a_pfFar and leaves a_pfNear untouched, so the count
	// has to be read before the near value is used.
	if (fDisc == 0.0f)
	{
		if (a_piCount) *a_piCount = 1;
		if (a_pfFar) *a_pfFar = -fB / (2.0f * fA);
		return TTRUE;
	}
	TFLOAT fRoot = Sqrt(fDisc);
	if (a_piCount) *a_piCount = 2;
	if (a_pfFar) *a_pfFar = (fRoot - fB) / (2.0f * fA);
	if (a_pfNear) *a_pfNear = (-fB - fRoot) / (2.0f * fA);
	return TTRUE;
}

TBOOL IsPointInCone(const TVector4& a_rvApex, const TVector4& a_rvConeDirection, TFLOAT a_fConeFOV, TFLOAT a_fRange,
                    const TVector4& a_rvPoint)
{
	TASSERT(a_fConeFOV < TMath::HALF_PI);
	TASSERT(a_rvConeDirection.IsNormalised());
	TVector4 vToPoint = a_rvPoint - a_rvApex;
	TFLOAT fAlong = Dot(a_rvConeDirection, vToPoint);
	// The range is measured along the axis, which gives the cone a flat end. The apex itself is
	// outside, and rejecting it here also keeps a zero vector out of the normalisation below.
	if (!(fAlong > 0.0f && fAlong <= a_fRange)) return TFALSE;
	TFLOAT fCos = Dot(a_rvConeDirection, Normalised(vToPoint));
	// Rounding can carry the cosine of a nearly aligned point past 1, where the arc cosine has no
	// value.
	Clamp(fCos, -1.0f, 1.0f);
	return a_fConeFOV >= ACos(fCos);
}

TBOOL IsSphereInCone(const TVector4& a_rvApex, const TVector4& a_rvConeDirection, TFLOAT a_fConeFOV, TFLOAT a_fRange,
                     const TVector4& a_rvCentre, TFLOAT a_fRadius)
{
	TASSERT(a_fConeFOV < TMath::HALF_PI);
	TVector4 vToCentre = a_rvCentre - a_rvApex;
	TFLOAT fDistSq = vToCentre.MagnitudeSq();
	// A sphere that holds the apex is accepted at once. Past this line the distance is above 0, so
	// the divisions by fDist are well defined.
	if (a_fRadius * a_fRadius >= fDistSq) return TTRUE;
	TFLOAT fReach = a_fRange + a_fRadius;
	if (fDistSq > fReach * fReach) return TFALSE;
	TFLOAT fAlong = Dot(a_rvConeDirection, vToCentre);
	if (fAlong < 0.0f) return TFALSE;
	TFLOAT fDist = Sqrt(fDistSq);
	TFLOAT fCos = fAlong / fDist;
	Clamp(fCos, -1.0f, 1.0f);
	// The half angle is widened by the arc tangent of radius over distance. A radius of 1 at
	// distance 10 adds about 5.7 degrees, so a cone of 30 degrees accepts a centre up to about
	// 35.7 degrees off its axis. The cosine is only right for a unit cone direction, which is not
	// asserted here.
	return a_fConeFOV >= ACos(fCos) - ATan(a_fRadius / fDist);
}

TBOOL BoxVsBox(const TVector3& a_rvCentreA, const TVector3& a_rvHalfA, const TVector3& a_rvCentreB,
               const TVector3& a_rvHalfB, TBOOL* a_pbCentreInside)
{
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fCentreA = Component(a_rvCentreA, i), fHalfA = Component(a_rvHalfA, i);
		TFLOAT fCentreB = Component(a_rvCentreB, i), fHalfB = Component(a_rvHalfB, i);
		// A gap on one axis is enough to separate the boxes, so the first one found ends the
		// search.
		if (fCentreA - fHalfA > fCentreB + fHalfB || fCentreB - fHalfB > fCentreA + fHalfA)
		{
			if (a_pbCentreInside)
			{
				TBOOL bInside = TTRUE;
				for (TINT j = 0; j < 3; ++j)
				{
					TFLOAT fOffset = Abs(Component(a_rvCentreA, j) - Component(a_rvCentreB, j));
					if (fOffset > Component(a_rvHalfB, j)) bInside = TFALSE;
				}
				*a_pbCentreInside = bInside;
			}
			return TFALSE;
		}
	}
	return TTRUE;
}

TBOOL RayVsBox(const TVector3& a_rvOrigin, const TVector3& a_rvDir, const TVector3& a_rvCentre,
               const TVector3& a_rvHalfExtents, TFLOAT& a_rfT)
{
	return RaySlabs(a_rvOrigin, a_rvDir, a_rvCentre, a_rvHalfExtents, a_rfT);
}

// Shrinks A to a point and grows B by A's half extents, then intersects the entry and exit times
// of the three axes. Times are in units of the velocity, so they are distances only when it has
// unit length. With a gap of 10, a reach of 2 and a speed of 2, an axis is entered at 4 and left
// at 6. On input a_rfDistance is the latest entry accepted.
TBOOL BoxSweepVsBox(const TVector3& a_rvCentreA, const TVector3& a_rvHalfA, const TVector3& a_rvVelocity,
                    const TVector3& a_rvCentreB, const TVector3& a_rvHalfB, TFLOAT& a_rfDistance, TFLOAT a_fMinExit,
                    TVector4* a_pvNormal)
{
	TASSERT(a_rfDistance >= 0.0f);
	TASSERT(a_rfDistance <= 1e10f);
	TFLOAT afEnter[3], afExit[3];
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fSpeed = Component(a_rvVelocity, i);
		TFLOAT fGap = Component(a_rvCentreB, i) - Component(a_rvCentreA, i);
		TFLOAT fReach = Component(a_rvHalfB, i) + Component(a_rvHalfA, i);
		if (fSpeed < -TFLOAT_EPSILON)
		{
			afEnter[i] = (fReach + fGap) / fSpeed;
			afExit[i] = (fGap - fReach) / fSpeed;
		}
		else if (fSpeed > TFLOAT_EPSILON)
		{
			afEnter[i] = (fGap - fReach) / fSpeed;
			afExit[i] = (fGap + fReach) / fSpeed;
		}
		else
		{
			// Apart, or merely touching, on an axis without motion.
			if (fGap - fReach >= -1e-4f || fGap + fReach <= 1e-4f) return TFALSE;
			// An axis without motion that already overlaps must not limit the result, so its
			// interval is wider than any accepted distance.
			afEnter[i] = -1e10f;
			afExit[i] = 1e10f;
		}
	}
	TFLOAT fEnter = Max(Max(afEnter[0], afEnter[1]), afEnter[2]);
	TFLOAT fExit = Min(Min(afExit[0], afExit[1]), afExit[2]);
	// The axis entered last is the one that completes the contact, and it supplies the normal,
	// facing against the motion. On equal entries y wins over x, and z wins only when strictly
	// later.
	TINT iAxis = (afEnter[1] >= afEnter[0]) ? 1 : 0;
	if (afEnter[2] > afEnter[iAxis]) iAxis = 2;
	if (fExit < fEnter || fExit < a_fMinExit || fEnter > a_rfDistance) return TFALSE;
	if (a_pvNormal)
	{
		a_pvNormal->Set(0.0f, 0.0f, 0.0f, 1.0f);
		Component(*a_pvNormal, iAxis) = -Sign(Component(a_rvVelocity, iAxis));
	}
	// Boxes that overlap at the start have a negative entry time, which is reported as 0.
	a_rfDistance = Max(fEnter, 0.0f);
	return TTRUE;
}

TBOOL SegmentVsPlane(const TPlane& a_rPlane, const TVector3& a_rvA, const TVector3& a_rvB, TVector3& a_rvOut)
{
	const TVector3& rvNormal = a_rPlane.AsNormal();
	TVector3 vSegment = a_rvB - a_rvA;
	TFLOAT fDenominator = Dot(rvNormal, vSegment);
	if (Abs(fDenominator) < TFLOAT_EPSILON) return TFALSE;
	// The plane holds the points with normal . x = D, so the normal times D is a point on it when
	// the normal has unit length. With a normal along y, D = 2 and a segment from y = 5 down to y
	// = 1, t is 3 / 4 and the result lies at y = 2.
	TFLOAT fT = -Dot(rvNormal, a_rvA - Scale3(rvNormal, a_rPlane.GetD())) / fDenominator;
	TFLOAT fLength = vSegment.Magnitude();
	if (fT < 0.0f || fLength < fLength * fT) return TFALSE;
	a_rvOut = a_rvA + Scale3(vSegment, fT);
	return TTRUE;
}

TBOOL RayVsTriangle(const TVector4& a_rvOrigin, const TVector4& a_rvDir, const TTriangleRecord4& a_rTriangle,
                    TFLOAT& a_rfT)
{
	const TVector4& rvP0 = a_rTriangle[0];
	TVector4 vE1 = a_rTriangle[1] - rvP0;
	TVector4 vE2 = a_rTriangle[2] - rvP0;
	TVector4 vP = Cross(a_rvDir, vE2);
	TFLOAT fDet = Dot(vP, vE1);
	// The determinant is positive when the ray runs against the normal of edge 1 cross edge 2,
	// which makes the test one-sided. It also scales with the triangle's area, so a tiny triangle
	// can fall under the epsilon.
	if (fDet < TFLOAT_EPSILON) return TFALSE;
	TVector4 vS = a_rvOrigin - rvP0;
	TFLOAT fU = Dot(vS, vP);
	// Both barycentric coordinates are still multiplied by the determinant here, so they are
	// compared with it instead of with 1, and the division waits until a hit is certain.
	if (fU < 0.0f || fU > fDet) return TFALSE;
	TVector4 vQ = Cross(vS, vE1);
	TFLOAT fW = Dot(a_rvDir, vQ);
	if (fW < 0.0f || fU + fW > fDet) return TFALSE;
	a_rfT = Dot(vQ, vE2) / fDet;
	return TTRUE;
}

void TriangleEdgeDirections(const TTriangleRecord4& a_rTriangle, TVector4* a_pvOut)
{
	for (TINT i = 0; i < 3; ++i)
	{
		const TVector4& rvEnd = a_rTriangle[(i + 1) % 3];
		a_pvOut[i] = Normalised(WithW(rvEnd - a_rTriangle[i], rvEnd.w));
	}
}

// Works out the length and the edge directions for a single query. A caller testing many segments
// against one triangle should compute the edges once and use the other overload, as
// BoxSweepVsTriangle does.
TBOOL SegmentSweepVsTriangle(const TVector4& a_rvA, const TVector4& a_rvB, const TVector4& a_rvDir,
                             const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance)
{
	TVector4 avEdges[3];
	TriangleEdgeDirections(a_rTriangle, avEdges);
	return SegmentSweepVsTriangle(a_rvA, a_rvB, (a_rvB - a_rvA).Magnitude(), a_rvDir, a_rTriangle, avEdges, a_rfDistance);
}

TBOOL SegmentSweepVsTriangle(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fLength, const TVector4& a_rvDir,
                             const TTriangleRecord4& a_rTriangle, const TVector4* a_pvEdgeDirections,
                             TFLOAT& a_rfDistance)
{
	// A point sweeps no plane; its contacts come from the point casts of the callers.
	if (!(a_fLength > 0.0f)) return TFALSE;
	TVector4 vSegment = a_rvB - a_rvA;
	TVector4 vUnit = Scale(vSegment, 1.0f / a_fLength);
	TFLOAT fT;
	// A segment that already pierces the triangle has distance 0. The ray test ignores back faces,
	// so the segment is cast from both ends to cover either crossing direction.
	if (RayVsTriangle(a_rvA, vUnit, a_rTriangle, fT) && fT >= 0.0f && fT <= a_fLength)
	{
		a_rfDistance = 0.0f;
		return TTRUE;
	}
	if (RayVsTriangle(a_rvB, Negated(vUnit), a_rTriangle, fT) && fT >= 0.0f && fT <= a_fLength)
	{
		a_rfDistance = 0.0f;
		return TTRUE;
	}
	// A segment moving almost along itself spans no usable plane with the sweep direction, and the
	// cross product below would be close to zero.
	if (Abs(Dot(a_rvDir, vUnit)) > 0.999f) return TFALSE;

	TVector4 vPlaneNormal = Normalised(Cross(vSegment, a_rvDir));
	TFLOAT fPlaneD = Dot(vPlaneNormal, a_rvA);
	TINT iDropAxis = DominantAxis(vPlaneNormal);
	TBOOL bHit = TFALSE;
	for (TINT i = 0; i < 3; ++i)
	{
		const TVector4& rvStart = a_rTriangle[i];
		const TVector4& rvEnd = a_rTriangle[(i + 1) % 3];
		const TVector4& rvEdge = a_pvEdgeDirections[i];
		TFLOAT fStartSide = Dot(vPlaneNormal, rvStart) - fPlaneD;
		TFLOAT fEndSide = Dot(vPlaneNormal, rvEnd) - fPlaneD;
		TFLOAT fEdgeAlong = Dot(vPlaneNormal, rvEdge);
		// Only an edge with its ends strictly on opposite sides of the swept plane crosses it. An
		// edge that merely touches the plane or lies in it is passed over.
		if (!(fEndSide * fStartSide < 0.0f) || Abs(fEdgeAlong) < TFLOAT_EPSILON) continue;
		TVector4 vCrossing = AddScaled(rvStart, rvEdge, (fPlaneD - Dot(vPlaneNormal, rvStart)) / fEdgeAlong);
		TFLOAT fG;
		if (!SolveAlongDirection(vCrossing, a_rvA, vSegment, a_rvDir, iDropAxis, fG)) continue;
		TVector4 vPoint = AddScaled(vCrossing, a_rvDir, -fG);
		// vPoint is the place on the segment's line that reaches the crossing after travelling fG.
		// The negative dot product puts it strictly between the segment's ends, and the last
		// comparison keeps only hits no farther than the best so far.
		if (fG >= 0.0f && Dot(a_rvB - vPoint, a_rvA - vPoint) < 0.0f && fG <= a_rfDistance)
		{
			a_rfDistance = fG;
			bHit = TTRUE;
		}
	}
	return bHit;
}

TBOOL BoxSweepVsTriangle(const TVector4& a_rvCentre, const TVector4& a_rvHalfExtents, const TVector4& a_rvDir,
                         const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance)
{
	TVector4 vNormal;
	TriangleNormal(vNormal, a_rTriangle);
	// Only triangles that face the motion can stop the box.
	if (Dot(vNormal, a_rvDir) >= 0.0f) return TFALSE;

	TBOOL bHit = TFALSE;
	for (const TVector4& rvSign : BOXCORNERS)
	{
		if (Dot(rvSign, a_rvDir) < 0.0f) continue;
		TVector4 vCorner = a_rvCentre;
		vCorner += TVector4(rvSign.x * a_rvHalfExtents.x, rvSign.y * a_rvHalfExtents.y, rvSign.z * a_rvHalfExtents.z, 0.0f);
		TFLOAT fT;
		if (RayVsTriangle(vCorner, a_rvDir, a_rTriangle, fT) && fT > -TFLOAT_EPSILON && fT < a_rfDistance)
		{
			a_rfDistance = fT;
			bHit = TTRUE;
			if (fT <= 0.0f) return TTRUE;
		}
	}

	// Seen from the box, a triangle vertex travels against the sweep, so it is cast backwards at
	// the box where it stands. A vertex well inside has a negative entry distance and is rejected.
	TVector3 vBackwards(-a_rvDir.x, -a_rvDir.y, -a_rvDir.z);
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fT;
		if (RaySlabs(a_rTriangle[i].AsVector3(), vBackwards, a_rvCentre.AsVector3(), a_rvHalfExtents.AsVector3(), fT) &&
		    fT > -TFLOAT_EPSILON && fT < a_rfDistance)
		{
			a_rfDistance = fT;
			bHit = TTRUE;
			if (fT <= 0.0f) return TTRUE;
		}
	}

	TVector4 avEdges[3];
	TriangleEdgeDirections(a_rTriangle, avEdges);
	for (const auto& rEdge : BOXEDGES)
	{
		if (Dot(rEdge[0] + rEdge[1], a_rvDir) < 0.0f) continue;
		TVector4 vStart = a_rvCentre;
		vStart += TVector4(rEdge[0].x * a_rvHalfExtents.x, rEdge[0].y * a_rvHalfExtents.y, rEdge[0].z * a_rvHalfExtents.z, 0.0f);
		TVector4 vEnd = a_rvCentre;
		vEnd += TVector4(rEdge[1].x * a_rvHalfExtents.x, rEdge[1].y * a_rvHalfExtents.y, rEdge[1].z * a_rvHalfExtents.z, 0.0f);
		TINT iAxis = DominantAxis(rEdge[1] - rEdge[0]);
		// The two corner signs of an edge differ on one axis alone, so its length is the full
		// extent there. The edge from (-1, -1, -1) to (1, -1, -1) has length 2 * half.x.
		TFLOAT fLength = 2.0f * Component(a_rvHalfExtents, iAxis);
		if (SegmentSweepVsTriangle(vStart, vEnd, fLength, a_rvDir, a_rTriangle, avEdges, a_rfDistance)) bHit = TTRUE;
	}
	return bHit;
}

// Uses the same swept plane as the triangle sweep, for a single target segment. For a segment from
// (0, 0, 0) to (0, 2, 0) moving along +x and a target from (5, 1, -1) to (5, 1, 1), the crossing
// is (5, 1, 0) and the distance 5. Here a_rfDistance is output only: its incoming value sets no
// limit.
TBOOL SegmentSweepVsSegment(const TVector3& a_rvA, const TVector3& a_rvB, const TVector3& a_rvDir,
                            const TVector3& a_rvQ0, const TVector3& a_rvQ1, TFLOAT& a_rfDistance, TBOOL a_bAllowBehind)
{
	TVector3 vSegment = a_rvB - a_rvA;
	TVector3 vPlaneNormal;
	vPlaneNormal.CrossProduct(a_rvDir, vSegment).Normalise();
	TFLOAT fPlaneD = Dot(vPlaneNormal, a_rvA);
	TFLOAT fSide0 = Dot(vPlaneNormal, a_rvQ0) - fPlaneD;
	TFLOAT fSide1 = Dot(vPlaneNormal, a_rvQ1) - fPlaneD;
	if (!(fSide0 * fSide1 < 0.0f)) return TFALSE;
	TVector3 vOther = a_rvQ1 - a_rvQ0;
	vOther.Normalise();
	TFLOAT fOtherAlong = Dot(vPlaneNormal, vOther);
	if (Abs(fOtherAlong) < TFLOAT_EPSILON) return TFALSE;
	TVector3 vCrossing = a_rvQ0 + Scale3(vOther, (fPlaneD - Dot(vPlaneNormal, a_rvQ0)) / fOtherAlong);
	TFLOAT fAlong;
	if (!SolveAlongDirection(vCrossing, a_rvA, vSegment, a_rvDir, DominantAxis(TVector4(vPlaneNormal, 0.0f)), fAlong))
		return TFALSE;
	if (fAlong < 0.0f && !a_bAllowBehind) return TFALSE;
	TVector3 vPoint = vCrossing - Scale3(a_rvDir, fAlong);
	if (!(Dot(a_rvB - vPoint, a_rvA - vPoint) < 0.0f)) return TFALSE;
	a_rfDistance = fAlong;
	return TTRUE;
}

TBOOL CircleVsSegment2D(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadius, const TVector2& a_rvCentre,
                        TFLOAT* a_pfDepth)
{
	TFLOAT fT = ProjectPointOnLine2D(a_rvA, a_rvB, a_rvCentre);
	// Clamping turns the projection on the line into the nearest point of the segment. For a
	// segment from x = 0 to x = 10 and a centre at x = 12 with radius 3, t goes from 1.2 to 1, the
	// distance is 2 and the depth 1.
	Clamp(fT, 0.0f, 1.0f);
	TFLOAT fDistSq = (Add2(a_rvA, Scale2(a_rvB - a_rvA, fT)) - a_rvCentre).MagnitudeSq();
	if (fDistSq > a_fRadius * a_fRadius) return TFALSE;
	if (a_pfDepth) *a_pfDepth = a_fRadius - Sqrt(fDistSq);
	return TTRUE;
}

// A segment with a radius against a circle is the same as a thin segment against a circle of the
// summed radii.
TBOOL CircleVsSegment2D(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadiusA, const TVector2& a_rvCentre,
                        TFLOAT a_fRadiusB, TFLOAT* a_pfDepth)
{
	return CircleVsSegment2D(a_rvA, a_rvB, a_fRadiusA + a_fRadiusB, a_rvCentre, a_pfDepth);
}

} // namespace TMath
} // namespace Varen
