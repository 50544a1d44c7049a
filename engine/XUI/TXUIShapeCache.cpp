/*
 * Builds an indexed triangle mesh from a figure's curved outline and lets figures with equal
 * outlines share it. On a cache miss GetShape runs Create, Triangulate and Centre in that order,
 * each working on the arrays the step before left behind. Stroke, fringe and texture coordinates
 * are derived later from the finished vertices, so a shape whose fill failed can still be stroked.
 * Positions are stored packed in 16 bits and unpacked to floats for the geometry. GetShape hands
 * out a reference that ReleaseShape must give back; the last one deletes shape and key together.
 */
#include "engine/XUI/TXUIShapeCache.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TMathGeometry.h"
#include "engine/Math/TVector2.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIFigurePoint.h"

namespace Varen {

// Read while an outline is flattened, so a new value affects shapes built afterwards. Shapes
// already cached keep their vertices, since the limit is not part of the key.
TINT TXUIShapeCache::ms_iMaxSplineSteps = TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS;

namespace {

typedef TXUIShape::PackedPosition PackedPosition;

constexpr TUINT32 ALPHA_MASK = 0xFF000000u;
// Control points per figure point: the anchor and its two handles.
constexpr TUINT32 CONTROL_POINTS_PER_POINT = 3;

// Null for 0 entries; released with delete[].
template <class T>
T* NewArray(TMemoryHeap* a_pHeap, TUINT32 a_uiCount)
{
	return (a_uiCount > 0) ? new (a_pHeap) T[a_uiCount] : TNULL;
}

TBOOL IsSamePoint(const TVector2& a_rvA, const TVector2& a_rvB)
{
	// Each axis is compared on its own, so the tolerance is a square around the point rather than
	// a circle.
	return fabsf(a_rvA.x - a_rvB.x) < TXUIShape::POINT_EPSILON && fabsf(a_rvA.y - a_rvB.y) < TXUIShape::POINT_EPSILON;
}

TVector2 Unpack(const PackedPosition& a_rvPacked)
{
	return TVector2(a_rvPacked.GetX(), a_rvPacked.GetY());
}

PackedPosition Pack(TFLOAT a_fX, TFLOAT a_fY)
{
	PackedPosition vPacked;
	vPacked.Set(a_fX, a_fY);
	return vPacked;
}

// Cubic Bezier in Bernstein form; the ends are exact.
TVector2 Bezier(const TVector2* a_pPoints, TFLOAT a_fT)
{
	if (a_fT == 0.0f) return a_pPoints[0];
	if (a_fT == 1.0f) return a_pPoints[3];
	const TFLOAT fU = 1.0f - a_fT;
	// At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125; they add up to 1, which keeps the
	// point within the hull of the four control points.
	const TFLOAT afWeights[4] = {fU * fU * fU, 3.0f * a_fT * fU * fU, 3.0f * a_fT * a_fT * fU, a_fT * a_fT * a_fT};
	TVector2 vResult(0.0f, 0.0f);
	for (TINT i = 0; i < 4; ++i) {
		vResult.x += afWeights[i] * a_pPoints[i].x;
		vResult.y += afWeights[i] * a_pPoints[i].y;
	}
	return vResult;
}

// The unit normal (e.y, -e.x) of an edge; a zero edge gives (1, 0).
TVector2 EdgeNormal(const TVector2& a_rvFrom, const TVector2& a_rvTo)
{
	// The edge (0, 0) to (10, 0) gives (0, -1). On an outline with positive signed area this side
	// is the outside, which BuildStroke and UpdateFringe build on.
	TVector2 vNormal(a_rvTo.y - a_rvFrom.y, -(a_rvTo.x - a_rvFrom.x));
	vNormal.Normalise();
	return vNormal;
}

TVector2 Scaled(const TVector2& a_rvPoint, TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	return TVector2(a_rvPoint.x * a_fScaleX, a_rvPoint.y * a_fScaleY);
}

TVector2 AddScaled(const TVector2& a_rvPoint, const TVector2& a_rvDirection, TFLOAT a_fLength)
{
	return TVector2(a_rvPoint.x + a_rvDirection.x * a_fLength, a_rvPoint.y + a_rvDirection.y * a_fLength);
}

TINT16 ToUV(TFLOAT a_fValue)
{
	const TFLOAT fScaled = a_fValue * TXUIShape::PackedUV::ONE;
	// Converting a NaN or a float beyond 32 bits to an integer is undefined, so both become 0
	// first. What remains keeps its low 16 bits and wraps: 300.0 scales to 38400, is stored as
	// -27136 and reads back as -212.0, 512 less.
	if (!(fScaled >= -2147483648.0f && fScaled < 2147483648.0f)) return 0;
	return TINT16(TUINT16(TUINT32(TINT32(fScaled))));
}

} // namespace

void TXUIShape::PackedUV::Set(TFLOAT a_fU, TFLOAT a_fV)
{
	m_iU = ToUV(a_fU);
	m_iV = ToUV(a_fV);
}

TXUIShape::TXUIShape(TMemoryHeap* a_pHeap)
    : m_pHeap(a_pHeap), m_vSize(), m_pVertices(TNULL), m_pControlPoints(TNULL), m_pIndices(TNULL),
      m_pColours(TNULL), m_pUVs(TNULL), m_uiRefCount(0), m_uiNumControlPoints(0), m_uiNumVerts(0),
      m_uiNumIndices(0), m_uiNumTriangles(0), m_bReverseWinding(TTRUE)
{
}

TXUIShape::~TXUIShape()
{
	delete[] m_pVertices;
	delete[] m_pControlPoints;
	delete[] m_pIndices;
	delete[] m_pColours;
	delete[] m_pUVs;
}

TBOOL TXUIShape::Create(const TXUIFigurePoint* a_pPoints, TUINT32 a_uiNumPoints)
{
	TASSERT(3 * TUINT64(a_uiNumPoints) < ( 1 << 16 ));
	// The limit is (65536 - 1) / 3 = 21845 points, which make 65535 control points. Testing the
	// point count before multiplying keeps the product from wrapping and the cast to 16 bits below
	// from losing anything.
	if (a_pPoints == TNULL || a_uiNumPoints == 0 || a_uiNumPoints > (MAX_COUNT - 1) / CONTROL_POINTS_PER_POINT) return TFALSE;

	delete[] m_pControlPoints;
	m_uiNumControlPoints = TUINT16(CONTROL_POINTS_PER_POINT * a_uiNumPoints);
	m_pControlPoints = NewArray<PackedPosition>(m_pHeap, m_uiNumControlPoints);
	for (TUINT32 i = 0; i < a_uiNumPoints; ++i) {
		const TXUIFigurePoint& rPoint = a_pPoints[i];
		// Anchor, outgoing handle, then incoming handle: with the next point's anchor these are
		// four consecutive entries that form one cubic. GetSegment relies on this order.
		PackedPosition* pOut = m_pControlPoints + CONTROL_POINTS_PER_POINT * i;
		pOut[0] = Pack(TXUIFigurePoint::ToPixels(rPoint.m_iX), TXUIFigurePoint::ToPixels(rPoint.m_iY));
		pOut[1] = Pack(TXUIFigurePoint::ToPixels(rPoint.m_iHandleOutX), TXUIFigurePoint::ToPixels(rPoint.m_iHandleOutY));
		pOut[2] = Pack(TXUIFigurePoint::ToPixels(rPoint.m_iHandleInX), TXUIFigurePoint::ToPixels(rPoint.m_iHandleInY));
	}
	return TTRUE;
}

TVector2 TXUIShape::GetVertex(TUINT32 a_uiIndex) const
{
	// No range check here: callers keep the index below m_uiNumVerts, mostly by taking it modulo
	// the count.
	return Unpack(m_pVertices[a_uiIndex]);
}

void TXUIShape::GetSegment(TUINT32 a_uiSegment, TVector2* a_pOut) const
{
	for (TUINT32 i = 0; i < 4; ++i) {
		TUINT32 uiIndex = CONTROL_POINTS_PER_POINT * a_uiSegment + i;
		// With 4 points there are 12 control points; segment 3 reads entries 9, 10 and 11, and its
		// fourth index, 12, wraps to the first anchor and closes the outline.
		if (uiIndex >= m_uiNumControlPoints) uiIndex = 0;
		a_pOut[i] = Unpack(m_pControlPoints[uiIndex]);
	}
}

TINT TXUIShape::CalculateSplineSteps(const TVector2* a_pControlPts)
{
	// Only the distance between the ends counts, not how far the handles bulge. With a limit of 5,
	// ends 70 pixels apart give 0.7 * 5 = 3.5, so 3 steps. One step would yield the start alone
	// and draw the curve as a straight line, hence the minimum of 2.
	TFLOAT fSpan = TVector2::Distance(a_pControlPts[0], a_pControlPts[3]) / FULL_STEP_SPAN;
	if (fSpan < 0.0f) fSpan = 0.0f;
	if (fSpan > 1.0f) fSpan = 1.0f;
	const TINT iSteps = TINT(fSpan * TFLOAT(TXUIShapeCache::ms_iMaxSplineSteps));
	return (iSteps <= 1) ? 2 : iSteps;
}

TUINT32 TXUIShape::FlattenSegments(PackedPosition* a_pOut) const
{
	// Flatten calls this twice, first with null to count and then to fill an array of exactly that
	// size. Both passes must take the same branches, so any change to what a segment adds has to
	// be made for counting and writing alike.
	const TUINT32 uiNumSegments = m_uiNumControlPoints / CONTROL_POINTS_PER_POINT;
	TUINT32 uiCount = 0;
	for (TUINT32 i = 0; i < uiNumSegments && uiCount < MAX_COUNT; ++i) {
		TVector2 avPoints[4];
		GetSegment(i, avPoints);
		const TBOOL bStartFlat = IsSamePoint(avPoints[0], avPoints[1]);
		const TBOOL bEndFlat = IsSamePoint(avPoints[2], avPoints[3]);
		// All four points coincide: the segment has no length and adds no vertex.
		if (bStartFlat && bEndFlat && IsSamePoint(avPoints[1], avPoints[2])) continue;
		// Both handles sit on their anchors, so the segment is straight. Its start is copied in
		// packed form, without a round trip through floats.
		if (bStartFlat && bEndFlat) {
			if (a_pOut != TNULL) a_pOut[uiCount] = m_pControlPoints[CONTROL_POINTS_PER_POINT * i];
			++uiCount;
			continue;
		}
		const TINT iSteps = CalculateSplineSteps(avPoints);
		if (a_pOut == TNULL) {
			uiCount += TUINT32(iSteps);
			continue;
		}
		const TFLOAT fStep = 1.0f / TFLOAT(iSteps);
		TFLOAT fT = 0.0f;
		// The end at t = 1 is left out because the next segment starts there. Four steps give t =
		// 0, 0.25, 0.5 and 0.75.
		for (TINT k = 0; k < iSteps; ++k, fT += fStep) {
			const TVector2 vPoint = Bezier(avPoints, fT);
			a_pOut[uiCount++] = Pack(vPoint.x, vPoint.y);
		}
	}
	return uiCount;
}

void TXUIShape::RemoveDuplicates()
{
	TUINT32 uiCount = m_uiNumVerts;
	// After a removal c stays where it is, so the vertex that moved up is compared too. A A A B
	// drops its first entry twice and ends as A B. The array keeps its allocated size; only the
	// count shrinks.
	for (TUINT32 c = 1; c + 1 < uiCount;) {
		TUINT32 uiRemove;
		if (m_pVertices[c - 1] == m_pVertices[c])
			uiRemove = c - 1;
		else if (m_pVertices[c] == m_pVertices[c + 1])
			uiRemove = c + 1;
		else {
			++c;
			continue;
		}
		memmove(m_pVertices + uiRemove, m_pVertices + uiRemove + 1, (uiCount - uiRemove - 1) * sizeof(PackedPosition));
		--uiCount;
	}
	m_uiNumVerts = TUINT16(uiCount);
}

TBOOL TXUIShape::Flatten()
{
	TASSERT(m_uiNumControlPoints > 0);
	delete[] m_pVertices;
	delete[] m_pIndices;
	m_pVertices = TNULL;
	m_pIndices = TNULL;
	// Pointers and counts are cleared before anything can fail, so a false return leaves an empty
	// shape and not counts that describe freed arrays.
	m_uiNumVerts = m_uiNumIndices = m_uiNumTriangles = 0;
	if (m_uiNumControlPoints == 0) return TFALSE;

	const TUINT32 uiNumVerts = FlattenSegments(TNULL);
	TASSERT(uiNumVerts < ( 1 << 16 ));
	if (uiNumVerts >= MAX_COUNT) return TFALSE;
	// An outline whose points all coincide counts 0 vertices and gets a null array. The second
	// pass then merely counts 0 again, and the call still succeeds.
	m_pVertices = NewArray<PackedPosition>(m_pHeap, uiNumVerts);
	m_uiNumVerts = TUINT16(FlattenSegments(m_pVertices));
	RemoveDuplicates();
	return TTRUE;
}

TBOOL TXUIShape::Triangulate()
{
	// Ear clipping needs an outline that does not cross itself, and IsEar needs the winding, so
	// the order is fixed. When IsSimple or ClipEars fails the vertices stay, and the outline can
	// still be stroked.
	if (!Flatten() || !IsSimple()) return TFALSE;
	UpdateWinding();
	return ClipEars();
}

TBOOL TXUIShape::IsSimple() const
{
	const TUINT32 n = m_uiNumVerts;
	for (TUINT32 j = 0; j < n; ++j) {
		const TUINT32 uiNext = (j + 1) % n;
		const TUINT32 uiPrev = (j + n - 1) % n;
		const TVector2 vJ = GetVertex(j);
		const TVector2 vJNext = GetVertex(uiNext);
		for (TUINT32 k = 0; k < n; ++k) {
			// An edge is not tested against itself or the two edges it shares a vertex with. For n
			// = 5 and j = 0 that leaves edges 2 and 3; for a triangle nothing is left, so it
			// always passes.
			if (k == j || k == uiPrev || k == uiNext) continue;
			const TVector2 vK = GetVertex(k);
			const TVector2 vKNext = GetVertex((k + 1) % n);
			// Edges can also meet end to start at equal coordinates without being neighbours by
			// number; such a meeting is not taken for a crossing.
			if (IsSamePoint(vJNext, vK) || IsSamePoint(vJ, vKNext)) continue;
			if (TMath::SegmentSegmentIntersect2D(vJ, vJNext, vK, vKNext)) return TFALSE;
		}
	}
	return TTRUE;
}

void TXUIShape::UpdateWinding()
{
	// Twice the signed area, the closing edge included: without it an outline away from the
	// origin can take the wrong sign, and then no corner passes as an ear.
	TFLOAT fSum = 0.0f;
	for (TUINT32 i = 0; i < m_uiNumVerts; ++i) {
		const TVector2 vPrev = GetVertex((i + m_uiNumVerts - 1) % m_uiNumVerts);
		const TVector2 vCurr = GetVertex(i);
		fSum += vPrev.x * vCurr.y - vPrev.y * vCurr.x;
	}
	// The square (0, 0), (10, 0), (10, 10), (0, 10) sums to 200, twice its area. The same corners
	// in the opposite order give -200 and set the flag. A sum of zero counts as not reversed.
	m_bReverseWinding = fSum < 0.0f;
}

TBOOL TXUIShape::IsEar(TUINT32 a_uiPrevVert, TUINT32 a_uiCurrVert, TUINT32 a_uiNextVert) const
{
	TASSERT(a_uiPrevVert < m_uiNumVerts);
	TASSERT(a_uiCurrVert < m_uiNumVerts);
	TASSERT(a_uiNextVert < m_uiNumVerts);
	if (a_uiPrevVert >= m_uiNumVerts || a_uiCurrVert >= m_uiNumVerts || a_uiNextVert >= m_uiNumVerts) return TFALSE;

	const TVector2 vPrev = GetVertex(a_uiPrevVert);
	const TVector2 vCurr = GetVertex(a_uiCurrVert);
	const TVector2 vNext = GetVertex(a_uiNextVert);
	const TFLOAT fCross = (vCurr.x - vPrev.x) * (vNext.y - vCurr.y) - (vCurr.y - vPrev.y) * (vNext.x - vCurr.x);
	// A convex corner turns the way the whole outline does, so its cross product has the sign of
	// the outline's area. The opposite sign means a reflex corner, whose triangle would lie
	// outside the fill.
	if ((fCross > 0.0f && m_bReverseWinding) || (fCross < 0.0f && !m_bReverseWinding)) return TFALSE;
	// A vertex on a straight run is clipped as a triangle without area and skips the tests below;
	// left in the list, it could not serve as a proper ear.
	if (fabsf(fCross) < COLLINEAR_EPSILON) return TTRUE;

	const TUINT32 n = m_uiNumVerts;
	// Runs over the whole outline, clipped vertices included, not just the remaining list. The cut
	// from vPrev to vNext must cross no edge that does not touch its ends, and no other vertex may
	// lie inside the triangle.
	for (TUINT32 i = 0; i < n; ++i) {
		if (i == a_uiPrevVert) continue;
		const TUINT32 j = (i + 1) % n;
		const TVector2 vI = GetVertex(i);
		if (i != a_uiNextVert && j != a_uiPrevVert && j != a_uiNextVert &&
		    TMath::SegmentSegmentIntersect2D(vPrev, vNext, vI, GetVertex(j)))
			return TFALSE;
		if (i != a_uiCurrVert && i != a_uiNextVert && TMath::IsPointInTriangle2D(vPrev, vCurr, vNext, vI)) return TFALSE;
	}
	return TTRUE;
}

TBOOL TXUIShape::ClipEars()
{
	const TUINT32 n = m_uiNumVerts;
	// Must come before the subtraction below: with unsigned n, n - 2 would wrap for 0 or 1.
	if (n < 3) return TFALSE;
	// Each clip removes one vertex until three are left: n - 2 triangles.
	const TUINT32 uiIndicesBufSize = 3 * (n - 2);
	TASSERT(uiIndicesBufSize < ( 1 << 16 ));
	if (uiIndicesBufSize >= MAX_COUNT) return TFALSE;

	// The clip list, circular, as links between vertex numbers.
	TUINT16* pNext = new TUINT16[n];
	TUINT16* pPrev = new TUINT16[n];
	for (TUINT32 i = 0; i < n; ++i) {
		pNext[i] = TUINT16((i + 1) % n);
		pPrev[i] = TUINT16((i + n - 1) % n);
	}
	TUINT16* pIndices = NewArray<TUINT16>(m_pHeap, uiIndicesBufSize);
	TUINT32 uiCurrIndex = 0;
	TUINT32 uiListSize = n;
	TUINT32 uiCursor = 0;
	// Candidates tried since the last clip; a whole turn of the list without an ear ends it.
	TUINT32 uiMisses = 0;
	TBOOL bClipped = TTRUE;
	while (uiListSize > 0) {
		const TUINT32 uiPrevVert = pPrev[uiCursor];
		const TUINT32 uiNextVert = pNext[uiCursor];
		// The last three vertices are taken without a test, as they are the final triangle. A
		// square in positive order gives 3 0 1 and then 3 1 2, filling exactly 3 * (4 - 2) = 6
		// indices.
		if (uiListSize > 3 && !IsEar(uiPrevVert, uiCursor, uiNextVert)) {
			uiCursor = uiNextVert;
			if (++uiMisses < uiListSize) continue;
			bClipped = TFALSE;
			break;
		}
		uiMisses = 0;
		pIndices[uiCurrIndex++] = TUINT16(uiPrevVert);
		pIndices[uiCurrIndex++] = TUINT16(uiCursor);
		pIndices[uiCurrIndex++] = TUINT16(uiNextVert);
		if (uiListSize == 3) break;
		// Unlinks the clipped vertex from both neighbours. Its own links go stale, so the cursor
		// must move on to a vertex still in the list.
		pNext[uiPrevVert] = TUINT16(uiNextVert);
		pPrev[uiNextVert] = TUINT16(uiPrevVert);
		--uiListSize;
		uiCursor = uiNextVert;
	}
	delete[] pNext;
	delete[] pPrev;

	if (!bClipped) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "XUI shape: no ear left among %u of %u vertices; drawn without a fill",
		           uiListSize, n);
		// Triangles found so far are discarded, so a shape has either a complete fill or no
		// indices at all.
		delete[] pIndices;
		return TFALSE;
	}
	// Nothing is released here because Flatten has already freed the old indices and set the
	// pointer to null.
	m_pIndices = pIndices;
	m_uiNumIndices = TUINT16(uiCurrIndex);
	m_uiNumTriangles = TUINT16(uiCurrIndex / 3);
	return TTRUE;
}

