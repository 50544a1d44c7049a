// The hero painting the boss: one paint point and one hit a press, the release beaten when the
// hits run out and unbeaten when the paint runs out first.
#include <gtest/gtest.h>

#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Access = APlomEntityTestAccess;

TEST(ABossHeroTest, EachPressCostsAPointAndAHitAndTheHeroLetsGoWhenEitherRunsOut)
{
	struct Case
	{
		const char* m_szLabel;
		TINT m_iLife;
		TUINT32 m_uiPoints;
		TINT m_iPresses;
		TINT m_iLifeAfter;
		TUINT32 m_uiPointsAfter;
		TINT m_iBossState;
	};
	const Case aCases[] = {
	    {"hits run out", 3, 10, 3, 0, 7, ABoss::BOSS_RoundLost},
	    {"paint runs out", 5, 2, 2, 3, 0, ABoss::BOSS_Release},
	    {"both at once", 2, 2, 2, 0, 0, ABoss::BOSS_RoundLost},
	    {"still painting", 5, 10, 2, 3, 8, ABoss::BOSS_Struggle},
	};
	for (const Case& rCase : aCases) {
		HeroTest::HeroLevel oLevel;
		APlomEntity* pHero = oLevel.CreateHero();
		ASSERT_NE(pHero, nullptr);
		ABoss oBoss;
		oBoss.SetState(ABoss::BOSS_Struggle);
		oBoss.SetHitPoints(TINT16(rCase.m_iLife));
		pHero->SetState(APlomEntity::STATE_BALLISTIC);
		pHero->AbsorbPaint(3);
		pHero->SetPaintPoints(rCase.m_uiPoints);
		pHero->EnterBoss(static_cast<ABaseEntity*>(&oBoss));
		for (TINT i = 0; i < rCase.m_iPresses; i++) {
			Access::PrevButtons(*pHero) = 0;
			Access::Buttons(*pHero) = APlomEntity::BUTTON_SHAKE;
			pHero->UpdateStateWork(0.01f);
		}
		EXPECT_EQ(oBoss.GetLife(), rCase.m_iLifeAfter) << rCase.m_szLabel;
		EXPECT_EQ(pHero->GetPoints(), rCase.m_uiPointsAfter) << rCase.m_szLabel;
		EXPECT_EQ(oBoss.GetState(), rCase.m_iBossState) << rCase.m_szLabel;
		const TBOOL bHeld = rCase.m_iBossState == ABoss::BOSS_Struggle;
		EXPECT_EQ(pHero->GetPlomState(), bHeld ? APlomEntity::STATE_BOSS : APlomEntity::STATE_BALLISTIC) << rCase.m_szLabel;
		oLevel.DestroyHero(pHero);
	}
}

} // namespace
