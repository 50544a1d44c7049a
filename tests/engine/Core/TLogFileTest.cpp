/*
 * Drives the log file against real files: the logging tests open a log in a temporary working
 * folder, write entries, close it and read the file back as lines. Closing has to come before
 * reading, because the count lines are written only then. The opening lines carry times, so they
 * are compared as patterns, while indentation and cut-off lengths are compared exactly. The path
 * helpers are checked by tables of input and expected text, followed by their length limits and
 * the creation of folders.
 */
#include "engine/File/TLogFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <sys/stat.h>

#include "engine/File/TFileManager.h"
#include "engine/Platform/Windows/TPlatformHelpers.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::ReadLines;

namespace {

// The log writes through the file manager, whose "local" file system is the working folder
// at its creation: the temporary folder.
class TLogFileTest : public testing::Test
{
protected:
	// m_oFolder is built before SetUp runs, so the working folder has already changed here;
	// creating the file manager any earlier would tie it to the folder the program started in.
	void SetUp() override
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		TFileManager::Create();
	}
	void TearDown() override { TFileManager::Destroy(); }

	VarenTest::TempWorkingFolder m_oFolder;
};

// Both lists must have the same length before the loop, since it indexes the patterns by line
// number. regex_match needs the full line to fit, so stray text before or after an entry fails.
void ExpectLinesMatch(const std::vector<std::string>& a_rLines, const std::vector<std::string>& a_rPatterns)
{
	std::string strAll;
	for (const std::string& rLine : a_rLines) strAll += rLine + "\n";
	ASSERT_EQ(a_rLines.size(), a_rPatterns.size()) << strAll;
	for (size_t i = 0; i < a_rLines.size(); i++)
		EXPECT_TRUE(std::regex_match(a_rLines[i], std::regex(a_rPatterns[i]))) << "line " << i << ": " << a_rLines[i];
}

// The name and title go into a regular expression as they are, so callers must escape a dot in the
// file name themselves.
std::string Header(const char* a_szName, const char* a_szTitle)
{
	return std::string("Log created \\[") + a_szName + "\\]:\\[" + a_szTitle + "\\]: " + VarenTest::CTIME_PATTERN;
}

const std::string COMPILATION = std::string("Compilation: ") + VarenTest::CTIME_PATTERN;

} // namespace

// Numbers run from 0 to 3 in order of writing, whatever the level and with or without a source or
// category. The level 3 entry shows as Critical but enters none of the three counts, which is why
// Error count stays 0 beside Info count = 3.
TEST_F(TLogFileTest, HeaderNumberedEntriesAndCounts)
{
	TLogFile oLog;
	ASSERT_EQ(oLog.Open("run.log", "Title", TFALSE), TLogFile::OPEN_OK);
	oLog.SetIndentationEnabled(TTRUE);
	oLog.SetShortFormat(TTRUE);
	oLog.Log(0, "Src", "Cat", "first %d", 1);
	oLog.Log(0, "second");
	oLog.Log(0, "Src", nullptr, "third");
	oLog.Log(3, "Src", "Cat", "broken");
	oLog.Close();

	ExpectLinesMatch(ReadLines("run.log"), {Header("run\\.log", "Title"), COMPILATION, "0 \\[Info\\]: first 1",
	                                        "1 \\[Info\\]: second", "2 \\[Info\\]: third", "3 \\[Critical\\]: broken",
	                                        "Info count = 3", "Warning count = 0", "Error count = 0"});
}

