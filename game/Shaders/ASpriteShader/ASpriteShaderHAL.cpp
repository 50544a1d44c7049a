/*
 * Creating the shader allocates one array of sprite meshes, gives each mesh its owner and limits,
 * appends them to the shader's mesh list and then makes the two materials. The factory methods
 * return objects already tied to this shader and assert that it is created, so the base Create has
 * to run before them. OnDestroy takes everything down again.
 */
#include "game/Shaders/ASpriteShader/ASpriteShaderHAL.h"

#include <initializer_list>

#include "engine/Core/TDebug.h"

using namespace Varen;

TDEFINE_CLASS(ASpriteShaderHAL, ASpriteShader);
TDEFINE_CLASS(ASpriteMaterialHAL, ASpriteMaterial);
TDEFINE_CLASS(ASpriteMeshHAL, ASpriteMesh);

namespace {

constexpr TUINT32 NEW_MATERIAL_FLAGS = 1;

} // namespace

TBOOL ASpriteMeshHAL::Create(TINT32 a_iFlags, TUINT16 a_uiMaxVertices, TUINT16 a_uiMaxIndices)
{
	TASSERT(!IsCreated());
	m_iCreateFlags = a_iFlags;
	m_uiMaxVertices = a_uiMaxVertices;
	m_uiMaxIndices = a_uiMaxIndices;
	return TMesh::Create();
}

ASpriteShaderHAL::~ASpriteShaderHAL()
{
	// Within a destructor this call resolves to this class's own OnDestroy, so it has to happen
	// here, before the base destructor runs.
	if (IsCreated()) OnDestroy();
}

TBOOL ASpriteShaderHAL::Create()
{
	TShader::Create();
	TASSERT(TNULL == m_pInitialMeshAllocation);
	TINT iStride = 0;
	m_pInitialMeshAllocation = CreateMeshes(NUM_INITIAL_MESHES, iStride);
	for (TINT i = 0; i < NUM_INITIAL_MESHES; i++) {
		m_pInitialMeshAllocation[i].Create(MESH_CREATE_FLAGS, m_uiMaxVertices, m_uiMaxIndices);
		AppendMesh(&m_pInitialMeshAllocation[i], TFALSE);
	}
	m_pLineMat = CreateMaterial("LineMat");
	m_pFillMat = CreateMaterial("FillMat");
	m_pLineMat->Create();
	m_pFillMat->Create();
	m_pLineMat->SetSettingB(1);
	m_pLineMat->SetSettingA(1);
	m_pFillMat->SetSettingB(1);
	return TTRUE;
}

void ASpriteShaderHAL::OnDestroy()
{
	for (ASpriteMaterial** ppMaterial : {&m_pLineMat, &m_pFillMat}) {
		if (*ppMaterial == TNULL) continue;
		(*ppMaterial)->DestroyMaterial();
		*ppMaterial = TNULL;
	}
	// The mesh list was handed pointers into the array, so it goes first, while the meshes still
	// exist.
	DestroyMeshList();
	delete[] m_pInitialMeshAllocation;
	m_pInitialMeshAllocation = TNULL;
	TShader::OnDestroy();
}

ASpriteMaterial* ASpriteShaderHAL::CreateMaterial(const TCHAR*)
{
	TASSERT(IsCreated());
	ASpriteMaterialHAL* pMaterial = new ASpriteMaterialHAL;
	TASSERT(pMaterial->GetShader() == TNULL);
	pMaterial->SetShader(this);
	pMaterial->SetFlags(NEW_MATERIAL_FLAGS, TTRUE);
	return pMaterial;
}

ASpriteMeshHAL* ASpriteShaderHAL::CreateMeshes(TINT a_iCount, TINT& a_riStride)
{
	TASSERT(IsCreated());
	// The block is one new[] allocation, so it is freed with delete[] on the returned pointer and
	// not mesh by mesh.
	ASpriteMeshHAL* pMeshes = new ASpriteMeshHAL[a_iCount];
	a_riStride = TINT(sizeof(ASpriteMeshHAL));
	for (TINT i = 0; i < a_iCount; i++)
		Adopt(&pMeshes[i]);
	return pMeshes;
}

ASpriteMeshHAL* ASpriteShaderHAL::CreateMesh()
{
	TASSERT(IsCreated());
	ASpriteMeshHAL* pMesh = new ASpriteMeshHAL;
	Adopt(pMesh);
	return pMesh;
}

void ASpriteShaderHAL::Adopt(ASpriteMesh* a_pMesh)
{
	TASSERT(a_pMesh->GetOwnerShader() == TNULL);
	a_pMesh->SetOwnerShader(this);
}

ASpriteMesh* ASpriteShaderHAL::NewMesh()
{
	// CreateMesh only allocates and sets the owner; Create then gives the mesh the same flags and
	// limits as the initial block.
	ASpriteMeshHAL* pMesh = CreateMesh();
	pMesh->Create(MESH_CREATE_FLAGS, m_uiMaxVertices, m_uiMaxIndices);
	return pMesh;
}
