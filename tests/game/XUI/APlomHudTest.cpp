// The HUD scene: without a scene file (singleton, showcases, the award table, every gameplay
// call on a HUD whose parts are all missing), then made from a written "hud.xur" (its parts,
// banners, showcases, splats, messages and the gameplay neighbours that reach it).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GUI/T2GUI.h"
#include "engine/Math/TRandom.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ARandom.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/APlayerCameraNeighbours.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/XUI/HudTestScene.h"
#include "tests/support/AssertCapture.h"

namespace {

// Showcase type asked for on a fresh HUD, and the flags it leaves.
struct APlomHudShowcaseCase
{
	// Passed to Showcase() as it stands; the last case uses a bare 16, which none of the other
	// rows' expected flags contain.
	TINT m_iType;
	// What GetShowcaseFlags() must return after that one call on a new HUD: the bit of the type
	// itself plus the bits of the types it covers.
	TINT m_iFlags;
};

// The covering is nested: Size also marks bit 1 (4 | 1 = 5), Energy marks 1, 2 and 4 (7), and Gate
// marks all four low bits (15). The value 16 covers nothing, so only its own bit is set.
const APlomHudShowcaseCase kAPlomHudShowcases[] = {
    {APlomHud::SHOWCASE_Timer, 1}, {APlomHud::SHOWCASE_Energy, 1 | 2 | 4}, {APlomHud::SHOWCASE_Size, 1 | 4},
    {APlomHud::SHOWCASE_Gate, 1 | 2 | 4 | 8}, {16, 16},
};

} // namespace

// The HUD registers itself while it is being constructed and takes itself out again when
// destroyed, so the singleton must be null on both sides of the inner block.
TEST(APlomHudTest, SingletonFollowsTheScene)
{
	EXPECT_EQ(APlomHud::GetSingleton(), nullptr);
	{
		auto pHud = std::make_unique<APlomHud>();
		EXPECT_EQ(APlomHud::GetSingleton(), pHud.get());
	}
	EXPECT_EQ(APlomHud::GetSingleton(), nullptr);
}

TEST(APlomHudTest, ShowcaseMarksItsTypeAndTheOnesItStandsFor)
{
	for (const APlomHudShowcaseCase& rCase : kAPlomHudShowcases) {
		// A new HUD for each row, because the flags add up over calls. On a shared HUD, Size after
		// Energy would read 7 instead of the expected 5.
		APlomHud oHud;
		oHud.Showcase(rCase.m_iType);
		EXPECT_EQ(oHud.GetShowcaseFlags(), rCase.m_iFlags) << rCase.m_iType;
	}
	APlomHud oHud;
	// Gate has already set 1 | 2 | 4 | 8, so the Timer request that follows finds its bit taken
	// and the flags stay at 15.
	oHud.Showcase(APlomHud::SHOWCASE_Gate);
	oHud.Showcase(APlomHud::SHOWCASE_Timer);
	EXPECT_EQ(oHud.GetShowcaseFlags(), 15) << "a type shown once is not shown again";
	// The pending showcase is kept apart from the flags of those already shown: the reset clears
	// the flags but must leave the pending one for a later tick to play.
	oHud.SetPendingShowcase(APlomHud::SHOWCASE_Size);
	oHud.ResetForLevel();
	EXPECT_EQ(oHud.GetShowcaseFlags(), 0);
	EXPECT_EQ(oHud.GetPendingShowcase(), APlomHud::SHOWCASE_Size) << "a pending showcase survives a reset";
}

TEST(APlomHudTest, AwardTableRunsInFlagOrder)
{
	// Starts one bit below the first award, so entry 0 must be 0x8 << 1 = 0x10. Each entry then
	// doubles the one before, which puts entry 12 at 0x10000.
	TUINT32 uiPrevious = 0x8;
	for (const APlomHud::Award& rAward : APlomHud::s_aAwards) {
		EXPECT_EQ(rAward.m_uiFlag, uiPrevious << 1);
		uiPrevious = rAward.m_uiFlag;
	}
	// The flags alone would not show names that slipped against them, so the name and string id
	// are checked at entry 0 and again at entry 12.
	EXPECT_EQ(std::u16string(APlomHud::s_aAwards[0].m_wszName), u"Paint25");
	EXPECT_EQ(APlomHud::s_aAwards[0].m_iNameStringID, 63);
	EXPECT_EQ(std::u16string(APlomHud::s_aAwards[12].m_wszName), u"Vista");
	EXPECT_EQ(APlomHud::s_aAwards[12].m_iNameStringID, 302);
}

