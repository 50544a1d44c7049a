/*
 * Drives the Steam manager against a fake Steam library, or against none, and checks what reaches
 * the library, the log and the disk. Start brings up the fake first and the manager after it, and
 * TearDown removes them in the opposite order. Saves take one of three routes: the store's remote
 * storage, the folder given by "-devsavedir", or the user's data folder. The parsed command line
 * and the recorded callback codes are static state, so the tests reset them around each use.
 * Further cases cover language selection, achievement names, crash dumps and the loader's log
 * lines.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/App/AAchievements.h"
#include "game/Main/SteamManager.h"
#include "tests/platform/steam/FakeSteam.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using VarenTest::FakeSteam;
using VarenTest::ScopedEnvironment;
using VarenTest::TextCapture;

constexpr uint64_t THIS_GAME = SteamManager::STORE_APP_ID;
const char* const SAVE_NAME = "SaveData.dat";

// A file that cannot be opened reads as an empty string, so this cannot tell a missing file from
// an empty one. Tests that care ask std::filesystem::exists.
std::string ReadWhole(const std::string& a_strPath)
{
	std::ifstream oFile(a_strPath, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::string& a_strPath, const std::string& a_strData)
{
	// The stream is a temporary that is closed at the end of the statement, so the whole file is
	// on disk when the function returns.
	std::ofstream(a_strPath, std::ios::binary | std::ios::trunc) << a_strData;
}

// Reads the program's arguments for one case and forgets them after it.
class CommandLine
{
public:
	explicit CommandLine(std::vector<std::string> a_vecArguments) : m_vecArguments(std::move(a_vecArguments))
	{
		// Arguments start at index 1, as in main, so the program's name goes in front. The strings
		// are held in the member while vecArgv points at them, which keeps their text alive for as
		// long as the object exists.
		m_vecArguments.insert(m_vecArguments.begin(), "gobbix");
		std::vector<const char*> vecArgv;
		for (const std::string& rArgument : m_vecArguments) vecArgv.push_back(rArgument.c_str());
		SteamManager::ReadCommandLine(int(vecArgv.size()), vecArgv.data());
	}
	// Reading zero arguments clears the switches again. Without this a "-devsavedir" or "-locale"
	// would carry over into the next test.
	~CommandLine() { SteamManager::ReadCommandLine(0, nullptr); }

private:
	std::vector<std::string> m_vecArguments;
};

// The manager over the fake library (or none), destroyed before the library goes.
class SteamManagerTest : public testing::Test
{
protected:
	// A null variant means that no library is found, yet the fake object still exists and supplies
	// a temporary storage folder. The game id is the one the fake puts in its stats answers.
	void Start(const char* a_szVariant, uint64_t a_uiGameID = THIS_GAME)
	{
		m_pSteam = std::make_unique<FakeSteam>(a_szVariant, a_uiGameID);
		SteamManager::Create();
	}
	// Has to cope with a manager that is already gone: one test calls this by hand in a loop and
	// another destroys the manager itself, and gtest still runs it afterwards.
	void TearDown() override
	{
		SteamManager::Destroy();
		m_pSteam.reset();
	}
	SteamManager* Manager() { return SteamManager::GetInstance(); }
	// Looks up an export of the fake by name. F is whatever the caller writes, so it must match
	// the export's real signature, and Start must have run before.
	template <typename F>
	F Fake(const char* a_szExport)
	{
		return m_pSteam->Get<F>(a_szExport);
	}
	// The fake's remote storage and the "-devsavedir" tests share this folder, so one path serves
	// to inspect or prepare the file for both.
	std::string StoragePath() const { return m_pSteam->GetStorageFolder() + "/" + SAVE_NAME; }

	std::unique_ptr<FakeSteam> m_pSteam;
};

// The storage callback is a plain function that gets nothing but the code, so the codes are
// gathered in a static list. It survives from test to test and has to be cleared before use.
std::vector<TINT> s_vecCallbackCodes;
void RecordCode(TINT a_iCode)
{
	s_vecCallbackCodes.push_back(a_iCode);
}

// Without the store's remote storage, files go to the "-devsavedir" folder when one is given,
// else to the user's data folder; with neither, a write fails and says why.
TEST_F(SteamManagerTest, WithoutTheLibraryTheGameRunsButSendsNothingAndStoresInAFolder)
{
	TextCapture oText;
	Start(nullptr);
	// A missing library does not count as a failure: Init still returns true, unlike the case of a
	// library that is present but refuses to start.
	EXPECT_TRUE(Manager()->Init());
	EXPECT_TRUE(oText.Has("Steam initialization: libvarensteam.so not available, running without Steam"));
	EXPECT_FALSE(Manager()->SetAchievement(SteamManager::GetAchievementName(0)));
	EXPECT_EQ(GetSteamLanguage(), nullptr);
	EXPECT_EQ(GetGameLanguage(), 0);

	ScopedEnvironment oEnvironment;
	// Both variables have to go, since either one is enough to give a folder for saves.
	oEnvironment.Set("XDG_DATA_HOME", nullptr);
	oEnvironment.Set("HOME", nullptr);
	char acData[4] = {'K', 'Z', 1, 2};
	s_vecCallbackCodes.clear();
	EXPECT_FALSE(SteamManager::StorageOperation(SteamManager::STORAGE_Write, SAVE_NAME, acData, 4, &RecordCode));
	EXPECT_EQ(s_vecCallbackCodes, std::vector<TINT>{SteamManager::STORAGE_RESULT_FAILED});
	EXPECT_TRUE(oText.Has("Save file SaveData.dat could not be written: no folder for saves (neither XDG_DATA_HOME nor "
	                      "HOME is set)"));
	EXPECT_EQ(SteamManager::GetFileFolder(), nullptr);
	SteamManager::LogFileStorage();
	EXPECT_TRUE(oText.Has("Saves cannot be kept: no folder for saves"));

	const std::string strDataHome = m_pSteam->GetStorageFolder() + "/data";
	const std::string strUserFolder = strDataHome + "/gobbix";
	oEnvironment.Set("XDG_DATA_HOME", strDataHome.c_str());
	EXPECT_STREQ(SteamManager::GetFileFolder(), strUserFolder.c_str());
	// The test never creates the data folder, so the write can succeed only if the manager makes
	// the missing folders on its way.
	EXPECT_TRUE(SteamManager::StorageOperation(SteamManager::STORAGE_Write, SAVE_NAME, acData, 4, &RecordCode));
	EXPECT_EQ(ReadWhole(strUserFolder + "/" + SAVE_NAME), std::string(acData, 4));
	EXPECT_TRUE(oText.Has("[savedir] write " + strUserFolder + "/" + SAVE_NAME + " (4 bytes): 0"));
	SteamManager::LogFileStorage();
	EXPECT_TRUE(oText.Has("Saves are kept in " + strUserFolder));

	// The switch takes over from XDG_DATA_HOME, which is still set. Its trailing slash is dropped,
	// or the paths expected in the log below would hold a double one.
	CommandLine oArguments({"-devsavedir", m_pSteam->GetStorageFolder() + "/"});
	EXPECT_TRUE(SteamManager::StorageOperation(SteamManager::STORAGE_Write, SAVE_NAME, acData, 4, &RecordCode));
	EXPECT_EQ(s_vecCallbackCodes.back(), SteamManager::STORAGE_RESULT_OK);
	EXPECT_EQ(ReadWhole(StoragePath()), std::string(acData, 4));
	EXPECT_TRUE(oText.Has("[devsavedir] write " + StoragePath() + " (4 bytes): 0"));
	EXPECT_EQ(SteamManager::GetFileFolder(), m_pSteam->GetStorageFolder());
	SteamManager::LogFileStorage();
	EXPECT_TRUE(oText.Has("Saves are kept in " + m_pSteam->GetStorageFolder() + " (-devsavedir)"));
}

TEST_F(SteamManagerTest, InitLogsTheBuildAndAsksForTheStats)
{
	TextCapture oText;
	Start("full");
	Fake<void (*)(int32_t)>("FakeSteam_SetBuildID")(4321);
	EXPECT_TRUE(Manager()->Init());
	EXPECT_TRUE(oText.Has("Steam Initialized (BuildID = 4321)"));

	// While the user is logged off, the request for stats is turned down at once.
	Fake<void (*)(bool)>("FakeSteam_SetLoggedOn")(false);
	EXPECT_FALSE(Manager()->RequestCurrentStats());
	// Here the library is loaded but its own start fails. That makes Init return false and log one
	// warning.
	Fake<void (*)(bool)>("FakeSteam_SetInitResult")(false);
	EXPECT_FALSE(Manager()->Init());
	EXPECT_EQ(oText.LogCount(Varen::TUtil::LOGLEVEL_WARNING, "Steam initialization: SteamAPI_Init() failed"), 1u);
}

TEST_F(SteamManagerTest, AnAchievementBeforeTheStatsArriveIsDroppedNotQueued)
{
	Start("full");
	auto fnHas = Fake<bool (*)(const char*)>("FakeSteam_HasAchievement");
	const char* szName = SteamManager::GetAchievementName(21);
	ASSERT_TRUE(Manager()->Init());
	// The answer is queued in the library until the callbacks run.
	EXPECT_FALSE(Manager()->SetAchievement(szName));
	// Running the callbacks delivers the stats. The early request stays lost even so, and a caller
	// has to set the achievement again once HasReceivedStats is true.
	Steam::RunCallbacks();
	EXPECT_TRUE(Manager()->HasReceivedStats());
	EXPECT_FALSE(fnHas(szName));

	EXPECT_TRUE(Manager()->SetAchievement(szName));
	EXPECT_TRUE(fnHas(szName));
	EXPECT_TRUE(Manager()->ClearAchievement(szName));
	EXPECT_FALSE(fnHas(szName));
}

TEST_F(SteamManagerTest, StatsCallbacksOfOtherGamesAreIgnoredAndFailuresReported)
{
	struct Case
	{
		const char* m_szName;
		uint64_t m_uiGameID;
		int32_t m_iResult;
		bool m_bReceived;
		const char* m_szText;
	};
	// A failed answer for this game still counts as received, so achievements are not blocked by
	// it. The ids are compared over all 64 bits: the last case has this game's lower half with bit
	// 32 set as well, and is ignored like a different game.
	const Case aCases[] = {
	    {"this game", THIS_GAME, STEAMRESULT_OK, true, "Received stats and achievements from Steam"},
	    {"this game, failed", THIS_GAME, STEAMRESULT_Fail, true, "SteamManager: RequestStats - failed, 2"},
	    {"another game", THIS_GAME + 1, STEAMRESULT_OK, false, nullptr},
	    {"upper half set", THIS_GAME | (uint64_t(1) << 32), STEAMRESULT_OK, false, nullptr},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		TextCapture oText;
		Start("full", rCase.m_uiGameID);
		// No separate request is made here: Init followed by RunCallbacks is enough to bring the
		// answer, so the result has to be chosen before both.
		Fake<void (*)(int32_t)>("FakeSteam_SetResult")(rCase.m_iResult);
		Manager()->Init();
		Steam::RunCallbacks();
		EXPECT_EQ(Manager()->HasReceivedStats(), rCase.m_bReceived);
		if (rCase.m_szText != nullptr) {
			EXPECT_TRUE(oText.Has(rCase.m_szText));
		}
		// A failure reaches the log; the tracing of a success goes to the debug output only.
		EXPECT_EQ(oText.LogCount(Varen::TUtil::LOGLEVEL_WARNING, "failed"), rCase.m_iResult != STEAMRESULT_OK ? 1u : 0u);
		// With the forced failure taken back, the outcome of SetAchievement depends on whether the
		// stats were accepted and not on the fake's result.
		Fake<void (*)(int32_t)>("FakeSteam_SetResult")(STEAMRESULT_OK);
		EXPECT_EQ(Manager()->SetAchievement(SteamManager::GetAchievementName(0)), rCase.m_bReceived);
		// Ends this round's manager and library so that the next Start can create new ones.
		TearDown();
	}
}

TEST_F(SteamManagerTest, RemoteStorageGivesTheResultCodes)
{
	Start("full");
	// The store's storage keeps its place before the user's data folder.
	ScopedEnvironment oEnvironment;
	const std::string strDataHome = m_pSteam->GetStorageFolder() + "/data";
	oEnvironment.Set("XDG_DATA_HOME", strDataHome.c_str());
	// With remote storage in use there is no folder to name, although XDG_DATA_HOME is set.
	EXPECT_EQ(SteamManager::GetFileFolder(), nullptr);
	s_vecCallbackCodes.clear();
	char acWritten[3] = {1, 2, 3};
	char acRead[8] = {};
	TINT iBytes = -1;
	// Reading a file that does not exist also writes the byte count: it goes from -1 to 0, so a
	// caller never sees a stale number.
	EXPECT_FALSE(SteamManager::StorageOperation(SteamManager::STORAGE_Read, SAVE_NAME, acRead, 8, &RecordCode, &iBytes));
	EXPECT_EQ(iBytes, 0);
	EXPECT_TRUE(SteamManager::StorageOperation(SteamManager::STORAGE_Write, SAVE_NAME, acWritten, 3, &RecordCode));
	EXPECT_TRUE(SteamManager::StorageOperation(SteamManager::STORAGE_Read, SAVE_NAME, acRead, 8, &RecordCode, &iBytes));
	EXPECT_EQ(iBytes, 3);
	EXPECT_EQ(std::string(acRead, 3), std::string(acWritten, 3));
	EXPECT_FALSE(std::filesystem::exists(strDataHome));
	// Empties the stored file from outside. An empty save is reported as FAILED, whereas an absent
	// one is MISSING.
	WriteWhole(StoragePath(), "");
	EXPECT_FALSE(SteamManager::StorageOperation(SteamManager::STORAGE_Read, SAVE_NAME, acRead, 8, &RecordCode));
	// The value 2 is neither the read nor the write operation. It is refused, but the callback
	// still gets a code.
	EXPECT_FALSE(SteamManager::StorageOperation(SteamManager::StorageOp(2), SAVE_NAME, acRead, 8, &RecordCode));
	// Without a pipe the store keeps nothing: the user's data folder takes the file.
	Fake<void (*)(int32_t)>("FakeSteam_SetPipe")(0);
	EXPECT_TRUE(SteamManager::StorageOperation(SteamManager::STORAGE_Write, SAVE_NAME, acWritten, 3, &RecordCode));
	EXPECT_EQ(ReadWhole(strDataHome + "/gobbix/" + SAVE_NAME), std::string(acWritten, 3));
	// One code for each of the six calls in order: the missing read, the write, the good read, the
	// empty read, the unknown operation and the write that went to the user's data folder.
	const std::vector<TINT> vecExpected = {SteamManager::STORAGE_RESULT_MISSING, SteamManager::STORAGE_RESULT_OK,
	                                       SteamManager::STORAGE_RESULT_OK,      SteamManager::STORAGE_RESULT_FAILED,
	                                       SteamManager::STORAGE_RESULT_FAILED,  SteamManager::STORAGE_RESULT_OK};
	EXPECT_EQ(s_vecCallbackCodes, vecExpected);
}

TEST_F(SteamManagerTest, DevSaveDirFilesReadAndReplaceWhole)
{
	Start(nullptr);
	const std::string strFolder = m_pSteam->GetStorageFolder();
	// Calls the folder layer directly, which returns its result code instead of passing it to a
	// callback. The folder is given without a trailing separator.
	auto fnOperation = [&strFolder](SteamManager::StorageOp a_eOp, const char* a_szName, char* a_pData, TINT a_iSize,
	                                TINT* a_piBytes = nullptr) {
		return SteamManager::DevSaveDirFileOperation(strFolder.c_str(), a_eOp, a_szName, a_pData, a_iSize, a_piBytes);
	};
	char acRead[8] = {};
	TINT iBytes = -1;
	EXPECT_EQ(fnOperation(SteamManager::STORAGE_Read, SAVE_NAME, acRead, 8, &iBytes), SteamManager::STORAGE_RESULT_MISSING);
	WriteWhole(StoragePath(), "");
	EXPECT_EQ(fnOperation(SteamManager::STORAGE_Read, SAVE_NAME, acRead, 8), SteamManager::STORAGE_RESULT_FAILED);
	// These 24 characters are longer than the 5 that replace them, so a write that did not replace
	// the whole file would leave an old tail behind "fresh".
	WriteWhole(StoragePath(), "an older and longer save");
	char acNew[5] = {'f', 'r', 'e', 's', 'h'};
	EXPECT_EQ(fnOperation(SteamManager::STORAGE_Write, SAVE_NAME, acNew, 5), SteamManager::STORAGE_RESULT_OK);
	EXPECT_EQ(ReadWhole(StoragePath()), "fresh");
	// The temporary name beside the save must not outlive a successful write.
	EXPECT_FALSE(std::filesystem::exists(StoragePath() + ".tmp"));
	// At most the given size is read.
	EXPECT_EQ(fnOperation(SteamManager::STORAGE_Read, SAVE_NAME, acRead, 3, &iBytes), SteamManager::STORAGE_RESULT_OK);
	EXPECT_EQ(iBytes, 3);
	EXPECT_EQ(std::string(acRead, 3), "fre");

	// A path that does not fit is refused, not cut to another file's name.
	const std::string strLongName(PATH_MAX, 'n');
	EXPECT_EQ(fnOperation(SteamManager::STORAGE_Write, strLongName.c_str(), acNew, 5), SteamManager::STORAGE_RESULT_FAILED);
}

TEST_F(SteamManagerTest, AWriteThatFailsHalfwayKeepsTheOldFile)
{
	Start(nullptr);
	const std::string strFolder = m_pSteam->GetStorageFolder();
	const std::string strOld(64, 'o');
	WriteWhole(StoragePath(), strOld);
	// The child's file size limit makes the write fail after 32 bytes.
	auto fnWriteOverLimit = [&strFolder]() {
		// By default this signal ends the process when the size limit is passed. Ignored, it lets
		// the write return an error that the manager can handle.
		signal(SIGXFSZ, SIG_IGN);
		rlimit oLimit{32, 32};
		setrlimit(RLIMIT_FSIZE, &oLimit);
		std::string strNew(100, 'n');
		TINT iResult = SteamManager::DevSaveDirFileOperation(strFolder.c_str(), SteamManager::STORAGE_Write, SAVE_NAME,
		                                                     strNew.data(), TINT(strNew.size()));
		// _exit leaves the child at once, without destructors or exit handlers running on its
		// copies of the parent's objects. Code 0 stands for the expected FAILED result.
		_exit(iResult == SteamManager::STORAGE_RESULT_FAILED ? 0 : 1);
	};
	// Runs in a child process because the limit is set for a whole process and would otherwise hit
	// the later tests too.
	EXPECT_EXIT(fnWriteOverLimit(), testing::ExitedWithCode(0), "");
	// All 64 old bytes are still there, so the 100 new ones were never written over the save
	// itself, and the unfinished temporary file is gone as well.
	EXPECT_EQ(ReadWhole(StoragePath()), strOld);
	EXPECT_FALSE(std::filesystem::exists(StoragePath() + ".tmp"));
}

TEST(SteamDevSaveDirTest, RawCommandLineParser)
{
	struct Case
	{
		const char* m_szLine;
		const char* m_szFolder; // null: no folder
	};
	// A quoted folder ends at the next quote, even right after a backslash, or at the end of the
	// line if none follows. An unquoted one keeps inner spaces and ends before the next " -", so
	// "D:\a b -x" gives "D:\a b". Blanks in front and separators at the end are dropped, and if
	// nothing remains there is no folder.
	const Case aCases[] = {
	    {"gobbix -devsavedir \"C:\\Saves\\\" -mute", "C:\\Saves"},
	    {"gobbix -devsavedir D:\\a b -x", "D:\\a b"},
	    {"gobbix -devsavedir \t Saves/", "Saves"},
	    {"gobbix -devsavedir \"Open quote", "Open quote"},
	    {"gobbix -devsavedir \"\\\\\" -mute", nullptr},
	    {"gobbix -mute", nullptr},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLine);
		char szFolder[260] = "unchanged";
		EXPECT_EQ(SteamManager::ParseDevSaveDir(rCase.m_szLine, szFolder, sizeof(szFolder)), rCase.m_szFolder != nullptr);
		if (rCase.m_szFolder != nullptr) {
			EXPECT_STREQ(szFolder, rCase.m_szFolder);
		}
	}
	// 260 characters do not fit in 260 with the terminator: refused, not cut.
	const std::string strLine = "-devsavedir " + std::string(260, 'a');
	char szFolder[260];
	EXPECT_FALSE(SteamManager::ParseDevSaveDir(strLine.c_str(), szFolder, sizeof(szFolder)));
}

TEST(SteamDevSaveDirTest, ArgumentsGiveTheFolderWithoutTrailingSeparators)
{
	{
		// Both the trailing space and the slash before it are removed, leaving "Saves". The braces
		// end the object's life, so the check after them sees the switch cleared.
		CommandLine oArguments({"-devsavedir", "Saves/ "});
		EXPECT_STREQ(SteamManager::GetDevSaveDir(), "Saves");
	}
	EXPECT_EQ(SteamManager::GetDevSaveDir(), nullptr);
	{
		// Nothing but separators leaves an empty name, which counts as no folder given.
		CommandLine oArguments({"-devsavedir", "//"});
		EXPECT_EQ(SteamManager::GetDevSaveDir(), nullptr);
	}
	TextCapture oText;
	CommandLine oArguments({"-devsavedir", std::string(PATH_MAX, 'a')});
	EXPECT_EQ(SteamManager::GetDevSaveDir(), nullptr);
	EXPECT_TRUE(oText.Has("[devsavedir] folder longer than"));
}

TEST_F(SteamManagerTest, GameLanguageFromTheLocaleSwitchOrTheStore)
{
	struct Case
	{
		const char* m_szLocale; // null: no switch
		const char* m_szSteam;  // null: no library
		TINT m_iLanguage;
		bool m_bJapanese;
		bool m_bKorean;
		bool m_bChinese;
	};
	// The switch goes before the store's language. An unknown switch such as "xx" gives 0 even
	// when the store says Japanese, but an empty one counts as absent and the store decides. Store
	// names match in upper case too, and an unknown one gives 0.
	const Case aCases[] = {
	    {nullptr, nullptr, 0, false, false, false},     {nullptr, "FRENCH", 7, false, false, false},
	    {nullptr, "koreana", 13, false, true, false},   {nullptr, "schinese", 15, false, false, true},
	    {nullptr, "klingon", 0, false, false, false},   {"ja", "koreana", 12, true, false, false},
	    {"nn_NO", nullptr, 9, false, false, false},     {"pt-BR", "english", 14, false, false, false},
	    {"xx", "japanese", 0, false, false, false},     {"", "japanese", 12, true, false, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(std::string(rCase.m_szLocale ? rCase.m_szLocale : "-") + " / " + (rCase.m_szSteam ? rCase.m_szSteam : "-"));
		// No manager is created in this loop: the language functions need just the library and the
		// command line.
		FakeSteam oSteam(rCase.m_szSteam != nullptr ? "full" : nullptr, THIS_GAME);
		if (rCase.m_szSteam != nullptr) oSteam.Get<void (*)(const char*)>("FakeSteam_SetLanguage")(rCase.m_szSteam);
		std::vector<std::string> vecArguments;
		if (rCase.m_szLocale != nullptr) vecArguments = {"-locale", rCase.m_szLocale};
		CommandLine oArguments(vecArguments);
		EXPECT_EQ(GetGameLanguage(), rCase.m_iLanguage);
		EXPECT_EQ(IsLanguageJapanese(), rCase.m_bJapanese);
		EXPECT_EQ(IsLanguageKorean(), rCase.m_bKorean);
		EXPECT_EQ(IsLanguageSimplifiedChinese(), rCase.m_bChinese);
	}
}

// Only French and Spanish have numbers of their own here; null and the other names tried give 0,
// the same as English.
TEST(SteamLanguageTest, ThreeLanguageNumberingIsItsOwn)
{
	EXPECT_EQ(GetLanguageFromSteamName3(nullptr), 0);
	EXPECT_EQ(GetLanguageFromSteamName3("english"), 0);
	EXPECT_EQ(GetLanguageFromSteamName3("french"), 1);
	EXPECT_EQ(GetLanguageFromSteamName3("spanish"), 2);
	EXPECT_EQ(GetLanguageFromSteamName3("german"), 0);
	// The locale manager's ids differ for the same names.
	EXPECT_EQ(GetLanguageFromSteamName("french"), 7);
	EXPECT_EQ(GetLanguageFromSteamName("spanish"), 5);
}

TEST(SteamAchievementNamesTest, TheAchievementsSendTheStoresNames)
{
	// The valid indices are 0 to 22. One step beyond either end gives null instead of a
	// neighbouring name.
	const std::pair<TINT, const char*> aCases[] = {
	    {0, "AchievementID_LastResortSavior"}, {10, "AchievementID_SPGold"}, {12, "AchievementID_100PercentPainted"},
	    {22, "AchievementID_Platinum"},         {23, nullptr},               {-1, nullptr},
	};
	for (const auto& [iIndex, szName] : aCases) {
		SCOPED_TRACE(iIndex);
		if (szName == nullptr) {
			EXPECT_EQ(AAchievements::GetIdentifier(iIndex), nullptr);
			continue;
		}
		ASSERT_NE(AAchievements::GetIdentifier(iIndex), nullptr);
		EXPECT_STREQ(AAchievements::GetIdentifier(iIndex), szName);
	}
}

TEST_F(SteamManagerTest, CrashDumpsReachTheLibrary)
{
	Start("full");
	// Init has not been called, and the second argument may be null. The signal number reaches the
	// library as the crash code.
	SteamManager::WriteCrashDump(SIGSEGV, nullptr);
	EXPECT_STREQ(Fake<const char* (*)()>("FakeSteam_GetCrashComment")(), "gobbix\n");
	EXPECT_EQ(Fake<uint32_t (*)()>("FakeSteam_GetCrashCode")(), uint32_t(SIGSEGV));
	EXPECT_EQ(Fake<int32_t (*)()>("FakeSteam_GetCrashDumps")(), 1);
}

// While the manager lives, the library loader's lines reach the engine log at their levels.
TEST(SteamManagerLogTest, TheLoaderLogsThroughTheManager)
{
	struct SteamManagerLogCase
	{
		const char* m_szVariant;
		TINT m_iLevel;
		std::vector<std::string> m_vecLines; // after the folder, for the absent library
	};
	// An absent library is normal and logged as information, while one that lacks an export gives
	// two warnings, the first naming the export.
	const SteamManagerLogCase kSteamManagerLogCases[] = {
	    {nullptr, Varen::TUtil::LOGLEVEL_INFO, {"/libvarensteam.so not found next to the executable, Steam isn't available\n"}},
	    {"missing_export", Varen::TUtil::LOGLEVEL_WARNING,
	     {"libvarensteam.so: export SteamAPI_WriteMiniDump missing", "libvarensteam.so misses exports, Steam isn't available\n"}},
	};
	for (const SteamManagerLogCase& rCase : kSteamManagerLogCases) {
		SCOPED_TRACE(rCase.m_szVariant != nullptr ? rCase.m_szVariant : "no library");
		VarenTest::LogCapture oLog;
		// The manager comes before the fake here, the reverse of Start, so that it is already
		// there to pass on the lines logged while the library is looked for.
		SteamManager::Create();
		auto pSteam = std::make_unique<FakeSteam>(rCase.m_szVariant, THIS_GAME);
		std::vector<std::string> vecExpected = rCase.m_vecLines;
		if (rCase.m_szVariant == nullptr) vecExpected[0] = pSteam->GetStorageFolder() + vecExpected[0];
		EXPECT_EQ(oLog.Messages(rCase.m_iLevel), vecExpected);
		// The total equals the number of lines at the expected level, so nothing was logged at
		// another level.
		EXPECT_EQ(oLog.Count(), vecExpected.size());
		SteamManager::Destroy();
		pSteam.reset();
	}
	VarenTest::LogCapture oLog;
	// The same absent library with no manager alive: the loader's line does not reach the log.
	FakeSteam oSteam(nullptr, THIS_GAME);
	EXPECT_EQ(oLog.Count(), 0u);
}

TEST_F(SteamManagerTest, OneInstanceWhoseCallbacksLeaveWithIt)
{
	Start("full");
	auto fnRegistered = Fake<int32_t (*)()>("FakeSteam_GetRegisteredCount");
	// The manager's three callbacks are registered by Create alone, before any Init.
	EXPECT_EQ(fnRegistered(), 3);
	SteamManager* pFirst = Manager();
	{
		// A second Create asserts and leaves the first instance in place. The capture has its own
		// scope so that it is gone before the next one starts.
		VarenTest::AssertCapture oCapture;
		SteamManager::Create();
		EXPECT_TRUE(oCapture.Saw("TFALSE"));
	}
	EXPECT_EQ(Manager(), pFirst);
	SteamManager::Destroy();
	EXPECT_EQ(fnRegistered(), 0);
	// Asking for the instance after Destroy asserts as well as returning null, so the capture has
	// to be in place before the call.
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(SteamManager::GetInstance(), nullptr);
	EXPECT_TRUE(oCapture.Saw("m_instance != NULL"));
}

} // namespace
