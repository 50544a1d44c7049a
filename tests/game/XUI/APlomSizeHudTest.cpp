// The paint meter over a scene file: the amount and its fill, colours in single and multiplayer,
// the tint elements, the rainbow form, the landmark gauge and its exit after a menu.

#include <gtest/gtest.h>

#include <string>

#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIText.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "tests/game/XUI/HudMeterTestScenes.h"
#include "tests/support/AssertCapture.h"

using namespace HudMeterTest;

namespace {

constexpr TUINT32 kSizeHudRed = 0xFFFF0000u;
constexpr TUINT32 kSizeHudInk = 0xFF2A2718u;
// Planted in a figure by hand and never passed to SetColour, so finding it later proves that the
// HUD did not paint the figure again.
constexpr TUINT32 kSizeHudMarker = 0xFF123456u;

// An amount and where it parks the meter, as the fraction of the way from "Empty" to "Full".
struct SizeHudAmountCase
{
	TINT m_iAmount;
	TFLOAT m_fFill;
	const char16_t* m_wszText;
};

// The fill is the amount divided by 100, and the text is the bare number: 25 gives 0.25 and "25".
// The amounts go down as well as up, so the meter has to move backwards too.
const SizeHudAmountCase kSizeHudAmounts[] = {
    {0, 0.0f, u"0"},
    {100, 1.0f, u"100"},
    {50, 0.5f, u"50"},
    {25, 0.25f, u"25"},
};

// Coats left of a landmark's total, and the gauge's fill.
struct SizeHudLandmarkCase
{
	TINT m_iRemaining;
	TINT m_iTotal;
	TFLOAT m_fFill;
};

// The fill is the share already painted, (total - remaining) / total, held between 0 and 1. With 3
// of 12 left it is 9 / 12 = 0.75. With 20 of 12 left it would be negative and stays at 0; with -4
// left it would be 16 / 12 and stays at 1. A total of 0 has nothing left to paint and counts as
// full.
const SizeHudLandmarkCase kSizeHudLandmarks[] = {
    {3, 12, 0.75f}, {12, 12, 0.0f}, {0, 12, 1.0f}, {20, 12, 0.0f}, {-4, 12, 1.0f}, {0, 0, 1.0f},
};

// Gives null for a missing element or one that isn't a group. The callers use the result
// unchecked, so they must pass a group.
Varen::TXUITimelineControl* SizeHudGroupTimeline(Varen::TXUIElement* a_pElement)
{
	return a_pElement != nullptr && a_pElement->IsA(&TGetClass(Varen::TXUIGroup))
	           ? static_cast<Varen::TXUIGroup*>(a_pElement)->GetTimelineControl()
	           : nullptr;
}

// Gives 0 for anything that isn't a figure. The test colours all have a full alpha byte, so 0
// can't be mistaken for one of them.
TUINT32 SizeHudFill(Varen::TXUIElement* a_pElement)
{
	return a_pElement != nullptr && a_pElement->IsA(&TGetClass(Varen::TXUIFigure))
	           ? static_cast<Varen::TXUIFigure*>(a_pElement)->GetFillColour()
	           : 0u;
}

// The element must be a figure; its type is not checked here.
void SizeHudMark(Varen::TXUIElement* a_pElement)
{
	static_cast<Varen::TXUIFigure*>(a_pElement)->SetFillColour(kSizeHudMarker);
}

class APlomSizeHudTest : public testing::Test
{
protected:
	void SetUp() override { Create(1); }

