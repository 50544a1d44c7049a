// libFuzzer target: the audio kit's sample-bank reader over an arbitrary file. Every
// sub-sound of a bank it accepts lies inside the file; its bytes are read through.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sound/KitBankFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	// An exact-size copy, so that a read past the end shows.
	const std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	SoundKit::KitBankFile oFile;
	const int iResult = oFile.Read(vecFile.data(), vecFile.size());
	if (iResult != SoundKit::KIT_FILE_OK) {
		if ((iResult != SoundKit::KIT_FILE_END && iResult != SoundKit::KIT_FILE_INVALID) || oFile.GetReason().empty() ||
		    !oFile.GetSubSounds().empty())
			abort();
		return 0;
	}
	volatile uint32_t uiSum = 0;
	for (const SoundKit::KitSubSound& rSound : oFile.GetSubSounds()) {
		if (uint64_t(rSound.m_uiOffset) + rSound.m_uiLength > a_uiSize)
			abort();
		for (uint32_t i = 0; i < rSound.m_uiLength; ++i)
			uiSum = uiSum + vecFile[rSound.m_uiOffset + i];
		if (oFile.FindSubSound(rSound.m_strName) == nullptr)
			abort();
	}
	return 0;
}
