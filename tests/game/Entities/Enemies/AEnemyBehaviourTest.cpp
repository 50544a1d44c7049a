// The enemy's behaviour: what perception notices, how the known heroes are refreshed and
// forgotten, which hero becomes the target, the schedule choice, the hit reaction and the
// helpers the schedules call.

#include <gtest/gtest.h>

#include <utility>

#include "game/Collision/ACollisionObject.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AGndMotorComponent.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

using namespace EnemyTest;
using Varen::TVector4;

namespace {

// One watchful enemy at the origin facing +z (sight radius 20, attack distances 0.5 to 2, leash
// 10, fidget chance 0.2), its behaviour ready to choose.
struct Watch
{
	Watch() : m_oLevel(WatchfulLevelData())
	{
		// The pool leaves room for a second enemy, which the alert test spawns beside the watched
		// one.
		m_oLevel.CreatePools({{0, 2}});
		// The cast holds only while the level data makes this type spawn as an AWatchfulEnemy.
		m_pEnemy = static_cast<AWatchfulEnemy*>(m_oLevel.Spawn(ENEMYTYPE_Baton));
		m_pBehaviour = m_pEnemy->Behaviour();
		// The delay a reset leaves before the first choice.
		m_pBehaviour->OnUpdate(0.3f);
	}

	// Returns the recorded list itself, in the order the schedules were chosen, so a test can
	// clear it and then look at a single choice.
	std::vector<TINT>& Schedules() { return m_pEnemy->Schedule()->m_vecSchedules; }
	TBOOL Knows(ABaseEntity* a_pHero) const { return m_pBehaviour->IsKnownEnemy(a_pHero); }

	EnemyLevel m_oLevel;
	AWatchfulEnemy* m_pEnemy;
	AEnemyBehaviour* m_pBehaviour;
};

// Each further case changes one condition of the first, so a failure points at that condition. The
// sight radius is inclusive: 20 is noticed, 20.5 is not. An untouchable time of -1 leaves the hero
// noticeable, 0.5 hides it.
TEST(AEnemyBehaviour, PerceptionAddsOnlyVisibleReachableHeroesInSight)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fDistance;
		TBOOL m_bInvisible;
		TINT m_iHeroState;
		TUINT32 m_uiHeroFlags;
		TFLOAT m_fUntouchable;
		TBOOL m_bWall;
		TBOOL m_bAdded;
	};
	const Case aCases[] = {
		{"in sight", 10.0f, TFALSE, 0, 0, -1.0f, TFALSE, TTRUE},
		{"on the sight radius", 20.0f, TFALSE, 0, 0, -1.0f, TFALSE, TTRUE},
		{"beyond the sight radius", 20.5f, TFALSE, 0, 0, -1.0f, TFALSE, TFALSE},
		{"invisible", 10.0f, TTRUE, 0, 0, -1.0f, TFALSE, TFALSE},
		{"dead", 10.0f, TFALSE, AEnemyNeighbours::HEROSTATE_Dead, 0, -1.0f, TFALSE, TFALSE},
		{"in a grass bomb", 10.0f, TFALSE, AEnemyNeighbours::HEROSTATE_GrassBomb, 0, -1.0f, TFALSE, TFALSE},
		{"physics suspended", 10.0f, TFALSE, 0, AEnemyNeighbours::HEROFLAG_PhysicsSuspended, -1.0f, TFALSE, TFALSE},
		{"untouchable", 10.0f, TFALSE, 0, 0, 0.5f, TFALSE, TFALSE},
		{"behind a wall", 10.0f, TFALSE, 0, 0, -1.0f, TTRUE, TFALSE},
	};
	for (const Case& rCase : aCases) {
		// A fresh world and level for each case keep walls and known heroes from carrying over.
		// The world is declared first and so outlives the enemy that looks through it.
		AITest::PhysicsWorld oWorld;
		// Halfway between the enemy at the origin and the hero at x = 10, so it cuts the line of
		// sight.
		if (rCase.m_bWall) oWorld.Wall(5.0f);
		Watch oWatch;
		AHeroDouble oHero;
		// The hero stands on the x axis while the enemy faces +z, so these cases also show that a
		// hero 90 degrees to the side is noticed.
		AddHero(oWatch.m_oLevel, oHero, TVector4(rCase.m_fDistance, 0.0f, 0.0f, 1.0f));
		if (rCase.m_bInvisible) oHero.SetFlags(oHero.GetFlags() & ~ABaseEntity::FLAG_Visible);
		oHero.m_iState = rCase.m_iHeroState;
		oHero.m_uiFlags = rCase.m_uiHeroFlags;
		oHero.m_fUntouchableTime = rCase.m_fUntouchable;
		oWatch.m_pBehaviour->UpdatePerception();
		EXPECT_EQ(oWatch.Knows(&oHero), rCase.m_bAdded) << rCase.m_szName;
		if (rCase.m_bAdded) {
			// A new entry holds the squared distance, 100 for a hero 10 away and 400 for one 20
			// away. A later refresh replaces it with the plain distance, so code reading
			// m_fDistance has to know which stage the entry is in.
			const AAIBehaviour::Enemy* pEntry = oWatch.m_pBehaviour->FindKnownEnemy(&oHero);
			EXPECT_TRUE(pEntry->m_bNewlySeen) << rCase.m_szName;
			EXPECT_FLOAT_EQ(pEntry->m_fDistance, rCase.m_fDistance * rCase.m_fDistance) << rCase.m_szName << ": squared at first";
			EXPECT_FLOAT_EQ(oWatch.m_pEnemy->GetClosestFirstSighting(), rCase.m_fDistance * rCase.m_fDistance) << rCase.m_szName;
		}
	}
}

