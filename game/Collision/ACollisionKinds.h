#pragma once
// The numberings the collision layer meets, each its own type so that one is never taken for
// another: who owns a physics body (the owner record every game body points at), and how an
// entity's collision parameter and a terrain collision description number their shapes. The
// engine numbers shapes in a third way (TShapeBaseClass::ShapeType); the conversions say how
// they meet.

#include "engine/Core/TTypes.h"
#include "engine/Physics/TShapeBaseClass.h"

// The first word of a body's owner record.
enum class ACollisionOwnerKind : TINT32
{
	Hero = 1,
	Entity = 2,
	TerrainInstance = 3,
	TerrainCell = 4,
};

// What a game body's user data points at: the owner's kind, then the owner (the entity, the
// terrain instance record or the cell's stream-data record).
struct ACollisionOwner
{
	ACollisionOwnerKind m_eKind;
	void* m_pOwner;
};

// Shape codes of an entity's collision parameter.
enum class AEntityShapeCode : TINT32
{
	Sphere = 2,
	Capsule = 3,
	Cylinder = 4,
	Box = 5,
};

// Shape kinds of a terrain collision description.
enum class ADescriptionShapeKind : TINT32
{
	Sphere = 2,
	Capsule = 3,
	Cylinder = 4,
	Box = 5,
	Mesh = 6,
};

namespace ACollisionKinds {

// The engine's shape type of a code; false for a code that names no shape.
TBOOL ToEngineShape(AEntityShapeCode a_eCode, Varen::TShapeBaseClass::ShapeType& a_reOut);
// False also for the mesh kind, which has no engine primitive.
TBOOL ToEngineShape(ADescriptionShapeKind a_eKind, Varen::TShapeBaseClass::ShapeType& a_reOut);

} // namespace ACollisionKinds
