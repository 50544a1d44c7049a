/*
 * Brings one streamed terrain cell to life and takes it down again. OnLoaded checks the cell's
 * container before anything writes into it, creates its assets with temporary hooks that feed the
 * bucket's info and animation pools, points the instances at their material lists and builds the
 * cell model. SetupInstanceMaterials then gives an instance its world materials, shared from the
 * bucket's used list or built from ATerrain2's pool out of a meta material, a light map and rules
 * on the name. Unload works backwards, from materials to model to assets to container, because
 * each of these refers to the next.
 */
#include "game/Terrain2/ACellBucket.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TWorldVIS.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Material/AMaterialManager.h"

using namespace TerrainTypes;
using Varen::TMaterialRecord;
using Varen::TTexture;
using Varen::TUtil;
using Varen::TVRB;
using Varen::TVRBSpan;
using Varen::TWorldMaterialHAL;

namespace {

// Blend modes, multipass blend types and coordinate sources the name rules give.
constexpr TINT BLENDMODE_TRANSPARENT = 1;
constexpr TINT BLENDMODE_WINDOW = 12;
constexpr TINT ORDERTABLE_TRANSPARENT = 8;
constexpr TINT ORDERTABLE_STICKER = 4;
constexpr TINT MPBT_LIGHTMAP = 1;
constexpr TINT MPBT_LIGHTMAPPED_BASE = 19;
constexpr TINT MPBT_SPHEREMAP = 8;
constexpr TINT MPBT_WINDOW_BASE = 9;
constexpr TUINT32 MATERIALFLAG_NAMERULE = 0x1;
constexpr TUINT32 MATERIALFLAG_GLASS = 0x400;
constexpr const TCHAR* WINDOW_SPHEREMAP = "spheremap_windows.tga";
// First four characters of a meta material's symbol.
constexpr const TCHAR* META_MATERIAL_TAG = "tmat";
constexpr const TCHAR* WORLD_MODEL_TAG = "twld";
// Paint-glint projection slots a building or landmark can hold.
constexpr TINT GLINT_FIRST = 8;
constexpr TINT GLINT_LAST = 90;
// The doorway model whose glint shows only on boss-linked buildings, challenge or not.
constexpr const TCHAR* DOORWAY_MODEL = "prop_doorway_mainmesh";

TBOOL StartsWith(const TCHAR* a_szText, const TCHAR* a_szPrefix)
{
	return strncmp(a_szText, a_szPrefix, strlen(a_szPrefix)) == 0;
}

TBOOL IsWindow(const TCHAR* a_szName)
{
	return StartsWith(a_szName, "window");
}

// A null name or an absent texture manager gives null without a lookup, so callers have to expect
// a null texture.
TTexture* FindTexture(const TCHAR* a_szName)
{
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	return (pTextures != TNULL && a_szName != TNULL) ? pTextures->FindTexture(a_szName) : TNULL;
}

void SetOrderTable(TWorldMaterialHAL* a_pMaterial, TINT a_iTable)
{
	// GetOrderTable belongs to TWorldShaderHAL, so the singleton's class is tested before the
	// cast. With no such shader the material keeps the order table it had.
	Varen::TWorldShader* pShader = Varen::TWorldShader::GetSingleton();
	if (pShader == TNULL || !pShader->IsA(&TGetClass(Varen::TWorldShaderHAL))) return;
	a_pMaterial->SetOrderTable(static_cast<Varen::TWorldShaderHAL*>(pShader)->GetOrderTable(a_iTable), TTRUE);
}

// Blend, order and stage settings that a material's name asks for, after its stages are built.
// Windows are the instances' alone: the cell model leaves them as they are.
void ApplyNameRules(TWorldMaterialHAL* a_pMat, const TCHAR* a_szName, TBOOL a_bLightMapped, TBOOL a_bWindows)
{
	// The rules form one chain and the first match wins: a light-mapped "transp_roof" is cut to
	// one stage here and does not reach the light-map swap at the end. The same cut drops a
	// pattern stage added earlier. "transp_" must open the name, while "tube_glass" and
	// "sticker_arrow" may stand anywhere in it.
	if (StartsWith(a_szName, "transp_") || strstr(a_szName, "tube_glass") != TNULL) {
		a_pMat->SetTextureNum(1);
		a_pMat->SetBlendMode(BLENDMODE_TRANSPARENT);
		a_pMat->SetMultiPassBlendType(0, 0);
		SetOrderTable(a_pMat, ORDERTABLE_TRANSPARENT);
		a_pMat->SetTexCoordGen(0, TWorldMaterialHAL::TEXCOORDGEN_ENVIRONMENT);
		a_pMat->SetFlags(MATERIALFLAG_NAMERULE, TTRUE);
	}
	else if (strstr(a_szName, "sticker_arrow") != TNULL) {
		a_pMat->SetTextureNum(1);
		a_pMat->SetBlendMode(0);
		a_pMat->SetFlags(MATERIALFLAG_NAMERULE, TTRUE);
		a_pMat->SetMultiPassBlendType(0, 0);
		SetOrderTable(a_pMat, ORDERTABLE_STICKER);
	}
	else if (a_bWindows && IsWindow(a_szName)) {
		TTexture* pBase = a_pMat->GetTexture(a_bLightMapped ? 1 : 0);
		a_pMat->SetTextureNum(2);
		a_pMat->SetTexture(0, FindTexture(WINDOW_SPHEREMAP));
		a_pMat->SetTexCoordGen(0, TWorldMaterialHAL::TEXCOORDGEN_ENVIRONMENT);
		a_pMat->SetMultiPassBlendType(0, MPBT_SPHEREMAP);
		a_pMat->SetTexture(1, pBase);
		a_pMat->SetTexCoordGen(1, TWorldMaterialHAL::TEXCOORDGEN_STREAM);
		a_pMat->SetMultiPassBlendType(1, MPBT_WINDOW_BASE);
		a_pMat->SetBlendMode(BLENDMODE_WINDOW);
	}
	else if (a_bLightMapped) {
		// The light map goes to stage 0; a material not laid out as base then light map is left.
		const TBOOL bLaidOut = a_pMat->GetTextureNum() > 1 && a_pMat->GetUVStream(0) == 0 && a_pMat->GetUVStream(1) == 1;
		// A window name also gets here when a_bWindows is false and the material is light mapped,
		// and is then treated like any other light-mapped material.
		TASSERT(bLaidOut);
		if (!bLaidOut) return;
		// Blend types are set by stage number, so the swap has to come first. A base in stage 0 on
		// UV stream 0 and a light map in stage 1 on stream 1 become the light map in stage 0 on
		// stream 1 and the base in stage 1 on stream 0, which the closing assert checks.
		AMaterialInfo::SwapFirstTwoPasses(a_pMat);
		a_pMat->SetMultiPassBlendType(0, MPBT_LIGHTMAPPED_BASE);
		a_pMat->SetMultiPassBlendType(1, MPBT_LIGHTMAP);
		TASSERT(a_pMat->GetUVStream(0) == 1 && a_pMat->GetUVStream(1) == 0);
	}
}

// Meta materials are managed under lower-case names.
TMaterialRecord* FindMetaMaterial(const TCHAR* a_szName)
{
	Varen::TMaterialManager* pMetaMaterials = Varen::TMaterialManager::GetSingleton();
	if (pMetaMaterials == TNULL) return TNULL;
	TCHAR szName[Varen::TMaterial::NAMESIZE];
	// A longer name would be cut to another material's.
	if (snprintf(szName, sizeof(szName), "%s", a_szName) >= TINT(sizeof(szName))) return TNULL;
	// "Brick_Wall" is looked up as "brick_wall". The cast is needed because tolower is undefined
	// for negative values other than EOF, which a plain char above 127 can turn into.
	for (TCHAR* p = szName; *p != '\0'; p++) *p = TCHAR(tolower(static_cast<unsigned char>(*p)));
	return pMetaMaterials->FindMaterial(szName);
}

// Animations a meta material's record asks of its pool: one per animated pass of the first four.
TINT CountUVAnimations(const TMaterialRecord& a_rRecord)
{
	TINT iCount = 0;
	// With passes typed animated, none, sphere map, animated, animated the count is 2: the fifth
	// pass lies past the limit and the middle two are not animated. CheckMetaMaterials adds these
	// counts up against POOL_SIZE, so a change in what counts as animated belongs here as well.
	for (TINT i = 0; i < a_rRecord.m_iNumPasses && i < AMaterialInfo::MAX_UV_ANIMATIONS; i++) {
		const TINT32 iType = a_rRecord.m_pPasses.Get()[i].m_iValue;
		if (iType != AMaterialManager::AUVFunctionType_None && iType != AMaterialManager::AUVFunctionType_SphereMap) iCount++;
	}
	return iCount;
}

// Entries name the model material they replace by index and name, and the override draw
// matches them to a world mesh by the mesh record's own name pointer: each entry whose index and
// name agree with a mesh of LOD 0 takes that pointer. A model material's index is its place
// among the distinct materials of LOD 0 in mesh order, the order the world loader makes them in.
// Models of other meshes are left alone.
void FixEntryNames(InstanceMaterialList* a_pList, const Instance* a_pInstance)
{
	// The way to the meshes runs from the game's instance to the engine's instance to its model.
	// If a link is missing, or the model has no LOD, the entries keep the names they were loaded
	// with.
	const auto* pGame = static_cast<const AModelInstance2*>(a_pInstance->modelInstance.Get());
	const Varen::TModelInstance* pEngine = pGame != TNULL ? pGame->GetModelInstance() : TNULL;
	Varen::TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	if (pModel == TNULL || pModel->GetLODCount() <= 0) return;
	const Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	const Varen::TMesh* pFirst = rLOD.m_iMeshCount > 0 ? rLOD.m_ppMeshes[0] : TNULL;
	if (pFirst == TNULL || !pFirst->IsA(&TGetClass(Varen::TWorldMeshHAL))) return;

	// Gives each mesh the index of its material. Meshes with materials A, B, A fill vecMaterials
	// with A, B and vecIndices with 0, 1, 0. A mesh without a material counts as having the
	// material null, which takes an index of its own, so later indices stay in step with mesh
	// order.
	std::vector<const Varen::TMaterial*> vecMaterials;
	std::vector<TUINT32> vecIndices;
	for (TINT m = 0; m < rLOD.m_iMeshCount; m++) {
		const Varen::TMesh* pMesh = rLOD.m_ppMeshes[m];
		const Varen::TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		auto it = std::find(vecMaterials.begin(), vecMaterials.end(), pMaterial);
		if (it == vecMaterials.end()) it = vecMaterials.insert(it, pMaterial);
		vecIndices.push_back(TUINT32(it - vecMaterials.begin()));
	}
	for (TINT i = 0; i < a_pList->count; i++) {
		InstanceMaterialEntry& rEntry = a_pList->entries.Get()[i];
		for (TINT m = 0; m < rLOD.m_iMeshCount && rEntry.name.Get() != TNULL; m++) {
			Varen::TMesh* pMesh = rLOD.m_ppMeshes[m];
			const TBOOL bWorldMesh = pMesh == TNULL || pMesh->IsA(&TGetClass(Varen::TWorldMeshHAL));
			TASSERT_SITE(bWorldMesh, "( pMesh == TNULL ) || pMesh->IsA( &TGetClass( TWorldMeshHAL ) )", "TASSERT");
			// The index alone is not enough: the name is compared as well, so an entry whose index
			// points at a differently named material stays as it is.
			if (pMesh == TNULL || !bWorldMesh || vecIndices[size_t(m)] != rEntry.materialIndex) continue;
			const Varen::TWorldMeshRecord* pRecord = static_cast<Varen::TWorldMeshHAL*>(pMesh)->GetRecord();
			const TCHAR* szOwn = pRecord != TNULL ? pRecord->m_szMaterialName.Get() : TNULL;
			if (szOwn == TNULL || std::strcmp(szOwn, rEntry.name.Get()) != 0) continue;
			// The text stays the same and only the pointer changes. From here the entry's name
			// points at the mesh record's string, so it is good only as long as that record is.
			// The first matching mesh decides.
			rEntry.name = szOwn;
			break;
		}
	}
}

} // namespace

