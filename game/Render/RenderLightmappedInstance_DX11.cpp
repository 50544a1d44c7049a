/*
 * Draws the models of terrain instances and keeps count of the visible ones.
 * RenderLightmappedInstance draws the model's own meshes or hands the instance's override
 * materials to its world meshes through the replaceable Ops table; the terrain entry points go
 * through DrawTerrainModel, which may exchange mesh materials for the length of the draw. Each
 * path pushes the transform, sets up lighting, draws, then puts the light state back and pops.
 * File-wide statics carry the counters, which grow until ResetCounts, and the material filter,
 * which is set during one lightmapped draw. Without a current render context these draws do
 * nothing.
 */
#include "game/Render/RenderLightmappedInstance_DX11.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "engine/Render/TWorldVIS.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using namespace LightmappedInstances;
using TerrainTypes::Instance;
using TerrainTypes::InstanceMaterialEntry;

namespace {

// Override materials handed to the material manager per draw; entries beyond are not animated.
constexpr TINT MAX_ANIMATED_OVERRIDES = 32;
// Order flags of queued override entries.
constexpr TUINT32 ORDER_Filtered = 0;
// With instancing on, queued overrides carry 10 when their material belongs to the second table
// and 5 when not; with instancing off they carry 6.
constexpr TUINT32 ORDER_InstancedSecond = 10;
constexpr TUINT32 ORDER_Instanced = 5;
constexpr TUINT32 ORDER_Plain = 6;
constexpr TINT OWN_ORDER_TABLE = -1;
// Queued items live until the world shader flushes; the ring outlasts a frame's instance records.
constexpr TINT RENDER_ITEM_RING = 4096;

// Both totals grow with each counted draw. The first rises by one an instance, the second by the
// instance's weight when it is painted.
TINT32 s_iVisibleInstanceCount = 0;
TINT32 s_iVisiblePaintedWeight = 0;
// Read by RenderWorldMeshWithOverrides, which is also reached through the visibility callback,
// whose user pointer is already taken by the instance.
const TCHAR* s_szMaterialFilter = TNULL;

// The model factory makes the game model instance of the instance's kind.
TBOOL IsPaintedDefault(const Instance* a_pInstance, AModelInstance2* a_pModel)
{
	// The type has to match the class of the model instance, since the casts are unchecked. Kinds
	// not listed count as unpainted.
	switch (a_pInstance->GetType()) {
	case TerrainTypes::InstanceType_Building:
		return (static_cast<ABuildingInstance*>(a_pModel)->GetFlags() & ABuildingInstance::Flags_Painted) != 0;
	case TerrainTypes::InstanceType_Tree:
		return static_cast<ATreeInstance*>(a_pModel)->IsTransformed();
	case TerrainTypes::InstanceType_Landmark:
		return (static_cast<ALandmarkInstance*>(a_pModel)->GetFlags() & ALandmarkInstance::Flags_Completed) != 0;
	default:
		return TFALSE;
	}
}

void QueueDefault(TWorldMeshHAL* a_pMesh, TWorldMaterialHAL* a_pMaterial, TUINT32 a_uiOrderFlags)
{
	static TWorldMeshRenderItem s_aItems[RENDER_ITEM_RING];
	static TINT s_iNext = 0;
	// The mesh is handed a pointer to the item, so the item must outlive this call and cannot be a
	// local. After index 4095 the ring returns to 0 and reuses the oldest item.
	TWorldMeshRenderItem& rItem = s_aItems[s_iNext];
	s_iNext = (s_iNext + 1) % RENDER_ITEM_RING;
	rItem = {a_pMaterial, TNULL, TNULL, 0};
	a_pMesh->AddInstance(&rItem, a_uiOrderFlags);
}

void DrawDefault(TWorldMeshHAL* a_pMesh, TINT a_iOrderTable) { a_pMesh->Render(0, 0, a_iOrderTable); }

const Ops s_oDefaultOps = {IsPaintedDefault, QueueDefault, DrawDefault};
// Stays non-null, because SetOps turns a null argument into the default table; the calls through
// it rely on that.
const Ops* s_pOps = &s_oDefaultOps;

AModelInstance2* GameModel(const Instance* a_pInstance)
{
	return static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get());
}

