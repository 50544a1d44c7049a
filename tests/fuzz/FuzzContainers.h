#pragma once
// Memory of the fuzzed asset containers: the tests' low arena, which lies below 4 GiB and is
// poisoned outside live blocks. Sizes and alignments read from the input reach the arena's own
// header arithmetic only within what it handles: a size within its capacity, an alignment of at
// least 16 (a stronger alignment than asked is always allowed).

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Loads one file as a container in the low arena; false when the loader refuses it.
inline bool LoadFile(Varen::TVRB& a_rVRB, std::vector<uint8_t>& a_rBytes)
{
	UseLowMemory(a_rVRB);
	return a_rVRB.LoadFromFile(Files().Wrap(a_rBytes)) == Varen::TVRB::ERROR_OK;
}

// Loads the fuzzer's input as one container in the low arena; false when the loader refuses it.
inline bool LoadInput(Varen::TVRB& a_rVRB, const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	return LoadFile(a_rVRB, vecFile);
}

// The next file of an input of several: a 32-bit length (all that is left when it claims more)
// and that many bytes.
inline std::vector<uint8_t> TakeFile(const uint8_t*& a_rpData, size_t& a_ruiSize)
{
	uint32_t uiLength = 0;
	if (a_ruiSize >= 4) {
		std::memcpy(&uiLength, a_rpData, 4);
		a_rpData += 4;
		a_ruiSize -= 4;
	}
	if (uiLength > a_ruiSize) uiLength = uint32_t(a_ruiSize);
	std::vector<uint8_t> vecFile(a_rpData, a_rpData + uiLength);
	a_rpData += uiLength;
	a_ruiSize -= uiLength;
	return vecFile;
}

} // namespace VarenFuzz
