// Placed enemy wrappers: parameters, spawning by detail level and by trigger, taking back, the
// linked instance, messages and reset.

#include <gtest/gtest.h>

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "tests/game/Entities/Enemies/GrapplerTestSupport.h"
#include "tests/game/Entities/Enemies/SquadTestSupport.h"

using namespace EnemyTest;
using namespace SquadTest;
using Varen::TVector4;

namespace {

constexpr TUINT32 LOW = ABaseEntity::FLAG_LowLOD;
constexpr TUINT32 MEDIUM = ABaseEntity::FLAG_MediumLOD;
constexpr TUINT32 HIGH = ABaseEntity::FLAG_HighLOD;

// Sends a message without a payload: the packet's value is 0, and the packet lives just until
// OnMessage returns.
void Send(ABaseEntity& a_rReceiver, TINT32 a_iMessage, ABaseEntity* a_pCaller = TNULL)
{
	AEntityIOPacket oPacket(a_iMessage, 0);
	a_rReceiver.OnMessage(a_pCaller, &oPacket);
}

// Searches the manager's active list for the enemy's type by pointer, so the answer is what the
// manager records and not what the enemy says of itself.
TBOOL IsActive(EnemyLevel& a_rLevel, AEnemy* a_pEnemy)
{
	const AEnemyManager::EnemyList& rList = a_rLevel.Manager().GetActiveList(a_pEnemy->GetEnemyType());
	for (auto it = rList.Begin(); it != rList.End(); ++it)
		if (it->m_pEnemy == a_pEnemy) return TTRUE;
	return TFALSE;
}

TINT UpdateNodesOf(EnemyLevel& a_rLevel, AEnemy* a_pEnemy)
{
	TINT iCount = 0;
	for (TINT l = 0; l < AEnemyManager::UPDATELIST_Count; l++) {
		const AEnemyManager::UpdateList& rList = a_rLevel.Manager().GetUpdateList(AEnemyManager::UPDATELIST(l));
		// The comparison adds 0 or 1 and the loop does not stop at a match, so an enemy entered
		// twice in a list is counted twice.
		for (auto it = rList.Begin(); it != rList.End(); ++it) iCount += it->m_pEnemy == a_pEnemy;
	}
	return iCount;
}

// Reads a parameter record into a new wrapper for each row, checks the stored values and the
// assertions raised, then raises the detail to see whether the stored type can spawn.
TEST(AEnemyWrapper, ReadsItsParametersAndRefusesBadOnes)
{
	struct Case
	{
		const char* m_szName;
		std::vector<Param> m_vecParams;
		TINT m_iType;
		TUINT8 m_uiCustomData;
		TUINT8 m_uiFlags;
		TINT m_iLinkedInstance;
		// Text that the one expected assertion must contain, or null where reading must raise
		// none.
		const char* m_szAssertion;
	};
	// The sum wraps at 8 bits: 250 + 10 = 260 becomes 4. A value outside a byte counts as 0 before
	// the sum, so 300 and 3 give 3, not 47. Types 4 and -2 become -1 silently, while a missing
	// type asserts. With three terrain instances, 2 is the last valid link; 3 and -5 become -1.
	const Case aCases[] = {
		{"pen", {Param::Int("EnemyType", 1)}, 1, 0, 0, -1, TNULL},
		{"custom data, 8-bit sum", {Param::Int("EnemyType", 2), Param::Int("CustomData", 250), Param::Int("CustomData2", 10)}, 2, 4, 0, -1, TNULL},
		{"custom data 2 alone", {Param::Int("EnemyType", 2), Param::Int("CustomData2", 9)}, 2, 9, 0, -1, TNULL},
		{"custom data beyond a byte", {Param::Int("EnemyType", 2), Param::Int("CustomData", 300), Param::Int("CustomData2", 3)}, 2, 3, 0, -1, TNULL},
		{"negative custom data", {Param::Int("EnemyType", 2), Param::Int("CustomData", -1)}, 2, 0, 0, -1, TNULL},
		{"persistent", {Param::Int("EnemyType", 0), Param::Int("Persistent", 1)}, 0, 0, AEnemyWrapper::WFLAG_PERSISTENT, -1, TNULL},
		{"not persistent", {Param::Int("EnemyType", 0), Param::Int("Persistent", 0)}, 0, 0, 0, -1, TNULL},
		{"type 4 refused", {Param::Int("EnemyType", 4)}, -1, 0, 0, -1, TNULL},
		{"type -2 refused", {Param::Int("EnemyType", -2)}, -1, 0, 0, -1, TNULL},
		{"no type", {}, -1, 0, 0, -1, "bFound"},
		{"linked instance", {Param::Int("EnemyType", 3), Param::Int("LinkedInstance", 2)}, 3, 0, 0, 2, TNULL},
		{"linked instance past the terrain's", {Param::Int("EnemyType", 3), Param::Int("LinkedInstance", 3)}, 3, 0, 0, -1, TNULL},
		{"negative linked instance", {Param::Int("EnemyType", 3), Param::Int("LinkedInstance", -5)}, 3, 0, 0, -1, TNULL},
	};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		// The terrain needs its instances before ReadParams runs, since the linked index is
		// checked against their number.
		oLevel.m_oNeighbours.m_vecInstances.resize(3);
		Records oRecords(oLevel.m_oFiles);
		AssertCapture oCapture;
		AEnemyWrapper oWrapper;
		oWrapper.ReadParams(oRecords.Make("AEnemyWrapper", rCase.m_vecParams));
		EXPECT_EQ(oWrapper.GetEnemyType(), rCase.m_iType) << rCase.m_szName;
		EXPECT_EQ(oWrapper.GetCustomData(), rCase.m_uiCustomData) << rCase.m_szName;
		EXPECT_EQ(oWrapper.GetWrapperFlags(), rCase.m_uiFlags) << rCase.m_szName;
		EXPECT_EQ(oWrapper.GetLinkedInstance(), rCase.m_iLinkedInstance) << rCase.m_szName;
		// The exact count makes an unexpected assertion fail a row too. It is taken before the
		// detail change below, because a spawn that finds no enemy may report as well.
		EXPECT_EQ(oCapture.Count(), rCase.m_szAssertion != TNULL ? 1u : 0u) << rCase.m_szName;
		if (rCase.m_szAssertion != TNULL) {
			EXPECT_TRUE(oCapture.Saw(rCase.m_szAssertion)) << rCase.m_szName;
		}
		EXPECT_TRUE(oWrapper.IsFlagged(AEnemyWrapper::FLAG_EnemyWrapper | ABaseEntity::FLAG_DontTick)) << rCase.m_szName;
		EXPECT_FALSE(oWrapper.IsFlagged(ABaseEntity::FLAG_Hashed)) << rCase.m_szName;

		// A refused type never reaches the manager.
		oLevel.CreatePools({{0, 1}});
		ChangeLOD(oWrapper, MEDIUM);
		// Type 0 is the one type with a pool here, so the rows of types 1 to 3 stay empty for want
		// of an enemy and the refused rows because their type is -1.
		EXPECT_EQ(oWrapper.GetSpawnedEnemy() != TNULL, rCase.m_iType == 0) << rCase.m_szName;
	}
}

