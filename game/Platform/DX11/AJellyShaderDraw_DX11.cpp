/*
 * Shows a building changing from its old colour to the new one by drawing it several times with
 * lent copies of its materials, with an animated solid drawn in between. Update fills a list of
 * pooled copies for each pass and hides the building; Render then draws the passes, shows it
 * plainly or ends the change. Each of those ways goes through RestoreMaterials, which returns the
 * copies, so a building is handled once per Update. The two material hooks at the end choose the
 * order table and set the render state from the pass number kept in the copy. Destination alpha
 * carries the result of one pass to the next.
 */
#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Cameras/ACamera.h"
#include "game/GameController/AGameStatus.h"
#include "game/Platform/DX11/AJellyShader_DX11.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/RenderLightmappedInstance_DX11.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using namespace D3D11;
using namespace AJellyShaderDX11;

namespace {

typedef TWorldShaderPrograms WorldPrograms;

// Solid animation rates: single player, multiplayer, single-player grass.
constexpr TFLOAT SOLID_RATE = 3.5f;
constexpr TFLOAT SOLID_RATE_MP = 5.0f;
constexpr TFLOAT SOLID_RATE_GRASS = 1.0f;
// Splat frame from which drip solids move.
constexpr TINT DRIP_START_FRAME = 3;
// Destination alpha the first building pass leaves where the building is.
constexpr TFLOAT JELLY_DEST_ALPHA = 131.0f / 255.0f;
// The world shader's pixel modes of the jelly looks: a flat colour (pixel constant 7), and the
// splat's alpha sampled through texture-coordinate code 13 with black colour.
constexpr TINT PIXELMODE_FLAT = 4;
constexpr TINT PIXELMODE_SPLAT = 5;
constexpr TINT PS_JELLY_COLOUR = WorldPrograms::PS_TEVREG2;
constexpr TINT VS_PROJECTOR = 12;
constexpr const TCHAR* WINDOW_FILTER = "window";

TBOOL IsSinglePlayer()
{
	return APaintNeighbours::Get().GetMultiPlayerGameType() == APaintNeighbours::GAMETYPE_MP_NONE;
}

// The result is ordered red, green, blue, alpha: 0x80FF0000 gives 1, 0, 0 and 128/255, about 0.5.
TVector4 ColourFromARGB(TUINT32 a_uiColour)
{
	return TVector4(TFLOAT((a_uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((a_uiColour >> 8) & 0xFF) / 255.0f,
	                TFLOAT(a_uiColour & 0xFF) / 255.0f, TFLOAT(a_uiColour >> 24) / 255.0f);
}

// Outside a scene nothing is drawn: the tables keep their packets for the renderer's flush.
void FlushOrderTables()
{
	TRender* pRender = TRender::GetSingleton();
	if (pRender != TNULL && pRender->IsInScene()) pRender->FlushOrderTables();
}

// Case matters, and a null name matches nothing: "window_01" starts with "window", "Window_01"
// does not.
TBOOL StartsWith(const TCHAR* a_szName, const TCHAR* a_szPrefix)
{
	return a_szName != TNULL && std::strncmp(a_szName, a_szPrefix, std::strlen(a_szPrefix)) == 0;
}

} // namespace

namespace AJellyShaderDX11 {

// The operands go to Multiply in reverse order, so swapping the arguments of a call changes the
// result.
TMatrix44 Product(const TMatrix44& a_rA, const TMatrix44& a_rB)
{
	TMatrix44 oResult;
	oResult.Multiply(a_rB, a_rA);
	return oResult;
}

TBOOL IsWindow(const TCHAR* a_szName)
{
	return StartsWith(a_szName, "window");
}

// Overlays get neither the splat nor a pattern, and in passes 4 to 6 they go to order tables of
// their own.
TBOOL IsOverlay(const TCHAR* a_szName)
{
	return IsWindow(a_szName) || StartsWith(a_szName, "sticker");
}

void CopyMaterial(TMaterial* a_pDest, const TMaterial* a_pSource)
{
	TASSERT(a_pDest->GetClass() == a_pSource->GetClass());
	a_pDest->SetTextureNum(a_pSource->GetTextureNum());
	for (TINT i = 0; i < a_pSource->GetTextureNum() && i < TMaterial::MAXTEXTURES; i++)
		a_pDest->SetTexture(i, a_pSource->GetTexture(i));
	if (a_pSource->IsA(&TGetClass(TWorldMaterialHAL)) && a_pDest->IsA(&TGetClass(TWorldMaterialHAL))) {
		TWorldMaterialHAL* pDest = static_cast<TWorldMaterialHAL*>(a_pDest);
		const TWorldMaterialHAL* pSource = static_cast<const TWorldMaterialHAL*>(a_pSource);
		// All passes are copied, not just those in use, so that nothing from the record's previous
		// building stays behind.
		for (TINT i = 0; i < TWorldMaterialHAL::s_iMaxPasses; i++) {
			pDest->SetUVStream(i, pSource->GetUVStream(i));
			pDest->SetMultiPassBlendType(i, pSource->GetMultiPassBlendType(i));
			pDest->SetTexCoordGen(i, pSource->GetTexCoordGen(i));
		}
		pDest->m_iUserDataIndices[TWorldMaterialHAL::UData_0] = pSource->m_iUserDataIndices[TWorldMaterialHAL::UData_0];
		pDest->m_iUserDataIndices[TWorldMaterialHAL::UData_1] = pSource->m_iUserDataIndices[TWorldMaterialHAL::UData_1];
		pDest->SetName(pSource->GetName());
		// A glint (a target's mark, which some paints leave on) is none of the building's look: the
		// copy leaves its pass out, and the building shows it again with its own materials.
		AGameStatus::RemoveGlintPass(pDest);
		TASSERT(pDest->m_iUserDataIndices[TWorldMaterialHAL::UData_0] == -1);
	}
	a_pDest->SetUserData(a_pSource->GetUserData());
}

// Returns 0 for a missing or empty table, so the callers' loops do nothing. They all take their
// limit from here, which keeps mesh indices in step with the stored originals.
TINT CountMeshes(const TerrainTypes::InstanceMaterialList* a_pTable)
{
	if (a_pTable == TNULL || a_pTable->count <= 0 || a_pTable->entries.Get() == TNULL) return 0;
	return a_pTable->count < AJellyShader::MAX_MESHES ? a_pTable->count : AJellyShader::MAX_MESHES;
}

// Checks nothing itself; the index must be below CountMeshes of the same table.
TMaterial* GetMeshMaterial(const TerrainTypes::InstanceMaterialList* a_pTable, TINT a_iMesh)
{
	return static_cast<TMaterial*>(a_pTable->entries.Get()[a_iMesh].material.Get());
}

void SetMeshMaterial(TerrainTypes::InstanceMaterialList* a_pTable, TINT a_iMesh, TMaterial* a_pMaterial)
{
	a_pTable->entries.Get()[a_iMesh].material = a_pMaterial;
}

} // namespace AJellyShaderDX11

// Lending materials

void AJellyShader::Update(TFLOAT a_fDeltaTime)
{
	const TINT iNumConfigs = GetNumConfigs();
	for (TINT i = 0; i < iNumConfigs; i++) {
		if (m_oBuildingConfigs[i].IsBusy()) PrepareConfig(m_oBuildingConfigs[i], a_fDeltaTime);
	}
}

void AJellyShader::PrepareConfig(BuildingConfig& a_rConfig, TFLOAT a_fDeltaTime)
{
	TASSERT(a_rConfig.m_bIsReset);
	// Copies still out from an earlier Update stay as they are. Another round would add a second
	// set of records to the pass lists, and SetBuildingPassMaterials would no longer match them to
	// the meshes.
	if (!a_rConfig.m_bIsReset) return;
	TerrainTypes::InstanceMaterialList* pTable = a_rConfig.m_oBuilding.m_pInstance->materials;
	const TBOOL bGrass = a_rConfig.m_eSolid == SOLID_Cone;
	const TINT iNumMeshes = CountMeshes(pTable);
	for (TINT j = 0; j < iNumMeshes; j++) {
		TMaterial* pOriginalMat = GetMeshMaterial(pTable, j);
		// Stored even when null or not a world material, so that RestoreMaterials can write every
		// slot back without a test.
		a_rConfig.m_aOriginalMats[j] = pOriginalMat;
		if (pOriginalMat == TNULL || !pOriginalMat->IsA(&TGetClass(TWorldMaterialHAL))) continue;
		TWorldMaterialHAL* pOriginal = static_cast<TWorldMaterialHAL*>(pOriginalMat);
		TASSERT(pOriginal->GetBlendMode() != TWorldMaterialHAL::BLENDMODE_JELLY);
		TASSERT_MSG(pOriginal->GetExtra() == 0, "pOriginalMat->GetPass() == 0");
		const TBOOL bOverlay = IsOverlay(pOriginal->GetName());
		for (TINT k = 0; k < NUM_BUILDING_PASSES; k++) {
			AllocRecord* pRecord = TakeRecord();
			// Once the pool is empty, the lists end early; SetBuildingPassMaterials stops at the
			// end of a list.
			if (pRecord == TNULL) break;
			TWorldMaterialHAL* pWorldMat = pRecord->m_pWorldMat;
			CopyMaterial(pWorldMat, pOriginal);
			// This follows the copy because OnSetBlendMode chooses the order table by the
			// material's name as well as its pass number.
			pWorldMat->SetBlendModeEx(TWorldMaterialHAL::BLENDMODE_JELLY, TUINT8(s_iBuildingPasses[k]));
			if (!bGrass && k == 2 && !bOverlay && a_rConfig.m_bProjector) {
				const TINT t = pWorldMat->GetTextureNum();
				TASSERT(t >= 2);
				TASSERT(t < TWorldMaterialHAL::s_iMaxPasses);
				TASSERT(a_rConfig.m_iCurSplatTex >= 0 && a_rConfig.m_iCurSplatTex < NUM_SPLAT_TEXTURES);
				// The splat is added behind the existing layers: with two textures it becomes
				// index 2 and the count 3. The user data index leads DrawSplatState to the
				// projector's record.
				if (t < TWorldMaterialHAL::s_iMaxPasses) {
					pWorldMat->SetTextureNum(t + 1);
					pWorldMat->SetTexture(t, GetSplatTexture(a_rConfig.m_iCurSplatTex));
					pWorldMat->SetMultiPassBlendType(t, WorldPrograms::MULTIPASSBLENDTYPE_PROJECTEDTEX);
					pWorldMat->SetTexCoordGen(t, TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
					TASSERT(a_rConfig.m_uiProjTexDataIndex > -1);
					pWorldMat->SetUserDataIndex(TWorldMaterialHAL::UData_0, a_rConfig.m_uiProjTexDataIndex);
				}
			} else if (!bGrass && k == 3 && !bOverlay) {
				ApplyPattern(a_rConfig, pWorldMat);
			} else if (bGrass && k == 3) {
				ApplyGrassTexture(a_rConfig, pWorldMat);
			}
			// Records are added in mesh order, and SetBuildingPassMaterials relies on that.
			a_rConfig.m_aPassLists[k].PushBack(pRecord);
		}
	}
	a_rConfig.m_bIsReset = TFALSE;
	// Hidden from here on, so that the ordinary scene draw does not show it as well; the drawing
	// methods below make it visible only around their own draws.
	SetBuildingVisible(a_rConfig.m_oBuilding, TFALSE);

	a_rConfig.m_fSplatTimer += a_fDeltaTime;
	if (a_rConfig.m_fSplatTimer > SPLAT_FRAME_TIME) {
		// Time left over is dropped, so one Update moves the splat on by one frame at most,
		// however long the step. The last frame then stays.
		a_rConfig.m_fSplatTimer = 0.0f;
		if (a_rConfig.m_iCurSplatTex < NUM_SPLAT_TEXTURES - 1) a_rConfig.m_iCurSplatTex++;
	}
}

void AJellyShader::ApplyPattern(const BuildingConfig& a_rConfig, TWorldMaterialHAL* a_pMaterial) const
{
	if (a_rConfig.m_iPattern == -1) return;
	TASSERT(a_rConfig.m_uiTexScaleDataIndex > -1);
	if (a_rConfig.m_uiTexScaleDataIndex < 0) return;
	APaintNeighbours& rNeighbours = APaintNeighbours::Get();
	// An existing scaled layer is replaced, otherwise one is added at the end, so applying a
	// pattern again does not pile up layers. Two plain textures become three; a second call finds
	// the layer at index 2 and reuses it. The new count ends at this layer, so anything above it
	// is cut off.
	TINT l = a_pMaterial->GetTextureNum();
	for (TINT i = 0; i < a_pMaterial->GetTextureNum() && i < TWorldMaterialHAL::s_iMaxPasses; i++) {
		if (a_pMaterial->GetTexture(i) != TNULL && a_pMaterial->GetTexCoordGen(i) == TWorldMaterialHAL::TEXCOORDGEN_SCALE) {
			l = i;
			break;
		}
	}
	// With no layer free, the material keeps its look.
	if (l >= TWorldMaterialHAL::s_iMaxPasses) return;
	a_pMaterial->SetTextureNum(l + 1);
	a_pMaterial->SetTexture(l, rNeighbours.GetPatternTexture(a_rConfig.m_iPattern));
	a_pMaterial->SetMultiPassBlendType(l, rNeighbours.GetPatternBlendType(a_rConfig.m_iPattern));
	a_pMaterial->SetTexCoordGen(l, TWorldMaterialHAL::TEXCOORDGEN_SCALE);
	a_pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_1, a_rConfig.m_uiTexScaleDataIndex);
}

void AJellyShader::ApplyGrassTexture(const BuildingConfig& a_rConfig, TWorldMaterialHAL* a_pMaterial)
{
	const TINT iCount = a_pMaterial->GetTextureNum();
	TASSERT(iCount > 0);
	// Grass named no grown texture (its grass data has none, or is not known): the look stays.
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	if (iCount <= 0 || a_rConfig.m_oBuilding.m_szGrassTexture == TNULL || pTextures == TNULL) return;
	// The grown texture takes the place of the last layer instead of adding one: with two
	// textures, index 1 changes.
	a_pMaterial->SetTexture(iCount - 1, pTextures->FindTexture(a_rConfig.m_oBuilding.m_szGrassTexture));
}

void AJellyShader::RestoreMaterials(BuildingConfig& a_rConfig, TBOOL a_bApplyPattern)
{
	TerrainTypes::InstanceMaterialList* pTable = a_rConfig.m_oBuilding.m_pInstance->materials;
	const TBOOL bGrass = a_rConfig.m_eSolid == SOLID_Cone;
	const TINT iNumMeshes = CountMeshes(pTable);
	for (TINT i = 0; i < iNumMeshes; i++) {
		// Only lent slots are written back. After a reset the table already holds the building's
		// own materials, and the stored originals may be from an earlier round.
		if (!a_rConfig.m_bIsReset) SetMeshMaterial(pTable, i, a_rConfig.m_aOriginalMats[i]);
		TMaterial* pOwn = GetMeshMaterial(pTable, i);
		// With a_bApplyPattern the building's own materials are changed, not copies, so the new
		// look lasts after the transition. The slots must hold the originals again by this point.
		if (!a_bApplyPattern || pOwn == TNULL || !pOwn->IsA(&TGetClass(TWorldMaterialHAL))) continue;
		TWorldMaterialHAL* pWorldMat = static_cast<TWorldMaterialHAL*>(pOwn);
		TASSERT(pWorldMat->GetBlendMode() != TWorldMaterialHAL::BLENDMODE_JELLY);
		if (bGrass)
			ApplyGrassTexture(a_rConfig, pWorldMat);
		else if (!IsOverlay(pWorldMat->GetName()))
			ApplyPattern(a_rConfig, pWorldMat);
	}
	for (MaterialList& rList : a_rConfig.m_aPassLists) {
		while (!rList.IsEmpty()) {
			AllocRecord* pRecord = rList.PopFront();
			if (TWorldMaterialHAL* pWorldMat = pRecord->m_pWorldMat) {
				pWorldMat->SetUserData(TNULL);
				// Cleared so that a record waiting in the pool no longer refers to the building's
				// textures or data.
				for (TINT t = 0; t < pWorldMat->GetTextureNum() && t < TMaterial::MAXTEXTURES; t++)
					pWorldMat->SetTexture(t, TNULL);
			}
			if (pRecord->m_pSkinMat != TNULL) pRecord->m_pSkinMat->SetUserData(TNULL);
			m_oMatFreeList.PushBack(pRecord);
		}
	}
	a_rConfig.m_bIsReset = TTRUE;
}

void AJellyShader::SetBuildingPassMaterials(BuildingConfig& a_rConfig, TINT a_iBuildingPass)
{
	TerrainTypes::InstanceMaterialList* pTable = a_rConfig.m_oBuilding.m_pInstance->materials;
	MaterialList& rList = a_rConfig.m_aPassLists[a_iBuildingPass];
	auto it = rList.Begin();
	const TINT iNumMeshes = CountMeshes(pTable);
	for (TINT j = 0; j < iNumMeshes; j++) {
		// The stored originals decide which meshes to skip, since after the first pass the table
		// itself holds lent copies. The test matches the one in PrepareConfig: for meshes of
		// world, other and world material, the list has two records and the second belongs to mesh
		// 2.
		TMaterial* pOriginal = a_rConfig.m_aOriginalMats[j];
		if (pOriginal == TNULL || !pOriginal->IsA(&TGetClass(TWorldMaterialHAL))) continue;
		const TBOOL bHasMaterial = it != rList.End();
		TASSERT(bHasMaterial);
		if (!bHasMaterial) return;
		TWorldMaterialHAL* pMat = it->m_pWorldMat;
		TASSERT(pMat->GetBlendMode() == TWorldMaterialHAL::BLENDMODE_JELLY);
		TASSERT(pMat->GetExtra() == s_iBuildingPasses[a_iBuildingPass]);
		SetMeshMaterial(pTable, j, pMat);
		++it;
	}
}

// The materials are set on the meshes of the model, not on the instance, so they must be set again
// before each draw of the solid.
void AJellyShader::SetSolidPassMaterials(BuildingConfig& a_rConfig, TINT a_iList)
{
	TModelInstance* pSolid = a_rConfig.m_apSolids[a_rConfig.m_eSolid];
	TModel* pModel = pSolid != TNULL ? pSolid->GetModel().Get() : TNULL;
	if (pModel == TNULL) return;
	TModelLOD& rLOD = pModel->GetLOD(0);
	MaterialList& rMaterials = m_aSolidMaterials[a_rConfig.m_eSolid][a_iList];
	const TINT iNumMeshes = rLOD.GetMeshCount() < MAX_MESHES ? rLOD.GetMeshCount() : MAX_MESHES;
	TASSERT(rMaterials.Size() == iNumMeshes);
	auto it = rMaterials.Begin();
	for (TINT i = 0; i < iNumMeshes && it != rMaterials.End(); i++, ++it) {
		if (TMesh* pMesh = rLOD.GetMesh(i)) pMesh->SetMaterial(it->m_pSkinMat);
	}
}

// Drawing

void AJellyShader::DrawBuilding(const Target& a_rBuilding, const TCHAR* a_szMaterialFilter)
{
	const TUINT32 uiFlags = a_rBuilding.m_pInstance->m_uiFlags;
	const TBOOL bTerrainDrawn = (uiFlags & TerrainTypes::InstanceFlags_LightMapped) ||
	                            a_rBuilding.m_pInstance->GetType() == TerrainTypes::InstanceType_Grass;
	if (bTerrainDrawn && (uiFlags & TerrainTypes::InstanceFlags_Active)) {
		// The terrain's own draw reads the lent materials from the instance's material list.
		TerrainTypes::Instance* pInstance = a_rBuilding.m_pInstance;
		RenderLightmappedInstance(pInstance->cell, pInstance, TFALSE, a_szMaterialFilter, -1.0f, TNULL);
		return;
	}
	// The model's own draw takes no material filter, so a filtered call draws nothing on this
	// path.
	TASSERT_MSG(a_szMaterialFilter == TNULL, "Unsupported.");
	if (a_szMaterialFilter == TNULL) a_rBuilding.m_pModel->Render();
}

void AJellyShader::SetBuildingVisible(const Target& a_rBuilding, TBOOL a_bVisible)
{
	TerrainTypes::Instance* pInstance = a_rBuilding.m_pInstance;
	// Instances drawn by the terrain keep their visibility in their own flags; for the others it
	// is a flag of the model.
	if ((pInstance->m_uiFlags & TerrainTypes::InstanceFlags_LightMapped) ||
	    pInstance->GetType() == TerrainTypes::InstanceType_Grass) {
		if (a_bVisible)
			pInstance->m_uiFlags |= TerrainTypes::InstanceFlags_Visible;
		else
			pInstance->m_uiFlags &= ~TUINT32(TerrainTypes::InstanceFlags_Visible);
		return;
	}
	a_rBuilding.m_pModel->SetFlag(AModelInstance2::FLAG_Visible, a_bVisible);
}

TBOOL AJellyShader::IsCulled(const Target& a_rBuilding, const ACamera* a_pCamera, TFLOAT& a_rfDistanceSq)
{
	a_rfDistanceSq = 0.0f;
	TModelInstance* pInstance = a_rBuilding.m_pModel->GetModelInstance();
	TModel* pModel = pInstance != TNULL ? pInstance->GetModel().Get() : TNULL;
	// Without a model or a camera the building counts as visible at distance 0.
	if (pModel == TNULL || a_pCamera == TNULL) return TFALSE;
	const TSphere oSphere = pModel->GetLOD(0).GetBoundingSphere();
	const TVector4& rvScale = a_rBuilding.m_pModel->GetScale();
	// The largest axis scales the radius, so the sphere still encloses a stretched model: radius 2
	// with scales 1, 3 and 1 becomes 6.
	const TFLOAT fScale = std::fmax(rvScale.x, std::fmax(rvScale.y, rvScale.z));
	TMatrix44 oLocal;
	a_rBuilding.m_pModel->GetTransform(oLocal);
	const TVector3 vScaled(oSphere.m_vOrigin.x * rvScale.x, oSphere.m_vOrigin.y * rvScale.y,
	                       oSphere.m_vOrigin.z * rvScale.z);
	TVector3 vCentre;
	TMatrix44::TransformVector(vCentre, oLocal, vScaled);
	const TVector4& rvCamera = a_pCamera->GetMatrix().m_mTransform.GetTranslation();
	const TFLOAT dx = vCentre.x - rvCamera.x;
	const TFLOAT dy = vCentre.y - rvCamera.y;
	const TFLOAT dz = vCentre.z - rvCamera.z;
	// Kept squared, to be compared with a squared limit: offsets of 3, 4 and 0 give 25.
	a_rfDistanceSq = dx * dx + dy * dy + dz * dz;
	const TSphere oWorldSphere(vCentre, oSphere.m_fRadius * fScale);
	// A sphere without a radius is never culled.
	return oWorldSphere.m_fRadius > 0.0f &&
	       !TRenderContext::CullSphereToFrustum(oWorldSphere, a_pCamera->GetFrustumPlanes());
}

void AJellyShader::Render(TFLOAT a_fDeltaTime, const ACamera* a_pCamera)
{
	Render(a_fDeltaTime, a_pCamera, ARenderer::GetNumViewportsDrawn());
}

void AJellyShader::Render(TFLOAT a_fDeltaTime, const ACamera* a_pCamera, TINT a_iViewport)
{
	const TINT iNumConfigs = GetNumConfigs();
	for (TINT i = 0; i < iNumConfigs; i++) {
		BuildingConfig& rConfig = m_oBuildingConfigs[i];
		// RenderConfig returns the copies on every path, so after one viewport has handled a
		// building the others pass over it until Update lends again.
		if (rConfig.IsBusy() && !rConfig.m_bIsReset) RenderConfig(rConfig, a_fDeltaTime, a_pCamera, a_iViewport);
	}
}

void AJellyShader::RenderConfig(BuildingConfig& a_rConfig, TFLOAT a_fDeltaTime, const ACamera* a_pCamera,
                                TINT a_iViewport)
{
	TFLOAT fDistanceSq = 0.0f;
	const TBOOL bVisible = !IsCulled(a_rConfig.m_oBuilding, a_pCamera, fDistanceSq);
	TBOOL bSkip = TFALSE;
	const TBOOL bMultiPlayer = !IsSinglePlayer();
	if (bMultiPlayer) {
		// Marks of viewports beyond the mask's bits are lost.
		const TUINT32 uiBit = a_iViewport >= 0 && a_iViewport < MAX_SEEN_VIEWPORTS ? 1u << a_iViewport : 0u;
		TINT iCameras = APaintNeighbours::Get().GetNumActiveCameras();
		iCameras = iCameras < 1 ? 1 : (iCameras > MAX_SEEN_VIEWPORTS ? MAX_SEEN_VIEWPORTS : iCameras);
		// One bit for each active camera: three cameras give 7. The transition ends early once
		// every one of these bits is marked.
		const TUINT32 uiAll = (1u << iCameras) - 1u;
		if (bVisible) {
			// A viewport that is too far away, or already marked, gives up the passes, and nothing
			// in this method clears its mark. With two cameras, a far viewport 0 makes the mask 1
			// and draws plainly; when viewport 1 later has the building out of view, the mask
			// becomes 3 and the change ends.
			if (fDistanceSq > MP_SKIP_DISTANCE_SQ || (a_rConfig.m_uiSeenMask & uiBit)) {
				a_rConfig.m_uiSeenMask = TUINT8(a_rConfig.m_uiSeenMask | uiBit);
				bSkip = (a_rConfig.m_uiSeenMask & uiAll) == uiAll;
				if (!bSkip) {
					// This viewport shows the building plainly in its new colour.
					AModelInstance2* pModel = a_rConfig.m_oBuilding.m_pModel;
					SetBuildingVisible(a_rConfig.m_oBuilding, TTRUE);
					pModel->SetAmbientColour(a_rConfig.m_uiNewColour);
					DrawBuilding(a_rConfig.m_oBuilding, TNULL);
					// Flushed before the old colour goes back, so that the queued packets are
					// drawn while the new one is set.
					FlushOrderTables();
					pModel->SetAmbientColour(a_rConfig.m_uiOldColour);
					SetBuildingVisible(a_rConfig.m_oBuilding, TFALSE);
					RestoreMaterials(a_rConfig, TFALSE);
					return;
				}
			}
		} else {
			a_rConfig.m_uiSeenMask = TUINT8(a_rConfig.m_uiSeenMask | uiBit);
			// Out of view for this camera but not yet settled for all: the building stays hidden
			// and Update lends again.
			if ((a_rConfig.m_uiSeenMask & uiAll) != uiAll) {
				RestoreMaterials(a_rConfig, TFALSE);
				SetBuildingVisible(a_rConfig.m_oBuilding, TFALSE);
				return;
			}
			bSkip = TTRUE;
		}
	}

	const TBOOL bGrass = a_rConfig.m_eSolid == SOLID_Cone;
	const TFLOAT fRate = bMultiPlayer ? SOLID_RATE_MP : (bGrass ? SOLID_RATE_GRASS : SOLID_RATE);
	TModelInstance* pSolid = a_rConfig.m_apSolids[a_rConfig.m_eSolid];
	// Drips wait until the splat has reached its third frame, grass starts at once. The flag keeps
	// a second call from moving the solid again while it is set. At speed 1, a step of 0.02 in
	// multiplayer advances it by 0.1.
	if (bVisible && !bSkip && !a_rConfig.m_bAnimated && (bGrass || a_rConfig.m_iCurSplatTex >= DRIP_START_FRAME)) {
		if (TSkeletonInstance* pSkeleton = pSolid != TNULL ? pSolid->GetSkeletonInstance() : TNULL) {
			pSkeleton->UpdateTime(a_rConfig.m_fSpeed * a_fDeltaTime * fRate);
			pSkeleton->UpdateState(TTRUE);
		}
		a_rConfig.m_bAnimated = TTRUE;
	}

	// In single player a building out of view ends its transition here at once and takes its final
	// look unseen.
	if (bVisible && !bSkip && !HasAnimationFinished(pSolid))
		DrawPasses(a_rConfig);
	else
		EndTransitionInRender(a_rConfig);
}

void AJellyShader::DrawPasses(BuildingConfig& a_rConfig)
{
	TASSERT(TFALSE == a_rConfig.m_bIsReset);
	const Target& rBuilding = a_rConfig.m_oBuilding;
	AModelInstance2* pModel = rBuilding.m_pModel;
	TModelInstance* pSolid = a_rConfig.m_apSolids[a_rConfig.m_eSolid];
	// Instancing is off for all these passes and is put back as it was found.
	const TBOOL bInstancing = TWorldShaderHAL::s_bInstancing;
	TWorldShaderHAL::s_bInstancing = TFALSE;
	SetBuildingVisible(rBuilding, TTRUE);

	pModel->SetAmbientColour(a_rConfig.m_uiOldColour);
	SetBuildingPassMaterials(a_rConfig, 0);
	DrawBuilding(rBuilding, TNULL);
	// Each stage is flushed before the next begins, because later stages blend with the
	// destination alpha and test against the depth that earlier ones leave. Without it the order
	// tables, not this method, would decide the order.
	FlushOrderTables();

	SetSolidPassMaterials(a_rConfig, 0);
	if (pSolid != TNULL) pSolid->Render();
	// The solid is drawn twice, with a different material list each time, and both draws share one
	// flush.
	SetSolidPassMaterials(a_rConfig, 1);
	if (pSolid != TNULL) pSolid->Render();
	FlushOrderTables();

	SetBuildingPassMaterials(a_rConfig, 1);
	DrawBuilding(rBuilding, TNULL);
	FlushOrderTables();

	// White for the splat pass, so that neither the old nor the new colour tints it; the new
	// colour follows with the next list.
	pModel->SetAmbientColour(0xFFFFFFFF);
	SetBuildingPassMaterials(a_rConfig, 2);
	DrawBuilding(rBuilding, TNULL);
	FlushOrderTables();

	pModel->SetAmbientColour(a_rConfig.m_uiNewColour);
	SetBuildingPassMaterials(a_rConfig, 3);
	DrawBuilding(rBuilding, TNULL);
	FlushOrderTables();

	// The last list is drawn only for materials matching the window filter; grass leaves it out.
	if (a_rConfig.m_eSolid != SOLID_Cone) {
		SetBuildingPassMaterials(a_rConfig, 4);
		DrawBuilding(rBuilding, WINDOW_FILTER);
	}
	SetBuildingVisible(rBuilding, TFALSE);
	FlushOrderTables();
	// The copies go back only after the last flush, since queued packets may still use them and
	// RestoreMaterials clears their textures.
	RestoreMaterials(a_rConfig, TFALSE);
	TWorldShaderHAL::s_bInstancing = bInstancing;
}

void AJellyShader::EndTransitionInRender(BuildingConfig& a_rConfig)
{
	const TBOOL bGrass = a_rConfig.m_eSolid == SOLID_Cone;
	AModelInstance2* pModel = a_rConfig.m_oBuilding.m_pModel;
	SetBuildingVisible(a_rConfig.m_oBuilding, TTRUE);
	pModel->SetAmbientColour(a_rConfig.m_uiNewColour);
	// This time the new pattern or grown texture goes into the building's own materials. The draw
	// that follows keeps the building from missing in this frame.
	RestoreMaterials(a_rConfig, TTRUE);
	pModel->Render();
	StopSolid(a_rConfig.m_apSolids[a_rConfig.m_eSolid]);
	// Emptied only now, because the restore and the draw above reach the building through it.
	a_rConfig.m_oBuilding = Target();
	if (bGrass) m_iGrassCount--;
}

// World-material hooks

TBOOL AJellyShader::OnSetBlendMode(TWorldMaterialHAL* a_pMaterial, TINT a_eBlendMode)
{
	AJellyShader* pJellyShader = GetSingleton();
	if (a_eBlendMode != TWorldMaterialHAL::BLENDMODE_JELLY || pJellyShader == TNULL) return TFALSE;
	const TINT iPass = a_pMaterial->GetExtra();
	// A sticker in pass 5 goes to the window table, but in pass 0 or 3 to the ordinary one. The
	// pass number must therefore be in the material before the mode is set.
	const TBOOL bWindowTable = IsOverlay(a_pMaterial->GetName()) && iPass >= 4 && iPass <= 6;
	TOrderTable* pTable = bWindowTable ? pJellyShader->GetWindowOrderTable(iPass) : pJellyShader->GetOrderTable(iPass);
	if (pTable != TNULL) a_pMaterial->SetOrderTable(pTable, TTRUE);
	// Not handled: the material stores the mode itself, which also sets its blended flag (0x8).
	return TFALSE;
}

TBOOL AJellyShader::OnPreRender(TWorldMaterialHAL* a_pMaterial)
{
	AJellyShader* pJellyShader = GetSingleton();
	if (a_pMaterial->GetBlendMode() != TWorldMaterialHAL::BLENDMODE_JELLY || pJellyShader == TNULL) return TFALSE;
	const TINT iPass = a_pMaterial->GetExtra();
	TASSERT_MSG(iPass != 1 && iPass != 2, "The solid should be a skin shaded mesh.");
	// The solid's two passes belong to the skin shader, so here they count as handled without any
	// state being set.
	if (iPass < 0 || iPass >= NUM_SHADER_PASSES || iPass == 1 || iPass == 2) return TTRUE;
	TASSERT(a_pMaterial->GetOrderTable() == pJellyShader->GetOrderTable(iPass) ||
	        a_pMaterial->GetOrderTable() == pJellyShader->GetWindowOrderTable(iPass));

	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	const TBOOL bOverlay = IsOverlay(a_pMaterial->GetName());
	const TBOOL bWindow = IsWindow(a_pMaterial->GetName());
	switch (iPass) {
	case 0:
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		pRender->SetColourWrite(TTRUE);
		pRender->SetAlphaWrite(TTRUE);
		if (bOverlay) pRender->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		// The low reference lets almost transparent window pixels through, while other materials
		// need an alpha near 200 of 255.
		a_pMaterial->SetAlphaRef(bWindow ? 1 : 200);
		pRender->SetAlphaUpdate(JELLY_DEST_ALPHA);
		return TFALSE;
	case 3:
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, !bOverlay);
		pRender->SetColourWrite(TFALSE);
		pRender->SetAlphaWrite(TFALSE);
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
		a_pMaterial->SetAlphaRef(0);
		pRender->SetAlphaUpdate(-1.0f);
		SetFlatColour(TVector4(1.0f, 1.0f, 1.0f, JELLY_DEST_ALPHA));
		return TTRUE;
	case 4:
		DrawSplatState(a_pMaterial, bOverlay);
		return TTRUE;
	case 5:
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		pRender->SetColourWrite(TTRUE);
		pRender->SetAlphaWrite(TTRUE);
		// Destination alpha mixes old and new: the new look is weighted by 1 minus it, what is
		// already there by it. At 0.25 the result is 0.75 new and 0.25 old; at 1 the old look
		// stays, at 0 only the new one shows.
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_INV_DEST_ALPHA, D3D11_BLEND_DEST_ALPHA);
		a_pMaterial->SetAlphaRef(bWindow ? 1 : 128);
		pRender->SetAlphaUpdate(bWindow ? -1.0f : 0.0f);
		return TFALSE;
	case 6:
		TASSERT_MSG(bWindow, "bIsWindow");
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
		// Windows write no colour here, only their own alpha, unblended.
		pRender->SetColourWrite(TFALSE);
		pRender->SetAlphaWrite(TTRUE);
		pRender->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		a_pMaterial->SetAlphaRef(1);
		pRender->SetAlphaUpdate(-1.0f);
		return TFALSE;
	default:
		return TTRUE;
	}
}

