// The level progress page over a scene file written with the UI driver and a game status of
// player 0's progress on a story level: medal frames, titles and counts (with "-" for what a
// level lacks), time, points, gates left and the level medal; the focus sounds; the time format.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/XURXUIElementData.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/InGame/APlomLevelProgress.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/game/XUI/HudMeterTestScenes.h"
#include "tests/game/XUI/MultiPlayerHudTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using HudLivesTest::SceneFile;
using UiTest::UiDriver;
using VarenFormats::XURBlockSpec;

namespace {

// WriteFiles stores both scenes under this name and Create loads them by it, so the two must use
// the same one.
const std::string kLevelProgressFile = "levelprogress.xur";

// Copies each UTF-16 unit into one char, which is exact for the ASCII names and texts used here. A
// null pointer gives "<null>", since a string cannot be built from it and a failed comparison
// should still print something readable.
std::string LevelProgressNarrow(const TWCHAR* a_wsz)
{
	if (a_wsz == nullptr) return "<null>";
	const std::u16string str(a_wsz);
	return std::string(str.begin(), str.end());
}

// Stopping named frames ten frames apart on a block and a width timeline over its named child.
void LevelProgressAnimate(UiDriver& a_rDriver, XURBlockSpec& a_rBlock, const std::vector<std::u16string>& a_rvecFrames,
                          const std::u16string& a_strChild, const std::string& a_strFile)
{
	// The first name sits on frame 10 and the counter ends ten past the last one: for Bronze,
	// Silver and Gold the frames are 10, 20 and 30, and uiFrame leaves the loop at 40.
	uint32_t uiFrame = 10;
	for (const std::u16string& rName : a_rvecFrames) {
		VarenFormats::XURNamedFrameSpec oFrame;
		oFrame.m_uiName = a_rDriver.S(rName, a_strFile);
		oFrame.m_uiFrame = uiFrame;
		oFrame.m_uiCommand = 1;
		a_rBlock.m_vecNamedFrames.push_back(oFrame);
		uiFrame += 10;
	}
	VarenFormats::XURTimelineSpec oTimeline;
	// The controlled name must be the id of a child of the block, stored through the same file as
	// the child itself.
	oTimeline.m_uiControlled = a_rDriver.S(a_strChild, a_strFile);
	oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
	// Two keys span the whole range, 0 to 40 in the example of three names, so that each named
	// frame lies inside the timeline.
	for (uint32_t uiKey : {0u, uiFrame}) {
		VarenFormats::XURKeyframeSpec oKey;
		oKey.m_uiTime = uiKey;
		oKey.m_oValues.Float(float(uiKey));
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	a_rBlock.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
}

// A group of a skin visual with those frames over a body child.
XURBlockSpec LevelProgressFrames(UiDriver& a_rDriver, const std::u16string& a_strId,
                                 const std::vector<std::u16string>& a_rvecFrames)
{
	// The timeline finds its target by name, so the same derived id, such as "gpBody" for "gp",
	// goes to both the child element and LevelProgressAnimate.
	const std::u16string strBody = a_strId + u"Body";
	XURBlockSpec oGroup = a_rDriver.Element(
	    u"XuiGroup", a_strId, {0.0f, 0.0f, 40.0f, 40.0f}, {UiDriver::Absent()},
	    {a_rDriver.Element(u"XuiImage", strBody, {}, {UiDriver::Absent()}, {}, UiTest::UI_SKIN_FILE)}, UiTest::UI_SKIN_FILE);
	LevelProgressAnimate(a_rDriver, oGroup, a_rvecFrames, strBody, UiTest::UI_SKIN_FILE);
	return oGroup;
}

std::string LevelProgressFrameOf(Varen::TXUIElement* a_pGroup)
{
	if (a_pGroup == nullptr) return "<none>";
	const auto* pFrame = static_cast<Varen::TXUIGroup*>(a_pGroup)->GetTimelineControl()->GetCurrentFrame();
	return pFrame != nullptr ? LevelProgressNarrow(pFrame->m_wszName) : "";
}

// What one award's medal shows.
struct LevelProgressMedalCase
{
	APlomLevelProgress::AWARD m_eAward;
	const char* m_szFrame;
	const char* m_szTitle;
	const char* m_szCount;
	bool m_bEarned;
};

// Each test sets up the level data first, then calls Create, then reads the page's texts and
// frames. Every Create builds a new page, so a change of data between cases needs another Create.
class APlomLevelProgressTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		WriteFiles();
		// A failed load is fatal here, and googletest then skips the test body, which would
		// otherwise work on scenes that do not exist.
		ASSERT_TRUE(m_oDriver.Load());
		m_pGame = std::make_unique<HudMeterTest::HudMeterGame>(1);
		m_pLocale = std::make_unique<MultiPlayerHudTest::MpHudLocale>();
		Status().SetSPLevel(3);
		// One gate, not yet open: none left behind it.
		Level().m_iSectorSwitches = 1;
	}
	void TearDown() override
	{
		// Undone in the reverse order of SetUp: the locale was made after the game and goes before
		// it.
		m_pLocale.reset();
		m_pGame.reset();
	}