// Both pools are made once and serve every cell the bucket is given in turn. That works because
// InitialiseAssets expects them empty and DeinitialiseAssets asserts that they are empty again.
ACellBucket::ACellBucket()
    : m_pCell(TNULL), m_iRegion(-1), m_iCell(-1), m_heap(TNULL), m_pVRB(TNULL),
      m_pMatInfoPool(new AMaterialInfoPool(POOL_SIZE, "terrain cell")),
      m_pUVAnimPool(new AUVAnimationPool(POOL_SIZE, "terrain cell")), m_uiBucketFlags(0)
{
	m_szHeapName[0] = '\0';
	Reset();
}

// Does not call Unload, so a loaded cell has to be unloaded first: its collision and visibility
// objects live in the heap destroyed here, and the container is not closed. The pools go after
// Reset has handed back the materials, whose user data points into the info pool. A bucket still
// linked takes itself out of its list at the end.
ACellBucket::~ACellBucket()
{
	if (m_heap != TNULL) Varen::TMemory::DestroyHeap(m_heap);
	m_heap = TNULL;
	Reset();
	TASSERT(m_oUsedList.IsEmpty());
	delete m_pUVAnimPool;
	delete m_pMatInfoPool;
	if (IsLinked()) Remove();
}

TBOOL ACellBucket::CreateHeap(TINT a_iIndex)
{
	// A second call trips the assert; where asserts are compiled out, the heap already there is
	// kept and reported as success. Index 3 gives the heap the name "terrain3".
	TASSERT_MSG(!m_heap, "Cell has already allocated memory");
	if (m_heap != TNULL) return TTRUE;
	snprintf(m_szHeapName, sizeof(m_szHeapName), "terrain%i", a_iIndex);
	m_heap = Varen::TMemory::CreateHeap(HEAP_SIZE, Varen::TMEMORYHEAP_THREADSAFE, m_szHeapName);
	return m_heap != TNULL;
}

