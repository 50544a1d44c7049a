/*
 * Defines the region value and its lock flag, initially 0 and unlocked.
 */
#include "engine/Varen/TRegion.h"

#include "engine/Core/TDebug.h"

namespace Varen {

TINT32 TRegion::s_iRegion = 0;
TBOOL TRegion::s_bRegionLocked = TFALSE;

void TRegion::SetRegion(TINT32 a_iRegion)
{
	TASSERT(!s_bRegionLocked);
	s_iRegion = a_iRegion;
}

} // namespace Varen
