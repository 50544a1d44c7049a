/*
 * Installs the skin-model builder as the engine's model callbacks and runs a counted cache of the
 * materials its meshes share. CreateMaterial joins shader prefix and material name into a key and
 * asks FindMaterial for a match within the container being initialised. Without one it makes a
 * material from the meta material and moves an entry from the free to the used list. Each material
 * handed out carries one reference, which ReleaseMaterial gives back; the last one frees the
 * entry.
 */
#include "game/Render/ModelLoading/AModelLoader.h"

#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TShader.h"
#include "engine/Varen/T2String8.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/Material/AMaterialManager.h"

using namespace Varen;

namespace {

// Cull field values of the meta material's blend field 0..3.
constexpr TUINT32 s_auiCullFields[4] = {0x2, 0x2, 0x4, 0x1};

} // namespace

// The initialisers read the old callbacks before the body replaces them, so the destructor can put
// them back.
AModelLoader::AModelLoader()
    : m_fnPreviousLoadCallback(TModel::GetVRBLoadCallback()), m_fnPreviousCreateCallback(TModel_DX11::GetCreateCallback())
{
	TModel::SetVRBLoadCallback(&AModelLoader::VRBLoadCallback);
	TModel_DX11::SetCreateCallback(&AModelLoader::LoadSkinModel);
	for (MaterialEntry& rEntry : m_aEntries) m_oFreeMaterials.PushBack(&rEntry);
}

AModelLoader::~AModelLoader()
{
	TModel::SetVRBLoadCallback(m_fnPreviousLoadCallback);
	TModel_DX11::SetCreateCallback(m_fnPreviousCreateCallback);
	m_oFreeMaterials.RemoveAll();
	// Materials still held by meshes outlive the loader; their entries go with it.
	m_oUsedMaterials.RemoveAll();
}

TBOOL AModelLoader::VRBLoadCallback(TVRB*, TModel*)
{
	return TFALSE;
}

TMaterialRecord* AModelLoader::FindMetaMaterial(const TCHAR* a_szMaterialName)
{
	TCHAR szName[NAME_SIZE];
	// The lookup works on a lower-case copy, while the cache key keeps its case: "Skin_A" and
	// "skin_a" find the same meta material but get separate cached materials.
	T2String8::CopySafe(szName, a_szMaterialName, NAME_SIZE);
	T2String8::ToLowerCase(szName);
	TMaterialManager* pMetaMaterials = TMaterialManager::GetSingleton();
	return pMetaMaterials != TNULL ? pMetaMaterials->FindMaterial(szName) : TNULL;
}

void AModelLoader::CreateMaterial(TShader* a_pShader, const TCHAR* a_szMaterialName, TMaterial*& a_rpMaterial)
{
	TVRB* pVRB = TAssetInit::GetInitialisingVRB();
	TASSERT(TAssetInit::GetInitialisingVRB());
	a_rpMaterial = TNULL;
	AModelLoader* pLoader = GetSingleton();
	const TCHAR* szPrefix = a_pShader->GetShaderPrefix();
	if (pLoader == TNULL || szPrefix == TNULL || szPrefix[0] == '\0') return;

	// Keys longer than the entry holds are cut, here and in the entry alike, so a long name
	// still finds its material.
	TCHAR szKey[KEY_SIZE];
	std::snprintf(szKey, sizeof(szKey), "%s%s", szPrefix, a_szMaterialName);
	a_rpMaterial = FindMaterial(szKey, pVRB);
	if (a_rpMaterial != TNULL) return;

	TMaterialRecord* pMetaMat = FindMetaMaterial(a_szMaterialName);
	TASSERT_SITE(pMetaMat != TNULL, "pMetaMat != TNULL", "Failed to find mat");
	if (pMetaMat == TNULL || !a_pShader->IsA(&TGetClass(ASkinShader))) return;
	// A free entry is secured before the material is made, because ReleaseMaterial could not find,
	// and so not destroy, a material without an entry.
	const TBOOL bFree = !pLoader->m_oFreeMaterials.IsEmpty();
	TASSERT_SITE(bFree, "!ms_oFreeMaterials.IsEmpty()", "TASSERT");
	if (!bFree) return;

	TTexture* pTexture = pMetaMat->GetNumTextures() > 0 ? pMetaMat->GetTexture(0) : TNULL;
	const TBOOL bAlpha = pTexture != TNULL && pTexture->HasAlpha();
	ASkinMaterial* pMaterial = static_cast<ASkinShader*>(a_pShader)->CreateMaterial(TNULL);
	pMaterial->Create(bAlpha ? 1 : 0);
	pMaterial->SetMetaMaterial(pMetaMat);
	pMaterial->SetTexture(0, pTexture);
	pMaterial->SetTextureNum(1);

	MaterialEntry* pEntry = pLoader->m_oFreeMaterials.PopFront();
	pEntry->m_pMaterial = pMaterial;
	pEntry->m_iRefCount = 1;
	T2String8::CopySafe(pEntry->m_szName, szKey, KEY_SIZE);
	pEntry->m_pVRB = pVRB;
	pMaterial->SetName(szKey);
	pLoader->m_oUsedMaterials.PushBack(pEntry);

	AMaterialManager* pManager = AMaterialManager::GetSingleton();
	// A null pool means the common one, and the record is just looked up: unless
	// GetOrCreateMaterialInfo ran earlier for this meta material, the user data is null and the
	// passes stand still.
	pMaterial->SetUserData(pManager != TNULL ? pManager->FindMaterialInfo(pMetaMat, TNULL) : TNULL);
	// Comes after the plain texture setup because, for a record with passes, it replaces texture 0
	// and the texture count.
	if (pMaterial->IsA(&TGetClass(ASkinMaterialHAL)) && pMetaMat->HasFlag(METAFLAG_SKIN))
		ApplySkinSettings(static_cast<ASkinMaterialHAL*>(pMaterial), pMetaMat);
	a_rpMaterial = pMaterial;
}

