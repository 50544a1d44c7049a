// The help prompt and the help scene over "helphud.xur": the page split of '*' texts (with more
// pages than slots merged into the last), the accept sequence through reveal, pages and close,
// the prompt strings, the speaker faces, the count page, the prompt's Skip and ink rules, and a
// help scene that waits under the pause menu until play is back on the main HUD.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/InGame/APlomTextPages.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomHelpScene.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;

namespace {

// One file for the help scene, one for the prompt box, and one for the HUD and pause scenes that
// the tests make active around them.
const std::string kHelpSceneFile = "helphud.xur";
const std::string kHelpBoxFile = "helpbox.xur";
const std::string kHelpOtherFile = "helpother.xur";

// A text, its pages and where pages 1.. start.
struct HelpPagesCase
{
	// The text is ASCII in the whole table, because the test narrows it character by character for
	// its trace message.
	std::u16string m_strText;
	std::vector<std::u16string> m_vecPages;
	// Offsets are in characters of the whole text with separators counted, so in "a*b*c" page 1
	// starts at 2 and page 2 at 4. There is one entry for each page, page 0 included.
	std::vector<int> m_vecStarts;
	bool m_bReported;
};

// A separator at either end gives an empty page, as "*x*" shows with three pages starting at 0, 1
// and 3. Beyond eight pages the last slot takes the rest with its separators unsplit: ten parts
// give "8*9*10", still starting at 14.
const HelpPagesCase kHelpPagesCases[] = {
    {u"Plain text", {u"Plain text"}, {0}, false},
    {u"a*b*c", {u"a", u"b", u"c"}, {0, 2, 4}, false},
    {u"*x*", {u"", u"x", u""}, {0, 1, 3}, false},
    {u"1*2*3*4*5*6*7", {u"1", u"2", u"3", u"4", u"5", u"6", u"7"}, {0, 2, 4, 6, 8, 10, 12}, false},
    // Eight pages fill the slots; the count check reports them.
    {u"1*2*3*4*5*6*7*8", {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, {0, 2, 4, 6, 8, 10, 12, 14}, true},
    {u"1*2*3*4*5*6*7*8*9*10", {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8*9*10"}, {0, 2, 4, 6, 8, 10, 12, 14}, true},
};

// Runs each text through a fresh splitter and checks page texts, start offsets and the range
// check. Seven pages pass silently, while eight already trip the check although nothing is merged
// yet.
TEST(APlomTextPagesTest, SplitsAtTheSeparatorsAndMergesTheRestIntoTheLastSlot)
{
	for (const HelpPagesCase& rCase : kHelpPagesCases) {
		SCOPED_TRACE(std::string(rCase.m_strText.begin(), rCase.m_strText.end()));
		VarenTest::AssertCapture oAsserts;
		APlomTextPages oPages;
		oPages.Split(rCase.m_strText.c_str());
		// This has to stop the test on a mismatch, since the loop below indexes the expected
		// vectors by the splitter's own page count.
		ASSERT_EQ(oPages.GetNumPages(), int(rCase.m_vecPages.size()));
		for (int i = 0; i < oPages.GetNumPages(); ++i) {
			EXPECT_EQ(std::u16string(oPages.GetPage(i)), rCase.m_vecPages[i]);
			EXPECT_EQ(oPages.GetPageStart(i), rCase.m_vecStarts[i]);
		}
		// Out-of-range lookups have defined results: one past the last page is null, and the start
		// of page -1 is 0.
		EXPECT_EQ(oPages.GetPage(oPages.GetNumPages()), nullptr);
		EXPECT_EQ(oPages.GetPageStart(-1), 0);
		EXPECT_EQ(oAsserts.Saw("m_iNumPages < MAXPAGES"), rCase.m_bReported);
	}
	// A null text is accepted and leaves no pages, unlike a text without separators, which is one
	// page.
	APlomTextPages oNone;
	oNone.Split(nullptr);
	EXPECT_EQ(oNone.GetNumPages(), 0);
}

// Fixture with a main HUD, an in-game state whose pause the tests read, and a hero registered as
// player 0. Each test makes its own help scene or prompt box from the files that SetUp loads.
class APlomHelpSceneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The classes are registered before the load because the scene files refer to them by
		// name, the reveal label among them.
		APlomXUIClasses::Register();
		Varen::TXUIResource::RegisterOverrideClass(&TGetClass(APlomTextReveal));
		AddHelpScene();
		AddHelpBox();
		SceneFile oOther(m_oDriver, kHelpOtherFile);
		oOther.AddScene(u"HUD", u"APlomHud", u"", {});
		oOther.AddScene(u"Pause", u"UiDriverScene", u"", {});
		ASSERT_TRUE(m_oDriver.Load());
		// String 600 splits into three pages and 601 is a single page. The prompt strings differ
		// from each other so that a test can tell the last page from the ones before it.
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(std::map<int, std::u16string>{
		    {APlomHelpScene::STRING_NEXT, u"Next"}, {APlomHelpScene::STRING_LAST, u"Close"}, {600, u"a*b*c"},
		    {601, u"Plain"}, {APlomHelpHud::STRING_INKED, u"Inked"}});
		{
			// A main HUD without its parts reports each one missing.
			VarenTest::AssertCapture oMissingParts;
			m_pHud = CreateScene<Varen::TXUIScene>(kHelpOtherFile, u"HUD");
		}
		ASSERT_NE(m_pHud, nullptr);
		m_pInGame = new AInGameState;
		ASSERT_TRUE(m_oController->PushState(m_pInGame));
		// The hero is only constructed here, without OnCreate. The test that needs its colour
		// component calls OnCreate itself, once a physics manager exists.
		m_pHero = std::make_unique<APlomEntity>();
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = m_pHero.get();
		// The help trigger is reached through static calls, so it is hidden here and again in
		// TearDown to keep one test's help from reaching the next.
		APropTriggerHelp::HideHelp();
	}
	void TearDown() override
	{
		// The player's pointer does not own the hero, so it is cleared before the hero is
		// destroyed and never dangles.
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
		m_pHero.reset();
		APropTriggerHelp::SetHudHelpBox(nullptr);
		APropTriggerHelp::HideHelp();
	}

	// Scene 0: bubble 1, text 5 (a reveal label), count icon 6, faces 7..10, count text 11,
	// prompt 12.
	void AddHelpScene()
	{
		m_oDriver.AddSkinVisual(u"HelpBubble", Ranges({{u"ShowSpeech", u"EndShowSpeech"}, {u"HideSpeech", u"EndHideSpeech"}}));
		SceneFile oFile(m_oDriver, kHelpSceneFile);
		std::vector<XURBlockSpec> vecParts;
		vecParts.push_back(oFile.Control(u"Bubble", u"HelpBubble"));
		// The bubble has ID 1, so padding fills IDs 2 to 4 and the label that follows lands on
		// ID_Text, which is 5. The scene's parts are identified by position, so the order of these
		// additions matters.
		oFile.PadTo(vecParts, APlomHelpScene::ID_Text);
		UiTest::UiControlProps oReveal;
		oReveal.m_strClassOverride = u"APlomTextReveal";
		vecParts.push_back(m_oDriver.Control(u"XuiLabel", u"Text", {0.0f, 0.0f, 200.0f, 40.0f}, oReveal, {UiDriver::Absent()}, {}, kHelpSceneFile));
		// The label was made through the driver and not through oFile, so it is counted by hand.
		// Without this the icon, faces, count text and prompt after it would be numbered one too
		// low.
		oFile.CountElement();
		vecParts.push_back(oFile.Control(u"CountIcon"));
		for (int i = 0; i < APlomHelpScene::iMAXFACES; ++i) vecParts.push_back(oFile.Control(u"Face" + SceneFile::Number(i)));
		vecParts.push_back(oFile.Control(u"CountText"));
		vecParts.push_back(oFile.Control(u"Prompt"));
		oFile.AddScene(u"HelpHud", u"APlomHelpScene", u"", std::move(vecParts));
	}
	// Builds the box's visual with its head images inside the skin, which is why their strings go
	// to the skin file. Head names run from 1 to iMAX, while GetHead counts from 0.
	void AddHelpBox()
	{
		std::vector<XURBlockSpec> vecHeads;
		for (int i = 1; i <= APlomHelpHud::iMAX; ++i)
			vecHeads.push_back(m_oDriver.Element(u"XuiImage", u"RevHead" + SceneFile::Number(i), {}, {UiDriver::Absent()}, {},
			                                     UiTest::UI_SKIN_FILE));
		m_oDriver.AddSkinVisual(u"HelpBoxVisual",
		                        Ranges({{u"Show", u"EndShow"}, {u"Hide", u"EndHide"}, {u"Normal", u"EndNormal"}}),
		                        std::move(vecHeads));
		SceneFile oFile(m_oDriver, kHelpBoxFile);
		oFile.AddScene(u"HelpBox", u"APlomHelpHud", u"HelpBoxVisual", {});
	}

	// A non-null text takes precedence over the string ID. With a null text the ID is looked up in
	// the locale, and with -1 as well the scene gets no pages. Returns null if the scene could not
	// be created.
	APlomHelpScene* MakeScene(TINT a_iStringID, const TWCHAR* a_wszText)
	{
		APlomHelpScene* pScene = CreateScene<APlomHelpScene>(kHelpSceneFile, u"HelpHud");
		if (pScene != nullptr) pScene->SetText(a_iStringID, a_wszText);
		return pScene;
	}
	// Makes the main HUD the active scene and ticks until the help scene is active.
	void OpenOverHud(APlomHelpScene* a_pScene)
	{
		// The help scene is not activated directly: it takes over by itself once the main HUD is
		// active. The 120 ticks are only a limit, so a scene that never opens fails the assertion
		// below instead of hanging the test.
		Varen::TXUI::GetSingleton()->SetActiveScene(m_pHud);
		for (int i = 0; i < 120 && Varen::TXUI::GetSingleton()->GetActiveScene() != a_pScene; ++i) m_oDriver.Tick();
		ASSERT_EQ(Varen::TXUI::GetSingleton()->GetActiveScene(), a_pScene);
	}
	// Both conditions are needed: a label whose characters are all out counts as finished even if
	// it still reports that it is revealing.
	static bool Revealing(APlomHelpScene* a_pScene)
	{
		APlomTextReveal* pText = a_pScene->GetTextControl();
		return pText->IsRevealing() && pText->GetRevealedCount() < pText->GetLength();
	}
	static float Opacity(Varen::TXUIElement* a_pElement) { return a_pElement->GetFlags_Opacity(); }

	// Declared first, so it is constructed before the other members and destroyed after them,
	// which keeps their log output captured during setup and teardown as well.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	Varen::TXUIScene* m_pHud = nullptr;
	VarenTest::ControllerScope m_oController;
	AInGameState* m_pInGame = nullptr;
	APlayerManager m_oPlayers;
	std::unique_ptr<APlomEntity> m_pHero;
};

// Covers accept and back, each pressed both after and during the reveal. Both buttons behave
// alike: a press during the reveal only completes the text, and a press on complete text closes
// the scene.
TEST_F(APlomHelpSceneTest, AOnePageTextClosesOnOneAcceptOrBackOnceRevealed)
{
	// The casts give all four pairs the same type, which a braced list in a range-for needs.
	for (const auto& [bWaitForReveal, iButton] : {std::pair{true, TINT(Varen::TXUIScene::BUTTON_ACCEPT)},
	                                              std::pair{false, TINT(Varen::TXUIScene::BUTTON_ACCEPT)},
	                                              std::pair{true, TINT(Varen::TXUIScene::BUTTON_BACK)},
	                                              std::pair{false, TINT(Varen::TXUIScene::BUTTON_BACK)}}) {
		SCOPED_TRACE(std::string(bWaitForReveal ? "revealed, " : "revealing, ") + (iButton == Varen::TXUIScene::BUTTON_BACK ? "back" : "accept"));
		APlomHelpScene* pScene = MakeScene(601, nullptr);
		ASSERT_NE(pScene, nullptr);
		EXPECT_FALSE(pScene->IsPaged());
		EXPECT_EQ(TextOf(pScene->GetTextControl()), u"Plain");
		OpenOverHud(pScene);
		EXPECT_TRUE(m_pInGame->IsPaused());
		if (bWaitForReveal) m_oDriver.TickSeconds(0.5f);
		EXPECT_EQ(Revealing(pScene), !bWaitForReveal);
		// The prompt appears only when the page is fully revealed, so it also tells the player
		// that the next press will close the scene.
		EXPECT_EQ(pScene->GetPrompt()->IsVisible(), bWaitForReveal);
		m_oDriver.Command(iButton);
		if (!bWaitForReveal) {
			// The first press only shows the rest of the text.
			EXPECT_FALSE(Revealing(pScene));
			EXPECT_TRUE(m_pInGame->IsPaused());
			m_oDriver.Command(iButton);
		}
		// Play resumes in the same call as the closing press, before any further tick. The hero is
		// held for at least CLOSE_HERO_HOLD from that moment.
		EXPECT_FALSE(m_pInGame->IsPaused());
		EXPECT_GE(m_pHero->GetHoldTime(), APlomHelpScene::CLOSE_HERO_HOLD);
		// Lets the closing transition finish, so that the next round starts with this scene no
		// longer active.
		m_oDriver.TickSeconds(1.0f);
		EXPECT_NE(Varen::TXUI::GetSingleton()->GetActiveScene(), pScene);
	}
}

TEST_F(APlomHelpSceneTest, PagesTurnWithThePromptStringsAndCloseAfterTheLast)
{
	APlomHelpScene* pScene = MakeScene(600, nullptr);
	ASSERT_NE(pScene, nullptr);
	EXPECT_TRUE(pScene->IsPaged());
	ASSERT_EQ(pScene->GetNumPages(), 3);
	EXPECT_EQ(pScene->GetPageStart(1), 2);
	EXPECT_EQ(pScene->GetPageStart(2), 4);
	EXPECT_EQ(pScene->GetStringID(), 600);
	OpenOverHud(pScene);
	const std::u16string astrPrompts[] = {u"Next", u"Close"};
	const std::u16string astrPages[] = {u"b", u"c"};
	// Round 0 turns "a" to "b" with the prompt "Next", and round 1 turns "b" to "c" with "Close".
	// The prompt text changes with the page but stays hidden until the new page is revealed.
	for (int i = 0; i < 2; ++i) {
		// The page must be fully revealed first, otherwise the accept would only complete its text
		// and the page would not turn.
		m_oDriver.TickSeconds(0.2f);
		m_oDriver.Command(Varen::TXUIScene::BUTTON_ACCEPT);
		EXPECT_EQ(pScene->GetCurrentPage(), i + 1);
		EXPECT_EQ(TextOf(pScene->GetTextControl()), astrPages[i]);
		EXPECT_EQ(TextOf(pScene->GetPrompt()), astrPrompts[i]);
		EXPECT_FALSE(pScene->GetPrompt()->IsVisible());
	}
	m_oDriver.TickSeconds(0.2f);
	EXPECT_TRUE(pScene->GetPrompt()->IsVisible());
	EXPECT_TRUE(m_pInGame->IsPaused());
	m_oDriver.Command(Varen::TXUIScene::BUTTON_ACCEPT);
	EXPECT_FALSE(m_pInGame->IsPaused());
}

// Passes both an ID and a text to show that the text wins: the stored ID becomes -1 and string 600
// is not used. The page turn is included because the format must stay null on later pages too.
TEST_F(APlomHelpSceneTest, ADirectTextHasNoStringAndNoFormatOnAnyPage)
{
	APlomHelpScene* pScene = MakeScene(600, u"x*y");
	ASSERT_NE(pScene, nullptr);
	EXPECT_EQ(pScene->GetStringID(), -1);
	EXPECT_EQ(TextOf(pScene->GetTextControl()), u"x");
	EXPECT_EQ(pScene->GetTextFormat(), nullptr);
	OpenOverHud(pScene);
	m_oDriver.TickSeconds(0.2f);
	m_oDriver.Command(Varen::TXUIScene::BUTTON_ACCEPT);
	EXPECT_EQ(TextOf(pScene->GetTextControl()), u"y");
	EXPECT_EQ(pScene->GetTextFormat(), nullptr);

	// No text and no string: nothing is set.
	APlomHelpScene* pEmpty = MakeScene(-1, nullptr);
	ASSERT_NE(pEmpty, nullptr);
	EXPECT_EQ(pEmpty->GetNumPages(), 0);
}

TEST_F(APlomHelpSceneTest, OnlyTheSpeakersFaceShowsAndOutOfRangeSpeakersAreClamped)
{
	struct HelpSpeakerCase
	{
		TINT m_iSpeaker;
		TINT m_iFace;
		bool m_bReported;
	};
	// Speakers 0 to 3 map to their own face. Those outside are reported and clamped to the nearest
	// end, so -1 shows face 0 and 7 shows face 3.
	const HelpSpeakerCase kHelpSpeakers[] = {{0, 0, false}, {2, 2, false}, {3, 3, false}, {-1, 0, true}, {7, 3, true}};
	APlomHelpScene* pScene = MakeScene(601, nullptr);
	ASSERT_NE(pScene, nullptr);
	EXPECT_EQ(Opacity(pScene->GetFace(0)), 1.0f);
	for (const HelpSpeakerCase& rCase : kHelpSpeakers) {
		SCOPED_TRACE(rCase.m_iSpeaker);
		VarenTest::AssertCapture oAsserts;
		pScene->SetSpeaker(rCase.m_iSpeaker);
		for (int i = 0; i < APlomHelpScene::iMAXFACES; ++i)
			EXPECT_EQ(Opacity(pScene->GetFace(i)), i == rCase.m_iFace ? 1.0f : 0.0f);
		// One check covers both ends of the range, so speaker 7 is expected to trip it just as -1
		// does.
		EXPECT_EQ(oAsserts.Saw("a_iSpeaker >= 0"), rCase.m_bReported);
	}
	// The count page has no speaker, so it hides even the face that the last case left showing.
	pScene->ShowCountPage(3, 12);
	EXPECT_EQ(std::u16string(pScene->GetCountText()), u"3/12");
	for (int i = 0; i < APlomHelpScene::iMAXFACES; ++i) EXPECT_EQ(Opacity(pScene->GetFace(i)), 0.0f);
}

TEST_F(APlomHelpSceneTest, ASceneMadeUnderThePauseMenuWaitsForTheMainHud)
{
	Varen::TXUIScene* pPause = CreateScene<Varen::TXUIScene>(kHelpOtherFile, u"Pause");
	ASSERT_NE(pPause, nullptr);
	Varen::TXUI::GetSingleton()->SetActiveScene(pPause);
	APlomHelpScene* pScene = MakeScene(601, nullptr);
	ASSERT_NE(pScene, nullptr);
	// One second is twice the wait that fully reveals this same text over the HUD in the one-page
	// test, so a revealed count of 0 means that the reveal has not started at all.
	m_oDriver.TickSeconds(1.0f);
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetActiveScene(), pPause);
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetTransToScene(), nullptr);
	EXPECT_EQ(pScene->GetTextControl()->GetRevealedCount(), 0);
	OpenOverHud(pScene);
	EXPECT_TRUE(m_pInGame->IsPaused());
}

