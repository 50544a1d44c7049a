/*
 * Tests when buffered debug text reaches the disk: on an explicit flush, when the next text no
 * longer fits, and on destruction. The tests print into a log, check how much is still buffered
 * and compare the file's content with what should have been flushed. Asserts raised on the way are
 * captured, so a test can expect them by their condition text.
 */
#include <unistd.h>

#include <string>

#include "game/Debug/ADebugLog.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/support/AssertCapture.h"

using VarenTest::AssertCapture;

namespace {

// Logs write into the working folder, so each test works in its own temporary one. The file
// manager takes the working folder when it is made.
class DebugLogTest : public VarenTest::FileManagerFixture
{
protected:
	void SetUp() override
	{
		FileManagerFixture::SetUp();
		char acPrevious[4096];
		ASSERT_NE(getcwd(acPrevious, sizeof(acPrevious)), nullptr);
		m_strPrevious = acPrevious;
		// The base SetUp has to run first because it provides the root folder, and the file
		// manager has to be remade after this call or it would keep the earlier working folder.
		ASSERT_EQ(chdir(m_strRoot.c_str()), 0);
		Varen::TFileManager::Destroy();
		ASSERT_TRUE(Varen::TFileManager::Create());
	}

	void TearDown() override
	{
		EXPECT_EQ(chdir(m_strPrevious.c_str()), 0);
		FileManagerFixture::TearDown();
	}

	std::string m_strPrevious;
};

} // namespace

TEST_F(DebugLogTest, TextCollectsUntilFlushedAndFlushesAppend)
{
	{
		ADebugLog oLog("MTS", "csv", -1);
		EXPECT_EQ(oLog.GetBufferSize(), 16384);
		oLog.Printf("%d,%s\n", 1, "a");
		EXPECT_EQ(oLog.GetUsed(), 4);
		EXPECT_FALSE(std::filesystem::exists(Path("MTS.csv")));
		oLog.Flush();
		EXPECT_EQ(ReadDisk("MTS.csv"), "1,a\n");
		oLog.Printf("2,b\n");
		oLog.Flush();
		oLog.Flush(); // nothing buffered: nothing written
		EXPECT_EQ(ReadDisk("MTS.csv"), "1,a\n2,b\n");
		oLog.Clear();
		EXPECT_EQ(ReadDisk("MTS.csv"), "");
		oLog.Printf("3,c\n");
	}
	// The destructor writes the rest.
	EXPECT_EQ(ReadDisk("MTS.csv"), "3,c\n");
}

TEST_F(DebugLogTest, FullBufferFlushesBeforeTheTextThatDoesNotFit)
{
	ADebugLog oLog("MTD", "csv", 2000);
	const std::string strA(1000, 'a');
	oLog.Printf("%s", strA.c_str());
	oLog.Printf("%s", strA.c_str()); // exactly fills the buffer
	// 2 * 1000 = 2000 bytes leave no room, so the buffer is written at once instead of at the next
	// print.
	EXPECT_EQ(oLog.GetUsed(), 0);
	EXPECT_EQ(ReadDisk("MTD.csv"), strA + strA);

	oLog.Printf("%s", strA.substr(0, 950).c_str());
	oLog.Printf("%s", strA.substr(0, 950).c_str()); // 100 bytes free
	oLog.Printf("%s", std::string(1500, 'b').c_str()); // cut to 1023
	EXPECT_EQ(oLog.GetUsed(), ADebugLog::DEBUGLOG_FMTSTR_BUFLEN - 1);
	// 2000 bytes were already on disk; the 1900 buffered ones follow because 1023 more do not fit.
	EXPECT_EQ(ReadDisk("MTD.csv"), std::string(3900, 'a'));
	oLog.Flush();
	EXPECT_EQ(ReadDisk("MTD.csv"), std::string(3900, 'a') + std::string(1023, 'b'));
}

TEST_F(DebugLogTest, LongBaseNamesAndSmallBuffersAreReported)
{
	AssertCapture oCapture;
	{
		ADebugLog oLog("ninechars", "txt", 100);
		EXPECT_TRUE(oCapture.Saw("iBaseNameLen <= 8"));
		EXPECT_TRUE(oCapture.Saw("m_iBufSize > DEBUGLOG_FMTSTR_BUFLEN"));
		// Enlarged so that one whole formatted text still fits.
		EXPECT_GT(oLog.GetBufferSize(), ADebugLog::DEBUGLOG_FMTSTR_BUFLEN);
		oLog.Printf("%s", std::string(1023, 'x').c_str());
	}
	EXPECT_EQ(ReadDisk("ninechars.txt"), std::string(1023, 'x'));
}

TEST_F(DebugLogTest, AFileThatCannotBeOpenedLosesThatFlushOnly)
{
	std::filesystem::create_directory(Path("dir"));
	ADebugLog oLog("dir/log", "csv", -1);
	// A folder can be removed this way only while empty, so the constructor must not have created
	// a file in it.
	std::filesystem::remove(Path("dir"));
	AssertCapture oCapture;
	oLog.Printf("lost\n");
	oLog.Flush();
	EXPECT_TRUE(oCapture.Saw("pFile != TNULL"));
	// The failed flush still empties the buffer, which is why "lost" does not turn up in the next
	// write.
	EXPECT_EQ(oLog.GetUsed(), 0);

	std::filesystem::create_directory(Path("dir"));
	oLog.Printf("kept\n");
	oLog.Flush();
	EXPECT_EQ(ReadDisk("dir/log.csv"), "kept\n");
}
