/*
 * Checks how TFileManager mounts file systems, picks the one that answers a name, and handles the
 * search path, the working directory and the -gamedir switch. The tests work on the manager
 * singleton, which already exists when a test body starts. RecordingFileSystem mounts itself for
 * its own lifetime and notes the paths it is asked for, which shows who was asked and in what
 * order. A name with a mounted prefix goes to that system alone; other names go along the search
 * path until a system opens the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TNativeFileSystem.h"
#include "engine/File/TNullFile.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Records the paths it is asked to open; opens them as null files when told to.
class RecordingFileSystem : public TFileSystem
{
public:
	// Mounting does not put the system on the search path; a test that wants it searched must name
	// it in SetSystemPath.
	RecordingFileSystem(const char* a_szName, bool a_bOpens) : TFileSystem(a_szName), m_bOpens(a_bOpens)
	{
		TFileManager::GetSingleton()->MountFileSystem(this);
	}

	~RecordingFileSystem() override
	{
		// The manager may already have been destroyed when this object goes, so the singleton is
		// checked first.
		if (TFileManager* pManager = TFileManager::GetSingleton())
			pManager->UnmountFileSystem(this);
	}

	TFile* CreateFile(const TString8& a_rPath, TUINT16 /*a_uiMode*/) override
	{
		// Noted before the decision to open, so a refused request leaves a trace as well.
		m_vecPaths.push_back(a_rPath.GetString());
		// The null file carries this system, which lets a test ask the file who opened it. A null
		// result makes the manager try the next system on the path.
		return m_bOpens ? new TNullFile(this) : nullptr;
	}

	void DestroyFile(TFile* a_pFile) override { delete a_pFile; }
	// The fixed "rec\" marks a path as made by this class, whatever name the object was mounted
	// under.
	TString8 MakeInternalPath(const TString8& a_rName) override { return "rec\\" + a_rName; }

	std::vector<std::string> m_vecPaths;

private:
	bool m_bOpens;
};

class TFileManagerTest : public VarenTest::FileManagerFixture
{
protected:
	TFileManager* Manager() { return TFileManager::GetSingleton(); }

	// Lists the systems of the resolved search path, not all that are mounted. Tests that set a
	// new path call ValidateSearchPath first, so that the list reflects it.
	std::vector<std::string> OrderedNames()
	{
		std::vector<std::string> vecNames;
		for (TINT i = 0; i < Manager()->GetNumFileSystems(); i++)
			vecNames.push_back(Manager()->GetFileSystem(i)->GetName().GetString());
		return vecNames;
	}
};

TEST_F(TFileManagerTest, CreateMountsTheStandardFileSystems)
{
	EXPECT_NE(Manager()->FindFileSystem("local"), nullptr);
	EXPECT_NE(Manager()->FindFileSystem("abs"), nullptr);
	EXPECT_NE(Manager()->FindFileSystem("null"), nullptr);
	// Without the switch there is no gamedir. The next line shows that names are matched with
	// case.
	EXPECT_EQ(Manager()->FindFileSystem("gamedir"), nullptr);
	EXPECT_EQ(Manager()->FindFileSystem("Local"), nullptr);
	EXPECT_STREQ(Manager()->GetSystemPath(), "local");
	EXPECT_STREQ(Manager()->FindFileSystem("abs")->GetPrefix(), "");

	// The local prefix is the current directory in the native form.
	std::string strCurrent = std::filesystem::current_path().string();
	for (char& c : strCurrent)
		c = c == '/' ? '\\' : c;
	EXPECT_STREQ(Manager()->FindFileSystem("local")->GetPrefix(), strCurrent.c_str());

	VarenTest::AssertCapture oCapture;
	// A second Create reports an assertion but still returns true, and the manager that exists
	// keeps its settings.
	EXPECT_TRUE(TFileManager::Create());
	EXPECT_TRUE(oCapture.Saw("TFALSE == IsSingletonCreated()"));
	EXPECT_STREQ(Manager()->GetSystemPath(), "local");
}

