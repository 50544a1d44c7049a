/*
 * Wraps a Bullet rigid body so that callers work in the owner's frame while Bullet works at the
 * centre of mass. Create builds the Bullet body, then applies the centre, motion type and quality
 * type, and the later setters run the same Apply steps again. Poses pass through the centre offset
 * in both directions, so a changed centre needs the pose read before and written after. Keyframed
 * bodies keep their own velocities here, and IntegrateKeyframed moves them by these. The mass,
 * inertia and listener members are the source from which Bullet's mass properties and collision
 * flags are rebuilt.
 */
#include "platform/physics/KitRigidBody.h"

#include <btBulletDynamicsCommon.h>
#include <LinearMath/btTransformUtil.h>

#include "platform/physics/KitContact.h"
#include "platform/physics/KitConvert.h"
#include "platform/physics/KitShape.h"
#include "platform/physics/KitWorld.h"

namespace PhysicsKit {

namespace {

// Fractions of a body's inner radius: the motion in one step above which it is swept, and the
// radius of the swept sphere.
constexpr TFLOAT CCD_MOTION_THRESHOLD = 0.5f;
constexpr TFLOAT CCD_SWEPT_SPHERE = 0.9f;

TBOOL IsZero(const KitVector4& a_rv) { return a_rv.x == 0.0f && a_rv.y == 0.0f && a_rv.z == 0.0f; }

// Multiplied on the right of an owner's transform this gives the centre-of-mass transform Bullet
// wants; its inverse leads back.
btTransform CentreOffset(const KitVector4& a_rvCentre)
{
	return btTransform(btMatrix3x3::getIdentity(), ToBullet(a_rvCentre));
}

// Keeps the direction: a length of 250 with a limit of 200 is scaled by 0.8. The test against 0
// prevents a division by zero if the limit is negative.
void ClampLength(btVector3& a_rv, TFLOAT a_fMax)
{
	btScalar fLength = a_rv.length();
	if (fLength > a_fMax && fLength > 0) a_rv *= a_fMax / fLength;
}

} // namespace

KitRigidBody* KitRigidBody::Of(const btCollisionObject* a_pObject)
{
	// The user index has to be tested before the cast, because the user pointer is untyped and the
	// cast itself checks nothing.
	if (a_pObject == TNULL || a_pObject->getUserIndex() != KitCollidable::KIND_BODY) return TNULL;
	return static_cast<KitRigidBody*>(a_pObject->getUserPointer());
}

KitRigidBodyDesc::KitRigidBodyDesc()
    : m_pShape(TNULL), m_uiCollisionFilterInfo(0), m_vPosition{0, 0, 0, 0}, m_qRotation{0, 0, 0, 1},
      m_oMass{1.0f, {0, 0, 0, 0}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}, m_fLinearDamping(0.0f),
      m_fAngularDamping(0.05f), m_fFriction(0.5f), m_fRestitution(0.4f), m_fMaxLinearVelocity(200.0f),
      m_fMaxAngularVelocity(200.0f), m_fAllowedPenetrationDepth(-1.0f), m_eMotionType(KITMOTION_DYNAMIC),
      m_eQualityType(KITQUALITY_MOVING)
{}

// Leaves m_pBody and m_pShape null, while most methods use them unchecked; Create fills both
// before it hands the body out.
KitRigidBody::KitRigidBody()
    : m_pBody(TNULL), m_pShape(TNULL), m_pOffsetShape(TNULL), m_pWorld(TNULL), m_pUserData(TNULL), m_uiFilterInfo(0),
      m_eMotionType(KITMOTION_DYNAMIC), m_eQualityType(KITQUALITY_MOVING), m_fMass(1.0f), m_vInertia{1, 1, 1, 0},
      m_vCentre{0, 0, 0, 0}, m_fMaxLinear(200.0f), m_fMaxAngular(200.0f), m_vKeyLinear{0, 0, 0, 0},
      m_vKeyAngular{0, 0, 0, 0}, m_vStepLinear{0, 0, 0, 0}, m_pContactListener(TNULL), m_pTriggerListener(TNULL),
      m_pOverlaps(TNULL), m_pSurfaceVelocity(TNULL)
{}

KitRigidBody::~KitRigidBody()
{
	// Users go before what they use: the Bullet body points to the offset compound, and the
	// compound to the kit shape's Bullet shape, so the shape's reference is dropped last. The
	// listeners are not owned and stay alone.
	delete m_pBody;
	delete m_pOffsetShape;
	delete m_pOverlaps;
	delete m_pSurfaceVelocity;
	if (m_pShape) m_pShape->RemoveReference();
}

KitRigidBody* KitRigidBody::Create(const KitRigidBodyDesc& a_rDesc)
{
	if (a_rDesc.m_pShape == TNULL || a_rDesc.m_pShape->GetBulletShape() == TNULL) return TNULL;

	KitRigidBody* pBody = new KitRigidBody();
	pBody->m_pShape = a_rDesc.m_pShape;
	pBody->m_pShape->AddReference();
	pBody->m_uiFilterInfo = a_rDesc.m_uiCollisionFilterInfo;
	// Mass and inertia are kept beside Bullet's copy because ApplyMotionType zeroes that copy for
	// fixed and keyframed bodies and needs these to make the body dynamic again.
	pBody->m_fMass = a_rDesc.m_oMass.m_fMass;
	// Bullet takes principal moments; the tensor's diagonal stands for them.
	const KitVector4* pI = a_rDesc.m_oMass.m_aInertia;
	pBody->m_vInertia = {pI[0].x, pI[1].y, pI[2].z, 0.0f};
	pBody->m_fMaxLinear = a_rDesc.m_fMaxLinearVelocity;
	pBody->m_fMaxAngular = a_rDesc.m_fMaxAngularVelocity;

	// Without a motion state Bullet takes its first pose from m_startWorldTransform.
	btRigidBody::btRigidBodyConstructionInfo oInfo(pBody->m_fMass, TNULL, a_rDesc.m_pShape->GetBulletShape(),
	                                               ToBullet(pBody->m_vInertia));
	oInfo.m_linearDamping = a_rDesc.m_fLinearDamping;
	oInfo.m_angularDamping = a_rDesc.m_fAngularDamping;
	oInfo.m_friction = a_rDesc.m_fFriction;
	oInfo.m_restitution = a_rDesc.m_fRestitution;
	const KitQuaternion& q = a_rDesc.m_qRotation;
	oInfo.m_startWorldTransform =
	    btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(a_rDesc.m_vPosition));
	pBody->m_pBody = new btRigidBody(oInfo);
	pBody->m_pBody->setUserPointer(pBody);
	pBody->m_pBody->setUserIndex(KitCollidable::KIND_BODY);

