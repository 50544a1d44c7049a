#pragma once
// Fills the mesh array of a world model's only LOD from its "twld" record: one world mesh per
// object index of every leaf of every cell's sphere tree (cells in order, each tree depth
// first), each with a world material built from the material record of the same name. A
// material is made once per load and shared by every mesh naming it, in any letter case.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TWorldVISData.h"

namespace Varen {

struct TMemoryHeap;
class TMesh;
class TWorldMaterial;
class TWorldMaterialHAL;
class TWorldMeshHAL;
struct TWorldMeshRecord;

// The "twld" record, used in place.
struct TWorldModelRecord
{
	TPtr32<const TCHAR> m_szName;
	TPtr32<TWorldVISData::WorldList> m_pWorldList;
	TPtr32<void> m_pCollision;
	TPtr32<void> m_pSkeletonHeader;
	TPtr32<void> m_pSkeleton;
	// The model's uninterpreted float.
	TFLOAT m_fValue;
	TSphere m_oSphere;
};

static_assert(sizeof(TWorldModelRecord) == 0x28);
static_assert(offsetof(TWorldModelRecord, m_pWorldList) == 0x04);
static_assert(offsetof(TWorldModelRecord, m_pSkeleton) == 0x10);
static_assert(offsetof(TWorldModelRecord, m_fValue) == 0x14);
static_assert(offsetof(TWorldModelRecord, m_oSphere) == 0x18);

class TModelLoaderWorld_DX11
{
public:
	static constexpr TINT LOCALMATS_COUNT = 1024;

	// Handlers of "twld" records. Init makes a one-LOD model from a sound record (a malformed
	// one is reported and makes nothing); deinit deletes the model made from the record.
	static void InitHandler(void* a_pRecord);
	static void DeinitHandler(void* a_pRecord);
	// Heap of world models and their mesh arrays while a level loads; null is the engine heap.
	static void SetWorldModelHeap(TMemoryHeap* a_pHeap) { ms_pWorldModelHeap = a_pHeap; }
	static TMemoryHeap* GetWorldModelHeap() { return ms_pWorldModelHeap; }

	// The record, its name, skeleton header and collision block when set, its world list with
	// every world, cell, portal, render object and sphere tree, and every world-mesh record they
	// reach lie inside the initialising container; indices are in range and every mesh has
	// vertices and indices.
	static TBOOL IsSoundRecord(const TWorldModelRecord* a_pRecord);
	// The LOD's mesh count: the sum of the render-object counts of every cell of every world.
	static TINT CountMeshes(const TWorldVISData::WorldList* a_pList);

	// Fills a_ppMeshes (a_iMeshCount entries, the LOD's array) in load order. False, with
	// nothing created, when the data is unsound; meshes beyond the array are not created.
	static TBOOL LoadLOD(TWorldVISData::WorldList* a_pList, TMesh** a_ppMeshes, TINT a_iMeshCount);
	// Among the materials made by the current load: whole names, ignoring case; else null.
	static TWorldMaterial* FindCreatedMaterial(const TCHAR* a_szName);

	static TINT GetMeshLoadCount() { return s_iMeshLoadCount; }
	static TINT GetCreatedMaterialsCount() { return sm_createdMaterialsCount; }

private:
	static TBOOL IsSoundMeshRecord(const TWorldMeshRecord* a_pRecord);
	static void LoadCell(TWorldVISData::Cell* a_pCell, TMesh** a_ppMeshes, TINT a_iMeshCount);
	static void LoadMesh(TWorldMeshRecord* a_pRecord, TMesh** a_ppMeshes, TINT a_iMeshCount);
	static TWorldMaterial* CreateMaterial(TWorldMeshHAL* a_pMesh, const TCHAR* a_szName);
	static void SetUpFromRecord(TWorldMaterialHAL* a_pMaterial, const TCHAR* a_szName);

	static TINT s_iMeshLoadCount;
	static TWorldMaterial* s_apCreatedMaterials[LOCALMATS_COUNT];
	static TINT sm_createdMaterialsCount;
	static inline TMemoryHeap* ms_pWorldModelHeap = TNULL;
};

} // namespace Varen
