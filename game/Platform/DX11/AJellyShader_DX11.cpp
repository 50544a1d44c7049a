/*
 * Runs a paint change on a building or a patch of grass as a transition held in one of a few
 * slots, each with its own copy of the animated solids. Create fills a pool of material records
 * and hands some to the solids, and Destroy undoes this in reverse. StartTransition picks the next
 * slot, finishes whatever still occupies it, then derives the solid's placement, the projector and
 * the pattern scale from the target's box and world matrix. FinishTransition is the common way
 * out: it shows the target in its new colour and frees the slot. The slot index, the grass count
 * and the texture-scale counter are shared by these calls and go back to zero in ResetAll.
 */
#include "game/Shaders/AJellyShader.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Platform/DX11/AJellyShader_DX11.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using namespace AJellyShaderDX11;

namespace {

// Horizontal scale of a drip solid per unit of building half extent (the fast drip's own), its
// vertical scale per unit of half height; the grass cone's horizontal and fixed vertical scale.
constexpr TFLOAT DRIP_WIDTH_SCALE = 8.4f;
constexpr TFLOAT FAST_DRIP_WIDTH_SCALE = 6.0f;
constexpr TFLOAT DRIP_HEIGHT_SCALE = 2.65f;
constexpr TFLOAT CONE_WIDTH_SCALE = 12.0f;
constexpr TFLOAT CONE_HEIGHT = 24.0f;
// Compared with a squared length, so an axis counts as vertical once its horizontal part is
// shorter than about 0.001.
constexpr TFLOAT VERTICAL_AXIS_EPSILON = 1e-6f;
// Projector: greatest height between target and hero, distance per unit of average half width
// (tan 75 degrees), greatest distance and drop per unit of distance.
constexpr TFLOAT PROJECTOR_MAX_RISE = 10.0f;
// The two halves cancel out to 3.732051 per unit of average half width, so the cap of 30 takes
// over from a width of about 8.04.
constexpr TFLOAT PROJECTOR_DISTANCE_SCALE = 0.5f * 3.732051f * 2.0f;
constexpr TFLOAT PROJECTOR_MAX_DISTANCE = 30.0f;
constexpr TFLOAT PROJECTOR_DROP = 0.3f;
constexpr TFLOAT PROJECTOR_HALF_FOV = 20.0f * 3.14159265f / 180.0f;

// Takes a point through the full matrix, translation included; the w passed in is ignored and the
// result carries w = 1.
TVector4 Transform(const TMatrix44& a_rMatrix, const TVector4& a_rvPoint)
{
	TVector3 vOut;
	TMatrix44::TransformVector(vOut, a_rMatrix, TVector3(a_rvPoint.x, a_rvPoint.y, a_rvPoint.z));
	return TVector4(vOut.x, vOut.y, vOut.z, 1.0f);
}

// Turns a direction or an extent; w is forced to 0 so that the vector is treated as a direction
// whatever its fourth component held.
TVector4 Rotate(const TMatrix44& a_rMatrix, const TVector4& a_rvVector)
{
	TVector4 vOut;
	TMatrix44::RotateVector(vOut, a_rMatrix, TVector4(a_rvVector.x, a_rvVector.y, a_rvVector.z, 0.0f));
	return vOut;
}

TBOOL JellyShaderIsSinglePlayer()
{
	return APaintNeighbours::Get().GetMultiPlayerGameType() == APaintNeighbours::GAMETYPE_MP_NONE;
}

} // namespace

// Setting up and tearing down

AJellyShader::AJellyShader()
    : m_iCurrentConfig(0), m_apSavedSolidMats(), m_apSplatTextures(), m_iCurTexScale(0), m_iGrassCount(0),
      m_bCreated(TFALSE)
{
	// Gives each slot the projected-texture record of its own number, the same pairing
	// SetUpProjector writes again at each start.
	for (TINT i = 0; i < NUM_CONFIGS; i++) m_oBuildingConfigs[i].m_uiProjTexDataIndex = TINT16(i);
	TShader* pWorldShader = TWorldShader::GetSingleton();
	// The world shader has to exist before this object is built. One failed table stops both
	// loops, so the tables after it stay uncreated.
	TBOOL bResult = pWorldShader != TNULL;
	for (TINT i = 0; bResult && i < scm_NumJellyOrderTables; i++)
		bResult = m_aJellyOrderTables[i].Create(pWorldShader, s_aiJellyPriorities[i], 255);
	for (TINT i = 0; bResult && i < scm_NumWindowOrderTables; i++)
		bResult = m_aWindowOrderTables[i].Create(pWorldShader, s_aiWindowPriorities[i], 255);
	TASSERT(bResult);
}

AJellyShader::~AJellyShader() = default;

// Must run once before the resources are used; a second call asserts and otherwise changes
// nothing. The pool has to be filled before CreateSolids, which draws its records from it.
TBOOL AJellyShader::Create()
{
	TASSERT(!m_bCreated);
	if (m_bCreated) return TTRUE;
	m_bCreated = TTRUE;
	TWorldMaterialHAL::s_pfnSetBlendModeCallback = OnSetBlendMode;
	TWorldMaterialHAL::s_pfnPreRenderCallback = OnPreRender;

	TWorldShader* pWorldShader = TWorldShader::GetSingleton();
	for (AllocRecord& rRecord : m_oMatAlloc) {
		TWorldMaterial* pMaterial = pWorldShader != TNULL ? pWorldShader->CreateMaterial("jelly") : TNULL;
		TASSERT(pMaterial != TNULL && pMaterial->IsA(&TGetClass(TWorldMaterialHAL)));
		// The cast below is valid only for this platform's material class, so the type is checked
		// first. A record whose material could not be made still joins the free list, with a null
		// pointer, which keeps the pool's size constant for the count in Destroy.
		if (pMaterial != TNULL && pMaterial->IsA(&TGetClass(TWorldMaterialHAL))) {
			rRecord.m_pWorldMat = static_cast<TWorldMaterialHAL*>(pMaterial);
			rRecord.m_pWorldMat->Create(TWorldMaterialHAL::BLENDMODE_JELLY);
		}
		rRecord.m_pSkinMat = TNULL;
		m_oMatFreeList.PushFront(&rRecord);
	}

	CreateSolids();

	TTextureManager* pTextures = TTextureManager::GetSingleton();
	for (TINT i = 0; i < NUM_SPLAT_TEXTURES; i++) {
		// A texture that is not found leaves a null entry, which GetSplatTexture then returns as
		// it is.
		m_apSplatTextures[i] = pTextures != TNULL ? pTextures->FindTexture(s_aszSplatTextures[i]) : TNULL;
		if (m_apSplatTextures[i] != TNULL)
			m_apSplatTextures[i]->SetWrap(TTexture::ADDRESS_CLAMP, TTexture::ADDRESS_CLAMP);
	}
	return TTRUE;
}

