/*
 * Changes the settings new particles are made from, system by system. The setters fetch an
 * initialiser or a colour timeline, check its type, because the type decides what its payload
 * means, and overwrite the matching values in place. Anything missing or of another type is passed
 * over. The scaling methods read from a second, untouched effect, so calling them again does not
 * multiply the scales up.
 */
#include "game/ParticleSystem/AParticleEffectHelper.h"

#include "engine/Core/TDebug.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/Varen/TStringManager.h"

using namespace Varen;

namespace {

constexpr TUINT32 RGB_MASK = 0x00FFFFFF;

enum : TINT
{
	INIT_EMISSION = TGenericParticlesSettings::INIT_POSITION,
	// The fifth initialiser: a float.
	INIT_FLOAT = TGenericParticlesSettings::INIT_SIZE,
};

TGenericParticlesSettings* SettingsOf(const TParticleEffect* a_pEffect, TINT a_iSystem)
{
	TParticleEffectSystem* pSystem = a_pEffect->GetSystem(a_iSystem);
	return pSystem != TNULL ? pSystem->GetSettings() : TNULL;
}

// Null when the system, its settings, the initialiser or its data is missing, so callers need test
// only one pointer.
TParticleInitData* InitOf(const TParticleEffect* a_pEffect, TINT a_iSystem, TINT a_iSlot)
{
	TGenericParticlesSettings* pSettings = SettingsOf(a_pEffect, a_iSystem);
	TParticleInit* pInit = pSettings != TNULL ? pSettings->GetInit(a_iSlot) : TNULL;
	return pInit != TNULL ? pInit->GetData() : TNULL;
}

// The top byte comes from the old colour: 0x80112233 with 0xFF445566 gives 0x80445566.
TUINT32 WithRGB(TUINT32 a_uiColour, TUINT32 a_uiRGB)
{
	return (a_uiColour & ~RGB_MASK) | (a_uiRGB & RGB_MASK);
}

} // namespace

TBOOL AParticleEffectHelper::IsSelected(const TCHAR* a_szName, const TCHAR* a_szFilter)
{
	if (a_szFilter == TNULL) return TTRUE;
	if (a_szName == TNULL) return TFALSE;
	// Only as many characters as the filter has are compared, so "spl" selects "Splash" but
	// "splash" does not select "Spl".
	return TStringManager::String8CompareNoCase(a_szName, a_szFilter, TStringManager::String8Length(a_szFilter)) == 0;
}

TINT AParticleEffectHelper::SetColour(TParticleEffect* a_pEffect, TUINT32 a_uiColour, const TCHAR* a_szSystemName)
{
	const TINT iSystems = a_pEffect->GetNumSystems();
	for (TINT s = 0; s < iSystems; s++) {
		if (!IsSelected(a_pEffect->GetSystem(s)->GetName(), a_szSystemName)) continue;
		TGenericParticlesSettings* pSettings = SettingsOf(a_pEffect, s);
		if (pSettings == TNULL) continue;
		TParticleInit* pInit = pSettings->GetInit(TGenericParticlesSettings::INIT_COLOUR);
		if (pInit != TNULL) {
			TASSERT(pInit->GetType() == TParticleInit::TYPECOLOUR_FIXED);
			if (pInit->GetType() == TParticleInit::TYPECOLOUR_FIXED)
				pInit->GetData()->m_auiPayload[0] = WithRGB(pInit->GetData()->m_auiPayload[0], a_uiColour);
		}
		TParticleKeyframeTimeline* pTimeline = pSettings->GetTimeline(TGenericParticlesSettings::TIMELINE_COLOUR);
		// A system without a colour timeline has already had its fixed initial colour changed
		// above; only the key loop is skipped.
		if (pTimeline == TNULL) continue;
		for (TINT k = 0; k < pTimeline->GetNumKeyframes(); k++) {
			TParticleKeyframe* pColKey = pTimeline->GetKeyframe(k);
			TASSERT(TParticleKeyframe::KEYFRAMETYPE_COL == pColKey->GetType());
			if (pColKey->GetType() != TParticleKeyframe::KEYFRAMETYPE_COL) continue;
			pColKey->GetData()->m_auiPayload[0] = WithRGB(pColKey->GetData()->m_auiPayload[0], a_uiColour);
		}
	}
	return iSystems;
}

