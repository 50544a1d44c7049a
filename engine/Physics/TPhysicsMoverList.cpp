/*
 * Keeps raw pointers to custom movers in an array sized by Create and runs them with the manager
 * switched to each mover's world. Adding a mover stamps it with the manager's current world, and
 * the update uses that stamp to select the mover and set the world. The list does not own its
 * movers: removal and Destroy only drop the pointers. Before Create the capacity is 0, so adding
 * is refused.
 */
#include "engine/Physics/TPhysicsMoverList.h"

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMotionBase.h"

namespace Varen {

TPhysicsMoverList::TPhysicsMoverList(TPhysicsManager& a_rManager)
    : m_rManager(a_rManager), m_initData{0}, m_ppMovers(TNULL), m_iNumCustomMovers(0)
{}

TPhysicsMoverList::~TPhysicsMoverList() { Destroy(); }

void TPhysicsMoverList::Create()
{
	Destroy();
	TINT iMax = m_rManager.GetInitData().m_iMaxCustomMovers;
	m_initData.m_iMaxCustomMovers = iMax > 0 ? iMax : 0;
	// The extra slot keeps the allocation non-empty at capacity 0; no mover is stored in it.
	m_ppMovers = new TPhysicsMotionBase*[m_initData.m_iMaxCustomMovers + 1];
}

void TPhysicsMoverList::Destroy()
{
	while (m_iNumCustomMovers > 0) {
		TPhysicsMotionBase* pMover = m_ppMovers[0];
		// Unregistered before the callback, so the count has already dropped when the mover hears
		// of it.
		RemoveCustomMover(pMover);
		pMover->OnManagerDestroyed();
	}
	delete[] m_ppMovers;
	m_ppMovers = TNULL;
	m_initData.m_iMaxCustomMovers = 0;
}

void TPhysicsMoverList::AddCustomMover(TPhysicsMotionBase* a_pMover)
{
	if (a_pMover == TNULL) return;
	// Frees the mover's own slot first, so with capacity 4 and 4 movers a re-add still fits: the
	// count falls to 3 and returns to 4.
	RemoveCustomMover(a_pMover);
	if (m_iNumCustomMovers >= m_initData.m_iMaxCustomMovers) {
		TASSERT(m_iNumCustomMovers < m_initData.m_iMaxCustomMovers);
		return;
	}
	a_pMover->m_iWorld = m_rManager.GetCurrentWorld();
	m_ppMovers[m_iNumCustomMovers++] = a_pMover;
}

void TPhysicsMoverList::RemoveCustomMover(TPhysicsMotionBase* a_pMover)
{
	for (TINT i = 0; i < m_iNumCustomMovers; i++) {
		if (m_ppMovers[i] != a_pMover) continue;
		for (TINT j = i + 1; j < m_iNumCustomMovers; j++) m_ppMovers[j - 1] = m_ppMovers[j];
		m_iNumCustomMovers--;
		return;
	}
}

TPhysicsMotionBase* TPhysicsMoverList::GetCustomMover(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_iNumCustomMovers ? m_ppMovers[a_iIndex] : TNULL;
}

void TPhysicsMoverList::UpdateCustomMovers(TINT a_iWorld)
{
	TFLOAT fStep = m_rManager.GetInitData().m_fTimeStep;
	for (TINT i = 0; i < m_iNumCustomMovers; i++) {
		TPhysicsMotionBase* pMover = m_ppMovers[i];
		if (a_iWorld >= 0 && pMover->m_iWorld != a_iWorld) continue;
		TASSERT(pMover->m_iWorld >= 0);
		TASSERT(pMover->m_iWorld < PHYSICS_WORLDS);
		if (pMover->m_iWorld < 0 || pMover->m_iWorld >= PHYSICS_WORLDS) continue;
		// The answer is the previous world, put back after the update so that the caller's current
		// world is kept.
		TINT iOldWorld = m_rManager.SetCurrentWorld(pMover->m_iWorld);
		pMover->Update(fStep, &m_rManager);
		TASSERT(iOldWorld >= 0);
		TASSERT(iOldWorld < PHYSICS_WORLDS);
		if (iOldWorld >= 0 && iOldWorld < PHYSICS_WORLDS) m_rManager.SetCurrentWorld(iOldWorld);
		// A mover that unregistered itself leaves its successor at this index.
		if (i < m_iNumCustomMovers && m_ppMovers[i] != pMover) i--;
	}
}

} // namespace Varen
