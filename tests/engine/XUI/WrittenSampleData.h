#pragma once
// The sample data set as makesampledata (built beside the test program) writes it, into a
// temporary folder of the suite's name.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace VarenTest {

// Writes the set into "<temp>/<stem>_<pid>" and gives that folder; fails the suite's set-up when
// the writer is missing or fails.
inline void WriteSampleData(const std::string& a_strStem, std::filesystem::path& a_rFolder)
{
	char szPath[PATH_MAX];
	const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	ASSERT_GT(iLength, 0);
	szPath[iLength] = '\0';
	const std::filesystem::path oWriter = std::filesystem::path(szPath).parent_path() / "makesampledata";
	ASSERT_TRUE(std::filesystem::exists(oWriter)) << "build the makesampledata target";
	a_rFolder = std::filesystem::path(::testing::TempDir()) / (a_strStem + "_" + std::to_string(getpid()));
	ASSERT_EQ(std::system((oWriter.string() + " " + a_rFolder.string() + " > /dev/null").c_str()), 0);
}

} // namespace VarenTest
