#include "game/Terrain2/ATerrain2Interface.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/File/TVRB.h"
#include "engine/Render/TBoxTree.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Render/TTransformObject.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "engine/Render/TWorldVIS.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/GameController/AGameStatus.h"
#include "game/Buildings/ALandmarkData.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "game/Buildings/AToggleVisInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Collision/ACollisionData.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionInstanceMover.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AZJumpData.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/RenderLightmappedInstance_DX11.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundBreakpointComponent.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrain2.h"

using namespace TerrainTypes;
using Varen::TVector4;

namespace {

// Counts the terminating zero, so a name of up to 127 characters including its extension fits.
// Both users of this size treat a longer name as a model that is not there instead of using a cut
// one.
constexpr TINT MODEL_NAME_SIZE = 128;
// The largest finite float. It starts the search for the nearest cell and marks unused physics
// candidates, so that a real squared distance sorts ahead of them.
constexpr TFLOAT EMPTY_KEY = 3.4028235e38f;

// Whether the first level of detail of the instance's model holds a skinned mesh.
TBOOL HasSkinnedMesh(const AModelInstance2* a_pModel)
{
	Varen::TModelInstance* pInstance = a_pModel->GetModelInstance();
	// An instance without an engine model counts as not skinned, so CreateInstance leaves its
	// light scale alone.
	if (pInstance == TNULL || !pInstance->GetModel().IsValid()) return TFALSE;
	Varen::TModelLOD& rLOD = pInstance->GetModel()->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		if (rLOD.GetMesh(i) != TNULL && rLOD.GetMesh(i)->IsA(&TGetClass(ASkinMeshHAL))) return TTRUE;
	}
	return TFALSE;
}

// These small functions give the collision calls the plain signature that the BodyOps table needs.
void AddBodies(ACollisionInstance2* a_pCollision, TUINT32 a_uiMask) { a_pCollision->AddToSimulation(a_uiMask); }
void RemoveBodies(ACollisionInstance2* a_pCollision, TUINT32 a_uiMask) { a_pCollision->RemoveFromSimulation(a_uiMask); }

// One pending body is enough to hold back the whole collision instance. Slots without a physics
// body are skipped, so an instance with no bodies at all is not waiting.
TBOOL WaitsInAddBatch(ACollisionInstance2* a_pCollision)
{
	for (TINT i = 0; i < a_pCollision->GetNumBodies(); i++) {
		const Varen::TPhysicsObjectContainer* pBody = a_pCollision->GetBodyInfo(i).m_pBody;
		if (pBody != TNULL && (pBody->m_flags & Varen::TPhysicsObjectContainer::PMF_IN_ADD_BATCH)) return TTRUE;
	}
	return TFALSE;
}

// Without a physics manager this and EndBatch do nothing, so the cell code can bracket its changes
// without testing for one. Each BeginBatch in this code is paired with an EndBatch in the same
// function.
void BeginBatch()
{
	if (Varen::TPhysicsManager* pManager = Varen::TPhysicsManager::GetSingleton()) pManager->BeginBatch();
}

void EndBatch()
{
	if (Varen::TPhysicsManager* pManager = Varen::TPhysicsManager::GetSingleton()) pManager->EndBatch();
}

// Filled by position, so the entries have to stay in the field order of BodyOps.
const ATerrain2Interface::BodyOps s_oDefaultOps = {AddBodies, RemoveBodies, WaitsInAddBatch, BeginBatch, EndBatch};
// Not null at any time, because SetBodyOps turns null into the default table. That is why the
// callers go through it unchecked.
const ATerrain2Interface::BodyOps* s_pOps = &s_oDefaultOps;

// Copies the floats byte for byte, so the record must hold a whole TMatrix44 in the same element
// order. The result is a copy, and changing it does not touch the terrain record.
Varen::TMatrix44 ReadMatrix(const TFLOAT* a_pfMatrix)
{
	Varen::TMatrix44 oMatrix;
	memcpy(&oMatrix, a_pfMatrix, sizeof(oMatrix));
	return oMatrix;
}

Varen::TRenderContext* CurrentContext()
{
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	return pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
}

// Walks a visibility object from its first cell in the current context; a_oToView takes the
// space of its spheres to view space.
void DrawVIS(Varen::TWorldVIS* a_pVIS, Varen::TRenderContext* a_pContext, Varen::TMatrix44 a_oToView)
{
	// The projection is computed anew for each draw from the current context, so it follows the
	// viewport being drawn.
	Varen::TMatrix44 oProjection;
	Varen::TRenderContext::ComputePerspectiveProjection(oProjection, a_pContext->GetViewportParameters(),
	                                                    a_pContext->GetProjectionParams());
	// A pooled visibility object can serve several cells in one frame, so the walk is reset before
	// each use and does not carry on from the cell drawn before.
	a_pVIS->Reset();
	a_pVIS->Update(a_oToView, oProjection, 0, TTRUE);
	a_pVIS->Render(a_oToView, &oProjection, TTRUE);
}

void DrawCellModel(Cell* a_pCell)
{
	// The cell model's animated materials move on before it is drawn.
	const CellStreamData* pStream = a_pCell->streamData;
	auto* pInstance = pStream != TNULL ? static_cast<Varen::TModelInstance*>(pStream->modelInstance.Get()) : TNULL;
	Varen::TModel* pModel = pInstance != TNULL ? pInstance->GetModel().Get() : TNULL;
	AMaterialManager* pMaterials = AMaterialManager::GetSingleton();
	if (pModel != TNULL && pMaterials != TNULL) pMaterials->UpdateModelUVs(pModel);
	auto* pVIS = pStream != TNULL ? static_cast<Varen::TWorldVIS*>(pStream->worldVis.Get()) : TNULL;
	Varen::TRenderContext* pContext = CurrentContext();
	// Tested before the transform is pushed, so that an early return cannot leave the transform
	// stack unbalanced. The material update above has already run by then, even for a cell without
	// a visibility object.
	if (pVIS == TNULL || pInstance == TNULL || pContext == TNULL) return;
	// The meshes draw under the cell transform; the visibility object was built with it and
	// places its spheres in the world itself.
	Varen::TTransformObject& rTransform = pInstance->GetTransform();
	rTransform.Push();
	DrawVIS(pVIS, pContext, pContext->GetWorldViewMatrix());
	rTransform.Pop();
}

// The draw of the pooled low-detail meshes; the user data is the cell.
void RenderPooledMesh(Varen::TWorldVISData::RenderObject* a_pObject, Varen::TWorldVIS::Traversal*, void*)
{
	Varen::TWorldMeshRecord* pRecord = a_pObject->m_pMeshRecord.Get();
	Varen::TMesh* pCellMesh = pRecord != TNULL ? static_cast<Varen::TMesh*>(pRecord->m_pMesh.Get()) : TNULL;
	// The record's mesh pointer has no useful type of its own, so the class is checked before the
	// draw. A missing mesh or one of another class is reported and left out, and the remaining
	// meshes still draw.
	const TBOOL bWorldMesh = pCellMesh != TNULL && pCellMesh->IsA(&TGetClass(Varen::TWorldMeshHAL));
	TASSERT_SITE(bWorldMesh, "pCellMesh->IsA( &TGetClass( TWorldMeshHAL ) )", "TASSERT");
	if (!bWorldMesh) return;
	const TBOOL bRes = pCellMesh->Render();
	TASSERT(bRes);
}

// Pooled cells have no model instance and so no transform of their own. One shared object is
// enough, since DrawCellLowLOD loads the cell's matrix, pushes, draws and pops before another cell
// can use it.
Varen::TTransformObject& LowLODTransform()
{
	static Varen::TTransformObject s_oTransform;
	return s_oTransform;
}

void DrawCellLowLOD(Cell* a_pCell)
{
	// The flag tells what the untyped lowLOD pointer holds: a LowLODEntry of the pool when set, a
	// TModelInstance owned by the cell when clear. BuildCellLowLODs sets flag and pointer
	// together, and reading one without the other would cast to the wrong type.
	if (!(a_pCell->m_uiFlags & CellRuntimeFlag_PooledLowLOD)) {
		if (auto* pLow = static_cast<Varen::TModelInstance*>(a_pCell->lowLOD.Get())) RenderLightmappedModel(pLow);
		return;
	}
	const auto* pEntry = static_cast<const ATerrain2Interface::LowLODEntry*>(a_pCell->lowLOD.Get());
	Varen::TRenderContext* pContext = CurrentContext();
	if (pEntry == TNULL || pEntry->m_pVIS == TNULL || pContext == TNULL) return;
	const TVector4 vAmbient = pContext->GetAmbientColour();
	// Pooled meshes draw with full white ambient. The earlier colour is put back at the end, so it
	// does not carry into what is drawn next.
	pContext->SetAmbientColour(TVector4(1.0f, 1.0f, 1.0f, 0.0f));
	Varen::TTransformObject& rTransform = LowLODTransform();
	rTransform.SetMatrix(ReadMatrix(a_pCell->transform));
	rTransform.Push();
	// Set again for each draw, because the visibility object is shared by all cells that use this
	// entry and the user data names the cell.
	pEntry->m_pVIS->SetRenderCallbackUser(RenderPooledMesh, a_pCell);
	// Unlike the cell model's object, the pooled one was created without a cell transform. It
	// therefore needs the model-view matrix, which includes the transform just pushed, where
	// DrawCellModel passes the world-view matrix.
	DrawVIS(pEntry->m_pVIS, pContext, pContext->GetModelViewMatrix());
	rTransform.Pop();
	pContext->SetAmbientColour(vAmbient);
}

// Lightmapped instances, and those with materials of their own, take the lightmapped draw.
void DrawModel(Instance* a_pInstance, TFLOAT a_fDistanceSq)
{
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	Varen::TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
	if (pContext == TNULL) return;
	// The context's light texture scale is zero for the length of this draw and restored after it,
	// so the value set elsewhere survives.
	const TFLOAT fLightTexMag = pContext->GetLightTexMag();
	pContext->SetLightTexMag(0.0f);
	if (a_pInstance->m_uiFlags & (InstanceFlags_LightMapped | InstanceFlags_StreamedMaterials))
		RenderLightmappedInstance(a_pInstance->cell, a_pInstance, TTRUE, TNULL, a_fDistanceSq, TNULL);
	else
		RenderTerrainInstance(a_pInstance->cell, a_pInstance, TTRUE, a_fDistanceSq);
	pContext->SetLightTexMag(fLightTexMag);
}

// A completed landmark's low-detail model draws in its paint materials.
void DrawLowLOD(Instance* a_pInstance, TFLOAT a_fAlpha, TFLOAT a_fScaleY)
{
	auto* pLow = static_cast<Varen::TModelInstance*>(a_pInstance->m_pLowLODInstance.Get());
	if (pLow == TNULL) return;
	// A negative alpha means no blending: it is switched off and the stored alpha is left as it
	// was. Zero and above switches blending on and sets that alpha.
	pLow->EnableAlphaBlend(a_fAlpha >= 0.0f);
	if (a_fAlpha >= 0.0f) pLow->SetAlpha(a_fAlpha);
	// Written on each draw, because the model instance keeps its scale and would otherwise still
	// be squashed from an earlier, more distant draw.
	pLow->GetTransform().SetScale(1.0f, a_fScaleY, 1.0f);
	ALandmarkInstance* pLandmark = ALandmarkInstance::Of(a_pInstance);
	if (pLandmark != TNULL) pLandmark->UseLowLODPaintMaterials();
	RenderTerrainModel(a_pInstance, pLow, TTRUE, -1.0f);
	// The swap lasts for this one draw. The model's own materials are put back at once, so the
	// paint materials are not left on the low-detail model.
	if (pLandmark != TNULL) pLandmark->UseLowLODOwnMaterials();
}

// Filled by position, like the body table above, and reached through a pointer that SetRenderOps
// keeps from becoming null.
const ATerrain2Interface::RenderOps s_oDefaultRenderOps = {DrawCellModel, DrawCellLowLOD, DrawModel, DrawLowLOD};
const ATerrain2Interface::RenderOps* s_pRenderOps = &s_oDefaultRenderOps;

