#pragma once
// Models: renderable assets held in an asset container, with up to MAX_LODS levels of detail
// (each a list of meshes and a bounding sphere), an optional skeleton bound to a keyframe
// library and optional collision data. Every model is registered by name in the resource
// registry and in the model manager's list, and is referred to through counted handles.
//
// The container records below are used in place; their pointer fields are relocated 32-bit
// fields, checked against the container before use (TVRBSpan).

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/File/T2ResourceManager.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TFile;
class TMesh;
class TModel;
class TModelInstance;
class TSkeleton;
class TVRB;
struct TMemoryHeap;

// "SkeletonHeader": the keyframe library and the window of it the skeleton reads.
struct TModelSkeletonHeader
{
	TPtr32<const TCHAR> m_szKeyLibraryName;
	TUINT32 m_uiTKeyCount;
	TUINT32 m_uiQKeyCount;
	TUINT32 m_uiSKeyCount;
	TUINT32 m_uiFirstTKey;
	TUINT32 m_uiFirstQKey;
	TUINT32 m_uiFirstSKey;
};

static_assert(sizeof(TModelSkeletonHeader) == 0x1C);
static_assert(offsetof(TModelSkeletonHeader, m_uiFirstTKey) == 0x10);

// One collision model: a local matrix, then data of the physics and entity code. The matrix
// needs COLLISION_ALIGNMENT, which the checks ask of a collision block's array.
struct TModelCollisionModel
{
	static constexpr TUINTPTR COLLISION_ALIGNMENT = alignof(TMatrix44);

	TMatrix44 m_oLocalMatrix;
	TUINT8 m_aData[96];
};

static_assert(sizeof(TModelCollisionModel) == 160);

// "Collision".
struct TModelCollision
{
	TINT32 m_iNumCollisionModels;
	TPtr32<TModelCollisionModel> m_pCollisionModels;
};

static_assert(sizeof(TModelCollision) == 8);

struct TModelLODCounts
{
	TUINT32 m_uiFirstMeshCount;
	TUINT32 m_uiSecondMeshCount;
	// Meshes of a kind the engine does not load; must be 0.
	TUINT32 m_uiUnsupportedMeshCount;
	TSphere m_oBoundingSphere;
};

static_assert(sizeof(TModelLODCounts) == 0x1C);
static_assert(offsetof(TModelLODCounts, m_oBoundingSphere) == 0x0C);

struct TSkinMeshRecord;

struct TModelLODRecord
{
	TPtr32<TModelLODCounts> m_pCounts;
	TPtr32<TPtr32<TSkinMeshRecord>> m_ppMeshes;
	// The sum of the first two counts.
	TUINT32 m_uiMeshCount;
};

static_assert(sizeof(TModelLODRecord) == 12);

// The record a "tmod" symbol names.
struct TModelHeader
{
	TPtr32<TCHAR> m_szName;
	TUINT32 m_uiLODCount;
	TFLOAT m_fValue;
	TPtr32<TModelSkeletonHeader> m_pSkeletonHeader;
	TPtr32<TSkeleton> m_pSkeleton;
	TPtr32<TModelCollision> m_pCollision;
	TPtr32<TPtr32<TModelLODRecord>> m_ppLODs;
};

static_assert(sizeof(TModelHeader) == 0x1C);
static_assert(offsetof(TModelHeader, m_pSkeletonHeader) == 0x0C && offsetof(TModelHeader, m_ppLODs) == 0x18);

// A counted handle on a model's id in the resource registry; id 0 is the null handle.
class TModelPtr : public T2ResourcePtr
{
public:
	TModelPtr() = default;
	explicit TModelPtr(TINT32 a_iID) : T2ResourcePtr(a_iID) {}

	// Null for the null handle.
	TModel* Get() const;
	TModel* operator->() const { return Get(); }
};

class TModelLOD
{
public:
	TINT GetMeshCount() const { return m_iMeshCount; }
	TMesh** GetMeshes() const { return m_ppMeshes; }
	// An index outside the LOD is reported; null then.
	TMesh* GetMesh(TINT a_iIndex) const;
	TSphere GetBoundingSphere() const { return m_oBoundingSphere; }

	TSphere m_oBoundingSphere = TSphere(TVector3(0.0f, 0.0f, 0.0f), 0.0f);
	TINT32 m_iMeshCount = 0;
	// Owned by the model; every entry is a created mesh.
	TMesh** m_ppMeshes = TNULL;
};

class TModel
{
public:
	static constexpr TINT MAX_LODS = 5;

	enum : TUINT32
	{
		FLAG_CREATED = 0x1,
		FLAG_LOADED = 0x2,
	};

	// Binds the meshes of a loaded container to the model.
	typedef TBOOL (*t_VRBLoadCallback)(TVRB* a_pVRB, TModel* a_pModel);

	TModel();
	// The container must have been unloaded; leaves the manager's list and the registry.
	~TModel();

