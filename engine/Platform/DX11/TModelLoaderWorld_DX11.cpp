/*
 * Builds a one-LOD world model from a "twld" record. InitHandler checks the whole record, creates
 * the model, sizes its mesh array with CountMeshes and lets LoadLOD walk worlds, cells and tree
 * leaves down to LoadMesh, which stores each mesh and finds or creates its material. The mesh
 * count and the list of created materials are static and restart with each LoadLOD, so loads must
 * not overlap, and InitHandler reads the count right after the call. DeinitHandler finds the model
 * again through the record's address.
 */
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

using TWorldVISData::Cell;
using TWorldVISData::TreeNode;
using TWorldVISData::World;
using TWorldVISData::WorldList;

TINT TModelLoaderWorld_DX11::s_iMeshLoadCount = 0;
TWorldMaterial* TModelLoaderWorld_DX11::s_apCreatedMaterials[LOCALMATS_COUNT];
TINT TModelLoaderWorld_DX11::sm_createdMaterialsCount = 0;

namespace {

// Material records are registered under lower-case names of at most 47 characters.
constexpr TINT MAX_RECORD_NAME = 48;

// Calls a_fnVisit for every leaf index of the tree, in storage (depth-first) order.
template <class VISIT>
void ForEachLeafIndex(TreeNode* a_pRoot, VISIT a_fnVisit)
{
	if (!a_pRoot) return;
	// The last leaf is the one reached along the right children.
	TreeNode* pLast = a_pRoot;
	// Relies on every inner node having a right child; in depth-first storage the rightmost leaf
	// comes after all other nodes.
	while (!pLast->IsLeaf())
		pLast = pLast->m_pRight;
	// The walk steps through storage with GetNext and has no node count, so pLast is what ends it.
	// For a root with leaves A and B it skips the root, visits A's indices, then B's, and returns.
	for (TreeNode* pNode = a_pRoot;; pNode = pNode->GetNext())
	{
		if (!pNode->IsLeaf()) continue;
		for (TINT i = 0; i < pNode->m_iNumObjects; i++)
			a_fnVisit(pNode->GetIndices()[i]);
		if (pNode == pLast) return;
	}
}

} // namespace

TBOOL TModelLoaderWorld_DX11::IsSoundMeshRecord(const TWorldMeshRecord* a_pRecord)
{
	if (!TVRBSpan::IsRecord(a_pRecord, sizeof(TWorldMeshRecord))) return TFALSE;
	if (!TVRBSpan::IsString(a_pRecord->m_szMaterialName)) return TFALSE;
	// Sizes are computed in 64 bits because the span check takes 32. An index count of 0x80000000
	// makes 0x100000000 bytes, which would be cut to 0 and look like an empty range.
	const TUINT64 uiVertexBytes = TUINT64(a_pRecord->m_uiVertexCount) * TWorldMeshRecord::VERTEX_SIZE;
	const TUINT64 uiIndexBytes = TUINT64(a_pRecord->m_uiIndexCount) * sizeof(TUINT16);
	if (a_pRecord->m_uiVertexCount == 0 || a_pRecord->m_uiIndexCount == 0) return TFALSE;
	if (uiVertexBytes > TUINT32_MAX || uiIndexBytes > TUINT32_MAX) return TFALSE;
	return TVRBSpan::IsInside(a_pRecord->m_pVertices, TUINT32(uiVertexBytes)) &&
	       TVRBSpan::IsInside(a_pRecord->m_pIndices, TUINT32(uiIndexBytes));
}

TBOOL TModelLoaderWorld_DX11::IsSoundRecord(const TWorldModelRecord* a_pRecord)
{
	if (!TVRBSpan::IsRecord(a_pRecord, sizeof(TWorldModelRecord))) return TFALSE;
	if (!TVRBSpan::IsString(a_pRecord->m_szName)) return TFALSE;
	if (a_pRecord->m_pSkeletonHeader && !TVRBSpan::IsRecord(a_pRecord->m_pSkeletonHeader, sizeof(TModelSkeletonHeader)))
		return TFALSE;
	if (a_pRecord->m_pCollision && !TVRBSpan::IsRecord(a_pRecord->m_pCollision, sizeof(TModelCollision)))
		return TFALSE;
	const WorldList* pList = a_pRecord->m_pWorldList;
	// The visibility data has to pass first: the loops below follow its world, cell and
	// render-object pointers without further tests.
	if (!TWorldVISData::IsSound(pList)) return TFALSE;
	for (TINT iWorld = 0; iWorld < pList->m_iNumWorlds; iWorld++)
	{
		const World* pWorld = pList->m_ppWorlds[iWorld];
		for (TINT iCell = 0; iCell < pWorld->m_iNumCells; iCell++)
		{
			const Cell* pCell = pWorld->m_ppCells[iCell];
			for (TINT i = 0; i < pCell->m_iNumRenderObjects; i++)
				if (!IsSoundMeshRecord(pCell->m_ppRenderObjects[i]->m_pMeshRecord)) return TFALSE;
		}
	}
	return TTRUE;
}

