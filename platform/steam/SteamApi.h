#pragma once
// The store client's flat C interface as the game calls it: the exports a store library
// ("libvarensteam.so") gives by name, the interface tables it hands out and the callback records
// it delivers. Each interface is a table of functions that take the table itself first.
// The game resolves the exports at run time (SteamLibrary.h) and never links them.

#include <cstdint>

extern "C" {

typedef int32_t HSteamUser;
typedef int32_t HSteamPipe;
typedef uint64_t SteamAPICall_t;

// Callback ids.
enum : int32_t
{
	STEAMCALLBACK_UserStatsReceived = 1101,
	STEAMCALLBACK_UserStatsStored = 1102,
	STEAMCALLBACK_UserAchievementStored = 1103,
};

// Result of a request: 1 is success, anything else a failure code.
enum : int32_t
{
	STEAMRESULT_OK = 1,
	STEAMRESULT_Fail = 2,
};

struct UserStatsReceived_t
{
	static constexpr int32_t CALLBACK_ID = STEAMCALLBACK_UserStatsReceived;
	uint64_t m_uiGameID;
	int32_t m_iResult;
	uint64_t m_uiUserID;
};

struct UserStatsStored_t
{
	static constexpr int32_t CALLBACK_ID = STEAMCALLBACK_UserStatsStored;
	uint64_t m_uiGameID;
	int32_t m_iResult;
};

struct UserAchievementStored_t
{
	static constexpr int32_t CALLBACK_ID = STEAMCALLBACK_UserAchievementStored;
	uint64_t m_uiGameID;
	uint8_t m_bGroupAchievement;
	char m_szAchievementName[128];
	uint32_t m_uiCurrentProgress;
	uint32_t m_uiMaxProgress;
};

static_assert(sizeof(UserStatsReceived_t) == 24);
static_assert(sizeof(UserStatsStored_t) == 16);
static_assert(sizeof(UserAchievementStored_t) == 152);

struct CCallbackBase;

// A callback object's operations, in the library's calling order.
struct SteamCallbackFunctions
{
	void (*m_fnRunWithCall)(CCallbackBase* a_pThis, void* a_pParam, bool a_bIOFailure, SteamAPICall_t a_uiCall);
	void (*m_fnRun)(CCallbackBase* a_pThis, void* a_pParam);
	int32_t (*m_fnGetSize)(CCallbackBase* a_pThis);
};

// The library sets the callback id and the registered flag when it registers the object and
// clears the flag when it unregisters it.
struct CCallbackBase
{
	const SteamCallbackFunctions* m_pFunctions;
	uint8_t m_uiFlags;
	int32_t m_iCallback;
};

enum : uint8_t
{
	STEAMCALLBACKFLAG_Registered = 1,
};

struct ISteamUser
{
	bool (*BLoggedOn)(ISteamUser* a_pThis);
};

struct ISteamUserStats
{
	bool (*RequestCurrentStats)(ISteamUserStats* a_pThis);
	bool (*SetAchievement)(ISteamUserStats* a_pThis, const char* a_szName);
	bool (*ClearAchievement)(ISteamUserStats* a_pThis, const char* a_szName);
	bool (*StoreStats)(ISteamUserStats* a_pThis);
};

struct ISteamApps
{
	// A language name such as "english"; the library keeps the text.
	const char* (*GetCurrentGameLanguage)(ISteamApps* a_pThis);
	int32_t (*GetAppBuildId)(ISteamApps* a_pThis);
};

struct ISteamRemoteStorage
{
	bool (*FileWrite)(ISteamRemoteStorage* a_pThis, const char* a_szName, const void* a_pData, int32_t a_iSize);
	bool (*FileExists)(ISteamRemoteStorage* a_pThis, const char* a_szName);
	// Bytes read, at most a_iSize.
	int32_t (*FileRead)(ISteamRemoteStorage* a_pThis, const char* a_szName, void* a_pData, int32_t a_iSize);
};

struct ISteamClient
{
	ISteamUser* (*GetISteamUser)(ISteamClient* a_pThis, HSteamUser a_hUser, HSteamPipe a_hPipe, const char* a_szVersion);
	ISteamUserStats* (*GetISteamUserStats)(ISteamClient* a_pThis, HSteamUser a_hUser, HSteamPipe a_hPipe,
	                                       const char* a_szVersion);
	ISteamApps* (*GetISteamApps)(ISteamClient* a_pThis, HSteamUser a_hUser, HSteamPipe a_hPipe, const char* a_szVersion);
	ISteamRemoteStorage* (*GetISteamRemoteStorage)(ISteamClient* a_pThis, HSteamUser a_hUser, HSteamPipe a_hPipe,
	                                               const char* a_szVersion);
};

// The exports. Callbacks are delivered only inside SteamAPI_RunCallbacks.
bool SteamAPI_Init();
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();
void SteamAPI_RegisterCallback(CCallbackBase* a_pCallback, int32_t a_iCallback);
void SteamAPI_UnregisterCallback(CCallbackBase* a_pCallback);
void SteamAPI_SetMiniDumpComment(const char* a_szComment);
// a_pExceptionInfo: whatever the crash handler has about the fault, or null.
void SteamAPI_WriteMiniDump(uint32_t a_uiExceptionCode, void* a_pExceptionInfo, uint32_t a_uiBuildID);
HSteamUser SteamAPI_GetHSteamUser();
HSteamPipe SteamAPI_GetHSteamPipe();
// Null for an unknown version.
void* SteamInternal_CreateInterface(const char* a_szVersion);

} // extern "C"
