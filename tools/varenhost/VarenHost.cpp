// Smallest engine host: starts the memory manager on the program's arena, reports the
// global heap, and stops it again.
#include <cstdio>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "platform/win32/Win32Debug.h"

int main(int argc, char** argv)
{
	Win32::SetCommandLine(argc, argv);

	Varen::TMemory::InitParams oParams{0, 671088640u};
	if (Varen::TMemory::Initialise(oParams) != 0) {
		fprintf(stderr, "varenhost: the memory manager could not start\n");
		return 1;
	}

	Varen::TMemoryHeapStats oStats;
	Varen::TMemory::GetHeapStats(Varen::TMemory::GetGlobalHeap(), &oStats);
	printf("varenhost: engine core up\n");
	Varen::TMemory::PrintHeapStats(&oStats);
	return 0;
}
