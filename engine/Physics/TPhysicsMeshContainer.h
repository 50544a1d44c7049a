#pragma once
// A static triangle mesh for bodies of shape type 6: either the collision-mesh record of a
// model, read in place, or a copy of a mesh description that engine code filled, with one
// material record per mesh material. The kit cannot read 8-bit indices, strips or compressed
// vertices, so the mesh is decoded once, when it is given, into the kit mesh that bodies share;
// its tree is built on first use.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "platform/physics/KitCollisionFilter.h"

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

// One mesh material; the container's owner fills it.
struct TPhysicsMeshMaterial
{
	TUINT32 m_uiFilterInfo; // 0 stands for the body's word
	TUINT32 m_uiSurfaceFlags;
	TFLOAT m_fFriction;
	TFLOAT m_fRestitution;
};
static_assert(sizeof(TPhysicsMeshMaterial) == 16);

// The collision-mesh record of a model file, used in place. The bytes the physics does not
// read belong to the model.
struct TPhysicsCollisionData
{
	enum : TUINT8
	{
		FORMAT_COMPRESSED = 2,
		PRIMITIVE_STRIPS = 1,
		PRIMITIVE_LIST = 3,
	};

	TUINT8 m_aModelData[0x44];
	TPtr32<const void> m_pVertices;
	TINT32 m_iVertexCount;
	TINT32 m_iStripCount;
	TPtr32<const void> m_pIndices;
	TINT32 m_iIndexCount;
	TUINT8 m_uiModelByte;
	TUINT8 m_uiVertexStride;
	TUINT8 m_uiVertexFormat;
	TUINT8 m_uiShift;
	TUINT8 m_uiIndexSize;
	TUINT8 m_uiIndexStride;
	TUINT8 m_uiPrimitive;
	TUINT8 m_uiModelByte2;
	TINT32 m_iMaterialCount;
	TUINT8 m_aModelData2[8];
	TPtr32<const TPhysicsMoppCodeInfo> m_pMoppCode;
	TFLOAT m_afHalfExtents[4];
	TFLOAT m_afCentre[4];
	TPtr32<const void> m_pStrips;
	TPtr32<const TUINT8> m_pMaterialIndices;
	TFLOAT m_fBoundingRadius;
};
static_assert(sizeof(TPhysicsCollisionData) == 0x9C);
static_assert(offsetof(TPhysicsCollisionData, m_pVertices) == 0x44);
static_assert(offsetof(TPhysicsCollisionData, m_iIndexCount) == 0x54);
static_assert(offsetof(TPhysicsCollisionData, m_uiVertexStride) == 0x59);
static_assert(offsetof(TPhysicsCollisionData, m_uiPrimitive) == 0x5E);
static_assert(offsetof(TPhysicsCollisionData, m_iMaterialCount) == 0x60);
static_assert(offsetof(TPhysicsCollisionData, m_pMoppCode) == 0x6C);
static_assert(offsetof(TPhysicsCollisionData, m_afHalfExtents) == 0x70);
static_assert(offsetof(TPhysicsCollisionData, m_afCentre) == 0x80);
static_assert(offsetof(TPhysicsCollisionData, m_pStrips) == 0x90);
static_assert(offsetof(TPhysicsCollisionData, m_pMaterialIndices) == 0x94);
static_assert(offsetof(TPhysicsCollisionData, m_fBoundingRadius) == 0x98);

class TPhysicsMeshContainer final : public PhysicsKit::KitShapeContainer
{
public:
	enum PrimitiveKind : TUINT8
	{
		PRIMITIVE_LIST = 1,
		PRIMITIVE_STRIPS = 2,
	};

	static constexpr TINT SMALL_STRIP_COUNT = 128; // up to this many strips, strip entries are 8-bit
	static constexpr TFLOAT DEGENERATE_TOLERANCE = 1e-7f;

	struct MeshDesc
	{
		TVector4 m_vBoxHalfExtents;
		TVector4 m_vBoxCentre;
		TFLOAT m_fBoundingRadius;
		const void* m_vertices;
		TUINT16 m_vertexStride;
		TUINT16 m_vertexCount;
		TUINT16 m_uiUnused;
		const void* m_indices;
		TUINT16 m_indexStride;
		TUINT16 m_indexCount;
		TUINT16 m_indexSize; // 1, 2 or 4 bytes
		TUINT16 m_stripCount;
		const void* m_strips; // per triangle: strip number, top bit the winding
		const TUINT8* m_materialIndices;
		TUINT16 m_materialCount;
		TINT32 m_triangleCount;
		TUINT8 m_primitiveKind;
		TUINT8 m_compressed; // 1: three signed 16-bit integers scaled by 1 / 2^shift
		TUINT8 m_shift;
		const TPhysicsMoppCodeInfo* m_pMoppCode;

		MeshDesc();
	};

	static TPhysicsMeshContainer* Create();
	static void Destroy(TPhysicsMeshContainer* a_pContainer);
	// A triangle list of tightly packed float vertices; null when the data is bad.
	static TPhysicsMeshContainer* Create(const TFLOAT* a_pfVertices, TINT a_iNumVertices, const TINT32* a_piIndices,
	                                     TINT a_iNumTriangles, const TPhysicsMoppCodeInfo* a_pMoppCode);
	~TPhysicsMeshContainer();

	TPhysicsMeshContainer(const TPhysicsMeshContainer&) = delete;
	TPhysicsMeshContainer& operator=(const TPhysicsMeshContainer&) = delete;

