// The built makesampledata takes no option for its folder: "--help" prints the usage on stdout
// and exits 0, any other argument starting with '-' prints it on stderr and exits 2, no argument
// prints it on stderr and exits 1, and none of them writes a file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"

namespace {

struct MakeSampleDataUsageCase
{
	// Empty: no argument.
	const char* m_szArgument;
	int m_iExitCode;
	// Where the usage goes: "out" or "err"; the other stream stays empty.
	const char* m_szUsageStream;
};

const MakeSampleDataUsageCase s_aMakeSampleDataUsageCases[] = {
    {"--help", 0, "out"},
    {"-h", 2, "err"},
    {"--folder", 2, "err"},
    {"-", 2, "err"},
    {"", 1, "err"},
};

TEST(MakeSampleDataUsageTest, OptionsPrintTheUsageAndWriteNothing)
{
	const std::string strWriter = VarenTest::BuiltProgram("makesampledata");
	ASSERT_TRUE(std::filesystem::exists(strWriter)) << "build the makesampledata target";
	for (const MakeSampleDataUsageCase& rCase : s_aMakeSampleDataUsageCases) {
		SCOPED_TRACE(rCase.m_szArgument);
		VarenTest::TempWorkingFolder oFolder;
		ASSERT_FALSE(oFolder.Path().empty());
		// The streams go to the folder's parent, so that the folder itself stays as the program left it.
		const std::string strOut = oFolder.Path() + ".out";
		const std::string strErr = oFolder.Path() + ".err";
		const std::string strArgument = *rCase.m_szArgument != '\0' ? std::string(" '") + rCase.m_szArgument + "'" : "";
		const std::string strCommand = strWriter + strArgument + " > '" + strOut + "' 2> '" + strErr + "'";
		const int iStatus = std::system(strCommand.c_str());
		ASSERT_TRUE(WIFEXITED(iStatus));
		EXPECT_EQ(WEXITSTATUS(iStatus), rCase.m_iExitCode);
		const std::string strUsage = VarenTest::ReadWholeFile(std::string(rCase.m_szUsageStream) == "out" ? strOut : strErr);
		const std::string strOther = VarenTest::ReadWholeFile(std::string(rCase.m_szUsageStream) == "out" ? strErr : strOut);
		EXPECT_EQ(strUsage.rfind("usage: makesampledata <folder>\n", 0), 0u) << strUsage;
		EXPECT_EQ(strOther, "");
		EXPECT_EQ(VarenTest::ListWorkingFolder(), std::vector<std::string>{});
		std::filesystem::remove(strOut);
		std::filesystem::remove(strErr);
	}
}

} // namespace
