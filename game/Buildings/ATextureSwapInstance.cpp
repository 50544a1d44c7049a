/*
 * Swaps named textures on an instance's materials once a coloured hero touches it. Each instance
 * carries a linked list of swap records; creation checks that list, turns each texture name into a
 * texture and builds a swapped copy of the low-detail material. A contact leads through
 * ABuildingManager to the trigger, which awards points, fires links and starts one shader effect
 * per matching material. Running effects hang in a chain on their record, which the finish
 * callback and StopEffects both edit. Creation has to run before a trigger, because until then the
 * record's texture field still holds a name.
 */
#include "game/Buildings/ATextureSwapInstance.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Shaders/TWorldShader.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/AWorldMaterialName.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using TerrainTypes::Instance;
typedef ATextureSwapInstance::TextureSwap TextureSwap;

namespace {

// The message the instance links carry when the textures swap.
constexpr TINT LINK_MESSAGE_SWAPPED = 1;

// The low three bits of the flags hold the instance type, a value 0 to 7, and the higher bits are
// independent flags. Callers return early on false, so typeData is not read as a swap list for
// another type.
TBOOL IsSwap(const Instance* a_pInstance)
{
	const TBOOL bSwap = (a_pInstance->m_uiFlags & 7) == TerrainTypes::InstanceType_TextureSwap;
	TASSERT_SITE(bSwap, "( a_pInstance->m_uiFlags & 7 ) == TerrainTypes::InstanceType_TextureSwap", "TASSERT");
	return bSwap;
}

// Creation replaces the texture name by the texture (null when no texture manager exists); a
// record that holds a texture of the manager, or none, has been through it.
TBOOL IsTextureResolved(const TextureSwap& a_rSwap)
{
	// Null counts as resolved: a name that found no texture was replaced by null, and there is no
	// string left to look up.
	if (a_rSwap.m_pTexture.Get() == TNULL) return TTRUE;
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	return pTextures != TNULL && pTextures->Contains(a_rSwap.GetTexture());
}

const TVRB* TerrainContainer()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	return pTerrain != TNULL ? pTerrain->GetVRB() : TNULL;
}

// The low-detail model's first LOD-0 mesh whose stage-0 texture carries the name.
TMesh* FindLowDetailMesh(const Instance* a_pInstance, const TCHAR* a_szName)
{
	TModelInstance* pLow = static_cast<TModelInstance*>(a_pInstance->m_pLowLODInstance.Get());
	if (pLow == TNULL) return TNULL;
	TModelLOD& rLOD = pLow->GetModel()->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		TMesh* pMesh = rLOD.GetMesh(i);
		TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		TTexture* pTexture = pMaterial != TNULL ? pMaterial->GetTexture(0) : TNULL;
		if (pTexture != TNULL && pTexture->GetName() != TNULL && strcmp(pTexture->GetName(), a_szName) == 0) return pMesh;
	}
	return TNULL;
}

// Copies the low-detail mesh's material with the swap texture in stage 0. The record keeps both
// source and copy; it is left unchanged when the shader or mesh is missing or a copy already
// exists, so a repeated call makes no second material.
void MakeSwapMaterial(const Instance* a_pInstance, TextureSwap& a_rSwap)
{
	ASkinShader* pShader = ASkinShader::GetSingleton();
	TMesh* pMesh = FindLowDetailMesh(a_pInstance, a_rSwap.m_szMatchName);
	if (pShader == TNULL || pMesh == TNULL || a_rSwap.m_pSwappedMaterial.Get() != TNULL) return;
	TMaterial* pSource = pMesh->GetMaterial();
	TMaterial* pSwapped = pShader->CreateMaterial(AWorldMaterialName::Of(pSource));
	if (pSwapped == TNULL) return;
	pSwapped->SetTextureNum(pSource->GetTextureNum());
	for (TINT i = 0; i < pSource->GetTextureNum(); i++) pSwapped->SetTexture(i, pSource->GetTexture(i));
	// Has to follow the loop, which also copies the source's own stage 0 texture.
	pSwapped->SetTexture(0, a_rSwap.GetTexture());
	pSwapped->SetName(AWorldMaterialName::Of(pSource));
	pSwapped->Create();
	a_rSwap.m_pSourceMaterial = pSource;
	a_rSwap.m_pSwappedMaterial = pSwapped;
}

// Hands the change to a shader effect, with the record as the user data that OnEffectFinished gets
// back. Without the effect system or a new effect, the texture is replaced at once.
void StartSwap(TMaterial* a_pMaterial, TINT a_iStage, TBOOL a_bLightMapped, TextureSwap& a_rSwap)
{
	AShaderEffects* pEffects = AShaderEffects::GetSingleton();
	AShaderEffects::Effect* pEffect =
	    pEffects != TNULL ? pEffects->AddEffect(a_pMaterial, a_rSwap.GetTexture(), TINT16(a_iStage), a_bLightMapped,
	                                            &ATextureSwapInstance::OnEffectFinished, &a_rSwap)
	                      : TNULL;
	if (pEffect == TNULL) {
		a_pMaterial->SetTexture(a_iStage, a_rSwap.GetTexture());
		return;
	}
	// New effects go in at the head: with A already running, adding B gives B -> A.
	pEffect->m_pChainLink = a_rSwap.m_pEffects;
	a_rSwap.m_pEffects = pEffect;
}

} // namespace

