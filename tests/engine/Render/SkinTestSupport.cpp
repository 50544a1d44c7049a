/*
 * Backs skinned meshes with plain memory so that model tests can run and inspect draws without a
 * GPU. The shader creates meshes and materials, a mesh asks the current renderer to create its
 * vertex and index pools, and a draw appends a record to one static log instead of submitting
 * geometry. The fixture creates the renderer first, then points its context at the camera. The log
 * is static and outlives a test, so SetUp has to clear it.
 */
#include "tests/engine/Render/SkinTestSupport.h"

#include <cstring>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TKeyframeLibrary.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeleton.h"

using namespace Varen;

namespace VarenTest {

TDEFINE_CLASS(FakeVertexPool, TVertexPoolResourceInterface);
TDEFINE_CLASS(FakeIndexPool, TSkinMesh::IndexPool);
TDEFINE_CLASS(FakeSkinMesh, TSkinMesh);
TDEFINE_CLASS(FakeSkinMaterial, TSkinMaterial);

std::vector<DrawRecord> FakeSkinMesh::s_vecDraws;

TBOOL FakeVertexPool::Lock(LockBuffer* a_pLockBuffer)
{
	// A refused lock returns before the buffer or the count is touched, so it must not be paired
	// with an Unlock.
	if (m_bRefuseLock) return TFALSE;
	a_pLockBuffer->uiNumStreams = 1;
	a_pLockBuffer->apStreams[0] = m_vecBytes.data();
	m_uiLockCount++;
	return TTRUE;
}

void FakeVertexPool::Unlock(TUINT16 a_uiNewNumVertices)
{
	// 0xFFFF keeps the current vertex count; any other value, 0 included, replaces it.
	if (a_uiNewNumVertices != 0xFFFF) m_uiNumVertices = a_uiNewNumVertices;
	m_uiLockCount--;
}

TBOOL FakeIndexPool::Lock(LockBuffer* a_pLockBuffer)
{
	a_pLockBuffer->pBuffer = m_vecIndices.data();
	return TTRUE;
}

void FakeIndexPool::Unlock(TUINT16 a_uiNewNumIndices)
{
	m_uiNumIndices = a_uiNewNumIndices;
}

TBOOL FakeSkinMesh::Render()
{
	TRenderContext* pContext = TRender::GetSingleton()->GetCurrentRenderContext();
	// The matrix is stored by value because the context's own changes with the next draw. Mesh and
	// skeleton are bare pointers, so compare them before their owners are deleted.
	s_vecDraws.push_back({this, pContext->GetSkeletonInstance(), pContext->GetModelViewMatrix()});
	return TTRUE;
}

TVertexPoolResourceInterface* FakeSkinMesh::NewVertexPool(TUINT16 a_uiMaxVertices, TUINT32 a_uiFlags)
{
	FakeVertexPool* pPool = static_cast<FakeVertexPool*>(
	    TRender::GetSingleton()->CreateResource(&TGetClass(FakeVertexPool), "skinvp", TNULL));
	pPool->m_vecBytes.assign(size_t(a_uiMaxVertices) * TModel_DX11::VERTEX_SIZE, 0);
	pPool->Create(TNULL, a_uiMaxVertices, TUINT16(a_uiFlags));
	return pPool;
}

TSkinMesh::IndexPool* FakeSkinMesh::NewIndexPool(TUINT16 a_uiMaxIndices, TUINT32 a_uiFlags)
{
	FakeIndexPool* pPool =
	    static_cast<FakeIndexPool*>(TRender::GetSingleton()->CreateResource(&TGetClass(FakeIndexPool), "skinip", TNULL));
	// GetMaxIndices reports the size of this vector, so the pool has no capacity until it is
	// filled.
	pPool->m_vecIndices.assign(a_uiMaxIndices, 0);
	pPool->m_uiFlags = a_uiFlags;
	pPool->Create();
	return pPool;
}

TSkinMaterial* FakeSkinShader::CreateMaterial(const TCHAR* a_szName)
{
	FakeSkinMaterial* pMaterial = new FakeSkinMaterial();
	pMaterial->SetShader(this);
	pMaterial->SetName(a_szName);
	pMaterial->Create();
	return pMaterial;
}

TSkinMesh* FakeSkinShader::CreateMesh(const TCHAR*)
{
	FakeSkinMesh* pMesh = new FakeSkinMesh();
	pMesh->SetOwnerShader(this);
	return pMesh;
}

TRenderContext* CpuRender::CreateRenderContext()
{
	return new TRenderContextDX11(this, GetParamTable(), TRenderContext::DEFAULT_DISPLAY_WIDTH,
	                              TRenderContext::DEFAULT_DISPLAY_HEIGHT);
}

void SkinRenderTest::SetUp()
{
	ASSERT_TRUE(m_oRender.Create());
	m_pContext = m_oRender.GetCurrentRenderContext();
	m_oCamera.SetFarClip(1000.0f);
	m_pContext->SetCamera(&m_oCamera);
	m_pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
	m_pContext->Update();
	FakeSkinMesh::s_vecDraws.clear();
}

// Runs while m_oRender still exists; the fixture's members are destroyed only after TearDown.
void SkinRenderTest::TearDown() { m_oRender.FlushDyingResources(); }

TModel_DX11* SkinRenderTest::MakeModel(const char* a_szName, int a_iLODs, bool a_bMeshes)
{
	TModel_DX11* pModel = new TModel_DX11();
	pModel->Create(a_szName, TFALSE);
	pModel->SetLODCount(a_iLODs);
	pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), 1.0f);
	for (int i = 0; a_bMeshes && i < a_iLODs; i++)
	{
		TSkinMesh* pMesh = m_oShader.CreateMesh(nullptr);
		pMesh->Create(0, 3, 1);
		// The array's length and m_iMeshCount must agree: one mesh here.
		pModel->GetLOD(i).m_ppMeshes = new TMesh*[1]{pMesh};
		pModel->GetLOD(i).m_iMeshCount = 1;
	}
	return pModel;
}

} // namespace VarenTest
