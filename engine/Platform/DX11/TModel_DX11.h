#pragma once
// The Direct3D 11 form of a model (every model of the system is one) and the engine's loader of
// skinned meshes from "tmod" records. Counts, pointers and sizes of the records are checked
// against the container being initialised before anything is created: a bad model header is
// refused whole, a bad LOD is left empty and a bad mesh is skipped.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Render/TModel.h"

namespace Varen {

class TSkinMesh;

struct TSkinSubMeshRecord
{
	// Vertices carried by this record: only the mesh's first sub-mesh carries them.
	TUINT32 m_uiVertexCount;
	TUINT32 m_uiNumVertices2;
	TUINT32 m_uiIndexCount;
	TUINT32 m_uiBoneCount;
	TPtr32<TUINT32> m_pBones;
	// VERTEX_SIZE bytes per vertex, uploaded unchanged.
	TPtr32<TUINT8> m_pVertices;
	TPtr32<TUINT16> m_pIndices;
	TUINT8 m_aData[24];
};

static_assert(sizeof(TSkinSubMeshRecord) == 52);
static_assert(offsetof(TSkinSubMeshRecord, m_pBones) == 0x10 && offsetof(TSkinSubMeshRecord, m_aData) == 0x1C);

struct TSkinMeshRecord
{
	TUINT32 m_uiFlags;
	TUINT32 m_uiSubMeshCount;
	// Capacity of each sub-mesh's index pool.
	TUINT32 m_uiIndexCount;
	// Capacity of the mesh's vertex pool.
	TUINT32 m_uiVertexCount;
	// Lower-cased in place by the loader.
	TPtr32<TCHAR> m_szMaterialName;
	TPtr32<TSkinSubMeshRecord> m_pSubMeshes;
};

static_assert(sizeof(TSkinMeshRecord) == 0x18);
static_assert(offsetof(TSkinMeshRecord, m_szMaterialName) == 0x10);

class TModel_DX11 : public TModel
{
public:
	static constexpr TUINT32 VERTEX_SIZE = 44;

	typedef TBOOL (*t_CreateCallback)(TModel_DX11* a_pModel, TModelHeader* a_pHeader);

	TModel_DX11() : m_pHeader(TNULL) {}

	// Registers the model under the name; the data comes later (world models).
	TBOOL Create(const TCHAR* a_szName, TBOOL a_bLoadImmediately);
	// Loads the named container at once; false, with the created flag cleared, when that fails.
	TBOOL CreateAndLoad(const TCHAR* a_szName, TBOOL a_bLoadImmediately);
	TBOOL Load(const TCHAR* a_szFileName);
	// Builds the model from a checked header (IsSoundHeader) through the create callback.
	void CreateFromHeader(TModelHeader* a_pHeader);
	// Frees meshes, materials and mesh arrays, unbinds the keyframe library and unloads the container.
	void Destroy();
	// Destroy, then delete; null does nothing.
	static void Delete(TModel_DX11* a_pModel);

	// The header's own fields, name, skeleton header, skeleton, collision block and LOD array lie
	// inside the container being initialised, and its LOD count is 1 to MAX_LODS.
	static TBOOL IsSoundHeader(const TModelHeader* a_pHeader);

	static TBOOL DefaultCreateCallback(TModel_DX11* a_pModel, TModelHeader* a_pHeader);
	static void SetCreateCallback(t_CreateCallback a_fnCallback);
	static t_CreateCallback GetCreateCallback() { return sm_fnCreateCallback; }

	// Fills the LOD's mesh array from its record; false when the record is unsound (LOD left empty).
	TBOOL LoadSkinLOD(TINT a_iLOD, TModelLODRecord* a_pVRBLOD);

	TModelHeader* GetHeader() const { return m_pHeader; }

private:
	static TBOOL IsSoundMeshRecord(const TSkinMeshRecord* a_pRecord);
	// Null when the mesh cannot be made; nothing is left behind then.
	static TSkinMesh* LoadSkinMesh(TSkinMeshRecord* a_pRecord);
	static void LoadSubMesh(TSkinMesh* a_pMesh, TUINT32 a_uiSubMesh, const TSkinMeshRecord* a_pMeshRecord,
	                        const TSkinSubMeshRecord* a_pRecord);
	void FreeLOD(TINT a_iLOD);

	TModelHeader* m_pHeader;

	static inline t_CreateCallback sm_fnCreateCallback = &TModel_DX11::DefaultCreateCallback;
};

} // namespace Varen
