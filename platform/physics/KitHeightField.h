#pragma once
// Sampled height fields of the kit. Grid point (i, j) of a field of width x length points
// lies at (i * scale.x, height(i, j), j * scale.z) in the shape's frame, with the heights
// along local y; each cell is split into two triangles along its diagonal from (i, j) to
// (i + 1, j + 1). The shape keeps its own copy of the heights.

#include "engine/Core/TTypes.h"
#include "platform/physics/KitShape.h"

class btHeightfieldTerrainShape;

namespace PhysicsKit {

class KitHeightFieldShape : public KitShape
{
public:
	// a_pfHeights holds width x length heights, row by row (index i + j * width). Null when
	// the grid has fewer than 2 points along a side, a height is not finite, or a scale on x
	// or z is not a positive finite number.
	static KitHeightFieldShape* Create(TINT a_iWidth, TINT a_iLength, const TFLOAT* a_pfHeights,
	                                   const KitVector4& a_rvScale);

	TINT GetWidth() const { return m_iWidth; }
	TINT GetLength() const { return m_iLength; }
	TFLOAT GetHeight(TINT a_iX, TINT a_iZ) const { return m_pfHeights[a_iX + a_iZ * m_iWidth]; }

private:
	KitHeightFieldShape(btCollisionShape* a_pPlaced, btHeightfieldTerrainShape* a_pField, TFLOAT* a_pfHeights,
	                    TINT a_iWidth, TINT a_iLength);
	~KitHeightFieldShape() override;

	btHeightfieldTerrainShape* m_pField;
	TFLOAT* m_pfHeights;
	TINT m_iWidth;
	TINT m_iLength;
};

} // namespace PhysicsKit
