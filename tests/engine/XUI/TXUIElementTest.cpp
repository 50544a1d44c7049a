// The XUI element made by code: its state word, opacities, anchoring, timeline properties
// that need no tables, drawing, hit tests, colours and the clip stack.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/XUI/TXUIElementTestClasses.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace XUIElementTest;

namespace {

// For positions, sizes and colours that come out of float arithmetic; the packed fields are
// compared exactly.
constexpr TFLOAT kXUIElementTolerance = 1.0e-3f;
typedef RecordingGUIRenderer::Op XUIElementOp;

// The own opacity is the topmost field of the word, so the shift alone isolates it. It has 7 bits,
// with 127 as full opacity.
TUINT32 XUIElementOwnOpacityField(const TXUIElement& a_rElement)
{
	return a_rElement.GetFlags() >> TXUIElement::XUIFLAGS_OPACITY_SHIFT;
}

// The own opacity lies directly above this 8-bit field, so the mask is needed after the shift to
// cut it off.
TUINT32 XUIElementCombinedField(const TXUIElement& a_rElement)
{
	return (a_rElement.GetFlags() >> TXUIElement::XUIFLAGS_COMBINEDOPACITY_SHIFT) &
	       TXUIElement::XUIFLAGS_COMBINEDOPACITY_MASK;
}

// Elements are built by hand here, without records. The fixture supplies the renderer and, after
// each test, puts the static clip stack and visibility mask back.
class TXUIElementTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
	}
	void TearDown() override
	{
		// The clip stack and the mask below are static. A test that stops at a failed check could
		// leave clips or a narrow mask behind for the next one.
		TXUIElement::s_oClipStack.Clear();
		T2GUIElement::s_uiGlobalVisMask = 0xFF;
		T2GUI::Close();
	}

	RecordingGUIRenderer m_oRenderer;
};

TEST_F(TXUIElementTest, ConstructionGivesTheDocumentedStateWord)
{
	XEPlainElement oElement;
	// Both opacities start full: 255 in the 8-bit combined field at bit 17 and 127 in the 7-bit
	// own field at bit 25.
	EXPECT_EQ(oElement.GetFlags(), 0x4000u | 0x8000u | (255u << 17) | (127u << 25));
	EXPECT_EQ(oElement.GetAnchor(), 0);
	EXPECT_EQ(oElement.GetPivotIndex(), 0);
	EXPECT_TRUE(oElement.GetFlag(T2GUIElement::FLAGS_XUIELEMENT));
	EXPECT_EQ(oElement.GetScaleX(), 1.0f);
	EXPECT_EQ(oElement.GetScaleY(), 1.0f);
	EXPECT_EQ(oElement.GetPositionScale().m_iX, 6);
	EXPECT_EQ(oElement.GetUID(), -1);
	EXPECT_EQ(oElement.GetID(), nullptr);
	EXPECT_EQ(oElement.GetFlags_Opacity(), 1.0f);
	EXPECT_TRUE(oElement.IsTimelineRecursive());
	// The class object makes no instance of the base class itself, which is why these tests work
	// with derived classes such as XEPlainElement.
	EXPECT_EQ(TGetClass(TXUIElement).CreateObject(), nullptr);
	EXPECT_EQ(TGetClass(TXUIElement).GetVersion(), 0x10000u);
}

TEST_F(TXUIElementTest, FlagFieldsAreReplacedAndTooWideValuesReportedAndCut)
{
	XEPlainElement oElement;
	// The value and the mask are both given unshifted; the shift then moves them to the field's
	// place in the word.
	oElement.SetFlags(TXUIElement::STATE_PRESSED, TXUIElement::XUIFLAGS_STATE_MASK, TXUIElement::XUIFLAGS_STATE_SHIFT);
	EXPECT_EQ(oElement.GetState(), TXUIElement::STATE_PRESSED);
	EXPECT_FALSE(oElement.IsFocusedState());
	oElement.SetFlags(TXUIElement::STATE_SWITCHINGTABS, TXUIElement::XUIFLAGS_STATE_MASK,
	                  TXUIElement::XUIFLAGS_STATE_SHIFT);
	// Switching tabs counts as a focused state, unlike pressed above.
	EXPECT_TRUE(oElement.IsFocusedState());

	VarenTest::AssertCapture oCapture;
	oElement.SetFlags(0x1F, TXUIElement::XUIFLAGS_STATE_MASK, TXUIElement::XUIFLAGS_STATE_SHIFT);
	EXPECT_TRUE(oCapture.Saw("( a_uiFlags & a_uiMask ) == a_uiFlags"));
	// 0x1F has five bits and the state field four. The extra bit is reported and cut, leaving 0xF,
	// so it cannot spill into the field above.
	EXPECT_EQ(oElement.GetState(), 0xFu);
	// The neighbouring fields are untouched.
	EXPECT_EQ(oElement.GetAnchorFlags(), 0u);
	EXPECT_TRUE(oElement.IsTimelineRecursive());

	oElement.SetFlags(TXUIElement::STATE_HIDDEN, TXUIElement::XUIFLAGS_STATE_MASK, TXUIElement::XUIFLAGS_STATE_SHIFT);
	EXPECT_TRUE(oElement.SkipTick());
}

