#pragma once
// Start-up shared by the fuzz targets: the memory manager on the C run time (so the
// sanitizers see every block), the file manager and the in-memory file system.

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "tests/engine/File/MemoryFileSystem.h"

namespace VarenFuzz {

inline VarenFormatsTest::MemoryFiles*& FilesInstance()
{
	static VarenFormatsTest::MemoryFiles* s_pFiles = TNULL;
	return s_pFiles;
}

inline VarenFormatsTest::MemoryFileSystem& Files()
{
	return FilesInstance()->System();
}

// Assertions are expected on malformed input; they are counted by the engine, not shown.
inline void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*)
{
}

inline int Start()
{
	Varen::TMemory::InitParams oParams{Varen::TMemory::TMEMORY_USECRT, 0};
	if (Varen::TMemory::Initialise(oParams) != 0)
		return 1;
	Varen::TDebug_SetAssertHook(IgnoreAssert);
	FilesInstance() = new VarenFormatsTest::MemoryFiles();
	return 0;
}

} // namespace VarenFuzz