// Follows one wrapper through spawning, going out of range and spawning again, then lets a second
// wrapper compete for the single pooled enemy.
TEST(AEnemyWrapper, SpawnsAtMediumDetailAndAgainAfterGoingOutOfRange)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{1, 1}});
	Records oRecords(oLevel.m_oFiles);
	auto pWrapper = MakeWrapper(oRecords, 1, ENEMYTYPE_Pen, 4.0f, {Param::Int("CustomData", 6)});
	TVector4 vFacing(0.0f, 0.0f, -1.0f, 0.0f);
	pWrapper->SetFacing(vFacing);
	pWrapper->SetPosition(TVector4(4.0f, -2.0f, 9.0f, 1.0f));

	ChangeLOD(*pWrapper, HIGH);
	EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << "high detail does nothing";
	// Reaching medium detail is what spawns. Coming from high is enough the first time, as the
	// wrapper has not spawned anything yet.
	ChangeLOD(*pWrapper, MEDIUM);
	AEnemy* pEnemy = pWrapper->GetSpawnedEnemy();
	ASSERT_NE(pEnemy, nullptr);
	EXPECT_EQ(pWrapper->GetWrapperFlags(), AEnemyWrapper::WFLAG_SPAWNED);
	EXPECT_EQ(pEnemy->GetPoolOwnerEntity(), pWrapper.get());
	EXPECT_EQ(pEnemy->GetDropType(), AEnemyWrapper::DROP_NONE);
	EXPECT_FALSE(pEnemy->GetEnemyFlags() & AEnemy::ENEMYFLAG_CatchingUp) << "no catching up at a detail change";
	EXPECT_FLOAT_EQ(pEnemy->GetPosition().y, -2.0f);
	EXPECT_FLOAT_EQ(pEnemy->GetPosition().z, 9.0f);
	EXPECT_NEAR(pEnemy->GetTransform().AsBasisVector4(2).z, -1.0f, 1e-5f) << "the wrapper's forward axis";
	EXPECT_FLOAT_EQ(pWrapper->GetPosition().x, pEnemy->GetPosition().x);
	// Moving the enemy must move the wrapper's reported position too, since the wrapper answers
	// with its enemy's position while it has one and with its own placement otherwise.
	pEnemy->SetPosition(TVector4(6.0f, -2.0f, 9.0f, 1.0f));
	EXPECT_FLOAT_EQ(pWrapper->GetPosition().x, 6.0f) << "the spawned enemy's position";

	// Out of range clears the spawned flag without marking the wrapper done, which is why a later
	// rise from low to medium may spawn again.
	Send(*pWrapper, AEntityIOPacket::MESSAGE_OUTOFRANGE, pEnemy);
	EXPECT_EQ(pWrapper->GetWrapperFlags(), 0) << "taken back, not done";
	EXPECT_FALSE(IsActive(oLevel, pEnemy));
	EXPECT_FLOAT_EQ(pWrapper->GetPosition().x, 4.0f) << "its own position again";
	ChangeLOD(*pWrapper, LOW);
	ChangeLOD(*pWrapper, MEDIUM);
	ASSERT_NE(pWrapper->GetSpawnedEnemy(), nullptr) << "spawned afresh";
	EXPECT_FLOAT_EQ(pWrapper->GetSpawnedEnemy()->GetPosition().x, 4.0f);
	// With an enemy already out, another change to medium must leave it alone.
	ChangeLOD(*pWrapper, HIGH);
	ChangeLOD(*pWrapper, MEDIUM);
	EXPECT_TRUE(IsActive(oLevel, pWrapper->GetSpawnedEnemy())) << "one enemy at a time";

	// No free enemy: reported, and the wrapper tries again at its next rise.
	auto pOther = MakeWrapper(oRecords, 2, ENEMYTYPE_Pen, 0.0f);
	{
		AssertCapture oCapture;
		ChangeLOD(*pOther, MEDIUM);
		EXPECT_TRUE(oCapture.Saw("m_pSpawnedEnemy"));
	}
	EXPECT_EQ(pOther->GetWrapperFlags(), 0);
	// The despawn puts the enemy back in the pool. The other wrapper then has to drop to low and
	// rise again, because nothing retries while its detail stays at medium.
	Send(*pWrapper, AEntityIOPacket::MESSAGE_DESPAWN);
	ChangeLOD(*pOther, LOW);
	ChangeLOD(*pOther, MEDIUM);
	EXPECT_NE(pOther->GetSpawnedEnemy(), nullptr);
}

