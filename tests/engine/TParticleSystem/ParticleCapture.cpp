/*
 * Stands in for the drawing side of the particle system on the CPU. The shader hands out meshes
 * that lock into their own vectors; an unlock records the counts, and Render passes them with the
 * current model-view matrix to the shader's log. StartCpuParticleView has to run first for that
 * matrix to come from a context.
 */
#include "tests/engine/TParticleSystem/ParticleCapture.h"

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TRenderContext.h"

namespace ParticleTest {

TBOOL CaptureMesh::CreateStorage()
{
	// Sized from the mesh's maxima, which therefore have to be set before the storage is made; a
	// repeated call zeroes both arrays.
	m_vecVertices.assign(GetMaxVertices(), Vertex{});
	m_vecIndices.assign(GetMaxIndices(), 0);
	return TTRUE;
}

TBOOL CaptureMesh::LockStorage(LockBuffer* a_pLockBuffer)
{
	a_pLockBuffer->oVertices.uiNumStreams = 1;
	a_pLockBuffer->oVertices.apStreams[0] = m_vecVertices.data();
	a_pLockBuffer->uiStartIndex = 0;
	a_pLockBuffer->pIndices = m_vecIndices.data();
	m_iLocks++;
	return TTRUE;
}

void CaptureMesh::UnlockStorage(TUINT16 a_uiNumVertices, TUINT16 a_uiNumIndices)
{
	m_uiUnlockedVertices = a_uiNumVertices;
	m_uiUnlockedIndices = a_uiNumIndices;
}

TBOOL CaptureMesh::Render()
{
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	// Without a renderer or a current context the draw is logged with the identity matrix.
	Varen::TRenderContext* pContext = pRender != nullptr ? pRender->GetCurrentRenderContext() : nullptr;
	m_pShader->LogDraw({this, GetMaterial(), pContext != nullptr ? pContext->GetModelViewMatrix() : Varen::TMatrix44::IDENTITY,
	                    m_uiUnlockedVertices});
	return TTRUE;
}

Varen::TSysMaterial* CaptureShader::CreateMaterial(const TCHAR*)
{
	return new Varen::TSysMaterial();
}

Varen::TSysMesh* CaptureShader::CreateMesh(const TCHAR*)
{
	if (m_bRefuseMeshes) return nullptr;
	CaptureMesh* pMesh = new CaptureMesh(this);
	pMesh->SetOwnerShader(this);
	return pMesh;
}

void CaptureShader::LogDraw(const Draw& a_rDraw)
{
	// Draw 257 since the last ClearDraws only raises m_iLostDraws. ClearDraws leaves that count
	// alone, so a loss still shows at the end of a test.
	if (m_iNumDraws < MAX_DRAWS) m_aDraws[m_iNumDraws++] = a_rDraw;
	else m_iLostDraws++;
}

Varen::TRenderContext* CpuParticleRender::CreateRenderContext()
{
	return new Varen::TRenderContextDX11(this, GetParamTable(), Varen::TRenderContext::DEFAULT_DISPLAY_WIDTH,
	                                     Varen::TRenderContext::DEFAULT_DISPLAY_HEIGHT);
}

Varen::TRenderContext* StartCpuParticleView(CpuParticleRender& a_rRender, Varen::TCameraObject& a_rCamera)
{
	// The context exists only after Create has succeeded, so nothing may be set on it earlier.
	if (!a_rRender.Create()) return nullptr;
	Varen::TRenderContext* pContext = a_rRender.GetCurrentRenderContext();
	a_rCamera.SetNearClip(1.0f);
	a_rCamera.SetFarClip(1000.0f);
	pContext->SetCamera(&a_rCamera);
	pContext->SetWorldViewMatrix(Varen::TMatrix44::IDENTITY);
	pContext->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
	// Comes after the camera and both matrices, so that the update works from them.
	pContext->Update();
	return pContext;
}

Varen::TParticleSystemParams GameParticleParams()
{
	Varen::TParticleSystemParams oParams;
	oParams.m_iNumGenericSystems = Varen::TParticleSystem::GAME_GENERIC_SYSTEMS;
	return oParams;
}

} // namespace ParticleTest
