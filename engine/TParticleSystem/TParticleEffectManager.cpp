/*
 * Plays particle effects from a fixed array of instances, each slot sitting in one of two linked
 * lists, free or used. CreateInstance moves a slot to the tail of the used list and returns a
 * handle with the slot and its use count; Free raises that count, so older handles stop matching
 * and reach s_oEnded instead. The manager's Update steps the instances' system timelines and frees
 * those that have ended, while Kill frees at once; both run the finish callback first. Settings
 * and effect records are checked, then claimed, then initialised before they are linked into their
 * lists.
 */
#include "engine/TParticleSystem/TParticleEffectManager.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "engine/File/T2ResourceManager.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRBSpan.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TArray.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TStringManager.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

// FNV-1a over the effect names an empty pool was reported for.
constexpr TUINT32 POOL_EMPTY_FNV_OFFSET = 2166136261u;
constexpr TUINT32 POOL_EMPTY_FNV_PRIME = 16777619u;

} // namespace

// Static storage starts zeroed, so m_pEffect is null here and CheckPlaying turns the mutating
// calls away.
TParticleEffectInstance TParticleEffectInstance::s_oEnded;

// The slot test has to come first: the manager's array may be deleted, and m_uiUse may be read
// only from a slot that still exists. Then the counts decide: a handle made at use 5 stops
// matching once Free has raised the slot to 6, even if the slot already plays another effect.
TParticleEffectInstance* TParticleEffectHandle::Playing() const
{
	if (m_pInstance == TNULL || !TParticleEffectManager::IsLiveSlot(m_pInstance)) return TNULL;
	return m_pInstance->m_uiUse == m_uiUse ? m_pInstance : TNULL;
}

TBOOL TParticleEffectHandle::IsPlaying() const
{
	return Playing() != TNULL;
}

TParticleEffectInstance* TParticleEffectHandle::operator->() const
{
	if (TParticleEffectInstance* pInstance = Playing()) return pInstance;
	return &TParticleEffectInstance::s_oEnded;
}

// Clears what the slot's last play left behind. m_uiUse, m_uiUpdatePass, m_pManager and the list
// links are left alone on purpose: the use count must keep rising over the slot's life, and the
// pass stamp keeps a slot reused during a manager update from being stepped twice in it.
void TParticleEffectInstance::Init(TParticleEffect* a_pEffect)
{
	m_oMatrix = TMatrix44::IDENTITY;
	m_pEffect = a_pEffect;
	m_pfnCallback = TNULL;
	m_pCallbackData = TNULL;
	m_uiFlags = 0;
	TASSERT(a_pEffect->GetNumSystems() < TParticleEffect::s_iMaxSettings);
	for (TINT i = 0; i < TParticleEffect::s_iMaxSettings; i++) {
		m_auiSystemFlags[i] = 0;
		TParticleKeyframeTimeline::InitState(&m_aoSystemStates[i]);
		m_apParticles[i] = TNULL;
		m_apfnSystemCallback[i] = TNULL;
		m_apSystemCallbackData[i] = TNULL;
	}
}

void TParticleEffectInstance::SetMatrix(const TMatrix44& a_rMatrix)
{
	if (CheckPlaying()) m_oMatrix = a_rMatrix;
}

void TParticleEffectInstance::SetTranslation(const TVector4& a_rvTranslation)
{
	if (CheckPlaying()) m_oMatrix.SetTranslation(a_rvTranslation);
}

void TParticleEffectInstance::SetCallback(t_Callback a_fnCallback, void* a_pUserData)
{
	if (!CheckPlaying()) return;
	m_pfnCallback = a_fnCallback;
	m_pCallbackData = a_pUserData;
}

// The pointer is cleared before the call, so the callback runs at most once per setting. A
// callback that kills its instance during Update comes back here through Kill and finds nothing
// left to call.
void TParticleEffectInstance::CallFinish()
{
	t_Callback fnCallback = m_pfnCallback;
	m_pfnCallback = TNULL;
	if (fnCallback != TNULL) fnCallback(this, m_pCallbackData);
}

TINT TParticleEffectInstance::GetNumPlayedSystems() const
{
	// Records with ten or more systems are refused at load; the array holds no more.
	TINT iSystems = m_pEffect != TNULL ? m_pEffect->GetNumSystems() : 0;
	if (iSystems > TParticleEffect::s_iMaxSettings) iSystems = TParticleEffect::s_iMaxSettings;
	return iSystems > 0 ? iSystems : 0;
}

