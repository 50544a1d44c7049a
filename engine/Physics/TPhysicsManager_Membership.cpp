/*
 * Moves body containers between the manager's lists and passes them to and from the kit worlds in
 * groups. QueueAdd and QueueRemove only relink a body and set its batch flag; the kit is not
 * touched until FlushAdds or FlushRemoves runs. A flush takes bodies off the queue, calls the kit,
 * then files them under an active list or the inactive one. The flags have to agree with the list
 * a body is on, as the asserts check. Smaller helpers choose kit motion and quality types and walk
 * the active lists.
 */
#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitWorld.h"

namespace Varen {

namespace {

constexpr TUINT16 BATCH_FLAGS = TPhysicsObjectContainer::PMF_IN_ADD_BATCH | TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH;

// The links sit in the container itself, so a body must leave its old list before it is pushed
// onto another.
void Unlink(TPhysicsObjectContainer* a_pBody)
{
	if (a_pBody->IsLinked()) a_pBody->Remove();
}

} // namespace

// PMF_IN_SIMULATION must already be cleared, which FlushRemoves does just before.
// PMF_DELETE_PENDING is left set for the caller to handle.
void TPhysicsManager::MoveToInactiveList(TPhysicsObjectContainer* a_pBody)
{
	TASSERT(a_pBody != TNULL);
	TASSERT(TPhysicsObjectContainer::IsInSimulation( a_pBody ) == TFALSE);
	Unlink(a_pBody);
	m_bodies.PushBack(a_pBody);
	a_pBody->m_flags &= ~BATCH_FLAGS;
}

void TPhysicsManager::MoveToActiveList(TPhysicsObjectContainer* a_pBody)
{
	TASSERT(a_pBody != TNULL);
	TASSERT(TPhysicsObjectContainer::IsInSimulation( a_pBody ) == TTRUE);
	TASSERT(( a_pBody->m_flags & TPhysicsObjectContainer::PMF_DELETE_PENDING ) == 0);
	Unlink(a_pBody);
	// The list follows the motion type at the time of this call; types other than static and
	// dynamic share the keyframe list.
	if (a_pBody->m_uiMotionType == MotionType_Static) m_activeBodiesStatic.PushBack(a_pBody);
	else if (a_pBody->m_uiMotionType == MotionType_Dynamic) m_activeBodiesDynamic.PushBack(a_pBody);
	else m_activeBodiesKeyframe.PushBack(a_pBody);
	a_pBody->m_flags &= ~(BATCH_FLAGS | TPhysicsObjectContainer::PMF_DELETE_PENDING);
}

void TPhysicsManager::QueueAdd(TPhysicsObjectContainer* a_pBody)
{
	TASSERT(TPhysicsObjectContainer::IsInSimulation( a_pBody ) == TFALSE);
	TASSERT(( a_pBody->m_flags & TPhysicsObjectContainer::PMF_IN_ADD_BATCH ) == 0);
	TASSERT(( a_pBody->m_flags & TPhysicsObjectContainer::PMF_DELETE_PENDING ) == 0);
	Unlink(a_pBody);
	m_addedBodies.PushBack(a_pBody);
	a_pBody->m_flags &= ~(TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH | TPhysicsObjectContainer::PMF_DELETE_PENDING);
	a_pBody->m_flags |= TPhysicsObjectContainer::PMF_IN_ADD_BATCH;
}

// The body need not have reached a kit world: one still waiting to be added is taken off that
// queue, and FlushRemoves then skips the kit call for it.
void TPhysicsManager::QueueRemove(TPhysicsObjectContainer* a_pBody)
{
	TASSERT(( a_pBody->m_flags & TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH ) == 0);
	TASSERT(( a_pBody->m_flags & TPhysicsObjectContainer::PMF_DELETE_PENDING ) == 0);
	Unlink(a_pBody);
	m_removedBodies.PushBack(a_pBody);
	a_pBody->m_flags &= ~(TPhysicsObjectContainer::PMF_IN_ADD_BATCH | TPhysicsObjectContainer::PMF_DELETE_PENDING);
	a_pBody->m_flags |= TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH;
}

// The local array is fixed, so a_iCount must not exceed KIT_BATCH_SIZE. The world index must be
// valid, since GetWorld returns null for others.
void TPhysicsManager::AddToKitWorld(TPhysicsObjectContainer** a_ppBodies, TINT a_iCount, TINT a_iWorld)
{
	PhysicsKit::KitRigidBody* apKit[KIT_BATCH_SIZE];
	for (TINT i = 0; i < a_iCount; i++) apKit[i] = a_ppBodies[i]->m_body;
	GetWorld(a_iWorld)->AddBodies(apKit, a_iCount, TFALSE);
}

void TPhysicsManager::RemoveFromKitWorld(TPhysicsObjectContainer** a_ppBodies, TINT a_iCount, TINT a_iWorld)
{
	PhysicsKit::KitRigidBody* apKit[KIT_BATCH_SIZE];
	for (TINT i = 0; i < a_iCount; i++) apKit[i] = a_ppBodies[i]->m_body;
	GetWorld(a_iWorld)->RemoveBodies(apKit, a_iCount);
}

// Adds queued bodies to one kit world per call, the one with more of them waiting. With 3 bodies
// for world 0 and 5 for world 1, the 5 are handled and the 3 stay queued for a later flush.
void TPhysicsManager::FlushAdds()
{
	T2DList<TPhysicsObjectContainer> oDone;
	// A lone body goes straight into its own world and is counted in a separate statistic.
	TBOOL bSingle = m_addedBodies.Size() < 2;
	TINT iWorld = GetBusierWorld(m_addedBodies);
	TPhysicsObjectContainer* apGroup[KIT_BATCH_SIZE];
	TINT iGroup = 0;
	TBOOL bStop = TFALSE;

	auto AddGroup = [&]() {
		m_aiStats[STAT_BATCHES_ADDED]++;
		m_aiStats[STAT_BODIES_ADDED_BY_BATCH] += iGroup;
		AddToKitWorld(apGroup, iGroup, iWorld);
		iGroup = 0;
	};

	for (auto it = m_addedBodies.Begin(); it != m_addedBodies.End() && !bStop;) {
		TPhysicsObjectContainer* pBody = it.Get();
		// Step on before the body is unlinked, because its links are what the iterator follows.
		++it;
		if (bSingle) {
			pBody->Remove();
			oDone.PushBack(pBody);
			pBody->m_flags |= TPhysicsObjectContainer::PMF_IN_SIMULATION;
			m_aiStats[STAT_BODIES_ADDED_SINGLY]++;
			AddToKitWorld(&pBody, 1, pBody->m_iWorld);
		} else if (pBody->m_iWorld == iWorld) {
			pBody->Remove();
			oDone.PushBack(pBody);
			apGroup[iGroup++] = pBody;
			// MoveToActiveList asserts this state, so the flag has to be set before the final
			// loop.
			pBody->m_flags |= TPhysicsObjectContainer::PMF_IN_SIMULATION;
			// With deferred flushing, a limit of 10 (no larger than KIT_BATCH_SIZE) and 25
			// matching bodies, this call adds 10 and leaves 15 queued.
			TBOOL bLimit = m_bDeferredFlushing && iGroup >= m_iFlushLimit;
			if (iGroup == KIT_BATCH_SIZE || bLimit) {
				AddGroup();
				bStop = bLimit;
			}
		}
	}
	// Sends the last, partly filled group, which would otherwise be marked as simulated without
	// being in the kit world.
	if (iGroup > 0) AddGroup();

	// The loop ends because MoveToActiveList unlinks each body from oDone.
	while (!oDone.IsEmpty()) {
		TPhysicsObjectContainer* POC = oDone.Front();
		TASSERT(POC->m_body->GetWorld());
		MoveToActiveList(POC);
	}
}

// Mirrors FlushAdds, including the choice of one world per call, and then releases the kit bodies
// and destroys containers waiting for deletion.
void TPhysicsManager::FlushRemoves()
{
	T2DList<TPhysicsObjectContainer> oDone;
	TBOOL bSingle = m_removedBodies.Size() < 2;
	TINT iWorld = GetBusierWorld(m_removedBodies);
	TPhysicsObjectContainer* apGroup[KIT_BATCH_SIZE];
	TINT iGroup = 0;
	TBOOL bStop = TFALSE;

	auto RemoveGroup = [&]() {
		m_aiStats[STAT_BATCHES_REMOVED]++;
		m_aiStats[STAT_BODIES_REMOVED_BY_BATCH] += iGroup;
		RemoveFromKitWorld(apGroup, iGroup, iWorld);
		iGroup = 0;
	};

	for (auto it = m_removedBodies.Begin(); it != m_removedBodies.End() && !bStop;) {
		TPhysicsObjectContainer* POC = it.Get();
		++it;
		// Bodies that are in no kit world need no kit call, so they are finished here whatever
		// their m_iWorld, and do not count towards the flush limit.
		if (POC->m_body == TNULL || POC->m_body->GetWorld() == TNULL) {
			POC->Remove();
			oDone.PushBack(POC);
		} else if (bSingle) {
			POC->Remove();
			oDone.PushBack(POC);
			POC->m_flags &= ~TPhysicsObjectContainer::PMF_IN_SIMULATION;
			m_aiStats[STAT_BODIES_REMOVED_SINGLY]++;
			RemoveFromKitWorld(&POC, 1, POC->m_iWorld);
		} else if (POC->m_iWorld == iWorld) {
			POC->Remove();
			oDone.PushBack(POC);
			apGroup[iGroup++] = POC;
			POC->m_flags &= ~TPhysicsObjectContainer::PMF_IN_SIMULATION;
			TBOOL bLimit = m_bDeferredFlushing && iGroup >= m_iFlushLimit;
			if (iGroup == KIT_BATCH_SIZE || bLimit) {
				RemoveGroup();
				bStop = bLimit;
			}
		}
	}
	if (iGroup > 0) RemoveGroup();

	while (!oDone.IsEmpty()) {
		TPhysicsObjectContainer* pBody = oDone.Front();
		// Needed for the bodies that skipped the kit call, whose flag has not been cleared yet;
		// MoveToInactiveList asserts that it is.
		pBody->m_flags &= ~TPhysicsObjectContainer::PMF_IN_SIMULATION;
		TBOOL bDestroy = (pBody->m_flags & TPhysicsObjectContainer::PMF_DELETE_PENDING) != 0;
		MoveToInactiveList(pBody);
		// Kit constraints hold references on the kit body that ReleaseKitBody counts.
		m_constraints.RemoveConstraintsOfBody(pBody);
		ReleaseKitBody(pBody);
		if (bDestroy) {
			pBody->m_flags &= ~TPhysicsObjectContainer::PMF_DELETE_PENDING;
			// Must come last, as pBody is not to be used once it has been destroyed.
			DestroyPOC(pBody);
		}
	}
}

TINT TPhysicsManager::GetKitMotionType(const TPhysicsObjectContainer* a_pBody, TINT a_iMotionType)
{
	// Tested first so that a trigger is fixed in the kit whatever motion type is asked for.
	if ((a_pBody->m_flags & TPhysicsObjectContainer::PMF_TRIGGER) || a_iMotionType == MotionType_Static)
		return PhysicsKit::KITMOTION_FIXED;
	if (a_iMotionType == MotionType_Keyframed || a_iMotionType == MotionType_KeyframedReporting)
		return PhysicsKit::KITMOTION_KEYFRAMED;
	if (a_pBody->m_flags & TPhysicsObjectContainer::PMF_DEBRIS) return PhysicsKit::KITMOTION_SPHERE_INERTIA;
	return PhysicsKit::KITMOTION_DYNAMIC;
}

TINT TPhysicsManager::GetKitQualityType(const TPhysicsObjectContainer* a_pBody, TINT a_iMotionType)
{
	switch (a_iMotionType) {
		case MotionType_Static: return PhysicsKit::KITQUALITY_FIXED;
		case MotionType_Keyframed: return PhysicsKit::KITQUALITY_KEYFRAMED;
		case MotionType_KeyframedReporting: return PhysicsKit::KITQUALITY_KEYFRAMED_REPORTING;
		default: break;
	}
	// Reached only by motion types not listed above. Debris is tested before critical, so a body
	// with both flags gets debris quality.
	if (a_pBody->m_flags & TPhysicsObjectContainer::PMF_DEBRIS) return PhysicsKit::KITQUALITY_DEBRIS;
	if (a_pBody->m_flags & TPhysicsObjectContainer::PMF_CRITICAL) return PhysicsKit::KITQUALITY_CRITICAL;
	return PhysicsKit::KITQUALITY_MOVING;
}

// A tie or an empty list gives world 0. Bodies with an index out of range are not counted.
TINT TPhysicsManager::GetBusierWorld(const T2DList<TPhysicsObjectContainer>& a_rList)
{
	TINT aiCount[PHYSICS_WORLDS] = {0, 0};
	for (auto it = a_rList.Begin(); it != a_rList.End(); ++it) {
		if (it->m_iWorld >= 0 && it->m_iWorld < PHYSICS_WORLDS) aiCount[it->m_iWorld]++;
	}
	return aiCount[1] > aiCount[0] ? 1 : 0;
}

PhysicsKit::KitWorld* TPhysicsManager::GetWorld(TINT a_world) const
{
	TASSERT(a_world >= 0);
	TASSERT(a_world < PHYSICS_WORLDS);
	if (a_world < 0 || a_world >= PHYSICS_WORLDS) return TNULL;
	return m_apWorlds[a_world];
}

// Selector 0 means the static list and 3 the dynamic one; any other value means the keyframe list.
TPhysicsObjectContainer* TPhysicsManager::GetFirstBody(TINT a_iSelector) const
{
	const T2DList<TPhysicsObjectContainer>& rList =
	    a_iSelector == 0 ? m_activeBodiesStatic : (a_iSelector == 3 ? m_activeBodiesDynamic : m_activeBodiesKeyframe);
	return rList.IsEmpty() ? TNULL : rList.Begin().Get();
}

// Pass the same selector as for GetFirstBody: the end of the walk is recognised by comparing with
// the end of that list.
TPhysicsObjectContainer* TPhysicsManager::GetNextBody(TINT a_iSelector, TPhysicsObjectContainer* a_pBody) const
{
	const T2DList<TPhysicsObjectContainer>& rList =
	    a_iSelector == 0 ? m_activeBodiesStatic : (a_iSelector == 3 ? m_activeBodiesDynamic : m_activeBodiesKeyframe);
	if (a_pBody == TNULL) return TNULL;
	// The iterator starts from the body's own links, so no search is needed, but the body must
	// still be on the selected list.
	T2DList<TPhysicsObjectContainer>::Iterator it(a_pBody);
	++it;
	return it != rList.End() ? it.Get() : TNULL;
}

TBOOL TPhysicsManager::IsBodyInList(const TPhysicsObjectContainer* a_pBody, const T2DList<TPhysicsObjectContainer>& a_rList)
{
	return a_rList.Exists(a_pBody);
}

} // namespace Varen