void AParticleEffectHelper::SetEmissionSize(TParticleEffect* a_pEffect, TFLOAT a_fSize)
{
	for (TINT s = 0; s < a_pEffect->GetNumSystems(); s++) {
		TParticleInitData* pData = InitOf(a_pEffect, s, INIT_EMISSION);
		// Only this one type is changed, and only its first float.
		if (pData != TNULL && pData->m_iType == TParticleInit::TYPEV4_RANDOMDIR2) pData->SetFloat(0, a_fSize);
	}
}

// a_fA and a_fB act as half extents of a range: 2, -1 and 3 write -2 and 2 to floats 0 and 4, and
// -3 and 3 to floats 2 and 6, while 1 and 5 keep their y. Floats 3 and 7 are not touched. A box
// surface takes the values as they are in floats 0 to 2.
void AParticleEffectHelper::SetEmissionArea(TParticleEffect* a_pEffect, TFLOAT a_fA, TFLOAT a_fY, TFLOAT a_fB)
{
	for (TINT s = 0; s < a_pEffect->GetNumSystems(); s++) {
		TParticleInitData* pData = InitOf(a_pEffect, s, INIT_EMISSION);
		if (pData == TNULL) continue;
		if (pData->m_iType == TParticleInit::TYPEV4_RANGE) {
			// Minimum at floats 0-3, maximum at 4-7.
			pData->SetFloat(0, -a_fA);
			pData->SetFloat(2, -a_fB);
			pData->SetFloat(4, a_fA);
			pData->SetFloat(6, a_fB);
			if (a_fY >= 0.0f) {
				pData->SetFloat(1, -a_fY);
				pData->SetFloat(5, a_fY);
			}
		} else if (pData->m_iType == TParticleInit::TYPEV4_BOXSURFACE) {
			pData->SetFloat(0, a_fA);
			if (a_fY >= 0.0f) pData->SetFloat(1, a_fY);
			pData->SetFloat(2, a_fB);
		}
	}
}

void AParticleEffectHelper::ScaleEmissionArea(TParticleEffect* a_pEffect, const TParticleEffect* a_pBaseEffect,
                                              const TVector3& a_rvScale)
{
	const TINT iNumSystems = a_pEffect->GetNumSystems();
	TASSERT(iNumSystems == a_pBaseEffect->GetNumSystems());
	// Systems are paired by index, so the shorter effect sets how many are handled.
	const TINT iSystems = iNumSystems < a_pBaseEffect->GetNumSystems() ? iNumSystems : a_pBaseEffect->GetNumSystems();
	for (TINT s = 0; s < iSystems; s++) {
		TParticleInitData* pInit = InitOf(a_pEffect, s, INIT_EMISSION);
		const TParticleInitData* pBaseInit = InitOf(a_pBaseEffect, s, INIT_EMISSION);
		if (pInit == TNULL || pBaseInit == TNULL) continue;
		TASSERT(pInit->m_iType == pBaseInit->m_iType);
		// The float layout depends on the type, so values of one type must not be copied into
		// another.
		if (pInit->m_iType != pBaseInit->m_iType) continue;
		if (pInit->m_iType == TParticleInit::TYPEV4_RANGE) {
			// b is 0 for the minimum and 4 for the maximum. A base x range of -2 to 2 with a scale
			// of 1.5 becomes -3 to 3; the fourth float of each half stays.
			for (TINT b = 0; b < 8; b += 4) {
				pInit->SetFloat(b + 0, pBaseInit->GetFloat(b + 0) * a_rvScale.x);
				if (a_rvScale.y >= 0.0f) pInit->SetFloat(b + 1, pBaseInit->GetFloat(b + 1) * a_rvScale.y);
				pInit->SetFloat(b + 2, pBaseInit->GetFloat(b + 2) * a_rvScale.z);
			}
		} else if (pInit->m_iType == TParticleInit::TYPEV4_BOXSURFACE) {
			pInit->SetFloat(0, pBaseInit->GetFloat(0) * a_rvScale.x);
			if (a_rvScale.y >= 0.0f) pInit->SetFloat(1, pBaseInit->GetFloat(1) * a_rvScale.y);
			pInit->SetFloat(2, pBaseInit->GetFloat(2) * a_rvScale.z);
		}
	}
}

