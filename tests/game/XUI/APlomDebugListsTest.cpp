// The development menus' lists and the debug level selection: what each list type shows and
// stores, the debug menu's list types, unlocks and music-tester flag, the player count, the game
// type (the count itself is no type) and where a press on the level list leads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/XUI/FrontEnd/APlomDebugLevelSelectMenu.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugLevelSelect.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugMPMode.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugMenuList.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugNumberPlayers.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"
#include "tests/game/XUI/MultiplayerScenesTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/sampledata/SampleLevelTable.h"

using namespace Varen;
using namespace MultiplayerTest;

namespace {

using DebugList = APlomDebugLevelSelect;

// The list type and the music-tester flag are static and outlive a test. The fixture saves the
// type and puts it back, and clears the flag, so that no test depends on which ran before it.
class APlomDebugListsTest : public MultiplayerScenesFixture
{
protected:
	void SetUp() override
	{
		MultiplayerScenesFixture::SetUp();
		m_eSavedType = DebugList::s_eListType;
	}
	void TearDown() override
	{
		DebugList::s_eListType = m_eSavedType;
		APlomDebugMenuList::s_bMusicTester = TFALSE;
		MultiplayerScenesFixture::TearDown();
	}

	DebugList::LISTTYPE m_eSavedType = DebugList::LISTTYPE_STORY;
};

// Cuts each wide character down to one char, which suits the plain ASCII level names used here. A
// null text gives an empty string, so an item that does not exist compares equal to "".
std::string DebugListsNarrow(const TWCHAR* a_wszText)
{
	std::string str;
	for (; a_wszText != nullptr && *a_wszText != 0; ++a_wszText) str += char(*a_wszText);
	return str;
}

} // namespace

// The name, the stored index and the tester flag together decide the start. "MP" alone, without an
// index, is loaded like any other level. With the tester on, an arena leads to the music test and
// another level to nothing; no name at all also leads to nothing.
TEST(APlomDebugLevelSelectMenuTest, AStoredArenaAsksForPlayersOtherLevelsLoad)
{
	using Menu = APlomDebugLevelSelectMenu;
	const struct
	{
		const char* m_szName;
		TINT m_iIndex;
		TBOOL m_bTester;
		Menu::START m_eStart;
	} kDebugStarts[] = {
	    {"MP_Coliseum", 7, TFALSE, Menu::START_PLAYER_COUNT}, {"Bridge", -1, TFALSE, Menu::START_LOAD},
	    {"MP", -1, TFALSE, Menu::START_LOAD},                 {"MP_Coliseum", 3, TTRUE, Menu::START_MUSIC_TEST},
	    {"Bridge", -1, TTRUE, Menu::START_NOTHING},           {nullptr, -1, TFALSE, Menu::START_NOTHING},
	};
	for (const auto& rCase : kDebugStarts)
		EXPECT_EQ(Menu::ChooseStart(rCase.m_szName, rCase.m_iIndex, rCase.m_bTester), rCase.m_eStart)
		    << (rCase.m_szName != nullptr ? rCase.m_szName : "(none)") << " " << rCase.m_bTester;
}

// The story, sprint, race and arena lists offer only the levels the level table holds, in their
// lists' order; the table lists its listed records.
TEST_F(APlomDebugListsTest, TheDebugMenuChoosesWhatTheLevelListShowsOfTheLevelsTheTableHolds)
{
	// The last number says whether a record is listed. LastResort has 0 and is left out of the
	// table list, which shows four of the five records, yet the story list still shows it.
	LoadLevels({{"Dam", "Dam", 1},
	            {APlomLevelSelection::s_aSprints[8].m_szFileName, "race", 1},
	            {"MP_Coliseum", "arena", 1},
	            {"LastResort", "LastResort", 0},
	            {APlomLevelSelection::s_aSprints[3].m_szFileName, "sprint", 1}});
	const struct
	{
		TINT m_iMenuItem;
		TINT m_iCount;
		// The two story levels come in the story's order, so LastResort leads although Dam is
		// first in the table. The single arena record gives two items because the arena list names
		// that level twice. An empty list has a null first text, which narrows to "".
		const char* m_szFirst;
	} kDebugMenuTypes[] = {
	    {0, 2, "LastResort"},
	    {1, 1, APlomLevelSelection::s_aSprints[3].m_szFileName},
	    {2, 0, ""},
	    {3, 1, APlomLevelSelection::s_aSprints[8].m_szFileName},
	    {4, 2, "MP_Coliseum"},
	    {5, 4, "Dam"},
	};
	for (const auto& rCase : kDebugMenuTypes) {
		APlomDebugMenuList oMenu;
		oMenu.ChooseItem(rCase.m_iMenuItem);
		// Built after the menu's choice, since the choice reaches the list through the static list
		// type.
		DebugList oList;
		EXPECT_EQ(TINT(oList.GetNumItems()), rCase.m_iCount) << rCase.m_iMenuItem;
		EXPECT_EQ(DebugListsNarrow(oList.GetItemText(0)), rCase.m_szFirst) << rCase.m_iMenuItem;
		// The index equal to the count is one past the end and must give null, not the text of a
		// level the table lacks.
		EXPECT_EQ(oList.GetItemText(rCase.m_iCount), nullptr) << rCase.m_iMenuItem;
	}
	EXPECT_FALSE(APlomDebugMenuList::s_bMusicTester);
}

