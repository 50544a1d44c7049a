// The challenge base on records from the challenge-data writer, with revolutionaries made by
// class name and a recording stand-in for the rest of the game: life-cycle flags, the countdown
// and its sounds, the reminder, the reward, availability, linked entities and camera regions, and
// the trigger volumes in a physics world at the game's step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/AChallenge.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionPhysics.h"
#include "tests/game/Challenges/ChallengeTestSupport.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;
using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

// A kind with a reminder of its choosing that counts its ends.
class AChallengeBaseTestKind : public AChallenge
{
public:
	explicit AChallengeBaseTestKind(TYPE a_eType = Type_Paint) : AChallenge(a_eType) {}
	void OnEnd() override { m_iEnds++; }
	TINT GetReminderTextID() override { return m_iReminder; }
	using AChallenge::RestartHelpTimer;

	int m_iEnds = 0;
	TINT m_iReminder = 161;
};

class AChallengeBaseTest : public testing::Test
{
protected:
	// Builds one challenge per record description, in order, and resolves their links.
	std::vector<AChallengeBaseTestKind*> Build(const std::vector<ChallengeSpec>& a_rSpecs)
	{
		ChallengeDataSpec oSpec;
		oSpec.m_vecChallenges = a_rSpecs;
		ChallengesData* pData = m_oLevel.LoadChecked(oSpec);
		EXPECT_NE(pData, nullptr);
		std::vector<AChallengeBaseTestKind*> vecBuilt;
		if (pData == nullptr) return vecBuilt;
		for (const ChallengeSpec& rSpec : a_rSpecs) {
			ChallengeData* pRecord = pData->FindRecord(rSpec.m_iGUID);
			const TINT iType = ChallengesData::TYPES[pData->KindOf(pRecord)];
			m_vecChallenges.push_back(std::make_unique<AChallengeBaseTestKind>(AChallenge::TYPE(iType)));
			AChallengeBaseTestKind& rChallenge = *m_vecChallenges.back();
			EXPECT_TRUE(rChallenge.Create(pRecord));
			m_oNeighbours.m_mapChallenges[rSpec.m_iGUID] = &rChallenge;
			vecBuilt.push_back(&rChallenge);
		}
		for (AChallengeBaseTestKind* pChallenge : vecBuilt) pChallenge->ResolveLinks();
		return vecBuilt;
	}

	AChallengeBaseTestKind& BuildOne(const ChallengeSpec& a_rSpec) { return *Build({a_rSpec})[0]; }

	// Frames of the game's frame time, a_fSeconds of them.
	static void Frames(AChallenge& a_rChallenge, TFLOAT a_fSeconds)
	{
		const TFLOAT fFrame = ChallengeTest::FrameTime();
		const int iFrames = int(a_fSeconds / fFrame + 0.5f);
		for (int i = 0; i < iFrames; i++) a_rChallenge.Update(fFrame);
	}

	ChallengeTest::ChallengeLevel m_oLevel;
	ChallengeTest::RecordingNeighbours m_oNeighbours;
	std::vector<std::unique_ptr<AChallengeBaseTestKind>> m_vecChallenges;
};

} // namespace

TEST_F(AChallengeBaseTest, TheFlagsFollowTheLifeOfARun)
{
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, 1, 60));
	EXPECT_EQ(rChallenge.GetFlags(), 0u);
	EXPECT_EQ(rChallenge.GetTimeLeft(), -1.0f);
	rChallenge.RefreshAvailability(TTRUE, TFALSE);
	EXPECT_EQ(rChallenge.GetFlags(), TUINT32(AChallenge::FLAG_Available));

	const struct
	{
		const char* m_szStep;
		void (*m_fnStep)(AChallenge&);
		TUINT32 m_uiFlags;
		int m_iEnds;
	} aSteps[] = {
	    {"start", [](AChallenge& r) { r.Start(); }, 0, 0},
	    {"fail", [](AChallenge& r) { r.Fail(); }, AChallenge::FLAG_Failed | AChallenge::FLAG_Available | AChallenge::FLAG_Retry, 1},
	    {"restart keeps only the retry", [](AChallenge& r) { r.Start(); }, AChallenge::FLAG_Retry, 1},
	    {"abort", [](AChallenge& r) { r.Abort(); }, AChallenge::FLAG_Available | AChallenge::FLAG_Retry, 2},
	    {"reset", [](AChallenge& r) { r.Reset(TFALSE); }, 0, 2},
	    {"retried start", [](AChallenge& r) { r.MarkRetry(), r.Start(); }, AChallenge::FLAG_Retry, 2},
	    {"complete", [](AChallenge& r) { r.Complete(); }, AChallenge::FLAG_Completed | AChallenge::FLAG_Retry, 3},
	};
	for (const auto& rStep : aSteps) {
		SCOPED_TRACE(rStep.m_szStep);
		rStep.m_fnStep(rChallenge);
		EXPECT_EQ(rChallenge.GetFlags(), rStep.m_uiFlags);
		EXPECT_EQ(rChallenge.m_iEnds, rStep.m_iEnds);
	}
	EXPECT_TRUE(rChallenge.IsCompleted());
	// Completed challenges are never offered again in the run.
	rChallenge.RefreshAvailability(TTRUE, TTRUE);
	EXPECT_FALSE(rChallenge.IsAvailable());
	rChallenge.Reset(TFALSE);
	EXPECT_EQ(rChallenge.GetTimeLeft(), -1.0f);
}

