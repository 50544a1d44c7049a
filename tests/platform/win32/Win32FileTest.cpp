/*
 * Tests the Win32-style file functions on a case-sensitive file system. The fixture makes a fresh
 * folder for each test; Make puts files there with a known spelling, and the tests then reach them
 * through other cases and backslashes. Results are compared with what std::filesystem and plain
 * streams see, so the functions aren't checked just against themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/win32/Win32File.h"

namespace {

namespace fs = std::filesystem;

class Win32File : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// mkdtemp overwrites the X's in place and so needs the string's own buffer. If it fails,
		// m_strRoot stays empty and TearDown removes nothing.
		std::string strTemplate = (fs::temp_directory_path() / "w32file.XXXXXX").string();
		ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
		m_strRoot = strTemplate;
	}

	void TearDown() override { fs::remove_all(m_strRoot); }

	// Creates missing parent folders and returns the path with its true spelling, for comparison
	// with resolved names.
	std::string Make(const std::string& a_strRelative, const std::string& a_strContent = "x")
	{
		fs::path oPath = fs::path(m_strRoot) / a_strRelative;
		fs::create_directories(oPath.parent_path());
		// The temporary stream closes at the end of the statement, so the content is written
		// before a test opens the file.
		std::ofstream(oPath, std::ios::binary) << a_strContent;
		return oPath.string();
	}

	std::string ReadAll(const std::string& a_strPath)
	{
		std::ifstream oIn(a_strPath, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(oIn), {});
	}

	std::string m_strRoot;
};

TEST_F(Win32File, ResolvePathMatchesComponentsWithoutCase)
{
	std::string strFile = Make("Data/Levels/Map.VRB");
	// A longer neighbour that begins with the same letters: a prefix match would wrongly accept
	// it.
	Make("Data/Levels/map.vrb.bak");

	struct Case
	{
		std::string m_strIn;
		std::string m_strOut;
	};
	// Besides case, the table covers backslashes as separators, a trailing slash that must
	// survive, a drive prefix that is dropped and an empty path.
	const Case aCases[] = {
		{m_strRoot + "/Data/Levels/Map.VRB", strFile},
		{m_strRoot + "\\data\\LEVELS\\map.vrb", strFile},
		{m_strRoot + "/DATA/levels/", m_strRoot + "/Data/Levels/"},
		// Missing components stay as given, below a matched folder too.
		{m_strRoot + "/data/New/File.txt", m_strRoot + "/Data/New/File.txt"},
		{"C:\\tmp", "/tmp"},
		{"", ""},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(Win32::ResolvePath(rCase.m_strIn.c_str()), rCase.m_strOut) << rCase.m_strIn;
}

TEST_F(Win32File, ResolvePathPrefersAnExactNameThenTheFirstInByteOrder)
{
	// In ASCII 'F' is 0x46 and 'f' is 0x66, so FILE sorts before file. "File" equals neither and
	// therefore gets FILE, while "file" gets its exact match.
	std::string strUpper = Make("ab/FILE");
	std::string strLower = Make("ab/file");
	EXPECT_EQ(Win32::ResolvePath((m_strRoot + "/ab/file").c_str()), strLower);
	EXPECT_EQ(Win32::ResolvePath((m_strRoot + "/ab/File").c_str()), strUpper);
}

TEST_F(Win32File, CreateOpenReadWriteAndSeek)
{
	std::string strPath = m_strRoot + "/f.bin";
	// OPEN_EXISTING must not create the file.
	EXPECT_EQ(Win32::CreateFileA(strPath.c_str(), Win32::GENERIC_READ, 0, Win32::OPEN_EXISTING, 0),
	          Win32::INVALID_HANDLE_VALUE);

	Win32::HANDLE hFile =
	    Win32::CreateFileA(strPath.c_str(), Win32::GENERIC_WRITE | Win32::GENERIC_READ, 0, Win32::CREATE_ALWAYS, 0);
	ASSERT_NE(hFile, Win32::INVALID_HANDLE_VALUE);
	TUINT32 uiCount = 0;
	EXPECT_TRUE(Win32::WriteFile(hFile, "hello world", 11, &uiCount));
	EXPECT_EQ(uiCount, 11u);
	// Five back from the end of 11 bytes is position 6, where "world" starts.
	EXPECT_EQ(Win32::SetFilePointer(hFile, -5, Win32::FILE_END), 6u);
	char acBuffer[16] = {};
	// Asking for 16 bytes with 5 left succeeds with a short count.
	EXPECT_TRUE(Win32::ReadFile(hFile, acBuffer, sizeof(acBuffer), &uiCount));
	EXPECT_EQ(std::string(acBuffer, uiCount), "world");
	// A target before the start is refused. After that, 2 from the start and 3 from there give 5.
	EXPECT_EQ(Win32::SetFilePointer(hFile, -1, Win32::FILE_BEGIN), Win32::INVALID_SET_FILE_POINTER);
	EXPECT_EQ(Win32::SetFilePointer(hFile, 2, Win32::FILE_BEGIN), 2u);
	EXPECT_EQ(Win32::SetFilePointer(hFile, 3, Win32::FILE_CURRENT), 5u);
	EXPECT_TRUE(Win32::CloseFileHandle(hFile));

	// Create truncates; a directory never opens as a file.
	hFile = Win32::CreateFileA(strPath.c_str(), Win32::GENERIC_WRITE, 0, Win32::CREATE_ALWAYS, 0);
	ASSERT_NE(hFile, Win32::INVALID_HANDLE_VALUE);
	EXPECT_TRUE(Win32::CloseFileHandle(hFile));
	EXPECT_EQ(fs::file_size(strPath), 0u);
	EXPECT_EQ(Win32::CreateFileA(m_strRoot.c_str(), Win32::GENERIC_READ, 0, Win32::OPEN_EXISTING, 0),
	          Win32::INVALID_HANDLE_VALUE);
}

TEST_F(Win32File, FileTimeCountsTicksFrom1601)
{
	std::string strPath = Make("t.txt");
	// The access time is left alone; the modification time becomes 1000000000 seconds and 500
	// nanoseconds after the Unix epoch.
	struct timespec aTimes[2] = {{0, UTIME_OMIT}, {1000000000, 500}};
	ASSERT_EQ(utimensat(AT_FDCWD, strPath.c_str(), aTimes, 0), 0);
	Win32::HANDLE hFile = Win32::CreateFileA(strPath.c_str(), Win32::GENERIC_READ, 0, Win32::OPEN_EXISTING, 0);
	ASSERT_NE(hFile, Win32::INVALID_HANDLE_VALUE);
	TUINT64 uiTime = 0;
	EXPECT_TRUE(Win32::GetFileTime(hFile, &uiTime));
	// A tick is 100 ns, so 500 ns add 5. The years from 1601 to 1970 hold 11644473600 seconds of
	// 10000000 ticks each.
	EXPECT_EQ(uiTime, (1000000000ull + 11644473600ull) * 10000000ull + 5u);
	Win32::CloseFileHandle(hFile);
}

TEST_F(Win32File, DeleteMoveAndMakeDirectory)
{
	std::string strFrom = Make("From.txt", "new");
	std::string strTo = Make("to.txt", "old");
	// The target must resolve to the existing to.txt. Taken literally, the move would create a
	// second file, TO.txt, and leave the old content in place.
	EXPECT_TRUE(Win32::MoveFileReplaceA((m_strRoot + "\\from.TXT").c_str(), (m_strRoot + "\\TO.txt").c_str()));
	EXPECT_FALSE(fs::exists(strFrom));
	EXPECT_EQ(ReadAll(strTo), "new");

	EXPECT_TRUE(Win32::DeleteFileA((m_strRoot + "/TO.TXT").c_str()));
	EXPECT_FALSE(Win32::DeleteFileA((m_strRoot + "/to.txt").c_str()));
	// The trailing separator is accepted. The next call finds Sub under another case and fails
	// instead of making a second folder beside it.
	EXPECT_TRUE(Win32::CreateDirectoryA((m_strRoot + "\\Sub\\").c_str()));
	EXPECT_FALSE(Win32::CreateDirectoryA((m_strRoot + "/sub").c_str()));
	EXPECT_FALSE(Win32::DeleteFileA((m_strRoot + "/Sub").c_str()));
	EXPECT_TRUE(fs::is_directory(m_strRoot + "/Sub"));
}

TEST_F(Win32File, FindListsMatchesInOrderWithAttributes)
{
	// Created out of order, so the sorted result can't come from the order of creation. The
	// upper-case extension and the folder must match the pattern too.
	Make("b.TXT");
	Make("a.txt");
	Make("c.dat");
	fs::create_directory(m_strRoot + "/dir.txt");

	Win32::WIN32_FIND_DATAA oData;
	std::vector<std::string> vecNames;
	std::vector<TUINT32> vecAttributes;
	Win32::HANDLE hFind = Win32::FindFirstFileA((m_strRoot + "\\*.txt").c_str(), &oData);
	ASSERT_NE(hFind, Win32::INVALID_HANDLE_VALUE);
	// FindFirstFileA has already filled in the first match, so the body runs before the first
	// FindNextFileA.
	do {
		vecNames.push_back(oData.cFileName);
		vecAttributes.push_back(oData.dwFileAttributes);
	} while (Win32::FindNextFileA(hFind, &oData));
	EXPECT_TRUE(Win32::FindClose(hFind));

	EXPECT_EQ(vecNames, (std::vector<std::string>{"a.txt", "b.TXT", "dir.txt"}));
	EXPECT_EQ(vecAttributes, (std::vector<TUINT32>{Win32::FILE_ATTRIBUTE_ARCHIVE, Win32::FILE_ATTRIBUTE_ARCHIVE,
	                                               Win32::FILE_ATTRIBUTE_DIRECTORY}));
	EXPECT_EQ(Win32::FindFirstFileA((m_strRoot + "/*.none").c_str(), &oData), Win32::INVALID_HANDLE_VALUE);
	EXPECT_EQ(Win32::FindFirstFileA((m_strRoot + "/missing/*").c_str(), &oData), Win32::INVALID_HANDLE_VALUE);
}

TEST_F(Win32File, CurrentDirectoryReportsTheSizeItNeeds)
{
	std::string strCurrent = fs::current_path().string();
	// One more character for the terminating zero. On success the result leaves it out, but a size
	// that is too small is answered with the zero counted: a path of 10 characters gives 10 or 11.
	std::vector<TCHAR> vecBuffer(strCurrent.size() + 1);
	EXPECT_EQ(Win32::GetCurrentDirectoryA(TUINT32(vecBuffer.size()), vecBuffer.data()), strCurrent.size());
	EXPECT_STREQ(vecBuffer.data(), strCurrent.c_str());
	TCHAR acSmall[2] = {'?', '?'};
	EXPECT_EQ(Win32::GetCurrentDirectoryA(1, acSmall), strCurrent.size() + 1);
	// The short buffer must stay untouched.
	EXPECT_EQ(acSmall[0], '?');
}

} // namespace
