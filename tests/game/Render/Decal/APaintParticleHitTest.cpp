// Paint drops that hit collision meshes: effects, kills and decals, and the query phantom.
#include <gtest/gtest.h>

#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ARandom.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

using Varen::TVector4;

// At 60 units a second, a drop moves about one unit in a frame of this length.
constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr TUINT32 SEED = 1234;
constexpr TUINT32 COLOUR = 0xFF40C020u;

// Floors at y = 0 facing -y ("up"), in world 0 (gameplay) and optionally world 1 (render
// meshes); a drop starts half a unit above and falls through the floor in one frame.
class APaintParticleHitTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pPhysics = new Varen::TPhysicsManager();
		m_pPhysics->Create(nullptr);
		for (Varen::TPhysicsMeshContainer*& rpMesh : m_apMeshes)
			rpMesh = Varen::TPhysicsMeshContainer::Create(m_afVertices, 4, m_aiIndices, 2, nullptr);
		m_pRandom = new ARandom;
		// A fixed seed lets a test run a second generator beside this one and predict the random
		// values the drops will use.
		m_pRandom->GetRandom().SetSeed(SEED);
		m_pParticles = new Varen::TParticleSystem(2);
		m_oEffect.m_uiVer = Varen::TParticleEffect::s_LatestVer;
		m_oEffect.m_szName = "Splash";
		m_oEffect.m_iNumSystems = 1;
		// The effect is registered by address and is a member of the fixture, so TearDown must
		// unregister it before the fixture goes away.
		m_pParticles->GetEffectManager()->AddEffect(&m_oEffect);
	}

	void TearDown() override
	{
		// Running instances are killed before their effect is removed, and the effect is removed
		// before the particle system is deleted. The collision meshes go last, after the physics
		// bodies that use them as shapes.
		m_pParticles->GetEffectManager()->KillAll();
		m_pParticles->GetEffectManager()->RemoveEffect(&m_oEffect);
		delete m_pParticles;
		delete m_pRandom;
		if (m_pPhysics->IsInitialised()) m_pPhysics->Destroy();
		delete m_pPhysics;
		for (Varen::TPhysicsMeshContainer* pMesh : m_apMeshes)
			delete pMesh;
	}

	// Builds a static floor in the given world and then restores the world that was current, so
	// callers need not track it. Shape, surface flags and layer are set before the body is added
	// to the world.
	Varen::TPhysicsObjectContainer* AddFloor(TINT a_iWorld, TUINT32 a_uiLayer, TUINT32 a_uiSurfaceFlags)
	{
		const TINT iOldWorld = m_pPhysics->SetCurrentWorld(a_iWorld);
		Varen::TPhysicsObjectContainer* pBody =
		    m_pPhysics->CreatePOC(&m_aMatrices[a_iWorld], nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pBody, m_apMeshes[a_iWorld]);
		pBody->m_uiSurfaceFlags = a_uiSurfaceFlags;
		m_pPhysics->SetCollisionLayer(pBody, a_uiLayer);
		m_pPhysics->SetCollisionTestFlags(pBody, a_uiLayer);
		m_pPhysics->AddBody(pBody);
		m_pPhysics->SetCurrentWorld(iOldWorld);
		return pBody;
	}

	// Releases a drop of size 2 at 60 units a second towards +y, which is down. From y = -0.5 one
	// frame takes it to about +0.5, through the floor at 0. Returns the slot of the new drop.
	TINT Drop(Varen::TParticleEffect* a_pEffect = nullptr, Varen::TPhysicsPhantomContainer* a_pStatic = nullptr,
	          const TVector4& a_rvFrom = TVector4(0, -0.5f, 0, 1))
	{
		return m_oSystem.SpawnParticle(a_rvFrom, TVector4(0, 60, 0, 1), COLOUR, 2.0f, &m_oMaterial, a_pEffect, a_pStatic,
		                               nullptr);
	}

	Varen::TPhysicsManager* m_pPhysics = nullptr;
	Varen::TPhysicsMeshContainer* m_apMeshes[2] = {};
	// CreatePOC is given the address of a matrix, so the matrices are kept as members and outlive
	// the bodies.
	Varen::TMatrix44 m_aMatrices[2] = {Varen::TMatrix44::IDENTITY, Varen::TMatrix44::IDENTITY};
	TFLOAT m_afVertices[12] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
	// The order sets the facing: for the first triangle the edges (20, 0, 0) and (20, 0, 20) have
	// the cross product (0, -400, 0), which points to -y.
	TINT32 m_aiIndices[6] = {0, 1, 2, 0, 2, 3};
	ARandom* m_pRandom = nullptr;
	Varen::TParticleSystem* m_pParticles = nullptr;
	Varen::TParticleEffect m_oEffect{};
	ADecalManager m_oDecals;
	APaintParticleSystem m_oSystem{80.0f};
	APaintParticleSystem::DummyMaterial m_oMaterial;
};

