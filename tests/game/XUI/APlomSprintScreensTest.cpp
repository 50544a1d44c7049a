// The sprint summary, the sprint game-over and the time-up screen hosted in the in-game root over
// scene files written with the UI driver: the shown time and the time the profile records, the
// result by sprint kind, the commit before which presses are refused, saving on the summary's
// last frame, the way on to the reward or game-over screen, retry and quit with their fades, and
// the time-up screen's titles.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/App/ALevelInformation.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Sound/ASoundMap.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "game/XUI/InGame/APlomSprintGameOver.h"
#include "game/XUI/InGame/APlomSprintSummaryMenu.h"
#include "game/XUI/InGame/APlomTimeupMenu.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/RecordingSaveLoad.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;
using Varen::TXUI;
using Varen::TXUIControl;

namespace {

// The driver writes each scene file under one of these names, and Open and Make look it up by the
// same one. The reward and game-over names must also match what the summary itself asks for: the
// missing-screen test expects them literally in its warnings.
const std::string kSprintScreensRootFile = "ingame.xur";
const std::string kSprintScreensSummaryFile = "sprintsummarymenu.xur";
const std::string kSprintScreensRewardFile = "rewardscreen.xur";
const std::string kSprintScreensGameOverFile = "sprintgameover.xur";
const std::string kSprintScreensTimeupFile = "timeupmenu.xur";
const std::string kSprintScreensDialogFile = "confirmation.xur";
// A translated race result that would read arguments if it were taken as a format.
const std::u16string kSprintScreensRaceText = u"%s beat %d%%";

// The in-game state without a level behind it.
class SprintScreensTestState : public AInGameState
{
public:
	// Both hooks are emptied so that pushing and removing the state does no level work. Pause,
	// exit request and pending level start are still the inherited ones, and the tests read those.
	void OnInsertion() override {}
	void OnRemoval() override {}
};

// A group whose timeline holds these named frames two frames apart, between "Idle" (where it
// stands once made) and "End".
XURBlockSpec SprintScreensFrameGroup(UiDriver& a_rDriver, const std::u16string& a_strId,
                                     const std::vector<std::u16string>& a_rvecFrames, const std::string& a_strFile)
{
	// The box is there for the timeline to drive. It is tied to it by name, so this string must be
	// the one written as the timeline's controlled element below.
	const std::u16string strBox = a_strId + u"Box";
	XURBlockSpec oBox = a_rDriver.Element(u"XuiFigure", strBox, {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()}, {},
	                                      a_strFile);
	XURBlockSpec oGroup = a_rDriver.Element(u"XuiGroup", a_strId, {0.0f, 0.0f, 40.0f, 40.0f}, {UiDriver::Absent()},
	                                        {oBox}, a_strFile);
	std::vector<std::u16string> vecFrames = {u"Idle"};
	vecFrames.insert(vecFrames.end(), a_rvecFrames.begin(), a_rvecFrames.end());
	vecFrames.push_back(u"End");
	// With Bronze, Silver, Gold and NoMedal the frames are Idle 0, Bronze 2, Silver 4, Gold 6,
	// NoMedal 8 and End 10. The counter then leaves the loop at 12.
	uint32_t uiFrame = 0;
	for (const std::u16string& rName : vecFrames) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rDriver.S(rName, a_strFile);
		oFrame.m_uiFrame = uiFrame;
		uiFrame += 2;
		oGroup.m_vecNamedFrames.push_back(oFrame);
	}
	// The timeline spans the frames through the box's width.
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(strBox, a_strFile);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	// The second key lies one step past "End", at 12 in a group of four names, so each named frame
	// falls inside the timeline. The width simply equals the frame number; no test reads it.
	for (const uint32_t uiKey : {0u, uiFrame}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiKey;
		oKey.m_oValues.Float(float(uiKey));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oGroup.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	return oGroup;
}

// Open counts on a new end screen being appended after the root's own parts. The result is null
// for a parent without children. The cast is unchecked, so the children must be XUI elements.
Varen::TXUIElement* SprintScreensLastChild(Varen::TXUIElement* a_pParent)
{
	Varen::T2GUIElement* pLast = nullptr;
	for (Varen::T2GUIElement* p = a_pParent->GetFirstChild(); p != nullptr; p = a_pParent->GetNextChild(p)) pLast = p;
	return static_cast<Varen::TXUIElement*>(pLast);
}

// The menus among the root's children: the end screens it still hosts.
int SprintScreensMenusIn(Varen::TXUIElement* a_pRoot)
{
	// IsA also accepts classes derived from APlomMenu, so one count covers the different end
	// screens. Direct children alone are looked at; a menu nested deeper would not be counted.
	int iMenus = 0;
	for (Varen::T2GUIElement* p = a_pRoot->GetFirstChild(); p != nullptr; p = a_pRoot->GetNextChild(p))
		iMenus += static_cast<Varen::TXUIElement*>(p)->IsA(&TGetClass(APlomMenu)) ? 1 : 0;
	return iMenus;
}

// The name of the frame a group's timeline stands at; empty when none.
std::u16string SprintScreensFrameOf(Varen::TXUIElement* a_pElement)
{
	if (a_pElement == nullptr || !a_pElement->IsA(&TGetClass(Varen::TXUIGroup))) return u"<none>";
	const auto* pFrame = static_cast<Varen::TXUIGroup*>(a_pElement)->GetTimelineControl()->GetCurrentFrame();
	return pFrame != nullptr ? std::u16string(pFrame->m_wszName) : u"";
}

// Holds the services the screens reach for, with a pushed in-game state and a default result. A
// test sets the result first, then creates the screen with Open when it needs the root, fades and
// transitions, or with Make when it reads just what creation fills in.
class APlomSprintScreensTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The scene files name their classes as text, so both sets of classes are registered
		// before Load reads the files.
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		WriteFiles();
		ASSERT_TRUE(m_oDriver.Load());
		// Just the race result gets a text of its own. The other strings come out as "s" and their
		// id, which is why the tests expect texts such as "s57".
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(
		    std::map<int, std::u16string>{{APlomSprintSummaryMenu::STRING_RACE_RESULT, kSprintScreensRaceText}});
		// The status is given a pointer to the properties, not a finished level. The time-up
		// titles test relies on this: it changes m_sprintLevel later and expects the next screen
		// to follow.
		m_oProps.m_sprintLevel = 1;
		m_oStatus.StartLevel(&m_oProps);
		m_pState = new SprintScreensTestState;
		ASSERT_TRUE(m_oController->PushState(m_pState));
		// Profile() dereferences the current profile without a check, so a slot has to be chosen
		// before a test reads or records anything.
		m_oProfiles.SetCurrentSaveSlot(0);
		SetResult(0, 75.25f, 240.0f, APlomSprintSummaryMenu::MEDAL_Gold);
		// Drops whatever sound calls the set-up made, so that CategoryPauses lists just what the
		// test itself causes.
		m_oSound.Clear();
	}
	// Runs before the members are destroyed, so the states are taken down while the status,
	// players, profiles and sound recorder still exist.
	void TearDown() override { m_oController->ResetToBase(); }

	void WriteFiles()
	{
		// The medal frames sit in the skin, not in the scene: the summary's Medal control names
		// this visual, and the tests look for the group "Medals" inside the visual it received.
		m_oDriver.AddSkinVisual(u"SprintMedalVisual", Ranges({{u"Normal", u"EndNormal"}}),
		                        {SprintScreensFrameGroup(m_oDriver, u"Medals", {u"Bronze", u"Silver", u"Gold", u"NoMedal"},
		                                                 UiTest::UI_SKIN_FILE)});

		SceneFile oRoot(m_oDriver, kSprintScreensRootFile);
		std::vector<XURBlockSpec> vecRoot;
		for (const char16_t* wszPart :
		     {u"Part1", u"Part2", u"Part3", u"Part4", u"Anchor", u"Trail3", u"Trail2", u"Trail1", u"Trail0"})
			vecRoot.push_back(oRoot.Control(wszPart));
		oRoot.AddScene(u"InGame", u"APlomInGame", u"", std::move(vecRoot));

		SceneFile oSummary(m_oDriver, kSprintScreensSummaryFile);
		std::vector<XURBlockSpec> vecSummary;
		// Ids follow the order in which elements are written. PadTo adds fillers until the next
		// control gets the wanted id; Continue, MedalText, Medal, Result and Kind then take
		// consecutive ids, so their order here must not change.
		oSummary.PadTo(vecSummary, APlomSprintSummaryMenu::ID_Continue);
		vecSummary.push_back(oSummary.Control(u"Continue"));
		vecSummary.push_back(oSummary.Control(u"MedalText"));
		vecSummary.push_back(oSummary.Control(u"Medal", u"SprintMedalVisual"));
		vecSummary.push_back(oSummary.Control(u"Result"));
		// The group, then its box.
		oSummary.CountElement();
		// The driver builds the Kind group directly, past the scene's own counter, so its two
		// elements are counted by hand. Without that, PadTo would add two fillers too many and
		// Time, NewRecord and Title would land two ids too high.
		oSummary.CountElement();
		vecSummary.push_back(SprintScreensFrameGroup(m_oDriver, u"Kind", {u"Landmark", u"Paint", u"Combat", u"Race"},
		                                             kSprintScreensSummaryFile));
		oSummary.PadTo(vecSummary, APlomSprintSummaryMenu::ID_Time);
		vecSummary.push_back(oSummary.Control(u"Time"));
		oSummary.PadTo(vecSummary, APlomSprintSummaryMenu::ID_NewRecord);
		vecSummary.push_back(oSummary.Control(u"NewRecord"));
		oSummary.PadTo(vecSummary, APlomSprintSummaryMenu::ID_Title);
		vecSummary.push_back(oSummary.Control(u"Title"));
		oSummary.AddScene(u"SprintSummary", u"APlomSprintSummaryMenu", u"", std::move(vecSummary));

		// Leaving the files out altogether makes the lookup by file name fail, which is the case
		// the summary has to report. An empty file would test something else.
		if (!m_bWithoutNextScreens) {
			SceneFile oRewards(m_oDriver, kSprintScreensRewardFile);
			oRewards.AddScene(u"Rewards", u"APlomRewardScreen", u"", {oRewards.Control(u"Row")});

			SceneFile oGameOver(m_oDriver, kSprintScreensGameOverFile);
			std::vector<XURBlockSpec> vecGameOver;
			oGameOver.PadTo(vecGameOver, APlomSprintGameOver::ID_Retry);
			vecGameOver.push_back(oGameOver.Control(u"Retry"));
			vecGameOver.push_back(oGameOver.Control(u"Quit"));
			oGameOver.AddScene(u"SprintGameOver", u"APlomSprintGameOver", u"", std::move(vecGameOver));
		}

		SceneFile oTimeup(m_oDriver, kSprintScreensTimeupFile);
		std::vector<XURBlockSpec> vecTimeup;
		// Title, AltTitle, Quit and Retry take four consecutive ids from ID_Title on, so the list
		// below has to keep its order.
		oTimeup.PadTo(vecTimeup, APlomTimeupMenu::ID_Title);
		for (const char16_t* wszPart : {u"Title", u"AltTitle", u"Quit", u"Retry"}) vecTimeup.push_back(oTimeup.Control(wszPart));
		oTimeup.AddScene(u"Timeup", u"APlomTimeupMenu", u"", std::move(vecTimeup));

		// The time-up screen's Quit opens this dialog, so its file belongs to the sample though no
		// test opens it by name.
		SceneFile oDialog(m_oDriver, kSprintScreensDialogFile);
		std::vector<XURBlockSpec> vecDialog;
		vecDialog.push_back(oDialog.Control(u"Back"));
		oDialog.PadTo(vecDialog, APlomConfirmationMenu::ID_NO);
		for (const char16_t* wszPart : {u"No", u"Yes", u"Title", u"Message"}) vecDialog.push_back(oDialog.Control(wszPart));
		oDialog.AddScene(u"Confirmation", u"APlomConfirmationMenu", u"", std::move(vecDialog));
	}

	// Puts a finished sprint into the status. Call it before the screen is created, since the
	// summary fills its texts in at creation. The awards are medal bits of player 0, with 0 for no
	// medal.
	void SetResult(TINT a_iSprint, TFLOAT a_fTime, TFLOAT a_fLimit, TUINT32 a_uiAwards)
	{
		m_oStatus.SetSprintLevel(a_iSprint);
		AGameStatus::LevelData& rLevel = m_oStatus.GetLevelData();
		rLevel.m_fElapsed = a_fTime;
		rLevel.m_fTimeLimit = a_fLimit;
		rLevel.m_aPlayerData[0].m_uiAwards = a_uiAwards;
	}

	// The end screen of that file opened in the root as the in-game state does; null (the test
	// failed) when it is not of the class.
	template <class T>
	T* Open(const std::string& a_strFile)
	{
		// The root comes from the pushed state, so it is missing if the set-up failed. The
		// explicit return is needed because EXPECT_NE does not stop the function.
		APlomInGame* pRoot = APlomInGame::Find();
		EXPECT_NE(pRoot, nullptr);
		if (pRoot == nullptr) return nullptr;
		pRoot->OpenEndMenu(a_strFile.c_str());
		TXUI* pXUI = TXUI::GetSingleton();
		// Waits until the root is the active scene, at most 120 frames so that a failure cannot
		// hang the run. Ticks do not advance the fades, so the screen is handed back still fading
		// in, and a summary still has its commit ahead.
		for (int i = 0; i < 120 && pXUI->GetActiveScene() != pRoot; ++i) m_oDriver.Tick();
		EXPECT_EQ(pXUI->GetActiveScene(), pRoot);
		T* pScreen = Varen::TObject::DynamicCast<T>(SprintScreensLastChild(pRoot));
		EXPECT_NE(pScreen, nullptr);
		return pScreen;
	}
	// A screen of that file made on the canvas, not hosted; the test deletes it.
	template <class T>
	static std::unique_ptr<T> Make(const std::string& a_strFile)
	{
		// Index 0 takes the first scene of the file. No frame is run and no end menu is opened, so
		// what a caller reads is the state left by creation.
		TXUI* pXUI = TXUI::GetSingleton();
		Varen::TXUIScene* pScene = pXUI->CreateSceneByIndex(pXUI->FindResource(a_strFile.c_str()), 0);
		T* pScreen = Varen::TObject::DynamicCast<T>(pScene);
		EXPECT_NE(pScreen, nullptr);
		// With a scene of another class the returned pointer is null and would own nothing, so the
		// scene is deleted here.
		if (pScreen == nullptr) delete pScene;
		return std::unique_ptr<T>(pScreen);
	}
	// Frames with the fades running until the fade has ended.
	void TickFade()
	{
		// The fades are advanced by hand, one UI frame before each tick. The bound of 120 keeps a
		// stuck fade from looping for good, and the tick after the loop lets the screen notice
		// that the fade is over. With no fade running this is a single tick.
		for (int i = 0; i < 120 && m_oController->IsFading(0); ++i) {
			m_oController->UpdateFades(UiTest::UI_FRAME_SECONDS);
			m_oDriver.Tick();
		}
		m_oDriver.Tick();
	}
	// Frames until the transitions and presses have settled.
	void TickSettled()
	{
		TXUI* pXUI = TXUI::GetSingleton();
		// Both directions are waited for, since a scene may be on its way in or back out. The
		// extra tick lets the scenes react to the end of the transition.
		for (int i = 0; i < 120 && (pXUI->GetTransToScene() != nullptr || pXUI->GetTransBackFromScene() != nullptr); ++i)
			m_oDriver.Tick();
		m_oDriver.Tick();
	}
	APlomSprintSummaryMenu* OpenCommittedSummary()
	{
		APlomSprintSummaryMenu* pSummary = Open<APlomSprintSummaryMenu>(kSprintScreensSummaryFile);
		if (pSummary == nullptr) return nullptr;
		// The commit waits for the fade-in, so the fade has to be run first; the frames after it
		// let the commit happen. Tests that check the state before the commit use Open instead.
		TickFade();
		TickSettled();
		EXPECT_FALSE(pSummary->IsCommitPending());
		return pSummary;
	}
	const EnSaveData::ProfileData& Profile() { return *m_oProfiles.GetCurrentProfile()->GetData(); }
	static TXUIControl* Part(Varen::TXUIElement* a_pScreen, TINT a_iID)
	{
		// The cast is unchecked and callers use the result at once, so the id must belong to a
		// control. The Kind group is looked up with FindChildElementByID for that reason.
		return static_cast<TXUIControl*>(a_pScreen->FindChildControlByID(a_iID));
	}
	// Turns the recorded calls into texts such as "4 paused" or "4 resumed", in call order since
	// the last Clear. Comparing the whole list also catches a call made twice.
	std::vector<std::string> CategoryPauses() const
	{
		std::vector<std::string> vecOut;
		for (const auto& rCall : m_oSound.Calls(SoundTest::SoundRecorder::OP_CATEGORYPAUSE))
			vecOut.push_back(std::to_string(rCall.m_iCategory) + (rCall.m_bFlag ? " paused" : " resumed"));
		return vecOut;
	}

	// Set by a fixture before SetUp: the reward and game-over files are not written.
	bool m_bWithoutNextScreens = false;
	// Declared ahead of the objects below, so it is built before them and destroyed after them,
	// and also captures what they log while being set up and torn down.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	SoundTest::SoundRecorder m_oSound;
	SoundTest::MusicRecorder m_oMusic;
	AGUIManager m_oGUI;
	APlayerManager m_oPlayers;
	AGameStatus m_oStatus;
	ALevelInformation::LevelProperties m_oProps{};
	EnSaveData m_oSave;
	// Refers to m_oSave and so must be declared after it; m_oSaveLoad depends on m_oServices in
	// the same way. Reordering these members would hand out objects not yet built.
	APlayerProfileManager m_oProfiles{&m_oSave};
	std::unique_ptr<AChallengeManager> m_pChallenges = std::make_unique<AChallengeManager>();
	VarenTest::FakeServices m_oServices;
	VarenTest::RecordingSaveLoad m_oSaveLoad{m_oServices};
	VarenTest::ControllerScope m_oController;
	SprintScreensTestState* m_pState = nullptr;
};

