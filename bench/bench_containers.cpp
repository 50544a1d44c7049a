// The engine's map (a red-black tree of nodes from the global allocator) against
// std::multimap, both allocating from the engine heap: n random keys inserted, looked up and
// erased, for n from 100 to 10,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/T2Allocator.h"
#include "engine/Varen/T2Map.h"

namespace {

typedef Varen::T2Map<int, int> EngineMap;
typedef std::multimap<int, int> StdMap;

std::vector<int> Keys(size_t a_uiCount, unsigned a_uiSeed)
{
	std::mt19937 oRandom(a_uiSeed);
	std::vector<int> vecKeys(a_uiCount);
	for (int& rKey : vecKeys) rKey = int(oRandom());
	return vecKeys;
}

void Fill(EngineMap& a_rMap, const std::vector<int>& a_rKeys)
{
	for (int iKey : a_rKeys) a_rMap.Insert(iKey, iKey);
}
void Fill(StdMap& a_rMap, const std::vector<int>& a_rKeys)
{
	for (int iKey : a_rKeys) a_rMap.emplace(iKey, iKey);
}

EngineMap* NewMap(EngineMap*) { return new EngineMap(Varen::GetGlobalAllocator()); }
StdMap* NewMap(StdMap*) { return new StdMap; }

void Clear(EngineMap& a_rMap) { a_rMap.Clear(); }
void Clear(StdMap& a_rMap) { a_rMap.clear(); }

bool Found(EngineMap& a_rMap, int a_iKey) { return a_rMap.Find(a_iKey) != a_rMap.End(); }
bool Found(StdMap& a_rMap, int a_iKey) { return a_rMap.find(a_iKey) != a_rMap.end(); }

void EraseOne(EngineMap& a_rMap, int a_iKey) { a_rMap.Remove(a_rMap.Find(a_iKey)); }
void EraseOne(StdMap& a_rMap, int a_iKey) { a_rMap.erase(a_rMap.find(a_iKey)); }

// Insert n keys, then clear: one node allocation and one release per element.
template <class MAP>
void BM_InsertClear(benchmark::State& a_rState)
{
	std::vector<int> vecKeys = Keys(size_t(a_rState.range(0)), 1u);
	MAP* pMap = NewMap(static_cast<MAP*>(nullptr));
	for (auto _ : a_rState) {
		Fill(*pMap, vecKeys);
		Clear(*pMap);
	}
	delete pMap;
	a_rState.SetItemsProcessed(a_rState.iterations() * a_rState.range(0));
}

// Look up every key of a map of n keys, in an order other than insertion.
template <class MAP>
void BM_Find(benchmark::State& a_rState)
{
	std::vector<int> vecKeys = Keys(size_t(a_rState.range(0)), 2u);
	MAP* pMap = NewMap(static_cast<MAP*>(nullptr));
	Fill(*pMap, vecKeys);
	std::vector<int> vecProbe = vecKeys;
	std::shuffle(vecProbe.begin(), vecProbe.end(), std::mt19937(3u));
	for (auto _ : a_rState) {
		int iFound = 0;
		for (int iKey : vecProbe) iFound += Found(*pMap, iKey);
		benchmark::DoNotOptimize(iFound);
	}
	Clear(*pMap);
	delete pMap;
	a_rState.SetItemsProcessed(a_rState.iterations() * a_rState.range(0));
}

// Erase every key of a map of n keys one by one (find, then erase); the refill is not timed.
template <class MAP>
void BM_Erase(benchmark::State& a_rState)
{
	std::vector<int> vecKeys = Keys(size_t(a_rState.range(0)), 4u);
	std::vector<int> vecOrder = vecKeys;
	std::shuffle(vecOrder.begin(), vecOrder.end(), std::mt19937(5u));
	MAP* pMap = NewMap(static_cast<MAP*>(nullptr));
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		Fill(*pMap, vecKeys);
		a_rState.ResumeTiming();
		for (int iKey : vecOrder) EraseOne(*pMap, iKey);
	}
	delete pMap;
	a_rState.SetItemsProcessed(a_rState.iterations() * a_rState.range(0));
}

#define MAP_BENCHMARK(NAME)                                                       \
	BENCHMARK_TEMPLATE(NAME, EngineMap)->RangeMultiplier(10)->Range(100, 10000); \
	BENCHMARK_TEMPLATE(NAME, StdMap)->RangeMultiplier(10)->Range(100, 10000)

MAP_BENCHMARK(BM_InsertClear);
MAP_BENCHMARK(BM_Find);
MAP_BENCHMARK(BM_Erase);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
