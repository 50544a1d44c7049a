// The Japanese name entry of the sample's "nameentry_jpn.xur": its labelled buttons, the kana
// marks on the name's last character, the keyboard's pages, and the page each request leads to.

#include <gtest/gtest.h>

#include <string>

#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"
#include "game/XUI/FrontEnd/Lists/APlomJPNAlphabetList.h"
#include "tests/game/XUI/ProfileScenesTestFixture.h"

using namespace ProfileScenesTest;

namespace {

using JPNPage = APlomJPNAlphabetList;

// Drives the scene as a player would: characters through the cells of the keyboard, everything
// else through the scene's OnPress with one of its buttons.
class APlomJPNNameEntrySceneTest : public ProfileScenesFixture
{
protected:
	// Presses the keyboard's cell that shows a_cCharacter; false when no cell does.
	static bool Type(APlomJPNNameEntryScene* a_pScene, char16_t a_cCharacter)
	{
		APlomJPNAlphabetList* pList = a_pScene->GetAlphabet();
		for (TINT i = 0; i < APlomJPNAlphabetList::NUM_CELLS; ++i) {
			// The whole cell text must equal the one character, and the first match is pressed.
			// Only the page now showing is searched, so the right page has to be chosen
			// beforehand.
			if (TextOf(pList->GetItem(i)) != std::u16string(1, a_cCharacter)) continue;
			pList->GetItem(i)->OnPressEnd();
			return true;
		}
		return false;
	}

	static void Press(APlomJPNNameEntryScene* a_pScene, APlomJPNNameEntryScene::BUTTON a_eButton)
	{
		// Hands the button straight to the scene's handler, so no input or focus is needed.
		a_pScene->OnPress(a_pScene->GetButton(a_eButton), 0);
	}
};

} // namespace

TEST_F(APlomJPNNameEntrySceneTest, MarksToggleTheLastKanaOnlyOnThePlainKanaPages)
{
	using BUTTON = APlomJPNNameEntryScene::BUTTON;
	// Each row picks a page, types one character, presses the marks in order and gives the single
	// character that must remain.
	const struct
	{
		BUTTON m_ePage;
		char16_t m_cTyped;
		// Each press works on the result of the one before: は becomes ぱ with one circle and は
		// again with the second, while な has no such form and stays.
		std::vector<BUTTON> m_vecPresses;
		char16_t m_cExpected;
	} aCases[] = {
	    {BUTTON::BUTTON_HIRAGANA, u'は', {BUTTON::BUTTON_CIRCLE}, u'ぱ'},
	    {BUTTON::BUTTON_HIRAGANA, u'は', {BUTTON::BUTTON_CIRCLE, BUTTON::BUTTON_CIRCLE}, u'は'},
	    {BUTTON::BUTTON_HIRAGANA, u'な', {BUTTON::BUTTON_CIRCLE}, u'な'},
	    {BUTTON::BUTTON_HIRAGANA, u'か', {BUTTON::BUTTON_TENTEN}, u'が'},
	    {BUTTON::BUTTON_HIRAGANA, u'つ', {BUTTON::BUTTON_SMALL}, u'っ'},
	    {BUTTON::BUTTON_KATAKANA, u'ワ', {BUTTON::BUTTON_SMALL}, u'ヮ'},
	    {BUTTON::BUTTON_KATAKANA, u'ウ', {BUTTON::BUTTON_TENTEN}, u'ヴ'},
	    // The katakana page's marks do not reach a hiragana character.
	    {BUTTON::BUTTON_KATAKANA, u'ー', {BUTTON::BUTTON_TENTEN}, u'ー'},
	};
	APlomJPNNameEntryScene* pScene = Enter<APlomJPNNameEntryScene>("nameentry_jpn.xur");
	ASSERT_NE(pScene, nullptr);
	ASSERT_NE(pScene->GetAlphabet(), nullptr);
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "typed U+" << std::hex << int(rCase.m_cTyped));
		// Clearing empties the name but is not relied on to reset the page, so each row presses
		// its page button again.
		pScene->ClearName();
		Press(pScene, rCase.m_ePage);
		// The dash is entered with its own button instead of being looked up among the cells.
		if (rCase.m_cTyped == u'ー')
			Press(pScene, BUTTON::BUTTON_DASH);
		else
			ASSERT_TRUE(Type(pScene, rCase.m_cTyped));
		for (BUTTON eButton : rCase.m_vecPresses) Press(pScene, eButton);
		// Comparing the whole name shows that a mark replaces the last character and does not
		// append one.
		EXPECT_EQ(std::u16string(pScene->GetName()), std::u16string(1, rCase.m_cExpected));
	}

	// On a Latin page no mark changes the name.
	pScene->ClearName();
	// は has to be typed before switching, as it is looked up on the page showing.
	Press(pScene, BUTTON::BUTTON_HIRAGANA);
	ASSERT_TRUE(Type(pScene, u'は'));
	Press(pScene, BUTTON::BUTTON_ENGLISH);
	EXPECT_EQ(pScene->GetAlphabet()->GetPage(), JPNPage::PAGE_LATIN_UPPER);
	// On the hiragana page the circle would turn は into ぱ, so an unchanged name shows that the
	// page decides whether a mark applies.
	for (BUTTON eButton : {BUTTON::BUTTON_CIRCLE, BUTTON::BUTTON_TENTEN}) Press(pScene, eButton);
	EXPECT_EQ(std::u16string(pScene->GetName()), u"は");
	// There the small button switches between the capitals and the small letters.
	Press(pScene, BUTTON::BUTTON_SMALL);
	EXPECT_EQ(pScene->GetAlphabet()->GetPage(), JPNPage::PAGE_LATIN_LOWER);
	// The cells are relabelled with the page: the first now shows the small letter.
	EXPECT_EQ(TextOf(pScene->GetAlphabet()->GetItem(0)), u"a");
	Press(pScene, BUTTON::BUTTON_SMALL);
	EXPECT_EQ(pScene->GetAlphabet()->GetPage(), JPNPage::PAGE_LATIN_UPPER);
	EXPECT_EQ(std::u16string(pScene->GetName()), u"は");
}

