/*
 * Finds where a moving sphere or circle first meets a sphere, plane, triangle, capsule, cylinder
 * or 2D segment, and also answers static overlap queries and computes a directional falloff. In
 * the casts the distance argument goes in as the longest travel allowed and comes out as the
 * contact distance, so one variable can be carried through several calls to keep the nearest hit.
 * The record forms copy their triangle into one shared scratch array and pass on to the forms
 * taking vertex pointers. Contacts are pulled back by small skins so that the mover stops just
 * short of the surface.
 */
#include "engine/Math/TMathSphereCast.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TGeometryOps.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathCollision.h"

namespace Varen {
namespace TMath {

using namespace TGeometryOps;

namespace {

// Contacts nearer than this are reported by the sphere cast as distance 0.
constexpr TFLOAT SPHERE_SKIN = 0.01f;
constexpr TFLOAT PLANE_SKIN = 0.1f;
// Widens the triangle cast's distance limit while searching and is taken off the hit afterwards;
// it also bounds how far behind the start a vertex contact may lie.
constexpr TFLOAT TRIANGLE_MARGIN = 0.001f;
// Long enough to stand for an unbounded ray in the capsule casts.
constexpr TFLOAT CAST_REACH = 10000.0f;
// Stands for "no exit found yet" in the 2D push, so any real crossing must be smaller than this to
// replace it.
constexpr TFLOAT PUSH_SENTINEL = 999999.875f;
constexpr TFLOAT PUSH_CLEARANCE = 0.01f;

TFLOAT s_fTriangleSkin = 0.004f;
// Vertex copies for the record forms of the triangle queries (hence not reentrant).
TVector4 s_avScratch[3];
// The polygon functions take an array of pointers, so this fixed table presents the scratch copies
// in that form. It has three entries, which caps the vertex count usable with it.
const TVector4* const s_apScratch[3] = { &s_avScratch[0], &s_avScratch[1], &s_avScratch[2] };

void CopyToScratch(const TTriangleRecord4& a_rTriangle)
{
	// With w set to 1 the copies match query points that also have w 1, so w cancels when the two
	// are subtracted.
	for (TINT i = 0; i < 3; ++i) s_avScratch[i] = WithW(a_rTriangle[i], 1.0f);
}

// x unless another magnitude is at least as large; then y unless z's is at least as large.
TINT PlaneDominantAxis(const TVector3& a_rvNormal)
{
	TFLOAT fX = Abs(a_rvNormal.x), fY = Abs(a_rvNormal.y), fZ = Abs(a_rvNormal.z);
	if (fX > fY && fX > fZ) return 0;
	return (fY > fZ) ? 1 : 2;
}

TVector2 Project2D(const TVector4& a_rvPoint, TINT a_iFirst, TINT a_iSecond)
{
	return TVector2(Component(a_rvPoint, a_iFirst), Component(a_rvPoint, a_iSecond));
}

// Shared by the casts whose motion starts in contact: a normal only when moving inwards.
TBOOL TouchingContact(const TVector4& a_rvCentre, const TVector4& a_rvDir, const TVector4& a_rvAxisPoint,
                      TFLOAT a_fReach, TFLOAT a_fSkin, TFLOAT a_fEntry, TFLOAT& a_rfDistance, TVector4& a_rvNormal)
{
	// The axis point is the place on the target's axis nearest the start. The outcome is a miss, a
	// contact that leaves the move unrestricted, or a contact with a negative distance.
	TVector4 vOffset = a_rvCentre - a_rvAxisPoint;
	// The skin is added in squared form, so it widens the reach very little: reach 2 and skin 0.1
	// give a limit of 4.01, or about 2.0025 rather than 2.1.
	if (vOffset.MagnitudeSq() >= a_fReach * a_fReach + a_fSkin * a_fSkin)
	{
		a_rfDistance = a_fEntry;
		return TFALSE;
	}
	// Moving outwards or sliding along the surface still counts as touching, but the full entry
	// distance is given back and the normal is left unwritten, so callers can't rely on it here.
	if (Dot(vOffset, a_rvDir) >= 0.0f)
	{
		a_rfDistance = a_fEntry;
		return TTRUE;
	}
	TFLOAT fLength = vOffset.NormaliseMag();
	a_rvNormal = vOffset;
	// The result is the overlap plus the skin, as a negative number: length 1.9, reach 2 and skin
	// 0.01 give -0.11.
	a_rfDistance = fLength - a_fReach - a_fSkin;
	if (a_rfDistance >= 0.0f) a_rfDistance = -a_fSkin;
	return TTRUE;
}

TBOOL LargerCircleRoot(const TVector2& a_rvCentre, const TVector2& a_rvDir, const TVector2& a_rvCircle, TFLOAT a_fRadius,
                       TFLOAT& a_rfT)
{
	TFLOAT fT0, fT1;
	// The larger root is where a ray starting inside the circle leaves it. On a miss a_rfT is left
	// untouched, which lets callers supply their own fallback.
	if (RayVsCircle2D(a_rvCentre, a_rvDir, a_rvCircle, a_fRadius, fT0, fT1) == 0) return TFALSE;
	a_rfT = fT1;
	return TTRUE;
}

void ApplyFalloff(const TVector4& a_rvPoint, const TVector4& a_rvDir, TFLOAT a_fStrength, TFLOAT a_fCompleteDist,
                  TFLOAT a_fCovered, TFLOAT& a_rfAmount, TVector4& a_rvOutDir, TBOOL a_bLinear, TFLOAT a_fLead,
                  TFLOAT a_fStart, TFLOAT a_fLimit)
{
	TASSERT(a_fCompleteDist >= 0.0f);
	// Measures how far the point, taken relative to the origin, lies against the direction; points
	// level with the origin or ahead of it give 0.
	TFLOAT fBehind = Max(-Dot(a_rvDir, a_rvPoint), 0.0f);
	// At or past the limit only the amount is written. a_rvOutDir keeps the caller's value, so it
	// must be initialised beforehand if it is read later.
	if (a_fLimit <= fBehind)
	{
		a_rfAmount = 0.0f;
		return;
	}
	// For a unit direction, adding fBehind cancels the backward part of the point, and the lead
	// then tilts the result forwards.
	a_rvOutDir = Normalised(AddScaled(a_rvPoint, a_rvDir, fBehind + a_fLead));
	TFLOAT fK = fBehind + a_fStart;
	Clamp(fK, 0.0f, 1.0f);
	TFLOAT fRemaining = (a_fCompleteDist - a_fCovered) * a_fStrength;
	// With fK 0.5 and 8 remaining, the linear form gives 4 and the squared form 6, so the squared
	// one holds its strength longer. The outer Max stops a covered distance beyond the complete
	// one from giving a negative amount.
	a_rfAmount = Max(a_bLinear ? fRemaining * (1.0f - fK) : (1.0f - fK * fK) * fRemaining, 0.0f);
}

} // namespace

// Reduces the cast to a line against one sphere of the summed radii: take the closest approach to
// the other centre, then step back by half the chord. The direction must be unit length for the
// result to be a distance. With both radii 1, the other centre 10 ahead and a length of 20, fT is
// 0.5 and the contact is 10 - 2 = 8, less the skin.
TBOOL SphereCastVsSphere(const TVector4& a_rcCenter, TFLOAT a_fRadius, const TVector4& a_rvDir,
                         const TVector4& a_rcOtherCenter, TFLOAT a_fOtherRadius, TFLOAT& a_rfDistance,
                         TVector4& a_rvNormal, TFLOAT a_fSkin)
{
	TASSERT(!a_rcCenter.IsEqual( a_rcOtherCenter ));
	TASSERT(TFALSE == TMath::SphereVsSphere( a_rcCenter, a_fRadius - 0.01f, a_rcOtherCenter, a_fOtherRadius - 0.01f ));
	TFLOAT fLength = a_rfDistance;
	TVector4 vecEnd = AddScaled(a_rcCenter, a_rvDir, fLength);
	TFLOAT fT;
	TFLOAT fGapSq = PointLineDistanceSq(a_rcOtherCenter, a_rcCenter, vecEnd, fT);
	// The closest approach lies behind the start, so the sphere is moving away and the whole
	// length stays free.
	if (fT < 0.0f)
	{
		a_rfDistance = fLength;
		TASSERT(TFALSE == TMath::SphereVsSphere( vecEnd, a_fRadius - 0.01f, a_rcOtherCenter, a_fOtherRadius - 0.01f ));
		return TFALSE;
	}
	TFLOAT fReach = a_fRadius + a_fOtherRadius;
	// An exact graze, where the gap equals the reach, is a miss.
	if (!(fGapSq < fReach * fReach)) return TFALSE;
	a_rfDistance = fT * fLength - (Sqrt(fReach * fReach - fGapSq) + a_fSkin);
	// This early return reports a hit without writing a_rvNormal, so a caller that gets distance 0
	// must not read a fresh normal from it.
	if (a_rfDistance < SPHERE_SKIN)
	{
		a_rfDistance = 0.0f;
		return TTRUE;
	}
	if (a_rfDistance > fLength)
	{
		a_rfDistance = fLength;
		return TFALSE;
	}
	TVector4 vecContact = AddScaled(a_rcCenter, a_rvDir, a_rfDistance);
	a_rvNormal = Normalised(vecContact - a_rcOtherCenter);
	TASSERT(TFALSE == TMath::SphereVsSphere( vecContact, a_fRadius - 0.01f, a_rcOtherCenter, a_fOtherRadius - 0.01f ));
	return TTRUE;
}

// Treats the plane as two-sided and finds when the centre reaches the parallel plane one radius
// nearer to it. Both the direction and the normal need unit length. A centre 5 above the plane
// with radius 1, moving straight down, gives (1 - 5) / -1 = 4, reported as 3.9 after the skin.
TBOOL SphereCastVsPlane(const TVector4& a_rvCentre, const TVector4& a_rvDir, TFLOAT a_fRadius, TFLOAT& a_rfDistance,
                        TVector4 a_vPlanePoint, TVector4 a_vPlaneNormal)
{
	// Turns the normal towards the centre so that the radius offset below is on the sphere's side.
	// The plane arguments are passed by value, so the caller's normal is unaffected.
	if (Dot(a_rvCentre - a_vPlanePoint, a_vPlaneNormal) < 0.0f) a_vPlaneNormal = Negated(a_vPlaneNormal);
	TFLOAT fApproach = Dot(a_rvDir, a_vPlaneNormal);
	// Motion parallel to the plane never changes the height, and the division below would be by
	// zero.
	if (fApproach == 0.0f) return TFALSE;
	TFLOAT fTouch = Dot(a_vPlaneNormal, AddScaled(a_vPlanePoint, a_vPlaneNormal, a_fRadius) - a_rvCentre) / fApproach;
	if (fTouch < 0.0f || fTouch > a_rfDistance) return TFALSE;
	a_rfDistance = (fTouch <= PLANE_SKIN) ? 0.0f : fTouch - PLANE_SKIN;
	return TTRUE;
}

// Points exactly on the surface count as inside. A length of zero or less is treated as a sphere
// around the start, which avoids projecting onto a segment with no extent.
TBOOL IsPointInCapsule(const TVector4& a_rvPoint, const TVector4& a_rvStart, const TVector4& a_rvDir, TFLOAT a_fRadius,
                       TFLOAT a_fLength)
{
	TFLOAT fDistanceSq;
	if (a_fLength > 0.0f)
	{
		TFLOAT fT;
		fDistanceSq = PointSegmentDistanceSq(a_rvPoint, a_rvStart, AddScaled(a_rvStart, a_rvDir, a_fLength), fT);
	}
	else
		fDistanceSq = DistanceSq(a_rvPoint, a_rvStart);
	return fDistanceSq <= a_fRadius * a_fRadius;
}

// Static test, not a cast: a_rfDistance enters as an upper limit and leaves as the distance from
// the centre to the polygon. It tries the face first, then the edges, and writes neither output on
// a miss.
TBOOL SphereVsPolygon(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                      const TVector4* const* a_ppVertices, const TPlane& a_rPlane, TINT a_iCount, TFLOAT a_fTolerance)
{
	TFLOAT fHeight = Abs(Dot(a_rPlane.AsNormal(), a_rvCentre) - a_rPlane.GetD());
	// Taking the smaller of radius and entry distance means that a later call only succeeds if it
	// finds something closer than an earlier one did.
	TFLOAT fReach = Min(a_fRadius, a_rfDistance);
	if (fHeight >= fReach - a_fTolerance) return TFALSE;
	TVector4 vCentre(a_rvCentre, 1.0f);
	if (IsPointInPolygon(a_iCount, a_ppVertices, vCentre))
	{
		a_rfDistance = fHeight;
		// The normal is the plane's own even when the centre is behind it, because fHeight is
		// unsigned.
		a_rvNormal = TVector4(a_rPlane.AsNormal(), 1.0f);
		return TTRUE;
	}
	TFLOAT fBest = fReach * fReach;
	TINT iBest = -1;
	for (TINT i = a_iCount - 1; i >= 0; --i)
	{
		TFLOAT fT;
		// The modulo joins the last vertex to the first, closing the outline.
		TFLOAT fEdgeSq = PointSegmentDistanceSq(vCentre, *a_ppVertices[i], *a_ppVertices[(i + 1) % a_iCount], fT);
		if (fEdgeSq < fBest - a_fTolerance)
		{
			fBest = fEdgeSq;
			iBest = i;
		}
	}
	if (iBest < 0) return TFALSE;
	a_rfDistance = Sqrt(fBest);
	a_rvNormal = WithW(Normalised(vCentre - *a_ppVertices[iBest]), 1.0f);
	return TTRUE;
}

TBOOL SphereVsPolygon(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                      const TVector4* const* a_ppVertices, TINT a_iCount, TFLOAT a_fTolerance)
{
	TPlane oPlane;
	// The plane comes from the first three vertices alone, so the polygon needs at least three and
	// these must not lie on one line.
	oPlane.Set(a_ppVertices[0]->AsVector3(), a_ppVertices[1]->AsVector3(), a_ppVertices[2]->AsVector3());
	return SphereVsPolygon(a_rvCentre, a_fRadius, a_rfDistance, a_rvNormal, a_ppVertices, oPlane, a_iCount, a_fTolerance);
}

TBOOL SphereVsTriangle(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                       const TTriangleRecord4& a_rTriangle, const TPlane& a_rPlane, TINT a_iCount, TFLOAT a_fTolerance)
{
	// The scratch table holds three pointers, so a_iCount must not exceed 3 in this form or the
	// one below.
	CopyToScratch(a_rTriangle);
	return SphereVsPolygon(a_rvCentre, a_fRadius, a_rfDistance, a_rvNormal, s_apScratch, a_rPlane, a_iCount,
	                       a_fTolerance);
}

TBOOL SphereVsTriangle(const TVector3& a_rvCentre, TFLOAT a_fRadius, TFLOAT& a_rfDistance, TVector4& a_rvNormal,
                       const TTriangleRecord4& a_rTriangle, TINT a_iCount, TFLOAT a_fTolerance)
{
	CopyToScratch(a_rTriangle);
	return SphereVsPolygon(a_rvCentre, a_fRadius, a_rfDistance, a_rvNormal, s_apScratch, a_iCount, a_fTolerance);
}

// Tests the face, then the vertices, then the edges, each accepted hit lowering a_rfDistance so
// that a later feature wins only if it is nearer. The return is 0 for a miss; otherwise it is a
// sum that starts from the face value, if any, and grows with every nearer vertex or edge. The
// normal belongs to the last feature accepted.
TINT SphereCastVsTriangle(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvDir,
                          const TVector4* const* a_ppVertices, TFLOAT& a_rfDistance, const TPlane& a_rPlane,
                          TVector4& a_rvNormal)
{
	TASSERT(a_fRadius >= 0);
	const TVector3& rvN = a_rPlane.AsNormal();
	TFLOAT fApproach = Dot(a_rvDir, rvN);
	// One-sided: motion leaving along the normal is ignored, though slightly outward motion below
	// 0.1 still goes on to the vertex and edge tests.
	if (fApproach >= 0.1f) return 0;
	TFLOAT fHeight = Dot(rvN, a_rvCentre) - a_rPlane.GetD();
	if (fHeight < -a_fRadius) return 0;
	const TFLOAT fEntryDistance = a_rfDistance;
	const TVector4 vEntryNormal = a_rvNormal;
	// Widens the limit so that a contact just past the end of the move is still found. A miss must
	// therefore restore the entry value.
	a_rfDistance += TRIANGLE_MARGIN;
	TINT iResult = 0;

	// The face is considered only while the sphere has not sunk past it by more than the margin;
	// deeper starts are left to the vertices and edges.
	if (fApproach < 0.0f && fHeight > a_fRadius - TRIANGLE_MARGIN)
	{
		// Height 5, radius 1 and approach -0.5 give (5 - 1) / 0.5 = 8 along the direction. Max
		// turns a tiny overlap into contact at 0.
		TFLOAT fT = Max(fHeight - a_fRadius, 0.0f) / -fApproach;
		if (fT < a_rfDistance &&
		    IsPointInTriangle(*a_ppVertices[0], *a_ppVertices[1], *a_ppVertices[2], AddScaled(a_rvCentre, a_rvDir, fT)))
		{
			a_rfDistance = fT;
			a_rvNormal = TVector4(rvN, 1.0f);
			iResult = SPHERECAST_FACE;
		}
	}

	for (TINT i = 0; i < 3; ++i)
	{
		const TVector4& rvVertex = *a_ppVertices[i];
		TINT iCount = 0;
		TFLOAT fFar = 0.0f, fNear = 0.0f;
		// Holds the sphere still and moves the vertex backwards along the direction, which gives
		// the same parameter as moving the sphere forwards.
		if (!LineVsSphere(a_rvCentre, a_fRadius, rvVertex, rvVertex - a_rvDir, &iCount, &fFar, &fNear)) continue;
		auto Qualifies = [&](TFLOAT a_fT) { return a_fT >= -TRIANGLE_MARGIN && a_fT < a_rfDistance; };
		TFLOAT fT;
		// The nearer root is the first touch. The farther one is tried when there is a single root
		// or when the near one is out of range, for instance behind the start.
		if (iCount == 2 && Qualifies(fNear))
			fT = fNear;
		else if (Qualifies(fFar))
			fT = fFar;
		else
			continue;
		fT = Max(fT, 0.0f);
		a_rfDistance = fT;
		// Points from the vertex, at its relative position on contact, to the sphere's centre; it
		// is normalised once after all the tests.
		a_rvNormal = a_rvCentre - AddScaled(rvVertex, a_rvDir, -fT);
		iResult += SPHERECAST_VERTEX;
	}

	for (TINT i = 0; i < 3; ++i)
	{
		const TVector4& vecStart = *a_ppVertices[i];
		const TVector4& vecEnd = *a_ppVertices[(i + 1) % 3];
		TPlane oEdgePlane;
		// This plane holds the edge and the direction of motion, so the sphere can only reach the
		// edge where the plane cuts it. That reduces the problem to a circle moving within the
		// plane.
		oEdgePlane.Set(vecStart.AsVector3(), vecEnd.AsVector3(), (vecEnd - a_rvDir).AsVector3());
		TFLOAT fSide = Dot(oEdgePlane.AsNormal(), a_rvCentre) - oEdgePlane.GetD();
		if (fSide < -a_fRadius || fSide > a_fRadius) continue;
		TVector4 vSectionCentre = a_rvCentre - TVector4(Scale3(oEdgePlane.AsNormal(), fSide), 0.0f);
		TASSERT(( vecStart - vecEnd ).Magnitude() >= TMath::FLOATEPSILON);
		TVector4 vOnEdge;
		ClosestPointOnLine(vSectionCentre, vecStart, vecEnd, vOnEdge);
		TVector4 vTowardsEdge = Normalised(vOnEdge - vSectionCentre);
		// The circle's radius follows from Pythagoras: sphere radius 5 and side distance 3 leave
		// 4. The range check on fSide above keeps the root's argument from going negative.
		TVector4 vNearest = AddScaled(vSectionCentre, vTowardsEdge, Sqrt(a_fRadius * a_fRadius - fSide * fSide));
		TINT iFirst, iSecond;
		// Dropping the largest component of the plane's normal keeps the projection from
		// collapsing to a line, so the 2D intersection stays well conditioned.
		OtherAxes(PlaneDominantAxis(oEdgePlane.AsNormal()), iFirst, iSecond);
		TFLOAT fZ;
		if (!LineLineIntersect2D(Project2D(vNearest, iFirst, iSecond), Project2D(vNearest + a_rvDir, iFirst, iSecond),
		                         Project2D(vecStart, iFirst, iSecond), Project2D(vecEnd, iFirst, iSecond), fZ))
			continue;
		if (!(fZ >= 0.0f && fZ < a_rfDistance)) continue;
		TVector4 vHit = AddScaled(vNearest, a_rvDir, fZ);
		// Seen from a point between the two ends, the ends lie in opposite directions and the dot
		// product is negative; a positive value means the hit is on the line but off the edge.
		if (Dot(vecStart - vHit, vecEnd - vHit) > 0.0f) continue;
		a_rfDistance = fZ;
		a_rvNormal = a_rvCentre - vNearest;
		iResult += SPHERECAST_EDGE;
	}

	if (iResult == 0)
	{
		a_rfDistance = fEntryDistance;
		return 0;
	}
	// The accepted distance is the raw contact, so this pulls it back rather than undoing the
	// widening. A head-on hit at 2 ends as 2 - 0.001 - 0.004 = 1.995.
	a_rfDistance -= TRIANGLE_MARGIN;
	a_rvNormal.Normalise();
	TFLOAT fFacing = Dot(a_rvNormal, a_rvDir);
	// A sphere already touching but sliding or moving away must not be stopped, so both outputs go
	// back to their entry values and the call is a miss.
	if (a_rfDistance < 0.0f && fFacing >= -1e-4f)
	{
		a_rfDistance = fEntryDistance;
		a_rvNormal = vEntryNormal;
		return 0;
	}
	// Only motion into the surface gets the extra skin; a grazing hit keeps its distance.
	if (fFacing <= -1e-4f) a_rfDistance -= s_fTriangleSkin;
	if (a_rfDistance < 0.0f) a_rfDistance = 0.0f;
	return iResult;
}

TINT SphereCastVsTriangle(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvDir,
                          const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance, const TPlane& a_rPlane,
                          TVector4& a_rvNormal)
{
	CopyToScratch(a_rTriangle);
	return SphereCastVsTriangle(a_rvCentre, a_fRadius, a_rvDir, s_apScratch, a_rfDistance, a_rPlane, a_rvNormal);
}

// Sweeps the centre as a point, so a_fRadius has to cover both the capsule's radius and that of
// the moving sphere. The direction must be unit length, because the closest-approach fraction is
// scaled by CAST_REACH to get a distance. A miss leaves both outputs unchanged.
TBOOL SphereCastVsCapsule(const TVector4& a_rvCentre, const TVector4& a_rvDir, const TVector4& a_rvCapStart,
                          TFLOAT a_fRadius, const TVector4& a_rvCapDir, TFLOAT a_fCapLength, TFLOAT& a_rfDistance,
                          TVector4& a_rvNormal, TFLOAT a_fSkin)
{
	const TFLOAT fReachSq = (a_fRadius + a_fSkin) * (a_fRadius + a_fSkin);
	const TVector4 vFar = AddScaled(a_rvCentre, a_rvDir, CAST_REACH);
	TFLOAT fAlong, fGapSq;
	TVector4 vAxisPoint;
	if (a_fCapLength != 0.0f)
	{
		TFLOAT fTc;
		fGapSq = SegmentSegmentClosest(a_rvCentre, vFar, a_rvCapStart, AddScaled(a_rvCapStart, a_rvCapDir, a_fCapLength),
		                               fAlong, fTc);
		vAxisPoint = AddScaled(a_rvCapStart, a_rvCapDir, a_fCapLength * fTc);
	}
	else
	{
		// A capsule of zero length is a sphere, so the closest approach is that of its one centre
		// to the ray.
		fGapSq = PointSegmentDistanceSq(a_rvCapStart, a_rvCentre, vFar, fAlong);
		vAxisPoint = a_rvCapStart;
	}
	// The bare radius decides whether there is a hit, while the skin only moves the contact
	// earlier; passing through the skin alone is a miss.
	if (!(fGapSq < a_fRadius * a_fRadius)) return TFALSE;
	// Steps back from the closest approach to the surface of a sphere around the nearest axis
	// point. A negative result, meaning the start is already within it, is rejected below.
	TFLOAT fContact = fAlong * CAST_REACH - Sqrt(fReachSq - fGapSq);
	if (fContact > a_rfDistance || fContact < 0.0f) return TFALSE;
	a_rfDistance = fContact;
	a_rvNormal = Normalised(AddScaled(a_rvCentre, a_rvDir, fContact) - vAxisPoint);
	return TTRUE;
}

// From outside this is the plain cast. From inside it looks for the exit, and there a_rvDir is the
// whole move, its length included.
TBOOL SphereCastVsCapsuleFromInside(const TVector4& a_rvCentre, const TVector4& a_rvDir, const TVector4& a_rvCapStart,
                                    TFLOAT a_fRadius, const TVector4& a_rvCapDir, TFLOAT a_fCapLength,
                                    TFLOAT& a_rfDistance, TVector4& a_rvNormal, TFLOAT a_fSkin)
{
	if (!IsPointInCapsule(a_rvCentre, a_rvCapStart, a_rvCapDir, a_fRadius, a_fCapLength))
		return SphereCastVsCapsule(a_rvCentre, a_rvDir, a_rvCapStart, a_fRadius, a_rvCapDir, a_fCapLength, a_rfDistance,
		                           a_rvNormal, a_fSkin);
	const TVector4 vEnd = a_rvCentre + a_rvDir;
	// If the move also ends inside, the surface is never crossed, since a capsule is convex.
	if (IsPointInCapsule(vEnd, a_rvCapStart, a_rvCapDir, a_fRadius, a_fCapLength)) return TFALSE;
	const TFLOAT fMove = a_rvDir.Magnitude();
	const TVector4 vBack = Negated(Normalised(a_rvDir));
	if (!SphereCastVsCapsule(vEnd, vBack, a_rvCapStart, a_fRadius, a_rvCapDir, a_fCapLength, a_rfDistance, a_rvNormal,
	                         a_fSkin))
		return TFALSE;
	// The cast ran backwards from the end, so its distance is turned round: a move of 10 with a
	// backward hit at 4 leaves the capsule at 6.
	a_rfDistance = fMove - a_rfDistance;
	return TTRUE;
}

// Static overlap of a sphere and a capsule. a_rfDepth is an upper limit on entry, so repeated
// calls keep the shallowest overlap. Reach 3, distance 2.5 and skin 0.01 give a depth of 0.51.
TBOOL SphereVsCapsule(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvCapStart, TFLOAT a_fCapRadius,
                      const TVector4& a_rvCapDir, TFLOAT a_fCapLength, TFLOAT& a_rfDepth, TVector4& a_rvNormal,
                      TFLOAT a_fSkin)
{
	TFLOAT fT;
	TFLOAT fDistanceSq =
	    PointSegmentDistanceSq(a_rvCentre, a_rvCapStart, AddScaled(a_rvCapStart, a_rvCapDir, a_fCapLength), fT);
	TFLOAT fReach = a_fRadius + a_fCapRadius;
	if (!(fDistanceSq < fReach * fReach)) return TFALSE;
	TFLOAT fDepth = fReach - Sqrt(fDistanceSq) + a_fSkin;
	if (fDepth > a_rfDepth || fDepth < -a_fRadius) return TFALSE;
	a_rfDepth = fDepth;
	a_rvNormal = Normalised(a_rvCentre - AddScaled(a_rvCapStart, a_rvCapDir, fT * a_fCapLength));
	return TTRUE;
}

// Measures reach from the axis segment, so the ends act as rounded caps rather than flat discs. A
// start already in contact is handed to TouchingContact, which can return a negative distance. The
// direction must be unit length.
TBOOL SphereCastVsCylinder(const TVector4& a_rvCentre, TFLOAT a_fRadius, const TVector4& a_rvDir,
                           const TVector4& a_rcBase, TFLOAT a_fCylRadius, const TVector4& a_rvAxis, TFLOAT a_fHeight,
                           TFLOAT& a_rfDistance, TVector4& a_rvNormal, TFLOAT a_fSkin)
{
	TASSERT(a_rfDistance > 0.0f);
	const TFLOAT fEntry = a_rfDistance;
	const TFLOAT fReach = a_fRadius + a_fCylRadius;
	if (a_fHeight == 0.0f)
	{
		TFLOAT fT;
		TFLOAT fGapSq = PointLineDistanceSq(a_rcBase, a_rvCentre, AddScaled(a_rvCentre, a_rvDir, fEntry), fT);
		if (!(fGapSq < fReach * fReach)) return TFALSE;
		TFLOAT fContact = fT * fEntry - (Sqrt(fReach * fReach - fGapSq) + a_fSkin);
		if (fContact > fEntry) return TFALSE;
		if (fContact < 0.0f)
			return TouchingContact(a_rvCentre, a_rvDir, a_rcBase, fReach, a_fSkin, fEntry, a_rfDistance, a_rvNormal);
		a_rfDistance = fContact;
		a_rvNormal = Normalised(AddScaled(a_rvCentre, a_rvDir, fContact) - a_rcBase);
		return TTRUE;
	}

	// The motion is stretched equally both ways from the start, far enough to pass the whole
	// target, so an overlap at the start shows up as a negative contact.
	const TFLOAT fL = 3.0f * (a_fRadius + a_fCylRadius + fEntry + a_fHeight);
	const TVector4 vecNear = AddScaled(a_rvCentre, a_rvDir, -fL);
	const TVector4 vecFar = AddScaled(a_rvCentre, a_rvDir, fL);
	const TVector4 vecTop = AddScaled(a_rcBase, a_rvAxis, a_fHeight);
	TFLOAT fSc, fTc;
	TFLOAT fDistanceSq = SegmentSegmentClosest(vecNear, vecFar, a_rcBase, vecTop, fSc, fTc);
	// The closest distance between two segments can't exceed the distance between any pair of
	// their ends; these checks verify the solver's result with a small allowance.
	TASSERT(fDistanceSq <= TVector4::DistanceSq( vecNear, a_rcBase ) + .01f);
	TASSERT(fDistanceSq <= TVector4::DistanceSq( vecNear, vecTop ) + .01f);
	TASSERT(fDistanceSq <= TVector4::DistanceSq( vecFar, a_rcBase ) + .01f);
	TASSERT(fDistanceSq <= TVector4::DistanceSq( vecFar, vecTop ) + .01f);
	if (!(fDistanceSq <= fReach * fReach)) return TFALSE;
	// Maps the fraction back to a distance from the start: fL 30 and fSc 0.6 give 36 - 30 = 6,
	// before the step back to the surface.
	TFLOAT fContact = 2.0f * fL * fSc - Sqrt(fReach * fReach - fDistanceSq + a_fSkin) - fL;
	if (fContact > fEntry) return TFALSE;
	if (fContact < 0.0f)
	{
		TFLOAT fT;
		PointSegmentDistanceSq(a_rvCentre, a_rcBase, vecTop, fT);
		TVector4 vAxisPoint = AddScaled(a_rcBase, vecTop - a_rcBase, fT);
		return TouchingContact(a_rvCentre, a_rvDir, vAxisPoint, fReach, a_fSkin, fEntry, a_rfDistance, a_rvNormal);
	}
	a_rfDistance = fContact - 10.0f * a_fSkin;
	TVector4 vOffset = AddScaled(a_rvCentre, a_rvDir, a_rfDistance) - AddScaled(a_rcBase, a_rvAxis, a_fHeight * fTc);
	// The pull-back of ten skins can pass the start; the distance is then replaced by the gap
	// measured at the pulled-back position.
	if (a_rfDistance < 0.0f) a_rfDistance = vOffset.Magnitude() - fReach - a_fSkin;
	a_rvNormal = Normalised(vOffset);
	return TTRUE;
}

// Treats the moving circle as a point against the segment grown by the radius: two parallel sides
// plus a round cap at each end. a_rvDir must be unit length so that side and cap distances compare
// directly.
TBOOL CircleCastVsSegment2D(const TVector2& a_rvCentre, const TVector2& a_rvDir, TFLOAT& a_rfDistance,
                            const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadius)
{
	const TVector2 vEnd = Add2(a_rvCentre, Scale2(a_rvDir, a_rfDistance));
	const TINT iStart = ClassifyPointToSegment2D(a_rvCentre, a_rvA, a_rvB);
	const TINT iEnd = ClassifyPointToSegment2D(vEnd, a_rvA, a_rvB);
	const TBOOL bBeforeA = iStart == 1 || iEnd == 1;
	const TBOOL bBeyondB = iStart == 2 || iEnd == 2;
	TBOOL bHit = TFALSE;
	// The sides matter only if the path passes over the segment's span, either by starting or
	// ending there or by crossing from one end to the other.
	if ((bBeforeA && bBeyondB) || iStart == 0 || iEnd == 0)
	{
		const TVector2 vSegment = a_rvB - a_rvA;
		TVector2 vOffset(-vSegment.y, vSegment.x);
		vOffset.Normalise();
		vOffset = Scale2(vOffset, a_fRadius);
		const TFLOAT fMotionLength = (vEnd - a_rvCentre).Magnitude();
		TFLOAT fBest = 1.0f;
		for (TFLOAT fSide = -1.0f; fSide <= 1.0f; fSide += 2.0f)
		{
			const TVector2 vShift = Scale2(vOffset, fSide);
			TFLOAT fM, fU;
			if (!LineLineIntersect2D(a_rvCentre, vEnd, Add2(a_rvA, vShift), Add2(a_rvB, vShift), fM, fU)) continue;
			if (fU < 0.0f || fU > 1.0f || fM < 0.0f || fM > fBest) continue;
			fBest = fM;
			// fM is a fraction of the motion: 0.25 of a length of 8 gives 2.
			a_rfDistance = fM * fMotionLength;
			bHit = TTRUE;
		}
	}
	// A cap can be the first contact only if the path starts or ends past that end, so the others
	// are skipped.
	const TVector2* apCaps[2] = { bBeforeA ? &a_rvA : TNULL, bBeyondB ? &a_rvB : TNULL };
	for (const TVector2* pCap : apCaps)
	{
		TFLOAT fT0, fT1;
		if (pCap == TNULL || RayVsCircle2D(a_rvCentre, a_rvDir, *pCap, a_fRadius, fT0, fT1) == 0) continue;
		if (fT0 >= 0.0f && fT0 < a_rfDistance)
		{
			a_rfDistance = fT0;
			bHit = TTRUE;
		}
	}
	return bHit;
}

// Finds how far the circle must travel along a_rvDir to come clear of the segment on the side
// a_rvNormal faces. The distance is 0 whenever the result is false.
TBOOL CircleVsSegmentPush2D(const TVector2& a_rvA, const TVector2& a_rvB, TFLOAT a_fRadius, const TVector2& a_rvNormal,
                            const TVector2& a_rvDir, const TVector2& a_rvCentre, TFLOAT& a_rfDistance)
{
	const TVector2 vSegment = a_rvB - a_rvA;
	a_rfDistance = 0.0f;
	TFLOAT fT;
	const TVector2* pEnd = TNULL;
	if (Dot2(a_rvCentre - a_rvB, vSegment) > 0.0f)
		pEnd = &a_rvB;
	else if (Dot2(a_rvCentre - a_rvA, vSegment) < 0.0f)
		pEnd = &a_rvA;
	// Past an end, only the circle around that end matters, and the push runs to where the path
	// leaves it.
	if (pEnd != TNULL)
	{
		if ((a_rvCentre - *pEnd).MagnitudeSq() > a_fRadius * a_fRadius) return TFALSE;
		if (!LargerCircleRoot(a_rvCentre, a_rvDir, *pEnd, a_fRadius, fT)) return TFALSE;
	}
	else
	{
		// The side is an infinite line one radius out along the normal, and any centre behind it
		// counts as overlapping, however deep.
		const TVector2 vOffsetPoint = Add2(a_rvA, Scale2(a_rvNormal, a_fRadius));
		if (Dot2(a_rvCentre - vOffsetPoint, a_rvNormal) >= 0.0f) return TFALSE;
		TFLOAT fBest = PUSH_SENTINEL;
		const TFLOAT fAcross = Cross2(a_rvDir, vSegment);
		// For a from (0,0) to b (10,0), normal (0,1), radius 1, centre (5,0) and direction (0,1),
		// this gives fS 1 and a final push of 1.01. Motion parallel to the segment never reaches
		// the line and keeps the sentinel.
		if (fAcross != 0.0f)
		{
			TFLOAT fS = Cross2(vOffsetPoint - a_rvCentre, vSegment) / fAcross;
			if (fS >= 0.0f && fS < PUSH_SENTINEL) fBest = fS;
		}
		const TFLOAT fAlongNormal = Cross2(a_rvDir, a_rvNormal);
		TFLOAT fPastA = (fAlongNormal != 0.0f) ? Cross2(a_rvA - a_rvCentre, a_rvNormal) / fAlongNormal : -1.0f;
		// If the path passes end a before reaching the offset line, the circle clears the segment
		// round that end, so the exit from its cap is used. The next branch does the same for b,
		// with RayVsLine2D lowering fBest.
		if (fAlongNormal != 0.0f && fPastA >= 0.0f && fPastA < fBest)
		{
			if (!LargerCircleRoot(a_rvCentre, a_rvDir, a_rvA, a_fRadius, fT)) fT = fPastA;
		}
		else if (RayVsLine2D(a_rvCentre, a_rvDir, a_rvB, a_rvNormal, fBest))
		{
			if (!LargerCircleRoot(a_rvCentre, a_rvDir, a_rvB, a_fRadius, fT)) fT = fBest;
		}
		else
			fT = fBest;
	}
	// A push of exactly 0 gets no clearance, so it stays 0.
	if (fT > 0.0f) fT += PUSH_CLEARANCE;
	a_rfDistance = fT;
	return TTRUE;
}

void DirectionalFalloff(const TVector4& a_rvPoint, const TVector4& a_rvDir, TFLOAT a_fStrength, TFLOAT a_fCompleteDist,
                        TFLOAT a_fCovered, TFLOAT& a_rfAmount, TVector4& a_rvOutDir, TFLOAT a_fLead, TFLOAT a_fStart,
                        TFLOAT a_fLimit)
{
	// This form uses the squared curve; the one below lets the caller choose.
	ApplyFalloff(a_rvPoint, a_rvDir, a_fStrength, a_fCompleteDist, a_fCovered, a_rfAmount, a_rvOutDir, TFALSE, a_fLead,
	             a_fStart, a_fLimit);
}

void DirectionalFalloff(const TVector4& a_rvPoint, const TVector4& a_rvDir, TFLOAT a_fStrength, TFLOAT a_fCompleteDist,
                        TFLOAT a_fCovered, TFLOAT& a_rfAmount, TVector4& a_rvOutDir, TBOOL a_bLinear, TFLOAT a_fLead,
                        TFLOAT a_fStart, TFLOAT a_fLimit)
{
	ApplyFalloff(a_rvPoint, a_rvDir, a_fStrength, a_fCompleteDist, a_fCovered, a_rfAmount, a_rvOutDir, a_bLinear, a_fLead,
	             a_fStart, a_fLimit);
}

void DirectionalFalloffOffset(const TVector4& a_rvPoint, const TVector4& a_rvDir, TFLOAT a_fStrength,
                              TFLOAT a_fCompleteDist, TFLOAT a_fCovered, TVector4& a_rvOutTarget, TVector4& a_rvOutBase)
{
	TFLOAT fAmount;
	// Left alone by a point beyond the limit, whose amount is 0.
	TVector4 vDir = TVector4::VEC_ZERO;
	// No linear flag is passed, so this takes the squared form. A point not behind the origin has
	// fK 0.004, which keeps nearly the full amount.
	DirectionalFalloff(a_rvPoint, a_rvDir, a_fStrength, a_fCompleteDist, a_fCovered, fAmount, vDir, 0.1f, 0.004f, 1.0f);
	// The base is the point scaled by the distance already covered, and the target lies ahead of
	// it by the falloff amount; at amount 0 the two coincide.
	a_rvOutBase = Scale(a_rvPoint, a_fCovered);
	a_rvOutTarget = AddScaled(a_rvOutBase, vDir, fAmount);
}

} // namespace TMath
} // namespace Varen