	// Takes the player count so that the multiplayer fixture can reuse the whole setup. A failed
	// assertion in here is fatal for SetUp, and gtest then skips the test body.
	void Create(TINT a_iPlayers)
	{
		APlomXUIClasses::Register();
		AddHudMeterSizeScenes(m_oDriver);
		ASSERT_TRUE(m_oDriver.Load());
		// The game with its player count stands before the HUD is created, because the HUD binds
		// different parts in single and multiplayer.
		m_pGame = std::make_unique<HudMeterGame>(a_iPlayers);
		m_pHud = CreateHudMeterScene<APlomSizeHud>(u"Size");
		ASSERT_NE(m_pHud, nullptr);
		Varen::TXUIElement* pVisual = m_pHud->GetVisual();
		ASSERT_NE(pVisual, nullptr);
		m_pPlom = pVisual->FindChildElement(u"Plom");
		m_pRainbow = pVisual->FindChildElement(u"RainbowPlom");
		m_pMeter = pVisual->FindChildElement(u"PlomPaintMeter");
		// A backslash in the name steps down one level, so this finds Plom1 inside the meter and
		// the next line finds top inside Plom1.
		m_pInner = pVisual->FindChildElement(u"PlomPaintMeter\\Plom1");
		m_pTop = pVisual->FindChildElement(u"PlomPaintMeter\\Plom1\\top");
		// This part and the landmark gauge are looked up from the control itself, while those
		// above belong to its visual.
		m_pExtra = m_pHud->FindChildElement(u"RainbowExtra");
		m_pShake = m_pHud->FindChildControl(u"LandmarkShake");
		m_pProgress = m_pHud->FindChildElement(u"LandmarkShake\\ProgressBody");
		// After this check the tests may use the parts without testing them for null.
		ASSERT_TRUE(m_pPlom && m_pRainbow && m_pMeter && m_pInner && m_pTop && m_pExtra && m_pShake && m_pProgress);
	}