// Free paint pools no soldiers: their wrappers stay empty by detail and by trigger, and that is no
// pool run dry (no report); a leech bot's wrapper still spawns.
TEST(AEnemyWrapper, FreePaintLeavesSoldierWrappersEmptyWithoutAReport)
{
	EnemyLevel oLevel;
	// The level mode is set before the pools are created, because it decides which of the
	// requested types get a pool; the soldier is asked for below but gets none.
	oLevel.m_oWorld.m_iLevelMode = 1;
	oLevel.CreatePools({{0, 1}, {2, 1}});
	Records oRecords(oLevel.m_oFiles);
	auto pSoldier = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
	auto pLeechBot = MakeWrapper(oRecords, 2, ENEMYTYPE_LeechBot, 4.0f);
	ChangeLOD(*pSoldier, MEDIUM);
	// The soldier is tried both ways, by detail above and by trigger here, since either path could
	// reach the manager.
	pSoldier->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
	ChangeLOD(*pLeechBot, MEDIUM);
	EXPECT_EQ(pSoldier->GetSpawnedEnemy(), nullptr);
	EXPECT_FALSE(pSoldier->GetWrapperFlags() & AEnemyWrapper::WFLAG_SPAWNED);
	EXPECT_NE(pLeechBot->GetSpawnedEnemy(), nullptr);
}

TEST(AEnemyWrapper, ADealtWithEnemyReturnsOnlyForAPersistentWrapper)
{
	for (TBOOL bPersistent : {TFALSE, TTRUE}) {
		EnemyLevel oLevel;
		// Two enemies are pooled so that a wrapper that stays empty cannot be explained by an
		// empty pool.
		oLevel.CreatePools({{0, 2}});
		Records oRecords(oLevel.m_oFiles);
		auto pWrapper = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f, {Param::Int("Persistent", bPersistent)});
		ChangeLOD(*pWrapper, MEDIUM);
		AEnemy* pEnemy = pWrapper->GetSpawnedEnemy();
		ASSERT_NE(pEnemy, nullptr);
		// The message goes to the enemy, not to the wrapper. The enemy's death reports to its pool
		// owner, which is the wrapper, and that marks the wrapper done and gives the enemy back.
		Send(*pEnemy, AEnemy::MESSAGE_InstantDeath);
		EXPECT_TRUE(pWrapper->IsDone()) << bPersistent;
		EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << bPersistent;
		EXPECT_FALSE(IsActive(oLevel, pEnemy)) << bPersistent << ": the dead enemy went back to its pool";
		EXPECT_EQ(oLevel.m_oNeighbours.CallsStartingWith("OnEnemyDestroyed"), std::vector<std::string>{"OnEnemyDestroyed 1"}) << bPersistent;

		// Going between high and medium does not count as leaving, so even a persistent wrapper
		// stays empty here.
		ChangeLOD(*pWrapper, HIGH);
		ChangeLOD(*pWrapper, MEDIUM);
		EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << bPersistent << ": not without leaving the area";
		// Low detail counts as leaving the area. On the next rise the persistent wrapper spawns
		// again, while the other one stays done for good.
		ChangeLOD(*pWrapper, LOW);
		ChangeLOD(*pWrapper, MEDIUM);
		EXPECT_EQ(pWrapper->GetSpawnedEnemy() != TNULL, bPersistent) << bPersistent;
	}
}

