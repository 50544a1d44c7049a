// Collision queries of the physics manager: rays, shape contacts, sweeps and overlaps in the
// current world, directly or through a query helper.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsCollisionFilter.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsHFContainer.h"
#include "engine/Physics/TPhysicsHeightFieldShape.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "platform/physics/KitPhantom.h"
#include "platform/physics/KitQuery.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"

namespace Varen {

namespace {

using PhysicsKit::KitHit;
using PhysicsKit::KitHitList;
using PhysicsKit::KitPhantom;
using PhysicsKit::KitShape;
using Filter = TPhysicsManagerCollisionFilter;

// Shorter rays give no hit and no assert.
constexpr TFLOAT MIN_RAY_LENGTH = 0.0001f;
constexpr TFLOAT SHAPE_TOLERANCE = 0.001f;  // closest-point distance below which contacts count
constexpr TFLOAT HELPER_TOLERANCE = 0.001f; // a helper this close to the query transform stays put
constexpr TFLOAT SWEEP_TOLERANCE = 1.1920929e-7f;
constexpr TINT STACK_HITS = 32;

// Hits of one query: on the stack up to STACK_HITS, else from the heap.
class HitBuffer
{
public:
	// Up to 32 hits use the array inside the object, 33 or more a heap block. Callers have already
	// turned away counts of zero and below, so a_iMax is positive here.
	explicit HitBuffer(TINT a_iMax)
	    : m_pHeap(a_iMax > STACK_HITS ? new KitHit[a_iMax] : TNULL), m_oList(m_pHeap ? m_pHeap : m_aStack, a_iMax)
	{}
	~HitBuffer() { delete[] m_pHeap; }
	// The list points into this object's own array or heap block. A copy would share that storage
	// and free the block twice.
	HitBuffer(const HitBuffer&) = delete;
	HitBuffer& operator=(const HitBuffer&) = delete;

	KitHitList& List() { return m_oList; }
	const KitHit& operator[](TINT a_i) const { return (m_pHeap ? m_pHeap : m_aStack)[a_i]; }

private:
	KitHit m_aStack[STACK_HITS];
	// Declared before m_oList on purpose: members are initialised in this order, and the list's
	// initialiser reads the pointer.
	KitHit* m_pHeap;
	KitHitList m_oList;
};

// The kit shape of a shape query without a helper, released when it goes out of scope.
class QueryShape
{
public:
	// Takes over the one reference that CreateShape returns. The object has to outlive the kit
	// call that uses Get().
	explicit QueryShape(const TShapeBaseClass& a_rData) : m_pShape(TPhysicsManager::CreateShape(a_rData)) {}
	~QueryShape()
	{
		if (m_pShape) m_pShape->RemoveReference();
	}
	// A copy would give back the same reference a second time.
	QueryShape(const QueryShape&) = delete;
	QueryShape& operator=(const QueryShape&) = delete;

