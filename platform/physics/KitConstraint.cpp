/*
 * Turns a world-space joint description into a Bullet constraint between two kit bodies and wraps
 * it in a reference-counted object. Create picks a builder by type; the builders check the axes,
 * convert world frames into each body's centre-of-mass frame and hand back a heap object, to which
 * feedback, a breaking threshold and softening are then applied. The wrapper owns the Bullet
 * constraint and keeps both bodies referenced for as long as it lives. Impulses and the broken
 * state are read from what Bullet's solver left after a step.
 */
#include "platform/physics/KitConstraint.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>

#include "platform/physics/KitConvert.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitWorld.h"

namespace PhysicsKit {

namespace {

constexpr btScalar MIN_AXIS_LENGTH = 1e-4f;
// Friction of a limited hinge is a motor held at rest; its torque becomes an impulse per
// step of this length.
constexpr btScalar FRICTION_STEP = 1.0f / 60.0f;

// Holds two points, one fixed in each body, at the distance they had when it was made.
class KitDistanceConstraint : public btTypedConstraint
{
public:
	// Stores each point in its own body's centre-of-mass frame, so both bodies must already stand
	// where the joint is meant to hold them.
	KitDistanceConstraint(btRigidBody& a_rA, btRigidBody& a_rB, const btVector3& a_rvPointA, const btVector3& a_rvPointB)
	    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a_rA, a_rB),
	      m_vPivotInA(a_rA.getCenterOfMassTransform().inverse()(a_rvPointA)),
	      m_vPivotInB(a_rB.getCenterOfMassTransform().inverse()(a_rvPointB)), m_fLength((a_rvPointB - a_rvPointA).length()),
	      m_fErp(-1.0f), m_fCfm(0.0f)
	{}

	void getInfo1(btConstraintInfo1* a_pInfo) override
	{
		// One row removes one degree of freedom and leaves five, which nub reports. The solver
		// sizes its arrays from this count, so getInfo2 must not fill more rows than are claimed
		// here.
		a_pInfo->m_numConstraintRows = 1;
		a_pInfo->nub = 5;
	}

	// One row along the line between the points: the row's velocity is the rate at which the
	// distance shrinks, and the error pulls it back to the rest length.
	void getInfo2(btConstraintInfo2* a_pInfo) override
	{
		const btTransform& rA = m_rbA.getCenterOfMassTransform();
		const btTransform& rB = m_rbB.getCenterOfMassTransform();
		btVector3 vA = rA(m_vPivotInA);
		btVector3 vB = rB(m_vPivotInB);
		btVector3 vDelta = vB - vA;
		btScalar fLength = vDelta.length();
		// Coincident points have no direction between them, so x stands in and a division by zero
		// is avoided.
		btVector3 vNormal = fLength > SIMD_EPSILON ? vDelta / fLength : btVector3(1, 0, 0);
		// An arm crossed with the direction turns the body's angular velocity into the speed of
		// its point along the line.
		btVector3 vArmA = (vA - rA.getOrigin()).cross(vNormal);
		btVector3 vArmB = (vB - rB.getOrigin()).cross(vNormal);
		for (TINT i = 0; i < 3; i++) {
			a_pInfo->m_J1linearAxis[i] = vNormal[i];
			a_pInfo->m_J1angularAxis[i] = vArmA[i];
			a_pInfo->m_J2linearAxis[i] = -vNormal[i];
			a_pInfo->m_J2angularAxis[i] = -vArmB[i];
		}
		btScalar fErp = m_fErp >= 0.0f ? m_fErp : a_pInfo->erp;
		// At 60 steps per second with an erp of 0.2, a distance 0.1 too long asks for a closing
		// speed of 60 * 0.2 * 0.1 = 1.2.
		a_pInfo->m_constraintError[0] = a_pInfo->fps * fErp * (fLength - m_fLength);
		a_pInfo->cfm[0] = m_fCfm;
	}

	void setParam(int a_iNum, btScalar a_fValue, int) override
	{
		// Every parameter other than the two error ones lands in m_fCfm. The axis is ignored
		// because there is just one row.
		if (a_iNum == BT_CONSTRAINT_ERP || a_iNum == BT_CONSTRAINT_STOP_ERP) m_fErp = a_fValue;
		else m_fCfm = a_fValue;
	}

