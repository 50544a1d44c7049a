/*
 * Hands out places around one target to the enemies that go for it, together with a single timed
 * attack token. Slots move between a static pool and each record's four lists: AddSurrounder takes
 * one from the pool into the waiting list, RequestSlot swaps it for a ring slot, and
 * ReturnToWaiting, RemoveSurrounder or the destructor take it back. The pool must be made before
 * the first enemy joins and outlive every record. The token is separate from the slots, so an
 * enemy can hold it without having a place.
 */
#include "game/Entities/Enemies/AEnemyTarget.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"

using Varen::TVector4;

// Neighbouring rings share a bound and RingOf takes the first match, so a distance of exactly 2
// falls in ring 0 and 5 in ring 1.
const AEnemyTarget::Ring AEnemyTarget::sm_aRings[NUM_RINGS] = {
	{0.0f, 2.0f, 4},
	{2.0f, 5.0f, 6},
	{5.0f, 15.0f, 8},
};

AEnemyTarget::SlotList AEnemyTarget::sm_SlotPool;
AEnemyTarget::Slot* AEnemyTarget::sm_pSlots = TNULL;

namespace {

// Resets the data only. The list links are left as they are, so the caller still has to unlink or
// push the slot.
void ClearSlot(AEnemyTarget::Slot* a_pSlot, TINT a_iRing)
{
	a_pSlot->m_pHolder = TNULL;
	a_pSlot->m_fLease = 0.0f;
	a_pSlot->m_iRing = a_iRing;
	a_pSlot->m_iIndex = 0;
}

} // namespace

// ---- The shared pool -----------------------------------------------------------------------------

void AEnemyTarget::CreateSlotPool(TINT a_iCount)
{
	TASSERT(sm_pSlots == TNULL);
	if (sm_pSlots != TNULL || a_iCount <= 0) return;
	sm_pSlots = new Slot[a_iCount];
	for (TINT i = 0; i < a_iCount; i++) {
		ClearSlot(&sm_pSlots[i], RING_Pool);
		sm_SlotPool.PushBack(&sm_pSlots[i]);
	}
}

void AEnemyTarget::DestroySlotPool()
{
	// The list is emptied before its nodes are deleted. A slot still in some record's list would
	// be left pointing into freed memory.
	sm_SlotPool.RemoveAll();
	delete[] sm_pSlots;
	sm_pSlots = TNULL;
}

void AEnemyTarget::FreeSlot(Slot* a_pSlot)
{
	// Callers may pass a slot that is still in a list (RemoveSurrounder, RequestSlot) or one
	// already popped (the destructor), hence the link test before Remove.
	ClearSlot(a_pSlot, RING_Pool);
	if (a_pSlot->IsLinked()) a_pSlot->Remove();
	sm_SlotPool.PushFront(a_pSlot);
}

TINT AEnemyTarget::RingOf(TFLOAT a_fDistance)
{
	for (TINT i = 0; i < NUM_RINGS; i++)
		if (sm_aRings[i].m_fFrom <= a_fDistance && a_fDistance <= sm_aRings[i].m_fTo) return i;
	// Reached by distances above 15, and by negative ones.
	return NUM_RINGS - 1;
}

TVector4 AEnemyTarget::SlotDirection(TINT a_iRing, TINT a_iIndex)
{
	// In ring 1, with 6 slots, index 1 is 60 degrees and gives about (0.87, 0, 0.5).
	const TFLOAT fAngle = TFLOAT(a_iIndex) * Varen::TMath::TWO_PI / TFLOAT(sm_aRings[a_iRing].m_iSlots);
	return TVector4(Varen::TMath::Sin(fAngle), 0.0f, Varen::TMath::Cos(fAngle), 0.0f);
}

// ---- The record ------------------------------------------------------------------------------------

AEnemyTarget::AEnemyTarget(ABaseEntity* a_pTarget) : m_pTarget(a_pTarget), m_pTokenHolder(TNULL), m_fTokenTime(0.0f) {}

AEnemyTarget::~AEnemyTarget()
{
	// The slots are the shared pool's: handing them back keeps the pool whole for the next level.
	for (SlotList& rList : m_aLists)
		while (!rList.IsEmpty()) FreeSlot(rList.PopFront());
}

void AEnemyTarget::Update(TFLOAT a_fDeltaTime)
{
	if (m_pTokenHolder != TNULL) {
		m_fTokenTime -= a_fDeltaTime;
		if (m_fTokenTime <= 0.0f) {
			m_pTokenHolder = TNULL;
			m_fTokenTime = 0.0f;
		}
	}
	// The loop stops short of the waiting list, whose slots keep a lease of 0.
	for (TINT iRing = 0; iRing < NUM_RINGS; iRing++)
		for (SlotList::Iterator it = m_aLists[iRing].Begin(); it != m_aLists[iRing].End(); ++it)
			if (it->m_pHolder != TNULL) it->m_fLease -= a_fDeltaTime;
}

