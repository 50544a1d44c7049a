#pragma once
// A temporary folder that is the working folder while the object lives; it is removed with
// everything in it afterwards. Plus small file helpers for tests that check written files.

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace VarenTest {

class TempWorkingFolder
{
public:
	TempWorkingFolder()
	{
		char szPrevious[PATH_MAX];
		m_strPrevious = getcwd(szPrevious, sizeof(szPrevious)) != nullptr ? szPrevious : "/";
		char szTemplate[] = "/tmp/varen_test_XXXXXX";
		if (mkdtemp(szTemplate) != nullptr && chdir(szTemplate) == 0) m_strPath = szTemplate;
	}

	~TempWorkingFolder()
	{
		if (chdir(m_strPrevious.c_str()) != 0) return;
		std::error_code oError;
		if (!m_strPath.empty()) std::filesystem::remove_all(m_strPath, oError);
	}

	TempWorkingFolder(const TempWorkingFolder&) = delete;
	TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

	// Empty when the folder could not be made or entered.
	const std::string& Path() const { return m_strPath; }
	// The working folder before this one.
	const std::string& Previous() const { return m_strPrevious; }

private:
	std::string m_strPath;
	std::string m_strPrevious;
};

inline std::string ReadWholeFile(const std::string& a_strName)
{
	std::ifstream oFile(a_strName, std::ios::binary);
	std::ostringstream oText;
	oText << oFile.rdbuf();
	return oText.str();
}

inline std::vector<std::string> ReadLines(const std::string& a_strName)
{
	std::vector<std::string> vecLines;
	std::ifstream oFile(a_strName);
	for (std::string strLine; std::getline(oFile, strLine);) vecLines.push_back(strLine);
	return vecLines;
}

inline void WriteWholeFile(const std::string& a_strName, const std::string& a_strText)
{
	std::ofstream(a_strName, std::ios::binary) << a_strText;
}

// Names of the entries of the working folder, sorted.
inline std::vector<std::string> ListWorkingFolder()
{
	std::vector<std::string> vecNames;
	for (const auto& rEntry : std::filesystem::directory_iterator("."))
		vecNames.push_back(rEntry.path().filename().string());
	std::sort(vecNames.begin(), vecNames.end());
	return vecNames;
}

// A ctime text without its line end: "Wed Mar  4 09:05:07 2026".
constexpr const char* CTIME_PATTERN = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}";

} // namespace VarenTest