TEST_F(TXUIElementTest, OpacitiesRoundToTheirFields)
{
	struct Case
	{
		TFLOAT m_fValue;
		// Expected value of the 7-bit own field, where full opacity is 127.
		TUINT32 m_uiOwn;
		// Expected value of the 8-bit combined field, where full opacity is 255.
		TUINT32 m_uiCombined;
	};
	// Both fields round to the nearest step. For 0.5 that is 63.5 to 64 and 127.5 to 128; for 0.1
	// it is 12.7 to 13 and 25.5 to 26.
	const Case aXUIElementOpacityCases[] = {
	    {0.5f, 64, 128}, {1.0f, 127, 255}, {0.0f, 0, 0}, {0.25f, 32, 64}, {0.1f, 13, 26},
	};
	for (const Case& rCase : aXUIElementOpacityCases) {
		SCOPED_TRACE(rCase.m_fValue);
		XEPlainElement oElement;
		oElement.SetOpacity(rCase.m_fValue);
		oElement.SetCombinedOpacity(rCase.m_fValue);
		EXPECT_EQ(XUIElementOwnOpacityField(oElement), rCase.m_uiOwn);
		EXPECT_EQ(XUIElementCombinedField(oElement), rCase.m_uiCombined);
	}

	XEPlainElement oElement;
	VarenTest::AssertCapture oCapture;
	oElement.SetOpacity(std::nanf(""));
	// NaN is stored as 0, fully transparent, and does not end up as an arbitrary bit pattern.
	EXPECT_EQ(XUIElementOwnOpacityField(oElement), 0u);
	oElement.SetOpacity(1.0e20f);
	// 1.0e20 cannot fit the field. Just the report is checked, not the value that is left in it.
	EXPECT_TRUE(oCapture.Saw("( a_uiFlags & a_uiMask ) == a_uiFlags"));
}

TEST_F(TXUIElementTest, CombinedOpacityIsTheProductDownXUIParents)
{
	T2GUIElement oPlainParent;
	XEPlainElement oParent, oChild;
	oPlainParent.AddChildTail(&oParent);
	oParent.AddChildTail(&oChild);
	oParent.SetOpacity(0.0f);
	// Updates run from parent to child, so that the parent's combined field is current when the
	// child's is worked out.
	oParent.UpdateCombinedOpacity();
	oChild.UpdateCombinedOpacity();
	EXPECT_EQ(XUIElementCombinedField(oChild), 0u);

	// Under a plain 2D parent only the own opacity counts.
	oParent.SetOpacity(1.0f);
	oParent.UpdateCombinedOpacity();
	EXPECT_EQ(XUIElementCombinedField(oParent), 255u);
	oChild.SetOpacity(0.5f);
	oChild.UpdateCombinedOpacity();
	// 0.5 is kept as 64 in the 7-bit field, so the product is 64 * 255 / 127 = 128.5, stored as
	// 129 and not as the 128 that 0.5 would give directly.
	EXPECT_EQ(XUIElementCombinedField(oChild), 129u); // 64/127 of 255, rounded
	// These elements live on the stack, so they are taken out of the tree by hand before they go
	// out of scope. Other tests give the tree children made with new and do not delete them.
	oChild.Unlink();
	oParent.Unlink();
}

