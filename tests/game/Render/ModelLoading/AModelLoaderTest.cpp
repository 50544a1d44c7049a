// Models of containers written by the skin-model writer, built by the game's loader on the
// headless device. Containers load into the low test arena, which poisons everything outside
// their blocks: a read outside a record shows under the sanitizers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelManager.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "game/Shaders/AStaticInstanceShader/AStaticInstanceMesh.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using VarenFormats::ModelWriter;
using VarenFormats::SkinModelWriter;
using Varen::TMaterial;
using Varen::TModel;

typedef ModelWriter::LODDesc LODDesc;
typedef ModelWriter::MeshDesc MeshDesc;

// A mesh of one sub mesh: a quad of the material, its four vertices on bone 0.
MeshDesc Quad(const std::string& a_strMaterial)
{
	// The sub mesh covers the whole mesh, so both vertex counts are 4 and both index counts 6. The
	// malformed cases below work by changing just one number of such a pair. The six indices are
	// two triangles that share the edge from 0 to 2.
	MeshDesc oMesh;
	oMesh.m_uiVertexCount = 4;
	oMesh.m_uiSubVertices = 4;
	oMesh.m_uiIndexCount = 6;
	oMesh.m_uiSubIndices = 6;
	oMesh.m_uiSubMeshCount = 1;
	oMesh.m_uiBoneCount = 1;
	oMesh.m_strMaterial = a_strMaterial;
	oMesh.m_vecVertices = SkinModelWriter::Vertices({SkinTest::SkinVertex(0, 0, 0, 0), SkinTest::SkinVertex(0, 1, 0, 0),
	                                                 SkinTest::SkinVertex(1, 1, 0, 0), SkinTest::SkinVertex(1, 0, 0, 0)});
	oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3};
	return oMesh;
}

// A UV function of 0 leaves the pass without animation or sphere map.
SkinModelWriter::Pass Pass(int a_iTevMode, const std::string& a_strTexture, int a_iUVFunction = 0)
{
	SkinModelWriter::Pass oPass;
	oPass.m_iTevMode = a_iTevMode;
	oPass.m_strTexture = a_strTexture;
	oPass.m_iUVFunction = a_iUVFunction;
	return oPass;
}

// Textures "stone" (no alpha), "glass" (R8G8B8A8) and "ice" (BC3); meta materials "stone"
// (no skin settings) and "painted" (skin settings: four passes, the second scrolling, the
// third a sphere map, blend mode 3 on pass 0, alpha table 0, back faces culled).
void AddMaterials(SkinModelWriter& a_rWriter)
{
	a_rWriter.AddTexture(SkinModelWriter::Solid("stone", 0xFF808080));
	SkinModelWriter::Texture oGlass = SkinModelWriter::Solid("glass", 0x80FFFFFF);
	oGlass.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	a_rWriter.AddTexture(oGlass);
	SkinModelWriter::Texture oIce = SkinModelWriter::Solid("ice", 0x80FFFFFF);
	oIce.m_uiFormat = SkinModelWriter::FORMAT_BC3;
	a_rWriter.AddTexture(oIce);
	SkinModelWriter::Material oStone;
	oStone.m_strName = "stone";
	// Flags of 0 mark a material without skin settings. The painted material below keeps the
	// writer's default flags, and its passes are therefore used.
	oStone.m_uiFlags = 0;
	oStone.m_vecTextures = {"stone"};
	oStone.m_vecPasses = {Pass(0, "stone")};
	a_rWriter.AddMaterial(oStone);
	SkinModelWriter::Material oPainted;
	oPainted.m_strName = "painted";
	// Selector 4 is what the loader turns into alpha order table 0, as the test of the skin
	// settings expects.
	oPainted.m_iOrderTable = 4;
	oPainted.m_uiBlend = 2;
	oPainted.m_vecTextures = {"stone"};
	// The texture "missing" is never added to the container, so the last pass shows what a failed
	// texture lookup leaves in its stage.
	oPainted.m_vecPasses = {Pass(0, "stone"), Pass(1, "glass", AMaterialManager::AUVFunctionType_UVOffset),
	                        Pass(2, "ice", AMaterialManager::AUVFunctionType_SphereMap), Pass(12, "missing")};
	oPainted.m_vecPasses[0].m_iBlendMode = 3;
	a_rWriter.AddMaterial(oPainted);
	// These two have a texture but neither passes nor skin settings, so any blending they get can
	// come only from the format of the texture.
	for (const char* szName : {"glass", "ice"}) {
		SkinModelWriter::Material oClear;
		oClear.m_strName = std::string("clear_") + szName;
		oClear.m_uiFlags = 0;
		oClear.m_vecTextures = {szName};
		a_rWriter.AddMaterial(oClear);
	}
}

