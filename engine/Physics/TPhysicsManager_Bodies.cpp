/*
 * Manages physics bodies from creation to deletion and moves their state between the game and the
 * kit. A container holds the settings; its kit body is built from them when the body is added and
 * released once it has left the world. While a batch operation runs, adds and removals are queued
 * unless forced, so a body may have a kit body without being in the simulation. After a step, the
 * write-back copies the transforms of awake bodies into the game's matrices. Code that touches the
 * kit body must allow for it being absent.
 */
#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsCollisionFilter.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsManagerCollisionListener.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsTransformListener.h"
#include "engine/Physics/TPhysicsTriggerShape.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"
#include "platform/physics/KitWorld.h"

namespace Varen {

namespace {

// Compares the length of the scale vector with that of (1, 1, 1), which is Sqrt(3), about 1.732. A
// scale of (2, 1, 1) has length 2.449 and is off by about 0.717.
TBOOL HasUnitScale(const TMatrix44& a_rMatrix)
{
	TVector4 vScale;
	a_rMatrix.GetScale(vScale);
	return TMath::Abs(vScale.Magnitude() - TMath::Sqrt(3.0f)) < PHYSICS_MANAGER_ERROR;
}

PhysicsKit::KitQuaternion RotationOf(const TMatrix44& a_rMatrix)
{
	TQuaternion q;
	TMatrix44::ToQuaternion(q, a_rMatrix);
	TFLOAT fLength = q.AsVector4().Magnitude4();
	// Normalises away rounding drift in the matrix; a zero quaternion is left alone because the
	// division would fill it with NaN.
	if (fLength != 0.0f) q /= fLength;
	return {q.x, q.y, q.z, q.w};
}

TBOOL ExceedsChange(TFLOAT a_fA, TFLOAT a_fB) { return TMath::Abs(a_fA - a_fB) > 0.001f; }

} // namespace

TPhysicsObjectContainer* TPhysicsManager::CreatePOC(TMatrix44* a_pTransform, void* a_pUserData, TINT a_iMotionType,
                                                    TINT a_iQuality)
{
	TASSERT(m_initialised);
	TPhysicsObjectContainer* pBody = new TPhysicsObjectContainer();
	m_bodies.PushBack(pBody);
	TASSERT(a_pTransform != TNULL);
	if (a_pTransform) TASSERT(HasUnitScale(*a_pTransform));

	// The pointer is kept, not the matrix. BuildKitBody reads through it and WriteBackTransform
	// writes through it, so the matrix has to outlive the body's use here.
	pBody->m_pTransform = a_pTransform;
	pBody->m_pUserData = a_pUserData;
	pBody->m_uiMotionType = TUINT16(a_iMotionType);
	// The creation type stays fixed while m_uiMotionType may change: SetMotionType uses it to
	// decide which changes are allowed, and BuildKitBody creates the kit body with it.
	pBody->m_uiCreationMotionType = TUINT16(a_iMotionType);
	switch (a_iMotionType) {
		case MotionType_Keyframed: pBody->m_flags = 0x2; break;
		case MotionType_KeyframedReporting: pBody->m_flags = 0x802; break;
		case MotionType_Static: pBody->m_flags = 0x6; break;
		// Quality affects the flags only in this default case; the three cases above ignore it.
		default: pBody->m_flags = a_iQuality == 0 ? 0x8 : (a_iQuality == 2 ? 0x2000 : 0); break;
	}
	// The world is fixed here, so a later AddBody uses the world that was current at creation, not
	// the one current at the time of the add.
	pBody->m_iWorld = m_iCurrentWorld;
	return pBody;
}

TPhysicsObjectContainer* TPhysicsManager::CreateTriggerPOC(TMatrix44* a_pTransform, void* a_pUserData)
{
	TPhysicsObjectContainer* pBody = CreatePOC(a_pTransform, a_pUserData, MotionType_Static, 1);
	// Added after CreatePOC because that assigns the whole flag word from the motion type.
	pBody->m_flags |= TPhysicsObjectContainer::PMF_TRIGGER;
	return pBody;
}

void TPhysicsManager::DestroyPOC(TPhysicsObjectContainer* a_pBody)
{
	TASSERT(m_initialised);
	if (a_pBody == TNULL) return;
	// In a batch this may only queue the removal, leaving the kit body in its world; the check
	// below tells that case apart from a finished removal.
	RemoveBody(a_pBody);
	// Only a body that waits in the remove batch is destroyed by a flush; any other is
	// destroyed now, so none is left pending where no flush reaches it.
	if (m_bBatchOperationInProgress && (a_pBody->m_flags & TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH)) {
		a_pBody->m_flags |= TPhysicsObjectContainer::PMF_DELETE_PENDING;
		return;
	}
	if (a_pBody->IsLinked()) a_pBody->Remove();
	m_constraints.ForgetBody(a_pBody);
	// Records of the step still name the body while events are handed out.
	if (m_bStepping || m_bDispatching) m_destroyBodies.PushBack(a_pBody);
	else delete a_pBody;
}

void TPhysicsManager::FlushDestroyList()
{
	while (!m_destroyBodies.IsEmpty()) delete m_destroyBodies.PopFront();
}

// Builds the shape and kit body from the container's settings, without entering a world. On
// failure it returns before either pointer is set, so the container is left as it was and AddBody
// can back out.
TBOOL TPhysicsManager::BuildKitBody(TPhysicsObjectContainer* a_pBody)
{
	TASSERT(a_pBody->m_body == TNULL);
	TASSERT(a_pBody->m_geom == TNULL);
	PhysicsKit::KitMassProperties oMass;
	TFLOAT fPenetration = 0.0f;
	PhysicsKit::KitShape* pShape = BuildKitShape(a_pBody, oMass, fPenetration);
	if (pShape == TNULL) return TFALSE;
	pShape->SetUserData(a_pBody);

	const TMatrix44& rMatrix = *a_pBody->m_pTransform;
	PhysicsKit::KitRigidBodyDesc oDesc;
	oDesc.m_pShape = pShape;
	oDesc.m_uiCollisionFilterInfo = a_pBody->m_uiCollisionFilter;
	oDesc.m_vPosition = ToKitVector(rMatrix.GetTranslation());
	oDesc.m_qRotation = RotationOf(rMatrix);
	oDesc.m_oMass = oMass;
	// The container's centre and mass replace those computed with the shape, so these two lines
	// must follow the copy of oMass. The remaining mass properties still come from the shape.
	oDesc.m_oMass.m_vCentre = ToKitVector(a_pBody->m_vCentreOfMass);
	oDesc.m_oMass.m_fMass = a_pBody->m_fMass;
	oDesc.m_fLinearDamping = a_pBody->m_fLinearDamping;
	oDesc.m_fAngularDamping = a_pBody->m_fAngularDamping;
	oDesc.m_fFriction = a_pBody->m_fFriction;
	oDesc.m_fRestitution = a_pBody->m_fRestitution;
	oDesc.m_fMaxLinearVelocity = a_pBody->m_fMaxLinearVelocity;
	oDesc.m_fMaxAngularVelocity = a_pBody->m_fMaxAngularVelocity;
	oDesc.m_fAllowedPenetrationDepth = fPenetration;
	oDesc.m_eMotionType = PhysicsKit::KitMotionType(GetKitMotionType(a_pBody, a_pBody->m_uiCreationMotionType));
	oDesc.m_eQualityType = PhysicsKit::KitQualityType(GetKitQualityType(a_pBody, a_pBody->m_uiCreationMotionType));
	a_pBody->m_body = PhysicsKit::KitRigidBody::Create(oDesc);
	a_pBody->m_geom = pShape;
	a_pBody->m_body->SetUserData(a_pBody);
	if (a_pBody->m_flags & TPhysicsObjectContainer::PMF_TRIGGER) a_pBody->m_body->SetTriggerListener(m_pTriggerShape);

	// The kit body is created with its creation type and then switched. A body created dynamic and
	// set to keyframed before its first add, for example, is built as dynamic and becomes
	// keyframed here.
	if (!(a_pBody->m_flags & TPhysicsObjectContainer::PMF_TRIGGER) &&
	    a_pBody->m_uiMotionType != a_pBody->m_uiCreationMotionType) {
		a_pBody->m_body->SetMotionType(PhysicsKit::KitMotionType(GetKitMotionType(a_pBody, a_pBody->m_uiMotionType)));
		a_pBody->m_body->SetQualityType(PhysicsKit::KitQualityType(GetKitQualityType(a_pBody, a_pBody->m_uiMotionType)));
	}
	if (a_pBody->m_pResponder) AttachCollisionListener(a_pBody);
	return TTRUE;
}

void TPhysicsManager::ReleaseKitBody(TPhysicsObjectContainer* a_pBody)
{
	if (a_pBody->m_body == TNULL) return;
	// A mesh body's tree is shared: its mesh container holds one more reference.
	TINT iShapeReferences = a_pBody->m_uiShapeType == TPhysicsObjectContainer::SHAPE_MESH ? 3 : 2;
	// Two holders are expected, the container's m_geom and the kit body. Any other count means
	// that something else still holds the shape.
	TASSERT(a_pBody->m_geom->GetReferenceCount() == iShapeReferences);
	// The world must have let go of the body by now, so this runs after RemoveFromKitWorld.
	TASSERT(a_pBody->m_body->GetReferenceCount() == 1);
	a_pBody->m_geom->RemoveReference();
	a_pBody->m_body->RemoveReference();
	a_pBody->m_geom = TNULL;
	a_pBody->m_body = TNULL;
	// This pointer mirrors what is attached to the kit body; SetResponder tests it to decide
	// whether to attach or detach.
	a_pBody->m_pCollisionListener = TNULL;
	a_pBody->m_pSurfaceVelocity = TNULL;
}

void TPhysicsManager::AddBody(TPhysicsObjectContainer* a_pBody, TBOOL a_bForce)
{
	TASSERT(a_pBody);
	if (a_pBody == TNULL) return;
	TUINT16& rFlags = a_pBody->m_flags;

	if (a_pBody->IsInSimulation()) {
		if (rFlags & TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH) {
			// The queued removal has not run, so the kit body is still in its world and only the
			// container's list has to change.
			TASSERT(a_pBody->m_body && a_pBody->m_body->GetWorld());
			MoveToActiveList(a_pBody);
		} else {
			TASSERT(a_pBody->m_body && a_pBody->m_body->GetWorld());
		}
		return;
	}
	// A second add of a queued body does nothing, even when forced; the body still waits for the
	// flush.
	if (rFlags & TPhysicsObjectContainer::PMF_IN_ADD_BATCH) {
		TASSERT(a_pBody->m_body);
		return;
	}

	TBOOL bQueue = m_bBatchOperationInProgress && !a_bForce;
	if (bQueue) {
		// Only entry into the world waits for the flush. The kit body is still built below, at
		// once, so code such as RemoveBody can rely on a queued body having one.
		QueueAdd(a_pBody);
		if (a_pBody->m_body) {
			TASSERT(a_pBody->m_body->GetWorld() == TNULL);
			return;
		}
	} else {
		TASSERT((rFlags & TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH) == 0);
		// Set before the kit body exists, so the failure path below has to clear it again.
		rFlags |= TPhysicsObjectContainer::PMF_IN_SIMULATION;
		MoveToActiveList(a_pBody);
	}

	// A body taken out of a batch before its flush still has its kit body.
	if (a_pBody->m_body == TNULL && !BuildKitBody(a_pBody)) {
		// No kit shape: the body cannot enter its world and stays out of the simulation.
		TASSERT_MSG(TFALSE, "TPhysicsManager: body has no shape the kit can build");
		rFlags &= ~TPhysicsObjectContainer::PMF_IN_SIMULATION;
		MoveToInactiveList(a_pBody);
		return;
	}
	if (!bQueue) {
		m_aiStats[STAT_BODIES_ADDED_SINGLY]++;
		AddToKitWorld(&a_pBody, 1, a_pBody->m_iWorld);
	}
}

void TPhysicsManager::RemoveBody(TPhysicsObjectContainer* a_pBody, TBOOL a_bForce)
{
	TASSERT(a_pBody);
	if (a_pBody == TNULL) return;
	TUINT16& rFlags = a_pBody->m_flags;
	TBOOL bQueue = m_bBatchOperationInProgress && !a_bForce;

	if (!a_pBody->IsInSimulation()) {
		// The body was queued but has not entered the world, so the removal goes through the queue
		// instead of the world, forced or not.
		if (rFlags & TPhysicsObjectContainer::PMF_IN_ADD_BATCH) {
			TASSERT(a_pBody->m_body);
			QueueRemove(a_pBody);
		} else if (a_pBody->m_body) {
			TASSERT(( a_pBody->m_flags & TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH ));
		}
		return;
	}
	TASSERT((rFlags & TPhysicsObjectContainer::PMF_IN_ADD_BATCH) == 0);
	if (bQueue) {
		// A queued body stays in the simulation until the flush, so a repeated removal arrives
		// here again and must not queue it twice.
		if (!(rFlags & TPhysicsObjectContainer::PMF_IN_REMOVE_BATCH)) {
			TASSERT(a_pBody->m_body && a_pBody->m_body->GetWorld());
			QueueRemove(a_pBody);
		}
		return;
	}
	TASSERT(a_pBody->m_body && a_pBody->m_body->GetWorld());
	rFlags &= ~TPhysicsObjectContainer::PMF_IN_SIMULATION;
	MoveToInactiveList(a_pBody);
	// The order matters from here: constraints go while the kit body still exists, then the body
	// leaves its world, and ReleaseKitBody comes last because it expects to drop the final
	// reference.
	m_constraints.RemoveConstraintsOfBody(a_pBody);
	m_aiStats[STAT_BODIES_REMOVED_SINGLY]++;
	TASSERT(!TPhysicsObjectContainer::IsInSimulation( a_pBody ));
	RemoveFromKitWorld(&a_pBody, 1, a_pBody->m_iWorld);
	ReleaseKitBody(a_pBody);
}

// Changes the type of bodies that were created dynamic. Triggers and bodies created static or
// keyframed keep their type, and some of those requests also assert.
void TPhysicsManager::SetMotionType(TPhysicsObjectContainer* a_pBody, TINT a_eMotionType)
{
	if (a_pBody == TNULL || a_eMotionType == a_pBody->m_uiMotionType) return;
	if (a_pBody->m_flags & TPhysicsObjectContainer::PMF_TRIGGER) return;
	TINT iCreation = a_pBody->m_uiCreationMotionType;
	if (iCreation == MotionType_Keyframed || iCreation == MotionType_KeyframedReporting) {
		TASSERT_MSG(a_eMotionType != TPhysicsManager::MotionType_Dynamic, "TPhysicsManager: Incompatible motion type\n");
		return;
	}
	if (iCreation == MotionType_Static) {
		TASSERT_MSG(0, "TPhysicsManager: Incompatible motion type\n");
		return;
	}

	a_pBody->m_uiMotionType = TUINT16(a_eMotionType);
	TUINT16& rFlags = a_pBody->m_flags;
	// Clears the bits of the old type first. Going from static to keyframed, 0x6 is cleared and
	// 0x2 set, so the static bit does not linger.
	rFlags &= ~(TPhysicsObjectContainer::PMF_REPORTING | TPhysicsObjectContainer::PMF_STATIC |
	            TPhysicsObjectContainer::PMF_NOT_DYNAMIC);
	switch (a_eMotionType) {
		case MotionType_Static: rFlags |= 0x4 | 0x2; break;
		case MotionType_Keyframed: rFlags |= 0x2; break;
		case MotionType_KeyframedReporting: rFlags |= 0x800 | 0x2; break;
		default: break;
	}
	// Without a kit body the new type is only stored, and BuildKitBody applies it later.
	if (a_pBody->m_body) a_pBody->m_body->SetMotionType(PhysicsKit::KitMotionType(GetKitMotionType(a_pBody, a_eMotionType)));
	// Dynamic and keyframed bodies are kept in separate active lists, so a change of type means
	// filing the body again.
	if (a_pBody->IsInSimulation() && (rFlags & 0x700) == 0) MoveToActiveList(a_pBody);
}

// Pushes the game's matrix into the kit, the reverse of WriteBackTransform. Without a kit body
// there is nothing to do, as BuildKitBody reads the matrix when it runs.
void TPhysicsManager::UpdateBodyTransform(TPhysicsObjectContainer* a_pBody, TBOOL a_bKeepAsleep)
{
	if (a_pBody == TNULL || a_pBody->m_body == TNULL) return;
	a_pBody->m_body->SetTransform(ToKitTransform(*a_pBody->m_pTransform));
	if (!a_bKeepAsleep && a_pBody->IsInSimulation()) a_pBody->m_body->Activate();
}

namespace {

using Filter = TPhysicsManagerCollisionFilter;

void SetFilterWord(TPhysicsManager* a_pManager, TPhysicsObjectContainer* a_pBody, TUINT32 a_uiWord)
{
	// An unchanged word returns early and spares the world a filter update.
	if (a_uiWord == a_pBody->m_uiCollisionFilter) return;
	a_pBody->m_uiCollisionFilter = a_uiWord;
	if (a_pBody->m_body == TNULL) return;
	a_pBody->m_body->SetCollisionFilterInfo(a_uiWord);
	// The world is told after the kit body has its new word, so that the update works with the new
	// value.
	if (a_pBody->IsInSimulation()) a_pManager->GetWorld(a_pBody->m_iWorld)->UpdateCollisionFilterOnBody(a_pBody->m_body);
}

} // namespace

void TPhysicsManager::SetCollisionLayer(TPhysicsObjectContainer* a_pBody, TINT a_iLayer)
{
	if (a_pBody == TNULL) return;
	// The layer is the low 12 bits and the rest is kept: word 0x05003001 with layer 2 becomes
	// 0x05003002. Higher bits of the argument are cut off.
	SetFilterWord(this, a_pBody, (a_pBody->m_uiCollisionFilter & ~0xfffu) | (TUINT32(a_iLayer) & 0xfff));
}

void TPhysicsManager::SetCollisionTestFlags(TPhysicsObjectContainer* a_pBody, TINT a_iFlags)
{
	if (a_pBody == TNULL) return;
	// Passing the full mask through TestFlagsWord yields the bits the test flags occupy, which are
	// cleared before the new ones are put in.
	TUINT32 uiOthers = a_pBody->m_uiCollisionFilter & ~Filter::TestFlagsWord(Filter::LAYER_MASK);
	SetFilterWord(this, a_pBody, uiOthers | Filter::TestFlagsWord(TUINT32(a_iFlags)));
}

TINT TPhysicsManager::GetCollisionLayer(const TPhysicsObjectContainer* a_pBody)
{
	return a_pBody ? TINT(a_pBody->m_uiCollisionFilter & 0xfff) : 0;
}

// Searches for a group that no created body carries, in the simulation or not, starting after the
// last one handed out. The 8-bit counter wraps: from 254 it tries 255, 0, 1 and so on up to 253.
TUINT8 TPhysicsManager::AllocateCollisionGroup()
{
	TUINT8 uiStart = m_uiCollisionGroup;
	for (TUINT8 uiGroup = TUINT8(uiStart + 1); uiGroup != uiStart; uiGroup++) {
		TBOOL bUsed = TFALSE;
		for (auto it = m_bodies.Begin(); it != m_bodies.End() && !bUsed; ++it)
			bUsed = (it->m_uiCollisionFilter >> 24) == uiGroup;
		if (!bUsed) {
			m_uiCollisionGroup = uiGroup;
			return uiGroup;
		}
	}
	// All other groups are taken, so the last one is handed out again and may be shared.
	return uiStart;
}

void TPhysicsManager::SetCollisionGroup(TPhysicsObjectContainer* a_pBody, TINT a_iGroup)
{
	if (a_pBody == TNULL) return;
	a_pBody->m_uiCollisionFilter = (a_pBody->m_uiCollisionFilter & 0x00ffffffu) | (TUINT32(a_iGroup & 0xff) << 24);
}

void TPhysicsManager::AttachCollisionListener(TPhysicsObjectContainer* a_pBody)
{
	// Trigger bodies make no contact points.
	if (a_pBody->m_flags & TPhysicsObjectContainer::PMF_TRIGGER) return;
	a_pBody->m_pCollisionListener = m_pCollisionListener;
	a_pBody->m_body->SetContactListener(m_pCollisionListener);
}

void TPhysicsManager::SetResponder(TPhysicsObjectContainer* a_pBody, TPhysicsResponder* a_pResponder)
{
	if (a_pBody == TNULL) return;
	a_pBody->m_pResponder = a_pResponder;
	if (a_pBody->m_body == TNULL) return;
	// The listener is attached only while there is a responder. Replacing one responder with
	// another changes just the pointer, and a body without a kit body gets its listener in
	// BuildKitBody.
	if (a_pResponder && a_pBody->m_pCollisionListener == TNULL) {
		AttachCollisionListener(a_pBody);
	} else if (a_pResponder == TNULL && a_pBody->m_pCollisionListener) {
		a_pBody->m_body->SetContactListener(TNULL);
		a_pBody->m_pCollisionListener = TNULL;
	}
}

void TPhysicsManager::GetLinearVelocity(const TPhysicsObjectContainer* a_pPOC, TVector4& a_rvOut) const
{
	// Callers get zero velocity with w = 1 when the body is not simulated.
	a_rvOut.Set(0, 0, 0, 1);
	TASSERT(a_pPOC);
	if (TPhysicsObjectContainer::IsInSimulation(a_pPOC) && a_pPOC->m_body)
		a_rvOut = FromKitVector(a_pPOC->m_body->GetLinearVelocity(), 1.0f);
}

void TPhysicsManager::SetLinearVelocity(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvVelocity)
{
	TASSERT(a_pPOC);
	if (!TPhysicsObjectContainer::IsInSimulation(a_pPOC) || a_pPOC->m_body == TNULL) return;
	PhysicsKit::KitVector4 vNow = a_pPOC->m_body->GetLinearVelocity();
	// Setting a velocity wakes the body, so a change of at most 0.001 on every axis is ignored:
	// from x = 1, a request for 1.0005 returns here and 1.002 goes through. This lets a caller
	// repeat the same velocity without keeping the body awake.
	if (!ExceedsChange(vNow.x, a_rvVelocity.x) && !ExceedsChange(vNow.y, a_rvVelocity.y) &&
	    !ExceedsChange(vNow.z, a_rvVelocity.z))
		return;
	a_pPOC->m_body->Activate();
	a_pPOC->m_body->SetLinearVelocity(ToKitVector(a_rvVelocity));
}

void TPhysicsManager::SetAngularVelocity(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvVelocity)
{
	TASSERT(a_pPOC);
	// As with linear velocity, a request for a body outside the simulation is dropped, not stored
	// for a later add.
	if (!TPhysicsObjectContainer::IsInSimulation(a_pPOC) || a_pPOC->m_body == TNULL) return;
	PhysicsKit::KitVector4 vNow = a_pPOC->m_body->GetAngularVelocity();
	if (!ExceedsChange(vNow.x, a_rvVelocity.x) && !ExceedsChange(vNow.y, a_rvVelocity.y) &&
	    !ExceedsChange(vNow.z, a_rvVelocity.z))
		return;
	a_pPOC->m_body->Activate();
	a_pPOC->m_body->SetAngularVelocity(ToKitVector(a_rvVelocity));
}

void TPhysicsManager::SetCentreOfMass(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvCentre)
{
	if (a_pBody == TNULL) return;
	// Stored even without a kit body, because BuildKitBody takes the centre from here.
	a_pBody->m_vCentreOfMass = a_rvCentre;
	if (a_pBody->m_body) a_pBody->m_body->SetLocalCentreOfMass(ToKitVector(a_rvCentre));
}

void TPhysicsManager::GetWorldCentreOfMass(const TPhysicsObjectContainer* a_pBody, TVector4& a_rvOut)
{
	a_rvOut.Set(0, 0, 0, 1);
	if (a_pBody == TNULL || a_pBody->m_pTransform == TNULL) return;
	// Uses the game's matrix, so it also works without a kit body. The w of 1 makes the
	// translation count.
	TVector4 vCentre(a_pBody->m_vCentreOfMass.x, a_pBody->m_vCentreOfMass.y, a_pBody->m_vCentreOfMass.z, 1.0f);
	TMatrix44::TransformVector(a_rvOut, *a_pBody->m_pTransform, vCentre);
	a_rvOut.w = 1.0f;
}

TFLOAT TPhysicsManager::GetMaxLinearVelocity(const TPhysicsObjectContainer* a_pPOC) const
{
	TASSERT(a_pPOC);
	return a_pPOC ? a_pPOC->m_fMaxLinearVelocity : 0.0f;
}

TUINT32 TPhysicsManager::GetSurfaceFlags(const TPhysicsObjectContainer* a_pBody)
{
	const TPhysicsObjectContainer* POC = a_pBody;
	TASSERT(POC != TNULL);
	return POC ? POC->m_uiSurfaceFlags : 0;
}

void TPhysicsManager::WriteBackTransforms(TINT a_iWorld)
{
	for (auto it = m_activeBodiesDynamic.Begin(); it != m_activeBodiesDynamic.End(); ++it) {
		if (WorldMatches(a_iWorld, it->m_iWorld)) WriteBackTransform(it.Get());
	}
	for (auto it = m_activeBodiesKeyframe.Begin(); it != m_activeBodiesKeyframe.End(); ++it) {
		if (WorldMatches(a_iWorld, it->m_iWorld)) WriteBackTransform(it.Get());
	}
}

void TPhysicsManager::WriteBackTransform(TPhysicsObjectContainer* a_pBody)
{
	TASSERT(TPhysicsObjectContainer::IsInSimulation( a_pBody ));
	if (!TPhysicsObjectContainer::IsInSimulation(a_pBody) || a_pBody->m_body == TNULL) return;
	// A sleeping body has not moved, so its matrix is left alone and its listener is not called.
	if (!a_pBody->m_body->IsActive()) return;
	a_pBody->m_flags |= TPhysicsObjectContainer::PMF_WRITTEN;
	PhysicsKit::KitTransform oTransform = a_pBody->m_body->GetTransform();
	// A position-only body keeps the rotation the game gave it; just the translation row is
	// replaced.
	if (a_pBody->m_flags & TPhysicsObjectContainer::PMF_POSITION_ONLY)
		a_pBody->m_pTransform->GetTranslation() = FromKitVector(oTransform.m_aRows[3], 1.0f);
	else
		FromKitTransform(*a_pBody->m_pTransform, oTransform);
	// Called after the matrix is written, so the listener can read the new transform.
	if (a_pBody->m_pTransformListener) a_pBody->m_pTransformListener->OnTransformWritten(a_pBody->m_pUserData);
}

} // namespace Varen
