/*
 * Answers overlap, containment, ray and closest-point queries on an oriented box. A query either
 * projects onto the box's axes or moves the other shape into the box's frame, where the box is
 * centred on the origin and tests compare coordinates with the half extents. IntersectsRay and
 * RayCast share RayFace, IntersectsSphere builds on ClosestPoint, and IntersectsCapsule on
 * ClosestPointsToSegment. The arithmetic relies on unit, mutually perpendicular axes and on half
 * extents that are not negative.
 */
#include "engine/Math/TOBBox.h"

#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Math/TGeometryOps.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathCollision.h"

namespace Varen {

using namespace TGeometryOps;

namespace {

// The box stores only its forward transform, so the inverse is worked out anew on each call.
TMatrix44 InverseOf(const TMatrix44& a_rMatrix)
{
	// A singular transform leaves a copy of itself, as Invert does.
	TMatrix44 oInverse = a_rMatrix;
	oInverse.Invert(a_rMatrix);
	return oInverse;
}

TVector4 Rotated(const TMatrix44& a_rMatrix, const TVector4& a_rvVector)
{
	TVector4 vOut;
	TMatrix44::RotateVector(vOut, a_rMatrix, a_rvVector);
	return vOut;
}

// For points: the translation row is weighted by the vector's w, so w must be 1 for the
// translation to apply in full.
TVector4 Transformed(const TMatrix44& a_rMatrix, const TVector4& a_rvVector)
{
	TVector4 vOut;
	TMatrix44::TransformVector(vOut, a_rMatrix, a_rvVector);
	return vOut;
}

TFLOAT Extent(const TOBBox& a_rBox, TINT a_iAxis) { return Component(a_rBox.GetHalfExtents(), a_iAxis); }

} // namespace

TOBBox::TOBBox()
    : m_oTransform(TMatrix44::IDENTITY), m_vHalfExtents(0.0f, 0.0f, 0.0f, 1.0f), m_fRadius(0.0f), m_fSmallestExtent(0.0f)
{}

// The radius and smallest extent are derived from the half extents here. Set, the one method that
// replaces the extents, goes through this constructor, so the derived values stay in step.
TOBBox::TOBBox(const TMatrix44& a_rTransform, const TVector4& a_rvHalfExtents)
    : m_oTransform(a_rTransform), m_vHalfExtents(a_rvHalfExtents), m_fRadius(a_rvHalfExtents.Magnitude()),
      m_fSmallestExtent(TMath::Min(TMath::Min(a_rvHalfExtents.x, a_rvHalfExtents.y), a_rvHalfExtents.z))
{}

// Replaces the orientation only. The centre, the extents and the values derived from them do not
// depend on it and stay valid. The axes must be of unit length, because the queries use plain dot
// products with them as distances.
void TOBBox::SetAxes(const TVector4& a_rcAxisX, const TVector4& a_rcAxisY, const TVector4& a_rcAxisZ)
{
	TASSERT(a_rcAxisX.w == 0.0f);
	TASSERT(a_rcAxisY.w == 0.0f);
	TASSERT(a_rcAxisZ.w == 0.0f);
	m_oTransform.SetBasisVector(0, a_rcAxisX);
	m_oTransform.SetBasisVector(1, a_rcAxisY);
	m_oTransform.SetBasisVector(2, a_rcAxisZ);
}

// Compares the centre's signed distance from the plane with the box's reach along the normal. With
// extents (1, 2, 3), world-aligned axes, normal (0, 1, 0) and D = 5, the reach is 2: a centre at y
// = 8 is 3 away and gives -1, one at y = 6 is 1 away and gives 0.
TINT TOBBox::ClassifyAgainstPlane(const TPlane& a_rPlane) const
{
	const TVector3& rvNormal = a_rPlane.AsNormal();
	TFLOAT fRadius = 0.0f;
	for (TINT i = 0; i < 3; ++i) fRadius += Extent(*this, i) * TMath::Abs(Dot(GetAxis(i), rvNormal));
	TFLOAT fDistance = Dot(GetCentre(), rvNormal) - a_rPlane.GetD();
	if (fDistance > fRadius) return -1;
	if (fDistance < -fRadius) return 1;
	return 0;
}

TBOOL TOBBox::ContainsPoint(const TVector3& a_rvPoint) const { return ContainsPoint(TVector4(a_rvPoint, 1.0f)); }

TBOOL TOBBox::ContainsPoint(const TVector4& a_rvPoint) const
{
	TVector4 vLocal = Transformed(InverseOf(m_oTransform), a_rvPoint);
	return TMath::Abs(vLocal.x) <= m_vHalfExtents.x && TMath::Abs(vLocal.y) <= m_vHalfExtents.y &&
	       TMath::Abs(vLocal.z) <= m_vHalfExtents.z;
}

// Clamps the offset along each axis to the extent, so a point inside comes back as itself, up to
// rounding. The offset is taken before a_rvOut is written, so both arguments may be the same
// vector.
void TOBBox::ClosestPoint(const TVector4& a_rvPoint, TVector4& a_rvOut) const
{
	TVector4 vOffset = a_rvPoint - GetCentre();
	a_rvOut = GetCentre();
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fAlong = Dot(vOffset, GetAxis(i));
		TMath::Clamp(fAlong, -Extent(*this, i), Extent(*this, i));
		a_rvOut = AddScaled(a_rvOut, GetAxis(i), fAlong);
	}
}