TGenericParticles* TParticleEffectInstance::GetSystemParticles(TINT a_iSystem) const
{
	return a_iSystem >= 0 && a_iSystem < TParticleEffect::s_iMaxSettings ? m_apParticles[a_iSystem] : TNULL;
}

void TParticleEffectInstance::SetSystemParticles(TINT a_iSystem, TGenericParticles* a_pParticles)
{
	TASSERT(a_iSystem >= 0 && a_iSystem < TParticleEffect::s_iMaxSettings);
	// The earlier pointer is simply replaced; nothing is released here.
	if (CheckPlaying() && a_iSystem >= 0 && a_iSystem < TParticleEffect::s_iMaxSettings) m_apParticles[a_iSystem] = a_pParticles;
}

const TParticleTimelineState* TParticleEffectInstance::GetSystemState(TINT a_iSystem) const
{
	return a_iSystem >= 0 && a_iSystem < TParticleEffect::s_iMaxSettings ? &m_aoSystemStates[a_iSystem] : TNULL;
}

TBOOL TParticleEffectInstance::IsSystemFinished(TINT a_iSystem) const
{
	return a_iSystem >= 0 && a_iSystem < TParticleEffect::s_iMaxSettings &&
	       (m_auiSystemFlags[a_iSystem] & SYSTEM_FINISHED) != 0;
}

void TParticleEffectInstance::SetSystemCallback(TINT a_iSystem, t_SystemCallback a_fnCallback, void* a_pUserData)
{
	if (!CheckPlaying()) return;
	TASSERT(a_iSystem >= 0);
	TASSERT(a_iSystem < m_pEffect->GetNumSystems());
	TASSERT(a_iSystem < TParticleEffect::s_iMaxSettings);
	// Tested against the clamped count, so an accepted index also lies inside the arrays, whatever
	// count the record gives.
	if (a_iSystem < 0 || a_iSystem >= GetNumPlayedSystems()) return;
	m_apfnSystemCallback[a_iSystem] = a_fnCallback;
	m_apSystemCallbackData[a_iSystem] = a_pUserData;
}

void TParticleEffectInstance::StopEmitting(TGenericParticles* a_pParticles)
{
	if (a_pParticles != TNULL)
		a_pParticles->m_uiFlags &= ~(TGenericParticles::FLAGS_RESPAWN | TGenericParticles::FLAGS_KEEPALIVE);
}

// The loop does not stop at the first match: every system that holds these particles is marked
// finished. Particles a system has already let go of match no entry and change nothing.
void TParticleEffectInstance::OnParticlesFinished(void* a_pInstance, TGenericParticles* a_pParticles)
{
	TParticleEffectInstance* pInstance = static_cast<TParticleEffectInstance*>(a_pInstance);
	if (pInstance == TNULL || a_pParticles == TNULL) return;
	for (TINT i = 0; i < TParticleEffect::s_iMaxSettings; i++) {
		if (pInstance->m_apParticles[i] != a_pParticles) continue;
		pInstance->m_auiSystemFlags[i] |= SYSTEM_FINISHED;
		pInstance->m_apParticles[i] = TNULL;
	}
}

// The entry is emptied before the release, so OnParticlesFinished matches nothing and does not set
// SYSTEM_FINISHED. Callers set that flag themselves.
void TParticleEffectInstance::ReleaseSystemParticles(TINT a_iSystem)
{
	TGenericParticles* pParticles = m_apParticles[a_iSystem];
	m_apParticles[a_iSystem] = TNULL;
	if (pParticles == TNULL) return;
	// Freeing the node runs the particles' finish hook, which finds the system empty.
	if (TParticleSystem* pSystem = TParticleSystem::GetSingleton()) pSystem->ReleaseParticles(pParticles);
}

// A null m_pEffect is what marks an instance as free: Free sets it and Init replaces it.
TBOOL TParticleEffectInstance::CheckPlaying() const
{
	if (m_pEffect != TNULL) return TTRUE;
	TASSERT_SITE(this == &s_oEnded, "an ended effect instance is still held", "TASSERT");
	return TFALSE;
}

