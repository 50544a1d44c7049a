#include "tests/game/GameInterface/SampleLevelHydrantStage.h"

#include <gtest/gtest.h>

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropWaterHydrant.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SamplePointData.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The hero's colour for the wash: yellow.
constexpr TINT kHydrantStageColour = 1;
// The hydrant stands this far west of the hero's start on the test's floor.
constexpr TFLOAT kHydrantStageWest = 6.0f;
// The hero starts this far above the hydrant's top, which is as high above its position as its
// placed half height.
constexpr TFLOAT kHydrantStageDrop = 1.0f;
constexpr TFLOAT kHydrantStageHalfHeight = 1.0f;
// Seconds the fall may take to reach it.
constexpr TFLOAT kHydrantStageWait = 1.0f;

} // namespace

void CheckHeroDropsOntoHydrant(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	auto* pHydrant = Varen::TObject::DynamicCast<APropWaterHydrant>(ABaseEntity::FindIDEntity(SampleData::ID_HYDRANT));
	ASSERT_NE(pHydrant, nullptr);
	ASSERT_FALSE(pHydrant->IsOpen());
	ASSERT_NE(pHydrant->GetPhysicsData(), nullptr) << "its capsule";
	APlomEntity* pHero = APlomNeighbours::Get().GetPlayerHero(0);
	ASSERT_NE(pHero, nullptr);
	const Varen::TVector4 vHome = pHydrant->GetPosition();
	const Varen::TVector4 vHeroWas = pHero->GetBodyPosition();
	// The hydrant on the test's floor west of the hero's start; a frame brings its body there,
	// the hero held out of its way.
	const Varen::TVector4 vFloor(SampleData::PLAYER_1_START_X - kHydrantStageWest, vHome.y, SampleData::PLAYER_1_START_Z, 1.0f);
	pHero->SuspendPhysics(TTRUE);
	pHydrant->SetPosition(vFloor);
	ASSERT_TRUE(a_fnFrame());
	EXPECT_FALSE(pHydrant->IsOpen());

	// The hero, yellow, falls onto it from above: in the air it lays no paint, and the touch
	// washes it before it lands.
	pHero->SetBodyPosition(Varen::TVector4(vFloor.x, vFloor.y - kHydrantStageHalfHeight - pHero->GetRadius() - kHydrantStageDrop,
	                                       vFloor.z, 1.0f));
	pHero->ZeroVelocities();
	pHero->SuspendPhysics(TFALSE);
	pHero->SetState(APlomEntity::STATE_BALLISTIC);
	pHero->AbsorbPaint(kHydrantStageColour);
	ASSERT_NE(pHero->GetColourComponent(), nullptr);
	ASSERT_NE(pHero->GetColourComponent()->GetColour(), 0u);
	for (TFLOAT fWaited = 0.0f; fWaited < kHydrantStageWait && !pHydrant->IsOpen(); fWaited += a_fFrameTime)
		ASSERT_TRUE(a_fnFrame());
	EXPECT_TRUE(pHydrant->IsOpen()) << "burst open by the hero's touch; the hero got to y " << pHero->GetBodyPosition().y;
	EXPECT_EQ(pHero->GetColourComponent()->GetColour(), 0u) << "washed";

	AEntityIOPacket oReset(AEntityIOPacket::MESSAGE_RESET);
	pHydrant->OnMessage(TNULL, &oReset);
	EXPECT_FALSE(pHydrant->IsOpen());
	pHydrant->SetPosition(vHome);
	ASSERT_NE(pHydrant->GetModelComponent(), nullptr);
	pHydrant->GetModelComponent()->SetTransform(pHydrant->GetTransform());
	pHero->SetBodyPosition(vHeroWas);
	pHero->ZeroVelocities();
	APlomNeighbours::Get().RestartRibbonTrail(pHero, vHeroWas);
	ASSERT_TRUE(a_fnFrame());
}

} // namespace SampleLevel
} // namespace VarenTest
