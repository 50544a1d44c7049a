#pragma once
// The kit's memory system: every allocation Bullet makes goes through the two functions
// handed to Start, wrapped so that the kit can keep its statistics. The hooks are global to
// the process; between Start and Quit no other code may change them.

#include <cstddef>

#include "engine/Core/TTypes.h"

namespace PhysicsKit {

class KitMemory
{
public:
	// Aligned allocation and release; the allocation answers null when it cannot serve.
	typedef void* (*t_AllocFunc)(size_t a_uiSize, size_t a_uiAlignment);
	typedef void (*t_FreeFunc)(void* a_pMem);

	enum Statistic
	{
		STAT_PEAK_BYTES,    // most bytes in use at one time
		STAT_USED_BYTES,    // bytes in use now
		STAT_AVAILABLE,     // peak less used: room the kit has had and does not use now
		STAT_LIVE_BLOCKS,   // blocks in use now
		STAT_TOTAL_ALLOCS,  // allocations since Start
		STAT_COUNT
	};

	// Installs the hooks; counting starts from zero.
	static void Start(t_AllocFunc a_fnAlloc, t_FreeFunc a_fnFree);
	// Gives the hooks back to Bullet's defaults. Blocks still in use keep the hooks installed
	// (a block must go back to the function that made it), and Quit answers false.
	static TBOOL Quit();
	static TBOOL IsStarted();

	static void GetStatistics(TUINT32 a_auiOut[STAT_COUNT]);
};

} // namespace PhysicsKit
