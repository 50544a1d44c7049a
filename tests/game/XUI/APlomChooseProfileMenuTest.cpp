// The profile choice of the sample's "chooseprofile.xur" under the front-end root: new profiles
// in an empty slot with saving off, working and failing; used slots entering the main menu at
// once; the slot captions; and a slot whose record holds a profile the manager does not count.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/XUI/FrontEnd/APlomChooseProfileMenu.h"
#include "tests/game/XUI/ProfileScenesTestFixture.h"
#include "tests/support/LogCapture.h"

using namespace ProfileScenesTest;

namespace {

class APlomChooseProfileMenuTest : public ProfileScenesFixture
{
protected:
	// Tests fill their slots before this call, so the menu finds them as it enters.
	APlomChooseProfileMenu* EnterChoice() { return Enter<APlomChooseProfileMenu>("chooseprofile.xur"); }
};

// Carries the save mode as a parameter, so a test written with TEST_P runs once per mode while
// those on the base run once.
class APlomChooseProfileMenuSaveTest : public APlomChooseProfileMenuTest, public testing::WithParamInterface<SaveMode>
{
};

} // namespace

TEST_P(APlomChooseProfileMenuSaveTest, AnEmptySlotBecomesProfileNAndTheMainMenuFollowsOnTheNextFrame)
{
	const SaveMode eMode = GetParam();
	{
		UseSaveMode(eMode);
		UseSlot(0, u"Ola");
		APlomChooseProfileMenu* pMenu = EnterChoice();
		ASSERT_NE(pMenu, nullptr);
		// A copy, not a reference: it has to keep the bytes from before the press for the
		// comparison below.
		const EnSaveData::SaveGameSlot oBefore = Slot(2);

		// The press returns false for an empty slot even though it starts the creation; the
		// outcome arrives with the Tick below.
		EXPECT_FALSE(pMenu->OnPress(pMenu->GetSlotButton(2), 0)) << "an empty slot is not handled";
		EXPECT_FALSE(MainMenuEnteredFrom(pMenu)) << "nothing moves on the frame of the press";
		Tick();

		// A failed save leaves no trace: same bytes, slot not in use, no current name, and the
		// focus enabled again so that the player can choose once more.
		if (eMode == SaveMode::Fails) {
			EXPECT_EQ(std::memcmp(&Slot(2), &oBefore, sizeof(oBefore)), 0) << "the slot is as it was";
			EXPECT_FALSE(m_pProfiles->IsProfileInUse(2));
			EXPECT_FALSE(pMenu->IsSaving());
			EXPECT_TRUE(pMenu->GetDefaultFocus()->IsEnabled());
			EXPECT_FALSE(MainMenuEnteredFrom(pMenu));
			EXPECT_EQ(ProfileText(), u"");
			return;
		}
		EXPECT_TRUE(MainMenuEnteredFrom(pMenu));
		EXPECT_TRUE(Slot(2).IsUsed());
		// Slots count from 0 but names from 1, so slot 2 becomes "Profile_3".
		EXPECT_EQ(std::u16string(Slot(2).m_oData.m_wszName), u"Profile_3");
		EXPECT_TRUE(m_pProfiles->IsProfileInUse(2));
		EXPECT_EQ(m_pProfiles->GetCurrentSaveSlot(), 2);
		EXPECT_EQ(ProfileText(), u"Profile_3");
		// Without save and load the profile is made as well, but nothing is written.
		EXPECT_EQ(Writes(), eMode == SaveMode::Saves ? 1 : 0);
		EXPECT_EQ(std::u16string(Slot(0).m_oData.m_wszName), u"Ola") << "the other profiles stay";
	}
}

INSTANTIATE_TEST_SUITE_P(SaveModes, APlomChooseProfileMenuSaveTest,
                         testing::Values(SaveMode::NoSaveLoad, SaveMode::Saves, SaveMode::Fails), SaveModeCaseName);

TEST_F(APlomChooseProfileMenuTest, UsedSlotsReadGameNAndEnterTheMainMenuAtOnce)
{
	UseSaveMode(SaveMode::Saves);
	UseSlot(1, u"Kari");
	UseSlot(3, u"Ola");
	APlomChooseProfileMenu* pMenu = EnterChoice();
	ASSERT_NE(pMenu, nullptr);
	// The caption is built from the slot index plus one and not from the profile's name: slot 1
	// holds "Kari" and reads "Game 2".
	const std::vector<std::u16string> vecCaptions = {u"New profile", u"Game 2", u"New profile", u"Game 4"};
	for (int i = 0; i < APlomChooseProfileMenu::NUM_SLOTS; ++i)
		EXPECT_EQ(TextOf(pMenu->GetSlotButton(i)), vecCaptions[size_t(i)]) << "slot " << i;

	// A used slot needs no save, so the transition and the current profile are checked without a
	// Tick.
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSlotButton(3), 0));
	EXPECT_EQ(TransToId(), u"MainMenu");
	EXPECT_EQ(m_pProfiles->GetCurrentSaveSlot(), 3);
	EXPECT_EQ(ProfileText(), u"Ola");
	EXPECT_EQ(pMenu->GetTransitionVariant(), APlomChooseProfileMenu::TRANSITION_MAIN_MENU);
	EXPECT_EQ(Writes(), 0);
}

