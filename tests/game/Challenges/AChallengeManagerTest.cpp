// The challenge manager over challenge data from the writer: civilian challenges stand for a
// running challenge (a citizen id that no entity holds keeps them running until the manager
// forwards its freeing), recording neighbours answer for the level, the hero and the help lines,
// and a recording stand-in for the user interface shows the end screen as the game states see it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Cameras/ACameraPlayers.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"
#include "tests/game/Challenges/ChallengeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using VarenFormats::CHALLENGEKIND_Civilian;
using VarenFormats::CHALLENGEKIND_Null;
using VarenFormats::CHALLENGEKIND_Uber;

// Civilian targets take this offset from their challenge's GUID.
constexpr int kManagerCitizenBase = 500;
// Written into the first record as its outro shot and expected back as the recorded call "camera
// 7", so the two must change together.
constexpr int kManagerOutroShot = 7;

// Challenges reach the real manager; everything else is recorded.
class ManagerNeighbours : public ChallengeTest::RecordingNeighbours
{
public:
	// Each of these overrides names AChallengeNeighbours explicitly and so passes over the
	// recorder's version. Without them the recorder would answer and the manager under test would
	// not take part.
	AChallenge* FindChallenge(TINT a_iGUID) override { return AChallengeNeighbours::FindChallenge(a_iGUID); }
	void ChallengeFailed(AChallenge* a_pChallenge) override { AChallengeNeighbours::ChallengeFailed(a_pChallenge); }
	AChallenge* GetCurrentChallenge() override { return AChallengeNeighbours::GetCurrentChallenge(); }
	AChallenge* GetPendingChallenge() override { return AChallengeNeighbours::GetPendingChallenge(); }
	void SetPendingChallenge(AChallenge* a_pChallenge) override { AChallengeNeighbours::SetPendingChallenge(a_pChallenge); }
	TBOOL IsBriefingOpen() override { return AChallengeNeighbours::IsBriefingOpen(); }
	TBOOL IsUIIdle() override { return AChallengeNeighbours::IsUIIdle(); }
	void SetRetryPoint(const Varen::TVector4& a_rvPosition, AChallenge* a_pChallenge, TINT a_iColour,
	                   TINT a_iPoints) override
	{
		AChallengeNeighbours::SetRetryPoint(a_rvPosition, a_pChallenge, a_iColour, a_iPoints);
	}
};

// The user interface as the game states see it: the active scene's kind, a pending transition,
// and the scenes made and shown ("create challengeend.xur", "push", "active").
class ManagerScenes : public AGameStateServices
{
public:
	// Install hands back the service that was in place before, which the destructor puts back. Two
	// such objects must therefore be destroyed in the reverse order of their creation.
	ManagerScenes() : m_pPrevious(Install(this)) {}
	~ManagerScenes() override { Install(m_pPrevious); }

	SCENEKIND GetActiveSceneKind() override { return m_eScene; }
	TBOOL GetUIFact(UIFACT a_eFact) override
	{
		// Only the pending transition is faked. Other facts still get the base class's answer, so
		// a new case that depends on one of them needs its own branch here.
		return a_eFact == UIFACT_TransitionPending ? m_bTransition : AGameStateServices::GetUIFact(a_eFact);
	}
	// Each request is logged by file name but gets the same member scene, whatever the file. The
	// scene belongs to this object, so the caller must not delete it, and a test can read from it
	// which challenge it was given.
	Varen::TXUIScene* CreateSceneFor(const TCHAR* a_szFile, const TWCHAR*, const TCHAR*) override
	{
		m_vecCalls.push_back(std::string("create ") + a_szFile);
		return &m_oEndScene;
	}
	void PushScene(Varen::TXUIScene*) override { m_vecCalls.push_back("push"); }
	void SetActiveScene(Varen::TXUIScene*) override { m_vecCalls.push_back("active"); }

	// Swapping with an empty vector clears the log as it is returned, so each check sees only the
	// calls made since the previous Take.
	std::vector<std::string> Take()
	{
		std::vector<std::string> vecCalls;
		vecCalls.swap(m_vecCalls);
		return vecCalls;
	}

