// Every log call of the engine, the game, the platform stand-ins and the tools names its level
// (TUtil::LOGLEVEL_WARNING ...): a bare number hides what a line is, and a reader of the log
// cannot tell a fault from a note by the call.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "<file>:<line>" of each call whose level is written as a number.
std::vector<std::string> BareLogLevelsUnder(const std::filesystem::path& a_rFolder)
{
	static const std::string s_strCall = "TUtil::Log(";
	std::vector<std::string> vecFound;
	for (const auto& rEntry : std::filesystem::recursive_directory_iterator(a_rFolder)) {
		const std::string strExtension = rEntry.path().extension().string();
		if (!rEntry.is_regular_file() || (strExtension != ".cpp" && strExtension != ".h")) continue;
		std::ifstream oFile(rEntry.path());
		std::stringstream oText;
		oText << oFile.rdbuf();
		const std::string strText = oText.str();
		for (size_t uiAt = strText.find(s_strCall); uiAt != std::string::npos; uiAt = strText.find(s_strCall, uiAt + 1)) {
			const size_t uiLevel = strText.find_first_not_of(" \t\r\n", uiAt + s_strCall.size());
			if (uiLevel == std::string::npos || !std::isdigit(static_cast<unsigned char>(strText[uiLevel]))) continue;
			const long lLine = 1 + std::count(strText.begin(), strText.begin() + long(uiAt), '\n');
			vecFound.push_back(rEntry.path().lexically_relative(VAREN_SOURCE_DIR).string() + ":" + std::to_string(lLine));
		}
	}
	return vecFound;
}

} // namespace

TEST(LogLevelNamesTest, NoLogCallWritesItsLevelAsANumber)
{
	for (const char* szFolder : {"engine", "game", "platform", "tools"}) {
		const std::filesystem::path oFolder = std::filesystem::path(VAREN_SOURCE_DIR) / szFolder;
		ASSERT_TRUE(std::filesystem::is_directory(oFolder)) << oFolder;
		EXPECT_EQ(BareLogLevelsUnder(oFolder), std::vector<std::string>{}) << szFolder;
	}
}
