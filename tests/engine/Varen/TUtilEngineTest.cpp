/*
 * Checks the run log of TUtil, then start-up and shutdown of the whole engine. The log tests work
 * in a temporary folder: LogInitialise opens a file named after the local time, Log writes
 * numbered entries and throws an event for each, LogDeinitialise adds the counts, and the file is
 * then read back and matched against patterns. The file manager has to exist before the log and
 * outlive it. The engine tests run in a child process, because they replace the memory manager and
 * end the process.
 */
#include "engine/Varen/TUtil.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <thread>

#include "engine/File/TFileManager.h"
#include "engine/File/TLogFile.h"
#include "engine/Varen/TErrorTable.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TRegion.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TTask.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {

// Logs from its destructor: the scheduler deletes it at shutdown, after the log has closed.
class ShutdownProbeTask : public Varen::TTask
{
	TDECLARE_CLASS(ShutdownProbeTask, Varen::TTask)

public:
	~ShutdownProbeTask() override { Varen::TUtil::Log("task destroyed"); }
};

TDEFINE_CLASS(ShutdownProbeTask, Varen::TTask);

} // namespace VarenTest

using namespace Varen;
using VarenTest::ReadLines;

namespace {

// Date, hour, minute and second, as in gobbix_20240305_14_07_09.log.
const std::string ENGINE_LOG_NAME = "gobbix_[0-9]{8}_[0-9]{2}_[0-9]{2}_[0-9]{2}\\.log";
const std::string COMPILATION = std::string("Compilation: ") + VarenTest::CTIME_PATTERN;

// The engine's log files in the working folder, sorted.
std::vector<std::string> EngineLogs()
{
	std::vector<std::string> vecLogs;
	for (const std::string& rName : VarenTest::ListWorkingFolder())
		if (std::regex_match(rName, std::regex(ENGINE_LOG_NAME))) vecLogs.push_back(rName);
	return vecLogs;
}

// Gives the name the engine would choose in that second. It uses the engine's own format, so a
// test can predict a log's name or occupy it beforehand.
std::string LogNameAt(time_t a_iTime)
{
	tm oLocal;
	localtime_r(&a_iTime, &oLocal);
	char szName[64];
	snprintf(szName, sizeof(szName), TUtil::LOG_FILENAME_FORMAT, oLocal.tm_year + 1900, oLocal.tm_mon + 1,
	         oLocal.tm_mday, oLocal.tm_hour, oLocal.tm_min, oLocal.tm_sec);
	return szName;
}

std::string Header(const std::string& a_strName)
{
	// The result is used as a regular expression, so the dots of the file name are escaped:
	// "a.log" becomes "a\.log".
	return "Log created \\[" + std::regex_replace(a_strName, std::regex("\\."), "\\.") + "\\]:\\[Varen 2\\.0\\]: " +
	       VarenTest::CTIME_PATTERN;
}

void ExpectLinesMatch(const std::vector<std::string>& a_rLines, const std::vector<std::string>& a_rPatterns)
{
	std::string strAll;
	for (const std::string& rLine : a_rLines) strAll += rLine + "\n";
	// The whole log is printed when the counts differ. Stopping here also keeps the loop below
	// from indexing past the shorter list, but it ends only this helper, and the calling test goes
	// on.
	ASSERT_EQ(a_rLines.size(), a_rPatterns.size()) << strAll;
	for (size_t i = 0; i < a_rLines.size(); i++)
		EXPECT_TRUE(std::regex_match(a_rLines[i], std::regex(a_rPatterns[i]))) << "line " << i << ": " << a_rLines[i];
}

// The run's log is created through the file manager, whose "local" file system is the
// working folder at its creation: the temporary folder.
class TUtilLog : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		TFileManager::Create();
	}
	void TearDown() override
	{
		// Covers tests that stop early or leave the log up. The log was created through the file
		// manager and so has to close first.
		if (TUtil::IsSingletonCreated()) TUtil::LogDeinitialise();
		TFileManager::Destroy();
	}

	// As a member it is built before SetUp and removed after TearDown, so the file manager starts
	// and ends inside the temporary folder.
	VarenTest::TempWorkingFolder m_oFolder;
};