TEST(APlomHudTest, MissingPartsMakeEveryCallANoOp)
{
	// ShowPaintSplat() draws from this source, so the HUD is given one even though there are no
	// splats to show. The fixed seed keeps the run repeatable.
	ARandom oRandom;
	oRandom.GetRandom().SetSeed(1234);
	APlomHud oHud;
	oHud.SetRandom(&oRandom);
	// An award request does two things: it notes the flag as pending and it queues a banner.
	// Without banner parts only the first happens, so the pending flags become 0x20 | 0x1 | 0x4 =
	// 0x25 while the queue stays empty.
	oHud.QueueAwardBanner(0x20);
	oHud.QueueAwardBanner(APlomHud::Achievements_Bronze | APlomHud::Achievements_Gold);
	EXPECT_EQ(oHud.GetBannerQueueSize(), 0);
	EXPECT_EQ(oHud.GetPendingAchievements(), 0x20u | 0x1u | 0x4u);
	oHud.QueueBuildingBanner();
	oHud.QueueSwitchBanner();
	EXPECT_EQ(oHud.GetBannerQueueSize(), 0);
	oHud.ShowMessage(u"hello");
	oHud.ShowMessage(nullptr);
	EXPECT_EQ(oHud.GetMessageText()[0], 0) << "no message element: nothing shown or kept";
	// A single call may end at the random draw, which lets only about half the calls through.
	// Fifty calls make it practically certain that the code behind the draw also meets the missing
	// splats.
	for (TINT i = 0; i < 50; ++i) oHud.ShowPaintSplat();
	oHud.ShowSplats();
	oHud.HideSplats();
	oHud.PlayTargetFire();
	EXPECT_FALSE(oHud.IsTargeted());
	// The two indices just outside the valid range 0 to MAXBANNERS - 1 must give null.
	EXPECT_EQ(oHud.GetBanner(-1), nullptr);
	EXPECT_EQ(oHud.GetBanner(APlomHud::MAXBANNERS), nullptr);
	oHud.ResetForLevel();
	EXPECT_EQ(oHud.GetPendingAchievements(), 0u);
}

// ---- The HUD made from a written "hud.xur" ----

namespace {

// One tick is one sixtieth of a second, the same rate the tests use to turn timeline times into
// frames, so tick counts can be compared with frame numbers.
constexpr TFLOAT kHudSceneFrame = 1.0f / 60.0f;

// Brings up the GUI and XUI systems for each test and loads the HUD from a written scene file, so
// that creation and lookup by id run as they do in the game.
class APlomHudSceneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		// The pointer is not kept because the object registers itself as the singleton; TearDown()
		// gets rid of it through DestroySingleton(). The HUD classes can only be registered for
		// scene files after this.
		new Varen::TXUI;
		APlomXUIClasses::Register();
	}
	void TearDown() override
	{
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	// The HUD of a freshly loaded "hud.xur", made the active scene.
	APlomHud* MakeHud(bool a_bPlainBuildingBanner = false)
	{
		// With a_bPlainBuildingBanner set, the file holds a building banner that is neither a
		// scene nor a group, for the test of that error path.
		if (!VarenTest::LoadHudTestScene(m_oFiles, a_bPlainBuildingBanner)) return nullptr;
		Varen::TXUI& rXUI = *Varen::TXUI::GetSingleton();
		Varen::TXUIScene* pScene = rXUI.CreateSceneByIndex(rXUI.FindResource("hud.xur"), 0);
		// The class named in the file decides which object is made, so the type is checked before
		// the cast below. A caller gets null instead of a wrongly typed pointer.
		if (pScene == nullptr || !pScene->IsA(&TGetClass(APlomHud))) return nullptr;
		// Building and switch banners are dropped unless the HUD is the active scene, so tests
		// that queue them depend on this call.
		rXUI.SetActiveScene(pScene);
		return static_cast<APlomHud*>(pScene);
	}

	// Ticks the HUD directly and not through TXUI::Update(), so nothing but the HUD and what it
	// ticks itself moves forward.
	static void Tick(APlomHud* a_pHud, TINT a_iFrames)
	{
		for (TINT i = 0; i < a_iFrames; ++i) a_pHud->Tick(kHudSceneFrame);
	}

	static Varen::TXUITimelineControl* Timeline(Varen::TXUIElement* a_pElement)
	{
		// A group carries its own timeline, while other elements have theirs looked up by the game
		// status helper. Tests can therefore ask for either kind in the same way.
		if (a_pElement != nullptr && a_pElement->IsA(&TGetClass(Varen::TXUIGroup)))
			return static_cast<Varen::TXUIGroup*>(a_pElement)->GetTimelineControl();
		return AGameStatus::GetElementTimeline(a_pElement);
	}

	// The frame the award frame ("gp" in control 292's visual) stands at.
	static uint32_t AwardFrame(APlomHud* a_pHud)
	{
		auto* pControl = static_cast<Varen::TXUIControl*>(a_pHud->FindChildControl(u"AwardFrame"));
		// The frame element belongs to the control's visual, so it is looked up there and not
		// among the control's own children. The time of its timeline tells which medal was
		// started.
		Varen::TXUIElement* pFrame = pControl->GetVisual()->FindChildElement(u"gp");
		return VarenTest::HudTestFrameOf(Timeline(pFrame)->GetTime());
	}

	// Holds the files the scene is loaded from. As a fixture member it is destroyed only after
	// TearDown() has closed the XUI system.
	VarenFormatsTest::MemoryFiles m_oFiles;
};

