#pragma once
// The process-wide region setting. The game sets it before the engine starts; start-up locks
// it against later changes.

#include "engine/Core/TTypes.h"

namespace Varen {

class TRegion
{
public:
	static TINT32 GetRegion() { return s_iRegion; }
	// Setting a locked region is reported and still takes effect.
	static void SetRegion(TINT32 a_iRegion);
	static void LockRegion() { s_bRegionLocked = TTRUE; }
	static void UnlockRegion() { s_bRegionLocked = TFALSE; }

private:
	static TINT32 s_iRegion;
	static TBOOL s_bRegionLocked;
};

} // namespace Varen
