// Squads: the shared memory of seen entities, the member nodes, the wrappers' x layout and the
// time bonus of a cleared squad.

#include <gtest/gtest.h>

#include "game/Entities/AEntityIOPacket.h"
#include "tests/game/Entities/Enemies/SquadTestSupport.h"

using namespace EnemyTest;
using namespace SquadTest;
using Varen::TVector4;

namespace {

constexpr TINT SQUAD_ID = 50;

// The squad pointer goes straight to the manager's Spawn, so joining happens during the spawn. A
// squad with no free node refuses the enemy, which still comes back, but with a null squad:
// callers that need a member have to check IsMember or GetSquad.
AEnemy* SpawnMember(EnemyLevel& a_rLevel, ASquad* a_pSquad, TFLOAT a_fX)
{
	return a_rLevel.Manager().Spawn(ENEMYTYPE_Baton, TVector4(a_fX, 0.0f, 0.0f, 1.0f), TVector4(0.0f, 0.0f, 1.0f, 0.0f), TNULL,
	                                AEnemy::DROP_NONE, 0, TFALSE, a_pSquad, 0);
}

TEST(ASquad, MembersLearnWhatOneSawAndKeepItWhileTheSquadRemembers)
{
	EnemyLevel oLevel(WatchfulLevelData());
	oLevel.CreatePools({{0, 3}});
	Records oRecords(oLevel.m_oFiles);
	// A squad's capacity is the number of wrappers among its sources, so these three wrappers give
	// the nodes that A, B and later C take. The wrappers exist before MakeSquad, which looks them
	// up by id.
	auto pW1 = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
	auto pW2 = MakeWrapper(oRecords, 2, ENEMYTYPE_Baton, 50.0f);
	auto pW3 = MakeWrapper(oRecords, 3, ENEMYTYPE_Baton, 50.0f);
	auto pSquad = MakeSquad(oRecords, SQUAD_ID, {1, 2, 3});
	// Sight radius 20: A at 0 and B at 50 never see the same spot.
	auto* pA = static_cast<AWatchfulEnemy*>(SpawnMember(oLevel, pSquad.get(), 0.0f));
	auto* pB = static_cast<AWatchfulEnemy*>(SpawnMember(oLevel, pSquad.get(), 50.0f));
	ASSERT_EQ(pSquad->GetNumMembers(), 2);
	AHeroDouble oHero;
	// At x 5 the hero is 5 units from A and 45 from B, so with a radius of 20 only A can see it.
	AddHero(oLevel, oHero, TVector4(5.0f, 0.0f, 0.0f, 1.0f));

	pA->Behaviour()->UpdatePerception();
	pA->Behaviour()->UpdateKnownEnemies(0.5f);
	EXPECT_TRUE(pSquad->IsRemembered(&oHero)) << "A's sighting is reported with the forget time";
	EXPECT_FLOAT_EQ(pSquad->GetRememberTime(0), pA->Behaviour()->GetForgetTime());
	EXPECT_TRUE(pSquad->IsFlagged(ABaseEntity::FLAG_AlwaysTick)) << "members and memory: it ticks";
	// B has the same squad, but a sighting in the shared memory does not reach members already
	// present. It takes A's alert to hand the target on.
	EXPECT_FALSE(pB->Behaviour()->IsKnownEnemy(&oHero));
	pA->StartTaskAlert();
	EXPECT_TRUE(pB->Behaviour()->IsKnownEnemy(&oHero)) << "the alert shares the target";
	// C stands 45 units from the hero and has run no perception of its own, so what it knows can
	// only come from the squad's memory at joining.
	AEnemy* pC = SpawnMember(oLevel, pSquad.get(), 50.0f);
	EXPECT_TRUE(pC->GetBehaviour()->IsKnownEnemy(&oHero)) << "a member joining learns what the squad remembers";

	// The hero goes to B: A loses sight of it while B's sightings keep the squad remembering.
	oHero.SetPosition(TVector4(45.0f, 0.0f, 0.0f, 1.0f));
	// Eight steps of 0.5 s make the 4 s. B reports before the squad ages in each step, so the
	// remembered time is renewed and then loses 0.5 s, and the loop ends with the forget time less
	// 0.5 s.
	for (TINT i = 0; i < 8; i++) {
		pA->Behaviour()->UpdateKnownEnemies(0.5f);
		pB->Behaviour()->UpdateKnownEnemies(0.5f);
		pSquad->OnUpdate(0.5f);
	}
	EXPECT_TRUE(pA->Behaviour()->IsKnownEnemy(&oHero)) << "4 s unseen, kept while the squad remembers";

	// Out of everyone's sight: the squad's last 1.5 s run out, and A forgets at the refresh where
	// no time is left.
	oHero.SetPosition(TVector4(300.0f, 0.0f, 0.0f, 1.0f));
	// The squad's time after each step is 1.0, 0.5 and 0, hence known, known, forgotten. The squad
	// has to age before A refreshes: the other way round, A would still find 0.5 s at the third
	// step and keep the hero.
	const TBOOL abKnown[] = {TTRUE, TTRUE, TFALSE};
	for (size_t i = 0; i < sizeof(abKnown) / sizeof(abKnown[0]); i++) {
		pSquad->OnUpdate(0.5f);
		pA->Behaviour()->UpdateKnownEnemies(0.5f);
		EXPECT_EQ(pA->Behaviour()->IsKnownEnemy(&oHero), abKnown[i]) << "step " << i;
	}
	EXPECT_EQ(pSquad->GetNumRemembered(), 1) << "a time of 0 is no longer remembered but still held";
	// An entry is dropped when its time falls below 0, not when it reaches it, so the slot holding
	// exactly 0 needs one more update to go.
	pSquad->OnUpdate(0.5f);
	EXPECT_EQ(pSquad->GetNumRemembered(), 0);
	EXPECT_FALSE(pSquad->IsFlagged(ABaseEntity::FLAG_AlwaysTick)) << "an empty memory stops the ticking";
}

TEST(ASquad, MemoryKeepsFourSlotsAndAgesAMovedEntryInTheSameFrame)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	Records oRecords(oLevel.m_oFiles);
	auto pW1 = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
	auto pSquad = MakeSquad(oRecords, SQUAD_ID, {1});
	ARecordingEntity aSeen[5];

