#include "engine/File/TAssetInit.h"

#include <algorithm>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TArray.h"

namespace Varen {

// The order matters: records refer to records of the types before them (materials to
// textures and effects, models to materials and keyframe libraries).
TAssetInit::TypeEntry TAssetInit::ms_aTypes[NUM_TYPES] = {
	{TMAKEFOUR("ttex"), TNULL, TNULL}, {TMAKEFOUR("tvdc"), TNULL, TNULL}, {TMAKEFOUR("tfxl"), TNULL, TNULL},
	{TMAKEFOUR("tmat"), TNULL, TNULL}, {TMAKEFOUR("tkey"), TNULL, TNULL}, {TMAKEFOUR("tmod"), TNULL, TNULL},
	{TMAKEFOUR("txui"), TNULL, TNULL}, {TMAKEFOUR("tfnt"), TNULL, TNULL}, {TMAKEFOUR("twld"), TNULL, TNULL},
	{TMAKEFOUR("tpma"), TNULL, TNULL}, {TMAKEFOUR("tpse"), TNULL, TNULL}, {TMAKEFOUR("tpef"), TNULL, TNULL},
};

namespace {


// A claimed byte range [m_uiStart, m_uiEnd).
struct Span
{
	TUINTPTR m_uiStart;
	TUINTPTR m_uiEnd;
	TBOOL m_bShared;
};

// The innermost claim scope of this thread: an initialisation's or a reader's.
thread_local TAssetInit::ClaimScope* s_pScope = TNULL;

Span ToSpan(const TAssetInit::Claim& a_rClaim)
{
	const TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(a_rClaim.m_pData);
	return {uiStart, uiStart + a_rClaim.m_uiSize, a_rClaim.m_eKind == TAssetInit::Claim::KIND_SHARED};
}

TBOOL IsSameShared(const Span& a_rFirst, const Span& a_rSecond)
{
	return a_rFirst.m_bShared && a_rSecond.m_bShared && a_rFirst.m_uiStart == a_rSecond.m_uiStart &&
	       a_rFirst.m_uiEnd == a_rSecond.m_uiEnd;
}

// The first span ending after a_uiStart; in a sorted disjoint array the ends are sorted too.
TINT FirstEndingAfter(const TArray<Span>& a_rSpans, TUINTPTR a_uiStart)
{
	TINT iLow = 0;
	TINT iHigh = a_rSpans.Size();
	while (iLow < iHigh) {
		const TINT iMiddle = (iLow + iHigh) / 2;
		if (a_rSpans[iMiddle].m_uiEnd <= a_uiStart) iLow = iMiddle + 1;
		else iHigh = iMiddle;
	}
	return iLow;
}

// The stored span that overlaps a_rSpan, or null.
const Span* Meeting(const TArray<Span>& a_rSpans, const Span& a_rSpan)
{
	const TINT i = FirstEndingAfter(a_rSpans, a_rSpan.m_uiStart);
	return (i < a_rSpans.Size() && a_rSpans[i].m_uiStart < a_rSpan.m_uiEnd) ? &a_rSpans[i] : TNULL;
}

// The claim lies in a section that stays after the initialisation.
TBOOL IsKept(const TVRB& a_rVRB, const TAssetInit::Claim& a_rClaim)
{
	const TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_rClaim.m_pData);
	for (TINT i = 0; i < a_rVRB.GetNumSections(); i++) {
		const TVRB::SecInfo* pInfo = a_rVRB.GetSectionInfo(i);
		const TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(pInfo->m_pData.Get());
		if (uiStart != 0 && uiAddress >= uiStart && uiAddress - uiStart < pInfo->m_uiSize)
			return (pInfo->m_uiFlags & TVRB::SECFLAG_FREEAFTERINIT) == 0;
	}
	// Not in the container at all: the caller checked its own spans.
	return TTRUE;
}

TBOOL MeetsStored(const TArray<Span>& a_rWritten, const TArray<Span>& a_rRead, const Span& a_rSpan, TBOOL a_bRead)
{
	const Span* pWritten = Meeting(a_rWritten, a_rSpan);
	if (pWritten != TNULL && (a_bRead || !IsSameShared(*pWritten, a_rSpan))) return TTRUE;
	return !a_bRead && Meeting(a_rRead, a_rSpan) != TNULL;
}

void InsertAt(TArray<Span>& a_rSpans, TINT a_iIndex, const Span& a_rSpan)
{
	a_rSpans.PushBack(a_rSpan);
	Span* pSpans = &a_rSpans[0];
	memmove(pSpans + a_iIndex + 1, pSpans + a_iIndex, sizeof(Span) * TUINTPTR(a_rSpans.Size() - 1 - a_iIndex));
	pSpans[a_iIndex] = a_rSpan;
}

void StoreWritten(TArray<Span>& a_rWritten, const Span& a_rSpan)
{
	const TINT i = FirstEndingAfter(a_rWritten, a_rSpan.m_uiStart);
	// Disjoint from what is stored, or the same shared bytes.
	if (i < a_rWritten.Size() && a_rWritten[i].m_uiStart < a_rSpan.m_uiEnd) return;
	InsertAt(a_rWritten, i, a_rSpan);
}

void StoreRead(TArray<Span>& a_rRead, const Span& a_rSpan)
{
	const TINT iFirst = FirstEndingAfter(a_rRead, a_rSpan.m_uiStart);
	Span oUnion = a_rSpan;
	TINT iLast = iFirst;
	for (; iLast < a_rRead.Size() && a_rRead[iLast].m_uiStart < oUnion.m_uiEnd; ++iLast) {
		if (a_rRead[iLast].m_uiStart < oUnion.m_uiStart) oUnion.m_uiStart = a_rRead[iLast].m_uiStart;
		if (a_rRead[iLast].m_uiEnd > oUnion.m_uiEnd) oUnion.m_uiEnd = a_rRead[iLast].m_uiEnd;
	}
	if (iLast == iFirst) {
		InsertAt(a_rRead, iFirst, oUnion);
		return;
	}
	a_rRead[iFirst] = oUnion;
	const TINT iRemoved = iLast - iFirst - 1;
	for (TINT i = iFirst + 1; i + iRemoved < a_rRead.Size(); ++i)
		a_rRead[i] = a_rRead[i + iRemoved];
	a_rRead.SetSize(a_rRead.Size() - iRemoved);
}

// The claims of one record against each other: sorted by start, each written span must begin
// where every span before it has ended (but for the same shared bytes), each read span where
// every written one has.
TBOOL AreDisjoint(const TAssetInit::Claim* a_pClaims, TINT a_iCount)
{
	struct Entry
	{
		Span m_oSpan;
		TBOOL m_bRead;
	};
	// Most records make a few claims: those are sorted on the stack.
	Entry aLocal[16];
	Entry* pEntries = a_iCount <= 16 ? aLocal : new Entry[a_iCount];
	TINT iCount = 0;
	for (TINT i = 0; i < a_iCount; ++i)
		if (a_pClaims[i].m_uiSize != 0)
			pEntries[iCount++] = {ToSpan(a_pClaims[i]), a_pClaims[i].m_eKind == TAssetInit::Claim::KIND_READ};
	std::sort(pEntries, pEntries + iCount, [](const Entry& a_rFirst, const Entry& a_rSecond) {
		if (a_rFirst.m_oSpan.m_uiStart != a_rSecond.m_oSpan.m_uiStart)
			return a_rFirst.m_oSpan.m_uiStart < a_rSecond.m_oSpan.m_uiStart;
		return a_rFirst.m_oSpan.m_uiEnd < a_rSecond.m_oSpan.m_uiEnd;
	});

	TBOOL bDisjoint = TTRUE;
	TUINTPTR uiWrittenEnd = 0;
	TUINTPTR uiReadEnd = 0;
	const Span* pLastWritten = TNULL;
	for (TINT i = 0; i < iCount && bDisjoint; ++i) {
		const Span& rSpan = pEntries[i].m_oSpan;
		if (pEntries[i].m_bRead) {
			bDisjoint = uiWrittenEnd <= rSpan.m_uiStart;
			if (rSpan.m_uiEnd > uiReadEnd) uiReadEnd = rSpan.m_uiEnd;
			continue;
		}
		bDisjoint = uiReadEnd <= rSpan.m_uiStart &&
		            (uiWrittenEnd <= rSpan.m_uiStart || IsSameShared(*pLastWritten, rSpan));
		if (rSpan.m_uiEnd > uiWrittenEnd) uiWrittenEnd = rSpan.m_uiEnd;
		pLastWritten = &rSpan;
	}
	if (pEntries != aLocal) delete[] pEntries;
	return bDisjoint;
}

} // namespace