// The HUD with a message element (as the split-screen HUDs have) for the message paths.
class APlomHudMessageTestHud : public APlomHud
{
public:
	// Hands back two elements: the message box as the result and its text element through the
	// reference. The plain HUD used above has no message element, which is why its messages are
	// neither shown nor kept.
	Varen::TXUIElement* GetMessageElement(Varen::TXUIElement*& a_rpText) override
	{
		a_rpText = &m_oText;
		return &m_oMessage;
	}
	void ShowWinner(TINT a_iPlayer) override { m_iWinner = a_iPlayer; }

	Varen::TXUIControl m_oMessage;
	Varen::TXUIControl m_oText;
	// Starts at -1, which is no player index, so a call that never arrives cannot be mistaken for
	// player 0.
	TINT m_iWinner = -1;
};

} // namespace

TEST_F(APlomHudSceneTest, OnCreatedFindsItsPartsByLoadOrderId)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	EXPECT_EQ(APlomHud::GetSingleton(), pHud);
	EXPECT_EQ(pHud->GetSceneFlags() & Varen::TXUIScene::SCENEFLAG_HITTEST, 0) << "the HUD never catches the pointer";
	ASSERT_NE(pHud->GetMainElement(), nullptr);
	EXPECT_EQ(Varen::T2String16::Compare(pHud->GetMainElement()->GetID(), u"Main"), 0);
	ASSERT_NE(pHud->GetInkOverlay(), nullptr);
	// Opaque black in ARGB order: full alpha in the top byte and zero for all three colours.
	EXPECT_EQ(pHud->GetInkOverlay()->FindChildElement(u"Mask")->GetColour(), 0xFF000000u);
	ASSERT_NE(pHud->GetZJumpMarker(), nullptr);
	// The stop time is kept in seconds, so the marker's stop frame is divided by 60. The small
	// tolerance covers float rounding.
	EXPECT_NEAR(pHud->GetZJumpMarkerStopTime(), VarenTest::HUDTEST_MARKER_STOP_FRAME / 60.0f, 1e-5f);
	Varen::TXUIElement* pSplats = pHud->FindChildControl(u"Splats");
	ASSERT_NE(pSplats, nullptr);
	EXPECT_FALSE(pSplats->IsVisible()) << "the splat group starts hidden";
}

