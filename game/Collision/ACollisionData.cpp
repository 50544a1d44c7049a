/*
 * Checks collision records inside a loaded TVRB and reads matrices and vectors out of them.
 * CheckModel and CheckDescription return null when all tests pass, or a short text naming the
 * first one that failed. The checks work from the outside in, testing the extent of a nested
 * record before reading its fields. The accessors GetConstraint and GetLocalTransform test no
 * ranges themselves, so a description should pass CheckDescription first.
 */
#include "game/Collision/ACollisionData.h"

#include <cstring>

#include "engine/File/TVRBSpan.h"

using Varen::TMatrix44;
using Varen::TPhysicsCollisionData;
using Varen::TVector4;
using Varen::TVRB;
using Varen::TVRBSpan;

namespace {

constexpr TUINT32 MATRIX_BYTES = 16 * sizeof(TFLOAT);
constexpr TUINT32 VECTOR_BYTES = 4 * sizeof(TFLOAT);

// a_iCount elements a_iStride apart, the last of them a_iSize bytes long.
TBOOL IsStridedArray(const TVRB* a_pVRB, const void* a_pData, TINT64 a_iCount, TINT64 a_iStride, TINT64 a_iSize)
{
	// A stride smaller than the element is refused, so elements cannot overlap.
	if (a_pData == TNULL || a_iCount <= 0 || a_iStride < a_iSize) return TFALSE;
	// The last element counts with its size, not its stride: 3 elements of 12 bytes at stride 16
	// need 2 * 16 + 12 = 44 bytes, so padding after the last one may be absent.
	TINT64 iBytes = (a_iCount - 1) * a_iStride + a_iSize;
	// The 32-bit limit is tested before the cast, which would otherwise cut a huge size down to a
	// small one that could pass.
	return iBytes <= TINT64(TUINT32_MAX) && TVRBSpan::IsInside(a_pVRB, a_pData, TUINT32(iBytes));
}

// Null is accepted because ACollisionReadMatrix turns it into the identity.
TBOOL IsMatrixOrNull(const TVRB* a_pVRB, const TFLOAT* a_pfMatrix)
{
	return a_pfMatrix == TNULL || TVRBSpan::IsRecord(a_pVRB, a_pfMatrix, MATRIX_BYTES);
}

const TCHAR* CheckMeshArrays(const TVRB* a_pVRB, const TPhysicsCollisionData& r)
{
	const TINT64 iVertexSize = r.m_uiVertexFormat == TPhysicsCollisionData::FORMAT_COMPRESSED ? 6 : 12;
	if (!IsStridedArray(a_pVRB, r.m_pVertices.Get(), r.m_iVertexCount, r.m_uiVertexStride, iVertexSize))
		return "mesh vertices outside the file";
	const TINT64 iIndexSize = r.m_uiIndexSize;
	if (iIndexSize != 1 && iIndexSize != 2 && iIndexSize != 4) return "mesh index size";
	if (!IsStridedArray(a_pVRB, r.m_pIndices.Get(), r.m_iIndexCount, r.m_uiIndexStride, iIndexSize))
		return "mesh indices outside the file";
	// A list uses three indices per triangle. A strip of n indices gives n - 2 triangles, so two
	// are taken off per strip: 10 indices in 2 strips make 6 triangles.
	const TINT64 iTriangles = r.m_uiPrimitive == TPhysicsCollisionData::PRIMITIVE_LIST
	                              ? TINT64(r.m_iIndexCount) / 3
	                              : TINT64(r.m_iIndexCount) - 2 * TINT64(r.m_iStripCount);
	// A negative strip count would raise the triangle total above, so it is refused along with an
	// empty mesh. The array checks below rely on a positive total.
	if (iTriangles <= 0 || r.m_iStripCount < 0) return "mesh without triangles";
	// The strip array has one entry per triangle, one byte wide up to SMALL_STRIP_COUNT strips and
	// two bytes beyond. It may be null, like the material indices and the tree.
	const TINT64 iStripEntry = r.m_iStripCount <= Varen::TPhysicsMeshContainer::SMALL_STRIP_COUNT ? 1 : 2;
	if (r.m_pStrips.Get() != TNULL && !IsStridedArray(a_pVRB, r.m_pStrips.Get(), iTriangles, iStripEntry, iStripEntry))
		return "mesh strips outside the file";
	if (r.m_pMaterialIndices.Get() != TNULL && !IsStridedArray(a_pVRB, r.m_pMaterialIndices.Get(), iTriangles, 1, 1))
		return "mesh materials outside the file";
	if (r.m_pMoppCode.Get() != TNULL && !TVRBSpan::IsArrayOf(a_pVRB, r.m_pMoppCode.Get(), 1))
		return "mesh tree outside the file";
	return TNULL;
}

const TCHAR* CheckShape(const TVRB* a_pVRB, const ACollisionShapeDesc* a_pShape)
{
	// Done in two steps because the size depends on the kind: first just enough to read the kind,
	// then the full extent for it. Demanding the whole struct at once would refuse a shorter shape
	// at the end of the data.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pShape, sizeof(TINT32))) return "shape outside the file";
	TUINT32 uiSize = ACollisionShapeDesc::SizeOf(a_pShape->m_eKind);
	if (uiSize == 0) return "shape kind";
	if (!TVRBSpan::IsRecord(a_pVRB, a_pShape, uiSize)) return "shape outside the file";
	if (!IsMatrixOrNull(a_pVRB, a_pShape->m_pMatrix.Get())) return "shape matrix outside the file";
	return TNULL;
}

// Reads the first shape, so CheckBody calls it only after the shape list and its shapes have
// passed.
TBOOL IsSingleMesh(const ACollisionBodyDesc& a_rBody)
{
	return a_rBody.m_iShapeCount == 1 && a_rBody.m_pShapes.Get()[0]->m_eKind == ADescriptionShapeKind::Mesh;
}

const TCHAR* CheckBody(const TVRB* a_pVRB, const ACollisionDescription& a_rDescription)
{
	const ACollisionBodyDesc* pBody = a_rDescription.m_pBody.Get();
	if (!TVRBSpan::IsRecord(a_pVRB, pBody, sizeof(ACollisionBodyDesc))) return "body outside the file";
	if (!TVRBSpan::IsRecordArray(a_pVRB, pBody->m_pShapes.Get(), pBody->m_iShapeCount, sizeof(TUINT32)))
		return "shape list outside the file";
	for (TINT32 i = 0; i < pBody->m_iShapeCount; i++) {
		if (const TCHAR* szReason = CheckShape(a_pVRB, pBody->m_pShapes.Get()[i])) return szReason;
	}
	// For a body, m_pData is the local matrix, and it is required only when there are shapes other
	// than one single mesh.
	if (pBody->m_iShapeCount > 0 && !IsSingleMesh(*pBody) &&
	    !TVRBSpan::IsRecord(a_pVRB, a_rDescription.m_pData.Get(), MATRIX_BYTES))
		return "local transform outside the file";
	return TNULL;
}

TBOOL IsDescription(const TVRB* a_pVRB, const ACollisionDescription* a_pDescription)
{
	return TVRBSpan::IsRecord(a_pVRB, a_pDescription, sizeof(ACollisionDescription));
}

const TCHAR* CheckMotor(const TVRB* a_pVRB, const ACollisionMotorDesc* a_pMotor)
{
	// A constraint may have no motor.
	if (a_pMotor == TNULL) return TNULL;
	if (!TVRBSpan::IsRecord(a_pVRB, a_pMotor, sizeof(TINT32))) return "motor outside the file";
	TUINT32 uiSize = ACollisionMotorDesc::SizeOf(a_pMotor->m_iKind);
	if (uiSize == 0) return "motor kind";
	if (!TVRBSpan::IsRecord(a_pVRB, a_pMotor, uiSize)) return "motor outside the file";
	// A malleable motor ends one word into m_aAttachments, so the loop below must not run over it.
	if (a_pMotor->m_iKind != ACollisionMotorDesc::KIND_Breakable) return TNULL;
	for (const ACollisionBreakableAttachment& rAttachment : a_pMotor->m_aAttachments) {
		// Only the extent of the attached description is tested; its contents are not followed.
		// The same holds for the two bodies in CheckConstraint.
		if (rAttachment.IsUsed() && !IsDescription(a_pVRB, rAttachment.m_pDescription.Get()))
			return "motor attachment outside the file";
	}
	return TNULL;
}

const TCHAR* CheckConstraint(const TVRB* a_pVRB, const ACollisionDescription& a_rDescription)
{
	// For a constraint, m_pData points to a list of 32-bit pointers instead of a matrix. Only the
	// first entry is tested, the one GetConstraint returns.
	const Varen::TPtr32<const ACollisionConstraintDesc>* pList =
	    static_cast<const Varen::TPtr32<const ACollisionConstraintDesc>*>(a_rDescription.m_pData.Get());
	if (!TVRBSpan::IsRecordArray(a_pVRB, pList, 1, sizeof(TUINT32))) return "constraint list outside the file";
	const ACollisionConstraintDesc* pConstraint = pList[0];
	if (!TVRBSpan::IsRecord(a_pVRB, pConstraint, sizeof(ACollisionConstraintDesc))) return "constraint outside the file";
	if (pConstraint->m_iType < ACollisionConstraintDesc::TYPE_Pivot || pConstraint->m_iType > ACollisionConstraintDesc::TYPE_TwoPoints)
		return "constraint type";
	if (!IsDescription(a_pVRB, pConstraint->m_pFirst.Get()) || !IsDescription(a_pVRB, pConstraint->m_pSecond.Get()))
		return "constraint body outside the file";
	// Both points are tested whatever the type, since ACollisionReadVector has no null case.
	if (!TVRBSpan::IsRecord(a_pVRB, pConstraint->m_pPivot.Get(), VECTOR_BYTES) ||
	    !TVRBSpan::IsRecord(a_pVRB, pConstraint->m_pSecondPoint.Get(), VECTOR_BYTES))
		return "constraint points outside the file";
	return CheckMotor(a_pVRB, pConstraint->m_pMotor.Get());
}

} // namespace