// Reduces the world shader to one stage without lighting that outputs the given colour.
// DrawSplatState builds on this and then replaces the pixel mode and the first coordinate source,
// so it must call this first.
void AJellyShader::SetFlatColour(const TVector4& a_rvColour)
{
	TWorldShaderHAL::s_vFogStartEnd.z = 0.0f;
	TWorldShaderHAL::s_iLightingMode = 0;
	TWorldShaderHAL::s_NumTevStages = 1;
	TWorldShaderHAL::s_iExtraPassMode = PIXELMODE_FLAT;
	for (TINT i = 0; i < TWorldShaderHAL::NUM_CACHED_STAGES && i < 5; i++)
		TWorldShaderHAL::s_aTexCoordGen[i] = (i & 1) ? WorldPrograms::TEXCOORD_UV1 : WorldPrograms::TEXCOORD_UV0;
	// The next material of another mode applies its own row of state again.
	TWorldShaderHAL::s_oCache.m_iBlendMode = -1;
	TRenderDX11::GetSingleton()->SetPixelShaderConstants(PS_JELLY_COLOUR, &a_rvColour, 1);
}

void AJellyShader::DrawSplatState(TWorldMaterialHAL* a_pMaterial, TBOOL a_bOverlay)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (a_bOverlay)
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_NEVER, TFALSE);
	else
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetColourWrite(TFALSE);
	pRender->SetAlphaWrite(!a_bOverlay);
	// A reference above every alpha: overlays write nothing here.
	a_pMaterial->SetAlphaRef(a_bOverlay ? 255 : 0);
	pRender->SetAlphaUpdate(-1.0f);

	TTexture* pSplat = TNULL;
	// Finds the layer PrepareConfig added by its projected coordinates, as its index depends on
	// how many textures the building has.
	for (TINT i = 0; i < a_pMaterial->GetTextureNum() && i < TWorldMaterialHAL::s_iMaxPasses; i++) {
		if (a_pMaterial->GetTexCoordGen(i) == TWorldMaterialHAL::TEXCOORDGEN_PROJECTED && a_pMaterial->GetTexture(i) != TNULL) {
			pSplat = a_pMaterial->GetTexture(i);
			break;
		}
	}
	const TINT16 iRecord = a_pMaterial->m_iUserDataIndices[TWorldMaterialHAL::UData_0];
	TWorldShaderHAL* pWorldShader = static_cast<TWorldShaderHAL*>(TWorldShader::GetSingleton());
	if (pSplat == TNULL || iRecord < 0 || pWorldShader == TNULL) {
		TASSERT(pSplat == TNULL || iRecord > -1);
		// Without a splat the marked alpha is doubled: 131/255 plus 131/255 is 262/255, which is
		// held at 1, so the next blend keeps the old look. Where alpha is 0 it stays 0.
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_ONE);
		SetFlatColour(TVector4(1.0f, 1.0f, 1.0f, 1.0f));
		return;
	}
	// The result is twice destination alpha times splat alpha. On a marked pixel a splat alpha of
	// 1 gives 1, while 0.25 gives about 0.26 and lets most of the new look through.
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_SRC_ALPHA);
	SetFlatColour(TVector4(1.0f, 1.0f, 1.0f, 1.0f));
	TWorldShaderHAL::s_iExtraPassMode = PIXELMODE_SPLAT;
	TWorldShaderHAL::s_aTexCoordGen[0] = WorldPrograms::TEXCOORD_POS_MTX0_3X4;

	// Clamping matters because projected coordinates run past the texture's edge, and wrapping
	// would repeat the splat across the building.
	TASSERT(TTexture::ADDRESS_CLAMP == pSplat->GetAddressU() && TTexture::ADDRESS_CLAMP == pSplat->GetAddressV());
	pSplat->Select(0);
	// The texture was selected directly, so the shader's record of stage 0 is brought into line
	// with it.
	TWorldShaderHAL::s_oCache.m_apTextures[0] = pSplat;
	const TWorldShaderHAL::ProjTexture& rRecord = pWorldShader->GetProjTexture(iRecord);
	const TMatrix44 oProjector =
	    Product(rRecord.m_oMatrixA, ComputeProjectorProjection(pRender->GetAspectMode() == 1));
	pRender->SetVertexShaderConstants(VS_PROJECTOR, &oProjector, 4);
	const TVector4 vColour = ColourFromARGB(rRecord.m_uiColour);
	pRender->SetPixelShaderConstants(WorldPrograms::PS_KCOLOR1, &vColour, 1);
}
