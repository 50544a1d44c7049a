#pragma once
// Queries of one kit world: rays (closest or all hits), linear shape casts, closest points and
// penetrations of a shape, against the whole world or restricted to what a phantom sees. Every
// candidate passes the world's collision filter; hits are kept nearest first in the caller's
// array, and nothing is allocated (see docs/physics.md).

#include "engine/Core/TTypes.h"
#include "platform/physics/KitCollisionFilter.h"
#include "platform/physics/PhysicsKit.h"

namespace PhysicsKit {

class KitPhantom;
class KitRigidBody;
class KitShape;
class KitWorld;

constexpr TFLOAT KIT_WORLD_COLLISION_TOLERANCE = 0.02f; // the world's own closest-point tolerance

struct KitHit
{
	KitRigidBody* m_pBody;
	KitVector4 m_vPosition; // on the hit body's surface; rays leave it to the caller
	KitVector4 m_vNormal;   // pointing away from the hit body
	TFLOAT m_fDistance;     // rays and casts: fraction of the path; closest points: signed distance
	TINT m_iPart;           // subpart and triangle of a mesh hit, else -1
	TINT m_iTriangle;
};

// The a_iMax nearest hits, sorted by distance, in the caller's array.
class KitHitList
{
public:
	KitHitList(KitHit* a_pHits, TINT a_iMax) : m_pHits(a_pHits), m_iMax(a_iMax), m_iCount(0) {}
	void Add(const KitHit& a_rHit);
	TINT GetCount() const { return m_iCount; }
	// Hits at or beyond this cannot enter any more.
	TFLOAT GetCutOff(TFLOAT a_fLimit) const;

private:
	KitHit* m_pHits;
	TINT m_iMax;
	TINT m_iCount;
};

// A query shape placed in the world, carrying its filter word.
struct KitShapeQuery
{
	const KitShape* m_pShape;
	KitTransform m_oTransform;
	TUINT32 m_uiFilterInfo;
};

// Each answers the number of hits kept. With an AABB phantom (in a_rWorld) a ray sees only
// what the phantom sees; the ray's own word still filters.
TINT CastRay(KitWorld& a_rWorld, const KitRayInput& a_rRay, const KitPhantom* a_pPhantom, KitHitList& a_rHits);
// The shape moves from its transform's translation to a_rvTo without turning; convex shapes
// only. a_fTolerance is both the start-point tolerance and the extra penetration allowed.
TINT LinearCast(KitWorld& a_rWorld, const KitShapeQuery& a_rQuery, const KitVector4& a_rvTo, TFLOAT a_fTolerance,
                KitHitList& a_rHits);
TINT GetClosestPoints(KitWorld& a_rWorld, const KitShapeQuery& a_rQuery, TFLOAT a_fTolerance, KitHitList& a_rHits);
// Distinct overlapping bodies in the order found, at most a_iMax.
TINT GetPenetrations(KitWorld& a_rWorld, const KitShapeQuery& a_rQuery, KitRigidBody** a_ppOut, TINT a_iMax);

// The same through a shape phantom in its world: its shape, transform and word are the query's.
TINT LinearCast(const KitPhantom& a_rPhantom, const KitVector4& a_rvTo, TFLOAT a_fTolerance, KitHitList& a_rHits);
TINT GetClosestPoints(const KitPhantom& a_rPhantom, TFLOAT a_fTolerance, KitHitList& a_rHits);
TINT GetPenetrations(const KitPhantom& a_rPhantom, KitRigidBody** a_ppOut, TINT a_iMax);

// The corners of one triangle of a mesh tree shape, in the shape's space; false for another
// shape or a triangle it does not have.
TBOOL GetMeshTriangle(const KitShape* a_pShape, TINT a_iPart, TINT a_iTriangle, KitVector4 a_avOut[3]);

} // namespace PhysicsKit
