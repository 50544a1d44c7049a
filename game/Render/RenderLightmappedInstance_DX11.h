#pragma once
// Draws the placed instances of the streamed terrain, one at a time, for the terrain's
// visibility pass: per-instance lighting, transform, alpha and level of detail in the current
// render context, the meshes of LOD 0, then the context as it was. Lightmapped instances may
// carry per-mesh override materials. Both draws count, for the game status, the nearby
// instances drawn and the painted weight among them.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace TerrainTypes {
struct Cell;
struct Instance;
struct InstanceMaterialEntry;
} // namespace TerrainTypes

namespace Varen {
class TMaterial;
class TModelInstance;
class TWorldMaterialHAL;
class TWorldMeshHAL;
} // namespace Varen

class AModelInstance2;

namespace LightmappedInstances {

// Squared distance below which drawn instances are counted.
constexpr TFLOAT COUNT_DISTANCE_SQ = 60000.0f;
constexpr TINT LANDMARK_WEIGHT_LIGHTMAPPED = 10;
constexpr TINT LANDMARK_WEIGHT_PLAIN = 5;
constexpr TUINT32 FLAG_PlainScale = 0x10;
constexpr TUINT32 FLAG_LinkedSkeleton = 0x20;
constexpr TUINT32 FLAG_Overrides = 0x40;
constexpr TUINT32 FLAG_Visible = 0x800000;
constexpr TUINT32 FLAG_TextureSwaps = 0x2000000;
// An override material with this flag draws into the second order table.
constexpr TUINT32 MATERIAL_SecondTable = 0x400;

// A texture-swap instance's list (head in its typeData), the terrain's 24-byte swap records
// (ATextureSwapInstance::TextureSwap): a mesh wearing the base material (the record's source)
// wears the replacement (its swapped material) while drawn.
struct TextureSwapNode
{
	Varen::TPtr32<const TCHAR> m_szMatchName;
	Varen::TPtr32<void> m_pTexture;
	Varen::TPtr32<Varen::TMaterial> m_pBase;
	Varen::TPtr32<Varen::TMaterial> m_pReplacement;
	Varen::TPtr32<void> m_pEffects;
	Varen::TPtr32<TextureSwapNode> m_pNext;
};
static_assert(sizeof(TextureSwapNode) == 24 && offsetof(TextureSwapNode, m_pBase) == 8 &&
              offsetof(TextureSwapNode, m_pReplacement) == 12 && offsetof(TextureSwapNode, m_pNext) == 20);

// How the kinds answer "painted" for counting, and how override entries reach the world
// meshes. Tests replace them to watch the calls.
struct Ops
{
	// Whether the kind's painted state counts (building painted, tree transformed, landmark
	// completed); a_pModel is the instance's game model instance.
	TBOOL (*m_fnIsPainted)(const TerrainTypes::Instance* a_pInstance, AModelInstance2* a_pModel);
	void (*m_fnQueue)(Varen::TWorldMeshHAL* a_pMesh, Varen::TWorldMaterialHAL* a_pMaterial, TUINT32 a_uiOrderFlags);
	// An order table of -1: the mesh's own.
	void (*m_fnDraw)(Varen::TWorldMeshHAL* a_pMesh, TINT a_iOrderTable);
};
void SetOps(const Ops* a_pOps);

// Reset by the terrain pass and the game status, which reads their ratio.
TINT32 GetVisibleInstanceCount();
TINT32 GetVisiblePaintedWeight();
void ResetCounts();

// The currently published material-name filter; null outside RenderLightmappedInstance.
const TCHAR* GetMaterialFilter();

} // namespace LightmappedInstances

// a_pCell is not read. a_fDistanceSq below 0: measured from the context's camera. The
// instance's visible flag must be set. a_pVisParams go unchanged to the instance's TWorldVIS.
void RenderLightmappedInstance(TerrainTypes::Cell* a_pCell, TerrainTypes::Instance* a_pInstance, TBOOL a_bCull,
                               const TCHAR* a_szMaterialFilter, TFLOAT a_fDistanceSq, const void* a_pVisParams);
void RenderTerrainInstance(TerrainTypes::Cell* a_pCell, TerrainTypes::Instance* a_pInstance, TBOOL a_bCull,
                           TFLOAT a_fDistanceSq);
// RenderTerrainInstance with the engine instance given: an instance's low-detail model.
void RenderTerrainModel(TerrainTypes::Instance* a_pInstance, Varen::TModelInstance* a_pModelInstance, TBOOL a_bCull,
                        TFLOAT a_fDistanceSq);
// A model instance of no terrain instance (a cell's low-detail model), lit by the level light.
void RenderLightmappedModel(Varen::TModelInstance* a_pModelInstance);
// The level light's direction and colour into row 0 of the light matrices; the ARGB colour,
// tinted by the environment's ambient blend at a_fScale, as the context's ambient colour.
void ApplyInstanceLighting(TFLOAT a_fScale, TUINT32 a_uiColour);
// Queues the override entries on the mesh (those of its own material name when a_bMatch);
// false when none was queued.
TBOOL RenderWorldMeshWithOverrides(Varen::TWorldMeshHAL* a_pMesh, const TerrainTypes::Instance* a_pInstance,
                                   TBOOL a_bMatch);
