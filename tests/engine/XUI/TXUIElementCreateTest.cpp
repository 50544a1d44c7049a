// XUI elements created from records of writer-built blocks: defaults and element properties,
// load-order numbers, the id path, finds by name, path and number, and the timeline properties
// that read the resource's tables.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/GUI/T2GUI.h"
#include "engine/Math/TMath.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/XUI/TXUIElementTestClasses.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using namespace XUIElementTest;
using VarenFormats::XURBlockSpec;
using VarenFormats::XURElementProps;

namespace {

// Used for rotations, for points carried through the transform stack and for the width of 10.5;
// values that must survive exactly are compared with EXPECT_EQ instead.
constexpr TFLOAT kXUIElementCreateTolerance = 1.0e-3f;

// Tests fill m_oTables first, describe a block with the indices they get back, then call
// CreateRoot. Elements keep pointers to records inside m_oResource, so the resource is a fixture
// member and outlives the elements that a test makes as locals.
class TXUIElementCreateTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Both counters are static and shared by the whole process. Without the reset, the numbers
		// the tests expect, which start at 0, would depend on which tests ran before.
		TXUIElement::s_iUIDCounter = 0;
		TXUIElement::s_iGenerateUIDs = 0;
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
	}
	void TearDown() override
	{
		// One test leaves s_iGenerateUIDs at 1, which would suppress numbering in whatever runs
		// next in this process.
		TXUIElement::s_iUIDCounter = 0;
		TXUIElement::s_iGenerateUIDs = 0;
		// The GUI was given the address of m_oRenderer, so it is closed here, before the fixture's
		// members are destroyed.
		T2GUI::Close();
	}

	// Loads the block and creates the root element from it, with its subtree.
	template <class E>
	bool CreateRoot(E& a_rRoot, const XURBlockSpec& a_rBlock)
	{
		// The tables are handed over at this point, so strings, vectors and rotations have to be
		// added before the call. If loading fails, the root element is left uncreated.
		if (!m_oResource.Load(m_oTables, a_rBlock)) return false;
		return a_rRoot.Create(&m_oResource.Get(), m_oResource.GetRoot(), TTRUE);
	}

	RecordingGUIRenderer m_oRenderer;
	XEElementTypes m_oTypes;
	VarenFormats::XURTables m_oTables;
	XEResource m_oResource;
};

TEST_F(TXUIElementCreateTest, AnEmptyRecordGivesTheDefaults)
{
	XURBlockSpec oBlock;
	oBlock.m_uiType = m_oTables.String(u"XuiImage");
	oBlock.m_vecLevels.push_back(VarenFormats::XURLevelSpec()); // presence 0
	XEPlainElement oElement;
	ASSERT_TRUE(CreateRoot(oElement, oBlock));

	EXPECT_EQ(oElement.GetWidth(), 60.0f);
	EXPECT_EQ(oElement.GetHeight(), 30.0f);
	EXPECT_EQ(oElement.GetX(), 0.0f);
	EXPECT_EQ(oElement.GetY(), 0.0f);
	EXPECT_EQ(oElement.GetScaleX(), 1.0f);
	EXPECT_EQ(oElement.GetScaleY(), 1.0f);
	EXPECT_EQ(oElement.GetRotation(), 0.0f);
	EXPECT_EQ(oElement.GetFlags_Opacity(), 1.0f);
	EXPECT_TRUE(oElement.IsVisible());
	EXPECT_TRUE(oElement.IsTimelineRecursive());
	EXPECT_FALSE(oElement.IsClipChildren());
	// The block has no name, so the element takes no number and the counter checked below stays at
	// 0.
	EXPECT_EQ(oElement.GetUID(), -1);
	// After creation the ID is an empty string, not null; an element that was merely constructed
	// still has a null ID.
	EXPECT_EQ(oElement.GetID()[0], 0);
	EXPECT_EQ(oElement.GetObjectData(), m_oResource.GetRoot());
	EXPECT_EQ(TXUIElement::s_iUIDCounter, 0);
}