	// By default the main HUD is active and no transition is pending, the state in which a
	// finished challenge gets its end screen. Tests that expect no screen therefore prove
	// something without changing this.
	SCENEKIND m_eScene = SCENEKIND_Hud;
	TBOOL m_bTransition = TFALSE;
	std::vector<std::string> m_vecCalls;
	// The scene made for "challengeend.xur", never shown.
	APlomChallengeEndHud m_oEndScene;

private:
	// Declared last, so the scene kind, the log and the end scene are already initialised when the
	// constructor calls Install.
	AGameStateServices* m_pPrevious;
};

// Props' view of the level: the first story level, hints allowed, outside sprint levels.
class ManagerHelpLevel : public APropNeighbours
{
public:
	// Uses the same install and restore scheme as ManagerScenes, but only for the scope of the
	// test that needs hints.
	ManagerHelpLevel() : m_pPrevious(Install(this)) {}
	~ManagerHelpLevel() override { Install(m_pPrevious); }
	TBOOL IsSprintLevel() override { return TFALSE; }
	TINT GetStoryLevelIndex() override { return 0; }
	TBOOL IsHelpAllowedAnywhere() override { return TTRUE; }

private:
	APropNeighbours* m_pPrevious;
};

// Gives the record a single target whose id is 500 plus the GUID, so Civilian(10) waits for
// citizen 510. Free computes the same id, which is how a test ends exactly the challenge it means
// to.
VarenFormats::ChallengeSpec Civilian(int32_t a_iGUID, int16_t a_iTime = -1)
{
	VarenFormats::ChallengeSpec oSpec = ChallengeTest::Challenge(CHALLENGEKIND_Civilian, a_iGUID, a_iTime);
	oSpec.m_vecTargets = {kManagerCitizenBase + a_iGUID};
	return oSpec;
}

} // namespace

class AChallengeManagerTest : public ::testing::Test
{
protected:
	void SetUp() override { m_pManager = new AChallengeManager; }
	void TearDown() override { delete m_pManager; }

	// May be called repeatedly on one manager, as the table tests do. Each Create starts the
	// counts over, which is why those tests can expect a completed total of 1 in every case.
	bool Build(const VarenFormats::ChallengeDataSpec& a_rSpec)
	{
		return m_pManager->Create(&m_oLevel.Load(a_rSpec), ChallengeTest::ChallengeLevel::LIMITS) == TTRUE;
	}
	// Goes through the pending slot, as the manager expects, and returns what FindChallenge found.
	// That is no proof the challenge is running, so tests that depend on it check
	// GetCurrentChallenge as well.
	AChallenge* Start(int a_iGUID)
	{
		AChallenge* pChallenge = m_pManager->FindChallenge(a_iGUID);
		m_pManager->SetPendingChallenge(pChallenge);
		m_pManager->StartPendingChallenge();
		return pChallenge;
	}
	// The citizen of the civilian challenge is freed; its next update succeeds.
	void Free(int a_iGUID) { m_pManager->OnCivilianFreed(kManagerCitizenBase + a_iGUID); }
	// Freeing a citizen only marks the goal. The success is noticed in the next update, so tests
	// call Free and then Frame.
	void Frame() { m_pManager->Update(ChallengeTest::FrameTime()); }

	ChallengeTest::ChallengeLevel m_oLevel;
	ManagerNeighbours m_oNeighbours;
	ManagerScenes m_oScenes;
	AChallengeManager* m_pManager = nullptr;
};

// Covers what Create alone must achieve, before anything is started: links resolved to objects,
// availability set, and no pending or current challenge.
TEST_F(AChallengeManagerTest, EveryRecordIsBuiltLinkedAndResetToItsAvailability)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1), Civilian(2), ChallengeTest::Challenge(CHALLENGEKIND_Null, 3)};
	// The link makes challenge 1 the prerequisite of challenge 2, so only the first may be
	// available after the build.
	oSpec.m_vecChallenges[0].m_vecLinkedGUIDs = {2};
	ASSERT_TRUE(Build(oSpec));
	EXPECT_EQ(m_pManager->GetTotalNumChallenges(), 3);
	// The null record is left out of the awards' count.
	EXPECT_EQ(m_pManager->GetNumCountedChallenges(), 2);
	AChallenge* pFirst = m_pManager->FindChallenge(1);
	AChallenge* pSecond = m_pManager->FindChallenge(2);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	EXPECT_EQ(pFirst->GetLinkedChallenge(0), pSecond);
	EXPECT_TRUE(pFirst->IsAvailable());
	EXPECT_FALSE(pSecond->IsAvailable()) << "a linked challenge waits for its prerequisite";
	EXPECT_EQ(m_pManager->FindChallenge(9), nullptr);
	EXPECT_EQ(m_pManager->GetPendingChallenge(), nullptr);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
}

