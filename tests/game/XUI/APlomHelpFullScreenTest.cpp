// Full-screen help topics over scene files written through the UI driver: the pages a topic
// fills (story topics keep their last page, enemy topics fill all), topics and page counts
// outside the table, reading a story topic to its end through accept and "Next", "Prev" back to
// the first page, closing over the HUD at once and over the letterbox after a fade, the general
// topic's title, the pause that help brings, and the help menu's topic buttons.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITabScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Locale/ALocaleManager.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/InGame/APlomHelp.h"
#include "game/XUI/InGame/APlomHelpFullScreen.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"
#include "tests/engine/XUI/TabSceneTestFile.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using HudLivesTest::SceneFile;
using HudLivesTest::TextOf;
using TabSceneTest::TabSceneSpec;
using UiTest::UiDriver;

namespace {

const std::string kHelpFullScreenFile = "helptopic.xur";
constexpr TFLOAT kHelpFullScreenFrame = UiTest::UI_FRAME_SECONDS;
// Frames a page switch of the test file lasts, and one more.
constexpr int kHelpFullScreenSwitch = 7;
// Text the scene file gives every page's message.
const std::u16string kHelpFullScreenFileText = u"file";

// The in-game state of play: inserted without the level's start (and its start delay).
class HelpFullScreenInGame : public AInGameState
{
public:
	void OnInsertion() override {}
	void OnRemoval() override {}
	void OnActivate() override {}
	void OnDeactivate() override {}
};

// A UI driver with the topic file, the root scene, the help test locale and an in-game state.
class HelpFullScreenWorld
{
public:
	HelpFullScreenWorld()
	{
		APlomXUIClasses::Register();
		TXUIResource::RegisterOverrideClass(&TGetClass(APlomTextReveal));
	}
	~HelpFullScreenWorld() { APropTriggerHelp::CloseFullscreenHelp(); }

