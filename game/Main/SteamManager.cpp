/*
 * Serves the game's saves, achievements, language choice and crash dumps on top of the store
 * library, and keeps working when that library is absent. ReadCommandLine fills file-level buffers
 * and flags that the static storage and language functions consult later, so it has to run before
 * them. Storage calls pick one place by availability: the command-line folder, then remote
 * storage, then the user's data folder. Achievement calls need the single instance made by Create,
 * and are turned down until a statistics callback for this game has set m_bStatsReceived. Language
 * queries let a forced locale outrank the store's language and fall back to English.
 */
#include "game/Main/SteamManager.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "game/MemoryCard/ASaveFolder.h"

SteamManager* SteamManager::m_instance = TNULL;

namespace {

using Varen::T2String8;
using Varen::TUtil;

// The position in this table is the achievement index that GetAchievementName takes, so reordering
// rows changes which achievement an index means. A row added here needs NUM_ACHIEVEMENTS raised
// too; a count above the number of rows would leave null names at the end.
const TCHAR* const s_aszAchievementNames[SteamManager::NUM_ACHIEVEMENTS] = {
    "AchievementID_LastResortSavior",
    "AchievementID_UptownSavior",
    "AchievementID_DowntownSavior",
    "AchievementID_TheTintraDamSavior",
    "AchievementID_PrismoorIslandSavior",
    "AchievementID_TheDocklandsSavior",
    "AchievementID_HangingGardensSavior",
    "AchievementID_TintraCityFunParkSavior",
    "AchievementID_GrymhallSavior",
    "AchievementID_LakeLumriaSavior",
    "AchievementID_SPGold",
    "AchievementID_SPAllGold",
    "AchievementID_100PercentPainted",
    "AchievementID_ChallengeKing",
    "AchievementID_SpeedKing",
    "AchievementID_PatternMaster",
    "AchievementID_NatureBoy",
    "AchievementID_Landmarker",
    "AchievementID_BillboardBuster",
    "AchievementID_UrbanLandscaper",
    "AchievementID_LumrinRescue",
    "AchievementID_Blimp",
    "AchievementID_Platinum",
};

// One row ties a language id to its two-letter code and its store name. The ids have gaps (1 and 6
// are not used), so the table is searched and not indexed by id.
struct Language
{
	TINT m_iId;
	const TCHAR* m_szCode;
	// Null in a row that only adds a second code for an id; the search by store name must skip
	// such a row before comparing.
	const TCHAR* m_szSteamName;
};

// Norwegian has a second code, "nn".
const Language s_aSteamManagerLanguages[] = {
    {0, "en", "english"},  {2, "nl", "dutch"},    {3, "de", "german"},    {4, "it", "italian"},
    {5, "es", "spanish"},  {7, "fr", "french"},   {8, "da", "danish"},    {9, "nb", "norwegian"},
    {9, "nn", TNULL},      {10, "sv", "swedish"}, {11, "fi", "finnish"},  {12, "ja", "japanese"},
    {13, "ko", "koreana"}, {14, "pt", "brazilian"}, {15, "zh", "schinese"},
};

// A file path of the "-devsavedir" folder, terminator included.
constexpr TINT DEVSAVEDIR_PATH_CAPACITY = PATH_MAX;
// Holds a usable folder only while s_bHasDevSaveDir is set; a text that trims to nothing leaves
// the flag false.
TCHAR s_szDevSaveDir[DEVSAVEDIR_PATH_CAPACITY];
TBOOL s_bHasDevSaveDir = TFALSE;
// Locale codes of more characters are cut, as their first two decide.
constexpr TINT LOCALE_TEXT_CAPACITY = 85;
TCHAR s_szForcedLocale[LOCALE_TEXT_CAPACITY];
// Kept apart from the text so that an empty "-locale" value still counts as given: GetForcedLocale
// then returns "" and not null.
TBOOL s_bHasForcedLocale = TFALSE;
// The user's data folder, looked up again at each use.
constexpr TINT USER_FOLDER_CAPACITY = PATH_MAX / 2;
// GetFileFolder hands out a pointer to this buffer, so a later lookup can overwrite a path that a
// caller still holds.
TCHAR s_szUserFolder[USER_FOLDER_CAPACITY];
// Tags of the log lines of the two folders' file operations.
constexpr const TCHAR* DEVSAVEDIR_LOG_TAG = "devsavedir";
constexpr const TCHAR* USER_FOLDER_LOG_TAG = "savedir";
constexpr const TCHAR* NO_FOLDER_REASON = "no folder for saves (neither XDG_DATA_HOME nor HOME is set)";

TBOOL IsBlank(TCHAR a_c)
{
	return a_c == ' ' || a_c == '\t';
}

TBOOL IsTrailingJunk(TCHAR a_c)
{
	return IsBlank(a_c) || a_c == '\\' || a_c == '/';
}

// Strips trailing blanks and separators in place; false when nothing is left.
TBOOL TrimFolder(TCHAR* a_szFolder)
{
	// Shortens from the end, and the length test keeps an empty text from being read before its
	// start. "/tmp/saves/ " becomes "/tmp/saves", while "/" is used up entirely and gives false.
	size_t uiLength = strlen(a_szFolder);
	while (uiLength > 0 && IsTrailingJunk(a_szFolder[uiLength - 1])) a_szFolder[--uiLength] = '\0';
	return uiLength > 0;
}

TINT FinishStorage(TINT a_iResult, SteamManager::t_StorageCallback a_fnCallback)
{
	if (a_fnCallback != TNULL) a_fnCallback(a_iResult);
	return a_iResult;
}

// Leaves *a_piBytes alone when the file is missing, and relies on StorageOperation having set it
// to 0 beforehand.
TINT RemoteStorageOperation(ISteamRemoteStorage* a_pStorage, SteamManager::StorageOp a_eOp, const TCHAR* a_szName,
                            void* a_pBuffer, TINT a_iSize, TINT* a_piBytes)
{
	if (a_eOp == SteamManager::STORAGE_Write) {
		TBOOL bWritten = a_pStorage->FileWrite(a_pStorage, a_szName, a_pBuffer, a_iSize);
		if (a_piBytes != TNULL) *a_piBytes = bWritten ? a_iSize : 0;
		return bWritten ? SteamManager::STORAGE_RESULT_OK : SteamManager::STORAGE_RESULT_FAILED;
	}
	if (a_eOp != SteamManager::STORAGE_Read) return SteamManager::STORAGE_RESULT_FAILED;
	// Asked first so that a file that was never written gives STORAGE_RESULT_MISSING (-4), apart
	// from a read that went wrong (-2).
	if (!a_pStorage->FileExists(a_pStorage, a_szName)) return SteamManager::STORAGE_RESULT_MISSING;
	TINT iRead = a_pStorage->FileRead(a_pStorage, a_szName, a_pBuffer, a_iSize);
	if (a_piBytes != TNULL) *a_piBytes = iRead > 0 ? iRead : 0;
	// A read of 0 bytes counts as failed, so an existing but empty file gives -2 and not -4.
	return iRead > 0 ? SteamManager::STORAGE_RESULT_OK : SteamManager::STORAGE_RESULT_FAILED;
}

// Null while there is no pipe to the store, which is what sends StorageOperation and GetFileFolder
// on to the user's data folder.
ISteamRemoteStorage* GetRemoteStorage()
{
	return Steam::GetHSteamPipe() != 0 ? Steam::GetSteamRemoteStorage() : TNULL;
}

// A store file kept in a folder; each call is logged with its tag, path, size and result code.
TINT FolderFileOperation(const TCHAR* a_szTag, const TCHAR* a_szFolder, SteamManager::StorageOp a_eOp,
                         const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize, TINT* a_piBytes)
{
	if (a_piBytes != TNULL) *a_piBytes = 0;
	// Stays the result when the operation is neither a write nor a read.
	TINT iResult = SteamManager::STORAGE_RESULT_FAILED;
	if (a_eOp == SteamManager::STORAGE_Write)
		iResult = ASaveFolder::Write(a_szFolder, a_szName, a_pBuffer, a_iSize, a_piBytes);
	else if (a_eOp == SteamManager::STORAGE_Read)
		iResult = ASaveFolder::Read(a_szFolder, a_szName, a_pBuffer, a_iSize, a_piBytes);
	TUtil::Log(TUtil::LOGLEVEL_INFO, "[%s] %s %.*s/%.*s (%d bytes): %d\n", a_szTag,
	           a_eOp == SteamManager::STORAGE_Write ? "write" : "read", ASaveFolder::LOGGED_PATH_LENGTH, a_szFolder,
	           ASaveFolder::LOGGED_PATH_LENGTH, a_szName, a_iSize, iResult);
	return iResult;
}

// The store library loader's lines go to the engine log at their own levels.
void ReportStoreLibrary(Steam::LogLevel a_eLevel, const TCHAR* a_szMessage)
{
	TUtil::Log(a_eLevel == Steam::LOG_WARNING ? TUtil::LOGLEVEL_WARNING : TUtil::LOGLEVEL_INFO, "%s", a_szMessage);
}

} // namespace