// Forgets the cell and the container without closing or deleting anything, so Unload does that
// work before it comes here. Materials still on the used list are handed back.
void ACellBucket::Reset()
{
	m_pCell = TNULL;
	m_pVRB = TNULL;
	m_iRegion = -1;
	m_iCell = -1;
	m_uiBucketFlags = 0;
	FreeMaterials();
}

// Takes over a cell without freeing what an earlier one left behind: a bucket that held a cell
// goes through Unload first.
void ACellBucket::Assign(Cell* a_pCell, TINT a_region, TINT a_cell)
{
	m_pCell = a_pCell;
	m_iRegion = a_region;
	m_iCell = a_cell;
	m_uiBucketFlags = 0;
}

// Container allocation callback: the user data must be the bucket itself, and its heap must exist
// by then. FreeOnBucket has to be given the same bucket, since it frees on that bucket's heap.
void* ACellBucket::AllocateOnBucket(TINT, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32, void* a_pUserData)
{
	ACellBucket* pBucket = static_cast<ACellBucket*>(a_pUserData);
	return Varen::TMemory::AllocAlignedOnHeap(pBucket->m_heap, TUINT32(a_iAlignment), a_uiSize);
}

void ACellBucket::FreeOnBucket(TINT, void* a_pMem, TINT, TUINT32, void* a_pUserData)
{
	Varen::TMemory::FreeOnHeap(static_cast<ACellBucket*>(a_pUserData)->m_heap, a_pMem);
}

// Loading

TBOOL ACellBucket::Refuse(const TCHAR* a_szFormat, ...) const
{
	// Longer reasons are cut to 255 characters. The result is always false, so a check can log and
	// fail in one statement. The log line prints the cell's name, so m_pCell must be set.
	TCHAR szReason[256];
	va_list vargs;
	va_start(vargs, a_szFormat);
	vsnprintf(szReason, sizeof(szReason), a_szFormat, vargs);
	va_end(vargs);
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Terrain cell '%s' refused: %s", m_pCell->name.Get(), szReason);
	return TFALSE;
}

// Proves the records of meta materials readable and their demand small enough before the create
// hook draws on the pools. The infos and the animations are counted apart: a material with two
// animated passes adds 1 to iAnimated and 2 to iAnimations, and each sum has to fit POOL_SIZE.
TBOOL ACellBucket::CheckMetaMaterials() const
{
	TINT iAnimated = 0;
	TINT iAnimations = 0;
	const TINT iSymbols = m_pVRB->GetNumSymbols();
	for (TINT i = 0; i < iSymbols; i++) {
		const TCHAR* szName = m_pVRB->GetSymbolNameByIndex(i);
		if (szName == TNULL || strncmp(szName, META_MATERIAL_TAG, 4) != 0) continue;
		const TMaterialRecord* pRecord = static_cast<const TMaterialRecord*>(m_pVRB->GetSymbolAddress(m_pVRB->GetSymbolByIndex(i)));
		// The order counts: the record must lie inside the file before its pass count is read, and
		// the count must not be negative before the pass array is measured with it. The loop below
		// and CountUVAnimations rely on all three.
		if (!TVRBSpan::IsRecord(m_pVRB, pRecord, sizeof(TMaterialRecord)) || pRecord->m_iNumPasses < 0 ||
		    !TVRBSpan::IsRecordArray(m_pVRB, pRecord->m_pPasses.Get(), pRecord->m_iNumPasses, sizeof(Varen::TMaterialPass)))
			return Refuse("meta material '%s' lies outside the file", szName);
		for (TINT p = 0; p < pRecord->m_iNumPasses; p++) {
			const TINT32 iType = pRecord->m_pPasses.Get()[p].m_iValue;
			if (iType < 0 || iType >= AMaterialManager::AUVFunctionType_NumOf)
				return Refuse("meta material '%s' pass %d has UV function %d", szName, p, iType);
		}
		const TINT iCount = CountUVAnimations(*pRecord);
		if (iCount > 0) iAnimated++;
		iAnimations += iCount;
	}
	if (iAnimated > POOL_SIZE) return Refuse("%d animated meta materials, at most %d", iAnimated, POOL_SIZE);
	if (iAnimations > POOL_SIZE) return Refuse("%d UV animations, at most %d", iAnimations, POOL_SIZE);
	return TTRUE;
}

// Looks only at instances flagged for streamed materials, the same ones ResolveMaterialLists will
// point at a list. Once this has passed, each entry of such a list has a readable name and either
// no light map or a readable light-map name.
TBOOL ACellBucket::CheckMaterialLists() const
{
	for (TINT i = 0; i < m_pCell->instanceCount; i++) {
		const Instance& rInstance = m_pCell->instances.Get()[i];
		if (!(rInstance.m_uiFlags & InstanceFlags_StreamedMaterials)) continue;
		const TCHAR* szSymbol = rInstance.symbol;
		const InstanceMaterialList* pList =
		    szSymbol != TNULL ? static_cast<const InstanceMaterialList*>(m_pVRB->GetSymbol(szSymbol)) : TNULL;
		if (!TVRBSpan::IsRecord(m_pVRB, pList, sizeof(InstanceMaterialList)) || pList->count < 0 ||
		    !TVRBSpan::IsRecordArray(m_pVRB, pList->entries.Get(), pList->count, sizeof(InstanceMaterialEntry)))
			return Refuse("instance %d has no material list under '%s'", i, szSymbol != TNULL ? szSymbol : "");
		// SetupInstanceMaterials decides on sharing by the instance's flag, while BuildMaterial
		// and FindShared go by the entry's light-map name. The two must agree, so a flagged
		// instance with an entry that names no light map refuses the cell.
		const TBOOL bLightMapped = (rInstance.m_uiFlags & InstanceFlags_LightMapped) != 0;
		for (TINT e = 0; e < pList->count; e++) {
			const InstanceMaterialEntry& rEntry = pList->entries.Get()[e];
			if (!TVRBSpan::IsString(m_pVRB, rEntry.name))
				return Refuse("material %d of '%s' has no name", e, szSymbol);
			if (rEntry.lightMap.Get() != TNULL && !TVRBSpan::IsString(m_pVRB, rEntry.lightMap))
				return Refuse("material %d of '%s' names a light map outside the file", e, szSymbol);
			if ((rEntry.lightMap.Get() != TNULL) != bLightMapped)
				return Refuse("material %d of '%s' disagrees with its instance on light mapping", e, szSymbol);
		}
	}
	return TTRUE;
}

