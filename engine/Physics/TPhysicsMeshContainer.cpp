/*
 * Turns model records, mesh descriptions or plain triangle arrays into one kit mesh that bodies
 * can share. The input is first brought into a single MeshInfo, then material records are
 * allocated, and then the mesh is validated and decoded into 32-bit indices and float vertices.
 * The getters read that MeshInfo, so it must be set before the later steps run. A set m_pMesh
 * marks success, and the triangle and material lookups give nothing until then. Only pointers to
 * the source arrays are kept, so those arrays must outlive the container even after the kit mesh
 * is built.
 */
#include "engine/Physics/TPhysicsMeshContainer.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Math/TMath.h"
#include "platform/physics/KitMeshShape.h"

namespace Varen {

namespace {

// Both bounds are exclusive, so infinities fail as well.
TBOOL IsOffsetSane(TFLOAT a_fValue) { return a_fValue > -1e9f && a_fValue < 1e9f; }

// Copying the bytes allows offsets that are not aligned for T, which packed strides can produce.
// There is no bounds check here; callers must have checked the offset.
template <class T>
T ReadAt(const void* a_pBase, size_t a_uiOffset)
{
	T value;
	memcpy(&value, static_cast<const TUINT8*>(a_pBase) + a_uiOffset, sizeof(T));
	return value;
}

TVector4 FromFloats(const TFLOAT* a_pf) { return TVector4(a_pf[0], a_pf[1], a_pf[2], a_pf[3]); }

} // namespace

// The defaults describe an uncompressed list with 16-bit indices and 16-byte vertices. The null
// arrays and zero counts make an unfilled description fail Validate. The shift of 255 has no
// effect unless m_compressed is set to 1.
TPhysicsMeshContainer::MeshDesc::MeshDesc()
    : m_vBoxHalfExtents(1, 1, 1, 1), m_vBoxCentre(0, 0, 0, 1), m_fBoundingRadius(1.0f), m_vertices(TNULL),
      m_vertexStride(16), m_vertexCount(0), m_uiUnused(16), m_indices(TNULL), m_indexStride(2), m_indexCount(0),
      m_indexSize(2), m_stripCount(0), m_strips(TNULL), m_materialIndices(TNULL), m_materialCount(0),
      m_triangleCount(0), m_primitiveKind(PRIMITIVE_LIST), m_compressed(0), m_shift(255), m_pMoppCode(TNULL)
{}

// The checks are evaluated separately, so one bad record can report several faults. The accepted
// size is 1 to 9999999 bytes with a code pointer; w of the offset is not checked. A failure costs
// only the code: callers leave m_pMoppCode null and still build the mesh.
TBOOL TPhysicsMeshContainer::IsMoppCodeValid(const TPhysicsMoppCodeInfo& a_rInfo)
{
	const TVector4& vOffset = a_rInfo.m_offset;
	// A NaN fails every comparison, so it counts as corrupt too.
	TBOOL bHeader = IsOffsetSane(vOffset.x) && IsOffsetSane(vOffset.y) && IsOffsetSane(vOffset.z);
	TASSERT_MSG(bHeader, "TPhysicsManager: Header of MoppCode Archive is corrupt!");
	TINT32 byteCodeSize = a_rInfo.m_byteCodeSize;
	TBOOL bSize = byteCodeSize < 10000000;
	TASSERT_MSG(byteCodeSize < 10000000, "TPhysicsManager: Mopp tree data corrupt, byte code size is huge!");
	TBOOL bCode = byteCodeSize > 0 && a_rInfo.m_pByteCode != TNULL;
	TASSERT_MSG(bCode, "TPhysicsManager: Mopp tree data corrupt, no byte code!");
	return bHeader && bSize && bCode;
}

TPhysicsMeshContainer* TPhysicsMeshContainer::Create() { return new TPhysicsMeshContainer(); }

void TPhysicsMeshContainer::Destroy(TPhysicsMeshContainer* a_pContainer) { delete a_pContainer; }

// Measures the bounds, builds through CreateFromInfo like the other sources, and turns a failed
// build into a null result. The caller owns the returned container and must keep both arrays alive
// as long as it exists.
TPhysicsMeshContainer* TPhysicsMeshContainer::Create(const TFLOAT* a_pfVertices, TINT a_iNumVertices,
                                                     const TINT32* a_piIndices, TINT a_iNumTriangles,
                                                     const TPhysicsMoppCodeInfo* a_pMoppCode)
{
	TPhysicsMeshContainer* pContainer = Create();
	MeshInfo oInfo = TriangleListInfo(a_pfVertices, 3 * sizeof(TFLOAT), a_iNumVertices, a_piIndices, sizeof(TINT32),
	                                  a_iNumTriangles * 3, a_pMoppCode);
	// The radius and box come from the vertices, which the caller does not give otherwise.
	if (a_pfVertices && a_iNumVertices > 0) {
		// Starting from the first vertex rather than from zero keeps the box tight for a mesh that
		// lies away from the origin.
		TVector4 vMin(a_pfVertices[0], a_pfVertices[1], a_pfVertices[2], 1);
		TVector4 vMax = vMin;
		TFLOAT fRadiusSq = 0.0f;
		for (TINT i = 0; i < a_iNumVertices; i++) {
			const TFLOAT* p = a_pfVertices + i * 3;
			// The radius is measured from the local origin, not from the box centre: a farthest
			// vertex at (3, 4, 0) gives 5. Comparing squares leaves a single square root for the
			// end.
			fRadiusSq = TMath::Max(fRadiusSq, p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
			vMin.Set(TMath::Min(vMin.x, p[0]), TMath::Min(vMin.y, p[1]), TMath::Min(vMin.z, p[2]), 1);
			vMax.Set(TMath::Max(vMax.x, p[0]), TMath::Max(vMax.y, p[1]), TMath::Max(vMax.z, p[2]), 1);
		}
		oInfo.m_fBoundingRadius = TMath::Sqrt(fRadiusSq);
		// With x running from 2 to 6, the centre is 4 and the half extent is 2.
		oInfo.m_vBoxCentre.Set((vMin.x + vMax.x) * 0.5f, (vMin.y + vMax.y) * 0.5f, (vMin.z + vMax.z) * 0.5f, 1);
		oInfo.m_vBoxHalfExtents.Set((vMax.x - vMin.x) * 0.5f, (vMax.y - vMin.y) * 0.5f, (vMax.z - vMin.z) * 0.5f, 1);
	}
	pContainer->CreateFromInfo(oInfo);
	// CreateFromInfo returns nothing, so the presence of the kit mesh is the only sign of success.
	if (!pContainer->IsValid()) {
		delete pContainer;
		return TNULL;
	}
	return pContainer;
}

// Drops the container's own references and frees what it allocated. The collision record, the Mopp
// code and the vertex, index, strip and material index arrays belong to others and are left alone.
TPhysicsMeshContainer::~TPhysicsMeshContainer()
{
	if (m_pTree) m_pTree->RemoveReference();
	if (m_pMesh) m_pMesh->RemoveReference();
	delete m_meshInfo;
	TMemory::Free(m_pMaterials);
}

void TPhysicsMeshContainer::SetCollisionData(const TPhysicsCollisionData* a_pData)
{
	// A description given before is a fault; a second record is ignored.
	TASSERT(m_meshInfo == TNULL || m_collisionData != TNULL);
	// A null record leaves the container untouched, so a mesh can still be given afterwards.
	if (m_meshInfo != TNULL || m_collisionData != TNULL || a_pData == TNULL) return;
	m_collisionData = a_pData;
	// The record's arrays are read in place; other record values are translated to the
	// description's meanings once.
	const TPhysicsCollisionData& r = *a_pData;
	// A list of 12 indices holds 4 triangles. In strips, each strip spends two indices before its
	// first triangle, so 9 indices in 2 strips hold 9 - 4 = 5 triangles.
	TINT32 iTriangles = r.m_uiPrimitive == TPhysicsCollisionData::PRIMITIVE_LIST ? r.m_iIndexCount / 3
	                                                                             : r.m_iIndexCount - 2 * r.m_iStripCount;
	// The record and the container number their primitives differently: strips are 1 in the record
	// and 2 here, a list is 3 there and 1 here. The unqualified names are the container's, and a
	// raw record value must not be stored.
	TUINT8 uiKind = r.m_uiPrimitive == TPhysicsCollisionData::PRIMITIVE_STRIPS ? PRIMITIVE_STRIPS : PRIMITIVE_LIST;
	TUINT8 uiCompressed = r.m_uiVertexFormat == TPhysicsCollisionData::FORMAT_COMPRESSED ? 1 : 0;
	// The values are matched to MeshInfo's fields by position, so a change to the field order must
	// be repeated here and in TriangleListInfo.
	m_meshInfo = new MeshInfo{FromFloats(r.m_afHalfExtents), FromFloats(r.m_afCentre), r.m_fBoundingRadius,
	                          r.m_pVertices.Get(), r.m_uiVertexStride, r.m_iVertexCount, r.m_pIndices.Get(),
	                          r.m_uiIndexStride, r.m_iIndexCount, r.m_uiIndexSize, r.m_iStripCount, r.m_pStrips.Get(),
	                          r.m_pMaterialIndices.Get(), r.m_iMaterialCount, iTriangles, uiKind, uiCompressed,
	                          r.m_uiShift, r.m_pMoppCode.Get()};
	const TPhysicsMoppCodeInfo* pMopp = a_pData->m_pMoppCode;
	if (pMopp && IsMoppCodeValid(*pMopp)) m_pMoppCode = pMopp;
	AllocateMaterials();
	BuildKitMesh();
}

// Widens the 16-bit fields into a MeshInfo. The description itself may go away after the call, but
// the arrays it points to may not.
void TPhysicsMeshContainer::CreateFromDesc(const MeshDesc& a_meshDesc)
{
	MeshInfo oInfo;
	oInfo.m_vBoxHalfExtents = a_meshDesc.m_vBoxHalfExtents;
	oInfo.m_vBoxCentre = a_meshDesc.m_vBoxCentre;
	oInfo.m_fBoundingRadius = a_meshDesc.m_fBoundingRadius;
	oInfo.m_vertices = a_meshDesc.m_vertices;
	oInfo.m_vertexStride = a_meshDesc.m_vertexStride;
	oInfo.m_vertexCount = a_meshDesc.m_vertexCount;
	oInfo.m_indices = a_meshDesc.m_indices;
	oInfo.m_indexStride = a_meshDesc.m_indexStride;
	oInfo.m_indexCount = a_meshDesc.m_indexCount;
	oInfo.m_indexSize = a_meshDesc.m_indexSize;
	oInfo.m_stripCount = a_meshDesc.m_stripCount;
	oInfo.m_strips = a_meshDesc.m_strips;
	oInfo.m_materialIndices = a_meshDesc.m_materialIndices;
	oInfo.m_materialCount = a_meshDesc.m_materialCount;
	oInfo.m_triangleCount = a_meshDesc.m_triangleCount;
	oInfo.m_primitiveKind = a_meshDesc.m_primitiveKind;
	oInfo.m_compressed = a_meshDesc.m_compressed;
	oInfo.m_shift = a_meshDesc.m_shift;
	oInfo.m_pMoppCode = a_meshDesc.m_pMoppCode;
	CreateFromInfo(oInfo);
}

// The common path for meshes that do not come from a record. The asserts report bad input early,
// but Validate, run from BuildKitMesh, decides whether there is a mesh.
void TPhysicsMeshContainer::CreateFromInfo(const MeshInfo& a_meshDesc)
{
	TASSERT(m_collisionData == TNULL);
	TASSERT(a_meshDesc.m_vertices);
	TASSERT(a_meshDesc.m_vertexCount);
	TASSERT(a_meshDesc.m_indices);
	TASSERT(a_meshDesc.m_indexCount);
	TASSERT(a_meshDesc.m_indexSize == sizeof( TUINT8 ) || a_meshDesc.m_indexSize == sizeof( TUINT16 ) || a_meshDesc.m_indexSize == sizeof( TUINT32 ));
	// A mesh is given once: a second description would pull the kit mesh from under its bodies.
	if (m_collisionData != TNULL || m_meshInfo != TNULL) return;
	// This must come first: the material count and the whole of the validation are read back
	// through getters that need m_meshInfo.
	m_meshInfo = new MeshInfo(a_meshDesc);
	if (a_meshDesc.m_pMoppCode && IsMoppCodeValid(*a_meshDesc.m_pMoppCode)) m_pMoppCode = a_meshDesc.m_pMoppCode;
	AllocateMaterials();
	BuildKitMesh();
}

// Describes tightly packed indices, with the index size doubling as the stride. The box and radius
// are the MeshDesc defaults, which Create replaces with measured ones. The triangle count rounds
// down, so 7 indices give 2 triangles and the last index is not used.
TPhysicsMeshContainer::MeshInfo TPhysicsMeshContainer::TriangleListInfo(const TFLOAT* a_pfVertices, TINT a_iVertexStride,
                                                                        TINT a_iVertexCount, const void* a_pIndices,
                                                                        TINT a_iIndexSize, TINT a_indexCount,
                                                                        const TPhysicsMoppCodeInfo* a_pMoppCode)
{
	MeshDesc oDefaults;
	MeshInfo oInfo{oDefaults.m_vBoxHalfExtents, oDefaults.m_vBoxCentre, oDefaults.m_fBoundingRadius, a_pfVertices,
	               a_iVertexStride, a_iVertexCount, a_pIndices, a_iIndexSize, a_indexCount, a_iIndexSize, 1, TNULL, TNULL,
	               0, a_indexCount / 3, PRIMITIVE_LIST, 0, oDefaults.m_shift, a_pMoppCode};
	return oInfo;
}

// The vertex stride is in bytes and must be at least 12, the size of three floats, or Validate
// rejects the mesh.
void TPhysicsMeshContainer::CreateFromTriangles(const TFLOAT* a_pfVertices, TINT a_iVertexStride, TINT a_iVertexCount,
                                                const TUINT32* a_puiIndices, TINT a_indexCount,
                                                const TPhysicsMoppCodeInfo* a_pMoppCode)
{
	TASSERT(a_indexCount % 3 == 0);
	CreateFromInfo(TriangleListInfo(a_pfVertices, a_iVertexStride, a_iVertexCount, a_puiIndices, sizeof(TUINT32),
	                                a_indexCount, a_pMoppCode));
}

void TPhysicsMeshContainer::CreateFromTriangles16(const TFLOAT* a_pfVertices, TINT a_iVertexStride, TINT a_iVertexCount,
                                                  const TUINT16* a_puiIndices, TINT a_indexCount,
                                                  const TPhysicsMoppCodeInfo* a_pMoppCode)
{
	CreateFromInfo(TriangleListInfo(a_pfVertices, a_iVertexStride, a_iVertexCount, a_puiIndices, sizeof(TUINT16),
	                                a_indexCount, a_pMoppCode));
}

// Makes one zeroed record per material. Zero filter info means the body's own word, so a material
// has no filter effect until the owner fills it. Without a usable count m_pMaterials stays null
// and the material lookups return null.
void TPhysicsMeshContainer::AllocateMaterials()
{
	TINT iCount = GetMaterialCount();
	if (iCount <= 0 || iCount > 0xFFFF) return;
	size_t uiSize = sizeof(TPhysicsMeshMaterial) * size_t(iCount);
	m_pMaterials = static_cast<TPhysicsMeshMaterial*>(TMemory::AllocAligned(16, TUINT32(uiSize)));
	if (m_pMaterials) memset(m_pMaterials, 0, uiSize);
}

// The guard of the plain getters: asking before a mesh was given is reported, and the getter then
// returns a zero or null value. It says nothing about validity, since a rejected mesh keeps its
// MeshInfo.
TBOOL TPhysicsMeshContainer::HasData() const
{
	TASSERT(m_meshInfo != TNULL);
	return m_meshInfo != TNULL;
}

TVector4 TPhysicsMeshContainer::GetBoxHalfExtents() const
{
	if (!HasData()) return TVector4(0, 0, 0, 1);
	return m_meshInfo->m_vBoxHalfExtents;
}

TVector4 TPhysicsMeshContainer::GetBoxCentre() const
{
	if (!HasData()) return TVector4(0, 0, 0, 1);
	return m_meshInfo->m_vBoxCentre;
}

TFLOAT TPhysicsMeshContainer::GetBoundingRadius() const
{
	if (!HasData()) return 0.0f;
	return m_meshInfo->m_fBoundingRadius;
}

const void* TPhysicsMeshContainer::GetVertices() const
{
	if (!HasData()) return TNULL;
	return m_meshInfo->m_vertices;
}

TINT TPhysicsMeshContainer::GetVertexStride() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_vertexStride;
}

TINT TPhysicsMeshContainer::GetVertexCount() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_vertexCount;
}

