#include "engine/TParticleSystem/TTestParticles.h"

#include "engine/Core/TDebug.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleSystem.h"

namespace Varen {

TBOOL TTestParticles::Update(TFLOAT a_fDeltaTime)
{
	m_fAge += a_fDeltaTime;
	return m_fAge <= LIFETIME;
}

void TTestParticles::Render()
{
	// One writer fills every field, so that each vertex is stored whole.
	RenderParticles(&WriteVertices, TNULL, TNULL, &TParticles::WriteQuadIndices, this);
}

void TTestParticles::WriteVertices(TParticleMesh* a_pMesh, TINT a_iVertIndex, TINT a_iFirstParticle, TINT a_iNumParticles,
                                   void* a_pUserData)
{
	TASSERT(a_iVertIndex >= 0);
	TASSERT(a_iFirstParticle >= 0);
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSystem == TNULL) return;
	const TTestParticles* pThis = static_cast<const TTestParticles*>(a_pUserData);
	const TVector4 vCentre(pThis->m_oBoundingSphere.GetOrigin(), 1.0f);
	// Every particle sits at the centre: the same four vertices (corners bottom left, top left,
	// bottom right, top right, in strip order) for each.
	static constexpr TINT s_aiCorners[VERTS_PER_QUAD] = {0, 2, 1, 3};
	TSysMesh::Vertex aQuad[VERTS_PER_QUAD];
	for (TINT k = 0; k < VERTS_PER_QUAD; k++) {
		TVector4 vCorner = pSystem->GetCorner(s_aiCorners[k]);
		vCorner.Multiply(QUAD_SCALE);
		aQuad[k].x = vCorner.x + vCentre.x;
		aQuad[k].y = vCorner.y + vCentre.y;
		aQuad[k].z = vCorner.z + vCentre.z;
		aQuad[k].uiColour = COLOUR;
		aQuad[k].u = 0.0f;
		aQuad[k].v = 1.0f;
	}
	constexpr TUINT32 uiFields =
	    TParticleVertexRun::FIELD_POSITION | TParticleVertexRun::FIELD_COLOUR | TParticleVertexRun::FIELD_UV;
	TParticleVertexRun::ForEachRun(a_pMesh, TUINT32(a_iVertIndex), a_iFirstParticle, a_iNumParticles, VERTS_PER_QUAD,
	                               [&aQuad](TParticleVertexRun& a_rRun, TINT, TINT a_iRunCount) {
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(uiFields);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += VERTS_PER_QUAD)
			for (TINT k = 0; k < VERTS_PER_QUAD; k++) pVertex[k] = aQuad[k];
	});
}

} // namespace Varen