// Sends each message number to a wrapper with or without a spawned enemy and checks who is told:
// the wrapper's done flag, the manager's active list, the owning trigger and the enemy's
// behaviour.
TEST(AEnemyWrapper, Messages)
{
	struct Case
	{
		const char* m_szName;
		TINT32 m_iMessage;
		TINT m_eType;
		TINT m_iCustomData;
		TBOOL m_bSpawned;
		TBOOL m_bDone;
		TBOOL m_bSpawnedAfter;
		std::vector<TINT32> m_vecToTrigger;
		const char* m_szEnemyHears;
	};
	// Message 41 takes the enemy back without finishing the wrapper; 24, 42 and 44 finish it. Of
	// these, 42 alone passes 23 on to the trigger, spawned or not. Message 36 goes to the spawned
	// enemy; without one it finishes a leech bot wrapper with custom data 0x84, but not one with 2
	// or 6.
	const Case aCases[] = {
		{"24 finished", 24, 0, 0, TTRUE, TTRUE, TFALSE, {}, TNULL},
		{"36 goes to the spawned enemy", 36, 0, 0, TTRUE, TFALSE, TTRUE, {}, "36"},
		{"36 unspawned", 36, 0, 0, TFALSE, TFALSE, TFALSE, {}, TNULL},
		{"36 unspawned full leech bot", 36, 2, 0x84, TFALSE, TTRUE, TFALSE, {}, TNULL},
		{"36 unspawned empty leech bot", 36, 2, 2, TFALSE, TFALSE, TFALSE, {}, TNULL},
		{"36 unspawned leech bot 6", 36, 2, 6, TFALSE, TFALSE, TFALSE, {}, TNULL},
		{"41 out of range", 41, 0, 0, TTRUE, TFALSE, TFALSE, {}, TNULL},
		{"42 recycled", 42, 0, 0, TTRUE, TTRUE, TFALSE, {23}, TNULL},
		{"42 unspawned", 42, 0, 0, TFALSE, TTRUE, TFALSE, {23}, TNULL},
		{"44 despawn", 44, 0, 0, TTRUE, TTRUE, TFALSE, {}, TNULL},
		{"44 unspawned", 44, 0, 0, TFALSE, TTRUE, TFALSE, {}, TNULL},
		{"23 ignored", 23, 0, 0, TTRUE, TFALSE, TTRUE, {}, TNULL},
		{"46 ignored", 46, 0, 0, TTRUE, TFALSE, TTRUE, {}, TNULL},
		{"1 ignored", 1, 0, 0, TTRUE, TFALSE, TTRUE, {}, TNULL},
	};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		oLevel.CreatePools({{rCase.m_eType, 1}});
		Records oRecords(oLevel.m_oFiles);
		ARecordingEntity oTrigger;
		oTrigger.SetID(30);
		auto pWrapper = MakeWrapper(oRecords, 1, rCase.m_eType, 0.0f, {Param::Int("CustomData", rCase.m_iCustomData)});
		pWrapper->SetOwnerTrigger(&oTrigger);
		// An owned wrapper needs this release before its detail can spawn anything. At low detail
		// the release is just remembered, so the rows marked unspawned stay empty and the others
		// spawn at the change to medium below.
		pWrapper->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
		EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << rCase.m_szName << ": nothing spawns at low detail";
		if (rCase.m_bSpawned) ChangeLOD(*pWrapper, MEDIUM);
		AEnemy* pEnemy = pWrapper->GetSpawnedEnemy();
		ASSERT_EQ(pEnemy != TNULL, rCase.m_bSpawned) << rCase.m_szName;
		// Both logs are cleared after the spawn, so that they hold what the message under test
		// causes and nothing from the set-up.
		JobLog().clear();
		MessageLog().clear();
		Send(*pWrapper, rCase.m_iMessage, pEnemy);
		EXPECT_EQ(pWrapper->IsDone(), rCase.m_bDone) << rCase.m_szName;
		EXPECT_EQ(pWrapper->GetSpawnedEnemy() != TNULL, rCase.m_bSpawnedAfter) << rCase.m_szName;
		if (pEnemy != TNULL) {
			EXPECT_EQ(IsActive(oLevel, pEnemy), rCase.m_bSpawnedAfter) << rCase.m_szName;
		}
		EXPECT_EQ(MessagesTo(&oTrigger), rCase.m_vecToTrigger) << rCase.m_szName;
		if (!rCase.m_vecToTrigger.empty()) {
			EXPECT_EQ(MessageLog()[0].m_pCaller, pWrapper.get()) << rCase.m_szName;
		}
		// The label can be read just when there is an enemy. An entry in the job log has the form
		// "behaviour", label, message number.
		const std::string strHeard = pEnemy != TNULL ? "behaviour " + EnemyLevel::Test(pEnemy)->m_strLabel + " " : "";
		const std::vector<std::string> vecHeard = rCase.m_szEnemyHears != TNULL
		                                              ? std::vector<std::string>{strHeard + rCase.m_szEnemyHears}
		                                              : std::vector<std::string>{};
		// The whole log is compared, so rows that expect nothing also fail if a behaviour hears a
		// message it should not.
		EXPECT_EQ(JobLog(), vecHeard) << rCase.m_szName;
	}
}