TBOOL TOBBox::IntersectsSphere(const TOBBox& a_rBox, const TSphere& a_rSphere)
{
	TVector4 vCentre(a_rSphere.GetOrigin(), 1.0f);
	TVector4 vClosest;
	a_rBox.ClosestPoint(vCentre, vClosest);
	// Squared distances avoid a square root; a sphere that just touches counts as intersecting.
	return TVector4::DistanceSq(vClosest, vCentre) <= a_rSphere.GetRadius() * a_rSphere.GetRadius();
}

TBOOL TOBBox::IntersectsCapsule(const TOBBox& a_rBox, const TCapsule& a_rCapsule)
{
	TVector4 vSegmentPoint, vBoxPoint;
	ClosestPointsToSegment(AddScaled(a_rCapsule.m_vCentre, a_rCapsule.m_vAxis, a_rCapsule.m_fLength / 2.0f),
	                       AddScaled(a_rCapsule.m_vCentre, a_rCapsule.m_vAxis, -a_rCapsule.m_fLength / 2.0f), a_rBox,
	                       vSegmentPoint, vBoxPoint);
	// The capsule is reduced to one sphere at the segment point nearest the box, tested against a
	// sphere of radius 0 at the box point.
	return TMath::SphereVsSphere(TSphere(vSegmentPoint.AsVector3(), a_rCapsule.m_fRadius), TSphere(vBoxPoint.AsVector3(), 0.0f));
}

namespace {

// Entry (or, from inside, exit) time of a ray and the face it crosses; false on a miss.
TBOOL RayFace(const TOBBox& a_rBox, const TRay& a_rRay, TFLOAT& a_rfT, TVector4& a_rvNormal)
{
	// Taking the centre off first leaves an offset that needs only rotating into the box's frame.
	TMatrix44 oInverse = InverseOf(a_rBox.GetTransform());
	TVector4 vOrigin = Rotated(oInverse, a_rRay.m_vOrigin - a_rBox.GetCentre());
	TVector4 vDir = Rotated(oInverse, a_rRay.m_vDirection);
	TFLOAT afFaceSign[3];
	TBOOL bMoving = TFALSE;
	for (TINT i = 0; i < 3; ++i)
	{
		// Axes the ray runs down are mirrored so that it moves towards plus on all three; entry is
		// then at -extent and exit at +extent. The sign turns the box axis against the ray: -1 if
		// it moves along the axis, 1 if it was mirrored.
		afFaceSign[i] = -1.0f;
		if (Component(vDir, i) < 0.0f)
		{
			Component(vOrigin, i) = -Component(vOrigin, i);
			Component(vDir, i) = -Component(vDir, i);
			afFaceSign[i] = 1.0f;
		}
		TFLOAT fExtent = Extent(a_rBox, i);
		// After mirroring the ray cannot move back down, so an origin beyond the far face is a
		// miss; so is one before the near face without movement on that axis.
		if (Component(vOrigin, i) > fExtent) return TFALSE;
		if (Component(vOrigin, i) < -fExtent && Component(vDir, i) <= 0.0f) return TFALSE;
		if (Component(vDir, i) != 0.0f) bMoving = TTRUE;
	}
	// A zero direction crosses no face, even from inside, and would leave the times below at their
	// FLT_MAX seeds.
	if (!bMoving) return TFALSE;

	TFLOAT fEnter = -FLT_MAX, fExit = FLT_MAX;
	TINT iEnterAxis = 0, iExitAxis = 0;
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fDir = Component(vDir, i);
		// The checks above already placed the origin between these two faces, so the axis sets no
		// limit and a division by zero is avoided.
		if (fDir == 0.0f) continue;
		TFLOAT fExtent = Extent(a_rBox, i);
		TFLOAT fAxisEnter = (-fExtent - Component(vOrigin, i)) / fDir;
		TFLOAT fAxisExit = (fExtent - Component(vOrigin, i)) / fDir;
		if (fAxisEnter > fEnter)
		{
			fEnter = fAxisEnter;
			iEnterAxis = i;
		}
		if (fAxisExit < fExit)
		{
			fExit = fAxisExit;
			iExitAxis = i;
		}
	}
	// The ray is in the box only while it is between all three pairs of faces, from the latest
	// entry to the earliest exit. With extent 1, origin x = 5 and direction x = -1, mirroring
	// gives -5 and 1, so entry is at 4 and exit at 6.
	if (fEnter > fExit) return TFALSE;
	TFLOAT fT = fEnter;
	TINT iAxis = iEnterAxis;
	if (fEnter < 0.0f)
	{
		fT = fExit;
		iAxis = iExitAxis;
	}
	// The length limits the exit time too, so a ray that starts and ends inside the box without
	// reaching a face yields false.
	if (fT < 0.0f || fT > a_rRay.m_fLength) return TFALSE;
	a_rfT = fT;
	a_rvNormal = Scale(a_rBox.GetAxis(iAxis), afFaceSign[iAxis]);
	return TTRUE;
}

