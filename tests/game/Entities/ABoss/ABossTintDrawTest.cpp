// The boss's glow on the headless device: the level load prepares the colour-change material of a
// model built by the model loader (two textures, combiner modes 0 and 22, the white texture
// clamped in stage 1, blend mode 13), once a constructed boss; such a material draws with the
// tint in pixel registers 2 and 7, as the boss's tint sets them.
#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "game/Buildings/APaintNeighbours.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "tests/game/Entities/ABoss/BossTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/SkinModelWriter.h"

namespace {

using namespace SkinTest;
using Varen::TMatrix44;
using Varen::TVector3;

class ABossTintDrawTest : public SkinDeviceTest
{
protected:
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		m_pSkeleton = Skeleton(1);
		m_pContext3D->SetSkeletonInstance(m_pSkeleton);
		m_pGlow = Material(0, {Texture(RGBA(255, 0, 0))});
		m_pGlow->SetTextureNum(2);
		m_pGlow->SetTevMode(0, 0);
		m_pGlow->SetTevMode(1, ABoss::SKIN_TINT_TEVMODE);
		m_pGlow->SetTexture(1, m_pTextures->GetWhiteTexture());
		m_pGlow->SetBlendMode(ABoss::SKIN_TINT_BLENDMODE, 0);
	}

	// The one draw of a triangle of the glow material.
	DrawRecord DrawGlow()
	{
		ASkinMeshHAL* pMesh =
		    Mesh(m_pGlow, {SkinVertex(-1, -1, 0.5f, 0), SkinVertex(1, 1, 0.5f, 0), SkinVertex(-1, 1, 0.5f, 0)}, {0, 1, 2}, {0});
		Varen::TRenderPacket* pPacket = m_pGlow->AddRenderPacket(pMesh);
		pPacket->SetModelViewMatrix(TMatrix44::IDENTITY);
		pPacket->SetSkeletonInstance(m_pSkeleton);
		pPacket->SetAmbientColour(TVector3(1.0f, 1.0f, 1.0f));
		pPacket->SetLightColour(TVector3(1.0f, 1.0f, 1.0f));
		pPacket->SetLightDirection(TVector3(0.0f, 0.0f, 1.0f));
		pPacket->SetAlpha(255);
		pPacket->SetLightTexMag(1.0f);
		FlushSkinTables();
		std::vector<DrawRecord> vecDraws = TakeDraws();
		EXPECT_EQ(vecDraws.size(), 1u);
		return vecDraws.empty() ? DrawRecord() : vecDraws[0];
	}

	Varen::TSkeletonInstance* m_pSkeleton = nullptr;
	ASkinMaterialHAL* m_pGlow = nullptr;
};

} // namespace

TEST_F(ABossTintDrawTest, TheTintReachesTheColourChangePassAsPixelRegisters2And7)
{
	ABoss oBoss;
	// Without a hero the glow takes colour 0's.
	const TUINT32 uiGlow = APaintNeighbours::Get().GetLandmarkGlowColour(0);
	const float afColour[4] = {((uiGlow >> 16) & 0xFF) / 255.0f, ((uiGlow >> 8) & 0xFF) / 255.0f, (uiGlow & 0xFF) / 255.0f,
	                           (uiGlow >> 24) / 255.0f};
	oBoss.SetTint(TTRUE);
	DrawRecord oDraw = DrawGlow();
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(oDraw.Pixel(2)[i], afColour[i]) << "colour " << i;
		EXPECT_EQ(oDraw.Pixel(7)[i], 1.0f) << "weight " << i;
	}
	oBoss.SetTint(TFALSE);
	oDraw = DrawGlow();
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(oDraw.Pixel(2)[i], afColour[i]) << "the colour stays " << i;
		EXPECT_EQ(oDraw.Pixel(7)[i], 0.0f) << "weight " << i;
	}
}

