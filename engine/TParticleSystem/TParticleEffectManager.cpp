#include "engine/TParticleSystem/TParticleEffectManager.h"

#include <cstring>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRBSpan.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/Varen/TArray.h"
#include "engine/Varen/TStringManager.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

void TParticleEffectInstance::Init(TParticleEffect* a_pEffect)
{
	m_oMatrix = TMatrix44::IDENTITY;
	m_pEffect = a_pEffect;
	m_pfnCallback = TNULL;
	m_pCallbackData = TNULL;
	m_uiFlags = 0;
	TASSERT(a_pEffect->GetNumSystems() < TParticleEffect::s_iMaxSettings);
	for (TUINT8& ruiFlags : m_auiSystemFlags) ruiFlags = 0;
	for (TParticleTimelineState& rState : m_aoSystemStates) TParticleKeyframeTimeline::InitState(&rState);
}

void TParticleEffectInstance::CallFinish()
{
	t_Callback fnCallback = m_pfnCallback;
	m_pfnCallback = TNULL;
	if (fnCallback != TNULL) fnCallback(this, m_pCallbackData);
}

TBOOL TParticleEffectInstance::Update(TFLOAT a_fDeltaTime)
{
	TBOOL bAlive = TFALSE;
	TINT iSystems = m_pEffect->GetNumSystems();
	if (iSystems > TParticleEffect::s_iMaxSettings) iSystems = TParticleEffect::s_iMaxSettings;
	for (TINT i = 0; i < iSystems; i++) {
		if (m_auiSystemFlags[i] & SYSTEM_FINISHED) {
			if (m_auiSystemFlags[i] & SYSTEM_HELD) bAlive = TTRUE;
			continue;
		}
		const TParticleEffectSystem* pSystem = m_pEffect->m_pSystems.Get() != TNULL ? m_pEffect->GetSystem(i) : TNULL;
		const TParticleKeyframeTimeline* pTimeline = pSystem != TNULL ? pSystem->m_pTimeline.Get() : TNULL;
		// A system without a timeline has nothing that ends it: it runs until stopped.
		// Not built yet: TParticleEffectInstance::s_pCurrentInstance, s_pCurrentSystem and
		// s_oCurrentMatrix published for the particle-system keys, which start and size the
		// system's TGenericParticles (issue P2).
		if (pTimeline == TNULL || pTimeline->Update(a_fDeltaTime, &m_aoSystemStates[i])) {
			bAlive = TTRUE;
			continue;
		}
		// Not built yet: TParticleEffectInstance::StopEmitting of the system's TGenericParticles
		// and TParticleSystem::ReleaseParticles once none is drawn (issue P2).
		m_auiSystemFlags[i] |= SYSTEM_FINISHED;
		if (m_auiSystemFlags[i] & SYSTEM_HELD) bAlive = TTRUE;
	}
	if (!bAlive) CallFinish();
	return bAlive;
}

void TParticleEffectInstance::Stop()
{
	// Without particles every system has nothing left to fade out.
	for (TUINT8& ruiFlags : m_auiSystemFlags) ruiFlags |= SYSTEM_FINISHED;
}

void TParticleEffectInstance::Kill()
{
	for (TUINT8& ruiFlags : m_auiSystemFlags) ruiFlags |= SYSTEM_FINISHED;
	CallFinish();
	m_pManager->Free(this);
}

TParticleEffectManager::TParticleEffectManager(TINT a_iNumInstances)
    : m_iNumInstances(a_iNumInstances > 0 ? a_iNumInstances : 0), m_pSettings(TNULL), m_pEffects(TNULL),
      m_pInstances(TNULL), m_pFreeInstances(TNULL), m_pUsedInstances(TNULL), m_pUsedTail(TNULL),
      m_bHasStealable(TFALSE)
{
	if (m_iNumInstances == 0) return;
	m_pInstances = new TParticleEffectInstance[m_iNumInstances];
	for (TINT i = 0; i < m_iNumInstances; i++) {
		TParticleEffectInstance& rInstance = m_pInstances[i];
		rInstance.m_oMatrix = TMatrix44::IDENTITY;
		rInstance.m_pEffect = TNULL;
		rInstance.m_pfnCallback = TNULL;
		rInstance.m_pCallbackData = TNULL;
		rInstance.m_uiFlags = 0;
		rInstance.m_pManager = this;
		rInstance.m_pPrev = i > 0 ? &m_pInstances[i - 1] : TNULL;
		rInstance.m_pNext = i + 1 < m_iNumInstances ? &m_pInstances[i + 1] : TNULL;
	}
	m_pFreeInstances = m_pInstances;
}

