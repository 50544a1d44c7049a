#include "tests/game/GameInterface/SampleLevelHudStage.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Entities/APickupKinds.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

namespace SampleLevelHud {

namespace {

std::u16string HudStageNumber(int a_iValue)
{
	std::u16string strOut;
	for (char c : std::to_string(a_iValue)) strOut += char16_t(c);
	return strOut;
}

void CheckPaintMeter(APlomHud* a_pHud)
{
	Varen::TXUIElement* pElement = a_pHud->FindChildElementByID(APlomHud::ID_SizeHud);
	ASSERT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(APlomSizeHud))) << "element 170 of hud.xur";
	auto* pSize = static_cast<APlomSizeHud*>(pElement);
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	EXPECT_EQ(pHero->GetHud(), pSize) << "the hero feeds the paint meter";
	EXPECT_EQ(pSize->GetShownAmount(), 100) << "the hero starts with full paint";
	Varen::TXUIElement* pVisual = pSize->GetVisual();
	ASSERT_NE(pVisual, nullptr) << "the in-game skin's \"HudSizeMeter\"";
	Varen::TXUITimelineControl* pMeter = AGameStatus::GetElementTimeline(pVisual->FindChildElement(u"PlomPaintMeter"));
	ASSERT_NE(pMeter, nullptr);
	EXPECT_GT(pSize->GetMeterFullTime(), pSize->GetMeterEmptyTime());
	EXPECT_FLOAT_EQ(pMeter->GetTime(), pMeter->GetNamedFrameTime(u"Full")) << "the meter parked at \"Full\"";
}

} // namespace

void CheckHud()
{
	APlomHud* pHud = APlomHud::GetSingleton();
	ASSERT_NE(pHud, nullptr) << "the player manager makes the HUD at level start";
	EXPECT_EQ(Varen::T2String16::Compare(pHud->GetID(), u"HUD"), 0);
	EXPECT_NE(pHud->GetMainElement(), nullptr);

	APlomTimerHud* pTimer = pHud->GetTimerHud();
	ASSERT_NE(pTimer, nullptr) << "control 5 of hud.xur";
	ASSERT_NE(pTimer->GetTimeText(), nullptr);
	const std::u16string strTime = pTimer->GetTimeText();
	EXPECT_NE(strTime.find(u':'), std::u16string::npos) << "the level time as m:ss";

	ASSERT_NE(pHud->GetGoalHud(), nullptr) << "element 25 of hud.xur";
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	EXPECT_EQ(std::u16string(pHud->GetGoalText()), HudStageNumber(pStatus->GetLevelData().m_iGoalValue));
	EXPECT_EQ(pStatus->GetLevelData().m_pGoalHud, pHud->GetGoalHud());

	ASSERT_NE(pHud->GetScoreHud(), nullptr) << "element 159 of hud.xur";
	EXPECT_EQ(pStatus->GetLevelData().m_pScoreHud, pHud->GetScoreHud());
	ASSERT_NO_FATAL_FAILURE(CheckPaintMeter(pHud));

	Varen::TXUIElement* pLives = pHud->GetLifeHud();
	ASSERT_TRUE(pLives != nullptr && pLives->IsA(&TGetClass(APlomLifeHud))) << "element 204 of hud.xur";
	APlayerManager::PlomData* pPlayer = APlayerManager::GetSingleton()->GetPlomData(0);
	ASSERT_NE(pPlayer, nullptr);
	EXPECT_EQ(pPlayer->m_pLifeHud, pLives);
	EXPECT_EQ(std::u16string(static_cast<APlomLifeHud*>(pLives)->GetLivesText()), HudStageNumber(pPlayer->m_iLives));
}

void CheckScoreAfterPickup(const std::function<bool()>& a_fnFrame)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	ASSERT_TRUE(pHud != nullptr && pStatus != nullptr && pHero != nullptr);
	APlomScoreHud* pScore = pHud->GetScoreHud();
	ASSERT_NE(pScore, nullptr);
	APickupEnergy* pEnergy = nullptr;
	const auto& rPickups = APickupManager::GetSingleton()->GetPickups();
	for (auto it = rPickups.Begin(); it != rPickups.End() && pEnergy == nullptr; ++it) {
		APickup* pPickup = it->GetValue();
		if (pPickup != nullptr && pPickup->IsA(&TGetClass(APickupEnergy)) && static_cast<APickupEnergy*>(pPickup)->GetEnergy() > 0)
			pEnergy = static_cast<APickupEnergy*>(pPickup);
	}
	ASSERT_NE(pEnergy, nullptr) << "the sample places an energy pickup";
	const TINT iBefore = pStatus->GetLevelData().GetPoints(0);
	pEnergy->OnCollected(pHero);
	const TINT iPoints = pStatus->GetLevelData().GetPoints(0);
	EXPECT_EQ(iPoints - iBefore, pEnergy->GetEnergy()) << "the running score adds the points at once";
	const std::u16string strPoints = HudStageNumber(iPoints);
	for (int i = 0; i < 300 && std::u16string(pScore->GetScoreText()) != strPoints; ++i) ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(std::u16string(pScore->GetScoreText()), strPoints) << "the score's text counts up to the points";
	EXPECT_EQ(pScore->GetShownScore(), iPoints);
}

} // namespace SampleLevelHud
