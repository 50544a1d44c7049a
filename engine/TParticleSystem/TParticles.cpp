/*
 * Tests particle bounds against the particle system's planes and writes particles in batches into
 * its meshes. The total count caps the rendering count, and drawing uses the rendering count.
 * Drawing locks a mesh, fills it with as many whole particles as fit through the caller's writers,
 * commits it, and repeats until the last particle is written. Planes and meshes both come from the
 * particle system singleton, without which nothing is visible or drawn.
 */
#include "engine/TParticleSystem/TParticles.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleSystem.h"

namespace Varen {

namespace {

// Inside when n . p - d >= -r: on the inner side of the plane, or outside by less than r.
TBOOL IsSphereInsidePlanes(const TVector4* a_pPlanes, TUINT32 a_uiNumPlanes, const TVector3& a_rvCentre, TFLOAT a_fRadius)
{
	for (TUINT32 i = 0; i < a_uiNumPlanes; i++) {
		const TVector4& rPlane = a_pPlanes[i];
		const TFLOAT fDistance = rPlane.x * a_rvCentre.x + rPlane.y * a_rvCentre.y + rPlane.z * a_rvCentre.z - rPlane.w;
		// One plane is enough to reject the sphere. With radius 2, a distance of -1.5 passes and
		// -2.5 fails, which assumes unit-length normals. With no planes, every sphere is inside.
		if (fDistance < -a_fRadius) return TFALSE;
	}
	return TTRUE;
}

} // namespace

TParticles::TParticles()
    : m_oBoundingSphere(TVector3(0.0f, 0.0f, 0.0f), 1.0f), m_iNumParticles(0), m_iNumRenderingParticles(0),
      m_pMaterial(TNULL), m_fLODFactor(DEFAULT_LOD_FACTOR), m_iMinNumParticles(0)
{}

void TParticles::SetNumRenderingParticles(TINT a_iNumParticles)
{
	TASSERT(a_iNumParticles >= 0 && a_iNumParticles <= m_iNumParticles);
	// When both counts grow, the total must be raised first: asking for 50 while the total is 20
	// leaves 20.
	if (a_iNumParticles < 0) a_iNumParticles = 0;
	if (a_iNumParticles > m_iNumParticles) a_iNumParticles = m_iNumParticles;
	m_iNumRenderingParticles = a_iNumParticles;
}

void TParticles::SetNumParticles(TINT a_iNumParticles)
{
	// The cast wraps instead of clamping: 65537 becomes 1 and -1 becomes 65535.
	m_iNumParticles = TUINT16(a_iNumParticles);
	if (m_iNumRenderingParticles > m_iNumParticles) m_iNumRenderingParticles = m_iNumParticles;
}

TBOOL TParticles::IsVisible()
{
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSystem == TNULL) return TFALSE;
	return IsSphereInsidePlanes(pSystem->GetPlanes(), pSystem->GetNumPlanes(), m_oBoundingSphere.GetOrigin(),
	                            m_oBoundingSphere.GetRadius());
}

TBOOL TParticles::IsAnyParticleVisible(const TVector4* a_pPositions, TFLOAT a_fRadius) const
{
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSystem == TNULL || a_pPositions == TNULL) return TFALSE;
	// The array must hold at least m_iNumParticles positions, including those beyond the rendering
	// count.
	for (TINT i = 0; i < m_iNumParticles; i++) {
		if (IsSphereInsidePlanes(pSystem->GetPlanes(), pSystem->GetNumPlanes(), a_pPositions[i].AsVector3(), a_fRadius))
			return TTRUE;
	}
	return TFALSE;
}

