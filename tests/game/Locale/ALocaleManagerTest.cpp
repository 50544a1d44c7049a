/*
 * Runs the locale manager over string and format containers built in memory, so a returned text
 * shows which file and which entry it came from. The fixture registers the containers, installs
 * the string hooks, picks the keyboard and mouse device and then creates the manager. The tests
 * switch language or device and read texts, formats and format overrides back through it. Two
 * tests at the end work without the fixture: one registers no files to see what is logged, the
 * other asks the static tables alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input/TInputDevice.h"
#include "engine/Varen/TRegion.h"
#include "engine/Varen/TUtil.h"
#include "game/Locale/ALocaleManager.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using GameTest::ContainerImage;

namespace {

// Has to stay above the highest entry the tests reach, which is 1267, where id 1239 is redirected.
constexpr int NUM_STRINGS = 1300;
constexpr int KEYBOARD_AND_MOUSE = 2;

std::u16string Text(const std::string& a_strPrefix, int a_iId)
{
	// Widens one char at a time, which is enough because the prefixes and digits are plain ASCII.
	// Text("s", 12) gives u"s12".
	std::string strText = a_strPrefix + std::to_string(a_iId);
	return std::u16string(strText.begin(), strText.end());
}

// "LocaleStrings": string i reads <prefix><i>.
ContainerImage MakeStrings(const std::string& a_strPrefix)
{
	ContainerImage oImage;
	// The table is a count word, then a pointer word, then the pointer array. The zero words
	// reserve room and are patched once their targets have an offset: slot i lies at uiArray + 4 *
	// i, so slot 12 is at uiArray + 48, and the texts follow behind the array.
	uint32_t uiTable = oImage.AppendWord(NUM_STRINGS);
	uint32_t uiArrayField = oImage.AppendWord(0);
	uint32_t uiArray = oImage.Size();
	for (int i = 0; i < NUM_STRINGS; i++) oImage.AppendWord(0);
	oImage.PatchPointer(uiArrayField, uiArray);
	for (int i = 0; i < NUM_STRINGS; i++) oImage.PatchPointer(uiArray + 4 * i, oImage.AppendText16(Text(a_strPrefix, i)));
	oImage.Symbol("LocaleStrings", uiTable);
	return oImage;
}

// "LocaleFormat": format record i is one word holding i + 1000.
ContainerImage MakeFormats()
{
	ContainerImage oImage;
	// Both header words end up pointing at the same record array, so either one leads to the same
	// formats.
	uint32_t uiHeader = oImage.AppendWord(0);
	uint32_t uiShared = oImage.AppendWord(0);
	uint32_t uiArray = oImage.Size();
	for (int i = 0; i < NUM_STRINGS; i++) oImage.AppendWord(0);
	for (int i = 0; i < NUM_STRINGS; i++) oImage.PatchPointer(uiArray + 4 * i, oImage.AppendWord(1000 + i));
	oImage.PatchPointer(uiHeader, uiArray);
	oImage.PatchPointer(uiShared, uiArray);
	oImage.Symbol("LocaleFormat", uiHeader);
	return oImage;
}

class ALocaleManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// English alone gets a format file. The Japanese and French tests rely on that to see the
		// manager without formats.
		m_oFiles.Add("Data/Locale/eng.vrb", MakeStrings("s"));
		m_oFiles.Add("Data/Locale/format_eng.vrb", MakeFormats());
		m_oFiles.Add("Data/Locale/jpn.vrb", MakeStrings("j"));
		m_oFiles.Add("Data/Locale/fre.vrb", MakeStrings("f"));
		Varen::T2Locale::SetStringHooks(&ALocaleManager::RemapStringId, &ALocaleManager::GetReplacementText);
		Varen::TInputDevice::SetActiveDeviceType(KEYBOARD_AND_MOUSE);
		ALocaleManager::Create();
		m_pLocale = ALocaleManager::GetSingleton();
	}
	void TearDown() override
	{
		// Without a manager there is nothing to destroy. The test body has then already stopped at
		// its first assertion or could not use the pointer.
		if (m_pLocale == nullptr) return;
		ALocaleManager::Destroy();
		Varen::T2Locale::SetStringHooks(nullptr, nullptr);
	}

	std::u16string String(int a_iId) const { return m_pLocale->GetString(a_iId); }

	// Lives as long as the test, because SetLanguage loads further containers after SetUp has
	// finished.
	GameTest::ContainerFiles m_oFiles;
	ALocaleManager* m_pLocale = nullptr;
};

} // namespace

TEST_F(ALocaleManagerTest, RegionZeroStartsInUSEnglishWithFormats)
{
	ASSERT_NE(m_pLocale, nullptr);
	EXPECT_EQ(m_pLocale->GetLanguage(), LOCALE_LANG_US);
	EXPECT_STREQ(m_pLocale->GetLanguageCode(), "US");
	EXPECT_EQ(String(12), u"s12");
	ASSERT_TRUE(m_pLocale->HasFormats());
	// Record 12 holds 1000 + 12, so a lookup with the wrong index would show in the value.
	EXPECT_EQ(*static_cast<const TUINT32*>(m_pLocale->GetFormat(12)), 1012u);
	EXPECT_EQ(m_pLocale->GetFormatOverride(12, m_pLocale->GetFormat(12)), m_pLocale->GetFormat(12));

	// The same language again keeps both containers.
	size_t uiLoads = m_oFiles.Loads().size();
	m_pLocale->SetLanguage(LOCALE_LANG_US);
	EXPECT_EQ(m_oFiles.Loads().size(), uiLoads);
	EXPECT_TRUE(m_pLocale->HasFormats());
}

TEST_F(ALocaleManagerTest, PromptIdsFollowTheActiveDevice)
{
	// With keyboard and mouse active, 491 is read from entry 860 and 1239 from 1267, while 860 and
	// its neighbour 492 stay as they are.
	EXPECT_EQ(String(491), u"s860");
	EXPECT_EQ(String(1239), u"s1267");
	EXPECT_EQ(String(860), u"s860");
	EXPECT_EQ(String(492), u"s492");
	// The format lookup follows the same redirection as the text: 491 becomes 860, whose record
	// holds 1860.
	EXPECT_EQ(*static_cast<const TUINT32*>(m_pLocale->GetFormat(491)), 1860u);
	// On the gamepad the pair works the other way round: 860 is now read from 491.
	Varen::TInputDevice::SetActiveDeviceType(Varen::TInputDevice::Gamepad_Wii);
	EXPECT_EQ(String(860), u"s491");
	EXPECT_EQ(String(491), u"s491");
	// The device type is set through a static call and outlasts the fixture, so it is put back.
	Varen::TInputDevice::SetActiveDeviceType(KEYBOARD_AND_MOUSE);
}

TEST_F(ALocaleManagerTest, JapaneseReplacesTwoTexts)
{
	m_pLocale->SetLanguage(LOCALE_LANG_JP);
	ASSERT_EQ(m_pLocale->GetLanguage(), LOCALE_LANG_JP);
	EXPECT_STREQ(m_pLocale->GetLanguageCode(), "JP");
	std::u16string strText = String(520);
	EXPECT_EQ(strText.find(u'@'), std::u16string::npos);
	EXPECT_EQ(strText[0], u'\u0084');
	EXPECT_EQ(String(985).size(), 92u);
	EXPECT_EQ(String(521), u"j864");
	// No format file for Japanese here: the replacement still has its empty format.
	EXPECT_FALSE(m_pLocale->HasFormats());
	EXPECT_EQ(m_pLocale->GetFormat(520), nullptr);
	// The override belongs to the replaced text: it is one zero word even though the language has
	// no format for 520. French, below, gets null for the same id.
	const void* pOverride = m_pLocale->GetFormatOverride(520, nullptr);
	ASSERT_NE(pOverride, nullptr);
	EXPECT_EQ(*static_cast<const TUINT32*>(pOverride), 0u);

	m_pLocale->SetLanguage(LOCALE_LANG_FR);
	EXPECT_EQ(String(520), u"f520");
	EXPECT_EQ(m_pLocale->GetMovieAudioTrack(), 2);
	EXPECT_EQ(m_pLocale->GetFormatOverride(520, nullptr), nullptr);
}

// Create already tries English and SetLanguage then tries German, so two lines are logged in that
// order. A failed load leaves the language at INVALID, and asking for INVALID itself adds no third
// line.
TEST(ALocaleManagerFiles, AStringsFileThatDoesNotLoadIsLoggedByName)
{
	GameTest::ContainerFiles oNoFiles;
	VarenTest::LogCapture oLog;
	ALocaleManager::Create();
	ALocaleManager* pLocale = ALocaleManager::GetSingleton();
	ASSERT_NE(pLocale, nullptr);
	pLocale->SetLanguage(LOCALE_LANG_DE);
	EXPECT_EQ(pLocale->GetLanguage(), LOCALE_LANG_INVALID);
	pLocale->SetLanguage(LOCALE_LANG_INVALID);
	ALocaleManager::Destroy();
	EXPECT_EQ(oLog.WithLevels(), (std::vector<std::string>{"2 Locale strings 'Data/Locale/eng.vrb' could not be loaded",
	                                              "2 Locale strings 'Data/Locale/ger.vrb' could not be loaded"}));
}

TEST(ALocaleManagerTable, CodesAndFiles)
{
	// Values at either end of the language range fall back to "US" instead of giving null.
	EXPECT_STREQ(ALocaleManager::GetLanguageCode(LOCALE_LANG_INVALID), "US");
	EXPECT_STREQ(ALocaleManager::GetLanguageCode(LOCALE_LANG_NUMOF), "US");
	EXPECT_STREQ(ALocaleManager::GetLanguageCode(LOCALE_LANG_LAS), "LAS");
	EXPECT_STREQ(ALocaleManager::GetFormatFilename(LOCALE_LANG_PT), "Data/Locale/format_pt-br.vrb");
	EXPECT_EQ(ALocaleManager::GetReplacementText(520, LOCALE_LANG_INVALID), nullptr);
	EXPECT_EQ(ALocaleManager::GetReplacementText(520, LOCALE_LANG_DE), nullptr);
}
