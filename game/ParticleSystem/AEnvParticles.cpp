/*
 * Each emitter of a fixed pool sits on one intrusive list at a time, and its list tells its state:
 * free, dormant, running or, while Update works, waiting to be seen. Update parks the running
 * emitters on the work lists, lets each camera's hash query pull the seen ones back and collect
 * dormant ones as candidates, stops what is left and then starts candidates. The static active
 * count ties these steps together: StartEmitter raises it, and StopEmitter or the effect's own
 * finish lowers it.
 */
#include "game/ParticleSystem/AEnvParticles.h"

#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

TINT AEnvParticles::sm_iNumActiveEmitters = 0;

AEnvParticles::AEnvParticles(TINT a_iMaxEmitters, const TerrainTypes::CellGrid& a_rRegion0)
    : m_iMaxEmitters(a_iMaxEmitters > 0 ? a_iMaxEmitters : 0), m_iNumEmitters(0), m_pEmitters(TNULL), m_appCandidates{}
{
	TFLOAT fMinX, fMinZ, fMaxX, fMaxZ;
	TINT iXDiv, iZDiv;
	A2DHash::GetWorldBounds(HASH_SQUARE_SIZE, a_rRegion0.originX, a_rRegion0.originZ, a_rRegion0.width, a_rRegion0.height,
	                        fMinX, fMinZ, fMaxX, fMaxZ, iXDiv, iZDiv);
	m_oHash.Create(TNULL, &AEnvParticles::OnStampReset, fMinX, fMinZ, fMaxX, fMaxZ, iXDiv, iZDiv, MAX_QUERY_RESULTS, HASH_REFS,
	               A2DHash::A2DHASH_BUCKET_COUNT);
	// A capacity of 0 still allocates one record, but the loop files none as free, so
	// CreateEmitter then returns null.
	m_pEmitters = new AEnvEmitter[m_iMaxEmitters > 0 ? m_iMaxEmitters : 1];
	for (TINT i = 0; i < m_iMaxEmitters; i++) m_oFree.PushBack(&m_pEmitters[i]);
	sm_iNumActiveEmitters = 0;
	for (AEnvEmitter**& rppCandidates : m_appCandidates) rppCandidates = new AEnvEmitter*[MAX_ACTIVE];
}

AEnvParticles::~AEnvParticles()
{
	// The order matters: destroying emitters takes them out of the hash and puts them on the free
	// list, so the hash must still exist. The free list is emptied before the array goes, because
	// its links live inside the emitters.
	DestroyAllEmitters();
	m_oFree.RemoveAll();
	delete[] m_pEmitters;
	for (AEnvEmitter** ppCandidates : m_appCandidates) delete[] ppCandidates;
	m_oHash.Destroy();
}

// Gives 0 when no system has a fixed radius. Fixed radii of 3 and 5 beside a system that takes its
// radius from its particles give 5.
TFLOAT AEnvParticles::LargestSystemRadius(const TParticleEffect* a_pEffect)
{
	TFLOAT fLargest = 0.0f;
	for (TINT i = 0; i < a_pEffect->GetNumSystems(); i++) {
		const TGenericParticlesSettings* pSettings = a_pEffect->GetSystem(i)->GetSettings();
		// A radius taken from the particles as they fly is no fixed radius.
		if (pSettings == TNULL || pSettings->m_bRadiusFromParticles) continue;
		if (pSettings->m_fRadius > fLargest) fLargest = pSettings->m_fRadius;
	}
	return fLargest;
}