TParticleEffectManager::~TParticleEffectManager()
{
	delete[] m_pInstances;
}

namespace {

// A timeline read from a record: its own place is checked before anything of it is read.
TBOOL IsParticleTimelineSound(const TParticleKeyframeTimeline* a_pTimeline)
{
	return TVRBSpan::IsRecord(a_pTimeline, sizeof(TParticleKeyframeTimeline)) && a_pTimeline->IsSound();
}

// The parts of a settings record its load step reads: names, initialisers and timelines.
TBOOL AreParticleSettingsPartsSound(const TGenericParticlesSettings* a_pSettings)
{
	if (a_pSettings->m_szMaterialName.Get() != TNULL && !TVRBSpan::IsString(a_pSettings->m_szMaterialName)) return TFALSE;
	if (a_pSettings->m_szModelName.Get() != TNULL && !TVRBSpan::IsString(a_pSettings->m_szModelName)) return TFALSE;
	for (TINT i = 0; i < TGenericParticlesSettings::NUM_INITS; i++) {
		const TParticleInit* pInit = a_pSettings->GetInit(i);
		if (pInit != TNULL && (!TVRBSpan::IsRecord(pInit, sizeof(TParticleInit)) || !pInit->IsSound())) return TFALSE;
	}
	for (TINT i = 0; i < TGenericParticlesSettings::NUM_TIMELINES; i++) {
		const TParticleKeyframeTimeline* pTimeline = a_pSettings->GetTimeline(i);
		if (pTimeline != TNULL && !IsParticleTimelineSound(pTimeline)) return TFALSE;
	}
	return TTRUE;
}

// The systems of an effect as its instances read them: matrices, settings names, timelines.
TBOOL AreParticleEffectSystemsSound(const TParticleEffect* a_pEffect)
{
	if (a_pEffect->m_pSystems.Get() == TNULL) return TTRUE;
	for (TINT i = 0; i < a_pEffect->GetNumSystems(); i++) {
		const TParticleEffectSystem& rSystem = a_pEffect->m_pSystems.Get()[i];
		if (rSystem.m_pMatrix.Get() != TNULL && !TVRBSpan::IsRecord(rSystem.m_pMatrix.Get(), sizeof(TMatrix44)))
			return TFALSE;
		if (rSystem.m_szSettingsName.Get() != TNULL && !TVRBSpan::IsString(rSystem.m_szSettingsName)) return TFALSE;
		if (rSystem.m_pTimeline.Get() != TNULL && !IsParticleTimelineSound(rSystem.m_pTimeline)) return TFALSE;
	}
	return TTRUE;
}

// What a settings record's or an effect's load step writes and what is read later, claimed so
// that no other record of the library lies where these are written.
class ParticleRecordClaims
{
public:
	ParticleRecordClaims() : m_oClaims(32, 0) {}

