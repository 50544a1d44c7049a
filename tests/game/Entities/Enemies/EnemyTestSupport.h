#pragma once
// Shared fixtures of the enemy tests: one log of the messages entities receive, a hero double
// that keeps the hero's paint rules, a recording stand-in for the enemies' neighbours (players,
// combos, challenge, effects and decals, with a "no free instance" switch, and scripted random
// numbers), a test enemy kind whose behaviour and schedule record, and a level with entity data
// for the four enemy types, the entity system and an enemy manager.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/CountingAllocator.h"
#include "tools/formats/EnemyDataWriter.h"

namespace EnemyTest {

using VarenTest::AssertCapture;

// A message an entity received: who got it, from whom, the id and the parameter.
struct Message
{
	const ABaseEntity* m_pReceiver;
	const ABaseEntity* m_pCaller;
	TINT32 m_iMessage;
	TINTPTR m_iParam;
};

// Every message the recording entities and the hero double received, in order.
std::vector<Message>& MessageLog();
// The ids a receiver got, in order.
std::vector<TINT32> MessagesTo(const ABaseEntity* a_pReceiver);

// A pool owner, caller or bystander that records its messages.
class ARecordingEntity : public ABaseEntity
{
public:
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
};

// The hero as the enemies see it: a player entity with the hero's state, flag word, untouchable
// time, colour and paint points, spending paint by the hero's rules.
class AHeroDouble : public ABaseEntity
{
public:
	static constexpr TUINT32 POINTS_MAX = 100;
	static constexpr TINT COLOUR_INK = 16;
	// Flags that keep a hit from costing paint.
	static constexpr TUINT32 FLAG_Invulnerable = 0x4000000;
	static constexpr TUINT32 FLAG_FullPaint = 0x200000;

	AHeroDouble();

	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	// Takes paint points and answers what is still missing: nothing is taken (0 missing) from a
	// protected hero when it is harm, or from a hero with full paint; a dead hero pays nothing and
	// misses all; otherwise points above the amount pay it, and fewer leave the hero without
	// paint, which kills an inked hero and unpaints any other.
	TUINT32 SpendPaint(TUINT32 a_uiPoints, TBOOL a_bHarm);

	TINT m_iState = 0;
	TUINT32 m_uiFlags = 0;
	TFLOAT m_fUntouchableTime = -1.0f;
	TINT m_iColour = 0;
	TUINT32 m_uiPoints = POINTS_MAX;
};

// The enemies' neighbours for tests: players are the heroes added, the current player is 0;
// every call that reaches a later subsystem is recorded as a line.
class FakeEnemyNeighbours : public AEnemyNeighbours
{
public:
	FakeEnemyNeighbours();
	~FakeEnemyNeighbours() override;

	void AddHero(AHeroDouble* a_pHero) { m_vecHeroes.push_back(a_pHero); }

	TINT GetNumPlayers() override { return TINT(m_vecHeroes.size()); }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override;
	ABaseEntity* GetCurrentPlayerHero() override { return GetPlayerHero(0); }
	TINT GetPlayerIndex(ABaseEntity* a_pEntity) override;
	TINT GetHeroState(ABaseEntity* a_pHero) override;
	TUINT32 GetHeroFlags(ABaseEntity* a_pHero) override;
	TFLOAT GetHeroUntouchableTime(ABaseEntity* a_pHero) override;
	void ForgetZJumpTarget(ABaseEntity* a_pEntity) override;
	TINT GetComboState(TINT a_iPlayer) override;
	void IncrementCombo(TINT a_iPlayer) override;
	void StartCombo(TINT a_iPlayer, TINT a_iState) override;
	void AddComboScore(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints) override;
	void OnEnemyDestroyed(TINT a_iID) override;
	// False, recorded as "no free effect", while m_bNoFreeInstance is set.
	TBOOL PlayEffectFor(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester) override;
	// The scripted values in order, then 0.
	TFLOAT GetRandomFloat() override;

	void Record(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	std::vector<std::string> CallsStartingWith(const std::string& a_strPrefix) const;

	// ---- Squads and placed wrappers ----
	TBOOL IsSprintLevel() override { return m_bSprintLevel; }
	TINT GetCurrentChallengeType() override { return m_iChallengeType; }
	TBOOL IsCurrentChallengeTarget(ABaseEntity* a_pEntity) override;
	// Recorded as "pickup <pool> <player>".
	void SpawnPickupNearPlayer(TINT a_ePoolType, TINT a_iPlayer) override;
	// One terrain instance per entry of m_vecInstances.
	TINT GetNumTerrainInstances() override { return TINT(m_vecInstances.size()); }
	TUINT32 GetTerrainInstanceFlags(TINT a_iInstance) override;
	TBOOL IsTerrainInstanceClear(TINT a_iInstance, TUINT32 a_uiBodyKinds) override;
	TBOOL HasActiveTerrainBody(TINT a_iInstance, TUINT32 a_uiBodyKinds) override;

	struct TerrainInstance
	{
		TUINT32 m_uiFlags = 0;
		// The kinds of the instance's active bodies; without a collision instance nothing is clear.
		TUINT32 m_uiActiveBodyKinds = 0;
		TBOOL m_bCollisionInstance = TTRUE;
	};
	TBOOL m_bSprintLevel = TFALSE;
	TINT m_iChallengeType = -1;
	std::vector<const ABaseEntity*> m_vecChallengeTargets;
	std::vector<TerrainInstance> m_vecInstances;
	// ---- End of the squads and placed wrappers ----

	std::vector<AHeroDouble*> m_vecHeroes;
	std::vector<std::string> m_vecCalls;
	TINT m_aiComboState[4] = {};
	TBOOL m_bNoFreeInstance = TFALSE;
	std::deque<TFLOAT> m_dqRandom;

private:
	AEnemyNeighbours* m_pPrevious;
};

// A behaviour that records the rationed jobs as "perceive <label>" and "think <label> <time>", and
// the messages the enemy passes on as "behaviour <label> <id>".
class RecordingBehaviour : public AEnemyBehaviour
{
public:
	using AEnemyBehaviour::AEnemyBehaviour;
	void UpdatePerception() override;
	void UpdateKnownEnemies(TFLOAT a_fElapsed) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
};

// A schedule that records the schedules set on it and counts its updates.
class RecordingSchedule : public AAISchedule
{
public:
	using AAISchedule::AAISchedule;
	TBOOL SetSchedule(TINT a_eSchedule) override;
	void OnUpdate(TFLOAT) override { m_iUpdates++; }
	void OnPathBlocked(const Varen::TVector4&) override {}
	void OnTaskFailed(TINT, const Varen::TVector4*) override {}
	void RestartTask(TINT, const Varen::TVector4*) override {}

