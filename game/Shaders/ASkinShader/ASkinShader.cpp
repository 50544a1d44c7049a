/*
 * Holds the device-neutral behaviour of skin materials, meshes and sub meshes: blend mode flags,
 * buffer creation and teardown. ASkinMesh::Create stores the sizes and then makes the vertex
 * buffer and the sub mesh array, after which sub meshes reached through GetSubMesh are given their
 * indices and bone palettes. Both kinds of buffer depend on a helper that returns null without a
 * Direct3D 11 device, so a mesh can exist with no buffers. OnDestroy gives the materials back to
 * the model loader and frees the resources.
 */
#include "game/Shaders/ASkinShader/ASkinShader.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Render/ModelLoading/AModelLoader.h"

using namespace Varen;

TDEFINE_CLASS_ABSTRACT(ASkinShader, TShader);
TDEFINE_CLASS_ABSTRACT(ASkinMaterial, TMaterial);
TDEFINE_CLASS_ABSTRACT(ASkinMesh, TMesh);

namespace {

// The Direct3D 11 renderer when it has a device; renderers of tests that draw nothing have none.
TRenderDX11* DeviceRender()
{
	TRender* pRender = TRender::GetSingleton();
	if (pRender == TNULL || !pRender->IsA(&TGetClass(TRenderDX11))) return TNULL;
	TRenderDX11* pRenderDX11 = static_cast<TRenderDX11*>(pRender);
	return pRenderDX11->GetDevice() != TNULL ? pRenderDX11 : TNULL;
}

} // namespace

TBOOL ASkinMaterial::Create(TINT a_eBlendMode)
{
	SetBlendMode(a_eBlendMode, 0);
	return TMaterial::Create();
}

void ASkinMaterial::SetBlendMode(TINT a_eBlendMode, TINT a_iPass)
{
	if (a_iPass == 0) {
		// Cleared first, so that going back to mode 0 also drops the flag.
		SetFlags(SKINFLAG_TRANSLUCENT, TFALSE);
		m_eBlendMode = a_eBlendMode;
		if (a_eBlendMode != 0) SetFlags(SKINFLAG_TRANSLUCENT, TTRUE);
	}
	// This also runs for later passes: mode 18 on pass 1 is stored with its pass, while mode 3 on
	// pass 1 changes nothing.
	if (a_eBlendMode == BLENDMODE_STENCIL || a_eBlendMode == BLENDMODE_JELLY) {
		SetFlags(SKINFLAG_TRANSLUCENT, TTRUE);
		m_iPass = a_iPass;
		m_eBlendMode = a_eBlendMode;
	}
}

ASkinSubMesh::~ASkinSubMesh()
{
	TRenderDX11::ReleaseAndClear(m_pIndexBuffer);
}

TBOOL ASkinSubMesh::CreateIndexBuffer(ASkinMesh*, TUINT16 a_uiIndexCount, const TUINT16* a_pIndices)
{
	// Creating a second buffer would overwrite the only pointer to the first, which could then not
	// be released.
	if (m_pIndexBuffer != TNULL) return TFALSE;
	TRenderDX11* pRender = DeviceRender();
	if (pRender == TNULL || a_uiIndexCount == 0) return TFALSE;
	// An immutable buffer cannot be written later, so it gets its indices here. The size is in
	// bytes: 300 indices take 600.
	m_pIndexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_INDEX, TUINT32(a_uiIndexCount) * sizeof(TUINT16),
	                                       a_pIndices, D3D11::D3D11_USAGE_IMMUTABLE, 0);
	if (m_pIndexBuffer == TNULL) return TFALSE;
	// Set only on success, so a sub mesh without a buffer reports no indices.
	m_uiIndexCount = a_uiIndexCount;
	return TTRUE;
}

void ASkinSubMesh::SetBones(const TUINT32* a_puiBones, TUINT32 a_uiCount)
{
	TASSERT(a_uiCount <= MAXBONES);
	// The limit holds even where the assert does not stop the program: a map of 40 bones is cut to
	// 30.
	m_uiNumBones = a_uiCount <= MAXBONES ? a_uiCount : MAXBONES;
	for (TUINT32 i = 0; i < m_uiNumBones; i++) m_aiBones[i] = TINT32(a_puiBones[i]);
}

