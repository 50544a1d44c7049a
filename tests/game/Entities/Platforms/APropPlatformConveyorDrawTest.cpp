// A conveyor belt's drawing: its meshes draw with copies of their materials whose scrolling
// passes run at the belt's texture speed (stopped, reversed), while the shared meta material and
// the model's own materials come back unchanged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Shaders/TWorldShader.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropPlatform.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Material/AMaterialManager.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/Entities/Platforms/PathTestSupport.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/SkinModelWriter.h"

namespace {

using P = VarenFormats::PlacedEntityBuilder::Param;
using Varen::TWorldMaterialHAL;
using VarenFormats::SkinModelWriter;

// Scroll rate of the meta material's offset pass, and the belt's texture speed.
constexpr float PASS_RATE = 0.5f;
constexpr float BELT_RATE = 2.0f;

// World materials without a device.
class TestWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMesh(); }
};

class ABelt : public APropPlatform
{
public:
	using AProp::GetModelInstance;
};

// The model "belt.txs" of two recording meshes with world materials; mesh 0's meta material
// scrolls pass 0 along V and animates pass 1 as a sprite sheet, mesh 1's has no animation.
class ConveyorDrawTest : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override
	{
		FXFixture::SetUp();
		m_pModel = MakeModel("belt.txs", 2);
		for (int i = 0; i < 2; i++) {
			m_vecMaterials.push_back(std::make_unique<TWorldMaterialHAL>());
			m_vecMaterials.back()->SetTextureNum(2);
			m_pModel->GetLOD(0).GetMesh(i)->SetMaterial(m_vecMaterials.back().get());
		}
		SkinModelWriter oWriter;
		SkinModelWriter::Material oBelt;
		oBelt.m_strName = "belt";
		SkinModelWriter::Pass oScroll;
		oScroll.m_iUVFunction = AMaterialManager::AUVFunctionType_UVOffset;
		oScroll.m_iModeV = AUVAnimation::KIND_RAMP;
		oScroll.m_fRateV = PASS_RATE;
		SkinModelWriter::Pass oSprite;
		oSprite.m_iUVFunction = AMaterialManager::AUVFunctionType_Sprite;
		oSprite.m_iModeU = 2;
		oSprite.m_iModeV = 1;
		oSprite.m_fRateU = 1.0f;
		oBelt.m_vecPasses = {oScroll, oSprite};
		oWriter.AddMaterial(oBelt);
		Varen::TVRB* pVRB = m_oContainers.Load(oWriter.Finish());
		ASSERT_NE(pVRB, nullptr);
		m_pMeta = static_cast<Varen::TMaterialRecord*>(pVRB->GetSymbol("tmat_belt"));
		ASSERT_NE(m_pMeta, nullptr);
		m_pInfo = m_oMaterialManager.GetOrCreateMaterialInfo(m_pMeta, nullptr, nullptr);
		ASSERT_NE(m_pInfo, nullptr);
		m_vecMaterials[0]->SetUserData(m_pInfo);
	}
	void TearDown() override
	{
		m_pPlatform.reset();
		m_oMaterialManager.ReleaseMaterialInfo(m_pMeta, nullptr);
		m_vecVRBs.clear();
		FXFixture::TearDown();
	}

	APropPlatform& MakeBelt(const std::vector<std::string>& a_rvecOn)
	{
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "APropPlatform";
		oEntity.m_vecParams = PathTest::Keys(a_rvecOn, {P::Text("Mesh", "belt.txs"), P::Float("ConveyorSpeed", 4.0f),
		                                                P::Float("TextureScrollSpeedV", BELT_RATE)});
		GameTest::ContainerFiles oFiles;
		const AEntityLoader::EntityData& rRecord = EntityTest::LoadPlacedRecord(oEntity, oFiles, m_vecVRBs);
		m_pPlatform = std::make_unique<ABelt>();
		m_pPlatform->OnCreate();
		m_pPlatform->ReadParams(rRecord);
		m_pPlatform->OnLevelLoaded();
		return *m_pPlatform;
	}

	struct Draw
	{
		Varen::TMaterial* m_pMaterial;
		float m_fVOffset;
	};

	// Draws the belt through its engine instance's render method at UV-clock a_fClock, frame
	// a_uiTick: the material and pass-0 V offset of each mesh drawn.
	std::vector<Draw> DrawAt(float a_fClock, TUINT32 a_uiTick)
	{
		m_oMaterialManager.SetUVClock(a_fClock, a_uiTick);
		std::vector<Draw> vecDraws;
		GameRenderTest::RecordingMesh::s_fnOnDraw = [&](GameRenderTest::RecordingMesh* a_pMesh) {
			const auto* pMaterial = static_cast<const TWorldMaterialHAL*>(a_pMesh->GetMaterial());
			vecDraws.push_back({a_pMesh->GetMaterial(), pMaterial->GetVOffset(0)});
		};
		Varen::TModelInstance* pEngine = m_pPlatform->GetModelInstance()->GetModelInstance();
		pEngine->GetCustomRenderMethod()(pEngine, pEngine->GetCustomRenderUserData());
		GameRenderTest::RecordingMesh::s_fnOnDraw = nullptr;
		return vecDraws;
	}
	void Trigger()
	{
		AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_TRIGGER);
		m_pPlatform->OnMessage(nullptr, &oPacket);
	}

	TestWorldShader m_oWorldShader;
	Varen::TModel_DX11* m_pModel = nullptr;
	AMaterialManager m_oMaterialManager;
	std::vector<std::unique_ptr<TWorldMaterialHAL>> m_vecMaterials;
	Varen::TMaterialRecord* m_pMeta = nullptr;
	AMaterialInfo* m_pInfo = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::unique_ptr<ABelt> m_pPlatform;
};

