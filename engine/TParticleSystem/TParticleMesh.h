#pragma once
// The writer through which particles fill a locked system-shader mesh: 24-byte vertices
// (position, colour 0xAARRGGBB, UV) and 16-bit indices. Writers address the current batch
// (vertex and index 0 are the first not yet committed); Commit closes a batch, and a batch
// that fills the mesh unlocks it at once. The writer never owns its mesh.
//
// Writes outside the mesh's capacity are reported and dropped.

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TVector4.h"
#include "engine/Shaders/TSysShader.h"

namespace Varen {

class TParticleMesh
{
public:
	// Idle and zeroed.
	TParticleMesh();

	// Locks a_pMesh for writing with a_pMaterial as its material. False, and still idle, for a
	// null mesh or material, a writer already locked, or a mesh that cannot be locked.
	TBOOL Lock(TSysMesh* a_pMesh, TSysMaterial* a_pMaterial);
	// Unlocks the mesh with the committed counts and validates it (so that it is drawn); the
	// writer is idle again. Nothing when idle.
	void Unlock();

	TBOOL IsLocked() const { return m_pMesh != TNULL; }
	TSysMesh* GetMesh() const { return m_pMesh; }
	// Vertices (indices) still free in the locked mesh; 0 when idle (reported).
	TUINT32 GetMaxVertices() const;
	TUINT32 GetMaxIndices() const;
	TUINT32 GetUsedVertices() const { return m_uiUsedVerts; }
	TUINT32 GetUsedIndices() const { return m_uiUsedIndicies; }

	// Position = a_rA + a_rB on x, y, z (a particle's position plus a corner offset).
	void SetPosition(TUINT32 a_uiVertIndex, const TVector4& a_rA, const TVector4& a_rB);
	void SetColour(TUINT32 a_uiVertIndex, TUINT32 a_uiColour);
	void SetUV(TUINT32 a_uiVertIndex, TFLOAT a_fU, TFLOAT a_fV);
	// a_pfUV: two floats, u then v.
	void SetUVPair(TUINT32 a_uiVertIndex, const TFLOAT* a_pfUV);
	// Stores a_uiIndexVal + the committed vertices at index position a_uiIndex of the batch.
	void SetIndex(TUINT32 a_uiIndex, TUINT32 a_uiIndexVal);
	// The batch's vertices a_uiFirst .. a_uiFirst + a_uiCount - 1 to fill in place, or null when
	// the writer is idle or any of them lies past the mesh (the setters then report and drop).
	TSysMesh::Vertex* GetBatchVertices(TUINT32 a_uiFirst, TUINT32 a_uiCount) const;
	// The batch's index positions a_uiFirst .. a_uiFirst + a_uiCount - 1 to fill in place with
	// vertex values of the batch up to a_uiLargestValue, each stored plus GetUsedVertices; null
	// when the writer is idle or any position or value lies past the mesh.
	TUINT16* GetBatchIndices(TUINT32 a_uiFirst, TUINT32 a_uiCount, TUINT32 a_uiLargestValue) const;
	// Sets (a_bOn) or clears bits of the locked mesh's flag word.
	void SetMeshFlag(TUINT32 a_uiFlags, TBOOL a_bOn);

	// Closes the batch of a_uiNumVerts vertices and a_uiNumIndices indices; unlocks the mesh
	// when either count has reached its maximum. Counts past the capacity are reported and
	// cut to it.
	void Commit(TUINT32 a_uiNumVerts, TUINT32 a_uiNumIndices);

private:
	// The batch's vertex, or null (reported) when the writer is idle or it lies past the mesh.
	TSysMesh::Vertex* BatchVertex(TUINT32 a_uiVertIndex) const;

	TSysMesh* m_pMesh;
	TUINT16 m_uiUsedVerts;
	TUINT16 m_uiUsedIndicies;
	TSysMesh::LockBuffer m_oLockBuffer;
	TUINT16* m_pIndexWrite;
	TSysMesh::Vertex* m_pVertexWrite;
};

// The vertices of a run of particles that a vertex writer fills: in place when the whole run lies
// in the batch, else in a copy that goes through the writer's checked setters (which report and
// drop what lies outside) when the run ends, field by field as the writer said it filled them.
// Either way the writer's stores are plain stores, with one check for the run. Runs come from
// ForEachRun only, so that none is longer than the copy.
class TParticleVertexRun
{
public:
	// Particles of a run at most, and the vertices of each.
	static constexpr TINT MAX_PARTICLES = 32;
	static constexpr TUINT32 MAX_VERTS_PER_PARTICLE = 4;
	// Fields of the vertices a writer fills.
	static constexpr TUINT32 FIELD_POSITION = 1;
	static constexpr TUINT32 FIELD_COLOUR = 2;
	static constexpr TUINT32 FIELD_UV = 4;

	// Calls a_fnRun (run, first particle, particles) over a_iNumParticles particles from
	// a_iFirstParticle, a_uiVertsPerParticle vertices each from vertex a_uiFirstVert on, in runs
	// that end at multiples of MAX_PARTICLES (where the particle arrays' blocks end).
	template <class Run>
	static void ForEachRun(TParticleMesh* a_pMesh, TUINT32 a_uiFirstVert, TINT a_iFirstParticle, TINT a_iNumParticles,
	                       TUINT32 a_uiVertsPerParticle, Run a_fnRun)
	{
		TASSERT(a_uiVertsPerParticle <= MAX_VERTS_PER_PARTICLE);
		if (a_uiVertsPerParticle > MAX_VERTS_PER_PARTICLE) return;
		const TINT iEnd = a_iFirstParticle + a_iNumParticles;
		TUINT32 uiVert = a_uiFirstVert;
		for (TINT i = a_iFirstParticle; i < iEnd;) {
			const TINT iRun = TMath::Min(iEnd - i, MAX_PARTICLES - (i & (MAX_PARTICLES - 1)));
			TParticleVertexRun oRun(a_pMesh, uiVert, a_uiVertsPerParticle * TUINT32(iRun));
			a_fnRun(oRun, i, iRun);
			i += iRun;
			uiVert += a_uiVertsPerParticle * TUINT32(iRun);
		}
	}

	~TParticleVertexRun();
	TParticleVertexRun(const TParticleVertexRun&) = delete;
	TParticleVertexRun& operator=(const TParticleVertexRun&) = delete;

	// The run's vertices, its first vertex first, whose fields a_uiFields the writer fills (a
	// position being the sum the mesh writer's SetPosition would make).
	TSysMesh::Vertex* GetVertices(TUINT32 a_uiFields)
	{
		m_uiFields |= a_uiFields;
		return m_pVertices;
	}

private:
	static constexpr TUINT32 MAX_COPIED = MAX_PARTICLES * MAX_VERTS_PER_PARTICLE;

	TParticleVertexRun(TParticleMesh* a_pMesh, TUINT32 a_uiFirst, TUINT32 a_uiCount);

	TParticleMesh* m_pMesh;
	TUINT32 m_uiFirst;
	TUINT32 m_uiCount;
	TSysMesh::Vertex* m_pVertices;
	TBOOL m_bCopied;
	TUINT32 m_uiFields;
	TSysMesh::Vertex m_aCopy[MAX_COPIED];
};

} // namespace Varen
