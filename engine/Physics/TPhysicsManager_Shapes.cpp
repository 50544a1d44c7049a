/*
 * Gives bodies their shape data and turns such data into kit shapes. The setters shrink the sizes,
 * fetch shared data from TPhysicsShapeCache and store it through SetShape, or append a placed
 * child through AddChild and AddCSGChild. BuildKitShape later reads the stored type and data and
 * produces the kit shape, its mass properties and a penetration value, so a shape must have been
 * set on the body first. CreateShape is a separate path that builds from plain data, without a
 * body. Either way the caller receives one reference and has to give it back.
 */
#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsHeightFieldShape.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsShapeCache.h"
#include "platform/physics/KitShape.h"

namespace Varen {

namespace {

using PhysicsKit::KitShape;
using PhysicsKit::KitVector4;

// The kit keeps a skin around each shape; the stored sizes leave room for it.
TFLOAT ReduceRound(TFLOAT a_fValue, TFLOAT a_fAbove)
{
	// The comparison is strict, so a value equal to the limit is stored unchanged. For spheres the
	// limit is the amount subtracted, which keeps a reduced radius above zero.
	return a_fValue > a_fAbove ? a_fValue - TPhysicsManager::KIT_ROUND_RADIUS : a_fValue;
}

TFLOAT ReduceConvex(TFLOAT a_fValue)
{
	// Limit and amount are the same, so a reduced size cannot reach zero; sizes up to the radius
	// are kept as they are.
	return a_fValue > TPhysicsManager::KIT_CONVEX_RADIUS ? a_fValue - TPhysicsManager::KIT_CONVEX_RADIUS : a_fValue;
}

TVector4 ReduceBox(const TVector4& a_rvHalfExtents)
{
	// Each axis is decided on its own: a thin box may keep one extent and have the other two
	// reduced.
	return TVector4(ReduceConvex(a_rvHalfExtents.x), ReduceConvex(a_rvHalfExtents.y), ReduceConvex(a_rvHalfExtents.z),
	                a_rvHalfExtents.w);
}

void SetShape(TPhysicsObjectContainer* a_pBody, TUINT16 a_uiType, void* a_pData, TFLOAT a_fRadius)
{
	// A full cache gives no data; the body keeps the shape it had.
	if (a_pData == TNULL) return;
	// The new data was fetched by the caller before the old is let go. If both are the same cache
	// entry, it is not dropped in between.
	TPhysicsObjectContainer::ReleaseShapeData(a_pBody, a_pBody->m_uiShapeType, a_pBody->m_pShapeData);
	// Type and data must change together, because BuildKitShape casts the pointer by this type.
	a_pBody->m_uiShapeType = a_uiType;
	a_pBody->m_pShapeData = a_pData;
	a_pBody->m_fBoundingRadius = a_fRadius;
}

KitVector4 CapEnd(TFLOAT a_fZ) { return {0, 0, a_fZ, 0}; }

// Builds one of the four simple shapes from stored, already reduced sizes. The penetration value
// is a fifth of the radius or of the thinnest half extent.
KitShape* PrimitiveShape(const TShapeBaseClass& a_rData, TFLOAT& a_rfPenetration)
{
	switch (a_rData.m_iShapeType) {
		case TShapeBaseClass::SHAPE_SPHERE: {
			TFLOAT fRadius = static_cast<const TSphereData&>(a_rData).m_fRadius;
			// A radius of 0.5 gives 0.1.
			a_rfPenetration = fRadius * 0.2f;
			return KitShape::CreateSphere(fRadius);
		}
		case TShapeBaseClass::SHAPE_BOX: {
			const TVector4& v = static_cast<const TBoxData&>(a_rData).m_vHalfExtents;
			// The thinnest axis decides: half extents (1, 0.5, 2) give 0.5 * 0.2 = 0.1.
			a_rfPenetration = TMath::Min(v.x, TMath::Min(v.y, v.z)) * 0.2f;
			// The radius taken off by ReduceBox is handed to the kit here. If it were 0.05, a half
			// extent of 1 would arrive as 0.95 and the skin would bring it back to 1.
			return KitShape::CreateBox(ToKitVector(v), TPhysicsManager::KIT_CONVEX_RADIUS);
		}
		case TShapeBaseClass::SHAPE_CAPSULE: {
			const TCapsuleData& d = static_cast<const TCapsuleData&>(a_rData);
			a_rfPenetration = d.m_fRadius * 0.2f;
			// The height is the distance between the cap centres on the z axis. Height 2 and
			// radius 0.5 put them at 1 and -1, for an overall length of 3.
			return KitShape::CreateCapsule(CapEnd(d.m_fHeight * 0.5f), CapEnd(-d.m_fHeight * 0.5f), d.m_fRadius);
		}
		case TShapeBaseClass::SHAPE_CYLINDER: {
			const TCylinderData& d = static_cast<const TCylinderData&>(a_rData);
			a_rfPenetration = d.m_fRadius * 0.2f;
			return KitShape::CreateCylinder(CapEnd(d.m_fHeight * 0.5f), CapEnd(-d.m_fHeight * 0.5f), d.m_fRadius,
			                                TPhysicsManager::KIT_CONVEX_RADIUS);
		}
		// The penetration value is not written here, so a caller that reads it needs its own
		// starting value.
		default: TASSERT(TFALSE); return TNULL;
	}
}

// Appends one cached child; the fetched references go back when the compound refuses it.
TBOOL AddChild(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, TShapeBaseClass* a_pData, TFLOAT a_fBound)
{
	TVector4 vScale;
	a_rPlacement.GetScale(vScale);
	// A placement may rotate and move but not scale. Scale (1, 1, 1) has length 1.732, the root of
	// 3; (2, 2, 2) has 3.464 and trips the assert.
	TASSERT(TMath::Abs( vScale.Magnitude() - TMath::Sqrt( 3.0f ) ) < PHYSICS_MANAGER_ERROR);
	// No data came from the cache, so there is nothing to give back.
	if (a_pData == TNULL) return TFALSE;
	TCSGNode* pNode = TPhysicsShapeCache::GetCachedCSGNode(a_pData->m_iShapeType, a_pData, a_rPlacement);
	// On success the compound holds the node, and the fetched references stay in use with it.
	if (pNode && TPhysicsManager::AddCSGChild(a_pBody, pNode, a_fBound)) return TTRUE;
	if (pNode) TPhysicsShapeCache::ReleaseCSGNode(pNode);
	a_pData->Release();
	return TFALSE;
}

} // namespace

// The reduced radius is both the cache key and the bounding radius, so both describe the stored
// shape, not the requested one.
void TPhysicsManager::SetSphereShape(TPhysicsObjectContainer* a_pBody, TFLOAT a_fRadius)
{
	TFLOAT r = ReduceRound(a_fRadius, KIT_ROUND_RADIUS);
	SetShape(a_pBody, TPhysicsObjectContainer::SHAPE_SPHERE, TPhysicsShapeCache::GetCachedSphereData(r), r);
}

void TPhysicsManager::SetBoxShape(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvHalfExtents)
{
	TVector4 v = ReduceBox(a_rvHalfExtents);
	// The bounding radius is the half diagonal: stored extents (1, 2, 2) give 3.
	SetShape(a_pBody, TPhysicsObjectContainer::SHAPE_BOX, TPhysicsShapeCache::GetCachedBoxData(v), v.Magnitude());
}

void TPhysicsManager::SetCapsuleShape(TPhysicsObjectContainer* a_pBody, TFLOAT a_fHeight, TFLOAT a_fRadius)
{
	// Only the radius is reduced. The height passes through, as it measures between the cap
	// centres, and half of it plus the radius reaches exactly to the tip.
	TFLOAT r = ReduceRound(a_fRadius, KIT_CONVEX_RADIUS);
	SetShape(a_pBody, TPhysicsObjectContainer::SHAPE_CAPSULE, TPhysicsShapeCache::GetCachedCapsuleData(a_fHeight, r),
	         a_fHeight * 0.5f + r);
}

void TPhysicsManager::SetCylinderShape(TPhysicsObjectContainer* a_pBody, TFLOAT a_fHeight, TFLOAT a_fRadius)
{
	// Both sizes lose the convex radius. The bound of half height plus radius is generous: height
	// 2 and radius 1 give 2, while the rim is only 1.414 away from the centre.
	TFLOAT h = ReduceConvex(a_fHeight);
	TFLOAT r = ReduceConvex(a_fRadius);
	SetShape(a_pBody, TPhysicsObjectContainer::SHAPE_CYLINDER, TPhysicsShapeCache::GetCachedCylinderData(h, r),
	         h * 0.5f + r);
}

// A plane has no extent to measure, so its bounding radius is a fixed large number.
void TPhysicsManager::SetPlaneShape(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvNormal, const TVector4& a_rvPoint)
{
	SetShape(a_pBody, TPhysicsObjectContainer::SHAPE_PLANE, TPhysicsShapeCache::GetCachedPlaneData(a_rvNormal, a_rvPoint),
	         10000.0f);
}

void TPhysicsManager::SetMeshShape(TPhysicsObjectContainer* a_pBody, TPhysicsMeshContainer* a_pMesh)
{
	TASSERT(a_pMesh != TNULL);
	// The mesh does not come from the cache: the pointer is stored as given, and no reference is
	// taken here. A null mesh leaves the body's shape alone.
	if (a_pMesh) SetShape(a_pBody, TPhysicsObjectContainer::SHAPE_MESH, a_pMesh, a_pMesh->GetBoundingRadius());
}

TBOOL TPhysicsManager::AddCSGSphere(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, TFLOAT a_fRadius)
{
	TFLOAT r = ReduceRound(a_fRadius, KIT_ROUND_RADIUS);
	// The bound is measured from the body's origin: a child 3 units away with a stored radius of
	// 0.5 needs 3.5.
	return AddChild(a_pBody, a_rPlacement, TPhysicsShapeCache::GetCachedSphereData(r),
	                a_rPlacement.GetTranslation().Magnitude() + r);
}

TBOOL TPhysicsManager::AddCSGBox(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement,
                                 const TVector4& a_rvHalfExtents)
{
	TVector4 v = ReduceBox(a_rvHalfExtents);
	// The half diagonal is used, so the bound holds for any rotation in the placement.
	return AddChild(a_pBody, a_rPlacement, TPhysicsShapeCache::GetCachedBoxData(v),
	                a_rPlacement.GetTranslation().Magnitude() + v.Magnitude());
}

TBOOL TPhysicsManager::AddCSGCapsule(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, TFLOAT a_fHeight,
                                     TFLOAT a_fRadius)
{
	TFLOAT r = ReduceRound(a_fRadius, KIT_CONVEX_RADIUS);
	return AddChild(a_pBody, a_rPlacement, TPhysicsShapeCache::GetCachedCapsuleData(a_fHeight, r),
	                a_rPlacement.GetTranslation().Magnitude() + a_fHeight * 0.5f + r);
}

TBOOL TPhysicsManager::AddCSGCylinder(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, TFLOAT a_fHeight,
                                      TFLOAT a_fRadius)
{
	TFLOAT h = ReduceConvex(a_fHeight);
	TFLOAT r = ReduceConvex(a_fRadius);
	return AddChild(a_pBody, a_rPlacement, TPhysicsShapeCache::GetCachedCylinderData(h, r),
	                a_rPlacement.GetTranslation().Magnitude() + h * 0.5f + r);
}

// Appends a node to the body's compound. TTRUE means the compound keeps it; on TFALSE it still
// belongs to the caller, and AddChild releases it.
TBOOL TPhysicsManager::AddCSGChild(TPhysicsObjectContainer* a_pBody, TCSGNode* a_pNode, TFLOAT a_fBound)
{
	if (a_pBody->m_uiShapeType != TPhysicsObjectContainer::SHAPE_CSG) {
		// The first child turns the body into a compound and replaces whatever single shape it
		// had.
		TPhysicsObjectContainer::ReleaseShapeData(a_pBody, a_pBody->m_uiShapeType, a_pBody->m_pShapeData);
		// Cleared before GetCSGCompound is called, so the old shape's data cannot be taken for a
		// compound.
		a_pBody->m_pShapeData = TNULL;
		a_pBody->m_uiShapeType = TPhysicsObjectContainer::SHAPE_CSG;
	}
	TCSGCompound* pCompound = a_pBody->GetCSGCompound();
	// The child list is fixed in size: a ninth child is reported and refused.
	if (pCompound->Size() >= CSG_COMPOUND_CAPACITY) {
		TASSERT(pCompound->Size() < CSG_COMPOUND_CAPACITY);
		return TFALSE;
	}
	pCompound->PushBack(a_pNode);
	// The body's bound is the largest child's, not a sum: starting from 0, bounds of 2 and then
	// 1.5 leave 2.
	if (a_fBound > a_pBody->m_fBoundingRadius) a_pBody->m_fBoundingRadius = a_fBound;
	return TTRUE;
}

// Wraps each child in its placement, joins them in one list shape and combines their masses. TNULL
// means no child could be built, and a_rMass is then not written.
KitShape* TPhysicsManager::BuildCompoundShape(TPhysicsObjectContainer* a_pBody, PhysicsKit::KitMassProperties& a_rMass)
{
	TCSGCompound* pCompound = static_cast<TCSGCompound*>(a_pBody->m_pShapeData);
	TINT iCount = pCompound ? pCompound->Size() : 0;
	TASSERT(iCount > 0);
	if (iCount == 0) return TNULL;

	// Mass is shared equally, whatever the size of the children: 12 over 4 children gives 3 each.
	TFLOAT fChildMass = a_pBody->m_fMass / TFLOAT(iCount);
	KitShape* apWrapped[CSG_COMPOUND_CAPACITY];
	PhysicsKit::KitMassProperties aMass[CSG_COMPOUND_CAPACITY];
	TINT iWrapped = 0;
	for (TINT i = 0; i < iCount; i++) {
		TCSGNode* pNode = (*pCompound)[i];
		TFLOAT fUnused;
		KitShape* pChild = PrimitiveShape(*pNode->m_pShape, fUnused);
		// Skipping here is why iWrapped runs apart from i. It indexes both arrays, so shape and
		// mass stay paired without gaps.
		if (pChild == TNULL) continue;
		pChild->SetUserData(a_pBody);
		KitShape* pPlaced = KitShape::CreateTransform(pChild, ToKitTransform(pNode->m_oPlacement));
		pChild->RemoveReference();
		// Taken from the placed shape, not the bare child, so that the child's offset and rotation
		// enter the result.
		pPlaced->ComputeMassProperties(fChildMass, aMass[iWrapped]);
		apWrapped[iWrapped++] = pPlaced;
	}
	if (iWrapped == 0) return TNULL;
	KitShape* pList = KitShape::CreateList(apWrapped, iWrapped);
	PhysicsKit::CombineMassProperties(aMass, iWrapped, a_rMass);
	// The list has been made and the masses combined, so the local references can go. Doing this
	// before CreateList would leave it with dead shapes.
	for (TINT i = 0; i < iWrapped; i++) apWrapped[i]->RemoveReference();
	return pList;
}

// Builds the kit shape for whatever type the body holds and fills in mass and penetration on the
// way. The caller gets a reference of its own in every successful case.
KitShape* TPhysicsManager::BuildKitShape(TPhysicsObjectContainer* a_pBody, PhysicsKit::KitMassProperties& a_rMass,
                                         TFLOAT& a_rfPenetration)
{
	// Stays 0 for a height field, whose branch does not set it.
	a_rfPenetration = 0.0f;
	TFLOAT fMass = a_pBody->m_fMass;
	KitShape* pShape = TNULL;
	switch (a_pBody->m_uiShapeType) {
		case TPhysicsObjectContainer::SHAPE_PLANE: {
			const TPlaneData* pData = static_cast<const TPlaneData*>(a_pBody->m_pShapeData);
			TVector4 vNormal = pData->m_vNormal;
			pShape = KitShape::CreatePlane({vNormal.x, vNormal.y, vNormal.z, vNormal.DotProduct3(pData->m_vPoint)});
			// A plane has no volume to derive inertia from, so a wide, flat box supplies the mass
			// properties. It is dropped at once and never becomes part of the body.
			KitShape* pBox = KitShape::CreateBox({100, 100, 0.1f, 0}, 0.0f);
			pBox->ComputeMassProperties(fMass, a_rMass);
			pBox->RemoveReference();
			a_rfPenetration = 0.2f;
			return pShape;
		}
		case TPhysicsObjectContainer::SHAPE_SPHERE:
		case TPhysicsObjectContainer::SHAPE_BOX:
		case TPhysicsObjectContainer::SHAPE_CAPSULE:
		case TPhysicsObjectContainer::SHAPE_CYLINDER:
			pShape = PrimitiveShape(*static_cast<const TShapeBaseClass*>(a_pBody->m_pShapeData), a_rfPenetration);
			if (pShape) pShape->ComputeMassProperties(fMass, a_rMass);
			return pShape;
		case TPhysicsObjectContainer::SHAPE_MESH: {
			pShape = static_cast<TPhysicsMeshContainer*>(a_pBody->m_pShapeData)->GetTree();
			if (pShape == TNULL) return TNULL;
			// The tree belongs to the mesh container. The extra reference lets the caller release
			// this result like a newly created shape.
			pShape->AddReference();
			// Inertia of a solid sphere with the bounding radius, 2/5 * m * r * r, instead of one
			// computed from the triangles. Mass 10 and radius 2 give 0.4 * 10 * 4 = 16 on each
			// axis.
			TFLOAT f = 0.4f * fMass * a_pBody->m_fBoundingRadius * a_pBody->m_fBoundingRadius;
			a_rMass = {fMass, {0, 0, 0, 0}, {{f, 0, 0, 0}, {0, f, 0, 0}, {0, 0, f, 0}}};
			a_rfPenetration = 0.1f;
			return pShape;
		}
		case TPhysicsObjectContainer::SHAPE_CSG:
			a_rfPenetration = 0.1f;
			return BuildCompoundShape(a_pBody, a_rMass);
		case TPhysicsObjectContainer::SHAPE_HEIGHTFIELD: return TPhysicsHeightFieldShape::BuildBodyShape(a_pBody, a_rMass);
		default: TASSERT(TFALSE); return TNULL;
	}
}

// Height fields do not go through SetShape here; TPhysicsHeightFieldShape sets up the body itself.
void TPhysicsManager::SetHeightFieldShape(TPhysicsObjectContainer* a_pBody, TPhysicsHFContainer* a_pContainer,
                                          TBOOL a_bOption)
{
	TPhysicsHeightFieldShape::SetHeightFieldShape(a_pBody, a_pContainer, a_bOption);
}

// Tells whether CreateShape can handle the type, and asserts if not. The queries call it first and
// return 0 hits on TFALSE. A new type needs a case both here and in CreateShape, whose default
// branch treats what is left as a cylinder.
TBOOL TPhysicsManager::CanCreateShape(const TShapeBaseClass& a_rData)
{
	switch (a_rData.m_iShapeType) {
		case TShapeBaseClass::SHAPE_SPHERE:
		case TShapeBaseClass::SHAPE_BOX:
		case TShapeBaseClass::SHAPE_CAPSULE:
		case TShapeBaseClass::SHAPE_CYLINDER: return TTRUE;
		default:
			TASSERT_MSG(TFALSE, "TPhysicsManager::CreateShape(): This shape type is not supported!\n");
			return TFALSE;
	}
}

// Builds a kit shape straight from the data, for phantoms and for queries without a helper.
// Nothing is cached, so each call makes a new shape with one reference for the caller to release.
KitShape* TPhysicsManager::CreateShape(const TShapeBaseClass& a_rData)
{
	if (!CanCreateShape(a_rData)) return TNULL;
	switch (a_rData.m_iShapeType) {
		case TShapeBaseClass::SHAPE_SPHERE: return KitShape::CreateSphere(static_cast<const TSphereData&>(a_rData).m_fRadius);
		case TShapeBaseClass::SHAPE_BOX: {
			// The outer surface matches the data: the core leaves room for the convex radius.
			const TVector4& v = static_cast<const TBoxData&>(a_rData).m_vHalfExtents;
			TFLOAT r = KIT_CONVEX_RADIUS;
			return KitShape::CreateBox({v.x - r, v.y - r, v.z - r, 0}, r);
		}
		case TShapeBaseClass::SHAPE_CAPSULE: {
			const TCapsuleData& d = static_cast<const TCapsuleData&>(a_rData);
			TFLOAT fEnd = d.m_fRadius > 0.0f ? d.m_fHeight * 0.5f - d.m_fRadius * 0.5f : d.m_fHeight * 0.5f;
			return KitShape::CreateCapsule(CapEnd(fEnd), CapEnd(-fEnd), d.m_fRadius);
		}
		default: {
			// A cylinder, the last type CanCreateShape accepts.
			const TCylinderData& d = static_cast<const TCylinderData&>(a_rData);
			TFLOAT r = KIT_CONVEX_RADIUS;
			TFLOAT fEnd = d.m_fHeight * 0.5f - r * 0.5f;
			return KitShape::CreateCylinder(CapEnd(fEnd), CapEnd(-fEnd), d.m_fRadius - r, r);
		}
	}
}

} // namespace Varen
