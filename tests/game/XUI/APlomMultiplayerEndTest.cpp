// The multiplayer end pages hosted in the in-game root over scene files written with the UI
// driver: the results table's rows, medals and layout by player count, ties, the freeze of play
// and music; the game-over page's restart after its fade (back chain deleted, root popped, page
// gone) and its quit confirmation; pages whose scene files lack their parts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/GUI/AGUIManager.h"
#include "game/Sound/ASoundMap.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomMultiplayerGameOver.h"
#include "game/XUI/InGame/APlomMultiplayerScoreMenu.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/game/XUI/HudMeterTestScenes.h"
#include "tests/game/XUI/MultiPlayerHudTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using HudLivesTest::SceneFile;
using HudLivesTest::TextOf;
using UiTest::UiDriver;
using VarenFormats::XURBlockSpec;

namespace {

// Checks the multiplayer results and game-over pages by opening them in the in-game root, as play
// would. The fixture writes the scene files first, then loads them and builds the game, ranks and
// locale for a player count. Tests set colours and points before opening a page, since the rows
// are read as soon as it is shown. Open ticks the UI until the root is active and returns the page
// found among its children. Restarting and answering a dialog also depend on screen fades, which
// the tests advance by hand beside the UI.
const std::string kMPEndScoreFile = "multiplayerscoremenu.xur";
const std::string kMPEndGameOverFile = "mpgameover.xur";
const std::string kMPEndBareFile = "mpbare.xur";

// Scenes deleted from a page's back chain count themselves.
int s_iMPEndDeletedBackScenes = 0;

class MPEndBackScene : public Varen::TXUIScene
{
public:
	~MPEndBackScene() override { ++s_iMPEndDeletedBackScenes; }
};

// Named frames ten frames apart, each with the command, and a width timeline over a named child up to
// past the last one.
void MPEndAnimate(UiDriver& a_rDriver, XURBlockSpec& a_rBlock, const std::vector<std::u16string>& a_rvecFrames,
                  const std::u16string& a_strChild, const std::string& a_strFile, uint8_t a_uiCommand = 0)
{
	uint32_t uiFrame = 10;
	for (const std::u16string& rName : a_rvecFrames) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rDriver.S(rName, a_strFile);
		oFrame.m_uiFrame = uiFrame;
		oFrame.m_uiCommand = a_uiCommand;
		a_rBlock.m_vecNamedFrames.push_back(oFrame);
		uiFrame += 10;
	}
	// With three names the frames lie at 10, 20 and 30 and uiFrame ends at 40, so the width has
	// keys at 0 and 40 and the timeline runs on past the last name.
	VarenFormats::XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = a_rDriver.S(a_strChild, a_strFile);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	for (uint32_t uiKey : {0u, uiFrame}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiKey;
		oKey.m_oValues.Float(float(uiKey));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	a_rBlock.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
}

std::string MPEndFrameName(const Varen::TXUITimelineControl* a_pTimeline)
{
	const Varen::TXUITimelineControl::NamedFrame* pFrame = a_pTimeline != nullptr ? a_pTimeline->GetCurrentFrame() : nullptr;
	// No timeline, no current frame and a frame without a name all read as an empty string, so a
	// comparison with an expected name fails cleanly.
	if (pFrame == nullptr || pFrame->m_wszName == nullptr) return "";
	const std::u16string str(pFrame->m_wszName);
	// Narrows each character on its own, which is enough for the plain ASCII frame names used
	// here.
	return std::string(str.begin(), str.end());
}

// One row of the results as shown: name, points, the swatch's colour and the two opacities.
struct MPEndRow
{
	std::u16string m_strName;
	std::u16string m_strPoints;
	TUINT32 m_uiColour;
	float m_fNameOpacity;
	float m_fPointsOpacity;
};

class APlomMultiplayerEndTest : public testing::Test
{
protected:
	void Load(TINT a_iPlayers)
	{
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		// The files must be written before the driver loads them. The game is built before the
		// ranks and the locale, and TearDown releases them in the opposite order.
		WriteFiles();
		ASSERT_TRUE(m_oDriver.Load());
		m_pGame = std::make_unique<HudMeterTest::HudMeterGame>(a_iPlayers);
		m_pRanks = std::make_unique<MultiPlayerHudTest::MpHudRankPlayers>(a_iPlayers);
		m_pLocale = std::make_unique<MultiPlayerHudTest::MpHudLocale>();
		// The player count alone is not relied on; the level is marked as multiplayer before a
		// page opens.
		m_pGame->Status().GetLevelData().m_bMultiplayer = TTRUE;
	}
	void TearDown() override
	{
		// Done here rather than left to the destructors, so the three go while the driver,
		// recorders and services are all still standing.
		m_pLocale.reset();
		m_pRanks.reset();
		m_pGame.reset();
	}

