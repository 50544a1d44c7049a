#pragma once
// Sample-level stage: with the sound system on, the level's loading stages bring the sample
// project's groups in through the event-group loader, the loading loop plays behind the loading
// screen and goes with it, and the hero's loops play as real events of the kit.

#include "game/Sound/ASoundInterface.h"

namespace SampleLevelSound {

// At the continue prompt: every queued group loaded and the loading loop playing; gives its event.
void CheckLoaded(ASoundEvent& a_roLoop);
// In play: the loading loop stopped, its group freed, the hero's roll and float loops playing.
void CheckPlaying(ASoundEvent a_oLoop);

} // namespace SampleLevelSound
