// The floating score over a scene file: its text table, the bound of its buffer, the fade over
// the last fifth of the display time, messages, sprint levels and the player's quarter.

#include <gtest/gtest.h>

#include <string>

#include "game/App/ALevelInformation.h"
#include "game/GameController/AScoringNeighbours.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "tests/game/XUI/HudMeterTestScenes.h"

using namespace HudMeterTest;

namespace {

// One ShowScore call with the whole text and the visual frame it must produce. The line breaks are
// part of the expected text, so a trailing one counts.
struct ScoreFloatTextCase
{
	TINT m_iPoints;
	TINT m_iMultiplier;
	const char16_t* m_wszName;
	const char16_t* m_wszBonusText;
	TINT m_iBonus;
	const char16_t* m_wszText;
	const char* m_szFrame;
};

// The multiplier decides the second line: at 3 or 2 the name shows and "x3" or "x2" joins the
// points, while at 1 or 0 the name is dropped. A bonus other than 0 adds a line with its number
// before the bonus text, as in "5 Chain". Points of 0 take no plus sign and share the DisplayBad
// frame with negative points.
const ScoreFloatTextCase kScoreFloatTexts[] = {
    {25, 3, u"Triple", u"Chain", 5, u"+25 x3\nTriple\n5 Chain", "Display"},
    {25, 3, u"Triple", u"", 0, u"+25 x3\nTriple", "Display"},
    {25, 1, u"Triple", u"Chain", 5, u"+25\n5 Chain", "Display"},
    // Multiplier 1 without a bonus: the points and the caller's second line.
    {10, 1, u"", u"line", 0, u"+10\nline", "Display"},
    {10, 0, nullptr, nullptr, 0, u"+10\n", "Display"},
    {0, 1, u"", u"", 0, u"0\n", "DisplayBad"},
    {-40, 2, u"Ink", u"", 0, u"-40 x2\nInk", "DisplayBad"},
    {-40, 1, u"", u"Lost", -3, u"-40\n-3 Lost", "DisplayBad"},
};

// Player, and where the scene's top left lands for a point projected at (300, 200) on a
// 100 x 40 scene.
struct ScoreFloatQuarterCase
{
	// The quarters are 960 x 540 apart. The centred scene starts at 300 - 50 = 250 and 200 - 20 =
	// 180; player 1 adds 960 to x (1210), player 2 adds 540 to y (720), and player 3 adds both.
	TUINT8 m_uiPlayer;
	TFLOAT m_fX;
	TFLOAT m_fY;
};

const ScoreFloatQuarterCase kScoreFloatQuarters[] = {
    {0, 250.0f, 180.0f},
    {1, 1210.0f, 180.0f},
    {2, 250.0f, 720.0f},
    {3, 1210.0f, 720.0f},
};

// Members are built in declaration order before SetUp runs and destroyed in reverse, so the log
// capture spans the lives of the driver and the game.
class APlomScoreFloatHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		AddHudMeterFloatScene(m_oDriver);
		// A fatal failure here keeps the test body from running, so the tests use m_pFloat without
		// checking it again.
		ASSERT_TRUE(m_oDriver.Load());
		m_pFloat = CreateHudMeterScene<APlomScoreFloatHud>(u"Float");
		ASSERT_NE(m_pFloat, nullptr);
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	HudMeterGame m_oGame{1};
	APlomScoreFloatHud* m_pFloat = nullptr;
	const Varen::TVector4 m_vWhere{300.0f, 200.0f, 0.0f, 1.0f};
};

} // namespace

TEST_F(APlomScoreFloatHudTest, TheTextFollowsTheMultiplierAndBonusTable)
{
	// The same float serves every row, so each call must also replace the previous text
	// completely: a leftover third line from the first row would fail the second.
	for (const ScoreFloatTextCase& rCase : kScoreFloatTexts) {
		m_pFloat->ShowScore(rCase.m_iPoints, rCase.m_iMultiplier, rCase.m_wszName, &m_vWhere, rCase.m_wszBonusText,
		                    rCase.m_iBonus);
		EXPECT_EQ(std::u16string(m_pFloat->GetShownText()), rCase.m_wszText);
		EXPECT_EQ(UiDriver::Frame(m_pFloat), rCase.m_szFrame) << rCase.m_iPoints;
		// No tick has passed since the call, so the timer still holds the full display time.
		EXPECT_FLOAT_EQ(m_pFloat->GetTimer(), HUDMETER_DISPLAY_TIME);
		EXPECT_EQ(m_pFloat->GetPosition().x, 300.0f);
	}
}

