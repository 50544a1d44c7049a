/*
 * Measures what a single paint of a building adds to player 0's record. BeforeHeroPaint prepares
 * the building and takes the starting values, the caller has the hero paint it, and CheckHeroPaint
 * compares the record with those values. Nothing else may score for player 0 in between.
 */
#include "tests/game/GameInterface/SampleLevelScoringStage.h"

#include <gtest/gtest.h>

#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AScoringProperties.h"

namespace SampleLevelScoring {

Before BeforeHeroPaint(TINT a_iInstance)
{
	Before oBefore{-1, -1};
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ABuildingInstance* pBuilding = ABuildingManager::GetSingleton()->GetInstanceBuilding(a_iInstance);
	EXPECT_NE(pStatus, nullptr) << "the first game state made the game status";
	EXPECT_NE(pBuilding, nullptr);
	// The expectations above record a failure but do not stop the function, so this guards the
	// dereferences below and returns -1 for both values.
	if (pStatus == nullptr || pBuilding == nullptr) return oBefore;
	EXPECT_NE(AGameStatus::GetScoringProperties(), nullptr) << "the sample data's scoring record loaded";
	EXPECT_GT(pStatus->GetLevelData().m_auiLevelCounts[0], 0u) << "the terrain counted the level's buildings";
	pBuilding->m_uiFlags &= ~(ABuildingInstance::Flags_Painted | ABuildingInstance::Flags_PaintedOnce);
	const AGameStatus::PlayerData& rPlayer = pStatus->GetLevelData().GetPlayerData(0);
	oBefore.m_iPoints = rPlayer.m_iPoints;
	oBefore.m_iPainted = rPlayer.m_iBuildingsPainted;
	return oBefore;
}

void CheckHeroPaint(const Before& a_rBefore)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	const AGameStatus::PlayerData& rPlayer = pStatus->GetLevelData().GetPlayerData(0);
	// Compares gains, not totals, so points earned earlier do not matter: with a record value of
	// 50, 300 before must become 350.
	EXPECT_EQ(rPlayer.m_iPoints - a_rBefore.m_iPoints, AGameStatus::GetScoringInt(AScoringProperties::FIELD_BuildingPoints));
	EXPECT_EQ(rPlayer.m_iBuildingsPainted - a_rBefore.m_iPainted, 1);
}

} // namespace SampleLevelScoring
