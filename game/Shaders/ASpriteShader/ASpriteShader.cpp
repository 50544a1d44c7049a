/*
 * Turns 2-D primitives into vertices and strip indices written directly into the pools of sprite
 * meshes, and renders a mesh when it is closed. The Add methods go through BeginPrimitive, which
 * opens the next mesh when needed, and then write at the shader's running counts. Those counts
 * continue from mesh to mesh, so a mesh records its bases when locked and positions in its pools
 * are found by subtracting them. The last mesh stays open until Flush, so Flush has to follow the
 * last primitive, and Reset has to come before the meshes and counts can be used again.
 */
#include "game/Shaders/ASpriteShader/ASpriteShader.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"

using namespace Varen;

TDEFINE_CLASS_ABSTRACT(ASpriteShader, TShader);
TDEFINE_CLASS_ABSTRACT(ASpriteMaterial, TMaterial);
TDEFINE_CLASS_ABSTRACT(ASpriteMesh, AMesh);

TBOOL ASpriteMesh::Lock(ASpriteLockBuffer& a_rLockBuffer)
{
	TASSERT(!( m_uiFlags & FLAGS_LOCKED ));
	m_uiFlags |= FLAGS_LOCKED;
	// The bases turn the shared counts into the mesh's own. Locked at 100 vertices and 150 indices
	// and unlocked at 104 and 156, the mesh holds 4 vertices and 6 indices.
	const ASpriteShader* pShader = ASpriteShader::GetSingleton();
	m_uiBaseVertex = pShader != TNULL ? TUINT16(pShader->GetVertexCount()) : 0;
	m_uiBaseIndex = pShader != TNULL ? TUINT16(pShader->GetIndexCount()) : 0;
	// Cleared so that a mesh without pools does not leave the previous mesh's pointers in place;
	// CanWrite then refuses the primitive.
	a_rLockBuffer = ASpriteLockBuffer();
	if (m_pVertexPool != TNULL && m_pIndexPool != TNULL) {
		a_rLockBuffer.oVertices.uiNumStreams = 1;
		a_rLockBuffer.oVertices.apStreams[0] = m_pVertexPool;
		a_rLockBuffer.oIndices.pBuffer = m_pIndexPool;
	}
	return TTRUE;
}

void ASpriteMesh::Unlock(TUINT32 a_uiVertexEnd, TUINT32 a_uiIndexEnd)
{
	TASSERT(m_uiFlags & FLAGS_LOCKED);
	m_uiNumVertices = TUINT16(a_uiVertexEnd - m_uiBaseVertex);
	m_uiNumIndices = TUINT16(a_uiIndexEnd - m_uiBaseIndex);
	m_uiFlags &= ~FLAGS_LOCKED;
}

TBOOL ASpriteMesh::Validate()
{
	TASSERT(( TNULL != m_pVertexPool ) && ( TNULL != m_pIndexPool ));
	if (m_pVertexPool == TNULL || m_pIndexPool == TNULL) return TFALSE;
	if (!IsValidated()) SetFlagBits(FLAGS_VALIDATED, TTRUE);
	return TTRUE;
}

void ASpriteMesh::Invalidate()
{
	SetFlagBits(FLAGS_VALIDATED, TFALSE);
}

ASpriteShader::ASpriteShader()
    : m_pLineMat(TNULL), m_pFillMat(TNULL), m_iMeshFlags(MESH_FLAGS), m_uiMaxVertices(MAX_VERTICES),
      m_uiMaxIndices(MAX_INDICES), m_uiRenderSwitches(RENDER_SWITCHES_DEFAULT), m_pMaterial(TNULL),
      m_uiColour(0xFFFFFFFFu), m_oTransform(TMatrix44::IDENTITY), m_bTransformChanged(TFALSE), m_pCurrentNode(TNULL),
      m_pCurrentMesh(TNULL), m_iIndexCount(0), m_iVertexCount(0)
{
}

ASpriteShader::~ASpriteShader()
{
	// MeshNode does not delete its mesh, so owned meshes must already have gone through
	// DestroyMeshList, which is left to the subclass.
	m_oMeshes.DeleteAll();
}