	void WriteFiles()
	{
		// All three frames are written with command 0, so a stop found on one of them later was
		// put there by the menu.
		m_oDriver.AddSkinVisual(u"MPEndCount", {{u"2P", 10, 0, u""}, {u"3P", 20, 0, u""}, {u"4P", 30, 0, u""}});
		// The medals are a group with a timeline of its own inside the visual, separate from the
		// visual's standard frames. The body image is there to give that timeline a child to
		// animate.
		XURBlockSpec oMedals = m_oDriver.Element(u"XuiGroup", u"Medals", {0.0f, 0.0f, 20.0f, 20.0f}, {UiDriver::Absent()},
		                                         {m_oDriver.Element(u"XuiImage", u"MedalsBody", {}, {UiDriver::Absent()},
		                                                            {}, UiTest::UI_SKIN_FILE)},
		                                         UiTest::UI_SKIN_FILE);
		MPEndAnimate(m_oDriver, oMedals, {u"Bronze", u"Silver", u"Gold"}, u"MedalsBody", UiTest::UI_SKIN_FILE, 1);
		m_oDriver.AddSkinVisual(u"MPEndMedal", UiDriver::StandardFrames(), {oMedals});

		SceneFile oRoot(m_oDriver, "ingame.xur");
		std::vector<XURBlockSpec> vecRoot;
		for (const char16_t* wszPart :
		     {u"Part1", u"Part2", u"Part3", u"Part4", u"Anchor", u"Trail3", u"Trail2", u"Trail1", u"Trail0"})
			vecRoot.push_back(oRoot.Control(wszPart));
		oRoot.AddScene(u"InGame", u"APlomInGame", u"", std::move(vecRoot));

		// The results: element 6 counts the players, rows 3 to 0 from id 7 up, medals 23 to 25.
		SceneFile oScore(m_oDriver, kMPEndScoreFile);
		std::vector<XURBlockSpec> vecScore;
		// Ids follow the order of the elements, so PadTo adds spare controls until the next one
		// pushed gets the wanted id. Adding or dropping an element without a pad after it shifts
		// the ids that follow.
		oScore.PadTo(vecScore, APlomMultiplayerScoreMenu::ID_PlayerCount);
		vecScore.push_back(oScore.Control(u"PlayerCount", u"MPEndCount"));
		// Goes from the last row to the first because the lower rows have the lower ids and
		// padding can only move forward.
		for (TINT iRow = APlomMultiplayerScoreMenu::NUMROWS - 1; iRow >= 0; --iRow) {
			const APlomMultiplayerScoreMenu::RowIds& rIds = APlomMultiplayerScoreMenu::s_aRowIds[iRow];
			const std::u16string strRow = SceneFile::Number(iRow);
			oScore.PadTo(vecScore, rIds.m_iPoints);
			vecScore.push_back(oScore.Control(u"Points" + strRow));
			// Pushed right after the points without a pad, so the swatch takes the next id.
			vecScore.push_back(oScore.Figure(u"Swatch" + strRow));
			oScore.PadTo(vecScore, rIds.m_iName);
			vecScore.push_back(oScore.Control(u"Name" + strRow));
		}
		// No pad is needed: the medals take the three ids right after row 0's name, the last
		// element the loop pushed.
		for (const char16_t* wszMedal : {u"Medal1", u"Medal2", u"Medal3"})
			vecScore.push_back(oScore.Control(wszMedal, u"MPEndMedal"));
		UiTest::UiControlProps oProps;
		oProps.m_strClassOverride = u"APlomMultiplayerScoreMenu";
		// Built by hand instead of with the AddScene helper, because the scene block needs named
		// frames of its own for the layouts by player count.
		XURBlockSpec oScene = m_oDriver.Control(u"XuiScene", u"MultiplayerScore", {0.0f, 0.0f, 800.0f, 600.0f}, oProps,
		                                        {}, std::move(vecScore), kMPEndScoreFile);
		// The layout timeline needs a child to animate and uses the first padding control, so the
		// file must keep at least one pad.
		MPEndAnimate(m_oDriver, oScene, {u"2Player", u"3Player", u"4Player"}, u"Pad1", kMPEndScoreFile, 1);
		m_oDriver.AddScene(oScene, kMPEndScoreFile);

		SceneFile oGameOver(m_oDriver, kMPEndGameOverFile);
		std::vector<XURBlockSpec> vecGameOver;
		// Quit is written before Restart because its id is the lower one.
		oGameOver.PadTo(vecGameOver, APlomMultiplayerGameOver::ID_Quit);
		vecGameOver.push_back(oGameOver.Control(u"Quit"));
		oGameOver.PadTo(vecGameOver, APlomMultiplayerGameOver::ID_Restart);
		vecGameOver.push_back(oGameOver.Control(u"Restart"));
		oGameOver.AddScene(u"MultiplayerGameOver", u"APlomMultiplayerGameOver", u"", std::move(vecGameOver));

		// Both pages without any of their parts.
		SceneFile oBare(m_oDriver, kMPEndBareFile);
		// Each scene holds one control that neither page looks for, which leaves every part they
		// want missing.
		oBare.AddScene(u"BareScore", u"APlomMultiplayerScoreMenu", u"", {oBare.Control(u"Other")});
		oBare.AddScene(u"BareGameOver", u"APlomMultiplayerGameOver", u"", {oBare.Control(u"Other")});

		SceneFile oDialog(m_oDriver, "confirmation.xur");
		std::vector<XURBlockSpec> vecDialog;
		vecDialog.push_back(oDialog.Control(u"Back"));
		oDialog.PadTo(vecDialog, APlomConfirmationMenu::ID_NO);
		// No, Yes, Title and Message take consecutive ids from ID_NO on, so their order here is
		// fixed.
		for (const char16_t* wszPart : {u"No", u"Yes", u"Title", u"Message"}) vecDialog.push_back(oDialog.Control(wszPart));
		oDialog.AddScene(u"Confirmation", u"APlomConfirmationMenu", u"", std::move(vecDialog));
	}