namespace {

// A boss model of two cubes, the second of the colour-change material, built on the device.
class ABossSkinTest : public SkinDeviceTest
{
protected:
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		m_pMaterials = new AMaterialManager;
		m_pLoader = new AModelLoader;
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
		// The skin shader prefixes "ss_" to a mesh's material name; meta materials are lower case.
		VarenFormats::SkinModelWriter oPack;
		oPack.AddTexture(VarenFormats::SkinModelWriter::Solid("boss_grey", 0xFF808080));
		for (const char* szMaterial : {"boss_body", "mat_colourchangerbit"}) {
			VarenFormats::SkinModelWriter::Material oMaterial;
			oMaterial.m_strName = szMaterial;
			oMaterial.m_vecTextures = {"boss_grey"};
			oMaterial.m_vecPasses = {VarenFormats::SkinModelWriter::Pass{}};
			oMaterial.m_vecPasses[0].m_strTexture = "boss_grey";
			oPack.AddMaterial(oMaterial);
		}
		VarenFormats::ModelWriter& rModels = oPack.Models();
		rModels.SetModelName("bossskin.txs");
		rModels.SetLibraryName("bossskin.txs");
		VarenFormats::ModelWriter::LODDesc oLOD;
		oLOD.m_vecMeshes = {VarenFormats::ModelWriter::Cube(1.0f, "boss_body"),
		                    VarenFormats::ModelWriter::Cube(0.5f, "Mat_ColourChangerBit")};
		rModels.Model({oLOD});
		ASSERT_NE(m_pContainers->LoadAndInit(oPack.Finish()), nullptr);
		m_pFactory = new AModelFactory;
	}
	void TearDown() override
	{
		m_pLevel.reset();
		delete m_pFactory;
		m_pContainers.reset();
		delete m_pLoader;
		delete m_pMaterials;
		SkinDeviceTest::TearDown();
	}

	// A level whose boss wears the model; its missing links are asserted and left aside.
	ABoss& PlaceBoss()
	{
		VarenTest::AssertCapture oMissingLinks;
		m_pLevel.reset();
		BossTest::BossData oData;
		oData.m_strModel = "bossskin.txs";
		m_pLevel = std::make_unique<BossTest::BossLevel>(oData);
		return m_pLevel->PlaceBoss();
	}

	// The boss's mesh materials of LOD 0.
	std::vector<ASkinMaterialHAL*> Materials(ABoss& a_rBoss)
	{
		std::vector<ASkinMaterialHAL*> vecMaterials;
		AModelInstance2* pInstance = a_rBoss.GetModelComponent()->GetModelInstance();
		Varen::TModel* pModel = pInstance != nullptr ? pInstance->GetModel()->GetModelPtr().Get() : nullptr;
		EXPECT_NE(pModel, nullptr);
		for (TINT i = 0; pModel != nullptr && i < pModel->GetLOD(0).GetMeshCount(); i++)
			vecMaterials.push_back(static_cast<ASkinMaterialHAL*>(pModel->GetLOD(0).GetMesh(i)->GetMaterial()));
		return vecMaterials;
	}

	AMaterialManager* m_pMaterials = nullptr;
	AModelLoader* m_pLoader = nullptr;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
	AModelFactory* m_pFactory = nullptr;
	std::unique_ptr<BossTest::BossLevel> m_pLevel;
};

} // namespace

TEST_F(ABossSkinTest, TheLevelLoadPreparesTheColourChangeMaterialOnceABossWasMade)
{
	ABoss& rBoss = PlaceBoss();
	std::vector<ASkinMaterialHAL*> vecMaterials = Materials(rBoss);
	ASSERT_EQ(vecMaterials.size(), 2u);
	ASkinMaterialHAL& rBody = *vecMaterials[0];
	ASkinMaterialHAL& rGlow = *vecMaterials[1];
	EXPECT_EQ(rBody.GetNumTextures(), 1) << "other meshes are left alone";
	EXPECT_EQ(rGlow.GetNumTextures(), 2);
	EXPECT_EQ(rGlow.GetTevMode(0), 0);
	EXPECT_EQ(rGlow.GetTevMode(1), ABoss::SKIN_TINT_TEVMODE);
	Varen::TTexture* pWhite = m_pTextures->GetWhiteTexture();
	EXPECT_EQ(rGlow.GetTexture(1), pWhite);
	EXPECT_EQ(rGlow.GetBlendMode(), ABoss::SKIN_TINT_BLENDMODE);
	EXPECT_EQ(pWhite->GetAddressU(), Varen::TTexture::ADDRESS_CLAMP);
	EXPECT_EQ(pWhite->GetAddressV(), Varen::TTexture::ADDRESS_CLAMP);

	// Another level load of the same boss leaves the prepared material as it is: a second set-up
	// would find two textures (asserted).
	rBoss.SetUpSkinMaterial();
	EXPECT_EQ(rGlow.GetNumTextures(), 2);
}
