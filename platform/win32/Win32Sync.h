#pragma once
// Stand-in for the Win32 synchronisation objects the engine uses: unnamed mutexes with
// Win32 semantics (recursive for the owner; a mutex whose owner thread ended is handed to
// the next waiter as abandoned).

#include "engine/Core/TTypes.h"

namespace Win32 {

typedef void* HANDLE;

constexpr TUINT32 INFINITE = 0xFFFFFFFFu;
constexpr TUINT32 WAIT_OBJECT_0 = 0x00000000u;
constexpr TUINT32 WAIT_ABANDONED = 0x00000080u;
constexpr TUINT32 WAIT_TIMEOUT = 0x00000102u;
constexpr TUINT32 WAIT_FAILED = 0xFFFFFFFFu;

// An unnamed mutex that nobody holds; null on failure.
HANDLE CreateMutexA();
TBOOL ReleaseMutex(HANDLE a_hMutex);
TUINT32 WaitForSingleObject(HANDLE a_hObject, TUINT32 a_uiMilliseconds);
TBOOL CloseHandle(HANDLE a_hObject);

} // namespace Win32