// Stays squared to save the root. The entries of ms_afLODDistances it is compared with are
// therefore squared distances as well.
TFLOAT DistanceSq(const TVector4& a_rvA, const TFLOAT* a_pfB)
{
	const TFLOAT fX = a_pfB[0] - a_rvA.x;
	const TFLOAT fY = a_pfB[1] - a_rvA.y;
	const TFLOAT fZ = a_pfB[2] - a_rvA.z;
	return fX * fX + fY * fY + fZ * fZ;
}

// The key of an instance's fade records.
TINT InstanceIndex(const Instance* a_pInstance)
{
	// Valid only for an instance that lies in the header's instance array. The fade arrays are
	// sized by the count of that same array, so the index fits them.
	return TINT(a_pInstance - ATerrain2::GetInstance()->GetInstances());
}

// True when the box lies wholly on the outer side of one of the six planes.
TBOOL IsBoxOutside(const Varen::TPlane* a_pPlanes, const TFLOAT* a_pfCentre, const TFLOAT* a_pfExtents)
{
	for (TINT p = 0; p < 6; p++) {
		const TVector4& rvPlane = a_pPlanes[p].AsVector4();
		// Signed distance of the centre from the plane, with the positive side outside; fR is the
		// box's half size along the normal. With normal (1,0,0), w 10 and centre x 15, fS is 5: an
		// extent of 3 leaves 2, so the box is outside, while an extent of 6 gives -1 and it is
		// kept. A box that is outside without lying wholly beyond one single plane is kept too.
		const TFLOAT fS = rvPlane.x * a_pfCentre[0] + rvPlane.y * a_pfCentre[1] + rvPlane.z * a_pfCentre[2] - rvPlane.w;
		const TFLOAT fR = Varen::TMath::Abs(rvPlane.x) * a_pfExtents[0] + Varen::TMath::Abs(rvPlane.y) * a_pfExtents[1] +
		                  Varen::TMath::Abs(rvPlane.z) * a_pfExtents[2];
		if (fS - fR > 0.0f) return TTRUE;
	}
	return TFALSE;
}

// The file part of a path, lower-cased, with the extension given; false when it does not fit.
TBOOL FormatModelName(TCHAR* a_szOut, const TCHAR* a_szPath, TBOOL a_bFilePart)
{
	const TCHAR* szName = a_szPath;
	if (a_bFilePart) {
		for (const TCHAR* p = a_szPath; *p != '\0'; p++)
			if (*p == '/' || *p == '\\') szName = p + 1;
	}
	// With the file part asked for, the name ends at its first dot: "Data/Props/Hut.abc" becomes
	// "hut.txs". Without it the whole string is kept and the extension appended, so "Props/Hut"
	// becomes "props/hut.txs".
	TINT iLength = TINT(strcspn(szName, "."));
	if (!a_bFilePart) iLength = TINT(strlen(szName));
	// snprintf returns the length it wanted to write, so a value of MODEL_NAME_SIZE or more means
	// the name was cut, and the function then returns false.
	const TINT iWritten = snprintf(a_szOut, MODEL_NAME_SIZE, "%.*s.txs", iLength, szName);
	for (TCHAR* p = a_szOut; *p != '\0'; p++) *p = TCHAR(tolower(static_cast<unsigned char>(*p)));
	return iWritten > 0 && iWritten < MODEL_NAME_SIZE;
}

Varen::TModel* FindLoadedModel(const TCHAR* a_szPath, TBOOL a_bFilePart)
{
	TCHAR szName[MODEL_NAME_SIZE];
	Varen::TModelManager* pModels = Varen::TModelManager::GetSingleton();
	if (pModels == TNULL || !FormatModelName(szName, a_szPath, a_bFilePart)) return TNULL;
	Varen::TModelPtr pModel = pModels->FindModel(szName);
	// A model that is registered but not yet created counts as missing, so callers get null rather
	// than a model they cannot make instances of.
	return (pModel.IsValid() && pModel->IsCreated()) ? pModel.Get() : TNULL;
}

TBOOL IsPoolable(Varen::TModel* a_pModel)
{
	if (a_pModel->GetLODCount() <= 0) return TFALSE;
	const Varen::TModelLOD& rLOD = a_pModel->GetLOD(0);
	const Varen::TMesh* pMesh = rLOD.m_iMeshCount > 0 ? rLOD.m_ppMeshes[0] : TNULL;
	// Compares for exactly this class, where FindModelWorld accepts derived ones too.
	// BuildCellLowLODs needs both to agree before it pools a model.
	return pMesh != TNULL && pMesh->GetClass() == &TGetClass(Varen::TWorldMeshHAL);
}

// The first world of a model's visibility data when it has cells, else null. Only the world
// loader makes models of world meshes, and it keeps their checked world record as the asset
// record.
Varen::TWorldVISData::World* FindModelWorld(Varen::TModel* a_pModel)
{
	if (a_pModel->GetLODCount() <= 0) return TNULL;
	const Varen::TModelLOD& rLOD = a_pModel->GetLOD(0);
	const Varen::TMesh* pMesh = rLOD.m_iMeshCount > 0 ? rLOD.m_ppMeshes[0] : TNULL;
	const auto* pRecord = static_cast<const Varen::TWorldModelRecord*>(a_pModel->GetAssetRecord());
	// The asset record is read as a world record only after the first mesh has proved to be a
	// world mesh. For other models the record may be of another kind, and the cast pointer must
	// not be followed.
	if (pMesh == TNULL || !pMesh->IsA(&TGetClass(Varen::TWorldMeshHAL)) || pRecord == TNULL) return TNULL;
	const Varen::TWorldVISData::WorldList* pList = pRecord->m_pWorldList;
	if (pList == TNULL || pList->m_iNumWorlds <= 0) return TNULL;
	Varen::TWorldVISData::World* pWorld = pList->m_ppWorlds.Get()[0];
	return (pWorld != TNULL && pWorld->m_iNumCells > 0) ? pWorld : TNULL;
}

// Takes three floats and sets w to 1, so the source record need not hold a fourth.
TVector4 ReadVector(const TFLOAT* a_pfVector) { return TVector4(a_pfVector[0], a_pfVector[1], a_pfVector[2], 1.0f); }

// Called by the box tree for each item. It follows the bounds pointers unchecked, which holds
// because BuildInstanceTrees adds just the instances that have bounds, a centre and extents.
Varen::TAABB* MakeInstanceBox(Varen::TAABB* a_pOut, void* a_pItem)
{
	const Instance* pInstance = static_cast<const Instance*>(a_pItem);
	const InstanceBounds* pBounds = pInstance->bounds;
	a_pOut->m_vCentre = ReadVector(pBounds->centre);
	a_pOut->m_vHalfExtents = ReadVector(pBounds->extents);
	return a_pOut;
}

} // namespace

// Null goes back to the default table. The pointer is kept, not the contents, so a table passed in
// must live for as long as it is set.
void ATerrain2Interface::SetBodyOps(const BodyOps* a_pOps) { s_pOps = a_pOps != TNULL ? a_pOps : &s_oDefaultOps; }

void ATerrain2Interface::SetRenderOps(const RenderOps* a_pOps)
{
	s_pRenderOps = a_pOps != TNULL ? a_pOps : &s_oDefaultRenderOps;
}

// Needs an ATerrain2 whose header is already in place, because the cell, instance and animation
// counts that size the arrays here are read once and not again. Registering the callbacks at this
// point means that cells loaded later reach OnCellLoaded.
ATerrain2Interface::ATerrain2Interface(TINT a_region, TBOOL a_bSinglePlayer)
    : m_currentRegion(a_region), m_currentCell(-1), m_vPosition(0, 0, 0, 1), m_vStartPosition(0, 0, 0, 1),
      m_pfnGetPosition(TNULL), m_pfnGetHeroPosition(TNULL), m_bStreaming(TTRUE), m_pInstAnims(TNULL),
      m_numInstAnims(0), m_pPerCellInstancesVisTree(TNULL), m_apFades(), m_fClock(0.0f), m_uiCreateFlags(0),
      m_uiCreateCell(0), m_uiCreateInstance(0), m_pCellLowLODPool(TNULL), m_numCellLowLODPool(0), m_numUsedLowLOD(0),
      m_pWorldVisPool(TNULL), m_worldVisPoolSize(0), m_numUsedWorldVis(0),
      m_ppCellRenderLists(TNULL), m_piCellRenderListCounts(TNULL), m_numCells(0), m_bSinglePlayer(a_bSinglePlayer),
      m_aRenderNodes(), m_pRenderingCellsRoot(TNULL), m_usedRenderNodes(0), m_bTreePass(TTRUE), m_iRenderViewport(0),
      m_pRenderPlanes(TNULL), m_vRenderCamera(0, 0, 0, 1)
{
	TASSERT(!sm_Instance);
	sm_Instance = this;
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	TASSERT(pTerrain != TNULL);
	pTerrain->SetBucketToFreeCallback(ChooseBucketCallback);
	pTerrain->AddCellLoadedCallback(CellLoadedCallback);
	pTerrain->AddCellUnloadedCallback(CellUnloadedCallback);

	const Region* pRegion = GetRegion();
	m_numCells = pRegion != TNULL ? pRegion->cellCount : 0;
	if (pRegion != TNULL && pRegion->numInstAnimModel > 0) m_pInstAnims = new InstAnim[pRegion->numInstAnimModel];
	const TINT iInstances = pTerrain->GetNumInstances();
	for (FadeRecord*& rpFades : m_apFades) {
		rpFades = new FadeRecord[TUINT32(iInstances > 0 ? iInstances : 1)];
		// State -2 means that the full model is shown with no fade running. Each viewport has its
		// own records, one per instance of the level, since the same instance can be near in one
		// view and far in another.
		for (TINT i = 0; i < iInstances; i++) rpFades[i] = {0.0f, -2.0f};
	}
	// The trailing parentheses zero the lists and counts. At least one row is made, so a region
	// without cells still has valid arrays.
	m_ppCellRenderLists = new Instance* [TUINT32(m_numCells > 0 ? m_numCells : 1)][CELL_RENDER_LIST_SIZE]();
	m_piCellRenderListCounts = new TINT32[TUINT32(m_numCells > 0 ? m_numCells : 1)]();
	// GetCell gives null for -1, so an unused slot drops out of the loops over the physics cells.
	for (TINT32& rCell : m_aiPhysicsCells) rCell = -1;
}

// The order matters. Moving bodies leave the simulation while cells and instances still exist, and
// ReleaseCells unloads with notification, which needs both the instances and sm_Instance. Only
// then are the animations, instances and pools deleted, followed by the callbacks and the
// ATerrain2 object, which this class deletes itself.
ATerrain2Interface::~ATerrain2Interface()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	s_pOps->m_fnBeginBatch();
	for (TINT32& rCell : m_aiPhysicsCells) {
		Cell* pCell = GetCell(rCell);
		if (pCell != TNULL && (pCell->m_uiFlags & CellRuntimeFlag_PhysicsActive)) {
			pCell->m_uiFlags &= ~CellRuntimeFlag_PhysicsActive;
			SetCellMovingBodies(pCell, TFALSE);
		}
		rCell = -1;
	}
	s_pOps->m_fnEndBatch();
	delete[] m_ppCellRenderLists;
	delete[] m_piCellRenderListCounts;
	ReleaseCells();
	for (TINT i = 0; i < m_numInstAnims; i++) {
		// The sound component was built on the model instance, so it goes first.
		delete m_pInstAnims[i].m_pSoundBreakpoints;
		delete m_pInstAnims[i].m_pModelInstance;
	}
	ASoundBreakpointComponent::LoadData(TNULL);
	ReleaseInstances();
	ReleaseCellLowLODs();
	ReleaseWorldVisPool();
	delete[] m_pInstAnims;
	TASSERT(sm_Instance == this);
	sm_Instance = TNULL;
	if (pTerrain != TNULL) {
		pTerrain->SetBucketToFreeCallback(TNULL);
		pTerrain->RemoveCellLoadedCallback(CellLoadedCallback);
		pTerrain->RemoveCellUnloadedCallback(CellUnloadedCallback);
		pTerrain->Release();
		delete pTerrain;
	}
	for (FadeRecord* pFades : m_apFades) delete[] pFades;
}

Region* ATerrain2Interface::GetRegion() const
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	return pTerrain != TNULL ? pTerrain->GetRegion(m_currentRegion) : TNULL;
}

Cell* ATerrain2Interface::GetCell(TINT a_cell) const
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	return pTerrain != TNULL ? pTerrain->GetCell(m_currentRegion, a_cell) : TNULL;
}

