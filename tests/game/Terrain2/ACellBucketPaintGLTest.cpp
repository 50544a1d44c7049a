// What the paint kinds add to the materials a cell bucket builds for its instances, so that a
// cell streaming out and in again shows what it showed: the pattern stage of a painted building,
// the texture of grown grass, the swapped texture of a texture-swap instance and the paint glint
// of a building holding a glint slot. Textures are found by name in the texture manager of the
// headless device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"
#include "tests/support/SharedDevice.h"
#include "tools/formats/TreeSwapWriter.h"

namespace TerrainTest {
namespace {

using namespace TerrainTypes;
using VarenFormats::TerrainBuilder;
using VarenFormats::TreeSwapWriter;
using Varen::TTexture;
using Varen::TWorldMaterialHAL;

constexpr TINT PATTERN_BLEND = 23;
constexpr TINT16 TEX_SCALE_INDEX = 7;

// The pattern textures of the players and the answers of the game status and the current
// challenge, recorded.
class PaintNeighbours : public APaintNeighbours
{
public:
	TTexture* GetPatternTexture(TINT a_iPattern) override { return a_iPattern == 3 ? m_pPattern : nullptr; }
	TINT GetPatternBlendType(TINT) override { return PATTERN_BLEND; }
	void StartTransition(ABuildingInstance*, TUINT32, TUINT32, TINT, TINT, TFLOAT) override {}
	TBOOL IsBuildingInTransition(ABuildingInstance*) override { return TFALSE; }
	TINT16 NextTexScaleIndex() override { return TEX_SCALE_INDEX; }
	TBOOL IsPaintChallengeRunning() override { return m_bChallenge; }
	void AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot) override { m_vecGlints.emplace_back(a_pBuilding, a_iSlot); }

	TTexture* m_pPattern = nullptr;
	bool m_bChallenge = false;
	std::vector<std::pair<ABuildingInstance*, TINT>> m_vecGlints;
};

// World materials of the drawing kind for the terrain's pool, without programs.
class PaintPoolWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMeshHAL(); }
};

// One cell: a light-mapped building wearing a brick and a window, grass, a texture swap of the
// brick and a doorway building, each with a brick material list of its own; their paint objects
// made as the terrain's creation makes them.
class ACellBucketPaintGLTest : public TerrainFixture
{
protected:
	enum
	{
		BUILDING,
		GRASS,
		SWAP,
		DOORWAY,
		NUM_INSTANCES
	};

	void SetUp() override
	{
		TerrainFixture::SetUp();
		ASSERT_TRUE(VarenTest::SharedDevice::Acquire(&m_pDevice, &m_pContext));
		m_pRender = new Varen::TRenderDX11();
		m_pRender->AttachDevice(m_pDevice, m_pContext);
		m_pTextures = new Varen::TTextureManager();
		for (const char* szName : {"brick", "brick_new", "grass_grown", "pattern"}) AddTexture(szName);
		m_oNeighbours.m_pPattern = Texture("pattern");
		m_pPreviousNeighbours = APaintNeighbours::Install(&m_oNeighbours);
		AddMetaMaterial("brick", Texture("brick"));
		AddMetaMaterial("window_a", Texture("brick"));

		const uint32_t uiList = InstanceFlags_StreamedMaterials;
		std::vector<TerrainBuilder::InstanceSpec> vecSpecs(NUM_INSTANCES);
		vecSpecs[BUILDING].m_uiFlags = InstanceType_Building | InstanceFlags_LightMapped | InstanceFlags_ColourEffect | uiList;
		vecSpecs[BUILDING].m_strSymbol = "lit";
		vecSpecs[GRASS].m_uiFlags = InstanceType_Grass | uiList;
		vecSpecs[GRASS].m_fnTypeData = [](VarenFormats::RecordImage& a_rImage) {
			return TreeSwapWriter::GrassData(a_rImage, {"grass_grown", "grass_other"});
		};
		vecSpecs[SWAP].m_uiFlags = InstanceType_TextureSwap | uiList;
		vecSpecs[SWAP].m_fnTypeData = [](VarenFormats::RecordImage& a_rImage) {
			return TreeSwapWriter::SwapList(a_rImage, {{"stone", "grass_grown"}, {"brick", "brick_new"}});
		};
		vecSpecs[DOORWAY].m_uiFlags = InstanceType_Building | uiList;
		vecSpecs[DOORWAY].m_strModel = "prop_doorway_mainmesh";
		// Instances sharing a list would share its entries' materials: one list each.
		vecSpecs[GRASS].m_strSymbol = "grass";
		vecSpecs[SWAP].m_strSymbol = "swap";
		vecSpecs[DOORWAY].m_strSymbol = "door";
		TerrainBuilder oTerrain;
		TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(0, 0, 1, 1);
		oRegion.m_vecCells[0].m_uiFlags = CellFlag_StreamedNoModel;
		oRegion.m_vecCells[0].m_strStreamFile = "data/c.vrb";
		oRegion.m_vecCells[0].m_vecInstances = vecSpecs;
		oTerrain.m_vecRegions.push_back(oRegion);
		m_pFiles->Add("data/c.vrb", CellFile({{"lit", {{"brick", "lm0"}, {"window_a", "lm0"}}},
		                                      {"grass", {{"brick", ""}}},
		                                      {"swap", {{"brick", ""}}},
		                                      {"door", {{"brick", ""}}}}));
		ASSERT_TRUE(Create(oTerrain, true, 1));

		m_pBuilding = std::make_unique<ABuildingInstance>(nullptr, TFALSE);
		m_pGrass = std::make_unique<AGrassInstance>(nullptr, TFALSE);
		m_pDoorway = std::make_unique<ABuildingInstance>(nullptr, TFALSE);
		At(BUILDING).modelInstance = m_pBuilding.get();
		At(GRASS).modelInstance = m_pGrass.get();
		At(DOORWAY).modelInstance = m_pDoorway.get();
		ABuildingInstance::OnInstanceCreated(&At(BUILDING));
		ABuildingInstance::OnInstanceCreated(&At(DOORWAY));
		AGrassInstance::OnInstanceCreated(&At(GRASS));
		ATextureSwapInstance::OnInstanceCreated(&At(SWAP));
	}