	void Add(const void* a_pData, TUINT32 a_uiSize, TAssetInit::Claim::Kind a_eKind)
	{
		if (a_pData != TNULL && a_uiSize > 0) m_oClaims.PushBack({a_pData, a_uiSize, a_eKind});
	}
	void AddText(const TCHAR* a_szText)
	{
		if (a_szText != TNULL) Add(a_szText, TUINT32(strlen(a_szText) + 1), TAssetInit::Claim::KIND_READ);
	}
	// Keys and their data are written by their load step and by their effect's; a timeline
	// that two systems share claims them alike.
	void AddTimeline(const TParticleKeyframeTimeline* a_pTimeline)
	{
		if (a_pTimeline == TNULL) return;
		Add(a_pTimeline, sizeof(TParticleKeyframeTimeline), TAssetInit::Claim::KIND_READ);
		Add(a_pTimeline->m_aLoopKeyframes.Get(), TUINT32(a_pTimeline->GetNumKeyframes()) * 4, TAssetInit::Claim::KIND_READ);
		for (TINT i = 0; i < a_pTimeline->GetNumKeyframes(); i++) {
			const TParticleKeyframe* pKey = a_pTimeline->GetKeyframe(i);
			Add(pKey, sizeof(TParticleKeyframe), TAssetInit::Claim::KIND_SHARED);
			Add(pKey->GetData(), pKey->GetData()->m_uiSize, TAssetInit::Claim::KIND_SHARED);
		}
	}
	TBOOL Claim() { return m_oClaims.Size() == 0 || TAssetInit::ClaimRecord(&m_oClaims[0], m_oClaims.Size()); }

private:
	TArray<TAssetInit::Claim> m_oClaims;
};

TBOOL ClaimParticleSettings(const TGenericParticlesSettings* a_pSettings)
{
	ParticleRecordClaims oClaims;
	oClaims.Add(a_pSettings, sizeof(TGenericParticlesSettings), TAssetInit::Claim::KIND_OWNED);
	oClaims.AddText(a_pSettings->m_szName);
	oClaims.AddText(a_pSettings->m_szMaterialName);
	oClaims.AddText(a_pSettings->m_szModelName);
	for (TINT i = 0; i < TGenericParticlesSettings::NUM_INITS; i++) {
		const TParticleInit* pInit = a_pSettings->GetInit(i);
		if (pInit == TNULL) continue;
		oClaims.Add(pInit, sizeof(TParticleInit), TAssetInit::Claim::KIND_SHARED);
		oClaims.Add(pInit->GetData(), pInit->GetData()->m_uiSize, TAssetInit::Claim::KIND_SHARED);
	}
	for (TINT i = 0; i < TGenericParticlesSettings::NUM_TIMELINES; i++) oClaims.AddTimeline(a_pSettings->GetTimeline(i));
	return oClaims.Claim();
}

TBOOL ClaimParticleEffect(const TParticleEffect* a_pEffect)
{
	ParticleRecordClaims oClaims;
	oClaims.Add(a_pEffect, sizeof(TParticleEffect), TAssetInit::Claim::KIND_OWNED);
	oClaims.AddText(a_pEffect->GetName());
	const TParticleEffectSystem* pSystems = a_pEffect->m_pSystems;
	if (pSystems != TNULL && a_pEffect->GetNumSystems() > 0) {
		oClaims.Add(pSystems, TUINT32(a_pEffect->GetNumSystems()) * sizeof(TParticleEffectSystem),
		            TAssetInit::Claim::KIND_OWNED);
		for (TINT i = 0; i < a_pEffect->GetNumSystems(); i++) {
			oClaims.Add(pSystems[i].m_pMatrix.Get(), sizeof(TMatrix44), TAssetInit::Claim::KIND_READ);
			oClaims.AddText(pSystems[i].m_szSettingsName);
			oClaims.AddTimeline(pSystems[i].m_pTimeline);
		}
	}
	return oClaims.Claim();
}

const TCHAR* ParticleRecordName(const TCHAR* a_szName)
{
	return a_szName != TNULL ? a_szName : "(unnamed)";
}

} // namespace