// The neighbours a level without a player manager runs with: the players are the heroes
// registered with the enemy manager, in the order they were made. An enemy perceives such a hero,
// and a hero destroyed before the level ends leaves the players, the enemy's target and its known
// heroes.
TEST(AEnemyBehaviour, WithoutAPlayerManagerThePlayersAreTheHeroesTheEnemyManagerKnows)
{
	// Installs the default neighbours for one scope and puts the previous ones back on every way
	// out, including an early return from ASSERT_EQ. Being declared after the level, it restores
	// them before the level is destroyed.
	struct DefaultNeighbours
	{
		~DefaultNeighbours() { AEnemyNeighbours::Install(m_pPrevious); }
		AEnemyNeighbours* m_pPrevious = AEnemyNeighbours::Install(nullptr);
	};
	AITest::PhysicsWorld oWorld;
	Watch oWatch;
	const DefaultNeighbours oDefault;
	AEnemyNeighbours& rPlayers = AEnemyNeighbours::Get();
	EXPECT_EQ(rPlayers.GetNumPlayers(), 0);
	EXPECT_EQ(rPlayers.GetCurrentPlayerHero(), nullptr);
	AHeroDouble oFar, oNear, oStranger;
	oFar.SetPosition(TVector4(30.0f, 0.0f, 0.0f, 1.0f));
	oNear.SetPosition(TVector4(10.0f, 0.0f, 0.0f, 1.0f));
	// The order of these two calls sets the player indices: oFar becomes 0 and oNear 1, although
	// oNear is closer. The current player's hero is the one at index 0.
	oWatch.m_oLevel.Manager().AddTarget(&oFar);
	oWatch.m_oLevel.Manager().AddTarget(&oNear);
	ASSERT_EQ(rPlayers.GetNumPlayers(), 2);
	// Indices -1 and 2 lie just outside the valid range of 0 to 1 and must give null.
	const std::pair<TINT, ABaseEntity*> aPlayers[] = {{-1, nullptr}, {0, &oFar}, {1, &oNear}, {2, nullptr}};
	for (const auto& [iPlayer, pHero] : aPlayers) EXPECT_EQ(rPlayers.GetPlayerHero(iPlayer), pHero) << iPlayer;
	EXPECT_EQ(rPlayers.GetCurrentPlayerHero(), &oFar);
	EXPECT_EQ(rPlayers.GetPlayerIndex(&oNear), 1);
	EXPECT_EQ(rPlayers.GetPlayerIndex(&oStranger), AEnemyNeighbours::NO_PLAYER);
	oWatch.m_pBehaviour->UpdatePerception();
	EXPECT_TRUE(oWatch.Knows(&oNear));
	EXPECT_FALSE(oWatch.Knows(&oFar)) << "beyond the sight radius";

	// Made the target first, so that the removal has to clear the target as well as the known
	// entry.
	oWatch.m_pBehaviour->SetTarget(&oNear);
	oWatch.m_oLevel.Manager().RemoveTarget(&oNear);
	// oStranger was never added. Removing it must change nothing, so the count goes from 2 to 1
	// through oNear alone.
	oWatch.m_oLevel.Manager().RemoveTarget(&oStranger);
	EXPECT_EQ(rPlayers.GetNumPlayers(), 1);
	EXPECT_EQ(rPlayers.GetPlayerIndex(&oNear), AEnemyNeighbours::NO_PLAYER);
	EXPECT_EQ(oWatch.m_oLevel.Manager().FindTarget(&oNear), nullptr);
	EXPECT_EQ(oWatch.m_pBehaviour->GetTarget(), nullptr);
	EXPECT_FALSE(oWatch.Knows(&oNear));
}

