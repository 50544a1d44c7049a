// Runs the engine host program, built beside this test program, and checks its run through
// the log file it leaves in its working folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/engine/Core/TempWorkingFolder.h"

namespace {

// Linux links /proc/self/exe to the running program. Looking beside it gives a full path, which
// stays valid after the tests change the working folder. An empty string means the link could not
// be read.
std::string HostPath()
{
	char szPath[PATH_MAX];
	// readlink writes no terminating zero, so one byte is kept back for it.
	ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	if (iLength <= 0) return "";
	szPath[iLength] = '\0';
	return (std::filesystem::path(szPath).parent_path() / "varenhost").string();
}

// The exit code, or -1 when the program did not exit normally.
int RunHost(const std::string& a_strArguments)
{
	// The quotes keep a path with spaces in one piece. Both output streams go to a file in the
	// working folder, where the tests read it, and input is empty so the host cannot wait for a
	// key.
	std::string strCommand = "'" + HostPath() + "' " + a_strArguments + " > host_output.txt 2>&1 < /dev/null";
	int iStatus = std::system(strCommand.c_str());
	return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

std::vector<std::string> FindLogs()
{
	std::vector<std::string> vecLogs;
	for (const std::string& rName : VarenTest::ListWorkingFolder())
		if (std::regex_match(rName, std::regex(R"(gobbix_[0-9]{8}_[0-9]{2}_[0-9]{2}_[0-9]{2}\.log)")))
			vecLogs.push_back(rName);
	return vecLogs;
}

// Matches the lines one by one against the patterns; reports the first that differs.
void ExpectLines(const std::vector<std::string>& a_rLines, const std::vector<std::string>& a_rPatterns)
{
	for (size_t i = 0; i < a_rPatterns.size(); ++i) {
		// Stops before reading past the end of a short log and names the pattern that found no
		// line. Extra lines are caught by the size check after the loop.
		ASSERT_LT(i, a_rLines.size()) << "log ends before: " << a_rPatterns[i];
		ASSERT_TRUE(std::regex_match(a_rLines[i], std::regex(a_rPatterns[i])))
		    << "line " << i << ": '" << a_rLines[i] << "' does not match '" << a_rPatterns[i] << "'";
	}
	EXPECT_EQ(a_rLines.size(), a_rPatterns.size());
}

TEST(VarenHost, RunsFramesOverItsTaskTreeAndShutsDown)
{
	ASSERT_TRUE(std::filesystem::exists(HostPath())) << "build the varenhost target: " << HostPath();
	VarenTest::TempWorkingFolder oFolder;
	ASSERT_FALSE(oFolder.Path().empty());

	const int iFrames = 3;
	ASSERT_EQ(RunHost("-frames " + std::to_string(iFrames)), 0) << VarenTest::ReadWholeFile("host_output.txt");
	std::vector<std::string> vecLogs = FindLogs();
	ASSERT_EQ(vecLogs.size(), 1u);

	const std::string strTime = VarenTest::CTIME_PATTERN;
	std::vector<std::string> vecPatterns = {
	    R"(Log created \[)" + vecLogs[0] + R"(\]:\[Varen 2\.0\]: )" + strTime,
	    "Compilation: " + strTime,
	    R"(0 \[Info\]: Command line: .*varenhost -frames 3)",
	    R"(1 \[Info\]: Task root created)",
	    R"(2 \[Info\]: Task worker created)",
	    R"(3 \[Info\]: Task timer created)",
	    R"(4 \[Info\]: Application varenhost created, running 3 frames)",
	};
	// Entries 0 to 4 come before the first frame. Each frame adds four, so three frames take the
	// numbers 5 to 16.
	int iEntry = 5;
	for (int iFrame = 1; iFrame <= iFrames; ++iFrame) {
		// The parent updates before its children, which log one indent level deeper.
		vecPatterns.push_back(std::to_string(iEntry++) + R"( \[Info\]: \tTask root update)");
		vecPatterns.push_back(std::to_string(iEntry++) + R"( \[Info\]: \t\tTask worker update)");
		vecPatterns.push_back(std::to_string(iEntry++) + R"( \[Info\]: \t\tTask timer update)");
		vecPatterns.push_back(std::to_string(iEntry++) + R"( \[Info\]: Frame )" + std::to_string(iFrame));
	}
	vecPatterns.push_back(std::to_string(iEntry++) + R"( \[Info\]: Application destroyed after 3 frames)");
	// The order in which the three tasks go is left open.
	for (int i = 0; i < 3; ++i)
		vecPatterns.push_back(std::to_string(iEntry++) + R"( \[Info\]: Task (root|worker|timer) destroyed)");
	vecPatterns.push_back(std::to_string(iEntry++) + R"( \[Info\]: Host finished)");
	// Numbering starts at zero and every entry is info, so the next free number is also the count:
	// "Host finished" is 21 and the count 22.
	vecPatterns.push_back("Info count = " + std::to_string(iEntry));
	vecPatterns.push_back("Warning count = 0");
	vecPatterns.push_back("Error count = 0");
	ExpectLines(VarenTest::ReadLines(vecLogs[0]), vecPatterns);

	// The debug console echoed the log to standard output, without colour off a terminal.
	std::string strOutput = VarenTest::ReadWholeFile("host_output.txt");
	// The console puts its own prefix in place of the entry number.
	EXPECT_NE(strOutput.find("[Varen/Kernel] [Info]: Frame 3\n"), std::string::npos) << strOutput;
	EXPECT_EQ(strOutput.find('\x1b'), std::string::npos);
}

TEST(VarenHost, RefusesAFrameCountBelowOne)
{
	ASSERT_TRUE(std::filesystem::exists(HostPath()));
	VarenTest::TempWorkingFolder oFolder;
	ASSERT_FALSE(oFolder.Path().empty());
	// The refusal has its own exit code, and since no log file is left, it comes before the log is
	// opened.
	EXPECT_EQ(RunHost("-frames 0"), 2);
	EXPECT_TRUE(FindLogs().empty());
}

} // namespace
