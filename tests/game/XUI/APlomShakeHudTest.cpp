// The shake prompt of the main HUD: the mode each state of hero 0 wants, what the bar shows in
// each mode, the completion with a full bar after a landmark shake, the texts for pads and for
// keyboard and mouse, and the level reset.

#include <gtest/gtest.h>

#include <memory>

#include "engine/XUI/TXUIProgressBar.h"
#include "game/XUI/InGame/HUD/APlomShakeHud.h"
#include "tests/game/XUI/OverlayHudTestFake.h"
#include "tests/game/XUI/OverlayHudTestScenes.h"
#include "tests/support/LogCapture.h"

using namespace OverlayHudTest;

namespace {

const std::string kShakeFile = "shake.xur";

// One row sets the fake hero's state, its landmark progress and the count of leechbots on it, then
// names the mode and bar value that a single tick must produce.
struct ShakeModeCase
{
	TINT m_iHeroState;
	TINT m_iProgress;
	TINT m_iLeechbots;
	APlomShakeHud::SHAKE m_eShake;
	// The bar after the tick.
	TINT m_iBar;
};

// The hot plate wins over the two leechbots, yet its bar stays at 0 because the fake's progress of
// 30 is not read in that mode. A landmark counts as long as its progress is below 100. At 100 the
// choice falls through to the leechbots: one of them gives the grappler mode with its own 35, none
// gives no prompt. The boss row shows that a progress of 50 means nothing outside the landmark
// state.
const ShakeModeCase kShakeModes[] = {
    {APlomEntity::STATE_HOTPLATE, 30, 2, APlomShakeHud::SHAKE_Hero, 0},
    {APlomEntity::STATE_ROLL, 0, 2, APlomShakeHud::SHAKE_Grapplers, 35},
    {APlomEntity::STATE_LMARK, 60, 2, APlomShakeHud::SHAKE_Landmark, 60},
    {APlomEntity::STATE_LMARK, 100, 1, APlomShakeHud::SHAKE_Grapplers, 35},
    {APlomEntity::STATE_LMARK, 100, 0, APlomShakeHud::SHAKE_None, 0},
    {APlomEntity::STATE_BOSS, 50, 0, APlomShakeHud::SHAKE_None, 0},
};

class APlomShakeHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		// Both visuals get the same two ranges, so the tests can compare the bar and the prompt
		// against the same frame names.
		const auto vecRanges = Ranges({{u"StartShake", u"EndStartShake"}, {u"ShakeComplete", u"EndShakeComplete"}});
		m_oDriver.AddSkinVisual(u"ShakeBarVisual", vecRanges, {SkinElement(m_oDriver, u"XuiText", u"Message")});
		m_oDriver.AddSkinVisual(u"ShakePromptVisual", vecRanges,
		                        {SkinElement(m_oDriver, u"XuiImage", u"Shake"), SkinElement(m_oDriver, u"XuiImage", u"Shake_pc")});
		SceneFile oFile(m_oDriver, kShakeFile);
		std::vector<XURBlockSpec> vecParts;
		// The filler goes in ahead of the bar so that the bar takes the ID_Progress place. The bar
		// is built through the driver and not through oFile, which is why it is counted by hand
		// here.
		oFile.PadTo(vecParts, APlomShakeHud::ID_Progress);
		oFile.CountElement();
		UiTest::UiControlProps oBar;
		oBar.m_strVisual = u"ShakeBarVisual";
		vecParts.push_back(m_oDriver.Control(u"XuiProgressBar", u"Bar", {0.0f, 0.0f, 100.0f, 10.0f}, oBar, {}, {}, kShakeFile));
		vecParts.push_back(oFile.Control(u"Prompt", u"ShakePromptVisual"));
		oFile.AddScene(u"Shake", u"APlomShakeHud", u"", std::move(vecParts));
		ASSERT_TRUE(m_oDriver.Load());
		m_pLocale = std::make_unique<OverlayHudLocale>();
		// The grappler rows expect exactly this number on the bar. It differs from every landmark
		// progress used in the tests, so a bar at 35 can't have come from the wrong source.
		m_oFake.m_iGrapplers = 35;
	}

	// Sets the bar's maximum to 100, so the values passed in and read back are plain percentages.
	// The result may be null, and the callers assert on it before use.
	APlomShakeHud* Make()
	{
		APlomShakeHud* pHud = CreateScene<APlomShakeHud>(kShakeFile, u"Shake");
		if (pHud != nullptr && pHud->GetProgress() != nullptr)
			static_cast<Varen::TXUIProgressBar*>(pHud->GetProgress())->SetRangeMax(100);
		return pHud;
	}
	// Needs a HUD whose progress part was found; the cast relies on the scene file building that
	// part as a XuiProgressBar.
	static TINT Bar(APlomShakeHud* a_pHud)
	{
		return static_cast<Varen::TXUIProgressBar*>(a_pHud->GetProgress())->GetValue();
	}
	// A part that isn't in the prompt's visual counts as hidden.
	static bool Shown(APlomShakeHud* a_pHud, const std::u16string& a_strName)
	{
		Varen::TXUIElement* pPart = VisualChild(a_pHud->GetPrompt(), a_strName);
		return pPart != nullptr && pPart->IsVisible();
	}

	// Members are destroyed in reverse order, so the log capture outlives the fake, the locale and
	// the driver and still catches what they log while going down.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<OverlayHudLocale> m_pLocale;
	OverlayHudFake m_oFake;
};

} // namespace

