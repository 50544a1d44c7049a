/*
 * Tests how the debug console prints a log record, when it adds colour, when it has a window to
 * show or hide, and when closing it asks for a key. A fake terminal check answers from two
 * file-level flags, and a debug print callback collects the printed text in s_vecPrinted. The
 * Console fixture resets this shared state and installs both hooks before each test.
 * ConsoleWithLog adds a file manager and the engine log, so that records arrive through TUtil::Log
 * and a live console object instead of a direct OnLog call.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/File/TFileManager.h"
#include "engine/Platform/Windows/TDebugConsole.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TDebugConsole;
using Varen::TUtil;

bool s_bStdoutTerminal = false;
bool s_bStdinTerminal = false;
std::vector<std::string> s_vecPrinted;

// Any descriptor other than standard input gets the standard output answer.
TBOOL FakeIsTerminal(TINT a_iFileDescriptor)
{
	return a_iFileDescriptor == STDIN_FILENO ? s_bStdinTerminal : s_bStdoutTerminal;
}

void RecordPrint(const TCHAR* a_szText)
{
	s_vecPrinted.push_back(a_szText);
}

// Decides which descriptors count as terminals and records what the debug print hands to
// its output callbacks.
class Console : public testing::Test
{
protected:
	void SetUp() override
	{
		// These variables belong to the file, not the fixture object, so values left by the
		// previous test would still be here.
		s_bStdoutTerminal = false;
		s_bStdinTerminal = false;
		s_vecPrinted.clear();
		TDebugConsole::SetIsTerminalFunc(&FakeIsTerminal);
		Varen::TDebug_AddOutputCallback(&RecordPrint);
	}

	void TearDown() override
	{
		Varen::TDebug_RemoveOutputCallback(&RecordPrint);
		TDebugConsole::SetIsTerminalFunc(nullptr);
	}

	// What standard output received for one log record.
	static std::string PrintRecord(TINT a_iLevel, const char* a_szMessage)
	{
		TUtil::LogEvent oEvent{nullptr, a_iLevel, a_szMessage};
		testing::internal::CaptureStdout();
		// EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value,
		// and the capture must still be ended below.
		EXPECT_TRUE(TDebugConsole::OnLog(nullptr, nullptr, &oEvent));
		return testing::internal::GetCapturedStdout();
	}
};

// "[hh:mm:ss]"
bool IsTimeOfDay(const std::string& a_strText)
{
	// In the shape a '0' stands for any digit and other characters must match exactly, so
	// "[12:34:56]" passes and "[1:23:456]" fails. Number ranges are not checked.
	const std::string strShape = "[00:00:00]";
	if (a_strText.size() != strShape.size()) return false;
	for (size_t i = 0; i < strShape.size(); ++i)
		if (strShape[i] == '0' ? !isdigit(static_cast<unsigned char>(a_strText[i])) : a_strText[i] != strShape[i])
			return false;
	return true;
}

TEST_F(Console, EachMessageEndsWithExactlyOneLineEnd)
{
	// A line end already present is not doubled, and one inside the text is kept. Percent signs
	// must come out as plain text, not be taken as format directives.
	struct Case
	{
		const char* m_szMessage;
		const char* m_szPrinted;
	} aCases[] = {
		{"hello", "hello\n"},
		{"hello\n", "hello\n"},
		{"", "\n"},
		{"two\nlines", "two\nlines\n"},
		{"100% %s done", "100% %s done\n"},
	};
	for (const Case& rCase : aCases) {
		std::string strOut = PrintRecord(1, rCase.m_szMessage);
		// The time stamp fills the first 10 characters. It is checked by shape because its value
		// changes; the rest must match exactly.
		EXPECT_TRUE(IsTimeOfDay(strOut.substr(0, 10))) << strOut;
		EXPECT_EQ(strOut.substr(10), std::string(" [Varen/Kernel] [Warning]: ") + rCase.m_szPrinted);
	}
}

TEST_F(Console, ColoursGoOnlyToATerminalAndAreReset)
{
	struct Case
	{
		int m_iLevel;
		const char* m_szName;
		// Null means the level gets no colour even on a terminal.
		const char* m_szColour;
	} aCases[] = {
		{0, "Info", "\x1b[32m"},
		{1, "Warning", "\x1b[93m"},
		{2, "Error", "\x1b[91m"},
		{3, "Critical", "\x1b[93;41m"},
		{7, "UNKNOWN", nullptr},
	};
	for (bool bTerminal : {true, false}) {
		s_bStdoutTerminal = bTerminal;
		for (const Case& rCase : aCases) {
			s_vecPrinted.clear();
			std::string strOut = PrintRecord(rCase.m_iLevel, "message");
			ASSERT_EQ(s_vecPrinted.size(), 1u);
			const std::string& rPlain = s_vecPrinted[0];
			EXPECT_EQ(rPlain.find('\x1b'), std::string::npos) << "callbacks never see colour";
			EXPECT_NE(rPlain.find(std::string("[") + rCase.m_szName + "]: message\n"), std::string::npos) << rPlain;
			// The expected output is built from the recorded plain text, so the time stamps agree
			// without reading a clock. The reset code follows the line end.
			if (bTerminal && rCase.m_szColour != nullptr)
				EXPECT_EQ(strOut, rCase.m_szColour + rPlain + "\x1b[0m") << rCase.m_szName;
			else
				EXPECT_EQ(strOut, rPlain) << rCase.m_szName;
		}
	}
}

TEST_F(Console, NullRecordIsReported)
{
	VarenTest::AssertCapture oCapture;
	// A null record raises an assertion naming pLogEvent, yet OnLog still returns true.
	EXPECT_TRUE(TDebugConsole::OnLog(nullptr, nullptr, nullptr));
	EXPECT_TRUE(oCapture.Saw("pLogEvent"));
}

TEST_F(Console, WindowExistsOnlyOnATerminal)
{
	EXPECT_EQ(TDebugConsole::FindConsoleWindow(), nullptr);
	{
		TDebugConsole oConsole;
		EXPECT_FALSE(oConsole.IsCreated());
		// With no window, Show(true) returns false while IsVisible still answers true.
		EXPECT_FALSE(oConsole.Show(true));
		EXPECT_TRUE(oConsole.IsVisible());
		EXPECT_TRUE(TDebugConsole::IsConsoleWindowShown()) << "no window to hide";
		oConsole.Show(false);
	}

	s_bStdoutTerminal = true;
	ASSERT_NE(TDebugConsole::FindConsoleWindow(), nullptr);
	// On a terminal a new console starts by hiding the window; Toggle then returns the new state.
	TDebugConsole oConsole;
	EXPECT_TRUE(oConsole.IsCreated());
	EXPECT_FALSE(oConsole.IsVisible());
	EXPECT_FALSE(oConsole.Show(false));
	EXPECT_FALSE(TDebugConsole::IsConsoleWindowShown());
	EXPECT_TRUE(oConsole.Toggle());
	EXPECT_TRUE(TDebugConsole::IsConsoleWindowShown());
	EXPECT_FALSE(oConsole.Toggle());
	EXPECT_FALSE(TDebugConsole::IsConsoleWindowShown());
	// The window state is reached through static functions and is not tied to oConsole, so it is
	// put back to shown for later tests.
	TDebugConsole::ShowConsoleWindow(TDebugConsole::FindConsoleWindow(), true);
}

// The engine log exists, written in a temporary working folder.
class ConsoleWithLog : public Console
{
protected:
	void SetUp() override
	{
		Console::SetUp();
		ASSERT_FALSE(m_oFolder.Path().empty());
		ASSERT_TRUE(Varen::TFileManager::Create());
		TUtil::LogInitialise();
	}

	void TearDown() override
	{
		// Undoes SetUp in reverse: the log closes while the file manager still exists.
		TUtil::LogDeinitialise();
		Varen::TFileManager::Destroy();
		Console::TearDown();
	}

	static bool Printed(const std::string& a_strText)
	{
		for (const std::string& rPrinted : s_vecPrinted)
			if (rPrinted.find(a_strText) != std::string::npos) return true;
		return false;
	}

	// As a member it is built before SetUp and destroyed after TearDown, so the folder outlasts
	// the log.
	VarenTest::TempWorkingFolder m_oFolder;
};

TEST_F(ConsoleWithLog, EchoesEngineLogWhileItLives)
{
	{
		TDebugConsole oConsole;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "first %d", 1);
		EXPECT_TRUE(Printed("[Error]: first 1\n"));
	}
	TUtil::Log("second");
	EXPECT_FALSE(Printed("second"));
}

TEST_F(ConsoleWithLog, ClosingPromptsOnlyAShownConsoleAndWaitsOnlyOnATerminal)
{
	// Standard input is a pipe holding two keys; a wait takes one of them.
	int aiPipe[2];
	ASSERT_EQ(pipe(aiPipe), 0);
	ASSERT_EQ(write(aiPipe[1], "ab", 2), 2);
	// With the write end closed, reading past the two keys gives end of file instead of blocking.
	close(aiPipe[1]);
	int iSavedStdin = dup(STDIN_FILENO);
	dup2(aiPipe[0], STDIN_FILENO);
	close(aiPipe[0]);

	s_bStdoutTerminal = true;
	// A hidden console does not prompt; a shown one prompts but does not wait if standard input is
	// no terminal; the last case prompts and takes 'a'.
	struct Case
	{
		bool m_bShow;
		bool m_bStdinTerminal;
		bool m_bPrompt;
	} aCases[] = {{false, true, false}, {true, false, true}, {true, true, true}};
	for (const Case& rCase : aCases) {
		s_vecPrinted.clear();
		s_bStdinTerminal = rCase.m_bStdinTerminal;
		testing::internal::CaptureStdout();
		{
			TDebugConsole oConsole;
			if (rCase.m_bShow) oConsole.Show(true);
		}
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(Printed("[Warning]: Press any key to exit...\n"), rCase.m_bPrompt);
	}
	// Only the last case waited.
	char aLeft[4];
	// Two keys less one wait leaves one byte. No wait would make this read return 2, and a second
	// wait would make it return 0.
	EXPECT_EQ(read(STDIN_FILENO, aLeft, sizeof(aLeft)), 1);
	EXPECT_EQ(aLeft[0], 'b');

	dup2(iSavedStdin, STDIN_FILENO);
	close(iSavedStdin);
	TDebugConsole::ShowConsoleWindow(TDebugConsole::FindConsoleWindow(), true);
}

} // namespace
