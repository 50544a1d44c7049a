// The tutorial's point data as the level road binds it to the game status.
#include "tests/game/GameInterface/SampleLevelPointDataStage.h"

#include <gtest/gtest.h>

#include "game/GameController/AGameStatus.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SamplePointData.h"

namespace VarenTest {
namespace SampleLevel {

// Belongs after the in-game state has started, as the respawn check depends on what that start
// switched off.
void CheckPointData()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	const APointDataFunction& rPoints = pStatus->GetPointDataFunction();
	// Fatal, because each lookup below goes through the bound data.
	ASSERT_TRUE(rPoints.IsBound());
	const APointDataFunction::Point* pStart = rPoints.GetFirstPoint(APointDataFunction::POINT_PLAYER_1_START);
	ASSERT_NE(pStart, nullptr);
	EXPECT_EQ(pStart->GetPosition().x, SampleData::PLAYER_1_START_X);
	EXPECT_EQ(pStart->GetPosition().z, SampleData::PLAYER_1_START_Z);
	EXPECT_FALSE(pStart->m_uiFlags & APointDataFunction::POINTFLAG_GATE_SEQUENCE);
	// The second start is a point type of its own, one above the first, and differs in carrying
	// the gate sequence flag.
	const APointDataFunction::Point* pStart2 = rPoints.GetFirstPoint(APointDataFunction::POINT_PLAYER_1_START + 1);
	ASSERT_NE(pStart2, nullptr);
	EXPECT_TRUE(pStart2->m_uiFlags & APointDataFunction::POINTFLAG_GATE_SEQUENCE);
	// The in-game state's start left the switch's respawn point off: the nearest of player 1's
	// to it is another.
	const APointDataFunction::Point* pKeyed =
	    rPoints.GetFirstKeyedPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, SampleData::RESPAWN_SWITCH_KEY);
	ASSERT_NE(pKeyed, nullptr);
	EXPECT_FALSE(pKeyed->IsEnabled());
	// The search starts from the point's own position, at distance zero, so it could lose to
	// another only by being passed over as disabled.
	EXPECT_NE(rPoints.GetNearestRespawnPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, pKeyed->GetPosition()), pKeyed);
	const APointDataFunction::Point* pGate = rPoints.GetFirstPoint(APointDataFunction::POINT_GATE_CAMERA);
	ASSERT_NE(pGate, nullptr);
	EXPECT_EQ(pGate->m_fBlendEnd, SampleData::GATE_CAMERA_BLEND_END);
}

void CheckPointDataCleared()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	EXPECT_FALSE(pStatus->GetPointDataFunction().IsBound());
	// Once unbound, a lookup has to give null and not a point left from the level.
	EXPECT_EQ(pStatus->GetPointDataFunction().GetFirstPoint(APointDataFunction::POINT_PLAYER_1_START), nullptr);
}

} // namespace SampleLevel
} // namespace VarenTest
