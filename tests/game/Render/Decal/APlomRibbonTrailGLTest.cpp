// The hero's ribbon trail drawn through the ribbon-trail shader on the GL device.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Render/Decal/DecalTestSupport.h"
#include "tools/formats/PlomPropertiesWriter.h"

namespace VarenTest {
namespace {

using Varen::TMatrix44;
using Varen::TVector4;

class APlomRibbonTrailGLTest : public DecalRenderTest
{
protected:
	void SetUp() override
	{
		DecalRenderTest::SetUp();
		if (HasFatalFailure()) return;
		ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(16, 16));
		// A wide strip, so that it covers whole pixels of the 16 x 16 target.
		VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
		oSpec.m_oRibbon.Set(VarenFormats::PlomRibbonSpec::RIBBON_RibbonWidth, 20.0f);
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, oSpec);
		m_oFiles.Add("props.vrb", oImage);
		ASSERT_EQ(m_oVRB.Load("props.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(APlomProperties::Load(&m_oVRB));
	}
	void TearDown() override
	{
		APlomProperties::Unload();
		m_oVRB.Close();
		Varen::TOrderTable::DestroyStaticData();
		DecalRenderTest::TearDown();
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
};

TEST_F(APlomRibbonTrailGLTest, TheStripIsDrawnInItsColour)
{
	ARibbonTrailShader oShader;
	ASSERT_TRUE(oShader.Create());
	ASSERT_TRUE(oShader.HasPrograms());
	// A hero never created: white, drawn at the origin.
	APlomEntity oHero;
	{
		APlomRibbonTrailComponent oTrail(&oHero);
		ASSERT_NE(oTrail.GetRibbonMesh(), nullptr);
		oTrail.GetRibbonMesh()->GetMaterial()->SetTexture(0, MakeTexture(0xFFFFFFFFu));
		oTrail.SetRequestedPairs(APlomRibbonTrailComponent::MAX_PAIRS);
		oTrail.ResetTrail();
		for (int i = 0; i < 240; i++) oTrail.Update(1.0f / 60.0f);
		ASSERT_GT(oTrail.GetNumPairs(), 2);
		// A white hero's strip is black at alpha 127.
		ASSERT_EQ(oTrail.GetColour(), 0x7F000000u);

		// Without a camera the orbit turns about a near-x axis and the strip stands along y: seen
		// along x, its few units around the origin scaled into the target, in front of the far plane.
		const TMatrix44 oView(0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f);
		m_pRenderContext->SetModelViewMatrix(oView);
		const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
		m_pRecorder->ClearRenderTargetView(m_pTarget, afWhite);
		oTrail.Render();
		oShader.GetOrderTable()->Flush();

		// Black at half alpha over white: a grey of 128 somewhere, and the white around it.
		int iStrip = 0, iWhite = 0;
		for (int y = 0; y < SIZE; y++)
			for (int x = 0; x < SIZE; x++) {
				const TUINT32 uiPixel = ReadPixel(x, y);
				const int r = int(uiPixel & 0xFF), g = int((uiPixel >> 8) & 0xFF), b = int((uiPixel >> 16) & 0xFF);
				if (std::abs(r - 128) <= 2 && g == r && b == r) iStrip++;
				if (r == 255 && g == 255 && b == 255) iWhite++;
			}
		EXPECT_GT(iStrip, 0);
		EXPECT_GT(iWhite, 0);
		oTrail.GetRibbonMesh()->GetMaterial()->SetTexture(0, nullptr);
	}
	oShader.OnDestroy();
}

} // namespace
} // namespace VarenTest