	btScalar getParam(int a_iNum, int) const override
	{
		return (a_iNum == BT_CONSTRAINT_ERP || a_iNum == BT_CONSTRAINT_STOP_ERP) ? m_fErp : m_fCfm;
	}

private:
	btVector3 m_vPivotInA;
	btVector3 m_vPivotInB;
	btScalar m_fLength;
	btScalar m_fErp; // below 0: the solver's
	btScalar m_fCfm;
};

// A world frame at the pivot whose column a_iColumn is the axis; the others complete a
// right-handed basis.
btTransform AxisFrame(const btVector3& a_rvPivot, const btVector3& a_rvAxis, TINT a_iColumn)
{
	btVector3 vP, vQ;
	btPlaneSpace1(a_rvAxis, vP, vQ);
	// Recomputed so that axis, vP and vQ stay right-handed in whichever column the axis goes: with
	// column 2 the axis is z, vP is x and vQ is y.
	vQ = a_rvAxis.cross(vP);
	btVector3 aColumns[3];
	aColumns[a_iColumn] = a_rvAxis;
	aColumns[(a_iColumn + 1) % 3] = vP;
	aColumns[(a_iColumn + 2) % 3] = vQ;
	// btMatrix3x3 takes its elements row by row, so the columns are interleaved here.
	btMatrix3x3 oBasis(aColumns[0].x(), aColumns[1].x(), aColumns[2].x(), aColumns[0].y(), aColumns[1].y(),
	                   aColumns[2].y(), aColumns[0].z(), aColumns[1].z(), aColumns[2].z());
	return btTransform(oBasis, a_rvPivot);
}

btTransform InFrameOf(const btRigidBody& a_rBody, const btTransform& a_rWorld)
{
	return a_rBody.getCenterOfMassTransform().inverse() * a_rWorld;
}

TBOOL Unit(const KitVector4& a_rvIn, btVector3& a_rvOut)
{
	a_rvOut = ToBullet(a_rvIn);
	btScalar fLength = a_rvOut.length();
	// The negated comparison also refuses a NaN length. On failure a_rvOut holds the raw vector
	// and is not a usable axis.
	if (!(fLength > MIN_AXIS_LENGTH)) return TFALSE;
	a_rvOut /= fLength;
	return TTRUE;
}

btTypedConstraint* CreateHinge(btRigidBody& a_rA, btRigidBody& a_rB, const KitConstraintDesc& a_rDesc)
{
	btVector3 vAxis;
	if (!Unit(a_rDesc.m_vAxis, vAxis)) return TNULL;
	// Bullet's hinge turns about the z axis of its frames, hence column 2.
	btTransform oFrame = AxisFrame(ToBullet(a_rDesc.m_vPivot), vAxis, 2);
	btHingeConstraint* pHinge = new btHingeConstraint(a_rA, a_rB, InFrameOf(a_rA, oFrame), InFrameOf(a_rB, oFrame));
	if (a_rDesc.m_eType == KITCONSTRAINT_LIMITED_HINGE) {
		// Bullet measures the angle of A against B; the kit's limits are those of B against A.
		pHinge->setLimit(-a_rDesc.m_fMax, -a_rDesc.m_fMin);
		// A friction torque of 30 gives a cap of 0.5 per step; the hinge slips once holding it
		// still would take more.
		if (a_rDesc.m_fFriction > 0.0f) pHinge->enableAngularMotor(true, 0.0f, a_rDesc.m_fFriction * FRICTION_STEP);
	}
	return pHinge;
}

btTypedConstraint* CreatePrismatic(btRigidBody& a_rA, btRigidBody& a_rB, const KitConstraintDesc& a_rDesc)
{
	btVector3 vAxis;
	if (!Unit(a_rDesc.m_vAxis, vAxis)) return TNULL;
	// Bullet's slider moves along the x axis of its frames, hence column 0.
	btTransform oFrame = AxisFrame(ToBullet(a_rDesc.m_vPivot), vAxis, 0);
	btSliderConstraint* pSlider =
	    new btSliderConstraint(a_rA, a_rB, InFrameOf(a_rA, oFrame), InFrameOf(a_rB, oFrame), true);
	pSlider->setLowerLinLimit(a_rDesc.m_fMin);
	pSlider->setUpperLinLimit(a_rDesc.m_fMax);
	// Equal angular limits lock the turn about the slide axis.
	pSlider->setLowerAngLimit(0.0f);
	pSlider->setUpperAngLimit(0.0f);
	if (a_rDesc.m_fFriction > 0.0f) {
		pSlider->setPoweredLinMotor(true);
		pSlider->setTargetLinMotorVelocity(0.0f);
		// This cap is a force that Bullet scales by the step itself, so unlike the hinge's torque
		// it needs no conversion.
		pSlider->setMaxLinMotorForce(a_rDesc.m_fFriction);
	}
	return pSlider;
}

// The chassis is A and the wheel B; the suspension runs along the steering axis.
btTypedConstraint* CreateWheel(btRigidBody& a_rA, btRigidBody& a_rB, const KitConstraintDesc& a_rDesc)
{
	btVector3 vAxle, vSteering;
	if (!Unit(a_rDesc.m_vAxis, vAxle) || !Unit(a_rDesc.m_vSteeringAxis, vSteering)) return TNULL;
	// For unit axes the dot product is the cosine of their angle, so a pair more than about 0.06
	// degrees from perpendicular is refused.
	if (btFabs(vAxle.dot(vSteering)) > 1e-3f) return TNULL;
	btVector3 vAnchor = ToBullet(a_rDesc.m_vPivot);
	btHinge2Constraint* pWheel = new btHinge2Constraint(a_rA, a_rB, vAnchor, vSteering, vAxle);
	// btHinge2Constraint lays the steering axis on z and the axle on x, so index 2, here and in
	// the spring settings, is the suspension's travel.
	pWheel->setLinearLowerLimit(btVector3(0, 0, a_rDesc.m_fMin));
	pWheel->setLinearUpperLimit(btVector3(0, 0, a_rDesc.m_fMax));
	pWheel->setStiffness(2, a_rDesc.m_fStrength);
	pWheel->setDamping(2, a_rDesc.m_fDamping);
	// Steering starts locked at 0 in place of Bullet's default range, until SetSteeringAngle moves
	// both limits.
	pWheel->setLowerLimit(0.0f);
	pWheel->setUpperLimit(0.0f);
	return pWheel;
}

// The result belongs to the caller. Null means an unusable axis or a type value outside the enum.
btTypedConstraint* CreateBullet(btRigidBody& a_rA, btRigidBody& a_rB, const KitConstraintDesc& a_rDesc)
{
	switch (a_rDesc.m_eType) {
		case KITCONSTRAINT_BALL_AND_SOCKET: {
			btVector3 vPivot = ToBullet(a_rDesc.m_vPivot);
			return new btPoint2PointConstraint(a_rA, a_rB, a_rA.getCenterOfMassTransform().inverse()(vPivot),
			                                   a_rB.getCenterOfMassTransform().inverse()(vPivot));
		}
		case KITCONSTRAINT_STIFF_SPRING:
			return new KitDistanceConstraint(a_rA, a_rB, ToBullet(a_rDesc.m_vPivot), ToBullet(a_rDesc.m_vPointB));
		case KITCONSTRAINT_HINGE:
		case KITCONSTRAINT_LIMITED_HINGE: return CreateHinge(a_rA, a_rB, a_rDesc);
		case KITCONSTRAINT_PRISMATIC: return CreatePrismatic(a_rA, a_rB, a_rDesc);
		case KITCONSTRAINT_WHEEL: return CreateWheel(a_rA, a_rB, a_rDesc);
	}
	return TNULL;
}

// Softness through constraint force mixing on every row the type has.
void Soften(btTypedConstraint* a_pConstraint, KitConstraintType a_eType, TFLOAT a_fMalleability)
{
	// Mixing of 0 is rigid and larger values give way more: a malleability of 0.75 yields 0.25,
	// and one below 0 is clamped and yields 1.
	btScalar fCfm = 1.0f - btClamped(btScalar(a_fMalleability), btScalar(0), btScalar(1));
	if (a_eType == KITCONSTRAINT_WHEEL) {
		for (TINT i = 0; i < 6; i++) a_pConstraint->setParam(BT_CONSTRAINT_CFM, fCfm, i);
	} else {
		a_pConstraint->setParam(BT_CONSTRAINT_CFM, fCfm, -1);
	}
}

} // namespace

