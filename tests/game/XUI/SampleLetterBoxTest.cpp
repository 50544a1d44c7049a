// The sample data set's "letterbox.xur", loaded as the game loads it: the scene plays its hints'
// timelines from their start when it is made, which leaves both hint bodies clear; a hint's body
// shows only while its "Display" plays, and is clear again after it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/sampledata/SampleOverlayScenes.h"

namespace {

// The highest opacity a hint body reaches over a_iFrames frames of the scene's clock.
float SampleLetterBoxPeak(APlomLetterBoxHud* a_pBox, Varen::TXUIElement* a_pBody, int a_iFrames)
{
	float fPeak = a_pBody->GetFlags_Opacity();
	for (int i = 0; i < a_iFrames; ++i) {
		a_pBox->Tick(Varen::TXUITimelineControl::SECONDS_PER_FRAME);
		fPeak = std::max(fPeak, a_pBody->GetFlags_Opacity());
	}
	return fPeak;
}

} // namespace

TEST(SampleLetterBoxTest, TheHintsRestClearAndShowOnlyWhileTheirDisplayPlays)
{
	Varen::T2GUI::Open(TNULL);
	Varen::TXUI* pXUI = new Varen::TXUI;
	APlomXUIClasses::Register();
	Varen::TXUIResource::RegisterOverrideClass(&TGetClass(APlomHelpHud));
	VarenFormatsTest::MemoryFiles oFiles;
	oFiles.System().Bytes("sampleletterbox.vrb") =
	    SampleData::WriteUIPackage({"sampleletterbox.vrb", {SampleData::LetterBoxSceneFile()}, {}});
	ASSERT_TRUE(pXUI->LoadSecondSkin("mem:sampleletterbox.vrb", SampleData::UI_LETTERBOX_SCENE_FILE));
	Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource(SampleData::UI_LETTERBOX_SCENE_FILE), 0);
	ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomLetterBoxHud)));
	APlomLetterBoxHud* pBox = static_cast<APlomLetterBoxHud*>(pScene);
	Varen::TXUIElement* pSwitch = pBox->FindChildElement(u"SwitchHintBody");
	Varen::TXUIElement* pGrassBomb = pBox->FindChildElement(u"GrassBombHintBody");
	ASSERT_TRUE(pSwitch != nullptr && pGrassBomb != nullptr);

	// A second and a half of the scene, then the switch hint's range (a second), then as long again.
	constexpr int kLetterBoxSecond = 60;
	EXPECT_EQ(SampleLetterBoxPeak(pBox, pSwitch, kLetterBoxSecond + 30), 0.0f);
	EXPECT_EQ(pGrassBomb->GetFlags_Opacity(), 0.0f);
	pBox->DisplaySwitchHint();
	EXPECT_EQ(SampleLetterBoxPeak(pBox, pSwitch, kLetterBoxSecond / 2), 1.0f);
	EXPECT_EQ(pGrassBomb->GetFlags_Opacity(), 0.0f);
	SampleLetterBoxPeak(pBox, pSwitch, kLetterBoxSecond);
	EXPECT_EQ(pSwitch->GetFlags_Opacity(), 0.0f);

	Varen::TXUI::DestroySingleton();
	Varen::T2GUI::Close();
}