TEST(AEnemyWrapper, TriggerDropsFollowTheSquadLayout)
{
	EnemyLevel oLevel;
	Records oRecords(oLevel.m_oFiles);
	auto pW1 = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
	auto pW2 = MakeWrapper(oRecords, 2, ENEMYTYPE_Baton, 5.0f);
	auto pW3 = MakeWrapper(oRecords, 3, ENEMYTYPE_Baton, 10.0f);
	// The squad spans x = 0 to 10, and a member's place across it sets the drop height: 10 + share
	// * 20. X = 0 gives 10, x = 5 gives 10 + 0.5 * 20 = 20, and x = 10 gives 30.
	auto pSquad = MakeSquad(oRecords, 50, {1, 2, 3});
	const TFLOAT afHeights[] = {10.0f, 20.0f, 30.0f};
	const AEnemyWrapper* apWrappers[] = {pW1.get(), pW2.get(), pW3.get()};
	for (TINT i = 0; i < 3; i++) {
		const TFLOAT fX = apWrappers[i]->GetTransform().GetTranslation().x;
		EXPECT_FLOAT_EQ(AEnemyWrapper::GetDropHeight(pSquad.get(), fX, 10, 20), afHeights[i]) << "x " << fX;
	}
	EXPECT_TRUE(oLevel.m_oNeighbours.m_dqRandom.empty());

	// Without a squad, or with one of no extent, the place across is random.
	auto pLone = MakeWrapper(oRecords, 4, ENEMYTYPE_Baton, 40.0f);
	// A squad of one has no width, so a share of it cannot be worked out by division; a random
	// draw takes its place.
	auto pFlat = MakeSquad(oRecords, 51, {4});
	// The draws are used in call order: 0 gives 10, 0.999 gives 10 + 19.98 = 29.98, and 0.5 gives
	// 20 for the squad without extent.
	oLevel.m_oNeighbours.m_dqRandom = {0.0f, 0.999f, 0.5f};
	EXPECT_FLOAT_EQ(AEnemyWrapper::GetDropHeight(TNULL, 40.0f, 10, 20), 10.0f);
	EXPECT_NEAR(AEnemyWrapper::GetDropHeight(TNULL, 40.0f, 10, 20), 29.98f, 1e-4f);
	EXPECT_FLOAT_EQ(AEnemyWrapper::GetDropHeight(pFlat.get(), 40.0f, 10, 20), 20.0f);
	EXPECT_FLOAT_EQ(AEnemyWrapper::GetDropHeight(TNULL, 0.0f, -4, 2), -4.0f) << "signed heights";
}