TEST_F(ConveyorDrawTest, TheBeltsCopiesScrollAtItsTextureSpeedAndEverythingSharedComesBack)
{
	APropPlatform& rBelt = MakeBelt({"EnableConveyor", "StopWhenTriggered"});
	const APropPlatform::Conveyor* pConveyor = rBelt.GetConveyor();
	ASSERT_NE(pConveyor, nullptr);
	ASSERT_EQ(pConveyor->m_iScrollPassCount, 1) << "the offset pass only, not the sprite sheet";
	EXPECT_EQ(pConveyor->m_aScrollPasses[0].m_pPass, m_pMeta->GetPass(0));
	EXPECT_EQ(pConveyor->m_aScrollPasses[0].m_fSavedSpeed, PASS_RATE);
	ASSERT_EQ(pConveyor->m_iMaterialCount, 2);
	for (int i = 0; i < 2; i++) {
		Varen::TMaterial* pCopy = pConveyor->m_ppMaterials[i];
		ASSERT_NE(pCopy, nullptr);
		EXPECT_NE(pCopy, m_vecMaterials[i].get());
		EXPECT_EQ(pCopy->GetTextureNum(), 2);
		EXPECT_EQ(pCopy->GetUserData(), m_vecMaterials[i]->GetUserData());
	}

	// A ramp at rate r stands at fmod(t, 1 / r) x r: 0.5 at the belt's rate after 0.25 s (the
	// pass's own rate would give 0.125).
	struct Step
	{
		const char* m_szName;
		bool m_bTrigger;
		float m_fVOffset;
	};
	const Step aSteps[] = {{"running", false, 0.5f}, {"stopped", true, 0.0f}, {"running again", true, 0.5f}};
	TUINT32 uiTick = 1;
	for (const Step& rStep : aSteps) {
		SCOPED_TRACE(rStep.m_szName);
		if (rStep.m_bTrigger) Trigger();
		const std::vector<Draw> vecDraws = DrawAt(0.25f, uiTick++);
		ASSERT_EQ(vecDraws.size(), 2u);
		for (int i = 0; i < 2; i++) EXPECT_EQ(vecDraws[i].m_pMaterial, pConveyor->m_ppMaterials[i]) << "mesh " << i;
		EXPECT_NEAR(vecDraws[0].m_fVOffset, rStep.m_fVOffset, 1e-5f);
		EXPECT_EQ(m_pMeta->GetPassUVSpeedV(0), PASS_RATE) << "the shared pass's rate comes back";
		for (int i = 0; i < 2; i++) EXPECT_EQ(m_pModel->GetLOD(0).GetMesh(i)->GetMaterial(), m_vecMaterials[i].get());
	}
}

TEST_F(ConveyorDrawTest, AReversingBeltScrollsBackwards)
{
	MakeBelt({"EnableConveyor", "ReverseWhenTriggered"});
	Trigger();
	const std::vector<Draw> vecDraws = DrawAt(0.25f, 1);
	ASSERT_EQ(vecDraws.size(), 2u);
	EXPECT_NEAR(vecDraws[0].m_fVOffset, -0.5f, 1e-5f);
}

} // namespace
