#pragma once
// Constraints of the kit: joints between two bodies, given in world space and fixed in each
// body's frame when made. A breakable constraint stops acting once one of its solver rows
// needs an impulse at or above its threshold, and stays in its world, broken; a malleable
// one is softened (see docs/physics.md).

#include "engine/Core/TTypes.h"
#include "platform/physics/KitReferenced.h"
#include "platform/physics/PhysicsKit.h"

class btTypedConstraint;
struct btJointFeedback;

namespace PhysicsKit {

class KitRigidBody;
class KitWorld;

enum KitConstraintType : TINT
{
	KITCONSTRAINT_BALL_AND_SOCKET,
	KITCONSTRAINT_STIFF_SPRING,
	KITCONSTRAINT_HINGE,
	KITCONSTRAINT_LIMITED_HINGE,
	KITCONSTRAINT_PRISMATIC,
	KITCONSTRAINT_WHEEL,
};

// Points and axes in world space (w ignored). Which fields a type reads:
// ball and socket: pivot; stiff spring: pivot on A, point on B (the rest length is their
// distance); hinge: pivot, axis; limited hinge: pivot, axis, friction torque, angle limits
// (radians); prismatic: pivot, axis, friction force, distance limits; wheel: pivot, axle,
// steering axis (also the suspension's line), suspension limits, strength and damping.
struct KitConstraintDesc
{
	KitConstraintType m_eType;
	KitVector4 m_vPivot;
	KitVector4 m_vPointB;
	KitVector4 m_vAxis;
	KitVector4 m_vSteeringAxis;
	TFLOAT m_fFriction;
	TFLOAT m_fMin;
	TFLOAT m_fMax;
	TFLOAT m_fStrength;
	TFLOAT m_fDamping;
	TBOOL m_bWantRuntime;   // keep the solver's results for GetImpulse
	TFLOAT m_fBreakImpulse; // breakable when above 0
	TFLOAT m_fMalleability; // softened when in [0, 1): the share of full strength kept

	KitConstraintDesc();
};

class KitConstraint : public KitReferenced
{
public:
	// Holds a reference on both bodies. Null when a body is missing or the description is
	// unusable (a zero axis, a wheel whose axle lies along its steering axis).
	static KitConstraint* Create(KitRigidBody* a_pA, KitRigidBody* a_pB, const KitConstraintDesc& a_rDesc);

	KitConstraintType GetType() const { return m_eType; }
	KitRigidBody* GetBodyA() const { return m_pA; }
	KitRigidBody* GetBodyB() const { return m_pB; }
	void* GetUserData() const { return m_pUserData; }
	void SetUserData(void* a_pUserData) { m_pUserData = a_pUserData; }

	// The world holds a reference while the constraint is in it.
	void AddToWorld(KitWorld* a_pWorld);
	void RemoveFromWorld();
	KitWorld* GetWorld() const { return m_pWorld; }

	TBOOL IsBreakable() const { return m_bBreakable; }
	TBOOL IsBroken() const;
	// Impulse of the last step: the signed sum over the linear rows (x, y, z) that hold the
	// bodies together, or the one row of a stiff spring; 0 without the runtime.
	TFLOAT GetImpulse() const;
	// Wheels only: turns the wheel about its steering axis to a_fAngle radians.
	void SetSteeringAngle(TFLOAT a_fAngle);

	btTypedConstraint* GetBulletConstraint() const { return m_pConstraint; }

	// Gives a body no rotational response (zero inverse inertia) until its mass properties are
	// set again, so that a slider on a fixed body moves it without turning.
	static void StopTurning(KitRigidBody* a_pBody);

private:
	KitConstraint();
	~KitConstraint() override;

	KitConstraintType m_eType;
	btTypedConstraint* m_pConstraint;
	btJointFeedback* m_pFeedback;
	KitRigidBody* m_pA;
	KitRigidBody* m_pB;
	KitWorld* m_pWorld;
	void* m_pUserData;
	TBOOL m_bBreakable;
};

} // namespace PhysicsKit