void ASpriteShader::SetRenderSwitch(TBOOL a_bOn)
{
	if (a_bOn)
		m_uiRenderSwitches |= RENDER_SWITCH_BIT;
	else
		m_uiRenderSwitches &= ~RENDER_SWITCH_BIT;
}

void ASpriteShader::SetTransform(const TMatrix44& a_rTransform)
{
	m_oTransform = a_rTransform;
	// The matrix is handed over once per mesh, so the next primitive must open a new one. This
	// happens even if the new matrix equals the old.
	m_bTransformChanged = TTRUE;
}

void ASpriteShader::AppendMesh(ASpriteMesh* a_pMesh, TBOOL a_bOwned)
{
	MeshNode* pNode = new MeshNode;
	pNode->m_pMesh = a_pMesh;
	pNode->m_bOwned = a_bOwned;
	m_oMeshes.InsertTail(pNode);
}

void ASpriteShader::DestroyMeshList()
{
	for (TNodeList<MeshNode>::Iterator it = m_oMeshes.Begin(); it != m_oMeshes.End(); ++it) {
		// Meshes that are not owned belong to the subclass's block; they only lose their list
		// node.
		if (!it->m_bOwned) continue;
		if (it->m_pMesh->IsCreated()) it->m_pMesh->OnDestroy();
		delete it->m_pMesh;
	}
	m_oMeshes.DeleteAll();
	m_pCurrentNode = TNULL;
	m_pCurrentMesh = TNULL;
}

void ASpriteShader::Reset()
{
	// Unlocks without rendering, so primitives still in the open mesh are not drawn unless Flush
	// came first.
	if (m_pCurrentMesh != TNULL) m_pCurrentMesh->Unlock(TUINT32(m_iVertexCount), TUINT32(m_iIndexCount));
	m_pCurrentMesh = TNULL;
	m_pCurrentNode = TNULL;
	m_iVertexCount = 0;
	m_iIndexCount = 0;
}

void ASpriteShader::Flush()
{
	CloseCurrentMesh();
}

void ASpriteShader::CloseCurrentMesh()
{
	if (m_pCurrentMesh == TNULL) return;
	// Unlock works out the index count tested next. An empty mesh is skipped before Validate,
	// which asserts that the pools exist.
	m_pCurrentMesh->Unlock(TUINT32(m_iVertexCount), TUINT32(m_iIndexCount));
	if (m_pCurrentMesh->GetNumIndices() > 0 && m_pCurrentMesh->Validate()) m_pCurrentMesh->Render();
	// The node is kept, so BeginMesh moves on to the following mesh instead of overwriting this
	// one.
	m_pCurrentMesh = TNULL;
}

TBOOL ASpriteShader::BeginPrimitive(TINT a_iVertices, TINT a_iIndices)
{
	// The limits apply to the totals of all meshes since the last Reset, and the counts stay below
	// them: with 6144 vertices allowed, a quad at 6140 is dropped. Testing this first means a
	// dropped primitive neither opens a mesh nor uses up a transform change.
	if (m_iVertexCount + a_iVertices >= m_uiMaxVertices || m_iIndexCount + a_iIndices >= m_uiMaxIndices) return TFALSE;
	if (m_pCurrentMesh == TNULL || m_bTransformChanged || m_pCurrentMesh->GetMaterial() != m_pMaterial) {
		m_bTransformChanged = TFALSE;
		BeginMesh();
	}
	return CanWrite();
}

void ASpriteShader::BeginMesh()
{
	// Renders the old mesh before the new matrix is set below, so it is drawn with the transform
	// its primitives were added under.
	CloseCurrentMesh();
	// Takes the first mesh after a Reset, else the one after the last used. Past the end of the
	// list a new owned mesh is appended, so the chain grows on demand and is reused after the next
	// Reset.
	MeshNode* pNext = m_pCurrentNode == TNULL ? m_oMeshes.Begin().Get() : m_pCurrentNode->Next();
	if (m_pCurrentNode == TNULL ? m_oMeshes.IsEmpty() : pNext == m_oMeshes.End().Get()) {
		AppendMesh(NewMesh(), TTRUE);
		pNext = m_oMeshes.Tail().Get();
	}
	m_pCurrentNode = pNext;
	m_pCurrentMesh = pNext->m_pMesh;
	// BeginPrimitive compares against this material to decide whether the following primitive can
	// share the mesh.
	m_pCurrentMesh->SetMaterial(m_pMaterial);
	const TBOOL res = m_pCurrentMesh->Lock(m_oLockBuffer);
	TASSERT(res);
	TRender* pRender = TRender::GetSingleton();
	if (TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL)
		pContext->SetModelViewMatrix(m_oTransform);
}

