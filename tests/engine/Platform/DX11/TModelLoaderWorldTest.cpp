#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelManager.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"
#include "tests/engine/Platform/DX11/TextureTestSupport.h"
#include "tests/support/AssertCapture.h"

using Varen::TAssetInit;
using Varen::TMesh;
using Varen::TModelLoaderWorld_DX11;
using Varen::TWorldMaterialHAL;
using Varen::TWorldMeshHAL;
using Varen::TWorldMeshRecord;
using Varen::TWorldModelRecord;
using Varen::TWorldShaderHAL;

namespace {

// A "twld" container laid out in one section: records, trees, mesh records and their data.
class WorldBuilder
{
public:
	WorldBuilder() : m_iSection(m_oVRB.AddSection()) {}

	uint32_t Zeros(size_t a_uiSize)
	{
		Align();
		return m_oVRB.AppendZeros(m_iSection, a_uiSize);
	}
	uint32_t End()
	{
		Align();
		return m_oVRB.AppendZeros(m_iSection, 0);
	}
	uint32_t String(const std::string& a_strText)
	{
		return m_oVRB.Append(m_iSection, a_strText.c_str(), a_strText.size() + 1);
	}
	void Pointer(uint32_t a_uiAt, uint32_t a_uiTarget) { m_oVRB.Pointer(m_iSection, a_uiAt, m_iSection, a_uiTarget); }
	void Word(uint32_t a_uiAt, uint32_t a_uiValue) { m_oVRB.PatchWord(m_iSection, a_uiAt, a_uiValue); }
	void Float(uint32_t a_uiAt, float a_fValue)
	{
		uint32_t uiBits;
		memcpy(&uiBits, &a_fValue, 4);
		Word(a_uiAt, uiBits);
	}
	void Sphere(uint32_t a_uiAt, float a_fRadius)
	{
		Float(a_uiAt + 12, a_fRadius);
	}
	// An array of pointers to the given offsets.
	uint32_t Pointers(const std::vector<uint32_t>& a_vecTargets)
	{
		const uint32_t uiArray = Zeros(4 * a_vecTargets.size());
		for (size_t i = 0; i < a_vecTargets.size(); i++)
			Pointer(uint32_t(uiArray + 4 * i), a_vecTargets[i]);
		return uiArray;
	}

	uint32_t MeshRecord(const std::string& a_strMaterial)
	{
		VarenTest::WorldVertex aVertices[6];
		VarenTest::MakeWorldQuad(aVertices, 0.5f);
		return MeshRecord(a_strMaterial, aVertices);
	}
	uint32_t MeshRecord(const std::string& a_strMaterial, const VarenTest::WorldVertex (&a_aVertices)[6])
	{
		const uint32_t uiRecord = Zeros(0x20);
		Word(uiRecord + 0x04, 6);
		Word(uiRecord + 0x08, 6);
		Pointer(uiRecord + 0x10, String(a_strMaterial));
		Align();
		Pointer(uiRecord + 0x14, m_oVRB.Append(m_iSection, a_aVertices, sizeof(a_aVertices)));
		const uint16_t aIndices[6] = {0, 1, 2, 3, 4, 5};
		Pointer(uiRecord + 0x18, m_oVRB.Append(m_iSection, aIndices, sizeof(aIndices)));
		return uiRecord;
	}
	uint32_t Object(uint32_t a_uiMeshRecord)
	{
		const uint32_t uiObject = Zeros(0x14);
		Sphere(uiObject, 1.0f);
		Pointer(uiObject + 0x10, a_uiMeshRecord);
		return uiObject;
	}
	uint32_t Cell(const std::vector<uint32_t>& a_vecObjects)
	{
		const uint32_t uiCell = Zeros(0x90);
		Word(uiCell + 0x84, uint32_t(a_vecObjects.size()));
		Pointer(uiCell + 0x88, Pointers(a_vecObjects));
		return uiCell;
	}
	// Tree nodes, written depth first with nothing in between.
	uint32_t Inner()
	{
		const uint32_t uiNode = Zeros(0x14);
		Sphere(uiNode, 10.0f);
		return uiNode;
	}
	void Right(uint32_t a_uiInner) { Pointer(a_uiInner + 0x10, End()); }
	uint32_t Leaf(std::initializer_list<int16_t> a_lIndices)
	{
		const uint32_t uiLeaf = Zeros((0x18 + 2 * a_lIndices.size() + 3) & ~size_t(3));
		Sphere(uiLeaf, 10.0f);
		Word(uiLeaf + 0x14, uint32_t(a_lIndices.size()));
		uint32_t uiAt = uiLeaf + 0x18;
		for (int16_t iIndex : a_lIndices)
		{
			PatchShort(uiAt, uint16_t(iIndex));
			uiAt += 2;
		}
		return uiLeaf;
	}
	uint32_t Portal(std::initializer_list<int32_t> a_lCells)
	{
		const uint32_t uiPortal = Zeros(0x20);
		Word(uiPortal + 0x04, uint32_t(a_lCells.size()));
		const uint32_t uiCells = Zeros(4 * a_lCells.size());
		uint32_t uiAt = uiCells;
		for (int32_t iCell : a_lCells)
		{
			Word(uiAt, uint32_t(iCell));
			uiAt += 4;
		}
		Pointer(uiPortal + 0x08, uiCells);
		Float(uiPortal + 0x14, -1.0f);
		Word(uiPortal + 0x18, 4);
		Pointer(uiPortal + 0x1C, Zeros(4 * 12));
		return uiPortal;
	}

