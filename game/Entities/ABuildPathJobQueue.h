#pragma once
// Path requests of the AI navigators, served one per frame: while the entity system runs this
// queue is the AJobQueue instance that the in-game state updates. A job does all its work in
// the frame it becomes current, so N askers wait at most N frames.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/JobSystem/AJob.h"
#include "game/JobSystem/AJobQueue.h"

class AAINavigator;

class ABuildPathJob : public AJob
{
public:
	enum RESULT : TINT
	{
		RESULT_Success = 0,
		RESULT_Failure = 1,
	};
	// The stages run in order until one settles the request.
	enum STAGE : TINT
	{
		STAGE_PrepareGoal = 0,
		STAGE_Local = 1,
		STAGE_Network = 2,
		STAGE_Fail = 3,
	};

	// The start and the target of the request; PrepareGoal writes the target.
	struct Endpoints
	{
		Varen::TVector4 m_vStart;
		Varen::TVector4 m_vTarget;
	};

	ABuildPathJob();

	// a_pExtra (may be null) is the facing handed on when the owner already stands at the goal.
	void Init(AAINavigator* a_pNavigator, const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal,
	          TFLOAT a_fRadius, TUINT8 a_uiOption, const Varen::TVector4* a_pExtra, TBOOL a_bDropToGround,
	          TBOOL a_bAuxPath);

	void Start() override { m_iStage = STAGE_PrepareGoal; }
	// Runs every stage left in this call: always true.
	TBOOL IsDone() override;

	AAINavigator* GetNavigator() const { return m_pNavigator; }
	// The goal as requested.
	const Varen::TVector4& GetGoal() const { return m_vGoal; }
	TINT GetResult() const { return m_iResult; }
	TINT GetStage() const { return m_iStage; }
	const Endpoints& GetEndpoints() const { return m_oEndpoints; }

private:
	friend class ABuildPathJobQueue;

	AAINavigator* m_pNavigator;
	Varen::TVector4 m_vGoal;
	TFLOAT m_fRadius;
	// Kept for the asker; the stages do not read it.
	TUINT8 m_uiOption;
	TBOOL m_bDropToGround;
	TBOOL m_bHasExtra;
	Varen::TVector4 m_vExtra;
	TBOOL m_bAuxPath;
	TINT m_iResult;
	TINT m_iStage;
	Endpoints m_oEndpoints;
};

class ABuildPathJobQueue : public AJobQueue
{
public:
	static constexpr TINT NUM_JOBS = 256;

	ABuildPathJobQueue();
	~ABuildPathJobQueue() override;

	// The queue while the entity system runs, else null.
	static ABuildPathJobQueue* GetInstance();

	// Queues a request; null (after the report) when all NUM_JOBS jobs are in use.
	ABuildPathJob* AddJob(AAINavigator* a_pNavigator, const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal,
	                      TFLOAT a_fRadius, TUINT8 a_uiOption, const Varen::TVector4* a_pExtra, TBOOL a_bDropToGround,
	                      TBOOL a_bAuxPath);
	// Takes back every job a navigator that is going away still has queued, running or
	// finished, so that none of them reaches it afterwards.
	void CancelJobsOf(const AAINavigator* a_pNavigator);

protected:
	void FillFreeJobs() override;

private:
	ABuildPathJob m_aJobs[NUM_JOBS];
	static ABuildPathJobQueue* ms_pInstance;
};
