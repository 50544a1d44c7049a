// The engine heap (the thread-safe global heap behind operator new and delete) against the
// C run time's malloc and free, on an engine-like pattern: blocks of 16 to 512 bytes of
// random size, replaced at random in a window of live blocks. The goal: one thread's
// new-and-delete pair within twice the C run time's. Also the global memory mutex alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

#include "engine/Core/TMemory.h"

namespace {

constexpr int WINDOW = 256;
constexpr int STEPS = 4096; // length of the pre-drawn (slot, size) sequence

struct Step
{
	int m_iSlot;
	size_t m_uiSize;
};

struct Pattern
{
	explicit Pattern(unsigned a_uiSeed)
	{
		std::mt19937 oRandom(a_uiSeed);
		for (Step& rStep : m_aSteps) rStep = {int(oRandom() % WINDOW), 16 + oRandom() % 497};
	}
	Step m_aSteps[STEPS];
};

struct EngineHeap
{
	static void* Alloc(size_t a_uiSize) { return ::operator new(a_uiSize); }
	static void Free(void* a_pMem) { ::operator delete(a_pMem); }
};

struct EngineRouted
{
	static void* Alloc(size_t a_uiSize) { return Varen::TMemory::Alloc(TUINT32(a_uiSize)); }
	static void Free(void* a_pMem) { Varen::TMemory::Free(a_pMem); }
};

// A heap without the global memory mutex: the allocator's own share of the cost.
struct EngineUnlockedHeap
{
	static void* Alloc(size_t a_uiSize) { return Varen::TMemory::AllocOnHeap(ms_pHeap, TUINT32(a_uiSize)); }
	static void Free(void* a_pMem) { Varen::TMemory::FreeOnHeap(ms_pHeap, a_pMem); }
	static Varen::TMemoryHeap* ms_pHeap;
};
Varen::TMemoryHeap* EngineUnlockedHeap::ms_pHeap = nullptr;

struct CRunTime
{
	static void* Alloc(size_t a_uiSize) { return malloc(a_uiSize); }
	static void Free(void* a_pMem) { free(a_pMem); }
};

template <class ALLOCATOR>
void BM_Window(benchmark::State& a_rState)
{
	Pattern oPattern(1000u + unsigned(a_rState.thread_index()));
	void* apLive[WINDOW];
	for (int i = 0; i < WINDOW; ++i) apLive[i] = ALLOCATOR::Alloc(oPattern.m_aSteps[i].m_uiSize);

	int iStep = 0;
	for (auto _ : a_rState) {
		const Step& rStep = oPattern.m_aSteps[iStep];
		iStep = (iStep + 1) % STEPS;
		ALLOCATOR::Free(apLive[rStep.m_iSlot]);
		void* pMem = ALLOCATOR::Alloc(rStep.m_uiSize);
		*static_cast<char*>(pMem) = 1;
		apLive[rStep.m_iSlot] = pMem;
		benchmark::DoNotOptimize(pMem);
	}
	for (void* pMem : apLive) ALLOCATOR::Free(pMem);
	a_rState.SetItemsProcessed(a_rState.iterations());
}

// One take and release of the global memory mutex that nobody else wants.
void BM_MemoryMutex(benchmark::State& a_rState)
{
	for (auto _ : a_rState) {
		Varen::TMemory::Lock();
		Varen::TMemory::Unlock();
	}
	a_rState.SetItemsProcessed(a_rState.iterations());
}

BENCHMARK(BM_MemoryMutex);
BENCHMARK_TEMPLATE(BM_Window, EngineHeap)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Window, EngineRouted)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Window, EngineUnlockedHeap)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Window, CRunTime)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
	// The heap route as in the program, with a smaller arena.
	if (Varen::TMemory::Initialise({0, 256u * 1024 * 1024}) != 0) {
		fprintf(stderr, "memory manager failed to start\n");
		return 1;
	}
	EngineUnlockedHeap::ms_pHeap = Varen::TMemory::CreateHeap(16u * 1024 * 1024, 0, "unlocked");
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	Varen::TMemory::DestroyHeap(EngineUnlockedHeap::ms_pHeap);
	// The manager stays up: the library's static objects still hold blocks of the global heap.
	return 0;
}
