// The profile deletion of the sample's "deleteprofile.xur" under the front-end root, with its
// question from "confirmation.xur": empty slots, answering no, and yes with saving off, working
// and failing.

#include <gtest/gtest.h>

#include <cstring>

#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/FrontEnd/APlomDeleteProfileMenu.h"
#include "tests/game/XUI/ProfileScenesTestFixture.h"

using namespace ProfileScenesTest;

namespace {

// Each test enters the menu with slots 0 and 2 filled, presses slot buttons directly and answers
// the confirmation scene that the press starts to open. Between press and answer the menu holds
// the slot number as its pending profile, so checking that number shows whether a press was taken,
// ignored or undone.
class APlomDeleteProfileMenuTest : public ProfileScenesFixture
{
protected:
	// Profiles 1 and 3 (slots 0 and 2) in use.
	APlomDeleteProfileMenu* EnterDeletion()
	{
		UseSlot(0, u"Ola");
		UseSlot(2, u"TwelveLetter");
		return Enter<APlomDeleteProfileMenu>("deleteprofile.xur");
	}

	// The question the press opened; null when none.
	static APlomConfirmationMenu* Question()
	{
		// This reads the target of the running transition, so it finds the question straight after
		// the press, before any tick. The type check makes another scene as the target count as no
		// question.
		Varen::TXUIScene* pScene = Varen::TXUI::GetSingleton()->GetTransToScene();
		return pScene != nullptr && pScene->IsA(&TGetClass(APlomConfirmationMenu)) ? static_cast<APlomConfirmationMenu*>(pScene)
		                                                                           : nullptr;
	}
};

// Adding only the save mode as parameter keeps the slots and helpers the same as in the plain
// tests.
class APlomDeleteProfileMenuSaveTest : public APlomDeleteProfileMenuTest, public testing::WithParamInterface<SaveMode>
{
};

} // namespace

TEST_F(APlomDeleteProfileMenuTest, EmptySlotsReadTheEmptyTextAndIgnorePresses)
{
	APlomDeleteProfileMenu* pMenu = EnterDeletion();
	ASSERT_NE(pMenu, nullptr);
	const std::u16string astrCaptions[] = {u"Ola", u"Empty slot", u"TwelveLetter", u"Empty slot"};
	for (int i = 0; i < APlomDeleteProfileMenu::NUM_SLOTS; ++i)
		EXPECT_EQ(TextOf(pMenu->GetSlotButton(i)), astrCaptions[i]) << "slot " << i;
	// Slots 1 and 3 are the ones EnterDeletion leaves empty. A refused press returns false, opens
	// no question and leaves no pending profile behind.
	for (int i : {1, 3}) {
		EXPECT_FALSE(pMenu->OnPress(pMenu->GetSlotButton(i), 0));
		EXPECT_EQ(Question(), nullptr);
		EXPECT_EQ(pMenu->GetPendingProfile(), APlomDeleteProfileMenu::NO_PROFILE);
	}
}

TEST_F(APlomDeleteProfileMenuTest, NoLeavesEverythingAndAllowsANewChoiceAtOnce)
{
	UseSaveMode(SaveMode::Saves);
	APlomDeleteProfileMenu* pMenu = EnterDeletion();
	ASSERT_NE(pMenu, nullptr);
	// This is a copy of the slot, so the later memcmp compares against its contents before the
	// press.
	const EnSaveData::SaveGameSlot oBefore = Slot(0);
	ASSERT_TRUE(pMenu->OnPress(pMenu->GetSlotButton(0), 0));
	APlomConfirmationMenu* pQuestion = Question();
	ASSERT_NE(pQuestion, nullptr);
	EXPECT_EQ(pQuestion->GetOwner(), pMenu);
	EXPECT_EQ(pMenu->GetPendingProfile(), 0);
	ASSERT_TRUE(TickUntilSettled());
	// The press counts as handled although it has no effect: the pending profile stays 0 instead
	// of becoming 2.
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSlotButton(2), 0)) << "swallowed while the question is open";
	EXPECT_EQ(pMenu->GetPendingProfile(), 0);

	// The answer clears the pending profile within this call; no tick lies between it and the
	// checks.
	pQuestion->OnPress(pQuestion->GetNoButton(), 0);
	EXPECT_EQ(pMenu->GetPendingProfile(), APlomDeleteProfileMenu::NO_PROFILE);
	EXPECT_EQ(std::memcmp(&Slot(0), &oBefore, sizeof(oBefore)), 0);
	EXPECT_TRUE(m_pProfiles->IsProfileInUse(0));
	// No closes the question.
	EXPECT_EQ(Varen::TXUI::GetSingleton()->GetTransBackFromScene(), pQuestion);
	// The way back has to finish first. Then the same menu, without being entered again, must take
	// slot 2 as a new choice.
	ASSERT_TRUE(TickUntilSettled());
	// Saving is switched on in this test, so zero writes shows that answering no starts no save.
	EXPECT_EQ(Writes(), 0);
	EXPECT_TRUE(pMenu->OnPress(pMenu->GetSlotButton(2), 0));
	EXPECT_EQ(pMenu->GetPendingProfile(), 2);
	EXPECT_NE(Question(), nullptr);
}

