#pragma once
// Stand-in for the Win32 virtual-memory, process-heap and system-information calls the
// memory manager uses. Every address handed out lies inside one reservation below 4 GiB
// (see docs/memory.md), so 32-bit pointer fields can hold it. The bookkeeping uses static
// storage only: these functions run inside operator new. Thread-safe.

#include <cstddef>

#include "engine/Core/TTypes.h"
#include "platform/win32/Win32Sync.h"

namespace Win32 {

struct SYSTEM_INFO
{
	TUINT32 dwPageSize;
	TUINT32 dwAllocationGranularity;
};

// Page size of the system; allocation granularity 64 KiB.
void GetSystemInfo(SYSTEM_INFO* a_pInfo);

// Reserves and commits read-write, zero-filled memory of a_uiSize bytes rounded up to the
// granularity, granularity-aligned; the highest free range when a_bTopDown, else the lowest.
// Null when the reservation has no room.
void* VirtualAlloc(size_t a_uiSize, TBOOL a_bTopDown);

// Releases a whole region returned by VirtualAlloc; false for any other address.
TBOOL VirtualFree(void* a_pBase);

// A non-null token for the process heap.
HANDLE GetProcessHeap();

// A 16-aligned block below 4 GiB, or null.
void* HeapAlloc(HANDLE a_hHeap, size_t a_uiSize);

// Gives back a block of HeapAlloc; true for null, false for any other address.
TBOOL HeapFree(HANDLE a_hHeap, void* a_pMem);

// True when the address lies inside the reservation these functions hand out from.
TBOOL IsLowMemory(const void* a_pMem);

} // namespace Win32