void AModelLoader::ApplySkinSettings(ASkinMaterialHAL* a_pMaterial, TMaterialRecord* a_pMetaMat)
{
	// The record's blend field: the word after the order-table selector.
	const TUINT32 uiBlend = a_pMetaMat->m_uiReserved1;
	// Fields 0 and 1 give 0x2, field 2 gives 0x4 and field 3 gives 0x1; a larger field would index
	// past the table, so it leaves the flags alone.
	if (uiBlend <= 3) a_pMaterial->SetFlags(s_auiCullFields[uiBlend], TTRUE);
	const TINT iPasses = a_pMetaMat->GetNumPasses();
	if (iPasses > 0) a_pMaterial->SetBlendMode(a_pMetaMat->GetPassBlendMode(0), 0);
	TShader* pShader = a_pMaterial->GetShader();
	TOrderTable* pTable = pShader != TNULL && pShader->IsA(&TGetClass(ASkinShaderHAL))
	                          ? static_cast<ASkinShaderHAL*>(pShader)->GetOrderTableByIndex(a_pMetaMat->GetShaderIndex())
	                          : TNULL;
	if (pTable != TNULL) a_pMaterial->SetOrderTable(pTable);

	TTextureManager* pTextures = TTextureManager::GetSingleton();
	for (TINT i = 0; i < iPasses; i++) {
		TASSERT(i < ASkinMaterialHAL::MAX_PASSES);
		if (i >= ASkinMaterialHAL::MAX_PASSES) break;
		// The count grows with each pass: three passes end at 3, while a record without passes
		// keeps the single texture set by CreateMaterial.
		a_pMaterial->SetTextureNum(i + 1);
		const TCHAR* szTexture = a_pMetaMat->GetPassTextureName(i);
		TTexture* pTexture = TNULL;
		// A pass without a texture name gets the invalid texture; without a texture manager it
		// gets null.
		if (pTextures != TNULL)
			pTexture = szTexture != TNULL ? pTextures->FindTexture(szTexture) : pTextures->GetInvalidTexture();
		a_pMaterial->SetTexture(i, pTexture);
		a_pMaterial->SetTevMode(i, a_pMetaMat->GetPassValue2(i));
		if (a_pMetaMat->GetPassValue4(i) == AMaterialManager::AUVFunctionType_SphereMap)
			a_pMaterial->SetTexCoordGen(i, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	}
}

TMaterial* AModelLoader::FindMaterial(const TCHAR* a_szKey, const TVRB* a_pVRB)
{
	AModelLoader* pLoader = GetSingleton();
	if (pLoader == TNULL) return TNULL;
	const T2DList<MaterialEntry>& rUsed = pLoader->m_oUsedMaterials;
	for (T2DList<MaterialEntry>::Iterator it = rUsed.Begin(); it != rUsed.End(); ++it) {
		// The container is part of the match: the same key in two containers gives two materials,
		// each with its own count.
		if (it->m_pVRB == a_pVRB && std::strcmp(it->m_szName, a_szKey) == 0) {
			it->m_iRefCount++;
			return it->m_pMaterial;
		}
	}
	return TNULL;
}

const AModelLoader::MaterialEntry* AModelLoader::FindEntry(const TMaterial* a_pMaterial) const
{
	for (T2DList<MaterialEntry>::Iterator it = m_oUsedMaterials.Begin(); it != m_oUsedMaterials.End(); ++it) {
		if (it->m_pMaterial == a_pMaterial) return it.Get();
	}
	return TNULL;
}

void AModelLoader::ReleaseMaterial(TMaterial* a_pMaterial)
{
	AModelLoader* pLoader = GetSingleton();
	if (pLoader == TNULL || a_pMaterial == TNULL) return;
	MaterialEntry* pEntry = const_cast<MaterialEntry*>(pLoader->FindEntry(a_pMaterial));
	// A count of 2 drops to 1 and the material stays; 1 drops to 0 and the teardown below runs.
	if (pEntry == TNULL || --pEntry->m_iRefCount > 0) return;
	a_pMaterial->SetUserData(TNULL);
	// The entry leaves the used list before it joins the free one, since its node links into one
	// list at a time. Name and count stay behind and are overwritten on the next use.
	pEntry->Remove();
	a_pMaterial->DestroyMaterial();
	pEntry->m_pMaterial = TNULL;
	pEntry->m_pVRB = TNULL;
	pLoader->m_oFreeMaterials.PushBack(pEntry);
}
