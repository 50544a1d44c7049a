#pragma once
// Checks of addresses read from a loaded asset container's records against the container's
// sections, before the game uses them.

#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

// Whether the bytes lie inside one loaded section.
TBOOL AVRBContains(const Varen::TVRB& a_rVRB, const void* a_pData, TUINT32 a_uiSize);
// Whether the text starts in a loaded section and ends inside it; null passes when optional.
TBOOL AVRBContainsText(const Varen::TVRB& a_rVRB, const TCHAR* a_szText, TBOOL a_bOptional);