AEnemyTarget::Slot* AEnemyTarget::FindSlot(const AEnemy* a_pEnemy) const
{
	for (const SlotList& rList : m_aLists)
		for (SlotList::Iterator it = rList.Begin(); it != rList.End(); ++it)
			if (it->m_pHolder == a_pEnemy) return it.Get();
	return TNULL;
}

void AEnemyTarget::AddSurrounder(AEnemy* a_pEnemy)
{
	if (FindSlot(a_pEnemy) != TNULL || sm_SlotPool.IsEmpty()) return;
	Slot* pSlot = sm_SlotPool.PopFront();
	ClearSlot(pSlot, RING_Waiting);
	pSlot->m_pHolder = a_pEnemy;
	m_aLists[RING_Waiting].PushFront(pSlot);
}

void AEnemyTarget::RemoveSurrounder(AEnemy* a_pEnemy)
{
	// The token goes first and without looking for a slot, since its holder need not have one.
	if (m_pTokenHolder == a_pEnemy) {
		m_pTokenHolder = TNULL;
		m_fTokenTime = 0.0f;
	}
	if (Slot* pSlot = FindSlot(a_pEnemy)) FreeSlot(pSlot);
}

void AEnemyTarget::ReturnToWaiting(AEnemy* a_pEnemy)
{
	AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(a_pEnemy);
	if (pBehaviour == TNULL || pBehaviour->GetTargetRecord() == TNULL) return;
	Slot* pSlot = FindSlot(a_pEnemy);
	if (pSlot == TNULL) return;
	// The slot object is kept and only relinked, so this works even when the pool is empty.
	pSlot->m_iRing = RING_Waiting;
	pSlot->m_iIndex = 0;
	pSlot->m_fLease = 0.0f;
	pSlot->Remove();
	m_aLists[RING_Waiting].PushFront(pSlot);
}

TBOOL AEnemyTarget::TryTakeAttackToken(AEnemy* a_pEnemy, TFLOAT a_fSeconds)
{
	// The current holder is refused too, so asking again cannot extend its time.
	if (m_pTokenHolder != TNULL) return TFALSE;
	m_pTokenHolder = a_pEnemy;
	m_fTokenTime = a_fSeconds;
	return TTRUE;
}

void AEnemyTarget::ReleaseAttackToken(AEnemy* a_pEnemy)
{
	if (m_pTokenHolder != a_pEnemy) return;
	m_pTokenHolder = TNULL;
	m_fTokenTime = 0.0f;
}

TINT AEnemyTarget::CountSurrounders(const Varen::TClass* a_pClass) const
{
	TINT iCount = 0;
	for (const SlotList& rList : m_aLists)
		for (SlotList::Iterator it = rList.Begin(); it != rList.End(); ++it)
			if (a_pClass == TNULL || (it->m_pHolder != TNULL && it->m_pHolder->IsA(a_pClass))) iCount++;
	return iCount;
}

// ---- Ring slots ------------------------------------------------------------------------------------