void TModelLoaderWorld_DX11::InitHandler(void* a_pRecord)
{
	TWorldModelRecord* pRecord = static_cast<TWorldModelRecord*>(a_pRecord);
	if (!IsSoundRecord(pRecord))
	{
		TASSERT_MSG(TFALSE, "a \"twld\" record is malformed: the world model is not loaded");
		return;
	}
	TMemoryHeap* pHeap = ms_pWorldModelHeap;
	TModel_DX11* pModel = pHeap ? new (pHeap) TModel_DX11() : new TModel_DX11();
	// This is the key by which DeinitHandler finds the model.
	pModel->SetAssetRecord(a_pRecord);
	pModel->SetLODCount(1);
	pModel->Create(pRecord->m_szName, TFALSE);
	pModel->SetSkeleton(static_cast<const TModelSkeletonHeader*>(pRecord->m_pSkeletonHeader.Get()),
	                    static_cast<TSkeleton*>(pRecord->m_pSkeleton.Get()), TFALSE);
	pModel->SetCollision(static_cast<TModelCollision*>(pRecord->m_pCollision.Get()));
	pModel->SetHeaderValue(pRecord->m_fValue);

	TModelLOD& rLOD = pModel->GetLOD(0);
	rLOD.m_oBoundingSphere = pRecord->m_oSphere;
	const TINT iCount = CountMeshes(pRecord->m_pWorldList);
	// A record without render objects still leaves a created model, with its name and bounding
	// sphere but no mesh array.
	if (iCount <= 0) return;
	// The trailing parentheses set every entry to null before loading starts.
	rLOD.m_ppMeshes = pHeap ? new (pHeap) TMesh*[iCount]() : new TMesh*[iCount]();
	LoadLOD(pRecord->m_pWorldList, rLOD.m_ppMeshes, iCount);
	// The meshes stored, from the first entry on: the model frees exactly those.
	rLOD.m_iMeshCount = s_iMeshLoadCount;
}

void TModelLoaderWorld_DX11::DeinitHandler(void* a_pRecord)
{
	TModelManager* pManager = TModelManager::GetSingleton();
	if (!pManager) return;
	// Delete ignores null, so a record for which no model is found needs no test here.
	TModel_DX11::Delete(static_cast<TModel_DX11*>(pManager->FindModelByAssetRecord(a_pRecord)));
}

TINT TModelLoaderWorld_DX11::CountMeshes(const WorldList* a_pList)
{
	// Summed in 64 bits and capped at TINT32_MAX, so that many large cells cannot wrap to a
	// negative or small array size.
	TINT64 iCount = 0;
	for (TINT iWorld = 0; iWorld < a_pList->m_iNumWorlds; iWorld++)
	{
		const World* pWorld = a_pList->m_ppWorlds[iWorld];
		for (TINT iCell = 0; iCell < pWorld->m_iNumCells; iCell++)
			iCount += pWorld->m_ppCells[iCell]->m_iNumRenderObjects;
	}
	return iCount > TINT32_MAX ? TINT32_MAX : TINT(iCount);
}

TBOOL TModelLoaderWorld_DX11::LoadLOD(WorldList* a_pList, TMesh** a_ppMeshes, TINT a_iMeshCount)
{
	s_iMeshLoadCount = 0;
	// Emptying the list keeps FindCreatedMaterial from handing this model a material made for an
	// earlier one. The old pointers stay in the array but lie beyond the count.
	sm_createdMaterialsCount = 0;
	const TBOOL bSound = TWorldVISData::IsSound(a_pList);
	TASSERT_MSG(bSound, "World model: malformed visibility data");
	if (!bSound || !TWorldShader::GetSingleton()) return TFALSE;

	for (TINT iWorld = 0; iWorld < a_pList->m_iNumWorlds; iWorld++)
	{
		World* pWorld = a_pList->m_ppWorlds[iWorld];
		for (TINT iCell = 0; iCell < pWorld->m_iNumCells; iCell++)
			LoadCell(pWorld->m_ppCells[iCell], a_ppMeshes, a_iMeshCount);
	}
	// The two differ when a mesh was refused, or when the leaves do not list each render object
	// exactly once.
	TASSERT(s_iMeshLoadCount == a_iMeshCount);
	return TTRUE;
}

