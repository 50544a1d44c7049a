/*
 * Keeps the list of loaded keyframe libraries and connects it to the asset system. Libraries
 * arrive through the "tkey" handlers, from a container already in memory, or from a file loaded
 * here, and Add links and counts each one that was created. The handlers are static and reach the
 * list through the singleton, so they do nothing once it is cleared. Unloading unlinks a library
 * before deleting it.
 */
#include "engine/Render/TKeyframeLibraryManager.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

TKeyframeLibraryManager::TKeyframeLibraryManager() : m_iNumLibraries(0)
{
	TASSERT(ms_pSingleton == TNULL);
	ms_pSingleton = this;
	TAssetInit::SetHandlers(TMAKEFOUR("tkey"), &InitRecord, &DeinitRecord);
}

TKeyframeLibraryManager::~TKeyframeLibraryManager()
{
	m_oLibraries.RemoveAll();
	// A manager that is no longer the current one leaves the handlers and the singleton of its
	// successor alone.
	if (ms_pSingleton == this)
	{
		TAssetInit::SetHandlers(TMAKEFOUR("tkey"), TNULL, TNULL);
		ms_pSingleton = TNULL;
	}
}

TBOOL TKeyframeLibraryManager::Holds(const TKeyframeLibrary* a_pLibrary) const
{
	// Compares addresses without reading through the argument, so a pointer to a deleted library
	// can be asked about.
	for (auto it = m_oLibraries.Begin(); it != m_oLibraries.End(); ++it)
		if (&*it == a_pLibrary) return TTRUE;
	return TFALSE;
}

TKeyframeLibrary* TKeyframeLibraryManager::GetLibrary(const TCHAR* a_szName) const
{
	if (a_szName == TNULL) return TNULL;
	for (auto it = m_oLibraries.Begin(); it != m_oLibraries.End(); ++it)
	{
		if (T2String8::CompareNoCase(it->GetName(), a_szName) == 0) return &*it;
	}
	return TNULL;
}

TKeyframeLibrary* TKeyframeLibraryManager::Add(TKeyframeLibrary* a_pLibrary)
{
	// A failed creation passes through as null and is neither linked nor counted.
	if (a_pLibrary == TNULL) return TNULL;
	m_oLibraries.InsertHead(a_pLibrary);
	m_iNumLibraries++;
	return a_pLibrary;
}

TKeyframeLibrary* TKeyframeLibraryManager::LoadLibraryFromRecord(const TKeyframeLibraryRecord* a_pRecord)
{
	return Add(TKeyframeLibrary::CreateFromRecord(a_pRecord));
}

TKeyframeLibrary* TKeyframeLibraryManager::LoadLibraryFromVRB(TVRB* a_pVRB, const TCHAR* a_szSymbol)
{
	return Add(TKeyframeLibrary::CreateFromVRB(a_pVRB, a_szSymbol));
}

TKeyframeLibrary* TKeyframeLibraryManager::LoadLibrary(const TCHAR* a_szFileName)
{
	TVRB* pVRB = new TVRB;
	if (pVRB->Load(a_szFileName, 0) == TVRB::ERROR_OK)
	{
		// Checked against the loaded container: a file without a sound "tkey" record is refused.
		TKeyframeLibrary* pLibrary = LoadLibraryFromVRB(pVRB, "tkey");
		if (pLibrary != TNULL)
		{
			// From here the container belongs to the library, whose Delete closes it. On the
			// failure paths it is still owned here and is deleted below.
			pLibrary->SetVRB(pVRB);
			return pLibrary;
		}
		pVRB->Close();
	}
	delete pVRB;
	return TNULL;
}

void TKeyframeLibraryManager::UnloadLibrary(TKeyframeLibrary* a_pLibrary)
{
	// DeinitRecord passes null when no library was made from its record, for instance because the
	// record was refused.
	if (a_pLibrary == TNULL) return;
	// Must come before Delete, which frees the memory holding the list links. The library has to
	// be on this list, or the count goes wrong.
	a_pLibrary->Remove();
	a_pLibrary->Delete();
	m_iNumLibraries--;
}

void TKeyframeLibraryManager::InitRecord(void* a_pRecord)
{
	if (ms_pSingleton != TNULL)
		ms_pSingleton->LoadLibraryFromRecord(static_cast<const TKeyframeLibraryRecord*>(a_pRecord));
}

void TKeyframeLibraryManager::DeinitRecord(void* a_pRecord)
{
	if (ms_pSingleton == TNULL) return;
	const TKeyframeLibraryRecord* pRecord = static_cast<const TKeyframeLibraryRecord*>(a_pRecord);
	ms_pSingleton->UnloadLibrary(ms_pSingleton->FindRecordLibrary(pRecord));
}

TKeyframeLibrary* TKeyframeLibraryManager::FindRecordLibrary(const TKeyframeLibraryRecord* a_pRecord) const
{
	// Matched by the record's address, not its contents: another container's library of the same
	// name stays, and a record whose bytes another record's loading overwrote is still found.
	for (auto it = m_oLibraries.Begin(); it != m_oLibraries.End(); ++it)
	{
		if (it->GetRecord() == a_pRecord) return &*it;
	}
	return TNULL;
}

} // namespace Varen
