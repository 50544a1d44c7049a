#pragma once
// The store services: achievements, remote storage of the save file (or a "-devsavedir" folder),
// the store language and crash dumps, over the store library when it is present. Without it the
// game runs: Init is true, achievements are not sent, and files are kept in a "-devsavedir"
// folder or in the user's data folder.

#include "engine/Core/TTypes.h"
#include "platform/steam/SteamApi.h"
#include "platform/steam/SteamLibrary.h"

// A callback object of the store library, bound to a handler of its owner. It registers itself
// when it has both.
template <class O, class T>
class SteamCallback : public CCallbackBase
{
public:
	typedef void (O::*t_Handler)(T* a_pParam);

	SteamCallback(O* a_pOwner, t_Handler a_fnHandler)
	    : CCallbackBase{&ms_oFunctions, 0, T::CALLBACK_ID}, m_pOwner(a_pOwner), m_fnHandler(a_fnHandler)
	{
		if (a_pOwner != TNULL && a_fnHandler != TNULL) Steam::RegisterCallback(this, T::CALLBACK_ID);
	}
	~SteamCallback()
	{
		if (m_uiFlags & STEAMCALLBACKFLAG_Registered) Steam::UnregisterCallback(this);
	}
	SteamCallback(const SteamCallback&) = delete;
	SteamCallback& operator=(const SteamCallback&) = delete;

private:
	static void RunWithCall(CCallbackBase* a_pThis, void* a_pParam, bool, SteamAPICall_t) { Run(a_pThis, a_pParam); }
	static void Run(CCallbackBase* a_pThis, void* a_pParam)
	{
		SteamCallback* pThis = static_cast<SteamCallback*>(a_pThis);
		(pThis->m_pOwner->*pThis->m_fnHandler)(static_cast<T*>(a_pParam));
	}
	static int32_t GetSize(CCallbackBase*) { return sizeof(T); }

	static constexpr SteamCallbackFunctions ms_oFunctions{&RunWithCall, &Run, &GetSize};

	O* m_pOwner;
	t_Handler m_fnHandler;
};

class SteamManager
{
public:
	// The id the store gives this game; callbacks of other games are ignored.
	static constexpr TUINT32 STORE_APP_ID = 300000;
	static constexpr TINT NUM_ACHIEVEMENTS = 23;
	// Given to the crash dump.
	static constexpr const TCHAR* CRASH_DUMP_COMMENT = "gobbix\n";

	enum StorageOp : TINT
	{
		STORAGE_Write = 0,
		STORAGE_Read = 1,
	};

	// Result codes of a storage operation.
	enum : TINT
	{
		STORAGE_RESULT_OK = 0,
		STORAGE_RESULT_FAILED = -2,
		STORAGE_RESULT_MISSING = -4,
	};

	// Receives the result code of a storage operation.
	typedef void (*t_StorageCallback)(TINT a_iResult);

	static void Create();
	static SteamManager* GetInstance();
	// Whether Create has run (GetInstance reports a missing instance).
	static TBOOL IsCreated() { return m_instance != TNULL; }
	static void Destroy();

	// False only when the store library is present and fails to start.
	TBOOL Init();
	TBOOL RequestCurrentStats();
	// Both are dropped (false) until the store has sent this game's statistics.
	TBOOL SetAchievement(const TCHAR* a_szName);
	TBOOL ClearAchievement(const TCHAR* a_szName);

	// Writes or reads a_iSize bytes of file a_szName in the "-devsavedir" folder when one is
	// given, else in the store's remote storage, else in the user's data folder (ASaveFolder).
	// True when the result code is 0. The callback, when given, receives the code; a_piBytes,
	// when given, the bytes written or read.
	static TBOOL StorageOperation(StorageOp a_eOp, const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize,
	                              t_StorageCallback a_fnCallback = TNULL, TINT* a_piBytes = TNULL);
	// The folder StorageOperation keeps files in: the "-devsavedir" folder, else, without the
	// store's remote storage, the user's data folder. Null when the remote storage keeps them
	// or no folder is known.
	static const TCHAR* GetFileFolder();
	// One line at start-up: where the saves are kept.
	static void LogFileStorage();

	// The achievement API names, indexed 0 .. NUM_ACHIEVEMENTS - 1; null outside.
	static const TCHAR* GetAchievementName(TINT a_iIndex);

	// Takes "-devsavedir FOLDER" and "-locale TEXT" from the program's arguments; the program
	// calls it before Create. Called again, it forgets what the previous arguments gave.
	static void ReadCommandLine(TINT a_iArgc, const TCHAR* const* a_ppArgv);
	// The "-devsavedir" folder without trailing separators, or null.
	static const TCHAR* GetDevSaveDir();
	// The "-locale" text, or null.
	static const TCHAR* GetForcedLocale();

	// Store files kept in a folder (ASaveFolder): a write makes the folder and replaces the file
	// whole. Returns the result code; logs each call.
	static TINT DevSaveDirFileOperation(const TCHAR* a_szFolder, StorageOp a_eOp, const TCHAR* a_szName, void* a_pBuffer,
	                                    TINT a_iSize, TINT* a_piBytes = TNULL);

	// The "-devsavedir" folder in a raw command line: after the switch and blanks, a quoted text
	// or the text up to a space followed by "-"; trailing blanks and separators stripped. False
	// when the switch is absent, the folder empty or longer than a_iCapacity - 1 characters.
	static TBOOL ParseDevSaveDir(const TCHAR* a_szCommandLine, TCHAR* a_szFolder, TINT a_iCapacity);

	// The crash handler's report to the store: its comment, then a dump.
	static void WriteCrashDump(TUINT32 a_uiExceptionCode, void* a_pExceptionInfo);

	void OnUserStatsReceived(UserStatsReceived_t* a_pParam);
	void OnUserStatsStored(UserStatsStored_t* a_pParam);
	void OnAchievementStored(UserAchievementStored_t* a_pParam);

	TBOOL HasReceivedStats() const { return m_bStatsReceived; }

private:
	SteamManager();
	~SteamManager();

	static TBOOL IsThisGame(TUINT64 a_uiGameID) { return a_uiGameID == TUINT64(STORE_APP_ID); }

	SteamCallback<SteamManager, UserStatsReceived_t> m_oStatsReceived;
	SteamCallback<SteamManager, UserStatsStored_t> m_oStatsStored;
	SteamCallback<SteamManager, UserAchievementStored_t> m_oAchievementStored;
	TBOOL m_bStatsReceived;

	static SteamManager* m_instance;
};

// Language ids of the locale manager.
enum : TINT
{
	STEAMLANGUAGE_English = 0,
	STEAMLANGUAGE_Japanese = 12,
	STEAMLANGUAGE_Korean = 13,
	STEAMLANGUAGE_SimplifiedChinese = 15,
};

// The store's language name ("english" ...), or null without the store.
const TCHAR* GetSteamLanguage();
// The locale manager's language id: the "-locale" code when given, else the store's language; 0
// for anything unknown.
TINT GetGameLanguage();
// The id of a two-letter "-locale" code (first two characters); 0 for others.
TINT GetLanguageFromCode(const TCHAR* a_szCode);
// The id of a store language name, without regard to case; 0 for others.
TINT GetLanguageFromSteamName(const TCHAR* a_szName);
TBOOL IsLanguageJapanese();
TBOOL IsLanguageKorean();
TBOOL IsLanguageSimplifiedChinese();
// Not a locale-manager id: a separate three-value numbering (0 English, 1 French, 2 Spanish)
// of a store language name; null and any other name give 0.
TINT GetLanguageFromSteamName3(const TCHAR* a_szName);
