#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TModelManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/Sky/ASky_DX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"
#include "tests/game/Terrain2/TerrainVisTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::PixelNear;
using VarenTest::RGBA;

namespace {

class ASkyGLTest : public VarenTest::RenderFixture
{
protected:
	// The background of one camera, drawn into the fixture's 16 x 16 target.
	void DrawBackground(const TMatrix44& a_rCamera)
	{
		Clear({0.0f, 0.0f, 0.0f, 1.0f});
		ACamera oCamera;
		oCamera.SetTransform(a_rCamera);
		m_pSky->Render(&oCamera);
		m_pSky->FlushBackground();
	}

	void SetUp() override
	{
		VarenTest::RenderFixture::SetUp();
		const ASky::ColourRecord oBackground = {{TVector4(1, 0, 0, 1), TVector4(0, 1, 0, 1), TVector4(0, 0, 1, 1), TVector4(0, 1, 0, 1)}};
		const ASky::ColourRecord aClouds[ASky::NUM_LAYERS] = {};
		// Made once the device is there: it compiles its programs on it.
		m_pSky = std::make_unique<ASky>();
		m_pSky->BlendSettings(1.0f, oBackground, aClouds);
	}

	void TearDown() override
	{
		m_pSky.reset();
		VarenTest::RenderFixture::TearDown();
	}

	std::unique_ptr<ASky> m_pSky;
};

// Pixel centres of the outer rows lie 15/16 of the way out; the quad reaches the cover scale.
TUINT32 Edge(float a_fNear, float a_fFar, float a_fScale)
{
	const float fT = 0.5f + 0.5f * (15.0f / 16.0f) / a_fScale;
	return TUINT32(std::lround((a_fNear * fT + a_fFar * (1.0f - fT)) * 255.0f));
}

TEST_F(ASkyGLTest, TheGradientRunsFromTheZenithAtTheTopToTheHorizonAtTheBottom)
{
	DrawBackground(TMatrix44::IDENTITY);
	const float fScale = m_pSky->GetLastBackground().m_fScale;
	const TUINT32 uiNear = Edge(1.0f, 0.0f, fScale);
	const TUINT32 uiFar = Edge(0.0f, 1.0f, fScale);
	for (int x : {0, 8, 15}) {
		EXPECT_TRUE(PixelNear(ReadPixel(x, 0), RGBA(uiNear, 0, uiFar, 255), 3)) << x;
		EXPECT_TRUE(PixelNear(ReadPixel(x, 15), RGBA(uiFar, 0, uiNear, 255), 3)) << x;
	}
}

TEST_F(ASkyGLTest, ARolledCameraKeepsTheZenithUpInTheWorld)
{
	// Rolled a quarter turn: the camera's right points down the world, so the sky's zenith
	// lies at the left of the screen.
	TMatrix44 oRolled = TMatrix44::IDENTITY;
	oRolled.AsBasisVector4(0) = TVector4(0.0f, 1.0f, 0.0f, 0.0f);
	oRolled.AsBasisVector4(1) = TVector4(-1.0f, 0.0f, 0.0f, 0.0f);
	DrawBackground(oRolled);
	const float fScale = m_pSky->GetLastBackground().m_fScale;
	const TUINT32 uiNear = Edge(1.0f, 0.0f, fScale);
	const TUINT32 uiFar = Edge(0.0f, 1.0f, fScale);
	EXPECT_TRUE(PixelNear(ReadPixel(0, 8), RGBA(uiNear, 0, uiFar, 255), 3));
	EXPECT_TRUE(PixelNear(ReadPixel(15, 8), RGBA(uiFar, 0, uiNear, 255), 3));
	EXPECT_TRUE(PixelNear(ReadPixel(0, 0), ReadPixel(0, 15), 1)) << "level across each column";
}

TEST_F(ASkyGLTest, TheBackgroundStaysBehindWhatIsDrawn)
{
	Clear({0.0f, 0.0f, 0.0f, 1.0f});
	DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f});
	ACamera oCamera;
	m_pSky->Render(&oCamera);
	m_pSky->FlushBackground();
	EXPECT_TRUE(PixelNear(ReadPixel(2, 8), RGBA(255, 255, 255, 255)));
	EXPECT_FALSE(PixelNear(ReadPixel(13, 8), RGBA(255, 255, 255, 255)));
	EXPECT_FALSE(PixelNear(ReadPixel(13, 8), RGBA(0, 0, 0, 255)));
}

// The sky on a created world shader, with dome and star models of one world mesh each.
class ASkyDomeGLTest : public VarenTest::WorldShaderTest
{
protected:
	ASkyDomeGLTest() : WorldShaderTest(64, 64.0f, 64.0f, "sky_domes") {}

	void SetUp() override
	{
		WorldShaderTest::SetUp();
		if (HasFatalFailure()) return;
		if (TModelManager::GetSingleton() == nullptr) m_pModels = std::make_unique<TModelManager>();
	}

	void TearDown() override
	{
		for (TModel_DX11* pModel : m_vecModels) TModel_DX11::Delete(pModel);
		m_pModels.reset();
		WorldShaderTest::TearDown();
	}