// Turns a negative cell into null, which lets callers pass m_currentCell without first testing for
// -1. They do have to handle a null list.
const TINT32* ATerrain2Interface::GetCellVis(TINT a_cell) const
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	return (pTerrain != TNULL && a_cell >= 0) ? pTerrain->GetCellVis(m_currentRegion, a_cell) : TNULL;
}

// Reads the list of a_cell alone, so the answer can differ when the two arguments are swapped.
// Empty slots are skipped, so NONE is no one's neighbour.
TBOOL ATerrain2Interface::IsNeighbour(TINT a_cell, TINT a_neighbour) const
{
	const TINT32* pVis = GetCellVis(a_cell);
	if (pVis == TNULL) return TFALSE;
	for (TINT i = 0; i < CellVis::COUNT; i++)
		if (pVis[i] != CellVis::NONE && pVis[i] == a_neighbour) return TTRUE;
	return TFALSE;
}

// Null until BuildInstanceTrees has run, after ReleaseInstances, and for a cell index out of
// range.
Varen::TBoxTree* ATerrain2Interface::GetInstanceTree(TINT a_cell) const
{
	return (m_pPerCellInstancesVisTree != TNULL && a_cell >= 0 && a_cell < m_numCells) ? &m_pPerCellInstancesVisTree[a_cell]
	                                                                                   : TNULL;
}

// ---- Level start -------------------------------------------------------------------------

void ATerrain2Interface::OnLevelStart()
{
	// One pass over the instances gives the counts that other systems need before creation starts.
	// Grass and buildings that name a model count as paintable, while iBuildings leaves out those
	// flagged Uncounted.
	TINT iPaintables = 0, iBuildings = 0, iTrees = 0, iFlaggedLandmarks = 0, iPlainLandmarks = 0, iMarkedLandmarks = 0;
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		for (TINT i = 0; i < pCell->instanceCount; i++) {
			Instance& rInstance = pCell->instances.Get()[i];
			// 255 means no visibility object. It is written for each instance here, because
			// BuildWorldVisPool afterwards sets an index just for those that get an entry.
			rInstance.worldVisIndex = 255;
			switch (rInstance.GetType()) {
			case InstanceType_Landmark: {
				const ALandmarkData* pData = ALandmarkData::Of(rInstance);
				if (pData == TNULL) break;
				if (pData->IsBillboard()) {
					// Billboard landmarks change detail nearer to the camera: FadeAndDraw lowers
					// both of its thresholds for this flag.
					rInstance.m_uiFlags |= InstanceFlags_NearFade;
					iFlaggedLandmarks++;
				} else {
					iPlainLandmarks++;
					if (pData->numTriggers != 0) iMarkedLandmarks++;
				}
				break;
			}
			case InstanceType_Tree: iTrees++; break;
			case InstanceType_Grass: iPaintables++; break;
			case InstanceType_Building:
				if (rInstance.m_szModel.Get() != TNULL && rInstance.m_szModel.Get()[0] != '\0') {
					iPaintables++;
					if (!(rInstance.m_uiFlags & InstanceFlags_Uncounted)) iBuildings++;
				}
				break;
			default: break;
			}
		}
	}
	BuildWorldVisPool();
	if (ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton())
		ASoundBreakpointComponent::LoadData(pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_SoundBreakPoints));
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton())
		pBuildings->Init(iPaintables, iFlaggedLandmarks + iPlainLandmarks);
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		TUINT32* puiCounts = pStatus->GetLevelData().m_auiLevelCounts;
		// The slots go by position: buildings, trees, landmarks with triggers that are not
		// billboards, then billboard landmarks.
		puiCounts[0] = TUINT32(iBuildings);
		puiCounts[1] = TUINT32(iTrees);
		puiCounts[2] = TUINT32(iMarkedLandmarks);
		puiCounts[3] = TUINT32(iFlaggedLandmarks);
	}
	// Nothing is created here. CreateInstances sees this flag and starts from the first instance
	// of the first cell.
	m_uiCreateFlags |= CREATEFLAG_Pending;
	m_uiCreateCell = 0;
	m_uiCreateInstance = 0;
}

void ATerrain2Interface::BuildWorldVisPool()
{
	// Dropping the old pool first makes a repeated call start clean, without leaking the
	// visibility objects.
	ReleaseWorldVisPool();
	m_worldVisPoolSize = GetRegion() != TNULL ? GetRegion()->numWorldVis : 0;
	// At least one entry is allocated, but uiUsable keeps the real limit, so a region with a count
	// of zero cannot fill the spare one.
	m_pWorldVisPool = new WorldVisEntry[m_worldVisPoolSize > 0 ? m_worldVisPoolSize : 1];
	// 255 marks an instance without an entry, so no more than 255 entries can be named.
	const TUINT32 uiUsable = m_worldVisPoolSize < 255 ? m_worldVisPoolSize : 255;
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		for (TINT i = 0; i < pCell->instanceCount; i++) {
			Instance& rInstance = pCell->instances.Get()[i];
			if (!(rInstance.m_uiFlags & InstanceFlags_StreamedMaterials)) continue;
			const TCHAR* szModel = rInstance.m_szModel.Get();
			if (szModel == TNULL || szModel[0] == '\0') {
				Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Terrain cell '%s': an instance with streamed materials names no model",
				                  pCell->name.Get());
				continue;
			}
			Varen::TModel* pModel = FindLoadedModel(szModel, TFALSE);
			Varen::TWorldVISData::World* pWorld = pModel != TNULL ? FindModelWorld(pModel) : TNULL;
			// A model that is not loaded or has no visibility data is no error: the instance keeps
			// 255 and GetWorldVis returns null for it.
			if (pWorld == TNULL) continue;
			TUINT32 uiEntry = 0;
			while (uiEntry < m_numUsedWorldVis && m_pWorldVisPool[uiEntry].m_pModel != pModel) uiEntry++;
			// Reaching the used count means that no earlier instance had this model. With entries
			// for models A and B, a further instance of B stops at 1 and shares that object, while
			// one of C stops at 2 and makes a new entry.
			if (uiEntry == m_numUsedWorldVis) {
				if (m_numUsedWorldVis >= uiUsable) {
					Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR,
					                  "Terrain: more instance visibility models than the region's %u; '%s' is drawn "
					                  "mesh by mesh",
					                  TUINT(m_worldVisPoolSize), szModel);
					continue;
				}
				WorldVisEntry& rEntry = m_pWorldVisPool[m_numUsedWorldVis++];
				rEntry.m_pModel = pModel;
				rEntry.m_pVIS = new Varen::TWorldVIS;
				rEntry.m_pVIS->Create(pWorld, TNULL);
			}
			rInstance.worldVisIndex = TUINT8(uiEntry);
		}
	}
}

// Instances keep their worldVisIndex here, so after this call GetWorldVis must not be asked until
// the pool has been built again. Setting the counts to zero makes a second call harmless.
void ATerrain2Interface::ReleaseWorldVisPool()
{
	for (TUINT32 i = m_numUsedWorldVis; i-- > 0;) delete m_pWorldVisPool[i].m_pVIS;
	delete[] m_pWorldVisPool;
	m_pWorldVisPool = TNULL;
	m_worldVisPoolSize = 0;
	m_numUsedWorldVis = 0;
}

Varen::TWorldVIS* ATerrain2Interface::GetWorldVis(const Instance* a_pInstance) const
{
	const TUINT32 uiIndex = a_pInstance->worldVisIndex;
	if (uiIndex == 255) return TNULL;
	// Entries past the used ones hold nothing either.
	const TBOOL bInPool = uiIndex < m_numUsedWorldVis;
	TASSERT_SITE(bInPool, "a_instance->worldVisIndex >= 0 && a_instance->worldVisIndex < m_worldVisPoolSize", "TASSERT");
	return bInPool ? m_pWorldVisPool[uiIndex].m_pVIS : TNULL;
}

// Does creation in passes of at most INSTANCES_PER_PASS instances of one cell. It returns false
// just on the call that finishes the last cell; with nothing pending it returns true, so
// IsCreationPending is the way to ask whether work remains. Without time slicing one call does one
// pass.
TBOOL ATerrain2Interface::CreateInstances(TBOOL a_bTimeSliced)
{
	if (!IsCreationPending()) return TTRUE;
	m_oTimer.Reset();
	TFLOAT fElapsed = 0.0f;
	do {
		Cell* pCell = GetCell(m_uiCreateCell);
		if (pCell != TNULL) {
			for (TINT n = 0; n < INSTANCES_PER_PASS && m_uiCreateInstance < pCell->instanceCount; n++)
				CreateInstance(&pCell->instances.Get()[m_uiCreateInstance++], pCell);
		}
		// Also taken by an empty or missing cell, which thus uses up one pass. FinishCell has to
		// wait for the cell's last instance, because constraints join bodies of different
		// instances.
		if (pCell == TNULL || m_uiCreateInstance >= pCell->instanceCount) {
			m_uiCreateInstance = 0;
			if (pCell != TNULL) FinishCell(pCell);
			if (++m_uiCreateCell >= m_numCells) {
				m_uiCreateFlags &= ~CREATEFLAG_Pending;
				// The trees hold instances of whole cells, so they are built once, after the last
				// cell.
				BuildInstanceTrees();
				LogInstancesCreated();
				return TFALSE;
			}
		}
		if (!a_bTimeSliced) return TTRUE;
		m_oTimer.Update();
		// The time is checked after a pass, so a call does at least one and can run over the slice
		// by the length of its last pass.
		fElapsed += m_oTimer.GetDelta();
	} while (fElapsed <= CREATE_TIME_SLICE);
	return TTRUE;
}

void ATerrain2Interface::LogInstancesCreated()
{
	TINT iInstances = 0;
	for (TINT i = 0; i < m_numCells; i++) {
		if (const Cell* pCell = GetCell(i)) iInstances += pCell->instanceCount;
	}
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_INFO, "Terrain: %d instances created in %d cells", iInstances, TINT(m_numCells));
}

