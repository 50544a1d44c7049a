/*
 * Renders a lightmapped building whose instance brings its own materials, and checks which of them
 * are queued and which draws follow. The queue and draw operations are replaced by functions that
 * append text to s_vecCalls, so a test compares the order and the flags of calls instead of
 * pixels. SetUp builds one world mesh, a model around it, a game instance and four override
 * entries; each test then calls the render functions directly. The instancing switch and the
 * installed operations are global, so TearDown puts them back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/RenderLightmappedInstance_DX11.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"

using namespace Varen;
using TerrainTypes::Instance;
using TerrainTypes::InstanceMaterialEntry;
using TerrainTypes::InstanceMaterialList;

namespace {

// Shared by the recording functions and the tests. SetUp clears it, and a test that renders twice
// must clear it in between or the second comparison sees both runs.
std::vector<std::string> s_vecCalls;

TBOOL NeverPainted(const Instance*, AModelInstance2*) { return TFALSE; }

void RecordQueue(TWorldMeshHAL*, TWorldMaterialHAL* a_pMaterial, TUINT32 a_uiOrderFlags)
{
	s_vecCalls.push_back(std::string("queue ") + a_pMaterial->GetName() + " " + std::to_string(a_uiOrderFlags));
}

void RecordDraw(TWorldMeshHAL*, TINT a_iOrderTable) { s_vecCalls.push_back("draw " + std::to_string(a_iOrderTable)); }

const LightmappedInstances::Ops s_oOps = {NeverPainted, RecordQueue, RecordDraw};

// Names live in the program's data, below 4 GiB, as records need.
const TCHAR* const MESH_MATERIAL = "brick";
const TCHAR* const OTHER_MATERIAL = "glass";

// A lightmapped building with materials of its own on a model of one world mesh made on the
// device, its override entries queued through recording operations.
class LightmappedOverridesGLTest : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		VarenTest::RenderFixture::SetUp();
		m_pRenderContext = new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), 640.0f, 480.0f);
		m_pRender->SetCurrentRenderContext(m_pRenderContext);
		m_pRenderContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
		m_pRenderContext->Update();
		// Made only if no manager exists yet; otherwise m_pModels stays empty and its reset in
		// TearDown leaves the existing manager alone.
		if (TModelManager::GetSingleton() == nullptr) m_pModels = std::make_unique<TModelManager>();
		m_pFactory = std::make_unique<AModelFactory>();
		LightmappedInstances::SetOps(&s_oOps);
		s_vecCalls.clear();

		for (int i = 0; i < 3; i++) m_aVertices[i] = {float(i), 0.0f, 10.0f};
		m_oRecord.m_uiIndexCount = 3;
		m_oRecord.m_uiVertexCount = 3;
		m_oRecord.m_szMaterialName = MESH_MATERIAL;
		m_oRecord.m_pVertices = reinterpret_cast<const TUINT8*>(m_aVertices);
		m_oRecord.m_pIndices = m_auiIndices;
		TWorldMeshHAL* pMesh = new TWorldMeshHAL();
		ASSERT_TRUE(pMesh->Create(&m_oRecord));
		m_pModel = new TModel_DX11();
		m_pModel->Create("lit_building.txs", TFALSE);
		m_pModel->SetLODCount(1);
		m_pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), 1.0f);
		// TearDown frees neither this array nor the mesh by itself: both are handed over to the
		// model.
		m_pModel->GetLOD(0).m_ppMeshes = new TMesh*[1]{pMesh};
		m_pModel->GetLOD(0).m_iMeshCount = 1;
		m_pGame = m_pFactory->CreateInstance("lit_building.vrb", TFALSE, TFALSE);
		ASSERT_NE(m_pGame->GetModelInstance(), nullptr);

		const struct
		{
			const char* m_szName;
			const TCHAR* m_szReplaces;
			// Three entries replace the mesh's own material and the last replaces one that the
			// mesh does not use, so an entry can fail by its own name or by the name it replaces.
			bool m_bSecondTable;
		} aEntries[NUM_ENTRIES] = {{"window_a", MESH_MATERIAL, false}, {"wall", MESH_MATERIAL, false},
		                           {"window_lit", MESH_MATERIAL, true}, {"window_glass", OTHER_MATERIAL, false}};
		for (int i = 0; i < NUM_ENTRIES; i++) {
			m_aMaterials[i].SetName(aEntries[i].m_szName);
			m_aMaterials[i].SetFlags(LightmappedInstances::MATERIAL_SecondTable, aEntries[i].m_bSecondTable);
			m_aEntries[i].name = aEntries[i].m_szReplaces;
			m_aEntries[i].material = &m_aMaterials[i];
		}
		m_oSecondTable.Create(nullptr, SECOND_TABLE, 0);
		// Entry 2, window_lit, is the only one flagged for the second table, and its order table
		// must be the one whose number the draw call is expected to report.
		m_aMaterials[2].SetOrderTable(&m_oSecondTable, TFALSE);
		m_oList.count = NUM_ENTRIES;
		m_oList.entries = m_aEntries;
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Building | LightmappedInstances::FLAG_Visible |
		                        LightmappedInstances::FLAG_Overrides;
		m_oInstance.modelInstance = m_pGame;
		m_oInstance.materials = &m_oList;
		m_oInstance.worldVisIndex = 255;
	}

	void TearDown() override
	{
		LightmappedInstances::SetOps(nullptr);
		TWorldShaderHAL::s_bInstancing = TTRUE;
		// The instance goes back to the factory that made it, so this comes before the factory is
		// reset, and the model is deleted only when no instance uses it any more.
		if (m_pGame != nullptr) m_pFactory->DestroyInstance(m_pGame);
		m_pFactory.reset();
		TModel_DX11::Delete(m_pModel);
		m_pModels.reset();
		// The renderer must stop pointing at the context before the context is deleted.
		m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pRenderContext;
		VarenTest::RenderFixture::TearDown();
	}

	static constexpr int NUM_ENTRIES = 4;
	static constexpr int SECOND_TABLE = 7;

	TRenderContextDX11* m_pRenderContext = nullptr;
	std::unique_ptr<TModelManager> m_pModels;
	std::unique_ptr<AModelFactory> m_pFactory;
	TModel_DX11* m_pModel = nullptr;
	AModelInstance2* m_pGame = nullptr;
	TVector3 m_aVertices[3];
	TUINT16 m_auiIndices[3] = {0, 1, 2};
	TWorldMeshRecord m_oRecord{};
	// Outlives the materials that name it.
	TOrderTable m_oSecondTable;
	TWorldMaterialHAL m_aMaterials[NUM_ENTRIES];
	InstanceMaterialEntry m_aEntries[NUM_ENTRIES]{};
	InstanceMaterialList m_oList{};
	Instance m_oInstance{};
};

TEST_F(LightmappedOverridesGLTest, AFilterQueuesOnlyTheMaterialsItBeginsAndDrawsNothing)
{
	RenderLightmappedInstance(nullptr, &m_oInstance, TFALSE, "window", 100.0f, nullptr);
	// The filter matches the start of the override's name. wall fails it; window_glass passes it
	// but replaces glass, which this brick mesh does not have, so two entries are left.
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"queue window_a 0", "queue window_lit 0"}));
	// The filter holds for the one call only; left set, it would also restrict the next instance
	// rendered.
	EXPECT_EQ(LightmappedInstances::GetMaterialFilter(), nullptr);
}

TEST_F(LightmappedOverridesGLTest, WithoutAFilterEveryEntryOfTheMeshIsQueuedAndTheMeshDrawn)
{
	TWorldShaderHAL::s_bInstancing = TFALSE;
	RenderLightmappedInstance(nullptr, &m_oInstance, TFALSE, nullptr, 100.0f, nullptr);
	// Without instancing window_lit gets the same flags as the others, and one draw with table -1
	// serves all three.
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"queue window_a 6", "queue wall 6", "queue window_lit 6", "draw -1"}));

	// With instance lists the second-table material goes to its own table's draw.
	s_vecCalls.clear();
	TWorldShaderHAL::s_bInstancing = TTRUE;
	RenderLightmappedInstance(nullptr, &m_oInstance, TFALSE, nullptr, 100.0f, nullptr);
	// Three queued entries and two draws. The draw for table 7 comes after the general one, and
	// window_lit is queued with flags of its own.
	ASSERT_EQ(s_vecCalls.size(), 5u);
	EXPECT_EQ(s_vecCalls[0], "queue window_a 5");
	EXPECT_EQ(s_vecCalls[2], "queue window_lit 10");
	EXPECT_EQ(s_vecCalls[3], "draw -1");
	EXPECT_EQ(s_vecCalls[4], "draw 7");
}

TEST_F(LightmappedOverridesGLTest, AMeshWithNoEntryOfItsOwnIsNotDrawn)
{
	for (InstanceMaterialEntry& rEntry : m_aEntries) rEntry.name = OTHER_MATERIAL;
	TWorldMeshHAL* pMesh = static_cast<TWorldMeshHAL*>(m_pModel->GetLOD(0).m_ppMeshes[0]);
	// TTRUE asks for entries that replace this mesh's material. None does now, so the call returns
	// false before anything is queued.
	EXPECT_FALSE(RenderWorldMeshWithOverrides(pMesh, &m_oInstance, TTRUE));
	EXPECT_TRUE(s_vecCalls.empty());
	// With TFALSE the replaced name is not compared: all four entries are queued although each
	// names glass, and the second-table entry adds the second draw.
	EXPECT_TRUE(RenderWorldMeshWithOverrides(pMesh, &m_oInstance, TFALSE));
	EXPECT_EQ(s_vecCalls.size(), 6u) << "four entries and two draws";
}

} // namespace
