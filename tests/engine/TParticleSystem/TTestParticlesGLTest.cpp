#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TSysShader_DX11.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TParticles.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using namespace Varen;
using VarenTest::PixelNear;
using VarenTest::RGBA;

// Test particles drawn by the particle system through one material pass of the system shader
// into the 16 x 16 target; identity model-view and projection, so positions are clip space.
class TestParticlesGL : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		ASSERT_TRUE(TOrderTable::CreateStaticData(64, 64));
		m_pContext3D = new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), 16.0f, 16.0f);
		m_pContext3D->SetModelViewMatrix(TMatrix44::IDENTITY);
		m_pRender->SetCurrentRenderContext(m_pContext3D);
		m_pShader = new TSysShaderHAL();
		ASSERT_TRUE(m_pShader->Create());
		m_pSystem = new TParticleSystem(TParticleSystemParams());

		VarenFormats::ParticleLibraryWriter oWriter;
		VarenFormats::ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = "quads";
		oMaterial.m_strTexture = "none";
		oMaterial.m_iBlendMode = 0;
		oWriter.m_vecMaterials.push_back(oMaterial);
		m_vecLibrary = oWriter.Finish();
		TVRB* pVRB = new TVRB;
		VarenTest::UseArena(*pVRB);
		ASSERT_EQ(pVRB->LoadFromFile(m_oFiles.System().Wrap(m_vecLibrary)), TVRB::ERROR_OK);
		ASSERT_EQ(m_pSystem->LoadEffects(pVRB, "quads", TTRUE), 1);
		m_pSystem->Update(0.0f);
		m_pMaterial = m_pSystem->GetMaterialManager()->FindMaterial("quads");
		ASSERT_NE(m_pMaterial, nullptr);
		ASSERT_NE(m_pMaterial->GetRenderMaterial(), nullptr);
	}

	void TearDown() override
	{
		delete m_pSystem;
		if (m_pShader != nullptr) m_pShader->OnDestroy();
		delete m_pShader;
		m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pContext3D;
		RenderFixture::TearDown();
	}

	void DrawFrame()
	{
		m_pSystem->Update(1.0f / 60.0f);
		m_pSystem->Render();
		static_cast<TSysMaterialHAL*>(m_pMaterial->GetRenderMaterial())->GetOrderTable()->Flush();
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecLibrary;
	TRenderContextDX11* m_pContext3D = nullptr;
	TSysShaderHAL* m_pShader = nullptr;
	TParticleSystem* m_pSystem = nullptr;
	TParticleMaterial* m_pMaterial = nullptr;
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
