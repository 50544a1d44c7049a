#pragma once
// Shared fixtures of the projectile and turret tests: entity data whose projectile file holds the
// records the test writes, the entity system (which makes the projectile manager), a spatial
// hash, a real physics world, target entities that log the messages they receive, and recording
// neighbours for sounds, shakes, the heroes and the splash's terrain instances.

#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/ProjectileDataWriter.h"

namespace ProjectileTest {

struct Hit
{
	const ABaseEntity* m_pReceiver;
	const ABaseEntity* m_pCaller;
	TINT32 m_iMessage;
	// The attack of ids 6, 11 and 12.
	AAttackMessage m_oAttack;
};

std::vector<Hit>& HitLog();

// A character-sized target (a box body on the characters' layer when the world gives it one)
// that logs what it receives.
class Target : public AITest::Walker
{
public:
	explicit Target(const Varen::TVector4& a_rvPosition) : AITest::Walker(a_rvPosition) {}
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
};

class RecordingNeighbours : public AEnemyNeighbours
{
public:
	RecordingNeighbours();
	~RecordingNeighbours() override;

	void PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, const TCHAR*) override;
	void AddProjectileSound(const AProjectile*, TINT a_iGroup, TINT a_iSound) override;
	void RemoveProjectileSound(const AProjectile*, TINT a_iGroup, TINT a_iSound) override;
	void ForEachInstanceInSphere(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius, t_InstanceCallback a_fnCallback,
	                             void* a_pUserData) override;
	void StartCameraShake(TINT a_iType, const Varen::TVector4& a_rvPosition) override;
	TINT GetNumPlayers() override { return TINT(m_vecHeroes.size()); }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override;
	TINT GetHeroState(ABaseEntity*) override { return m_iHeroState; }
	TUINT32 GetHeroFlags(ABaseEntity*) override { return m_uiHeroFlags; }
	TFLOAT GetHeroUntouchableTime(ABaseEntity*) override { return m_fUntouchable; }
	TINT GetHeroSize(ABaseEntity*) override { return m_iHeroSize; }
	Varen::TVector4 GetHeroBodyPosition(ABaseEntity* a_pHero) override { return a_pHero->GetPosition(); }
	void AddTargettingTurret(ABaseEntity*) override { Record("add turret"); }
	void RemoveTargettingTurret(ABaseEntity*) override { Record("remove turret"); }
	void AddEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override;
	void RemoveEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override;
	void PlayTargetFire() override { Record("target fire"); }
	TFLOAT GetRandomFloat() override { return 0.0f; }
	// The hero's paint: points above the price pay it; fewer pay what they can.
	TUINT32 SpendHeroPaint(ABaseEntity*, TUINT32 a_uiPoints, TBOOL) override;
	void OnEnemyDestroyed(TINT a_iID) override { Record("destroyed " + std::to_string(a_iID)); }

	void Record(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// How many recorded calls equal a_strCall.
	int Count(const std::string& a_strCall) const;

	std::vector<std::string> m_vecCalls;
	// Instances the splash walk reports, each with its centre.
	std::vector<std::pair<TerrainTypes::Instance*, Varen::TVector4>> m_vecInstances;
	std::vector<ABaseEntity*> m_vecHeroes;
	TINT m_iHeroState = 0;
	TUINT32 m_uiHeroFlags = 0;
	TFLOAT m_fUntouchable = -1.0f;
	TINT m_iHeroSize = 0;
	TUINT32 m_uiPaint = 100;

private:
	AEnemyNeighbours* m_pPrevious;
};

// A level: entity data with the given projectile records, the entity system, a spatial hash
// and a physics world.
class ProjectileLevel
{
public:
	// Each pair: projectile type and its record (a null-sized list: no projectile data at all).
	// The entity data file holds a_rEntityData.
	explicit ProjectileLevel(const std::vector<std::pair<TINT, VarenFormats::ProjectileData>>& a_rRecords,
	                         TUINT32 a_uiTruncateAfter = 0,
	                         const GameTest::ContainerImage& a_rEntityData = GameTest::ContainerImage());
	~ProjectileLevel();

	AProjectileManager& Manager() { return *AProjectileManager::GetSingleton(); }
	// A target entered into the spatial hash; with a body of its own when asked.
	Target& AddTarget(const Varen::TVector4& a_rvPosition, TBOOL a_bBody);

	AITest::PhysicsWorld m_oWorld;
	RecordingNeighbours m_oNeighbours;
	std::vector<std::unique_ptr<Target>> m_vecTargets;

private:
	GameTest::ContainerFiles m_oFiles;
};

} // namespace ProjectileTest
