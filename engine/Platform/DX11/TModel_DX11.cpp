/*
 * Creates, fills and frees models made of skinned meshes. CreateFromHeader takes over a
 * container's header and passes it to the creation callback; the default one goes through the
 * LODs, and LoadSkinLOD, LoadSkinMesh and LoadSubMesh copy the records into meshes, pools and
 * materials. Checks run from the outside in: IsSoundHeader covers the header and its LOD list, the
 * callback each LOD record, and IsSoundMeshRecord each mesh before anything is made from it.
 * FreeLOD is the counterpart of loading, used both before a LOD is refilled and by Destroy.
 */
#include "engine/Platform/DX11/TModel_DX11.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Shaders/TSkinShader.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

TBOOL TModel_DX11::Create(const TCHAR* a_szName, TBOOL a_bLoadImmediately)
{
	TASSERT_SITE(!IsCreated(), "TFALSE == IsCreated()", "TASSERT");
	TASSERT_SITE(!a_bLoadImmediately, "TFALSE == a_bLoadImmediately", "TASSERT");
	// Only the created flag is set, not the loaded one; a world model gets its meshes from its own
	// loader after this call.
	SetFlag(FLAG_CREATED, TTRUE);
	RegisterResource(a_szName);
	SetName(a_szName);
	return TTRUE;
}

TBOOL TModel_DX11::CreateAndLoad(const TCHAR* a_szName, TBOOL a_bLoadImmediately)
{
	TASSERT_SITE(!IsCreated(), "TFALSE == IsCreated()", "TASSERT");
	TASSERT_SITE(a_bLoadImmediately, "TTRUE == a_bLoadImmediately", "TASSERT");
	// Set before loading because Load asserts that the model is created; a failed load takes the
	// flag back, so creation can be tried again.
	SetFlag(FLAG_CREATED, TTRUE);
	if (a_bLoadImmediately && !Load(a_szName))
	{
		SetFlag(FLAG_CREATED, TFALSE);
		return TFALSE;
	}
	return TTRUE;
}

TBOOL TModel_DX11::Load(const TCHAR* a_szFileName)
{
	TASSERT_SITE(IsCreated(), "TTRUE == IsCreated()", "TASSERT");
	// A model already loaded reports success without reading the file again, whatever name is
	// passed.
	if (!IsLoaded())
	{
		if (!LoadVRB(a_szFileName)) return TFALSE;
		SetFlag(FLAG_LOADED, TTRUE);
	}
	return TTRUE;
}

TBOOL TModel_DX11::IsSoundHeader(const TModelHeader* a_pHeader)
{
	if (!TVRBSpan::IsRecord(a_pHeader, sizeof(TModelHeader)) || !TVRBSpan::IsString(a_pHeader->m_szName.Get()))
		return TFALSE;
	// The upper limit matches m_aLODs, which has MAX_LODS entries and is indexed by LOD number.
	if (a_pHeader->m_uiLODCount < 1 || a_pHeader->m_uiLODCount > TUINT32(MAX_LODS)) return TFALSE;
	const TModelSkeletonHeader* pSkeletonHeader = a_pHeader->m_pSkeletonHeader.Get();
	if (pSkeletonHeader != TNULL &&
	    (!TVRBSpan::IsRecord(pSkeletonHeader, sizeof(TModelSkeletonHeader)) ||
	     (pSkeletonHeader->m_szKeyLibraryName.Get() != TNULL &&
	      !TVRBSpan::IsString(pSkeletonHeader->m_szKeyLibraryName.Get()))))
		return TFALSE;
	if (a_pHeader->m_pSkeleton.Get() != TNULL && !TVRBSpan::IsRecord(a_pHeader->m_pSkeleton.Get(), sizeof(TSkeleton)))
		return TFALSE;
	if (a_pHeader->m_pCollision.Get() != TNULL && !IsSoundCollision(TNULL, a_pHeader->m_pCollision.Get())) return TFALSE;
	// Only the list of LOD pointers is checked here; the records they point to are checked by
	// DefaultCreateCallback.
	return TVRBSpan::IsRecordArray(a_pHeader->m_ppLODs.Get(), TINT(a_pHeader->m_uiLODCount), sizeof(TPtr32<void>));
}