// Perception and refresh are frozen separately. The first half shows that a frozen enemy takes in
// no hero. The second lets the hero in while unfrozen, then freezes again, so that a missing
// target can only come from the skipped refresh.
TEST(AEnemyBehaviour, FrozenEnemiesNeitherPerceiveNorRefresh)
{
	Watch oWatch;
	AHeroDouble oHero;
	AddHero(oWatch.m_oLevel, oHero, TVector4(5.0f, 0.0f, 0.0f, 1.0f));
	oWatch.m_oLevel.Manager().SetAIFrozen(TTRUE);
	oWatch.m_pBehaviour->UpdatePerception();
	EXPECT_FALSE(oWatch.Knows(&oHero));
	oWatch.m_oLevel.Manager().SetAIFrozen(TFALSE);
	oWatch.m_pBehaviour->UpdatePerception();
	oWatch.m_oLevel.Manager().SetAIFrozen(TTRUE);
	oWatch.m_pBehaviour->UpdateKnownEnemies(0.5f);
	EXPECT_EQ(oWatch.m_pBehaviour->GetTarget(), nullptr) << "no refresh, so no target";
	// Frozen, the idle choice gives plain idle with no random draws queued for a fidget or a
	// patrol.
	EXPECT_EQ(oWatch.m_pBehaviour->ChooseIdleSchedule(), AEnemyBehaviour::SCHEDULE_Idle);
}

TEST(AEnemyBehaviour, AHeroOutOfSightIsForgottenAfterTheForgetTime)
{
	Watch oWatch;
	AHeroDouble oHero;
	AddHero(oWatch.m_oLevel, oHero, TVector4(5.0f, 0.0f, 0.0f, 1.0f));
	oWatch.m_pBehaviour->UpdatePerception();
	oWatch.m_pBehaviour->UpdateKnownEnemies(0.5f);
	EXPECT_EQ(oWatch.m_pBehaviour->GetTarget(), &oHero);
	EXPECT_EQ(oWatch.m_pBehaviour->GetFlags() & 0x3u, 0x3u) << "seen, and the list is not empty";
	EXPECT_FLOAT_EQ(oWatch.m_pBehaviour->FindKnownEnemy(&oHero)->m_fDistance, 5.0f) << "plain distance once seen";

	// 25 is beyond the sight radius of 20, so from here on each refresh adds to the unseen time.
	oHero.SetPosition(TVector4(25.0f, 0.0f, 0.0f, 1.0f));
	// Refresh steps of 0.5 s: unseen for 2.0 s the hero is still known, 2.5 s forgets it.
	const TBOOL abKnown[] = {TTRUE, TTRUE, TTRUE, TTRUE, TFALSE};
	for (size_t i = 0; i < sizeof(abKnown) / sizeof(abKnown[0]); i++) {
		oWatch.m_pBehaviour->UpdateKnownEnemies(0.5f);
		EXPECT_EQ(oWatch.Knows(&oHero), abKnown[i]) << "after " << (i + 1) * 0.5f << " s unseen";
	}
	EXPECT_EQ(oWatch.m_pBehaviour->GetTarget(), nullptr) << "forgetting the target clears it";
	EXPECT_EQ(oWatch.m_pBehaviour->GetFlags() & 0x3u, 0u);

	// Once forgotten, the hero is not found again by the refresh alone; perception has to add it
	// anew.
	oHero.SetPosition(TVector4(5.0f, 0.0f, 0.0f, 1.0f));
	oWatch.m_pBehaviour->UpdatePerception();
	ASSERT_TRUE(oWatch.Knows(&oHero));
	oHero.m_iState = AEnemyNeighbours::HEROSTATE_Dead;
	// A step of 0.1 s is far below the forget time, so the drop must come from the hero's dead
	// state and not from the timer.
	oWatch.m_pBehaviour->UpdateKnownEnemies(0.1f);
	EXPECT_FALSE(oWatch.Knows(&oHero)) << "an ignored hero is dropped at once";
}

