// What the game status does to a hero through its neighbours' defaults: the level's time running
// out (a failure, or the last life lost; charged in multiplayer), a landmark or boss left
// unfinished, and the paint-tag reset.

#include <gtest/gtest.h>

#include <string>

#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Varen::TVector4;

// Lives, the time-out charge and the boss and landmark answers the hero asks for.
class StatusHeroNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	// Returns the lives left after the loss. Zero is what sends the hero to STATE_LOSTLASTLIFE
	// instead of STATE_FAIL.
	TINT LoseLife(APlomEntity*) override { return --m_iLives; }
	// A number other than zero, so the recorded "TimeOut 2" proves that the charge used the hero's
	// index.
	TINT GetPlayerIndex(APlomEntity*) override { return 2; }
	void RecordTimeOut(TINT a_iPlayer) override { Record("TimeOut " + std::to_string(a_iPlayer)); }
	void ClearPaintingLevelFlag() override { Record("TimerRuns"); }
	// The flag is recorded as a digit: "BossEnded 0" stands for a boss left unbeaten.
	void EndBossPainting(void*, TBOOL a_bBeaten) override { Record("BossEnded " + std::to_string(a_bBeaten)); }
	TVector4 GetBossExitPosition(void*, TFLOAT) override { return TVector4(0.0f, -5.0f, 0.0f, 1.0f); }
	void EndLandmarkPainting(void*, TINT, TBOOL a_bComplete) override
	{
		Record("LandmarkEnded " + std::to_string(a_bComplete));
	}
	TUINT32 GetLandmarkFlags(void*) override { return 0; }
	Varen::TMatrix44 GetLandmarkTriggerMatrix(void*, TINT) override { return Varen::TMatrix44::IDENTITY; }
	// Without an exit path the hero is put out beside the trigger, whose matrix is the identity
	// here.
	TBOOL GetLandmarkExitPath(void*, TINT, TVector4&, TVector4&) override { return TFALSE; }

	TINT m_iLives = 2;
};

class APlomEntityGameStatusTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_pHero->SetBodyPosition(TVector4(0.0f, -5.0f, 0.0f, 1.0f));
		m_pHero->SetState(APlomEntity::STATE_ROLL);
	}
	TINT State() const { return m_pHero->GetPlomState(); }

	HeroTest::HeroLevel m_oLevel;
	StatusHeroNeighbours m_oN;
	APlomEntity* m_pHero = nullptr;
	TINT m_iLandmark = 0;
};

TEST_F(APlomEntityGameStatusTest, TimeRunningOutFailsTheHeroOrTakesItsLastLife)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iGameType;
		TINT m_iLives;
		TINT m_eState;
		TINT m_iLivesAfter;
		TBOOL m_bCharged;
	};
	// Alone, two lives become one and the hero fails, while one becomes zero and the last life is
	// lost. In multiplayer the lives stay at two and the player is charged instead.
	const Case aCases[] = {
	    {"single player with lives to spare", APlomNeighbours::GAMETYPE_MP_NONE, 2, APlomEntity::STATE_FAIL, 1, false},
	    {"single player on its last life", APlomNeighbours::GAMETYPE_MP_NONE, 1, APlomEntity::STATE_LOSTLASTLIFE, 0, false},
	    {"multiplayer", 0, 2, APlomEntity::STATE_FAIL, 2, true},
	};
	for (const Case& rCase : aCases) {
		m_oN.m_vecCalls.clear();
		m_oN.m_iGameType = rCase.m_iGameType;
		m_oN.m_iLives = rCase.m_iLives;
		// The case before left the hero failed, so each one starts again from rolling.
		m_pHero->SetState(APlomEntity::STATE_ROLL);
		AGameStatusNeighbours::Get().TimeOutHero(m_pHero);
		EXPECT_EQ(State(), rCase.m_eState) << rCase.m_szName;
		EXPECT_EQ(m_oN.m_iLives, rCase.m_iLivesAfter) << rCase.m_szName;
		EXPECT_EQ(m_oN.CallsStartingWith("TimeOut 2").size(), rCase.m_bCharged ? 1u : 0u) << rCase.m_szName;
	}
}

TEST_F(APlomEntityGameStatusTest, TheLevelsEndTakesTheHeroOffItsLandmarkOrBossUnfinished)
{
	// Puts the hero on the landmark by writing its fields, without docking. State, trigger and
	// landmark are set together to form a complete docked state.
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_LMARK;
	APlomEntityTestAccess::LandmarkTrigger(*m_pHero) = 0;
	APlomEntityTestAccess::CurrentLandmark(*m_pHero) = &m_iLandmark;
	AGameStatusNeighbours::Get().LeaveLandmark(m_pHero);
	EXPECT_EQ(State(), APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(m_oN.CallsStartingWith("LandmarkEnded 0").size(), 1u);
	EXPECT_EQ(APlomEntityTestAccess::CurrentLandmark(*m_pHero), nullptr);

	m_oN.m_vecCalls.clear();
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_BOSS;
	// Leaving the landmark cleared this pointer, so it is set again for the boss half.
	APlomEntityTestAccess::CurrentLandmark(*m_pHero) = &m_iLandmark;
	AGameStatusNeighbours::Get().LeaveBoss(m_pHero);
	EXPECT_EQ(State(), APlomEntity::STATE_BALLISTIC);
	EXPECT_EQ(m_oN.CallsStartingWith("BossEnded 0").size(), 1u);
	// Leaving the boss lets the level timer run again.
	EXPECT_EQ(m_oN.CallsStartingWith("TimerRuns").size(), 1u);
}

TEST_F(APlomEntityGameStatusTest, APaintTagResetMakesTheHeroEvil)
{
	m_oN.m_iGameType = 1;
	APlomEntityTestAccess::SetColour(*m_pHero, 3);
	m_pHero->SetPaintPoints(80);
	// A hero with colour is not evil even in this game type, so the change seen below comes from
	// the reset.
	EXPECT_FALSE(m_pHero->IsEvilPlom());
	AGameStatusNeighbours::Get().ResetHeroTag(m_pHero);
	EXPECT_TRUE(m_pHero->IsEvilPlom()) << "washed white in a paint-tag game";
	// The reset also replaces the points: 80 before, 30 after.
	EXPECT_EQ(m_pHero->GetPoints(), 30u);
}

} // namespace
