#pragma once
// One constraint between two bodies: its kind, the points, axes and limits it was set up
// with (all in world space), and its breakable or malleable options. The kit constraint
// exists only while the constraint is in its world.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace PhysicsKit {
class KitConstraint;
} // namespace PhysicsKit

namespace Varen {

class TPhysicsObjectContainer;

class TPhysicsConstraintContainer
{
public:
	enum Type : TINT
	{
		TYPE_NONE = 0,
		TYPE_BALL_AND_SOCKET = 1,
		TYPE_STIFF_SPRING = 2,
		TYPE_HINGE = 3,
		TYPE_LIMITED_HINGE = 4,
		TYPE_PRISMATIC = 5,
		TYPE_WHEEL = 6,
	};

	enum Flags : TUINT32
	{
		PCCF_MALLEABLE = 0x1,
		PCCF_BREAKABLE = 0x2,
	};

	// Indices of the four vectors and four floats; what each holds depends on the type.
	enum Vector
	{
		V_PIVOT = 0,          // pivot; first point of a spring
		V_AXIS = 1,           // second point of a spring; hinge or slider axis; axle hint of a wheel
		V_STEERING_AXIS = 2,  // wheel
		V_SUSPENSION_AXIS = 3 // wheel
	};
	enum Value
	{
		F_FRICTION = 0, // friction torque or force; suspension damping of a wheel
		F_MIN = 1,      // angle, distance or suspension limit
		F_MAX = 2,
		F_STRENGTH = 3 // suspension strength of a wheel
	};

	// Damping and speed limit of one body.
	struct BodySettings
	{
		TFLOAT m_fAngularDamping;
		TFLOAT m_fLinearDamping;
		TFLOAT m_fMaxLinearVelocity;
	};

	// A malleable constraint reads the strength (the second value is kept, unread); a
	// breakable one the rest. Index 0 is the first body, 1 the second.
	struct Options
	{
		TFLOAT m_fStrength;
		TFLOAT m_fSecond;
		TFLOAT m_fThreshold;
		BodySettings m_aAfterBreak[2];
		BodySettings m_aJoined[2]; // as they were when the constraint was added
		TBOOL m_abRetune[2];
		TBOOL m_abBlend[2];
	};

	TPhysicsConstraintContainer(TPhysicsObjectContainer* a_pFirst, TPhysicsObjectContainer* a_pSecond, TINT a_iWorld,
	                            TBOOL a_bWantRuntime, TUINT32 a_uiSerial);
	// The kit constraint must have been released (by leaving the world) before.
	~TPhysicsConstraintContainer();

	TPhysicsConstraintContainer(const TPhysicsConstraintContainer&) = delete;
	TPhysicsConstraintContainer& operator=(const TPhysicsConstraintContainer&) = delete;

	// Each set-up changes nothing while the constraint is in its world.
	static void SetupStiffSpring(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvA, const TVector4& a_rvB);
	static void SetupHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
	                       const TVector4& a_rvAxisPoint);
	static void SetupLimitedHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
	                              const TVector4& a_rvAxisPoint, TFLOAT a_fMin, TFLOAT a_fMax, TFLOAT a_fFriction);
	static void MakeBreakable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fThreshold);
	static void MakeMalleable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fStrength, TFLOAT a_fSecond);
	static void SetBreakableBodyParams(TPhysicsConstraintContainer* a_pConstraint, TPhysicsObjectContainer* a_pBody,
	                                   TFLOAT a_fEnable, TFLOAT a_fAngularDamping, TFLOAT a_fLinearDamping, TBOOL a_bBlend);
	static void SetWheelSteeringAngle(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fAngle);

	// True while a breakable constraint in its world has not broken; always true otherwise.
	TBOOL IsHolding() const;

	TINT m_eType;
	TUINT32 m_uiFlags;
	TINT m_iWorld;
	TBOOL m_bInWorld;
	TBOOL m_bWantRuntime;
	TBOOL m_bBreakReported; // this break has been recorded; cleared when added again
	TPhysicsObjectContainer* m_pFirstBody;
	TPhysicsObjectContainer* m_pSecondBody;
	PhysicsKit::KitConstraint* m_pKitConstraint;
	TVector4 m_avVectors[4];
	TFLOAT m_afValues[4];
	// Owned; kept for the constraint's life, so that it can leave and re-enter its world.
	Options* m_pOptions;
	// Tells this constraint from a later one made at the same address.
	TUINT32 m_uiSerial;
};

} // namespace Varen
