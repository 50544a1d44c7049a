#include "tests/game/GameInterface/SampleLevelParticleStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TViewport.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APropFX.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleParticles.h"

namespace SampleLevelParticles {

namespace {

using VarenTest::SampleLevel::Frame;

// Frames drawn from the camera's new place before the plume is looked for.
constexpr int kParticleStageViewFrames = 2;
// Frames the prop's composition has to start its plume and fill it.
constexpr int kParticleStageFrames = 90;
// Half a quad of the plume at most, in world units, around each particle's centre.
constexpr TFLOAT kParticleStageQuadHalf = 0.2f;
// Pixels of the plume's colour the region must show at least.
constexpr int kParticleStageMinPixels = 40;

// Screen rectangle (left, top, right, bottom) of viewport 0's last frame.
struct ParticleStageRect
{
	TFLOAT m_fLeft = 1e9f;
	TFLOAT m_fTop = 1e9f;
	TFLOAT m_fRight = -1e9f;
	TFLOAT m_fBottom = -1e9f;

	bool Contains(TUINT32 a_uiX, TUINT32 a_uiY) const
	{
		return TFLOAT(a_uiX) >= m_fLeft && TFLOAT(a_uiX) <= m_fRight && TFLOAT(a_uiY) >= m_fTop && TFLOAT(a_uiY) <= m_fBottom;
	}
};

Varen::TParticleEffectManager* ParticleStageEffects()
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	return pSystem != nullptr ? pSystem->GetEffectManager() : nullptr;
}

// The playing instance of the effect with particles, or null.
Varen::TParticleEffectInstance* ParticleStagePlaying(const Varen::TParticleEffect* a_pEffect)
{
	Varen::TParticleEffectManager* pEffects = ParticleStageEffects();
	for (Varen::TParticleEffectInstance* pInstance = pEffects->GetFirstUsedInstance(); pInstance != nullptr;
	     pInstance = Varen::TParticleEffectManager::GetNextInstance(pInstance)) {
		const Varen::TGenericParticles* pParticles = pInstance->GetSystemParticles(0);
		if (pInstance->GetEffect() == a_pEffect && pParticles != nullptr && pParticles->m_iNumParticles > 0) return pInstance;
	}
	return nullptr;
}

// Where the particles of the instance's first system lie on the full screen, each a quad wide,
// seen from a_rvCamera looking along +z (the level camera, unturned).
ParticleStageRect ParticleStageRegion(const Varen::TParticleEffectInstance* a_pInstance, const Varen::TVector4& a_rvCamera)
{
	ParticleStageRect oRect;
	const Varen::TViewport* pViewport =
	    ARenderer::GetSingleton()->GetViewportManager()->GetViewport(AXYZViewportManager::VIEWPORT_FullScreen);
	const Varen::TRenderContext::PROJECTIONPARAMS& rProjection = pViewport->GetRenderContext()->GetProjectionParams();
	Varen::TGenericParticles* pParticles = a_pInstance->GetSystemParticles(0);
	for (TINT i = 0; i < pParticles->m_iNumParticles; i++) {
		const Varen::TVector4 vCentre = pParticles->m_avPosition[i];
		for (int iCorner = 0; iCorner < 8; iCorner++) {
			const TFLOAT fX = vCentre.x + ((iCorner & 1) ? kParticleStageQuadHalf : -kParticleStageQuadHalf) - a_rvCamera.x;
			const TFLOAT fY = vCentre.y + ((iCorner & 2) ? kParticleStageQuadHalf : -kParticleStageQuadHalf) - a_rvCamera.y;
			const TFLOAT fZ = vCentre.z + ((iCorner & 4) ? kParticleStageQuadHalf : -kParticleStageQuadHalf) - a_rvCamera.z;
			if (fZ <= rProjection.m_fNearClip) continue;
			const TFLOAT fScreenX = rProjection.m_Proj.x * fX / fZ + rProjection.m_Centre.x;
			const TFLOAT fScreenY = rProjection.m_Proj.y * fY / fZ + rProjection.m_Centre.y;
			oRect.m_fLeft = std::min(oRect.m_fLeft, fScreenX);
			oRect.m_fTop = std::min(oRect.m_fTop, fScreenY);
			oRect.m_fRight = std::max(oRect.m_fRight, fScreenX);
			oRect.m_fBottom = std::max(oRect.m_fBottom, fScreenY);
		}
	}
	return oRect;
}

// The plume adds full green to what lies behind it: green saturated, well above red and blue.
bool IsPlumePixel(TUINT32 a_uiPixel)
{
	const int iRed = int(a_uiPixel & 0xFF);
	const int iGreen = int((a_uiPixel >> 8) & 0xFF);
	const int iBlue = int((a_uiPixel >> 16) & 0xFF);
	return iGreen >= 240 && iGreen - std::max(iRed, iBlue) >= 60;
}

// Pixels of the plume's colour inside the rectangle and outside it.
std::pair<int, int> CountPlumePixels(const Frame& a_rFrame, const ParticleStageRect& a_rRect)
{
	std::pair<int, int> oCounts(0, 0);
	for (TUINT32 y = 0; y < a_rFrame.m_uiHeight; y++) {
		for (TUINT32 x = 0; x < a_rFrame.m_uiWidth; x++) {
			if (!IsPlumePixel(a_rFrame.m_vecPixels[size_t(y) * a_rFrame.m_uiWidth + x])) continue;
			(a_rRect.Contains(x, y) ? oCounts.first : oCounts.second)++;
		}
	}
	return oCounts;
}

} // namespace