// The callback members bind to this object's address and register themselves before the body runs,
// so the object has to stay where it was built. Create allocates it once and Destroy deletes it.
SteamManager::SteamManager()
    : m_oStatsReceived(this, &SteamManager::OnUserStatsReceived), m_oStatsStored(this, &SteamManager::OnUserStatsStored),
      m_oAchievementStored(this, &SteamManager::OnAchievementStored), m_bStatsReceived(TFALSE)
{
	Steam::SetLogCallback(&ReportStoreLibrary);
}

SteamManager::~SteamManager()
{
	// The callbacks unregister after the shutdown, as members.
	Steam::Shutdown();
	// Cleared only after the shutdown, so that lines the loader reports during it still reach the
	// engine log.
	Steam::SetLogCallback(TNULL);
}

void SteamManager::Create()
{
	// A second call keeps the existing instance and its registered callbacks; Destroy has to come
	// first to get a new one.
	if (m_instance != TNULL) {
		TASSERT_MSG(TFALSE, "Already initialized");
		return;
	}
	m_instance = new SteamManager;
}

// Does not create the instance on demand: Create must have run, and Destroy must not have.
SteamManager* SteamManager::GetInstance()
{
	TASSERT_SITE(m_instance != TNULL, "m_instance != NULL", "No existing instance");
	return m_instance;
}

