// The hero painting the boss: one paint point and one hit a press, the release beaten when the
// hits run out and unbeaten when the paint runs out first.
#include <gtest/gtest.h>

#include "engine/Input/TInputDevice.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Access = APlomEntityTestAccess;

// Each row starts the hero already in the struggle and feeds it presses one update at a time, so
// life, points and both state machines can be compared after an exact number of presses.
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
	// With 3 life and 10 points, three presses leave 0 life and 7 points. When life and paint
	// reach zero on the same press, the boss counts as beaten: the row with 2 and 2 ends in
	// BOSS_RoundLost, not BOSS_Release.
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
		// Set after the absorb, so the presses start from exactly the row's count.
		pHero->SetPaintPoints(rCase.m_uiPoints);
		pHero->EnterBoss(static_cast<ABaseEntity*>(&oBoss));
		for (TINT i = 0; i < rCase.m_iPresses; i++) {
			// Clearing the previous buttons on every pass makes the shake a new press each time
			// instead of a button held down.
			Access::PrevButtons(*pHero) = 0;
			Access::Buttons(*pHero) = APlomEntity::BUTTON_SHAKE;
			pHero->UpdateStateWork(0.01f);
		}
		EXPECT_EQ(oBoss.GetLife(), rCase.m_iLifeAfter) << rCase.m_szLabel;
		EXPECT_EQ(pHero->GetPoints(), rCase.m_uiPointsAfter) << rCase.m_szLabel;
		EXPECT_EQ(oBoss.GetState(), rCase.m_iBossState) << rCase.m_szLabel;
		// The hero stays in its boss state only while the boss still struggles; either way of
		// ending puts it back to ballistic.
		const TBOOL bHeld = rCase.m_iBossState == ABoss::BOSS_Struggle;
		EXPECT_EQ(pHero->GetPlomState(), bHeld ? APlomEntity::STATE_BOSS : APlomEntity::STATE_BALLISTIC) << rCase.m_szLabel;
		oLevel.DestroyHero(pHero);
	}
}

// The second shake binding paints only while the device kind of type 0 is in use.
TEST(ABossHeroTest, TheSecondShakeBindingCountsOnlyWithTheDeviceKindOfTypeZero)
{
	// The active device type is static and outlives the test, so it is kept here and put back
	// after each row's update.
	const TINT iKeptType = Varen::TInputDevice::GetActiveDeviceType();
	// With Gamepad_Wii the two bindings count separately, so both together take two hits from one
	// update and leave 3 of 5 life. With the other kinds only BUTTON_SHAKE counts.
	const struct
	{
		TINT m_iDeviceType;
		TUINT32 m_uiButtons;
		TINT m_iHits;
	} aCases[] = {
	    {Varen::TInputDevice::Gamepad_Wii, APlomEntity::BUTTON_SHAKE2, 1},
	    {Varen::TInputDevice::Gamepad_Wii, APlomEntity::BUTTON_SHAKE | APlomEntity::BUTTON_SHAKE2, 2},
	    {Varen::TInputDevice::Gamepad_KeyboardMouse, APlomEntity::BUTTON_SHAKE2, 0},
	    {Varen::TInputDevice::Gamepad_XInput, APlomEntity::BUTTON_SHAKE | APlomEntity::BUTTON_SHAKE2, 1},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iDeviceType);
		HeroTest::HeroLevel oLevel;
		APlomEntity* pHero = oLevel.CreateHero();
		ASSERT_NE(pHero, nullptr);
		ABoss oBoss;
		oBoss.SetState(ABoss::BOSS_Struggle);
		oBoss.SetHitPoints(5);
		pHero->SetState(APlomEntity::STATE_BALLISTIC);
		pHero->AbsorbPaint(3);
		pHero->SetPaintPoints(10);
		pHero->EnterBoss(static_cast<ABaseEntity*>(&oBoss));
		Varen::TInputDevice::SetActiveDeviceType(rCase.m_iDeviceType);
		Access::PrevButtons(*pHero) = 0;
		Access::Buttons(*pHero) = rCase.m_uiButtons;
		pHero->UpdateStateWork(0.01f);
		// Restored before the checks and before the next row builds its hero, so only the one
		// update runs under the row's device.
		Varen::TInputDevice::SetActiveDeviceType(iKeptType);
		EXPECT_EQ(oBoss.GetLife(), 5 - rCase.m_iHits);
		oLevel.DestroyHero(pHero);
	}
}

} // namespace