	void SetPoints(const std::vector<TINT>& a_rvecPoints)
	{
		// Writes the points straight into the level data, so these are totals and not differences.
		// The ranks are computed only once all are in, as the results table is built from them.
		for (size_t i = 0; i < a_rvecPoints.size(); ++i) m_pGame->Status().GetLevelData().m_aPlayerData[i].m_iPoints = a_rvecPoints[i];
		m_pGame->Status().ComputeRanks();
	}
	// The root opens the page of that file as the in-game state does; the page once shown.
	template <class T>
	T* Open(const std::string& a_strFile)
	{
		APlomInGame* pRoot = APlomInGame::Find();
		EXPECT_NE(pRoot, nullptr);
		if (pRoot == nullptr) return nullptr;
		pRoot->OpenEndMenu(a_strFile.c_str());
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		// The root, not the page, becomes the active scene, and the page is one of its children.
		// The wait ends after 120 ticks, so a root that never becomes active is reported by the
		// check below instead of hanging the test.
		for (int i = 0; i < 120 && pXUI->GetActiveScene() != pRoot; ++i) m_oDriver.Tick();
		EXPECT_EQ(pXUI->GetActiveScene(), pRoot);
		for (Varen::T2GUIElement* pChild = pRoot->GetFirstChild(); pChild != nullptr; pChild = pRoot->GetNextChild(pChild))
			if (T* pPage = dynamic_cast<T*>(pChild)) return pPage;
		return nullptr;
	}
	MPEndRow Row(APlomMultiplayerScoreMenu* a_pMenu, TINT a_iRow)
	{
		// Needs the full results file, where each row has a name, points and a figure for a
		// swatch; the parts are used without a check. The ids come from the menu's own table, so
		// the row is found the way the scene was written.
		const APlomMultiplayerScoreMenu::RowIds& rIds = APlomMultiplayerScoreMenu::s_aRowIds[a_iRow];
		Varen::TXUIElement* pName = a_pMenu->FindChildElementByID(rIds.m_iName);
		Varen::TXUIElement* pPoints = a_pMenu->FindChildElementByID(rIds.m_iPoints);
		auto* pSwatch = static_cast<Varen::TXUIFigure*>(a_pMenu->FindChildElementByID(rIds.m_iSwatch));
		return {TextOf(pName), TextOf(pPoints), pSwatch->GetFillColour(), pName->GetFlags_Opacity(),
		        pPoints->GetFlags_Opacity()};
	}
	// Tests name a colour by its number and get the expected value from the paint lookup, so no
	// colour values are written out here.
	static TUINT32 Colour(TINT a_iColour) { return APlomColourComponent::GetPaintARGB(TUINT(a_iColour)); }
	void SetColours(const std::vector<TINT>& a_rvecColours)
	{
		for (size_t i = 0; i < a_rvecColours.size(); ++i)
			APlayerManager::GetSingleton()->GetPlomData(TUINT8(i))->m_iColour = a_rvecColours[i];
	}
	AInGameState* State() { return AInGameState::GetCurrent(); }
	void Answer(APlomConfirmationMenu* a_pDialog, TBOOL a_bYes)
	{
		// The press only starts the answer. It stays pending for some frames, so the fades and the
		// UI are advanced together until it has been dealt with, for at most 60 frames.
		a_pDialog->OnPress(a_bYes ? a_pDialog->GetYesButton() : a_pDialog->GetNoButton(), 0);
		for (int i = 0; i < 60 && a_pDialog->IsAnswerPending(); ++i) {
			AGameStateController::GetSingleton()->UpdateFades(UiTest::UI_FRAME_SECONDS);
			m_oDriver.Tick();
		}
	}
	// The newest dialog beside the page, once its opening has played.
	APlomConfirmationMenu* AwaitDialog(APlomMultiplayerGameOver* a_pPage)
	{
		m_oDriver.Tick(30);
		Varen::T2GUIElement* pParent = a_pPage->GetParent();
		APlomConfirmationMenu* pNewest = nullptr;
		// The dialog is a sibling of the page, not its child. The search goes on to the last
		// match, because a dialog from an earlier question may still be among the children.
		for (Varen::T2GUIElement* pChild = pParent->GetFirstChild(); pChild != nullptr; pChild = pParent->GetNextChild(pChild))
			if (auto* pDialog = dynamic_cast<APlomConfirmationMenu*>(pChild)) pNewest = pDialog;
		return pNewest;
	}