// Prepares each solid in three steps: remember the model's own material, make one instance per
// slot, and move one pool record per mesh and pass into the solid's lists. Separate instances let
// two slots play the same solid at different moments of its animation.
void AJellyShader::CreateSolids()
{
	TModelManager* pModels = TModelManager::GetSingleton();
	for (TINT eSolid = 0; eSolid < NUM_SOLIDS; eSolid++) {
		m_apSavedSolidMats[eSolid] = TNULL;
		if (s_aszSolidModels[eSolid] == TNULL || pModels == TNULL) continue;
		TModel* pModel = pModels->FindModel(s_aszSolidModels[eSolid]).Get();
		// A level without the model runs that kind of transition without its solid.
		if (pModel == TNULL) continue;
		TModelLOD& rLOD = pModel->GetLOD(0);
		rLOD.m_oBoundingSphere.m_fRadius = 0.0f;
		TASSERT(pModel->GetSkeleton() != TNULL && pModel->GetSkeleton()->GetSequenceCount() > 0);
		TASSERT(rLOD.GetMeshCount() == 1);
		// Kept so that DestroySolids can put the model's own material back on the mesh; the model
		// belongs to the model manager and outlives this object's materials.
		if (rLOD.GetMeshCount() > 0 && rLOD.GetMesh(0) != TNULL) m_apSavedSolidMats[eSolid] = rLOD.GetMesh(0)->GetMaterial();

		for (BuildingConfig& rConfig : m_oBuildingConfigs) {
			rConfig.m_apSolids[eSolid] = pModel->CreateInstance();
			if (rConfig.m_apSolids[eSolid] != TNULL)
				rConfig.m_apSolids[eSolid]->SetFlag(TModelInstance::FLAG_DISTANCECULL, TFALSE);
		}

		ASkinShader* pSkinShader = ASkinShader::GetSingleton();
		const TINT iNumMeshes = rLOD.GetMeshCount() < MAX_MESHES ? rLOD.GetMeshCount() : MAX_MESHES;
		for (TINT iMesh = 0; pSkinShader != TNULL && iMesh < iNumMeshes; iMesh++) {
			for (TINT iList = 0; iList < NUM_SOLID_PASSES; iList++) {
				AllocRecord* pRecord = TakeRecord();
				// An exhausted pool ends the whole set-up, not just this solid: the kinds that
				// follow get neither instances nor materials.
				if (pRecord == TNULL) return;
				// A record serves either the world shader or the skin shader. Its world material
				// is destroyed before the skin material replaces it, which is what lets
				// CountWorldRecords and CountSkinRecords tell the two uses apart.
				if (pRecord->m_pWorldMat != TNULL) {
					pRecord->m_pWorldMat->DestroyMaterial();
					pRecord->m_pWorldMat = TNULL;
				}
				ASkinMaterial* pMaterial = pSkinShader->CreateMaterial("jelly_solid");
				TASSERT(pMaterial != TNULL && pMaterial->IsA(&TGetClass(ASkinMaterialHAL)));
				if (pMaterial != TNULL && pMaterial->IsA(&TGetClass(ASkinMaterialHAL))) {
					pRecord->m_pSkinMat = static_cast<ASkinMaterialHAL*>(pMaterial);
					pRecord->m_pSkinMat->Create(ASkinMaterial::BLENDMODE_JELLY);
					// The second argument is the list index plus one, so the material in list 0 is
					// set up with 1 and the one in list 1 with 2.
					pRecord->m_pSkinMat->SetBlendMode(ASkinMaterial::BLENDMODE_JELLY, iList + 1);
				}
				// Queued even if the skin material could not be made, so that Destroy finds the
				// record here and returns it to the pool.
				m_aSolidMaterials[eSolid][iList].PushBack(pRecord);
			}
		}
	}
}

