// The sample "hud.xur"'s landmark trigger marker, made and dressed as the landmarks do it (the
// paint neighbours' scene operations over the XUI system): a scene on the canvas with the droplet
// figures, text presenters that show the bound counter and a far look after its near one, gone
// with the landmark or with the system's reset, whichever comes first.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Buildings/APaintNeighbours.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/sampledata/SampleHudScenes.h"
#include "tools/sampledata/SampleLandmarkTargetScene.h"

TEST(SampleLandmarkTargetTest, TheMarkerSceneHasThePartsTheLandmarksDress)
{
	APaintNeighbours oNeighbours;
	EXPECT_EQ(oNeighbours.CreateXUIScene(SampleData::UI_HUD_SCENE_FILE, "LandmarkTarget"), nullptr) << "no UI system";
	Varen::T2GUI::Open(TNULL);
	Varen::TXUI* pXUI = new Varen::TXUI;
	VarenFormatsTest::MemoryFiles oFiles;
	oFiles.System().Bytes("samplehud.vrb") = SampleData::WriteUIPackage({"samplehud.vrb", {SampleData::HudSceneFile()}, {}});
	ASSERT_TRUE(pXUI->LoadSecondSkin("mem:samplehud.vrb", SampleData::UI_HUD_SCENE_FILE));

	void* pScene = oNeighbours.CreateXUIScene(SampleData::UI_HUD_SCENE_FILE, "LandmarkTarget");
	ASSERT_NE(pScene, nullptr);
	EXPECT_TRUE(oNeighbours.IsXUISceneOnCanvas(pScene));
	TFLOAT fWidth = 0.0f, fHeight = 0.0f;
	oNeighbours.GetXUISize(pScene, fWidth, fHeight);
	EXPECT_FLOAT_EQ(fWidth, SampleData::HUD_MARKER_SIZE);
	EXPECT_FLOAT_EQ(fHeight, SampleData::HUD_MARKER_SIZE);
	for (const char* szDroplet : {"DropletLow", "DropletHigh"}) {
		SCOPED_TRACE(szDroplet);
		void* pDroplet = oNeighbours.FindXUIElement(pScene, szDroplet);
		ASSERT_TRUE(oNeighbours.IsXUIFigure(pDroplet));
		oNeighbours.SetXUIFillColour(pDroplet, 0xFF30C040u);
		EXPECT_EQ(static_cast<Varen::TXUIFigure*>(pDroplet)->GetFillColour(), 0xFF30C040u);
	}
	const TWCHAR awcCounter[] = u"7";
	oNeighbours.BindXUIText(pScene, awcCounter);
	for (const char* szPresenter : {"XuiTextPresenter1", "XuiTextPresenter2"}) {
		SCOPED_TRACE(szPresenter);
		auto* pPresenter = static_cast<Varen::TXUIElement*>(oNeighbours.FindXUIElement(pScene, szPresenter));
		ASSERT_TRUE(pPresenter != nullptr && pPresenter->IsA(&TGetClass(Varen::TXUITextPresenter)));
		EXPECT_EQ(static_cast<Varen::TXUITextPresenter*>(pPresenter)->GetText(), awcCounter);
	}
	EXPECT_EQ(oNeighbours.GetXUINamedFrameTime(pScene, "HighLOD"), 0.0f);
	EXPECT_NEAR(oNeighbours.GetXUINamedFrameTime(pScene, "LowLOD"),
	            SampleData::HUD_MARKER_FAR_FRAME * Varen::TXUITimelineControl::SECONDS_PER_FRAME, 1e-5f);

	// A landmark that goes first takes its scene off the canvas; after the system's reset, which
	// deleted every scene there, it has nothing left to delete.
	void* pOther = oNeighbours.CreateXUIScene(SampleData::UI_HUD_SCENE_FILE, "LandmarkTarget");
	ASSERT_NE(pOther, pScene);
	oNeighbours.DestroyXUIScene(pOther);
	EXPECT_FALSE(oNeighbours.IsXUISceneOnCanvas(pOther));
	EXPECT_TRUE(oNeighbours.IsXUISceneOnCanvas(pScene));
	pXUI->Reset();
	EXPECT_FALSE(oNeighbours.IsXUISceneOnCanvas(pScene));
	oNeighbours.DestroyXUIScene(pScene);
	EXPECT_EQ(pXUI->GetCanvas()->GetFirstChild(), nullptr);

	Varen::TXUI::DestroySingleton();
	Varen::T2GUI::Close();
}
