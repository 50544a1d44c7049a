// Smallest engine host: starts the memory manager, reports, and stops it again.
#include <cstdio>

#include "engine/Core/TMemory.h"

int main()
{
	Varen::TMemory::InitParams oParams{0, 64u * 1024 * 1024};
	if (Varen::TMemory::Initialise(oParams) != 0) {
		fprintf(stderr, "varenhost: the memory manager could not start\n");
		return 1;
	}
	printf("varenhost: engine core up\n");
	Varen::TMemory::Deinitialise();
	return 0;
}
