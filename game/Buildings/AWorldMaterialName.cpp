/*
 * Picks which GetName answers for a material, downcasting only after a runtime class check, with
 * null handled first.
 */
#include "game/Buildings/AWorldMaterialName.h"

#include "engine/Render/TMaterial.h"
#include "engine/Shaders/TWorldShader.h"

const TCHAR* AWorldMaterialName::Of(const Varen::TMaterial* a_pMaterial)
{
	if (a_pMaterial == TNULL) return TNULL;
	if (a_pMaterial->IsA(&TGetClass(Varen::TWorldMaterial))) return static_cast<const Varen::TWorldMaterial*>(a_pMaterial)->GetName();
	return a_pMaterial->GetName();
}
