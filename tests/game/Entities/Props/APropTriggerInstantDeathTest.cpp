// Instant-death volumes: the hero who enters dies, nothing else hears of it, and a volume that
// fires with no activator (after a delay) reports it and kills nobody.
#include "game/Entities/APropTriggerInstantDeath.h"

#include "tests/game/Entities/Props/LevelFlowTestSupport.h"

namespace {

using LevelFlowTest::P;

class APropTriggerInstantDeathTest : public LevelFlowTest::LevelFlowFixture
{
};

TEST_F(APropTriggerInstantDeathTest, OnlyTheEnteringHeroGetsTheDeathMessage)
{
	PropTest::ALoggingTarget& rBystander = Target(3);
	Target(7);
	APropTriggerInstantDeath& rVolume = Make<APropTriggerInstantDeath>({}, 20, {7});
	rVolume.OnLevelLoaded();

	Message(rVolume, &rBystander, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_NE(m_pHero->GetPlomState(), APlomEntity::STATE_DEAD) << "an entity that is no hero fires nothing";
	Message(rVolume, m_pHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_DEAD);
	EXPECT_TRUE(PropTest::MessageLog().empty()) << "neither the bystander nor the linked target hears of it";
}

TEST_F(APropTriggerInstantDeathTest, ADelayedFiringHasNoActivatorAndKillsNobody)
{
	VarenTest::AssertCapture oAsserts;
	APropTriggerInstantDeath& rVolume = Make<APropTriggerInstantDeath>({P::Float("Delay", 0.5f)}, 20);
	rVolume.OnLevelLoaded();
	Message(rVolume, m_pHero, AEntityIOPacket::MESSAGE_TOUCHED);
	rVolume.OnUpdate(0.6f);
	EXPECT_TRUE(oAsserts.Saw("pEntity"));
	EXPECT_NE(m_pHero->GetPlomState(), APlomEntity::STATE_DEAD);
}

} // namespace