TEST_F(TXUIElementCreateTest, RecordPropertiesReachTheElement)
{
	XURElementProps oProps;
	oProps.m_oWidth = 10.5f;
	oProps.m_oHeight = 20.0f;
	// Position, scale, rotation and pivot are stored as indices into the shared tables, while
	// width, height and opacity are given directly.
	oProps.m_oPosition = m_oTables.Vector(12.5f, -4.0f);
	oProps.m_oScale = m_oTables.Vector(2.0f, 0.5f);
	oProps.m_oRotation = m_oTables.ZRotation(0.5f);
	oProps.m_oPivot = m_oTables.Vector(3.0f, 1.5f);
	oProps.m_oOpacity = 0.5f;
	oProps.m_oAnchor = 5;
	oProps.m_oBlendMode = 2;
	oProps.m_oShow = 0;
	oProps.m_oDisableTimelineRecursion = 1;
	oProps.m_oClipChildren = 1;
	XEPlainElement oElement;
	ASSERT_TRUE(CreateRoot(oElement, XEBlock(m_oTables, u"XuiImage", u"Panel", {}, oProps)));

	EXPECT_NEAR(oElement.GetWidth(), 10.5f, kXUIElementCreateTolerance);
	EXPECT_EQ(oElement.GetHeight(), 20.0f);
	EXPECT_EQ(oElement.GetX(), 12.5f);
	EXPECT_EQ(oElement.GetY(), -4.0f);
	EXPECT_EQ(oElement.GetScaleX(), 2.0f);
	EXPECT_EQ(oElement.GetScaleY(), 0.5f);
	EXPECT_NEAR(oElement.GetRotation(), 0.5f, kXUIElementCreateTolerance);
	// The packed pivot counts in steps of 1/32: 3.0 * 32 = 96 and 1.5 * 32 = 48.
	EXPECT_EQ(oElement.GetPackedPivot().m_iX, 96);
	EXPECT_EQ(oElement.GetPackedPivot().m_iY, 48);
	// The record keeps 127 (0.5 of 255); 127/255 of 127 rounds to 63.
	EXPECT_EQ(oElement.GetFlags() >> TXUIElement::XUIFLAGS_OPACITY_SHIFT, 63u);
	EXPECT_EQ(oElement.GetAnchorFlags(), 5u);
	EXPECT_EQ(oElement.GetBlendMode(), 2u);
	// The flag is read directly because IsVisible also depends on the render mask and the global
	// visibility mask.
	EXPECT_FALSE(oElement.GetFlag(T2GUIElement::FLAGS_VISIBLE));
	// The property is phrased as a negative: DisableTimelineRecursion 1 makes IsTimelineRecursive
	// false.
	EXPECT_FALSE(oElement.IsTimelineRecursive());
	EXPECT_TRUE(oElement.IsClipChildren());
	EXPECT_EQ(std::u16string(oElement.GetID()), u"Panel");
	EXPECT_EQ(oElement.GetUID(), 0);
}

// A (scene) holds B, which holds C, then an unnamed element and D.
TEST_F(TXUIElementCreateTest, NamedElementsAreNumberedDepthFirstInCreationOrder)
{
	XURBlockSpec oScene = XEBlock(m_oTables, u"XuiScene", u"A",
	                              {XEBlock(m_oTables, u"XuiGroup", u"B", {XEBlock(m_oTables, u"XuiImage", u"C")}),
	                               XEBlock(m_oTables, u"XuiImage", nullptr), XEBlock(m_oTables, u"XuiButton", u"D")});
	XEFakeScene oRoot;
	ASSERT_TRUE(CreateRoot(oRoot, oScene));

	EXPECT_EQ(oRoot.GetUID(), 0);
	TXUIElement* pB = oRoot.FindChildElement(u"B");
	TXUIElement* pC = oRoot.FindChildElement(u"C");
	TXUIElement* pD = oRoot.FindChildElement(u"D");
	ASSERT_NE(pB, nullptr);
	ASSERT_NE(pC, nullptr);
	ASSERT_NE(pD, nullptr);
	EXPECT_EQ(pB->GetUID(), 1);
	EXPECT_EQ(pC->GetUID(), 2);
	EXPECT_EQ(pD->GetUID(), 3);
	// The unnamed image cannot be looked up by name, so it is reached as the sibling after B.
	TXUIElement* pUnnamed = static_cast<TXUIElement*>(pB->GetNextChild(pB));
	ASSERT_NE(pUnnamed, nullptr);
	EXPECT_EQ(pUnnamed->GetUID(), -1);
	// A, B, C and D took 0 to 3. The unnamed element between C and D used up no number, so D
	// directly follows C.
	EXPECT_EQ(TXUIElement::s_iUIDCounter, 4);

	// Each created child was told once, after its subtree; the id path is back at its base.
	EXPECT_EQ(static_cast<XEFakeGroup*>(pB)->m_iCreatedCalls, 1);
	// These casts hold only while the fixture's type registration makes an XEFakeGroup for
	// XuiGroup and an XEPlainElement for XuiImage.
	EXPECT_EQ(static_cast<XEPlainElement*>(pC)->m_iCreatedCalls, 1);
	EXPECT_EQ(m_oResource.Get().GetIDStackCount(), 1);
	EXPECT_EQ(m_oResource.Get().GetIDPath()[0], 0);
}

