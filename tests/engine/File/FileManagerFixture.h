#pragma once
// A file manager made for one test, with the standard file systems, and a temporary folder
// that the test owns and that is removed afterwards. Files in it open as "abs:" + Path(...).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/File/TFileManager.h"
#include "platform/win32/Win32Debug.h"

namespace VarenTest {

class FileManagerFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string strTemplate = (std::filesystem::temp_directory_path() / "varenfile.XXXXXX").string();
		ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
		m_strRoot = strTemplate;
		m_strSavedCommandLine = Win32::GetCommandLineA();
		SetCommandLine("test");
		ASSERT_TRUE(Varen::TFileManager::Create());
	}

	void TearDown() override
	{
		if (Varen::TFileManager::IsSingletonCreated())
			Varen::TFileManager::Destroy();
		SetCommandLine(m_strSavedCommandLine.c_str());
		std::filesystem::remove_all(m_strRoot);
	}

	static void SetCommandLine(const char* a_szLine)
	{
		const char* apArgs[] = {a_szLine};
		Win32::SetCommandLine(1, apArgs);
	}

	std::string Path(const std::string& a_strRelative) const { return m_strRoot + "/" + a_strRelative; }
	std::string Abs(const std::string& a_strRelative) const { return "abs:" + Path(a_strRelative); }

	void WriteDisk(const std::string& a_strRelative, const std::string& a_strContent) const
	{
		std::filesystem::path oPath = Path(a_strRelative);
		std::filesystem::create_directories(oPath.parent_path());
		std::ofstream(oPath, std::ios::binary) << a_strContent;
	}

	std::string ReadDisk(const std::string& a_strRelative) const
	{
		std::ifstream oIn(Path(a_strRelative), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(oIn), {});
	}

	std::string m_strRoot;
	std::string m_strSavedCommandLine;
};

} // namespace VarenTest
