/*
 * Checks a model's records against their container and then builds skin meshes from them.
 * LoadSkinModel first runs IsSoundModel, which walks levels, meshes and sub meshes down to single
 * bone and vertex indices. When that passes, LoadSkinLOD creates the meshes and fetches their
 * materials, and LoadSubMesh fills palettes, index buffers and vertices. The building half narrows
 * counts and follows pointers on the strength of those checks, so a new field read there needs its
 * test in the first half.
 */
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TSkeleton.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/ModelLoading/AModelLoader.h"

using namespace Varen;

namespace {

// The skeleton's bones, which the sub meshes' palettes index.
TINT BoneCount(const TModel* a_pModel)
{
	const TSkeleton* pSkeleton = a_pModel->GetSkeleton();
	// Kept from going negative because IsSoundSubMesh casts the count to unsigned, where -1 would
	// admit nearly every index. With 0 bones, a sub mesh passes just when its palette is empty.
	return pSkeleton != TNULL && pSkeleton->GetBoneCount() > 0 ? pSkeleton->GetBoneCount() : 0;
}

TBOOL IsSoundLODHeader(const TModelLODRecord* a_pLODHeader)
{
	// The record is tested first: its m_pCounts may be followed once the record is known to lie in
	// the container.
	return TVRBSpan::IsRecord(a_pLODHeader, sizeof(TModelLODRecord)) &&
	       TVRBSpan::IsRecord(a_pLODHeader->m_pCounts.Get(), sizeof(TModelLODCounts));
}

TUINT64 MeshCount(const TModelLODRecord* a_pLODHeader)
{
	// Summed in 64 bits: in 32 bits, 0xFFFFFFFF plus 2 would wrap to 1 and could match a small
	// stored count.
	return TUINT64(a_pLODHeader->m_pCounts->m_uiFirstMeshCount) + a_pLODHeader->m_pCounts->m_uiSecondMeshCount;
}

} // namespace

TBOOL AModelLoader::IsSoundSubMesh(const TSkinSubMeshRecord& a_rRecord, TUINT32 a_uiVertexCapacity, TINT a_iBoneCount)
{
	const TUINT32 uiBones = a_rRecord.m_uiBoneCount;
	// LoadSubMesh casts the index count and m_uiNumVertices2 to 16 bits, where 65537 would turn
	// into 1. The capacity is the whole mesh's vertex count, which IsSoundMesh has already
	// limited, so the cast to TINT below keeps its value.
	if (uiBones > ASkinSubMesh::MAXBONES || a_rRecord.m_uiVertexCount > a_uiVertexCapacity ||
	    a_rRecord.m_uiIndexCount > TUINT16_MAX || a_rRecord.m_uiNumVertices2 > TUINT16_MAX)
		return TFALSE;
	const TUINT32* puiBones = a_rRecord.m_pBones.Get();
	const TUINT16* puiIndices = a_rRecord.m_pIndices.Get();
	if (!TVRBSpan::IsArrayOf(TNULL, puiBones, uiBones) || !TVRBSpan::IsArrayOf(TNULL, puiIndices, a_rRecord.m_uiIndexCount) ||
	    !TVRBSpan::IsArray(a_rRecord.m_pVertices.Get(), TINT(a_rRecord.m_uiVertexCount), ASkinMesh::VERTEX_SIZE))
		return TFALSE;
	for (TUINT32 b = 0; b < uiBones; b++) {
		if (puiBones[b] >= TUINT32(a_iBoneCount)) return TFALSE;
	}
	// Every index reads a vertex of the mesh's buffer.
	for (TUINT32 i = 0; i < a_rRecord.m_uiIndexCount; i++) {
		// The limit is the mesh's vertex count and not the sub mesh's own, since a sub mesh may
		// bring no vertices and still index the shared buffer.
		if (puiIndices[i] >= a_uiVertexCapacity) return TFALSE;
	}
	return TTRUE;
}

