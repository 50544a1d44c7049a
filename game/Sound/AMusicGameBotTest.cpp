/*
 * Keeps the results of a series of music tests in a fixed table and writes them as comma-separated
 * text to a detail log and a summary log. SetTotalTests must come before NextTest, as it moves the
 * counters from -1, meaning no run, to 0. NextTest then logs the current record, counts a failure
 * and advances, and after the last test it calls FinishTestRun, which goes through the table again
 * for the summary.
 */
#include "game/Sound/AMusicGameBotTest.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TStringManager.h"
#include "game/Debug/ADebugLog.h"
#include "game/Sound/AMusicManager.h"

using namespace Varen;

namespace {

// Indexed by mode number, so the order of the texts must follow the mode values.
const TCHAR* const s_apMusicGameBotModes[AMusicGameBotTest::MODE_NUMOF] = {
    "All Feature level, all sprint levels, all music",
    "Load all levels with all music",
    "Load all sprint levels",
    "All music for current level",
    "All levels for current music",
    "All Feature levels No Music",
};

constexpr TINT MUSICGAMEBOT_MOOD_SIZE = 128;

// Null becomes empty text because the results are passed to %s.
const TCHAR* MusicGameBotText(const TCHAR* a_szText)
{
	return a_szText != TNULL ? a_szText : "";
}

const TCHAR* MusicGameBotResult(TBOOL a_bPassed)
{
	return a_bPassed ? "TRUE" : "FALSE";
}

} // namespace

// Both logs are created here and owned until the destructor deletes them; a log passed in to a
// method is never deleted.
AMusicGameBotTest::AMusicGameBotTest()
    : m_iModeIndex(0), m_szModeName(TNULL), m_pLogMusicTestSummery(new ADebugLog("MTS", "csv")),
      m_pLogMusicTestDetail(new ADebugLog("MTD", "csv")), m_iTotalTests(-1), m_iCurrentTestNum(-1),
      m_iFailedTests(-1)
{
}

AMusicGameBotTest::~AMusicGameBotTest()
{
	delete m_pLogMusicTestSummery;
	delete m_pLogMusicTestDetail;
}

void AMusicGameBotTest::Reset()
{
	// The mode index, the stored test records and the logs are left as they are.
	m_szModeName = TNULL;
	m_iTotalTests = -1;
	m_iCurrentTestNum = -1;
	m_iFailedTests = -1;
}

void AMusicGameBotTest::SetMode(TINT a_iMode)
{
	TASSERT(a_iMode >= 0 && a_iMode < MODE_NUMOF);
	// Repeats the assertion's condition so that a bad mode leaves the name unchanged if execution
	// continues. The mode index is separate and is not set here.
	if (a_iMode < 0 || a_iMode >= MODE_NUMOF) return;
	m_szModeName = s_apMusicGameBotModes[a_iMode];
}

void AMusicGameBotTest::SetModeIndex(TINT a_iMode)
{
	m_iModeIndex = a_iMode;
}

void AMusicGameBotTest::SetTotalTests(TINT a_iTotal)
{
	TASSERT(a_iTotal >= 1 && a_iTotal <= MAX_NUM_MUSIC_TEST);
	// A refused total leaves the counters as they were. The upper limit keeps each test number of
	// a run inside m_aTests.
	if (a_iTotal < 1 || a_iTotal > MAX_NUM_MUSIC_TEST) return;
	m_iTotalTests = a_iTotal;
	m_iCurrentTestNum = 0;
	m_iFailedTests = 0;
}

AMusicGameBotTest::MusicTest* AMusicGameBotTest::GetTest(TINT a_iIndex)
{
	TASSERT(0 <= a_iIndex && a_iIndex < MAX_NUM_MUSIC_TEST);
	if (a_iIndex < 0 || a_iIndex >= MAX_NUM_MUSIC_TEST) return TNULL;
	return &m_aTests[a_iIndex];
}

const TCHAR* AMusicGameBotTest::MoodName(const TCHAR* a_szTrack, TCHAR* a_szMood, TINT a_iSize)
{
	// Terminated up front, so a null track yields an empty mood name.
	a_szMood[0] = '\0';
	if (a_szTrack == TNULL) return a_szMood;
	// The limit passed is one less than the buffer size, 127 for the 128 used in this code,
	// leaving a byte for the terminator.
	return TStringManager::StringUnicodeToChar(a_szMood, AMusicManager::GetTrackMoodName(a_szTrack), a_iSize - 1);
}

void AMusicGameBotTest::StartTestRun()
{
	m_pLogMusicTestSummery->Printf("Summery Test Run %s\n", MusicGameBotText(m_szModeName));
	m_pLogMusicTestSummery->Printf("Test started %s\n", TIME_TEXT);
}

void AMusicGameBotTest::StartDetailLog(ADebugLog* a_pLog)
{
	// Null selects the object's own detail log.
	ADebugLog* pLog = a_pLog != TNULL ? a_pLog : m_pLogMusicTestDetail;
	const TCHAR* szColumns = "Level name, Music track, Mood Name ,MemoryFSBs Success, Streamed audio success, Music load "
	                         "success, Memory Used, Peak Memory Used\n";
	pLog->Printf("Detailed test Run:, %s, Time started, %s \n", MusicGameBotText(m_szModeName), TIME_TEXT);
	TDebug_Printf("Detailed test Run:, %s, Time started, %s \n", MusicGameBotText(m_szModeName), TIME_TEXT);
	pLog->Printf("%s", szColumns);
	TDebug_Print(szColumns);
	pLog->Flush();
}