void TParticleEffectManager::AddSettings(TGenericParticlesSettings* a_pSettings)
{
	if ((a_pSettings->m_uiFlags & TGenericParticlesSettings::FLAGS_INITIALISED) == 0) {
		if (!AreParticleSettingsPartsSound(a_pSettings) || !ClaimParticleSettings(a_pSettings)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR,
			           "Particle settings '%s': an initialiser, a timeline or a name lies outside the library, "
			           "is too short for its type or overlaps another record; refused\n",
			           ParticleRecordName(a_pSettings->m_szName));
			return;
		}
		for (TINT i = 0; i < TGenericParticlesSettings::NUM_INITS; i++)
			if (TParticleInit* pInit = a_pSettings->GetInit(i)) pInit->Init();
		for (TINT i = 0; i < TGenericParticlesSettings::NUM_TIMELINES; i++)
			if (TParticleKeyframeTimeline* pTimeline = a_pSettings->GetTimeline(i)) pTimeline->Init();
		TParticleMaterialManager* pMaterials = TParticleMaterialManager::GetCurrent();
		a_pSettings->m_pMaterial = pMaterials != TNULL ? pMaterials->FindMaterial(a_pSettings->m_szMaterialName) : TNULL;
		// Not built yet: TParticleAffector initialisation of the affector list, the model of
		// RENDERSTYLE_MODEL settings (TModelManager::FindModel, then
		// TParticleMaterialManager::GetDefaultMaterial) and the quad turn rates
		// (TGenericParticlesSettings::Init, issue P2).
		a_pSettings->m_uiFlags |= TGenericParticlesSettings::FLAGS_INITIALISED;
	}
	a_pSettings->m_pPrev = TNULL;
	a_pSettings->m_pNext = m_pSettings;
	if (m_pSettings != TNULL) m_pSettings->m_pPrev = a_pSettings;
	m_pSettings = a_pSettings;
}

void TParticleEffectManager::RemoveSettings(TGenericParticlesSettings* a_pSettings)
{
	for (TGenericParticlesSettings* pSettings = m_pSettings; pSettings != TNULL; pSettings = pSettings->m_pNext) {
		if (pSettings != a_pSettings) continue;
		if (pSettings->m_pPrev.Get() != TNULL) pSettings->m_pPrev->m_pNext = pSettings->m_pNext.Get();
		else m_pSettings = pSettings->m_pNext;
		if (pSettings->m_pNext.Get() != TNULL) pSettings->m_pNext->m_pPrev = pSettings->m_pPrev.Get();
		pSettings->m_pNext = TNULL;
		pSettings->m_pPrev = TNULL;
		return;
	}
}

TGenericParticlesSettings* TParticleEffectManager::FindSettings(const TCHAR* a_szName) const
{
	for (TGenericParticlesSettings* pSettings = m_pSettings; pSettings != TNULL; pSettings = pSettings->m_pNext) {
		const TCHAR* szName = pSettings->m_szName;
		if (szName != TNULL && TStringManager::String8CompareNoCase(szName, a_szName) == 0) return pSettings;
	}
	return TNULL;
}

void TParticleEffectManager::AddEffect(TParticleEffect* a_pEffect)
{
	if (!AreParticleEffectSystemsSound(a_pEffect) || !ClaimParticleEffect(a_pEffect)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR,
		           "Particle effect '%s': a system's timeline, matrix or settings name lies outside the library, "
		           "is too short for its type or overlaps another record; refused\n",
		           ParticleRecordName(a_pEffect->GetName()));
		return;
	}
	if (a_pEffect->m_pSystems.Get() != TNULL)
		for (TINT i = 0; i < a_pEffect->GetNumSystems(); i++)
			if (TParticleKeyframeTimeline* pTimeline = a_pEffect->m_pSystems.Get()[i].m_pTimeline) pTimeline->Init();
	a_pEffect->m_pPrev = TNULL;
	a_pEffect->m_pNext = m_pEffects;
	if (m_pEffects != TNULL) m_pEffects->m_pPrev = a_pEffect;
	m_pEffects = a_pEffect;
}

void TParticleEffectManager::RemoveEffect(TParticleEffect* a_pEffect)
{
	for (TParticleEffect* pEffect = m_pEffects; pEffect != TNULL; pEffect = pEffect->m_pNext) {
		if (pEffect != a_pEffect) continue;
		if (pEffect->m_pPrev.Get() != TNULL) pEffect->m_pPrev->m_pNext = pEffect->m_pNext.Get();
		else m_pEffects = pEffect->m_pNext;
		if (pEffect->m_pNext.Get() != TNULL) pEffect->m_pNext->m_pPrev = pEffect->m_pPrev.Get();
		pEffect->m_pNext = TNULL;
		pEffect->m_pPrev = TNULL;
		return;
	}
}

