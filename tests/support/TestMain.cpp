// Shared main of the test programs: assertions are captured, never shown, and the memory
// manager runs on the heap route as in the program, also under the sanitizers (the heaps
// poison what they have not handed out; see docs/memory.md).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Core/TMemory.h"

namespace VarenTest {
void InstallAssertHook();
}

// Headless windows and sound for every test and the programs tests start. No shader disk
// cache in $HOME: tests share no state through it. CTest gives its entries one in the build
// folder (varen_test), which holds nothing but compiled shaders. No user data folder either:
// the game keeps no save there, so a case that saves names its folder ("-devsavedir") or sets
// HOME or XDG_DATA_HOME for itself.
static void SetTestEnvironment()
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
	unsetenv("XDG_DATA_HOME");
	unsetenv("HOME");
}

#ifdef VAREN_SANITIZE
// Many cases share a process, and after some mixes of them LeakSanitizer's record of the GL
// driver's dynamic thread-local blocks holds a bogus range that crashes its scan at exit.
// Objects those blocks alone would hold are the driver's; the tests' own are still found.
// Frames live on a fake stack until nothing can point into them, so a callback that writes
// to a returned case body's locals is reported, not left to corrupt a later frame.
// ASAN_OPTIONS and UBSAN_OPTIONS, when set, override these option by option.
extern "C" const char* __asan_default_options()
{
	return "intercept_tls_get_addr=0:detect_stack_use_after_return=1";
}

// The build stops at the first undefined behaviour (-fno-sanitize-recover); its report shows
// how it was reached.
extern "C" const char* __ubsan_default_options()
{
	return "print_stacktrace=1";
}
#endif

int main(int argc, char** argv)
{
	SetTestEnvironment();
	testing::InitGoogleTest(&argc, argv);
	VarenTest::InstallAssertHook();

	// Room for the application's 128 MiB sound block besides everything else a case makes.
	Varen::TMemory::InitParams oParams{0, 256u * 1024 * 1024};
	if (Varen::TMemory::Initialise(oParams) != 0) {
		fprintf(stderr, "memory manager failed to start\n");
		return 1;
	}
	// The manager stays up to the end, as in the program: the test framework's static objects
	// still hold blocks of the global heap when they are destroyed after main.
	return RUN_ALL_TESTS();
}
