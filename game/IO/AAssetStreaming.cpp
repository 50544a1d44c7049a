/*
 * Moves each job from the free list through the queue and the current-job slot to completion and
 * back. NewJob and QueueJob feed the queue, Update starts the front job or polls the running one,
 * and CompleteCurrentJob records the result and runs the callbacks. A job's list link and the
 * current-job slot together tell who holds it: only a job that is in no list and not current can
 * be queued or freed. QueueLoad wraps these steps for the loader interface.
 */
#include "game/IO/AAssetStreaming.h"

#include <cctype>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TStringManager.h"
#include "platform/win32/Win32Thread.h"
#include "platform/win32/Win32Time.h"

using Varen::TVRB;

AAssetStreaming::Job::Job()
    : m_bFinished(TFALSE), m_fnCallback(TNULL), m_pUserData(TNULL), m_fnOnLoaded(TNULL),
      m_iResult(TVRB::ERROR_CANNOTOPEN)
{
}

void AAssetStreaming::Job::Reset()
{
	m_bFinished = TFALSE;
	m_fnCallback = TNULL;
	m_pUserData = TNULL;
	m_fnOnLoaded = TNULL;
	// Failure is the starting value, so a job that never reaches the worker still reports an
	// error.
	m_iResult = TVRB::ERROR_CANNOTOPEN;
	m_oStreamJob.Init(TNULL, "");
}

void AAssetStreaming::Job::Init(TVRB* a_pVRB, const TCHAR* a_szFileName)
{
	TINT iLength = (a_szFileName != TNULL) ? Varen::TStringManager::String8Length(a_szFileName) : 0;
	TASSERT_MSG(iLength > 0, "TStringManager::String8Length( a_szFileName ) > 0");
	m_oStreamJob.Init(a_pVRB, (iLength > 0) ? a_szFileName : "");
	m_bFinished = TFALSE;
}

void AAssetStreaming::Job::SetCallback(t_Callback a_fnCallback, void* a_pUserData)
{
	m_fnCallback = a_fnCallback;
	m_pUserData = a_pUserData;
}

AAssetStreaming::AAssetStreaming() : m_pCurrentJob(TNULL), m_pJobs(new Job[JOB_COUNT]), m_bWorkerRunning(TFALSE)
{
	m_bWorkerRunning = m_oStream.Create(0, Win32::THREAD_PRIORITY_ABOVE_NORMAL, 0);
	TASSERT_MSG(m_bWorkerRunning, "the asset-streaming worker thread could not be started");
	for (TINT i = 0; i < JOB_COUNT; i++) m_oFreeList.PushBack(&m_pJobs[i]);
	AAssetLoader::Set(this);
}

AAssetStreaming::~AAssetStreaming()
{
	// Another loader may have been installed since; only this object's own registration is
	// withdrawn.
	if (AAssetLoader::Get() == this) AAssetLoader::Set(TNULL);
	// The worker has to end before the lists and jobs go, because it may still be filling the
	// current job's container.
	StopWorker();
	TASSERT(m_oFreeList.Size() == JOB_COUNT);
	// Jobs still held by owners go as well: their requests are dead from here on.
	m_oQueue.RemoveAll();
	// The list links are part of the jobs themselves, so both lists are emptied before the array
	// is deleted.
	m_oFreeList.RemoveAll();
	delete[] m_pJobs;
}

void AAssetStreaming::StopWorker()
{
	// Cooperative: the worker finishes the load it runs before it ends.
	if (m_bWorkerRunning) m_oStream.Destroy();
	m_bWorkerRunning = TFALSE;
}

AAssetStreaming::Job* AAssetStreaming::NewJob()
{
	TASSERT_MSG(!m_oFreeList.IsEmpty(), "Job free list is empty!");
	if (m_oFreeList.IsEmpty()) return TNULL;
	Job* pJob = m_oFreeList.PopBack();
	pJob->Reset();
	TASSERT(!pJob->IsLinked());
	TASSERT(m_pCurrentJob != pJob);
	return pJob;
}

void AAssetStreaming::QueueJob(Job* a_pJob)
{
	TASSERT(m_pCurrentJob != a_pJob);
	TASSERT(!a_pJob->IsLinked());
	if (a_pJob == m_pCurrentJob || a_pJob->IsLinked()) return;
	m_oQueue.PushBack(a_pJob);
}

void AAssetStreaming::FreeJob(Job* a_pJob)
{
	// A job in a list or on the worker is not the owner's to give back.
	TBOOL bHeld = !a_pJob->IsLinked() && a_pJob != m_pCurrentJob;
	TASSERT_MSG(bHeld, "only a job its owner holds can be freed");
	TASSERT(m_oFreeList.Size() < JOB_COUNT);
	if (!bHeld || m_oFreeList.Size() >= JOB_COUNT) return;
	a_pJob->Reset();
	m_oFreeList.PushBack(a_pJob);
}

