/*
 * Tests how model instances are queued for a frame and drawn. AddInstance drops instances that are
 * disabled or out of view, takes an entry from a fixed pool and puts it on the first or second
 * draw list according to the instance's flag. Render draws the first list, then the second, with
 * the matrices stored at the time of the add, and Flush returns the entries to the pool. The lists
 * are static, so the tests reach them through TScene itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TScene.h"
#include "tests/engine/Render/SkinTestSupport.h"

using namespace Varen;
using VarenTest::FakeSkinMesh;

namespace {

// A one-LOD model with one mesh, its instances and a scene, over a renderer without a device.
class SceneTest : public VarenTest::SkinRenderTest
{
protected:
	void SetUp() override
	{
		// A failed ASSERT in the base SetUp would return only from that function; the wrapper
		// stops this one too, before it makes a model without a working renderer.
		ASSERT_NO_FATAL_FAILURE(SkinRenderTest::SetUp());
		m_pModel = MakeModel("box", 1, true);
		m_pScene = std::make_unique<TScene>();
	}

	void TearDown() override
	{
		// The order matters: the scene goes before the instances it may have queued, and the
		// instances before the model that made them.
		m_pScene.reset();
		for (TModelInstance* pInstance : m_vecInstances) delete pInstance;
		TModel_DX11::Delete(m_pModel);
		SkinRenderTest::TearDown();
	}

	// Places an instance at height 0 and keeps it for TearDown to delete. a_bFirst selects the
	// first draw list.
	TModelInstance* Instance(float a_fX, float a_fZ, bool a_bFirst = false)
	{
		TModelInstance* pInstance = m_pModel->CreateInstance();
		pInstance->GetTransform().SetTranslate(TVector3(a_fX, 0, a_fZ));
		pInstance->SetFlag(TModelInstance::FLAG_SCENEFIRST, a_bFirst);
		m_vecInstances.push_back(pInstance);
		return pInstance;
	}

	static int Queued() { return TScene::GetFirstDrawList().Size() + TScene::GetSecondDrawList().Size(); }

	TModel_DX11* m_pModel = nullptr;
	std::unique_ptr<TScene> m_pScene;
	std::vector<TModelInstance*> m_vecInstances;
};

TEST_F(SceneTest, HoldsEightHundredInstancesPerFrame)
{
	// The <= adds one instance more than there are entries. The extra one is dropped, and the
	// queue stays at MAX_ENTRIES.
	for (int i = 0; i <= TScene::MAX_ENTRIES; i++) TScene::AddInstance(Instance(0, 10));
	EXPECT_EQ(Queued(), TScene::MAX_ENTRIES);
	EXPECT_TRUE(TScene::GetFreeList().IsEmpty());
	TScene::Flush();
	EXPECT_EQ(Queued(), 0);
	EXPECT_EQ(TScene::GetFreeList().Size(), TScene::MAX_ENTRIES);
	// A second full round shows that the flushed entries can be used again and that an instance
	// may be added anew after a flush.
	for (int i = 0; i <= TScene::MAX_ENTRIES; i++) TScene::AddInstance(m_vecInstances[i]);
	EXPECT_EQ(Queued(), TScene::MAX_ENTRIES);
}

TEST_F(SceneTest, AddsOnlyVisibleInstances)
{
	TScene::AddInstance(Instance(-1000, 10));
	// Stands where other tests draw successfully, so only the cleared flag can keep it out.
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
	// Added last but flagged for the first list, so its x of 2 is expected in the first draw.
	TScene::AddInstance(Instance(2, 20, true));
	// Moving after the add changes nothing in this frame.
	pSecond->GetTransform().SetTranslate(TVector3(5, 0, 10));
	m_pContext->SetModelViewMatrix(mView);
	TScene::Render();
	ASSERT_EQ(FakeSkinMesh::s_vecDraws.size(), 2u);
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[0].m_oModelView.m_f41, 2.0f);
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[1].m_oModelView.m_f41, 1.0f);
	// The z is the instance's own 10 and not 13: the model-view set on the context above, with its
	// z of 3, is not multiplied in. Render overwrites that matrix while drawing and puts it back
	// afterwards.
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[1].m_oModelView.m_f43, 10.0f);
	EXPECT_EQ(m_pContext->GetModelViewMatrix().m_f43, 3.0f);
}

} // namespace