// A container of the materials and one model of the LODs.
std::vector<uint8_t> Container(const std::string& a_strModel, const std::vector<LODDesc>& a_rLODs,
                               std::vector<SkinModelWriter::Material> a_vecExtra = {})
{
	SkinModelWriter oWriter;
	// The materials come first, which puts the "stone" texture record at the front of the section.
	// The overlapping skeleton test further down builds its container in the same order and
	// depends on it.
	AddMaterials(oWriter);
	for (const SkinModelWriter::Material& rMaterial : a_vecExtra) oWriter.AddMaterial(rMaterial);
	oWriter.Models().SetModelName(a_strModel);
	oWriter.Models().Model(a_rLODs);
	return oWriter.Finish();
}

LODDesc LOD(std::vector<MeshDesc> a_vecMeshes)
{
	LODDesc oLOD;
	oLOD.m_vecMeshes = std::move(a_vecMeshes);
	return oLOD;
}

class ModelLoaderTest : public SkinTest::SkinDeviceTest
{
protected:
	void SetUp() override
	{
		// The base class brings up the device and the texture manager, and the loader needs both
		// before any container is loaded.
		SkinDeviceTest::SetUp();
		m_pMaterials = new AMaterialManager;
		m_pLoader = new AModelLoader;
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
	}

	void TearDown() override
	{
		// Unloading the containers drops the models and their meshes, and each mesh releases its
		// material. Only then can the loader's count be expected to be 0, and only then may the
		// loader and the material manager go.
		m_pContainers.reset();
		if (m_pLoader != nullptr) {
			EXPECT_EQ(m_pLoader->GetNumUsedMaterials(), 0) << "every material went with its meshes";
		}
		delete m_pLoader;
		delete m_pMaterials;
		SkinDeviceTest::TearDown();
	}

	TModel* Load(const std::vector<uint8_t>& a_rBytes, const char* a_szModel)
	{
		EXPECT_NE(m_pContainers->LoadAndInit(a_rBytes), nullptr);
		// The handle that FindModel returns ends with this statement, so the raw pointer keeps
		// nothing alive. It is good only while the container stays in m_pContainers.
		return Varen::TModelManager::GetSingleton()->FindModel(a_szModel).Get();
	}

	static TMaterial* MaterialOf(TModel* a_pModel, int a_iLOD, int a_iMesh)
	{
		return a_pModel->GetLOD(a_iLOD).GetMesh(a_iMesh)->GetMaterial();
	}

	// Gives 0 for a material without an entry, so a freed material and one the loader never made
	// look the same here.
	int References(const TMaterial* a_pMaterial) const
	{
		const AModelLoader::MaterialEntry* pEntry = m_pLoader->FindEntry(a_pMaterial);
		return pEntry != nullptr ? pEntry->m_iRefCount : 0;
	}

	AMaterialManager* m_pMaterials = nullptr;
	AModelLoader* m_pLoader = nullptr;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
};