TEST_F(TXUIElementTest, DrawingPlacesTheTopLeftCornerAndCarriesTheOpacityInTheAlpha)
{
	XEPlainElement oParent;
	XEPlainElement* pChild = new XEPlainElement;
	oParent.AddChildTail(pChild);
	oParent.SetDimensions(100.0f, 50.0f);
	pChild->SetDimensions(20.0f, 10.0f);
	pChild->SetPosition(30.0f, 10.0f);
	// The alpha is given as 0, so an alpha of 0xFF found after drawing must come from the opacity.
	pChild->SetColour(0x00123456);

	m_oRenderer.BeginScene();
	oParent.PreRender();
	pChild->PreRender();
	// The child's top-left corner, (-w/2, -h/2) in its own frame, sits at the parent's top-left
	// corner plus its position; the parent's top-left corner is the origin of a root.
	TVector2 vCorner = m_oRenderer.GetTop().Apply(TVector2(-10.0f, -5.0f));
	EXPECT_NEAR(vCorner.x, 30.0f, kXUIElementTolerance);
	EXPECT_NEAR(vCorner.y, 10.0f, kXUIElementTolerance);
	pChild->PostRender();
	oParent.PostRender();
	// Drawing replaced the alpha byte with the combined opacity and left red, green and blue as
	// they were. PostRender does not put the old alpha back.
	EXPECT_EQ(pChild->GetColour(), 0xFF123456u);
	// Each element pushes its pivot translation and its placement, and pops both.
	EXPECT_EQ(m_oRenderer.Count(XUIElementOp::PushTransform), 4);
	EXPECT_EQ(m_oRenderer.Count(XUIElementOp::PopTransform), 4);
	m_oRenderer.EndScene();
	EXPECT_TRUE(m_oRenderer.GetErrors().empty());

	// An element whose own opacity is 0 is not drawn; under one at half opacity the colour
	// carries the product.
	oParent.SetOpacity(0.0f);
	// SkipRender reads the own opacity, so it answers correctly without another PreRender.
	EXPECT_TRUE(oParent.SkipRender());
	oParent.SetOpacity(0.5f);
	oParent.PreRender();
	// The parent's Render is what draws the child here; the child's colour changes although none
	// of its own methods is called in this part.
	oParent.Render();
	oParent.PostRender();
	// The parent's 0.5 is kept as 64 of 127 and the child is fully opaque, which gives about 129
	// in the alpha byte.
	EXPECT_NEAR(TFLOAT(pChild->GetColour() >> 24), 129.0f, 1.0f);
}

TEST_F(TXUIElementTest, SkipRenderTable)
{
	XEPlainElement oElement;
	EXPECT_FALSE(oElement.SkipRender());
	oElement.SetScale(0.0f, 1.0f);
	// A scale of 0 on one axis is enough to skip the element, since nothing of it would have any
	// area.
	EXPECT_TRUE(oElement.SkipRender());
	oElement.SetScale(1.0f, 1.0f);
	oElement.SetRenderMask(0x02);
	// The element is drawn when its mask and the global one share a bit: 0x02 and 0x01 share none,
	// while 0x02 and the 0x03 set below do.
	T2GUIElement::s_uiGlobalVisMask = 0x01;
	EXPECT_TRUE(oElement.SkipRender());
	EXPECT_FALSE(oElement.IsVisible());
	T2GUIElement::s_uiGlobalVisMask = 0x03;
	EXPECT_FALSE(oElement.SkipRender());
	oElement.SetVisible(TFALSE);
	EXPECT_TRUE(oElement.SkipRender());
}

