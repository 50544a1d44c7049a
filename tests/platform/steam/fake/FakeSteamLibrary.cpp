// A store library for tests, loaded by the game's loader like the real one. Remote storage is a
// folder of files, achievements a set; callbacks are queued and delivered only inside
// SteamAPI_RunCallbacks. FakeSteam_* exports let a test set its answers and read what it got.
// Built without FAKESTEAM_ALL_EXPORTS it lacks SteamAPI_WriteMiniDump.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/steam/SteamApi.h"

namespace {

// One posted event. Raw bytes let events of different types share a queue; the id and the byte
// count together select the receivers.
struct PendingCallback
{
	int32_t m_iCallback;
	std::vector<uint8_t> m_aData;
};

// What a test can set or read back, in one object, so FakeSteam_Reset restores the defaults with
// one assignment. The defaults describe a logged-on user, an open pipe and successful results.
struct State
{
	std::string m_strStorageFolder = "/nonexistent";
	bool m_bInitResult = true;
	bool m_bLoggedOn = true;
	HSteamPipe m_hPipe = 1;
	uint64_t m_uiGameID = 0;
	int32_t m_iResult = STEAMRESULT_OK;
	std::string m_strLanguage = "english";
	int32_t m_iBuildID = 0;
	std::set<std::string> m_setAchievements;
	// The game owns these objects. One destroyed while still registered would leave a dangling
	// pointer for SteamAPI_RunCallbacks to use.
	std::vector<CCallbackBase*> m_vecCallbacks;
	std::vector<PendingCallback> m_vecPending;
	std::string m_strCrashComment;
	uint32_t m_uiCrashCode = 0;
	int32_t m_iCrashDumps = 0;
};

// A function-local static is built on the first call, so no order of static initialisation
// matters.
State& GetState()
{
	static State s_oState;
	return s_oState;
}

// Copies the event's bytes, so the caller's local may end before delivery. T must be trivially
// copyable, because the handler gets these bytes back as its event.
template <typename T>
void Post(const T& a_rData)
{
	const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(&a_rData);
	GetState().m_vecPending.push_back({T::CALLBACK_ID, std::vector<uint8_t>(pBytes, pBytes + sizeof(T))});
}

std::string StoragePath(const char* a_szName)
{
	return GetState().m_strStorageFolder + "/" + a_szName;
}

bool BLoggedOn(ISteamUser*)
{
	return GetState().m_bLoggedOn;
}

// Answers true whatever the set result is: the request counts as accepted, and success or failure
// arrives later in the queued event.
bool RequestCurrentStats(ISteamUserStats*)
{
	UserStatsReceived_t oData{};
	oData.m_uiGameID = GetState().m_uiGameID;
	oData.m_iResult = GetState().m_iResult;
	Post(oData);
	return true;
}

// Takes effect at once, without StoreStats, so FakeSteam_HasAchievement sees it immediately.
// Setting a name twice keeps one entry.
bool SetAchievement(ISteamUserStats*, const char* a_szName)
{
	GetState().m_setAchievements.insert(a_szName);
	return true;
}

// Clearing a name that was not set changes nothing and still answers true.
bool ClearAchievement(ISteamUserStats*, const char* a_szName)
{
	GetState().m_setAchievements.erase(a_szName);
	return true;
}

// Queues the stats event and then the achievement event, even when the set result is a failure.
// The failure then shows both in the stats event and in the return value.
bool StoreStats(ISteamUserStats*)
{
	UserStatsStored_t oStored{};
	oStored.m_uiGameID = GetState().m_uiGameID;
	oStored.m_iResult = GetState().m_iResult;
	Post(oStored);
	UserAchievementStored_t oAchievement{};
	oAchievement.m_uiGameID = GetState().m_uiGameID;
	Post(oAchievement);
	return GetState().m_iResult == STEAMRESULT_OK;
}

// The pointer stays valid until the language is set again or the state is reset.
const char* GetCurrentGameLanguage(ISteamApps*)
{
	return GetState().m_strLanguage.c_str();
}

int32_t GetAppBuildId(ISteamApps*)
{
	return GetState().m_iBuildID;
}

// Truncation keeps an old, longer file from leaving its tail behind. If the folder doesn't exist,
// the open fails, the write does nothing and the answer is false.
bool FileWrite(ISteamRemoteStorage*, const char* a_szName, const void* a_pData, int32_t a_iSize)
{
	std::ofstream oFile(StoragePath(a_szName), std::ios::binary | std::ios::trunc);
	oFile.write(static_cast<const char*>(a_pData), a_iSize);
	return bool(oFile);
}

bool FileExists(ISteamRemoteStorage*, const char* a_szName)
{
	return bool(std::ifstream(StoragePath(a_szName)));
}

// Returns the bytes really read. A 10-byte file read into a 64-byte buffer sets the stream's fail
// bit, yet gcount gives 10; a missing file gives 0.
int32_t FileRead(ISteamRemoteStorage*, const char* a_szName, void* a_pData, int32_t a_iSize)
{
	std::ifstream oFile(StoragePath(a_szName), std::ios::binary);
	oFile.read(static_cast<char*>(a_pData), a_iSize);
	return int32_t(oFile.gcount());
}

// The interfaces are plain tables of function pointers, filled by position. SetAchievement and
// ClearAchievement share a signature, so the compiler would not notice them swapped.
ISteamUser s_oUser{&BLoggedOn};
ISteamUserStats s_oUserStats{&RequestCurrentStats, &SetAchievement, &ClearAchievement, &StoreStats};
ISteamApps s_oApps{&GetCurrentGameLanguage, &GetAppBuildId};
ISteamRemoteStorage s_oRemoteStorage{&FileWrite, &FileExists, &FileRead};

// The match is exact and null matches nothing, so a game asking for another interface version gets
// null instead of a table with a different layout.
bool IsVersion(const char* a_szVersion, const char* a_szExpected)
{
	return a_szVersion != nullptr && strcmp(a_szVersion, a_szExpected) == 0;
}

ISteamUser* GetISteamUser(ISteamClient*, HSteamUser, HSteamPipe, const char* a_szVersion)
{
	return IsVersion(a_szVersion, "SteamUser019") ? &s_oUser : nullptr;
}

ISteamUserStats* GetISteamUserStats(ISteamClient*, HSteamUser, HSteamPipe, const char* a_szVersion)
{
	return IsVersion(a_szVersion, "STEAMUSERSTATS_INTERFACE_VERSION011") ? &s_oUserStats : nullptr;
}

ISteamApps* GetISteamApps(ISteamClient*, HSteamUser, HSteamPipe, const char* a_szVersion)
{
	return IsVersion(a_szVersion, "STEAMAPPS_INTERFACE_VERSION008") ? &s_oApps : nullptr;
}

ISteamRemoteStorage* GetISteamRemoteStorage(ISteamClient*, HSteamUser, HSteamPipe, const char* a_szVersion)
{
	return IsVersion(a_szVersion, "STEAMREMOTESTORAGE_INTERFACE_VERSION013") ? &s_oRemoteStorage : nullptr;
}

// The root of the lookup: SteamInternal_CreateInterface hands it out, and its functions give the
// other four tables. They ignore the user and pipe arguments.
ISteamClient s_oClient{&GetISteamUser, &GetISteamUserStats, &GetISteamApps, &GetISteamRemoteStorage};

} // namespace