TEST_P(APlomDeleteProfileMenuSaveTest, YesDeletesAndAFailedSaveBringsTheProfileBack)
{
	const SaveMode eMode = GetParam();
	UseSaveMode(eMode);
	APlomDeleteProfileMenu* pMenu = EnterDeletion();
	ASSERT_NE(pMenu, nullptr);
	// The whole slot is kept because a failed save must bring back every byte of it, not just the
	// name.
	const EnSaveData::SaveGameSlot oBefore = Slot(2);
	ASSERT_TRUE(pMenu->OnPress(pMenu->GetSlotButton(2), 0));
	APlomConfirmationMenu* pQuestion = Question();
	ASSERT_NE(pQuestion, nullptr);
	ASSERT_TRUE(TickUntilSettled());
	pQuestion->OnPress(pQuestion->GetYesButton(), 0);
	// Without saving, the slot is emptied inside the press. With saving, the menu stays busy after
	// the press and its back button is disabled until the save has ended.
	if (eMode == SaveMode::NoSaveLoad) {
		EXPECT_FALSE(Slot(2).IsUsed()) << "at once";
		EXPECT_EQ(TextOf(pMenu->GetSlotButton(2)), u"Empty slot");
	} else {
		EXPECT_TRUE(pMenu->IsSaving());
		EXPECT_FALSE(pMenu->GetBackButton()->IsEnabled());
	}
	ASSERT_TRUE(TickUntilSettled());
	Tick();

	EXPECT_FALSE(pMenu->IsSaving());
	EXPECT_EQ(pMenu->GetPendingProfile(), APlomDeleteProfileMenu::NO_PROFILE);
	EXPECT_TRUE(pMenu->GetBackButton()->IsEnabled());
	// A failing save counts as a write too, so both saving modes expect 1.
	EXPECT_EQ(Writes(), eMode == SaveMode::NoSaveLoad ? 0 : 1);
	// Both the stored slot and what is shown on the button must agree with the outcome: the old
	// profile after a failure, the empty text otherwise.
	if (eMode == SaveMode::Fails) {
		EXPECT_EQ(std::memcmp(&Slot(2), &oBefore, sizeof(oBefore)), 0);
		EXPECT_TRUE(m_pProfiles->IsProfileInUse(2));
		EXPECT_EQ(TextOf(pMenu->GetSlotButton(2)), u"TwelveLetter");
	} else {
		EXPECT_FALSE(Slot(2).IsUsed());
		EXPECT_FALSE(m_pProfiles->IsProfileInUse(2));
		EXPECT_EQ(TextOf(pMenu->GetSlotButton(2)), u"Empty slot");
	}
	EXPECT_TRUE(Slot(0).IsUsed()) << "the other profile stays";
}

// The body runs once per mode, and SaveModeCaseName supplies the suffix that tells the runs apart
// in the test names.
INSTANTIATE_TEST_SUITE_P(SaveModes, APlomDeleteProfileMenuSaveTest,
                         testing::Values(SaveMode::NoSaveLoad, SaveMode::Saves, SaveMode::Fails), SaveModeCaseName);
