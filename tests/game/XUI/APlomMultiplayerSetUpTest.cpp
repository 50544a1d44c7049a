// The turn-based colour choice, the player count, the match type and the arena selection of the
// local multiplayer set-up, on the sample's scene files: picks and their marks, focus moves that
// never land on a picked colour, the pads counted once, the arena carousel's wrap, texts and new
// markers, and the hand-over of an arena in the front end and inside the game.

#include <gtest/gtest.h>

#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUINavButton.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomColourSelectMenu.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMatchOptionsMenu.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMatchTypeMenu.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomNumberPlayersMenu.h"
#include "tests/game/XUI/MultiplayerScenesTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace MultiplayerTest;

namespace {

class APlomMultiplayerSetUpTest : public MultiplayerScenesFixture
{
protected:
	void SetUp() override
	{
		MultiplayerScenesFixture::SetUp();
		LoadLevels({{"MP_Test_Walkways", "MP_Test_Walkways", 1},
		            {"MP_Test_Oneway", "MP_Test_Oneway", 1},
		            {"MP_Coliseum", "MP_Coliseum", 1},
		            {"MP_Tower_of_Power", "MP_Tower_of_Power", 1}});
	}
};

std::u16string SetUpText(TXUIControl* a_pControl)
{
	const TWCHAR* wszText = a_pControl != nullptr ? a_pControl->GetText() : nullptr;
	return wszText != nullptr ? std::u16string(wszText) : std::u16string();
}

} // namespace

TEST(APlomColourSelectMoveTest, UpAndDownSwitchRowsPassingPickedColours)
{
	const TBOOL abAll[7] = {TTRUE, TTRUE, TTRUE, TTRUE, TTRUE, TTRUE, TTRUE};
	const TBOOL abPicked[7] = {TFALSE, TTRUE, TTRUE, TTRUE, TFALSE, TTRUE, TTRUE};
	const TBOOL abBottomGone[7] = {TTRUE, TTRUE, TTRUE, TTRUE, TFALSE, TFALSE, TFALSE};
	const struct
	{
		TINT m_iFrom;
		const TBOOL* m_pbVisible;
		TINT m_iTo;
	} kColourSelectUpDown[] = {
	    {3, abAll, 0}, {0, abAll, 4}, {6, abAll, 2}, {2, abAll, 6},
	    // The button reached was picked: the next one along its row instead.
	    {3, abPicked, 1}, {0, abPicked, 5},
	    // Nothing left below: the focus stays.
	    {1, abBottomGone, 1},
	};
	for (const auto& rCase : kColourSelectUpDown)
		EXPECT_EQ(APlomColourSelectMenu::StepUpDown(rCase.m_iFrom, rCase.m_pbVisible), rCase.m_iTo) << rCase.m_iFrom;
}

TEST_F(APlomMultiplayerSetUpTest, ColourSelectTwoPlayersPickInTurnThenTheArenasOpen)
{
	m_oPlayers.SetNumPlayers(2);
	auto* pMenu = Enter<APlomColourSelectMenu>("colourselect.xur");
	ASSERT_NE(pMenu, nullptr);
	TXUIControl* pLabel = static_cast<TXUIControl*>(pMenu->FindChildElementByID(APlomColourSelectMenu::ID_Label));
	EXPECT_EQ(SetUpText(pLabel), u"CHOOSE COLOR P1");
	ASSERT_EQ(pMenu->GetFocusedButton(), 0);

	// Player 1 picks orange: its mark reads string 173, the prompt moves on, the focus to yellow.
	pMenu->HandleButtonDown(TXUIScene::BUTTON_RIGHT, 0);
	pMenu->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0);
	EXPECT_FALSE(pMenu->GetColourButton(1)->IsVisible());
	EXPECT_TRUE(pMenu->GetChosenMark(1)->IsVisible());
	EXPECT_EQ(SetUpText(pMenu->GetChosenMark(1)), MPString(173));
	EXPECT_EQ(SetUpText(pLabel), u"CHOOSE COLOR P2");
	EXPECT_EQ(pMenu->GetFocusedButton(), 2);
	EXPECT_EQ(pMenu->GetPickingPlayer(), 1);
	EXPECT_EQ(m_oPlayers.GetPlayerColour(0), 5);

	// Left from yellow skips the picked orange; an accept on a picked button hands nothing out.
	pMenu->HandleButtonDown(TXUIScene::BUTTON_LEFT, 0);
	EXPECT_EQ(pMenu->GetFocusedButton(), 0);
	pMenu->OnPress(pMenu->GetColourButton(1), 0);
	EXPECT_EQ(pMenu->GetPickingPlayer(), 1);
	EXPECT_EQ(m_oPlayers.GetPlayerColour(1), 0);

	// Player 2's pick opens the arena selection at once.
	pMenu->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0);
	EXPECT_EQ(m_oPlayers.GetPlayerColour(1), 3);
	Settle();
	ASSERT_NE(Current(), nullptr);
	EXPECT_TRUE(Current()->IsA(&TGetClass(APlomMPLevelSelection)));

	// Back again: every colour is free and player 1 chooses first.
	m_pXUI->PopScene(static_cast<TXUIScene*>(Current()));
	Settle();
	ASSERT_EQ(Current(), pMenu);
	EXPECT_EQ(pMenu->GetPickingPlayer(), 0);
	EXPECT_EQ(SetUpText(pLabel), u"CHOOSE COLOR P1");
	for (TINT j = 0; j < APlomColourSelectMenu::NUM_COLOURS; ++j) {
		EXPECT_TRUE(pMenu->GetColourButton(j)->IsVisible()) << j;
		EXPECT_FALSE(pMenu->GetChosenMark(j)->IsVisible()) << j;
	}
	EXPECT_EQ(m_oPlayers.GetPlayerColour(0), 0);
}