// Checks that an owned wrapper does not spawn by detail until SpawnForTrigger has released it, and
// that the release stays in force afterwards. A leech bot and a refused type then take the same
// path.
TEST(AEnemyWrapper, AnOwnedWrapperWaitsForItsTrigger)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}, {2, 1}});
	Records oRecords(oLevel.m_oFiles);
	ARecordingEntity oTrigger;
	oTrigger.SetID(30);
	auto pWrapper = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
	pWrapper->SetOwnerTrigger(&oTrigger);
	EXPECT_EQ(pWrapper->GetOwnerTrigger(), &oTrigger);
	ChangeLOD(*pWrapper, MEDIUM);
	EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << "not before its trigger released it";

	// A despawn asked for while nothing is spawned must not block the release that follows: the
	// flags expected after it are spawned, owned and triggered, with nothing else set.
	pWrapper->RequestDespawn();
	// The wrapper is already at medium detail, so the release spawns at once. The 7 and 3 are
	// handed on to the enemy as its drop type and drop count.
	pWrapper->SpawnForTrigger(7, 3);
	AEnemy* pEnemy = pWrapper->GetSpawnedEnemy();
	ASSERT_NE(pEnemy, nullptr);
	EXPECT_EQ(pWrapper->GetWrapperFlags(),
	          AEnemyWrapper::WFLAG_SPAWNED | AEnemyWrapper::WFLAG_OWNED | AEnemyWrapper::WFLAG_TRIGGERED);
	EXPECT_EQ(pEnemy->GetDropType(), 7);
	EXPECT_EQ(pEnemy->GetDropCount(), 3);
	EXPECT_TRUE(pEnemy->GetEnemyFlags() & AEnemy::ENEMYFLAG_CatchingUp) << "it falls to its owner";

	// Triggered once, it also returns by detail level while not done.
	Send(*pWrapper, AEntityIOPacket::MESSAGE_OUTOFRANGE);
	ChangeLOD(*pWrapper, LOW);
	ChangeLOD(*pWrapper, MEDIUM);
	EXPECT_NE(pWrapper->GetSpawnedEnemy(), nullptr);

	// A full leech bot released by its trigger stays where it stands.
	auto pLeech = MakeWrapper(oRecords, 2, ENEMYTYPE_LeechBot, 3.0f, {Param::Int("CustomData", 4)});
	pLeech->SetOwnerTrigger(&oTrigger);
	ChangeLOD(*pLeech, MEDIUM);
	pLeech->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
	ASSERT_NE(pLeech->GetSpawnedEnemy(), nullptr);
	EXPECT_FALSE(pLeech->GetSpawnedEnemy()->GetEnemyFlags() & AEnemy::ENEMYFLAG_CatchingUp);
	EXPECT_FLOAT_EQ(pLeech->GetSpawnedEnemy()->GetPosition().y, 0.0f);

	// A bad type is reported by the release and spawns nothing.
	auto pBad = MakeWrapper(oRecords, 3, 9, 0.0f);
	pBad->SetOwnerTrigger(&oTrigger);
	ChangeLOD(*pBad, MEDIUM);
	// Created after the detail change, so the assertion it sees comes from the release.
	AssertCapture oCapture;
	pBad->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
	EXPECT_TRUE(oCapture.Saw("GetEnemyType() < ENEMYTYPE_COUNT"));
	EXPECT_EQ(pBad->GetWrapperFlags(), AEnemyWrapper::WFLAG_OWNED | AEnemyWrapper::WFLAG_TRIGGERED);
}