// Expects the slots to be reset already, as DestroySolids asserts, so running transitions have to
// be ended first. May be called without a preceding Create and then reports success.
TBOOL AJellyShader::Destroy()
{
	// A level that ends before its loading made the resources has nothing to give back.
	if (!m_bCreated) return TTRUE;
	m_bCreated = TFALSE;
	// Only its own hooks: the world material's others belong to other classes.
	if (TWorldMaterialHAL::s_pfnSetBlendModeCallback == OnSetBlendMode)
		TWorldMaterialHAL::s_pfnSetBlendModeCallback = TNULL;
	if (TWorldMaterialHAL::s_pfnPreRenderCallback == OnPreRender) TWorldMaterialHAL::s_pfnPreRenderCallback = TNULL;

	// Comes before the materials are destroyed: it puts the saved materials back on the meshes,
	// which could otherwise be left pointing at skin materials that no longer exist.
	DestroySolids();

	for (auto& rLists : m_aSolidMaterials) {
		for (MaterialList& rList : rLists) {
			while (!rList.IsEmpty()) m_oMatFreeList.PushFront(rList.PopFront());
		}
	}
	// With the solids' lists emptied, each record should be back here; a smaller count means that
	// one is still held by some other list.
	TASSERT(m_oMatFreeList.Size() == MAX_MATERIALS);
	// Unlinks the records before the loop below, which asserts that none is still in a list.
	m_oMatFreeList.RemoveAll();
	for (AllocRecord& rRecord : m_oMatAlloc) {
		TASSERT(TFALSE == rRecord.IsLinked());
		if (rRecord.m_pWorldMat != TNULL) rRecord.m_pWorldMat->DestroyMaterial();
		if (rRecord.m_pSkinMat != TNULL) rRecord.m_pSkinMat->DestroyMaterial();
		rRecord.m_pWorldMat = TNULL;
		rRecord.m_pSkinMat = TNULL;
	}
	// The pointers are only forgotten; the textures came from the texture manager and are not
	// destroyed here.
	for (TTexture*& rpTexture : m_apSplatTextures) rpTexture = TNULL;
	return TTRUE;
}

void AJellyShader::DestroySolids()
{
	for (BuildingConfig& rConfig : m_oBuildingConfigs) {
		TASSERT(rConfig.m_bIsReset);
		for (TINT eSolid = 0; eSolid < NUM_SOLIDS; eSolid++) {
			TModelInstance* pSolid = rConfig.m_apSolids[eSolid];
			if (pSolid == TNULL) continue;
			// The model is fetched through the instance, so its material has to be restored before
			// the instance is deleted. Slots share a model, hence the same saved material may be
			// set several times, which does no harm.
			TModel* pModel = pSolid->GetModel().Get();
			if (pModel != TNULL) {
				TModelLOD& rSolidLOD = pModel->GetLOD(0);
				TASSERT(rSolidLOD.GetMeshCount() == 1);
				if (rSolidLOD.GetMeshCount() > 0 && rSolidLOD.GetMesh(0) != TNULL)
					rSolidLOD.GetMesh(0)->SetMaterial(m_apSavedSolidMats[eSolid]);
			}
			delete pSolid;
			rConfig.m_apSolids[eSolid] = TNULL;
		}
	}
}

// Takes a record off the free list; the caller must link it into a list that Destroy empties, or
// the pool comes up short there. Returns null when the pool is empty.
AJellyShader::AllocRecord* AJellyShader::TakeRecord()
{
	TASSERT_MSG(!m_oMatFreeList.IsEmpty(), "!IsEmpty()");
	return m_oMatFreeList.IsEmpty() ? TNULL : m_oMatFreeList.PopFront();
}

TINT AJellyShader::CountSkinRecords() const
{
	TINT iCount = 0;
	for (const AllocRecord& rRecord : m_oMatAlloc) iCount += rRecord.m_pSkinMat != TNULL;
	return iCount;
}

TINT AJellyShader::CountWorldRecords() const
{
	TINT iCount = 0;
	for (const AllocRecord& rRecord : m_oMatAlloc) iCount += rRecord.m_pWorldMat != TNULL;
	return iCount;
}

// Null means either a frame out of range or a texture that was not found at creation, so callers
// have to test the result.
TTexture* AJellyShader::GetSplatTexture(TINT a_iFrame) const
{
	TASSERT(a_iFrame >= 0 && a_iFrame < NUM_SPLAT_TEXTURES);
	return a_iFrame >= 0 && a_iFrame < NUM_SPLAT_TEXTURES ? m_apSplatTextures[a_iFrame] : TNULL;
}

// Queries

TOrderTable* AJellyShader::GetOrderTable(TINT a_iPass)
{
	// Maps a pass to its table, with -1 for the passes that have none: pass 0 uses table 0, passes
	// 1 and 2 have no table, and pass 3 uses table 1. Asking for a pass without a table asserts
	// and gives null.
	static constexpr TINT s_ciIndices[NUM_SHADER_PASSES] = {0, -1, -1, 1, 2, 3, 4};
	TASSERT(0 <= a_iPass && a_iPass < NUM_SHADER_PASSES);
	if (a_iPass < 0 || a_iPass >= NUM_SHADER_PASSES) return TNULL;
	TASSERT(s_ciIndices[a_iPass] != -1);
	return s_ciIndices[a_iPass] != -1 ? &m_aJellyOrderTables[s_ciIndices[a_iPass]] : TNULL;
}

TOrderTable* AJellyShader::GetWindowOrderTable(TINT a_iPass)
{
	// Only passes 4 to 6 have a window table, numbered 0 to 2; the others assert and give null, as
	// in GetOrderTable.
	static constexpr TINT s_ciWindowIndices[NUM_SHADER_PASSES] = {-1, -1, -1, -1, 0, 1, 2};
	TASSERT(0 <= a_iPass && a_iPass < NUM_SHADER_PASSES);
	if (a_iPass < 0 || a_iPass >= NUM_SHADER_PASSES) return TNULL;
	TASSERT(s_ciWindowIndices[a_iPass] != -1);
	return s_ciWindowIndices[a_iPass] != -1 ? &m_aWindowOrderTables[s_ciWindowIndices[a_iPass]] : TNULL;
}

// Tells how many slots are in rotation. With several active cameras it is their number, capped at
// NUM_CONFIGS: two cameras give two slots. With one camera or in single player it is two, or three
// while grass is counted, so the result can shrink between two calls and a stored slot index must
// be checked against it.
TINT AJellyShader::GetNumConfigs() const
{
	TINT iCount = JellyShaderIsSinglePlayer() ? 1 : APaintNeighbours::Get().GetNumActiveCameras();
	if (iCount > NUM_CONFIGS) iCount = NUM_CONFIGS;
	if (iCount > 1) return iCount;
	return m_iGrassCount > 0 ? 3 : 2;
}