// Builds the full model first, then the low-detail one, then runs the hook of the instance's type
// and lastly the animation. Later steps read what earlier ones stored: the animation is made only
// for an instance that got a full model.
void ATerrain2Interface::CreateInstance(Instance* a_pInstance, Cell* a_pCell)
{
	a_pInstance->cell = a_pCell;
	if (!(a_pInstance->m_uiFlags & InstanceFlags_StartHidden)) a_pInstance->m_uiFlags |= InstanceFlags_Visible;
	const Varen::TMatrix44 oTransform = ReadMatrix(a_pInstance->transform);

	a_pInstance->modelInstance = TNULL;
	a_pInstance->collisionObject = TNULL;
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	if (a_pInstance->m_szModel.Get() != TNULL && pFactory != TNULL) {
		TCHAR szFile[MODEL_NAME_SIZE];
		const TINT iWritten = snprintf(szFile, sizeof(szFile), "%s.vrb", a_pInstance->m_szModel.Get());
		// A name too long for the buffer gives no model at all. The instance then goes on without
		// one and can still get its low-detail model.
		AModelInstance2* pModel = (iWritten > 0 && iWritten < MODEL_NAME_SIZE)
		                              ? pFactory->CreateUnmanagedInstance(szFile, TFALSE, a_pInstance->m_uiFlags, TTRUE)
		                              : TNULL;
		if (pModel != TNULL) {
			// Skinned models of the kinds without a paint class are lit at the instance's ambient scale.
			const TUINT32 uiType = a_pInstance->GetType();
			ALightingData* pLighting = ALightingData::GetSingleton();
			if ((uiType < InstanceType_Building || uiType > InstanceType_Grass) && pLighting != TNULL &&
			    HasSkinnedMesh(pModel))
				pModel->SetLightTexMag(pLighting->GetInstanceAmbientScale(a_pInstance->ambientScaleIndex));
			// Both the instance and its cell must allow collision. OnCellLoaded tests the same
			// pair before it adds bodies, so the two conditions have to change together.
			if ((a_pInstance->m_uiFlags & InstanceFlags_Collision) && (a_pCell->m_uiFlags & CellFlag_Collision)) {
				pModel->SetCollisionInstance(CreateInstanceCollision(a_pInstance, pModel));
				if (pModel->GetCollisionInstance() != TNULL)
					a_pInstance->collisionObject.SetAddress(Varen::TPtr32<void>::ToAddress(
					    new ACollisionObject(TNULL, ACollisionObject::OwnerType::World, 255)));
			}
			pModel->SetTransform(oTransform);
			// The model's own visible flag stays off. The terrain decides from the instance flags
			// whether to draw, and does so through its render table.
			pModel->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
			a_pInstance->modelInstance = pModel;
		}
	}

	a_pInstance->m_pLowLODInstance = TNULL;
	const TCHAR* szLowLOD = a_pInstance->lowLODModel;
	if (szLowLOD != TNULL && szLowLOD[0] != '\0') {
		if (Varen::TModel* pModel = FindLoadedModel(szLowLOD, TTRUE)) {
			Varen::TModelInstance* pLow = pModel->CreateInstance();
			if (pLow != TNULL) {
				pLow->GetTransform().SetMatrix(oTransform);
				a_pInstance->m_pLowLODInstance = pLow;
				// An instance that names no model may take its collision from the low-detail
				// model, and keeps the pointer in symbol. The test for an empty symbol protects a
				// value already there. GetInstanceCollision and ReleaseInstances tell this use
				// apart by the missing model name.
				if (a_pInstance->m_szModel.Get() == TNULL && a_pInstance->symbol.Get() == TNULL &&
				    pModel->GetNumCollisionModels() > 0) {
					ACollisionInstance2* pCollision = new ACollisionInstance2;
					pCollision->SetOwner(pLow, a_pInstance);
					pCollision->Create(pModel, ACollisionOwner{ACollisionOwnerKind::TerrainInstance, a_pInstance}, TFALSE, 0,
					                   TNULL);
					pCollision->UpdateTransform(oTransform);
					a_pInstance->symbol.SetAddress(Varen::TPtr32<void>::ToAddress(pCollision));
				}
			}
		}
	}
	// The hooks run once the model, low-detail model and collision fields have been set, so they
	// can find them. At most one applies, since an instance has one type.
	if (a_pInstance->GetType() == InstanceType_Building) ABuildingInstance::OnInstanceCreated(a_pInstance);
	if (a_pInstance->GetType() == InstanceType_Landmark) ALandmarkInstance::OnInstanceCreated(a_pInstance);
	if (a_pInstance->GetType() == InstanceType_Tree) ATreeInstance::CreateModels(a_pInstance);
	if (a_pInstance->GetType() == InstanceType_Grass) AGrassInstance::OnInstanceCreated(a_pInstance);
	if (a_pInstance->GetType() == InstanceType_TextureSwap) ATextureSwapInstance::OnInstanceCreated(a_pInstance);
	if (a_pInstance->GetType() == InstanceType_ToggleVis) AToggleVisInstance::OnInstanceCreated(a_pInstance);
	if (a_pInstance->modelInstance.Get() != TNULL && (a_pInstance->m_uiFlags & InstanceFlags_Animated))
		CreateInstanceAnim(a_pInstance);
	if (a_pInstance->GetType() == InstanceType_ZJumpNode) {
		// The level's Z-jump data names in its file no instance a node stands on: each Z-jump
		// instance fills in its own node. A node that is missing or of another type stays empty.
		const ZJumpNode oNode = a_pInstance->zjump;
		AZJumpData* pZJump = AZJumpData::GetSingleton();
		AZJumpData::Node* pNode = pZJump != TNULL ? pZJump->GetInstanceNode(oNode.m_iSet, oNode.m_iNode) : TNULL;
		if (pNode != TNULL) pNode->m_pStandOn = a_pInstance;
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Terrain: a Z-jump instance of cell '%s' names set %d, node %d, which is no instance node",
			                  a_pCell->name.Get(), oNode.m_iSet, oNode.m_iNode);
	}
}

// A collision description in the terrain file takes precedence over the model's own collision.
// With neither there is nothing to build and the result is null, which CreateInstance takes as no
// collision object either. The caller owns what is returned.
ACollisionInstance2* ATerrain2Interface::CreateInstanceCollision(Instance* a_pInstance, AModelInstance2* a_pModel)
{
	Varen::TModelInstance* pEngine = a_pModel->GetModelInstance();
	const Varen::TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	const ACollisionOwner oOwner{ACollisionOwnerKind::TerrainInstance, a_pInstance};
	auto* pDescription = static_cast<ACollisionDescription*>(const_cast<void*>(a_pInstance->collisionData.Get()));
	if (pDescription == TNULL && (pModel == TNULL || pModel->GetNumCollisionModels() <= 0)) return TNULL;
	ACollisionInstance2* pCollision = new ACollisionInstance2;
	pCollision->SetOwner(pEngine, a_pInstance);
	if (pDescription != TNULL)
		pCollision->CreateFromCollisionData(pModel, oOwner, pDescription, ATerrain2::GetInstance()->GetVRB());
	else
		pCollision->Create(pModel, oOwner, TFALSE, 0, TNULL);
	return pCollision;
}

// Flag 0x1 picks a random start and wins over 0x2, which uses the phase; with neither the
// animation starts at 0. The shift leaves 31 bits, scaled to a fraction: random 0x80000000 becomes
// 1073741824, or 0.5, so a duration of 4 starts at 2. A phase of 0.25 would start it at 1.
TFLOAT ATerrain2Interface::GetAnimStartTime(TUINT32 a_uiFlags, TUINT32 a_uiRandom, TFLOAT a_fPhase, TFLOAT a_fDuration)
{
	if (a_uiFlags & 0x1) return TFLOAT(a_uiRandom >> 1) * (1.0f / 2147483648.0f) * a_fDuration;
	if (a_uiFlags & 0x2) return a_fPhase * a_fDuration;
	return 0.0f;
}

void ATerrain2Interface::CreateInstanceAnim(Instance* a_pInstance)
{
	const Region* pRegion = GetRegion();
	TerrainTypes::InstAnim* pAnim = a_pInstance->instAnim;
	if (pAnim == TNULL) return;
	// The table was sized by this count in the constructor and does not grow. Instances beyond it
	// are logged and stay unanimated.
	if (m_numInstAnims >= TINT(pRegion->numInstAnimModel)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Terrain: more animated instances than the region's %u", pRegion->numInstAnimModel);
		return;
	}
	Varen::TModel* pModel = FindLoadedModel(pAnim->model, TFALSE);
	Varen::TModelInstance* pModelInstance = pModel != TNULL ? pModel->CreateInstance() : TNULL;
	Varen::TSkeletonInstance* pSkeleton = pModelInstance != TNULL ? pModelInstance->GetSkeletonInstance() : TNULL;
	if (pSkeleton == TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Terrain: the animated model '%s' is not loaded", pAnim->model.Get());
		// No entry has taken over the model instance yet, so it is deleted here; deleting null
		// does nothing.
		delete pModelInstance;
		return;
	}
	InstAnim& rEntry = m_pInstAnims[m_numInstAnims++];
	rEntry.m_pTerrainInstance = a_pInstance;
	rEntry.m_pModelInstance = pModelInstance;
	rEntry.m_pSoundBreakpoints = new ASoundBreakpointComponent(pModelInstance, pAnim->model.Get());
	if (rEntry.m_pSoundBreakpoints->HasBreakpoints()) {
		rEntry.m_pSoundBreakpoints->ResolveSequences(pModelInstance);
		rEntry.m_pSoundBreakpoints->SetSoundPosition(ReadMatrix(a_pInstance->transform).GetTranslation());
	} else {
		// A component without breakpoints is dropped at once, and Update takes the null as no
		// sounds to play.
		delete rEntry.m_pSoundBreakpoints;
		rEntry.m_pSoundBreakpoints = TNULL;
	}
	const Varen::TSkeleton* pSkel = pSkeleton->GetSkeleton();
	rEntry.m_iBone = pSkel->GetBoneID(pAnim->bone);
	const TINT iSequence = pSkel->GetSequenceID(pAnim->sequence);
	if (ACollisionInstance2* pCollision = GetInstanceCollision(a_pInstance)) pCollision->CreateKeyframeMovers();
	// The entry stays in the table even when the sequence is missing. Update then still places the
	// instance by its bone, with no animation added to the skeleton.
	if (iSequence < 0 || iSequence >= pSkel->GetSequenceCount()) return;
	Varen::TAnimation* pAnimation = pSkeleton->AddAnimation(iSequence, 1.0f, 0.0f);
	if (pAnimation == TNULL) return;
	const TUINT32 uiRandom = ARandom::GetSingleton() != TNULL ? ARandom::GetSingleton()->GetRandom().GetInt() : 0;
	const TFLOAT fDuration = pSkel->GetSequence(iSequence)->GetDuration();
	pAnimation->SetSpeed(pAnim->speed);
	pAnimation->SetTime(GetAnimStartTime(pAnim->flags, uiRandom, pAnim->phase, fDuration));
}

void ATerrain2Interface::FinishCell(Cell* a_pCell)
{
	// Constraints join bodies of other instances of the cell, which all exist by now. A
	// description refused at the instance's creation was reported there.
	const Varen::TVRB* pVRB = ATerrain2::GetInstance()->GetVRB();
	for (TINT i = 0; i < a_pCell->instanceCount; i++) {
		Instance& rInstance = a_pCell->instances.Get()[i];
		const auto* pDescription = static_cast<const ACollisionDescription*>(rInstance.collisionData.Get());
		ACollisionInstance2* pCollision = GetInstanceCollision(&rInstance);
		// The description is checked again before its constraints are read, and null from the
		// check means no complaint. The model name is tested because without one the collision
		// came from the low-detail model and not from a description.
		if (pDescription != TNULL && rInstance.m_szModel.Get() != TNULL && pCollision != TNULL &&
		    ACollisionDataCheck::CheckDescription(pVRB, pDescription) == TNULL)
			pCollision->CreateConstraint(pDescription, ReadMatrix(rInstance.transform), pVRB);
	}
	// Made just once per cell; ReleaseInstances deletes it and sets the pointer back to null.
	if (a_pCell->m_pUnk38.Get() == TNULL) a_pCell->m_pUnk38 = new CellEntityList;
}

void ATerrain2Interface::BuildInstanceTrees()
{
	// The trees are built once per set of instances. ReleaseInstances must have cleared the
	// pointer before they can be built again, or the old array would leak.
	TASSERT(m_pPerCellInstancesVisTree == TNULL);
	m_pPerCellInstancesVisTree = new Varen::TBoxTree[TUINT32(m_numCells > 0 ? m_numCells : 1)];
	for (TINT c = 0; c < m_numCells; c++) {
		// The tree is built from the instances' bounds rather than read from the file's tree.
		Varen::TBoxTree& rTree = m_pPerCellInstancesVisTree[c];
		rTree.m_pMakeAABBFunction = MakeInstanceBox;
		Cell* pCell = GetCell(c);
		TINT iItems = 0;
		for (TINT i = 0; i < pCell->instanceCount; i++) {
			Instance& rInstance = pCell->instances.Get()[i];
			// MakeInstanceBox follows these pointers without a test, so instances that lack one
			// are left out.
			if (rInstance.bounds.Get() == TNULL || rInstance.bounds->centre.Get() == TNULL ||
			    rInstance.bounds->extents.Get() == TNULL)
				continue;
			rTree.AddItem(&rInstance);
			iItems++;
		}
		// A cell with no items keeps an unbuilt tree, which RenderCell skips by asking IsBuilt.
		if (iItems > 0) rTree.Build();
	}
}

// Activates the start cell and its neighbours directly instead of queueing them. The start cell
// goes first, so it gets a bucket before its neighbours can use up the free ones.
void ATerrain2Interface::StartAtPosition(const TVector4* a_pPos)
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	TINT iCell = pTerrain->GetCellFromPos(m_currentRegion, a_pPos, TNULL);
	if (iCell == CellVis::NONE) {
		// The nearest cell centre stands in, so the level still starts on ground.
		TFLOAT fBest = EMPTY_KEY;
		for (TINT c = 0; c < m_numCells; c++) {
			// Compares distances to cell centres, not to box edges, so a large cell whose edge is
			// close can lose to a small one. With no cells at all iCell stays NONE and nothing is
			// activated.
			const TFLOAT fDistance = (ReadVector(GetCell(c)->centre) - *a_pPos).MagnitudeSq();
			if (fDistance < fBest) fBest = fDistance, iCell = c;
		}
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Terrain: start position (%g, %g, %g) is not inside any known cell; starting in cell %d", a_pPos->x,
		           a_pPos->y, a_pPos->z, iCell);
	}
	if (iCell != CellVis::NONE) {
		pTerrain->ActivateCell(m_currentRegion, iCell);
		if (const TINT32* pVis = GetCellVis(iCell)) {
			for (TINT i = 0; i < CellVis::COUNT; i++)
				if (pVis[i] != CellVis::NONE) pTerrain->ActivateCell(m_currentRegion, pVis[i]);
		}
	}
	// Setting the cell here keeps the first position update from treating the start as a cell
	// change, as long as the focus is still in that cell.
	m_currentCell = iCell;
	m_vStartPosition = *a_pPos;
	m_vPosition = *a_pPos;
	BuildCellLowLODs();
}