TEST(AEnemyWrapper, ALinkedInstanceHoldsTheSpawnBack)
{
	constexpr TUINT32 ACTIVE = AEnemyWrapper::INSTANCE_Active;
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiFlags;
		TUINT32 m_uiActiveBodyKinds;
		TBOOL m_bCollisionInstance;
		TBOOL m_bSpawnsAtOnce;
	};
	// To spawn at once the instance must have its active flag and a collision instance, and no
	// active body of kind 0x20 or 0x40. Kind 0x80 does not hold the spawn back.
	const Case aCases[] = {
		{"there and clear", ACTIVE, 0, TTRUE, TTRUE},
		{"not there", 0, 0, TTRUE, TFALSE},
		{"a body of kind 0x20 active", ACTIVE, 0x20, TTRUE, TFALSE},
		{"a body of kind 0x40 active", ACTIVE, 0x40, TTRUE, TFALSE},
		{"only other kinds active", ACTIVE, 0x80, TTRUE, TTRUE},
		{"no collision instance", ACTIVE, 0, TFALSE, TFALSE},
	};
	for (const Case& rCase : aCases) {
		EnemyLevel oLevel;
		oLevel.CreatePools({{0, 1}});
		// Two instances exist and the wrapper links to index 1, so a wrapper that looked at the
		// first one would read the wrong state.
		oLevel.m_oNeighbours.m_vecInstances.resize(2);
		FakeEnemyNeighbours::TerrainInstance& rInstance = oLevel.m_oNeighbours.m_vecInstances[1];
		rInstance = {rCase.m_uiFlags, rCase.m_uiActiveBodyKinds, rCase.m_bCollisionInstance};
		Records oRecords(oLevel.m_oFiles);
		auto pWrapper = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f, {Param::Int("LinkedInstance", 1)});
		ChangeLOD(*pWrapper, MEDIUM);
		EXPECT_EQ(pWrapper->GetSpawnedEnemy() != TNULL, rCase.m_bSpawnsAtOnce) << rCase.m_szName;
		if (rCase.m_bSpawnsAtOnce) continue;
		EXPECT_EQ(pWrapper->GetWrapperFlags(), AEnemyWrapper::WFLAG_WAITING) << rCase.m_szName;
		// A wrapper normally does not tick. The flag is lifted while it waits so that its update
		// can watch the instance, and it is set again once the enemy is out.
		EXPECT_FALSE(pWrapper->IsFlagged(ABaseEntity::FLAG_DontTick)) << rCase.m_szName << ": ticks while waiting";

		// Each frame only the instance's flag counts.
		rInstance.m_uiFlags = 0;
		pWrapper->OnUpdate(0.1f);
		EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << rCase.m_szName;
		rInstance.m_uiFlags = ACTIVE;
		// The bodies and the missing collision instance are as they were in the row, yet the spawn
		// now goes ahead: the check while waiting is looser than the one made at the detail
		// change.
		pWrapper->OnUpdate(0.1f);
		EXPECT_NE(pWrapper->GetSpawnedEnemy(), nullptr) << rCase.m_szName;
		EXPECT_EQ(pWrapper->GetWrapperFlags(), AEnemyWrapper::WFLAG_SPAWNED) << rCase.m_szName;
		EXPECT_TRUE(pWrapper->IsFlagged(ABaseEntity::FLAG_DontTick)) << rCase.m_szName;
	}

	// Leaving the area stops the waiting.
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	// The instance is left with its default state, which is not active, so the wrapper starts to
	// wait.
	oLevel.m_oNeighbours.m_vecInstances.resize(1);
	Records oRecords(oLevel.m_oFiles);
	auto pWrapper = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f, {Param::Int("LinkedInstance", 0)});
	ChangeLOD(*pWrapper, MEDIUM);
	ASSERT_EQ(pWrapper->GetWrapperFlags(), AEnemyWrapper::WFLAG_WAITING);
	ChangeLOD(*pWrapper, LOW);
	EXPECT_EQ(pWrapper->GetWrapperFlags(), 0);
	EXPECT_TRUE(pWrapper->IsFlagged(ABaseEntity::FLAG_DontTick));
	// The instance becomes active after the waiting has ended. The update is called by hand, since
	// the wrapper no longer ticks, and must not spawn even though the condition is now met.
	oLevel.m_oNeighbours.m_vecInstances[0].m_uiFlags = ACTIVE;
	pWrapper->OnUpdate(0.1f);
	EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << "a wrapper that does not wait does nothing in its update";
}

// Brings an owned, persistent wrapper to the spawned state, resets it, and checks that it behaves
// as if newly placed: it needs both a rise in detail and a release again.
TEST(AEnemyWrapper, AResetForgetsTheEnemyAndKeepsTheSetUp)
{
	EnemyLevel oLevel;
	oLevel.CreatePools({{0, 1}});
	Records oRecords(oLevel.m_oFiles);
	ARecordingEntity oTrigger;
	oTrigger.SetID(30);
	auto pWrapper = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f, {Param::Int("Persistent", 1)});
	pWrapper->SetOwnerTrigger(&oTrigger);
	ChangeLOD(*pWrapper, MEDIUM);
	pWrapper->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
	ASSERT_NE(pWrapper->GetSpawnedEnemy(), nullptr);
	// The manager takes the enemy back before the reset, which returns the pool's one enemy for
	// the last spawn of the test. The reset itself has only to forget its pointer.
	oLevel.Manager().DespawnAll(ENEMYTYPE_Baton);
	pWrapper->OnReset(TNULL);
	// Owned and persistent come from the set-up and survive; spawned and triggered belong to the
	// play so far and are cleared.
	EXPECT_EQ(pWrapper->GetWrapperFlags(), AEnemyWrapper::WFLAG_OWNED | AEnemyWrapper::WFLAG_PERSISTENT);
	EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr);
	// The detail has to return to low, or the next change to medium would not count as a rise.
	EXPECT_EQ(pWrapper->GetLOD(), LOW);
	ChangeLOD(*pWrapper, MEDIUM);
	EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << "owned: waits for its trigger again";
	pWrapper->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
	EXPECT_NE(pWrapper->GetSpawnedEnemy(), nullptr);
}