const void* TPhysicsMeshContainer::GetIndices() const
{
	if (!HasData()) return TNULL;
	return m_meshInfo->m_indices;
}

TINT TPhysicsMeshContainer::GetIndexStride() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_indexStride;
}

TINT TPhysicsMeshContainer::GetIndexCount() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_indexCount;
}

TINT TPhysicsMeshContainer::GetIndexSize() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_indexSize;
}

TINT TPhysicsMeshContainer::GetStripCount() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_stripCount;
}

const void* TPhysicsMeshContainer::GetStrips() const
{
	if (!HasData()) return TNULL;
	return m_meshInfo->m_strips;
}

const TUINT8* TPhysicsMeshContainer::GetMaterialIndices() const
{
	if (!HasData()) return TNULL;
	return m_meshInfo->m_materialIndices;
}

TINT TPhysicsMeshContainer::GetMaterialCount() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_materialCount;
}

TINT TPhysicsMeshContainer::GetNumTriangles() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_triangleCount;
}

// Without data the result is 0, which is neither primitive kind.
TINT TPhysicsMeshContainer::GetPrimitiveKind() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_primitiveKind;
}

TBOOL TPhysicsMeshContainer::IsCompressed() const
{
	if (!HasData()) return TFALSE;
	return m_meshInfo->m_compressed == 1;
}