// Reads passes, lists and names without testing them again, so it is valid only after
// CheckMetaMaterials and CheckMaterialLists have passed.
TBOOL ACellBucket::CheckWrites() const
{
	typedef Varen::TAssetInit::Claim Claim;
	Varen::TAssetInit::ClaimScope oScope(m_pVRB);
	std::vector<Claim> vecClaims;
	// Meta materials: their records and texture references are written by their set-up; records
	// may share references whole.
	const TINT iSymbols = m_pVRB->GetNumSymbols();
	for (TINT i = 0; i < iSymbols; i++) {
		const TCHAR* szName = m_pVRB->GetSymbolNameByIndex(i);
		if (szName == TNULL || strncmp(szName, META_MATERIAL_TAG, 4) != 0) continue;
		const TMaterialRecord* pRecord = static_cast<const TMaterialRecord*>(m_pVRB->GetSymbolAddress(m_pVRB->GetSymbolByIndex(i)));
		vecClaims.clear();
		vecClaims.push_back({pRecord, sizeof(TMaterialRecord), Claim::KIND_OWNED});
		vecClaims.push_back({pRecord->m_pPasses.Get(), TUINT32(pRecord->m_iNumPasses) * TUINT32(sizeof(Varen::TMaterialPass)), Claim::KIND_READ});
		if (pRecord->m_iNumTex > 0 && TVRBSpan::IsRecordArray(m_pVRB, pRecord->m_pTextures.Get(), pRecord->m_iNumTex, sizeof(Varen::TTextureRef))) {
			for (TINT t = 0; t < pRecord->m_iNumTex; t++)
				vecClaims.push_back({&pRecord->m_pTextures.Get()[t], sizeof(Varen::TTextureRef), Claim::KIND_SHARED});
		}
		for (TINT p = 0; p < pRecord->m_iNumPasses; p++) {
			const Varen::TTextureRef* pRef = pRecord->m_pPasses.Get()[p].m_pTextureRef;
			if (TVRBSpan::IsRecord(m_pVRB, pRef, sizeof(Varen::TTextureRef))) vecClaims.push_back({pRef, sizeof(Varen::TTextureRef), Claim::KIND_SHARED});
		}
		if (!Varen::TAssetInit::ClaimRecord(vecClaims.data(), TINT(vecClaims.size()))) return Refuse("records overlap where the game writes into them");
	}
	// Material lists: each entry's name (fixed to its model's) and material are written, the
	// names read.
	std::vector<const InstanceMaterialList*> vecLists;
	for (TINT i = 0; i < m_pCell->instanceCount; i++) {
		const Instance& rInstance = m_pCell->instances.Get()[i];
		if (!(rInstance.m_uiFlags & InstanceFlags_StreamedMaterials)) continue;
		const InstanceMaterialList* pList = static_cast<const InstanceMaterialList*>(m_pVRB->GetSymbol(rInstance.symbol));
		// Several instances may name the same list. It is claimed once, so that sharing a whole
		// list is not taken for an overlap of records.
		if (std::find(vecLists.begin(), vecLists.end(), pList) != vecLists.end()) continue;
		vecLists.push_back(pList);
		vecClaims.clear();
		vecClaims.push_back({pList, sizeof(InstanceMaterialList), Claim::KIND_READ});
		vecClaims.push_back({pList->entries.Get(), TUINT32(pList->count) * TUINT32(sizeof(InstanceMaterialEntry)), Claim::KIND_OWNED});
		if (!Varen::TAssetInit::ClaimRecord(vecClaims.data(), TINT(vecClaims.size()))) return Refuse("records overlap where the game writes into them");
		for (TINT e = 0; e < pList->count; e++) {
			const InstanceMaterialEntry& rEntry = pList->entries.Get()[e];
			const TCHAR* szLightMap = rEntry.lightMap.Get();
			// The sizes include the terminating zero: a five-letter name claims 6 bytes. Without a
			// light map the second claim is null with size 0.
			const Claim aNames[] = {
				{rEntry.name.Get(), TUINT32(strlen(rEntry.name) + 1), Claim::KIND_READ},
				{szLightMap, szLightMap != TNULL ? TUINT32(strlen(szLightMap) + 1) : 0u, Claim::KIND_READ},
			};
			if (!Varen::TAssetInit::ClaimRecord(aNames, 2)) return Refuse("records overlap where the game writes into them");
		}
	}
	return TTRUE;
}

TBOOL ACellBucket::CheckFile() const
{
	// The order is needed: the last check follows pointers that the first two have proved, and the
	// short circuit keeps it from running when one of them fails.
	return CheckMetaMaterials() && CheckMaterialLists() && CheckWrites();
}

// The lists live inside the container, so the instances' pointers have to be cleared before it
// closes. Unload does this with a_bLoaded false. Instances without the streamed-materials flag
// keep the list they have.
void ACellBucket::ResolveMaterialLists(TBOOL a_bLoaded)
{
	for (TINT i = 0; i < m_pCell->instanceCount; i++) {
		Instance& rInstance = m_pCell->instances.Get()[i];
		if (!(rInstance.m_uiFlags & InstanceFlags_StreamedMaterials)) continue;
		rInstance.materials = a_bLoaded ? static_cast<InstanceMaterialList*>(m_pVRB->GetSymbol(rInstance.symbol)) : TNULL;
	}
}

TMaterialRecord* ACellBucket::OnMetaMaterialCreated(TMaterialRecord* a_pRecord, void* a_pUserData)
{
	// The user data is the bucket that InitialiseAssets passed along with the hook, so infos and
	// animations come out of that bucket's pools. The record is handed back unchanged.
	ACellBucket* pBucket = static_cast<ACellBucket*>(a_pUserData);
	if (AMaterialManager* pManager = AMaterialManager::GetSingleton())
		pManager->GetOrCreateMaterialInfo(a_pRecord, pBucket->m_pMatInfoPool, pBucket->m_pUVAnimPool);
	return a_pRecord;
}

void ACellBucket::OnMetaMaterialDestroyed(void* a_pUserData, TMaterialRecord* a_pRecord)
{
	ACellBucket* pBucket = static_cast<ACellBucket*>(a_pUserData);
	if (AMaterialManager* pManager = AMaterialManager::GetSingleton())
		pManager->ReleaseMaterialInfo(a_pRecord, pBucket->m_pMatInfoPool);
}

void ACellBucket::OnWorldMaterialCreated(Varen::TWorldMaterial* a_pMaterial, const void* a_pMetaMaterial)
{
	// This callback gets no user data, so the bucket comes from ms_pHookBucket, which
	// InitialiseAssets sets around the asset creation. Outside that span, or without a material
	// manager, the material's user data is null.
	AMaterialManager* pManager = AMaterialManager::GetSingleton();
	const TMaterialRecord* pMetaMaterial = static_cast<const TMaterialRecord*>(a_pMetaMaterial);
	a_pMaterial->SetUserData((pManager != TNULL && ms_pHookBucket != TNULL)
	                             ? pManager->FindMaterialInfo(pMetaMaterial, ms_pHookBucket->m_pMatInfoPool)
	                             : TNULL);
}

void ACellBucket::OnWorldMaterialDestroyed(Varen::TWorldMaterial* a_pMaterial)
{
	a_pMaterial->SetUserData(TNULL);
}

