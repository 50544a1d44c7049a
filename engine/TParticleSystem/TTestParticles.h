#pragma once
// The test particle kind: lives three seconds and draws each particle as a white
// camera-facing quad at the centre of its bounding sphere, exercising the node cycle and the
// quad batching without settings.

#include "engine/Core/TTypes.h"
#include "engine/TParticleSystem/TParticles.h"

namespace Varen {

class TTestParticles : public TParticles
{
public:
	// Seconds after Init during which the particles live.
	static constexpr TFLOAT LIFETIME = 3.0f;
	// Half-extent of a quad in billboard units.
	static constexpr TFLOAT QUAD_SCALE = 3.0f;
	static constexpr TUINT32 COLOUR = 0xFFFFFFFF;

	TTestParticles() : m_fAge(0.0f) {}

	void Init() override { m_fAge = 0.0f; }
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	void Render() override;

	TFLOAT GetAge() const { return m_fAge; }

private:
	// Each particle as a quad of the system's billboard corners 0, 2, 1 and 3 scaled by QUAD_SCALE
	// about the centre of the bounding sphere, in COLOUR, UV (0, 1) on every vertex.
	static void WriteVertices(TParticleMesh* a_pMesh, TINT a_iVertIndex, TINT a_iFirstParticle, TINT a_iNumParticles,
	                          void* a_pUserData);

	TFLOAT m_fAge;
};

} // namespace Varen
