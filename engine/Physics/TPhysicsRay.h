#pragma once
// A ray for the physics manager's ray queries, in world space.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {

struct TPhysicsRay
{
	TVector4 m_vStart; // w = 1
	TVector4 m_vEnd;   // w = 1
	TUINT32 m_uiCollisionLayer; // low 12 bits: the layers the ray tests
};

} // namespace Varen