TINT TPhysicsMeshContainer::GetShift() const
{
	if (!HasData()) return 0;
	return m_meshInfo->m_shift;
}

// The record stays owned by the container. The pointer is writable so that the owner can fill the
// record in place.
TPhysicsMeshMaterial* TPhysicsMeshContainer::GetMaterial(TINT a_i) const
{
	if (m_pMaterials == TNULL || a_i < 0 || a_i >= GetMaterialCount()) return TNULL;
	return &m_pMaterials[a_i];
}

// Goes from triangle to material number to record. The key must be checked before the array is
// read, because the array has one byte per triangle and no length of its own.
const TPhysicsMeshMaterial* TPhysicsMeshContainer::GetTriangleMaterial(TINT a_iKey) const
{
	const TUINT8* pIndices = GetMaterialIndices();
	if (!IsValid() || pIndices == TNULL || a_iKey < 0 || a_iKey >= GetNumTriangles()) return TNULL;
	return GetMaterial(pIndices[a_iKey]);
}

// The top bit of the key is masked off before the lookup, so 0x80000005 asks for triangle 5. A
// triangle without a material yields 0.
TUINT32 TPhysicsMeshContainer::GetChildFilterInfo(TUINT32 a_uiKey) const
{
	const TPhysicsMeshMaterial* pMaterial = GetTriangleMaterial(TINT(a_uiKey & 0x7FFFFFFF));
	return pMaterial ? pMaterial->m_uiFilterInfo : 0;
}

