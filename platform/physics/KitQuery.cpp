/*
 * Answers the world queries of the kit: rays, linear casts, closest points and penetrations, for a
 * given shape or for a phantom. Apart from a ray through the whole world, a query asks the broad
 * phase for the bodies whose bounds meet a box, drops those the collision filter refuses and runs
 * Bullet's narrow test on the rest. A collector turns the results into KitHit records. These go
 * into a KitHitList, which keeps the nearest ones in order, or, for penetrations, into an array of
 * distinct bodies.
 */
#include "platform/physics/KitQuery.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/KitConvert.h"
#include "platform/physics/KitMeshShape.h"
#include "platform/physics/KitPhantom.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"
#include "platform/physics/KitWorld.h"

namespace PhysicsKit {

namespace {

using btWorld = btCollisionWorld;

btCollisionObject* ObjectOf(const btBroadphaseProxy* a_pProxy)
{
	return static_cast<btCollisionObject*>(a_pProxy->m_clientObject);
}

// The query has no body, so it is presented to the filter as a fixed collidable of KIND_OTHER that
// carries its word. A world without a filter lets every pair through.
TBOOL PairEnabled(const KitWorld& a_rWorld, TUINT32 a_uiWord, const btCollisionObject* a_pObject)
{
	const KitCollisionFilter* pFilter = a_rWorld.GetCollisionFilter();
	if (pFilter == TNULL) return TTRUE;
	KitCollidable oQuery{KitCollidable::KIND_OTHER, a_uiWord, KITMOTION_FIXED, TNULL};
	return pFilter->IsCollisionEnabled(oQuery, KitCollidable::Of(a_pObject));
}

TBOOL RayEnabled(const KitWorld& a_rWorld, const KitRayInput& a_rRay, const btCollisionObject* a_pObject)
{
	const KitCollisionFilter* pFilter = a_rWorld.GetCollisionFilter();
	return pFilter == TNULL || pFilter->IsRayEnabled(a_rRay, KitCollidable::Of(a_pObject));
}

// A normal is a direction, so only the rotation of the object's transform is applied and its
// origin is left out.
btVector3 WorldNormal(const btCollisionObject* a_pObject, const btVector3& a_rvNormal, bool a_bInWorld)
{
	return a_bInWorld ? a_rvNormal : a_pObject->getWorldTransform().getBasis() * a_rvNormal;
}

// Every body of the world whose bounds meet a box and whose word pairs with the tester's.
struct Candidates : public btBroadphaseAabbCallback
{
	Candidates(KitWorld& a_rWorld, TUINT32 a_uiWord) : m_rWorld(a_rWorld), m_uiWord(a_uiWord) {}

	// Visit runs inside aabbTest, so the candidates have been handled by the time Run returns.
	void Run(const btVector3& a_rvMin, const btVector3& a_rvMax)
	{
		m_rWorld.GetBulletWorld()->getBroadphase()->aabbTest(a_rvMin, a_rvMax, *this);
	}

	bool process(const btBroadphaseProxy* a_pProxy) override
	{
		btCollisionObject* pObject = ObjectOf(a_pProxy);
		// The body test comes first, so objects that are not bodies of the kit reach neither the
		// filter nor Visit.
		if (KitRigidBody::Of(pObject) && PairEnabled(m_rWorld, m_uiWord, pObject)) Visit(pObject);
		return true;
	}

	virtual void Visit(btCollisionObject* a_pObject) = 0;

	KitWorld& m_rWorld;
	TUINT32 m_uiWord;
};

// Serves both ray paths: Bullet's rayTest calls needsCollision itself, while RayThroughPhantom
// calls it by hand. The ray and the list are held by reference and must outlive the collector.
struct RayCollector : public btWorld::RayResultCallback
{
	RayCollector(KitWorld& a_rWorld, const KitRayInput& a_rRay, KitHitList& a_rHits)
	    : m_rWorld(a_rWorld), m_rRay(a_rRay), m_rHits(a_rHits)
	{}

	bool needsCollision(btBroadphaseProxy* a_pProxy) const override
	{
		const btCollisionObject* pObject = ObjectOf(a_pProxy);
		return KitRigidBody::Of(pObject) && RayEnabled(m_rWorld, m_rRay, pObject);
	}

