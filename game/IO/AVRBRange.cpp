/*
 * Checks pointers against the address ranges of a container's loaded sections. Both public checks
 * first find the section that holds the start address, then measure only up to that section's end,
 * so data running from one section into another fails.
 */
#include "game/IO/AVRBRange.h"

#include <cstring>

#include "engine/File/TVRB.h"

using namespace Varen;

namespace {

// The section holding the address: its start and end, or false.
TBOOL FindSection(const TVRB& a_rVRB, TUINTPTR a_uiAddress, TUINTPTR& a_rStart, TUINTPTR& a_rEnd)
{
	for (TINT i = 0; i < a_rVRB.GetNumSections(); i++) {
		TVRB::SecInfo* pInfo = a_rVRB.GetSectionInfo(i);
		TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(pInfo->m_pData.Get());
		// The end is exclusive, and sections without memory are skipped.
		if (uiStart == 0 || a_uiAddress < uiStart || a_uiAddress >= uiStart + pInfo->m_uiSize) continue;
		a_rStart = uiStart;
		a_rEnd = uiStart + pInfo->m_uiSize;
		return TTRUE;
	}
	return TFALSE;
}

} // namespace

TBOOL AVRBContains(const TVRB& a_rVRB, const void* a_pData, TUINT32 a_uiSize)
{
	TUINTPTR uiData = reinterpret_cast<TUINTPTR>(a_pData);
	TUINTPTR uiStart;
	TUINTPTR uiEnd;
	if (!FindSection(a_rVRB, uiData, uiStart, uiEnd)) return TFALSE;
	// Comparing with the bytes left avoids an overflow in address plus size. In a section from
	// 0x1000 to 0x1100, address 0x10F0 leaves 16 bytes: a size of 16 passes and 17 fails.
	return a_uiSize <= uiEnd - uiData;
}

TBOOL AVRBContainsText(const TVRB& a_rVRB, const TCHAR* a_szText, TBOOL a_bOptional)
{
	if (a_szText == TNULL) return a_bOptional;
	TUINTPTR uiText = reinterpret_cast<TUINTPTR>(a_szText);
	TUINTPTR uiStart;
	TUINTPTR uiEnd;
	if (!FindSection(a_rVRB, uiText, uiStart, uiEnd)) return TFALSE;
	// The search is bounded by the section, so unterminated text is never read past its end.
	return std::memchr(a_szText, '\0', uiEnd - uiText) != TNULL;
}
