// Doors' skin materials on the headless device, on a model built by the model loader: a cube
// "doorway.txs" of the skin material "doorway" (one texture, "door_grey.tga"). A paintable door
// lays the paint colour under the texture; the civilian doorway draws a painted door with a copy
// of the material carrying its texture number's door texture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APropDoor.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tools/formats/SkinModelWriter.h"

namespace {

using namespace SkinTest;
using VarenFormats::SkinModelWriter;

// Texture number n stands at index n - 1, since number 0 means an unpainted door. SetUp packs a
// texture under each of these names, and the doorway test looks the expected one up by the same
// name.
const char* const DOOR_TEXTURES[] = {"prop_doorway_spawner2.tga", "prop_doorway_spawner3.tga", "prop_doorway_spawner4.tga"};

// Holds the managers, loader, containers and factory that a door needs to get a model with a real
// skin material. Tests make entities through Keep, configure them with Record and look at the
// result through the shared material.
class DoorSkinMaterialsTest : public SkinDeviceTest
{
protected:
	// The material manager and the loader are made before the pack is loaded, and the factory
	// after it. The order matters to TearDown, which takes these down in reverse.
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		m_pMaterials = new AMaterialManager;
		m_pLoader = new AModelLoader;
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
		SkinModelWriter oPack;
		oPack.AddTexture(SkinModelWriter::Solid("door_grey.tga", 0xFF808080));
		// No material of the pack names these textures. They are there for the doorway to find by
		// name when it paints its door.
		for (const char* szTexture : DOOR_TEXTURES) oPack.AddTexture(SkinModelWriter::Solid(szTexture, 0xFF2040C0));
		SkinModelWriter::Material oMaterial;
		oMaterial.m_strName = "doorway";
		oMaterial.m_vecTextures = {"door_grey.tga"};
		oMaterial.m_vecPasses = {SkinModelWriter::Pass{}};
		// The pass names the same texture as the material's list, so the loaded material starts
		// with one texture, at stage 0.
		oMaterial.m_vecPasses[0].m_strTexture = "door_grey.tga";
		oPack.AddMaterial(oMaterial);
		VarenFormats::ModelWriter& rModels = oPack.Models();
		rModels.SetModelName("doorway.txs");
		rModels.SetLibraryName("doorway.txs");
		VarenFormats::ModelWriter::LODDesc oLOD;
		oLOD.m_vecMeshes = {VarenFormats::ModelWriter::Cube(1.0f, "doorway")};
		rModels.Model({oLOD});
		ASSERT_NE(m_pContainers->LoadAndInit(oPack.Finish()), nullptr);
		m_pFactory = new AModelFactory;
		// Goes once through the whole chain from factory to material, so the tests can use
		// Material() without checking it for null again.
		ASSERT_NE(Material(), nullptr);
	}
	void TearDown() override
	{
		// Every entity gets OnDestroy before the first is deleted, and both happen while the
		// factory, the loader and the material manager still exist. The loaded records go only
		// after the entities that were configured from them.
		for (auto& rpEntity : m_vecEntities) rpEntity->OnDestroy();
		m_vecEntities.clear();
		m_vecVRBs.clear();
		delete m_pFactory;
		m_pContainers.reset();
		delete m_pLoader;
		delete m_pMaterials;
		SkinDeviceTest::TearDown();
	}

	// The file set is local and ends with the call, while m_vecVRBs belongs to the fixture and is
	// kept until TearDown. That is why the record can be handed back by reference.
	const AEntityLoader::EntityData& Record(const char* a_szClass, const std::vector<VarenFormats::PlacedEntityBuilder::Param>& a_rParams)
	{
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = a_szClass;
		oEntity.m_vecParams = a_rParams;
		GameTest::ContainerFiles oFiles;
		return EntityTest::LoadPlacedRecord(oEntity, oFiles, m_vecVRBs);
	}
	template <class T>
	T& Keep(T* a_pEntity)
	{
		// The fixture owns the entity from here on, so a test must not delete it.
		m_vecEntities.emplace_back(a_pEntity);
		return *a_pEntity;
	}

	// The material of the model's one mesh, shared by every instance.
	static ASkinMaterialHAL* Material()
	{
		// The instance is only a way to reach the model and is given back before the return. The
		// material belongs to the model's mesh, so a change made by one door shows through the
		// pointer returned here.
		AModelInstance2* pInstance = AModelFactory::GetSingleton()->CreateInstance("doorway.txs", TFALSE, TFALSE);
		Varen::TModel* pModel = pInstance != nullptr ? pInstance->GetModelInstance()->GetModel().Get() : nullptr;
		ASkinMaterialHAL* pMaterial =
		    pModel != nullptr ? Varen::TObject::DynamicCast<ASkinMaterialHAL>(pModel->GetLOD(0).GetMesh(0)->GetMaterial()) : nullptr;
		AModelFactory::GetSingleton()->DestroyInstance(pInstance);
		return pMaterial;
	}

	AMaterialManager* m_pMaterials = nullptr;
	AModelLoader* m_pLoader = nullptr;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
	AModelFactory* m_pFactory = nullptr;
	CollisionTest::FakePhysics m_oPhysics;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

// A civilian doorway of the test model, as its type record would name it.
class TestDoorway : public ACivSpawner
{
public:
	const TCHAR* GetModelName() override { return "doorway.txs"; }
};

// The material mesh 0 of the model draws with while the door's render method runs.
struct DrawnMaterial
{
	// Stands in for the drawing of the model: it is called with the instance and notes which
	// material the mesh has at that moment. The user data must be a DrawnMaterial.
	static void Record(Varen::TModelInstance* a_pInstance, void* a_pUserData)
	{
		static_cast<DrawnMaterial*>(a_pUserData)->m_pMaterial = a_pInstance->GetModel().Get()->GetLOD(0).GetMesh(0)->GetMaterial();
	}
	Varen::TMaterial* m_pMaterial = nullptr;
};

} // namespace