extern "C" {

// Default visibility keeps an export reachable through dlsym even in a build that hides symbols,
// and extern "C" keeps its name unmangled.
__attribute__((visibility("default"))) bool SteamAPI_Init()
{
	return GetState().m_bInitResult;
}

// Drops undelivered events but keeps the registered callbacks and the test's settings.
__attribute__((visibility("default"))) void SteamAPI_Shutdown()
{
	GetState().m_vecPending.clear();
}

__attribute__((visibility("default"))) void SteamAPI_RunCallbacks()
{
	std::vector<PendingCallback> vecPending;
	// The queue is emptied before delivery. An event posted by a handler waits for the next call,
	// and the vector being walked can't change underneath the loop.
	vecPending.swap(GetState().m_vecPending);
	// Events go out in the order they were posted. The callback list is copied anew for each, so a
	// callback unregistered during one event gets none of the later ones.
	for (PendingCallback& rPending : vecPending) {
		// A copy: a handler may unregister callbacks.
		std::vector<CCallbackBase*> vecCallbacks = GetState().m_vecCallbacks;
		for (CCallbackBase* pCallback : vecCallbacks) {
			if (pCallback->m_iCallback != rPending.m_iCallback) continue;
			// A different size means the handler expects another struct; running it could make it
			// read past the stored bytes.
			if (pCallback->m_pFunctions->m_fnGetSize(pCallback) != int32_t(rPending.m_aData.size())) continue;
			pCallback->m_pFunctions->m_fnRun(pCallback, rPending.m_aData.data());
		}
	}
}

// Writes the id and the flag into the game's own object. Registering the same object twice would
// list it twice and deliver each matching event twice.
__attribute__((visibility("default"))) void SteamAPI_RegisterCallback(CCallbackBase* a_pCallback, int32_t a_iCallback)
{
	a_pCallback->m_iCallback = a_iCallback;
	a_pCallback->m_uiFlags |= STEAMCALLBACKFLAG_Registered;
	GetState().m_vecCallbacks.push_back(a_pCallback);
}

// Removes the first match and leaves the loop at once, because erase invalidates the iterator. For
// an object that isn't listed just the flag is cleared.
__attribute__((visibility("default"))) void SteamAPI_UnregisterCallback(CCallbackBase* a_pCallback)
{
	std::vector<CCallbackBase*>& rCallbacks = GetState().m_vecCallbacks;
	for (auto it = rCallbacks.begin(); it != rCallbacks.end(); ++it) {
		if (*it == a_pCallback) {
			rCallbacks.erase(it);
			break;
		}
	}
	a_pCallback->m_uiFlags &= uint8_t(~STEAMCALLBACKFLAG_Registered);
}

// Keeps a copy, so the caller may reuse its buffer. The text must not be null.
__attribute__((visibility("default"))) void SteamAPI_SetMiniDumpComment(const char* a_szComment)
{
	GetState().m_strCrashComment = a_szComment;
}

#ifdef FAKESTEAM_ALL_EXPORTS
// Records the code and counts the call without writing a dump. The count lets a test tell one call
// from two.
__attribute__((visibility("default"))) void SteamAPI_WriteMiniDump(uint32_t a_uiExceptionCode, void*, uint32_t)
{
	GetState().m_uiCrashCode = a_uiExceptionCode;
	GetState().m_iCrashDumps++;
}
#endif

__attribute__((visibility("default"))) HSteamUser SteamAPI_GetHSteamUser()
{
	return 1;
}

__attribute__((visibility("default"))) HSteamPipe SteamAPI_GetHSteamPipe()
{
	return GetState().m_hPipe;
}

__attribute__((visibility("default"))) void* SteamInternal_CreateInterface(const char* a_szVersion)
{
	return IsVersion(a_szVersion, "SteamClient017") ? &s_oClient : nullptr;
}

// Test controls.

__attribute__((visibility("default"))) void FakeSteam_Reset(const char* a_szStorageFolder, uint64_t a_uiGameID)
{
	State& rState = GetState();
	// Registered objects belong to the game and keep their registered flag, so the list is carried
	// over. Wiping it would cut them off from later events. Pending events are dropped with the
	// rest.
	std::vector<CCallbackBase*> vecCallbacks = rState.m_vecCallbacks;
	rState = State{};
	rState.m_vecCallbacks = vecCallbacks;
	rState.m_strStorageFolder = a_szStorageFolder;
	rState.m_uiGameID = a_uiGameID;
}

// Applies to events posted from now on; those already queued hold a copy of the earlier id.
__attribute__((visibility("default"))) void FakeSteam_SetGameID(uint64_t a_uiGameID)
{
	GetState().m_uiGameID = a_uiGameID;
}

// Goes into later stats events, and anything but STEAMRESULT_OK also makes StoreStats answer
// false.
__attribute__((visibility("default"))) void FakeSteam_SetResult(int32_t a_iResult)
{
	GetState().m_iResult = a_iResult;
}

__attribute__((visibility("default"))) void FakeSteam_SetInitResult(bool a_bResult)
{
	GetState().m_bInitResult = a_bResult;
}

__attribute__((visibility("default"))) void FakeSteam_SetLoggedOn(bool a_bLoggedOn)
{
	GetState().m_bLoggedOn = a_bLoggedOn;
}

__attribute__((visibility("default"))) void FakeSteam_SetPipe(int32_t a_hPipe)
{
	GetState().m_hPipe = a_hPipe;
}

__attribute__((visibility("default"))) void FakeSteam_SetLanguage(const char* a_szLanguage)
{
	GetState().m_strLanguage = a_szLanguage;
}

__attribute__((visibility("default"))) void FakeSteam_SetBuildID(int32_t a_iBuildID)
{
	GetState().m_iBuildID = a_iBuildID;
}

__attribute__((visibility("default"))) bool FakeSteam_HasAchievement(const char* a_szName)
{
	return GetState().m_setAchievements.count(a_szName) != 0;
}

__attribute__((visibility("default"))) int32_t FakeSteam_GetRegisteredCount()
{
	return int32_t(GetState().m_vecCallbacks.size());
}

__attribute__((visibility("default"))) const char* FakeSteam_GetCrashComment()
{
	return GetState().m_strCrashComment.c_str();
}

__attribute__((visibility("default"))) uint32_t FakeSteam_GetCrashCode()
{
	return GetState().m_uiCrashCode;
}

__attribute__((visibility("default"))) int32_t FakeSteam_GetCrashDumps()
{
	return GetState().m_iCrashDumps;
}

} // extern "C"
