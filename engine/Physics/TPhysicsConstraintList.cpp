/*
 * Owns the constraints in an array of fixed capacity, builds their kit constraints, and reports
 * breaks. A constraint is created, set up, then added to its world, and it can leave and return
 * without losing its set-up. In a step, breaks are first recorded as events and dispatched later:
 * both responders are told, then the bodies' damping and speed limits are retuned. Since
 * responders may change the list, an event carries a serial number and is checked against the list
 * again between calls.
 */
#include "engine/Physics/TPhysicsConstraintList.h"

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "platform/physics/KitConstraint.h"
#include "platform/physics/KitRigidBody.h"

namespace Varen {

namespace {

using Constraint = TPhysicsConstraintContainer;

// A null body matches constraints that have lost a body, so ForgetBody turns null away before
// using this.
TBOOL Joins(const Constraint* a_pConstraint, const TPhysicsObjectContainer* a_pBody)
{
	return a_pConstraint->m_pFirstBody == a_pBody || a_pConstraint->m_pSecondBody == a_pBody;
}

PhysicsKit::KitVector4 Point(const TVector4& a_rv) { return ToKitVector(a_rv); }

Constraint::BodySettings SettingsOf(const TPhysicsObjectContainer* a_pBody)
{
	return {a_pBody->m_fAngularDamping, a_pBody->m_fLinearDamping, a_pBody->m_fMaxLinearVelocity};
}

// The kit description of a set-up constraint; false for a type the kit does not know.
TBOOL Describe(const Constraint* a_pConstraint, PhysicsKit::KitConstraintDesc& a_rDesc)
{
	// The shared fields are copied for each type; the cases below set the kit type and add or
	// replace what differs.
	const TVector4* v = a_pConstraint->m_avVectors;
	const TFLOAT* f = a_pConstraint->m_afValues;
	a_rDesc.m_vPivot = Point(v[Constraint::V_PIVOT]);
	a_rDesc.m_vAxis = Point(v[Constraint::V_AXIS]);
	a_rDesc.m_fFriction = f[Constraint::F_FRICTION];
	a_rDesc.m_fMin = f[Constraint::F_MIN];
	a_rDesc.m_fMax = f[Constraint::F_MAX];
	switch (a_pConstraint->m_eType) {
		case Constraint::TYPE_BALL_AND_SOCKET: a_rDesc.m_eType = PhysicsKit::KITCONSTRAINT_BALL_AND_SOCKET; return TTRUE;
		case Constraint::TYPE_STIFF_SPRING:
			a_rDesc.m_eType = PhysicsKit::KITCONSTRAINT_STIFF_SPRING;
			// For a spring this slot holds the second point in world space, not a direction.
			a_rDesc.m_vPointB = Point(v[Constraint::V_AXIS]);
			return TTRUE;
		case Constraint::TYPE_HINGE: a_rDesc.m_eType = PhysicsKit::KITCONSTRAINT_HINGE; return TTRUE;
		case Constraint::TYPE_LIMITED_HINGE: a_rDesc.m_eType = PhysicsKit::KITCONSTRAINT_LIMITED_HINGE; return TTRUE;
		case Constraint::TYPE_PRISMATIC: a_rDesc.m_eType = PhysicsKit::KITCONSTRAINT_PRISMATIC; return TTRUE;
		case Constraint::TYPE_WHEEL: {
			// The axle hint made perpendicular to the steering axis.
			TVector4 vSide, vAxle;
			// Two cross products remove the part of the hint that lies along the steering axis.
			// With steering (0, 1, 0) and hint (1, 1, 0), the side vector lies along z and the
			// axle comes out as (1, 0, 0). A hint parallel to the steering axis gives a zero axle.
			vSide.CrossProduct(v[Constraint::V_STEERING_AXIS], v[Constraint::V_AXIS]);
			vAxle.CrossProduct(vSide, v[Constraint::V_STEERING_AXIS]);
			a_rDesc.m_eType = PhysicsKit::KITCONSTRAINT_WHEEL;
			a_rDesc.m_vAxis = Point(vAxle);
			a_rDesc.m_vSteeringAxis = Point(v[Constraint::V_STEERING_AXIS]);
			a_rDesc.m_fDamping = f[Constraint::F_FRICTION];
			a_rDesc.m_fStrength = f[Constraint::F_STRENGTH];
			return TTRUE;
		}
		default: return TFALSE;
	}
}

TBOOL IsStatic(const TPhysicsObjectContainer* a_pBody)
{
	return a_pBody->m_uiMotionType == TPhysicsManager::MotionType_Static;
}

} // namespace

// Both limits are zero until Create runs, so CreateConstraint refuses every request before that.
TPhysicsConstraintList::TPhysicsConstraintList(TPhysicsManager& a_rManager)
    : m_rManager(a_rManager), m_initData{0, 0}, m_ppConstraints(TNULL), m_iNumConstraints(0), m_pBrokenEvents(TNULL),
      m_iNumConstraintBrokenCallbacks(0), m_iMostConstraintBrokenCallbacks(0), m_uiNextSerial(0)
{}

TPhysicsConstraintList::~TPhysicsConstraintList() { Destroy(); }

void TPhysicsConstraintList::Create()
{
	// Allows Create to be called again: the old constraints and arrays are released before new
	// sizes are read.
	Destroy();
	const TPhysicsManager::InitData& rData = m_rManager.GetInitData();
	m_initData.m_iMaxConstraints = rData.m_iMaxConstraints > 0 ? rData.m_iMaxConstraints : 0;
	m_initData.m_iMaxConstraintBrokenCallbacks =
	    rData.m_iMaxConstraintBrokenCallbacks > 0 ? rData.m_iMaxConstraintBrokenCallbacks : 0;
	// The limits, not the array lengths, decide when the list is full; the extra element only
	// means that a limit of 0 still allocates one slot.
	m_ppConstraints = new TPhysicsConstraintContainer*[m_initData.m_iMaxConstraints + 1];
	m_pBrokenEvents = new BrokenEvent[m_initData.m_iMaxConstraintBrokenCallbacks + 1];
	m_iNumConstraints = 0;
	m_iNumConstraintBrokenCallbacks = 0;
	m_iMostConstraintBrokenCallbacks = 0;
}

// DestroyConstraint closes the gap it leaves, so taking index 0 repeatedly empties the list. The
// kit constraints are removed from their worlds on the way, which is why the worlds must still
// exist.
void TPhysicsConstraintList::Destroy()
{
	while (m_iNumConstraints > 0) DestroyConstraint(m_ppConstraints[0]);
	delete[] m_ppConstraints;
	delete[] m_pBrokenEvents;
	m_ppConstraints = TNULL;
	m_pBrokenEvents = TNULL;
	// With zero limits, later creations and events are refused until Create runs again.
	m_initData = {0, 0};
	m_iNumConstraintBrokenCallbacks = 0;
}

// Returns a constraint that is listed but not yet in a world; it needs a set-up call and then
// AddConstraintToWorld. It is bound to the manager's current world at this moment, and the list
// keeps ownership.
TPhysicsConstraintContainer* TPhysicsConstraintList::CreateConstraint(TPhysicsObjectContainer* a_pFirst,
                                                                      TPhysicsObjectContainer* a_pSecond,
                                                                      TBOOL a_bWantRuntime)
{
	TASSERT_MSG(m_iNumConstraints < m_initData.m_iMaxConstraints, "TPhysicsManager: the constraint list is full");
	if (m_iNumConstraints >= m_initData.m_iMaxConstraints) return TNULL;
	// The serial counter is not reset by Create or Destroy, so a constraint allocated at a reused
	// address still gets a different number from its predecessor.
	Constraint* pConstraint =
	    new Constraint(a_pFirst, a_pSecond, m_rManager.GetCurrentWorld(), a_bWantRuntime, ++m_uiNextSerial);
	m_ppConstraints[m_iNumConstraints++] = pConstraint;
	return pConstraint;
}

void TPhysicsConstraintList::AddConstraintToWorld(TPhysicsConstraintContainer* a_pConstraint)
{
	if (a_pConstraint == TNULL || a_pConstraint->m_bInWorld) return;
	TPhysicsObjectContainer* pA = a_pConstraint->m_pFirstBody;
	TPhysicsObjectContainer* pB = a_pConstraint->m_pSecondBody;
	if (pA == TNULL || pB == TNULL || a_pConstraint->m_eType == Constraint::TYPE_NONE) return;
	// The kit constraint is built on the two kit bodies, so both must exist and be simulated.
	// Otherwise the constraint stays out of the world and the call can be repeated later.
	if (!pA->IsInSimulation() || !pB->IsInSimulation() || pA->m_body == TNULL || pB->m_body == TNULL) return;

	PhysicsKit::KitConstraintDesc oDesc;
	if (!Describe(a_pConstraint, oDesc)) {
		TASSERT(TFALSE);
		return;
	}
	TBOOL bBreakable = (a_pConstraint->m_uiFlags & Constraint::PCCF_BREAKABLE) && a_pConstraint->m_pOptions;
	// A slider between a static and a dynamic body stops the dynamic one from turning. A breakable
	// slider is left out, so this is not applied to a body that may later come free.
	if (a_pConstraint->m_eType == Constraint::TYPE_PRISMATIC && !bBreakable) {
		if (IsStatic(pA) && TPhysicsManager::IsDynamic(pB)) PhysicsKit::KitConstraint::StopTurning(pB->m_body);
		if (IsStatic(pB) && TPhysicsManager::IsDynamic(pA)) PhysicsKit::KitConstraint::StopTurning(pA->m_body);
	}
	oDesc.m_bWantRuntime = a_pConstraint->m_bWantRuntime;
	Constraint::Options* pOptions = a_pConstraint->m_pOptions;
	if ((a_pConstraint->m_uiFlags & Constraint::PCCF_MALLEABLE) && pOptions) oDesc.m_fMalleability = pOptions->m_fStrength;
	if (bBreakable) {
		oDesc.m_fBreakImpulse = pOptions->m_fThreshold;
		// Remembers the settings the bodies have at this moment, for blending after a break. They
		// are taken anew at each add, so values changed in between become the new joined values.
		pOptions->m_aJoined[0] = SettingsOf(pA);
		pOptions->m_aJoined[1] = SettingsOf(pB);
		// Nothing else sets the speed limit after a break: the body keeps the one it has now.
		pOptions->m_aAfterBreak[0].m_fMaxLinearVelocity = pA->m_fMaxLinearVelocity;
		pOptions->m_aAfterBreak[1].m_fMaxLinearVelocity = pB->m_fMaxLinearVelocity;
	}

	PhysicsKit::KitConstraint* pKit = PhysicsKit::KitConstraint::Create(pA->m_body, pB->m_body, oDesc);
	// The kit refuses data it cannot use: a zero axis, an axle along the steering axis.
	TASSERT(pKit != TNULL && "pData->isValid()");
	// Nothing in the container marks it as added yet, so a refused constraint can be set up again
	// and retried.
	if (pKit == TNULL) return;
	pKit->SetUserData(a_pConstraint);
	pKit->AddToWorld(m_rManager.GetWorld(a_pConstraint->m_iWorld));
	a_pConstraint->m_pKitConstraint = pKit;
	a_pConstraint->m_bInWorld = TTRUE;
	// The new kit constraint is unbroken, so a later break must be recorded again even if an
	// earlier one was already reported.
	a_pConstraint->m_bBreakReported = TFALSE;
}

// Keeps the container and its set-up in the list, so AddConstraintToWorld can build a fresh kit
// constraint from it. Without a kit constraint IsHolding returns true, even if the old one had
// broken.
void TPhysicsConstraintList::RemoveConstraintFromWorld(TPhysicsConstraintContainer* a_pConstraint)
{
	if (a_pConstraint == TNULL || !a_pConstraint->m_bInWorld) return;
	a_pConstraint->m_bInWorld = TFALSE;
	PhysicsKit::KitConstraint* pKit = a_pConstraint->m_pKitConstraint;
	a_pConstraint->m_pKitConstraint = TNULL;
	if (pKit == TNULL) return;
	// Leaves the world before this reference is dropped, so the world does not hold a constraint
	// whose last reference has gone.
	pKit->RemoveFromWorld();
	pKit->RemoveReference();
}

void TPhysicsConstraintList::DestroyConstraint(TPhysicsConstraintContainer* a_pConstraint)
{
	// The search compares addresses only, so null or a pointer no longer in the list is rejected
	// without being read.
	TINT iIndex = FindConstraint(a_pConstraint);
	if (iIndex < 0) return;
	RemoveConstraintFromWorld(a_pConstraint);
	// Moves later entries down and keeps their order: removing index 1 of 4 moves entries 2 and 3
	// to 1 and 2. Indices held by a caller shift in the same way.
	for (TINT i = iIndex + 1; i < m_iNumConstraints; i++) m_ppConstraints[i - 1] = m_ppConstraints[i];
	m_iNumConstraints--;
	delete a_pConstraint;
}

TINT TPhysicsConstraintList::FindConstraint(const TPhysicsConstraintContainer* a_pConstraint) const
{
	for (TINT i = 0; i < m_iNumConstraints; i++) {
		if (m_ppConstraints[i] == a_pConstraint) return i;
	}
	return -1;
}

TPhysicsConstraintContainer* TPhysicsConstraintList::GetConstraint(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_iNumConstraints ? m_ppConstraints[a_iIndex] : TNULL;
}

// Gives a value only for a constraint in its world that was created with a_bWantRuntime; otherwise
// the result is 0, which cannot be told apart from a real impulse of zero.
TFLOAT TPhysicsConstraintList::GetConstraintImpulse(const TPhysicsConstraintContainer* a_pConstraint) const
{
	if (a_pConstraint == TNULL || !a_pConstraint->m_bInWorld || !a_pConstraint->m_bWantRuntime) return 0.0f;
	if (a_pConstraint->m_eType < Constraint::TYPE_BALL_AND_SOCKET || a_pConstraint->m_eType > Constraint::TYPE_WHEEL) {
		TASSERT(TFALSE);
		return 0.0f;
	}
	return a_pConstraint->m_pKitConstraint ? a_pConstraint->m_pKitConstraint->GetImpulse() : 0.0f;
}

// Must run while the body's kit body still exists, because the kit constraints refer to it. The
// constraints stay listed with both body pointers, so they can be added again when the body
// returns.
void TPhysicsConstraintList::RemoveConstraintsOfBody(const TPhysicsObjectContainer* a_pBody)
{
	for (TINT i = 0; i < m_iNumConstraints; i++) {
		if (Joins(m_ppConstraints[i], a_pBody)) RemoveConstraintFromWorld(m_ppConstraints[i]);
	}
}

void TPhysicsConstraintList::ForgetBody(const TPhysicsObjectContainer* a_pBody)
{
	if (a_pBody == TNULL) return;
	for (TINT i = 0; i < m_iNumConstraints; i++) {
		Constraint* pConstraint = m_ppConstraints[i];
		if (!Joins(pConstraint, a_pBody)) continue;
		// Leaves the world before the pointers are cleared. A constraint with a null side stays in
		// the list, but AddConstraintToWorld refuses it from then on.
		RemoveConstraintFromWorld(pConstraint);
		if (pConstraint->m_pFirstBody == a_pBody) pConstraint->m_pFirstBody = TNULL;
		if (pConstraint->m_pSecondBody == a_pBody) pConstraint->m_pSecondBody = TNULL;
	}
}

void TPhysicsConstraintList::RecordBrokenConstraints(TINT a_iWorld)
{
	for (TINT i = 0; i < m_iNumConstraints; i++) {
		Constraint* pConstraint = m_ppConstraints[i];
		// A broken constraint stays in its world, so without the reported flag it would be
		// recorded again in each step.
		if (!pConstraint->m_bInWorld || pConstraint->m_bBreakReported || pConstraint->IsHolding()) continue;
		if (!TPhysicsManager::WorldMatches(a_iWorld, pConstraint->m_iWorld)) continue;
		// IsHolding returned false, so the breakable flag is set; MakeBreakable sets that flag
		// together with the options read below.
		pConstraint->m_bBreakReported = TTRUE;
		// Bullet keeps no record of the breaking row; the threshold it reached stands for it.
		AddConstraintBrokenEvent(pConstraint, pConstraint->m_pOptions->m_fThreshold);
	}
}

void TPhysicsConstraintList::AddConstraintBrokenEvent(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fImpulse)
{
	if (m_iNumConstraintBrokenCallbacks >= m_initData.m_iMaxConstraintBrokenCallbacks) {
		TASSERT(m_iNumConstraintBrokenCallbacks < m_initData.m_iMaxConstraintBrokenCallbacks && "TPhysicsManager: Physics manager has run out of constraint broken callbacks.\n");
		return;
	}
	m_pBrokenEvents[m_iNumConstraintBrokenCallbacks++] = {a_pConstraint, a_pConstraint->m_uiSerial, a_fImpulse};
	// The peak survives ResetBrokenEvents and returns to zero only in Create, so it shows how much
	// of the event capacity has been needed.
	if (m_iNumConstraintBrokenCallbacks > m_iMostConstraintBrokenCallbacks)
		m_iMostConstraintBrokenCallbacks = m_iNumConstraintBrokenCallbacks;
}

// A responder may destroy the constraint or its bodies; the record is checked against the
// list before each use, so nothing freed is read.
TBOOL TPhysicsConstraintList::IsLive(const BrokenEvent& a_rEvent) const
{
	// The list search must come first: the serial may be read only once the pointer is known to be
	// listed. The serial then rejects a new constraint that took the address of a destroyed one.
	return FindConstraint(a_rEvent.m_pConstraint) >= 0 && a_rEvent.m_pConstraint->m_uiSerial == a_rEvent.m_uiSerial;
}

void TPhysicsConstraintList::Notify(TPhysicsObjectContainer* a_pBody, TPhysicsConstraintContainer* a_pConstraint,
                                    TPhysicsObjectContainer* a_pOther, TFLOAT a_fImpulse)
{
	if (a_pBody && a_pBody->m_pResponder) a_pBody->m_pResponder->OnConstraintBroken(a_pConstraint, a_pBody, a_pOther, a_fImpulse);
}

void TPhysicsConstraintList::RetuneSide(TPhysicsConstraintContainer* a_pConstraint, TINT a_iSide)
{
	TPhysicsObjectContainer* pBody = a_iSide == 0 ? a_pConstraint->m_pFirstBody : a_pConstraint->m_pSecondBody;
	const Constraint::Options* pOptions = a_pConstraint->m_pOptions;
	// Skips a side whose body was forgotten, one for which retuning was not requested, and bodies
	// that are not dynamic.
	if (pBody == TNULL || pOptions == TNULL || !pOptions->m_abRetune[a_iSide] || !TPhysicsManager::IsDynamic(pBody)) return;
	RetuneBodyOnBreak(pBody, pOptions->m_aAfterBreak[a_iSide], pOptions->m_aJoined[a_iSide], pOptions->m_abBlend[a_iSide]);
}

void TPhysicsConstraintList::DispatchConstraintBrokenEvents(TINT a_iWorld)
{
	for (TINT i = 0; i < m_iNumConstraintBrokenCallbacks; i++) {
		const BrokenEvent& rEvent = m_pBrokenEvents[i];
		Constraint* pConstraint = rEvent.m_pConstraint;
		if (!IsLive(rEvent)) continue;
		TPhysicsObjectContainer* pA = pConstraint->m_pFirstBody;
		// The first body's world decides; the constraint's own world is used only when that body
		// has been forgotten.
		if (!TPhysicsManager::WorldMatches(a_iWorld, pA ? pA->m_iWorld : pConstraint->m_iWorld)) continue;

		Notify(pA, pConstraint, pConstraint->m_pSecondBody, rEvent.m_fImpulse);
		if (!IsLive(rEvent)) continue;
		// The bodies are read from the constraint again, because the first responder may have
		// destroyed one, which sets its pointer to null.
		Notify(pConstraint->m_pSecondBody, pConstraint, pConstraint->m_pFirstBody, rEvent.m_fImpulse);
		if (!IsLive(rEvent)) continue;
		// Retuning comes after both responders, so it has the last word on damping and speed
		// limit, and a blend counts the constraints as the responders left them.
		RetuneSide(pConstraint, 0);
		RetuneSide(pConstraint, 1);
	}
}

void TPhysicsConstraintList::RetuneBodyOnBreak(TPhysicsObjectContainer* a_pBody,
                                               const TPhysicsConstraintContainer::BodySettings& a_rFree,
                                               const TPhysicsConstraintContainer::BodySettings& a_rJoined,
                                               TBOOL a_bBlend) const
{
	if (a_pBody == TNULL) return;
	Constraint::BodySettings oOut = a_rFree;
	if (a_bBlend) {
		TINT iCount = 0;
		TINT iHolding = 0;
		for (TINT i = 0; i < m_iNumConstraints; i++) {
			if (!Joins(m_ppConstraints[i], a_pBody)) continue;
			iCount++;
			if (m_ppConstraints[i]->IsHolding()) iHolding++;
		}
		// x is the broken share. With 4 constraints of which 3 hold, x is 0.25, so a free damping
		// of 0.8 and a joined one of 0.4 give 0.2 + 0.3 = 0.5. A body with no constraints gets the
		// free values.
		TFLOAT x = iCount > 0 ? 1.0f - TFLOAT(iHolding) / TFLOAT(iCount) : 1.0f;
		oOut.m_fAngularDamping = a_rFree.m_fAngularDamping * x + a_rJoined.m_fAngularDamping * (1.0f - x);
		oOut.m_fLinearDamping = a_rFree.m_fLinearDamping * x + a_rJoined.m_fLinearDamping * (1.0f - x);
		oOut.m_fMaxLinearVelocity = a_rFree.m_fMaxLinearVelocity * x + a_rJoined.m_fMaxLinearVelocity * (1.0f - x);
	}
	// The container is updated even without a kit body, so later reads of its settings, such as
	// the snapshot in AddConstraintToWorld, see the new values.
	a_pBody->m_fAngularDamping = oOut.m_fAngularDamping;
	a_pBody->m_fLinearDamping = oOut.m_fLinearDamping;
	a_pBody->m_fMaxLinearVelocity = oOut.m_fMaxLinearVelocity;
	if (a_pBody->m_body == TNULL) return;
	a_pBody->m_body->SetAngularDamping(oOut.m_fAngularDamping);
	a_pBody->m_body->SetLinearDamping(oOut.m_fLinearDamping);
	a_pBody->m_body->SetMaxLinearVelocity(oOut.m_fMaxLinearVelocity);
}

} // namespace Varen