// The strip entry of a triangle: signed, the number of its strip in the low bits.
TINT TPhysicsMeshContainer::GetStripOf(TINT a_iKey) const
{
	const void* pStrips = GetStrips();
	if (pStrips == TNULL) return 0;
	// Seven bits number strips 0 to 127, which is why 128 strips still fit 8-bit entries. The top
	// bit is the winding and has to be masked off: 0x85 is strip 5.
	if (GetStripCount() <= SMALL_STRIP_COUNT) return ReadAt<TUINT8>(pStrips, size_t(a_iKey)) & 0x7F;
	return ReadAt<TUINT16>(pStrips, size_t(a_iKey) * 2) & 0x7FFF;
}

// With a strip array the winding is in the entry's top bit, and a clear bit means flipped: 0x05 is
// flipped, 0x85 is not. Without the array, odd triangles of a strip are flipped, as winding
// alternates along a strip. List triangles without the array are not flipped.
TBOOL TPhysicsMeshContainer::IsTriangleFlipped(TINT a_iKey) const
{
	if (!IsValid() || a_iKey < 0 || a_iKey >= GetNumTriangles()) return TFALSE;
	const void* pStrips = GetStrips();
	if (pStrips) {
		if (GetStripCount() <= SMALL_STRIP_COUNT) return ReadAt<TINT8>(pStrips, size_t(a_iKey)) >= 0;
		return ReadAt<TINT16>(pStrips, size_t(a_iKey) * 2) >= 0;
	}
	return GetPrimitiveKind() == PRIMITIVE_STRIPS && (a_iKey & 1) != 0;
}

