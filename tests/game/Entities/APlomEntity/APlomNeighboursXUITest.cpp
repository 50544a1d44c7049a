// The hero's user-interface operations through the default neighbours: navigation-ring icon
// scenes, the paint-vision scene, visuals' timelines and the 2D GUI rectangles of the lock-on
// arrows, over the XUI system with scene files of their names and the 2D GUI.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/Math/TVector2.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "tests/game/GUI/GameXUITestScenes.h"

namespace {

// Opens the 2D GUI and the XUI system around every test and serves the scene files from memory.
// The neighbours under test are the default ones, so their calls reach the real GUI objects.
class APlomNeighboursXUITest : public testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		// The pointer is not kept because the object is reached through its singleton, which
		// TearDown also uses to destroy it.
		new Varen::TXUI;
		// InGame is scene 0 of its file. NavRingIcon has a child named Icon, the element that
		// takes the tint.
		ASSERT_TRUE(VarenTest::LoadGameXUITestResources(
		    m_oFiles, {{"ingame.xur", {{u"InGame", {}, {}}, {u"NavRingIcon", {u"Icon"}, {}}}},
		               {"plomvision.xur", {{u"PlomVision", {}, {}}}}}));
	}
	void TearDown() override
	{
		// Some tests destroy the XUI system themselves, so it may already be gone.
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	static Varen::TXUI& XUI() { return *Varen::TXUI::GetSingleton(); }

	VarenFormatsTest::MemoryFiles m_oFiles;
	APlomNeighbours m_oNeighbours;
};

TEST_F(APlomNeighboursXUITest, NavRingIconsAreNewScenesOfTheCanvasWithTheirImageAndTint)
{
	const struct
	{
		const char* m_szCase;
		const TWCHAR* m_wszImage;
		TBOOL m_bTint;
		const TWCHAR* m_wszExpectedImage;
		TUINT32 m_uiExpectedColour;
	} aCases[] = {
	    {"image and tint", u"rib_paint_bot.tga", TTRUE, u"rib_paint_bot.tga", 0xFF00FF00},
	    {"neither", nullptr, TFALSE, nullptr, 0},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		// The same colour is passed in both cases, so the tint flag alone decides whether it is
		// applied.
		void* pHandle = m_oNeighbours.CreateNavRingIcon(rCase.m_wszImage, 0xFF00FF00, rCase.m_bTint);
		ASSERT_NE(pHandle, nullptr);
		auto* pIcon = static_cast<Varen::TXUIScene*>(pHandle);
		EXPECT_EQ(Varen::T2String16::Compare(pIcon->GetID(), u"NavRingIcon"), 0);
		EXPECT_FALSE(pIcon->IsPersistent());
		EXPECT_EQ(pIcon->GetParent(), XUI().GetCanvas());
		const TWCHAR* wszImage = pIcon->GetImagePath();
		if (rCase.m_wszExpectedImage == nullptr)
			EXPECT_TRUE(wszImage == nullptr || wszImage[0] == 0);
		else
			EXPECT_EQ(Varen::T2String16::Compare(wszImage, rCase.m_wszExpectedImage), 0);
		Varen::TXUIElement* pTinted = pIcon->FindChildElement(u"Icon");
		ASSERT_NE(pTinted, nullptr);
		if (rCase.m_bTint) EXPECT_EQ(pTinted->GetColour(), rCase.m_uiExpectedColour);
		else EXPECT_NE(pTinted->GetColour(), 0xFF00FF00u);

		// The canvas's to delete.
		pIcon->Unlink();
		// Unlinked first, so the canvas keeps no pointer to the deleted scene.
		delete pIcon;
	}

	// With no XUI system, creating an icon gives null and opening paint vision returns without
	// doing anything.
	Varen::TXUI::DestroySingleton();
	EXPECT_EQ(m_oNeighbours.CreateNavRingIcon(u"a.tga", 0, TTRUE), nullptr);
	m_oNeighbours.OpenPlomVision();
}

TEST_F(APlomNeighboursXUITest, PaintVisionIsPushedFromTheActiveScene)
{
	Varen::TXUIScene* pInGame = XUI().CreateSceneByIndex(XUI().FindResource("ingame.xur"), 0);
	ASSERT_NE(pInGame, nullptr);
	// Paint vision takes the active scene as the one to go back to, so a scene has to be active
	// before it is opened.
	XUI().SetActiveScene(pInGame);
	m_oNeighbours.OpenPlomVision();
	Varen::TXUIScene* pVision = XUI().GetTransToScene();
	ASSERT_NE(pVision, nullptr);
	EXPECT_EQ(Varen::T2String16::Compare(pVision->GetID(), u"PlomVision"), 0);
	EXPECT_EQ(pVision->GetBackScene(), pInGame);
}

