#pragma once
// Background loading of asset containers for the whole game. Callers take a job from a fixed
// pool, name a file and the container to fill, optionally set a completion callback, and queue
// it. The per-frame update on the main thread hands queued jobs, one at a time and in queue
// order, to the engine's file-stream worker and notices when each one is done: a job takes at
// least two updates, one to start it and one to see it finished.
//
// The main thread owns the queue, the free list, the current-job slot and the jobs' fields;
// the worker touches only the stream job handed to it.

#include "engine/Core/TTypes.h"
#include "engine/File/TFileStream.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/IO/AAssetLoader.h"

class AAssetStreaming final : public AAssetLoader, public Varen::TSingleton<AAssetStreaming>
{
public:
	static constexpr TINT JOB_COUNT = 256;
	// Characters of a job's file name, terminator included.
	static constexpr TINT MAX_FILENAME = Varen::TVRBStreamJob::MAX_FILENAME;
	// How often a wait for the worker looks again.
	static constexpr TUINT32 STREAM_WAIT_MILLISECONDS = 1;

	class Job;
	// Runs on the main thread when the job has completed; the job is already finished and the
	// callback may give it back with FreeJob.
	typedef void (*t_Callback)(Job* a_pJob, void* a_pUserData);

	class Job : public AAssetLoader::Request, public Varen::T2DList<Job>::Node
	{
	public:
		Job();

		// A name of MAX_FILENAME characters or more, or an empty one, is reported and kept
		// empty: the job then completes as a load that could not open its file.
		void Init(Varen::TVRB* a_pVRB, const TCHAR* a_szFileName);
		void SetCallback(t_Callback a_fnCallback, void* a_pUserData);

		TBOOL IsFinished() const { return m_bFinished; }
		Varen::TVRB* GetVRB() const { return m_oStreamJob.GetVRB(); }
		const TCHAR* GetFileName() const { return m_oStreamJob.GetFileName(); }
		// The container load's TVRB result once finished.
		TINT GetResult() const { return m_iResult; }

	private:
		friend class AAssetStreaming;

		void Reset();

		TBOOL m_bFinished;
		// Holds the container and the file name from Init on.
		Varen::TVRBStreamJob m_oStreamJob;
		t_Callback m_fnCallback;
		void* m_pUserData;
		// Set by QueueLoad: called after m_fnCallback, then the job is given back.
		AAssetLoader::t_OnLoaded m_fnOnLoaded;
		TINT m_iResult;
	};

	// Starts the worker thread, makes every job and installs itself as the asset loader.
	AAssetStreaming();
	// Stops the worker after its current load; jobs still queued never run. Every job should
	// be back on the free list (reported otherwise).
	~AAssetStreaming();

	// Null, reported, when every job is in use.
	Job* NewJob();
	void QueueJob(Job* a_pJob);
	void FreeJob(Job* a_pJob);

	// Once per frame on the main thread; the time is not used.
	void Update(TFLOAT a_fDeltaTime);
	TBOOL HasActiveJobs() const { return !m_oQueue.IsEmpty() || m_pCurrentJob != TNULL; }
	TINT GetNumFreeJobs() const { return m_oFreeList.Size(); }
	// Stops the worker once its current load has ended; queued jobs are no longer started.
	void StopWorker();

	// The loader interface, over the jobs above.
	Request* QueueLoad(Varen::TVRB* a_pVRB, const TCHAR* a_szPath, t_OnLoaded a_fnOnLoaded,
	                   void* a_pUserData) override;
	TBOOL IsFinished(const Request* a_pRequest) const override;
	void FreeRequest(Request* a_pRequest) override;

	// Makes the name of the texture-stream file of a container in a_szName (a_iNameLength
	// characters): lower case, extension replaced by "txs" or ".txs" appended when there is
	// room. Returns the position of the file-name part (after the last '\' or '/').
	static TINT GetTXSFileName(const TCHAR* a_szVRB, TCHAR* a_szName, TINT a_iNameLength);

private:
	void StartNextJob();
	void CompleteCurrentJob();
	// Until the worker has processed the current job (or stopped).
	void WaitForCurrentJob() const;

	Varen::T2DList<Job> m_oQueue;
	Job* m_pCurrentJob;
	Varen::TFileStream m_oStream;
	// Returned jobs are appended and jobs are taken from the end.
	Varen::T2DList<Job> m_oFreeList;
	Job* m_pJobs;
	TBOOL m_bWorkerRunning;
};