// Both heroes start out of attack range, at 8 and 9. With two of them the first refresh picks the
// second hero although it is farther away, and each later refresh moves on to the other. A target
// that has come within attack range ends the alternation.
TEST(AEnemyBehaviour, TheTargetAlternatesBetweenHeroesOutOfAttackRange)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iHeroes;
		// The second hero steps into attack range after the first refresh.
		TBOOL m_bSecondComesNear;
		// The target after each of four refreshes, by hero.
		TINT m_aiTargets[4];
	};
	const Case aCases[] = {
		{"one hero stays the target", 1, TFALSE, {0, 0, 0, 0}},
		{"two heroes alternate", 2, TFALSE, {1, 0, 1, 0}},
		{"a target within attack range stays", 2, TTRUE, {1, 1, 1, 1}},
	};
	for (const Case& rCase : aCases) {
		Watch oWatch;
		AHeroDouble aHeroes[2];
		AddHero(oWatch.m_oLevel, aHeroes[0], TVector4(8.0f, 0.0f, 0.0f, 1.0f));
		if (rCase.m_iHeroes > 1) AddHero(oWatch.m_oLevel, aHeroes[1], TVector4(0.0f, 0.0f, 9.0f, 1.0f));
		oWatch.m_pBehaviour->UpdatePerception();
		for (TINT i = 0; i < 4; i++) {
			// The second hero moves only after the check below, so refresh 0 sees it at 9 in each
			// two-hero case. The third case first picks it as an ordinary alternation, then keeps
			// it because it is near.
			oWatch.m_pBehaviour->UpdateKnownEnemies(0.5f);
			EXPECT_EQ(oWatch.m_pBehaviour->GetTarget(), &aHeroes[rCase.m_aiTargets[i]]) << rCase.m_szName << ", refresh " << i;
			// 2.5 away, less the hero's radius 1 and the enemy's half depth 0.5: within 0.5 to 2.
			if (rCase.m_bSecondComesNear) aHeroes[1].SetPosition(TVector4(0.0f, 0.0f, 2.5f, 1.0f));
		}
	}
}

// The list of known heroes holds four. Heroes 0 to 3 fill it and hero 4 overwrites the last entry,
// so hero 3 is lost although at 6 it is nearer than hero 4 at 7. Distance plays no part in who is
// replaced.
TEST(AEnemyBehaviour, AFifthHeroTakesTheLastEntry)
{
	Watch oWatch;
	AHeroDouble aHeroes[5];
	for (TINT i = 0; i < 5; i++) AddHero(oWatch.m_oLevel, aHeroes[i], TVector4(3.0f + TFLOAT(i), 0.0f, 0.0f, 1.0f));
	oWatch.m_pBehaviour->UpdatePerception();
	const TBOOL abKnown[5] = {TTRUE, TTRUE, TTRUE, TFALSE, TTRUE};
	for (TINT i = 0; i < 5; i++) EXPECT_EQ(oWatch.Knows(&aHeroes[i]), abKnown[i]) << "hero " << i;
	EXPECT_EQ(oWatch.m_pBehaviour->GetKnownEnemies().Back()->m_pEntity, &aHeroes[4]);
}

