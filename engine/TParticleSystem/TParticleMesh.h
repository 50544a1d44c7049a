#pragma once
// The writer through which particles fill a locked system-shader mesh: 24-byte vertices
// (position, colour 0xAARRGGBB, UV) and 16-bit indices. Writers address the current batch
// (vertex and index 0 are the first not yet committed); Commit closes a batch, and a batch
// that fills the mesh unlocks it at once. The writer never owns its mesh.
//
// Writes outside the mesh's capacity are reported and dropped.

#include "engine/Core/TTypes.h"
#include "engine/Shaders/TSysShader.h"

namespace Varen {

class TVector4;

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

} // namespace Varen