// A missing solid, skeleton or animation counts as finished, so a transition without its solid
// does not wait for one. The comparison is strict: an animation standing exactly at its end time
// is still running.
TBOOL AJellyShader::HasAnimationFinished(TModelInstance* a_pSolid)
{
	TSkeletonInstance* pSkeleton = a_pSolid != TNULL ? a_pSolid->GetSkeletonInstance() : TNULL;
	TAnimation* pAnimation = pSkeleton != TNULL ? pSkeleton->IsAnimating(0) : TNULL;
	return pAnimation == TNULL || pAnimation->GetTime() > pAnimation->GetSeqTime();
}

// Looks for the key of the target, not its terrain instance. FinishTransition clears the key, so a
// building stops matching as soon as its slot is freed.
TBOOL AJellyShader::IsBuildingInTransition(const void* a_pBuilding) const
{
	if (a_pBuilding == TNULL) return TFALSE;
	for (const BuildingConfig& rConfig : m_oBuildingConfigs) {
		if (rConfig.m_oBuilding.m_pKey == a_pBuilding) return TTRUE;
	}
	return TFALSE;
}

// Hands out indices in rising order with no way to return a single one; ResetAll starts again from
// 0. When they run out the result is -1, which SetUpTexScale turns into a transition without a
// pattern.
TINT16 AJellyShader::AllocTexScaleIndex()
{
	TASSERT(m_iCurTexScale < TWorldShaderHAL::MAX_TEX_SCALES);
	if (m_iCurTexScale >= TWorldShaderHAL::MAX_TEX_SCALES) return -1;
	return TINT16(m_iCurTexScale++);
}

// Pattern settings

TUINT32 AJellyShader::HashModelName(const TCHAR* a_szName)
{
	TUINT32 uiHash = 0;
	// Each character is taken as signed, so bytes above 127 are added as negative numbers modulo
	// 2^32. For "ab" the steps are 97, then 97 * 17 + 98 = 1747. The hashes stored in the settings
	// are compared with this result, so the arithmetic has to stay exactly as it is.
	for (const TCHAR* p = a_szName; *p != '\0'; p++) uiHash = uiHash * 17u + TUINT32(TINT32(static_cast<signed char>(*p)));
	return uiHash;
}

// Checks that the settings and their entries lie within the loaded block before reading them. The
// outputs are written only on success, so the caller's values survive a TFALSE.
TBOOL AJellyShader::FindPatternSize(const TVRB* a_pVRB, const PatternSettings* a_pSettings, const TCHAR* a_szModel,
                                    TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	if (a_pSettings == TNULL || !TVRBSpan::IsRecord(a_pVRB, a_pSettings, sizeof(PatternSettings))) return TFALSE;
	const PatternSetting* pEntries = a_pSettings->m_pEntries.Get();
	// Held in 64 bits so that a large unsigned count stays positive and fails the range test,
	// instead of turning negative when narrowed.
	const TINT64 iCount = a_pSettings->m_uiCount;
	if (iCount == 0 || iCount > TINT32_MAX ||
	    !TVRBSpan::IsRecordArray(a_pVRB, pEntries, TINT(iCount), sizeof(PatternSetting)))
		return TFALSE;

	// The first entry is the default, used when the model has no name or no entry of its own.
	const PatternSetting* pFound = &pEntries[0];
	if (a_szModel != TNULL) {
		const TUINT32 uiHash = HashModelName(a_szModel);
		for (TINT64 i = 0; i < iCount; i++) {
			const PatternSetting& rEntry = pEntries[i];
			// The hash rejects most entries cheaply. The string is checked against the block only
			// after a match and before strcmp, which would otherwise read through an unchecked
			// pointer; strcmp then settles hash collisions.
			if (rEntry.m_uiHash != uiHash || !TVRBSpan::IsString(a_pVRB, rEntry.m_szModel.Get())) continue;
			if (std::strcmp(rEntry.m_szModel.Get(), a_szModel) == 0) {
				pFound = &rEntry;
				break;
			}
		}
	}
	// A width or height of 0 (or not a number) would make the pattern's scale infinite.
	if (!(pFound->m_fWidth > 0.0f) || !(pFound->m_fHeight > 0.0f)) return TFALSE;
	a_rfWidth = pFound->m_fWidth;
	a_rfHeight = pFound->m_fHeight;
	return TTRUE;
}

// Reads the settings from data block 0 of the current level. A missing level, block or symbol ends
// up as null settings, for which FindPatternSize returns TFALSE.
TBOOL AJellyShader::FindLevelPatternSize(const TCHAR* a_szModel, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	TVRB* pBlock = pLevel != TNULL ? pLevel->GetDataBlock(0) : TNULL;
	const PatternSettings* pSettings =
	    pBlock != TNULL ? static_cast<const PatternSettings*>(pBlock->GetSymbol(PATTERN_SETTINGS_SYMBOL)) : TNULL;
	return FindPatternSize(pBlock, pSettings, a_szModel, a_rfWidth, a_rfHeight);
}

// Geometry of a transition