TRenderContext* Context() { return TRender::GetSingleton()->GetCurrentRenderContext(); }

TBOOL HasContext()
{
	TRender* pRender = TRender::GetSingleton();
	return pRender != TNULL && pRender->GetCurrentRenderContext() != TNULL;
}

// LOD 0 of the engine instance's model, or null when it has no meshes.
const TModelLOD* DrawnLOD(TModelInstance* a_pModelInstance)
{
	if (a_pModelInstance == TNULL) return TNULL;
	TModel* pModel = a_pModelInstance->GetModel().Get();
	// A null result covers a missing instance, a missing model and a model with no levels or
	// meshes, so callers need just one check.
	if (pModel == TNULL || pModel->GetLODCount() <= 0) return TNULL;
	const TModelLOD& rLOD = pModel->GetLOD(0);
	return rLOD.GetMeshCount() > 0 ? &rLOD : TNULL;
}

// LOD 0's sphere under the transform's scale and local matrix, outside one of the planes.
TBOOL IsCulled(TModelInstance* a_pModelInstance, const TModelLOD& a_rLOD, const TPlane* a_pPlanes)
{
	const TSphere oSphere = a_rLOD.GetBoundingSphere();
	TTransformObject& rTransform = a_pModelInstance->GetTransform();
	const TVector3& rvScale = rTransform.GetScale();
	const TVector3 vCentre(oSphere.GetOrigin().x * rvScale.x, oSphere.GetOrigin().y * rvScale.y,
	                       oSphere.GetOrigin().z * rvScale.z);
	// The largest axis scale keeps the sphere big enough under uneven scaling: radius 2 with scale
	// (1, 3, 2) becomes 6.
	TFLOAT fLargest = rvScale.x > rvScale.y ? rvScale.x : rvScale.y;
	if (rvScale.z > fLargest) fLargest = rvScale.z;
	const TFLOAT fRadius = oSphere.GetRadius() * fLargest;
	// A sphere with no size says nothing about where the meshes are, so such a model is drawn
	// rather than culled.
	if (fRadius <= 0.0f) return TFALSE;
	TMatrix44 oLocal;
	rTransform.GetLocalMatrix(oLocal);
	TVector3 vPlaced;
	TMatrix44::TransformVector(vPlaced, oLocal, vCentre);
	return !TRenderContext::CullSphereToFrustum(TSphere(vPlaced, fRadius), a_pPlanes);
}

void CountVisibleInstance(TRenderContext* a_pContext, const Instance* a_pInstance, TFLOAT a_fDistanceSq, TFLOAT a_fLimit,
                          TINT a_iLandmarkWeight)
{
	AModelInstance2* pModel = GameModel(a_pInstance);
	if (pModel == TNULL || !(a_pInstance->m_uiFlags & FLAG_Visible)) return;
	// A negative distance asks for it to be worked out here, from the translation in elements 12
	// to 14 of the instance matrix and the camera position in the view-to-world matrix.
	if (a_fDistanceSq < 0.0f) {
		const TVector4& rvCamera = a_pContext->GetViewWorldMatrix().AsBasisVector4(3);
		const TFLOAT* pfMatrix = a_pInstance->transform.Get();
		if (pfMatrix == TNULL) return;
		const TFLOAT fX = pfMatrix[12] - rvCamera.x;
		const TFLOAT fY = pfMatrix[13] - rvCamera.y;
		const TFLOAT fZ = pfMatrix[14] - rvCamera.z;
		a_fDistanceSq = fX * fX + fY * fY + fZ * fZ;
	}
	// The limit is squared as well, so no root is needed. An instance exactly at the limit is not
	// counted.
	if (!(a_fDistanceSq < a_fLimit)) return;
	TINT iWeight = 1;
	switch (a_pInstance->GetType()) {
	case TerrainTypes::InstanceType_Building:
	case TerrainTypes::InstanceType_Tree:
		break;
	case TerrainTypes::InstanceType_Landmark:
		// Only landmarks weigh more or less than one, and the caller picks how much, since the
		// terrain and lightmapped paths pass different weights.
		iWeight = a_iLandmarkWeight;
		break;
	default:
		// Other kinds leave both totals unchanged.
		return;
	}
	if (s_pOps->m_fnIsPainted(a_pInstance, pModel)) s_iVisiblePaintedWeight += iWeight;
	s_iVisibleInstanceCount++;
}

