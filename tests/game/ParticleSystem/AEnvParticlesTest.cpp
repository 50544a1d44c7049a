// World emitters near the viewport cameras: which run, which wait, the shared limit, the
// priority class, and the pools running out.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Cameras/ACamera.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TMatrix44;
using Varen::TParticleEffect;
using Varen::TVector4;
typedef AXYZViewportManager VM;

// Passed as the class of an emitter. When the limit is reached, PRIORITY emitters take the places
// of running NORMAL ones.
constexpr TUINT32 NORMAL = 0;
constexpr TUINT32 PRIORITY = 1;

TMatrix44 At(float a_fX, float a_fZ)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_fX, 0.0f, a_fZ, 1.0f));
	return oMatrix;
}

// A 4 x 4 region at the origin; the full-screen camera at (300, 0, 300) looks along +z.
class AEnvParticlesTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The effects come first because the tests build emitters from them, and the viewports
		// must exist before Look can activate one. The 500 is the number of emitter records, which
		// the last test uses up.
		m_pLandmark = AddEffect("landmark", 20.0f);
		m_pMarker = AddEffect("marker", 3.0f);
		m_pRenderer = new ARenderer;
		m_pRenderer->AdoptRender(new Varen::TRenderDX11());
		m_pRenderer->CreateViewports();
		Look(VM::VIEWPORT_FullScreen, 300.0f, 300.0f);
		const TerrainTypes::CellGrid oGrid{0.0f, 0.0f, 4, 4};
		m_pParticles = new AEnvParticles(500, oGrid);
	}

	void TearDown() override
	{
		// The emitters go before the renderer whose cameras they are tested against. The settings
		// go last, as the effects' systems hold plain pointers to them and this vector is what
		// frees them.
		delete m_pParticles;
		m_pRenderer->DestroyRenderAssets();
		delete m_pRenderer;
		for (Varen::TGenericParticlesSettings* pSettings : m_vecSettings) delete pSettings;
	}

	TParticleEffect* AddEffect(const char* a_szName, float a_fRadius)
	{
		TParticleEffect* pEffect = m_oEffects.Add(a_szName, 2);
		for (int i = 0; i < 2; i++) {
			Varen::TGenericParticlesSettings* pSettings = new Varen::TGenericParticlesSettings{};
			// The two systems get half and the full radius: 20 gives 10 and 20. An emitter that
			// takes its radius from the effect must therefore look for the largest, not the first.
			pSettings->m_fRadius = a_fRadius * float(i + 1) / 2.0f;
			pEffect->GetSystem(i)->m_pSettings = pSettings;
			m_vecSettings.push_back(pSettings);
		}
		return pEffect;
	}

	void Look(int a_iViewport, float a_fX, float a_fZ)
	{
		// Each viewport has its own camera slot, so a second viewport can look from elsewhere
		// without moving the first. The viewport manager is handed the address, so the cameras are
		// members that last for the whole test.
		m_aCameras[a_iViewport].SetTransform(At(a_fX, a_fZ));
		m_pRenderer->GetViewportManager()->ActivateViewport(a_iViewport, &m_aCameras[a_iViewport]);
	}

	// a_iCount emitters in a row across the view, a_fAhead in front of the camera.
	std::vector<AEnvEmitter*> Row(TParticleEffect* a_pEffect, int a_iCount, float a_fAhead, TUINT32 a_uiClass,
	                              float a_fRadius = 0.0f)
	{
		// Positions assume the camera at z = 300. With steps of 3 units, 10 emitters span x 200 to
		// 227 and 60 span 200 to 377.
		std::vector<AEnvEmitter*> vecEmitters;
		for (int i = 0; i < a_iCount; i++)
			vecEmitters.push_back(m_pParticles->CreateEmitter(a_pEffect, At(200.0f + 3.0f * float(i), 300.0f + a_fAhead),
			                                                  a_fRadius, a_uiClass));
		return vecEmitters;
	}

	static int Running(const std::vector<AEnvEmitter*>& a_rEmitters)
	{
		int iRunning = 0;
		for (const AEnvEmitter* pEmitter : a_rEmitters) iRunning += pEmitter->IsRunning() ? 1 : 0;
		return iRunning;
	}

	GameRenderTest::TestEffects m_oEffects{128};
	std::vector<Varen::TGenericParticlesSettings*> m_vecSettings;
	TParticleEffect* m_pLandmark = nullptr;
	TParticleEffect* m_pMarker = nullptr;
	ARenderer* m_pRenderer = nullptr;
	ACamera m_aCameras[VM::VIEWPORT_Count];
	AEnvParticles* m_pParticles = nullptr;
};

