/*
 * Exercises a polygon's point storage, the size derived from its points, and the strip it sends to
 * the renderer. Size and allocation are tested on a free-standing polygon, with expected
 * assertions caught by a scoped capture. The drawing test opens the GUI root, hangs a parent and
 * child polygon under it, renders one frame and then examines the recorded calls.
 */
#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIPolygon.h"
#include "engine/Math/TVector2.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Create comes first because a new polygon has no point array to write to. The triangle lies away
// from the origin, so a size taken from the largest coordinate instead of the extent would fail.
void FillPolygonTriangle(T2GUIPolygon& a_rPolygon)
{
	a_rPolygon.Create(3);
	a_rPolygon.GetPoints()[0] = TVector2(-10.0f, -5.0f);
	a_rPolygon.GetPoints()[1] = TVector2(-2.0f, -5.0f);
	a_rPolygon.GetPoints()[2] = TVector2(-10.0f, -1.0f);
}

TEST(T2GUIPolygon, ItsSizeIsThePointsBoundingBoxAndCannotBeSet)
{
	T2GUIPolygon oPolygon;
	EXPECT_EQ(oPolygon.GetNumPoints(), 0);
	EXPECT_EQ(oPolygon.GetPoints(), nullptr);
	FillPolygonTriangle(oPolygon);
	EXPECT_EQ(oPolygon.GetNumPoints(), 3);

	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	// The extents are -2 - (-10) = 8 across and -1 - (-5) = 4 down. This first query also fixes
	// the size that later queries return until it is invalidated.
	oPolygon.GetDimensions(fWidth, fHeight);
	EXPECT_FLOAT_EQ(fWidth, 8.0f);
	EXPECT_FLOAT_EQ(fHeight, 4.0f);
	EXPECT_FLOAT_EQ(oPolygon.GetWidth(), 8.0f);
	EXPECT_FLOAT_EQ(oPolygon.GetHeight(), 4.0f);

	{
		VarenTest::AssertCapture oCapture;
		oPolygon.SetDimensions(100.0f, 100.0f);
		EXPECT_EQ(oCapture.Count(), 1u);
		ASSERT_EQ(oCapture.Reports().size(), 1u);
		EXPECT_EQ(oCapture.Reports()[0].m_strMessage,
		          "T2GUIPolygon::SetDimensions(): Can't set T2GUIPolygon dimensions directly!");
	}
	EXPECT_FLOAT_EQ(oPolygon.GetWidth(), 8.0f);
	EXPECT_FLOAT_EQ(oPolygon.GetHeight(), 4.0f);

	// Points moved after the first query count only once the size is invalidated.
	oPolygon.GetPoints()[1].x = 10.0f;
	// The points now span -10 to 10, but the earlier 8 is still returned; after
	// InvalidateDimensions the width becomes 20.
	EXPECT_FLOAT_EQ(oPolygon.GetWidth(), 8.0f);
	oPolygon.InvalidateDimensions();
	EXPECT_FLOAT_EQ(oPolygon.GetWidth(), 20.0f);

	// Nothing is inside, not even a point of its own.
	EXPECT_FALSE(oPolygon.IsPointInside(TVector2(-9.0f, -4.0f)));
	EXPECT_FALSE(oPolygon.IsPointInside(TVector2(-10.0f, -5.0f)));
}

TEST(T2GUIPolygon, TooFewPointsAreReportedAndStillAllocated)
{
	T2GUIPolygon oPolygon;
	{
		VarenTest::AssertCapture oCapture;
		oPolygon.Create(2);
		EXPECT_TRUE(oCapture.Saw("a_iNumPoints > 2"));
	}
	EXPECT_EQ(oPolygon.GetNumPoints(), 2);
	ASSERT_NE(oPolygon.GetPoints(), nullptr);
	ASSERT_NE(oPolygon.GetUVs(), nullptr);
	// Writing the last of the two entries relies on the UV array being as long as the point array.
	oPolygon.GetUVs()[1] = TVector2(1.0f, 1.0f);

	// A negative count allocates nothing; the size of no points is empty.
	{
		VarenTest::AssertCapture oCapture;
		// This reuses the polygon that already holds two points, so the checks below also show
		// that the old array is no longer exposed.
		oPolygon.Create(-4);
		EXPECT_TRUE(oCapture.Saw("a_iNumPoints > 2"));
	}
	EXPECT_EQ(oPolygon.GetNumPoints(), 0);
	EXPECT_EQ(oPolygon.GetPoints(), nullptr);
	EXPECT_EQ(oPolygon.GetWidth(), 0.0f);
	EXPECT_EQ(oPolygon.GetHeight(), 0.0f);
}

TEST(T2GUIPolygon, DrawsOneStripOfItsPointsAtScaleOneBeforeItsChildren)
{
	T2GUI::Open(TNULL);
	RecordingGUIRenderer oRenderer;
	T2GUI::GetInstance()->SetRenderer(&oRenderer);
	T2GUIPolygon oPolygon;
	FillPolygonTriangle(oPolygon);
	oPolygon.GetUVs()[2] = TVector2(0.0f, 1.0f);
	T2GUIMaterial oMaterial;
	oPolygon.SetMaterial(&oMaterial);
	oPolygon.SetColour(0xFF00FF00);
	T2GUIPolygon oChild;
	FillPolygonTriangle(oChild);
	oPolygon.AddChildTail(&oChild);
	T2GUI::GetInstance()->GetRootElement()->AddChildTail(&oPolygon);

	T2GUI::GetInstance()->Render();
	// Both polygons are locals, so they leave the tree before Close destroys the root. Closing
	// ahead of the assertions means a failed ASSERT cannot leave the GUI open for the next test;
	// the recorded calls stay readable in the local renderer.
	oPolygon.Unlink();
	oChild.Unlink();
	T2GUI::Close();

	EXPECT_TRUE(oRenderer.GetErrors().empty());
	std::vector<const RecordingGUIRenderer::Call*> vecStrips = oRenderer.GetCalls(RecordingGUIRenderer::Op::RenderTriStrip);
	ASSERT_EQ(vecStrips.size(), 2u);
	const RecordingGUIRenderer::Call& rStrip = *vecStrips[0];
	EXPECT_EQ(rStrip.m_pMaterial, &oMaterial);
	EXPECT_EQ(rStrip.m_uiColour, 0xFF00FF00u);
	EXPECT_EQ(rStrip.m_iCount, 3);
	EXPECT_EQ(rStrip.m_fScaleX, 1.0f);
	EXPECT_EQ(rStrip.m_fScaleY, 1.0f);
	ASSERT_EQ(rStrip.m_vecPoints.size(), 3u);
	EXPECT_EQ(rStrip.m_vecPoints[1].x, -2.0f);
	ASSERT_EQ(rStrip.m_vecUVs.size(), 3u);
	EXPECT_EQ(rStrip.m_vecUVs[2].y, 1.0f);
	// The child was given no material, which identifies the second strip as the child's and proves
	// the parent drew first.
	EXPECT_EQ(vecStrips[1]->m_pMaterial, nullptr);
}

} // namespace
