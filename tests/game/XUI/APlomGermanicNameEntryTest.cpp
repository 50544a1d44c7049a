// The Germanic name entry of the sample's "nameentry.xur": the alphabet by the locale's
// language and case, letters typed from it, and the command list's case, delete and done items.

#include <gtest/gtest.h>

#include <string>

#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/APlomGermanicNameEntry.h"
#include "game/XUI/FrontEnd/Lists/APlomAlphabetModifiers.h"
#include "game/XUI/FrontEnd/Lists/APlomGermanicAlphabetList.h"
#include "tests/game/XUI/ProfileScenesTestFixture.h"

using namespace ProfileScenesTest;

namespace {

// The tests enter the scene in a chosen language, then press items on its two lists: the alphabet
// adds letters to the name, and the command list switches case, deletes and finishes. The scene
// holds the name, so effects of both lists are read from there.
class APlomGermanicNameEntryTest : public ProfileScenesFixture
{
protected:
	APlomGermanicNameEntry* EnterNameEntry(int a_iLanguage)
	{
		// The language is set before the scene is created, so that the alphabet is already right
		// when the scene has been entered.
		Varen::T2Locale::GetSingleton()->SetLanguage(a_iLanguage);
		return Enter<APlomGermanicNameEntry>("nameentry.xur");
	}

	static std::u16string Letters(APlomGermanicAlphabetList* a_pList)
	{
		std::u16string strLetters;
		// Joining the item texts in list order lets one comparison check the letters, their number
		// and their order.
		for (TUINT32 i = 0; i < a_pList->GetNumItems(); ++i) strLetters += TextOf(a_pList->GetItem(TINT(i)));
		return strLetters;
	}

	static APlomAlphabetModifiers* Commands(APlomGermanicNameEntry* a_pEntry)
	{
		Varen::TXUIList* pList = a_pEntry->GetDoneList();
		return pList != nullptr && pList->IsA(&TGetClass(APlomAlphabetModifiers)) ? static_cast<APlomAlphabetModifiers*>(pList)
		                                                                         : nullptr;
	}
};

} // namespace

TEST_F(APlomGermanicNameEntryTest, TheAlphabetFollowsTheLanguageAndTheCaseItem)
{
	const std::u16string strCapitals = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	const std::u16string strSmall = u"abcdefghijklmnopqrstuvwxyz";
	// Languages 8 to 11 add three letters after Z, giving 29 items, and the two pairs differ in
	// which letters and in what order.
	const struct
	{
		int m_iLanguage;
		std::u16string m_strCapitals;
		std::u16string m_strSmall;
	} aLanguages[] = {
	    {0, strCapitals, strSmall},
	    {7, strCapitals, strSmall},
	    {8, strCapitals + u"ÆØÅ", strSmall + u"æøå"},
	    {9, strCapitals + u"ÆØÅ", strSmall + u"æøå"},
	    {10, strCapitals + u"ÅÄÖ", strSmall + u"åäö"},
	    {11, strCapitals + u"ÅÄÖ", strSmall + u"åäö"},
	    // Outside the Latin languages the case item changes nothing.
	    {13, strCapitals, strCapitals},
	};
	for (const auto& rLanguage : aLanguages) {
		SCOPED_TRACE(rLanguage.m_iLanguage);
		APlomGermanicNameEntry* pEntry = EnterNameEntry(rLanguage.m_iLanguage);
		ASSERT_NE(pEntry, nullptr);
		APlomGermanicAlphabetList* pAlphabet = pEntry->GetAlphabet();
		APlomAlphabetModifiers* pCommands = Commands(pEntry);
		ASSERT_NE(pAlphabet, nullptr);
		ASSERT_NE(pCommands, nullptr);
		EXPECT_EQ(Letters(pAlphabet), rLanguage.m_strCapitals);
		// The item shows the case a press would lead to, not the current one: "abc" while capitals
		// are listed. For language 13 the label changes too, although the letters stay capitals.
		EXPECT_EQ(TextOf(pCommands->GetItem(APlomAlphabetModifiers::ITEM_CASE)), u"abc");

		pCommands->OnItemPress(pCommands->GetItem(APlomAlphabetModifiers::ITEM_CASE));
		EXPECT_EQ(Letters(pAlphabet), rLanguage.m_strSmall);
		EXPECT_EQ(TextOf(pCommands->GetItem(APlomAlphabetModifiers::ITEM_CASE)), u"ABC");
		// A second press must restore the first alphabet completely, extra letters included.
		pCommands->OnItemPress(pCommands->GetItem(APlomAlphabetModifiers::ITEM_CASE));
		EXPECT_EQ(Letters(pAlphabet), rLanguage.m_strCapitals);
		// The scene is taken away so that the next language starts with a new one instead of a
		// list already filled.
		Varen::TXUI::GetSingleton()->PopScene(pEntry);
		ASSERT_TRUE(TickUntilSettled());
	}
}

TEST_F(APlomGermanicNameEntryTest, LettersTypeTheNameAndTheCommandsEditAndFinishIt)
{
	APlomGermanicNameEntry* pEntry = EnterNameEntry(8);
	ASSERT_NE(pEntry, nullptr);
	APlomGermanicAlphabetList* pAlphabet = pEntry->GetAlphabet();
	APlomAlphabetModifiers* pCommands = Commands(pEntry);
	ASSERT_TRUE(pAlphabet != nullptr && pCommands != nullptr);
	// The scene's done item and the command list's apply item must be the same object, because the
	// scene recognises the press by it.
	EXPECT_EQ(pEntry->GetDoneItem(), pCommands->GetItem(APlomAlphabetModifiers::ITEM_APPLY));
	Varen::TXUIElement* pNameText = pEntry->FindChildElementByID(APlomGermanicNameEntry::ID_NameText);
	// The type is checked here because the text is read through a static_cast further down.
	ASSERT_TRUE(pNameText != nullptr && pNameText->IsA(&TGetClass(Varen::TXUIText)));

	// Done without a name is refused.
	EXPECT_FALSE(pEntry->OnPress(pEntry->GetDoneItem(), 0));
	EXPECT_FALSE(pEntry->IsSaving() || pEntry->IsNameDone());

	// With language 8 the items 0 to 25 are A to Z, 26 is Æ and 27 is Ø, so this types "ØA". Both
	// the stored name and the text on screen must follow.
	for (int iLetter : {27, 0}) pAlphabet->OnItemPress(pAlphabet->GetItem(iLetter));
	EXPECT_EQ(std::u16string(pEntry->GetName()), u"ØA");
	EXPECT_EQ(std::u16string(static_cast<Varen::TXUIText*>(pNameText)->GetText()), u"ØA");
	// Delete takes the last letter, so "ØA" becomes "Ø".
	pCommands->OnItemPress(pCommands->GetItem(APlomAlphabetModifiers::ITEM_DELETE));
	EXPECT_EQ(std::u16string(pEntry->GetName()), u"Ø");

	// The current slot decides where the name is stored, so it is set before finishing. Slot 1 is
	// read back below.
	m_pProfiles->SetCurrentSaveSlot(1);
	pCommands->OnItemPress(pCommands->GetItem(APlomAlphabetModifiers::ITEM_APPLY));
	pEntry->OnPress(pEntry->GetDoneItem(), 0);
	EXPECT_TRUE(pEntry->IsNameDone()) << "no save/load object: stored at once";
	EXPECT_EQ(std::u16string(Slot(1).m_oData.m_wszName), u"Ø");
	// The name is stored without a tick, but the change to the main menu needs one.
	Tick();
	EXPECT_TRUE(MainMenuEnteredFrom(pEntry));
}
