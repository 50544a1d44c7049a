// The life-lost sequence over "lifelost.xur": the marker on the hero, the texts, the end of the
// level on the last life, the respawn with its time top-up once the UI is idle, the pause block,
// and the wipe's end closing the hero's challenge.

#include <gtest/gtest.h>

#include <memory>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "game/Challenges/AChallenge.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/XUI/InGame/HUD/APlomLifeLostHud.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;

// Keeps the curve steps in force while an element of it is created.
class HudLivesSplineProbe : public Varen::TXUIControl
{
	TDECLARE_CLASS(HudLivesSplineProbe, Varen::TXUIControl)

public:
	TBOOL Create(Varen::TXUIResource* a_pResource, Varen::XURXUIElementData* a_pRecord, TBOOL a_bChildren) override
	{
		// Read before the base class creates the element, while the scene load is still running.
		// The value goes into a static because the loader creates the probe and the test never
		// holds a pointer to it.
		s_iSeenSplineSteps = Varen::TXUIShapeCache::ms_iMaxSplineSteps;
		return TXUIControl::Create(a_pResource, a_pRecord, a_bChildren);
	}

	static TINT s_iSeenSplineSteps;
};

TDEFINE_CLASS(HudLivesSplineProbe, Varen::TXUIControl);
TINT HudLivesSplineProbe::s_iSeenSplineSteps = 0;

namespace {

// The hero's camera has a viewport and projects the hero to a set GUI point.
class LifeLostProjection : public APlomNeighbours
{
public:
	Varen::TViewport* GetViewportForCamera(ACamera*) override
	{
		// The tag's address serves only as a non-null viewport. WorldToGUI below ignores its
		// viewport argument, so the fake is never read through there.
		return m_bViewport ? reinterpret_cast<Varen::TViewport*>(&m_iViewportTag) : nullptr;
	}
	void WorldToGUI(Varen::TVector4& a_rvPoint, Varen::TViewport*) override
	{
		// Only x and y are replaced; the other components keep what the caller put in.
		a_rvPoint.x = m_fX;
		a_rvPoint.y = m_fY;
	}