// SetWidth(100) on a parent of width 80: delta.x = -20.
TEST_F(TXUIElementTest, WideningMovesAndStretchesChildrenByTheirAnchors)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iAnchor;
		// Scale, position and width describe the child before the parent is widened; the two
		// expected values describe it afterwards.
		TFLOAT m_fScaleX;
		TFLOAT m_fX, m_fWidth;
		TFLOAT m_fExpectedX, m_fExpectedWidth;
	};
	// The parent grows by 20. Right moves the child by all of it, 50 to 70. Centred moves it by
	// half, 20 to 30. Left and right together stretch it by 20 divided by the child's scale of 2,
	// so the width goes from 30 to 40.
	const Case aXUIElementAnchorCases[] = {
	    {"right", TXUIElement::XUIANCHOR_RIGHT, 1.0f, 50.0f, 20.0f, 70.0f, 20.0f},
	    {"left and right at scale 2", TXUIElement::XUIANCHOR_LEFT | TXUIElement::XUIANCHOR_RIGHT, 2.0f, 5.0f, 30.0f,
	     5.0f, 40.0f},
	    {"centred", TXUIElement::XUIANCHOR_CENTREX, 1.0f, 20.0f, 20.0f, 30.0f, 20.0f},
	    {"left", TXUIElement::XUIANCHOR_LEFT, 1.0f, 5.0f, 20.0f, 5.0f, 20.0f},
	    {"vertical rules only", TXUIElement::XUIANCHOR_TOP | TXUIElement::XUIANCHOR_BOTTOM, 1.0f, 5.0f, 20.0f, 5.0f,
	     20.0f},
	};
	for (const Case& rCase : aXUIElementAnchorCases) {
		SCOPED_TRACE(rCase.m_szName);
		XEPlainElement oParent;
		XEPlainElement* pChild = new XEPlainElement;
		oParent.AddChildTail(pChild);
		oParent.SetDimensions(80.0f, 40.0f);
		pChild->SetDimensions(rCase.m_fWidth, 10.0f);
		pChild->SetPosition(rCase.m_fX, 4.0f);
		pChild->SetScale(rCase.m_fScaleX, 1.0f);
		// The anchor is set last, so the resizes above are plain set-up and SetWidth(100) is the
		// one change the rules act on.
		pChild->SetAnchor(rCase.m_iAnchor);

		oParent.SetWidth(100.0f);
		EXPECT_EQ(oParent.GetWidth(), 100.0f);
		EXPECT_NEAR(pChild->GetX(), rCase.m_fExpectedX, kXUIElementTolerance);
		EXPECT_NEAR(pChild->GetWidth(), rCase.m_fExpectedWidth, kXUIElementTolerance);
		// Widening must leave the vertical values alone, even for the child anchored to top and
		// bottom.
		EXPECT_NEAR(pChild->GetY(), 4.0f, kXUIElementTolerance);
		EXPECT_NEAR(pChild->GetHeight(), 10.0f, kXUIElementTolerance);
	}
}

TEST_F(TXUIElementTest, HeightChangesFollowBottomAndCentreRulesAndVisualsPassThem)
{
	XEPlainElement oParent;
	XEFakeVisual* pVisual = new XEFakeVisual;
	XEPlainElement* pBottom = new XEPlainElement;
	XEPlainElement* pStretched = new XEPlainElement;
	oParent.AddChildTail(pVisual);
	pVisual->AddChildTail(pBottom);
	oParent.AddChildTail(pStretched);
	oParent.SetDimensions(80.0f, 40.0f);
	pVisual->SetDimensions(80.0f, 40.0f);
	pBottom->SetDimensions(10.0f, 10.0f);
	pBottom->SetPosition(0.0f, 30.0f);
	// Bottom and centre are both set, and their effects add up: the parent shrinks by 10, so Y
	// goes from 30 down by 10 and then by 5 more, to 15.
	pBottom->SetAnchor(TXUIElement::XUIANCHOR_BOTTOM | TXUIElement::XUIANCHOR_CENTREY);
	pStretched->SetDimensions(10.0f, 30.0f);
	pStretched->SetAnchor(TXUIElement::XUIANCHOR_TOP | TXUIElement::XUIANCHOR_BOTTOM);

	oParent.SetHeight(30.0f); // delta.y = +10
	// The visual has no anchor and keeps its height, yet it hands the parent's change on to its
	// own children, so pBottom moves although its direct parent did not resize.
	EXPECT_EQ(pVisual->GetHeight(), 40.0f);
	EXPECT_NEAR(pBottom->GetY(), 15.0f, kXUIElementTolerance);
	// Top and bottom together absorb the whole change in height: 30 - 10 = 20.
	EXPECT_NEAR(pStretched->GetHeight(), 20.0f, kXUIElementTolerance);
	// The ratio is new size over old size of the last element that was stretched, here 20 over 30.
	EXPECT_NEAR(TXUIElement::GetLastResizeRatio().y, 20.0f / 30.0f, kXUIElementTolerance);

	// The same size again anchors nothing.
	oParent.SetHeight(30.0f);
	// The rules work on the difference between old and new size. If the same size were applied
	// twice, Y would drift further from 15.
	EXPECT_NEAR(pBottom->GetY(), 15.0f, kXUIElementTolerance);

	VarenTest::AssertCapture oCapture;
	oParent.SetWidth(-1.0f);
	EXPECT_TRUE(oCapture.Saw("a_fWidth >= 0.0f"));
}

