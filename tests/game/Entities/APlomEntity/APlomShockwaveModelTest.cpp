// The hero's shock wave on the headless device: the noise texture and the "distort_wave.txs"
// model, built by the model loader, which the wave places and grows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Render/TModelInstance.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/APlomEntity/AnimationTestSupport.h"
#include "tools/formats/SkinModelWriter.h"

namespace {

using Varen::TVector4;
using VarenFormats::SkinModelWriter;

class APlomShockwaveModelTest : public AnimTest::SkinnedHeroTest
{
protected:
	void SetUp() override
	{
		SkinnedHeroTest::SetUp();
		SkinModelWriter oPack;
		oPack.AddTexture(SkinModelWriter::Solid(APlomEntity::SHOCKWAVE_TEXTURE, 0xFF808080));
		SkinModelWriter::Material oMaterial;
		oMaterial.m_strName = "distort_wave";
		oMaterial.m_vecTextures = {APlomEntity::SHOCKWAVE_TEXTURE};
		oMaterial.m_vecPasses = {SkinModelWriter::Pass{}};
		oMaterial.m_vecPasses[0].m_strTexture = APlomEntity::SHOCKWAVE_TEXTURE;
		oPack.AddMaterial(oMaterial);
		VarenFormats::ModelWriter& rModels = oPack.Models();
		rModels.SetModelName(APlomEntity::SHOCKWAVE_MODEL);
		rModels.SetLibraryName(APlomEntity::SHOCKWAVE_MODEL);
		VarenFormats::ModelWriter::LODDesc oLOD;
		oLOD.m_vecMeshes = {VarenFormats::ModelWriter::Cube(1.0f, "distort_wave")};
		rModels.Model({oLOD});
		ASSERT_NE(m_pContainers->LoadAndInit(oPack.Finish()), nullptr);
	}

	static const Varen::TMatrix44& Placement(AModelInstance2* a_pWave)
	{
		return a_pWave->GetModelInstance()->GetTransform().GetMatrix();
	}
};

} // namespace

// A slam's wave on a wall facing -x: the model stands 0.6 above the contact point with its up
// axis along the wall's normal, and grows from 0.01 to the size's scale over the wave (time
// running down 1.1 times as fast as the frames).
TEST_F(APlomShockwaveModelTest, TheWaveModelStandsOnTheContactAlongTheNormalAndGrowsOverTheWave)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Varen::TTexture* pNoise = pHero->GetShockwaveTexture();
	ASSERT_NE(pNoise, nullptr) << "single player";
	EXPECT_EQ(pNoise, m_pTextures->FindTexture(APlomEntity::SHOCKWAVE_TEXTURE));
	EXPECT_EQ(pNoise->GetAddressU(), Varen::TTexture::ADDRESS_WRAP);
	EXPECT_EQ(pNoise->GetAddressV(), Varen::TTexture::ADDRESS_WRAP);
	AModelInstance2* pWave = pHero->GetShockwaveModel();
	ASSERT_NE(pWave, nullptr);
	ASSERT_NE(pWave->GetModelInstance(), nullptr) << "bound to the loaded model";

	const TVector4 vNormal(-1, 0, 0, 0);
	pHero->StartShockwave(TVector4(2, -1, 5, 1), vNormal, 1.0f, 1.0f, TTRUE);
	const TVector4 vAt = Placement(pWave).GetTranslation();
	EXPECT_FLOAT_EQ(vAt.x, 2.0f);
	EXPECT_FLOAT_EQ(vAt.y, -0.4f);
	EXPECT_FLOAT_EQ(vAt.z, 5.0f);
	const TVector4& rvUp = Placement(pWave).AsBasisVector4(1);
	EXPECT_NEAR(std::fabs(rvUp.x * vNormal.x + rvUp.y * vNormal.y + rvUp.z * vNormal.z), 1.0f, 1e-5f);
	EXPECT_FLOAT_EQ(pWave->GetScale().x, 0.01f);

	const float fSize = Varen::TMath::Lerp(0.65f, 1.8f, float(pHero->GetPlomSize()) / 10.0f);
	const float fFrame = 1.0f / 60.0f;
	float fTime = 1.0f;
	for (int iFrame = 0; iFrame < 30; iFrame++) {
		SCOPED_TRACE(iFrame);
		const float fGrown = Varen::TMath::Lerp(0.01f, fSize, 1.0f - fTime);
		pHero->OnUpdate(fFrame);
		fTime -= 1.1f * fFrame;
		EXPECT_NEAR(pWave->GetScale().x, fGrown, 1e-4f);
		EXPECT_FLOAT_EQ(pWave->GetScale().y, pWave->GetScale().x);
		EXPECT_FLOAT_EQ(Placement(pWave).GetTranslation().y, -0.4f);
	}
}

// The wave draws at its start alpha for the first half and fades linearly to 0 over the second.
TEST_F(APlomShockwaveModelTest, TheWaveFadesOutOverTheSecondHalf)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	pHero->StartShockwave(TVector4(0, 0, 0, 1), TVector4(0, 1, 0, 0), 2.0f, 0.8f, TFALSE);
	EXPECT_FLOAT_EQ(pHero->GetShockwaveDrawAlpha(), 0.8f);
	const float fFade = (1.0f - APlomEntity::SHOCKWAVE_FADE_FRACTION) * 2.0f;
	float fLast = 0.8f;
	for (int iFrame = 0; pHero->GetShockwaveTime() > 0.0f && iFrame < 200; iFrame++) {
		SCOPED_TRACE(iFrame);
		pHero->OnUpdate(1.0f / 60.0f);
		const float fTime = pHero->GetShockwaveTime();
		if (fTime <= 0.0f) break;
		const float fAlpha = pHero->GetShockwaveDrawAlpha();
		EXPECT_NEAR(fAlpha, fTime >= fFade ? 0.8f : 0.8f * fTime / fFade, 1e-5f);
		EXPECT_LE(fAlpha, fLast);
		fLast = fAlpha;
	}
	EXPECT_LT(fLast, 0.05f) << "faded out by the end";
}