void PrepareInstanceModel(TModelInstance* a_pModelInstance)
{
	// Leaves the transform pushed, so each caller has to pop it after its draw. Alpha is set to 1
	// here, which makes 1 the value that callers read afterwards and later put back.
	a_pModelInstance->SetLOD(0);
	TRenderContext* pContext = Context();
	pContext->SetAlphaBlend(1.0f);
	pContext->SetSkeletonInstance(a_pModelInstance->GetSkeletonInstance());
	a_pModelInstance->GetTransform().Push();
}

void RenderMeshes(const TModelLOD& a_rLOD)
{
	// Empty mesh places are skipped.
	for (TINT i = 0; i < a_rLOD.GetMeshCount(); i++)
		if (TMesh* pMesh = a_rLOD.GetMeshes()[i]) pMesh->Render();
}

void RenderInstanceModel(TModelInstance* a_pModelInstance, const TModelLOD& a_rLOD)
{
	PrepareInstanceModel(a_pModelInstance);
	TRenderContext* pContext = Context();
	const TFLOAT fAlpha = pContext->GetAlphaBlend();
	// The instance's own alpha applies only when it has blending switched on; otherwise the 1 from
	// PrepareInstanceModel stands.
	if (a_pModelInstance->IsAlphaBlendEnabled()) pContext->SetAlphaBlend(a_pModelInstance->GetAlpha());
	RenderMeshes(a_rLOD);
	pContext->SetAlphaBlend(fAlpha);
	a_pModelInstance->GetTransform().Pop();
}

void UpdateSkeleton(TSkeletonInstance* a_pSkeleton)
{
	if (a_pSkeleton == TNULL) return;
	// A skeleton with neither base nor overlay animations keeps the pose it has.
	if (!a_pSkeleton->GetBaseAnimations().IsEmpty() || !a_pSkeleton->GetOverlayAnimations().IsEmpty())
		a_pSkeleton->UpdateState(TFALSE);
}

// The skeleton of the model made for the instance's animation (flag 0x20), or null. The
// animation record keeps the model's name; the terrain interface holds the model instance.
TSkeletonInstance* LinkedSkeleton(const Instance* a_pInstance)
{
	const ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	const TModelInstance* pLinked = pTerrain != TNULL ? pTerrain->GetInstAnimModel(a_pInstance) : TNULL;
	return pLinked != TNULL ? pLinked->GetSkeletonInstance() : TNULL;
}

const InstanceMaterialEntry* Entries(const Instance* a_pInstance, TINT& a_rCount)
{
	const TerrainTypes::InstanceMaterialList* pList = a_pInstance->materials.Get();
	// Count and pointer agree: the count is zero whenever the list, its entries or a positive
	// count is missing, so a loop over the count never touches a null pointer.
	a_rCount = pList != TNULL && pList->entries.Get() != TNULL && pList->count > 0 ? pList->count : 0;
	return a_rCount > 0 ? pList->entries.Get() : TNULL;
}

void UpdateOverrideUVs(const Instance* a_pInstance)
{
	AMaterialManager* pManager = AMaterialManager::GetSingleton();
	TINT iCount = 0;
	const InstanceMaterialEntry* pEntries = Entries(a_pInstance, iCount);
	if (pManager == TNULL || pEntries == TNULL) return;
	AMaterialManager::InstanceMesh aMeshes[MAX_ANIMATED_OVERRIDES];
	TINT iMeshes = 0;
	for (TINT i = 0; i < iCount && iMeshes < MAX_ANIMATED_OVERRIDES; i++) {
		TMaterial* pMaterial = static_cast<TMaterial*>(pEntries[i].material.Get());
		// Null materials use up no place, so the limit of 32 applies to real ones. The flag tells
		// the manager whether the entry has a light map.
		if (pMaterial != TNULL) aMeshes[iMeshes++] = {pMaterial, pEntries[i].lightMap.Get() != TNULL};
	}
	pManager->UpdateInstanceUVs(aMeshes, iMeshes);
}

