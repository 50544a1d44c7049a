#pragma once
// Records of a level's terrain file ("terrain.vrb", symbol "Terrain_Main") and of its
// multiplayer block ("MP_data.vrb", symbol "MP_Data_Header"), read and written in place. Pointer
// fields are 32 bits wide and relocated when the container loads; fields marked runtime are 0 in
// the file and filled by the program. Vectors and matrices in these files are only 4-aligned, so
// they are addressed as floats and copied before use.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

class AEntityCellPair;

namespace TerrainTypes {

struct Cell;
struct Instance;
struct InstanceMaterialList;

// An enemy entry of a region: the level's pools are made for these.
struct RegionEnemy
{
	TINT32 m_iEnemyType;
	TINT32 m_iCount;
};

struct CellGrid
{
	static constexpr TUINT8 NO_CELL = 255;
	// Bytes before the cell index array.
	static constexpr TUINT32 FIXED_SIZE = 10;
	// Width of a grid square in world units.
	static constexpr TFLOAT CELL_SIZE = 150.0f;

	TFLOAT originX;
	TFLOAT originZ;
	TUINT8 width;
	TUINT8 height;

	// The width x height cell indices that follow the fixed part, row-major: square (ix, iz) at
	// ix + iz x width.
	const TUINT8* GetCellIndices() const { return reinterpret_cast<const TUINT8*>(this) + FIXED_SIZE; }
};

namespace CellVis {
constexpr TINT32 NONE = -1;
constexpr TINT32 COUNT = 8;
} // namespace CellVis

struct Region
{
	Varen::TPtr32<Cell> cells;
	// cellCount x CellVis::COUNT related-cell indices, CellVis::NONE for an empty entry.
	Varen::TPtr32<TINT32> cellVis;
	TINT32 cellCount;
	Varen::TPtr32<CellGrid> grid;
	TINT16 numCellLowLOD;
	TUINT8 m_aUnused[2];
	TUINT32 numInstAnimModel;
	Varen::TPtr32<RegionEnemy> enemies;
	TINT32 enemyCount;
	TUINT32 numWorldVis;
};

struct Header
{
	Varen::TPtr32<Region> regions;
	TINT32 regionCount;
	Varen::TPtr32<Instance> instances;
	TINT32 instancecount;
};

struct CellStreamData
{
	Varen::TPtr32<const TCHAR> fileName;
	// Runtime: the cell model's engine instance, collision instance, collision object and
	// visibility mesh.
	Varen::TPtr32<void> modelInstance;
	Varen::TPtr32<void> collision;
	Varen::TPtr32<void> collisionObject;
	Varen::TPtr32<void> worldVis;
};

// The entities standing in a cell: the entity factory links their cell pairs into it.
typedef Varen::T2DList<AEntityCellPair> CellEntityList;

// Cell flags: the low 16 bits come from the file, the rest are runtime states.
enum CellFlags : TUINT32
{
	CellFlag_StreamedNoModel = 0x1,
	CellFlag_StreamedModel = 0x2,
	CellFlag_LowLODModel = 0x4,
	CellFlag_Collision = 0x8,
	CellRuntimeFlag_Loaded = 0x10000,
	CellRuntimeFlag_Loading = 0x20000,
	CellRuntimeFlag_CancelLoad = 0x40000,
	CellRuntimeFlag_InView = 0x80000,
	// Set by no part of the game; a loaded cell carrying it keeps its entities' detail as it is.
	CellRuntimeFlag_Held = 0x100000,
	CellRuntimeFlag_QueuedUnload = 0x200000,
	CellRuntimeFlag_QueuedLoad = 0x400000,
	CellRuntimeFlag_PooledLowLOD = 0x800000,
	CellRuntimeFlag_Disabled = 0x1000000,
	CellRuntimeFlag_PhysicsActive = 0x2000000,
	CellRuntimeFlag_CollisionReady = 0x4000000,
};

struct Cell
{
	Varen::TPtr32<const TCHAR> name;
	TUINT32 m_uiUnused;
	// Four floats each: the bounding box's centre (w not read) and half-extents.
	Varen::TPtr32<const TFLOAT> centre;
	Varen::TPtr32<const TFLOAT> extents;
	Varen::TPtr32<CellStreamData> streamData;
	Varen::TPtr32<const TCHAR> lowLODModel;
	// Runtime: the low-detail model instance or its entry in the shared pool.
	Varen::TPtr32<void> lowLOD;
	// Sixteen floats: the world matrix of the cell model.
	Varen::TPtr32<const TFLOAT> transform;
	TUINT32 m_uiFlags;
	TINT32 instanceCount;
	// The cell's run of instanceCount records inside the header's instance array.
	Varen::TPtr32<Instance> instances;
	Varen::TPtr32<Varen::TPtr32<Instance>> renderInstances;
	TUINT32 renderInstanceCount;
	Varen::TPtr32<const void> instanceTree;
	// Runtime: the cell's entity list.
	Varen::TPtr32<CellEntityList> m_pUnk38;
};

// Instance flags: the type in the low 3 bits, then file flags, then runtime states.
enum InstanceFlags : TUINT32
{
	InstanceType_Mask = 0x7,
	InstanceType_Building = 1,
	InstanceType_Landmark = 2,
	InstanceType_Tree = 3,
	InstanceType_Grass = 4,
	InstanceType_TextureSwap = 5,
	InstanceType_ToggleVis = 6,
	InstanceType_ZJumpNode = 7,
	InstanceFlags_NoDistanceCull = 0x8,
	InstanceFlags_LightMapped = 0x10,
	InstanceFlags_Animated = 0x20,
	InstanceFlags_StreamedMaterials = 0x40,
	InstanceFlags_ColourEffect = 0x100,
	InstanceFlags_StartHidden = 0x200,
	InstanceFlags_Paintable = 0x400,
	InstanceFlags_Collision = 0x800,
	InstanceFlags_ScaleOnVisToggle = 0x1000,
	InstanceFlags_GlowOnVisToggle = 0x2000,
	InstanceFlags_ToggleBack = 0x4000,
	InstanceFlags_PaintOnce = 0x8000,
	InstanceFlags_Uncounted = 0x40000,
	InstanceFlags_NoFade = 0x80000,
	InstanceFlags_AltColourEffect = 0x100000,
	InstanceFlags_FarFade = 0x200000,
	InstanceFlags_Visible = 0x800000,
	InstanceFlags_Active = 0x1000000,
	InstanceFlags_Swapped = 0x2000000,
	InstanceFlags_TransitioningIn = 0x8000000,
	InstanceFlags_TransitioningOut = 0x10000000,
	InstanceFlags_InCellRenderList = 0x20000000,
	InstanceFlags_ScaleReset = 0x40000000,
	InstanceFlags_NearFade = 0x80000000,
};

struct InstanceBounds
{
	Varen::TPtr32<const TFLOAT> centre;
	Varen::TPtr32<const TFLOAT> extents;
};

struct InstAnim
{
	// Names in the file; runtime: the model instance, the bone index and the sequence index.
	Varen::TPtr32<const TCHAR> model;
	Varen::TPtr32<const TCHAR> bone;
	Varen::TPtr32<const TCHAR> sequence;
	TUINT32 flags;
	TFLOAT phase;
	TFLOAT speed;
};

// The Z-jump point set and node that an instance of type InstanceType_ZJumpNode stands for.
struct ZJumpNode
{
	TINT16 m_iSet;
	TINT16 m_iNode;
};

// The terrain instances and entities an instance tells when it is painted or completed.
struct InstanceLinks
{
	Varen::TPtr32<Varen::TPtr32<Instance>> instances;
	Varen::TPtr32<TUINT16> entities;
	TUINT16 instanceCount;
	TUINT16 entityCount;
};

struct Instance
{
	Varen::TPtr32<const TFLOAT> transform;
	TUINT32 m_uiFlags;
	Varen::TPtr32<const TCHAR> m_szModel;
	Varen::TPtr32<const TCHAR> lowLODModel;
	Varen::TPtr32<InstanceBounds> bounds;
	// Runtime: the model instance, the low-detail engine instance and the collision object.
	Varen::TPtr32<void> modelInstance;
	Varen::TPtr32<void> m_pLowLODInstance;
	Varen::TPtr32<void> collisionObject;
	Varen::TPtr32<const TCHAR> symbol;
	// Runtime: the material list found under symbol.
	Varen::TPtr32<InstanceMaterialList> materials;
	Varen::TPtr32<const void> collisionData;
	// Runtime: the owning cell.
	Varen::TPtr32<Cell> cell;
	union
	{
		// Types 1 to 6: a colour or a pointer to the kind's data.
		TUINT32 typeData;
		ZJumpNode zjump;
	};
	Varen::TPtr32<InstanceLinks> links;
	// Runtime: entry in the shared visibility pool, 255 for none.
	TUINT8 worldVisIndex;
	TINT8 mpStartSlot;
	TINT16 ambientScaleIndex;
	Varen::TPtr32<InstAnim> instAnim;