// Bytes a shape of this kind occupies: one value for a sphere, two for a capsule, cylinder or
// mesh, the whole struct for a box. A kind read from the data may lie outside the enum; it falls
// through to 0, which CheckShape reports.
TUINT32 ACollisionShapeDesc::SizeOf(ADescriptionShapeKind a_eKind)
{
	switch (a_eKind) {
	case ADescriptionShapeKind::Sphere: return offsetof(ACollisionShapeDesc, m_afValues) + sizeof(TFLOAT);
	case ADescriptionShapeKind::Capsule:
	case ADescriptionShapeKind::Cylinder:
	case ADescriptionShapeKind::Mesh: return offsetof(ACollisionShapeDesc, m_afValues) + 2 * sizeof(TFLOAT);
	case ADescriptionShapeKind::Box: return sizeof(ACollisionShapeDesc);
	}
	return 0;
}

TFLOAT ACollisionMotorDesc::GetSecondValue() const
{
	TFLOAT fValue;
	// Takes the bits of the word as a float without converting the number: 0x3F800000 gives 1.0.
	// The copy avoids reading an integer through a float pointer, which the language does not
	// allow.
	std::memcpy(&fValue, &m_aAttachments[0].m_uiSwitch, sizeof(fValue));
	return fValue;
}

// A result of 0 marks an unknown kind, which CheckMotor reports.
TUINT32 ACollisionMotorDesc::SizeOf(TINT32 a_iKind)
{
	switch (a_iKind) {
	case KIND_Malleable: return offsetof(ACollisionMotorDesc, m_aAttachments) + sizeof(TUINT32);
	case KIND_Breakable: return sizeof(ACollisionMotorDesc);
	default: return 0;
	}
}