	// Declared first, so it is built before the other members and destroyed after them, and log
	// output from their construction and destruction is captured too.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	SoundTest::SoundRecorder m_oSound;
	SoundTest::MusicRecorder m_oMusic;
	AGUIManager m_oGUI;
	VarenTest::FakeServices m_oServices;
	std::unique_ptr<HudMeterTest::HudMeterGame> m_pGame;
	std::unique_ptr<MultiPlayerHudTest::MpHudRankPlayers> m_pRanks;
	std::unique_ptr<MultiPlayerHudTest::MpHudLocale> m_pLocale;
};

} // namespace

TEST_F(APlomMultiplayerEndTest, TwoPlayersHideTheLowerRowsAndTheThirdMedalAndTakeTheTwoPlayerLayout)
{
	Load(2);
	// The colours differ from the row order, so a swatch that followed the row instead of the
	// player would show.
	SetColours({4, 3});
	SetPoints({120, 340});
	APlomMultiplayerScoreMenu* pMenu = Open<APlomMultiplayerScoreMenu>(kMPEndScoreFile);
	ASSERT_NE(pMenu, nullptr);

	// Player 1 has 340 and so takes the top row with the name s174 and colour 3; player 0 follows
	// with 120, s173 and colour 4.
	const MPEndRow aExpected[] = {
	    {u"s174", u"340", Colour(3), 1.0f, 1.0f},
	    {u"s173", u"120", Colour(4), 1.0f, 1.0f},
	};
	for (TINT iRow = 0; iRow < 2; ++iRow) {
		SCOPED_TRACE(iRow);
		const MPEndRow oRow = Row(pMenu, iRow);
		EXPECT_EQ(oRow.m_strName, aExpected[iRow].m_strName);
		EXPECT_EQ(oRow.m_strPoints, aExpected[iRow].m_strPoints);
		EXPECT_EQ(oRow.m_uiColour, aExpected[iRow].m_uiColour);
		EXPECT_FLOAT_EQ(oRow.m_fNameOpacity, 1.0f);
		EXPECT_FLOAT_EQ(oRow.m_fPointsOpacity, 1.0f);
	}
	// Unused rows are hidden by opacity and stay in the scene, so their elements can still be
	// looked up.
	for (TINT iRow = 2; iRow < APlomMultiplayerScoreMenu::NUMROWS; ++iRow) {
		EXPECT_FLOAT_EQ(Row(pMenu, iRow).m_fNameOpacity, 0.0f) << iRow;
		EXPECT_FLOAT_EQ(Row(pMenu, iRow).m_fPointsOpacity, 0.0f) << iRow;
	}
	EXPECT_FLOAT_EQ(pMenu->GetMedal(2)->GetFlags_Opacity(), 0.0f);
	EXPECT_FLOAT_EQ(pMenu->GetMedal(1)->GetFlags_Opacity(), 1.0f);
	EXPECT_EQ(MPEndFrameName(pMenu->GetTimelineControl()), "2Player");

	// The count element plays on and stops at its frame for two players only.
	auto* pCount = static_cast<Varen::TXUIControl*>(pMenu->FindChildElementByID(APlomMultiplayerScoreMenu::ID_PlayerCount));
	Varen::TXUITimelineControl* pCountTimeline = static_cast<Varen::TXUIVisual*>(pCount->GetVisual())->GetTimelineControl();
	// The file gave both frames the same command, so the stop on 2P is the menu's change, while 3P
	// still plays on.
	EXPECT_EQ(pCountTimeline->FindNamedFrame(u"2P")->m_uiCommand, Varen::TXUITimelineControl::COMMAND_STOP);
	EXPECT_EQ(pCountTimeline->FindNamedFrame(u"3P")->m_uiCommand, Varen::TXUITimelineControl::COMMAND_PLAY);

	// The first place's medal shows gold.
	auto* pGold = static_cast<Varen::TXUIControl*>(pMenu->GetMedal(0));
	// The medal's state is on the group inside the control's visual, so that group's timeline is
	// read and not the visual's own.
	auto* pMedals = static_cast<Varen::TXUIGroup*>(pGold->GetVisual()->FindChildElement(u"Medals"));
	EXPECT_EQ(MPEndFrameName(pMedals->GetTimelineControl()), "Gold");
}

