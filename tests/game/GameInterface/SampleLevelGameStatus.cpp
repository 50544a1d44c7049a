/*
 * Checks a running level's clock against its level record in two steps: first the limit and the
 * state at the start, then the time lost over a fixed run of frames.
 */
#include "tests/game/GameInterface/SampleLevelGameStatus.h"

#include <gtest/gtest.h>

#include "game/App/ACurrentLevelInformation.h"
#include "game/GameController/AGameStatus.h"

namespace VarenTest {

void CheckLevelTimer(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr) << "made by the first game state";
	const ACurrentLevelInformation* pLevelInfo = ACurrentLevelInformation::GetSingleton();
	ASSERT_NE(pLevelInfo, nullptr);
	const ALevelInformation::LevelProperties* pLevel = pLevelInfo->GetLevel();
	ASSERT_NE(pLevel, nullptr);
	ASSERT_NE(pLevel->m_pTimerValue.Get(), nullptr) << "tutorial's record has a timer value";
	EXPECT_EQ(pStatus->GetLevelProps(), pLevel);
	EXPECT_FALSE(pStatus->IsMultiplayer());
	EXPECT_EQ(pStatus->GetMultiPlayerGameType(), AGameStatus::GAMETYPE_MP_NONE);

	const AGameStatus::LevelData& rLevel = pStatus->GetLevelData();
	// The record's value is scaled by 60, so a value of 5 must give a limit of 300.
	EXPECT_EQ(rLevel.m_fTimeLimit, TFLOAT(*pLevel->m_pTimerValue.Get()) * 60.0f);
	const TFLOAT fStart = pStatus->GetLevelTimeLeft();
	EXPECT_LE(fStart, rLevel.m_fTimeLimit);
	EXPECT_GT(fStart, rLevel.m_fTimeLimit - 60.0f) << "the level has just started";
	EXPECT_FALSE(rLevel.m_bTimerPaused);

	const int iFrames = 30;
	for (int i = 0; i < iFrames; i++) ASSERT_TRUE(a_fnFrame());
	// At 1/60 second a frame, 30 frames must take 0.5 seconds off; the small tolerance absorbs the
	// rounding of repeated float subtraction.
	EXPECT_NEAR(pStatus->GetLevelTimeLeft(), fStart - TFLOAT(iFrames) * a_fFrameTime, 1e-3f);
	EXPECT_FALSE(pStatus->IsLevelFinished());
}

} // namespace VarenTest
