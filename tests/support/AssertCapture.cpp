#include "tests/support/AssertCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TMissingAssets.h"
#include "platform/win32/Win32Debug.h"

namespace VarenTest {

// Guards the active capture and its reports: reports come from any thread.
static std::mutex s_oLock;
static AssertCapture* s_pActive = nullptr;

// Set while the framework runs tests; outside that span (static set-up and destruction)
// there is no test to fail.
static std::atomic<bool> s_bInProgram{false};

static const char* Text(const char* a_szText)
{
	return a_szText != nullptr ? a_szText : "";
}

void OnAssert(const char* a_szExpression, const char* a_szFile, TUINT a_uiLine, const char* a_szMessage)
{
	{
		std::lock_guard<std::mutex> oGuard(s_oLock);
		if (s_pActive != nullptr) {
			s_pActive->m_vecReports.push_back({Text(a_szExpression), Text(a_szFile), a_uiLine, Text(a_szMessage)});
			return;
		}
	}
	if (s_bInProgram.load()) {
		// Thread-safe: the framework records failures from any thread in the running test.
		ADD_FAILURE_AT(Text(a_szFile), static_cast<int>(a_uiLine))
		    << "unexpected assertion (" << Text(a_szExpression) << ")";
		return;
	}
	// The exit code is the only way left to fail the program.
	fprintf(stderr, "unexpected assertion outside any test (%s) at %s:%u\n", Text(a_szExpression), Text(a_szFile),
	        a_uiLine);
	fflush(stdout);
	fflush(stderr);
	_exit(1);
}

AssertCapture::AssertCapture()
{
	std::lock_guard<std::mutex> oGuard(s_oLock);
	m_pPrevious = s_pActive;
	s_pActive = this;
	Varen::TDebug_ResetAssertSites();
}

AssertCapture::~AssertCapture()
{
	std::lock_guard<std::mutex> oGuard(s_oLock);
	s_pActive = m_pPrevious;
	Varen::TDebug_ResetAssertSites();
}

size_t AssertCapture::Count() const
{
	std::lock_guard<std::mutex> oGuard(s_oLock);
	return m_vecReports.size();
}

std::vector<AssertReport> AssertCapture::Reports() const
{
	std::lock_guard<std::mutex> oGuard(s_oLock);
	return m_vecReports;
}

bool AssertCapture::Saw(const char* a_szText) const
{
	std::lock_guard<std::mutex> oGuard(s_oLock);
	for (const AssertReport& rReport : m_vecReports)
		if (rReport.m_strExpression.find(a_szText) != std::string::npos) return true;
	return false;
}

void AssertCapture::Clear()
{
	std::lock_guard<std::mutex> oGuard(s_oLock);
	m_vecReports.clear();
}

namespace {

std::string WorkingFolder()
{
	std::error_code oError;
	return std::filesystem::current_path(oError).string();
}

// Each test starts with every site armed, as if it ran in a process of its own, and must end
// leaving the process-wide state the next test relies on as it found it.
class AssertSiteListener : public testing::EmptyTestEventListener
{
	void OnTestProgramStart(const testing::UnitTest&) override { s_bInProgram = true; }

	void OnTestStart(const testing::TestInfo&) override
	{
		Varen::TDebug_ResetAssertSites();
		// Missing assets are named once per run of the engine: once per test here.
		Varen::TMissingAssets::Forget();
		m_strWorkingFolder = WorkingFolder();
		m_strCommandLine = Win32::GetCommandLineA();
	}

	// Runs before the result is printed: end events reach listeners in reverse order.
	void OnTestEnd(const testing::TestInfo&) override
	{
		if (Varen::TDebug_SetAssertHook(&OnAssert) != &OnAssert)
			ADD_FAILURE() << "the test left an assertion hook of its own installed";
		{
			std::lock_guard<std::mutex> oGuard(s_oLock);
			if (s_pActive != nullptr) ADD_FAILURE() << "the test left an AssertCapture alive";
			s_pActive = nullptr;
		}
		if (WorkingFolder() != m_strWorkingFolder)
			ADD_FAILURE() << "the test left the working folder at " << WorkingFolder();
		if (m_strCommandLine != Win32::GetCommandLineA())
			ADD_FAILURE() << "the test left the command line as \"" << Win32::GetCommandLineA() << "\"";
	}

	void OnTestProgramEnd(const testing::UnitTest&) override { s_bInProgram = false; }

	std::string m_strWorkingFolder;
	std::string m_strCommandLine;
};

} // namespace

void InstallAssertHook()
{
	testing::UnitTest::GetInstance()->listeners().Append(new AssertSiteListener);
	Varen::TDebug_SetAssertHook(&OnAssert);
}

} // namespace VarenTest
