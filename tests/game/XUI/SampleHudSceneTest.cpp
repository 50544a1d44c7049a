// The sample data set's "hud.xur" with the in-game skin's HUD visuals, loaded as the game loads
// them (the skin as the second skin): the HUD binds its running score, its paint meter to the
// hero with the meter's skin visual, and its lives to player 1.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GUI/T2GUI.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/sampledata/SampleHudScenes.h"

TEST(SampleHudSceneTest, TheSampleHudBindsItsScoreMeterAndLives)
{
	std::unique_ptr<AGameStatus> pStatus;
	{
		// Without a scoring record the construction logs an Error line.
		GameTest::ContainerFiles oContainers;
		pStatus = std::make_unique<AGameStatus>();
	}
	APlayerManager oPlayers;
	oPlayers.SetNumPlayers(1);
	APlomEntity oHero;
	oPlayers.GetPlomData(TUINT8(0))->m_pPlom = &oHero;
	Varen::T2GUI::Open(TNULL);
	Varen::TXUI* pXUI = new Varen::TXUI;
	APlomXUIClasses::Register();

	SampleData::UIFile oSkin = {"skin.xur", {}};
	oSkin.m_oRoot.m_strType = u"XuiCanvas";
	oSkin.m_oRoot.m_fWidth = 1920.0f;
	oSkin.m_oRoot.m_fHeight = 1080.0f;
	VarenFormatsTest::MemoryFiles oFiles;
	oFiles.System().Bytes("samplehud.vrb") = SampleData::WriteUIPackage(
	    {"samplehud.vrb", {SampleData::HudSceneFile(), SampleData::WithHudSkinVisuals(oSkin)}, {}});
	ASSERT_TRUE(pXUI->LoadSecondSkin("mem:samplehud.vrb", "skin.xur"));
	Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource(SampleData::UI_HUD_SCENE_FILE), 0);
	ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomHud)));
	auto* pHud = static_cast<APlomHud*>(pScene);

	ASSERT_NE(pHud->GetScoreHud(), nullptr);
	EXPECT_EQ(pStatus->GetLevelData().m_pScoreHud, pHud->GetScoreHud());
	for (Varen::TXUIElement* pPlain : {static_cast<Varen::TXUIElement*>(pHud->GetScoreHud()), pHud->GetLifeHud()}) {
		ASSERT_NE(pPlain, nullptr);
		Varen::TXUIElement* pVisual = static_cast<Varen::TXUIControl*>(pPlain)->GetVisual();
		ASSERT_NE(pVisual, nullptr);
		EXPECT_EQ(Varen::T2String16::Compare(pVisual->GetID(), u"HudPlain"), 0) << "the in-game skin's, drawing nothing";
	}
	EXPECT_EQ(oPlayers.GetPlomData(TUINT8(0))->m_pLifeHud, pHud->GetLifeHud());

	Varen::TXUIElement* pElement = pHud->FindChildElementByID(APlomHud::ID_SizeHud);
	ASSERT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(APlomSizeHud)));
	auto* pSize = static_cast<APlomSizeHud*>(pElement);
	EXPECT_EQ(oHero.GetHud(), pSize);
	Varen::TXUIElement* pMeter = pSize->GetVisual() != nullptr ? pSize->GetVisual()->FindChildElement(u"PlomPaintMeter") : nullptr;
	ASSERT_TRUE(pMeter != nullptr && pMeter->IsA(&TGetClass(Varen::TXUIGroup))) << "the skin's \"HudSizeMeter\"";
	Varen::TXUITimelineControl* pTimeline = static_cast<Varen::TXUIGroup*>(pMeter)->GetTimelineControl();
	EXPECT_NEAR(pSize->GetMeterFullTime(), SampleData::HUD_METER_FULL_FRAME * Varen::TXUITimelineControl::SECONDS_PER_FRAME, 1e-5f);
	pSize->SetPaintAmount(50);
	EXPECT_NEAR(pTimeline->GetTime(), pSize->GetMeterFullTime() * 0.5f, 1e-5f);
	pSize->SetPaintAmount(100);
	EXPECT_NEAR(pTimeline->GetTime(), pTimeline->GetNamedFrameTime(u"Full"), 1e-5f);
	// As at a respawn: the hero plays the meter's "Normal" and sets its paint; the scene's frames
	// leave the meter where the paint put it.
	pSize->Reset();
	pSize->GetVisual()->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	pSize->SetPaintAmount(10);
	for (int i = 0; i < 30; ++i) pHud->Tick(Varen::TXUITimelineControl::SECONDS_PER_FRAME);
	EXPECT_NEAR(pTimeline->GetTime(), pSize->GetMeterFullTime() * 0.1f, 1e-5f);

	Varen::TXUI::DestroySingleton();
	Varen::T2GUI::Close();
	oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
}
