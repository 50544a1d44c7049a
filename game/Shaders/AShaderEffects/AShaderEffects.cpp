/*
 * Runs timed texture cross-fades on world materials, using a fixed pool of records that move
 * between a free list and an active list. AddEffect checks the material's layout, takes a free
 * record and appends the new texture as an extra stage. Update lowers the fade of the active
 * records and passes it to the world shader, and RemoveEffect folds the extra stage into the
 * target stage and frees the record. A record's pool index serves both as its cross-fade slot and
 * as the value kept in the material's user data.
 */
#include "game/Shaders/AShaderEffects/AShaderEffects.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TMaterial.h"

using Varen::TMaterial;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShader;
using Varen::TWorldShaderHAL;

// The pool index goes to SetCrossfade unchanged as the slot number, so a larger pool would number
// slots the shader does not have.
static_assert(AShaderEffects::MAX_EFFECTS == TWorldShaderHAL::MAX_CROSSFADES, "one cross-fade slot per effect");

AShaderEffects::AShaderEffects() : m_pPool(new Effect[MAX_EFFECTS])
{
	for (TINT i = 0; i < MAX_EFFECTS; i++) {
		m_pPool[i].m_iIndex = TINT16(i);
		m_lFree.PushBack(&m_pPool[i]);
	}
}

AShaderEffects::~AShaderEffects()
{
	// The list nodes are part of the pool records, so both lists are emptied before the pool's
	// memory goes.
	m_lActive.RemoveAll();
	m_lFree.RemoveAll();
	delete[] m_pPool;
}

// The exact count also turns away a material that is already fading, since its extra stage raises
// the count from 2 to 3 or from 1 to 2.
TBOOL AShaderEffects::Qualifies(const TWorldMaterialHAL* a_pMaterial, TBOOL a_bTwoStage)
{
	const TINT iNumTextures = a_pMaterial->GetTextureNum();
	if (a_bTwoStage)
		return iNumTextures == 2 && a_pMaterial->GetMultiPassBlendType(0) == BLEND_LightMapped &&
		       a_pMaterial->GetMultiPassBlendType(1) == BLEND_Modulate;
	return iNumTextures == 1 && a_pMaterial->GetMultiPassBlendType(0) == BLEND_Base;
}

// Without a shader of this class the value is dropped, while the effects keep their timing and
// still end.
void AShaderEffects::SetCrossfade(TINT a_iIndex, TUINT32 a_uiValue)
{
	TWorldShader* pShader = TWorldShader::GetSingleton();
	if (pShader != TNULL && pShader->IsA(&TGetClass(TWorldShaderHAL)))
		static_cast<TWorldShaderHAL*>(pShader)->SetCrossfade(a_iIndex, a_uiValue);
}

AShaderEffects::Effect* AShaderEffects::AddEffect(TMaterial* a_pMaterial, Varen::TTexture* a_pTexture,
                                                  TINT16 a_iTargetStage, TBOOL a_bTwoStage, t_Callback a_fnCallback,
                                                  void* a_pUserData)
{
	if (m_lFree.IsEmpty()) return TNULL;
	const TBOOL bWorld = a_pMaterial != TNULL && a_pMaterial->IsA(&TGetClass(TWorldMaterialHAL));
	TASSERT_SITE(bWorld, "a_pMaterial->IsA( &TGetClass( TWorldMaterialHAL ) )", "TASSERT");
	if (!bWorld) return TNULL;
	TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(a_pMaterial);
	if (!Qualifies(pMaterial, a_bTwoStage)) return TNULL;

	// Taken only after the checks, so a refused call leaves the free list as it was.
	Effect* pEffect = m_lFree.PopFront();
	pEffect->m_iTargetStage = a_iTargetStage;
	pEffect->m_fnCallback = a_fnCallback;
	pEffect->m_pMaterial = pMaterial;
	pEffect->m_fFade = 1.0f;
	pEffect->m_bTwoStage = a_bTwoStage;
	pEffect->m_pUserData = a_pUserData;
	pEffect->m_pChainLink = TNULL;

	// n is the first unused stage. A two-stage material has n = 2, so stage 1 becomes type 24 and
	// stage 2 type 25; a one-stage material has n = 1, and stage 1 becomes type 23.
	const TINT n = pMaterial->GetTextureNum();
	if (a_bTwoStage) {
		pMaterial->SetMultiPassBlendType(n - 1, BLEND_CrossFadeLitBase);
		pMaterial->SetMultiPassBlendType(n, BLEND_CrossFadeLit);
	}
	else {
		pMaterial->SetMultiPassBlendType(n, BLEND_CrossFade);
	}
	pMaterial->SetTexture(n, a_pTexture);
	pMaterial->SetUVStream(n, 0);
	pMaterial->SetTexCoordGen(n, TWorldMaterialHAL::TEXCOORDGEN_STREAM);
	pMaterial->SetTextureNum(n + 1);
	pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_2, pEffect->m_iIndex);

	// The slot may still hold the low value of an earlier fade, so it is set to full before the
	// first Update.
	SetCrossfade(pEffect->m_iIndex, 0xFFFFFFFF);
	m_lActive.PushBack(pEffect);
	return pEffect;
}