	TModel(const TModel&) = delete;
	TModel& operator=(const TModel&) = delete;

	// Registers the model under the (lower-case) name and adds it to the model manager.
	void RegisterResource(const TCHAR* a_szName);

	// Binds the held container: skeleton, collision, then the load callback. False when the
	// callback fails (the model is then not marked loaded).
	TBOOL LoadVRB();
	TBOOL LoadVRB(const TCHAR* a_szFileName);
	TBOOL LoadVRB(TFile* a_pFile);
	TBOOL LoadVRB(TVRB* a_pVRB, TBOOL a_bOwnVRB);
	void UnloadVRB(TBOOL a_bFree);

	// The registry's create/destroy callback: takes a reloaded container in place of the held one.
	static void* OnResourceReload(void* a_pModel, TVRB* a_pVRB, TBOOL a_bLoad);

	// With a_bCreateLibraryInstance, binds the skeleton to the keyframe library the header names.
	void SetSkeleton(const TModelSkeletonHeader* a_pSkeletonHeader, TSkeleton* a_pSkeleton,
	                 TBOOL a_bCreateLibraryInstance);
	void SetCollision(TModelCollision* a_pCollision) { m_pCollision = a_pCollision; }

	// Indices outside the model are reported and clamped.
	TModelLOD& GetLOD(TINT a_iLODLevel);
	TINT GetLODCount() const { return m_iLODCount; }
	// Clamped to 1..MAX_LODS.
	void SetLODCount(TINT a_iCount);
	// Levels 1 to LOD count - 1; others are reported, and those outside the table give level 1's.
	TFLOAT GetLODDistance(TINT a_iLODLevel) const;
	void SetLODDistance(TINT a_iLODLevel, TFLOAT a_fDistance);

	TINT GetNumCollisionModels() const;
	// Null, reported, for an index outside the collision block.
	TModelCollisionModel* GetCollisionModel(TINT a_iIndex) const;
	TModelCollision* GetCollision() const { return m_pCollision; }
	// The block and its array lie inside the container (the initialising one for null), the array
	// suitably aligned.
	static TBOOL IsSoundCollision(const TVRB* a_pVRB, const TModelCollision* a_pCollision);

	const TCHAR* GetName() const { return m_szName; }
	void SetName(const TCHAR* a_szName) { m_szName = a_szName; }
	TModelPtr GetHandle() const { return TModelPtr(m_oResource.GetID()); }
	TINT32 GetResourceID() const { return m_oResource.GetID(); }
	TBOOL IsCreated() const { return (m_uiFlags & FLAG_CREATED) != 0; }
	TBOOL IsLoaded() const { return (m_uiFlags & FLAG_LOADED) != 0; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	TSkeleton* GetSkeleton() const { return m_pSkeleton; }
	TVRB* GetVRB() const { return m_pVRB; }
	TBOOL OwnsVRB() const { return m_bOwnsVRB; }
	TINT GetInstanceCount() const { return m_iInstanceCount; }
	TFLOAT GetHeaderValue() const { return m_fHeaderValue; }
	void SetHeaderValue(TFLOAT a_fValue) { m_fHeaderValue = a_fValue; }
	void* GetAssetRecord() const { return m_pAssetRecord; }
	void SetAssetRecord(void* a_pRecord) { m_pAssetRecord = a_pRecord; }

	// A new instance (with a skeleton instance for a skinned model), or null.
	TModelInstance* CreateInstance();

	static void SetVRBLoadCallback(t_VRBLoadCallback a_fnCallback) { sm_pVRBLoadCallback = a_fnCallback; }
	static t_VRBLoadCallback GetVRBLoadCallback() { return sm_pVRBLoadCallback; }
	// Heap of model instances; null is the default heap.
	static void SetInstanceAllocator(TMemoryHeap* a_pHeap) { sm_pInstanceAllocator = a_pHeap; }
	static TMemoryHeap* GetInstanceAllocator() { return sm_pInstanceAllocator; }

protected:
	void SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet);

	T2ResourcePtr m_oResource;
	TUINT32 m_uiFlags;
	TINT32 m_iInstanceCount;
	TINT32 m_iLODCount;
	TFLOAT m_fHeaderValue;
	TSkeleton* m_pSkeleton;
	TModelLOD m_aLODs[MAX_LODS];
	TFLOAT m_afLODDistances[MAX_LODS - 1];
	TModelCollision* m_pCollision;
	TVRB* m_pVRB;
	TBOOL m_bOwnsVRB;
	const TCHAR* m_szName;
	TModelPtr m_pNextModel;
	TModelPtr m_pPrevModel;
	void* m_pAssetRecord;

private:
	friend class TModelManager;
	friend class TModelInstance;

	static inline t_VRBLoadCallback sm_pVRBLoadCallback = TNULL;
	static inline TMemoryHeap* sm_pInstanceAllocator = TNULL;
};

} // namespace Varen