	// Turns the timeline's current time back into a fraction: 0 at the "Empty" frame, 1 at the
	// "Full" frame, 0.5 halfway between. Nothing is clamped, so a gauge parked outside the two
	// frames shows up as a value below 0 or above 1.
	TFLOAT MeterFill(Varen::TXUIElement* a_pGauge)
	{
		const TFLOAT fEmpty = TFLOAT(HUDMETER_EMPTY_FRAME) * UiTest::UI_FRAME_SECONDS;
		const TFLOAT fFull = TFLOAT(HUDMETER_FULL_FRAME) * UiTest::UI_FRAME_SECONDS;
		return (SizeHudGroupTimeline(a_pGauge)->GetTime() - fEmpty) / (fFull - fEmpty);
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<HudMeterGame> m_pGame;
	// The fixture doesn't own the HUD or the parts below it; these are plain pointers into the
	// created scene.
	APlomSizeHud* m_pHud = nullptr;
	Varen::TXUIElement* m_pPlom = nullptr;
	Varen::TXUIElement* m_pRainbow = nullptr;
	Varen::TXUIElement* m_pMeter = nullptr;
	Varen::TXUIElement* m_pInner = nullptr;
	Varen::TXUIElement* m_pTop = nullptr;
	Varen::TXUIElement* m_pExtra = nullptr;
	Varen::TXUIElement* m_pShake = nullptr;
	Varen::TXUIElement* m_pProgress = nullptr;
};

// Runs the same setup with two players, where the HUD leaves out the rainbow form and the landmark
// gauge.
class APlomSizeHudMultiplayerTest : public APlomSizeHudTest
{
protected:
	void SetUp() override { Create(2); }
};

} // namespace

TEST_F(APlomSizeHudTest, TheCreatedMeterShowsTheColourFigureWithItsFramesRead)
{
	EXPECT_TRUE(m_pPlom->IsVisible());
	EXPECT_FALSE(m_pRainbow->IsVisible());
	EXPECT_FALSE(m_pExtra->IsVisible());
	// The times come from the named frames in the scene, converted from frame numbers to seconds,
	// and the later fill checks rest on them.
	EXPECT_FLOAT_EQ(m_pHud->GetMeterEmptyTime(), TFLOAT(HUDMETER_EMPTY_FRAME) * UiTest::UI_FRAME_SECONDS);
	EXPECT_FLOAT_EQ(m_pHud->GetMeterFullTime(), TFLOAT(HUDMETER_FULL_FRAME) * UiTest::UI_FRAME_SECONDS);
	EXPECT_FLOAT_EQ(m_pHud->GetLandmarkFullTime(), TFLOAT(HUDMETER_FULL_FRAME) * UiTest::UI_FRAME_SECONDS);
}

TEST_F(APlomSizeHudTest, AnAmountParksBothMeterTimelinesBetweenEmptyAndFull)
{
	for (const SizeHudAmountCase& rCase : kSizeHudAmounts) {
		m_pHud->SetPaintAmount(rCase.m_iAmount);
		EXPECT_EQ(std::u16string(m_pHud->GetAmountText()), rCase.m_wszText);
		EXPECT_NEAR(MeterFill(m_pMeter), rCase.m_fFill, 1e-5f) << rCase.m_iAmount;
		// The inner group has a timeline of its own, which must be parked along with the outer
		// one.
		EXPECT_NEAR(MeterFill(m_pInner), rCase.m_fFill, 1e-5f) << rCase.m_iAmount;
	}
}

// The meter's focus states and the ranges the hero plays on its visual have no frames in the
// parked gauges: they leave the fill where the amount put it.
TEST_F(APlomSizeHudTest, FocusAndVisualRangesLeaveTheMeterWhereTheAmountParkedIt)
{
	m_pHud->SetPaintAmount(10);
	m_pHud->SetFocus(TTRUE, TTRUE, TFALSE);
	m_pHud->GetVisual()->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	m_pHud->SetFocus(TFALSE, TFALSE, TFALSE);
	m_pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_NEAR(MeterFill(m_pMeter), 0.1f, 1e-5f);
	EXPECT_NEAR(MeterFill(m_pInner), 0.1f, 1e-5f);
}

TEST_F(APlomSizeHudTest, TheSameAmountTwiceChangesNothingUntilAReset)
{
	m_pHud->SetPaintAmount(40);
	// Moves the timeline away by hand. If the second call with 40 did any work, it would put the
	// time back.
	SizeHudGroupTimeline(m_pMeter)->SetTime(0.0f, TFALSE);
	m_pHud->SetPaintAmount(40);
	EXPECT_EQ(SizeHudGroupTimeline(m_pMeter)->GetTime(), 0.0f) << "the same amount is not shown again";
	m_pHud->Reset();
	// No shown amount is -1, so after a reset even the same 40 counts as new and is applied.
	EXPECT_EQ(m_pHud->GetShownAmount(), -1);
	EXPECT_NEAR(MeterFill(m_pMeter), 0.0f, 1e-5f) << "a reset empties the meter";
	m_pHud->SetPaintAmount(40);
	EXPECT_NEAR(MeterFill(m_pMeter), 0.4f, 1e-5f);
}

TEST_F(APlomSizeHudTest, AColourTintsTheFiguresAndEveryTintSlotButTheEmptyOnes)
{
	Varen::TXUIElement oTintA;
	Varen::TXUIElement oTintB;
	// Slot 0 is emptied explicitly and slot 2 is never set; the colour has to pass over both and
	// still reach slots 1 and 3.
	m_pHud->SetTintElement(0, nullptr);
	m_pHud->SetTintElement(1, &oTintA);
	m_pHud->SetTintElement(3, &oTintB);
	m_pHud->SetColour(kSizeHudRed, TFALSE, 0.0f);
	EXPECT_EQ(SizeHudFill(m_pPlom), kSizeHudRed);
	EXPECT_EQ(SizeHudFill(m_pTop), kSizeHudRed);
	EXPECT_EQ(oTintA.GetColour(), kSizeHudRed);
	EXPECT_EQ(oTintB.GetColour(), kSizeHudRed);
	EXPECT_EQ(m_pHud->GetColour(), kSizeHudRed);
	m_pHud->SetTintElement(1, nullptr);
	// A different colour is needed here, since repeating the red would be skipped and prove
	// nothing about the emptied slot.
	m_pHud->SetColour(kSizeHudInk, TFALSE, 0.0f);
	EXPECT_EQ(oTintA.GetColour(), kSizeHudRed) << "an emptied slot is skipped";
	EXPECT_EQ(oTintB.GetColour(), kSizeHudInk);
}

TEST_F(APlomSizeHudTest, LeavingTheRainbowFormRetintsWithTheColourOfBefore)
{
	Varen::TXUIElement oTint;
	m_pHud->SetTintElement(2, &oTint);
	m_pHud->SetColour(kSizeHudRed, TFALSE, 0.0f);
	// With the rainbow flag set the colour argument is not used: the HUD reports 0 as its colour
	// and the tint elements keep the red. The last argument is the time shown, cut down to whole
	// units, so 3.7 reads "3".
	m_pHud->SetColour(kSizeHudInk, TTRUE, 3.7f);
	EXPECT_TRUE(m_pRainbow->IsVisible());
	EXPECT_FALSE(m_pPlom->IsVisible());
	EXPECT_FALSE(m_pTop->IsVisible());
	EXPECT_TRUE(m_pExtra->IsVisible());
	EXPECT_EQ(m_pHud->GetColour(), 0u);
	EXPECT_EQ(oTint.GetColour(), kSizeHudRed) << "the rainbow leaves the tint elements alone";
	Varen::TXUIElement* pCount = m_pHud->FindChildElement(u"RainbowCount");
	ASSERT_NE(pCount, nullptr);
	EXPECT_EQ(std::u16string(static_cast<Varen::TXUIText*>(pCount)->GetText()), u"3");
	// Already in the rainbow form, the call still has to refresh the count: 2.2 reads "2".
	m_pHud->SetColour(kSizeHudInk, TTRUE, 2.2f);
	EXPECT_EQ(std::u16string(m_pHud->GetRainbowCountText()), u"2");

	// The figure was red before the rainbow, so a red fill alone would not show a new paint. The
	// marker makes the difference visible.
	SizeHudMark(m_pPlom);
	m_pHud->SetColour(kSizeHudRed, TFALSE, 0.0f);
	EXPECT_EQ(SizeHudFill(m_pPlom), kSizeHudRed) << "the same colour as before the rainbow still tints";
	EXPECT_TRUE(m_pPlom->IsVisible());
	EXPECT_TRUE(m_pTop->IsVisible());
	EXPECT_FALSE(m_pRainbow->IsVisible());
	EXPECT_FALSE(m_pExtra->IsVisible());
	// Now the colour form is already on and the colour is unchanged, so the marker must survive
	// the next call.
	SizeHudMark(m_pPlom);
	m_pHud->SetColour(kSizeHudRed, TFALSE, 0.0f);
	EXPECT_EQ(SizeHudFill(m_pPlom), kSizeHudMarker) << "the same colour again is not applied";
}

TEST_F(APlomSizeHudTest, ResetReturnsToTheColourFigure)
{
	m_pHud->SetColour(kSizeHudInk, TTRUE, 1.0f);
	// Leaves an exit waiting, so that the reset has something to cancel besides the rainbow form.
	m_pHud->RequestExitLandmark();
	m_pHud->Reset();
	EXPECT_TRUE(m_pPlom->IsVisible());
	EXPECT_FALSE(m_pRainbow->IsVisible());
	EXPECT_FALSE(m_pExtra->IsVisible());
	EXPECT_FALSE(m_pHud->IsExitLandmarkPending());
	EXPECT_EQ(UiDriver::Frame(m_pShake), "Normal");
}

TEST_F(APlomSizeHudTest, TheLandmarkGaugeShowsTheShareOfCoatsDone)
{
	Varen::TXUIElement* pPaint = m_pHud->FindChildElement(u"LandmarkShake\\ProgressBody\\Paint");
	ASSERT_NE(pPaint, nullptr);
	// Six of twelve coats are left, so the gauge stands at 0.5. This call also tints the paint
	// figure and starts the MeterGrow range.
	m_pHud->ShowMeterGrow(kSizeHudRed, 6, 12);
	EXPECT_NEAR(MeterFill(m_pProgress), 0.5f, 1e-5f);
	EXPECT_EQ(SizeHudFill(pPaint), kSizeHudRed);
	EXPECT_EQ(UiDriver::Frame(m_pShake), "MeterGrow");
	for (const SizeHudLandmarkCase& rCase : kSizeHudLandmarks) {
		m_pHud->ShowLandmarkPaint(rCase.m_iRemaining, rCase.m_iTotal);
		EXPECT_NEAR(MeterFill(m_pProgress), rCase.m_fFill, 1e-5f) << rCase.m_iRemaining << " of " << rCase.m_iTotal;
	}
	// ShowLandmarkPaint switches the gauge from the MeterGrow range to Paint.
	EXPECT_EQ(UiDriver::Frame(m_pShake), "Paint");
}

// Painting a landmark, the hero's progress reaches the gauge; leaving it asks for the exit.
TEST_F(APlomSizeHudTest, TheHerosLandmarkProgressAndExitReachItsMeter)
{
	APlomEntity oHero;
	APlomNeighbours& rN = APlomNeighbours::Get();
	// These two calls come before the hero has a HUD, so they must get by without one. The 25 set
	// afterwards has to reach the gauge as 0.25 with nothing left of the 50.
	rN.SetHudProgress(&oHero, 50);
	rN.RefreshHudSize(&oHero);
	oHero.SetHud(m_pHud);
	rN.SetHudProgress(&oHero, 25);
	EXPECT_NEAR(MeterFill(m_pProgress), 0.25f, 1e-5f);
	EXPECT_FALSE(m_pHud->IsExitLandmarkPending());
	// No new progress came in since the 25, and this refresh is what turns the end of painting
	// into an exit request.
	rN.RefreshHudSize(&oHero);
	EXPECT_TRUE(m_pHud->IsExitLandmarkPending());
	// Takes the fixture's HUD away from the local hero before the hero is destroyed.
	oHero.SetHud(nullptr);
}

TEST_F(APlomSizeHudTest, AnExitAskedDuringAMenuTransitionPlaysOnceTheHudIsActive)
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// Catches the assertion that this HUD scene raises on creation, so that it can be checked by
	// its text.
	VarenTest::AssertCapture oAsserts;
	Varen::TXUIScene* pHud = m_oDriver.Show(u"Hud", HUDMETER_FILE);
	EXPECT_TRUE(oAsserts.Saw("pControl && pControl->IsA( &TGetClass( APlomScoreFloatHud ) )"))
	    << "a HUD without its four floating scores says so";
	ASSERT_NE(pHud, nullptr);
	ASSERT_EQ(APlomHud::GetSingleton(), pHud);
	Varen::TXUIScene* pMenu = pXUI->CreateScene(pXUI->FindResource(HUDMETER_FILE.c_str()), u"Menu", TFALSE);
	ASSERT_NE(pMenu, nullptr);
	// Starts the transition to the menu. The exit is requested while it runs, and the tick below
	// must leave it pending.
	pXUI->PushScene(pHud, pMenu);
	m_pHud->RequestExitLandmark();
	ASSERT_NE(pXUI->GetTransToScene(), nullptr) << "the menu's transition runs";
	m_pHud->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_TRUE(m_pHud->IsExitLandmarkPending());
	// Runs frames until the menu is active, but at most 120, so a transition that hangs fails the
	// assertion below and does not loop forever.
	for (TINT i = 0; i < 120 && pXUI->GetActiveScene() != pMenu; ++i) m_oDriver.Tick();
	// One more frame with the menu active gives the meter a chance to play the exit too early.
	m_oDriver.Tick();
	ASSERT_EQ(pXUI->GetActiveScene(), pMenu);
	EXPECT_TRUE(m_pHud->IsExitLandmarkPending()) << "the menu, not the HUD, is active";
	EXPECT_NE(UiDriver::Frame(m_pShake), "ExitLandmark");
	pXUI->PopScene(pMenu);
	// Closing the menu makes the HUD active again, and the waiting exit is then played without a
	// second request.
	for (TINT i = 0; i < 120 && m_pHud->IsExitLandmarkPending(); ++i) m_oDriver.Tick();
	EXPECT_EQ(pXUI->GetActiveScene(), pHud);
	EXPECT_FALSE(m_pHud->IsExitLandmarkPending());
	const std::string strFrame = UiDriver::Frame(m_pShake);
	// The loop may stop on the first frame of the range or after it has run out, so both names are
	// accepted.
	EXPECT_TRUE(strFrame == "ExitLandmark" || strFrame == "EndExitLandmark") << strFrame;
}

