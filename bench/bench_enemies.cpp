// The enemy manager's frame with 50, 100 and 150 active soldiers: their AI components (behaviour
// and schedule; the motor and the navigator are switched off, so no path or collision work),
// one rationed AI job, the movement pass. Counters: the frame against the 16.7 ms budget, the
// component pass alone, and the cost per enemy of the rest of the frame, which should stay flat.
//
// BM_TakeMostOverdue: the update lists' way of serving the enemy that waited longest (every
// node ages by dt, the head is taken and filed again in order) against a std::multimap keyed by
// the time each enemy was last served doing the same work; counter "multimap_over_lists".

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchSoldierLevel.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyManager.h"

using Varen::TVector4;

namespace {

constexpr double FRAME_BUDGET_MS = 16.7;
constexpr float FRAME_TIME = 1.0f / 60.0f;

// A refresh that costs a little, as a real perception would.
class BenchBehaviour : public AEnemyBehaviour
{
public:
	using AEnemyBehaviour::AEnemyBehaviour;
	void UpdatePerception() override { m_fSum += GetOwner()->GetPosition().x; }
	void UpdateKnownEnemies(TFLOAT a_fElapsed) override { m_fSum += a_fElapsed; }

	TFLOAT m_fSum = 0.0f;
};

class BenchSchedule : public AAISchedule
{
public:
	using AAISchedule::AAISchedule;
	void OnUpdate(TFLOAT a_fDeltaTime) override { m_fTime += a_fDeltaTime; }
	void OnPathBlocked(const TVector4&) override {}
	void OnTaskFailed(TINT, const TVector4*) override {}
	void RestartTask(TINT, const TVector4*) override {}

	TFLOAT m_fTime = 0.0f;
};

class ABenchSoldier : public AEnemy
{
	TDECLARE_CLASS(ABenchSoldier, AEnemy)

public:
	AAIBehaviour* CreateBehaviour() override
	{
		m_pBehaviour = new BenchBehaviour(this);
		return m_pBehaviour;
	}
	AAISchedule* CreateSchedule() override
	{
		m_pSchedule = new BenchSchedule(this);
		return m_pSchedule;
	}
	TINT GetMaxHitPoints() override { return 3; }
};

TDEFINE_CLASS(ABenchSoldier, AEnemy);

struct BenchLevel
{
	explicit BenchLevel(int a_iSoldiers) : m_oLevel("ABenchSoldier")
	{
		m_pManager = m_oLevel.Load(a_iSoldiers);
		for (int i = 0; i < a_iSoldiers; i++) {
			AEnemy* pEnemy = m_pManager->Spawn(ENEMYTYPE_Baton, TVector4(float(i % 20) * 3.0f, 0.0f, float(i / 20) * 3.0f, 1.0f),
			                                   TVector4(0.0f, 0.0f, 1.0f, 0.0f), TNULL, AEnemy::DROP_NONE, 0, TFALSE, TNULL, 0);
			pEnemy->GetComponent(AEnemy::COMPONENT_Motor)->SetEnabled(TFALSE);
			pEnemy->GetComponent(AEnemy::COMPONENT_Pathfinding)->SetEnabled(TFALSE);
			m_pManager->SetComponentLevel(pEnemy, AEnemy::COMPONENTLEVEL_AIOnly);
		}
	}

	BenchSoldiers::Level m_oLevel;
	AEnemyManager* m_pManager;
};

double Microseconds(std::chrono::steady_clock::duration a_oTime)
{
	return std::chrono::duration<double, std::micro>(a_oTime).count();
}

void BM_EnemyManagerUpdate(benchmark::State& a_rState)
{
	const int iSoldiers = int(a_rState.range(0));
	BenchLevel oLevel(iSoldiers);
	AEnemyManager& rManager = *oLevel.m_pManager;
	std::chrono::steady_clock::duration oFrames{}, oComponents{};
	long lFrames = 0;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		rManager.Update(FRAME_TIME);
		const auto oMiddle = std::chrono::steady_clock::now();
		rManager.UpdateComponents(FRAME_TIME);
		const auto oEnd = std::chrono::steady_clock::now();
		oFrames += oMiddle - oStart;
		oComponents += oEnd - oMiddle;
		lFrames++;
	}
	const double fFrameUs = Microseconds(oFrames) / double(lFrames);
	const double fComponentsUs = Microseconds(oComponents) / double(lFrames);
	a_rState.counters["frame_us"] = fFrameUs;
	a_rState.counters["components_us"] = fComponentsUs;
	a_rState.counters["budget_fraction"] = fFrameUs / (FRAME_BUDGET_MS * 1000.0);
	a_rState.counters["per_enemy_rest_ns"] = (fFrameUs - fComponentsUs) * 1000.0 / double(iSoldiers);
}
BENCHMARK(BM_EnemyManagerUpdate)->Arg(50)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

struct Waiter
{
	AEnemyUpdateNode m_oNode;
	float m_fLastServed = 0.0f;
};

void BM_TakeMostOverdue(benchmark::State& a_rState)
{
	const int iEnemies = int(a_rState.range(0));
	std::vector<Waiter> vecWaiters(iEnemies);
	AEnemyManager::UpdateList oList;
	std::multimap<float, Waiter*> mapByServed;
	for (Waiter& rWaiter : vecWaiters) {
		oList.PushBack(&rWaiter.m_oNode);
		mapByServed.emplace(0.0f, &rWaiter);
	}
	float fNow = 0.0f;
	std::chrono::steady_clock::duration oLists{}, oMultimap{};
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		// The lists: every node ages, the head is served and filed again behind the older ones.
		for (AEnemyManager::UpdateList::Iterator it = oList.Begin(); it != oList.End(); ++it) it->m_fWaitTime += FRAME_TIME;
		AEnemyUpdateNode* pHead = oList.PopFront();
		pHead->m_fWaitTime = 0.0f;
		AEnemyManager::UpdateList::Iterator itAt = oList.Begin();
		while (itAt != oList.End() && itAt->m_fWaitTime >= pHead->m_fWaitTime) ++itAt;
		oList.InsertBefore(itAt, pHead);
		const auto oMiddle = std::chrono::steady_clock::now();
		// The multimap: the earliest served is the most overdue; served now, filed again.
		fNow += FRAME_TIME;
		auto itOldest = mapByServed.begin();
		Waiter* pWaiter = itOldest->second;
		mapByServed.erase(itOldest);
		pWaiter->m_fLastServed = fNow;
		mapByServed.emplace(fNow, pWaiter);
		const auto oEnd = std::chrono::steady_clock::now();
		oLists += oMiddle - oStart;
		oMultimap += oEnd - oMiddle;
		benchmark::DoNotOptimize(pHead);
	}
	oList.RemoveAll();
	a_rState.counters["lists_ns"] = Microseconds(oLists) * 1000.0 / double(a_rState.iterations());
	a_rState.counters["multimap_ns"] = Microseconds(oMultimap) * 1000.0 / double(a_rState.iterations());
	a_rState.counters["multimap_over_lists"] = Microseconds(oMultimap) / Microseconds(oLists);
}
BENCHMARK(BM_TakeMostOverdue)->Arg(50)->Arg(100)->Arg(150);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