	void WriteFiles()
	{
		// Paint has one Off frame and an On frame for each quarter, while the other seven awards
		// have an On and Off pair: 1 + 4 + 14 = 19 names on the one group.
		std::vector<std::u16string> vecFrames = {u"MedalPaintOff"};
		for (const char16_t* wszPaint : {u"25", u"50", u"75", u"100"})
			vecFrames.push_back(u"MedalPaint" + std::u16string(wszPaint) + u"On");
		for (const char16_t* wszName : {u"Trees", u"Lumrin", u"Bill", u"Landmarks", u"Transform", u"Challenge", u"Styles"}) {
			vecFrames.push_back(u"Medal" + std::u16string(wszName) + u"On");
			vecFrames.push_back(u"Medal" + std::u16string(wszName) + u"Off");
		}
		// The ids "gp", "Title" and "100percent" are the ones the tests ask MedalPart and
		// TextOfPart for.
		std::vector<XURBlockSpec> vecMedal = {LevelProgressFrames(m_oDriver, u"gp", vecFrames)};
		for (const char16_t* wszText : {u"Title", u"100percent"})
			vecMedal.push_back(m_oDriver.Element(u"XuiText", wszText, {0.0f, 0.0f, 60.0f, 20.0f}, {UiDriver::Absent()}, {},
			                                     UiTest::UI_SKIN_FILE));
		m_oDriver.AddSkinVisual(u"LevelProgressMedal", UiDriver::StandardFrames(), std::move(vecMedal));
		m_oDriver.AddSkinVisual(u"LevelProgressLevelMedal", UiDriver::StandardFrames(),
		                        {LevelProgressFrames(m_oDriver, u"Medals", {u"Bronze", u"Silver", u"Gold"})});

		SceneFile oFile(m_oDriver, kLevelProgressFile);
		std::vector<XURBlockSpec> vecParts;
		// The page's controls are looked up by numeric id, which follows from their place in the
		// list. PadTo fills the list up so that the next part pushed gets the wanted id; a part
		// inserted between would shift those behind it.
		oFile.PadTo(vecParts, APlomLevelProgress::ID_LevelName);
		vecParts.push_back(oFile.Control(u"LevelName"));
		oFile.PadTo(vecParts, 15);
		// Eight medals, one for each award, must cover the ids in s_aMedals, through which
		// MedalPart finds them.
		for (int iId = 15; iId <= 22; ++iId) vecParts.push_back(oFile.Control(u"Medal" + SceneFile::Number(iId), u"LevelProgressMedal"));
		// Pushed without padding, these take the three ids after the last medal, 23 to 25, so
		// their order matters to ID_Gates, ID_Time and ID_Points.
		for (const char16_t* wszPart : {u"Gates", u"Time", u"Points"}) vecParts.push_back(oFile.Control(wszPart));
		oFile.PadTo(vecParts, APlomLevelProgress::ID_LevelMedal);
		vecParts.push_back(oFile.Control(u"LevelMedal", u"LevelProgressLevelMedal"));
		// The names count from Award1, whereas GetAward counts from 0.
		for (int i = 1; i <= APlomLevelProgress::AWARD_NUMOF; ++i) vecParts.push_back(oFile.Control(u"Award" + SceneFile::Number(i)));
		oFile.AddScene(u"LevelProgress", u"APlomLevelProgress", u"", std::move(vecParts));
		// The same page class with one unrelated control, for the test of a page that finds none
		// of its parts.
		oFile.AddScene(u"BareProgress", u"APlomLevelProgress", u"", {oFile.Control(u"Other")});
	}

