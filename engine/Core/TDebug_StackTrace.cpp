#include "engine/Core/TDebug.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace Varen {

constexpr size_t SYMBOL_NAME_SIZE = 1024;

void TDebug_CaptureStackTrace(TINT a_iCount, void** a_ppAddresses)
{
	if (a_iCount <= 0) return;
	TINT iCaptured = backtrace(a_ppAddresses, a_iCount);
	for (TINT i = iCaptured; i < a_iCount; ++i) a_ppAddresses[i] = TNULL;
}

// The symbol's name, demangled when it is a C++ name, cut to SYMBOL_NAME_SIZE - 1 characters.
static void SymbolName(const TCHAR* a_szMangled, TCHAR (&a_rName)[SYMBOL_NAME_SIZE])
{
	TINT iStatus = -1;
	TCHAR* szDemangled = abi::__cxa_demangle(a_szMangled, TNULL, TNULL, &iStatus);
	snprintf(a_rName, sizeof(a_rName), "%s", iStatus == 0 ? szDemangled : a_szMangled);
	free(szDemangled);
}

void TDebug_ResolveStackTrace(TINT a_iCount, void** a_ppAddresses, TINT a_iFirst)
{
	// Source lines would need the debug information read from disk; dladdr knows none.
	const TCHAR* const szFile = "unknown";
	const TINT iLine = 0;

	for (TINT i = a_iFirst < 0 ? 0 : a_iFirst; i < a_iCount && a_ppAddresses[i] != TNULL; ++i) {
		Dl_info oInfo{};
		TCHAR szName[SYMBOL_NAME_SIZE] = "unknown";
		if (dladdr(a_ppAddresses[i], &oInfo) != 0 && oInfo.dli_sname != TNULL) SymbolName(oInfo.dli_sname, szName);
		const TCHAR* szModule = oInfo.dli_fname != TNULL ? oInfo.dli_fname : "unknown";
		// With the address (non-PIE program) or the offset (shared library) a symbol tool can
		// name a frame that dladdr cannot.
		TUINTPTR uiOffset = reinterpret_cast<TUINTPTR>(a_ppAddresses[i]) - reinterpret_cast<TUINTPTR>(oInfo.dli_fbase);
		TDebug_Printf("  [%d] %p %s (%s+0x%jx) %s(%d)\n", i, a_ppAddresses[i], szName, szModule, uintmax_t(uiOffset), szFile,
		              iLine);
	}
}

} // namespace Varen
