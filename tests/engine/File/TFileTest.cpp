/*
 * Checks the static path helpers of TFile against tables of input and expected text, then line
 * reading and the null file system through files made by TFile::Create. The path tests touch no
 * file, while the other two start from FileManagerFixture, which supplies the file manager and the
 * helpers that write a real file and name it. Every file opened here is given back with Destroy
 * before its test ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/File/TFile.h"
#include "engine/File/TNullFile.h"
#include "tests/engine/File/FileManagerFixture.h"

using namespace Varen;

namespace {

TEST(TFilePath, SimplifyPath)
{
	struct Case
	{
		const char* m_szIn;
		const char* m_szOut;
	};
	// A ".." removes the component before it and is kept when there is none left: "a/b/../../../c"
	// uses up b and a and ends as "../c". Only whole components count, so "..b" and ".c" stay as
	// they are.
	const Case aCases[] = {
		{"a/./b/../c", "a/c"},
		{"/x/../y", "/y"},
		{"/x/../../y", "/../y"},
		{"../a", "../a"},
		{"../../a", "../../a"},
		{"a/b/../../../c", "../c"},
		{"C:\\dir\\sub\\..\\f", "C:/dir/f"},
		{"C:", "C:"},
		{"C:\\", "C:/"},
		{"a//b", "a//b"},
		{"a/b/", "a/b/"},
		{"/", "/"},
		{"", ""},
		{"..", ".."},
		{"a/..", ""},
		{"a/..b/.c", "a/..b/.c"},
	};
	for (const Case& rCase : aCases)
		EXPECT_STREQ(TFile::SimplifyPath(rCase.m_szIn), rCase.m_szOut) << rCase.m_szIn;
}

TEST(TFilePath, ConcatPath)
{
	struct Case
	{
		const char* m_szBase;
		const char* m_szPath;
		const char* m_szOut;
	};
	// A drive in the path replaces that of the base, but a relative rest still goes below the base
	// folder: "/game" and "D:x" give "D:/game/x".
	const Case aCases[] = {
		{"/", "data/x.vrb", "/data/x.vrb"},
		{"/", "/abs/y", "/abs/y"},
		{"/game", "data\\x", "/game/data/x"},
		{"/game/", "x", "/game/x"},
		{"/game", "../x", "/x"},
		{"/game", "", "/game"},
		{"C:/game", "x", "C:/game/x"},
		{"C:/game", "/x", "C:/x"},
		{"C:/game", "D:/x", "D:/x"},
		{"/game", "D:x", "D:/game/x"},
		{"", "x", "x"},
	};
	for (const Case& rCase : aCases)
	{
		EXPECT_STREQ(TFile::ConcatPath(rCase.m_szBase, rCase.m_szPath), rCase.m_szOut)
		    << rCase.m_szBase << " + " << rCase.m_szPath;
	}
}

TEST(TFilePath, SplitPath)
{
	struct Case
	{
		const char* m_szIn;
		const char* m_szDirectory;
		const char* m_szFile;
	};
	const Case aCases[] = {
		{"a/b\\c.txt", "a/b\\", "c.txt"},
		{"C:x", "C:", "x"},
		{"file", "", "file"},
		{"dir/", "dir/", ""},
		{"", "", ""},
	};
	for (const Case& rCase : aCases)
	{
		// The old text shows that SplitPath overwrites both outputs even where the expected part
		// is empty.
		TString8 sDirectory("old");
		TString8 sFile("old");
		TFile::SplitPath(rCase.m_szIn, sDirectory, sFile);
		EXPECT_STREQ(sDirectory, rCase.m_szDirectory) << rCase.m_szIn;
		EXPECT_STREQ(sFile, rCase.m_szFile) << rCase.m_szIn;
	}
}

class TFileReadLine : public VarenTest::FileManagerFixture
{
};

TEST_F(TFileReadLine, SkipsLeadingBreaksAndStopsAtTheNextOrTheLength)
{
	WriteDisk("lines.txt", "\r\n\nfirst line\r\nsecond\n\nabcdefgh");
	TFile* pFile = TFile::Create(Abs("lines.txt").c_str(), TFile::MODE_READ);
	ASSERT_NE(pFile, nullptr);

	char acBuffer[16];
	// A length of 15 leaves the last of the 16 bytes for the terminator.
	EXPECT_EQ(pFile->ReadLine(acBuffer, 15), 10);
	EXPECT_STREQ(acBuffer, "first line");
	EXPECT_EQ(pFile->ReadLine(acBuffer, 15), 6);
	EXPECT_STREQ(acBuffer, "second");
	// The length bounds what is stored, the terminator following it.
	memset(acBuffer, '#', sizeof(acBuffer));
	EXPECT_EQ(pFile->ReadLine(acBuffer, 3), 3);
	EXPECT_STREQ(acBuffer, "abc");
	EXPECT_EQ(acBuffer[4], '#');
	// The rest of a line cut by the length comes with the next call.
	EXPECT_EQ(pFile->ReadLine(acBuffer, 15), 5);
	EXPECT_STREQ(acBuffer, "defgh");
	EXPECT_EQ(pFile->ReadLine(acBuffer, 15), 0);
	EXPECT_STREQ(acBuffer, "");
	pFile->Destroy();

	// A file that never gives data ends the line at once.
	TFile* pNull = TFile::Create("null:x", TFile::MODE_READ);
	ASSERT_NE(pNull, nullptr);
	EXPECT_EQ(pNull->ReadLine(acBuffer, 15), 0);
	pNull->Destroy();
}

class TNullFileTest : public VarenTest::FileManagerFixture
{
};

TEST_F(TNullFileTest, CountsWritesAndGivesNoData)
{
	TFileSystem* pNullSystem = TFileManager::GetSingleton()->FindFileSystem("null");
	ASSERT_NE(pNullSystem, nullptr);
	TFile* pFile = TFile::Create("null:any/name", TFile::MODE_READ | TFile::MODE_WRITE);
	ASSERT_NE(pFile, nullptr);
	TNullFile* pNull = static_cast<TNullFile*>(pFile);

	char acData[100] = {};
	EXPECT_EQ(pFile->Write(acData, 100), 100);
	EXPECT_EQ(pFile->Printf("%d-%s", 42, "ab"), 5);
	EXPECT_EQ(pFile->PutCChar('z'), 'z');
	EXPECT_EQ(pFile->PutWChar(u'\xE9'), 0xE9);
	// 100 bytes of data, 5 for "42-ab", 1 for the narrow and 2 for the wide character make 108.
	EXPECT_EQ(pNull->GetBytesWritten(), 108);

	EXPECT_EQ(pFile->Read(acData, 10), -1);
	EXPECT_EQ(pFile->GetCChar(), -1);
	EXPECT_EQ(pFile->GetWChar(), -1);
	EXPECT_TRUE(pFile->Seek(10, TFile::TSEEK_END));
	EXPECT_EQ(pFile->Tell(), 0);
	EXPECT_EQ(pFile->GetSize(), 0);
	EXPECT_EQ(pFile->GetDate(), 0u);
	pFile->Destroy();

	EXPECT_STREQ(pNullSystem->MakeInternalPath("a/b"), "");
	EXPECT_FALSE(static_cast<TNullFileSystem*>(pNullSystem)->MakeDirectory("a"));
	EXPECT_TRUE(pNullSystem->RemoveFile("a"));
}

} // namespace