	TBOOL m_bViewport = TTRUE;
	TFLOAT m_fX = 0.0f;
	TFLOAT m_fY = 0.0f;
	int m_iViewportTag = 0;
};

// GUI point of the hero and where the 20 x 10 marker lands in the 800 x 600 scene.
struct LifeLostMarkerCase
{
	TBOOL m_bViewport;
	TFLOAT m_fX;
	TFLOAT m_fY;
	TFLOAT m_fMarkerX;
	TFLOAT m_fMarkerY;
};

// An accepted point loses half the marker's size: 100 - 10 = 90 and 50 - 5 = 45. The point (-300,
// 200) is accepted too and gives (-310, 195), so negative coordinates alone do not count as off
// screen. The points at x 5000 and y -400, and the case without a viewport, give exactly (0, 0),
// with no half size taken off.
const LifeLostMarkerCase kLifeLostMarkers[] = {
    {TTRUE, 100.0f, 50.0f, 90.0f, 45.0f},
    {TTRUE, -300.0f, 200.0f, -310.0f, 195.0f},
    {TTRUE, 5000.0f, 0.0f, 0.0f, 0.0f},
    {TTRUE, 0.0f, -400.0f, 0.0f, 0.0f},
    {TFALSE, 100.0f, 50.0f, 0.0f, 0.0f},
};

// Level time left when the life is lost, and after the respawn.
struct LifeLostTimeCase
{
	TFLOAT m_fBefore;
	TFLOAT m_fAfter;
};

// The top-up raises the time to 300 and never lowers it: 120 and 299 both become 300, while 420
// stays.
const LifeLostTimeCase kLifeLostTimes[] = {{120.0f, 300.0f}, {420.0f, 420.0f}, {299.0f, 300.0f}};

const std::string kLifeLostFile = "lifelost.xur";

class APlomLifeLostHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		// Needed before Load and Open, so that the class override named on the probe part below
		// resolves to this class.
		Varen::TXUIResource::RegisterOverrideClass(&TGetClass(HudLivesSplineProbe));
		m_oDriver.AddSkinVisual(u"WipeVisual", Ranges({{u"Hide", u"EndHide"}, {u"Show", u"EndShow"}}));
		SceneFile oFile(m_oDriver, kLifeLostFile);
		std::vector<XURBlockSpec> vecParts;
		vecParts.push_back(oFile.Control(u"Marker", u"WipeVisual"));
		// Children are looked up by ID, so padding fills the gap and the next part lands on
		// ID_Message. The lives text follows directly; the indicator needs a second padding.
		oFile.PadTo(vecParts, APlomLifeLostHud::ID_Message);
		vecParts.push_back(oFile.Control(u"Message"));
		vecParts.push_back(oFile.Control(u"Lives"));
		oFile.PadTo(vecParts, APlomLifeLostHud::ID_ChallengeIndicator);
		vecParts.push_back(oFile.Control(u"Indicator"));
		UiTest::UiControlProps oProbe;
		oProbe.m_strClassOverride = u"HudLivesSplineProbe";
		// Added last so that it does not shift the position of a part that is looked up by ID.
		vecParts.push_back(m_oDriver.Control(u"XuiControl", u"Probe", {}, oProbe, {}, {}, kLifeLostFile));
		oFile.AddScene(u"LifeLost", u"APlomLifeLostHud", u"", std::move(vecParts));
		ASSERT_TRUE(m_oDriver.Load());
		// Install hands back the neighbours that were in force, and TearDown puts them back.
		m_pPrevious = APlomNeighbours::Install(&m_oProjection);
		m_pHero = std::make_unique<APlomEntity>();
		Record().m_pPlom = m_pHero.get();
		Record().m_iLives = 2;
	}
	void TearDown() override
	{
		// The hero is declared after the player manager and so is destroyed first; the record must
		// let go of it before that.
		Record().m_pPlom = nullptr;
		// The projection is a member of this fixture and must not stay installed once the fixture
		// is gone.
		APlomNeighbours::Install(m_pPrevious);
	}

	APlayerManager::PlomData& Record() { return *m_oPlayers.GetPlomData(TUINT8(0)); }

	// Opens the scene for the hero and ticks until its transition in is over, the respawn held
	// back by a pending press.
	APlomLifeLostHud* OpenShown()
	{
		// A pending press keeps the UI from being idle, so the respawn stays pending when the loop
		// ends. It is still set on return: a test that wants the respawn to run has to clear it.
		Varen::TXUI::GetSingleton()->SetPressPending(TTRUE);
		APlomLifeLostHud* pHud = APlomLifeLostHud::Open(m_pHero.get());
		// Ends on a pending respawn, or on a finished level when no life is left; 120 ticks is the
		// limit, so a sequence that reaches neither fails in the caller's checks instead of
		// hanging.
		for (int i = 0; i < 120 && pHud != nullptr && !pHud->IsRespawnPending() && !m_oStatus.IsLevelFinished(); ++i)
			m_oDriver.Tick();
		return pHud;
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	APlayerManager m_oPlayers;
	AGameStatus m_oStatus;
	LifeLostProjection m_oProjection;
	APlomNeighbours* m_pPrevious = nullptr;
	std::unique_ptr<APlomEntity> m_pHero;
};

} // namespace

TEST_F(APlomLifeLostHudTest, TheSceneIsCreatedWithFinerCurvesAndClosesOnTheHero)
{
	// The static outlives a test, so it is cleared to keep a value from an earlier scene from
	// passing the check.
	HudLivesSplineProbe::s_iSeenSplineSteps = 0;
	APlomLifeLostHud* pHud = APlomLifeLostHud::Open(m_pHero.get());
	ASSERT_NE(pHud, nullptr);
	EXPECT_EQ(HudLivesSplineProbe::s_iSeenSplineSteps, APlomLifeLostHud::LOAD_SPLINE_STEPS);
	// The finer steps apply only during the load; by the time Open returns the shared limit is
	// back at its default.
	EXPECT_EQ(Varen::TXUIShapeCache::ms_iMaxSplineSteps, Varen::TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS);
	EXPECT_EQ(pHud->GetHero(), m_pHero.get());
	EXPECT_EQ(TextOf(pHud->FindChildControlByID(APlomLifeLostHud::ID_LivesText)), u"x 2");
	EXPECT_EQ(UiDriver::Frame(pHud->GetMarker()), "Hide");
}