TBOOL AModelLoader::IsSoundMesh(const TSkinMeshRecord* a_pRecord, TINT a_iBoneCount)
{
	if (!TVRBSpan::IsRecord(a_pRecord, sizeof(TSkinMeshRecord))) return TFALSE;
	const TSkinMeshRecord* pVRBSkinMesh = a_pRecord;
	TASSERT(pVRBSkinMesh->m_uiVertexCount >= 3);
	TASSERT(pVRBSkinMesh->m_uiIndexCount >= 3);
	TASSERT(pVRBSkinMesh->m_uiSubMeshCount > 0);
	TASSERT_SITE(pVRBSkinMesh->m_uiSubMeshCount <= TUINT16_MAX, "pVRBSkinMesh->m_uiSubMeshCount <= TMath::TUINT16_MAX",
	             "TASSERT");
	TASSERT_SITE(pVRBSkinMesh->m_uiVertexCount <= TUINT16_MAX, "pVRBSkinMesh->m_uiVertexCount <= TMath::TUINT16_MAX",
	             "TASSERT");
	if (a_pRecord->m_uiVertexCount < 3 || a_pRecord->m_uiVertexCount > TUINT16_MAX || a_pRecord->m_uiIndexCount < 3 ||
	    a_pRecord->m_uiSubMeshCount == 0 || a_pRecord->m_uiSubMeshCount > TUINT16_MAX)
		return TFALSE;
	const TSkinSubMeshRecord* pSubMeshes = a_pRecord->m_pSubMeshes.Get();
	// The name has to be a valid string by now because FindMetaMaterial below and later
	// CreateMaterial read it.
	if (!TVRBSpan::IsString(a_pRecord->m_szMaterialName.Get()) ||
	    !TVRBSpan::IsArrayOf(TNULL, pSubMeshes, a_pRecord->m_uiSubMeshCount))
		return TFALSE;
	for (TUINT32 k = 0; k < a_pRecord->m_uiSubMeshCount; k++) {
		if (!IsSoundSubMesh(pSubMeshes[k], a_pRecord->m_uiVertexCount, a_iBoneCount)) return TFALSE;
	}
	// The material's skin settings fill at most four passes.
	const TMaterialRecord* pMetaMat = FindMetaMaterial(a_pRecord->m_szMaterialName.Get());
	// A missing meta material does not fail the mesh; unless the material is already cached,
	// CreateMaterial then leaves it null.
	return pMetaMat == TNULL || !pMetaMat->HasFlag(METAFLAG_SKIN) ||
	       (pMetaMat->GetNumPasses() >= 0 && pMetaMat->GetNumPasses() <= ASkinMaterialHAL::MAX_PASSES);
}

TBOOL AModelLoader::IsSoundModel(const TModel* a_pModel, const TModelHeader* a_pHeader)
{
	const TUINT32 uiLODCount = a_pHeader->m_uiLODCount;
	if (uiLODCount < 1 || uiLODCount > TUINT32(TModel::MAX_LODS) ||
	    !TVRBSpan::IsArrayOf(TNULL, a_pHeader->m_ppLODs.Get(), uiLODCount))
		return TFALSE;
	const TINT iBoneCount = BoneCount(a_pModel);
	for (TUINT32 i = 0; i < uiLODCount; i++) {
		const TModelLODRecord* pLODHeader = a_pHeader->m_ppLODs.Get()[i].Get();
		if (!IsSoundLODHeader(pLODHeader)) return TFALSE;
		// The loading stops at such a level: nothing after it is read.
		if (pLODHeader->m_pCounts->m_uiUnsupportedMeshCount != 0) return TTRUE;
		const TUINT64 uiMeshCount = MeshCount(pLODHeader);
		if (uiMeshCount != pLODHeader->m_uiMeshCount ||
		    !TVRBSpan::IsArrayOf(TNULL, pLODHeader->m_ppMeshes.Get(), TINT64(uiMeshCount)))
			return TFALSE;
		for (TUINT32 j = 0; j < TUINT32(uiMeshCount); j++) {
			if (!IsSoundMesh(pLODHeader->m_ppMeshes.Get()[j].Get(), iBoneCount)) return TFALSE;
		}
	}
	return TTRUE;
}

TBOOL AModelLoader::LoadSkinModel(TModel_DX11* a_pModel, TModelHeader* a_pHeader)
{
	const TBOOL bSound = IsSoundModel(a_pModel, a_pHeader);
	TASSERT_MSG(bSound, "a \"tmod\" record's meshes do not fit its container: the model gets no meshes");
	if (!bSound) return TFALSE;
	a_pModel->SetLODCount(TINT(a_pHeader->m_uiLODCount));
	a_pModel->SetHeaderValue(a_pHeader->m_fValue);
	for (TINT i = 0; i < TINT(a_pHeader->m_uiLODCount); i++) {
		TModelLODRecord* pLODHeader = a_pHeader->m_ppLODs.Get()[i].Get();
		TModelLOD& rLOD = a_pModel->GetLOD(i);
		rLOD.m_oBoundingSphere = pLODHeader->m_pCounts->m_oBoundingSphere;
		// IsSoundModel checks nothing behind such a level, so going on would read untested
		// records. Of three levels with the second unsupported, the first is built, the second has
		// just its sphere and the third is untouched.
		if (pLODHeader->m_pCounts->m_uiUnsupportedMeshCount != 0) return TFALSE;
		if (!LoadSkinLOD(a_pModel, i, rLOD, pLODHeader)) return TFALSE;
	}
	return TTRUE;
}

