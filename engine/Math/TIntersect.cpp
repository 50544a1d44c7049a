/*
 * Tests boxes for overlap, casts moving boxes against boxes, planes and triangles, and maps flag
 * bits to a surface entry. The overlap tests return at the first axis that separates the shapes.
 * The casts read a_rfDistance as the farthest distance allowed and overwrite it on a hit; the
 * triangle cast lowers it with each nearer hit, so later passes compete with the best so far. No
 * state is kept between calls.
 */
#include "engine/Math/TIntersect.h"

#include <cfloat>

#include "engine/Math/TGeometryOps.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathCollision.h"

namespace Varen {

using namespace TGeometryOps;

// FromFlags pairs entry i with flag bit 8 + i, so the order of the entries must match the bits.
const TSurfaceType g_aSurfaceTypes[SURFACETYPE_COUNT] = {
	{ 0, 0, "surface_dust(default)" }, { 1, 1, "surface_rock" },  { 2, 2, "surface_sand" },
	{ 3, 3, "surface_goo" },           { 4, 4, "surface_water" }, { 5, 5, "surface_metal" },
	{ 6, 6, "surface_grass" },         { 7, 7, "surface_wood" },
};

const TSurfaceType& TSurfaceType::FromFlags(TUINT32 a_uiFlags)
{
	// The lowest set bit wins: 0x0600 has bits 9 and 10 set and gives entry 1. With none of these
	// bits set, entry 0 is the default.
	for (TINT i = 0; i < SURFACETYPE_COUNT; ++i)
		if (a_uiFlags & (1u << (8 + i))) return g_aSurfaceTypes[i];
	return g_aSurfaceTypes[0];
}

namespace {

TVector4 CornerOf(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvSign)
{
	return TVector4(a_rvCentre.x + a_rvSign.x * a_rvHalf.x, a_rvCentre.y + a_rvSign.y * a_rvHalf.y,
	                a_rvCentre.z + a_rvSign.z * a_rvHalf.z, a_rvCentre.w);
}

} // namespace

namespace TIntersect {

TBOOL AABBVsAABB(const TVector4& a_rvCentreA, const TVector4& a_rvHalfA, const TVector4& a_rvCentreB,
                 const TVector4& a_rvHalfB)
{
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fCentreA = Component(a_rvCentreA, i), fHalfA = Component(a_rvHalfA, i);
		TFLOAT fCentreB = Component(a_rvCentreB, i), fHalfB = Component(a_rvHalfB, i);
		// The negated form makes a NaN bound count as no overlap.
		if (!(fCentreB + fHalfB >= fCentreA - fHalfA && fCentreA + fHalfA >= fCentreB - fHalfB)) return TFALSE;
	}
	return TTRUE;
}

// Separating axis test over 15 directions: the three world axes, B's three axes and their nine
// cross products. The shapes are apart when the centre offset along a direction exceeds the sum of
// both projected half sizes; equality counts as touching and overlaps.
TBOOL AABBVsOBB(const TVector4& a_rvCentreA, const TVector4& a_rvHalfA, const TVector4& a_rvCentreB,
                const TMatrix44& a_rRotation, const TVector4& a_rvHalfB)
{
	const TFLOAT afA[3] = { a_rvHalfA.x, a_rvHalfA.y, a_rvHalfA.z };
	const TFLOAT afB[3] = { a_rvHalfB.x, a_rvHalfB.y, a_rvHalfB.z };
	const TFLOAT afT[3] = { a_rvCentreB.x - a_rvCentreA.x, a_rvCentreB.y - a_rvCentreA.y, a_rvCentreB.z - a_rvCentreA.z };
	// R[i][j]: world component i of B's axis j.
	TFLOAT aafR[3][3], aafAbs[3][3];
	for (TINT j = 0; j < 3; ++j)
	{
		const TVector4& rvAxis = a_rRotation.AsBasisVector4(j);
		for (TINT i = 0; i < 3; ++i)
		{
			aafR[i][j] = Component(rvAxis, i);
			aafAbs[i][j] = TMath::Abs(aafR[i][j]);
		}
	}

	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fRadiusB = aafAbs[i][0] * afB[0] + aafAbs[i][1] * afB[1] + aafAbs[i][2] * afB[2];
		if (TMath::Abs(afT[i]) > afA[i] + fRadiusB) return TFALSE;
	}
	for (TINT j = 0; j < 3; ++j)
	{
		TFLOAT fProjection = afT[0] * aafR[0][j] + afT[1] * aafR[1][j] + afT[2] * aafR[2][j];
		TFLOAT fRadiusA = aafAbs[0][j] * afA[0] + aafAbs[1][j] * afA[1] + aafAbs[2][j] * afA[2];
		if (TMath::Abs(fProjection) > fRadiusA + afB[j]) return TFALSE;
	}
	// World axis i x B axis j.
	for (TINT i = 0; i < 3; ++i)
	{
		// The cross product has no component along i, so only i1 and i2 enter. It is left
		// unnormalised because both sides of the comparison scale alike; for exactly parallel axes
		// the projection is zero and separates nothing.
		TINT i1 = (i + 1) % 3, i2 = (i + 2) % 3;
		for (TINT j = 0; j < 3; ++j)
		{
			TINT j1 = (j + 1) % 3, j2 = (j + 2) % 3;
			TFLOAT fProjection = afT[i2] * aafR[i1][j] - afT[i1] * aafR[i2][j];
			TFLOAT fRadiusA = afA[i1] * aafAbs[i2][j] + afA[i2] * aafAbs[i1][j];
			TFLOAT fRadiusB = afB[j1] * aafAbs[i][j2] + afB[j2] * aafAbs[i][j1];
			if (TMath::Abs(fProjection) > fRadiusA + fRadiusB) return TFALSE;
		}
	}
	return TTRUE;
}