TEST_F(APlomMultiplayerSetUpTest, PlayerCountFollowsThePadsAttachedWhenTheMenuIsMade)
{
	const struct
	{
		TINT m_iPads;
		TBOOL m_abEnabled[3];
		// The focus after a "down" from the last button (2: the four-player one).
		TINT m_iAfterDown;
	} kNumberPlayersCases[] = {{2, {TTRUE, TFALSE, TFALSE}, 0}, {4, {TTRUE, TTRUE, TTRUE}, 0}};
	for (const auto& rCase : kNumberPlayersCases) {
		SCOPED_TRACE(rCase.m_iPads);
		for (TINT iPad = 0; iPad < 4; ++iPad) m_oBackend.m_aSlots[iPad].m_bConnected = iPad < rCase.m_iPads;
		Frames(1);
		auto* pMenu = Enter<APlomNumberPlayersMenu>("numberplayers.xur");
		ASSERT_NE(pMenu, nullptr);
		EXPECT_EQ(pMenu->GetPadCount(), rCase.m_iPads);
		for (TINT i = 0; i < 3; ++i) EXPECT_EQ(pMenu->GetPlayerButton(i)->IsEnabled(), rCase.m_abEnabled[i]) << i;

		pMenu->OnChildSetFocus(pMenu->GetPlayerButton(rCase.m_iPads > 2 ? 2 : 0));
		pMenu->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0);
		EXPECT_TRUE(pMenu->GetPlayerButton(rCase.m_iAfterDown)->IsFocusedState());
		if (rCase.m_iPads <= 2) {
			pMenu->HandleButtonDown(TXUIScene::BUTTON_RIGHT, 0);
			EXPECT_TRUE(pMenu->GetPlayerButton(0)->IsFocusedState());
			// A pad plugged in now counts only for a menu made afresh.
			m_oBackend.m_aSlots[2].m_bConnected = TTRUE;
			Frames(1);
			EXPECT_EQ(pMenu->GetPadCount(), 2);
			EXPECT_FALSE(pMenu->GetPlayerButton(1)->IsEnabled());
		}
		EXPECT_TRUE(pMenu->OnPress(pMenu->GetPlayerButton(0), 0));
		EXPECT_EQ(m_oPlayers.GetNumPlayers(), 2);
		// Leaving backwards sets one player again.
		m_pXUI->PopScene(pMenu);
		Settle();
		EXPECT_EQ(m_oPlayers.GetNumPlayers(), 1);
	}
}

TEST_F(APlomMultiplayerSetUpTest, AMatchTypeInTheFrontEndSetsTheTypeAndOpensTheArenas)
{
	auto* pMenu = Enter<APlomMatchTypeMenu>("matchtype.xur");
	ASSERT_NE(pMenu, nullptr);
	ASSERT_NE(pMenu->GetMatchTypeButton(3), nullptr);
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetMatchTypeButton(2), 0));
	EXPECT_EQ(m_pStatus->GetMultiPlayerGameType(), 2);
	Settle();
	ASSERT_NE(Current(), nullptr);
	EXPECT_TRUE(Current()->IsA(&TGetClass(APlomMPLevelSelection)));
	EXPECT_FALSE(pMenu->OnPress(pMenu->GetBackButton(), 0));
}

