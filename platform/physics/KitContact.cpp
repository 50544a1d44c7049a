/*
 * Routes Bullet's contact data to the kit's listeners in two phases. During a step, global
 * callbacks handle points being added, renewed and destroyed, adjusting materials and surface
 * motion and storing a tagged word in points that have a listener. After the step, ReportContacts
 * walks the manifolds to confirm new points, hand over touching pairs and note what overlaps each
 * trigger, then finds the leavers by comparing stamps. The removal listener and the stamp are
 * process-wide, while the overlap lists belong to the trigger bodies.
 */
#include "platform/physics/KitContact.h"

#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/KitConvert.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitWorld.h"

namespace PhysicsKit {

namespace {

// A point's persistent word: the listener's data (or s_acNoData for none) with the lowest bit
// set once the point is confirmed. Bullet keeps the word across the renewals of the point.
constexpr uintptr_t CONFIRMED_MARK = 1;
// Its address stands for "no data", because a null word means a point not yet announced, and
// Bullet skips the destroyed callback for null. The alignment keeps the lowest bit free for the
// mark.
alignas(8) char s_acNoData[8];
KitContactListener* s_pRemovalListener = TNULL;
// Raised once per report, whichever world it is for; an overlap entry carrying the current value
// was seen in this report.
TUINT32 s_uiReportStamp = 0;

void* Mark(void* a_pUserData, TBOOL a_bConfirmed)
{
	uintptr_t uiWord = reinterpret_cast<uintptr_t>(a_pUserData ? a_pUserData : s_acNoData);
	return reinterpret_cast<void*>(uiWord | (a_bConfirmed ? CONFIRMED_MARK : 0));
}

void* UserDataOf(void* a_pWord)
{
	// The mark is stripped before the comparison, so a confirmed point without data also reads as
	// null.
	uintptr_t uiWord = reinterpret_cast<uintptr_t>(a_pWord) & ~CONFIRMED_MARK;
	return uiWord == reinterpret_cast<uintptr_t>(s_acNoData) ? TNULL : reinterpret_cast<void*>(uiWord);
}

TBOOL IsConfirmed(void* a_pWord) { return (reinterpret_cast<uintptr_t>(a_pWord) & CONFIRMED_MARK) != 0; }

// Trigger bodies make no contact points; of two listening bodies the first answers.
KitContactListener* ListenerOf(const KitRigidBody* a_pA, const KitRigidBody* a_pB)
{
	if (a_pA->GetTriggerListener() || a_pB->GetTriggerListener()) return TNULL;
	return a_pA->GetContactListener() ? a_pA->GetContactListener() : a_pB->GetContactListener();
}

KitContactPoint PointOf(const btManifoldPoint& a_rPoint, KitRigidBody* a_pA, KitRigidBody* a_pB)
{
	KitContactPoint oPoint;
	oPoint.m_aSides[0] = {a_pA, a_rPoint.m_partId0, a_rPoint.m_index0};
	oPoint.m_aSides[1] = {a_pB, a_rPoint.m_partId1, a_rPoint.m_index1};
	oPoint.m_vPosition = FromBullet(a_rPoint.m_positionWorldOnB, 1.0f);
	oPoint.m_vNormal = FromBullet(a_rPoint.m_normalWorldOnB, 0.0f);
	oPoint.m_avVelocity[0] = a_pA->GetStepLinearVelocity();
	oPoint.m_avVelocity[1] = a_pB->GetStepLinearVelocity();
	// The slot is not known here; ReportPair fills it in, so listeners called during the step see
	// -1.
	oPoint.m_iId = -1;
	oPoint.m_pUserData = UserDataOf(a_rPoint.m_userPersistentData);
	oPoint.m_fFriction = a_rPoint.m_combinedFriction;
	oPoint.m_fRestitution = a_rPoint.m_combinedRestitution;
	return oPoint;
}

// Friction drives the surfaces' relative velocity towards (surface B - surface A) along the
// contact plane instead of towards 0.
void ApplySurfaceVelocity(btManifoldPoint& a_rPoint, const KitRigidBody* a_pA, const KitRigidBody* a_pB)
{
	btVector3 vWanted(0, 0, 0);
	if (a_pB->GetSurfaceVelocity()) vWanted += ToBullet(a_pB->GetSurfaceVelocity()->m_vVelocity);
	if (a_pA->GetSurfaceVelocity()) vWanted -= ToBullet(a_pA->GetSurfaceVelocity()->m_vVelocity);
	const btVector3& vNormal = a_rPoint.m_normalWorldOnB;
	// Drops the part along the normal: with normal (0, 0, 1) and a wanted velocity of (2, 0, 1),
	// the tangent is (2, 0, 0), the first direction (1, 0, 0) and its speed 2.
	btVector3 vTangent = vWanted - vNormal * vWanted.dot(vNormal);
	btScalar fSpeed = vTangent.length();
	// Equal surface velocities, or ones purely along the normal, leave no direction to normalise.
	if (fSpeed < SIMD_EPSILON) return;
	a_rPoint.m_lateralFrictionDir1 = vTangent / fSpeed;
	a_rPoint.m_lateralFrictionDir2 = vNormal.cross(a_rPoint.m_lateralFrictionDir1).normalized();
	a_rPoint.m_contactMotion1 = fSpeed;
	a_rPoint.m_contactMotion2 = 0;
	// Bullet's solver uses the directions and speeds set above when the point has this flag and
	// friction direction caching is on in the solver mode.
	a_rPoint.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
}

// Bullet calls this for new points and for renewed ones; a renewed point keeps its word.
bool OnContactAdded(btManifoldPoint& a_rPoint, const btCollisionObjectWrapper* a_pWrap0, int, int,
                    const btCollisionObjectWrapper* a_pWrap1, int, int)
{
	KitRigidBody* pA = KitRigidBody::Of(a_pWrap0->getCollisionObject());
	KitRigidBody* pB = KitRigidBody::Of(a_pWrap1->getCollisionObject());
	if (pA == TNULL || pB == TNULL) return false;
	// Done ahead of the listener check, so surface motion also works for bodies nobody listens to.
	if (pA->GetSurfaceVelocity() || pB->GetSurfaceVelocity()) ApplySurfaceVelocity(a_rPoint, pA, pB);
	KitContactListener* pListener = ListenerOf(pA, pB);
	if (pListener == TNULL) return false;

	KitContactPoint oPoint = PointOf(a_rPoint, pA, pB);
	pListener->ContactPointMaterial(oPoint);
	// Copied back for renewed points too, as Bullet has just recombined them. What
	// ContactPointAdded later changes in oPoint does not reach the Bullet point.
	a_rPoint.m_combinedFriction = oPoint.m_fFriction;
	a_rPoint.m_combinedRestitution = oPoint.m_fRestitution;
	// A word that is already set means the point was announced before, so a renewal does not call
	// ContactPointAdded again.
	if (a_rPoint.m_userPersistentData == TNULL) a_rPoint.m_userPersistentData = Mark(pListener->ContactPointAdded(oPoint), TFALSE);
	return false;
}

bool OnContactDestroyed(void* a_pWord)
{
	// Points whose listener attached nothing read as null and vanish without an event.
	void* pUserData = UserDataOf(a_pWord);
	if (pUserData && s_pRemovalListener) s_pRemovalListener->ContactPointRemoved(pUserData);
	return false;
}

void ReportPair(btPersistentManifold& a_rManifold, KitRigidBody* a_pA, KitRigidBody* a_pB, KitContactListener& a_rListener)
{
	// Bullet keeps at most MANIFOLD_CACHE_SIZE points in a manifold, so the array cannot overflow.
	KitContactPoint aPoints[MANIFOLD_CACHE_SIZE];
	TINT iCount = a_rManifold.getNumContacts();
	for (TINT i = 0; i < iCount; i++) {
		btManifoldPoint& rPoint = a_rManifold.getContactPoint(i);
		aPoints[i] = PointOf(rPoint, a_pA, a_pB);
		aPoints[i].m_iId = i;
		// The point is already in aPoints, so this skips just the confirmation and ContactProcess
		// still receives it.
		if (IsConfirmed(rPoint.m_userPersistentData)) continue;
		rPoint.m_userPersistentData = Mark(aPoints[i].m_pUserData, TTRUE);
		a_rListener.ContactPointConfirmed(aPoints[i]);
	}
	a_rListener.ContactProcess(aPoints, iCount);
}

TBOOL IsOverlapping(const btPersistentManifold& a_rManifold)
{
	for (TINT i = 0; i < a_rManifold.getNumContacts(); i++) {
		// Manifolds also keep points whose surfaces are slightly apart, with a positive distance.
		// A trigger counts penetration, so a distance of 0 is no overlap.
		if (a_rManifold.getContactPoint(i).getDistance() < 0) return TTRUE;
	}
	return TFALSE;
}

TINT FindOverlap(const KitTriggerOverlaps& a_rOverlaps, const KitRigidBody* a_pBody)
{
	for (TINT i = 0; i < a_rOverlaps.m_iCount; i++) {
		if (a_rOverlaps.m_pEntries[i].m_pBody == a_pBody) return i;
	}
	return -1;
}

void AddOverlap(KitTriggerOverlaps& a_rOverlaps, KitRigidBody* a_pBody)
{
	if (a_rOverlaps.m_iCount == a_rOverlaps.m_iCapacity) {
		// Capacity runs 4, 8, 16 and so on, and is kept when entries leave.
		TINT iCapacity = a_rOverlaps.m_iCapacity ? a_rOverlaps.m_iCapacity * 2 : 4;
		KitTriggerOverlaps::Entry* pEntries = new KitTriggerOverlaps::Entry[iCapacity];
		for (TINT i = 0; i < a_rOverlaps.m_iCount; i++) pEntries[i] = a_rOverlaps.m_pEntries[i];
		delete[] a_rOverlaps.m_pEntries;
		a_rOverlaps.m_pEntries = pEntries;
		a_rOverlaps.m_iCapacity = iCapacity;
	}
	// The body is stored without taking a reference, so ForgetTriggerOverlaps has to run when it
	// leaves the world.
	a_rOverlaps.m_pEntries[a_rOverlaps.m_iCount++] = {a_pBody, s_uiReportStamp};
}

// The trigger side of an overlapping pair notes the other body; a new one enters.
void NoteOverlap(KitRigidBody* a_pTrigger, KitRigidBody* a_pOther)
{
	KitTriggerOverlaps& rOverlaps = *a_pTrigger->GetTriggerOverlaps();
	TINT iAt = FindOverlap(rOverlaps, a_pOther);
	// If a pair has several manifolds, the later ones just refresh the stamp and TriggerEnter
	// fires once.
	if (iAt >= 0) {
		rOverlaps.m_pEntries[iAt].m_uiStamp = s_uiReportStamp;
		return;
	}
	AddOverlap(rOverlaps, a_pOther);
	a_pTrigger->GetTriggerListener()->TriggerEnter(a_pTrigger, a_pOther);
}

// Removes entries that a_bKeep rejects, keeping the order of the rest.
template <class Keep>
void FilterOverlaps(KitTriggerOverlaps& a_rOverlaps, Keep a_bKeep)
{
	// iKept never passes i, so an entry is overwritten only after it has been read. The count is
	// updated last, so a callback run from a_bKeep still sees the old one.
	TINT iKept = 0;
	for (TINT i = 0; i < a_rOverlaps.m_iCount; i++) {
		if (a_bKeep(a_rOverlaps.m_pEntries[i])) a_rOverlaps.m_pEntries[iKept++] = a_rOverlaps.m_pEntries[i];
	}
	a_rOverlaps.m_iCount = iKept;
}

void ReportLeaves(KitRigidBody* a_pTrigger)
{
	KitTriggerListener* pListener = a_pTrigger->GetTriggerListener();
	FilterOverlaps(*a_pTrigger->GetTriggerOverlaps(), [&](const KitTriggerOverlaps::Entry& a_rEntry) {
		// At stamp 7, entries stamped 7, 6, 7 keep the first and third, and the second body gets
		// TriggerLeave.
		if (a_rEntry.m_uiStamp == s_uiReportStamp) return true;
		pListener->TriggerLeave(a_pTrigger, a_rEntry.m_pBody);
		return false;
	});
}

} // namespace

// Both hooks are Bullet globals, so a further world just stores the same pointers again.
void InstallContactHooks()
{
	gContactAddedCallback = OnContactAdded;
	gContactDestroyedCallback = OnContactDestroyed;
}

// There is one slot: a later call replaces the listener, and null silences removals.
void SetContactRemovalListener(KitContactListener* a_pListener) { s_pRemovalListener = a_pListener; }

void ReportContacts(KitWorld& a_rWorld)
{
	// Has to precede the walk: without a new stamp, entries from the last report would look
	// current and no body would leave.
	s_uiReportStamp++;
	btDispatcher* pDispatcher = a_rWorld.GetBulletWorld()->getDispatcher();
	for (TINT i = 0; i < pDispatcher->getNumManifolds(); i++) {
		btPersistentManifold& rManifold = *pDispatcher->getManifoldByIndexInternal(i);
		KitRigidBody* pA = KitRigidBody::Of(rManifold.getBody0());
		KitRigidBody* pB = KitRigidBody::Of(rManifold.getBody1());
		if (pA == TNULL || pB == TNULL || rManifold.getNumContacts() == 0) continue;
		if (pA->GetTriggerListener() || pB->GetTriggerListener()) {
			if (!IsOverlapping(rManifold)) continue;
			// When both bodies are triggers, each notes the other.
			if (pA->GetTriggerListener()) NoteOverlap(pA, pB);
			if (pB->GetTriggerListener()) NoteOverlap(pB, pA);
			continue;
		}
		KitContactListener* pListener = ListenerOf(pA, pB);
		if (pListener) ReportPair(rManifold, pA, pB, *pListener);
	}

	// Leaves wait until the whole walk is done, as a body is gone only if no manifold renewed its
	// stamp.
	for (TINT i = 0; i < a_rWorld.GetNumTriggers(); i++) {
		KitRigidBody* pTrigger = a_rWorld.GetTrigger(i);
		if (pTrigger->GetTriggerListener()) ReportLeaves(pTrigger);
	}
}

// A leaving trigger also has its own list emptied. Without this call, the next report would pass
// the departed body to TriggerLeave.
void ForgetTriggerOverlaps(KitWorld& a_rWorld, KitRigidBody* a_pBody)
{
	if (a_pBody->GetTriggerOverlaps()) a_pBody->GetTriggerOverlaps()->m_iCount = 0;
	for (TINT i = 0; i < a_rWorld.GetNumTriggers(); i++) {
		FilterOverlaps(*a_rWorld.GetTrigger(i)->GetTriggerOverlaps(),
		               [a_pBody](const KitTriggerOverlaps::Entry& a_rEntry) { return a_rEntry.m_pBody != a_pBody; });
	}
}

} // namespace PhysicsKit
