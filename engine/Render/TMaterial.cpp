/*
 * Holds the state shared by materials and guards changes to it. Create and OnDestroy switch the
 * created flag, and DestroyMaterial runs OnDestroy before deletion. Drawing goes through the order
 * table registration: AddRenderPacket forwards a mesh to it, so a material must be registered
 * first. Shader and texture pointers are plain references that the material does not release.
 */
#include "engine/Render/TMaterial.h"

#include <cstring>

#include "engine/Platform/DX11/TOrderTable.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TMaterial, TObject);

TMaterial::TMaterial()
    : m_uiFlags(0), m_pShader(TNULL), m_pRegMaterial(TNULL), m_iNumTextures(0), m_apTextures(), m_szName(),
      m_pUserData(TNULL)
{
}

TMaterial::~TMaterial()
{
	// A registration left behind would point at freed memory at the next flush.
	if (m_pRegMaterial != TNULL)
		TOrderTable::DeregisterMaterial(m_pRegMaterial);
	for (TTexture*& rpTexture : m_apTextures)
		rpTexture = TNULL;
}

void TMaterial::OnDestroy()
{
	TASSERT_SITE(IsCreated(), "TTRUE == IsCreated()", "TASSERT");
	m_uiFlags &= ~FLAGS_CREATED;
	m_pUserData = TNULL;
}

TBOOL TMaterial::Create()
{
	TASSERT_SITE(!IsCreated(), "TFALSE == IsCreated()", "TASSERT");
	m_uiFlags |= FLAGS_CREATED;
	return TTRUE;
}

void TMaterial::PreRender() {}

void TMaterial::PostRender() {}

void TMaterial::DestroyMaterial()
{
	// Called before deletion so that a derived class's override still runs; from this class's
	// destructor the virtual call would no longer reach it.
	OnDestroy();
	Delete();
}

void TMaterial::SetShader(TShader* a_pShader)
{
	TASSERT_SITE(m_pShader == TNULL, "TNULL == m_pShader", "TASSERT");
	if (m_pShader == TNULL)
		m_pShader = a_pShader;
}

TTexture* TMaterial::GetTexture(TINT a_iStage) const
{
	const TBOOL bInRange = a_iStage >= 0 && a_iStage < MAXTEXTURES;
	TASSERT_SITE(bInRange, "a_iStage < MAXTEXTURES", "TASSERT");
	return bInRange ? m_apTextures[a_iStage] : TNULL;
}

void TMaterial::SetTexture(TINT a_iStage, TTexture* a_pTexture)
{
	const TBOOL bInRange = a_iStage >= 0 && a_iStage < MAXTEXTURES;
	TASSERT_SITE(bInRange, "a_iStage < MAXTEXTURES", "TASSERT");
	// The texture count is separate and has to be set through SetTextureNum.
	if (bInRange)
		m_apTextures[a_iStage] = a_pTexture;
}

void TMaterial::SetTextureNum(TINT a_iNumTextures)
{
	const TBOOL bInRange = a_iNumTextures >= 0 && a_iNumTextures <= MAXTEXTURES;
	TASSERT_SITE(bInRange, "a_iNumTextures <= MAXTEXTURES", "TASSERT");
	// A count may equal MAXTEXTURES, unlike a stage index: 6 is kept, 9 becomes 6 and -2 becomes
	// 0.
	m_iNumTextures = bInRange ? a_iNumTextures : (a_iNumTextures < 0 ? 0 : MAXTEXTURES);
}

void TMaterial::SetName(const TCHAR* a_szName)
{
	if (a_szName == TNULL)
	{
		m_szName[0] = '\0';
		return;
	}
	// Stops at 31 characters, leaving the last of the 32 places for the terminator.
	const size_t uiLength = strnlen(a_szName, NAMESIZE - 1);
	std::memcpy(m_szName, a_szName, uiLength);
	m_szName[uiLength] = '\0';
}

void TMaterial::SetFlags(TUINT32 a_uiFlags, TBOOL a_bSet)
{
	if (!a_bSet)
	{
		m_uiFlags &= ~a_uiFlags;
		return;
	}
	// Setting 0x4 on flags 0x13 clears the field to 0x10 and gives 0x14. Clearing, above, removes
	// just the bits named.
	if ((a_uiFlags & FLAGS_FIELD_MASK) != 0)
		m_uiFlags &= ~FLAGS_FIELD_MASK;
	m_uiFlags |= a_uiFlags;
}

TRenderPacket* TMaterial::AddRenderPacket(TMesh* a_pMesh)
{
	TASSERT_SITE(TDebug_IsValidAddress(a_pMesh), "TDebug_IsValidAddress( a_pMesh )", "TASSERT");
	TASSERT_SITE(TDebug_IsValidAddress(m_pRegMaterial), "TDebug_IsValidAddress( m_pRegMaterial )", "TASSERT");
	// Tested again outside the asserts, so a bad mesh or registration gives null instead of a call
	// through it.
	if (!TDebug_IsValidAddress(a_pMesh) || !TDebug_IsValidAddress(m_pRegMaterial))
		return TNULL;
	return m_pRegMaterial->AddRenderPacket(a_pMesh);
}

} // namespace Varen