	// Each is called once. Data that fails its checks (counts, strides, indices, strip and
	// material numbers) is reported and leaves the container without a mesh (IsValid false).
	void SetCollisionData(const TPhysicsCollisionData* a_pData);
	void CreateFromDesc(const MeshDesc& a_meshDesc);
	void CreateFromTriangles(const TFLOAT* a_pfVertices, TINT a_iVertexStride, TINT a_iVertexCount,
	                         const TUINT32* a_puiIndices, TINT a_indexCount, const TPhysicsMoppCodeInfo* a_pMoppCode);
	void CreateFromTriangles16(const TFLOAT* a_pfVertices, TINT a_iVertexStride, TINT a_iVertexCount,
	                           const TUINT16* a_puiIndices, TINT a_indexCount, const TPhysicsMoppCodeInfo* a_pMoppCode);

	// Whether the record passed its checks.
	static TBOOL IsMoppCodeValid(const TPhysicsMoppCodeInfo& a_rInfo);

	TBOOL IsValid() const { return m_pMesh != TNULL; }
	TPhysicsMeshMaterial* GetMaterial(TINT a_i) const;
	// The material of triangle a_iKey, or null.
	const TPhysicsMeshMaterial* GetTriangleMaterial(TINT a_iKey) const;
	// The strip-sign rule of the triangle lookup: whether the face normal of a_iKey is negated.
	TBOOL IsTriangleFlipped(TINT a_iKey) const;
	// The corners of triangle a_iKey (w 0); false for a key outside the mesh.
	TBOOL GetTriangle(TINT a_iKey, TVector4 a_avOut[3]) const;
	// Keys of triangles that are not degenerate; -1 when there is none.
	TINT GetFirstKey() const;
	TINT GetNextKey(TINT a_iKey) const;
	// The box of the container moved by a_rTransform, grown by a_fTolerance.
	void GetAABB(const TMatrix44& a_rTransform, TFLOAT a_fTolerance, TVector4& a_rvMin, TVector4& a_rvMax) const;

	TVector4 GetBoxHalfExtents() const;
	TVector4 GetBoxCentre() const;
	TFLOAT GetBoundingRadius() const;
	const void* GetVertices() const;
	TINT GetVertexStride() const;
	TINT GetVertexCount() const;
	const void* GetIndices() const;
	TINT GetIndexStride() const;
	TINT GetIndexCount() const;
	TINT GetIndexSize() const;
	TINT GetStripCount() const;
	const void* GetStrips() const;
	const TUINT8* GetMaterialIndices() const;
	TINT GetMaterialCount() const;
	TINT GetNumTriangles() const;
	TINT GetPrimitiveKind() const;
	TBOOL IsCompressed() const;
	TINT GetShift() const;
	const TPhysicsMoppCodeInfo* GetMoppCode() const { return m_pMoppCode; }

	// The shared tree; the caller takes its own reference. Null without a mesh.
	PhysicsKit::KitShape* GetTree();

	// The filter word of a triangle's material; 0 (the body's word) without one.
	TUINT32 GetChildFilterInfo(TUINT32 a_uiKey) const override;
	void* GetContainerUserData() const override { return TNULL; }

private:
	// The copied description, or a record's values in the description's meanings (its arrays
	// read in place); counts are kept 32 bits wide, so meshes made from triangles are not
	// limited by the description's 16-bit fields.
	struct MeshInfo
	{
		TVector4 m_vBoxHalfExtents;
		TVector4 m_vBoxCentre;
		TFLOAT m_fBoundingRadius;
		const void* m_vertices;
		TINT32 m_vertexStride;
		TINT32 m_vertexCount;
		const void* m_indices;
		TINT32 m_indexStride;
		TINT32 m_indexCount;
		TINT32 m_indexSize;
		TINT32 m_stripCount;
		const void* m_strips;
		const TUINT8* m_materialIndices;
		TINT32 m_materialCount;
		TINT32 m_triangleCount;
		TUINT8 m_primitiveKind;
		TUINT8 m_compressed;
		TUINT8 m_shift;
		const TPhysicsMoppCodeInfo* m_pMoppCode;
	};

	TPhysicsMeshContainer() = default;

	void CreateFromInfo(const MeshInfo& a_meshDesc);
	static MeshInfo TriangleListInfo(const TFLOAT* a_pfVertices, TINT a_iVertexStride, TINT a_iVertexCount,
	                                 const void* a_pIndices, TINT a_iIndexSize, TINT a_indexCount,
	                                 const TPhysicsMoppCodeInfo* a_pMoppCode);
	TBOOL HasData() const;
	TINT GetStripOf(TINT a_iKey) const;
	TBOOL GetTriangleIndices(TINT a_iKey, TUINT32 a_auiOut[3]) const;
	TBOOL ReadVertex(TUINT32 a_uiIndex, TVector4& a_rvOut) const;
	TBOOL ReadTriangle(TINT a_iKey, TVector4 a_avOut[3]) const;
	TBOOL Validate() const;
	void AllocateMaterials();
	void BuildKitMesh();

	TPhysicsMeshMaterial* m_pMaterials = TNULL;
	MeshInfo* m_meshInfo = TNULL;
	const TPhysicsCollisionData* m_collisionData = TNULL; // the record the mesh came from, if any
	PhysicsKit::KitMeshShape* m_pMesh = TNULL;
	PhysicsKit::KitShape* m_pTree = TNULL;
	const TPhysicsMoppCodeInfo* m_pMoppCode = TNULL;
};

} // namespace Varen
