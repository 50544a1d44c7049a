#pragma once
// Plain value types of the physics kit stand-in (see docs/physics.md). Vectors and
// transforms use the engine's layout: a transform is four rows, rows 0 to 2 the basis and
// row 3 the position (a point is multiplied from the left).

#include "engine/Core/TTypes.h"

namespace PhysicsKit {

struct KitVector4
{
	TFLOAT x, y, z, w;
};

// (x, y, z) vector part, w scalar part.
struct KitQuaternion
{
	TFLOAT x, y, z, w;
};

struct KitTransform
{
	KitVector4 m_aRows[4];

	static KitTransform Identity();
	static KitTransform FromRotation(const KitQuaternion& a_rRotation, const KitVector4& a_rvPosition);
};

// Motion types of a kit body, with the kit's own values.
enum KitMotionType : TINT
{
	KITMOTION_DYNAMIC = 1,
	KITMOTION_SPHERE_INERTIA = 2,
	KITMOTION_KEYFRAMED = 6,
	KITMOTION_FIXED = 7,
};

// Collision quality types, with the kit's own values.
enum KitQualityType : TINT
{
	KITQUALITY_FIXED = 0,
	KITQUALITY_KEYFRAMED = 1,
	KITQUALITY_DEBRIS = 2,
	KITQUALITY_MOVING = 4,
	KITQUALITY_CRITICAL = 5,
	KITQUALITY_KEYFRAMED_REPORTING = 9,
};

// Mass, centre and inertia tensor (rows of a symmetric 3x3 matrix) of a body.
struct KitMassProperties
{
	TFLOAT m_fMass;
	KitVector4 m_vCentre;
	KitVector4 m_aInertia[3];
};

} // namespace PhysicsKit
