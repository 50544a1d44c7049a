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
	RenderParticles(&WritePosition, &WriteUV, &WriteColour, &TParticles::WriteQuadIndices, this);
}

void TTestParticles::WritePosition(TParticleMesh* a_pMesh, TINT a_iVertIndex, TINT a_iParticle, void* a_pUserData)
{
	TASSERT(a_iVertIndex >= 0);
	TASSERT(a_iParticle >= 0);
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSystem == TNULL) return;
	const TTestParticles* pThis = static_cast<const TTestParticles*>(a_pUserData);
	const TVector4 vCentre(pThis->m_oBoundingSphere.GetOrigin(), 1.0f);
	// Corners in strip order: bottom left, top left, bottom right, top right.
	static constexpr TINT s_aiCorners[VERTS_PER_QUAD] = {0, 2, 1, 3};
	for (TINT i = 0; i < VERTS_PER_QUAD; i++) {
		TVector4 vCorner = pSystem->GetCorner(s_aiCorners[i]);
		vCorner.Multiply(QUAD_SCALE);
		a_pMesh->SetPosition(TUINT32(a_iVertIndex + i), vCorner, vCentre);
	}
}

void TTestParticles::WriteUV(TParticleMesh* a_pMesh, TINT a_iVertIndex, TINT a_iParticle, void*)
{
	TASSERT(a_iVertIndex >= 0);
	TASSERT(a_iParticle >= 0);
	for (TINT i = 0; i < VERTS_PER_QUAD; i++) a_pMesh->SetUV(TUINT32(a_iVertIndex + i), 0.0f, 1.0f);
}

void TTestParticles::WriteColour(TParticleMesh* a_pMesh, TINT a_iVertIndex, TINT a_iParticle, void*)
{
	TASSERT(a_iVertIndex >= 0);
	TASSERT(a_iParticle >= 0);
	for (TINT i = 0; i < VERTS_PER_QUAD; i++) a_pMesh->SetColour(TUINT32(a_iVertIndex + i), COLOUR);
}

} // namespace Varen
