/*
 * Tests whether spans of asset memory fit the loaded sections of a container. The overloads given
 * a container look up the section holding the start address and compare what is left of it with
 * what is asked for. The overloads without one fetch the initialising container and pass it on, or
 * settle for simple tests when there is none. The two sets call each other but cannot loop,
 * because a container is passed on only when it is not null.
 */
#include "engine/Render/TRecordSpan.h"

#include <cstring>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"

namespace Varen {

namespace {

// The loaded section holding a_pData; false when none does.
TBOOL FindSection(const TVRB* a_pVRB, const void* a_pData, TUINTPTR& a_ruiStart, TUINTPTR& a_ruiEnd)
{
	const TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pData);
	for (TINT i = 0; i < a_pVRB->GetNumSections(); i++)
	{
		const TVRB::SecInfo* pInfo = a_pVRB->GetSectionInfo(i);
		const TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(pInfo->m_pData.Get());
		// Without this skip, a small bad address could count as inside a section that has no data.
		if (uiStart == 0) continue;
		// The end is exclusive: a section at 0x1000 of size 0x100 holds 0x10FF but not 0x1100.
		if (uiAddress >= uiStart && uiAddress - uiStart < pInfo->m_uiSize)
		{
			a_ruiStart = uiStart;
			a_ruiEnd = uiStart + pInfo->m_uiSize;
			return TTRUE;
		}
	}
	return TFALSE;
}

constexpr TUINTPTR RECORD_ALIGNMENT = 4;

TBOOL IsAligned(const void* a_pData)
{
	return (reinterpret_cast<TUINTPTR>(a_pData) & (RECORD_ALIGNMENT - 1)) == 0;
}

} // namespace

TBOOL TRecordSpan::IsInside(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize)
{
	if (a_pVRB == TNULL) return IsInside(a_pData, a_uiSize);
	if (a_pData == TNULL) return TFALSE;
	TUINTPTR uiStart, uiEnd;
	if (!FindSection(a_pVRB, a_pData, uiStart, uiEnd)) return TFALSE;
	// Comparing with the bytes left avoids an addition that could wrap. With 16 bytes left, a size
	// of 16 passes and 17 fails.
	return a_uiSize <= uiEnd - reinterpret_cast<TUINTPTR>(a_pData);
}

TBOOL TRecordSpan::IsString(const TVRB* a_pVRB, const TCHAR* a_szText)
{
	if (a_pVRB == TNULL) return IsString(a_szText);
	if (a_szText == TNULL) return TFALSE;
	TUINTPTR uiStart, uiEnd;
	if (!FindSection(a_pVRB, a_szText, uiStart, uiEnd)) return TFALSE;
	return memchr(a_szText, 0, uiEnd - reinterpret_cast<TUINTPTR>(a_szText)) != TNULL;
}

TBOOL TRecordSpan::IsArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
{
	if (a_pVRB == TNULL) return IsArray(a_pData, a_iCount, a_uiRecordSize);
	if (a_iCount < 0) return TFALSE;
	if (a_iCount == 0) return TTRUE;
	// The product needs 64 bits: 0x10000 records of 0x10000 bytes would wrap to 0 in 32 bits and
	// pass.
	const TUINT64 uiBytes = TUINT64(a_iCount) * a_uiRecordSize;
	return uiBytes <= TUINT32_MAX && IsInside(a_pVRB, a_pData, TUINT32(uiBytes));
}

TBOOL TRecordSpan::IsRecord(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize)
{
	if (a_pVRB == TNULL) return IsRecord(a_pData, a_uiSize);
	return IsAligned(a_pData) && IsInside(a_pVRB, a_pData, a_uiSize);
}

TBOOL TRecordSpan::IsRecordArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
{
	if (a_pVRB == TNULL) return IsRecordArray(a_pData, a_iCount, a_uiRecordSize);
	return (a_iCount == 0 || IsAligned(a_pData)) && IsArray(a_pVRB, a_pData, a_iCount, a_uiRecordSize);
}

TBOOL TRecordSpan::IsInside(const void* a_pData, TUINT32 a_uiSize)
{
	const TVRB* pVRB = TAssetInit::GetInitialisingVRB();
	return pVRB == TNULL ? a_pData != TNULL : IsInside(pVRB, a_pData, a_uiSize);
}

TBOOL TRecordSpan::IsString(const TCHAR* a_szText)
{
	const TVRB* pVRB = TAssetInit::GetInitialisingVRB();
	return pVRB == TNULL ? a_szText != TNULL : IsString(pVRB, a_szText);
}

TBOOL TRecordSpan::IsRecord(const void* a_pData, TUINT32 a_uiSize)
{
	const TVRB* pVRB = TAssetInit::GetInitialisingVRB();
	return pVRB == TNULL ? a_pData != TNULL : IsRecord(pVRB, a_pData, a_uiSize);
}

TBOOL TRecordSpan::IsArray(const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
{
	const TVRB* pVRB = TAssetInit::GetInitialisingVRB();
	if (pVRB == TNULL) return a_iCount >= 0 && (a_iCount == 0 || a_pData != TNULL);
	return IsArray(pVRB, a_pData, a_iCount, a_uiRecordSize);
}

TBOOL TRecordSpan::IsRecordArray(const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
{
	// A negative count skips the alignment test and is then refused by IsArray.
	return (a_iCount <= 0 || IsAligned(a_pData)) && IsArray(a_pData, a_iCount, a_uiRecordSize);
}

} // namespace Varen