AJellyShader::Footprint AJellyShader::ComputeFootprint(const TMatrix44& a_rWorld, const TVector4& a_rvExtents,
                                                       TBOOL a_bWorldBox)
{
	Footprint oResult;
	oResult.m_fTurn = 0.0f;
	if (a_bWorldBox) {
		TVector4 vMin(1e30f, 1e30f, 1e30f, 0.0f);
		TVector4 vMax(-1e30f, -1e30f, -1e30f, 0.0f);
		// Bits 0, 1 and 2 of i choose the signs of x, y and z, so the eight values visit each
		// corner once. A box with half extents 2 in x and z, turned 45 degrees about y, yields
		// about 2.83 for both.
		for (TINT i = 0; i < 8; i++) {
			const TVector4 vCorner((i & 1) ? a_rvExtents.x : -a_rvExtents.x, (i & 2) ? a_rvExtents.y : -a_rvExtents.y,
			                       (i & 4) ? a_rvExtents.z : -a_rvExtents.z, 0.0f);
			const TVector4 vTurned = Rotate(a_rWorld, vCorner);
			vMin.x = std::fmin(vMin.x, vTurned.x);
			vMin.y = std::fmin(vMin.y, vTurned.y);
			vMin.z = std::fmin(vMin.z, vTurned.z);
			vMax.x = std::fmax(vMax.x, vTurned.x);
			vMax.y = std::fmax(vMax.y, vTurned.y);
			vMax.z = std::fmax(vMax.z, vTurned.z);
		}
		oResult.m_vHalfExtents = TVector4((vMax.x - vMin.x) * 0.5f, std::fabs((vMax.y - vMin.y) * 0.5f),
		                                  (vMax.z - vMin.z) * 0.5f, 0.0f);
		return oResult;
	}

	// Matrix row 3 is the forward axis, flattened to the ground. If it points almost straight up
	// or down it has no usable heading, and row 2 takes its place.
	TVector4 vForward(a_rWorld.m_f31, 0.0f, a_rWorld.m_f33, 0.0f);
	if (vForward.x * vForward.x + vForward.z * vForward.z < VERTICAL_AXIS_EPSILON)
		vForward = TVector4(a_rWorld.m_f21, 0.0f, a_rWorld.m_f23, 0.0f);
	TVector4 vExtent = Rotate(a_rWorld, a_rvExtents);
	const TFLOAT fHalfHeight = std::fabs(vExtent.y);
	vExtent.y = 0.0f;
	const TFLOAT fForwardLength = std::sqrt(vForward.x * vForward.x + vForward.z * vForward.z);
	// Depth is the part of the turned extent along the forward axis, and width is what remains by
	// Pythagoras. Half extents x = 2 and z = 5 turned 90 degrees about y give depth 5 and width
	// sqrt(29 - 25) = 2.
	const TFLOAT fDepth =
	    fForwardLength > 0.0f ? std::fabs(vExtent.x * vForward.x + vExtent.z * vForward.z) / fForwardLength : 0.0f;
	const TFLOAT fWidthSq = vExtent.x * vExtent.x + vExtent.z * vExtent.z - fDepth * fDepth;
	// Rounding can push the difference slightly below zero when the width is close to nothing, and
	// the root would then not be a number.
	oResult.m_vHalfExtents = TVector4(std::sqrt(std::fmax(fWidthSq, 0.0f)), fHalfHeight, fDepth, 0.0f);

	// The angle between the forward axis and +Z, measured the other way round when x < 0.
	TFLOAT fCos = fForwardLength > 0.0f ? vForward.z / fForwardLength : 1.0f;
	// A ratio rounded just past 1 or -1 would make acos return a value that is not a number.
	fCos = std::fmax(-1.0f, std::fmin(1.0f, fCos));
	TFLOAT fTurn = std::acos(fCos);
	// acos covers only half a circle. A forward axis along +X gives pi/2, and one along -X gives 2
	// pi - pi/2 = 3 pi/2.
	if (vForward.x < 0.0f) fTurn = TMath::TWO_PI - fTurn;
	oResult.m_fTurn = fTurn;
	return oResult;
}

// Places the projector behind the hero on the line from the target through the hero, so the splat
// arrives from the hero's side. The result takes model-space points straight to projector space,
// because the world matrix is multiplied in first.
TMatrix44 AJellyShader::ComputeProjectorView(const TMatrix44& a_rWorld, const TVector4& a_rvCentre, TFLOAT a_fAvgWidth,
                                             const TVector4& a_rvHero)
{
	TVector4 vTarget = a_rvCentre;
	// Limits the height difference to 10 units either way, which keeps the projection from
	// becoming too steep on tall targets.
	vTarget.y = std::fmax(a_rvHero.y - PROJECTOR_MAX_RISE, std::fmin(a_rvHero.y + PROJECTOR_MAX_RISE, vTarget.y));
	// An average half width of 4 puts the projector about 14.9 units beyond the hero, and both
	// ends of the aim then shift by about 4.5.
	const TFLOAT fDistance = std::fmin(a_fAvgWidth * PROJECTOR_DISTANCE_SCALE, PROJECTOR_MAX_DISTANCE);
	TVector4 vDirection(a_rvHero.x - vTarget.x, a_rvHero.y - vTarget.y, a_rvHero.z - vTarget.z, 0.0f);
	const TFLOAT fLength = std::sqrt(vDirection.x * vDirection.x + vDirection.y * vDirection.y + vDirection.z * vDirection.z);
	if (fLength > 0.0f) {
		vDirection.x /= fLength;
		vDirection.y /= fLength;
		vDirection.z /= fLength;
	} else {
		// Target and hero coincide, so there is no direction to normalise; a fixed one avoids a
		// division by zero.
		vDirection = TVector4(0.0f, 0.0f, -1.0f, 0.0f);
	}
	TVector4 vProjector(a_rvHero.x + vDirection.x * fDistance, a_rvHero.y + vDirection.y * fDistance,
	                    a_rvHero.z + vDirection.z * fDistance, 1.0f);
	// Both lose 0.3 d of y, which is upward in the world's y-down frame: the aim stays parallel.
	vProjector.y -= PROJECTOR_DROP * fDistance;
	vTarget.y -= PROJECTOR_DROP * fDistance;

	TMatrix44 oCamera = TMatrix44::IDENTITY;
	oCamera.LookAtTarget(TVector3(vTarget.x, vTarget.y, vTarget.z), TVector3(vProjector.x, vProjector.y, vProjector.z));
	oCamera.SetTranslation(vProjector);
	// Turns the projector's placement into a view matrix. This shortcut holds because the matrix
	// consists of a rotation and a translation without scale.
	oCamera.InvertOrthonormal();
	return Product(a_rWorld, oCamera);
}

