#include "engine/Core/TDebug.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Varen {

namespace {

constexpr size_t SYMBOL_NAME_SIZE = 1024;
const TCHAR* const UNKNOWN_TEXT = "unknown";

// What a frame resolves to. The texts other than the name belong to the debug-information
// session or to the loader and stay valid while the module is loaded.
struct TFrameInfo
{
	TCHAR m_szName[SYMBOL_NAME_SIZE];
	const TCHAR* m_szModule;
	// From the module's own addresses: what a symbol tool reading the module file wants.
	TUINTPTR m_uiModuleOffset;
	const TCHAR* m_szFile;
	TINT m_iLine;
};

// The debug-information session over the process's modules: built once, under the lock,
// and kept. A thread that finds the lock taken names its frames by the loader alone, so a
// crash report never waits for another thread.
pthread_mutex_t s_oSessionLock = PTHREAD_MUTEX_INITIALIZER;
Dwfl* s_pSession = TNULL;
TBOOL s_bSessionFailed = TFALSE;
char* s_szDebugInfoPath = TNULL;

const Dwfl_Callbacks s_oCallbacks = {
	dwfl_linux_proc_find_elf,
	dwfl_standard_find_debuginfo,
	TNULL,
	&s_szDebugInfoPath,
};

// Called with the lock held; null when the session cannot be built.
Dwfl* Session()
{
	if (s_pSession != TNULL || s_bSessionFailed) return s_pSession;
	Dwfl* pSession = dwfl_begin(&s_oCallbacks);
	if (pSession != TNULL && (dwfl_linux_proc_report(pSession, getpid()) != 0 || dwfl_report_end(pSession, TNULL, TNULL) != 0)) {
		dwfl_end(pSession);
		pSession = TNULL;
	}
	s_pSession = pSession;
	s_bSessionFailed = pSession == TNULL;
	return s_pSession;
}

// The x86-64 signal return trampoline (mov $15, %rax; syscall): a handler returns into it,
// and the frame after it is the interrupted instruction itself, not a return address.
const TUINT8 SIGRETURN_CODE[] = { 0x48, 0xC7, 0xC0, 0x0F, 0x00, 0x00, 0x00, 0x0F, 0x05 };

TBOOL IsSignalTrampoline(const void* a_pAddress)
{
	// The trampoline starts 16-byte aligned, so its code never crosses a page; an address whose
	// bytes would is not it, and bytes past the page (maybe unmapped) are never read.
	TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pAddress);
	constexpr TUINTPTR PAGE = 4096;
	if ((uiAddress & (PAGE - 1)) > PAGE - sizeof(SIGRETURN_CODE)) return TFALSE;
	// Only code of a loaded module is read.
	Dl_info oInfo;
	if (dladdr(a_pAddress, &oInfo) == 0) return TFALSE;
	return memcmp(a_pAddress, SIGRETURN_CODE, sizeof(SIGRETURN_CODE)) == 0;
}

// The symbol's name, demangled when it is a C++ name, cut to fit.
void SetName(TFrameInfo& a_rInfo, const TCHAR* a_szSymbol)
{
	TINT iStatus = -1;
	TCHAR* szDemangled = abi::__cxa_demangle(a_szSymbol, TNULL, TNULL, &iStatus);
	snprintf(a_rInfo.m_szName, sizeof(a_rInfo.m_szName), "%s", iStatus == 0 ? szDemangled : a_szSymbol);
	free(szDemangled);
}

const TCHAR* BaseName(const TCHAR* a_szPath)
{
	const TCHAR* szSlash = strrchr(a_szPath, '/');
	return szSlash != TNULL ? szSlash + 1 : a_szPath;
}

// Names from the loader's dynamic symbols: exported functions only, no file or line.
void ResolveByLoader(TUINTPTR a_uiLookup, TFrameInfo& a_rInfo)
{
	Dl_info oInfo{};
	if (dladdr(reinterpret_cast<void*>(a_uiLookup), &oInfo) == 0) return;
	if (oInfo.dli_sname != TNULL) SetName(a_rInfo, oInfo.dli_sname);
	if (oInfo.dli_fname != TNULL) a_rInfo.m_szModule = BaseName(oInfo.dli_fname);
	a_rInfo.m_uiModuleOffset = a_uiLookup - reinterpret_cast<TUINTPTR>(oInfo.dli_fbase);
}