	KitShape* Get() const { return m_pShape; }

private:
	KitShape* m_pShape;
};

// Gives a contact a defined "no hit" state: no body and a normal pointing down. The fraction,
// triangle and surface fields are not touched.
void ResetContact(TPhysicsContact& a_rContact)
{
	a_rContact.m_vPosition = TVector4(0, 0, 0, 1);
	a_rContact.m_vNormal = TVector4(0, -1, 0, 1);
	a_rContact.m_pBody = TNULL;
}

// Fields every hit writes; the triangle lookup then refines them.
TBOOL WriteContact(TPhysicsContact& a_rOut, const KitHit& a_rHit, const TVector4& a_rvPosition)
{
	// Must be set before the triangle lookup, which for a height field finds its cell from this
	// position.
	a_rOut.m_vPosition = a_rvPosition;
	a_rOut.m_vNormal = FromKitVector(a_rHit.m_vNormal, 1.0f);
	a_rOut.m_fFraction = a_rHit.m_fDistance;
	a_rOut.m_pBody = ContainerOf(a_rHit.m_pBody);
	// The kit's normal is the fallback, kept when the lookup finds no triangle.
	a_rOut.m_vSurfaceNormal = a_rOut.m_vNormal;
	// TTRUE means a mesh material supplied the surface flags. Otherwise they come from the body as
	// a whole.
	TBOOL bMaterial = TPhysicsManager::GetTriangleContactInfo(a_rOut.m_pBody, a_rHit.m_iPart, a_rHit.m_iTriangle, a_rOut);
	if (!bMaterial) a_rOut.m_uiSurfaceFlags = TPhysicsManager::GetSurfaceFlags(a_rOut.m_pBody);
	return bMaterial;
}

// Turns a kit ray hit into a contact. The kit's distance is used as a fraction of the ray: from x
// = 0 to x = 8, a value of 0.25 puts the hit at x = 2.
void WriteRayContact(TPhysicsContact& a_rOut, const KitHit& a_rHit, const TPhysicsRay& a_rRay)
{
	TVector4 vPosition;
	vPosition.Lerp4(a_rRay.m_vStart, a_rRay.m_vEnd, a_rHit.m_fDistance);
	// The triangle's normal replaces the kit's only when a mesh material was found. In the other
	// cases m_vNormal stays the kit's, even if a triangle was filled in.
	if (WriteContact(a_rOut, a_rHit, vPosition)) a_rOut.m_vNormal = a_rOut.m_vSurfaceNormal;
}

// Shape contacts take the position from the kit and keep its normal; the triangle's normal is
// found only in m_vSurfaceNormal.
void WriteShapeContact(TPhysicsContact& a_rOut, const KitHit& a_rHit)
{
	WriteContact(a_rOut, a_rHit, FromKitVector(a_rHit.m_vPosition, 1.0f));
}

// Compares x, y and z of all four rows, so rotation counts as well as position. One component off
// by more than the tolerance is enough to fail.
TBOOL IsNear(const PhysicsKit::KitTransform& a_rA, const PhysicsKit::KitTransform& a_rB)
{
	for (TINT i = 0; i < 4; i++) {
		const PhysicsKit::KitVector4& a = a_rA.m_aRows[i];
		const PhysicsKit::KitVector4& b = a_rB.m_aRows[i];
		if (TMath::Abs(a.x - b.x) > HELPER_TOLERANCE || TMath::Abs(a.y - b.y) > HELPER_TOLERANCE ||
		    TMath::Abs(a.z - b.z) > HELPER_TOLERANCE)
			return TFALSE;
	}
	return TTRUE;
}

// Moves the helper only when needed. The comparison is with where the helper really stands, so
// small steps add up: after moves of 0.0004 each, the third is 0.0012 away and sets the transform.
void MoveHelper(KitPhantom* a_pHelper, const TMatrix44& a_rTransform)
{
	PhysicsKit::KitTransform oTarget = ToKitTransform(a_rTransform);
	if (!IsNear(a_pHelper->GetTransform(), oTarget)) a_pHelper->SetTransform(oTarget);
}

} // namespace

// The bounds are inclusive, and w is ignored. A point exactly on a face is inside.
TBOOL TPhysicsManager::IsPointInAABB(const TVector4& a_rvPoint, const TVector4& a_rvMin, const TVector4& a_rvMax)
{
	return a_rvMin.x <= a_rvPoint.x && a_rvPoint.x <= a_rvMax.x && a_rvMin.y <= a_rvPoint.y && a_rvPoint.y <= a_rvMax.y &&
	       a_rvMin.z <= a_rvPoint.z && a_rvPoint.z <= a_rvMax.z;
}

// Testing both ends is enough: the world box is convex, so the segment between them is inside too.
TBOOL TPhysicsManager::IsRayInWorld(const TPhysicsRay& a_rRay) const
{
	return IsPointInAABB(a_rRay.m_vStart, m_initData.m_vWorldMin, m_initData.m_vWorldMax) &&
	       IsPointInAABB(a_rRay.m_vEnd, m_initData.m_vWorldMin, m_initData.m_vWorldMax);
}

// Looks at the translation alone. Rotation and the size of the shape play no part.
TBOOL TPhysicsManager::IsTransformInWorld(const TMatrix44& a_rTransform) const
{
	return IsPointInAABB(a_rTransform.GetTranslation(), m_initData.m_vWorldMin, m_initData.m_vWorldMax);
}

// The target is a world position, not an offset from the start, and is tested as such.
TBOOL TPhysicsManager::IsSweepInWorld(const TMatrix44& a_rTransform, const TVector4& a_rvTarget) const
{
	return IsTransformInWorld(a_rTransform) && IsPointInAABB(a_rvTarget, m_initData.m_vWorldMin, m_initData.m_vWorldMax);
}

// Refines a contact with the triangle that was hit. The result says only whether material flags
// were written: on TFALSE the triangle and its normal may still have been filled in, so the caller
// must not take it for "no triangle".
TBOOL TPhysicsManager::GetTriangleContactInfo(const TPhysicsObjectContainer* a_pBody, TINT a_iPart, TINT a_iTriangle,
                                              TPhysicsContact& a_rContact)
{
	// Comes before the index test, since a height field does not use the kit's triangle index at
	// all.
	if (a_pBody != TNULL && a_pBody->m_uiShapeType == TPhysicsObjectContainer::SHAPE_HEIGHTFIELD) {
		GetHeightFieldTriangle(a_pBody, a_rContact);
		return TFALSE;
	}
	if (a_iTriangle < 0 || a_pBody == TNULL || a_pBody->m_geom == TNULL) return TFALSE;
	PhysicsKit::KitVector4 avCorners[3];
	// The corners come in the body's space; the loop below brings them into the world through the
	// body's transform.
	if (!PhysicsKit::GetMeshTriangle(a_pBody->m_geom, a_iPart, a_iTriangle, avCorners)) return TFALSE;
	for (TINT i = 0; i < 3; i++)
		TMatrix44::TransformVector(a_rContact.m_avTriangle[i], *a_pBody->m_pTransform, FromKitVector(avCorners[i], 1.0f));
	const TVector4* v = a_rContact.m_avTriangle;
	// The winding decides the side: corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (-1, 0, 0) x (1,
	// -1, 0) = (0, 0, 1). Swapping two corners would turn it round.
	a_rContact.m_vSurfaceNormal.CrossProduct(v[0] - v[1], v[1] - v[2]);
	a_rContact.m_vSurfaceNormal.Normalise();
	a_rContact.m_vSurfaceNormal.w = 1.0f;

	// The flip bits and materials are looked up by triangle index alone, in a mesh container.
	// Another shape type or another part keeps the triangle found so far and ends here.
	if (a_pBody->m_uiShapeType != TPhysicsObjectContainer::SHAPE_MESH || a_iPart != 0) return TFALSE;
	const TPhysicsMeshContainer* pMesh = static_cast<const TPhysicsMeshContainer*>(a_pBody->m_pShapeData);
	// A flipped triangle has its normal negated; the order of the stored corners is not changed.
	if (pMesh->IsTriangleFlipped(a_iTriangle)) {
		TVector4& n = a_rContact.m_vSurfaceNormal;
		n.Set(-n.x, -n.y, -n.z, n.w);
	}
	const TPhysicsMeshMaterial* pMaterial = pMesh->GetTriangleMaterial(a_iTriangle);
	if (pMaterial == TNULL) return TFALSE;
	a_rContact.m_uiSurfaceFlags = pMaterial->m_uiSurfaceFlags;
	return TTRUE;
}

// Finds the grid triangle under the contact position, which must already be set. If there is no
// data, no transform or no cell, the contact keeps the kit normal it was given.
void TPhysicsManager::GetHeightFieldTriangle(const TPhysicsObjectContainer* a_pBody, TPhysicsContact& a_rContact)
{
	const TPhysicsHFContainer* pContainer = static_cast<const TPhysicsHFContainer*>(a_pBody->m_pShapeData);
	if (pContainer == TNULL || a_pBody->m_pTransform == TNULL) return;
	// The kit reports no usable triangle for a height field: the cell under the hit point is
	// looked up in the grid instead.
	TVector4 vLocal;
	// The grid is searched in its own space, so the world position goes through the inverse
	// transform first. The corners go back through the body's transform.
	TMatrix44::TransformVector(vLocal, pContainer->m_oInverseTransform, a_rContact.m_vPosition);
	TVector4 avCorners[3];
	if (!TPhysicsHeightFieldShape(pContainer).GetCellTriangle(vLocal, avCorners)) return;
	for (TINT i = 0; i < 3; i++) TMatrix44::TransformVector(a_rContact.m_avTriangle[i], *a_pBody->m_pTransform, avCorners[i]);
	const TVector4* v = a_rContact.m_avTriangle;
	TVector4& n = a_rContact.m_vSurfaceNormal;
	n.CrossProduct(v[0] - v[1], v[1] - v[2]);
	n.Normalise();
	// Facing the grid's up, the side its heights rise to.
	if (TVector4::DotProduct3(n, a_pBody->m_pTransform->AsBasisVector4(1)) < 0.0f) n.Set(-n.x, -n.y, -n.z, 0.0f);
	// Set after the flip, which writes 0 into w, so both ways end with 1.
	n.w = 1.0f;
}

// Casts a ray in the current world and returns how many contacts were written. An early return
// leaves the output as it was; past those checks all slots are reset, so the ones beyond the count
// read as "no hit".
TINT TPhysicsManager::CollideRay(const TPhysicsRay& a_rRay, TPhysicsContact* a_pOut, TINT a_iMaxHits,
                                 TPhysicsPhantomContainer* a_pHelper)
{
	if (!IsRayInWorld(a_rRay)) {
		TASSERT_MSG(TFALSE, "TPhysicsManager::CollideRay - ray cast is either wholely or partially outside the world, returning no collision.\n");
		return 0;
	}
	if ((a_rRay.m_vEnd - a_rRay.m_vStart).Magnitude() < MIN_RAY_LENGTH || a_pOut == TNULL || a_iMaxHits <= 0) return 0;
	for (TINT i = 0; i < a_iMaxHits; i++) ResetContact(a_pOut[i]);

	PhysicsKit::KitRayInput oRay{ToKitVector(a_rRay.m_vStart, 1.0f), ToKitVector(a_rRay.m_vEnd, 1.0f),
	                             Filter::TestFlagsWord(a_rRay.m_uiCollisionLayer)};
	HitBuffer oHits(a_iMaxHits);
	// The filter travels with the ray even when a helper is used. A helper that does not fit
	// becomes TNULL here.
	TINT iCount = PhysicsKit::CastRay(*m_apWorlds[m_iCurrentWorld], oRay, RayHelperOf(a_pHelper), oHits.List());
	for (TINT i = 0; i < iCount; i++) WriteRayContact(a_pOut[i], oHits[i], a_rRay);
	return iCount;
}

// Asks for one hit only. On TFALSE the contact is either reset or, after an early return,
// unchanged.
TBOOL TPhysicsManager::CollideRay(const TPhysicsRay& a_rRay, TPhysicsContact& a_rOut, TPhysicsPhantomContainer* a_pHelper)
{
	return CollideRay(a_rRay, &a_rOut, 1, a_pHelper) == 1;
}

// Collects contacts of a shape at rest. Unlike the ray query it does not reset the output: slots
// past the returned count keep their old contents.
TINT TPhysicsManager::CollideShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
                                   TPhysicsContact* a_pOut, TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper)
{
	// The same test CreateShape makes. It also runs when a helper is used, so a helper does not
	// widen the supported types.
	if (!CanCreateShape(a_rShape)) return 0;
	if (!IsTransformInWorld(a_rTransform)) {
		TASSERT_MSG(TFALSE, "TPhysicsManager::CollideShape - shape is either wholely or partially outside the world, returning no collision.\n");
		return 0;
	}
	if (a_pOut == TNULL || a_iMaxHits <= 0) return 0;

	HitBuffer oHits(a_iMaxHits);
	TINT iCount;
	// With a helper neither a_rShape nor a_uiTestFlags reaches the kit: the phantom's own shape
	// and filter decide the result.
	if (KitPhantom* pHelper = ShapeHelperOf(a_pHelper)) {
		MoveHelper(pHelper, a_rTransform);
		iCount = PhysicsKit::GetClosestPoints(*pHelper, PhysicsKit::KIT_WORLD_COLLISION_TOLERANCE, oHits.List());
	} else {
		QueryShape oShape(a_rShape);
		PhysicsKit::KitShapeQuery oQuery{oShape.Get(), ToKitTransform(a_rTransform),
		                                 Filter::TestFlagsWord(a_uiTestFlags)};
		iCount = PhysicsKit::GetClosestPoints(*m_apWorlds[m_iCurrentWorld], oQuery, SHAPE_TOLERANCE, oHits.List());
	}
	// The conversion runs after the temporary shape is gone; it needs only the hits and the bodies
	// they name.
	for (TINT i = 0; i < iCount; i++) WriteShapeContact(a_pOut[i], oHits[i]);
	return iCount;
}

