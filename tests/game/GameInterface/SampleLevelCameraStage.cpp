// The players' cameras in the tutorial: hero 0's views and a key-frame shot of the level's data.
#include "tests/game/GameInterface/SampleLevelCameraStage.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/Cameras/AKeyFrameCamera.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The smooth close-up of the start in tutorial's SSCamera.vrb (tools/sampledata).
constexpr int kSampleCameraShot = 11;

} // namespace

void CheckPlayerCameras(const FramesUntilFn& a_rFramesUntil)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	ASSERT_NE(pPlayers, nullptr);
	ASSERT_NE(pPlayers->GetPlayerPlom(0), nullptr);
	const AXYZViewportManager* pViewports = ARenderer::GetSingleton()->GetViewportManager();
	ASSERT_NE(pViewports, nullptr);
	EXPECT_EQ(pPlayers->GetCameraMode(0), APlayerManager::CAMERAMODE_Follow);
	EXPECT_TRUE(pViewports->IsViewportActive(AXYZViewportManager::VIEWPORT_FullScreen));
	EXPECT_EQ(pViewports->GetCamera(AXYZViewportManager::VIEWPORT_FullScreen), pPlayers->GetPlayerFollowCamera(0));

	// The lambdas below read the mode and transition through this pointer on each check, so they
	// follow the manager's live record, not a copy taken here.
	const APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(0));
	ASSERT_NE(pData, nullptr);
	// Once the level-start animation has let the hero go, so that the shot holds a hero in play.
	ASSERT_TRUE(a_rFramesUntil([&] { return !pPlayers->IsInStartAnimation(pData->m_pPlom); }));
	pPlayers->PlayKeyFrameCamera(0, kSampleCameraShot);
	// The mode is checked as pending before another frame runs, so a level without the shot fails
	// here instead of using up the wait below.
	ASSERT_EQ(pData->m_ePendingCameraMode, APlayerManager::CAMERAMODE_KeyFrame) << "the level has the shot";
	// Seeded with the transition the request leaves behind, which is the leading 1 of the expected
	// list.
	std::vector<int> vecStates = {pData->m_eCameraTransition};
	bool bShotOnViewport = false;
	const bool bBack = a_rFramesUntil([&] {
		// Only changes are recorded, so a state that lasts many frames appears once. This runs
		// before the end test, so the state that ends the wait is listed too.
		if (vecStates.back() != pData->m_eCameraTransition) vecStates.push_back(pData->m_eCameraTransition);
		// Latched, because the follow camera is back on the viewport by the time the wait ends.
		if (pData->m_eCameraMode == APlayerManager::CAMERAMODE_KeyFrame &&
		    pViewports->GetCamera(AXYZViewportManager::VIEWPORT_FullScreen) == pData->m_pKeyFrameCamera)
			bShotOnViewport = true;
		// Follow is also the mode before the shot, so more than four entries are required: 1, 3,
		// 5, 0 is the first pass and the second 1 makes five.
		return vecStates.size() > 4 && pData->m_eCameraMode == APlayerManager::CAMERAMODE_Follow &&
		       pData->m_eCameraTransition == APlayerManager::TRANSITION_Idle;
	});
	EXPECT_TRUE(bBack) << "the shot ended and the follow camera came back";
	EXPECT_TRUE(bShotOnViewport);
	EXPECT_EQ(vecStates, (std::vector<int>{1, 3, 5, 0, 1, 3, 5}));
	EXPECT_EQ(pViewports->GetCamera(AXYZViewportManager::VIEWPORT_FullScreen), pPlayers->GetPlayerFollowCamera(0));
	// The camera can be back before the fade is over, so the fade is waited out separately.
	const AGameStateController* pController = AGameStateController::GetSingleton();
	EXPECT_TRUE(a_rFramesUntil([&] { return !pController->IsFading(AXYZViewportManager::VIEWPORT_FullScreen); }))
	    << "the fade back in ends";
}

} // namespace SampleLevel
} // namespace VarenTest
