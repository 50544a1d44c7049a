#pragma once
// Helpers the colour change's two halves share: matrix products in the row-vector sense, the
// overlay names, the copy of a building material into a jelly one and the mesh table's size.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"

namespace Varen {
class TMaterial;
}

namespace TerrainTypes {
struct InstanceMaterialList;
}

namespace AJellyShaderDX11 {

// a then b: a point transforms as p x a x b.
Varen::TMatrix44 Product(const Varen::TMatrix44& a_rA, const Varen::TMatrix44& a_rB);

// "window..." and "sticker..." materials are drawn over a building and take no pattern or splat.
TBOOL IsWindow(const TCHAR* a_szName);
TBOOL IsOverlay(const TCHAR* a_szName);

// Textures, and for world materials their stages, user-data indices and name, then the user
// data (the material manager's record).
void CopyMaterial(Varen::TMaterial* a_pDest, const Varen::TMaterial* a_pSource);

// The meshes of the table that take part: its first sixteen.
TINT CountMeshes(const TerrainTypes::InstanceMaterialList* a_pTable);
Varen::TMaterial* GetMeshMaterial(const TerrainTypes::InstanceMaterialList* a_pTable, TINT a_iMesh);
void SetMeshMaterial(TerrainTypes::InstanceMaterialList* a_pTable, TINT a_iMesh, Varen::TMaterial* a_pMaterial);

} // namespace AJellyShaderDX11
