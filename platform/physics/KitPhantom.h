#pragma once
// Phantoms of the kit: regions of a world that take part in collision detection without being
// bodies. An AABB phantom is a world-space box; a shape phantom is a shape with a transform.
// A phantom sees the objects of its world whose bounds meet its own and whose filter words
// pair with its word. It keeps out of Bullet's broad phase: its overlap is found from the
// world's broad phase when a query asks, so it is never stale after a move (see docs/physics.md).

#include "engine/Core/TTypes.h"
#include "platform/physics/KitReferenced.h"
#include "platform/physics/PhysicsKit.h"

class btCollisionObject;

namespace PhysicsKit {

class KitShape;
class KitWorld;

class KitPhantom : public KitReferenced
{
public:
	static KitPhantom* CreateAABB(const KitVector4& a_rvMin, const KitVector4& a_rvMax, TUINT32 a_uiFilterInfo);
	// Holds a reference on the shape; null without a shape.
	static KitPhantom* CreateShape(KitShape* a_pShape, const KitTransform& a_rTransform, TUINT32 a_uiFilterInfo);

	TBOOL IsAABB() const { return m_pObject == TNULL; }
	KitShape* GetShape() const { return m_pShape; }

	TUINT32 GetCollisionFilterInfo() const { return m_uiFilterInfo; }
	// Counts from the next query: there is no cached overlap to re-filter.
	void SetCollisionFilterInfo(TUINT32 a_uiInfo) { m_uiFilterInfo = a_uiInfo; }

	// AABB phantoms only.
	void SetAABB(const KitVector4& a_rvMin, const KitVector4& a_rvMax);
	void GetAABB(KitVector4& a_rvMin, KitVector4& a_rvMax) const;
	// Shape phantoms only.
	void SetTransform(const KitTransform& a_rTransform);
	KitTransform GetTransform() const;

	// The world does not hold the phantom; whoever adds it removes it before the world goes.
	void AddToWorld(KitWorld* a_pWorld) { m_pWorld = a_pWorld; }
	void RemoveFromWorld() { m_pWorld = TNULL; }
	KitWorld* GetWorld() const { return m_pWorld; }

	btCollisionObject* GetBulletObject() const { return m_pObject; }

private:
	KitPhantom();
	~KitPhantom() override;

	KitShape* m_pShape;
	btCollisionObject* m_pObject; // shape phantoms
	KitVector4 m_vMin;            // AABB phantoms
	KitVector4 m_vMax;
	KitWorld* m_pWorld;
	TUINT32 m_uiFilterInfo;
};

} // namespace PhysicsKit
