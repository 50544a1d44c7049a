// The difficulty marker over a scene file with the star ranges: stars from the flags, the fade
// with the squared horizontal distance, its cap, and the marker's place.

#include <gtest/gtest.h>

#include "engine/Math/TVector4.h"
#include "game/XUI/InGame/HUD/APlomChallengeDifficultyHud.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;
using DifficultyHud = APlomChallengeDifficultyHud;

namespace {

const std::string kDifficultyHudFile = "difficultyhud.xur";

struct DifficultyHudStarCase
{
	TUINT32 m_uiFlags;
	const char* m_szFrame;
};

// The lowest of the bits 0x02, 0x04 and 0x08 decides: 0x06 shows one star and 0x0C two. None of
// them set also gives one star, and other bits such as 0x100 change nothing.
const DifficultyHudStarCase kDifficultyHudStars[] = {
    {0x00, "Show1Star"},  {0x02, "Show1Star"},  {0x04, "Show2Stars"}, {0x08, "Show3Stars"},
    {0x06, "Show1Star"},  {0x0C, "Show2Stars"}, {0x101, "Show1Star"}, {0x108, "Show3Stars"},
};

// Squared distance and the opacity closed on.
struct DifficultyHudFadeCase
{
	TFLOAT m_fDistanceSq;
	TFLOAT m_fTarget;
};

// The opacity is 1 - d² / 2500, held at 0.7. A squared distance of 1000 gives 0.6 and 2000 gives
// 0.2, while 500 would give 0.8 and is cut to the cap. The cap is met at 750.
const DifficultyHudFadeCase kDifficultyHudFades[] = {
    {0.0f, 0.7f}, {500.0f, 0.7f}, {750.0f, 0.7f}, {1000.0f, 0.6f}, {2000.0f, 0.2f}, {2500.0f, 0.0f},
};

class APlomChallengeDifficultyHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		m_oDriver.AddSkinVisual(u"StarsVisual", Ranges({{u"Show1Star", u"EndShow1Star"},
		                                                {u"Show2Stars", u"EndShow2Stars"},
		                                                {u"Show3Stars", u"EndShow3Stars"}}));
		SceneFile oFile(m_oDriver, kDifficultyHudFile);
		oFile.AddScene(u"Stars", u"APlomChallengeDifficultyHud", u"StarsVisual", {});
		oFile.AddScene(u"StarsBare", u"APlomChallengeDifficultyHud", u"", {});
		ASSERT_TRUE(m_oDriver.Load());
		m_pHud = CreateScene<DifficultyHud>(kDifficultyHudFile, u"Stars");
		ASSERT_NE(m_pHud, nullptr);
	}

	// Declared before the driver, so it is built first and destroyed last and also takes the log
	// lines of the driver's own start and end.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	DifficultyHud* m_pHud = nullptr;
};

} // namespace

TEST_F(APlomChallengeDifficultyHudTest, TheFlagsPickTheStars)
{
	for (const DifficultyHudStarCase& rCase : kDifficultyHudStars) {
		// The viewer is 1000 away, a squared distance of 1000000 against an edge of 2500. The star
		// range must be picked although the marker is hidden.
		m_pHud->UpdateMarker(rCase.m_uiFlags, Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f),
		                     Varen::TVector4(1000.0f, 0.0f, 0.0f, 1.0f), 1.0f / 60.0f);
		EXPECT_EQ(UiDriver::Frame(m_pHud), rCase.m_szFrame) << rCase.m_uiFlags << " even when too far to show";
	}
}

TEST_F(APlomChallengeDifficultyHudTest, TheMarkerFadesInWithDistanceAndNeverPassesItsCap)
{
	for (const DifficultyHudFadeCase& rCase : kDifficultyHudFades)
		EXPECT_NEAR(DifficultyHud::GetTargetOpacity(rCase.m_fDistanceSq), rCase.m_fTarget, 1e-5f) << rCase.m_fDistanceSq;
	const Varen::TVector4 vChallenge(30.0f, 7.0f, 40.0f, 1.0f);
	// 30, 40 apart across: d² = 2500, the edge, shown and fully transparent.
	m_pHud->UpdateMarker(0, vChallenge, Varen::TVector4(0.0f, 100.0f, 0.0f, 1.0f), 1.0f / 60.0f);
	EXPECT_TRUE(m_pHud->IsVisible());
	EXPECT_FLOAT_EQ(m_pHud->GetOpacity(), 0.0f);
	// Moving one unit further gives 30² + 41² = 2581, just past 2500.
	m_pHud->UpdateMarker(0, vChallenge, Varen::TVector4(0.0f, 0.0f, -1.0f, 1.0f), 1.0f / 60.0f);
	EXPECT_FALSE(m_pHud->IsVisible()) << "beyond 50 units";
	// 600 frames of 1/60 are ten seconds at distance zero, enough to close on the cap. It is
	// checked on each frame so that a brief overshoot would show.
	for (TINT i = 0; i < 600; ++i) {
		m_pHud->UpdateMarker(0, vChallenge, vChallenge, 1.0f / 60.0f);
		ASSERT_LE(m_pHud->GetOpacity(), DifficultyHud::MAX_OPACITY) << i;
	}
	EXPECT_NEAR(m_pHud->GetOpacity(), DifficultyHud::MAX_OPACITY, 1e-3f);
	m_pHud->UpdateMarker(0, vChallenge, Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f), 1.0f / 60.0f);
	m_pHud->UpdateMarker(0, vChallenge, vChallenge, 2.0f);
	EXPECT_FLOAT_EQ(m_pHud->GetOpacity(), DifficultyHud::MAX_OPACITY) << "a long frame lands on the cap";
}

TEST_F(APlomChallengeDifficultyHudTest, TheMarkerIsCentredBelowTheChallengeAndHidesWithoutOne)
{
	m_pHud->SetDimensions(40.0f, 20.0f);
	m_pHud->UpdateMarker(0x04, Varen::TVector4(30.0f, 50.0f, 10.0f, 1.0f), Varen::TVector4(30.0f, 0.0f, 0.0f, 1.0f),
	                     1.0f / 60.0f);
	EXPECT_EQ(m_pHud->GetMarkerPosition().y, 50.0f);
	// Without a renderer the point stays unprojected: x 30 and y 50 - 15.
	EXPECT_FLOAT_EQ(m_pHud->GetX(), 30.0f - 20.0f);
	EXPECT_FLOAT_EQ(m_pHud->GetY(), 35.0f - 10.0f);
	// Tick looks for a challenge by itself instead of taking one as UpdateMarker does. It finds
	// none here, so it hides the marker and also resets the opacity, and a later marker starts its
	// fade from zero.
	m_pHud->Tick(1.0f / 60.0f);
	EXPECT_FALSE(m_pHud->IsVisible()) << "no challenge manager, no challenge in view";
	EXPECT_FLOAT_EQ(m_pHud->GetOpacity(), 0.0f);
	DifficultyHud* pBare = CreateScene<DifficultyHud>(kDifficultyHudFile, u"StarsBare");
	ASSERT_NE(pBare, nullptr);
	pBare->UpdateMarker(0x08, Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f), Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f), 0.1f);
	EXPECT_TRUE(pBare->IsVisible()) << "a visual without the star ranges: the fade still runs";
}
