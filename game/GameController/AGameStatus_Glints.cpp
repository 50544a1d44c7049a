// Paint glints: a band of light the world shader sweeps over a building as an extra projected-
// texture pass on its materials. The game status keeps the pool of projection slots and the
// phase every sweep follows; a slot's record holds the sweep and the projector.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/AGlintNeighbours.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

TFLOAT AGameStatus::ms_fGlintPhase = 0.0f;

namespace {

typedef TWorldShaderHAL::ProjTexture ProjTexture;

constexpr TINT GLINT_BLEND_MODE = 13;
constexpr TINT GAMETYPE_TARGETS = 2;
// Phase per second at the start of a sweep. The sweep eases out along a quarter cosine but
// keeps at least half that speed, so that it reaches 1 and restarts at any frame rate.
constexpr TFLOAT GLINT_PHASE_SPEED = 3.0f;
constexpr TFLOAT GLINT_PHASE_MIN_EASE = 0.5f;
// The sweep runs this far past either end of the building: 48/120 of its half height.
constexpr TFLOAT SWEEP_MARGIN = 48.0f / 120.0f;
constexpr TFLOAT PROJECTOR_FOV_DEGREES = 60.0f;
// Doorways keep the sweep their slot already holds.
constexpr const TCHAR* DOORWAY_MODEL = "prop_doorway_mainmesh";
constexpr TUINT32 ALPHA_MASK = 0xFF000000u;

TWorldShaderHAL* WorldShader()
{
	TWorldShader* pShader = TWorldShader::GetSingleton();
	TASSERT(( pShader == TNULL ) || pShader->IsA( &TGetClass( TWorldShaderHAL ) ));
	return pShader != TNULL && pShader->IsA(&TGetClass(TWorldShaderHAL)) ? static_cast<TWorldShaderHAL*>(pShader) : TNULL;
}

ProjTexture* GlintRecord(TINT a_iSlot)
{
	TWorldShaderHAL* pShader = WorldShader();
	if (pShader == TNULL || a_iSlot < 0 || a_iSlot >= TWorldShaderHAL::MAX_PROJ_TEXTURES_ALLOC) return TNULL;
	return &pShader->GetProjTexture(a_iSlot);
}

// The glint texture, clamped. A texture manager without it can draw no band: false, and no pass
// is added. Without a texture manager nothing is drawn; the passes are kept, without a texture.
TBOOL FindGlintTexture(TTexture*& a_rpTexture)
{
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	a_rpTexture = pTextures != TNULL ? pTextures->FindTexture(AGameStatus::GLINT_TEXTURE) : TNULL;
	if (pTextures != TNULL && (a_rpTexture == TNULL || a_rpTexture == pTextures->GetInvalidTexture())) return TFALSE;
	if (a_rpTexture != TNULL) a_rpTexture->SetWrap(TTexture::ADDRESS_CLAMP, TTexture::ADDRESS_CLAMP);
	return TTRUE;
}

TBOOL IsWindowOrSticker(const TCHAR* a_szName)
{
	return a_szName != TNULL && (strncmp(a_szName, "window", 6) == 0 || strncmp(a_szName, "sticker", 7) == 0);
}

// Null for an entry without a world material (a skinned door's, for one): it takes no pass.
TWorldMaterialHAL* EntryMaterial(const TerrainTypes::InstanceMaterialList& a_rList, TINT a_iEntry)
{
	return TObject::DynamicCast<TWorldMaterialHAL>(static_cast<TMaterial*>(a_rList.entries.Get()[a_iEntry].material.Get()));
}

TBOOL HasMaterials(const TerrainTypes::InstanceMaterialList* a_pList)
{
	return a_pList != TNULL && a_pList->entries.Get() != TNULL;
}

// The pass goes on top of each material's textures: projected from the slot's record, blended
// in writing alpha, with the material's glint blend mode.
void AddGlintPass(const TerrainTypes::InstanceMaterialList* a_pList, TINT a_iSlot, TTexture* a_pTexture, TBOOL a_bSkipWindows)
{
	if (!HasMaterials(a_pList)) return;
	for (TINT i = 0; i < a_pList->count; i++) {
		TWorldMaterialHAL* pMaterial = EntryMaterial(*a_pList, i);
		if (pMaterial == TNULL || (a_bSkipWindows && IsWindowOrSticker(pMaterial->GetName()))) continue;
		const TINT iStage = pMaterial->GetTextureNum();
		if (iStage >= TWorldMaterialHAL::s_iMaxPasses) continue;
		pMaterial->SetTextureNum(iStage + 1);
		pMaterial->SetTexture(iStage, a_pTexture);
		pMaterial->SetTexCoordGen(iStage, TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
		// Windows and stickers keep their blend mode, which the removal leaves them.
		if (!IsWindowOrSticker(pMaterial->GetName())) pMaterial->SetBlendMode(GLINT_BLEND_MODE);
		pMaterial->SetMultiPassBlendType(iStage, TWorldShaderPrograms::MULTIPASSBLENDTYPE_BLENDWRITEALPHA);
		pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_0, TINT16(a_iSlot));
	}
}

// Undoes AddGlintPass on every material that carries a glint slot.
void RemoveGlintPasses(const TerrainTypes::InstanceMaterialList* a_pList)
{
	if (!HasMaterials(a_pList)) return;
	for (TINT i = 0; i < a_pList->count; i++) {
		TWorldMaterialHAL* pMaterial = EntryMaterial(*a_pList, i);
		if (AGameStatus::RemoveGlintPass(pMaterial) && !IsWindowOrSticker(pMaterial->GetName())) pMaterial->SetBlendMode(0);
	}
}

// The sweep over a building of half height a_fHeight, and the projector-to-texture matrix:
// x mirrored, y in units of the margin, both halved and moved to the texture's centre.
void MeasureSweep(ProjTexture& a_rRecord, TFLOAT a_fHeight)
{
	const TFLOAT fMargin = a_fHeight * SWEEP_MARGIN;
	a_rRecord.m_fSweepStart = -fMargin;
	a_rRecord.m_fSweepEnd = 2.0f * a_fHeight + fMargin;
	a_rRecord.m_fHeight = a_fHeight;
}

void SetUpSweep(ProjTexture& a_rRecord, TFLOAT a_fHeight, TBOOL a_bReset)
{
	MeasureSweep(a_rRecord, a_fHeight);
	if (a_bReset) a_rRecord.m_fSweepPosition = a_rRecord.m_fSweepEnd;
	const TFLOAT fMargin = a_fHeight * SWEEP_MARGIN;
	TMatrix44 oScale = TMatrix44::IDENTITY;
	oScale.m_f11 = -1.0f;
	oScale.m_f22 = fMargin != 0.0f ? 1.0f / fMargin : 0.0f;
	TMatrix44 oHalf = TMatrix44::IDENTITY;
	oHalf.m_f11 = 0.5f;
	oHalf.m_f22 = 0.5f;
	TMatrix44 oCentre = TMatrix44::IDENTITY;
	oCentre.SetTranslation(TVector4(0.5f, 0.5f, 0.0f, 1.0f));
	TMatrix44 oHalfScale;
	oHalfScale.Multiply(oHalf, oScale);
	a_rRecord.m_oMatrixB.Multiply(oCentre, oHalfScale);
}

TFLOAT InstanceHalfHeight(const TerrainTypes::Instance& a_rInstance)
{
	const TerrainTypes::InstanceBounds* pBounds = a_rInstance.bounds.Get();
	return pBounds != TNULL && pBounds->extents.Get() != TNULL ? pBounds->extents.Get()[1] : 0.0f;
}

TMatrix44 InstanceMatrix(const ABuildingInstance& a_rBuilding)
{
	const TerrainTypes::Instance* pInstance = a_rBuilding.GetTerrainInstance();
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	if (pInstance != TNULL && pInstance->transform.Get() != TNULL) memcpy(&oMatrix, pInstance->transform.Get(), sizeof(TMatrix44));
	else oMatrix.SetTranslation(a_rBuilding.GetInstancePosition());
	return oMatrix;
}

// The position runs from the end to the start as the phase goes from 0 to 1, and stops at the
// start.
void AdvanceSweep(ProjTexture& a_rRecord, TFLOAT a_fPhase)
{
	const TFLOAT a = a_rRecord.m_fSweepEnd;
	const TFLOAT b = a_rRecord.m_fSweepStart;
	const TFLOAT c = (b - a) * a_fPhase + a;
	a_rRecord.m_fSweepPosition = (a < b && b < c) || (a > b && b > c) ? b : c;
}

// The projector is a camera at the instance's sweep height, one step ahead of the viewer, with
// the world's axes; the band is the slice of its view about its own height. Without a centre
// height (a_pfCentreY null) the band stays at the viewer's own height.
void AimFromCamera(ProjTexture& a_rRecord, const TMatrix44& a_rInstance, const TFLOAT* a_pfCentreY, const ACamera& a_rCamera,
                   TINT a_iColour, TBOOL a_bOpaque)
{
	const TMatrix44& rView = a_rCamera.GetMatrix().m_mTransform;
	const TVector4& rvPosition = rView.GetTranslation();
	const TVector4& rvForward = rView.AsBasisVector4(2);
	const TFLOAT fY = a_pfCentreY != TNULL
	                      ? *a_pfCentreY + a_rInstance.GetTranslation().y - a_rRecord.m_fHeight + a_rRecord.m_fSweepPosition
	                      : rvPosition.y;
	ACamera oProjector;
	TMatrix44 oPlacement = TMatrix44::IDENTITY;
	oPlacement.SetTranslation(TVector4(rvPosition.x + rvForward.x, fY, rvPosition.z + rvForward.z, rvPosition.w));
	oProjector.SetTransform(oPlacement);
	oProjector.GetMatrix().m_fFOV = PROJECTOR_FOV_DEGREES * TFLOAT(M_PI) / 180.0f;
	oProjector.GetMatrix().m_fTanHalfFOV = std::tan(oProjector.GetMatrix().m_fFOV * 0.5f);
	TMatrix44 oToProjector = oProjector.GetMatrix().m_mTransform;
	oToProjector.InvertOrthonormal();
	a_rRecord.m_oMatrixA.Multiply(oToProjector, a_rInstance);
	const TUINT32 uiColour = AGlintNeighbours::Get().GetColourARGB(a_iColour);
	a_rRecord.m_uiColour = a_bOpaque ? uiColour : uiColour & ~ALPHA_MASK;
}

// The tree's dead-tree model while it has one, else its tree model; its level-0 bounding sphere.
const TSphere* TreeSphere(const ATreeInstance& a_rTree, TSphere& a_rSphere)
{
	AModelInstance2* pModel = a_rTree.GetDeadTreeModel() != TNULL ? a_rTree.GetDeadTreeModel() : a_rTree.GetTreeModel();
	TModelInstance* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	TModel* pEngineModel = pInstance != TNULL ? pInstance->GetModel().Get() : TNULL;
	if (pEngineModel == TNULL || pEngineModel->GetLODCount() < 1) return TNULL;
	a_rSphere = pEngineModel->GetLOD(0).GetBoundingSphere();
	return &a_rSphere;
}

TMatrix44 TreeMatrix(const ATreeInstance& a_rTree)
{
	AModelInstance2* pModel = a_rTree.GetDeadTreeModel() != TNULL ? a_rTree.GetDeadTreeModel() : a_rTree.GetTreeModel();
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	if (pModel != TNULL) pModel->GetTransform(oMatrix);
	return oMatrix;
}

TBOOL IsSlotInRange(TINT a_iProjUDataNum)
{
	TASSERT(a_iProjUDataNum >= 8 && a_iProjUDataNum < 91);
	return a_iProjUDataNum >= AGameStatus::GLINT_FIRST_SLOT && a_iProjUDataNum <= AGameStatus::GLINT_SPECIAL_SLOT;
}

} // namespace

