// The tutorial's players as the player manager makes them.
#include "tests/game/GameInterface/SampleLevelPlayersStage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SamplePointData.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// Where a world point lands on the screen through the camera (pixels, y down); false behind it.
bool ProjectStartPoint(const ACamera& a_rCamera, const Varen::TVector4& a_rvPoint, TUINT32 a_uiWidth,
                       TUINT32 a_uiHeight, float& a_rfX, float& a_rfY)
{
	const Varen::TMatrix44& rTransform = a_rCamera.GetMatrix().m_mTransform;
	const Varen::TVector4 vOrigin = rTransform.GetTranslation();
	const float afDelta[3] = {a_rvPoint.x - vOrigin.x, a_rvPoint.y - vOrigin.y, a_rvPoint.z - vOrigin.z};
	float afCamera[3];
	for (int iAxis = 0; iAxis < 3; iAxis++) {
		const Varen::TVector4& rvAxis = rTransform.AsBasisVector4(iAxis);
		afCamera[iAxis] = afDelta[0] * rvAxis.x + afDelta[1] * rvAxis.y + afDelta[2] * rvAxis.z;
	}
	if (afCamera[2] <= 0.0f) return false;
	const float fTan = a_rCamera.GetMatrix().m_fTanHalfFOV;
	const float fAspect = float(a_uiWidth) / float(a_uiHeight);
	a_rfX = 0.5f * float(a_uiWidth) * (1.0f + afCamera[0] / (afCamera[2] * fTan * fAspect));
	a_rfY = 0.5f * float(a_uiHeight) * (1.0f + afCamera[1] / (afCamera[2] * fTan));
	return true;
}

} // namespace

void SeeStartingPlayer(const std::function<bool()>& a_fnFrame)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	ASSERT_NE(pPlayers, nullptr) << "made by the first game state";
	EXPECT_EQ(pPlayers->GetNumPlayers(), 1);
	APlomEntity* pHero = pPlayers->GetPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	EXPECT_TRUE(pHero->IsExactly(&TGetClass(APlomEntity)));
	EXPECT_EQ(pPlayers->GetNthPlom(1), nullptr) << "one hero only";
	EXPECT_EQ(pPlayers->GetCurrentPlayerPlom(), pHero);
	EXPECT_EQ(pPlayers->GetController(0), 0);
	// The start point runs the gate sequence: the hero is not lowered.
	EXPECT_EQ(pHero->GetPosition().x, SampleData::PLAYER_1_START_X);
	EXPECT_EQ(pHero->GetPosition().z, SampleData::PLAYER_1_START_Z);

	APlomFollowCamera* pFollow = pPlayers->GetPlayerFollowCamera(0);
	ASSERT_NE(pFollow, nullptr);
	EXPECT_EQ(pFollow->GetTarget(), pHero);
	AXYZViewportManager* pViewports = ARenderer::GetSingleton()->GetViewportManager();
	ASSERT_NE(pViewports, nullptr);
	EXPECT_TRUE(pViewports->IsViewportActive(AXYZViewportManager::VIEWPORT_FullScreen));
	EXPECT_EQ(pViewports->GetCamera(AXYZViewportManager::VIEWPORT_FullScreen), pFollow);

	// The hero drawn and hidden: what differs is the hero, round where its start projects.
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_TRUE(a_fnFrame());
	const Frame oWith = ReadFrame(pRender);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
	                                              pRender->GetBackBuffer(), "tutorial_players.png"));
	float fX = 0.0f;
	float fY = 0.0f;
	ASSERT_TRUE(ProjectStartPoint(*pFollow, pHero->GetBodyPosition(), oWith.m_uiWidth, oWith.m_uiHeight, fX, fY))
	    << "the follow camera looks at its hero";
	APlomAnimationComponent* pAnimation = pHero->GetAnimationComponent();
	ASSERT_NE(pAnimation, nullptr);
	pAnimation->SetVisible(TFALSE);
	const bool bDrawn = a_fnFrame();
	pAnimation->SetVisible(TTRUE);
	ASSERT_TRUE(bDrawn);
	const Frame oWithout = ReadFrame(pRender);
	ASSERT_EQ(oWith.m_vecPixels.size(), oWithout.m_vecPixels.size());
	int iDiffering = 0;
	double fSumX = 0.0;
	double fSumY = 0.0;
	for (TUINT32 y = 0; y < oWith.m_uiHeight; y++) {
		for (TUINT32 x = 0; x < oWith.m_uiWidth; x++) {
			const size_t uiAt = size_t(y) * oWith.m_uiWidth + x;
			if (oWith.m_vecPixels[uiAt] == oWithout.m_vecPixels[uiAt]) continue;
			iDiffering++;
			fSumX += x;
			fSumY += y;
		}
	}
	ASSERT_GT(iDiffering, 50) << "the hero is on screen";
	const float fMeanX = float(fSumX / iDiffering);
	const float fMeanY = float(fSumY / iDiffering);
	EXPECT_NEAR(fMeanX, fX, 0.1f * float(oWith.m_uiWidth)) << "projected at " << fX << ", " << fY;
	EXPECT_NEAR(fMeanY, fY, 0.1f * float(oWith.m_uiHeight)) << "projected at " << fX << ", " << fY;
}

} // namespace SampleLevel
} // namespace VarenTest