// The sample without the screens the summary leads to.
class APlomSprintScreensWithoutNextTest : public APlomSprintScreensTest
{
protected:
	// The flag is read by WriteFiles, which SetUp calls. The constructor is early enough; setting
	// it in a test body would come after the files were written.
	APlomSprintScreensWithoutNextTest() { m_bWithoutNextScreens = true; }
};

} // namespace

// ShownTime holds the time between 0 and the limit, then FormatLevelTime cuts it to tenths. So
// 59.95 gives 0:59.9 and does not round up to 1:00.0, 300 against a limit of 240 gives 4:00.0, and
// -2 gives 0:00.0. Seconds are padded to two digits, minutes are not.
TEST(APlomSprintSummaryTimeTest, ShowsMinutesSecondsAndTenthsCutToTheLimit)
{
	struct
	{
		TFLOAT m_fTime;
		TFLOAT m_fLimit;
		const char16_t* m_wszShown;
	} const aCases[] = {
	    {75.25f, 240.0f, u"1:15.2"},  {5.0f, 240.0f, u"0:05.0"},  {59.95f, 240.0f, u"0:59.9"},
	    {600.0f, 900.0f, u"10:00.0"}, {300.0f, 240.0f, u"4:00.0"}, {-2.0f, 240.0f, u"0:00.0"},
	    // An untimed level has no limit to cut to.
	    {130.5f, -1.0f, u"2:10.5"},
	};
	for (const auto& rCase : aCases) {
		TWCHAR wszShown[APlomSprintSummaryMenu::TEXT_LENGTH];
		APlomSprintSummaryMenu::FormatLevelTime(APlomSprintSummaryMenu::ShownTime(rCase.m_fTime, rCase.m_fLimit), wszShown,
		                                        APlomSprintSummaryMenu::TEXT_LENGTH);
		EXPECT_EQ(std::u16string(wszShown), rCase.m_wszShown) << rCase.m_fTime;
	}
	// A buffer too short keeps its terminator.
	TWCHAR wszShort[4] = {u'x', u'x', u'x', u'x'};
	// The whole text would be 12:34.5. Four characters of room leave three for text and one for
	// the terminator, hence "12:".
	APlomSprintSummaryMenu::FormatSprintTime(12, 34, 5, wszShort, 4);
	EXPECT_EQ(std::u16string(wszShort), u"12:");
}