// Runs one box through three messages in turn: one ended by a new Skip press, one by the hero
// losing its ink and one by its own duration. Each has to be gone before the next is shown.
TEST_F(APlomHelpSceneTest, ThePromptGoesWithNewSkipPressesAndWithTheInk)
{
	APlomInputMap oInput;
	// The hero made as a level makes it, for its colour.
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::CreateSingleton();
	pPhysics->Create(nullptr);
	{
		VarenTest::AssertCapture oLevelless;
		m_pHero->OnCreate();
	}
	APlomColourComponent* pColour = m_pHero->GetColourComponent();
	ASSERT_NE(pColour, nullptr);
	APlomHelpHud* pBox = CreateScene<APlomHelpHud>(kHelpBoxFile, u"HelpBox");
	ASSERT_NE(pBox, nullptr);
	ASSERT_NE(pBox->GetHead(3), nullptr);

	// Skip held since before the message: it stays.
	oInput.SetActionBits(0, APlomInputMap::FLAG_Skip);
	pBox->ShowHelp(601, 10.0f, 1, nullptr);
	EXPECT_EQ(TextOf(pBox), u"Plain");
	EXPECT_EQ(Opacity(pBox->GetHead(1)), 1.0f);
	m_oDriver.Tick(3);
	EXPECT_TRUE(pBox->IsShowing());
	// A new press ends it.
	const_cast<APlomInputMap::PlayerInput&>(oInput.GetPlayerInput(0)).m_uiPrevActionFlags = 0;
	m_oDriver.Tick();
	EXPECT_FALSE(pBox->IsShowing());
	// Skip is released so that it plays no part in the messages that follow.
	oInput.ClearActionBits(0, APlomInputMap::FLAG_Skip);

	// The inked message goes in the frame the hero's ink does, whatever its duration.
	pColour->SetColour(APlomColourComponent::COLOUR_InkBit);
	// With 100 seconds to run, the message cannot time out within the few ticks here, so only the
	// change of colour can end it.
	pBox->ShowHelp(APlomHelpHud::STRING_INKED, 100.0f, 0, nullptr);
	EXPECT_TRUE(pBox->IsInkedHelp());
	m_oDriver.Tick(5);
	EXPECT_TRUE(pBox->IsShowing());
	pColour->SetColour(0);
	m_oDriver.Tick();
	EXPECT_FALSE(pBox->IsShowing());
	EXPECT_FALSE(pBox->IsInkedHelp());

	// Another message stays for its duration however clean the hero is.
	pBox->ShowHelp(601, 0.5f, 2, u"Direct");
	EXPECT_EQ(TextOf(pBox), u"Direct");
	EXPECT_EQ(pBox->GetTextFormat(), nullptr);
	// The hero has had no ink since the previous message, yet this one still shows at 0.4 of its
	// 0.5 seconds and is gone at 0.6.
	m_oDriver.TickSeconds(0.4f);
	EXPECT_TRUE(pBox->IsShowing());
	m_oDriver.TickSeconds(0.2f);
	EXPECT_FALSE(pBox->IsShowing());
	// The hero was fully created here, so it is also taken down here, while physics still exists.
	// TearDown then finds a null pointer and has nothing left to destroy.
	m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
	{
		VarenTest::AssertCapture oLevelless;
		m_pHero->OnDestroy();
		m_pHero.reset();
	}
	pPhysics->Destroy();
	delete pPhysics;
}