TEST_F(APlomScoreFloatHudTest, LongTextsStopAtTheBuffer)
{
	// The text alone is longer than the buffer, so both ways of setting it have to cut.
	const std::u16string strLong(400, u'n');
	m_pFloat->ShowScore(99, 4, strLong.c_str(), &m_vWhere, strLong.c_str(), 7);
	// One place of the buffer is kept for the terminating zero.
	EXPECT_EQ(std::u16string(m_pFloat->GetShownText()).size(), size_t(APlomScoreFloatHud::TEXTLENGTH - 1));
	// The cut falls at the end: the six characters of "+99 x4" and the line break survive, then
	// the name begins.
	EXPECT_EQ(std::u16string(m_pFloat->GetShownText()).substr(0, 9), u"+99 x4\nnn");
	m_pFloat->ShowText(strLong.c_str(), &m_vWhere, TFALSE);
	EXPECT_EQ(std::u16string(m_pFloat->GetShownText()), strLong.substr(0, APlomScoreFloatHud::TEXTLENGTH - 1));
}

TEST_F(APlomScoreFloatHudTest, TheTextFadesOverTheLastFifthOfItsTime)
{
	m_pFloat->ShowScore(10, 1, u"", &m_vWhere, u"", 0);
	// 2 s display: full until 0.4 s are left, then down to nothing.
	m_oDriver.Tick(90);
	// After 90 frames, 1.5 s, there are 0.5 s left, which is still before the fade.
	EXPECT_FLOAT_EQ(m_pFloat->GetFlags_Opacity(), 1.0f);
	m_oDriver.Tick(12);
	EXPECT_NEAR(m_pFloat->GetTimer(), 0.3f, 1e-3f);
	// 102 frames leave 0.3 s of the 0.4 s fade, and 0.3 / 0.4 = 0.75.
	EXPECT_NEAR(m_pFloat->GetFlags_Opacity(), 0.75f, 1.0f / 127.0f);
	m_oDriver.Tick(30);
	// The 30 frames last longer than the 0.3 s left. The timer must stop at 0 and not run below
	// it, because -1 marks a text that does not count down.
	EXPECT_EQ(m_pFloat->GetTimer(), 0.0f);
	EXPECT_EQ(m_pFloat->GetFlags_Opacity(), 0.0f);
	m_pFloat->ShowScore(10, 1, u"", &m_vWhere, u"", 0);
	EXPECT_EQ(m_pFloat->GetFlags_Opacity(), 1.0f) << "a new score shows at full opacity";
}

TEST_F(APlomScoreFloatHudTest, AMessageDoesNotFade)
{
	for (TBOOL bTimePickup : {TFALSE, TTRUE}) {
		m_pFloat->ShowText(u"Hello", &m_vWhere, bTimePickup);
		EXPECT_EQ(std::u16string(m_pFloat->GetShownText()), u"Hello");
		EXPECT_EQ(UiDriver::Frame(m_pFloat), bTimePickup ? "TimePickup" : "Display");
		EXPECT_EQ(m_pFloat->GetTimer(), -1.0f);
		// 200 frames are over 3 s, longer than a score's 2 s display, so a running timer would
		// have faded the text by now.
		m_oDriver.Tick(200);
		EXPECT_EQ(m_pFloat->GetFlags_Opacity(), 1.0f);
	}
	// A null text with a null point is accepted and clears the message shown before.
	m_pFloat->ShowText(nullptr, nullptr, TFALSE);
	EXPECT_EQ(m_pFloat->GetShownText()[0], 0);
}

TEST_F(APlomScoreFloatHudTest, ASprintLevelShowsNothing)
{
	ALevelInformation::LevelProperties oProps{};
	oProps.m_sprintLevel = 1;
	// The game keeps a pointer to this local, and the game outlives the test body, so the pointer
	// is cleared again at the end.
	m_oGame.Status().GetLevelData().m_pLevelProps = &oProps;
	m_pFloat->ShowScore(10, 1, u"", &m_vWhere, u"", 0);
	m_pFloat->ShowText(u"Hello", &m_vWhere, TTRUE);
	EXPECT_EQ(m_pFloat->GetShownText()[0], 0);
	// Neither call touched the timer: a score would have set the display time, a message -1.
	EXPECT_EQ(m_pFloat->GetTimer(), 0.0f);
	m_oGame.Status().GetLevelData().m_pLevelProps = nullptr;
}