void TModelLoaderWorld_DX11::LoadCell(Cell* a_pCell, TMesh** a_ppMeshes, TINT a_iMeshCount)
{
	// Leaf indices select entries of this cell's own render-object array, so they mean nothing in
	// another cell.
	ForEachLeafIndex(a_pCell->m_pTreeRoot, [&](TINT a_iIndex) {
		LoadMesh(a_pCell->m_ppRenderObjects[a_iIndex]->m_pMeshRecord, a_ppMeshes, a_iMeshCount);
	});
}

void TModelLoaderWorld_DX11::LoadMesh(TWorldMeshRecord* a_pVRBMesh, TMesh** a_ppMeshes, TINT a_iMeshCount)
{
	// An object listed by two leaves gets two meshes: the array, sized by object count, can
	// be too short.
	TASSERT_MSG(s_iMeshLoadCount < a_iMeshCount, "World model: more meshes than the LOD holds");
	if (s_iMeshLoadCount >= a_iMeshCount) return;
	const TBOOL bSoundMesh = IsSoundMeshRecord(a_pVRBMesh);
	TASSERT_MSG(bSoundMesh, "World model: malformed world-mesh record");
	// Each early return happens before the count is raised, so a skipped mesh leaves no gap: if
	// the second of three fails, the third is stored at index 1.
	if (!bSoundMesh) return;

	TWorldMeshHAL* pMesh = TObject::DynamicCast<TWorldMeshHAL>(TWorldShader::GetSingleton()->CreateMesh(TNULL));
	if (!pMesh) return;
	TWorldMeshRecord* pVRBWorldMesh = a_pVRBMesh;
	TASSERT(pVRBWorldMesh->m_uiVertexCount >= 3);
	TASSERT(pVRBWorldMesh->m_uiIndexCount >= 3);
	pMesh->Create(pVRBWorldMesh);
	// The record's 4-byte field can name the mesh only below 4 GiB, where the engine heaps
	// are; on a route above it (sanitizer builds) the field stays 0.
	if (TPtr32<TWorldMesh>::Fits(pMesh)) pVRBWorldMesh->m_pMesh = pMesh;

	// Only the first mesh naming a material pays for its creation and record setup; later ones get
	// the same object.
	TWorldMaterial* pMaterial = FindCreatedMaterial(pVRBWorldMesh->m_szMaterialName);
	if (!pMaterial) pMaterial = CreateMaterial(pMesh, pVRBWorldMesh->m_szMaterialName);
	pMesh->SetMaterial(pMaterial, TTRUE);
	a_ppMeshes[s_iMeshLoadCount++] = pMesh;
}

TWorldMaterial* TModelLoaderWorld_DX11::FindCreatedMaterial(const TCHAR* a_szName)
{
	for (TINT i = 0; i < sm_createdMaterialsCount; i++)
	{
		const TCHAR* szName = s_apCreatedMaterials[i]->GetName();
		// A material without a name can never match, so it is passed over rather than compared.
		if (szName && T2String8::CompareNoCase(szName, a_szName) == 0) return s_apCreatedMaterials[i];
	}
	return TNULL;
}

TWorldMaterial* TModelLoaderWorld_DX11::CreateMaterial(TWorldMeshHAL* a_pMesh, const TCHAR* a_szName)
{
	TShader* pOwnerShader = a_pMesh->GetOwnerShader();
	TASSERT(( pOwnerShader == TNULL ) || pOwnerShader->IsA( &TGetClass( TWorldShader ) ));
	TWorldShader* pShader = TObject::DynamicCast<TWorldShader>(pOwnerShader);
	// Reached when the mesh has no owner shader or one of another type. LoadLOD has already made
	// sure that the singleton exists.
	if (!pShader) pShader = TWorldShader::GetSingleton();
	TWorldMaterial* pMaterial = pShader->CreateMaterial(a_szName);
	pMaterial->Create(0);

	// Without room the material still serves this mesh; it is just not shared.
	TASSERT_MSG(sm_createdMaterialsCount < LOCALMATS_COUNT, "World mesh has too many materials");
	if (sm_createdMaterialsCount < LOCALMATS_COUNT) s_apCreatedMaterials[sm_createdMaterialsCount++] = pMaterial;

	TWorldMaterialHAL* pMaterialHAL = TObject::DynamicCast<TWorldMaterialHAL>(pMaterial);
	// Setup runs once, at creation; meshes that later find this material in the list take it as
	// set up here.
	if (pMaterialHAL) SetUpFromRecord(pMaterialHAL, a_szName);
	return pMaterial;
}

