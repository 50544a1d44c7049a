#include <gtest/gtest.h>

#include "game/Entities/Projectiles/AProjectile.h"
#include "tests/game/Buildings/BuildingTestSupport.h"

namespace BuildingTest {
namespace {

// A splash inks a paintable building, and only one: a locked building or a terrain record
// without the paintable flag keeps its colour.
class AProjectileSplashTest : public BuildingFixture
{
protected:
	void SetUp() override
	{
		BuildingFixture::SetUp();
		CreateCity({BuildingSpec(0), BuildingSpec(1), BuildingSpec(2)});
	}
};

TEST_F(AProjectileSplashTest, InksOnlyPaintableUnlockedBuildings)
{
	Building(1)->m_uiFlags |= ABuildingInstance::Flags_Unpaintable;
	Instance(2)->m_uiFlags &= ~TUINT32(TerrainTypes::InstanceFlags_Paintable);
	for (int i = 0; i < 3; i++) Building(i)->SetPaintColour(3, 0, TFALSE, TFALSE);

	AProjectileData oData;
	AProjectile oShell(PROJECTILE_BossBullet, &oData);
	for (int i = 0; i < 3; i++) oShell.OnHitInstance(Instance(i));
	oShell.OnHitInstance(nullptr);

	// Ink leaves the building grey and inked.
	EXPECT_EQ(Building(0)->GetCurrentColour(), 0);
	EXPECT_NE(Building(0)->GetFlags() & ABuildingInstance::Flags_Inked, 0u);
	for (int i = 1; i < 3; i++) {
		EXPECT_EQ(Building(i)->GetCurrentColour(), 3) << i;
		EXPECT_EQ(Building(i)->GetFlags() & ABuildingInstance::Flags_Inked, 0u) << i;
	}
}

} // namespace
} // namespace BuildingTest