	btScalar addSingleResult(btWorld::LocalRayResult& a_rResult, bool a_bNormalInWorld) override
	{
		const btCollisionObject* pObject = a_rResult.m_collisionObject;
		// The point stays at the origin, as a ray hit is placed by its fraction: from + fraction *
		// (to - from). Part and triangle stay -1 when Bullet gives no shape info.
		KitHit oHit{KitRigidBody::Of(pObject), {0, 0, 0, 1},
		            FromBullet(WorldNormal(pObject, a_rResult.m_hitNormalLocal, a_bNormalInWorld), 0.0f),
		            a_rResult.m_hitFraction, -1, -1};
		if (a_rResult.m_localShapeInfo) {
			oHit.m_iPart = a_rResult.m_localShapeInfo->m_shapePart;
			oHit.m_iTriangle = a_rResult.m_localShapeInfo->m_triangleIndex;
			// Returning the fraction unchanged keeps the range of the search as it was, so a
			// refused triangle does not hide a hit behind it.
			if (!TriangleEnabled(oHit)) return m_closestHitFraction;
		}
		m_rHits.Add(oHit);
		m_collisionObject = pObject;
		// Only hits nearer than the kept ones can still matter.
		m_closestHitFraction = m_rHits.GetCutOff(1.0f);
		return m_closestHitFraction;
	}

	// A mesh triangle's own filter word, when its mesh has one, decides as well.
	TBOOL TriangleEnabled(const KitHit& a_rHit) const
	{
		const KitCollisionFilter* pFilter = m_rWorld.GetCollisionFilter();
		const KitShape* pShape = a_rHit.m_pBody ? a_rHit.m_pBody->GetShape() : TNULL;
		const KitMeshShape* pMesh = KitMeshShape::OfTree(pShape);
		// The container is keyed by the triangles of the first subpart, so a hit in another part
		// is left to the body's word.
		if (pFilter == TNULL || pMesh == TNULL || pMesh->GetShapeContainer() == TNULL || a_rHit.m_iPart != 0) return TTRUE;
		const KitShapeContainer& rContainer = *pMesh->GetShapeContainer();
		// A word of 0 stands for the body's, which the ray passed already; a tree shared by
		// several bodies names only one of them as its owner.
		if (rContainer.GetChildFilterInfo(TUINT32(a_rHit.m_iTriangle)) == 0) return TTRUE;
		return pFilter->IsRayEnabled(m_rRay, pShape, rContainer, TUINT32(a_rHit.m_iTriangle));
	}

	KitWorld& m_rWorld;
	const KitRayInput& m_rRay;
	KitHitList& m_rHits;
};

// Casts the ray at the bodies whose bounds meet the phantom's box. The box picks bodies but does
// not clip the ray: a hit on a picked body counts even where it lies outside the box.
struct RayThroughPhantom : public Candidates
{
	RayThroughPhantom(RayCollector& a_rCollector, TUINT32 a_uiWord)
	    : Candidates(a_rCollector.m_rWorld, a_uiWord), m_rCollector(a_rCollector),
	      m_oFrom(btQuaternion::getIdentity(), ToBullet(a_rCollector.m_rRay.m_vFrom)),
	      m_oTo(btQuaternion::getIdentity(), ToBullet(a_rCollector.m_rRay.m_vTo))
	{}

	void Visit(btCollisionObject* a_pObject) override
	{
		// rayTestSingle does not ask needsCollision, so without this line the ray's own filter
		// would be skipped; process has checked only the phantom's word.
		if (!m_rCollector.needsCollision(a_pObject->getBroadphaseHandle())) return;
		btWorld::rayTestSingle(m_oFrom, m_oTo, a_pObject, a_pObject->getCollisionShape(), a_pObject->getWorldTransform(),
		                       m_rCollector);
	}

	RayCollector& m_rCollector;
	btTransform m_oFrom;
	btTransform m_oTo;
};

// Fractions run from 0 at the start of the cast to 1 at its end. One collector serves all
// candidates of a cast, so once the list is full, a hit on one body also shortens the search on
// the next.
struct CastCollector : public btWorld::ConvexResultCallback
{
	explicit CastCollector(KitHitList& a_rHits) : m_rHits(a_rHits) {}

