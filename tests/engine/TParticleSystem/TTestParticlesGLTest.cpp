#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TParticles.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using namespace Varen;
using VarenTest::PixelNear;
using VarenTest::RGBA;

// Test particles drawn by the particle system through one material pass of the system shader
// into the 16 x 16 target; identity model-view and projection, so positions are clip space.
class TestParticlesGL : public ParticleTest::ParticleGLFixture
{
protected:
	void SetUp() override
	{
		ParticleGLFixture::SetUp();
		if (HasFatalFailure()) return;
		VarenFormats::ParticleLibraryWriter oWriter;
		VarenFormats::ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = "quads";
		oMaterial.m_strTexture = "none";
		oMaterial.m_iBlendMode = 0;
		oWriter.m_vecMaterials.push_back(oMaterial);
		StartSystem(oWriter, "quads", "quads");
	}

	void DrawFrame()
	{
		m_pSystem->Update(1.0f / 60.0f);
		m_pSystem->Render();
		FlushMaterial(m_pMaterial);
	}
};

constexpr VarenTest::Colour TEST_PARTICLES_BLUE = {0.0f, 0.0f, 1.0f, 1.0f};

TEST_F(TestParticlesGL, QuadsAreWhiteAroundTheSphereCentre)
{
	// The game's count of test objects, 0: nothing to take, nothing drawn.
	EXPECT_EQ(m_pSystem->GetParticles(PARTICLES_TEST), nullptr);
	Clear(TEST_PARTICLES_BLUE);
	DrawFrame();
	EXPECT_TRUE(PixelNear(ReadPixel(12, 12), RGBA(0, 0, 255, 255)));

	m_pSystem->SetNumTestSystems(1);
	TParticles* pParticles = m_pSystem->GetParticles(PARTICLES_TEST);
	ASSERT_NE(pParticles, nullptr);
	pParticles->Init();
	pParticles->SetNumParticles(3);
	pParticles->m_pMaterial = m_pMaterial;
	// Quads 3 units wide around (1.2, -1.2): x from -0.3, y up to 0.3, the lower right of the
	// target.
	pParticles->m_oBoundingSphere = TSphere(TVector3(1.2f, -1.2f, 0.5f), 1.0f);
	Clear(TEST_PARTICLES_BLUE);
	DrawFrame();
	struct Case
	{
		int m_iX;
		int m_iY;
		TUINT32 m_uiExpected;
	};
	const Case aCases[] = {{12, 12, RGBA(255, 255, 255, 255)}, {6, 6, RGBA(255, 255, 255, 255)},
	                       {15, 15, RGBA(255, 255, 255, 255)}, {2, 2, RGBA(0, 0, 255, 255)},
	                       {12, 3, RGBA(0, 0, 255, 255)},      {3, 12, RGBA(0, 0, 255, 255)}};
	for (const Case& rCase : aCases)
		EXPECT_TRUE(PixelNear(ReadPixel(rCase.m_iX, rCase.m_iY), rCase.m_uiExpected)) << rCase.m_iX << "," << rCase.m_iY;
}

} // namespace