void AAssetStreaming::Update(TFLOAT)
{
	// A frame that starts a job does not also poll it, so completion is seen in a later update at
	// the earliest.
	if (m_pCurrentJob == TNULL) {
		StartNextJob();
		return;
	}
	TASSERT(!m_pCurrentJob->IsLinked());
	// On the frame clock the load is over by the frame after it started, however fast the worker:
	// a developer run sees it finished at the same frame on any machine.
	if (Win32::IsFrameClockRunning()) WaitForCurrentJob();
	if (m_pCurrentJob->m_oStreamJob.IsProcessed()) CompleteCurrentJob();
}

void AAssetStreaming::WaitForCurrentJob() const
{
	while (m_bWorkerRunning && !m_pCurrentJob->m_oStreamJob.IsProcessed()) Win32::Sleep(STREAM_WAIT_MILLISECONDS);
}

void AAssetStreaming::StartNextJob()
{
	if (m_oQueue.IsEmpty()) return;
	m_pCurrentJob = m_oQueue.PopFront();
	TASSERT(!m_pCurrentJob->IsLinked());
	// With the worker stopped, AddStream is not called and the job takes the failure path below.
	TBOOL bQueued = m_bWorkerRunning && m_oStream.AddStream(&m_pCurrentJob->m_oStreamJob);
	TASSERT_MSG(bQueued, "the file-stream worker refused an asset-streaming job");
	// Never loaded: it completes at once as a load that could not open its file.
	if (!bQueued) CompleteCurrentJob();
}

void AAssetStreaming::CompleteCurrentJob()
{
	Job* pJob = m_pCurrentJob;
	// The slot is emptied before the callbacks because FreeJob refuses the current job.
	m_pCurrentJob = TNULL;
	pJob->m_iResult = pJob->m_oStreamJob.IsProcessed() ? pJob->m_oStreamJob.GetResult() : TVRB::ERROR_CANNOTOPEN;
	// Finished before the callbacks run, so that a callback may give the job back.
	pJob->m_bFinished = TTRUE;
	// Both values are copied first: m_fnCallback may free the job, and Reset would then clear
	// these fields.
	AAssetLoader::t_OnLoaded fnOnLoaded = pJob->m_fnOnLoaded;
	void* pUserData = pJob->m_pUserData;
	if (pJob->m_fnCallback != TNULL) pJob->m_fnCallback(pJob, pUserData);
	if (fnOnLoaded != TNULL) {
		fnOnLoaded(pJob->GetVRB(), pUserData);
		// A request with a loaded callback is given back here, so its owner must not call
		// FreeRequest as well. Without one, the job stays out of both lists until the owner frees
		// it.
		FreeJob(pJob);
	}
}

AAssetLoader::Request* AAssetStreaming::QueueLoad(TVRB* a_pVRB, const TCHAR* a_szPath, t_OnLoaded a_fnOnLoaded,
                                                  void* a_pUserData)
{
	Job* pJob = NewJob();
	if (pJob == TNULL) return TNULL;
	pJob->Init(a_pVRB, a_szPath);
	// These fields are set before queueing, so the job is complete by the time Update can start
	// it.
	pJob->m_fnOnLoaded = a_fnOnLoaded;
	pJob->m_pUserData = a_pUserData;
	QueueJob(pJob);
	return pJob;
}

TBOOL AAssetStreaming::IsFinished(const Request* a_pRequest) const
{
	return static_cast<const Job*>(a_pRequest)->IsFinished();
}

void AAssetStreaming::FreeRequest(Request* a_pRequest)
{
	FreeJob(static_cast<Job*>(a_pRequest));
}

// Works on the caller's buffer in place. For example, "Data\Level.VRB" becomes "data\level.txs"
// and the result is 5, the index just after the backslash; a name without a separator gives 0.
TINT AAssetStreaming::GetTXSFileName(const TCHAR* a_szVRB, TCHAR* a_szName, TINT a_iNameLength)
{
	TASSERT(Varen::TStringManager::String8Length( a_szVRB ) < a_iNameLength);
	if (a_iNameLength <= 0) return 0;
	Varen::TStringManager::String8CopySafe(a_szName, a_szVRB, a_iNameLength);
	TINT iStrLen = Varen::TStringManager::String8Length(a_szName);
	for (TINT i = 0; i < iStrLen; i++) a_szName[i] = TCHAR(tolower(static_cast<unsigned char>(a_szName[i])));
	TASSERT(iStrLen > 0);

	const TCHAR* pDot = strrchr(a_szName, '.');
	if (pDot == TNULL) {
		// The five bytes copied are the four characters of ".txs" and the terminator.
		if (a_iNameLength - iStrLen > 5) memcpy(a_szName + iStrLen, ".txs", 5);
	}
	else {
		TINT iDot = TINT(pDot - a_szName);
		// The copy fills iDot + 1 to iDot + 4, terminator included, so the last of these must be a
		// valid index. When it is not, the old extension stays.
		if (iDot + 4 < a_iNameLength) memcpy(a_szName + iDot + 1, "txs", 4);
	}

	for (TINT i = Varen::TStringManager::String8Length(a_szName) - 1; i >= 0; i--) {
		if (a_szName[i] == '\\' || a_szName[i] == '/') return i + 1;
	}
	return 0;
}
