/*
 * Keeps two collections of material records. A linked list through the records serves lookup by
 * name, and an address-sorted array holds the tracked ones, so that membership can be tested by
 * binary search without reading the record. The constructor sets the singleton before it installs
 * the normal and reduced asset handlers, and the destructor removes the handlers first.
 */
#include "engine/Platform/DX11/TMaterialManager.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

TMaterialManager::TMaterialManager() : m_pHead(TNULL), m_oRecords(64, 0)
{
	TASSERT(TNULL == s_pSingleton);
	s_pSingleton = this;
	TAssetInit::SetHandlers(TMAKEFOUR("tmat"), &TMaterialRecord::InitHandler, &TMaterialRecord::DeinitHandler);
	TAssetInit::SetReducedInitHandler(TMAKEFOUR("tmat"), &TMaterialRecord::ReducedInitHandler);
}

TMaterialManager::~TMaterialManager()
{
	TAssetInit::SetHandlers(TMAKEFOUR("tmat"), TNULL, TNULL);
	TAssetInit::SetReducedInitHandler(TMAKEFOUR("tmat"), TNULL);
	TASSERT(TNULL != s_pSingleton);
	s_pSingleton = TNULL;
}

TMaterialRecord* TMaterialManager::FindMaterial(const TCHAR* a_pName) const
{
	TASSERT(T2String8::IsLowerCase( a_pName ));
	for (TMaterialRecord* pMat = m_pHead; pMat != TNULL; pMat = pMat->m_pNext)
		if (strcmp(pMat->m_szName, a_pName) == 0) return pMat;
	return TNULL;
}

// The record must not be linked yet: adding the head again would make it its own successor, and
// FindMaterial could loop.
void TMaterialManager::AddMaterial(TMaterialRecord* a_pMat)
{
	a_pMat->m_pPrev = TNULL;
	a_pMat->m_pNext = m_pHead;
	if (m_pHead != TNULL) m_pHead->m_pPrev = a_pMat;
	m_pHead = a_pMat;
}

void TMaterialManager::RemoveMaterial(TMaterialRecord* a_pMat)
{
	TASSERT(TNULL != a_pMat);
	// Relies on m_pPrev being null in a record that never joined; no list walk checks it.
	if (a_pMat == TNULL || (a_pMat != m_pHead && a_pMat->m_pPrev.GetAddress() == 0)) return;
	TMaterialRecord* pNext = a_pMat->m_pNext;
	TMaterialRecord* pPrev = a_pMat->m_pPrev;
	if (pPrev != TNULL) pPrev->m_pNext = pNext;
	else m_pHead = pNext;
	if (pNext != TNULL) pNext->m_pPrev = pPrev;
	a_pMat->m_pNext = TNULL;
	a_pMat->m_pPrev = TNULL;
}

// Lower bound by halving. For 0x200 in 0x100, 0x200, 0x300 the range shrinks from 0-3 to 0-1 to
// 1-1 and gives slot 1; an address above all gives Size().
TINT TMaterialManager::FindRecordSlot(const TMaterialRecord* a_pRecord) const
{
	TINT iLow = 0;
	TINT iHigh = m_oRecords.Size();
	while (iLow < iHigh) {
		const TINT iMiddle = (iLow + iHigh) / 2;
		if (m_oRecords[iMiddle] < a_pRecord) iLow = iMiddle + 1;
		else iHigh = iMiddle;
	}
	return iLow;
}

void TMaterialManager::TrackRecord(TMaterialRecord* a_pRecord)
{
	const TINT iSlot = FindRecordSlot(a_pRecord);
	if (iSlot < m_oRecords.Size() && m_oRecords[iSlot] == a_pRecord) return;
	// Grows the array by one, then shifts the tail up from the end. Adding 0x180 to 0x100, 0x200
	// moves 0x200 to slot 2 and fills slot 1.
	m_oRecords.PushBack(a_pRecord);
	for (TINT i = m_oRecords.Size() - 1; i > iSlot; --i)
		m_oRecords[i] = m_oRecords[i - 1];
	m_oRecords[iSlot] = a_pRecord;
}

TBOOL TMaterialManager::UntrackRecord(TMaterialRecord* a_pRecord)
{
	const TINT iSlot = FindRecordSlot(a_pRecord);
	if (iSlot >= m_oRecords.Size() || m_oRecords[iSlot] != a_pRecord) return TFALSE;
	for (TINT i = iSlot; i + 1 < m_oRecords.Size(); ++i)
		m_oRecords[i] = m_oRecords[i + 1];
	m_oRecords.SetSize(m_oRecords.Size() - 1);
	return TTRUE;
}

void TMaterialManager::ForgetTexture(const TTexture* a_pTexture)
{
	for (TINT i = 0; i < m_oRecords.Size(); i++) m_oRecords[i]->ForgetTexture(a_pTexture);
}

// Hooks are static, so they can be set before a manager exists and outlast it.
void TMaterialManager::SetCreateHook(t_CreateHook a_fnHook, void* a_pUserData)
{
	ms_fnCreateHook = a_fnHook;
	ms_pCreateUserData = a_pUserData;
}

void TMaterialManager::SetDestroyHook(t_DestroyHook a_fnHook, void* a_pUserData)
{
	ms_fnDestroyHook = a_fnHook;
	ms_pDestroyUserData = a_pUserData;
}

void TMaterialManager::GetCreateHook(t_CreateHook& a_rfnHook, void*& a_rpUserData)
{
	a_rfnHook = ms_fnCreateHook;
	a_rpUserData = ms_pCreateUserData;
}

void TMaterialManager::GetDestroyHook(t_DestroyHook& a_rfnHook, void*& a_rpUserData)
{
	a_rfnHook = ms_fnDestroyHook;
	a_rpUserData = ms_pDestroyUserData;
}

} // namespace Varen
