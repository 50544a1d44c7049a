#pragma once
// Base of a set of particles carried by one particle node of the particle system: its counts,
// bounds, distance LOD and material, the operations the system calls each frame, and the loop
// that writes the particles as quads into the locked meshes of their material.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TParticleMaterial;
class TParticleMesh;

class TParticles
{
public:
	// Vertex writers: (mesh, first vertex within the batch, first particle, particles, user data).
	// They write a run of consecutive particles, each on its own vertices from the first vertex
	// on, so that a batch costs one call per writer rather than one per particle.
	typedef void (*t_VertexWriter)(TParticleMesh* a_pMesh, TINT a_iVertIndex, TINT a_iFirstParticle, TINT a_iNumParticles,
	                               void* a_pUserData);
	// Index writer: (mesh, particles in the batch, user data); answers the indices written.
	typedef TINT (*t_IndexWriter)(TParticleMesh* a_pMesh, TINT a_iNumParticles, void* a_pUserData);

	// The LOD's distance factor: particles vanish at the squared distance 1 / factor (300 units).
	static constexpr TFLOAT DEFAULT_LOD_FACTOR = 1.0f / 90000.0f;
	static constexpr TINT VERTS_PER_QUAD = 4;
	static constexpr TINT INDICES_PER_QUAD = 6;
	// Mesh flags set and cleared before quads are written.
	static constexpr TUINT32 MESHFLAG_QUADS_ON = 0x80;
	static constexpr TUINT32 MESHFLAG_QUADS_OFF = 0x100;

	TParticles();
	virtual ~TParticles() = default;

	TParticles(const TParticles&) = delete;
	TParticles& operator=(const TParticles&) = delete;

	// Prepares a new run.
	virtual void Init() {}
	virtual void Reset() { SetNumParticles(0); }
	virtual TINT GetVertsPerNumParticles(TINT a_iNumParticles) { return VERTS_PER_QUAD * a_iNumParticles; }
	virtual TINT GetMaxNumParticles() { return m_iNumParticles; }
	// A count outside 0..GetNumParticles is reported and clamped.
	virtual void SetNumRenderingParticles(TINT a_iNumParticles);
	// Keeps the low 16 bits; the rendering count follows a lower count.
	virtual void SetNumParticles(TINT a_iNumParticles);
	// The bounding sphere against the particle system's planes; nothing is visible without it.
	virtual TBOOL IsVisible();
	virtual void PreUpdate(TFLOAT) {}
	// False once the particles are finished and their node can be freed.
	virtual TBOOL Update(TFLOAT a_fDeltaTime) = 0;
	// Writes the particles into locked meshes of their material.
	virtual void Render() = 0;

	// Batches m_iNumRenderingParticles particles into the material's meshes: per batch the colour,
	// UV and position writers on the batch's particles, four vertices each, then the index writer.
	// Without a colour or UV writer, the position writer fills those fields as well.
	void RenderParticles(t_VertexWriter a_fnPosition, t_VertexWriter a_fnUV, t_VertexWriter a_fnColour,
	                     t_IndexWriter a_fnIndices, void* a_pUserData);
	// Each quad as a four-vertex strip with its first and last vertex repeated, so that
	// consecutive quads join through degenerate triangles; answers 6 per particle.
	static TINT WriteQuadIndices(TParticleMesh* a_pMesh, TINT a_iNumParticles, void* a_pUserData = TNULL);
	// True when any of the first GetNumParticles positions, as a sphere of the radius, is
	// inside every plane.
	TBOOL IsAnyParticleVisible(const TVector4* a_pPositions, TFLOAT a_fRadius) const;

	TINT GetNumParticles() const { return m_iNumParticles; }
	TINT GetNumRenderingParticles() const { return m_iNumRenderingParticles; }
	TINT GetMinNumParticles() const { return m_iMinNumParticles; }
	TParticleMaterial* GetMaterial() const { return m_pMaterial; }

	TSphere m_oBoundingSphere;
	TINT32 m_iNumParticles;
	TINT32 m_iNumRenderingParticles;
	TParticleMaterial* m_pMaterial;
	TFLOAT m_fLODFactor;
	TINT32 m_iMinNumParticles;
};

} // namespace Varen