// The medal is compared first and the time decides only when the medals do not. The numbers pull
// the other way on purpose: silver over bronze shows the marker though 90 is slower than 80, and
// bronze under a held silver hides it though no best time exists. A best time of 0 means none yet.
TEST(APlomSprintSummaryRecordTest, MarkerFollowsMedalsHeldThenTheBestTime)
{
	constexpr TUINT32 B = APlomSprintSummaryMenu::MEDAL_Bronze;
	constexpr TUINT32 S = APlomSprintSummaryMenu::MEDAL_Silver;
	constexpr TUINT32 G = APlomSprintSummaryMenu::MEDAL_Gold;
	struct
	{
		TUINT32 m_uiEarned;
		TUINT32 m_uiHeld;
		TFLOAT m_fBest;
		TFLOAT m_fTime;
		bool m_bShown;
	} const aCases[] = {
	    // A medal not held before.
	    {B, 0, 0.0f, 90.0f, true}, {S, B, 80.0f, 90.0f, true}, {G, S, 80.0f, 90.0f, true},
	    // A better medal already held.
	    {B, S, 0.0f, 10.0f, false}, {B, G, 0.0f, 10.0f, false}, {S, G, 0.0f, 10.0f, false},
	    // The same medal again: faster than the best time, or no best time yet.
	    {G, G, 80.0f, 70.0f, true}, {G, G, 80.0f, 90.0f, false}, {S, S | B, 0.0f, 90.0f, true},
	    // No medal: the time alone.
	    {0, 0, 0.0f, 90.0f, true}, {0, B, 60.0f, 90.0f, false},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(APlomSprintSummaryMenu::IsNewRecord(rCase.m_uiEarned, rCase.m_uiHeld, rCase.m_fBest, rCase.m_fTime),
		          rCase.m_bShown)
		    << rCase.m_uiEarned << " earned, " << rCase.m_uiHeld << " held, " << rCase.m_fTime;
}

TEST_F(APlomSprintScreensTest, SummaryShowsTheResultByKindAndNeverFormatsTheRaceText)
{
	// The same progress serves the landmark, paint and combat kinds, which show it as "3/7". The
	// race kind ignores it and must show its text with the "%s" and "%d%%" untouched.
	m_pChallenges->SetProgress(3, 7);
	struct
	{
		TINT m_iSprint;
		TUINT32 m_uiAwards;
		const char16_t* m_wszKind;
		std::u16string m_strResult;
		const char16_t* m_wszTitle;
		const char16_t* m_wszMedal;
		const char16_t* m_wszMedalText;
	} const aCases[] = {
	    {18, APlomSprintSummaryMenu::MEDAL_Bronze, u"Landmark", u"3/7", u"s152", u"Bronze", u"s57"},
	    {2, APlomSprintSummaryMenu::MEDAL_Silver, u"Paint", u"3/7", u"s137", u"Silver", u"s58"},
	    {13, APlomSprintSummaryMenu::MEDAL_Gold, u"Combat", u"3/7", u"s147", u"Gold", u"s59"},
	    {4, 0, u"Race", kSprintScreensRaceText, u"s138", u"NoMedal", u""},
	    // Outside the sprint table: no kind, result or title.
	    {-1, 0, u"Idle", u"", u"", u"NoMedal", u""},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iSprint);
		SetResult(rCase.m_iSprint, 75.25f, 240.0f, rCase.m_uiAwards);
		// Each case gets a fresh summary, because the result is read at creation. The pointer
		// frees it at the end of the pass, before the status is changed for the next case.
		const std::unique_ptr<APlomSprintSummaryMenu> pOwned = Make<APlomSprintSummaryMenu>(kSprintScreensSummaryFile);
		APlomSprintSummaryMenu* pSummary = pOwned.get();
		ASSERT_NE(pSummary, nullptr);
		EXPECT_EQ(TextOf(Part(pSummary, APlomSprintSummaryMenu::ID_Result)), rCase.m_strResult);
		// Kind is a group and not a control, so it is found as an element. For sprint -1 it stays
		// at "Idle", the frame it stands at when made.
		EXPECT_EQ(SprintScreensFrameOf(pSummary->FindChildElementByID(APlomSprintSummaryMenu::ID_Kind)), rCase.m_wszKind);
		EXPECT_EQ(TextOf(Part(pSummary, APlomSprintSummaryMenu::ID_Title)), rCase.m_wszTitle);
		EXPECT_EQ(TextOf(Part(pSummary, APlomSprintSummaryMenu::ID_Time)), u"1:15.2");
		EXPECT_EQ(TextOf(Part(pSummary, APlomSprintSummaryMenu::ID_MedalText)), rCase.m_wszMedalText);
		// The medal picture belongs to the control's visual from the skin, so the search for its
		// frame group starts there and not at the summary.
		Varen::TXUIElement* pVisual = Part(pSummary, APlomSprintSummaryMenu::ID_Medal)->GetVisual();
		ASSERT_NE(pVisual, nullptr);
		EXPECT_EQ(SprintScreensFrameOf(pVisual->FindChildElement(u"Medals")), rCase.m_wszMedal);
	}
}