// The hooks are shared by the whole game, so they are set just before InitAssets and cleared right
// after it. Left in place, they would put the materials of another load into this bucket's pools.
// The flag tells Unload that there are assets to take down.
void ACellBucket::InitialiseAssets()
{
	TASSERT(m_pMatInfoPool->IsUsedEmpty());
	TASSERT(m_pUVAnimPool->IsUsedEmpty());
	Varen::TWorldShader* pWorldShader = Varen::TWorldShader::GetSingleton();
	ms_pHookBucket = this;
	Varen::TMaterialManager::SetCreateHook(&OnMetaMaterialCreated, this);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialCreatedCallback(&OnWorldMaterialCreated);
	Varen::TAssetInit::InitAssets(m_pVRB, TTRUE, 1);
	m_uiBucketFlags |= BUCKETFLAG_AssetsInitialised;
	Varen::TMaterialManager::SetCreateHook(TNULL, TNULL);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialCreatedCallback(TNULL);
	ms_pHookBucket = TNULL;
}

// Mirror of InitialiseAssets: the destroy hooks are set for this one call, so that the infos go
// back to the pool they came from. The container must still be open, and the asserts at the end
// catch an info or animation that was not returned.
void ACellBucket::DeinitialiseAssets()
{
	Varen::TWorldShader* pWorldShader = Varen::TWorldShader::GetSingleton();
	Varen::TMaterialManager::SetDestroyHook(&OnMetaMaterialDestroyed, this);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialDestroyedCallback(&OnWorldMaterialDestroyed);
	Varen::TAssetInit::DeinitAssets(m_pVRB);
	Varen::TMaterialManager::SetDestroyHook(TNULL, TNULL);
	if (pWorldShader != TNULL) pWorldShader->SetMaterialDestroyedCallback(TNULL);
	TASSERT(m_pMatInfoPool->IsUsedEmpty());
	TASSERT(m_pUVAnimPool->IsUsedEmpty());
	m_uiBucketFlags &= ~BUCKETFLAG_AssetsInitialised;
}

TBOOL ACellBucket::OnLoaded()
{
	TASSERT(m_pCell != TNULL && m_pVRB != TNULL);
	// The file is checked in full before InitialiseAssets, because from there on its records are
	// written into. A false result can leave assets initialised and the loading flag set; Unload
	// clears both.
	if (m_pCell == TNULL || m_pVRB == TNULL || !CheckFile()) return TFALSE;
	InitialiseAssets();
	ResolveMaterialLists(TTRUE);
	// A cell whose model is missing builds nothing more; the caller unloads what was made.
	if ((m_pCell->m_uiFlags & CellFlag_StreamedModel) && !BuildCellModel()) return TFALSE;
	// Set last, so a cell does not count as loaded until its assets, lists and model are all in
	// place.
	m_pCell->m_uiFlags = (m_pCell->m_uiFlags & ~CellRuntimeFlag_Loading) | CellRuntimeFlag_Loaded;
	return TTRUE;
}

TBOOL ACellBucket::FormatModelName(TCHAR* a_szName, TINT a_iSize) const
{
	// A cell named "City_01" gives "city_01.txs". A name cut by the buffer returns false, as the
	// shortened name could belong to another model.
	const TINT iLength = snprintf(a_szName, size_t(a_iSize), "%s.txs", m_pCell->name.Get());
	for (TCHAR* p = a_szName; *p != '\0'; p++) *p = TCHAR(tolower(static_cast<unsigned char>(*p)));
	return iLength > 0 && iLength < a_iSize;
}

TBOOL ACellBucket::BuildCellModel()
{
	TCHAR szName[MODEL_NAME_SIZE];
	Varen::TModelManager* pModels = Varen::TModelManager::GetSingleton();
	Varen::TModelPtr pModelPtr = (FormatModelName(szName, MODEL_NAME_SIZE) && pModels != TNULL) ? pModels->FindModel(szName)
	                                                                                          : Varen::TModelPtr();
	Varen::TModel* pModel = pModelPtr.IsValid() ? pModelPtr.Get() : TNULL;
	if (pModel == TNULL || !pModel->IsCreated() || pModel->GetLODCount() <= 0)
		return Refuse("its model '%s' is not loaded", szName);
	// The engine model made from a container's record stays bound to it: no reference to take.
	CellStreamData* pStream = m_pCell->streamData;
	Varen::TModelInstance* pInstance = pModel->CreateInstance();
	if (pInstance == TNULL) return Refuse("no instance of its model '%s'", szName);
	// Stored before the collision is built, because BuildCellCollision fetches the instance from
	// the stream data. It also puts the instance where DestroyCellModel will find it.
	pStream->modelInstance = pInstance;
	if (AMaterialManager* pManager = AMaterialManager::GetSingleton()) pManager->AssignMaterialInfos(pModel, m_pMatInfoPool);

	Varen::TMatrix44 oTransform;
	// One copy of the cell's transform places the collision, the model instance and the visibility
	// data, so the three agree.
	memcpy(&oTransform, m_pCell->transform.Get(), sizeof(oTransform));
	if (pModel->GetNumCollisionModels() > 0 && (m_pCell->m_uiFlags & CellFlag_Collision))
		BuildCellCollision(&oTransform);
	pInstance->GetTransform().SetMatrix(oTransform);
	if (Varen::TWorldVISData::World* pWorld = FindCellWorld(pModel)) {
		Varen::TWorldVIS* pVIS = new (m_heap) Varen::TWorldVIS;
		pVIS->Create(pWorld, &oTransform);
		pStream->worldVis = pVIS;
	}

	Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	for (TINT i = 0; i < rLOD.m_iMeshCount; i++) {
		Varen::TMesh* pMesh = rLOD.m_ppMeshes[i];
		if (pMesh == TNULL || !pMesh->IsA(&TGetClass(Varen::TWorldMesh))) continue;
		Varen::TWorldMaterial* pMaterial = static_cast<Varen::TWorldMesh*>(pMesh)->GetMaterial();
		if (pMaterial == TNULL || !pMaterial->IsA(&TGetClass(TWorldMaterialHAL)) || pMaterial->GetName() == TNULL) continue;
		TWorldMaterialHAL* pMat = static_cast<TWorldMaterialHAL*>(pMaterial);
		// Light mapping is recognised by stage 1 reading UV stream 1. Meshes that share a material
		// bring it here more than once: after the first swap stage 1 reads stream 0, the test is
		// false and the stages are not swapped back.
		ApplyNameRules(pMat, pMat->GetName(), pMat->GetUVStream(1) == 1, TFALSE);
	}
	return TTRUE;
}

Varen::TWorldVISData::World* ACellBucket::FindCellWorld(const Varen::TModel* a_pModel) const
{
	// The engine model keeps its asset record untyped: it is a world record when it is one of
	// the file's "twld" symbols.
	const void* pRecord = a_pModel->GetAssetRecord();
	// The record is compared by address with the "twld" symbols, and only a match makes the cast
	// below valid. No match gives null, and the cell then gets no visibility object.
	const TINT iSymbols = m_pVRB->GetNumSymbols();
	for (TINT i = 0; pRecord != TNULL && i < iSymbols; i++) {
		const TCHAR* szName = m_pVRB->GetSymbolNameByIndex(i);
		if (szName == TNULL || strncmp(szName, WORLD_MODEL_TAG, 4) != 0) continue;
		if (m_pVRB->GetSymbolAddress(m_pVRB->GetSymbolByIndex(i)) != pRecord) continue;
		// The record's world list was checked when the model was made from it.
		const Varen::TWorldVISData::WorldList* pList = static_cast<const Varen::TWorldModelRecord*>(pRecord)->m_pWorldList;
		// Only the first world of the list is used, and it must hold at least one cell. Otherwise
		// the result is null, as for a model without a world list.
		if (pList == TNULL || pList->m_iNumWorlds <= 0) return TNULL;
		Varen::TWorldVISData::World* pWorld = pList->m_ppWorlds.Get()[0];
		return (pWorld != TNULL && pWorld->m_iNumCells > 0) ? pWorld : TNULL;
	}
	return TNULL;
}