void TModelLoaderWorld_DX11::SetUpFromRecord(TWorldMaterialHAL* a_pMaterial, const TCHAR* a_szName)
{
	TMaterialManager* pManager = TMaterialManager::GetSingleton();
	TCHAR szLowerName[MAX_RECORD_NAME];
	TMaterialRecord* pRecord = TNULL;
	// The buffer holds 47 characters and the terminator. A longer name is not looked up, and the
	// material then stays as Create left it, as it does when no record is found.
	if (pManager && T2String8::Length(a_szName) < MAX_RECORD_NAME)
		pRecord = pManager->FindMaterial(T2String8::ToLowerCase(T2String8::Copy(szLowerName, a_szName)));
	if (!pRecord) return;

	// The material has MAXTEXTURES stages; a record may list more textures or passes.
	const TINT iNumTextures = pRecord->GetNumTextures();
	const TINT iNumPasses = pRecord->GetNumPasses();
	TASSERT_MSG(iNumTextures <= TMaterial::MAXTEXTURES && iNumPasses <= TMaterial::MAXTEXTURES,
	            "World material record has more stages than a material");
	// Clamping keeps every stage index below MAXTEXTURES, and t also stays within the record's
	// entries, so GetTexture is not asked for a missing one.
	const TINT t = TMath::Min(iNumTextures, TINT(TMaterial::MAXTEXTURES));
	const TINT p = TMath::Min(iNumPasses, TINT(TMaterial::MAXTEXTURES));

	for (TINT i = 0; i < t; i++)
	{
		TTexture* pTexture = pRecord->GetTexture(TUINT32(i));
		a_pMaterial->SetTexture(i, pTexture);
		// Provisional: with at least one pass, the first pass's blend mode replaces this further
		// down.
		if (pTexture && pTexture->HasAlphaFlag()) a_pMaterial->SetBlendMode(1);
	}
	// Stages beyond the texture entries take their textures from the passes. With 1 entry and 3
	// passes, stage 0 comes from the entry, stages 1 and 2 from passes 1 and 2, and the texture
	// count becomes 3.
	for (TINT s = t; s < p; s++)
	{
		TTextureRef* pRef = pRecord->GetPassTextureRef(s);
		a_pMaterial->SetTexture(s, pRef ? pRef->m_pTexture.Get() : TNULL);
	}
	a_pMaterial->SetTextureNum(t < p ? p : t);
	// Defaults for two texture entries. The pass loop below runs later and overrides blend types:
	// with one pass, stage 0 takes the pass's value and stage 1 keeps 1.
	if (t == 2)
	{
		a_pMaterial->SetUVStream(0, 0);
		a_pMaterial->SetUVStream(1, 1);
		a_pMaterial->SetMultiPassBlendType(0, 0);
		a_pMaterial->SetMultiPassBlendType(1, 1);
	}
	if (p > 0) a_pMaterial->SetBlendMode(pRecord->GetPassBlendMode(0));
	for (TINT i = 0; i < p && i < TWorldMaterialHAL::s_iMaxPasses; i++)
		a_pMaterial->SetMultiPassBlendType(i, pRecord->GetPassValue2(i));

	TShader* pShader = a_pMaterial->GetShader();
	TASSERT(( pShader == TNULL ) || pShader->IsA( &TGetClass( TWorldShader ) ));
	TWorldShaderHAL* pShaderHAL = TObject::DynamicCast<TWorldShaderHAL>(pShader);
	const TINT iShaderIndex = pRecord->GetShaderIndex();
	// An index outside the shader's tables leaves the material's order table unchanged.
	if (pShaderHAL && iShaderIndex >= 0 && iShaderIndex < pShaderHAL->GetNumOrderTables())
		a_pMaterial->SetOrderTable(pShaderHAL->GetOrderTable(iShaderIndex), TTRUE);

	TWorldShader* pWorldShader = TWorldShader::GetSingleton();
	// Called last so that the callback sees textures, blending and order table in place; a
	// material without a record never gets here.
	if (pWorldShader && pWorldShader->GetMaterialCreatedCallback())
		pWorldShader->GetMaterialCreatedCallback()(a_pMaterial, pRecord);
}

} // namespace Varen