TEST_F(APlomHudSceneTest, BannerQueueScenarios)
{
	struct Step
	{
		const char* m_szCase;
		void (*m_fnRequests)(APlomHud&);
		TINT m_iQueued;
	};
	// Building requests made in the same frame are merged, but awards are not, even with the same
	// flag. The last case requests six different awards, 0x10 to 0x200, and only the first five
	// find room.
	const Step aSteps[] = {
	    {"two building banners in one frame queue one",
	     [](APlomHud& r) { r.QueueBuildingBanner(); r.QueueBuildingBanner(); }, 1},
	    {"building and switch banners queue two", [](APlomHud& r) { r.QueueBuildingBanner(); r.QueueSwitchBanner(); }, 2},
	    {"the same award twice queues two", [](APlomHud& r) { r.QueueAwardBanner(0x10); r.QueueAwardBanner(0x10); }, 2},
	    {"a full queue drops the sixth",
	     [](APlomHud& r) { for (TINT i = 0; i < 6; ++i) r.QueueAwardBanner(0x10u << i); }, APlomHud::MAXBANNERS},
	};
	for (const Step& rStep : aSteps) {
		SCOPED_TRACE(rStep.m_szCase);
		// Each case on a fresh XUI system and HUD.
		TearDown();
		// The test framework has already run SetUp() once, so each pass tears down first and sets
		// up again. That leaves exactly one live system for the framework's own TearDown() at the
		// end.
		SetUp();
		APlomHud* pHud = MakeHud();
		ASSERT_NE(pHud, nullptr);
		rStep.m_fnRequests(*pHud);
		EXPECT_EQ(pHud->GetBannerQueueSize(), rStep.m_iQueued);
	}
}

TEST_F(APlomHudSceneTest, BuildingBannersWaitForAnIdleActiveHud)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	// The two conditions are tried one at a time: the press is cleared before the active scene is
	// removed, so the second drop can only come from the missing active scene.
	Varen::TXUI::GetSingleton()->SetPressPending(TTRUE);
	pHud->QueueBuildingBanner();
	EXPECT_EQ(pHud->GetBannerQueueSize(), 0) << "dropped during a press";
	Varen::TXUI::GetSingleton()->SetPressPending(TFALSE);
	Varen::TXUI::GetSingleton()->SetActiveScene(TNULL);
	pHud->QueueSwitchBanner();
	EXPECT_EQ(pHud->GetBannerQueueSize(), 0) << "dropped while another scene is active";
}

TEST_F(APlomHudSceneTest, AwardsShowInTableOrderOneBannerEach)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	// Requested in reverse order on purpose. The award is not tied to its banner when queued but
	// picked from the pending flags when a banner starts, lowest flag first: 0x30 shows 0x10 and
	// leaves 0x20.
	pHud->QueueAwardBanner(0x20);
	pHud->QueueAwardBanner(0x10);
	Tick(pHud, 1);
	EXPECT_TRUE(pHud->IsBannerShowing());
	EXPECT_EQ(AwardFrame(pHud), 10u) << "\"MedalPaint25On\" first";
	EXPECT_EQ(pHud->GetPendingAchievements(), 0x20u);
	// Runs the first banner to its end, with two ticks to spare for it to leave the queue and for
	// the next one to start.
	Tick(pHud, VarenTest::HUDTEST_DISPLAY_FRAMES + 2);
	EXPECT_EQ(AwardFrame(pHud), 20u) << "then \"MedalPaint50On\"";
	// A banner keeps its place in the queue while it is on screen, so the size is still 1 although
	// no award is pending any more. It drops to 0 only when the banner has finished.
	EXPECT_EQ(pHud->GetBannerQueueSize(), 1);
	EXPECT_EQ(pHud->GetPendingAchievements(), 0u);
	Tick(pHud, VarenTest::HUDTEST_DISPLAY_FRAMES + 2);
	EXPECT_EQ(pHud->GetBannerQueueSize(), 0);
}

TEST_F(APlomHudSceneTest, BronzeWithGoldShowsBronzeAndKeepsGoldPending)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	// One request queues one banner, however many flags it holds. The banner takes Bronze out of
	// 0x1 | 0x4, and with no second banner queued Gold stays pending even after the queue is
	// empty.
	pHud->QueueAwardBanner(APlomHud::Achievements_Bronze | APlomHud::Achievements_Gold);
	EXPECT_EQ(pHud->GetBannerQueueSize(), 1);
	Tick(pHud, 1);
	EXPECT_EQ(pHud->GetPendingAchievements(), TUINT32(APlomHud::Achievements_Gold));
	EXPECT_EQ(pHud->GetBanner(0), pHud->FindChildElement(u"MedalBanner"));
	// The medal banner stays 5 s, then fades out and leaves.
	Tick(pHud, 60 * 5 + 20);
	EXPECT_EQ(pHud->GetBannerQueueSize(), 0);
	EXPECT_EQ(pHud->GetPendingAchievements(), TUINT32(APlomHud::Achievements_Gold));
}