	// A topic scene "Topic" with a tab scene of a_iPages pages (wrapping), each page's "Message"
	// a reveal label with the file's text; "Next" and "Prev" buttons; the backgrounds; and on
	// the scene's timeline its transitions and "Confirm".."EndConfirm". Then "HUD" (the main
	// HUD's class) and "Title" (the general topic) in the same file.
	void WriteFiles(int a_iPages)
	{
		TabSceneSpec oTabs;
		oTabs.m_strId = u"TabScene";
		oTabs.m_oTabCount = uint32_t(a_iPages);
		oTabs.m_bWrap = true;
		oTabs.m_vecPages.clear();
		for (int i = 1; i <= a_iPages; ++i) {
			oTabs.m_vecPages.push_back(i);
			UiTest::UiControlProps oReveal;
			oReveal.m_strClassOverride = u"APlomTextReveal";
			oReveal.m_strText = kHelpFullScreenFileText;
			oTabs.m_mapPageChildren[i] = {m_oDriver.Control(u"XuiLabel", u"Message", {0.0f, 0.0f, 300.0f, 60.0f}, oReveal,
			                                                {UiDriver::Absent()}, {}, kHelpFullScreenFile)};
		}
		for (int a = 1; a <= a_iPages; ++a) oTabs.m_vecSwitches.push_back({a, a % a_iPages + 1});
		oTabs.m_vecExtraChildren.push_back(m_oDriver.Element(u"XuiImage", u"XuiNineGridColored", {},
		                                                     {UiDriver::Absent()}, {}, kHelpFullScreenFile));

		std::vector<VarenFormats::XURBlockSpec> vecParts;
		for (const char16_t* wszBackground : {u"bg1", u"bg2", u"bg-gradient", u"HelpBody"})
			vecParts.push_back(m_oDriver.Element(u"XuiImage", wszBackground, {40.0f, 0.0f, 100.0f, 100.0f},
			                                     {UiDriver::Absent()}, {}, kHelpFullScreenFile));
		vecParts.push_back(TabSceneTest::TabSceneBlock(m_oDriver, oTabs, kHelpFullScreenFile));
		for (const char16_t* wszButton : {u"Next", u"Prev"})
			vecParts.push_back(m_oDriver.Control(u"XuiButton", wszButton, {0.0f, 400.0f, 80.0f, 30.0f}, {}, {}, {},
			                                     kHelpFullScreenFile));
		UiTest::UiControlProps oScene;
		oScene.m_strClassOverride = u"APlomHelpFullScreen";
		VarenFormats::XURBlockSpec oTopic = m_oDriver.Control(u"XuiScene", u"Topic", {0.0f, 0.0f, 800.0f, 600.0f}, oScene,
		                                                      {}, std::move(vecParts), kHelpFullScreenFile);
		const struct
		{
			const char16_t* m_wszName;
			uint32_t m_uiFrame;
			uint8_t m_uiCommand;
		} aFrames[] = {{u"TransTo", 0, 0},      {u"EndTransTo", 6, 1},      {u"TransBackFrom", 10, 0},
		               {u"EndTransBackFrom", 16, 1}, {u"Confirm", 20, 0}, {u"EndConfirm", 26, 1}};
		for (const auto& rFrame : aFrames)
			oTopic.m_vecNamedFrames.push_back(
			    {m_oDriver.S(rFrame.m_wszName, kHelpFullScreenFile), rFrame.m_uiFrame, rFrame.m_uiCommand, 0});
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = m_oDriver.S(u"HelpBody", kHelpFullScreenFile);
		oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Opacity << 8), std::nullopt});
		for (uint32_t uiKey : {0u, 40u}) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = uiKey;
			oKey.m_oValues.Float(1.0f);
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		oTopic.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
		m_oDriver.AddScene(oTopic, kHelpFullScreenFile);

		SceneFile oFile(m_oDriver, kHelpFullScreenFile);
		oFile.AddScene(u"HUD", u"APlomHud", u"", {});
		std::vector<VarenFormats::XURBlockSpec> vecTitle;
		oFile.PadTo(vecTitle, APlomHelpFullScreen::ID_GeneralTitle);
		vecTitle.push_back(oFile.Control(u"Title"));
		oFile.AddScene(u"HelpFullscreen", u"APlomHelpFullScreen", u"", std::move(vecTitle));

		// The in-game root with its trail anchor and four trails.
		SceneFile oRoot(m_oDriver, "ingame.xur");
		std::vector<VarenFormats::XURBlockSpec> vecRoot;
		oRoot.PadTo(vecRoot, APlomInGame::ID_TrailAnchor);
		vecRoot.push_back(oRoot.Control(u"TrailAnchor"));
		for (int i = APlomInGame::NUMTRAILS - 1; i >= 0; --i) vecRoot.push_back(oRoot.Control(u"Trail" + SceneFile::Number(i)));
		oRoot.AddScene(u"InGame", u"APlomInGame", u"", std::move(vecRoot));
	}

	// Loads the files with the locale, the in-game state and the HUD as the active scene.
	void Start(int a_iPages)
	{
		WriteFiles(a_iPages);
		ASSERT_TRUE(m_oDriver.Load());
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(std::map<int, std::u16string>{});
		m_pInGame = new HelpFullScreenInGame;
		ASSERT_TRUE(m_oController->PushState(m_pInGame));
		// The HUD is the main HUD's class without its parts.
		VarenTest::AssertCapture oHudParts;
		m_pHud = m_oDriver.Show(u"HUD", kHelpFullScreenFile);
		ASSERT_NE(m_pHud, nullptr);
	}

	// The topic scene filled with the topic and shown over the HUD.
	APlomHelpFullScreen* Open(TINT a_iTopic)
	{
		TXUIScene* pScene = m_oDriver.Show(u"Topic", kHelpFullScreenFile);
		if (pScene == nullptr || !pScene->IsA(&TGetClass(APlomHelpFullScreen))) return nullptr;
		APlomHelpFullScreen* pHelp = static_cast<APlomHelpFullScreen*>(pScene);
		pHelp->SetTopic(a_iTopic);
		return pHelp;
	}

	void Tick(int a_iFrames)
	{
		for (int i = 0; i < a_iFrames; ++i) {
			m_oDriver.Tick();
			m_oController->UpdateFades(kHelpFullScreenFrame);
		}
	}

	static std::u16string MessageOf(APlomHelpFullScreen* a_pHelp, TUINT32 a_uiPage)
	{
		TXUIScene* pPage = a_pHelp->GetTabScene()->GetTab(a_uiPage);
		return pPage != nullptr ? TextOf(pPage->FindChildElement(u"Message")) : u"<no page>";
	}
	static std::vector<std::u16string> Messages(APlomHelpFullScreen* a_pHelp)
	{
		std::vector<std::u16string> vecTexts;
		for (TUINT32 i = 0; i < a_pHelp->GetTabScene()->GetNumTabs(); ++i) vecTexts.push_back(MessageOf(a_pHelp, i));
		return vecTexts;
	}
	bool IsOpen() { return m_oDriver.Find(u"Topic") != nullptr; }

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	VarenTest::ControllerScope m_oController;
	AInGameState* m_pInGame = nullptr;
	TXUIScene* m_pHud = nullptr;
};