// ---- The pool ----

void AGameStatus::PushFreeGlint(TINT a_iSlot)
{
	if (a_iSlot == GLINT_SPECIAL_SLOT) return;
	TASSERT(m_iNumFreeProjections < NUM_GLINT_SLOTS - 1);
	if (m_iNumFreeProjections >= NUM_GLINT_SLOTS - 1) return;
	m_aiFreeProjections[++m_iNumFreeProjections] = a_iSlot;
}

TINT AGameStatus::PopFreeGlint()
{
	if (m_iNumFreeProjections < 0) return -1;
	return m_aiFreeProjections[m_iNumFreeProjections--];
}

// Slots below GLINT_FIRST_SLOT belong to other projections and are not handed out.
void AGameStatus::FillFreeGlints()
{
	ClearFreeGlints();
	for (TINT iSlot = GLINT_FIRST_SLOT; iSlot < GLINT_SPECIAL_SLOT; iSlot++) PushFreeGlint(iSlot);
}

void AGameStatus::FillTargetGlints()
{
	ClearFreeGlints();
	for (TINT i = 0; i < NUM_TARGETS; i++) PushFreeGlint(GLINT_TARGET_SLOT - i);
}

void AGameStatus::ReleaseGlint(ABuildingInstance* a_pBuilding)
{
	if (m_iMultiPlayerGameType != GAMETYPE_TARGETS || a_pBuilding == TNULL) return;
	const TINT iSlot = DetachGlint(a_pBuilding);
	if (iSlot >= 0) PushFreeGlint(iSlot);
}