TEST_F(APlomHudSceneTest, ABannerNeitherSceneNorGroupIsReportedOnceAndSkipped)
{
	APlomHud* pHud = MakeHud(true);
	ASSERT_NE(pHud, nullptr);
	// Must exist before the first banner is tried, since it records only the asserts raised while
	// it is alive.
	VarenTest::AssertCapture oAsserts;
	pHud->QueueBuildingBanner();
	Tick(pHud, 3);
	EXPECT_EQ(pHud->GetBannerQueueSize(), 0);
	// The second attempt goes through the same failing path. The queue must empty again, so that a
	// bad banner never blocks the ones behind it, yet the assert count stays at 1.
	pHud->QueueBuildingBanner();
	Tick(pHud, 3);
	EXPECT_EQ(pHud->GetBannerQueueSize(), 0);
	EXPECT_EQ(oAsserts.Count(), 1u);
	EXPECT_TRUE(oAsserts.Saw("TXUIGroup"));
}

TEST_F(APlomHudSceneTest, ShowcaseGatePlaysOnlyItsOwnRange)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	pHud->Showcase(APlomHud::SHOWCASE_Gate);
	Varen::TXUITimelineControl* pMain = Timeline(pHud->GetMainElement());
	ASSERT_NE(pMain, nullptr);
	EXPECT_EQ(VarenTest::HudTestFrameOf(pMain->GetTime()), 80u) << "\"ShowcaseGate\"";
	// Both bits were set by Gate, so neither call may move the timeline. No tick runs in between,
	// so even a single jump to another label would show as a frame other than 80.
	pHud->Showcase(APlomHud::SHOWCASE_Timer);
	pHud->Showcase(APlomHud::SHOWCASE_Size);
	EXPECT_EQ(VarenTest::HudTestFrameOf(pMain->GetTime()), 80u) << "the types it stands for do not play";
	EXPECT_EQ(pHud->GetShowcaseFlags(), 15);
}

TEST_F(APlomHudSceneTest, SplatsFollowTheSeededRandomSource)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	ARandom oRandom;
	// A second generator with the same seed predicts the HUD's choices. This works only while both
	// make the same draws in the same order.
	Varen::TRandom oExpected;
	oRandom.GetRandom().SetSeed(77);
	oExpected.SetSeed(77);
	pHud->SetRandom(&oRandom);
	Varen::TXUIElement* pGroup = pHud->FindChildControl(u"Splats");
	std::vector<Varen::TXUIControl*> vecSplats;
	for (TINT i = 0; i < APlomHud::NUMSPLATS; ++i) {
		std::u16string strName = u"Splat";
		// Builds the element name from the index plus one, so index 0 looks for "Splat1". The
		// digits are plain ASCII and can be widened one by one.
		for (char c : std::to_string(i + 1)) strName += char16_t(c);
		vecSplats.push_back(static_cast<Varen::TXUIControl*>(pGroup->FindChildElement(strName.c_str())));
		ASSERT_NE(vecSplats.back(), nullptr);
		// Parked, as after an earlier display.
		Timeline(vecSplats.back())->Stop();
	}
	// Flags and not counts, because the same splat may be drawn more than once in the eight calls
	// and still plays only one timeline.
	bool abExpected[APlomHud::NUMSPLATS] = {};
	for (TINT i = 0; i < 8; ++i) {
		pHud->ShowPaintSplat();
		// A draw of 0.5 or more shows nothing and must not draw the index either. An extra
		// GetInt() on one side would put the two generators out of step for all later calls.
		if (oExpected.GetFloat() >= 0.5f) continue;
		const TUINT32 uiSplat = oExpected.GetInt(APlomHud::NUMSPLATS);
		abExpected[uiSplat] = true;
	}
	TINT iShown = 0;
	for (TINT i = 0; i < APlomHud::NUMSPLATS; ++i) {
		Varen::TXUIControl* pSplat = vecSplats[i];
		EXPECT_EQ(bool(Timeline(pSplat)->IsPlaying()), abExpected[i]) << i;
		if (!abExpected[i]) continue;
		++iShown;
		EXPECT_TRUE(pSplat->IsVisible()) << i;
		EXPECT_EQ(pSplat->GetVisual()->FindChildElement(u"Splat")->GetColour(), APlomColourComponent::GetPaintARGB(0) | 0xFF000000u);
	}
	// If all eight draws were 0.5 or more, the checks in the loop would be skipped and the test
	// would prove nothing about shown splats.
	EXPECT_GT(iShown, 0) << "pick another seed";
}

