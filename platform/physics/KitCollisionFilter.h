#pragma once
// The kit's collision filter: one object answering for pairs of collidables, for children of
// shape collections (mesh triangles, compound children) and for rays. A world asks its filter
// for every pair its broad phase brings together (see docs/physics.md).

#include "engine/Core/TTypes.h"
#include "platform/physics/PhysicsKit.h"

class btCollisionObject;

namespace PhysicsKit {

class KitShape;

// What the filter knows of an object in the world.
struct KitCollidable
{
	enum Kind
	{
		KIND_BODY,
		KIND_OTHER, // objects of kinds added by other files of the kit
	};

	Kind m_eKind;
	TUINT32 m_uiFilterInfo;
	KitMotionType m_eMotionType; // meaningful for bodies only
	void* m_pObject;             // the KitRigidBody for a body

	static KitCollidable Of(const btCollisionObject* a_pObject);
};

// A collection of child shapes as the filter sees it.
class KitShapeContainer
{
public:
	// The filter word of one child; 0 stands for the word of the body holding the collection.
	virtual TUINT32 GetChildFilterInfo(TUINT32 a_uiKey) const = 0;
	// The collection's own user data, asked for when its shape carries none.
	virtual void* GetContainerUserData() const = 0;

protected:
	~KitShapeContainer() = default;
};

struct KitRayInput
{
	KitVector4 m_vFrom;
	KitVector4 m_vTo;
	TUINT32 m_uiFilterInfo;
};

class KitCollisionFilter
{
public:
	// Collidable against collidable.
	virtual TBOOL IsCollisionEnabled(const KitCollidable& a_rA, const KitCollidable& a_rB) const = 0;
	// Collidable A against child a_uiKeyB of B's collection.
	virtual TBOOL IsCollisionEnabled(const KitCollidable& a_rA, const KitCollidable& a_rB,
	                                 const KitShapeContainer& a_rContainerB, TUINT32 a_uiKeyB) const = 0;
	// Child against child, both sides collections.
	virtual TBOOL IsCollisionEnabled(const KitCollidable& a_rA, const KitCollidable& a_rB,
	                                 const KitShapeContainer& a_rContainerA, TUINT32 a_uiKeyA,
	                                 const KitShapeContainer& a_rContainerB, TUINT32 a_uiKeyB) const = 0;
	// A ray against one child of the collection a_pShape.
	virtual TBOOL IsRayEnabled(const KitRayInput& a_rRay, const KitShape* a_pShape, const KitShapeContainer& a_rContainer,
	                           TUINT32 a_uiKey) const = 0;
	// A ray against a collidable.
	virtual TBOOL IsRayEnabled(const KitRayInput& a_rRay, const KitCollidable& a_rCollidable) const = 0;

protected:
	~KitCollisionFilter() = default;
};

} // namespace PhysicsKit