// typeData holds the address of the first record as an integer; 0 means an empty list.
TextureSwap* ATextureSwapInstance::GetSwapList(const Instance* a_pInstance)
{
	return reinterpret_cast<TextureSwap*>(static_cast<TUINTPTR>(a_pInstance->typeData));
}

TBOOL ATextureSwapInstance::CheckSwapList(const TVRB* a_pVRB, const Instance* a_pInstance)
{
	TINT iCount = 0;
	for (const TextureSwap* pSwap = GetSwapList(a_pInstance); pSwap != TNULL; pSwap = pSwap->m_pNext) {
		// The count also ends a list that loops back on itself. The record test comes before any
		// field is read, including the m_pNext the loop follows.
		if (++iCount > MAX_SWAPS || !TVRBSpan::IsRecord(a_pVRB, pSwap, sizeof(TextureSwap))) return TFALSE;
		if (!TVRBSpan::IsString(a_pVRB, pSwap->m_szMatchName)) return TFALSE;
		// A resolved record holds a texture pointer or null here, so the string test below would
		// not apply to it.
		if (IsTextureResolved(*pSwap)) continue;
		if (!TVRBSpan::IsString(a_pVRB, static_cast<const TCHAR*>(pSwap->m_pTexture.Get()))) return TFALSE;
		// An unresolved record has not been through creation, so a non-zero address here did not
		// come from this code and would later be followed as a live object.
		if (pSwap->m_pSourceMaterial.GetAddress() != 0 || pSwap->m_pSwappedMaterial.GetAddress() != 0 ||
		    pSwap->m_pEffects.GetAddress() != 0)
			return TFALSE;
	}
	return TTRUE;
}

void ATextureSwapInstance::OnInstanceCreated(Instance* a_pInstance)
{
	if (!IsSwap(a_pInstance) || GetSwapList(a_pInstance) == TNULL) return;
	if (!CheckSwapList(TerrainContainer(), a_pInstance)) {
		const TFLOAT* pf = a_pInstance->transform;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Texture swap at (%.1f, %.1f, %.1f) left out: its swap list is malformed", pf[12], pf[13], pf[14]);
		// Empties the list, so later walks find no records. The instance can still be triggered
		// for its points and links, but no texture changes.
		a_pInstance->typeData = 0;
		return;
	}
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	for (TextureSwap* pSwap = GetSwapList(a_pInstance); pSwap != TNULL; pSwap = pSwap->m_pNext) {
		if (!IsTextureResolved(*pSwap)) {
			const TCHAR* szName = static_cast<const TCHAR*>(pSwap->m_pTexture.Get());
			pSwap->m_pTexture = pTextures != TNULL ? pTextures->FindTexture(szName) : TNULL;
		}
		// Comes after the lookup, since the copy takes the record's resolved texture.
		MakeSwapMaterial(a_pInstance, *pSwap);
	}
}

void ATextureSwapInstance::OnInstanceContact(Instance* a_pInstance, ABaseEntity* a_pEntity, const TVector4&)
{
	if (!IsSwap(a_pInstance) || !(a_pInstance->m_uiFlags & TerrainTypes::InstanceFlags_Paintable)) return;
	if (a_pEntity == TNULL || !a_pEntity->IsFlagged(ABaseEntity::FLAG_Player)) return;
	const TINT iColour = APaintNeighbours::Get().GetHeroColour(a_pEntity);
	// Lets colours 1 to 15 through; white (0) and 16 or above, which includes inked heroes, do
	// nothing.
	if (iColour <= APaintNeighbours::COLOUR_WHITE || iColour >= APaintNeighbours::COLOUR_BLACK) return;
	ABuildingManager::TriggerInstance(a_pInstance, a_pEntity);
}

