#include "engine/Physics/TPhysicsMeshContainer.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "platform/physics/KitMeshShape.h"

namespace Varen {

namespace {

TBOOL IsOffsetSane(TFLOAT a_fValue) { return a_fValue > -1e9f && a_fValue < 1e9f; }

} // namespace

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

TPhysicsMeshContainer* TPhysicsMeshContainer::Create(const TFLOAT* a_pfVertices, TINT a_iNumVertices,
                                                     const TINT32* a_piIndices, TINT a_iNumTriangles,
                                                     const TPhysicsMoppCodeInfo* a_pMoppCode)
{
	PhysicsKit::KitMeshShape* pMesh = PhysicsKit::KitMeshShape::Create();
	if (!pMesh->AddSubpart(a_pfVertices, a_iNumVertices, a_piIndices, a_iNumTriangles)) {
		TASSERT_MSG(TFALSE, "TPhysicsMeshContainer: mesh data is corrupt");
		pMesh->RemoveReference();
		return TNULL;
	}

	TPhysicsMeshContainer* pContainer = new TPhysicsMeshContainer();
	pContainer->m_pMesh = pMesh;
	if (a_pMoppCode && IsMoppCodeValid(*a_pMoppCode)) pContainer->m_pMoppCode = a_pMoppCode;

	TFLOAT fRadiusSq = 0.0f;
	for (TINT i = 0; i < a_iNumVertices; i++) {
		const TFLOAT* p = a_pfVertices + i * 3;
		fRadiusSq = TMath::Max(fRadiusSq, p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
	}
	pContainer->m_fBoundingRadius = TMath::Sqrt(fRadiusSq);
	return pContainer;
}

TPhysicsMeshContainer::~TPhysicsMeshContainer()
{
	if (m_pTree) m_pTree->RemoveReference();
	m_pMesh->RemoveReference();
}

TINT TPhysicsMeshContainer::GetNumTriangles() const { return m_pMesh->GetNumTriangles(); }

PhysicsKit::KitShape* TPhysicsMeshContainer::GetTree()
{
	// The kit cannot read the precomputed code, so the tree is always built here, once.
	if (m_pTree == TNULL) m_pTree = m_pMesh->CreateTree();
	return m_pTree;
}

} // namespace Varen
