/*
 * Tests the debug layer: assertion sites and their handler, the assertion dialog, breaking under a
 * tracer, the output callbacks, address checks and stack traces. Most tests swap a process-wide
 * hook, dialog, filter or callback for a recording fake, read the records back from file-level
 * variables, and must undo the swap so that later tests start clean. Cases that end or stop the
 * process run in a child, which answers through its exit code and a pipe. Stack trace tests parse
 * the printed text back into frames before comparing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Debug.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Varen;

// Assertion sites --------------------------------------------------------------------------

int FailEvery(int a_iTimes)
{
	// The comma expression counts an evaluation and then yields false. The loop passes through one
	// site, so with five rounds the count stays at 1 once the site has reported and stopped
	// evaluating.
	int iEvaluated = 0;
	for (int i = 0; i < a_iTimes; ++i) TASSERT((++iEvaluated, false));
	return iEvaluated;
}

TEST(TAssert, SiteReportsOnceAndStopsEvaluating)
{
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(FailEvery(5), 1);
	ASSERT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oCapture.Reports()[0].m_strMessage, "TASSERT");
}

TEST(TAssert, EachSiteReportsOnItsOwnAndPassesItsMessage)
{
	VarenTest::AssertCapture oCapture;
	for (int i = 0; i < 3; ++i) {
		TASSERT(i < 0);
		TASSERT_MSG(i > 5, "custom text");
		// Holds for i = 0, 1 and 2, so only the two sites above report, once each, giving the
		// count of 2.
		TASSERT(i >= 0);
	}
	ASSERT_EQ(oCapture.Count(), 2u);
	EXPECT_EQ(oCapture.Reports()[0].m_strExpression, "i < 0");
	EXPECT_EQ(oCapture.Reports()[1].m_strMessage, "custom text");
	// Relies on the two failing macros standing on adjacent lines in the loop above; keep them
	// together.
	EXPECT_EQ(oCapture.Reports()[1].m_uiLine, oCapture.Reports()[0].m_uiLine + 1);
}

TEST(TAssert, HandlerLogsTheFailureAtErrorLevel)
{
	VarenTest::AssertCapture oCapture;
	VarenTest::LogCapture oLog;
	TDebug_AssertHandler("a == b", "some/file.cpp", 42, "TASSERT");

	// The log line is written even though a capture takes the report.
	ASSERT_EQ(oLog.Lines().size(), 1u);
	EXPECT_EQ(oLog.Lines()[0].m_iLevel, TUtil::LOGLEVEL_ERROR);
	EXPECT_EQ(oLog.Lines()[0].m_strMessage, "Assertion (a == b) failed ('some/file.cpp', at line 42)\n");
	EXPECT_EQ(oCapture.Count(), 1u);
}

// The dialog --------------------------------------------------------------------------------

struct DialogCall
{
	std::string m_strFile;
	TINT m_iLine;
	std::string m_strExpression;
	TINT m_iCursorCount;
};

std::vector<DialogCall> s_vecDialogCalls;
TINT s_iDialogResult = Win32::ASSERTDIALOG_IGNORE;

// Reads the cursor display count without changing it: ShowCursor returns the count after its
// change, so from 0 the first call returns 1, the result is 0, and the second call puts the count
// back to 0.
TINT CursorCount()
{
	TINT iCount = Win32::ShowCursor(TTRUE) - 1;
	Win32::ShowCursor(TFALSE);
	return iCount;
}

TINT FakeDialog(const TCHAR* a_szFile, TINT a_iLine, const TCHAR* a_szExpression)
{
	// The cursor count is sampled while the dialog is up, so that a test can compare it with the
	// counts before and after.
	s_vecDialogCalls.push_back({a_szFile, a_iLine, a_szExpression, CursorCount()});
	return s_iDialogResult;
}

// Writes to standard error because that is the stream a death test matches its pattern against.
TINT FilterForTest(const TCHAR* a_szReason)
{
	fprintf(stderr, "test filter ran: %s\n", a_szReason);
	return 1;
}

// Runs the handler as the program does: no capture hook, the command line given, and the
// dialog replaced by a fake that answers s_iDialogResult.
class AssertDialog : public testing::Test
{
protected:
	void SetUp() override
	{
		// Kept as a copy of the text, since the next line replaces the command line and TearDown
		// has to put it back.
		m_strCommandLine = Win32::GetCommandLineA();
		SetCommandLine("gobbix");
		// With the test hook in place the report would be captured; taking it out lets the handler
		// go on to the dialog.
		m_fnHook = TDebug_SetAssertHook(TNULL);
		m_fnDialog = Win32::SetAssertionDialogOverride(&FakeDialog);
		s_vecDialogCalls.clear();
		s_iDialogResult = Win32::ASSERTDIALOG_IGNORE;
	}

	void TearDown() override
	{
		Win32::SetAssertionDialogOverride(m_fnDialog);
		TDebug_SetAssertHook(m_fnHook);
		SetCommandLine(m_strCommandLine.c_str());
	}

	// The address of the parameter serves as an argument array with a single entry, so the whole
	// line is passed as one argument.
	static void SetCommandLine(const TCHAR* a_szLine) { Win32::SetCommandLine(1, &a_szLine); }

	static void Fail() { TDebug_AssertHandler("x != 0", "dir/file.cpp", 17, "TASSERT"); }

private:
	std::string m_strCommandLine;
	TAssertHook m_fnHook;
	Win32::AssertionDialogFunc m_fnDialog;
};

TEST_F(AssertDialog, NoAssertDialogAnywhereInTheCommandLineShowsNone)
{
	struct Case
	{
		const TCHAR* m_szCommandLine;
		size_t m_uiDialogs;
	};
	// The switch is matched as plain text anywhere in the line, so it counts even inside the value
	// of another argument, while a space in the middle breaks the match.
	const Case aCases[] = {
		{"gobbix", 1},
		{"gobbix -noassertdialog", 0},
		{"gobbix -gamedir Data--noassertdialog-x", 0},
		{"gobbix -noassert dialog", 1},
	};
	for (const Case& rCase : aCases) {
		SetCommandLine(rCase.m_szCommandLine);
		// Cleared for each case, so the size below counts this case's dialogs only.
		s_vecDialogCalls.clear();
		Fail();
		EXPECT_EQ(s_vecDialogCalls.size(), rCase.m_uiDialogs) << rCase.m_szCommandLine;
	}
}

TEST_F(AssertDialog, ShowsTheReportAndIgnoreHidesTheCursorAgain)
{
	TINT iCursorBefore = CursorCount();
	Fail();
	ASSERT_EQ(s_vecDialogCalls.size(), 1u);
	EXPECT_EQ(s_vecDialogCalls[0].m_strFile, "dir/file.cpp");
	EXPECT_EQ(s_vecDialogCalls[0].m_iLine, 17);
	EXPECT_EQ(s_vecDialogCalls[0].m_strExpression, "x != 0");
	// The handler shows the cursor for the dialog, one count up, and takes that count back after
	// the ignore answer.
	EXPECT_EQ(s_vecDialogCalls[0].m_iCursorCount, iCursorBefore + 1);
	EXPECT_EQ(CursorCount(), iCursorBefore);
}

TEST_F(AssertDialog, MissingTextsShowAsInvalid)
{
	TDebug_AssertHandler(TNULL, TNULL, 3, "TASSERT");
	ASSERT_EQ(s_vecDialogCalls.size(), 1u);
	EXPECT_EQ(s_vecDialogCalls[0].m_strFile, "***INVALID***");
	EXPECT_EQ(s_vecDialogCalls[0].m_strExpression, "***INVALID***");
}

TEST_F(AssertDialog, DialogThatCannotShowLetsExecutionGoOn)
{
	s_iDialogResult = Win32::ASSERTDIALOG_CANNOTSHOW;
	TINT iCursorBefore = CursorCount();
	Fail();
	EXPECT_EQ(s_vecDialogCalls.size(), 1u);
	// The cursor count has to be restored on this path too, although no dialog was seen.
	EXPECT_EQ(CursorCount(), iCursorBefore);
}

TEST_F(AssertDialog, WithoutDisplayTheRealDialogDoesNotBlock)
{
	// Takes the fixture's fake out again, so the real dialog code runs.
	Win32::SetAssertionDialogOverride(TNULL);
	// Copied before unsetenv, which may invalidate the pointers getenv returned.
	std::string strDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	std::string strWayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
	unsetenv("DISPLAY");
	unsetenv("WAYLAND_DISPLAY");
	Fail();
	if (!strDisplay.empty()) setenv("DISPLAY", strDisplay.c_str(), 1);
	if (!strWayland.empty()) setenv("WAYLAND_DISPLAY", strWayland.c_str(), 1);
	// Reaching this line is the result: a dialog waiting for an answer would hang in Fail.
	SUCCEED();
}

using AssertDialogDeathTest = AssertDialog;

// The suite name ends in DeathTest because googletest runs such suites first, before other tests
// have started threads. The statement under EXPECT_EXIT runs in a child, so the exit does not end
// the test program.
TEST_F(AssertDialogDeathTest, QuitEndsTheProcessWithCodeOne)
{
	s_iDialogResult = Win32::ASSERTDIALOG_QUIT;
	EXPECT_EXIT(Fail(), testing::ExitedWithCode(1), "");
}

TEST_F(AssertDialogDeathTest, DebugWithoutDebuggerRunsTheFilterAndEnds)
{
	s_iDialogResult = Win32::ASSERTDIALOG_DEBUG;
	TUnhandledExceptionFilter fnPrevious = TDebug_SetUnhandledExceptionFilter(&FilterForTest);
	// Both parts matter: the exit code shows that the break ended the process, and the text on
	// standard error shows that the filter ran before it.
	EXPECT_EXIT(Fail(), testing::ExitedWithCode(TDEBUG_BREAK_EXITCODE), "test filter ran");
	TDebug_SetUnhandledExceptionFilter(fnPrevious);
}

// Under a debugger ------------------------------------------------------------------------

void IgnoreReport(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Exit codes of the traced child. The second lets the parent skip the test when tracing is
// refused, instead of failing it.
enum : int
{
	TRACED_OK = 0,
	TRACED_CANNOT = 77,
};

// In a child traced by this process: reports a long assertion with standard error going to
// a pipe, then breaks. The break must stop the child with SIGTRAP and let it go on.
TEST(TDebugTraced, BreakStopsAndContinuesAndTheDebuggerGetsTheReport)
{
	int aPipe[2];
	ASSERT_EQ(pipe(aPipe), 0);
	pid_t iChild = fork();
	ASSERT_GE(iChild, 0);
	if (iChild == 0) {
		// Makes the parent the tracer, so each signal delivered to the child from here on stops it
		// and is reported through waitpid.
		if (ptrace(PTRACE_TRACEME, 0, TNULL, TNULL) != 0) _exit(TRACED_CANNOT);
		dup2(aPipe[1], 2);
		// Replaces the hook inherited over fork, so that the deliberate report is not treated as a
		// test failure in the child.
		TDebug_SetAssertHook(&IgnoreReport);
		// Longer than the report buffer: the parent expects 1023 bytes, which is 1024 less the
		// terminator.
		std::string strExpression(2000, 'x');
		TDebug_AssertHandler(strExpression.c_str(), "f.cpp", 1, "TASSERT");
		fflush(stderr);
		TDebug_Break();
		// Leaves without running the exit handlers or the remaining tests in the forked copy of
		// the test program.
		_exit(TRACED_OK);
	}
	// The parent's write end must be closed, or the read loop below would wait forever for the end
	// of the pipe.
	close(aPipe[1]);

	bool bSawTrap = false;
	int iStatus = 0;
	// Each stop is answered by resuming the child, and the loop ends when waitpid reports an exit
	// or a kill. The child is not read from meanwhile, which works because about one kilobyte of
	// report fits in the pipe.
	while (waitpid(iChild, &iStatus, 0) == iChild && WIFSTOPPED(iStatus)) {
		int iSignal = WSTOPSIG(iStatus);
		if (iSignal == SIGTRAP) bSawTrap = true;
		// SIGTRAP is swallowed by passing 0, since its default action would kill the child. Other
		// signals are handed on, so a real crash still ends it.
		ptrace(PTRACE_CONT, iChild, TNULL, reinterpret_cast<void*>(iSignal == SIGTRAP ? 0 : long(iSignal)));
	}
	std::string strErr;
	char aChunk[512];
	for (ssize_t iRead; (iRead = read(aPipe[0], aChunk, sizeof(aChunk))) > 0;) strErr.append(aChunk, size_t(iRead));
	close(aPipe[0]);

	ASSERT_TRUE(WIFEXITED(iStatus));
	if (WEXITSTATUS(iStatus) == TRACED_CANNOT) GTEST_SKIP() << "tracing is not permitted here";
	EXPECT_EQ(WEXITSTATUS(iStatus), TRACED_OK);
	EXPECT_TRUE(bSawTrap);
	EXPECT_EQ(strErr.size(), 1023u);
	// Searching backwards from position 0 can only match at the start, so this is a prefix test.
	EXPECT_EQ(strErr.rfind("Assertion (xxx", 0), 0u);
}

// Debug print -----------------------------------------------------------------------------

std::vector<std::string> s_vecOutput;

// A callback receives nothing but the text, so the template number gives each instance its own
// address and its own tag: instance 2 records "a" as "2:a".
template <int N>
void Output(const TCHAR* a_szText)
{
	s_vecOutput.push_back(std::to_string(N) + ":" + a_szText);
}

void OutputLength(const TCHAR* a_szText)
{
	s_vecOutput.push_back(std::to_string(strlen(a_szText)));
}

// Nine distinct functions, one more than can be registered, so that the last can be used to test
// the refusal.
const TDebugOutputFunc s_aOutputs[] = {&Output<0>, &Output<1>, &Output<2>, &Output<3>, &Output<4>,
                                       &Output<5>, &Output<6>, &Output<7>, &Output<8>};

// Removes whatever a test registered, so each starts with no callbacks.
class DebugPrint : public testing::Test
{
protected:
	void SetUp() override { s_vecOutput.clear(); }
	// A removal takes out one registration, so each function is removed until that fails. A test
	// that registers a function not listed here has to remove it itself.
	void TearDown() override
	{
		for (TDebugOutputFunc fnOutput : s_aOutputs)
			while (TDebug_RemoveOutputCallback(fnOutput)) {
			}
		while (TDebug_RemoveOutputCallback(&OutputLength)) {
		}
	}
};

TEST_F(DebugPrint, EightCallbacksRunInRegistrationOrderAndANinthIsRefused)
{
	for (int i = 0; i < TDEBUG_MAX_OUTPUT_CALLBACKS; ++i) EXPECT_TRUE(TDebug_AddOutputCallback(s_aOutputs[i]));
	EXPECT_FALSE(TDebug_AddOutputCallback(s_aOutputs[8]));

	TDebug_Print("a");
	std::vector<std::string> vecExpected;
	for (int i = 0; i < TDEBUG_MAX_OUTPUT_CALLBACKS; ++i) vecExpected.push_back(std::to_string(i) + ":a");
	EXPECT_EQ(s_vecOutput, vecExpected);
}

TEST_F(DebugPrint, RemoveThenAddAppendsAtTheEnd)
{
	for (int i = 0; i < TDEBUG_MAX_OUTPUT_CALLBACKS; ++i) TDebug_AddOutputCallback(s_aOutputs[i]);
	// Entries 3 to 7 keep their order after the gap closes, and function 8 then runs last rather
	// than in the freed place.
	EXPECT_TRUE(TDebug_RemoveOutputCallback(s_aOutputs[2]));
	EXPECT_FALSE(TDebug_RemoveOutputCallback(s_aOutputs[2]));
	EXPECT_FALSE(TDebug_RemoveOutputCallback(s_aOutputs[8]));
	EXPECT_TRUE(TDebug_AddOutputCallback(s_aOutputs[8]));

	TDebug_Print("b");
	EXPECT_EQ(s_vecOutput, (std::vector<std::string>{"0:b", "1:b", "3:b", "4:b", "5:b", "6:b", "7:b", "8:b"}));
}

TEST_F(DebugPrint, FunctionRegisteredTwiceRunsTwiceAndIsRemovedOnceAtATime)
{
	TDebug_AddOutputCallback(s_aOutputs[0]);
	TDebug_AddOutputCallback(s_aOutputs[1]);
	TDebug_AddOutputCallback(s_aOutputs[0]);
	// The earlier of the two registrations goes: 0, 1, 0 becomes 1, 0, hence the order expected
	// below.
	EXPECT_TRUE(TDebug_RemoveOutputCallback(s_aOutputs[0]));
	TDebug_Printf("%d", 5);
	EXPECT_EQ(s_vecOutput, (std::vector<std::string>{"1:5", "0:5"}));
}

TEST_F(DebugPrint, LongTextIsCutToTheBuffer)
{
	TDebug_AddOutputCallback(&OutputLength);
	std::string strLong(10000, 'y');
	// Printing also writes to standard output, so it is captured here to keep thousands of
	// characters out of the test log.
	testing::internal::CaptureStdout();
	TDebug_Printf("%s", strLong.c_str());
	testing::internal::GetCapturedStdout();
	// The last kept character sits two below the buffer size, before the terminator: a buffer of 8
	// would hold seven characters, the last at index 6. Finding just "y" there shows that the text
	// is terminated and the exclamation mark was cut off.
	EXPECT_STREQ(TDebug_Format("%s!", strLong.c_str()) + TDEBUG_PRINTBUFFER_SIZE - 2, "y");
	ASSERT_EQ(s_vecOutput.size(), 1u);
	EXPECT_EQ(s_vecOutput[0], std::to_string(TDEBUG_PRINTBUFFER_SIZE - 1));
}

TEST_F(DebugPrint, TextIsWrittenAsGivenNeverAsAFormat)
{
	TDebug_AddOutputCallback(s_aOutputs[0]);
	testing::internal::CaptureStdout();
	// Taken as a format, %s and %n would fetch arguments that were not passed, and %n would write
	// through one.
	TDebug_Print("100% %s %n done\n");
	std::string strStdout = testing::internal::GetCapturedStdout();
	EXPECT_EQ(strStdout, "100% %s %n done\n");
	EXPECT_EQ(s_vecOutput, (std::vector<std::string>{"0:100% %s %n done\n"}));
}

TEST_F(DebugPrint, PrintfIfPrintsOnlyWhenTheFlagIsSet)
{
	TDebug_AddOutputCallback(s_aOutputs[0]);
	TDebug_PrintfIf(TFALSE, "no %d", 1);
	TDebug_PrintfIf(TTRUE, "yes %d", 2);
	EXPECT_EQ(s_vecOutput, (std::vector<std::string>{"0:yes 2"}));
}

void PrintsAgain(const TCHAR* a_szText)
{
	// The nested print reaches this callback again; the flag makes that second entry return, or
	// the recursion would not end.
	static bool s_bInside = false;
	if (s_bInside) return;
	s_bInside = true;
	TDebug_Printf("echo of %s", a_szText);
	s_bInside = false;
}

TEST_F(DebugPrint, CallbackThatPrintsDoesNotDeadlockOrChangeTheOuterText)
{
	TDebug_AddOutputCallback(s_aOutputs[0]);
	TDebug_AddOutputCallback(&PrintsAgain);
	TDebug_AddOutputCallback(s_aOutputs[1]);
	TDebug_Printf("%s", "first");
	// The nested print runs through the whole list before the outer one resumes. Output 1
	// therefore sees the echo first and then still gets "first", which fails if the nested text
	// overwrites the outer one.
	EXPECT_EQ(s_vecOutput, (std::vector<std::string>{"0:first", "0:echo of first", "1:echo of first", "1:first"}));
	// Not covered by the fixture's TearDown.
	TDebug_RemoveOutputCallback(&PrintsAgain);
}

std::atomic<int> s_iInsideOutput{0};
std::atomic<int> s_iOverlaps{0};

void CountOverlaps(const TCHAR*)
{
	// The value before the addition is nonzero only if another thread is inside the callback. The
	// yield then widens the window in which an overlap would show.
	if (s_iInsideOutput.fetch_add(1) != 0) ++s_iOverlaps;
	std::this_thread::yield();
	s_iInsideOutput.fetch_sub(1);
}

TEST_F(DebugPrint, PrintsFromSeveralThreadsDoNotOverlap)
{
	TDebug_AddOutputCallback(&CountOverlaps);
	testing::internal::CaptureStdout();
	std::vector<std::thread> vecThreads;
	for (int t = 0; t < 4; ++t)
		vecThreads.emplace_back([t] {
			for (int i = 0; i < 200; ++i) TDebug_Printf("thread %d line %d\n", t, i);
		});
	for (std::thread& rThread : vecThreads) rThread.join();
	testing::internal::GetCapturedStdout();
	TDebug_RemoveOutputCallback(&CountOverlaps);
	EXPECT_EQ(s_iOverlaps.load(), 0);
}

// Addresses and stack traces -----------------------------------------------------------------

TEST(TDebugAddress, InvalidValuesAreTheLowRangeAndTheFillPatterns)
{
	struct Case
	{
		TUINTPTR m_uiValue;
		bool m_bValid;
	};
	// Values below 80 are invalid, with 79 and 80 testing the edge. The fill patterns are compared
	// at full width: one less, an extra high digit or a sign-extended pattern all count as valid.
	const Case aCases[] = {
		{0, false},           {79, false},          {80, true},           {0xBEEFBEEF, false},
		{0xCDCDCDCD, false},  {0xDEADDEAD, false},  {0xBEEFBEEE, true},   {0x1BEEFBEEFull, true},
		{0xFFFFFFFFCDCDCDCDull, true},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(TDebug_IsValidAddress(reinterpret_cast<const void*>(rCase.m_uiValue)), rCase.m_bValid)
		    << std::hex << rCase.m_uiValue;
}

// One printed frame: "  [index] address function (module+offset) file(line)".
struct Frame
{
	int m_iIndex;
	std::string m_strFunction;
	std::string m_strModule;
	std::string m_strFile;
	int m_iLine;
};

// Parsed from the end, since function names hold spaces and parentheses of their own.
bool ParseFrame(std::string a_strLine, Frame& a_rFrame)
{
	size_t uiOpen = a_strLine.find("  [");
	size_t uiClose = a_strLine.find("] 0x");
	if (a_strLine.empty() || a_strLine.back() != '\n' || uiOpen == std::string::npos || uiClose == std::string::npos)
		return false;
	a_strLine.pop_back();
	// The address holds no space, so the first space after it ends it and the function name
	// follows.
	size_t uiFunction = a_strLine.find(' ', uiClose + 2);
	size_t uiModuleEnd = a_strLine.rfind(") ");
	size_t uiModule = a_strLine.rfind(" (", uiModuleEnd);
	size_t uiOffset = a_strLine.rfind("+0x", uiModuleEnd);
	size_t uiLine = a_strLine.rfind('(');
	// The comparisons make sure that the offset lies inside the module's parentheses and that the
	// last parenthesis belongs to the file part, so the lengths computed below cannot wrap.
	if (uiFunction == std::string::npos || uiModuleEnd == std::string::npos || uiModule == std::string::npos ||
	    uiOffset == std::string::npos || uiOffset < uiModule || uiLine < uiModuleEnd + 2 || a_strLine.back() != ')')
		return false;
	a_rFrame.m_iIndex = std::stoi(a_strLine.substr(uiOpen + 3, uiClose - uiOpen - 3));
	a_rFrame.m_strFunction = a_strLine.substr(uiFunction + 1, uiModule - uiFunction - 1);
	a_rFrame.m_strModule = a_strLine.substr(uiModule + 2, uiOffset - uiModule - 2);
	a_rFrame.m_strFile = a_strLine.substr(uiModuleEnd + 2, uiLine - uiModuleEnd - 2);
	a_rFrame.m_iLine = std::stoi(a_strLine.substr(uiLine + 1));
	return true;
}

std::vector<Frame> ParseFrames(const std::vector<std::string>& a_rLines)
{
	std::vector<Frame> vecFrames;
	for (const std::string& rLine : a_rLines) {
		Frame oFrame{};
		// A line that does not parse fails the test but still adds an empty frame, so the result
		// keeps one frame per line. ASSERT_TRUE cannot be used in a function that returns a value.
		EXPECT_TRUE(ParseFrame(rLine, oFrame)) << rLine;
		vecFrames.push_back(oFrame);
	}
	return vecFrames;
}

bool EndsWith(const std::string& a_rText, const std::string& a_rEnd)
{
	// The size check comes first, because the subtraction after it would wrap for a text shorter
	// than the ending.
	return a_rText.size() >= a_rEnd.size() && a_rText.compare(a_rText.size() - a_rEnd.size(), a_rEnd.size(), a_rEnd) == 0;
}

// The first frame whose function contains the text; null when none does.
const Frame* FindFrame(const std::vector<Frame>& a_rFrames, const char* a_szFunction)
{
	// The result points into the caller's vector: callers may step to the next frame from it, but
	// it is valid only as long as that vector.
	for (const Frame& rFrame : a_rFrames)
		if (rFrame.m_strFunction.find(a_szFunction) != std::string::npos) return &rFrame;
	return nullptr;
}

// This constant and the one after the function bracket its lines, so the reported line can be
// checked without a fixed number. The function has to stay between them.
constexpr int CAPTURE_FIRST_LINE = __LINE__;
// Kept out of line so that it has a frame of its own in the trace.
__attribute__((noinline)) int CaptureHere(void** a_ppFrames, int a_iCount)
{
	TDebug_CaptureStackTrace(a_iCount, a_ppFrames);
	int iFrames = 0;
	while (iFrames < a_iCount && a_ppFrames[iFrames] != TNULL) ++iFrames;
	return iFrames;
}
constexpr int CAPTURE_LAST_LINE = __LINE__;

TEST_F(DebugPrint, StackTraceNamesFunctionsFilesAndLinesFromTheFirstIndex)
{
	constexpr int FRAMES = 200;
	void* aFrames[FRAMES];
	// Filled with a nonzero pattern, so that null entries after the last frame prove the capture
	// wrote them.
	memset(aFrames, 0xAB, sizeof(aFrames));
	int iFrames = CaptureHere(aFrames, FRAMES);
	ASSERT_GT(iFrames, 2);
	ASSERT_LT(iFrames, FRAMES);
	for (int i = iFrames; i < FRAMES; ++i) EXPECT_EQ(aFrames[i], nullptr);

	TDebug_AddOutputCallback(s_aOutputs[0]);
	// Starting at index 1 leaves out the first frame, hence one line less than frames captured;
	// the printed index still counts from the start of the array.
	TDebug_ResolveStackTrace(FRAMES, aFrames, 1);
	ASSERT_EQ(s_vecOutput.size(), size_t(iFrames - 1));
	std::vector<Frame> vecFrames = ParseFrames(s_vecOutput);
	ASSERT_EQ(vecFrames.size(), size_t(iFrames - 1));
	EXPECT_EQ(vecFrames[0].m_iIndex, 1);

	const Frame* pCapture = FindFrame(vecFrames, "CaptureHere(void**, int)");
	ASSERT_NE(pCapture, nullptr);
	EXPECT_EQ(pCapture->m_strModule, "test_engine_core");
	EXPECT_TRUE(EndsWith(pCapture->m_strFile, "tests/engine/Core/TDebugTest.cpp")) << pCapture->m_strFile;
	EXPECT_GT(pCapture->m_iLine, CAPTURE_FIRST_LINE);
	EXPECT_LT(pCapture->m_iLine, CAPTURE_LAST_LINE);

	const Frame* pTest = FindFrame(vecFrames, "StackTraceNamesFunctionsFilesAndLinesFromTheFirstIndex_Test::TestBody()");
	ASSERT_NE(pTest, nullptr);
	// The test body called the capture function directly, so it must be the very next frame.
	EXPECT_EQ(pTest->m_iIndex, pCapture->m_iIndex + 1);
	EXPECT_TRUE(EndsWith(pTest->m_strFile, "tests/engine/Core/TDebugTest.cpp")) << pTest->m_strFile;
	EXPECT_GT(pTest->m_iLine, CAPTURE_LAST_LINE);

	// The C run time's start-up frame: a library frame named with its module and symbol.
	const Frame* pStart = FindFrame(vecFrames, "__libc_start");
	// The search text is only a prefix, since the full name of this start-up function differs
	// between C library versions.
	ASSERT_NE(pStart, nullptr);
	EXPECT_EQ(pStart->m_strModule.rfind("libc.so", 0), 0u) << pStart->m_strModule;

	// A short count stops the walk before the first null entry.
	s_vecOutput.clear();
	TDebug_ResolveStackTrace(2, aFrames, 0);
	EXPECT_EQ(s_vecOutput.size(), 2u);
}

// The crash runs in a fresh process (this program again, running only the crashing test), so
// that its handler reads the line tables itself, on an alternate stack of the size a crash
// handler is given, and prints the frames to standard output as the program's handler does.
constexpr int CRASH_REPORTED = 42;
// Enough for the handler, the signal frame, the crash and the test body that the parent looks for.
constexpr int CRASH_FRAMES = 48;
const char* const CRASH_TEST = "TDebugStackTrace.DISABLED_CrashingChild";

int s_iCrashOutput = -1;

// Uses write directly, which may be called from a signal handler and leaves nothing in a buffer
// that _exit would discard.
void WriteCrashOutput(const TCHAR* a_szText)
{
	ssize_t iIgnored = write(s_iCrashOutput, a_szText, strlen(a_szText));
	(void)iIgnored;
}

void ReportCrash(int)
{
	void* apFrames[CRASH_FRAMES];
	TDebug_CaptureStackTrace(CRASH_FRAMES, apFrames);
	TDebug_ResolveStackTrace(CRASH_FRAMES, apFrames, 0);
	// Tells the parent that the handler got to its end; a second crash on the way would show as a
	// death by signal.
	_exit(CRASH_REPORTED);
}

// Read at run time, so that the compiler neither sees nor specialises the bad store.
volatile uintptr_t s_uiUnmappedAddress = 16;

// Brackets the crashing function in the same way as the capture function above.
constexpr int CRASH_FIRST_LINE = __LINE__;
// Not instrumented: the store must reach the processor and fault.
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashHere()
{
	*reinterpret_cast<volatile int*>(s_uiUnmappedAddress) = 1;
}
constexpr int CRASH_LAST_LINE = __LINE__;

// The DISABLED_ prefix keeps the crash out of normal runs; the parent test starts it by name.
TEST(TDebugStackTrace, DISABLED_CrashingChild)
{
	// Done ahead of the crash, in normal context rather than in the signal handler.
	TDebug_PrepareStackTrace();
	// Printed through the callback alone: the buffered standard output dies with the process.
	fflush(stdout);
	// The duplicate has to be taken before freopen closes the original descriptor; it keeps the
	// parent's pipe reachable.
	s_iCrashOutput = dup(STDOUT_FILENO);
	if (s_iCrashOutput < 0 || freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
	TDebug_AddOutputCallback(&WriteCrashOutput);
	static char s_aSignalStack[TDEBUG_STACKTRACE_STACK_SIZE];
	stack_t oStack{};
	oStack.ss_sp = s_aSignalStack;
	oStack.ss_size = sizeof(s_aSignalStack);
	struct sigaction oAction{};
	oAction.sa_handler = &ReportCrash;
	sigemptyset(&oAction.sa_mask);
	// SA_ONSTACK moves the handler to the stack set up above, and SA_RESETHAND restores the
	// default action, so a fault within the handler ends the process instead of entering it again.
	oAction.sa_flags = SA_RESETHAND | SA_ONSTACK;
	if (sigaltstack(&oStack, nullptr) != 0 || sigaction(SIGSEGV, &oAction, nullptr) != 0) _exit(1);
	CrashHere();
	// Reached only if the store did not fault; the parent then sees 0 in place of the expected
	// code.
	_exit(0);
}

// Reads to the end of the file and splits the text, leaving the newline on each line because
// ParseFrame requires it. An unterminated rest is kept: "a\nb" gives "a\n" and "b".
std::vector<std::string> ReadLines(int a_iFile)
{
	std::string strText;
	char aBuffer[4096];
	for (ssize_t iRead; (iRead = read(a_iFile, aBuffer, sizeof(aBuffer))) > 0;) strText.append(aBuffer, size_t(iRead));
	std::vector<std::string> vecLines;
	for (size_t uiStart = 0; uiStart < strText.size();) {
		size_t uiEnd = strText.find('\n', uiStart);
		uiEnd = uiEnd == std::string::npos ? strText.size() : uiEnd + 1;
		vecLines.push_back(strText.substr(uiStart, uiEnd - uiStart));
		uiStart = uiEnd;
	}
	return vecLines;
}

TEST(TDebugStackTrace, ACrashReportNamesTheCrashingFunctionAfterTheSignalFrame)
{
	int aPipe[2];
	ASSERT_EQ(pipe(aPipe), 0);
	pid_t iChild = fork();
	ASSERT_GE(iChild, 0);
	if (iChild == 0) {
		close(aPipe[0]);
		if (dup2(aPipe[1], STDOUT_FILENO) < 0) _exit(1);
		std::string strFilter = std::string("--gtest_filter=") + CRASH_TEST;
		char szAlso[] = "--gtest_also_run_disabled_tests";
		char* apArguments[] = {const_cast<char*>("/proc/self/exe"), strFilter.data(), szAlso, nullptr};
		execv("/proc/self/exe", apArguments);
		// Reached only when execv fails, with a code the parent does not mistake for a finished
		// report.
		_exit(127);
	}
	close(aPipe[1]);
	// Drained before waiting: a child blocked on a full pipe would not exit, and waitpid would not
	// return.
	std::vector<std::string> vecOutput = ReadLines(aPipe[0]);
	close(aPipe[0]);
	int iStatus = 0;
	ASSERT_EQ(waitpid(iChild, &iStatus, 0), iChild);
	ASSERT_TRUE(WIFEXITED(iStatus));
	ASSERT_EQ(WEXITSTATUS(iStatus), CRASH_REPORTED);

	// The test runner's own lines come before the frames.
	std::vector<std::string> vecLines;
	for (const std::string& rLine : vecOutput)
		if (rLine.rfind("  [", 0) == 0) vecLines.push_back(rLine);
	std::vector<Frame> vecFrames = ParseFrames(vecLines);
	const Frame* pSignal = FindFrame(vecFrames, "<signal frame>");
	ASSERT_NE(pSignal, nullptr);
	// Guards the step to the next frame: with the signal frame at index 2, at least four frames
	// are needed.
	ASSERT_LT(size_t(pSignal - vecFrames.data() + 1), vecFrames.size());
	// Frames run from the innermost outwards, so the one after the signal frame is the function
	// that was interrupted.
	const Frame& rCrash = pSignal[1];
	EXPECT_EQ(rCrash.m_strFunction, "(anonymous namespace)::CrashHere()");
	EXPECT_TRUE(EndsWith(rCrash.m_strFile, "tests/engine/Core/TDebugTest.cpp")) << rCrash.m_strFile;
	EXPECT_GT(rCrash.m_iLine, CRASH_FIRST_LINE);
	EXPECT_LT(rCrash.m_iLine, CRASH_LAST_LINE);
	EXPECT_NE(FindFrame(vecFrames, "ReportCrash"), nullptr);
	EXPECT_NE(FindFrame(vecFrames, "DISABLED_CrashingChild_Test::TestBody()"), nullptr);
}

} // namespace
