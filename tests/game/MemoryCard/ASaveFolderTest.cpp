/*
 * Checks where the save folder lies and how save files are written to it and read back, on a real
 * file system. The folder lookup is driven by environment variables alone, while the read and
 * write cases work below a fresh temporary root. Each call is judged by its storage result, by
 * what is then on disk and by what was logged, so an expected absence can be told from a real
 * failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/Main/SteamManager.h"
#include "game/MemoryCard/ASaveFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {
namespace {

const char* const SAVE_FOLDER_FILE = "SaveData.dat";

// Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string ReadSaveFolderFile(const std::string& a_strPath)
{
	std::ifstream oFile(a_strPath, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
}

// Gives just the permission bits, or 0 when the path cannot be examined, which matches none of the
// modes expected here.
unsigned FolderMode(const std::string& a_strPath)
{
	struct stat oStat{};
	return stat(a_strPath.c_str(), &oStat) == 0 ? unsigned(oStat.st_mode & 0777) : 0u;
}

class SaveFolderTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_strRoot = UniqueTempFileName("savefolder");
		// Removes what an aborted run may have left under the same name, so that a case starts
		// with an empty root.
		std::filesystem::remove_all(m_strRoot);
		std::filesystem::create_directories(m_strRoot);
	}
	void TearDown() override { std::filesystem::remove_all(m_strRoot); }

	std::string m_strRoot;
};

TEST(SaveFolderUserTest, TheUsersDataFolderComesFromXdgDataHomeElseHome)
{
	struct Case
	{
		const char* m_szDataHome;
		const char* m_szHome;
		const char* m_szFolder;
	};
	// XDG_DATA_HOME counts only when absolute; an empty variable is no variable.
	const Case aCases[] = {
	    {"/data", "/home/p", "/data/gobbix"},
	    {nullptr, "/home/p", "/home/p/.local/share/gobbix"},
	    {"", "/home/p", "/home/p/.local/share/gobbix"},
	    {"data", "/home/p", "/home/p/.local/share/gobbix"},
	    {"/data", nullptr, "/data/gobbix"},
	    {nullptr, nullptr, nullptr},
	    {"relative", "", nullptr},
	};
	for (const Case& rCase : aCases) {
		ScopedEnvironment oEnvironment;
		oEnvironment.Set("XDG_DATA_HOME", rCase.m_szDataHome);
		oEnvironment.Set("HOME", rCase.m_szHome);
		char szFolder[PATH_MAX] = "unchanged";
		const bool bFound = ASaveFolder::FindUserFolder(szFolder, PATH_MAX);
		EXPECT_EQ(bFound, rCase.m_szFolder != nullptr) << (rCase.m_szDataHome ? rCase.m_szDataHome : "(none)");
		// The folder is compared only where both sides agree that there is one; EXPECT_STREQ would
		// otherwise be given a null expectation.
		if (bFound && rCase.m_szFolder != nullptr) {
			EXPECT_STREQ(szFolder, rCase.m_szFolder);
		}
	}
	// A folder that does not fit is none, not a cut path.
	ScopedEnvironment oEnvironment;
	oEnvironment.Set("XDG_DATA_HOME", "/a/long/data/home");
	// The full path /a/long/data/home/gobbix takes 24 characters and a terminator, so 16 bytes
	// cannot hold it.
	char szShort[16];
	EXPECT_FALSE(ASaveFolder::FindUserFolder(szShort, sizeof(szShort)));
}

TEST_F(SaveFolderTest, TheFirstWriteMakesTheFolderAndItsParentsForTheUserAlone)
{
	const std::string strParent = m_strRoot + "/data";
	const std::string strFolder = strParent + "/gobbix";
	const char acData[] = "KZ image";
	TINT iBytes = -1;
	LogCapture oLog;
	// Neither the folder nor its parent exists yet. The count of 8 leaves out the terminator of
	// the literal.
	EXPECT_EQ(ASaveFolder::Write(strFolder.c_str(), SAVE_FOLDER_FILE, acData, 8, &iBytes), SteamManager::STORAGE_RESULT_OK);
	EXPECT_EQ(iBytes, 8);
	EXPECT_EQ(ReadSaveFolderFile(strFolder + "/" + SAVE_FOLDER_FILE), std::string(acData, 8));
	EXPECT_EQ(FolderMode(strParent), 0700u);
	EXPECT_EQ(FolderMode(strFolder), 0700u);
	// The temporary name must be gone once the write has succeeded.
	EXPECT_FALSE(std::filesystem::exists(strFolder + "/" + SAVE_FOLDER_FILE + ".tmp"));

	// A second write replaces the file whole; a folder made already keeps its mode.
	std::filesystem::permissions(strFolder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
	// Three bytes over eight: if the old content were not dropped, the file would read "newimage".
	EXPECT_EQ(ASaveFolder::Write(strFolder.c_str(), SAVE_FOLDER_FILE, "new", 3), SteamManager::STORAGE_RESULT_OK);
	EXPECT_EQ(ReadSaveFolderFile(strFolder + "/" + SAVE_FOLDER_FILE), "new");
	// The mode was widened to 0740 above, and the write must not set it back to 0700.
	EXPECT_EQ(FolderMode(strFolder), 0740u);
	EXPECT_TRUE(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty());
}

// Whatever the step that fails, one error line names the file and gives the system's reason.
TEST_F(SaveFolderTest, AWriteThatCannotBeDoneLogsThePathAndTheReason)
{
	// A file where a folder of the path should be: the same for every user, root included.
	std::ofstream(m_strRoot + "/file") << "x";
	struct Case
	{
		std::string m_strFolder;
		const char* m_szName;
		int m_iError;
	};
	// In the first row the folder cannot be made below a plain file, in the second the folder is
	// itself a plain file. In the third the folder exists, but a folder named within the file name
	// is not created, so opening fails with ENOENT.
	const Case aCases[] = {
	    {m_strRoot + "/file/gobbix", SAVE_FOLDER_FILE, ENOTDIR},
	    {m_strRoot + "/file", SAVE_FOLDER_FILE, ENOTDIR},
	    {m_strRoot, "missing/SaveData.dat", ENOENT},
	};
	for (const Case& rCase : aCases) {
		LogCapture oLog;
		EXPECT_EQ(ASaveFolder::Write(rCase.m_strFolder.c_str(), rCase.m_szName, "data", 4), SteamManager::STORAGE_RESULT_FAILED);
		const std::string strExpected =
		    "Save file " + rCase.m_strFolder + "/" + rCase.m_szName + " could not be written: " + strerror(rCase.m_iError);
		// Comparing the whole list also shows that there is exactly one error line.
		EXPECT_EQ(oLog.Errors(), std::vector<std::string>{strExpected});
	}
	// The name alone already has PATH_MAX characters, so no joined path can fit. Just the reason
	// is looked for in the log here.
	const std::string strLongName(PATH_MAX, 'n');
	LogCapture oLog;
	EXPECT_EQ(ASaveFolder::Write(m_strRoot.c_str(), strLongName.c_str(), "data", 4), SteamManager::STORAGE_RESULT_FAILED);
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, strerror(ENAMETOOLONG)), 1u);
}

TEST_F(SaveFolderTest, ReadsGiveTheFileOrSayItIsMissingOrEmpty)
{
	char acRead[8] = {};
	TINT iBytes = -1;
	LogCapture oLog;
	// A first run has neither the folder nor the file: no fault.
	EXPECT_EQ(ASaveFolder::Read((m_strRoot + "/none").c_str(), SAVE_FOLDER_FILE, acRead, 8, &iBytes),
	          SteamManager::STORAGE_RESULT_MISSING);
	// The count started at -1, so the 0 was really written for the missing file.
	EXPECT_EQ(iBytes, 0);
	EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/none"));
	std::ofstream(m_strRoot + "/" + SAVE_FOLDER_FILE) << "";
	// An empty file counts as a failed read, not as a missing one, yet it logs nothing.
	EXPECT_EQ(ASaveFolder::Read(m_strRoot.c_str(), SAVE_FOLDER_FILE, acRead, 8), SteamManager::STORAGE_RESULT_FAILED);
	std::ofstream(m_strRoot + "/" + SAVE_FOLDER_FILE) << "a longer file";
	EXPECT_EQ(ASaveFolder::Read(m_strRoot.c_str(), SAVE_FOLDER_FILE, acRead, 8, &iBytes), SteamManager::STORAGE_RESULT_OK);
	// The file has 13 bytes and the buffer takes 8, so the read stops at the buffer's size and
	// still succeeds.
	EXPECT_EQ(iBytes, 8);
	EXPECT_EQ(std::string(acRead, 8), "a longer");
	// Covers the reads so far: missing, empty and longer files give no warning. It has to come
	// before the next read, which does log an error.
	EXPECT_TRUE(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty());
	// A folder in place of the file cannot be read.
	std::filesystem::create_directory(m_strRoot + "/folder.dat");
	EXPECT_EQ(ASaveFolder::Read(m_strRoot.c_str(), "folder.dat", acRead, 8), SteamManager::STORAGE_RESULT_FAILED);
	// Linux lets a folder be opened for reading and refuses the read itself, which is where EISDIR
	// comes from.
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, strerror(EISDIR)), 1u);
}

} // namespace
} // namespace VarenTest
