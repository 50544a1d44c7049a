// libFuzzer target: the audio kit's event-project reader over an arbitrary file. A project it
// accepts must hold only what the file can: categories in range, play counts in 1..127.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sound/KitProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	// An exact-size copy, so that a read past the end shows.
	const std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	SoundKit::KitProjectFile oFile;
	const int iResult = oFile.Read(vecFile.data(), vecFile.size());
	if (iResult != SoundKit::KIT_FILE_OK) {
		if ((iResult != SoundKit::KIT_FILE_END && iResult != SoundKit::KIT_FILE_INVALID) || oFile.GetReason().empty() ||
		    !oFile.GetGroups().empty())
			abort();
		return 0;
	}
	size_t uiNames = oFile.GetName().size();
	for (const SoundKit::KitGroupDesc& rGroup : oFile.GetGroups())
		for (const SoundKit::KitEventDesc& rEvent : rGroup.m_vecEvents) {
			if (rEvent.m_iCategory < SoundKit::KIT_CATEGORY_MASTER ||
			    rEvent.m_iCategory >= int(oFile.GetCategories().size()) || rEvent.m_iMaxPlaybacks < 1 ||
			    rEvent.m_iMaxPlaybacks > 127 || rEvent.m_fMaxDistance < rEvent.m_fMinDistance)
				abort();
			uiNames += rEvent.m_strName.size();
		}
	if (uiNames > a_uiSize * 256)
		abort();
	return 0;
}