// A race without a waypoint set cannot run: it stays unavailable through every refresh and out
// of the awards' count, while its record keeps the flags it was read with.
TEST_F(AChallengeManagerTest, ARaceWithoutAPathIsNeverAvailableAndItsRecordStaysAsRead)
{
	VarenFormats::ChallengeDataSpec oSpec;
	VarenFormats::ChallengeSpec oRace = ChallengeTest::Challenge(VarenFormats::CHALLENGEKIND_Race, 4, 60);
	// The race is given -1 for its waypoint set, the number that the expected error line repeats.
	oRace.m_aiWords = {-1, 0, -1, -1};
	oSpec.m_vecChallenges = {Civilian(1), oRace};
	// Capturing must begin before Build, because the error is logged while the records are being
	// built.
	VarenTest::LogCapture oErrors;
	ASSERT_TRUE(Build(oSpec));
	EXPECT_NE(oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "Race challenge 4: waypoint set -1 has no nodes; never offered"), 0u);
	AChallenge* pRace = m_pManager->FindChallenge(4);
	ASSERT_NE(pRace, nullptr);
	EXPECT_FALSE(pRace->CanBeOffered());
	EXPECT_EQ(pRace->GetData()->m_uiFlags, oRace.m_uiFlags);
	// The race lowers the awards' count from 2 to 1 without being classed as a sub challenge, and
	// the total still includes it.
	EXPECT_EQ(m_pManager->GetNumSubChallenges(), 0);
	EXPECT_EQ(m_pManager->GetTotalNumChallenges(), 2);
	EXPECT_EQ(m_pManager->GetNumCountedChallenges(), 1);
	// Ignoring prerequisites must not help either: the missing path is a separate bar from the
	// lock on linked challenges.
	for (TBOOL bIgnorePrerequisites : {TFALSE, TTRUE}) {
		pRace->RefreshAvailability(TTRUE, bIgnorePrerequisites);
		EXPECT_FALSE(pRace->IsAvailable());
	}
	// The search starts at the race's own position, where the race itself would be the nearest.
	// Getting the civilian challenge shows that unavailable ones are skipped.
	EXPECT_EQ(m_pManager->FindNearestAvailable(pRace->GetPosition()), m_pManager->FindChallenge(1));
	m_pManager->ResetChallenges();
	EXPECT_FALSE(pRace->IsAvailable());
	EXPECT_EQ(pRace->GetData()->m_uiFlags, oRace.m_uiFlags);
}

TEST_F(AChallengeManagerTest, TheSameLoadedDataIsNotBuiltTwice)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1)};
	Varen::TVRB& rVRB = m_oLevel.Load(oSpec);
	ASSERT_TRUE(m_pManager->Create(&rVRB, ChallengeTest::ChallengeLevel::LIMITS));
	// Starts only after the first Create, so any captured error belongs to the second one.
	VarenTest::LogCapture oErrors;
	EXPECT_FALSE(m_pManager->Create(&rVRB, ChallengeTest::ChallengeLevel::LIMITS));
	// The refused second Create does not leave the first build standing: the total is 0, not 1.
	EXPECT_EQ(m_pManager->GetTotalNumChallenges(), 0);
	EXPECT_FALSE(oErrors.Errors().empty());
}

