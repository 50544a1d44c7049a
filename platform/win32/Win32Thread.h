#pragma once
// Stand-in for the Win32 thread calls, over pthreads. A thread created suspended has its id
// before its start routine runs and waits at a start gate until resumed. A running thread
// cannot be suspended or killed from outside: the engine stops its workers cooperatively.
// Priorities are stored and read back with their Win32 values; the scheduler is not asked.

#include "engine/Core/TTypes.h"
#include "platform/win32/Win32Sync.h"

namespace Win32 {

constexpr TUINT32 CREATE_SUSPENDED = 0x00000004u;

constexpr TINT THREAD_PRIORITY_IDLE = -15;
constexpr TINT THREAD_PRIORITY_LOWEST = -2;
constexpr TINT THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr TINT THREAD_PRIORITY_NORMAL = 0;
constexpr TINT THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr TINT THREAD_PRIORITY_HIGHEST = 2;
constexpr TINT THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr TINT THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

typedef TUINT32 (*THREAD_START_ROUTINE)(void* a_pArgument);

// Starts a thread (suspended with CREATE_SUSPENDED) and stores its id in *a_puiThreadID.
// A stack size of 0 takes the default. Null on failure. a_pSecurity is not used.
HANDLE _beginthreadex(void* a_pSecurity, TUINT32 a_uiStackSize, THREAD_START_ROUTINE a_fnStart,
                      void* a_pArgument, TUINT32 a_uiInitFlags, TUINT32* a_puiThreadID);
// Ends the calling thread, which must have been started by _beginthreadex.
[[noreturn]] void _endthreadex(TUINT32 a_uiExitCode);

// Both return the suspend count before the call, or 0xFFFFFFFF on failure. Suspending works
// only while the thread has not begun its start routine.
TUINT32 SuspendThread(HANDLE a_hThread);
TUINT32 ResumeThread(HANDLE a_hThread);
// Ends a thread that has not begun its start routine, which then never runs. False when it
// already runs or has ended after running.
TBOOL CancelThreadStart(HANDLE a_hThread);

// The values above from IDLE to TIME_CRITICAL are accepted.
TBOOL SetThreadPriority(HANDLE a_hThread, TINT a_iPriority);
TINT GetThreadPriority(HANDLE a_hThread);

// A pseudo handle meaning "the calling thread", for the priority calls; closing it does nothing.
HANDLE GetCurrentThread();
TUINT32 GetCurrentThreadId();

} // namespace Win32