TEST_F(DoorSkinMaterialsTest, APaintableDoorMovesItsTextureToStage1UnderThePaintColourOnce)
{
	using Param = VarenFormats::PlacedEntityBuilder::Param;
	ASkinMaterialHAL* pMaterial = Material();
	Varen::TTexture* pGrey = pMaterial->GetTexture(0);
	ASSERT_NE(pGrey, nullptr);
	APropDoor& rLevelStart = Keep(new APropDoor);
	rLevelStart.OnCreate();
	// The level-start door has to come first. The material is shared, so once a paintable door had
	// set it up, the count could no longer be 1.
	rLevelStart.ReadParams(Record("APropDoor", {Param::Text("Mesh", "doorway.txs"), Param::Int("DoorType", APropDoor::DOORTYPE_LevelStart)}));
	EXPECT_EQ(pMaterial->GetTextureNum(), 1) << "a level-start door keeps it";
	for (int iDoor = 0; iDoor < 2; iDoor++) {
		SCOPED_TRACE(iDoor);
		APropDoor& rDoor = Keep(new APropDoor);
		rDoor.OnCreate();
		// No "DoorType" is given, so this door keeps its default type, which is the paintable one.
		rDoor.ReadParams(Record("APropDoor", {Param::Text("Mesh", "doorway.txs")}));
		// The second door of the model finds the material set up and leaves it as it is.
		ASSERT_EQ(pMaterial->GetTextureNum(), 2);
		EXPECT_EQ(pMaterial->GetTexture(0), nullptr);
		// The grey texture has moved from stage 0 to stage 1. If the second door repeated the
		// move, the count would not stay at 2 with the grey texture still here.
		EXPECT_EQ(pMaterial->GetTexture(1), pGrey);
		EXPECT_EQ(pMaterial->GetTevMode(0), ASkinMaterialHAL::MULTIPASSBLENDTYPE_LERPCOLOUR2);
		EXPECT_EQ(pMaterial->GetTevMode(1), 1);
	}
}

TEST_F(DoorSkinMaterialsTest, APaintedDoorwayDrawsWithACopyOfItsMaterialCarryingItsDoorTexture)
{
	ASkinMaterialHAL* pBase = Material();
	TestDoorway& rDoorway = Keep(new TestDoorway);
	rDoorway.OnCreate();
	Varen::TModelInstance* pInstance = rDoorway.GetModelComponent()->GetModelInstance()->GetModelInstance();
	DrawnMaterial oDrawn;
	// Installed after OnCreate, which makes the model component, and before ReadParams, where the
	// doorway puts its own method in. The doorway's method then calls this one as the drawing it
	// wraps; installed later, it would replace the doorway's method instead.
	pInstance->SetCustomRenderMethod(&DrawnMaterial::Record, &oDrawn);
	rDoorway.ReadParams(Record("ACivSpawner", {}));
	const Varen::TModelInstance::t_CustomRender fnRender = pInstance->GetCustomRenderMethod();
	ASSERT_NE(fnRender, &DrawnMaterial::Record) << "the doorway draws the door itself";
	// The upper bound is included: 0 is the unpainted door, and each number from 1 up needs its
	// entry in DOOR_TEXTURES.
	for (TINT iTexNo = 0; iTexNo <= ACivSpawner::CIVSPAWNER_NOOFSWAPTEXTURES; iTexNo++) {
		SCOPED_TRACE(iTexNo);
		rDoorway.SetTexNo(iTexNo);
		// Calls the doorway's method directly, with the user data the doorway registered rather
		// than oDrawn, so no frame has to be rendered.
		fnRender(pInstance, pInstance->GetCustomRenderUserData());
		ASSERT_NE(oDrawn.m_pMaterial, nullptr);
		// The recorder saw the material during the draw; this reads it afterwards. The mesh is
		// shared by all instances, so a copy left in place would show on other doors too.
		EXPECT_EQ(pInstance->GetModel().Get()->GetLOD(0).GetMesh(0)->GetMaterial(), pBase) << "given back after the draw";
		if (iTexNo == 0) {
			EXPECT_EQ(oDrawn.m_pMaterial, pBase) << "an unpainted door draws with its own";
			continue;
		}
		ASkinMaterialHAL* pSwap = Varen::TObject::DynamicCast<ASkinMaterialHAL>(oDrawn.m_pMaterial);
		ASSERT_NE(pSwap, nullptr);
		// The copy must be a separate object with the same name and texture count, so that
		// painting one door leaves the model's material alone.
		EXPECT_NE(pSwap, pBase);
		EXPECT_STREQ(pSwap->GetName(), pBase->GetName());
		ASSERT_EQ(pSwap->GetTextureNum(), pBase->GetTextureNum());
		EXPECT_EQ(pSwap->GetTexture(0), m_pTextures->FindTexture(DOOR_TEXTURES[iTexNo - 1]));
		// Rules out a match on the line above in which both sides are merely the placeholder
		// texture.
		EXPECT_NE(pSwap->GetTexture(0), m_pTextures->GetInvalidTexture());
		// Registered with its source's table: a drawn mesh adds its packet through it.
		EXPECT_EQ(pSwap->GetOrderTable(), pBase->GetOrderTable());
		EXPECT_NE(pSwap->GetRegMaterial(), nullptr);
	}
}