TEST_F(APlomHudSceneTest, MessagesAreCopiedAndShown)
{
	// Made in code, with no scene file, this HUD still becomes the singleton. That is how the
	// neighbour calls below reach it without being given a pointer.
	APlomHudMessageTestHud oHud;
	char16_t awszText[] = u"Go!";
	oHud.ShowMessage(awszText);
	// Changes the caller's buffer after the call; a HUD that kept only the pointer would now read
	// "Xo!".
	awszText[0] = u'X';
	EXPECT_TRUE(oHud.m_oMessage.IsVisible());
	EXPECT_EQ(std::u16string(oHud.GetMessageText()), u"Go!") << "the HUD keeps its own copy";
	EXPECT_TRUE(APlayerCameraNeighbours::Get().IsHudMessageShowing());
	// A null text is the request to hide the message, and the camera's view of whether one is
	// showing must follow.
	AGameStatusNeighbours().ShowHudMessage(TNULL);
	EXPECT_FALSE(oHud.m_oMessage.IsVisible());
	EXPECT_FALSE(APlayerCameraNeighbours::Get().IsHudMessageShowing());
	AGameStatusNeighbours().ShowWinner(2);
	EXPECT_EQ(oHud.m_iWinner, 2);
}

TEST_F(APlomHudSceneTest, GameplayNeighboursReachTheHud)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	APaintNeighbours oPaint;
	APlomNeighbours oHero;
	EXPECT_EQ(oPaint.GetActiveScene(), APaintNeighbours::SCENE_MainHud);
	EXPECT_TRUE(oHero.IsMainHudIdle());
	// The HUD counts as idle only while it is the active scene and no press is pending, the same
	// conditions under which building banners are accepted.
	Varen::TXUI::GetSingleton()->SetPressPending(TTRUE);
	EXPECT_FALSE(oHero.IsMainHudIdle());
	Varen::TXUI::GetSingleton()->SetPressPending(TFALSE);

	EXPECT_EQ(oHero.GetZJumpMeter(), pHud->GetZJumpMarker());
	EXPECT_EQ(oHero.GetZJumpMeterLength(), pHud->GetZJumpMarkerStopTime());
	Varen::TXUIElement* pSplats = pHud->FindChildControl(u"Splats");
	oHero.ShowPaintSplats(TNULL, TTRUE);
	EXPECT_TRUE(pSplats->IsVisible());
	oHero.ShowPaintSplats(TNULL, TFALSE);
	EXPECT_FALSE(pSplats->IsVisible());
}

TEST_F(APlomHudSceneTest, WithMoreThanOnePlayerOnlyTheSceneRuns)
{
	APlomHud* pHud = MakeHud();
	ASSERT_NE(pHud, nullptr);
	// Created after the HUD and never handed to it, so the HUD must look up the player count while
	// ticking and not remember it from creation.
	APlayerManager oPlayers;
	oPlayers.SetNumPlayers(2);
	pHud->QueueBuildingBanner();
	Tick(pHud, 2);
	EXPECT_FALSE(pHud->IsBannerShowing()) << "no banners with two players";
	// The banner queued earlier was held back, not dropped: one tick with a single player is
	// enough to start it without a new request.
	oPlayers.SetNumPlayers(1);
	Tick(pHud, 1);
	EXPECT_TRUE(pHud->IsBannerShowing());
}

namespace {

// A level of the game status: its mode, index and sprint flag.
struct APlomHudLevelCase
{
	const char* m_szCase;
	TINT m_iMode;
	// Index 0 is the first story level, the only one of the cases here that introduces the HUD
	// parts.
	TINT m_iLevelIndex;
	TBOOL m_bSprint;
};

class APlomHudLevelTest : public APlomHudSceneTest
{
protected:
	// Call this before MakeHud(): the HUD reads the level's mode while it is created, so a level
	// started later would not affect the frame its main element stands at.
	void StartLevel(const APlomHudLevelCase& a_rCase)
	{
		{
			// Without a scoring record the construction logs an Error line.
			GameTest::ContainerFiles oFiles;
			// The container files are needed only while the status is constructed, so they go out
			// of scope right after it.
			m_pStatus = std::make_unique<AGameStatus>();
		}
		m_oProps = {};
		m_oProps.m_sprintLevel = a_rCase.m_bSprint ? 1 : 0;
		m_pStatus->SetLevelIndex(a_rCase.m_iLevelIndex);
		m_pStatus->SetLevelMode(a_rCase.m_iMode);
		// Takes the address of a fixture member, so the properties stay valid after this function
		// returns.
		m_pStatus->StartLevel(&m_oProps);
	}
	void TearDown() override
	{
		APlomHudSceneTest::TearDown();
		// The status goes after the XUI system, so that the HUD is gone before the level data it
		// was connected to. Without a started level the pointer is empty and the reset does
		// nothing.
		m_pStatus.reset();
	}