// Limits of 0 or less and of 10 s or more send the revolutionary down at the start; shorter
// ones leave it where it is.
TEST_F(AChallengeBaseTest, ShortTimeLimitsLeaveTheRevolutionaryWaiting)
{
	const struct
	{
		int16_t m_iTime;
		TINT m_iState;
	} aCases[] = {{-1, ARevolutionary::STATE_ChallengeRunning}, {0, ARevolutionary::STATE_ChallengeRunning},
	              {1, ARevolutionary::STATE_Waiting},           {9, ARevolutionary::STATE_Waiting},
	              {10, ARevolutionary::STATE_ChallengeRunning}, {120, ARevolutionary::STATE_ChallengeRunning}};
	int32_t iGUID = 1;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iTime);
		AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, iGUID++, rCase.m_iTime));
		ARevolutionary* pRevolutionary = rChallenge.GetRevolutionary();
		ASSERT_NE(pRevolutionary, nullptr);
		EXPECT_EQ(pRevolutionary->GetChallenge(), &rChallenge);
		EXPECT_EQ(pRevolutionary->GetID(), iGUID - 1);
		rChallenge.Start();
		EXPECT_EQ(rChallenge.GetTimeLeft(), TFLOAT(rCase.m_iTime));
		EXPECT_EQ(pRevolutionary->GetState(), rCase.m_iState);
		// A failure sends it down, and the reset that follows has it waiting again.
		rChallenge.Fail();
		EXPECT_EQ(pRevolutionary->GetState(), ARevolutionary::STATE_Waiting);
	}
}

// The revolutionary rises for the briefing, goes down when it is declined (unless it is already
// waiting) and when the challenge is completed, and waits again after a reset.
TEST_F(AChallengeBaseTest, TheRevolutionaryFollowsTheBriefingAndTheEnd)
{
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, 1, 60));
	ARevolutionary& rRevolutionary = *rChallenge.GetRevolutionary();
	const struct
	{
		const char* m_szStep;
		void (*m_fnStep)(AChallenge&);
		TINT m_iState;
	} aSteps[] = {
	    {"briefing", [](AChallenge& r) { r.OnBriefingOpened(); }, ARevolutionary::STATE_Rising},
	    {"declined", [](AChallenge& r) { r.OnBriefingDeclined(); }, ARevolutionary::STATE_ChallengeOver},
	    {"reset", [](AChallenge& r) { r.Reset(TFALSE); }, ARevolutionary::STATE_Waiting},
	    {"declined while waiting", [](AChallenge& r) { r.OnBriefingDeclined(); }, ARevolutionary::STATE_Waiting},
	    {"started", [](AChallenge& r) { r.Start(); }, ARevolutionary::STATE_ChallengeRunning},
	    {"completed", [](AChallenge& r) { r.Complete(); }, ARevolutionary::STATE_ChallengeOver},
	};
	for (const auto& rStep : aSteps) {
		SCOPED_TRACE(rStep.m_szStep);
		rStep.m_fnStep(rChallenge);
		EXPECT_EQ(rRevolutionary.GetState(), rStep.m_iState);
	}
}

TEST_F(AChallengeBaseTest, TheRevolutionaryClassFollowsTheType)
{
	ChallengeSpec oNullCombat = Challenge(CHALLENGEKIND_Null, 5);
	oNullCombat.m_aiWords[0] = NullChallengeData::REVOLUTIONARY_Combat;
	ChallengeSpec oNullRace = Challenge(CHALLENGEKIND_Null, 6);
	oNullRace.m_aiWords[0] = NullChallengeData::REVOLUTIONARY_Race;
	ChallengeSpec oNullUnknown = Challenge(CHALLENGEKIND_Null, 7);
	oNullUnknown.m_aiWords[0] = 9;
	const std::vector<AChallengeBaseTestKind*> vecBuilt =
	    Build({Challenge(CHALLENGEKIND_Landmark, 1), Challenge(CHALLENGEKIND_Combat, 2), Challenge(CHALLENGEKIND_Race, 3),
	           Challenge(CHALLENGEKIND_Car, 4), oNullCombat, oNullRace, oNullUnknown});
	const char* const aszClasses[] = {"ARevolutionaryLandmark", "ARevolutionaryCombat", "ARevolutionaryRace", "ARevolutionary",
	                                  "ARevolutionaryCombat",   "ARevolutionaryRace",   "ARevolutionary"};
	ASSERT_EQ(vecBuilt.size(), 7u);
	for (size_t i = 0; i < vecBuilt.size(); i++) {
		SCOPED_TRACE(i);
		ASSERT_NE(vecBuilt[i]->GetRevolutionary(), nullptr);
		EXPECT_STREQ(vecBuilt[i]->GetRevolutionary()->GetClass()->GetName(), aszClasses[i]);
		EXPECT_TRUE(vecBuilt[i]->GetRevolutionary()->GetPosition() == vecBuilt[i]->GetPosition());
	}
}