TEST_F(AChallengeManagerTest, WithoutChallengesNothingRunsAndNoTutorialTimerCounts)
{
	ASSERT_TRUE(Build(VarenFormats::ChallengeDataSpec{}));
	EXPECT_EQ(m_pManager->GetTotalNumChallenges(), 0);
	// Three updates of 100 seconds add up to 300, well beyond the 180 that would bring the hint,
	// yet the timer must not even start.
	for (int i = 0; i < 3; i++) m_pManager->Update(100.0f);
	EXPECT_EQ(m_pManager->GetTutorialTimer(), 0.0f);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
}

TEST_F(AChallengeManagerTest, TheTutorialHintComesAfter180SecondsWithoutAChallengeAndTheCountStartsAgain)
{
	ManagerHelpLevel oLevel;
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1)};
	ASSERT_TRUE(Build(oSpec));
	// One second short of the limit. The next update brings the count to 179 + 1 = 180, which sets
	// the tutorial bit and returns the timer to zero.
	m_pManager->Update(179.0f);
	EXPECT_EQ(m_pManager->GetTutorialTimer(), 179.0f);
	m_pManager->Update(1.0f);
	EXPECT_NE(APropTriggerHelp::GetTutorialMask() & AChallengeManager::TUTORIAL_Challenges, 0u);
	EXPECT_EQ(m_pManager->GetTutorialTimer(), 0.0f);
	m_pManager->Update(2.0f);
	EXPECT_EQ(m_pManager->GetTutorialTimer(), 2.0f);

	// Neither while a challenge runs nor in a sprint level.
	Start(1);
	// 200 seconds would pass the limit by itself. The timer still reads 2 at the end, so it is
	// held, neither counted on nor cleared, both here and in the sprint level.
	m_pManager->Update(200.0f);
	// The quit has to be forced, since this record is not marked as quittable.
	m_pManager->QuitChallenge(TTRUE);
	m_oNeighbours.m_bSprint = TTRUE;
	m_pManager->Update(200.0f);
	EXPECT_EQ(m_pManager->GetTutorialTimer(), 2.0f);
}

TEST_F(AChallengeManagerTest, ASucceededChallengeWaitsForTheEndScreenOfItsScene)
{
	// m_vecScenes lists the interface calls expected once the UI is idle. m_bEnded marks the case
	// in which the manager finishes the challenge by itself, with no call from an end screen.
	const struct
	{
		const char* m_szName;
		AGameStateServices::SCENEKIND m_eScene;
		std::vector<std::string> m_vecScenes;
		bool m_bEnded;
	} aCases[] = {
	    {"main HUD", AGameStateServices::SCENEKIND_Hud, {"create challengeend.xur", "push"}, false},
	    {"letterbox", AGameStateServices::SCENEKIND_LetterBoxHud, {"create challengeend.xur", "active"}, false},
	    {"another scene", AGameStateServices::SCENEKIND_Other, {}, false},
	    // A frame with no active scene waits for one.
	    {"no scene", AGameStateServices::SCENEKIND_None, {}, false},
	    // A program without a user interface ends the challenge as the screen's "Continue" would.
	    {"no user interface", AGameStateServices::SCENEKIND_NoUI, {}, true},
	};
	// Revolutionaries stay with the entity system: each case takes GUIDs of its own.
	int iGUID = 0;
	for (const auto& rCase : aCases) {
		iGUID += 10;
		VarenFormats::ChallengeDataSpec oSpec;
		oSpec.m_vecChallenges = {Civilian(iGUID)};
		ASSERT_TRUE(Build(oSpec));
		m_oScenes.m_eScene = rCase.m_eScene;
		AChallenge* pChallenge = Start(iGUID);
		Free(iGUID);
		Frame();
		// Without a user interface the challenge may already be over after this frame, so that
		// case is let through here and judged by the checks at the end of the loop.
		EXPECT_TRUE(m_pManager->IsChallengeEnding() || rCase.m_bEnded) << rCase.m_szName;
		m_oScenes.m_bTransition = TTRUE;
		Frame();
		// The log covers the frame of the success as well as the busy one, so no screen may have
		// been made in either.
		EXPECT_EQ(m_oScenes.Take(), std::vector<std::string>{}) << rCase.m_szName << ": the UI is busy";
		m_oScenes.m_bTransition = TFALSE;
		Frame();
		EXPECT_EQ(m_oScenes.Take(), rCase.m_vecScenes) << rCase.m_szName;
		if (!rCase.m_vecScenes.empty()) {
			// Checked only where a scene was made. The end scene is shared by all cases and would
			// otherwise still hold an earlier case's challenge.
			EXPECT_EQ(m_oScenes.m_oEndScene.GetChallenge(), pChallenge) << rCase.m_szName;
		}
		// Stands for the end screen's "Continue". Until this call the challenge stays current, in
		// its ending state.
		if (!rCase.m_bEnded) m_pManager->EndChallenge(pChallenge, TFALSE, TFALSE);
		EXPECT_TRUE(pChallenge->IsCompleted()) << rCase.m_szName;
		EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr) << rCase.m_szName;
		EXPECT_EQ(m_pManager->GetPendingChallenge(), nullptr) << rCase.m_szName;
		EXPECT_FALSE(m_pManager->IsChallengeEnding()) << rCase.m_szName;
		EXPECT_EQ(m_pManager->GetTotalCompletedChallenges(), 1) << rCase.m_szName;
	}
}