// Over the sample's scenes and level table, every list the debug menu opens shows its levels or,
// where the table holds none of them (more sprints, races), the scene's note in the list's place.
TEST_F(APlomDebugListsTest, EveryListOfTheSampleTableShowsItsLevelsOrItsNote)
{
	m_oFiles.System().Bytes("samplelevels.vrb") = SampleData::LevelTable(false);
	// Replaces the fixture's level table, so the lists built below read the sample's records.
	m_pLevels = std::make_unique<ALevelInformation>();
	ASSERT_TRUE(m_pLevels->Load("mem:samplelevels.vrb"));
	constexpr TINT kDebugListTypes = 8;
	constexpr TINT kDebugMoreSprints = 2;
	constexpr TINT kDebugRaces = 3;
	for (TINT iItem = 0; iItem < kDebugListTypes; ++iItem) {
		APlomDebugMenuList oMenu;
		oMenu.ChooseItem(iItem);
		// The scene builds its own list, which takes the type that ChooseItem has just set.
		Varen::TXUIScene* pScene = CreateUnder(m_pRoot, "debuglevelselect.xur");
		ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomDebugLevelSelectMenu))) << iItem;
		const APlomDebugLevelSelect* pList = static_cast<APlomDebugLevelSelectMenu*>(pScene)->GetList();
		Varen::TXUIElement* pNote = pScene->FindChildElementByID(APlomDebugLevelSelectMenu::ID_EmptyNote);
		ASSERT_NE(pList, nullptr) << iItem;
		ASSERT_NE(pNote, nullptr) << iItem;
		const TUINT32 uiItems = const_cast<APlomDebugLevelSelect*>(pList)->GetNumItems();
		// The note and the items exclude each other: it is visible exactly when the list is empty.
		EXPECT_EQ(pNote->IsVisible(), uiItems == 0) << iItem;
		if (iItem == kDebugMoreSprints || iItem == kDebugRaces) EXPECT_EQ(uiItems, 0u) << iItem;
		else EXPECT_GT(uiItems, 0u) << iItem;
		// Removes the scene before the next pass, which needs a new one built for the next list
		// type.
		delete pScene;
	}
}