void TXUIShape::Centre()
{
	// The maxima start at 0, so the box is measured from the origin and negative coordinates do
	// not widen it. Vertices from 0 to 40 by 0 to 20 give a size of (40, 20) and a move of (-20,
	// -10). A second call would measure the moved vertices and halve the size, so this runs once
	// per outline.
	TINT16 iMaxX = 0;
	TINT16 iMaxY = 0;
	for (TUINT32 i = 0; i < m_uiNumVerts; ++i) {
		if (m_pVertices[i].m_iX > iMaxX) iMaxX = m_pVertices[i].m_iX;
		if (m_pVertices[i].m_iY > iMaxY) iMaxY = m_pVertices[i].m_iY;
	}
	m_vSize = PackedPosition(iMaxX, iMaxY);
	const PackedPosition vOffset = Pack(-m_vSize.GetX() / 2.0f, -m_vSize.GetY() / 2.0f);
	// The move is added in packed units, the same amount for every point, so distances between
	// points survive exactly and control points stay aligned with the vertices.
	const auto fnMove = [&vOffset](PackedPosition& a_rvPoint) {
		a_rvPoint.m_iX = TINT16(a_rvPoint.m_iX + vOffset.m_iX);
		a_rvPoint.m_iY = TINT16(a_rvPoint.m_iY + vOffset.m_iY);
	};
	for (TUINT32 i = 0; i < m_uiNumControlPoints; ++i) fnMove(m_pControlPoints[i]);
	for (TUINT32 i = 0; i < m_uiNumVerts; ++i) fnMove(m_pVertices[i]);
}

