// The tutorial's players as the player manager makes them.
#include "tests/game/GameInterface/SampleLevelPlayersStage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleHero.h"
#include "tools/sampledata/SamplePointData.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// How far a channel of the ball's pixels may be from its body colour.
constexpr int kStartingPlayerTolerance = 12;

} // namespace

// Up to the flag test this only reads state and runs no frame, so a call with a_bLookAtBall false
// leaves the game where it was.
void SeeStartingPlayer(const std::function<bool()>& a_fnFrame, bool a_bLookAtBall)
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
	// Compared exactly, with no tolerance, so the hero must not have moved along x or z since it
	// was placed. Height is left unchecked.
	EXPECT_EQ(pHero->GetPosition().x, SampleData::PLAYER_1_START_X);
	EXPECT_EQ(pHero->GetPosition().z, SampleData::PLAYER_1_START_Z);

	APlomFollowCamera* pFollow = pPlayers->GetPlayerFollowCamera(0);
	ASSERT_NE(pFollow, nullptr);
	EXPECT_EQ(pFollow->GetTarget(), pHero);
	AXYZViewportManager* pViewports = ARenderer::GetSingleton()->GetViewportManager();
	ASSERT_NE(pViewports, nullptr);
	EXPECT_TRUE(pViewports->IsViewportActive(AXYZViewportManager::VIEWPORT_FullScreen));
	// Ties the two halves together: the camera that follows the hero is the very one the full
	// screen draws from, which the projection below relies on.
	EXPECT_EQ(pViewports->GetCamera(AXYZViewportManager::VIEWPORT_FullScreen), pFollow);

	if (!a_bLookAtBall) return;
	// The frame shows the ball, in the start colour's body colour, round where the hero projects.
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	// Draws the picture to be judged. No further frame runs before the pixels are read, the file
	// is saved and the hero is projected, so all three belong to the same moment.
	ASSERT_TRUE(a_fnFrame());
	const Frame oFrame = ReadFrame(pRender);
	ASSERT_GT(oFrame.m_uiWidth, 0u);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
	                                              pRender->GetBackBuffer(), "tutorial_players.png"));
	// Goes in as a world position and is overwritten with the screen position, in pixels.
	Varen::TVector4 vAt = pHero->GetBodyPosition();
	ARenderer::GetSingleton()->ProjectToScreen(vAt, pViewports->GetViewport(AXYZViewportManager::VIEWPORT_FullScreen));
	// Red in the lowest byte.
	const TUINT32 uiBody = ((SampleData::HERO_WHITE_BODY >> 16) & 0xFF) | (SampleData::HERO_WHITE_BODY & 0xFF00) |
	                       ((SampleData::HERO_WHITE_BODY & 0xFF) << 16);
	// A tenth of the width to each side, used for the height too, so the region is square: a frame
	// 1280 wide gives 128, a box of 256 by 256 pixels.
	const float fHalf = 0.1f * float(oFrame.m_uiWidth);
	int iNear = 0;
	int iFar = 0;
	for (TUINT32 y = 0; y < oFrame.m_uiHeight; y++) {
		for (TUINT32 x = 0; x < oFrame.m_uiWidth; x++) {
			const TUINT32 uiPixel = oFrame.m_vecPixels[size_t(y) * oFrame.m_uiWidth + x];
			bool bBody = true;
			// Three passes cover the low three bytes, so the top byte is ignored. With a tolerance
			// of 12, a body channel of 200 accepts 188 to 212.
			for (int c = 0; c < 3; c++)
				bBody = bBody && std::abs(int((uiPixel >> (8 * c)) & 0xFF) - int((uiBody >> (8 * c)) & 0xFF)) <= kStartingPlayerTolerance;
			if (!bBody) continue;
			const bool bNear = std::abs(float(x) - vAt.x) <= fHalf && std::abs(float(y) - vAt.y) <= fHalf;
			(bNear ? iNear : iFar)++;
		}
	}
	EXPECT_GT(iNear, 20) << "the ball where the hero projects, at " << vAt.x << ", " << vAt.y;
	// Other things on screen may share the colour, so pixels outside the box are tolerated as long
	// as they are fewer: 500 near and 30 far passes, 500 and 500 does not.
	EXPECT_GT(iNear, iFar) << "most of the ball's colour is there";
}

} // namespace SampleLevel
} // namespace VarenTest
