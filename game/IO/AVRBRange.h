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

// Whether a_iCount records of type T lie inside one loaded section where a T may be read: on a
// boundary of T's alignment. No records pass whatever the pointer; a negative count never does.
template <class T>
TBOOL AVRBContainsRecords(const Varen::TVRB& a_rVRB, const T* a_pRecords, TINT64 a_iCount)
{
	if (a_iCount < 0) return TFALSE;
	if (a_iCount == 0) return TTRUE;
	if (reinterpret_cast<TUINTPTR>(a_pRecords) % alignof(T) != 0) return TFALSE;
	const TUINT64 uiBytes = TUINT64(a_iCount) * sizeof(T);
	return uiBytes <= TUINT32_MAX && AVRBContains(a_rVRB, a_pRecords, TUINT32(uiBytes));
}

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
