/*
 * Refuses every play and resets the caller's channel, leaving no stale handle.
 */
#include "engine/XUI/TXUIAudio.h"

namespace Varen {

TBOOL TXUISilentAudio::PlaySound(t_Sound, TFLOAT, t_Channel& a_ruiChannel)
{
	a_ruiChannel = NO_CHANNEL;
	return TFALSE;
}

} // namespace Varen