TEST_F(APlomMultiplayerEndTest, FourPlayersFillEveryRowAndTiesKeepTheRankRecordsOrder)
{
	Load(4);
	SetColours({4, 3, 2, 6});
	SetPoints({50, 80, 80, 10});
	APlomMultiplayerScoreMenu* pMenu = Open<APlomMultiplayerScoreMenu>(kMPEndScoreFile);
	ASSERT_NE(pMenu, nullptr);
	// Players 1 and 2 tie at 80 and keep their player order, s174 before s175. Player 0 with 50
	// and player 3 with 10 follow.
	const MPEndRow aExpected[] = {
	    {u"s174", u"80", Colour(3), 1.0f, 1.0f},
	    {u"s175", u"80", Colour(2), 1.0f, 1.0f},
	    {u"s173", u"50", Colour(4), 1.0f, 1.0f},
	    {u"s176", u"10", Colour(6), 1.0f, 1.0f},
	};
	for (TINT iRow = 0; iRow < APlomMultiplayerScoreMenu::NUMROWS; ++iRow) {
		SCOPED_TRACE(iRow);
		const MPEndRow oRow = Row(pMenu, iRow);
		EXPECT_EQ(oRow.m_strName, aExpected[iRow].m_strName);
		EXPECT_EQ(oRow.m_strPoints, aExpected[iRow].m_strPoints);
		// The text the menu keeps for the row must match what the label shows.
		EXPECT_EQ(std::u16string(pMenu->GetPointsText(iRow)), aExpected[iRow].m_strPoints);
		EXPECT_EQ(oRow.m_uiColour, aExpected[iRow].m_uiColour);
		EXPECT_FLOAT_EQ(oRow.m_fNameOpacity, 1.0f);
		EXPECT_FLOAT_EQ(oRow.m_fPointsOpacity, 1.0f);
	}
	EXPECT_FLOAT_EQ(pMenu->GetMedal(2)->GetFlags_Opacity(), 1.0f);
	EXPECT_EQ(MPEndFrameName(pMenu->GetTimelineControl()), "4Player");
}