// Intersects the time intervals in which the boxes overlap on each axis. The result is in
// multiples of a_rvVelocity: half sizes of 1, a gap of 5 and a speed of 2 enter at (5 - 2) / 2 =
// 1.5 and leave at 3.5.
TBOOL AABBSweepVsAABB(const TVector4& a_rvCentreA, const TVector4& a_rvHalfA, const TVector4& a_rvVelocity,
                      const TVector4& a_rvCentreB, const TVector4& a_rvHalfB, TVector4& a_rvNormal,
                      TFLOAT& a_rfDistance)
{
	TFLOAT fEnter = -FLT_MAX;
	TFLOAT fExit = FLT_MAX;
	TINT iAxis = -1;
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fSpeed = Component(a_rvVelocity, i);
		TFLOAT fCentreA = Component(a_rvCentreA, i), fHalfA = Component(a_rvHalfA, i);
		TFLOAT fCentreB = Component(a_rvCentreB, i), fHalfB = Component(a_rvHalfB, i);
		TFLOAT fGap = fCentreB - fCentreA;
		TFLOAT fReach = fHalfA + fHalfB;
		TFLOAT fAxisEnter, fAxisExit;
		if (fSpeed < -TFLOAT_EPSILON)
		{
			// A box already past B on this axis can never reach it; this also keeps fAxisExit from
			// being negative.
			if (fCentreB - fHalfB > fCentreA + fHalfA) return TFALSE;
			fAxisEnter = (fGap + fReach) / fSpeed;
			fAxisExit = (fGap - fReach) / fSpeed;
		}
		else if (fSpeed > TFLOAT_EPSILON)
		{
			if (fCentreA - fHalfA > fCentreB + fHalfB) return TFALSE;
			fAxisEnter = (fGap - fReach) / fSpeed;
			fAxisExit = (fGap + fReach) / fSpeed;
		}
		else
		{
			// Without motion on this axis the boxes must already overlap by at least the epsilon,
			// so resting contact is a miss here, unlike in AABBVsAABB.
			if (fGap - fReach > -TFLOAT_EPSILON || fGap + fReach < TFLOAT_EPSILON) return TFALSE;
			continue;
		}
		if (fAxisEnter > fEnter)
		{
			// The axis entered last is the one on which contact happens, so it supplies the
			// normal.
			fEnter = fAxisEnter;
			iAxis = i;
		}
		fExit = TMath::Min(fExit, fAxisExit);
	}
	if (fExit < fEnter || fEnter > a_rfDistance) return TFALSE;
	a_rvNormal.Set(0.0f, 0.0f, 0.0f, 1.0f);
	// The normal opposes the motion: moving along +x gives (-1, 0, 0). If no axis moves, iAxis
	// stays -1 and the normal's x, y and z stay zero.
	if (iAxis >= 0) Component(a_rvNormal, iAxis) = -TMath::Sign(Component(a_rvVelocity, iAxis));
	a_rfDistance = (fEnter > 0.0f) ? fEnter : 0.0f;
	return TTRUE;
}

