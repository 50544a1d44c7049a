/*
 * Tests the path from a save or load request to the stored file and back. A request on SaveLoad
 * only records a code; the next Update carries it out through a storage table and leaves a result.
 * The first group of tests swaps that table for SaveStorageFake, the second uses real folders on
 * disk, and the last reads whole files through the engine's file manager. In the first two, a load
 * must either replace the live save with a whole valid image or leave it untouched and move the
 * file aside.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TFileManager.h"
#include "game/Main/SteamManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoadSKU.h"
#include "tests/game/MemoryCard/SaveStorageFake.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {
namespace {

using Bytes = std::vector<TUINT8>;

// A valid image with slot 2 in use.
Bytes MakeImage(EnSaveData& a_rSave)
{
	// This changes the save passed in as well as returning its bytes, so a test that passes its
	// live save can later expect the file to equal the returned image.
	a_rSave.GetSlot(2)->m_bUsedSlot = 1;
	a_rSave.GetSlot(2)->m_oData.UnlockLevel(5, TNULL);
	a_rSave.WriteHeader();
	a_rSave.UpdateChecksum();
	return Bytes(a_rSave.GetBuffer(), a_rSave.GetBuffer() + a_rSave.GetBufferSize());
}

Bytes BufferOf(const EnSaveData& a_rSave)
{
	return Bytes(a_rSave.GetBuffer(), a_rSave.GetBuffer() + a_rSave.GetBufferSize());
}

// The fake installs itself when the fixture is built, so a SaveLoadSKU made in a test reads and
// writes memory, not disk.
class SaveLoadTest : public testing::Test
{
protected:
	EnSaveData m_oSave;
	SaveStorageFake m_oStorage;
};

TEST_F(SaveLoadTest, RequestsRecordTheirCodeAndUpdateRunsLoadsAndSaves)
{
	enum KIND
	{
		KIND_Load,
		KIND_Save,
		KIND_Nothing,
	};
	// Each row pairs a request with the code it must leave pending and with the kind of storage
	// access that Update must then make.
	const struct
	{
		const char* m_szName;
		void (*m_fnRequest)(SaveLoad&);
		TINT m_iCode;
		KIND m_eKind;
	} aCases[] = {
	    {"Load", [](SaveLoad& r) { r.Load(3); }, 0, KIND_Load},
	    {"LoadAtStart", [](SaveLoad& r) { r.LoadAtStart(); }, 2, KIND_Load},
	    {"SaveOp3", [](SaveLoad& r) { r.SaveOp3(1); }, 3, KIND_Save},
	    {"Save", [](SaveLoad& r) { r.Save(1); }, 4, KIND_Save},
	    {"SaveOp5", [](SaveLoad& r) { r.SaveOp5(1); }, 5, KIND_Save},
	    {"SaveOp6", [](SaveLoad& r) { r.SaveOp6(1); }, 6, KIND_Save},
	    {"SaveOp7", [](SaveLoad& r) { r.SaveOp7(1); }, 7, KIND_Save},
	    {"Op8", [](SaveLoad& r) { r.Op8(1); }, 8, KIND_Nothing},
	    {"Op9", [](SaveLoad& r) { r.Op9(1); }, 9, KIND_Nothing},
	};
	for (const auto& rCase : aCases) {
		// The storage is emptied for each row; otherwise the file written by a save row would
		// remain for the rows after it.
		m_oStorage.m_mapFiles.clear();
		m_oStorage.m_iReads = m_oStorage.m_iWrites = 0;
		// A new object per row starts with no request and no result, and registers itself as the
		// instance until the end of the loop body.
		SaveLoadSKU oSaveLoad(&m_oSave);
		EXPECT_EQ(SaveLoad::GetInstance(), &oSaveLoad);
		EXPECT_EQ(oSaveLoad.GetPendingOperation(), SaveLoad::OPERATION_INITIAL) << rCase.m_szName;
		rCase.m_fnRequest(oSaveLoad);
		EXPECT_EQ(oSaveLoad.GetPendingOperation(), rCase.m_iCode) << rCase.m_szName;
		// One Update is enough to finish a load or a save; nothing is spread over several frames.
		oSaveLoad.Update(0.016f);
		EXPECT_EQ(m_oStorage.m_iReads, rCase.m_eKind == KIND_Load ? 1 : 0) << rCase.m_szName;
		EXPECT_EQ(m_oStorage.m_iWrites, rCase.m_eKind == KIND_Save ? 1 : 0) << rCase.m_szName;
		const TINT iResult = rCase.m_eKind == KIND_Save ? SaveLoad::RESULT_OK
		                     : rCase.m_eKind == KIND_Load ? SaveLoad::RESULT_FAILED // no file
		                                                  : SaveLoad::RESULT_NONE;
		EXPECT_EQ(oSaveLoad.GetResult(), iResult) << rCase.m_szName;
		// A finished operation, even a failed one, sets the pending code to -1. Codes 8 and 9 are
		// not acted on, so they stay pending and give no result.
		EXPECT_EQ(oSaveLoad.GetPendingOperation(), rCase.m_eKind == KIND_Nothing ? rCase.m_iCode : -1)
		    << rCase.m_szName;
	}
	// The last object went out of scope with the loop, and its destructor has cleared the instance
	// pointer.
	EXPECT_EQ(SaveLoad::GetInstance(), nullptr);
}

TEST_F(SaveLoadTest, NothingRunsBeforeARequest)
{
	SaveLoadSKU oSaveLoad(&m_oSave);
	EXPECT_TRUE(oSaveLoad.IsSavingEnabled());
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(m_oStorage.m_iReads + m_oStorage.m_iWrites, 0);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_NONE);
}

TEST_F(SaveLoadTest, TwoSavesWriteOnceAndNewGameLoadNeverCompletes)
{
	SaveLoadSKU oSaveLoad(&m_oSave);
	oSaveLoad.Save(0);
	// The second request replaces the first before Update runs; requests are not queued, so one
	// write follows.
	oSaveLoad.Save(1);
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(m_oStorage.m_iWrites, 1);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);

	// Reported once, left pending, and the previous result stays.
	m_oStorage.m_bFailWrites = true;
	// Writes fail from here on, so a save run by mistake would change both the write count and the
	// earlier RESULT_OK.
	oSaveLoad.NewGameLoad();
	{
		AssertCapture oCapture;
		oSaveLoad.Update(0.016f);
		oSaveLoad.Update(0.016f);
		// Two updates with the operation still pending give a single assertion, so it is not
		// raised again every frame.
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_TRUE(oCapture.Saw("OPERATION_NEWGAMELOAD not implemented"));
	}
	EXPECT_EQ(oSaveLoad.GetPendingOperation(), SaveLoad::OPERATION_NEWGAMELOAD);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);
	// The one access is still the write of the first save.
	EXPECT_EQ(m_oStorage.m_iWrites + m_oStorage.m_iReads, 1);

	// A later request replaces it.
	oSaveLoad.Save(0);
	oSaveLoad.Update(0.016f);
	// The fake counts a write before it refuses it, so the count rises to 2 although the save
	// fails.
	EXPECT_EQ(m_oStorage.m_iWrites, 2);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED);
}

TEST_F(SaveLoadTest, SaveWritesAValidImage)
{
	SaveLoadSKU oSaveLoad(&m_oSave);
	m_oSave.GetSlot(1)->m_bUsedSlot = 1;
	oSaveLoad.Save(0);
	oSaveLoad.Update(0.016f);
	ASSERT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);
	// Indexing the map adds an empty entry when nothing was saved; the size check below then stops
	// the test.
	const Bytes& rFile = m_oStorage.m_mapFiles[SaveLoadSKU::SAVE_FILE_NAME];
	ASSERT_EQ(rFile.size(), 3208u);
	EXPECT_EQ(rFile[0], 'K');
	EXPECT_EQ(rFile[1], 'Z');
	// The total size is stored as a 32-bit value at byte offset 4, and must match the real length.
	TUINT32 uiSize = 0;
	memcpy(&uiSize, rFile.data() + 4, 4);
	EXPECT_EQ(uiSize, 3208u);
	// A separate object takes the file's bytes, so validation depends only on what was written,
	// not on the live save.
	EnSaveData oRead;
	memcpy(oRead.GetBuffer(), rFile.data(), rFile.size());
	EXPECT_TRUE(oRead.GetSaveData()->Validate());
	EXPECT_TRUE(oRead.GetSlot(1)->IsUsed());
	// Saving also puts the header and checksum into the live buffer, which is why the two are
	// equal without calling WriteHeader here.
	EXPECT_EQ(rFile, BufferOf(m_oSave));
}

TEST_F(SaveLoadTest, LoadTakesOnlyOneWholeValidImage)
{
	EnSaveData oOnDisk;
	const Bytes vecImage = MakeImage(oOnDisk);
	Bytes vecCorrupt = vecImage;
	// One bit flips while the length and the leading header bytes stay right, so the image can
	// only be refused for its contents.
	vecCorrupt[2000] ^= 0x04;
	Bytes vecLong = vecImage;
	vecLong.push_back(0);
	// The right length, but the first byte is not the 'K' that a saved image starts with.
	Bytes vecForeign(3208, 0x5A);
	const struct
	{
		const char* m_szName;
		Bytes m_vecFile;
		TBOOL m_bTaken;
	} aCases[] = {
	    {"valid", vecImage, TTRUE},
	    {"short", Bytes(vecImage.begin(), vecImage.end() - 1), TFALSE},
	    {"long", vecLong, TFALSE},
	    {"corrupt", vecCorrupt, TFALSE},
	    {"foreign", vecForeign, TFALSE},
	};
	for (const auto& rCase : aCases) {
		m_oStorage.m_mapFiles.clear();
		m_oStorage.m_mapFiles[SaveLoadSKU::SAVE_FILE_NAME] = rCase.m_vecFile;
		EnSaveData oLive;
		// Slot 0 is used here but not in the file, so the live bytes differ from the image and a
		// partial copy would be noticed.
		oLive.GetSlot(0)->m_bUsedSlot = 1;
		const Bytes vecBefore = BufferOf(oLive);
		SaveLoadSKU oSaveLoad(&oLive);
		oSaveLoad.LoadAtStart();
		oSaveLoad.Update(0.016f);
		if (rCase.m_bTaken) {
			EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK) << rCase.m_szName;
			EXPECT_EQ(BufferOf(oLive), rCase.m_vecFile) << rCase.m_szName;
			// count is used because indexing with [] would create the entry that must not exist.
			EXPECT_EQ(m_oStorage.m_mapFiles.count(SaveLoadSKU::BAD_FILE_NAME), 0u) << rCase.m_szName;
			continue;
		}
		EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED) << rCase.m_szName;
		// A refused file must not touch the live save, so the check has to happen before anything
		// is copied into it.
		EXPECT_EQ(BufferOf(oLive), vecBefore) << rCase.m_szName;
		EXPECT_EQ(m_oStorage.m_mapFiles.count(SaveLoadSKU::SAVE_FILE_NAME), 0u) << rCase.m_szName;
		// The bytes are kept under the second name as they were. Had the rename not happened, []
		// would give an empty vector and the comparison would fail.
		EXPECT_EQ(m_oStorage.m_mapFiles[SaveLoadSKU::BAD_FILE_NAME], rCase.m_vecFile) << rCase.m_szName;
	}
}

TEST_F(SaveLoadTest, ALoadedImageHasItsCameraSpeedClamped)
{
	EnSaveData oOnDisk;
	oOnDisk.GetOptions()->m_fCameraSpeed = 3.0f;
	oOnDisk.WriteHeader();
	// The sum is taken with 3.0f in place, so the image passes validation and the out-of-range
	// speed is cut to 1.0f after loading rather than causing a refusal.
	oOnDisk.GetSaveData()->m_uiChecksum = oOnDisk.CalculateChecksum();
	m_oStorage.m_mapFiles[SaveLoadSKU::SAVE_FILE_NAME] = BufferOf(oOnDisk);
	SaveLoadSKU oSaveLoad(&m_oSave);
	oSaveLoad.Load(0);
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);
	EXPECT_EQ(m_oSave.GetOptions()->m_fCameraSpeed, 1.0f);
}

// The store's own storage, with a "-devsavedir" folder when one is given.
class SaveLoadDiskTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_strFolder = UniqueTempFileName("saves");
		// Leftovers of an earlier run under the same name would break the tests that expect an
		// empty folder.
		std::filesystem::remove_all(m_strFolder);
		std::filesystem::create_directory(m_strFolder);
	}
	void TearDown() override
	{
		// The command line setting outlives the fixture, so it is withdrawn before its folder is
		// deleted; later tests would otherwise save into a missing folder.
		UseFolder(TFALSE);
		std::filesystem::remove_all(m_strFolder);
	}

	void UseFolder(TBOOL a_bUse)
	{
		const TCHAR* aszArgs[] = {"gobbix", "-devsavedir", m_strFolder.c_str()};
		// Three arguments pass the option with its folder; a count of one passes the program name
		// alone and so no save folder.
		SteamManager::ReadCommandLine(a_bUse ? 3 : 1, aszArgs);
	}
	// No "-devsavedir": the user's data folder, inside the test's folder.
	void UseUserFolder()
	{
		UseFolder(TFALSE);
		m_oEnvironment.Set("XDG_DATA_HOME", (m_strFolder + "/data").c_str());
		// The game adds its own folder name below XDG_DATA_HOME, and this must match it.
		m_strFilesFolder = m_strFolder + "/data/gobbix";
	}
	std::string PathOf(const char* a_szName) const
	{
		// m_strFilesFolder is empty unless UseUserFolder was called, and then the files are looked
		// for directly in the test's folder.
		return (m_strFilesFolder.empty() ? m_strFolder : m_strFilesFolder) + "/" + a_szName;
	}
	void WriteFile(const char* a_szName, const Bytes& a_rBytes) const
	{
		std::ofstream(PathOf(a_szName), std::ios::binary)
		    .write(reinterpret_cast<const char*>(a_rBytes.data()), std::streamsize(a_rBytes.size()));
	}
	Bytes ReadFile(const char* a_szName) const
	{
		std::ifstream oFile(PathOf(a_szName), std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
	}
	TBOOL Exists(const char* a_szName) const { return std::filesystem::exists(PathOf(a_szName)); }

	std::string m_strFolder;
	std::string m_strFilesFolder;
	ScopedEnvironment m_oEnvironment;
	EnSaveData m_oSave;
};

TEST_F(SaveLoadDiskTest, WithoutStorageEveryOperationFails)
{
	UseFolder(TFALSE);
	// The user's data folder is found through XDG_DATA_HOME or else HOME, so both have to go
	// before no place is left to save.
	m_oEnvironment.Set("XDG_DATA_HOME", nullptr);
	m_oEnvironment.Set("HOME", nullptr);
	SaveLoadSKU oSaveLoad(&m_oSave);
	const Bytes vecBefore = BufferOf(m_oSave);
	oSaveLoad.LoadAtStart();
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED);
	oSaveLoad.Save(0);
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED);
	// A failed save leaves nothing behind in the test's folder either.
	EXPECT_TRUE(std::filesystem::is_empty(m_strFolder));
}

TEST_F(SaveLoadDiskTest, SavesAndLoadsThroughTheFolder)
{
	UseFolder(TTRUE);
	SaveLoadSKU oSaveLoad(&m_oSave);
	oSaveLoad.LoadAtStart();
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED) << "no file yet";
	// A missing file also gives RESULT_FAILED, but there is nothing to set aside, so no bad file
	// appears.
	EXPECT_FALSE(Exists(SaveLoadSKU::BAD_FILE_NAME));

	const Bytes vecImage = MakeImage(m_oSave);
	oSaveLoad.Save(0);
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);
	EXPECT_EQ(ReadFile(SaveLoadSKU::SAVE_FILE_NAME), vecImage);
	// The image is first written under this temporary name; after a successful save it must be
	// gone.
	EXPECT_FALSE(Exists("SaveData.dat.tmp"));

	// Clearing the live save first means that the equality below can only come from the file.
	m_oSave.Reset();
	oSaveLoad.LoadAtStart();
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);
	EXPECT_EQ(BufferOf(m_oSave), vecImage);
}

// With neither a "-devsavedir" folder nor the store, the user's data folder keeps the file: made
// at the first save, for the user alone; a refused file is set aside there too.
TEST_F(SaveLoadDiskTest, WithoutASaveFolderTheUsersDataFolderKeepsTheFile)
{
	UseUserFolder();
	SaveLoadSKU oSaveLoad(&m_oSave);
	oSaveLoad.LoadAtStart();
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED) << "no file yet";
	EXPECT_FALSE(std::filesystem::exists(m_strFilesFolder)) << "a load makes no folder";

	const Bytes vecImage = MakeImage(m_oSave);
	oSaveLoad.Save(0);
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);
	EXPECT_EQ(ReadFile(SaveLoadSKU::SAVE_FILE_NAME), vecImage);
	// Only the owner may read, write or enter the folder (mode 0700).
	EXPECT_EQ(std::filesystem::status(m_strFilesFolder).permissions(), std::filesystem::perms::owner_all);
	m_oSave.Reset();
	oSaveLoad.LoadAtStart();
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_OK);
	EXPECT_EQ(BufferOf(m_oSave), vecImage);

	// 100 bytes are far short of the 3208 of an image, so the load refuses them.
	WriteFile(SaveLoadSKU::SAVE_FILE_NAME, Bytes(100, 0x55));
	oSaveLoad.LoadAtStart();
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED);
	EXPECT_EQ(ReadFile(SaveLoadSKU::BAD_FILE_NAME), Bytes(100, 0x55));
	EXPECT_FALSE(Exists(SaveLoadSKU::SAVE_FILE_NAME));
}

TEST_F(SaveLoadDiskTest, ARefusedFileIsRenamedAside)
{
	UseFolder(TTRUE);
	EnSaveData oOnDisk;
	Bytes vecFile = MakeImage(oOnDisk);
	// The first 3208 bytes are a valid image, followed by filler up to 5000. A loader that looked
	// only at what it had read would accept it.
	vecFile.resize(5000, 0x77);
	WriteFile(SaveLoadSKU::SAVE_FILE_NAME, vecFile);
	const Bytes vecBefore = BufferOf(m_oSave);
	SaveLoadSKU oSaveLoad(&m_oSave);
	oSaveLoad.LoadAtStart();
	oSaveLoad.Update(0.016f);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED);
	EXPECT_EQ(BufferOf(m_oSave), vecBefore);
	EXPECT_FALSE(Exists(SaveLoadSKU::SAVE_FILE_NAME));
	EXPECT_EQ(ReadFile(SaveLoadSKU::BAD_FILE_NAME), vecFile) << "the whole file, not what was read";
}

// A file system that refuses to grow a file past 1000 bytes: the write fails part way.
void SaveWithTheFileSizeLimited(EnSaveData* a_pSave)
{
	// By default this signal ends the process when a write passes the limit. Ignored, the write
	// returns an error and the save code gets to handle it.
	signal(SIGXFSZ, SIG_IGN);
	// An image is 3208 bytes, so the write stops after 1000. The hard limit is lowered too and an
	// ordinary process cannot raise it again, which is why this function must run in a process of
	// its own.
	const rlimit oLimit = {1000, 1000};
	setrlimit(RLIMIT_FSIZE, &oLimit);
	SaveLoadSKU oSaveLoad(a_pSave);
	oSaveLoad.Save(0);
	oSaveLoad.Update(0.016f);
	// The result is handed to the parent as the exit code, 0 for the expected failure. _exit
	// leaves at once, without running destructors or exit handlers.
	_exit(oSaveLoad.GetResult() == SaveLoad::RESULT_FAILED ? 0 : 1);
}

TEST_F(SaveLoadDiskTest, AFailedWriteKeepsTheOldFile)
{
	UseFolder(TTRUE);
	EnSaveData oOld;
	const Bytes vecOld = MakeImage(oOld);
	WriteFile(SaveLoadSKU::SAVE_FILE_NAME, vecOld);
	m_oSave.GetSlot(0)->m_bUsedSlot = 1;
	// EXPECT_EXIT runs the save in a child process, so the size limit and the ignored signal do
	// not reach the other tests. The folder on disk is shared, so the parent can look at what the
	// child left.
	EXPECT_EXIT(SaveWithTheFileSizeLimited(&m_oSave), testing::ExitedWithCode(0), "");
	EXPECT_EQ(ReadFile(SaveLoadSKU::SAVE_FILE_NAME), vecOld);
	EXPECT_FALSE(Exists("SaveData.dat.tmp"));
}

// Whole files through the engine's file manager.
class EnSaveDataFileTest : public testing::Test
{
protected:
	// A file manager is made only when none exists, and the flag makes TearDown destroy only one
	// that was made here.
	void SetUp() override { m_bOwnFileManager = !Varen::TFileManager::IsSingletonCreated() && Varen::TFileManager::Create(); }
	void TearDown() override
	{
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
	}

	bool m_bOwnFileManager = false;
};

TEST_F(EnSaveDataFileTest, ReadFileReturnsNothingForAMissingFile)
{
	// The start value is not zero, so the 0 expected below must have been written by ReadFile.
	TUINT32 uiSize = 123;
	// A missing file raises an assertion as well as returning null; the capture takes it so that
	// the test can go on and check its text.
	AssertCapture oCapture;
	EXPECT_EQ(EnSaveData::ReadFile(("abs:" + UniqueTempFileName("no_such_save.dat")).c_str(), &uiSize), nullptr);
	EXPECT_EQ(uiSize, 0u);
	EXPECT_TRUE(oCapture.Saw("TNULL != pFile"));
}

TEST_F(EnSaveDataFileTest, ReadFileReadsAWholeFile)
{
	const std::string strPath = UniqueTempFileName("read_save.dat");
	const Bytes vecBytes = {1, 2, 3, 4, 5};
	std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(vecBytes.data()), 5);
	TUINT32 uiSize = 0;
	TUINT8* pBuffer = EnSaveData::ReadFile(("abs:" + strPath).c_str(), &uiSize);
	ASSERT_NE(pBuffer, nullptr);
	EXPECT_EQ(Bytes(pBuffer, pBuffer + uiSize), vecBytes);
	// The buffer comes back aligned to 32 bytes.
	EXPECT_EQ(reinterpret_cast<TUINTPTR>(pBuffer) % 32, 0u);
	// The caller owns the buffer and must give it back through TMemory, not delete or free.
	Varen::TMemory::Free(pBuffer);
	std::filesystem::remove(strPath);
}

} // namespace
} // namespace VarenTest
