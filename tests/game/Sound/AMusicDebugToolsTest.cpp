// The music soak test's logs, read back from the working folder, and the audio memory list.

#include <unistd.h>

#include <string>

#include "engine/GUI/T2GUIElement.h"
#include "game/Sound/AAudioMemoryHudElement.h"
#include "game/Sound/AMusicGameBotTest.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/support/AssertCapture.h"

namespace {

// The logs write into the working folder, so each test works in a temporary one of its own.
class AMusicGameBotTestTest : public VarenTest::FileManagerFixture
{
protected:
	// The order matters: the base set-up runs first because m_strRoot is used right after it, and
	// the old working folder is saved before chdir so that TearDown can return to it.
	void SetUp() override
	{
		FileManagerFixture::SetUp();
		char acPrevious[4096];
		ASSERT_NE(getcwd(acPrevious, sizeof(acPrevious)), nullptr);
		m_strPrevious = acPrevious;
		ASSERT_EQ(chdir(m_strRoot.c_str()), 0);
		// Destroyed and created again after chdir, so the file manager the test uses was made with
		// the temporary folder already current.
		Varen::TFileManager::Destroy();
		ASSERT_TRUE(Varen::TFileManager::Create());
	}
	void TearDown() override
	{
		// Leaves the temporary folder before the base fixture tears down. EXPECT rather than
		// ASSERT, so a failed chdir is reported and the base teardown still runs.
		EXPECT_EQ(chdir(m_strPrevious.c_str()), 0);
		FileManagerFixture::TearDown();
	}

	// One record of a run. The three flags stand in the order of the logs' pass columns: sound
	// banks, streamed audio, music.
	struct MusicGameBotRun
	{
		const char* m_szLevel;
		const char* m_szTrack;
		TINT m_iMemory;
		TBOOL m_bBanks, m_bStream, m_bMusic;
	};

	// Fills the records and steps through them; true when the last step finished the run.
	static bool Run(AMusicGameBotTest& a_rBot, const std::vector<MusicGameBotRun>& a_rvecTests)
	{
		// The total is set and every record filled before the first step, since NextTest judges
		// and logs what the records hold.
		a_rBot.SetTotalTests(TINT(a_rvecTests.size()));
		for (size_t i = 0; i < a_rvecTests.size(); ++i) {
			AMusicGameBotTest::MusicTest& rTest = *a_rBot.GetTest(TINT(i));
			rTest.m_szLevelName = a_rvecTests[i].m_szLevel;
			rTest.m_szTrackName = a_rvecTests[i].m_szTrack;
			rTest.m_iMemoryUsed = a_rvecTests[i].m_iMemory;
			// The peak is one above the used memory, so a summary that mixed up the two columns
			// would not match: 500 must come with 501.
			rTest.m_iPeakMemoryUsed = a_rvecTests[i].m_iMemory + 1;
			rTest.m_bMemorySoundBanksLoaded = a_rvecTests[i].m_bBanks;
			rTest.m_bStreamedAudioLoaded = a_rvecTests[i].m_bStream;
			rTest.m_bMusicLoaded = a_rvecTests[i].m_bMusic;
		}
		bool bFinished = false;
		for (size_t i = 0; i < a_rvecTests.size(); ++i) {
			bFinished = a_rBot.NextTest();
			// Finishing early is as wrong as not finishing: with five records the first four calls
			// must return false and the fifth true. An empty list returns false.
			if (bFinished != (i + 1 == a_rvecTests.size())) return false;
		}
		return bFinished;
	}

