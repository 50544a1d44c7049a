#pragma once
// The kit's reports, handed to the callback installed with FMOD_SetLogCallback.

#include "platform/sound/SoundKit.h"

namespace FMOD {

// Formats one report; nothing is formatted while no callback is installed.
void KitReport(FMOD_LOGLEVEL a_eLevel, const char* a_szFormat, ...) __attribute__((format(printf, 2, 3)));

} // namespace FMOD
