/*
 * Picks the component of largest magnitude and lists the other two axes; on ties y beats x and z,
 * so (1, 1, 1) gives 1.
 */
#include "engine/Math/TGeometryOps.h"

#include "engine/Math/TMath.h"

namespace Varen {
namespace TGeometryOps {

TINT DominantAxis(const TVector4& a_rA)
{
	TFLOAT fX = TMath::Abs(a_rA.x);
	TFLOAT fY = TMath::Abs(a_rA.y);
	TFLOAT fZ = TMath::Abs(a_rA.z);
	if (fZ > TMath::Max(fX, fY)) return 2;
	return (fY >= fX) ? 1 : 0;
}

void OtherAxes(TINT a_iAxis, TINT& a_riFirst, TINT& a_riSecond)
{
	a_riFirst = (a_iAxis == 0) ? 1 : 0;
	a_riSecond = (a_iAxis == 2) ? 1 : 2;
}

} // namespace TGeometryOps
} // namespace Varen