	AGameStatus& Status() { return m_pGame->Status(); }
	AGameStatus::LevelData& Level() { return Status().GetLevelData(); }
	APlomLevelProgress* Create(const std::u16string& a_strScene = u"LevelProgress")
	{
		// The new page is created before reset deletes the previous one. The fixture keeps
		// ownership, so the returned pointer is good only until the next Create.
		m_pPage.reset(HudLivesTest::CreateScene<APlomLevelProgress>(kLevelProgressFile, a_strScene));
		return m_pPage.get();
	}
	// The parts belong to the skin visual, not to the scene, so the way leads from the award's
	// control id over the control to its visual. Nothing is checked for null: it needs the full
	// LevelProgress scene.
	Varen::TXUIElement* MedalPart(TINT a_iAward, const TWCHAR* a_wszPart)
	{
		auto* pMedal = static_cast<Varen::TXUIControl*>(m_pPage->FindChildControlByID(APlomLevelProgress::s_aMedals[a_iAward].m_iControlID));
		return pMedal->GetVisual()->FindChildElement(a_wszPart);
	}
	std::string TextOfPart(TINT a_iAward, const TWCHAR* a_wszPart)
	{
		return LevelProgressNarrow(static_cast<Varen::TXUIText*>(MedalPart(a_iAward, a_wszPart))->GetText());
	}
	std::string TextOfID(TINT a_iID)
	{
		return LevelProgressNarrow(static_cast<Varen::TXUIControl*>(m_pPage->FindChildControlByID(a_iID))->GetText());
	}
	// Returns the group 4 sounds created since the last call and then empties the recorder, sounds
	// of other groups included. Each call therefore covers just the steps since the one before.
	std::vector<int> GUISounds()
	{
		std::vector<int> vecSounds;
		for (const auto& rCall : m_oSound.Calls(SoundTest::SoundRecorder::OP_CREATE))
			if (rCall.m_iGroup == 4) vecSounds.push_back(rCall.m_iSound);
		m_oSound.Clear();
		return vecSounds;
	}

	// Members are destroyed in reverse order, so this capture outlives all the others, and the
	// page at the end goes before the recorder and the driver.
	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	SoundTest::SoundRecorder m_oSound;
	std::unique_ptr<HudMeterTest::HudMeterGame> m_pGame;
	std::unique_ptr<MultiPlayerHudTest::MpHudLocale> m_pLocale;
	std::unique_ptr<APlomLevelProgress> m_pPage;
};

} // namespace

TEST(APlomLevelProgressTimeTest, TimesShowWholeMinutesAndTwoDigitSeconds)
{
	// Fractions are cut, not rounded: 59.9 stays at 0:59 and 70.5 gives 70 seconds, 1:10. Minutes
	// are not padded, seconds are: 65 is 1 * 60 + 5 and shows as 1:05.
	const std::pair<float, const char*> aCases[] = {
	    {65.0f, "1:05"}, {9.0f, "0:09"}, {600.0f, "10:00"}, {59.9f, "0:59"}, {0.0f, "0:00"}, {70.5f, "1:10"}, {3599.0f, "59:59"},
	};
	for (const auto& [fSeconds, szText] : aCases) {
		TWCHAR wszText[APlomLevelProgress::TEXTLENGTH];
		APlomLevelProgress::FormatTime(wszText, APlomLevelProgress::TEXTLENGTH, fSeconds);
		EXPECT_EQ(LevelProgressNarrow(wszText), szText) << fSeconds;
	}
}

