// The building manager's frame over a fixture city of 2,000 buildings of which 64 are busy
// (pulsing): only the active list is ticked. Its counter "all_over_manager" is the time of
// ticking all 2,000 buildings each frame, taken in the same run, over the manager's update.
// The paint road: one hero's contact and the update that applies it (combo, score, owner, cost,
// glint, challenge, colour, sounds, links), with neighbours that do nothing; its counter
// "frame_over_paint" is the 16.7 ms frame budget over the time of one paint.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Terrain2/TerrainTypes.h"

namespace {

constexpr int NUM_BUILDINGS = 2000;
constexpr int NUM_BUSY = 64;
constexpr double FRAME_BUDGET = 1.0 / 60.0;

// A hero whose colour the benchmark flips, so that every contact paints; every other answer is
// the neutral one.
class BenchNeighbours : public APaintNeighbours
{
public:
	BenchNeighbours() : m_pPrevious(Install(this)) {}
	~BenchNeighbours() override { Install(m_pPrevious); }

	TBOOL IsHero(ABaseEntity* a_pEntity) override { return a_pEntity == Hero(); }
	TINT GetHeroColour(ABaseEntity*) override { return m_iColour; }
	TINT GetPlayerIndex(ABaseEntity*) override { return 0; }
	ABaseEntity* Hero() { return reinterpret_cast<ABaseEntity*>(&m_iColour); }

	int m_iColour = 2;

private:
	APaintNeighbours* m_pPrevious;
};

struct BenchCity
{
	BenchCity()
	{
		m_pManager = new ABuildingManager;
		m_pManager->Init(NUM_BUILDINGS, 0);
		m_pInstances = new TerrainTypes::Instance[NUM_BUILDINGS]();
		m_pTransforms = new float[NUM_BUILDINGS * 16]();
		for (int i = 0; i < NUM_BUILDINGS; i++) {
			TerrainTypes::Instance& rInstance = m_pInstances[i];
			float* pfMatrix = m_pTransforms + i * 16;
			pfMatrix[0] = pfMatrix[5] = pfMatrix[10] = pfMatrix[15] = 1.0f;
			pfMatrix[12] = float(i % 50) * 20.0f;
			pfMatrix[14] = float(i / 50) * 20.0f;
			rInstance.transform = pfMatrix;
			rInstance.m_uiFlags = TerrainTypes::InstanceType_Building | TerrainTypes::InstanceFlags_Paintable;
			m_vecBuildings.push_back(std::make_unique<ABuildingInstance>(nullptr, TFALSE));
			rInstance.modelInstance = m_vecBuildings.back().get();
			ABuildingInstance::OnInstanceCreated(&rInstance);
		}
		m_pManager->Update(0.0f);
	}
	~BenchCity()
	{
		m_vecBuildings.clear();
		delete[] m_pInstances;
		delete[] m_pTransforms;
		delete m_pManager;
	}

	void StartBusy()
	{
		for (int i = 0; i < NUM_BUSY; i++) m_vecBuildings[i * (NUM_BUILDINGS / NUM_BUSY)]->StartPulse(0.0f);
	}

	// Every building ticked each frame, as a city without an active list would.
	void TickAll(float a_fDeltaTime)
	{
		for (auto& rpBuilding : m_vecBuildings) {
			rpBuilding->m_uiFlags &= ~ABuildingInstance::Flags_KeepActive;
			rpBuilding->Update(a_fDeltaTime);
		}
	}

	BenchNeighbours m_oNeighbours;
	ABuildingManager* m_pManager;
	TerrainTypes::Instance* m_pInstances;
	float* m_pTransforms;
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecBuildings;
};

double SecondsOf(const std::function<void()>& a_fnWork, int a_iRepeats)
{
	auto oStart = std::chrono::steady_clock::now();
	for (int i = 0; i < a_iRepeats; i++) a_fnWork();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
}

void BM_BuildingManagerUpdate(benchmark::State& a_rState)
{
	BenchCity oCity;
	oCity.StartBusy();
	for (auto _ : a_rState) oCity.m_pManager->Update(1.0f / 60.0f);
	a_rState.counters["busy"] = double(oCity.m_pManager->GetNumActive());
	const double fManager = SecondsOf([&] { oCity.m_pManager->Update(1.0f / 60.0f); }, 2000);
	const double fAll = SecondsOf([&] { oCity.TickAll(1.0f / 60.0f); }, 2000);
	a_rState.counters["all_over_manager"] = fAll / fManager;
}
BENCHMARK(BM_BuildingManagerUpdate)->Unit(benchmark::kMicrosecond);

void BM_TickAllBuildings(benchmark::State& a_rState)
{
	BenchCity oCity;
	oCity.StartBusy();
	for (auto _ : a_rState) oCity.TickAll(1.0f / 60.0f);
}
BENCHMARK(BM_TickAllBuildings)->Unit(benchmark::kMicrosecond);

void BM_PaintRoad(benchmark::State& a_rState)
{
	BenchCity oCity;
	TerrainTypes::Instance* pInstance = &oCity.m_pInstances[NUM_BUILDINGS / 2];
	const Varen::TVector4 vContact(1.0f, 0.0f, 1.0f, 1.0f);
	auto Paint = [&] {
		oCity.m_oNeighbours.m_iColour = oCity.m_oNeighbours.m_iColour == 2 ? 3 : 2;
		ABuildingManager::OnInstanceContact(pInstance, oCity.m_oNeighbours.Hero(), vContact);
		oCity.m_pManager->Update(1.0f / 60.0f);
	};
	for (auto _ : a_rState) Paint();
	const double fPaint = SecondsOf(Paint, 2000) / 2000.0;
	a_rState.counters["frame_over_paint"] = FRAME_BUDGET / fPaint;
}
BENCHMARK(BM_PaintRoad)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