TEST_F(AEnvParticlesTest, PriorityMarkersTakeTheLimitFromRunningLandmarks)
{
	// A radius of -1 asks for the effect's own, which the next check expects to be 20.
	const std::vector<AEnvEmitter*> vecLandmarks = Row(m_pLandmark, 10, 100.0f, NORMAL, -1.0f);
	EXPECT_FLOAT_EQ(vecLandmarks[0]->GetRadius(), 20.0f) << "the largest radius of the effect's systems";
	m_pParticles->Update(0.0f);
	EXPECT_EQ(Running(vecLandmarks), 10);

	const std::vector<AEnvEmitter*> vecMarkers = Row(m_pMarker, 60, 50.0f, PRIORITY);
	m_pParticles->Update(0.0f);
	// Ten landmarks leave 40 of the 50 places free. Forty markers fill those, ten more each push
	// out a landmark, and the last ten of the 60 wait.
	EXPECT_EQ(Running(vecMarkers), 50);
	EXPECT_EQ(Running(vecLandmarks), 0) << "stopped one by one as the limit was reached";
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), AEnvParticles::MAX_ACTIVE);

	// Next frame the same 50 run: nothing is collected twice, nothing more starts.
	m_pParticles->Update(0.0f);
	EXPECT_EQ(Running(vecMarkers), 50);
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), AEnvParticles::MAX_ACTIVE);
}

TEST_F(AEnvParticlesTest, OnlyEmittersInFrontAndWithinReachStart)
{
	AEnvEmitter* pAhead = m_pParticles->CreateEmitter(m_pMarker, At(300.0f, 400.0f), 0.0f, NORMAL);
	AEnvEmitter* pBehind = m_pParticles->CreateEmitter(m_pMarker, At(300.0f, 200.0f), 0.0f, NORMAL);
	// Even with the marker's largest radius of 3 the reach would be 253, short of 260.
	AEnvEmitter* pFar = m_pParticles->CreateEmitter(m_pMarker, At(300.0f, 560.0f), 0.0f, NORMAL);
	m_pParticles->Update(0.0f);
	EXPECT_TRUE(pAhead->IsRunning());
	EXPECT_FALSE(pBehind->IsRunning()) << "100 units behind the camera";
	EXPECT_FALSE(pFar->IsRunning()) << "260 units ahead, beyond 250 and its radius";

	// A running emitter moved behind the camera fades out; its effect is stopped, not killed.
	const Varen::TParticleEffectHandle hInstance = pAhead->m_hParticleEffectInstance;
	m_pParticles->MoveEmitter(pAhead, At(300.0f, 150.0f));
	m_pParticles->Update(0.0f);
	EXPECT_FALSE(pAhead->IsRunning());
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), 0);
	// The effect is still fading but no longer counts towards the limit. Its callback must be
	// gone, so that its later end is not reported to an emitter that may be running a new effect.
	EXPECT_EQ(m_oEffects.NumPlaying(), 1);
	EXPECT_EQ(hInstance->GetCallback(), nullptr);
}

TEST_F(AEnvParticlesTest, TheInGameStatesTickUpdatesTheEmitters)
{
	AEnvEmitter* pEmitter = m_pParticles->CreateEmitter(m_pMarker, At(300.0f, 400.0f), 0.0f, NORMAL);
	// The emitters are reached through the game state services alone; the test never hands its
	// particles object over or calls Update on it.
	AGameStateServices::Get().Tick(AGameStateServices::SYSTEM_EnvParticles, 0.1f);
	EXPECT_TRUE(pEmitter->IsRunning());
}

TEST_F(AEnvParticlesTest, AnEmitterSeenByTwoViewportsIsCollectedOnce)
{
	// The second camera stands 10 units further back and looks the same way, so emitters at z =
	// 350 are 60 units ahead of it and 50 ahead of the first. Collected twice, 30 emitters would
	// make 60 candidates, more than the limit.
	Look(VM::VIEWPORT_TopHalf, 300.0f, 290.0f);
	const std::vector<AEnvEmitter*> vecEmitters = Row(m_pMarker, 30, 50.0f, NORMAL);
	m_pParticles->Update(0.0f);
	EXPECT_EQ(Running(vecEmitters), 30);
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), 30);
	// The candidate mark must be clear again after the update, so that the next one can collect
	// the emitter afresh.
	for (const AEnvEmitter* pEmitter : vecEmitters) EXPECT_EQ(pEmitter->m_uiFlags & AEnvEmitter::FLAG_Candidate, 0u);
}