TEST_F(APlomHelpSceneTest, TheSpeakerPicksHeadAndChatterAndIsClamped)
{
	struct HelpChatterCase
	{
		TINT m_iSpeaker;
		TINT m_iHead;
		TINT m_iSound;
	};
	// Speakers -2 and 4 are clamped to 0 and 3, and must give the same head and sound as those
	// speakers do.
	const HelpChatterCase kHelpChatter[] = {{0, 0, 74}, {1, 1, 72}, {2, 2, 76}, {3, 3, 73}, {-2, 0, 74}, {4, 3, 73}};
	APlomHelpHud* pBox = CreateScene<APlomHelpHud>(kHelpBoxFile, u"HelpBox");
	ASSERT_NE(pBox, nullptr);
	for (const HelpChatterCase& rCase : kHelpChatter) {
		SCOPED_TRACE(rCase.m_iSpeaker);
		VarenTest::AssertCapture oAsserts;
		pBox->ShowHelp(601, 1.0f, rCase.m_iSpeaker, nullptr);
		for (int i = 0; i < APlomHelpHud::iMAX; ++i) EXPECT_EQ(Opacity(pBox->GetHead(i)), i == rCase.m_iHead ? 1.0f : 0.0f);
		// The sound lookup is given the raw speaker and not the clamped head, so it has to clamp
		// out-of-range values itself.
		EXPECT_EQ(APlomHelpHud::GetChatterSound(rCase.m_iSpeaker), rCase.m_iSound);
		// Speaker and head differ only where clamping took place, so this expects a report for -2
		// and 4 and none for 0 to 3.
		EXPECT_EQ(oAsserts.Count() != 0, rCase.m_iSpeaker != rCase.m_iHead);
	}
	// Hiding stops the timer at -1 and clears the heads at once, without waiting for a tick.
	pBox->PlayHide();
	EXPECT_EQ(pBox->GetTimer(), -1.0f);
	for (int i = 0; i < APlomHelpHud::iMAX; ++i) EXPECT_EQ(Opacity(pBox->GetHead(i)), 0.0f);
}

} // namespace