TEST_F(TXUIElementTest, SteppedTimelinePropertiesKeepTheFromValueBelowOne)
{
	// An empty resource will do, as these properties carry their value in the key itself and look
	// nothing up in a table.
	TXUIResource oResource;
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiProp;
		TUINT32 m_uiFrom, m_uiTo;
		// Lambdas without captures convert to this plain function pointer, so one table can hold a
		// different getter for each property.
		TUINT32 (*m_fnRead)(const TXUIElement&);
	};
	const Case aXUIElementStepCases[] = {
	    {"Anchor", XURXUIElementData::Prop_Anchor, 3, 5, [](const TXUIElement& e) { return e.GetAnchorFlags(); }},
	    {"Show", XURXUIElementData::Prop_Show, 0, 1,
	     [](const TXUIElement& e) { return TUINT32(e.GetFlag(T2GUIElement::FLAGS_VISIBLE)); }},
	    {"BlendMode", XURXUIElementData::Prop_BlendMode, 2, 6, [](const TXUIElement& e) { return e.GetBlendMode(); }},
	    {"DisableTimelineRecursion", XURXUIElementData::Prop_DisableTimelineRecursion, 1, 0,
	     [](const TXUIElement& e) { return TUINT32(e.IsTimelineRecursive()); }},
	    {"ClipChildren", XURXUIElementData::Prop_ClipChildren, 0, 1,
	     [](const TXUIElement& e) { return TUINT32(e.IsClipChildren()); }},
	};
	// Entries match the cases above by index. The fourth looks reversed because the getter reports
	// recursion as on while the property disables it: from 1 reads as 0, to 0 reads as 1.
	const TUINT32 auiExpectedAtFrom[] = {3, 0, 2, 0, 0};
	const TUINT32 auiExpectedAtTo[] = {5, 1, 6, 1, 1};
	for (size_t i = 0; i < std::size(aXUIElementStepCases); i++) {
		const Case& rCase = aXUIElementStepCases[i];
		SCOPED_TRACE(rCase.m_szName);
		XEPlainElement oElement;
		// 0.99 is just short of the end and must still give the from value, so these properties
		// neither round nor blend.
		oElement.ApplyTimelineProp(&oResource, 0, rCase.m_uiProp, rCase.m_uiFrom, rCase.m_uiTo, 0.99f);
		EXPECT_EQ(rCase.m_fnRead(oElement), auiExpectedAtFrom[i]);
		oElement.ApplyTimelineProp(&oResource, 0, rCase.m_uiProp, rCase.m_uiFrom, rCase.m_uiTo, 1.0f);
		EXPECT_EQ(rCase.m_fnRead(oElement), auiExpectedAtTo[i]);
	}

	XEPlainElement oElement;
	VarenTest::AssertCapture oCapture;
	oElement.ApplyTimelineProp(&oResource, 0, XURXUIElementData::Prop_Show, 0, 1, 1.5f);
	// A stepped property accepts a scalar below 1 or exactly 1, so 1.5 is reported.
	EXPECT_TRUE(oCapture.Saw("a_fScalar == 1.0f"));
	oElement.ApplyTimelineProp(&oResource, 1, XURXUIElementData::Prop_Anchor, 0, 7, 1.0f);
	EXPECT_TRUE(oCapture.Saw("a_uiObjectIndex == 0"));
	// Object 1 does not exist at this level. The key is reported and ignored, so the anchor stays
	// 0 and does not become 7.
	EXPECT_EQ(oElement.GetAnchorFlags(), 0u);
}