// Reads the header without testing it, so IsSoundHeader has to have accepted it first.
void TModel_DX11::CreateFromHeader(TModelHeader* a_pHeader)
{
	RegisterResource(a_pHeader->m_szName.Get());
	m_pHeader = a_pHeader;
	SetName(a_pHeader->m_szName.Get());
	SetSkeleton(a_pHeader->m_pSkeletonHeader.Get(), a_pHeader->m_pSkeleton.Get(), TTRUE);
	SetCollision(a_pHeader->m_pCollision.Get());
	SetFlag(FLAG_CREATED | FLAG_LOADED, TTRUE);
	// Runs last, when name, skeleton, collision and flags are set, and its result is not used: the
	// model counts as loaded even if the callback returns false.
	if (sm_fnCreateCallback != TNULL) sm_fnCreateCallback(this, a_pHeader);
}

void TModel_DX11::SetCreateCallback(t_CreateCallback a_fnCallback)
{
	// Null restores the default, so clearing a callback does not stop skinned LODs from being
	// loaded.
	sm_fnCreateCallback = a_fnCallback != TNULL ? a_fnCallback : &TModel_DX11::DefaultCreateCallback;
}

TBOOL TModel_DX11::DefaultCreateCallback(TModel_DX11* a_pModel, TModelHeader* a_pHeader)
{
	a_pModel->SetLODCount(TINT(a_pHeader->m_uiLODCount));
	a_pModel->SetHeaderValue(a_pHeader->m_fValue);
	for (TINT i = 0; i < a_pModel->GetLODCount(); i++)
	{
		TModelLODRecord* pLOD = a_pHeader->m_ppLODs.Get()[i].Get();
		if (!TVRBSpan::IsRecord(pLOD, sizeof(TModelLODRecord)) ||
		    !TVRBSpan::IsRecord(pLOD->m_pCounts.Get(), sizeof(TModelLODCounts)))
		{
			TASSERT_MSG(TFALSE, "a model's LOD record lies outside its container: the LOD stays empty");
			// LOD numbers are kept: if record 1 of 3 is bad, LODs 0 and 2 still load in their own
			// places and LOD 1 has no meshes.
			continue;
		}
		a_pModel->m_aLODs[i].m_oBoundingSphere = pLOD->m_pCounts->m_oBoundingSphere;
		// The LOD stays empty: no mesh of it is made.
		if (pLOD->m_pCounts->m_uiUnsupportedMeshCount != 0) return TFALSE;
		// A false result is ignored here, so one LOD that cannot be loaded does not keep the
		// following ones from being tried.
		a_pModel->LoadSkinLOD(i, pLOD);
	}
	return TTRUE;
}

TBOOL TModel_DX11::LoadSkinLOD(TINT a_iLOD, TModelLODRecord* a_pVRBLOD)
{
	const TModelLODCounts* pCounts = a_pVRBLOD->m_pCounts.Get();
	// Added in 64 bits so that two large counts cannot wrap round to match m_uiMeshCount. Counts
	// of 2 and 3 need a mesh count of 5.
	const TUINT64 uiMeshCount = TUINT64(pCounts->m_uiFirstMeshCount) + pCounts->m_uiSecondMeshCount;
	TASSERT_SITE(uiMeshCount == a_pVRBLOD->m_uiMeshCount, "iMeshCount == a_pVRBLOD->m_uiMeshCount", "TASSERT");
	TSkinShader* pShader = TSkinShader::GetSingleton();
	TASSERT_MSG(pShader != TNULL, "skinned models need a skin shader");
	if (uiMeshCount != a_pVRBLOD->m_uiMeshCount || pShader == TNULL) return TFALSE;
	// The 65535 limit is tested first, which keeps the conversion to TINT in the array check
	// exact.
	const TBOOL bSound = uiMeshCount <= TUINT64(TUINT16_MAX) &&
	                     TVRBSpan::IsRecordArray(a_pVRBLOD->m_ppMeshes.Get(), TINT(uiMeshCount), sizeof(TPtr32<void>));
	TASSERT_MSG(bSound, "a LOD's mesh list lies outside its container: the LOD stays empty");
	if (!bSound) return TFALSE;

	// Comes after the checks, so a refused record leaves the LOD's present meshes alone. It also
	// resets m_iMeshCount to 0, from which the loop below counts up.
	FreeLOD(a_iLOD);
	if (uiMeshCount == 0) return TTRUE;
	TModelLOD& rLOD = m_aLODs[a_iLOD];
	// Sized for every listed mesh; m_iMeshCount says how many entries are really filled and can be
	// smaller.
	rLOD.m_ppMeshes = new TMesh*[uiMeshCount]();
	for (TUINT32 i = 0; i < TUINT32(uiMeshCount); i++)
	{
		TSkinMeshRecord* pRecord = a_pVRBLOD->m_ppMeshes.Get()[i].Get();
		TSkinMesh* pMesh = IsSoundMeshRecord(pRecord) ? LoadSkinMesh(pRecord) : TNULL;
		// Meshes that cannot be made are left out, so every entry is a made mesh.
		if (pMesh != TNULL) rLOD.m_ppMeshes[rLOD.m_iMeshCount++] = pMesh;
	}
	return TTRUE;
}