TEST_F(ModelLoaderTest, MeshesOfOneContainerShareTheirMaterialAndTheLastReleaseFreesIt)
{
	// Three meshes over two levels name two materials: stone is used twice in level 0 and painted
	// once in level 1. That gives two loader materials, with two references on stone.
	TModel* pCrate = Load(Container("crate.txs", {LOD({Quad("stone"), Quad("stone")}), LOD({Quad("painted")})}), "crate.txs");
	ASSERT_NE(pCrate, nullptr);
	ASSERT_EQ(pCrate->GetLODCount(), 2);
	ASSERT_EQ(pCrate->GetLOD(0).GetMeshCount(), 2);
	EXPECT_TRUE(pCrate->GetLOD(0).GetMesh(0)->IsA(&TGetClass(ASkinMeshHAL)));
	TMaterial* pStone = MaterialOf(pCrate, 0, 0);
	ASSERT_NE(pStone, nullptr);
	EXPECT_EQ(MaterialOf(pCrate, 0, 1), pStone);
	EXPECT_EQ(References(pStone), 2);
	// The loader puts "ss_" before the name of the meta material, while the meta material itself
	// is still found by the plain name.
	EXPECT_STREQ(pStone->GetName(), "ss_stone");
	EXPECT_EQ(pStone->GetTexture(0), m_pTextures->FindTexture("stone"));
	EXPECT_EQ(static_cast<ASkinMaterialHAL*>(pStone)->GetBlendMode(), 0);
	EXPECT_EQ(static_cast<ASkinMaterialHAL*>(pStone)->GetMetaMaterial(),
	          Varen::TMaterialManager::GetSingleton()->FindMaterial("stone"));
	EXPECT_EQ(m_pLoader->GetNumUsedMaterials(), 2);

	// The same names in a second container make materials of its own.
	TModel* pOther = Load(Container("other.txs", {LOD({Quad("stone")})}), "other.txs");
	ASSERT_NE(pOther, nullptr);
	TMaterial* pOtherStone = MaterialOf(pOther, 0, 0);
	EXPECT_NE(pOtherStone, pStone);
	EXPECT_EQ(References(pOtherStone), 1);
	EXPECT_EQ(References(pStone), 2);

	// A mesh that lets go of a loader material releases one reference; a material the loader
	// did not make is left alone.
	pCrate->GetLOD(0).GetMesh(0)->OnDestroy();
	EXPECT_EQ(References(pStone), 1);
	ASkinMaterialHAL oForeign;
	AModelLoader::ReleaseMaterial(&oForeign);
	// Still stone and painted of the first container and stone of the second: giving up one
	// reference freed nothing, and the foreign material was never counted.
	EXPECT_EQ(m_pLoader->GetNumUsedMaterials(), 3);
}

TEST_F(ModelLoaderTest, SkinSettingsFillThePassesAndAlphaTexturesBlend)
{
	TModel* pModel = Load(Container("crate.txs", {LOD({Quad("painted"), Quad("clear_glass"), Quad("clear_ice")})}),
	                      "crate.txs");
	ASSERT_NE(pModel, nullptr);
	ASkinMaterialHAL* pPainted = ASkinMaterialHAL::Cast(MaterialOf(pModel, 0, 0));
	ASSERT_NE(pPainted, nullptr);
	ASSERT_EQ(pPainted->GetTextureNum(), 4);
	// A null name stands for the texture that was not in the container; its stage must hold the
	// manager's invalid texture instead of staying empty.
	const char* const aszTextures[4] = {"stone", "glass", "ice", nullptr};
	for (int i = 0; i < 4; i++) {
		Varen::TTexture* pExpected =
		    aszTextures[i] != nullptr ? m_pTextures->FindTexture(aszTextures[i]) : m_pTextures->GetInvalidTexture();
		EXPECT_EQ(pPainted->GetTexture(i), pExpected) << "stage " << i;
	}
	EXPECT_EQ(pPainted->GetTevMode(1), 1);
	EXPECT_EQ(pPainted->GetTevMode(3), 12);
	EXPECT_EQ(pPainted->GetTexCoordGen(2), ASkinMaterialHAL::TEXCOORD_SPHERE_MAP) << "UV function 4: the sphere map";
	EXPECT_EQ(pPainted->GetTexCoordGen(1), ASkinMaterialHAL::TEXCOORD_MESH) << "scrolling comes from the animation";
	EXPECT_TRUE(pPainted->GetFlags() & ASkinMaterial::SKINFLAG_SPHEREMAP);
	EXPECT_EQ(pPainted->GetFlags() & Varen::TMaterial::FLAGS_FIELD_MASK, 0x4u) << "blend field 2: back faces culled";
	EXPECT_EQ(pPainted->GetBlendMode(), 3);
	EXPECT_EQ(pPainted->GetOrderTable(), m_pShader->GetAlphaOrderTable(0)) << "selector 4";
	// Info records are made by the material create hook, which this test does not install. The
	// next test but one installs it and expects the opposite.
	EXPECT_EQ(pPainted->GetUserData(), nullptr) << "no info record was made for the meta material";

	// R8G8B8A8 and BC3 textures carry alpha: their materials blend (mode 1).
	for (int i = 1; i <= 2; i++) {
		// Meshes 1 and 2 are clear_glass and clear_ice. Neither has skin settings, so mode 1 and
		// the alpha table follow from the texture alone.
		ASkinMaterialHAL* pClear = ASkinMaterialHAL::Cast(MaterialOf(pModel, 0, i));
		EXPECT_EQ(pClear->GetBlendMode(), 1) << i;
		EXPECT_EQ(pClear->GetOrderTable(), m_pShader->GetAlphaOrderTable(0)) << i;
	}
}