void ATerrain2Interface::LoadAllCells()
{
	// With streaming off, UpdatePositionTracking just records the current cell, and OnLevelRestart
	// queues every cell again.
	m_bStreaming = TFALSE;
	for (TINT c = 0; c < m_numCells; c++) ATerrain2::GetInstance()->ActivateCell(m_currentRegion, c);
	BuildCellLowLODs();
}

// Compares the addresses of the names, not their text, so cells share an entry when their records
// point to the same string. The array does not move after it is made, so the pointer returned
// stays good until ReleaseCellLowLODs.
ATerrain2Interface::LowLODEntry* ATerrain2Interface::FindOrAddLowLOD(const TCHAR* a_szName)
{
	for (TINT i = 0; i < m_numUsedLowLOD; i++)
		if (m_pCellLowLODPool[i].m_szName == a_szName) return &m_pCellLowLODPool[i];
	if (m_numUsedLowLOD >= m_numCellLowLODPool) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Terrain: more shared low-detail cell models than the region's %d", m_numCellLowLODPool);
		return TNULL;
	}
	LowLODEntry* pEntry = &m_pCellLowLODPool[m_numUsedLowLOD++];
	pEntry->m_szName = a_szName;
	return pEntry;
}

void ATerrain2Interface::BuildCellLowLODs()
{
	// Both StartAtPosition and LoadAllCells end here; the second call finds the pool and does
	// nothing.
	if (m_pCellLowLODPool != TNULL) return;
	m_numCellLowLODPool = GetRegion()->numCellLowLOD;
	m_pCellLowLODPool = new LowLODEntry[TUINT32(m_numCellLowLODPool > 0 ? m_numCellLowLODPool : 1)];
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		if (!(pCell->m_uiFlags & CellFlag_LowLODModel) || pCell->lowLODModel.Get() == TNULL) continue;
		Varen::TModel* pModel = FindLoadedModel(pCell->lowLODModel, TFALSE);
		if (pModel == TNULL) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Terrain cell '%s': its low-detail model '%s' is not loaded", pCell->name.Get(),
			           pCell->lowLODModel.Get());
			continue;
		}
		// A cell without its own model whose low-detail model is one world mesh with visibility
		// data shares one entry, and its visibility object, per low-detail name.
		Varen::TWorldVISData::World* pWorld = IsPoolable(pModel) ? FindModelWorld(pModel) : TNULL;
		if (!(pCell->m_uiFlags & CellFlag_StreamedModel) && pWorld != TNULL) {
			// When the pool is full the cell falls through and gets a model instance of its own,
			// so it still has something to draw from afar.
			if (LowLODEntry* pEntry = FindOrAddLowLOD(pCell->lowLODModel)) {
				pEntry->m_pModel = pModel;
				if (pEntry->m_pVIS == TNULL) {
					pEntry->m_pVIS = new Varen::TWorldVIS;
					pEntry->m_pVIS->Create(pWorld, TNULL);
				}
				pCell->m_uiFlags |= CellRuntimeFlag_PooledLowLOD;
				pCell->lowLOD = pEntry;
				continue;
			}
		}
		Varen::TModelInstance* pInstance = pModel->CreateInstance();
		if (pInstance != TNULL) pInstance->GetTransform().SetMatrix(ReadMatrix(pCell->transform));
		pCell->lowLOD = pInstance;
	}
}

void ATerrain2Interface::ReleaseCellLowLODs()
{
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		if (pCell == TNULL) continue;
		// Test the flag before clearing it: a pooled pointer leads into the entry array and must
		// not be deleted on its own. The entries' visibility objects are deleted below, once no
		// cell points to them.
		if (!(pCell->m_uiFlags & CellRuntimeFlag_PooledLowLOD)) delete static_cast<Varen::TModelInstance*>(pCell->lowLOD.Get());
		pCell->m_uiFlags &= ~CellRuntimeFlag_PooledLowLOD;
		pCell->lowLOD = TNULL;
	}
	for (TINT i = m_numUsedLowLOD; i-- > 0;) delete m_pCellLowLODPool[i].m_pVIS;
	delete[] m_pCellLowLODPool;
	m_pCellLowLODPool = TNULL;
	m_numUsedLowLOD = 0;
}

// Unloading with notification runs OnCellUnloaded for the resident cells, so this must come before
// the instances are released. Setting the current cell to -1 makes the next position update see a
// change and request the neighbours anew.
void ATerrain2Interface::ReleaseCells()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (pTerrain == TNULL) return;
	pTerrain->UnloadAllCells(TTRUE);
	for (TINT c = 0; c < m_numCells; c++) GetCell(c)->m_uiFlags &= ~(CellRuntimeFlag_Disabled | CellRuntimeFlag_InView);
	m_currentCell = -1;
}

void ATerrain2Interface::ReleaseInstances()
{
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		for (TINT i = 0; i < pCell->instanceCount; i++) {
			Instance& rInstance = pCell->instances.Get()[i];
			if (AModelInstance2* pModel = static_cast<AModelInstance2*>(rInstance.modelInstance.Get())) {
				if (pFactory != TNULL) pFactory->DestroyInstance(pModel);
				rInstance.modelInstance = TNULL;
			}
			if (rInstance.m_pLowLODInstance.Get() != TNULL) {
				// Without a model name, symbol holds the collision made from the low-detail model,
				// and it is deleted here, ahead of the model it was given as owner. With a name,
				// symbol is not ours to delete.
				if (rInstance.m_szModel.Get() == TNULL) {
					delete GetInstanceCollision(&rInstance);
					rInstance.symbol = TNULL;
				}
				delete static_cast<Varen::TModelInstance*>(rInstance.m_pLowLODInstance.Get());
				rInstance.m_pLowLODInstance = TNULL;
			}
			if (rInstance.GetType() == InstanceType_TextureSwap) ATextureSwapInstance::OnInstanceReleased(&rInstance);
			if (auto* pObject = static_cast<ACollisionObject*>(rInstance.collisionObject.Get())) {
				delete pObject;
				rInstance.collisionObject = TNULL;
			}
		}
		delete pCell->m_pUnk38.Get();
		pCell->m_pUnk38 = TNULL;
	}
	delete[] m_pPerCellInstancesVisTree;
	m_pPerCellInstancesVisTree = TNULL;
}

// Puts the instances back to their starting state without building them again. Cells are unloaded
// first, so their bodies have left the simulation before movers and flags are reset. When every
// cell is held they are then requested through the queue, and IsLoading stays true until that
// queue is empty.
void ATerrain2Interface::OnLevelRestart()
{
	ReleaseCells();
	if (!m_bStreaming) {
		for (TINT c = 0; c < m_numCells; c++) ATerrain2::GetInstance()->RequestCell(m_currentRegion, c, TTRUE, TFALSE);
	}
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		for (TINT i = 0; i < pCell->instanceCount; i++) {
			Instance& rInstance = pCell->instances.Get()[i];
			// The same rule as at creation: an instance is visible unless it is marked to start
			// hidden.
			if (rInstance.m_uiFlags & InstanceFlags_StartHidden) rInstance.m_uiFlags &= ~InstanceFlags_Visible;
			else rInstance.m_uiFlags |= InstanceFlags_Visible;
			rInstance.m_uiFlags &= ~RESTART_CLEARED_FLAGS;
			if (ACollisionInstance2* pCollision = GetInstanceCollision(&rInstance)) {
				for (TINT b = 0; b < pCollision->GetNumBodies(); b++) {
					if (ACollisionInstanceMover* pMover = pCollision->GetBodyInfo(b).m_pInstanceMover) pMover->Reset();
				}
				pCollision->ClearFlags(ACollisionInstance2::FLAG_Removed);
			}
			if (rInstance.GetType() == InstanceType_Building) ABuildingInstance::OnInstanceReset(&rInstance);
			if (rInstance.GetType() == InstanceType_Tree) ATreeInstance::Reset(&rInstance);
			if (rInstance.GetType() == InstanceType_TextureSwap) ATextureSwapInstance::OnInstanceReset(&rInstance);
			if (rInstance.GetType() == InstanceType_ToggleVis) AToggleVisInstance::OnInstanceReset(&rInstance);
		}
	}
}

// ---- Streaming control -------------------------------------------------------------------

ACollisionInstance2* ATerrain2Interface::GetInstanceCollision(const Instance* a_pInstance)
{
	// The model name decides where the collision lives. With a name it belongs to the full model,
	// and the result is null if that model was not made; without a name it is the pointer kept in
	// symbol. Reading symbol for a named instance would take a material name for a pointer.
	if (a_pInstance->m_szModel.Get() != TNULL) {
		const auto* pModel = static_cast<const AModelInstance2*>(a_pInstance->modelInstance.Get());
		return pModel != TNULL ? pModel->GetCollisionInstance() : TNULL;
	}
	return reinterpret_cast<ACollisionInstance2*>(static_cast<TUINTPTR>(a_pInstance->symbol.GetAddress()));
}

void ATerrain2Interface::Update(TFLOAT a_fDeltaTime)
{
	// Goes first, so cells that finish loading during this call already count when readiness and
	// physics are worked out below.
	ATerrain2::GetInstance()->Update();
	for (TINT i = 0; i < m_numInstAnims; i++) {
		InstAnim& rEntry = m_pInstAnims[i];
		Instance* pInstance = rEntry.m_pTerrainInstance;
		const Cell* pCell = pInstance->cell;
		// InView comes from the latest Render. An animation whose cell is inactive or out of view
		// stands still, and carries on from the same time when the cell returns.
		if (!(pInstance->m_uiFlags & InstanceFlags_Active) || pCell == TNULL || !(pCell->m_uiFlags & CellRuntimeFlag_InView))
			continue;
		Varen::TSkeletonInstance* pSkeleton = rEntry.m_pModelInstance->GetSkeletonInstance();
		pSkeleton->UpdateTime(a_fDeltaTime);
		Varen::TMatrix44 oWorld;
		Varen::TMatrix44 oBone;
		pSkeleton->GetBoneTransform(rEntry.m_iBone, oBone);
		// The bone's transform is applied within the instance's own, and both detail levels get
		// the result, so a switch between them does not make the instance jump.
		oWorld.Multiply(ReadMatrix(pInstance->transform), oBone);
		if (auto* pLow = static_cast<Varen::TModelInstance*>(pInstance->m_pLowLODInstance.Get()))
			pLow->GetTransform().SetMatrix(oWorld);
		if (auto* pModel = static_cast<AModelInstance2*>(pInstance->modelInstance.Get())) pModel->SetTransform(oWorld);
		if (rEntry.m_pSoundBreakpoints != TNULL) rEntry.m_pSoundBreakpoints->Update(a_fDeltaTime);
	}
	UpdatePositionTracking();
	UpdateCollisionReadiness();
	UpdatePhysicsCells();
	// Moves on after the rest of the update. The fades measure their steps on this clock, not on
	// the number of draws.
	m_fClock += a_fDeltaTime;
}