// An entry uses up a number even where its form does not show it: the second case prints only the
// message, and the third is numbered 2. An unknown level such as 7 is still written, but the
// levels 1, 2, 2, 0, 7 give counts of 1 info, 1 warning and 2 errors.
TEST_F(TLogFileTest, EntryPrefixFollowsTheTwoFlags)
{
	struct Case
	{
		TBOOL m_bShort;
		TBOOL m_bIndent;
		TINT m_iLevel;
		const char* m_szPattern;
	};
	const char* TIME = "[0-9]{2}:[0-9]{2}:[0-9]{2}";
	const Case aCases[] = {
	    {TTRUE, TTRUE, 1, "0 \\[Warning\\]: \t\tmessage"},
	    {TTRUE, TFALSE, 2, "message"},
	    {TFALSE, TTRUE, 2, "2 \\[Error\\] \\[TIME\\]: Src: Cat: \t\tmessage"},
	    {TFALSE, TFALSE, 0, "3 \\[Info\\] \\[TIME\\]: Src: Cat: message"},
	    {TTRUE, TTRUE, 7, "4 \\[UNKNOWN\\]: \t\tmessage"},
	};

	TLogFile oLog;
	ASSERT_EQ(oLog.Open("forms.log", "T", TFALSE), TLogFile::OPEN_OK);
	// The depth is kept apart from the flag: it is set here before the flag is touched, and shows
	// as two tabs in the cases that enable indentation.
	oLog.Indent();
	oLog.Indent();
	std::vector<std::string> vecPatterns = {Header("forms\\.log", "T"), COMPILATION};
	for (const Case& rCase : aCases) {
		oLog.SetShortFormat(rCase.m_bShort);
		oLog.SetIndentationEnabled(rCase.m_bIndent);
		oLog.Log(rCase.m_iLevel, "Src", "Cat", "message");
		vecPatterns.push_back(std::regex_replace(rCase.m_szPattern, std::regex("TIME"), TIME));
	}
	oLog.SetIndentationEnabled(TFALSE);
	oLog.Close();
	vecPatterns.insert(vecPatterns.end(), {"Info count = 1", "Warning count = 1", "Error count = 2"});
	ExpectLinesMatch(ReadLines("forms.log"), vecPatterns);
}

// The limits hold the depth itself, not just the output: 35 calls stop at 30, so one Unindent
// gives 29 tabs rather than 30. In the same way 40 calls down stop at 0, and the next Indent shows
// one tab at once.
TEST_F(TLogFileTest, IndentationIsClampedToThirtyTabs)
{
	TLogFile oLog;
	ASSERT_EQ(oLog.Open("indent.log", "T", TFALSE), TLogFile::OPEN_OK);
	oLog.SetIndentationEnabled(TTRUE);
	oLog.SetShortFormat(TTRUE);
	for (TINT i = 0; i < 35; i++) oLog.Indent();
	oLog.Log(0, "deep");
	oLog.Unindent();
	oLog.Log(0, "one up");
	for (TINT i = 0; i < 40; i++) oLog.Unindent();
	oLog.Log(0, "flat");
	oLog.Indent();
	oLog.Log(0, "one in");
	oLog.Close();

	std::vector<std::string> vecLines = ReadLines("indent.log");
	ASSERT_EQ(vecLines.size(), 9u);
	EXPECT_EQ(vecLines[2], "0 [Info]: " + std::string(30, '\t') + "deep");
	EXPECT_EQ(vecLines[3], "1 [Info]: " + std::string(29, '\t') + "one up");
	EXPECT_EQ(vecLines[4], "2 [Info]: flat");
	EXPECT_EQ(vecLines[5], "3 [Info]: \tone in");
	// Close writes the counts without indentation.
	EXPECT_EQ(vecLines[6], "Info count = 4");
}