struct RecordedEvent
{
	TLogFile* m_pLog;
	TINT m_iLevel;
	// A copy, because the event only points at its text, which need not outlive the call.
	std::string m_strMessage;
};

// Appends the event to the vector that the listener was given as its caller pointer.
TBOOL RecordLogEvent(void* a_pCaller, void*, void* a_pData)
{
	const TUtil::LogEvent* pEvent = static_cast<const TUtil::LogEvent*>(a_pData);
	static_cast<std::vector<RecordedEvent>*>(a_pCaller)->push_back(
	    {pEvent->m_pLogFile, pEvent->m_iLevel, pEvent->m_szMessage});
	return TTRUE;
}

} // namespace

TEST_F(TUtilLog, RunLogMatchesTheGoldenPattern)
{
	// There is no log yet, so this leaves no trace: the entry numbered 0 is the first one after
	// LogInitialise.
	TUtil::Log("before start-up");
	// The name is taken at some second between these two readings. If the clock ticks from 09 to
	// 10 in between, both names are accepted below.
	time_t iStart = time(nullptr);
	TUtil::LogInitialise();
	time_t iEnd = time(nullptr);
	ASSERT_NE(TUtil::GetLog(), nullptr);
	EXPECT_TRUE(TUtil::GetLog()->IsOpen());

	TUtil::Log("plain %s", "info");
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "careful %d", 2);
	TUtil::LogIndent();
	TUtil::Log("inner");
	TUtil::LogIndent();
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "deeper");
	TUtil::LogUnindent();
	TUtil::LogUnindent();
	// The percent sign in the argument has to come out as text; the message must not be formatted
	// a second time.
	TUtil::Log("%s", "-devkeys 100%s");
	TUtil::Log(TUtil::LOGLEVEL_CRITICAL, "heap corrupted");
	TUtil::LogDeinitialise();
	TUtil::Log("after shutdown");
	EXPECT_EQ(TUtil::GetLog(), nullptr);

	std::vector<std::string> vecLogs = EngineLogs();
	ASSERT_EQ(vecLogs.size(), 1u);
	std::set<std::string> setNames;
	for (time_t iTime = iStart; iTime <= iEnd; iTime++) setNames.insert(LogNameAt(iTime));
	EXPECT_TRUE(setNames.count(vecLogs[0])) << vecLogs[0];

	// Six entries, but the counts add up to five: the critical one is in none of them. Each indent
	// level shows as one tab after the level.
	ExpectLinesMatch(ReadLines(vecLogs[0]),
	                 {Header(vecLogs[0]), COMPILATION, "0 \\[Info\\]: plain info", "1 \\[Warning\\]: careful 2",
	                  "2 \\[Info\\]: \tinner", "3 \\[Error\\]: \t\tdeeper", "4 \\[Info\\]: -devkeys 100%s",
	                  "5 \\[Critical\\]: heap corrupted", "Info count = 3", "Warning count = 1", "Error count = 1"});
}