TEST_F(APlomSprintScreensTest, SummaryCommitsOnceFadedInAndRecordsTheTimeAsPlayed)
{
	// A time beyond the limit tells the two values apart: the screen shows 240 seconds as 4:00.0,
	// while the profile must receive 300.
	SetResult(1, 300.0f, 240.0f, APlomSprintSummaryMenu::MEDAL_Gold);
	APlomSprintSummaryMenu* pSummary = Open<APlomSprintSummaryMenu>(kSprintScreensSummaryFile);
	ASSERT_NE(pSummary, nullptr);
	EXPECT_TRUE(m_pState->IsPaused());
	EXPECT_EQ(TextOf(Part(pSummary, APlomSprintSummaryMenu::ID_Time)), u"4:00.0") << "cut to the limit";
	EXPECT_TRUE(Part(pSummary, APlomSprintSummaryMenu::ID_NewRecord)->IsVisible()) << "a first gold";
	ASSERT_NE(pSummary->GetContinue(), nullptr);
	EXPECT_FALSE(pSummary->GetContinue()->IsEnabled());
	// The state is paused beneath the screen, so the fade has to be marked to run during the
	// pause. The mark is gone once the screen has faded in.
	EXPECT_TRUE(m_oController->IsFadeDuringPause());

	// Every press is refused while the screen fades in, the commit still ahead.
	EXPECT_FALSE(pSummary->OnPress(pSummary->GetContinue(), 0));
	EXPECT_FALSE(pSummary->OnPress(Part(pSummary, APlomSprintSummaryMenu::ID_Title), 0));
	EXPECT_TRUE(pSummary->IsCommitPending());
	// 0 stands for no recorded time, so the refused presses have not brought the commit forward.
	EXPECT_EQ(Profile().GetBestSprintTime(1), 0.0f);

	TickFade();
	EXPECT_FALSE(pSummary->IsWaitingForFade());
	EXPECT_FALSE(m_oController->IsFadeDuringPause());
	TickSettled();
	EXPECT_FALSE(pSummary->IsCommitPending());
	EXPECT_EQ(Profile().GetBestSprintTime(1), 300.0f) << "the time as played";
	EXPECT_TRUE(Profile().HasSprintMedal(1, APlomSprintSummaryMenu::MEDAL_Gold));
	EXPECT_FALSE(pSummary->GetContinue()->IsEnabled()) << "until the summary has played";

	// Empties the trace, so the single "save" found below can come from nothing but the end frame.
	m_oServices.Take();
	// The written scene has no timeline that reaches this frame, so the test sends the event
	// itself. It triggers the save and enables Continue; another frame name is left unhandled, as
	// the last check shows.
	EXPECT_TRUE(pSummary->ProcessEvent(Varen::TXUITimelineControl::EVENT_NAMEDFRAME, APlomSprintSummaryMenu::END_SUMMARY_FRAME));
	EXPECT_EQ(m_oServices.Take(), VarenTest::Trace{"save"});
	EXPECT_TRUE(pSummary->GetContinue()->IsEnabled());
	EXPECT_FALSE(pSummary->ProcessEvent(Varen::TXUITimelineControl::EVENT_NAMEDFRAME, u"EndOther"));
}

