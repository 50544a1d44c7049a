#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TGenericParticlesSettings.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using namespace Varen;
using VarenFormats::ParticleLibraryWriter;
using VarenTest::PixelNear;
using VarenTest::RGBA;

uint32_t WritersGLWord(float a_fValue)
{
	uint32_t uiWord;
	memcpy(&uiWord, &a_fValue, sizeof(uiWord));
	return uiWord;
}

// Generic particles of three styles drawn by the particle system through its material pass
// into the 16 x 16 target; identity model-view and projection, so positions are clip space
// (x right, y up; pixel rows count down from y = 1).
class WritersGL : public ParticleTest::ParticleGLFixture
{
protected:
	void SetUp() override
	{
		ParticleGLFixture::SetUp();
		if (HasFatalFailure()) return;
		ParticleLibraryWriter oWriter;
		ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = "quads";
		oMaterial.m_strTexture = "none";
		oWriter.m_vecMaterials.push_back(oMaterial);
		auto AddSettings = [&](const char* a_szName, int a_iStyle, uint32_t a_uiFlags) -> ParticleLibraryWriter::Settings& {
			ParticleLibraryWriter::Settings oSettings;
			oSettings.m_strName = a_szName;
			oSettings.m_strMaterial = "quads";
			oSettings.m_iRenderStyle = a_iStyle;
			oSettings.m_uiFlags = a_uiFlags;
			oWriter.m_vecSettings.push_back(oSettings);
			return oWriter.m_vecSettings.back();
		};
		AddSettings("quad", 0, 0);
		// One slot on the axes x and y, turning at no rate: a square of half side = size.
		ParticleLibraryWriter::StyleRecord oAxis(61, 0);
		oAxis[0] = WritersGLWord(1.0f);
		oAxis[4] = WritersGLWord(1.0f);
		oAxis[6] = 1;
		AddSettings("rotated", 1, TGenericParticlesSettings::FLAGS_ROTATE).m_optAxis = oAxis;
		// Up along z: a ribbon along x stands across y.
		AddSettings("ribbon", 4, 0).m_optRibbon =
		    ParticleLibraryWriter::StyleRecord{0, WritersGLWord(0.0f), WritersGLWord(0.0f), WritersGLWord(1.0f), 0};
		StartSystem(oWriter, "writers", "quads");
	}

	// A kept-alive object of the settings whose particles sit at the points, in the colour.
	void Add(const char* a_szSettings, std::initializer_list<TVector4> a_lPoints, float a_fSize, TUINT32 a_uiColour)
	{
		auto* pParticles = static_cast<TGenericParticles*>(m_pSystem->GetParticles(PARTICLES_GENERIC));
		ASSERT_NE(pParticles, nullptr);
		pParticles->SetSettings(m_pSystem->GetEffectManager()->FindSettings(a_szSettings));
		pParticles->SetTransform(TMatrix44::IDENTITY);
		pParticles->m_uiFlags |= TGenericParticles::FLAGS_KEEPALIVE;
		pParticles->m_oBoundingSphere = TSphere(TVector3(0.0f, 0.0f, 0.5f), 2.0f);
		pParticles->Init();
		pParticles->SetNumParticles(TINT(a_lPoints.size()));
		int i = 0;
		for (const TVector4& rvPoint : a_lPoints) {
			pParticles->m_avPosition[i] = rvPoint;
			pParticles->m_avVelocity[i] = TVector4(0.0f, 0.0f, 0.0f, 0.0f);
			pParticles->m_afSize[i] = a_fSize;
			pParticles->m_auiColour[i] = a_uiColour;
			pParticles->m_aiUVIndex[i] = 0;
			pParticles->m_afLife[i] = 0.1f * float(i + 1);
			i++;
		}
	}

};

TEST_F(WritersGL, QuadTurningQuadAndRibbonLandInTheirRegions)
{
	// Red quad of side 0.5 in the upper left, green turning quad of half side 0.25 in the
	// upper right, blue ribbon of half width 0.125 across the lower half.
	Add("quad", {TVector4(-0.5f, 0.5f, 0.5f, 1.0f)}, 0.5f, 0xFFFF0000u);
	Add("rotated", {TVector4(0.5f, 0.5f, 0.5f, 1.0f)}, 0.25f, 0xFF00FF00u);
	Add("ribbon", {TVector4(-0.75f, -0.5f, 0.5f, 1.0f), TVector4(0.0f, -0.5f, 0.5f, 1.0f), TVector4(0.75f, -0.5f, 0.5f, 1.0f)},
	    0.125f, 0xFF0000FFu);
	Clear({0.0f, 0.0f, 0.0f, 1.0f});
	m_pSystem->Render();
	FlushMaterial(m_pMaterial);

	struct WritersGLCase
	{
		int m_iX;
		int m_iY;
		TUINT32 m_uiExpected;
	};
	const WritersGLCase aCases[] = {
	    {4, 4, RGBA(255, 0, 0, 255)},  {1, 1, RGBA(0, 0, 0, 255)},   {12, 4, RGBA(0, 255, 0, 255)},
	    {14, 1, RGBA(0, 0, 0, 255)},   {4, 12, RGBA(0, 0, 255, 255)}, {11, 12, RGBA(0, 0, 255, 255)},
	    {8, 9, RGBA(0, 0, 0, 255)},    {8, 15, RGBA(0, 0, 0, 255)},  {0, 12, RGBA(0, 0, 0, 255)},
	};
	for (const WritersGLCase& rCase : aCases)
		EXPECT_TRUE(PixelNear(ReadPixel(rCase.m_iX, rCase.m_iY), rCase.m_uiExpected)) << rCase.m_iX << "," << rCase.m_iY;
}

} // namespace