TEST_F(APlomDebugListsTest, TheLevelListStoresIndicesByType)
{
	LoadLevels({{"Bridge_Test", "Bridge", 1},
	            {"hidden", "hidden", 0},
	            {"tutorial", "tutorial", 1},
	            {"MP_Coliseum", "MP_Coliseum", 0},
	            {"Dam", "Dam", 0},
	            {APlomLevelSelection::s_aSprints[3].m_szFileName, "sprint", 0},
	            {APlomLevelSelection::s_aSprints[5].m_szFileName, "sprint", 0}});
	// The state is pushed first because ChooseItem stores the level's name and index in it.
	AXUIState* pState = PushMenuState();
	// "hidden" is not listed, so the table list shows Bridge_Test as item 0 and tutorial as item
	// 1. The plain type stores -1 for tutorial, while the indexed type stores 2, its position
	// among all records, counting the unlisted one. An arena stores the number from its own list.
	const struct
	{
		DebugList::LISTTYPE m_eType;
		TINT m_iItem;
		const char* m_szName;
		TINT m_iIndex;
	} kDebugStores[] = {
	    {DebugList::LISTTYPE_TABLE, 1, "tutorial", -1},
	    {DebugList::LISTTYPE_TABLE_INDEXED, 1, "tutorial", 2},
	    {DebugList::LISTTYPE_TABLE_OTHER, 0, "Bridge_Test", -1},
	    {DebugList::LISTTYPE_ARENAS, 1, "MP_Coliseum", 7},
	    // A story level keeps its own number.
	    {DebugList::LISTTYPE_STORY, 0, "Dam", 3},
	};
	for (const auto& rCase : kDebugStores) {
		DebugList::s_eListType = rCase.m_eType;
		DebugList oList;
		ASSERT_TRUE(oList.ChooseItem(rCase.m_iItem)) << rCase.m_eType;
		EXPECT_STREQ(pState->GetLevelNameToLoad(), rCase.m_szName) << rCase.m_eType;
		EXPECT_EQ(pState->GetLevelIndexToLoad(), rCase.m_iIndex) << rCase.m_eType;
	}
	// A table level whose identifier begins with a story level's name plays as that level.
	DebugList::s_eListType = DebugList::LISTTYPE_TABLE;
	DebugList oTable;
	// Item 0 is Bridge_Test, which begins with the story name Bridge and so sets the single-player
	// level to 1.
	ASSERT_TRUE(oTable.ChooseItem(0));
	EXPECT_EQ(m_pStatus->GetSPLevel(), 1);

	// Type 1 shows sprint 3 second and stores sprint 2.
	DebugList::s_eListType = DebugList::LISTTYPE_SPRINTS_A;
	DebugList oSprints;
	// The table holds entries 3 and 5 of s_aSprints, and entry 3 is the second item. Neither the
	// item number, 1, nor the array index, 3, is what gets stored: that is the sprint's own
	// number, 2.
	EXPECT_EQ(DebugListsNarrow(oSprints.GetItemText(1)), APlomLevelSelection::s_aSprints[3].m_szFileName);
	ASSERT_TRUE(oSprints.ChooseItem(1));
	EXPECT_EQ(m_pStatus->GetSprintLevel(), 2);
	// An item beyond the levels the table holds is refused.
	EXPECT_FALSE(oSprints.ChooseItem(2));
}

TEST_F(APlomDebugListsTest, ItemEightUnlocksEverythingAndSavesAtOnce)
{
	LoadLevels({{"tutorial", "tutorial", 1}});
	// Has to be in place before the item is chosen, since the choice saves immediately and this
	// object counts the saves and keeps what was written.
	TitleScenesTest::TitleSaveLoad oSaveLoad(&m_oSave);
	APlomDebugMenuList oMenu;
	oMenu.ChooseItem(8);
	EnSaveData::ProfileData& rData = Profile();
	// The masks limit the check to the low ten level bits and the low twenty sprint bits; higher
	// bits may hold anything. The fields below are compared whole.
	EXPECT_EQ(rData.m_uiLevelsUnlocked & 0x3FFu, 0x3FFu);
	EXPECT_EQ(rData.m_uiSprintsUnlocked & 0xFFFFFu, 0xFFFFFu);
	EXPECT_EQ(rData.m_uiMPLevelsUnlocked, 0x1FFu);
	EXPECT_EQ(rData.m_uiCutscenesUnlocked, 0xFFFu);
	EXPECT_EQ(rData.m_uiMoviesUnlocked, 0x3FFu);
	EXPECT_EQ(rData.m_usGalleriesUnlocked, 0x7FFu);
	// All the unlocks go out in a single save, not one for each field.
	EXPECT_EQ(oSaveLoad.m_iSaves, 1);
	EXPECT_FALSE(oSaveLoad.m_vecWritten.empty());
}