// Steps each system's timeline once and returns whether something still keeps the instance alive.
// On false the finish callback has run, but the instance is still in the used list: the manager's
// Update frees it. An effect with no systems ends on its first step.
TBOOL TParticleEffectInstance::Update(TFLOAT a_fDeltaTime)
{
	if (!CheckPlaying()) return TFALSE;
	s_pCurrentInstance = this;
	TASSERT(m_pEffect->GetNumSystems() < TParticleEffect::s_iMaxSettings);
	TBOOL bAlive = TFALSE;
	const TINT iSystems = GetNumPlayedSystems();
	for (TINT i = 0; i < iSystems; i++) {
		// Runs before the timeline step below, so the callback sees the state as the previous
		// update left it and may change it for this one.
		if (m_apfnSystemCallback[i] != TNULL && m_apParticles[i] != TNULL)
			m_apfnSystemCallback[i](&m_aoSystemStates[i], m_apParticles[i], m_apSystemCallbackData[i]);
		// A held system that has finished still counts as alive. With both bits set (0x3) it is no
		// longer stepped, yet the instance stays until the hold is released.
		if (m_auiSystemFlags[i] & SYSTEM_FINISHED) {
			if (m_auiSystemFlags[i] & SYSTEM_HELD) bAlive = TTRUE;
			continue;
		}
		// A system without its record, like one without a timeline, has nothing that ends it: it
		// runs until stopped.
		const TParticleEffectSystem* pSystem = m_pEffect->m_pSystems.Get() != TNULL ? m_pEffect->GetSystem(i) : TNULL;
		if (pSystem == TNULL) {
			bAlive = TTRUE;
			continue;
		}
		const TParticleKeyframeTimeline* pTimeline = pSystem->m_pTimeline.Get();
		s_pCurrentSystem = pSystem;
		s_iCurrentSystem = i;
		if (pSystem->m_pMatrix.Get() != TNULL) {
			// A library's matrix need not lie on a 16-byte boundary.
			TMatrix44 oSystem;
			memcpy(static_cast<void*>(&oSystem), pSystem->m_pMatrix.Get(), sizeof(TMatrix44));
			s_oCurrentMatrix.Multiply(m_oMatrix, oSystem);
		} else {
			s_oCurrentMatrix = m_oMatrix;
		}
		// The timeline's Update returns true while it still runs; only a false takes the system on
		// to the ending steps below.
		if (pTimeline == TNULL || pTimeline->Update(a_fDeltaTime, &m_aoSystemStates[i])) {
			bAlive = TTRUE;
			continue;
		}
		// The timeline has ended. Particles with nothing drawn are released now; others only lose
		// their respawn and keep-alive flags and are let go. The system counts as finished either
		// way, so the instance may end while its last particles are still fading.
		if (TGenericParticles* pParticles = m_apParticles[i]) {
			StopEmitting(pParticles);
			if (pParticles->m_iNumRenderingParticles == 0) ReleaseSystemParticles(i);
			// Still drawn: they fade out on their own and are freed when empty.
			m_apParticles[i] = TNULL;
		}
		m_auiSystemFlags[i] |= SYSTEM_FINISHED;
		if (m_auiSystemFlags[i] & SYSTEM_HELD) bAlive = TTRUE;
	}
	// Reset before CallFinish, so a finish callback does not see this instance published as the
	// current one. s_oCurrentMatrix keeps its last value and means something only while
	// s_pCurrentSystem is set.
	s_pCurrentInstance = TNULL;
	s_pCurrentSystem = TNULL;
	s_iCurrentSystem = -1;
	if (!bAlive) CallFinish();
	return bAlive;
}

// Neither runs the finish callback nor frees the instance; that follows in a later manager Update,
// once every played system is finished. On a held instance finished systems still count as alive,
// so Stop alone does not end it.
void TParticleEffectInstance::Stop()
{
	if (!CheckPlaying()) return;
	for (TINT i = 0; i < TParticleEffect::s_iMaxSettings; i++) {
		TGenericParticles* pParticles = m_apParticles[i];
		if (pParticles == TNULL) {
			m_auiSystemFlags[i] |= SYSTEM_FINISHED;
			continue;
		}
		StopEmitting(pParticles);
		// Still drawn: the system runs until its particles are gone (OnParticlesFinished).
		if (pParticles->m_iNumRenderingParticles != 0) continue;
		ReleaseSystemParticles(i);
		m_auiSystemFlags[i] |= SYSTEM_FINISHED;
	}
}

void TParticleEffectInstance::Kill()
{
	// Freeing a free instance again would link the free list into the used one.
	if (!CheckPlaying()) return;
	for (TINT i = 0; i < TParticleEffect::s_iMaxSettings; i++) {
		ReleaseSystemParticles(i);
		m_auiSystemFlags[i] |= SYSTEM_FINISHED;
	}
	// Called before Free, so the callback can still read the instance's effect and matrix; its
	// particles are already released.
	CallFinish();
	m_pManager->Free(this);
}