void SteamManager::Destroy()
{
	// Deleting null does nothing, so this may be called without a Create. The reset to null
	// afterwards lets Create run again.
	delete m_instance;
	m_instance = TNULL;
}

TBOOL SteamManager::Init()
{
	if (!Steam::Init()) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Steam initialization: SteamAPI_Init() failed");
		return TFALSE;
	}
	// A successful start without a loaded library means there is no store. That is not an error:
	// the function returns true before any statistics are requested.
	if (!Steam::IsSteamLoaded()) {
		TUtil::Log("Steam initialization: %s not available, running without Steam", Steam::LIBRARY_NAME);
		return TTRUE;
	}
	ISteamApps* pApps = Steam::GetSteamApps();
	TUtil::Log("Steam Initialized (BuildID = %d)", pApps != TNULL ? TINT(pApps->GetAppBuildId(pApps)) : 0);
	return RequestCurrentStats();
}

// Only sends the request; the answer arrives later in OnUserStatsReceived. Init passes this result
// on as its own when the library is loaded.
TBOOL SteamManager::RequestCurrentStats()
{
	ISteamUserStats* pStats = Steam::GetSteamUserStats();
	ISteamUser* pUser = Steam::GetSteamUser();
	if (pStats == TNULL || pUser == TNULL || !pUser->BLoggedOn(pUser)) return TFALSE;
	return pStats->RequestCurrentStats(pStats);
}

// Sets the achievement, then asks the store to save the statistics; the value returned is that of
// the second step. The outcome at the store arrives later, in OnUserStatsStored and
// OnAchievementStored.
TBOOL SteamManager::SetAchievement(const TCHAR* a_szName)
{
	if (!m_bStatsReceived) return TFALSE;
	ISteamUserStats* pStats = Steam::GetSteamUserStats();
	if (pStats == TNULL) return TFALSE;
	pStats->SetAchievement(pStats, a_szName);
	return pStats->StoreStats(pStats);
}

