#pragma once
// One physics body: the owner's transform, the shape description, motion type, material and
// collision words. The kit body and kit shape exist only while the body is in the simulation.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsShapeCache.h"
#include "engine/Varen/T2DList.h"

namespace PhysicsKit {
class KitShape;
class KitRigidBody;
struct KitSurfaceVelocity;
} // namespace PhysicsKit

namespace Varen {

class TPhysicsManagerCollisionListener;
class TPhysicsResponder;
class TPhysicsTransformListener;

class TPhysicsObjectContainer : public T2DList<TPhysicsObjectContainer>::Node
{
public:
	enum Flags : TUINT16
	{
		PMF_POSITION_ONLY = 0x1,
		PMF_NOT_DYNAMIC = 0x2,
		PMF_STATIC = 0x4,
		PMF_DEBRIS = 0x8,
		PMF_WRITTEN = 0x20,
		PMF_HEIGHTFIELD_OPTION = 0x40,
		PMF_TRIGGER = 0x80,
		PMF_IN_ADD_BATCH = 0x100,
		PMF_IN_REMOVE_BATCH = 0x200,
		PMF_DELETE_PENDING = 0x400,
		PMF_REPORTING = 0x800,
		PMF_IN_SIMULATION = 0x1000,
		PMF_CRITICAL = 0x2000,
	};

	enum ShapeType : TUINT16
	{
		SHAPE_NONE = 0,
		SHAPE_PLANE = 1,
		SHAPE_SPHERE = 2,
		SHAPE_BOX = 3,
		SHAPE_CAPSULE = 4,
		SHAPE_CYLINDER = 5,
		SHAPE_MESH = 6,
		SHAPE_CSG = 7,
		SHAPE_HEIGHTFIELD = 8,
	};

	TPhysicsObjectContainer();
	// Releases the shape data the shape setters fetched.
	~TPhysicsObjectContainer();

	TBOOL IsInSimulation() const { return (m_flags & PMF_IN_SIMULATION) != 0; }
	static TBOOL IsInSimulation(const TPhysicsObjectContainer* a_pBody) { return a_pBody && a_pBody->IsInSimulation(); }

	// The compound's child list, made on first use.
	TCSGCompound* GetCSGCompound();
	static void ReleaseShapeData(TPhysicsObjectContainer* a_pBody, TINT a_iShapeType, void* a_pShapeData);

	TMatrix44* m_pTransform;
	void* m_pUserData;
	TVector4 m_vCentreOfMass;
	TUINT16 m_flags;
	TUINT16 m_uiShapeType;
	TINT m_iWorld;
	TFLOAT m_fBoundingRadius;
	TFLOAT m_fMass;
	TFLOAT m_fMaxLinearVelocity;
	TFLOAT m_fMaxAngularVelocity;
	TUINT32 m_uiCollisionFilter; // bits 0-11 layer, 12-23 test flags, 24-31 group
	TUINT16 m_uiMotionType;
	TUINT16 m_uiCreationMotionType;
	TUINT32 m_uiSurfaceFlags;
	TUINT32 m_uiProperties; // the owner's property word; the engine physics never reads it
	TFLOAT m_fUnused;
	TFLOAT m_fRestitution;
	TFLOAT m_fFriction;
	TFLOAT m_fLinearDamping;
	TFLOAT m_fAngularDamping;
	TPhysicsResponder* m_pResponder;
	TPhysicsManagerCollisionListener* m_pCollisionListener;
	TPhysicsTransformListener* m_pTransformListener; // told after each write-back of the pose
	void* m_pShapeData; // by shape type: TShapeBaseClass, TCSGCompound, mesh or height-field container
	PhysicsKit::KitShape* m_geom;
	PhysicsKit::KitRigidBody* m_body;
	PhysicsKit::KitSurfaceVelocity* m_pSurfaceVelocity; // owned by the kit body
};

} // namespace Varen
