/*
 * Drives the GUI renderer against a recording device and compares the batches, viewports,
 * projections, views and texture lookups that arrive there with expected values. State that stays
 * in the renderer, such as the transform stack, the colour and the material, is read back
 * directly. Calls that must be refused run under an assertion capture, so the tests see both the
 * report and that nothing else changed. Expected positions assume a 1280 by 720 display with the
 * origin at its centre.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Varen/TClass.h"
#include "game/GUI/A2GUIMaterial.h"
#include "game/GUI/A2GUIRenderer_DX11.h"
#include "tests/game/GUI/A2GUIRecordingDevice.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::T2GUIMaterial;
using Varen::T2GUITransform;
using Varen::TMatrix44;
using Varen::TPrimShader;
using Varen::TTexture;
using Varen::TVector2;

class A2GUIRendererTest : public ::testing::Test
{
protected:
	// Declared before the renderer, which is constructed with its address; destruction runs in
	// reverse, so the device also outlives the renderer.
	A2GUITest::RecordingDevice m_oDevice;
	A2GUIRenderer m_oRenderer{&m_oDevice};
};

// Sets only the position; the tests rely on the default rotation part being the identity, so that
// rectangles move without changing size.
T2GUITransform A2GUIRendererTestTranslation(TFLOAT a_fX, TFLOAT a_fY)
{
	T2GUITransform oTransform;
	oTransform.m_Pos = TVector2(a_fX, a_fY);
	return oTransform;
}

// Compares with exact equality, not a tolerance: a pop has to bring back the stored entry itself,
// and a transform recomputed by undoing the push could differ in the last bits.
void A2GUIRendererTestExpectSame(const T2GUITransform& a_rActual, const T2GUITransform& a_rExpected, int a_iDepth)
{
	EXPECT_EQ(a_rActual.m_Rot[0].m_iX, a_rExpected.m_Rot[0].m_iX) << "depth " << a_iDepth;
	EXPECT_EQ(a_rActual.m_Rot[0].m_iY, a_rExpected.m_Rot[0].m_iY) << "depth " << a_iDepth;
	EXPECT_EQ(a_rActual.m_Rot[1].m_iX, a_rExpected.m_Rot[1].m_iX) << "depth " << a_iDepth;
	EXPECT_EQ(a_rActual.m_Rot[1].m_iY, a_rExpected.m_Rot[1].m_iY) << "depth " << a_iDepth;
	EXPECT_EQ(a_rActual.m_Pos.x, a_rExpected.m_Pos.x) << "depth " << a_iDepth;
	EXPECT_EQ(a_rActual.m_Pos.y, a_rExpected.m_Pos.y) << "depth " << a_iDepth;
}

TEST_F(A2GUIRendererTest, PushComposesAnchorTransformAndPivot)
{
	// p maps to top(a + T(p + b)): a scale by 2 under a translation by (100, 0), anchor (10, 0),
	// pivot (1, 1).
	m_oRenderer.SetTransform(A2GUIRendererTestTranslation(100.0f, 0.0f));
	// Traced for (0, 0): the pivot gives (1, 1), the scale (2, 2), the anchor (12, 2) and the
	// entry below (112, 2). For (3, -1) the steps give (4, 0), (8, 0), (18, 0) and (118, 0).
	// Swapping anchor and pivot would change both results.
	m_oRenderer.PushTransform(T2GUITransform(2.0f, 2.0f), TVector2(10.0f, 0.0f), TVector2(1.0f, 1.0f));
	TVector2 vOut;
	m_oRenderer.GetTopTransform().Transform(TVector2(0.0f, 0.0f), vOut);
	EXPECT_FLOAT_EQ(vOut.x, 112.0f);
	EXPECT_FLOAT_EQ(vOut.y, 2.0f);
	m_oRenderer.GetTopTransform().Transform(TVector2(3.0f, -1.0f), vOut);
	EXPECT_FLOAT_EQ(vOut.x, 118.0f);
	EXPECT_FLOAT_EQ(vOut.y, 0.0f);
	m_oRenderer.PopTransform();
}

TEST_F(A2GUIRendererTest, ThirtyOnePushesFillTheStackAndPopsReturnExactly)
{
	std::vector<T2GUITransform> vecTops = {m_oRenderer.GetTopTransform()};
	// 31 pushes on top of the base entry fill all 32 slots, and vecTops[i] holds the top seen with
	// the stack pointer at i. Angle, anchor and pivot differ each time, so a pop that lands on the
	// wrong entry shows up.
	for (int i = 1; i < A2GUIRenderer::TRANSFORMSTACKSIZE; i++) {
		T2GUITransform oTransform(1.0f, 1.0f);
		oTransform.Rotate(0.1f * TFLOAT(i));
		m_oRenderer.PushTransform(oTransform, TVector2(TFLOAT(i), 0.5f), TVector2(0.0f, TFLOAT(-i)));
		vecTops.push_back(m_oRenderer.GetTopTransform());
	}
	EXPECT_EQ(m_oRenderer.GetTransformStackPointer(), 31);

	{
		// The 32nd push is refused and its pop with it; the stack is untouched.
		VarenTest::AssertCapture oCapture;
		m_oRenderer.PushTransform(A2GUIRendererTestTranslation(5.0f, 5.0f), TVector2(0, 0), TVector2(0, 0));
		EXPECT_TRUE(oCapture.Saw("m_iTransformStackPointer < TRANSFORMSTACKSIZE"));
		EXPECT_EQ(m_oRenderer.GetTransformStackPointer(), 31);
		A2GUIRendererTestExpectSame(m_oRenderer.GetTopTransform(), vecTops[31], 31);
		// This pop belongs to the refused push and is absorbed. If it removed a real entry,
		// callers that pair each push with a pop would end one level too low after an overflow.
		m_oRenderer.PopTransform();
		EXPECT_EQ(m_oRenderer.GetTransformStackPointer(), 31);
	}

	for (int i = 30; i >= 0; i--) {
		m_oRenderer.PopTransform();
		ASSERT_EQ(m_oRenderer.GetTransformStackPointer(), i);
		A2GUIRendererTestExpectSame(m_oRenderer.GetTopTransform(), vecTops[i], i);
	}

	VarenTest::AssertCapture oCapture;
	m_oRenderer.PopTransform();
	EXPECT_TRUE(oCapture.Saw("m_iTransformStackPointer > 0"));
	EXPECT_EQ(m_oRenderer.GetTransformStackPointer(), 0);
	// The two refusals are not symmetric: an overflowing push cancels one later pop, but a pop at
	// the base cancels no later push. The count of 1 shows that this push raised no assertion.
	m_oRenderer.PushTransform(A2GUIRendererTestTranslation(5.0f, 0.0f), TVector2(0, 0), TVector2(0, 0));
	EXPECT_EQ(m_oRenderer.GetTransformStackPointer(), 1) << "the refused pop owes nothing";
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST_F(A2GUIRendererTest, BeginSceneSetsTheDisplayProjectionAndKeepsTheBaseEntry)
{
	// Set before BeginScene to tell what it resets from what it keeps: the colour goes back to
	// 0xFFFFFFFF, while the base entry keeps its (3, 4).
	m_oRenderer.SetTransform(A2GUIRendererTestTranslation(3.0f, 4.0f));
	m_oRenderer.SetColour(0x80102030);
	m_oRenderer.BeginScene();

	EXPECT_EQ(m_oDevice.m_iOrderTableFlushes, 1);
	ASSERT_EQ(m_oDevice.m_vecProjections.size(), 1u);
	EXPECT_EQ(m_oDevice.m_vecProjections[0].m_vCentre.x, 640.0f);
	EXPECT_EQ(m_oDevice.m_vecProjections[0].m_vCentre.y, 360.0f);
	EXPECT_EQ(m_oDevice.m_vecProjections[0].m_vScale.x, 1.0f);
	EXPECT_EQ(m_oDevice.m_vecProjections[0].m_vScale.y, -1.0f);
	ASSERT_EQ(m_oDevice.m_vecViews.size(), 1u);
	EXPECT_TRUE(m_oDevice.m_vecViews[0] == TMatrix44::IDENTITY);
	EXPECT_EQ(m_oRenderer.GetColour(), 0xFFFFFFFFu);
	EXPECT_EQ(m_oRenderer.GetTopTransform().m_Pos.x, 3.0f) << "entry 0 is not reset";

	// The first draw hands over the base entry, the second has nothing new to hand over.
	m_oRenderer.RenderRectangle(TVector2(0, 0), TVector2(1, 1), TVector2(0, 0), TVector2(1, 1));
	m_oRenderer.RenderRectangle(TVector2(0, 0), TVector2(1, 1), TVector2(0, 0), TVector2(1, 1));
	ASSERT_EQ(m_oDevice.m_vecViews.size(), 2u);
	EXPECT_EQ(m_oDevice.m_vecViews[1].m_f41, 3.0f);
	EXPECT_EQ(m_oDevice.m_vecViews[1].m_f42, 4.0f);
	m_oRenderer.EndScene();

	VarenTest::AssertCapture oCapture;
	// One extra entry is enough for both calls to report, once each, because a scene has to start
	// and end with the stack at its base.
	m_oRenderer.PushTransform(T2GUITransform(), TVector2(0, 0), TVector2(0, 0));
	m_oRenderer.EndScene();
	m_oRenderer.BeginScene();
	EXPECT_EQ(oCapture.Count(), 2u) << "EndScene and BeginScene off the base";
	m_oRenderer.PopTransform();
}

TEST_F(A2GUIRendererTest, PrimitivesWriteTheirVerticesInOrder)
{
	m_oRenderer.SetColour(0xFF0000FF);
	m_oRenderer.RenderRectangle(TVector2(-2, -1), TVector2(2, 1), TVector2(0.25f, 0.5f), TVector2(0.75f, 1.0f));
	m_oRenderer.RenderOutline(TVector2(0, 0), TVector2(10, 20));
	m_oRenderer.RenderFilledRectangle(TVector2(0, 0), TVector2(10, 20));
	m_oRenderer.RenderLine(1.0f, 2.0f, 3.0f, 4.0f);

	struct Expected
	{
		TUINT32 m_ePrimType;
		std::vector<TPrimShader::Vertex> m_vecVertices;
	};
	const TUINT32 C = 0xFF0000FF;
	// The triangle strips list their corners in a Z, (-2, -1), (2, -1), (-2, 1), (2, 1), with the
	// texture coordinates paired the same way. The outline goes from (0, 0) across the diagonal to
	// (10, 20), then along y = 20 and back along x = 0. Untextured primitives write (0, 0) as
	// coordinates.
	const Expected aExpected[] = {
		{TPrimShader::PRIMTYPE_TRIANGLESTRIP,
		 {{-2, -1, 0, C, 0.25f, 0.5f}, {2, -1, 0, C, 0.75f, 0.5f}, {-2, 1, 0, C, 0.25f, 1}, {2, 1, 0, C, 0.75f, 1}}},
		// Three segments, not a closed outline.
		{TPrimShader::PRIMTYPE_LINESTRIP, {{0, 0, 0, C, 0, 0}, {10, 20, 0, C, 0, 0}, {0, 20, 0, C, 0, 0}, {0, 0, 0, C, 0, 0}}},
		{TPrimShader::PRIMTYPE_TRIANGLESTRIP,
		 {{0, 0, 0, C, 0, 0}, {10, 0, 0, C, 0, 0}, {0, 20, 0, C, 0, 0}, {10, 20, 0, C, 0, 0}}},
		{TPrimShader::PRIMTYPE_LINELIST, {{1, 2, 0, C, 0, 0}, {3, 4, 0, C, 0, 0}}},
	};
	ASSERT_EQ(m_oDevice.m_vecBatches.size(), std::size(aExpected));
	for (size_t i = 0; i < std::size(aExpected); i++) {
		const A2GUITest::Batch& rBatch = m_oDevice.m_vecBatches[i];
		EXPECT_EQ(rBatch.m_ePrimType, aExpected[i].m_ePrimType) << "batch " << i;
		ASSERT_EQ(rBatch.m_vecVertices.size(), aExpected[i].m_vecVertices.size()) << "batch " << i;
		for (size_t v = 0; v < rBatch.m_vecVertices.size(); v++) {
			const TPrimShader::Vertex& rActual = rBatch.m_vecVertices[v];
			const TPrimShader::Vertex& rWanted = aExpected[i].m_vecVertices[v];
			EXPECT_TRUE(rActual.x == rWanted.x && rActual.y == rWanted.y && rActual.z == 0.0f &&
			            rActual.uiColour == rWanted.uiColour && rActual.u == rWanted.u && rActual.v == rWanted.v)
			    << "batch " << i << " vertex " << v;
		}
	}
}

TEST_F(A2GUIRendererTest, UntexturedPrimitivesKeepTheMaterial)
{
	TTexture oTexture = {};
	T2GUIMaterial oMaterial;
	oMaterial.SetTexture(&oTexture);
	// Set once for four draws. The first three must reach the device without a texture, and the
	// rectangle after them with this one again, although nothing sets the material a second time.
	m_oRenderer.SetMaterial(&oMaterial);

	m_oRenderer.RenderLine(TVector2(0, 0), TVector2(5, 5));
	m_oRenderer.RenderOutline(TVector2(0, 0), TVector2(5, 5));
	m_oRenderer.RenderFilledRectangle(TVector2(0, 0), TVector2(5, 5));
	m_oRenderer.RenderRectangle(TVector2(0, 0), TVector2(5, 5), TVector2(0, 0), TVector2(1, 1));

	ASSERT_EQ(m_oDevice.m_vecBatches.size(), 4u);
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(m_oDevice.m_vecBatches[i].m_pTexture, nullptr) << "batch " << i;
	EXPECT_EQ(m_oDevice.m_vecBatches[3].m_pTexture, &oTexture);
	EXPECT_EQ(m_oRenderer.GetMaterial(), &oMaterial);
	EXPECT_EQ(m_oDevice.m_pTexture, &oTexture);

	m_oRenderer.SetMaterial(nullptr);
	EXPECT_EQ(m_oRenderer.GetMaterial(), nullptr);
	EXPECT_EQ(m_oDevice.m_pTexture, nullptr);
}

TEST_F(A2GUIRendererTest, StripsAreBoundedAndIndexedDrawsOnlyReport)
{
	std::vector<TVector2> vecPoints(A2GUIRenderer::MAXVERTS);
	for (int i = 0; i < A2GUIRenderer::MAXVERTS; i++)
		vecPoints[i] = TVector2(TFLOAT(i), TFLOAT(i & 1));
	const std::vector<TVector2> vecUVs(A2GUIRenderer::MAXVERTS, TVector2(0.5f, 0.25f));

	// MAXVERTS - 1 is the longest strip accepted, as the limit is a strict less-than. Both scales
	// are 3 to show that they have no effect: point 126 stays at x = 126 and does not become 378.
	m_oRenderer.RenderTriStrip(vecPoints.data(), vecUVs.data(), A2GUIRenderer::MAXVERTS - 1, 3.0f, 3.0f);
	m_oRenderer.RenderTriStrip(vecPoints.data(), nullptr, 3, 1.0f, 1.0f);
	ASSERT_EQ(m_oDevice.m_vecBatches.size(), 2u);
	const std::vector<TPrimShader::Vertex>& rLong = m_oDevice.m_vecBatches[0].m_vecVertices;
	ASSERT_EQ(rLong.size(), size_t(A2GUIRenderer::MAXVERTS - 1));
	EXPECT_EQ(rLong[126].x, 126.0f) << "the scales are not used";
	EXPECT_EQ(rLong[126].u, 0.5f);
	EXPECT_EQ(rLong[126].v, 0.25f);
	EXPECT_EQ(m_oDevice.m_vecBatches[1].m_vecVertices[2].u, 0.0f) << "no coordinates read as (0, 0)";

	VarenTest::AssertCapture oCapture;
	m_oRenderer.RenderTriStrip(vecPoints.data(), vecUVs.data(), A2GUIRenderer::MAXVERTS, 1.0f, 1.0f);
	EXPECT_TRUE(oCapture.Saw("iNumVerts < MAXVERTS"));
	const TUINT16 aIndices[3] = {0, 1, 2};
	const TUINT32 aColours[3] = {};
	// Two rounds of both indexed forms make four calls but only two reports. With the one for the
	// overlong strip that gives 3, and the batch count stays at the 2 drawn above.
	for (int i = 0; i < 2; i++) {
		m_oRenderer.RenderIndexedTriList(vecPoints.data(), vecUVs.data(), aIndices, 3, 2, 3, 1.0f, 1.0f);
		m_oRenderer.RenderIndexedTriStripColoured(vecPoints.data(), vecUVs.data(), aColours, aIndices, 3, 2, 3, 1.0f,
		                                          1.0f);
	}
	EXPECT_EQ(oCapture.Count(), 3u) << "each indexed form reports once";
	EXPECT_EQ(m_oDevice.m_vecBatches.size(), 2u);
}

TEST_F(A2GUIRendererTest, TextureNamesAreLowerCasedFileNames)
{
	struct NameCase
	{
		const char* m_szName;
		const char* m_szLookedUp;
	};
	// Either separator counts, and only what follows the last one is kept, so a path that mixes
	// both kinds still comes out as its file name. A name without a separator is just lower-cased.
	const NameCase aCases[] = {
		{"UI\\Frames\\Panel.TGA", "panel.tga"},
		{"Data/GUI/LoadIcon.tga", "loadicon.tga"},
		{"UI/Mixed\\Sep/Last.TGA", "last.tga"},
		{"WHOLE.TGA", "whole.tga"},
	};
	for (const NameCase& rCase : aCases)
		EXPECT_EQ(m_oRenderer.GetTexture(rCase.m_szName), &m_oDevice.m_oFound) << rCase.m_szName;
	ASSERT_EQ(m_oDevice.m_vecTextureNames.size(), std::size(aCases));
	for (size_t i = 0; i < std::size(aCases); i++)
		EXPECT_EQ(m_oDevice.m_vecTextureNames[i], aCases[i].m_szLookedUp);
	// A caller through the GUI's renderer interface names no class: the interface is named.
	EXPECT_EQ(m_oDevice.m_vecTextureRequesters.back(), "T2GUIRenderer");

	// One character below the buffer size is the longest name that fits, since the terminator
	// takes the last place. It has to reach the device in full, not cut short.
	const std::string strLongest(A2GUIRenderer::TEXTURE_NAME_SIZE - 1, 'A');
	EXPECT_NE(m_oRenderer.GetTexture(strLongest.c_str()), nullptr);
	EXPECT_EQ(m_oDevice.m_vecTextureNames.back(), std::string(A2GUIRenderer::TEXTURE_NAME_SIZE - 1, 'a'));

	VarenTest::AssertCapture oCapture;
	VarenTest::LogCapture oLog;
	// This is TEXTURE_NAME_SIZE + 7 characters long. The refusal gives a null texture, an
	// assertion and one warning that quotes the name with its path.
	const std::string strTooLong = "ui\\" + std::string(A2GUIRenderer::TEXTURE_NAME_SIZE, 'b') + ".tga";
	EXPECT_EQ(m_oRenderer.GetTexture(strTooLong.c_str()), nullptr);
	EXPECT_TRUE(oCapture.Saw("T2String8::Length( a_szTextureName ) < sizeof( szLowerCaseTexName )"));
	EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{"T2GUIRenderer: texture name \"" + strTooLong +
	                                                    "\" refused; it does not fit " +
	                                                    std::to_string(A2GUIRenderer::TEXTURE_NAME_SIZE - 1) + " characters"});
	EXPECT_EQ(m_oDevice.m_vecTextureNames.size(), std::size(aCases) + 1) << "nothing looked up";
}

TEST_F(A2GUIRendererTest, ClipSetsTheViewportOfTheRectangle)
{
	struct ClipCase
	{
		const char* m_szWhat;
		TVector2 m_vTopPosition;
		TFLOAT m_afRect[4];
		A2GUITest::Viewport m_oViewport;
	};
	// In the first case -100.4 + 640 = 539.6 goes down to 539 and 100.2 + 640 = 740.2 up to 741, a
	// width of 202. The y axis points up, so the viewport runs from 360 - 50.5 = 309.5, taken as
	// 310, to 410.5, taken as 410, a height of 100. In the second case the translation puts the
	// centre at (740, 380).
	const ClipCase aCases[] = {
		// Left and bottom round down, right and top round up, from the display's centre.
		{"centred", {0, 0}, {-100.4f, -50.5f, 100.2f, 50.5f}, {539, 310, 202, 100}},
		{"under a translated top", {100, -20}, {-10, -10, 10, 10}, {730, 370, 20, 20}},
		{"wholly left of the display", {0, 0}, {-900, -10, -700, 10}, {0, 350, 1, 20}},
		{"past the right and the top", {0, 0}, {600, 300, 700, 400}, {1240, 0, 40, 60}},
		{"empty", {0, 0}, {5, 5, 5, 5}, {645, 355, 1, 1}},
	};
	// Rectangles are cut to the display: x from 600 to 700 becomes 1240 to 1340 and stops at 1280,
	// so 40 wide, and y from 300 to 400 becomes -40 to 60 and starts at 0, so 60 high. Where
	// nothing is left, the size is held at 1 pixel, not 0.
	for (const ClipCase& rCase : aCases) {
		m_oRenderer.SetTransform(A2GUIRendererTestTranslation(rCase.m_vTopPosition.x, rCase.m_vTopPosition.y));
		m_oDevice.m_vecViewports.clear();
		m_oDevice.m_vecProjections.clear();
		m_oRenderer.BeginClip(rCase.m_afRect[0], rCase.m_afRect[1], rCase.m_afRect[2], rCase.m_afRect[3]);
		ASSERT_EQ(m_oDevice.m_vecViewports.size(), 1u) << rCase.m_szWhat;
		const A2GUITest::Viewport& rViewport = m_oDevice.m_vecViewports[0];
		EXPECT_EQ(rViewport.x, rCase.m_oViewport.x) << rCase.m_szWhat;
		EXPECT_EQ(rViewport.y, rCase.m_oViewport.y) << rCase.m_szWhat;
		EXPECT_EQ(rViewport.w, rCase.m_oViewport.w) << rCase.m_szWhat;
		EXPECT_EQ(rViewport.h, rCase.m_oViewport.h) << rCase.m_szWhat;
		ASSERT_EQ(m_oDevice.m_vecProjections.size(), 1u);
		// The projection is derived from the viewport after cutting, not from the rectangle asked
		// for. The first case gives the centre (101, 50) and the scale 202 / 1280 by -100 / 720.
		EXPECT_FLOAT_EQ(m_oDevice.m_vecProjections[0].m_vCentre.x, rViewport.w / 2) << rCase.m_szWhat;
		EXPECT_FLOAT_EQ(m_oDevice.m_vecProjections[0].m_vCentre.y, rViewport.h / 2) << rCase.m_szWhat;
		EXPECT_FLOAT_EQ(m_oDevice.m_vecProjections[0].m_vScale.x, rViewport.w / 1280.0f) << rCase.m_szWhat;
		EXPECT_FLOAT_EQ(m_oDevice.m_vecProjections[0].m_vScale.y, -rViewport.h / 720.0f) << rCase.m_szWhat;
		EXPECT_TRUE(m_oDevice.m_vecViews.back() == TMatrix44::IDENTITY) << rCase.m_szWhat;
	}

	// Zeros still bring back the whole display and the projection that BeginScene sets, so the
	// restored area does not come from the arguments.
	m_oRenderer.EndClip(0, 0, 0, 0);
	const A2GUITest::Viewport& rWhole = m_oDevice.m_vecViewports.back();
	EXPECT_TRUE(rWhole.x == 0 && rWhole.y == 0 && rWhole.w == 1280 && rWhole.h == 720);
	EXPECT_EQ(m_oDevice.m_vecProjections.back().m_vCentre.x, 640.0f);
	EXPECT_EQ(m_oDevice.m_vecProjections.back().m_vScale.y, -1.0f);
}

TEST_F(A2GUIRendererTest, ScaleToGUIDividesByTheDisplayOverTheRoot)
{
	TFLOAT fX = 100.0f, fY = 50.0f;
	// With no GUI open there is no root to measure and both values stay as they are. The 25
	// expected for y at the end shows that y was left alone here too.
	m_oRenderer.ScaleToGUI(fX, fY);
	EXPECT_EQ(fX, 100.0f) << "no GUI root";

	Varen::T2GUI::Open(nullptr);
	// 1280 / 640 and 720 / 360 are both 2, so the values are halved to 50 and 25.
	Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(640.0f, 360.0f);
	m_oRenderer.ScaleToGUI(fX, fY);
	Varen::T2GUI::Close();
	EXPECT_FLOAT_EQ(fX, 50.0f);
	EXPECT_FLOAT_EQ(fY, 25.0f);
}

TEST_F(A2GUIRendererTest, MaterialsCarryTheirTextureAndSize)
{
	TTexture* pTexture = new TTexture();
	Varen::TTextureInfo* pInfo = new Varen::TTextureInfo();
	pInfo->m_uiWidth = 64;
	pInfo->m_uiHeight = 32;
	// Material sizes are read through this info, filled with unequal values so that swapped width
	// and height would be caught.
	pTexture->m_pInfo = pInfo;

	T2GUIMaterial* pMaterial = m_oRenderer.CreateMaterial(pTexture);
	EXPECT_TRUE(pMaterial->IsCreated());
	EXPECT_EQ(pMaterial->GetTexture(), pTexture);
	EXPECT_EQ(m_oRenderer.GetMaterialWidth(pMaterial), 64u);
	EXPECT_EQ(m_oRenderer.GetMaterialHeight(pMaterial), 32u);
	// The test deletes the texture and its info itself at the end, so destroying the material has
	// to leave them alone. Destroying null must do nothing.
	m_oRenderer.DestroyMaterial(pMaterial);
	m_oRenderer.DestroyMaterial(nullptr);

	T2GUIMaterial* pNamed = m_oRenderer.CreateMaterial("UI\\LoadIcon.tga");
	EXPECT_EQ(pNamed->GetTexture(), &m_oDevice.m_oFound);
	EXPECT_EQ(m_oDevice.m_vecTextureNames.back(), "loadicon.tga");
	EXPECT_EQ(m_oDevice.m_vecTextureRequesters.back(), __FILE__) << "the class that asked for the material";
	m_oRenderer.DestroyMaterial(pNamed);
	T2GUIMaterial oEmpty;
	EXPECT_EQ(m_oRenderer.GetMaterialWidth(&oEmpty), 0u);

	delete pInfo;
	delete pTexture;
}

TEST(A2GUIMaterialTest, IsCreatedByNameWithOneTexture)
{
	// Finds the class from a lower-case spelling of its name, searched under TMaterial, so the
	// object is made through the class registry and not by a direct constructor call.
	const Varen::TClass* pClass = Varen::TClass::Find("a2guimaterial", &TGetClass(Varen::TMaterial));
	ASSERT_NE(pClass, nullptr);
	Varen::TObject* pObject = pClass->CreateObject();
	ASSERT_NE(pObject, nullptr);
	ASSERT_TRUE(pObject->IsA(&TGetClass(A2GUIMaterial)));
	A2GUIMaterial* pMaterial = static_cast<A2GUIMaterial*>(pObject);
	EXPECT_EQ(pMaterial->GetMaterialTexture(), nullptr);
	EXPECT_EQ(pMaterial->GetBlendSetting(), 1);
	EXPECT_EQ(pMaterial->GetNumTextures(), 1);
	delete pMaterial;
}

} // namespace