// Unused states past the effect's system count are written too, which does no harm since Update
// does not step them.
void TParticleEffectInstance::EndLoops()
{
	if (!CheckPlaying()) return;
	for (TParticleTimelineState& rState : m_aoSystemStates) rState.m_iLoop = 0;
}

void TParticleEffectInstance::SetHeld(TBOOL a_bHeld)
{
	if (!CheckPlaying()) return;
	// An unchanged value must stop here: a second release would clear SYSTEM_FINISHED again and
	// replay systems that have ended since. The comparison with TFALSE lets any nonzero argument
	// count as true.
	if (IsHeld() == (a_bHeld != TFALSE)) return;
	// Taking the hold marks all entries, not just the played ones, so the release below can treat
	// them alike. Running loops are told to end.
	if (a_bHeld) {
		for (TINT i = 0; i < TParticleEffect::s_iMaxSettings; i++) {
			m_auiSystemFlags[i] |= SYSTEM_HELD;
			m_aoSystemStates[i].m_iLoop = 0;
		}
		m_uiFlags |= FLAG_HELD;
		return;
	}
	for (TINT i = 0; i < TParticleEffect::s_iMaxSettings; i++) {
		// Not started or ended: played again from the first key.
		if (m_aoSystemStates[i].m_iKey < 0) {
			TParticleKeyframeTimeline::InitState(&m_aoSystemStates[i]);
			m_apParticles[i] = TNULL;
		} else {
			m_aoSystemStates[i].m_iLoop = 1;
		}
		// Both bits go together. A system that ended under the hold goes from 0x3 to 0, so the
		// next Update steps it again from the state reset above.
		m_auiSystemFlags[i] &= TUINT8(~(SYSTEM_FINISHED | SYSTEM_HELD));
	}
	m_uiFlags &= ~FLAG_HELD;
}

// A count of zero or less gives an empty pool: no array, and CreateInstance always finds the free
// list empty. Otherwise all slots are chained in array order, so slot 0 is handed out first. The
// per-system arrays are left for Init, which fills them before a slot plays.
TParticleEffectManager::TParticleEffectManager(TINT a_iNumInstances)
    : m_iNumInstances(a_iNumInstances > 0 ? a_iNumInstances : 0), m_pSettings(TNULL), m_pEffects(TNULL),
      m_pInstances(TNULL), m_pFreeInstances(TNULL), m_pUsedInstances(TNULL), m_pUsedTail(TNULL),
      m_bHasStealable(TFALSE), m_uiUpdatePass(0), m_oPoolEmptyReported(8, 0), m_pNextManager(s_pManagers)
{
	// Registered even when the pool is empty, because the destructor walks this list until it
	// meets itself and has no test for the end.
	s_pManagers = this;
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
		rInstance.m_uiUse = s_uiFirstUse;
		// Update raises the manager's pass before it walks, so the first pass is 1 and a slot
		// stamped 0 is not mistaken for one already stepped.
		rInstance.m_uiUpdatePass = 0;
		rInstance.m_pPrev = i > 0 ? &m_pInstances[i - 1] : TNULL;
		rInstance.m_pNext = i + 1 < m_iNumInstances ? &m_pInstances[i + 1] : TNULL;
	}
	m_pFreeInstances = m_pInstances;
}

// Leaves the manager list first, so handles stop reaching the slots before they are deleted. No
// finish callback runs and no particles are released here; KillAll does both.
TParticleEffectManager::~TParticleEffectManager()
{
	TParticleEffectManager** ppManager = &s_pManagers;
	while (*ppManager != this) ppManager = &(*ppManager)->m_pNextManager;
	*ppManager = m_pNextManager;
	// Raises the shared start value past the highest count in this pool. From 0, slots at 3, 7 and
	// 5 take it to 4, then 8, and the last changes nothing; a later manager then starts its slots
	// at 8.
	for (TINT i = 0; i < m_iNumInstances; i++)
		if (m_pInstances[i].m_uiUse >= s_uiFirstUse) s_uiFirstUse = m_pInstances[i].m_uiUse + 1;
	delete[] m_pInstances;
}