TBOOL TXUIShape::BuildStroke(TFLOAT a_fWidth, TVector2* a_pOut, TFLOAT a_fScaleX, TFLOAT a_fScaleY) const
{
	const TUINT32 n = m_uiNumVerts;
	if (n == 0 || a_pOut == TNULL) return TFALSE;
	TVector2 vFirstNormal(1.0f, 0.0f);
	for (TUINT32 i = 0; i < n; ++i) {
		// Scaling comes before the normal is taken, so the band keeps its width in pixels even
		// when the two scales differ.
		const TVector2 vCurr = Scaled(GetVertex(i), a_fScaleX, a_fScaleY);
		const TVector2 vNext = Scaled(GetVertex((i + 1) % n), a_fScaleX, a_fScaleY);
		const TVector2 vNormal = EdgeNormal(vCurr, vNext);
		if (i == 0) vFirstNormal = vNormal;
		// Each edge writes both its ends with its own normal. At a corner the strip therefore
		// holds the offsets of both edges and fills the wedge between them. The caller's array
		// must have room for the closing pair as well: 18 points for 4 vertices.
		a_pOut[4 * i] = vCurr;
		a_pOut[4 * i + 1] = AddScaled(vCurr, vNormal, a_fWidth);
		a_pOut[4 * i + 2] = vNext;
		a_pOut[4 * i + 3] = AddScaled(vNext, vNormal, a_fWidth);
	}
	const TVector2 vFirst = Scaled(GetVertex(0), a_fScaleX, a_fScaleY);
	a_pOut[4 * n] = vFirst;
	a_pOut[4 * n + 1] = AddScaled(vFirst, vFirstNormal, a_fWidth);
	return TTRUE;
}