TEST_F(AChallengeBaseTest, AnUntimedChallengeNeverCountsDownNorFailsByTime)
{
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, 1, ChallengeData::UNTIMED));
	rChallenge.m_iReminder = -1;
	rChallenge.Start();
	Frames(rChallenge, 100.0f);
	EXPECT_EQ(rChallenge.GetTimeLeft(), -1.0f);
	m_oNeighbours.Take();
	// Added time goes onto the level's clock in sprint levels only.
	rChallenge.AddTime(5.0f);
	EXPECT_EQ(rChallenge.GetTimeLeft(), -1.0f);
	EXPECT_EQ(m_oNeighbours.m_fLevelTimeLeft, 600.0f);
	m_oNeighbours.m_bSprint = TTRUE;
	rChallenge.AddTime(5.0f);
	EXPECT_EQ(rChallenge.GetTimeLeft(), -1.0f);
	EXPECT_EQ(m_oNeighbours.m_fLevelTimeLeft, 605.0f);
	EXPECT_TRUE(m_oNeighbours.Take().empty());
}

TEST_F(AChallengeBaseTest, ATimedChallengeAddsTimeToItsOwnClock)
{
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Race, 1, 30));
	rChallenge.Start();
	rChallenge.AddTime(4.0f);
	EXPECT_EQ(rChallenge.GetTimeLeft(), 34.0f);
	EXPECT_EQ(m_oNeighbours.m_fLevelTimeLeft, 600.0f);
}

// The sound plays once as each whole second from 5 down to 1 runs out, and time 0 reports a
// failure every frame until the manager ends the run.
TEST_F(AChallengeBaseTest, TheCountdownSoundsOncePerWholeSecondFromFiveToOne)
{
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, 4, 8));
	rChallenge.m_iReminder = -1;
	rChallenge.Start();
	m_oNeighbours.Take();
	// The whole seconds left before each frame that sounded.
	std::vector<int> vecSounded;
	while (rChallenge.GetTimeLeft() > 0.0f) {
		const int iBefore = int(std::floor(rChallenge.GetTimeLeft()));
		rChallenge.Update(ChallengeTest::FrameTime());
		const std::vector<std::string> vecCalls = m_oNeighbours.Take();
		if (std::find(vecCalls.begin(), vecCalls.end(), "sound 1/45") != vecCalls.end()) vecSounded.push_back(iBefore);
	}
	EXPECT_EQ(vecSounded, (std::vector<int>{5, 4, 3, 2, 1}));
	rChallenge.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"failed 4"});
}

TEST_F(AChallengeBaseTest, ASprintCountsDownInSilence)
{
	m_oNeighbours.m_bSprint = TTRUE;
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, 1, 6));
	rChallenge.Start();
	m_oNeighbours.Take();
	Frames(rChallenge, 6.5f);
	EXPECT_EQ(m_oNeighbours.Count("sound 1/45"), 0);
	EXPECT_GT(m_oNeighbours.Count("failed 1"), 0);
}

