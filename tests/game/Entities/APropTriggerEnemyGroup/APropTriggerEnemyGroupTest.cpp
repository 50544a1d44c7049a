// Enemy triggers: waves of wrapped enemies with their delay, endless waves, pickup chances, groups
// linked to a challenge, halting, an enemy the manager takes back, resets, and the death volume.

#include <gtest/gtest.h>

#include <memory>

#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyDeath.h"
#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyGroup.h"
#include "tests/game/Entities/AStreetSpawner/SpawnerTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace EnemyTest;
using SpawnerTest::P;
using SpawnerTest::Packet;
using Varen::TVector4;

namespace {

// Short name for the state, flag and message constants used throughout the tests.
typedef APropTriggerEnemyGroup Group;

// Drives a group by messages and OnUpdate calls without physics. Wrappers makes the enemies'
// wrappers and MakeGroup links a group to them and to a logging target, so a test reads the wave's
// progress from the wrappers and the group's own firing from the message log.
class APropTriggerEnemyGroupTest : public SpawnerTest::SpawnerFixture
{
protected:
	// Outside the wrappers' ids from 100 and the group's id 40, so an entry in the log can be told
	// apart by its id.
	static constexpr TINT TARGET_ID = 50;

	// The logging targets' log is the process's: each case starts from an empty one.
	APropTriggerEnemyGroupTest() { PropTest::MessageLog().clear(); }