// Separating-axis test of box B against box A in A's frame: T the centre offset in A's
// frame, R[i][j] = A axis i . B axis j. Touching boxes overlap.
TBOOL BoxesOverlap(const TFLOAT a_afA[3], const TFLOAT a_afB[3], const TFLOAT a_afT[3], const TFLOAT a_aafR[3][3])
{
	TFLOAT aafAbs[3][3];
	for (TINT i = 0; i < 3; ++i)
		for (TINT j = 0; j < 3; ++j) aafAbs[i][j] = TMath::Abs(a_aafR[i][j]);
	// A's face axes: along axis i, A reaches its own extent and B the sum of its extents weighted
	// by |R[i][j]|.
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fRadiusB = aafAbs[i][0] * a_afB[0] + aafAbs[i][1] * a_afB[1] + aafAbs[i][2] * a_afB[2];
		if (TMath::Abs(a_afT[i]) > a_afA[i] + fRadiusB) return TFALSE;
	}
	// B's face axes: the centre offset is projected through column j of R, which is B's axis j in
	// A's frame.
	for (TINT j = 0; j < 3; ++j)
	{
		TFLOAT fProjection = a_afT[0] * a_aafR[0][j] + a_afT[1] * a_aafR[1][j] + a_afT[2] * a_aafR[2][j];
		TFLOAT fRadiusA = aafAbs[0][j] * a_afA[0] + aafAbs[1][j] * a_afA[1] + aafAbs[2][j] * a_afA[2];
		if (TMath::Abs(fProjection) > fRadiusA + a_afB[j]) return TFALSE;
	}
	// The nine cross axes, A axis i x B axis j. They are not normalised, as both sides of the
	// comparison scale alike. For exactly parallel edges both sides are 0, so the axis cannot
	// separate.
	for (TINT i = 0; i < 3; ++i)
	{
		TINT i1 = (i + 1) % 3, i2 = (i + 2) % 3;
		for (TINT j = 0; j < 3; ++j)
		{
			TINT j1 = (j + 1) % 3, j2 = (j + 2) % 3;
			TFLOAT fProjection = a_afT[i2] * a_aafR[i1][j] - a_afT[i1] * a_aafR[i2][j];
			TFLOAT fRadiusA = a_afA[i1] * aafAbs[i2][j] + a_afA[i2] * aafAbs[i1][j];
			TFLOAT fRadiusB = a_afB[j1] * aafAbs[i][j2] + a_afB[j2] * aafAbs[i][j1];
			if (TMath::Abs(fProjection) > fRadiusA + fRadiusB) return TFALSE;
		}
	}
	return TTRUE;
}

} // namespace

TBOOL TOBBox::IntersectsRay(const TOBBox& a_rBox, const TRay& a_rRay)
{
	TFLOAT fT;
	TVector4 vNormal;
	return RayFace(a_rBox, a_rRay, fT, vNormal);
}

TBOOL TOBBox::RayCast(const TOBBox& a_rBox, const TRay& a_rRay, TContact& a_rContact)
{
	TFLOAT fT;
	TVector4 vNormal;
	if (!RayFace(a_rBox, a_rRay, fT, vNormal)) return TFALSE;
	// The time scales the direction as given, so m_fDepth is a distance only for a unit direction.
	// On a miss the contact is left untouched.
	a_rContact.m_vPoint = AddScaled(a_rRay.m_vOrigin, a_rRay.m_vDirection, fT);
	a_rContact.m_vNormal = vNormal;
	a_rContact.m_fDepth = fT;
	return TTRUE;
}