// The clock stands while a key-frame shot plays, while a scene other than the main HUD is active
// or the UI is busy; it does not even look while the level's timer is paused or over or the hero
// is dead. A failed run no longer counts, and a sub-challenge runs on its uber's clock.
TEST_F(AChallengeBaseTest, TheClockStandsWhileTheGameIsElsewhere)
{
	const struct
	{
		const char* m_szCase;
		void (*m_fnSet)(ChallengeTest::RecordingNeighbours&);
		bool m_bFailsAtZero;
	} aCases[] = {
	    {"key-frame shot", [](ChallengeTest::RecordingNeighbours& r) { r.m_iCameraMode = AChallenge::CAMERA_MODE_KEYFRAME; }, true},
	    {"another scene", [](ChallengeTest::RecordingNeighbours& r) { r.m_bMainHud = TFALSE; }, true},
	    {"UI busy", [](ChallengeTest::RecordingNeighbours& r) { r.m_bUIIdle = TFALSE; }, true},
	    {"timer paused", [](ChallengeTest::RecordingNeighbours& r) { r.m_bTimerPaused = TTRUE; }, false},
	    {"level time over", [](ChallengeTest::RecordingNeighbours& r) { r.m_fLevelTimeLeft = 0.0f; }, false},
	    {"hero dead", [](ChallengeTest::RecordingNeighbours& r) { r.m_oHero.m_bDead = TTRUE; }, false},
	};
	int32_t iGUID = 1;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		ChallengeTest::RecordingNeighbours oNeighbours;
		AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, iGUID++, 3));
		rChallenge.m_iReminder = -1;
		rChallenge.Start();
		oNeighbours.Take();
		rCase.m_fnSet(oNeighbours);
		Frames(rChallenge, 5.0f);
		EXPECT_EQ(rChallenge.GetTimeLeft(), 3.0f);
		EXPECT_TRUE(oNeighbours.m_vecCalls.empty());
		// At time 0 a standing clock still fails the run, unless the update stops before it.
		rChallenge.SetTimeLeft(0.0f);
		rChallenge.Update(ChallengeTest::FrameTime());
		EXPECT_EQ(oNeighbours.m_vecCalls.size(), rCase.m_bFailsAtZero ? 1u : 0u);
	}

	AChallengeBaseTestKind& rFailed = BuildOne(Challenge(CHALLENGEKIND_Paint, iGUID++, 3));
	rFailed.Start();
	rFailed.SetFlags(rFailed.GetFlags() | AChallenge::FLAG_Failed);
	Frames(rFailed, 5.0f);
	EXPECT_EQ(rFailed.GetTimeLeft(), 3.0f);

	ChallengeSpec oSub = Challenge(CHALLENGEKIND_Paint, iGUID++, 3);
	oSub.m_uiFlags = ChallengeData::DATA_SubChallenge;
	oSub.m_iIntroShot = 12;
	AChallengeBaseTestKind& rSub = BuildOne(oSub);
	m_oNeighbours.Take();
	rSub.Start();
	EXPECT_EQ(m_oNeighbours.Count("camera 12"), 1);
	Frames(rSub, 5.0f);
	EXPECT_EQ(rSub.GetTimeLeft(), 3.0f);
	EXPECT_EQ(m_oNeighbours.Count("failed " + std::to_string(iGUID - 1)), 0);
}

// Every 30 s of updates the kind's reminder shows in the first help line for 5 s; never for a
// kind without one, and never in a sprint, where the timer keeps growing.
TEST_F(AChallengeBaseTest, TheReminderShowsEveryThirtySeconds)
{
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Race, 1));
	rChallenge.Start();
	m_oNeighbours.Take();
	Frames(rChallenge, 29.0f);
	EXPECT_EQ(m_oNeighbours.Count("help 2 161 5"), 0);
	Frames(rChallenge, 2.0f);
	EXPECT_EQ(m_oNeighbours.Count("help 2 161 5"), 1);
	Frames(rChallenge, 60.0f);
	EXPECT_EQ(m_oNeighbours.Count("help 2 161 5"), 3);
	// A kind restarts the count (a race at each waypoint).
	Frames(rChallenge, 20.0f);
	rChallenge.RestartHelpTimer();
	Frames(rChallenge, 20.0f);
	EXPECT_EQ(m_oNeighbours.Count("help 2 161 5"), 3);

	AChallengeBaseTestKind& rSilent = BuildOne(Challenge(CHALLENGEKIND_Paint, 2));
	rSilent.m_iReminder = -1;
	rSilent.Start();
	m_oNeighbours.Take();
	Frames(rSilent, 95.0f);
	EXPECT_TRUE(m_oNeighbours.Take().empty());

	m_oNeighbours.m_bSprint = TTRUE;
	AChallengeBaseTestKind& rSprint = BuildOne(Challenge(CHALLENGEKIND_Paint, 3));
	rSprint.Start();
	m_oNeighbours.Take();
	Frames(rSprint, 95.0f);
	EXPECT_TRUE(m_oNeighbours.Take().empty());
	// Back in a story level the grown timer shows the reminder on the next update.
	m_oNeighbours.m_bSprint = TFALSE;
	rSprint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"help 2 161 5"});
}

