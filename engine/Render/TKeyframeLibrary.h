#pragma once
// Keyframe libraries: pools of translation, rotation and scale key values that the sequences
// of many skeletons address by index, and the windows (library instances) through which one
// skeleton sees its part of a library.
//
// Key arrays are read by copy: arrays inside a container record need not be aligned for
// TQuaternion, and an index outside a window is reported and clamped into it.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector3.h"
#include "engine/Varen/TDList.h"

namespace Varen {

class TVRB;
struct TMemoryHeap;

// A "tkey" record, used in place.
struct TKeyframeLibraryRecord
{
	TPtr32<const TCHAR> m_szName;
	TVector3 m_vUnknown;
	TINT32 m_iTKeyCount;
	TINT32 m_iQKeyCount;
	TINT32 m_iSKeyCount;
	TINT32 m_aiUnknown[3];
	// 12, 16 and 4 bytes per key.
	TPtr32<const TUINT8> m_pTKeys;
	TPtr32<const TUINT8> m_pQKeys;
	TPtr32<const TUINT8> m_pSKeys;
};

static_assert(sizeof(TKeyframeLibraryRecord) == 52);
static_assert(offsetof(TKeyframeLibraryRecord, m_iTKeyCount) == 0x10);
static_assert(offsetof(TKeyframeLibraryRecord, m_pTKeys) == 0x28);
static_assert(offsetof(TKeyframeLibraryRecord, m_pSKeys) == 0x30);

class TKeyframeLibrary : public TDList<TKeyframeLibrary>::TNode
{
public:
	static constexpr TUINT32 TKEY_SIZE = 12;
	static constexpr TUINT32 QKEY_SIZE = 16;
	static constexpr TUINT32 SKEY_SIZE = 4;

	// Heap of libraries and skeleton instances; null is the default.
	static void SetAllocator(TMemoryHeap* a_pHeap) { ms_pAllocator = a_pHeap; }
	static TMemoryHeap* GetAllocator() { return ms_pAllocator; }

	// A library over the record's key arrays, which stay in place. Null when memory runs out or
	// the record is malformed (negative counts, name or arrays outside the container being
	// initialised).
	static TKeyframeLibrary* CreateFromRecord(const TKeyframeLibraryRecord* a_pRecord);
	// The same for the container's symbol of that name, checked against that container.
	static TKeyframeLibrary* CreateFromVRB(TVRB* a_pVRB, const TCHAR* a_szSymbol);
	// One allocation holding the library and its key arrays (translation, rotation, scale keys
	// in this order right after the library). The name is not copied; the three further values
	// are left unset. Null for a negative count or when memory runs out.
	static TKeyframeLibrary* Create(const TCHAR* a_szName, TINT a_iTKeyCount, TINT a_iQKeyCount, TINT a_iSKeyCount,
	                                const TVector3& a_rvVector);

	// Reports bound instances and deletes anyway; closes and deletes an owned container.
	void Delete();

	void IncRefCount() { m_iReferenceCount++; }
	void DecRefCount() { m_iReferenceCount--; }
	TINT GetRefCount() const { return m_iReferenceCount; }

	const TCHAR* GetName() const { return m_szName; }
	// The container this library closes and deletes with itself.
	void SetVRB(TVRB* a_pVRB) { m_pVRB = a_pVRB; }
	TVRB* GetVRB() const { return m_pVRB; }
	// The container record the library was made from; null for a library made in memory.
	const TKeyframeLibraryRecord* GetRecord() const { return m_pRecord; }

	TINT GetTKeyCount() const { return m_iTKeyCount; }
	TINT GetQKeyCount() const { return m_iQKeyCount; }
	TINT GetSKeyCount() const { return m_iSKeyCount; }
	TUINT8* GetTKeys() const { return m_pTKeys; }
	TUINT8* GetQKeys() const { return m_pQKeys; }
	TUINT8* GetSKeys() const { return m_pSKeys; }
	const TVector3& GetVector() const { return m_vVector; }

private:
	explicit TKeyframeLibrary(TMemoryHeap* a_pHeap);
	~TKeyframeLibrary() = default;

	// Libraries are referenced from 4-byte record fields, so they come from memory below
	// 4 GiB: the allocator when set, else the process heap.
	static void* Allocate(TUINT32 a_uiSize, TMemoryHeap*& a_rpHeap);
	static TKeyframeLibrary* CreateChecked(const TKeyframeLibraryRecord* a_pRecord, const TVRB* a_pVRB);

	const TCHAR* m_szName;
	TVector3 m_vVector;
	TINT32 m_iReferenceCount;
	TINT32 m_iTKeyCount;
	TINT32 m_iQKeyCount;
	TINT32 m_iSKeyCount;
	TINT32 m_aiUnknown[3];
	TUINT8* m_pTKeys;
	TUINT8* m_pQKeys;
	TUINT8* m_pSKeys;
	TVRB* m_pVRB;
	const TKeyframeLibraryRecord* m_pRecord;
	// The heap of this block; null for the process heap.
	TMemoryHeap* m_pHeap;

	static inline TMemoryHeap* ms_pAllocator = TNULL;
};

// A window of a library's key arrays, embedded in skeleton records (40 bytes).
class TKeyframeLibraryInstance
{
public:
	TKeyframeLibraryInstance();
	~TKeyframeLibraryInstance();

	// Releases the current binding and binds the window; returns the previous library. A null
	// library leaves the instance unbound; a window reaching outside the library is reported
	// and leaves it unbound too.
	TKeyframeLibrary* Create(TKeyframeLibrary* a_pLibrary, TINT a_iTKeyCount, TINT a_iQKeyCount, TINT a_iSKeyCount,
	                         TINT a_iFirstTKey, TINT a_iFirstQKey, TINT a_iFirstSKey);
	TKeyframeLibrary* CreateFromLibrary(TKeyframeLibrary* a_pLibrary);
	void Destroy();
	// Unbound, without touching the library it names: for an instance inside a record, whose
	// fields hold what the file held until a model binds it.
	void Forget();

	TKeyframeLibrary* GetLibrary() const { return m_pLibrary; }
	TINT GetTKeyCount() const { return m_iTKeyCount; }
	TINT GetQKeyCount() const { return m_iQKeyCount; }
	// Zero (translation) or identity (rotation) when the window is empty.
	TVector3 GetTKey(TINT a_iIndex) const;
	TQuaternion GetQKey(TINT a_iIndex) const;

private:
	TPtr32<TKeyframeLibrary> m_pLibrary;
	TINT32 m_iFirstTKey;
	TINT32 m_iFirstQKey;
	TINT32 m_iFirstSKey;
	TINT32 m_iTKeyCount;
	TINT32 m_iQKeyCount;
	TINT32 m_iSKeyCount;
	TPtr32<const TUINT8> m_pTKeys;
	TPtr32<const TUINT8> m_pQKeys;
	TPtr32<const TUINT8> m_pSKeys;
};

static_assert(sizeof(TKeyframeLibraryInstance) == 40);

} // namespace Varen