TEST_F(APlomSizeHudMultiplayerTest, TheSameColourTwiceAppliesOnce)
{
	m_pHud->SetColour(kSizeHudRed, TFALSE, 0.0f);
	EXPECT_EQ(SizeHudFill(m_pPlom), kSizeHudRed);
	SizeHudMark(m_pPlom);
	// The rainbow flag is ignored with two players, which makes this the same red again, so the
	// marker stays.
	m_pHud->SetColour(kSizeHudRed, TTRUE, 5.0f);
	EXPECT_EQ(SizeHudFill(m_pPlom), kSizeHudMarker);
	EXPECT_FALSE(m_pRainbow->IsVisible()) << "no rainbow form in multiplayer";
	// A changed colour still gets through, so the skip above depends on the colour and not on the
	// number of calls.
	m_pHud->SetColour(kSizeHudInk, TFALSE, 0.0f);
	EXPECT_EQ(SizeHudFill(m_pPlom), kSizeHudInk);
}

TEST_F(APlomSizeHudMultiplayerTest, TheSinglePlayerPartsAreNotBound)
{
	// The gauge exists in the scene but isn't bound, so its time must not move in either call.
	const TFLOAT fBefore = SizeHudGroupTimeline(m_pProgress)->GetTime();
	m_pHud->ShowMeterGrow(kSizeHudRed, 1, 2);
	m_pHud->ShowLandmarkPaint(1, 2);
	EXPECT_EQ(SizeHudGroupTimeline(m_pProgress)->GetTime(), fBefore) << "the landmark gauge is left alone";
	// In single player the HUD hides this part at creation. Here it keeps the visibility the scene
	// gave it.
	EXPECT_TRUE(m_pExtra->IsVisible()) << "element 185 is not looked up";
}