// The default axes have zero length, so types that need one are refused by Create until it is
// filled in.
KitConstraintDesc::KitConstraintDesc()
    : m_eType(KITCONSTRAINT_BALL_AND_SOCKET), m_vPivot{0, 0, 0, 0}, m_vPointB{0, 0, 0, 0}, m_vAxis{0, 0, 0, 0},
      m_vSteeringAxis{0, 0, 0, 0}, m_fFriction(0.0f), m_fMin(0.0f), m_fMax(0.0f), m_fStrength(0.0f), m_fDamping(0.0f),
      m_bWantRuntime(TFALSE), m_fBreakImpulse(0.0f), m_fMalleability(1.0f)
{}

KitConstraint::KitConstraint()
    : m_eType(KITCONSTRAINT_BALL_AND_SOCKET), m_pConstraint(TNULL), m_pFeedback(TNULL), m_pA(TNULL), m_pB(TNULL),
      m_pWorld(TNULL), m_pUserData(TNULL), m_bBreakable(TFALSE)
{}

// The Bullet constraint refers to both bodies, so it goes before their references are dropped. The
// bodies need no null check because Create sets them on each object it makes.
KitConstraint::~KitConstraint()
{
	delete m_pConstraint;
	delete m_pFeedback;
	m_pA->RemoveReference();
	m_pB->RemoveReference();
}