// Compares addresses only and never reads through the pointer, which may point into deleted
// memory. They are compared as integers because ordering pointers from different arrays is not
// defined. An empty pool has equal bounds and matches nothing.
TBOOL TParticleEffectManager::IsLiveSlot(const TParticleEffectInstance* a_pInstance)
{
	const uintptr_t uiAddress = reinterpret_cast<uintptr_t>(a_pInstance);
	for (const TParticleEffectManager* pManager = s_pManagers; pManager != TNULL; pManager = pManager->m_pNextManager) {
		const uintptr_t uiFirst = reinterpret_cast<uintptr_t>(pManager->m_pInstances);
		const uintptr_t uiEnd = reinterpret_cast<uintptr_t>(pManager->m_pInstances + pManager->m_iNumInstances);
		if (uiAddress >= uiFirst && uiAddress < uiEnd) return TTRUE;
	}
	return TFALSE;
}

namespace {

// A timeline read from a record: its own place is checked before anything of it is read.
TBOOL IsParticleTimelineSound(const TParticleKeyframeTimeline* a_pTimeline)
{
	// The order of the operands matters: IsSound reads the timeline, so its extent must have been
	// accepted first.
	return TVRBSpan::IsRecord(a_pTimeline, sizeof(TParticleKeyframeTimeline)) && a_pTimeline->IsSound();
}

// The parts of a settings record its load step reads: names, initialisers and timelines.
TBOOL AreParticleSettingsPartsSound(const TGenericParticlesSettings* a_pSettings)
{
	if (!a_pSettings->IsSound()) return TFALSE;
	// A null name is allowed and means the part is absent; only a name that is present must be a
	// valid string.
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

	// Null or empty parts are skipped, so callers can pass optional records without testing them.
	void Add(const void* a_pData, TUINT32 a_uiSize, TAssetInit::Claim::Kind a_eKind)
	{
		if (a_pData != TNULL && a_uiSize > 0) m_oClaims.PushBack({a_pData, a_uiSize, a_eKind});
	}
	void AddText(const TCHAR* a_szText)
	{
		// The terminator is claimed too: a name of four characters takes five bytes.
		if (a_szText != TNULL) Add(a_szText, TUINT32(strlen(a_szText) + 1), TAssetInit::Claim::KIND_READ);
	}
	// Keys and their data are written by their load step and by their effect's; a timeline
	// that two systems share claims them alike.
	void AddTimeline(const TParticleKeyframeTimeline* a_pTimeline)
	{
		if (a_pTimeline == TNULL) return;
		Add(a_pTimeline, sizeof(TParticleKeyframeTimeline), TAssetInit::Claim::KIND_READ);
		// Four bytes per key: three keys claim 12 bytes.
		Add(a_pTimeline->m_aLoopKeyframes.Get(), TUINT32(a_pTimeline->GetNumKeyframes()) * 4, TAssetInit::Claim::KIND_READ);
		for (TINT i = 0; i < a_pTimeline->GetNumKeyframes(); i++) {
			const TParticleKeyframe* pKey = a_pTimeline->GetKeyframe(i);
			Add(pKey, sizeof(TParticleKeyframe), TAssetInit::Claim::KIND_SHARED);
			Add(pKey->GetData(), pKey->GetData()->m_uiSize, TAssetInit::Claim::KIND_SHARED);
		}
	}
	// With nothing gathered there is no first element to point at, so an empty list counts as
	// claimed.
	TBOOL Claim() { return m_oClaims.Size() == 0 || TAssetInit::ClaimRecord(&m_oClaims[0], m_oClaims.Size()); }

private:
	TArray<TAssetInit::Claim> m_oClaims;
};

// Reads sizes and links out of the record's parts, so it may run only after
// AreParticleSettingsPartsSound has accepted them.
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
	// Affectors take their apply slot at load; the quad and rotated-axis records their slot
	// counts and turn rates.
	for (const TParticleAffector* pAffector = a_pSettings->m_pAffectors; pAffector != TNULL; pAffector = pAffector->m_pNext) {
		oClaims.Add(pAffector, sizeof(TParticleAffector), TAssetInit::Claim::KIND_SHARED);
		oClaims.Add(pAffector->m_pData.Get(), pAffector->m_pData->m_uiSize, TAssetInit::Claim::KIND_READ);
	}
	typedef TGenericParticlesSettings S;
	oClaims.Add(a_pSettings->m_pQuadSettings.Get(), S::QUAD_SETTINGS_SIZE, TAssetInit::Claim::KIND_OWNED);
	oClaims.Add(a_pSettings->m_pAxisSettings.Get(), S::AXIS_SETTINGS_SIZE, TAssetInit::Claim::KIND_OWNED);
	oClaims.Add(a_pSettings->m_pColourRamp.Get(), S::RAMP_SIZE, TAssetInit::Claim::KIND_READ);
	oClaims.Add(a_pSettings->m_pSizeRamp.Get(), S::RAMP_SIZE, TAssetInit::Claim::KIND_READ);
	oClaims.Add(a_pSettings->m_pSparksSettings.Get(), S::SPARKS_SETTINGS_SIZE, TAssetInit::Claim::KIND_READ);
	oClaims.Add(a_pSettings->m_pVelocitySettings.Get(), S::VELOCITY_SETTINGS_SIZE, TAssetInit::Claim::KIND_READ);
	oClaims.Add(a_pSettings->m_pRibbonSettings.Get(), S::RIBBON_SETTINGS_SIZE, TAssetInit::Claim::KIND_READ);
	return oClaims.Claim();
}

