#pragma once
// Memory of the fuzzed asset containers: the tests' low arena, which lies below 4 GiB and is
// poisoned outside live blocks. Sizes and alignments read from the input reach the arena's own
// header arithmetic only within what it handles: a size within its capacity, an alignment of at
// least 16 (a stronger alignment than asked is always allowed).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "tests/engine/File/LowArena.h"
#include "tests/fuzz/FuzzSetup.h"

namespace VarenFuzz {

inline void* ContainerAllocate(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData)
{
	constexpr TINT MIN_ALIGNMENT = 16;
	if (a_uiSize > VarenTest::LowArena::CAPACITY) return nullptr;
	return VarenTest::ArenaAllocate(a_iType, a_uiSize, a_iAlignment < MIN_ALIGNMENT ? MIN_ALIGNMENT : a_iAlignment,
	                                a_uiFlags, a_pUserData);
}

inline void UseLowMemory(Varen::TVRB& a_rVRB)
{
	a_rVRB.SetMemoryFunctions(&ContainerAllocate, &VarenTest::ArenaFree, nullptr);
}

// Loads the fuzzer's input as one container in the low arena; false when the loader refuses it.
inline bool LoadInput(Varen::TVRB& a_rVRB, const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	UseLowMemory(a_rVRB);
	return a_rVRB.LoadFromFile(Files().Wrap(vecFile)) == Varen::TVRB::ERROR_OK;
}

} // namespace VarenFuzz
