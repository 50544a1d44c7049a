// The landmark challenge over real landmarks whose triggers a stand-in counts: locking at build,
// triggers counted at the start, the timer stopping with the last trigger, completion waiting for
// the landmark, the reset's lock, a landmark listed twice, and the uber's landmark count.
#include <gtest/gtest.h>

#include <vector>

#include "game/Challenges/ALandmarkChallenge.h"
#include "game/Challenges/AUberChallenge.h"
#include "tests/game/Challenges/KindTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;

class ALandmarkChallengeTest : public KindTest::KindFixture
{
protected:
	ALandmarkChallenge& BuildLandmarks(int32_t a_iGUID, const std::vector<int32_t>& a_rvecInstances, int16_t a_iTime = 30,
	                                   uint32_t a_uiFlags = 0)
	{
		ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Landmark, a_iGUID, a_iTime);
		oSpec.m_vecTargets = a_rvecInstances;
		oSpec.m_uiFlags = a_uiFlags;
		return Build<ALandmarkChallenge, LandmarkChallengeData>(oSpec);
	}
};

TEST_F(ALandmarkChallengeTest, TriggersPaintedBeforeTheStartAreNotCountedAgain)
{
	ALandmarkInstance* pFirst = m_oKinds.AddLandmark(1, 3);
	m_oKinds.AddLandmark(2, 2);
	ALandmarkChallenge& rLandmarks = BuildLandmarks(5, {1, 2});
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"lock on", "lock on"}));
	EXPECT_EQ(rLandmarks.GetTotalTriggers(), 5);

	// A failed attempt left one trigger of the first landmark painted.
	m_oKinds.m_mapUnpainted[pFirst] = 2;
	Run(rLandmarks);
	EXPECT_EQ(rLandmarks.GetTriggersLeft(), 4);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"lock off", "lock off", "status 5", "progress 1/5"}));
	EXPECT_EQ(rLandmarks.GetPercentComplete(), 20);
	rLandmarks.OnLandmarkTriggerPainted(pFirst);
	EXPECT_EQ(rLandmarks.GetTriggersLeft(), 3);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 2/5"}));
}

TEST_F(ALandmarkChallengeTest, TheLastTriggerStopsTheTimerAndCompletionWaitsForTheLandmark)
{
	ALandmarkInstance* pLandmark = m_oKinds.AddLandmark(1, 2);
	ALandmarkChallenge& rLandmarks = BuildLandmarks(6, {1});
	Run(rLandmarks);
	m_oKinds.Take();
	KindFixture::Frames(rLandmarks, 1.0f);
	EXPECT_LT(rLandmarks.GetTimeLeft(), 29.5f);

	rLandmarks.OnLandmarkTriggerPainted(pLandmark);
	// A landmark completing while triggers remain (another landmark's completion) ends nothing.
	rLandmarks.OnLandmarkCompleted(pLandmark);
	rLandmarks.OnLandmarkTriggerPainted(pLandmark);
	m_oKinds.m_mapUnpainted[pLandmark] = 0;
	EXPECT_TRUE(rLandmarks.AreGoalsMet());
	const TFLOAT fStopped = rLandmarks.GetTimeLeft();
	KindFixture::Frames(rLandmarks, 40.0f);
	EXPECT_EQ(rLandmarks.GetTimeLeft(), fStopped);
	EXPECT_EQ(m_oBase.Count("failed 6"), 0);
	rLandmarks.OnLandmarkCompleted(pLandmark);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 1/2", "progress 2/2", "succeeded 6"}));
}

TEST_F(ALandmarkChallengeTest, AResetLocksWhatIsNotCompleted)
{
	const struct
	{
		const char* m_szCase;
		TINT m_iUnpainted;
		bool m_bCompletionPending;
		bool m_bLocked;
	} aCases[] = {
	    {"triggers left", 1, false, true},
	    {"all painted, completion still to play", 0, true, true},
	    {"completed", 0, false, false},
	};
	int32_t iGUID = 7;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		ALandmarkInstance* pLandmark = m_oKinds.AddLandmark(iGUID, 2);
		ALandmarkChallenge& rLandmarks = BuildLandmarks(iGUID, {iGUID});
		iGUID++;
		Run(rLandmarks);
		m_oKinds.m_mapUnpainted[pLandmark] = rCase.m_iUnpainted;
		if (rCase.m_bCompletionPending) pLandmark->m_uiFlags |= ALandmarkInstance::Flags_LetterboxPending;
		m_oKinds.Take();
		rLandmarks.Reset(TTRUE);
		EXPECT_EQ(m_oKinds.Take(), rCase.m_bLocked ? std::vector<std::string>{"lock on"} : std::vector<std::string>{});
	}
}

// A landmark listed twice is one landmark: its triggers count once, so painting them all
// completes the challenge.
TEST_F(ALandmarkChallengeTest, ALandmarkListedTwiceCountsOnce)
{
	ALandmarkInstance* pLandmark = m_oKinds.AddLandmark(1, 2);
	ALandmarkChallenge& rLandmarks = BuildLandmarks(10, {1, 1});
	EXPECT_EQ(rLandmarks.GetTotalTriggers(), 2);
	Run(rLandmarks);
	EXPECT_EQ(rLandmarks.GetTriggersLeft(), 2);
	rLandmarks.OnLandmarkTriggerPainted(pLandmark);
	rLandmarks.OnLandmarkTriggerPainted(pLandmark);
	m_oKinds.Take();
	rLandmarks.OnLandmarkCompleted(pLandmark);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 10"}));
}

TEST_F(ALandmarkChallengeTest, ALandmarkWithoutTriggersIsReported)
{
	VarenTest::LogCapture oErrors;
	m_oKinds.AddLandmark(1, 0);
	m_oKinds.AddBuilding(2);
	ALandmarkChallenge& rLandmarks = BuildLandmarks(11, {1, 2});
	EXPECT_NE(oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "Error: Landmark with no triggers linked to a landmark challenge!"), 0u);
	EXPECT_NE(oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "terrain instance is no landmark"), 0u);
	EXPECT_EQ(rLandmarks.GetTotalTriggers(), 0);
	EXPECT_EQ(rLandmarks.GetPercentComplete(), 100);
}

// As a sub-challenge, each landmark it completes is counted by the running uber, and a reset
// resets its landmarks.
TEST_F(ALandmarkChallengeTest, ASubChallengeReportsItsLandmarksToTheUber)
{
	ALandmarkInstance* pLandmark = m_oKinds.AddLandmark(1, 1);
	ALandmarkChallenge& rLandmarks = BuildLandmarks(12, {1}, -1, ChallengeData::DATA_SubChallenge);
	AUberChallenge oUber;
	m_oKinds.m_pCurrent = &oUber;
	rLandmarks.Start();
	rLandmarks.OnLandmarkTriggerPainted(pLandmark);
	rLandmarks.OnLandmarkCompleted(pLandmark);
	EXPECT_EQ(oUber.GetLandmarkTriggers(), 1);
	m_oKinds.m_mapUnpainted[pLandmark] = 0;
	m_oKinds.Take();
	rLandmarks.Reset(TTRUE);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"landmark reset"}));
}

} // namespace