// Strips: each strip adds two indices ahead of its first triangle, so triangle k of strip j
// starts at index k + 2j.
TBOOL TPhysicsMeshContainer::GetTriangleIndices(TINT a_iKey, TUINT32 a_auiOut[3]) const
{
	// The offsets are computed in 64 bits so that large keys, strides and counts cannot overflow
	// before the bounds check. For strips of 3 and 2 triangles, triangle 3 opens strip 1 and
	// starts at index 3 + 2 = 5.
	TINT64 iStride = GetIndexStride();
	TINT64 iSize = GetIndexSize();
	TINT64 iOffset = GetPrimitiveKind() == PRIMITIVE_STRIPS ? (a_iKey + 2 * TINT64(GetStripOf(a_iKey))) * iStride
	                                                        : TINT64(a_iKey) * iStride * 3;
	TINT64 iStep = iSize == 4 ? 4 : iStride;
	// The end is the last byte of the last index, without the padding a stride may leave after it.
	// With 6 packed 16-bit indices it is 12: triangle 1 of a list ends at 6 + 4 + 2 = 12 and
	// passes, triangle 2 would end at 18 and fails.
	TINT64 iEnd = (TINT64(GetIndexCount()) - 1) * iStride + iSize;
	if (iOffset + 2 * iStep + iSize > iEnd) return TFALSE;

	const void* pIndices = GetIndices();
	for (TINT i = 0; i < 3; i++) {
		size_t uiAt = size_t(iOffset + i * iStep);
		switch (iSize) {
			case 1: a_auiOut[i] = ReadAt<TUINT8>(pIndices, uiAt); break;
			case 2: a_auiOut[i] = ReadAt<TUINT16>(pIndices, uiAt); break;
			default: a_auiOut[i] = ReadAt<TUINT32>(pIndices, uiAt); break;
		}
	}
	return TTRUE;
}