TBOOL SteamManager::ClearAchievement(const TCHAR* a_szName)
{
	if (!m_bStatsReceived) return TFALSE;
	ISteamUserStats* pStats = Steam::GetSteamUserStats();
	if (pStats == TNULL) return TFALSE;
	pStats->ClearAchievement(pStats, a_szName);
	return pStats->StoreStats(pStats);
}

TBOOL SteamManager::StorageOperation(StorageOp a_eOp, const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize,
                                     t_StorageCallback a_fnCallback, TINT* a_piBytes)
{
	if (a_piBytes != TNULL) *a_piBytes = 0;
	TINT iResult = STORAGE_RESULT_FAILED;
	// The first place that is available takes the call, and a failure there does not move on to
	// the next one. A save missing from remote storage, for example, gives -4 to the callback and
	// false to the caller, and the user's data folder is not tried.
	if (const TCHAR* szFolder = GetDevSaveDir()) {
		iResult = FolderFileOperation(DEVSAVEDIR_LOG_TAG, szFolder, a_eOp, a_szName, a_pBuffer, a_iSize, a_piBytes);
	}
	else if (ISteamRemoteStorage* pStorage = GetRemoteStorage()) {
		iResult = RemoteStorageOperation(pStorage, a_eOp, a_szName, a_pBuffer, a_iSize, a_piBytes);
	}
	else if (const TCHAR* szUserFolder = GetFileFolder()) {
		iResult = FolderFileOperation(USER_FOLDER_LOG_TAG, szUserFolder, a_eOp, a_szName, a_pBuffer, a_iSize, a_piBytes);
	}
	else if (a_eOp == STORAGE_Write) {
		// Reached when no place exists at all. Only a write is logged, since it loses data; a read
		// just gives STORAGE_RESULT_FAILED.
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Save file %s could not be written: %s", a_szName, NO_FOLDER_REASON);
	}
	// The callback runs here, before the return and on every path, so it must be ready for failure
	// codes as well.
	return FinishStorage(iResult, a_fnCallback) == STORAGE_RESULT_OK;
}

const TCHAR* SteamManager::GetFileFolder()
{
	// Tested in the same order as in StorageOperation; the two must agree, or the folder reported
	// would not be the one that holds the files.
	if (const TCHAR* szFolder = GetDevSaveDir()) return szFolder;
	if (GetRemoteStorage() != TNULL) return TNULL;
	// Looked up at each use, from the environment as it is then.
	return ASaveFolder::FindUserFolder(s_szUserFolder, USER_FOLDER_CAPACITY) ? s_szUserFolder : TNULL;
}

void SteamManager::LogFileStorage()
{
	const TCHAR* szFolder = GetFileFolder();
	const TINT iShown = ASaveFolder::LOGGED_PATH_LENGTH;
	// GetFileFolder returns the "-devsavedir" folder and the user's folder alike, so the switch is
	// tested first to tell them apart. A null folder is then either remote storage or no place at
	// all.
	if (GetDevSaveDir() != TNULL) TUtil::Log("Saves are kept in %.*s (-devsavedir)", iShown, szFolder);
	else if (szFolder != TNULL) TUtil::Log("Saves are kept in %.*s", iShown, szFolder);
	else if (GetRemoteStorage() != TNULL) TUtil::Log("Saves are kept in the store's remote storage");
	else TUtil::Log("Saves cannot be kept: %s", NO_FOLDER_REASON);
}

const TCHAR* SteamManager::GetAchievementName(TINT a_iIndex)
{
	return 0 <= a_iIndex && a_iIndex < NUM_ACHIEVEMENTS ? s_aszAchievementNames[a_iIndex] : TNULL;
}