TBOOL ClaimParticleEffect(const TParticleEffect* a_pEffect)
{
	ParticleRecordClaims oClaims;
	oClaims.Add(a_pEffect, sizeof(TParticleEffect), TAssetInit::Claim::KIND_OWNED);
	oClaims.AddText(a_pEffect->GetName());
	const TParticleEffectSystem* pSystems = a_pEffect->m_pSystems;
	if (pSystems != TNULL && a_pEffect->GetNumSystems() > 0) {
		// The systems are claimed as one block; AddEffect writes their m_pSettings words
		// afterwards.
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

// A null string must not reach a %s in the log line.
const TCHAR* ParticleRecordName(const TCHAR* a_szName)
{
	return a_szName != TNULL ? a_szName : "(unnamed)";
}

} // namespace

void TParticleEffectManager::AddSettings(TGenericParticlesSettings* a_pSettings)
{
	if ((a_pSettings->m_uiFlags & TGenericParticlesSettings::FLAGS_INITIALISED) == 0) {
		// The short-circuit keeps the order: the checks before the claim, which follows the
		// record's pointers, and both before Init. A refused record stays out of the list.
		if (!AreParticleSettingsPartsSound(a_pSettings) || !ClaimParticleSettings(a_pSettings)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR,
			           "Particle settings '%s': an initialiser, an affector, a style record, a timeline or a name "
			           "lies outside the library, is too short for its type or overlaps another record, or the "
			           "render style or a ribbon direction is unknown; refused\n",
			           ParticleRecordName(a_pSettings->m_szName));
			return;
		}
		a_pSettings->Init();
	}
	// New records go to the head, so FindSettings meets the newest of several with the same name
	// first. A record already flagged as initialised skips the checks, the claim and Init and is
	// only linked.
	a_pSettings->m_pPrev = TNULL;
	a_pSettings->m_pNext = m_pSettings;
	if (m_pSettings != TNULL) m_pSettings->m_pPrev = a_pSettings;
	m_pSettings = a_pSettings;
}

void TParticleEffectManager::RemoveSettings(TGenericParticlesSettings* a_pSettings)
{
	// The walk proves that the record is in this list before any link is touched; its own links
	// alone would not show that.
	for (TGenericParticlesSettings* pSettings = m_pSettings; pSettings != TNULL; pSettings = pSettings->m_pNext) {
		if (pSettings != a_pSettings) continue;
		if (pSettings->m_pPrev.Get() != TNULL) pSettings->m_pPrev->m_pNext = pSettings->m_pNext.Get();
		else m_pSettings = pSettings->m_pNext;
		if (pSettings->m_pNext.Get() != TNULL) pSettings->m_pNext->m_pPrev = pSettings->m_pPrev.Get();
		pSettings->m_pNext = TNULL;
		pSettings->m_pPrev = TNULL;
		pSettings->m_iModel = T2ResourcePtr::IDINVALID;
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
	// A library's systems find their settings by name: a settings word from the file points at
	// nothing known to be a settings record. Effects made in memory keep theirs.
	const TBOOL bLibrary = TAssetInit::GetInitialisingVRB() != TNULL;
	// Only a count from 1 to s_iMaxSettings - 1 is walked here; any other is left for Resolve to
	// judge. This must come before Resolve, or the words from the file would still be in place
	// when it runs.
	if (bLibrary && a_pEffect->m_pSystems.Get() != TNULL && a_pEffect->GetNumSystems() > 0 &&
	    a_pEffect->GetNumSystems() < TParticleEffect::s_iMaxSettings)
		for (TINT i = 0; i < a_pEffect->GetNumSystems(); i++) a_pEffect->m_pSystems.Get()[i].m_pSettings = TNULL;
	if (!a_pEffect->Resolve(this)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle effect '%s': %d systems (at most %d); refused\n",
		           ParticleRecordName(a_pEffect->GetName()), TINT(a_pEffect->GetNumSystems()),
		           TParticleEffect::s_iMaxSettings - 1);
		return;
	}
	a_pEffect->m_pPrev = TNULL;
	a_pEffect->m_pNext = m_pEffects;
	if (m_pEffects != TNULL) m_pEffects->m_pPrev = a_pEffect;
	m_pEffects = a_pEffect;
}

