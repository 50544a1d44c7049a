/*
 * Builds the collision and the alternative material of a spawner's hatch model and draws the model
 * with that material. CreateCollision and CreateClosedMaterial are set-up steps that tolerate a
 * missing model. Render then runs for each draw and swaps materials on the shared meshes just
 * around the saved draw method, so the swap must be undone before it returns.
 */
#include "game/Entities/ASpawnerHatch.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"

namespace {

Varen::TMaterial* FirstMaterialOf(Varen::TModel& a_rModel)
{
	Varen::TModelLOD& rLOD = a_rModel.GetLOD(0);
	Varen::TMesh* pFirst = rLOD.GetMeshCount() > 0 ? rLOD.GetMesh(0) : TNULL;
	return pFirst != TNULL ? pFirst->GetMaterial() : TNULL;
}

// Matches by material pointer, so meshes of LOD 0 with a different material keep it.
void SwapMaterial(Varen::TModelLOD& a_rLOD, Varen::TMaterial* a_pFrom, Varen::TMaterial* a_pTo)
{
	for (TINT i = 0; i < a_rLOD.GetMeshCount(); i++)
		if (Varen::TMesh* pMesh = a_rLOD.GetMesh(i); pMesh != TNULL && pMesh->GetMaterial() == a_pFrom) pMesh->SetMaterial(a_pTo);
}

} // namespace

namespace ASpawnerHatch {

void CreateCollision(ABaseEntity* a_pOwner, AModelInstance2* a_pModel, TINT a_iLayer)
{
	Varen::TModelInstance* pEngine = a_pModel != TNULL ? a_pModel->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	ACollisionInstance2* pCollision = new ACollisionInstance2;
	pCollision->SetOwner(pEngine, TNULL);
	pCollision->Create(pEngine->GetModel().Get(), ACollisionOwner{ACollisionOwnerKind::Entity, a_pOwner}, TFALSE, 0, TNULL);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// The layer can only be set once Create has made the bodies; entries without a body are
	// skipped.
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++)
		if (Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody) rPhysics.SetCollisionLayer(pBody, a_iLayer);
	// The model instance receives the new collision instance; no other pointer to it is kept here.
	a_pModel->SetCollisionInstance(pCollision);
}

// Nothing here keeps the returned material, so the caller has to hold on to it and pass it to
// Render. A null result is valid there and means the normal look.
Varen::TMaterial* CreateClosedMaterial(AModelInstance2* a_pModel, const TCHAR* a_szTexture)
{
	ASkinShader* pShader = ASkinShader::GetSingleton();
	Varen::TModelInstance* pEngine = a_pModel != TNULL ? a_pModel->GetModelInstance() : TNULL;
	Varen::TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	if (pShader == TNULL || pModel == TNULL || pModel->GetLODCount() < 1) return TNULL;
	Varen::TMaterial* pSource = FirstMaterialOf(*pModel);
	if (pSource == TNULL) return TNULL;
	Varen::TMaterial* pClosed = pShader->CreateMaterial(pSource->GetName());
	if (pClosed == TNULL) return TNULL;
	// The number of textures is set before the slots are filled, and all of them are copied so
	// that only slot 0 differs from the source in the end.
	pClosed->SetTextureNum(pSource->GetTextureNum());
	for (TINT i = 0; i < pSource->GetTextureNum(); i++) pClosed->SetTexture(i, pSource->GetTexture(i));
	pClosed->Create();
	// Drawn where the source is: a material no order table holds has nowhere to send its packets.
	ASkinMaterialHAL* pSkinSource = Varen::TObject::DynamicCast<ASkinMaterialHAL>(pSource);
	ASkinMaterialHAL* pSkinClosed = Varen::TObject::DynamicCast<ASkinMaterialHAL>(pClosed);
	if (pSkinSource != TNULL && pSkinClosed != TNULL) pSkinClosed->SetOrderTable(pSkinSource->GetOrderTable());
	// Replaces the copied texture 0 last. Without a texture manager the copy keeps the source's
	// texture.
	if (Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton())
		pClosed->SetTexture(0, pTextures->FindTexture(a_szTexture));
	return pClosed;
}

void Render(Varen::TModelInstance* a_pInstance, Varen::TMaterial* a_pClosed, Varen::TModelInstance::t_CustomRender a_fnSaved,
            void* a_pSavedData)
{
	// The spawner is still open, or its closed material could not be made: draw unchanged.
	if (a_pClosed == TNULL) {
		if (a_fnSaved != TNULL) a_fnSaved(a_pInstance, a_pSavedData);
		return;
	}
	Varen::TModel* pModel = a_pInstance->GetModel().Get();
	// Only LOD 0 is swapped, hence the expectation of a single LOD; a further one would draw with
	// its usual materials.
	TASSERT_SITE(pModel != TNULL && pModel->GetLODCount() == 1, "1 == a_pModelInstance->GetModel()->GetLODCount()", "TASSERT");
	if (pModel == TNULL || pModel->GetLODCount() < 1) return;
	Varen::TMaterial* pOriginal = FirstMaterialOf(*pModel);
	Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	if (pOriginal != TNULL) SwapMaterial(rLOD, pOriginal, a_pClosed);
	if (a_fnSaved != TNULL) a_fnSaved(a_pInstance, a_pSavedData);
	// Puts the first material back on the same meshes. Left out, every other spawner sharing the
	// model would look closed, and the next call would take the closed material for the original.
	if (pOriginal != TNULL) SwapMaterial(rLOD, a_pClosed, pOriginal);
}

} // namespace ASpawnerHatch
