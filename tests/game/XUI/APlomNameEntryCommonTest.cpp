// What the three name-entry scenes of the sample files share: the longest name of each, the
// backspace, and storing the name in the chosen profile's slot with saving off, working and
// failing, else in the first free one, never over a profile that is there.

#include <gtest/gtest.h>

#include <cstring>

#include "game/XUI/FrontEnd/APlomGermanicNameEntry.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"
#include "game/XUI/FrontEnd/APlomKONameSelect.h"
#include "tests/game/XUI/ProfileScenesTestFixture.h"
#include "tests/support/LogCapture.h"

using namespace ProfileScenesTest;

namespace {

class APlomNameEntryCommonTest : public ProfileScenesFixture
{
protected:
	// Creates the file's scene under the root and enters it from the start scene as the game's
	// navigation would. A file whose scene has another class is recorded as a failure and gives
	// null, so callers assert on the result before using it.
	APlomNameEntryCommon* EnterScene(const char* a_szFile)
	{
		Varen::TXUIScene* pScene = CreateUnderRoot(a_szFile);
		auto* pEntry = dynamic_cast<APlomNameEntryCommon*>(pScene);
		EXPECT_NE(pEntry, nullptr) << a_szFile;
		if (pEntry == nullptr) return nullptr;
		Varen::TXUI::GetSingleton()->PushScene(m_pStart, pEntry);
		EXPECT_TRUE(TickUntilSettled());
		return pEntry;
	}
};

// Runs its test once per save mode, so one body has to state what differs between no saving, a
// good save and a failed one.
class APlomNameEntryCommonSaveTest : public APlomNameEntryCommonTest, public testing::WithParamInterface<SaveMode>
{
};

} // namespace

TEST_F(APlomNameEntryCommonTest, EachSceneStopsAtItsLongestNameAndBackspaceEmptiesShortNames)
{
	const struct
	{
		const char* m_szFile;
		int m_iLongest;
	} aScenes[] = {{"nameentry.xur", 11}, {"nameentry_jpn.xur", 10}, {"nameselect_ko.xur", 12}};
	m_pProfiles->SetCurrentSaveSlot(0);
	for (const auto& rScene : aScenes) {
		SCOPED_TRACE(rScene.m_szFile);
		APlomNameEntryCommon* pEntry = EnterScene(rScene.m_szFile);
		ASSERT_NE(pEntry, nullptr);
		EXPECT_TRUE(pEntry->IsA(&TGetClass(APlomMenu)));
		pEntry->ClearName();
		// Twenty different letters, a to t, overrun each limit, and the last one kept shows where
		// typing stopped: with a limit of 11 it is 'a' + 10, which is k. Letters past the limit
		// are dropped and do not replace earlier ones.
		for (int i = 0; i < 20; ++i) pEntry->AddCharacter(char16_t(u'a' + i));
		EXPECT_EQ(std::u16string(pEntry->GetName()).size(), size_t(rScene.m_iLongest));
		EXPECT_EQ(pEntry->GetLastCharacter(), char16_t(u'a' + rScene.m_iLongest - 1));
		pEntry->DeleteCharacter();
		EXPECT_EQ(std::u16string(pEntry->GetName()).size(), size_t(rScene.m_iLongest - 1));

		// One letter and two deletions: the second meets an empty name and must leave it empty.
		pEntry->SetName(u"Q");
		pEntry->DeleteCharacter();
		EXPECT_FALSE(pEntry->HasName());
		pEntry->DeleteCharacter();
		EXPECT_FALSE(pEntry->HasName());
		EXPECT_EQ(std::u16string(pEntry->GetName()), u"");
		// Thirteen characters, cut to twelve in each of the three scenes. SetName keeps its own
		// limit, so a set name can be longer than the 10 or 11 that typing allows.
		pEntry->SetName(u"ThirteenChars");
		EXPECT_EQ(std::u16string(pEntry->GetName()), u"ThirteenChar") << "a set name keeps twelve";
		Varen::TXUI::GetSingleton()->PopScene(pEntry);
		ASSERT_TRUE(TickUntilSettled());
	}
}