TEST_F(APlomShakeHudTest, CreationParksBothPartsCompletedWithAnEmptyBar)
{
	APlomShakeHud* pHud = Make();
	ASSERT_NE(pHud, nullptr);
	ASSERT_TRUE(pHud->GetProgress() != nullptr && pHud->GetPrompt() != nullptr);
	// A new HUD sits on the last frame of the completion range, which is the resting look, without
	// having played a prompt.
	EXPECT_EQ(UiDriver::Frame(pHud->GetProgress()), "EndShakeComplete");
	EXPECT_EQ(UiDriver::Frame(pHud->GetPrompt()), "EndShakeComplete");
	EXPECT_EQ(Bar(pHud), 0);
	EXPECT_EQ(OverlayTextOf(VisualChild(pHud->GetProgress(), u"Message")), u"s812");
	EXPECT_EQ(pHud->GetShake(), APlomShakeHud::SHAKE_None);
}

TEST_F(APlomShakeHudTest, EachHeroStateWantsItsModeAndBar)
{
	for (const ShakeModeCase& rCase : kShakeModes) {
		// Each row gets a fresh HUD, since the mode and bar left by the row before would change
		// the result: a finished landmark shake, for example, keeps a full bar.
		APlomShakeHud* pHud = Make();
		ASSERT_NE(pHud, nullptr);
		m_oFake.m_iHeroState = rCase.m_iHeroState;
		m_oFake.m_iShakeProgress = rCase.m_iProgress;
		m_oFake.m_iLeechbots = rCase.m_iLeechbots;
		pHud->Tick(0.0f);
		EXPECT_EQ(pHud->GetShake(), rCase.m_eShake) << rCase.m_iHeroState << " " << rCase.m_iProgress;
		EXPECT_EQ(Bar(pHud), rCase.m_iBar) << rCase.m_iHeroState << " " << rCase.m_iProgress;
		// With no mode wanted the prompt was never started, so it still stands on the frame where
		// creation parked it.
		EXPECT_EQ(UiDriver::Frame(pHud->GetPrompt()),
		          rCase.m_eShake == APlomShakeHud::SHAKE_None ? "EndShakeComplete" : "StartShake");
		// Ends this row's HUD and lets the driver run a frame before the next one is made.
		pHud->RequestEnd();
		m_oDriver.Tick();
	}
}

TEST_F(APlomShakeHudTest, OnlyTheHeroDrivenModeTakesProgressFromTheHero)
{
	APlomShakeHud* pHud = Make();
	ASSERT_NE(pHud, nullptr);
	// No tick has chosen a mode yet, so the pushed 40 is dropped.
	pHud->SetProgress(40);
	EXPECT_EQ(Bar(pHud), 0);
	m_oFake.m_iHeroState = APlomEntity::STATE_HOTPLATE;
	pHud->Tick(0.0f);
	pHud->SetProgress(40);
	EXPECT_EQ(Bar(pHud), 40);
	m_oFake.m_iHeroState = APlomEntity::STATE_LMARK;
	m_oFake.m_iShakeProgress = 20;
	pHud->Tick(0.0f);
	EXPECT_EQ(pHud->GetShake(), APlomShakeHud::SHAKE_Landmark);
	// In landmark mode the bar follows the fake's progress, so the pushed 90 must leave the 20 of
	// the last tick.
	pHud->SetProgress(90);
	EXPECT_EQ(Bar(pHud), 20);
}