// Instances that still play the effect keep their pointer to it. KillInstancesOfEffect has to run
// before the record's memory goes away.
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

TParticleEffect* TParticleEffectManager::FindEffect(const TCHAR* a_szName, const TCHAR* a_szRequester) const
{
	// The list is newest first, so an effect added later hides an older one of the same name.
	for (TParticleEffect* pEffect = m_pEffects; pEffect != TNULL; pEffect = pEffect->m_pNext) {
		if (TStringManager::String8CompareNoCase(pEffect->GetName(), a_szName) == 0) return pEffect;
	}
	TMissingAssets::Report(TMissingAssets::KIND_PARTICLE_EFFECT, a_szName, a_szRequester, "no effect plays");
	return TNULL;
}

TINT TParticleEffectManager::GetNumEffects() const
{
	TINT iCount = 0;
	for (TParticleEffect* pEffect = m_pEffects; pEffect != TNULL; pEffect = pEffect->m_pNext) iCount++;
	return iCount;
}

// Takes the head of the free list and appends it to the used list. That keeps the used list in
// order of age, which StealInstance and Update rely on.
TParticleEffectHandle TParticleEffectManager::CreateInstance(TParticleEffect* a_pEffect, const TCHAR* a_szRequester)
{
	if (a_pEffect == TNULL) return TNULL;
	if (m_pFreeInstances == TNULL) {
		ReportPoolEmpty(a_pEffect, a_szRequester);
		return TNULL;
	}
	TParticleEffectInstance* pInstance = m_pFreeInstances;
	m_pFreeInstances = pInstance->m_pNext;
	if (m_pFreeInstances != TNULL) m_pFreeInstances->m_pPrev = TNULL;
	pInstance->Init(a_pEffect);
	pInstance->m_pNext = TNULL;
	pInstance->m_pPrev = m_pUsedTail;
	if (m_pUsedTail != TNULL) m_pUsedTail->m_pNext = pInstance;
	else m_pUsedInstances = pInstance;
	m_pUsedTail = pInstance;
	// Only ever raised here, and lowered by StealInstance when its search finds none, so it may
	// stay true after the last stealable instance has ended.
	m_bHasStealable = m_bHasStealable || a_pEffect->IsStealable();
	return TParticleEffectHandle(pInstance, pInstance->m_uiUse);
}

void TParticleEffectManager::ReportPoolEmpty(const TParticleEffect* a_pEffect, const TCHAR* a_szRequester)
{
	// Leaves before the name is recorded, so a silent probe does not use up the warning of a
	// later, named requester.
	if (a_szRequester == TNULL) return;
	const TCHAR* szName = a_pEffect->GetName() != TNULL ? a_pEffect->GetName() : "";
	TUINT32 uiHash = POOL_EMPTY_FNV_OFFSET;
	// Letters are lowered first, so "Smoke" and "smoke" share one report, as the name lookups
	// ignore case too. The cast to TUINT8 is needed because tolower is undefined for negative
	// character values.
	for (const TCHAR* p = szName; *p != '\0'; p++) uiHash = (uiHash ^ TUINT32(std::tolower(TUINT8(*p)))) * POOL_EMPTY_FNV_PRIME;
	for (TINT i = 0; i < m_oPoolEmptyReported.Size(); i++)
		if (m_oPoolEmptyReported[i] == uiHash) return;
	m_oPoolEmptyReported.PushBack(uiHash);
	TCHAR szClass[TMissingAssets::CLASS_NAME_SIZE];
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "%s: no free particle effect instance for '%s' (a pool of %d); the effect is not shown",
	           TMissingAssets::GetClassName(a_szRequester, szClass), szName, m_iNumInstances);
}