// Arguments holding percent signs must come out unchanged, which fails if formatted text is used
// again as a format string. WriteText adds no line end of its own, so its text brings one.
TEST_F(TLogFileTest, MessagesAreWrittenAsTheyAreAndCut)
{
	const std::string strLong(3000, 'x');
	TLogFile oLog;
	ASSERT_EQ(oLog.Open("text.log", "T", TFALSE), TLogFile::OPEN_OK);
	oLog.SetShortFormat(TTRUE);
	oLog.Log(0, "%s", "50%s %d%% done");
	oLog.Log(0, "Src", "Cat", "%s", "100%s");
	oLog.WriteText("%s", "text%s\n");
	{
		VarenTest::AssertCapture oCapture;
		oLog.Log(0, "Src", "Cat", "%s", strLong.c_str());
		oLog.Log(0, "%s", strLong.c_str());
		EXPECT_GE(oCapture.Count(), 1u);
	}
	oLog.Close();

	std::vector<std::string> vecLines = ReadLines("text.log");
	ASSERT_EQ(vecLines.size(), 10u);
	EXPECT_EQ(vecLines[2], "50%s %d%% done");
	EXPECT_EQ(vecLines[3], "100%s");
	EXPECT_EQ(vecLines[4], "text%s");
	// One place in each buffer goes to the terminator. The overload with a source is cut by
	// MESSAGE_BUFFER_SIZE, the one with text alone by TEXT_BUFFER_SIZE.
	EXPECT_EQ(vecLines[5], std::string(TLogFile::MESSAGE_BUFFER_SIZE - 1, 'x'));
	EXPECT_EQ(vecLines[6], std::string(TLogFile::TEXT_BUFFER_SIZE - 1, 'x'));
}

TEST_F(TLogFileTest, SecondOpenIsRefusedAndLeavesTheFile)
{
	TLogFile oLog;
	ASSERT_EQ(oLog.Open("first.log", "T", TFALSE), TLogFile::OPEN_OK);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(oLog.Open("second.log", "T", TFALSE), TLogFile::OPEN_ALREADYOPEN);
		EXPECT_TRUE(oCapture.Saw("TNULL == m_pFile"));
	}
	oLog.SetShortFormat(TTRUE);
	oLog.Log(0, "still here");
	oLog.Close();

	EXPECT_FALSE(std::filesystem::exists("second.log"));
	std::vector<std::string> vecLines = ReadLines("first.log");
	ASSERT_EQ(vecLines.size(), 6u);
	EXPECT_EQ(vecLines[2], "still here");
}

TEST_F(TLogFileTest, OpenCreatesFoldersAppendsAndFailsCleanly)
{
	TLogFile oLog;
	// Appending needs an existing file; a closed log drops entries silently.
	EXPECT_EQ(oLog.Open("missing.log", "T", TTRUE), TLogFile::OPEN_FAILED);
	EXPECT_FALSE(oLog.IsOpen());
	oLog.Log(1, "dropped");
	EXPECT_FALSE(std::filesystem::exists("missing.log"));

	VarenTest::WriteWholeFile("plain", "a file, not a folder");
	// A plain file stands where the folder would have to be, so the folder cannot be created and
	// Open fails.
	EXPECT_EQ(oLog.Open("plain/run.log", "T", TFALSE), TLogFile::OPEN_FAILED);

	ASSERT_EQ(oLog.Open("nested/deeper/run.log", "T", TFALSE), TLogFile::OPEN_OK);
	oLog.SetShortFormat(TTRUE);
	oLog.SetIndentationEnabled(TTRUE);
	oLog.Log(0, "before");
	oLog.Close();
	EXPECT_EQ(ReadLines("nested/deeper/run.log").size(), 6u);

	// The entry number restarts on every open; the counts run on.
	VarenTest::WriteWholeFile("app.log", "old line\n");
	// The format flags set for the previous file still apply, so the entry shows its number
	// without being configured again. Info count = 2 adds the entries before and after; the
	// dropped entry of level 1 was never counted, so warnings stay at 0.
	ASSERT_EQ(oLog.Open("app.log", "Again", TTRUE), TLogFile::OPEN_OK);
	oLog.Log(0, "after");
	oLog.Close();
	ExpectLinesMatch(ReadLines("app.log"), {"old line", Header("app\\.log", "Again"), COMPILATION,
	                                        "0 \\[Info\\]: after", "Info count = 2", "Warning count = 0",
	                                        "Error count = 0"});
}

