/*
 * Collects triangle subparts in buffers of its own and registers them with one Bullet vertex
 * array, over which CreateTree builds the bounding-volume tree. Bullet's objects hold bare
 * pointers into these buffers, so the mesh has to live as long as a tree made from it, which the
 * tree shape ensures by attaching the mesh as its child.
 */
#include "platform/physics/KitMeshShape.h"

#include <cmath>
#include <cstring>

#include <btBulletCollisionCommon.h>

namespace PhysicsKit {

namespace {

// The tree shape keeps the mesh alive as its child; Bullet's tree reads the mesh's arrays.
class KitTreeShape : public KitShape
{
public:
	KitTreeShape(KitMeshShape* a_pMesh, btBvhTriangleMeshShape* a_pTree) : KitShape(TYPE_MOPP, a_pTree), m_pMesh(a_pMesh)
	{
		AttachChild(a_pMesh);
	}

	const KitMeshShape* m_pMesh;
};

} // namespace

KitMeshShape* KitMeshShape::Create() { return new KitMeshShape(); }

KitMeshShape::KitMeshShape()
    : KitShape(TYPE_TRIANGLE_MESH, TNULL), m_pArray(new btTriangleIndexVertexArray()), m_pSubparts(TNULL),
      m_iNumSubparts(0), m_iNumTriangles(0), m_pContainer(TNULL)
{}

const KitMeshShape* KitMeshShape::OfTree(const KitShape* a_pTree)
{
	if (a_pTree == TNULL || a_pTree->GetType() != TYPE_MOPP) return TNULL;
	// The cast relies on TYPE_MOPP being given to KitTreeShape objects alone.
	return static_cast<const KitTreeShape*>(a_pTree)->m_pMesh;
}

KitMeshShape::~KitMeshShape()
{
	// The array does not own the vertex and index buffers, so they are freed one by one after it.
	delete m_pArray;
	for (TINT i = 0; i < m_iNumSubparts; i++) {
		delete[] m_pSubparts[i].m_pfVertices;
		delete[] m_pSubparts[i].m_piIndices;
	}
	delete[] m_pSubparts;
}

TBOOL KitMeshShape::AddSubpart(const TFLOAT* a_pfVertices, TINT a_iNumVertices, const TINT32* a_piIndices,
                               TINT a_iNumTriangles)
{
	if (a_pfVertices == TNULL || a_piIndices == TNULL || a_iNumVertices <= 0 || a_iNumTriangles <= 0) return TFALSE;
	// All checks come before the first allocation, so a refused subpart leaves the mesh as it was.
	for (TINT i = 0; i < a_iNumVertices * 3; i++) {
		if (!std::isfinite(a_pfVertices[i])) return TFALSE;
	}
	for (TINT i = 0; i < a_iNumTriangles * 3; i++) {
		if (a_piIndices[i] < 0 || a_piIndices[i] >= a_iNumVertices) return TFALSE;
	}

	Subpart oPart;
	oPart.m_pfVertices = new TFLOAT[size_t(a_iNumVertices) * 3];
	oPart.m_piIndices = new TINT32[size_t(a_iNumTriangles) * 3];
	memcpy(oPart.m_pfVertices, a_pfVertices, sizeof(TFLOAT) * 3 * size_t(a_iNumVertices));
	memcpy(oPart.m_piIndices, a_piIndices, sizeof(TINT32) * 3 * size_t(a_iNumTriangles));

	// The table grows by one and only the pointers move over. The buffers stay where they are, so
	// the addresses Bullet got for earlier subparts remain valid.
	Subpart* pParts = new Subpart[m_iNumSubparts + 1];
	for (TINT i = 0; i < m_iNumSubparts; i++) pParts[i] = m_pSubparts[i];
	delete[] m_pSubparts;
	m_pSubparts = pParts;
	m_pSubparts[m_iNumSubparts++] = oPart;
	m_iNumTriangles += a_iNumTriangles;

	btIndexedMesh oMesh;
	oMesh.m_numTriangles = a_iNumTriangles;
	oMesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(oPart.m_piIndices);
	oMesh.m_triangleIndexStride = 3 * sizeof(TINT32);
	oMesh.m_numVertices = a_iNumVertices;
	oMesh.m_vertexBase = reinterpret_cast<const unsigned char*>(oPart.m_pfVertices);
	oMesh.m_vertexStride = 3 * sizeof(TFLOAT);
	oMesh.m_indexType = PHY_INTEGER;
	oMesh.m_vertexType = PHY_FLOAT;
	m_pArray->addIndexedMesh(oMesh, PHY_INTEGER);
	return TTRUE;
}

KitShape* KitMeshShape::CreateTree()
{
	// The tree is built at once over the subparts present now, so they have to be added before
	// this call.
	if (m_iNumSubparts == 0) return TNULL;
	btBvhTriangleMeshShape* pTree = new btBvhTriangleMeshShape(m_pArray, true, true);
	// A mesh has no convex radius: bodies rest on its triangles themselves.
	pTree->setMargin(0.0f);
	return new KitTreeShape(this, pTree);
}

} // namespace PhysicsKit
