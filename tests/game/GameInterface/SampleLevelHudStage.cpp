#include "tests/game/GameInterface/SampleLevelHudStage.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Entities/APickupKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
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

// The sample's second placed pickup: energy, worth 100 points.
constexpr TINT HUD_STAGE_ENERGY_PICKUP = 1;

std::u16string HudStageNumber(int a_iValue)
{
	std::u16string strOut;
	for (char c : std::to_string(a_iValue)) strOut += char16_t(c);
	return strOut;
}

// The meter's timeline stands at a_fShare of the way from "Empty" to "Full".
void CheckMeterAt(APlomSizeHud* a_pSize, Varen::TXUITimelineControl* a_pMeter, float a_fShare)
{
	const float fEmpty = a_pMeter->GetNamedFrameTime(u"Empty");
	const float fFull = a_pMeter->GetNamedFrameTime(u"Full");
	EXPECT_FLOAT_EQ(a_pSize->GetMeterEmptyTime(), fEmpty);
	EXPECT_FLOAT_EQ(a_pSize->GetMeterFullTime(), fFull);
	EXPECT_GT(fFull, fEmpty);
	EXPECT_NEAR(a_pMeter->GetTime(), fEmpty + (fFull - fEmpty) * a_fShare, 1e-4f);
}

// The hero's paint on the meter from the level's start (the tutorial's start size 0 gives 10),
// kept through the HUD's activation and focus; through the hero's meter seam, 100 parks it at
// "Full".
void CheckPaintMeter(APlomHud* a_pHud)
{
	Varen::TXUIElement* pElement = a_pHud->FindChildElementByID(APlomHud::ID_SizeHud);
	ASSERT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(APlomSizeHud))) << "element 170 of hud.xur";
	auto* pSize = static_cast<APlomSizeHud*>(pElement);
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	EXPECT_EQ(pHero->GetHud(), pSize) << "the hero feeds the paint meter";
	const TINT iPoints = TINT(pHero->GetPoints());
	EXPECT_EQ(pSize->GetShownAmount(), iPoints) << "the hero's starting paint";
	Varen::TXUIElement* pVisual = pSize->GetVisual();
	ASSERT_NE(pVisual, nullptr) << "the in-game skin's \"HudSizeMeter\"";
	Varen::TXUIElement* pMeterGroup = pVisual->FindChildElement(u"PlomPaintMeter");
	ASSERT_TRUE(pMeterGroup != nullptr && pMeterGroup->IsA(&TGetClass(Varen::TXUIGroup)));
	Varen::TXUITimelineControl* pMeter = static_cast<Varen::TXUIGroup*>(pMeterGroup)->GetTimelineControl();
	ASSERT_NO_FATAL_FAILURE(CheckMeterAt(pSize, pMeter, float(iPoints) / 100.0f)) << "the start paint, as first shown";
	APlomNeighbours::Get().SetHudPaintAmount(pHero, 100);
	EXPECT_EQ(pSize->GetShownAmount(), 100);
	ASSERT_NO_FATAL_FAILURE(CheckMeterAt(pSize, pMeter, 1.0f)) << "the meter parked at \"Full\"";
	APlomNeighbours::Get().SetHudPaintAmount(pHero, TUINT32(iPoints));
	EXPECT_EQ(pSize->GetShownAmount(), iPoints);
	ASSERT_NO_FATAL_FAILURE(CheckMeterAt(pSize, pMeter, float(iPoints) / 100.0f));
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
	APlayerManager::PlomData* pPlayer = APlayerManager::GetSingleton()->GetPlomData(TUINT8(0));
	ASSERT_NE(pPlayer, nullptr);
	EXPECT_EQ(pPlayer->m_pLifeHud, pLives);
	EXPECT_EQ(std::u16string(static_cast<APlomLifeHud*>(pLives)->GetLivesText()), HudStageNumber(pPlayer->m_iLives));
}

void CheckScoreCountsUp(const std::function<bool()>& a_fnFrame)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_TRUE(pHud != nullptr && pStatus != nullptr);
	APlomScoreHud* pScore = pHud->GetScoreHud();
	ASSERT_NE(pScore, nullptr);
	// The hero rests on an energy pickup until the pickup manager finds the touch.
	APickupEnergy* pPickup = Varen::TObject::DynamicCast<APickupEnergy>(ABaseEntity::FindIDEntity(HUD_STAGE_ENERGY_PICKUP));
	ASSERT_NE(pPickup, nullptr);
	APlomEntity* pHero = APlayerManager::GetSingleton()->GetPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	const Varen::TVector4 vHeroWas = pHero->GetBodyPosition();
	const TINT iBefore = pStatus->GetLevelData().GetPoints(0);
	pHero->SetBodyPosition(pPickup->GetPosition());
	pHero->ZeroVelocities();
	for (int i = 0; i < 60 && pStatus->GetLevelData().GetPoints(0) == iBefore; ++i) ASSERT_TRUE(a_fnFrame());
	const TINT iPoints = pStatus->GetLevelData().GetPoints(0);
	EXPECT_EQ(iPoints - iBefore, pPickup->GetEnergy()) << "the running score adds the pickup's energy at once";
	pHero->SetBodyPosition(vHeroWas);
	pHero->ZeroVelocities();
	APlomNeighbours::Get().RestartRibbonTrail(pHero, vHeroWas);
	const std::u16string strPoints = HudStageNumber(iPoints);
	for (int i = 0; i < 300 && std::u16string(pScore->GetScoreText()) != strPoints; ++i) ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(std::u16string(pScore->GetScoreText()), strPoints) << "the score's text counts up to the points";
	EXPECT_EQ(pScore->GetShownScore(), iPoints);
}

} // namespace SampleLevelHud