TEST_P(APlomNameEntryCommonSaveTest, AConfirmedNameIsStoredInTheChosenSlotAndTheMainMenuFollows)
{
	const SaveMode eMode = GetParam();
	UseSaveMode(eMode);
	UseSlot(0, u"Ola");
	m_pProfiles->SetCurrentSaveSlot(2);
	APlomNameEntryCommon* pEntry = EnterScene("nameentry.xur");
	ASSERT_NE(pEntry, nullptr);
	// A copy, because Slot(2) refers to the live record that the confirmation may change.
	const EnSaveData::SaveGameSlot oBefore = Slot(2);
	pEntry->SetName(u"Kari");
	pEntry->ConfirmName();
	// With a save running, the result comes only with a later update. Until then the back button
	// has to stay off, or the player could leave in the middle of the save.
	if (eMode != SaveMode::NoSaveLoad) {
		EXPECT_TRUE(pEntry->IsSaving());
		EXPECT_FALSE(pEntry->GetBackButton()->IsEnabled());
	}
	Tick();

	EXPECT_FALSE(pEntry->IsSaving());
	// A failed save counts as a write too, since the request was made.
	EXPECT_EQ(Writes(), eMode == SaveMode::NoSaveLoad ? 0 : 1);
	// A failed save must leave the slot byte for byte as it was and let the player go back. The
	// rest of the test describes a stored name, so this mode ends here.
	if (eMode == SaveMode::Fails) {
		EXPECT_EQ(std::memcmp(&Slot(2), &oBefore, sizeof(oBefore)), 0);
		EXPECT_TRUE(pEntry->GetBackButton()->IsEnabled());
		EXPECT_FALSE(MainMenuEnteredFrom(pEntry));
		EXPECT_EQ(ProfileText(), u"");
		return;
	}
	EXPECT_TRUE(Slot(2).IsUsed());
	EXPECT_EQ(std::u16string(Slot(2).m_oData.m_wszName), u"Kari");
	EXPECT_TRUE(m_pProfiles->IsProfileInUse(2));
	EXPECT_EQ(ProfileText(), u"Kari");
	EXPECT_EQ(std::u16string(Slot(0).m_oData.m_wszName), u"Ola") << "slot 0 is not the one";
	EXPECT_TRUE(MainMenuEnteredFrom(pEntry));
	// The main menu deletes the scene; the front end's text stays.
	ASSERT_TRUE(TickUntilSettled());
	// Deleting the scene must also take it out of the root's tree, which the search by ID shows.
	delete pEntry;
	ASSERT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"NameEntry"), nullptr);
	EXPECT_EQ(ProfileText(), u"Kari");
}

INSTANTIATE_TEST_SUITE_P(SaveModes, APlomNameEntryCommonSaveTest,
                         testing::Values(SaveMode::NoSaveLoad, SaveMode::Saves, SaveMode::Fails), SaveModeCaseName);

TEST_F(APlomNameEntryCommonTest, WithoutAFreeChosenSlotANameGoesToTheFirstFreeOneAndNeverOverAProfile)
{
	UseSaveMode(SaveMode::Saves);
	UseSlot(0, u"Ola");
	UseSlot(1, u"Per");
	// No chosen slot and a chosen slot that holds a profile must end alike: 0 and 1 are used, so
	// the first free slot is 2.
	for (int iChosen : {APlayerProfileManager::NO_PROFILE, 1}) {
		SCOPED_TRACE(iChosen);
		APlomNameEntryCommon* pEntry = EnterScene("nameentry.xur");
		ASSERT_NE(pEntry, nullptr);
		// Set after the scene has opened, so that nothing done on entering can replace the choice
		// before the confirmation.
		m_pProfiles->SetCurrentSaveSlot(iChosen);
		const EnSaveData::SaveGameSlot oUsed = Slot(1);
		pEntry->SetName(u"Kari");
		pEntry->ConfirmName();
		Tick();
		EXPECT_EQ(std::u16string(Slot(2).m_oData.m_wszName), u"Kari");
		EXPECT_EQ(m_pProfiles->GetCurrentSaveSlot(), 2);
		EXPECT_EQ(std::memcmp(&Slot(1), &oUsed, sizeof(oUsed)), 0);
		ASSERT_TRUE(TickUntilSettled());
		// Frees slot 2 again; otherwise the second pass would find slot 3 as the first free one.
		m_pProfiles->ClearProfileInUse(2);
		Slot(2).m_bUsedSlot = 0;
	}
	EXPECT_EQ(Writes(), 2);

	// Every slot used: refused, with a warning, and nothing written.
	UseSlot(2, u"Siv");
	UseSlot(3, u"Tor");
	APlomNameEntryCommon* pEntry = EnterScene("nameentry.xur");
	ASSERT_NE(pEntry, nullptr);
	pEntry->SetName(u"Kari");
	// Starts only here, so the one warning counted below comes from the refused confirmation.
	VarenTest::LogCapture oLog;
	pEntry->ConfirmName();
	Tick(2);
	EXPECT_FALSE(pEntry->IsSaving());
	EXPECT_FALSE(MainMenuEnteredFrom(pEntry));
	EXPECT_EQ(std::u16string(Slot(3).m_oData.m_wszName), u"Tor");
	EXPECT_EQ(Writes(), 2);
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING), 1u);
}
