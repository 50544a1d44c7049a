#include "engine/File/TAssetInit.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"

namespace Varen {

// The order matters: records refer to records of the types before them (materials to
// textures and effects, models to materials and keyframe libraries).
TAssetInit::TypeEntry TAssetInit::ms_aTypes[NUM_TYPES] = {
	{TMAKEFOUR("ttex"), TNULL, TNULL}, {TMAKEFOUR("tvdc"), TNULL, TNULL}, {TMAKEFOUR("tfxl"), TNULL, TNULL},
	{TMAKEFOUR("tmat"), TNULL, TNULL}, {TMAKEFOUR("tkey"), TNULL, TNULL}, {TMAKEFOUR("tmod"), TNULL, TNULL},
	{TMAKEFOUR("txui"), TNULL, TNULL}, {TMAKEFOUR("tfnt"), TNULL, TNULL}, {TMAKEFOUR("twld"), TNULL, TNULL},
	{TMAKEFOUR("tpma"), TNULL, TNULL}, {TMAKEFOUR("tpse"), TNULL, TNULL}, {TMAKEFOUR("tpef"), TNULL, TNULL},
};

TAssetInit::ReducedEntry TAssetInit::ms_aReducedTypes[NUM_REDUCED_TYPES] = {
	{TMAKEFOUR("ttex"), TNULL}, {TMAKEFOUR("tfxl"), TNULL}, {TMAKEFOUR("tmat"), TNULL},
	{TMAKEFOUR("tkey"), TNULL}, {TMAKEFOUR("tmod"), TNULL},
};

TBOOL TAssetInit::SetHandlers(TUINT32 a_uiTag, t_Handler a_fnInit, t_Handler a_fnDeinit)
{
	TBOOL bListed = TFALSE;
	for (TypeEntry& rEntry : ms_aTypes) {
		if (rEntry.m_uiTag != a_uiTag) continue;
		rEntry.m_fnInit = a_fnInit;
		rEntry.m_fnDeinit = a_fnDeinit;
		bListed = TTRUE;
	}
	for (ReducedEntry& rEntry : ms_aReducedTypes)
		if (rEntry.m_uiTag == a_uiTag) rEntry.m_fnInit = a_fnInit;
	return bListed;
}

TBOOL TAssetInit::SetReducedInitHandler(TUINT32 a_uiTag, t_Handler a_fnInit)
{
	for (ReducedEntry& rEntry : ms_aReducedTypes) {
		if (rEntry.m_uiTag != a_uiTag) continue;
		rEntry.m_fnInit = a_fnInit;
		return TTRUE;
	}
	return TFALSE;
}

void TAssetInit::InitAssets(TVRB* a_pVRB, TBOOL a_bFullList, TUINT8)
{
	ms_pInitialisingVRB = a_pVRB;
	if (a_bFullList) {
		for (const TypeEntry& rEntry : ms_aTypes)
			InitAssetsOfType(a_pVRB, rEntry.m_uiTag, rEntry.m_fnInit);
	} else {
		for (const ReducedEntry& rEntry : ms_aReducedTypes)
			InitAssetsOfType(a_pVRB, rEntry.m_uiTag, rEntry.m_fnInit);
	}

	for (TINT i = 0; i < a_pVRB->GetNumSections(); ++i) {
		const TVRB::SecInfo* pSecInfo = a_pVRB->GetSectionInfo(i);
		if (pSecInfo != TNULL && (pSecInfo->m_uiFlags & TVRB::SECFLAG_FREEAFTERINIT) != 0) a_pVRB->DeleteSection(i);
	}
	ms_pInitialisingVRB = TNULL;
}

void TAssetInit::DeinitAssets(TVRB* a_pVRB)
{
	for (TINT i = NUM_TYPES - 1; i >= 0; --i)
		InitAssetsOfType(a_pVRB, ms_aTypes[i].m_uiTag, ms_aTypes[i].m_fnDeinit);
}

void TAssetInit::InitAssetsOfType(TVRB* a_pVRB, TUINT32 a_uiTag, t_Handler a_fnHandler)
{
	if (a_fnHandler == TNULL) return;
	for (TINT i = 0; i < a_pVRB->GetNumSymbols(); ++i) {
		// Byte by byte: a shorter name ends before four bytes have been compared.
		const TCHAR* szName = a_pVRB->GetSymbolNameByIndex(i);
		TBOOL bMatch = szName != TNULL;
		for (TINT c = 0; c < 4 && bMatch; ++c)
			bMatch = TUINT8(szName[c]) == TUINT8(a_uiTag >> (8 * c));
		if (!bMatch) continue;

		void* pRecord = a_pVRB->GetSymbolAddress(a_pVRB->GetSymbolByIndex(i));
		TASSERT_MSG(pRecord != TNULL, "a record handled after its section was freed");
		if (pRecord != TNULL) a_fnHandler(pRecord);
	}
}

} // namespace Varen