	// Both types must be stored before the Apply calls below, which read them. The centre is still
	// 0 here, so the start transform serves as owner's frame and centre of mass alike until
	// SetLocalCentreOfMass shifts Bullet's pose.
	pBody->m_eMotionType = a_rDesc.m_eMotionType;
	pBody->m_eQualityType = a_rDesc.m_eQualityType;
	pBody->SetLocalCentreOfMass(a_rDesc.m_oMass.m_vCentre);
	pBody->ApplyMotionType();
	pBody->ApplyQualityType();
	return pBody;
}

TBOOL KitRigidBody::IsKeyframed() const { return m_eMotionType == KITMOTION_KEYFRAMED; }

void KitRigidBody::ApplyMotionType()
{
	// The flags are read before setMassProps changes them, and just the two kind bits are cleared,
	// so the contact flags of ApplyContactFlags survive a change of motion type.
	TINT iFlags = m_pBody->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
	if (m_eMotionType == KITMOTION_FIXED || IsKeyframed()) {
		// A zero mass marks the body static in Bullet, so the kind is set after it.
		m_pBody->setMassProps(0, btVector3(0, 0, 0));
		m_pBody->setCollisionFlags(iFlags | (IsKeyframed() ? btCollisionObject::CF_KINEMATIC_OBJECT
		                                                   : btCollisionObject::CF_STATIC_OBJECT));
		m_pBody->setLinearVelocity(btVector3(0, 0, 0));
		m_pBody->setAngularVelocity(btVector3(0, 0, 0));
		// Keyframed bodies move every step they are given a velocity, so they never sleep.
		m_pBody->forceActivationState(IsKeyframed() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
	} else {
		btVector3 vInertia = ToBullet(m_vInertia);
		if (m_eMotionType == KITMOTION_SPHERE_INERTIA) {
			// The largest moment is used on all axes, so (2, 5, 3) becomes (5, 5, 5) and the body
			// resists turning equally in every direction.
			btScalar fMax = vInertia[vInertia.maxAxis()];
			vInertia.setValue(fMax, fMax, fMax);
		}
		m_pBody->setMassProps(m_fMass, vInertia);
		m_pBody->setCollisionFlags(iFlags);
		// The state is forced because Bullet's ordinary setter ignores a body in
		// DISABLE_DEACTIVATION, which is where a formerly keyframed body stands.
		m_pBody->forceActivationState(ACTIVE_TAG);
	}
	// Refreshes the world-space inverse inertia, which setMassProps leaves at its old value.
	m_pBody->updateInertiaTensor();
	// Velocities given under an earlier motion type do not carry over; a body made keyframed rests
	// until it is given new ones.
	m_vKeyLinear = m_vKeyAngular = m_vStepLinear = {0, 0, 0, 0};
}

// Moving and critical bodies collide continuously: a step that would carry the body further
// than half its inner radius is swept with a sphere inside it first, so a fast body meets
// thin fixed geometry instead of passing through it between two steps. Bullet sweeps only
// convex shapes; debris stays discrete, as the kit's cheapest quality.
void KitRigidBody::ApplyQualityType()
{
	// An inner radius of 0.5 gives a threshold of 0.25 and a swept sphere of 0.45. Other
	// qualities, and shapes whose inner radius is 0, get a threshold of 0, which turns Bullet's
	// sweep off.
	TBOOL bContinuous = m_eQualityType == KITQUALITY_MOVING || m_eQualityType == KITQUALITY_CRITICAL;
	TFLOAT fInner = bContinuous ? m_pShape->GetInnerRadius() : 0.0f;
	m_pBody->setCcdMotionThreshold(fInner * CCD_MOTION_THRESHOLD);
	m_pBody->setCcdSweptSphereRadius(fInner * CCD_SWEPT_SPHERE);
}

void KitRigidBody::SetMotionType(KitMotionType a_eType)
{
	// The world is told after the new flags are in place, so that it files the body under its new
	// type. SetTransform also resets the interpolation pose, so the switch itself adds no motion.
	KitTransform oTransform = GetTransform();
	m_eMotionType = a_eType;
	ApplyMotionType();
	SetTransform(oTransform);
	if (m_pWorld) m_pWorld->Reinsert(this);
	Activate();
}

void KitRigidBody::SetQualityType(KitQualityType a_eType)
{
	m_eQualityType = a_eType;
	ApplyQualityType();
}

// Undoes the centre offset. With a centre of (0, 1, 0), no rotation and Bullet's origin at (0, 5,
// 0), the owner's frame is at (0, 4, 0).
KitTransform KitRigidBody::GetTransform() const
{
	return FromBullet(m_pBody->getWorldTransform() * CentreOffset(m_vCentre).inverse());
}

KitVector4 KitRigidBody::GetPosition() const { return GetTransform().m_aRows[3]; }

void KitRigidBody::SetTransform(const KitTransform& a_rTransform)
{
	btTransform oCentre = ToBullet(a_rTransform) * CentreOffset(m_vCentre);
	m_pBody->setCenterOfMassTransform(oCentre);
	// For a kinematic body the call above leaves the old pose as the interpolation transform, and
	// Bullet derives such a body's velocity from the difference of the two. Writing the new pose
	// here keeps a jump from turning into a velocity.
	m_pBody->setInterpolationWorldTransform(oCentre);
}

KitVector4 KitRigidBody::GetLinearVelocity() const
{
	// Bullet overwrites the velocity of a kinematic body with one it derives from the poses, so
	// the value the owner set is answered from the member.
	return IsKeyframed() ? m_vKeyLinear : FromBullet(m_pBody->getLinearVelocity(), 0.0f);
}

KitVector4 KitRigidBody::GetAngularVelocity() const
{
	return IsKeyframed() ? m_vKeyAngular : FromBullet(m_pBody->getAngularVelocity(), 0.0f);
}

// A fixed body ignores the call. Setting a velocity does not wake a sleeping dynamic body; that
// takes Activate.
void KitRigidBody::SetLinearVelocity(const KitVector4& a_rvVelocity)
{
	if (m_eMotionType == KITMOTION_FIXED) return;
	if (IsKeyframed()) m_vKeyLinear = {a_rvVelocity.x, a_rvVelocity.y, a_rvVelocity.z, 0.0f};
	m_pBody->setLinearVelocity(ToBullet(a_rvVelocity));
}

void KitRigidBody::SetAngularVelocity(const KitVector4& a_rvVelocity)
{
	if (m_eMotionType == KITMOTION_FIXED) return;
	if (IsKeyframed()) m_vKeyAngular = {a_rvVelocity.x, a_rvVelocity.y, a_rvVelocity.z, 0.0f};
	m_pBody->setAngularVelocity(ToBullet(a_rvVelocity));
}

KitVector4 KitRigidBody::GetWorldCentreOfMass() const
{
	return FromBullet(m_pBody->getWorldTransform().getOrigin(), 1.0f);
}

void KitRigidBody::SetLocalCentreOfMass(const KitVector4& a_rvCentre)
{
	// The owner's pose is read with the old centre and written back with the new one. In another
	// order the body would jump by the difference of the two centres.
	KitTransform oTransform = GetTransform();
	m_vCentre = {a_rvCentre.x, a_rvCentre.y, a_rvCentre.z, 0.0f};
	ApplyCentre();
	SetTransform(oTransform);
	if (m_pWorld) m_pWorld->Reinsert(this);
}

// Bullet puts the centre of mass at the shape's origin, so another centre is made by shifting the
// shape the opposite way: a centre of (0, 1, 0) places the child at (0, -1, 0). The compound does
// not own its child, so deleting it leaves the kit shape's Bullet shape intact.
void KitRigidBody::ApplyCentre()
{
	btCollisionShape* pShape = m_pShape->GetBulletShape();
	if (IsZero(m_vCentre)) {
		if (m_pOffsetShape == TNULL) return;
		// The plain shape goes back in before the compound is deleted, or the Bullet body would
		// point to freed memory.
		m_pBody->setCollisionShape(pShape);
		delete m_pOffsetShape;
		m_pOffsetShape = TNULL;
		return;
	}
	if (m_pOffsetShape == TNULL) {
		m_pOffsetShape = new btCompoundShape(false, 1);
		// Code that goes from a Bullet shape to its kit shape finds the same one here as on the
		// plain shape.
		m_pOffsetShape->setUserPointer(m_pShape);
		m_pOffsetShape->addChildShape(CentreOffset(m_vCentre).inverse(), pShape);
		m_pBody->setCollisionShape(m_pOffsetShape);
	} else {
		m_pOffsetShape->updateChildTransform(0, CentreOffset(m_vCentre).inverse());
	}
}

// Bullet sets both dampings in one call, so the other is read back and passed along. It clamps
// each to 0 to 1.
void KitRigidBody::SetLinearDamping(TFLOAT a_fDamping) { m_pBody->setDamping(a_fDamping, m_pBody->getAngularDamping()); }

void KitRigidBody::SetAngularDamping(TFLOAT a_fDamping) { m_pBody->setDamping(m_pBody->getLinearDamping(), a_fDamping); }

TBOOL KitRigidBody::IsActive() const { return m_pBody->isActive(); }

void KitRigidBody::Activate()
{
	// Forced because Bullet otherwise skips kinematic bodies; fixed ones are left out here since
	// the force would wake them too.
	if (m_eMotionType != KITMOTION_FIXED) m_pBody->activate(true);
}

void KitRigidBody::ApplyForce(TFLOAT a_fDeltaTime, const KitVector4& a_rvForce)
{
	// The velocity changes at once instead of waiting for the next step: a force of 10 over 0.02 s
	// is an impulse of 0.2, which adds 0.1 to the velocity of a body of mass 2.
	m_pBody->applyCentralImpulse(ToBullet(a_rvForce) * a_fDeltaTime);
}

void KitRigidBody::ApplyForceAtPoint(TFLOAT a_fDeltaTime, const KitVector4& a_rvForce, const KitVector4& a_rvPoint)
{
	ApplyPointImpulse({a_rvForce.x * a_fDeltaTime, a_rvForce.y * a_fDeltaTime, a_rvForce.z * a_fDeltaTime, 0.0f},
	                  a_rvPoint);
}

void KitRigidBody::ApplyTorque(TFLOAT a_fDeltaTime, const KitVector4& a_rvTorque)
{
	m_pBody->applyTorqueImpulse(ToBullet(a_rvTorque) * a_fDeltaTime);
}

void KitRigidBody::ApplyLinearImpulse(const KitVector4& a_rvImpulse) { m_pBody->applyCentralImpulse(ToBullet(a_rvImpulse)); }

void KitRigidBody::ApplyPointImpulse(const KitVector4& a_rvImpulse, const KitVector4& a_rvPoint)
{
	// Bullet wants the point relative to the centre of mass, while a_rvPoint is in world space. An
	// impulse through the centre therefore adds no spin.
	btVector3 vArm = ToBullet(a_rvPoint) - m_pBody->getWorldTransform().getOrigin();
	m_pBody->applyImpulse(ToBullet(a_rvImpulse), vArm);
}

void KitRigidBody::IntegrateKeyframed(TFLOAT a_fDeltaTime)
{
	if (!IsKeyframed() || (IsZero(m_vKeyLinear) && IsZero(m_vKeyAngular))) return;
	btTransform oNext;
	// Bullet's pose sits at the centre of mass, so the body turns about that point and not about
	// its owner's origin.
	btTransformUtil::integrateTransform(m_pBody->getWorldTransform(), ToBullet(m_vKeyLinear), ToBullet(m_vKeyAngular),
	                                    a_fDeltaTime, oNext);
	// The interpolation transform keeps the old pose, so Bullet derives the same velocity.
	m_pBody->setWorldTransform(oNext);
}

// Has to run before the solver, which changes the velocity of dynamic bodies.
void KitRigidBody::NoteStepVelocity() { m_vStepLinear = GetLinearVelocity(); }

void KitRigidBody::ClampVelocities()
{
	// Static and kinematic bodies are left as they are, so the limits do not apply to keyframed
	// velocities.
	if (m_pBody->isStaticOrKinematicObject()) return;
	btVector3 vLinear = m_pBody->getLinearVelocity();
	btVector3 vAngular = m_pBody->getAngularVelocity();
	ClampLength(vLinear, m_fMaxLinear);
	ClampLength(vAngular, m_fMaxAngular);
	m_pBody->setLinearVelocity(vLinear);
	m_pBody->setAngularVelocity(vAngular);
}

void KitRigidBody::ApplyContactFlags()
{
	// Both bits are rebuilt from the members on each call, so removing the contact listener keeps
	// the callback bit while a surface velocity still needs it.
	TINT iFlags = m_pBody->getCollisionFlags() &
	              ~(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_NO_CONTACT_RESPONSE);
	// Bullet calls the added hook only for points of bodies carrying this flag.
	if (m_pContactListener || m_pSurfaceVelocity) iFlags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
	if (m_pTriggerListener) iFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
	m_pBody->setCollisionFlags(iFlags);
}

void KitRigidBody::SetContactListener(KitContactListener* a_pListener)
{
	m_pContactListener = a_pListener;
	ApplyContactFlags();
}

void KitRigidBody::SetTriggerListener(KitTriggerListener* a_pListener)
{
	m_pTriggerListener = a_pListener;
	// The overlap record outlives the removal of the listener and is used again by the next one;
	// the destructor frees it.
	if (a_pListener && m_pOverlaps == TNULL) m_pOverlaps = new KitTriggerOverlaps();
	ApplyContactFlags();
}

KitSurfaceVelocity* KitRigidBody::CreateSurfaceVelocity(const KitVector4& a_rvVelocity)
{
	// A second call rewrites the velocity in the same object, so pointers from earlier calls stay
	// valid and see the new value.
	if (m_pSurfaceVelocity == TNULL) m_pSurfaceVelocity = new KitSurfaceVelocity();
	m_pSurfaceVelocity->m_vVelocity = {a_rvVelocity.x, a_rvVelocity.y, a_rvVelocity.z, 0.0f};
	ApplyContactFlags();
	return m_pSurfaceVelocity;
}

} // namespace PhysicsKit