TEST(APlomSizeHudBareTest, MissingPartsMakeEveryCallANoOp)
{
	VarenTest::LogCapture oQuiet;
	UiDriver oDriver;
	APlomXUIClasses::Register();
	AddHudMeterSizeScenes(oDriver);
	ASSERT_TRUE(oDriver.Load());
	HudMeterGame oGame(1);
	// This scene lacks the parts the HUD looks for. The amount's text is still kept, while the
	// colour stays 0 because there is no figure to take it.
	APlomSizeHud* pHud = CreateHudMeterScene<APlomSizeHud>(u"SizeBare");
	ASSERT_NE(pHud, nullptr);
	pHud->SetPlayer(0);
	pHud->SetPaintAmount(30);
	EXPECT_EQ(std::u16string(pHud->GetAmountText()), u"30");
	pHud->SetColour(kSizeHudRed, TFALSE, 0.0f);
	EXPECT_EQ(pHud->GetColour(), 0u) << "no figure, no colour";
	pHud->SetColour(kSizeHudRed, TTRUE, 2.0f);
	pHud->ShowMeterGrow(kSizeHudRed, 1, 2);
	pHud->ShowLandmarkPaint(1, 2);
	pHud->PlayExitLandmark();
	// The exit request and the reset run without a gauge, and the three frames afterwards check
	// that ticking copes as well.
	pHud->RequestExitLandmark();
	pHud->Reset();
	oDriver.Tick(3);
	EXPECT_EQ(pHud->GetTintElement(4), nullptr);
}

