/*
 * Checks the viewport on the fixture's real device context: default values, dirty marking, the
 * rectangle given to Direct3D, the clears, and the pairing of Begin and End. The setters write to
 * the viewport's render context, Begin applies the rectangle and the allowed clears, and End
 * flushes the order tables. Pixel results are read back from the fixture's target.
 */
#include <gtest/gtest.h>

#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TViewport.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"

using namespace D3D11;
using Varen::TViewport;

namespace VarenTest {

namespace {

// A fresh viewport has a width and height of -1, so a test that draws calls Cover before Begin.
class Viewports : public RenderFixture
{
protected:
	// The viewport covers the fixture's target.
	static void Cover(TViewport& a_rViewport)
	{
		a_rViewport.SetX(0.0f);
		a_rViewport.SetY(0.0f);
		a_rViewport.SetWidth(float(SIZE));
		a_rViewport.SetHeight(float(SIZE));
	}
};

TEST_F(Viewports, FreshViewportHasNoSizeAndClearsBoth)
{
	TViewport oViewport;
	EXPECT_EQ(oViewport.GetWidth(), -1.0f);
	EXPECT_EQ(oViewport.GetHeight(), -1.0f);
	EXPECT_TRUE(oViewport.IsBackgroundClearAllowed());
	EXPECT_TRUE(oViewport.IsDepthClearAllowed());
	EXPECT_FALSE(oViewport.IsInViewport());
	// The values start at 1, so the zero result proves that the getter wrote each of the four.
	TUINT8 r = 1, g = 1, b = 1, a = 1;
	oViewport.GetBackgroundColour(r, g, b, a);
	EXPECT_EQ(r | g | b | a, 0);
	ASSERT_NE(oViewport.GetRenderContext(), nullptr);
	EXPECT_EQ(oViewport.GetRenderContext()->GetParamTable(), m_pRender->GetParamTable());
}

TEST_F(Viewports, OnlyAChangedFieldMarksTheProjectionDirty)
{
	// Pairs each setter with its getter, so that one loop can put all six fields through the same
	// two checks.
	struct Field
	{
		void (TViewport::*m_fnSet)(TFLOAT);
		TFLOAT (TViewport::*m_fnGet)() const;
	};
	const Field aFields[] = {
		{&TViewport::SetX, &TViewport::GetX},       {&TViewport::SetY, &TViewport::GetY},
		{&TViewport::SetWidth, &TViewport::GetWidth}, {&TViewport::SetHeight, &TViewport::GetHeight},
		{&TViewport::SetMinZ, &TViewport::GetMinZ}, {&TViewport::SetMaxZ, &TViewport::GetMaxZ},
	};
	TViewport oViewport;
	Varen::TRenderContext* pContext = oViewport.GetRenderContext();
	for (size_t i = 0; i < std::size(aFields); i++)
	{
		const Field& rField = aFields[i];
		// The flag is cleared before the field is set to the value it already has, which must
		// leave it clear. The changed value after that must raise it.
		pContext->SetDirty(TFALSE);
		(oViewport.*rField.m_fnSet)((oViewport.*rField.m_fnGet)());
		EXPECT_FALSE(pContext->IsDirty()) << i;

		// Starts from the present value, so the new one differs whatever the default is. For the
		// width, -1 + 0.25 gives -0.75.
		const TFLOAT fNew = (oViewport.*rField.m_fnGet)() + 0.25f;
		(oViewport.*rField.m_fnSet)(fNew);
		EXPECT_TRUE(pContext->IsDirty()) << i;
		EXPECT_EQ((oViewport.*rField.m_fnGet)(), fNew) << i;
	}
	const Varen::TRenderContext::VIEWPORTPARAMS& rParams = pContext->GetViewportParameters();
	EXPECT_EQ(rParams.fWidth, oViewport.GetWidth());
	EXPECT_EQ(rParams.fMinZ, oViewport.GetMinZ());
}

TEST_F(Viewports, BeginSetsTheRectangleWithTheFullDepthRange)
{
	TViewport oViewport;
	oViewport.SetX(2.0f);
	oViewport.SetY(4.0f);
	oViewport.SetWidth(8.0f);
	oViewport.SetHeight(6.0f);
	oViewport.SetMinZ(0.2f);
	oViewport.SetMaxZ(0.9f);
	oViewport.AllowBackgroundClear(TFALSE);
	oViewport.AllowDepthClear(TFALSE);
	oViewport.Begin();
	// Goes in as the room in the array and comes back as the number of viewports bound.
	UINT uiCount = 1;
	D3D11_VIEWPORT oSet = {};
	m_pContext->RSGetViewports(&uiCount, &oSet);
	EXPECT_EQ(uiCount, 1u);
	EXPECT_EQ(oSet.TopLeftX, 2.0f);
	EXPECT_EQ(oSet.TopLeftY, 4.0f);
	EXPECT_EQ(oSet.Width, 8.0f);
	EXPECT_EQ(oSet.Height, 6.0f);
	// The 0.2 and 0.9 set above do not reach the Direct3D viewport, whose depth range stays 0 to
	// 1.
	EXPECT_EQ(oSet.MinDepth, 0.0f);
	EXPECT_EQ(oSet.MaxDepth, 1.0f);
	// Takes the report that End makes because the fixture's renderer has no scene open.
	AssertCapture oCapture;
	oViewport.End();
}

TEST_F(Viewports, BeginClearsColourAndDepthAsSwitched)
{
	struct Case
	{
		bool m_bColour;
		bool m_bDepth;
		TUINT32 m_uiExpected;
	};
	// Red target at depth 0; the viewport clears to blue and depth 1; a green quad at depth
	// 0.5 shows only where the depth was cleared.
	const Case aCases[] = {
		{true, true, RGBA(0, 255, 0, 255)},
		{true, false, RGBA(0, 0, 255, 255)},
		{false, true, RGBA(0, 255, 0, 255)},
		{false, false, RGBA(255, 0, 0, 255)},
	};
	AssertCapture oCapture;
	for (const Case& rCase : aCases)
	{
		Clear({1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
		TViewport oViewport;
		Cover(oViewport);
		oViewport.SetBackgroundColour(0, 0, 255, 255);
		EXPECT_TRUE(oViewport.AllowBackgroundClear(rCase.m_bColour));
		EXPECT_TRUE(oViewport.AllowDepthClear(rCase.m_bDepth));
		oViewport.Begin();
		// With LESS, the quad at 0.5 passes against a cleared depth of 1 and fails against the old
		// depth of 0. In the second case the target is therefore blue from the clear, and in the
		// last it keeps its red.
		m_pRender->SetZMode(true, D3D11_COMPARISON_LESS, true);
		DrawFullScreen(0.5f, {0.0f, 1.0f, 0.0f, 1.0f});
		oViewport.End();
		EXPECT_TRUE(PixelNear(ReadPixel(5, 5), rCase.m_uiExpected)) << rCase.m_bColour << rCase.m_bDepth;
	}
}

void CountFlush(void* a_pUserData, Varen::TOrderTable*)
{
	// The user data is the address of the test's int counter.
	++*static_cast<int*>(a_pUserData);
}

TEST_F(Viewports, EndFlushesTheOrderTablesAndBeginAndEndMustAlternate)
{
	int iFlushes = 0;
	{
		// The inner scope ends the table's life before the check that the global list of tables is
		// empty.
		Varen::TOrderTable oTable;
		oTable.Create(nullptr, 0, 0);
		oTable.SetPreFlushCallback(&CountFlush, &iFlushes);

		TViewport oViewport;
		Cover(oViewport);
		AssertCapture oCapture;
		oViewport.Begin();
		oViewport.Begin();
		EXPECT_TRUE(oCapture.Saw("TFALSE == m_bInViewport"));
		// The second Begin is reported but does not nest, so a single End closes the viewport and
		// flushes once.
		oViewport.End();
		EXPECT_FALSE(oViewport.IsInViewport());
		EXPECT_EQ(iFlushes, 1);
		// The fixture's renderer is not in a scene.
		EXPECT_TRUE(oCapture.Saw("TTRUE == IsInScene()"));
		// With the viewport already closed, a further End has to be reported.
		oViewport.End();
		EXPECT_TRUE(oCapture.Saw("TTRUE == m_bInViewport"));
	}
	EXPECT_EQ(Varen::TOrderTable::GetFirstTable(), nullptr);
}

} // namespace

} // namespace VarenTest
