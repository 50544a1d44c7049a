// The Korean name step of the sample's "nameselect_ko.xur": the profile number it takes before
// its transition ends, its name made of locale string 472 (a language text, never a printf
// format), and OK storing that name.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/XUI/FrontEnd/APlomKONameSelect.h"
#include "tests/game/XUI/ProfileScenesTestFixture.h"

using namespace ProfileScenesTest;

namespace {

class APlomKONameSelectTest : public ProfileScenesFixture
{
protected:
	// Enters the scene with string 472 replaced; its name and display once the transition ends.
	APlomKONameSelect* EnterWithText(const std::u16string& a_strText)
	{
		std::map<int, std::u16string> mapTexts = ProfileScenesTexts();
		mapTexts[APlomKONameSelect::STRING_NAME] = a_strText;
		UseTexts(mapTexts);
		return Enter<APlomKONameSelect>("nameselect_ko.xur");
	}
};

} // namespace

TEST_F(APlomKONameSelectTest, TheProfileNumberIsSetBeforeTheTransitionEnds)
{
	m_pProfiles->SetCurrentSaveSlot(2);
	Varen::TXUIScene* pScene = CreateUnderRoot("nameselect_ko.xur");
	ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomKONameSelect)));
	auto* pSelect = static_cast<APlomKONameSelect*>(pScene);
	EXPECT_EQ(pSelect->GetProfileNumber(), APlomKONameSelect::NO_PROFILE_NUMBER);
	Varen::TXUI::GetSingleton()->PushScene(m_pStart, pSelect);
	EXPECT_EQ(pSelect->GetProfileNumber(), 3);
	ASSERT_TRUE(TickUntilSettled());
	EXPECT_EQ(std::u16string(pSelect->GetName()), u"Profile 3");
	EXPECT_EQ(TextOf(static_cast<Varen::TXUIControl*>(pSelect->FindChildControl(u"lblSaveDisplay"))), u"Profile 3");

	// OK applies the name, closes the way back and stores it.
	pSelect->OnPress(static_cast<Varen::TXUIControl*>(pSelect->FindChildControl(u"btnOK")), 0);
	EXPECT_FALSE(static_cast<Varen::TXUIControl*>(pSelect->FindChildControl(u"XuiBackButton1"))->IsEnabled());
	EXPECT_TRUE(Slot(2).IsUsed());
	EXPECT_EQ(std::u16string(Slot(2).m_oData.m_wszName), u"Profile 3");
	EXPECT_EQ(ProfileText(), u"Profile 3");
}

TEST_F(APlomKONameSelectTest, TheLanguageTextTakesOnlyItsOneNumber)
{
	const struct
	{
		std::u16string m_strText;
		std::u16string m_strName;
	} aCases[] = {
	    {u"Save %d", u"Save 4"},
	    {u"%d%%", u"4%"},
	    // Any other conversion, or a second number, shows the text as it stands.
	    {u"%s %d", u"%s %d"},
	    {u"%d-%d", u"%d-%d"},
	    {u"%ls", u"%ls"},
	    // Cut to the twelve characters of a name.
	    {u"A very long profile %d", u"A very long "},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(std::string(rCase.m_strText.begin(), rCase.m_strText.end()));
		m_pProfiles->SetCurrentSaveSlot(3);
		APlomKONameSelect* pSelect = EnterWithText(rCase.m_strText);
		ASSERT_NE(pSelect, nullptr);
		EXPECT_EQ(std::u16string(pSelect->GetName()), rCase.m_strName);
		Varen::TXUI::GetSingleton()->PopScene(pSelect);
		ASSERT_TRUE(TickUntilSettled());
	}
}
