#pragma once
// Triangle meshes of the kit and the bounding-volume tree that accelerates them. The mesh
// keeps its own copy of the vertices (x, y, z floats) and of the 32-bit triangle indices of
// each subpart; the tree is built from them when it is made.

#include "engine/Core/TTypes.h"
#include "platform/physics/KitCollisionFilter.h"
#include "platform/physics/KitShape.h"

class btTriangleIndexVertexArray;

namespace PhysicsKit {

class KitMeshShape : public KitShape
{
public:
	static KitMeshShape* Create();

	// Copies one subpart. Refuses (false, nothing kept) a subpart without vertices or
	// triangles, with an index outside its vertices, or with a coordinate that is not finite.
	TBOOL AddSubpart(const TFLOAT* a_pfVertices, TINT a_iNumVertices, const TINT32* a_piIndices, TINT a_iNumTriangles);
	TINT GetNumSubparts() const { return m_iNumSubparts; }
	TINT GetNumTriangles() const { return m_iNumTriangles; }

	// The tree over the mesh; null for a mesh without subparts. Holds a reference on it.
	KitShape* CreateTree();

	// Who answers for the filter words of the mesh's triangles (key = triangle number of the
	// first subpart); null: every triangle takes its body's word.
	void SetShapeContainer(const KitShapeContainer* a_pContainer) { m_pContainer = a_pContainer; }
	const KitShapeContainer* GetShapeContainer() const { return m_pContainer; }
	// The mesh under a tree shape, or null for any other shape.
	static const KitMeshShape* OfTree(const KitShape* a_pTree);

private:
	struct Subpart
	{
		TFLOAT* m_pfVertices;
		TINT32* m_piIndices;
	};

	KitMeshShape();
	~KitMeshShape() override;

	btTriangleIndexVertexArray* m_pArray;
	Subpart* m_pSubparts;
	TINT m_iNumSubparts;
	TINT m_iNumTriangles;
	const KitShapeContainer* m_pContainer;
};

} // namespace PhysicsKit