TEST_F(APlomSprintScreensTest, ContinueWithRewardsPushesTheRewardScreen)
{
	// A first medal on sprint 1 opens its story level's movie: a reward.
	SetResult(1, 100.0f, 240.0f, APlomSprintSummaryMenu::MEDAL_Bronze);
	APlomSprintSummaryMenu* pSummary = OpenCommittedSummary();
	ASSERT_NE(pSummary, nullptr);
	// The commit has already made the reward screen, but the summary keeps it parentless until
	// Continue is pressed.
	APlomRewardScreen* pRewards = pSummary->GetRewardScreen();
	ASSERT_NE(pRewards, nullptr);
	EXPECT_EQ(pRewards->GetParent(), nullptr) << "held out of the tree";
	EXPECT_GT(pRewards->GetNumRewards(), 0);
	// The press goes straight to OnPress, without the end frame having been sent first. The
	// summary lets go of its pointer and the reward screen becomes its sibling under the root, so
	// pRewards stays usable in the checks below.
	EXPECT_TRUE(pSummary->OnPress(pSummary->GetContinue(), 0));
	EXPECT_EQ(pSummary->GetRewardScreen(), nullptr);
	EXPECT_EQ(pRewards->GetParent(), pSummary->GetParent());
	EXPECT_EQ(TXUI::GetSingleton()->GetTransToScene(), pRewards);
}