TEST_F(APlomLifeLostHudTest, TheMarkerCentresOnTheHeroAndStandsAtTheCentreWhenOffScreen)
{
	APlomLifeLostHud* pHud = APlomLifeLostHud::Open(m_pHero.get());
	ASSERT_NE(pHud, nullptr);
	// One scene serves all rows, so each Show has to place the marker anew. The third row shows
	// this: it expects (0, 0) right after the second left the marker at (-310, 195).
	for (const LifeLostMarkerCase& rCase : kLifeLostMarkers) {
		m_oProjection.m_bViewport = rCase.m_bViewport;
		m_oProjection.m_fX = rCase.m_fX;
		m_oProjection.m_fY = rCase.m_fY;
		pHud->Show(m_pHero.get());
		EXPECT_FLOAT_EQ(pHud->GetMarker()->GetX(), rCase.m_fMarkerX) << rCase.m_fX << " " << rCase.m_fY;
		EXPECT_FLOAT_EQ(pHud->GetMarker()->GetY(), rCase.m_fMarkerY) << rCase.m_fX << " " << rCase.m_fY;
	}
}

// While the game status holds, a marker that asks for it is hidden.
TEST_F(APlomLifeLostHudTest, AHoldingGameStatusHidesTheMarkerOnlyWhenAsked)
{
	APlomLifeLostHud* pHud = APlomLifeLostHud::Open(m_pHero.get());
	ASSERT_NE(pHud, nullptr);
	m_oProjection.m_bViewport = true;
	// The same point that is accepted in the last check, so the refusal below can only come from
	// the hold.
	m_oProjection.m_fX = 0.0f;
	m_oProjection.m_fY = 0.0f;
	TFLOAT fX = 0.0f;
	TFLOAT fY = 0.0f;
	m_oStatus.SetHoldActive(TTRUE);
	EXPECT_FALSE(APlomLifeLostHud::GetMarkerPosition(pHud, pHud->GetMarker(), m_pHero.get(), fX, fY, TTRUE));
	EXPECT_TRUE(APlomLifeLostHud::GetMarkerPosition(pHud, pHud->GetMarker(), m_pHero.get(), fX, fY, TFALSE));
	m_oStatus.SetHoldActive(TFALSE);
	EXPECT_TRUE(APlomLifeLostHud::GetMarkerPosition(pHud, pHud->GetMarker(), m_pHero.get(), fX, fY, TTRUE));
}

TEST_F(APlomLifeLostHudTest, TheLastLifeEndsTheLevelWithoutRespawnOrTopUp)
{
	// Replaces the 2 lives from SetUp. With none left OpenShown stops on the finished level, as no
	// respawn becomes pending.
	Record().m_iLives = 0;
	m_oStatus.SetLevelTimeLeft(120.0f);
	APlomLifeLostHud* pHud = OpenShown();
	ASSERT_NE(pHud, nullptr);
	// With the press released the UI could go idle, so the 30 ticks below would show a respawn or
	// top-up if one were still to come.
	Varen::TXUI::GetSingleton()->SetPressPending(TFALSE);
	EXPECT_TRUE(m_oStatus.IsLevelFinished());
	EXPECT_FALSE(pHud->IsRespawnPending());
	m_oDriver.Tick(30);
	EXPECT_FLOAT_EQ(m_oStatus.GetLevelTimeLeft(), 120.0f);
	EXPECT_EQ(UiDriver::Frame(pHud->GetMarker()), "EndHide") << "the wipe stays closed";
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetActiveScene(), pHud);
}

