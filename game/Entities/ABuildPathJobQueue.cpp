/*
 * Serves path requests from a fixed pool: AddJob takes a free job, fills it through Init and
 * queues it, and IsDone later prepares the goal, tries a local path and then the network. The
 * navigator does the pathfinding, while the job carries the request, the order of attempts and the
 * outcome. The queue is reached through ms_pInstance, which the constructor and destructor
 * maintain. Jobs hold a plain pointer to their navigator, so CancelJobsOf must run before a
 * navigator goes away.
 */
#include "game/Entities/ABuildPathJobQueue.h"

#include "engine/Core/TDebug.h"
#include "game/Entities/AAINavigator.h"

using Varen::TVector4;

ABuildPathJobQueue* ABuildPathJobQueue::ms_pInstance = TNULL;

ABuildPathJob::ABuildPathJob()
    : m_pNavigator(TNULL), m_vGoal(0, 0, 0, 1), m_fRadius(0.0f), m_uiOption(0), m_bDropToGround(TFALSE),
      m_bHasExtra(TFALSE), m_vExtra(0, 0, 0, 1), m_bAuxPath(TFALSE), m_iResult(RESULT_Failure),
      m_iStage(STAGE_PrepareGoal), m_oEndpoints{TVector4(0, 0, 0, 1), TVector4(0, 0, 0, 1)}
{
}

void ABuildPathJob::Init(AAINavigator* a_pNavigator, const TVector4& a_rvStart, const TVector4& a_rvGoal,
                         TFLOAT a_fRadius, TUINT8 a_uiOption, const TVector4* a_pExtra, TBOOL a_bDropToGround,
                         TBOOL a_bAuxPath)
{
	m_pNavigator = a_pNavigator;
	m_vGoal = a_rvGoal;
	m_fRadius = a_fRadius;
	m_uiOption = a_uiOption;
	m_bDropToGround = a_bDropToGround;
	m_bHasExtra = a_pExtra != TNULL;
	// The vector is copied, so the caller's need not outlive the call.
	if (a_pExtra != TNULL) m_vExtra = *a_pExtra;
	m_bAuxPath = a_bAuxPath;
	m_iResult = RESULT_Failure;
	m_iStage = STAGE_PrepareGoal;
	m_oEndpoints.m_vStart = a_rvStart;
	// The target starts out equal to the start and holds that until PrepareGoal writes the real
	// one.
	m_oEndpoints.m_vTarget = a_rvStart;
}

TBOOL ABuildPathJob::IsDone()
{
	const TVector4* pExtra = m_bHasExtra ? &m_vExtra : TNULL;
	switch (m_iStage) {
	case STAGE_PrepareGoal:
		if (!m_pNavigator->PrepareGoal(m_oEndpoints, m_vGoal, m_bDropToGround)) {
			// A goal that cannot be prepared ends the job here, before the Stop of the last stage.
			m_iResult = RESULT_Failure;
			return TTRUE;
		}
		m_iStage = STAGE_Local;
		[[fallthrough]];
	case STAGE_Local:
		if (m_pNavigator->TryLocalPath(m_oEndpoints, m_fRadius, pExtra, m_bAuxPath)) {
			m_iResult = RESULT_Success;
			return TTRUE;
		}
		m_iStage = STAGE_Network;
		[[fallthrough]];
	case STAGE_Network:
		if (m_pNavigator->TryNetworkPath(m_oEndpoints, m_fRadius, pExtra, m_bAuxPath)) {
			m_iResult = RESULT_Success;
			return TTRUE;
		}
		m_iStage = STAGE_Fail;
		[[fallthrough]];
	default:
		m_pNavigator->Stop(TTRUE);
		m_iResult = RESULT_Failure;
		return TTRUE;
	}
}

ABuildPathJobQueue::ABuildPathJobQueue()
{
	TASSERT(ms_pInstance == TNULL);
	ms_pInstance = this;
	FillFreeJobs();
}

ABuildPathJobQueue::~ABuildPathJobQueue()
{
	// The lists point into m_aJobs, which is destroyed before the base class destructor runs, so
	// they are emptied first.
	ClearLists();
	if (ms_pInstance == this) ms_pInstance = TNULL;
}

ABuildPathJobQueue* ABuildPathJobQueue::GetInstance()
{
	return ms_pInstance;
}

void ABuildPathJobQueue::FillFreeJobs()
{
	for (ABuildPathJob& rJob : m_aJobs) AddFreeJob(&rJob);
}

ABuildPathJob* ABuildPathJobQueue::AddJob(AAINavigator* a_pNavigator, const TVector4& a_rvStart,
                                          const TVector4& a_rvGoal, TFLOAT a_fRadius, TUINT8 a_uiOption,
                                          const TVector4* a_pExtra, TBOOL a_bDropToGround, TBOOL a_bAuxPath)
{
	TASSERT_SITE(GetNumFreeJobs() > 0, "!m_FreeJobs.IsEmpty()", "No more jobs available for building AI path");
	// The assert only reports; callers must still expect null.
	if (GetNumFreeJobs() == 0) return TNULL;
	ABuildPathJob* pJob = static_cast<ABuildPathJob*>(NewJob());
	pJob->Init(a_pNavigator, a_rvStart, a_rvGoal, a_fRadius, a_uiOption, a_pExtra, a_bDropToGround, a_bAuxPath);
	QueueJob(pJob);
	return pJob;
}

void ABuildPathJobQueue::CancelJobsOf(const AAINavigator* a_pNavigator)
{
	for (ABuildPathJob& rJob : m_aJobs) {
		if (rJob.GetNavigator() != a_pNavigator) continue;
		// Frees the job wherever it waits; a free job stays free.
		ReleaseJob(&rJob);
		// Without this, a later navigator at the same address would match jobs it never asked for.
		rJob.m_pNavigator = TNULL;
	}
}
