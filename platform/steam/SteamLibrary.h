#pragma once
// The loader of the store library: "libvarensteam.so" from the program's folder, loaded once per
// run, its exports resolved by name. Without the library (or with one that misses an export)
// every operation gives the answer of an absent store: false, 0, null or nothing.

#include "engine/Core/TTypes.h"
#include "platform/steam/SteamApi.h"

namespace Steam {

constexpr const TCHAR* LIBRARY_NAME = "libvarensteam.so";

// Loads and resolves once per run; later calls return at once.
void LoadSteamLibrary();
TBOOL IsSteamLoaded();

// Loads the library first. True without the library.
TBOOL Init();
// Does not load; clears the interfaces.
void Shutdown();
// The operations below load nothing.
void RunCallbacks();
void RegisterCallback(CCallbackBase* a_pCallback, TINT a_iCallback);
void UnregisterCallback(CCallbackBase* a_pCallback);
void SetMiniDumpComment(const TCHAR* a_szComment);
void WriteMiniDump(TUINT32 a_uiExceptionCode, void* a_pExceptionInfo, TUINT32 a_uiBuildID);
HSteamUser GetHSteamUser();
HSteamPipe GetHSteamPipe();
void* CreateInterface(const TCHAR* a_szVersion);

// Null without a pipe; the interfaces are created at the first use after loading.
ISteamUser* GetSteamUser();
ISteamUserStats* GetSteamUserStats();
ISteamApps* GetSteamApps();
ISteamRemoteStorage* GetSteamRemoteStorage();

// Test seam: forgets the library (unloading it) and looks for it in a_szFolder from then on,
// or in the program's folder for null.
void SetLibraryFolder(const TCHAR* a_szFolder);

// The loader's lines: information (no library, this build's normal case) and warnings.
enum LogLevel
{
	LOG_INFO,
	LOG_WARNING,
};
typedef void (*LogCallback)(LogLevel a_eLevel, const TCHAR* a_szMessage);
// Installs the callback for every line from now on (null for none: the loader logs nothing);
// returns the previous one.
LogCallback SetLogCallback(LogCallback a_fnCallback);

} // namespace Steam