// Decodes either vertex format into floats with w 0. The index is compared unsigned, so a huge
// 32-bit index fails instead of turning negative.
TBOOL TPhysicsMeshContainer::ReadVertex(TUINT32 a_uiIndex, TVector4& a_rvOut) const
{
	if (a_uiIndex >= TUINT32(GetVertexCount())) return TFALSE;
	size_t uiAt = size_t(a_uiIndex) * size_t(GetVertexStride());
	const void* pVertices = GetVertices();
	if (IsCompressed()) {
		// With a shift of 8 a stored 384 becomes 384 / 256 = 1.5. The mask keeps the shift below
		// 32, where shifting a 32-bit value is defined.
		TFLOAT fScale = 1.0f / TFLOAT(1u << (GetShift() & 31));
		a_rvOut.Set(ReadAt<TINT16>(pVertices, uiAt) * fScale, ReadAt<TINT16>(pVertices, uiAt + 2) * fScale,
		            ReadAt<TINT16>(pVertices, uiAt + 4) * fScale, 0);
	} else {
		a_rvOut.Set(ReadAt<TFLOAT>(pVertices, uiAt), ReadAt<TFLOAT>(pVertices, uiAt + 4), ReadAt<TFLOAT>(pVertices, uiAt + 8),
		            0);
	}
	return TTRUE;
}

TBOOL TPhysicsMeshContainer::GetTriangle(TINT a_iKey, TVector4 a_avOut[3]) const
{
	return IsValid() && a_iKey >= 0 && a_iKey < GetNumTriangles() && ReadTriangle(a_iKey, a_avOut);
}