TEST_F(AChallengeBaseTest, TheRewardIsRaisedOnTheFirstTryOnly)
{
	const struct
	{
		const char* m_szCase;
		ChallengeKind m_eKind;
		uint32_t m_uiFlags;
		bool m_bFailFirst;
		bool m_bSprint;
		std::vector<std::string> m_vecCalls;
	} aCases[] = {
	    {"difficulty 2 first try", CHALLENGEKIND_Paint, ChallengeData::DATA_Difficulty2, false, false, {"points 125", "pickup 2"}},
	    {"difficulty 2 after a failure", CHALLENGEKIND_Paint, ChallengeData::DATA_Difficulty2, true, false, {"points 100", "pickup 2"}},
	    {"difficulty 1 wins over 3", CHALLENGEKIND_Car, ChallengeData::DATA_Difficulty1 | ChallengeData::DATA_Difficulty3, false, false,
	     {"points 62", "pickup 2"}},
	    {"difficulty 3", CHALLENGEKIND_Combat, ChallengeData::DATA_Difficulty3, false, false, {"points 250", "pickup 2"}},
	    {"no difficulty", CHALLENGEKIND_Paint, 0, false, false, {"points 0", "pickup 2"}},
	    {"sprint: no pickup", CHALLENGEKIND_Paint, ChallengeData::DATA_Difficulty2, false, true, {"points 125"}},
	    {"null: nothing", CHALLENGEKIND_Null, ChallengeData::DATA_Difficulty2, false, false, {}},
	    {"sub-challenge: nothing", CHALLENGEKIND_Paint, ChallengeData::DATA_Difficulty2 | ChallengeData::DATA_SubChallenge, false,
	     false, {}},
	};
	m_oNeighbours.m_aiRewards[0] = 50;
	int32_t iGUID = 1;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		m_oNeighbours.m_bSprint = rCase.m_bSprint;
		ChallengeSpec oSpec = Challenge(rCase.m_eKind, iGUID++, 60);
		oSpec.m_uiFlags = rCase.m_uiFlags;
		AChallengeBaseTestKind& rChallenge = BuildOne(oSpec);
		rChallenge.Start();
		if (rCase.m_bFailFirst) rChallenge.Fail(), rChallenge.Start();
		m_oNeighbours.Take();
		rChallenge.Complete();
		std::vector<std::string> vecCalls;
		for (const std::string& rCall : m_oNeighbours.Take())
			if (rCall.rfind("points", 0) == 0 || rCall.rfind("pickup", 0) == 0) vecCalls.push_back(rCall);
		EXPECT_EQ(vecCalls, rCase.m_vecCalls);
	}
}

// A reward from the score properties is data: raised by the first-try factor it saturates
// instead of wrapping to a negative score.
TEST_F(AChallengeBaseTest, AHugeRewardSaturatesInsteadOfWrapping)
{
	const struct
	{
		int32_t m_iReward;
		bool m_bFailFirst;
		const char* m_szPoints;
	} aCases[] = {
	    {1717986917, false, "points 2147483646"},
	    {1717986918, false, "points 2147483647"},
	    {INT32_MAX, false, "points 2147483647"},
	    {INT32_MAX, true, "points 2147483647"},
	    {-1717986918, false, "points -2147483647"},
	    {INT32_MIN, false, "points -2147483648"},
	};
	int32_t iGUID = 1;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iReward);
		m_oNeighbours.m_aiRewards[1] = rCase.m_iReward;
		ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Paint, iGUID++, 60);
		oSpec.m_uiFlags = ChallengeData::DATA_Difficulty2;
		AChallengeBaseTestKind& rChallenge = BuildOne(oSpec);
		rChallenge.Start();
		if (rCase.m_bFailFirst) rChallenge.Fail(), rChallenge.Start();
		m_oNeighbours.Take();
		rChallenge.Complete();
		EXPECT_EQ(m_oNeighbours.Count(rCase.m_szPoints), 1);
	}
}

// Linked entities hear of the challenge's life (35 built, 38 started, 45 shot ended, 37 completed,
// 36 reset); an id that names no entity is skipped.
TEST_F(AChallengeBaseTest, LinkedEntitiesHearOfTheChallengesLife)
{
	EntityTest::ATestEntity* pFirst = m_oLevel.Entity(200);
	EntityTest::ATestEntity* pSecond = m_oLevel.Entity(201);
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Paint, 1, 60);
	oSpec.m_vecEntities = {200, 250, 201};
	AChallengeBaseTestKind& rChallenge = BuildOne(oSpec);
	rChallenge.Start();
	rChallenge.OnCameraShotEnded();
	rChallenge.Complete();
	rChallenge.Reset(TFALSE);
	rChallenge.Fail();
	const std::vector<TINT32> vecExpected = {35, 38, 45, 37, 36, 36};
	EXPECT_EQ(pFirst->m_vecMessages, vecExpected);
	EXPECT_EQ(pSecond->m_vecMessages, vecExpected);
}