TEST_F(APlomMultiplayerEndTest, TheResultsFreezePlayAndCrossTheMusicToItsMix)
{
	Load(3);
	SetPoints({1, 2, 3});
	// Drops the music calls made while loading, so the comparison below sees only what opening the
	// page did.
	m_oMusic.Take();
	APlomMultiplayerScoreMenu* pMenu = Open<APlomMultiplayerScoreMenu>(kMPEndScoreFile);
	ASSERT_NE(pMenu, nullptr);
	EXPECT_TRUE(State()->IsPaused());
	EXPECT_EQ(m_oMusic.Take(), std::vector<std::string>{"snapshot vistacam"});
	const auto vecPauses = m_oSound.Calls(SoundTest::SoundRecorder::OP_CATEGORYPAUSE);
	// The sound recorder was not emptied beforehand, so this is the only category pause in the
	// whole test.
	ASSERT_EQ(vecPauses.size(), 1u);
	EXPECT_EQ(vecPauses[0].m_iCategory, ASoundMap::CATEGORY_INDICES[APlomMultiplayerScoreMenu::SOUND_CATEGORY_INGAME]);
	EXPECT_TRUE(vecPauses[0].m_bFlag);
	EXPECT_EQ(MPEndFrameName(pMenu->GetTimelineControl()), "3Player");
	// Row 3 is the fourth row, the one left over with three players.
	EXPECT_FLOAT_EQ(Row(pMenu, 3).m_fNameOpacity, 0.0f);
}

TEST_F(APlomMultiplayerEndTest, PlayAgainFadesThenRestartsDeletingTheBackChainAndLeaves)
{
	Load(2);
	APlomMultiplayerGameOver* pPage = Open<APlomMultiplayerGameOver>(kMPEndGameOverFile);
	ASSERT_NE(pPage, nullptr);
	ASSERT_NE(pPage->GetRestart(), nullptr);
	APlomInGame* pRoot = APlomInGame::Find();
	// The counter is static and outlives a test, so it is reset before the chain is built.
	s_iMPEndDeletedBackScenes = 0;
	// A chain of two behind the page. Nothing here deletes them: the restart must, and the count
	// of 2 below shows that it followed the chain past the first scene.
	auto* pBehind = new MPEndBackScene;
	pBehind->SetBackScene(new MPEndBackScene);
	pPage->SetBackScene(pBehind);

	EXPECT_TRUE(pPage->OnPress(pPage->GetRestart(), 0));
	AGameStateController* pStates = AGameStateController::GetSingleton();
	// Play is paused under the page, so the fade has to be allowed to run during the pause; the
	// flag must be off again after the restart.
	EXPECT_TRUE(pStates->IsFadeDuringPause());
	EXPECT_TRUE(pStates->IsFadingOut(0));
	// Ticks the UI without advancing the fade, so the screen cannot be black yet and the restart
	// must still wait.
	m_oDriver.Tick();
	EXPECT_FALSE(State()->IsLevelStartPending()) << "nothing before the screen is black";
	EXPECT_EQ(s_iMPEndDeletedBackScenes, 0);
	{
		// The players' restart finds no start points in a level without data.
		VarenTest::AssertCapture oLevelAsserts;
		// Ends as soon as the back chain is deleted, which shows the restart has happened, or
		// after 60 frames if it never does.
		for (int i = 0; i < 60 && s_iMPEndDeletedBackScenes == 0; ++i) {
			pStates->UpdateFades(UiTest::UI_FRAME_SECONDS);
			m_oDriver.Tick();
		}
	}
	EXPECT_TRUE(State()->IsLevelStartPending());
	EXPECT_EQ(s_iMPEndDeletedBackScenes, 2);
	EXPECT_FALSE(pStates->IsFadeDuringPause());
	for (Varen::T2GUIElement* pChild = pRoot->GetFirstChild(); pChild != nullptr; pChild = pRoot->GetNextChild(pChild))
		EXPECT_EQ(dynamic_cast<APlomMultiplayerGameOver*>(pChild), nullptr) << "the page is gone";
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetTransBackFromScene(), pRoot) << "the root is popped";
}