TEST_F(APlomMultiplayerSetUpTest, TheSampleMatchOptionsLeadOnToTheMatchTypes)
{
	auto* pOptions = Enter<APlomMatchOptionsMenu>("matchoptions.xur");
	ASSERT_NE(pOptions, nullptr);
	TXUIElement* pTypes = pOptions->GetFocusElement(0);
	ASSERT_TRUE(pTypes != nullptr && pTypes->IsA(&TGetClass(TXUINavButton)));
	// This skin has no button visual to play the press, so its end comes straight away.
	static_cast<TXUINavButton*>(pTypes)->OnPressEnd();
	Settle();
	ASSERT_NE(Current(), nullptr);
	EXPECT_TRUE(Current()->IsA(&TGetClass(APlomMatchTypeMenu)));
}

TEST_F(APlomMultiplayerSetUpTest, ArenaCarouselWrapsAndShowsEachEntrysTexts)
{
	Profile().m_uiMPLevelsUnlocked = 0x1FF;
	auto* pMenu = Enter<APlomMPLevelSelection>(APlomMPLevelSelection::RESOURCE);
	ASSERT_NE(pMenu, nullptr);
	APlomCarouselList* pCarousel = pMenu->GetCarousel();
	ASSERT_NE(pCarousel, nullptr);
	ASSERT_EQ(pCarousel->GetNumItems(), TUINT32(APlomMPLevelSelection::NUM_LEVELS));
	EXPECT_EQ(SetUpText(pMenu->GetTitleText()), MPString(154));
	EXPECT_EQ(SetUpText(pMenu->GetDescriptionText()), MPString(403));

	// Left on the first entry wraps to the last, right on the last back to the first.
	pMenu->HandleButtonDown(TXUIScene::BUTTON_LEFT, 0);
	EXPECT_EQ(pCarousel->GetFocussedItem(), 8);
	EXPECT_EQ(SetUpText(pMenu->GetTitleText()), MPString(160));
	Frames(90);
	pMenu->HandleButtonDown(TXUIScene::BUTTON_RIGHT, 0);
	EXPECT_EQ(pCarousel->GetFocussedItem(), 0);

	const struct
	{
		TINT m_iEntry;
		int m_iName;
		int m_iDescription;
	} kArenaTexts[] = {{7, 156, 404}, {1, 154, 405}, {4, 155, 405}};
	for (const auto& rCase : kArenaTexts) {
		pMenu->UpdateTexts(rCase.m_iEntry);
		EXPECT_EQ(SetUpText(pMenu->GetTitleText()), MPString(rCase.m_iName)) << rCase.m_iEntry;
		EXPECT_EQ(SetUpText(pMenu->GetDescriptionText()), MPString(rCase.m_iDescription)) << rCase.m_iEntry;
	}
	EXPECT_STREQ(APlomMPLevelSelection::s_aArenas[7].m_szFileName, "MP_Coliseum");
	EXPECT_EQ(APlomMPLevelSelection::s_aArenas[7].m_iGameType, 2);
}

TEST_F(APlomMultiplayerSetUpTest, ANewArenasMarkerIsRevealedOnceAndItsStartClearsTheNewBit)
{
	Profile().m_uiMPLevelsUnlocked = 0x1FF;
	Profile().m_uiNewFlagsExtended = 1u << 3;
	Profile().m_uiRevealFlagsExtended = 1u << 3;
	AXUIState* pState = PushMenuState();
	auto* pMenu = Enter<APlomMPLevelSelection>(APlomMPLevelSelection::RESOURCE);
	ASSERT_NE(pMenu, nullptr);
	EXPECT_FALSE(pMenu->GetNewMarker()->IsVisible());

	pMenu->UpdateTexts(3);
	EXPECT_TRUE(pMenu->GetNewMarker()->IsVisible());
	EXPECT_EQ(Profile().m_uiRevealFlagsExtended, 0u);
	EXPECT_EQ(Profile().m_uiNewFlagsExtended, 1u << 3);
	// Once revealed, the marker follows the new bit.
	pMenu->UpdateTexts(4);
	EXPECT_FALSE(pMenu->GetNewMarker()->IsVisible());
	pMenu->UpdateTexts(3);
	EXPECT_TRUE(pMenu->GetNewMarker()->IsVisible());

	// The selection on entry 3 clears its new bit and hands the arena to the menu state.
	pMenu->GetCarousel()->SetFocussedItem(3);
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSelection(), 0));
	EXPECT_EQ(Profile().m_uiNewFlagsExtended, 0u);
	EXPECT_STREQ(pState->GetLevelNameToLoad(), "MP_Test_Oneway");
	EXPECT_EQ(pState->GetLevelIndexToLoad(), 3);
	EXPECT_EQ(pState->GetExitAction(), APlomMPLevelSelection::EXIT_LOAD_LEVEL);
	EXPECT_EQ(m_pStatus->GetMultiPlayerGameType(), 0);
	EXPECT_EQ(m_pStatus->GetLevelMode(), 0);
}