TEST_F(TXUIElementTest, FloatTimelinePropertiesInterpolate)
{
	TXUIResource oResource;
	XEPlainElement oElement;
	XEPlainElement* pChild = new XEPlainElement;
	oElement.AddChildTail(pChild);
	// The size is set before the child is anchored, so the child still stands at X 0 when the
	// animated resize begins.
	oElement.SetDimensions(10.0f, 10.0f);
	pChild->SetAnchor(TXUIElement::XUIANCHOR_RIGHT);

	oElement.ApplyTimelineFloatProp(&oResource, 0, XURXUIElementData::Prop_Width, 10.0f, 30.0f, 0.5f);
	EXPECT_EQ(oElement.GetWidth(), 20.0f);
	// The width goes from 10 to 20, so the right-anchored child moves from 0 to 10.
	EXPECT_NEAR(pChild->GetX(), 10.0f, kXUIElementTolerance); // resized through the anchor rules
	oElement.ApplyTimelineFloatProp(&oResource, 0, XURXUIElementData::Prop_Height, 0.0f, 40.0f, 0.25f);
	EXPECT_EQ(oElement.GetHeight(), 10.0f);
	oElement.ApplyTimelineFloatProp(&oResource, 0, XURXUIElementData::Prop_Opacity, 0.0f, 1.0f, 0.5f);
	EXPECT_EQ(XUIElementOwnOpacityField(oElement), 64u);
	// Other properties are not floats at this level.
	oElement.ApplyTimelineFloatProp(&oResource, 0, XURXUIElementData::Prop_Position, 0.0f, 100.0f, 1.0f);
	// The position is a table index and is not handled by the float path, so the call leaves it
	// unchanged.
	EXPECT_EQ(oElement.GetX(), 0.0f);
}

TEST_F(TXUIElementTest, TimelineRequestsTravelDownWhileRecursionIsOn)
{
	// The log is shared by the test classes and is appended to on each request, so it is cleared
	// before each step that compares it.
	s_vecXUIElementRequestLog.clear();
	XEFakeControl oRoot;
	XEPlainElement* pOn = new XEPlainElement;
	XEPlainElement* pOff = new XEPlainElement;
	XEFakeVisual* pVisual = new XEFakeVisual;
	XEPlainElement* pGrandChild = new XEPlainElement;
	oRoot.m_strLogName = "root";
	pOn->m_strLogName = "on";
	pOff->m_strLogName = "off";
	pVisual->m_strLogName = "visual";
	pGrandChild->m_strLogName = "grand";
	oRoot.AddChildTail(pOn);
	oRoot.AddChildTail(pOff);
	oRoot.AddChildTail(new T2GUIElement); // not an XUI element: passed by
	oRoot.AddChildTail(pVisual);
	pOff->AddChildTail(pGrandChild);
	pOff->SetDisableTimelineRecursion(TTRUE);

	oRoot.PlayNamedFrameRange(0, 1);
	// A played range is not passed to a child whose own recursion is off, so neither pOff nor the
	// grandchild below it appears.
	EXPECT_EQ(s_vecXUIElementRequestLog, (std::vector<std::string>{"root:range", "on:range", "visual:range"}));
	s_vecXUIElementRequestLog.clear();
	oRoot.PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	// Unlike the numbered range above, a request by name does not reach the visual.
	EXPECT_EQ(s_vecXUIElementRequestLog, (std::vector<std::string>{"root:byname", "on:byname"}));

	// Stops and ranges reach every XUI child while the sender's own recursion is on, and
	// nothing below an element whose recursion is off.
	s_vecXUIElementRequestLog.clear();
	oRoot.StopTimeline();
	// Here pOff does get the request, because the root's recursion is what decides. It then does
	// not pass it on, so the grandchild is missing.
	EXPECT_EQ(s_vecXUIElementRequestLog, (std::vector<std::string>{"root:stop", "on:stop", "off:stop", "visual:stop"}));
	s_vecXUIElementRequestLog.clear();
	oRoot.SetTimelineRange(0.0f, 1.0f);
	EXPECT_EQ(s_vecXUIElementRequestLog,
	          (std::vector<std::string>{"root:setrange", "on:setrange", "off:setrange", "visual:setrange"}));
}

