#include "tests/game/GameInterface/SampleLevelHudStage.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "game/GameController/AGameStatus.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

namespace SampleLevelHud {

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
	std::u16string strGoal;
	for (char c : std::to_string(pStatus->GetLevelData().m_iGoalValue)) strGoal += char16_t(c);
	EXPECT_EQ(std::u16string(pHud->GetGoalText()), strGoal);
	EXPECT_EQ(pStatus->GetLevelData().m_pGoalHud, pHud->GetGoalHud());
}

} // namespace SampleLevelHud
