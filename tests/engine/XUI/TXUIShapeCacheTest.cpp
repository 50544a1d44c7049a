/*
 * Checks how figure outlines become shapes: flattened into vertices, centred, cut into triangles,
 * shared by key, and given strokes, fringes and texture coordinates. Outlines are built in pixels
 * by the helpers, then passed through the fixture's Get, which copies the outline, hands the cache
 * a key over that copy and records one reference per call. The fixture's destructor gives those
 * references back, so a test that releases shapes itself must also empty the record. The step
 * limit for curves is a static shared by all tests; it has to be set before Get, since the shape
 * is flattened there, and is restored afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <utility>
#include <vector>

#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TVector2.h"
#include "engine/XUI/TXUIFigurePoint.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

typedef std::vector<TXUIFigurePoint> ShapeCacheOutline;

// A point from pixels: the anchor, the handle after it and the handle before the next anchor.
TXUIFigurePoint ShapeCachePoint(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fOutX, TFLOAT a_fOutY, TFLOAT a_fInX, TFLOAT a_fInY)
{
	// Zeroing the point leaves m_uiCurved at 0 even when the handles describe a curve. Tests set
	// the flag by hand when they want a different key for the same points.
	TXUIFigurePoint oPoint{};
	// Units are sixteenths of a pixel, so 10 pixels are stored as 160.
	oPoint.m_iX = TXUIFigurePoint::ToUnits(a_fX);
	oPoint.m_iY = TXUIFigurePoint::ToUnits(a_fY);
	oPoint.m_iHandleOutX = TXUIFigurePoint::ToUnits(a_fOutX);
	oPoint.m_iHandleOutY = TXUIFigurePoint::ToUnits(a_fOutY);
	oPoint.m_iHandleInX = TXUIFigurePoint::ToUnits(a_fInX);
	oPoint.m_iHandleInY = TXUIFigurePoint::ToUnits(a_fInY);
	return oPoint;
}

// Straight edges: each handle lies on its end of the segment.
ShapeCacheOutline ShapeCachePolygon(const std::vector<std::pair<TFLOAT, TFLOAT>>& a_rCorners)
{
	ShapeCacheOutline vecOutline;
	for (size_t i = 0; i < a_rCorners.size(); ++i) {
		const auto& rCurr = a_rCorners[i];
		// The index wraps so that the last point's second handle lies on the first corner. For the
		// square, the point at (0, 10) gets its handle at (0, 0), which makes the closing edge
		// straight too.
		const auto& rNext = a_rCorners[(i + 1) % a_rCorners.size()];
		vecOutline.push_back(ShapeCachePoint(rCurr.first, rCurr.second, rCurr.first, rCurr.second, rNext.first, rNext.second));
	}
	return vecOutline;
}

ShapeCacheOutline ShapeCacheSquare()
{
	return ShapeCachePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// Twice the signed area of the fan of triangles, and of the outline.
TFLOAT ShapeCacheTriangleArea(const TXUIShape& a_rShape)
{
	// Each triangle adds its cross product without halving, and one wound the other way would
	// subtract. For the centred square, triangles 3, 0, 1 and 3, 1, 2 add 100 each, giving 200,
	// which is what the outline sum gives as well.
	TFLOAT fSum = 0.0f;
	const TXUIShape::PackedPosition* pVerts = a_rShape.GetVertices();
	for (TUINT32 i = 0; i < a_rShape.GetNumIndices(); i += 3) {
		const auto& a = pVerts[a_rShape.GetIndices()[i]];
		const auto& b = pVerts[a_rShape.GetIndices()[i + 1]];
		const auto& c = pVerts[a_rShape.GetIndices()[i + 2]];
		fSum += (b.GetX() - a.GetX()) * (c.GetY() - a.GetY()) - (b.GetY() - a.GetY()) * (c.GetX() - a.GetX());
	}
	return fSum;
}

TFLOAT ShapeCacheOutlineArea(const TXUIShape& a_rShape)
{
	TFLOAT fSum = 0.0f;
	const TXUIShape::PackedPosition* pVerts = a_rShape.GetVertices();
	for (TUINT32 i = 0; i < a_rShape.GetNumVerts(); ++i) {
		// Vertex 0 is paired with the last one, so the closing edge is counted. Adding the count
		// before taking 1 away keeps the unsigned index from wrapping at 0.
		const auto& a = pVerts[(i + a_rShape.GetNumVerts() - 1) % a_rShape.GetNumVerts()];
		const auto& b = pVerts[i];
		fSum += a.GetX() * b.GetY() - a.GetY() * b.GetX();
	}
	return fSum;
}

class XUIShapeCache : public testing::Test
{
protected:
	// The step limit is put back because it is static and would carry over into the next test. The
	// body runs before the members are destroyed, so the cache and the outlines still exist while
	// the shapes are released.
	~XUIShapeCache() override
	{
		TXUIShapeCache::ms_iMaxSplineSteps = TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS;
		for (TXUIShape* pShape : m_vecShapes) m_oCache.ReleaseShape(pShape);
	}

	// A key over a copy of the outline, kept alive as a figure's records are.
	TXUIShape* Get(const ShapeCacheOutline& a_rOutline)
	{
		const ShapeCacheOutline& rKept = m_lstOutlines.emplace_back(a_rOutline);
		// The key only points at the kept copy's points. Nothing here deletes the key; the cache
		// takes it over, including when it finds an equal outline and returns a shape it already
		// holds.
		TXUIShape* pShape = m_oCache.GetShape(new TXUIShapeParams{rKept.data(), TUINT32(rKept.size())});
		// A shared shape is recorded once per call, so this vector holds as many entries as there
		// are references to give back.
		m_vecShapes.push_back(pShape);
		return pShape;
	}

	// A list never moves its elements when it grows, so the outlines behind earlier keys stay in
	// place. It is declared before the cache and is therefore destroyed after it.
	std::list<ShapeCacheOutline> m_lstOutlines;
	TXUIShapeCache m_oCache{TNULL};
	std::vector<TXUIShape*> m_vecShapes;
};

} // namespace

TEST_F(XUIShapeCache, TriangulatesAndCentresASquare)
{
	const ShapeCacheOutline vecSquare = ShapeCacheSquare();
	const TXUIShape* pShape = Get(vecSquare);
	ASSERT_EQ(pShape->GetNumVerts(), 4);
	ASSERT_EQ(pShape->GetNumIndices(), 6);
	EXPECT_EQ(pShape->GetNumTriangles(), 2);
	const std::vector<TUINT16> vecIndices(pShape->GetIndices(), pShape->GetIndices() + 6);
	// Corner 0 is clipped first, between its neighbours 3 and 1. Corners 1, 2 and 3 remain, and
	// clipping 1 gives 3, 1, 2.
	EXPECT_EQ(vecIndices, (std::vector<TUINT16>{3, 0, 1, 3, 1, 2}));
	EXPECT_EQ(pShape->GetSize().GetX(), 10.0f);
	EXPECT_EQ(pShape->GetSize().GetY(), 10.0f);
	// Half the size is taken off each coordinate, so the corner (0, 0) of a 10 by 10 box moves to
	// (-5, -5).
	const TFLOAT afExpected[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(pShape->GetVertices()[i].GetX(), afExpected[i][0]) << i;
		EXPECT_EQ(pShape->GetVertices()[i].GetY(), afExpected[i][1]) << i;
	}
	// Three control points per figure point, centred with the vertices.
	ASSERT_EQ(pShape->GetNumControlPoints(), 12);
	// Index 2 is the first point's second handle. It lies on the next corner, (10, 0), which
	// becomes (5, -5) once centred.
	EXPECT_EQ(pShape->GetControlPoints()[2].GetX(), 5.0f);
	EXPECT_EQ(pShape->GetControlPoints()[2].GetY(), -5.0f);
}

TEST_F(XUIShapeCache, SharesEqualAndNearlyEqualOutlinesAndDeletesOnTheLastRelease)
{
	const ShapeCacheOutline vecFirst = ShapeCacheSquare();
	const ShapeCacheOutline vecSame = ShapeCacheSquare();
	ShapeCacheOutline vecNear = ShapeCacheSquare();
	// One sixteenth of a pixel off: within the squared distance of 0.05.
	vecNear[2].m_iX += 1;
	// One unit is 0.0625 pixels, whose square is about 0.004, so neither change comes near the
	// limit.
	vecNear[2].m_iHandleOutY -= 1;
	const ShapeCacheOutline vecOther = ShapeCachePolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
	ShapeCacheOutline vecCurved = ShapeCacheSquare();
	// Only the flag differs here. The points are those of the square, so a separate shape shows
	// that the flag is part of the comparison.
	vecCurved[1].m_uiCurved = 1;

	TXUIShape* pShape = Get(vecFirst);
	EXPECT_EQ(Get(vecSame), pShape);
	EXPECT_EQ(pShape->GetRefCount(), 2);
	EXPECT_EQ(Get(vecNear), pShape);
	EXPECT_EQ(pShape->GetRefCount(), 3);
	EXPECT_NE(Get(vecOther), pShape);
	EXPECT_NE(Get(vecCurved), pShape);
	// The first three points match the square's exactly, so it is the number of points that keeps
	// the two apart.
	EXPECT_NE(Get(ShapeCacheOutline(vecFirst.begin(), vecFirst.begin() + 3)), pShape);

	// These positions follow the order of the Get calls above: the wider box, the flagged square
	// and the three-point outline. Adding a call before them would shift the indices.
	for (TXUIShape* pOther : {m_vecShapes[3], m_vecShapes[4], m_vecShapes[5]}) m_oCache.ReleaseShape(pOther);
	// Three references to the square are left, one from each matching call. These two releases
	// bring the count to 1.
	m_oCache.ReleaseShape(pShape);
	m_oCache.ReleaseShape(pShape);
	EXPECT_EQ(pShape->GetRefCount(), 1);
	EXPECT_FALSE(m_oCache.IsEmpty());
	// The last release deletes the shape and its key (the sanitizers see either leak).
	m_oCache.ReleaseShape(pShape);
	EXPECT_TRUE(m_oCache.IsEmpty());
	// The square is already deleted and the others were released above. Without this the
	// destructor would release them all again.
	m_vecShapes.clear();
}

TEST_F(XUIShapeCache, LeavesOutlinesItCannotClipWithoutIndices)
{
	// The figure-eight's diagonals cross at (5, 5), inside both edges. The doubled triangle keeps
	// all six vertices because its equal corners are not next to each other.
	const struct
	{
		const char* m_szName;
		ShapeCacheOutline m_vecOutline;
		TUINT16 m_uiVerts;
	} kShapeCacheUnclipped[] = {
		{"figure-eight", ShapeCachePolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), 4},
		// Twice around one triangle: every crossing is at a shared corner, so it passes as
		// simple, and no corner is ever an ear.
		{"triangle twice", ShapeCachePolygon({{4, 1}, {1, 3}, {0, 2}, {4, 1}, {1, 3}, {0, 2}}), 6},
	};
	for (const auto& rCase : kShapeCacheUnclipped) {
		const TXUIShape* pShape = Get(rCase.m_vecOutline);
		EXPECT_EQ(pShape->GetNumVerts(), rCase.m_uiVerts) << rCase.m_szName;
		// A failed clip leaves no partial list: the count is 0 and the pointer null, while the
		// vertices stay.
		EXPECT_EQ(pShape->GetNumIndices(), 0) << rCase.m_szName;
		EXPECT_EQ(pShape->GetIndices(), nullptr) << rCase.m_szName;
		// The stroke still follows the outline.
		std::vector<TVector2> vecStroke(4 * pShape->GetNumVerts() + 2);
		EXPECT_TRUE(pShape->BuildStroke(1.0f, vecStroke.data(), 1.0f, 1.0f)) << rCase.m_szName;
	}
}

TEST_F(XUIShapeCache, ClipsACollinearCornerAtOnceAndWindsAnOutlineAwayFromTheOrigin)
{
	const TXUIShape* pCollinear = Get(ShapeCachePolygon({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
	// Five corners give 5 - 2 = 3 triangles. The first has no area, because (5, 0) lies on the
	// line from (0, 0) to (10, 0), yet it still counts.
	ASSERT_EQ(pCollinear->GetNumIndices(), 9);
	EXPECT_EQ(std::vector<TUINT16>(pCollinear->GetIndices(), pCollinear->GetIndices() + 3),
	          (std::vector<TUINT16>{4, 0, 1}));

	// Counter-clockwise far from the origin, starting at the corner where the edges other than
	// the closing one sum to the wrong sign.
	const TXUIShape* pAway = Get(ShapeCachePolygon({{110, 110}, {100, 110}, {100, 100}, {110, 100}}));
	// The first three edges' cross products are 1100, -1000 and -1000, a sum of -900. The closing
	// edge adds 1100 and turns it into 200, twice the box's area, so the sign is only right with
	// that edge included.
	EXPECT_FALSE(pAway->IsReverseWinding());
	EXPECT_EQ(pAway->GetNumTriangles(), 2);
	const TXUIShape* pClockwise = Get(ShapeCachePolygon({{110, 100}, {100, 100}, {100, 110}, {110, 110}}));
	// Here the first three edges give 1000 + 1000 - 1100 = 900, and the closing edge's -1100
	// brings the sum to -200.
	EXPECT_TRUE(pClockwise->IsReverseWinding());
	EXPECT_EQ(pClockwise->GetNumTriangles(), 2);
}

TEST_F(XUIShapeCache, SubdividesCurvesByTheirSpan)
{
	const struct
	{
		TFLOAT m_fSpan;
		TINT m_iMaxSteps;
		TINT m_iSteps;
	} kShapeCacheSplineSteps[] = {
		{30, 5, 2}, {60, 5, 3}, {100, 5, 5}, {250, 5, 5}, {0, 5, 2},
		{30, 20, 6}, {60, 20, 12}, {100, 20, 20}, {250, 20, 20},
	};
	// The table fits a count that grows with the span up to the limit at 100 pixels and never
	// drops below 2: at a limit of 20, a span of 60 gives 20 x 0.6 = 12 steps.
	for (const auto& rCase : kShapeCacheSplineSteps) {
		TXUIShapeCache::ms_iMaxSplineSteps = rCase.m_iMaxSteps;
		// The handles do not count, only the ends.
		const TVector2 avPoints[4] = {{0, 0}, {500, 500}, {-500, 300}, {rCase.m_fSpan * 0.6f, rCase.m_fSpan * 0.8f}};
		// The end lies at 0.6 and 0.8 of the span, a 3-4-5 triangle, so the ends are exactly the
		// span apart: 100 puts it at (60, 80).
		EXPECT_EQ(TXUIShape::CalculateSplineSteps(avPoints), rCase.m_iSteps) << rCase.m_fSpan << " " << rCase.m_iMaxSteps;
	}

	// A curved segment of 250 pixels then two straight ones: 5 + 2 vertices, or 20 + 2.
	const ShapeCacheOutline vecCurved = {ShapeCachePoint(0, 0, 50, -40, 200, -40), ShapeCachePoint(250, 0, 250, 0, 125, 200),
	                                     ShapeCachePoint(125, 200, 125, 200, 0, 0)};
	TXUIShapeCache::ms_iMaxSplineSteps = 5;
	// The segment is subdivided although its m_uiCurved is 0, so it is the handles lying off the
	// ends that make it a curve here.
	EXPECT_EQ(Get(vecCurved)->GetNumVerts(), 7);
	TXUIShapeCache::ms_iMaxSplineSteps = 20;
	// The same geometry under another key.
	ShapeCacheOutline vecCurvedAgain = vecCurved;
	// The fixture still holds the seven-vertex shape. With an equal key, Get would return that one
	// and the new limit would have no effect.
	vecCurvedAgain[0].m_uiCurved = 1;
	const TXUIShape* pFine = Get(vecCurvedAgain);
	EXPECT_EQ(pFine->GetNumVerts(), 22);
	EXPECT_EQ(pFine->GetNumTriangles(), 20);
}

TEST_F(XUIShapeCache, MergesConsecutiveEqualVerticesButKeepsALastOneEqualToTheFirst)
{
	// The short curve's middle rounds onto its start; the closing curve's middle rounds onto
	// the first vertex.
	const ShapeCacheOutline vecMerged = {ShapeCachePoint(0, 0, 0, 0, 0, 0), ShapeCachePoint(1, 0, 1, 0, 10, 10),
	                                     ShapeCachePoint(10, 10, 10, 10, 0, 10), ShapeCachePoint(0, 10, 0, 10, 0, 0)};
	// Both control points of the first segment are at (0, 0), so the middle of its two steps is an
	// eighth of the way to (1, 0), at 0.125. It falls together with the vertex before it and is
	// dropped, leaving one vertex per point.
	EXPECT_EQ(Get(vecMerged)->GetNumVerts(), 4);
	const ShapeCacheOutline vecKept = {ShapeCachePoint(0, 0, 0, 0, 10, 0), ShapeCachePoint(10, 0, 10, 0, 10, 10),
	                                   ShapeCachePoint(10, 10, 10, 10, 1, 0), ShapeCachePoint(1, 0, 0, 0, 0, 0)};
	const TXUIShape* pKept = Get(vecKept);
	// The last segment runs from (1, 0) with both handles at (0, 0), so its middle is again at
	// 0.125 and becomes the first vertex's position. A vertex is merged only with the one before
	// it, here (1, 0), so the fifth one stays.
	ASSERT_EQ(pKept->GetNumVerts(), 5);
	EXPECT_EQ(pKept->GetVertices()[4], pKept->GetVertices()[0]);
}

TEST_F(XUIShapeCache, BuildsAStrokeOfFourPointsAnEdgeAndTwoMore)
{
	const TXUIShape* pShape = Get(ShapeCacheSquare());
	// A stroke of four edges fills 4 x 4 + 2 = 18 points. The nineteenth holds 99 as a marker, and
	// index 18 is checked below to show nothing was written past the end.
	std::vector<TVector2> vecStroke(4 * 4 + 3, TVector2(99, 99));
	ASSERT_TRUE(pShape->BuildStroke(2.0f, vecStroke.data(), 2.0f, 1.0f));
	EXPECT_EQ(vecStroke[18].x, 99.0f);
	// Vertex 0 at scale (2, 1), then pushed along the first edge's normal (0, -1).
	EXPECT_EQ(vecStroke[0].x, -10.0f);
	// The scaled corner is at y = -5 and the width of 2 moves it to -7. The width is not scaled
	// itself: on the right side x goes from 10 to 12, although the x scale is 2.
	EXPECT_EQ(vecStroke[1].y, -7.0f);
	EXPECT_EQ(vecStroke[2].x, 10.0f);
	// The last two points repeat the first two, which closes the strip at the corner where it
	// began.
	EXPECT_EQ(vecStroke[16].x, vecStroke[0].x);
	EXPECT_EQ(vecStroke[17].y, -7.0f);
	// The second edge (up the right side) has the normal (1, 0).
	EXPECT_EQ(vecStroke[5].x, 12.0f);
}

TEST_F(XUIShapeCache, MakesAFringeRingAndBoundsItsMitreAtHairpins)
{
	TXUIShape* pSquare = Get(ShapeCacheSquare());
	TXUIShape* pFringe = pSquare->CreateFringe(1.0f, 1.0f, 0x80FF2010u);
	ASSERT_NE(pFringe, nullptr);
	ASSERT_EQ(pFringe->GetNumVerts(), 8);
	EXPECT_EQ(pFringe->GetNumTriangles(), 8);
	// A strip of ten indices makes 10 - 2 = 8 triangles, two for each edge. The final 0 and 1 join
	// the last corner to the first.
	ASSERT_EQ(pFringe->GetNumIndices(), 10);
	EXPECT_EQ(std::vector<TUINT16>(pFringe->GetIndices(), pFringe->GetIndices() + 10),
	          (std::vector<TUINT16>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
	// Even vertices lie on the outline with the full colour. Odd ones are the outer ring, with the
	// same colour and an alpha of 0, so the edge fades out.
	for (int i = 0; i < 8; ++i) EXPECT_EQ(pFringe->GetColours()[i], (i & 1) ? 0x00FF2010u : 0x80FF2010u) << i;
	// Corner (-5, -5): inner on it, outer 1.5 out along each edge, mitred.
	EXPECT_EQ(pFringe->GetVertices()[0].GetX(), -5.0f);
	EXPECT_EQ(pFringe->GetVertices()[1].GetX(), -6.5f);
	EXPECT_EQ(pFringe->GetVertices()[1].GetY(), -6.5f);
	pFringe->SetFringeColour(0xFF000001u);
	EXPECT_EQ(pFringe->GetColours()[6], 0xFF000001u);
	// Changing the colour leaves the outer ring's alpha at 0 even though the new colour is opaque.
	EXPECT_EQ(pFringe->GetColours()[7], 0x00000001u);
	pSquare->UpdateFringe(pFringe, 2.0f, 1.0f);
	// The scale applies to the corner and not to the fringe: -5 x 2 - 1.5 = -11.5.
	EXPECT_EQ(pFringe->GetVertices()[1].GetX(), -11.5f);
	// The fringe belongs to the caller. It did not come from Get, so the fixture holds no
	// reference to it and would not free it.
	delete pFringe;

	// A spike whose tip turns back on itself: the tip's outer vertex stays near it.
	TXUIShape* pSpike = Get(ShapeCachePolygon({{0, 0}, {200, 1}, {0, 2}}));
	// The two long edges each lean about 0.005 radians from the spike's axis. A plain mitre at the
	// tip would reach about 1.5 / 0.005 = 300 pixels out.
	TXUIShape* pSpikeFringe = pSpike->CreateFringe(1.0f, 1.0f, 0xFFFFFFFFu);
	ASSERT_NE(pSpikeFringe, nullptr);
	for (int k = 0; k < pSpike->GetNumVerts(); ++k) {
		// Vertex k of the outline owns the pair 2k and 2k + 1, the inner one first.
		const auto& rInner = pSpikeFringe->GetVertices()[2 * k];
		const auto& rOuter = pSpikeFringe->GetVertices()[2 * k + 1];
		EXPECT_LE(std::hypot(rOuter.GetX() - rInner.GetX(), rOuter.GetY() - rInner.GetY()),
		          TXUIShape::FRINGE_MAX_OFFSET + 0.5f)
			<< k;
	}
	delete pSpikeFringe;
}

TEST_F(XUIShapeCache, ComputesTextureCoordinatesInTheScaledBox)
{
	TXUIShape* pSquare = Get(ShapeCacheSquare());
	T2GUITransform oIdentity;
	pSquare->ComputeUVs(oIdentity, 1.0f, 1.0f, 10.0f, 10.0f, 1.0f, 2.0f);
	ASSERT_NE(pSquare->GetUVs(), nullptr);
	// The centred vertex is moved back by half the box and divided by its size, then multiplied by
	// the repeat. Vertex 0 gives (-5 + 5) / 10 = 0, while vertex 2 gives 1 across and 1 x 2 = 2
	// down.
	EXPECT_EQ(pSquare->GetUVs()[0].GetU(), 0.0f);
	EXPECT_EQ(pSquare->GetUVs()[2].GetU(), 1.0f);
	EXPECT_EQ(pSquare->GetUVs()[2].GetV(), 2.0f);
	// Turned by a half turn about (0.5, 0.5).
	T2GUITransform oHalfTurn(-1.0f, -1.0f);
	pSquare->ComputeUVs(oHalfTurn, 1.0f, 1.0f, 10.0f, 10.0f, 1.0f, 1.0f);
	// Vertex 0 was at 0, which is -0.5 from the middle. The turn makes that 0.5, so it lands on 1.
	EXPECT_EQ(pSquare->GetUVs()[0].GetU(), 1.0f);
	EXPECT_EQ(pSquare->GetUVs()[2].GetV(), 0.0f);
}

TEST_F(XUIShapeCache, ClipsLargeOutlinesWithoutABoundOnIndices)
{
	// A star of 400 corners: 1,194 indices, past what a fixed buffer of 1,024 holds.
	std::vector<std::pair<TFLOAT, TFLOAT>> vecStar;
	for (int i = 0; i < 400; ++i) {
		const TFLOAT fAngle = TFLOAT(i) * 6.2831853f / 400.0f;
		// Alternating radii make every second corner point inwards. Such a corner cannot be
		// clipped until its neighbours have changed, so the clipper has to go round the outline
		// repeatedly.
		const TFLOAT fRadius = (i & 1) ? 120.0f : 200.0f;
		vecStar.emplace_back(300.0f + fRadius * std::cos(fAngle), 300.0f + fRadius * std::sin(fAngle));
	}
	const TXUIShape* pStar = Get(ShapeCachePolygon(vecStar));
	ASSERT_EQ(pStar->GetNumVerts(), 400);
	ASSERT_EQ(pStar->GetNumIndices(), 3 * 398);
	for (TUINT32 i = 0; i < pStar->GetNumIndices(); ++i) ASSERT_LT(pStar->GetIndices()[i], 400) << i;
	// Gaps or triangles wound the wrong way would change the sum, so matching areas check the
	// result without fixing the order of clipping. The tolerance is a thousandth of the area.
	EXPECT_NEAR(ShapeCacheTriangleArea(*pStar), ShapeCacheOutlineArea(*pStar), 0.001f * ShapeCacheOutlineArea(*pStar));

	// 40 curved segments at 20 steps: 800 vertices.
	TXUIShapeCache::ms_iMaxSplineSteps = 20;
	ShapeCacheOutline vecRound;
	for (int i = 0; i < 40; ++i) {
		const TFLOAT fA = TFLOAT(i) * 6.2831853f / 40.0f;
		const TFLOAT fB = TFLOAT(i + 1) * 6.2831853f / 40.0f;
		// Neighbouring points are about 2 x 700 x sin(pi / 40) = 110 pixels apart. That is past
		// 100, so each segment gets the full 20 steps.
		vecRound.push_back(ShapeCachePoint(800 + 700 * std::cos(fA), 800 + 700 * std::sin(fA),
		                                   800 + 720 * std::cos(fA + 0.05f), 800 + 720 * std::sin(fA + 0.05f),
		                                   800 + 720 * std::cos(fB - 0.05f), 800 + 720 * std::sin(fB - 0.05f)));
	}
	const TXUIShape* pRound = Get(vecRound);
	ASSERT_EQ(pRound->GetNumVerts(), 800);
	EXPECT_EQ(pRound->GetNumTriangles(), 798);
	EXPECT_NEAR(ShapeCacheTriangleArea(*pRound), ShapeCacheOutlineArea(*pRound), 0.001f * ShapeCacheOutlineArea(*pRound));
}

TEST_F(XUIShapeCache, RefusesOutlinesPastTheSixteenBitCounts)
{
	// 21,846 points need 65,538 control points.
	ShapeCacheOutline vecHuge(21846, ShapeCachePoint(0, 0, 0, 0, 0, 0));
	VarenTest::AssertCapture oCapture;
	TXUIShape* pHuge = Get(vecHuge);
	EXPECT_TRUE(oCapture.Saw("3 * TUINT64(a_uiNumPoints) < ( 1 << 16 )"));
	// A refused outline still yields a shape, only an empty one, so the calls below must cope with
	// having no vertices.
	EXPECT_EQ(pHuge->GetNumControlPoints(), 0);
	EXPECT_EQ(pHuge->GetNumVerts(), 0);
	EXPECT_EQ(pHuge->CreateFringe(1.0f, 1.0f, 0), nullptr);
	// The usual size of four points per vertex and two more comes to 2 when there are no vertices.
	std::vector<TVector2> vecStroke(2);
	EXPECT_FALSE(pHuge->BuildStroke(1.0f, vecStroke.data(), 1.0f, 1.0f));

	// 4,000 curved segments at 20 steps would flatten into 80,000 vertices.
	TXUIShapeCache::ms_iMaxSplineSteps = 20;
	ShapeCacheOutline vecLong;
	// Neighbouring points are at least 150 pixels apart, so each segment takes all 20 steps. The
	// 12,000 control points pass the first limit, and only the flattened count goes over.
	for (int i = 0; i < 4000; ++i)
		vecLong.push_back(ShapeCachePoint(TFLOAT(i % 2) * 150, TFLOAT(i / 2) * 0.25f, 40, 40, 80, 80));
	// The first refusal's message is cleared so that it cannot stand in for the second.
	oCapture.Clear();
	const TXUIShape* pLong = Get(vecLong);
	EXPECT_TRUE(oCapture.Saw("uiNumVerts < ( 1 << 16 )"));
	EXPECT_EQ(pLong->GetNumVerts(), 0);
	EXPECT_EQ(pLong->GetNumIndices(), 0);
}