// Runs one choice per row from a fresh enemy. The rows show the precedence: a target beyond the
// leash, a first sighting and fleeing each decide before the attack, and a stuck weight of 2 turns
// the attack into a patrol.
TEST(AEnemyBehaviour, TheScheduleChoice)
{
	enum TARGET
	{
		TARGET_None,
		TARGET_Near,
		TARGET_FirstSighting,
		TARGET_BeyondLeash,
	};
	struct Case
	{
		const char* m_szName;
		TARGET m_eTarget;
		std::vector<TFLOAT> m_vecRandom;
		TBOOL m_bTaunted;
		TFLOAT m_fStuckWeight;
		TBOOL m_bFlee;
		TINT m_iSchedule;
		TBOOL m_bWaitingAfter;
		TBOOL m_bTauntedAfter;
	};
	// The idle rows use up to two draws. The first is held against the fidget chance of 0.2,
	// inclusive, so 0.2 fidgets. At 0.3 a second draw decides: 0.5 patrols and 0.6 idles. Choosing
	// the taunt does not set the taunted mark. An attack clears the mark, while the patrol of a
	// stuck enemy leaves it.
	const Case aCases[] = {
		{"no target: fidget", TARGET_None, {0.2f}, TFALSE, 0.0f, TFALSE, 2, TFALSE, TFALSE},
		{"no target: patrol", TARGET_None, {0.3f, 0.5f}, TFALSE, 0.0f, TFALSE, 3, TFALSE, TFALSE},
		{"no target: idle", TARGET_None, {0.3f, 0.6f}, TFALSE, 0.0f, TFALSE, 1, TFALSE, TFALSE},
		{"beyond the leash: taunt", TARGET_BeyondLeash, {}, TFALSE, 0.0f, TFALSE, 18, TFALSE, TFALSE},
		{"beyond the leash, taunted: idle", TARGET_BeyondLeash, {0.3f, 0.6f}, TTRUE, 0.0f, TFALSE, 1, TFALSE, TTRUE},
		{"first sighting: alert", TARGET_FirstSighting, {}, TFALSE, 0.0f, TFALSE, 10, TFALSE, TFALSE},
		{"flee", TARGET_Near, {}, TFALSE, 0.0f, TTRUE, 9, TFALSE, TFALSE},
		{"attack clears the taunt", TARGET_Near, {}, TTRUE, 0.0f, TFALSE, 5, TFALSE, TFALSE},
		{"stuck weight 1.9 still attacks", TARGET_Near, {}, TFALSE, 1.9f, TFALSE, 5, TFALSE, TFALSE},
		{"stuck weight 2 patrols and waits", TARGET_Near, {}, TTRUE, 2.0f, TFALSE, 3, TTRUE, TTRUE},
	};
	for (const Case& rCase : aCases) {
		Watch oWatch;
		AHeroDouble oHero;
		// 8.5 already counts as beyond the leash, while the next test attacks a hero at 7.9.
		const TFLOAT fFrom = rCase.m_eTarget == TARGET_BeyondLeash ? 8.5f : 4.0f;
		AddHero(oWatch.m_oLevel, oHero, TVector4(fFrom, 0.0f, 0.0f, 1.0f));
		if (rCase.m_eTarget != TARGET_None) oWatch.m_pBehaviour->SetTarget(&oHero);
		// A target just set still counts as newly seen, and the choice would then be the alert,
		// 10. Clearing the mark lets the other rows reach their own branch.
		if (rCase.m_eTarget != TARGET_FirstSighting) oWatch.m_pBehaviour->ClearTargetNewlySeen();
		if (rCase.m_bTaunted) oWatch.m_pBehaviour->SetTaunted();
		oWatch.m_pEnemy->m_fStuckWeight = rCase.m_fStuckWeight;
		oWatch.m_pEnemy->m_bFlee = rCase.m_bFlee;
		oWatch.m_oLevel.m_oNeighbours.m_dqRandom.assign(rCase.m_vecRandom.begin(), rCase.m_vecRandom.end());
		// Emptied so that the size check below counts this one choice.
		oWatch.Schedules().clear();
		oWatch.m_pBehaviour->ChooseSchedule();
		ASSERT_EQ(oWatch.Schedules().size(), 1u) << rCase.m_szName;
		EXPECT_EQ(oWatch.Schedules()[0], rCase.m_iSchedule) << rCase.m_szName;
		EXPECT_EQ(oWatch.m_pBehaviour->IsWaiting(), rCase.m_bWaitingAfter) << rCase.m_szName;
		EXPECT_EQ((oWatch.m_pBehaviour->GetFlags() & AAIBehaviour::FLAG_Taunted) != 0, rCase.m_bTauntedAfter) << rCase.m_szName;
	}
}

// Follows one enemy through the whole cycle. At 8.5 it taunts (18), and once the task has set the
// mark it idles twice (1, 1). At 7.9 it attacks (5), which clears the mark, so back at 8.5 it
// taunts again (18).
TEST(AEnemyBehaviour, LeashTauntsOnceThenIdlesUntilAnAttackClearsTheMark)
{
	Watch oWatch;
	AHeroDouble oHero;
	AddHero(oWatch.m_oLevel, oHero, TVector4(0.0f, 0.0f, 8.5f, 1.0f));
	oWatch.m_pBehaviour->SetTarget(&oHero);
	oWatch.m_pBehaviour->ClearTargetNewlySeen();
	// Four draws serve the two idle choices, two each. 0.9 is too high for a fidget and for a
	// patrol, so both end in idle.
	oWatch.m_oLevel.m_oNeighbours.m_dqRandom.assign({0.9f, 0.9f, 0.9f, 0.9f});
	oWatch.m_pBehaviour->ChooseSchedule();
	// The taunt task sets the mark.
	oWatch.m_pEnemy->StartTaskTaunt();
	oWatch.m_pBehaviour->ChooseSchedule();
	oWatch.m_pBehaviour->ChooseSchedule();
	oHero.SetPosition(TVector4(0.0f, 0.0f, 7.9f, 1.0f));
	oWatch.m_pBehaviour->ChooseSchedule();
	oHero.SetPosition(TVector4(0.0f, 0.0f, 8.5f, 1.0f));
	oWatch.m_pBehaviour->ChooseSchedule();
	// The list was never cleared, so this is each choice since the enemy was made, in order.
	EXPECT_EQ(oWatch.Schedules(), (std::vector<TINT>{18, 1, 1, 5, 18}));
}

