/*
 * Writes particle batches one after another into a locked mesh until it is full. Lock obtains the
 * buffers, the setters or the GetBatch pointers fill the current batch, and Commit moves the write
 * position past it. The used counts and the two write pointers must advance together, since limits
 * are tested with the counts and writes go through the pointers. TParticleVertexRun offers a block
 * of vertices, either in the mesh itself or in a local copy that its destructor sends through the
 * setters. Unlock reports the final counts and frees the writer for another mesh.
 */
#include "engine/TParticleSystem/TParticleMesh.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"

namespace Varen {

TParticleMesh::TParticleMesh()
    : m_pMesh(TNULL), m_uiUsedVerts(0), m_uiUsedIndicies(0), m_oLockBuffer(), m_pIndexWrite(TNULL), m_pVertexWrite(TNULL)
{
}

TBOOL TParticleMesh::Lock(TSysMesh* a_pMesh, TSysMaterial* a_pMaterial)
{
	TASSERT(m_pMesh == TNULL);
	TASSERT(a_pMesh != TNULL);
	TASSERT(a_pMaterial != TNULL);
	// One mesh is held at a time. m_pMesh is set only after the mesh's own Lock succeeds, so a
	// failure does not leave the writer holding a mesh.
	if (m_pMesh != TNULL || a_pMesh == TNULL || a_pMaterial == TNULL) return TFALSE;

	m_oLockBuffer = TSysMesh::LockBuffer();
	if (!a_pMesh->Lock(&m_oLockBuffer)) return TFALSE;
	m_pMesh = a_pMesh;
	m_uiUsedVerts = 0;
	m_uiUsedIndicies = 0;

	// Without either buffer the writer stays locked and every write is dropped.
	TASSERT(m_oLockBuffer.pIndices != TNULL && "m_pLockedBuffer!=TNULL");
	m_pIndexWrite = m_oLockBuffer.pIndices;
	TASSERT(0 < m_oLockBuffer.oVertices.uiNumStreams && "a_uiBuffer<m_uiNumStreams");
	m_pVertexWrite = m_oLockBuffer.oVertices.uiNumStreams > 0
	                     ? static_cast<TSysMesh::Vertex*>(m_oLockBuffer.oVertices.apStreams[0])
	                     : TNULL;
	m_pMesh->SetMaterial(a_pMaterial);
	return TTRUE;
}

TUINT32 TParticleMesh::GetMaxVertices() const
{
	TASSERT(TNULL != m_pMesh);
	if (m_pMesh == TNULL) return 0;
	// This is the room left, not the total: 100 vertices with 40 committed give 60.
	return TUINT32(m_pMesh->GetMaxVertices()) - m_uiUsedVerts;
}

TUINT32 TParticleMesh::GetMaxIndices() const
{
	TASSERT(TNULL != m_pMesh);
	if (m_pMesh == TNULL) return 0;
	return TUINT32(m_pMesh->GetMaxIndices()) - m_uiUsedIndicies;
}

TSysMesh::Vertex* TParticleMesh::BatchVertex(TUINT32 a_uiVertIndex) const
{
	TASSERT(IsLocked());
	if (!IsLocked()) return TNULL;
	// The index addresses one vertex of the batch, so it must lie below the maximum.
	const TBOOL bInside = a_uiVertIndex + m_uiUsedVerts < m_pMesh->GetMaxVertices();
	TASSERT(a_uiVertIndex + m_uiUsedVerts <= m_pMesh->GetMaxVertices());
	if (!bInside || m_pVertexWrite == TNULL) return TNULL;
	// Only the batch index is added, because Commit has already moved the pointer past the used
	// vertices; the limit test above has to add them itself. With 40 of 100 used, index 59 is
	// accepted and 60 is dropped.
	return m_pVertexWrite + a_uiVertIndex;
}

void TParticleMesh::SetPosition(TUINT32 a_uiVertIndex, const TVector4& a_rA, const TVector4& a_rB)
{
	TSysMesh::Vertex* pVertex = BatchVertex(a_uiVertIndex);
	if (pVertex == TNULL) return;
	pVertex->x = a_rA.x + a_rB.x;
	pVertex->y = a_rA.y + a_rB.y;
	pVertex->z = a_rA.z + a_rB.z;
}

void TParticleMesh::SetColour(TUINT32 a_uiVertIndex, TUINT32 a_uiColour)
{
	TSysMesh::Vertex* pVertex = BatchVertex(a_uiVertIndex);
	if (pVertex != TNULL) pVertex->uiColour = a_uiColour;
}

void TParticleMesh::SetUV(TUINT32 a_uiVertIndex, TFLOAT a_fU, TFLOAT a_fV)
{
	TSysMesh::Vertex* pVertex = BatchVertex(a_uiVertIndex);
	if (pVertex == TNULL) return;
	pVertex->u = a_fU;
	pVertex->v = a_fV;
}

void TParticleMesh::SetUVPair(TUINT32 a_uiVertIndex, const TFLOAT* a_pfUV)
{
	SetUV(a_uiVertIndex, a_pfUV[0], a_pfUV[1]);
}

void TParticleMesh::SetIndex(TUINT32 a_uiIndex, TUINT32 a_uiIndexVal)
{
	TASSERT(IsLocked());
	if (!IsLocked()) return;
	const TBOOL bIndexInside = a_uiIndex + m_uiUsedIndicies < m_pMesh->GetMaxIndices();
	const TBOOL bValueInside = a_uiIndexVal + m_uiUsedVerts <= m_pMesh->GetMaxVertices();
	TASSERT(a_uiIndex + m_uiUsedIndicies <= m_pMesh->GetMaxIndices());
	TASSERT(a_uiIndexVal + m_uiUsedVerts <= m_pMesh->GetMaxVertices());
	if (!bIndexInside || !bValueInside || m_pIndexWrite == TNULL) return;
	// Values count from the start of the batch, so the committed vertices are added: value 2 after
	// 40 vertices is stored as 42.
	m_pIndexWrite[a_uiIndex] = TUINT16(a_uiIndexVal + m_uiUsedVerts);
}

TSysMesh::Vertex* TParticleMesh::GetBatchVertices(TUINT32 a_uiFirst, TUINT32 a_uiCount) const
{
	if (m_pMesh == TNULL || m_pVertexWrite == TNULL) return TNULL;
	const TUINT32 uiFree = TUINT32(m_pMesh->GetMaxVertices()) - m_uiUsedVerts;
	// Compared by subtraction, because a_uiFirst + a_uiCount could wrap round in 32 bits and seem
	// to fit. With 60 free, first 50 and count 10 pass, while count 11 gives null.
	if (a_uiFirst > uiFree || a_uiCount > uiFree - a_uiFirst) return TNULL;
	return m_pVertexWrite + a_uiFirst;
}

// The caller stores the values itself, so unlike with SetIndex it must add the committed vertex
// count to each. a_uiLargestValue is still counted from the start of the batch.
TUINT16* TParticleMesh::GetBatchIndices(TUINT32 a_uiFirst, TUINT32 a_uiCount, TUINT32 a_uiLargestValue) const
{
	if (m_pMesh == TNULL || m_pIndexWrite == TNULL) return TNULL;
	const TUINT32 uiFree = TUINT32(m_pMesh->GetMaxIndices()) - m_uiUsedIndicies;
	if (a_uiFirst > uiFree || a_uiCount > uiFree - a_uiFirst) return TNULL;
	if (a_uiLargestValue > TUINT32(m_pMesh->GetMaxVertices()) - m_uiUsedVerts) return TNULL;
	return m_pIndexWrite + a_uiFirst;
}

// The mesh writer must not be null. The run has to end before its batch is committed, because its
// pointer and its indices both refer to the write position at construction. m_bCopied reads
// m_pVertices and so must be declared after it.
TParticleVertexRun::TParticleVertexRun(TParticleMesh* a_pMesh, TUINT32 a_uiFirst, TUINT32 a_uiCount)
    : m_pMesh(a_pMesh), m_uiFirst(a_uiFirst), m_uiCount(a_uiCount),
      m_pVertices(a_pMesh->GetBatchVertices(a_uiFirst, a_uiCount)), m_bCopied(m_pVertices == TNULL), m_uiFields(0)
{
	// When the block does not fit or nothing is locked, writes go to the local array, so the count
	// must not exceed that array's size.
	if (m_bCopied) m_pVertices = m_aCopy;
}

TParticleVertexRun::~TParticleVertexRun()
{
	if (!m_bCopied) return;
	// Adding negative zero keeps every position exactly as the writer made it.
	const TVector4 vNone(-0.0f, -0.0f, -0.0f, -0.0f);
	// Going through the setters one vertex at a time still writes those that fit and drops the
	// others. Only fields marked in m_uiFields are sent, so one the writer left alone does not
	// overwrite the mesh.
	for (TUINT32 i = 0; i < m_uiCount; i++) {
		const TSysMesh::Vertex& rVertex = m_aCopy[i];
		const TUINT32 uiVertIndex = m_uiFirst + i;
		if (m_uiFields & FIELD_POSITION)
			m_pMesh->SetPosition(uiVertIndex, TVector4(rVertex.x, rVertex.y, rVertex.z, 0.0f), vNone);
		if (m_uiFields & FIELD_COLOUR) m_pMesh->SetColour(uiVertIndex, rVertex.uiColour);
		if (m_uiFields & FIELD_UV) m_pMesh->SetUV(uiVertIndex, rVertex.u, rVertex.v);
	}
}

void TParticleMesh::SetMeshFlag(TUINT32 a_uiFlags, TBOOL a_bOn)
{
	TASSERT(IsLocked());
	if (IsLocked()) m_pMesh->SetMeshFlags(a_uiFlags, a_bOn);
}

void TParticleMesh::Commit(TUINT32 a_uiNumVerts, TUINT32 a_uiNumIndices)
{
	TASSERT(IsLocked());
	if (!IsLocked()) return;
	const TUINT32 uiFreeVerts = GetMaxVertices();
	const TUINT32 uiFreeIndices = GetMaxIndices();
	TASSERT(a_uiNumVerts + m_uiUsedVerts <= m_pMesh->GetMaxVertices());
	TASSERT(a_uiNumIndices + m_uiUsedIndicies <= m_pMesh->GetMaxIndices());
	// Counts beyond the room left are cut to it, and the pointers and used counts below both move
	// by the cut values.
	if (a_uiNumVerts > uiFreeVerts) a_uiNumVerts = uiFreeVerts;
	if (a_uiNumIndices > uiFreeIndices) a_uiNumIndices = uiFreeIndices;

	if (m_pIndexWrite != TNULL) m_pIndexWrite += a_uiNumIndices;
	if (m_pVertexWrite != TNULL) m_pVertexWrite += a_uiNumVerts;
	m_uiUsedVerts = TUINT16(m_uiUsedVerts + a_uiNumVerts);
	m_uiUsedIndicies = TUINT16(m_uiUsedIndicies + a_uiNumIndices);

	// Either buffer running full ends the lock: with 96 of 100 vertices used, committing 4 unlocks
	// the mesh. A caller must therefore be ready to lock again before its next batch.
	if (m_uiUsedVerts < m_pMesh->GetMaxVertices() && m_uiUsedIndicies < m_pMesh->GetMaxIndices()) return;
	Unlock();
}

void TParticleMesh::Unlock()
{
	if (!IsLocked()) return;
	TASSERT(m_uiUsedVerts <= m_pMesh->GetMaxVertices());
	TASSERT(m_uiUsedIndicies <= m_pMesh->GetMaxIndices());
	// The counts are handed over before they are reset below. With nothing locked the method
	// returns early, so it may follow a Commit that has already unlocked.
	m_pMesh->Unlock(m_uiUsedVerts, m_uiUsedIndicies);
	m_pMesh->Validate();
	m_pMesh = TNULL;
	m_uiUsedVerts = 0;
	m_uiUsedIndicies = 0;
	m_pIndexWrite = TNULL;
	m_pVertexWrite = TNULL;
}

} // namespace Varen
