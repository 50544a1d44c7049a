#pragma once
// Shared shape data and compound nodes: one object per distinct parameter set, found by
// exact comparison and counted by references. Each cache holds at most
// SHAPE_CACHE_CAPACITY objects; a fetch that would make one more is reported and answers
// null.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TShapeBaseClass.h"

namespace Varen {

// A placed child of a compound body.
class TCSGNode
{
public:
	virtual ~TCSGNode() = default;

	TMatrix44 m_oPlacement;
	TShapeBaseClass* m_pShape;
	TINT m_iRefCount;
};

constexpr TINT CSG_COMPOUND_CAPACITY = 8;
typedef T2Vector<TCSGNode*, CSG_COMPOUND_CAPACITY> TCSGCompound;

class TPhysicsShapeCache
{
public:
	// Each answer carries one reference for the caller.
	static TPlaneData* GetCachedPlaneData(const TVector4& a_rvNormal, const TVector4& a_rvPoint);
	static TSphereData* GetCachedSphereData(TFLOAT a_fRadius);
	static TBoxData* GetCachedBoxData(const TVector4& a_rvHalfExtents);
	static TCapsuleData* GetCachedCapsuleData(TFLOAT a_fHeight, TFLOAT a_fRadius);
	static TCylinderData* GetCachedCylinderData(TFLOAT a_fHeight, TFLOAT a_fRadius);

	static TCSGNode* GetCachedCSGNode(TINT a_iShapeType, TShapeBaseClass* a_pShape, const TMatrix44& a_rPlacement);
	static void ReleaseCSGNode(TCSGNode* a_pNode);

	// Live objects of one shape type (1 to 5), or of nodes for any other type.
	static TINT GetNumCached(TINT a_iShapeType);
};

} // namespace Varen