TEST_F(APaintParticleHitTest, TheSurfaceDecidesBetweenEffectKillAndDecal)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiLayer;
		TUINT32 m_uiFlags;
		bool m_bRenderFloor;
		bool m_bKilled;
		bool m_bDecal;
		bool m_bEffect;
	};
	// Surface flags on the gameplay floor are decided first: both kinds kill the drop, and one
	// also starts the effect. A plain floor stops a drop only if decal geometry is found, either
	// in world 1 or as the gameplay floor itself.
	const Case aCases[] = {
		{"effect surface", 1, APaintParticleSystem::SURFACE_EFFECT, true, true, false, true},
		{"ink surface", 1, APaintParticleSystem::SURFACE_KILL, true, true, false, false},
		{"plain, decal on the render mesh", 1, 0, true, true, true, false},
		{"plain, no render mesh: it flies on", 1, 0, false, false, false, false},
		{"decal geometry itself", 1 | APaintParticleSystem::DECAL_LAYER, 0, false, true, true, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Rebuilding the fixture removes the previous case's floors and reseeds the random
		// generator. The drops and decals are members that SetUp does not touch, so they are
		// cleared separately.
		TearDown();
		SetUp();
		m_oSystem.Reset();
		m_oDecals.ClearDecals();
		AddFloor(0, rCase.m_uiLayer, rCase.m_uiFlags);
		if (rCase.m_bRenderFloor) AddFloor(1, APaintParticleSystem::DECAL_LAYER, 0);
		ASSERT_EQ(Drop(&m_oEffect), 0);
		m_oSystem.Update(FRAME);
		EXPECT_EQ(m_oSystem.GetNumFree() == APaintParticleSystem::MAX_PARTICLES, rCase.m_bKilled);
		EXPECT_EQ(m_oDecals.GetNumRequests(), rCase.m_bDecal ? 1 : 0);
		EXPECT_EQ(m_pParticles->GetEffectManager()->GetNumUsedInstances(), rCase.m_bEffect ? 1 : 0);
		// SetCurrentWorld returns the world that was current before, so the call doubles as a
		// query.
		EXPECT_EQ(m_pPhysics->SetCurrentWorld(0), 0) << "the gameplay world is current again";
		if (rCase.m_bEffect) {
			Varen::TParticleEffectInstance* pInstance = m_pParticles->GetEffectManager()->GetFirstUsedInstance();
			const Varen::TMatrix44& rMatrix = pInstance->GetMatrix();
			EXPECT_NEAR(rMatrix.GetTranslation().y, 0.0f, 1e-3f) << "at the contact";
			// The effect is scaled to a tenth, whatever the size of the drop, which is 2 here.
			EXPECT_NEAR(rMatrix.m_f11, 0.1f, 1e-6f);
			EXPECT_NEAR(rMatrix.m_f22, 0.1f, 1e-6f);
			EXPECT_NEAR(rMatrix.m_f33, 0.1f, 1e-6f);
		}
		if (rCase.m_bDecal) {
			// |v| after the frame: 60 + 80 / 60; the size scale is |v| / 100.
			const float fScale = (60.0f + 80.0f / 60.0f) / 100.0f;
			// Same seed, so its first value is the one the hit used. That single value picks the
			// atlas cell and also sets the rotation; taking another random number before it would
			// break both checks.
			Varen::TRandom oRandom(SEED);
			const float fRandom = oRandom.GetFloat();
			EXPECT_NEAR(m_oDecals.GetRequestSize(0), 2.0f * fScale, 1e-4f);
			EXPECT_EQ(m_oDecals.GetRequestAtlasCell(0), fRandom <= 0.5f ? 4 : 2);
			EXPECT_NEAR(m_oDecals.GetRotation(), fRandom * Varen::TMath::TWO_PI, 1e-5f);
			EXPECT_EQ(m_oDecals.GetRequestColour(0), COLOUR);
			EXPECT_NEAR(m_oDecals.GetRequestPosition(0).y, -0.1f, 1e-3f) << "lifted off the floor along its normal";
		}
	}
}

