/*
 * Checks how TParticles keeps its counts, judges visibility and writes quad indices, and how the
 * particle random generators reseed. The fixture tests share the base's m_pSystem and m_pShader,
 * and the count and visibility tests take their object through Particles(). The random test needs
 * neither and works on the generators' static state, so it reseeds before each round of draws.
 */
#include <gtest/gtest.h>

#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TParticles.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace Varen;
using ParticleTest::CaptureMesh;
using ParticleTest::ParticleSystemFixture;

class ParticlesTest : public ParticleSystemFixture
{
protected:
	// The count has to be raised first, because GetParticles gives null for test particles while
	// it is 0.
	TParticles* Particles()
	{
		m_pSystem->SetNumTestSystems(1);
		return m_pSystem->GetParticles(PARTICLES_TEST);
	}
};

TEST_F(ParticlesTest, CountKeepsSixteenBitsAndLowersTheRenderingCount)
{
	TParticles* pParticles = Particles();
	ASSERT_NE(pParticles, nullptr);
	pParticles->SetNumParticles(6000);
	pParticles->SetNumRenderingParticles(5000);
	// Kept to sixteen bits, 70000 becomes 70000 - 65536 = 4464. That is below the 5000 being
	// rendered, so the rendering count has to come down with it.
	pParticles->SetNumParticles(70000);
	EXPECT_EQ(pParticles->GetNumParticles(), 4464);
	EXPECT_EQ(pParticles->GetNumRenderingParticles(), 4464);
	{
		// A rendering count above the particles is reported and held to them.
		VarenTest::AssertCapture oCapture;
		pParticles->SetNumRenderingParticles(5000);
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	EXPECT_EQ(pParticles->GetNumRenderingParticles(), 4464);
}

TEST_F(ParticlesTest, SphereOutsideAPlaneByLessThanItsRadiusIsVisible)
{
	TParticles* pParticles = Particles();
	ASSERT_NE(pParticles, nullptr);
	// The camera's planes; the near plane is at z = 1.
	m_pSystem->Render();
	struct Case
	{
		float m_fZ;
		float m_fRadius;
		bool m_bVisible;
	};
	// A centre at z = 0.5 lies 0.5 outside the near plane: radius 1 reaches across it, 0.25 does
	// not. At z = 0 distance and radius are both 1, which still counts as visible, while at -0.5
	// the distance 1.5 exceeds the radius.
	const Case aCases[] = {{0.5f, 1.0f, true}, {0.5f, 0.25f, false}, {0.0f, 1.0f, true}, {-0.5f, 1.0f, false},
	                       {10.0f, 0.01f, true}, {1200.0f, 100.0f, false}};
	for (const Case& rCase : aCases) {
		pParticles->m_oBoundingSphere = TSphere(TVector3(0, 0, rCase.m_fZ), rCase.m_fRadius);
		EXPECT_EQ(pParticles->IsVisible(), rCase.m_bVisible) << rCase.m_fZ << " " << rCase.m_fRadius;
	}
}

TEST_F(ParticlesTest, QuadIndicesJoinThroughDegenerateTriangles)
{
	TSysMesh* pMesh = m_pShader->CreateMesh(nullptr);
	pMesh->Create(0, 512, 768);
	TSysMaterial* pMaterial = m_pShader->CreateMaterial(nullptr);
	pMaterial->Create(1);
	TParticleMesh oWriter;
	ASSERT_TRUE(oWriter.Lock(pMesh, pMaterial));
	// A quad takes six indices, its first and last vertex doubled, so two quads give 12. The run
	// 3, 3, 4, 4 makes triangles without area between the quads.
	EXPECT_EQ(TParticles::WriteQuadIndices(&oWriter, 2), 12);
	const std::vector<TUINT16>& rIndices = static_cast<CaptureMesh*>(pMesh)->GetIndices();
	const std::vector<TUINT16> vecExpected = {0, 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7};
	EXPECT_EQ(std::vector<TUINT16>(rIndices.begin(), rIndices.begin() + 12), vecExpected);
	oWriter.Commit(8, 12);
	oWriter.Unlock();
	pMesh->DestroyResource();
	pMaterial->DestroyMaterial();
}

TEST(ParticleRandomTest, ReseedingRepeatsEveryModulesDraws)
{
	std::vector<TUINT32> vecFirst;
	TParticleRandom::ReseedAll(42);
	for (int i = 0; i < TParticleRandom::NUM_MODULES; i++)
		vecFirst.push_back(TParticleRandom::Get(TParticleRandom::Module(i)).GetInt());
	TParticleRandom::ReseedAll(42);
	for (int i = 0; i < TParticleRandom::NUM_MODULES; i++)
		EXPECT_EQ(TParticleRandom::Get(TParticleRandom::Module(i)).GetInt(), vecFirst[i]) << i;
	// Each module draws its own sequence.
	EXPECT_NE(vecFirst[0], vecFirst[1]);
	// Module 0 is seeded with the given value itself, so its first draw equals that of a plain
	// TRandom(42).
	EXPECT_EQ(vecFirst[0], TRandom(42).GetInt());
}

} // namespace