TBOOL TPhysicsManager::CollideShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
                                    TPhysicsContact& a_rOut, TPhysicsPhantomContainer* a_pHelper)
{
	return CollideShape(a_rShape, a_rTransform, a_uiTestFlags, &a_rOut, 1, a_pHelper) == 1;
}

// Moves a shape in a straight line from a_rStart to the world position a_rvTarget, keeping the
// rotation given by the start. Output slots past the count are not written.
TINT TPhysicsManager::SweepShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget,
                                 TUINT32 a_uiTestFlags, TPhysicsContact* a_pOut, TINT a_iMaxHits,
                                 TPhysicsPhantomContainer* a_pHelper)
{
	if (!CanCreateShape(a_rShape)) return 0;
	if (!IsSweepInWorld(a_rStart, a_rvTarget)) {
		TASSERT_MSG(TFALSE, "TPhysicsManager::SweepShape - swept shape is either wholely or partially outside the world, returning no collision.\n");
		return 0;
	}
	if (a_pOut == TNULL || a_iMaxHits <= 0) return 0;

	HitBuffer oHits(a_iMaxHits);
	PhysicsKit::KitVector4 vTarget = ToKitVector(a_rvTarget, 1.0f);
	TINT iCount;
	if (KitPhantom* pHelper = ShapeHelperOf(a_pHelper)) {
		// The start is set exactly, without the tolerance of MoveHelper. The helper stays at the
		// start afterwards, not at the target.
		pHelper->SetTransform(ToKitTransform(a_rStart));
		iCount = PhysicsKit::LinearCast(*pHelper, vTarget, SWEEP_TOLERANCE, oHits.List());
	} else {
		QueryShape oShape(a_rShape);
		PhysicsKit::KitShapeQuery oQuery{oShape.Get(), ToKitTransform(a_rStart),
		                                 Filter::TestFlagsWord(a_uiTestFlags)};
		iCount = PhysicsKit::LinearCast(*m_apWorlds[m_iCurrentWorld], oQuery, vTarget, SWEEP_TOLERANCE, oHits.List());
	}
	for (TINT i = 0; i < iCount; i++) WriteShapeContact(a_pOut[i], oHits[i]);
	return iCount;
}

