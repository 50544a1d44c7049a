/*
 * Streams terrain cells in and out through the terrain and checks what a cell's bucket leaves in
 * its heap, the cell record, the terrain's pools and the log. A test builds a terrain and its cell
 * files, calls Create, requests cells, and lets Pump finish the loading before it looks at
 * anything; the shared s_vecCalls then holds the load and unload calls as strings such as "L0" and
 * "U0". Cells that own a model get it through asset handlers that reach the test's model by a
 * static pointer. The material tests go one step further and have the bucket build materials for
 * instances of a loaded cell, by name and by instance kind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TNativeFileSystem.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TWorldVIS.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Render/Material/AMaterialManager.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/LandmarkDataWriter.h"
#include "tools/formats/WorldModelWriter.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/TempFileName.h"

namespace TerrainTest {
namespace {

using namespace TerrainTypes;
using VarenFormats::RecordImage;
using VarenFormats::TerrainBuilder;
using Varen::TWorldMaterialHAL;

// The low-level flags carry the instance type as well, so the type is compared under
// InstanceType_Mask rather than tested as a single bit. The symbol is the name under which the
// cell file holds the material list; two instances given the same symbol end up on the same list.
TerrainBuilder::InstanceSpec BucketInstance(uint32_t a_uiFlags, const std::string& a_strSymbol)
{
	TerrainBuilder::InstanceSpec oInstance;
	oInstance.m_uiFlags = a_uiFlags;
	oInstance.m_strSymbol = a_strSymbol;
	// A landmark without its data record is left out.
	if ((a_uiFlags & TerrainTypes::InstanceType_Mask) == TerrainTypes::InstanceType_Landmark)
		oInstance.m_fnTypeData = [](VarenFormats::RecordImage& a_rImage) {
			return VarenFormats::WriteLandmarkData(a_rImage, VarenFormats::LandmarkSpec());
		};
	return oInstance;
}

// A row of cells with files named a_vecFiles, each owning the instances given for it.
TerrainBuilder MakeTerrain(const std::vector<std::string>& a_vecFiles,
                           const std::vector<std::vector<TerrainBuilder::InstanceSpec>>& a_vecInstances = {})
{
	TerrainBuilder oTerrain;
	// The row is as wide as the number of files and one cell high. The width is narrowed to
	// uint8_t, so a row can have at most 255 cells.
	TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(0, 0, uint8_t(a_vecFiles.size()), 1);
	for (size_t i = 0; i < a_vecFiles.size(); i++) {
		// Tests that need a model or collision overwrite these flags on the returned builder
		// before calling Create.
		oRegion.m_vecCells[i].m_uiFlags = CellFlag_StreamedNoModel;
		oRegion.m_vecCells[i].m_strStreamFile = a_vecFiles[i];
		// The instance lists may be fewer than the files; the cells past their end get no
		// instances.
		if (i < a_vecInstances.size()) oRegion.m_vecCells[i].m_vecInstances = a_vecInstances[i];
	}
	oTerrain.m_vecRegions.push_back(oRegion);
	return oTerrain;
}

// Tells whether an address lies in the half-open range from the heap's block to HEAP_SIZE plus the
// size of the heap's own header. Anything a cell brings in should pass, since what lies there goes
// away with the cell.
bool InsideHeap(const Varen::TMemoryHeap* a_pHeap, const void* a_pData)
{
	const char* pStart = static_cast<const char*>(a_pHeap->block);
	return a_pData >= pStart && a_pData < pStart + ACellBucket::HEAP_SIZE + sizeof(Varen::TMemoryHeap);
}

// Gives a figure to compare between two moments: equal use before and after a load and unload
// means nothing was left behind.
TUINT32 HeapUsed(Varen::TMemoryHeap* a_pHeap)
{
	Varen::TMemoryHeapStats oStats;
	Varen::TMemory::GetHeapStats(a_pHeap, &oStats);
	return oStats.m_uiUsed;
}

// Returns void because ASSERT_NE needs that. A failed open ends just this function, and the
// calling test goes on with the failure recorded.
void WriteFile(const std::string& a_strPath, const std::vector<uint8_t>& a_vecData)
{
	// Opening with "wb" creates a file but no folders, so "cells/" has to exist first.
	std::filesystem::create_directories(std::filesystem::path(a_strPath).parent_path());
	FILE* pFile = std::fopen(a_strPath.c_str(), "wb");
	ASSERT_NE(pFile, nullptr);
	std::fwrite(a_vecData.data(), 1, a_vecData.size(), pFile);
	std::fclose(pFile);
}

// Appends a world-model record "twld_cell" whose visibility data is one world of one cell.
void AddWorldRecord(RecordImage& a_rImage)
{
	// The single default cell is what a later check of m_iNumCells against 1 reads back through
	// the visibility object.
	VarenFormats::WorldModelWriter::Write(a_rImage, {"cell", {VarenFormats::WorldModelWriter::Cell{}}});
}

// The world record of the cell file becomes the asset record of the cell's model, as the world
// loader's handler makes it.
Varen::TModel* s_pWorldModel = nullptr;

class ACellBucketTest : public TerrainFixture
{
};

// With one bucket, both cells must pass through the same heap. Its use is taken while cell 0 is
// loaded, after cell 0 has gone, and after cell 1 has gone; the last two must agree, so even a
// small block left by either cell shows.
TEST_F(ACellBucketTest, ACellFileIsStreamedIntoTheBucketHeapCompletedUnloadedAndTheBucketReused)
{
	// Real files under a folder of their own, read by the engine's file reader on the worker.
	m_pFiles.reset();
	// A unique folder keeps the files of concurrent runs apart, and lets the end of the test
	// remove the whole tree.
	const std::string strRoot = VarenTest::UniqueTempFileName("terrain_cells");
	Varen::TFileManager::Create();
	Varen::TNativeFileSystem* pFileSystem = new Varen::TNativeFileSystem("celltest");
	// The prefix makes the relative stream names, such as "cells/c0.vrb", resolve to the files
	// written below the unique folder.
	pFileSystem->SetPrefix(strRoot.c_str());
	Varen::TFileManager::GetSingleton()->SetSystemPath("celltest");

	// One instance list for two files: cell 0 owns a tree with streamed materials, cell 1 owns
	// nothing.
	TerrainBuilder oTerrain = MakeTerrain({"cells/c0.vrb", "cells/c1.vrb"},
	                                      {{BucketInstance(InstanceType_Tree | InstanceFlags_StreamedMaterials, "tree_mats")}});
	WriteFile(strRoot + "/terrain.vrb", oTerrain.Build().ToVRB());
	WriteFile(strRoot + "/cells/c0.vrb", CellFile({{"tree_mats", {{"bark", ""}, {"leaf", ""}}}}).ToVRB());
	WriteFile(strRoot + "/cells/c1.vrb", CellFile({}).ToVRB());
	ASSERT_TRUE(Create(oTerrain, true, 1));

	ACellBucket* pBucket = nullptr;
	{
		m_pTerrain->RequestCell(0, 0, true, false);
		ASSERT_TRUE(Pump());
		ASSERT_EQ(s_vecCalls, (std::vector<std::string>{"L0"}));
		pBucket = m_pTerrain->GetActiveCells().Front();
		// The mask keeps the upper 16 bits, where the run-time flags are. Loaded must be the only
		// one set there, whatever flags the cell has below.
		EXPECT_EQ(Cell(0)->m_uiFlags & 0xFFFF0000u, TUINT32(CellRuntimeFlag_Loaded));
		EXPECT_EQ(pBucket->GetBucketFlags(), TUINT32(ACellBucket::BUCKETFLAG_AssetsInitialised));
		ASSERT_NE(pBucket->GetVRB(), nullptr);
		// Both the container object and its section data have to be in the bucket's heap; if
		// either came from elsewhere, the heap comparison at the end would not notice it.
		EXPECT_TRUE(InsideHeap(pBucket->GetHeap(), pBucket->GetVRB()));
		EXPECT_TRUE(InsideHeap(pBucket->GetHeap(), pBucket->GetVRB()->GetSection(0)));
		const InstanceMaterialList* pList = Cell(0)->instances.Get()[0].materials;
		ASSERT_NE(pList, nullptr);
		// The instance points straight into the loaded file, which is why the pointer has to be
		// null again after the unload.
		EXPECT_TRUE(InsideHeap(pBucket->GetHeap(), pList));
		ASSERT_EQ(pList->count, 2);
		EXPECT_STREQ(pList->entries.Get()[1].name.Get(), "leaf");
		// Assets only: no model, collision or visibility.
		const CellStreamData* pStream = Cell(0)->streamData;
		EXPECT_EQ(pStream->modelInstance.Get(), nullptr);
		EXPECT_EQ(pStream->collision.Get(), nullptr);
		EXPECT_EQ(pStream->worldVis.Get(), nullptr);
	}
	const TUINT32 uiLoadedUse = HeapUsed(pBucket->GetHeap());

	// Unloading reads no file, so a single Update is expected to finish it, where loading needed
	// Pump.
	m_pTerrain->RequestCell(0, 0, false, false);
	m_pTerrain->Update();
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"L0", "U0"}));
	EXPECT_EQ(Cell(0)->m_uiFlags & 0xFFFF0000u, 0u);
	EXPECT_EQ(Cell(0)->instances.Get()[0].materials.Get(), nullptr);
	EXPECT_EQ(pBucket->GetVRB(), nullptr);
	EXPECT_EQ(pBucket->GetBucketFlags(), 0u);
	EXPECT_EQ(pBucket->GetCell(), nullptr);
	// The empty heap need not report zero use, so its figure is kept as the baseline for the
	// second cell.
	const TUINT32 uiEmptyUse = HeapUsed(pBucket->GetHeap());
	EXPECT_LT(uiEmptyUse, uiLoadedUse);

	m_pTerrain->RequestCell(0, 1, true, false);
	ASSERT_TRUE(Pump());
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"L0", "U0", "L1"}));
	EXPECT_EQ(m_pTerrain->GetActiveCells().Front(), pBucket);
	EXPECT_TRUE(InsideHeap(pBucket->GetHeap(), pBucket->GetVRB()->GetSection(0)));
	m_pTerrain->UnloadAllCells(TTRUE);
	EXPECT_EQ(HeapUsed(pBucket->GetHeap()), uiEmptyUse) << "nothing of either cell is left in the heap";
	EXPECT_TRUE(Errors().empty());

	// Taken down in reverse of the setting up: terrain, container, file system, file manager, and
	// the folder last. The terrain pointer is nulled so that the fixture's own teardown does not
	// meet a deleted object.
	m_pTerrain->Release();
	delete m_pTerrain;
	m_pTerrain = nullptr;
	m_oTerrainVRB.Close();
	delete pFileSystem;
	Varen::TFileManager::Destroy();
	std::filesystem::remove_all(strRoot);
}

// Runs one cell with one bucket per case and expects the same outcome however the file is bad: no
// load call, no run-time flag, the bucket free again, no material list on the instance and a
// single error naming the cell. The file store lives on between cases, so each case reading
// "data/c.vrb" adds its own content first.
TEST_F(ACellBucketTest, ABadCellFileLeavesItsCellUnloadedWithOneErrorLine)
{
	typedef std::function<RecordImage()> MakeFile;
	const uint32_t uiLightMapped = InstanceType_Building | InstanceFlags_LightMapped | InstanceFlags_StreamedMaterials;
	struct Case
	{
		const char* m_szName;
		std::string m_strFile;
		uint32_t m_uiInstanceFlags;
		// Null when no file is to be added, as in the missing file case.
		MakeFile m_fnMake;
	};
	const Case aCases[] = {
		{"missing file", "data/none.vrb", InstanceType_Tree, nullptr},
		{"file name leaving the data folder", "data/../../escape.vrb", InstanceType_Tree, [] { return CellFile({}); }},
		{"absolute file name", "/etc/cell.vrb", InstanceType_Tree, [] { return CellFile({}); }},
		{"file name longer than a job holds", "data/" + std::string(130, 'x') + ".vrb", InstanceType_Tree, [] { return CellFile({}); }},
		{"no material list under the symbol", "data/c.vrb", InstanceType_Tree | InstanceFlags_StreamedMaterials,
		 [] { return CellFile({{"other", {{"bark", ""}}}}); }},
		{"material list past the file", "data/c.vrb", InstanceType_Tree | InstanceFlags_StreamedMaterials,
		 [] {
			 RecordImage oImage = CellFile({{"mats", {{"bark", ""}}}});
			 // Word 0 of the list is its count. With 1000 entries claimed and one present, the
			 // list would reach far beyond the file.
			 oImage.PatchWord(0, 1000);
			 return oImage;
		 }},
		{"entry without a name", "data/c.vrb", InstanceType_Tree | InstanceFlags_StreamedMaterials,
		 [] {
			 RecordImage oImage = CellFile({{"mats", {{"bark", ""}}}});
			 // The list's header takes 32 bytes and the name pointer is 4 bytes into an entry, so
			 // the first entry's name is at 36.
			 oImage.PatchPointer(32 + 4, RecordImage::NULL_TARGET);
			 return oImage;
		 }},
		{"light map on an instance that is not light-mapped", "data/c.vrb",
		 InstanceType_Tree | InstanceFlags_StreamedMaterials, [] { return CellFile({{"mats", {{"bark", "lm0"}}}}); }},
		{"light-mapped instance without light map", "data/c.vrb", uiLightMapped,
		 [] { return CellFile({{"mats", {{"bark", "lm0"}, {"roof", ""}}}}); }},
		{"material list whose entries lie on its own header", "data/c.vrb", InstanceType_Tree | InstanceFlags_StreamedMaterials,
		 [] {
			 RecordImage oImage = CellFile({{"mats", {{"bark", ""}}}});
			 // The entry's material word would land on the list's count and entries.
			 oImage.PatchPointer(4, 0);
			 return oImage;
		 }},
		{"material list whose entry's name word lies on its own header", "data/c.vrb",
		 InstanceType_Tree | InstanceFlags_StreamedMaterials,
		 [] {
			 RecordImage oImage = CellFile({{"mats", {{"bark", ""}}}});
			 // The entry moved to offset 8: its name word (12, pointed at the name after the
			 // entries) in the header's box, its material word (32) past the header.
			 oImage.PatchPointer(4, 8);
			 // The name has to stay readable so that the overlap is the sole thing wrong. The
			 // original entry ran from 32 for 28 bytes, which puts the name at 60.
			 oImage.PatchPointer(12, 32 + 28);
			 return oImage;
		 }},
		{"17 animated meta materials", "data/c.vrb", InstanceType_Tree, [] { return CellFile({}, 17); }},
		{"UV function out of range", "data/c.vrb", InstanceType_Tree,
		 [] {
			 // One animated meta material. Its name has 5 letters and a terminator, padded to 8,
			 // so the pass starts at 8 and the patched word, 16 bytes into it, is at 24.
			 RecordImage oImage = CellFile({}, 1);
			 // The pass follows the name "glow0" (8 bytes with its padding).
			 oImage.PatchWord(8 + 16, 7);
			 return oImage;
		 }},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// The log and the recorded calls are shared by the cases; without clearing them, the count
		// of exactly one error would include earlier cases.
		m_oLog.Clear();
		s_vecCalls.clear();
		if (rCase.m_fnMake) m_pFiles->Add(rCase.m_strFile, rCase.m_fnMake());
		ASSERT_TRUE(Create(MakeTerrain({rCase.m_strFile}, {{BucketInstance(rCase.m_uiInstanceFlags, "mats")}}), true, 1));
		m_pTerrain->RequestCell(0, 0, true, false);
		// Pump succeeding means that streaming has come to rest, not that the cell has loaded, so
		// it must hold for a refused file too.
		ASSERT_TRUE(Pump());
		EXPECT_TRUE(s_vecCalls.empty());
		EXPECT_EQ(Cell(0)->m_uiFlags & 0xFFFF0000u, 0u);
		// A bucket kept by a failed load would leave a terrain with one bucket unable to load
		// anything more.
		EXPECT_EQ(m_pTerrain->GetNumFreeBuckets(), 1);
		EXPECT_EQ(Cell(0)->instances.Get()[0].materials.Get(), nullptr);
		// An ASSERT, because the next line reads the first error and must not do so on an empty
		// list.
		ASSERT_EQ(Errors().size(), 1u);
		EXPECT_NE(Errors()[0].find("cell_0_0"), std::string::npos) << Errors()[0];
		// Each case creates its own terrain, so the old one is released here.
		m_pTerrain->Release();
		delete m_pTerrain;
		m_pTerrain = nullptr;
	}
}

// Follows collision from file to physics world. The "twld" handler hands the file's collision
// block to the model while the file is initialised, the bucket makes an instance and a collision
// object from the model in its heap, and the bodies appear in the fake physics trace. Unloading
// must undo each of these.
TEST_F(ACellBucketTest, ACellWithCollisionPutsItsModelsBodiesInTheWorldUntilItUnloads)
{
	GameRenderTest::TestRender oRender;
	ASSERT_TRUE(oRender.Create());
	CollisionTest::FakePhysics oPhysics;
	// The model is found by this name, made from the cell's grid position; in a later test, the
	// cell beside it is missing "cell_1_0.txs".
	Varen::TModel_DX11* pModel = GameRenderTest::MakeRecordingModel("cell_0_0.txs", 0);
	// The cell file carries the model's collision block, bound to the model by its world record.
	RecordImage oCellFile = CellFile({});
	VarenFormats::CollisionModelBuilder oCollision;
	// Two collision models, hence the two bodies counted below.
	oCollision.m_vecModels = {VarenFormats::CollisionModelBuilder::Square(150.0f, 0.0f, "stone"),
	                          VarenFormats::CollisionModelBuilder::Square(20.0f, -5.0f, "stone")};
	oCollision.Build(oCellFile);
	AddWorldRecord(oCellFile);
	m_pFiles->Add("data/c0.vrb", oCellFile);
	// The handlers capture nothing, so they reach the model through this static, which must be set
	// before the cell streams in.
	s_pWorldModel = pModel;
	Varen::TAssetInit::SetHandlers(
	    TMAKEFOUR("twld"),
	    [](void*) {
		    // The handler ignores the record it is passed and takes the block by symbol from the
		    // container being initialised at that moment.
		    void* pBlock = Varen::TAssetInit::GetInitialisingVRB()->GetSymbol("Collision");
		    s_pWorldModel->SetCollision(static_cast<Varen::TModelCollision*>(pBlock));
	    },
	    [](void*) { s_pWorldModel->SetCollision(nullptr); });

	TerrainBuilder oTerrain = MakeTerrain({"data/c0.vrb"});
	// Replaces the StreamedNoModel flag from MakeTerrain; without the collision flag the cell
	// would get no collision instance.
	oTerrain.m_vecRegions[0].m_vecCells[0].m_uiFlags = CellFlag_StreamedModel | CellFlag_Collision;
	ASSERT_TRUE(Create(oTerrain, true, 1));
	m_pTerrain->RequestCell(0, 0, true, false);
	ASSERT_TRUE(Pump());
	ASSERT_EQ(s_vecCalls, (std::vector<std::string>{"L0"}));
	const CellStreamData* pStream = Cell(0)->streamData;
	const ACollisionInstance2* pCollision = static_cast<const ACollisionInstance2*>(pStream->collision.Get());
	ASSERT_NE(pCollision, nullptr);
	ACellBucket* pBucket = m_pTerrain->GetActiveCells().Front();
	EXPECT_TRUE(InsideHeap(pBucket->GetHeap(), pCollision));
	ASSERT_NE(pStream->collisionObject.Get(), nullptr);
	EXPECT_TRUE(InsideHeap(pBucket->GetHeap(), pStream->collisionObject.Get()));
	const ACollisionObject* pObject = static_cast<const ACollisionObject*>(pStream->collisionObject.Get());
	EXPECT_EQ(pObject->GetOwner(), nullptr);
	EXPECT_FALSE(pObject->IsEntity()) << "world geometry";
	CollisionTest::Trace vecTrace = oPhysics.Take();
	int iAdds = 0;
	// rfind with position 0 can match at the start alone, so this counts the events beginning with
	// "add ".
	for (const std::string& rEvent : vecTrace) iAdds += rEvent.rfind("add ", 0) == 0;
	EXPECT_EQ(iAdds, 2) << "both bodies of the cell model";
	// The bodies' owner record is the cell's stream data, of the cell kind.
	const ACollisionOwner* pOwner = static_cast<const ACollisionOwner*>(oPhysics.Body(0)->m_pUserData);
	ASSERT_NE(pOwner, nullptr);
	EXPECT_EQ(pOwner->m_eKind, ACollisionOwnerKind::TerrainCell);
	// A hit body leads back to its cell through this record, so the kind and the pointer have to
	// agree.
	EXPECT_EQ(pOwner->m_pOwner, pStream);

	// The cell unloads while the handlers are still set, since the second one detaches the
	// collision block from the model. They are cleared afterwards because they outlive the test,
	// while the model they use does not.
	m_pTerrain->UnloadAllCells(TTRUE);
	Varen::TAssetInit::SetHandlers(TMAKEFOUR("twld"), nullptr, nullptr);
	vecTrace = oPhysics.Take();
	int iRemoves = 0;
	int iDestroys = 0;
	for (const std::string& rEvent : vecTrace) {
		iRemoves += rEvent.rfind("remove ", 0) == 0;
		iDestroys += rEvent.rfind("destroy ", 0) == 0;
	}
	EXPECT_EQ(iRemoves, 2);
	EXPECT_EQ(iDestroys, 2);
	EXPECT_EQ(pStream->collision.Get(), nullptr);
	EXPECT_EQ(pStream->collisionObject.Get(), nullptr);
	// Deleted after the unload, when no instance or body refers to the model any more.
	Varen::TModel_DX11::Delete(pModel);
}

// The upper edge of the limit: 16 animated meta materials load, while 17 are refused in the table
// of bad files.
TEST_F(ACellBucketTest, SixteenAnimatedMetaMaterialsFitTheCellPools)
{
	// Both managers are locals, so the test unloads the cell itself, before they are destroyed and
	// before the fixture's teardown.
	Varen::TMaterialManager oMetaMaterials;
	AMaterialManager oMaterials;
	m_pFiles->Add("data/c.vrb", CellFile({}, 16));
	ASSERT_TRUE(Create(MakeTerrain({"data/c.vrb"}), true, 1));
	m_pTerrain->RequestCell(0, 0, true, false);
	ASSERT_TRUE(Pump());
	ASSERT_EQ(s_vecCalls, (std::vector<std::string>{"L0"}));
	ACellBucket* pBucket = m_pTerrain->GetActiveCells().Front();
	EXPECT_EQ(pBucket->GetMatInfoPool()->GetUsedList().Size(), 16);
	m_pTerrain->UnloadAllCells(TTRUE);
	EXPECT_TRUE(pBucket->GetMatInfoPool()->IsUsedEmpty());
	EXPECT_TRUE(pBucket->GetUVAnimPool()->IsUsedEmpty());
	EXPECT_TRUE(Errors().empty());
}

// World materials of the drawing kind, without a device.
class TestWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	// The tests cast the terrain's materials to TWorldMaterialHAL without a check, so this has to
	// create that type.
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMesh(); }
};

// Registers meta materials by name before a test creates its terrain, so that the bucket finds
// them when it builds instance materials. The fixture owns the records and their texture arrays;
// the manager just lists them.
class ACellBucketMaterialTest : public TerrainFixture
{
protected:
	void SetUp() override
	{
		TerrainFixture::SetUp();
		// Meta materials managed by name: "five" has five textures, the others one.
		AddMetaMaterial("five", 5);
		AddMetaMaterial("brick", 1);
		AddMetaMaterial("window_a", 1);
	}

	void TearDown() override
	{
		// The base goes down first, so the records outlive the terrain whose materials were built
		// from them.
		TerrainFixture::TearDown();
		for (size_t i = 0; i < m_vecMetas.size(); i++) {
			// Taken off the manager's list before it is freed, so that the manager never lists a
			// deleted record. The texture array is freed separately because it was allocated
			// separately.
			m_oMetaMaterials.RemoveMaterial(m_vecMetas[i]);
			delete[] m_vecMetas[i]->m_pTextures.Get();
			delete m_vecMetas[i];
		}
	}

	void AddMetaMaterial(const char* a_szName, int a_iTextures)
	{
		Varen::TMaterialRecord* pRecord = new Varen::TMaterialRecord();
		pRecord->m_szName = a_szName;
		pRecord->m_iNumTex = a_iTextures;
		// No textures are put into the references; these tests look at the number of stages and
		// their settings.
		pRecord->m_pTextures = new Varen::TTextureRef[a_iTextures]();
		m_oMetaMaterials.AddMaterial(pRecord);
		m_vecMetas.push_back(pRecord);
	}

	// Valid only while the cell is loaded, as the list is in the streamed file and the instance's
	// pointer is null otherwise.
	InstanceMaterialEntry& Entry(int a_iInstance, int a_iEntry) const
	{
		return Cell(0)->instances.Get()[a_iInstance].materials->entries.Get()[a_iEntry];
	}
	TWorldMaterialHAL* Material(int a_iInstance, int a_iEntry) const
	{
		return static_cast<TWorldMaterialHAL*>(Entry(a_iInstance, a_iEntry).material.Get());
	}

	TestWorldShader m_oShader;
	Varen::TMaterialManager m_oMetaMaterials;
	std::vector<Varen::TMaterialRecord*> m_vecMetas;
};

// Sets up ten instances of different kinds over three lists, then compares the material pointers:
// equal pointers mean a shared material. After that it checks how the name of an entry shapes its
// stages, and that the pool is full again after the unload.
TEST_F(ACellBucketMaterialTest, InstanceMaterialsAreSharedByKindAndBuiltByName)
{
	const uint32_t uiList = InstanceFlags_StreamedMaterials;
	const uint32_t uiLitBuilding = InstanceType_Building | InstanceFlags_LightMapped | uiList;
	// The pairs below use these positions: 0 and 1 are lit buildings, 2 and 3 plain buildings, 4 a
	// tree, 5 and 6 landmarks, 7 a glowing toggle, 8 a plain toggle and 9 the building with five
	// textures.
	std::vector<TerrainBuilder::InstanceSpec> vecInstances = {
		BucketInstance(uiLitBuilding, "lit"),
		BucketInstance(uiLitBuilding, "lit"),
		BucketInstance(InstanceType_Building | uiList, "plain"),
		BucketInstance(InstanceType_Building | uiList, "plain"),
		BucketInstance(InstanceType_Tree | uiList, "plain"),
		BucketInstance(InstanceType_Landmark | uiList, "plain"),
		BucketInstance(InstanceType_Landmark | uiList, "plain"),
		BucketInstance(InstanceType_ToggleVis | InstanceFlags_GlowOnVisToggle | uiList, "plain"),
		BucketInstance(InstanceType_ToggleVis | uiList, "plain"),
		BucketInstance(uiLitBuilding, "five"),
	};
	m_pFiles->Add("data/c.vrb", CellFile({{"lit", {{"brick", "lm0"}, {"window_a", "lm0"}}},
	                                      {"plain", {{"bark", ""}, {"transp_glass", ""}}},
	                                      {"five", {{"five", "lm0"}}}}));
	ASSERT_TRUE(Create(MakeTerrain({"data/c.vrb"}, {vecInstances}), true, 1));
	m_pTerrain->RequestCell(0, 0, true, false);
	ASSERT_TRUE(Pump());
	ACellBucket* pBucket = m_pTerrain->GetActiveCells().Front();
	// Instances sharing one list share its records: the materials are looked at after each set-up.
	std::vector<std::vector<TWorldMaterialHAL*>> vecMaterials;
	for (int i = 0; i < int(vecInstances.size()); i++) {
		pBucket->SetupInstanceMaterials(&Cell(0)->instances.Get()[i]);
		vecMaterials.push_back({Material(i, 0)});
		// Instances 0 to 8 have two entries. The list of number 9 has one, so reading a second
		// would run past it.
		if (i < 9) vecMaterials.back().push_back(Material(i, 1));
	}
	for (auto& rRow : vecMaterials)
		for (TWorldMaterialHAL* pMaterial : rRow) EXPECT_NE(pMaterial, nullptr);

	// (instance, entry, instance, entry, shared)
	struct Pair
	{
		int m_iA, m_iEntryA, m_iB, m_iEntryB;
		bool m_bShared;
	};
	const Pair aPairs[] = {
		{0, 0, 1, 0, false}, // a light-mapped building never shares a plain material
		{0, 1, 1, 1, true},  // but does share a window
		{2, 0, 3, 0, true},  // unlit buildings share
		{2, 0, 4, 0, true},  // a tree shares with them
		{5, 0, 6, 0, false}, // landmarks never share
		{5, 0, 2, 0, false},
		{7, 0, 2, 0, false}, // a glowing toggle never shares
		{8, 0, 2, 0, true},
	};
	// The row {0, 1, 1, 1, true}, for example, compares entry 1 of instance 0 with entry 1 of
	// instance 1, the "window_a" of both lit buildings.
	for (const Pair& rPair : aPairs) {
		EXPECT_EQ(vecMaterials[rPair.m_iA][rPair.m_iEntryA] == vecMaterials[rPair.m_iB][rPair.m_iEntryB], rPair.m_bShared)
		    << rPair.m_iA << "." << rPair.m_iEntryA << " / " << rPair.m_iB << "." << rPair.m_iEntryB;
	}

	TWorldMaterialHAL* pWindow = vecMaterials[0][1];
	// The sphere map, the one meta texture and "lm0" would make three, yet a window has two
	// stages.
	EXPECT_EQ(pWindow->GetTextureNum(), 2);
	EXPECT_EQ(pWindow->GetTexCoordGen(0), TWorldMaterialHAL::TEXCOORDGEN_ENVIRONMENT) << "the sphere map first";
	EXPECT_EQ(pWindow->GetMultiPassBlendType(0), 8);
	EXPECT_EQ(pWindow->GetTexCoordGen(1), TWorldMaterialHAL::TEXCOORDGEN_STREAM);
	EXPECT_EQ(pWindow->GetMultiPassBlendType(1), 9);
	EXPECT_EQ(pWindow->GetBlendMode(), 12);
	EXPECT_NE(pWindow->GetFlags() & 0x400u, 0u) << "glass";

	TWorldMaterialHAL* pLit = vecMaterials[0][0];
	// "brick" has one texture of its own. Stage 0 reading UV stream 1 shows that the light map has
	// moved in front of it.
	EXPECT_EQ(pLit->GetUVStream(0), 1) << "the light map swapped to stage 0";
	EXPECT_EQ(pLit->GetMultiPassBlendType(0), 19);
	TWorldMaterialHAL* pTransparent = vecMaterials[2][1];
	EXPECT_EQ(pTransparent->GetTextureNum(), 1);
	EXPECT_EQ(pTransparent->GetBlendMode(), 1);
	EXPECT_EQ(pTransparent->GetTexCoordGen(0), TWorldMaterialHAL::TEXCOORDGEN_ENVIRONMENT);

	// Five textures and a light map: the sixth stage is refused.
	EXPECT_EQ(vecMaterials[9][0]->GetTextureNum(), ACellBucket::MAX_STAGES);
	// Five textures and the light map ask for 5 + 1 = 6 stages. The excess costs one error line
	// and one stage; the material itself is still built.
	ASSERT_EQ(Errors().size(), 1u) << Errors()[0] << " / " << Errors().back();
	EXPECT_NE(Errors()[0].find("five"), std::string::npos);

	EXPECT_LT(m_pTerrain->GetNumFreeMaterials(), ATerrain2::MAX_MATERIALS);
	m_pTerrain->UnloadAllCells(TTRUE);
	EXPECT_EQ(m_pTerrain->GetNumFreeMaterials(), ATerrain2::MAX_MATERIALS);
	// The materials belong to the terrain's pool, so these pointers remain good after the unload.
	// Their names came from the file in the bucket's heap, which is gone.
	EXPECT_EQ(vecMaterials[0][0]->GetName(), nullptr) << "no name left pointing into the unloaded file";
	EXPECT_TRUE(vecMaterials[0][0]->IsCreated()) << "ready for its next use";
}

// A landmark is used because it never shares a material, so its set-up has to ask the pool for a
// new one.
TEST_F(ACellBucketMaterialTest, AnEmptyMaterialPoolIsRefusedCleanly)
{
	m_pFiles->Add("data/c.vrb", CellFile({{"plain", {{"bark", ""}}}}));
	ASSERT_TRUE(Create(MakeTerrain({"data/c.vrb"}, {{BucketInstance(InstanceType_Landmark | InstanceFlags_StreamedMaterials, "plain")}}),
	                   true, 1));
	m_pTerrain->RequestCell(0, 0, true, false);
	ASSERT_TRUE(Pump());
	// The entries are kept so that they can be handed back, which brings the free count to
	// MAX_MATERIALS again at the end.
	std::vector<ATerrain2::MaterialEntry*> vecTaken;
	while (m_pTerrain->GetNumFreeMaterials() > 0) vecTaken.push_back(m_pTerrain->AllocMaterial());
	{
		// Records the pool's assert so that the test can look for it by the text of its condition
		// and carry on.
		VarenTest::AssertCapture oCapture;
		m_pTerrain->GetActiveCells().Front()->SetupInstanceMaterials(&Cell(0)->instances.Get()[0]);
		EXPECT_TRUE(oCapture.Saw("m_oFreeList.IsEmpty()"));
	}
	// A failed allocation must leave null in the entry, not a stale pointer.
	EXPECT_EQ(Entry(0, 0).material.Get(), nullptr);
	for (ATerrain2::MaterialEntry* pEntry : vecTaken) m_pTerrain->FreeMaterial(pEntry);
	EXPECT_EQ(m_pTerrain->GetNumFreeMaterials(), ATerrain2::MAX_MATERIALS);
}

// Gives cell 0 a hand-made model with four named materials and cell 1 none. Cell 0 must get its
// instance, visibility and corrected materials, while cell 1 fails alone with one error.
TEST_F(ACellBucketMaterialTest, ACellModelGetsItsInstanceAndItsMaterialsFixedByName)
{
	GameRenderTest::TestRender oRender;
	ASSERT_TRUE(oRender.Create());
	// The model of cell 0; cell 1's model is not loaded.
	Varen::TModel_DX11* pModel = GameRenderTest::MakeRecordingModel("cell_0_0.txs", 0);
	const char* aszMaterials[] = {"transp_a", "sticker_arrow_b", "brick", "plain"};
	std::vector<TWorldMaterialHAL*> vecMaterials;
	std::vector<Varen::TWorldMesh*> vecMeshes;
	Varen::TMesh** ppMeshes = new Varen::TMesh*[4];
	for (int i = 0; i < 4; i++) {
		TWorldMaterialHAL* pMaterial = new TWorldMaterialHAL();
		pMaterial->SetName(aszMaterials[i]);
		pMaterial->SetTextureNum(2);
		pMaterial->SetUVStream(0, 0);
		// Only "brick" reads UV stream 1 on its second stage, the mark of a light map. "plain" has
		// stream 0 on both stages and so must come out unchanged.
		pMaterial->SetUVStream(1, i == 2 ? 1 : 0);
		Varen::TWorldMesh* pMesh = m_oShader.CreateMesh(nullptr);
		pMesh->SetMaterial(pMaterial, TFALSE);
		ppMeshes[i] = pMesh;
		vecMaterials.push_back(pMaterial);
		vecMeshes.push_back(pMesh);
	}
	pModel->GetLOD(0).m_ppMeshes = ppMeshes;
	pModel->GetLOD(0).m_iMeshCount = 4;

	TerrainBuilder oTerrain = MakeTerrain({"data/c0.vrb", "data/c1.vrb"});
	for (auto& rCell : oTerrain.m_vecRegions[0].m_vecCells) rCell.m_uiFlags = CellFlag_StreamedModel;
	RecordImage oCellFile = CellFile({});
	AddWorldRecord(oCellFile);
	m_pFiles->Add("data/c0.vrb", oCellFile);
	m_pFiles->Add("data/c1.vrb", CellFile({}));
	s_pWorldModel = pModel;
	// The model has to hold the cell's record, as the visibility is taken from the first world in
	// it; the second handler drops it before the file's memory goes.
	Varen::TAssetInit::SetHandlers(TMAKEFOUR("twld"), [](void* a_pRecord) { s_pWorldModel->SetAssetRecord(a_pRecord); },
	                               [](void*) { s_pWorldModel->SetAssetRecord(nullptr); });
	// Two buckets let both cells load at once, so the refusal of cell 1 cannot be put down to a
	// lack of buckets.
	ASSERT_TRUE(Create(oTerrain, true, 2));
	m_pTerrain->RequestCell(0, 0, true, false);
	m_pTerrain->RequestCell(0, 1, true, false);
	ASSERT_TRUE(Pump());
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"L0"}));
	ASSERT_EQ(Errors().size(), 1u);
	EXPECT_NE(Errors()[0].find("cell_1_0.txs"), std::string::npos) << Errors()[0];
	EXPECT_EQ(Cell(1)->m_uiFlags & 0xFFFF0000u, 0u);

	const CellStreamData* pStream = Cell(0)->streamData;
	Varen::TModelInstance* pInstance = static_cast<Varen::TModelInstance*>(pStream->modelInstance.Get());
	ASSERT_NE(pInstance, nullptr);
	EXPECT_EQ(pModel->GetInstanceCount(), 1);
	// m_f41 is row 4, column 1, so in a flat matrix of 16 values it is element 3 * 4 + 0 = 12, the
	// x translation.
	EXPECT_FLOAT_EQ(pInstance->GetTransform().GetMatrix().m_f41, Cell(0)->transform.Get()[12]);
	EXPECT_EQ(pStream->collision.Get(), nullptr) << "no collision without flag 0x8";
	const Varen::TWorldVIS* pVIS = static_cast<const Varen::TWorldVIS*>(pStream->worldVis.Get());
	ASSERT_NE(pVIS, nullptr) << "from the first world of the model's record";
	EXPECT_EQ(pVIS->GetWorld()->m_iNumCells, 1);
	EXPECT_TRUE(InsideHeap(m_pTerrain->GetActiveCells().Front()->GetHeap(), pVIS));

	// The material started with two stages; the "transp" name cuts it to one, mapped by the
	// environment.
	EXPECT_EQ(vecMaterials[0]->GetTextureNum(), 1);
	EXPECT_EQ(vecMaterials[0]->GetBlendMode(), 1);
	EXPECT_EQ(vecMaterials[0]->GetTexCoordGen(0), TWorldMaterialHAL::TEXCOORDGEN_ENVIRONMENT);
	EXPECT_EQ(vecMaterials[1]->GetTextureNum(), 1);
	EXPECT_NE(vecMaterials[1]->GetFlags() & 0x1u, 0u);
	EXPECT_EQ(vecMaterials[2]->GetUVStream(0), 1) << "the light map swapped to stage 0";
	EXPECT_EQ(vecMaterials[2]->GetMultiPassBlendType(0), 19);
	EXPECT_EQ(vecMaterials[3]->GetTextureNum(), 2) << "other names keep their stages";
	EXPECT_EQ(vecMaterials[3]->GetUVStream(1), 0);

	// Unloaded with the handlers still in place, so that the model lets go of the record inside
	// the file.
	m_pTerrain->UnloadAllCells(TTRUE);
	Varen::TAssetInit::SetHandlers(TMAKEFOUR("twld"), nullptr, nullptr);
	EXPECT_EQ(pStream->modelInstance.Get(), nullptr);
	EXPECT_EQ(pStream->worldVis.Get(), nullptr);
	EXPECT_EQ(pModel->GetInstanceCount(), 0);

	// The test owns the mesh array, so the LOD is emptied before the model is deleted.
	pModel->GetLOD(0).m_ppMeshes = nullptr;
	pModel->GetLOD(0).m_iMeshCount = 0;
	Varen::TModel_DX11::Delete(pModel);
	for (Varen::TWorldMesh* pMesh : vecMeshes) {
		// Each mesh lets go of its material first, because the materials are deleted after the
		// meshes by the test itself.
		pMesh->SetMaterial(nullptr, TFALSE);
		delete pMesh;
	}
	delete[] ppMeshes;
	for (TWorldMaterialHAL* pMaterial : vecMaterials) delete pMaterial;
}

} // namespace
} // namespace TerrainTest