void AGameStatus::UpdateTargetGlints(TINT a_eViewport)
{
	if (m_iMultiPlayerGameType != GAMETYPE_TARGETS) return;
	TASSERT(AXYZViewportManager::VIEWPORT_NONE != a_eViewport);
	AGlintNeighbours& rN = AGlintNeighbours::Get();
	ACamera* pCamera = rN.GetViewportCamera(a_eViewport);
	APlomEntity* pHero = rN.GetViewportHero(a_eViewport);
	if (pCamera == TNULL || pHero == TNULL) return;
	const TINT iColour = AGameStatusNeighbours::Get().GetHeroColour(pHero);
	for (ABuildingInstance* pTarget : m_apNextBuildingPaintable) {
		if (pTarget != TNULL && pTarget->m_iGlintIndex >= 0) AimGlint(pTarget, pCamera, iColour, TFALSE);
	}
}

// ---- The sweep ----

void AGameStatus::AdvanceGlintPhase(TFLOAT a_fDeltaTime)
{
	TFLOAT fPhase = std::clamp(ms_fGlintPhase, 0.0f, 1.0f);
	const TFLOAT fEase = std::max(std::cos(fPhase * TFLOAT(M_PI) * 0.5f), GLINT_PHASE_MIN_EASE);
	fPhase += fEase * GLINT_PHASE_SPEED * a_fDeltaTime;
	ms_fGlintPhase = fPhase > 1.0f ? 0.0f : fPhase;
}