	pSquad->ReportSighting(&aSeen[0], 1.0f);
	EXPECT_FALSE(pSquad->IsFlagged(ABaseEntity::FLAG_AlwaysTick)) << "no member: no ticking";
	// The 5 s step is longer than the entry's 1 s, so it would be gone if a squad without members
	// aged its memory.
	pSquad->OnUpdate(5.0f);
	EXPECT_FLOAT_EQ(pSquad->GetRememberTime(0), 1.0f) << "without members nothing ages";
	SpawnMember(oLevel, pSquad.get(), 0.0f);
	EXPECT_TRUE(pSquad->IsFlagged(ABaseEntity::FLAG_AlwaysTick)) << "a member joining a remembering squad";

	pSquad->ReportSighting(&aSeen[1], 3.0f);
	pSquad->ReportSighting(&aSeen[2], 5.0f);
	pSquad->ReportSighting(&aSeen[3], 4.0f);
	// The four slots now hold 1, 3, 5 and 4 s. The newcomer's 9 s is longer than any of them, yet
	// it evicts nobody.
	pSquad->ReportSighting(&aSeen[4], 9.0f);
	EXPECT_EQ(pSquad->GetNumRemembered(), 4);
	EXPECT_FALSE(pSquad->IsRemembered(&aSeen[4])) << "a fifth waits for a slot";
	// A repeated sighting finds its own slot even when the memory is full, and the slot takes the
	// larger of the old and new time: 2 s leaves 3 s alone, 6 s replaces it.
	pSquad->ReportSighting(&aSeen[1], 2.0f);
	EXPECT_FLOAT_EQ(pSquad->GetRememberTime(1), 3.0f) << "the longer time stays";
	pSquad->ReportSighting(&aSeen[1], 6.0f);
	EXPECT_FLOAT_EQ(pSquad->GetRememberTime(1), 6.0f);

	// Slot 0 (1 s) expires: the last used slot (3, 4 s) moves in and is aged in the same pass.
	pSquad->OnUpdate(1.5f);
	EXPECT_EQ(pSquad->GetNumRemembered(), 3);
	EXPECT_EQ(pSquad->GetRemembered(0), &aSeen[3]);
	EXPECT_FLOAT_EQ(pSquad->GetRememberTime(0), 2.5f);
	// Slots 1 and 2 stay in place: 6 - 1.5 = 4.5 and 5 - 1.5 = 3.5. Were the moved entry skipped,
	// slot 0 would still read 4.
	EXPECT_FLOAT_EQ(pSquad->GetRememberTime(1), 4.5f);
	EXPECT_FLOAT_EQ(pSquad->GetRememberTime(2), 3.5f);
	EXPECT_EQ(pSquad->GetRemembered(3), nullptr);
	pSquad->ReportSighting(&aSeen[4], 9.0f);
	EXPECT_EQ(pSquad->GetRemembered(3), &aSeen[4]) << "the freed slot takes the fifth";