AEnvEmitter* AEnvParticles::CreateEmitter(TParticleEffect* a_pEffect, const TMatrix44& a_rPlacement, TFLOAT a_fRadius,
                                          TUINT32 a_uiPriority)
{
	// A missing effect makes no emitter: there would be nothing to play nor a radius to take.
	if (a_pEffect == TNULL) return TNULL;
	TASSERT_SITE(!m_oFree.IsEmpty(), "!IsListEmpty( &m_oFree )", "TASSERT");
	if (m_oFree.IsEmpty()) return TNULL;
	const TFLOAT fRadius = a_fRadius > 0.0f ? a_fRadius : LargestSystemRadius(a_pEffect);
	TASSERT(fRadius > 0.0f);
	TASSERT(fRadius < 50.0f);
	AEnvEmitter* pEmitter = EmitterOf(m_oFree.Front());
	pEmitter->Remove();
	pEmitter->m_pEffect = a_pEffect;
	pEmitter->m_hParticleEffectInstance = TNULL;
	pEmitter->m_oPlacement = a_rPlacement;
	// Only the priority bit of the argument is kept, so 3 becomes 1 and 2 becomes 0; a caller
	// cannot set the candidate flag by accident.
	pEmitter->m_uiFlags = a_uiPriority & AEnvEmitter::FLAG_Priority;
	pEmitter->m_fRadius = fRadius;
	m_oDormant.PushBack(pEmitter);
	// A full reference pool leaves the emitter in the squares filed so far (reported by the hash).
	m_oHash.AddItem(pEmitter);
	m_iNumEmitters++;
	return pEmitter;
}

AEnvEmitter* AEnvParticles::CreateEmitterByName(const TCHAR* a_szEffectName, const TMatrix44& a_rPlacement,
                                                TFLOAT a_fRadius, TUINT32 a_uiPriority)
{
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	TParticleEffect* pEffect = pSystem != TNULL ? pSystem->GetEffectManager()->FindEffect(a_szEffectName) : TNULL;
	return pEffect != TNULL ? CreateEmitter(pEffect, a_rPlacement, a_fRadius, a_uiPriority) : TNULL;
}

void AEnvParticles::DestroyEmitter(AEnvEmitter* a_pEmitter, TBOOL a_bKill)
{
	TASSERT(a_pEmitter != TNULL);
	if (a_pEmitter == TNULL) return;
	StopEmitter(a_pEmitter, a_bKill);
	m_oHash.RemoveItem(a_pEmitter);
	a_pEmitter->Remove();
	a_pEmitter->m_pEffect = TNULL;
	a_pEmitter->m_uiFlags = 0;
	m_oFree.PushBack(a_pEmitter);
	m_iNumEmitters--;
}

// The emitter is taken out of the hash before its placement changes and filed again afterwards,
// since its squares follow from its position. Its list and its running effect stay as they are.
void AEnvParticles::MoveEmitter(AEnvEmitter* a_pEmitter, const TMatrix44& a_rPlacement)
{
	m_oHash.RemoveItem(a_pEmitter);
	a_pEmitter->m_oPlacement = a_rPlacement;
	if (a_pEmitter->m_hParticleEffectInstance != TNULL) a_pEmitter->m_hParticleEffectInstance->SetMatrix(a_rPlacement);
	m_oHash.AddItem(a_pEmitter);
}

// On failure nothing has changed: the emitter stays on its list, the count stands, and a later
// Update can collect it again.
TBOOL AEnvParticles::StartEmitter(AEnvEmitter* a_pEmitter, EmitterList& a_rList)
{
	TASSERT(a_pEmitter->m_hParticleEffectInstance == TNULL);
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	TParticleEffectHandle hInstance =
	    pSystem != TNULL ? pSystem->GetEffectManager()->CreateInstance(a_pEmitter->m_pEffect) : TNULL;
	if (hInstance == TNULL) return TFALSE;
	hInstance->SetMatrix(a_pEmitter->m_oPlacement);
	hInstance->SetCallback(&AEnvParticles::OnEffectFinished, a_pEmitter);
	a_pEmitter->m_hParticleEffectInstance = hInstance;
	a_pEmitter->Remove();
	a_rList.PushBack(a_pEmitter);
	sm_iNumActiveEmitters++;
	return TTRUE;
}