TEST_F(AChallengeManagerTest, GoalsMetAtTheBriefingPlayTheOutroThenTellWhatUnlockedOnceTheCameraIsBack)
{
	// The expected help lines differ only in the middle number: 197 when one challenge is
	// unlocked, 198 when two are.
	const struct
	{
		std::vector<int32_t> m_vecLinks;
		const char* m_szText;
	} aCases[] = {
	    {{2}, "help 3 197 5"},
	    {{2, 3}, "help 3 198 5"},
	};
	APlayerManager oPlayers;
	int iGUID = 0;
	for (const auto& rCase : aCases) {
		iGUID += 10;
		VarenFormats::ChallengeDataSpec oSpec;
		// Three records are built in both cases. With GUID 10 the links give 12, or 12 and 13, so
		// in the first case challenge 13 exists without being unlocked by this success.
		oSpec.m_vecChallenges = {Civilian(iGUID), Civilian(iGUID + 2), Civilian(iGUID + 3)};
		oSpec.m_vecChallenges[0].m_iOutroShot = kManagerOutroShot;
		for (int32_t iLink : rCase.m_vecLinks) oSpec.m_vecChallenges[0].m_vecLinkedGUIDs.push_back(iGUID + iLink);
		ASSERT_TRUE(Build(oSpec));
		AChallenge* pChallenge = m_pManager->FindChallenge(iGUID);
		m_pManager->SetPendingChallenge(pChallenge);
		// Drops whatever the build and the pending slot recorded, so that the next Take starts
		// with the outro.
		m_oNeighbours.Take();
		// Set before the success, so the camera is already away from idle on the first frame that
		// could show the text.
		oPlayers.GetPlomData(TUINT8(0))->m_eCameraTransition = APlayerManager::TRANSITION_FadeOut;
		// The challenge is only pending here and never started, which is the case of goals already
		// met at the briefing.
		m_pManager->ChallengeSucceeded(pChallenge, TTRUE);
		EXPECT_NE(pChallenge->GetFlags() & AChallenge::FLAG_OutroShot, 0u);
		Frame();
		EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"camera 7"}) << "the text waits for the camera";
		oPlayers.GetPlomData(TUINT8(0))->m_eCameraTransition = APlayerManager::TRANSITION_Idle;
		Frame();
		// The second idle frame is there to catch a repeat: the text must appear once, not on each
		// frame while the camera is idle.
		Frame();
		EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{rCase.m_szText}) << "shown once";
	}
}

// The active scene is left at the main HUD, which would bring up an end screen in a story level,
// so the empty scene log at the end is due to the sprint flag.
TEST_F(AChallengeManagerTest, ASprintLevelChainsIntoTheLinkedChallengeWithoutEndScreen)
{
	m_oNeighbours.m_bSprint = TTRUE;
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1), Civilian(2)};
	oSpec.m_vecChallenges[0].m_vecLinkedGUIDs = {2};
	ASSERT_TRUE(Build(oSpec));
	AChallenge* pFirst = Start(1);
	Free(1);
	Frame();
	EXPECT_TRUE(pFirst->IsCompleted());
	EXPECT_FALSE(m_pManager->IsChallengeEnding());
	// A single update completes the first challenge and starts its linked one. Challenge 2 has no
	// link of its own, so its success leaves nothing running.
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), m_pManager->FindChallenge(2)) << "the chain goes on at once";
	Free(2);
	Frame();
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr) << "the chain's end";
	EXPECT_EQ(m_pManager->GetTotalCompletedChallenges(), 2);
	EXPECT_EQ(m_oScenes.Take(), std::vector<std::string>{});
}