	btScalar addSingleResult(btWorld::LocalConvexResult& a_rResult, bool a_bNormalInWorld) override
	{
		const btCollisionObject* pObject = a_rResult.m_hitCollisionObject;
		// The point is taken as Bullet gives it, while the normal is first turned to world axes if
		// it is local.
		KitHit oHit{KitRigidBody::Of(pObject), FromBullet(a_rResult.m_hitPointLocal, 1.0f),
		            FromBullet(WorldNormal(pObject, a_rResult.m_hitNormalLocal, a_bNormalInWorld), 0.0f),
		            a_rResult.m_hitFraction, -1, -1};
		if (a_rResult.m_localShapeInfo) {
			oHit.m_iPart = a_rResult.m_localShapeInfo->m_shapePart;
			oHit.m_iTriangle = a_rResult.m_localShapeInfo->m_triangleIndex;
		}
		m_rHits.Add(oHit);
		m_closestHitFraction = m_rHits.GetCutOff(1.0f);
		return m_closestHitFraction;
	}

	KitHitList& m_rHits;
};

struct CastVisitor : public Candidates
{
	CastVisitor(KitWorld& a_rWorld, TUINT32 a_uiWord, const btConvexShape* a_pShape, const btTransform& a_rFrom,
	            const btTransform& a_rTo, TFLOAT a_fTolerance, CastCollector& a_rCollector)
	    : Candidates(a_rWorld, a_uiWord), m_pShape(a_pShape), m_oFrom(a_rFrom), m_oTo(a_rTo), m_fTolerance(a_fTolerance),
	      m_rCollector(a_rCollector)
	{}

	// The candidate has passed the filter in process already. The tolerance goes to Bullet as the
	// penetration the cast may allow.
	void Visit(btCollisionObject* a_pObject) override
	{
		btWorld::objectQuerySingle(m_pShape, m_oFrom, m_oTo, a_pObject, a_pObject->getCollisionShape(),
		                           a_pObject->getWorldTransform(), m_rCollector, m_fTolerance);
	}

	const btConvexShape* m_pShape;
	btTransform m_oFrom;
	btTransform m_oTo;
	TFLOAT m_fTolerance;
	CastCollector& m_rCollector;
};

// Contact points of the query object against others; a_fLimit excludes points at or beyond it.
struct PointCollector : public btWorld::ContactResultCallback
{
	PointCollector(const btCollisionObject* a_pQuery, TFLOAT a_fLimit) : m_pQuery(a_pQuery), m_fLimit(a_fLimit)
	{
		// A positive limit makes Bullet report points across a gap as well, not just overlaps.
		m_closestDistanceThreshold = a_fLimit > 0.0f ? a_fLimit : 0.0f;
	}

	btScalar addSingleResult(btManifoldPoint& a_rPoint, const btCollisionObjectWrapper* a_pA, int a_iPartA, int a_iIndexA,
	                         const btCollisionObjectWrapper* a_pB, int a_iPartB, int a_iIndexB) override
	{
		// Distances are negative where the shapes overlap. With a limit of 0, a point at -0.01 is
		// kept and one at exactly 0 is dropped; with a limit of 0.1, a gap of 0.05 is kept.
		if (a_rPoint.getDistance() >= m_fLimit) return 0;
		// The normal points from B to A: the query side is made A.
		TBOOL bQueryIsA = a_pA->getCollisionObject() == m_pQuery;
		const btCollisionObject* pOther = bQueryIsA ? a_pB->getCollisionObject() : a_pA->getCollisionObject();
		// Point, part and triangle come from the other body, and the normal points from it to the
		// query object, whichever side Bullet put the query on.
		KitHit oHit{KitRigidBody::Of(pOther),
		            FromBullet(bQueryIsA ? a_rPoint.getPositionWorldOnB() : a_rPoint.getPositionWorldOnA(), 1.0f),
		            FromBullet(bQueryIsA ? a_rPoint.m_normalWorldOnB : -a_rPoint.m_normalWorldOnB, 0.0f),
		            a_rPoint.getDistance(), bQueryIsA ? a_iPartB : a_iPartA, bQueryIsA ? a_iIndexB : a_iIndexA};
		if (oHit.m_pBody) Take(oHit);
		return 0;
	}

	virtual void Take(const KitHit& a_rHit) = 0;