// Requests the cell under the focus and its neighbours as urgent, and then, not urgently, the
// cells one step further that are in view. Nothing happens until a position callback has been set.
void ATerrain2Interface::UpdatePositionTracking()
{
	if (m_pfnGetPosition == TNULL) return;
	m_pfnGetPosition(this, &m_vPosition);
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	Cell* pCell = TNULL;
	const TINT iCell = pTerrain->GetCellFromPos(m_currentRegion, &m_vPosition, &pCell);
	if (!m_bStreaming) {
		m_currentCell = iCell;
		return;
	}
	// Outside the grid or over an empty square the last current cell is kept, so the cells around
	// it stay wanted while the focus is briefly off the ground.
	if (pCell == TNULL) return;
	// Asked again on each update until the cell is loaded, so a request that could not be queued
	// earlier gets another chance.
	if (!(pCell->m_uiFlags & CellRuntimeFlag_Loaded)) pTerrain->RequestCell(m_currentRegion, iCell, TTRUE, TTRUE);
	if (iCell != m_currentCell) {
		m_currentCell = iCell;
		// Old loads are dropped before the new neighbours are requested, which leaves queue
		// entries for them.
		DropStaleLoads();
		if (const TINT32* pVis = GetCellVis(iCell)) {
			for (TINT i = 0; i < CellVis::COUNT; i++)
				if (pVis[i] != CellVis::NONE) pTerrain->RequestCell(m_currentRegion, pVis[i], TTRUE, TTRUE);
		}
	}
	const TINT32* pVis = GetCellVis(m_currentCell);
	for (TINT i = 0; pVis != TNULL && i < CellVis::COUNT; i++) {
		const TINT32* pFar = pVis[i] != CellVis::NONE ? GetCellVis(pVis[i]) : TNULL;
		for (TINT j = 0; pFar != TNULL && j < CellVis::COUNT; j++) {
			const TINT iFar = pFar[j];
			// Cells of the first ring are left out here, since they have urgent requests of their
			// own.
			if (iFar == CellVis::NONE || iFar == m_currentCell || IsNeighbour(m_currentCell, iFar)) continue;
			if (GetCell(iFar)->m_uiFlags & CellRuntimeFlag_InView) pTerrain->RequestCell(m_currentRegion, iFar, TTRUE, TFALSE);
		}
	}
}

// True when one of the current cell's neighbours lists a_cell, which is to say two steps away.
// Without a current cell the list is null and the answer is false.
TBOOL ATerrain2Interface::TouchesNeighbours(TINT a_cell) const
{
	const TINT32* pVis = GetCellVis(m_currentCell);
	for (TINT i = 0; pVis != TNULL && i < CellVis::COUNT; i++)
		if (pVis[i] != CellVis::NONE && IsNeighbour(pVis[i], a_cell)) return TTRUE;
	return TFALSE;
}

// Only the cells this update requests (the current cell, its neighbours and theirs) keep their
// queued loads: at most 25, so the queue always has an entry left for the unload that frees a
// bucket. Loads left queued by a focus that jumps on would otherwise fill every entry and no
// bucket could be freed again.
void ATerrain2Interface::DropStaleLoads()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	const Varen::T2DList<ATerrain2::CellQueueObj>& rQueue = pTerrain->GetLoadQueue();
	for (auto it = rQueue.Begin(); it != rQueue.End();) {
		const TINT iRegion = it->m_regionIndex;
		const TINT iCell = it->m_cellIndex;
		// Advance first: the request below can take this entry out of the queue, and an iterator
		// still on it would then lead into the wrong list.
		++it;
		if (iRegion != m_currentRegion || iCell == m_currentCell || IsNeighbour(m_currentCell, iCell) || TouchesNeighbours(iCell))
			continue;
		// An unload request drops a queued load and queues nothing.
		pTerrain->RequestCell(iRegion, iCell, TFALSE, TFALSE);
	}
}

// Picks the bucket to give up for a new cell, in three steps from cheapest to most visible. The
// current cell and its neighbours are not candidates in any of them, so null can come back even
// when the request is urgent.
ACellBucket* ATerrain2Interface::ChooseBucketToFree(TBOOL a_bUrgent)
{
	const Varen::T2DList<ACellBucket>& rActive = ATerrain2::GetInstance()->GetActiveCells();
	if (rActive.IsEmpty()) return TNULL;
	constexpr TUINT32 BUSY = CellRuntimeFlag_Loading | CellRuntimeFlag_CancelLoad | CellRuntimeFlag_QueuedUnload;
	auto IsAround = [this](TINT a_cell) { return a_cell == m_currentCell || IsNeighbour(m_currentCell, a_cell); };

	for (auto it = rActive.Begin(); it != rActive.End(); ++it) {
		Cell* pCell = it->GetCell();
		const TUINT32 uiFlags = pCell->m_uiFlags;
		if (!(uiFlags & CellRuntimeFlag_Loading) || (uiFlags & (CellRuntimeFlag_CancelLoad | CellRuntimeFlag_QueuedUnload)))
			continue;
		// Cancels a load still under way for a cell that is neither near nor in view. Null is
		// returned because that bucket is still busy; at most one load is cancelled per call.
		if (IsAround(it->GetCellIndex()) || (uiFlags & CellRuntimeFlag_InView)) continue;
		TASSERT((pCell->m_uiFlags & CellRuntimeFlag_CancelLoad) == 0);
		TASSERT((pCell->m_uiFlags & CellRuntimeFlag_Loading) != 0);
		pCell->m_uiFlags |= CellRuntimeFlag_CancelLoad;
		return TNULL;
	}

	// Walks from the back of the active list and takes an idle cell that is out of view or more
	// than two steps away. A cell that is both in view and two steps away is spared at this point.
	for (auto it = rActive.End().Prev(); it != rActive.End(); it = it.Prev()) {
		const TUINT32 uiFlags = it->GetCell()->m_uiFlags;
		const TINT iCell = it->GetCellIndex();
		if ((uiFlags & BUSY) || IsAround(iCell)) continue;
		if (!(uiFlags & CellRuntimeFlag_InView) || !TouchesNeighbours(iCell)) return it.Get();
	}
	if (!a_bUrgent) return TNULL;
	// An urgent request may also take a cell that is in view and two steps away, rather than leave
	// the cell under the focus without a bucket.
	for (auto it = rActive.End().Prev(); it != rActive.End(); it = it.Prev()) {
		if ((it->GetCell()->m_uiFlags & BUSY) || IsAround(it->GetCellIndex())) continue;
		return it.Get();
	}
	return TNULL;
}

// Brings a cell's instances to life once its bucket has loaded: bodies enter the simulation in one
// batch, streamed materials are set up, and the instances are marked Active. Entities and sounds
// follow after the batch has been closed.
void ATerrain2Interface::OnCellLoaded(ACellBucket* a_pBucket)
{
	Cell* pCell = a_pBucket->GetCell();
	// In single player the moving bodies are left to UpdatePhysicsCells, which adds them just for
	// the cells nearest the hero. Otherwise static and moving bodies go in together.
	const TUINT32 uiMask = m_bSinglePlayer ? MASK_STATIC : MASK_STATIC | MASK_MOVING;
	s_pOps->m_fnBeginBatch();
	for (TINT i = 0; i < pCell->instanceCount; i++) {
		Instance& rInstance = pCell->instances.Get()[i];
		if ((rInstance.m_uiFlags & InstanceFlags_Collision) && (pCell->m_uiFlags & CellFlag_Collision)) {
			ACollisionInstance2* pCollision = GetInstanceCollision(&rInstance);
			const TBOOL bModel = rInstance.m_szModel.Get() != TNULL;
			// An instance with a model needs to be visible for its bodies to be added, so hidden
			// objects cannot be bumped into. One without a model name adds its low-detail
			// collision either way.
			if (pCollision != TNULL && (!bModel || (rInstance.m_uiFlags & InstanceFlags_Visible)))
				s_pOps->m_fnAdd(pCollision, uiMask);
		}
		// An instance without a model keeps its low-detail collision in symbol, not a name.
		if ((rInstance.m_uiFlags & InstanceFlags_StreamedMaterials) && rInstance.m_szModel.Get() != TNULL &&
		    rInstance.symbol.Get() != TNULL && a_pBucket->GetVRB() != TNULL) {
			// The material list is looked up in the cell's own container, so it lasts just as long
			// as the bucket; OnCellUnloaded sets it back to null.
			rInstance.materials = static_cast<InstanceMaterialList*>(a_pBucket->GetVRB()->GetSymbol(rInstance.symbol));
			a_pBucket->SetupInstanceMaterials(&rInstance);
		}
		rInstance.m_uiFlags |= InstanceFlags_Active;
		if (rInstance.GetType() == InstanceType_Landmark) ALandmarkInstance::OnInstanceActivated(&rInstance);
		if (rInstance.GetType() == InstanceType_ToggleVis) AToggleVisInstance::OnInstanceActivated(&rInstance);
	}
	s_pOps->m_fnEndBatch();
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->OnCellLoaded(pCell);
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->AddCellInstanceSounds(pCell);
}

// Undoes OnCellLoaded before the bucket's memory is reused. Instances that are not Active are
// passed over, so what was not activated is not deactivated.
void ATerrain2Interface::OnCellUnloaded(ACellBucket* a_pBucket)
{
	Cell* pCell = a_pBucket->GetCell();
	// The instances' loops go while their instances still stand.
	APositionalSoundManager::OnCellUnloaded(pCell);
	const TUINT32 uiMask = m_bSinglePlayer ? MASK_STATIC : MASK_STATIC | MASK_MOVING;
	s_pOps->m_fnBeginBatch();
	for (TINT i = 0; i < pCell->instanceCount; i++) {
		Instance& rInstance = pCell->instances.Get()[i];
		if (!(rInstance.m_uiFlags & InstanceFlags_Active)) continue;
		rInstance.m_uiFlags &= ~InstanceFlags_Active;
		if (ACollisionInstance2* pCollision = GetInstanceCollision(&rInstance)) s_pOps->m_fnRemove(pCollision, uiMask);
		if (rInstance.GetType() == InstanceType_Landmark) ALandmarkInstance::OnInstanceDeactivated(&rInstance);
		if (rInstance.GetType() == InstanceType_TextureSwap) ATextureSwapInstance::OnInstanceDeactivated(&rInstance);
		// The materials go with the bucket: a streamed-material building leaves the colour change.
		if (rInstance.m_uiFlags & InstanceFlags_StreamedMaterials) {
			// The colour change is ended while the instance still has its material list. After
			// that the pointer is cleared, since it leads into the bucket.
			if (AJellyShader* pJelly = AJellyShader::GetSingleton()) pJelly->FinishInstance(&rInstance);
			rInstance.materials = TNULL;
		}
	}
	s_pOps->m_fnEndBatch();
	// Comes after the loop, when none of the cell's streamed instances refers to the materials any
	// more.
	a_pBucket->FreeMaterials();
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->OnCellUnloaded(pCell);
}

// Adds or removes the moving bodies of one cell. Removal does not look at visibility, because an
// instance may have been hidden since its bodies were added; adding follows the same visibility
// rule as OnCellLoaded.
void ATerrain2Interface::SetCellMovingBodies(Cell* a_pCell, TBOOL a_bAdd)
{
	if (!(a_pCell->m_uiFlags & CellFlag_Collision)) return;
	for (TINT i = 0; i < a_pCell->instanceCount; i++) {
		Instance& rInstance = a_pCell->instances.Get()[i];
		if (!(rInstance.m_uiFlags & InstanceFlags_Collision)) continue;
		ACollisionInstance2* pCollision = GetInstanceCollision(&rInstance);
		if (pCollision == TNULL) continue;
		if (!a_bAdd) s_pOps->m_fnRemove(pCollision, MASK_MOVING);
		else if (rInstance.m_szModel.Get() == TNULL || (rInstance.m_uiFlags & InstanceFlags_Visible))
			s_pOps->m_fnAdd(pCollision, MASK_MOVING);
	}
}