// A skipped key-frame sequence tells the current challenge's linked entities its shot ended.
TEST_F(AChallengeManagerTest, ASkippedSequenceEndsTheCurrentChallengesShot)
{
	EntityTest::ATestEntity* pLinked = m_oLevel.Entity(200);
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1)};
	oSpec.m_vecChallenges[0].m_vecEntities = {200};
	ASSERT_TRUE(Build(oSpec));
	// Called once with no current challenge, when there is nobody to tell and the call must simply
	// return.
	ACameraPlayers::Get().OnKeyFrameSequenceSkipped();
	Start(1);
	// Clears the messages from the build and the start, so that the shot's end must be the only
	// one left.
	pLinked->m_vecMessages.clear();
	ACameraPlayers::Get().OnKeyFrameSequenceSkipped();
	EXPECT_EQ(pLinked->m_vecMessages, std::vector<TINT32>{AChallenge::MESSAGE_CameraShotEnded});
}

TEST_F(AChallengeManagerTest, OnlyAQuittableChallengeIsQuitUnlessForced)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1), Civilian(2)};
	// A plain assignment, so the second record carries this flag and no other, while the first
	// keeps its default flags and refuses an unforced quit.
	oSpec.m_vecChallenges[1].m_uiFlags = ChallengeData::DATA_Quittable;
	ASSERT_TRUE(Build(oSpec));
	AChallenge* pFirst = Start(1);
	m_pManager->QuitChallenge(TFALSE);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), pFirst);
	m_pManager->QuitChallenge(TTRUE);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
	EXPECT_TRUE(pFirst->IsAvailable());
	// A quit challenge can be taken again and is marked as a retry. It never counts as completed,
	// as the zero total below confirms.
	EXPECT_NE(pFirst->GetFlags() & AChallenge::FLAG_Retry, 0u);

	Start(2);
	m_pManager->QuitChallenge(TFALSE);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
	EXPECT_EQ(m_pManager->GetTotalCompletedChallenges(), 0);
}

// Each of the last three cases changes one condition of the first, so a wrong result points to
// that condition.
TEST_F(AChallengeManagerTest, FailingWhileDeadInASprintOrWithoutLevelTimeSkipsTheEndScreen)
{
	const struct
	{
		const char* m_szName;
		bool m_bDead;
		bool m_bSprint;
		float m_fLevelTime;
		bool m_bEndScreen;
	} aCases[] = {
	    {"story level", false, false, 600.0f, true},
	    {"hero dead", true, false, 600.0f, false},
	    {"sprint level", false, true, 600.0f, false},
	    {"level time up", false, false, 0.0f, false},
	};
	int iGUID = 0;
	for (const auto& rCase : aCases) {
		iGUID += 10;
		VarenFormats::ChallengeDataSpec oSpec;
		oSpec.m_vecChallenges = {Civilian(iGUID)};
		ASSERT_TRUE(Build(oSpec));
		m_oNeighbours.m_oHero.m_bDead = rCase.m_bDead;
		m_oNeighbours.m_bSprint = rCase.m_bSprint;
		m_oNeighbours.m_fLevelTimeLeft = rCase.m_fLevelTime;
		AChallenge* pChallenge = Start(iGUID);
		// The story case leaves its challenge in the ending state, and the next pass's Build
		// replaces it.
		m_pManager->ChallengeFailed(pChallenge);
		EXPECT_EQ(m_pManager->IsChallengeEnding(), rCase.m_bEndScreen) << rCase.m_szName;
		EXPECT_EQ(m_pManager->IsChallengeEndingFailed(), rCase.m_bEndScreen) << rCase.m_szName;
		// With an end screen the challenge stays current and gets FLAG_Failed only when the screen
		// ends it. Without one, both happen inside ChallengeFailed.
		EXPECT_EQ(m_pManager->GetCurrentChallenge() == nullptr, !rCase.m_bEndScreen) << rCase.m_szName;
		EXPECT_EQ((pChallenge->GetFlags() & AChallenge::FLAG_Failed) != 0, !rCase.m_bEndScreen) << rCase.m_szName;
		// The next pass builds its level before it sets this flag, so the hero is brought back now
		// and not left dead during that build.
		m_oNeighbours.m_oHero.m_bDead = TFALSE;
	}
}

