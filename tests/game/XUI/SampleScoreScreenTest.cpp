// The score screen of every level of the sample's table that ends on it (a single player's level
// that is no sprint), over the sample's own scene, level table and English strings, the level
// started as the game starts it (a story level by its number, the others by their record): it
// shows the level's title, and a time row that reads as its panel's time for a route within the
// level's target time, or on a level without one.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIText.h"
#include "game/App/ALevelInformation.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/InGame/APlomScoreMenu.h"
#include "tests/game/XUI/EndScreenTestScenes.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/sampledata/SampleEndScreens.h"
#include "tools/sampledata/SampleLevelTable.h"
#include "tools/sampledata/SampleStrings.h"

namespace {

constexpr uint32_t SCORE_SCREEN_LOCALE_BUFFER_SIZE = 1u << 18;
// Static, so below 4 GiB where the container's 32-bit addresses reach it.
alignas(16) uint8_t s_aScoreScreenLocaleBuffer[SCORE_SCREEN_LOCALE_BUFFER_SIZE];
constexpr const char* SCORE_SCREEN_STRINGS_FILE = "samplescore_strings.vrb";
constexpr const char* SCORE_SCREEN_TABLE_FILE = "samplescore_levels.vrb";
// A route's time, within every story level's target time: the panel reads "0:54".
constexpr float SCORE_SCREEN_ROUTE_SECONDS = 54.4f;

std::u16string ScoreScreenWide(const std::string& a_strText)
{
	return std::u16string(a_strText.begin(), a_strText.end());
}

// The sample's English strings, as the game's locale container holds them: an id without a text
// has none (asked for, it is reported and shows empty).
class ScoreScreenSampleLocale : public Varen::T2Locale
{
public:
	ScoreScreenSampleLocale() : T2Locale(1, SCORE_SCREEN_LOCALE_BUFFER_SIZE, s_aScoreScreenLocaleBuffer)
	{
		VarenFormats::VRBBuilder oVRB;
		const int iSection = oVRB.AddSection();
		const uint32_t uiTable = oVRB.AppendWord(iSection, SampleData::NUM_SAMPLE_STRINGS);
		const uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
		const uint32_t uiArray = oVRB.AppendZeros(iSection, SampleData::NUM_SAMPLE_STRINGS * 4);
		oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
		for (uint32_t i = 0; i < SampleData::NUM_SAMPLE_STRINGS; i++) {
			const std::u16string strWide = ScoreScreenWide(SampleData::SampleString(i));
			if (strWide.empty()) continue;
			const uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
			oVRB.AppendZeros(iSection, (4 - (strWide.size() + 1) * sizeof(char16_t) % 4) % 4);
			oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
		}
		oVRB.Symbol("LocaleStrings", iSection, uiTable);
		auto* pFiles = static_cast<VarenFormatsTest::MemoryFileSystem*>(Varen::TFileManager::GetSingleton()->FindFileSystem("mem"));
		pFiles->Bytes(SCORE_SCREEN_STRINGS_FILE) = oVRB.Finish();
		SetLanguage(0);
	}
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:samplescore_strings.vrb"; }
};

// The story level the game starts a record as (the story's level whose name begins its
// identifier, as the level lists take it), or -1.
TINT ScoreScreenStoryLevel(const ALevelInformation::LevelProperties& a_rLevel)
{
	for (TINT i = 0; i < APlomLevelSelection::NUM_LEVELS; ++i) {
		const TCHAR* szName = APlomLevelSelection::s_aLevels[i].m_szFileName;
		if (std::strncmp(a_rLevel.m_identifier.Get(), szName, std::strlen(szName)) == 0) return i;
	}
	return -1;
}

std::u16string ScoreScreenTextOf(Varen::TXUIElement* a_pElement)
{
	const TWCHAR* wszText = nullptr;
	if (a_pElement != nullptr && a_pElement->IsA(&TGetClass(Varen::TXUIControl)))
		wszText = static_cast<Varen::TXUIControl*>(a_pElement)->GetText();
	else if (a_pElement != nullptr && a_pElement->IsA(&TGetClass(Varen::TXUIText)))
		wszText = static_cast<Varen::TXUIText*>(a_pElement)->GetText();
	return wszText != nullptr ? std::u16string(wszText) : u"<none>";
}

// The levels of the sample's table that end on the score screen: a single player's, no sprint.
std::vector<std::string> ScoreScreenLevels()
{
	std::vector<std::string> vecNames;
	for (const SampleData::SampleLevelEntry& rLevel : SampleData::MenuLevels())
		if (rLevel.m_iSprint == 0 && std::string(rLevel.m_szName).rfind("MP_", 0) != 0) vecNames.push_back(rLevel.m_szName);
	return vecNames;
}

class SampleScoreScreenTest : public EndScreenTest::EndScreenFixture, public testing::WithParamInterface<std::string>
{
protected:
	void SetUp() override
	{
		EndScreenTest::EndScreenFixture::SetUp();
		m_pLocale.reset();
		m_pSampleLocale = std::make_unique<ScoreScreenSampleLocale>();
		auto* pFiles = static_cast<VarenFormatsTest::MemoryFileSystem*>(Varen::TFileManager::GetSingleton()->FindFileSystem("mem"));
		pFiles->Bytes(SCORE_SCREEN_TABLE_FILE) = SampleData::LevelTable(false);
		ASSERT_TRUE(m_oLevels.Load((std::string("mem:") + SCORE_SCREEN_TABLE_FILE).c_str()));
	}
	void TearDown() override
	{
		EndScreenTest::EndScreenFixture::TearDown();
		m_pSampleLocale.reset();
	}