Varen::TMaterialRecord* MakeInfoRecord(Varen::TMaterialRecord* a_pRecord, void*)
{
	// The result is dropped on purpose: the manager keeps the info record, and the loader finds it
	// later through the meta material. The hook must hand back the record it was given.
	AMaterialManager::GetSingleton()->GetOrCreateMaterialInfo(a_pRecord, nullptr, nullptr);
	return a_pRecord;
}

// The unused pointer comes first here but last in MakeInfoRecord, so the two hooks cannot share a
// signature.
void ReleaseInfoRecord(void*, Varen::TMaterialRecord* a_pRecord)
{
	AMaterialManager::GetSingleton()->ReleaseMaterialInfo(a_pRecord, nullptr);
}

// With the material hooks a region installs, the scrolling material gets its info record.
TEST_F(ModelLoaderTest, MaterialsTakeTheInfoRecordOfTheirMetaMaterial)
{
	// Meta materials are created while the container loads, so both hooks must be in place before
	// Load.
	Varen::TMaterialManager::SetCreateHook(&MakeInfoRecord, nullptr);
	Varen::TMaterialManager::SetDestroyHook(&ReleaseInfoRecord, nullptr);
	TModel* pModel = Load(Container("crate.txs", {LOD({Quad("painted")})}), "crate.txs");
	Varen::TMaterialManager::SetCreateHook(nullptr, nullptr);
	ASSERT_NE(pModel, nullptr);
	TMaterial* pPainted = MaterialOf(pModel, 0, 0);
	AMaterialInfo* pInfo = m_pMaterials->FindMaterialInfo(Varen::TMaterialManager::GetSingleton()->FindMaterial("painted"), nullptr);
	ASSERT_NE(pInfo, nullptr);
	EXPECT_EQ(pPainted->GetUserData(), pInfo);
	// The container goes while the destroy hook is still installed. With the hook taken off first,
	// nothing would release the info record and the common pool would not be empty below. The
	// reset in TearDown then finds nothing left to do.
	m_pContainers.reset();
	Varen::TMaterialManager::SetDestroyHook(nullptr, nullptr);
	EXPECT_TRUE(m_pMaterials->GetCommonInfoPool().IsUsedEmpty());
}