TParticleEffectInstance* TParticleEffectManager::StealInstance()
{
	if (!m_bHasStealable) return TNULL;
	// The walk does not skip instances already marked, so a second call before the next Update
	// returns the same one.
	for (TParticleEffectInstance* pInstance = m_pUsedInstances; pInstance != TNULL; pInstance = pInstance->m_pNext) {
		if (!pInstance->GetEffect()->IsStealable()) continue;
		TASSERT(pInstance->GetEffect()->IsStealable());
		// Its particles become free at the next Update: one steal a frame.
		pInstance->m_uiFlags |= TParticleEffectInstance::FLAG_KILL;
		return pInstance;
	}
	m_bHasStealable = TFALSE;
	return TNULL;
}

// The instance must be in the used list, since its links are read as used-list links. It goes to
// the head of the free list, so the slot freed last is reused first. Raising m_uiUse cuts off
// every handle to the play that ended.
void TParticleEffectManager::Free(TParticleEffectInstance* a_pInstance)
{
	a_pInstance->m_uiUse++;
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
	m_uiUpdatePass++;
	TParticleEffectInstance* pInstance = m_pUsedInstances;
	while (pInstance != TNULL) {
		// Read before the step, because Free rewrites m_pNext to point into the free list.
		TParticleEffectInstance* pNext = pInstance->m_pNext;
		// Met after a restart from the head, or when a slot stepped in this pass was freed and
		// started again; a restarted one waits for the next pass.
		if (pInstance->m_uiUpdatePass == m_uiUpdatePass) {
			pInstance = pNext;
			continue;
		}
		pInstance->m_uiUpdatePass = m_uiUpdatePass;
		// Remembered to tell whether the finish callback freed this instance itself, as Free may
		// run only once per use.
		const TUINT32 uiUse = pInstance->m_uiUse;
		// Suppose A's callback kills B, the next instance: B's count goes from 4 to 5, the test
		// below sees the difference, and the walk restarts at the head instead of following B into
		// the free list.
		const TUINT32 uiNextUse = pNext != TNULL ? pNext->m_uiUse : 0;
		// An instance whose finish callback killed it is free already.
		if (pInstance->m_uiFlags & TParticleEffectInstance::FLAG_KILL) pInstance->Kill();
		else if (!pInstance->Update(a_fDeltaTime) && pInstance->m_uiUse == uiUse) Free(pInstance);
		// A finish callback that ended the next instance took it out of the used list (it may be
		// playing again at the tail): walk again from the oldest, past those this pass has seen.
		pInstance = pNext != TNULL && pNext->m_uiUse != uiNextUse ? m_pUsedInstances : pNext;
	}
}

// Instances that finish callbacks start along the way are killed as well, since the loop runs
// until the used list is empty.
void TParticleEffectManager::KillAll()
{
	// From the head each time: a finish callback may end other instances.
	while (m_pUsedInstances != TNULL) m_pUsedInstances->Kill();
	// The used list is empty by now, so this only advances the pass number.
	Update(0.0f);
	TASSERT(TNULL == m_pUsedInstances);
}

void TParticleEffectManager::KillInstancesOfEffect(const TParticleEffect* a_pEffect)
{
	// Searches from the head after each kill: Kill relinks the instance into the free list, and
	// its callback may have changed the used list anywhere.
	for (;;) {
		TParticleEffectInstance* pInstance = m_pUsedInstances;
		while (pInstance != TNULL && pInstance->m_pEffect != a_pEffect) pInstance = pInstance->m_pNext;
		if (pInstance == TNULL) break;
		pInstance->Kill();
	}
	// A step of zero time for the instances that remain. Their system callbacks still run, and
	// those marked for kill or already finished are ended here.
	Update(0.0f);
}

TINT TParticleEffectManager::GetNumUsedInstances() const
{
	TINT iCount = 0;
	for (TParticleEffectInstance* p = m_pUsedInstances; p != TNULL; p = p->m_pNext) iCount++;
	return iCount;
}

TINT TParticleEffectManager::GetNumInstancesOfEffect(const TParticleEffect* a_pEffect) const
{
	TINT iCount = 0;
	for (TParticleEffectInstance* p = m_pUsedInstances; p != TNULL; p = p->m_pNext)
		if (p->m_pEffect == a_pEffect) iCount++;
	return iCount;
}

// Together with GetNumUsedInstances this adds up to the pool size, as a slot is in exactly one of
// the two lists between calls.
TINT TParticleEffectManager::GetNumFreeInstances() const
{
	TINT iCount = 0;
	for (TParticleEffectInstance* p = m_pFreeInstances; p != TNULL; p = p->m_pNext) iCount++;
	return iCount;
}

} // namespace Varen
