#pragma once
// The game's road into a level, as the menus and the in-game screens take it: the state stack
// goes back to its base and the level's loading state is pushed, holding the in-game state
// that will follow it.

#include "engine/Core/TTypes.h"

class AGameControllerHelper
{
public:
	// Nothing (reported) for a name the level table does not hold. The display name is kept,
	// not copied.
	static void LoadLevelByName(const TCHAR* a_szName, const TWCHAR* a_wszDisplayName);
	// Behind the level's intro movie when it names one and the level mode is -1 or 0.
	static void LoadLevel(TINT a_iLevelIndex, const TWCHAR* a_wszDisplayName);
};