TEST_F(APlomJPNNameEntrySceneTest, ButtonsAreLabelledAndEditTheName)
{
	APlomJPNNameEntryScene* pScene = Enter<APlomJPNNameEntryScene>("nameentry_jpn.xur");
	ASSERT_NE(pScene, nullptr);
	// The order follows the BUTTON values, since the loop uses the same index for both; a new or
	// moved button needs its label moved here too.
	const std::u16string astrLabels[] = {u"゛", u"゜", u"小字", u"かな", u"カナ", u"ABC", u"←", u"ー", u"空白"};
	for (int i = 0; i < APlomJPNNameEntryScene::NUM_BUTTONS; ++i)
		EXPECT_EQ(TextOf(pScene->GetButton(APlomJPNNameEntryScene::BUTTON(i))), astrLabels[i]) << i;
	EXPECT_EQ(pScene->GetAlphabet()->GetPage(), JPNPage::PAGE_HIRAGANA);
	EXPECT_EQ(TextOf(pScene->GetAlphabet()->GetItem(49)), u"、");

	ASSERT_TRUE(Type(pScene, u'あ'));
	Press(pScene, APlomJPNNameEntryScene::BUTTON_SPACE);
	Press(pScene, APlomJPNNameEntryScene::BUTTON_DASH);
	EXPECT_EQ(std::u16string(pScene->GetName()), u"あ ー");
	Varen::TXUIElement* pName = pScene->FindChildElement(u"Name");
	// The type is checked before the cast below, and the assertion stops the test if it is wrong.
	ASSERT_TRUE(pName != nullptr && pName->IsA(&TGetClass(Varen::TXUIText)));
	EXPECT_EQ(std::u16string(static_cast<Varen::TXUIText*>(pName)->GetText()), u"あ ー");
	Press(pScene, APlomJPNNameEntryScene::BUTTON_BACKSPACE);
	// Backspace takes off just the last character; the space before it stays at the end of the
	// name.
	EXPECT_EQ(std::u16string(pScene->GetName()), u"あ ");

	// Done without a name is refused; with one it is applied and stored.
	pScene->ClearName();
	EXPECT_FALSE(pScene->OnPress(pScene->GetDoneButton(), 0));
	EXPECT_FALSE(pScene->IsNameDone());
	ASSERT_TRUE(Type(pScene, u'え'));
	// The slot is chosen right before Done is pressed, and the name is then expected in that slot.
	m_pProfiles->SetCurrentSaveSlot(3);
	pScene->OnPress(pScene->GetDoneButton(), 0);
	EXPECT_TRUE(pScene->IsNameDone());
	EXPECT_EQ(std::u16string(Slot(3).m_oData.m_wszName), u"え");
}

