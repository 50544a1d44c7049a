/*
 * Loads a table of named texture rectangles and ties each to a GUI material while its texture can
 * be found. Open validates the container with CheckTable before publishing it in the statics, then
 * clears the material fields and fills them through CreateMaterials. The sections are used in
 * place, inside the container's memory, so they and their names last only until Close.
 * UpdateMaterials brings the materials back in line with the textures that exist at that moment.
 */
#include "engine/GUI/T2GUITextureSectionManager.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

// Open sets these three together and Close clears them together. s_pSections points into the
// memory of s_pVRB and is not freed on its own.
TVRB* T2GUITextureSectionManager::s_pVRB = TNULL;
T2GUITextureSection* T2GUITextureSectionManager::s_pSections = TNULL;
TINT T2GUITextureSectionManager::s_iNumSections = 0;

namespace {

// Through the GUI root while it lives; after it is closed the material still goes.
void DestroySectionMaterial(T2GUITextureSection& a_rSection)
{
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI != TNULL)
		pGUI->DestroyMaterial(a_rSection.GetMaterial());
	else
		a_rSection.GetMaterial()->DestroyMaterial();
	// A null field marks the section as free for CreateMaterials and keeps DestroyMaterials from
	// destroying the same material twice.
	a_rSection.SetMaterial(TNULL);
}

// Whether a text overlaps the section array, whose materials and coordinates are written at
// run time: a name there could lose its terminator.
TBOOL IsInSections(const T2GUITextureSectionTable* a_pTable, const TCHAR* a_szText)
{
	// The text must already be known to end, since strlen walks it. The terminator counts as part
	// of the text: with two sections at 1000 to 1119, a five-character text at 995 has its
	// terminator at 1000 and overlaps.
	const TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(a_pTable->m_pSections.Get());
	const TUINTPTR uiEnd = uiStart + TUINTPTR(a_pTable->m_iNumSections) * sizeof(T2GUITextureSection);
	const TUINTPTR uiText = reinterpret_cast<TUINTPTR>(a_szText);
	return uiText < uiEnd && uiText + std::strlen(a_szText) >= uiStart;
}

} // namespace

void T2GUITextureSection::SetTextureSize(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	// Both sizes must be non-zero. In a 256 x 128 texture, left 64, right 128 and top 32 give
	// 0.25, 0.5 and 0.25.
	const TFLOAT fLeft = TFLOAT(m_iLeft) / a_fWidth;
	const TFLOAT fRight = TFLOAT(m_iRight) / a_fWidth;
	const TFLOAT fTop = TFLOAT(m_iTop) / a_fHeight;
	const TFLOAT fBottom = TFLOAT(m_iBottom) / a_fHeight;
	m_afUVsTop[0] = fLeft;
	m_afUVsTop[1] = fTop;
	m_afUVsTop[2] = fRight;
	m_afUVsTop[3] = fTop;
	m_afUVsBottom[0] = fRight;
	m_afUVsBottom[1] = fBottom;
	m_afUVsBottom[2] = fLeft;
	m_afUVsBottom[3] = fBottom;
}

const T2GUITextureSectionTable* T2GUITextureSectionManager::CheckTable(const TVRB* a_pVRB)
{
	if (a_pVRB == TNULL) return TNULL;
	const auto* pTable = static_cast<const T2GUITextureSectionTable*>(a_pVRB->GetSymbol(SYMBOL_NAME));
	if (pTable == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUITextureSectionManager: no \"%s\" symbol in the container", SYMBOL_NAME);
		return TNULL;
	}
	// The record is checked first because the second test already reads its fields, and the loop
	// below relies on the array check.
	if (!TVRBSpan::IsRecord(a_pVRB, pTable, sizeof(T2GUITextureSectionTable)) ||
	    !TVRBSpan::IsRecordArray(a_pVRB, pTable->m_pSections.Get(), pTable->m_iNumSections,
	                             sizeof(T2GUITextureSection))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUITextureSectionManager: the section table lies outside its container");
		return TNULL;
	}
	const T2GUITextureSection* pSections = pTable->m_pSections;
	for (TINT i = 0; i < pTable->m_iNumSections; i++) {
		if (!TVRBSpan::IsString(a_pVRB, pSections[i].m_szName) ||
		    !TVRBSpan::IsString(a_pVRB, pSections[i].m_szTextureName)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUITextureSectionManager: section %d has a name outside its container", i);
			return TNULL;
		}
		// Comes after the IsString tests, which establish the terminator that IsInSections needs.
		if (IsInSections(pTable, pSections[i].m_szName) || IsInSections(pTable, pSections[i].m_szTextureName)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUITextureSectionManager: section %d has a name inside the sections", i);
			return TNULL;
		}
	}
	return pTable;
}