TBOOL TModel_DX11::IsSoundMeshRecord(const TSkinMeshRecord* a_pRecord)
{
	if (!TVRBSpan::IsRecord(a_pRecord, sizeof(TSkinMeshRecord)))
	{
		TASSERT_MSG(TFALSE, "a skin mesh record lies outside its container: the mesh is not loaded");
		return TFALSE;
	}
	const TSkinMeshRecord* pVRBSkinMesh = a_pRecord;
	TASSERT_SITE(pVRBSkinMesh->m_uiVertexCount >= 3, "pVRBSkinMesh->m_uiVertexCount >= 3", "TASSERT");
	TASSERT_SITE(pVRBSkinMesh->m_uiIndexCount >= 3, "pVRBSkinMesh->m_uiIndexCount >= 3", "TASSERT");
	TASSERT_SITE(pVRBSkinMesh->m_uiSubMeshCount > 0, "pVRBSkinMesh->m_uiSubMeshCount > 0", "TASSERT");
	TASSERT_SITE(pVRBSkinMesh->m_uiSubMeshCount <= TUINT16_MAX, "pVRBSkinMesh->m_uiSubMeshCount <= TMath::TUINT16_MAX",
	             "TASSERT");
	TASSERT_SITE(pVRBSkinMesh->m_uiVertexCount <= TUINT16_MAX, "pVRBSkinMesh->m_uiVertexCount <= TMath::TUINT16_MAX",
	             "TASSERT");
	TASSERT_MSG(pVRBSkinMesh->m_uiIndexCount <= TUINT16_MAX, "a skin mesh holds at most 65535 indices per sub-mesh");
	// The asserts above only report; this test refuses. The upper limits matter because loading
	// narrows vertex and index counts to 16 bits, where 65536 would turn into 0.
	if (pVRBSkinMesh->m_uiVertexCount < 3 || pVRBSkinMesh->m_uiVertexCount > TUINT16_MAX ||
	    pVRBSkinMesh->m_uiIndexCount < 3 || pVRBSkinMesh->m_uiIndexCount > TUINT16_MAX ||
	    pVRBSkinMesh->m_uiSubMeshCount == 0 || pVRBSkinMesh->m_uiSubMeshCount > TUINT16_MAX)
		return TFALSE;
	const TSkinSubMeshRecord* pSubMeshes = a_pRecord->m_pSubMeshes.Get();
	if (!TVRBSpan::IsString(a_pRecord->m_szMaterialName.Get()) ||
	    !TVRBSpan::IsRecordArray(pSubMeshes, TINT(a_pRecord->m_uiSubMeshCount), sizeof(TSkinSubMeshRecord)))
	{
		TASSERT_MSG(TFALSE, "a skin mesh's material name or sub-meshes lie outside its container");
		return TFALSE;
	}
	for (TUINT32 i = 0; i < a_pRecord->m_uiSubMeshCount; i++)
	{
		const TSkinSubMeshRecord& rSub = pSubMeshes[i];
		// Vertices must fit the mesh's pool, indices its index pools, bones the bone table.
		const TBOOL bSound =
		    rSub.m_uiBoneCount <= TUINT32(TSkinMesh::MAX_BONES) && rSub.m_uiNumVertices2 <= TUINT16_MAX &&
		    rSub.m_uiVertexCount <= a_pRecord->m_uiVertexCount && rSub.m_uiIndexCount <= a_pRecord->m_uiIndexCount &&
		    TVRBSpan::IsRecordArray(rSub.m_pBones.Get(), TINT(rSub.m_uiBoneCount), sizeof(TUINT32)) &&
		    TVRBSpan::IsArray(rSub.m_pVertices.Get(), TINT(rSub.m_uiVertexCount), VERTEX_SIZE) &&
		    TVRBSpan::IsArray(rSub.m_pIndices.Get(), TINT(rSub.m_uiIndexCount), sizeof(TUINT16));
		TASSERT_MSG(bSound, "a skin sub-mesh's counts or data do not fit: the mesh is not loaded");
		if (!bSound) return TFALSE;
	}
	return TTRUE;
}