// Claims of the records of the scope so far, both sorted and disjoint: written bytes (shared
// bytes several records claim are kept once) and the union of read bytes.
struct TAssetInit::ClaimScope::Spans
{
	TArray<Span> m_oWritten{64, 0};
	TArray<Span> m_oRead{64, 0};
};

TAssetInit::ClaimScope::ClaimScope(const TVRB* a_pVRB) : m_pVRB(a_pVRB), m_pSpans(new Spans), m_pOuter(s_pScope)
{
	s_pScope = this;
}

TAssetInit::ClaimScope::~ClaimScope()
{
	TASSERT(s_pScope == this);
	s_pScope = m_pOuter;
	delete m_pSpans;
}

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

void TAssetInit::InitAssets(TVRB* a_pVRB, TBOOL a_bFullList, TUINT8, const TCHAR* a_szRequester)
{
	const TCHAR* szOuterRequester = ms_szInitialisingRequester;
	ms_szInitialisingRequester = a_szRequester;
	ms_pInitialisingVRB = a_pVRB;
	ClaimScope oClaims(a_pVRB);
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
	ms_szInitialisingRequester = szOuterRequester;
}

TBOOL TAssetInit::ClaimRecord(const Claim* a_pClaims, TINT a_iCount)
{
	if (s_pScope == TNULL) return TTRUE;
	TArray<Span>& rWritten = s_pScope->m_pSpans->m_oWritten;
	TArray<Span>& rRead = s_pScope->m_pSpans->m_oRead;
	for (TINT i = 0; i < a_iCount; ++i) {
		if (a_pClaims[i].m_uiSize == 0) continue;
		if (s_pScope->m_pVRB != TNULL && !IsKept(*s_pScope->m_pVRB, a_pClaims[i])) return TFALSE;
		if (MeetsStored(rWritten, rRead, ToSpan(a_pClaims[i]), a_pClaims[i].m_eKind == Claim::KIND_READ)) return TFALSE;
	}
	if (!AreDisjoint(a_pClaims, a_iCount)) return TFALSE;
	for (TINT i = 0; i < a_iCount; ++i) {
		if (a_pClaims[i].m_uiSize == 0) continue;
		if (a_pClaims[i].m_eKind == Claim::KIND_READ) StoreRead(rRead, ToSpan(a_pClaims[i]));
		else StoreWritten(rWritten, ToSpan(a_pClaims[i]));
	}
	return TTRUE;
}