TEST_F(TXUIElementCreateTest, ListItemsScrollEndsAndSkinVisualsTakeNoNumber)
{
	XURBlockSpec oScene = XEBlock(m_oTables, u"XuiScene", u"Menu",
	                              {XEBlock(m_oTables, u"XuiListItem", u"Item"),
	                               XEBlock(m_oTables, u"XuiScrollEnd", u"End"), XEBlock(m_oTables, u"XuiButton", u"Ok")});
	XEFakeScene oRoot;
	ASSERT_TRUE(CreateRoot(oRoot, oScene));
	// Lists make their items and scroll ends; a scene's creation leaves them out.
	EXPECT_EQ(oRoot.FindChildElement(u"Item"), nullptr);
	EXPECT_EQ(oRoot.FindChildElement(u"End"), nullptr);
	ASSERT_NE(oRoot.FindChildElement(u"Ok"), nullptr);
	// Menu has 0 and Ok has 1, so the two children left out did not leave a gap in the numbering.
	EXPECT_EQ(oRoot.FindChildElement(u"Ok")->GetUID(), 1);

	// Made by their list, they still take no number.
	XURXUIElementData* pItemRecord = static_cast<XURXUIElementData*>(m_oResource.GetRoot()->GetChild(0));
	// The item's record is still child 0 of the loaded root, although the scene made no element
	// from it, so it can be created here by hand the way a list would.
	TXUIListItem oItem;
	oItem.Create(&m_oResource.Get(), pItemRecord, TTRUE);
	EXPECT_EQ(oItem.GetUID(), -1);

	// Nor does anything created while numbering is suppressed (a skin visual's subtree).
	TXUIElement::s_iGenerateUIDs = 1;
	// The scene's record is used a second time to build a separate tree, so the same Ok that was
	// numbered 1 above now has to come out as -1.
	XEFakeVisual oVisual;
	oVisual.Create(&m_oResource.Get(), m_oResource.GetRoot(), TTRUE);
	EXPECT_EQ(oVisual.GetUID(), -1);
	ASSERT_NE(oVisual.FindChildElement(u"Ok"), nullptr);
	EXPECT_EQ(oVisual.FindChildElement(u"Ok")->GetUID(), -1);
	// Still the two numbers given to Menu and Ok by the first creation.
	EXPECT_EQ(TXUIElement::s_iUIDCounter, 2);
}

TEST_F(TXUIElementCreateTest, ElementsNameTheIdPathWhileTheirSubtreeIsCreated)
{
	XURBlockSpec oCanvas = XEBlock(
	    m_oTables, u"XuiCanvas", u"Canvas",
	    {XEBlock(m_oTables, u"XuiLabel", u"Top"),
	     XEBlock(m_oTables, u"XuiScene", u"Menu",
	             {XEBlock(m_oTables, u"XuiGroup", u"Panel", {XEBlock(m_oTables, u"XuiLabel", u"Title")})})});
	TXUICanvas oRoot;
	ASSERT_TRUE(CreateRoot(oRoot, oCanvas));
	// The canvas takes no part in the path.
	XEPathProbe* pTop = static_cast<XEPathProbe*>(oRoot.FindChildElement(u"Top"));
	// The find starts at the canvas, so its path begins with Menu and not with the canvas's own
	// name.
	XEPathProbe* pTitle = static_cast<XEPathProbe*>(oRoot.FindChildElement(u"Menu\\Panel\\Title"));
	ASSERT_NE(pTop, nullptr);
	ASSERT_NE(pTitle, nullptr);
	EXPECT_EQ(pTop->m_strParentPath, u"");
	// The id path joins names with dots, whereas finds separate them with backslashes. It holds
	// the ancestors only, so Title itself is missing from it.
	EXPECT_EQ(pTitle->m_strParentPath, u"Menu.Panel");
	// One entry remains after three levels of nesting, which shows that each name pushed on the
	// way down was popped again.
	EXPECT_EQ(m_oResource.Get().GetIDStackCount(), 1);
	EXPECT_EQ(m_oResource.Get().GetIDPath()[0], 0);
}