TEST_F(APlomChooseProfileMenuTest, AWaitingSaveIgnoresAnotherEmptySlotAndNamesTheSlotItSaves)
{
	UseSaveMode(SaveMode::Saves);
	APlomChooseProfileMenu* pMenu = EnterChoice();
	ASSERT_NE(pMenu, nullptr);
	// No Tick stands between the two presses, so the second arrives while slot 1 still waits for
	// its save.
	pMenu->OnPress(pMenu->GetSlotButton(1), 0);
	pMenu->OnPress(pMenu->GetSlotButton(3), 0);
	EXPECT_FALSE(Slot(3).IsUsed());
	Tick();
	EXPECT_TRUE(MainMenuEnteredFrom(pMenu));
	EXPECT_EQ(m_pProfiles->GetCurrentSaveSlot(), 1);
	EXPECT_EQ(std::u16string(Slot(1).m_oData.m_wszName), u"Profile_2");
	EXPECT_FALSE(m_pProfiles->IsProfileInUse(3));
}

TEST_F(APlomChooseProfileMenuTest, ASlotHoldingAProfileIsNeverOverwritten)
{
	UseSaveMode(SaveMode::Saves);
	UseSlot(2, u"Kept");
	// The manager does not count it (as after a start-up that failed to read the file).
	m_pProfiles->ClearProfileInUse(2);
	APlomChooseProfileMenu* pMenu = EnterChoice();
	ASSERT_NE(pMenu, nullptr);
	const EnSaveData::SaveGameSlot oBefore = Slot(2);
	// Starts after the menu is entered, so the message can only come from the press or the Tick.
	VarenTest::LogCapture oLog;
	// The record in the slot and the manager's in-use mark disagree at this point; the menu has to
	// go by the record, or the profile "Kept" would be lost.
	pMenu->OnPress(pMenu->GetSlotButton(2), 0);
	Tick();
	EXPECT_EQ(std::memcmp(&Slot(2), &oBefore, sizeof(oBefore)), 0);
	EXPECT_FALSE(pMenu->IsSaving());
	EXPECT_EQ(Writes(), 0);
	EXPECT_FALSE(MainMenuEnteredFrom(pMenu));
	EXPECT_TRUE(oLog.Saw("already holds a profile"));
}

TEST_F(APlomChooseProfileMenuTest, ComingBackFromTheMainMenuLeavesNoCurrentProfile)
{
	UseSlot(0, u"Ola");
	APlomChooseProfileMenu* pMenu = EnterChoice();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_TRUE(pMenu->OnPress(pMenu->GetSlotButton(0), 0));
	// Fetched while the transition is still running, when the target scene is the main menu; it is
	// needed later for PopScene.
	Varen::TXUIScene* pMainMenu = Varen::TXUI::GetSingleton()->GetTransToScene();
	ASSERT_NE(pMainMenu, nullptr);
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(ProfileText(), u"Ola");
	EXPECT_EQ(m_pProfiles->GetCurrentSaveSlot(), 0);

	Varen::TXUI::GetSingleton()->PopScene(pMainMenu);
	EXPECT_EQ(ProfileText(), u"") << "cleared as the menu comes back";
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(m_pProfiles->GetCurrentProfile(), nullptr);
	EXPECT_EQ(TextOf(pMenu->GetSlotButton(0)), u"Game 1");
}

// Opened from the main menu with a profile current: a visit to the deletion (or the name entry)
// keeps the profile, and back shows its name again for the menu underneath.
TEST_F(APlomChooseProfileMenuTest, TheDeletionKeepsTheCurrentProfileAndBackShowsItsName)
{
	UseSlot(0, u"Ola");
	m_pProfiles->SetCurrentSaveSlot(0);
	APlomChooseProfileMenu* pMenu = EnterChoice();
	ASSERT_NE(pMenu, nullptr);
	// The menu blanks the shown name on entry but leaves the current profile set.
	EXPECT_EQ(ProfileText(), u"");
	Varen::TXUIScene* pDelete = CreateUnderRoot("deleteprofile.xur");
	ASSERT_NE(pDelete, nullptr);
	Varen::TXUI::GetSingleton()->PushScene(pMenu, pDelete);
	ASSERT_TRUE(TickUntilSettled());
	Varen::TXUI::GetSingleton()->PopScene(pDelete);
	ASSERT_TRUE(TickUntilSettled());
	// Coming back from the deletion keeps slot 0, unlike coming back from the main menu, which
	// ends with no current profile.
	EXPECT_EQ(m_pProfiles->GetCurrentSaveSlot(), 0);

	EXPECT_TRUE(pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0));
	EXPECT_EQ(ProfileText(), u"Ola");
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(m_pProfiles->GetCurrentSaveSlot(), 0);
}
