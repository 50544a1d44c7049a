/*
 * Drives texture-swap terrain instances through creation, triggers, contacts, deactivation, reset
 * and release, and checks what each leaves behind. SwapSpec writes a list of name pairs into the
 * terrain image, the fixture's SetUp builds the city from it and runs the creation step, and a
 * test then hands over textures with GiveTextures and streamed materials with Activate. A trigger
 * shows in three places the tests read: the recorded calls (score and sounds), the pool of running
 * shader effects, and the texture stages of the materials. Textures must be given before the
 * trigger, because creation finds none by name here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TModelInstance.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"
#include "tests/game/Buildings/PaintKindsTestSupport.h"
#include "tools/formats/TreeSwapWriter.h"

namespace BuildingTest {
namespace {

using Varen::TTexture;
using Varen::TWorldMaterialHAL;
using Swap = ATextureSwapInstance::TextureSwap;
using VarenFormats::TreeSwapWriter;

// The expected call strings spell this out as "Award(0,20)", so a new value has to be changed
// there too.
constexpr int SWAP_POINTS = 20;
// One row of the contact test takes the paintable flag out of this set again; the instance is not
// in the active cells until Activate adds that flag.
constexpr TUINT32 SWAP_FLAGS = TerrainTypes::InstanceType_TextureSwap | TerrainTypes::InstanceFlags_Paintable |
                               TerrainTypes::InstanceFlags_StreamedMaterials;

// A swap instance with the list ("old" -> "new", "wall" -> "wall2"), linked to entity 7; the
// writer may spoil the list's image.
VarenFormats::TerrainBuilder::InstanceSpec SwapSpec(std::function<void(VarenFormats::RecordImage&, uint32_t)> a_fnSpoil = {})
{
	VarenFormats::TerrainBuilder::InstanceSpec oSpec;
	oSpec.m_uiFlags = SWAP_FLAGS;
	oSpec.m_vecLinkedEntities = {7};
	// The callback is captured by value because the lambda is stored in the spec and runs after
	// SwapSpec has returned.
	oSpec.m_fnTypeData = [a_fnSpoil](VarenFormats::RecordImage& a_rImage) {
		// The list's first record is also the base for spoiling: a_fnSpoil gets the same offset
		// that is returned as the instance's type data, so its patches are relative to it.
		const uint32_t uiFirst = TreeSwapWriter::SwapList(a_rImage, {{"old", "new"}, {"wall", "wall2"}});
		if (a_fnSpoil) a_fnSpoil(a_rImage, uiFirst);
		return uiFirst;
	};
	return oSpec;
}

// Textures and materials as a cell's file and the texture manager would hold them, in memory
// below 4 GiB; the instance's streamed material list: a plain material wearing "old" and a
// light-mapped one wearing "wall" in stage 1.
class ATextureSwapInstanceTest : public KindsFixture
{
protected:
	// The order matters: the effects and the points stand before any trigger, and the city and its
	// linked entity exist before the creation step runs on each instance. The materials come last,
	// and no instance refers to them until a test asks for it.
	void SetUp() override
	{
		KindsFixture::SetUp();
		m_pEffects = AShaderEffects::CreateSingleton();
		m_oKinds.m_oScoring.m_iTextureSwapPoints = SWAP_POINTS;
		// A derived fixture changes the city by replacing m_vecSpecs in its constructor, which
		// runs before this.
		CreateCity(m_vecSpecs);
		m_pLinked = AddEntity(7, false);
		for (int i = 0; i < m_pTerrain->GetNumInstances(); i++) ATextureSwapInstance::OnInstanceCreated(Instance(i));
		m_pPlain = Material({0}, {Texture("old")});
		// Stage 0 wears the light map and stage 1 the "wall" texture, so a swap has to look beyond
		// the first stage to find its match.
		m_pLit = Material({19, 1}, {Texture("lightmap"), Texture("wall")});
		m_pList = std::make_unique<TerrainTypes::InstanceMaterialList>();
		m_pEntries = std::make_unique<TerrainTypes::InstanceMaterialEntry[]>(2);
		m_pEntries[0].material = m_pPlain;
		m_pEntries[1].material = m_pLit;
		// This is a second copy of the text, not the pointer held by the stage's texture, so only
		// a comparison of characters finds the two equal.
		m_pEntries[1].lightMap = Name("lightmap");
		m_pList->count = 2;
		// The list only points at the array; m_pEntries owns it and has to live as long as an
		// instance uses the list.
		m_pList->entries = m_pEntries.get();
	}

	// The effects go before the materials they were started on, and the base fixture with its
	// terrain goes last. The material list is a member and so outlives all of this.
	void TearDown() override
	{
		delete m_pEffects;
		for (TWorldMaterialHAL* pMaterial : m_vecMaterials) delete pMaterial;
		KindsFixture::TearDown();
	}

	// Copies the text to a heap block of its own, so the returned pointer stays valid while
	// m_vecNames grows, up to the end of the fixture.
	const char* Name(const char* a_szName)
	{
		m_vecNames.push_back(std::make_unique<char[]>(strlen(a_szName) + 1));
		strcpy(m_vecNames.back().get(), a_szName);
		return m_vecNames.back().get();
	}

	// Each call makes a new texture, even for a name used before. Tests therefore compare names
	// where the swap supplies the texture, and pointers only where the same object must still be
	// in place.
	TTexture* Texture(const char* a_szName)
	{
		m_vecTextures.push_back(std::make_unique<TTexture>());
		m_vecTextures.back()->m_szName = Name(a_szName);
		return m_vecTextures.back().get();
	}

	// The two vectors run in parallel, one pair for each stage, and a_vecTextures must be at least
	// as long as a_vecBlendTypes. The material is freed in TearDown.
	TWorldMaterialHAL* Material(std::vector<int> a_vecBlendTypes, std::vector<TTexture*> a_vecTextures)
	{
		TWorldMaterialHAL* pMaterial = new TWorldMaterialHAL();
		for (size_t i = 0; i < a_vecBlendTypes.size(); i++) {
			pMaterial->SetMultiPassBlendType(int(i), a_vecBlendTypes[i]);
			pMaterial->SetTexture(int(i), a_vecTextures[i]);
		}
		pMaterial->SetTextureNum(int(a_vecBlendTypes.size()));
		m_vecMaterials.push_back(pMaterial);
		return pMaterial;
	}

	// The textures the creation would have found by name.
	void GiveTextures(int a_iInstance)
	{
		// The list holds just two match names, so whatever is not "old" is "wall" and gets
		// "wall2". For a dropped list GetSwapList gives null and nothing happens.
		for (Swap* pSwap = ATextureSwapInstance::GetSwapList(Instance(a_iInstance)); pSwap != nullptr; pSwap = pSwap->m_pNext)
			pSwap->m_pTexture = Texture(strcmp(pSwap->m_szMatchName, "old") == 0 ? "new" : "wall2");
	}

	// The instance in the active cells with its streamed materials.
	void Activate(int a_iInstance)
	{
		// A material change needs both the active flag and the list; the test outside the active
		// cells sets the list alone.
		Instance(a_iInstance)->m_uiFlags |= TerrainTypes::InstanceFlags_Active;
		Instance(a_iInstance)->materials = m_pList.get();
	}

	std::vector<VarenFormats::TerrainBuilder::InstanceSpec> m_vecSpecs = {SwapSpec()};
	AShaderEffects* m_pEffects = nullptr;
	ProbeEntity* m_pLinked = nullptr;
	TWorldMaterialHAL* m_pPlain = nullptr;
	TWorldMaterialHAL* m_pLit = nullptr;
	std::unique_ptr<TerrainTypes::InstanceMaterialList> m_pList;
	std::unique_ptr<TerrainTypes::InstanceMaterialEntry[]> m_pEntries;
	std::vector<std::unique_ptr<char[]>> m_vecNames;
	std::vector<std::unique_ptr<TTexture>> m_vecTextures;
	// Owns the materials that Material() makes with new; m_pPlain and m_pLit are extra pointers to
	// two of them.
	std::vector<TWorldMaterialHAL*> m_vecMaterials;
};

// Follows one swap from trigger to finished fade. The score comes once for the instance, while
// each of the two list records plays its own sound and starts its own effect.
TEST_F(ATextureSwapInstanceTest, TheFirstTriggerCrossFadesTheMatchingStagesAndASecondChangesNothing)
{
	GiveTextures(0);
	Activate(0);
	// Kept to show that the old texture stays in stage 0 while the new one fades in above it.
	TTexture* pOld = m_pPlain->GetTexture(0);
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Award(0,20)", "SwapSound(new)", "SwapSound(wall2)"}));
	EXPECT_EQ(m_pLinked->m_vecMessages, std::vector<int>{1});
	EXPECT_TRUE(Instance(0)->m_uiFlags & TerrainTypes::InstanceFlags_Swapped);
	// One effect for "old" on the plain material and one for "wall" on the light-mapped one.
	EXPECT_EQ(m_pEffects->GetNumActive(), 2);
	EXPECT_EQ(m_pPlain->GetTextureNum(), 2) << "the new texture fades in as a second stage";
	EXPECT_EQ(m_pPlain->GetTexture(0), pOld);
	// The light-mapped material had stages 0 and 1, so its fade is added as stage 2, with the
	// blend meant for lit materials.
	EXPECT_EQ(m_pLit->GetMultiPassBlendType(2), AShaderEffects::BLEND_CrossFadeLit);

	// The swapped flag is now set, so the second trigger gives no score, sound, message or further
	// effect.
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	EXPECT_TRUE(TakeCalls().empty());
	EXPECT_EQ(m_pLinked->m_vecMessages, std::vector<int>{1});
	EXPECT_EQ(m_pEffects->GetNumActive(), 2);

	// 0.6 s is enough to finish the fade. Each new texture then moves into the stage it replaces
	// and the extra stage goes, which takes the plain material from two stages back to one.
	m_pEffects->Update(0.6f);
	EXPECT_STREQ(m_pPlain->GetTexture(0)->GetName(), "new");
	EXPECT_EQ(m_pPlain->GetTextureNum(), 1);
	EXPECT_STREQ(m_pLit->GetTexture(1)->GetName(), "wall2");
	for (Swap* pSwap = ATextureSwapInstance::GetSwapList(Instance(0)); pSwap != nullptr; pSwap = pSwap->m_pNext)
		EXPECT_EQ(pSwap->m_pEffects.Get(), nullptr) << "finished effects leave their record's list";
}

TEST_F(ATextureSwapInstanceTest, OutsideTheActiveCellsASwapScoresAndFiresItsLinksButChangesNoMaterial)
{
	GiveTextures(0);
	// The materials are given without the active flag, so the flag alone explains why they stay
	// unchanged.
	Instance(0)->materials = m_pList.get();
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	// The score and the linked entity's message still come; the two swap sounds do not.
	EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Award(0,20)"});
	EXPECT_EQ(m_pLinked->m_vecMessages, std::vector<int>{1});
	EXPECT_EQ(m_pEffects->GetNumActive(), 0);
	EXPECT_EQ(m_pPlain->GetTextureNum(), 1);
	EXPECT_STREQ(m_pPlain->GetTexture(0)->GetName(), "old");
}

TEST_F(ATextureSwapInstanceTest, WithoutAFreeEffectTheStageTakesTheNewTextureAtOnce)
{
	GiveTextures(0);
	Activate(0);
	// Fills the pool with fades on unrelated materials. Each one must be accepted, or a slot would
	// be left for the swap and the test would prove nothing.
	for (int i = 0; i < AShaderEffects::MAX_EFFECTS; i++)
		ASSERT_NE(m_pEffects->AddEffect(Material({0}, {Texture("x")}), Texture("y"), 0, TFALSE, nullptr, nullptr), nullptr);
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	EXPECT_STREQ(m_pPlain->GetTexture(0)->GetName(), "new");
	// The count stays at one because the texture is replaced in its own stage, with no fade stage
	// added.
	EXPECT_EQ(m_pPlain->GetTextureNum(), 1);
}

// Goes through Contact, where colour, player flag and paintable flag all count. Colours 1 and 15
// trigger the swap; 0 and 0x12, which is 18, do not.
TEST_F(ATextureSwapInstanceTest, OnlyAColouredPlayerOnAPaintableSwapTriggersIt)
{
	struct Row
	{
		int m_iColour;
		bool m_bPlayer;
		bool m_bPaintable;
		bool m_bTriggers;
	};
	const Row aRows[] = {
	    {1, true, true, true},    {15, true, true, true},  {0, true, true, false},
	    {0x12, true, true, false}, {5, false, true, false}, {5, true, false, false},
	};
	for (const Row& rRow : aRows) {
		TerrainTypes::Instance* pInstance = Instance(0);
		// Assigning the whole flag word also clears the swapped flag an earlier row may have set,
		// so each row starts from an unswapped instance.
		pInstance->m_uiFlags = rRow.m_bPaintable ? SWAP_FLAGS : (SWAP_FLAGS & ~TerrainTypes::InstanceFlags_Paintable);
		ABaseEntity* pEntity = Player(rRow.m_iColour);
		if (!rRow.m_bPlayer) pEntity->SetFlags(pEntity->GetFlags() & ~ABaseEntity::FLAG_Player);
		Contact(0, pEntity);
		EXPECT_EQ((pInstance->m_uiFlags & TerrainTypes::InstanceFlags_Swapped) != 0, rRow.m_bTriggers)
		    << "colour " << rRow.m_iColour << ", player " << rRow.m_bPlayer << ", paintable " << rRow.m_bPaintable;
	}
}

TEST_F(ATextureSwapInstanceTest, DeactivationAndResetStopTheRunningEffects)
{
	GiveTextures(0);
	Activate(0);
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	ASSERT_EQ(m_pEffects->GetNumActive(), 2);
	// Leaving the active cells ends both fades early; the effects must go and the records must let
	// go of them.
	ATextureSwapInstance::OnInstanceDeactivated(Instance(0));
	EXPECT_EQ(m_pEffects->GetNumActive(), 0);
	EXPECT_STREQ(m_pPlain->GetTexture(0)->GetName(), "new") << "a stopped fade ends on the new texture";
	for (Swap* pSwap = ATextureSwapInstance::GetSwapList(Instance(0)); pSwap != nullptr; pSwap = pSwap->m_pNext)
		EXPECT_EQ(pSwap->m_pEffects.Get(), nullptr);

	// Effects a level restart already ended are not removed a second time.
	Instance(0)->m_uiFlags &= ~TerrainTypes::InstanceFlags_Swapped;
	// Puts the old names back so that, with the swapped flag cleared, the next trigger finds its
	// matches again.
	m_pPlain->SetTexture(0, Texture("old"));
	m_pLit->SetTexture(1, Texture("wall"));
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	// Ends the effects without going through the instance, as a level restart does.
	m_pEffects->RemoveAll();
	// This unrelated effect may get a slot just freed. A record still holding its old effect would
	// make the reset stop this one instead.
	AShaderEffects::Effect* pOther = m_pEffects->AddEffect(Material({0}, {Texture("x")}), Texture("y"), 0, TFALSE, nullptr, nullptr);
	ATextureSwapInstance::OnInstanceReset(Instance(0));
	EXPECT_TRUE(m_pEffects->IsActive(pOther));
}

// Skin materials without a device.
class TestSkinMaterial : public ASkinMaterial
{
public:
	void SetOrderTable(Varen::TOrderTable*) override {}
	Varen::TOrderTable* GetOrderTable() const override { return nullptr; }
};

// Lets the low-detail test make skin materials without a graphics device. Only CreateMaterial
// gives a real object; the models come from MakeRecordingModel, so CreateMesh may return null.
class TestSkinShader : public ASkinShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	ASkinMaterial* CreateMaterial(const TCHAR*) override { return new TestSkinMaterial(); }
	ASkinMesh* CreateMesh(const TCHAR*) override { return nullptr; }
	TINT ReservedHook2(TINT, TINT) override { return 0; }
	void ReservedHook3(TINT, TINT, TINT) override {}
	void ReservedHook1(TINT) override {}
};

// Gives the instance a low-detail model of two meshes, only the second of which wears "old", and
// runs creation again so that it meets the model; the run in SetUp had none.
TEST_F(ATextureSwapInstanceTest, TheLowDetailModelGetsASwapMaterialThatGoesWithTheInstance)
{
	TestSkinShader oSkinShader;
	Varen::TModel_DX11* pLowModel = GameRenderTest::MakeRecordingModel("swap_low.txs", 2);
	TWorldMaterialHAL* pOther = Material({0}, {Texture("brick")});
	TWorldMaterialHAL* pMatching = Material({0, 1}, {Texture("old"), Texture("dirt")});
	pMatching->SetName("cube");
	pLowModel->GetLOD(0).GetMesh(0)->SetMaterial(pOther);
	pLowModel->GetLOD(0).GetMesh(1)->SetMaterial(pMatching);
	Varen::TModelInstance* pLow = pLowModel->CreateInstance();
	TerrainTypes::Instance* pInstance = Instance(0);
	pInstance->m_pLowLODInstance = pLow;
	ATextureSwapInstance::OnInstanceCreated(pInstance);
	GiveTextures(0);

	Swap* pSwap = ATextureSwapInstance::GetSwapList(pInstance);
	// The first record must skip the "brick" mesh and settle on the material whose stage wears its
	// match name.
	EXPECT_EQ(pSwap->m_pSourceMaterial.Get(), pMatching);
	Varen::TMaterial* pSwapped = pSwap->m_pSwappedMaterial;
	ASSERT_NE(pSwapped, nullptr);
	EXPECT_STREQ(pSwapped->GetName(), "cube");
	EXPECT_EQ(pSwapped->GetTextureNum(), 2);
	// The stage that does not match is shared with the source material, pointer and all.
	EXPECT_EQ(pSwapped->GetTexture(1), pMatching->GetTexture(1));
	EXPECT_EQ(pSwap->m_pNext->m_pSwappedMaterial.Get(), nullptr) << "no mesh wears \"wall\"";

	// Release drops the swapped material while the low-detail model still exists.
	ATextureSwapInstance::OnInstanceReleased(pInstance);
	EXPECT_EQ(pSwap->m_pSwappedMaterial.Get(), nullptr);
	// Cleared before the deletion so that the terrain's own teardown meets no dangling pointer;
	// the model instance then goes before its model.
	pInstance->m_pLowLODInstance = nullptr;
	delete pLow;
	Varen::TModel_DX11::Delete(pLowModel);
}

// Lists the creation refuses: one that loops, one whose run-time word is set, and a good one.
class BadSwapListTest : public ATextureSwapInstanceTest
{
protected:
	// The specs are set in the constructor because the base SetUp builds the city from them.
	BadSwapListTest()
	{
		m_vecSpecs = {SwapSpec([](VarenFormats::RecordImage& a_rImage, uint32_t a_uiFirst) {
			              // Points the second record's next field back at the first, so a walk
			              // would go first, second, first without end.
			              a_rImage.PatchPointer(a_uiFirst + TreeSwapWriter::SWAP_SIZE + TreeSwapWriter::SWAP_NEXT, a_uiFirst);
		              }),
		              SwapSpec([](VarenFormats::RecordImage& a_rImage, uint32_t a_uiFirst) { a_rImage.PatchWord(a_uiFirst + 16, 4); }),
		              SwapSpec()};
	}
};

TEST_F(BadSwapListTest, ABadListIsReportedOnceAndDroppedAndAGoodOneIsFixedUpOnce)
{
	// One error for each of the two bad lists, both raised by the creation step in SetUp.
	EXPECT_EQ(Errors().size(), 2u);
	EXPECT_EQ(ATextureSwapInstance::GetSwapList(Instance(0)), nullptr);
	EXPECT_EQ(ATextureSwapInstance::GetSwapList(Instance(1)), nullptr);
	ASSERT_NE(ATextureSwapInstance::GetSwapList(Instance(2)), nullptr);

	// Without a texture manager the names resolve to no texture; a second creation on the same
	// container changes nothing and reports nothing.
	EXPECT_EQ(ATextureSwapInstance::GetSwapList(Instance(2))->m_pTexture.Get(), nullptr);
	// Empties the log so that an error found below could only come from the second creation.
	m_oLog.Clear();
	ATextureSwapInstance::OnInstanceCreated(Instance(2));
	EXPECT_TRUE(Errors().empty());
	EXPECT_NE(ATextureSwapInstance::GetSwapList(Instance(2)), nullptr);

	// A dropped list still scores and fires its links.
	Activate(0);
	// The instance is active and has its materials, so the unchanged stage count is due to the
	// dropped list alone.
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Award(0,20)"});
	EXPECT_EQ(m_pPlain->GetTextureNum(), 1);
}

} // namespace
} // namespace BuildingTest