TEST_F(TXUIElementCreateTest, FindsDescendIntoContainersOnlyAndResolveBackslashPaths)
{
	// Two children are called Play, a button inside Panel and an image directly under the root, so
	// the result of a plain search shows the order in which it runs.
	XURBlockSpec oScene = XEBlock(
	    m_oTables, u"XuiScene", u"Root",
	    {XEBlock(m_oTables, u"XuiGroup", u"Panel",
	             {XEBlock(m_oTables, u"XuiButton", u"Play"), XEBlock(m_oTables, u"XuiImage", u"Icon")}),
	     XEBlock(m_oTables, u"XuiButton", u"Quit", {XEBlock(m_oTables, u"XuiImage", u"Inner")}),
	     XEBlock(m_oTables, u"XuiVisual", u"Skin", {XEBlock(m_oTables, u"XuiButton", u"Hidden")}),
	     XEBlock(m_oTables, u"XuiImage", u"Play")});
	XEFakeScene oRoot;
	ASSERT_TRUE(CreateRoot(oRoot, oScene));

	TXUIElement* pPanel = oRoot.FindChildElement(u"Panel");
	ASSERT_NE(pPanel, nullptr);
	TXUIElement* pPlay = pPanel->FindChildElement(u"Play");
	ASSERT_NE(pPlay, nullptr);
	// Tells the button from the image of the same name.
	EXPECT_TRUE(pPlay->IsControl());
	EXPECT_EQ(oRoot.FindChildElement(u"Panel\\Play"), pPlay);
	// Children are searched in order, each container right after its own name is compared.
	EXPECT_EQ(oRoot.FindChildElement(u"Play"), pPlay);
	EXPECT_EQ(oRoot.FindChildControl(u"Play"), pPlay);
	EXPECT_EQ(oRoot.FindChildElement(u"Panel\\Icon"), pPanel->FindChildElement(u"Icon"));
	// A button's children and a visual's subtree are not searched.
	EXPECT_EQ(oRoot.FindChildElement(u"Inner"), nullptr);
	EXPECT_EQ(oRoot.FindChildElement(u"Hidden"), nullptr);
	// The visual itself cannot be found by name either, though it is a named direct child of the
	// root.
	EXPECT_EQ(oRoot.FindChildElement(u"Skin"), nullptr);
	// With a path, Quit is resolved first and the search then starts inside it, so Inner is found
	// although a search from the root does not enter a button.
	EXPECT_NE(oRoot.FindChildElement(u"Quit\\Inner"), nullptr);
	// Controls only: a group is no control, its button is.
	EXPECT_EQ(oRoot.FindChildControl(u"Panel"), nullptr);
	EXPECT_EQ(oRoot.FindChildControl(u"Panel\\Icon"), nullptr);
	// Panel works as a prefix here though it is refused as a result above: just the last name of
	// the path has to be a control.
	EXPECT_EQ(oRoot.FindChildControl(u"Panel\\Play"), pPlay);
	// Names are case-sensitive; null, unknown prefixes and over-long prefixes find nothing.
	EXPECT_EQ(oRoot.FindChildElement(u"panel"), nullptr);
	EXPECT_EQ(oRoot.FindChildElement(nullptr), nullptr);
	EXPECT_EQ(oRoot.FindChildControl(nullptr), nullptr);
	EXPECT_EQ(oRoot.FindChildElement(u"Nowhere\\Play"), nullptr);
	// The prefix is tried with 255 characters and, after the push_back below, with 256, so both
	// lengths are shown to end in null rather than in a match.
	std::u16string strLong(255, u'x');
	EXPECT_EQ(oRoot.FindChildElement((strLong + u"\\Play").c_str()), nullptr);
	strLong.push_back(u'x');
	EXPECT_EQ(oRoot.FindChildElement((strLong + u"\\Play").c_str()), nullptr);

	// By number: Root 0, Panel 1, Play 2, Icon 3, Quit 4, Inner 5, Skin 6, Hidden 7, Play 8.
	EXPECT_EQ(oRoot.FindChildElementByID(2), pPlay);
	EXPECT_EQ(oRoot.FindChildControlByID(2), pPlay);
	// Number 3 is the image Icon: the element search finds it, the control search turns it down.
	EXPECT_EQ(oRoot.FindChildControlByID(3), nullptr);
	EXPECT_NE(oRoot.FindChildElementByID(3), nullptr);
	// Inner did receive number 5, but searches by number follow the same containers as searches by
	// name and do not look inside a button.
	EXPECT_EQ(oRoot.FindChildElementByID(5), nullptr);
	EXPECT_EQ(oRoot.FindChildElementByID(-1), nullptr);
	// Three steps from the first child pass Quit and Skin and arrive at the image Play. The number
	// reaches it, while the name Play gives the button in Panel.
	EXPECT_EQ(oRoot.FindChildElementByID(8), static_cast<TXUIElement*>(oRoot.GetNextChild(oRoot.GetNextChild(
	                                             oRoot.GetNextChild(oRoot.GetFirstChild())))));

	// Play's direct parent is the group Panel, which is no control, so the answer is the scene
	// above it.
	EXPECT_EQ(pPlay->GetParentControl(), &oRoot);
	EXPECT_EQ(oRoot.GetParentControl(), nullptr);
}

