// The HUD scene without a scene file: singleton, showcases, the award table, and every
// gameplay call on a HUD whose parts are all missing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/App/ARandom.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

namespace {

// Showcase type asked for on a fresh HUD, and the flags it leaves.
struct APlomHudShowcaseCase
{
	TINT m_iType;
	TINT m_iFlags;
};

const APlomHudShowcaseCase kAPlomHudShowcases[] = {
    {APlomHud::SHOWCASE_Timer, 1}, {APlomHud::SHOWCASE_Energy, 1 | 2 | 4}, {APlomHud::SHOWCASE_Size, 1 | 4},
    {APlomHud::SHOWCASE_Gate, 1 | 2 | 4 | 8}, {16, 16},
};

} // namespace

TEST(APlomHudTest, SingletonFollowsTheScene)
{
	EXPECT_EQ(APlomHud::GetSingleton(), nullptr);
	{
		auto pHud = std::make_unique<APlomHud>();
		EXPECT_EQ(APlomHud::GetSingleton(), pHud.get());
	}
	EXPECT_EQ(APlomHud::GetSingleton(), nullptr);
}

TEST(APlomHudTest, ShowcaseMarksItsTypeAndTheOnesItStandsFor)
{
	for (const APlomHudShowcaseCase& rCase : kAPlomHudShowcases) {
		APlomHud oHud;
		oHud.Showcase(rCase.m_iType);
		EXPECT_EQ(oHud.GetShowcaseFlags(), rCase.m_iFlags) << rCase.m_iType;
	}
	APlomHud oHud;
	oHud.Showcase(APlomHud::SHOWCASE_Gate);
	oHud.Showcase(APlomHud::SHOWCASE_Timer);
	EXPECT_EQ(oHud.GetShowcaseFlags(), 15) << "a type shown once is not shown again";
	oHud.SetPendingShowcase(APlomHud::SHOWCASE_Size);
	oHud.ResetForLevel();
	EXPECT_EQ(oHud.GetShowcaseFlags(), 0);
	EXPECT_EQ(oHud.GetPendingShowcase(), APlomHud::SHOWCASE_Size) << "a pending showcase survives a reset";
}

TEST(APlomHudTest, AwardTableRunsInFlagOrder)
{
	TUINT32 uiPrevious = 0x8;
	for (const APlomHud::Award& rAward : APlomHud::s_aAwards) {
		EXPECT_EQ(rAward.m_uiFlag, uiPrevious << 1);
		uiPrevious = rAward.m_uiFlag;
	}
	EXPECT_EQ(std::u16string(APlomHud::s_aAwards[0].m_wszName), u"Paint25");
	EXPECT_EQ(APlomHud::s_aAwards[0].m_iNameStringID, 63);
	EXPECT_EQ(std::u16string(APlomHud::s_aAwards[12].m_wszName), u"Vista");
	EXPECT_EQ(APlomHud::s_aAwards[12].m_iNameStringID, 302);
}

TEST(APlomHudTest, MissingPartsMakeEveryCallANoOp)
{
	ARandom oRandom;
	oRandom.GetRandom().SetSeed(1234);
	APlomHud oHud;
	oHud.SetRandom(&oRandom);
	oHud.QueueAwardBanner(0x20);
	oHud.QueueAwardBanner(APlomHud::Achievements_Bronze | APlomHud::Achievements_Gold);
	EXPECT_EQ(oHud.GetBannerQueueSize(), 0);
	EXPECT_EQ(oHud.GetPendingAchievements(), 0x20u | 0x1u | 0x4u);
	oHud.QueueBuildingBanner();
	oHud.QueueSwitchBanner();
	EXPECT_EQ(oHud.GetBannerQueueSize(), 0);
	oHud.ShowMessage(u"hello");
	oHud.ShowMessage(nullptr);
	EXPECT_EQ(oHud.GetMessageText()[0], 0) << "no message element: nothing shown or kept";
	for (TINT i = 0; i < 50; ++i) oHud.ShowPaintSplat();
	oHud.ShowSplats();
	oHud.HideSplats();
	oHud.PlayTargetFire();
	EXPECT_FALSE(oHud.IsTargeted());
	EXPECT_EQ(oHud.GetBanner(-1), nullptr);
	EXPECT_EQ(oHud.GetBanner(APlomHud::MAXBANNERS), nullptr);
	oHud.ResetForLevel();
	EXPECT_EQ(oHud.GetPendingAchievements(), 0u);
}