TEST_F(APlomLevelProgressTest, EachMedalShowsItsFrameTitleAndCountFromPlayerZero)
{
	// Buildings 10 and landmarks 2 of which 5 are done; no trees, grass bombs or challenges.
	const TUINT32 aCounts[AGameStatus::NUM_LEVEL_COUNTS] = {10, 0, 2, 4, 0, 0, 5};
	// Paint joins entries 0 and 2: (4 + 1) of (10 + 2) is 41.6 percent, cut to 41%. Entry 3 is the
	// total behind the billboards' 4/4 and entry 6 the one behind the citizens' 2/5.
	std::copy(std::begin(aCounts), std::end(aCounts), Level().m_auiLevelCounts);
	Level().m_iPatternsInLevel = 3;
	AGameStatus::PlayerData& rPlayer = Level().m_aPlayerData[0];
	rPlayer.m_iBuildingsPainted = 4;
	rPlayer.m_iLandmarksCompleted = 1;
	rPlayer.m_iCitizensFreed = 2;
	rPlayer.m_iLandmarks2Completed = 4;
	rPlayer.m_iPatternsCollected = 3;
	// The frames follow these bits, not the counts: paint shows its 50 frame although it stands at
	// 41%, and does so even with the 100 bit set. AWARD_Medal2 is what makes the level medal
	// Silver.
	rPlayer.m_uiAwards = AGameStatus::AWARD_Complete50 | AGameStatus::AWARD_Complete100 | AGameStatus::AWARD_AllLandmarks2 |
	                     AGameStatus::AWARD_AllPatterns | AGameStatus::AWARD_Medal2;
	// Another player's record is not read.
	Level().m_aPlayerData[1].m_uiAwards = AGameStatus::AWARD_AllTrees;
	ASSERT_NE(Create(), nullptr);

	// A total of zero gives "-", as for trees, transform and challenges. A title is shown whether
	// the award is earned or not.
	const LevelProgressMedalCase aCases[] = {
	    {APlomLevelProgress::AWARD_Paint, "MedalPaint50On", "s71", "41%", true},
	    {APlomLevelProgress::AWARD_Trees, "MedalTreesOff", "s119", "-", false},
	    {APlomLevelProgress::AWARD_Citizens, "MedalLumrinOff", "s172", "2/5", false},
	    {APlomLevelProgress::AWARD_Billboards, "MedalBillOn", "s122", "4/4", true},
	    {APlomLevelProgress::AWARD_Landmarks, "MedalLandmarksOff", "s121", "1/2", false},
	    {APlomLevelProgress::AWARD_Transform, "MedalTransformOff", "s123", "-", false},
	    {APlomLevelProgress::AWARD_Challenges, "MedalChallengeOff", "s60", "-", false},
	    {APlomLevelProgress::AWARD_Styles, "MedalStylesOn", "s61", "3/3", true},
	};
	for (const LevelProgressMedalCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_eAward);
		EXPECT_EQ(LevelProgressFrameOf(MedalPart(rCase.m_eAward, u"gp")), rCase.m_szFrame);
		EXPECT_EQ(TextOfPart(rCase.m_eAward, u"Title"), rCase.m_szTitle);
		EXPECT_EQ(TextOfPart(rCase.m_eAward, u"100percent"), rCase.m_szCount);
		EXPECT_EQ(m_pPage->IsAwardEarned(rCase.m_eAward), rCase.m_bEarned);
	}
	EXPECT_EQ(TextOfID(APlomLevelProgress::ID_LevelName), "s127");
	// MedalPart reaches the eight awards alone, so the level medal is fetched by its own id.
	auto* pLevelMedal = static_cast<Varen::TXUIControl*>(m_pPage->FindChildControlByID(APlomLevelProgress::ID_LevelMedal));
	EXPECT_EQ(LevelProgressFrameOf(pLevelMedal->GetVisual()->FindChildElement(u"Medals")), "Silver");
}

TEST_F(APlomLevelProgressTest, ALevelWithoutPaintTargetsShowsADash)
{
	// Three of three landmarks would make 100% if they counted by themselves; with no buildings in
	// the level the count has to be a dash.
	Level().m_auiLevelCounts[2] = 3;
	Level().m_aPlayerData[0].m_iLandmarksCompleted = 3;
	ASSERT_NE(Create(), nullptr);
	EXPECT_EQ(TextOfPart(APlomLevelProgress::AWARD_Paint, u"100percent"), "-") << "landmarks alone make no paint count";
	EXPECT_EQ(LevelProgressFrameOf(MedalPart(APlomLevelProgress::AWARD_Paint, u"gp")), "MedalPaintOff");
	EXPECT_FALSE(m_pPage->IsAwardEarned(APlomLevelProgress::AWARD_Paint));
	auto* pLevelMedal = static_cast<Varen::TXUIControl*>(m_pPage->FindChildControlByID(APlomLevelProgress::ID_LevelMedal));
	EXPECT_EQ(LevelProgressFrameOf(pLevelMedal->GetVisual()->FindChildElement(u"Medals")), "") << "no medal, no frame";
}