TSkinMesh* TModel_DX11::LoadSkinMesh(TSkinMeshRecord* a_pRecord)
{
	TSkinShader* pShader = TSkinShader::GetSingleton();
	TSkinMesh* pMesh = pShader->CreateMesh(TNULL);
	if (pMesh == TNULL) return TNULL;
	if (!pMesh->Create(a_pRecord->m_uiFlags, TUINT16(a_pRecord->m_uiVertexCount), a_pRecord->m_uiSubMeshCount))
	{
		// A mesh whose creation failed is released here, since the caller only sees null and has
		// nothing to free.
		pMesh->DestroyResource();
		return TNULL;
	}

	TCHAR* szMaterial = a_pRecord->m_szMaterialName.Get();
	TSkinMaterial* pMaterial = pShader->CreateMaterial(szMaterial);
	// Lowers the name inside the record itself, after the material was created with the spelling
	// as stored; the lookup below needs lower case.
	T2String8::ToLowerCase(szMaterial);
	TMaterialManager* pMaterials = TMaterialManager::GetSingleton();
	TMaterialRecord* pMaterialRecord = pMaterials != TNULL ? pMaterials->FindMaterial(szMaterial) : TNULL;
	if (pMaterial != TNULL && pMaterialRecord != TNULL && pMaterialRecord->GetNumTextures() > 0)
	{
		// The qualified call runs the base class's SetTexture even if the material's class
		// overrides it. Only the record's first texture is used, hence the texture count of 1.
		pMaterial->TMaterial::SetTexture(0, pMaterialRecord->GetTexture(0));
		pMaterial->SetTextureNum(1);
	}
	// The material may be null here; the mesh is kept all the same, and FreeLOD tests for that.
	pMesh->SetMaterial(pMaterial);
	pMesh->SetSecondMaterial(TNULL);

	for (TUINT32 j = 0; j < a_pRecord->m_uiSubMeshCount; j++)
		LoadSubMesh(pMesh, j, a_pRecord, &a_pRecord->m_pSubMeshes.Get()[j]);
	return pMesh;
}

