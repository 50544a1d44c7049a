#pragma once
// The file-stream worker: a thread that takes jobs from a bounded queue and runs them one
// after another, and the job that loads an asset container in the background.
//
// The owner queues a job and polls IsProcessed (or waits on the job's semaphore); it must not
// touch what the job works on until the flag is set, and may queue the job again afterwards.

#include <atomic>

#include "engine/Core/TTypes.h"
#include "engine/Platform/Windows/TThread.h"
#include "engine/Varen/TFifo.h"

namespace Varen {

class TSemaphore;
class TVRB;

class TFileStreamJob
{
public:
	// The semaphore, when given, is signalled once each time the job has been processed.
	explicit TFileStreamJob(TSemaphore* a_pSemaphore) : m_pSemaphore(a_pSemaphore), m_bProcessed(TFALSE) {}
	virtual ~TFileStreamJob() = default;

	TFileStreamJob(const TFileStreamJob&) = delete;
	TFileStreamJob& operator=(const TFileStreamJob&) = delete;

	// Runs on the worker thread.
	virtual void Process() = 0;

	TBOOL IsProcessed() const { return m_bProcessed.load(std::memory_order_acquire); }

private:
	friend class TFileStream;

	TSemaphore* m_pSemaphore;
	// Written by the worker after Process, so a set flag publishes what Process wrote.
	std::atomic<TBOOL> m_bProcessed;
};

class TVRBStreamJob : public TFileStreamJob
{
public:
	// Characters of the file name, terminator included.
	static constexpr TINT MAX_FILENAME = 128;

	TVRBStreamJob();

	// False, with an empty name, for a name of MAX_FILENAME characters or more (reported);
	// processing then fails to open.
	TBOOL Init(TVRB* a_pVRB, const TCHAR* a_szFileName);

	// Loads the container with the name; the result stays with the job.
	void Process() override;

	TVRB* GetVRB() const { return m_pVRB; }
	const TCHAR* GetFileName() const { return m_szFileName; }
	// The load's TVRB result once processed (TVRB::ERROR_CANNOTOPEN before).
	TINT GetResult() const { return m_iResult; }

private:
	TVRB* m_pVRB;
	TCHAR m_szFileName[MAX_FILENAME];
	TINT m_iResult;
};

class TFileStream : public TThread
{
public:
	static constexpr TINT MAX_JOBS = 32;

	// The owner starts the worker with TThread::Create.
	TFileStream();
	// Stops the worker and waits for it before the queue goes; jobs still queued are not run.
	~TFileStream() override;

	// Clears the job's flag and queues it, waiting while the queue is full. False when the
	// queue refused it.
	TBOOL AddStream(TFileStreamJob* a_pJob);

	// Wakes a worker waiting for a job.
	void RequestStop() override;

private:
	// Runs queued jobs until a stop is requested.
	void Main() override;

	TFileStreamJob* m_apJobBuffer[MAX_JOBS];
	TFifo m_oJobs;
};

} // namespace Varen