void CheckSmokeNearStart(const std::function<bool()>& a_fnFrame, VarenTest::SampleLevel::LevelCamera& a_rCamera)
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	ASSERT_NE(pSystem, nullptr);
	Varen::TParticleEffectManager* pEffects = ParticleStageEffects();
	Varen::TParticleEffect* pSmoke = pEffects->FindEffect(SampleData::SAMPLE_SMOKE_EFFECT);
	ASSERT_NE(pSmoke, nullptr) << "the level's library holds the composition's effect";
	const auto* pProp = Varen::TObject::DynamicCast<APropFX>(ABaseEntity::FindIDEntity(SampleData::ID_SAMPLE_FX));
	ASSERT_NE(pProp, nullptr);
	const Varen::TVector4 vProp = pProp->GetPosition();

	// Six units before the prop, a unit above it (y up is negative), looking along +z.
	ASSERT_NE(a_rCamera.Get(), nullptr);
	const Varen::TVector4 vCamera(vProp.x, vProp.y - 1.0f, vProp.z - 6.0f, 1.0f);
	a_rCamera.MoveTo(vCamera);
	// The frames after the move show the prop.
	for (int i = 0; i < kParticleStageViewFrames; i++) ASSERT_TRUE(a_fnFrame());
	Varen::TParticleEffectInstance* pInstance = nullptr;
	ASSERT_TRUE(VarenTest::SampleLevel::StageFramesUntil(a_fnFrame, kParticleStageFrames, [&] {
		pInstance = ParticleStagePlaying(pSmoke);
		return pInstance != nullptr && pInstance->GetSystemParticles(0)->m_iNumParticles == SampleData::SAMPLE_SMOKE_PARTICLES;
	})) << "the prop's composition plays its plume at full amount";
	// The plume's particle object is one of the particle system's used nodes.
	EXPECT_GE(pEffects->GetNumUsedInstances(), 1);
	EXPECT_GE(pEffects->GetNumInstancesOfEffect(pSmoke), 1);
	EXPECT_GE(pSystem->GetNumUsedNodes(), 1);
	EXPECT_EQ(pInstance->GetSystemParticles(0)->GetSettings(),
	          pEffects->FindSettings(pSmoke->GetSystem(0)->GetName()));

	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_NE(pRender, nullptr);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(), pRender->GetBackBuffer(),
	                                              "tutorial_smoke.png"));
	const Frame oWith = VarenTest::SampleLevel::ReadFrame(pRender);
	ASSERT_FALSE(oWith.m_vecPixels.empty());
	const ParticleStageRect oRegion = ParticleStageRegion(pInstance, vCamera);
	ASSERT_LT(oRegion.m_fLeft, oRegion.m_fRight);
	EXPECT_GT(oRegion.m_fLeft, 0.0f) << "the plume is in view";
	EXPECT_LT(oRegion.m_fRight, TFLOAT(oWith.m_uiWidth));
	const std::pair<int, int> oWithPixels = CountPlumePixels(oWith, oRegion);
	EXPECT_GT(oWithPixels.first, kParticleStageMinPixels) << "the plume's colour in its region";
	EXPECT_EQ(oWithPixels.second, 0) << "and nowhere else";

	// Killed, the plume's instances are free and its colour is gone from the next frame.
	const TINT iUsed = pEffects->GetNumUsedInstances();
	const TINT iSmokes = pEffects->GetNumInstancesOfEffect(pSmoke);
	// The composition starts its plume again whenever it finds none playing, unless the game's
	// particles are switched off.
	g_oParticlesEnable.SetBool(TFALSE);
	pEffects->KillInstancesOfEffect(pSmoke);
	EXPECT_EQ(pEffects->GetNumInstancesOfEffect(pSmoke), 0);
	EXPECT_EQ(pEffects->GetNumUsedInstances(), iUsed - iSmokes);
	const bool bFramed = a_fnFrame();
	const TINT iSmokesAfter = pEffects->GetNumInstancesOfEffect(pSmoke);
	g_oParticlesEnable.SetBool(TTRUE);
	ASSERT_TRUE(bFramed);
	EXPECT_EQ(iSmokesAfter, 0);
	const Frame oWithout = VarenTest::SampleLevel::ReadFrame(pRender);
	ASSERT_EQ(oWithout.m_vecPixels.size(), oWith.m_vecPixels.size());
	EXPECT_EQ(CountPlumePixels(oWithout, oRegion), std::make_pair(0, 0));
	// Switched on again, the composition plays its plume anew.
	ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pEffects->GetNumInstancesOfEffect(pSmoke), 1);
}

void CheckNothingPlaying()
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	ASSERT_NE(pSystem, nullptr);
	EXPECT_EQ(pSystem->GetEffectManager()->GetNumUsedInstances(), 0);
	EXPECT_EQ(pSystem->GetEffectManager()->GetNumFreeInstances(), pSystem->GetEffectManager()->GetNumInstances());
	EXPECT_EQ(pSystem->GetNumUsedNodes(), 0);
}

} // namespace SampleLevelParticles