void TModel_DX11::LoadSubMesh(TSkinMesh* a_pMesh, TUINT32 a_uiSubMesh, const TSkinMeshRecord* a_pMeshRecord,
                              const TSkinSubMeshRecord* a_pRecord)
{
	TSkinMesh::SubMesh* pSubMesh = a_pMesh->GetSubMesh(a_uiSubMesh);
	// IsSoundMeshRecord limits the count to MAX_BONES, so the copy stays inside the bone table;
	// with no bones the pointer is not touched.
	if (a_pRecord->m_uiBoneCount > 0)
		memcpy(pSubMesh->m_aBones, a_pRecord->m_pBones.Get(), a_pRecord->m_uiBoneCount * sizeof(TUINT32));
	// The pool gets the whole mesh's index count, not this sub-mesh's. With 900 in the mesh and
	// 300 here, the pool is created for 900 and Unlock is told 300.
	if (pSubMesh->m_pIndexPool == TNULL)
		a_pMesh->CreateIndexPool(a_uiSubMesh, TUINT16(a_pMeshRecord->m_uiIndexCount), TSkinMesh::INDEXPOOL_FLAGS);
	pSubMesh->m_uiNumBones = a_pRecord->m_uiBoneCount;
	pSubMesh->m_uiNumVertices2 = TUINT16(a_pRecord->m_uiNumVertices2);
	memcpy(pSubMesh->m_aData, a_pRecord->m_aData, sizeof(pSubMesh->m_aData));

	if (a_pRecord->m_uiVertexCount > 0)
	{
		TVertexPoolResourceInterface::LockBuffer oLockBuffer;
		if (a_pMesh->Lock(&oLockBuffer))
		{
			TASSERT_SITE(oLockBuffer.uiNumStreams > 0, "oLockBuffer.uiNumStreams > 0", "TASSERT");
			if (oLockBuffer.uiNumStreams > 0 && oLockBuffer.apStreams[0] != TNULL)
				memcpy(oLockBuffer.apStreams[0], a_pRecord->m_pVertices.Get(), a_pRecord->m_uiVertexCount * VERTEX_SIZE);
			// Unlock follows every successful Lock, even when there was no stream to copy into.
			a_pMesh->Unlock(TUINT16(a_pRecord->m_uiVertexCount));
		}
	}

	// The pool is tested again because CreateIndexPool above may have left it null; the sub-mesh
	// then gets no indices.
	if (a_pRecord->m_uiIndexCount > 0 && pSubMesh->m_pIndexPool != TNULL)
	{
		TSkinMesh::IndexPool::LockBuffer oLockBuffer;
		if (pSubMesh->m_pIndexPool->Lock(&oLockBuffer))
		{
			TASSERT_SITE(oLockBuffer.pBuffer != TNULL, "oLockBuffer.pBuffer != TNULL", "TASSERT");
			if (oLockBuffer.pBuffer != TNULL)
				memcpy(oLockBuffer.pBuffer, a_pRecord->m_pIndices.Get(), a_pRecord->m_uiIndexCount * sizeof(TUINT16));
			pSubMesh->m_pIndexPool->Unlock(TUINT16(a_pRecord->m_uiIndexCount));
		}
	}
}

void TModel_DX11::FreeLOD(TINT a_iLOD)
{
	TModelLOD& rLOD = m_aLODs[a_iLOD];
	for (TINT i = 0; i < rLOD.m_iMeshCount; i++)
	{
		TMesh* pMesh = rLOD.m_ppMeshes[i];
		if (pMesh == TNULL) continue;
		// Only skinned meshes have their materials destroyed here. Other kinds, such as world
		// meshes that share materials, just have their own resource destroyed.
		TSkinMesh* pSkinMesh = TObject::DynamicCast<TSkinMesh>(pMesh);
		if (pSkinMesh != TNULL)
		{
			if (pSkinMesh->GetMaterial() != TNULL) pSkinMesh->GetMaterial()->DestroyMaterial();
			if (pSkinMesh->GetSecondMaterial() != TNULL) pSkinMesh->GetSecondMaterial()->DestroyMaterial();
			// Clears the pointers to the destroyed materials before the mesh itself is taken down.
			pSkinMesh->SetMaterial(TNULL);
			pSkinMesh->SetSecondMaterial(TNULL);
		}
		pMesh->DestroyResource();
	}
	delete[] rLOD.m_ppMeshes;
	// Resetting pointer and count lets FreeLOD run again on an empty LOD, as Destroy does for
	// those never filled.
	rLOD.m_ppMeshes = TNULL;
	rLOD.m_iMeshCount = 0;
}

void TModel_DX11::Destroy()
{
	// The skeleton itself is not deleted, only its key library instance is destroyed. For a model
	// made from a header it lies in the container, so this has to come before UnloadVRB.
	if (m_pSkeleton != TNULL) m_pSkeleton->GetKeyLibraryInstance().Destroy();
	m_pSkeleton = TNULL;
	for (TINT i = 0; i < MAX_LODS; i++) FreeLOD(i);
	UnloadVRB(TTRUE);
}

void TModel_DX11::Delete(TModel_DX11* a_pModel)
{
	if (a_pModel == TNULL) return;
	// Destroy frees the meshes and unloads the container while the object is still whole; the
	// memory goes afterwards.
	a_pModel->Destroy();
	delete a_pModel;
}

} // namespace Varen
