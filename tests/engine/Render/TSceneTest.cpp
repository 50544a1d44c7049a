#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TScene.h"
#include "tests/engine/Render/SkinTestSupport.h"

using namespace Varen;
using VarenTest::FakeSkinMesh;

namespace {

// A one-LOD model with one mesh, its instances and a scene, over a renderer without a device.
class SceneTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(m_oRender.Create());
		m_pContext = m_oRender.GetCurrentRenderContext();
		m_oCamera.SetFarClip(1000.0f);
		m_pContext->SetCamera(&m_oCamera);
		m_pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
		m_pContext->Update();
		m_pModel = new TModel_DX11();
		m_pModel->Create("box", TFALSE);
		m_pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), 1.0f);
		TSkinMesh* pMesh = m_oShader.CreateMesh(nullptr);
		pMesh->Create(0, 3, 1);
		m_pModel->GetLOD(0).m_ppMeshes = new TMesh*[1]{pMesh};
		m_pModel->GetLOD(0).m_iMeshCount = 1;
		m_pScene = std::make_unique<TScene>();
		FakeSkinMesh::s_vecDraws.clear();
	}

	void TearDown() override
	{
		m_pScene.reset();
		for (TModelInstance* pInstance : m_vecInstances) delete pInstance;
		TModel_DX11::Delete(m_pModel);
		m_oRender.FlushDyingResources();
	}

	TModelInstance* Instance(float a_fX, float a_fZ, bool a_bFirst = false)
	{
		TModelInstance* pInstance = m_pModel->CreateInstance();
		pInstance->GetTransform().SetTranslate(TVector3(a_fX, 0, a_fZ));
		pInstance->SetFlag(TModelInstance::FLAG_SCENEFIRST, a_bFirst);
		m_vecInstances.push_back(pInstance);
		return pInstance;
	}

	static int Queued() { return TScene::GetFirstDrawList().Size() + TScene::GetSecondDrawList().Size(); }

	VarenTest::CpuRender m_oRender;
	TRenderContext* m_pContext = nullptr;
	TCameraObject m_oCamera;
	VarenTest::FakeSkinShader m_oShader;
	TModel_DX11* m_pModel = nullptr;
	std::unique_ptr<TScene> m_pScene;
	std::vector<TModelInstance*> m_vecInstances;
};

TEST_F(SceneTest, HoldsEightHundredInstancesPerFrame)
{
	for (int i = 0; i <= TScene::MAX_ENTRIES; i++) TScene::AddInstance(Instance(0, 10));
	EXPECT_EQ(Queued(), TScene::MAX_ENTRIES);
	EXPECT_TRUE(TScene::GetFreeList().IsEmpty());
	TScene::Flush();
	EXPECT_EQ(Queued(), 0);
	EXPECT_EQ(TScene::GetFreeList().Size(), TScene::MAX_ENTRIES);
	for (int i = 0; i <= TScene::MAX_ENTRIES; i++) TScene::AddInstance(m_vecInstances[i]);
	EXPECT_EQ(Queued(), TScene::MAX_ENTRIES);
}

TEST_F(SceneTest, AddsOnlyVisibleInstances)
{
	TScene::AddInstance(Instance(-1000, 10));
	TModelInstance* pDisabled = Instance(0, 10);
	pDisabled->SetFlag(TModelInstance::FLAG_ENABLED, TFALSE);
	TScene::AddInstance(pDisabled);
	EXPECT_EQ(Queued(), 0);
}

TEST_F(SceneTest, DrawsTheFirstListFirstWithTheMatricesOfAddTime)
{
	const TMatrix44 mView(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1);
	m_pContext->SetModelViewMatrix(mView);
	// An empty scene leaves the context alone.
	TScene::Render();
	EXPECT_TRUE(FakeSkinMesh::s_vecDraws.empty());
	EXPECT_EQ(m_pContext->GetModelViewMatrix().m_f43, 3.0f);

	TModelInstance* pSecond = Instance(1, 10);
	TScene::AddInstance(pSecond);
	TScene::AddInstance(Instance(2, 20, true));
	// Moving after the add changes nothing in this frame.
	pSecond->GetTransform().SetTranslate(TVector3(5, 0, 10));
	m_pContext->SetModelViewMatrix(mView);
	TScene::Render();
	ASSERT_EQ(FakeSkinMesh::s_vecDraws.size(), 2u);
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[0].m_oModelView.m_f41, 2.0f);
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[1].m_oModelView.m_f41, 1.0f);
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[1].m_oModelView.m_f43, 10.0f);
	EXPECT_EQ(m_pContext->GetModelViewMatrix().m_f43, 3.0f);
}

} // namespace