TBOOL ASpriteShader::CanWrite() const
{
	TASSERT(0 < m_oLockBuffer.oVertices.uiNumStreams);
	TASSERT(m_oLockBuffer.oIndices.pBuffer != TNULL);
	return m_oLockBuffer.oVertices.uiNumStreams > 0 && m_oLockBuffer.oIndices.pBuffer != TNULL;
}

void ASpriteShader::WriteVertex(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fU, TFLOAT a_fV)
{
	// The pools hold the mesh's own vertices from its base on.
	ASpriteVertex* pVertices = static_cast<ASpriteVertex*>(m_oLockBuffer.oVertices.apStreams[0]);
	// With a base of 100 and a running count of 102 the vertex goes to slot 2. The colour is
	// stored per vertex, so changing it does not need a new mesh.
	pVertices[m_iVertexCount - m_pCurrentMesh->GetBaseVertex()] = {a_fX, a_fY, a_fZ, m_uiColour, a_fU, a_fV};
	m_iVertexCount++;
}

void ASpriteShader::WriteIndex(TINT a_iIndex)
{
	// Only the position is relative to the mesh; the stored value is a vertex number in the
	// shader's running count.
	m_oLockBuffer.oIndices.pBuffer[m_iIndexCount - m_pCurrentMesh->GetBaseIndex()] = TUINT16(a_iIndex);
	m_iIndexCount++;
}

// Must run before the primitive's vertices are written, as it repeats the last vertex and names
// the one about to come. After a quad on vertices 0 to 3 it adds 3 and 4, giving 0 1 2 3 3 4 4 5 6
// 7 with the next quad; the triangles in between have a repeated corner and no area. The first
// primitive of a mesh has nothing to join.
void ASpriteShader::WriteJoin()
{
	if (m_iIndexCount == m_pCurrentMesh->GetBaseIndex()) return;
	WriteIndex(m_iVertexCount - 1);
	WriteIndex(m_iVertexCount);
}

void ASpriteShader::AddTriangle(const TVector2* a_pPoints, const TVector2* a_pUVs, TFLOAT a_fZ)
{
	AddTriangle(a_pPoints[0].x, a_pPoints[0].y, a_pPoints[1].x, a_pPoints[1].y, a_pPoints[2].x, a_pPoints[2].y, a_fZ,
	            a_pUVs[0].x, a_pUVs[0].y, a_pUVs[1].x, a_pUVs[1].y, a_pUVs[2].x, a_pUVs[2].y);
}

void ASpriteShader::AddTriangle(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2,
                                TFLOAT a_fZ, TFLOAT a_fU0, TFLOAT a_fV0, TFLOAT a_fU1, TFLOAT a_fV1, TFLOAT a_fU2,
                                TFLOAT a_fV2)
{
	// Three indices for the corners and two for the join, reserved even when no join is written.
	if (!BeginPrimitive(3, 5)) return;
	WriteJoin();
	const TINT n = m_iVertexCount;
	WriteVertex(a_fX0, a_fY0, a_fZ, a_fU0, a_fV0);
	WriteVertex(a_fX1, a_fY1, a_fZ, a_fU1, a_fV1);
	WriteVertex(a_fX2, a_fY2, a_fZ, a_fU2, a_fV2);
	for (TINT i = 0; i < 3; i++)
		WriteIndex(n + i);
}

void ASpriteShader::AddQuad(const TVector2& a_rvP0, const TVector2& a_rvUV0, const TVector2& a_rvP1,
                            const TVector2& a_rvUV1, TFLOAT a_fZ)
{
	AddQuad(a_rvP0.x, a_rvP0.y, a_rvP1.x, a_rvP1.y, a_fZ, a_rvUV0.x, a_rvUV0.y, a_rvUV1.x, a_rvUV1.y);
}