void ACellBucket::BuildCellCollision(const Varen::TMatrix44* a_pTransform)
{
	CellStreamData* pStream = m_pCell->streamData;
	Varen::TModelInstance* pInstance = static_cast<Varen::TModelInstance*>(pStream->modelInstance.Get());
	const Varen::TModel* pModel = pInstance->GetModel().Get();
	TASSERT(pModel->GetNumCollisionModels() > 0);
	ACollisionInstance2* pCollision = new (m_heap) ACollisionInstance2;
	pCollision->SetOwner(pInstance, TNULL);
	const ACollisionOwner oOwner = {ACollisionOwnerKind::TerrainCell, pStream};
	pCollision->Create(pModel, oOwner, TFALSE, 0, TNULL);
	// The transform is set before the bodies join the simulation, so they enter it at the cell's
	// place. The batch calls around the insertion are made in pairs, and only when there is a
	// physics manager.
	pCollision->UpdateTransform(*a_pTransform);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL) pPhysics->BeginBatch();
	pCollision->AddToSimulation(ACollisionInstance2::BODYKIND_All);
	if (pPhysics != TNULL) pPhysics->EndBatch();
	pStream->collision = pCollision;
	pStream->collisionObject = new (m_heap) ACollisionObject(TNULL, ACollisionObject::OwnerType::World, 255);
}

void ACellBucket::DestroyCellModel()
{
	// Also runs for a cell that failed before its model was built, so the stream data's pointers
	// may be null; deleting null does nothing. They are set to null at the end, which leaves
	// nothing to delete twice.
	CellStreamData* pStream = m_pCell->streamData;
	ACollisionObject* pObject = static_cast<ACollisionObject*>(pStream->collisionObject.Get());
	// No motor may keep the cell's ground cached.
	if (AGndMotorList* pMotors = AGndMotorList::GetSingleton()) pMotors->OnCollisionObjectRemoved(pObject);
	delete pObject;
	// The collision leaves the simulation before it is deleted, and goes before the model instance
	// because that instance is its owner.
	if (ACollisionInstance2* pCollision = static_cast<ACollisionInstance2*>(pStream->collision.Get())) {
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
		if (pPhysics != TNULL) pPhysics->BeginBatch();
		pCollision->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
		if (pPhysics != TNULL) pPhysics->EndBatch();
		delete pCollision;
	}
	delete static_cast<Varen::TWorldVIS*>(pStream->worldVis.Get());
	delete static_cast<Varen::TModelInstance*>(pStream->modelInstance.Get());
	pStream->modelInstance = TNULL;
	pStream->collision = TNULL;
	pStream->collisionObject = TNULL;
	pStream->worldVis = TNULL;
}

// Accepts a cell at any stage of loading, from one with only a container to a complete one.
// Materials go first, since their user data points at infos that DeinitialiseAssets returns to the
// pool. The model instance follows, because its model was made from the container's record.
void ACellBucket::Unload()
{
	FreeMaterials();
	if (m_pCell != TNULL) {
		m_pCell->m_uiFlags &= ~(CellRuntimeFlag_Loaded | CellRuntimeFlag_Loading | CellRuntimeFlag_CancelLoad);
		if (m_pCell->m_uiFlags & CellFlag_StreamedModel) DestroyCellModel();
	}
	if (m_pVRB != TNULL) {
		// A cell refused by CheckFile has no assets yet, so its container is just closed. For the
		// others the lists are let go and the assets taken down while the container is still open.
		if (m_uiBucketFlags & BUCKETFLAG_AssetsInitialised) {
			if (m_pCell != TNULL) ResolveMaterialLists(TFALSE);
			DeinitialiseAssets();
		}
		m_pVRB->Close();
		delete m_pVRB;
		m_pVRB = TNULL;
	}
	Reset();
}

// Instance materials

// The pattern a painted building shows, the texture grown grass wears and the swap list of an
// instance whose textures are swapped: what a cell that streams in again must not lose.
struct ACellBucket::KindValues
{
	// These pointers are borrowed, not owned. They are read once per SetupInstanceMaterials call
	// and used for the materials built in it.
	const ABuildingInstance* m_pPatterned = TNULL;
	const TCHAR* m_szGrownTexture = TNULL;
	const ATextureSwapInstance::TextureSwap* m_pSwaps = TNULL;
};