	void Symbol(const std::string& a_strName, uint32_t a_uiOffset) { m_oVRB.Symbol(a_strName, m_iSection, a_uiOffset); }
	std::vector<uint8_t> Finish() const { return m_oVRB.Finish(); }

private:
	void Align()
	{
		const uint32_t uiSize = m_oVRB.AppendZeros(m_iSection, 0);
		if (uiSize % 4) m_oVRB.AppendZeros(m_iSection, 4 - uiSize % 4);
	}
	void PatchShort(uint32_t a_uiAt, uint16_t a_uiValue)
	{
		const uint32_t uiWordAt = a_uiAt & ~3u;
		std::vector<uint8_t> vecBytes = m_oVRB.SectData();
		uint32_t uiWord;
		memcpy(&uiWord, vecBytes.data() + uiWordAt, 4);
		const uint32_t uiShift = (a_uiAt & 2) * 8;
		uiWord = (uiWord & ~(0xFFFFu << uiShift)) | (uint32_t(a_uiValue) << uiShift);
		Word(uiWordAt, uiWord);
	}

	VarenFormats::VRBBuilder m_oVRB;
	int m_iSection;
};

// Offsets of the standard world that the malformed cases patch.
struct Layout
{
	uint32_t m_uiMeshA, m_uiMeshB, m_uiMeshC;
	uint32_t m_uiRoot, m_uiFirstLeaf, m_uiPortal;
};

// Cell 0 lists meshes A ("Stone") and B ("grass"); its tree stores B's leaf first. Cell 1
// holds mesh C ("STONE") in a single leaf; a portal of cell 0 leads to it.
Layout BuildWorld(WorldBuilder& a_rBuilder)
{
	Layout oLayout;
	oLayout.m_uiMeshA = a_rBuilder.MeshRecord("Stone");
	oLayout.m_uiMeshB = a_rBuilder.MeshRecord("grass");
	oLayout.m_uiMeshC = a_rBuilder.MeshRecord("STONE");
	const uint32_t uiCell0 = a_rBuilder.Cell({a_rBuilder.Object(oLayout.m_uiMeshA), a_rBuilder.Object(oLayout.m_uiMeshB)});
	oLayout.m_uiRoot = a_rBuilder.Inner();
	oLayout.m_uiFirstLeaf = a_rBuilder.Leaf({1});
	a_rBuilder.Right(oLayout.m_uiRoot);
	a_rBuilder.Leaf({0});
	a_rBuilder.Pointer(uiCell0 + 0x8C, oLayout.m_uiRoot);
	oLayout.m_uiPortal = a_rBuilder.Portal({1});
	a_rBuilder.Word(uiCell0 + 0x70, 1);
	a_rBuilder.Pointer(uiCell0 + 0x74, a_rBuilder.Pointers({oLayout.m_uiPortal}));

	const uint32_t uiCell1 = a_rBuilder.Cell({a_rBuilder.Object(oLayout.m_uiMeshC)});
	a_rBuilder.Pointer(uiCell1 + 0x8C, a_rBuilder.Leaf({0}));

	const uint32_t uiWorld = a_rBuilder.Zeros(8);
	a_rBuilder.Word(uiWorld, 2);
	a_rBuilder.Pointer(uiWorld + 4, a_rBuilder.Pointers({uiCell0, uiCell1}));
	const uint32_t uiList = a_rBuilder.Zeros(8);
	a_rBuilder.Word(uiList, 1);
	a_rBuilder.Pointer(uiList + 4, a_rBuilder.Pointers({uiWorld}));
	const uint32_t uiRecord = a_rBuilder.Zeros(0x28);
	a_rBuilder.Pointer(uiRecord, a_rBuilder.String("level"));
	a_rBuilder.Pointer(uiRecord + 4, uiList);
	a_rBuilder.Symbol("twld_level", uiRecord);
	return oLayout;
}

// A record "twld_<name>" of one world holding only the given cell.
void OneCellWorld(WorldBuilder& a_rBuilder, uint32_t a_uiCell, const std::string& a_strName)
{
	const uint32_t uiWorld = a_rBuilder.Zeros(8);
	a_rBuilder.Word(uiWorld, 1);
	a_rBuilder.Pointer(uiWorld + 4, a_rBuilder.Pointers({a_uiCell}));
	const uint32_t uiList = a_rBuilder.Zeros(8);
	a_rBuilder.Word(uiList, 1);
	a_rBuilder.Pointer(uiList + 4, a_rBuilder.Pointers({uiWorld}));
	const uint32_t uiRecord = a_rBuilder.Zeros(0x28);
	a_rBuilder.Pointer(uiRecord, a_rBuilder.String(a_strName));
	a_rBuilder.Pointer(uiRecord + 4, uiList);
	a_rBuilder.Symbol("twld_" + a_strName, uiRecord);
}

class ModelLoaderWorld : public VarenTest::TextureFixture
{
protected:
	void SetUp() override
	{
		TextureFixture::SetUp();
		ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(256, 256));
		m_pContext3D = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), 16.0f, 16.0f);
		m_pRender->SetCurrentRenderContext(m_pContext3D);
		TWorldShaderHAL::SetCacheFolder(m_oCache.Path().c_str());
		m_pShader = new TWorldShaderHAL();
		ASSERT_TRUE(m_pShader->Create());
		// The renderer's: it handles "twld" records.
		m_pModels = Varen::TModelManager::GetSingleton();
		ASSERT_NE(m_pModels, nullptr);

		VarenTest::RecordBuilder oMaterials;
		oMaterials.Texture("rock", VarenTest::MakeSolidDDS(0xFF808080));
		oMaterials.Texture("moss", VarenTest::MakeSolidDDS(0xFF00FF00));
		const uint32_t uiStone = oMaterials.Material("tmat_stone", "stone", {"rock"}, {"rock", "moss", "rock"});
		oMaterials.Patch(uiStone + 24, 3);
		const uint32_t uiGrass = oMaterials.Material("tmat_grass", "grass", {"rock", "moss"}, {});
		oMaterials.Patch(uiGrass + 24, TWorldShaderHAL::NUM_ORDER_TABLES);
		oMaterials.Texture("red", VarenTest::MakeSolidDDS(0xFF0000FF));
		oMaterials.Material("tmat_red", "red", {"red"}, {});
		oMaterials.Material("tmat_pair", "pair", {"rock", "moss"}, {});
		Varen::TVRB* pMaterials = Load(oMaterials);
		ASSERT_NE(pMaterials, nullptr);
		TAssetInit::InitAssets(pMaterials, TTRUE, 0);
	}

	void TearDown() override
	{
		// The world models go before the shader and the textures their materials use.
		for (void* pRecord : m_vecWorldRecords)
			TModelLoaderWorld_DX11::DeinitHandler(pRecord);
		m_pShader->OnDestroy();
		delete m_pShader;
		TWorldShaderHAL::SetCacheFolder(TWorldShaderHAL::CACHE_FOLDER);
		Varen::TOrderTable::DestroyStaticData();
		m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pContext3D;
		TextureFixture::TearDown();
	}

	// Loads and initialises a world container; the model made from its record, or null.
	Varen::TModel* InitWorldContainer(const WorldBuilder& a_rBuilder, const char* a_szSymbol = "twld_level")
	{
		m_vecFiles.push_back(a_rBuilder.Finish());
		auto* pVRB = new Varen::TVRB();
		VarenTest::UseArena(*pVRB);
		m_vecContainers.push_back(pVRB);
		EXPECT_EQ(pVRB->LoadFromFile(m_pFiles->System().Wrap(m_vecFiles.back())), Varen::TVRB::ERROR_OK);
		TAssetInit::InitAssets(pVRB, TTRUE, 0);
		void* pRecord = pVRB->GetSymbol(a_szSymbol);
		m_vecWorldRecords.push_back(pRecord);
		return m_pModels->FindModelByAssetRecord(pRecord);
	}

	static std::vector<TMesh*> Meshes(Varen::TModel* a_pModel)
	{
		Varen::TModelLOD& rLOD = a_pModel->GetLOD(0);
		return std::vector<TMesh*>(rLOD.GetMeshes(), rLOD.GetMeshes() + rLOD.GetMeshCount());
	}

	static TWorldMeshRecord* RecordAt(Varen::TVRB* a_pVRB, uint32_t a_uiOffset)
	{
		return reinterpret_cast<TWorldMeshRecord*>(static_cast<uint8_t*>(a_pVRB->GetSectionInfo(0)->m_pData.Get()) +
		                                           a_uiOffset);
	}
	static TWorldMeshRecord* RecordOf(TMesh* a_pMesh) { return static_cast<TWorldMeshHAL*>(a_pMesh)->GetRecord(); }

	VarenTest::TempFolder m_oCache{"varen_worldloader_cache"};
	Varen::TRenderContextDX11* m_pContext3D = nullptr;
	TWorldShaderHAL* m_pShader = nullptr;
	Varen::TModelManager* m_pModels = nullptr;
	std::vector<void*> m_vecWorldRecords;
};

