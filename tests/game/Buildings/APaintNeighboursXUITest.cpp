// The landmarks' view of the user interface through the default paint neighbours, over the XUI
// system with a letterbox scene file: the active scene's kind, a pending change, the letterbox
// pushed and the active scene popped.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Buildings/APaintNeighbours.h"
#include "tests/game/GUI/GameXUITestScenes.h"

namespace {

TEST(APaintNeighboursXUITest, TheLetterboxComesAndGoesThroughTheActiveScene)
{
	APaintNeighbours oNeighbours;
	EXPECT_EQ(oNeighbours.GetActiveScene(), APaintNeighbours::SCENE_None) << "no UI system";
	EXPECT_FALSE(oNeighbours.IsSceneChangePending());
	oNeighbours.PushLetterbox();
	oNeighbours.PopScene();

	VarenFormatsTest::MemoryFiles oFiles;
	Varen::T2GUI::Open(TNULL);
	Varen::TXUI* pXUI = new Varen::TXUI;
	ASSERT_TRUE(VarenTest::LoadGameXUITestResources(
	    oFiles, {{"letterbox.xur", {{u"LetterBox", {}, {}}}}, {"hud.xur", {{u"Hud", {}, {}}}}}));
	EXPECT_EQ(oNeighbours.GetActiveScene(), APaintNeighbours::SCENE_None);
	Varen::TXUIScene* pHud = pXUI->CreateSceneByIndex(pXUI->FindResource("hud.xur"), 0);
	ASSERT_NE(pHud, nullptr);
	pXUI->SetActiveScene(pHud);
	EXPECT_EQ(oNeighbours.GetActiveScene(), APaintNeighbours::SCENE_Other);

	oNeighbours.PushLetterbox();
	Varen::TXUIScene* pLetterBox = pXUI->GetTransToScene();
	ASSERT_NE(pLetterBox, nullptr);
	EXPECT_EQ(pLetterBox->GetBackScene(), pHud);
	EXPECT_TRUE(oNeighbours.IsSceneChangePending());
	pXUI->EndTransTo();
	pXUI->EndTransFrom();
	EXPECT_FALSE(oNeighbours.IsSceneChangePending());
	pXUI->SetActiveScene(pLetterBox);
	EXPECT_EQ(oNeighbours.GetActiveScene(), APaintNeighbours::SCENE_LetterBox);
	pXUI->SetPressPending(TTRUE);
	EXPECT_TRUE(oNeighbours.IsSceneChangePending());
	pXUI->SetPressPending(TFALSE);

	oNeighbours.PopScene();
	EXPECT_EQ(pXUI->GetTransBackFromScene(), pLetterBox);
	EXPECT_EQ(pXUI->GetTransToScene(), pHud);

	Varen::TXUI::DestroySingleton();
	Varen::T2GUI::Close();
}

} // namespace