void AEnvParticles::StopEmitter(AEnvEmitter* a_pEmitter, TBOOL a_bKill)
{
	if (const TParticleEffectHandle hInstance = a_pEmitter->m_hParticleEffectInstance) {
		// The callback goes first, so that an effect ending now or while it fades cannot reach
		// OnEffectFinished and lower the count a second time. A fading effect no longer counts as
		// active, and the emitter may already have a new one.
		hInstance->SetCallback(TNULL, TNULL);
		if (a_bKill) hInstance->Kill();
		else hInstance->Stop();
		a_pEmitter->m_hParticleEffectInstance = TNULL;
		sm_iNumActiveEmitters--;
	}
	a_pEmitter->Remove();
	m_oDormant.PushBack(a_pEmitter);
}

// Reached when an effect ends by itself. The emitter becomes dormant, so the next Update that
// finds it in view starts it again.
void AEnvParticles::OnEffectFinished(TParticleEffectInstance* a_pEffectInstance, void* a_pUserData)
{
	AEnvEmitter* pEmitter = static_cast<AEnvEmitter*>(a_pUserData);
	TASSERT(a_pEffectInstance == pEmitter->m_hParticleEffectInstance);
	pEmitter->m_hParticleEffectInstance = TNULL;
	pEmitter->Remove();
	if (AEnvParticles* pManager = GetSingleton()) pManager->m_oDormant.PushBack(pEmitter);
	sm_iNumActiveEmitters--;
}

void AEnvParticles::OnStampReset(TUINT32 a_uiStamp)
{
	if (AEnvParticles* pManager = GetSingleton()) pManager->SetQueryStamps(a_uiStamp);
}

void AEnvParticles::Splice(EmitterList& a_rFrom, EmitterList& a_rTo)
{
	TASSERT_SITE(&a_rFrom != &a_rTo, "a_pFrom != a_pInsertBefore", "TASSERT");
	// Moves from front to back and so keeps the order. With the same list on both sides the loop
	// would never end.
	while (!a_rFrom.IsEmpty()) {
		A2DHashItem* pItem = a_rFrom.Front();
		pItem->Remove();
		a_rTo.PushBack(pItem);
	}
}

// StopEmitter takes each emitter off the list, which ends the loop. The list must not be the
// dormant one, where StopEmitter puts them.
void AEnvParticles::StopList(EmitterList& a_rList, TBOOL a_bKill)
{
	while (!a_rList.IsEmpty()) StopEmitter(EmitterOf(a_rList.Front()), a_bKill);
}

void AEnvParticles::CollectInView(const TMatrix44& a_rCamera, TINT* a_piCounts)
{
	TINT iCount = 0;
	A2DHashItem** ppItems = m_oHash.GetItemsInRadius(a_rCamera.GetTranslation(), a_rCamera.AsBasisVector4(2), VIEW_RADIUS,
	                                                 iCount, MAX_QUERY_RESULTS);
	for (TINT i = 0; i < iCount; i++) {
		AEnvEmitter* pEmitter = EmitterOf(ppItems[i]);
		if (pEmitter->IsRunning()) {
			// Leaving the work list is what saves a running emitter from being stopped. A second
			// camera that sees it only moves it to the back of its running list.
			pEmitter->Remove();
			(pEmitter->IsPriority() ? m_oRunningPriority : m_oRunning).PushBack(pEmitter);
			continue;
		}
		// The flag keeps an emitter seen by two cameras from being collected twice. The counts run
		// on over all cameras and also bound the candidate arrays; an emitter turned away at the
		// limit gets no flag and can be collected next frame.
		if (pEmitter->m_uiFlags & AEnvEmitter::FLAG_Candidate) continue;
		const TINT iClass = pEmitter->IsPriority() ? 1 : 0;
		if (a_piCounts[iClass] >= MAX_ACTIVE) continue;
		pEmitter->m_uiFlags |= AEnvEmitter::FLAG_Candidate;
		m_appCandidates[iClass][a_piCounts[iClass]++] = pEmitter;
	}
}