TBOOL TOBBox::IntersectsOBB(const TOBBox& a_rA, const TOBBox& a_rB)
{
	TVector4 vLocal = Rotated(InverseOf(a_rA.m_oTransform), a_rB.GetCentre() - a_rA.GetCentre());
	const TFLOAT afT[3] = { vLocal.x, vLocal.y, vLocal.z };
	const TFLOAT afA[3] = { a_rA.m_vHalfExtents.x, a_rA.m_vHalfExtents.y, a_rA.m_vHalfExtents.z };
	const TFLOAT afB[3] = { a_rB.m_vHalfExtents.x, a_rB.m_vHalfExtents.y, a_rB.m_vHalfExtents.z };
	TFLOAT aafR[3][3];
	for (TINT i = 0; i < 3; ++i)
		for (TINT j = 0; j < 3; ++j) aafR[i][j] = Dot(a_rA.GetAxis(i), a_rB.GetAxis(j));
	return BoxesOverlap(afA, afB, afT, aafR);
}

// Separating-axis test in the box's frame: the triangle's normal, the three box axes, then the
// nine cross products of box axes and triangle edges. The vertices need w = 1 to be moved as
// points.
TBOOL TOBBox::IntersectsTriangle(const TOBBox& a_rBox, const TTriangle& a_rTriangle)
{
	TMatrix44 oInverse = InverseOf(a_rBox.m_oTransform);
	TVector4 vA = Transformed(oInverse, a_rTriangle.m_vA);
	TVector4 vB = Transformed(oInverse, a_rTriangle.m_vB);
	TVector4 vC = Transformed(oInverse, a_rTriangle.m_vC);
	TVector4 vNormal = Rotated(oInverse, a_rTriangle.m_vNormal);
	const TVector4& rvExt = a_rBox.m_vHalfExtents;

	TFLOAT fRadius = rvExt.x * TMath::Abs(vNormal.x) + rvExt.y * TMath::Abs(vNormal.y) + rvExt.z * TMath::Abs(vNormal.z);
	// The triangle lies in one plane, so a single vertex gives its offset along the normal.
	if (TMath::Abs(Dot(vA, vNormal)) > fRadius) return TFALSE;

	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fA = Component(vA, i), fB = Component(vB, i), fC = Component(vC, i);
		TFLOAT fExtent = Component(rvExt, i);
		if (TMath::Max(TMath::Max(fA, fB), fC) < -fExtent || TMath::Min(TMath::Min(fA, fB), fC) > fExtent) return TFALSE;
	}

	// Edges in test order e0, e2, e1, each with the two vertices that differ on its axes.
	const TVector4 avEdges[3] = { vB - vA, vC - vB, vA - vC };
	// An edge's two ends project alike on an axis perpendicular to it, so vertex A and one vertex
	// off that projection span the whole triangle: C for edge AB, B for the other two.
	const TVector4* apSecond[3] = { &vC, &vB, &vB };
	for (TINT iAxis = 0; iAxis < 3; ++iAxis)
	{
		for (TINT iEdge = 0; iEdge < 3; ++iEdge)
		{
			const TVector4& rvE = avEdges[iEdge];
			TVector4 vUnit(iAxis == 0 ? 1.0f : 0.0f, iAxis == 1 ? 1.0f : 0.0f, iAxis == 2 ? 1.0f : 0.0f, 0.0f);
			TVector4 vAxis = Cross(vUnit, rvE);
			TFLOAT fP = Dot(vA, vAxis);
			TFLOAT fQ = Dot(*apSecond[iEdge], vAxis);
			TFLOAT fBoxRadius =
			    rvExt.x * TMath::Abs(vAxis.x) + rvExt.y * TMath::Abs(vAxis.y) + rvExt.z * TMath::Abs(vAxis.z);
			// The larger value is the gap between the origin and the triangle's interval. The axis
			// is not normalised, so the 0.01 shrinks as a distance when the edge grows: an edge of
			// length 2 at right angles to the box axis gets 0.005.
			if (TMath::Max(TMath::Min(fP, fQ), -TMath::Max(fP, fQ)) > fBoxRadius + 0.01f) return TFALSE;
		}
	}
	return TTRUE;
}

