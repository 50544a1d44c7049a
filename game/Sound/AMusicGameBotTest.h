#pragma once
// The bookkeeping of a music soak test: a driver loads levels and music tracks one after the
// other, fills one test record per combination, and this writes comma-separated logs of which
// loads succeeded and how much memory they used: a summary ("MTS.csv") and a detail log
// ("MTD.csv"). No part of the game creates it; a test build drives it.

#include "engine/Core/TTypes.h"

class ADebugLog;

class AMusicGameBotTest
{
public:
	static constexpr TINT MAX_NUM_MUSIC_TEST = 180;

	enum MODE : TINT
	{
		MODE_FEATURE_SPRINT_MUSIC = 0,
		MODE_ALL_LEVELS_ALL_MUSIC,
		MODE_SPRINT_LEVELS,
		MODE_MUSIC_FOR_LEVEL,
		MODE_LEVELS_FOR_MUSIC,
		MODE_FEATURE_NO_MUSIC,
		MODE_NUMOF,
	};

	// The run's clock text.
	static constexpr const TCHAR* TIME_TEXT = "yyyy/mm/dd hh:mm Not on win";

	struct MusicTest
	{
		const TCHAR* m_szLevelName = TNULL;
		const TCHAR* m_szTrackName = TNULL;
		// Bytes; -1 until measured.
		TINT m_iMemoryUsed = -1;
		TINT m_iPeakMemoryUsed = 0;
		TBOOL m_bMemorySoundBanksLoaded = TFALSE;
		TBOOL m_bStreamedAudioLoaded = TFALSE;
		TBOOL m_bMusicLoaded = TFALSE;

		// Failed when any of the three loads failed.
		TBOOL HasPassed() const { return m_bMemorySoundBanksLoaded && m_bStreamedAudioLoaded && m_bMusicLoaded; }
	};

	// Opens both logs; no tests.
	AMusicGameBotTest();
	~AMusicGameBotTest();

	AMusicGameBotTest(const AMusicGameBotTest&) = delete;
	AMusicGameBotTest& operator=(const AMusicGameBotTest&) = delete;

	// No mode name, no tests.
	void Reset();
	// The mode name of the table; nothing for an index outside it.
	void SetMode(TINT a_iMode);
	void SetModeIndex(TINT a_iMode);
	TINT GetModeIndex() const { return m_iModeIndex; }
	const TCHAR* GetModeName() const { return m_szModeName; }

	// The run's first a_iTotal records are its tests (at most MAX_NUM_MUSIC_TEST); the first one
	// is current and none has failed.
	void SetTotalTests(TINT a_iTotal);
	TINT GetTotalTests() const { return m_iTotalTests; }
	TINT GetCurrentTestNum() const { return m_iCurrentTestNum; }
	TINT GetFailedTests() const { return m_iFailedTests; }
	// Null outside the records.
	MusicTest* GetTest(TINT a_iIndex);
	MusicTest* GetCurrentTest() { return GetTest(m_iCurrentTestNum); }

	// The summary's heading lines.
	void StartTestRun();
	// The detail log's heading and column lines, to a_pLog (the detail log when null) and the
	// debug output.
	void StartDetailLog(ADebugLog* a_pLog);
	// One test's line (the current test for a_iIndex below 0) to a_pLog (the detail log when
	// null) and the debug output.
	void LogTest(TINT a_iIndex, ADebugLog* a_pLog);
	// Logs the current test and steps to the next; after the last one writes the summary and
	// returns true.
	TBOOL NextTest();
	// The summary: the counts, the passing test that used most memory, and every failed test.
	void FinishTestRun();

private:
	// The mood text of a track in 8 bits, into a_szMood.
	static const TCHAR* MoodName(const TCHAR* a_szTrack, TCHAR* a_szMood, TINT a_iSize);

	MusicTest m_aTests[MAX_NUM_MUSIC_TEST];
	TINT m_iModeIndex;
	const TCHAR* m_szModeName;
	ADebugLog* m_pLogMusicTestSummery;
	ADebugLog* m_pLogMusicTestDetail;
	TINT m_iTotalTests;
	TINT m_iCurrentTestNum;
	TINT m_iFailedTests;
};