void AEnvParticles::StartPriorityCandidates(TINT a_iCount)
{
	AEnvEmitter** ppCandidates = m_appCandidates[1];
	TBOOL bStarting = TTRUE;
	for (TINT i = 0; i < a_iCount; i++) {
		AEnvEmitter* pEmitter = ppCandidates[i];
		// The flag is cleared even once starting has stopped, or CollectInView would pass over the
		// emitter from then on.
		pEmitter->m_uiFlags &= ~AEnvEmitter::FLAG_Candidate;
		if (!bStarting) continue;
		if (sm_iNumActiveEmitters >= MAX_ACTIVE) {
			// At the limit the front normal emitter makes room. With 48 priority and 2 normal
			// emitters running, three candidates start twice, and the third finds no normal one
			// left.
			if (m_oRunning.IsEmpty()) {
				bStarting = TFALSE;
				continue;
			}
			StopEmitter(EmitterOf(m_oRunning.Front()), TFALSE);
		}
		StartEmitter(pEmitter, m_oRunningPriority);
	}
}

void AEnvParticles::StartNormalCandidates(TINT a_iCount)
{
	AEnvEmitter** ppCandidates = m_appCandidates[0];
	for (TINT i = 0; i < a_iCount; i++) {
		AEnvEmitter* pEmitter = ppCandidates[i];
		pEmitter->m_uiFlags &= ~AEnvEmitter::FLAG_Candidate;
		// Normal candidates take only free places and push nobody out.
		if (sm_iNumActiveEmitters < MAX_ACTIVE) StartEmitter(pEmitter, m_oRunning);
	}
}

void AEnvParticles::Update(TFLOAT)
{
	Splice(m_oRunning, m_oWorkNormal);
	Splice(m_oRunningPriority, m_oWorkPriority);

	TINT aiCounts[2] = {0, 0};
	ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	for (TINT v = 0; pViewports != TNULL && v < AXYZViewportManager::VIEWPORT_Count; v++) {
		const ACamera* pCamera = pViewports->IsViewportActive(v) ? pViewports->GetCamera(v) : TNULL;
		if (pCamera != TNULL) CollectInView(pCamera->GetMatrix().m_mTransform, aiCounts);
	}
	// Running but seen by no camera: they fade out.
	StopList(m_oWorkNormal, TFALSE);
	StopList(m_oWorkPriority, TFALSE);
	// Stopping comes first, so places are free before anything starts. With 50 running, 5 out of
	// view, and 3 priority and 4 normal candidates, the count goes 45, 48, 50, and two normal ones
	// wait.
	StartPriorityCandidates(aiCounts[1]);
	StartNormalCandidates(aiCounts[0]);
}

void AEnvParticles::KillAllEmitters()
{
	StopList(m_oRunning, TTRUE);
	StopList(m_oRunningPriority, TTRUE);
	TASSERT(sm_iNumActiveEmitters == 0);
}

void AEnvParticles::DestroyAllEmitters()
{
	for (EmitterList* pList : {&m_oRunning, &m_oRunningPriority, &m_oDormant})
		while (!pList->IsEmpty()) DestroyEmitter(EmitterOf(pList->Front()), TTRUE);
}

void AEnvParticles::SetQueryStamps(TUINT32 a_uiStamp)
{
	// The work lists are included because a query inside Update can reset the stamps while running
	// emitters are parked there. Free emitters are not in the hash and need none.
	for (EmitterList* pList : {&m_oRunning, &m_oRunningPriority, &m_oWorkNormal, &m_oWorkPriority, &m_oDormant})
		for (EmitterList::Iterator it = pList->Begin(); it != pList->End(); ++it) it.Get()->m_uiQueryStamp = a_uiStamp;
}
