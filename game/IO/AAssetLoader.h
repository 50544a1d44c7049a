#pragma once
// Queued loads of asset containers, served by asset streaming in the program: the level data
// blocks and the streamed UI packages are queued through it. A request names a container
// whose memory callbacks are already set and the container's path; the loads run one at a
// time in queue order on the file-stream thread.

#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

class AAssetLoader
{
public:
	// Base of the loader's job records; its users only hold it.
	class Request
	{
	protected:
		~Request() = default;
	};

	// Runs on the main thread once the load has run; the loader frees the request after it.
	typedef void (*t_OnLoaded)(Varen::TVRB* a_pVRB, void* a_pUserData);

	// Null when no job is free. Without a callback the caller polls IsFinished and gives the
	// request back with FreeRequest.
	virtual Request* QueueLoad(Varen::TVRB* a_pVRB, const TCHAR* a_szPath, t_OnLoaded a_fnOnLoaded,
	                           void* a_pUserData) = 0;
	// Becomes true on the main thread, after the container's writes are visible there.
	virtual TBOOL IsFinished(const Request* a_pRequest) const = 0;
	virtual void FreeRequest(Request* a_pRequest) = 0;

	// Queues the load through the installed loader. Without a loader, or (reported with the
	// message) when no job is free, the container is loaded at once and null is returned.
	static Request* QueueOrLoad(Varen::TVRB* a_pVRB, const TCHAR* a_szPath, t_OnLoaded a_fnOnLoaded,
	                            void* a_pUserData, const TCHAR* a_szNoJobMessage);

	// The installed loader, or null.
	static AAssetLoader* Get() { return ms_pLoader; }
	static void Set(AAssetLoader* a_pLoader) { ms_pLoader = a_pLoader; }

protected:
	~AAssetLoader() = default;

private:
	static inline AAssetLoader* ms_pLoader = TNULL;
};