TEST_F(APlomSprintScreensTest, ContinueWithoutRecordingOpensTheGameOver)
{
	// In level mode -1 nothing is recorded or saved: no reward, straight to the game-over.
	m_oStatus.SetLevelMode(APlomSprintSummaryMenu::LEVELMODE_NONE);
	APlomSprintSummaryMenu* pSummary = OpenCommittedSummary();
	ASSERT_NE(pSummary, nullptr);
	// The set-up left a gold medal and 75.25 seconds on sprint 0, which would have been recorded
	// in another level mode.
	EXPECT_EQ(Profile().GetBestSprintTime(0), 0.0f);
	EXPECT_TRUE(pSummary->GetContinue()->IsEnabled()) << "nothing to save";
	m_oServices.Take();
	// With nothing recorded, the end frame is not handled and no save is asked for; Continue was
	// enabled without waiting for it.
	EXPECT_FALSE(pSummary->ProcessEvent(Varen::TXUITimelineControl::EVENT_NAMEDFRAME, APlomSprintSummaryMenu::END_SUMMARY_FRAME));
	EXPECT_TRUE(m_oServices.Take().empty());
	EXPECT_TRUE(pSummary->OnPress(pSummary->GetContinue(), 0));
	EXPECT_EQ(pSummary->GetRewardScreen(), nullptr);
	Varen::TXUIScene* pNext = TXUI::GetSingleton()->GetTransToScene();
	ASSERT_NE(pNext, nullptr);
	EXPECT_TRUE(pNext->IsA(&TGetClass(APlomSprintGameOver)));
	EXPECT_EQ(pNext->GetParent(), pSummary->GetParent());
}