TEST_F(ModelLoaderWorld, MeshesFollowTheTreesAndShareMaterialsByName)
{
	WorldBuilder oBuilder;
	const Layout oLayout = BuildWorld(oBuilder);
	Varen::TModel* pModel = InitWorldContainer(oBuilder);
	ASSERT_NE(pModel, nullptr);
	EXPECT_STREQ(pModel->GetName(), "level");
	EXPECT_EQ(pModel->GetLODCount(), 1);
	Varen::TVRB* pVRB = m_vecContainers.back();

	// Cell order, then each tree's leaf order: B, A, C.
	const std::vector<TMesh*> vecMeshes = Meshes(pModel);
	ASSERT_EQ(vecMeshes.size(), 3u);
	EXPECT_EQ(RecordOf(vecMeshes[0]), RecordAt(pVRB, oLayout.m_uiMeshB));
	EXPECT_EQ(RecordOf(vecMeshes[1]), RecordAt(pVRB, oLayout.m_uiMeshA));
	EXPECT_EQ(RecordOf(vecMeshes[2]), RecordAt(pVRB, oLayout.m_uiMeshC));
	EXPECT_EQ(RecordOf(vecMeshes[0])->m_pMesh.Get(), vecMeshes[0]);
	EXPECT_EQ(TModelLoaderWorld_DX11::GetCreatedMaterialsCount(), 2);
	for (TMesh* pMesh : vecMeshes)
		EXPECT_TRUE(pMesh->IsCreated());

	auto* pGrass = static_cast<TWorldMaterialHAL*>(vecMeshes[0]->GetMaterial());
	auto* pStone = static_cast<TWorldMaterialHAL*>(vecMeshes[1]->GetMaterial());
	EXPECT_EQ(vecMeshes[2]->GetMaterial(), pStone);
	EXPECT_EQ(TModelLoaderWorld_DX11::FindCreatedMaterial("sToNe"), pStone);
	EXPECT_EQ(TModelLoaderWorld_DX11::FindCreatedMaterial("ston"), nullptr);

	// One texture and three passes: stages 1 and 2 come from passes 1 and 2; pass 0's blend
	// mode; the record's shader index picks the order table.
	Varen::TTexture* pRock = m_pTextures->FindTexture("rock");
	Varen::TTexture* pMoss = m_pTextures->FindTexture("moss");
	ASSERT_NE(pRock, nullptr);
	EXPECT_EQ(pStone->GetTextureNum(), 3);
	EXPECT_EQ(pStone->GetTexture(0), pRock);
	EXPECT_EQ(pStone->GetTexture(1), pMoss);
	EXPECT_EQ(pStone->GetTexture(2), pRock);
	EXPECT_EQ(pStone->GetBlendMode(), 1);
	EXPECT_EQ(pStone->GetOrderTable(), m_pShader->GetOrderTable(3));

	// Exactly two textures: UV streams 0 and 1. A shader index past the tables leaves the
	// material where Create put it.
	EXPECT_EQ(pGrass->GetTextureNum(), 2);
	EXPECT_EQ(pGrass->GetUVStream(0), 0);
	EXPECT_EQ(pGrass->GetUVStream(1), 1);
	EXPECT_EQ(pGrass->GetMultiPassBlendType(1), 1);
	auto* pProbe = static_cast<TWorldMaterialHAL*>(m_pShader->CreateMaterial("probe"));
	pProbe->Create(0);
	EXPECT_EQ(pGrass->GetOrderTable(), pProbe->GetOrderTable());
	pProbe->DestroyMaterial();

	// Deinitialising the container deletes the model.
	TAssetInit::DeinitAssets(pVRB);
	EXPECT_EQ(m_pModels->FindModelByAssetRecord(m_vecWorldRecords.back()), nullptr);
}