TBOOL AEnemyTarget::TrySlot(AEnemy* a_pSurrounder, TINT a_iRing, TINT a_iIndex, TFLOAT a_fDistance, TVector4* a_pPosition) const
{
	// Only this record's slots are compared; places round another target may overlap. Nothing is
	// claimed here: RequestSlot takes the slot after a success.
	for (SlotList::Iterator it = m_aLists[a_iRing].Begin(); it != m_aLists[a_iRing].End(); ++it)
		if (it->m_iRing == a_iRing && it->m_iIndex == a_iIndex && it->m_pHolder != a_pSurrounder) return TFALSE;

	ACollisionObject* pOwnObject = a_pSurrounder->GetCollisionObject();
	const TVector4& rvTarget = m_pTarget->GetPosition();
	TVector4 vDirection = SlotDirection(a_iRing, a_iIndex);
	// The ray starts 0.5 above the target's height and is 1 long, so ground up to 0.5 higher or
	// lower counts. With the target at y = 10 it runs from 9.5 to 10.5, and a hit after 0.5 puts
	// the slot at y = 10.
	TVector4 vPosition(rvTarget.x + vDirection.x * a_fDistance, rvTarget.y - GROUND_RAISE, rvTarget.z + vDirection.z * a_fDistance,
	                   1.0f);
	// The world is y-down: the ground ray looks along +y.
	TFLOAT fGround = GROUND_RAY_LENGTH;
	TVector4 vNormal;
	ACollisionObject* pGround = ACollisionManager2::RayTest(vPosition, TVector4(0.0f, 1.0f, 0.0f, 0.0f), fGround, vNormal,
	                                                        pOwnObject, TNULL, LAYER_SlotGround, TNULL);
	if (!AGndMotorComponent::IsStandable(pGround, TVector4(0.0f, 0.0f, 0.0f, 1.0f))) return TFALSE;
	vPosition.y += fGround;

	// The second ray runs from two extents above the slot's ground to one extent above the
	// target's position; up is minus y. Any hit on the way refuses the slot.
	TVector4 vEye = vPosition;
	vEye.y -= 2.0f * a_pSurrounder->GetBoundingExtents().y;
	TVector4 vAim = rvTarget;
	vAim.y -= m_pTarget->GetBoundingExtents().y;
	vAim.w = 1.0f;
	TVector4 vWay = vAim - vEye;
	vWay.w = 0.0f;
	TFLOAT fWay = vWay.Magnitude();
	if (fWay > 0.0f) {
		vWay.Normalise();
		if (ACollisionManager2::RayTest(vEye, vWay, fWay, vNormal, pOwnObject, TNULL, LAYER_SlotPath, TNULL) != TNULL)
			return TFALSE;
	}
	// RequestSlot pops from the pool right after a success, so an empty pool has to count as a
	// failure here.
	if (sm_SlotPool.IsEmpty()) return TFALSE;
	*a_pPosition = vPosition;
	return TTRUE;
}

TINT AEnemyTarget::RequestSlot(AEnemy* a_pSurrounder, TFLOAT a_fOptimalDistance, TVector4* a_pOut, TFLOAT a_fLeaseTime)
{
	TASSERT(a_fOptimalDistance > 0);
	TASSERT(a_pSurrounder);
	if (a_pSurrounder == TNULL || !(a_fOptimalDistance > 0.0f)) return SLOT_None;

	TVector4 vOffset = a_pSurrounder->GetPosition() - m_pTarget->GetPosition();
	vOffset.NormaliseXZ();
	vOffset.w = 0.0f;
	const TINT iRing = RingOf(a_fOptimalDistance);
	const TINT iSlots = sm_aRings[iRing].m_iSlots;
	const TFLOAT fAngle = vOffset.AngleBetween(TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	// The angle is cut down to a whole step: with 4 slots a step is 90 degrees, so 100 degrees
	// gives index 1.
	const TINT iOptimal = TINT(fAngle / (Varen::TMath::TWO_PI / TFLOAT(iSlots)));

	// Freed before the search, so that the enemy never has two slots here and the pool has at
	// least this one to give. If the search then fails, the enemy is left without any slot in this
	// record.
	if (Slot* pHeld = FindSlot(a_pSurrounder)) FreeSlot(pHeld);

	TVector4 vPosition;
	TINT iFound = -1;
	if (TrySlot(a_pSurrounder, iRing, iOptimal % iSlots, a_fOptimalDistance, &vPosition)) iFound = iOptimal % iSlots;
	// Searches outwards on both sides in turn. With 6 slots and index 1 as the optimum it tries 2,
	// 0, 3, 5, 4, 4, 5, 3: each of the others is reached, some twice.
	for (TINT k = 0; iFound < 0 && k < TFLOAT(iSlots) * 0.5f + 0.5f; k++) {
		// The remainder of a negative number is negative in C++, so the ring size is added and the
		// remainder taken again: -1 becomes 5 in a ring of 6.
		const TINT aiTry[2] = {(iOptimal + k + 1) % iSlots, ((iOptimal - k - 1) % iSlots + iSlots) % iSlots};
		for (TINT iIndex : aiTry) {
			if (TrySlot(a_pSurrounder, iRing, iIndex, a_fOptimalDistance, &vPosition)) {
				iFound = iIndex;
				break;
			}
		}
	}
	if (iFound < 0) return SLOT_None;

	Slot* pOptimalSlot = sm_SlotPool.PopFront();
	TASSERT(TFALSE == pOptimalSlot->IsLinked());
	pOptimalSlot->m_pHolder = a_pSurrounder;
	pOptimalSlot->m_iRing = iRing;
	pOptimalSlot->m_iIndex = iFound;
	pOptimalSlot->m_fLease = a_fLeaseTime;
	m_aLists[iRing].PushFront(pOptimalSlot);
	*a_pOut = vPosition;
	return SLOT_Given;
}