// A screen the summary leads to that the sample lacks is one Warning, in the summary's name, and
// the summary stays.
TEST_F(APlomSprintScreensWithoutNextTest, AMissingRewardOrGameOverScreenIsReportedOnceInTheSummarysName)
{
	// Started before the summary is opened, because the reward screen is looked up at the commit
	// and the game-over screen at the press. Both warnings have to fall inside this capture, in
	// that order.
	VarenTest::LogCapture oLog;
	SetResult(1, 100.0f, 240.0f, APlomSprintSummaryMenu::MEDAL_Bronze);
	APlomSprintSummaryMenu* pSummary = OpenCommittedSummary();
	ASSERT_NE(pSummary, nullptr);
	EXPECT_EQ(pSummary->GetRewardScreen(), nullptr);
	// The press counts as handled even though no scene could be made; no transition starts, so the
	// summary remains in place.
	EXPECT_TRUE(pSummary->OnPress(pSummary->GetContinue(), 0));
	EXPECT_EQ(TXUI::GetSingleton()->GetTransToScene(), nullptr);
	EXPECT_EQ(oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING),
	          (std::vector<std::string>{
	              "1 APlomSprintSummaryMenu: scene 'rewardscreen.xur' not found; no scene is shown",
	              "1 APlomSprintSummaryMenu: scene 'sprintgameover.xur' not found; no scene is shown",
	          }));
}

TEST_F(APlomSprintScreensTest, GameOverRetryFadesRestartsAndClosesEveryEndScreen)
{
	// Without recording there is no reward, so Continue leads directly to the game-over screen,
	// with the summary still beneath it.
	m_oStatus.SetLevelMode(APlomSprintSummaryMenu::LEVELMODE_NONE);
	APlomSprintSummaryMenu* pSummary = OpenCommittedSummary();
	ASSERT_NE(pSummary, nullptr);
	ASSERT_TRUE(pSummary->OnPress(pSummary->GetContinue(), 0));
	auto* pGameOver = Varen::TObject::DynamicCast<APlomSprintGameOver>(TXUI::GetSingleton()->GetTransToScene());
	ASSERT_NE(pGameOver, nullptr);
	TickSettled();
	APlomInGame* pRoot = APlomInGame::Find();
	EXPECT_EQ(pGameOver->GetBackScene(), pSummary);

	EXPECT_FALSE(pGameOver->OnPress(Part(pGameOver, 1), 0)) << "not a button of the screen";
	EXPECT_TRUE(pGameOver->OnPress(Part(pGameOver, APlomSprintGameOver::ID_Retry), 0));
	EXPECT_TRUE(pGameOver->IsFading());
	// This fade has to cover the menu as well as the level, so it is not drawn below the UI.
	EXPECT_FALSE(m_oController->IsFadeBelowUI());
	EXPECT_FALSE(pGameOver->IsEnabled());
	EXPECT_FALSE(pGameOver->OnPress(Part(pGameOver, APlomSprintGameOver::ID_Quit), 0)) << "refused while fading";
	EXPECT_TRUE(pGameOver->IsRetry());

	{
		// The players' restart finds no start points in a level without data.
		VarenTest::AssertCapture oLevelAsserts;
		// The restart happens when the fade ends, so the capture surrounds just this step and does
		// not hide assertions raised elsewhere in the test.
		TickFade();
	}
	EXPECT_TRUE(m_pState->IsLevelStartPending()) << "the level restarted";
	EXPECT_FALSE(m_pState->IsExitRequested());
	// From here on pGameOver and pSummary must not be used: the restart has removed both menus,
	// while the root object itself remains.
	EXPECT_EQ(SprintScreensMenusIn(pRoot), 0) << "the summary and the game-over are gone";
	EXPECT_NE(TXUI::GetSingleton()->GetActiveScene(), pRoot) << "the root closed";
}

TEST_F(APlomSprintScreensTest, GameOverQuitLeavesForTheLevelSelection)
{
	APlomSprintGameOver* pGameOver = Open<APlomSprintGameOver>(kSprintScreensGameOverFile);
	ASSERT_NE(pGameOver, nullptr);
	EXPECT_TRUE(pGameOver->OnPress(Part(pGameOver, APlomSprintGameOver::ID_Quit), 0));
	EXPECT_FALSE(pGameOver->IsRetry());
	// A tick alone does not move the fade on, so this shows that the exit waits for the fade and
	// not merely for the next frame.
	m_oDriver.Tick();
	EXPECT_FALSE(m_pState->IsExitRequested()) << "not before the screen is black";
	TickFade();
	EXPECT_TRUE(m_pState->IsExitRequested());
	EXPECT_FALSE(m_pState->IsLevelStartPending());
}