	TUINT32 GetType() const { return m_uiFlags & InstanceType_Mask; }
};

// One entry of an instance's material list in its cell's file: the model material it replaces
// (by index and name) and the light map it wears.
struct InstanceMaterialEntry
{
	TUINT32 m_uiUnused0;
	// Runtime: the model material's own name pointer when the names agree.
	Varen::TPtr32<const TCHAR> name;
	// Null when the instance is not light-mapped.
	Varen::TPtr32<const TCHAR> lightMap;
	TUINT32 m_auiUnused1[2];
	TUINT32 materialIndex;
	// Runtime: the world material built for the entry.
	Varen::TPtr32<void> material;
};

struct InstanceMaterialList
{
	TINT32 count;
	Varen::TPtr32<InstanceMaterialEntry> entries;
	// The instance's box in model space: centre x, y, z, then half extents x, y, z.
	TFLOAT m_afBox[6];
};

// What a grass instance's typeData points to: the names of the textures grown grass wears.
struct GrassData
{
	TUINT32 m_uiUnused0;
	Varen::TPtr32<const Varen::TPtr32<const TCHAR>> textures;
	TUINT32 m_auiUnused1[4];
	TINT16 numtextures;
	TINT16 m_iUnused2;
};

// One record per terrain instance, in the order of the header's instances.
struct MPInstanceData
{
	TINT32 m_iScore;
	TINT32 m_iRank;
};

struct MPHeader
{
	Varen::TPtr32<MPInstanceData> records;
	TINT32 instancecount;
};

static_assert(sizeof(Header) == 16);
static_assert(offsetof(Header, regionCount) == 4 && offsetof(Header, instances) == 8);
static_assert(offsetof(Header, instancecount) == 12);
static_assert(sizeof(Region) == 36);
static_assert(offsetof(Region, cellVis) == 4 && offsetof(Region, cellCount) == 8 && offsetof(Region, grid) == 12);
static_assert(offsetof(Region, numCellLowLOD) == 16 && offsetof(Region, numInstAnimModel) == 20);
static_assert(offsetof(Region, enemies) == 24 && offsetof(Region, enemyCount) == 28);
static_assert(offsetof(Region, numWorldVis) == 32);
static_assert(sizeof(RegionEnemy) == 8);
static_assert(sizeof(InstanceLinks) == 12);
static_assert(offsetof(CellGrid, width) == 8 && offsetof(CellGrid, height) == 9);
static_assert(sizeof(Cell) == 60);
static_assert(offsetof(Cell, centre) == 8 && offsetof(Cell, extents) == 12 && offsetof(Cell, streamData) == 16);
static_assert(offsetof(Cell, lowLODModel) == 20 && offsetof(Cell, lowLOD) == 24 && offsetof(Cell, transform) == 28);
static_assert(offsetof(Cell, m_uiFlags) == 32 && offsetof(Cell, instanceCount) == 36);
static_assert(offsetof(Cell, instances) == 40 && offsetof(Cell, renderInstances) == 44);
static_assert(offsetof(Cell, renderInstanceCount) == 48 && offsetof(Cell, instanceTree) == 52);
static_assert(offsetof(Cell, m_pUnk38) == 56);
static_assert(sizeof(CellStreamData) == 20);
static_assert(offsetof(CellStreamData, modelInstance) == 4 && offsetof(CellStreamData, collision) == 8);
static_assert(offsetof(CellStreamData, collisionObject) == 12 && offsetof(CellStreamData, worldVis) == 16);
static_assert(sizeof(Instance) == 64);
static_assert(offsetof(Instance, m_uiFlags) == 4 && offsetof(Instance, m_szModel) == 8);
static_assert(offsetof(Instance, lowLODModel) == 12 && offsetof(Instance, bounds) == 16);
static_assert(offsetof(Instance, modelInstance) == 20 && offsetof(Instance, m_pLowLODInstance) == 24);
static_assert(offsetof(Instance, collisionObject) == 28 && offsetof(Instance, symbol) == 32);
static_assert(offsetof(Instance, materials) == 36 && offsetof(Instance, collisionData) == 40);
static_assert(offsetof(Instance, cell) == 44 && offsetof(Instance, typeData) == 48);
static_assert(offsetof(Instance, zjump) == 48 && offsetof(ZJumpNode, m_iNode) == 2);
static_assert(offsetof(Instance, links) == 52 && offsetof(Instance, worldVisIndex) == 56);
static_assert(offsetof(Instance, mpStartSlot) == 57 && offsetof(Instance, ambientScaleIndex) == 58);
static_assert(offsetof(Instance, instAnim) == 60);
static_assert(sizeof(InstanceBounds) == 8);
static_assert(sizeof(InstAnim) == 24);
static_assert(offsetof(InstAnim, flags) == 12 && offsetof(InstAnim, phase) == 16 && offsetof(InstAnim, speed) == 20);
static_assert(sizeof(InstanceMaterialEntry) == 28 && offsetof(InstanceMaterialEntry, name) == 4);
static_assert(offsetof(InstanceMaterialEntry, lightMap) == 8 && offsetof(InstanceMaterialEntry, materialIndex) == 20);
static_assert(offsetof(InstanceMaterialEntry, material) == 24 && sizeof(InstanceMaterialList) == 32);
static_assert(sizeof(GrassData) == 28 && offsetof(GrassData, textures) == 4 && offsetof(GrassData, numtextures) == 24);
static_assert(sizeof(MPInstanceData) == 8 && sizeof(MPHeader) == 8 && offsetof(MPHeader, instancecount) == 4);

} // namespace TerrainTypes
