/*
 * Loads world model containers from images built in memory and checks the models, meshes,
 * materials, visibility data and collision block that come out. The fixture sets up order tables,
 * a render context, the world shader and a container of materials; InitWorldContainer then loads a
 * world and finds the model made from its record. The materials must be initialised before a
 * world, since meshes name them, and TearDown releases the worlds before the shader. Offsets
 * returned by the writer let the tests tie a mesh to its record or damage one chosen field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/WorldModelWriter.h"

using Varen::TAssetInit;
using Varen::TMesh;
using Varen::TModelLoaderWorld_DX11;
using Varen::TWorldMaterialHAL;
using Varen::TWorldMeshHAL;
using Varen::TWorldMeshRecord;
using Varen::TWorldModelRecord;
using Varen::TWorldShaderHAL;

namespace {

using VarenFormats::RecordImage;
using VarenFormats::WorldModelWriter;

// A mesh of the six vertices, drawn in order.
WorldModelWriter::Mesh Mesh(const std::string& a_strMaterial, const VarenTest::WorldVertex (&a_aVertices)[6])
{
	WorldModelWriter::Mesh oMesh;
	oMesh.m_strMaterial = a_strMaterial;
	oMesh.m_vecVertices.resize(6);
	// The parameter is a reference to an array of six, so sizeof covers the six vertices and not
	// just a pointer. The writer's vertex type has to be as large as WorldVertex for the copy to
	// fit.
	memcpy(oMesh.m_vecVertices.data(), a_aVertices, sizeof(a_aVertices));
	oMesh.m_vecIndices = {0, 1, 2, 3, 4, 5};
	return oMesh;
}

WorldModelWriter::Mesh Mesh(const std::string& a_strMaterial)
{
	VarenTest::WorldVertex aVertices[6];
	VarenTest::MakeWorldQuad(aVertices, 0.5f);
	return Mesh(a_strMaterial, aVertices);
}

// Offsets of the standard world that the malformed cases patch.
struct Layout
{
	uint32_t m_uiMeshA, m_uiMeshB, m_uiMeshC;
	uint32_t m_uiRoot, m_uiFirstLeaf, m_uiPortal;
};

// "twld_level": cell 0 lists meshes A ("Stone") and B ("grass"); its tree stores B's leaf
// first. Cell 1 holds mesh C ("STONE") in a single leaf; a portal of cell 0 leads to it.
Layout BuildWorld(RecordImage& a_rImage)
{
	WorldModelWriter::Model oModel;
	oModel.m_strName = "level";
	oModel.m_vecCells.resize(2);
	oModel.m_vecCells[0].m_vecMeshes = {Mesh("Stone"), Mesh("grass")};
	// Each inner list is one leaf and holds indices into the cell's meshes: the first leaf takes
	// mesh 1 ("grass"), the second mesh 0 ("Stone"). Storing them in reverse shows whether the
	// loader follows the tree or the object list.
	oModel.m_vecCells[0].m_vecLeaves = {{1}, {0}};
	oModel.m_vecCells[0].m_vecPortals = {{1}};
	// No leaves are given here, so the writer puts the mesh into a single leaf itself.
	oModel.m_vecCells[1].m_vecMeshes = {Mesh("STONE")};
	const WorldModelWriter::Layout oWritten = WorldModelWriter::Write(a_rImage, oModel);
	const WorldModelWriter::CellLayout& rCell0 = oWritten.m_vecCells[0];
	// The order must match the fields of Layout, as the values are assigned by position.
	return {rCell0.m_vecMeshRecords[0], rCell0.m_vecMeshRecords[1], oWritten.m_vecCells[1].m_vecMeshRecords[0],
	        rCell0.m_uiRoot,           rCell0.m_vecLeaves[0],        rCell0.m_vecPortals[0]};
}

// A record "twld_<name>" of one world holding only the given cell.
void OneCellWorld(RecordImage& a_rImage, const WorldModelWriter::Cell& a_rCell, const std::string& a_strName)
{
	WorldModelWriter::Write(a_rImage, {a_strName, {a_rCell}});
}

class ModelLoaderWorld : public VarenTest::TextureFixture
{
protected:
	void SetUp() override
	{
		TextureFixture::SetUp();
		// The order tables have to exist before the shader is created, and TearDown destroys them
		// after it.
		ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(256, 256));
		// The target is 16 by 16, so pixels 3 and 12 fall well inside its two halves.
		m_pContext3D = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), 16.0f, 16.0f);
		m_pRender->SetCurrentRenderContext(m_pContext3D);
		// Sends the shader cache to a temporary folder before Create runs; TearDown sets the usual
		// folder again.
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
		// Offset 24 holds the record's shader index. Index 3 is valid, and the first test expects
		// order table 3 for this material.
		oMaterials.Patch(uiStone + 24, 3);
		const uint32_t uiGrass = oMaterials.Material("tmat_grass", "grass", {"rock", "moss"}, {});
		// The number of tables is itself the first index past the end, the smallest value that
		// must be turned down.
		oMaterials.Patch(uiGrass + 24, TWorldShaderHAL::NUM_ORDER_TABLES);
		oMaterials.Texture("red", VarenTest::MakeSolidDDS(0xFF0000FF));
		oMaterials.Material("tmat_red", "red", {"red"}, {});
		oMaterials.Material("tmat_pair", "pair", {"rock", "moss"}, {});
		Varen::TVRB* pMaterials = Load(oMaterials);
		ASSERT_NE(pMaterials, nullptr);
		// World meshes find these materials by name, so they must be registered before a test
		// loads a world.
		TAssetInit::InitAssets(pMaterials, TTRUE, 0);
	}

	void TearDown() override
	{
		// The world models go before the shader and the textures their materials use.
		for (void* pRecord : m_vecWorldRecords)
			TModelLoaderWorld_DX11::DeinitHandler(pRecord);
		// The shader goes next, then the order tables, and the render context only after it is no
		// longer the current one; the base fixture comes last because it owns what these rest on.
		m_pShader->OnDestroy();
		delete m_pShader;
		TWorldShaderHAL::SetCacheFolder(TWorldShaderHAL::CACHE_FOLDER);
		Varen::TOrderTable::DestroyStaticData();
		m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pContext3D;
		TextureFixture::TearDown();
	}

	// Loads and initialises a world container; the model made from its record, or null.
	Varen::TModel* InitWorldContainer(const RecordImage& a_rImage, const char* a_szSymbol = "twld_level")
	{
		m_vecFiles.push_back(a_rImage.ToVRB());
		auto* pVRB = new Varen::TVRB();
		VarenTest::UseArena(*pVRB);
		m_vecContainers.push_back(pVRB);
		// A fatal ASSERT needs a function that returns void, so a failed load is recorded here and
		// the function goes on.
		EXPECT_EQ(pVRB->LoadFromFile(m_pFiles->System().Wrap(m_vecFiles.back())), Varen::TVRB::ERROR_OK);
		TAssetInit::InitAssets(pVRB, TTRUE, 0);
		void* pRecord = pVRB->GetSymbol(a_szSymbol);
		// Stored before the model is looked up, so TearDown also passes refused records to the
		// loader.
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
		// The writer's offsets count from the start of section 0, so adding one to the section's
		// loaded data gives the record's address.
		return reinterpret_cast<TWorldMeshRecord*>(static_cast<uint8_t*>(a_pVRB->GetSectionInfo(0)->m_pData.Get()) +
		                                           a_uiOffset);
	}
	static TWorldMeshRecord* RecordOf(TMesh* a_pMesh) { return static_cast<TWorldMeshHAL*>(a_pMesh)->GetRecord(); }

	VarenTest::TempFolder m_oCache{"varen_worldloader_cache"};
	Varen::TRenderContextDX11* m_pContext3D = nullptr;
	TWorldShaderHAL* m_pShader = nullptr;
	Varen::TModelManager* m_pModels = nullptr;
	// TearDown hands each of these to DeinitHandler, even when a test has already deinitialised
	// the container, so the handler has to accept a record without a model.
	std::vector<void*> m_vecWorldRecords;
};

TEST_F(ModelLoaderWorld, MeshesFollowTheTreesAndShareMaterialsByName)
{
	RecordImage oImage;
	const Layout oLayout = BuildWorld(oImage);
	Varen::TModel* pModel = InitWorldContainer(oImage);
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
	// Three meshes but two materials: "Stone" and "STONE" differ only in case and share one.
	EXPECT_EQ(TModelLoaderWorld_DX11::GetCreatedMaterialsCount(), 2);
	for (TMesh* pMesh : vecMeshes)
		EXPECT_TRUE(pMesh->IsCreated());

	auto* pGrass = static_cast<TWorldMaterialHAL*>(vecMeshes[0]->GetMaterial());
	auto* pStone = static_cast<TWorldMaterialHAL*>(vecMeshes[1]->GetMaterial());
	EXPECT_EQ(vecMeshes[2]->GetMaterial(), pStone);
	EXPECT_EQ(TModelLoaderWorld_DX11::FindCreatedMaterial("sToNe"), pStone);
	// A shortened name must not match; the comparison ignores case but covers the full length.
	EXPECT_EQ(TModelLoaderWorld_DX11::FindCreatedMaterial("ston"), nullptr);

	// One texture and three passes: stages 1 and 2 come from passes 1 and 2; pass 0's blend
	// mode; the record's shader index picks the order table.
	Varen::TTexture* pRock = m_pTextures->FindTexture("rock");
	Varen::TTexture* pMoss = m_pTextures->FindTexture("moss");
	ASSERT_NE(pRock, nullptr);
	// The record's one texture fills stage 0 and passes 1 and 2 add one each: 1 + 2 = 3 stages.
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
	// A material that has been through Create and nothing else shows which order table is the
	// default, so the test need not name it.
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
	VarenTest::WorldVertex aLeft[6];
	VarenTest::WorldVertex aRight[6];
	// The arguments give the corners first: x from -1 to 0 and y from 0 to 1, the top left quarter
	// of the target. The second rectangle covers x from 0 to 1.
	VarenTest::MakeWorldRect(aLeft, -1.0f, 0.0f, 0.0f, 1.0f, 0.5f, true);
	VarenTest::MakeWorldRect(aRight, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, true);
	RecordImage oImage;
	OneCellWorld(oImage, {{Mesh("Red", aLeft), Mesh("pair", aRight)}, {}, {}}, "half");
	Varen::TModel* pModel = InitWorldContainer(oImage, "twld_half");
	ASSERT_NE(pModel, nullptr);
	const std::vector<TMesh*> vecMeshes = Meshes(pModel);
	ASSERT_EQ(vecMeshes.size(), 2u);

	VarenTest::AssertCapture oCapture;
	// Blue appears in neither texture set, so a pixel that is still blue was not drawn on.
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	m_pContext3D->SetAmbientColour(Varen::TVector4(1, 1, 1, 1));
	m_pContext3D->SetAlphaBlend(1.0f);
	m_pContext3D->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
	for (TMesh* pMesh : vecMeshes)
		ASSERT_TRUE(pMesh->Render());
	// The materials may sit in different order tables, so each table is flushed once both meshes
	// have been rendered.
	for (int i = 0; i < m_pShader->GetNumOrderTables(); i++)
		m_pShader->GetOrderTable(i)->Flush();

	// The alpha is zero here because the mask 0x00FFFFFF removes that byte from the pixels read
	// back.
	const TUINT32 uiBlue = VarenTest::RGBA(0, 0, 255, 0);
	EXPECT_TRUE(VarenTest::PixelNear(ReadPixel(3, 3) & 0x00FFFFFFu, VarenTest::RGBA(255, 0, 0, 0)));
	// The two-texture mesh is only required to differ from the background by more than the
	// tolerance of 8, so the test does not depend on how its textures blend.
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
		void (*m_fnBreak)(RecordImage& a_rImage, const Layout& a_rLayout);
	};
	// Each case breaks one field of an otherwise valid world. Cell 0 has two objects, so leaf
	// index 2 is the first bad one, just as cell number 2 is the first bad one in a world of cells
	// 0 and 1.
	const Case aCases[] = {
	    {"leaf index past the cell's objects",
	     [](RecordImage& a_rImage, const Layout& a_rLayout) { a_rImage.PatchWord(a_rLayout.m_uiFirstLeaf + 0x18, 2); }},
	    {"right child not where the left subtree ends",
	     [](RecordImage& a_rImage, const Layout& a_rLayout) {
		     // The right child is pointed back at the root, which would make a walk that trusted
		     // it go round in a circle.
		     a_rImage.PatchWord(a_rLayout.m_uiRoot + 0x10, a_rLayout.m_uiRoot);
	     }},
	    {"portal to a cell that does not exist",
	     [](RecordImage& a_rImage, const Layout& a_rLayout) {
		     // The portal's list of neighbours is replaced by a newly appended word, so no other
		     // data in the image changes.
		     const uint32_t uiCells = a_rImage.AppendWord(2);
		     a_rImage.PatchWord(a_rLayout.m_uiPortal + 0x08, uiCells);
	     }},
	    {"vertices past the section",
	     [](RecordImage& a_rImage, const Layout& a_rLayout) { a_rImage.PatchWord(a_rLayout.m_uiMeshC + 0x08, 100000); }},
	    {"no indices",
	     [](RecordImage& a_rImage, const Layout& a_rLayout) { a_rImage.PatchWord(a_rLayout.m_uiMeshA + 0x04, 0); }},
	};
	for (const Case& rCase : aCases)
	{
		RecordImage oImage;
		const Layout oLayout = BuildWorld(oImage);
		// The damage is done on the image before it becomes a container, so the loader sees it as
		// stored data.
		rCase.m_fnBreak(oImage, oLayout);
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(InitWorldContainer(oImage), nullptr) << rCase.m_szWhat;
		EXPECT_TRUE(oCapture.Saw("TFALSE")) << rCase.m_szWhat;
	}
}

TEST_F(ModelLoaderWorld, AnObjectListedTwiceDoesNotOverrunTheLOD)
{
	// One object, listed by both leaves: the LOD holds one mesh.
	RecordImage oImage;
	OneCellWorld(oImage, {{Mesh("stone")}, {{0}, {0}}, {}}, "twice");

	VarenTest::AssertCapture oCapture;
	Varen::TModel* pModel = InitWorldContainer(oImage, "twld_twice");
	ASSERT_NE(pModel, nullptr);
	const std::vector<TMesh*> vecMeshes = Meshes(pModel);
	ASSERT_EQ(vecMeshes.size(), 1u);
	EXPECT_NE(vecMeshes[0], nullptr);
	// The LOD has room for one mesh, which the first leaf fills. The second leaf's entry runs into
	// this bound, is reported and is left out, while the model itself survives.
	EXPECT_TRUE(oCapture.Saw("s_iMeshLoadCount < a_iMeshCount"));
}

TEST_F(ModelLoaderWorld, AWrittenWorldModelLoadsWithItsMeshesAndCells)
{
	// Three cells: two quads in one leaf, a quad in a chain of three leaves (one empty), and
	// a cell of nothing; portals join the first two. The loader takes every mesh, in order.
	const float afNear[4][3] = {{-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}};
	// The second quad lies far from the first, so that a sphere around one cannot hold the other
	// by chance.
	const float afFar[4][3] = {{10, 0, -5}, {12, 0, -5}, {12, 4, -5}, {10, 4, -5}};
	WorldModelWriter::Model oModel;
	oModel.m_strName = "sky_test.txs";
	oModel.m_vecCells.resize(3);
	oModel.m_vecCells[0].m_vecMeshes = {WorldModelWriter::Quad("red", afNear), WorldModelWriter::Quad("pair", afFar)};
	oModel.m_vecCells[0].m_vecPortals = {{1}};
	oModel.m_vecCells[1].m_vecMeshes = {WorldModelWriter::Quad("Red", afFar)};
	// The mesh is in the middle leaf, with an empty one on either side, so the loader must pass
	// over empty leaves without ending the walk.
	oModel.m_vecCells[1].m_vecLeaves = {{}, {0}, {}};
	// One portal with two neighbours, cells 0 and 2, and not two portals.
	oModel.m_vecCells[1].m_vecPortals = {{0, 2}};
	RecordImage oImage;
	// Text in front moves the record away from offset 0, where it would be aligned anyway; the
	// writer has to pad up to a multiple of 16.
	oImage.AppendText("before");
	const WorldModelWriter::Layout oLayout = WorldModelWriter::Write(oImage, oModel);
	ASSERT_EQ(oLayout.m_uiRecord % 16, 0u);

	VarenTest::AssertCapture oCapture;
	Varen::TModel* pModel = InitWorldContainer(oImage, "twld_sky_test.txs");
	ASSERT_NE(pModel, nullptr);
	EXPECT_EQ(oCapture.Count(), 0u);
	EXPECT_STREQ(pModel->GetName(), "sky_test.txs");
	EXPECT_EQ(m_pModels->FindModel("sky_test.txs").Get(), pModel);
	Varen::TVRB* pVRB = m_vecContainers.back();
	const std::vector<TMesh*> vecMeshes = Meshes(pModel);
	ASSERT_EQ(vecMeshes.size(), 3u);
	EXPECT_EQ(RecordOf(vecMeshes[0]), RecordAt(pVRB, oLayout.m_vecCells[0].m_vecMeshRecords[0]));
	EXPECT_EQ(RecordOf(vecMeshes[1]), RecordAt(pVRB, oLayout.m_vecCells[0].m_vecMeshRecords[1]));
	EXPECT_EQ(RecordOf(vecMeshes[2]), RecordAt(pVRB, oLayout.m_vecCells[1].m_vecMeshRecords[0]));
	EXPECT_EQ(vecMeshes[2]->GetMaterial(), vecMeshes[0]->GetMaterial()) << "names match in any case";
	EXPECT_EQ(TModelLoaderWorld_DX11::GetCreatedMaterialsCount(), 2);
	const TWorldMeshRecord* pFar = RecordOf(vecMeshes[1]);
	EXPECT_EQ(pFar->m_uiVertexCount, 4u);
	ASSERT_EQ(pFar->m_uiIndexCount, 6u);
	EXPECT_STREQ(pFar->m_szMaterialName.Get(), "pair");
	// The quad's four corners are shared by two triangles, which takes six indices; the last one
	// names corner 3.
	EXPECT_EQ(pFar->m_pIndices.Get()[5], 3);
	float afPosition[3];
	// A vertex takes 52 bytes and begins with its position, so vertex 2 starts at byte 104. It is
	// the third corner of afFar: 12, 4, -5.
	memcpy(afPosition, pFar->m_pVertices.Get() + 2 * 52, sizeof(afPosition));
	EXPECT_EQ(afPosition[0], 12.0f);
	EXPECT_EQ(afPosition[1], 4.0f);

	// The visibility data: one world of the three cells, portals as given, every sphere around
	// what it holds.
	const auto* pRecord = static_cast<const TWorldModelRecord*>(pModel->GetAssetRecord());
	const Varen::TWorldVISData::WorldList* pList = pRecord->m_pWorldList;
	ASSERT_EQ(pList->m_iNumWorlds, 1);
	const Varen::TWorldVISData::World* pWorld = pList->m_ppWorlds.Get()[0];
	ASSERT_EQ(pWorld->m_iNumCells, 3);
	const Varen::TWorldVISData::Cell* pCell0 = pWorld->m_ppCells.Get()[0];
	const Varen::TWorldVISData::Cell* pCell1 = pWorld->m_ppCells.Get()[1];
	const Varen::TWorldVISData::Cell* pCell2 = pWorld->m_ppCells.Get()[2];
	ASSERT_EQ(pCell0->m_iNumPortals, 1);
	EXPECT_EQ(pCell0->m_ppPortals.Get()[0]->m_piAdjacentCells.Get()[0], 1);
	ASSERT_EQ(pCell1->m_iNumPortals, 1);
	EXPECT_EQ(pCell1->m_ppPortals.Get()[0]->m_iNumAdjacentCells, 2);
	// A cell without meshes keeps its place in the list but has no objects and no tree, so code
	// that walks the cells must expect a null root.
	EXPECT_EQ(pCell2->m_iNumRenderObjects, 0);
	EXPECT_EQ(pCell2->m_pTreeRoot.Get(), nullptr);
	// A corner counts as inside when its distance from the centre is at most the radius; the extra
	// 1e-4 allows for rounding when a corner lies right on the surface.
	const auto Encloses = [](const Varen::TSphere& a_rSphere, const float (&a_afCorners)[4][3]) {
		for (const auto& rCorner : a_afCorners) {
			const Varen::TVector3& rvOrigin = a_rSphere.GetOrigin();
			const Varen::TVector3 vOffset(rCorner[0] - rvOrigin.x, rCorner[1] - rvOrigin.y, rCorner[2] - rvOrigin.z);
			if (vOffset.Magnitude() > a_rSphere.GetRadius() + 1e-4f) return false;
		}
		return true;
	};
	EXPECT_TRUE(Encloses(pCell0->m_ppRenderObjects.Get()[1]->m_oSphere, afFar));
	// The near quad spans 2 by 2 around (0, 0, 2), so a sphere of its own has a radius of about
	// 1.41, while the far corners start at x = 10.
	EXPECT_FALSE(Encloses(pCell0->m_ppRenderObjects.Get()[0]->m_oSphere, afFar)) << "each object its own sphere";
	EXPECT_TRUE(Encloses(pCell0->m_pTreeRoot->m_oSphere, afNear));
	EXPECT_TRUE(Encloses(pCell0->m_pTreeRoot->m_oSphere, afFar));
	EXPECT_TRUE(Encloses(pCell1->m_pTreeRoot->m_oSphere, afFar)) << "the chain's first node holds every leaf";
	EXPECT_TRUE(Encloses(pRecord->m_oSphere, afNear));
	EXPECT_TRUE(Encloses(pRecord->m_oSphere, afFar));
}

TEST_F(ModelLoaderWorld, AWrittenWorldModelCarriesItsCollisionBlock)
{
	// The block lands after an odd-sized text, so its copy must be aligned again; its symbol
	// stays behind (a container holds one "Collision", its first skin model's).
	VarenFormats::CollisionModelBuilder oCollision;
	oCollision.m_vecModels = {VarenFormats::CollisionModelBuilder::Square(4.0f, 0.0f, "hot"),
	                          VarenFormats::CollisionModelBuilder::Square(2.0f, -1.0f, "stone")};
	const float afQuad[4][3] = {{-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}};
	RecordImage oImage;
	oImage.AppendText("odd");
	// The collision block is the optional last member of the model; the second world below leaves
	// it out and shares the container.
	WorldModelWriter::Write(oImage, {"plate.txs", {{{WorldModelWriter::Quad("red", afQuad)}, {}, {}}}, oCollision.Build()});
	WorldModelWriter::Write(oImage, {"bare.txs", {{{WorldModelWriter::Quad("red", afQuad)}, {}, {}}}});
	for (const auto& rSymbol : oImage.Symbols()) EXPECT_NE(rSymbol.first, "Collision");

	VarenTest::AssertCapture oCapture;
	Varen::TModel* pPlate = InitWorldContainer(oImage, "twld_plate.txs");
	ASSERT_NE(pPlate, nullptr);
	EXPECT_EQ(oCapture.Count(), 0u);
	// One collision model for each of the two squares in the builder.
	ASSERT_EQ(pPlate->GetNumCollisionModels(), 2);
	const Varen::TModelCollisionModel* pModels = pPlate->GetCollisionModel(0);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pModels) % 16, 0u);
	const Varen::TVRB::SecInfo* pSection = m_vecContainers.back()->GetSectionInfo(0);
	const uint8_t* pData = static_cast<const uint8_t*>(pSection->m_pData.Get());
	EXPECT_GE(reinterpret_cast<const uint8_t*>(pModels), pData);
	// pModels + 2 is the end of the array, so the two checks together keep both collision models
	// within the section's data.
	EXPECT_LE(reinterpret_cast<const uint8_t*>(pModels + 2), pData + pSection->m_uiSize);
	void* pBare = m_vecContainers.back()->GetSymbol("twld_bare.txs");
	// InitWorldContainer stored only the record it was asked for. The second world was initialised
	// with the same container, so its record is added here for TearDown to release.
	m_vecWorldRecords.push_back(pBare);
	Varen::TModel* pBareModel = m_pModels->FindModelByAssetRecord(pBare);
	ASSERT_NE(pBareModel, nullptr);
	// A world written without the block gets a null pointer, and does not pick up the block of its
	// neighbour in the container.
	EXPECT_EQ(pBareModel->GetCollision(), nullptr);
}

} // namespace
