#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/Core/TMemory.h"

// Runs the registered benchmarks with the engine heap carrying every engine allocation, as in
// the program; a_fnTearDown, when given, frees the run's fixtures after the last benchmark.
//
// The memory manager is left running until the process ends. The benchmark library fills static
// objects of its own while it runs (each benchmark's argument list, the machine's description),
// so their memory comes from the engine heap; it destroys them only at exit, after main has
// returned. Stopping the manager here would give their blocks back to the system first, and
// their destructors would read freed memory.
inline int RunBenchmarksOnEngineHeap(int a_iArgc, char** a_ppArgv, TUINT32 a_uiArenaSize = 256u << 20,
                                     void (*a_fnTearDown)() = nullptr)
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
	if (a_fnTearDown != nullptr) a_fnTearDown();
	return 0;
}