// The in-game state ticks the challenges before the game status: on the frame that uses up both
// the challenge's and the level's last second, the challenge still sees the level's time and
// fails with the end screen.
TEST_F(AChallengeManagerTest, TheTimeOutFrameFailsTheChallengeBeforeTheLevelClockRunsOut)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1, 10)};
	ASSERT_TRUE(Build(oSpec));
	AChallenge* pChallenge = Start(1);
	const float fFrame = ChallengeTest::FrameTime();
	// Both clocks hold half a frame, so this one tick uses up the challenge's time, and the
	// level's time would go to minus half a frame.
	pChallenge->SetTimeLeft(fFrame * 0.5f);
	m_oNeighbours.m_fLevelTimeLeft = fFrame * 0.5f;
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.Tick(AGameStateServices::SYSTEM_Challenges, fFrame);
	// Must follow the tick. Taken off earlier, the level's time would be below zero when the
	// challenge fails, and it would end without a screen, as in the "level time up" case above.
	m_oNeighbours.m_fLevelTimeLeft -= fFrame;
	EXPECT_TRUE(m_pManager->IsChallengeEnding());
	EXPECT_TRUE(m_pManager->IsChallengeEndingFailed());
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), pChallenge);
	// The end screen's "Continue".
	m_pManager->EndChallenge(pChallenge, TTRUE, TFALSE);
	EXPECT_NE(pChallenge->GetFlags() & AChallenge::FLAG_Failed, 0u);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
}

// The life-lost screen's wipe ends the running challenge as failed.
TEST_F(AChallengeManagerTest, ALostLifeEndsTheRunningChallengeAsFailed)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1, 10)};
	ASSERT_TRUE(Build(oSpec));
	AChallenge* pChallenge = Start(1);
	ASSERT_EQ(m_pManager->GetCurrentChallenge(), pChallenge);
	// Ends the challenge within the call: no update, no ending state and no "Continue" is needed.
	m_pManager->EndChallengeOnLifeLost();
	EXPECT_NE(pChallenge->GetFlags() & AChallenge::FLAG_Failed, 0u);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
}

// A hero dying in a challenge whose record fails on death remembers it: its life-lost screen
// ends the challenge once the wipe has closed. Other challenges go on.
TEST_F(AChallengeManagerTest, AHeroDyingInAFailOnDeathChallengeKeepsItForTheLifeLostScreen)
{
	VarenFormats::ChallengeDataSpec oSpec;
	VarenFormats::ChallengeSpec oDeadly = Civilian(1, 10);
	oDeadly.m_uiFlags |= ChallengeData::DATA_FailOnDeath;
	oSpec.m_vecChallenges = {oDeadly, Civilian(2, 10)};
	ASSERT_TRUE(Build(oSpec));
	APlomEntity oHero;
	AChallenge* pDeadly = Start(1);
	m_pManager->OnHeroDied(&oHero);
	EXPECT_EQ(oHero.GetEndingChallenge(), pDeadly);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), pDeadly) << "the screen ends it";
	// The hero is used again below, so the stored challenge is cleared by hand and the first
	// challenge ended before the second starts.
	oHero.SetEndingChallenge(nullptr);
	m_pManager->EndChallengeOnLifeLost();

	ASSERT_NE(Start(2), nullptr);
	m_pManager->OnHeroDied(&oHero);
	// The second record lacks the fail-on-death flag, so the same death stores nothing and the
	// challenge keeps running.
	EXPECT_EQ(oHero.GetEndingChallenge(), nullptr);
	EXPECT_NE(m_pManager->GetCurrentChallenge(), nullptr);
}