TBOOL AGameStatus::AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iProjUDataNum, TBOOL a_bReset)
{
	if (!IsSlotInRange(a_iProjUDataNum) || a_pBuilding == TNULL) return TFALSE;
	a_pBuilding->m_iGlintIndex = TINT16(a_iProjUDataNum);
	a_pBuilding->SetWantedColour(0);
	TerrainTypes::Instance* pInstance = a_pBuilding->GetTerrainInstance();
	ProjTexture* pRecord = GlintRecord(a_iProjUDataNum);
	if (pInstance == TNULL) return TTRUE;
	const TCHAR* szModel = pInstance->m_szModel.Get();
	if (pRecord != TNULL && (szModel == TNULL || strcmp(szModel, DOORWAY_MODEL) != 0))
		SetUpSweep(*pRecord, InstanceHalfHeight(*pInstance), a_bReset);
	TTexture* pTexture;
	const TBOOL bPass = FindGlintTexture(pTexture);
	const TerrainTypes::InstanceLinks* pLinks = pInstance->links.Get();
	if (pInstance->GetType() == TerrainTypes::InstanceType_Building && pLinks != TNULL && pLinks->entities.Get() != TNULL) {
		for (TINT i = 0; i < pLinks->entityCount; i++) {
			ABuildingInstance* pSpawnerBuilding = AGlintNeighbours::Get().GetSpawnerBuilding(pLinks->entities.Get()[i]);
			if (pSpawnerBuilding == TNULL || pSpawnerBuilding->GetTerrainInstance() == TNULL) continue;
			pSpawnerBuilding->m_iGlintIndex = TINT16(a_iProjUDataNum);
			if (bPass) AddGlintPass(pSpawnerBuilding->GetTerrainInstance()->materials.Get(), a_iProjUDataNum, pTexture, TFALSE);
		}
	}
	if (bPass) AddGlintPass(pInstance->materials.Get(), a_iProjUDataNum, pTexture, TTRUE);
	return TTRUE;
}

TBOOL AGameStatus::RemoveGlintPass(TWorldMaterialHAL* a_pMaterial)
{
	if (a_pMaterial == TNULL || a_pMaterial->GetUserDataIndex(TWorldMaterialHAL::UData_0) < GLINT_FIRST_SLOT) return TFALSE;
	const TINT iPass = a_pMaterial->GetTextureNum() - 1;
	if (iPass < 0) return TFALSE;
	a_pMaterial->SetTexCoordGen(iPass, TWorldMaterialHAL::TEXCOORDGEN_STREAM);
	a_pMaterial->SetTexture(iPass, TNULL);
	a_pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_0, -1);
	a_pMaterial->SetMultiPassBlendType(iPass, TWorldShaderPrograms::MULTIPASSBLENDTYPE_MODULATE);
	a_pMaterial->SetTextureNum(iPass);
	return TTRUE;
}