TEST_F(APlomDebugListsTest, PlayerCountAndGameTypeRefuseWhatDoesNotExist)
{
	LoadLevels({{"tutorial", "tutorial", 1}});
	AXUIState* pState = PushMenuState();
	// Items count from 0 and players from 1, so item 2 means three players.
	EXPECT_TRUE(APlomDebugNumberPlayers::ChooseItem(2));
	EXPECT_EQ(m_oPlayers.GetNumPlayers(), 3);
	{
		// Catches the asserts raised by the two refusals, so that the test can go on and look at
		// the return values. It ends with the block, and later asserts are no longer caught.
		VarenTest::AssertCapture oRefused;
		// With items counted from 0, item MAX_PLAYERS would ask for one player too many.
		EXPECT_FALSE(APlomDebugNumberPlayers::ChooseItem(APlayerManager::MAX_PLAYERS));
		EXPECT_FALSE(APlomDebugMPMode::ChooseItem(AGameStatus::GAMETYPE_MP_COUNT));
	}
	// A refusal must leave things as they were: the count is still three and no level load has
	// been requested.
	EXPECT_EQ(m_oPlayers.GetNumPlayers(), 3);
	EXPECT_NE(pState->GetExitAction(), APlomDebugMPMode::EXIT_LOAD_LEVEL);

	EXPECT_TRUE(APlomDebugMPMode::ChooseItem(AGameStatus::GAMETYPE_MP_COUNT - 1));
	EXPECT_EQ(m_pStatus->GetMultiPlayerGameType(), AGameStatus::GAMETYPE_MP_COUNT - 1);
	// Choosing a game type also gives out player colours, each different. All four players get
	// one, even though three are playing.
	const TINT kDebugColours[] = {4, 3, 2, 0};
	for (TINT p = 0; p < 4; ++p) EXPECT_EQ(m_oPlayers.GetPlayerColour(p), kDebugColours[p]) << p;
	EXPECT_EQ(pState->GetExitAction(), APlomDebugMPMode::EXIT_LOAD_LEVEL);
}

TEST_F(APlomDebugListsTest, TheSampleDebugMenuSetsTheMusicTesterAndAStoredArenaAsksForPlayers)
{
	LoadLevels({{"tutorial", "tutorial", 1}, {"MP_Coliseum", "MP_Coliseum", 1}});
	TXUIScene* pMenuScene = CreateUnder(m_pRoot, "debugmenu.xur");
	ASSERT_NE(pMenuScene, nullptr);
	TXUIElement* pElement = pMenuScene->FindChildElementByID(2);
	// The type is checked before the static_cast below, which checks nothing itself.
	ASSERT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(APlomDebugMenuList)));
	auto* pMenuList = static_cast<APlomDebugMenuList*>(pElement);
	// With 26 items, 25 is the last one: the music tester.
	ASSERT_EQ(pMenuList->GetNumItems(), 26u);
	pMenuList->ChooseItem(25);
	EXPECT_TRUE(APlomDebugMenuList::s_bMusicTester);
	// Choosing an ordinary list turns the tester off again, so the flag follows the latest choice.
	pMenuList->ChooseItem(4);
	EXPECT_FALSE(APlomDebugMenuList::s_bMusicTester);
	EXPECT_EQ(DebugList::s_eListType, DebugList::LISTTYPE_ARENAS);
	// A new debug menu list clears the flag.
	pMenuList->ChooseItem(25);
	{
		APlomDebugMenuList oOther;
		EXPECT_FALSE(APlomDebugMenuList::s_bMusicTester);
	}

	// The tester flag is clear again at this point, thanks to the list built just above. Were it
	// still set, an arena would lead to the music test and not to the player count.
	AXUIState* pState = PushMenuState();
	auto* pLevels = Enter<APlomDebugLevelSelectMenu>("debuglevelselect.xur");
	ASSERT_NE(pLevels, nullptr);
	ASSERT_NE(pLevels->GetList(), nullptr);
	// The arena type chosen earlier is still in force, and the one arena record again gives two
	// items.
	EXPECT_EQ(TINT(pLevels->GetList()->GetNumItems()), 2);
	// The item is chosen before the press, because the press acts on the level already stored.
	ASSERT_TRUE(pLevels->GetList()->ChooseItem(0));
	EXPECT_TRUE(pLevels->OnPress(pLevels->GetList(), 0));
	// Lets the scene change finish, so that Current() is the new scene and not the level list.
	Settle();
	ASSERT_NE(Current(), nullptr);
	EXPECT_EQ(TitleScenesTest::Narrow(Current()->GetID()), "DebugNumberPlayers");
	// Loading has to wait until the number of players is known.
	EXPECT_NE(pState->GetExitAction(), APlomDebugLevelSelectMenu::EXIT_LOAD_LEVEL);
}
