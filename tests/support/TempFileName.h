#pragma once
// A file name in the test temp folder that no other test process uses: ctest runs test
// processes side by side.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace VarenTest {

inline std::string UniqueTempFileName(const char* a_szName)
{
	return ::testing::TempDir() + std::to_string(getpid()) + "_" + a_szName;
}

} // namespace VarenTest
