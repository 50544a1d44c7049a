// A fight frame: 150 baton soldiers in rings of twenty around a standing hero on a mesh floor,
// with their real behaviour, schedule, navigator, path jobs, ground motor and bodies. One
// iteration is one frame at 60 a second as the in-game state ticks it: the enemy manager, the
// soldiers' own updates, the physics step, the motor wake-up and the path-job queue. The
// soldiers start still; the first 300 frames (perception, alert, approach) are run before
// timing. Counters: "ms_per_frame" and "worst_frame_ms" against the 16.7 ms budget
// ("budget_share") and the strikes made while timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchSoldierLevel.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Varen/TClass.h"
#include "game/App/ARandom.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tools/formats/EntityDataBuilder.h"

using Varen::TVector4;

namespace {

constexpr double BUDGET_MS = 16.7;
constexpr float DT = 1.0f / 60.0f;
constexpr int SOLDIERS = 150;
constexpr int WARM_UP_FRAMES = 300;
constexpr TUINT32 RANDOM_SEED = 1234;

long s_lStrikes = 0;

} // namespace

// The game's baton soldier; a strike is counted (the hero search belongs to the character).
class ABenchBaton : public ASooty_Baton
{
	TDECLARE_CLASS(ABenchBaton, ASooty_Baton)

public:
	TINT AttackInRadius(TFLOAT, TFLOAT, TFLOAT, TINT, TINT, TINT, TINT, TINT, TFLOAT) override
	{
		s_lStrikes++;
		return 0;
	}
};

TDEFINE_CLASS(ABenchBaton, ASooty_Baton);

namespace {

class AStandingHero : public ABaseEntity
{
public:
	AStandingHero() { m_Flags |= FLAG_Player | FLAG_Visible; }
};

// The one player's hero, and draws from the game's random generator.
class FightNeighbours : public AEnemyNeighbours
{
public:
	explicit FightNeighbours(ABaseEntity* a_pHero) : m_pHero(a_pHero), m_pPrevious(AEnemyNeighbours::Install(this)) {}
	~FightNeighbours() override { AEnemyNeighbours::Install(m_pPrevious); }
	TINT GetNumPlayers() override { return 1; }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : TNULL; }
	ABaseEntity* GetCurrentPlayerHero() override { return m_pHero; }

private:
	ABaseEntity* m_pHero;
	AEnemyNeighbours* m_pPrevious;
};

// Every state of the soldiers lasts half a second.
VarenFormats::RecordImage SoldierStates()
{
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteTimedStates(oImage, "ASooty_Baton", std::vector<float>(18, 0.5f));
	return oImage;
}

class FightLevel
{
public:
	FightLevel() : m_oNeighbours(&m_oHero), m_oLevel("ABenchBaton")
	{
		Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
		if (!rClass.IsInitialised()) rClass.Initialise();
		m_oRandom.GetRandom().SetSeed(RANDOM_SEED);
		m_oWorld.MeshFloor(0.0f, 200.0f, 8);
		m_oLevel.Files().Add(AEntityData::GetFileName(AEntityData::FILE_StateData), SoldierStates());
		m_pManager = m_oLevel.Load(SOLDIERS);
		m_pManager->AddTarget(&m_oHero);
		for (int i = 0; i < SOLDIERS; i++) {
			const float fRadius = 6.0f + 3.0f * float(i / 20);
			const float fAngle = float(i % 20) * 6.2831853f / 20.0f;
			const TVector4 vAt(fRadius * std::sin(fAngle), 0.0f, fRadius * std::cos(fAngle), 1.0f);
			AEnemy* pEnemy = m_pManager->Spawn(ENEMYTYPE_Baton, vAt, TVector4(-vAt.x / fRadius, 0.0f, -vAt.z / fRadius, 0.0f), TNULL,
			                                   AEnemy::DROP_NONE, 0, TFALSE, TNULL, 0);
			pEnemy->SetFlags((pEnemy->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
			pEnemy->UpdateComponentLevel(ABaseEntity::FLAG_HighLOD, TFALSE);
			m_vecSoldiers.push_back(pEnemy);
		}
	}

	// As the in-game state ticks its world; the soldiers stay at high detail.
	void Frame()
	{
		m_pManager->Update(DT);
		for (AEnemy* pSoldier : m_vecSoldiers) pSoldier->OnUpdate(DT);
		m_oWorld.m_pManager->Update(DT);
		AGndMotorList::GetSingleton()->WakeNext();
		if (AJobQueue* pJobs = AJobQueue::GetInstance()) pJobs->Update(DT);
	}

	ARandom m_oRandom;
	AITest::PhysicsWorld m_oWorld;
	AStandingHero m_oHero;
	FightNeighbours m_oNeighbours;
	// Taken down before the world its bodies are in.
	BenchSoldiers::Level m_oLevel;
	AEnemyManager* m_pManager;
	std::vector<AEnemy*> m_vecSoldiers;
};

void BM_SoldierFightFrame(benchmark::State& a_rState)
{
	FightLevel oLevel;
	for (int i = 0; i < WARM_UP_FRAMES; i++) oLevel.Frame();
	s_lStrikes = 0;
	double fTotalMs = 0.0, fWorstMs = 0.0;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		oLevel.Frame();
		const double fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count();
		fTotalMs += fMs;
		fWorstMs = std::max(fWorstMs, fMs);
	}
	const double fFrames = double(a_rState.iterations());
	a_rState.counters["ms_per_frame"] = fTotalMs / fFrames;
	a_rState.counters["worst_frame_ms"] = fWorstMs;
	a_rState.counters["budget_share"] = fTotalMs / fFrames / BUDGET_MS;
	a_rState.counters["strikes"] = double(s_lStrikes);
	a_rState.counters["soldiers"] = SOLDIERS;
}

} // namespace

BENCHMARK(BM_SoldierFightFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
