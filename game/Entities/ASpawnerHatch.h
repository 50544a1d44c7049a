#pragma once
// What the street and jetbike spawners share of their hatch model: its collision instance, and
// the "closed" material (the first material with another texture) drawn in its place once the
// spawner is closed for good. The civilian doorway makes its painted door materials the same way.

#include "engine/Core/TTypes.h"
#include "engine/Render/TModelInstance.h"

class ABaseEntity;
class AModelInstance2;

namespace Varen {
class TMaterial;
}

namespace ASpawnerHatch {

// Gives the model a collision instance owned by the entity, every body on the layer; nothing
// without an engine instance.
void CreateCollision(ABaseEntity* a_pOwner, AModelInstance2* a_pModel, TINT a_iLayer);

// A skin material copying the first material of the model's LOD 0, texture 0 replaced by the
// named texture; null without the skin shader, a model or a first material.
Varen::TMaterial* CreateClosedMaterial(AModelInstance2* a_pModel, const TCHAR* a_szTexture);

// Draws the instance through the saved method; with a closed material, LOD 0's meshes of the
// first material draw with it for the call (the model's meshes are shared between spawners).
void Render(Varen::TModelInstance* a_pInstance, Varen::TMaterial* a_pClosed, Varen::TModelInstance::t_CustomRender a_fnSaved,
            void* a_pSavedData);

} // namespace ASpawnerHatch