void TParticles::RenderParticles(t_VertexWriter a_fnPosition, t_VertexWriter a_fnUV, t_VertexWriter a_fnColour,
                                 t_IndexWriter a_fnIndices, void* a_pUserData)
{
	if (m_iNumRenderingParticles < 1) return;
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSystem == TNULL) return;

	const TINT iVertsPerParticle = GetVertsPerNumParticles(1);
	if (iVertsPerParticle < 1) return;
	TINT iVertsWanted = VERTS_PER_QUAD * m_iNumRenderingParticles;
	TINT iParticle = 0;
	TBOOL bLast = TFALSE;
	while (!bLast) {
		TParticleMesh* pMesh = pSystem->LockMesh(TUINT32(iVertsWanted), TUINT32(iVertsPerParticle), m_pMaterial);
		if (pMesh == TNULL) return;
		pMesh->SetMeshFlag(MESHFLAG_QUADS_ON, TTRUE);
		pMesh->SetMeshFlag(MESHFLAG_QUADS_OFF, TFALSE);

		TINT iBatch = TINT(pMesh->GetMaxVertices()) / iVertsPerParticle;
		if (iBatch < 1) return;
		// With 250 particles and room for 100 per mesh, the batches are 100, 100 and 50. An exact
		// fit also ends the loop, so 200 particles take two locks and no empty third batch.
		if (iParticle + iBatch >= m_iNumRenderingParticles) {
			iBatch = m_iNumRenderingParticles - iParticle;
			bLast = TTRUE;
		}
		// Vertex index 0 is the start of this batch, while iParticle advances through the whole
		// set.
		if (a_fnColour != TNULL) a_fnColour(pMesh, 0, iParticle, iBatch, a_pUserData);
		if (a_fnUV != TNULL) a_fnUV(pMesh, 0, iParticle, iBatch, a_pUserData);
		a_fnPosition(pMesh, 0, iParticle, iBatch, a_pUserData);
		iParticle += iBatch;
		const TINT iBatchVerts = GetVertsPerNumParticles(iBatch);
		// The index writer runs before Commit is entered, as its result is the index count passed
		// in.
		pMesh->Commit(TUINT32(iBatchVerts), TUINT32(a_fnIndices(pMesh, iBatch, a_pUserData)));
		iVertsWanted -= iBatchVerts;
	}
}

TINT TParticles::WriteQuadIndices(TParticleMesh* a_pMesh, TINT a_iNumParticles, void*)
{
	TASSERT(a_iNumParticles >= 0);
	if (a_iNumParticles <= 0) return 0;
	const TUINT32 uiQuads = TUINT32(a_iNumParticles);
	// In place when every index and vertex of the quads lies in the mesh, else index by index
	// through the checked setter, which reports and drops what lies outside.
	if (TUINT16* pIndex = a_pMesh->GetBatchIndices(0, INDICES_PER_QUAD * uiQuads, VERTS_PER_QUAD * uiQuads - 1)) {
		// A quad's six indices as one 64-bit and one 32-bit word of 16-bit lanes (the indices are
		// stored little-endian, first index lowest): the pattern plus the quad's first vertex in
		// every lane. No lane carries: the mesh's vertices are counted in 16 bits.
		constexpr TUINT64 uiHeadPattern = 0x0002000100000000ull;
		constexpr TUINT64 uiHeadLanes = 0x0001000100010001ull;
		constexpr TUINT32 uiTailPattern = 0x00030003u;
		constexpr TUINT32 uiTailLanes = 0x00010001u;
		TUINT32 uiVertex = a_pMesh->GetUsedVertices();
		for (TUINT32 p = 0; p < uiQuads; p++, uiVertex += VERTS_PER_QUAD, pIndex += INDICES_PER_QUAD) {
			// For a first vertex of 4, the head holds 4, 4, 5, 6 and the tail 7, 7.
			const TUINT64 uiHead = uiHeadPattern + uiHeadLanes * uiVertex;
			const TUINT32 uiTail = uiTailPattern + uiTailLanes * uiVertex;
			std::memcpy(pIndex, &uiHead, sizeof(uiHead));
			std::memcpy(pIndex + 4, &uiTail, sizeof(uiTail));
		}
		return INDICES_PER_QUAD * a_iNumParticles;
	}
	// Vertex numbers here count from the batch start, without the used vertices added above. Six
	// indices per quad, an even number, keep the strip's winding the same for each quad.
	for (TUINT32 p = 0; p < uiQuads; p++) {
		const TUINT32 uiVertex = VERTS_PER_QUAD * p;
		const TUINT32 uiIndex = INDICES_PER_QUAD * p;
		a_pMesh->SetIndex(uiIndex + 0, uiVertex + 0);
		a_pMesh->SetIndex(uiIndex + 1, uiVertex + 0);
		a_pMesh->SetIndex(uiIndex + 2, uiVertex + 1);
		a_pMesh->SetIndex(uiIndex + 3, uiVertex + 2);
		a_pMesh->SetIndex(uiIndex + 4, uiVertex + 3);
		a_pMesh->SetIndex(uiIndex + 5, uiVertex + 3);
	}
	return INDICES_PER_QUAD * a_iNumParticles;
}

} // namespace Varen