	std::vector<TINT> m_vecSchedules;
	TINT m_iUpdates = 0;
};

// The test kind made for every enemy type: its behaviour and schedule record.
class ATestEnemy : public AEnemy
{
	TDECLARE_CLASS(ATestEnemy, AEnemy)

public:
	AAIBehaviour* CreateBehaviour() override;
	AAISchedule* CreateSchedule() override;
	TINT GetKillScore() override { return m_iKillScore; }
	TBOOL IsInvulnerable() override { return m_bInvulnerable; }
	TINT GetMaxHitPoints() override { return m_iMaxHitPoints; }

	RecordingSchedule* Schedule() { return static_cast<RecordingSchedule*>(m_pSchedule); }
	std::string m_strLabel;
	TINT m_iKillScore = -1;
	TBOOL m_bInvulnerable = TFALSE;
	TINT m_iMaxHitPoints = 3;
};

// The lines of the recording behaviours, in order.
std::vector<std::string>& JobLog();

// What the level's entity data holds.
struct LevelData
{
	LevelData();

	// The four types' records ("ASooty_Baton" ...), each of class ATestEnemy with its enemy type.
	VarenFormats::EnemyData m_aTypes[ENEMYTYPE_COUNT];
	VarenFormats::EnemyManagerData m_oManager;
	TBOOL m_bManagerRecord = TTRUE;
	// A type whose record is written last and cut after m_uiShortBytes bytes; -1 for none.
	TINT m_iShortType = -1;
	TUINT32 m_uiShortBytes = 0;
};

// The level: entity data of LevelData, the entity system with a spatial hash, the fake world
// and neighbours, and an enemy manager whose nodes come from a counting allocator. Every test case
// gets a fresh one and leaves nothing behind.
class EnemyLevel
{
public:
	explicit EnemyLevel(const LevelData& a_rData = LevelData());
	~EnemyLevel();

	// The entity data unloaded and loaded again from a_rData, as a reload does it.
	void ReloadEntityData(const LevelData& a_rData);
	// The pools of (type, count) pairs; enemy n of type t is labelled "<t><letter n>" ("0a", "0b").
	void CreatePools(const std::vector<std::pair<TINT32, TINT32>>& a_rPairs);
	AEnemy* Spawn(TINT a_eType, ABaseEntity* a_pOwner = TNULL,
	              const Varen::TVector4& a_rvPosition = Varen::TVector4(0, 0, 0, 1));
	static ATestEnemy* Test(AEnemy* a_pEnemy) { return static_cast<ATestEnemy*>(a_pEnemy); }
	AEnemyManager& Manager() { return *m_pManager; }

	GameTest::ContainerFiles m_oFiles;
	EntityTest::FakeNeighbours m_oWorld;
	FakeEnemyNeighbours m_oNeighbours;
	VarenTest::CountingAllocator m_oAllocator;
	AEntityFactory* m_pFactory;
	AEnemyManager* m_pManager;
};

// ---- Perception and surround records ---------------------------------------------

// The test kind with the enemy's real behaviour; its schedule records, and its stuck weight and
// wish to flee are set by the test.
class AWatchfulEnemy : public ATestEnemy
{
	TDECLARE_CLASS(AWatchfulEnemy, ATestEnemy)

public:
	AAIBehaviour* CreateBehaviour() override;
	TBOOL ShouldFlee(ABaseEntity*) override { return m_bFlee; }

	AEnemyBehaviour* Behaviour() { return static_cast<AEnemyBehaviour*>(m_pBehaviour); }

	TFLOAT m_fStuckWeight = 0.0f;
	TBOOL m_bFlee = TFALSE;
};

// Every enemy type made as AWatchfulEnemy.
LevelData WatchfulLevelData();
// The hero joins the players and gets its surround record, at a_rvPosition.
void AddHero(EnemyLevel& a_rLevel, AHeroDouble& a_rHero, const Varen::TVector4& a_rvPosition);

} // namespace EnemyTest
