#pragma once
// Cooperative main-thread job queue: each update starts at most one job and runs at most one
// step of the current job. A concrete queue owns fixed job records, puts them on the free
// list once (FillFreeJobs, from its constructor) and queues them with NewJob and QueueJob; the
// queue itself never allocates.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "game/JobSystem/AJob.h"

class AJobQueue
{
public:
	AJobQueue();
	virtual ~AJobQueue();

	AJobQueue(const AJobQueue&) = delete;
	AJobQueue& operator=(const AJobQueue&) = delete;

	static AJobQueue* GetInstance() { return ms_Instance; }

	// The time is not used: the work per call is one job step.
	void Update(TFLOAT a_fDeltaTime);
	// Returns a pending, current or finished job to the free list; a free job stays as it is.
	void ReleaseJob(AJob* a_pJob);
	// Unlinks every job from every list without touching the jobs; a concrete queue calls it
	// before its records are destroyed.
	void ClearLists();

	AJob* GetCurrentJob() const { return m_pCurrentJob; }
	TINT GetNumFreeJobs() const { return m_FreeJobs.Size(); }
	TINT GetNumPendingJobs() const { return m_PendingJobs.Size(); }
	TINT GetNumFinishedJobs() const { return m_FinishedJobs.Size(); }

protected:
	// Puts every job record of the concrete queue on the free list (AddFreeJob).
	virtual void FillFreeJobs() = 0;

	void AddFreeJob(AJob* a_pJob) { m_FreeJobs.PushBack(a_pJob); }
	// The first free job, unlinked, for the owner to fill; null (reported) when none is free.
	AJob* NewJob();
	// Appends a job taken with NewJob to the pending list.
	void QueueJob(AJob* a_pJob);

private:
	void FreeJob(AJob* a_pJob);

	static AJobQueue* ms_Instance;

	Varen::T2DList<AJob> m_FreeJobs;
	Varen::T2DList<AJob> m_PendingJobs;
	Varen::T2DList<AJob> m_FinishedJobs;
	AJob* m_pCurrentJob;
};