KitConstraint* KitConstraint::Create(KitRigidBody* a_pA, KitRigidBody* a_pB, const KitConstraintDesc& a_rDesc)
{
	if (a_pA == TNULL || a_pB == TNULL || a_pA == a_pB) return TNULL;
	// Built before the wrapper, so a refused description leaves nothing to undo and no references
	// taken.
	btTypedConstraint* pBullet = CreateBullet(*a_pA->GetBulletBody(), *a_pB->GetBulletBody(), a_rDesc);
	if (pBullet == TNULL) return TNULL;

	KitConstraint* pConstraint = new KitConstraint();
	pConstraint->m_eType = a_rDesc.m_eType;
	pConstraint->m_pConstraint = pBullet;
	pConstraint->m_pA = a_pA;
	pConstraint->m_pB = a_pB;
	a_pA->AddReference();
	a_pB->AddReference();
	if (a_rDesc.m_bWantRuntime) {
		// The solver writes here through a pointer, so this object has to outlive the constraint's
		// last step.
		pConstraint->m_pFeedback = new btJointFeedback();
		pBullet->setJointFeedback(pConstraint->m_pFeedback);
		pBullet->enableFeedback(true);
	}
	if (a_rDesc.m_fBreakImpulse > 0.0f) {
		pConstraint->m_bBreakable = TTRUE;
		pBullet->setBreakingImpulseThreshold(a_rDesc.m_fBreakImpulse);
	}
	if (a_rDesc.m_fMalleability < 1.0f) Soften(pBullet, a_rDesc.m_eType, a_rDesc.m_fMalleability);
	return pConstraint;
}

void KitConstraint::AddToWorld(KitWorld* a_pWorld)
{
	// A constraint already in a world stays there; moving it takes RemoveFromWorld first.
	if (a_pWorld == TNULL || m_pWorld != TNULL) return;
	// Constrained bodies collide unless the pair filter says otherwise.
	a_pWorld->GetBulletWorld()->addConstraint(m_pConstraint, false);
	m_pWorld = a_pWorld;
	AddReference();
}

void KitConstraint::RemoveFromWorld()
{
	if (m_pWorld == TNULL) return;
	m_pWorld->GetBulletWorld()->removeConstraint(m_pConstraint);
	// Cleared before the reference is dropped, since that may destroy this object; no member may
	// be touched afterwards.
	m_pWorld = TNULL;
	RemoveReference();
}

// Bullet's solver disables a constraint whose threshold is reached, and that flag is what is read
// here.
TBOOL KitConstraint::IsBroken() const { return m_bBreakable && !m_pConstraint->isEnabled(); }

TFLOAT KitConstraint::GetImpulse() const
{
	if (m_pFeedback == TNULL || m_pWorld == TNULL) return 0.0f;
	// This row's impulse is positive when it pulls the two points together.
	if (m_eType == KITCONSTRAINT_STIFF_SPRING) return m_pConstraint->getAppliedImpulse();
	// The feedback holds the linear rows' impulses as a force over the step.
	const btVector3& vForce = m_pFeedback->m_appliedForceBodyA;
	// With a step of 1/60, a force of (120, 0, -60) sums to 60 and gives an impulse of 1; opposite
	// signs cancel.
	return (vForce.x() + vForce.y() + vForce.z()) * m_pWorld->GetBulletWorld()->getSolverInfo().m_timeStep;
}

void KitConstraint::StopTurning(KitRigidBody* a_pBody)
{
	if (a_pBody == TNULL) return;
	a_pBody->GetBulletBody()->setInvInertiaDiagLocal(btVector3(0, 0, 0));
	// The solver uses the world-space inverse inertia derived from the local one, so it is
	// refreshed at once.
	a_pBody->GetBulletBody()->updateInertiaTensor();
}

void KitConstraint::SetSteeringAngle(TFLOAT a_fAngle)
{
	if (m_eType != KITCONSTRAINT_WHEEL) return;
	btHinge2Constraint* pWheel = static_cast<btHinge2Constraint*>(m_pConstraint);
	// Equal limits lock the steering: 0.2 in both holds the wheel at 0.2 radians. Moving just one
	// would open a range or, with the lower above the upper, free the axis.
	pWheel->setLowerLimit(a_fAngle);
	pWheel->setUpperLimit(a_fAngle);
}

} // namespace PhysicsKit