TEST_F(TXUIElementTest, HitTestsFindTheTopmostControlAndGiveUpBelowTheScaleCutoff)
{
	XEFakeScene oScene;
	oScene.SetDimensions(100.0f, 100.0f);
	XEFakeButton* pBack = new XEFakeButton;
	XEFakeButton* pFront = new XEFakeButton;
	XEPlainElement* pPlain = new XEPlainElement;
	XEFakeVisual* pVisual = new XEFakeVisual;
	for (TXUIElement* pChild : {static_cast<TXUIElement*>(pBack), static_cast<TXUIElement*>(pFront),
	                            static_cast<TXUIElement*>(pPlain), static_cast<TXUIElement*>(pVisual)})
		oScene.AddChildTail(pChild);
	// The back button covers 10 to 50 on both axes and the front one 30 to 50, so (35, 35) lies in
	// both and (15, 15) in the back one alone.
	pBack->SetDimensions(40.0f, 40.0f);
	pBack->SetPosition(10.0f, 10.0f);
	pFront->SetDimensions(20.0f, 20.0f);
	pFront->SetPosition(30.0f, 30.0f);
	pPlain->SetDimensions(100.0f, 100.0f);
	pVisual->SetDimensions(100.0f, 100.0f);
	const TVector2 vOne(1.0f, 1.0f);

	// The front button was added later and lies on top, so it wins where the two overlap. The
	// plain element and the visual were added later still and cover the point too, but do not
	// block it.
	EXPECT_EQ(oScene.GetElementAt(TVector2(35.0f, 35.0f), vOne, 0), pFront);
	EXPECT_EQ(oScene.GetElementAt(TVector2(15.0f, 15.0f), vOne, 0), pBack);
	EXPECT_EQ(oScene.GetElementAt(TVector2(90.0f, 90.0f), vOne, 0), &oScene); // plain and visual: no control
	EXPECT_EQ(oScene.GetElementAt(TVector2(100.0f, 100.0f), vOne, 0), &oScene); // edges are inside
	EXPECT_EQ(oScene.GetElementAt(TVector2(101.0f, 50.0f), vOne, 0), nullptr);
	// The point is inside the element, but it is no control and has none below it, so even asking
	// it directly gives null.
	EXPECT_EQ(pPlain->GetElementAt(TVector2(50.0f, 50.0f), vOne, 0), nullptr);

	pFront->SetVisible(TFALSE);
	EXPECT_EQ(oScene.GetElementAt(TVector2(35.0f, 35.0f), vOne, 0), pBack);
	pBack->SetOpacity(0.0f);
	// Opacity 0 takes a control out of hit tests just as hiding does, and the scene behind it
	// answers.
	EXPECT_EQ(oScene.GetElementAt(TVector2(35.0f, 35.0f), vOne, 0), &oScene);

	// An accumulated scale below 1/256 finds nothing, the element's children included.
	pBack->SetOpacity(1.0f);
	// 0.002 is below 1/256, about 0.0039. One axis under the limit is enough, even with the other
	// at 1.
	EXPECT_EQ(oScene.GetElementAt(TVector2(15.0f, 15.0f), TVector2(0.002f, 1.0f), 0), nullptr);
	// Exactly 1/256 still finds the button, so the limit itself is allowed.
	EXPECT_EQ(oScene.GetElementAt(TVector2(15.0f, 15.0f), TVector2(1.0f / 256.0f, 1.0f), 0), pBack);
	oScene.SetScale(0.002f, 0.002f);
	// The scale passed in is 1 here; the element's own scale is multiplied in before the limit is
	// tested.
	EXPECT_EQ(oScene.GetElementAt(TVector2(0.0f, 0.0f), vOne, 0), nullptr);
}

