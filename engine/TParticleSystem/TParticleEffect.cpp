// Copies of effects. A copy owns every record below it: systems, matrices, settings with their
// initialisers, affectors, ramps, style records and timelines, and the data blocks of each.
// Library records are only read.

#include <cstring>

#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TStringManager.h"

namespace Varen {

namespace {

const TCHAR COPY_SUFFIX[] = "_copy";

TParticleEffectManager* GetManager()
{
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	return pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
}

// A new block holding a_uiSize bytes of the source.
TUINT8* CopyBlock(const void* a_pSource, TUINT32 a_uiSize)
{
	TUINT8* pBlock = new TUINT8[a_uiSize];
	memcpy(pBlock, a_pSource, a_uiSize);
	return pBlock;
}

// A copy of a data record that states its own size. Its header was read to learn the size, so
// at least the header is copied; the copy has room for the first payload word, zero when the
// record has none, since editors write that word in place.
template <class T>
T* CopySizedRecord(const T* a_pSource, TUINT32 a_uiHeader)
{
	const TUINT32 uiStated = a_pSource->m_uiSize;
	const TUINT32 uiCopied = uiStated > a_uiHeader ? uiStated : a_uiHeader;
	const TUINT32 uiAllocated = uiCopied > sizeof(T) ? uiCopied : TUINT32(sizeof(T));
	TUINT8* pBlock = new TUINT8[uiAllocated]();
	memcpy(pBlock, a_pSource, uiCopied);
	return reinterpret_cast<T*>(pBlock);
}

TParticleAffector* CopyAffectors(const TParticleAffector* a_pSource)
{
	TParticleAffector* pFirst = TNULL;
	TParticleAffector* pLast = TNULL;
	for (const TParticleAffector* pSource = a_pSource; pSource != TNULL; pSource = pSource->m_pNext) {
		TParticleAffector* pCopy = new TParticleAffector{};
		pCopy->m_uiApply = pSource->m_uiApply;
		const TParticleAffectorData* pData = pSource->m_pData;
		if (pData != TNULL) {
			TASSERT(pData->m_uiSize >= sizeof(TParticleAffectorData));
			pCopy->m_pData = CopySizedRecord(pData, sizeof(TParticleAffectorData));
		}
		if (pLast != TNULL) pLast->m_pNext = pCopy;
		else pFirst = pCopy;
		pLast = pCopy;
	}
	return pFirst;
}

void DeleteAffectors(TParticleAffector* a_pCopy)
{
	while (a_pCopy != TNULL) {
		TParticleAffector* pNext = a_pCopy->m_pNext;
		delete[] reinterpret_cast<TUINT8*>(a_pCopy->m_pData.Get());
		delete a_pCopy;
		a_pCopy = pNext;
	}
}

TUINT8* CopyRecord(const TPtr32<TUINT8>& a_rpSource, TUINT32 a_uiSize)
{
	return a_rpSource.Get() != TNULL ? CopyBlock(a_rpSource.Get(), a_uiSize) : TNULL;
}

TCHAR* CopyName(const TCHAR* a_szName)
{
	const TCHAR* szName = a_szName != TNULL ? a_szName : "";
	const TINT iSize = TStringManager::String8Length(szName) + TINT(sizeof(COPY_SUFFIX));
	TCHAR* szCopy = new TCHAR[iSize];
	TStringManager::String8Format(szCopy, iSize, "%s%s", szName, COPY_SUFFIX);
	return szCopy;
}

// The copy shares the source's material and model (names and resolved words) and carries its
// initialised flag, so the load step leaves it as it is.
TGenericParticlesSettings* CopySettings(const TGenericParticlesSettings* a_pSource)
{
	typedef TGenericParticlesSettings S;
	if (a_pSource == TNULL) return TNULL;
	S* pCopy = new S{};
	pCopy->m_uiVer = S::s_LatestVer;
	pCopy->m_szName = CopyName(a_pSource->m_szName);
	pCopy->m_szMaterialName = a_pSource->m_szMaterialName.Get();
	pCopy->m_szModelName = a_pSource->m_eRenderStyle == S::RENDERSTYLE_MODEL ? a_pSource->m_szModelName.Get() : TNULL;
	pCopy->m_iMaxNumParticles = a_pSource->m_iMaxNumParticles;
	pCopy->m_uiReserved = a_pSource->m_uiReserved;
	pCopy->m_fDrawDistance = a_pSource->m_fDrawDistance;
	pCopy->m_iMinNumParticles = a_pSource->m_iMinNumParticles;
	pCopy->m_bCentreFromParticles = a_pSource->m_bCentreFromParticles;
	pCopy->m_bRadiusFromParticles = a_pSource->m_bRadiusFromParticles;
	pCopy->m_fRadius = a_pSource->m_fRadius;
	pCopy->m_pMaterial = a_pSource->m_pMaterial.Get();
	pCopy->m_iModel = a_pSource->m_iModel;
	pCopy->m_fLightScale = a_pSource->m_fLightScale;
	pCopy->m_uiFlags = a_pSource->m_uiFlags;
	pCopy->m_uiStreams = a_pSource->m_uiStreams;
	pCopy->m_eRenderStyle = a_pSource->m_eRenderStyle;
	pCopy->m_pAffectors = CopyAffectors(a_pSource->m_pAffectors);
	for (TINT i = 0; i < S::NUM_INITS; i++) pCopy->m_apInits[i] = TParticleInit::CreateCopy(a_pSource->m_apInits[i]);
	pCopy->m_pColourRamp = CopyRecord(a_pSource->m_pColourRamp, S::RAMP_SIZE);
	pCopy->m_pSizeRamp = CopyRecord(a_pSource->m_pSizeRamp, S::RAMP_SIZE);
	pCopy->m_pQuadSettings = CopyRecord(a_pSource->m_pQuadSettings, S::QUAD_SETTINGS_SIZE);
	pCopy->m_pAxisSettings = CopyRecord(a_pSource->m_pAxisSettings, S::AXIS_SETTINGS_SIZE);
	pCopy->m_pSparksSettings = CopyRecord(a_pSource->m_pSparksSettings, S::SPARKS_SETTINGS_SIZE);
	pCopy->m_pVelocitySettings = CopyRecord(a_pSource->m_pVelocitySettings, S::VELOCITY_SETTINGS_SIZE);
	pCopy->m_pRibbonSettings = CopyRecord(a_pSource->m_pRibbonSettings, S::RIBBON_SETTINGS_SIZE);
	for (TINT i = 0; i < S::NUM_TIMELINES; i++) pCopy->m_apTimelines[i] = TParticleKeyframeTimeline::CreateCopy(a_pSource->m_apTimelines[i]);
	if (TParticleEffectManager* pManager = GetManager()) pManager->AddSettings(pCopy);
	return pCopy;
}

void DeleteSettings(TGenericParticlesSettings* a_pCopy)
{
	typedef TGenericParticlesSettings S;
	if (a_pCopy == TNULL) return;
	if (TParticleEffectManager* pManager = GetManager()) pManager->RemoveSettings(a_pCopy);
	DeleteAffectors(a_pCopy->m_pAffectors);
	delete[] a_pCopy->m_szName.Get();
	for (TINT i = 0; i < S::NUM_INITS; i++) TParticleInit::DeleteCopy(a_pCopy->m_apInits[i]);
	TPtr32<TUINT8>* apRecords[] = {&a_pCopy->m_pColourRamp,   &a_pCopy->m_pSizeRamp,         &a_pCopy->m_pQuadSettings,
	                               &a_pCopy->m_pAxisSettings, &a_pCopy->m_pSparksSettings,  &a_pCopy->m_pVelocitySettings,
	                               &a_pCopy->m_pRibbonSettings};
	for (TPtr32<TUINT8>* ppRecord : apRecords) delete[] ppRecord->Get();
	for (TINT i = 0; i < S::NUM_TIMELINES; i++) TParticleKeyframeTimeline::DeleteCopy(a_pCopy->m_apTimelines[i]);
	delete a_pCopy;
}

// What the effect's load step writes into a system's keys: the settings at payload word 0 and,
// from the second key on, the previous key at word 1. Words past a short record are skipped.
void LinkKeys(TParticleEffectSystem& a_rSystem)
{
	TParticleKeyframeTimeline* pTimeline = a_rSystem.m_pTimeline;
	if (pTimeline == TNULL) return;
	for (TINT i = 0; i < pTimeline->GetNumKeyframes(); i++) {
		TParticleKeyframe* pKey = pTimeline->GetKeyframe(i);
		TParticleKeyframeData* pData = pKey != TNULL ? pKey->GetData() : TNULL;
		if (pData == TNULL) continue;
		TASSERT(pData->m_iType == TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM);
		if (pData->m_uiSize >= PARTICLE_KEY_HEADER_SIZE + 4)
			pData->m_auiPayload[0] = TPtr32<TGenericParticlesSettings>::ToAddress(a_rSystem.m_pSettings.Get());
		if (i > 0 && pData->m_uiSize >= PARTICLE_KEY_HEADER_SIZE + 8)
			pData->m_auiPayload[1] = TPtr32<TParticleKeyframe>::ToAddress(pTimeline->GetKeyframe(i - 1));
	}
}

void CopySystem(TParticleEffectSystem& a_rCopy, const TParticleEffectSystem& a_rSource)
{
	a_rCopy.m_pMatrix = TNULL;
	if (a_rSource.m_pMatrix.Get() != TNULL) {
		// A library's matrix need not lie on a 16-byte boundary.
		TMatrix44* pMatrix = new TMatrix44;
		memcpy(static_cast<void*>(pMatrix), a_rSource.m_pMatrix.Get(), sizeof(TMatrix44));
		a_rCopy.m_pMatrix = pMatrix;
	}
	a_rCopy.m_pSettings = CopySettings(a_rSource.m_pSettings);
	a_rCopy.m_szSettingsName =
	    a_rCopy.m_pSettings.Get() != TNULL ? a_rCopy.m_pSettings->m_szName.Get() : a_rSource.m_szSettingsName.Get();
	a_rCopy.m_pTimeline = TParticleKeyframeTimeline::CreateCopy(a_rSource.m_pTimeline);
	a_rCopy.m_uiFlags = a_rSource.m_uiFlags;
	LinkKeys(a_rCopy);
}

} // namespace

TBOOL TParticleEffect::Resolve(const TParticleEffectManager* a_pManager)
{
	TASSERT(m_uiVer == s_LatestVer);
	// The instances' system table holds fewer than s_iMaxSettings systems.
	if (m_iNumSystems < 0 || m_iNumSystems >= s_iMaxSettings) return TFALSE;
	TParticleEffectSystem* pSystems = m_pSystems;
	if (pSystems == TNULL) return TTRUE;
	for (TINT i = 0; i < m_iNumSystems; i++) {
		TParticleEffectSystem& rSystem = pSystems[i];
		// A name that is not found leaves the system without settings: it starts no particles.
		if (rSystem.m_pSettings.Get() == TNULL && rSystem.m_szSettingsName.Get() != TNULL && a_pManager != TNULL)
			rSystem.m_pSettings = a_pManager->FindSettings(rSystem.m_szSettingsName);
		TParticleKeyframeTimeline* pTimeline = rSystem.m_pTimeline;
		// A refused timeline is not played.
		if (pTimeline != TNULL && !pTimeline->Init()) rSystem.m_pTimeline = TNULL;
		LinkKeys(rSystem);
	}
	return TTRUE;
}

TParticleEffect* TParticleEffect::Clone() const
{
	TParticleEffect* pClone = new TParticleEffect{};
	pClone->m_uiVer = m_uiVer;
	pClone->m_szName = m_szName.Get();
	pClone->m_iStealable = m_iStealable;
	pClone->m_uiReserved = m_uiReserved;
	const TINT iSystems = m_pSystems.Get() != TNULL && m_iNumSystems > 0 ? m_iNumSystems : 0;
	pClone->m_iNumSystems = TINT16(iSystems);
	if (iSystems == 0) return pClone;
	TParticleEffectSystem* pSystems = new TParticleEffectSystem[iSystems]{};
	for (TINT i = 0; i < iSystems; i++) CopySystem(pSystems[i], m_pSystems.Get()[i]);
	pClone->m_pSystems = pSystems;
	return pClone;
}

void TParticleEffect::DeleteClone(TParticleEffect* a_pClone)
{
	if (a_pClone == TNULL) return;
	if (TParticleEffectManager* pManager = GetManager()) pManager->KillInstancesOfEffect(a_pClone);
	TParticleEffectSystem* pSystems = a_pClone->m_pSystems;
	for (TINT i = 0; i < a_pClone->m_iNumSystems; i++) {
		TParticleEffectSystem& rSystem = pSystems[i];
		// The particles that played the copied settings go before the settings do.
		if (TParticleSystem* pSystem = TParticleSystem::GetSingleton())
			pSystem->ReleaseParticlesOfSettings(rSystem.m_pSettings);
		delete rSystem.m_pMatrix.Get();
		DeleteSettings(rSystem.m_pSettings);
		TParticleKeyframeTimeline::DeleteCopy(rSystem.m_pTimeline);
	}
	delete[] pSystems;
	delete a_pClone;
}

} // namespace Varen
