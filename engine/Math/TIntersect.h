#pragma once
// Axis-aligned box queries: overlaps with boxes and oriented boxes, casts of a moving box
// against a box, a plane and a triangle, and the bounds of a swept box. Boxes are a centre
// and half extents; directions are unit vectors. Distances keep their value on a miss.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMathGeometry.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {
namespace TIntersect {

// Touching boxes overlap.
TBOOL AABBVsAABB(const TVector4& a_rvCentreA, const TVector4& a_rvHalfA, const TVector4& a_rvCentreB,
                 const TVector4& a_rvHalfB);
// Rows 0-2 of a_rRotation are the oriented box's unit axes.
TBOOL AABBVsOBB(const TVector4& a_rvCentreA, const TVector4& a_rvHalfA, const TVector4& a_rvCentreB,
                const TMatrix44& a_rRotation, const TVector4& a_rvHalfB);
// Box A moving by the velocity against the fixed box B.
TBOOL AABBSweepVsAABB(const TVector4& a_rvCentreA, const TVector4& a_rvHalfA, const TVector4& a_rvVelocity,
                      const TVector4& a_rvCentreB, const TVector4& a_rvHalfB, TVector4& a_rvNormal,
                      TFLOAT& a_rfDistance);

enum SWEEPRESULT
{
	SWEEPRESULT_MISS = 0,
	SWEEPRESULT_HIT = 1,
	SWEEPRESULT_STRADDLING = 2,
};

TINT AABBSweepVsPlane(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDir,
                      const TPlane& a_rPlane, TFLOAT& a_rfDistance);
// Casts all eight corners, the triangle's vertices and the leading box edges.
TBOOL AABBSweepVsTriangle(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDir,
                          const TTriangleRecord4& a_rTriangle, TFLOAT& a_rfDistance);
TVector4& SweptAABBBounds(const TVector4& a_rvCentre, const TVector4& a_rvHalf, const TVector4& a_rvDir,
                          TFLOAT a_fDistance, TVector4& a_rvCentreOut, TVector4& a_rvHalfOut);

} // namespace TIntersect

// Named collision surface, chosen by flag bits 8 to 15.
struct TSurfaceType
{
	static const TSurfaceType& FromFlags(TUINT32 a_uiFlags);

	TINT32 m_iIndex;
	TINT32 m_iId;
	const TCHAR* m_szName;
};

inline constexpr TINT SURFACETYPE_COUNT = 8;
extern const TSurfaceType g_aSurfaceTypes[SURFACETYPE_COUNT];

} // namespace Varen