void AShaderEffects::RemoveEffect(Effect* a_pEffect)
{
	// A record in the free list is not running: a second removal must not undo the material twice.
	if (a_pEffect == TNULL || !m_lActive.IsInList(a_pEffect)) return;

	TWorldMaterialHAL* pMaterial = a_pEffect->m_pMaterial;
	// Relies on the stage added by AddEffect still being the last one.
	const TINT iLast = pMaterial->GetTextureNum() - 1;
	const TINT iStage = a_pEffect->m_iTargetStage;
	const TBOOL bLastValid = iLast >= 0 && iLast < TMaterial::MAXTEXTURES;
	const TBOOL bStageValid = iStage >= 0 && iStage < TMaterial::MAXTEXTURES;
	TASSERT_SITE(bLastValid, "uiLast < TMaterial::MAXTEXTURES", "TASSERT");
	TASSERT_SITE(bStageValid, "uiStage < TMaterial::MAXTEXTURES", "TASSERT");
	if (bLastValid && bStageValid) {
		pMaterial->SetTexture(iStage, pMaterial->GetTexture(iLast));
		pMaterial->SetTexture(iLast, TNULL);
		if (a_pEffect->m_bTwoStage) pMaterial->SetMultiPassBlendType(iStage, BLEND_Modulate);
		pMaterial->SetTextureNum(iLast);
	}
	pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_2, -1);

	a_pEffect->m_pChainLink = TNULL;
	// A record has one set of links, so it must leave the active list before it joins the free
	// one.
	a_pEffect->Remove();
	m_lFree.PushBack(a_pEffect);
}

void AShaderEffects::RemoveAll()
{
	while (!m_lActive.IsEmpty()) RemoveEffect(m_lActive.Front());
}

void AShaderEffects::Update(TFLOAT a_fDeltaTime)
{
	auto it = m_lActive.Begin();
	while (it != m_lActive.End()) {
		Effect* pEffect = it.Get();
		// Step on first: RemoveEffect moves the node to the free list, and its links would then
		// lead there.
		++it;
		pEffect->m_fFade -= a_fDeltaTime / FADE_TIME;
		if (pEffect->m_fFade >= 0.0f) {
			// The fade becomes one byte repeated four times. After 0.25 s it is 1 - 0.25 / 0.5 =
			// 0.5, which gives 127 (0x7F) and the value 0x7F7F7F7F.
			const TUINT32 uiByte = TUINT32(TUINT8(pEffect->m_fFade * 255.0f));
			SetCrossfade(pEffect->m_iIndex, uiByte * 0x01010101u);
			continue;
		}
		// Called while the effect is still active, so the callback sees the material with its
		// extra stage in place.
		if (pEffect->m_fnCallback != TNULL) pEffect->m_fnCallback(pEffect, pEffect->m_pUserData);
		RemoveEffect(pEffect);
	}
}