TEST(AEnemyBehaviour, NoChoiceWhileTheDelayRunsOrTheEnemyIsDead)
{
	Watch oWatch;
	oWatch.m_pBehaviour->OnTaskEvent(AEnemyBehaviour::SCHEDULE_Attack, 1, 0);
	oWatch.m_pBehaviour->ChooseSchedule();
	EXPECT_TRUE(oWatch.Schedules().empty()) << "a failed schedule delays the next choice by 0.3 s";
	// Uses up the whole 0.3 s delay, so that the next empty result is due to the dead flag alone.
	oWatch.m_pBehaviour->OnUpdate(0.3f);
	oWatch.m_pEnemy->SetFlags(oWatch.m_pEnemy->GetFlags() | ABaseEntity::FLAG_Dead);
	oWatch.m_pBehaviour->ChooseSchedule();
	EXPECT_TRUE(oWatch.Schedules().empty());
	oWatch.m_pEnemy->SetFlags(oWatch.m_pEnemy->GetFlags() & ~ABaseEntity::FLAG_Dead);
	// Only the dead flag has changed since the last attempt, which shows that the flag was what
	// held the choice back.
	oWatch.m_pBehaviour->ChooseSchedule();
	EXPECT_EQ(oWatch.Schedules().size(), 1u);
}

// Messages 6 and 12 end the life of a living enemy unless it is invulnerable. Message 16 acts even
// on one that is invulnerable and already flagged dead. Message 11 acts on the dead-flagged enemy
// only with attack type 11 and only when another entity sent it.
TEST(AEnemyBehaviour, HitsThatEndTheEnemysLife)
{
	struct Case
	{
		const char* m_szName;
		TINT32 m_iMessage;
		TINT32 m_iAttackType;
		TBOOL m_bFromItself;
		TBOOL m_bInvulnerable;
		TBOOL m_bDead;
		TBOOL m_bDeath;
	};
	const Case aCases[] = {
		{"player hit to the living", 6, 3, TFALSE, TFALSE, TFALSE, TTRUE},
		{"hit to the living", 12, 3, TFALSE, TFALSE, TFALSE, TTRUE},
		{"hit to the invulnerable", 12, 3, TFALSE, TTRUE, TFALSE, TFALSE},
		{"player hit to the invulnerable", 6, 3, TFALSE, TTRUE, TFALSE, TFALSE},
		{"instant death", 16, 0, TFALSE, TTRUE, TTRUE, TTRUE},
		{"strike of the lethal type", 11, 11, TFALSE, TFALSE, TTRUE, TTRUE},
		{"own strike of the lethal type", 11, 11, TTRUE, TFALSE, TTRUE, TFALSE},
		{"strike of another type", 11, 3, TFALSE, TFALSE, TTRUE, TFALSE},
		{"other messages", 24, 0, TFALSE, TFALSE, TTRUE, TFALSE},
	};
	for (const Case& rCase : aCases) {
		Watch oWatch;
		AHeroDouble oHero;
		AddHero(oWatch.m_oLevel, oHero, TVector4(4.0f, 0.0f, 0.0f, 1.0f));
		oWatch.m_pBehaviour->SetTarget(&oHero);
		oWatch.m_pEnemy->m_bInvulnerable = rCase.m_bInvulnerable;
		if (rCase.m_bDead) oWatch.m_pEnemy->SetFlags(oWatch.m_pEnemy->GetFlags() | ABaseEntity::FLAG_Dead);
		AAttackMessage oAttack;
		oAttack.Init(rCase.m_iAttackType, TVector4(4.0f, 0.0f, 0.0f, 1.0f), 1, 0, TVector4(-1.0f, 0.0f, 0.0f, 0.0f), TFALSE);
		// The packet carries the address of oAttack as an integer, so oAttack has to stay alive
		// until OnMessage returns.
		AEntityIOPacket oPacket(rCase.m_iMessage, TINTPTR(&oAttack));
		oWatch.Schedules().clear();
		AssertCapture oAsserts;
		oWatch.m_pBehaviour->OnMessage(rCase.m_bFromItself ? oWatch.m_pEnemy : static_cast<ABaseEntity*>(&oHero), &oPacket);
		// Compares the whole list, so a death must choose the death schedule and nothing else. The
		// other rows only rule out that exact result.
		EXPECT_EQ(oWatch.Schedules() == std::vector<TINT>{AEnemyBehaviour::SCHEDULE_Death}, rCase.m_bDeath) << rCase.m_szName;
		EXPECT_EQ(oWatch.m_pBehaviour->GetTarget() == nullptr, rCase.m_bDeath) << rCase.m_szName;
		// The assertion is expected only where a death is chosen while the dead flag is missing,
		// as in the first two rows. Instant death and the lethal strike find the flag already set
		// and stay silent.
		EXPECT_EQ(oAsserts.Saw("FLAG_Dead"), rCase.m_bDeath && !rCase.m_bDead) << rCase.m_szName << ": the death of the living is reported";
		EXPECT_EQ(oWatch.m_pEnemy->IsDead(), rCase.m_bDead) << rCase.m_szName << ": the behaviour kills nobody itself";
	}
}