TEST_F(ModelLoaderTest, LongNamesKeyWholeAndNameTheMaterialInThirtyOneCharacters)
{
	const std::string strForty = "a_material_name_of_forty_characters_long";
	ASSERT_EQ(strForty.size(), 40u);
	// Longer than the entry's key: cut the same way wherever it is compared, so still shared.
	const std::string strSeventy = strForty + "_and_thirty_more_characters_beyond";
	SkinModelWriter::Material oForty;
	oForty.m_strName = strForty;
	oForty.m_vecTextures = {"stone"};
	SkinModelWriter::Material oSeventy = oForty;
	oSeventy.m_strName = strSeventy;
	// The engine's resource record of the seventy-character meta material reports its name.
	VarenTest::AssertCapture oCapture;
	// The last two meshes share the longer name, while the first uses the shorter one that it
	// begins with.
	TModel* pModel = Load(Container("crate.txs", {LOD({Quad(strForty), Quad(strSeventy), Quad(strSeventy)})}, {oForty, oSeventy}),
	                      "crate.txs");
	ASSERT_NE(pModel, nullptr);
	TMaterial* pForty = MaterialOf(pModel, 0, 0);
	ASSERT_NE(pForty, nullptr);
	EXPECT_EQ(m_pLoader->FindEntry(pForty)->m_szName, "ss_" + strForty);
	// The entry keeps all 43 characters, prefix included, but the material has room for 31: "ss_"
	// and the first 28 of the name.
	EXPECT_EQ(std::string(pForty->GetName()), ("ss_" + strForty).substr(0, 31));
	TMaterial* pSeventy = MaterialOf(pModel, 0, 1);
	EXPECT_EQ(MaterialOf(pModel, 0, 2), pSeventy);
	// Both materials have the same 31-character name, since the longer name begins with the
	// shorter. Exactly two references here show that sharing goes by the entry's key; by the
	// material's name, all three meshes would have shared one.
	EXPECT_EQ(References(pSeventy), 2);
}

TEST_F(ModelLoaderTest, ANonZeroKindWordStopsTheLoadAtItsLevel)
{
	LODDesc oBad = LOD({Quad("stone")});
	oBad.m_uiUnsupported = 1;
	TModel* pModel = Load(Container("crate.txs", {LOD({Quad("stone")}), oBad, LOD({Quad("stone")})}), "crate.txs");
	ASSERT_NE(pModel, nullptr);
	EXPECT_EQ(pModel->GetLOD(0).GetMeshCount(), 1) << "levels before it stay built";
	EXPECT_EQ(pModel->GetLOD(1).GetMeshCount(), 0);
	// Level 2 is sound but comes after the refused one, and the load does not go on to it.
	EXPECT_EQ(pModel->GetLOD(2).GetMeshCount(), 0);
	EXPECT_FALSE(AModelLoader::VRBLoadCallback(nullptr, pModel)) << "stand-alone model files are refused";
}