TEST_F(TFileManagerTest, DestroyWithoutCreateReportsAndTFileCreateFails)
{
	// Takes down the manager the test started with, so that the second call finds none.
	TFileManager::Destroy();
	ASSERT_FALSE(TFileManager::IsSingletonCreated());
	VarenTest::AssertCapture oCapture;
	TFileManager::Destroy();
	EXPECT_TRUE(oCapture.Saw("TNULL != GetSingleton()"));
	// Files are created through the manager, so even the null system cannot be reached without
	// one.
	EXPECT_EQ(TFile::Create("null:x", TFile::MODE_READ), nullptr);
}

TEST_F(TFileManagerTest, SearchPathKeepsKnownNamesOnceInOrder)
{
	RecordingFileSystem oGameDir("gamedir", false);
	// The empty entry, the second local and the unmounted "other" drop out, which leaves two names
	// in the order written.
	Manager()->SetSystemPath("local;;local;gamedir;other");
	Manager()->ValidateSearchPath();
	EXPECT_EQ(OrderedNames(), (std::vector<std::string>{"local", "gamedir"}));

	Manager()->SetSystemPath("gamedir;null");
	Manager()->ValidateSearchPath();
	EXPECT_EQ(OrderedNames(), (std::vector<std::string>{"gamedir", "null"}));

	Manager()->SetSystemPath("");
	Manager()->ValidateSearchPath();
	EXPECT_EQ(Manager()->GetNumFileSystems(), 0);
	// Leaving the search path does not unmount a system: it can still be found by name.
	EXPECT_NE(Manager()->FindFileSystem("gamedir"), nullptr);
}

TEST_F(TFileManagerTest, NamesDispatchToANamedFileSystemOrTheSearchPath)
{
	// oFirst is searched first and refuses, so each search has to go on to oSecond. oNamed is
	// mounted but stays off the path.
	RecordingFileSystem oFirst("first", false);
	RecordingFileSystem oSecond("second", true);
	RecordingFileSystem oNamed("rec", false);
	Manager()->SetSystemPath("first;second");

	// A named file system is the only one asked, even when it opens nothing.
	EXPECT_EQ(Manager()->CreateFile("rec:dir/f.txt", TFile::MODE_READ), nullptr);
	// The system sees the path without its own name and the colon.
	EXPECT_EQ(oNamed.m_vecPaths, (std::vector<std::string>{"dir/f.txt"}));
	EXPECT_TRUE(oFirst.m_vecPaths.empty());

	// Unknown prefixes and drive letters reach the search path whole, in its order.
	for (const char* szName : {"nosuch:file", "C:/x.txt", "plain.txt"})
	{
		TFile* pFile = TFile::Create(szName, TFile::MODE_READ);
		ASSERT_NE(pFile, nullptr) << szName;
		EXPECT_EQ(pFile->GetFileSystem(), &oSecond);
		pFile->Destroy();
	}
	const std::vector<std::string> vecExpected{"nosuch:file", "C:/x.txt", "plain.txt"};
	EXPECT_EQ(oFirst.m_vecPaths, vecExpected);
	EXPECT_EQ(oSecond.m_vecPaths, vecExpected);

	// Mounted systems off the search path are reached only by name.
	TFile* pNull = TFile::Create("null:anything", TFile::MODE_WRITE);
	ASSERT_NE(pNull, nullptr);
	EXPECT_EQ(pNull->GetFileSystem(), Manager()->FindFileSystem("null"));
	TFile::Destroy(pNull);
	// A null pointer must be accepted.
	TFile::Destroy(nullptr);
}