TEST_F(TUtilLog, LongMessagesAreCutAndThrownOnTheEmitter)
{
	EXPECT_EQ(TUtil::GetLogEmitter(), nullptr);
	TUtil::LogInitialise();
	std::vector<RecordedEvent> vecEvents;
	// Can only be connected after LogInitialise, since the emitter is null before it.
	TEventListener oListener(TUtil::GetLogEmitter(), &vecEvents, &RecordLogEvent, 0);

	const std::string strLong(3000, 'm');
	{
		// Holds the overflow assertion for this one call; the later calls run without it.
		VarenTest::AssertCapture oCapture;
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "%s", strLong.c_str());
	}
	TUtil::Log("short %s", "one");

	// The formatter's overflow assertion is logged first, from inside the long message's call.
	ASSERT_EQ(vecEvents.size(), 3u);
	EXPECT_EQ(vecEvents[0].m_iLevel, TUtil::LOGLEVEL_ERROR);
	EXPECT_EQ(vecEvents[1].m_pLog, TUtil::GetLog());
	EXPECT_EQ(vecEvents[1].m_iLevel, TUtil::LOGLEVEL_WARNING);
	// The buffer size includes the terminating zero, so one character fewer than that remains of
	// the 3000.
	EXPECT_EQ(vecEvents[1].m_strMessage, std::string(TUtil::LOG_BUFFER_SIZE - 1, 'm'));
	EXPECT_EQ(vecEvents[2].m_iLevel, TUtil::LOGLEVEL_INFO);
	EXPECT_EQ(vecEvents[2].m_strMessage, "short one");

	TUtil::LogDeinitialise();
	std::vector<std::string> vecLines = ReadLines(EngineLogs().at(0));
	ASSERT_GE(vecLines.size(), 6u);
	// Index 4, because two heading lines come first, then entry 0 with the assertion, whose text
	// ends in a line end and so leaves an empty line.
	EXPECT_EQ(vecLines[4], "1 [Warning]: " + std::string(TUtil::LOG_BUFFER_SIZE - 1, 'm'));
	EXPECT_EQ(vecLines[5], "2 [Info]: short one");
}

TEST_F(TUtilLog, WithoutALogFileCallsStillReachTheListeners)
{
	// Folders in the way of every name the log could take in the next seconds.
	time_t iNow = time(nullptr);
	// A file cannot be opened for writing under a folder's name, so LogInitialise ends up with a
	// log object that is not open. GetLog is not null even then.
	for (time_t iTime = iNow - 1; iTime <= iNow + 10; iTime++) std::filesystem::create_directory(LogNameAt(iTime));

	TUtil::LogInitialise();
	ASSERT_NE(TUtil::GetLog(), nullptr);
	EXPECT_FALSE(TUtil::GetLog()->IsOpen());

	std::vector<RecordedEvent> vecEvents;
	TEventListener oListener(TUtil::GetLogEmitter(), &vecEvents, &RecordLogEvent, 0);
	TUtil::LogIndent();
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "nowhere %d", 1);
	ASSERT_EQ(vecEvents.size(), 1u);
	EXPECT_EQ(vecEvents[0].m_strMessage, "nowhere 1");

	TUtil::LogDeinitialise();
	for (const std::string& rName : EngineLogs()) EXPECT_TRUE(std::filesystem::is_directory(rName)) << rName;
}

TEST_F(TUtilLog, SetLogSwitchesAndNullRestoresTheDefault)
{
	TUtil::LogInitialise();
	TLogFile* pDefault = TUtil::GetLog();
	TUtil::Log("one");

	TLogFile oCustom;
	ASSERT_EQ(oCustom.Open("custom.log", "Custom", TFALSE), TLogFile::OPEN_OK);
	// The switch writes "Changing log file." as the last entry of the log in use and closes it.
	// Each file therefore numbers from 0 and counts two info entries.
	TUtil::SetLog(&oCustom);
	EXPECT_EQ(TUtil::GetLog(), &oCustom);
	EXPECT_FALSE(pDefault->IsOpen());
	TUtil::Log("two");

	// oCustom lives on this test's stack, so the engine has to let go of it before the test
	// returns.
	TUtil::SetLog(nullptr);
	EXPECT_EQ(TUtil::GetLog(), pDefault);
	EXPECT_FALSE(oCustom.IsOpen());
	TUtil::LogDeinitialise();

	ExpectLinesMatch(ReadLines(EngineLogs().at(0)),
	                 {Header(EngineLogs().at(0)), COMPILATION, "0 \\[Info\\]: one", "1 \\[Info\\]: Changing log file\\.",
	                  "Info count = 2", "Warning count = 0", "Error count = 0"});
	// A log of its own keeps its own form: here the long one.
	const std::string strKernel = " \\[Info\\] \\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\]: Varen: Kernel: ";
	ExpectLinesMatch(ReadLines("custom.log"),
	                 {"Log created \\[custom\\.log\\]:\\[Custom\\]: .*", COMPILATION, "0" + strKernel + "two",
	                  "1" + strKernel + "Changing log file\\.", "Info count = 2", "Warning count = 0",
	                  "Error count = 0"});
}

