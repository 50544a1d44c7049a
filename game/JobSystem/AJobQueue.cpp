#include "game/JobSystem/AJobQueue.h"

#include "engine/Core/TDebug.h"

AJobQueue* AJobQueue::ms_Instance = TNULL;

AJobQueue::AJobQueue() : m_pCurrentJob(TNULL)
{
	TASSERT(0 == ms_Instance);
	ms_Instance = this;
}

AJobQueue::~AJobQueue()
{
	TASSERT(this == ms_Instance);
	if (ms_Instance == this) ms_Instance = TNULL;
}

void AJobQueue::Update(TFLOAT)
{
	while (m_pCurrentJob == TNULL && !m_PendingJobs.IsEmpty()) {
		AJob* pJob = m_PendingJobs.PopFront();
		// A job its owner gave up while it waited never runs.
		if (pJob->IsReleaseRequested()) {
			FreeJob(pJob);
			continue;
		}
		m_pCurrentJob = pJob;
		m_pCurrentJob->Start();
	}

	if (m_pCurrentJob != TNULL && m_pCurrentJob->IsDone()) {
		m_pCurrentJob->MarkFinished();
		m_FinishedJobs.PushBack(m_pCurrentJob);
		m_pCurrentJob = TNULL;
	}

	for (auto it = m_FinishedJobs.Begin(); it != m_FinishedJobs.End();) {
		AJob* pJob = it.Get();
		++it;
		if (pJob->IsReleaseRequested()) {
			pJob->Remove();
			FreeJob(pJob);
		}
	}
}

void AJobQueue::ReleaseJob(AJob* a_pJob)
{
	if (a_pJob == TNULL) return;
	if (a_pJob == m_pCurrentJob) {
		m_pCurrentJob = TNULL;
		FreeJob(a_pJob);
		return;
	}
	// A released pending job leaves the queue too: run later, it would act for an owner that no
	// longer waits for it, or no longer exists.
	if (m_FinishedJobs.IsInList(a_pJob) || m_PendingJobs.IsInList(a_pJob)) {
		a_pJob->Remove();
		FreeJob(a_pJob);
	}
}

void AJobQueue::ClearLists()
{
	m_FreeJobs.RemoveAll();
	m_PendingJobs.RemoveAll();
	m_FinishedJobs.RemoveAll();
	m_pCurrentJob = TNULL;
}

AJob* AJobQueue::NewJob()
{
	TASSERT(!m_FreeJobs.IsEmpty());
	// Popping from an empty list would hand out its root.
	if (m_FreeJobs.IsEmpty()) return TNULL;
	return m_FreeJobs.PopFront();
}

void AJobQueue::QueueJob(AJob* a_pJob)
{
	TBOOL bUnqueued = a_pJob != TNULL && !a_pJob->IsLinked() && a_pJob != m_pCurrentJob;
	TASSERT_MSG(bUnqueued, "queue a job taken with NewJob");
	if (!bUnqueued) return;
	m_PendingJobs.PushBack(a_pJob);
}

void AJobQueue::FreeJob(AJob* a_pJob)
{
	a_pJob->ClearFlags();
	m_FreeJobs.PushBack(a_pJob);
}