// Finds the segment parameter t in [0, 1] nearest the box, then clamps that point to the box.
// Where the segment enters the box, the first point reached is taken and both results coincide. A
// zero-length segment gives t = 0.
void TOBBox::ClosestPointsToSegment(const TVector4& a_rvA, const TVector4& a_rvB, const TOBBox& a_rBox,
                                    TVector4& a_rvSegmentPoint, TVector4& a_rvBoxPoint)
{
	TMatrix44 oInverse = InverseOf(a_rBox.m_oTransform);
	TVector4 vStart = Rotated(oInverse, a_rvA - a_rBox.GetCentre());
	TVector4 vDir = Rotated(oInverse, a_rvB - a_rvA);
	TFLOAT afSign[3], afExt[3], afS[3], afD[3];
	TINT aiRegion[3];
	for (TINT i = 0; i < 3; ++i)
	{
		afExt[i] = Extent(a_rBox, i);
		afS[i] = Component(vStart, i);
		afD[i] = Component(vDir, i);
		afSign[i] = 1.0f;
		if (afD[i] < 0.0f)
		{
			afS[i] = -afS[i];
			afD[i] = -afD[i];
			afSign[i] = -1.0f;
		}
		// -1 is before the slab between the two faces of this axis, 0 within it, 1 past it. Since
		// mirroring makes movement non-negative, a region can only go up.
		aiRegion[i] = (afS[i] < -afExt[i]) ? -1 : ((afS[i] > afExt[i]) ? 1 : 0);
	}

	// The squared distance is piecewise quadratic in t; walk its breaks while it falls.
	auto Slope = [&](TFLOAT a_fT, TFLOAT& a_rfNumerator, TFLOAT& a_rfDenominator) {
		// Half the derivative of the squared distance at t; axes within their slab add nothing.
		// The quotient of the two outputs is the t where the slope is 0 for the current regions.
		TFLOAT fSlope = 0.0f;
		a_rfNumerator = a_rfDenominator = 0.0f;
		for (TINT i = 0; i < 3; ++i)
		{
			if (aiRegion[i] == 0) continue;
			TFLOAT fBound = afExt[i] * TFLOAT(aiRegion[i]);
			fSlope += afD[i] * (afS[i] + afD[i] * a_fT - fBound);
			a_rfNumerator += afD[i] * (fBound - afS[i]);
			a_rfDenominator += afD[i] * afD[i];
		}
		return fSlope;
	};

	TFLOAT fT = 0.0f;
	// Three axes with at most two breaks each split the segment into at most seven pieces.
	for (TINT iStep = 0; iStep < 7; ++iStep)
	{
		TFLOAT fNumerator, fDenominator;
		if (Slope(fT, fNumerator, fDenominator) >= 0.0f) break;
		TFLOAT afBreak[3];
		TFLOAT fNext = 1.0f;
		for (TINT i = 0; i < 3; ++i)
		{
			afBreak[i] = FLT_MAX;
			if (afD[i] <= 0.0f || aiRegion[i] == 1) continue;
			afBreak[i] = ((aiRegion[i] == -1 ? -afExt[i] : afExt[i]) - afS[i]) / afD[i];
			if (afBreak[i] < fNext) fNext = afBreak[i];
		}
		if (Slope(fNext, fNumerator, fDenominator) >= 0.0f)
		{
			// The slope changes sign within this piece, so its minimum is the answer. With extent
			// 1 and a segment along x from -3 to 5, the first break is (-1 + 3) / 8 = 0.25 and the
			// quotient is 16 / 64 = 0.25, the near face.
			fT = (fDenominator > 0.0f) ? fNumerator / fDenominator : fT;
			break;
		}
		fT = fNext;
		if (fT >= 1.0f) break;
		// Several axes can break at the same t, and all of them must advance. Exact comparison
		// works because fNext was copied from one of these values.
		for (TINT i = 0; i < 3; ++i)
			if (afBreak[i] == fNext) ++aiRegion[i];
	}

	a_rvSegmentPoint = AddScaled(a_rvA, a_rvB - a_rvA, fT);
	TVector4 vLocal(0.0f, 0.0f, 0.0f, 0.0f);
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fCoordinate = afS[i] + afD[i] * fT;
		TMath::Clamp(fCoordinate, -afExt[i], afExt[i]);
		// Undoes the mirroring before the point is rotated back to the world.
		Component(vLocal, i) = fCoordinate * afSign[i];
	}
	a_rvBoxPoint = Rotated(a_rBox.m_oTransform, vLocal) + a_rBox.GetCentre();
	a_rvBoxPoint.w = a_rBox.GetCentre().w;
}

} // namespace Varen