TEST_F(TUtilLog, DebugPrintGoesToStandardOutputOnlyWhileALogExists)
{
	testing::internal::CaptureStdout();
	TUtil::DebugPrint("too early\n");
	TUtil::LogInitialise();
	// The text "50%s" is an argument, so its percent sign is printed as it stands.
	TUtil::DebugPrint("value %d, %s\n", 5, "50%s");
	TUtil::LogDeinitialise();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "value 5, 50%s\n");
	// Header and counts only: the print bypassed the file.
	EXPECT_EQ(ReadLines(EngineLogs().at(0)).size(), 5u);
}

TEST_F(TUtilLog, StartUpKeepsTheNineNewestEngineLogsAndForeignOnes)
{
	// Far enough back that all files made here are older than the log about to be opened.
	const time_t iBase = time(nullptr) - 100000;
	std::vector<std::string> vecOld;
	for (TINT i = 0; i < 12; i++) {
		// Named against age order: the oldest ends in second 11, the newest in second 00.
		std::string strName = LogNameAt(iBase - 5000);
		char szSecond[4];
		snprintf(szSecond, sizeof(szSecond), "%02d", 11 - i);
		// The two digits before ".log" are the seconds, six characters from the end. File 0 gets
		// 11 and file 11 gets 00, so sorting by name would keep the wrong files.
		strName.replace(strName.size() - 6, 2, szSecond);
		VarenTest::WriteWholeFile(strName, "old");
		// Access and modification time; file 0 becomes the oldest.
		timespec aTimes[2] = {{iBase + i, 0}, {iBase + i, 0}};
		ASSERT_EQ(utimensat(AT_FDCWD, strName.c_str(), aTimes, 0), 0);
		vecOld.push_back(strName);
	}
	for (const char* szForeign : {"other.log", "gobbix.log", "crash_gobbix_1.log"}) {
		VarenTest::WriteWholeFile(szForeign, "foreign");
		// Older than every engine log, so a clean-up that went by age alone would delete these
		// first.
		timespec aTimes[2] = {{iBase - 1, 0}, {iBase - 1, 0}};
		ASSERT_EQ(utimensat(AT_FDCWD, szForeign, aTimes, 0), 0);
	}

	TUtil::LogInitialise();
	TUtil::LogDeinitialise();

	std::vector<std::string> vecLogs = EngineLogs();
	// The kept ones and the log just written.
	EXPECT_EQ(vecLogs.size(), size_t(TUtil::LOG_KEEP_COUNT + 1));
	// Twelve old logs less the nine newest leaves three to delete, indexes 0 to 2.
	for (TINT i = 0; i < 12; i++) EXPECT_EQ(std::filesystem::exists(vecOld[i]), i >= 3) << vecOld[i];
	for (const char* szForeign : {"other.log", "gobbix.log", "crash_gobbix_1.log"})
		EXPECT_TRUE(std::filesystem::exists(szForeign)) << szForeign;
}

