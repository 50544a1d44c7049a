#pragma once
// Stand-in for the Win32 file and directory calls the engine makes, over POSIX.
// Paths: '\' and '/' both separate components; a leading "X:" drive names the root "/".
// Each component that does not exist under its exact name is matched case-insensitively
// (ASCII) against its directory; when several match, the first in byte order wins.
// Share modes are accepted and ignored: nothing locks a file against other openers.

#include <string>

#include "engine/Core/TTypes.h"
#include "platform/win32/Win32Sync.h"

namespace Win32 {

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<TINTPTR>(-1));

constexpr TUINT32 GENERIC_READ = 0x80000000u;
constexpr TUINT32 GENERIC_WRITE = 0x40000000u;
constexpr TUINT32 FILE_SHARE_READ = 0x00000001u;
constexpr TUINT32 CREATE_ALWAYS = 2;
constexpr TUINT32 OPEN_EXISTING = 3;
constexpr TUINT32 FILE_ATTRIBUTE_DIRECTORY = 0x00000010u;
// Any regular file.
constexpr TUINT32 FILE_ATTRIBUTE_ARCHIVE = 0x00000020u;
constexpr TUINT32 FILE_ATTRIBUTE_NORMAL = 0x00000080u;

constexpr TUINT32 FILE_BEGIN = 0;
constexpr TUINT32 FILE_CURRENT = 1;
constexpr TUINT32 FILE_END = 2;
constexpr TUINT32 INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

constexpr TUINT32 MAX_PATH = 260;

struct WIN32_FIND_DATAA
{
	TUINT32 dwFileAttributes;
	TUINT64 ftLastWriteTime;
	TUINT64 nFileSize;
	TCHAR cFileName[MAX_PATH];
};

// The native form of a Windows path: separators turned into '/', a drive letter dropped,
// and components resolved as above. Components that do not exist are kept as given.
std::string ResolvePath(const TCHAR* a_szPath);

// Access: GENERIC_READ and/or GENERIC_WRITE. Disposition: CREATE_ALWAYS (create or
// truncate) or OPEN_EXISTING. Directories do not open. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(const TCHAR* a_szPath, TUINT32 a_uiAccess, TUINT32 a_uiShare, TUINT32 a_uiDisposition,
                   TUINT32 a_uiAttributes);
// The CloseHandle of file handles.
TBOOL CloseFileHandle(HANDLE a_hFile);
TBOOL ReadFile(HANDLE a_hFile, void* a_pBuffer, TUINT32 a_uiSize, TUINT32* a_puiRead);
TBOOL WriteFile(HANDLE a_hFile, const void* a_pBuffer, TUINT32 a_uiSize, TUINT32* a_puiWritten);
// The new position, or INVALID_SET_FILE_POINTER (moving before the start fails). 32-bit
// offsets only.
TUINT32 SetFilePointer(HANDLE a_hFile, TINT32 a_iDistance, TUINT32 a_uiMethod);
// Last write in 100-ns ticks since 1601-01-01 UTC.
TBOOL GetFileTime(HANDLE a_hFile, TUINT64* a_puiLastWrite);

TBOOL DeleteFileA(const TCHAR* a_szPath);
// Renames a_szFrom over a_szTo, replacing it; both in the same file system.
TBOOL MoveFileReplaceA(const TCHAR* a_szFrom, const TCHAR* a_szTo);
TBOOL CreateDirectoryA(const TCHAR* a_szPath);

// a_szPattern is a directory and a last component with '*' and '?' wildcards, matched
// without regard to case. Entries come in byte order of their names, "." and ".."
// included where they match. INVALID_HANDLE_VALUE when nothing matches.
HANDLE FindFirstFileA(const TCHAR* a_szPattern, WIN32_FIND_DATAA* a_pData);
TBOOL FindNextFileA(HANDLE a_hFind, WIN32_FIND_DATAA* a_pData);
TBOOL FindClose(HANDLE a_hFind);

// Characters stored without the terminator; when a_uiSize is too small, the size needed
// (terminator included) and nothing stored; 0 on failure.
TUINT32 GetCurrentDirectoryA(TUINT32 a_uiSize, TCHAR* a_szBuffer);

} // namespace Win32