	const btCollisionObject* m_pQuery;
	TFLOAT m_fLimit;
};

// Each contact point becomes a hit of its own, so one body can take several places in the list.
struct ClosestPoints : public PointCollector
{
	ClosestPoints(const btCollisionObject* a_pQuery, TFLOAT a_fTolerance, KitHitList& a_rHits)
	    : PointCollector(a_pQuery, a_fTolerance), m_rHits(a_rHits)
	{}
	void Take(const KitHit& a_rHit) override { m_rHits.Add(a_rHit); }
	KitHitList& m_rHits;
};

struct Penetrations : public PointCollector
{
	Penetrations(const btCollisionObject* a_pQuery, KitRigidBody** a_ppOut, TINT a_iMax)
	    : PointCollector(a_pQuery, 0.0f), m_ppOut(a_ppOut), m_iMax(a_iMax), m_iCount(0)
	{}

	// A body can report many points, so it is looked up before it is stored: points on bodies 1, 2
	// and 1 give two entries. The entries stand in the order found, and once the array is full,
	// further bodies are dropped.
	void Take(const KitHit& a_rHit) override
	{
		if (m_iCount >= m_iMax) return;
		for (TINT i = 0; i < m_iCount; i++) {
			if (m_ppOut[i] == a_rHit.m_pBody) return;
		}
		m_ppOut[m_iCount++] = a_rHit.m_pBody;
	}

	KitRigidBody** m_ppOut;
	TINT m_iMax;
	TINT m_iCount;
};

struct PairVisitor : public Candidates
{
	PairVisitor(KitWorld& a_rWorld, TUINT32 a_uiWord, btCollisionObject* a_pQuery, PointCollector& a_rCollector)
	    : Candidates(a_rWorld, a_uiWord), m_pQuery(a_pQuery), m_rCollector(a_rCollector)
	{}

	void Visit(btCollisionObject* a_pObject) override
	{
		m_rWorld.GetBulletWorld()->contactPairTest(m_pQuery, a_pObject, m_rCollector);
	}