TXUIShape* TXUIShape::CreateFringe(TFLOAT a_fScaleX, TFLOAT a_fScaleY, TUINT32 a_uiColour)
{
	// Triangulate stops before this step for an outline that crosses itself, which would leave the
	// constructor's value in place and could put the fringe on the wrong side.
	UpdateWinding();
	const TUINT32 uiNumFringeVerts = 2 * TUINT32(m_uiNumVerts);
	TASSERT(uiNumFringeVerts + 2 < ( 1 << 16 ));
	if (m_uiNumVerts == 0 || uiNumFringeVerts + 2 >= MAX_COUNT) return TNULL;

	TXUIShape* pShape = new (m_pHeap) TXUIShape(m_pHeap);
	// The counts are set first because UpdateFringe rejects a shape without exactly two vertices
	// per outline vertex. For 4 vertices: 8 fringe vertices, 10 indices and 8 triangles.
	pShape->m_uiNumVerts = pShape->m_uiNumTriangles = TUINT16(uiNumFringeVerts);
	pShape->m_uiNumIndices = TUINT16(uiNumFringeVerts + 2);
	pShape->m_pVertices = NewArray<PackedPosition>(m_pHeap, pShape->m_uiNumVerts);
	pShape->m_pIndices = NewArray<TUINT16>(m_pHeap, pShape->m_uiNumIndices);
	pShape->m_pColours = NewArray<TUINT32>(m_pHeap, pShape->m_uiNumVerts);
	UpdateFringe(pShape, a_fScaleX, a_fScaleY);
	pShape->SetFringeColour(a_uiColour);
	// A closed strip around the outline.
	for (TUINT32 i = 0; i < uiNumFringeVerts; ++i) pShape->m_pIndices[i] = TUINT16(i);
	pShape->m_pIndices[uiNumFringeVerts] = 0;
	pShape->m_pIndices[uiNumFringeVerts + 1] = 1;
	return pShape;
}