// The record's regions are off once built, on while the challenge runs and off again when it
// ends, always from the last listed to the first; a null challenge's completion switches each
// by its cameras.
TEST_F(AChallengeBaseTest, CameraRegionsFollowTheRun)
{
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Paint, 1, 60);
	oSpec.m_vecCameraRegions = {4, 9};
	AChallengeBaseTestKind& rChallenge = BuildOne(oSpec);
	EXPECT_EQ(m_oNeighbours.Take(), (std::vector<std::string>{"region 9 off", "region 4 off"}));
	rChallenge.Start();
	std::vector<std::string> vecRegions;
	for (const std::string& rCall : m_oNeighbours.Take())
		if (rCall.rfind("region", 0) == 0) vecRegions.push_back(rCall);
	EXPECT_EQ(vecRegions, (std::vector<std::string>{"region 9 on", "region 4 on"}));
	rChallenge.Complete();
	vecRegions.clear();
	for (const std::string& rCall : m_oNeighbours.Take())
		if (rCall.rfind("region", 0) == 0) vecRegions.push_back(rCall);
	EXPECT_EQ(vecRegions, (std::vector<std::string>{"region 9 off", "region 4 off"}));

	ChallengeSpec oNull = Challenge(CHALLENGEKIND_Null, 2);
	oNull.m_vecCameraRegions = {5, 6};
	m_oNeighbours.m_vecFlaggedRegions = {6};
	AChallengeBaseTestKind& rNull = BuildOne(oNull);
	m_oNeighbours.Take();
	rNull.Complete();
	EXPECT_EQ(m_oNeighbours.Take(), (std::vector<std::string>{"region 6 off", "region 5 on"}));
}

// The start stores the retry point: the hero's place with w = 1, its colour (ink as 16) and
// points; the world's challenge entities are reset first.
TEST_F(AChallengeBaseTest, TheStartStoresTheRetryPoint)
{
	AChallengeBaseTestKind& rChallenge = BuildOne(Challenge(CHALLENGEKIND_Paint, 1, 60));
	m_oNeighbours.Take();
	rChallenge.Start();
	EXPECT_EQ(m_oNeighbours.Take(), (std::vector<std::string>{"entities reset", "retry 1,1 3 40"}));
	m_oNeighbours.m_oHero.m_iColour = AChallenge::INK_COLOUR_BIT | 2;
	rChallenge.Start();
	EXPECT_EQ(m_oNeighbours.Take(), (std::vector<std::string>{"entities reset", "retry 1,1 16 40"}));
	m_oNeighbours.m_bHero = TFALSE;
	rChallenge.Start();
	EXPECT_EQ(m_oNeighbours.Take(), (std::vector<std::string>{"entities reset"}));
}

// A challenge others link to waits for all of them; a completed one unlocks it; ignoring
// prerequisites or disallowing overrides; a sub-challenge is never touched.
TEST_F(AChallengeBaseTest, AvailabilityWaitsForEveryPrerequisite)
{
	ChallengeSpec oFirst = Challenge(CHALLENGEKIND_Paint, 1);
	oFirst.m_vecLinkedGUIDs = {3, 3};
	ChallengeSpec oSecond = Challenge(CHALLENGEKIND_Car, 2);
	oSecond.m_vecLinkedGUIDs = {3, 44};
	ChallengeSpec oSub = Challenge(CHALLENGEKIND_Civilian, 4);
	oSub.m_uiFlags = ChallengeData::DATA_SubChallenge;
	const std::vector<AChallengeBaseTestKind*> vecBuilt = Build({oFirst, oSecond, Challenge(CHALLENGEKIND_Race, 3), oSub});
	AChallengeBaseTestKind& rFirst = *vecBuilt[0];
	AChallengeBaseTestKind& rSecond = *vecBuilt[1];
	AChallengeBaseTestKind& rLocked = *vecBuilt[2];
	EXPECT_TRUE(rFirst.HasLinkedChallenge(&rLocked));
	EXPECT_FALSE(rFirst.HasLinkedChallenge(&rSecond));
	// A GUID naming no challenge links nothing.
	EXPECT_EQ(rSecond.GetLinkedChallenge(1), nullptr);
	EXPECT_FALSE(rFirst.HasPrerequisites());

	rLocked.RefreshAvailability(TTRUE, TFALSE);
	EXPECT_FALSE(rLocked.IsAvailable());
	rLocked.RefreshAvailability(TTRUE, TTRUE);
	EXPECT_TRUE(rLocked.IsAvailable());
	rLocked.RefreshAvailability(TFALSE, TTRUE);
	EXPECT_FALSE(rLocked.IsAvailable());
	rFirst.Complete();
	rLocked.RefreshAvailability(TTRUE, TFALSE);
	EXPECT_FALSE(rLocked.IsAvailable());
	rSecond.Complete();
	rLocked.RefreshAvailability(TTRUE, TFALSE);
	EXPECT_TRUE(rLocked.IsAvailable());

	AChallengeBaseTestKind& rSubChallenge = *vecBuilt[3];
	rSubChallenge.RefreshAvailability(TTRUE, TTRUE);
	EXPECT_FALSE(rSubChallenge.IsAvailable());
	rSubChallenge.SetFlags(AChallenge::FLAG_Available);
	rSubChallenge.RefreshAvailability(TFALSE, TFALSE);
	EXPECT_TRUE(rSubChallenge.IsAvailable());
}