	std::unique_ptr<AGameStatus> m_pStatus;
	AGameStatus::LevelProperties m_oProps = {};
};

} // namespace

TEST_F(APlomHudLevelTest, OnCreatedPlaysTheLevelsMode)
{
	// The main element's frame after creation (-1: before every mode's range).
	const struct
	{
		// The sprint row differs from the first row only in its flag, so its frame 32 shows that
		// the flag, not the mode or the index, chooses the range.
		APlomHudLevelCase m_oLevel;
		TINT m_iMainFrame;
	} aCases[] = {
	    {{"a later story level", AGameStatus::Mode_Normal, 3, TFALSE}, -1},
	    {{"the first story level", AGameStatus::Mode_Normal, 0, TFALSE}, 20},
	    {{"free paint", AGameStatus::Mode_FreePaint, 0, TFALSE}, 10},
	    {{"a sprint", AGameStatus::Mode_Normal, 3, TTRUE}, 32},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_oLevel.m_szCase);
		TearDown();
		SetUp();
		StartLevel(rCase.m_oLevel);
		APlomHud* pHud = MakeHud();
		ASSERT_NE(pHud, nullptr);
		Varen::TXUITimelineControl* pMain = Timeline(pHud->GetMainElement());
		// With no mode range played there is no exact frame to expect, so the time only has to lie
		// before frame 10, the lowest of the mode frames in the table.
		if (rCase.m_iMainFrame < 0) EXPECT_LT(pMain->GetTime(), 10.0f / 60.0f) << "before every mode's range";
		else EXPECT_EQ(VarenTest::HudTestFrameOf(pMain->GetTime()), TUINT32(rCase.m_iMainFrame));
		// In a sprint the timer (control 5) starts transparent.
		EXPECT_EQ(pHud->FindChildControlByID(APlomHud::ID_TimerHud)->GetFlags_Opacity() == 0.0f, bool(rCase.m_oLevel.m_bSprint));
		ASSERT_NE(pHud->GetCitizensCounter(), nullptr);
		// Creation also connects the other way: the status's level data must point at the HUD's
		// own counter, or the citizen count would never reach the screen.
		EXPECT_EQ(m_pStatus->GetLevelData().m_pCitizenCounter, pHud->GetCitizensCounter()) << "control 203 counts citizens";
	}
}

TEST_F(APlomHudLevelTest, APendingShowcasePlaysOnlyInTheFirstStoryLevel)
{
	const struct
	{
		APlomHudLevelCase m_oLevel;
		TBOOL m_bPlays;
	} aCases[] = {
	    {{"the first story level", AGameStatus::Mode_Normal, 0, TFALSE}, TTRUE},
	    {{"a later story level", AGameStatus::Mode_Normal, 3, TFALSE}, TFALSE},
	    {{"free paint", AGameStatus::Mode_FreePaint, 0, TFALSE}, TFALSE},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_oLevel.m_szCase);
		TearDown();
		SetUp();
		StartLevel(rCase.m_oLevel);
		// Set by hand so that the tick has something to change; where the showcase does not play,
		// the flag must still be set afterwards.
		m_pStatus->GetLevelData().m_bTimerPaused = TTRUE;
		APlomHud* pHud = MakeHud();
		ASSERT_NE(pHud, nullptr);
		pHud->SetPendingShowcase(APlomHud::SHOWCASE_Gate);
		Tick(pHud, 1);
		// When Gate plays, it marks 15 and the pending value returns to 0. In the other levels
		// nothing is marked and the request stays pending.
		EXPECT_EQ(pHud->GetShowcaseFlags(), rCase.m_bPlays ? 15 : 0);
		EXPECT_EQ(pHud->GetPendingShowcase(), rCase.m_bPlays ? 0 : TINT(APlomHud::SHOWCASE_Gate));
		EXPECT_EQ(bool(m_pStatus->GetLevelData().m_bTimerPaused), !rCase.m_bPlays) << "the timer runs once introduced";
	}
}
