/*
 * Decides whether a pointer taken from a record may be read, by finding the loaded section that
 * holds it and measuring what is left up to that section's end. The record and array checks put
 * alignment and a size product in front of that range check, and the text check looks for its
 * terminator within the same remainder. No state is kept between calls. The path check stands
 * apart and looks at characters alone.
 */
#include "engine/File/TVRBSpan.h"

#include <cstring>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"

namespace Varen {

namespace {


const TVRB* ContainerOf(const TVRB* a_pVRB)
{
	return a_pVRB != TNULL ? a_pVRB : TAssetInit::GetInitialisingVRB();
}

// The end of the loaded section holding a_pData; 0 when none holds it.
TUINTPTR SectionEnd(const TVRB& a_rVRB, const void* a_pData)
{
	const TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pData);
	for (TINT i = 0; i < a_rVRB.GetNumSections(); i++) {
		const TVRB::SecInfo* pInfo = a_rVRB.GetSectionInfo(i);
		const TUINTPTR uiStart = (pInfo != TNULL) ? reinterpret_cast<TUINTPTR>(pInfo->m_pData.Get()) : 0;
		// The start is compared first so the subtraction cannot wrap. The end is exclusive: with
		// 0x100 bytes at 0x1000, address 0x10FF is held and 0x1100 is not, and an empty section
		// holds nothing.
		if (uiStart != 0 && uiAddress >= uiStart && uiAddress - uiStart < pInfo->m_uiSize)
			return uiStart + pInfo->m_uiSize;
	}
	return 0;
}

TBOOL IsAligned(const void* a_pData)
{
	return (reinterpret_cast<TUINTPTR>(a_pData) & (TVRBSpan::RECORD_ALIGNMENT - 1)) == 0;
}

} // namespace

TBOOL TVRBSpan::IsInside(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize)
{
	const TVRB* pVRB = ContainerOf(a_pVRB);
	if (a_pData == TNULL) return TFALSE;
	if (pVRB == TNULL) return TTRUE;
	const TUINTPTR uiEnd = SectionEnd(*pVRB, a_pData);
	// Even a size of 0 needs a_pData to lie within a section.
	return uiEnd != 0 && a_uiSize <= uiEnd - reinterpret_cast<TUINTPTR>(a_pData);
}

TBOOL TVRBSpan::IsString(const TVRB* a_pVRB, const TCHAR* a_szText)
{
	const TVRB* pVRB = ContainerOf(a_pVRB);
	if (a_szText == TNULL) return TFALSE;
	if (pVRB == TNULL) return TTRUE;
	const TUINTPTR uiEnd = SectionEnd(*pVRB, a_szText);
	return uiEnd != 0 && memchr(a_szText, '\0', uiEnd - reinterpret_cast<TUINTPTR>(a_szText)) != TNULL;
}

TBOOL TVRBSpan::IsArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
{
	if (a_iCount < 0) return TFALSE;
	if (a_iCount == 0) return TTRUE;
	// In 32 bits, 0x10000000 records of 16 bytes would wrap to 0 and pass.
	const TUINT64 uiBytes = TUINT64(a_iCount) * a_uiRecordSize;
	return uiBytes <= TUINT32_MAX && IsInside(a_pVRB, a_pData, TUINT32(uiBytes));
}

TBOOL TVRBSpan::IsRecord(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize)
{
	return IsAligned(a_pData) && IsInside(a_pVRB, a_pData, a_uiSize);
}

TBOOL TVRBSpan::IsRecordArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
{
	// An empty array may carry any pointer, so alignment is not asked of it; a negative count goes
	// on to IsArray, which refuses it.
	return (a_iCount <= 0 || IsAligned(a_pData)) && IsArray(a_pVRB, a_pData, a_iCount, a_uiRecordSize);
}

TBOOL TVRBSpan::IsContainedPath(const TCHAR* a_szPath)
{
	if (a_szPath == TNULL || a_szPath[0] == '\0' || a_szPath[0] == '/' || a_szPath[0] == '\\') return TFALSE;
	if (strchr(a_szPath, ':') != TNULL) return TFALSE;
	// Stepping by one character also tests overlapping pairs. "a/../b" is refused, while "a..b"
	// and "..." pass.
	for (const TCHAR* p = strstr(a_szPath, ".."); p != TNULL; p = strstr(p + 1, "..")) {
		const TBOOL bStarts = p == a_szPath || p[-1] == '/' || p[-1] == '\\';
		const TBOOL bEnds = p[2] == '\0' || p[2] == '/' || p[2] == '\\';
		if (bStarts && bEnds) return TFALSE;
	}
	return TTRUE;
}

} // namespace Varen