TBOOL AModelLoader::LoadSkinLOD(TModel*, TINT, TModelLOD& a_rLOD, TModelLODRecord* a_pLODHeader)
{
	const TUINT64 iMeshCount = MeshCount(a_pLODHeader);
	TASSERT(iMeshCount == a_pLODHeader->m_uiMeshCount);
	ASkinShader* pShader = ASkinShader::GetSingleton();
	TASSERT_MSG(pShader != TNULL, "models are built of skin meshes: the skin shader must exist");
	if (pShader == TNULL || iMeshCount != a_pLODHeader->m_uiMeshCount) return TFALSE;
	if (iMeshCount == 0) return TTRUE;
	a_rLOD.m_ppMeshes = new TMesh*[iMeshCount]();
	for (TUINT32 j = 0; j < TUINT32(iMeshCount); j++) {
		const TSkinMeshRecord* pVRBSkinMesh = a_pLODHeader->m_ppMeshes.Get()[j].Get();
		ASkinMesh* pMesh = pShader->CreateMesh(TNULL);
		pMesh->Create(pVRBSkinMesh->m_uiFlags, TUINT16(pVRBSkinMesh->m_uiVertexCount), pVRBSkinMesh->m_uiSubMeshCount);
		TMaterial* pMaterial;
		// Sets pMaterial in every case, null on failure; on success this mesh holds one reference.
		CreateMaterial(pShader, pVRBSkinMesh->m_szMaterialName.Get(), pMaterial);
		pMesh->SetMaterial(pMaterial);
		a_rLOD.m_ppMeshes[j] = pMesh;
		// The count rises with each stored mesh, so it covers just those that exist: 1 after the
		// first turn, 2 after the second.
		a_rLOD.m_iMeshCount = TINT32(j + 1);
		for (TUINT32 k = 0; k < pVRBSkinMesh->m_uiSubMeshCount; k++)
			LoadSubMesh(pMesh, k, pVRBSkinMesh->m_pSubMeshes.Get()[k]);
	}
	return TTRUE;
}

void AModelLoader::LoadSubMesh(ASkinMesh* a_pMesh, TUINT32 a_uiSubMesh, const TSkinSubMeshRecord& a_rRecord)
{
	ASkinSubMesh* pSubMesh = a_pMesh->GetSubMesh(a_uiSubMesh);
	pSubMesh->SetBones(a_rRecord.m_pBones.Get(), a_rRecord.m_uiBoneCount);
	pSubMesh->CreateIndexBuffer(a_pMesh, TUINT16(a_rRecord.m_uiIndexCount), a_rRecord.m_pIndices.Get());
	const TSkinSubMeshRecord* pVRBSubMesh = &a_rRecord;
	TASSERT_SITE(pVRBSubMesh->m_uiNumVertices2 <= TUINT16_MAX, "pVRBSubMesh->m_uiNumVertices2 <= TMath::TUINT16_MAX",
	             "TASSERT");
	pSubMesh->m_uiNumVertices2 = TUINT16(a_rRecord.m_uiNumVertices2);
	std::memcpy(pSubMesh->m_aData, a_rRecord.m_aData, sizeof(pSubMesh->m_aData));
	if (a_rRecord.m_uiVertexCount == 0) return;
	const TUINT32 sm = a_uiSubMesh;
	// Vertices are expected in the first sub mesh alone: the upload starts at byte 0, so those of
	// a second one would overwrite the first's.
	TASSERT(sm == 0);
	D3D11::ID3D11Buffer* pVertexBuffer = a_pMesh->GetVertexBuffer();
	if (pVertexBuffer == TNULL) return;
	// For a buffer the box runs in bytes from left to right, and its other sides span 1 so that it
	// is not empty. It limits the copy to this record's vertices: 100 vertices in a mesh of 300
	// write 100 * VERTEX_SIZE bytes, whereas a null box would read enough for the whole buffer.
	const D3D11::D3D11_BOX oBox = {0, 0, 0, a_rRecord.m_uiVertexCount * ASkinMesh::VERTEX_SIZE, 1, 1};
	TRenderDX11::GetSingleton()->GetDeviceContext()->UpdateSubresource(pVertexBuffer, 0, &oBox,
	                                                                   a_rRecord.m_pVertices.Get(), 0, 0);
}