// Each case fills a new folder with its logs and the foreign files, deletes, and compares
// everything that is left. The expected rest is all names minus the deleted ones, so a file
// wrongly removed and one wrongly kept both show.
TEST_F(TLogFileTest, DeleteOldFilesKeepsTheNewestOfTheEngineLogsOnly)
{
	struct File
	{
		const char* m_szName;
		TINT m_iAge; // larger is newer
	};
	// Name order and age order differ, so that neither the listing nor a name sort passes.
	const std::vector<File> vecEngineLogs = {
	    {"gobbix_a.log", 5}, {"gobbix_b.log", 11}, {"gobbix_c.log", 0}, {"gobbix_d.log", 7},
	    {"gobbix_e.log", 2}, {"gobbix_f.log", 9},  {"gobbix_g.log", 1}, {"gobbix_h.log", 10},
	    {"gobbix_i.log", 3}, {"gobbix_j.log", 8},  {"gobbix_k.log", 6}, {"gobbix_l.log", 4},
	};
	// None of these fits gobbix_*.log, and with age 0 they are as old as the oldest log, so a
	// choice by age alone would delete them.
	const std::vector<File> vecForeign = {{"other.log", 0}, {"gobbix.log", 0}, {"tool_gobbix_1.log", 0}};
	// With equal times the later name counts as newer: the order from the oldest is c, a, b, so
	// keeping one leaves gobbix_b.log.
	const std::vector<File> vecTies = {{"gobbix_b.log", 1}, {"gobbix_a.log", 1}, {"gobbix_c.log", 0}};

	struct Case
	{
		const char* m_szWhat;
		const std::vector<File>* m_pFiles;
		TINT m_iKeep;
		// Left empty for a keep of 0, where the names are filled in from the whole group below.
		std::vector<std::string> m_vecDeleted;
	};
	const Case aCases[] = {
	    {"keep 9 of 12", &vecEngineLogs, 9, {"gobbix_c.log", "gobbix_e.log", "gobbix_g.log"}},
	    {"keep all", &vecEngineLogs, 12, {}},
	    {"keep none", &vecEngineLogs, 0, {}},
	    {"equal times by name", &vecTies, 1, {"gobbix_a.log", "gobbix_c.log"}},
	};

	const time_t iBase = time(nullptr) - 1000;
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szWhat);
		std::filesystem::remove_all("set");
		std::filesystem::create_directory("set");
		ASSERT_EQ(chdir("set"), 0);

		std::vector<std::string> vecExpected;
		for (const std::vector<File>* pGroup : {rCase.m_pFiles, &vecForeign}) {
			for (const File& rFile : *pGroup) {
				VarenTest::WriteWholeFile(rFile.m_szName, "x");
				timespec aTimes[2] = {{iBase + rFile.m_iAge, 0}, {iBase + rFile.m_iAge, 0}};
				ASSERT_EQ(utimensat(AT_FDCWD, rFile.m_szName, aTimes, 0), 0);
				vecExpected.push_back(rFile.m_szName);
			}
		}
		// Only regular files count: neither a folder nor a link is listed or deleted.
		std::filesystem::create_directory("gobbix_folder.log");
		std::filesystem::create_symlink("other.log", "gobbix_link.log");
		vecExpected.insert(vecExpected.end(), {"gobbix_folder.log", "gobbix_link.log"});

		std::vector<std::string> vecDeleted = rCase.m_vecDeleted;
		if (rCase.m_iKeep == 0)
			for (const File& rFile : *rCase.m_pFiles) vecDeleted.push_back(rFile.m_szName);
		std::erase_if(vecExpected, [&](const std::string& a_rName) {
			return std::find(vecDeleted.begin(), vecDeleted.end(), a_rName) != vecDeleted.end();
		});
		std::sort(vecExpected.begin(), vecExpected.end());

		TLog_DeleteOldFiles("gobbix_*.log", rCase.m_iKeep);
		EXPECT_EQ(VarenTest::ListWorkingFolder(), vecExpected);
		ASSERT_EQ(chdir(".."), 0);
	}
}