void SteamManager::ReadCommandLine(TINT a_iArgc, const TCHAR* const* a_ppArgv)
{
	s_bHasDevSaveDir = TFALSE;
	s_bHasForcedLocale = TFALSE;
	// Stops one short of the end because each switch needs a value after it; a switch that is the
	// last argument is ignored. When a switch is repeated, the later value replaces the earlier
	// one.
	for (TINT i = 1; i + 1 < a_iArgc; i++) {
		const TCHAR* szValue = a_ppArgv[i + 1];
		if (strcmp(a_ppArgv[i], "-devsavedir") == 0) {
			// The file name and separator need room after the folder.
			if (strlen(szValue) >= size_t(DEVSAVEDIR_PATH_CAPACITY / 2)) {
				// Half of the capacity is left for the separator and file name: with a PATH_MAX of
				// 4096, a folder may have up to 2047 characters. A refused folder does not undo
				// one accepted earlier in the same command line.
				TUtil::Log(TUtil::LOGLEVEL_ERROR, "[devsavedir] folder longer than %d characters refused",
				           DEVSAVEDIR_PATH_CAPACITY / 2 - 1);
				continue;
			}
			T2String8::CopySafe(s_szDevSaveDir, szValue, DEVSAVEDIR_PATH_CAPACITY);
			s_bHasDevSaveDir = TrimFolder(s_szDevSaveDir);
		}
		else if (strcmp(a_ppArgv[i], "-locale") == 0) {
			T2String8::CopySafe(s_szForcedLocale, szValue, LOCALE_TEXT_CAPACITY);
			s_bHasForcedLocale = TTRUE;
		}
	}
}

const TCHAR* SteamManager::GetDevSaveDir()
{
	return s_bHasDevSaveDir ? s_szDevSaveDir : TNULL;
}

const TCHAR* SteamManager::GetForcedLocale()
{
	return s_bHasForcedLocale ? s_szForcedLocale : TNULL;
}

// Uses the folder it is given, bypassing the choice made in StorageOperation, and returns the raw
// result code without a callback.
TINT SteamManager::DevSaveDirFileOperation(const TCHAR* a_szFolder, StorageOp a_eOp, const TCHAR* a_szName,
                                           void* a_pBuffer, TINT a_iSize, TINT* a_piBytes)
{
	return FolderFileOperation(DEVSAVEDIR_LOG_TAG, a_szFolder, a_eOp, a_szName, a_pBuffer, a_iSize, a_piBytes);
}

TBOOL SteamManager::ParseDevSaveDir(const TCHAR* a_szCommandLine, TCHAR* a_szFolder, TINT a_iCapacity)
{
	const TCHAR* szSwitch = a_szCommandLine != TNULL ? strstr(a_szCommandLine, "-devsavedir") : TNULL;
	if (szSwitch == TNULL || a_iCapacity <= 0) return TFALSE;
	const TCHAR* szText = szSwitch + strlen("-devsavedir");
	while (IsBlank(*szText)) szText++;
	const TCHAR* szEnd;
	if (*szText == '"') {
		szText++;
		szEnd = strchr(szText, '"');
		if (szEnd == TNULL) szEnd = szText + strlen(szText);
	}
	else {
		// An unquoted folder may contain spaces, as only a space directly before "-" ends it:
		// "-devsavedir /tmp/my saves -locale de" gives "/tmp/my saves".
		szEnd = szText;
		while (*szEnd != '\0' && !(szEnd[0] == ' ' && szEnd[1] == '-')) szEnd++;
	}
	// One character is kept for the terminator, so a capacity of 10 takes 9 characters. The length
	// is checked before trimming, so trailing blanks and separators count, and a text that is too
	// long leaves a_szFolder untouched.
	if (szEnd - szText > a_iCapacity - 1) return TFALSE;
	T2String8::Copy(a_szFolder, szText, TINT(szEnd - szText));
	a_szFolder[szEnd - szText] = '\0';
	return TrimFolder(a_szFolder);
}

// Static because the crash handler is installed before Create and may need it without an instance.
// The handler passes the signal number, or 0 for an engine break, and no exception info. The
// comment is set first so that it is in place when the dump is written.
void SteamManager::WriteCrashDump(TUINT32 a_uiExceptionCode, void* a_pExceptionInfo)
{
	Steam::SetMiniDumpComment(CRASH_DUMP_COMMENT);
	Steam::WriteMiniDump(a_uiExceptionCode, a_pExceptionInfo, 0);
}

void SteamManager::OnUserStatsReceived(UserStatsReceived_t* a_pParam)
{
	// The id must equal STORE_APP_ID; another game's statistics must not unlock this game's
	// achievement calls.
	if (!IsThisGame(a_pParam->m_uiGameID)) return;
	m_bStatsReceived = TTRUE;
	if (a_pParam->m_iResult == STEAMRESULT_OK) Varen::TDebug_Printf("Received stats and achievements from Steam\n");
	else TUtil::Log(TUtil::LOGLEVEL_WARNING, "SteamManager: RequestStats - failed, %d", TINT(a_pParam->m_iResult));
}