TINT AABBSweepVsPlane(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDir,
                      const TPlane& a_rPlane, TFLOAT& a_rfDistance)
{
	const TVector3& rvNormal = a_rPlane.AsNormal();
	TFLOAT fApproach = Dot(a_rvDir, rvNormal);
	// Moving along or away from the plane is a miss even when the box straddles it, because this
	// test comes first.
	if (fApproach >= 0.0f) return SWEEPRESULT_MISS;
	TFLOAT fRadius = a_rvHalf.x * TMath::Abs(rvNormal.x) + a_rvHalf.y * TMath::Abs(rvNormal.y) +
	                 a_rvHalf.z * TMath::Abs(rvNormal.z);
	TFLOAT fCentreDistance = Dot(a_rvCentre, rvNormal);
	if (TMath::Abs(fCentreDistance - a_rPlane.GetD()) <= fRadius)
	{
		a_rfDistance = 0.0f;
		return SWEEPRESULT_STRADDLING;
	}
	// Fraction of the cast at which the nearest corner meets the plane. With normal +y, D 0,
	// centre height 5, half height 1 and a cast of 10 straight down, it is (1 + 0 - 5) / -10 =
	// 0.4, a distance of 4. A box behind the plane gets a negative fraction.
	TFLOAT fT = (fRadius + a_rPlane.GetD() - fCentreDistance) / (fApproach * a_rfDistance);
	if (fT < 0.0f || fT > 1.0f) return SWEEPRESULT_MISS;
	a_rfDistance = Scale(a_rvDir, fT * a_rfDistance).Magnitude();
	return SWEEPRESULT_HIT;
}

TBOOL AABBSweepVsTriangle(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDir,
                          const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance)
{
	TVector4 vNormal;
	TMath::TriangleNormal(vNormal, a_rTriangle);
	// Only triangles that face against the motion can be hit.
	if (Dot(vNormal, a_rvDir) >= 0.0f) return TFALSE;

	TBOOL bHit = TFALSE;
	for (const TVector4& rvSign : TMath::BOXCORNERS)
	{
		TFLOAT fT;
		if (TMath::RayVsTriangle(CornerOf(a_rvCentre, a_rvHalf, rvSign), a_rvDir, a_rTriangle, fT) &&
		    fT > -TFLOAT_EPSILON && fT < a_rfDistance)
		{
			a_rfDistance = fT;
			bHit = TTRUE;
			if (fT <= 0.0f) return TTRUE;
		}
	}

	// A box moving onto a fixed vertex equals the vertex moving backwards onto a fixed box, which
	// finds vertices that strike a box face between its corners.
	TVector3 vBackwards(-a_rvDir.x, -a_rvDir.y, -a_rvDir.z);
	for (TINT i = 0; i < 3; ++i)
	{
		TFLOAT fT;
		if (TMath::RayVsBox(a_rTriangle[i].AsVector3(), vBackwards, a_rvCentre.AsVector3(), a_rvHalf.AsVector3(), fT) &&
		    fT > -TFLOAT_EPSILON && fT < a_rfDistance)
		{
			a_rfDistance = fT;
			bHit = TTRUE;
			if (fT <= 0.0f) return TTRUE;
		}
	}

	TVector4 avEdges[3];
	TMath::TriangleEdgeDirections(a_rTriangle, avEdges);
	for (const auto& rEdge : TMath::BOXEDGES)
	{
		// The sum of an edge's two corner signs points outwards from the box through that edge, so
		// a negative dot product marks a trailing edge.
		if (Dot(rEdge[0] + rEdge[1], a_rvDir) < 0.0f) continue;
		TINT iAxis = DominantAxis(rEdge[1] - rEdge[0]);
		TFLOAT fLength = 2.0f * Component(a_rvHalf, iAxis);
		if (TMath::SegmentSweepVsTriangle(CornerOf(a_rvCentre, a_rvHalf, rEdge[0]), CornerOf(a_rvCentre, a_rvHalf, rEdge[1]),
		                                  fLength, a_rvDir, a_rTriangle, avEdges, a_rfDistance))
		{
			bHit = TTRUE;
			if (a_rfDistance <= 0.0f) return TTRUE;
		}
	}
	return bHit;
}

TVector4& SweptAABBBounds(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDir,
                          TFLOAT a_fDistance, TVector4& a_rvCentreOut, TVector4& a_rvHalfOut)
{
	// The bounds are centred on the middle of the path and grow by half the move: centre 0, half
	// size 1 and a move of 4 give centre 2 and half size 3, covering -1 to 5.
	TVector4 vHalfMove = Scale(a_rvDir, a_fDistance / 2.0f);
	a_rvCentreOut.Set(a_rvCentre.x + vHalfMove.x, a_rvCentre.y + vHalfMove.y, a_rvCentre.z + vHalfMove.z, a_rvDir.w);
	a_rvHalfOut.Set(a_rvHalf.x + TMath::Abs(vHalfMove.x), a_rvHalf.y + TMath::Abs(vHalfMove.y),
	                a_rvHalf.z + TMath::Abs(vHalfMove.z), a_rvDir.w);
	return a_rvCentreOut;
}

} // namespace TIntersect
} // namespace Varen