// Keeps moving bodies simulated just in the NUM_PHYSICS_CELLS cells nearest the hero. It does
// nothing outside single player, where OnCellLoaded adds those bodies, or when no hero position is
// to be had, in which case the earlier choice stands.
void ATerrain2Interface::UpdatePhysicsCells()
{
	TVector4 vHero;
	if (!m_bSinglePlayer || m_pfnGetHeroPosition == TNULL || !m_pfnGetHeroPosition(&vHero)) return;
	struct Candidate
	{
		TINT m_iCell;
		TFLOAT m_fKey;
	} aCandidates[1 + CellVis::COUNT];
	for (Candidate& rCandidate : aCandidates) rCandidate = {-1, EMPTY_KEY};
	const TINT iCell = ATerrain2::GetInstance()->GetCellFromPos(m_currentRegion, &vHero, TNULL);
	if (const TINT32* pVis = GetCellVis(iCell)) {
		// Key 0 puts the hero's own cell first, whatever the distance to its centre. If the hero
		// is in no cell, all candidates stay -1 and the bodies of the earlier cells are taken out.
		aCandidates[0] = {iCell, 0.0f};
		for (TINT i = 0; i < CellVis::COUNT; i++) {
			if (pVis[i] == CellVis::NONE) continue;
			aCandidates[i + 1] = {pVis[i], (ReadVector(GetCell(pVis[i])->centre) - vHero).MagnitudeSq()};
		}
	}
	// Sorts the keys in rising order. Neighbours at 900, 100 and 400 come out as 0, 100, 400, 900
	// with the hero's cell in front, and unused slots gather at the end behind them. The inner
	// bound includes COUNT because the array has one element more than the list.
	for (TINT k = 0; k < CellVis::COUNT; k++)
		for (TINT l = k + 1; l <= CellVis::COUNT; l++)
			if (aCandidates[k].m_fKey > aCandidates[l].m_fKey) std::swap(aCandidates[k], aCandidates[l]);

	s_pOps->m_fnBeginBatch();
	for (TINT32 iOld : m_aiPhysicsCells) {
		Cell* pCell = GetCell(iOld);
		TBOOL bKept = TFALSE;
		// A cell that is among the nearest again keeps its bodies untouched, so they do not leave
		// and re-enter the simulation on each update.
		for (TINT k = 0; k < NUM_PHYSICS_CELLS; k++) bKept = bKept || aCandidates[k].m_iCell == iOld;
		if (pCell == TNULL || bKept || !(pCell->m_uiFlags & CellRuntimeFlag_PhysicsActive)) continue;
		pCell->m_uiFlags &= ~CellRuntimeFlag_PhysicsActive;
		SetCellMovingBodies(pCell, TFALSE);
	}
	for (TINT k = 0; k < NUM_PHYSICS_CELLS; k++) {
		m_aiPhysicsCells[k] = aCandidates[k].m_iCell;
		Cell* pCell = GetCell(aCandidates[k].m_iCell);
		// The flag guards against adding the bodies of a kept cell a second time.
		if (pCell == TNULL || (pCell->m_uiFlags & CellRuntimeFlag_PhysicsActive)) continue;
		pCell->m_uiFlags |= CellRuntimeFlag_PhysicsActive;
		SetCellMovingBodies(pCell, TTRUE);
	}
	s_pOps->m_fnEndBatch();
}

// Marks a loaded cell as ready once neither its own collision nor that of an instance has a body
// waiting in an add batch. The mark then stays until the cell is no longer loaded, so the bodies
// are not scanned again on each update.
void ATerrain2Interface::UpdateCollisionReadiness()
{
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		if (!(pCell->m_uiFlags & CellRuntimeFlag_Loaded)) {
			pCell->m_uiFlags &= ~CellRuntimeFlag_CollisionReady;
			continue;
		}
		if (pCell->m_uiFlags & CellRuntimeFlag_CollisionReady) continue;
		const CellStreamData* pStream = pCell->streamData;
		auto* pCellCollision = pStream != TNULL ? static_cast<ACollisionInstance2*>(pStream->collision.Get()) : TNULL;
		if (pCellCollision != TNULL && s_pOps->m_fnWaitsInAddBatch(pCellCollision)) return;
		TBOOL bWaiting = TFALSE;
		for (TINT i = 0; i < pCell->instanceCount && !bWaiting; i++) {
			ACollisionInstance2* pCollision = GetInstanceCollision(&pCell->instances.Get()[i]);
			bWaiting = pCollision != TNULL && s_pOps->m_fnWaitsInAddBatch(pCollision);
		}
		if (!bWaiting) pCell->m_uiFlags |= CellRuntimeFlag_CollisionReady;
	}
}

// ---- Queries ----------------------------------------------------------------------------

// A level that holds every cell loads them again, queued, after a restart: till the last is in,
// the start delay and a respawn wait.
TBOOL ATerrain2Interface::IsLoading() const
{
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	return pTerrain->IsLoading() || (!m_bStreaming && !pTerrain->GetLoadQueue().IsEmpty());
}

TBOOL ATerrain2Interface::IsCellReady(const Cell* a_pCell) const
{
	const TUINT32 uiFlags = a_pCell->m_uiFlags;
	// ActivateCell refuses a disabled cell, so it would not become loaded and waiting for it would
	// not end. It therefore counts as ready.
	if (uiFlags & CellRuntimeFlag_Disabled) return TTRUE;
	return (uiFlags & CellRuntimeFlag_Loaded) && !(uiFlags & CellRuntimeFlag_Held) && (uiFlags & CellRuntimeFlag_CollisionReady);
}

// With no current cell there is nothing to wait for, and the answer is true.
TBOOL ATerrain2Interface::IsCurrentCellReady() const
{
	if (m_currentCell == -1) return TTRUE;
	const Cell* pCell = GetCell(m_currentCell);
	return pCell != TNULL && IsCellReady(pCell);
}

// Neighbours hold things up only if they were in view at the last Render. They need to be loaded
// and not held, while the readiness of their collision is asked for the current cell alone.
TBOOL ATerrain2Interface::AreNearbyCellsReady() const
{
	if (!IsCurrentCellReady()) return TFALSE;
	const TINT32* pVis = GetCellVis(m_currentCell);
	for (TINT i = 0; pVis != TNULL && i < CellVis::COUNT; i++) {
		const Cell* pCell = pVis[i] != CellVis::NONE ? GetCell(pVis[i]) : TNULL;
		if (pCell == TNULL || !(pCell->m_uiFlags & CellRuntimeFlag_InView)) continue;
		if (!(pCell->m_uiFlags & CellRuntimeFlag_Loaded) || (pCell->m_uiFlags & CellRuntimeFlag_Held)) return TFALSE;
	}
	return TTRUE;
}

// Tells whether the collision at a position can be relied on. A position outside all cells counts
// as ready. The neighbour check matters where boxes overlap: with centre 10 and extent 5 a
// neighbour covers 5 to 15, both ends included, and a position within it on all three axes has to
// wait for that cell too.
TBOOL ATerrain2Interface::IsPosReady(const TVector4* a_pPos, TBOOL a_bCheckNeighbours) const
{
	Cell* pCell = TNULL;
	const TINT iCell = ATerrain2::GetInstance()->GetCellFromPos(m_currentRegion, a_pPos, &pCell);
	if (pCell == TNULL) return TTRUE;
	if (!(pCell->m_uiFlags & CellRuntimeFlag_CollisionReady)) return TFALSE;
	if (!a_bCheckNeighbours) return TTRUE;
	const TINT32* pVis = GetCellVis(iCell);
	for (TINT i = 0; pVis != TNULL && i < CellVis::COUNT; i++) {
		const Cell* pNeighbour = pVis[i] != CellVis::NONE ? GetCell(pVis[i]) : TNULL;
		if (pNeighbour == TNULL || (pNeighbour->m_uiFlags & CellRuntimeFlag_CollisionReady)) continue;
		const TFLOAT* pfCentre = pNeighbour->centre;
		const TFLOAT* pfExtents = pNeighbour->extents;
		const TFLOAT afPos[3] = {a_pPos->x, a_pPos->y, a_pPos->z};
		TBOOL bInside = TTRUE;
		for (TINT k = 0; k < 3; k++)
			bInside = bInside && afPos[k] >= pfCentre[k] - pfExtents[k] && afPos[k] <= pfCentre[k] + pfExtents[k];
		if (bInside) return TFALSE;
	}
	return TTRUE;
}

// Moves an instance between the cell's tree and its extra draw list. The flag and the list are
// changed together, because RenderInstance trusts the flag to skip the instance in the tree.
void ATerrain2Interface::SetInstanceInCellRenderList(Instance* a_pInstance, TBOOL a_bAdd)
{
	const TBOOL bIn = (a_pInstance->m_uiFlags & InstanceFlags_InCellRenderList) != 0;
	const TINT iCell = ATerrain2::GetInstance()->GetCellIndex(m_currentRegion, a_pInstance->cell);
	if (bIn == a_bAdd || iCell < 0 || iCell >= m_numCells) return;
	Instance** ppList = m_ppCellRenderLists[iCell];
	TINT32& rCount = m_piCellRenderListCounts[iCell];
	if (a_bAdd) {
		for (TINT i = 0; i < rCount; i++)
			if (ppList[i] == a_pInstance) return;
		// When the list is full the flag stays clear, so the instance goes on being drawn through
		// the tree.
		if (rCount >= CELL_RENDER_LIST_SIZE) return;
		ppList[rCount++] = a_pInstance;
		a_pInstance->m_uiFlags |= InstanceFlags_InCellRenderList;
		return;
	}
	for (TINT i = 0; i < rCount; i++) {
		if (ppList[i] != a_pInstance) continue;
		// Closes the gap by shifting, so the instances left keep their draw order.
		for (TINT j = i + 1; j < rCount; j++) ppList[j - 1] = ppList[j];
		rCount--;
		break;
	}
	a_pInstance->m_uiFlags &= ~InstanceFlags_InCellRenderList;
}

// ---- Terrain callbacks ------------------------------------------------------------------

ACellBucket* ATerrain2Interface::ChooseBucketCallback(TBOOL a_bUrgent)
{
	// The terrain takes plain function pointers, so this and the two callbacks below find the
	// object through sm_Instance. Before construction and once the destructor has cleared it they
	// do nothing, and null means no bucket to free.
	return sm_Instance != TNULL ? sm_Instance->ChooseBucketToFree(a_bUrgent) : TNULL;
}

void ATerrain2Interface::CellLoadedCallback(ACellBucket* a_pBucket)
{
	if (sm_Instance != TNULL) sm_Instance->OnCellLoaded(a_pBucket);
}

void ATerrain2Interface::CellUnloadedCallback(ACellBucket* a_pBucket)
{
	if (sm_Instance != TNULL) sm_Instance->OnCellUnloaded(a_pBucket);
}

// ---- Rendering ------------------------------------------------------------------------------

void ATerrain2Interface::Render(const Varen::TPlane* a_pPlanes, const TVector4& a_rvCamera, TINT a_iViewport)
{
	// The light-mapped draws change the context's ambient colour and the renderer's light
	// matrices; the terrain leaves them as it found them.
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	// Culls the cells against the planes, sorts those left from far to near and draws them in that
	// order. Planes, camera and viewport are kept in members for the length of the call, because
	// the instance draws reach them through the tree's callback.
	Varen::TRenderContext* pContext = CurrentContext();
	const TVector4 vAmbient = pContext != TNULL ? pContext->GetAmbientColour() : TVector4(0, 0, 0, 0);
	const Varen::TMatrix44 oLightColour = pRender != TNULL ? pRender->GetLightColourMatrix() : Varen::TMatrix44::IDENTITY;
	const Varen::TMatrix44 oLightDirection =
	    pRender != TNULL ? pRender->GetLightDirectionMatrix() : Varen::TMatrix44::IDENTITY;
	const TBOOL bTreePass = m_bTreePass;
	// The fade records exist for four viewports only.
	m_iRenderViewport = a_iViewport < 0 ? 0 : (a_iViewport < NUM_VIEWPORTS ? a_iViewport : NUM_VIEWPORTS - 1);
	m_pRenderPlanes = a_pPlanes;
	m_vRenderCamera = a_rvCamera;

	m_pRenderingCellsRoot = TNULL;
	m_usedRenderNodes = 0;
	for (TINT c = 0; c < m_numCells; c++) {
		Cell* pCell = GetCell(c);
		// The current cell is drawn even if its box fails the test, so the ground under the focus
		// cannot vanish.
		const TBOOL bCulled = c != m_currentCell && IsBoxOutside(a_pPlanes, pCell->centre, pCell->extents);
		if (bCulled || (pCell->m_uiFlags & CellRuntimeFlag_Disabled)) {
			// Cleared for culled and disabled cells alike. Streaming reads this flag to choose
			// what to load and which bucket to give up, so it must be brought up to date for each
			// cell on each Render.
			pCell->m_uiFlags &= ~CellRuntimeFlag_InView;
			continue;
		}
		pCell->m_uiFlags |= CellRuntimeFlag_InView;
		AddRenderNode(c, DistanceSq(a_rvCamera, pCell->centre));
	}
	for (RenderNode* pNode = m_pRenderingCellsRoot; pNode != TNULL; pNode = pNode->m_pNext) RenderCell(pNode->m_iCell);

	m_pRenderingCellsRoot = TNULL;
	m_usedRenderNodes = 0;
	m_bTreePass = bTreePass;
	if (pContext != TNULL) pContext->SetAmbientColour(vAmbient);
	if (pRender != TNULL) {
		pRender->SetLightColourMatrix(oLightColour);
		pRender->SetLightDirectionMatrix(oLightDirection);
	}
}

