/*
 * Paints, recolours, inks, scripts and resets paintable trees, and checks their models, scale,
 * score, particles and glints. A tree has a dead and a living model, and a colour change runs over
 * frames: the dead tree gives way to the living one, or the living one shrinks and grows again.
 * The base fixture loads the models, builds the city and creates the trees; tests then act through
 * Contact or TriggerInstance, advance time with Frames and read the recorded calls with TakeCalls,
 * which also empties them. Derived fixtures swap the tree specs in their constructors, or put
 * shaders and models in place before the base SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/GameController/AGameStatus.h"
#include "game/Render/AModelFactory.h"
#include "tests/game/Buildings/PaintKindsTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/TreeSwapWriter.h"

namespace BuildingTest {
namespace {

// Shows up in the expected calls as 50, and as 25 for a recolour, so those strings depend on it.
constexpr int TREE_POINTS = 50;
// Length of the living model's "tree_up" sequence; the frame times in the tests are chosen around
// it.
constexpr float GROW_TIME = 0.66f;
// The sequences play once.
constexpr uint16_t MODE_ONCE = 1;

std::vector<uint8_t> TreeModel(const char* a_szName, const char* a_szSequence, float a_fDuration)
{
	VarenFormats::ModelWriter oWriter;
	oWriter.SetModelName(a_szName);
	oWriter.SetLibraryName(a_szName);
	// "idle_loop" comes first, so the tree's own sequence has index 1, the number the creation
	// test expects for both models.
	oWriter.SetSequences({{"idle_loop", 1.0f}, {a_szSequence, a_fDuration, MODE_ONCE}});
	oWriter.SetAnimationSlots(4);
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc(), VarenFormats::ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

VarenFormats::TerrainBuilder::InstanceSpec TreeSpec(const std::string& a_strDead, const std::string& a_strTree)
{
	VarenFormats::TerrainBuilder::InstanceSpec oSpec;
	oSpec.m_uiFlags = TerrainTypes::InstanceType_Tree;
	oSpec.m_vecLinkedEntities = {7};
	// The names are captured by value, as the lambda runs after TreeSpec has returned.
	oSpec.m_fnTypeData = [a_strDead, a_strTree](VarenFormats::RecordImage& a_rImage) {
		return VarenFormats::TreeSwapWriter::TreeData(a_rImage, a_strDead, a_strTree);
	};
	return oSpec;
}

// One tree whose dead model has "tree_down" (0.23 s) and living model "tree_up" (0.66 s), with
// a linked entity 7, as the terrain creates it.
class ATreeInstanceTest : public KindsFixture
{
protected:
	// The model containers are loaded and the factory made before the trees, since creation looks
	// up both models by the names in the tree data.
	void SetUp() override
	{
		KindsFixture::SetUp();
		ASSERT_NE(m_oContainers.LoadAndInit(TreeModel("tree_dead.txs", "tree_down", 0.23f)), nullptr);
		ASSERT_NE(m_oContainers.LoadAndInit(TreeModel("tree_live.txs", "tree_up", GROW_TIME)), nullptr);
		m_pFactory = new AModelFactory();
		m_oKinds.m_oScoring.m_iTreePoints = TREE_POINTS;
		// A recolour is worth 50 * 0.5 = 25 points.
		m_oKinds.m_oScoring.m_fRepaintFactor = 0.5f;
		CreateCity(m_vecSpecs);
		m_pLinked = AddEntity(7, false);
		for (int i = 0; i < m_pTerrain->GetNumInstances(); i++) CreateTree(i);
		m_pTree = ATreeInstance::FromInstance(Instance(0));
		ASSERT_NE(m_pTree, nullptr);
	}

	// Model instances go back through the factory, so they must go before it is deleted. The
	// pointer is then cleared so that the base teardown finds nothing stale.
	void TearDown() override
	{
		for (int i = 0; i < m_pTerrain->GetNumInstances(); i++) {
			if (AModelInstance2* pModel = static_cast<AModelInstance2*>(Instance(i)->modelInstance.Get()))
				m_pFactory->DestroyInstance(pModel);
			Instance(i)->modelInstance = nullptr;
		}
		delete m_pFactory;
		KindsFixture::TearDown();
	}

	// The terrain's creation of a tree: its instance from the model factory, then its models. The
	// instance's own model is no part of the fixture: looked for as a probe, it is not reported.
	ATreeInstance* CreateTree(int a_iInstance)
	{
		TerrainTypes::Instance* pInstance = Instance(a_iInstance);
		pInstance->modelInstance =
		    m_pFactory->CreateUnmanagedInstance("building.vrb", TFALSE, pInstance->m_uiFlags, TTRUE, nullptr);
		ATreeInstance::CreateModels(pInstance);
		return ATreeInstance::FromInstance(pInstance);
	}

	// Reading x is enough for both axes: the curve sets z to the same value, which the curve test
	// checks.
	static float ScaleXZ(const AModelInstance2* a_pModel) { return a_pModel->GetScale().x; }
	static float ScaleY(const AModelInstance2* a_pModel) { return a_pModel->GetScale().y; }
	static bool Visible(const AModelInstance2* a_pModel) { return (a_pModel->GetFlags() & AModelInstance2::FLAG_Visible) != 0; }

	std::vector<VarenFormats::TerrainBuilder::InstanceSpec> m_vecSpecs = {TreeSpec("tree_dead", "tree_live")};
	GameRenderTest::NullSkinShader m_oSkinShader;
	GameRenderTest::MemoryContainers m_oContainers;
	AModelFactory* m_pFactory = nullptr;
	ATreeInstance* m_pTree = nullptr;
	ProbeEntity* m_pLinked = nullptr;
};

// Applies the curve straight to a model, with no colour change running, so that only the
// interpolation is tested.
TEST_F(ATreeInstanceTest, TheGrowCurveInterpolatesAndHoldsItsEnds)
{
	AModelInstance2* pModel = m_pTree->GetTreeModel();
	struct Case
	{
		float m_fTime;
		float m_fXZ;
		float m_fY;
	};
	// A time of -1 holds the first key and 1.0 the last. At 0.40 the time is 4/7 of the way from
	// the key at 0.36 to the one at 0.43, which gives about 0.229 for x and z and 1.343 for y.
	const Case aCases[] = {
	    {-1.0f, 0.01f, 0.01f},
	    {0.40f, 0.2f + 0.05f * 4.0f / 7.0f, 0.2f + 2.0f * 4.0f / 7.0f},
	    {0.43f, 0.25f, 2.2f},
	    {1.0f, 1.0f, 1.0f},
	};
	for (const Case& rCase : aCases) {
		ATreeInstance::SetScaleFromCurve(pModel, rCase.m_fTime, ATreeInstance::s_aGrowCurve, ATreeInstance::NUM_GROW_KEYS);
		EXPECT_NEAR(ScaleXZ(pModel), rCase.m_fXZ, 1e-5f) << rCase.m_fTime;
		EXPECT_NEAR(ScaleY(pModel), rCase.m_fY, 1e-5f) << rCase.m_fTime;
		EXPECT_EQ(pModel->GetScale().z, pModel->GetScale().x);
		EXPECT_EQ(pModel->GetScale().w, 1.0f);
	}
}

TEST_F(ATreeInstanceTest, CreationMakesBothModelsWithTheirSequencesAndShowsOnlyTheDeadTree)
{
	ASSERT_NE(m_pTree->GetDeadTreeModel(), nullptr);
	ASSERT_NE(m_pTree->GetTreeModel(), nullptr);
	// Both are 1 because "idle_loop" takes index 0 in either model.
	EXPECT_EQ(m_pTree->GetTreeDownId(), 1);
	EXPECT_EQ(m_pTree->GetTreeUpId(), 1);
	EXPECT_TRUE(Visible(m_pTree->GetDeadTreeModel()));
	EXPECT_FALSE(Visible(m_pTree->GetTreeModel()));
	// An unpainted tree counts as black, the same colour that ink brings back.
	EXPECT_EQ(m_pTree->GetColour(), APaintNeighbours::COLOUR_BLACK);
	// A second creation step reads nothing again.
	AModelInstance2* pTreeModel = m_pTree->GetTreeModel();
	// The pointer staying the same shows that a repeated call keeps the model instead of making
	// another.
	ATreeInstance::CreateModels(Instance(0));
	EXPECT_EQ(m_pTree->GetTreeModel(), pTreeModel);
}

// Follows a first painting from touch to fully grown tree. The score, tree count, sound, link
// message and paint cost all come with the touch, not at the end of the growth.
TEST_F(ATreeInstanceTest, AColourPaintsOnceScoresOnceAndCostsOnePaintPoint)
{
	ABaseEntity* pHero = m_oKinds.HeroEntity(0);
	// The tree takes the colour the hero has at the moment of contact, so a test changes this
	// field between touches.
	m_oKinds.m_aHeroes[0].m_iColour = 5;
	const int iFreeRecords = m_pManager->GetNumFreeUpdateInstances();
	Contact(0, pHero);
	// The order is checked too. The second figure of "Trees(0,1)" adds one painted tree for hero
	// 0, and "Spend(1)" is the cost of the touch.
	EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Award(0,50)", "Trees(0,1)", "Event3D(8,147)", "TreeNotify", "Spend(1)"}));
	EXPECT_EQ(m_pLinked->m_vecMessages, std::vector<int>{1});
	EXPECT_TRUE(m_pTree->IsTransforming());
	EXPECT_EQ(m_pTree->GetColour(), 5);
	// The change holds one update record while it runs; the last lines check that it is given
	// back.
	EXPECT_EQ(m_pManager->GetNumFreeUpdateInstances(), iFreeRecords - 1);
	// The setting carries the colour number in its low byte under an alpha of 0xFF, so colour 5
	// reads 0xFF000005.
	EXPECT_EQ(m_pTree->GetTreeModel()->GetMeshSetting(0).m_uiColour, 0xFF000005u);

	// Still inside the growth. Neither the same colour nor a different one may restart it or cost
	// paint again.
	Frames(0.2f);
	Contact(0, pHero);
	m_oKinds.m_aHeroes[0].m_iColour = 3;
	Contact(0, pHero);
	EXPECT_TRUE(TakeCalls().empty()) << "touches during the change do nothing";

	Frames(0.3f);
	EXPECT_TRUE(Visible(m_pTree->GetTreeModel()));
	EXPECT_LT(ScaleXZ(m_pTree->GetTreeModel()), 1.2f);
	// The frames now add up to 0.75 s, past the 0.66 s of growth, so the living tree alone is
	// shown at exactly its full scale.
	Frames(0.25f);
	EXPECT_TRUE(m_pTree->IsTransformed());
	EXPECT_FALSE(m_pTree->IsTransforming());
	EXPECT_TRUE(Visible(m_pTree->GetTreeModel()));
	EXPECT_FALSE(Visible(m_pTree->GetDeadTreeModel()));
	EXPECT_EQ(ScaleXZ(m_pTree->GetTreeModel()), 1.0f);
	EXPECT_EQ(m_pManager->GetNumFreeUpdateInstances(), iFreeRecords);
	EXPECT_TRUE(Errors().empty());
}

// A recolour keeps the living model: it shrinks in the old colour, takes the new one at its
// smallest and grows again.
TEST_F(ATreeInstanceTest, TheSameColourDoesNothingAndAnotherShrinksTheTreeAwayThenGrowsIt)
{
	ABaseEntity* pHero = m_oKinds.HeroEntity(0);
	m_oKinds.m_aHeroes[0].m_iColour = 5;
	Contact(0, pHero);
	// 0.8 s is longer than the whole growth, so the tree is finished before the next touch.
	Frames(0.8f);
	ASSERT_TRUE(m_pTree->IsTransformed());
	// Throws away the calls of the first painting, so that the checks below see only what the
	// later touches cause.
	TakeCalls();

	Contact(0, pHero);
	EXPECT_TRUE(TakeCalls().empty());
	m_oKinds.m_aHeroes[0].m_iColour = 7;
	Contact(0, pHero);
	EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Award(0,25)", "Event3D(8,147)", "TreeNotify", "Spend(1)"}))
	    << "a recolour scores the tree points times the repaint factor, with no new painted tree or links";
	// The link fired with the first painting and does not fire again for a recolour.
	EXPECT_EQ(m_pLinked->m_vecMessages, std::vector<int>{1});

	// Shrinking: 0.23 s of the shrink curve, the old colour still shown.
	AModelInstance2* pModel = m_pTree->GetTreeModel();
	Frames(0.1f);
	EXPECT_GT(ScaleY(pModel), 0.0f);
	EXPECT_EQ(pModel->GetMeshSetting(0).m_uiColour, 0xFF000005u);
	// 0.25 s in all, just past the 0.23 s shrink. The colour changes at a scale of about 0.01,
	// where the switch can't be noticed.
	Frames(0.15f);
	EXPECT_NEAR(ScaleXZ(pModel), 0.01f, 1e-4f) << "shrunk away";
	EXPECT_EQ(pModel->GetMeshSetting(0).m_uiColour, 0xFF000007u) << "it grows again in the new colour";
	Frames(0.2f);
	EXPECT_GT(ScaleY(pModel), 0.01f) << "growing";
	// The frames reach 0.75 s, less than the 0.89 s that the shrink and a full GROW_TIME would
	// take together, so the regrowth has to be shorter than a first growth.
	Frames(0.3f);
	EXPECT_TRUE(m_pTree->IsTransformed());
	EXPECT_FALSE(m_pTree->IsTransforming());
	EXPECT_EQ(m_pTree->GetColour(), 7);
	EXPECT_EQ(ScaleY(pModel), 1.0f);
}

// Inking takes the tree points back from the hero, but not more than the hero has.
TEST_F(ATreeInstanceTest, InkGreysAColouredTreeForMinOfScoreAndPoints)
{
	ABaseEntity* pHero = m_oKinds.HeroEntity(0);
	m_oKinds.m_aHeroes[0].m_iColour = APaintNeighbours::COLOUR_InkBit | 2;
	Contact(0, pHero);
	EXPECT_TRUE(TakeCalls().empty()) << "a grey tree ignores ink";

	// With 50 tree points these scores lose 50, 30 and 0. The last case shows that the call is
	// made even when there is nothing to take.
	for (int iScore : {200, 30, 0}) {
		m_oKinds.m_aHeroes[0].m_iColour = 4;
		Contact(0, pHero);
		Frames(0.8f);
		ASSERT_TRUE(m_pTree->IsTransformed());
		TakeCalls();

		// Set after the repainting and just before the ink, because the score at this moment
		// decides the loss.
		m_oKinds.m_iScore = iScore;
		m_oKinds.m_aHeroes[0].m_iColour = APaintNeighbours::COLOUR_InkBit | 4;
		Contact(0, pHero);
		const std::string strPoints = KindNeighbours::Text("AddPoints(0,%d,%d)", -std::min(iScore, TREE_POINTS), -1);
		// Ink gives no award and spends no paint; it takes one painted tree off the count and then
		// the points.
		EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Event3D(8,148)", "TreeNotify", "Trees(0,-1)", strPoints}));
		// The colour turns black at once, while the models still have to change back over the
		// following frames.
		EXPECT_EQ(m_pTree->GetColour(), APaintNeighbours::COLOUR_BLACK);
		Frames(1.4f);
		EXPECT_FALSE(m_pTree->IsTransforming());
		EXPECT_FALSE(m_pTree->IsTransformed());
		EXPECT_TRUE(Visible(m_pTree->GetDeadTreeModel()));
		EXPECT_FALSE(Visible(m_pTree->GetTreeModel()));
		EXPECT_EQ(ScaleY(m_pTree->GetDeadTreeModel()), 1.0f);
	}
}

TEST_F(ATreeInstanceTest, ATriggerPaintsARandomBasicColourAndResetGreysAtOnce)
{
	// Fixes the colour the neighbours hand out as random, so the result can be checked.
	m_oKinds.m_iRandomColour = 6;
	// Hero 1 triggers it, and the award and tree count go to that hero instead of hero 0.
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(1));
	EXPECT_EQ(m_pTree->GetColour(), 6);
	EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Award(1,50)", "Trees(1,1)", "Event3D(8,147)", "TreeNotify"}))
	    << "a script costs no paint";
	// Stops in the middle of the growth, so the reset has a running change to cut short.
	Frames(0.1f);
	// No frame follows: the reset alone must end the change, show the dead tree and give even the
	// hidden living tree its full scale back.
	ATreeInstance::Reset(Instance(0));
	EXPECT_FALSE(m_pTree->IsTransforming());
	EXPECT_FALSE(m_pTree->IsTransformed());
	EXPECT_TRUE(Visible(m_pTree->GetDeadTreeModel()));
	EXPECT_FALSE(Visible(m_pTree->GetTreeModel()));
	EXPECT_EQ(ScaleXZ(m_pTree->GetTreeModel()), 1.0f);
}

// InitEffects makes a copy of the source effect for each colour from 1 to 15 and writes that
// colour into the leaves' initialiser. The test builds the source's settings by hand so that there
// is a colour to replace.
TEST_F(ATreeInstanceTest, EachColourHasItsEmergeEffectWithItsLeafColour)
{
	GameRenderTest::TestEffects oEffects;
	Varen::TParticleEffect* pSource = oEffects.Add("Plom_TreeEmerge", 2);
	// The second system is the leaves, with a fixed colour initialiser.
	Varen::TGenericParticlesSettings* pSettings = new Varen::TGenericParticlesSettings{};
	Varen::TParticleInit* pInit = new Varen::TParticleInit{};
	// The alpha of 0x80 must survive in each copy; only the lower 24 bits are replaced.
	Varen::TParticleInitData* pData = new Varen::TParticleInitData{0, Varen::TParticleInit::TYPECOLOUR_FIXED, 16, {0x80FFFFFFu}};
	pInit->m_pData = pData;
	pSettings->m_apInits[Varen::TGenericParticlesSettings::INIT_COLOUR] = pInit;
	char szLeaves[] = "Plom_TreeEmerge_Leaves";
	// The source gets a name in writable memory of its own, freed at the end of the test.
	char* szName = new char[sizeof(szLeaves)];
	memcpy(szName, szLeaves, sizeof(szLeaves));
	pSource->m_pSystems.Get()[1].m_pSettings = pSettings;
	pSource->m_pSystems.Get()[1].m_szSettingsName = szName;

	// Must run after the source has its settings and name, as the copies are made from them here.
	ATreeInstance::InitEffects();
	for (int c = 1; c <= 15; c++) {
		Varen::TParticleEffect* pEffect = ATreeInstance::GetEmergeEffect(c);
		ASSERT_NE(pEffect, nullptr) << c;
		EXPECT_NE(pEffect, pSource);
		const TUINT32 uiLeaf = pEffect->GetSystem(1)->GetSettings()->GetInit(Varen::TGenericParticlesSettings::INIT_COLOUR)->GetData()->m_auiPayload[0];
		// Alpha comes from the source and the rest from the table: an entry of 0xFF123456 would
		// give 0x80123456.
		EXPECT_EQ(uiLeaf, 0x80000000u | (ATreeInstance::s_auiLeafColours[c] & 0x00FFFFFFu)) << c;
	}
	// 16 is one past the last colour and gives null.
	EXPECT_EQ(ATreeInstance::GetEmergeEffect(16), nullptr);
	EXPECT_EQ(pData->m_auiPayload[0], 0x80FFFFFFu) << "the source keeps its colour";

	m_oKinds.m_aHeroes[0].m_iColour = 15;
	Contact(0, m_oKinds.HeroEntity(0));
	EXPECT_EQ(oEffects.NumPlaying(), 1);

	// Drops the fifteen copies while the source's settings still exist.
	ATreeInstance::DeinitEffects();
	EXPECT_EQ(ATreeInstance::GetEmergeEffect(15), nullptr);
	// Settings and name belong to the test, so the source lets go of them before they are deleted;
	// oEffects itself is destroyed only when the test ends.
	pSource->m_pSystems.Get()[1].m_pSettings = nullptr;
	pSource->m_pSystems.Get()[1].m_szSettingsName = nullptr;
	delete[] szName;
	delete pData;
	delete pInit;
	delete pSettings;
}

// A tree, one whose living tree's name (124 characters) leaves no room for ".vrb", one without a
// living tree.
class BadTreeDataTest : public ATreeInstanceTest
{
protected:
	// The constructor replaces the specs before the base SetUp builds and creates the trees, so
	// the bad data goes through the normal creation.
	BadTreeDataTest()
	{
		// The name is 124 characters long; with the four of ".vrb" it fills all 128 and leaves no
		// room for the terminating zero.
		m_vecSpecs = {TreeSpec("tree_dead", "tree_live"), TreeSpec("", std::string(ATreeInstance::MAX_NAME_LEN - 4, 'x')),
		              TreeSpec("tree_dead", "")};
	}
};

TEST_F(BadTreeDataTest, BadTreeDataIsReportedOnceAndLeavesTheTreeBare)
{
	// Only the long name is an error. The empty names, of the second tree's dead model and the
	// third's living one, are not reported.
	EXPECT_EQ(Errors().size(), 1u) << "the long name, at creation";
	EXPECT_EQ(ATreeInstance::FromInstance(Instance(1))->GetTreeModel(), nullptr);
	EXPECT_EQ(ATreeInstance::FromInstance(Instance(1))->GetDeadTreeModel(), nullptr);
	EXPECT_NE(ATreeInstance::CheckTreeData(&m_oTerrainVRB, Instance(0)), nullptr);

	// Data outside the container.
	TerrainTypes::Instance* pMoved = Instance(2);
	// Kept so that the instance can have its own data back after the check; the painting below and
	// the teardown still use it.
	const TUINT32 uiData = pMoved->typeData;
	// A valid address, but outside the container's memory, so the check has to refuse it by its
	// place and not by its content.
	static const ATreeInstance::TreeData s_oOutside = {};
	pMoved->typeData = Varen::TPtr32<const ATreeInstance::TreeData>::ToAddress(&s_oOutside);
	m_oLog.Clear();
	EXPECT_EQ(ATreeInstance::CheckTreeData(&m_oTerrainVRB, pMoved), nullptr);
	EXPECT_EQ(Errors().size(), 1u);
	pMoved->typeData = uiData;

	// A missing name leaves that model out; the tree still paints and finishes.
	ATreeInstance* pTree = ATreeInstance::FromInstance(Instance(2));
	ASSERT_NE(pTree, nullptr);
	EXPECT_EQ(pTree->GetTreeModel(), nullptr);
	EXPECT_NE(pTree->GetDeadTreeModel(), nullptr);
	m_oKinds.m_aHeroes[0].m_iColour = 3;
	Contact(2, m_oKinds.HeroEntity(0));
	// With no living model to grow, 0.1 s is enough to finish, where a whole tree needs 0.66 s.
	Frames(0.1f);
	EXPECT_TRUE(pTree->IsTransformed());
}

// World materials without a device.
class TestWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	// A plain material object does for copies, since the tests look at its stages and names and
	// draw through recording meshes.
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new Varen::TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMesh(); }
};

// A tree whose two models hold recording meshes with world materials: the living tree's meshes
// wear "tree04_leaf_big" and "bark", the dead tree's first "window_dead".
class GlintTreeTest : public ATreeInstanceTest
{
protected:
	GlintTreeTest() { m_vecSpecs = {TreeSpec("glint_dead", "glint_live")}; }

	// The models, their materials and the names must be in place before the base SetUp creates the
	// trees, which finds the models by name and flags the leaf materials.
	void SetUp() override
	{
		for (const char* szModel : {"glint_dead.txs", "glint_live.txs"}) {
			m_vecModels.push_back(GameRenderTest::MakeRecordingModel(szModel, 2));
			for (int i = 0; i < 2; i++) {
				m_vecMaterials.push_back(std::make_unique<Varen::TWorldMaterialHAL>());
				m_vecMaterials.back()->SetTextureNum(1);
				// Two materials for each model in order: 0 and 1 are the dead tree's, 2 and 3 the
				// living one's.
				m_vecModels.back()->GetLOD(0).GetMesh(i)->SetMaterial(m_vecMaterials.back().get());
			}
		}
		m_vecMaterials[0]->SetName("window_dead");
		m_vecMaterials[2]->SetName("tree04_leaf_big");
		m_vecMaterials[3]->SetName("bark");
		ATreeInstanceTest::SetUp();
	}

	// The trees go first, then the models they were made from; the materials last, with the
	// fixture's members.
	void TearDown() override
	{
		ATreeInstanceTest::TearDown();
		for (Varen::TModel_DX11* pModel : m_vecModels) Varen::TModel_DX11::Delete(pModel);
	}

	TestWorldShader m_oWorldShader;
	std::vector<Varen::TModel_DX11*> m_vecModels;
	std::vector<std::unique_ptr<Varen::TWorldMaterialHAL>> m_vecMaterials;
};

TEST_F(GlintTreeTest, GlintCopiesTakeAProjectedStageAndTheHighlightedMeshDrawsWithItsCopy)
{
	EXPECT_EQ(m_vecMaterials[2]->GetFlags() & 1u, 1u) << "leaves are flagged";
	EXPECT_EQ(m_vecMaterials[3]->GetFlags() & 1u, 0u);
	// Makes one copy for each model: index 0 belongs to the living tree and index 1 to the dead
	// one.
	m_pTree->CreateGlintMaterials();
	Varen::TWorldMaterialHAL* pLive = static_cast<Varen::TWorldMaterialHAL*>(m_pTree->GetGlintMaterial(0));
	Varen::TWorldMaterialHAL* pDead = static_cast<Varen::TWorldMaterialHAL*>(m_pTree->GetGlintMaterial(1));
	ASSERT_NE(pLive, nullptr);
	ASSERT_NE(pDead, nullptr);
	// The living tree's copy is taken from its second mesh, the bark, and not from the leaves that
	// come first.
	EXPECT_STREQ(pLive->GetName(), "bark");
	// The source has one stage, and the projected glint is added as the second.
	EXPECT_EQ(pLive->GetTextureNum(), 2);
	EXPECT_EQ(pLive->GetTexCoordGen(1), Varen::TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
	EXPECT_EQ(pLive->GetMultiPassBlendType(1), 21);
	EXPECT_EQ(pLive->GetBlendMode(), 13);
	// A material named as a window gets blend 20 in place of 21 and keeps its mode 0, where the
	// bark copy is set to 13.
	EXPECT_EQ(pDead->GetMultiPassBlendType(1), 20) << "windows keep their blend mode";
	EXPECT_EQ(pDead->GetBlendMode(), 0);

	// A grey tree with a glint slot draws its dead tree's first mesh with the copy, once.
	Instance(0)->cell->m_uiFlags |= TerrainTypes::CellRuntimeFlag_Loaded;
	m_pTree->SetGlintSlot(8);
	// The list of draws is static, so it is emptied before each part that counts them.
	GameRenderTest::RecordingMesh::s_vecDraws.clear();
	Varen::TModelInstance* pDeadInstance = m_pTree->GetDeadTreeModel()->GetModelInstance();
	ATreeInstance::RenderCallback(pDeadInstance, Instance(0));
	// Two meshes, two draws: the copy stands in for the first mesh's material and is not drawn on
	// top of it.
	ASSERT_EQ(GameRenderTest::RecordingMesh::s_vecDraws.size(), 2u);
	EXPECT_EQ(GameRenderTest::RecordingMesh::s_vecDraws[0].m_pMaterial, pDead);
	EXPECT_EQ(GameRenderTest::RecordingMesh::s_vecDraws[1].m_pMaterial, m_vecMaterials[1].get());
	EXPECT_EQ(m_vecModels[0]->GetLOD(0).GetMesh(0)->GetMaterial(), m_vecMaterials[0].get()) << "its own material back";

	// Beyond the far draw distance nothing is drawn.
	GameRenderTest::RecordingMesh::s_vecDraws.clear();
	// The distance is shared by all models, so it is saved and put back right after the call.
	const float fFar = AModelInstance2::GetLODDistance(2);
	// A negative limit puts a tree at any distance beyond it, without moving the tree or the
	// camera.
	AModelInstance2::SetLODDistance(2, -1.0e6f);
	ATreeInstance::RenderCallback(pDeadInstance, Instance(0));
	AModelInstance2::SetLODDistance(2, fFar);
	EXPECT_TRUE(GameRenderTest::RecordingMesh::s_vecDraws.empty());
}

// The projected-texture records without a device: materials are made as the uncreated shader
// above makes them.
class RecordsWorldShader : public Varen::TWorldShaderHAL
{
public:
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new Varen::TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMesh(); }
};

// A tree's glint on the world shader's projected-texture records: the sweep measured by the
// current model's bounding sphere (the dead tree's while it stands), the band aimed at the
// sphere's centre height.
class TreeGlintTest : public ATreeInstanceTest
{
protected:
	// The shader that holds the records comes before the trees. The phase is static and is set to
	// 0 here and again in TearDown, so no test inherits another's sweep.
	void SetUp() override
	{
		m_pShader = new RecordsWorldShader();
		AGameStatus::SetGlintPhase(0.0f);
		ATreeInstanceTest::SetUp();
		Varen::TModel* pDead = m_pTree->GetDeadTreeModel()->GetModelInstance()->GetModel().Get();
		// Set on the model after creation; the glint reads the sphere when it is attached, so this
		// is early enough.
		pDead->GetLOD(0).m_oBoundingSphere = Varen::TSphere(Varen::TVector3(0.0f, TREE_CENTRE_Y, 0.0f), TREE_RADIUS);
	}
	void TearDown() override
	{
		// The trees go while the shader and its records still exist.
		ATreeInstanceTest::TearDown();
		delete m_pShader;
		AGameStatus::SetGlintPhase(0.0f);
	}
	Varen::TWorldShaderHAL::ProjTexture& Record(int a_iSlot) { return m_pShader->GetProjTexture(a_iSlot); }

	static constexpr float TREE_CENTRE_Y = -2.0f;
	static constexpr float TREE_RADIUS = 3.0f;
	Varen::TWorldShaderHAL* m_pShader = nullptr;
};

TEST_F(TreeGlintTest, TheSweepCrossesTheCurrentModelsSphereAndTheBandSitsAtItsCentre)
{
	ASSERT_TRUE(AGameStatus::AttachTreeGlint(Instance(0), 40, TTRUE));
	EXPECT_EQ(m_pTree->GetGlintSlot(), 40);
	Varen::TWorldShaderHAL::ProjTexture& rRecord = Record(40);
	// 0.4 * 3 = 1.2, so the sweep runs from -1.2 to 2 * 3 + 1.2 = 7.2.
	const float fMargin = 0.4f * TREE_RADIUS;
	EXPECT_FLOAT_EQ(rRecord.m_fSweepStart, -fMargin);
	EXPECT_FLOAT_EQ(rRecord.m_fSweepEnd, 2.0f * TREE_RADIUS + fMargin);
	EXPECT_FLOAT_EQ(rRecord.m_fSweepPosition, rRecord.m_fSweepEnd) << "reset: from the top";

	const float afPhases[] = {0.0f, 0.5f, 1.0f};
	// The position falls evenly from the end to the start as the phase rises: at 0.5 it is 7.2 -
	// 0.5 * 8.4 = 3, the radius.
	const float afPositions[] = {2.0f * TREE_RADIUS + fMargin, TREE_RADIUS, -fMargin};
	for (int i = 0; i < 3; i++) {
		AGameStatus::SetGlintPhase(afPhases[i]);
		AGameStatus::UpdateTreeGlint(m_pTree, 0.016f);
		EXPECT_NEAR(rRecord.m_fSweepPosition, afPositions[i], 1e-4f) << afPhases[i];
	}

	// Halfway the projector stands at the sphere's centre height: a point of the tree there maps
	// to the band's middle row, one margin above to its edge.
	AGameStatus::SetGlintPhase(0.5f);
	AGameStatus::UpdateTreeGlint(m_pTree, 0.016f);
	ACamera oViewer;
	Varen::TMatrix44 oView = Varen::TMatrix44::IDENTITY;
	// Puts the viewer away from the tree, so there is a direction to aim along.
	oView.SetTranslation(Varen::TVector4(0.0f, -3.0f, -20.0f, 1.0f));
	oViewer.SetTransform(oView);
	AGameStatus::AimTreeGlint(m_pTree, &oViewer, 0, TTRUE);
	Varen::TMatrix44 m;
	m.Multiply(rRecord.m_oMatrixB, rRecord.m_oMatrixA);
	Varen::TMatrix44 oTree = Varen::TMatrix44::IDENTITY;
	m_pTree->GetDeadTreeModel()->GetTransform(oTree);
	// Takes a point on the tree's own vertical axis through the tree's transform and both record
	// matrices and returns its second texture coordinate. With x and z at 0 only two matrix
	// elements count.
	auto TexV = [&](float a_fLocalY) {
		Varen::TMatrix44 mLocal;
		mLocal.Multiply(m, oTree);
		return a_fLocalY * mLocal.m_f22 + mLocal.m_f42;
	};
	EXPECT_NEAR(TexV(TREE_CENTRE_Y), 0.5f, 1e-4f);
	// A margin of 1.2 from the centre covers half the texture. Which edge it reaches is left open,
	// so the absolute distance is compared.
	EXPECT_NEAR(std::abs(TexV(TREE_CENTRE_Y + fMargin) - 0.5f), 0.5f, 1e-4f);
}

// Refusals return false and leave the tree without a slot.
TEST_F(TreeGlintTest, OnlyATreeTakesATreeGlintAndOnlyInTheGlintSlots)
{
	// Both are refused, while the test above attaches with 40.
	for (int iSlot : {7, 91}) {
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(AGameStatus::AttachTreeGlint(Instance(0), iSlot, TTRUE)) << iSlot;
		// -1 means no slot; a refused call must not leave the rejected number behind.
		EXPECT_EQ(m_pTree->GetGlintSlot(), -1) << iSlot;
	}
	// A zeroed instance with only the building type set: it has no tree behind it, so the type has
	// to be checked before anything else is read.
	TerrainTypes::Instance oBuilding{};
	oBuilding.m_uiFlags = TerrainTypes::InstanceType_Building;
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(AGameStatus::AttachTreeGlint(&oBuilding, 40, TTRUE));
	EXPECT_FALSE(AGameStatus::AttachTreeGlint(nullptr, 40, TTRUE));
}

} // namespace
} // namespace BuildingTest