// GetTriangle without the validity and key checks. Validate needs this form, because it runs
// before m_pMesh exists and GetTriangle would refuse every key. On failure some corners may
// already have been written.
TBOOL TPhysicsMeshContainer::ReadTriangle(TINT a_iKey, TVector4 a_avOut[3]) const
{
	TUINT32 auiCorners[3];
	if (!GetTriangleIndices(a_iKey, auiCorners)) return TFALSE;
	for (TINT i = 0; i < 3; i++) {
		if (!ReadVertex(auiCorners[i], a_avOut[i])) return TFALSE;
	}
	return TTRUE;
}

// Starts after a_iKey, so -1 begins at triangle 0.
TINT TPhysicsMeshContainer::GetNextKey(TINT a_iKey) const
{
	for (TINT k = a_iKey + 1; k < GetNumTriangles(); k++) {
		TVector4 av[3];
		if (!GetTriangle(k, av)) continue;
		TVector4 vCross;
		vCross.CrossProduct(av[1] - av[0], av[2] - av[0]);
		// The squared cross product is four times the squared area. A right triangle with legs of
		// 0.01 gives 1e-8 and is skipped; with legs of 0.1 it gives 1e-4 and is kept.
		if (vCross.MagnitudeSq() >= DEGENERATE_TOLERANCE) return k;
	}
	return -1;
}

TINT TPhysicsMeshContainer::GetFirstKey() const { return GetNextKey(-1); }

// Bounds the rotated local box, not the single vertices, so the result can be larger than the mesh
// needs.
void TPhysicsMeshContainer::GetAABB(const TMatrix44& a_rTransform, TFLOAT a_fTolerance, TVector4& a_rvMin,
                                    TVector4& a_rvMax) const
{
	TVector4 vLocal = GetBoxCentre();
	// The stored w is overwritten with 1 so that the translation of the transform applies to the
	// centre.
	vLocal.w = 1.0f;
	TVector4 vCentre;
	TMatrix44::TransformVector(vCentre, a_rTransform, vLocal);
	TVector4 vHalf = GetBoxHalfExtents();
	TFLOAT afHalf[3] = {vHalf.x, vHalf.y, vHalf.z};
	TFLOAT afExtent[3] = {a_fTolerance, a_fTolerance, a_fTolerance};
	for (TINT iAxis = 0; iAxis < 3; iAxis++) {
		const TVector4& rvAxis = a_rTransform.AsBasisVector4(iAxis);
		// Absolute values add up the reach of each box axis along a world axis. Half extents (2,
		// 1, 1) turned 90 degrees about z become (1, 2, 1), plus the tolerance on each side.
		afExtent[0] += TMath::Abs(rvAxis.x * afHalf[iAxis]);
		afExtent[1] += TMath::Abs(rvAxis.y * afHalf[iAxis]);
		afExtent[2] += TMath::Abs(rvAxis.z * afHalf[iAxis]);
	}
	a_rvMin.Set(vCentre.x - afExtent[0], vCentre.y - afExtent[1], vCentre.z - afExtent[2], 0);
	a_rvMax.Set(vCentre.x + afExtent[0], vCentre.y + afExtent[1], vCentre.z + afExtent[2], 0);
}