void TXUIShape::UpdateFringe(TXUIShape* a_pFringe, TFLOAT a_fScaleX, TFLOAT a_fScaleY) const
{
	const TUINT32 n = m_uiNumVerts;
	TASSERT(a_pFringe != TNULL && a_pFringe->m_uiNumVerts == n * 2);
	if (a_pFringe == TNULL || n == 0 || a_pFringe->m_uiNumVerts != n * 2) return;
	TASSERT(a_pFringe->m_uiNumTriangles == a_pFringe->m_uiNumVerts);
	TASSERT(a_pFringe->m_uiNumIndices == a_pFringe->m_uiNumVerts + 2);

	// Rewrites positions alone; indices and colours do not depend on the scale. The side comes
	// from m_bReverseWinding, which CreateFringe has brought up to date.
	for (TUINT32 k = 0; k < n; ++k) {
		const TVector2 vPrev = Scaled(GetVertex((k + n - 1) % n), a_fScaleX, a_fScaleY);
		const TVector2 vCurr = Scaled(GetVertex(k), a_fScaleX, a_fScaleY);
		const TVector2 vNext = Scaled(GetVertex((k + 1) % n), a_fScaleX, a_fScaleY);
		const TVector2 vPrevNormal = EdgeNormal(vPrev, vCurr);
		const TVector2 vNextNormal = EdgeNormal(vCurr, vNext);
		TVector2 vMitre(vPrevNormal.x + vNextNormal.x, vPrevNormal.y + vNextNormal.y);
		vMitre.Normalise();
		// The mitre's length grows as 1 / cos of half the turn; a corner that turns back on
		// itself keeps FRINGE_MAX_OFFSET.
		const TFLOAT fCos = vMitre.x * vPrevNormal.x + vMitre.y * vPrevNormal.y;
		// At a right angle fCos is about 0.707 and the offset 1.5 / 0.707, about 2.12 pixels,
		// which keeps the fringe 1.5 pixels wide along both edges. The cap of 6 takes over once
		// |fCos| is 0.25 or less, so the division never meets zero.
		TFLOAT fOffset = (fabsf(fCos) * FRINGE_MAX_OFFSET > FRINGE_WIDTH) ? FRINGE_WIDTH / fCos
		                 : (fCos < 0.0f)                                 ? -FRINGE_MAX_OFFSET
		                                                                 : FRINGE_MAX_OFFSET;
		if (m_bReverseWinding) fOffset = -fOffset;
		const TVector2 vOuter = AddScaled(vCurr, vMitre, fOffset);
		a_pFringe->m_pVertices[2 * k] = Pack(vCurr.x, vCurr.y);
		a_pFringe->m_pVertices[2 * k + 1] = Pack(vOuter.x, vOuter.y);
	}
}

