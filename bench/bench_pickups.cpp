// The pickup manager's frame: four heroes' touch tests against 300 pickups through the spatial
// hash, and the eight rotations. Its counter "scan_over_manager" is the time of the same touches
// found by a linear scan of every pickup (state check and sphere test), taken in the same run,
// over the manager's update.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <random>
#include <vector>

#include "bench/BenchMain.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APickupKinds.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APickupNeighbours.h"

using Varen::TVector4;

namespace {

constexpr int NUM_PICKUPS = 300;
constexpr int NUM_HEROES = 4;
constexpr float HERO_RADIUS = 2.0f;

class ABenchHero : public ABaseEntity
{
};

// Four heroes walking a circle each; no player records, so a touched pickup leaves play and the
// steady state is the queries and tests of pickups not touched.
class BenchPlayers : public APickupNeighbours
{
public:
	BenchPlayers() : m_pPrevious(Install(this))
	{
		for (int i = 0; i < NUM_HEROES; i++) {
			m_aHeroes[i].OnCreate();
			m_aHeroes[i].SetPosition(TVector4(-150.0f + 100.0f * float(i), 0.0f, 0.0f, 1.0f));
		}
	}
	~BenchPlayers() override { Install(m_pPrevious); }

	TINT GetNumPlayers() override { return NUM_HEROES; }
	ABaseEntity* GetHero(TINT a_iPlayer) override { return &m_aHeroes[a_iPlayer]; }
	TVector4 GetBodyPosition(ABaseEntity* a_pHero) override { return a_pHero->GetPosition(); }
	TFLOAT GetHeroRadius(ABaseEntity*) override { return HERO_RADIUS; }

	ABenchHero m_aHeroes[NUM_HEROES];

private:
	APickupNeighbours* m_pPrevious;
};

struct BenchPickups
{
	BenchPickups()
	{
		m_pFactory = new AEntityFactory;
		m_pHash = new AEntityHash;
		m_pHash->Init(m_pFactory, -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
		m_pManager = new APickupManager;
		std::mt19937 oRandom(7);
		std::uniform_real_distribution<float> oPos(-220.0f, 220.0f);
		for (int i = 0; i < NUM_PICKUPS; i++) {
			APickupStencil* pPickup = new APickupStencil;
			pPickup->OnCreate();
			m_pFactory->AddEntity(pPickup);
			pPickup->SetPosition(TVector4(oPos(oRandom), -2.0f, oPos(oRandom), 1.0f));
			pPickup->OnLevelLoaded();
			m_pHash->Insert(*pPickup);
			m_vecPickups.push_back(pPickup);
		}
		// Touched pickups leave play once, before anything is timed.
		m_pManager->Update(0.0f);
	}
	~BenchPickups()
	{
		delete m_pFactory;
		delete m_pManager;
		delete m_pHash;
	}

	// The same touches without the hash.
	int Scan()
	{
		int iTouched = 0;
		for (int iHero = NUM_HEROES - 1; iHero >= 0; iHero--) {
			const TVector4& rvBody = m_oPlayers.m_aHeroes[iHero].GetPosition();
			for (APickup* pPickup : m_vecPickups) {
				const TUINT8 uiState = pPickup->GetPickupState();
				if (uiState != APickup::PICKUPSTATE_Idle && uiState != APickup::PICKUPSTATE_Flashing) continue;
				const float fReach = HERO_RADIUS + 1.0f + pPickup->GetBoundingRadius();
				TVector4 vApart = pPickup->GetPosition() - rvBody;
				iTouched += fReach * fReach >= vApart.MagnitudeSq();
			}
		}
		return iTouched;
	}

	BenchPlayers m_oPlayers;
	AEntityFactory* m_pFactory;
	AEntityHash* m_pHash;
	APickupManager* m_pManager;
	std::vector<APickup*> m_vecPickups;
};

double SecondsOf(const std::function<void()>& a_fnWork, int a_iRepeats)
{
	auto oStart = std::chrono::steady_clock::now();
	for (int i = 0; i < a_iRepeats; i++) a_fnWork();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
}

void BM_PickupManagerUpdate(benchmark::State& a_rState)
{
	BenchPickups oLevel;
	for (auto _ : a_rState) oLevel.m_pManager->Update(1.0f / 60.0f);
	const double fManager = SecondsOf([&] { oLevel.m_pManager->Update(1.0f / 60.0f); }, 2000);
	const double fScan = SecondsOf([&] { benchmark::DoNotOptimize(oLevel.Scan()); }, 2000);
	a_rState.counters["scan_over_manager"] = fScan / fManager;
}
BENCHMARK(BM_PickupManagerUpdate)->Unit(benchmark::kMicrosecond);

void BM_PickupLinearScan(benchmark::State& a_rState)
{
	BenchPickups oLevel;
	for (auto _ : a_rState) benchmark::DoNotOptimize(oLevel.Scan());
}
BENCHMARK(BM_PickupLinearScan)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
