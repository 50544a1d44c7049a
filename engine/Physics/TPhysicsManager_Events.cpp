/*
 * Gathers contact and trigger events in pools sized once from m_initData and hands them to the
 * responders of the bodies involved. RecordCollision writes a record holding two mirrored views,
 * one from each body's side; an added contact is dispatched on the spot, other kinds wait in the
 * queue for DispatchCollisionRecords. Trigger events queue up in the same way until
 * DispatchTriggerEvents. CreateEventPools has to run first, since recording does nothing while the
 * pools are null. Dispatching leaves the queue counts as they are, so the events stay in place
 * afterwards.
 */
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsManagerCollisionListener.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "engine/Physics/TPhysicsTriggerShape.h"
#include "platform/physics/KitContact.h"
#include "platform/physics/KitRigidBody.h"

namespace Varen {

namespace {

// Two reports of the same pair closer together than this, in position units, count as one contact.
constexpr TFLOAT DUPLICATE_DISTANCE = 0.001f;

void FillView(TPhysicsCollisionInfo& a_rView, TPhysicsObjectContainer* a_pSelf, TPhysicsObjectContainer* a_pOther,
              const TVector4 a_avVelocity[2], const TMatrix44 a_aTransforms[2], const TUINT32 a_auiFlags[2], TINT a_iSelf)
{
	// Turns index 0 into 1 and 1 into 0, so the same arrays serve both views.
	TINT iOther = 1 - a_iSelf;
	// The views take the address of the transform, so the array passed in has to live as long as
	// the view. RecordCollision passes the array inside the record itself for this reason.
	a_rView.m_self = {a_pSelf, a_avVelocity[a_iSelf], &a_aTransforms[a_iSelf], a_auiFlags[a_iSelf]};
	a_rView.m_other = {a_pOther, a_avVelocity[iOther], &a_aTransforms[iOther], a_auiFlags[iOther]};
}

} // namespace

void TPhysicsManager::CreateEventPools()
{
	TINT iRecords = TMath::Max(m_initData.m_iMaxCollisionCallbacks, 0);
	// The extra element keeps the array non-empty when the limit is 0. RecordCollision stops at
	// the limit, so that element is not written.
	m_pCollisionRecords = new TPhysicsCollisionRecord[iRecords + 1];
	m_iNumCollisionCallbacks = 0;
	m_iMostCollisionCallbacks = 0;
	// Half as many contact infos as records, rounded down: a limit of 7 gives 3 usable infos and 4
	// allocated elements.
	m_iNumContactInfos = iRecords / 2;
	m_pContactInfos = new TPhysicsContactPointInfo[m_iNumContactInfos + 1];
	// A zero m_uiInUse means free, so clearing the memory makes the whole pool available to
	// AllocContactPointInfo.
	memset(m_pContactInfos, 0, sizeof(TPhysicsContactPointInfo) * size_t(m_iNumContactInfos + 1));
	m_iLowestFreeContactInfo = 0;
	m_pTriggerEvents = new TriggerEvent[TMath::Max(m_initData.m_iMaxTriggerCallbacks, 0) + 1];
	m_iNumTriggerCallbacks = 0;
	m_iMostTriggerCallbacks = 0;
	m_pCollisionListener = new TPhysicsManagerCollisionListener(*this);
	m_pTriggerShape = new TPhysicsTriggerShape(*this);
	PhysicsKit::SetContactRemovalListener(m_pCollisionListener);
}

void TPhysicsManager::DestroyEventPools()
{
	// The kit must let go of the listener before it is deleted, or it would keep a pointer to
	// freed memory.
	PhysicsKit::SetContactRemovalListener(TNULL);
	delete m_pCollisionListener;
	delete m_pTriggerShape;
	m_pCollisionListener = TNULL;
	m_pTriggerShape = TNULL;
	delete[] m_pCollisionRecords;
	delete[] m_pContactInfos;
	delete[] m_pTriggerEvents;
	m_pCollisionRecords = TNULL;
	m_pContactInfos = TNULL;
	m_pTriggerEvents = TNULL;
	// The dispatch loops test only the counts and not the array pointers, so the counts must drop
	// to 0 along with the arrays.
	m_iNumCollisionCallbacks = 0;
	m_iNumContactInfos = 0;
	m_iLowestFreeContactInfo = 0;
	m_iNumTriggerCallbacks = 0;
}

const TPhysicsMeshMaterial* TPhysicsManager::GetMeshMaterialAt(const TPhysicsObjectContainer* a_pBody, TINT a_iPart,
                                                               TINT a_iTriangle)
{
	// Materials are looked up for part 0 only; another part or a negative triangle index yields
	// null, and GetSurfaceFlagsAt then falls back to the flags of the whole body.
	if (a_pBody == TNULL || a_iTriangle < 0 || a_iPart != 0) return TNULL;
	if (a_pBody->m_uiShapeType != TPhysicsObjectContainer::SHAPE_MESH || a_pBody->m_pShapeData == TNULL) return TNULL;
	return static_cast<const TPhysicsMeshContainer*>(a_pBody->m_pShapeData)->GetTriangleMaterial(a_iTriangle);
}

TUINT32 TPhysicsManager::GetSurfaceFlagsAt(const TPhysicsObjectContainer* a_pBody, TINT a_iPart, TINT a_iTriangle)
{
	const TPhysicsMeshMaterial* pMaterial = GetMeshMaterialAt(a_pBody, a_iPart, a_iTriangle);
	return pMaterial ? pMaterial->m_uiSurfaceFlags : GetSurfaceFlags(a_pBody);
}

// Takes the slot at m_iLowestFreeContactInfo, which is the lowest free index, or
// m_iNumContactInfos when the pool is full. Callers must handle a null result in that case.
TPhysicsContactPointInfo* TPhysicsManager::AllocContactPointInfo()
{
	if (m_pContactInfos == TNULL || m_iLowestFreeContactInfo >= m_iNumContactInfos) return TNULL;
	TPhysicsContactPointInfo* pInfo = &m_pContactInfos[m_iLowestFreeContactInfo];
	pInfo->m_auiSurfaceFlags[0] = pInfo->m_auiSurfaceFlags[1] = 0;
	pInfo->m_apBodies[0] = pInfo->m_apBodies[1] = TNULL;
	pInfo->m_uiInUse = 1;
	// Restores the lowest-free rule by skipping used slots. If 0 to 3 are in use and 1 is freed,
	// the next call takes 1, steps over 2 and 3 and stops at 4.
	do {
		m_iLowestFreeContactInfo++;
	} while (m_iLowestFreeContactInfo < m_iNumContactInfos && m_pContactInfos[m_iLowestFreeContactInfo].m_uiInUse);
	return pInfo;
}

void TPhysicsManager::FreeContactPointInfo(TPhysicsContactPointInfo* a_pInfo)
{
	// Only records of the current pool: the kit may report a point that outlived its manager.
	if (m_pContactInfos == TNULL || a_pInfo < m_pContactInfos || a_pInfo >= m_pContactInfos + m_iNumContactInfos) return;
	// This also zeroes m_uiInUse, which is what actually frees the slot.
	memset(a_pInfo, 0, sizeof(*a_pInfo));
	TINT iIndex = TINT(a_pInfo - m_pContactInfos);
	// The index only moves down here; freeing a slot above it leaves the lowest free one
	// unchanged.
	if (iIndex < m_iLowestFreeContactInfo) m_iLowestFreeContactInfo = iIndex;
}

// Stores one contact between two bodies, dropping duplicates and anything beyond the limit. Both
// bodies and their m_pTransform must be non-null. a_rvNormal is given as seen from body A, and
// a_pavVelocities may be null.
void TPhysicsManager::RecordCollision(TPhysicsObjectContainer* a_pA, TPhysicsObjectContainer* a_pB, TUINT32 a_uiFlagsA,
                                      TUINT32 a_uiFlagsB, const TVector4& a_rvPosition, const TVector4& a_rvNormal,
                                      TUINT16 a_uiKind, TUINT16 a_uiKey, const TVector4* a_pavVelocities)
{
	if (m_pCollisionRecords == TNULL) return;
	for (TINT i = 0; i < m_iNumCollisionCallbacks; i++) {
		const TPhysicsCollisionRecord& rRecord = m_pCollisionRecords[i];
		// Kinds are bit flags, so only records sharing a bit are compared. A cancelled record does
		// not suppress a new report at the same place.
		if ((rRecord.m_uiKind & a_uiKind) == 0 || (rRecord.m_uiKind & TPhysicsCollisionRecord::KIND_CANCELLED)) continue;
		const TPhysicsCollisionInfo& rView = rRecord.m_aViews[0];
		// The pair matches in either order, so a contact reported as B and A is still found as a
		// duplicate of A and B.
		TBOOL bPair = (rView.m_self.m_pBody == a_pA && rView.m_other.m_pBody == a_pB) ||
		              (rView.m_self.m_pBody == a_pB && rView.m_other.m_pBody == a_pA);
		if (bPair && (rView.m_vPosition - a_rvPosition).Magnitude() < DUPLICATE_DISTANCE) return;
	}
	// An added point is built in the next queue slot too, so it is also dropped when the queue is
	// full.
	if (m_iNumCollisionCallbacks >= m_initData.m_iMaxCollisionCallbacks) {
		TASSERT_MSG(m_iNumCollisionCallbacks < m_initData.m_iMaxCollisionCallbacks,
		            "TPhysicsManager: Physics manager has run out of collision callbacks.\n");
		return;
	}

	TVector4 avVelocity[2] = {TVector4(0, 0, 0, 1), TVector4(0, 0, 0, 1)};
	TPhysicsObjectContainer* apBodies[2] = {a_pA, a_pB};
	for (TINT iSide = 0; iSide < 2; iSide++) {
		// A body that is not dynamic keeps the zero velocity set above, even when the caller
		// supplied one for it.
		if (!IsDynamic(apBodies[iSide])) continue;
		if (a_pavVelocities) avVelocity[iSide] = a_pavVelocities[iSide];
		else GetLinearVelocity(apBodies[iSide], avVelocity[iSide]);
	}
	// With two dynamic bodies this is the length of the velocity difference: 3 and -1 along x give
	// 4. With one it is that body's own speed, and with none it stays 0.
	TFLOAT fSpeed = 0.0f;
	if (IsDynamic(a_pA) && IsDynamic(a_pB)) fSpeed = (avVelocity[0] - avVelocity[1]).Magnitude();
	else if (IsDynamic(a_pA)) fSpeed = avVelocity[0].Magnitude();
	else if (IsDynamic(a_pB)) fSpeed = avVelocity[1].Magnitude();

	TPhysicsCollisionRecord& rRecord = m_pCollisionRecords[m_iNumCollisionCallbacks];
	rRecord.m_uiKind = a_uiKind;
	rRecord.m_uiKey = a_uiKey;
	// The poses are copied so that a queued record still shows where the bodies were at the
	// contact, even if they move before dispatch.
	rRecord.m_aTransforms[0] = *a_pA->m_pTransform;
	rRecord.m_aTransforms[1] = *a_pB->m_pTransform;
	const TUINT32 auiFlags[2] = {a_uiFlagsA, a_uiFlagsB};
	const TVector4 vPosition(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f);
	for (TINT iSide = 0; iSide < 2; iSide++) {
		TPhysicsCollisionInfo& rView = rRecord.m_aViews[iSide];
		FillView(rView, iSide == 0 ? a_pA : a_pB, iSide == 0 ? a_pB : a_pA, avVelocity, rRecord.m_aTransforms, auiFlags,
		         iSide);
		// Each side gets the normal from its own point of view: (0, 1, 0) for A becomes (0, -1, 0)
		// for B.
		TFLOAT fSign = iSide == 0 ? 1.0f : -1.0f;
		rView.m_fRelativeSpeed = fSpeed;
		rView.m_vPosition = vPosition;
		rView.m_vNormal.Set(a_rvNormal.x * fSign, a_rvNormal.y * fSign, a_rvNormal.z * fSign, 1.0f);
	}

	// An added point is handed out at once and keeps no record.
	if (a_uiKind == TPhysicsCollisionRecord::KIND_ADDED) {
		DispatchRecord(rRecord, a_pA->m_iWorld);
		return;
	}
	// The record joins the queue only now, after it has been filled completely.
	m_iNumCollisionCallbacks++;
	if (m_iNumCollisionCallbacks > m_iMostCollisionCallbacks) m_iMostCollisionCallbacks = m_iNumCollisionCallbacks;
}

void TPhysicsManager::DispatchRecord(TPhysicsCollisionRecord& a_rRecord, TINT a_iWorld)
{
	if (a_rRecord.m_uiKind & TPhysicsCollisionRecord::KIND_CANCELLED) return;
	TPhysicsObjectContainer* pA = a_rRecord.m_aViews[0].m_self.m_pBody;
	TPhysicsObjectContainer* pB = a_rRecord.m_aViews[1].m_self.m_pBody;
	// Queued records can outlast a body's stay in the simulation; if either body has left, neither
	// side is told.
	if (!TPhysicsObjectContainer::IsInSimulation(pA) || !TPhysicsObjectContainer::IsInSimulation(pB)) return;
	if (!WorldMatches(a_iWorld, pA->m_iWorld)) return;
	// Each responder receives the view in which its own body is m_self. A body without a responder
	// does not stop the other from being called.
	for (TPhysicsCollisionInfo& rView : a_rRecord.m_aViews) {
		TPhysicsResponder* pResponder = rView.m_self.m_pBody->m_pResponder;
		if (pResponder == TNULL) continue;
		TUINT16 uiKind = a_rRecord.m_uiKind;
		// A record causes one callback per side even with several kind bits set; added wins over
		// confirmed, and confirmed over process.
		if (uiKind & TPhysicsCollisionRecord::KIND_ADDED) pResponder->OnContactPointAdded(rView);
		else if (uiKind & TPhysicsCollisionRecord::KIND_CONFIRMED) pResponder->OnContactPointConfirmed(rView);
		else if (uiKind & TPhysicsCollisionRecord::KIND_PROCESS) pResponder->OnContactProcess(rView);
		else pResponder->OnContactOther(rView);
	}
}

void TPhysicsManager::DispatchCollisionRecords(TINT a_iWorld)
{
	// The count is read again on each pass, so records queued by a responder during the walk are
	// dispatched in the same call.
	for (TINT i = 0; i < m_iNumCollisionCallbacks; i++) DispatchRecord(m_pCollisionRecords[i], a_iWorld);
}

// Marks matching records instead of removing them, so the other records keep their slots and
// order. DispatchRecord then skips the marked ones.
void TPhysicsManager::CancelCollisionRecords(TUINT16 a_uiKey)
{
	for (TINT i = 0; i < m_iNumCollisionCallbacks; i++) {
		if (m_pCollisionRecords[i].m_uiKey == a_uiKey) m_pCollisionRecords[i].m_uiKind |= TPhysicsCollisionRecord::KIND_CANCELLED;
	}
}

// Events are kept in order of arrival and not merged, so an enter followed by a leave reaches the
// responder as two calls.
void TPhysicsManager::AddTriggerEvent(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther,
                                      TBOOL a_bEntered)
{
	if (m_pTriggerEvents == TNULL) return;
	if (m_iNumTriggerCallbacks >= m_initData.m_iMaxTriggerCallbacks) {
		TASSERT(m_iNumTriggerCallbacks < m_initData.m_iMaxTriggerCallbacks);
		return;
	}
	m_pTriggerEvents[m_iNumTriggerCallbacks++] = {a_pTrigger, a_pOther, a_bEntered};
	if (m_iNumTriggerCallbacks > m_iMostTriggerCallbacks) m_iMostTriggerCallbacks = m_iNumTriggerCallbacks;
}

void TPhysicsManager::AddTriggerEnterEvent(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther)
{
	AddTriggerEvent(a_pTrigger, a_pOther, TTRUE);
}

void TPhysicsManager::AddTriggerLeaveEvent(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther)
{
	AddTriggerEvent(a_pTrigger, a_pOther, TFALSE);
}

// Tells only the trigger's responder, and only while the trigger itself is in the simulation and
// its world matches a_iWorld.
void TPhysicsManager::DispatchTriggerEvents(TINT a_iWorld)
{
	for (TINT i = 0; i < m_iNumTriggerCallbacks; i++) {
		const TriggerEvent& rEvent = m_pTriggerEvents[i];
		TPhysicsObjectContainer* pTrigger = rEvent.m_pTrigger;
		if (!TPhysicsObjectContainer::IsInSimulation(pTrigger) || !WorldMatches(a_iWorld, pTrigger->m_iWorld)) continue;
		TPhysicsResponder* pResponder = pTrigger->m_pResponder;
		if (pResponder == TNULL) continue;
		if (rEvent.m_bEntered) pResponder->OnTriggerEnter(pTrigger, rEvent.m_pOther);
		else pResponder->OnTriggerLeave(pTrigger, rEvent.m_pOther);
	}
}

void TPhysicsManager::SetSurfaceVelocity(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvVelocity)
{
	TASSERT(a_pPOC);
	if (!TPhysicsObjectContainer::IsInSimulation(a_pPOC) || a_pPOC->m_body == TNULL) return;
	PhysicsKit::KitVector4 vVelocity = ToKitVector(a_rvVelocity);
	// The first call creates the surface velocity object on the kit body; later calls change that
	// object in place instead of creating another.
	if (a_pPOC->m_pSurfaceVelocity) a_pPOC->m_pSurfaceVelocity->m_vVelocity = vVelocity;
	else a_pPOC->m_pSurfaceVelocity = a_pPOC->m_body->CreateSurfaceVelocity(vVelocity);
}

} // namespace Varen