// Returns -1 for a bad index or a missing initialiser. The two outputs are written only for a
// fixed value or a range, so callers must look at the returned type before they use them.
TINT AParticleEffectHelper::GetFloatInit(const TParticleEffect* a_pEffect, TINT a_iSystem, TFLOAT* a_pfMin,
                                         TFLOAT* a_pfMax)
{
	TASSERT(-1 < a_iSystem);
	TASSERT(a_iSystem < a_pEffect->GetNumSystems());
	if (a_iSystem < 0 || a_iSystem >= a_pEffect->GetNumSystems()) return -1;
	const TParticleInitData* pData = InitOf(a_pEffect, a_iSystem, INIT_FLOAT);
	if (pData == TNULL) return -1;
	if (pData->m_iType == TParticleInit::TYPEFLOAT_FIXED) {
		*a_pfMin = pData->GetFloat(0);
		*a_pfMax = pData->GetFloat(0);
	} else if (pData->m_iType == TParticleInit::TYPEFLOAT_RANGE) {
		*a_pfMin = pData->GetFloat(0);
		*a_pfMax = pData->GetFloat(1);
	}
	return pData->m_iType;
}

void AParticleEffectHelper::SetFloatInit(TParticleEffect* a_pEffect, TFLOAT a_fMin, TFLOAT a_fMax, TINT a_iType)
{
	for (TINT s = 0; s < a_pEffect->GetNumSystems(); s++) {
		TParticleInitData* pData = InitOf(a_pEffect, s, INIT_FLOAT);
		if (pData == TNULL) continue;
		// The type changes before the values, so the test below writes what the new type reads. A
		// negative type keeps each system's own, and a fixed value ignores the maximum.
		if (a_iType >= 0) pData->m_iType = a_iType;
		if (pData->m_iType == TParticleInit::TYPEFLOAT_FIXED) pData->SetFloat(0, a_fMin);
		else if (pData->m_iType == TParticleInit::TYPEFLOAT_RANGE) {
			pData->SetFloat(0, a_fMin);
			pData->SetFloat(1, a_fMax);
		}
	}
}

void AParticleEffectHelper::SetCount(TParticleEffect* a_pEffect, TINT a_iCount)
{
	// Meant for effects of one system; with more, only the first is changed.
	TASSERT(1 == a_pEffect->GetNumSystems());
	TGenericParticlesSettings* pSettings = a_pEffect->GetNumSystems() > 0 ? SettingsOf(a_pEffect, 0) : TNULL;
	if (pSettings != TNULL) pSettings->m_iMaxNumParticles = a_iCount;
}

TINT AParticleEffectHelper::ScaleCount(const TParticleEffect* a_pSrcEffect, TParticleEffect* a_pDstEffect,
                                       TFLOAT a_fScale, const TCHAR* a_szSystemName)
{
	TASSERT(a_pSrcEffect->GetNumSystems() == a_pDstEffect->GetNumSystems());
	const TINT iSrc = a_pSrcEffect->GetNumSystems();
	const TINT iSystems = iSrc < a_pDstEffect->GetNumSystems() ? iSrc : a_pDstEffect->GetNumSystems();
	TINT iLargest = 0;
	for (TINT s = 0; s < iSystems; s++) {
		if (!IsSelected(a_pDstEffect->GetSystem(s)->GetName(), a_szSystemName)) continue;
		const TGenericParticlesSettings* pSource = SettingsOf(a_pSrcEffect, s);
		TGenericParticlesSettings* pDestination = SettingsOf(a_pDstEffect, s);
		if (pSource == TNULL || pDestination == TNULL) continue;
		// The count is cut to a whole number, so small counts can vanish: 25 x 0.5 gives 12, and 3
		// x 0.25 gives 0. The result is 0 when no system is selected.
		pDestination->m_iMaxNumParticles = TINT(TFLOAT(pSource->m_iMaxNumParticles) * a_fScale);
		if (pDestination->m_iMaxNumParticles > iLargest) iLargest = pDestination->m_iMaxNumParticles;
	}
	return iLargest;
}