ASkinMesh::~ASkinMesh()
{
	DestroyResources();
}

TBOOL ASkinMesh::Validate()
{
	if (!IsValidated()) SetFlagBits(FLAGS_VALIDATED, TTRUE);
	return TTRUE;
}

void ASkinMesh::Invalidate()
{
	if (IsValidated()) SetFlagBits(FLAGS_VALIDATED, TFALSE);
}

TBOOL ASkinMesh::Create(TUINT32 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT32 a_uiNumSubMeshes)
{
	TASSERT(TFALSE == IsCreated());
	TASSERT_SITE(a_uiNumSubMeshes <= TUINT16_MAX, "a_uiNumSubMeshes <= TMath::TUINT16_MAX", "TASSERT");
	// The count is kept in 16 bits, and 65536 sub meshes would be stored as 0.
	if (IsCreated() || a_uiNumSubMeshes > TUINT16_MAX) return TFALSE;
	m_uiFlags = a_uiFlags;
	m_uiMaxVertices = a_uiMaxVertices;
	m_uiNumSubMeshes = TUINT16(a_uiNumSubMeshes);
	// Needs the sizes stored above. The result is not passed on: without a device the mesh is
	// still created, with sub meshes but a null vertex buffer.
	CreateResources();
	return TMesh::Create();
}

TBOOL ASkinMesh::CreateResources()
{
	TASSERT(0 != m_uiMaxVertices);
	TASSERT(TNULL == m_pVertexBuffer);
	if (m_pVertexBuffer != TNULL) return TFALSE;
	if (TRenderDX11* pRender = DeviceRender()) {
		if (m_uiMaxVertices != 0)
			m_pVertexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, m_uiMaxVertices * VERTEX_SIZE, TNULL,
			                                        D3D11::D3D11_USAGE_DEFAULT, 0);
	}
	// Allocated with or without a vertex buffer, so GetSubMesh works on a mesh that has no device.
	m_pSubMeshes = new ASkinSubMesh[m_uiNumSubMeshes];
	return m_pVertexBuffer != TNULL;
}

void ASkinMesh::DestroyResources()
{
	TRenderDX11::ReleaseAndClear(m_pVertexBuffer);
	// Runs the sub mesh destructors, which release the index buffers.
	delete[] m_pSubMeshes;
	m_pSubMeshes = TNULL;
}

TBOOL ASkinMesh::Lock(TVertexPoolResourceInterface::LockBuffer*)
{
	TASSERT(!( m_uiFlags & FLAG_LOCKED ));
	TASSERT(TFALSE);
	return TFALSE;
}

void ASkinMesh::Unlock(TUINT16)
{
	TASSERT(m_uiFlags & FLAG_LOCKED);
	TASSERT(TFALSE);
	m_uiFlags &= ~FLAG_LOCKED;
}

ASkinSubMesh* ASkinMesh::GetSubMesh(TUINT32 a_uiSubMesh)
{
	TASSERT(a_uiSubMesh < m_uiNumSubMeshes);
	return (m_pSubMeshes != TNULL && a_uiSubMesh < m_uiNumSubMeshes) ? &m_pSubMeshes[a_uiSubMesh] : TNULL;
}

void ASkinMesh::OnDestroy()
{
	// The material is released while the mesh still points to it; the pointer is cleared
	// afterwards.
	AModelLoader::ReleaseMaterial(GetMaterial());
	SetMaterial(TNULL);
	if (m_pSecondMaterial != TNULL) AModelLoader::ReleaseMaterial(m_pSecondMaterial);
	m_pSecondMaterial = TNULL;
	DestroyResources();
	TMesh::OnDestroy();
	m_uiFlags = 0;
	m_uiMaxVertices = 0;
	m_uiNumSubMeshes = 0;
}