// Builds a perspective with a 40 degree vertical field and turns its -1 to 1 range into 0 to 1
// texture coordinates. The bias is multiplied by w, so after the divide a point on the axis lands
// at 0.5 and one at the upper limit at 1 * 0.5 + 0.5 = 1.
TMatrix44 AJellyShader::ComputeProjectorProjection(TBOOL a_bWide)
{
	const TFLOAT fCot = std::cos(PROJECTOR_HALF_FOV) / std::sin(PROJECTOR_HALF_FOV);
	const TFLOAT fAspect = a_bWide ? 1.7777778f : 1.3333334f;
	// The fourth column copies z into w, which makes the later divide a division by distance.
	TMatrix44 oProjection(fCot / fAspect, 0, 0, 0, 0, fCot, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
	TMatrix44 oScale = TMatrix44::IDENTITY;
	oScale.m_f11 = 0.5f;
	oScale.m_f22 = 0.5f;
	TMatrix44 oBias = TMatrix44::IDENTITY;
	oBias.m_f41 = 0.5f;
	oBias.m_f42 = 0.5f;
	return Product(Product(oProjection, oScale), oBias);
}

// Transitions

void AJellyShader::StartTransition(ABuildingInstance* a_pBuilding, TUINT32 a_uiOldColour, TUINT32 a_uiNewColour,
                                   TINT a_iSolid, TINT a_iPlayer, TFLOAT a_fSpeed)
{
	if (a_pBuilding == TNULL) return;
	// The target keeps pointers into the building, among them its texture scale and pattern, so
	// the building has to stay alive until its transition is finished.
	Target oTarget;
	oTarget.m_pKey = a_pBuilding;
	oTarget.m_pModel = a_pBuilding;
	oTarget.m_pInstance = a_pBuilding->m_pTerrainInstance;
	oTarget.m_iTexScaleIndex = a_pBuilding->m_iTexScaleIndex;
	oTarget.m_pfTexScale = a_pBuilding->m_afTexScale;
	oTarget.m_piPattern = &a_pBuilding->m_iPatternSet;
	if (AGrassInstance::Of(a_pBuilding->m_pTerrainInstance) == a_pBuilding)
		oTarget.m_szGrassTexture = AGrassInstance::GetGrownTextureName(a_pBuilding->m_pTerrainInstance);
	StartTransition(oTarget, a_uiOldColour, a_uiNewColour, a_iSolid, a_iPlayer, a_fSpeed);
}

void AJellyShader::StartTransition(const Target& a_rTarget, TUINT32 a_uiOldColour, TUINT32 a_uiNewColour, TINT a_iSolid,
                                   TINT a_iPlayer, TFLOAT a_fSpeed)
{
	using namespace TerrainTypes;
	TerrainTypes::Instance* pInstance = a_rTarget.m_pInstance;
	if (pInstance == TNULL || a_rTarget.m_pModel == TNULL || a_rTarget.m_pKey == TNULL) return;
	const TBOOL bKnownSolid = a_iSolid >= 0 && a_iSolid < NUM_SOLIDS && a_iSolid != SOLID_None;
	TASSERT(bKnownSolid);
	if (!bKnownSolid) return;
	const TUINT32 uiFlags = pInstance->m_uiFlags;
	const TBOOL bGrass = a_iSolid == SOLID_Cone;
	// Anything but grass must be active, or both light-mapped and marked for the colour effect;
	// otherwise the request is dropped and no colour changes.
	if (!bGrass && !(uiFlags & InstanceFlags_Active) &&
	    !((uiFlags & InstanceFlags_LightMapped) && (uiFlags & InstanceFlags_ColourEffect)))
		return;
	const InstanceMaterialList* pMeshTable = pInstance->materials;
	if (pMeshTable == TNULL) return;

	const TINT iNumConfigs = GetNumConfigs();
	// The number of slots may have shrunk since the last start, for example from three to two once
	// the grass count is back at zero.
	if (m_iCurrentConfig >= iNumConfigs) m_iCurrentConfig = 0;
	if (JellyShaderIsSinglePlayer() && !bGrass && m_iCurrentConfig > 1) {
		// Slot 2 is grass's in single player: the building takes its colour at once.
		a_rTarget.m_pModel->SetAmbientColour(a_uiNewColour);
		return;
	}

	const TINT iSlot = m_iCurrentConfig;
	BuildingConfig& rNewConfig = m_oBuildingConfigs[iSlot];
	if (rNewConfig.IsBusy()) {
		// Finished whether or not its solid still runs: a slot's building is never dropped hidden.
		const TBOOL bWasGrass = rNewConfig.m_eSolid == SOLID_Cone;
		FinishTransition(rNewConfig, TTRUE);
		// Balances the increment made when this slot's grass was started. The slot count was read
		// earlier, so the change affects the next start.
		if (bWasGrass) m_iGrassCount--;
	}
	TASSERT(rNewConfig.m_bIsReset);

	// The slot is filled before the set-up calls below, which read its solid, target and new
	// colour. Pattern -1 and no projector are the values that stay when SetUpProjector leaves
	// early.
	rNewConfig.m_uiOldColour = a_uiOldColour;
	rNewConfig.m_uiNewColour = a_uiNewColour;
	rNewConfig.m_eSolid = a_iSolid;
	rNewConfig.m_oBuilding = a_rTarget;
	rNewConfig.m_fSpeed = a_fSpeed;
	rNewConfig.m_uiSeenMask = 0;
	rNewConfig.m_bAnimated = TFALSE;
	rNewConfig.m_fSplatTimer = 0.0f;
	rNewConfig.m_iCurSplatTex = 0;
	rNewConfig.m_iPattern = -1;
	rNewConfig.m_bProjector = TFALSE;

	TMatrix44 oWorld;
	a_rTarget.m_pModel->GetTransform(oWorld);
	// The box holds its centre in the first three values and its half extents in the next three,
	// in model space.
	const TFLOAT* pfBox = pMeshTable->m_afBox;
	const TVector4 vCentre = Transform(oWorld, TVector4(pfBox[0], pfBox[1], pfBox[2], 1.0f));
	const TVector4 vExtents(pfBox[3], pfBox[4], pfBox[5], 0.0f);

	TMatrix44 oSolidMatrix = TMatrix44::IDENTITY;
	TVector4 vSolidScale;
	if (!bGrass) {
		// For half extents 2, 3 and 2 the drip is scaled by 16.8, 7.95 and 16.8, and the fast drip
		// by 12, 7.95 and 12.
		const TFLOAT fWidthScale = a_iSolid == SOLID_FastDrip ? FAST_DRIP_WIDTH_SCALE : DRIP_WIDTH_SCALE;
		const Footprint oFootprint = ComputeFootprint(oWorld, vExtents, (uiFlags & INSTANCEFLAG_WorldBoxFootprint) != 0);
		if (!(uiFlags & INSTANCEFLAG_WorldBoxFootprint)) oSolidMatrix.RotateY(oFootprint.m_fTurn);
		const TVector4& rvHalf = oFootprint.m_vHalfExtents;
		vSolidScale = TVector4(rvHalf.x * fWidthScale, rvHalf.y * DRIP_HEIGHT_SCALE, rvHalf.z * fWidthScale, 1.0f);
		// With y pointing down, subtracting the half height puts the solid's origin at the top of
		// the building.
		oSolidMatrix.SetTranslation(TVector4(vCentre.x, vCentre.y - rvHalf.y, vCentre.z, 1.0f));
		// The projector goes first because it chooses the pattern, which SetUpTexScale then copies
		// to the building or cancels.
		SetUpProjector(rNewConfig, iSlot, oWorld, vCentre, vExtents, a_iPlayer);
		SetUpTexScale(rNewConfig, vExtents);
	} else {
		// Raises the number of slots for later starts. If this is the first grass in single
		// player, two slots were counted above, so the index still wraps at two here and slot 2
		// comes into rotation afterwards.
		m_iGrassCount++;
		oSolidMatrix.SetTranslation(TVector4(vCentre.x, vCentre.y - vExtents.y, vCentre.z, 1.0f));
		vSolidScale = TVector4(CONE_WIDTH_SCALE * vExtents.x, CONE_HEIGHT, CONE_WIDTH_SCALE * vExtents.z, 1.0f);
	}
	SetUpSolidPosition(rNewConfig, oSolidMatrix, vSolidScale);

	m_iCurrentConfig = (m_iCurrentConfig + 1) % iNumConfigs;
}

// Chooses the pattern and fills the slot's own projected-texture record, so transitions in other
// slots keep theirs. The pattern is settled before the width and shader checks and therefore
// remains when those give up on the projector.
void AJellyShader::SetUpProjector(BuildingConfig& a_rConfig, TINT a_iSlot, const TMatrix44& a_rWorld,
                                  const TVector4& a_rvCentre, const TVector4& a_rvExtents, TINT a_iPlayer)
{
	APaintNeighbours& rNeighbours = APaintNeighbours::Get();
	ABaseEntity* pHero = a_iPlayer >= 0 ? rNeighbours.GetPlayerHero(a_iPlayer) : TNULL;
	a_rConfig.m_uiProjTexDataIndex = TINT16(a_iSlot);
	// A paint without a painter has no hero to project from: no splat and no pattern.
	if (pHero == TNULL) return;

	const TFLOAT fAvgWidth = (a_rvExtents.x + a_rvExtents.z) * 0.5f;
	TASSERT(fAvgWidth > 0.f);
	const TINT iColour = rNeighbours.GetHeroColour(pHero);
	const TBOOL bInk = iColour == APaintNeighbours::COLOUR_BLACK || (iColour & APaintNeighbours::COLOUR_InkBit);
	if (bInk) {
		a_rConfig.m_iPattern = APaintNeighbours::COLOUR_BLACK;
	} else {
		const TINT iPattern = rNeighbours.NextPattern(a_iPlayer);
		// Patterns 0 to 15 are accepted; other values become -1, which means no pattern.
		a_rConfig.m_iPattern = iPattern >= 0 && iPattern <= 15 ? iPattern : -1;
	}
	if (!(fAvgWidth > 0.f)) return;

	TWorldShaderHAL* pWorldShader = static_cast<TWorldShaderHAL*>(TWorldShader::GetSingleton());
	if (pWorldShader == TNULL) return;
	TWorldShaderHAL::ProjTexture& rRecord = pWorldShader->GetProjTexture(a_iSlot);
	rRecord.m_oMatrixA = ComputeProjectorView(a_rWorld, a_rvCentre, fAvgWidth, rNeighbours.GetBodyPosition(pHero));
	const TRender* pRender = TRender::GetSingleton();
	rRecord.m_oMatrixB = ComputeProjectorProjection(pRender != TNULL && pRender->GetAspectMode() == 1);
	rRecord.m_uiColour = a_rConfig.m_uiNewColour;
	// Set last, once both matrices and the colour are in the record, so the flag is never raised
	// for a record that was left unfilled.
	a_rConfig.m_bProjector = TTRUE;
}

void AJellyShader::SetUpTexScale(BuildingConfig& a_rConfig, const TVector4& a_rvExtents)
{
	const Target& rBuilding = a_rConfig.m_oBuilding;
	const TINT16 iIndex = rBuilding.m_iTexScaleIndex;
	a_rConfig.m_uiTexScaleDataIndex = iIndex;
	TASSERT(0 <= iIndex && iIndex < TWorldShaderHAL::MAX_TEX_SCALES);
	// Leaving here also skips the writes to the building, whose stored scale and pattern keep
	// their earlier values.
	if (iIndex < 0 || iIndex >= TWorldShaderHAL::MAX_TEX_SCALES) {
		// Without a scale entry no pattern can be laid.
		a_rConfig.m_uiTexScaleDataIndex = -1;
		a_rConfig.m_iPattern = -1;
		return;
	}

	TFLOAT fScaleX = 1.0f;
	TFLOAT fScaleY = 1.0f;
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	if (FindLevelPatternSize(rBuilding.m_pInstance->m_szModel.Get(), fWidth, fHeight)) {
		// The half extent divided by the pattern's size: a half width of 6 and a pattern width of
		// 3 give 2. FindPatternSize has ruled out zero sizes, and without a size the scale stays
		// at 1.
		fScaleX = a_rvExtents.x / fWidth;
		fScaleY = a_rvExtents.y / fHeight;
	}
	if (TWorldShaderHAL* pWorldShader = static_cast<TWorldShaderHAL*>(TWorldShader::GetSingleton())) {
		TWorldShaderHAL::TexScale& rScale = pWorldShader->GetTexScale(iIndex);
		rScale.x = fScaleX;
		rScale.y = fScaleY;
	}
	if (rBuilding.m_pfTexScale != TNULL) {
		rBuilding.m_pfTexScale[0] = fScaleX;
		rBuilding.m_pfTexScale[1] = fScaleY;
	}
	// Masking and narrowing keep the sign of "no pattern": -1 becomes 255, which is -1 again as an
	// 8-bit value.
	if (rBuilding.m_piPattern != TNULL) *rBuilding.m_piPattern = TINT8(a_rConfig.m_iPattern & 0xFF);
}

// Moves the slot's solid into place and starts its animation. A solid that is missing or has no
// sequences is left without one, which HasAnimationFinished reports as finished.
void AJellyShader::SetUpSolidPosition(BuildingConfig& a_rConfig, const TMatrix44& a_rSolidMatrix,
                                      const TVector4& a_rvScale)
{
	TModelInstance* pSolid = a_rConfig.m_apSolids[a_rConfig.m_eSolid];
	if (pSolid == TNULL) return;
	pSolid->GetTransform().SetMatrix(a_rSolidMatrix);
	pSolid->GetTransform().SetScale(a_rvScale.x, a_rvScale.y, a_rvScale.z);
	TSkeletonInstance* pSkeleton = pSolid->GetSkeletonInstance();
	TASSERT(HasAnimationFinished(pSolid));
	if (pSkeleton == TNULL || pSkeleton->GetSkeleton() == TNULL || pSkeleton->GetSkeleton()->GetSequenceCount() == 0)
		return;
	// Sequence 0 is the one HasAnimationFinished asks about. Any earlier run must have been
	// stopped first, which FinishTransition does through StopSolid.
	pSkeleton->AddAnimation(0, 1.0f, 0.0f);
	TASSERT(TFALSE == HasAnimationFinished(pSolid));
}

void AJellyShader::StopSolid(TModelInstance* a_pSolid)
{
	TSkeletonInstance* pSkeleton = a_pSolid != TNULL ? a_pSolid->GetSkeletonInstance() : TNULL;
	if (pSkeleton != TNULL) pSkeleton->RemoveAllAnimations(0.0f);
}

// Jumps a busy slot to its final state, whether or not its animation is over. The slot must hold a
// target, since the model is used without a null check.
void AJellyShader::FinishTransition(BuildingConfig& a_rConfig, TBOOL a_bApplyPattern)
{
	SetBuildingVisible(a_rConfig.m_oBuilding, TTRUE);
	a_rConfig.m_oBuilding.m_pModel->SetAmbientColour(a_rConfig.m_uiNewColour);
	RestoreMaterials(a_rConfig, a_bApplyPattern);
	StopSolid(a_rConfig.m_apSolids[a_rConfig.m_eSolid]);
	// Cleared last, because the steps above still read the target; from here on the slot is free
	// for the next start.
	a_rConfig.m_oBuilding = Target();
}

void AJellyShader::FinishAll()
{
	for (BuildingConfig& rConfig : m_oBuildingConfigs) {
		if (rConfig.IsBusy()) FinishTransition(rConfig, TTRUE);
	}
}

void AJellyShader::FinishInstance(const TerrainTypes::Instance* a_pInstance)
{
	if (a_pInstance == TNULL) return;
	for (BuildingConfig& rConfig : m_oBuildingConfigs) {
		// The loop goes on after a match, because the same instance may have been started again
		// and so occupy more than one slot.
		if (rConfig.IsBusy() && rConfig.m_oBuilding.m_pInstance == a_pInstance) FinishTransition(rConfig, TTRUE);
	}
}

void AJellyShader::FinishInstance(ABuildingInstance* a_pBuilding)
{
	if (a_pBuilding != TNULL) FinishInstance(a_pBuilding->m_pTerrainInstance);
}

// Ends the transitions without applying their patterns and restarts the counters. Texture-scale
// indices handed out earlier become available again, so a building that keeps an old one would
// share its entry with a new owner.
void AJellyShader::ResetAll()
{
	for (BuildingConfig& rConfig : m_oBuildingConfigs) {
		// A slot whose solid has stopped is dropped too: its building may not outlive the level.
		if (rConfig.IsBusy()) FinishTransition(rConfig, TFALSE);
		rConfig.m_bAnimated = TFALSE;
	}
	m_iCurrentConfig = 0;
	m_iCurTexScale = 0;
	m_iGrassCount = 0;
}

// Clears just the per-frame mark; targets, timers and animations of running transitions are left
// alone.
void AJellyShader::ClearFrameFlags()
{
	for (BuildingConfig& rConfig : m_oBuildingConfigs) rConfig.m_bAnimated = TFALSE;
}