TEST_F(ModelLoaderWorld, LoadedMeshesDrawWhereTheirVerticesLie)
{
	// One cell of two objects, counter-clockwise rectangles over the top half of the target:
	// "Red" (one texture) on the left, "pair" (two textures on two UV streams) on the right.
	WorldBuilder oBuilder;
	VarenTest::WorldVertex aLeft[6];
	VarenTest::WorldVertex aRight[6];
	VarenTest::MakeWorldRect(aLeft, -1.0f, 0.0f, 0.0f, 1.0f, 0.5f, true);
	VarenTest::MakeWorldRect(aRight, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, true);
	const uint32_t uiCell = oBuilder.Cell(
	    {oBuilder.Object(oBuilder.MeshRecord("Red", aLeft)), oBuilder.Object(oBuilder.MeshRecord("pair", aRight))});
	oBuilder.Pointer(uiCell + 0x8C, oBuilder.Leaf({0, 1}));
	OneCellWorld(oBuilder, uiCell, "half");
	Varen::TModel* pModel = InitWorldContainer(oBuilder, "twld_half");
	ASSERT_NE(pModel, nullptr);
	const std::vector<TMesh*> vecMeshes = Meshes(pModel);
	ASSERT_EQ(vecMeshes.size(), 2u);

	VarenTest::AssertCapture oCapture;
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	m_pContext3D->SetAmbientColour(Varen::TVector4(1, 1, 1, 1));
	m_pContext3D->SetAlphaBlend(1.0f);
	m_pContext3D->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
	for (TMesh* pMesh : vecMeshes)
		ASSERT_TRUE(pMesh->Render());
	for (int i = 0; i < m_pShader->GetNumOrderTables(); i++)
		m_pShader->GetOrderTable(i)->Flush();

	const TUINT32 uiBlue = VarenTest::RGBA(0, 0, 255, 0);
	EXPECT_TRUE(VarenTest::PixelNear(ReadPixel(3, 3) & 0x00FFFFFFu, VarenTest::RGBA(255, 0, 0, 0)));
	EXPECT_FALSE(VarenTest::PixelNear(ReadPixel(12, 3) & 0x00FFFFFFu, uiBlue, 8));
	EXPECT_TRUE(VarenTest::PixelNear(ReadPixel(3, 12) & 0x00FFFFFFu, uiBlue));
	EXPECT_TRUE(VarenTest::PixelNear(ReadPixel(12, 12) & 0x00FFFFFFu, uiBlue));
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST_F(ModelLoaderWorld, MalformedWorldsAreRefused)
{
	struct Case
	{
		const char* m_szWhat;
		void (*m_fnBreak)(WorldBuilder& a_rBuilder, const Layout& a_rLayout);
	};
	const Case aCases[] = {
	    {"leaf index past the cell's objects",
	     [](WorldBuilder& a_rBuilder, const Layout& a_rLayout) { a_rBuilder.Word(a_rLayout.m_uiFirstLeaf + 0x18, 2); }},
	    {"right child not where the left subtree ends",
	     [](WorldBuilder& a_rBuilder, const Layout& a_rLayout) {
		     a_rBuilder.Word(a_rLayout.m_uiRoot + 0x10, a_rLayout.m_uiRoot);
	     }},
	    {"portal to a cell that does not exist",
	     [](WorldBuilder& a_rBuilder, const Layout& a_rLayout) {
		     const uint32_t uiCells = a_rBuilder.Zeros(4);
		     a_rBuilder.Word(uiCells, 2);
		     a_rBuilder.Word(a_rLayout.m_uiPortal + 0x08, uiCells);
	     }},
	    {"vertices past the section",
	     [](WorldBuilder& a_rBuilder, const Layout& a_rLayout) { a_rBuilder.Word(a_rLayout.m_uiMeshC + 0x08, 100000); }},
	    {"no indices",
	     [](WorldBuilder& a_rBuilder, const Layout& a_rLayout) { a_rBuilder.Word(a_rLayout.m_uiMeshA + 0x04, 0); }},
	};
	for (const Case& rCase : aCases)
	{
		WorldBuilder oBuilder;
		const Layout oLayout = BuildWorld(oBuilder);
		rCase.m_fnBreak(oBuilder, oLayout);
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(InitWorldContainer(oBuilder), nullptr) << rCase.m_szWhat;
		EXPECT_TRUE(oCapture.Saw("TFALSE")) << rCase.m_szWhat;
	}
}

TEST_F(ModelLoaderWorld, AnObjectListedTwiceDoesNotOverrunTheLOD)
{
	// One object, listed by both leaves: the LOD holds one mesh.
	WorldBuilder oBuilder;
	const uint32_t uiMesh = oBuilder.MeshRecord("stone");
	const uint32_t uiCell = oBuilder.Cell({oBuilder.Object(uiMesh)});
	const uint32_t uiRoot = oBuilder.Inner();
	oBuilder.Leaf({0});
	oBuilder.Right(uiRoot);
	oBuilder.Leaf({0});
	oBuilder.Pointer(uiCell + 0x8C, uiRoot);
	OneCellWorld(oBuilder, uiCell, "twice");

	VarenTest::AssertCapture oCapture;
	Varen::TModel* pModel = InitWorldContainer(oBuilder, "twld_twice");
	ASSERT_NE(pModel, nullptr);
	const std::vector<TMesh*> vecMeshes = Meshes(pModel);
	ASSERT_EQ(vecMeshes.size(), 1u);
	EXPECT_NE(vecMeshes[0], nullptr);
	EXPECT_TRUE(oCapture.Saw("s_iMeshLoadCount < a_iMeshCount"));
}

} // namespace