void TXUIShape::SetFringeColour(TUINT32 a_uiColour)
{
	if (m_pColours == TNULL) return;
	// Relies on UpdateFringe putting outline vertices at even places and outer ones at odd places.
	// 0xFF336699 becomes 0x00336699 outside, so the edge fades out without changing its hue.
	for (TUINT32 i = 0; i < m_uiNumVerts; ++i) m_pColours[i] = (i & 1) ? (a_uiColour & ~ALPHA_MASK) : a_uiColour;
}

void TXUIShape::ComputeUVs(const T2GUITransform& a_rTransform, TFLOAT a_fScaleX, TFLOAT a_fScaleY, TFLOAT a_fWidth,
                           TFLOAT a_fHeight, TFLOAT a_fUMax, TFLOAT a_fVMax)
{
	if (m_pUVs == TNULL) m_pUVs = NewArray<PackedUV>(m_pHeap, m_uiNumVerts);
	const TFLOAT fWidth = a_fScaleX * a_fWidth;
	const TFLOAT fHeight = a_fScaleY * a_fHeight;
	if (fWidth == 0.0f || fHeight == 0.0f) return;

	const T2GUIFixedVector2& rRow0 = a_rTransform.m_Rot[0];
	const T2GUIFixedVector2& rRow1 = a_rTransform.m_Rot[1];
	const TVector2& rvPosition = a_rTransform.GetPosition();
	for (TUINT32 i = 0; i < m_uiNumVerts; ++i) {
		const TVector2 vVertex = GetVertex(i);
		// Vertices are centred on the origin by now, so half the box is added to start at 0. In a
		// box 40 wide, unscaled, x = 10 gives (10 + 20) / 40 = 0.75 of a_fUMax.
		TFLOAT fU = (vVertex.x * a_fScaleX + fWidth / 2.0f) / fWidth * a_fUMax;
		TFLOAT fV = (vVertex.y * a_fScaleY + fHeight / 2.0f) / fHeight * a_fVMax;
		fU = (fU < 0.0f) ? 0.0f : (fU > a_fUMax) ? a_fUMax : fU;
		fV = (fV < 0.0f) ? 0.0f : (fV > a_fVMax) ? a_fVMax : fV;
		m_pUVs[i].Set(rRow0.GetX() * (fU - 0.5f) + rRow1.GetX() * (fV - 0.5f) + rvPosition.x + 0.5f,
		              rRow0.GetY() * (fU - 0.5f) + rRow1.GetY() * (fV - 0.5f) + rvPosition.y + 0.5f);
	}
}

