#include "engine/TParticleSystem/TParticleEffectManager.h"

#include "engine/Varen/TStringManager.h"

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
}

void TParticleEffectInstance::CallFinish()
{
	t_Callback fnCallback = m_pfnCallback;
	m_pfnCallback = TNULL;
	if (fnCallback != TNULL) fnCallback(this, m_pCallbackData);
}

TBOOL TParticleEffectInstance::Update(TFLOAT)
{
	TBOOL bAlive = TFALSE;
	TINT iSystems = m_pEffect->GetNumSystems();
	if (iSystems > TParticleEffect::s_iMaxSettings) iSystems = TParticleEffect::s_iMaxSettings;
	for (TINT i = 0; i < iSystems; i++) {
		if (m_auiSystemFlags[i] & SYSTEM_FINISHED) {
			if (m_auiSystemFlags[i] & SYSTEM_HELD) bAlive = TTRUE;
			continue;
		}
		// Not built yet: TParticleKeyframeTimeline::Update of the system's timeline, which starts
		// and sizes its particles and ends the system; until then a running system stays alive.
		bAlive = TTRUE;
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

void TParticleEffectManager::AddSettings(TGenericParticlesSettings* a_pSettings)
{
	// Not built yet: TParticleMaterialManager, through which the settings' load step resolves
	// their material; until it exists copies carry their initialised state.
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
