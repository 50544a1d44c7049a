#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/Core/TMemory.h"

// Runs the registered benchmarks with the engine heap carrying every engine allocation, as in
// the program.
inline int RunBenchmarksOnEngineHeap(int a_iArgc, char** a_ppArgv, TUINT32 a_uiArenaSize = 256u << 20)
{
	if (Varen::TMemory::Initialise({0, a_uiArenaSize}) != 0)
	{
		fprintf(stderr, "memory manager failed to start\n");
		return 1;
	}
	benchmark::Initialize(&a_iArgc, a_ppArgv);
	if (benchmark::ReportUnrecognizedArguments(a_iArgc, a_ppArgv)) return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	Varen::TMemory::Deinitialise();
	return 0;
}