// The render context and renderer state the draws change, put back by Restore.
struct KeptState
{
	// Taken by the constructor and put back only by an explicit Restore, not by a destructor. It
	// has to be built before lighting is changed, and a return between the two would leave the
	// changed state behind. Building it needs a current context.
	TVector4 m_vAmbient;
	TMatrix44 m_oLightColour;
	TMatrix44 m_oLightDirection;

	KeptState()
	    : m_vAmbient(Context()->GetAmbientColour()), m_oLightColour(TRender::GetSingleton()->GetLightColourMatrix()),
	      m_oLightDirection(TRender::GetSingleton()->GetLightDirectionMatrix())
	{
	}

	void Restore() const
	{
		TRender* pRender = TRender::GetSingleton();
		Context()->SetAmbientColour(m_vAmbient);
		pRender->SetLightColourMatrix(m_oLightColour);
		pRender->SetLightDirectionMatrix(m_oLightDirection);
	}
};

TFLOAT AmbientScale(const Instance* a_pInstance)
{
	// The instance stores an index, not the scale itself. Without lighting data the default scale
	// is used.
	const ALightingData* pLighting = ALightingData::GetSingleton();
	return pLighting != TNULL ? pLighting->GetInstanceAmbientScale(a_pInstance->ambientScaleIndex)
	                          : ALightingData::DEFAULT_AMBIENT_SCALE;
}