	// Wrappers of baton soldiers at x = 0, 5, 10 ..., with ids from 100, at medium detail.
	std::vector<AEnemyWrapper*> Wrappers(TINT a_iCount)
	{
		// The pools come first, so a test that wants another number of soldiers has to set it
		// before calling Wrappers.
		CreatePools();
		std::vector<AEnemyWrapper*> vecWrappers;
		for (TINT i = 0; i < a_iCount; i++) {
			auto* pWrapper = new AEnemyWrapper;
			m_vecEntities.emplace_back(pWrapper);
			pWrapper->SetID(100 + i);
			pWrapper->SetPosition(TVector4(5.0f * TFLOAT(i), 0.0f, 0.0f, 1.0f));
			pWrapper->ReadParams(m_oRecords.Make("AEnemyWrapper", {P::Int("EnemyType", ENEMYTYPE_Baton)}));
			// The old level bits are cleared before the new one is set, so that two detail levels
			// are not set at once.
			pWrapper->SetFlags((pWrapper->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_MediumLOD);
			vecWrappers.push_back(pWrapper);
		}
		return vecWrappers;
	}

	// A group without a box whose targets are the wrappers and a logging target, loaded.
	Group& MakeGroup(const std::vector<AEnemyWrapper*>& a_rWrappers, std::vector<P> a_vecParams)
	{
		// Appended to a copy of the caller's parameters, so each group made here is started by
		// messages and needs no box.
		a_vecParams.push_back(P::Int("TriggerOnEntityTouch", 0));
		std::vector<int32_t> vecTargets;
		for (AEnemyWrapper* pWrapper : a_rWrappers) vecTargets.push_back(pWrapper->GetID());
		m_vecEntities.emplace_back(new PropTest::ALoggingTarget(TARGET_ID));
		vecTargets.push_back(TARGET_ID);
		auto* pGroup = new Group;
		m_vecEntities.emplace_back(pGroup);
		pGroup->OnCreate();
		pGroup->SetID(40);
		pGroup->ReadParams(m_oRecords.Make("APropTriggerEnemyGroup", a_vecParams, vecTargets));
		// The wrappers and the target must already exist with their ids, because this is where the
		// group finds the entities behind its target ids.
		pGroup->OnLevelLoaded();
		// Drops whatever was logged while loading, so that a test sees the group's firing alone.
		PropTest::MessageLog().clear();
		return *pGroup;
	}

	static TINT CountSpawned(const std::vector<AEnemyWrapper*>& a_rWrappers)
	{
		TINT iCount = 0;
		// A wrapper whose enemy has gone back to its pool returns null and is not counted, so this
		// is the number still out.
		for (const AEnemyWrapper* pWrapper : a_rWrappers) iCount += pWrapper->GetSpawnedEnemy() != nullptr ? 1 : 0;
		return iCount;
	}
	// Each spawned enemy reports that it is finished.
	static void FinishAll(const std::vector<AEnemyWrapper*>& a_rWrappers)
	{
		// Wrappers without an enemy are skipped, so this may follow a test that has already
		// returned some of them.
		for (AEnemyWrapper* pWrapper : a_rWrappers)
			if (AEnemy* pEnemy = pWrapper->GetSpawnedEnemy()) pEnemy->ReturnToPool();
	}

	// Destroyed before the level.
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

TEST_F(APropTriggerEnemyGroupTest, TwoWavesOfThreeWithADelayThenTheTargetsAreFired)
{
	std::vector<AEnemyWrapper*> vecWrappers = Wrappers(3);
	Group& rGroup = MakeGroup(vecWrappers, {P::Int("EnemyWavesCount", 2), P::Float("Delay", 2.0f)});
	ASSERT_EQ(rGroup.GetEnemyCount(), 3);
	for (AEnemyWrapper* pWrapper : vecWrappers) EXPECT_EQ(pWrapper->GetOwnerTrigger(), &rGroup);

	// "Delay" also delays the group's own firing.
	rGroup.OnMessage(&m_oHero, Packet(AEntityIOPacket::MESSAGE_TRIGGER));
	// 1.9 s is short of the 2 s delay, and the next step brings the sum to 2.1 s.
	rGroup.OnUpdate(1.9f);
	EXPECT_EQ(CountSpawned(vecWrappers), 0);
	rGroup.OnUpdate(0.2f);
	EXPECT_EQ(CountSpawned(vecWrappers), 3) << "the whole wave in one frame";
	EXPECT_EQ(rGroup.GetGroupState(), Group::GROUPSTATE_WaveAlive);

	vecWrappers[0]->GetSpawnedEnemy()->ReturnToPool();
	vecWrappers[2]->GetSpawnedEnemy()->ReturnToPool();
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(rGroup.GetGroupState(), Group::GROUPSTATE_WaveAlive) << "one is still out";
	FinishAll(vecWrappers);
	// Returning the last enemy does not change the state by itself; the group notices at its next
	// update and starts the delay from there.
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(rGroup.GetGroupState(), Group::GROUPSTATE_Waiting);
	EXPECT_EQ(rGroup.GetWavesDone(), 1);
	// Counted from the clearing update: 1.8 s is too early, 0.2 s more reaches 2 s, and the last
	// 0.01 s goes clearly past it.
	rGroup.OnUpdate(1.8f);
	EXPECT_EQ(CountSpawned(vecWrappers), 0);
	rGroup.OnUpdate(0.2f);
	rGroup.OnUpdate(0.01f);
	EXPECT_EQ(CountSpawned(vecWrappers), 3) << "2 s after the wave was cleared";
	EXPECT_TRUE(PropTest::MessageLog().empty());

	FinishAll(vecWrappers);
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(rGroup.GetGroupState(), Group::GROUPSTATE_Done);
	// A single entry, for the target with id 50: with a fixed number of waves the targets fire
	// after the last one and not in between.
	EXPECT_EQ(PropTest::MessageLog(), std::vector<std::string>{"T50:1/0"});
	rGroup.OnMessage(TNULL, Packet(AEntityIOPacket::MESSAGE_TRIGGER));
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(CountSpawned(vecWrappers), 0) << "all waves are done";
}

TEST_F(APropTriggerEnemyGroupTest, EndlessWavesFireTheTargetsAfterEveryWave)
{
	std::vector<AEnemyWrapper*> vecWrappers = Wrappers(2);
	// A count of 0 means waves without end.
	Group& rGroup = MakeGroup(vecWrappers, {P::Int("EnemyWavesCount", 0)});
	// One trigger is enough for all four waves; the loop sends no other.
	rGroup.OnMessage(TNULL, Packet(AEntityIOPacket::MESSAGE_TRIGGER));
	for (TINT iWave = 1; iWave <= 4; iWave++) {
		rGroup.OnUpdate(0.1f);
		ASSERT_EQ(CountSpawned(vecWrappers), 2) << "wave " << iWave;
		FinishAll(vecWrappers);
		// Without a delay the group skips the waiting state and is ready to spawn again, so the
		// first update of the next round brings out the next wave.
		rGroup.OnUpdate(0.1f);
		// The log is not cleared between rounds, so it holds one entry per finished wave: three
		// after wave 3.
		EXPECT_EQ(PropTest::MessageLog().size(), size_t(iWave));
		EXPECT_EQ(rGroup.GetGroupState(), Group::GROUPSTATE_Spawning);
	}
}

TEST_F(APropTriggerEnemyGroupTest, ThePickupChanceAgainstTheRandomNumberGivesTheDropCount)
{
	struct Case
	{
		TFLOAT m_fChance;
		TFLOAT m_fRandom;
		TINT16 m_iDropCount;
	};
	// The drop is given when the random number is not above the chance, so equality counts: 0.5
	// against 0.5 and even 0 against 0 give 3, while 0.01 against 0 gives none.
	for (const Case& rCase : {Case{1.0f, 0.99f, 3}, Case{0.0f, 0.0f, 3}, Case{0.0f, 0.01f, 0}, Case{0.5f, 0.5f, 3}}) {
		SCOPED_TRACE(testing::Message() << rCase.m_fChance << " against " << rCase.m_fRandom);
		// Removes the entities of the previous case before new ones are made with the same ids.
		m_vecEntities.clear();
		std::vector<AEnemyWrapper*> vecWrappers = Wrappers(1);
		Group& rGroup = MakeGroup(vecWrappers, {P::Float("PickupChance", rCase.m_fChance), P::Int("PickupCount", 3)});
		// The first number is rolled against the chance; the second is for the height within the
		// drop range.
		m_oSpawnerNeighbours.m_dqRandom = {rCase.m_fRandom, 0.0f};
		rGroup.OnMessage(TNULL, Packet(AEntityIOPacket::MESSAGE_TRIGGER));
		rGroup.OnUpdate(0.1f);
		AEnemy* pEnemy = vecWrappers[0]->GetSpawnedEnemy();
		ASSERT_NE(pEnemy, nullptr);
		EXPECT_EQ(pEnemy->GetDropCount(), rCase.m_iDropCount);
		// The type stays DROP_NONE in all four cases, also when the count is 3, because no type
		// was set.
		EXPECT_EQ(pEnemy->GetDropType(), Group::DROP_NONE);
		// Returned before the next case destroys the wrapper that spawned it.
		pEnemy->ReturnToPool();
	}
}

TEST_F(APropTriggerEnemyGroupTest, WrappersDropTheirEnemiesFromTheGroupsHeightAndRange)
{
	std::vector<AEnemyWrapper*> vecWrappers = Wrappers(1);
	Group& rGroup = MakeGroup(vecWrappers, {P::Int("DropHeight", 10), P::Int("DropRange", 20)});
	EXPECT_EQ(rGroup.GetDropHeight(), 10);
	EXPECT_EQ(rGroup.GetDropRange(), 20);
	m_oSpawnerNeighbours.m_dqRandom = {0.0f, 0.5f};
	rGroup.OnMessage(TNULL, Packet(AEntityIOPacket::MESSAGE_TRIGGER));
	rGroup.OnUpdate(0.1f);
	ASSERT_NE(vecWrappers[0]->GetSpawnedEnemy(), nullptr);
	// Negative because y grows downwards, so 20 units up is -20.
	EXPECT_FLOAT_EQ(vecWrappers[0]->GetSpawnedEnemy()->GetSpawnPosition().y, -20.0f) << "10 + 0.5 x 20 up, without a squad";
}

TEST_F(APropTriggerEnemyGroupTest, AChallengeGroupStartsOnTheChallengesStartNotOnEntryAndMessage13HaltsIt)
{
	std::vector<AEnemyWrapper*> vecWrappers = Wrappers(2);
	Group& rGroup = MakeGroup(vecWrappers, {});
	// The link alone turns off starting by touch, before the challenge has begun.
	rGroup.OnMessage(TNULL, Packet(Group::MESSAGE_ChallengeLinked));
	EXPECT_FALSE(rGroup.CanBeTriggeredBy(&m_oHero));
	rGroup.OnMessage(&m_oHero, Packet(AEntityIOPacket::MESSAGE_TOUCHED));
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(CountSpawned(vecWrappers), 0);
	rGroup.OnMessage(TNULL, Packet(Group::MESSAGE_ChallengeStarted));
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(CountSpawned(vecWrappers), 2);

	// Halted before its spawning pass, it spawns nothing and ignores triggers until a reset.
	FinishAll(vecWrappers);
	// The first wave has been spent, so the group is put back to its start before the halt is
	// tried.
	rGroup.OnReset(TNULL);
	rGroup.OnMessage(TNULL, Packet(Group::MESSAGE_ChallengeStarted));
	// Sent between the start and the update, since spawning happens in OnUpdate and not in the
	// message.
	rGroup.OnMessage(TNULL, Packet(Group::MESSAGE_Halt));
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(CountSpawned(vecWrappers), 0);
	EXPECT_TRUE(rGroup.GetGroupFlags() & Group::GROUPFLAG_Halted);
	rGroup.OnReset(TNULL);
	EXPECT_FALSE(rGroup.GetGroupFlags() & Group::GROUPFLAG_Halted);
	EXPECT_TRUE(rGroup.GetGroupFlags() & Group::GROUPFLAG_Challenge) << "a reset keeps the challenge link";
	// No new link message is needed after the reset, and the start works again once the halt is
	// gone.
	rGroup.OnMessage(TNULL, Packet(Group::MESSAGE_ChallengeStarted));
	rGroup.OnUpdate(0.1f);
	EXPECT_EQ(CountSpawned(vecWrappers), 2);
}

TEST_F(APropTriggerEnemyGroupTest, AWaveWhoseEnemyTheManagerTookBackIsHeldAndLogged)
{
	// Set before Wrappers creates the pools. With both soldiers out, a further spawn can be served
	// just by taking one of them back.
	m_iBatons = 2;
	std::vector<AEnemyWrapper*> vecWrappers = Wrappers(2);
	Group& rGroup = MakeGroup(vecWrappers, {});
	rGroup.OnMessage(TNULL, Packet(AEntityIOPacket::MESSAGE_TRIGGER));
	rGroup.OnUpdate(0.1f);
	ASSERT_EQ(CountSpawned(vecWrappers), 2);
	// Marks the second wrapper's enemy as the one the manager may take.
	vecWrappers[1]->GetSpawnedEnemy()->RequestRemoval();
	// Capturing starts after the set-up, so the single error counted below comes from the spawn
	// for another owner.
	VarenTest::LogCapture oLog;
	ARecordingEntity oOther;
	ASSERT_NE(m_oLevel.Spawn(ENEMYTYPE_Baton, &oOther), nullptr);
	ASSERT_EQ(oLog.Errors().size(), 1u);
	EXPECT_NE(oLog.Errors()[0].find("taken back"), std::string::npos);
	EXPECT_EQ(rGroup.GetEnemyInfo(1)->m_iState, Group::ENEMYSTATE_TakenBack);

	FinishAll(vecWrappers);
	// A full second of updates with no enemy left out: the one taken back does not count as
	// finished, so the wave is never cleared and the targets do not fire.
	for (TINT i = 0; i < 10; i++) rGroup.OnUpdate(0.1f);
	EXPECT_EQ(rGroup.GetGroupState(), Group::GROUPSTATE_WaveAlive);
	EXPECT_TRUE(PropTest::MessageLog().empty());
}

TEST_F(APropTriggerEnemyGroupTest, AChallengeResetDespawnsTheEnemiesOnlyWhenAskedTo)
{
	for (TBOOL bDespawn : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bDespawn ? "despawning" : "keeping");
		m_vecEntities.clear();
		std::vector<AEnemyWrapper*> vecWrappers = Wrappers(2);
		Group& rGroup = MakeGroup(vecWrappers, {P::Int("DespawnEnemiesOnChallengeReset", bDespawn ? 1 : 0)});
		rGroup.OnMessage(TNULL, Packet(AEntityIOPacket::MESSAGE_TRIGGER));
		rGroup.OnUpdate(0.1f);
		ASSERT_EQ(CountSpawned(vecWrappers), 2);
		// Handled within the message itself: no update follows before the checks, and the pending
		// flag is already clear.
		rGroup.OnMessage(TNULL, Packet(Group::MESSAGE_ChallengeReset));
		EXPECT_EQ(rGroup.GetGroupState(), Group::GROUPSTATE_Idle);
		EXPECT_EQ(CountSpawned(vecWrappers), bDespawn ? 0 : 2);
		// A kept enemy stays recorded as spawned although the group is idle again.
		EXPECT_EQ(rGroup.GetEnemyInfo(0)->m_iState, bDespawn ? Group::ENEMYSTATE_Waiting : Group::ENEMYSTATE_Spawned);
		EXPECT_FALSE(rGroup.GetGroupFlags() & Group::GROUPFLAG_ChallengeResetPending);
		// Gives the kept enemies back before the next round; after a despawn there is nothing left
		// to return.
		FinishAll(vecWrappers);
	}
}

TEST_F(APropTriggerEnemyGroupTest, BadParametersAreRefusedAndNegativeChancesTakeTheClassRecords)
{
	std::vector<AEnemyWrapper*> vecWrappers = Wrappers(1);
	VarenTest::LogCapture oLog;
	Group& rBare = MakeGroup(vecWrappers, {P::Int("EnemyWavesCount", -2), P::Float("PickupChance", -1.0f)});
	// The one error is for the wave count of -2. A negative chance is a request for the default
	// and is not logged.
	EXPECT_EQ(oLog.Errors().size(), 1u);
	EXPECT_EQ(rBare.GetWaves(), 1);
	EXPECT_FLOAT_EQ(rBare.GetPickupChance(), Group::DEFAULT_CHANCE) << "a group without a class record";

	// Made by the factory, unlike the group above made with new, so it has a class record to take
	// its chances from.
	auto* pTyped = Varen::TObject::DynamicCast<Group>(m_oLevel.m_pFactory->CreateEntity("APropTriggerEnemyGroup"));
	ASSERT_NE(pTyped, nullptr);
	pTyped->ReadParams(m_oRecords.Make("APropTriggerEnemyGroup", {P::Int("TriggerOnEntityTouch", 0), P::Float("PickupChance", -1.0f),
	                                                              P::Float("HealthChance", -0.5f), P::Int("EnemyWavesCount", 300)}));
	EXPECT_FLOAT_EQ(pTyped->GetPickupChance(), GROUP_PICKUP_CHANCE);
	EXPECT_FLOAT_EQ(pTyped->GetHealthChance(), GROUP_HEALTH_CHANCE);
	// 300 waves are refused just like -2, and both fall back to a single wave.
	EXPECT_EQ(pTyped->GetWaves(), 1);
	// One more error for the second bad wave count and none for the two negative chances.
	EXPECT_EQ(oLog.Errors().size(), 2u);
}

TEST_F(APropTriggerEnemyGroupTest, ADeathVolumeKillsEnteringEnemiesAndIgnoresTheHero)
{
	CreatePools();
	auto* pVolume = new APropTriggerEnemyDeath;
	m_vecEntities.emplace_back(pVolume);
	pVolume->OnCreate();
	pVolume->SetID(41);
	pVolume->ReadParams(m_oRecords.Make("APropTriggerEnemyDeath", {P::Int("TriggerOnEntityTouch", 0)}, {TARGET_ID}));
	m_vecEntities.emplace_back(new PropTest::ALoggingTarget(TARGET_ID));
	pVolume->OnLevelLoaded();
	AEnemy* pEnemy = m_oLevel.Spawn(ENEMYTYPE_Baton);
	ASSERT_NE(pEnemy, nullptr);

	// The touch is sent as a message, so the volume's handling is tested without a box or physics.
	pVolume->OnMessage(&m_oHero, Packet(AEntityIOPacket::MESSAGE_TOUCHED));
	EXPECT_TRUE(MessagesTo(&m_oHero).empty());
	pVolume->OnMessage(pEnemy, Packet(AEntityIOPacket::MESSAGE_TOUCHED));
	// Exactly one entry, so the enemy's behaviour is told once and the hero's touch before it
	// reached no soldier.
	EXPECT_EQ(JobLog(), std::vector<std::string>{"behaviour " + EnemyLevel::Test(pEnemy)->m_strLabel + " 16"});
	// The volume is linked to the logging target, so an empty log shows that a kill does not fire
	// its targets.
	EXPECT_TRUE(PropTest::MessageLog().empty()) << "nothing goes along the links";
}

} // namespace