namespace {

ACellBucket::KindValues ReadKindValues(const Instance* a_pInstance)
{
	ACellBucket::KindValues oKind;
	switch (a_pInstance->GetType()) {
	case InstanceType_Building:
		if (const ABuildingInstance* pBuilding = ABuildingManager::AsBuilding(a_pInstance)) {
			// A painted building without a pattern set, index -1, gets no pattern stage.
			if ((pBuilding->m_uiFlags & ABuildingInstance::Flags_Painted) && pBuilding->m_iPatternSet != -1)
				oKind.m_pPatterned = pBuilding;
		}
		break;
	case InstanceType_Grass:
		if (const AGrassInstance* pGrass = AGrassInstance::Of(a_pInstance)) {
			if (pGrass->IsGrown()) oKind.m_szGrownTexture = AGrassInstance::GetGrownTextureName(a_pInstance);
		}
		break;
	case InstanceType_TextureSwap:
		if (a_pInstance->m_uiFlags & InstanceFlags_Swapped) oKind.m_pSwaps = ATextureSwapInstance::GetSwapList(a_pInstance);
		break;
	default: break;
	}
	return oKind;
}

// The pattern stage of a painted building, laid at the building's texture scale. Without a
// texture-scale entry no pattern can be laid.
void AddPatternStage(TWorldMaterialHAL* a_pMat, const ABuildingInstance& a_rBuilding)
{
	// The pattern goes behind the stages already laid: with a base and a light map it takes stage
	// 2 and the count becomes 3. The light-map swap made later by ApplyNameRules touches only the
	// first two, so the pattern then keeps its place.
	const TINT iStage = a_pMat->GetTextureNum();
	TASSERT_SITE(iStage < ACellBucket::MAX_STAGES, "iNumTextures < TWorldMaterial::TEXTURETYPE_NUMOF", "TASSERT");
	const TINT iScale = a_rBuilding.m_iTexScaleIndex;
	if (iStage >= ACellBucket::MAX_STAGES || iScale < 0 || iScale >= Varen::TWorldShaderHAL::MAX_TEX_SCALES) return;
	APaintNeighbours& rNeighbours = APaintNeighbours::Get();
	a_pMat->SetTextureNum(iStage + 1);
	a_pMat->SetTexture(iStage, rNeighbours.GetPatternTexture(a_rBuilding.m_iPatternSet));
	a_pMat->SetMultiPassBlendType(iStage, rNeighbours.GetPatternBlendType(a_rBuilding.m_iPatternSet));
	a_pMat->SetUserDataIndex(TWorldMaterialHAL::UData_1, iScale);
	a_pMat->SetTexCoordGen(iStage, TWorldMaterialHAL::TEXCOORDGEN_SCALE);
	Varen::TWorldShader* pShader = Varen::TWorldShader::GetSingleton();
	if (pShader == TNULL || !pShader->IsA(&TGetClass(Varen::TWorldShaderHAL))) return;
	Varen::TWorldShaderHAL::TexScale& rScale = static_cast<Varen::TWorldShaderHAL*>(pShader)->GetTexScale(iScale);
	rScale.x = a_rBuilding.m_afTexScale[0];
	rScale.y = a_rBuilding.m_afTexScale[1];
}

// Grown grass wears its grown texture in stage 0; a swapped instance the replacement of the
// texture stage 0 shows.
void ApplyKindTexture(TWorldMaterialHAL* a_pMat, const ACellBucket::KindValues& a_rKind)
{
	// Has to run while stage 0 still holds the texture BuildMaterial laid there, since
	// ApplyNameRules may move it to stage 1 afterwards. A grown texture ends the work here without
	// a look at the swaps.
	if (a_rKind.m_szGrownTexture != TNULL) {
		a_pMat->SetTexture(0, FindTexture(a_rKind.m_szGrownTexture));
		return;
	}
	const TTexture* pStage0 = a_rKind.m_pSwaps != TNULL ? a_pMat->GetTexture(0) : TNULL;
	const TCHAR* szStage0 = pStage0 != TNULL ? pStage0->GetName() : TNULL;
	if (szStage0 == TNULL) return;
	for (const ATextureSwapInstance::TextureSwap* pSwap = a_rKind.m_pSwaps; pSwap != TNULL; pSwap = pSwap->m_pNext) {
		// Names are compared exactly, upper and lower case included, and the first match ends the
		// walk. Without a match stage 0 keeps its texture.
		if (pSwap->m_szMatchName.Get() == TNULL || strcmp(pSwap->m_szMatchName, szStage0) != 0) continue;
		a_pMat->SetTexture(0, pSwap->GetTexture());
		return;
	}
}

// A building or landmark holding a glint slot shows its paint glint again: always while a paint
// challenge runs (except on the doorway), otherwise only when it is boss-linked.
void AttachPaintGlint(const Instance* a_pInstance)
{
	const TUINT32 uiType = a_pInstance->GetType();
	if (uiType != InstanceType_Building && uiType != InstanceType_Landmark) return;
	ABuildingInstance* pGlinting = ABuildingManager::AsBuilding(a_pInstance);
	// Slots 8 to 90 count, both ends included. An index outside that range means there is no glint
	// to show again.
	if (pGlinting == TNULL || pGlinting->m_iGlintIndex < GLINT_FIRST || pGlinting->m_iGlintIndex > GLINT_LAST) return;
	APaintNeighbours& rNeighbours = APaintNeighbours::Get();
	const TCHAR* szModel = a_pInstance->m_szModel;
	const TBOOL bDoorway = szModel != TNULL && strcmp(szModel, DOORWAY_MODEL) == 0;
	const TBOOL bBossLinked = (pGlinting->m_uiFlags & ABuildingInstance::Flags_BossLinked) != 0;
	// With a challenge running, an unlinked doorway stops here and another unlinked building goes
	// on. With no challenge both stop, and a boss-linked one goes on in either case.
	if ((!rNeighbours.IsPaintChallengeRunning() || bDoorway) && !bBossLinked) return;
	rNeighbours.AttachGlint(pGlinting, pGlinting->m_iGlintIndex);
}

} // namespace

// The used list holds what the bucket borrowed from ATerrain2, and popping an entry before handing
// it back leaves the list free to take it again later. If the terrain is already gone, the entries
// are just unlinked.
void ACellBucket::FreeMaterials()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	while (!m_oUsedList.IsEmpty()) {
		ATerrain2::MaterialEntry* pEntry = m_oUsedList.PopFront();
		if (pTerrain != TNULL) pTerrain->FreeMaterial(pEntry);
	}
}

// Searches this bucket's own list in the order the materials were built and takes the first fit.
// Entries built without a_bShare are passed over even when the name matches. Null tells the caller
// to build a new material.
ATerrain2::MaterialEntry* ACellBucket::FindShared(const TCHAR* a_szName, const InstanceMaterialEntry& a_rEntry) const
{
	for (auto it = m_oUsedList.Begin(); it != m_oUsedList.End(); ++it) {
		if (!(it->m_uiMaterialFlags & ATerrain2::MaterialEntry::MATFLAG_Shareable)) continue;
		TWorldMaterialHAL* pMaterial = it->m_pMaterial;
		if (pMaterial == TNULL || pMaterial->GetName() == TNULL || strcmp(pMaterial->GetName(), a_szName) != 0) continue;
		TTexture* pStage1 = pMaterial->GetTextureNum() >= 2 ? pMaterial->GetTexture(1) : TNULL;
		if (!IsWindow(a_szName) && pStage1 != TNULL) {
			const TCHAR* szLightMap = a_rEntry.lightMap;
			const TCHAR* szStage1 = pStage1->GetName();
			if (szLightMap != TNULL && szStage1 != TNULL && strcmp(szLightMap, szStage1) == 0) return it.Get();
			continue;
		}
		// Windows and materials with a single stage are told apart by the flag BuildMaterial
		// stored: a light-mapped entry takes a light-mapped material, an unlit entry an unlit one.
		const TBOOL bLightMapped = (it->m_uiMaterialFlags & ATerrain2::MaterialEntry::MATFLAG_LightMapped) != 0;
		if ((a_rEntry.lightMap.Get() != TNULL) == bLightMapped) return it.Get();
	}
	return TNULL;
}