TEST_F(TXUIElementTest, ColoursPackSplitAndInterpolatePerChannel)
{
	// Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 0x7F, and 0.25 * 255 = 63.75 gives
	// 0x3F below. The opacity fields round instead. Alpha is the last argument but the top byte.
	EXPECT_EQ(TXUIElement::MakeColour(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFF7F00u);
	EXPECT_EQ(TXUIElement::MakeColour(0.0f, 0.0f, 1.0f, 0.25f), 0x3F0000FFu);
	// Alpha falls while the other channels rise, and both directions meet at 127.5, cut to 0x7F.
	EXPECT_EQ(TXUIElement::LerpColour(0xFF000000u, 0x00FFFFFFu, 0.5f), 0x7F7F7F7Fu);
	// Equal ends have to come back unchanged at an uneven scalar, otherwise a constant colour
	// would flicker during an animation.
	EXPECT_EQ(TXUIElement::LerpColour(0x80102030u, 0x80102030u, 0.7f), 0x80102030u);
	TFLOAT fAlpha, fRed, fGreen, fBlue;
	// Alpha comes first in this list, whereas MakeColour takes it last.
	TXUIElement::SplitColour(0xFF00FF33u, fAlpha, fRed, fGreen, fBlue);
	EXPECT_EQ(fAlpha, 1.0f);
	EXPECT_EQ(fRed, 0.0f);
	EXPECT_EQ(fGreen, 1.0f);
	// 0x33 is 51, and 51 / 255 = 0.2.
	EXPECT_NEAR(fBlue, 0.2f, kXUIElementTolerance);

	// A channel outside 0..1 is reported and stays inside its byte.
	VarenTest::AssertCapture oCapture;
	// Red 1.5 is held at 0xFF and green -1 at 0x00, so neither runs over into the byte next to it.
	EXPECT_EQ(TXUIElement::MakeColour(1.5f, -1.0f, 0.0f, 1.0f), 0xFFFF0000u);
	EXPECT_TRUE(oCapture.Saw("a_fRed >= 0.0f && a_fRed <= 1.0f"));
	EXPECT_TRUE(oCapture.Saw("a_fGreen >= 0.0f && a_fGreen <= 1.0f"));
}

TEST_F(TXUIElementTest, ClipRectanglesNestTenDeepAndAFullStackBeginsNoClip)
{
	TXUIElement::PushClipRect(40.0f, 20.0f);
	const RecordingGUIRenderer::Call* pBegin = m_oRenderer.GetCalls(XUIElementOp::BeginClip).back();
	// The rectangle is centred on the current origin, so 40 by 20 gives corners at half those
	// sizes. Y is positive for the first corner and negative for the second.
	EXPECT_EQ(pBegin->m_avArgs[0].x, -20.0f);
	EXPECT_EQ(pBegin->m_avArgs[0].y, 10.0f);
	EXPECT_EQ(pBegin->m_avArgs[1].x, 20.0f);
	EXPECT_EQ(pBegin->m_avArgs[1].y, -10.0f);
	// One clip is already on the stack, so the loop starts at 1. The sizes rise to 9, which lets
	// the pops below be told apart by their numbers.
	for (TINT i = 1; i < TXUIElement::CLIPSTACKSIZE; i++) TXUIElement::PushClipRect(TFLOAT(i), TFLOAT(i));
	EXPECT_EQ(TXUIElement::s_oClipStack.Size(), 10);
	EXPECT_EQ(m_oRenderer.Count(XUIElementOp::BeginClip), 10);

	{
		VarenTest::AssertCapture oCapture;
		TXUIElement::PushClipRect(100.0f, 100.0f);
		EXPECT_TRUE(oCapture.Saw("m_iNumElements < CAPACITY"));
	}
	EXPECT_EQ(TXUIElement::s_oClipStack.Size(), 10);
	// The refused push must not reach the renderer, or it would have a clip begun that no later
	// pop ends.
	EXPECT_EQ(m_oRenderer.Count(XUIElementOp::BeginClip), 10);

	// A pop ends the top clip and begins the one below again.
	m_oRenderer.ClearCalls();
	TXUIElement::PopClipRect();
	EXPECT_EQ(m_oRenderer.GetOps(), (std::vector<XUIElementOp>{XUIElementOp::EndClip, XUIElementOp::BeginClip}));
	// The top clip is 9 wide, so its right edge is 4.5; the one below is 8 wide and gives 4.0.
	EXPECT_EQ(m_oRenderer.GetCalls(XUIElementOp::EndClip)[0]->m_avArgs[1].x, 4.5f);
	EXPECT_EQ(m_oRenderer.GetCalls(XUIElementOp::BeginClip)[0]->m_avArgs[1].x, 4.0f);
	for (TINT i = 0; i < 9; i++) TXUIElement::PopClipRect();
	EXPECT_EQ(m_oRenderer.Count(XUIElementOp::EndClip), 10);
	// Ten pops end ten clips but begin just nine again, because the last pop leaves nothing
	// underneath.
	EXPECT_EQ(m_oRenderer.Count(XUIElementOp::BeginClip), 9);

	m_oRenderer.ClearCalls();
	VarenTest::AssertCapture oCapture;
	TXUIElement::PopClipRect();
	EXPECT_TRUE(oCapture.Saw("m_iNumElements > 0"));
	// Popping an empty stack is reported and sends nothing to the renderer, so its begins and ends
	// stay balanced.
	EXPECT_TRUE(m_oRenderer.GetCalls().empty());
}

} // namespace