	// A model of the name whose one world mesh wears a new world material of a_iTextures stages.
	TWorldMaterialHAL* MakeModel(const char* a_szName, int a_iTextures)
	{
		TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(m_pShader->CreateMaterial(a_szName));
		pMaterial->SetTextureNum(a_iTextures);
		TWorldMesh* pMesh = m_pShader->CreateMesh(a_szName);
		pMesh->SetMaterial(pMaterial, TTRUE);
		TModel_DX11* pModel = new TModel_DX11();
		pModel->Create(a_szName, TFALSE);
		pModel->SetLODCount(1);
		pModel->GetLOD(0).m_ppMeshes = new TMesh*[1]{pMesh};
		pModel->GetLOD(0).m_iMeshCount = 1;
		m_vecModels.push_back(pModel);
		return pMaterial;
	}

	std::unique_ptr<TModelManager> m_pModels;
	std::vector<TModel_DX11*> m_vecModels;
};

TEST_F(ASkyDomeGLTest, DomeAndStarMaterialsAreMadeForTheSkysTableAndColourSlots)
{
	TWorldMaterialHAL* apDomes[ASky::NUM_LAYERS];
	TWorldMaterialHAL* apStars[ASky::NUM_LAYERS];
	for (int i = 0; i < ASky::NUM_LAYERS; i++) {
		apDomes[i] = MakeModel(ASky::s_aszDomeModels[i], 2);
		apDomes[i]->SetUVStream(0, 0);
		apDomes[i]->SetUVStream(1, 1);
		apStars[i] = MakeModel(ASky::s_aszStarModels[i], 1);
	}
	ASky oSky;
	oSky.LoadSkySpace();
	for (int i = 0; i < ASky::NUM_LAYERS; i++) {
		EXPECT_EQ(apDomes[i]->GetOrderTable(), m_pShader->GetOrderTable(ASky::ORDER_TABLE)) << i;
		EXPECT_EQ(apDomes[i]->GetBlendMode(), 19) << i;
		EXPECT_EQ(apDomes[i]->GetMultiPassBlendType(0), 18) << i;
		EXPECT_EQ(apDomes[i]->GetMultiPassBlendType(1), 11) << i;
		EXPECT_EQ(apDomes[i]->GetUVStream(0), 1) << "the passes changed places";
		EXPECT_EQ(apDomes[i]->GetUVStream(1), 1) << i;
		EXPECT_EQ(apDomes[i]->GetUserDataIndex(TWorldMaterialHAL::UData_2), i);
		EXPECT_EQ(apStars[i]->GetOrderTable(), m_pShader->GetOrderTable(ASky::ORDER_TABLE)) << i;
		EXPECT_EQ(apStars[i]->GetBlendMode(), i == 0 ? 20 : 21) << i;
		EXPECT_EQ(apStars[i]->GetMultiPassBlendType(0), 18) << i;
		EXPECT_EQ(apStars[i]->GetUserDataIndex(TWorldMaterialHAL::UData_2), i + ASky::STAR_SLOT_OFFSET);
	}

	// The colour slots the materials read follow the sky's colours.
	const ASky::ColourRecord oBackground = {};
	const ASky::ColourRecord aClouds[ASky::NUM_LAYERS] = {
	    {}, {{TVector4(1, 0, 0, 1), TVector4(), TVector4(0, 0, 1, 1), TVector4()}}, {}};
	oSky.BlendSettings(1.0f, oBackground, aClouds);
	EXPECT_EQ(m_pShader->GetColours(1).m_uiColour0, 0xFFFF0000u);
	EXPECT_EQ(m_pShader->GetColours(1).m_uiColour1, 0xFF0000FFu);
	EXPECT_EQ(m_pShader->GetColours(4).m_uiColour0, 0xFFFF0000u) << "the stars of the layer too";

	// The flush of the sky's table draws the recorded backgrounds and forgets them.
	ACamera oCamera;
	oSky.Render(&oCamera);
	EXPECT_EQ(oSky.GetNumRenderCalls(), 1);
	m_pShader->GetOrderTable(ASky::ORDER_TABLE)->Flush();
	EXPECT_EQ(oSky.GetNumRenderCalls(), 0);
}

TEST_F(ASkyDomeGLTest, ADomeWithTheWrongTexturesIsReportedAndLeftAlone)
{
	TWorldMaterialHAL* pDome = MakeModel(ASky::s_aszDomeModels[0], 1);
	VarenTest::AssertCapture oCapture;
	ASky oSky;
	EXPECT_TRUE(oCapture.Saw("pCloudMaterial->GetTextureNum() == 2"));
	EXPECT_EQ(pDome->GetOrderTable(), nullptr);
	EXPECT_NE(pDome->GetBlendMode(), 19);
}

TEST_F(ASkyDomeGLTest, ADomeOfAWorldRecordDrawsThroughItsVisibilityData)
{
	// As the world loader makes a model from a pack's record: world meshes, the record as the
	// asset record, no container of its own.
	MakeModel(ASky::s_aszDomeModels[0], 2);
	TerrainTest::ModelWorld oWorld;
	oWorld.GiveTo(m_vecModels.back());
	// A dome model without visibility data is not drawn.
	MakeModel(ASky::s_aszDomeModels[1], 2);
	ASky oSky;
	EXPECT_TRUE(oSky.IsLayerBuilt(0, TFALSE));
	EXPECT_FALSE(oSky.IsLayerBuilt(1, TFALSE));

	ACamera oCamera;
	VarenTest::AssertCapture oCapture;
	oSky.Render(&oCamera);
	EXPECT_EQ(oWorld.Mesh().m_vecDraws.size(), 1u) << "the cell's render object, found by the walk";
	EXPECT_EQ(oCapture.Count(), 0u);
	m_pShader->GetOrderTable(ASky::ORDER_TABLE)->Flush();
}

} // namespace