TBOOL T2GUITextureSectionManager::Open(const TCHAR* a_szFileName)
{
	TASSERT(s_pVRB == TNULL);
	// The open container keeps its sections; a second one would orphan them and their materials.
	if (s_pVRB != TNULL) return TFALSE;
	TVRB* pVRB = new TVRB;
	if (pVRB->Load(a_szFileName, 0) != TVRB::ERROR_OK) {
		TASSERT_MSG(TFALSE, "T2GUITextureSectionManager::Open: Failed to load vrb");
		delete pVRB;
		return TFALSE;
	}
	const T2GUITextureSectionTable* pTable = CheckTable(pVRB);
	if (pTable == TNULL) {
		pVRB->Close();
		delete pVRB;
		return TFALSE;
	}
	s_pVRB = pVRB;
	s_pSections = pTable->m_pSections;
	s_iNumSections = pTable->m_iNumSections;
	// The material field is the run time's: whatever the file holds there is no material.
	for (TINT i = 0; i < s_iNumSections; i++) s_pSections[i].SetMaterial(TNULL);
	// Works only on null material fields, so the clearing loop has to run first; a leftover value
	// would be taken for a material and later destroyed.
	CreateMaterials();
	return TTRUE;
}

void T2GUITextureSectionManager::Close()
{
	if (s_pVRB == TNULL) return;
	// Must precede the container's release, because the material pointers are read from its
	// memory.
	DestroyMaterials();
	s_pSections = TNULL;
	s_iNumSections = 0;
	s_pVRB->Close();
	delete s_pVRB;
	s_pVRB = TNULL;
}

T2GUITextureSection* T2GUITextureSectionManager::GetTextureSection(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	// The match is case-sensitive, and the result points into the container, so callers must drop
	// it before Close.
	for (TINT i = 0; i < s_iNumSections; i++)
		if (std::strcmp(s_pSections[i].GetName(), a_szName) == 0) return &s_pSections[i];
	return TNULL;
}

void T2GUITextureSectionManager::CreateMaterial(T2GUITextureSection& a_rSection)
{
	// Each early return leaves the section without a material, so a later CreateMaterials or
	// UpdateMaterials can try again.
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI == TNULL) return;
	TTexture* pTexture = pGUI->FindMaterialTexture(a_rSection.GetTextureName());
	if (pTexture == TNULL) return;
	T2GUIMaterial* pMaterial = pGUI->CreateMaterial(pTexture);
	a_rSection.SetMaterial(pMaterial);
	if (a_rSection.GetMaterial() != pMaterial) {
		// The record's four-byte field could not hold the material's address.
		pGUI->DestroyMaterial(pMaterial);
		return;
	}
	a_rSection.SetTextureSize(TFLOAT(pGUI->GetTextureWidth(pMaterial)), TFLOAT(pGUI->GetTextureHeight(pMaterial)));
}

void T2GUITextureSectionManager::CreateMaterials()
{
	for (TINT i = 0; i < s_iNumSections; i++)
		if (s_pSections[i].GetMaterial() == TNULL) CreateMaterial(s_pSections[i]);
}

void T2GUITextureSectionManager::DestroyMaterials()
{
	for (TINT i = 0; i < s_iNumSections; i++)
		if (s_pSections[i].GetMaterial() != TNULL) DestroySectionMaterial(s_pSections[i]);
}

void T2GUITextureSectionManager::UpdateMaterials()
{
	if (s_pSections == TNULL) return;
	T2GUI* pGUI = T2GUI::GetInstance();
	for (TINT i = 0; i < s_iNumSections; i++) {
		T2GUITextureSection& rSection = s_pSections[i];
		// Without a GUI root every texture counts as gone, so all materials are destroyed. A
		// section that has a material and whose texture is still found is left as it is,
		// coordinates included.
		TTexture* pTexture = pGUI != TNULL ? pGUI->FindTexture(rSection.GetTextureName()) : TNULL;
		if (rSection.GetMaterial() != TNULL) {
			if (pTexture == TNULL) DestroySectionMaterial(rSection);
		} else if (pTexture != TNULL) {
			CreateMaterial(rSection);
		}
	}
}

} // namespace Varen
