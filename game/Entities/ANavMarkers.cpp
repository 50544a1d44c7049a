/*
 * Checks the marker data of a level once when it is loaded, then answers searches and set
 * operations straight from that data. The constructor accepts or refuses the whole record and
 * notes for each marker whether its links are usable; FindNearestEnabled relies on those notes.
 * Sets are not checked up front: each set operation goes through GetSoundSet, which tests the
 * requested set on every call. The enabled bits that SetSetEnabled writes are the ones the search
 * reads.
 */
#include "game/Entities/ANavMarkers.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

ANavMarkers* ANavMarkers::ms_pInstance = TNULL;

namespace {

// The markers' flags are written at run time: the marker array may lie on no record that is read,
// a_pRecord being the record or one set.
template <class T>
TBOOL ClaimMarkers(const TVRB* a_pVRB, const ANavMarkers::Data& a_rData, const T* a_pRecord)
{
	TAssetInit::ClaimScope oScope(a_pVRB);
	const TAssetInit::Claim aClaims[] = {
		{a_pRecord, sizeof(T), TAssetInit::Claim::KIND_READ},
		{a_rData.m_pMarkers.Get(), TUINT32(a_rData.m_iCount) * TUINT32(sizeof(ANavMarkers::Marker)), TAssetInit::Claim::KIND_OWNED},
	};
	return TAssetInit::ClaimRecord(aClaims, 2);
}

} // namespace

ANavMarkers::ANavMarkers(const TVRB* a_pVRB) : m_pData(TNULL), m_pVRB(a_pVRB)
{
	TASSERT(ms_pInstance == TNULL);
	ms_pInstance = this;
	Data* pData = a_pVRB != TNULL ? static_cast<Data*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pData == TNULL) return;
	// The order matters: the record must be known to lie in the container before its marker
	// pointer and count are read, and the array must fit before it is claimed.
	if (!TVRBSpan::IsArrayOf(a_pVRB, pData, 1) || !TVRBSpan::IsArrayOf(a_pVRB, pData->m_pMarkers.Get(), pData->m_iCount) ||
	    !ClaimMarkers(a_pVRB, *pData, pData)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "NavMarkers.vrb: the marker array is malformed or lies on its record; the level has no navigation markers");
		return;
	}
	// Set before the loop because IsMarker reads the array's start and count through m_pData.
	m_pData = pData;
	m_vecMarkerSound.resize(size_t(pData->m_iCount));
	TINT iBad = 0;
	for (TINT i = 0; i < pData->m_iCount; i++) {
		const Marker& rMarker = pData->m_pMarkers.Get()[i];
		const TBOOL bSound = (rMarker.m_pPrev.Get() == TNULL || IsMarker(rMarker.m_pPrev.Get())) &&
		                     (rMarker.m_pNext.Get() == TNULL || IsMarker(rMarker.m_pNext.Get()));
		m_vecMarkerSound[size_t(i)] = bSound;
		if (!bSound) iBad++;
	}
	if (iBad > 0) TUtil::Log(TUtil::LOGLEVEL_ERROR, "NavMarkers.vrb: %d of %d markers link outside the marker array and are skipped", iBad, pData->m_iCount);
}

ANavMarkers::~ANavMarkers()
{
	// Leaves the pointer alone if another instance has taken it over.
	if (ms_pInstance == this) ms_pInstance = TNULL;
}

TBOOL ANavMarkers::IsMarker(const Marker* a_pMarker) const
{
	// Works on integer addresses because the pointer may lie outside the array, where pointer
	// subtraction is undefined. The remainder test refuses an address that falls inside a marker,
	// such as half a marker past the start.
	const TUINTPTR uiFirst = reinterpret_cast<TUINTPTR>(m_pData->m_pMarkers.Get());
	const TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pMarker);
	return uiAddress >= uiFirst && (uiAddress - uiFirst) % sizeof(Marker) == 0 &&
	       (uiAddress - uiFirst) / sizeof(Marker) < TUINTPTR(m_pData->m_iCount);
}

const ANavMarkers::Marker* ANavMarkers::FindNearestEnabled(const TVector4& a_rvPosition) const
{
	if (m_pData == TNULL) return TNULL;
	const Marker* pBest = TNULL;
	TFLOAT fBest = 0.0f;
	for (TINT i = 0; i < m_pData->m_iCount; i++) {
		const Marker& rMarker = m_pData->m_pMarkers.Get()[i];
		if (!m_vecMarkerSound[size_t(i)] || !(rMarker.m_uiFlags & Marker::FLAG_Enabled)) continue;
		const TFLOAT fX = rMarker.m_vPosition.x - a_rvPosition.x;
		const TFLOAT fY = rMarker.m_vPosition.y - a_rvPosition.y;
		const TFLOAT fZ = rMarker.m_vPosition.z - a_rvPosition.z;
		const TFLOAT fDistance = fX * fX + fY * fY + fZ * fZ;
		// Squared distances order the same as real ones, so no root is needed. The strict
		// comparison keeps the lower index on a tie.
		if (pBest == TNULL || fDistance < fBest) {
			pBest = &rMarker;
			fBest = fDistance;
		}
	}
	return pBest;
}

const ANavMarkers::NavSet* ANavMarkers::GetSoundSet(TINT a_iSet) const
{
	if (m_pData == TNULL || a_iSet < 0) return TNULL;
	// The sum is made in 64 bits so that the largest index cannot overflow. Asking for a_iSet + 1
	// sets covers the wanted one.
	if (!TVRBSpan::IsArrayOf(m_pVRB, m_pData->m_pSets.Get(), TINT64(a_iSet) + 1)) return TNULL;
	const NavSet* pSet = m_pData->m_pSets.Get() + a_iSet;
	if (!ClaimMarkers(m_pVRB, *m_pData, pSet)) return TNULL;
	// An empty set passes before its marker pointer is looked at, so callers must go by the count
	// and not by the pointer.
	if (pSet->m_iCount == 0) return pSet;
	if (pSet->m_iCount < 0 || !IsMarker(pSet->m_pMarkers.Get())) return TNULL;
	const TINT iFirst = TINT(pSet->m_pMarkers.Get() - m_pData->m_pMarkers.Get());
	// Comparing with what is left after the first marker avoids adding two counts that could
	// overflow. With 10 markers and a set starting at index 7, a count of 3 passes and 4 is
	// refused.
	return pSet->m_iCount <= m_pData->m_iCount - iFirst ? pSet : TNULL;
}

TBOOL ANavMarkers::SetSetEnabled(TINT a_iSet, TBOOL a_bEnabled)
{
	const NavSet* pSet = GetSoundSet(a_iSet);
	if (pSet == TNULL) return TFALSE;
	for (TINT i = 0; i < pSet->m_iCount; i++) {
		Marker& rMarker = pSet->m_pMarkers.Get()[i];
		if (a_bEnabled) rMarker.m_uiFlags |= Marker::FLAG_Enabled;
		else rMarker.m_uiFlags &= ~Marker::FLAG_Enabled;
	}
	return TTRUE;
}

TINT ANavMarkers::GetSetMarkerCount(TINT a_iSet) const
{
	const NavSet* pSet = GetSoundSet(a_iSet);
	return pSet != TNULL ? pSet->m_iCount : 0;
}

ANavMarkers::Marker* ANavMarkers::GetSetMarkers(TINT a_iSet) const
{
	const NavSet* pSet = GetSoundSet(a_iSet);
	return pSet != TNULL ? pSet->m_pMarkers.Get() : TNULL;
}
