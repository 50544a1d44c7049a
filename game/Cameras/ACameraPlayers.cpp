#include "game/Cameras/ACameraPlayers.h"

ACameraPlayers* ACameraPlayers::ms_pInstalled = TNULL;

ACameraPlayers& ACameraPlayers::Get()
{
	static ACameraPlayers s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

ACameraPlayers* ACameraPlayers::Install(ACameraPlayers* a_pPlayers)
{
	ACameraPlayers* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pPlayers;
	return pPrevious;
}
