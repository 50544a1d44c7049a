/*
 * Builds a height-field shape from a grid of samples. Create checks the input, copies the heights,
 * lays a Bullet height field over the copy and puts it in a compound that carries the offset to
 * the kit's frame. The finished shape owns the field and the copy, and its destructor frees both.
 */
#include "platform/physics/KitHeightField.h"

#include <cmath>
#include <cstring>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace PhysicsKit {

namespace {

TBOOL IsPositive(TFLOAT a_f) { return std::isfinite(a_f) && a_f > 0.0f; }

} // namespace

KitHeightFieldShape* KitHeightFieldShape::Create(TINT a_iWidth, TINT a_iLength, const TFLOAT* a_pfHeights,
                                                 const KitVector4& a_rvScale)
{
	if (a_pfHeights == TNULL || a_iWidth < 2 || a_iLength < 2) return TNULL;
	if (!IsPositive(a_rvScale.x) || !IsPositive(a_rvScale.z) || !std::isfinite(a_rvScale.y)) return TNULL;
	// The product is taken in size_t, since two large sides could overflow a TINT.
	size_t uiCount = size_t(a_iWidth) * size_t(a_iLength);
	TFLOAT fMin = a_pfHeights[0];
	TFLOAT fMax = a_pfHeights[0];
	for (size_t i = 0; i < uiCount; i++) {
		if (!std::isfinite(a_pfHeights[i])) return TNULL;
		fMin = a_pfHeights[i] < fMin ? a_pfHeights[i] : fMin;
		fMax = a_pfHeights[i] > fMax ? a_pfHeights[i] : fMax;
	}

	TFLOAT* pfHeights = new TFLOAT[uiCount];
	memcpy(pfHeights, a_pfHeights, uiCount * sizeof(TFLOAT));
	// Bullet keeps the pointer and does not copy the heights, so pfHeights must outlive the field.
	// The 1 makes y the up axis.
	btHeightfieldTerrainShape* pField =
	    new btHeightfieldTerrainShape(a_iWidth, a_iLength, pfHeights, fMin, fMax, 1, true);
	pField->setLocalScaling(btVector3(a_rvScale.x, a_rvScale.y, a_rvScale.z));
	// Bullet centres its field on the grid's middle and the middle of the height range; the
	// kit's frame starts at grid point (0, 0) with heights as given.
	btVector3 vCentre(0.5f * TFLOAT(a_iWidth - 1) * a_rvScale.x, 0.5f * (fMin + fMax) * a_rvScale.y,
	                  0.5f * TFLOAT(a_iLength - 1) * a_rvScale.z);
	// With 5 points along x and a scale of 2 the child moves by 0.5 * 4 * 2 = 4, which brings the
	// first point from -4 to 0.
	btCompoundShape* pPlaced = new btCompoundShape(false, 1);
	pPlaced->addChildShape(btTransform(btMatrix3x3::getIdentity(), vCentre), pField);
	return new KitHeightFieldShape(pPlaced, pField, pfHeights, a_iWidth, a_iLength);
}

KitHeightFieldShape::KitHeightFieldShape(btCollisionShape* a_pPlaced, btHeightfieldTerrainShape* a_pField,
                                         TFLOAT* a_pfHeights, TINT a_iWidth, TINT a_iLength)
    : KitShape(TYPE_OTHER, a_pPlaced), m_pField(a_pField), m_pfHeights(a_pfHeights), m_iWidth(a_iWidth),
      m_iLength(a_iLength)
{
	m_pField->setUserPointer(this);
}

// The compound that KitShape deletes never reads its child again.
KitHeightFieldShape::~KitHeightFieldShape()
{
	delete m_pField;
	delete[] m_pfHeights;
}

} // namespace PhysicsKit
