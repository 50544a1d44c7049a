// The vista HUD's timeline through the default vista neighbours: a range between two named
// frames plays on the HUD scene's own timeline until its end.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/GameController/AVistaNeighbours.h"
#include "tests/game/GUI/GameXUITestScenes.h"

namespace {

TEST(AVistaNeighboursXUITest, TheHudTimelinePlaysBetweenTwoNamedFramesUntilTheSecond)
{
	AVistaNeighbours oNeighbours;
	// A null scene is accepted: playing does nothing and the query answers false.
	oNeighbours.PlayHudTimeline(nullptr, "Show", "EndShow");
	EXPECT_FALSE(oNeighbours.IsHudTimelinePlaying(nullptr));

	VarenFormatsTest::MemoryFiles oFiles;
	Varen::T2GUI::Open(TNULL);
	Varen::TXUI* pXUI = new Varen::TXUI;
	const VarenTest::GameXUITestScene oHud{u"VistaHud", {u"Panel"}, {{u"Show", 0}, {u"EndShow", 20, 1}, {u"Hide", 30}}};
	ASSERT_TRUE(VarenTest::LoadGameXUITestResources(oFiles, {{"vistahud.xur", {oHud}}}));
	Varen::TXUIScene* pHud = pXUI->CreateSceneByIndex(pXUI->FindResource("vistahud.xur"), 0);
	ASSERT_NE(pHud, nullptr);
	// Stopped first, so that the later true can come only from PlayHudTimeline.
	pHud->GetTimelineControl()->Stop();
	EXPECT_FALSE(oNeighbours.IsHudTimelinePlaying(pHud));

	oNeighbours.PlayHudTimeline(pHud, "Show", "EndShow");
	EXPECT_TRUE(oNeighbours.IsHudTimelinePlaying(pHud));
	// The range started above is still running, so this call must neither stop nor replace it.
	oNeighbours.PlayHudTimeline(pHud, "Show", nullptr);
	EXPECT_TRUE(oNeighbours.IsHudTimelinePlaying(pHud)) << "a missing name changes nothing";
	Varen::TXUITimelineControl* pTimeline = pHud->GetTimelineControl();
	// The range is 20 frames long and 25 steps are made. A timeline that ran past EndShow would
	// stand at frame 25, still short of Hide at 30, and fail the time check below.
	for (TINT i = 0; i < 25; i++) pTimeline->Update(Varen::TXUITimelineControl::SECONDS_PER_FRAME);
	EXPECT_FALSE(oNeighbours.IsHudTimelinePlaying(pHud)) << "stopped at EndShow";
	EXPECT_NEAR(pTimeline->GetTime(), 20.0f * Varen::TXUITimelineControl::SECONDS_PER_FRAME, 1e-4f);

	// Releases the object created with new above, before the GUI it was set up on is closed.
	Varen::TXUI::DestroySingleton();
	Varen::T2GUI::Close();
}

} // namespace