TEST_F(AChallengeBaseTest, BuildingRemovesThePlacementsScale)
{
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Paint, 1);
	oSpec.m_afTransform = ChallengePlacement(7.0f, 8.0f, 9.0f, 3.0f);
	oSpec.m_afTransform[0] = 0.0f;
	oSpec.m_afTransform[1] = 4.0f;
	// A degenerate row keeps its length.
	oSpec.m_afTransform[8] = 0.0f;
	oSpec.m_afTransform[10] = 1e-6f;
	AChallengeBaseTestKind& rChallenge = BuildOne(oSpec);
	const TMatrix44& rMatrix = *rChallenge.GetData()->m_pTransform;
	EXPECT_FLOAT_EQ(rMatrix.AsBasisVector4(0).y, 1.0f);
	EXPECT_FLOAT_EQ(rMatrix.AsBasisVector4(1).y, 1.0f);
	EXPECT_FLOAT_EQ(rMatrix.AsBasisVector4(2).z, 1e-6f);
	EXPECT_TRUE(rChallenge.GetPosition() == TVector4(7.0f, 8.0f, 9.0f, 1.0f));
}

namespace {

// Trigger volumes in a physics world at the game's step, entered by a body of the hero's layer.
class AChallengeBaseTriggerTest : public testing::Test
{
protected:
	~AChallengeBaseTriggerTest() override
	{
		if (m_pBody == nullptr) return;
		m_oLevel.Physics().RemoveBody(m_pBody);
		m_oLevel.Physics().DestroyPOC(m_pBody);
	}

	AChallengeBaseTestKind& Build(const ChallengeSpec& a_rSpec)
	{
		ChallengeDataSpec oSpec;
		oSpec.m_vecChallenges = {a_rSpec};
		ChallengesData* pData = m_oLevel.LoadChecked(oSpec);
		EXPECT_NE(pData, nullptr);
		m_vecChallenges.push_back(std::make_unique<AChallengeBaseTestKind>());
		AChallengeBaseTestKind& rChallenge = *m_vecChallenges.back();
		EXPECT_TRUE(rChallenge.Create(pData->GetRecord(ChallengesData::KIND_Paint, 0)));
		rChallenge.RefreshAvailability(TTRUE, TFALSE);
		return rChallenge;
	}

	// A dynamic sphere of radius 0.5 at (a_fX, 0, 5), with an owner unless a_bOwned is false.
	void AddBody(TFLOAT a_fX, TUINT32 a_uiLayer = AChallenge::TRIGGER_TESTS, bool a_bOwned = true)
	{
		m_oMatrix.SetTranslation(TVector4(a_fX, 0, 5, 1));
		TPhysicsManager& rPhysics = m_oLevel.Physics();
		m_pBody = rPhysics.CreatePOC(&m_oMatrix, a_bOwned ? &m_oOwner : nullptr, TPhysicsManager::MotionType_Dynamic, 1);
		TPhysicsManager::SetSphereShape(m_pBody, 0.5f);
		rPhysics.SetCollisionLayer(m_pBody, TINT(a_uiLayer));
		rPhysics.AddBody(m_pBody);
		Step();
	}

	// The body to (a_fX, a_fY, 5), then one physics frame.
	void MoveTo(TFLOAT a_fX, TFLOAT a_fY = 0.0f)
	{
		m_oMatrix.SetTranslation(TVector4(a_fX, a_fY, 5, 1));
		TPhysicsManager::UpdateBodyTransform(m_pBody);
		TPhysicsManager::ZeroVelocities(m_pBody);
		Step();
	}

	void Step() { m_oLevel.Physics().Update(ChallengeTest::FrameTime()); }

	ChallengeTest::ChallengeLevel m_oLevel{true};
	ChallengeTest::RecordingNeighbours m_oNeighbours;
	std::vector<std::unique_ptr<AChallengeBaseTestKind>> m_vecChallenges;
	TMatrix44 m_oMatrix = TMatrix44::IDENTITY;
	ACollisionOwner m_oOwner{ACollisionOwnerKind::Hero, nullptr};
	TPhysicsObjectContainer* m_pBody = nullptr;
};

} // namespace

// The sphere of radius 10 (centred at x = 10) makes an available challenge pending without
// asking for the briefing; leaving clears it unless the briefing is open.
TEST_F(AChallengeBaseTriggerTest, TheSphereMakesTheChallengePendingWhileTheHeroIsInside)
{
	AChallengeBaseTestKind& rChallenge = Build(Challenge(CHALLENGEKIND_Paint, 1));
	ASSERT_NE(rChallenge.GetTrigger(), nullptr);
	EXPECT_TRUE(rChallenge.GetTrigger()->IsInSimulation());
	AddBody(-20.0f);
	MoveTo(-1.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, nullptr);
	MoveTo(1.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, &rChallenge);
	MoveTo(-1.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, nullptr);
	EXPECT_EQ(m_oNeighbours.Count("briefing"), 0);

	MoveTo(10.0f);
	m_oNeighbours.m_bBriefingOpen = TTRUE;
	MoveTo(-5.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, &rChallenge);
}