TParticleEffect* TParticleEffectManager::FindEffect(const TCHAR* a_szName) const
{
	for (TParticleEffect* pEffect = m_pEffects; pEffect != TNULL; pEffect = pEffect->m_pNext) {
		if (TStringManager::String8CompareNoCase(pEffect->GetName(), a_szName) == 0) return pEffect;
	}
	return TNULL;
}

TINT TParticleEffectManager::GetNumEffects() const
{
	TINT iCount = 0;
	for (TParticleEffect* pEffect = m_pEffects; pEffect != TNULL; pEffect = pEffect->m_pNext) iCount++;
	return iCount;
}

TParticleEffectInstance* TParticleEffectManager::CreateInstance(TParticleEffect* a_pEffect)
{
	if (m_pFreeInstances == TNULL || a_pEffect == TNULL) return TNULL;
	TParticleEffectInstance* pInstance = m_pFreeInstances;
	m_pFreeInstances = pInstance->m_pNext;
	if (m_pFreeInstances != TNULL) m_pFreeInstances->m_pPrev = TNULL;
	pInstance->Init(a_pEffect);
	pInstance->m_pNext = TNULL;
	pInstance->m_pPrev = m_pUsedTail;
	if (m_pUsedTail != TNULL) m_pUsedTail->m_pNext = pInstance;
	else m_pUsedInstances = pInstance;
	m_pUsedTail = pInstance;
	m_bHasStealable = m_bHasStealable || a_pEffect->IsStealable();
	return pInstance;
}

void TParticleEffectManager::Free(TParticleEffectInstance* a_pInstance)
{
	if (a_pInstance->m_pPrev != TNULL) a_pInstance->m_pPrev->m_pNext = a_pInstance->m_pNext;
	else m_pUsedInstances = a_pInstance->m_pNext;
	if (a_pInstance->m_pNext != TNULL) a_pInstance->m_pNext->m_pPrev = a_pInstance->m_pPrev;
	else m_pUsedTail = a_pInstance->m_pPrev;
	a_pInstance->m_pEffect = TNULL;
	a_pInstance->m_pPrev = TNULL;
	a_pInstance->m_pNext = m_pFreeInstances;
	if (m_pFreeInstances != TNULL) m_pFreeInstances->m_pPrev = a_pInstance;
	m_pFreeInstances = a_pInstance;
}

void TParticleEffectManager::Update(TFLOAT a_fDeltaTime)
{
	TParticleEffectInstance* pInstance = m_pUsedInstances;
	while (pInstance != TNULL) {
		TParticleEffectInstance* pNext = pInstance->m_pNext;
		if (pInstance->m_uiFlags & TParticleEffectInstance::FLAG_KILL) pInstance->Kill();
		else if (!pInstance->Update(a_fDeltaTime)) Free(pInstance);
		pInstance = pNext;
	}
}

void TParticleEffectManager::KillAll()
{
	while (m_pUsedInstances != TNULL) m_pUsedInstances->Kill();
}

void TParticleEffectManager::KillInstancesOfEffect(const TParticleEffect* a_pEffect)
{
	// From the head each time: a finish callback may end other instances.
	for (;;) {
		TParticleEffectInstance* pInstance = m_pUsedInstances;
		while (pInstance != TNULL && pInstance->m_pEffect != a_pEffect) pInstance = pInstance->m_pNext;
		if (pInstance == TNULL) break;
		pInstance->Kill();
	}
	Update(0.0f);
}

TINT TParticleEffectManager::GetNumUsedInstances() const
{
	TINT iCount = 0;
	for (TParticleEffectInstance* p = m_pUsedInstances; p != TNULL; p = p->m_pNext) iCount++;
	return iCount;
}

} // namespace Varen
