// The challenge manager drives the main HUD's timer: the running challenge's time each frame,
// and a refresh of the warning look when the challenges are reset or a challenge is quit or fails.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/XUI/TXUITimelineControl.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/game/Challenges/ChallengeTestSupport.h"
#include "tests/game/XUI/HudSceneTestFiles.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr int kHudTimerCitizenBase = 500;

// Challenges reach the real manager; everything else is recorded.
class HudTimerNeighbours : public ChallengeTest::RecordingNeighbours
{
public:
	AChallenge* FindChallenge(TINT a_iGUID) override { return AChallengeNeighbours::FindChallenge(a_iGUID); }
	AChallenge* GetCurrentChallenge() override { return AChallengeNeighbours::GetCurrentChallenge(); }
	AChallenge* GetPendingChallenge() override { return AChallengeNeighbours::GetPendingChallenge(); }
	void SetPendingChallenge(AChallenge* a_pChallenge) override { AChallengeNeighbours::SetPendingChallenge(a_pChallenge); }
	void ChallengeFailed(AChallenge* a_pChallenge) override { AChallengeNeighbours::ChallengeFailed(a_pChallenge); }
};

} // namespace

class AChallengeManagerHudTimerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFiles = HudSceneTest::MakeTimerHudFiles();
		ASSERT_TRUE(m_pFiles->IsLoaded());
		m_pHud = std::make_unique<APlomHud>();
		ASSERT_TRUE(m_pFiles->CreateAs(m_pHud.get(), u"HUD"));
		m_pTimer = m_pHud->GetTimerHud();
		ASSERT_NE(m_pTimer, nullptr);
		m_pManager = std::make_unique<AChallengeManager>();
		VarenFormats::ChallengeDataSpec oSpec;
		VarenFormats::ChallengeSpec oChallenge =
		    ChallengeTest::Challenge(VarenFormats::CHALLENGEKIND_Civilian, 1, kChallengeSeconds);
		oChallenge.m_vecTargets = {kHudTimerCitizenBase + 1};
		oChallenge.m_uiFlags |= ChallengeData::DATA_Quittable;
		oSpec.m_vecChallenges = {oChallenge};
		ASSERT_TRUE(m_pManager->Create(&m_oLevel.Load(oSpec), ChallengeTest::ChallengeLevel::LIMITS));
	}
	void TearDown() override
	{
		m_pManager.reset();
		m_pHud.reset();
		m_pFiles.reset();
	}

	void Start()
	{
		m_pManager->SetPendingChallenge(m_pManager->FindChallenge(1));
		m_pManager->StartPendingChallenge();
	}
	// A timer in its normal look, so that a refresh to time-up shows.
	void ShowNormal()
	{
		m_pTimer->UpdateTime();
		m_pTimer->SetTime(4, 59, -1);
		m_pTimer->SetTime(5, 0, -1);
		m_pTimer->Tick(Varen::TXUITimelineControl::SECONDS_PER_FRAME);
		ASSERT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_None);
	}

	static constexpr int16_t kChallengeSeconds = 45;
	VarenTest::LogCapture m_oQuiet;
	ChallengeTest::ChallengeLevel m_oLevel;
	HudTimerNeighbours m_oNeighbours;
	std::unique_ptr<HudSceneTest::HudSceneFixture> m_pFiles;
	std::unique_ptr<APlomHud> m_pHud;
	APlomTimerHud* m_pTimer = nullptr;
	std::unique_ptr<AChallengeManager> m_pManager;
};

TEST_F(AChallengeManagerHudTimerTest, TheRunningChallengesTimeReachesTheTimerWithTenths)
{
	Start();
	ASSERT_NE(m_pManager->GetCurrentChallenge(), nullptr);
	m_pManager->Update(ChallengeTest::FrameTime());
	const TFLOAT fLeft = m_pManager->GetCurrentChallenge()->GetTimeLeft();
	EXPECT_EQ(m_pTimer->GetMinutes(), 0);
	EXPECT_EQ(m_pTimer->GetSeconds(), TINT(fLeft));
	EXPECT_EQ(m_pTimer->GetTenths(), TINT((fLeft - TFLOAT(TINT(fLeft))) * 10.0f));
	EXPECT_EQ(std::u16string(m_pTimer->GetTimeText()), u"0:" + std::u16string(1, char16_t(u'0' + TINT(fLeft) / 10)) +
	                                                       std::u16string(1, char16_t(u'0' + TINT(fLeft) % 10)));
}

TEST_F(AChallengeManagerHudTimerTest, ResetQuitAndFailureRefreshTheTimersLook)
{
	// Without a game status the level timer reads no time left: a refresh shows time-up.
	ShowNormal();
	m_pManager->ResetChallenges();
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_TimeUp);

	Start();
	ShowNormal();
	m_pManager->QuitChallenge(TTRUE);
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_TimeUp);

	// A challenge failing when the level's time is out ends at once, without its end screen.
	Start();
	ShowNormal();
	m_oNeighbours.m_fLevelTimeLeft = 0.0f;
	m_pManager->ChallengeFailed(m_pManager->GetCurrentChallenge());
	EXPECT_EQ(m_pManager->GetCurrentChallenge(), nullptr);
	EXPECT_EQ(m_pTimer->GetWarning(), APlomTimerHud::WARNING_TimeUp);
}
