#pragma once
// Sources of interleaved float frames: PCM WAV and Ogg Vorbis over a block of file bytes, and
// user streams pulled from a read callback. Decoders check the bytes before use and refuse
// malformed data with a result code.

#include <cstddef>
#include <cstdint>

#include "platform/sound/SoundKit.h"

namespace FMOD {

constexpr int KIT_MAX_INPUT_CHANNELS = 8;
constexpr uint64_t KIT_ENDLESS = UINT64_MAX;

class KitSource
{
public:
	virtual ~KitSource() = default;
	// Writes up to a_iFrames frames; fewer only at the end of the data.
	virtual int Read(float* a_pfOut, int a_iFrames) = 0;
	virtual bool Seek(uint64_t a_uiFrame) = 0;

	int m_iChannels = 0;
	int m_iRate = 0;
	uint64_t m_uiLengthFrames = KIT_ENDLESS;
};

// Owns a_pBytes (a KitAlloc block) when it succeeds; the caller frees it otherwise.
FMOD_RESULT KitOpenEncoded(uint8_t* a_pBytes, size_t a_uiSize, bool a_bOwnsBytes, KitSource** a_ppSource);
FMOD_RESULT KitOpenUser(Sound* a_pSound, const FMOD_CREATESOUNDEXINFO& a_rExInfo, KitSource** a_ppSource);
void KitDeleteSource(KitSource* a_pSource);

} // namespace FMOD