	void TearDown() override
	{
		if (m_pTerrain != nullptr) m_pTerrain->UnloadAllCells(TTRUE);
		for (int i = 0; m_pTerrain != nullptr && i < NUM_INSTANCES; i++) At(i).modelInstance = nullptr;
		TerrainFixture::TearDown();
		m_pBuilding.reset();
		m_pGrass.reset();
		m_pDoorway.reset();
		APaintNeighbours::Install(m_pPreviousNeighbours);
		for (Varen::TMaterialRecord* pRecord : m_vecMetas) {
			m_oMetaMaterials.RemoveMaterial(pRecord);
			delete[] pRecord->m_pTextures.Get();
			delete pRecord;
		}
		for (const std::unique_ptr<TTexture>& rTexture : m_vecTextures) m_pTextures->RemoveTexture(rTexture.get());
		delete m_pTextures;
		if (m_pContext != nullptr) m_pContext->ClearState();
		delete m_pRender;
		if (m_pContext != nullptr) m_pContext->Release();
		if (m_pDevice != nullptr) m_pDevice->Release();
	}

	void AddTexture(const char* a_szName)
	{
		m_vecNames.push_back(std::make_unique<char[]>(strlen(a_szName) + 1));
		strcpy(m_vecNames.back().get(), a_szName);
		m_vecTextures.push_back(std::make_unique<TTexture>());
		m_vecTextures.back()->m_szName = m_vecNames.back().get();
		m_pTextures->AddTexture(m_vecTextures.back().get());
	}
	TTexture* Texture(const char* a_szName) const { return m_pTextures->FindTexture(a_szName); }

	void AddMetaMaterial(const char* a_szName, TTexture* a_pTexture)
	{
		Varen::TMaterialRecord* pRecord = new Varen::TMaterialRecord();
		pRecord->m_szName = a_szName;
		pRecord->m_iNumTex = 1;
		pRecord->m_pTextures = new Varen::TTextureRef[1]();
		pRecord->m_pTextures.Get()[0].m_pTexture = a_pTexture;
		m_oMetaMaterials.AddMaterial(pRecord);
		m_vecMetas.push_back(pRecord);
	}

	Instance& At(int a_iInstance) const { return Cell(0)->instances.Get()[a_iInstance]; }
	TWorldMaterialHAL* Material(int a_iInstance, int a_iEntry) const
	{
		return static_cast<TWorldMaterialHAL*>(At(a_iInstance).materials->entries.Get()[a_iEntry].material.Get());
	}