TEST_F(APlomSprintScreensTest, TimeupTitleShowsTheAlternativeForLostLivesAndSprintsWithoutMedal)
{
	struct
	{
		const char* m_szCase;
		bool m_bSprint;
		TUINT32 m_uiAwards;
		TINT m_iLives;
		TINT m_iGameType;
		bool m_bAlternative;
	} const aCases[] = {
	    {"time up with lives left", false, 0, 2, AGameStatus::GAMETYPE_MP_NONE, false},
	    {"no lives left", false, 0, 0, AGameStatus::GAMETYPE_MP_NONE, true},
	    {"no lives left in a multiplayer game", false, 0, 0, 1, false},
	    {"a sprint without a medal", true, 0, 2, AGameStatus::GAMETYPE_MP_NONE, true},
	    {"a sprint with a medal", true, APlomSprintSummaryMenu::MEDAL_Silver, 2, AGameStatus::GAMETYPE_MP_NONE, false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		m_oProps.m_sprintLevel = rCase.m_bSprint ? 1 : 0;
		m_oStatus.GetLevelData().m_aPlayerData[0].m_uiAwards = rCase.m_uiAwards;
		// Lives and awards are set in each case, so nothing carries over from the previous one.
		// Zero lives selects the alternative title just outside multiplayer, and a sprint without
		// a medal selects it even with two lives left.
		m_oPlayers.GetPlomData(TUINT8(0))->m_iLives = rCase.m_iLives;
		m_oStatus.SetMultiPlayerGameType(rCase.m_iGameType);
		// The title is chosen when the screen is created, so the properties, awards, lives and
		// game type must be in place before this line.
		const std::unique_ptr<APlomTimeupMenu> pTimeup = Make<APlomTimeupMenu>(kSprintScreensTimeupFile);
		ASSERT_NE(pTimeup, nullptr);
		EXPECT_EQ(Part(pTimeup.get(), APlomTimeupMenu::ID_Title)->IsVisible(), !rCase.m_bAlternative);
		EXPECT_EQ(Part(pTimeup.get(), APlomTimeupMenu::ID_AltTitle)->IsVisible(), rCase.m_bAlternative);
	}
}

TEST_F(APlomSprintScreensTest, TimeupRetryTakesEffectOnceAndRestartsWhenBlack)
{
	APlomTimeupMenu* pTimeup = Open<APlomTimeupMenu>(kSprintScreensTimeupFile);
	ASSERT_NE(pTimeup, nullptr);
	EXPECT_TRUE(m_pState->IsPaused());
	EXPECT_EQ(CategoryPauses(), (std::vector<std::string>{std::to_string(ASoundMap::CATEGORY_INDICES[2]) + " paused"}));
	TickFade();
	EXPECT_FALSE(m_oController->IsFadeDuringPause()) << "faded in";
	// Forgets the pause made on opening, so the later list can hold nothing but the resume made by
	// the retry.
	m_oSound.Clear();

	TXUIControl* pRetry = Part(pTimeup, APlomTimeupMenu::ID_Retry);
	EXPECT_TRUE(pTimeup->OnPress(pRetry, 0));
	EXPECT_TRUE(pTimeup->IsRetrying());
	// Six frames bring the fade partway, not to its end. The alpha kept here would differ below if
	// a second press started the fade afresh.
	m_oController->UpdateFades(UiTest::UI_FRAME_SECONDS * 6);
	const TFLOAT fAlpha = m_oController->GetFadeAlpha(0);
	EXPECT_GT(fAlpha, 0.0f);
	// A second press while the fade runs is taken and changes nothing.
	EXPECT_TRUE(pTimeup->OnPress(pRetry, 0));
	EXPECT_TRUE(pTimeup->OnPress(Part(pTimeup, APlomTimeupMenu::ID_Quit), 0));
	EXPECT_EQ(m_oController->GetFadeAlpha(0), fAlpha) << "the fade goes on from where it was";
	// A single entry proves that the second Retry and the Quit did not resume the sounds again.
	EXPECT_EQ(CategoryPauses(), (std::vector<std::string>{std::to_string(ASoundMap::CATEGORY_INDICES[2]) + " resumed"}));
	EXPECT_FALSE(m_pState->IsLevelStartPending());

	{
		VarenTest::AssertCapture oLevelAsserts;
		// The restart runs inside this call, once the fade is complete, so the assertions it may
		// raise are captured here.
		TickFade();
	}
	EXPECT_TRUE(m_pState->IsLevelStartPending()) << "the level restarted";
	EXPECT_EQ(SprintScreensMenusIn(APlomInGame::Find()), 0);
}

TEST_F(APlomSprintScreensTest, TimeupQuitAsksAndLeavesOnYesOnly)
{
	APlomTimeupMenu* pTimeup = Open<APlomTimeupMenu>(kSprintScreensTimeupFile);
	ASSERT_NE(pTimeup, nullptr);
	TickFade();
	EXPECT_FALSE(pTimeup->OnPress(Part(pTimeup, APlomTimeupMenu::ID_Title), 0));
	EXPECT_TRUE(pTimeup->OnPress(Part(pTimeup, APlomTimeupMenu::ID_Quit), 0));
	auto* pDialog = Varen::TObject::DynamicCast<APlomConfirmationMenu>(TXUI::GetSingleton()->GetTransToScene());
	ASSERT_NE(pDialog, nullptr);
	EXPECT_EQ(pDialog->GetOwner(), pTimeup);
	EXPECT_EQ(pDialog->GetParent(), pTimeup->GetParent()) << "the dialog lives beside the screen";
	EXPECT_EQ(TextOf(pDialog->FindChildControlByID(APlomConfirmationMenu::ID_TITLE)), u"s76");
	EXPECT_EQ(TextOf(pDialog->FindChildControlByID(APlomConfirmationMenu::ID_MESSAGE)), u"s185");
	// The answer is given to the screen directly, as the dialog's owner, without pressing its
	// buttons. No must leave the state untouched, so that the Yes after it is what requests the
	// exit.
	pTimeup->OnConfirm(TFALSE);
	EXPECT_FALSE(m_pState->IsExitRequested());
	m_oSound.Clear();
	pTimeup->OnConfirm(TTRUE);
	// No fade is run between the answer and this check: unlike the game-over's Quit, the exit is
	// requested at once, and the paused sounds are resumed with it.
	EXPECT_TRUE(m_pState->IsExitRequested());
	EXPECT_EQ(CategoryPauses(), (std::vector<std::string>{std::to_string(ASoundMap::CATEGORY_INDICES[2]) + " resumed"}));
}