// Valid only for a description that is a constraint; on a body the same pointer leads to matrix
// values.
const ACollisionConstraintDesc* ACollisionDescription::GetConstraint() const
{
	return static_cast<const Varen::TPtr32<const ACollisionConstraintDesc>*>(m_pData.Get())[0];
}

TMatrix44 ACollisionDescription::GetLocalTransform() const
{
	return ACollisionReadMatrix(static_cast<const TFLOAT*>(m_pData.Get()));
}

TMatrix44 ACollisionReadMatrix(const TFLOAT* a_pfMatrix)
{
	if (a_pfMatrix == TNULL) return TMatrix44::IDENTITY;
	TMatrix44 mOut;
	// A byte copy puts no alignment demand on the source.
	std::memcpy(&mOut, a_pfMatrix, sizeof(mOut));
	return mOut;
}

// Unlike ACollisionReadMatrix this has no fallback, so the pointer must not be null.
TVector4 ACollisionReadVector(const TFLOAT* a_pfVector)
{
	TVector4 vOut;
	std::memcpy(&vOut, a_pfVector, sizeof(vOut));
	return vOut;
}

namespace ACollisionDataCheck {

// Reads a_pModel straight away, so the caller must already know that the model record is readable,
// including its mesh data when a_bMesh is set.
const TCHAR* CheckModel(const TVRB* a_pVRB, const ACollisionModel* a_pModel, TBOOL a_bMesh)
{
	if (a_pModel->m_iMaterialCount < 1) return "no material";
	const ACollisionMaterial* pMaterials = a_pModel->m_pMaterials.Get();
	if (!TVRBSpan::IsRecordArray(a_pVRB, pMaterials, a_pModel->m_iMaterialCount, sizeof(ACollisionMaterial)))
		return "materials outside the file";
	for (TINT32 i = 0; i < a_pModel->m_iMaterialCount; i++) {
		if (!TVRBSpan::IsString(a_pVRB, pMaterials[i].m_szName)) return "material name outside the file";
	}
	// -1 is the lowest value allowed. No upper limit is tested here, so code that indexes bones
	// must compare with its own count.
	if (a_pModel->m_iBoneIndex < -1) return "bone index";
	return a_bMesh ? CheckMeshArrays(a_pVRB, *a_pModel->GetMeshData()) : TNULL;
}

const TCHAR* CheckDescription(const TVRB* a_pVRB, const ACollisionDescription* a_pDescription)
{
	if (!IsDescription(a_pVRB, a_pDescription)) return "description outside the file";
	// A constraint ends here; its body, motion and mover fields are not examined.
	if (a_pDescription->IsConstraint()) return CheckConstraint(a_pVRB, *a_pDescription);
	// Body, motion and mover parameters are each optional, so a description with none of them
	// passes.
	if (a_pDescription->m_pBody.Get() != TNULL) {
		if (const TCHAR* szReason = CheckBody(a_pVRB, *a_pDescription)) return szReason;
	}
	const ACollisionMotionDesc* pMotion = a_pDescription->m_pMotion.Get();
	if (pMotion != TNULL) {
		if (!TVRBSpan::IsRecord(a_pVRB, pMotion, sizeof(ACollisionMotionDesc))) return "motion outside the file";
		if (pMotion->m_iKind != ACollisionMotionDesc::KIND_Dynamic && pMotion->m_iKind != ACollisionMotionDesc::KIND_Keyframed)
			return "motion kind";
	}
	const ACollisionMoverParams* pParams = a_pDescription->m_pMoverParams.Get();
	if (pParams != TNULL && !TVRBSpan::IsRecord(a_pVRB, pParams, sizeof(ACollisionMoverParams)))
		return "mover parameters outside the file";
	return TNULL;
}

} // namespace ACollisionDataCheck