	// The cell streams in and its instances get their materials and become active, as the
	// terrain interface does it.
	void LoadCell()
	{
		m_pTerrain->RequestCell(0, 0, true, false);
		ASSERT_TRUE(Pump());
		ASSERT_TRUE(Cell(0)->m_uiFlags & CellRuntimeFlag_Loaded);
		for (int i = 0; i < NUM_INSTANCES; i++) {
			m_pTerrain->GetActiveCells().Front()->SetupInstanceMaterials(&At(i));
			At(i).m_uiFlags |= InstanceFlags_Active;
		}
	}
	void UnloadCell()
	{
		for (int i = 0; i < NUM_INSTANCES; i++) At(i).m_uiFlags &= ~InstanceFlags_Active;
		m_pTerrain->UnloadAllCells(TTRUE);
		ASSERT_FALSE(Cell(0)->m_uiFlags & CellRuntimeFlag_Loaded);
	}

	D3D11::ID3D11Device* m_pDevice = nullptr;
	D3D11::ID3D11DeviceContext* m_pContext = nullptr;
	Varen::TRenderDX11* m_pRender = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	PaintPoolWorldShader m_oShader;
	Varen::TMaterialManager m_oMetaMaterials;
	std::vector<Varen::TMaterialRecord*> m_vecMetas;
	std::vector<std::unique_ptr<char[]>> m_vecNames;
	std::vector<std::unique_ptr<TTexture>> m_vecTextures;
	PaintNeighbours m_oNeighbours;
	APaintNeighbours* m_pPreviousNeighbours = nullptr;
	std::unique_ptr<ABuildingInstance> m_pBuilding;
	std::unique_ptr<AGrassInstance> m_pGrass;
	std::unique_ptr<ABuildingInstance> m_pDoorway;
};

