#pragma once
// Small vector helpers shared by the follow camera's placement and travel.

#include "engine/Math/TVector4.h"

namespace AFollowCameraGeometry {

// The unit direction from one point to another (w 0); the distance between them goes to
// a_rfLength.
inline Varen::TVector4 Direction(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TFLOAT& a_rfLength)
{
	Varen::TVector4 vDir = a_rvTo - a_rvFrom;
	vDir.w = 0.0f;
	a_rfLength = vDir.NormaliseMag();
	return vDir;
}

} // namespace AFollowCameraGeometry
