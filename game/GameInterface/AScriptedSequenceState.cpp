/*
 * Registers the class; its behaviour is defined inline with the class.
 */
#include "game/GameInterface/AScriptedSequenceState.h"

TDEFINE_CLASS(AScriptedSequenceState, AGameState);
