/*
 * Checks how AModelFactory finds, shares, draws and deletes models. A create call looks for a
 * model under the given name, makes one if there is none and binds it to the engine model with the
 * matching .txs name, then adds an instance to it. DestroyInstance removes the instance, and the
 * model goes with its last one. The tests read the managed and unmanaged lists, the recorded draws
 * and the captured warnings, and they destroy their instances before the fixture deletes the
 * factory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

class AModelFactoryTest : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		m_pFactory = new AModelFactory();
	}

	void TearDown() override
	{
		// Undone in the reverse order of SetUp: the factory goes while the render set-up of the
		// base class still stands.
		delete m_pFactory;
		RenderFixture::TearDown();
	}

	// A visible, placed instance in front of the camera.
	AModelInstance2* Place(AModelInstance2* a_pInstance, float a_fZ = 10.0f)
	{
		// At the default distance the instance is within view, so a missing draw comes from the
		// factory's lists or the model and not from culling.
		a_pInstance->SetTransform(At(0, 0, a_fZ));
		return a_pInstance;
	}

	AModelFactory* m_pFactory = nullptr;
};

TEST_F(AModelFactoryTest, FolderAndCaseSpellingsShareOneModelFoundOnceByItsTxsName)
{
	TModel_DX11* pEngineModel = MakeModel("crate.txs", 1);
	// Folder, kind of slash and case are all dropped from the key, so the three spellings stand
	// for one model.
	const char* const aszSpellings[] = {"crate.vrb", "Data/Props/CRATE.vrb", "data\\props\\Crate.VRB"};
	std::vector<AModelInstance2*> vecInstances;
	for (const char* szName : aszSpellings) {
		vecInstances.push_back(m_pFactory->CreateInstance(szName, TFALSE, TFALSE));
		// Renamed after the first create: later creates reuse the model without looking again.
		pEngineModel->SetName("renamed");
	}
	AModel2* pModel = vecInstances[0]->GetModel();
	EXPECT_EQ(m_pFactory->GetModels().Size(), 1);
	EXPECT_TRUE(pModel->IsLoaded());
	EXPECT_EQ(pModel->GetModelPtr().Get(), pEngineModel);
	EXPECT_EQ(pModel->GetInstances().Size(), 3);
	for (AModelInstance2* pInstance : vecInstances) {
		EXPECT_EQ(pInstance->GetModel(), pModel);
		ASSERT_NE(pInstance->GetModelInstance(), nullptr);
		EXPECT_EQ(pInstance->GetModelInstance()->GetFadeStart(), 200.0f);
		EXPECT_EQ(pInstance->GetModelInstance()->GetFadeEnd(), 210.0f);
		// The reciprocal of the fade range: 1 / (210 - 200) = 0.1.
		EXPECT_EQ(pInstance->GetModelInstance()->GetFadeRangeReciprocal(), 0.1f);
	}
	for (AModelInstance2* pInstance : vecInstances) m_pFactory->DestroyInstance(pInstance);
	EXPECT_TRUE(m_pFactory->GetModels().IsEmpty());
}

TEST_F(AModelFactoryTest, DestroyingTheLastInstanceDeletesTheModelAndTheNextCreateFindsItAgain)
{
	TModel_DX11* pEngineModel = MakeModel("barrel.txs", 1);
	AModelInstance2* pFirst = m_pFactory->CreateInstance("barrel.vrb", TFALSE, TFALSE);
	AModelInstance2* pSecond = m_pFactory->CreateInstance("barrel.vrb", TFALSE, TFALSE);
	m_pFactory->DestroyInstance(pFirst);
	EXPECT_TRUE(m_pFactory->HasModel("barrel.vrb"));
	m_pFactory->DestroyInstance(pSecond);
	EXPECT_FALSE(m_pFactory->HasModel("barrel.vrb"));
	// The engine model outlives the factory's model. A count of zero shows that both engine
	// instances were given back with their owners.
	EXPECT_EQ(pEngineModel->GetInstanceCount(), 0);

	// The factory's model is gone by now, so this goes through the whole lookup again and finds
	// the same engine model in spite of the different case.
	AModelInstance2* pAgain = m_pFactory->CreateInstance("BARREL.vrb", TFALSE, TFALSE);
	EXPECT_TRUE(pAgain->GetModel()->IsLoaded());
	EXPECT_NE(pAgain->GetModelInstance(), nullptr);
	m_pFactory->DestroyInstance(pAgain);
}

TEST_F(AModelFactoryTest, UnmanagedModelMovesToTheManagedListOnAManagedCreateAndIsThenDrawn)
{
	MakeModel("tree.txs", 1);
	AModelInstance2* pOwn = Place(m_pFactory->CreateUnmanagedInstance("tree.vrb", TFALSE, 0, TFALSE));
	EXPECT_TRUE(m_pFactory->HasUnmanagedModel("tree.vrb"));
	// The factory's pass covers managed models only, so a placed and visible instance of an
	// unmanaged one leaves no draw.
	m_pFactory->Render();
	EXPECT_TRUE(RecordingMesh::s_vecDraws.empty());

	AModelInstance2* pManaged = Place(m_pFactory->CreateInstance("Tree.vrb", TFALSE, TFALSE));
	EXPECT_EQ(pManaged->GetModel(), pOwn->GetModel());
	EXPECT_TRUE(m_pFactory->HasModel("tree.vrb"));
	EXPECT_FALSE(m_pFactory->HasUnmanagedModel("tree.vrb"));
	m_pFactory->Render();
	// The model moved with its instances, so the one created unmanaged is now drawn too.
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 2u);

	// An unmanaged create of a managed model leaves it managed.
	AModelInstance2* pThird = m_pFactory->CreateUnmanagedInstance("tree.vrb", TFALSE, 0, TFALSE);
	EXPECT_TRUE(m_pFactory->GetUnmanagedModels().IsEmpty());
	for (AModelInstance2* pInstance : {pOwn, pManaged, pThird}) m_pFactory->DestroyInstance(pInstance);
}

TEST_F(AModelFactoryTest, AModelNotFoundGivesInstancesThatAreNeverDrawn)
{
	AModelInstance2* pInstance = Place(m_pFactory->CreateInstance("nowhere.vrb", TTRUE, TTRUE));
	EXPECT_FALSE(pInstance->GetModel()->IsLoaded());
	EXPECT_FALSE(pInstance->GetModel()->GetModelPtr().IsValid());
	EXPECT_EQ(pInstance->GetModelInstance(), nullptr);
	EXPECT_FALSE(pInstance->IsRenderable());
	// With no engine instance there is nothing to scale or move. The calls are harmless, and the x
	// read back is 0 and not the 1 that was set.
	pInstance->SetScale(2.0f);
	pInstance->SetPosition(TVector4(1, 2, 3, 1));
	TVector4 vPosition;
	pInstance->GetPosition(vPosition);
	EXPECT_EQ(vPosition.x, 0.0f);
	// Tried both through the factory's pass and directly on the instance, since the second does
	// not go through the lists.
	m_pFactory->Render();
	pInstance->Render();
	EXPECT_TRUE(RecordingMesh::s_vecDraws.empty());
	// A model made later under that name does not bind the old model: there is no retry.
	MakeModel("nowhere.txs", 1);
	// The first instance still keeps the unbound model in the list, so this create shares it and
	// makes no new lookup.
	AModelInstance2* pSecond = m_pFactory->CreateInstance("nowhere.vrb", TFALSE, TFALSE);
	EXPECT_EQ(pSecond->GetModelInstance(), nullptr);
	m_pFactory->DestroyInstance(pInstance);
	m_pFactory->DestroyInstance(pSecond);
}

// The engine model's lookup names the class that asked the factory (by default the caller's
// file), once per name: a model made again later under a missing name is not named again.
TEST_F(AModelFactoryTest, AModelNotFoundIsNamedOnceWithTheClassThatAskedForIt)
{
	MakeModel("crate.txs", 1);
	VarenTest::LogCapture oLog;
	// Each row wraps its create call, because the calls take different arguments. A null warning
	// means that nothing may be logged. The order of the rows matters: the fourth asks for the
	// name of the first in another case and from another class, and stays silent because that name
	// has been reported already.
	const struct
	{
		std::function<AModelInstance2*()> m_fnCreate;
		const char* m_szWarning;
	} aCases[] = {
	    {[&] { return m_pFactory->CreateInstance("Data/FX/fx_shadow.vrb", TFALSE, TFALSE, "game/Fx/Shadows/AShadow.cpp"); },
	     "AShadow: model 'fx_shadow.txs' not found; nothing is drawn"},
	    {[&] { return m_pFactory->CreateUnmanagedInstance("distort_wave.vrb", TFALSE, 0, TFALSE, "APlomEntity.cpp"); },
	     "APlomEntity: model 'distort_wave.txs' not found; nothing is drawn"},
	    {[&] { return m_pFactory->CreateInstanceByName("pickup_plom.vrb", TFALSE, TFALSE); },
	     "AModelFactoryTest: model 'pickup_plom.txs' not found; nothing is drawn"},
	    {[&] { return m_pFactory->CreateInstance("FX_Shadow.vrb", TFALSE, TFALSE, "APickup.cpp"); }, nullptr},
	    {[&] { return m_pFactory->CreateInstance("crate.vrb", TFALSE, TFALSE); }, nullptr},
	};
	for (const auto& rCase : aCases) {
		// Drops the warnings of the row before, so that each comparison sees only those of its own
		// create call.
		oLog.Clear();
		AModelInstance2* pInstance = rCase.m_fnCreate();
		const std::vector<std::string> vecExpected =
		    rCase.m_szWarning != nullptr ? std::vector<std::string>{rCase.m_szWarning} : std::vector<std::string>{};
		EXPECT_EQ(oLog.Warnings(), vecExpected);
		// The model goes with its last instance, and the next create looks for it again.
		m_pFactory->DestroyInstance(pInstance);
	}
	EXPECT_TRUE(m_pFactory->GetModels().IsEmpty());
	EXPECT_TRUE(m_pFactory->GetUnmanagedModels().IsEmpty());
}

// The limit depends on the model's name and works as a ceiling: bossmech.txs goes from 12 to 10
// and civ1.txs from 12 to 3, while civshell.txs keeps its 2 and hero.txs its 12.
TEST_F(AModelFactoryTest, AnimationLimitsCapOnlyTheListedModels)
{
	NullSkinShader oSkinShader;
	MemoryContainers oContainers;
	struct Case
	{
		const char* m_szModel;
		int m_iSequences;
		int m_iExpected;
	};
	const Case aCases[] = {{"bossmech.txs", 12, 10}, {"civ1.txs", 12, 3}, {"civshell.txs", 2, 2}, {"hero.txs", 12, 12}};
	for (const Case& rCase : aCases) {
		// These models are written out and loaded from a container, because the limit acts on a
		// skeleton's animations and so needs models with sequences.
		ASSERT_NE(oContainers.LoadAndInit(WriteSkeletonModel(rCase.m_szModel, rCase.m_iSequences, rCase.m_iSequences)),
		          nullptr);
		AModelInstance2* pInstance = m_pFactory->CreateInstance(rCase.m_szModel, TFALSE, TTRUE);
		ASSERT_TRUE(pInstance->GetModel()->IsLoaded()) << rCase.m_szModel;
		EXPECT_EQ(pInstance->GetModel()->GetModelPtr()->GetSkeleton()->GetMaxAnimations(), rCase.m_iExpected)
		    << rCase.m_szModel;
		m_pFactory->DestroyInstance(pInstance);
	}
}

TEST_F(AModelFactoryTest, DestroyingAnInstanceOfNoListedModelIsReportedAndLeavesItAlive)
{
	// Made without the factory, so it stands in neither of the lists that DestroyInstance
	// searches.
	AModel2* pStray = new AModel2();
	pStray->SetName("stray.vrb");
	AModelInstance2* pInstance = pStray->CreateInstance(TFALSE, 0, TFALSE);
	{
		VarenTest::AssertCapture oCapture;
		m_pFactory->DestroyInstance(pInstance);
		EXPECT_TRUE(oCapture.Saw("bFoundInstance"));
	}
	EXPECT_TRUE(pStray->HasInstances());
	// The refused call left the instance with its model, so the model has to release it before it
	// is deleted itself.
	pStray->DestroyInstance(pInstance);
	delete pStray;
}

} // namespace