// A last part with a dot is taken as a file, one without as a folder that gets a closing slash.
// The base is used only for relative paths. Surplus steps up are dropped at the root, so /a with
// ../../../x.ini gives /x.ini, but kept for a relative base: rel with ../../x.ini gives ../x.ini.
TEST(TLogPath, CanonicaliseAndFolderTable)
{
	struct Case
	{
		const char* m_szPath;
		const char* m_szBase;
		const char* m_szExpected;
	};
	const Case aCases[] = {
	    {"a\\b\\file.txt", nullptr, "a/b/file.txt"},
	    {"a/b", nullptr, "a/b/"},
	    {"a/b/", nullptr, "a/b/"},
	    {"/abs/x.ini", "/base", "/abs/x.ini"},
	    {"x.ini", "/base/dir", "/base/dir/x.ini"},
	    {"\\x.ini", "/base/dir", "/x.ini"},
	    {"../x.ini", "/base/dir/", "/base/x.ini"},
	    {"./sub/../y.ini", "\\base", "/base/y.ini"},
	    {"../../../x.ini", "/a", "/x.ini"},
	    {"sub", "/base/./dir", "/base/dir/sub/"},
	    {"../x.ini", "rel", "x.ini"},
	    {"../../x.ini", "rel", "../x.ini"},
	    {nullptr, "/base", nullptr},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szPath ? rCase.m_szPath : "(null)");
		const TCHAR* szResult = TPath_Canonicalise(rCase.m_szPath, rCase.m_szBase);
		if (rCase.m_szExpected == nullptr) {
			EXPECT_EQ(szResult, nullptr);
			continue;
		}
		ASSERT_NE(szResult, nullptr);
		EXPECT_STREQ(szResult, rCase.m_szExpected);
	}

	const Case aFolders[] = {
	    {"dir/sub/file.log", nullptr, "dir/sub/"},
	    {"file.log", nullptr, ""},
	    {"a\\b.c\\f.log", nullptr, "a/b.c/"},
	    {"/var/log/x.log", nullptr, "/var/log/"},
	};
	for (const Case& rCase : aFolders) EXPECT_STREQ(TPath_GetFolder(rCase.m_szPath), rCase.m_szExpected);
}

TEST(TLogPath, OverLongPathsGiveNull)
{
	const std::string strFits(300, 'p');
	ASSERT_NE(TPath_Canonicalise(strFits.c_str(), "/base"), nullptr);
	EXPECT_EQ(std::string(TPath_Canonicalise(strFits.c_str(), "/base")), "/base/" + strFits + "/");

	const std::string strLong(TPATH_BUFFER_SIZE + 10, 'p');
	EXPECT_EQ(TPath_Canonicalise(strLong.c_str(), nullptr), nullptr);
	EXPECT_EQ(TPath_GetFolder((strLong + "/f.log").c_str()), nullptr);
	// Fits alone, not with the base.
	const std::string strNearly(TPATH_BUFFER_SIZE - 4, 'p');
	// The base and its slash add 6 characters: TPATH_BUFFER_SIZE - 4 + 6 is 2 over the buffer even
	// before the terminator.
	EXPECT_EQ(TPath_Canonicalise(strNearly.c_str(), "/base"), nullptr);
	EXPECT_FALSE(TPath_CreateFolders(strLong.c_str()));
}

// An existing folder counts as success, so the call can be repeated; an empty or null path and a
// file in the way of a folder give false. Backslashes separate folders as slashes do.
TEST(TLogPath, CreateFolders)
{
	VarenTest::TempWorkingFolder oFolder;
	ASSERT_FALSE(oFolder.Path().empty());
	EXPECT_FALSE(TPath_CreateFolders(""));
	EXPECT_FALSE(TPath_CreateFolders(nullptr));
	EXPECT_TRUE(TPath_CreateFolders("x\\y/z"));
	EXPECT_TRUE(std::filesystem::is_directory("x/y/z"));
	EXPECT_TRUE(TPath_CreateFolders("x/y/"));
	EXPECT_TRUE(TPath_CreateFolders((oFolder.Path() + "/abs/olute").c_str()));
	EXPECT_TRUE(std::filesystem::is_directory("abs/olute"));
	VarenTest::WriteWholeFile("file", "x");
	EXPECT_FALSE(TPath_CreateFolders("file/below"));
}
