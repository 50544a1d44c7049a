// Shared main of the test programs: assertions are captured, never shown, and the memory
// manager runs as in the program (the C run-time route under the sanitizers, so that they
// can see every block).
#include <gtest/gtest.h>

#include "engine/Core/TMemory.h"

namespace VarenTest {
void InstallAssertHook();
}

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	VarenTest::InstallAssertHook();

#ifdef VAREN_SANITIZE
	Varen::TMemory::InitParams oParams{Varen::TMemory::TMEMORY_USECRT, 0};
#else
	Varen::TMemory::InitParams oParams{0, 64u * 1024 * 1024};
#endif
	if (Varen::TMemory::Initialise(oParams) != 0) {
		fprintf(stderr, "memory manager failed to start\n");
		return 1;
	}
	// The manager stays up to the end, as in the program: the test framework's static objects
	// still hold blocks of the global heap when they are destroyed after main.
	return RUN_ALL_TESTS();
}
