#pragma once
// The light record by which entities, terrain instances and terrain cells are known to the
// collision queries: every query answers with one of these (or null). The owner keeps the
// record; the record keeps a pointer to the owner (null for world geometry), a flag byte and a
// collision-group byte.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "game/Collision/ACollisionKinds.h"

namespace Varen {
class TMatrix44;
}

class ACollisionObject : public Varen::T2DList<ACollisionObject>::Node
{
public:
	enum FLAGS : TUINT8
	{
		// The owner reports transform changes through SetTransform.
		FLAG_FollowOwner = 0x01,
		FLAG_Active = 0x02,
		FLAG_TransformChanged = 0x04,
		FLAG_OwnerType0 = 0x08,
		FLAG_OwnerType1 = 0x10,
		FLAG_OwnerType2 = 0x20,
	};

	// A collide mask that meets every group.
	static constexpr TUINT8 COLLIDE_ALL = 0xFF;

	// The record's own owner numbering, which differs from the physics owner record's.
	enum class OwnerType : TINT
	{
		World = 0,
		Entity = 1,
		Hero = 2,
	};

	ACollisionObject(void* a_pOwner, OwnerType a_eOwnerType, TUINT8 a_uiCollideMask);
	// Leaves the owner's list.
	virtual ~ACollisionObject();

	ACollisionObject(const ACollisionObject&) = delete;
	ACollisionObject& operator=(const ACollisionObject&) = delete;

	// The record's owner type for a physics owner kind: terrain instances and cells are world
	// geometry.
	static OwnerType OwnerTypeOf(ACollisionOwnerKind a_eKind);

	void* GetOwner() const { return m_pOwner; }
	TUINT8 GetFlags() const { return m_uiFlags; }
	void AddFlags(TUINT8 a_uiFlags) { m_uiFlags |= a_uiFlags; }
	void SetFlags(TUINT8 a_uiFlags) { m_uiFlags = a_uiFlags; }
	TUINT8 GetCollideMask() const { return m_uiCollideMask; }
	void SetCollideMask(TUINT8 a_uiMask) { m_uiCollideMask = a_uiMask; }
	TBOOL IsEntity() const { return (m_uiFlags & (FLAG_OwnerType1 | FLAG_OwnerType2)) != 0; }
	// The matrix stays with the owner; the record only notes that it changed.
	void SetTransform(const Varen::TMatrix44& a_rmRHS);

	// Sphere (centre, radius in w) against an axis-aligned box; touching counts.
	static TBOOL SphereIntersectsBox(const Varen::TVector4& a_rvSphere, const Varen::TVector4& a_rvBoxCentre,
	                                 const Varen::TVector4& a_rvAABBHalfExtents);

private:
	void* m_pOwner;
	TUINT8 m_uiFlags;
	TUINT8 m_uiCollideMask;
};