TEST_F(APlomMultiplayerSetUpTest, ALockedArenaPulsesAndInTheGameTheInGameStateTakesTheArena)
{
	Profile().m_uiMPLevelsUnlocked = 1u << 7;
	AInGameState* pInGame = new AInGameState;
	ASSERT_TRUE((*m_pController)->PushState(pInGame));
	auto* pMenu = Enter<APlomMPLevelSelection>(APlomMPLevelSelection::RESOURCE, TTRUE);
	ASSERT_NE(pMenu, nullptr);
	ASSERT_EQ(std::u16string(APlomMPLevelSelection::TopLevelSceneID()), u"InGame");

	// Entry 0 is locked: nothing starts.
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSelection(), 0));
	EXPECT_FALSE(pInGame->IsNextLevelRequested());

	pMenu->GetCarousel()->SetFocussedItem(7);
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSelection(), 0));
	EXPECT_TRUE(pInGame->IsNextLevelRequested());
	EXPECT_STREQ(pInGame->GetNextLevelName(), "MP_Coliseum");
	EXPECT_EQ(pInGame->GetNextLevelIndex(), 7);
	EXPECT_EQ(m_pStatus->GetMultiPlayerGameType(), 2);

	// An entry outside the table starts nothing.
	VarenTest::AssertCapture oOutside;
	EXPECT_FALSE(pMenu->StartLevel(APlomMPLevelSelection::NUM_LEVELS));
}

TEST_F(APlomMultiplayerSetUpTest, AnUnlockedArenaMissingFromTheLevelTableIsLocked)
{
	LoadLevels({{"MP_Test_Walkways", "MP_Test_Walkways", 1}});
	Profile().m_uiMPLevelsUnlocked = 0x1FF;
	AXUIState* pState = PushMenuState();
	auto* pMenu = Enter<APlomMPLevelSelection>(APlomMPLevelSelection::RESOURCE);
	ASSERT_NE(pMenu, nullptr);

	pMenu->GetCarousel()->SetFocussedItem(7);
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSelection(), 0));
	EXPECT_EQ(pState->GetExitAction(), AXUIState::EXITACTION_None);
	EXPECT_EQ(pState->GetLevelNameToLoad(), nullptr);

	pMenu->GetCarousel()->SetFocussedItem(1);
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSelection(), 0));
	EXPECT_STREQ(pState->GetLevelNameToLoad(), "MP_Test_Walkways");
	EXPECT_EQ(pState->GetExitAction(), APlomMPLevelSelection::EXIT_LOAD_LEVEL);
}

TEST_F(APlomMultiplayerSetUpTest, AMatchTypeInTheGameRestartsTheLevelAndDropsTheMenusBelow)
{
	AInGameState* pInGame = new AInGameState;
	ASSERT_TRUE((*m_pController)->PushState(pInGame));
	auto* pMenu = Enter<APlomMatchTypeMenu>("matchtype.xur", TTRUE);
	ASSERT_NE(pMenu, nullptr);
	TXUIScene* pInGameRoot = pMenu->GetParentScene();
	ASSERT_NE(pInGameRoot, nullptr);
	const TXUIScene* pBelow = m_pStart;
	ASSERT_EQ(pMenu->GetBackScene(), pBelow);

	EXPECT_TRUE(pMenu->OnPress(pMenu->GetMatchTypeButton(1), 0));
	EXPECT_EQ(m_pStatus->GetMultiPlayerGameType(), 1);
	EXPECT_TRUE(pMenu->IsRestarting());
	// The scene below, no heads-up display, is gone; nothing is left to go back to.
	EXPECT_EQ(pMenu->GetBackScene(), nullptr);
	for (T2GUIElement* pChild = pInGameRoot->GetFirstChild(); pChild != nullptr; pChild = pInGameRoot->GetNextChild(pChild))
		EXPECT_NE(static_cast<const void*>(pChild), static_cast<const void*>(pBelow));
	m_pStart = nullptr;
}