TEST_F(ACellBucketPaintGLTest, APaintedBuildingGrownGrassAndASwappedTextureLookTheSameAfterTheCellStreamsOutAndIn)
{
	ASSERT_NO_FATAL_FAILURE(LoadCell());
	const int iBrickStages = Material(BUILDING, 0)->GetTextureNum();
	EXPECT_EQ(iBrickStages, 2) << "the light map and the brick";
	EXPECT_EQ(Material(GRASS, 0)->GetTexture(0), Texture("brick"));

	// The building takes a colour and the colour change leaves a pattern on it; the grass grows;
	// the swap is triggered and its live material takes the new texture at once.
	m_pBuilding->SetPaintColour(2, -1, TFALSE, TFALSE);
	m_pBuilding->m_iPatternSet = 3;
	m_pGrass->Grow();
	m_pGrass->Update(0.0f);
	ASSERT_TRUE(m_pGrass->IsGrown());
	ATextureSwapInstance::OnInstanceTrigger(&At(SWAP), nullptr);
	TTexture* pSwappedLive = Material(SWAP, 0)->GetTexture(0);
	EXPECT_EQ(pSwappedLive, Texture("brick_new"));

	ASSERT_NO_FATAL_FAILURE(UnloadCell());
	EXPECT_EQ(m_pTerrain->GetNumFreeMaterials(), ATerrain2::MAX_MATERIALS);
	ASSERT_NO_FATAL_FAILURE(LoadCell());

	TWorldMaterialHAL* pBrick = Material(BUILDING, 0);
	ASSERT_EQ(pBrick->GetTextureNum(), iBrickStages + 1) << "the pattern stage";
	EXPECT_EQ(pBrick->GetTexture(iBrickStages), Texture("pattern"));
	EXPECT_EQ(pBrick->GetMultiPassBlendType(iBrickStages), PATTERN_BLEND);
	EXPECT_EQ(pBrick->GetTexCoordGen(iBrickStages), TWorldMaterialHAL::TEXCOORDGEN_SCALE);
	EXPECT_EQ(pBrick->GetUserDataIndex(TWorldMaterialHAL::UData_1), TEX_SCALE_INDEX);
	EXPECT_EQ(Material(BUILDING, 1)->GetTextureNum(), 2) << "glass wears no pattern";
	EXPECT_EQ(Material(DOORWAY, 0)->GetTextureNum(), 1) << "an unpainted building neither";
	EXPECT_EQ(Material(GRASS, 0)->GetTexture(0), Texture("grass_grown")) << "the first of the grass's names";
	EXPECT_EQ(Material(SWAP, 0)->GetTexture(0), pSwappedLive);
	EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ACellBucketPaintGLTest, ABuildingWithAGlintSlotGetsItsGlintBackWhenItsMaterialsAreBuilt)
{
	ASSERT_NO_FATAL_FAILURE(LoadCell());
	struct Case
	{
		const char* m_szCase;
		int m_iInstance;
		TINT16 m_iGlint;
		bool m_bBossLinked;
		bool m_bChallenge;
		bool m_bAttached;
	};
	const Case aCases[] = {
	    {"no glint slot", BUILDING, -1, true, true, false},
	    {"neither boss-linked nor in a paint challenge", BUILDING, 12, false, false, false},
	    {"boss-linked", BUILDING, 12, true, false, true},
	    {"in a paint challenge", BUILDING, 12, false, true, true},
	    {"the doorway in a paint challenge", DOORWAY, 12, false, true, false},
	    {"the doorway boss-linked", DOORWAY, 12, true, true, true},
	    {"below the slots", BUILDING, 7, true, true, false},
	    {"the last slot", BUILDING, 90, true, true, true},
	    {"above the slots", BUILDING, 91, true, true, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		ABuildingInstance* pBuilding = static_cast<ABuildingInstance*>(static_cast<AModelInstance2*>(At(rCase.m_iInstance).modelInstance.Get()));
		pBuilding->m_iGlintIndex = rCase.m_iGlint;
		pBuilding->m_uiFlags = rCase.m_bBossLinked ? TUINT32(ABuildingInstance::Flags_BossLinked) : 0u;
		m_oNeighbours.m_bChallenge = rCase.m_bChallenge;
		m_oNeighbours.m_vecGlints.clear();
		m_pTerrain->GetActiveCells().Front()->SetupInstanceMaterials(&At(rCase.m_iInstance));
		const std::vector<std::pair<ABuildingInstance*, TINT>> vecExpected =
		    rCase.m_bAttached ? std::vector<std::pair<ABuildingInstance*, TINT>>{{pBuilding, rCase.m_iGlint}}
		                      : std::vector<std::pair<ABuildingInstance*, TINT>>{};
		EXPECT_EQ(m_oNeighbours.m_vecGlints, vecExpected);
	}
}

// The window sphere map is clamped for the windows that use it. While it is missing, the invalid
// texture stands in for it and for every other missing name: it keeps its own wrapping, and the
// miss is named once however many instances set up their materials.
TEST_F(ACellBucketPaintGLTest, AMissingSphereMapLeavesTheInvalidTextureWrappingAndIsNamedOnce)
{
	TTexture* pInvalid = m_pTextures->GetInvalidTexture();
	ASSERT_EQ(pInvalid->GetAddressU(), TTexture::ADDRESS_WRAP);
	ASSERT_EQ(pInvalid->GetAddressV(), TTexture::ADDRESS_WRAP);
	m_oLog.Clear();
	ASSERT_NO_FATAL_FAILURE(LoadCell());
	EXPECT_EQ(pInvalid->GetAddressU(), TTexture::ADDRESS_WRAP);
	EXPECT_EQ(pInvalid->GetAddressV(), TTexture::ADDRESS_WRAP);
	EXPECT_EQ(m_oLog.Count(Varen::TUtil::LOGLEVEL_WARNING,
	                       "ACellBucket: texture 'spheremap_windows.tga' not found; the invalid texture stands in"),
	          1u);

	AddTexture("spheremap_windows.tga");
	TTexture* pSphereMap = Texture("spheremap_windows.tga");
	ASSERT_NE(pSphereMap, pInvalid);
	m_pTerrain->GetActiveCells().Front()->SetupInstanceMaterials(&At(BUILDING));
	EXPECT_EQ(pSphereMap->GetAddressU(), TTexture::ADDRESS_CLAMP);
	EXPECT_EQ(pSphereMap->GetAddressV(), TTexture::ADDRESS_CLAMP);
	EXPECT_EQ(pInvalid->GetAddressU(), TTexture::ADDRESS_WRAP);
}

TEST_F(ACellBucketPaintGLTest, GrassDataOutsideTheTerrainIsDroppedWithOneErrorLine)
{
	// The grass's record now names its texture list far outside the container.
	const auto* pData = reinterpret_cast<GrassData*>(static_cast<TUINTPTR>(At(GRASS).typeData));
	ASSERT_NE(pData, nullptr);
	const_cast<GrassData*>(pData)->textures.SetAddress(0x10);
	m_oLog.Clear();
	AGrassInstance::OnInstanceCreated(&At(GRASS));
	ASSERT_EQ(Errors().size(), 1u);
	EXPECT_NE(Errors()[0].find("grass data"), std::string::npos) << Errors()[0];
	EXPECT_EQ(At(GRASS).typeData, 0u);
	EXPECT_EQ(AGrassInstance::GetGrownTextureName(&At(GRASS)), nullptr);
}

} // namespace
} // namespace TerrainTest