void ATextureSwapInstance::OnInstanceTrigger(Instance* a_pInstance, ABaseEntity* a_pHero)
{
	if (!IsSwap(a_pInstance) || (a_pInstance->m_uiFlags & TerrainTypes::InstanceFlags_Swapped)) return;
	// Set before the points and links go out, so a further trigger returns at the top and the
	// award is given once.
	a_pInstance->m_uiFlags |= TerrainTypes::InstanceFlags_Swapped;
	APaintNeighbours& rWorld = APaintNeighbours::Get();
	const TFLOAT* pfCentre = a_pInstance->bounds->centre;
	rWorld.AwardPoints(rWorld.GetPlayerIndex(a_pHero), rWorld.GetScoringProperties().m_iTextureSwapPoints,
	                   TVector4(pfCentre[0], pfCentre[1], pfCentre[2], 1.0f));
	ABuildingManager::FireInstanceLinks(a_pInstance, LINK_MESSAGE_SWAPPED);

	const TUINT32 uiNeeded = TerrainTypes::InstanceFlags_Active | TerrainTypes::InstanceFlags_StreamedMaterials;
	const TerrainTypes::InstanceMaterialList* pList = a_pInstance->materials;
	// Both flags are required, not just one. Points and links have already been handled, so an
	// instance without its streamed materials still counts as swapped.
	if ((a_pInstance->m_uiFlags & uiNeeded) != uiNeeded || pList == TNULL) return;
	for (TINT e = 0; e < pList->count; e++) {
		const TerrainTypes::InstanceMaterialEntry& rEntry = pList->entries.Get()[e];
		TMaterial* pMaterial = static_cast<TMaterial*>(rEntry.material.Get());
		const TBOOL bLightMapped = rEntry.lightMap.Get() != TNULL;
		// With a light map the texture to match and replace is in stage 1, otherwise in stage 0.
		const TINT iStage = bLightMapped ? 1 : 0;
		TTexture* pTexture = pMaterial != TNULL ? pMaterial->GetTexture(iStage) : TNULL;
		if (pTexture == TNULL || pTexture->GetName() == TNULL) continue;
		for (TextureSwap* pSwap = GetSwapList(a_pInstance); pSwap != TNULL; pSwap = pSwap->m_pNext) {
			if (strcmp(pSwap->m_szMatchName, pTexture->GetName()) != 0) continue;
			if (pSwap->GetTexture() != TNULL && pSwap->GetTexture()->GetName() != TNULL)
				rWorld.PlaySwapSound(pSwap->GetTexture()->GetName(), rWorld.GetBodyPosition(a_pHero));
			StartSwap(pMaterial, iStage, bLightMapped, *pSwap);
			// The first record with a matching name wins; a later duplicate is ignored for this
			// material.
			break;
		}
	}
}

// Unlinks the finished effect from its record's chain. For C -> B -> A, finishing C moves the head
// to B, while finishing B links C to A. An effect that is not in the chain changes nothing.
void ATextureSwapInstance::OnEffectFinished(AShaderEffects::Effect* a_pEffect, void* a_pUserData)
{
	TextureSwap* pSwap = static_cast<TextureSwap*>(a_pUserData);
	if (pSwap->m_pEffects.Get() == a_pEffect) {
		pSwap->m_pEffects = a_pEffect->m_pChainLink;
		return;
	}
	for (AShaderEffects::Effect* pPrevious = pSwap->m_pEffects; pPrevious != TNULL; pPrevious = pPrevious->m_pChainLink) {
		if (pPrevious->m_pChainLink != a_pEffect) continue;
		pPrevious->m_pChainLink = a_pEffect->m_pChainLink;
		return;
	}
}

void ATextureSwapInstance::StopEffects(Instance* a_pInstance)
{
	if (!IsSwap(a_pInstance)) return;
	AShaderEffects* pEffects = AShaderEffects::GetSingleton();
	for (TextureSwap* pSwap = GetSwapList(a_pInstance); pSwap != TNULL; pSwap = pSwap->m_pNext) {
		AShaderEffects::Effect* pEffect = pSwap->m_pEffects;
		// The chain is detached before the effects are removed, so the finish callback, if removal
		// calls it, finds an empty chain and leaves this walk alone.
		pSwap->m_pEffects = TNULL;
		// Without the effects their records are gone too; there is nothing to stop.
		while (pEffects != TNULL && pEffect != TNULL) {
			// Read before the removal, after which the effect's link can no longer be relied on.
			AShaderEffects::Effect* pNext = pEffect->m_pChainLink;
			// Effects ended by RemoveAll are free already, or started again by someone else.
			if (pEffects->IsActive(pEffect) && pEffect->m_pUserData == pSwap)
				pEffects->RemoveEffect(pEffect);
			pEffect = pNext;
		}
	}
}

// Ends only the running effects; the swapped material stays with its record until
// OnInstanceReleased.
void ATextureSwapInstance::OnInstanceDeactivated(Instance* a_pInstance)
{
	StopEffects(a_pInstance);
}

void ATextureSwapInstance::OnInstanceReset(Instance* a_pInstance)
{
	StopEffects(a_pInstance);
}

void ATextureSwapInstance::OnInstanceReleased(Instance* a_pInstance)
{
	if (!IsSwap(a_pInstance)) return;
	StopEffects(a_pInstance);
	for (TextureSwap* pSwap = GetSwapList(a_pInstance); pSwap != TNULL; pSwap = pSwap->m_pNext) {
		if (TMaterial* pSwapped = pSwap->m_pSwappedMaterial) {
			pSwapped->SetUserData(TNULL);
			pSwapped->DestroyMaterial();
		}
		// Clearing both pointers drops the destroyed material and lets MakeSwapMaterial build a
		// new one if the instance is created again. The resolved texture stays in the record.
		pSwap->m_pSwappedMaterial = TNULL;
		pSwap->m_pSourceMaterial = TNULL;
	}
}
