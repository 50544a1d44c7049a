#pragma once
// Collision shapes of the kit. Sizes are outer sizes: a box or cylinder is its core grown by
// its convex radius, as the kit defines them; spheres and capsules carry a skin of
// KIT_ROUND_SKIN around their radius (see docs/physics.md).

#include "engine/Core/TTypes.h"
#include "platform/physics/KitReferenced.h"
#include "platform/physics/PhysicsKit.h"

class btCollisionShape;

namespace PhysicsKit {

constexpr TFLOAT KIT_ROUND_SKIN = 0.025f;

class KitShape : public KitReferenced
{
public:
	enum Type
	{
		TYPE_SPHERE,
		TYPE_BOX,
		TYPE_CAPSULE,
		TYPE_CYLINDER,
		TYPE_PLANE,
		TYPE_TRANSFORM,
		TYPE_LIST,
		TYPE_TRIANGLE_MESH,
		TYPE_MOPP,
		TYPE_OTHER, // kinds added by other files of the kit
	};

	static KitShape* CreateSphere(TFLOAT a_fRadius);
	// Outer half extents are a_rvCore + a_fConvexRadius.
	static KitShape* CreateBox(const KitVector4& a_rvCore, TFLOAT a_fConvexRadius);
	// End points are the centres of the caps; the axis must be the local z axis.
	static KitShape* CreateCapsule(const KitVector4& a_rvA, const KitVector4& a_rvB, TFLOAT a_fRadius);
	static KitShape* CreateCylinder(const KitVector4& a_rvA, const KitVector4& a_rvB, TFLOAT a_fRadius,
	                                TFLOAT a_fConvexRadius);
	// Plane n . x = d from (n.x, n.y, n.z, d).
	static KitShape* CreatePlane(const KitVector4& a_rvEquation);
	// Takes its own reference on the child.
	static KitShape* CreateTransform(KitShape* a_pChild, const KitTransform& a_rTransform);
	// Takes its own reference on each child; transform children keep their placement.
	static KitShape* CreateList(KitShape* const* a_ppChildren, TINT a_iCount);

	Type GetType() const { return m_eType; }
	void* GetUserData() const { return m_pUserData; }
	void SetUserData(void* a_pUserData) { m_pUserData = a_pUserData; }

	// For convex primitives: the cylinder radius and end points may change in place.
	TFLOAT GetConvexRadius() const { return m_fConvexRadius; }
	// Volume mass properties for a_fMass; a list shape combines its children's. Planes,
	// meshes and other kinds answer a solid sphere of their bounding radius.
	void ComputeMassProperties(TFLOAT a_fMass, KitMassProperties& a_rOut) const;
	TFLOAT GetBoundingRadius() const;
	// The radius of a sphere about the origin that fits inside a convex shape (half its
	// smallest extent); 0 for every other kind.
	TFLOAT GetInnerRadius() const;

	btCollisionShape* GetBulletShape() const { return m_pShape; }

protected:
	KitShape(Type a_eType, btCollisionShape* a_pShape);
	~KitShape() override;

	void AttachChild(KitShape* a_pChild);

private:
	Type m_eType;
	btCollisionShape* m_pShape;
	void* m_pUserData;
	TFLOAT m_fConvexRadius;
	KitShape** m_ppChildren;
	TINT m_iNumChildren;
	KitTransform m_oPlacement; // of a transform shape
};

// Combines placed mass properties into one record about the common centre.
void CombineMassProperties(const KitMassProperties* a_pParts, TINT a_iCount, KitMassProperties& a_rOut);

} // namespace PhysicsKit