// Counts and pointers of the records are checked before anything is built: a model that fails
// gets no mesh and no material, and nothing outside the container is read.
TEST_F(ModelLoaderTest, MalformedRecordsRefuseTheModel)
{
	struct Case
	{
		const char* m_szName;
		// Gets the two sound levels and an empty list of extra materials, and spoils one thing in
		// them. The lambdas capture nothing, which is what lets them convert to this plain
		// function pointer.
		void (*m_fnBreak)(std::vector<LODDesc>&, std::vector<SkinModelWriter::Material>&);
		// True where the model is still registered under its name, only without meshes. The
		// pointer is used after the comparison, so a case with false would need its own path
		// through the loop.
		bool m_bModelMade;
	};
	// Each case goes just past a limit. The quad has vertices 0 to 3, so index 4 is the first bad
	// one; 31 bones are one over 30; 70000 indices exceed the 65535 that 16 bits can count.
	const Case aCases[] = {
	    {"over 30 bones", [](auto& a_r, auto&) { a_r[0].m_vecMeshes[0].m_uiBoneCount = 31; }, true},
	    {"a bone past the skeleton",
	     [](auto& a_r, auto&) {
		     a_r[0].m_vecMeshes[0].m_uiBoneCount = 2;
		     // The count agrees with the list of two bones, so it is bone 3 itself that must be
		     // refused.
		     a_r[0].m_vecMeshes[0].m_vecBones = {0, 3};
	     },
	     true},
	    {"sub-mesh vertices past the buffer", [](auto& a_r, auto&) { a_r[0].m_vecMeshes[0].m_uiVertexCount = 3; }, true},
	    {"an index not below the vertex count", [](auto& a_r, auto&) { a_r[0].m_vecMeshes[0].m_vecIndices[5] = 4; }, true},
	    {"a dangling index list", [](auto& a_r, auto&) { a_r[0].m_vecMeshes[0].m_bDanglingIndices = true; }, true},
	    {"more indices than 16 bits count", [](auto& a_r, auto&) { a_r[0].m_vecMeshes[0].m_uiSubIndices = 70000; }, true},
	    {"a mesh count that is not the sum", [](auto& a_r, auto&) { a_r[1].m_iMeshCountOverride = 2; }, true},
	    {"five passes of skin settings",
	     [](auto&, auto& a_rExtra) {
		     SkinModelWriter::Material oWide;
		     oWide.m_strName = "wide";
		     // One pass more than the four a skin material takes. Every pass is valid by itself,
		     // so only their number can be the reason.
		     oWide.m_vecPasses.assign(5, Pass(0, "stone"));
		     a_rExtra.push_back(oWide);
	     },
	     true},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		std::vector<LODDesc> vecLODs = {LOD({Quad("stone")}), LOD({Quad("stone")})};
		std::vector<SkinModelWriter::Material> vecExtra;
		rCase.m_fnBreak(vecLODs, vecExtra);
		// The extra material goes on the mesh of level 1 and level 0 stays sound. That level 0
		// gets no mesh either shows that all levels are checked before the first is built.
		if (!vecExtra.empty()) vecLODs[1].m_vecMeshes[0].m_strMaterial = vecExtra[0].m_strName;
		// The list really holds 70000 entries, all of them the valid index 0. Otherwise the case
		// could fail because the list runs out and not because of the count.
		if (vecLODs[0].m_vecMeshes[0].m_uiSubIndices == 70000) vecLODs[0].m_vecMeshes[0].m_vecIndices.assign(70000, 0);
		VarenTest::AssertCapture oCapture;
		TModel* pModel = Load(Container("broken.txs", vecLODs, vecExtra), "broken.txs");
		ASSERT_EQ(pModel != nullptr, rCase.m_bModelMade);
		EXPECT_EQ(pModel->GetLOD(0).GetMeshCount(), 0);
		EXPECT_EQ(pModel->GetLOD(1).GetMeshCount(), 0);
		EXPECT_EQ(m_pLoader->GetNumUsedMaterials(), 0);
		EXPECT_TRUE(oCapture.Saw("bSound"));
		// Every case names its model "broken.txs", so the old container must be gone or the next
		// FindModel could return the previous model.
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
	}

	// Headers with no level or more than the model holds are refused before the loader runs.
	for (uint32_t uiLODs : {0u, 6u}) {
		SkinModelWriter oWriter;
		AddMaterials(oWriter);
		oWriter.Models().SetModelName("broken.txs");
		const uint32_t uiHeader = oWriter.Models().Model({LOD({Quad("stone")})});
		// Overwrites the level count in the finished header, because the writer itself takes the
		// count from the list of levels it is given.
		oWriter.Models().Builder().PatchWord(oWriter.Models().Section(), uiHeader + 4, uiLODs);
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(Load(oWriter.Finish(), "broken.txs"), nullptr) << uiLODs << " levels";
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
	}

	// Found by fuzzing: binding a skeleton that lay on a texture record wrote the keyframe
	// library over the texture's run-time fields, and the texture's view was lost.
	SkinModelWriter oWriter;
	VarenFormats::VRBBuilder& rBuilder = oWriter.Models().Builder();
	// Appending zero bytes adds nothing and returns the current end of the section. Rounded up to
	// a multiple of 4, so that 5 becomes 8, this is where the first record of AddMaterials, the
	// "stone" texture, will start.
	const uint32_t uiStone = (rBuilder.AppendZeros(oWriter.Models().Section(), 0) + 3) & ~3u;
	AddMaterials(oWriter);
	oWriter.Models().SetModelName("broken.txs");
	const uint32_t uiHeader = oWriter.Models().Model({LOD({Quad("stone")})});
	// Points the model's skeleton at the texture record.
	rBuilder.PatchWord(oWriter.Models().Section(), uiHeader + 0x10, uiStone);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Load(oWriter.Finish(), "broken.txs"), nullptr);
	// Exactly one report: the overlap is found first and nothing after it runs into the bad
	// pointer.
	ASSERT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oCapture.Reports()[0].m_strMessage, "a \"tmod\" record's skeleton overlaps another record: the model is not loaded");
	EXPECT_NE(m_pTextures->FindTexture("stone")->GetView(), nullptr);
}