	std::string m_strPrevious;
};

TEST_F(AMusicGameBotTestTest, TheSummaryNamesTheLargestPassingTestAndListsTheFailedOnes)
{
	{
		// The inner block ends the bot's life before the logs are read back, so the checks see the
		// files as they are after its destructor.
		AMusicGameBotTest oBot;
		EXPECT_EQ(oBot.GetTotalTests(), -1);
		EXPECT_EQ(oBot.GetCurrentTestNum(), -1);
		EXPECT_EQ(oBot.GetFailedTests(), -1);
		oBot.SetMode(AMusicGameBotTest::MODE_MUSIC_FOR_LEVEL);
		oBot.StartTestRun();
		oBot.StartDetailLog(nullptr);
		// L02 uses the most memory, 900, but its music failed, so it cannot be the maximum. L03
		// and L04 tie at 500 and the earlier one is kept. L02 and L05 each miss one flag, which
		// makes two failures.
		ASSERT_TRUE(Run(oBot, {{"L01", "T_a", 300, TTRUE, TTRUE, TTRUE},
		                       {"L02", "T_b", 900, TTRUE, TTRUE, TFALSE},
		                       {"L03", "T_c", 500, TTRUE, TTRUE, TTRUE},
		                       {"L04", "T_d", 500, TTRUE, TTRUE, TTRUE},
		                       {"L05", "T_e", 100, TFALSE, TTRUE, TTRUE}}));
		EXPECT_EQ(oBot.GetFailedTests(), 2);
	}
	// Compared byte for byte, trailing spaces included. The time is a fixed text here, which keeps
	// the comparison repeatable. "5,5,2" is the total, the tests run and the failures.
	EXPECT_EQ(ReadDisk("MTS.csv"),
	          "Summery Test Run All music for current level\n"
	          "Test started yyyy/mm/dd hh:mm Not on win\n"
	          "Test finished yyyy/mm/dd hh:mm Not on win\n"
	          "Num tests Total, Num tests run \n"
	          "5,5,2\n"
	          "Max level, Max music, Mood name, Memory used, Peak memory used\n"
	          "L03, T_c, No mood found, 500, 501\n"
	          "Failed List, Num Test Failed, 2 \n"
	          "LevelName, TrackName, MoodName, Pass Memory FSB Load, Pass Stream Player Load, Pass Music Load, Fail "
	          "Memory Point\n"
	          "L02, T_b, No mood found, TRUE, TRUE, FALSE, 900 \n"
	          "L05, T_e, No mood found, FALSE, TRUE, TRUE, 100 \n");
	// The detail log has a row for each record in the order they ran, passed or failed, unlike the
	// summary's failed list.
	EXPECT_EQ(ReadDisk("MTD.csv"),
	          "Detailed test Run:, All music for current level, Time started, yyyy/mm/dd hh:mm Not on win \n"
	          "Level name, Music track, Mood Name ,MemoryFSBs Success, Streamed audio success, Music load success, "
	          "Memory Used, Peak Memory Used\n"
	          "L01, T_a, No mood found, TRUE, TRUE, TRUE, 300 \n"
	          "L02, T_b, No mood found, TRUE, TRUE, FALSE, 900 \n"
	          "L03, T_c, No mood found, TRUE, TRUE, TRUE, 500 \n"
	          "L04, T_d, No mood found, TRUE, TRUE, TRUE, 500 \n"
	          "L05, T_e, No mood found, FALSE, TRUE, TRUE, 100 \n");
}

TEST_F(AMusicGameBotTestTest, WithoutAPassingTestTheMaximumReadsNone)
{
	{
		AMusicGameBotTest oBot;
		oBot.SetMode(AMusicGameBotTest::MODE_FEATURE_NO_MUSIC);
		oBot.StartTestRun();
		// The single record fails on its stream flag, so its 300 must not appear as the maximum:
		// that row reads NONE in all five columns and is followed by an empty line.
		ASSERT_TRUE(Run(oBot, {{"L01", "T_a", 300, TTRUE, TFALSE, TTRUE}}));
	}
	EXPECT_EQ(ReadDisk("MTS.csv"),
	          "Summery Test Run All Feature levels No Music\n"
	          "Test started yyyy/mm/dd hh:mm Not on win\n"
	          "Test finished yyyy/mm/dd hh:mm Not on win\n"
	          "Num tests Total, Num tests run \n"
	          "1,1,1\n"
	          "Max level, Max music, Mood name, Memory used, Peak memory used\n"
	          "NONE, NONE, NONE, NONE, NONE\n\n"
	          "Failed List, Num Test Failed, 1 \n"
	          "LevelName, TrackName, MoodName, Pass Memory FSB Load, Pass Stream Player Load, Pass Music Load, Fail "
	          "Memory Point\n"
	          "L01, T_a, No mood found, TRUE, FALSE, TRUE, 300 \n");
}

TEST_F(AMusicGameBotTestTest, IndicesOutsideTheRecordsAreRefused)
{
	// Made before the bot, so that the asserts raised by the refused calls below are recorded and
	// can be looked up at the end.
	VarenTest::AssertCapture oAsserts;
	AMusicGameBotTest oBot;
	EXPECT_EQ(oBot.GetCurrentTest(), nullptr) << "no run";
	EXPECT_FALSE(oBot.NextTest());
	EXPECT_EQ(oBot.GetTest(-1), nullptr);
	EXPECT_EQ(oBot.GetTest(AMusicGameBotTest::MAX_NUM_MUSIC_TEST), nullptr);
	// The last valid index, to pin the limit from both sides.
	ASSERT_NE(oBot.GetTest(AMusicGameBotTest::MAX_NUM_MUSIC_TEST - 1), nullptr);
	EXPECT_EQ(oBot.GetTest(0)->m_iMemoryUsed, -1) << "not measured";

	// A total above the limit is refused as a whole, not clamped: the count stays at its unset -1.
	oBot.SetTotalTests(AMusicGameBotTest::MAX_NUM_MUSIC_TEST + 1);
	EXPECT_EQ(oBot.GetTotalTests(), -1);
	oBot.SetMode(AMusicGameBotTest::MODE_NUMOF);
	EXPECT_EQ(oBot.GetModeName(), nullptr);
	oBot.SetMode(AMusicGameBotTest::MODE_FEATURE_SPRINT_MUSIC);
	EXPECT_STREQ(oBot.GetModeName(), "All Feature level, all sprint levels, all music");
	oBot.LogTest(AMusicGameBotTest::MAX_NUM_MUSIC_TEST, nullptr);
	oBot.Reset();
	EXPECT_EQ(oBot.GetModeName(), nullptr);
	EXPECT_TRUE(oAsserts.Saw("a_iIndex < MAX_NUM_MUSIC_TEST"));
	EXPECT_TRUE(oAsserts.Saw("a_iTotal <= MAX_NUM_MUSIC_TEST"));
	EXPECT_TRUE(oAsserts.Saw("a_iMode < MODE_NUMOF"));
}

// Narrows the text one character at a time up to the terminating zero, which is enough for the
// plain ASCII rows and header. The pointer must not be null.
std::string AudioMemoryText(const TWCHAR* a_wszText)
{
	std::string strText;
	for (const TWCHAR* p = a_wszText; *p != 0; ++p) strText += char(*p);
	return strText;
}

TEST(AAudioMemoryHudElementTest, RowsTakeTheirShareOfTheLatestTotalAndTheThirtyFirstIsDropped)
{
	AAudioMemoryHudElement oElement;
	// 11 * 1024 * 1024 bytes.
	EXPECT_EQ(oElement.GetAvailable(), 11534336);
	EXPECT_FALSE(oElement.GetHeader().GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	EXPECT_EQ(AudioMemoryText(oElement.GetHeaderText()), "Current usage = 0 Available 11534336 Percentage used 0");

	// The arguments are the name, the total so far and the entry's own size: 250 of 1000 gives 25
	// %.
	oElement.AddEntry("banks", 1000, 250);
	EXPECT_EQ(AudioMemoryText(oElement.GetEntryText(0, AAudioMemoryHudElement::COLUMN_SHARE)),
	          " 25.000000 Percentage of used");
	// A size below 1: the growth since the last total.
	oElement.AddEntry("stream", 2000, 0);
	// The second total of 2000 changes both rows. "stream" takes the growth, 2000 - 1000 = 1000,
	// which is 50 %, and "banks" drops from 25 % to 250 / 2000 = 12.5 %.
	const struct
	{
		TINT m_iRow;
		AAudioMemoryHudElement::COLUMN m_eColumn;
		const char* m_szText;
	} kAudioMemoryTexts[] = {
	    {0, AAudioMemoryHudElement::COLUMN_NAME, "banks"},
	    {0, AAudioMemoryHudElement::COLUMN_SIZE, "Size 250"},
	    {0, AAudioMemoryHudElement::COLUMN_SHARE, " 12.500000 Percentage of used"},
	    {1, AAudioMemoryHudElement::COLUMN_NAME, "stream"},
	    {1, AAudioMemoryHudElement::COLUMN_SIZE, "Size 1000"},
	    {1, AAudioMemoryHudElement::COLUMN_SHARE, " 50.000000 Percentage of used"},
	};
	for (const auto& rCase : kAudioMemoryTexts)
		EXPECT_EQ(AudioMemoryText(oElement.GetEntryText(rCase.m_iRow, rCase.m_eColumn)), rCase.m_szText)
		    << rCase.m_iRow << "/" << rCase.m_eColumn;
	// The usage is the latest total passed in, not the sum of the sizes, which would be 1250.
	EXPECT_EQ(oElement.GetCurrentUsage(), 2000);

	while (oElement.GetNumEntries() < AAudioMemoryHudElement::MAX_ENTRIES - 1) oElement.AddEntry("x", 3000, 1);
	// Takes the one place the loop left free, row 29. Its total is half of the available 11534336,
	// hence the 50 in the header.
	oElement.AddEntry("last", 5767168, 1);
	EXPECT_EQ(AudioMemoryText(oElement.GetHeaderText()), "Current usage = 5767168 Available 11534336 Percentage used 50");
	// A full list ignores the whole call: the total of 9000000 is not taken over either, so the
	// shares and header still match the rows shown.
	oElement.AddEntry("dropped", 9000000, 1);
	EXPECT_EQ(oElement.GetNumEntries(), AAudioMemoryHudElement::MAX_ENTRIES);
	EXPECT_EQ(oElement.GetCurrentUsage(), 5767168);
	EXPECT_EQ(AudioMemoryText(oElement.GetEntryText(29, AAudioMemoryHudElement::COLUMN_NAME)), "last");

	oElement.Reset();
	EXPECT_EQ(oElement.GetNumEntries(), 0);
	EXPECT_EQ(oElement.GetCurrentUsage(), 0);
	EXPECT_EQ(AudioMemoryText(oElement.GetHeaderText()), "Current usage = 0 Available 11534336 Percentage used 0");
	// Reset also detaches the row's boxes from the header.
	EXPECT_EQ(oElement.GetEntryBox(0, AAudioMemoryHudElement::COLUMN_NAME).GetParent(), nullptr);
}

TEST(AAudioMemoryHudElementTest, RowsHangBelowTheRowBeforeAtTheirColumnsAndShowWithTheHeader)
{
	AAudioMemoryHudElement oElement;
	EXPECT_EQ(oElement.GetHeader().GetParent(), &oElement);
	// One row is added before the element is shown and one after, so both ways of becoming visible
	// are checked.
	oElement.AddEntry("a", 100, 100);
	oElement.SetVisible(TTRUE);
	oElement.AddEntry("b", 200, 100);
	// The column offsets apply to the first row alone. Each later box is a child of the box above
	// it, anchored at its bottom left, so its own x stays 0; repeating the offset there would
	// shift every row further right.
	const TFLOAT kAudioMemoryColumns[] = {50.0f, 150.0f, 350.0f};
	for (TINT i = 0; i < AAudioMemoryHudElement::COLUMN_NUMOF; ++i) {
		const auto eColumn = AAudioMemoryHudElement::COLUMN(i);
		Varen::T2GUITextBox& rFirst = oElement.GetEntryBox(0, eColumn);
		Varen::T2GUITextBox& rSecond = oElement.GetEntryBox(1, eColumn);
		EXPECT_EQ(rFirst.GetParent(), &oElement.GetHeader()) << i;
		EXPECT_FLOAT_EQ(rFirst.GetTransform().GetPosition().x, kAudioMemoryColumns[i]) << i;
		EXPECT_EQ(rSecond.GetParent(), &rFirst) << i;
		EXPECT_FLOAT_EQ(rSecond.GetTransform().GetPosition().x, 0.0f) << i;
		EXPECT_EQ(rSecond.GetAnchor(), Varen::T2GUIElement::ANCHOR_BOTTOMLEFT) << i;
		EXPECT_TRUE(rFirst.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE)) << i;
		EXPECT_TRUE(rSecond.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE)) << "a row added while shown shows";
	}
	oElement.SetVisible(TFALSE);
	EXPECT_FALSE(oElement.GetHeader().GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	// The flag is cleared on the row's box itself, not just on the header it hangs from.
	EXPECT_FALSE(oElement.GetEntryBox(1, AAudioMemoryHudElement::COLUMN_SHARE).GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
}

} // namespace