TEST_F(TUtilLog, FourThreadsLoggingAtOnceGiveWholeNumberedEntries)
{
	constexpr TINT NUM_THREADS = 4;
	constexpr TINT NUM_ENTRIES = 500;
	TUtil::LogInitialise();
	// A plain integer without a lock of its own. The total of 2000 comes out right only if Log
	// calls its listeners one at a time.
	TINT iEvents = 0;
	TEventListener oListener(
	    TUtil::GetLogEmitter(), &iEvents,
	    [](void* a_pCaller, void*, void*) -> TBOOL {
		    ++*static_cast<TINT*>(a_pCaller);
		    return TTRUE;
	    },
	    0);

	std::vector<std::thread> vecThreads;
	for (TINT t = 0; t < NUM_THREADS; t++) {
		vecThreads.emplace_back([t] {
			for (TINT i = 0; i < NUM_ENTRIES; i++) {
				TUtil::LogIndent();
				TUtil::Log("thread %d entry %d", t, i);
				TUtil::LogUnindent();
			}
		});
	}
	// All threads must be done before the log closes, and before iEvents is read.
	for (std::thread& rThread : vecThreads) rThread.join();
	TUtil::LogDeinitialise();
	EXPECT_EQ(iEvents, NUM_THREADS * NUM_ENTRIES);

	std::vector<std::string> vecLines = ReadLines(EngineLogs().at(0));
	// Two heading lines, 2000 entries and three counts.
	ASSERT_EQ(vecLines.size(), size_t(2 + NUM_THREADS * NUM_ENTRIES + 3));
	// The indent level is shared by the threads. A thread holds one level of its own while it logs
	// and the other three may add theirs, hence one to four tabs.
	const std::regex oEntry("([0-9]+) \\[Info\\]: \t{1,4}thread ([0-9]) entry ([0-9]+)");
	std::vector<TINT> vecNext(NUM_THREADS, 0);
	for (TINT iLine = 0; iLine < NUM_THREADS * NUM_ENTRIES; iLine++) {
		std::smatch oMatch;
		const std::string& rLine = vecLines[2 + iLine];
		ASSERT_TRUE(std::regex_match(rLine, oMatch, oEntry)) << rLine;
		// The numbers run on without a gap across all threads, in the order of the lines.
		EXPECT_EQ(std::stoi(oMatch[1]), iLine);
		TINT iThread = std::stoi(oMatch[2]);
		ASSERT_LT(iThread, NUM_THREADS);
		// Each thread's entries arrive whole and in its own order.
		EXPECT_EQ(std::stoi(oMatch[3]), vecNext[iThread]++);
	}
	EXPECT_EQ(vecLines[2 + NUM_THREADS * NUM_ENTRIES], "Info count = " + std::to_string(NUM_THREADS * NUM_ENTRIES));
}

// --- Whole-engine start-up and shutdown, in a child process -------------------------------