TEST_F(TFileManagerTest, EmptyNameIsReported)
{
	// CreateFile and GetFileInfo each check the name with an assertion of their own, so both texts
	// are looked for.
	VarenTest::AssertCapture oCapture;
	Manager()->SetSystemPath("");
	EXPECT_EQ(Manager()->CreateFile("", TFile::MODE_READ), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_sName.Length() > 0"));
	TFileInfo oInfo;
	Manager()->GetFileInfo("", oInfo);
	EXPECT_TRUE(oCapture.Saw("a_sFileName.Length() > 0"));
}

TEST_F(TFileManagerTest, MountingANameTwiceReportsAndKeepsTheFirst)
{
	RecordingFileSystem oFirst("twice", false);
	VarenTest::AssertCapture oCapture;
	// The mount happens in the constructor, so the capture has to exist before this object.
	RecordingFileSystem oSecond("twice", false);
	EXPECT_TRUE(oCapture.Saw("FindFileSystem( a_pFileSystem->GetName() ) == TNULL"));
	// The second system is linked in spite of the report, and lookup by name still returns the one
	// mounted earlier.
	EXPECT_TRUE(oSecond.IsLinked());
	EXPECT_EQ(Manager()->FindFileSystem("twice"), &oFirst);
}

TEST_F(TFileManagerTest, UnmountingKeepsTheSearchPathCount)
{
	RecordingFileSystem oFirst("first", false);
	{
		RecordingFileSystem oSecond("second", false);
		Manager()->SetSystemPath("first;second");
		Manager()->ValidateSearchPath();
		EXPECT_EQ(Manager()->GetNumFileSystems(), 2);
	}
	// The destructor of oSecond has unmounted it. The resolved list must shrink by itself, as
	// ValidateSearchPath is not called again here.
	EXPECT_EQ(Manager()->GetNumFileSystems(), 1);
	EXPECT_EQ(OrderedNames(), (std::vector<std::string>{"first"}));
}

TEST_F(TFileManagerTest, FileInfo)
{
	WriteDisk("there.txt", "x");
	TFileInfo oInfo;

	// One file system on the path: its answer, without looking at the disk.
	Manager()->SetSystemPath("abs");
	EXPECT_TRUE(Manager()->GetFileInfo(Path("missing.txt").c_str(), oInfo));

	// Several: the file must open somewhere; the path is that system's.
	RecordingFileSystem oRefuses("refuses", false);
	// The first system opens nothing, so the answer depends on abs: false for the missing file and
	// true for the one on disk.
	Manager()->SetSystemPath("refuses;abs");
	EXPECT_FALSE(Manager()->GetFileInfo(Path("missing.txt").c_str(), oInfo));
	EXPECT_TRUE(TFile::GetFileInfo(Path("there.txt").c_str(), oInfo));
	std::string strNative = Path("there.txt");
	for (char& c : strNative)
		c = c == '/' ? '\\' : c;
	// The path is in the native form of abs, with backslashes, since abs is the system that opened
	// the file.
	EXPECT_STREQ(oInfo.m_sPath, strNative.c_str());
	EXPECT_EQ(oInfo.m_uiReserved1, 0u);

	// A named system answers for itself.
	EXPECT_TRUE(Manager()->GetFileInfo("refuses:a/b", oInfo));
	EXPECT_STREQ(oInfo.m_sPath, "rec\\a/b");
}

TEST_F(TFileManagerTest, WorkingDirectoryRootsRelativeNames)
{
	EXPECT_STREQ(Manager()->GetWorkingDirectory(), "/");
	// The relative name is joined to "/" without a doubled slash, and the absolute name below
	// comes back unchanged.
	EXPECT_STREQ(Manager()->MakeAbsolutePath("data/x.vrb"), "/data/x.vrb");
	EXPECT_STREQ(Manager()->MakeAbsolutePath("/abs/y"), "/abs/y");

	WriteDisk("sub/f.txt", "found");
	Manager()->SetWorkingDirectory(m_strRoot.c_str());
	// Applies to the directory set just before. The ".." cancels the first "sub", so a single one
	// remains.
	Manager()->SetWorkingDirectory("sub/../sub");
	EXPECT_STREQ(Manager()->GetWorkingDirectory(), (m_strRoot + "/sub").c_str());
	// f.txt was written in "sub" alone, so opening it shows that abs resolves relative names
	// against the working directory. Its 5 bytes are the text "found".
	TFile* pFile = TFile::Create("abs:f.txt", TFile::MODE_READ);
	ASSERT_NE(pFile, nullptr);
	EXPECT_EQ(pFile->GetSize(), 5);
	pFile->Destroy();
}

TEST_F(TFileManagerTest, GameDirSwitchMountsAReadOnlyDataFolder)
{
	WriteDisk("My Data/Levels/A.txt", "level");
	// The switch is read while the manager is created, so the existing one must go and the command
	// line must be set before Create.
	TFileManager::Destroy();
	std::string strLine = "game -gamedir \"" + m_strRoot + "/My Data\" -window";
	SetCommandLine(strLine.c_str());
	ASSERT_TRUE(TFileManager::Create());

	TFileSystem* pGameDir = Manager()->FindFileSystem("gamedir");
	ASSERT_NE(pGameDir, nullptr);
	// local stays in front, so a file in the current directory wins over one of the same name in
	// the data folder.
	EXPECT_STREQ(Manager()->GetSystemPath(), "local;gamedir");
	std::string strPrefix = m_strRoot + "/My Data";
	for (char& c : strPrefix)
		c = c == '/' ? '\\' : c;
	EXPECT_STREQ(pGameDir->GetPrefix(), strPrefix.c_str());

	// Found along the search path, case aside; never written.
	TFile* pFile = TFile::Create("levels\\a.TXT", TFile::MODE_READ);
	ASSERT_NE(pFile, nullptr);
	EXPECT_EQ(pFile->GetFileSystem(), pGameDir);
	pFile->Destroy();
	EXPECT_EQ(TFile::Create("gamedir:new.txt", TFile::MODE_CREATE | TFile::MODE_WRITE), nullptr);

	TFileManager::Destroy();
	EXPECT_FALSE(TFileManager::IsSingletonCreated());
}

TEST(TFileManagerGameDir, ParsesQuotedAndPlainValues)
{
	struct Case
	{
		const char* m_szLine;
		bool m_bFound;
		const char* m_szDirectory;
	};
	// A quoted value runs to the closing quote, or to the end of the line when that is absent. A
	// plain value runs up to the next switch, so it may contain a space, and blanks around it are
	// cut. An empty value counts as not found, and the switch itself is matched with case.
	const Case aCases[] = {
		{"game -gamedir \"D:\\My Data\" -window", true, "D:\\My Data"},
		{"game -gamedir D:\\My Data -window", true, "D:\\My Data"},
		{"game -gamedir \t D:\\My Data \t", true, "D:\\My Data"},
		{"game -gamedir \"D:\\open", true, "D:\\open"},
		{"game -gamedir", false, ""},
		{"game -gamedir \"\" -window", false, ""},
		{"game -GAMEDIR D:\\x", false, ""},
		{"game", false, ""},
	};
	for (const Case& rCase : aCases)
	{
		TString8 sDirectory;
		EXPECT_EQ(TFileManager::ParseGameDir(rCase.m_szLine, sDirectory), rCase.m_bFound) << rCase.m_szLine;
		EXPECT_STREQ(sDirectory, rCase.m_szDirectory) << rCase.m_szLine;
	}

	// A value of 300 characters is cut to the limit and still counts as found.
	std::string strLong = "-gamedir " + std::string(300, 'x');
	TString8 sDirectory;
	EXPECT_TRUE(TFileManager::ParseGameDir(strLong.c_str(), sDirectory));
	EXPECT_EQ(sDirectory.Length(), TFileManager::GAMEDIR_MAX_LENGTH);
}

} // namespace