TEST_F(AChallengeManagerTest, NullAndSubChallengesStayOutOfTheCompletedTotal)
{
	VarenFormats::ChallengeDataSpec oSpec;
	VarenFormats::ChallengeSpec oUber = ChallengeTest::Challenge(CHALLENGEKIND_Uber, 4);
	// The first word names challenge 1, which turns that civilian into a sub challenge of the
	// uber. Of three records, less the null one and the sub one, a single one is counted.
	oUber.m_aiWords[0] = 1;
	oSpec.m_vecChallenges = {Civilian(1), ChallengeTest::Challenge(CHALLENGEKIND_Null, 3), oUber};
	ASSERT_TRUE(Build(oSpec));
	EXPECT_EQ(m_pManager->GetNumSubChallenges(), 1);
	EXPECT_EQ(m_pManager->GetNumCountedChallenges(), 1) << "only the uber counts";

	// Without a user interface the uber ends by itself on the frame after its chain is done, so no
	// end screen has to be imitated.
	m_oScenes.m_eScene = AGameStateServices::SCENEKIND_NoUI;
	AChallenge* pNull = m_pManager->FindChallenge(3);
	m_pManager->EndChallenge(pNull, TFALSE, TFALSE);
	EXPECT_TRUE(pNull->IsCompleted());
	EXPECT_EQ(m_pManager->GetTotalCompletedChallenges(), 0);

	AChallenge* pUber = Start(4);
	Free(1);
	Frame();
	EXPECT_TRUE(m_pManager->FindChallenge(1)->IsCompleted());
	EXPECT_TRUE(m_pManager->IsChallengeEnding()) << "the uber's chain is done";
	Frame();
	EXPECT_TRUE(pUber->IsCompleted());
	// Three challenges have been completed by now, and the total still shows only the uber.
	EXPECT_EQ(m_pManager->GetTotalCompletedChallenges(), 1);
}

TEST_F(AChallengeManagerTest, ThePauseMenuShowsTheChallengeEntryOnlyWhileAChallengeRunsOn)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1)};
	ASSERT_TRUE(Build(oSpec));
	EXPECT_TRUE(m_pManager->IsNormalPauseAnimation());
	AChallenge* pChallenge = Start(1);
	EXPECT_FALSE(m_pManager->IsNormalPauseAnimation());
	// The flag is set by hand to imitate an outro shot, then cleared so that the failure below is
	// the only reason left for the normal animation.
	pChallenge->SetFlags(pChallenge->GetFlags() | AChallenge::FLAG_OutroShot);
	EXPECT_TRUE(m_pManager->IsNormalPauseAnimation());
	pChallenge->SetFlags(pChallenge->GetFlags() & ~TUINT32(AChallenge::FLAG_OutroShot));
	m_pManager->ChallengeFailed(pChallenge);
	EXPECT_TRUE(m_pManager->IsChallengeEnding());
	EXPECT_TRUE(m_pManager->IsNormalPauseAnimation());
}

TEST_F(AChallengeManagerTest, ARetryRestartsTheStoredChallenge)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {Civilian(1, 30)};
	ASSERT_TRUE(Build(oSpec));
	AChallenge* pChallenge = Start(1);
	// Starting a challenge is enough to store it as the retry point; no failure is needed first.
	EXPECT_EQ(m_pManager->GetRetryPoint().m_pChallenge, pChallenge);
	EXPECT_EQ(m_pManager->GetRetryPoint().m_vPosition.w, 1.0f);
	m_oScenes.m_eScene = AGameStateServices::SCENEKIND_NoUI;
	m_pManager->ChallengeFailed(pChallenge);
	Frame();
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
	m_pManager->RetryChallenge();
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), pChallenge);
	// The time comes back in full from the record's 30 seconds, whatever was left at the failure.
	EXPECT_EQ(pChallenge->GetTimeLeft(), 30.0f);
	EXPECT_NE(pChallenge->GetFlags() & AChallenge::FLAG_Retry, 0u);
}