TEST_F(TXUIElementCreateTest, TabledTimelinePropertiesInterpolateAndMarkTheTransform)
{
	// Table entries are added before CreateRoot, because that is where the resource is loaded from
	// the tables.
	TUINT32 uiOrigin = m_oTables.Vector(0.0f, 0.0f);
	TUINT32 uiFar = m_oTables.Vector(10.0f, 20.0f);
	TUINT32 uiNearPi = m_oTables.ZRotation(3.0f);
	TUINT32 uiNearMinusPi = m_oTables.ZRotation(-3.0f);
	XEPlainElement oElement;
	ASSERT_TRUE(CreateRoot(oElement, XEBlock(m_oTables, u"XuiImage", u"Moving")));
	TXUIResource* pResource = &m_oResource.Get();
	T2GUITransform oScreen;
	oElement.GetScreenTransform(&oScreen); // brings the transform up to date

	// Positions read from the table are multiplied by this scale: halfway from (0, 0) to (10, 20)
	// is (5, 10), which becomes (10, 10).
	oElement.SetPositionScale(2.0f, 1.0f);
	oElement.ApplyTimelineProp(pResource, 0, XURXUIElementData::Prop_Position, uiOrigin, uiFar, 0.5f);
	EXPECT_EQ(oElement.GetX(), 10.0f);
	EXPECT_EQ(oElement.GetY(), 10.0f);
	EXPECT_TRUE(oElement.GetFlags() & TXUIElement::XUIFLAGS_TRANSFORMDIRTY);
	oElement.GetScreenTransform(&oScreen);
	EXPECT_EQ(oElement.GetTransform().GetPosition().x, 10.0f);
	// Reading the screen transform rebuilds it and clears the mark, so the next check can tell
	// whether a further key sets it again.
	EXPECT_FALSE(oElement.GetFlags() & TXUIElement::XUIFLAGS_TRANSFORMDIRTY);
	// The same value again changes nothing.
	oElement.ApplyTimelineProp(pResource, 0, XURXUIElementData::Prop_Position, uiOrigin, uiFar, 0.5f);
	EXPECT_FALSE(oElement.GetFlags() & TXUIElement::XUIFLAGS_TRANSFORMDIRTY);

	oElement.ApplyTimelineProp(pResource, 0, XURXUIElementData::Prop_Scale, uiOrigin, uiFar, 0.25f);
	// A quarter of (10, 20) is (2.5, 5); the position scale of 2 plays no part in this property.
	EXPECT_EQ(oElement.GetScaleX(), 2.5f);
	EXPECT_EQ(oElement.GetScaleY(), 5.0f);
	EXPECT_TRUE(oElement.GetFlags() & TXUIElement::XUIFLAGS_TRANSFORMDIRTY);

	// From 3 to -3 the short way passes through PI.
	oElement.ApplyTimelineProp(pResource, 0, XURXUIElementData::Prop_Rotation, uiNearPi, uiNearMinusPi, 0.5f);
	// The midpoint may come out as PI or as -PI, which are the same angle, hence the absolute
	// value. Plain averaging of 3 and -3 would give 0.
	EXPECT_NEAR(std::fabs(oElement.GetRotation()), TMath::PI, kXUIElementCreateTolerance);

	oElement.ApplyTimelineProp(pResource, 0, XURXUIElementData::Prop_Pivot, uiOrigin, uiFar, 0.5f);
	// The pivot is not multiplied by the position scale either: x is 5 here, where the position
	// gave 10.
	EXPECT_EQ(oElement.GetPivot()->x, 5.0f);
	EXPECT_EQ(oElement.GetPivot()->y, 10.0f);

	// An index past the vector table is reported by the resource and reads as (0, 0).
	VarenTest::AssertCapture oCapture;
	oElement.ApplyTimelineProp(pResource, 0, XURXUIElementData::Prop_Position, 1000, 1000, 1.0f);
	EXPECT_GE(oCapture.Count(), 1u);
	// X was 10 before this key, so the 0 shows that the fallback value was applied and the key was
	// not simply dropped.
	EXPECT_EQ(oElement.GetX(), 0.0f);
}

