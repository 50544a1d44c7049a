/*
 * Runs a Bullet dynamics world for kit bodies and keeps both sides in agreement. Adding a body
 * takes a reference, puts its Bullet body into the simulation and lists it as a trigger if it has
 * a listener; removing it undoes all of this. The body's m_pWorld marks membership, and both calls
 * test it first. While bodies are in the world, the broad phase asks the pair filter about the
 * pairs it finds. A step prepares the non-static bodies, simulates once, clamps velocities from
 * Bullet's tick callback and then reports contacts.
 */
#include "platform/physics/KitWorld.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/KitContact.h"
#include "platform/physics/KitConvert.h"
#include "platform/physics/KitRigidBody.h"

namespace PhysicsKit {

namespace {

// Keyframed bodies do not count as moving, although Step moves them: under the default rule a
// keyframed body pairs neither with another keyframed body nor with a fixed one.
TBOOL IsMoving(KitMotionType a_eType) { return a_eType == KITMOTION_DYNAMIC || a_eType == KITMOTION_SPHERE_INERTIA; }

} // namespace

// Every pair the broad phase finds passes the world's filter; Bullet's group and mask test is
// not used.
struct KitPairFilter : public btOverlapFilterCallback
{
	const KitWorld* m_pWorld = TNULL;

	// An accepted pair stays in Bullet's cache while the boxes overlap, so a changed filter word
	// does not drop it until the body is reinserted.
	bool needBroadphaseCollision(btBroadphaseProxy* a_pProxy0, btBroadphaseProxy* a_pProxy1) const override
	{
		KitCollidable oA = KitCollidable::Of(static_cast<const btCollisionObject*>(a_pProxy0->m_clientObject));
		KitCollidable oB = KitCollidable::Of(static_cast<const btCollisionObject*>(a_pProxy1->m_clientObject));
		const KitCollisionFilter* pFilter = m_pWorld->GetCollisionFilter();
		if (pFilter) return pFilter->IsCollisionEnabled(oA, oB);
		return IsMoving(oA.m_eMotionType) || IsMoving(oB.m_eMotionType);
	}
};

// Member order matters: the dispatcher and the world take the addresses of members above them, and
// destruction in reverse order ends the world before the parts it points to.
struct KitWorldParts
{
	btDefaultCollisionConfiguration m_oConfiguration;
	btCollisionDispatcher m_oDispatcher{&m_oConfiguration};
	btDbvtBroadphase m_oBroadPhase;
	btSequentialImpulseConstraintSolver m_oSolver;
	btDiscreteDynamicsWorld m_oWorld{&m_oDispatcher, &m_oBroadPhase, &m_oSolver, &m_oConfiguration};
	KitPairFilter m_oFilter;
	btAlignedObjectArray<KitRigidBody*> m_oTriggers;
};

KitCollidable KitCollidable::Of(const btCollisionObject* a_pObject)
{
	KitCollidable oOut;
	oOut.m_eKind = KIND_OTHER;
	oOut.m_uiFilterInfo = 0;
	oOut.m_eMotionType = KITMOTION_FIXED;
	oOut.m_pObject = a_pObject->getUserPointer();
	// The user pointer is cast only when the user index says it is a body. Any other object keeps
	// the defaults above, so the default pair rule treats it as fixed.
	if (a_pObject->getUserIndex() == KIND_BODY) {
		const KitRigidBody* pBody = static_cast<const KitRigidBody*>(oOut.m_pObject);
		oOut.m_eKind = KIND_BODY;
		oOut.m_uiFilterInfo = pBody->GetCollisionFilterInfo();
		oOut.m_eMotionType = pBody->GetMotionType();
	}
	return oOut;
}

KitWorldDesc::KitWorldDesc()
    : m_vGravity{0, 9.8f, 0, 0}, m_vBroadPhaseMin{-500, -500, -500, 0}, m_vBroadPhaseMax{500, 500, 500, 0},
      m_fExpectedMaxLinearVelocity(200.0f), m_fExpectedMinStepTime(1.0f / 30.0f), m_iSolverIterations(4),
      m_fSolverTau(0.6f), m_fSolverDamping(1.0f)
{}

KitWorld::KitWorld(const KitWorldDesc& a_rDesc)
    : m_oDesc(a_rDesc), m_pParts(new KitWorldParts()), m_pFilter(TNULL), m_iNumBodies(0), m_iNumSteps(0)
{
	btDiscreteDynamicsWorld& rWorld = m_pParts->m_oWorld;
	rWorld.setGravity(ToBullet(a_rDesc.m_vGravity));
	btContactSolverInfo& rSolver = rWorld.getSolverInfo();
	rSolver.m_numIterations = a_rDesc.m_iSolverIterations;
	rSolver.m_tau = a_rDesc.m_fSolverTau;
	rSolver.m_damping = a_rDesc.m_fSolverDamping;
	// Lets surface velocities give their points friction directions and speeds of their own.
	rSolver.m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
	InstallContactHooks();
	// Must be set before the first body enters, because adding a body can already make the broad
	// phase ask about pairs.
	m_pParts->m_oFilter.m_pWorld = this;
	rWorld.getPairCache()->setOverlapFilterCallback(&m_pParts->m_oFilter);
	// False asks for the call after an internal step instead of before it; PostTick gets this
	// pointer back as the world's user info.
	rWorld.setInternalTickCallback(PostTick, this, false);
}

KitWorld::~KitWorld()
{
	btCollisionObjectArray& rObjects = m_pParts->m_oWorld.getCollisionObjectArray();
	// Runs backwards because each removal shrinks the array and moves its last object into the
	// gap; that object has already been visited.
	for (TINT i = rObjects.size() - 1; i >= 0; i--) {
		if (KitRigidBody* pBody = KitRigidBody::Of(rObjects[i])) RemoveBody(pBody);
	}
	delete m_pParts;
}

btDiscreteDynamicsWorld* KitWorld::GetBulletWorld() const { return &m_pParts->m_oWorld; }

TINT KitWorld::GetNumTriggers() const { return m_pParts->m_oTriggers.size(); }

KitRigidBody* KitWorld::GetTrigger(TINT a_iIndex) const { return m_pParts->m_oTriggers[a_iIndex]; }

void KitWorld::InsertBullet(KitRigidBody* a_pBody)
{
	m_pParts->m_oWorld.addRigidBody(a_pBody->m_pBody, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
	// Bullet gives every body the world's gravity on entry; fixed and keyframed ones take none.
	if (!IsMoving(a_pBody->m_eMotionType)) a_pBody->m_pBody->setGravity(btVector3(0, 0, 0));
}

void KitWorld::AddBody(KitRigidBody* a_pBody, TBOOL a_bActivate)
{
	// A body that is already in a world, this one included, is ignored, so adding it twice takes
	// only one reference.
	if (a_pBody == TNULL || a_pBody->m_pWorld != TNULL) return;
	a_pBody->AddReference();
	a_pBody->m_pWorld = this;
	InsertBullet(a_pBody);
	if (a_pBody->GetTriggerListener()) m_pParts->m_oTriggers.push_back(a_pBody);
	if (a_bActivate) a_pBody->Activate();
	m_iNumBodies++;
}

void KitWorld::AddBodies(KitRigidBody* const* a_ppBodies, TINT a_iCount, TBOOL a_bActivate)
{
	for (TINT i = 0; i < a_iCount; i++) AddBody(a_ppBodies[i], a_bActivate);
}

void KitWorld::RemoveBody(KitRigidBody* a_pBody)
{
	if (a_pBody == TNULL || a_pBody->m_pWorld != this) return;
	m_pParts->m_oWorld.removeRigidBody(a_pBody->m_pBody);
	m_pParts->m_oTriggers.remove(a_pBody);
	ForgetTriggerOverlaps(*this, a_pBody);
	a_pBody->m_pWorld = TNULL;
	m_iNumBodies--;
	// Comes last because this may be the final reference, and the lines above still use the body.
	a_pBody->RemoveReference();
}

void KitWorld::RemoveBodies(KitRigidBody* const* a_ppBodies, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; i++) RemoveBody(a_ppBodies[i]);
}

void KitWorld::Reinsert(KitRigidBody* a_pBody)
{
	// Bullet sorts bodies into static and non-static as they are added, so a change of kind needs
	// this round trip. Adding a static body also puts it to sleep, hence the saved state.
	TINT iState = a_pBody->m_pBody->getActivationState();
	m_pParts->m_oWorld.removeRigidBody(a_pBody->m_pBody);
	InsertBullet(a_pBody);
	// The plain setter refuses to leave the states that disable deactivation or simulation; the
	// forced one restores whatever was saved.
	a_pBody->m_pBody->forceActivationState(iState);
}

void KitWorld::UpdateCollisionFilterOnBody(KitRigidBody* a_pBody)
{
	if (a_pBody && a_pBody->m_pWorld == this) Reinsert(a_pBody);
}

// With a length of zero Bullet runs no internal step and PostTick is not called, but contacts are
// still reported and the step is counted.
void KitWorld::Step(TFLOAT a_fDeltaTime)
{
	btAlignedObjectArray<btRigidBody*>& rBodies = m_pParts->m_oWorld.getNonStaticRigidBodies();
	for (TINT i = 0; i < rBodies.size(); i++) {
		KitRigidBody* pBody = static_cast<KitRigidBody*>(rBodies[i]->getUserPointer());
		pBody->IntegrateKeyframed(a_fDeltaTime);
		pBody->NoteStepVelocity();
	}
	// No sub-steps: exactly one internal step of the given length.
	m_pParts->m_oWorld.stepSimulation(a_fDeltaTime, 0);
	ReportContacts(*this);
	m_iNumSteps++;
}

// Runs at the end of the internal step, after Bullet has moved the bodies, so a clamped velocity
// first affects movement in the next step.
void KitWorld::PostTick(btDynamicsWorld* a_pWorld, TFLOAT)
{
	KitWorld* pWorld = static_cast<KitWorld*>(a_pWorld->getWorldUserInfo());
	btAlignedObjectArray<btRigidBody*>& rBodies = pWorld->m_pParts->m_oWorld.getNonStaticRigidBodies();
	for (TINT i = 0; i < rBodies.size(); i++)
		static_cast<KitRigidBody*>(rBodies[i]->getUserPointer())->ClampVelocities();
}

} // namespace PhysicsKit
