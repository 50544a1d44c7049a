#pragma once
// The kit's allocator: first fit over the block given to FMOD_Memory_Initialize (the C heap
// when none was given), 16-byte aligned, thread-safe, with current and peak byte counts.

#include <cstddef>
#include <new>
#include <utility>

namespace FMOD {

void* KitAlloc(size_t a_uiSize);
void KitFree(void* a_pMemory);
bool KitMemoryInUse();

template <typename T, typename... Args>
T* KitNew(Args&&... a_rArgs)
{
	void* pMemory = KitAlloc(sizeof(T));
	return pMemory == nullptr ? nullptr : new (pMemory) T(std::forward<Args>(a_rArgs)...);
}

template <typename T>
void KitDelete(T* a_pObject)
{
	if (a_pObject == nullptr) return;
	a_pObject->~T();
	KitFree(a_pObject);
}

} // namespace FMOD