TEST_F(APlomLifeLostHudTest, TheRespawnWaitsForAnIdleUIThenTopsUpTheTimeOnce)
{
	for (const LifeLostTimeCase& rCase : kLifeLostTimes) {
		m_oStatus.SetLevelTimeLeft(rCase.m_fBefore);
		APlomLifeLostHud* pHud = OpenShown();
		ASSERT_NE(pHud, nullptr);
		ASSERT_TRUE(pHud->IsRespawnPending());
		m_oDriver.Tick(5);
		EXPECT_FLOAT_EQ(m_oStatus.GetLevelTimeLeft(), rCase.m_fBefore) << "nothing while a press is pending";
		EXPECT_NE(UiDriver::Frame(pHud->GetMarker()), "Show");
		Varen::TXUI::GetSingleton()->SetPressPending(TFALSE);
		{
			// The bare hero has no size records to respawn with.
			VarenTest::AssertCapture oHeroAsserts;
			// A single tick with no press pending runs the whole step: the time is topped up and
			// the scene is popped.
			m_oDriver.Tick();
		}
		EXPECT_FLOAT_EQ(m_oStatus.GetLevelTimeLeft(), rCase.m_fAfter) << rCase.m_fBefore;
		EXPECT_NE(Varen::TXUI::GetSingleton()->GetActiveScene(), pHud) << "popped";
		// The step does not run again while the scene closes.
		m_oStatus.SetLevelTimeLeft(10.0f);
		// 10 is far below 300, so a second top-up during the closing ticks would show.
		m_oDriver.Tick(60);
		EXPECT_FLOAT_EQ(m_oStatus.GetLevelTimeLeft(), 10.0f) << rCase.m_fBefore;
	}
}

TEST_F(APlomLifeLostHudTest, PauseIsRefusedWhileTheSceneIsActive)
{
	AGameStateServices oServices;
	// Checked before the scene opens, so the TRUE at the end is owed to the scene.
	EXPECT_FALSE(oServices.GetLevelFact(AGameStateServices::LEVELFACT_PauseBlockedByHud));
	// OpenShown leaves the press pending, which keeps the respawn from popping the scene before
	// the fact is read.
	APlomLifeLostHud* pHud = OpenShown();
	ASSERT_NE(pHud, nullptr);
	m_oDriver.Tick();
	ASSERT_EQ(Varen::TXUI::GetSingleton()->GetActiveScene(), pHud);
	EXPECT_TRUE(oServices.GetLevelFact(AGameStateServices::LEVELFACT_PauseBlockedByHud));
}

TEST_F(APlomLifeLostHudTest, TheWipeEndClosesTheChallengeThisLifeEndsOnce)
{
	AChallenge oChallenge(AChallenge::Type_Paint);
	APlomLifeLostHud* pHud = APlomLifeLostHud::Open(m_pHero.get());
	ASSERT_NE(pHud, nullptr);
	Varen::TXUIElement* pIndicator = pHud->FindChildControlByID(APlomLifeLostHud::ID_ChallengeIndicator);
	ASSERT_NE(pIndicator, nullptr);
	// The hero has no ending challenge when the scene opens, so the indicator starts transparent;
	// the second Show finds one and makes it opaque.
	EXPECT_FLOAT_EQ(pIndicator->GetFlags_Opacity(), 0.0f);
	m_pHero->SetEndingChallenge(&oChallenge);
	pHud->Show(m_pHero.get());
	EXPECT_FLOAT_EQ(pIndicator->GetFlags_Opacity(), 1.0f);
	EXPECT_TRUE(pHud->ProcessEvent(9, u"RadialWipeComplete"));
	EXPECT_EQ(m_pHero->GetEndingChallenge(), nullptr);
	// Put back after the wipe's end cleared it, so that a wrong reaction to "Hide" would be seen.
	m_pHero->SetEndingChallenge(&oChallenge);
	EXPECT_FALSE(pHud->ProcessEvent(9, u"Hide")) << "other frames are not the wipe's end";
	EXPECT_EQ(m_pHero->GetEndingChallenge(), &oChallenge);
	// The challenge is a local and dies before the fixture's hero, which must not keep a pointer
	// to it.
	m_pHero->SetEndingChallenge(nullptr);
}