// A visual gives its own timeline control. A plain control and a null pointer both give null.
TEST_F(APlomNeighboursXUITest, OnlyAVisualHasATimelineToHandOut)
{
	Varen::TXUIVisual oVisual;
	Varen::TXUIControl oControl;
	EXPECT_EQ(m_oNeighbours.GetXUITimeline(&oVisual), oVisual.GetTimelineControl());
	EXPECT_EQ(m_oNeighbours.GetXUITimeline(&oControl), nullptr);
	EXPECT_EQ(m_oNeighbours.GetXUITimeline(nullptr), nullptr);
}

// Takes one rectangle through its whole life: creation, material, placement, linking, unlinking
// and destruction.
TEST_F(APlomNeighboursXUITest, ArrowRectanglesLiveUnderTheGUIRootUntilDestroyed)
{
	Varen::T2GUIRectangle* pArrow = m_oNeighbours.CreateGUIRectangle(32.0f, 16.0f);
	ASSERT_NE(pArrow, nullptr);
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	pArrow->GetDimensions(fWidth, fHeight);
	EXPECT_EQ(fWidth, 32.0f);
	EXPECT_EQ(fHeight, 16.0f);

	Varen::TVector2 avUV[4];
	// The texture coordinates are set even with a null material, so mirroring can be checked
	// without loading a texture.
	m_oNeighbours.SetGUIRectangleMaterial(pArrow, nullptr, TFALSE);
	pArrow->GetUVs(avUV[0], avUV[1], avUV[2], avUV[3]);
	EXPECT_EQ(avUV[0].x, 0.0f);
	EXPECT_EQ(avUV[1].x, 1.0f);
	m_oNeighbours.SetGUIRectangleMaterial(pArrow, nullptr, TTRUE);
	pArrow->GetUVs(avUV[0], avUV[1], avUV[2], avUV[3]);
	EXPECT_EQ(avUV[0].x, 1.0f) << "mirrored left to right";
	EXPECT_EQ(avUV[1].x, 0.0f);

	m_oNeighbours.SetGUIAnchorAndPivot(pArrow, 4, 8);
	EXPECT_EQ(pArrow->GetAnchor(), 4);
	EXPECT_EQ(pArrow->GetPivotIndex(), 8);
	m_oNeighbours.SetGUITransform(pArrow, 5.0f, 7.0f, 0.0f);
	EXPECT_EQ(pArrow->GetTransform().GetPosition().x, 5.0f);
	EXPECT_EQ(pArrow->GetTransform().GetPosition().y, 7.0f);
	m_oNeighbours.SetGUIVisible(pArrow, TFALSE);
	EXPECT_FALSE(pArrow->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));

	Varen::T2GUIElement* pRoot = Varen::T2GUI::GetInstance()->GetRootElement();
	m_oNeighbours.AddGUIRootChild(pArrow);
	EXPECT_EQ(pArrow->GetParent(), pRoot);
	// Unlinking removes the rectangle from the root but leaves it alive, so it can be added again.
	m_oNeighbours.UnlinkGUIElement(pArrow);
	EXPECT_EQ(pArrow->GetParent(), nullptr);
	m_oNeighbours.AddGUIRootChild(pArrow);
	// Destroyed while still linked, so the call itself must take it off the root. The loop below
	// compares addresses and does not touch the destroyed object.
	m_oNeighbours.DestroyGUIRectangle(pArrow);
	for (Varen::T2GUIElement* pChild = pRoot->GetFirstChild(); pChild != nullptr; pChild = pRoot->GetNextChild(pChild))
		EXPECT_NE(pChild, pArrow);

	// Null handles do nothing.
	m_oNeighbours.DestroyGUIRectangle(nullptr);
	m_oNeighbours.SetGUIRectangleMaterial(nullptr, nullptr, TTRUE);
	m_oNeighbours.AddGUIRootChild(nullptr);
	m_oNeighbours.DestroyGUIMaterial(nullptr);
	Varen::TXUI::DestroySingleton();
	Varen::T2GUI::Close();
	EXPECT_EQ(m_oNeighbours.CreateGUIMaterial("arrow.tga"), nullptr) << "no 2D GUI";
	// Opened again because TearDown closes the 2D GUI.
	Varen::T2GUI::Open(TNULL);
}

} // namespace
