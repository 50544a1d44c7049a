#pragma once
// The memory and content of one resident terrain cell: a 10 MiB heap, made thread-safe, that
// the cell's file is read into on the asset-streaming worker; the material-info and
// UV-animation pools of the file's meta materials; and the pool materials taken for the
// cell's instances. Everything but the file's reading runs on the main thread.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/T2SList.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"

namespace Varen {
class TMaterialRecord;
class TMatrix44;
class TModel;
class TVRB;
class TWorldMaterial;
struct TMemoryHeap;
namespace TWorldVISData {
struct World;
}
} // namespace Varen

class AMaterialInfoPool;
class AUVAnimationPool;

class ACellBucket : public Varen::T2DList<ACellBucket>::Node
{
public:
	static constexpr TUINT32 HEAP_SIZE = 10485760;
	// Records of each pool: a cell file's animated meta materials and their animations.
	static constexpr TINT POOL_SIZE = 16;
	static constexpr TINT HEAP_NAME_SIZE = 16;
	// Texture stages of a world material.
	static constexpr TINT MAX_STAGES = 5;
	// Characters of the cell model's name, terminator included.
	static constexpr TINT MODEL_NAME_SIZE = 128;

	enum : TUINT32
	{
		BUCKETFLAG_AssetsInitialised = 0x1,
	};

	ACellBucket();
	~ACellBucket();

	ACellBucket(const ACellBucket&) = delete;
	ACellBucket& operator=(const ACellBucket&) = delete;

	// Once per bucket; false when the heap cannot be made.
	TBOOL CreateHeap(TINT a_iIndex);
	void Reset();
	void Assign(TerrainTypes::Cell* a_pCell, TINT a_region, TINT a_cell);

	// Checks the file just read into the bucket and builds the cell's content from it. A
	// file that fails a check builds nothing: false, with one Error line.
	TBOOL OnLoaded();
	// The world materials of an instance of the loaded cell, from its material list.
	void SetupInstanceMaterials(TerrainTypes::Instance* a_pInstance);
	// What an instance's paint kind adds to the materials built for it.
	struct KindValues;
	// The cell model's bodies (all kinds) in the world, and its world-geometry collision object.
	void BuildCellCollision(const Varen::TMatrix44* a_pTransform);
	void FreeMaterials();
	void Unload();

	TerrainTypes::Cell* GetCell() const { return m_pCell; }
	TINT GetRegionIndex() const { return m_iRegion; }
	TINT GetCellIndex() const { return m_iCell; }
	Varen::TMemoryHeap* GetHeap() const { return m_heap; }
	Varen::TVRB* GetVRB() const { return m_pVRB; }
	void SetVRB(Varen::TVRB* a_pVRB) { m_pVRB = a_pVRB; }
	TUINT32 GetBucketFlags() const { return m_uiBucketFlags; }
	const Varen::T2SList<ATerrain2::MaterialEntry>& GetUsedMaterials() const { return m_oUsedList; }
	AMaterialInfoPool* GetMatInfoPool() const { return m_pMatInfoPool; }
	AUVAnimationPool* GetUVAnimPool() const { return m_pUVAnimPool; }

	// The container memory functions of the bucket's file: they run on the worker thread.
	static void* AllocateOnBucket(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags,
	                              void* a_pUserData);
	static void FreeOnBucket(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);

private:
	// Refuses (with one Error line) a file whose meta materials, their animations or the
	// cell's instance material lists cannot be used.
	TBOOL CheckFile() const;
	TBOOL CheckMetaMaterials() const;
	TBOOL CheckMaterialLists() const;
	// No word that the set-up writes into the file lies in bytes read afterwards by another record.
	TBOOL CheckWrites() const;
	TBOOL Refuse(const TCHAR* a_szFormat, ...) const TFORMAT(2, 3);
	void ResolveMaterialLists(TBOOL a_bLoaded);
	void InitialiseAssets();
	// False, with one Error line, when the cell's model is not loaded.
	TBOOL BuildCellModel();
	void DestroyCellModel();
	// The first world of the cell model's visibility data when it has cells, else null.
	Varen::TWorldVISData::World* FindCellWorld(const Varen::TModel* a_pModel) const;
	TBOOL FormatModelName(TCHAR* a_szName, TINT a_iSize) const;
	void DeinitialiseAssets();

	ATerrain2::MaterialEntry* FindShared(const TCHAR* a_szName, const TerrainTypes::InstanceMaterialEntry& a_rEntry) const;
	ATerrain2::MaterialEntry* BuildMaterial(const TerrainTypes::InstanceMaterialEntry& a_rEntry, TBOOL a_bShare,
	                                        const KindValues& a_rKind);

	static Varen::TMaterialRecord* OnMetaMaterialCreated(Varen::TMaterialRecord* a_pRecord, void* a_pUserData);
	static void OnMetaMaterialDestroyed(void* a_pUserData, Varen::TMaterialRecord* a_pRecord);
	static void OnWorldMaterialCreated(Varen::TWorldMaterial* a_pMaterial, const void* a_pMetaMaterial);
	static void OnWorldMaterialDestroyed(Varen::TWorldMaterial* a_pMaterial);

	TerrainTypes::Cell* m_pCell;
	TINT32 m_iRegion;
	TINT32 m_iCell;
	Varen::TMemoryHeap* m_heap;
	Varen::TVRB* m_pVRB;
	AMaterialInfoPool* m_pMatInfoPool;
	AUVAnimationPool* m_pUVAnimPool;
	TCHAR m_szHeapName[HEAP_NAME_SIZE];
	TUINT32 m_uiBucketFlags;
	Varen::T2SList<ATerrain2::MaterialEntry> m_oUsedList;

	// The bucket whose file the world shader's material hooks serve.
	static inline ACellBucket* ms_pHookBucket = TNULL;
};
