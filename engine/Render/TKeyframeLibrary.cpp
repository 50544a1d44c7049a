/*
 * Builds keyframe libraries and binds windows onto them. A library either points at key arrays
 * that stay inside a container record, after CreateChecked has validated them, or carries its own
 * arrays behind it in one allocation. An instance takes a reference on a library and stores key
 * pointers already advanced to its window, so key reads index from the window's start. References
 * are a plain count: dropping the last one frees nothing, and Delete is the explicit end of a
 * library. Instances must therefore be destroyed before their library is deleted.
 */
#include "engine/Render/TKeyframeLibrary.h"

#include <cstring>
#include <new>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "platform/win32/Win32Memory.h"

namespace Varen {

TKeyframeLibrary::TKeyframeLibrary(TMemoryHeap* a_pHeap)
    : m_szName(TNULL), m_vVector(0.0f, 0.0f, 0.0f), m_iReferenceCount(0), m_iTKeyCount(0), m_iQKeyCount(0),
      m_iSKeyCount(0), m_aiUnknown{}, m_pTKeys(TNULL), m_pQKeys(TNULL), m_pSKeys(TNULL), m_pVRB(TNULL), m_pRecord(TNULL),
      m_pHeap(a_pHeap)
{
}

void* TKeyframeLibrary::Allocate(TUINT32 a_uiSize, TMemoryHeap*& a_rpHeap)
{
	// The chosen heap is passed back and kept in the library, so Delete returns the block to where
	// it came from even if SetAllocator has been called in between.
	a_rpHeap = ms_pAllocator;
	if (a_rpHeap != TNULL) return TMemory::AllocAlignedOnHeap(a_rpHeap, 16, a_uiSize);
	return Win32::HeapAlloc(Win32::GetProcessHeap(), a_uiSize);
}

TKeyframeLibrary* TKeyframeLibrary::CreateFromRecord(const TKeyframeLibraryRecord* a_pRecord)
{
	return CreateChecked(a_pRecord, TNULL);
}

TKeyframeLibrary* TKeyframeLibrary::CreateFromVRB(TVRB* a_pVRB, const TCHAR* a_szSymbol)
{
	if (a_pVRB == TNULL) return TNULL;
	return CreateChecked(static_cast<const TKeyframeLibraryRecord*>(a_pVRB->GetSymbol(a_szSymbol)), a_pVRB);
}

TKeyframeLibrary* TKeyframeLibrary::CreateChecked(const TKeyframeLibraryRecord* a_pRecord, const TVRB* a_pVRB)
{
	const TBOOL bRecord = TVRBSpan::IsRecord(a_pVRB, a_pRecord, sizeof(TKeyframeLibraryRecord));
	// A null record fails without a report; one that is not null but fails the span check is
	// reported as well.
	TASSERT_MSG(bRecord || a_pRecord == TNULL, "a keyframe library record lies outside its container");
	if (!bRecord) return TNULL;
	const TCHAR* szName = a_pRecord->m_szName;
	// The name and the three arrays are checked before anything is allocated, so a refusal has
	// nothing to undo.
	const TBOOL bSound = TVRBSpan::IsString(a_pVRB, szName) &&
	                     TVRBSpan::IsArray(a_pVRB, a_pRecord->m_pTKeys.Get(), a_pRecord->m_iTKeyCount, TKEY_SIZE) &&
	                     TVRBSpan::IsArray(a_pVRB, a_pRecord->m_pQKeys.Get(), a_pRecord->m_iQKeyCount, QKEY_SIZE) &&
	                     TVRBSpan::IsArray(a_pVRB, a_pRecord->m_pSKeys.Get(), a_pRecord->m_iSKeyCount, SKEY_SIZE);
	TASSERT_MSG(bSound, "a keyframe library record has a bad name, count or key array");
	if (!bSound) return TNULL;

	TMemoryHeap* pHeap;
	void* pMemory = Allocate(sizeof(TKeyframeLibrary), pHeap);
	if (pMemory == TNULL) return TNULL;
	TKeyframeLibrary* pLibrary = new (pMemory) TKeyframeLibrary(pHeap);
	// The name and key pointers lead into the record's container, which must outlive the library.
	// No container is owned yet; that takes a later SetVRB.
	pLibrary->m_szName = szName;
	pLibrary->m_pRecord = a_pRecord;
	pLibrary->m_vVector = a_pRecord->m_vUnknown;
	pLibrary->m_iTKeyCount = a_pRecord->m_iTKeyCount;
	pLibrary->m_iQKeyCount = a_pRecord->m_iQKeyCount;
	pLibrary->m_iSKeyCount = a_pRecord->m_iSKeyCount;
	memcpy(pLibrary->m_aiUnknown, a_pRecord->m_aiUnknown, sizeof(pLibrary->m_aiUnknown));
	pLibrary->m_pTKeys = const_cast<TUINT8*>(a_pRecord->m_pTKeys.Get());
	pLibrary->m_pQKeys = const_cast<TUINT8*>(a_pRecord->m_pQKeys.Get());
	pLibrary->m_pSKeys = const_cast<TUINT8*>(a_pRecord->m_pSKeys.Get());
	return pLibrary;
}

TKeyframeLibrary* TKeyframeLibrary::Create(const TCHAR* a_szName, TINT a_iTKeyCount, TINT a_iQKeyCount,
                                           TINT a_iSKeyCount, const TVector3& a_rvVector)
{
	if (a_iTKeyCount < 0 || a_iQKeyCount < 0 || a_iSKeyCount < 0) return TNULL;
	// The sizes are summed in 64 bits because large counts would wrap in 32: 300,000,000 rotation
	// keys need 4,800,000,000 bytes, which the limit below refuses instead of allocating too
	// little.
	const TUINT64 uiTBytes = TUINT64(a_iTKeyCount) * TKEY_SIZE;
	const TUINT64 uiQBytes = TUINT64(a_iQKeyCount) * QKEY_SIZE;
	const TUINT64 uiSize = sizeof(TKeyframeLibrary) + uiTBytes + uiQBytes + TUINT64(a_iSKeyCount) * SKEY_SIZE;
	if (uiSize > TUINT32_MAX) return TNULL;

	TMemoryHeap* pHeap;
	void* pMemory = Allocate(TUINT32(uiSize), pHeap);
	if (pMemory == TNULL) return TNULL;
	TKeyframeLibrary* pLibrary = new (pMemory) TKeyframeLibrary(pHeap);
	// The keys start right behind the library object. With 2 translation and 3 rotation keys, the
	// rotation keys begin at byte 24 and the scale keys at 24 + 48 = 72. The key values are not
	// filled in here.
	TUINT8* pKeys = reinterpret_cast<TUINT8*>(pLibrary + 1);
	pLibrary->m_szName = a_szName;
	pLibrary->m_vVector = a_rvVector;
	pLibrary->m_iTKeyCount = a_iTKeyCount;
	pLibrary->m_iQKeyCount = a_iQKeyCount;
	pLibrary->m_iSKeyCount = a_iSKeyCount;
	pLibrary->m_pTKeys = pKeys;
	pLibrary->m_pQKeys = pKeys + uiTBytes;
	pLibrary->m_pSKeys = pKeys + uiTBytes + uiQBytes;
	return pLibrary;
}

void TKeyframeLibrary::Delete()
{
	TASSERT(0 == m_iReferenceCount);
	if (m_pVRB != TNULL)
	{
		m_pVRB->Close();
		delete m_pVRB;
	}
	// Read before the destructor runs, because the member may not be used afterwards and the
	// choice of heap depends on it.
	TMemoryHeap* pHeap = m_pHeap;
	this->~TKeyframeLibrary();
	if (pHeap != TNULL)
		TMemory::FreeOnHeap(pHeap, this);
	else
		Win32::HeapFree(Win32::GetProcessHeap(), this);
}

TKeyframeLibraryInstance::TKeyframeLibraryInstance()
    : m_pLibrary(TNULL), m_iFirstTKey(0), m_iFirstQKey(0), m_iFirstSKey(0), m_iTKeyCount(0), m_iQKeyCount(0),
      m_iSKeyCount(0), m_pTKeys(TNULL), m_pQKeys(TNULL), m_pSKeys(TNULL)
{
}

TKeyframeLibraryInstance::~TKeyframeLibraryInstance()
{
	// The owner is expected to have called Destroy already; a binding still present is reported,
	// then released so the library's count stays right.
	TASSERT(TNULL == m_pLibrary);
	Destroy();
}

namespace {

TBOOL IsWindow(TINT a_iFirst, TINT a_iCount, TINT a_iTotal)
{
	// Widened to 64 bits so that a huge first index plus a count cannot wrap negative and pass.
	// With 10 keys, first 4 and count 6 fit, first 5 and count 6 do not, and an empty window at 10
	// is allowed.
	return a_iFirst >= 0 && a_iCount >= 0 && TINT64(a_iFirst) + a_iCount <= a_iTotal;
}

} // namespace

TKeyframeLibrary* TKeyframeLibraryInstance::Create(TKeyframeLibrary* a_pLibrary, TINT a_iTKeyCount,
                                                   TINT a_iQKeyCount, TINT a_iSKeyCount, TINT a_iFirstTKey,
                                                   TINT a_iFirstQKey, TINT a_iFirstSKey)
{
	// Taken before Destroy clears the binding. The pointer stays usable because releasing a
	// reference does not delete the library, which also lets the same library be bound again.
	TKeyframeLibrary* pPrevious = m_pLibrary;
	Destroy();
	if (a_pLibrary == TNULL) return pPrevious;

	const TBOOL bInside = IsWindow(a_iFirstTKey, a_iTKeyCount, a_pLibrary->GetTKeyCount()) &&
	                      IsWindow(a_iFirstQKey, a_iQKeyCount, a_pLibrary->GetQKeyCount()) &&
	                      IsWindow(a_iFirstSKey, a_iSKeyCount, a_pLibrary->GetSKeyCount());
	TASSERT_MSG(bInside, "a keyframe library window reaches outside its library");
	// The old binding is already gone here, so a refused window does not fall back to it.
	if (!bInside) return pPrevious;

	m_pLibrary = a_pLibrary;
	a_pLibrary->IncRefCount();
	m_iTKeyCount = a_iTKeyCount;
	m_iQKeyCount = a_iQKeyCount;
	m_iSKeyCount = a_iSKeyCount;
	m_iFirstTKey = a_iFirstTKey;
	m_iFirstQKey = a_iFirstQKey;
	m_iFirstSKey = a_iFirstSKey;
	// First indices count keys, while the arrays are addressed in bytes: first key 5 starts 60
	// bytes in.
	m_pTKeys = a_pLibrary->GetTKeys() + TUINTPTR(a_iFirstTKey) * TKeyframeLibrary::TKEY_SIZE;
	m_pQKeys = a_pLibrary->GetQKeys() + TUINTPTR(a_iFirstQKey) * TKeyframeLibrary::QKEY_SIZE;
	m_pSKeys = a_pLibrary->GetSKeys() + TUINTPTR(a_iFirstSKey) * TKeyframeLibrary::SKEY_SIZE;
	return pPrevious;
}

TKeyframeLibrary* TKeyframeLibraryInstance::CreateFromLibrary(TKeyframeLibrary* a_pLibrary)
{
	// Handled apart because the counts below are read through the library pointer.
	if (a_pLibrary == TNULL) return Create(TNULL, 0, 0, 0, 0, 0, 0);
	return Create(a_pLibrary, a_pLibrary->GetTKeyCount(), a_pLibrary->GetQKeyCount(), a_pLibrary->GetSKeyCount(), 0,
	              0, 0);
}

void TKeyframeLibraryInstance::Destroy()
{
	if (m_pLibrary.Get() == TNULL) return;
	m_pLibrary->DecRefCount();
	m_pLibrary = TNULL;
}

void TKeyframeLibraryInstance::Forget()
{
	// No DecRefCount here, since the stored pointer may never have been a counted reference. The
	// first indices and key pointers keep their old values, which the key getters do not use while
	// unbound.
	m_pLibrary = TNULL;
	m_iTKeyCount = 0;
	m_iQKeyCount = 0;
	m_iSKeyCount = 0;
}

namespace {

// The index clamped into 0..count-1; the count is not 0.
TINT ClampKey(TINT a_iIndex, TINT a_iCount)
{
	// With 4 keys, index -1 becomes 0 and index 7 becomes 3.
	return a_iIndex < 0 ? 0 : (a_iIndex >= a_iCount ? a_iCount - 1 : a_iIndex);
}

} // namespace

TVector3 TKeyframeLibraryInstance::GetTKey(TINT a_iIndex) const
{
	TASSERT(a_iIndex < m_iTKeyCount);
	TVector3 vKey(0.0f, 0.0f, 0.0f);
	// Destroy clears the library but not the counts, so both tests are needed to catch an unbound
	// window.
	if (m_iTKeyCount <= 0 || m_pLibrary.Get() == TNULL) return vKey;
	memcpy(&vKey, m_pTKeys.Get() + TUINTPTR(ClampKey(a_iIndex, m_iTKeyCount)) * TKeyframeLibrary::TKEY_SIZE,
	       TKeyframeLibrary::TKEY_SIZE);
	return vKey;
}

TQuaternion TKeyframeLibraryInstance::GetQKey(TINT a_iIndex) const
{
	TASSERT(a_iIndex < m_iQKeyCount);
	TQuaternion qKey;
	if (m_iQKeyCount <= 0 || m_pLibrary.Get() == TNULL) return qKey;
	memcpy(&qKey, m_pQKeys.Get() + TUINTPTR(ClampKey(a_iIndex, m_iQKeyCount)) * TKeyframeLibrary::QKEY_SIZE,
	       TKeyframeLibrary::QKEY_SIZE);
	return qKey;
}

} // namespace Varen