// Names, file and line from the module's symbol table and line table. False when no module
// of the session holds the address (a library loaded after the session was built).
TBOOL ResolveByDebugInfo(Dwfl* a_pSession, TUINTPTR a_uiLookup, TFrameInfo& a_rInfo)
{
	Dwfl_Module* pModule = dwfl_addrmodule(a_pSession, a_uiLookup);
	if (pModule == TNULL) return TFALSE;

	const TCHAR* szModule = dwfl_module_info(pModule, TNULL, TNULL, TNULL, TNULL, TNULL, TNULL, TNULL);
	if (szModule != TNULL) a_rInfo.m_szModule = BaseName(szModule);

	GElf_Off uiSymbolOffset = 0;
	GElf_Sym oSymbol;
	Dwarf_Addr uiBias = 0;
	const TCHAR* szSymbol = dwfl_module_addrinfo(pModule, a_uiLookup, &uiSymbolOffset, &oSymbol, TNULL, TNULL, &uiBias);
	if (szSymbol != TNULL) SetName(a_rInfo, szSymbol);
	else if (dwfl_module_getelf(pModule, &uiBias) == TNULL) uiBias = 0;
	a_rInfo.m_uiModuleOffset = a_uiLookup - uiBias;

	if (Dwfl_Line* pLine = dwfl_module_getsrc(pModule, a_uiLookup)) {
		TINT iLine = 0;
		const TCHAR* szFile = dwfl_lineinfo(pLine, TNULL, &iLine, TNULL, TNULL, TNULL);
		if (szFile != TNULL) {
			a_rInfo.m_szFile = szFile;
			a_rInfo.m_iLine = iLine;
		}
	}
	if (szSymbol == TNULL) {
		// A local symbol of a stripped library: the loader may still know an exported one.
		TFrameInfo oLoader = a_rInfo;
		ResolveByLoader(a_uiLookup, oLoader);
		memcpy(a_rInfo.m_szName, oLoader.m_szName, sizeof(a_rInfo.m_szName));
	}
	return TTRUE;
}

// a_bReturnAddress: the address follows a call, so the call itself is looked up (a call that
// ends a function would otherwise be named after the next one).
void ResolveFrame(Dwfl* a_pSession, void* a_pAddress, TBOOL a_bReturnAddress, TFrameInfo& a_rInfo)
{
	snprintf(a_rInfo.m_szName, sizeof(a_rInfo.m_szName), "%s", UNKNOWN_TEXT);
	a_rInfo.m_szModule = UNKNOWN_TEXT;
	a_rInfo.m_uiModuleOffset = 0;
	a_rInfo.m_szFile = UNKNOWN_TEXT;
	a_rInfo.m_iLine = 0;

	TUINTPTR uiLookup = reinterpret_cast<TUINTPTR>(a_pAddress) - (a_bReturnAddress ? 1 : 0);
	if (a_pSession == TNULL || !ResolveByDebugInfo(a_pSession, uiLookup, a_rInfo)) ResolveByLoader(uiLookup, a_rInfo);
}

} // namespace

void TDebug_CaptureStackTrace(TINT a_iCount, void** a_ppAddresses)
{
	if (a_iCount <= 0) return;
	TINT iCaptured = backtrace(a_ppAddresses, a_iCount);
	for (TINT i = iCaptured; i < a_iCount; ++i) a_ppAddresses[i] = TNULL;
}

void TDebug_PrepareStackTrace()
{
	// The unwinder loads on its first capture; the session reads the module list, and one
	// lookup loads the program's symbol table and address ranges.
	void* pFrame = TNULL;
	TDebug_CaptureStackTrace(1, &pFrame);
	pthread_mutex_lock(&s_oSessionLock);
	TFrameInfo oInfo;
	ResolveFrame(Session(), reinterpret_cast<void*>(&TDebug_PrepareStackTrace), TFALSE, oInfo);
	pthread_mutex_unlock(&s_oSessionLock);
}

void TDebug_ResolveStackTrace(TINT a_iCount, void** a_ppAddresses, TINT a_iFirst)
{
	TBOOL bLocked = pthread_mutex_trylock(&s_oSessionLock) == 0;
	Dwfl* pSession = bLocked ? Session() : TNULL;
	TFrameInfo oInfo;
	for (TINT i = a_iFirst < 0 ? 0 : a_iFirst; i < a_iCount && a_ppAddresses[i] != TNULL; ++i) {
		TBOOL bTrampoline = IsSignalTrampoline(a_ppAddresses[i]);
		TBOOL bInterrupted = i > 0 && IsSignalTrampoline(a_ppAddresses[i - 1]);
		ResolveFrame(pSession, a_ppAddresses[i], !bTrampoline && !bInterrupted, oInfo);
		if (bTrampoline) snprintf(oInfo.m_szName, sizeof(oInfo.m_szName), "%s", "<signal frame>");
		TDebug_Printf("  [%d] %p %s (%s+0x%jx) %s(%d)\n", i, a_ppAddresses[i], oInfo.m_szName, oInfo.m_szModule,
		              uintmax_t(oInfo.m_uiModuleOffset), oInfo.m_szFile, oInfo.m_iLine);
	}
	if (bLocked) pthread_mutex_unlock(&s_oSessionLock);
}

} // namespace Varen