void ASpriteShader::AddQuad(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fZ, TFLOAT a_fU0,
                            TFLOAT a_fV0, TFLOAT a_fU1, TFLOAT a_fV1)
{
	if (!BeginPrimitive(4, 6)) return;
	WriteJoin();
	const TINT n = m_iVertexCount;
	// The corners zigzag, so that the strip's triangles 0 1 2 and 1 2 3 share a diagonal and fill
	// the rectangle. Going round the outline instead would make them overlap and leave a gap.
	WriteVertex(a_fX0, a_fY0, a_fZ, a_fU0, a_fV0);
	WriteVertex(a_fX0, a_fY1, a_fZ, a_fU0, a_fV1);
	WriteVertex(a_fX1, a_fY0, a_fZ, a_fU1, a_fV0);
	WriteVertex(a_fX1, a_fY1, a_fZ, a_fU1, a_fV1);
	for (TINT i = 0; i < 4; i++)
		WriteIndex(n + i);
}

void ASpriteShader::AddPolygon(const TVector2* a_pPoints, const TVector2* a_pUVs, TINT a_iCount)
{
	// An empty polygon returns before any mesh is opened. Five points reserve 5 vertices and 7
	// indices, the join included.
	if (a_iCount <= 0 || !BeginPrimitive(a_iCount, a_iCount + 2)) return;
	WriteJoin();
	const TINT n = m_iVertexCount;
	for (TINT i = 0; i < a_iCount; i++)
		WriteVertex(a_pPoints[i].x, a_pPoints[i].y, 0.0f, a_pUVs[i].x, a_pUVs[i].y);
	for (TINT i = 0; i < a_iCount; i++)
		WriteIndex(n + i);
}

void ASpriteShader::AddLine(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fZ)
{
	// Lines are never joined to the strip.
	if (!BeginPrimitive(2, 2)) return;
	const TINT n = m_iVertexCount;
	WriteVertex(a_fX0, a_fY0, a_fZ, 0.0f, 0.0f);
	WriteVertex(a_fX1, a_fY1, a_fZ, 0.0f, 0.0f);
	WriteIndex(n);
	WriteIndex(n + 1);
}

void ASpriteShader::DrawLine(const TVector2& a_rvP0, const TVector2& a_rvP1, TFLOAT a_fZ)
{
	DrawLine(a_rvP0.x, a_rvP0.y, a_rvP1.x, a_rvP1.y, a_fZ);
}

void ASpriteShader::DrawLine(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fZ)
{
	TMaterial* pPrevious = m_pMaterial;
	// BeginPrimitive reads m_pMaterial, so it is swapped for the call and then put back. Lines in
	// a row share a mesh; a primitive of another material afterwards starts a new one.
	m_pMaterial = m_pLineMat;
	AddLine(a_fX0, a_fY0, a_fX1, a_fY1, a_fZ);
	m_pMaterial = pPrevious;
}

void ASpriteShader::DrawRectangle(const TVector2& a_rvP0, const TVector2& a_rvP1, TFLOAT a_fZ)
{
	TMaterial* pPrevious = m_pMaterial;
	m_pMaterial = m_pLineMat;
	const TFLOAT x0 = a_rvP0.x, y0 = a_rvP0.y, x1 = a_rvP1.x, y1 = a_rvP1.y;
	// Corners are not shared: the outline takes 8 vertices and 8 indices, and near a limit the
	// later sides can be dropped while the earlier ones are kept.
	AddLine(x0, y0, x1, y0, a_fZ);
	AddLine(x1, y0, x1, y1, a_fZ);
	AddLine(x1, y1, x0, y1, a_fZ);
	AddLine(x0, y1, x0, y0, a_fZ);
	m_pMaterial = pPrevious;
}

void ASpriteShader::FillRectangle(const TVector2& a_rvP0, const TVector2& a_rvP1, TFLOAT a_fZ)
{
	TMaterial* pPrevious = m_pMaterial;
	m_pMaterial = m_pFillMat;
	// All corners have texture coordinates 0, 0, so a texture on the fill material would be
	// sampled at a single point.
	AddQuad(a_rvP0.x, a_rvP0.y, a_rvP1.x, a_rvP1.y, a_fZ, 0.0f, 0.0f, 0.0f, 0.0f);
	m_pMaterial = pPrevious;
}