TVector4 UnpackARGB(TUINT32 a_uiColour)
{
	// Red, green, blue and alpha land in x, y, z and w as 0 to 1. 0xFF804020 gives about 0.50,
	// 0.25, 0.13 and 1.
	return TVector4(TFLOAT((a_uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((a_uiColour >> 8) & 0xFF) / 255.0f,
	                TFLOAT(a_uiColour & 0xFF) / 255.0f, TFLOAT(a_uiColour >> 24) / 255.0f);
}

// Each mesh takes the first replacement whose base is its material, or gives it back.
void SwapTextures(const Instance* a_pInstance, const TModelLOD& a_rLOD, TBOOL a_bToReplacement)
{
	TPtr32<const TextureSwapNode> pList;
	// For texture-swap instances the type word holds the 32-bit address of the first list node.
	pList.SetAddress(a_pInstance->typeData);
	const TextureSwapNode* pHead = pList.Get();
	for (TINT i = 0; i < a_rLOD.GetMeshCount(); i++) {
		TMesh* pMesh = a_rLOD.GetMeshes()[i];
		if (pMesh == TNULL) continue;
		for (const TextureSwapNode* pNode = pHead; pNode != TNULL; pNode = pNode->m_pNext.Get()) {
			if (pNode->m_pReplacement.Get() == TNULL) continue;
			if (a_bToReplacement && pNode->m_pBase.Get() == pMesh->GetMaterial()) {
				pMesh->SetMaterial(pNode->m_pReplacement.Get());
				// Stops at the first match. Going on could swap twice: with A to B followed by B
				// to C in the list, a mesh with A would end up with C.
				break;
			}
			if (!a_bToReplacement && pNode->m_pReplacement.Get() == pMesh->GetMaterial()) {
				// The meshes belong to the model, so without this step later draws of the same
				// model would keep the replacement.
				pMesh->SetMaterial(pNode->m_pBase.Get());
				break;
			}
		}
	}
}

void DrawTerrainModel(Instance* a_pInstance, TModelInstance* a_pModelInstance, TBOOL a_bCull, TFLOAT a_fDistanceSq)
{
	const TModelLOD* pLOD = DrawnLOD(a_pModelInstance);
	if (pLOD == TNULL || !HasContext()) return;
	TRenderContext* pContext = Context();
	// Culling comes before counting, so instances outside the frustum do not enter the totals.
	// Both come before any state is changed, which lets this path return without a restore.
	if ((a_bCull && IsCulled(a_pModelInstance, *pLOD, pContext->GetWorldFrustumPlanes()))) return;
	CountVisibleInstance(pContext, a_pInstance, a_fDistanceSq, COUNT_DISTANCE_SQ, LANDMARK_WEIGHT_PLAIN);

	// Built before the lighting calls below, which overwrite what it keeps.
	const KeptState oKept;
	const TFLOAT fScale = AmbientScale(a_pInstance);
	AModelInstance2* pModel = GameModel(a_pInstance);
	// The model passed in may differ from the instance's own. Only its own can light itself
	// through SetupLighting; another one gets the general lighting, tinted by the colour a
	// building keeps in its type word, or white for other kinds.
	if (pModel != TNULL && pModel->GetModelInstance() == a_pModelInstance)
		pModel->SetupLighting(fScale, TTRUE);
	else
		ApplyInstanceLighting(fScale, a_pInstance->GetType() == TerrainTypes::InstanceType_Building ? a_pInstance->typeData
		                                                                                         : 0xFFFFFFFFu);
	// Only the linked skeleton is advanced here, and only for instances with the flag.
	if (a_pInstance->m_uiFlags & FLAG_LinkedSkeleton) UpdateSkeleton(LinkedSkeleton(a_pInstance));

	// A completed landmark's low-detail model wears its paint materials while drawn.
	ALandmarkInstance* pLandmark = ALandmarkInstance::Of(a_pInstance);
	// The bit is a runtime state of every kind; only texture-swap instances keep a list in the type word.
	const TBOOL bSwaps = a_pInstance->GetType() == TerrainTypes::InstanceType_TextureSwap &&
	                     (a_pInstance->m_uiFlags & FLAG_TextureSwaps);
	// Materials are changed only now, after the last early return, so each change meets its
	// counterpart after the draw.
	if (pLandmark != TNULL) pLandmark->UseLowLODPaintMaterials();
	else if (bSwaps) SwapTextures(a_pInstance, *pLOD, TTRUE);
	RenderInstanceModel(a_pModelInstance, *pLOD);
	if (pLandmark != TNULL) pLandmark->UseLowLODOwnMaterials();
	else if (bSwaps) SwapTextures(a_pInstance, *pLOD, TFALSE);
	// Has to follow the draw, since the meshes are rendered with the lighting set above.
	oKept.Restore();
}

} // namespace

namespace LightmappedInstances {

// Null brings the default table back.
void SetOps(const Ops* a_pOps) { s_pOps = a_pOps != TNULL ? a_pOps : &s_oDefaultOps; }
TINT32 GetVisibleInstanceCount() { return s_iVisibleInstanceCount; }
TINT32 GetVisiblePaintedWeight() { return s_iVisiblePaintedWeight; }

void ResetCounts()
{
	// The totals keep adding up over draws until this is called.
	s_iVisibleInstanceCount = 0;
	s_iVisiblePaintedWeight = 0;
}

const TCHAR* GetMaterialFilter() { return s_szMaterialFilter; }

} // namespace LightmappedInstances

void ApplyInstanceLighting(TFLOAT a_fScale, TUINT32 a_uiColour)
{
	TRender* pRender = TRender::GetSingleton();
	const ALightingData* pLighting = ALightingData::GetSingleton();
	// Without current lighting data the renderer's light matrices stay as they are and only the
	// ambient colour is set.
	if (const ALightingData::Light* pLight = pLighting != TNULL ? pLighting->GetCurrent() : TNULL) {
		TASSERT(pLight->vLightDirection.w == 0.0f);
		// The matrix is read, changed in its first row and written back, so the other lights it
		// holds are kept. The colours below are treated the same way.
		TMatrix44 oDirections = pRender->GetLightDirectionMatrix();
		oDirections.AsBasisVector4(0) = ALightingData::ToVector4(pLight->vLightDirection);
		pRender->SetLightDirectionMatrix(oDirections);
		TMatrix44 oColours = pRender->GetLightColourMatrix();
		oColours.AsBasisVector4(0) = ALightingData::ToVector4(pLight->vLightColour);
		pRender->SetLightColourMatrix(oColours);
	}
	// The ambient colour is the given colour times the environment's tint, component by component:
	// 0.5 with a tint of 0.8 gives 0.4. Without an environment the colour is used as it is, and
	// the scale has no effect.
	TVector4 vAmbient = UnpackARGB(a_uiColour);
	if (const AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) {
		TVector4 vBlend;
		pEnvironment->GetAmbientTint(&vBlend, a_fScale);
		vAmbient = TVector4(vAmbient.x * vBlend.x, vAmbient.y * vBlend.y, vAmbient.z * vBlend.z, vAmbient.w * vBlend.w);
	}
	// Nothing is restored here. Callers that need the old lighting keep it in a KeptState around
	// this call.
	pRender->GetCurrentRenderContext()->SetAmbientColour(vAmbient);
}

TBOOL RenderWorldMeshWithOverrides(TWorldMeshHAL* a_pMesh, const Instance* a_pInstance, TBOOL a_bMatch)
{
	TINT iCount = 0;
	// Goes through the instance's entries, queues each fitting override on the mesh, then draws
	// once for each order table in use. The result is false when nothing was queued for the mesh's
	// own table and no second table was found.
	const InstanceMaterialEntry* pEntries = Entries(a_pInstance, iCount);
	const TWorldMeshRecord* pRecord = a_pMesh->GetRecord();
	const TBOOL bInstancing = TWorldShaderHAL::s_bInstancing;
	// The filter is a prefix: only its own length is compared, so "wall" also lets "wall_red"
	// through.
	const TINT iFilterLength = s_szMaterialFilter != TNULL ? TINT(strlen(s_szMaterialFilter)) : 0;
	TBOOL bQueuedOwn = TFALSE;
	// -1 stands for no second table yet.
	TINT iSecondOrderTable = -1;
	for (TINT i = 0; i < iCount; i++) {
		const InstanceMaterialEntry& rEntry = pEntries[i];
		TWorldMaterialHAL* pOverrideMat = static_cast<TWorldMaterialHAL*>(rEntry.material.Get());
		if (pOverrideMat == TNULL) continue;
		// Entries name the model material they replace by its own name pointer.
		if (a_bMatch && (pRecord == TNULL || rEntry.name.Get() != pRecord->m_szMaterialName.Get())) continue;
		if (s_szMaterialFilter != TNULL) {
			const TCHAR* szName = pOverrideMat->GetName();
			if (szName == TNULL || strncmp(szName, s_szMaterialFilter, size_t(iFilterLength)) != 0) continue;
			// Under a filter an entry is queued with its own order flag and the table logic below
			// is skipped.
			s_pOps->m_fnQueue(a_pMesh, pOverrideMat, ORDER_Filtered);
			bQueuedOwn = TTRUE;
			continue;
		}
		// The second table exists only while instancing is on; otherwise all entries go to the
		// mesh's own table.
		const TBOOL bSecond = bInstancing && (pOverrideMat->GetFlags() & MATERIAL_SecondTable);
		if (bSecond) {
			const TINT iTable = pOverrideMat->GetOrderTable() != TNULL ? pOverrideMat->GetOrderTable()->GetOrder() : -1;
			// One mesh can serve a single second table, because just one number is kept for the
			// draw after the loop.
			TASSERT(-1 == iSecondOrderTable || iTable == iSecondOrderTable);
			iSecondOrderTable = iTable;
		} else
			bQueuedOwn = TTRUE;
		// Several entries may match the same mesh. They are all queued first, and the draws below
		// then cover them together.
		s_pOps->m_fnQueue(a_pMesh, pOverrideMat, !bInstancing ? ORDER_Plain : bSecond ? ORDER_InstancedSecond : ORDER_Instanced);
	}
	if (!bQueuedOwn && iSecondOrderTable < 0) return TFALSE;
	// With a filter the caller draws what was queued.
	if (s_szMaterialFilter != TNULL) return TTRUE;
	// The mesh's own table is drawn ahead of the second one.
	if (bQueuedOwn) s_pOps->m_fnDraw(a_pMesh, OWN_ORDER_TABLE);
	if (iSecondOrderTable >= 0) s_pOps->m_fnDraw(a_pMesh, iSecondOrderTable);
	return TTRUE;
}

namespace {

// The draw of an instance's visibility walk; the user data is the instance.
void WorldVISRenderCallback(TWorldVISData::RenderObject* a_pObject, TWorldVIS::Traversal*, void* a_pInstance)
{
	TWorldMeshRecord* pVRBMesh = a_pObject->m_pMeshRecord.Get();
	TMesh* pMesh = pVRBMesh != TNULL ? static_cast<TMesh*>(pVRBMesh->m_pMesh.Get()) : TNULL;
	// The type is checked before the cast, so a record with no mesh or another kind of mesh is
	// passed over. Name matching is on, as each mesh takes only the entries made for its material.
	const TBOOL bWorldMesh = pMesh != TNULL && pMesh->IsA(&TGetClass(TWorldMeshHAL));
	TASSERT_SITE(bWorldMesh, "( (TMesh*)( pVRBMesh->m_pMesh ) )->IsA( &TGetClass( TWorldMeshHAL ) )", "TASSERT");
	if (bWorldMesh)
		RenderWorldMeshWithOverrides(static_cast<TWorldMeshHAL*>(pMesh), static_cast<Instance*>(a_pInstance), TTRUE);
}

} // namespace

void RenderLightmappedInstance(TerrainTypes::Cell*, Instance* a_pInstance, TBOOL a_bCull, const TCHAR* a_szMaterialFilter,
                               TFLOAT a_fDistanceSq, const void* a_pVisParams)
{
	TASSERT(a_pInstance->m_uiFlags & 0x800000);
	AModelInstance2* pModel = GameModel(a_pInstance);
	TModelInstance* pModelInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	const TModelLOD* pLOD = DrawnLOD(pModelInstance);
	if (pLOD == TNULL || !HasContext()) return;
	TRenderContext* pContext = Context();
	// The current context is the one the renderer set up for the viewport being drawn, with the
	// camera assigned to it or else the current camera.
	if ((a_bCull && IsCulled(pModelInstance, *pLOD, pContext->GetWorldFrustumPlanes()))) return;
	// Follows the cull test, so only instances that are really drawn are counted. The landmark
	// weight differs from the one DrawTerrainModel passes.
	CountVisibleInstance(pContext, a_pInstance, a_fDistanceSq, COUNT_DISTANCE_SQ, LANDMARK_WEIGHT_LIGHTMAPPED);

	TSkeletonInstance* pSkeleton = (a_pInstance->m_uiFlags & FLAG_LinkedSkeleton) ? LinkedSkeleton(a_pInstance) : TNULL;
	// The linked skeleton is preferred; when the flag is missing or no linked model is found, the
	// model's own skeleton is advanced. This happens before the skeleton is handed to the context
	// in the next step.
	UpdateSkeleton(pSkeleton != TNULL ? pSkeleton : pModelInstance->GetSkeletonInstance());
	PrepareInstanceModel(pModelInstance);
	// Set only after the last early return and cleared at the end, so it cannot leak into another
	// instance's draw.
	s_szMaterialFilter = a_szMaterialFilter;
	const TFLOAT fAlpha = pContext->GetAlphaBlend();
	if (pModelInstance->IsAlphaBlendEnabled()) pContext->SetAlphaBlend(pModelInstance->GetAlpha());

	const TVector4& rvScale = pModel->GetScale();
	const TBOOL bScaled = rvScale.x != 1.0f || rvScale.y != 1.0f || rvScale.z != 1.0f || rvScale.w != 1.0f;
	// Taken after the transform was pushed and kept unscaled, so the scale can be undone exactly
	// after the draw.
	const TMatrix44 oModelView = pContext->GetModelViewMatrix();
	if (bScaled) {
		TMatrix44 oScaled = oModelView;
		oScaled.Scale(rvScale);
		pContext->SetModelViewMatrix(oScaled);
	}
	const KeptState oKept;
	const TBOOL bOverrides = (a_pInstance->m_uiFlags & FLAG_Overrides) != 0;
	// Instances with overrides use the default ambient scale and ignore their own index.
	const TFLOAT fScale = bOverrides ? ALightingData::DEFAULT_AMBIENT_SCALE : AmbientScale(a_pInstance);
	pModel->SetupLighting(fScale, !(a_pInstance->m_uiFlags & FLAG_PlainScale));

	if (!bOverrides) {
		// Texture coordinates are moved on before the meshes are drawn, so the draw shows this
		// step and not the last.
		if (AMaterialManager* pManager = AMaterialManager::GetSingleton()) pManager->UpdateModelUVs(pModelInstance->GetModel().Get());
		RenderMeshes(*pLOD);
	} else {
		UpdateOverrideUVs(a_pInstance);
		// An instance of a model with visibility data walks the pool's object of that model;
		// any other, or one whose index names no object, is drawn mesh by mesh.
		const ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
		// Index 255 marks an instance without visibility data. A null result, for whatever reason,
		// sends the draw to the mesh loop below.
		TWorldVIS* pVIS =
		    (a_pInstance->worldVisIndex != 255 && pTerrain != TNULL) ? pTerrain->GetWorldVis(a_pInstance) : TNULL;
		if (pVIS != TNULL) {
			// The visibility object is shared by instances of a model, so callback and instance
			// are set anew before each walk.
			pVIS->SetRenderCallbackUser(WorldVISRenderCallback, a_pInstance);
			// Read again after the scaling above, so the walk works with the same matrix as the
			// draw.
			const TMatrix44 oToView = pContext->GetModelViewMatrix();
			TMatrix44 oProjection;
			TRenderContext::ComputePerspectiveProjection(oProjection, pContext->GetViewportParameters(),
			                                             pContext->GetProjectionParams());
			// The order matters: results of the last walk are cleared, visibility is worked out
			// for this view, and only then does Render call back for the meshes.
			pVIS->Reset();
			pVIS->Update(oToView, oProjection, 0, TTRUE);
			pVIS->Render(oToView, a_pVisParams, TTRUE);
		}
		// Runs only when there was no visibility walk, so no mesh is drawn by both ways.
		for (TINT i = 0; pVIS == TNULL && i < pLOD->GetMeshCount(); i++) {
			TMesh* pMesh = pLOD->GetMeshes()[i];
			TASSERT(( pMesh == TNULL ) || pMesh->IsA( &TGetClass( TWorldMeshHAL ) ));
			if (pMesh != TNULL && pMesh->IsA(&TGetClass(TWorldMeshHAL)))
				RenderWorldMeshWithOverrides(static_cast<TWorldMeshHAL*>(pMesh), a_pInstance, TTRUE);
		}
	}

	// Undone in reverse: first the extra scale, then alpha and lighting, and at the end the
	// transform that PrepareInstanceModel pushed.
	if (bScaled) pContext->SetModelViewMatrix(oModelView);
	pContext->SetAlphaBlend(fAlpha);
	oKept.Restore();
	s_szMaterialFilter = TNULL;
	pModelInstance->GetTransform().Pop();
}

void RenderTerrainInstance(TerrainTypes::Cell*, Instance* a_pInstance, TBOOL a_bCull, TFLOAT a_fDistanceSq)
{
	AModelInstance2* pModel = GameModel(a_pInstance);
	// An instance without a model passes null, which DrawTerrainModel takes as nothing to draw.
	DrawTerrainModel(a_pInstance, pModel != TNULL ? pModel->GetModelInstance() : TNULL, a_bCull, a_fDistanceSq);
}

void RenderLightmappedModel(TModelInstance* a_pModelInstance)
{
	const TModelLOD* pLOD = DrawnLOD(a_pModelInstance);
	if (pLOD == TNULL || !HasContext()) return;
	const KeptState oKept;
	// There is no instance to ask, so the lighting uses white and the default scale, and the model
	// is neither culled nor counted.
	ApplyInstanceLighting(ALightingData::DEFAULT_AMBIENT_SCALE, 0xFFFFFFFFu);
	RenderInstanceModel(a_pModelInstance, *pLOD);
	oKept.Restore();
}

void RenderTerrainModel(Instance* a_pInstance, TModelInstance* a_pModelInstance, TBOOL a_bCull, TFLOAT a_fDistanceSq)
{
	// Lets the caller draw another model in the instance's place. Flags, type word and counting
	// still come from the instance.
	DrawTerrainModel(a_pInstance, a_pModelInstance, a_bCull, a_fDistanceSq);
}