class APlomHelpFullScreenTest : public testing::Test, public HelpFullScreenWorld
{
};

TEST(APlomHelpFullScreenPagesTest, TopicsFillTheirPagesAndStayInsideTheTable)
{
	struct HelpFullScreenFillCase
	{
		const char* m_szName;
		int m_iPages;
		TINT m_iTopic;
		std::vector<std::u16string> m_vecTexts;
		bool m_bReported;
	};
	const std::u16string F = kHelpFullScreenFileText;
	const HelpFullScreenFillCase aCases[] = {
	    {"a story topic keeps its last page", 3, 8, {u"s497", u"s498", F}, false},
	    {"an enemy topic fills every page", 3, 15, {u"s545", u"s546", u"s547"}, false},
	    {"an enemy topic with more pages than strings", 4, 12, {u"s537", u"s538", u"s539", F}, false},
	    {"a story topic with more pages than strings", 4, 8, {u"s497", u"s498", F, F}, true},
	    {"a topic past the table", 3, APlomHelpFullScreen::NUM_TOPICS, {F, F, F}, false},
	    {"a topic below the table", 3, -1, {F, F, F}, false},
	};
	for (const HelpFullScreenFillCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::AssertCapture oAsserts;
		HelpFullScreenWorld oFixture;
		oFixture.Start(rCase.m_iPages);
		APlomHelpFullScreen* pHelp = oFixture.Open(rCase.m_iTopic);
		ASSERT_NE(pHelp, nullptr);
		ASSERT_NE(pHelp->GetTabScene(), nullptr);
		EXPECT_EQ(HelpFullScreenWorld::Messages(pHelp), rCase.m_vecTexts);
		const bool bInTable = rCase.m_iTopic >= 0 && rCase.m_iTopic < APlomHelpFullScreen::NUM_TOPICS;
		EXPECT_EQ(pHelp->GetTopic(), bInTable ? rCase.m_iTopic : -1);
		EXPECT_EQ(oAsserts.Saw("paPageStrings[ a_iTopic ].m_iNumPages + 1"), rCase.m_bReported);
		EXPECT_EQ(oFixture.m_oQuiet.Saw("outside the table"), !bInTable);
	}
}

TEST_F(APlomHelpFullScreenTest, AStoryTopicReadsToItsLastPageAndNextClosesIt)
{
	Start(3);
	APlomHelpFullScreen* pHelp = Open(8);
	ASSERT_NE(pHelp, nullptr);
	EXPECT_TRUE(m_pInGame->IsPaused());
	EXPECT_NEAR(pHelp->GetScaleX(), APlomHelpFullScreen::SCENE_SCALE, 1.0f / 256.0f);
	EXPECT_EQ(m_oDriver.Find(u"XuiNineGridColored")->GetColour(), APlomHelpFullScreen::TAB_FRAME_COLOUR);
	EXPECT_EQ(m_oDriver.Find(u"bg1")->GetX(), 40.0f - APlomHelpFullScreen::BACKGROUND_SHIFT);
	EXPECT_FALSE(pHelp->GetPrev()->IsVisible());
	TXUITabScene* pTabs = pHelp->GetTabScene();

	// Page 1 to 2: the switch swallows accepts until it ends; the new page reveals its text.
	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_ACCEPT));
	EXPECT_EQ(pTabs->GetCurrentTab(), 1u);
	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_ACCEPT));
	EXPECT_EQ(pTabs->GetCurrentTab(), 1u);
	EXPECT_FALSE(pHelp->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	Tick(kHelpFullScreenSwitch);
	EXPECT_FALSE(pTabs->IsSwitching());
	auto* pMessage2 = static_cast<APlomTextReveal*>(pTabs->GetTab(1)->FindChildElement(u"Message"));
	EXPECT_TRUE(pMessage2->IsRevealing());

	// Page 2 to 3, the last: "Confirm" plays and "Next" takes the focus.
	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_ACCEPT));
	EXPECT_EQ(pTabs->GetCurrentTab(), 2u);
	ASSERT_NE(pHelp->GetTimelineControl()->GetEndFrame(), nullptr);
	EXPECT_EQ(std::u16string(pHelp->GetTimelineControl()->GetEndFrame()->m_wszName), u"EndConfirm");
	EXPECT_EQ(pHelp->GetFocusElement(0), pHelp->GetNext());
	Tick(kHelpFullScreenSwitch);
	EXPECT_TRUE(pHelp->GetPrev()->IsVisible());
	EXPECT_EQ(TextOf(pHelp->GetNext()), u"s222");
	EXPECT_EQ(MessageOf(pHelp, 2), kHelpFullScreenFileText);

	// "Next" closes over the HUD at once: no fade, play resumes.
	EXPECT_TRUE(pHelp->OnPress(pHelp->GetNext(), 0));
	EXPECT_FALSE(pHelp->IsClosing());
	EXPECT_FALSE(m_oController->IsFading(0));
	Tick(60);
	EXPECT_FALSE(IsOpen());
	EXPECT_FALSE(m_pInGame->IsPaused());
	EXPECT_EQ(TXUI::GetSingleton()->GetActiveScene(), m_pHud);
}

