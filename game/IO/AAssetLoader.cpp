/*
 * Hands a container load to the installed loader, or loads it on the calling thread when no
 * request comes back.
 */
#include "game/IO/AAssetLoader.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"

AAssetLoader::Request* AAssetLoader::QueueOrLoad(Varen::TVRB* a_pVRB, const TCHAR* a_szPath, t_OnLoaded a_fnOnLoaded,
                                                 void* a_pUserData, const TCHAR* a_szNoJobMessage)
{
	Request* pRequest = (ms_pLoader != TNULL) ? ms_pLoader->QueueLoad(a_pVRB, a_szPath, a_fnOnLoaded, a_pUserData) : TNULL;
	if (pRequest != TNULL) return pRequest;
	TASSERT_MSG(ms_pLoader == TNULL, a_szNoJobMessage);
	// The callback does not run on this path: null tells the caller that the load has already been
	// attempted.
	a_pVRB->Load(a_szPath, 0);
	return TNULL;
}
