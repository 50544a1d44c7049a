#include <gtest/gtest.h>

#include "game/Entities/APlomEntity/APlomEntity.h"

TEST(APlomEntity, ConstructsWithItsStartingValues)
{
	APlomEntity oHero;
	EXPECT_EQ(oHero.GetPlomState(), APlomEntity::STATE_ROLL);
	EXPECT_EQ(oHero.GetPlomFlags(), 0u);
	EXPECT_FLOAT_EQ(oHero.GetInvulnerableTime(), -1.0f);
	EXPECT_TRUE(oHero.IsFlagged(ABaseEntity::FLAG_Player));
	EXPECT_EQ(oHero.GetGroupFlags() >> 8, 0x24);
	EXPECT_TRUE(oHero.IsTargetable());
}