TEST_F(APlomMultiplayerEndTest, QuitAsksFirstAndOnlyYesRequestsTheExit)
{
	Load(2);
	APlomMultiplayerGameOver* pPage = Open<APlomMultiplayerGameOver>(kMPEndGameOverFile);
	ASSERT_NE(pPage, nullptr);
	ASSERT_NE(pPage->GetQuit(), nullptr);
	EXPECT_TRUE(pPage->OnPress(pPage->GetQuit(), 0));
	APlomConfirmationMenu* pDialog = AwaitDialog(pPage);
	ASSERT_NE(pDialog, nullptr);
	// The page is the dialog's back scene, so answering No leads back to it.
	EXPECT_EQ(pDialog->GetBackScene(), pPage);
	Answer(pDialog, TFALSE);
	EXPECT_FALSE(State()->IsExitRequested());
	EXPECT_FALSE(pPage->IsRestarting());
	// No closes the question.
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetTransBackFromScene(), pDialog);
	// The dialog's way out must finish before Quit is pressed again, so the second question does
	// not start in the middle of that transition.
	for (int i = 0; i < 120 && Varen::TXUI::GetSingleton()->GetTransBackFromScene() != nullptr; ++i) m_oDriver.Tick();

	EXPECT_TRUE(pPage->OnPress(pPage->GetQuit(), 0));
	pDialog = AwaitDialog(pPage);
	ASSERT_NE(pDialog, nullptr);
	Answer(pDialog, TTRUE);
	// Yes only leaves a request with the game state; the test does not carry out the exit.
	EXPECT_TRUE(State()->IsExitRequested());
}

TEST_F(APlomMultiplayerEndTest, PagesWithoutTheirPartsDoNothingWithThem)
{
	Load(4);
	SetPoints({1, 2, 3, 4});
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	{
		// The results page asserts on its first missing medal, so its creation is captured. The
		// game-over page below is created outside any capture.
		VarenTest::AssertCapture oAsserts;
		auto* pScore = HudLivesTest::CreateScene<APlomMultiplayerScoreMenu>(kMPEndBareFile, u"BareScore");
		ASSERT_NE(pScore, nullptr);
		EXPECT_TRUE(oAsserts.Saw("m_apMedals[ 0 ]"));
		EXPECT_EQ(pScore->GetMedal(0), nullptr);
		// Created directly and not hosted in the root, so the test owns the page and deletes it.
		delete pScore;
	}
	auto* pGameOver = HudLivesTest::CreateScene<APlomMultiplayerGameOver>(kMPEndBareFile, u"BareGameOver");
	ASSERT_NE(pGameOver, nullptr);
	EXPECT_EQ(pGameOver->GetRestart(), nullptr);
	auto* pOther = static_cast<Varen::TXUIControl*>(pGameOver->FindChildControl(u"Other"));
	// A press on a control the page does not know is reported as not handled.
	EXPECT_FALSE(pGameOver->OnPress(pOther, 0));
	// With no restart begun, a tick must not start one.
	pGameOver->Tick(UiTest::UI_FRAME_SECONDS);
	EXPECT_FALSE(pGameOver->IsRestarting());
	EXPECT_EQ(pXUI->GetActiveScene(), nullptr);
	delete pGameOver;
}