TEST(AEnemyBehaviour, AlertsTargetsAndTheSwitchThatDisablesThem)
{
	Watch oWatch;
	AHeroDouble oHero;
	AddHero(oWatch.m_oLevel, oHero, TVector4(4.0f, 0.0f, 0.0f, 1.0f));
	AEnemy* pOther = oWatch.m_oLevel.Spawn(ENEMYTYPE_Baton);
	oWatch.m_pBehaviour->StartAlert(pOther);
	EXPECT_FALSE(oWatch.m_pBehaviour->IsAlert()) << "no alert on the enemy side";
	// An alert needs no perception beforehand: it makes the hero the target and enters it among
	// the known heroes by itself.
	oWatch.m_pBehaviour->StartAlert(&oHero);
	EXPECT_TRUE(oWatch.m_pBehaviour->IsAlert());
	EXPECT_EQ(oWatch.m_pBehaviour->GetTarget(), &oHero);
	EXPECT_TRUE(oWatch.Knows(&oHero));
	EXPECT_FLOAT_EQ(oWatch.m_pBehaviour->GetAlertTimer(), 1.0f) << "the data's alert duration";

	AssertCapture oAsserts;
	// Never registered with the level as a hero, so it has no surround record. The assertion only
	// reports this, and the entity still becomes the target.
	ARecordingEntity oStranger;
	oWatch.m_pBehaviour->SetTarget(&oStranger);
	EXPECT_TRUE(oAsserts.Saw("TNULL != m_pTargetChar")) << "a target without a surround record is reported";
	EXPECT_EQ(oWatch.m_pBehaviour->GetTarget(), &oStranger);

	EXPECT_TRUE(oWatch.m_pBehaviour->IsEnabled());
	g_oEnemyDisableAI.SetBool(TTRUE);
	EXPECT_FALSE(oWatch.m_pBehaviour->IsEnabled());
	// The switch is global, so it is put back or the enemies of later tests would stay disabled.
	g_oEnemyDisableAI.SetBool(TFALSE);
}

TEST(AEnemyBehaviour, ApproachPenaltyRisesToItsCapAndDecaysAtRefresh)
{
	Watch oWatch;
	AHeroDouble oHero;
	AddHero(oWatch.m_oLevel, oHero, TVector4(4.0f, 0.0f, 0.0f, 1.0f));
	oWatch.m_pBehaviour->SetTarget(&oHero);
	// SetTarget has entered the hero among the known ones, so the lookup finds it without
	// perception. The pointer is kept across the refreshes below, which works because the hero
	// stays in sight at 4 and is not dropped.
	AAIBehaviour::Enemy* pEntry = oWatch.m_pBehaviour->FindKnownEnemy(&oHero);
	// Step 0.5, cap 3.0.
	for (TINT i = 0; i < 7; i++) oWatch.m_pBehaviour->UpdateApproachPenalty(TFALSE);
	EXPECT_FLOAT_EQ(pEntry->m_fUser, 3.0f);
	// A refresh takes its elapsed seconds off the penalty: 3.0 less 1.0 leaves 2.0, and the 5 s
	// refresh after it stops at 0.
	oWatch.m_pBehaviour->UpdateKnownEnemies(1.0f);
	EXPECT_FLOAT_EQ(pEntry->m_fUser, 2.0f);
	oWatch.m_pBehaviour->UpdateKnownEnemies(5.0f);
	EXPECT_FLOAT_EQ(pEntry->m_fUser, 0.0f) << "not below 0";
	oWatch.m_pBehaviour->UpdateApproachPenalty(TFALSE);
	// Passing TTRUE takes the 0.5 just added back to 0.
	oWatch.m_pBehaviour->UpdateApproachPenalty(TTRUE);
	EXPECT_FLOAT_EQ(pEntry->m_fUser, 0.0f);
}