	std::unique_ptr<ScoreScreenSampleLocale> m_pSampleLocale;
	ALevelInformation m_oLevels;
};

TEST_P(SampleScoreScreenTest, ShowsTheLevelsTitleAndItsTimeInTheTimeRow)
{
	const TINT iRecord = m_oLevels.GetLevelIndex(GetParam().c_str());
	ASSERT_GE(iRecord, 0);
	const ALevelInformation::LevelProperties* pLevel = m_oLevels.GetLevel(iRecord);
	m_oStatus.SetSPLevel(ScoreScreenStoryLevel(*pLevel));
	m_oStatus.StartLevel(pLevel);
	AGameStatus::LevelData& rData = m_oStatus.GetLevelData();
	rData.m_fElapsed = SCORE_SCREEN_ROUTE_SECONDS;
	// The level's end gives the time award within the target time.
	if (rData.IsWithinParTime()) rData.m_aPlayerData[0].m_uiAwards |= AGameStatus::AWARD_ParTime;

	APlomScoreMenu* pMenu = Open<APlomScoreMenu>(SampleData::UI_SCORE_MENU_FILE);
	ASSERT_NE(pMenu, nullptr);
	std::set<std::u16string> setTexts;
	for (uint32_t i = 0; i < SampleData::NUM_SAMPLE_STRINGS; i++) setTexts.insert(ScoreScreenWide(SampleData::SampleString(i)));
	const std::u16string strTitle = ScoreScreenTextOf(pMenu->FindChildControlByID(APlomScoreMenu::ID_Level));
	EXPECT_FALSE(strTitle.empty()) << "no title";
	EXPECT_EQ(setTexts.count(strTitle), 1u) << "the title is none of the sample's strings";
	Varen::TXUIElement* pPanel = pMenu->FindChildElementByID(APlomScoreMenu::ID_Panel);
	ASSERT_NE(pPanel, nullptr);
	const std::u16string strTime = ScoreScreenTextOf(pPanel->FindChildElementByID(APlomScoreMenu::ID_Time));
	EXPECT_EQ(strTime, u"0:54");
	// The time award's row: the third.
	auto* pRow = static_cast<Varen::TXUIControl*>(pMenu->GetAwardRow(2));
	ASSERT_NE(pRow, nullptr);
	ASSERT_NE(pRow->GetVisual(), nullptr);
	EXPECT_EQ(ScoreScreenTextOf(pRow->GetVisual()->FindChildElement(u"100percent")), strTime);
	// Every text it asked the strings for was there.
	for (const std::string& rLine : m_oQuiet.AtLeast(Varen::TUtil::LOGLEVEL_WARNING))
		EXPECT_EQ(rLine.find("string '"), std::string::npos) << rLine;
}

INSTANTIATE_TEST_SUITE_P(Levels, SampleScoreScreenTest, testing::ValuesIn(ScoreScreenLevels()),
                         [](const testing::TestParamInfo<std::string>& a_rInfo) { return a_rInfo.param; });

} // namespace