TEST_F(APlomLevelProgressTest, TimePointsAndGatesLeftComeFromTheLevelData)
{
	struct LevelProgressGateCase
	{
		TINT m_iSwitches;
		TINT m_iCurrentGate;
		const char* m_szGates;
	};
	// No goal display: the gates still to open after the one ahead.
	const LevelProgressGateCase aCases[] = {{3, -1, "2"}, {3, 0, "2"}, {3, 1, "1"}, {3, 2, "0"}, {1, -1, "0"}};
	Level().m_fElapsed = 65.4f;
	Level().m_aPlayerData[0].m_iPoints = 1234;
	for (const LevelProgressGateCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iCurrentGate);
		Level().m_iSectorSwitches = rCase.m_iSwitches;
		Level().m_iCurrentSector = rCase.m_iCurrentGate;
		ASSERT_NE(Create(), nullptr);
		EXPECT_EQ(TextOfID(APlomLevelProgress::ID_Gates), rCase.m_szGates);
		EXPECT_EQ(TextOfID(APlomLevelProgress::ID_Time), "1:05");
		EXPECT_EQ(TextOfID(APlomLevelProgress::ID_Points), "1234");
	}
}

TEST_F(APlomLevelProgressTest, FocusingAnAwardPlaysTheEarnedOrTheMissingSound)
{
	Level().m_aPlayerData[0].m_uiAwards = AGameStatus::AWARD_AllTrees;
	ASSERT_NE(Create(), nullptr);
	// Drops whatever the creation of the page played, so that the first case sees its own sound
	// alone.
	GUISounds();
	const std::pair<TINT, int> aCases[] = {
	    {APlomLevelProgress::AWARD_Trees, APlomLevelProgress::SOUND_EARNED},
	    {APlomLevelProgress::AWARD_Paint, APlomLevelProgress::SOUND_NOT_EARNED},
	    {APlomLevelProgress::AWARD_Styles, APlomLevelProgress::SOUND_NOT_EARNED},
	};
	for (const auto& [iAward, iSound] : aCases) {
		SCOPED_TRACE(iAward);
		auto* pAward = static_cast<Varen::TXUIControl*>(m_pPage->GetAward(iAward));
		ASSERT_NE(pAward, nullptr);
		EXPECT_FALSE(m_pPage->OnChildSetFocus(pAward));
		// Compares the whole list, so a second sound in the group would fail as well.
		EXPECT_EQ(GUISounds(), std::vector<int>{iSound});
	}
	// Any other control is the menu's: no award sound.
	m_pPage->OnChildSetFocus(static_cast<Varen::TXUIControl*>(m_pPage->FindChildControlByID(APlomLevelProgress::ID_Time)));
	// The menu may play sounds of its own here, so the loop rules out two numbers instead of
	// asking for an empty list.
	for (int iSound : GUISounds()) EXPECT_TRUE(iSound != 77 && iSound != 79) << iSound;
}

TEST_F(APlomLevelProgressTest, APageWithoutItsPartsOrOutsideAStoryLevelShowsWhatItCan)
{
	ASSERT_NE(Create(u"BareProgress"), nullptr);
	EXPECT_EQ(m_pPage->GetAward(0), nullptr);
	// The count text comes from the level data and needs no control to show it.
	EXPECT_EQ(LevelProgressNarrow(m_pPage->GetCountText(APlomLevelProgress::AWARD_Trees)), "-");

	Status().SetSPLevel(-1);
	// Must be in place before Create, which raises the expected assertion.
	VarenTest::AssertCapture oAsserts;
	ASSERT_NE(Create(), nullptr);
	EXPECT_TRUE(oAsserts.Saw("GetSPLevel()"));
	// Level 3 shows s127, an offset of 124; applied blindly to level -1 this would give s123, the
	// text of another entry.
	EXPECT_NE(TextOfID(APlomLevelProgress::ID_LevelName), "s123") << "no name for level -1";
}