	pSquad->OnReset(TNULL);
	EXPECT_EQ(pSquad->GetNumRemembered(), 0);
	EXPECT_EQ(pSquad->GetNumMembers(), 0);
	EXPECT_EQ(pSquad->GetLOD(), ABaseEntity::FLAG_LowLOD);
	EXPECT_FALSE(pSquad->IsFlagged(ABaseEntity::FLAG_AlwaysTick));
}

TEST(ASquad, WrappersLayOutTheDropsAndSizeThePool)
{
	// An extent of -1 marks a squad without wrappers, since 0 already means a single wrapper or
	// several at one x.
	struct Case
	{
		const char* m_szName;
		std::vector<TFLOAT> m_vecX;
		TFLOAT m_fLowest;
		TFLOAT m_fExtent;
	};
	const Case aCases[] = {
		{"no wrapper", {}, 0.0f, -1.0f},
		{"one wrapper", {7.0f}, 7.0f, 0.0f},
		{"x 10 and 30", {10.0f, 30.0f}, 10.0f, 20.0f},
		{"then 0", {10.0f, 30.0f, 0.0f}, 0.0f, 30.0f},
		{"then 40", {10.0f, 30.0f, 40.0f}, 10.0f, 30.0f},
		{"one inside", {10.0f, 30.0f, 20.0f}, 10.0f, 20.0f},
		{"falling", {30.0f, 10.0f, -5.0f}, -5.0f, 35.0f},
	};
	for (const Case& rCase : aCases) {
		// Declared first so that it is destroyed last, after the wrappers and the squad built on
		// its files. A fresh level for each case also lets the ids start at 1 again.
		EnemyLevel oLevel;
		Records oRecords(oLevel.m_oFiles);
		std::vector<std::unique_ptr<AEnemyWrapper>> vecWrappers;
		std::vector<int32_t> vecSources;
		for (size_t i = 0; i < rCase.m_vecX.size(); i++) {
			vecWrappers.push_back(MakeWrapper(oRecords, TINT(i) + 1, ENEMYTYPE_Baton, rCase.m_vecX[i]));
			vecSources.push_back(TINT(i) + 1);
		}
		// Other classes and missing ids count for nothing.
		ARecordingEntity oOther;
		oOther.SetID(20);
		vecSources.push_back(20);
		vecSources.push_back(21);
		auto pSquad = MakeSquad(oRecords, SQUAD_ID, vecSources);
		// The source count includes the two useless ids while the capacity does not: three
		// wrappers give 5 sources but 3 nodes.
		EXPECT_EQ(pSquad->GetNumSources(), TINT(vecSources.size())) << rCase.m_szName;
		EXPECT_FLOAT_EQ(pSquad->GetLowestX(), rCase.m_fLowest) << rCase.m_szName;
		EXPECT_FLOAT_EQ(pSquad->GetExtentX(), rCase.m_fExtent) << rCase.m_szName;
		EXPECT_EQ(pSquad->GetCapacity(), TINT(rCase.m_vecX.size())) << rCase.m_szName;
		for (const auto& pWrapper : vecWrappers) EXPECT_EQ(pWrapper->GetSquad(), pSquad.get()) << rCase.m_szName;
	}
}

