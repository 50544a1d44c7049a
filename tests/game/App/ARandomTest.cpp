/*
 * Checks that ARandom registers as the singleton while it lives, reports its class and base class,
 * and draws below the given limit.
 */
#include <gtest/gtest.h>

#include "game/App/ARandom.h"

TEST(ARandom, SingletonWithItsClassRecord)
{
	EXPECT_EQ(ARandom::GetSingleton(), nullptr);
	ARandom* pRandom = new ARandom();
	EXPECT_EQ(ARandom::GetSingleton(), pRandom);
	EXPECT_STREQ(pRandom->GetClass()->GetName(), "ARandom");
	EXPECT_TRUE(pRandom->IsA(&TGetClass(Varen::TObject)));
	TUINT32 uiDraw = pRandom->GetRandom().GetInt(10);
	EXPECT_LT(uiDraw, 10u);
	delete pRandom;
	EXPECT_EQ(ARandom::GetSingleton(), nullptr);
}
