#pragma once
// A folder of the test process's own, filled once, the first time a case asks for it, and removed
// with the process: the tests that run the built program write the sample data set there once and
// copy it into each case's working folder.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace VarenTest {

class ProcessFolder
{
public:
	// a_szTemplate: the folder's path, ending in "XXXXXX" (mkdtemp).
	explicit ProcessFolder(const char* a_szTemplate) : m_strTemplate(a_szTemplate) {}
	ProcessFolder(const ProcessFolder&) = delete;
	ProcessFolder& operator=(const ProcessFolder&) = delete;
	~ProcessFolder() { Remove(); }

	// The folder a_fnFill filled (true) on the first call; empty, then and after, when it could
	// not be made or filled.
	const std::string& Folder(const std::function<bool(const std::string&)>& a_fnFill)
	{
		if (m_bTried) return m_strFolder;
		m_bTried = true;
		std::string strPath = m_strTemplate;
		if (mkdtemp(strPath.data()) == nullptr) return m_strFolder;
		m_strFolder = strPath;
		if (!a_fnFill(m_strFolder)) Remove();
		return m_strFolder;
	}

private:
	void Remove()
	{
		std::error_code oError;
		if (!m_strFolder.empty()) std::filesystem::remove_all(m_strFolder, oError);
		m_strFolder.clear();
	}

	std::string m_strTemplate;
	bool m_bTried = false;
	std::string m_strFolder;
};

} // namespace VarenTest