// A vertex pool that hands out bytes of its own.
class MemoryPool : public Varen::TVertexPoolResourceInterface
{
	TDECLARE_CLASS(MemoryPool, Varen::TVertexPoolResourceInterface)

public:
	// Every lock hands out the same bytes and raises the inherited count, which Unlock lowers. The
	// test reads that count to see whether locks and unlocks balance.
	TBOOL Lock(LockBuffer* a_pLockBuffer) override
	{
		a_pLockBuffer->uiNumStreams = 1;
		a_pLockBuffer->apStreams[0] = m_aBytes;
		m_uiLockCount++;
		return TTRUE;
	}
	void Unlock(TUINT16) override { m_uiLockCount--; }

	TUINT8 m_aBytes[64] = {};
};

// The class has to be registered, as the renderer makes the pool from its class object and not
// with new.
TDEFINE_CLASS(MemoryPool, Varen::TVertexPoolResourceInterface);

// A static-instance mesh of a platform, with its pool in memory.
class TestStaticMesh : public AStaticInstanceMesh
{
protected:
	// The mesh asks for its pool through this method, so replacing it is enough to run the shared
	// locking code without a platform buffer.
	Varen::TVertexPoolResourceInterface* NewVertexPool(TUINT16 a_uiMaxVertices, TUINT32 a_uiFlags) override
	{
		auto* pPool = static_cast<MemoryPool*>(
		    Varen::TRender::GetSingleton()->CreateResource(&TGetClass(MemoryPool), "static pool", nullptr));
		pPool->Create(nullptr, a_uiMaxVertices, TUINT16(a_uiFlags));
		return pPool;
	}
};

TEST_F(ModelLoaderTest, AStaticInstanceMeshRefusesASecondLockAndReleasesItsLoaderMaterial)
{
	TModel* pModel = Load(Container("crate.txs", {LOD({Quad("stone")})}), "crate.txs");
	ASSERT_NE(pModel, nullptr);
	TMaterial* pStone = MaterialOf(pModel, 0, 0);
	const AModelLoader::MaterialEntry* pEntry = m_pLoader->FindEntry(pStone);
	ASSERT_NE(pEntry, nullptr);
	ASSERT_EQ(AModelLoader::FindMaterial(pEntry->m_szName, pEntry->m_pVRB), pStone);
	// One reference belongs to the quad that was loaded; FindMaterial added the other, which the
	// caller now has to give back or pass on.
	EXPECT_EQ(References(pStone), 2);

	TestStaticMesh* pMesh = new TestStaticMesh;
	ASSERT_TRUE(pMesh->Create(0, 4, 2));
	EXPECT_EQ(pMesh->GetNumSubMeshes(), 2);
	Varen::TVertexPoolResourceInterface::LockBuffer oLock;
	ASSERT_TRUE(pMesh->Lock(&oLock));
	EXPECT_TRUE(pMesh->GetFlagsWord() & AStaticInstanceMesh::FLAG_LOCKED);
	{
		VarenTest::AssertCapture oCapture;
		Varen::TVertexPoolResourceInterface::LockBuffer oSecond;
		EXPECT_FALSE(pMesh->Lock(&oSecond));
		EXPECT_TRUE(oCapture.Saw("!( m_uiFlags & FLAG_LOCKED )"));
	}
	pMesh->Unlock(0xFFFF);
	// One lock and one unlock give 0, so the refused second lock never reached the pool.
	EXPECT_EQ(pMesh->GetVertexPool()->GetLockCount(), 0);
	// SetMaterial takes no reference of its own: the one from FindMaterial passes to the mesh, and
	// DestroyResource releases it. The count falls from 2 to 1, the loaded quad's own, and the
	// check in TearDown relies on nothing being left over.
	pMesh->SetMaterial(pStone);
	pMesh->DestroyResource();
	EXPECT_EQ(References(pStone), 1);
}

} // namespace