void AMusicGameBotTest::LogTest(TINT a_iIndex, ADebugLog* a_pLog)
{
	// A negative index means the current test. Before SetTotalTests that is -1 itself, which
	// GetTest turns into null, so nothing is logged.
	const MusicTest* pTest = GetTest(a_iIndex < 0 ? m_iCurrentTestNum : a_iIndex);
	if (pTest == TNULL) return;
	ADebugLog* pLog = a_pLog != TNULL ? a_pLog : m_pLogMusicTestDetail;
	TCHAR szMood[MUSICGAMEBOT_MOOD_SIZE];
	pLog->Printf("%s, %s, %s, %s, %s, %s, %d \n", MusicGameBotText(pTest->m_szLevelName),
	             MusicGameBotText(pTest->m_szTrackName), MoodName(pTest->m_szTrackName, szMood, MUSICGAMEBOT_MOOD_SIZE),
	             MusicGameBotResult(pTest->m_bMemorySoundBanksLoaded), MusicGameBotResult(pTest->m_bStreamedAudioLoaded),
	             MusicGameBotResult(pTest->m_bMusicLoaded), pTest->m_iMemoryUsed);
	TDebug_Printf(" %s, %s, %s, %s, %s, %d \n", MusicGameBotText(pTest->m_szLevelName),
	              MusicGameBotText(pTest->m_szTrackName), MusicGameBotResult(pTest->m_bMemorySoundBanksLoaded),
	              MusicGameBotResult(pTest->m_bStreamedAudioLoaded), MusicGameBotResult(pTest->m_bMusicLoaded),
	              pTest->m_iMemoryUsed);
	pLog->Flush();
}

TBOOL AMusicGameBotTest::NextTest()
{
	TASSERT(0 <= m_iCurrentTestNum && m_iCurrentTestNum < MAX_NUM_MUSIC_TEST);
	// Fetched before the counter moves, because the pass check and the later comparison need the
	// finished record.
	const MusicTest* pCurrentTest = GetCurrentTest();
	if (pCurrentTest == TNULL) return TFALSE;

	// Must precede the increment: -1 is resolved through m_iCurrentTestNum, and afterwards it
	// would log the next record.
	LogTest(-1, TNULL);
	if (!pCurrentTest->HasPassed()) ++m_iFailedTests;
	++m_iCurrentTestNum;
	// True means the run is over. With a total of 3, the first two calls leave the counter at 1
	// and 2 and return false; the third makes it 3, writes the summary and returns true.
	if (m_iCurrentTestNum >= m_iTotalTests) {
		FinishTestRun();
		return TTRUE;
	}
	TASSERT(0 <= m_iCurrentTestNum && m_iCurrentTestNum < MAX_NUM_MUSIC_TEST);
	const MusicTest* pNextItem = GetCurrentTest();
	TASSERT(pNextItem != pCurrentTest);
	return TFALSE;
}

void AMusicGameBotTest::FinishTestRun()
{
	TASSERT(m_pLogMusicTestSummery);
	ADebugLog* pLog = m_pLogMusicTestSummery;
	// The counter equals the number of finished tests, so both loops below cover just those
	// records. The cap keeps them inside the table, and a counter of -1 makes them run zero times.
	const TINT iRun = m_iCurrentTestNum < MAX_NUM_MUSIC_TEST ? m_iCurrentTestNum : MAX_NUM_MUSIC_TEST;

	pLog->Printf("Test finished %s\n", TIME_TEXT);
	pLog->Printf("Num tests Total, Num tests run \n");
	pLog->Printf("%d,%d,%d\n", m_iTotalTests, m_iCurrentTestNum, m_iFailedTests);
	pLog->Printf("Max level, Max music, Mood name, Memory used, Peak memory used\n");

	const MusicTest* pMax = TNULL;
	for (TINT i = 0; i < iRun; ++i) {
		const MusicTest& rTest = m_aTests[i];
		// Failed tests do not compete for the maximum. The strict comparison keeps the earlier
		// record on a tie: passed tests using 40, 70 and 70 select the second.
		if (rTest.HasPassed() && (pMax == TNULL || rTest.m_iMemoryUsed > pMax->m_iMemoryUsed)) pMax = &rTest;
	}
	if (pMax != TNULL) {
		TCHAR szMood[MUSICGAMEBOT_MOOD_SIZE];
		pLog->Printf("%s, %s, %s, %d, %d\n", MusicGameBotText(pMax->m_szLevelName), MusicGameBotText(pMax->m_szTrackName),
		             MoodName(pMax->m_szTrackName, szMood, MUSICGAMEBOT_MOOD_SIZE), pMax->m_iMemoryUsed,
		             pMax->m_iPeakMemoryUsed);
	} else {
		pLog->Printf("NONE, NONE, NONE, NONE, NONE\n\n");
	}

	const TCHAR* szFailedColumns = "LevelName, TrackName, MoodName, Pass Memory FSB Load, Pass Stream Player Load, Pass "
	                               "Music Load, Fail Memory Point\n";
	pLog->Printf("Failed List, Num Test Failed, %d \n", m_iFailedTests);
	TDebug_Printf("Failed List, Num Test Failed, %d \n", m_iFailedTests);
	pLog->Printf("%s", szFailedColumns);
	TDebug_Print(szFailedColumns);
	for (TINT i = 0; i < iRun; ++i) {
		// The explicit index and log send an old record to the summary through the same row format
		// as the detail log.
		if (!m_aTests[i].HasPassed()) LogTest(i, pLog);
	}
	pLog->Flush();
}