TEST_F(APlomHelpFullScreenTest, PrevReturnsToTheFirstPageAndAnEnemyTopicClosesOnAccept)
{
	Start(3);
	APlomHelpFullScreen* pHelp = Open(15);
	ASSERT_NE(pHelp, nullptr);
	TXUITabScene* pTabs = pHelp->GetTabScene();
	for (int i = 0; i < 2; ++i) {
		ASSERT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_ACCEPT));
		Tick(kHelpFullScreenSwitch);
	}
	ASSERT_EQ(pTabs->GetCurrentTab(), 2u);
	// An enemy topic plays no "Confirm".
	EXPECT_NE(pHelp->GetFocusElement(0), pHelp->GetNext());
	ASSERT_TRUE(pHelp->GetPrev()->IsVisible());

	EXPECT_TRUE(pHelp->OnPress(pHelp->GetPrev(), 0));
	EXPECT_FALSE(pHelp->GetPrev()->IsVisible());
	EXPECT_EQ(TextOf(pHelp->GetNext()), u"s223");
	EXPECT_EQ(pTabs->GetCurrentTab(), 0u);
	EXPECT_EQ(pTabs->GetPendingEndName(), std::u16string(u"3To1End"));
	// Presses while the pages switch do nothing.
	EXPECT_FALSE(pHelp->OnPress(pHelp->GetNext(), 0));
	Tick(kHelpFullScreenSwitch);

	for (int i = 0; i < 2; ++i) {
		ASSERT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_ACCEPT));
		Tick(kHelpFullScreenSwitch);
	}
	ASSERT_EQ(pTabs->GetCurrentTab(), 2u);
	EXPECT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_ACCEPT));
	Tick(60);
	EXPECT_FALSE(IsOpen());
}

TEST_F(APlomHelpFullScreenTest, ClosingOverTheLetterboxFadesToBlackFirst)
{
	Start(3);
	APlomHelpFullScreen* pHelp = Open(15);
	ASSERT_NE(pHelp, nullptr);
	APlomLetterBoxHud* pLetterBox = new APlomLetterBoxHud;
	TXUI::GetSingleton()->GetCanvas()->AddChildTail(pLetterBox);
	pHelp->SetBackScene(pLetterBox);
	for (int i = 0; i < 2; ++i) {
		ASSERT_TRUE(m_oDriver.Command(TXUIScene::BUTTON_ACCEPT));
		Tick(kHelpFullScreenSwitch);
	}

	EXPECT_TRUE(pHelp->OnPress(pHelp->GetNext(), 0));
	EXPECT_TRUE(pHelp->IsClosing());
	EXPECT_TRUE(m_oController->IsFadingOut(0));
	EXPECT_TRUE(m_oController->IsFadeDuringPause());
	Tick(int(APlomHelpFullScreen::CLOSE_FADE_TIME / kHelpFullScreenFrame) - 3);
	EXPECT_TRUE(IsOpen());
	EXPECT_EQ(TXUI::GetSingleton()->GetTransBackFromScene(), nullptr);
	Tick(6);
	EXPECT_FALSE(pHelp->IsClosing());
	EXPECT_FALSE(m_oController->IsFadeDuringPause());
	EXPECT_EQ(TXUI::GetSingleton()->GetTransBackFromScene(), pHelp);
	Tick(60);
	EXPECT_FALSE(IsOpen());
	delete pLetterBox;
}