TEST(AEnemyWrapper, AnEnemyTakenBackForAnotherWrapperKeepsItsUpdateNodes)
{
	EnemyLevel oLevel;
	// With a single enemy in the pool, the second wrapper can get one only by having the first
	// wrapper's enemy taken back.
	oLevel.CreatePools({{0, 1}});
	Records oRecords(oLevel.m_oFiles);
	ARecordingEntity oTrigger;
	oTrigger.SetID(30);
	auto pFirst = MakeWrapper(oRecords, 1, ENEMYTYPE_Baton, 0.0f);
	auto pSecond = MakeWrapper(oRecords, 2, ENEMYTYPE_Baton, 20.0f);
	auto pSquad = MakeSquad(oRecords, 50, {1});
	pFirst->SetOwnerTrigger(&oTrigger);
	pFirst->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
	ChangeLOD(*pFirst, MEDIUM);
	AEnemy* pEnemy = pFirst->GetSpawnedEnemy();
	ASSERT_NE(pEnemy, nullptr);
	// The enemy joined the squad through its wrapper when it spawned, so there is a membership to
	// undo when it changes hands.
	EXPECT_EQ(pSquad->GetNumMembers(), 1);
	// The request marks the enemy as one the manager may take back when another wrapper needs it;
	// it stays with the first wrapper until then.
	pEnemy->RequestRemoval();

	// One spawn call does the whole exchange: the enemy leaves the first wrapper, which becomes
	// done and sends 23 to its trigger, and is then activated for the second.
	ChangeLOD(*pSecond, MEDIUM);
	EXPECT_EQ(pSecond->GetSpawnedEnemy(), pEnemy) << "the first wrapper's enemy, taken back";
	EXPECT_TRUE(pFirst->IsDone());
	EXPECT_EQ(pFirst->GetSpawnedEnemy(), nullptr);
	EXPECT_EQ(MessagesTo(&oTrigger), std::vector<TINT32>{23});
	EXPECT_EQ(pEnemy->GetPoolOwnerEntity(), pSecond.get());
	EXPECT_TRUE(pEnemy->IsActive());
	EXPECT_TRUE(IsActive(oLevel, pEnemy));
	// The enemy is taken back and activated again within one call, so a node removed too late or
	// added twice would show here as a count other than 2.
	EXPECT_EQ(UpdateNodesOf(oLevel, pEnemy), 2) << "one node in each update list";
	EXPECT_EQ(pSquad->GetNumMembers(), 0) << "it left the first wrapper's squad";
	EXPECT_EQ(pEnemy->GetSquad(), nullptr);
}

TEST(AEnemyWrapper, AFullLeechBotReleasedByItsTriggerHidesAndWaitsForItsLinkedInstance)
{
	GrappleTest::GrappleLevel oLevel(GrappleTest::GrapplerData("ATestLeechBot"), 1);
	oLevel.m_oNeighbours.m_vecInstances.resize(1);
	FakeEnemyNeighbours::TerrainInstance& rInstance = oLevel.m_oNeighbours.m_vecInstances[0];
	// The instance is active but has a body of kind 0x20. For a wrapper spawning by detail this
	// would mean waiting; the released leech bot spawns at once and does the waiting itself,
	// hidden.
	rInstance = {AEnemyWrapper::INSTANCE_Active, 0x20, TTRUE};
	Records oRecords(oLevel.m_oLevel.m_oFiles);
	ARecordingEntity oTrigger;
	oTrigger.SetID(30);
	auto pWrapper = MakeWrapper(oRecords, 1, ENEMYTYPE_LeechBot, 0.0f,
	                            {Param::Int("CustomData", ALeechBot2::LeechBot_Blue), Param::Int("LinkedInstance", 0)});
	pWrapper->SetOwnerTrigger(&oTrigger);
	ChangeLOD(*pWrapper, MEDIUM);
	// The release comes at medium detail, so the leech bot exists as soon as this returns and its
	// hidden state can be read.
	pWrapper->SpawnForTrigger(AEnemyWrapper::DROP_NONE, 0);
	auto* pBot = Varen::TObject::DynamicCast<GrappleTest::ATestLeechBot>(pWrapper->GetSpawnedEnemy());
	ASSERT_NE(pBot, nullptr);
	EXPECT_EQ(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Reappear) << "hidden";
	// The motor is off while the leech bot hides and is expected on again once it has left the
	// hidden state.
	EXPECT_FALSE(pBot->GetMotorComponent()->IsEnabled());
	EXPECT_FALSE(pBot->GetEnemyFlags() & AEnemy::ENEMYFLAG_CatchingUp);
	EXPECT_TRUE(pWrapper->HasActiveLinkedBody(0x20));
	EXPECT_FALSE(pWrapper->HasActiveLinkedBody(0x40));

	// Its linked instance still stands: the leech bot stays hidden until the body goes.
	EXPECT_FALSE(pBot->Step(GrappleTest::STATE_DURATION));
	EXPECT_EQ(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Reappear);
	// Just the body kinds change here. The instance keeps its active flag, and the short step that
	// follows is enough to end the hiding, as the state's time has already run out.
	rInstance.m_uiActiveBodyKinds = 0;
	EXPECT_TRUE(pBot->Step(0.1f));
	EXPECT_NE(pBot->GetState(), ALeechBot2::LEECHBOTSTATE_Reappear);
	EXPECT_TRUE(pBot->GetMotorComponent()->IsEnabled());
}

} // namespace
