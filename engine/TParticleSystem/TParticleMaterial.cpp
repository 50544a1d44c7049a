/*
 * Readies a particle material record for drawing and undoes that again. Create looks up the
 * texture by name and has the system shader build a render material with the record's blend mode
 * and flags, while Release lets go of both. IsSound has to pass first, because Create reads the
 * texture name through the record's pointer. GetUVRect is independent of these steps and needs
 * only the record's own table.
 */
#include "engine/TParticleSystem/TParticleMaterial.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

namespace {

// The system shader's blend type of each blend mode: normal, additive (source alpha and one),
// and the third.
const TUINT32 s_auiParticleMaterialBlendTypes[TParticleMaterial::NUM_BLENDMODES] = {1, 3, 4};

const TParticleUVRect s_oParticleMaterialWholeTexture = {0.0f, 0.0f, 1.0f, 1.0f};

} // namespace

const TParticleUVRect* TParticleMaterial::GetUVRect(TINT a_iID) const
{
	const TBOOL bInside = a_iID >= 0 && a_iID < m_iNumUVRects;
	TASSERT(a_iID >= 0 && a_iID < m_iNumUVRects);
	if (!bInside || m_pUVRects.Get() == TNULL) return &s_oParticleMaterialWholeTexture;
	return &m_pUVRects.Get()[a_iID];
}

TBOOL TParticleMaterial::IsSound(const TVRB* a_pVRB) const
{
	if (!TVRBSpan::IsRecord(a_pVRB, this, sizeof(TParticleMaterial))) return TFALSE;
	if (!TVRBSpan::IsString(a_pVRB, m_szName) || !TVRBSpan::IsString(a_pVRB, m_szTextureName)) return TFALSE;
	// The sign is tested first, so a negative count does not reach the array check.
	return m_iNumUVRects >= 0 &&
	       TVRBSpan::IsRecordArray(a_pVRB, m_pUVRects.Get(), m_iNumUVRects, sizeof(TParticleUVRect));
}

TBOOL TParticleMaterial::Create()
{
	// The version shares its word with the id, so Create must run before an id is assigned.
	TASSERT(m_uiVer == s_LatestVer);

	TCHAR szTexture[TEXTURE_NAME_SIZE];
	// The lower-casing is done on a local copy, which leaves the name in the record as it was.
	T2String8::CopySafe(szTexture, m_szTextureName, TEXTURE_NAME_SIZE);
	T2String8::ToLowerCase(szTexture);
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	TTexture* pTexture = TNULL;
	if (pTextures != TNULL) {
		pTexture = pTextures->FindTexture(szTexture);
		if (pTexture == TNULL) pTexture = pTextures->GetInvalidTexture();
	}
	m_pTexture = pTexture;
	// Cleared ahead of the early returns, so a failure leaves no old pointer behind. The texture
	// stays set even then.
	m_pRenderMaterial = TNULL;

	TSysShader* pShader = TSysShader::GetSingleton();
	const TBOOL bKnownBlend = m_iBlendMode >= 0 && m_iBlendMode < NUM_BLENDMODES;
	if (pShader == TNULL || !bKnownBlend) return TFALSE;

	TSysMaterial* pMaterial = pShader->CreateMaterial(TNULL);
	if (pMaterial == TNULL) return TFALSE;
	pMaterial->SetTexture(0, pTexture);
	pMaterial->SetTextureNum(1);
	pMaterial->Create(s_auiParticleMaterialBlendTypes[m_iBlendMode]);

	pMaterial->SetFlags(1, TTRUE);
	if (m_uiFlags & FLAGS_ALPHATEXTURE) pMaterial->SetFlags(TMaterial::FLAGS_ALPHA_TEXTURE, TTRUE);
	if (m_uiFlags & FLAGS_NODEPTHTEST) pMaterial->SetFlags(TMaterial::FLAGS_NO_DEPTH_TEST, TTRUE);
	// These three exclude one another in this order: with 0x4 and 0x8 both set, only the
	// no-alpha-write flag is passed on. The two flags above are independent.
	if (m_uiFlags & FLAGS_NOALPHAWRITE) pMaterial->SetFlags(TMaterial::FLAGS_NO_ALPHA_WRITE, TTRUE);
	else if (m_uiFlags & FLAGS_RENDER_40000000) pMaterial->SetFlags(0x40000000, TTRUE);
	else if (m_uiFlags & FLAGS_RENDER_20000000) pMaterial->SetFlags(0x20000000, TTRUE);
	m_pRenderMaterial = pMaterial;
	return TTRUE;
}

void TParticleMaterial::Release()
{
	m_pTexture = TNULL;
	// The field is emptied before the material is destroyed, so the record does not point at a
	// dead object and a second Release does nothing more.
	TSysMaterial* pMaterial = m_pRenderMaterial;
	m_pRenderMaterial = TNULL;
	if (pMaterial != TNULL) pMaterial->DestroyMaterial();
}

} // namespace Varen