TEST(APlomSizeHudMainHudTest, TheMainHudBindsTheMeterAndRegistersTheFloats)
{
	VarenTest::LogCapture oQuiet;
	UiDriver oDriver;
	APlomXUIClasses::Register();
	AddHudMeterSizeScenes(oDriver);
	AddHudMeterFloatScene(oDriver);
	AddHudMeterMainHudScene(oDriver);
	ASSERT_TRUE(oDriver.Load());
	HudMeterGame oGame(1);
	APlomHud* pHud = CreateHudMeterScene<APlomHud>(u"HudWithMeters");
	ASSERT_NE(pHud, nullptr);
	Varen::TXUIElement* pSize = pHud->FindChildElementByID(170);
	ASSERT_TRUE(pSize != nullptr && pSize->IsA(&TGetClass(APlomSizeHud)));
	// The main HUD fills slot 1 alone, with its SizeTint element; the loop below checks that the
	// other three stay empty.
	EXPECT_EQ(static_cast<APlomSizeHud*>(pSize)->GetTintElement(1), pHud->FindChildElement(u"SizeTint"));
	for (TINT i : {0, 2, 3}) EXPECT_EQ(static_cast<APlomSizeHud*>(pSize)->GetTintElement(i), nullptr) << i;
	const AGameStatus::LevelData& rData = oGame.Status().GetLevelData();
	// The float for player i is the control with ID 220 + i, so index 3 must hold control 223. The
	// cast brings both pointers to the same base type before they are compared.
	for (TINT i = 0; i < 4; ++i) {
		ASSERT_NE(rData.m_apScoreFloats[i], nullptr) << i;
		EXPECT_EQ(static_cast<Varen::TXUIElement*>(rData.m_apScoreFloats[i]), pHud->FindChildControlByID(220 + i)) << i;
	}
}