TEST(AEnemyBehaviour, PredictionTurningAndTheApproachAnswer)
{
	Watch oWatch;
	// The enemy stands at the origin facing +z, so the predicted point is (0, 0, 6).
	const TVector4 vAhead = oWatch.m_pBehaviour->PredictTargetPosition(nullptr, 0.5f, nullptr);
	EXPECT_FLOAT_EQ(vAhead.z, 6.0f) << "without a target: the maximum approach distance ahead";
	EXPECT_FLOAT_EQ(vAhead.x, 0.0f);
	EXPECT_FALSE(oWatch.m_pBehaviour->TurnToTarget(0.5f, TTRUE, nullptr));

	AHeroDouble oHero;
	AddHero(oWatch.m_oLevel, oHero, TVector4(4.0f, 0.0f, 0.0f, 1.0f));
	oWatch.m_pBehaviour->SetTarget(&oHero);
	// The hero is on +x, a quarter turn from the starting direction, and this single call already
	// leaves the facing at x = 1.
	EXPECT_TRUE(oWatch.m_pBehaviour->TurnToTarget(0.5f, TTRUE, nullptr));
	EXPECT_FLOAT_EQ(oWatch.m_pEnemy->GetMotorComponent()->GetFacing().x, 1.0f);

	// The nines are markers: a refused approach must leave the output as it was, so callers have
	// to check the result before using the position.
	TVector4 vOut(9.0f, 9.0f, 9.0f, 1.0f);
	EXPECT_EQ(oWatch.m_pBehaviour->GetApproachPosition(&vOut, nullptr), AEnemyBehaviour::APPROACH_NotAllowed)
	    << "outside the manager's think allowance";
	EXPECT_EQ(oWatch.m_pBehaviour->GetApproachResult(), AEnemyBehaviour::APPROACH_NotAllowed);
	EXPECT_FLOAT_EQ(vOut.x, 9.0f);
}

// The behaviour hands the weightings out in another order than the data stores them. Values 1 to 6
// sit at bytes 32 to 52, and the result 1, 5, 2, 6, 3, 4 means the bytes are read as 32, 48, 36,
// 52, 40, 44. Six different values make any swap show up.
TEST(AEnemyBehaviour, TheThreatWeightingsComeFromTheManagerDataInTheirOrder)
{
	LevelData oData = WatchfulLevelData();
	// Bytes 32, 36, 40, 44, 48, 52.
	oData.m_oManager.m_afThreatTuning = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
	// The data is changed before the level is built from it.
	EnemyLevel oLevel(oData);
	oLevel.CreatePools({{0, 1}});
	AEnemyBehaviour* pBehaviour = static_cast<AWatchfulEnemy*>(oLevel.Spawn(ENEMYTYPE_Baton))->Behaviour();
	TFLOAT afTuning[AEnemyBehaviour::NUM_THREAT_TUNINGS];
	pBehaviour->GetThreatTuning(afTuning);
	EXPECT_EQ(std::vector<TFLOAT>(afTuning, afTuning + 6), (std::vector<TFLOAT>{1.0f, 5.0f, 2.0f, 6.0f, 3.0f, 4.0f}));
}

// An ignored object does not block the enemy's view. World geometry and visible props block it.
// Enemies and heroes are ignored even though they are visible, and a prop is ignored once it loses
// its visible flag.
TEST(AEnemyBehaviour, TheLineOfSightLooksPastCharactersHeroesAndTheInvisible)
{
	struct Case
	{
		const char* m_szName;
		ACollisionObject::OwnerType m_eOwner;
		TUINT32 m_uiFlags;
		TBOOL m_bIgnored;
	};
	const Case aCases[] = {
		{"world geometry", ACollisionObject::OwnerType::World, 0, TFALSE},
		{"a visible prop", ACollisionObject::OwnerType::Entity, ABaseEntity::FLAG_Visible, TFALSE},
		{"an invisible prop", ACollisionObject::OwnerType::Entity, 0, TTRUE},
		{"an enemy", ACollisionObject::OwnerType::Entity, ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_Enemy, TTRUE},
		{"a hero", ACollisionObject::OwnerType::Hero, ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_Player, TTRUE},
	};
	Watch oWatch;
	ACollisionFunctor* pFunctor = oWatch.m_pBehaviour->GetLOSFunctor();
	// The behaviour hands out the same functor as the static getter, so one enemy is enough for
	// all rows. The assertion stops the test before a wrong pointer is used.
	ASSERT_EQ(pFunctor, AEnemyBehaviour::GetLOSCollisionFunctor());
	for (const Case& rCase : aCases) {
		ARecordingEntity oOwner;
		oOwner.SetFlags(rCase.m_uiFlags);
		// World geometry has no owning entity, so the functor must cope with a null owner in that
		// row.
		ACollisionObject oObject(rCase.m_eOwner == ACollisionObject::OwnerType::World ? nullptr : &oOwner, rCase.m_eOwner, 0xFF);
		EXPECT_EQ(pFunctor->IgnoreObject(&oObject), rCase.m_bIgnored) << rCase.m_szName;
	}
}

} // namespace
