/*
 * Create stores the capacity and sub-mesh count, gets a vertex pool from the subclass and
 * allocates the sub-mesh array, undoing it all if the pool cannot be had. Lock and Unlock bracket
 * the filling of the pool, with a bit of the flags word recording a held lock. A failed Create,
 * OnDestroy and the destructor share DestroyResources, which can run repeatedly because it nulls
 * what it releases.
 */
#include "game/Shaders/AStaticInstanceShader/AStaticInstanceMesh.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TRender.h"
#include "game/Render/ModelLoading/AModelLoader.h"

using namespace Varen;

TDEFINE_CLASS_ABSTRACT(AStaticInstanceMesh, TMesh);

AStaticInstanceMesh::~AStaticInstanceMesh()
{
	DestroyResources();
}

TBOOL AStaticInstanceMesh::Create(TUINT16 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT32 a_uiNumSubMeshes)
{
	TASSERT(TFALSE == IsCreated());
	TASSERT_SITE(a_uiNumSubMeshes <= TUINT16_MAX, "a_iX <= TUINT16_MAX", "TASSERT");
	// Fails before the count is narrowed: 65536 sub meshes would become 0 in the 16-bit field.
	if (IsCreated() || a_uiNumSubMeshes > TUINT16_MAX) return TFALSE;
	// The lock bit is stripped from the caller's flags, as a new mesh carrying it would refuse its
	// first Lock.
	m_uiFlags = TUINT16(a_uiFlags & ~FLAG_LOCKED);
	m_uiMaxVertices = a_uiMaxVertices;
	m_uiNumSubMeshes = TUINT16(a_uiNumSubMeshes);
	if (!CreateResources()) {
		DestroyResources();
		return TFALSE;
	}
	return TMesh::Create();
}

TBOOL AStaticInstanceMesh::CreateResources()
{
	TASSERT(0 != m_uiMaxVertices);
	TASSERT(TNULL == m_pVertexPool);
	if (m_uiMaxVertices == 0 || m_pVertexPool != TNULL) return TFALSE;
	m_pVertexPool = NewVertexPool(m_uiMaxVertices, VERTEXPOOL_FLAGS);
	if (m_pVertexPool == TNULL) return TFALSE;
	m_pSubMeshes = new SubMesh[m_uiNumSubMeshes];
	return TTRUE;
}

void AStaticInstanceMesh::DestroyResources()
{
	TRender* pRender = TRender::GetSingleton();
	// Without a renderer the pointers are dropped and nothing is released through it.
	if (m_pVertexPool != TNULL && pRender != TNULL) pRender->DestroyResource(m_pVertexPool);
	m_pVertexPool = TNULL;
	for (TUINT32 i = 0; m_pSubMeshes != TNULL && i < m_uiNumSubMeshes; i++) {
		if (m_pSubMeshes[i].m_pIndexPool != TNULL && pRender != TNULL) pRender->DestroyResource(m_pSubMeshes[i].m_pIndexPool);
	}
	delete[] m_pSubMeshes;
	m_pSubMeshes = TNULL;
	m_uiFlags = 0;
	m_uiMaxVertices = 0;
	m_uiNumSubMeshes = 0;
}

TBOOL AStaticInstanceMesh::Validate()
{
	// The flag limits this to one pool validation until Invalidate clears it.
	if (!IsValidated()) {
		if (m_pVertexPool != TNULL) m_pVertexPool->Validate();
		SetFlagBits(FLAGS_VALIDATED, TTRUE);
	}
	return TTRUE;
}

void AStaticInstanceMesh::Invalidate()
{
	SetFlagBits(FLAGS_VALIDATED, TFALSE);
}

void AStaticInstanceMesh::OnDestroy()
{
	// The material is read from the mesh here, so it is released before the pointer is cleared.
	AModelLoader::ReleaseMaterial(GetMaterial());
	SetMaterial(TNULL);
	DestroyResources();
	TMesh::OnDestroy();
}

TBOOL AStaticInstanceMesh::Lock(TVertexPoolResourceInterface::LockBuffer* a_pLockBuffer)
{
	TASSERT(!( m_uiFlags & FLAG_LOCKED ));
	if ((m_uiFlags & FLAG_LOCKED) || m_pVertexPool == TNULL || !m_pVertexPool->Lock(a_pLockBuffer)) return TFALSE;
	// Set only once the pool has accepted the lock, so a refused lock needs no Unlock.
	m_uiFlags |= FLAG_LOCKED;
	return TTRUE;
}

void AStaticInstanceMesh::Unlock(TUINT16 a_uiNumVertices)
{
	TASSERT(m_uiFlags & FLAG_LOCKED);
	if (!(m_uiFlags & FLAG_LOCKED)) return;
	// The lock bit implies a pool, since Lock sets it only with one and DestroyResources clears
	// both.
	m_pVertexPool->Unlock(a_uiNumVertices);
	m_uiFlags &= ~FLAG_LOCKED;
}

AStaticInstanceMesh::SubMesh* AStaticInstanceMesh::GetSubMesh(TUINT32 a_uiSubMesh)
{
	TASSERT(a_uiSubMesh < m_uiNumSubMeshes);
	return (m_pSubMeshes != TNULL && a_uiSubMesh < m_uiNumSubMeshes) ? &m_pSubMeshes[a_uiSubMesh] : TNULL;
}
