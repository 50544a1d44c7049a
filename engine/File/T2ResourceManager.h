#pragma once
// The registry of named, reference-counted resources. A resource is registered under a
// lower-case name with its data, a create/destroy callback and a user value, and is known by a
// small id; handles (T2ResourcePtr) count references on the id. Destroying a resource that is
// still referenced keeps its entry, marked destroyed, until the last reference goes, so an id
// never names a reused entry while a handle holds it. Entry 0 is never handed out: id 0 is the
// null handle. Main thread only.

#include "engine/Core/TTypes.h"

namespace Varen {

class TVRB;

// Called with a_bCreate true after a reload has loaded the container (the data it returns
// becomes the resource's), and with false before the data goes.
typedef void* (*t_ResourceCallback)(void* a_pUserData, TVRB* a_pVRB, TBOOL a_bCreate);

class T2ResourceData
{
public:
	enum : TINT32
	{
		FLAG_LOADED = 0x1,
		// A load is in progress elsewhere; the data will appear.
		FLAG_LOADING = 0x2,
		FLAG_INITIALISED = 0x4,
		// Destroyed while references remained.
		FLAG_DESTROYED = 0x8,
	};

	// Characters of a name, terminator included.
	static constexpr TINT MAX_RESOURCE_NAME = 48;

	void Init(const TCHAR* a_pName, t_ResourceCallback a_fnCreateDestroyCallbk, void* a_pUserData);
	void Destroy();
	// Forgets the data; data the entry loaded itself goes through the callback and its
	// container is closed.
	void Unload();
	// Loads the container and asks the callback for the data.
	void Load(const TCHAR* a_szFileName);
	// Unloads what is there and takes the data.
	void SetData(void* a_pData);
	// Null, reported, for an entry that is neither loaded nor loading; waits for a load.
	void* GetData();

	TBOOL HasFlag(TINT32 a_iMask) const { return (m_iFlags & a_iMask) == a_iMask; }
	TBOOL HasAnyFlag(TINT32 a_iMask) const { return (m_iFlags & a_iMask) != 0; }
	TBOOL IsFree() const { return !HasAnyFlag(FLAG_INITIALISED | FLAG_DESTROYED) && m_iRefCount == 0; }
	const TCHAR* GetName() const { return m_pResourceName; }
	TINT32 GetFlags() const { return m_iFlags; }
	TINT32 GetRefCount() const { return m_iRefCount; }
	TVRB* GetSourceVRB() const { return m_pSourceVRB; }

private:
	friend class T2ResourceManager;

	void* m_pData;
	TVRB* m_pSourceVRB;
	TINT32 m_iFlags;
	TINT32 m_iRefCount;
	TCHAR m_pResourceName[MAX_RESOURCE_NAME];
	void* m_pUserData;
	t_ResourceCallback m_fnCreateDestroyCallbk;
	TVRB* m_pOwnVRB;
};

class T2ResourcePtr
{
public:
	static constexpr TINT32 IDINVALID = 0;

	T2ResourcePtr() : m_iID(IDINVALID) {}
	explicit T2ResourcePtr(TINT32 a_iID);
	T2ResourcePtr(const T2ResourcePtr& a_rOther);
	~T2ResourcePtr();
	T2ResourcePtr& operator=(const T2ResourcePtr& a_rOther);

	// Registers a resource and keeps its id without a reference of its own; reported, with the
	// id kept, when the handle already holds one.
	void Create(const TCHAR* a_pName, void* a_pData, t_ResourceCallback a_fnCallback, void* a_pUserData);
	void DestroyResource();
	void Release();

	TBOOL IsValid() const { return m_iID != IDINVALID; }
	TINT32 GetID() const { return m_iID; }

private:
	friend class T2ResourceManager;

	TINT32 m_iID;
};

struct T2ResourceState
{
	TCHAR m_szName[24];
	TINT32 m_iFlags;
	TINT32 m_iRefCount;
};

struct T2ResourceStateSnapshot
{
	TINT32 m_iMaxNumResources = 0;
	TINT32 m_iNumUsedResources = 0;
	T2ResourceState* m_ResourceStates = TNULL;
};

class T2ResourceManager
{
public:
	explicit T2ResourceManager(TINT a_iMaxNumResources);
	~T2ResourceManager();

	T2ResourceManager(const T2ResourceManager&) = delete;
	T2ResourceManager& operator=(const T2ResourceManager&) = delete;

	static T2ResourceManager* GetSingleton() { return s_pSingleton; }

	// The new id, or 0 (with a message in the error table) when every entry is in use.
	TINT32 CreateResource(const TCHAR* a_pName, void* a_pData, t_ResourceCallback a_fnCallback, void* a_pUserData);
	void DestroyResource(TINT32 a_iID);
	void IncRefCount(TINT32 a_iResourceID);
	void DecRefCount(TINT32 a_iResourceID);

	void* GetData(TINT32 a_iID);
	T2ResourceData* GetResourceData(TINT32 a_iID);
	// The first initialised entry of the name, compared ignoring case; the handle holds a
	// reference to it, or is null.
	void FindResource(T2ResourcePtr& a_rResource, const TCHAR* a_szName);
	// Unloads the named resource and loads it again from the file through its callback.
	TBOOL ReloadResource(const TCHAR* a_szName, const TCHAR* a_szFileName);
	// a_rOut gets the handle's id without a reference of its own.
	void SetResourceData(const T2ResourcePtr& a_rResource, T2ResourcePtr& a_rOut, void* a_pData);

	typedef void (*t_ForEachFunc)(void* a_pUserData, void* a_pData);
	void ForEachLoaded(t_ForEachFunc a_fnFunc, void* a_pUserData);

	void SaveState(T2ResourceStateSnapshot* a_State);
	TBOOL CompareState(const T2ResourceStateSnapshot* a_State) const;
	void FreeState(T2ResourceStateSnapshot* a_State);

	TINT32 GetMaxNumResources() const { return m_iMaxNumResources; }
	TINT32 GetNumUsedResources() const { return m_iNumUsedResources; }

private:
	// A free entry from the search hint on, wrapping to the start; 0 when none.
	TINT32 FindUnusedResource();
	TBOOL IsValidID(TINT32 a_iID) const { return a_iID >= 0 && a_iID < m_iMaxNumResources; }

	TINT32 m_iMaxNumResources;
	TINT32 m_iNumUsedResources;
	TINT32 m_iSearchHint;
	T2ResourceData* m_pData;

	static inline T2ResourceManager* s_pSingleton = TNULL;
};

} // namespace Varen