TEST(ASquad, AFullSquadLeavesTheNextEnemyWithoutASquad)
{
	EnemyLevel oLevel;
	// The pool has three enemies and the squad one node, so the refusal below comes from the squad
	// and not from a lack of enemies.
	oLevel.CreatePools({{0, 3}});
	Records oRecords(oLevel.m_oFiles);
	auto pW1 = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
	auto pSquad = MakeSquad(oRecords, SQUAD_ID, {1});
	AEnemy* pFirst = SpawnMember(oLevel, pSquad.get(), 0.0f);
	AEnemy* pSecond;
	{
		// The refusal is reported by an assertion on the empty node list. The block keeps the
		// capture to this one spawn.
		AssertCapture oCapture;
		pSecond = SpawnMember(oLevel, pSquad.get(), 0.0f);
		EXPECT_TRUE(oCapture.Saw("!IsEmpty()"));
	}
	EXPECT_EQ(pFirst->GetSquad(), pSquad.get());
	EXPECT_EQ(pSecond->GetSquad(), nullptr) << "refused, so it has no squad to leave";
	EXPECT_EQ(pSquad->GetNumMembers(), 1);
	pSquad->RemoveMember(pSecond);
	EXPECT_EQ(pSquad->GetNumMembers(), 1) << "a non-member is ignored";

	oLevel.Manager().Despawn(pFirst);
	EXPECT_EQ(pSquad->GetNumMembers(), 0) << "a despawned enemy leaves";
	AEnemy* pThird = SpawnMember(oLevel, pSquad.get(), 0.0f);
	EXPECT_TRUE(pSquad->IsMember(pThird)) << "the node is free again";
}

TEST(ASquad, AClearedSquadDropsATimeBonusNearPlayerZero)
{
	struct Case
	{
		const char* m_szName;
		TBOOL m_bOtherDone;
		TBOOL m_bSprint;
		TINT m_iChallengeType;
		TBOOL m_bChallengeTargetsWrapper;
		TBOOL m_bPickup;
	};
	const Case aCases[] = {
		{"cleared", TTRUE, TFALSE, -1, TFALSE, TTRUE},
		{"a wrapper not done", TFALSE, TFALSE, -1, TFALSE, TFALSE},
		{"sprint level", TTRUE, TTRUE, -1, TFALSE, TFALSE},
		{"combat challenge on a wrapper", TTRUE, TFALSE, ASquad::CHALLENGETYPE_Combat, TTRUE, TFALSE},
		{"combat challenge elsewhere", TTRUE, TFALSE, ASquad::CHALLENGETYPE_Combat, TFALSE, TTRUE},
		{"another challenge on a wrapper", TTRUE, TFALSE, 2, TTRUE, TTRUE},
	};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		oLevel.CreatePools({{0, 2}});
		Records oRecords(oLevel.m_oFiles);
		auto pW1 = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
		auto pW2 = MakeWrapper(oRecords, 2, ENEMYTYPE_Baton, 10.0f);
		auto pSquad = MakeSquad(oRecords, SQUAD_ID, {1, 2});
		oLevel.m_oNeighbours.m_bSprintLevel = rCase.m_bSprint;
		oLevel.m_oNeighbours.m_iChallengeType = rCase.m_iChallengeType;
		// The target is wrapper 2 although the enemy killed belongs to wrapper 1, so a challenge
		// on any wrapper of the squad has to withhold the bonus.
		if (rCase.m_bChallengeTargetsWrapper) oLevel.m_oNeighbours.m_vecChallengeTargets.push_back(pW2.get());
		// This makes wrapper 2 done without an enemy of its own, and it has to come before the
		// kill: the death of wrapper 1's enemy is then what completes the squad.
		if (rCase.m_bOtherDone) pW2->RequestDespawn();
		// Raising the wrapper to medium LOD is what makes it spawn its enemy.
		ChangeLOD(*pW1, ABaseEntity::FLAG_MediumLOD);
		AEnemy* pEnemy = pW1->GetSpawnedEnemy();
		ASSERT_NE(pEnemy, nullptr) << rCase.m_szName;
		EXPECT_TRUE(pSquad->IsMember(pEnemy)) << rCase.m_szName;

		AEntityIOPacket oKill(AEnemy::MESSAGE_InstantDeath, 0);
		pEnemy->OnMessage(TNULL, &oKill);
		EXPECT_TRUE(pW1->IsDone()) << rCase.m_szName;
		EXPECT_EQ(pSquad->GetNumMembers(), 0) << rCase.m_szName;
		// Sprint levels and combat challenges hold back only the pickup; the squad counts as
		// cleared there as well.
		EXPECT_EQ(pSquad->IsCleared(), rCase.m_bOtherDone) << rCase.m_szName;
		const std::vector<std::string> vecPickups = oLevel.m_oNeighbours.CallsStartingWith("pickup");
		EXPECT_EQ(vecPickups, rCase.m_bPickup ? std::vector<std::string>{"pickup 1 0"} : std::vector<std::string>{})
		    << rCase.m_szName;
	}
}

} // namespace
