/*
 * Manages the pools and lock state of skinned meshes, plus the texture of their material. Creating
 * a mesh makes its vertex pool and an array of empty sub-meshes; index pools are added one at a
 * time through CreateIndexPool. The vertex pool is filled between Lock and Unlock, with
 * FLAG_LOCKED barring a second Lock. DestroyPools serves both a failed Create and OnDestroy.
 */
#include "engine/Shaders/TSkinShader.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TRender.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TSkinShader, TShader);
TDEFINE_CLASS_ABSTRACT(TSkinMaterial, TMaterial);
TDEFINE_CLASS_ABSTRACT(TSkinMesh, TMesh);

TBOOL TSkinMaterial::Create(TTexture* a_pTexture)
{
	SetTexture(a_pTexture, 0);
	return TMaterial::Create();
}

void TSkinMaterial::SetTexture(TTexture* a_pTexture, TINT)
{
	SetFlags(FLAGS_HAS_TEXTURE, TFALSE);
	m_pTexture = a_pTexture;
	if (a_pTexture != TNULL) SetFlags(FLAGS_HAS_TEXTURE, TTRUE);
}

TSkinMesh::TSkinMesh()
	: m_uiFlags(0), m_uiMaxVertices(0), m_uiNumSubMeshes(0), m_pVertexPool(TNULL), m_pSubMeshes(TNULL),
	  m_pSecondMaterial(TNULL)
{
}

TSkinMesh::~TSkinMesh()
{
	delete[] m_pSubMeshes;
}

TBOOL TSkinMesh::Create(TUINT32 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT32 a_uiNumSubMeshes)
{
	TASSERT_SITE(!IsCreated(), "TFALSE == IsCreated()", "TASSERT");
	TASSERT_SITE(a_uiNumSubMeshes <= TUINT16_MAX, "a_uiNumSubMeshes <= TMath::TUINT16_MAX", "TASSERT");
	// The count is kept in 16 bits, so 65536 would be stored as 0.
	if (IsCreated() || a_uiNumSubMeshes > TUINT16_MAX) return TFALSE;
	// A lock bit passed in by the caller would make the first Lock fail.
	m_uiFlags = a_uiFlags & ~FLAG_LOCKED;
	m_uiMaxVertices = a_uiMaxVertices;
	m_uiNumSubMeshes = TUINT16(a_uiNumSubMeshes);
	if (!CreatePools())
	{
		// Also clears m_pVertexPool, since CreatePools refuses to run while it is set.
		DestroyPools();
		return TFALSE;
	}
	return TMesh::Create();
}

TBOOL TSkinMesh::CreatePools()
{
	TASSERT_SITE(m_uiMaxVertices != 0, "0 != m_uiMaxVertices", "TASSERT");
	TASSERT_SITE(m_pVertexPool == TNULL, "TNULL == m_pVertexPool", "TASSERT");
	if (m_uiMaxVertices == 0 || m_pVertexPool != TNULL) return TFALSE;
	m_pVertexPool = NewVertexPool(m_uiMaxVertices, VERTEXPOOL_FLAGS);
	if (m_pVertexPool == TNULL) return TFALSE;
	m_pSubMeshes = new SubMesh[m_uiNumSubMeshes];
	return TTRUE;
}

void TSkinMesh::DestroyPools()
{
	TRender* pRender = TRender::GetSingleton();
	if (m_pVertexPool != TNULL && pRender != TNULL) pRender->DestroyResource(m_pVertexPool);
	m_pVertexPool = TNULL;
	// Index pools are reached through the array, so they are released before it is deleted and
	// before the count is zeroed.
	for (TUINT32 i = 0; m_pSubMeshes != TNULL && i < m_uiNumSubMeshes; i++)
	{
		if (m_pSubMeshes[i].m_pIndexPool != TNULL && pRender != TNULL)
			pRender->DestroyResource(m_pSubMeshes[i].m_pIndexPool);
	}
	delete[] m_pSubMeshes;
	m_pSubMeshes = TNULL;
	m_uiFlags = 0;
	m_uiMaxVertices = 0;
	m_uiNumSubMeshes = 0;
}

TBOOL TSkinMesh::Validate()
{
	if (!IsValidated())
	{
		if (m_pVertexPool != TNULL) m_pVertexPool->Validate();
		SetFlagBits(FLAGS_VALIDATED, TTRUE);
	}
	return TTRUE;
}

void TSkinMesh::Invalidate()
{
	// Only the flag is dropped here; the next Validate then calls the vertex pool's Validate
	// again.
	if (IsValidated()) SetFlagBits(FLAGS_VALIDATED, TFALSE);
}

void TSkinMesh::OnDestroy()
{
	DestroyPools();
	TMesh::OnDestroy();
}

TBOOL TSkinMesh::Lock(TVertexPoolResourceInterface::LockBuffer* a_pLockBuffer)
{
	TASSERT_SITE(!(m_uiFlags & FLAG_LOCKED), "!( m_uiFlags & FLAG_LOCKED )", "TASSERT");
	if ((m_uiFlags & FLAG_LOCKED) || m_pVertexPool == TNULL) return TFALSE;
	if (!m_pVertexPool->Lock(a_pLockBuffer)) return TFALSE;
	m_uiFlags |= FLAG_LOCKED;
	return TTRUE;
}

void TSkinMesh::Unlock(TUINT16 a_uiNumVertices)
{
	TASSERT_SITE(m_uiFlags & FLAG_LOCKED, "m_uiFlags & FLAG_LOCKED", "TASSERT");
	// The flag is set only after the pool accepted a lock, and DestroyPools clears flag and pool
	// together, so past this test the pool is not null.
	if (!(m_uiFlags & FLAG_LOCKED)) return;
	// The pool keeps its count when handed 0xFFFF.
	m_pVertexPool->Unlock(a_uiNumVertices);
	m_uiFlags &= ~FLAG_LOCKED;
}

TBOOL TSkinMesh::CreateIndexPool(TUINT32 a_uiSubMesh, TUINT16 a_uiMaxIndices, TUINT32 a_uiFlags)
{
	SubMesh* pSubMesh = GetSubMesh(a_uiSubMesh);
	// A sub-mesh that already has a pool keeps it and reports success, whatever capacity was asked
	// for.
	if (pSubMesh == TNULL || pSubMesh->m_pIndexPool != TNULL) return pSubMesh != TNULL;
	pSubMesh->m_pIndexPool = NewIndexPool(a_uiMaxIndices, a_uiFlags);
	return pSubMesh->m_pIndexPool != TNULL;
}

TSkinMesh::SubMesh* TSkinMesh::GetSubMesh(TUINT32 a_uiSubMesh)
{
	TASSERT_SITE(a_uiSubMesh < m_uiNumSubMeshes, "a_uiSubMesh < m_uiNumSubMeshes", "TASSERT");
	if (m_pSubMeshes == TNULL || m_uiNumSubMeshes == 0) return TNULL;
	// With 3 sub-meshes, index 7 gives sub-mesh 2; the zero test above keeps the subtraction from
	// wrapping.
	return &m_pSubMeshes[a_uiSubMesh < m_uiNumSubMeshes ? a_uiSubMesh : m_uiNumSubMeshes - 1u];
}

} // namespace Varen
