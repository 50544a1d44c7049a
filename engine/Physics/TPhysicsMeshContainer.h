#pragma once
// A static triangle mesh for bodies of shape type 6, with its precomputed tree code record.
// This holds what bodies need of a mesh: decoded vertices and triangles, the bounding radius
// and the tree the kit collides against, built once and shared by the mesh's bodies.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace PhysicsKit {
class KitMeshShape;
class KitShape;
} // namespace PhysicsKit

namespace Varen {

// Tree code record of a mesh's collision data; owned by that data.
struct TPhysicsMoppCodeInfo
{
	TVector4 m_offset; // x, y, z; w holds the code's scale
	TINT32 m_byteCodeSize;
	const TUINT8* m_pByteCode;
};

class TPhysicsMeshContainer
{
public:
	// Null when the mesh data is bad (no vertices or triangles, an index outside the
	// vertices, a coordinate that is not finite). A corrupt code record is reported and not
	// kept; the tree is then built from the mesh.
	static TPhysicsMeshContainer* Create(const TFLOAT* a_pfVertices, TINT a_iNumVertices, const TINT32* a_piIndices,
	                                     TINT a_iNumTriangles, const TPhysicsMoppCodeInfo* a_pMoppCode);
	~TPhysicsMeshContainer();

	TPhysicsMeshContainer(const TPhysicsMeshContainer&) = delete;
	TPhysicsMeshContainer& operator=(const TPhysicsMeshContainer&) = delete;

	// Whether the record passed its checks.
	static TBOOL IsMoppCodeValid(const TPhysicsMoppCodeInfo& a_rInfo);

	TFLOAT GetBoundingRadius() const { return m_fBoundingRadius; }
	const TPhysicsMoppCodeInfo* GetMoppCode() const { return m_pMoppCode; }
	TINT GetNumTriangles() const;
	// The shared tree; the caller takes its own reference.
	PhysicsKit::KitShape* GetTree();

private:
	TPhysicsMeshContainer() = default;

	PhysicsKit::KitMeshShape* m_pMesh = TNULL;
	PhysicsKit::KitShape* m_pTree = TNULL;
	const TPhysicsMoppCodeInfo* m_pMoppCode = TNULL;
	TFLOAT m_fBoundingRadius = 0.0f;
};

} // namespace Varen