	btCollisionObject* m_pQuery;
	PointCollector& m_rCollector;
};

// The box grows by the margin on every side, or bodies within the tolerance but not touching the
// query's bounds would be missed: with a margin of 0.5, bounds from 0 to 1 become -0.5 to 1.5.
void RunPairs(KitWorld& a_rWorld, TUINT32 a_uiWord, btCollisionObject* a_pQuery, TFLOAT a_fMargin,
              PointCollector& a_rCollector)
{
	btVector3 vMin, vMax;
	a_pQuery->getCollisionShape()->getAabb(a_pQuery->getWorldTransform(), vMin, vMax);
	btVector3 vMargin(a_fMargin, a_fMargin, a_fMargin);
	PairVisitor oVisitor(a_rWorld, a_uiWord, a_pQuery, a_rCollector);
	oVisitor.Run(vMin - vMargin, vMax + vMargin);
}

TINT RunCast(KitWorld& a_rWorld, TUINT32 a_uiWord, const btCollisionShape* a_pShape, const btTransform& a_rFrom,
             const KitVector4& a_rvTo, TFLOAT a_fTolerance, KitHitList& a_rHits)
{
	// This check makes the cast to btConvexShape below valid; another kind of shape gives 0 and
	// leaves the list untouched.
	if (!a_pShape->isConvex()) return 0;
	// The rotation is the same at both ends, so the box around the start and end bounds covers the
	// whole sweep: a shape from -1 to 1 on x that moves from x = 0 to x = 10 gives -1 to 11.
	btTransform oTo(a_rFrom.getBasis(), ToBullet(a_rvTo));
	btVector3 vMinA, vMaxA, vMinB, vMaxB;
	a_pShape->getAabb(a_rFrom, vMinA, vMaxA);
	a_pShape->getAabb(oTo, vMinB, vMaxB);
	vMinA.setMin(vMinB);
	vMaxA.setMax(vMaxB);
	CastCollector oCollector(a_rHits);
	CastVisitor oVisitor(a_rWorld, a_uiWord, static_cast<const btConvexShape*>(a_pShape), a_rFrom, oTo, a_fTolerance,
	                     oCollector);
	oVisitor.Run(vMinA, vMaxA);
	return a_rHits.GetCount();
}

// A query shape as a collision object of the call; it joins no world.
struct QueryObject
{
	// The shape is only borrowed: it must not be null and must stay alive until the query ends.
	explicit QueryObject(const KitShapeQuery& a_rQuery)
	{
		m_oObject.setCollisionShape(a_rQuery.m_pShape->GetBulletShape());
		m_oObject.setWorldTransform(ToBullet(a_rQuery.m_oTransform));
	}
	btCollisionObject m_oObject;
};

} // namespace

void KitHitList::Add(const KitHit& a_rHit)
{
	if (m_iMax <= 0) return;
	TINT i = m_iCount;
	if (m_iCount < m_iMax) {
		m_iCount++;
	} else {
		// A full list refuses a hit that is no nearer than its last one, so on a tie the earlier
		// hit stays.
		if (m_pHits[m_iMax - 1].m_fDistance <= a_rHit.m_fDistance) return;
		i = m_iMax - 1;
	}
	// Insertion from the back: equal distances keep the order they came in.
	for (; i > 0 && m_pHits[i - 1].m_fDistance > a_rHit.m_fDistance; i--) m_pHits[i] = m_pHits[i - 1];
	m_pHits[i] = a_rHit;
}

// Until the list is full any hit within the limit is still wanted. A list for 2 hits that holds
// 0.3 and 0.6 answers 0.6; with 0.3 alone it answers a_fLimit.
TFLOAT KitHitList::GetCutOff(TFLOAT a_fLimit) const
{
	return m_iCount == m_iMax && m_iMax > 0 ? m_pHits[m_iMax - 1].m_fDistance : a_fLimit;
}

TINT CastRay(KitWorld& a_rWorld, const KitRayInput& a_rRay, const KitPhantom* a_pPhantom, KitHitList& a_rHits)
{
	RayCollector oCollector(a_rWorld, a_rRay, a_rHits);
	// Only a box phantom of this same world narrows the ray. With a shape phantom, one of another
	// world or none, the ray runs through the whole world and the phantom's word plays no part.
	if (a_pPhantom && a_pPhantom->IsAABB() && a_pPhantom->GetWorld() == &a_rWorld) {
		KitVector4 vMin, vMax;
		a_pPhantom->GetAABB(vMin, vMax);
		RayThroughPhantom oVisitor(oCollector, a_pPhantom->GetCollisionFilterInfo());
		oVisitor.Run(ToBullet(vMin), ToBullet(vMax));
	} else {
		a_rWorld.GetBulletWorld()->rayTest(ToBullet(a_rRay.m_vFrom), ToBullet(a_rRay.m_vTo), oCollector);
	}
	return a_rHits.GetCount();
}

// a_rvTo is the end position in the world, not an offset from the start.
TINT LinearCast(KitWorld& a_rWorld, const KitShapeQuery& a_rQuery, const KitVector4& a_rvTo, TFLOAT a_fTolerance,
                KitHitList& a_rHits)
{
	return RunCast(a_rWorld, a_rQuery.m_uiFilterInfo, a_rQuery.m_pShape->GetBulletShape(), ToBullet(a_rQuery.m_oTransform),
	               a_rvTo, a_fTolerance, a_rHits);
}

TINT GetClosestPoints(KitWorld& a_rWorld, const KitShapeQuery& a_rQuery, TFLOAT a_fTolerance, KitHitList& a_rHits)
{
	QueryObject oQuery(a_rQuery);
	// The collector tells the query side by the address of this object, so oQuery has to outlive
	// it.
	ClosestPoints oCollector(&oQuery.m_oObject, a_fTolerance, a_rHits);
	RunPairs(a_rWorld, a_rQuery.m_uiFilterInfo, &oQuery.m_oObject, a_fTolerance, oCollector);
	return a_rHits.GetCount();
}

TINT GetPenetrations(KitWorld& a_rWorld, const KitShapeQuery& a_rQuery, KitRigidBody** a_ppOut, TINT a_iMax)
{
	QueryObject oQuery(a_rQuery);
	Penetrations oCollector(&oQuery.m_oObject, a_ppOut, a_iMax);
	// No margin is needed here, since bodies that overlap the shape also meet its bounds.
	RunPairs(a_rWorld, a_rQuery.m_uiFilterInfo, &oQuery.m_oObject, 0.0f, oCollector);
	return oCollector.m_iCount;
}

TINT LinearCast(const KitPhantom& a_rPhantom, const KitVector4& a_rvTo, TFLOAT a_fTolerance, KitHitList& a_rHits)
{
	btCollisionObject* pObject = a_rPhantom.GetBulletObject();
	// A box phantom has no collision object to cast, and one outside a world has nothing to meet;
	// both give 0 and leave the list as it was.
	if (a_rPhantom.GetWorld() == TNULL || pObject == TNULL) return 0;
	return RunCast(*a_rPhantom.GetWorld(), a_rPhantom.GetCollisionFilterInfo(), pObject->getCollisionShape(),
	               pObject->getWorldTransform(), a_rvTo, a_fTolerance, a_rHits);
}

TINT GetClosestPoints(const KitPhantom& a_rPhantom, TFLOAT a_fTolerance, KitHitList& a_rHits)
{
	btCollisionObject* pObject = a_rPhantom.GetBulletObject();
	if (a_rPhantom.GetWorld() == TNULL || pObject == TNULL) return 0;
	// The phantom's own object serves as the query object, so no temporary one is made.
	ClosestPoints oCollector(pObject, a_fTolerance, a_rHits);
	RunPairs(*a_rPhantom.GetWorld(), a_rPhantom.GetCollisionFilterInfo(), pObject, a_fTolerance, oCollector);
	return a_rHits.GetCount();
}

TINT GetPenetrations(const KitPhantom& a_rPhantom, KitRigidBody** a_ppOut, TINT a_iMax)
{
	btCollisionObject* pObject = a_rPhantom.GetBulletObject();
	if (a_rPhantom.GetWorld() == TNULL || pObject == TNULL) return 0;
	Penetrations oCollector(pObject, a_ppOut, a_iMax);
	RunPairs(*a_rPhantom.GetWorld(), a_rPhantom.GetCollisionFilterInfo(), pObject, 0.0f, oCollector);
	return oCollector.m_iCount;
}

// Gives the corners in the mesh's own space, so the caller applies the body's transform. On a
// false answer a_avOut is not written.
TBOOL GetMeshTriangle(const KitShape* a_pShape, TINT a_iPart, TINT a_iTriangle, KitVector4 a_avOut[3])
{
	if (a_pShape == TNULL || a_pShape->GetType() != KitShape::TYPE_MOPP) return TFALSE;
	const btStridingMeshInterface* pMesh =
	    static_cast<const btBvhTriangleMeshShape*>(a_pShape->GetBulletShape())->getMeshInterface();
	// The part is checked before the lock, which uses it as an index. The upper bound of the
	// triangle number is known only once the lock has returned iNumFaces.
	if (a_iPart < 0 || a_iPart >= pMesh->getNumSubParts() || a_iTriangle < 0) return TFALSE;

	const unsigned char* pVertices;
	const unsigned char* pIndices;
	int iNumVertices, iVertexStride, iIndexStride, iNumFaces;
	PHY_ScalarType eVertexType, eIndexType;
	pMesh->getLockedReadOnlyVertexIndexBase(&pVertices, iNumVertices, eVertexType, iVertexStride, &pIndices, iIndexStride,
	                                        iNumFaces, eIndexType, a_iPart);
	// The kit's meshes hold float vertices and 32-bit indices only.
	TBOOL bFound = a_iTriangle < iNumFaces && eVertexType == PHY_FLOAT && eIndexType == PHY_INTEGER;
	if (bFound) {
		// Strides are in bytes: with 12 bytes a triangle, number 4 starts at byte 48.
		const TINT32* piCorners = reinterpret_cast<const TINT32*>(pIndices + size_t(a_iTriangle) * iIndexStride);
		for (TINT i = 0; i < 3; i++) {
			const TFLOAT* pf = reinterpret_cast<const TFLOAT*>(pVertices + size_t(piCorners[i]) * iVertexStride);
			a_avOut[i] = {pf[0], pf[1], pf[2], 1.0f};
		}
	}
	// The unlock runs whether or not the triangle was found, so it matches the lock on both
	// outcomes.
	pMesh->unLockReadOnlyVertexBase(a_iPart);
	return bFound;
}

} // namespace PhysicsKit