TEST_F(AChallengeBaseTriggerTest, TheSphereIgnoresACurrentCompletedOrUnavailableChallenge)
{
	const struct
	{
		const char* m_szCase;
		void (*m_fnSet)(AChallenge&, ChallengeTest::RecordingNeighbours&);
	} aCases[] = {
	    {"current", [](AChallenge& r, ChallengeTest::RecordingNeighbours& n) { n.m_pCurrent = &r; }},
	    {"completed", [](AChallenge& r, ChallengeTest::RecordingNeighbours&) { r.SetFlags(AChallenge::FLAG_Completed | AChallenge::FLAG_Available); }},
	    {"unavailable", [](AChallenge& r, ChallengeTest::RecordingNeighbours&) { r.SetFlags(0); }},
	};
	AChallengeBaseTestKind& rChallenge = Build(Challenge(CHALLENGEKIND_Paint, 1));
	AddBody(-20.0f);
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		rChallenge.SetFlags(AChallenge::FLAG_Available);
		m_oNeighbours.m_pCurrent = nullptr;
		rCase.m_fnSet(rChallenge, m_oNeighbours);
		MoveTo(10.0f);
		EXPECT_EQ(m_oNeighbours.m_pPending, nullptr);
		MoveTo(-20.0f);
	}
	EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());
}

// A body of another layer, or one without an owner, is no hero.
TEST_F(AChallengeBaseTriggerTest, OnlyTheHerosLayerWithAnOwnerCounts)
{
	Build(Challenge(CHALLENGEKIND_Paint, 1));
	AddBody(10.0f, 0x2);
	EXPECT_EQ(m_oNeighbours.m_pPending, nullptr);
	m_oLevel.Physics().RemoveBody(m_pBody);
	m_oLevel.Physics().DestroyPOC(m_pBody);
	AddBody(10.0f, AChallenge::TRIGGER_TESTS, false);
	EXPECT_EQ(m_oNeighbours.m_pPending, nullptr);
}

// A box (resting on its placed point) or DATA_AutoBriefing asks for the briefing when the
// challenge becomes pending; not again while it stays pending.
TEST_F(AChallengeBaseTriggerTest, ABoxOrAutoBriefingAsksForTheBriefing)
{
	ChallengeSpec oBoxed = Challenge(CHALLENGEKIND_Paint, 1);
	oBoxed.m_vecTriggerBoxes = {{ChallengePlacement(40.0f, 0.0f, 5.0f), {2.0f, 2.0f, 2.0f, 0.0f}}};
	AChallengeBaseTestKind& rBoxed = Build(oBoxed);
	ASSERT_NE(rBoxed.GetTriggerBox(0), nullptr);
	EXPECT_EQ(rBoxed.GetData()->m_aTriggerBoxes.Get()[0].m_pTransform->GetTranslation().y, -2.0f);
	AddBody(25.0f);
	// Above the box's top (y grows downwards, the box spans -4 .. 0 with the body's radius).
	MoveTo(40.0f, 3.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, nullptr);
	MoveTo(40.0f, -1.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, &rBoxed);
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"briefing"});
	// Into the sphere while still pending from the box: nothing more.
	MoveTo(12.0f);
	EXPECT_TRUE(m_oNeighbours.Take().empty());
	MoveTo(25.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, nullptr);

	ChallengeSpec oAuto = Challenge(CHALLENGEKIND_Paint, 7);
	oAuto.m_uiFlags = ChallengeData::DATA_AutoBriefing;
	AChallengeBaseTestKind& rAuto = Build(oAuto);
	MoveTo(70.0f);
	EXPECT_EQ(m_oNeighbours.m_pPending, &rAuto);
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"briefing"});
}

TEST_F(AChallengeBaseTriggerTest, DestroyingTheChallengeTakesItsTriggersOutOfTheWorld)
{
	ChallengeSpec oBoxed = Challenge(CHALLENGEKIND_Paint, 1);
	oBoxed.m_vecTriggerBoxes = {ChallengeBoxSpec(), ChallengeBoxSpec()};
	AChallengeBaseTestKind& rChallenge = Build(oBoxed);
	const std::vector<TPhysicsObjectContainer*> vecBodies = {rChallenge.GetTrigger(), rChallenge.GetTriggerBox(0),
	                                                         rChallenge.GetTriggerBox(1)};
	for (TPhysicsObjectContainer* pBody : vecBodies) EXPECT_TRUE(ACollisionPhysics::Get().IsBody(pBody));
	m_vecChallenges.clear();
	for (TPhysicsObjectContainer* pBody : vecBodies) EXPECT_FALSE(ACollisionPhysics::Get().IsBody(pBody));
}
