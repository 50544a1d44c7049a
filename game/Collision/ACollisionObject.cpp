/*
 * Builds and unlinks the records that stand for entities and world geometry in collision queries,
 * and holds the sphere-box test. The owner type becomes a bit in the flag byte, which IsEntity
 * later reads.
 */
#include "game/Collision/ACollisionObject.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"

namespace TMath = Varen::TMath;
using Varen::TVector4;

ACollisionObject::ACollisionObject(void* a_pOwner, OwnerType a_eOwnerType, TUINT8 a_uiCollideMask)
    : m_pOwner(a_pOwner), m_uiFlags(FLAG_Active | FLAG_TransformChanged), m_uiCollideMask(a_uiCollideMask)
{
	// A value outside the three cases sets no owner bit, so IsEntity then answers false.
	switch (a_eOwnerType) {
	case OwnerType::World: m_uiFlags |= FLAG_OwnerType0; break;
	case OwnerType::Entity: m_uiFlags |= FLAG_OwnerType1; break;
	case OwnerType::Hero: m_uiFlags |= FLAG_OwnerType2; break;
	}
}

ACollisionObject::~ACollisionObject()
{
	if (IsLinked()) Remove();
}

ACollisionObject::OwnerType ACollisionObject::OwnerTypeOf(ACollisionOwnerKind a_eKind)
{
	switch (a_eKind) {
	case ACollisionOwnerKind::Hero: return OwnerType::Hero;
	case ACollisionOwnerKind::Entity: return OwnerType::Entity;
	case ACollisionOwnerKind::TerrainInstance:
	case ACollisionOwnerKind::TerrainCell: return OwnerType::World;
	}
	// Reached only by a kind outside the enumerators listed above, which then counts as world
	// geometry.
	return OwnerType::World;
}

void ACollisionObject::SetTransform(const Varen::TMatrix44&)
{
	m_uiFlags |= FLAG_TransformChanged;
}

// Measures how far the centre lies beyond the box on each axis and compares that with the radius.
// Half extents 1 and a centre offset of (4, 5, 0) give 3 and 4 outside, 25 squared, so radius 5
// just touches.
TBOOL ACollisionObject::SphereIntersectsBox(const TVector4& a_rvSphere, const TVector4& a_rvBoxCentre,
                                            const TVector4& a_rvAABBHalfExtents)
{
	TASSERT(a_rvAABBHalfExtents.x >= 0.0f && a_rvAABBHalfExtents.y >= 0.0f && a_rvAABBHalfExtents.z >= 0.0f);
	TASSERT(a_rvSphere.w >= 0.0f && a_rvSphere.w < 1000.0f);
	const TFLOAT fRadius = a_rvSphere.w;
	const TFLOAT afOutside[3] = {
		TMath::Abs(a_rvSphere.x - a_rvBoxCentre.x) - a_rvAABBHalfExtents.x,
		TMath::Abs(a_rvSphere.y - a_rvBoxCentre.y) - a_rvAABBHalfExtents.y,
		TMath::Abs(a_rvSphere.z - a_rvBoxCentre.z) - a_rvAABBHalfExtents.z,
	};
	TINT iOutsideAxes = 0;
	TFLOAT fOutside = 0.0f;
	TFLOAT fOutsideSq = 0.0f;
	for (TFLOAT e : afOutside) {
		if (e <= 0.0f) continue;
		iOutsideAxes++;
		fOutside = e;
		fOutsideSq += e * e;
	}
	if (iOutsideAxes == 0) return TTRUE;
	// With one axis outside, that excess is the distance itself, so no squaring is needed.
	if (iOutsideAxes == 1) return fRadius >= fOutside;
	return fRadius * fRadius >= fOutsideSq;
}
