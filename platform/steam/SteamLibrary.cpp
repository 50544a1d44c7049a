/*
 * Loads the store client's library at run time and forwards the game's calls to the exports it
 * finds, so the game also runs where the library is absent. The first call that needs the library
 * loads it, and the outcome is kept until SetLibraryFolder asks for another try. Loading leaves
 * either the whole export table filled or all of it null, and each forwarding function tests its
 * pointer and gives a neutral answer when it is null. Interface tables are fetched later, on
 * demand, once the library reports a nonzero pipe.
 */
#include "platform/steam/SteamLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace Steam {

namespace {

struct Exports
{
	decltype(&SteamAPI_Init) m_fnInit;
	decltype(&SteamAPI_Shutdown) m_fnShutdown;
	decltype(&SteamAPI_RunCallbacks) m_fnRunCallbacks;
	decltype(&SteamAPI_RegisterCallback) m_fnRegisterCallback;
	decltype(&SteamAPI_UnregisterCallback) m_fnUnregisterCallback;
	decltype(&SteamAPI_SetMiniDumpComment) m_fnSetMiniDumpComment;
	decltype(&SteamAPI_WriteMiniDump) m_fnWriteMiniDump;
	decltype(&SteamAPI_GetHSteamUser) m_fnGetHSteamUser;
	decltype(&SteamAPI_GetHSteamPipe) m_fnGetHSteamPipe;
	decltype(&SteamInternal_CreateInterface) m_fnCreateInterface;
};

struct Interfaces
{
	ISteamClient* m_pClient;
	ISteamUser* m_pUser;
	ISteamUserStats* m_pUserStats;
	ISteamApps* m_pApps;
	ISteamRemoteStorage* m_pRemoteStorage;
};

void* s_hLibrary = TNULL;
// Set by a failed attempt too, so a missing library costs one dlopen and not one for each getter
// call.
TBOOL s_bLoadTried = TFALSE;
Exports s_oExports{};
Interfaces s_oInterfaces{};
std::string s_strFolderOverride;
LogCallback s_fnLogCallback = TNULL;

// Lines name at most a path and an export.
constexpr size_t STEAM_LOG_LINE_SIZE = PATH_MAX + 256;

void Report(LogLevel a_eLevel, const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
void Report(LogLevel a_eLevel, const TCHAR* a_szFormat, ...)
{
	// Without a callback the line isn't even formatted.
	if (s_fnLogCallback == TNULL) return;
	TCHAR szLine[STEAM_LOG_LINE_SIZE];
	va_list vArgs;
	va_start(vArgs, a_szFormat);
	vsnprintf(szLine, sizeof(szLine), a_szFormat, vArgs);
	va_end(vArgs);
	// The text lives on this stack frame: a callback that keeps it must copy it.
	s_fnLogCallback(a_eLevel, szLine);
}

// Taken from the running executable, so the working directory doesn't matter: "/opt/game/app"
// gives "/opt/game". "/app" gives an empty string, which still works because the caller appends
// "/" before the library name.
std::string ProgramFolder()
{
	char szPath[PATH_MAX];
	// readlink writes no terminator; the byte held back here leaves room for it.
	ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	if (iLength <= 0) return ".";
	szPath[iLength] = '\0';
	const char* szSlash = strrchr(szPath, '/');
	return szSlash != TNULL ? std::string(szPath, szSlash - szPath) : std::string(".");
}

template <typename T>
TBOOL Resolve(T& a_rfnExport, const TCHAR* a_szName)
{
	a_rfnExport = reinterpret_cast<T>(dlsym(s_hLibrary, a_szName));
	if (a_rfnExport == TNULL) Report(LOG_WARNING, "%s: export %s missing", LIBRARY_NAME, a_szName);
	return a_rfnExport != TNULL;
}

// Every export is looked up, so the log names each one that is missing.
TBOOL ResolveExports()
{
	Exports& e = s_oExports;
	TBOOL bAll = TTRUE;
	// &= evaluates its right side even when bAll is already false; && would stop at the first
	// missing export.
	bAll &= Resolve(e.m_fnInit, "SteamAPI_Init");
	bAll &= Resolve(e.m_fnShutdown, "SteamAPI_Shutdown");
	bAll &= Resolve(e.m_fnRunCallbacks, "SteamAPI_RunCallbacks");
	bAll &= Resolve(e.m_fnRegisterCallback, "SteamAPI_RegisterCallback");
	bAll &= Resolve(e.m_fnUnregisterCallback, "SteamAPI_UnregisterCallback");
	bAll &= Resolve(e.m_fnSetMiniDumpComment, "SteamAPI_SetMiniDumpComment");
	bAll &= Resolve(e.m_fnWriteMiniDump, "SteamAPI_WriteMiniDump");
	bAll &= Resolve(e.m_fnGetHSteamUser, "SteamAPI_GetHSteamUser");
	bAll &= Resolve(e.m_fnGetHSteamPipe, "SteamAPI_GetHSteamPipe");
	bAll &= Resolve(e.m_fnCreateInterface, "SteamInternal_CreateInterface");
	return bAll;
}

// The tables are cleared along with the handle because their pointers lead into the closed
// library. s_bLoadTried stays set, so a library refused for missing exports isn't opened again.
void Unload()
{
	if (s_hLibrary != TNULL) dlclose(s_hLibrary);
	s_hLibrary = TNULL;
	s_oExports = Exports{};
	s_oInterfaces = Interfaces{};
}

// Any null answer stops the creation; the interfaces made before it stay.
TBOOL CreateSteamInterfaces()
{
	HSteamUser hUser = GetHSteamUser();
	HSteamPipe hPipe = GetHSteamPipe();
	if (hPipe == 0) return TFALSE;
	Interfaces& i = s_oInterfaces;
	i.m_pClient = static_cast<ISteamClient*>(CreateInterface("SteamClient017"));
	if (i.m_pClient == TNULL) return TFALSE;
	i.m_pUser = i.m_pClient->GetISteamUser(i.m_pClient, hUser, hPipe, "SteamUser019");
	if (i.m_pUser == TNULL) return TFALSE;
	i.m_pUserStats = i.m_pClient->GetISteamUserStats(i.m_pClient, hUser, hPipe, "STEAMUSERSTATS_INTERFACE_VERSION011");
	if (i.m_pUserStats == TNULL) return TFALSE;
	i.m_pApps = i.m_pClient->GetISteamApps(i.m_pClient, hUser, hPipe, "STEAMAPPS_INTERFACE_VERSION008");
	if (i.m_pApps == TNULL) return TFALSE;
	i.m_pRemoteStorage =
	    i.m_pClient->GetISteamRemoteStorage(i.m_pClient, hUser, hPipe, "STEAMREMOTESTORAGE_INTERFACE_VERSION013");
	return i.m_pRemoteStorage != TNULL;
}

// The member pointer picks which interface to return. While that one is null, each call runs the
// whole creation again, so an interface refused earlier can still turn up later.
template <typename T>
T* GetInterface(T* Interfaces::*a_pMember)
{
	// Must come before the pipe test: GetHSteamPipe doesn't load the library and answers 0 without
	// it.
	LoadSteamLibrary();
	if (GetHSteamPipe() == 0) return TNULL;
	if (s_oInterfaces.*a_pMember == TNULL) CreateSteamInterfaces();
	return s_oInterfaces.*a_pMember;
}

} // namespace

void LoadSteamLibrary()
{
	if (s_bLoadTried) return;
	s_bLoadTried = TTRUE;
	std::string strPath = (s_strFolderOverride.empty() ? ProgramFolder() : s_strFolderOverride) + "/" + LIBRARY_NAME;
	// RTLD_NOW makes unresolved function references fail here instead of at a later call;
	// RTLD_LOCAL keeps the library's symbols from satisfying those of libraries loaded afterwards.
	s_hLibrary = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (s_hLibrary == TNULL) {
		// No library is this build's normal case: information, not a warning.
		Report(LOG_INFO, "%s not found next to the executable, Steam isn't available\n", strPath.c_str());
		return;
	}
	if (!ResolveExports()) {
		Report(LOG_WARNING, "%s misses exports, Steam isn't available\n", LIBRARY_NAME);
		Unload();
	}
}

// Doesn't trigger a load, so it answers false until something else has.
TBOOL IsSteamLoaded()
{
	return s_hLibrary != TNULL;
}

// True also when there is no library: only an init export that ran and failed gives false.
TBOOL Init()
{
	LoadSteamLibrary();
	return s_oExports.m_fnInit == TNULL || s_oExports.m_fnInit();
}

void Shutdown()
{
	if (s_oExports.m_fnShutdown != TNULL) s_oExports.m_fnShutdown();
	// The library stays open, but its interface pointers are dropped, so the getters ask for new
	// ones after another Init.
	s_oInterfaces = Interfaces{};
}

void RunCallbacks()
{
	if (s_oExports.m_fnRunCallbacks != TNULL) s_oExports.m_fnRunCallbacks();
}

// Loads the library itself, so an object may register before Init is called.
void RegisterCallback(CCallbackBase* a_pCallback, TINT a_iCallback)
{
	LoadSteamLibrary();
	if (s_oExports.m_fnRegisterCallback != TNULL) s_oExports.m_fnRegisterCallback(a_pCallback, a_iCallback);
}

void UnregisterCallback(CCallbackBase* a_pCallback)
{
	if (s_oExports.m_fnUnregisterCallback != TNULL) s_oExports.m_fnUnregisterCallback(a_pCallback);
}

// Doesn't load the library: a comment given before the first load is dropped, not kept for later.
void SetMiniDumpComment(const TCHAR* a_szComment)
{
	if (s_oExports.m_fnSetMiniDumpComment != TNULL) s_oExports.m_fnSetMiniDumpComment(a_szComment);
}

void WriteMiniDump(TUINT32 a_uiExceptionCode, void* a_pExceptionInfo, TUINT32 a_uiBuildID)
{
	if (s_oExports.m_fnWriteMiniDump != TNULL) s_oExports.m_fnWriteMiniDump(a_uiExceptionCode, a_pExceptionInfo, a_uiBuildID);
}

HSteamUser GetHSteamUser()
{
	return s_oExports.m_fnGetHSteamUser != TNULL ? s_oExports.m_fnGetHSteamUser() : 0;
}

HSteamPipe GetHSteamPipe()
{
	return s_oExports.m_fnGetHSteamPipe != TNULL ? s_oExports.m_fnGetHSteamPipe() : 0;
}

void* CreateInterface(const TCHAR* a_szVersion)
{
	return s_oExports.m_fnCreateInterface != TNULL ? s_oExports.m_fnCreateInterface(a_szVersion) : TNULL;
}

ISteamUser* GetSteamUser()
{
	return GetInterface(&Interfaces::m_pUser);
}

ISteamUserStats* GetSteamUserStats()
{
	return GetInterface(&Interfaces::m_pUserStats);
}

ISteamApps* GetSteamApps()
{
	return GetInterface(&Interfaces::m_pApps);
}

ISteamRemoteStorage* GetSteamRemoteStorage()
{
	return GetInterface(&Interfaces::m_pRemoteStorage);
}

// Null or an empty text means the program's folder again. Interface pointers handed out earlier
// are invalid after this, and the shutdown export isn't called. The next call that needs the
// library loads it from the new place.
void SetLibraryFolder(const TCHAR* a_szFolder)
{
	Unload();
	s_bLoadTried = TFALSE;
	s_strFolderOverride = a_szFolder != TNULL ? a_szFolder : "";
}

// Null turns reports off; the returned callback lets a caller put the previous one back.
LogCallback SetLogCallback(LogCallback a_fnCallback)
{
	LogCallback fnPrevious = s_fnLogCallback;
	s_fnLogCallback = a_fnCallback;
	return fnPrevious;
}

} // namespace Steam