void SteamManager::OnUserStatsStored(UserStatsStored_t* a_pParam)
{
	if (!IsThisGame(a_pParam->m_uiGameID)) return;
	if (a_pParam->m_iResult == STEAMRESULT_OK) Varen::TDebug_Printf("Stored stats for Steam\n");
	else TUtil::Log(TUtil::LOGLEVEL_WARNING, "SteamManager: StatsStored - failed, %d", TINT(a_pParam->m_iResult));
}

void SteamManager::OnAchievementStored(UserAchievementStored_t* a_pParam)
{
	if (!IsThisGame(a_pParam->m_uiGameID)) return;
	Varen::TDebug_Printf("Stored Achievement for Steam\n");
}

const TCHAR* GetSteamLanguage()
{
	ISteamApps* pApps = Steam::GetSteamApps();
	return pApps != TNULL ? pApps->GetCurrentGameLanguage(pApps) : TNULL;
}

TINT GetLanguageFromCode(const TCHAR* a_szCode)
{
	if (a_szCode == TNULL) return STEAMLANGUAGE_English;
	for (const Language& rLanguage : s_aSteamManagerLanguages) {
		// Only two characters are compared, and case counts: "de_DE" gives 3 and "nn-NO" gives 9,
		// but "DE" matches no row and falls back to English. A one-letter text fails at its
		// terminator.
		if (strncmp(a_szCode, rLanguage.m_szCode, 2) == 0) return rLanguage.m_iId;
	}
	return STEAMLANGUAGE_English;
}

TINT GetLanguageFromSteamName(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return STEAMLANGUAGE_English;
	for (const Language& rLanguage : s_aSteamManagerLanguages) {
		// The null test guards the "nn" row, which has no store name. "French" gives 7 whatever
		// its case, and a name that is not in the table gives English.
		if (rLanguage.m_szSteamName != TNULL && T2String8::CompareNoCase(a_szName, rLanguage.m_szSteamName) == 0) {
			return rLanguage.m_iId;
		}
	}
	return STEAMLANGUAGE_English;
}

TINT GetGameLanguage()
{
	const TCHAR* szLocale = SteamManager::GetForcedLocale();
	// An empty locale text falls through to the store's language. An unknown one does not:
	// "-locale xx" gives English even when the store says "german".
	if (szLocale != TNULL && szLocale[0] != '\0') return GetLanguageFromCode(szLocale);
	const TCHAR* szName = GetSteamLanguage();
	if (szName == TNULL) return STEAMLANGUAGE_English;
	TUtil::Log("SteamLanguage = '%s'", szName);
	return GetLanguageFromSteamName(szName);
}

namespace {

TBOOL IsLanguage(TINT a_iId, const TCHAR* a_szSteamName)
{
	// With a forced locale the ids are compared, so "-locale ja" makes IsLanguageJapanese true
	// even if the store says "english". Otherwise the store's name is compared directly, and
	// without a store the answer is false.
	if (SteamManager::GetForcedLocale() != TNULL) return GetGameLanguage() == a_iId;
	const TCHAR* szName = GetSteamLanguage();
	return szName != TNULL && T2String8::CompareNoCase(szName, a_szSteamName) == 0;
}

} // namespace

TBOOL IsLanguageJapanese()
{
	return IsLanguage(STEAMLANGUAGE_Japanese, "japanese");
}

TBOOL IsLanguageKorean()
{
	return IsLanguage(STEAMLANGUAGE_Korean, "koreana");
}

TBOOL IsLanguageSimplifiedChinese()
{
	return IsLanguage(STEAMLANGUAGE_SimplifiedChinese, "schinese");
}

TINT GetLanguageFromSteamName3(const TCHAR* a_szName)
{
	// These comparisons respect case, unlike GetLanguageFromSteamName: "French" gives 0 here but 7
	// there. The two numberings must not be mixed.
	if (a_szName == TNULL || strcmp(a_szName, "english") == 0) return 0;
	if (strcmp(a_szName, "french") == 0) return 1;
	if (strcmp(a_szName, "spanish") == 0) return 2;
	return 0;
}