void TAssetInit::DeinitAssets(TVRB* a_pVRB)
{
	for (TINT i = NUM_TYPES - 1; i >= 0; --i)
		InitAssetsOfType(a_pVRB, ms_aTypes[i].m_uiTag, ms_aTypes[i].m_fnDeinit);
}

TBOOL TAssetInit::HasDeinitHandler(TUINT32 a_uiTag)
{
	for (const TypeEntry& rEntry : ms_aTypes)
		if (rEntry.m_uiTag == a_uiTag) return rEntry.m_fnDeinit != TNULL;
	return TFALSE;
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

		const TVRB::TVRBSymbol* pSymbol = a_pVRB->GetSymbolByIndex(i);
		void* pRecord = a_pVRB->GetSymbolAddress(pSymbol);
		TASSERT_MSG(pRecord != TNULL, "a record handled after its section was freed");
		if (pRecord == TNULL) continue;
		// Every record type is made of 4-byte fields.
		if ((reinterpret_cast<TUINTPTR>(pRecord) & (TVRBSpan::RECORD_ALIGNMENT - 1)) != 0) {
			TASSERT(!"a record is not aligned to 4 bytes: it is not handled");
			continue;
		}
		// A record whose section goes after the initialisation could never be deinitialised.
		if (a_pVRB == ms_pInitialisingVRB && HasDeinitHandler(a_uiTag) &&
		    (a_pVRB->GetSectionInfo(pSymbol->m_iSection)->m_uiFlags & TVRB::SECFLAG_FREEAFTERINIT) != 0) {
			TASSERT(!"a record lies in a section freed after initialisation: it is not handled");
			continue;
		}
		a_fnHandler(pRecord);
	}
}

} // namespace Varen
