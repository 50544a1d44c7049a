/*
 * Checks how a figure turns its record into a shape, a fill, an edge mesh, a stroke strip or a
 * gradient texture, and what it draws from them. The fixture describes a block with the writer
 * specs, serialises it, reads the bytes back into a record and creates the figure from that. A
 * frame then runs against a recording renderer, and the recorded calls and the figure's dirty
 * flags are compared with expected values. Setters and timeline properties mark work that the next
 * PreRender carries out, so several checks sit on both sides of a frame. Figures share shapes
 * through one cache, which must be empty once they are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/XURXUIFigureData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURFigurePointSpec;
using VarenFormats::XURFigureSpec;
typedef RecordingGUIRenderer::Op TXUIFigureOp;

namespace {

// Colours are packed ARGB with alpha in the top byte; the opacity checks rely on it when
// 0x80FF0000 becomes 0x40FF0000.
constexpr TUINT32 kTXUIFigureRed = 0xFFFF0000;
constexpr TUINT32 kTXUIFigureBlue = 0xFF0000FF;

// A plain child that counts its draws.
class TXUIFigureProbeChild : public T2GUIElement
{
public:
	// The counter is borrowed and written in Render, so it must live until the last frame that
	// draws the child.
	explicit TXUIFigureProbeChild(TINT* a_piRenders) : m_piRenders(a_piRenders) {}
	void Render() override { ++*m_piRenders; }

private:
	TINT* m_piRenders;
};

// The corners run from (0, 0) to (width, height), while the figure centres its outline: a width of
// 100 gives x from -50 to 50 before the stroke band is added.
std::vector<XURFigurePointSpec> TXUIFigureRectangle(float a_fWidth, float a_fHeight)
{
	return VarenFormats::FigurePolygon({{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}});
}

VarenFormats::XURGradientSpec TXUIFigureGradient(bool a_bRadial, std::vector<uint32_t> a_vecColours,
                                                 std::vector<float> a_vecPositions)
{
	// The stop count comes from the colours alone, so a_vecPositions must have as many entries:
	// {red, blue} goes with {0, 1}.
	return VarenFormats::XURGradientSpec{.m_oRadial = uint8_t(a_bRadial ? 1 : 0),
	                                     .m_oNumStops = uint32_t(a_vecColours.size()),
	                                     .m_oColours = a_vecColours,
	                                     .m_oPositions = a_vecPositions};
}

// The 2D GUI root around a recording renderer, the shape cache, and a figure created from a
// block of the given size and figure level (points written to the custom data when given).
class TXUIFigureTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The GUI must be open before the renderer is set on its instance, and the cache must
		// exist before the first Create, whose figure takes its shape from it.
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		m_pCache = new TXUIShapeCache(TNULL);
		m_uiType = m_oTables.String(u"XuiFigure");
	}

	void TearDown() override
	{
		// The order matters. The figure goes first because it was made from a record the resource
		// holds and keeps a counted reference to its shape; only then can the cache be expected to
		// be empty. A shape still there would mean a lost reference.
		m_pFigure.reset();
		m_oResource.Release();
		EXPECT_TRUE(m_pCache->IsEmpty());
		delete m_pCache;
		T2GUI::Close();
	}

	TXUIFigure* Create(XURFigureSpec a_oFigure, float a_fWidth, float a_fHeight,
	                   const std::vector<XURFigurePointSpec>& a_rvecPoints)
	{
		// An empty list leaves the points offset at its default. Otherwise the points must be
		// added before LoadTestTables below, or the resource would lack the data that the record's
		// offset refers to.
		if (!a_rvecPoints.empty())
			a_oFigure.m_oPointsOffset = m_oTables.CustData(VarenFormats::MakeFigurePoints(a_fWidth, a_fHeight, a_rvecPoints));
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiType;
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel({.m_oWidth = a_fWidth, .m_oHeight = a_fHeight}));
		oBlock.m_vecLevels.push_back(VarenFormats::MakeFigureLevel(a_oFigure, 1));
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		// A test may call Create again, so the old figure is dropped before the resource whose
		// record it was made from. Pointers taken from an earlier figure, its pixels and vertices
		// included, are dead from here on.
		m_pFigure.reset();
		m_oResource.Release();
		EXPECT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		// The reader gets a pointer and a length into vecBytes, which therefore has to stay in
		// scope until ReadBlock returns.
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		// A failed read returns null without an expectation of its own, so it shows up where the
		// caller tests or uses the result.
		if (pRecord == TNULL) return nullptr;
		m_oResource.SetRoot(pRecord);
		m_pFigure = std::make_unique<TXUIFigure>();
		EXPECT_TRUE(m_pFigure->Create(&m_oResource, static_cast<XURXUIElementData*>(pRecord), TTRUE));
		return m_pFigure.get();
	}

	// A figure of a block read into a_rResource, whose root it becomes.
	std::unique_ptr<TXUIFigure> CreateIn(TXUIResource& a_rResource, const std::vector<XURFigurePointSpec>& a_rvecPoints)
	{
		// Works as Create does but leaves m_oResource and m_pFigure alone, so that several figures
		// can be alive at once, each with a resource of the caller's. The caller must destroy the
		// figure before that resource.
		XURFigureSpec oFigure;
		oFigure.m_oPointsOffset = m_oTables.CustData(VarenFormats::MakeFigurePoints(40.0f, 40.0f, a_rvecPoints));
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiType;
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel({.m_oWidth = 40.0f, .m_oHeight = 40.0f}));
		oBlock.m_vecLevels.push_back(VarenFormats::MakeFigureLevel(oFigure, 1));
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		EXPECT_TRUE(XURTest::LoadTestTables(a_rResource, m_oTables));
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&a_rResource, oReader, TNULL);
		if (pRecord == TNULL) return nullptr;
		a_rResource.SetRoot(pRecord);
		auto pFigure = std::make_unique<TXUIFigure>();
		EXPECT_TRUE(pFigure->Create(&a_rResource, static_cast<XURXUIElementData*>(pRecord), TTRUE));
		return pFigure;
	}

	// One frame: PreRender, Render and PostRender, with the calls of that frame only.
	void Frame()
	{
		// Clearing drops the calls that earlier GetCalls results point to, so a test fetches its
		// calls again after each Frame. PreRender has to precede Render because it carries out the
		// rebuilds that setters have flagged.
		m_oRenderer.ClearCalls();
		m_pFigure->PreRender();
		m_pFigure->Render();
		m_pFigure->PostRender();
	}

	RecordingGUIRenderer m_oRenderer;
	TXUIShapeCache* m_pCache = nullptr;
	// Grows over a test: each Create adds its points and loads the whole set again, so indices
	// handed out before it can still be used afterwards.
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	// Declared after the resource, so that it is destroyed first even if TearDown has not reset
	// it.
	std::unique_ptr<TXUIFigure> m_pFigure;
	uint16_t m_uiType = 0;
};

TEST_F(TXUIFigureTest, FiguresWithoutAShapeOrAtZeroScaleDrawOnlyTheirChildrenOrNothing)
{
	XURFigureSpec oFigure;
	oFigure.m_oFill = VarenFormats::XURFillSpec{.m_oFillType = XURXUIFillData::FILLTYPE_SOLID, .m_oColour = kTXUIFigureRed};

	// Two points make no shape: only the child draws.
	TXUIFigure* pFigure = Create(oFigure, 40.0f, 40.0f, VarenFormats::FigurePolygon({{0.0f, 0.0f}, {40.0f, 40.0f}}));
	ASSERT_NE(pFigure, nullptr);
	EXPECT_EQ(pFigure->GetShape(), nullptr);
	TINT iChildRenders = 0;
	// Nothing here deletes the probe; that is left to the figure it is attached to.
	pFigure->AddChildTail(new TXUIFigureProbeChild(&iChildRenders));
	Frame();
	EXPECT_EQ(iChildRenders, 1);
	EXPECT_EQ(m_oRenderer.Count(TXUIFigureOp::RenderIndexedTriList), 0);
	// The record does have a solid fill, so the missing SetColour shows that the whole fill step
	// is left out when there is no shape.
	EXPECT_EQ(m_oRenderer.Count(TXUIFigureOp::SetColour), 0);

	// A whole figure at scale x 0 draws neither itself nor its children.
	pFigure = Create(oFigure, 40.0f, 40.0f, TXUIFigureRectangle(40.0f, 40.0f));
	ASSERT_NE(pFigure->GetShape(), nullptr);
	iChildRenders = 0;
	pFigure->AddChildTail(new TXUIFigureProbeChild(&iChildRenders));
	// One zero axis is enough. The child disappears with the figure here, unlike in the case
	// above, where a figure without a shape still lets its child draw.
	pFigure->SetScale(0.0f, 1.0f);
	Frame();
	EXPECT_EQ(iChildRenders, 0);
	EXPECT_EQ(m_oRenderer.Count(TXUIFigureOp::RenderIndexedTriList), 0);
	EXPECT_EQ(m_oRenderer.Count(TXUIFigureOp::RenderIndexedTriStripColoured), 0);
	// The counter stayed at 0 through the hidden frame, so a count of 1 afterwards shows that the
	// scale is looked at again in the next frame and nothing was latched.
	pFigure->SetScale(1.0f, 1.0f);
	Frame();
	EXPECT_EQ(iChildRenders, 1);
}

TEST_F(TXUIFigureTest, ASolidFigureDrawsItsFillItsMeshAndItsStrokeInItsColours)
{
	XURFigureSpec oFigure;
	oFigure.m_oFill = VarenFormats::XURFillSpec{.m_oFillType = XURXUIFillData::FILLTYPE_SOLID, .m_oColour = 0x80FF0000};
	TXUIFigure* pFigure = Create(oFigure, 100.0f, 50.0f, TXUIFigureRectangle(100.0f, 50.0f));
	ASSERT_NE(pFigure->GetShape(), nullptr);
	ASSERT_NE(pFigure->GetFillMesh(), nullptr);
	// Without a stroke in the record there is no strip, and the mesh covers the edge. The second
	// half of this test has the opposite: a stroke and no mesh.
	EXPECT_EQ(pFigure->GetStrokeVertices(), nullptr);
	pFigure->SetOpacity(0.5f);
	Frame();

	// Fill alpha 0x80 at half opacity.
	const TUINT32 uiExpected = 0x40FF0000;
	EXPECT_EQ(pFigure->GetColour(), uiExpected);
	std::vector<const RecordingGUIRenderer::Call*> vecFills = m_oRenderer.GetCalls(TXUIFigureOp::RenderIndexedTriList);
	ASSERT_EQ(vecFills.size(), 1u);
	EXPECT_EQ(vecFills[0]->m_uiColour, uiExpected);
	EXPECT_EQ(vecFills[0]->m_pMaterial, nullptr);
	// The index count equals the shape's, so its whole triangle list goes out in one call; the
	// missing material and UVs mark it as a plain colour fill.
	EXPECT_EQ(vecFills[0]->m_vecIndices.size(), pFigure->GetShape()->GetNumIndices());
	EXPECT_TRUE(vecFills[0]->m_vecUVs.empty());
	EXPECT_FLOAT_EQ(vecFills[0]->m_fScaleX, 1.0f);
	std::vector<const RecordingGUIRenderer::Call*> vecMesh =
	    m_oRenderer.GetCalls(TXUIFigureOp::RenderIndexedTriStripColoured);
	ASSERT_EQ(vecMesh.size(), 1u);
	EXPECT_EQ(vecMesh[0]->m_fScaleX, 1.0f);
	ASSERT_FALSE(vecMesh[0]->m_vecColours.empty());
	// The mesh took the new colour: inner vertices in it, outer ones transparent.
	EXPECT_EQ(vecMesh[0]->m_vecColours[0], uiExpected);
	// Vertices 0 and 1 are an inner and an outer one. The outer keeps its red and loses just the
	// alpha, so the edge fades out without turning towards black.
	EXPECT_EQ(vecMesh[0]->m_vecColours[1], 0x00FF0000u);
	EXPECT_EQ(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_COLOURDIRTY, 0u);
	EXPECT_EQ(m_oRenderer.GetMaterial(), nullptr);
	EXPECT_EQ(m_oRenderer.GetColour(), uiExpected);

	// A stroked figure draws its strip in the stroke colour at the figure's opacity, and no mesh.
	oFigure.m_oStroke = VarenFormats::XURStrokeSpec{.m_oWidth = 2.0f, .m_oColour = 0xFF00FF00};
	oFigure.m_oClosed = 1;
	pFigure = Create(oFigure, 100.0f, 50.0f, TXUIFigureRectangle(100.0f, 50.0f));
	EXPECT_EQ(pFigure->GetFillMesh(), nullptr);
	pFigure->SetOpacity(0.5f);
	Frame();
	std::vector<const RecordingGUIRenderer::Call*> vecStrips = m_oRenderer.GetCalls(TXUIFigureOp::RenderTriStrip);
	ASSERT_EQ(vecStrips.size(), 1u);
	// Half opacity is 64 / 127 of the 7-bit field, 129 of 255 combined.
	EXPECT_EQ(vecStrips[0]->m_uiColour, 0x8100FF00u);
	// Four strip vertices for each of the four outline vertices, plus two: 18.
	EXPECT_EQ(vecStrips[0]->m_iCount, 4 * 4 + 2);
	EXPECT_EQ(vecStrips[0]->m_pMaterial, nullptr);
}

TEST_F(TXUIFigureTest, AResizeScalesTheFigureAndRebuildsAtTheNextPreRender)
{
	XURFigureSpec oFigure;
	oFigure.m_oStroke = VarenFormats::XURStrokeSpec{.m_oWidth = 2.0f};
	TXUIFigure* pFigure = Create(oFigure, 100.0f, 50.0f, TXUIFigureRectangle(100.0f, 50.0f));
	ASSERT_NE(pFigure->GetStrokeVertices(), nullptr);
	// A copy, not a pointer, because the rebuild changes the figure's vertices and the old values
	// are still needed for comparison.
	const std::vector<TVector2> vecBefore(pFigure->GetStrokeVertices(),
	                                      pFigure->GetStrokeVertices() + pFigure->GetNumStrokeVertices());
	EXPECT_FLOAT_EQ(pFigure->GetShapeScale().GetX(), 1.0f);

	pFigure->SetWidth(200.0f);
	EXPECT_FLOAT_EQ(pFigure->GetSizeScale().GetX(), 2.0f);
	EXPECT_FLOAT_EQ(pFigure->GetSizeScale().GetY(), 1.0f);
	// 0x2C is three dirty bits tested at once: 0x20, the mesh bit that is still set after the
	// frame, and 0x08 and 0x04, which the frame clears.
	EXPECT_EQ(pFigure->GetFigureFlags() & 0x2C, 0x2Cu);
	// Nothing is rebuilt at the call.
	EXPECT_EQ(pFigure->GetStrokeVertices()[0].x, vecBefore[0].x);

	Frame();
	// The mesh flag stays for a figure without a mesh.
	EXPECT_EQ(pFigure->GetFigureFlags() & 0x2C, 0x20u);
	// The outline is 100 x 50 about its centre; its band reaches 2 px beyond it.
	auto fnExtent = [pFigure](bool a_bX) {
		// Gives the largest distance from the centre along one axis. It reads the strip as it is
		// at the time of the call, so it has to run after the frame.
		float fMax = 0.0f;
		for (TUINT32 i = 0; i < pFigure->GetNumStrokeVertices(); ++i)
			fMax = std::max(fMax, std::abs(a_bX ? pFigure->GetStrokeVertices()[i].x : pFigure->GetStrokeVertices()[i].y));
		return fMax;
	};
	float fBeforeX = 0.0f;
	for (const TVector2& rvVertex : vecBefore) fBeforeX = std::max(fBeforeX, std::abs(rvVertex.x));
	EXPECT_NEAR(fBeforeX, 51.0f, 1.01f);
	// Doubling the width moves the side from 50 to 100 while the stroke keeps its thickness, so
	// the band ends at about 102. Stretching the finished strip would end it at about 104, outside
	// the tolerance. The height is untouched, so y stays at 25 plus the band.
	EXPECT_NEAR(fnExtent(true), 101.0f, 1.01f);
	EXPECT_NEAR(fnExtent(false), 26.0f, 1.01f);
	EXPECT_FLOAT_EQ(pFigure->GetWidth(), 200.0f);

	// A solid figure's mesh follows the new size at the next PreRender too.
	XURFigureSpec oSolid;
	// With neither fill nor stroke in the spec, the figure still comes out with a mesh.
	pFigure = Create(oSolid, 100.0f, 50.0f, TXUIFigureRectangle(100.0f, 50.0f));
	ASSERT_NE(pFigure->GetFillMesh(), nullptr);
	const TFLOAT fMeshX = pFigure->GetFillMesh()->GetVertices()[0].GetX();
	pFigure->SetDimensions(200.0f, 50.0f);
	EXPECT_EQ(pFigure->GetFillMesh()->GetVertices()[0].GetX(), fMeshX);
	Frame();
	// The mesh is rebuilt at its final size, so its vertex moves by about a factor of 2; the
	// tolerance leaves room for an edge that does not scale exactly.
	EXPECT_NEAR(pFigure->GetFillMesh()->GetVertices()[0].GetX(), fMeshX * 2.0f, 0.5f);
	std::vector<const RecordingGUIRenderer::Call*> vecFills = m_oRenderer.GetCalls(TXUIFigureOp::RenderIndexedTriList);
	ASSERT_EQ(vecFills.size(), 1u);
	// The fill goes the other way: its triangles stay in the size of the record, and the draw call
	// carries the scale, 200 / 100 = 2.
	EXPECT_FLOAT_EQ(vecFills[0]->m_fScaleX, 2.0f);
	EXPECT_FLOAT_EQ(vecFills[0]->m_fScaleY, 1.0f);
}

TEST_F(TXUIFigureTest, AnOpenStrokeLeavesOutItsClosingSegmentWithoutEverUnderflowing)
{
	// The expected counts are built from the default step limit, while ms_iMaxSplineSteps is a
	// static that can be changed elsewhere. With another value the numbers below would mean
	// nothing.
	ASSERT_EQ(TXUIShapeCache::ms_iMaxSplineSteps, TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS);
	// The first point's handle lies off the straight line: a curved end.
	std::vector<XURFigurePointSpec> vecCurved = TXUIFigureRectangle(100.0f, 100.0f);
	vecCurved[0].m_fHandleOutY = -30.0f;
	std::vector<XURFigurePointSpec> vecTiny = VarenFormats::FigurePolygon({{0.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, 3.0f}});
	vecTiny[0].m_fHandleOutY = -2.0f;

	struct TXUIFigureStrokeCase
	{
		const char* m_szName;
		std::vector<XURFigurePointSpec> m_vecPoints;
		// Four for each step of the closing segment, plus one: a straight segment is a single step
		// and gives 5. Here 0 marks a shape whose strip is too short for the subtraction.
		TUINT32 m_uiClosing; // vertices an open figure leaves out
	};
	const TXUIFigureStrokeCase aCases[] = {
	    {"straight ends", TXUIFigureRectangle(100.0f, 100.0f), 5},
	    {"a curved end", vecCurved, 4 * TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS + 1},
	    {"a tiny curved shape", vecTiny, 0},
	};
	for (const TXUIFigureStrokeCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		XURFigureSpec oFigure;
		oFigure.m_oStroke = VarenFormats::XURStrokeSpec{.m_oWidth = 1.0f};
		oFigure.m_oClosed = 1;
		TXUIFigure* pFigure = Create(oFigure, 100.0f, 100.0f, rCase.m_vecPoints);
		ASSERT_NE(pFigure->GetShape(), nullptr);
		const TINT iAll = pFigure->GetNumStrokeVertices();
		// Holds for straight and curved outlines alike, since a curve is already split into
		// outline vertices. The rectangle gives 18, of which 13 are drawn once it is open.
		EXPECT_EQ(iAll, 4 * pFigure->GetShape()->GetNumVerts() + 2);
		Frame();
		std::vector<const RecordingGUIRenderer::Call*> vecStrips = m_oRenderer.GetCalls(TXUIFigureOp::RenderTriStrip);
		ASSERT_EQ(vecStrips.size(), 1u);
		EXPECT_EQ(vecStrips[0]->m_iCount, iAll);

		// Opens the same figure in place; iAll keeps the closed count for comparison.
		pFigure->SetFlag(TXUIFigure::FLAGS_CLOSED, TFALSE);
		Frame();
		vecStrips = m_oRenderer.GetCalls(TXUIFigureOp::RenderTriStrip);
		// The tiny triangle is cut into so few steps that the allowance for a curved closing
		// segment exceeds its whole strip. An unsigned subtraction would wrap to a huge count, so
		// the figure must draw nothing instead.
		if (rCase.m_uiClosing == 0) {
			// Fewer strip vertices than the closing segment takes: nothing drawn.
			EXPECT_LT(iAll, TINT(4 * TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS + 1));
			EXPECT_TRUE(vecStrips.empty());
			EXPECT_EQ(pFigure->GetNumDrawnStrokeVertices(), 0u);
		}
		else {
			ASSERT_EQ(vecStrips.size(), 1u);
			EXPECT_EQ(vecStrips[0]->m_iCount, iAll - TINT(rCase.m_uiClosing));
		}
	}
}

TEST_F(TXUIFigureTest, GradientsColourTheirTexelsByDistanceAndByColumn)
{
	XURFigureSpec oFigure;
	oFigure.m_oFill = VarenFormats::XURFillSpec{
	    .m_oFillType = XURXUIFillData::FILLTYPE_RADIAL,
	    .m_oGradient = TXUIFigureGradient(true, {kTXUIFigureRed, kTXUIFigureBlue}, {0.0f, 1.0f})};
	TXUIFigure* pFigure = Create(oFigure, 40.0f, 40.0f, TXUIFigureRectangle(40.0f, 40.0f));
	EXPECT_EQ(pFigure->GetFillType(), TXUIFigure::FILL_RADIAL);
	// The texture is there straight after Create, without a frame. A radial gradient has 32 x 32
	// texels, a linear one a single row of 32.
	ASSERT_EQ(pFigure->GetGradientWidth(), 32u);
	ASSERT_EQ(pFigure->GetGradientHeight(), 32u);
	const TUINT32* pPixels = pFigure->GetGradientPixels();
	ASSERT_NE(pPixels, nullptr);
	// Texels lie at row * 32 + column, and distance counts from texel (16, 16) in units of 15.5.
	// Corner (31, 31) is about 21.2 / 15.5 = 1.37 away, past the last stop, so it takes the last
	// colour unmixed.
	EXPECT_EQ(pPixels[16 * 32 + 16], kTXUIFigureRed);
	for (TUINT32 uiCorner : {0u, 31u, 31u * 32u, 32u * 32u - 1u}) EXPECT_EQ(pPixels[uiCorner], kTXUIFigureBlue) << uiCorner;
	// Four texels right of the centre: 4 / 15.5 of the way.
	EXPECT_EQ(pPixels[16 * 32 + 20], TXUIFigure::LerpColour(kTXUIFigureRed, kTXUIFigureBlue, 4.0f / 15.5f));

	// A single stop fills the whole linear texture.
	oFigure.m_oFill->m_oFillType = XURXUIFillData::FILLTYPE_LINEAR;
	oFigure.m_oFill->m_oGradient = TXUIFigureGradient(false, {0xFF123456}, {0.5f});
	pFigure = Create(oFigure, 40.0f, 40.0f, TXUIFigureRectangle(40.0f, 40.0f));
	EXPECT_EQ(pFigure->GetFillType(), TXUIFigure::FILL_LINEAR);
	ASSERT_EQ(pFigure->GetGradientHeight(), 1u);
	// One stop leaves no span to mix over, so the columns before and after 0.5 get its colour
	// alike.
	for (TUINT32 c = 0; c < 32; ++c) EXPECT_EQ(pFigure->GetGradientPixels()[c], 0xFF123456u) << c;

	// Three stops: each column takes its span's colours.
	oFigure.m_oFill->m_oGradient =
	    TXUIFigureGradient(false, {kTXUIFigureRed, 0xFF00FF00, kTXUIFigureBlue}, {0.25f, 0.5f, 0.75f});
	pFigure = Create(oFigure, 40.0f, 40.0f, TXUIFigureRectangle(40.0f, 40.0f));
	pPixels = pFigure->GetGradientPixels();
	// Column c stands at c / 32. Column 0 lies before the first stop and takes its colour, column
	// 8 is on that stop at 0.25, and column 12 at 0.375 is halfway to the stop at 0.5.
	EXPECT_EQ(pPixels[0], kTXUIFigureRed);
	EXPECT_EQ(pPixels[8], kTXUIFigureRed);
	EXPECT_EQ(pPixels[12], TXUIFigure::LerpColour(kTXUIFigureRed, 0xFF00FF00, 0.5f));
	// A column on a stop's position ends the span below it, a step short of the stop.
	EXPECT_EQ(pPixels[16], TXUIFigure::LerpColour(kTXUIFigureRed, 0xFF00FF00, 1.0f));
	EXPECT_EQ(pPixels[20], TXUIFigure::LerpColour(0xFF00FF00, kTXUIFigureBlue, 0.5f));
	// Column 31 is at about 0.97, past the last stop at 0.75, so it gets the exact blue and not
	// the slightly short one on which a span ends.
	EXPECT_EQ(pPixels[31], kTXUIFigureBlue);
}

TEST_F(TXUIFigureTest, ColoursLerpByWholeStepsAndStopAShortOfTheEnd)
{
	// The values fit a factor of int(t * 255) and, in each channel, a + ((b - a) * factor >> 8).
	// At t = 0.5 that is 255 * 127 >> 8 = 126 = 0x7E. At t = 1 a rising channel stops at 255 * 255
	// >> 8 = 254, while a falling one gets there, because -65025 >> 8 rounds down to -255.
	const struct
	{
		TUINT32 m_uiA, m_uiB;
		TFLOAT m_fT;
		TUINT32 m_uiExpected;
	} aCases[] = {
	    {0xFF000000, 0xFFFFFFFF, 0.0f, 0xFF000000},
	    {0xFF000000, 0xFFFFFFFF, 1.0f, 0xFFFEFEFE}, // 255/256 of the way
	    {0xFF000000, 0xFFFFFFFF, 0.5f, 0xFF7E7E7E}, // factor 127
	    {0xFFFFFFFF, 0xFF000000, 1.0f, 0xFF000000}, // downward channels wrap back into range
	    {0x00FF8000, 0xFF00FF80, 1.0f, 0xFE00FE7F},
	    {0x12345678, 0x12345678, 0.3f, 0x12345678},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(TXUIFigure::LerpColour(rCase.m_uiA, rCase.m_uiB, rCase.m_fT), rCase.m_uiExpected)
		    << std::hex << rCase.m_uiA << " to " << rCase.m_uiB << " at " << rCase.m_fT;
}

TEST_F(TXUIFigureTest, SettersIgnoreStopsPastTheGradientAndRefuseUnknownFillTypes)
{
	XURFigureSpec oFigure;
	oFigure.m_oFill = VarenFormats::XURFillSpec{
	    .m_oFillType = XURXUIFillData::FILLTYPE_LINEAR,
	    .m_oGradient = TXUIFigureGradient(false, {kTXUIFigureRed, kTXUIFigureBlue}, {0.0f, 1.0f})};
	TXUIFigure* pFigure = Create(oFigure, 40.0f, 40.0f, TXUIFigureRectangle(40.0f, 40.0f));
	// The frame settles work left over from creation, so a gradient flag seen after it comes from
	// a setter.
	Frame();
	ASSERT_EQ(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);

	// The gradient has two stops, so 2 is the first index out of range. The third call is in range
	// but sets the colour already there, which must not cost a rebuild either.
	pFigure->SetStopColour(2, 0xFF00FF00);
	pFigure->SetStopPosition(7, 0.5f);
	pFigure->SetStopColour(1, kTXUIFigureBlue);
	EXPECT_EQ(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);
	pFigure->SetStopColour(1, 0xFF00FF00);
	EXPECT_EQ(pFigure->GetStopColours()[1], 0xFF00FF00u);
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);
	Frame();
	// The last column is at 31 / 32, still inside the span that ends at 1, so a mixed colour is
	// expected and not the plain stop colour.
	EXPECT_EQ(pFigure->GetGradientPixels()[31], TXUIFigure::LerpColour(kTXUIFigureRed, 0xFF00FF00, 31.0f / 32.0f));

	pFigure->SetFillType(7);
	EXPECT_EQ(pFigure->GetFillType(), TXUIFigure::FILL_LINEAR);
	// Unlike the unknown value 7, which left the linear fill in place, this type is accepted, and
	// the colour drops to 0 without waiting for a frame.
	pFigure->SetFillType(TXUIFigure::FILL_NONE);
	EXPECT_EQ(pFigure->GetFillType(), TXUIFigure::FILL_NONE);
	EXPECT_EQ(pFigure->GetColour(), 0u);
	Frame();
	EXPECT_EQ(m_oRenderer.Count(TXUIFigureOp::RenderIndexedTriList), 0);

	// Switching between the gradient kinds marks the gradient for a rebuild each way.
	pFigure->SetFillType(TXUIFigure::FILL_LINEAR);
	// The frame clears the gradient flag first; otherwise the next check could pass on a flag left
	// by the previous switch.
	Frame();
	pFigure->SetFillType(TXUIFigure::FILL_RADIAL);
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);
	// A gradient fill has plain white as its own colour; the gradient's colours are in the texels.
	EXPECT_EQ(pFigure->GetColour(), 0xFFFFFFFFu);
	Frame();
	pFigure->SetFillType(TXUIFigure::FILL_LINEAR);
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);
}

TEST_F(TXUIFigureTest, SubPropertiesOfStrokeGradientAndFillFollowTheirTimelines)
{
	// Vector properties travel as indices into the vector table. Both vectors are added before
	// Create, because that is where the tables are loaded into m_oResource, which is handed to
	// ApplySubProp below.
	const uint32_t uiVectorA = m_oTables.Vector(0.0f, 10.0f);
	const uint32_t uiVectorB = m_oTables.Vector(2.0f, 30.0f);
	XURFigureSpec oFigure;
	oFigure.m_oStroke = VarenFormats::XURStrokeSpec{.m_oWidth = 1.0f};
	oFigure.m_oFill = VarenFormats::XURFillSpec{
	    .m_oFillType = XURXUIFillData::FILLTYPE_LINEAR,
	    .m_oGradient = TXUIFigureGradient(false, {kTXUIFigureRed, kTXUIFigureBlue}, {0.0f, 1.0f})};
	TXUIFigure* pFigure = Create(oFigure, 40.0f, 40.0f, TXUIFigureRectangle(40.0f, 40.0f));
	Frame();

	// After the property come the two key values, the factor between them and an index, which
	// selects the stop for gradient properties. Here 2 + (6 - 2) * 0.25 = 3.
	pFigure->ApplySubFloatProp(&m_oResource, XURXUIFigureData::SUBOBJECT_STROKE, XURXUIStrokeData::Prop_StrokeWidth,
	                           2.0f, 6.0f, 0.25f, 0);
	EXPECT_FLOAT_EQ(pFigure->GetStrokeWidth(), 3.0f);
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_STROKEDIRTY, 0u);
	// Stop positions are clamped to 0..1 before the lerp.
	pFigure->ApplySubFloatProp(&m_oResource, XURXUIFigureData::SUBOBJECT_GRADIENT,
	                           XURXUIGradientData::Prop_StopPositions, -1.0f, 3.0f, 0.5f, 1);
	// The clamped keys are 0 and 1, hence 0.5; mixing first would give -1 + 4 * 0.5 = 1.
	EXPECT_FLOAT_EQ(pFigure->GetStopPositions()[1], 0.5f);
	pFigure->ApplySubFloatProp(&m_oResource, 1, XURXUIFillData::Prop_Rotation, 0.0f, 90.0f, 0.5f, 0);
	// The keys are in degrees, the stored rotation in radians.
	EXPECT_FLOAT_EQ(pFigure->GetFillRotation(), 45.0f * TXUIFigure::DEGREES_TO_RADIANS);

	pFigure->ApplySubProp(&m_oResource, XURXUIFigureData::SUBOBJECT_STROKE, XURXUIStrokeData::Prop_StrokeColor,
	                      0xFF000000, 0xFF0000FF, 1.0f, 0);
	// At factor 1 the stroke colour arrives exactly, while the gradient stop below ends at 0xFE:
	// strokes and stops are mixed by different functions.
	EXPECT_EQ(pFigure->GetStrokeColour(), 0xFF0000FFu);
	pFigure->ApplySubProp(&m_oResource, XURXUIFigureData::SUBOBJECT_GRADIENT, XURXUIGradientData::Prop_StopColours,
	                      0xFF000000, 0xFFFFFFFF, 1.0f, 0);
	EXPECT_EQ(pFigure->GetStopColours()[0], 0xFFFEFEFEu);
	pFigure->ApplySubProp(&m_oResource, XURXUIFigureData::SUBOBJECT_GRADIENT, XURXUIGradientData::Prop_StopColours,
	                      0xFF000000, 0xFFFFFFFF, 1.0f, 9);
	pFigure->ApplySubProp(&m_oResource, 1, XURXUIFillData::Prop_FillColor, 0xFF000000, 0xFF000000, 0.5f, 0);
	EXPECT_EQ(pFigure->GetFillColour(), 0xFF000000u);
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_COLOURDIRTY, 0u);
	// The entries are looked up before they are mixed: halfway between (0, 10) and (2, 30) lies
	// (1, 20). Mixing the indices would not give a vector.
	pFigure->ApplySubProp(&m_oResource, 1, XURXUIFillData::Prop_Translation, uiVectorA, uiVectorB, 0.5f, 0);
	EXPECT_FLOAT_EQ(pFigure->GetFillTransform().GetPosition().x, 1.0f);
	EXPECT_FLOAT_EQ(pFigure->GetFillTransform().GetPosition().y, 20.0f);
	pFigure->ApplySubProp(&m_oResource, 1, XURXUIFillData::Prop_Scale, uiVectorA, uiVectorB, 0.5f, 0);
	EXPECT_FLOAT_EQ(pFigure->GetFillScale().GetX(), 1.0f);
	EXPECT_FLOAT_EQ(pFigure->GetFillScale().GetY(), 20.0f);
	EXPECT_EQ(pFigure->GetFigureFlags() & 0x18, 0x18u);
	Frame();
	// Turned by 45 degrees, scaled by (1, 20), moved back to where it was.
	EXPECT_FLOAT_EQ(pFigure->GetFillTransform().GetPosition().x, 1.0f);
	// 20 * cos 45 degrees is about 14.14, so scale and rotation are both in the matrix after the
	// frame, while the position has taken on neither.
	EXPECT_NEAR(pFigure->GetFillTransform().m_Rot[1].GetY(), 20.0f * 0.7071f, 0.1f);
	pFigure->ApplySubProp(&m_oResource, 1, XURXUIFillData::Prop_FillType, XURXUIFillData::FILLTYPE_SOLID, 0, 0.0f, 0);
	EXPECT_EQ(pFigure->GetFillType(), TXUIFigure::FILL_SOLID);

	// The figure level: only Closed acts, from its first key.
	EXPECT_EQ(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_CLOSED, 0u);
	// A flag cannot be mixed, so the first key holds for the whole span: at 0.9 its value still
	// counts, although the second key is nearer.
	pFigure->ApplyTimelineProp(&m_oResource, 0, XURXUIFigureData::Prop_Closed, 1, 0, 0.9f);
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_CLOSED, 0u);
	pFigure->ApplyTimelineProp(&m_oResource, 0, XURXUIFigureData::Prop_Closed, 0, 1, 0.9f);
	EXPECT_EQ(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_CLOSED, 0u);
}

// A group's timeline drives its figure child "Shape" through the sub-object properties: the
// stroke width (a float), the stroke colour and the colour of gradient stop 1.
TEST_F(TXUIFigureTest, AnOwnersTimelineReachesTheFiguresSubObjects)
{
	// Declared first, so it outlives the record read below.
	XURTest::XURTestRecordClasses oClasses;
	const uint16_t uiGroup = m_oTables.String(u"XuiGroup");
	const uint16_t uiShape = m_oTables.String(u"Shape");
	// The strings must be added before the tables are loaded. The fixture's Create does not fit
	// here, because the figure has to be a child inside a larger block.
	ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));

	XURFigureSpec oFigureLevel;
	oFigureLevel.m_oFill = VarenFormats::XURFillSpec{
	    .m_oFillType = XURXUIFillData::FILLTYPE_LINEAR,
	    .m_oGradient = TXUIFigureGradient(false, {kTXUIFigureRed, kTXUIFigureBlue}, {0.0f, 1.0f})};
	VarenFormats::XURBlockSpec oShape;
	oShape.m_uiType = m_uiType;
	oShape.m_vecLevels.push_back(VarenFormats::MakeElementLevel({.m_oId = uiShape}));
	oShape.m_vecLevels.push_back(VarenFormats::MakeFigureLevel(oFigureLevel, 1));
	VarenFormats::XURBlockSpec oOwner;
	oOwner.m_uiType = uiGroup;
	oOwner.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
	oOwner.m_vecChildren.push_back(oShape);

	VarenFormats::XURTimelineSpec oTimeline;
	// The same string index serves as the figure's id above; this match ties the timeline to the
	// figure.
	oTimeline.m_uiControlled = uiShape;
	// The keyframe values below must follow this order and these types: a float for the width,
	// then the two colours. The 1 in the last entry selects gradient stop 1; the other two carry
	// no index.
	oTimeline.m_vecProps = {{0x02000000u, std::nullopt}, {0x02000001u, std::nullopt}, {0x00010302u, 1u}};
	oTimeline.m_vecKeyframes.resize(2);
	oTimeline.m_vecKeyframes[0].m_oValues.Float(2.0f).U32(0xFF00FF00).U32(0xFF000000);
	oTimeline.m_vecKeyframes[1].m_uiTime = 30;
	oTimeline.m_vecKeyframes[1].m_oValues.Float(6.0f).U32(0xFFFFFFFF).U32(0xFFFFFFFF);
	oOwner.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));

	const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oOwner);
	TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
	// The record is not made the resource's root here, so this pointer owns it and frees it at the
	// end of the test, before TearDown releases the resource.
	std::unique_ptr<XURXUIObjectData> pRecord(XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL));
	ASSERT_NE(pRecord, nullptr);
	ASSERT_EQ(pRecord->GetNumTimelines(), 1u);
	{
		// The inner scope makes the player, the owner and the figure go before the record they
		// were built from.
		TXUIElement oOwnerElement;
		TXUIFigure* pFigure = new TXUIFigure;
		ASSERT_TRUE(pFigure->Create(&m_oResource, static_cast<XURXUIElementData*>(pRecord->GetChild(0)), TFALSE));
		// Has to come before the player's Create, which looks for the controlled element under the
		// owner.
		oOwnerElement.AddChildTail(pFigure);
		TXUITimeline oPlayer;
		ASSERT_TRUE(oPlayer.Create(&m_oResource, &pRecord->GetTimelines()[0], &oOwnerElement));
		ASSERT_EQ(oPlayer.GetControlledElement(), pFigure);

		// The keys are at frames 0 and 30, and 0.25 seconds is halfway between them: the width is
		// (2 + 6) / 2 = 4.
		oPlayer.SetTime(0.25f, TFALSE);
		oPlayer.Update();
		EXPECT_FLOAT_EQ(pFigure->GetStrokeWidth(), 4.0f);
		EXPECT_EQ(pFigure->GetStrokeColour(), TXUIElement::LerpColour(0xFF00FF00, 0xFFFFFFFF, 0.5f));
		// Stop 0 has no track and must keep the colour of its record; the check would fail if the
		// stop index were lost on the way.
		EXPECT_EQ(pFigure->GetStopColours()[0], kTXUIFigureRed);
		EXPECT_EQ(pFigure->GetStopColours()[1], 0xFF7E7E7Eu);
		EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);
	}
}

// Figures of two scene files share one shape; the first file goes, figures and records, while
// the second's figure keeps the shape, and a third file's figure still finds it.
TEST_F(TXUIFigureTest, ASharedShapeOutlivesTheRecordItWasMadeFrom)
{
	const std::vector<XURFigurePointSpec> vecSquare = TXUIFigureRectangle(40.0f, 40.0f);
	// Held by pointers, so that the test can destroy the first figure and its resource midway.
	auto pFirstResource = std::make_unique<TXUIResource>();
	std::unique_ptr<TXUIFigure> pFirst = CreateIn(*pFirstResource, vecSquare);
	TXUIResource oSecondResource;
	std::unique_ptr<TXUIFigure> pSecond = CreateIn(oSecondResource, vecSquare);
	ASSERT_NE(pFirst->GetShape(), nullptr);
	EXPECT_EQ(pSecond->GetShape(), pFirst->GetShape());
	// One count for each figure. The cache adds none of its own, which lets a shape go with its
	// last figure.
	EXPECT_EQ(pFirst->GetShape()->GetRefCount(), 2);

	// The figure goes before its resource. The shape has one user left, and neither its data nor
	// what the cache compares in a lookup may point into the freed record, or the third figure
	// would be matched against released memory.
	pFirst.reset();
	pFirstResource.reset();
	TXUIResource oThirdResource;
	std::unique_ptr<TXUIFigure> pThird = CreateIn(oThirdResource, vecSquare);
	EXPECT_EQ(pThird->GetShape(), pSecond->GetShape());
	// One count from the second figure and one from the third; a newly made shape would have a
	// count of 1.
	EXPECT_EQ(pThird->GetShape()->GetRefCount(), 2);
	pSecond.reset();
	pThird.reset();
}

} // namespace
