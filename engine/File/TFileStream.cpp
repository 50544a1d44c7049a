/*
 * Runs queued jobs on one worker thread: AddStream pushes job pointers, and Main pops each one,
 * processes it, sets its flag and signals its semaphore. The queue holds pointers, not jobs, so a
 * job must stay alive until it has been processed.
 */
#include "engine/File/TFileStream.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Thread/TSemaphore.h"

namespace Varen {

TVRBStreamJob::TVRBStreamJob() : TFileStreamJob(TNULL), m_pVRB(TNULL), m_szFileName(), m_iResult(TVRB::ERROR_CANNOTOPEN)
{
}

TBOOL TVRBStreamJob::Init(TVRB* a_pVRB, const TCHAR* a_szFileName)
{
	m_pVRB = a_pVRB;
	size_t uiLength = strlen(a_szFileName);
	TBOOL bFits = uiLength < size_t(MAX_FILENAME);
	TASSERT_MSG(bFits, "a stream job's file name must be shorter than 128 characters");
	if (!bFits) uiLength = 0;
	memcpy(m_szFileName, a_szFileName, uiLength);
	m_szFileName[uiLength] = '\0';
	return bFits;
}

void TVRBStreamJob::Process()
{
	m_iResult = (m_szFileName[0] != '\0') ? m_pVRB->Load(m_szFileName, 0) : TVRB::ERROR_CANNOTOPEN;
}

TFileStream::TFileStream() : m_apJobBuffer()
{
	TBOOL bCreated = m_oJobs.Create(m_apJobBuffer, MAX_JOBS, TINT(sizeof(TFileStreamJob*)));
	TASSERT(bCreated);
}

TFileStream::~TFileStream()
{
	Destroy();
	m_oJobs.Destroy();
}

TBOOL TFileStream::AddStream(TFileStreamJob* a_pJob)
{
	// Cleared before the push: afterwards the worker may already have set the flag, and clearing
	// it would lose that completion.
	a_pJob->m_bProcessed.store(TFALSE, std::memory_order_relaxed);
	return m_oJobs.Push(&a_pJob, 0);
}

void TFileStream::RequestStop()
{
	// The stop flag is set before the wake-up, so the woken worker sees it when its loop tests
	// again.
	TThread::RequestStop();
	// A null job wakes the worker; when the queue is full the worker is not waiting anyway.
	TFileStreamJob* pWake = TNULL;
	m_oJobs.Push(&pWake, TFifo::TFIFO_DONTWAIT);
}

void TFileStream::Main()
{
	while (!IsStopRequested()) {
		TFileStreamJob* pJob = TNULL;
		if (!m_oJobs.Pop(&pJob, 0) || pJob == TNULL) continue;
		pJob->Process();
		pJob->m_bProcessed.store(TTRUE, std::memory_order_release);
		if (pJob->m_pSemaphore != TNULL) pJob->m_pSemaphore->Signal();
	}
}

} // namespace Varen