TEST_F(APaintParticleHitTest, DecalSizesScaleWithSpeedBetweenAFifthAndOne)
{
	AddFloor(0, 1 | APaintParticleSystem::DECAL_LAYER, 0);
	struct Case
	{
		float m_fSpeed;
		float m_fScale;
	};
	// Gravity adds 80 / 60 = 1.33 to the speed before the hit. 10 becomes 11.33 and a scale of
	// 0.11, raised to 0.2; 50 gives 0.513; 400 gives 4.01, cut to 1.
	for (const Case& rCase : {Case{10.0f, 0.2f}, Case{50.0f, (50.0f + 80.0f / 60.0f) / 100.0f}, Case{400.0f, 1.0f}}) {
		m_oDecals.ClearDecals();
		// Starts closer to the floor than Drop does: the slowest case moves less than 0.2 in a
		// frame and would not get there from half a unit away.
		m_oSystem.SpawnParticle(TVector4(0, -0.1f, 0, 1), TVector4(0, rCase.m_fSpeed, 0, 1), COLOUR, 2.0f, &m_oMaterial,
		                        nullptr, nullptr, nullptr);
		m_oSystem.Update(FRAME);
		ASSERT_EQ(m_oDecals.GetNumRequests(), 1) << rCase.m_fSpeed;
		EXPECT_NEAR(m_oDecals.GetRequestSize(0), 2.0f * rCase.m_fScale, 1e-3f) << rCase.m_fSpeed;
	}
}

TEST_F(APaintParticleHitTest, TheStaticPhantomIsUsedOnlyWhenBothEndsLieInItsBox)
{
	AddFloor(0, 1 | APaintParticleSystem::DECAL_LAYER, 0);
	// A phantom whose word is not the drops' one: using it is reported.
	Varen::TPhysicsPhantomContainer* pPhantom = m_pPhysics->CreateAABBPhantom();
	Varen::TPhysicsManager::SetCollisionTestFlags(pPhantom, 0x1);
	m_pPhysics->AddPhantom(pPhantom, TVector4(0, 0, 0, 1));
	Varen::TPhysicsManager::UpdateQueryHelperAABB(pPhantom, TVector4(0, 0, 0, 1), TVector4(2, 2, 2, 0));
	struct Case
	{
		TVector4 m_vFrom;
		bool m_bUsed;
	};
	// The box reaches 2 units from the origin along each axis. The third drop is outside it at
	// both ends. The last starts outside at y = -2.5 but ends inside near -1.5, so one end within
	// the box is not enough.
	for (const Case& rCase : {Case{TVector4(0, -0.5f, 0, 1), true}, Case{TVector4(1.5f, -0.5f, 0, 1), true},
	                          Case{TVector4(3.0f, -0.5f, 0, 1), false}, Case{TVector4(0, -2.5f, 0, 1), false}}) {
		m_oSystem.Reset();
		AssertCapture oCapture;
		Drop(nullptr, pPhantom, rCase.m_vFrom);
		m_oSystem.Update(FRAME);
		EXPECT_EQ(oCapture.Saw("0xA1"), rCase.m_bUsed) << rCase.m_vFrom.x << ", " << rCase.m_vFrom.y;
	}
	// Taken out of the world before it is destroyed.
	m_pPhysics->RemovePhantom(pPhantom);
	m_pPhysics->DestroyPhantom(pPhantom);
}

} // namespace
} // namespace VarenTest
