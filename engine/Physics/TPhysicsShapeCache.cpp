/*
 * Shares shape data and placed compound nodes, so that equal parameters give the same object.
 * Primitive lookups go through Fetch: scan the type's cache, make an entry on a miss, add the
 * caller's reference. Nodes are counted here directly and have their own list. Entries last only
 * while references remain, so each successful fetch needs one matching release: Release for
 * shapes, ReleaseCSGNode for nodes.
 */
#include "engine/Physics/TPhysicsShapeCache.h"

#include "engine/Core/TDebug.h"

namespace Varen {

namespace {

// One cache per shape type lets Fetch cast its entries to DATA without checking their type.
TShapeCache s_oPlanes;
TShapeCache s_oSpheres;
TShapeCache s_oBoxes;
TShapeCache s_oCapsules;
TShapeCache s_oCylinders;
T2Vector<TCSGNode*, SHAPE_CACHE_CAPACITY> s_oNodes;

// Finds the first object of the cache that a_fnMatch accepts, or makes one with a_fnMake.
// A full cache makes nothing: the report names the cache's own bound.
template <class DATA, class MATCH, class MAKE>
DATA* Fetch(TShapeCache& a_rCache, MATCH a_fnMatch, MAKE a_fnMake)
{
	DATA* pData = TNULL;
	for (TINT i = 0; i < a_rCache.Size() && pData == TNULL; i++) {
		DATA* pCached = static_cast<DATA*>(a_rCache[i]);
		if (a_fnMatch(*pCached)) pData = pCached;
	}
	if (pData == TNULL) {
		TASSERT(a_rCache.Size() < SHAPE_CACHE_CAPACITY);
		// Refused before a_fnMake runs, so no object is made that the cache could not hold.
		if (a_rCache.Size() >= SHAPE_CACHE_CAPACITY) return TNULL;
		pData = a_fnMake();
	}
	// A new object starts at count 0, so this enters it in the cache and makes the count 1; a
	// second fetch of the same parameters makes it 2.
	pData->AddRef(&a_rCache);
	return pData;
}

TBOOL RowsEqual(const TMatrix44& a_rA, const TMatrix44& a_rB, TINT a_iRow)
{
	return a_rA.AsBasisVector4(a_iRow).IsEqual(a_rB.AsBasisVector4(a_iRow));
}

// Spheres ignore rotation; capsules and cylinders ignore rotation about their own z axis.
TBOOL PlacementsMatch(TINT a_iType, const TMatrix44& a_rA, const TMatrix44& a_rB)
{
	// Row 3 is the position. A capsule turned 90 degrees about its own z keeps rows 2 and 3 and
	// changes rows 0 and 1, so it shares a node; a box turned the same way needs another.
	if (!RowsEqual(a_rA, a_rB, 3)) return TFALSE;
	if (a_iType == TShapeBaseClass::SHAPE_SPHERE) return TTRUE;
	if (!RowsEqual(a_rA, a_rB, 2)) return TFALSE;
	if (a_iType == TShapeBaseClass::SHAPE_CAPSULE || a_iType == TShapeBaseClass::SHAPE_CYLINDER) return TTRUE;
	return RowsEqual(a_rA, a_rB, 0) && RowsEqual(a_rA, a_rB, 1);
}

} // namespace

TPlaneData* TPhysicsShapeCache::GetCachedPlaneData(const TVector4& a_rvNormal, const TVector4& a_rvPoint)
{
	return Fetch<TPlaneData>(
	    s_oPlanes, [&](const TPlaneData& d) { return d.m_vNormal.IsEqual(a_rvNormal) && d.m_vPoint.IsEqual(a_rvPoint); },
	    [&] {
		    TPlaneData* p = new TPlaneData();
		    p->m_vNormal = a_rvNormal;
		    p->m_vPoint = a_rvPoint;
		    return p;
	    });
}

TSphereData* TPhysicsShapeCache::GetCachedSphereData(TFLOAT a_fRadius)
{
	return Fetch<TSphereData>(
	    s_oSpheres, [&](const TSphereData& d) { return d.m_fRadius == a_fRadius; },
	    [&] { return new TSphereData(a_fRadius); });
}

TBoxData* TPhysicsShapeCache::GetCachedBoxData(const TVector4& a_rvHalfExtents)
{
	return Fetch<TBoxData>(
	    s_oBoxes, [&](const TBoxData& d) { return d.m_vHalfExtents.IsEqual(a_rvHalfExtents); },
	    [&] {
		    TBoxData* p = new TBoxData();
		    p->m_vHalfExtents = a_rvHalfExtents;
		    return p;
	    });
}

TCapsuleData* TPhysicsShapeCache::GetCachedCapsuleData(TFLOAT a_fHeight, TFLOAT a_fRadius)
{
	return Fetch<TCapsuleData>(
	    s_oCapsules, [&](const TCapsuleData& d) { return d.m_fHeight == a_fHeight && d.m_fRadius == a_fRadius; },
	    [&] { return new TCapsuleData(a_fHeight, a_fRadius); });
}

TCylinderData* TPhysicsShapeCache::GetCachedCylinderData(TFLOAT a_fHeight, TFLOAT a_fRadius)
{
	return Fetch<TCylinderData>(
	    s_oCylinders, [&](const TCylinderData& d) { return d.m_fHeight == a_fHeight && d.m_fRadius == a_fRadius; },
	    [&] { return new TCylinderData(a_fHeight, a_fRadius); });
}

// Compares shapes by pointer, which suffices because the primitive caches give one object per
// parameter set. The node takes no reference to the shape: the caller's own must last as long as
// the node is in use.
TCSGNode* TPhysicsShapeCache::GetCachedCSGNode(TINT a_iShapeType, TShapeBaseClass* a_pShape, const TMatrix44& a_rPlacement)
{
	TASSERT(a_pShape != TNULL);
	if (a_pShape == TNULL) return TNULL;
	for (TINT i = 0; i < s_oNodes.Size(); i++) {
		TCSGNode* pNode = s_oNodes[i];
		if (pNode->m_pShape == a_pShape && a_pShape->m_iShapeType == a_iShapeType &&
		    PlacementsMatch(a_iShapeType, pNode->m_oPlacement, a_rPlacement)) {
			pNode->m_iRefCount++;
			return pNode;
		}
	}
	TASSERT(s_oNodes.Size() < SHAPE_CACHE_CAPACITY);
	if (s_oNodes.Size() >= SHAPE_CACHE_CAPACITY) return TNULL;
	TCSGNode* pNode = new TCSGNode();
	pNode->m_oPlacement = a_rPlacement;
	pNode->m_pShape = a_pShape;
	pNode->m_iRefCount = 1;
	s_oNodes.PushBack(pNode);
	return pNode;
}

void TPhysicsShapeCache::ReleaseCSGNode(TCSGNode* a_pNode)
{
	TASSERT(a_pNode != TNULL);
	if (a_pNode == TNULL) return;
	if (--a_pNode->m_iRefCount > 0) return;
	// Leaves the list before deletion, so a later lookup cannot meet a dangling pointer.
	s_oNodes.FindAndErase(a_pNode);
	delete a_pNode;
}

TINT TPhysicsShapeCache::GetNumCached(TINT a_iShapeType)
{
	switch (a_iShapeType) {
		case TShapeBaseClass::SHAPE_PLANE: return s_oPlanes.Size();
		case TShapeBaseClass::SHAPE_SPHERE: return s_oSpheres.Size();
		case TShapeBaseClass::SHAPE_BOX: return s_oBoxes.Size();
		case TShapeBaseClass::SHAPE_CAPSULE: return s_oCapsules.Size();
		case TShapeBaseClass::SHAPE_CYLINDER: return s_oCylinders.Size();
		default: return s_oNodes.Size();
	}
}

} // namespace Varen