// Proves that each triangle can be read before anything relies on it. It must not use functions
// that ask IsValid, since the kit mesh does not exist yet.
TBOOL TPhysicsMeshContainer::Validate() const
{
	TINT iIndexSize = GetIndexSize();
	TINT iMinVertexStride = IsCompressed() ? 3 * sizeof(TINT16) : 3 * sizeof(TFLOAT);
	TINT iTriangles = GetNumTriangles();
	if (GetVertices() == TNULL || GetIndices() == TNULL || GetVertexCount() <= 0 || GetIndexCount() <= 0) return TFALSE;
	if (iIndexSize != 1 && iIndexSize != 2 && iIndexSize != 4) return TFALSE;
	if (GetIndexStride() < iIndexSize || GetVertexStride() < iMinVertexStride || iTriangles <= 0) return TFALSE;
	if (GetStripCount() < 0 || GetMaterialCount() < 0 || GetMaterialCount() > 0xFFFF) return TFALSE;
	// The per-triangle strip and material arrays are read only for triangles the indices hold.
	TINT64 iIndicesNeeded = GetPrimitiveKind() == PRIMITIVE_STRIPS ? TINT64(iTriangles) + 2 * TINT64(GetStripCount())
	                                                               : TINT64(iTriangles) * 3;
	if (iIndicesNeeded > GetIndexCount()) return TFALSE;

	const TUINT8* pMaterials = GetMaterialIndices();
	TBOOL bMaterials = pMaterials != TNULL && GetMaterialCount() > 0;
	for (TINT k = 0; k < iTriangles; k++) {
		// The strip number is checked before the corners are read, because it takes part in their
		// index offset.
		if (GetStrips() && GetStripOf(k) >= GetStripCount()) return TFALSE;
		// Material numbers matter only when there are materials; with a count of 0 no records
		// exist and lookups return null.
		if (bMaterials && pMaterials[k] >= GetMaterialCount()) return TFALSE;
		TVector4 av[3];
		if (!ReadTriangle(k, av)) return TFALSE;
	}
	return TTRUE;
}

// Decodes the source into temporary arrays and hands them to the kit. Degenerate triangles are
// kept and the order is unchanged, so kit triangle k is key k here. Corners also keep their stored
// order; IsTriangleFlipped carries the winding.
void TPhysicsMeshContainer::BuildKitMesh()
{
	// Reads of a bad mesh would leave its arrays: such a mesh has no kit mesh and no body.
	TBOOL bValid = Validate();
	TASSERT_MSG(bValid, "TPhysicsMeshContainer: mesh data is corrupt");
	if (!bValid) return;

	TINT iTriangles = GetNumTriangles();
	TINT32* piIndices = new TINT32[size_t(iTriangles) * 3];
	TINT iVertices = 0;
	for (TINT k = 0; k < iTriangles; k++) {
		TUINT32 auiCorners[3];
		// The result needs no check, as Validate has already read each of these triangles.
		GetTriangleIndices(k, auiCorners);
		for (TINT i = 0; i < 3; i++) {
			piIndices[k * 3 + i] = TINT32(auiCorners[i]);
			// The highest index used sets the count: corners 0, 2 and 5 give 6 vertices. Unused
			// ones below it are copied too, so that the indices stay valid without renumbering.
			iVertices = TMath::Max(iVertices, TINT(auiCorners[i]) + 1);
		}
	}
	// Only vertices the triangles use are read: a vertex count is not checked against its array.
	TFLOAT* pfVertices = new TFLOAT[size_t(iVertices) * 3];
	for (TINT i = 0; i < iVertices; i++) {
		TVector4 v;
		ReadVertex(TUINT32(i), v);
		pfVertices[i * 3 + 0] = v.x;
		pfVertices[i * 3 + 1] = v.y;
		pfVertices[i * 3 + 2] = v.z;
	}

	PhysicsKit::KitMeshShape* pMesh = PhysicsKit::KitMeshShape::Create();
	// The kit refuses coordinates that are not finite.
	TBOOL bFinite = pMesh->AddSubpart(pfVertices, iVertices, piIndices, iTriangles);
	TASSERT_MSG(bFinite, "TPhysicsMeshContainer: mesh vertices are corrupt");
	if (bFinite) {
		// Links the kit mesh back to this container, which supplies the filter word of a triangle
		// through GetChildFilterInfo.
		pMesh->SetShapeContainer(this);
		// Set last, since this is what makes IsValid true and opens the triangle and material
		// lookups.
		m_pMesh = pMesh;
	} else {
		// The refused mesh is released, but m_meshInfo stays set, so this container does not
		// accept another mesh.
		pMesh->RemoveReference();
	}
	delete[] pfVertices;
	delete[] piIndices;
}

// The container keeps the tree's reference until its destructor, and later calls return the same
// tree.
PhysicsKit::KitShape* TPhysicsMeshContainer::GetTree()
{
	// The kit cannot read the precomputed code, so the tree is always built here, once.
	if (m_pTree == TNULL && m_pMesh) m_pTree = m_pMesh->CreateTree();
	return m_pTree;
}

} // namespace Varen