ATerrain2::MaterialEntry* ACellBucket::BuildMaterial(const InstanceMaterialEntry& a_rEntry, TBOOL a_bShare,
                                                     const KindValues& a_rKind)
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	ATerrain2::MaterialEntry* pEntry = pTerrain != TNULL ? pTerrain->AllocMaterial() : TNULL;
	if (pEntry == TNULL) return TNULL;
	// Linked before anything else is done, so FreeMaterials returns the entry even when it turns
	// out to have no material. The two flags set next are what FindShared later goes by.
	m_oUsedList.PushBack(pEntry);
	const TBOOL bLightMapped = a_rEntry.lightMap.Get() != TNULL;
	if (a_bShare) pEntry->m_uiMaterialFlags |= ATerrain2::MaterialEntry::MATFLAG_Shareable;
	if (bLightMapped) pEntry->m_uiMaterialFlags |= ATerrain2::MaterialEntry::MATFLAG_LightMapped;
	TWorldMaterialHAL* pMat = pEntry->m_pMaterial;
	if (pMat == TNULL) return pEntry;

	const TCHAR* szName = a_rEntry.name;
	TMaterialRecord* pMeta = FindMetaMaterial(szName);
	// A first count only; the number of stages really filled replaces it below.
	pMat->SetTextureNum(bLightMapped ? 2 : 1);
	TTexture* pFirst = pMeta != TNULL ? pMeta->GetTexture(0) : TNULL;
	pMat->SetFlags(Varen::TMaterial::FLAGS_ALPHA_TEXTURE, pFirst != TNULL && pFirst->HasAlphaFlag());
	pMat->SetName(szName);
	pMat->SetBlendMode(0);

	// Stages: the meta material's textures, the light map, then its further pass textures.
	TINT iPass = 0;
	TBOOL bTooMany = TFALSE;
	const TINT iBase = pMeta != TNULL ? pMeta->GetNumTextures() : 0;
	// iPass counts the stages filled so far across all three steps. A material with 1 texture, 3
	// textured passes and a light map gets the texture in stage 0, the light map in stage 1 and
	// passes 1 and 2 in stages 2 and 3, as long as MAX_STAGES allows.
	for (TINT h = 0; h < iBase; h++, iPass++) {
		if (iPass >= MAX_STAGES) {
			bTooMany = TTRUE;
			break;
		}
		TTexture* pTexture = pMeta->GetTexture(h);
		pMat->SetTexture(iPass, pTexture);
		pMat->SetUVStream(iPass, 0);
		if (pTexture != TNULL && pTexture->HasAlphaFlag()) pMat->SetBlendMode(BLENDMODE_TRANSPARENT);
		if (h < pMeta->GetNumPasses()) pMat->SetMultiPassBlendType(iPass, pMeta->GetPassValue2(h));
	}
	// Kept apart from bLightMapped, because an entry may name a light map that no longer finds a
	// stage. ApplyNameRules must be told about the stage, not the wish.
	TBOOL bLightMapStage = TFALSE;
	if (bLightMapped && !bTooMany) {
		bLightMapStage = iPass < MAX_STAGES;
		if (!bLightMapStage) bTooMany = TTRUE;
		else {
			pMat->SetTexture(iPass, FindTexture(a_rEntry.lightMap));
			pMat->SetUVStream(iPass, 1);
			pMat->SetMultiPassBlendType(iPass, MPBT_LIGHTMAP);
			iPass++;
		}
	}
	// Starts at iBase because lower passes were paired with the meta material's textures in the
	// first loop. A pass without a texture name uses up no stage, so pass and stage numbers can
	// drift apart.
	for (TINT h = iBase; pMeta != TNULL && h < pMeta->GetNumPasses() && !bTooMany; h++) {
		const TCHAR* szTexture = pMeta->GetPassTextureName(h);
		if (szTexture == TNULL) continue;
		if (iPass >= MAX_STAGES) {
			bTooMany = TTRUE;
			break;
		}
		pMat->SetTexture(iPass, FindTexture(szTexture));
		pMat->SetMultiPassBlendType(iPass, pMeta->GetPassValue2(h));
		iPass++;
	}
	if (bTooMany)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Terrain material '%s' needs more than %d texture stages: the rest are left out", szName, MAX_STAGES);
	// The count is at least 1, even when nothing was laid.
	pMat->SetTextureNum(iPass > 0 ? iPass : 1);

	// Stickers count as glass too, so neither they nor windows take a building's pattern. The flag
	// is written in both cases, so it does not depend on what the material held before.
	const TBOOL bGlass = IsWindow(szName) || StartsWith(szName, "sticker");
	if (!bGlass && a_rKind.m_pPatterned != TNULL) AddPatternStage(pMat, *a_rKind.m_pPatterned);
	pMat->SetFlags(MATERIALFLAG_GLASS, bGlass);
	ApplyKindTexture(pMat, a_rKind);
	// The blend mode of pass 0 replaces the one chosen above from a texture's alpha flag. The name
	// rules run after this and have the last word: a "transp_" name ends up transparent whatever
	// the pass asks for.
	if (pMeta != TNULL && pMeta->GetNumPasses() > 0) {
		pMat->SetBlendMode(pMeta->GetPassBlendMode(0));
		SetOrderTable(pMat, pMeta->GetShaderIndex());
		// The material flag of the meta material's mode value (4, 1 or 2) is not set: the
		// engine's meta-material record names no such field.
	}
	pMat->SetUserData(pMeta != TNULL && AMaterialManager::GetSingleton() != TNULL
	                      ? AMaterialManager::GetSingleton()->FindMaterialInfo(pMeta, m_pMatInfoPool)
	                      : TNULL);

	// A material whose light map found no stage is drawn as it is.
	ApplyNameRules(pMat, szName, bLightMapStage, TTRUE);
	return pEntry;
}

// Needs the list that ResolveMaterialLists set and the infos made by InitialiseAssets, so it
// belongs between OnLoaded and Unload. An instance without a list is left alone, glint included.
void ACellBucket::SetupInstanceMaterials(Instance* a_pInstance)
{
	InstanceMaterialList* pList = a_pInstance->materials;
	if (pList == TNULL) return;
	FixEntryNames(pList, a_pInstance);
	// Read once, before the loop, since painting, growth and swaps belong to the instance and are
	// the same for all its entries.
	const KindValues oKind = ReadKindValues(a_pInstance);
	if (TTexture* pSphereMap = FindTexture(WINDOW_SPHEREMAP)) pSphereMap->SetWrap(TTexture::ADDRESS_CLAMP, TTexture::ADDRESS_CLAMP);

	const TUINT32 uiType = a_pInstance->GetType();
	const TBOOL bLightMapped = (a_pInstance->m_uiFlags & InstanceFlags_LightMapped) != 0;
	for (TINT i = 0; i < pList->count; i++) {
		InstanceMaterialEntry& rEntry = pList->entries.Get()[i];
		const TCHAR* szName = rEntry.name;
		TBOOL bShare = TFALSE;
		switch (uiType) {
		case InstanceType_Building: bShare = !bLightMapped || IsWindow(szName); break;
		case InstanceType_Tree: bShare = TTRUE; break;
		case InstanceType_ToggleVis: bShare = !(a_pInstance->m_uiFlags & InstanceFlags_GlowOnVisToggle); break;
		// Grass and texture-swap instances take stage 0 from their own state. A shared material
		// would show one instance's grown or swapped texture on others, so each entry gets a
		// material of its own.
		case InstanceType_Landmark:
		case InstanceType_Grass:
		case InstanceType_TextureSwap: bShare = TFALSE; break;
		default: bShare = TTRUE; break;
		}
		ATerrain2::MaterialEntry* pEntry = bShare ? FindShared(szName, rEntry) : TNULL;
		if (pEntry == TNULL) pEntry = BuildMaterial(rEntry, bShare, oKind);
		// The entry borrows the material, which the used list keeps until FreeMaterials; several
		// entries may hold the same one. It is null when no material could be had from the
		// terrain.
		rEntry.material = pEntry != TNULL ? pEntry->m_pMaterial : TNULL;
	}
	AttachPaintGlint(a_pInstance);
}
