#include "tests/game/GameInterface/SampleLevelGuiStage.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"

namespace SampleLevelGui {

namespace {

// Frames from the fade's start until it ends, with a second of the game's time to spare.
constexpr int kSampleLevelGuiFadeFrames = int(AInGameState::START_FADE_IN * 60.0f) + 60;

} // namespace

void CheckStartFade(const std::function<bool()>& a_fnFrame)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	ASSERT_NE(pController, nullptr);
	ASSERT_TRUE(pController->IsFadingIn(0)) << "the level starts black and fades in";
	std::vector<float> vecAlphas = {pController->GetFadeAlpha(0)};
	for (int i = 0; i < kSampleLevelGuiFadeFrames && pController->IsFading(0); i++) {
		ASSERT_TRUE(a_fnFrame());
		vecAlphas.push_back(pController->GetFadeAlpha(0));
	}
	EXPECT_FALSE(pController->IsFading(0));
	// The frame that starts the fade also runs its first step.
	EXPECT_GE(vecAlphas.front(), 1.0f - 2.0f / 60.0f) << "from black";
	EXPECT_EQ(vecAlphas.back(), 0.0f) << "clear exactly";
	for (size_t i = 1; i < vecAlphas.size(); i++) EXPECT_LE(vecAlphas[i], vecAlphas[i - 1]) << "frame " << i;
	// One second at 60 frames a second, and the frame that ends the fade.
	EXPECT_NEAR(double(vecAlphas.size()), AInGameState::START_FADE_IN * 60.0 + 1.0, 2.0);
}

} // namespace SampleLevelGui