void ATerrain2Interface::AddRenderNode(TINT a_iCell, TFLOAT a_fKey)
{
	// Nodes come from a fixed array. Cells past its end are marked in view but not drawn in this
	// pass; they are the last ones by index, not the farthest.
	if (m_usedRenderNodes >= MAX_RENDERING_CELLS) return;
	RenderNode* pNode = &m_aRenderNodes[m_usedRenderNodes++];
	pNode->m_iCell = a_iCell;
	pNode->m_fKey = a_fKey;
	// After every node of a greater or equal key: far to near, equal keys in insertion order.
	RenderNode** ppLink = &m_pRenderingCellsRoot;
	while (*ppLink != TNULL && (*ppLink)->m_fKey >= a_fKey) ppLink = &(*ppLink)->m_pNext;
	// Keys 100, 400, 100 give the list 400, 100, 100, with the first 100 ahead of the second.
	pNode->m_pNext = *ppLink;
	*ppLink = pNode;
}

void ATerrain2Interface::RenderCell(TINT a_iCell)
{
	Cell* pCell = GetCell(a_iCell);
	const TUINT32 uiFlags = pCell->m_uiFlags;
	// The full cell model needs a loaded cell that is not about to unload. Otherwise the
	// low-detail model stands in where the cell has one, and a cell with neither draws just its
	// instances.
	if ((uiFlags & CellRuntimeFlag_Loaded) && !(uiFlags & CellRuntimeFlag_QueuedUnload) && (uiFlags & CellFlag_StreamedModel))
		s_pRenderOps->m_fnDrawCellModel(pCell);
	else if (uiFlags & CellFlag_LowLODModel)
		s_pRenderOps->m_fnDrawCellLowLOD(pCell);

	Varen::TBoxTree* pTree = GetInstanceTree(a_iCell);
	if (pTree != TNULL && pTree->IsBuilt()) {
		// While this is false, RenderInstance passes over instances that are in the cell's extra
		// draw list. They are drawn from that list below, after the tree, so they do not appear
		// twice.
		m_bTreePass = TFALSE;
		pTree->m_pPlanes = m_pRenderPlanes;
		pTree->m_vSortPoint = m_vRenderCamera;
		pTree->m_pRenderFunction = RenderInstanceCallback;
		pTree->m_pRenderUserData = this;
		pTree->Render();
		// The object pointer is needed just during the walk, so it is not left behind in the tree.
		pTree->m_pRenderUserData = TNULL;
	}
	m_bTreePass = TTRUE;
	for (TUINT32 i = 0; i < pCell->renderInstanceCount; i++) RenderInstance(pCell->renderInstances.Get()[i]);
	for (TINT i = 0; i < m_piCellRenderListCounts[a_iCell]; i++) RenderInstance(m_ppCellRenderLists[a_iCell][i]);
}

// Brings the tree's plain callback back to the object that was stored as user data before the
// walk.
void ATerrain2Interface::RenderInstanceCallback(void* a_pItem, void* a_pUserData)
{
	static_cast<ATerrain2Interface*>(a_pUserData)->RenderInstance(static_cast<Instance*>(a_pItem));
}

TFLOAT ATerrain2Interface::SquashScale(Instance* a_pInstance, TFLOAT a_fDistanceSq)
{
	const TFLOAT* pfD = ms_afLODDistances;
	// Full height up to the third squared distance. From there to the fourth the angle runs from a
	// quarter turn down to 0.01 and its sine is the height: 1 at the start, about 0.71 halfway and
	// 0.01 at the end. Low-detail models thus sink into the ground instead of popping out. The
	// clamp holds the last value beyond.
	if (a_fDistanceSq <= pfD[2]) {
		a_pInstance->m_uiFlags |= InstanceFlags_ScaleReset;
		return 1.0f;
	}
	a_pInstance->m_uiFlags &= ~InstanceFlags_ScaleReset;
	return Varen::TMath::Sin(Varen::TMath::LerpClamped(Varen::TMath::HALF_PI, 0.01f, (a_fDistanceSq - pfD[2]) / (pfD[3] - pfD[2])));
}

// Decides what stands for an instance: full model, low-detail model, both during a fade, or
// nothing. The choice depends on whether its cell is usable, which models exist and how far the
// camera is.
void ATerrain2Interface::RenderInstance(Instance* a_pInstance)
{
	const TUINT32 uiFlags = a_pInstance->m_uiFlags;
	if (!(uiFlags & InstanceFlags_Visible)) return;
	if (!m_bTreePass && (uiFlags & InstanceFlags_InCellRenderList)) return;
	if (a_pInstance->bounds.Get() == TNULL || a_pInstance->bounds->centre.Get() == TNULL) return;

	const TFLOAT* pfD = ms_afLODDistances;
	const TBOOL bModel = a_pInstance->modelInstance.Get() != TNULL;
	const TBOOL bLowLOD = a_pInstance->m_pLowLODInstance.Get() != TNULL;
	const TFLOAT fDistanceSq = DistanceSq(m_vRenderCamera, a_pInstance->bounds->centre);
	const TBOOL bNoCull = (uiFlags & InstanceFlags_NoDistanceCull) != 0;
	const Cell* pCell = a_pInstance->cell.Get();
	// A cell that is held or queued to unload counts as absent, so its instances have moved to low
	// detail before the data goes.
	const TBOOL bCellThere = pCell != TNULL && (pCell->m_uiFlags & CellRuntimeFlag_Loaded) &&
	                         !(pCell->m_uiFlags & (CellRuntimeFlag_Held | CellRuntimeFlag_QueuedUnload));

	if (!bCellThere) {
		if (!bLowLOD) return;
		if (bModel) {
			TFLOAT fAlpha = NO_ALPHA;
			TFLOAT fScale = 1.0f;
			// The full model fades in once the cell is there, wherever the instance was.
			if (!bNoCull) {
				fScale = SquashScale(a_pInstance, fDistanceSq);
				fAlpha = 0.99f;
				m_apFades[m_iRenderViewport][InstanceIndex(a_pInstance)].m_fState = 2.0f;
			}
			// An instance that also has a full model keeps its low-detail one out to the last
			// distance. One with just a low-detail model ends at the second distance, and
			// NoDistanceCull lifts either limit.
			if (fDistanceSq < pfD[3] || bNoCull) s_pRenderOps->m_fnDrawLowLOD(a_pInstance, fAlpha, fScale);
		}
		else if (fDistanceSq < pfD[1] || bNoCull)
			s_pRenderOps->m_fnDrawLowLOD(a_pInstance, NO_ALPHA, 1.0f);
		return;
	}
	if (!bModel) {
		if (bLowLOD && (fDistanceSq < pfD[1] || bNoCull)) s_pRenderOps->m_fnDrawLowLOD(a_pInstance, NO_ALPHA, 1.0f);
		return;
	}
	// With no low-detail model to fade to, the full one is cut off at the second distance.
	// NoDistanceCull instances show the full model at any range and take no part in fading.
	if (!bLowLOD || bNoCull) {
		if (fDistanceSq < pfD[1] || bNoCull) s_pRenderOps->m_fnDrawModel(a_pInstance, fDistanceSq);
		return;
	}
	FadeAndDraw(a_pInstance, fDistanceSq);
}

// Cross-fades between the two detail levels. State -2 is full model and 2 is low detail, both at
// rest; 1 to 2 fades the low-detail model in and -1 to -2 fades it out. The record belongs to this
// instance and viewport and carries the state from draw to draw.
void ATerrain2Interface::FadeAndDraw(Instance* a_pInstance, TFLOAT a_fDistanceSq)
{
	const TFLOAT* pfD = ms_afLODDistances;
	const TUINT32 uiFlags = a_pInstance->m_uiFlags;
	TFLOAT fAlpha = NO_ALPHA;
	TFLOAT fState = -2.0f;
	if (!(uiFlags & InstanceFlags_NoFade)) {
		FadeRecord& rFade = m_apFades[m_iRenderViewport][InstanceIndex(a_pInstance)];
		fState = rFade.m_fState;
		const TFLOAT fBias = (uiFlags & InstanceFlags_NearFade) ? -19600.0f : ((uiFlags & InstanceFlags_FarFade) ? 52900.0f : 0.0f);
		// Leaving and returning use different limits, so an instance near the edge does not
		// flicker. If pfD[0] were 2500 with no bias, the fade out would start above 2900 and the
		// fade back below 2700; in between the state stays as it is.
		if (fState == -2.0f && a_fDistanceSq > pfD[0] + 400.0f + fBias) {
			if (a_fDistanceSq >= pfD[2])
				fState = 2.0f; // far this frame: no fade, nothing stored
			else {
				fState = rFade.m_fState = 1.0f;
				rFade.m_fTime = m_fClock;
			}
		}
		else if (fState == 2.0f && a_fDistanceSq < pfD[0] + 200.0f + fBias) {
			fState = rFade.m_fState = -1.0f;
			rFade.m_fTime = m_fClock;
		}
		if (fState != -2.0f && fState != 2.0f) {
			const TFLOAT fTimeDelta = m_fClock - rFade.m_fTime;
			TASSERT(fTimeDelta >= 0.f);
			// The time is written on each draw during a fade, so a step covers just the time since
			// the last draw in this viewport. On the first draw of a fade the step is 0.
			rFade.m_fTime = m_fClock;
			if (fState >= 0.0f) {
				// Alpha comes from the state before it moves on. At state 1 it is 0; a step of 0.1
				// raises the state to 1.2, and the next draw has alpha 0.198. A full fade takes
				// half a unit of the clock.
				fAlpha = Varen::TMath::LerpClamped(0.0f, 0.99f, fState - 1.0f);
				fState = Varen::TMath::Min(Varen::TMath::Max(fState + 2.0f * fTimeDelta, 1.0f), 2.0f);
			}
			else {
				fAlpha = Varen::TMath::LerpClamped(0.99f, 0.0f, Varen::TMath::Abs(fState + 1.0f));
				// The way back mirrors this: alpha 0.99 at -1, 0.495 at -1.5 and 0 at -2. Clamping
				// ends on exactly -2 or 2, which is why the state can be compared with those
				// numbers by equality.
				fState = Varen::TMath::Min(Varen::TMath::Max(fState - 2.0f * fTimeDelta, -2.0f), -1.0f);
			}
			rFade.m_fState = fState;
		}
	}
	// Beyond the third distance the model is also being squashed, so the low-detail one is shown
	// at its highest alpha regardless of the fade.
	if (a_fDistanceSq > pfD[2]) fAlpha = 0.99f;
	const TFLOAT fScale = SquashScale(a_pInstance, a_fDistanceSq);

	// Without fading the models swap outright at the first distance. The fade record is neither
	// read nor written in this case.
	if (uiFlags & InstanceFlags_NoFade) {
		if (a_fDistanceSq < pfD[0])
			s_pRenderOps->m_fnDrawModel(a_pInstance, a_fDistanceSq);
		else if (a_fDistanceSq < pfD[3])
			s_pRenderOps->m_fnDrawLowLOD(a_pInstance, 0.99f, fScale);
		return;
	}
	if (fState == -2.0f)
		s_pRenderOps->m_fnDrawModel(a_pInstance, a_fDistanceSq);
	else if (fState == 2.0f) {
		if (a_fDistanceSq < pfD[3]) s_pRenderOps->m_fnDrawLowLOD(a_pInstance, 0.99f, fScale);
	}
	else {
		// During a fade the full model stays solid and the low-detail one is blended over it, so
		// the background does not show through.
		s_pRenderOps->m_fnDrawModel(a_pInstance, a_fDistanceSq);
		s_pRenderOps->m_fnDrawLowLOD(a_pInstance, fAlpha, fScale);
	}
}

// Searches the animation table from the start; null means the instance is not animated. The model
// returned still belongs to the table and is deleted with it.
Varen::TModelInstance* ATerrain2Interface::GetInstAnimModel(const Instance* a_pInstance) const
{
	for (TINT i = 0; i < m_numInstAnims; i++)
		if (m_pInstAnims[i].m_pTerrainInstance == a_pInstance) return m_pInstAnims[i].m_pModelInstance;
	return TNULL;
}