void* TXUIShapeCache::HeapAllocator::Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment)
{
	return TMemory::AllocAligned(a_uiAlignment, a_uiSize, m_pHeap);
}

void* TXUIShapeCache::HeapAllocator::Malloc(TUINT32 a_uiSize)
{
	return TMemory::Alloc(a_uiSize, m_pHeap);
}

void TXUIShapeCache::HeapAllocator::Free(void* a_pMem)
{
	if (a_pMem == TNULL) return;
	// Must match Malloc: a block goes back to the heap it was taken from, or to the global one
	// when there is none.
	if (m_pHeap != TNULL)
		TMemory::FreeOnHeap(m_pHeap, a_pMem);
	else
		TMemory::Free(a_pMem);
}

TINT TXUIShapeCache::Comparator::Compare(const TXUIShapeParams* a_pA, const TXUIShapeParams* a_pB) const
{
	if (a_pA->m_uiNumPoints < a_pB->m_uiNumPoints) return -1;
	if (a_pB->m_uiNumPoints < a_pA->m_uiNumPoints) return 1;
	for (TUINT32 i = 0; i < a_pA->m_uiNumPoints; ++i) {
		// The point operator decides whether two records differ; the raw bytes of the whole arrays
		// then decide the order. That order says nothing about which coordinates are larger, it
		// just has to be repeatable.
		if (a_pA->m_pPoints[i] != a_pB->m_pPoints[i]) {
			const TINT iOrder = memcmp(a_pA->m_pPoints, a_pB->m_pPoints, a_pA->m_uiNumPoints * sizeof(TXUIFigurePoint));
			return (iOrder < 0) ? -1 : TINT(iOrder > 0);
		}
	}
	return 0;
}