TINT AGameStatus::DetachGlint(ABuildingInstance* a_pBuilding)
{
	if (a_pBuilding == TNULL || a_pBuilding->m_iGlintIndex == -1) return -1;
	const TINT iSlot = a_pBuilding->m_iGlintIndex;
	a_pBuilding->m_iGlintIndex = -1;
	TerrainTypes::Instance* pInstance = a_pBuilding->GetTerrainInstance();
	if (pInstance == TNULL) return iSlot;
	RemoveGlintPasses(pInstance->materials.Get());
	const TerrainTypes::InstanceLinks* pLinks = pInstance->links.Get();
	if (pInstance->GetType() == TerrainTypes::InstanceType_Building && pLinks != TNULL && pLinks->entities.Get() != TNULL) {
		for (TINT i = 0; i < pLinks->entityCount; i++) {
			ABuildingInstance* pSpawnerBuilding = AGlintNeighbours::Get().GetSpawnerBuilding(pLinks->entities.Get()[i]);
			if (pSpawnerBuilding == TNULL || pSpawnerBuilding->GetTerrainInstance() == TNULL) continue;
			pSpawnerBuilding->m_iGlintIndex = -1;
			RemoveGlintPasses(pSpawnerBuilding->GetTerrainInstance()->materials.Get());
		}
	}
	return iSlot;
}

void AGameStatus::UpdateGlint(ABuildingInstance* a_pInstance, TFLOAT)
{
	TASSERT(a_pInstance->m_iGlintIndex != -1);
	if (ProjTexture* pRecord = GlintRecord(a_pInstance->m_iGlintIndex)) AdvanceSweep(*pRecord, ms_fGlintPhase);
}

void AGameStatus::AimGlint(ABuildingInstance* a_pInstance, ACamera* a_pCamera, TINT a_iColour, TBOOL a_bOpaque)
{
	TASSERT(a_pInstance->m_iGlintIndex >= 8);
	ProjTexture* pRecord = GlintRecord(a_pInstance->m_iGlintIndex);
	if (a_pCamera == TNULL || pRecord == TNULL || a_pInstance->m_iGlintIndex < 0) return;
	// The centre height of the mesh record (the instance's material list).
	const TerrainTypes::Instance* pInstance = a_pInstance->GetTerrainInstance();
	const TFLOAT* pfCentreY = pInstance != TNULL && pInstance->materials.Get() != TNULL ? &pInstance->materials.Get()->m_afBox[1] : TNULL;
	AimFromCamera(*pRecord, InstanceMatrix(*a_pInstance), pfCentreY, *a_pCamera, a_iColour, a_bOpaque);
}

// ---- Trees: the tree keeps the slot, and its own glint materials draw the pass ----

TBOOL AGameStatus::AttachTreeGlint(TerrainTypes::Instance* a_pInstance, TINT a_iProjUDataNum, TBOOL a_bReset)
{
	if (!IsSlotInRange(a_iProjUDataNum) || a_pInstance == TNULL) return TFALSE;
	TASSERT(( a_pInstance->m_uiFlags & 7 ) == TerrainTypes::InstanceType_Tree);
	ATreeInstance* pTree = a_pInstance->GetType() == TerrainTypes::InstanceType_Tree ? ATreeInstance::FromInstance(a_pInstance) : TNULL;
	if (pTree == TNULL) return TFALSE;
	pTree->SetGlintSlot(TINT16(a_iProjUDataNum));
	TSphere oSphere;
	ProjTexture* pRecord = GlintRecord(a_iProjUDataNum);
	if (pRecord != TNULL && TreeSphere(*pTree, oSphere) != TNULL) SetUpSweep(*pRecord, oSphere.GetRadius(), a_bReset);
	return TTRUE;
}

void AGameStatus::UpdateTreeGlint(ATreeInstance* a_pInstance, TFLOAT)
{
	TASSERT(a_pInstance->GetGlintSlot() != -1);
	ProjTexture* pRecord = GlintRecord(a_pInstance->GetGlintSlot());
	if (pRecord == TNULL) return;
	TSphere oSphere;
	if (TreeSphere(*a_pInstance, oSphere) != TNULL) MeasureSweep(*pRecord, oSphere.GetRadius());
	AdvanceSweep(*pRecord, ms_fGlintPhase);
}

void AGameStatus::AimTreeGlint(ATreeInstance* a_pInstance, ACamera* a_pCamera, TINT a_iColour, TBOOL a_bOpaque)
{
	TASSERT(a_pInstance->GetGlintSlot() >= 8);
	ProjTexture* pRecord = GlintRecord(a_pInstance->GetGlintSlot());
	TSphere oSphere;
	if (a_pCamera == TNULL || pRecord == TNULL || a_pInstance->GetGlintSlot() < 0) return;
	const TFLOAT* pfCentreY = TreeSphere(*a_pInstance, oSphere) != TNULL ? &oSphere.GetOrigin().y : TNULL;
	AimFromCamera(*pRecord, TreeMatrix(*a_pInstance), pfCentreY, *a_pCamera, a_iColour, a_bOpaque);
}
