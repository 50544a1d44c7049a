/*
 * Runs TNativeFile and its file system on real files and compares each result with what the disk
 * holds. WriteDisk puts the starting bytes in place, Open makes the file object, and ReadDisk
 * looks at the same file past that object, which tells bytes still waiting in the write buffer
 * from those already written. Many checks therefore depend on standing before or after Destroy,
 * because closing writes out pending bytes and puts a newly created file under its name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TNativeFile.h"
#include "engine/File/TNativeFileSystem.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr TINT BLOCK = TNativeFile::BUFFER_SIZE;

std::string Pattern(size_t a_uiSize)
{
	// The i / 251 term keeps the sequence from repeating every 256 bytes, so data taken from a
	// wrong block shows up: byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF = 1.
	std::string strData(a_uiSize, '\0');
	for (size_t i = 0; i < a_uiSize; i++)
		strData[i] = char((i * 7 + i / 251) & 0xFF);
	return strData;
}

TINT WPrintf(TFile* a_pFile, const TWCHAR* a_szFormat, ...)
{
	// VWPrintf takes its arguments as a va_list, so they are gathered here, and va_end has to run
	// before the return.
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = a_pFile->VWPrintf(a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

class TNativeFileTest : public VarenTest::FileManagerFixture
{
protected:
	// The cast is unchecked, so the path must lead to the native file system. A null from Create
	// stays null, which the tests for refused modes rely on.
	TNativeFile* Open(const std::string& a_strRelative, TUINT16 a_uiMode)
	{
		return static_cast<TNativeFile*>(TFile::Create(Abs(a_strRelative).c_str(), a_uiMode));
	}

	// Declaring this overload hides the path-building Abs of the fixture, so the using declaration
	// below brings that one back.
	TNativeFileSystem* Abs() { return static_cast<TNativeFileSystem*>(TFileManager::GetSingleton()->FindFileSystem("abs")); }
	using FileManagerFixture::Abs;
};

TEST_F(TNativeFileTest, BufferedReadsMatchTheFileAtEveryBoundary)
{
	const std::string strData = Pattern(3 * BLOCK + 100);
	WriteDisk("data.bin", strData);
	// Both rounds share one table, since leaving out the buffer must change neither the bytes nor
	// the counts and positions.
	for (TUINT16 uiMode : {TUINT16(TFile::MODE_READ), TUINT16(TFile::MODE_READ | TFile::MODE_NOBUFFER)})
	{
		TNativeFile* pFile = Open("data.bin", uiMode);
		ASSERT_NE(pFile, nullptr);
		EXPECT_EQ(pFile->GetSize(), TINT(strData.size()));

		struct Case
		{
			TINT m_iPosition;
			TINT m_iSize;
			TINT m_iExpected;
		};
		// The file holds 3 * BLOCK + 100 bytes, so 20 bytes asked for at 3 * BLOCK + 90 give the
		// 10 that remain. A start at or past the end, or a size of zero or less, gives 0 and
		// leaves the position where it was.
		const Case aCases[] = {
			{0, 1, 1},
			// 4 bytes from the loaded first block, 6 from the next.
			{BLOCK - 4, 10, 10},
			{1, 3 * BLOCK, 3 * BLOCK},
			{BLOCK, BLOCK, BLOCK},
			{0, TINT(strData.size()) + 50, TINT(strData.size())},
			{3 * BLOCK + 90, 20, 10},
			{TINT(strData.size()), 5, 0},
			{TINT(strData.size()) + BLOCK * 2, 5, 0},
			{5, 0, 0},
			{5, -3, 0},
		};
		for (const Case& rCase : aCases)
		{
			// At least nine bytes, so that the element just after the data exists even for the
			// sizes 0 and -3 and can show a write that went too far.
			std::vector<char> vecBuffer(std::max(rCase.m_iSize, 1) + 8, '#');
			ASSERT_TRUE(pFile->Seek(rCase.m_iPosition));
			TINT iRead = pFile->Read(vecBuffer.data(), rCase.m_iSize);
			ASSERT_EQ(iRead, rCase.m_iExpected) << rCase.m_iPosition << "+" << rCase.m_iSize;
			if (iRead > 0) {
				EXPECT_EQ(std::string(vecBuffer.data(), iRead), strData.substr(rCase.m_iPosition, iRead));
			}
			EXPECT_EQ(vecBuffer[std::max(iRead, 0)], '#');
			EXPECT_EQ(pFile->Tell(), rCase.m_iPosition + std::max(iRead, 0));
		}

		// Characters come from the buffer or the file alike, and -1 at the end.
		ASSERT_TRUE(pFile->Seek(BLOCK - 1));
		EXPECT_EQ(pFile->GetCChar(), TUINT8(strData[BLOCK - 1]));
		EXPECT_EQ(pFile->GetCChar(), TUINT8(strData[BLOCK]));
		// This wide character has its low byte at the end of the first block and its high byte at
		// the start of the second.
		ASSERT_TRUE(pFile->Seek(BLOCK - 1));
		EXPECT_EQ(pFile->GetWChar(), TUINT8(strData[BLOCK - 1]) | TUINT8(strData[BLOCK]) << 8);
		EXPECT_EQ(pFile->GetWChar(), TUINT8(strData[BLOCK + 1]) | TUINT8(strData[BLOCK + 2]) << 8);
		// One byte is left, half a wide character, which gives -1 and no partial value. The seek
		// after it means that the next check doesn't depend on where the failed read stopped.
		ASSERT_TRUE(pFile->Seek(-1, TFile::TSEEK_END));
		EXPECT_EQ(pFile->GetWChar(), -1);
		ASSERT_TRUE(pFile->Seek(-1, TFile::TSEEK_END));
		EXPECT_EQ(pFile->GetCChar(), TUINT8(strData.back()));
		EXPECT_EQ(pFile->GetCChar(), -1);
		pFile->Destroy();
	}
}

TEST_F(TNativeFileTest, SeekRules)
{
	WriteDisk("s.bin", "0123456789");
	TNativeFile* pFile = Open("s.bin", TFile::MODE_READ | TFile::MODE_WRITE);
	ASSERT_NE(pFile, nullptr);
	EXPECT_TRUE(pFile->Seek(4, TFile::TSEEK_SET));
	// From the start or the current position, a target before the file is clamped to 0 and the
	// seek succeeds. From the end it fails instead and the position stays: -11 in a file of 10
	// bytes would be -1.
	EXPECT_TRUE(pFile->Seek(-100000, TFile::TSEEK_CUR));
	EXPECT_EQ(pFile->Tell(), 0);
	EXPECT_TRUE(pFile->Seek(-5, TFile::TSEEK_SET));
	EXPECT_EQ(pFile->Tell(), 0);
	EXPECT_TRUE(pFile->Seek(-3, TFile::TSEEK_END));
	EXPECT_EQ(pFile->Tell(), 7);
	// An origin of 7 is accepted but moves nothing: counted from the start the position would be
	// 2, from the current one 9 and from the end 12.
	EXPECT_TRUE(pFile->Seek(2, 7));
	EXPECT_EQ(pFile->Tell(), 7);
	EXPECT_FALSE(pFile->Seek(-11, TFile::TSEEK_END));
	EXPECT_EQ(pFile->Tell(), 7);

	// Past the end is allowed; a write there fills the gap with zeros.
	EXPECT_TRUE(pFile->Seek(12));
	EXPECT_EQ(pFile->Write("ab", 2), 2);
	EXPECT_EQ(pFile->GetSize(), 14);
	pFile->Destroy();
	// The gap is bytes 10 and 11. The explicit length of 14 keeps the string from ending at the
	// first zero.
	EXPECT_EQ(ReadDisk("s.bin"), std::string("0123456789\0\0ab", 14));
}

TEST_F(TNativeFileTest, WriteBufferGathersUpTo2047Bytes)
{
	WriteDisk("w.bin", "");
	TNativeFile* pFile = Open("w.bin", TFile::MODE_WRITE);
	ASSERT_NE(pFile, nullptr);
	// Three writes, each handled in another way: the first fills the buffer, the second finds it
	// full and the third is too large for it.
	const std::string strData = Pattern(2047 + 1 + 2048);

	EXPECT_EQ(pFile->Write(strData.data(), 2047), 2047);
	EXPECT_EQ(pFile->GetWriteBufferUsed(), 2047);
	EXPECT_EQ(ReadDisk("w.bin").size(), 0u);

	// With 2047 bytes pending there is no room for one more, so those go to the disk first and the
	// new byte then waits alone.
	EXPECT_EQ(pFile->Write(strData.data() + 2047, 1), 1);
	EXPECT_EQ(pFile->GetWriteBufferUsed(), 1);
	EXPECT_EQ(ReadDisk("w.bin").size(), 2047u);

	// 2048 bytes go straight to the file, after the pending one.
	EXPECT_EQ(pFile->Write(strData.data() + 2048, 2048), 2048);
	EXPECT_EQ(pFile->GetWriteBufferUsed(), 0);
	EXPECT_EQ(ReadDisk("w.bin"), strData);

	EXPECT_EQ(pFile->Write("xyz", 3), 3);
	// The position includes the three pending bytes, and asking for it also writes them out, as
	// the empty buffer on the next line shows.
	EXPECT_EQ(pFile->Tell(), TINT(strData.size()) + 3);
	EXPECT_EQ(pFile->GetWriteBufferUsed(), 0);
	pFile->Destroy();
	EXPECT_EQ(ReadDisk("w.bin"), strData + "xyz");
}

TEST_F(TNativeFileTest, ReadsSeeWhatWasWritten)
{
	const std::string strData = Pattern(2 * BLOCK);
	WriteDisk("rw.bin", strData);
	TNativeFile* pFile = Open("rw.bin", TFile::MODE_READWRITE);
	ASSERT_NE(pFile, nullptr);
	char acBuffer[8];
	// Loads the first block into the read buffer. Without this read the later ones would fetch
	// fresh data anyway and could not show a stale buffer.
	ASSERT_EQ(pFile->Read(acBuffer, 4), 4);

	// Buffered and direct writes into the block that sits in the read buffer.
	ASSERT_TRUE(pFile->Seek(2));
	EXPECT_EQ(pFile->Write("NEW", 3), 3);
	ASSERT_TRUE(pFile->Seek(0));
	ASSERT_EQ(pFile->Read(acBuffer, 8), 8);
	EXPECT_EQ(std::string(acBuffer, 8), strData.substr(0, 2) + "NEW" + strData.substr(5, 3));

	const std::string strBig(BLOCK, 'B');
	// The write covers bytes 100 to BLOCK + 99, so byte 99 must still be the old one and byte 100
	// the first new one.
	ASSERT_TRUE(pFile->Seek(100));
	EXPECT_EQ(pFile->Write(strBig.data(), BLOCK), BLOCK);
	ASSERT_TRUE(pFile->Seek(99));
	EXPECT_EQ(pFile->GetCChar(), TUINT8(strData[99]));
	EXPECT_EQ(pFile->GetCChar(), 'B');
	pFile->Destroy();
}

TEST_F(TNativeFileTest, OpenModes)
{
	WriteDisk("exists.txt", "old");
	EXPECT_EQ(Open("missing.txt", TFile::MODE_READ), nullptr);
	// Writing to an existing file only, as a log opened to append does.
	EXPECT_EQ(Open("missing.txt", TFile::MODE_WRITE | TFile::MODE_NOBUFFER), nullptr);
	EXPECT_EQ(Open("", TFile::MODE_READ), nullptr);

	// Without MODE_CREATE the old text is kept, and the seek to the end places the new text after
	// it.
	TNativeFile* pAppend = Open("exists.txt", TFile::MODE_WRITE | TFile::MODE_NOBUFFER);
	ASSERT_NE(pAppend, nullptr);
	EXPECT_FALSE(pAppend->IsWriteBuffered());
	EXPECT_TRUE(pAppend->Seek(0, TFile::TSEEK_END));
	EXPECT_EQ(pAppend->Printf("+%d", 1), 2);
	EXPECT_EQ(ReadDisk("exists.txt"), "old+1");
	pAppend->Destroy();

	// An unbuffered new file shows each write at once.
	TNativeFile* pLog = Open("log.txt", TFile::MODE_WRITE | TFile::MODE_CREATE | TFile::MODE_NOBUFFER);
	ASSERT_NE(pLog, nullptr);
	EXPECT_EQ(pLog->Printf("line %s\n", "one"), 9);
	EXPECT_EQ(ReadDisk("log.txt"), "line one\n");
	pLog->Flush();
	pLog->Destroy();
	TNativeFile* pRead = Open("log.txt", TFile::MODE_READ);
	ASSERT_NE(pRead, nullptr);
	EXPECT_EQ(pRead->GetSize(), 9);
	pRead->Destroy();
}

TEST_F(TNativeFileTest, CreateReplacesTheFileOnlyWhenClosed)
{
	WriteDisk("save.dat", "previous");
	TNativeFile* pFile = Open("save.dat", TFile::MODE_CREATE | TFile::MODE_WRITE);
	ASSERT_NE(pFile, nullptr);
	const std::string strData = Pattern(5000);
	EXPECT_EQ(pFile->Write(strData.data(), TINT(strData.size())), TINT(strData.size()));
	EXPECT_EQ(pFile->GetSize(), TINT(strData.size()));
	// Until Destroy the new bytes and size can be seen only through the object, so whoever opens
	// the name meanwhile still gets the complete old file.
	EXPECT_EQ(ReadDisk("save.dat"), "previous");
	pFile->Destroy();
	EXPECT_EQ(ReadDisk("save.dat"), strData);

	// Nothing else is left in the folder, and a new name appears the same way.
	TNativeFile* pNew = Open("Fresh.dat", TFile::MODE_CREATE | TFile::MODE_READWRITE);
	ASSERT_NE(pNew, nullptr);
	EXPECT_EQ(pNew->Write("abc", 3), 3);
	ASSERT_TRUE(pNew->Seek(1));
	char acBuffer[2];
	EXPECT_EQ(pNew->Read(acBuffer, 2), 2);
	EXPECT_EQ(std::string(acBuffer, 2), "bc");
	pNew->Destroy();
	std::vector<std::string> vecNames;
	// Listed after both files are closed, so a working file left behind would appear as a third
	// name.
	for (const auto& rEntry : std::filesystem::directory_iterator(m_strRoot))
		vecNames.push_back(rEntry.path().filename().string());
	std::sort(vecNames.begin(), vecNames.end());
	EXPECT_EQ(vecNames, (std::vector<std::string>{"Fresh.dat", "save.dat"}));
	EXPECT_EQ(ReadDisk("Fresh.dat"), "abc");
}

TEST_F(TNativeFileTest, FailedWriteOutKeepsTheBufferBounded)
{
	// This device can be opened, but every write to it fails for lack of space, so the error
	// appears only once the buffer is written out.
	if (!std::filesystem::exists("/dev/full"))
		GTEST_SKIP() << "no /dev/full";
	TFile* pFile = TFile::Create("abs:/dev/full", TFile::MODE_WRITE);
	ASSERT_NE(pFile, nullptr);
	const std::string strData = Pattern(2000);
	EXPECT_EQ(pFile->Write(strData.data(), 2000), 2000);
	// 2000 + 100 bytes exceed the 2047 that fit, which forces a write-out that fails. The new
	// bytes are refused and the 2000 old ones stay pending, so repeated failures can't run past
	// the buffer.
	EXPECT_EQ(pFile->Write(strData.data(), 100), 0);
	EXPECT_EQ(static_cast<TNativeFile*>(pFile)->GetWriteBufferUsed(), 2000);
	EXPECT_EQ(pFile->Write(strData.data(), 2000), 0);
	pFile->Destroy();
}

TEST_F(TNativeFileTest, PrintfCutsLongTextWithoutItsTerminator)
{
	TNativeFile* pFile = Open("p.txt", TFile::MODE_CREATE | TFile::MODE_WRITE | TFile::MODE_NOBUFFER);
	ASSERT_NE(pFile, nullptr);
	const std::string strLong(600, 'L');
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(pFile->Printf("%s", strLong.c_str()), TFile::PRINTF_BUFFER_SIZE - 1);
	// The result is the character as a signed value: 0xE9 is 233, and 233 - 256 = -23.
	EXPECT_EQ(pFile->PutCChar(char(0xE9)), -23);
	EXPECT_EQ(pFile->PutWChar(u'\x20AC'), 0x20AC);
	pFile->Destroy();
	EXPECT_EQ(ReadDisk("p.txt"), std::string(TFile::PRINTF_BUFFER_SIZE - 1, 'L') + "\xE9\xAC\x20");

	TFile* pWide = Open("w.txt", TFile::MODE_CREATE | TFile::MODE_WRITE);
	ASSERT_NE(pWide, nullptr);
	EXPECT_EQ(pWide->GetFileSystem(), Abs());
	EXPECT_EQ(WPrintf(pWide, u"ab%d", 7), 3);
	pWide->Destroy();
	// Each wide character is stored as two bytes, low byte first, so 3 characters make 6 bytes.
	// The literal is split before the 7 because "\07" would be read as a single escape.
	EXPECT_EQ(ReadDisk("w.txt"), std::string("a\0b\0" "7\0", 6));
}

TEST_F(TNativeFileTest, DateIsTheLastWriteTime)
{
	WriteDisk("d.txt", "x");
	TNativeFile* pFile = Open("d.txt", TFile::MODE_READ);
	ASSERT_NE(pFile, nullptr);
	auto oTime = std::filesystem::last_write_time(Path("d.txt"));
	// The epoch of file_clock is left to the library, so the time is converted to the system clock
	// before its seconds are counted.
	auto iSeconds = std::chrono::duration_cast<std::chrono::seconds>(
	    std::chrono::file_clock::to_sys(oTime).time_since_epoch()).count();
	// GetDate counts steps of 100 nanoseconds from a start 11644473600 seconds before that of the
	// system clock. Comparing whole seconds leaves the fractions out.
	EXPECT_EQ(pFile->GetDate() / 10000000ull, TUINT64(iSeconds) + 11644473600ull);
	pFile->Destroy();
}

TEST_F(TNativeFileTest, InternalPaths)
{
	TNativeFileSystem* pSystem = Abs();
	struct Case
	{
		const char* m_szPrefix;
		const char* m_szName;
		const char* m_szOut;
	};
	// A separator is put after the prefix only if it has none. A name with a drive or a double
	// leading separator ignores the prefix, but a single one does not: "/abs/y" under "D:\data"
	// gives "D:\data\abs\y".
	const Case aCases[] = {
		{"C:\\game", "data/levels/a.vrb", "C:\\game\\data\\levels\\a.vrb"},
		{"D:\\data\\", "x/y", "D:\\data\\x\\y"},
		{"D:/data/", "x\\..\\y", "D:\\data\\y"},
		{"D:\\data", "C:/a/b.txt", "C:\\a\\b.txt"},
		{"D:\\data", "//srv/x", "\\\\srv\\x"},
		{"D:\\data", "\\\\srv\\x", "\\\\srv\\x"},
		{"D:\\data", "/abs/y", "D:\\data\\abs\\y"},
		{"", "/tmp/a", "\\tmp\\a"},
	};
	for (const Case& rCase : aCases)
	{
		pSystem->SetPrefix(rCase.m_szPrefix);
		EXPECT_STREQ(pSystem->MakeInternalPath(rCase.m_szName), rCase.m_szOut) << rCase.m_szName;
	}
	pSystem->SetPrefix("");
}

TEST_F(TNativeFileTest, NamesMatchWithoutCaseAndEitherSeparator)
{
	WriteDisk("Data/Levels/Map.VRB", "map");
	std::string strName = "abs:" + m_strRoot + "\\data\\LEVELS/map.vrb";
	TFile* pFile = TFile::Create(strName.c_str(), TFile::MODE_READ);
	ASSERT_NE(pFile, nullptr);
	EXPECT_EQ(pFile->GetSize(), 3);
	pFile->Destroy();

	// A new file goes into the folder that matched.
	pFile = TFile::Create(("abs:" + m_strRoot + "/DATA/levels/New.txt").c_str(), TFile::MODE_CREATE | TFile::MODE_WRITE);
	ASSERT_NE(pFile, nullptr);
	pFile->Destroy();
	// Checked under the original spelling, so a second folder made as "DATA/levels" on a disk that
	// tells case apart would fail here.
	EXPECT_TRUE(std::filesystem::exists(Path("Data/Levels/New.txt")));
}

TEST_F(TNativeFileTest, ReadOnlySystemRefusesEveryWritingMode)
{
	WriteDisk("ro/f.txt", "ro");
	TReadOnlyNativeFileSystem oReadOnly("readonly");
	oReadOnly.SetPrefix(Path("ro").c_str());
	for (TUINT16 uiMode : {1, 17})
	{
		TFile* pFile = oReadOnly.CreateFile("f.txt", uiMode);
		ASSERT_NE(pFile, nullptr) << uiMode;
		// The file came straight from this local system's CreateFile, so it goes back to the same
		// system.
		oReadOnly.DestroyFile(pFile);
	}
	// Each of these has at least one of the bits 2, 4 and 8, even 9, which is 1 + 8. The accepted
	// 1 and 17 (16 + 1) have none of them.
	for (TUINT16 uiMode : {2, 4, 8, 10, 26, 9})
		EXPECT_EQ(oReadOnly.CreateFile("f.txt", uiMode), nullptr) << uiMode;
	EXPECT_FALSE(oReadOnly.RemoveFile(Path("ro/f.txt").c_str()));
	EXPECT_FALSE(oReadOnly.MakeDirectory(Path("ro/sub").c_str()));
	EXPECT_EQ(ReadDisk("ro/f.txt"), "ro");
}

TEST_F(TNativeFileTest, DirectoriesListRemoveAndMake)
{
	WriteDisk("list/b.txt", "");
	WriteDisk("list/a.txt", "");
	TNativeFileSystem* pSystem = Abs();
	EXPECT_TRUE(pSystem->MakeDirectory(Path("list/Sub").c_str()));
	// Refused because the folder made above as "Sub" matches without regard to case.
	EXPECT_FALSE(pSystem->MakeDirectory(Path("list/sub").c_str()));

	// A false from GetFirstFile may only mean that the first entry is of the other kind, so the
	// loop runs in either case. Eight steps are enough for the five entries ".", "..", "Sub",
	// "a.txt" and "b.txt", and also call GetNextFile past the end.
	auto fnList = [&](TINT a_iFlags, const std::string& a_strDirectory) {
		std::vector<std::string> vecNames;
		TString8 sName;
		if (pSystem->GetFirstFile(a_strDirectory.c_str(), sName, a_iFlags))
			vecNames.push_back(sName.GetString());
		// Refused entries give false but the listing goes on until it ends.
		for (int i = 0; i < 8; i++)
		{
			if (pSystem->GetNextFile(sName, a_iFlags))
				vecNames.push_back(sName.GetString());
		}
		return vecNames;
	};
	EXPECT_EQ(fnList(TFileSystem::FINDFILE_FILES, Path("list")), (std::vector<std::string>{"a.txt", "b.txt"}));
	EXPECT_EQ(fnList(TFileSystem::FINDFILE_DIRECTORIES, Path("list") + "/"),
	          (std::vector<std::string>{".", "..", "Sub"}));
	EXPECT_TRUE(fnList(TFileSystem::FINDFILE_FILES, Path("nothere")).empty());
	TString8 sName;
	// The listing before this one found no folder, so there is nothing to go on with.
	EXPECT_FALSE(pSystem->GetNextFile(sName, TFileSystem::FINDFILE_FILES));

	EXPECT_TRUE(pSystem->RemoveFile(Path("list/A.TXT").c_str()));
	// The file is already gone, removed above under a spelling in capitals.
	EXPECT_FALSE(pSystem->RemoveFile(Path("list/a.txt").c_str()));
	EXPECT_FALSE(std::filesystem::exists(Path("list/a.txt")));
}

} // namespace
