#pragma once
// Axis-aligned box as a centre and half extents.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {

struct TAABB
{
	enum CLIP
	{
		CLIP_OUTSIDE = 0,
		CLIP_INSIDE = 1,
		CLIP_PARTIAL = 2,
	};

	TBOOL IntersectsSphere(const TSphere& a_rSphere) const;
	// Faces count as inside.
	TBOOL ContainsPoint(const TVector3& a_rvPoint) const;
	// The union of the boxes; a null array or a count of 0 leaves this unchanged.
	void SetFromBoxes(const TAABB* a_pBoxes, TINT a_iCount);
	// The corners transformed to clip space by the matrix: a CLIP value.
	TINT ClassifyClip(const TMatrix44& a_rMatrix) const;

	TVector4 m_vCentre;
	TVector4 m_vHalfExtents;
};

} // namespace Varen
