/*
 * Keeps resources in one fixed table whose indexes are the ids, so an id stays good for lookup
 * while the data behind it is replaced. Handles change counts through the singleton, which finds
 * the entry and lets it manage its own flags, data and container. An entry goes from free to
 * initialised and loaded, then back to free, or to destroyed first if references remain. The used
 * count must fall exactly once per entry, either in DestroyResource or when DecRefCount drops the
 * last reference.
 */
#include "engine/File/T2ResourceManager.h"

#include <atomic>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/Windows/TThread.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TErrorTable.h"

namespace Varen {

namespace {

// A waiter in GetData may notice finished data up to about this much late.
constexpr TUINT32 LOAD_POLL_MILLISECONDS = 100;

// Without a manager this does nothing, so handles may exist before it is built or after it is
// gone, but references taken then are not counted.
void AddReference(TINT32 a_iID)
{
	if (a_iID != T2ResourcePtr::IDINVALID && T2ResourceManager::GetSingleton() != TNULL)
		T2ResourceManager::GetSingleton()->IncRefCount(a_iID);
}

void DropReference(TINT32 a_iID)
{
	if (a_iID != T2ResourcePtr::IDINVALID && T2ResourceManager::GetSingleton() != TNULL)
		T2ResourceManager::GetSingleton()->DecRefCount(a_iID);
}

} // namespace

// Expects a fully cleared entry and overwrites the flags, so it must run before SetData adds
// FLAG_LOADED. A name may have at most 47 characters, leaving one for the terminator.
void T2ResourceData::Init(const TCHAR* a_pName, t_ResourceCallback a_fnCreateDestroyCallbk, void* a_pUserData)
{
	TASSERT(m_fnCreateDestroyCallbk == TNULL);
	TASSERT(m_pResourceName[0] == '\0');
	TASSERT(m_pData == TNULL);
	TASSERT(m_iFlags == 0);
	TASSERT(m_iRefCount == 0);
	TASSERT(a_fnCreateDestroyCallbk != TNULL);
	TASSERT(T2String8::IsLowerCase(a_pName));
	TASSERT(T2String8::Length(a_pName) < MAX_RESOURCE_NAME);
	T2String8::CopySafe(m_pResourceName, a_pName, MAX_RESOURCE_NAME);
	m_fnCreateDestroyCallbk = a_fnCreateDestroyCallbk;
	m_pUserData = a_pUserData;
	m_iFlags = FLAG_INITIALISED;
}

void T2ResourceData::Destroy()
{
	TASSERT(HasFlag(FLAG_INITIALISED));
	m_iFlags &= ~FLAG_INITIALISED;
	// Must come before the callback and user value are cleared, since Unload may still have to
	// call the callback with them.
	Unload();
	TASSERT(m_pData == TNULL);
	m_fnCreateDestroyCallbk = TNULL;
	m_pUserData = TNULL;
	m_pSourceVRB = TNULL;
	if (m_iRefCount > 0) {
		// Held out of use, under its name, until the last reference goes.
		m_iFlags = FLAG_DESTROYED;
	} else {
		m_iFlags = 0;
		m_pResourceName[0] = '\0';
	}
}

// Without FLAG_LOADED nothing happens. Data handed in through SetData has no own container, so its
// pointer is merely dropped and the callback is not called.
void T2ResourceData::Unload()
{
	if (!HasFlag(FLAG_LOADED)) return;
	m_iFlags &= ~(FLAG_LOADED | FLAG_LOADING);
	if (m_pOwnVRB != TNULL) {
		TASSERT(TNULL != m_fnCreateDestroyCallbk);
		// The callback runs while the container is still open, because the data may lie inside it.
		if (m_fnCreateDestroyCallbk != TNULL) m_fnCreateDestroyCallbk(m_pUserData, m_pOwnVRB, TFALSE);
		delete m_pOwnVRB;
		m_pOwnVRB = TNULL;
	}
	m_pData = TNULL;
}

// Does nothing on an entry already loaded or loading, so a reload must unload first. If the file
// fails or the callback returns null, the container is deleted and the entry stays registered
// without FLAG_LOADED.
void T2ResourceData::Load(const TCHAR* a_szFileName)
{
	if (HasAnyFlag(FLAG_LOADED | FLAG_LOADING)) return;
	m_pOwnVRB = new TVRB();
	if (m_pOwnVRB->Load(a_szFileName, 0) == TVRB::ERROR_OK) {
		TASSERT(TNULL != m_fnCreateDestroyCallbk);
		void* pData = (m_fnCreateDestroyCallbk != TNULL) ? m_fnCreateDestroyCallbk(m_pUserData, m_pOwnVRB, TTRUE) : TNULL;
		if (pData != TNULL) {
			m_pData = pData;
			m_iFlags |= FLAG_LOADED;
			return;
		}
	}
	delete m_pOwnVRB;
	m_pOwnVRB = TNULL;
}

void T2ResourceData::SetData(void* a_pData)
{
	Unload();
	m_pData = a_pData;
	// Even null data counts as loaded. An entry that was initialised and loading (0x4 | 0x2 = 0x6)
	// ends as 0x5.
	m_iFlags = (m_iFlags | FLAG_LOADED) & ~FLAG_LOADING;
}

void* T2ResourceData::GetData()
{
	if (HasFlag(FLAG_LOADED)) return m_pData;
	TASSERT(HasFlag(FLAG_LOADING));
	// Nothing would ever load it: waiting would not end.
	if (!HasFlag(FLAG_LOADING)) return TNULL;
	// The flag is set elsewhere, so each pass must really read it again; acquire order keeps the
	// read of m_pData below from moving ahead of the check.
	std::atomic_ref<TINT32> oFlags(m_iFlags);
	while ((oFlags.load(std::memory_order_acquire) & FLAG_LOADED) == 0)
		TThread::Sleep(LOAD_POLL_MILLISECONDS);
	return m_pData;
}

T2ResourcePtr::T2ResourcePtr(TINT32 a_iID) : m_iID(a_iID)
{
	AddReference(m_iID);
}

T2ResourcePtr::T2ResourcePtr(const T2ResourcePtr& a_rOther) : m_iID(a_rOther.m_iID)
{
	AddReference(m_iID);
}

T2ResourcePtr::~T2ResourcePtr()
{
	DropReference(m_iID);
}

T2ResourcePtr& T2ResourcePtr::operator=(const T2ResourcePtr& a_rOther)
{
	// The new reference first, so that assigning a handle to itself keeps its entry.
	AddReference(a_rOther.m_iID);
	DropReference(m_iID);
	m_iID = a_rOther.m_iID;
	return *this;
}

void T2ResourcePtr::Create(const TCHAR* a_pName, void* a_pData, t_ResourceCallback a_fnCallback, void* a_pUserData)
{
	TASSERT_SITE(m_iID == IDINVALID, "!\"resource already created!\"", "TASSERT");
	if (m_iID != IDINVALID || T2ResourceManager::GetSingleton() == TNULL) return;
	// When the table is full this stores 0, leaving the handle null.
	m_iID = T2ResourceManager::GetSingleton()->CreateResource(a_pName, a_pData, a_fnCallback, a_pUserData);
}

void T2ResourcePtr::DestroyResource()
{
	TASSERT(T2ResourcePtr::IDINVALID != m_iID);
	if (m_iID == IDINVALID || T2ResourceManager::GetSingleton() == TNULL) return;
	T2ResourceManager::GetSingleton()->DestroyResource(m_iID);
	// The creating handle holds no reference: it forgets the id without dropping one.
	m_iID = IDINVALID;
}

void T2ResourcePtr::Release()
{
	DropReference(m_iID);
	m_iID = IDINVALID;
}

// The table has at least one entry because entry 0 is always written; with a size of 1 no resource
// can be created.
T2ResourceManager::T2ResourceManager(TINT a_iMaxNumResources)
	: m_iMaxNumResources(a_iMaxNumResources > 1 ? a_iMaxNumResources : 1), m_iNumUsedResources(0), m_iSearchHint(0)
{
	TASSERT(s_pSingleton == TNULL);
	m_pData = new T2ResourceData[m_iMaxNumResources];
	// The entry type has no initialisers, and both IsFree and the checks in Init rely on zeroed
	// fields.
	memset(static_cast<void*>(m_pData), 0, sizeof(T2ResourceData) * m_iMaxNumResources);
	// Marked initialised so that IsFree rejects it and the search passes over it; it is not
	// included in m_iNumUsedResources.
	m_pData[0].m_iFlags = T2ResourceData::FLAG_INITIALISED;
	s_pSingleton = this;
}

T2ResourceManager::~T2ResourceManager()
{
	TASSERT(s_pSingleton != TNULL);
	delete[] m_pData;
	if (s_pSingleton == this) s_pSingleton = TNULL;
}

// Starting after the last entry handed out delays reuse of freed ids. In a fresh table entry 0 is
// refused, 1 is returned and the hint becomes 2. With 8 entries and a hint of 8 the first loop is
// empty, and the second searches from the start.
TINT32 T2ResourceManager::FindUnusedResource()
{
	TASSERT(m_iNumUsedResources < m_iMaxNumResources);
	TINT32 iHint = m_iSearchHint;
	for (TINT32 i = iHint; i < m_iMaxNumResources; ++i) {
		if (!m_pData[i].IsFree()) continue;
		m_iSearchHint = i + 1;
		return i;
	}
	for (TINT32 i = 0; i < iHint && i < m_iMaxNumResources; ++i) {
		if (!m_pData[i].IsFree()) continue;
		m_iSearchHint = i + 1;
		return i;
	}
	TASSERT_SITE(TFALSE, "!\"Should never get here\"", "TASSERT");
	return 0;
}

// Names are not checked for duplicates; FindResource returns the lowest id among equal names.
TINT32 T2ResourceManager::CreateResource(const TCHAR* a_pName, void* a_pData, t_ResourceCallback a_fnCallback,
                                         void* a_pUserData)
{
	TINT32 iID = FindUnusedResource();
	if (iID == 0) {
		if (TErrorTable::GetSingleton() != TNULL)
			TErrorTable::GetSingleton()->AddError("couldnt create resource '%s' because we have reached our max (%d)",
			                                      a_pName, m_iMaxNumResources);
		return 0;
	}
	TASSERT(TFALSE == m_pData[iID].HasFlag(T2ResourceData::FLAG_INITIALISED));
	m_iNumUsedResources++;
	m_pData[iID].Init(a_pName, a_fnCallback, a_pUserData);
	m_pData[iID].SetData(a_pData);
	m_pData[iID].m_pSourceVRB = TAssetInit::GetInitialisingVRB();
	return iID;
}

void T2ResourceManager::DestroyResource(TINT32 a_iID)
{
	if (a_iID == T2ResourcePtr::IDINVALID) return;
	TASSERT(a_iID >= 0);
	TASSERT(a_iID < m_iMaxNumResources);
	if (!IsValidID(a_iID)) return;
	T2ResourceData& rData = m_pData[a_iID];
	TASSERT_SITE(rData.HasFlag(T2ResourceData::FLAG_INITIALISED), "HasFlag( FLAG_INITIALISED )", "TASSERT");
	// A second destroy would count the entry out twice.
	if (!rData.HasFlag(T2ResourceData::FLAG_INITIALISED)) return;
	rData.Destroy();
	// With references left, the entry still occupies its slot and stays counted until DecRefCount
	// frees it.
	if (rData.m_iRefCount == 0) m_iNumUsedResources--;
}

void T2ResourceManager::IncRefCount(TINT32 a_iResourceID)
{
	if (a_iResourceID == T2ResourcePtr::IDINVALID) return;
	TASSERT(a_iResourceID >= 0);
	TASSERT(a_iResourceID < m_iMaxNumResources);
	if (!IsValidID(a_iResourceID)) return;
	m_pData[a_iResourceID].m_iRefCount++;
	TASSERT(m_pData[a_iResourceID].m_iRefCount > 0);
}

// Reaching zero frees only an entry already destroyed; a live one stays registered with no
// references until DestroyResource.
void T2ResourceManager::DecRefCount(TINT32 a_iResourceID)
{
	if (a_iResourceID == T2ResourcePtr::IDINVALID) return;
	TASSERT(a_iResourceID >= 0);
	TASSERT(a_iResourceID < m_iMaxNumResources);
	if (!IsValidID(a_iResourceID)) return;
	T2ResourceData* pData = &m_pData[a_iResourceID];
	pData->m_iRefCount--;
	TASSERT(pData->m_iRefCount >= 0);
	// A negative count would make IsFree false for good and miss the test for zero below.
	if (pData->m_iRefCount < 0) pData->m_iRefCount = 0;
	if (pData->m_iRefCount == 0 && pData->HasFlag(T2ResourceData::FLAG_DESTROYED)) {
		// Destroy left this as the only flag, so clearing it makes the entry free.
		pData->m_iFlags &= ~T2ResourceData::FLAG_DESTROYED;
		m_iNumUsedResources--;
		pData->m_pResourceName[0] = '\0';
	}
}

T2ResourceData* T2ResourceManager::GetResourceData(TINT32 a_iID)
{
	TASSERT(a_iID != T2ResourcePtr::IDINVALID);
	TASSERT(a_iID >= 0);
	TASSERT(a_iID < m_iMaxNumResources);
	if (a_iID == T2ResourcePtr::IDINVALID || !IsValidID(a_iID)) return TNULL;
	TASSERT(TFALSE == m_pData[a_iID].HasFlag(T2ResourceData::FLAG_DESTROYED));
	TASSERT(TTRUE == m_pData[a_iID].HasFlag(T2ResourceData::FLAG_INITIALISED));
	return &m_pData[a_iID];
}

// May block while the entry is loading. A destroyed entry has neither load flag, so it yields
// null.
void* T2ResourceManager::GetData(TINT32 a_iID)
{
	TASSERT(a_iID >= 0);
	TASSERT(a_iID < m_iMaxNumResources);
	if (a_iID == T2ResourcePtr::IDINVALID || !IsValidID(a_iID)) return TNULL;
	TASSERT(TFALSE == m_pData[a_iID].HasFlag(T2ResourceData::FLAG_DESTROYED));
	TASSERT(TTRUE == m_pData[a_iID].HasFlag(T2ResourceData::FLAG_INITIALISED));
	return m_pData[a_iID].GetData();
}

void T2ResourceManager::FindResource(T2ResourcePtr& a_rResource, const TCHAR* a_szName)
{
	TASSERT(T2String8::IsLowerCase(a_szName));
	for (TINT32 i = 1; i < m_iMaxNumResources; ++i) {
		const T2ResourceData& rData = m_pData[i];
		// Destroyed entries keep their name but lose FLAG_INITIALISED, so they are not found.
		if (rData.HasFlag(T2ResourceData::FLAG_INITIALISED) && T2String8::CompareNoCase(rData.GetName(), a_szName) == 0) {
			// The temporary's reference goes at the end of the statement, leaving the one taken by
			// the assignment.
			a_rResource = T2ResourcePtr(i);
			return;
		}
	}
	a_rResource.Release();
}

// TTRUE means the name was found; whether the load worked shows in the entry's FLAG_LOADED.
// Existing handles keep their id and see the new data.
TBOOL T2ResourceManager::ReloadResource(const TCHAR* a_szName, const TCHAR* a_szFileName)
{
	T2ResourcePtr oResource;
	FindResource(oResource, a_szName);
	if (!oResource.IsValid()) return TFALSE;
	T2ResourceData& rData = m_pData[oResource.GetID()];
	rData.Unload();
	rData.Load(a_szFileName);
	oResource.Release();
	return TTRUE;
}

void T2ResourceManager::SetResourceData(const T2ResourcePtr& a_rResource, T2ResourcePtr& a_rOut, void* a_pData)
{
	T2ResourceData* pData = GetResourceData(a_rResource.GetID());
	if (pData == TNULL) return;
	pData->SetData(a_pData);
	a_rOut.m_iID = a_rResource.GetID();
}

void T2ResourceManager::ForEachLoaded(t_ForEachFunc a_fnFunc, void* a_pUserData)
{
	// HasFlag wants both bits, so an entry with 0x4 alone is skipped.
	for (TINT32 i = 1; i < m_iMaxNumResources; ++i)
		if (m_pData[i].HasFlag(T2ResourceData::FLAG_INITIALISED | T2ResourceData::FLAG_LOADED))
			a_fnFunc(a_pUserData, m_pData[i].m_pData);
}

// The caller owns the snapshot and releases it with FreeState. Its pointer must be null or an
// earlier snapshot's array, as it is deleted first. The name field holds 24 characters against the
// entry's 48, so long names do not fit whole.
void T2ResourceManager::SaveState(T2ResourceStateSnapshot* a_State)
{
	TASSERT(TNULL == a_State->m_ResourceStates);
	FreeState(a_State);
	a_State->m_iMaxNumResources = m_iMaxNumResources;
	a_State->m_iNumUsedResources = m_iNumUsedResources;
	a_State->m_ResourceStates = new T2ResourceState[m_iMaxNumResources];
	for (TINT32 i = 0; i < m_iMaxNumResources; ++i) {
		T2ResourceState& rState = a_State->m_ResourceStates[i];
		T2String8::CopySafe(rState.m_szName, m_pData[i].GetName(), TINT(sizeof(rState.m_szName)));
		rState.m_iFlags = m_pData[i].m_iFlags;
		rState.m_iRefCount = m_pData[i].m_iRefCount;
	}
}

// Only counts and flags are compared, not names or data: a resource replaced by another in the
// same slot with equal flags and references still matches.
TBOOL T2ResourceManager::CompareState(const T2ResourceStateSnapshot* a_State) const
{
	if (a_State->m_ResourceStates == TNULL || a_State->m_iMaxNumResources != m_iMaxNumResources) return TFALSE;
	if (a_State->m_iNumUsedResources != m_iNumUsedResources) return TFALSE;
	for (TINT32 i = 0; i < m_iMaxNumResources; ++i) {
		const T2ResourceState& rState = a_State->m_ResourceStates[i];
		if (rState.m_iFlags != m_pData[i].m_iFlags || rState.m_iRefCount != m_pData[i].m_iRefCount) return TFALSE;
	}
	return TTRUE;
}

void T2ResourceManager::FreeState(T2ResourceStateSnapshot* a_State)
{
	delete[] a_State->m_ResourceStates;
	// Lets a second call, or a new SaveState, find nothing to delete.
	a_State->m_ResourceStates = TNULL;
}

} // namespace Varen