// Needs no scene or fixture, because NextPage and GetCellCharacter are static and depend on their
// arguments.
TEST(APlomJPNAlphabetListTest, RequestsLeadFromPageToPage)
{
	const struct
	{
		int m_iPage;
		// Plain int, so that requests, modifiers and the unknown value 42 fit one column.
		int m_iRequest;
		int m_iExpected;
	} aCases[] = {
	    {JPNPage::PAGE_KATAKANA_VOICED, JPNPage::REQUEST_HIRAGANA, JPNPage::PAGE_HIRAGANA},
	    {JPNPage::PAGE_LATIN_LOWER, JPNPage::REQUEST_KATAKANA, JPNPage::PAGE_KATAKANA},
	    {JPNPage::PAGE_HIRAGANA_SMALL, JPNPage::REQUEST_LATIN, JPNPage::PAGE_LATIN_UPPER},
	    {JPNPage::PAGE_HIRAGANA, JPNPage::MODIFIER_VOICED, JPNPage::PAGE_HIRAGANA_VOICED},
	    {JPNPage::PAGE_HIRAGANA_VOICED, JPNPage::MODIFIER_VOICED, JPNPage::PAGE_HIRAGANA},
	    {JPNPage::PAGE_HIRAGANA_SEMIVOICED, JPNPage::MODIFIER_VOICED, JPNPage::PAGE_HIRAGANA_VOICED},
	    {JPNPage::PAGE_HIRAGANA_VOICED, JPNPage::MODIFIER_SEMIVOICED, JPNPage::PAGE_HIRAGANA_SEMIVOICED},
	    {JPNPage::PAGE_HIRAGANA_SMALL, JPNPage::MODIFIER_SMALL, JPNPage::PAGE_HIRAGANA},
	    {JPNPage::PAGE_HIRAGANA_SEMIVOICED, JPNPage::MODIFIER_SMALL, JPNPage::PAGE_HIRAGANA_SMALL},
	    {JPNPage::PAGE_KATAKANA, JPNPage::MODIFIER_SEMIVOICED, JPNPage::PAGE_KATAKANA_SEMIVOICED},
	    {JPNPage::PAGE_KATAKANA_SEMIVOICED, JPNPage::MODIFIER_SEMIVOICED, JPNPage::PAGE_KATAKANA},
	    {JPNPage::PAGE_KATAKANA_VOICED, JPNPage::MODIFIER_SMALL, JPNPage::PAGE_KATAKANA_SMALL},
	    {JPNPage::PAGE_KATAKANA_SMALL, JPNPage::MODIFIER_SMALL, JPNPage::PAGE_KATAKANA},
	    {JPNPage::PAGE_LATIN_UPPER, JPNPage::MODIFIER_VOICED, JPNPage::PAGE_LATIN_UPPER},
	    {JPNPage::PAGE_LATIN_UPPER, JPNPage::MODIFIER_SMALL, JPNPage::PAGE_LATIN_LOWER},
	    {JPNPage::PAGE_LATIN_LOWER, JPNPage::MODIFIER_SMALL, JPNPage::PAGE_LATIN_LOWER},
	    {JPNPage::PAGE_HIRAGANA, 42, JPNPage::PAGE_HIRAGANA},
	};
	// A request leads to the plain page of its script from any variant. A modifier opens its
	// variant, goes straight from one variant to another, and returns to the plain page when
	// repeated: voiced to semi-voiced to plain. Latin differs: small leads from capitals to small
	// letters but not back, so the scene's return to capitals does not come from this modifier. An
	// unknown request keeps the page.
	for (const auto& rCase : aCases)
		EXPECT_EQ(APlomJPNAlphabetList::NextPage(rCase.m_iPage, rCase.m_iRequest), rCase.m_iExpected)
		    << "page " << rCase.m_iPage << " request " << rCase.m_iRequest;

	// A modified page shows the plain grid with the pairs of its table replaced.
	EXPECT_EQ(APlomJPNAlphabetList::GetCellCharacter(JPNPage::PAGE_HIRAGANA_SEMIVOICED, 5), u'ぱ');
	// Cell 4 comes just before は in the grid and has no pair in the semi-voiced table, so it keeps
	// its plain な.
	EXPECT_EQ(APlomJPNAlphabetList::GetCellCharacter(JPNPage::PAGE_HIRAGANA_SEMIVOICED, 4), u'な');
	EXPECT_EQ(APlomJPNAlphabetList::GetCellCharacter(JPNPage::PAGE_KATAKANA_SMALL, 9), u'ヮ');
	// Digits stay on the small-letter page: after 26 letters in cells 0 to 25, the digit 9 falls
	// in cell 26 + 9 = 35.
	EXPECT_EQ(APlomJPNAlphabetList::GetCellCharacter(JPNPage::PAGE_LATIN_LOWER, 35), u'9');
	// This value lies in Unicode's private use area, so what it looks like depends on the font.
	EXPECT_EQ(APlomJPNAlphabetList::GetCellCharacter(JPNPage::PAGE_LATIN_UPPER, 49), char16_t(0xE2B3));
	// Both limits are exclusive: NUM_PAGES and NUM_CELLS are one past the last valid index, and
	// either gives 0 instead of a character.
	EXPECT_EQ(APlomJPNAlphabetList::GetCellCharacter(JPNPage::NUM_PAGES, 0), 0);
	EXPECT_EQ(APlomJPNAlphabetList::GetCellCharacter(JPNPage::PAGE_HIRAGANA, APlomJPNAlphabetList::NUM_CELLS), 0);
}
