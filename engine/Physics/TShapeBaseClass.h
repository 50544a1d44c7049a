#pragma once
// Engine shape data: the parameters of a primitive shape, shared between bodies through the
// caches of TPhysicsShapeCache and counted by references.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2Vector.h"

namespace Varen {

class TShapeBaseClass;

constexpr TINT SHAPE_CACHE_CAPACITY = 200;
typedef T2Vector<TShapeBaseClass*, SHAPE_CACHE_CAPACITY> TShapeCache;

class TShapeBaseClass
{
public:
	enum ShapeType : TINT
	{
		SHAPE_BASE = 0,
		SHAPE_PLANE = 1,
		SHAPE_SPHERE = 2,
		SHAPE_BOX = 3,
		SHAPE_CAPSULE = 4,
		SHAPE_CYLINDER = 5,
	};

	TShapeBaseClass() : m_iShapeType(SHAPE_BASE), m_iRefCount(0), m_pCache(TNULL) {}
	virtual ~TShapeBaseClass() = default;

	// The first call records the cache and enters the object in it; a full cache reports and
	// leaves the object without one. Returns the new count of references.
	virtual TINT AddRef(TShapeCache* a_pCache);
	// At the last reference the object leaves its cache and is deleted.
	virtual void Release();

	TINT m_iShapeType;
	TINT m_iRefCount;
	TShapeCache* m_pCache;
};

class TPlaneData : public TShapeBaseClass
{
public:
	TPlaneData() : m_vNormal(0, -1, 0, 1), m_vPoint(0, 0, 0, 1) { m_iShapeType = SHAPE_PLANE; }
	TVector4 m_vNormal;
	TVector4 m_vPoint;
};

class TSphereData : public TShapeBaseClass
{
public:
	explicit TSphereData(TFLOAT a_fRadius = 1.0f) : m_fRadius(a_fRadius) { m_iShapeType = SHAPE_SPHERE; }
	TFLOAT m_fRadius;
};

class TBoxData : public TShapeBaseClass
{
public:
	TBoxData() : m_vHalfExtents(1, 1, 1, 0) { m_iShapeType = SHAPE_BOX; }
	TVector4 m_vHalfExtents;
};

// Capsules and cylinders lie along local z; the height is the distance between the centres
// of the end caps.
class TCapsuleData : public TShapeBaseClass
{
public:
	TCapsuleData(TFLOAT a_fHeight = 1.0f, TFLOAT a_fRadius = 1.0f) : m_fHeight(a_fHeight), m_fRadius(a_fRadius)
	{
		m_iShapeType = SHAPE_CAPSULE;
	}
	TFLOAT m_fHeight;
	TFLOAT m_fRadius;
};

class TCylinderData : public TShapeBaseClass
{
public:
	TCylinderData(TFLOAT a_fHeight = 1.0f, TFLOAT a_fRadius = 1.0f) : m_fHeight(a_fHeight), m_fRadius(a_fRadius)
	{
		m_iShapeType = SHAPE_CYLINDER;
	}
	TFLOAT m_fHeight;
	TFLOAT m_fRadius;
};

} // namespace Varen