TEST_F(APlomShakeHudTest, ALandmarkShakeCompletesWithAFullBar)
{
	APlomShakeHud* pHud = Make();
	ASSERT_NE(pHud, nullptr);
	m_oFake.m_iHeroState = APlomEntity::STATE_LMARK;
	m_oFake.m_iShakeProgress = 70;
	pHud->Tick(0.0f);
	ASSERT_EQ(Bar(pHud), 70);
	// Reaching 100 ends the landmark mode. Since a prompt was running, the bar is filled and
	// ShakeComplete plays, unlike the table's 100 row, where a fresh HUD has nothing to complete
	// and stays at 0.
	m_oFake.m_iShakeProgress = 100;
	pHud->Tick(0.0f);
	EXPECT_EQ(pHud->GetShake(), APlomShakeHud::SHAKE_None);
	EXPECT_EQ(Bar(pHud), 100);
	EXPECT_EQ(UiDriver::Frame(pHud->GetProgress()), "ShakeComplete");
	EXPECT_EQ(UiDriver::Frame(pHud->GetPrompt()), "ShakeComplete");

	pHud->Reset();
	EXPECT_EQ(Bar(pHud), 0);
	EXPECT_EQ(UiDriver::Frame(pHud->GetPrompt()), "EndShakeComplete");
}

// A new prompt starts its bar from empty; a change of mode while shown does not restart it.
TEST_F(APlomShakeHudTest, AModeChangeWhileShownKeepsThePromptRunning)
{
	APlomShakeHud* pHud = Make();
	ASSERT_NE(pHud, nullptr);
	m_oFake.m_iLeechbots = 1;
	pHud->Tick(0.0f);
	ASSERT_EQ(pHud->GetShake(), APlomShakeHud::SHAKE_Grapplers);
	// Lets StartShake run to its end. A restart at the mode change would put the prompt back on
	// "StartShake", which the last check would notice.
	m_oDriver.Tick(20);
	m_oFake.m_iHeroState = APlomEntity::STATE_HOTPLATE;
	pHud->Tick(0.0f);
	EXPECT_EQ(pHud->GetShake(), APlomShakeHud::SHAKE_Hero);
	// The hero mode waits for SetProgress, so the grapplers' 35 remains on the bar.
	EXPECT_EQ(Bar(pHud), 35);
	EXPECT_EQ(UiDriver::Frame(pHud->GetPrompt()), "EndStartShake");
}

TEST_F(APlomShakeHudTest, ThePromptSuitsTheInputDeviceAndSkipsSplitScreen)
{
	APlomShakeHud* pHud = Make();
	ASSERT_NE(pHud, nullptr);
	m_oFake.m_iHeroState = APlomEntity::STATE_HOTPLATE;
	pHud->Tick(0.0f);
	EXPECT_TRUE(Shown(pHud, u"Shake"));
	EXPECT_FALSE(Shown(pHud, u"Shake_pc"));
	EXPECT_EQ(OverlayTextOf(VisualChild(pHud->GetProgress(), u"Message")), u"s812");

	// A second HUD is made so that its prompt starts with the keyboard already in use. Its message
	// joins two texts with a space, where the pad's has one.
	APlomShakeHud* pPC = Make();
	ASSERT_NE(pPC, nullptr);
	m_oFake.m_bKeyboardMouse = true;
	pPC->Tick(0.0f);
	EXPECT_FALSE(Shown(pPC, u"Shake"));
	EXPECT_TRUE(Shown(pPC, u"Shake_pc"));
	EXPECT_EQ(OverlayTextOf(VisualChild(pPC->GetProgress(), u"Message")), u"s877 s492");

	APlomShakeHud* pSplit = Make();
	ASSERT_NE(pSplit, nullptr);
	// The hero is still on the hot plate, so the second player alone is what suppresses the
	// prompt.
	m_oFake.m_iPlayers = 2;
	pSplit->Tick(0.0f);
	EXPECT_EQ(pSplit->GetShake(), APlomShakeHud::SHAKE_None);
}
