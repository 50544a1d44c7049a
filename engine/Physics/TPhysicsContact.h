#pragma once
// One hit of a physics query.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TPhysicsObjectContainer;

struct TPhysicsContact
{
	TVector4 m_vPosition;        // world space, w = 1
	TVector4 m_vNormal;          // w = 1
	TPhysicsObjectContainer* m_pBody; // null: no hit
	TUINT32 m_uiSurfaceFlags;
	TVector4 m_vSurfaceNormal;   // the face normal for hits on mesh and height-field triangles
	TVector4 m_avTriangle[3];    // written only for hits on mesh and height-field triangles
	TFLOAT m_fFraction;          // rays and sweeps: of the path; shape contacts: signed distance
};

} // namespace Varen