TEST_F(APlomHelpFullScreenTest, TheGeneralTopicShowsItsTitleAndClosesOnAccept)
{
	Start(3);
	TXUIScene* pScene = m_oDriver.Show(u"HelpFullscreen", kHelpFullScreenFile);
	ASSERT_NE(pScene, nullptr);
	auto* pHelp = static_cast<APlomHelpFullScreen*>(pScene);
	pHelp->SetTitle(u"General");
	EXPECT_TRUE(pHelp->IsMessageMode());
	EXPECT_EQ(TextOf(pHelp->FindChildElementByID(APlomHelpFullScreen::ID_GeneralTitle)), u"General");
	EXPECT_TRUE(pHelp->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	Tick(60);
	EXPECT_EQ(TXUI::GetSingleton()->FindScene(u"HelpFullscreen"), nullptr);
}

TEST_F(APlomHelpFullScreenTest, EnterAndLeaveHelpPauseAndResumePlay)
{
	Start(3);
	APlomHelpFullScreen::EnterHelp();
	EXPECT_TRUE(m_pInGame->IsPaused());
	APlomHelpFullScreen::LeaveHelp();
	EXPECT_FALSE(m_pInGame->IsPaused());
	// While the level waits for its start, leaving keeps it paused.
	m_pInGame->BeginStartDelay();
	APlomHelpFullScreen::EnterHelp();
	APlomHelpFullScreen::LeaveHelp();
	EXPECT_TRUE(m_pInGame->IsPaused());
}

TEST_F(APlomHelpFullScreenTest, HelpMenuButtonsQueueTheirTopicOnce)
{
	SceneFile oFile(m_oDriver, "helpmenu.xur");
	std::vector<VarenFormats::XURBlockSpec> vecButtons;
	oFile.PadTo(vecButtons, APlomHelp::ID_FirstTopicButton - APlomHelp::NUM_TOPIC_BUTTONS + 1);
	for (int i = APlomHelp::NUM_TOPIC_BUTTONS - 1; i >= 0; --i)
		vecButtons.push_back(oFile.Control(u"Topic" + SceneFile::Number(i)));
	vecButtons.push_back(m_oDriver.Control(u"XuiBackButton", u"Back", {}, {}, {}, {}, "helpmenu.xur"));
	oFile.AddScene(u"Help", u"APlomHelp", u"", std::move(vecButtons));
	Start(3);
	TXUIScene* pScene = m_oDriver.Show(u"Help", "helpmenu.xur");
	ASSERT_NE(pScene, nullptr);
	auto* pMenu = static_cast<APlomHelp*>(pScene);
	for (int i = 0; i < APlomHelp::NUM_TOPIC_BUTTONS; ++i)
		EXPECT_EQ(pMenu->GetTopicButton(i), m_oDriver.Find(u"Topic" + SceneFile::Number(i))) << i;

	// Button 2 is "help_mixcolour".
	// The language folder comes from the game's locale manager, which this test has not.
	m_pLocale.reset();
	const std::string strPath =
	    std::string("data/xui/") + ALocaleManager::GetCurrentLanguageCode() + "/help_mixcolour.vrb";
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetTopicButton(2), 0));
	EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), 8);
	EXPECT_EQ(std::string(m_pInGame->GetQueuedHelpTopic()), strPath);
	EXPECT_FALSE(pMenu->GetBackButton()->IsEnabled());
	// A second button while the topic is pending queues nothing.
	pMenu->OnPress(pMenu->GetTopicButton(0), 0);
	EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), 8);
	EXPECT_EQ(std::string(m_pInGame->GetQueuedHelpTopic()), strPath);

	pMenu->OnTransBackToComplete();
	EXPECT_TRUE(pMenu->GetBackButton()->IsEnabled());
}

} // namespace
