/*
 * Plays the water props through entity messages rather than real contact. The trigger cell is only
 * inspected; then the pool's switch is pressed and frames are run until the water has risen, and
 * last the hydrant is moved to the hero, touched, reset and put back. The pool is left full, so
 * the stage expects a level where it has not been filled yet. Frames advance only through the
 * callback, and a false result from it ends the stage.
 */
#include "tests/game/GameInterface/SampleLevelWaterStage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/APropWater.h"
#include "game/Entities/APropWaterHydrant.h"
#include "game/Entities/ATriggerCell.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The hero's colour for the wash: yellow.
constexpr TINT kWaterStageColour = 1;

void CheckPoolFills(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	auto* pPool = Varen::TObject::DynamicCast<APropWater>(ABaseEntity::FindIDEntity(SampleData::ID_WATER_POOL));
	ASSERT_NE(pPool, nullptr);
	EXPECT_EQ(pPool->GetFillTime(), SampleData::WATER_POOL_FILL_TIME);
	EXPECT_TRUE(pPool->GetWaterFlags() & APropWater::WATERFLAG_ConvertToInk);
	EXPECT_NE(pPool->GetSecondModel(), nullptr) << "the ink model";
	ASSERT_EQ(pPool->GetLevelState(), APropWater::LEVEL_Empty);
	// Taken before the switch is pressed, as the final check compares the full height with this
	// one.
	const TFLOAT fEmpty = pPool->GetPosition().y;

	auto* pSwitch = Varen::TObject::DynamicCast<APropSwitchPressure>(ABaseEntity::FindIDEntity(SampleData::ID_POOL_SWITCH));
	ASSERT_NE(pSwitch, nullptr);
	AEntityIOPacket oPress(AEntityIOPacket::MESSAGE_TRIGGER);
	pSwitch->OnMessage(APlomNeighbours::Get().GetPlayerHero(0), &oPress);
	// The switch need not act in the same frame, so up to 120 frames are allowed. The loop also
	// ends on that limit, and the assertion after it tells the two cases apart.
	TINT iFrames = 0;
	while (pPool->GetLevelState() == APropWater::LEVEL_Empty && iFrames++ < 120) ASSERT_TRUE(a_fnFrame());
	ASSERT_EQ(pPool->GetLevelState(), APropWater::LEVEL_Filling) << "the pressed switch fills the pool";
	EXPECT_TRUE(pPool->IsInkShowing()) << "to ink";
	// Rounded up, plus one spare frame: a fill of 2 s at 0.25 s a frame gives 8 + 1 = 9 frames.
	const TINT iFillFrames = TINT(std::ceil(SampleData::WATER_POOL_FILL_TIME / a_fFrameTime)) + 1;
	for (TINT i = 0; i < iFillFrames; i++) ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pPool->GetLevelState(), APropWater::LEVEL_Full);
	// Height grows toward negative y, so a risen pool has the smaller y.
	EXPECT_NEAR(pPool->GetPosition().y, fEmpty - SampleData::WATER_POOL_DEPTH, 1e-3f) << "risen by its depth after 2 s";
}

void CheckHydrantWashesHero(const std::function<bool()>& a_fnFrame)
{
	auto* pHydrant = Varen::TObject::DynamicCast<APropWaterHydrant>(ABaseEntity::FindIDEntity(SampleData::ID_HYDRANT));
	ASSERT_NE(pHydrant, nullptr);
	EXPECT_FALSE(pHydrant->IsOpen());
	APlomEntity* pHero = APlomNeighbours::Get().GetPlayerHero(0);
	ASSERT_NE(pHero, nullptr);
	// The hydrant comes to the hero for the touch (the hero stays where the terrain streams).
	const Varen::TVector4 vHome = pHydrant->GetPosition();
	Varen::TVector4 vBeside = pHero->GetBodyPosition();
	vBeside.x += 2.0f;
	// Only the hydrant's x and z follow the hero; it keeps its own height.
	vBeside.y = vHome.y;
	pHydrant->SetPosition(vBeside);
	// The hero must carry a colour before the touch, or the check for colour 0 afterwards would
	// pass without any wash.
	pHero->AbsorbPaint(kWaterStageColour);
	ASSERT_NE(pHero->GetColourComponent(), nullptr);
	ASSERT_NE(pHero->GetColourComponent()->GetColour(), 0u);
	AEntityIOPacket oTouch(AEntityIOPacket::MESSAGE_TOUCHED);
	pHydrant->OnMessage(pHero, &oTouch);
	EXPECT_TRUE(pHydrant->IsOpen()) << "burst open by the hero";
	EXPECT_EQ(pHero->GetColourComponent()->GetColour(), 0u) << "washed";
	// A reset closes it; its model goes back with it.
	AEntityIOPacket oReset(AEntityIOPacket::MESSAGE_RESET);
	pHydrant->OnMessage(TNULL, &oReset);
	EXPECT_FALSE(pHydrant->IsOpen());
	// The hydrant goes home only after the reset has been checked. The model component is then
	// given the entity's transform explicitly, and one more frame runs with everything back in
	// place.
	pHydrant->SetPosition(vHome);
	ASSERT_NE(pHydrant->GetModelComponent(), nullptr);
	pHydrant->GetModelComponent()->SetTransform(pHydrant->GetTransform());
	ASSERT_TRUE(a_fnFrame());
}

} // namespace

void CheckWaterPoolHydrantAndTriggerCell(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	const auto* pCell = Varen::TObject::DynamicCast<ATriggerCell>(ABaseEntity::FindIDEntity(SampleData::ID_TRIGGER_CELL));
	ASSERT_NE(pCell, nullptr);
	ASSERT_EQ(pCell->GetNumCells(), 1);
	EXPECT_EQ(pCell->GetCell(0), SampleData::TRIGGER_CELL_CELL);
	EXPECT_FALSE(pCell->GetCellFlags() & ATriggerCell::CELLFLAG_Applied);
	// An ASSERT inside a helper returns from that helper alone. The wrapper makes this function
	// stop too, so the hydrant is not tried after the pool has failed fatally.
	ASSERT_NO_FATAL_FAILURE(CheckPoolFills(a_fnFrame, a_fFrameTime));
	ASSERT_NO_FATAL_FAILURE(CheckHydrantWashesHero(a_fnFrame));
}

} // namespace SampleLevel
} // namespace VarenTest
