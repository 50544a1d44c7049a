#pragma once
// Checks of addresses and paths read from a loaded asset container's records, before the game
// uses them.

#include <cstring>

#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

// Whether the bytes lie inside one loaded section.
TBOOL AVRBContains(const Varen::TVRB& a_rVRB, const void* a_pData, TUINT32 a_uiSize);
// Whether the text starts in a loaded section and ends inside it; null passes when optional.
TBOOL AVRBContainsText(const Varen::TVRB& a_rVRB, const TCHAR* a_szText, TBOOL a_bOptional);

// A relative path that stays below the folder it is joined to: not empty, no root, no drive
// and no ".." component.
inline TBOOL AIsContainedPath(const TCHAR* a_szPath)
{
	if (a_szPath == TNULL || a_szPath[0] == '\0' || a_szPath[0] == '/' || a_szPath[0] == '\\') return TFALSE;
	if (std::strchr(a_szPath, ':') != TNULL) return TFALSE;
	for (const TCHAR* p = std::strstr(a_szPath, ".."); p != TNULL; p = std::strstr(p + 1, "..")) {
		TBOOL bStarts = p == a_szPath || p[-1] == '/' || p[-1] == '\\';
		TBOOL bEnds = p[2] == '\0' || p[2] == '/' || p[2] == '\\';
		if (bStarts && bEnds) return TFALSE;
	}
	return TTRUE;
}