TBOOL TPhysicsManager::SweepShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget,
                                  TUINT32 a_uiTestFlags, TPhysicsContact& a_rOut, TPhysicsPhantomContainer* a_pHelper)
{
	return SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiTestFlags, &a_rOut, 1, a_pHelper) == 1;
}

// Reports which bodies a shape overlaps, without contact points. As in CollideShape, a fitting
// helper replaces both the shape and the flags.
TINT TPhysicsManager::IntersectShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
                                     TPhysicsObjectContainer** a_ppOut, TINT a_iMax, TPhysicsPhantomContainer* a_pHelper)
{
	if (!CanCreateShape(a_rShape)) return 0;
	if (!IsTransformInWorld(a_rTransform)) {
		TASSERT_MSG(TFALSE, "TPhysicsManager::IntersectShape - shape is either wholely or partially outside the world, returning no collision.\n");
		return 0;
	}
	if (a_ppOut == TNULL || a_iMax <= 0) return 0;

	PhysicsKit::KitRigidBody* apStack[STACK_HITS];
	// Same limit as HitBuffer: 32 pointers fit on the stack, 33 go to the heap.
	PhysicsKit::KitRigidBody** ppBodies = a_iMax > STACK_HITS ? new PhysicsKit::KitRigidBody*[a_iMax] : apStack;
	TINT iCount;
	if (KitPhantom* pHelper = ShapeHelperOf(a_pHelper)) {
		MoveHelper(pHelper, a_rTransform);
		iCount = PhysicsKit::GetPenetrations(*pHelper, ppBodies, a_iMax);
	} else {
		QueryShape oShape(a_rShape);
		PhysicsKit::KitShapeQuery oQuery{oShape.Get(), ToKitTransform(a_rTransform),
		                                 Filter::TestFlagsWord(a_uiTestFlags)};
		iCount = PhysicsKit::GetPenetrations(*m_apWorlds[m_iCurrentWorld], oQuery, ppBodies, a_iMax);
	}
	for (TINT i = 0; i < iCount; i++) a_ppOut[i] = ContainerOf(ppBodies[i]);
	// Only the heap block may be freed. There is no return between the allocation and this line,
	// and a new one would have to free it too.
	if (ppBodies != apStack) delete[] ppBodies;
	return iCount;
}

// a_ppOut points to a single slot here, which is written only when the result is TTRUE.
TBOOL TPhysicsManager::IntersectShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
                                      TPhysicsObjectContainer** a_ppOut, TPhysicsPhantomContainer* a_pHelper)
{
	return IntersectShape(a_rShape, a_rTransform, a_uiTestFlags, a_ppOut, 1, a_pHelper) == 1;
}

} // namespace Varen
