/*
 * Tests a rectangle's texture coordinates, its use of texture sections and the quad it draws. The
 * first tests read the coordinates straight back from a rectangle outside any tree. The drawing
 * tests share a fixture that hangs one rectangle under the GUI root, renders frames into a
 * recording renderer and inspects the order and arguments of the calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/GUI/T2GUITextureSectionManager.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

using RectangleOp = RecordingGUIRenderer::Op;

// Compares exactly, without a tolerance, so expected values must be the very floats the rectangle
// stores. The expected list needs at least four entries, as it is indexed without a check.
void ExpectRectangleUVs(const T2GUIRectangle& a_rRectangle, const std::vector<TVector2>& a_rvecExpected)
{
	TVector2 avUVs[4];
	a_rRectangle.GetUVs(avUVs[0], avUVs[1], avUVs[2], avUVs[3]);
	for (TINT i = 0; i < 4; i++) {
		EXPECT_EQ(avUVs[i].x, a_rvecExpected[i].x) << "corner " << i;
		EXPECT_EQ(avUVs[i].y, a_rvecExpected[i].y) << "corner " << i;
	}
}

// Corners run around the quad: top left, top right, bottom right, bottom left. Neighbours 0 and 1
// therefore share v, while 0 and 2 are diagonal.
const std::vector<TVector2> kRectangleDefaultUVs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The GUI root with a recording renderer, the rectangle under its root.
class T2GUIRectangleDrawing : public testing::Test
{
protected:
	void SetUp() override
	{
		// Open has to run first, since it creates the instance and the root used by the next two
		// lines.
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		T2GUI::GetInstance()->GetRootElement()->AddChildTail(&m_oRectangle);
	}
	void TearDown() override
	{
		// The rectangle is a fixture member and outlives this call, so it is taken off the root
		// before Close destroys the root.
		m_oRectangle.Unlink();
		T2GUI::Close();
	}

	// The one RenderRectangle of a frame.
	const RecordingGUIRenderer::Call* DrawFrame()
	{
		// Calls from earlier frames are dropped, so the count below covers this frame alone. The
		// returned call belongs to the recorder and should be read before the next DrawFrame.
		m_oRenderer.ClearCalls();
		T2GUI::GetInstance()->Render();
		EXPECT_TRUE(m_oRenderer.GetErrors().empty());
		std::vector<const RecordingGUIRenderer::Call*> vecDraws = m_oRenderer.GetCalls(RectangleOp::RenderRectangle);
		// A wrong count is recorded as a failure but does not stop here; with no draw the result
		// is null, which callers must check before use.
		EXPECT_EQ(vecDraws.size(), 1u);
		return vecDraws.empty() ? nullptr : vecDraws[0];
	}

	RecordingGUIRenderer m_oRenderer;
	T2GUIRectangle m_oRectangle;
	T2GUIMaterial m_oMaterial;
};

TEST(T2GUIRectangle, SetMaterialResetsTheCoordinatesAndMirrorsSwapThem)
{
	T2GUIRectangle oRectangle;
	EXPECT_EQ(oRectangle.GetMaterial(), nullptr);
	ExpectRectangleUVs(oRectangle, kRectangleDefaultUVs);

	T2GUIMaterial oMaterial;
	oRectangle.SetMaterial(&oMaterial, TVector2(0.1f, 0.2f), TVector2(0.3f, 0.4f), TVector2(0.5f, 0.6f),
	                       TVector2(0.7f, 0.8f));
	EXPECT_EQ(oRectangle.GetMaterial(), &oMaterial);
	ExpectRectangleUVs(oRectangle, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}});
	oRectangle.SetMaterial(&oMaterial);
	ExpectRectangleUVs(oRectangle, kRectangleDefaultUVs);

	// u of 0 and 1, and of 2 and 3; then v of 0 and 2, and of 1 and 3.
	oRectangle.MirrorX();
	ExpectRectangleUVs(oRectangle, {{1, 0}, {0, 0}, {0, 1}, {1, 1}});
	// The second MirrorX undoes the first, so MirrorY is checked from the default coordinates: v
	// goes from 0, 0, 1, 1 to 1, 1, 0, 0.
	oRectangle.MirrorX();
	oRectangle.MirrorY();
	ExpectRectangleUVs(oRectangle, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});

	oRectangle.SetUVs(TVector2(1, 2), TVector2(3, 4), TVector2(5, 6), TVector2(7, 8));
	ExpectRectangleUVs(oRectangle, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
	// Clearing the material resets the coordinates too, just as setting one without coordinates
	// does.
	oRectangle.SetMaterial(TNULL);
	EXPECT_EQ(oRectangle.GetMaterial(), nullptr);
	ExpectRectangleUVs(oRectangle, kRectangleDefaultUVs);
}

TEST(T2GUIRectangle, ATextureSectionGivesItsMaterialCoordinatesAndOnRequestItsSize)
{
	// The section's four-byte field needs an address of the engine's heaps.
	T2GUIMaterial* pMaterial = new T2GUIMaterial;
	T2GUITextureSection oSection = {};
	oSection.m_iLeft = 10;
	oSection.m_iTop = 20;
	oSection.m_iRight = 74;
	oSection.m_iBottom = 52;
	oSection.SetMaterial(pMaterial);
	oSection.SetTextureSize(256.0f, 128.0f);

	T2GUIRectangle oRectangle;
	oRectangle.Create(30.0f, 40.0f);
	// With TFALSE the section supplies material and coordinates, and the rectangle keeps its own
	// 30 by 40.
	oRectangle.SetTextureSection(&oSection, TFALSE);
	EXPECT_EQ(oRectangle.GetMaterial(), pMaterial);
	// Coordinates are texel edges divided by the texture size, for example 10 / 256 = 0.0390625.
	// Both sizes are powers of two, so the quotients are exact and can be compared for equality.
	const TFLOAT fLeft = 10.0f / 256.0f;
	const TFLOAT fRight = 74.0f / 256.0f;
	const TFLOAT fTop = 20.0f / 128.0f;
	const TFLOAT fBottom = 52.0f / 128.0f;
	ExpectRectangleUVs(oRectangle, {{fLeft, fTop}, {fRight, fTop}, {fRight, fBottom}, {fLeft, fBottom}});
	EXPECT_FLOAT_EQ(oRectangle.GetWidth(), 30.0f);
	EXPECT_FLOAT_EQ(oRectangle.GetHeight(), 40.0f);

	// With TTRUE the size follows the section's edges: 74 - 10 = 64 wide and 52 - 20 = 32 high.
	oRectangle.SetTextureSection(&oSection, TTRUE);
	EXPECT_FLOAT_EQ(oRectangle.GetWidth(), 64.0f);
	EXPECT_FLOAT_EQ(oRectangle.GetHeight(), 32.0f);

	// A section that was not found is reported and changes nothing.
	{
		VarenTest::AssertCapture oCapture;
		oRectangle.SetTextureSection(TNULL, TTRUE);
		EXPECT_TRUE(oCapture.Saw("a_pSection != TNULL"));
	}
	EXPECT_EQ(oRectangle.GetMaterial(), pMaterial);
	EXPECT_FLOAT_EQ(oRectangle.GetWidth(), 64.0f);
	delete pMaterial;
}

TEST_F(T2GUIRectangleDrawing, DrawsItsMaterialColourAndCentredQuadBeforeItsChildren)
{
	m_oRectangle.Create(100.0f, 50.0f);
	m_oRectangle.SetColour(0x80FF0000);
	m_oRectangle.SetMaterial(&m_oMaterial);
	T2GUIRectangle oChild;
	oChild.Create(10.0f, 10.0f);
	m_oRectangle.AddChildTail(&oChild);

	m_oRenderer.ClearCalls();
	T2GUI::GetInstance()->Render();
	// The child is a local and is destroyed before the fixture's rectangle, so it is unlinked
	// before any assertion can end the test early.
	oChild.Unlink();
	// The three pushes belong to the root, the rectangle and the child. The child's push comes
	// after the parent's draw and before the parent's pop, so it is drawn later and inside the
	// parent's transform.
	const std::vector<RectangleOp> vecExpected = {
	    RectangleOp::BeginScene,    RectangleOp::PushTransform, RectangleOp::PushTransform,
	    RectangleOp::SetMaterial,   RectangleOp::SetColour,     RectangleOp::RenderRectangle,
	    RectangleOp::PushTransform, RectangleOp::SetMaterial,   RectangleOp::SetColour,
	    RectangleOp::RenderRectangle, RectangleOp::PopTransform, RectangleOp::PopTransform,
	    RectangleOp::PopTransform,  RectangleOp::EndScene};
	EXPECT_EQ(m_oRenderer.GetOps(), vecExpected);
	EXPECT_TRUE(m_oRenderer.GetErrors().empty());

	std::vector<const RecordingGUIRenderer::Call*> vecDraws = m_oRenderer.GetCalls(RectangleOp::RenderRectangle);
	ASSERT_EQ(vecDraws.size(), 2u);
	const RecordingGUIRenderer::Call& rDraw = *vecDraws[0];
	EXPECT_EQ(rDraw.m_pMaterial, &m_oMaterial);
	EXPECT_EQ(rDraw.m_uiColour, 0x80FF0000u);
	// The quad is centred on the element's origin: 100 by 50 gives corners (-50, -25) and (50,
	// 25). Arguments 2 and 3 hold the texture coordinates of those two corners.
	EXPECT_FLOAT_EQ(rDraw.m_avArgs[0].x, -50.0f);
	EXPECT_FLOAT_EQ(rDraw.m_avArgs[0].y, -25.0f);
	EXPECT_FLOAT_EQ(rDraw.m_avArgs[1].x, 50.0f);
	EXPECT_FLOAT_EQ(rDraw.m_avArgs[1].y, 25.0f);
	EXPECT_EQ(rDraw.m_avArgs[2].x, 0.0f);
	EXPECT_EQ(rDraw.m_avArgs[3].x, 1.0f);
	EXPECT_EQ(rDraw.m_avArgs[3].y, 1.0f);
	// The child without material draws untextured, in its own colour.
	EXPECT_EQ(vecDraws[1]->m_pMaterial, nullptr);
	EXPECT_EQ(vecDraws[1]->m_uiColour, 0xFFFFFFFFu);
}

TEST_F(T2GUIRectangleDrawing, AfterMirrorXTheLeftEdgeDrawsUOneAndTheRightEdgeUZero)
{
	m_oRectangle.Create(64.0f, 32.0f);
	m_oRectangle.SetMaterial(&m_oMaterial);
	m_oRectangle.MirrorX();
	const RecordingGUIRenderer::Call* pDraw = DrawFrame();
	ASSERT_NE(pDraw, nullptr);
	// Corner A is the left edge; the other two corners take (u of B, v of A) and (u of A, v of B).
	EXPECT_LT(pDraw->m_avArgs[0].x, pDraw->m_avArgs[1].x);
	// The draw carries the coordinates of corners 0 and 2, which MirrorX turns from (0, 0) and (1,
	// 1) into (1, 0) and (0, 1).
	EXPECT_EQ(pDraw->m_avArgs[2].x, 1.0f);
	EXPECT_EQ(pDraw->m_avArgs[3].x, 0.0f);
	EXPECT_EQ(pDraw->m_avArgs[2].y, 0.0f);
	EXPECT_EQ(pDraw->m_avArgs[3].y, 1.0f);

	// This adds to the MirrorX above, leaving (1, 1) and (0, 0) at the two drawn corners.
	m_oRectangle.MirrorY();
	pDraw = DrawFrame();
	ASSERT_NE(pDraw, nullptr);
	EXPECT_EQ(pDraw->m_avArgs[2].y, 1.0f);
	EXPECT_EQ(pDraw->m_avArgs[3].y, 0.0f);
}

TEST_F(T2GUIRectangleDrawing, AHiddenRectangleAndOneWithoutRendererDrawNothing)
{
	m_oRectangle.Create(8.0f, 8.0f);
	m_oRectangle.SetVisible(TFALSE);
	m_oRenderer.ClearCalls();
	T2GUI::GetInstance()->Render();
	EXPECT_EQ(m_oRenderer.Count(RectangleOp::RenderRectangle), 0);

	m_oRectangle.SetVisible(TTRUE);
	T2GUI::GetInstance()->SetRenderer(TNULL);
	m_oRenderer.ClearCalls();
	// Render is called on the rectangle itself because the GUI's own Render skips the whole frame
	// without a renderer and would never reach it.
	m_oRectangle.Render();
	EXPECT_TRUE(m_oRenderer.GetCalls().empty());
}

} // namespace