namespace {

constexpr TMemory::InitParams ENGINE_PARAMS{0, 64u * 1024 * 1024};

TINT s_iChildAssertions = 0;

// Counts instead of stopping, so that the deliberate assertion on the region lets the child go on.
void CountAssertion(const TCHAR*, const TCHAR*, TUINT, const TCHAR*)
{
	++s_iChildAssertions;
}

// Collects results in the child, where a failed test macro would not reach the parent. A failed
// check is printed and the run continues, so one run can show several; the parent learns the
// outcome from the exit code.
struct ChildChecks
{
	TINT m_iFailed = 0;
	void operator()(TBOOL a_bOk, const char* a_szWhat)
	{
		if (a_bOk) return;
		fprintf(stderr, "check failed: %s\n", a_szWhat);
		++m_iFailed;
	}
	[[noreturn]] void Exit() const
	{
		fflush(stderr);
		// Leaves without running exit handlers or static destructors, which belong to the test
		// program and would touch memory from the manager already stopped.
		_exit(m_iFailed == 0 ? 0 : 1);
	}
};

// The child stops the test program's memory manager, so that start-up can start its own;
// after that it touches nothing the test program allocated.
[[noreturn]] void RunEngineInChild()
{
	ChildChecks oCheck;
	TDebug_SetAssertHook(&CountAssertion);
	// A miss named before this boot, as by an earlier run in the same process.
	TMissingAssets::Report(TMissingAssets::KIND_TEXTURE, "earlier.tga", "AEarlierRun", "x");
	TMemory::Deinitialise();

	oCheck(TUtil::CreateEngine(0, nullptr, &ENGINE_PARAMS), "CreateEngine returns true");
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	oCheck(pSystem != nullptr && pSystem->GetScheduler() != nullptr, "system manager with its scheduler");
	oCheck(TFileManager::GetSingleton() != nullptr, "file manager");
	oCheck(TUtil::GetLog() != nullptr && TUtil::GetLog()->IsOpen(), "log open");
	oCheck(TErrorTable::GetSingleton() != nullptr, "error table");
	oCheck(TUtil::CRC32("abc", 3) == 0x359A672Fu, "CRC table");

	// A true answer means the miss is named for the first time. It would be false if start-up had
	// kept the entry reported above.
	oCheck(TMissingAssets::Report(TMissingAssets::KIND_TEXTURE, "earlier.tga", "AThisRun", "x"),
	       "a miss named before the boot is named again");
	TUtil::Log("engine up");
	// Setting the region after start-up raises the one expected assertion. Its own value is
	// passed, so the region would be the same either way.
	TRegion::SetRegion(TRegion::GetRegion());
	oCheck(s_iChildAssertions == 1, "the region is locked");
	// Left in the tree on purpose, so that shutdown has to delete it.
	if (pSystem != nullptr) pSystem->GetScheduler()->CreateTask(TGetClass(VarenTest::ShutdownProbeTask), nullptr);

	TUtil::DestroyEngine();
	oCheck(TSystemManager::GetSingleton() == nullptr, "system manager gone");
	oCheck(TFileManager::GetSingleton() == nullptr, "file manager gone");
	oCheck(!TUtil::IsSingletonCreated() && TUtil::GetLog() == nullptr, "utility object gone");
	oCheck(TErrorTable::GetSingleton() == nullptr, "error table gone");
	// Still the one from the region, so shutdown has added none.
	oCheck(s_iChildAssertions == 1, "no assertion at start-up or shutdown");
	oCheck.Exit();
}

} // namespace

TEST(TUtilEngineDeathTest, StartUpAndShutdownRunInOrder)
{
	VarenTest::TempWorkingFolder oFolder;
	ASSERT_FALSE(oFolder.Path().empty());
	// The child works in the folder set up above, so its log can be read here once it has ended.
	EXPECT_EXIT(RunEngineInChild(), testing::ExitedWithCode(0), "");

	// The log came up after the file manager, and closed (with its counts) before the file
	// manager and the scheduler went: the task deleted last logged nothing into it.
	std::vector<std::string> vecLogs = EngineLogs();
	ASSERT_EQ(vecLogs.size(), 1u);
	// The region's assertion is logged as entry 2 and makes up the single error counted. Anything
	// the probe task had logged would stand between it and the counts.
	ExpectLinesMatch(ReadLines(vecLogs[0]),
	                 {Header(vecLogs[0]), COMPILATION, "0 \\[Warning\\]: AThisRun: texture 'earlier\\.tga' not found; x",
	                  "1 \\[Info\\]: engine up", "2 \\[Error\\]: Assertion \\(!s_bRegionLocked\\) failed \\('.*TRegion\\.cpp', at line [0-9]+\\)",
	                  // The assertion's text ends in a line end of its own.
	                  "", "Info count = 1", "Warning count = 1", "Error count = 1"});
}

TEST(TUtilEngineDeathTest, FailedMemoryStartIsFatal)
{
	auto fnStart = [] {
		TMemory::Deinitialise();
		// More than the low reservation holds.
		const TMemory::InitParams oParams{0, 0xFFFFF000u};
		TUtil::CreateEngine(0, nullptr, &oParams);
		// Reached only if CreateEngine returns. The expected message is then missing from the
		// error output and the test fails.
		_exit(0);
	};
	EXPECT_EXIT(fnStart(), testing::ExitedWithCode(TUtil::FATAL_EXITCODE), "memory manager could not start");
}
