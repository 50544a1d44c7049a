// The name fix-up of ACellBucket::SetupInstanceMaterials on world meshes made on the headless
// device: an entry of an instance's material list takes the name pointer of the LOD 0 mesh
// record whose material has the entry's index and name, so the override draw, which compares
// pointers, finds the mesh.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"
#include "tests/support/SharedDevice.h"

namespace TerrainTest {
namespace {

using namespace TerrainTypes;
using VarenFormats::TerrainBuilder;

// Names live in the program's data, below 4 GiB, as records need. The third mesh's name is
// the first's text at another address.
const TCHAR s_szBrick[] = "brick";
const TCHAR s_szGlass[] = "glass";
const TCHAR s_szBrickAgain[] = "brick";

// World materials of the drawing kind for the terrain's pool, without programs.
class PoolWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new Varen::TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMeshHAL(); }
};

class ACellBucketNameFixUpGLTest : public TerrainFixture
{
protected:
	static constexpr int NUM_MESHES = 3;

	void SetUp() override
	{
		TerrainFixture::SetUp();
		D3D11::ID3D11Device* pDevice = nullptr;
		ASSERT_TRUE(VarenTest::SharedDevice::Acquire(&pDevice, &m_pContext));
		m_pDevice = pDevice;
		m_pRender = new Varen::TRenderDX11();
		m_pRender->AttachDevice(m_pDevice, m_pContext);
		if (Varen::TModelManager::GetSingleton() == nullptr) m_pModels = std::make_unique<Varen::TModelManager>();
		m_pFactory = std::make_unique<AModelFactory>();

		// Meshes 0 and 2 share the model's material 0, mesh 1 wears material 1.
		const TCHAR* aszNames[NUM_MESHES] = {s_szBrick, s_szGlass, s_szBrickAgain};
		const int aiMaterial[NUM_MESHES] = {0, 1, 0};
		Varen::TMesh** ppMeshes = new Varen::TMesh*[NUM_MESHES];
		for (int i = 0; i < NUM_MESHES; i++) {
			Varen::TWorldMeshRecord& rRecord = m_aRecords[i];
			rRecord.m_uiIndexCount = 3;
			rRecord.m_uiVertexCount = 3;
			rRecord.m_szMaterialName = aszNames[i];
			rRecord.m_pVertices = m_auiVertices;
			rRecord.m_pIndices = m_auiIndices;
			Varen::TWorldMeshHAL* pMesh = new Varen::TWorldMeshHAL();
			ASSERT_TRUE(pMesh->Create(&rRecord));
			pMesh->SetMaterial(&m_aMaterials[aiMaterial[i]], TFALSE);
			ppMeshes[i] = pMesh;
		}
		m_pModel = new Varen::TModel_DX11();
		m_pModel->Create("box.txs", TFALSE);
		m_pModel->SetLODCount(1);
		m_pModel->GetLOD(0).m_ppMeshes = ppMeshes;
		m_pModel->GetLOD(0).m_iMeshCount = NUM_MESHES;
		m_pGame = m_pFactory->CreateInstance("box.vrb", TFALSE, TFALSE);
		ASSERT_NE(m_pGame->GetModelInstance(), nullptr);
	}

	void TearDown() override
	{
		TerrainFixture::TearDown();
		if (m_pGame != nullptr) m_pFactory->DestroyInstance(m_pGame);
		m_pFactory.reset();
		if (m_pModel != nullptr) {
			// The materials are the fixture's; the model frees its meshes and their buffers.
			for (int i = 0; i < m_pModel->GetLOD(0).m_iMeshCount; i++)
				static_cast<Varen::TWorldMesh*>(m_pModel->GetLOD(0).m_ppMeshes[i])->SetMaterial(nullptr, TFALSE);
			Varen::TModel_DX11::Delete(m_pModel);
		}
		m_pModels.reset();
		if (m_pContext != nullptr) m_pContext->ClearState();
		delete m_pRender;
		if (m_pContext != nullptr) m_pContext->Release();
		if (m_pDevice != nullptr) m_pDevice->Release();
	}

	D3D11::ID3D11Device* m_pDevice = nullptr;
	D3D11::ID3D11DeviceContext* m_pContext = nullptr;
	Varen::TRenderDX11* m_pRender = nullptr;
	PoolWorldShader m_oShader;
	std::unique_ptr<Varen::TModelManager> m_pModels;
	std::unique_ptr<AModelFactory> m_pFactory;
	Varen::TModel_DX11* m_pModel = nullptr;
	AModelInstance2* m_pGame = nullptr;
	Varen::TWorldMaterialHAL m_aMaterials[2];
	Varen::TWorldMeshRecord m_aRecords[NUM_MESHES]{};
	TUINT8 m_auiVertices[3 * Varen::TWorldMeshRecord::VERTEX_SIZE]{};
	TUINT16 m_auiIndices[3] = {0, 1, 2};
};

TEST_F(ACellBucketNameFixUpGLTest, EntriesTakeTheNamePointerOfTheMeshWhoseMaterialIndexAndNameAgree)
{
	// The cell file numbers the entries 0 to 3 as their material indices.
	m_pFiles->Add("data/c.vrb", CellFile({{"box", {{"brick", ""}, {"glass", ""}, {"glass", ""}, {"roof", ""}}}}));
	TerrainBuilder oTerrain;
	TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(0, 0, 1, 1);
	oRegion.m_vecCells[0].m_uiFlags = CellFlag_StreamedNoModel;
	oRegion.m_vecCells[0].m_strStreamFile = "data/c.vrb";
	TerrainBuilder::InstanceSpec oInstance;
	oInstance.m_uiFlags = InstanceType_Building | InstanceFlags_StreamedMaterials;
	oInstance.m_strSymbol = "box";
	oRegion.m_vecCells[0].m_vecInstances = {oInstance};
	oTerrain.m_vecRegions.push_back(oRegion);
	ASSERT_TRUE(Create(oTerrain, true, 1));
	m_pTerrain->RequestCell(0, 0, true, false);
	ASSERT_TRUE(Pump());

	Instance& rInstance = Cell(0)->instances.Get()[0];
	rInstance.modelInstance = m_pGame;
	m_pTerrain->GetActiveCells().Front()->SetupInstanceMaterials(&rInstance);
	const InstanceMaterialEntry* pEntries = rInstance.materials->entries.Get();
	const struct
	{
		const char* m_szCase;
		const TCHAR* m_szName;
	} aCases[] = {
	    {"index 0 and its name: the first mesh of the material", s_szBrick},
	    {"index 1 and its name", s_szGlass},
	    {"the name at an index no material has: kept", nullptr},
	    {"a name no mesh wears: kept", nullptr},
	};
	for (int i = 0; i < 4; i++) {
		SCOPED_TRACE(aCases[i].m_szCase);
		if (aCases[i].m_szName != nullptr) {
			EXPECT_EQ(pEntries[i].name.Get(), aCases[i].m_szName);
		} else {
			EXPECT_NE(pEntries[i].name.Get(), s_szGlass);
			EXPECT_STREQ(pEntries[i].name.Get(), i == 2 ? "glass" : "roof");
		}
		EXPECT_NE(pEntries[i].material.Get(), nullptr) << "the material is built all the same";
	}
	EXPECT_TRUE(Errors().empty());
	m_pTerrain->UnloadAllCells(TTRUE);
}

} // namespace
} // namespace TerrainTest
