/*
 * Translates the two game-side shape numberings into the engine's shape type, one overload for
 * each enum, so the argument's type picks the table.
 */
#include "game/Collision/ACollisionKinds.h"

using Varen::TShapeBaseClass;

namespace ACollisionKinds {

TBOOL ToEngineShape(AEntityShapeCode a_eCode, TShapeBaseClass::ShapeType& a_reOut)
{
	switch (a_eCode) {
	case AEntityShapeCode::Sphere: a_reOut = TShapeBaseClass::SHAPE_SPHERE; return TTRUE;
	case AEntityShapeCode::Capsule: a_reOut = TShapeBaseClass::SHAPE_CAPSULE; return TTRUE;
	case AEntityShapeCode::Cylinder: a_reOut = TShapeBaseClass::SHAPE_CYLINDER; return TTRUE;
	case AEntityShapeCode::Box: a_reOut = TShapeBaseClass::SHAPE_BOX; return TTRUE;
	}
	// a_reOut is left as it was whenever the answer is false, so callers must test the result
	// before they use the shape.
	return TFALSE;
}

TBOOL ToEngineShape(ADescriptionShapeKind a_eKind, TShapeBaseClass::ShapeType& a_reOut)
{
	switch (a_eKind) {
	case ADescriptionShapeKind::Sphere: a_reOut = TShapeBaseClass::SHAPE_SPHERE; return TTRUE;
	case ADescriptionShapeKind::Capsule: a_reOut = TShapeBaseClass::SHAPE_CAPSULE; return TTRUE;
	case ADescriptionShapeKind::Cylinder: a_reOut = TShapeBaseClass::SHAPE_CYLINDER; return TTRUE;
	case ADescriptionShapeKind::Box: a_reOut = TShapeBaseClass::SHAPE_BOX; return TTRUE;
	// Listed apart from the fall-through return so that the switch names each enumerator.
	case ADescriptionShapeKind::Mesh: return TFALSE;
	}
	return TFALSE;
}

} // namespace ACollisionKinds
