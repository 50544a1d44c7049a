#pragma once
// The name a material is known by: world materials keep a name of their own, apart from the base
// material's (a pointer into their cell's file).

#include "engine/Core/TTypes.h"

namespace Varen {
class TMaterial;
}

namespace AWorldMaterialName {

// The world material's own name, or the base material's for another kind; null for no material.
const TCHAR* Of(const Varen::TMaterial* a_pMaterial);

} // namespace AWorldMaterialName
