/*
 * Checks the recording renderer itself, because the element tests compare positions and call
 * orders against what it records. One test composes two pushes and compares mapped points with
 * sums worked by hand. The other misuses the stack, the clip and the index arguments, and expects
 * each misuse to add one error while the depth stays within its bounds.
 */
#include <gtest/gtest.h>

#include "engine/GUI/T2GUITransform.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"

using namespace Varen;

namespace {

// The other GUI tests read positions off this renderer's stack: it must compose as the
// interface says.
TEST(RecordingGUIRenderer, PushMapsAPointToTopOfAnchorPlusTransformOfPointPlusPivot)
{
	RecordingGUIRenderer oRenderer;
	oRenderer.BeginScene();
	const T2GUITransform oScale(2.0f, 2.0f);
	oRenderer.PushTransform(oScale, TVector2(10.0f, 0.0f), TVector2(1.0f, 1.0f));
	TVector2 vOut = oRenderer.GetTop().Apply(TVector2(0.0f, 0.0f));
	EXPECT_EQ(vOut.x, 12.0f);
	EXPECT_EQ(vOut.y, 2.0f);

	T2GUITransform oTurn;
	// The 8.8 rows hold a quarter turn as exact zeros and ones, so the results below can be
	// compared without a tolerance.
	oTurn.Rotate(1.5707964f);
	oTurn.m_Pos = TVector2(0.0f, 5.0f);
	oRenderer.PushTransform(oTurn, TVector2(3.0f, 0.0f), TVector2(0.0f, 0.0f));
	// (1, 0) turns to (0, 1), moves to (3, 6), then the outer entry: 2 (3, 6) + (12, 2).
	vOut = oRenderer.GetTop().Apply(TVector2(1.0f, 0.0f));
	EXPECT_EQ(vOut.x, 18.0f);
	EXPECT_EQ(vOut.y, 14.0f);
	EXPECT_EQ(oRenderer.GetDepth(), 3);

	oRenderer.PopTransform();
	oRenderer.PopTransform();
	oRenderer.EndScene();
	EXPECT_TRUE(oRenderer.GetErrors().empty());
	const std::vector<const RecordingGUIRenderer::Call*> vecPushes =
	    oRenderer.GetCalls(RecordingGUIRenderer::Op::PushTransform);
	ASSERT_EQ(vecPushes.size(), 2u);
	EXPECT_EQ(vecPushes[1]->m_avArgs[0].x, 3.0f);
	EXPECT_EQ(vecPushes[1]->m_oTransform.m_Pos.y, 5.0f);
	EXPECT_EQ(vecPushes[1]->m_iDepth, 3);
}

TEST(RecordingGUIRenderer, CountsMisuseWithoutLeavingItsStack)
{
	RecordingGUIRenderer oRenderer;
	oRenderer.BeginScene();
	const T2GUITransform oIdentity;
	const TVector2 vZero(0.0f, 0.0f);
	for (TINT i = 0; i < RecordingGUIRenderer::TRANSFORMSTACKSIZE; i++)
		oRenderer.PushTransform(oIdentity, vZero, vZero);
	// The base entry takes one slot, so the last push of the loop finds the stack full and counts
	// the first error. Ending the scene off its base counts the second.
	EXPECT_EQ(oRenderer.GetDepth(), RecordingGUIRenderer::TRANSFORMSTACKSIZE);
	EXPECT_EQ(oRenderer.GetErrors().size(), 1u);
	oRenderer.EndScene();
	EXPECT_EQ(oRenderer.GetErrors().size(), 2u);

	oRenderer.ClearCalls();
	oRenderer.BeginScene();
	oRenderer.PopTransform();
	oRenderer.BeginClip(0, 0, 1, 1);
	oRenderer.BeginClip(0, 0, 1, 1);
	EXPECT_EQ(oRenderer.GetDepth(), 1);
	EXPECT_EQ(oRenderer.GetErrors().size(), 2u);

	// Indices past the vertices and an unknown index size.
	const TVector2 avPoints[3] = {{0, 0}, {1, 0}, {0, 1}};
	const TUINT16 auiIndices[3] = {0, 1, 3};
	oRenderer.ClearCalls();
	// Index 3 is one past the last of three vertices: the call counts an error but is still
	// recorded, with its indices widened.
	oRenderer.RenderIndexedTriList(avPoints, TNULL, auiIndices, 3, 2, 3, 1.0f, 1.0f);
	oRenderer.RenderIndexedTriList(avPoints, TNULL, auiIndices, 3, 1, 3, 1.0f, 1.0f);
	EXPECT_EQ(oRenderer.GetErrors().size(), 2u);
	const RecordingGUIRenderer::Call& rDraw = oRenderer.GetCalls()[0];
	EXPECT_EQ(rDraw.m_vecIndices, (std::vector<TUINT32>{0, 1, 3}));
	EXPECT_TRUE(rDraw.m_vecUVs.empty());
}

} // namespace
