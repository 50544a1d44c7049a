#pragma once
// Builds the models of asset containers ("tmod" records) out of skin meshes of the game's skin
// shader, and keeps the materials those meshes use: meshes of one container that name the
// same material share one material, counted, until the last of them is destroyed. Installs
// itself as the engine's model callbacks while it lives.
//
// Every count and pointer of a model's records is checked against the container before
// anything is built; a model that fails is reported and gets no meshes.

#include "engine/Core/TTypes.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TMaterial;
class TMaterialRecord;
class TModel;
class TModelLOD;
class TShader;
class TVRB;
} // namespace Varen

class ASkinMaterialHAL;
class ASkinMesh;

class AModelLoader : public Varen::TSingleton<AModelLoader>
{
public:
	static constexpr TINT MAX_MATERIALS = 512;
	// Characters of a cache key with its terminator: the shader prefix and the material name.
	static constexpr TINT KEY_SIZE = 64;
	// Characters of a material name looked up among the meta materials, with the terminator.
	static constexpr TINT NAME_SIZE = 128;
	// The meta-material flag of materials that carry skin-shader settings.
	static constexpr TUINT32 METAFLAG_SKIN = 0x10000;

	struct MaterialEntry : public Varen::T2DList<MaterialEntry>::Node
	{
		Varen::TMaterial* m_pMaterial = TNULL;
		TCHAR m_szName[KEY_SIZE] = {};
		TINT32 m_iRefCount = 0;
		// The container being initialised when the entry was made.
		Varen::TVRB* m_pVRB = TNULL;
	};

	// Installs the callbacks; every entry free.
	AModelLoader();
	// Puts back the callbacks it replaced.
	~AModelLoader();

	// Models loaded from stand-alone files are refused: false.
	static TBOOL VRBLoadCallback(Varen::TVRB* a_pVRB, Varen::TModel* a_pModel);
	// The meshes of every level of detail; false when a level's kind word is not 0 (levels
	// before it stay built) or when the records do not fit the container (nothing is built).
	static TBOOL LoadSkinModel(Varen::TModel_DX11* a_pModel, Varen::TModelHeader* a_pHeader);
	static TBOOL LoadSkinLOD(Varen::TModel* a_pModel, TINT a_iLOD, Varen::TModelLOD& a_rLOD,
	                         Varen::TModelLODRecord* a_pLODHeader);

	// The shared material of the name within the container being initialised, made on first
	// use; null when the shader has no prefix, the meta material is missing or the pool is full.
	static void CreateMaterial(Varen::TShader* a_pShader, const TCHAR* a_szMaterialName, Varen::TMaterial*& a_rpMaterial);
	// Adds a reference to the entry of the key (case-sensitive) and container; null without one.
	static Varen::TMaterial* FindMaterial(const TCHAR* a_szKey, const Varen::TVRB* a_pVRB);
	// Drops a reference; the last one destroys the material. Materials not made here are left.
	static void ReleaseMaterial(Varen::TMaterial* a_pMaterial);

	// The entry of the material, or null.
	const MaterialEntry* FindEntry(const Varen::TMaterial* a_pMaterial) const;
	TINT GetNumUsedMaterials() const { return m_oUsedMaterials.Size(); }

private:
	// The records the builder reads lie inside the container and fit what they fill.
	static TBOOL IsSoundModel(const Varen::TModel* a_pModel, const Varen::TModelHeader* a_pHeader);
	static TBOOL IsSoundMesh(const Varen::TSkinMeshRecord* a_pRecord, TINT a_iBoneCount);
	static TBOOL IsSoundSubMesh(const Varen::TSkinSubMeshRecord& a_rRecord, TUINT32 a_uiVertexCapacity, TINT a_iBoneCount);
	static Varen::TMaterialRecord* FindMetaMaterial(const TCHAR* a_szMaterialName);
	static void LoadSubMesh(ASkinMesh* a_pMesh, TUINT32 a_uiSubMesh, const Varen::TSkinSubMeshRecord& a_rRecord);
	// Skin-shader settings of a meta material flagged METAFLAG_SKIN.
	static void ApplySkinSettings(ASkinMaterialHAL* a_pMaterial, Varen::TMaterialRecord* a_pMetaMat);

	MaterialEntry m_aEntries[MAX_MATERIALS];
	Varen::T2DList<MaterialEntry> m_oFreeMaterials;
	Varen::T2DList<MaterialEntry> m_oUsedMaterials;
	Varen::TModel::t_VRBLoadCallback m_fnPreviousLoadCallback;
	Varen::TModel_DX11::t_CreateCallback m_fnPreviousCreateCallback;
};
