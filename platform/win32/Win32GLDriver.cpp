/*
 * Pins the GL driver's shared objects in sanitizer builds by picking them by name from the loaded
 * modules.
 */
#include "platform/win32/Win32GLDriver.h"

#if defined(VAREN_SANITIZE)
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#endif

namespace Win32 {

void KeepGLDriverLoaded()
{
#if defined(VAREN_SANITIZE)
	dl_iterate_phdr(
	    [](dl_phdr_info* a_pInfo, size_t, void*) {
		    const char* szName = a_pInfo->dlpi_name;
		    // RTLD_NOLOAD touches only modules already in memory, so the driver must be loaded
		    // before this call; RTLD_NODELETE then outlasts later closes.
		    if (szName != nullptr && (std::strstr(szName, "/dri/") != nullptr || std::strstr(szName, "libEGL") != nullptr ||
		                              std::strstr(szName, "libGL") != nullptr || std::strstr(szName, "libgallium") != nullptr ||
		                              std::strstr(szName, "libglapi") != nullptr || std::strstr(szName, "libLLVM") != nullptr))
			    dlopen(szName, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
		    return 0;
	    },
	    nullptr);
#endif
}

} // namespace Win32