TXUIShapeCache::TXUIShapeCache(TMemoryHeap* a_pHeap)
    : m_pHeap(a_pHeap), m_oAllocator(a_pHeap), m_oFigureToShapeMap(&m_oAllocator)
{
}

TXUIShapeCache::~TXUIShapeCache()
{
	TASSERT(m_oFigureToShapeMap.IsEmpty());
	// The map holds plain pointers, so anything left over is deleted by hand. A figure that still
	// kept its shape would be left with a dangling pointer.
	for (ShapeMap::Iterator it = m_oFigureToShapeMap.Begin(); it != m_oFigureToShapeMap.End(); it++) {
		delete it->second;
		delete it->first;
	}
	m_oFigureToShapeMap.Clear();
}

TXUIShape* TXUIShapeCache::GetShape(TXUIShapeParams* a_pKey)
{
	TASSERT(a_pKey != TNULL && a_pKey->m_pPoints != TNULL);
	if (a_pKey == TNULL || a_pKey->m_pPoints == TNULL) {
		// The key belongs to this method on every path: deleted here and on a hit, stored on a
		// miss. The caller must not touch it afterwards.
		delete a_pKey;
		return TNULL;
	}

	ShapeMap::Iterator it = m_oFigureToShapeMap.Find(a_pKey);
	if (it != m_oFigureToShapeMap.End()) {
		TXUIShape* pShape = it->second;
		TASSERT(pShape->m_uiRefCount < ( 1 << 16 ) - 1);
		// A shape whose count is full is not shared further: the key gets a shape of its own.
		if (pShape->m_uiRefCount < MAX_REFS) {
			++pShape->m_uiRefCount;
			delete a_pKey;
			return pShape;
		}
	}

	TXUIShape* pShape = new (m_pHeap) TXUIShape(m_pHeap);
	const TBOOL bRes = pShape->Create(a_pKey->m_pPoints, a_pKey->m_uiNumPoints);
	TASSERT(TTRUE == bRes);
	if (bRes) {
		// A failed fill is not an error here, as the vertices may still serve for a stroke. Centre
		// has to follow, because it measures the vertices that flattening produces.
		pShape->Triangulate();
		pShape->Centre();
	}
	pShape->m_uiRefCount = 1;
	// Even a shape whose Create failed is stored and returned, empty. Compare reads the key's
	// points on later lookups, so they must stay valid while the entry is in the map.
	m_oFigureToShapeMap.Insert(a_pKey, pShape);
	return pShape;
}

void TXUIShapeCache::ReleaseShape(TXUIShape* a_pShape)
{
	if (a_pShape == TNULL) return;
	TASSERT(a_pShape->m_uiRefCount > 0);
	// The test for 0 keeps the 16-bit count from wrapping to 65535 on a shape that has no
	// references, such as a fringe.
	if (a_pShape->m_uiRefCount == 0 || --a_pShape->m_uiRefCount > 0) return;

	// A shape does not know its key, so the entry is found by walking the map, at a cost that
	// grows with the number of cached shapes.
	for (ShapeMap::Iterator it = m_oFigureToShapeMap.Begin(); it != m_oFigureToShapeMap.End(); it++) {
		if (it->second != a_pShape) continue;
		// The key is read before Remove, after which the iterator must not be used, and deleted
		// once the map has let go of it.
		TXUIShapeParams* pKey = it->first;
		m_oFigureToShapeMap.Remove(it);
		delete a_pShape;
		delete pKey;
		return;
	}
}

} // namespace Varen