TEST_F(TXUIElementCreateTest, RotationAndScaleActAboutThePivot)
{
	XURElementProps oProps;
	oProps.m_oWidth = 20.0f;
	oProps.m_oHeight = 10.0f;
	oProps.m_oPosition = m_oTables.Vector(30.0f, 10.0f);
	oProps.m_oPivot = m_oTables.Vector(4.0f, 2.0f);
	oProps.m_oRotation = m_oTables.ZRotation(TMath::HALF_PI);
	oProps.m_oScale = m_oTables.Vector(2.0f, 2.0f);
	XEPlainElement oParent;
	// The parent's size has to be known before drawing, as the child's position is measured from
	// the parent's top-left corner.
	oParent.SetDimensions(100.0f, 50.0f);
	XEPlainElement* pChild = new XEPlainElement;
	oParent.AddChildTail(pChild);
	ASSERT_TRUE(CreateRoot(*pChild, XEBlock(m_oTables, u"XuiImage", u"Spinner", {}, oProps)));

	RecordingGUIRenderer& oRenderer = m_oRenderer;
	oRenderer.BeginScene();
	// The parent goes first, so its transforms are already on the stack and GetTop gives the
	// child's complete placement.
	oParent.PreRender();
	pChild->PreRender();
	// The pivot point, (4, 2) from the top-left corner (-10, -5), stays where it is without
	// rotation and scale: at the parent's top-left corner plus position plus pivot.
	TVector2 vPivot = oRenderer.GetTop().Apply(TVector2(-6.0f, -3.0f));
	// In the child's frame the pivot is (-10 + 4, -5 + 2) = (-6, -3); it must land on (34, 12).
	EXPECT_NEAR(vPivot.x, 30.0f + 4.0f, kXUIElementCreateTolerance);
	EXPECT_NEAR(vPivot.y, 10.0f + 2.0f, kXUIElementCreateTolerance);
	// The corner turns a quarter about it at twice the distance.
	TVector2 vCorner = oRenderer.GetTop().Apply(TVector2(-10.0f, -5.0f));
	TVector2 vArm(vCorner.x - vPivot.x, vCorner.y - vPivot.y);
	// The unscaled distance from pivot to corner is sqrt(20), about 4.47, so at scale 2 the arm is
	// about 8.94 long.
	EXPECT_NEAR(vArm.Magnitude(), 2.0f * std::sqrt(4.0f * 4.0f + 2.0f * 2.0f), 0.05f);
	// The unrotated arm is (-4, -2). A dot product of 0 with it means a right angle, and it
	// accepts a quarter turn in either direction.
	EXPECT_NEAR(vArm.x * -4.0f + vArm.y * -2.0f, 0.0f, 0.1f);
	// Calls to PostRender run in the reverse order of PreRender so that each element pops its own
	// transforms.
	pChild->PostRender();
	oParent.PostRender();
	oRenderer.EndScene();
	EXPECT_TRUE(oRenderer.GetErrors().empty());
}

} // namespace