TEST_F(APlomScoreFloatHudTest, TheSceneCentresOnThePointInItsPlayersQuarter)
{
	// Without a renderer the point is taken as projected already.
	for (const ScoreFloatQuarterCase& rCase : kScoreFloatQuarters) {
		m_pFloat->SetPlayer(rCase.m_uiPlayer);
		m_pFloat->ShowText(u"x", &m_vWhere, TFALSE);
		// The scene's position is read after a tick, not straight after ShowText.
		m_oDriver.Tick();
		EXPECT_FLOAT_EQ(m_pFloat->GetX(), rCase.m_fX) << int(rCase.m_uiPlayer);
		EXPECT_FLOAT_EQ(m_pFloat->GetY(), rCase.m_fY) << int(rCase.m_uiPlayer);
	}
}

namespace {

// The scoring neighbours with locale texts of their own: text 0 is the format under test.
class ScoreFloatTexts : public AScoringNeighbours
{
public:
	// Ids without a text, -1 among them, give an empty string and not null.
	const TWCHAR* GetText(TINT a_iId) override
	{
		switch (a_iId) {
		case 0: return m_wszFormat;
		case 29: return u"Bonus";
		case 45: return u"Triple";
		default: return u"";
		}
	}
	// Looked up on every GetText call, so a test can swap the format between two calls. The string
	// is not owned.
	const TWCHAR* m_wszFormat = u"";
};

// A locale format of the points text and what the float shows for 25 points.
struct ScoreFloatFormatCase
{
	const char16_t* m_wszFormat;
	const char16_t* m_wszText;
};

// A format is filled in only when it holds exactly one integer conversion; a width and "%%" are
// allowed beside it. Text with "%s", a second conversion or a lone "%" is shown unchanged, since
// formatting it would read arguments that were not passed.
const ScoreFloatFormatCase kScoreFloatFormats[] = {
    {u"+%d seconds", u"+25 seconds"}, {u"%5d!", u"   25!"},      {u"100%% and %i", u"100% and 25"},
    {u"%s breaks", u"%s breaks"},     {u"%d and %d", u"%d and %d"}, {u"ends in %", u"ends in %"},
    {u"no number", u"no number"},
};

} // namespace

TEST_F(APlomScoreFloatHudTest, TheGameStatusTextsReachTheFloatAndOnlyNumberFormatsFormat)
{
	ScoreFloatTexts oTexts;
	// Id 45 is the name and id 29 the bonus text. With a multiplier of 3 and no bonus figure only
	// the name is shown.
	oTexts.ShowFloatScore(m_pFloat, 40, 3, 45, 29, m_vWhere);
	EXPECT_EQ(std::u16string(m_pFloat->GetShownText()), u"+40 x3\nTriple");
	oTexts.ShowFloatScore(m_pFloat, 40, 1, -1, 29, m_vWhere);
	EXPECT_EQ(std::u16string(m_pFloat->GetShownText()), u"+40\nBonus") << "the second line without a bonus figure";
	oTexts.ShowFloatText(m_pFloat, u"Time!", m_vWhere, TTRUE);
	EXPECT_EQ(UiDriver::Frame(m_pFloat), "TimePickup");
	for (const ScoreFloatFormatCase& rCase : kScoreFloatFormats) {
		oTexts.m_wszFormat = rCase.m_wszFormat;
		oTexts.ShowFloatPoints(m_pFloat, 0, 25, m_vWhere);
		EXPECT_EQ(std::u16string(m_pFloat->GetShownText()), rCase.m_wszText);
		EXPECT_EQ(m_pFloat->GetTimer(), -1.0f);
	}
	// A null float must be tolerated. Nothing can be checked afterwards, so returning at all is
	// the test.
	oTexts.ShowFloatScore(nullptr, 1, 1, -1, -1, m_vWhere);
	oTexts.ShowFloatPoints(nullptr, 0, 1, m_vWhere);
}