TEST_F(AEnvParticlesTest, EffectsEndedElsewhereStartAgainAndARestartKillsThemAll)
{
	const std::vector<AEnvEmitter*> vecEmitters = Row(m_pMarker, 5, 50.0f, NORMAL);
	m_pParticles->Update(0.0f);
	// The effects are ended through their manager, without going through the emitters. Both the
	// running state and the active count must follow at once, before another Update, and that
	// Update then starts all five again.
	m_oEffects.Manager().KillAll();
	EXPECT_EQ(Running(vecEmitters), 0);
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), 0);
	m_pParticles->Update(0.0f);
	EXPECT_EQ(Running(vecEmitters), 5);

	// Unlike an emitter leaving the view, this does not let effects fade: none is playing
	// afterwards, while the five records stay and can start again.
	m_pParticles->KillAllEmitters();
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), 0);
	EXPECT_EQ(m_oEffects.NumPlaying(), 0);
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 5) << "dormant, not destroyed";

	// Destroyed without kill: the record is free at once while the effect fades on its own.
	m_pParticles->Update(0.0f);
	// Four records and four active emitters remain, but five effects play, as the one left behind
	// is still fading.
	m_pParticles->DestroyEmitter(vecEmitters[0], TFALSE);
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 4);
	EXPECT_EQ(m_oEffects.NumPlaying(), 5);
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), 4);
	// Ends the orphaned effect too. Were it still tied to its old record, its end could disturb a
	// new emitter that had been given that record.
	m_oEffects.Manager().KillAll();
	EXPECT_EQ(vecEmitters[0]->m_pEffect, nullptr) << "the ended effect does not touch the free record";
}

TEST_F(AEnvParticlesTest, MissingEffectsAndExhaustedPoolsMakeNoBrokenEmitters)
{
	// A null effect and an unknown name both give null, and neither may use up a record.
	EXPECT_EQ(m_pParticles->CreateEmitter(nullptr, At(300.0f, 350.0f), 0.0f, PRIORITY), nullptr);
	EXPECT_EQ(m_pParticles->CreateEmitterByName("no such effect", At(300.0f, 350.0f), 0.0f, PRIORITY), nullptr);
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 0);

	// 500 emitters of radius 49 over 50-unit squares need up to nine references each: the
	// 2048 run out, reported, and the emitters past that point are filed in fewer squares.
	{
		VarenTest::AssertCapture oCapture;
		// Twenty columns 30 units apart and 25 rows 25 apart. Emitter 62 sits at (60, 75) and
		// covers x 11 to 109 and z 26 to 124, which is three squares each way, or nine references.
		// At nine each, 227 emitters would already take 2043 of the 2048.
		for (int i = 0; i < 500; i++)
			ASSERT_NE(m_pParticles->CreateEmitter(m_pMarker, At(float(i % 20) * 30.0f, float(i / 20) * 25.0f), 49.0f, NORMAL),
			          nullptr);
		// The strings are the text of the asserted conditions, so they must match the engine's
		// source letter for letter.
		EXPECT_TRUE(oCapture.Saw("m_FreeListRoot.m_pNext != &m_FreeListRoot"));
		EXPECT_EQ(m_pParticles->GetNumFreeHashRefs(), 0);
		// The two shortages differ: without references an emitter is still made, but without a
		// free record the call returns null.
		EXPECT_EQ(m_pParticles->CreateEmitter(m_pMarker, At(300.0f, 350.0f), 0.0f, NORMAL), nullptr) << "no free record";
		EXPECT_TRUE(oCapture.Saw("!IsListEmpty( &m_oFree )"));
	}
	// Emitters filed before the pool ran out are found as ever.
	m_pParticles->Update(0.0f);
	// How many run depends on which emitters were filed before the references ran out, so just the
	// bounds are checked.
	EXPECT_GT(AEnvParticles::GetNumActiveEmitters(), 0);
	EXPECT_LE(AEnvParticles::GetNumActiveEmitters(), AEnvParticles::MAX_ACTIVE);
	m_pParticles->DestroyAllEmitters();
	// A full count here shows that each reference came back, including those of emitters filed in
	// fewer squares than they cover.
	EXPECT_EQ(m_pParticles->GetNumFreeHashRefs(), AEnvParticles::HASH_REFS);
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 0);
	EXPECT_EQ(AEnvParticles::GetNumActiveEmitters(), 0);
}

} // namespace
